/*
 * Exercises saving, retiring, listing and regrouping of purchase units against a test database.
 * The fixture stores materials for two projects, p and q, and groups them before each test, so a
 * merged pair, a steel parent with diameters and automatic units are already there. Tests call the
 * operations and then often read the tables directly, to see what was stored and not only what was
 * answered. Refusals are compared by their whole text, so rewording a message fails here. The last
 * two tests reach wider: one goes through arahkan_operasi by operation name, the other deletes a
 * project and counts what remains.
 */
#include "inti/src/pengadaan/satuan.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inti/src/arahkan/arahkan.hpp"
#include "inti/src/pengadaan/uji_pengadaan.hpp"

namespace kestrova {
namespace {

// Success and refusal become one string, so a single comparison covers both. The prefix keeps a
// success from passing for a message and shows the reply when a refusal was expected.
std::string galat(const HasilOperasi& r) { return r ? "(berhasil) " + r->dump() : std::string(r.error()); }

class Satuan : public uji::Pengadaan {
 protected:
  void SetUp() override {
    uji::Pengadaan::SetUp();
    // S2 duplicates S1 (merged into it); BU is a steel parent.
    proyek_bahan({{"S1", "Semen Portland", "kg"},
                  {"S2", "semen portland", "kg"},
                  {"P3", "Pasir beton", "m3"},
                  {"BU", "Besi beton ulir", "kg"}});
    // Project q exists so that tests can offer its material and units to p and see them refused.
    proyek_bahan({{"Q1", "Semen", "kg"}}, "q");
    // Grouping comes after the materials are stored, as it works on them. The tests rely on its
    // results, such as S2 under S1 and the automatic "zak 50 kg".
    susun();
    susun("q");
  }
  HasilOperasi simpan(json a) {
    // Project p is the default, but a test may send its own value, even a blank one.
    a["proyek_id"] = a.value("proyek_id", "p");
    return satuan_simpan(db, a);
  }
  // Reads the table itself, so a retired unit can be inspected too, which daftar_satuan_beli would
  // leave out.
  json unit(const std::string& id) {
    return semua("SELECT kunci, nama, satuan, faktor, catatan, otomatis, aktif FROM satuan_beli WHERE id = '" + id +
                 "'")[0];
  }
  std::string baru(const std::string& kunci, const std::string& nama) {
    auto r = simpan({{"kunci", kunci}, {"nama", nama}, {"satuan", "rit"}, {"faktor", 3}, {"catatan", "ukur"}});
    // EXPECT and not ASSERT, because GoogleTest's ASSERT macros need a function returning void.
    // After a failure the caller gets an empty id.
    EXPECT_TRUE(r) << r.error();
    return r ? (*r)["id"].get<std::string>() : "";
  }
};

TEST_F(Satuan, IsiPerSatuanBeli) {
  const std::string tolak = "Isi per satuan beli harus angka lebih dari 0.";
  // Factors arrive as numbers or as text in Indonesian form, where the dot groups thousands and
  // the comma marks decimals: "1.400,5" is stored as 1400.5. `tersimpan` is read only for accepted
  // cases.
  struct {
    json faktor;
    std::string harap;  // "" accepted
    double tersimpan;
  } kasus[] = {
      {"50", "", 50},   {50, "", 50},      {"1.400,5", "", 1400.5}, {"0", tolak, 0}, {-3, tolak, 0},
      {"", tolak, 0},   {nullptr, tolak, 0}, {"lima", tolak, 0},     {true, tolak, 0},
  };
  int n = 0;
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.faktor.dump());
    // The counter gives each case a name of its own ("truk 1", "truk 2"), or the second accepted
    // case would be refused as a duplicate.
    json a = {{"kunci", "P3"}, {"nama", "truk " + std::to_string(++n)}, {"satuan", "truk"}};
    // The null case leaves the member out altogether, so it stands for a factor that was never
    // sent.
    if (!k.faktor.is_null()) a["faktor"] = k.faktor;
    auto r = simpan(a);
    if (k.harap.empty()) {
      ASSERT_TRUE(r) << r.error();
      EXPECT_EQ(unit((*r)["id"])["faktor"], k.tersimpan);
    } else {
      EXPECT_EQ(galat(r), k.harap);
    }
  }
}

