/*
 * Pins down the key, name, weight and ordering helpers of bahan.hpp with fixed inputs, without
 * opening a database. The sort tests pass a shuffled list and compare the complete resulting
 * order.
 */
#include "inti/src/bahan/bahan.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrova {
namespace {

TEST(Bahan, KunciDiameterDanBerat) {
  EXPECT_EQ(kunci_induk("B.01#D13#x"), "B.01");
  EXPECT_EQ(kunci_induk("B.01"), "B.01");
  EXPECT_EQ(kunci_induk(""), "");
  EXPECT_EQ(label_diameter(true, 13), "D13");
  EXPECT_EQ(label_diameter(false, 10), "Ø10");
  EXPECT_EQ(label_diameter(false, 6.5), "Ø6,5");
  struct {
    double d, l, w;
  } berat[] = {{13, 12, 12.503}, {6, 12, 2.663}, {10, 12, 7.398}, {16, 12, 18.94}, {25, 12, 46.241}, {13, 6, 6.252}};
  // 25 mm: 46.2405 exactly on the half, rounded up.
  for (const auto& b : berat) EXPECT_DOUBLE_EQ(berat_batang(b.d, b.l), b.w) << b.d << " × " << b.l;
}

// The steel and deformed tests are independent: "Besi beton ulir" in "batang" fails the first on
// its unit and still passes the second.
TEST(Bahan, NamaBesiDanAgregat) {
  struct {
    const char* nama;
    const char* satuan;
    bool besi, ulir;
  } kasus[] = {
      {"Besi Beton Polos", "Kg", true, false},       {"Baja tulangan sirip BjTS 420", "kilogram", true, true},
      {"Besi beton ulir", "batang", false, true},    {"Besi beton DEFORM", "kg", true, true},
      {"Kawat beton", "kg", false, false},           {"Besi beton BJTS", "kg", true, true},
  };
  for (const auto& k : kasus) {
    EXPECT_EQ(nama_besi_beton(k.nama, k.satuan), k.besi) << k.nama;
    EXPECT_EQ(besi_ulir(k.nama), k.ulir) << k.nama;
  }
  // Covers nested parentheses, a "*", a stray ")" and repeated blanks in one name.
  EXPECT_EQ(nama_bahan_bersih("  Semen  Portland (PC (tipe I))* ) "), "semen portland");
  EXPECT_EQ(bahan_agregat("pasir pasang"), 1400.0);
  EXPECT_EQ(bahan_agregat("batu pecah 2/3"), 1350.0);
  EXPECT_EQ(bahan_agregat("batu kali"), std::nullopt);
}

TEST(Bahan, UrutanBahanM3LaluKode) {
  // "M³" and "m3" must normalise to the same unit, or D would fall behind the kilogram materials.
  std::vector<BahanProyek> b = {{"B", "Zeta", "kg"}, {"D", "Alfa", "M³"}, {"A", "Beta", "kg"}, {"C", "Yota", "m3"}};
  urutkan_bahan(b);
  std::vector<std::string> kode;
  for (const auto& x : b) kode.push_back(x.kode);
  EXPECT_EQ(kode, (std::vector<std::string>{"C", "D", "A", "B"}));
}

TEST(Bahan, UrutanKunciStok) {
  std::map<std::string, VarianBesi> v;
  // operator[] creates a default variant; the sort reads nothing of it but the diameter.
  v["B#D16"].ukuran = 16;
  v["B#D8"].ukuran = 8;
  // "B", "A", "C" and the free material have no variant, so they count as diameter 0.
  std::vector<std::string> k = {"C", "B#D16", "X-kawat|kg", "B", "B#D8", "A"};
  urutan_kunci_stok(k, v);
  EXPECT_EQ(k, (std::vector<std::string>{"A", "B", "B#D8", "B#D16", "C", "X-kawat|kg"}));
}

}  // namespace
}  // namespace kestrova
