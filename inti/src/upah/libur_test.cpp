#include "inti/src/upah/libur.hpp"

#include <gtest/gtest.h>

#include "inti/src/lib/skema.hpp"
#include "inti/src/lib/tanggal.hpp"

namespace kestrova {
namespace {

// The lookups skip what does not read as a date and keep every kind, so a
// collective-leave day is as visible to the caller as a national holiday.
TEST(MuatLibur, HariDanJenisDariSetiapBaris) {
  auto buka = Db::buka(":memory:");
  ASSERT_TRUE(buka) << buka.error();
  Db db = std::move(*buka);
  ASSERT_TRUE(db.jalankan("CREATE TABLE libur (tanggal TEXT, nama TEXT, jenis TEXT);"
                          "INSERT INTO libur VALUES ('2026-08-17', 'HUT RI', 'libur'),"
                          " ('2026-12-24', 'Cuti bersama Natal', 'cuti'),"
                          " ('2026-13-01', 'rusak', 'libur'), ('', 'kosong', 'libur');"));
  auto jenis = muat_libur(db);
  ASSERT_TRUE(jenis) << jenis.error();
  EXPECT_EQ(jenis->size(), 2u);
  EXPECT_EQ(jenis->at(*tanggal_ke_hari("2026-08-17")), "libur");
  EXPECT_EQ(jenis->at(*tanggal_ke_hari("2026-12-24")), "cuti");
  auto nama = nama_libur(db);
  ASSERT_TRUE(nama) << nama.error();
  EXPECT_EQ(nama->at(*tanggal_ke_hari("2026-08-17")), "HUT RI");

  ASSERT_TRUE(db.jalankan("DROP TABLE libur"));
  auto gagal = muat_libur(db);
  ASSERT_FALSE(gagal);
  EXPECT_TRUE(gagal.error().starts_with("Galat database: ")) << gagal.error();
}

}  // namespace
}  // namespace kestrova
