/*
 * Pins down the reference prices and the IKK lookups from both ends: the shipped documents are
 * compared with known rows, and small documents built in place exercise rules the shipped data
 * cannot isolate. The built-in tables are shared by the whole process and only read here, so a
 * test that needs its own rows or order loads a separate table through the muat_ readers and
 * passes it to the overload that takes a table. Expected prices come first at their base and then
 * scaled by an IKK and rounded, so a failure shows which of the two steps moved. The closing tests
 * cover malformed documents and use from several threads.
 */
#include "inti/src/pustaka/acuan.hpp"

#include <gtest/gtest.h>

#include <set>
#include <span>
#include <thread>

#include "inti/src/pustaka/data_tanam.hpp"

namespace kestrova {
namespace {

// The 38 provinces in the order of the cost-index table, with the number of
// regencies and cities of each in the published table.
const std::vector<std::pair<std::string, int>> PROVINSI = {
    {"Aceh", 22}, {"Sumatera Utara", 31}, {"Sumatera Barat", 19}, {"Riau", 12},
    {"Kepulauan Riau", 7}, {"Jambi", 11}, {"Sumatera Selatan", 17},
    {"Kepulauan Bangka Belitung", 7}, {"Bengkulu", 10}, {"Lampung", 15}, {"DKI Jakarta", 6},
    {"Jawa Barat", 27}, {"Banten", 8}, {"Jawa Tengah", 35}, {"DI Yogyakarta", 5},
    {"Jawa Timur", 38}, {"Bali", 9}, {"Nusa Tenggara Barat", 10}, {"Nusa Tenggara Timur", 13},
    {"Kalimantan Barat", 14}, {"Kalimantan Tengah", 14}, {"Kalimantan Selatan", 13},
    {"Kalimantan Timur", 10}, {"Kalimantan Utara", 5}, {"Sulawesi Utara", 15}, {"Gorontalo", 6},
    {"Sulawesi Tengah", 13}, {"Sulawesi Barat", 6}, {"Sulawesi Selatan", 24},
    {"Sulawesi Tenggara", 17}, {"Maluku", 11}, {"Maluku Utara", 10}, {"Papua", 9},
    {"Papua Barat", 7}, {"Papua Barat Daya", 6}, {"Papua Tengah", 8}, {"Papua Pegunungan", 8},
    {"Papua Selatan", 4}};

// A buildings document with the given rows and a small IKK table.
std::string dok_ck(const json& baris, const json& ikk = json::array({json::array(
                                          {"Jawa Barat", json::array({json::array({"Kota Bandung", 119.75})})})})) {
  // The text is serialised so that it passes through the same parser as a real document. The
  // default IKK table is there because the reader refuses a document without "ikk"; a test about
  // rows alone need not supply one.
  return json{{"acuan", baris}, {"ikk", ikk}}.dump();
}

TEST(AcuanBawaan, SemuaDokumenTermuatDanPolanyaTersusun) {
  // Loading every built-in document once here keeps a broken document or
  // pattern out of a release (a broken one would end the process).
  for (auto nama : {"acuan-ck.json", "acuan-bm.json", "harga-lampiran-iv-sda.json",
                    "lampiran-iv-sda.json"})
    EXPECT_TRUE(berkas_tanam(nama).has_value()) << nama;
  // An unknown name has to give nothing; otherwise the presence checks above would prove nothing.
  EXPECT_FALSE(berkas_tanam("tidak-ada.json").has_value());
  // A document with no rows still loads (the full-size IKK test below depends on that), and the
  // row loops further down would then pass without checking anything.
  EXPECT_FALSE(acuan_ck().baris.empty());
  EXPECT_FALSE(acuan_bm().baris.empty());
  EXPECT_FALSE(harga_lampiran_iv().empty());
  ASSERT_TRUE(lampiran_iv_sda().has_value());
  for (const auto& b : acuan_ck().baris) EXPECT_TRUE(b.pola) << b.nama;
  // Exactly one of pattern and codes must be set. With a pattern the left side is false, so the
  // code list must be empty (true); without one the left side is true, so the list must hold a
  // code. A row with both or neither makes the two sides equal and fails.
  for (const auto& b : acuan_bm().baris) EXPECT_NE(!b.pola, b.kode.empty()) << b.nama;
}

// The rows of the reference tables whose name, unit, price and pattern (or
// code) are known, with their row numbers in the published tables. The
// shipped tables may hold fewer rows, so the known rows must come in this
// order; a table of the published size must hold each at its own number.
struct BarisDiketahui {
  // Counted from 1; 0 means the number is not known and only the order is checked.
  std::size_t no;
  const char* nama;
  const char* satuan;
  double harga;
  // Selects the branch in periksa_baris: a non-null pattern demands an empty code list, nullptr
  // demands that `kode` is the row's only code, so one of the two must be given.
  const char* pola;  // as compiled; nullptr for a code row
  const char* kode;  // the one code of a code row
};

// Walks the table once, with `i` carried over from one known row to the next: rows not listed are
// skipped, but a known row standing before its predecessor is not found any more. Rows are
// identified by name and unit together, since "Pasir beton" exists both per m3 and per kg at
// different prices.
void periksa_baris(const std::vector<BarisAcuan>& baris, std::span<const BarisDiketahui> harap,
                   std::size_t ukuran_terbit) {
  std::size_t i = 0;
  for (const auto& h : harap) {
    while (i < baris.size() && !(baris[i].nama == h.nama && baris[i].satuan == h.satuan)) ++i;
    // A missing or misplaced row drives `i` to the end of the table, so this must stop the
    // function before baris[i] is read. It leaves only this helper; the calling test goes on with
    // its next table.
    ASSERT_LT(i, baris.size()) << "baris " << h.no << " " << h.nama << " / " << h.satuan;
    const auto& b = baris[i];
    EXPECT_EQ(b.harga, h.harga) << h.nama;
    if (h.pola) {
      ASSERT_TRUE(b.pola) << h.nama;
      // Compares the pattern's source text, so escapes must already be resolved: the document's
      // "1\/2" has to arrive as "1/2".
      EXPECT_EQ(b.pola->sumber(), h.pola) << h.nama;
      EXPECT_TRUE(b.kode.empty()) << h.nama;
    } else {
      EXPECT_FALSE(b.pola) << h.nama;
      EXPECT_EQ(b.kode, std::vector<std::string>{h.kode}) << h.nama;
    }
    // Positions mean something only when no row has been left out, hence the size condition. In a
    // full table the row numbered 12 must sit at index 11.
    if (baris.size() == ukuran_terbit && h.no > 0) { EXPECT_EQ(i + 1, h.no) << h.nama; }
    // Steps past the matched row, so two equal entries in the list would need two rows in the
    // table.
    ++i;
  }
}

TEST(AcuanBawaan, BarisYangDiketahuiPersisDanBerurutan) {
  // The order of these rows carries meaning because the first fitting row wins. "kelas ii" is also
  // found inside "kelas iii", so class III must precede class II, while "kelas i\\b" is kept off
  // both by its word boundary.
  const BarisDiketahui ck[] = {
      {1, "Pekerja", "OH", 140000, "^pekerja\\b", nullptr},
      {2, "Tukang", "OH", 160000, "^tukang", nullptr},
      {3, "Kepala tukang", "OH", 175000, "^kepala tukang", nullptr},
      {4, "Mandor", "OH", 190000, "^mandor", nullptr},
      {7, "Operator / tenaga terampil", "OH", 180000, "operator", nullptr},
      {9, "Semen Portland", "kg", 1500, "semen portland|^semen \\((pc|sp)\\)", nullptr},
      {11, "Pasir beton", "m3", 330000, "pasir beton", nullptr},
      {12, "Pasir beton", "kg", 235, "pasir beton", nullptr},
      {13, "Pasir urug", "m3", 200000, "pasir ur[ua][gk]", nullptr},
      {19, "Air", "liter", 50, "^air$", nullptr},
      {22, "Bata ringan tebal 7,5 cm", "buah", 7000, "bata ringan.*7,5", nullptr},
      {34, "Kayu kelas III", "m3", 3000000, "kelas iii", nullptr},
      {35, "Kayu kelas II", "m3", 4500000, "kelas ii", nullptr},
      {36, "Kayu kelas I", "m3", 7000000, "kelas i\\b", nullptr},
      {47, "Beton ready mix f'c 17–21 MPa", "m3", 1050000, "ready mix.*\\b(17|20|21) mpa", nullptr},
      {59, "Keramik 30×30", "buah", 6000, "keramik(?!.*(tactile|artistik)).*30 ?x ?30", nullptr},
      {93, "Kran air ½\"", "buah", 45000, "kran air.*1/2", nullptr},
      {98, "Pipa PVC 4\"", "m", 75000, "pipa pvc.*(?<![\\d/])4\"", nullptr},
      {100, "Baja tulangan", "kg", 14000, "^baja tulangan$", nullptr},
      {139, "Buis beton Ø80 cm", "buah", 250000, "^buis beton d ?= ?80 ?cm", nullptr},
      {147, "Paku (umum)", "kg", 22000, "paku", nullptr},
      {148, "Molen / beton mixer", "hari", 250000, "(molen|beton mixer).*0,35", nullptr},
      {154, "Mesin las", "jam", 50000, "(mesin|alat) las", nullptr},
      {155, "Mesin las", "hari", 350000, "(mesin|alat) las", nullptr},
      {161, "Pompa beton", "hari", 3500000, "pompa beton", nullptr},
  };
  // 162 is the published row count; with any other size the row numbers are ignored and only the
  // order counts.
  periksa_baris(acuan_ck().baris, ck, 162);

  // The code rows are the roads annex's example prices, a row per code of
  // its analyses in the annex's order, the hand tools' rupiah last; the
  // name patterns follow.
  const BarisDiketahui bm[] = {
      {0, "ASPHALT MIXING PLANT (AMP) (E01)", "jam", 12101657.96, nullptr, "E01"},
      {0, "Pekerja (L01)", "jam", 27643.54, nullptr, "L01"},
      {0, "Air (M170)", "liter", 14.65, nullptr, "M170"},
      {0, "Alat bantu (nilai rupiah langsung)", "Rp", 1, nullptr, "ALB"},
      {0, "Pekerja", "jam", 27644, "^pekerja\\b", nullptr},
      {0, "Operator alat berat", "jam", 33368, "^operator", nullptr},
      {0, "Pekerja", "OH", 193505, "^pekerja\\b", nullptr},
      {0, "Agregat kasar / batu pecah", "m3", 315169,
       "agregat kasar|batu pecah|split|agr\\.? ?(pch|5-10|10-15|10-20|20-30)", nullptr},
      {0, "Aspal keras Pen 60/70", "kg", 7032, "^aspal\\b(?!.*emulsi)|aspal pen|aspal keras", nullptr},
      {0, "Semen Portland", "kg", 1600, "semen|portland|^pc\\b", nullptr},
      {0, "Air kerja", "liter", 15, "^air\\b", nullptr},
  };
  // Each row listed above has number 0, so the check here is on order and content, not on
  // position.
  periksa_baris(acuan_bm().baris, bm, 994);

  // An hourly entry and its daily one share the same kode_a4 but have separate keys. Where
  // `konversi` is set, the daily price is the hourly one times seven: 226,736.4 × 7 = 1,587,154.8
  // for E.19.c.
  struct {
    const char* kode;
    double harga;
    const char* kode_a4;
    const char* asal;
    std::optional<int64_t> hal;
    std::optional<std::string> konversi;
  } sda[] = {
      // The annex's example prices as its analyses print them: labour per
      // day where a manual analysis prints it, a daily price from the
      // hourly one (21.428,57 = 150.000 ÷ 7) where none is printed.
      {"L.01", 150000, "L.01", "analisa A.3.08.2a", 891, std::nullopt},
      {"L.01.j", 21428.57, "L.01", "analisa A.3.01.1a.2", 83, std::nullopt},
      {"L.02", 190000, "L.02", "analisa A.3.01.1b.1", 92, "OJ → OH × 7"},
      {"E.19.c", 1587154.8, "E.19.c", "analisa A.3.01.2a.2", 156, "jam → hari × 7"},
      {"E.19.c.j", 226736.4, "E.19.c", "analisa A.3.01.2a.2", 156, std::nullopt},
  };
  for (const auto& k : sda) {
    auto it = harga_lampiran_iv().find(k.kode);
    // The iterator is dereferenced below, so a missing code has to end the test here.
    ASSERT_NE(it, harga_lampiran_iv().end()) << k.kode;
    // Exact comparison on purpose: the loaded price must be the very double the literal gives,
    // with no tolerance to hide a rounded or recomputed value.
    EXPECT_EQ(it->second.harga, k.harga) << k.kode;
    EXPECT_EQ(it->second.asal, k.asal) << k.kode;
    EXPECT_EQ(it->second.kode_a4, k.kode_a4) << k.kode;
    EXPECT_EQ(it->second.hal, k.hal) << k.kode;
    EXPECT_EQ(it->second.konversi, k.konversi) << k.kode;
  }
}

TEST(AcuanBawaan, UrutanProvinsiDanTempatYangDikirim) {
  const auto& t = tabel_ikk();
  // The loop indexes PROVINSI by the size of the loaded table, so a longer table must stop here.
  ASSERT_EQ(t.size(), PROVINSI.size());
  // One set for the whole table, not one per province: cari_ikk takes the first place with a given
  // name, so a second place of that name, even in another province, could not be reached.
  std::set<std::string> nama;
  for (std::size_t i = 0; i < t.size(); ++i) {
    EXPECT_EQ(t[i].nama, PROVINSI[i].first);
    // The shipped table may be a part of the published one, never more.
    EXPECT_LE(static_cast<int>(t[i].tempat.size()), PROVINSI[i].second) << t[i].nama;
    for (const auto& p : t[i].tempat) {
      // The prefix is part of the name because it separates places with different values: "Kota
      // Bandung" has 119.75 and "Kab. Bandung" 108.53.
      EXPECT_TRUE(p.nama.starts_with("Kota ") || p.nama.starts_with("Kab. ")) << p.nama;
      EXPECT_TRUE(nama.insert(p.nama).second) << p.nama;
    }
  }
}

// Nothing is normalised, unlike units and component names: another letter case, a trailing blank
// or a missing "Kota " prefix gives none instead of a near match.
TEST(CariIkk, NamaTempatPersisSama) {
  struct {
    const char* tempat;
    std::optional<double> ikk;
  } kasus[] = {
      {"Kota Bandung", 119.75}, {"Kab. Bandung", 108.53},   {"Kota Surabaya", 100},
      {"Kota Jakarta Pusat", 119.26}, {"Kab. Belu", 76.68}, {"Kab. Puncak", 361.36},
      {"kota bandung", std::nullopt}, {"Kota Bandung ", std::nullopt},
      {"Bandung", std::nullopt},      {"", std::nullopt},
  };
  for (const auto& k : kasus) EXPECT_EQ(cari_ikk(k.tempat), k.ikk) << k.tempat;
}

TEST(CariIkk, TabelUkuranPenuhTermuatUtuhDanBerurutan) {
  // A table of the published size: 38 provinces, 502 places.
  json ikk = json::array();
  // Runs on across the provinces, from 0 to 501, which makes each generated name unique and lets
  // the value be computed back from the name.
  int no = 0;
  for (const auto& [prov, n] : PROVINSI) {
    json tempat = json::array();
    for (int i = 0; i < n; ++i, ++no)
      tempat.push_back({(no % 5 == 0 ? "Kota T" : "Kab. T") + std::to_string(no), 70 + no * 0.25});
    ikk.push_back({prov, tempat});
  }
  // Also shows that an empty list of priced rows is accepted.
  auto t = muat_acuan_ck(dok_ck(json::array(), ikk));
  ASSERT_TRUE(t) << t.error();
  ASSERT_EQ(t->ikk.size(), 38u);
  std::size_t jumlah = 0;
  for (std::size_t i = 0; i < 38; ++i) {
    EXPECT_EQ(t->ikk[i].nama, PROVINSI[i].first);
    EXPECT_EQ(static_cast<int>(t->ikk[i].tempat.size()), PROVINSI[i].second);
    jumlah += t->ikk[i].tempat.size();
  }
  EXPECT_EQ(jumlah, 502u);
  // The last place generated: 501 is not a multiple of 5, so it is a "Kab.", with 70 + 125.25 =
  // 195.25. Steps of 0.25 are exact in binary, so equality is fair. Together with place 0 below,
  // this shows that the search reaches both ends of the table.
  EXPECT_EQ(cari_ikk(t->ikk, "Kab. T501"), 70 + 501 * 0.25);
  EXPECT_EQ(cari_ikk(t->ikk, "Kota T0"), 70);
}

// The project's own IKK is only a fallback. "Kab. Belu" is listed, so 76.68 is used and the 90
// ignored; an unlisted or empty place falls back to 104, and with no own value either the result
// is none.
TEST(IkkProyek, TempatTerdaftarMenangAtasIkkSendiri) {
  auto proyek = [](std::string lokasi, std::optional<double> ikk) {
    ParameterProyek p;
    p.lokasi = std::move(lokasi);
    p.ikk = ikk;
    return p;
  };
  EXPECT_EQ(ikk_proyek(proyek("Kab. Belu", 90)), 76.68);
  EXPECT_EQ(ikk_proyek(proyek("Kab. Antah", 104)), 104);
  EXPECT_EQ(ikk_proyek(proyek("", 104)), 104);
  EXPECT_EQ(ikk_proyek(proyek("Kab. Antah", std::nullopt)), std::nullopt);
  EXPECT_EQ(ikk_proyek(proyek("Kota Bandung", std::nullopt)), 119.75);
}

// The order of the steps shows in the results. "UNIT" becomes empty because lowering the case
// comes before the removal of "unit", and "Bh/unit" ends as "bh" because the slash left behind is
// dropped too. The no-break space and the em space count as blanks.
TEST(RingkasSatuan, BentukPembanding) {
  struct {
    const char* satuan;
    const char* hasil;
  } kasus[] = {
      {"M³", "m3"}, {"m3", "m3"},   {"m'", "m"},          {"Bh/unit", "bh"}, {"OH", "oh"},
      {"unit", ""}, {"", ""},       {"M²", "m2"},         {"m’", "m"},       {" k g. ", "kg"},
      {"UNIT", ""}, {"\u00a0ls\u2003", "ls"}, {"u nit", "unit"},  // blanks go after "unit" is removed
  };
  for (const auto& k : kasus) EXPECT_EQ(ringkas_satuan(k.satuan), k.hasil) << k.satuan;
}

TEST(CariAcuanCk, PolaNamaDanSatuanSamaBarisPertama) {
  // A row serves only if both its pattern and its unit fit, so an empty price can come from either
  // side: "SEMEN Portland" fails on "zak", and the tactile tile on the look-ahead in its pattern.
  // A unit mismatch does not end the search: "Pasir beton" in kg passes the m3 row and takes the
  // next one.
  struct {
    const char* nama;
    const char* satuan;
    std::optional<double> harga;
  } kasus[] = {
      {"  SEMEN   Portland ", "kg", 1500},
      {"SEMEN Portland", "zak", std::nullopt},
      {"Semen (PC)", "kg", 1500},
      {"Keramik 30x30 tactile", "buah", std::nullopt},
      {"keramik lantai 30 x 30", "buah", 6000},
      {"air", "liter", 50},
      {"air kerja", "liter", std::nullopt},
      {"Kayu kelas III", "m3", 3000000},  // before "kelas ii"
      {"Kayu kelas II", "M³", 4500000},
      {"Kayu kelas I", "m3", 7000000},
      {"Mesin las listrik", "hari", 350000},  // passes the row in "jam"
      {"Mesin las listrik", "jam", 50000},
      {"Pipa PVC 4\"", "m", 75000},
      {"Pipa PVC 3/4\"", "m", 12000},  // look-behind: "/4" is not four inches, the ¾" row serves
      {"Kran air 1/2\"", "buah", 45000},      // stored "1\/2" compiles as "1/2"
      {"Pekerja", "OH", 140000},
      {"Pekerjaan", "OH", std::nullopt},  // word boundary
      {"Buis beton d=80 cm", "buah", 250000},
      {"Beton ready mix K 20 MPa", "m3", 1050000},
      {"Pasir beton", "kg", 235},
      {"Batu belah", "m3", 280000},
      // Names of the published buildings library.
      {"Pekerja", "OJ", 17500},  // per hour: a row of its own unit
      {"Tenaga Terampil Operator", "OH", 180000},
      {"Pembantu Juru Ukur", "OH", 150000},
      {"Kayu Kaso 5/7 kelas II", "m3", 4500000},
      {"Papan 2 /20 Kayu Kelas 3", "m3", 3000000},
      {"pasir pasang : 5 %", "m3", 280000},
      {"Bata merah", "buah", 900},
      {"Cat Tembok Interior", "kg", 30000},
      {"Keramik Lantai uk. 40 x 40 cm", "buah", 10000},
      {"bambu* dia. 8-10 cm", "m'", 8000},
      {"Pipa PVC AW ; DN. 1- 1/2\" (40 mm) + fitting & aksesoris", "m", std::nullopt},  // not a half inch
      {"Kabel NYA 2 x 1,5 mm2 + PVC Conduit HI 20 mm", "m'", std::nullopt},  // cable and conduit, not conduit
      {"Galian Tanah Biasa", "m3", 95000},  // a work item a line names: priced as the work, not as soil
  };
  for (const auto& k : kasus) {
    // The code is an arbitrary one, as the ck lookup works from name and unit alone.
    auto a = cari_acuan("ck", "X.99", k.nama, k.satuan);
    // Presence is settled first, so that `*k.harga` below is read only when a price is expected.
    ASSERT_EQ(a.has_value(), k.harga.has_value()) << k.nama << " / " << k.satuan;
    if (a) {
      EXPECT_EQ(a->harga, *k.harga) << k.nama;
      EXPECT_EQ(a->jenis, JenisAcuan::ck_pola);
      ASSERT_NE(a->baris, nullptr);
    }
  }
}

// "unit" is reduced to an empty string, the same as a missing unit, so a row priced per "unit"
// also serves a component without one. "bh" keeps its letters and stays different.
TEST(CariAcuanCk, SatuanUnitDanKosongSama) {
  auto t = muat_acuan_ck(dok_ck(json::array({json::array({"Genset", "unit", 900, "genset", ""})})));
  ASSERT_TRUE(t) << t.error();
  EXPECT_TRUE(cari_acuan_ck(*t, "Genset 5 kVA", "unit"));
  EXPECT_TRUE(cari_acuan_ck(*t, "Genset 5 kVA", ""));
  EXPECT_TRUE(cari_acuan_ck(*t, "Genset 5 kVA", "Unit"));
  EXPECT_FALSE(cari_acuan_ck(*t, "Genset 5 kVA", "bh"));
}

TEST(CariAcuanCk, PencarianYangGagalDihitungTidakCocok) {
  // Catastrophic backtracking hits the engine's limit: no match, no failure.
  auto t = muat_acuan_ck(dok_ck(json::array({json::array({"X", "kg", 1, "^(a+)+$", ""}),
                                             json::array({"Y", "kg", 2, "a", ""})})));
  ASSERT_TRUE(t) << t.error();
  // The nested repeats can divide the run of a's in a huge number of ways, and the final "b" makes
  // each of them fail, so the engine reaches its limit instead of an answer.
  auto a = cari_acuan_ck(*t, std::string(40, 'a') + "b", "kg");
  ASSERT_TRUE(a);
  // Giving up on the first row must not end the lookup: the second row, whose plain "a" matches,
  // supplies the price.
  EXPECT_EQ(a->harga, 2);
}

TEST(CariAcuanBm, KodeLebihDuluLaluPola) {
  // A code row ignores name and unit, as "XM.14" with both empty shows. An unknown code such as
  // "L99" does no harm, since the pattern rows can still serve the name. Codes are case-sensitive:
  // "e01" misses its row, and no pattern fits the name in its place.
  struct {
    const char* kode;
    const char* nama;
    const char* satuan;
    std::optional<double> harga;
    // Compared only when a row is found; in the cases without a price the value is a filler.
    JenisAcuan jenis;
  } kasus[] = {
      {"E01", "apa saja", "bh", 12101657.96, JenisAcuan::bm_kode},
      {"XM.14", "", "", 750000, JenisAcuan::bm_kode},
      {"ALB", "Alat bantu", "Rp", 1, JenisAcuan::bm_kode},
      {"M170", "Air kerja", "liter", 14.65, JenisAcuan::bm_kode},  // the code wins
      {"", "Pekerja", "jam", 27644, JenisAcuan::bm_pola},
      {"L99", "Pekerja", "OH", 193505, JenisAcuan::bm_pola},
      {"", "Operator alat berat", "jam", 33368, JenisAcuan::bm_pola},
      {"", "Agregat kasar", "m3", 315169, JenisAcuan::bm_pola},
      {"", "Aspal emulsi", "kg", std::nullopt, JenisAcuan::bm_pola},
      {"", "Aspal keras", "kg", 7032, JenisAcuan::bm_pola},
      {"e01", "ASPHALT MIXING PLANT (AMP) (E01)", "jam", std::nullopt, JenisAcuan::bm_kode},
  };
  for (const auto& k : kasus) {
    auto a = cari_acuan("bm", k.kode, k.nama, k.satuan);
    ASSERT_EQ(a.has_value(), k.harga.has_value()) << k.kode << " " << k.nama;
    if (a) {
      EXPECT_EQ(a->harga, *k.harga) << k.nama;
      EXPECT_EQ(a->jenis, k.jenis) << k.nama;
    }
  }
}

// There is one pass over the rows, not a pass for codes followed by one for patterns. Codes win in
// the shipped table because its code rows stand first; this document reverses the order to show
// it.
TEST(CariAcuanBm, UrutanDokumenMenentukan) {
  std::string dok = json{{"catatan", ""},
                         {"acuan", json::array({
                                       json::array({"Pekerja", "jam", 10, "^pekerja\\b", nullptr}),
                                       json::array({"Asphalt Finisher (E02)", "jam", 20, nullptr, {"E02"}}),
                                   })}}
                        .dump();
  auto t = muat_acuan_bm(dok);
  ASSERT_TRUE(t) << t.error();
  auto a = cari_acuan_bm(*t, "E02", "Pekerja", "jam");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->harga, 10);  // the pattern row comes first here
  // The unit "m3" differs from the row's "jam" and the name misses the pattern row, so only the
  // code can have led here.
  a = cari_acuan_bm(*t, "E02", "Finisher", "m3");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->harga, 20);
  EXPECT_EQ(a->jenis, JenisAcuan::bm_kode);
}