TEST_F(Satuan, WajibDanBahanYangBoleh) {
  // Retires D13 to set up the "diameter nonaktif" case: a retired diameter may still be given a
  // unit, while one that does not exist, D40, may not.
  sql("UPDATE varian SET aktif = 0 WHERE kode = 'D13'");
  // Blank text counts as missing, hence the " " project and the "  " name. S1 passes and S2 does
  // not because the key must be a parent. The free material passes on its "X-" prefix alone, and
  // BU is refused although it is a parent, since its diameters are what is bought.
  struct {
    const char* nama;
    json args;
    std::string harap;  // "" accepted
  } kasus[] = {
      {"tanpa proyek", {{"proyek_id", " "}, {"kunci", "S1"}, {"nama", "x"}, {"satuan", "x"}, {"faktor", 1}},
       "Proyek wajib diisi."},
      {"tanpa bahan", {{"nama", "x"}, {"satuan", "x"}, {"faktor", 1}}, "Bahan wajib diisi."},
      {"tanpa nama", {{"kunci", "S1"}, {"nama", "  "}, {"satuan", "x"}, {"faktor", 1}}, "Nama satuan beli wajib diisi."},
      {"tanpa satuan", {{"kunci", "S1"}, {"nama", "x"}, {"faktor", 1}}, "Satuan wajib diisi."},
      {"induk", {{"kunci", "S1"}, {"nama", "x"}, {"satuan", "x"}, {"faktor", 1}}, ""},
      {"bahan yang digabung ke induk lain", {{"kunci", "S2"}, {"nama", "x"}, {"satuan", "x"}, {"faktor", 1}},
       "Bahan tidak ditemukan di proyek ini."},
      {"bahan proyek lain", {{"kunci", "Q1"}, {"nama", "x"}, {"satuan", "x"}, {"faktor", 1}},
       "Bahan tidak ditemukan di proyek ini."},
      {"bahan bebas", {{"kunci", "X-kawat bendrat|kg"}, {"nama", "gulung"}, {"satuan", "gulung"}, {"faktor", 25}}, ""},
      {"induk besi berdiameter",
       {{"kunci", "BU"}, {"nama", "batang"}, {"satuan", "batang"}, {"faktor", 12}},
       "Besi dibeli per diameter: tambahkan satuan beli di baris diameternya (mis. Besi ulir D16)."},
      {"diameter", {{"kunci", "BU#D16"}, {"nama", "ikat"}, {"satuan", "ikat"}, {"faktor", 100}}, ""},
      {"diameter nonaktif", {{"kunci", "BU#D13"}, {"nama", "ikat"}, {"satuan", "ikat"}, {"faktor", 100}}, ""},
      {"diameter yang tidak ada", {{"kunci", "BU#D40"}, {"nama", "ikat"}, {"satuan", "ikat"}, {"faktor", 100}},
       "Bahan tidak ditemukan di proyek ini."},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.nama);
    auto r = simpan(k.args);
    if (k.harap.empty()) {
      ASSERT_TRUE(r) << r.error();
      auto u = unit((*r)["id"]);
      EXPECT_EQ(u["otomatis"], 0);
      EXPECT_EQ(u["aktif"], 1);
      // A saved unit leaves `varian` NULL, even for a diameter, whose code is carried in the key.
      // The coalesce turns NULL into a text that can be compared.
      EXPECT_EQ(satu_teks("SELECT coalesce(varian, 'null') FROM satuan_beli WHERE id = '" +
                          (*r)["id"].get<std::string>() + "'"),
                "null");
    } else {
      EXPECT_EQ(galat(r), k.harap);
    }
  }
}

TEST_F(Satuan, IndukBesiYangDiameternyaNonaktifTetapDitolak) {
  // With every diameter of BU retired, the parent is still refused: it counts as steel bought by
  // diameter for having diameters, active or not.
  sql("UPDATE varian SET aktif = 0 WHERE induk = 'BU'");
  EXPECT_EQ(galat(simpan({{"kunci", "BU"}, {"nama", "batang"}, {"satuan", "batang"}, {"faktor", 12}})),
            "Besi dibeli per diameter: tambahkan satuan beli di baris diameternya (mis. Besi ulir D16).");
}

