/*
 * Runs harga_ubah on a project seeded with one automatic price and one that comes from a
 * breakdown. One table of inputs must be accepted, and the price row is read back after each call.
 * The other table must be refused with an exact message, after which the rows, the project's stamp
 * and the row count must be as before. Both tests lean on the seeded change stamp "1": a different
 * value means a write took place.
 */
#include <gtest/gtest.h>

#include <string>

#include "inti/src/rab/harga.hpp"
#include "inti/src/rab/uji_bantu.hpp"

namespace kestrova {
namespace {

class UbahHarga : public uji::RuangKerja {
 protected:
  void SetUp() override {
    RuangKerja::SetUp();
    proyek("p");
    sql("INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, otomatis, sumber, diubah) VALUES "
        "('p', 'L.01', 'Pekerja', 'OH', 'A', 150000, 1, 'Harga acuan × IKK Kota Bandung (119,75) ÷ 100', '1'),"
        "('p', 'SMKK', 'Penerapan SMKK', 'ls', 'C', 3181818.18, 0, 'Rincian', '1');");
  }
  // A failed query and a missing row both fail the test here, and the null json returned keeps the
  // caller from dereferencing nothing.
  json baris(const std::string& kode) {
    auto r = db.satu("SELECT harga, otomatis, sumber, diubah FROM harga WHERE proyek_id = 'p' AND kode = ?1", kode);
    EXPECT_TRUE(r && *r);
    return r && *r ? **r : json();
  }
  std::string diubah_proyek() {
    auto v = db.nilai<std::string>("SELECT diubah FROM proyek WHERE id = 'p'");
    return v && *v ? **v : "";
  }
};

TEST_F(UbahHarga, MenjadiHargaIsianPengguna) {
  // The text case covers local notation, with dots between thousands and a comma for decimals.
  // Zero is the lowest price accepted.
  struct {
    json harga;
    double tersimpan;
  } kasus[] = {{"1.250.000,5", 1250000.5}, {0, 0.0}, {150000, 150000.0}};
  for (const auto& k : kasus) {
    // The code is sent with spaces around it and the row is then read as "L.01", so this also
    // checks that the spaces are trimmed.
    auto r = harga_ubah(db, json{{"proyek_id", "p"}, {"kode", " L.01 "}, {"harga", k.harga}});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r, (json{{"ok", true}}));
    json h = baris("L.01");
    EXPECT_EQ(h["harga"], k.tersimpan) << k.harga.dump();
    // An unchanged price still stops being automatic.
    EXPECT_EQ(h["otomatis"], 0);
    EXPECT_EQ(h["sumber"], "Diisi pengguna");
    EXPECT_NE(h["diubah"], "1");
  }
  EXPECT_NE(diubah_proyek(), "1");
}

TEST_F(UbahHarga, DitolakTanpaPerubahan) {
  // Each case breaks one rule and keeps its other arguments valid, so the message shows which
  // check refused it.
  struct {
    json args;
    const char* galat;
  } kasus[] = {
      {{{"kode", "L.01"}, {"harga", 1}}, "Proyek wajib diisi."},
      {{{"proyek_id", "p"}, {"harga", 1}}, "Kode wajib diisi."},
      {{{"proyek_id", "p"}, {"kode", "L.01"}}, "Harga harus angka."},
      {{{"proyek_id", "p"}, {"kode", "L.01"}, {"harga", nullptr}}, "Harga harus angka."},
      {{{"proyek_id", "p"}, {"kode", "L.01"}, {"harga", ""}}, "Harga harus angka."},
      {{{"proyek_id", "p"}, {"kode", "L.01"}, {"harga", "murah"}}, "Harga harus angka."},
      {{{"proyek_id", "p"}, {"kode", "L.01"}, {"harga", -1}}, "Harga tidak boleh negatif."},
      {{{"proyek_id", "p"}, {"kode", "L.99"}, {"harga", 1}}, "Komponen harga tidak ditemukan."},
      {{{"proyek_id", "q"}, {"kode", "L.01"}, {"harga", 1}}, "Komponen harga tidak ditemukan."},
      // A price worked out from its breakdown is changed through the breakdown.
      {{{"proyek_id", "p"}, {"kode", "SMKK"}, {"harga", 5000000}},
       "Harga ini dihitung dari rincian — ubah lewat tombol Rincian."},
  };
  const json awal_l = baris("L.01"), awal_s = baris("SMKK");
  for (const auto& k : kasus) {
    auto r = harga_ubah(db, k.args);
    ASSERT_FALSE(r) << k.args.dump();
    EXPECT_EQ(r.error(), k.galat);
  }
  // Whole rows are compared, so a changed source, flag or stamp fails as well as a changed price.
  EXPECT_EQ(baris("L.01"), awal_l);
  EXPECT_EQ(baris("SMKK"), awal_s);
  EXPECT_EQ(diubah_proyek(), "1");
  // Still two rows: the unknown code and the unknown project were not inserted.
  EXPECT_EQ(*db.nilai<int64_t>("SELECT count(*) FROM harga"), 2);
}

}  // namespace
}  // namespace kestrova
