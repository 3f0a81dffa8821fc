// The operations the gate answers are bound in akses/: every row of
// the register of operations that the gate answers, or answers around the
// dispatch's handler, has exactly one binding (or is answered before any
// session, penangan_test.cpp), and every binding its row.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "inti/src/akses/penangan.hpp"
#include "inti/src/arahkan/daftar_operasi.hpp"

namespace kestrova {
namespace {

TEST(OperasiTerikat, SetiapBarisGerbangPunyaSatuPenangan) {
  std::map<std::string_view, int> ikatan;
  for (const auto& o : semua_operasi_akses()) ++ikatan[o.nama];
  for (const auto& b : semua_operasi()) {
    const bool di_gerbang = b.penjawab == Penjawab::gerbang || b.gerbang != PenanganGerbang::tidak;
    if (!di_gerbang || b.punya(Sifat::TANPA_SESI)) continue;
    SCOPED_TRACE(std::string(b.nama));
    EXPECT_EQ(ikatan[b.nama], 1);
    ikatan.erase(b.nama);
  }
  for (const auto& [n, jumlah] : ikatan) ADD_FAILURE() << n << ": terikat tanpa barisnya";
}

}  // namespace
}  // namespace kestrova
