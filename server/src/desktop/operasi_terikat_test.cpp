// The operations the server layer answers are bound here by their rows: every row
// of the register of operations that the server or the window answers has
// exactly one binding, and every binding its row.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "inti/src/arahkan/daftar_operasi.hpp"
#include "server/src/desktop/desktop.hpp"
#include "server/src/lib/kantor.hpp"

namespace kestrova {
namespace {

TEST(OperasiTerikat, SetiapBarisServerDanJendelaPunyaSatuPenangan) {
  struct Kasus {
    Penjawab penjawab;
    std::vector<std::string_view> terikat;
  };
  const Kasus kasus[] = {{Penjawab::server, nama_operasi_server()}, {Penjawab::jendela, nama_operasi_desktop()}};
  for (const auto& k : kasus) {
    std::map<std::string_view, int> ikatan;
    for (auto n : k.terikat) ++ikatan[n];
    for (const auto& b : semua_operasi()) {
      if (b.penjawab != k.penjawab) continue;
      SCOPED_TRACE(std::string(b.nama));
      EXPECT_EQ(ikatan[b.nama], 1);
      ikatan.erase(b.nama);
    }
    for (const auto& [n, jumlah] : ikatan) ADD_FAILURE() << n << ": terikat tanpa barisnya";
  }
  // The window's own operations are served to the window only, under their
  // one prefix (the server refuses any other caller by it).
  for (const auto& b : semua_operasi()) {
    if (b.penjawab != Penjawab::jendela) continue;
    EXPECT_TRUE(b.nama.starts_with("desktop.")) << b.nama;
    EXPECT_EQ(b.tempat, Tempat::jendela) << b.nama;
  }
}

}  // namespace
}  // namespace kestrova
