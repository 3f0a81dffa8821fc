#include "inti/src/lib/ruang_balasan.hpp"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

// Room handed out comes back empty, the smallest that fits first; room of
// another writer, room outgrown, small room and room beyond the bound are
// not kept, and the bound gives up the smallest held first.
TEST(RuangBalasan, DiambilKembaliDanDibatasi) {
  lepas_ruang_balasan();
  constexpr std::size_t MB = std::size_t{1} << 20;
  std::string lain;
  lain.reserve(8 * MB);
  kembalikan_ruang_balasan(std::move(lain));
  kembalikan_ruang_balasan(ambil_ruang_balasan(MB / 2));
  kembalikan_ruang_balasan(ambil_ruang_balasan(RUANG_BALASAN_DITAHAN + MB));
  EXPECT_EQ(ruang_balasan_ditahan(), 0u);

  std::string a = ambil_ruang_balasan(8 * MB), b = ambil_ruang_balasan(2 * MB);
  a.assign(64, 'x');
  b.assign(64, 'y');
  kembalikan_ruang_balasan(std::move(a));
  kembalikan_ruang_balasan(std::move(b));
  EXPECT_GE(ruang_balasan_ditahan(), 10 * MB);
  std::string c = ambil_ruang_balasan(MB);
  EXPECT_TRUE(c.empty());
  EXPECT_GE(c.capacity(), 2 * MB);
  EXPECT_LT(c.capacity(), 8 * MB);
  std::string d = ambil_ruang_balasan(3 * MB);
  EXPECT_TRUE(d.empty());
  EXPECT_GE(d.capacity(), 8 * MB);
  EXPECT_EQ(ruang_balasan_ditahan(), 0u);
  c.reserve(2 * c.capacity());  // outgrown: elsewhere now
  kembalikan_ruang_balasan(std::move(c));
  EXPECT_EQ(ruang_balasan_ditahan(), 0u);

  kembalikan_ruang_balasan(std::move(d));
  kembalikan_ruang_balasan(ambil_ruang_balasan(RUANG_BALASAN_DITAHAN - MB));
  EXPECT_LE(ruang_balasan_ditahan(), RUANG_BALASAN_DITAHAN);
  EXPECT_GE(ambil_ruang_balasan(4 * MB).capacity(), RUANG_BALASAN_DITAHAN - MB);  // the 8 MB went first
  EXPECT_EQ(ruang_balasan_ditahan(), 0u);
  lepas_ruang_balasan();
}

// Room held is given up only once nothing has taken any for the time asked.
TEST(RuangBalasan, DilepasSetelahDiam) {
  lepas_ruang_balasan();
  kembalikan_ruang_balasan(ambil_ruang_balasan(std::size_t{2} << 20));
  ASSERT_GT(ruang_balasan_ditahan(), 0u);
  lepas_ruang_balasan_diam(std::chrono::hours(1));
  EXPECT_GT(ruang_balasan_ditahan(), 0u);
  lepas_ruang_balasan_diam(std::chrono::seconds(0));
  EXPECT_EQ(ruang_balasan_ditahan(), 0u);
  lepas_ruang_balasan();
}

}  // namespace
}  // namespace kestrova