TEST_F(Satuan, NamaKembarUbahPensiunHidupLagi) {
  const std::string rit = baru("P3", "Rit Engkel");
  // The name differs from the stored one in case and in outer blanks. The message quotes it
  // trimmed but with its letters as sent.
  EXPECT_EQ(galat(simpan({{"kunci", "P3"}, {"nama", " RIT engkel "}, {"satuan", "rit"}, {"faktor", 3}})),
            "Satuan beli \"RIT engkel\" sudah ada untuk bahan ini.");
  // Non-ASCII letters are not folded.
  EXPECT_TRUE(simpan({{"kunci", "P3"}, {"nama", "RIT ENGKEL É"}, {"satuan", "rit"}, {"faktor", 3}}));
  EXPECT_TRUE(simpan({{"kunci", "P3"}, {"nama", "rit engkel é"}, {"satuan", "rit"}, {"faktor", 3}}));
  EXPECT_TRUE(simpan({{"kunci", "S1"}, {"nama", "rit engkel"}, {"satuan", "rit"}, {"faktor", 3}}));  // another key

  // Retired without a note: the note goes, the row stays.
  ASSERT_TRUE(simpan({{"id", rit}, {"kunci", "P3"}, {"nama", "Rit Engkel"}, {"satuan", "rit"}, {"faktor", 3.5},
                      {"aktif", false}}));
  // The note "ukur" that baru() stored is now empty, because a change replaces every field.
  EXPECT_EQ(unit(rit), json::parse(R"({"kunci":"P3","nama":"Rit Engkel","satuan":"rit","faktor":3.5,"catatan":"",
                                       "otomatis":0,"aktif":0})"));
  // Beside the retired one the same name is new again.
  const std::string rit2 = baru("P3", "rit engkel");
  // Saved again without `aktif` it comes back; renaming onto another active
  // unit's name is allowed.
  ASSERT_TRUE(simpan({{"id", rit}, {"kunci", "P3"}, {"nama", "rit engkel"}, {"satuan", "rit"}, {"faktor", "3,5"}}));
  EXPECT_EQ(unit(rit)["aktif"], 1);
  EXPECT_NE(rit, rit2);

  // A changed automatic unit keeps its id and is the user's from then on.
  const std::string zak = satu_teks("SELECT id FROM satuan_beli WHERE proyek_id = 'p' AND nama = 'zak 50 kg'");
  auto r = simpan({{"id", zak}, {"kunci", "S1"}, {"nama", "zak 50 kg"}, {"satuan", "zak"}, {"faktor", 50},
                   {"aktif", "tidak"}});  // not a truth value: counts as true
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["id"], zak);
  EXPECT_EQ(unit(zak)["otomatis"], 0);
  EXPECT_EQ(unit(zak)["aktif"], 1);

  // Three ways an id can fail: a unit of project q sent for p, a unit of S1 sent for P3, and an id
  // with no row. The first two share a message, as project and key are checked together.
  const std::string zak_q = satu_teks("SELECT id FROM satuan_beli WHERE proyek_id = 'q' AND nama = 'zak 50 kg'");
  EXPECT_EQ(galat(simpan({{"id", zak_q}, {"kunci", "S1"}, {"nama", "zak"}, {"satuan", "zak"}, {"faktor", 50}})),
            "Satuan beli tidak cocok.");
  EXPECT_EQ(galat(simpan({{"id", zak}, {"kunci", "P3"}, {"nama", "zak"}, {"satuan", "zak"}, {"faktor", 50}})),
            "Satuan beli tidak cocok.");
  EXPECT_EQ(galat(simpan({{"id", "tidak-ada-id"}, {"kunci", "S1"}, {"nama", "zak"}, {"satuan", "zak"}, {"faktor", 50}})),
            "Satuan beli tidak ditemukan.");
}