// The name and unit are irrelevant in this sector, and there is no fallback to them: "X.1" gives
// none although its name and unit would find a cement row in the other tables. The sector is
// matched exactly as well, so "SDA" and an empty sector give none.
TEST(CariAcuanSda, KodePersisSaja) {
  auto a = cari_acuan("sda", "E.19.c", "apa saja", "zak");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->harga, 1587154.8);
  ASSERT_NE(a->lampiran, nullptr);
  EXPECT_EQ(a->lampiran->konversi, "jam → hari × 7");
  EXPECT_EQ(a->lampiran->asal, "analisa A.3.01.2a.2");
  EXPECT_EQ(a->lampiran->hal, 156);
  a = cari_acuan("sda", "L.01", "", "");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->lampiran->hal, 891);
  EXPECT_FALSE(a->lampiran->konversi);
  EXPECT_EQ(a->lampiran->kode_a4, "L.01");
  EXPECT_FALSE(cari_acuan("sda", "l.01", "Pekerja", "OH"));
  EXPECT_FALSE(cari_acuan("sda", "X.1", "Semen Portland", "kg"));
  EXPECT_FALSE(cari_acuan("SDA", "L.01", "Pekerja", "OH"));
  EXPECT_FALSE(cari_acuan("", "E01", "Pekerja", "OH"));
}

