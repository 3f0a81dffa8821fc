// The cutting plan: splices, first-fit packing, laps that count as none,
// the bounds on pieces and on 64-bit lengths.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <random>

#include "inti/src/besi/besi.hpp"

namespace kestrova {
namespace {

TEST(PotongBatang, Rencana) {
  struct Kasus {
    const char* nama;
    std::vector<Potongan> potongan;
    int64_t stok, lewatan;
    HasilPotong harap;  // batang, terpakai, panjang, dipecah, sambungan
  };
  const std::vector<Kasus> kasus = {
      // one further bar and one lap; the 3,520 mm rest takes a bar of its own
      {"15 m dengan lewatan 520", {{15000, 1}}, 12000, 520, {2, 15520, 12000, 1, 1}},
      {"tepat sebatang", {{12000, 1}}, 12000, 520, {1, 12000, 12000, 0, 0}},
      {"1 mm lebih panjang", {{12001, 1}}, 12000, 520, {2, 12521, 12000, 1, 1}},
      // 7,000 + 5,000 fill the first bar, the other two 5,000 the second
      {"7.000 dan 3 × 5.000", {{7000, 1}, {5000, 3}}, 12000, 520, {2, 22000, 12000, 0, 0}},
      // pieces packed longest first whatever their order
      {"urutan masukan", {{5000, 3}, {7000, 1}}, 12000, 0, {2, 22000, 12000, 0, 0}},
      // without a lap a long piece is stock lengths end to end
      {"lewatan 0", {{30000, 1}}, 12000, 0, {3, 30000, 12000, 1, 2}},
      {"lewatan = stok", {{30000, 1}}, 12000, 12000, {3, 30000, 12000, 1, 2}},
      {"lewatan > stok", {{30000, 2}}, 12000, 20000, {5, 60000, 12000, 2, 4}},
      {"lewatan negatif", {{24000, 1}}, 12000, -5, {2, 24000, 12000, 1, 1}},
      {"kosong", {}, 12000, 520, {0, 0, 12000, 0, 0}},
      {"panjang dan jumlah ≤ 0 dilewati", {{0, 5}, {3000, 0}, {-1, 2}, {3000, -4}}, 12000, 520, {0, 0, 12000, 0, 0}},
      {"stok 0", {{3000, 2}}, 0, 520, {0, 0, 0, 0, 0}},
      // 12 pieces of 1 m fill one bar exactly; the 13th opens a second
      {"sisa 0 boleh", {{1000, 13}}, 12000, 0, {2, 13000, 12000, 0, 0}},
  };
  for (const auto& k : kasus) {
    auto r = potong_batang(k.potongan, k.stok, k.lewatan);
    ASSERT_TRUE(r) << k.nama << ": " << r.error();
    EXPECT_EQ(r->batang, k.harap.batang) << k.nama;
    EXPECT_EQ(r->terpakai, k.harap.terpakai) << k.nama;
    EXPECT_EQ(r->panjang, k.harap.panjang) << k.nama;
    EXPECT_EQ(r->dipecah, k.harap.dipecah) << k.nama;
    EXPECT_EQ(r->sambungan, k.harap.sambungan) << k.nama;
  }
}

// Against first fit done the slow way (every open bar tried in order) on
// pieces that need no splice: the tree finds the same bars, however its
// updates are cut short.
TEST(PotongBatang, SamaDenganFirstFitLangsung) {
  std::mt19937_64 g(11);
  for (int putaran = 0; putaran < 20; ++putaran) {
    std::vector<Potongan> potongan;
    std::vector<int64_t> lepas;
    const int64_t stok = 6000 + static_cast<int64_t>(g() % 7000);
    for (int k = 0; k < 300; ++k) {
      const int64_t panjang = 1 + static_cast<int64_t>(g() % static_cast<uint64_t>(stok)), jumlah = 1 + g() % 5;
      potongan.push_back({panjang, jumlah});
      for (int64_t j = 0; j < jumlah; ++j) lepas.push_back(panjang);
    }
    std::stable_sort(lepas.begin(), lepas.end(), std::greater<>());
    std::vector<int64_t> sisa;
    for (int64_t p : lepas) {
      auto b = std::find_if(sisa.begin(), sisa.end(), [&](int64_t s) { return s >= p; });
      if (b == sisa.end()) sisa.push_back(stok - p);
      else *b -= p;
    }
    auto r = potong_batang(potongan, stok, 0);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->batang, static_cast<int64_t>(sisa.size())) << putaran;
    EXPECT_EQ(r->terpakai, std::accumulate(lepas.begin(), lepas.end(), int64_t{0})) << putaran;
  }
}

TEST(PotongBatang, BatasPotonganDanLuapan) {
  // at the limit the plan is made: 12 pieces of 1 m per bar
  auto r = potong_batang({{1000, BATAS_POTONGAN}}, 12000, 0);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->batang, (BATAS_POTONGAN + 11) / 12);
  const std::string terlalu = "Rencana potong terlalu besar: lebih dari 2.000.000 potongan satu diameter.";
  EXPECT_EQ(potong_batang({{1000, BATAS_POTONGAN + 1}}, 12000, 0).error(), terlalu);
  // counted over all entries, even where each alone is within the limit
  EXPECT_EQ(potong_batang({{1000, BATAS_POTONGAN}, {2000, 1}}, 12000, 0).error(), terlalu);
  // counts whose sum overflows 64 bits are refused, not wrapped
  const int64_t maks = std::numeric_limits<int64_t>::max();
  EXPECT_EQ(potong_batang({{1000, maks}, {1000, maks}}, 12000, 0).error(), terlalu);
  // a length whose spliced bars overflow 64 bits
  EXPECT_EQ(potong_batang({{maks, 3}}, 1000, 0).error(), "Angka daftar potong terlalu besar untuk dihitung.");
}

TEST(PotongBatang, SisaRencanaDanPembulatan) {
  HasilPotong satu{1, 7000, 12000, 0, 0};
  EXPECT_NEAR(*sisa_rencana(satu), 41.666666666666664, 1e-12);
  EXPECT_EQ(sisa_rencana(HasilPotong{0, 0, 12000, 0, 0}), std::nullopt);
  EXPECT_EQ(bulat_jenuh(2.5), 3);
  EXPECT_EQ(bulat_jenuh(-2.5), -3);
  EXPECT_EQ(bulat_jenuh(1e300), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(bulat_jenuh(-1e300), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(bulat_jenuh(std::numeric_limits<double>::quiet_NaN()), 0);
}

}  // namespace
}  // namespace kestrova
