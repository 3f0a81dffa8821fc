/*
 * Exercises saving and reading price breakdowns through the public operations, on an in-memory
 * database built with the real schema. Each test adds its own components to one project with 10 %
 * overhead, saves lines, then checks both the answer and the rows behind it. Together they cover
 * the price with and without overhead, the defaults chosen from code and name, the refusal of bad
 * lines, and the project-wide list.
 */
#include "inti/src/rincian/rincian.hpp"

#include <gtest/gtest.h>

#include "inti/src/lib/skema.hpp"

namespace kestrova {
namespace {

// gtest builds a new fixture for each test, so every test opens its own empty database and nothing
// saved in one reaches another.
class Rincian : public ::testing::Test {
 protected:
  void SetUp() override {
    auto d = Db::buka(":memory:");
    ASSERT_TRUE(d) << d.error();
    db = std::move(*d);
    auto r = buka_database(db);
    ASSERT_TRUE(r) << r.error();
    ASSERT_TRUE(db.jalankan("INSERT INTO proyek(id, nama, oh, dibuat, diubah) VALUES ('p1', 'Uji', 10, '1', '1')"));
  }
  // Starts from a price of 77, automatic, with another source, so a test can tell a price row that
  // a save rewrote from one it left alone.
  void harga(const std::string& kode, const std::string& nama) {
    auto r = db.ubah(
        "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, otomatis, sumber, diubah) "
        "VALUES ('p1', ?1, ?2, 'ls', 'B', 77, 1, 'Harga acuan', '1')",
        kode, nama);
    ASSERT_TRUE(r) << r.error();
  }
  // A failed read is recorded as a test failure and gives a null json, so the checks after it
  // still run.
  json baca(const std::string& kode) {
    auto r = harga_rincian(db, {{"proyek_id", "p1"}, {"kode", kode}});
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  Db db;
};

// The first line carries spaces to be trimmed; the second gives its figures as text, with
// "500.000" read as five hundred thousand, and leaves out group and unit, which are stored as
// empty text.
const json DUA_BARIS = json::parse(R"([
  {"kelompok": " Personel ", "uraian": " Ahli K3 ", "satuan": "OB", "volume": 2, "harga": 1000000},
  {"uraian": "Rambu", "volume": "3", "harga": "500.000"}])");

// The cases save the same component one after another, so each also replaces the lines of the case
// before.
TEST_F(Rincian, TotalDenganDanTanpaBiayaUmum) {
  harga("LS.9", "Biaya lain");
  struct Kasus {
    json termasuk_bu;
    double harga;
  };
  // 2 × 1,000,000 + 3 × 500,000 = 3,500,000; with overhead included it is
  // taken out at the project's 10 %.
  const Kasus kasus[] = {{true, 3500000.0 / 1.1}, {false, 3500000}, {"true", 3500000}};
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.termasuk_bu.dump());
    auto r = harga_rincian_simpan(db, {{"proyek_id", "p1"}, {"kode", "LS.9"}, {"baris", DUA_BARIS},
                                       {"termasuk_bu", k.termasuk_bu}});
    ASSERT_TRUE(r) << r.error();
    EXPECT_DOUBLE_EQ((*r)["harga"].get<double>(), k.harga);
    EXPECT_EQ((*r)["baris"], 2);
    auto h = db.satu("SELECT harga, otomatis, sumber FROM harga WHERE kode = 'LS.9'");
    ASSERT_TRUE(h && *h);
    EXPECT_DOUBLE_EQ((**h)["harga"].get<double>(), k.harga);
    EXPECT_EQ((**h)["otomatis"], 0);
    EXPECT_EQ((**h)["sumber"], "Rincian");
    auto b = baca("LS.9");
    // The total is the same in all three cases: the flag changes the component's price, never the
    // sum of its lines.
    EXPECT_DOUBLE_EQ(b["total"].get<double>(), 3500000);
    EXPECT_EQ(b["termasuk_bu"], k.termasuk_bu == json(true));
    EXPECT_EQ(b["ada"], true);
  }
  auto b = baca("LS.9");
  // Still exactly two lines after three saves, in the order sent, trimmed and with the text
  // figures turned into numbers.
  EXPECT_EQ(b["baris"], json::parse(R"([
    {"kelompok": "Personel", "uraian": "Ahli K3", "satuan": "OB", "volume": 2.0, "harga": 1000000.0},
    {"kelompok": "", "uraian": "Rambu", "satuan": "", "volume": 3.0, "harga": 500000.0}])"));
  EXPECT_EQ(b["judul"], "Rincian Biaya lain");
  EXPECT_EQ(b["kelompok_bawaan"], json::array());

  // Saving no lines empties the breakdown and prices the component 0.
  auto kosong = harga_rincian_simpan(db, {{"proyek_id", "p1"}, {"kode", "LS.9"}, {"baris", "bukan daftar"}});
  ASSERT_TRUE(kosong) << kosong.error();
  EXPECT_EQ(*kosong, json({{"harga", 0.0}, {"baris", 0}}));
  EXPECT_EQ(baca("LS.9")["ada"], false);
}

