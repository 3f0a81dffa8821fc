/*
 * Checks the grouping of a project's materials by the rows it leaves in the database. A test seeds
 * materials, and where needed units and document lines, through the shared purchasing fixture,
 * runs the grouping, then reads the tables back as JSON and compares them with the expected rows.
 * The first tests cover parents, conversion factors and purchase units; the later ones cover steel
 * diameters, the plain-bar merge and the moving of recorded lines to a diameter's key. The
 * table-driven tests share one database over their cases, so each case starts by deleting the
 * projects. Repeat runs and failures halfway are checked by comparing the contents before and
 * after.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inti/src/bahan/induk.hpp"
#include "inti/src/pengadaan/uji_pengadaan.hpp"

namespace kestrova {
namespace {

using uji::Bahan;

class Induk : public uji::Pengadaan {
 public:
  // Lets kode_varian, a free function outside the fixture, run queries through semua().
  json semua_pub(const std::string& q) { return semua(q); }

 protected:
  // Sorted by code, so the order in which the grouping wrote the rows does not matter. There is no
  // project filter: a test with a second project has to write its own query.
  json induk() { return semua("SELECT kode, induk, faktor, catatan, otomatis FROM bahan_induk ORDER BY kode"); }
  // Within one key the larger factor comes first, so the 50 kg bag stands before the 40 kg one in
  // the expected lists.
  json satuan_beli() {
    // The units of materials; the diameters' own are checked below.
    return semua(
        "SELECT kunci, nama, satuan, faktor, catatan, otomatis FROM satuan_beli WHERE varian IS NULL "
        "ORDER BY kunci, faktor DESC");
  }
};

// An expected row as the grouping itself writes it, hence otomatis fixed at 1. Rows set by hand
// carry 0 and have to be spelled out in full, as for C in BarisYangAdaTetapDanMenjadiAcuan.
json baris_induk(const char* kode, const char* induk, double faktor, const char* catatan) {
  return {{"kode", kode}, {"induk", induk}, {"faktor", faktor}, {"catatan", catatan}, {"otomatis", 1}};
}
// The factor is the amount of the parent's unit in one purchase unit: 50 for a 50 kg bag, 1400 for
// a cubic metre of sand whose parent is counted in kg.
json baris_beli(const char* kunci, const char* nama, const char* satuan, double faktor, const char* catatan) {
  return {{"kunci", kunci}, {"nama", nama},         {"satuan", satuan},
          {"faktor", faktor}, {"catatan", catatan}, {"otomatis", 1}};
}

// The factor in bahan_induk converts the material's own unit into the parent's. With sand in both
// units the m³ code is the parent although A.KG sorts first, and the kg code gets 1/1400, so 700
// kg count as 0.5 m³. Without an m³ twin the kg sand is its own parent and gets a purchase unit of
// 1400 kg instead.
TEST_F(Induk, Pengelompokan) {
  struct {
    const char* nama;
    std::vector<Bahan> bahan;
    json induk, beli;
  } kasus[] = {
      {"pasir m3 menjadi induk pasir kg",
       {{"A.KG", "Pasir beton", "kg"}, {"Z.M3", "Pasir beton", "m3"}},
       {baris_induk("A.KG", "Z.M3", 1.0 / 1400, "berat isi ± 1.400 kg/m³ (perkiraan, sesuaikan)"),
        baris_induk("Z.M3", "Z.M3", 1, "")},
       json::array()},
      {"pasir kg tanpa kembaran m3",
       {{"P", "Pasir", "kg"}},
       {baris_induk("P", "P", 1, "")},
       {baris_beli("P", "m³ (berat isi ± 1.400 kg/m³)", "m3", 1400, "perkiraan, sesuaikan")}},
      // Case and blanks do not matter; the first code in byte order becomes
      // the parent, whatever the names.
      {"semen sama nama dan satuan",
       {{"S.1", "semen  portland", "Kg"}, {"S.2", "Semen Portland", "kg"}},
       {baris_induk("S.1", "S.1", 1, ""), baris_induk("S.2", "S.1", 1, "nama & satuan sama")},
       {baris_beli("S.1", "zak 50 kg", "zak", 50, ""), baris_beli("S.1", "zak 40 kg", "zak", 40, "")}},
      {"kurung dan bintang diabaikan",
       {{"PC", "Semen Portland (PC)*", "kg"}, {"SP", "Semen Portland", "kg"}},
       {baris_induk("PC", "PC", 1, ""), baris_induk("SP", "PC", 1, "nama & satuan sama")},
       {baris_beli("PC", "zak 50 kg", "zak", 50, ""), baris_beli("PC", "zak 40 kg", "zak", 40, "")}},
      {"kurung bersarang dan kurung tutup lepas",
       {{"K1", "Kerikil (pecah (mesin)) )", "m3"}, {"K2", "kerikil", "M³"}},
       {baris_induk("K1", "K1", 1, ""), baris_induk("K2", "K1", 1, "nama & satuan sama")},
       json::array()},
      {"besi beton tanpa satuan beli", {{"BB", "Besi beton polos", "kg"}}, {baris_induk("BB", "BB", 1, "")}, json::array()},
      {"nama agregat yang besi beton tanpa satuan beli",
       {{"PB", "Pasir besi beton", "kg"}},
       {baris_induk("PB", "PB", 1, "")},
       json::array()},
      {"kerikil m3 tanpa satuan beli", {{"K", "Kerikil", "m3"}}, {baris_induk("K", "K", 1, "")}, json::array()},
      {"semen dalam zak bukan kg", {{"SZ", "Semen", "zak"}}, {baris_induk("SZ", "SZ", 1, "")}, json::array()},
      {"nama berbeda tidak dikelompokkan",
       {{"BP", "Batu pecah 2/3", "m3"}, {"KR", "Kerikil", "kg"}},
       {baris_induk("BP", "BP", 1, ""), baris_induk("KR", "KR", 1, "")},
       {baris_beli("KR", "m³ (berat isi ± 1.350 kg/m³)", "m3", 1350, "perkiraan, sesuaikan")}},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.nama);
    // induk() and satuan_beli() read whole tables, so a row left over from the previous case would
    // fail this one.
    sql("DELETE FROM proyek");
    proyek_bahan(k.bahan);
    susun();
    EXPECT_EQ(induk(), k.induk);
    EXPECT_EQ(satuan_beli(), k.beli);
  }
}

// A material needs both price kind "B" and a place in an analysis that an item uses. L fails the
// first condition, T and U the second, which leaves only S.
TEST_F(Induk, HanyaBahanYangDipakaiItem) {
  proyek_bahan({{"S", "Semen Portland", "kg"}});
  sql("INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES "
      "('p', 'L', 'Pekerja', 'OH', 'A', 1, '1'),"       // labour, used
      "('p', 'T', 'Semen putih', 'kg', 'B', 1, '1'),"   // material, used by no item
      "('p', 'U', 'Pasir', 'kg', 'B', 1, '1');");       // only in an analysis no item uses
  // L goes into the used analysis X, so nothing but its kind "A" can keep it out. Y has an
  // analysis line for U but no item, which must not be enough.
  komp("p", "X", 10, "L", 1);
  ahsp("p", "Y");
  komp("p", "Y", 1, "U", 1);
  susun();
  EXPECT_EQ(induk(), json::array({baris_induk("S", "S", 1, "")}));
}

TEST_F(Induk, PanggilanKeduaTidakMenulis) {
  proyek_bahan({{"S", "Semen", "kg"}, {"P", "Pasir", "kg"}, {"P3", "Pasir", "m3"}});
  susun();
  const json induk1 = induk();
  // Selecting all columns includes the ids, so a unit deleted and inserted again under a new id
  // would show as a change.
  const json beli1 = semua("SELECT * FROM satuan_beli ORDER BY id");
  // Without these counts the comparisons below would also hold if neither run had written
  // anything.
  ASSERT_EQ(induk1.size(), 3u);
  ASSERT_EQ(beli1.size(), 2u);  // the cement's two bags; the kg sand went under its m³ twin
  susun();
  EXPECT_EQ(induk(), induk1);
  EXPECT_EQ(semua("SELECT * FROM satuan_beli ORDER BY id"), beli1);
}

// Rows already present decide the outcome. A sorts before B, yet goes under B because B is already
// a parent of that clean name and unit. C keeps its parent Z and factor 2.5 although an m³ twin D
// exists, and D becomes a parent of its own.
TEST_F(Induk, BarisYangAdaTetapDanMenjadiAcuan) {
  proyek_bahan({{"A", "Semen Portland", "kg"}, {"B", "Semen Portland (PC)", "kg"}, {"C", "Pasir", "kg"},
                {"D", "Pasir", "m3"}});
  // B is an existing parent and stands for its key; C was set by hand.
  sql("INSERT INTO bahan_induk(proyek_id, kode, induk, faktor, catatan, otomatis) VALUES "
      "('p', 'B', 'B', 1, '', 1), ('p', 'C', 'Z', 2.5, 'diatur', 0);");
  susun();
  EXPECT_EQ(induk(), json::array({baris_induk("A", "B", 1, "nama & satuan sama"), baris_induk("B", "B", 1, ""),
                                  json{{"kode", "C"}, {"induk", "Z"}, {"faktor", 2.5}, {"catatan", "diatur"},
                                       {"otomatis", 0}},
                                  baris_induk("D", "D", 1, "")}));
  EXPECT_EQ(satuan_beli(), json::array());  // no new cement or kg aggregate parent
}

// The material has to be one that gets automatic purchase units, as cement does; otherwise nothing
// would be inserted into satuan_beli and the trigger would not fire.
TEST_F(Induk, GagalDatabaseDiteruskan) {
  proyek_bahan({{"S", "Semen", "kg"}});
  sql("CREATE TRIGGER tolak BEFORE INSERT ON satuan_beli BEGIN SELECT RAISE(ABORT, 'ditolak'); END;");
  // Called directly, since the test needs the returned error.
  auto r = susun_bahan_induk(db, "p");
  ASSERT_FALSE(r);
  // Searching backwards from position 0 can match only at the very start, so this tests the prefix
  // and leaves the rest of the message open.
  EXPECT_EQ(r.error().rfind("Galat database: ", 0), 0u) << r.error();
}


// ---- rebar diameters and the plain-bar merge --------------------------------

json kode_varian(Induk& t, const std::string& induk) {
  return t.semua_pub("SELECT kode FROM varian WHERE induk = '" + induk + "' ORDER BY urut");
}

// Two things in the name choose the list. The words ulir, sirip and deform give deformed bars with
// D codes, the other names plain bars with Ø codes. A "< 12" mark keeps only the sizes below 12,
// which leaves D10 alone for deformed steel, while "≥ 12" or ">= 12" selects a different list that
// starts at Ø12 or D13.
TEST_F(Induk, DiameterBawaanMenurutNamaDanUlir) {
  struct {
    const char* nama;
    std::vector<std::string> kode;
  } kasus[] = {
      {"Besi beton ulir", {"D10", "D13", "D16", "D19", "D22"}},
      {"Besi beton polos", {"Ø6", "Ø8", "Ø10", "Ø12"}},
      {"Baja tulangan sirip BjTS 420", {"D10", "D13", "D16", "D19", "D22"}},
      {"Besi beton polos BjTP < 12 mm", {"Ø6", "Ø8", "Ø10"}},
      {"Besi beton deform <12 mm", {"D10"}},
      {"Besi beton polos ≥ 12 mm", {"Ø12", "Ø16", "Ø19"}},
      {"Besi beton ulir >= 12 mm", {"D13", "D16", "D19", "D22", "D25"}},
      // The clean name drops the parentheses; the deformed test reads the
      // whole name.
      {"Besi beton (ulir) ≥12", {"D13", "D16", "D19", "D22", "D25"}},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.nama);
    sql("DELETE FROM proyek");
    proyek_bahan({{"B", k.nama, "kg"}});
    susun();
    std::vector<std::string> kode;
    for (const auto& v : semua("SELECT kode, urut, panjang, jenis FROM varian ORDER BY urut")) {
      kode.push_back(v["kode"].get<std::string>());
      EXPECT_EQ(v["panjang"], 12.0);
      EXPECT_EQ(v["jenis"], "besi");
    }
    // Compared as an ordered list, so the positions in urut count as well as the codes.
    EXPECT_EQ(kode, k.kode);
  }
}

TEST_F(Induk, SatuanBatangDanTimbangPerDiameter) {
  proyek_bahan({{"BU", "Besi beton ulir", "kg"}, {"BP", "Besi beton polos", "kg"}, {"BB", "Besi beton", "btg"}});
  susun();
  // The bar factor is the weight of a 12 m bar rounded to the gram: 0.0061654 × 6² × 12 = 2.66345,
  // stored as 2.663, and 0.0061654 × 13² × 12 = 12.50343, stored as 12.503. The weighed unit has
  // factor 1, because the parent is already counted in kg.
  EXPECT_EQ(semua("SELECT kunci, nama, satuan, faktor, catatan, otomatis, varian FROM satuan_beli "
                  "WHERE kunci IN ('BU#D13', 'BP#Ø6') ORDER BY kunci, satuan"),
            json::parse(R"J([
      {"kunci":"BP#Ø6","nama":"batang Ø6 × 12 m","satuan":"batang","faktor":2.663,
       "catatan":"berat teoretis (0,0061654 × d² × panjang)","otomatis":1,"varian":"Ø6"},
      {"kunci":"BP#Ø6","nama":"kg Ø6 (timbang)","satuan":"kg","faktor":1.0,
       "catatan":"dibeli per kg timbangan; isi berat sampel saat terima","otomatis":1,"varian":"Ø6"},
      {"kunci":"BU#D13","nama":"batang D13 × 12 m","satuan":"batang","faktor":12.503,
       "catatan":"berat teoretis (0,0061654 × d² × panjang)","otomatis":1,"varian":"D13"},
      {"kunci":"BU#D13","nama":"kg D13 (timbang)","satuan":"kg","faktor":1.0,
       "catatan":"dibeli per kg timbangan; isi berat sampel saat terima","otomatis":1,"varian":"D13"}])J"));
  // Two units for each of the 5 + 4 diameters; steel priced per bar is no
  // rebar parent and gets nothing.
  EXPECT_EQ(semua("SELECT count(*) AS n FROM satuan_beli")[0]["n"], 18);
  EXPECT_EQ(semua("SELECT count(*) AS n FROM varian WHERE induk = 'BB'")[0]["n"], 0);
}

TEST_F(Induk, KodeDiameterMilikIndukLainTidakDibuatLagi) {
  // Both plain parents would get Ø12: the first in code order keeps it, the
  // second's Ø12 position stays counted.
  proyek_bahan({{"A", "Besi beton polos", "kg"}, {"B", "Besi beton polos ≥ 12 mm", "kg"}});
  sql("UPDATE bahan_induk SET otomatis = 0");  // no merge target anyway
  susun();
  // A diameter code belongs to one parent per project. B's own list is Ø12, Ø16, Ø19 at positions
  // 0 to 2; Ø12 is skipped, and the others keep 1 and 2 instead of moving up.
  EXPECT_EQ(semua("SELECT induk, kode, urut FROM varian ORDER BY induk, urut"), json::parse(R"J([
      {"induk":"A","kode":"Ø6","urut":0},{"induk":"A","kode":"Ø8","urut":1},{"induk":"A","kode":"Ø10","urut":2},
      {"induk":"A","kode":"Ø12","urut":3},{"induk":"B","kode":"Ø16","urut":1},{"induk":"B","kode":"Ø19","urut":2}])J"));
}

// The automatic root C is merged into T, the plain steel marked "< 12". Everything that pointed at
// C must follow: its member M, its hand-made unit and the lines of all document tables. G stays
// apart because it is the "≥ 12" steel, and Z because its row was made by hand.
TEST_F(Induk, GabungBesiPolosBesertaAnggotaSatuanDanBaris) {
  proyek_bahan({{"T", "Besi beton polos BjTP < 12 mm", "kg"},
                {"C", "Besi beton polos", "kg"},
                {"M", "Besi polos lain", "kg"},
                {"G", "Besi beton polos ≥ 12 mm", "kg"},
                {"Z", "Besi beton polos", "kg"}});
  // C is an automatic root with a member M set by hand; Z was made a
  // root by hand and stays (its diameters are all taken by then).
  sql("INSERT INTO bahan_induk(proyek_id, kode, induk, faktor, catatan, otomatis) VALUES "
      "('p', 'C', 'C', 1, '', 1), ('p', 'M', 'C', 0.5, 'tangan', 0), ('p', 'Z', 'Z', 1, 'tangan', 0);");
  // The name gives no bar diameter, so this unit can only move to the parent key T and not on to
  // one of T's diameters.
  satuan_tangan("C", "ikat", "ikat", 25);
  kepala();
  baris("mr_baris", "mr-1", "C", "kg", 1);
  baris("po_baris", "po-1", "C", "kg", 1);
  baris("terima_baris", "tr-1", "C", "kg", 1);
  baris("pakai_baris", "pk-1", "C", "kg", 1);
  opname("op-1", "C");
  // The same key in another project is not touched.
  proyek_bahan({{"C", "Besi beton polos", "kg"}}, "q");
  kepala("q");
  baris("mr_baris", "mr-q", "C", "kg", 1, nullptr, nullptr, "q");
  susun();
  const std::string catatan = "besi polos (semua diameter) digabung ke BjTP < 12 mm — pisahkan bila perlu";
  // M keeps its factor 0.5 and its own note; only its parent changes from C to T. C's note is
  // replaced by the one that explains the merge.
  EXPECT_EQ(semua("SELECT kode, induk, faktor, catatan FROM bahan_induk WHERE proyek_id = 'p' ORDER BY kode"),
            (json{{{"kode", "C"}, {"induk", "T"}, {"faktor", 1.0}, {"catatan", catatan}},
                  {{"kode", "G"}, {"induk", "G"}, {"faktor", 1.0}, {"catatan", ""}},
                  {{"kode", "M"}, {"induk", "T"}, {"faktor", 0.5}, {"catatan", "tangan"}},
                  {{"kode", "T"}, {"induk", "T"}, {"faktor", 1.0}, {"catatan", ""}},
                  {{"kode", "Z"}, {"induk", "Z"}, {"faktor", 1.0}, {"catatan", "tangan"}}}));
  EXPECT_EQ(satu_teks("SELECT kunci FROM satuan_beli WHERE nama = 'ikat'"), "T");
  // Each table holds one line of project p, so the joined keys must be exactly "T"; a line still
  // under C, or a second copy, would change the string. Ids ending in "-q" belong to the other
  // project.
  for (const char* t : {"mr_baris", "po_baris", "terima_baris", "pakai_baris", "opname"})
    EXPECT_EQ(satu_teks(std::string("SELECT group_concat(kunci) FROM ") + t + " WHERE id NOT LIKE '%-q'"), "T") << t;
  EXPECT_EQ(satu_teks("SELECT kunci FROM mr_baris WHERE id = 'mr-q'"), "C");
  EXPECT_EQ(kode_varian(*this, "T"), json::parse(R"J([{"kode":"Ø6"},{"kode":"Ø8"},{"kode":"Ø10"}])J"));
  EXPECT_EQ(kode_varian(*this, "G"), json::parse(R"J([{"kode":"Ø12"},{"kode":"Ø16"},{"kode":"Ø19"}])J"));
  // C is no parent after the merge, so no diameters may hang under it.
  EXPECT_EQ(kode_varian(*this, "C"), json::array());
}

// A hand-made bar unit is assigned by the diameter its name contains. The size may be new to the
// parent (D25 is appended at position 5), already in its list, or held by another parent; a name
// without a number leaves the unit where it was.
TEST_F(Induk, SatuanBatangTanganMenjadiDiameter) {
  proyek_bahan({{"A", "Besi beton ulir", "kg"}, {"P", "Besi beton polos", "kg"}});
  const std::string d25 = satuan_tangan("A", "batang D25 12m", "batang", 46.3);
  const std::string tanpa_angka = satuan_tangan("A", "batang panjang", "batang", 10);
  const std::string d13 = satuan_tangan("A", "btg 13", "batang", 12.6);
  // Plain P's unit names D13, which deformed A (first in code order) holds.
  const std::string d13_p = satuan_tangan("P", "batang D13", "batang", 12.5);
  // D10 is in P's list as Ø10: the unit takes that diameter.
  const std::string d10_p = satuan_tangan("P", "batang D10", "batang", 7.4);
  kepala();
  baris("mr_baris", "mr-1", "A", "batang", 46.3, d25);
  baris("po_baris", "po-1", "A", "batang", 46.3, d25);
  // This receipt line has no unit id, and its 46.3 kg is not the computed D25 weight of about
  // 46.24 kg. Only the link to order line po-1 can bring it to D25.
  baris("terima_baris", "tr-1", "A", "batang", 46.3, nullptr, "po-1");
  susun();
  EXPECT_EQ(semua("SELECT kode, ukuran, urut FROM varian WHERE induk = 'A' ORDER BY urut"), json::parse(R"J([
      {"kode":"D10","ukuran":10.0,"urut":0},{"kode":"D13","ukuran":13.0,"urut":1},{"kode":"D16","ukuran":16.0,"urut":2},
      {"kode":"D19","ukuran":19.0,"urut":3},{"kode":"D22","ukuran":22.0,"urut":4},{"kode":"D25","ukuran":25.0,"urut":5}])J"));
  EXPECT_EQ(semua("SELECT kode, urut FROM varian WHERE induk = 'P' ORDER BY urut"), json::parse(R"J([
      {"kode":"Ø6","urut":0},{"kode":"Ø8","urut":1},{"kode":"Ø10","urut":2},{"kode":"Ø12","urut":3}])J"));
  // Looked up by id, which shows that the same row was moved or retired and not replaced by a new
  // one.
  auto unit = [&](const std::string& id) {
    return semua("SELECT kunci, nama, faktor, catatan, otomatis, aktif, varian FROM satuan_beli WHERE id = '" + id + "'")[0];
  };
  // Name and note are rewritten to the standard wording, but the weight entered by hand, 46.3, and
  // the mark otomatis = 0 stay.
  EXPECT_EQ(unit(d25), json::parse(R"J({"kunci":"A#D25","nama":"batang D25 × 12 m","faktor":46.3,
      "catatan":"berat teoretis (0,0061654 × d² × panjang)","otomatis":0,"aktif":1,"varian":"D25"})J"));
  EXPECT_EQ(unit(d13)["kunci"], "A#D13");  // no "D" in its name, but the parent is deformed
  EXPECT_EQ(unit(tanpa_angka)["kunci"], "A");
  EXPECT_EQ(unit(tanpa_angka)["aktif"], 1);
  EXPECT_EQ(unit(d13_p)["kunci"], "P");  // retired, not moved onto another parent's diameter
  EXPECT_EQ(unit(d13_p)["aktif"], 0);
  EXPECT_EQ(unit(d10_p)["kunci"], "P#Ø10");
  for (const char* t : {"mr_baris", "po_baris", "terima_baris"})
    EXPECT_EQ(satu_teks(std::string("SELECT kunci FROM ") + t), "A#D25") << t;
  // D25 and D13 already have their bar unit: only the weighed one is added.
  EXPECT_EQ(semua("SELECT satuan, otomatis FROM satuan_beli WHERE kunci = 'A#D25' ORDER BY satuan"),
            json::parse(R"J([{"satuan":"batang","otomatis":0},{"satuan":"kg","otomatis":1}])J"));
}

// Lines under the parent that name no unit are placed by comparing their factor with the rounded
// bar weights of the diameters. The difference may be at most about half a gram: 12.5034 still
// counts as D13 (12.503), while 18.942 is 2 g away from D16 (18.94) and stays under U.
TEST_F(Induk, BarisBatangDiIndukPindahKeDiameterMenurutBerat) {
  proyek_bahan({{"U", "Besi beton ulir", "kg"}});
  kepala();
  baris("po_baris", "po-1", "U", "batang", 12.503);
  baris("terima_baris", "tr-1", "U", "batang", 12.503);      // D13 exactly
  baris("terima_baris", "tr-2", "U", "batang", 12.5034);     // within half a gram
  baris("terima_baris", "tr-3", "U", "batang", 12.6);        // no diameter weighs that
  baris("terima_baris", "tr-4", "U", "batang", 12.503, nullptr, "po-1");  // belongs to its order line
  baris("terima_baris", "tr-5", "U", "kg", 12.503);          // not bought in bars
  baris("pakai_baris", "pk-1", "U", "batang", 18.942);      // D16: 16 × 0.0061654 × 16 × 12 = 18.9401 → 18.94
  baris("pakai_baris", "pk-2", "U", "batang", 18.94);
  susun();
  // tr-4 has the same weight as tr-1 and still stays, since a receipt tied to an order line is not
  // placed by its own weight.
  EXPECT_EQ(semua("SELECT id, kunci FROM terima_baris ORDER BY id"), json::parse(R"J([
      {"id":"tr-1","kunci":"U#D13"},{"id":"tr-2","kunci":"U#D13"},{"id":"tr-3","kunci":"U"},
      {"id":"tr-4","kunci":"U"},{"id":"tr-5","kunci":"U"}])J"));
  EXPECT_EQ(semua("SELECT id, kunci FROM pakai_baris ORDER BY id"),
            json::parse(R"J([{"id":"pk-1","kunci":"U"},{"id":"pk-2","kunci":"U#D16"}])J"));
}

// The data touch the merge, a diameter added from a hand-made unit, a line moved by weight, and
// the cement and sand units, so a step that repeats its work on the second run would show.
TEST_F(Induk, PenyegaranKeduaTidakMengubahApaPun) {
  proyek_bahan({{"T", "Besi beton polos BjTP < 12 mm", "kg"}, {"C", "Besi beton polos", "kg"},
                {"U", "Besi beton ulir", "kg"}, {"S", "Semen", "kg"}, {"P", "Pasir", "kg"}});
  satuan_tangan("U", "batang D25", "batang", 46.2);
  kepala();
  baris("terima_baris", "tr-1", "U", "batang", 12.503);
  susun();
  const json pertama = isi_master();
  // Rows deleted and rewritten with the same content would differ only in their ids, so these are
  // compared as well.
  const json id1 = semua("SELECT id FROM satuan_beli UNION ALL SELECT id FROM varian ORDER BY 1");
  susun();
  EXPECT_EQ(isi_master(), pertama);
  EXPECT_EQ(semua("SELECT id FROM satuan_beli UNION ALL SELECT id FROM varian ORDER BY 1"), id1);
}

// The grouping opens no savepoint of its own, so undoing a half-done run is up to the caller,
// played here by the Tx in the inner block.
TEST_F(Induk, GagalDiTengahTidakMeninggalkanApaPun) {
  proyek_bahan({{"T", "Besi beton polos BjTP < 12 mm", "kg"}, {"C", "Besi beton polos", "kg"},
                {"U", "Besi beton ulir", "kg"}, {"S", "Semen", "kg"}});
  kepala();
  baris("terima_baris", "tr-1", "U", "batang", 12.503);
  baris("mr_baris", "mr-1", "C", "kg", 1);
  const json sebelum = isi_master();
  // The weighed unit of the last diameter fails: the grouping, the merge, the
  // first diameters and the re-keyed lines are all written by then.
  sql("CREATE TRIGGER tolak BEFORE INSERT ON satuan_beli WHEN NEW.kunci = 'U#D22' AND NEW.satuan = 'kg' "
      "BEGIN SELECT RAISE(ABORT, 'ditolak'); END;");
  {
    // Never committed: leaving the block destroys it and rolls back what the failed call had
    // written.
    auto tx = Tx::mulai(db);
    ASSERT_TRUE(tx) << tx.error();
    auto r = susun_bahan_induk(db, "p");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "Galat database: ditolak");
    // Shows that the call had already changed rows when it failed. Without this the final
    // comparison would also pass for a call that failed before its first write.
    EXPECT_NE(isi_master(), sebelum);
  }
  EXPECT_EQ(isi_master(), sebelum);
}

}  // namespace
}  // namespace kestrova