TEST_F(Satuan, DaftarSatuanBeliAktifTanganDulu) {
  const std::string a = baru("S1", "sak kecil");
  const std::string b = baru("S1", "sak besar");
  // Retiring repeats the key, name, unit and factor, since these are required on a change as well.
  ASSERT_TRUE(simpan({{"id", b}, {"kunci", "S1"}, {"nama", "sak besar"}, {"satuan", "sak"}, {"faktor", 40},
                      {"aktif", false}}));
  baru("X-paku|kg", "dus");
  auto d = daftar_satuan_beli(db, "p");
  ASSERT_TRUE(d) << d.error();
  std::vector<std::string> nama;
  for (const auto& u : d->at("S1")) nama.push_back(u["nama"]);
  // The two "zak" units were stored first, in SetUp, yet follow "sak kecil", so hand-made units
  // lead whatever their age. The retired "sak besar" is gone.
  EXPECT_EQ(nama, (std::vector<std::string>{"sak kecil", "zak 50 kg", "zak 40 kg"}));
  EXPECT_EQ(d->at("S1")[0], (json{{"id", a}, {"nama", "sak kecil"}, {"satuan", "rit"}, {"faktor", 3.0},
                                  {"catatan", "ukur"}, {"otomatis", false}}));
  EXPECT_EQ(d->at("S1")[1]["otomatis"], true);
  EXPECT_TRUE(d->contains("X-paku|kg"));  // other views still see it; the list below does not
}

TEST_F(Satuan, PindahInduk) {
  // PK and L are put in as their own parents, without members, so they are free to be moved.
  sql("INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES "
      "('p', 'PK', 'Pasir urug', 'kg', 'B', 1, '1'), ('p', 'L', 'Lepas', 'kg', 'B', 1, '1');"
      "INSERT INTO bahan_induk(proyek_id, kode, induk) VALUES ('p', 'PK', 'PK'), ('p', 'L', 'L');");
  auto ubah = [&](json a) {
    a["proyek_id"] = "p";
    return galat(satuan_induk_ubah(db, a));
  };
  auto baris = [&](const std::string& kode) {
    return semua("SELECT induk, faktor, catatan, otomatis FROM bahan_induk WHERE proyek_id = 'p' AND kode = '" + kode +
                 "'")[0];
  };
  const std::string ok = "(berhasil) {\"ok\":true}";
  // The factor is checked before any lookup. ZZ below sends no parent, so it needs no factor and
  // gets as far as the missing material.
  EXPECT_EQ(ubah({{"kode", "PK"}, {"induk", "P3"}}), "Faktor harus angka lebih dari 0.");
  EXPECT_EQ(ubah({{"kode", "PK"}, {"induk", "P3"}, {"faktor", "0"}}), "Faktor harus angka lebih dari 0.");
  EXPECT_EQ(ubah({{"kode", "ZZ"}}), "Bahan tidak ditemukan.");
  EXPECT_EQ(ubah({{"kode", " "}}), "Kode bahan wajib diisi.");
  // A typo, a member and another project's parent are no parents here.
  EXPECT_EQ(ubah({{"kode", "PK"}, {"induk", "P33"}, {"faktor", 1}}), "Bahan induk tidak ditemukan di proyek ini.");
  // S2 exists in this project but belongs to S1, so it is not its own parent and cannot take
  // members.
  EXPECT_EQ(ubah({{"kode", "PK"}, {"induk", "S2"}, {"faktor", 1}}), "Bahan induk tidak ditemukan di proyek ini.");
  EXPECT_EQ(ubah({{"kode", "PK"}, {"induk", "Q1"}, {"faktor", 1}}), "Bahan induk tidak ditemukan di proyek ini.");
  // P3 is a valid parent and the factor is good, so what stops the move is that S1 still holds S2.
  EXPECT_EQ(ubah({{"kode", "S1"}, {"induk", "P3"}, {"faktor", 1}}),
            "Bahan ini masih menjadi induk bahan lain; pisahkan anggotanya dulu.");

  // The factor is how much of the parent's unit one unit of the member makes. At 1,400 kg per m³,
  // 1 kg of PK is 1 / 1400 = 0.000714 m³ of P3.
  EXPECT_EQ(ubah({{"kode", "PK"}, {"induk", "P3"}, {"faktor", "0,000714"}, {"catatan", "berat isi 1.400 kg/m³"}}), ok);
  EXPECT_EQ(baris("PK"), (json{{"induk", "P3"}, {"faktor", 0.000714}, {"catatan", "berat isi 1.400 kg/m³"}, {"otomatis", 0}}));
  // An empty note that was sent is kept empty; the default text is only for a note left out.
  EXPECT_EQ(ubah({{"kode", "L"}, {"induk", "P3"}, {"faktor", 2}, {"catatan", ""}}), ok);
  EXPECT_EQ(baris("L")["catatan"], "");
  // Back to its own stock: factor 1 whatever was sent, the default note.
  EXPECT_EQ(ubah({{"kode", "PK"}, {"induk", ""}, {"faktor", 9}}), ok);
  EXPECT_EQ(baris("PK"), (json{{"induk", "PK"}, {"faktor", 1.0}, {"catatan", "diubah pengguna"}, {"otomatis", 0}}));
  // A hand grouping survives the next refresh.
  susun();
  EXPECT_EQ(baris("L")["induk"], "P3");
}

