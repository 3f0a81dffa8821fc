#include "inti/src/lib/peta_teks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>

namespace kestrova {
namespace {

// Against the standard map on keys that stress the hash and the probing:
// room made for fewer entries than come, enough entries to grow many times
// past it, codes that differ only in one late character, keys of 0 to 40
// bytes, an empty key, a key with a NUL byte.
TEST(PetaTeks, SamaDenganPetaBaku) {
  using namespace std::string_literals;
  PetaTeks<int> peta;
  peta.reserve(100);
  std::unordered_map<std::string, int> baku;
  auto masuk = [&](const std::string& k, int v) {
    peta[k] = v;
    baku[k] = v;
  };
  for (int i = 0; i < 5000; ++i) masuk("A.0" + std::to_string(i), i);
  for (int n = 0; n <= 40; ++n) masuk(std::string(n, 'x'), 100000 + n);
  masuk("K.0001\0b"s, -1);
  masuk("A.01", -2);  // entered again: replaced, not added
  EXPECT_EQ(peta.size(), baku.size());
  for (const auto& [k, v] : baku) {
    const int* p = peta.cari(k);
    ASSERT_TRUE(p) << k;
    EXPECT_EQ(*p, v) << k;
  }
  for (const std::string& k : {"A.05000"s, "A.0"s, "K.0001"s, "K.0001\0c"s, std::string(41, 'x'), "a.01"s})
    EXPECT_EQ(peta.cari(k), nullptr) << k;
}

TEST(PetaTeks, KosongDanNilaiAwal) {
  PetaTeks<std::string> peta;
  EXPECT_EQ(peta.cari(""), nullptr);
  EXPECT_EQ(peta.cari(std::string_view()), nullptr);
  EXPECT_EQ(peta[""], "");  // entered with the value's default
  peta[""] = "kosong";
  ASSERT_TRUE(peta.cari(""));
  EXPECT_EQ(*peta.cari(""), "kosong");
  EXPECT_EQ(peta.size(), 1u);
}

}  // namespace
}  // namespace kestrova
