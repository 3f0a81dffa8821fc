// The operations the gate answers are bound by name in akses/: every row of
// the register of operations that the gate answers has exactly one binding
// (or is answered before any session), and every binding its row.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "inti/src/akses/penangan.hpp"
#include "inti/src/akses/sesi.hpp"
#include "inti/src/lib/arahkan/daftar_operasi.hpp"
#include "inti/src/lib/skema.hpp"

namespace kestrova {
namespace {

TEST(OperasiTerikat, SetiapBarisGerbangPunyaSatuPenangan) {
  std::map<std::string_view, int> ikatan;
  for (const auto& o : semua_operasi_akses()) ++ikatan[o.nama];
  for (const auto& b : semua_operasi()) {
    const bool di_gerbang = b.penjawab == Penjawab::gerbang || b.punya(Sifat::DI_GERBANG);
    if (!di_gerbang || b.punya(Sifat::TANPA_SESI)) continue;
    SCOPED_TRACE(std::string(b.nama));
    EXPECT_EQ(ikatan[b.nama], 1);
    ikatan.erase(b.nama);
  }
  for (const auto& [n, jumlah] : ikatan) ADD_FAILURE() << n << ": terikat tanpa barisnya";
}

// The operations without a session are the sign-in ones (answered before
// the gate reads a session) and the program's information.
TEST(OperasiTerikat, TanpaSesiDijawabSebelumSesi) {
  auto db = Db::buka(":memory:");
  ASSERT_TRUE(db) << db.error();
  ASSERT_TRUE(buka_database(*db));
  for (const auto& b : semua_operasi()) {
    if (!b.punya(Sifat::TANPA_SESI)) continue;
    SCOPED_TRACE(std::string(b.nama));
    if (b.penjawab == Penjawab::gerbang) EXPECT_TRUE(operasi_sesi(*db, b.nama, json::object()).has_value());
    else EXPECT_EQ(b.nama, "info");
  }
}

}  // namespace
}  // namespace kestrova