TEST_F(Satuan, DaftarBahanUrutDanIsinya) {
  // Members by code under their parent; M points to a parent that is not
  // listed; Z's parent has no price row.
  sql("INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES "
      "('p', 'A0', 'besi beton ulir', 'kg', 'B', 1, '1'), ('p', 'M', 'Lain', 'kg', 'B', 1, '1'),"
      "('p', 'KOSONG', 'Besi beton polos', 'kg', 'B', 1, '1');"
      "INSERT INTO bahan_induk(proyek_id, kode, induk, faktor, catatan) VALUES ('p', 'A0', 'S1', 0.5, 'x'),"
      "('p', 'M', 'NONE', 1, ''), ('p', 'KOSONG', 'KOSONG', 1, '');"
      "INSERT INTO varian(id, proyek_id, induk, kode, ukuran, panjang, aktif, dibuat) VALUES "
      "('v-1', 'p', 'KOSONG', 'Ø10', 10, 12, 0, '1');"
      "UPDATE varian SET panjang = 10 WHERE kode = 'D19';");
  // The listing regroups before it reads, so the rows inserted above also have to come through
  // that unchanged. A0 does: it stays under S1 although its name matches BU's but for case.
  auto r = satuan_daftar(db, {{"proyek_id", "p"}});
  ASSERT_TRUE(r) << r.error();
  std::vector<std::string> kunci;
  for (const auto& e : *r) kunci.push_back(e["kunci"]);
  // Lower-cased names: "besi beton polos" (no active diameter), "besi beton
  // ulir" then its diameters by size, "pasir beton", "semen portland".
  EXPECT_EQ(kunci, (std::vector<std::string>{"KOSONG", "BU", "BU#D10", "BU#D13", "BU#D16", "BU#D19", "BU#D22", "P3",
                                             "S1"}));
  // The positions used from here on follow the order checked above: 0 is KOSONG, 1 BU, 2 BU#D10, 5
  // BU#D19, 7 P3 and 8 S1. A new material in the fixture can shift them.
  const json& bu = (*r)[1];
  EXPECT_EQ(bu["punya_varian"], true);
  // KOSONG does have a diameter, Ø10, but a retired one, which neither sets the flag nor gets an
  // entry.
  EXPECT_FALSE((*r)[0].contains("punya_varian"));
  EXPECT_FALSE((*r)[7].contains("punya_varian"));
  const json& d19 = (*r)[5];
  EXPECT_EQ(d19["nama"], "Besi ulir D19");
  EXPECT_EQ(d19["satuan"], "kg");
  EXPECT_EQ(d19["induk"], "BU");
  EXPECT_EQ(d19["varian"], "D19");
  EXPECT_EQ(d19["ukuran"], 19.0);
  EXPECT_EQ(d19["panjang"], 10.0);
  // The length is the 10 set above, and the weight is rounded to three decimals.
  EXPECT_EQ(d19["berat_batang"], 22.257);  // 19 × 0.0061654 × 19 × 10 = 22.25709
  EXPECT_EQ(d19["anggota"], json::array());
  EXPECT_EQ(d19["satuan_beli"].size(), 2u);
  // 10 × 0.0061654 × 10 × 12 = 7.39848, so D10 still has length 12; the update changed D19 alone.
  EXPECT_EQ((*r)[2]["berat_batang"], 7.398);  // D10: 7.39848
  const json& s1 = (*r)[8];
  EXPECT_EQ(s1["anggota"], json::parse(R"([
      {"kode":"A0","nama":"besi beton ulir","satuan":"kg","faktor":0.5,"catatan":"x"},
      {"kode":"S2","nama":"semen portland","satuan":"kg","faktor":1.0,"catatan":"nama & satuan sama"}])"));
  EXPECT_EQ(s1["satuan_beli"].size(), 2u);
  EXPECT_EQ(s1["nama"], "Semen Portland");
  // Searching for the code with its quotes finds M as a whole value anywhere in the reply, as an
  // entry or as a member, without matching longer texts that contain the letter.
  EXPECT_EQ(r->dump().find("\"M\""), std::string::npos);
}