TEST(HargaTerskala, PembulatanPerkiraan) {
  // The unrounded value decides the step: 999.4 is below 1,000 and gives 999, where rounding to
  // the hundred would give 1,000. 167,650 lies halfway between two hundreds and goes up to
  // 167,700, while 1,049.99 is just short of halfway and drops to 1,000.
  struct {
    double x, hasil;
  } kasus[] = {
      {167650, 167700}, {59.875, 60}, {1150.2, 1200}, {1000, 1000}, {999.5, 1000},
      {999.4, 999},     {0.5, 1},     {1049.99, 1000}, {1050, 1100}, {125260.96, 125300},
  };
  for (const auto& k : kasus) EXPECT_EQ(bulatkan_perkiraan(k.x), k.hasil) << k.x;
}

TEST(HargaTerskala, AcuanKaliIkk) {
  // The suggested price of a component in a project of that IKK.
  auto harga = [](const char* sektor, const char* kode, const char* nama, const char* satuan,
                  double ikk) -> std::optional<double> {
    // No `lokasi` is set, so the project's own IKK takes effect; a listed place would override the
    // value under test.
    ParameterProyek p;
    p.sektor = sektor;
    p.ikk = ikk;
    auto h = harga_perkiraan(p, kode, nama, satuan);
    if (!h) return std::nullopt;
    return h->harga;
  };
  // ck and bm rows are priced at IKK 100.
  EXPECT_EQ(harga("ck", "L.01", "Pekerja", "OH", 119.75), 167700);  // 167,650
  // At the base IKK the ratio is 1 and the reference price comes back unchanged.
  EXPECT_EQ(harga("ck", "L.01", "Pekerja", "OH", 100), 140000);
  EXPECT_EQ(harga("bm", "M170", "Air", "liter", 119.75), 18);  // 17.54
  // sda entries are valid at Kota Bandung and scale by the ratio of IKKs.
  EXPECT_EQ(harga("sda", "L.01", "", "", 100), 125300);  // 125,260.96
  // At the base place's own IKK the ratio is 1, yet the result is still rounded to the hundred:
  // 1,587,154.8 becomes 1,587,200.
  EXPECT_EQ(harga("sda", "E.19.c", "", "", 119.75), 1587200);
  auto alat = cari_acuan("sda", "E.19.c", "", "");
  ASSERT_TRUE(alat);
  EXPECT_EQ(alat->lampiran->konversi, "jam → hari × 7");
  EXPECT_EQ(skala_harga(150000, 361.36, 119.75), 452600);  // 452,643.0…
}

