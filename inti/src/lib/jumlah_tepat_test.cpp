#include "inti/src/lib/jumlah_tepat.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace kestrova {
namespace {

double jumlah(std::initializer_list<double> xs) {
  JumlahEksak j;
  for (double x : xs) j.tambah(x);
  return j.nilai();
}

// Sums whose exact value a plain sum loses, and the rounding of one that
// falls between two doubles.
TEST(JumlahEksak, NilaiTepatSekaliBulat) {
  const double d53 = 9007199254740992.0;  // 2^53
  const double min_sub = std::numeric_limits<double>::denorm_min();
  struct Kasus {
    const char* nama;
    double hasil, harapan;
  } kasus[] = {
      {"kosong", jumlah({}), 0.0},
      {"besar lalu kecil lalu besar ditarik", jumlah({1e16, 1, -1e16}), 1.0},
      {"0,1 ditambah lalu ditarik", jumlah({0.1, 0.1, -0.1, -0.1, 0.3}), 0.3},
      {"seri ke genap di bawah", jumlah({d53, 1}), d53},
      {"seri ke genap di atas", jumlah({d53, 3}), d53 + 4},
      {"sedikit di atas seri", jumlah({d53, 1, min_sub}), d53 + 2},
      {"negatif", jumlah({-1e15, 0.25, -3}), -1e15 + 0.25 - 3},
      {"subnormal", jumlah({min_sub, min_sub, min_sub}), 3 * min_sub},
      {"terbesar dua kali", jumlah({std::numeric_limits<double>::max(), std::numeric_limits<double>::max()}),
       std::numeric_limits<double>::infinity()},
      {"terbesar lalu ditarik", jumlah({std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                                        -std::numeric_limits<double>::max()}),
       std::numeric_limits<double>::max()},
      {"tak hingga", jumlah({1, std::numeric_limits<double>::infinity()}), std::numeric_limits<double>::infinity()},
  };
  for (const auto& k : kasus) EXPECT_EQ(k.hasil, k.harapan) << k.nama;
  EXPECT_TRUE(std::isnan(
      jumlah({std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})));
}

// Two doubles: IEEE addition rounds their exact sum once, as nilai must.
// Many: whatever order they are added and taken away in, the same sum to
// the bit, and nothing left after all are taken away.
TEST(JumlahEksak, UrutanTakMengubahHasil) {
  std::mt19937_64 g(7);
  std::uniform_real_distribution<double> mantisa(-1, 1);
  std::uniform_int_distribution<int> pangkat(-60, 60);
  auto acak = [&] { return std::ldexp(mantisa(g), pangkat(g)); };
  for (int i = 0; i < 20000; ++i) {
    const double a = acak(), b = acak();
    ASSERT_EQ(jumlah({a, b}), a + b) << a << " " << b;
  }
  std::vector<double> xs(5000);
  for (auto& x : xs) x = std::round(acak() * 1e6) * 0.37;
  JumlahEksak maju, mundur;
  for (double x : xs) maju.tambah(x);
  for (auto it = xs.rbegin(); it != xs.rend(); ++it) mundur.tambah(*it);
  EXPECT_EQ(maju, mundur);
  EXPECT_EQ(maju.nilai(), mundur.nilai());
  JumlahEksak sebagian = maju;
  for (size_t i = 0; i < xs.size(); i += 2) sebagian.kurang(xs[i]);
  for (size_t i = 0; i < xs.size(); i += 2) sebagian.tambah(xs[i]);
  EXPECT_EQ(sebagian, maju);
  for (double x : xs) sebagian.kurang(x);
  EXPECT_EQ(sebagian, JumlahEksak{});
  EXPECT_EQ(sebagian.nilai(), 0.0);
}

TEST(JumlahEksak, BitaBolakBalik) {
  JumlahEksak j;
  for (double x : {1e14, -3.25, 1e-300, std::numeric_limits<double>::infinity()}) j.tambah(x);
  const auto b = j.bita();
  auto lagi = JumlahEksak::dari_bita(b);
  ASSERT_TRUE(lagi);
  EXPECT_EQ(*lagi, j);
  EXPECT_FALSE(JumlahEksak::dari_bita(std::span(b).first(b.size() - 1)));
  EXPECT_FALSE(JumlahEksak::dari_bita({}));
}

// The short form gives back the same sum whatever its sign, its size or its
// special parts, several sums laid one after another read back in turn, and
// bytes cut short or with an unknown flag are refused.
TEST(JumlahEksak, RingkasBolakBalik) {
  const double maks = std::numeric_limits<double>::max();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<std::vector<double>> kasus = {
      {},
      {175000 * 0.025, 12500.5},
      {-3.25},
      {1e-300, -1e-300, 5e-324},
      {maks, maks, -1},
      {-maks, -maks},
      {1, -1, -5e-324},  // all words set: the smallest negative step
      {1e14, inf, std::nan("")},
  };
  std::vector<unsigned char> b;
  std::vector<JumlahEksak> harap;
  for (const auto& xs : kasus) {
    JumlahEksak j;
    for (double x : xs) j.tambah(x);
    j.tulis_ringkas(b);
    harap.push_back(j);
  }
  std::span<const unsigned char> sisa(b);
  for (size_t i = 0; i < harap.size(); ++i) {
    auto j = JumlahEksak::baca_ringkas(sisa);
    ASSERT_TRUE(j) << i;
    EXPECT_EQ(*j, harap[i]) << i;
  }
  EXPECT_TRUE(sisa.empty());
  // Stepping past each without reading it lands where reading did.
  sisa = std::span<const unsigned char>(b);
  for (size_t i = 0; i < harap.size(); ++i) {
    std::span<const unsigned char> baca = sisa;
    ASSERT_TRUE(JumlahEksak::baca_ringkas(baca)) << i;
    ASSERT_TRUE(JumlahEksak::lewati_ringkas(sisa)) << i;
    EXPECT_EQ(sisa.data(), baca.data()) << i;
  }
  // A price sum stays a few words long.
  std::vector<unsigned char> satu;
  harap[1].tulis_ringkas(satu);
  EXPECT_LE(satu.size(), 3u + 3 * 8);

  // Refused, read or stepped past: cut short, an unknown flag, nothing, and
  // a sum reaching the top word whose sign is not the flag's.
  std::vector<unsigned char> bendera = satu;
  bendera[0] = 7;
  // One word, the top one, its sign bit set: a negative sum says so.
  std::vector<unsigned char> tanda = {1, 33, 1, 0, 0, 0, 0, 0, 0, 0, 0x80};
  {
    std::span<const unsigned char> s(tanda);
    EXPECT_TRUE(JumlahEksak::baca_ringkas(s));
    s = std::span<const unsigned char>(tanda);
    EXPECT_TRUE(JumlahEksak::lewati_ringkas(s));
  }
  tanda[0] = 0;
  const std::vector<std::vector<unsigned char>> salah = {
      std::vector<unsigned char>(satu.begin(), satu.end() - 1), bendera, {}, tanda};
  for (size_t i = 0; i < salah.size(); ++i) {
    std::span<const unsigned char> s(salah[i]);
    EXPECT_FALSE(JumlahEksak::baca_ringkas(s)) << i;
    EXPECT_FALSE(JumlahEksak::lewati_ringkas(s)) << i;
    EXPECT_EQ(s.size(), salah[i].size()) << i;
  }
}

}  // namespace
}  // namespace kestrova
