// The operations the gate answers itself, against the register's rows.
#include <gtest/gtest.h>

#include "inti/src/akses/penangan.hpp"
#include "inti/src/akses/uji_akun.hpp"
#include "inti/src/arahkan/daftar_operasi.hpp"
#include "inti/src/arahkan/uji_arahkan.hpp"

namespace kestrova {
namespace {

// Every row the register says the gate answers has its answer: a handler
// of this module, or the sign-in operations that run before any session.
// Every handler of this module has its row, and the dispatch holds no other
// handler for a name the gate answers in the savepoint.
struct OperasiGerbang : uji::RuangAkun {};

TEST_F(OperasiGerbang, SetiapBarisPunyaSatuPenjawab) {
  for (const BarisOperasi& b : semua_operasi()) {
    if (b.penjawab != Penjawab::gerbang) continue;
    const bool modul = operasi_akses(b) != nullptr;
    const bool tanpa_sesi = operasi_sesi(db, b, json::object()).has_value();
    EXPECT_NE(modul, tanpa_sesi) << b.nama;
    EXPECT_EQ(tanpa_sesi, b.punya(Sifat::TANPA_SESI)) << b.nama;
  }
  for (const OperasiAkses& o : semua_operasi_akses()) {
    const BarisOperasi* b = baris_operasi(o.nama);
    ASSERT_NE(b, nullptr) << o.nama;
    if (o.giliran == GiliranAkses::dalam_savepoint) {
      EXPECT_EQ(b->penjawab, Penjawab::gerbang) << o.nama;
      EXPECT_EQ(b->penangan, nullptr) << o.nama;
    }
  }
}

}  // namespace
}  // namespace kestrova