// Reinforcing steel by kind and size: the deformed bar costs more than the
// plain one and the bar of 12 mm and more more than the smaller one, so
// each of the library's four bars, and the bars its other analyses name by
// diameter, take a price of their own; a bar named without a size keeps
// the common one.
TEST(CariAcuanCk, BajaTulanganMenurutJenisDanDiameter) {
  // `harga` is the row's price at IKK 100, which shows that the right row was chosen; `di_bandung`
  // is the same price scaled and rounded. For example 15,700 × 1.1975 = 18,800.75 gives 18,800,
  // and 16,200 × 1.1975 = 19,399.5 gives 19,400.
  struct {
    const char* nama;
    double harga;
    double di_bandung;  // at IKK 119.75
  } kasus[] = {
      {"Baja Tulangan Polos (BjTP) diameter < 12 mm", 14000, 16800},
      {"Baja Tulangan Sirip (BjTS) diameter < 12 mm", 14200, 17000},
      {"Baja Tulangan Polos (BjTP) diameter ≥ 12 mm", 15700, 18800},
      {"Baja Tulangan Sirip (BjTS) diameter ≥ 12 mm", 16200, 19400},
      {"Baja Tulangan Sirip (BjTS) diameter >12 mm", 16200, 19400},
      {"Tie bar diameter 16 mm (BjTS)", 16200, 19400},
      {"Dowel diameter 25 mm (BjTP)", 15700, 18800},
      {"Besi beton ulir D16", 16200, 19400},
      {"besi ulir ø10", 14200, 17000},
      {"Besi beton polos", 14000, 16800},
      {"Baja Tulangan", 14000, 16800},
      {"BjTP atau BjTS *)", 14000, 16800},
      {"Besi Angkur Diameter 8", 14000, 16800},
      {"1 kg Penulangan slab untuk BjTP diameter < 12 mm, cara Manual (untuk bangunan gedung)", 14000, 16800},
  };
  // The IKK comes from the listed place here, not from the project's own field, so this test also
  // follows the path through the built-in IKK table.
  ParameterProyek p;
  p.sektor = "ck";
  p.lokasi = "Kota Bandung";
  for (const auto& k : kasus) {
    // The code stays the same for all the names, so the differences in price can come only from
    // the name.
    auto a = cari_acuan("ck", "M.0104", k.nama, "kg");
    ASSERT_TRUE(a) << k.nama;
    EXPECT_EQ(a->harga, k.harga) << k.nama;
    auto h = harga_perkiraan(p, "M.0104", k.nama, "kg");
    ASSERT_TRUE(h) << k.nama;
    EXPECT_EQ(h->harga, k.di_bandung) << k.nama;
  }
  // a bolt's thread is not a deformed bar
  EXPECT_FALSE(cari_acuan("ck", "M.9", "Baut ulir 16 mm", "kg"));
}