TEST_F(Satuan, LewatArahkan) {
  // Calling by name shows that the operations are reachable through the router and that the
  // arguments arrive intact, including the decimal comma in "3,5".
  auto r = arahkan_operasi(db, "satuan.simpan",
                           {{"proyek_id", "p"}, {"kunci", "P3"}, {"nama", "truk"}, {"satuan", "truk"}, {"faktor", "3,5"}});
  ASSERT_TRUE(r) << r.error();
  auto d = arahkan_operasi(db, "satuan.daftar", {{"proyek_id", "p"}});
  ASSERT_TRUE(d) << d.error();
  EXPECT_NE(d->dump().find("\"truk\""), std::string::npos);
  // Without a parent, S2 leaves S1 and becomes its own parent, which needs no factor.
  EXPECT_EQ(galat(arahkan_operasi(db, "satuan.induk_ubah", {{"proyek_id", "p"}, {"kode", "S2"}})),
            "(berhasil) {\"ok\":true}");
}

// Deleting a project takes its procurement and stock records with it; the
// workspace's suppliers stay.
TEST_F(Satuan, HapusProyekMenghapusCatatanPengadaan) {
  kepala();
  kepala("q");
  sql("INSERT INTO pemasok(id, nama, dibuat) VALUES ('pm', 'TB Maju', '1');"
      "UPDATE po SET pemasok_id = 'pm';"
      "UPDATE mr SET status = 'disetujui';");
  // The lines are chained on purpose: the order line refers to the request line and the receipt
  // line to the order line. Deleting the project has to succeed in spite of these references, so
  // each line is made after the one it points to.
  baris("mr_baris", "mr-1", "S1", "kg", 1);
  sql("UPDATE mr_baris SET item_id = 'i-p' WHERE id = 'mr-1'; UPDATE pakai SET item_id = 'i-p' WHERE id = 'pk-p';");
  baris("po_baris", "po-1", "S1", "kg", 1);
  sql("UPDATE po_baris SET mr_baris_id = 'mr-1'; UPDATE terima SET po_id = 'po-p' WHERE id = 'tr-p';");
  baris("terima_baris", "tr-1", "S1", "kg", 1, nullptr, "po-1");
  baris("pakai_baris", "pk-1", "S1", "kg", 1);
  opname("op-1", "S1");
  baris("mr_baris", "mr-q1", "Q1", "kg", 1, nullptr, nullptr, "q");
  // This one statement is all the test runs; clearing the dependent rows is left to the database.
  sql("DELETE FROM proyek WHERE id = 'p'");
  for (const char* t : {"mr", "po", "terima", "pakai", "opname", "bahan_induk", "satuan_beli", "varian"})
    EXPECT_EQ(semua(std::string("SELECT count(*) AS n FROM ") + t + " WHERE proyek_id = 'p'")[0]["n"], 0) << t;
  // The line tables are told apart by id, not by project: an id containing "q" belongs to the
  // other project, as mr-q1 does, so ids for p must not contain that letter.
  for (const char* t : {"mr_baris", "po_baris", "terima_baris", "pakai_baris"})
    EXPECT_EQ(semua(std::string("SELECT count(*) AS n FROM ") + t + " WHERE id NOT LIKE '%q%'")[0]["n"], 0) << t;
  // The other project's line, the supplier and q's grouping must survive, which shows that the
  // delete did not simply empty the tables.
  EXPECT_EQ(semua("SELECT count(*) AS n FROM mr_baris")[0]["n"], 1);
  EXPECT_EQ(semua("SELECT count(*) AS n FROM pemasok")[0]["n"], 1);
  EXPECT_GT(semua("SELECT count(*) AS n FROM bahan_induk WHERE proyek_id = 'q'")[0]["n"], 0);
}

}  // namespace
}  // namespace kestrova
