/*
 * Checks the price estimate by itself and then the operation that writes it into a project's price
 * list. The estimate is tested on project parameters built in memory, with a table of expected
 * prices and labels. The operation is tested on database rows: each test creates a project, gives
 * it a location or an index, inserts price rows, runs the operation and reads the rows back. The
 * counts it returns are checked as well, since they show which branch the rows took.
 */
#include "inti/src/rab/otomatis.hpp"

#include <gtest/gtest.h>

#include "inti/src/rab/uji_bantu.hpp"

namespace kestrova {
namespace {

// Sets only what the estimate cases vary and leaves the other parameters at their defaults; no
// database row is needed.
ParameterProyek proyek_di(const std::string& sektor, const std::string& lokasi,
                          std::optional<double> ikk = std::nullopt) {
  ParameterProyek p;
  p.id = "p";
  p.sektor = sektor;
  p.lokasi = lokasi;
  p.ikk = ikk;
  return p;
}

TEST(HargaPerkiraan, SkalaPembulatanDanLabel) {
  // A case without harga expects no estimate, and an empty label means the label is not compared.
  // The figures show the rounding: L.01 is 140000 at index 100, so Kota Bandung gives 140000 ×
  // 1.1975 = 167650, expected as 167700. For sda, 150000 × 100 ÷ 119.75 is about 125261, expected
  // as 125300, while small prices such as 281 stay at whole rupiah.
  struct {
    std::string sektor, lokasi;
    std::optional<double> ikk;
    std::string kode, nama, satuan;
    std::optional<double> harga;
    std::string label;
  } kasus[] = {
      {"ck", "Kota Bandung", {}, "L.01", "Pekerja", "OH", 167700,
       "Harga acuan × IKK Kota Bandung (119,75) ÷ 100"},
      {"ck", "Kota Bandung", {}, "X", "Air", "liter", 60, ""},
      {"ck", "Kota Bandung", {}, "X", "Pasir beton", "kg", 281, ""},
      {"ck", "Kab. Belu", {}, "X", "Semen Portland", "kg", 1200, ""},
      {"ck", "", 100.0, "L.01", "Pekerja", "OH", 140000, "Harga acuan × IKK lokasi proyek (100) ÷ 100"},
      {"ck", "", {}, "L.01", "Pekerja", "OH", {}, ""},  // no IKK
      {"sda", "Kota Surabaya", {}, "L.01", "Pekerja", "OH", 125300,
       "Harga contoh Lampiran IV analisa A.3.08.2a (L.01 Kota Bandung hlm. 891) × IKK Kota Surabaya (100) ÷ IKK Kota "
       "Bandung (119,75)"},
      {"sda", "Kota Bandung", {}, "L.01", "Pekerja", "OH", 150000, ""},
      {"sda", "Kota Bandung", {}, "E.19.c", "Alat", "hari", 1587200,
       "Harga contoh Lampiran IV analisa A.3.01.2a.2 (E.19.c Kota Bandung hlm. 156, jam → hari × 7) × IKK Kota Bandung "
       "(119,75) ÷ IKK Kota Bandung (119,75)"},
      {"sda", "Kota Bandung", {}, "X.9", "Pekerja", "OH", {}, ""},  // sda prices only by code
      {"xx", "Kota Bandung", {}, "L.01", "Pekerja", "OH", {}, ""},
  };
  for (const auto& k : kasus) {
    auto p = harga_perkiraan(proyek_di(k.sektor, k.lokasi, k.ikk), k.kode, k.nama, k.satuan);
    // Stops the test on a mismatch, so below this line p and k.harga are either both set or both
    // empty and can be dereferenced together.
    ASSERT_EQ(p.has_value(), k.harga.has_value()) << k.sektor << " " << k.nama;
    if (!p) continue;
    // Exact comparison of doubles works because the expected prices are whole numbers.
    EXPECT_EQ(p->harga, *k.harga) << k.sektor << " " << k.nama << " " << k.lokasi;
    if (!k.label.empty()) EXPECT_EQ(p->label, k.label);
  }
}

class HargaOtomatis : public uji::RuangKerja {
 protected:
  // Inserts a row into project p1, which must exist first. The defaults make it a hand-entered
  // price. A failed ASSERT here leaves only this helper; the calling test runs on.
  void baris(const std::string& kode, const std::string& nama, const std::string& satuan, double h,
             int otomatis = 0, const std::string& sumber = "Diisi pengguna") {
    auto r = db.ubah(
        "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, otomatis, sumber, diubah) "
        "VALUES ('p1', ?1, ?2, ?3, 'B', ?4, ?5, ?6, '1')",
        kode, nama, satuan, h, otomatis, sumber);
    ASSERT_TRUE(r) << r.error();
  }
  // Unwraps both the result and the optional row unchecked, so ask only for a kode that was
  // inserted.
  json harga_dari(const std::string& kode) {
    return **db.satu("SELECT harga, otomatis, sumber FROM harga WHERE proyek_id = 'p1' AND kode = ?1", kode);
  }
};

// One row for each way the operation can treat a price, run three times on the same data: without
// timpa, with timpa as text, and with timpa as a JSON true.
TEST_F(HargaOtomatis, TanganRincianDanTimpa) {
  proyek("p1");
  sql("UPDATE proyek SET lokasi = 'Kota Bandung' WHERE id = 'p1'");
  baris("L.01", "Pekerja", "OH", 167700.4);     // within half a rupiah: taken
  baris("P.1", "Pasir beton", "kg", 300);       // by hand, different: kept
  baris("A.1", "Air", "liter", 0);              // 0: filled
  baris("S.1", "Semen Portland", "kg", 900, 1, "lama");  // automatic: follows
  baris("Z.1", "Barang tanpa acuan", "bh", 5);  // no reference
  baris("R.1", "Pasir beton", "kg", 7777, 0, "Rincian");  // from a breakdown: never overwritten

  auto r = harga_otomatis(db, {{"proyek_id", "p1"}});
  ASSERT_TRUE(r) << r.error();
  // Applied are L.01, A.1 and S.1; skipped are P.1 and R.1; Z.1 has no reference.
  EXPECT_EQ(*r, (json{{"diterapkan", 3}, {"dilewati", 2}, {"tanpa_acuan", 1}}));
  EXPECT_EQ(harga_dari("L.01")["harga"], 167700.0);
  EXPECT_EQ(harga_dari("L.01")["otomatis"], 1);
  EXPECT_EQ(harga_dari("L.01")["sumber"], "Harga acuan × IKK Kota Bandung (119,75) ÷ 100");
  EXPECT_EQ(harga_dari("P.1")["harga"], 300.0);
  EXPECT_EQ(harga_dari("P.1")["otomatis"], 0);
  EXPECT_EQ(harga_dari("A.1")["harga"], 60.0);
  EXPECT_EQ(harga_dari("R.1")["harga"], 7777.0);
  EXPECT_NE(db.nilai<std::string>("SELECT diubah FROM proyek WHERE id = 'p1'")->value(), "1");

  // "true" as text is not true.
  r = harga_otomatis(db, {{"proyek_id", "p1"}, {"timpa", "true"}});
  ASSERT_TRUE(r);
  // P.1 and R.1 are both still skipped; had the text counted as true, only R.1 would be.
  EXPECT_EQ((*r)["dilewati"], 2);

  r = harga_otomatis(db, {{"proyek_id", "p1"}, {"timpa", true}});
  ASSERT_TRUE(r) << r.error();
  // P.1 moves from skipped to applied. L.01 and A.1 became automatic in the first run, so they are
  // written again.
  EXPECT_EQ(*r, (json{{"diterapkan", 4}, {"dilewati", 1}, {"tanpa_acuan", 1}}));
  EXPECT_EQ(harga_dari("P.1")["harga"], 281.0);
  EXPECT_EQ(harga_dari("R.1")["harga"], 7777.0);
  EXPECT_EQ(harga_dari("R.1")["sumber"], "Rincian");
}

// The other side of the half-rupiah limit: 167701 is 1 away from the estimate of 167700, so it
// counts as the user's own price.
TEST_F(HargaOtomatis, SelisihLebihSetengahDilewati) {
  proyek("p1");
  sql("UPDATE proyek SET lokasi = 'Kota Bandung' WHERE id = 'p1'");
  baris("L.01", "Pekerja", "OH", 167701);
  auto r = harga_otomatis(db, {{"proyek_id", "p1"}});
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, (json{{"diterapkan", 0}, {"dilewati", 1}, {"tanpa_acuan", 0}}));
}

// Refusals come before any write, so the price of 5 survives. A project with an index but no price
// rows is no error.
TEST_F(HargaOtomatis, TanpaIkkDanTanpaBaris) {
  proyek("p1");
  baris("L.01", "Pekerja", "OH", 5);
  auto r = harga_otomatis(db, {{"proyek_id", "p1"}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Pilih lokasi proyek (atau isi IKK) dulu di Info proyek.");
  EXPECT_EQ(harga_dari("L.01")["harga"], 5.0);

  r = harga_otomatis(db, json::object());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Proyek wajib diisi.");
  r = harga_otomatis(db, {{"proyek_id", "tidak-ada"}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Proyek tidak ditemukan.");

  proyek("p2");
  sql("UPDATE proyek SET ikk = 100 WHERE id = 'p2'");
  r = harga_otomatis(db, {{"proyek_id", "p2"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, (json{{"diterapkan", 0}, {"dilewati", 0}, {"tanpa_acuan", 0}}));
  // The project is marked as changed although all three counts are 0.
  EXPECT_NE(db.nilai<std::string>("SELECT diubah FROM proyek WHERE id = 'p2'")->value(), "1");
}

}  // namespace
}  // namespace kestrova