// The four components reach their kind by different routes: SMKK by code, K.7 by a lower-case word
// inside its name, LS.1.2.1 by its code prefix and M.9 by the start of its name.
TEST_F(Rincian, JenisKomponenMenentukanJudulDanKelompok) {
  harga("SMKK", "Keselamatan");
  harga("K.7", "Biaya Penerapan smkk proyek");
  harga("LS.1.2.1", "Angkut alat");
  harga("M.9", "Mobilisasi alat berat");
  auto smkk = baca("SMKK");
  EXPECT_EQ(smkk["judul"], "Rincian biaya penerapan SMKK");
  EXPECT_EQ(smkk["termasuk_bu"], true);
  EXPECT_EQ(smkk["ada"], false);
  EXPECT_EQ(smkk["kelompok_bawaan"].size(), 9u);
  EXPECT_EQ(baca("K.7")["kelompok_bawaan"].size(), 9u);
  auto mob = baca("LS.1.2.1");
  EXPECT_EQ(mob["kelompok_bawaan"].size(), 5u);
  EXPECT_EQ(mob["kelompok_bawaan"][0], "Sewa lahan");
  EXPECT_EQ(mob["termasuk_bu"], false);
  EXPECT_EQ(mob["judul"], "Rincian Angkut alat");
  EXPECT_EQ(baca("M.9")["kelompok_bawaan"].size(), 5u);

  // A saved blank title answers the default one; a saved flag overrides the default.
  ASSERT_TRUE(harga_rincian_simpan(db, {{"proyek_id", "p1"}, {"kode", "SMKK"}, {"judul", "   "}}));
  EXPECT_EQ(baca("SMKK")["judul"], "Rincian biaya penerapan SMKK");
  // The save above gave no flag, which is stored as false and now outweighs the true that SMKK had
  // by default.
  EXPECT_EQ(baca("SMKK")["termasuk_bu"], false);
  ASSERT_TRUE(harga_rincian_simpan(db, {{"proyek_id", "p1"}, {"kode", "SMKK"}, {"judul", " Judul saya "}}));
  EXPECT_EQ(baca("SMKK")["judul"], "Judul saya");
}

// Refused input must leave no trace, while blank rows within good input are merely skipped.
TEST_F(Rincian, BarisBurukDitolakTanpaMenulis) {
  harga("LS.9", "Biaya lain");
  struct Kasus {
    json baris;
    std::string pesan;
  };
  // In the first case row 1 is blank, since an empty volume counts as nothing, and is passed over
  // but still counted; row 2 has a volume without a description, so the message names row 2.
  const Kasus kasus[] = {
      {json::parse(R"([{"uraian": " ", "volume": ""}, {"volume": 1}])"), "Baris 2: uraian wajib diisi."},
      {json::parse(R"([{"uraian": "A", "volume": -1}])"), "\"A\": volume harus angka tidak negatif."},
      {json::parse(R"([{"uraian": "A", "volume": "abc"}])"), "\"A\": volume harus angka tidak negatif."},
      {json::parse(R"([{"uraian": "A", "harga": "-5"}])"), "\"A\": harga satuan harus angka tidak negatif (Rp)."},
  };
  for (const auto& k : kasus) {
    auto r = harga_rincian_simpan(db, {{"proyek_id", "p1"}, {"kode", "LS.9"}, {"baris", k.baris}});
    ASSERT_FALSE(r) << k.baris.dump();
    EXPECT_EQ(r.error(), k.pesan);
  }
  // The starting price is intact and no settings row exists, which shows the checks ran before the
  // first write.
  EXPECT_EQ(**db.nilai<double>("SELECT harga FROM harga WHERE kode = 'LS.9'"), 77);
  EXPECT_EQ(**db.nilai<int64_t>("SELECT count(*) FROM harga_rincian_atur"), 0);

  // The empty object is skipped, leaving one line; its volume uses a dot for thousands and a comma
  // for decimals, so "1.234,5" is 1234.5.
  auto r = harga_rincian_simpan(
      db, {{"proyek_id", "p1"}, {"kode", "LS.9"}, {"baris", json::parse(R"([{}, {"uraian": "A", "volume": "1.234,5"}])")}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["baris"], 1);
  EXPECT_DOUBLE_EQ(baca("LS.9")["baris"][0]["volume"].get<double>(), 1234.5);

  auto tak_ada = harga_rincian_simpan(db, {{"proyek_id", "p1"}, {"kode", "X"}});
  ASSERT_FALSE(tak_ada);
  EXPECT_EQ(tak_ada.error(), "Komponen harga tidak ditemukan.");
  EXPECT_EQ(harga_rincian(db, {{"proyek_id", "p1"}}).error(), "Kode komponen wajib diisi.");
}

// Listing must survive a component that loses its price row after its breakdown was saved.
TEST_F(Rincian, DaftarRincianProyekMelewatiKodeTanpaHarga) {
  harga("SMKK", "Keselamatan");
  harga("LS.1", "Biaya lain");
  const json satu = json::parse(R"([{"uraian": "A", "volume": 1, "harga": 10}])");
  ASSERT_TRUE(harga_rincian_simpan(db, {{"proyek_id", "p1"}, {"kode", "SMKK"}, {"baris", satu}}));
  ASSERT_TRUE(harga_rincian_simpan(db, {{"proyek_id", "p1"}, {"kode", "LS.1"}, {"baris", satu}}));
  auto r = hitung_rincian_harga(db, "p1");
  ASSERT_TRUE(r) << r.error();
  ASSERT_EQ(r->size(), 2u);
  // SMKK was saved first, so LS.1 in front shows the order comes from the code, not from the time
  // of saving.
  EXPECT_EQ((*r)[0]["kode"], "LS.1");
  EXPECT_EQ((*r)[1]["kode"], "SMKK");
  ASSERT_TRUE(db.jalankan("DELETE FROM harga WHERE kode = 'LS.1'"));
  // The list has to succeed with the remaining component rather than fail on the one without a
  // price.
  r = hitung_rincian_harga(db, "p1");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->size(), 1u);
  EXPECT_EQ((*r)[0]["kode"], "SMKK");
}

}  // namespace
}  // namespace kestrova
