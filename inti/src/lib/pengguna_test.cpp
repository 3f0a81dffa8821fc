// Loading the signed-in user's profile.
#include <gtest/gtest.h>

#include "inti/src/akses/uji_akun.hpp"
#include "inti/src/lib/pengguna.hpp"

namespace kestrova {
namespace {

// Users are made the way the user administration makes them.
struct PenggunaAdmin : uji::RuangAkun {
  void SetUp() override {
    RuangAkun::SetUp();
    siapkan_pemilik();
  }
};

// A flag column that holds no integer is a database failure, not a right
// granted or refused; a missing user is its own refusal.
TEST_F(PenggunaAdmin, MuatPenggunaKolomBukanBilangan) {
  EXPECT_EQ(muat_pengguna(db, "tidak-ada").error(), "Pengguna tidak ditemukan.");
  std::string budi = buat_pengguna("budi", {"logistik"});
  ASSERT_TRUE(muat_pengguna(db, budi));
  const std::pair<const char*, const char*> rusak[] = {
      {"UPDATE hak SET lihat = 'ya' WHERE peran = 'logistik' AND bagian = 'stok'",
       "UPDATE hak SET lihat = 1 WHERE peran = 'logistik' AND bagian = 'stok'"},
      {"UPDATE peran SET semua_proyek = 'x' WHERE kode = 'logistik'",
       "UPDATE peran SET semua_proyek = 0 WHERE kode = 'logistik'"},
  };
  for (const auto& [ubah, pulih] : rusak) {
    ASSERT_TRUE(db.ubah(ubah));
    EXPECT_EQ(muat_pengguna(db, budi).error(), galat_db("datatype mismatch")) << ubah;
    ASSERT_TRUE(db.ubah(pulih));
  }
  EXPECT_TRUE(muat_pengguna(db, budi));
}

}  // namespace
}  // namespace kestrova
