#include "inti/src/lib/jatah_balasan.hpp"

#include <gtest/gtest.h>

#include <vector>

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

// Calls waiting for room get it in the order they came, before newcomers.
TEST_F(Anggaran, YangMenungguDapatRuangMenurutUrutan) {
  auto a = ambil_jatah_balasan(80);
  ASSERT_TRUE(a);
  auto pertama = antre_jatah_balasan(), kedua = antre_jatah_balasan();
  EXPECT_FALSE(giliran_jatah_balasan(30, pertama));  // no room yet
  EXPECT_FALSE(giliran_jatah_balasan(20, kedua));    // room, but not first
  a.reset();
  EXPECT_FALSE(ambil_jatah_balasan(30));  // a newcomer waits behind them
  EXPECT_FALSE(giliran_jatah_balasan(30, kedua));
  EXPECT_TRUE(giliran_jatah_balasan(30, pertama));
  auto b = ambil_jatah_balasan(30);  // the first one's call, run again
  ASSERT_TRUE(b);
  EXPECT_FALSE(ambil_jatah_balasan(30));  // its call was taken once
  pertama.reset();
  EXPECT_TRUE(giliran_jatah_balasan(30, kedua));
  EXPECT_TRUE(ambil_jatah_balasan(30));
  // A place given up leaves the line: newcomers go again.
  kedua.reset();
  EXPECT_TRUE(ambil_jatah_balasan(10));
  EXPECT_EQ(jatah_balasan_terpakai(), 30u);
}

// The large reads: a share of bytes each, as many at once as fit, the
// others in line in the order they came; the two budgets know nothing of
// each other.
TEST_F(Anggaran, BacaanBesarBergiliran) {
  atur_anggaran_kerja(100);
  auto a = ambil_jatah_kerja(60), b = ambil_jatah_kerja(40);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(jatah_kerja_terpakai(), 100u);
  EXPECT_FALSE(ambil_jatah_kerja(1));
  EXPECT_TRUE(ambil_jatah_balasan(100));  // the replies' budget is its own
  auto pertama = antre_jatah_kerja(), kedua = antre_jatah_kerja();
  EXPECT_FALSE(giliran_jatah_kerja(50, pertama));
  a.reset();
  EXPECT_FALSE(giliran_jatah_kerja(10, kedua));
  EXPECT_FALSE(ambil_jatah_kerja(10));  // a newcomer waits behind them
  EXPECT_FALSE(giliran_jatah_kerja(61, pertama));  // more than is free
  EXPECT_TRUE(giliran_jatah_kerja(50, pertama));
  auto c = ambil_jatah_kerja(50, pertama);
  ASSERT_TRUE(c);
  pertama.reset();
  EXPECT_TRUE(giliran_jatah_kerja(10, kedua));  // the rest still fits
  auto d = ambil_jatah_kerja(10, kedua);
  ASSERT_TRUE(d);
  kedua.reset();
  b.reset(), c.reset(), d.reset();
  EXPECT_EQ(jatah_kerja_terpakai(), 0u);
  // Called from the front, a read takes its share and leaves the line: the
  // next may go beside it as soon as there is room, not once it is done.
  auto satu = antre_jatah_kerja(), dua = antre_jatah_kerja(), tiga = antre_jatah_kerja();
  EXPECT_FALSE(ambil_jatah_kerja(30, dua));  // not its turn
  ASSERT_TRUE(giliran_jatah_kerja(30, satu));
  EXPECT_FALSE(ambil_jatah_kerja(30, dua));  // the front was called, not this one
  auto s1 = ambil_jatah_kerja(30, satu);
  ASSERT_TRUE(s1);
  EXPECT_TRUE(giliran_jatah_kerja(30, dua));  // the first still runs
  auto s2 = ambil_jatah_kerja(30, dua);
  ASSERT_TRUE(s2);
  EXPECT_FALSE(giliran_jatah_kerja(50, tiga));  // 60 of 100 held
  s1.reset();
  EXPECT_TRUE(giliran_jatah_kerja(50, tiga));
  EXPECT_FALSE(ambil_jatah_kerja(50));  // a newcomer does not pass it
  EXPECT_TRUE(ambil_jatah_kerja(50, tiga));
  satu.reset(), dua.reset(), tiga.reset();
  s2.reset();
  // A read larger than the whole budget runs, alone.
  auto besar = ambil_jatah_kerja(500);
  ASSERT_TRUE(besar);
  EXPECT_FALSE(ambil_jatah_kerja(1));
  besar.reset();
  // Without a bound every read runs at once.
  atur_anggaran_kerja(0);
  std::vector<JatahBalasan> semua;
  for (int i = 0; i < 20; ++i) {
    auto j = ambil_jatah_kerja(std::size_t{1} << 40);
    ASSERT_TRUE(j);
    semua.push_back(*j);
  }
  semua.clear();
  atur_anggaran_kerja(KERJA_BESAR_BAWAAN);
}

}  // namespace
}  // namespace kestrova