TEST(MuatAcuan, DokumenRusakDitolak) {
  // The cases go from the outside in: invalid JSON, a root that is not an object, a missing
  // "acuan", a row that is too short, a price given as text, a pattern that does not compile, a
  // missing "ikk", and an IKK given as text. One bad row rejects the whole document.
  struct {
    std::string dok;
    // Only the start of the message is fixed, which leaves the reader free to add details after
    // it. A pattern that does not compile has its own opening, apart from a document of the wrong
    // shape.
    const char* awal;
  } ck[] = {
      {"{", "acuan CK rusak"},
      {"[]", "acuan CK rusak"},
      {json{{"ikk", json::array()}}.dump(), "acuan CK rusak"},
      {dok_ck(json::array({json::array({"Pekerja", "OH", 1})})), "acuan CK rusak"},
      {dok_ck(json::array({json::array({"Pekerja", "OH", "1", "x", ""})})), "acuan CK rusak"},
      {dok_ck(json::array({json::array({"Pekerja", "OH", 1, "(", ""})})), "pola acuan"},
      {json{{"acuan", json::array()}}.dump(), "acuan CK rusak"},
      {dok_ck(json::array(), json::array({json::array({"Bali", json::array({json::array({"Kab. X", "90"})})})})),
       "acuan CK rusak"},
  };
  for (const auto& k : ck) {
    auto t = muat_acuan_ck(k.dok);
    ASSERT_FALSE(t) << k.dok;
    EXPECT_TRUE(t.error().starts_with(k.awal)) << t.error();
  }
  // Wraps a single row and leaves out "ikk", which the roads reader does not ask for.
  auto bm = [](json baris) { return json{{"acuan", json::array({baris})}}.dump(); };
  struct {
    std::string dok;
    const char* awal;
  } kasus_bm[] = {
      {"nul", "acuan BM rusak"},
      {bm(json::array({"A", "m", 1, nullptr, nullptr})), "acuan BM rusak"},          // neither
      {bm(json::array({"A", "m", 1, "a", json::array({"K"})})), "acuan BM rusak"},  // both
      {bm(json::array({"A", "m", 1, nullptr, json::array({1})})), "acuan BM rusak"},
      {bm(json::array({"A", "m", 1, "[a", nullptr})), "pola acuan BM"},
  };
  for (const auto& k : kasus_bm) {
    auto t = muat_acuan_bm(k.dok);
    ASSERT_FALSE(t) << k.dok;
    EXPECT_TRUE(t.error().starts_with(k.awal)) << t.error();
  }
  // The price is the one field an entry cannot do without: a missing price or one written as text
  // rejects the document, as does a "harga" that is not an object.
  EXPECT_FALSE(muat_harga_lampiran_iv(R"({"harga": {"L.01": {"kode_a4": "L.01"}}})"));
  EXPECT_FALSE(muat_harga_lampiran_iv(R"({"harga": {"L.01": {"harga": "150000"}}})"));
  EXPECT_FALSE(muat_harga_lampiran_iv(R"({"harga": []})"));
}

