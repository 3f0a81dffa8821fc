#include "inti/src/lib/jatah_balasan.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace kestrova {
namespace {

struct Anggaran : ::testing::Test {
  void SetUp() override { atur_anggaran_balasan(100); }
  void TearDown() override { atur_anggaran_balasan(0); }
};

TEST_F(Anggaran, BagianDiberiSelamaMuat) {
  auto a = ambil_jatah_balasan(60);
  ASSERT_TRUE(a);
  auto b = ambil_jatah_balasan(40);  // exactly full
  ASSERT_TRUE(b);
  EXPECT_EQ(jatah_balasan_terpakai(), 100u);
  EXPECT_FALSE(ambil_jatah_balasan(1));
  // A copy keeps the share; the last one gives it back.
  auto salinan = *b;
  b.reset();
  EXPECT_FALSE(ambil_jatah_balasan(1));
  salinan.reset();
  EXPECT_EQ(jatah_balasan_terpakai(), 60u);
  EXPECT_FALSE(ambil_jatah_balasan(41));
  a.reset();
  // Alone, a reply larger than the whole budget still goes.
  auto besar = ambil_jatah_balasan(500);
  ASSERT_TRUE(besar);
  EXPECT_FALSE(ambil_jatah_balasan(1));
  besar.reset();
  EXPECT_EQ(jatah_balasan_terpakai(), 0u);
  atur_anggaran_balasan(0);
  auto x = ambil_jatah_balasan(1u << 30), y = ambil_jatah_balasan(1u << 30);
  EXPECT_TRUE(x && y);
}

TEST_F(Anggaran, MenungguSampaiAdaRuang) {
  auto a = ambil_jatah_balasan(80);
  ASSERT_TRUE(a);
  tunggu_jatah_balasan(20);  // fits now: returns at once
  std::atomic<bool> lewat{false};
  std::thread t([&] {
    tunggu_jatah_balasan(30);
    lewat = true;
  });
  EXPECT_FALSE(lewat);  // it cannot have got past a share still held
  a.reset();
  t.join();
  EXPECT_TRUE(lewat);
}

}  // namespace
}  // namespace kestrova
