#include "inti/src/lib/ruang_balasan.hpp"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

std::string ruang(std::size_t n) {
  std::string s;
  s.reserve(n);
  s.assign(64, 'x');
  return s;
}

// The room comes back empty, the smallest that fits first; small room and
// room beyond the bound are not kept, and the bound gives up the smallest.
TEST(RuangBalasan, DiambilKembaliDanDibatasi) {
  lepas_ruang_balasan();
  constexpr std::size_t MB = std::size_t{1} << 20;
  kembalikan_ruang_balasan(ruang(MB / 2));
  kembalikan_ruang_balasan(ruang(RUANG_BALASAN_DITAHAN + MB));
  EXPECT_EQ(ruang_balasan_ditahan(), 0u);

  kembalikan_ruang_balasan(ruang(8 * MB));
  kembalikan_ruang_balasan(ruang(2 * MB));
  const std::size_t ditahan = ruang_balasan_ditahan();
  EXPECT_GE(ditahan, 10 * MB);
  EXPECT_EQ(ambil_ruang_balasan(9 * MB).capacity() < 9 * MB, true);  // none that large: no room
  std::string a = ambil_ruang_balasan(MB);
  EXPECT_TRUE(a.empty());
  EXPECT_GE(a.capacity(), 2 * MB);
  EXPECT_LT(a.capacity(), 8 * MB);
  std::string b = ambil_ruang_balasan(3 * MB);
  EXPECT_TRUE(b.empty());
  EXPECT_GE(b.capacity(), 8 * MB);
  EXPECT_EQ(ruang_balasan_ditahan(), 0u);

  // Past the bound the smallest held go first.
  kembalikan_ruang_balasan(std::move(a));
  kembalikan_ruang_balasan(ruang(RUANG_BALASAN_DITAHAN - MB));
  EXPECT_LE(ruang_balasan_ditahan(), RUANG_BALASAN_DITAHAN);
  EXPECT_GE(ambil_ruang_balasan(RUANG_BALASAN_DITAHAN - MB).capacity(), RUANG_BALASAN_DITAHAN - MB);
  EXPECT_TRUE(ambil_ruang_balasan(MB).capacity() < MB);
  lepas_ruang_balasan();
}

}  // namespace
}  // namespace kestrova