TEST(MuatAcuan, EntriLampiranIvBawaanDanOpsional) {
  // Apart from the price, a field of an unusable kind counts as absent and does not reject the
  // document: a page of 12.5 is not a whole number and a numeric "konversi" is not text, so both
  // become none. Unknown keys such as "sumber" are ignored.
  auto t = muat_harga_lampiran_iv(
      R"({"sumber": "x", "harga": {"A": {"harga": 5, "hal": 12.5, "asal": "analisa A.1", "konversi": 3},
                                   "B": {"harga": 7.25, "hal": 3, "kode_a4": "B.1", "uraian_a4": "tidak dibaca"}}})");
  ASSERT_TRUE(t) << t.error();
  const auto& a = t->at("A");
  EXPECT_EQ(a.harga, 5);
  EXPECT_EQ(a.hal, std::nullopt);
  EXPECT_EQ(a.asal, "analisa A.1");
  EXPECT_EQ(a.konversi, std::nullopt);
  EXPECT_EQ(a.kode_a4, "");
  const auto& b = t->at("B");
  EXPECT_EQ(b.hal, 3);
  // Entry B has no "asal", so the default of the struct member remains.
  EXPECT_EQ(b.asal, "A.4");
  EXPECT_EQ(b.kode_a4, "B.1");
}

TEST(AcuanBawaan, PemakaianSerentakMemuatSekali) {
  std::vector<std::thread> t;
  // Both vectors get their full size before the threads start. Each thread then writes only its
  // own element, which needs no lock; growing the vectors from the threads would be a data race.
  std::vector<const AcuanCk*> alamat(8);
  std::vector<int> harga(8);
  for (int i = 0; i < 8; ++i)
    t.emplace_back([&, i] {
      alamat[i] = &acuan_ck();
      auto a = cari_acuan("ck", "", "Semen Portland", "kg");
      // 0 marks a failed lookup, so that the failure is reported by the comparison after the join.
      harga[i] = a ? static_cast<int>(a->harga) : 0;
    });
  // The results may be read only after all the threads have been joined.
  for (auto& x : t) x.join();
  for (int i = 0; i < 8; ++i) {
    // Equal addresses show that the threads were given one shared table, not a copy each.
    EXPECT_EQ(alamat[i], alamat[0]);
    EXPECT_EQ(harga[i], 1500);
  }
}

}  // namespace
}  // namespace kestrova
