#include "inti/src/lib/peta_teks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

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

// A table of 300 codes entered in order, and the codes asked of it: in the
// order made, backwards, then `lagi`.
struct TigaRatus {
  PetaTeks<int> peta;
  std::vector<std::string> kunci, tanya;
  explicit TigaRatus(std::initializer_list<const char*> lagi) {
    for (int i = 0; i < 300; ++i) {
      kunci.push_back("AS." + std::to_string(i));
      peta[kunci.back()] = i;
    }
    tanya = kunci;
    tanya.insert(tanya.end(), kunci.rbegin(), kunci.rend());
    tanya.insert(tanya.end(), lagi.begin(), lagi.end());
  }
};

// Looking up from the entry after the last one found gives what a look-up
// from nothing gives, whatever the order of the keys asked: in the order
// made, backwards, repeated, missing, and after entries added between.
TEST(PetaTeks, CariBerikutSamaDenganCari) {
  TigaRatus t({"AS.7", "AS.7", "AS.8", "tidak ada", "AS.299", "AS.0", ""});
  auto& peta = t.peta;
  size_t berikut = 0;
  for (const auto& k : t.tanya) {
    const int* a = peta.cari_berikut(k, berikut);
    EXPECT_EQ(a, peta.cari(k)) << k;
  }
  berikut = 0;
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(peta.cari_berikut(t.kunci[static_cast<size_t>(i)], berikut), peta.cari(t.kunci[static_cast<size_t>(i)]));
    EXPECT_EQ(berikut, static_cast<size_t>(i + 1));  // each found where it was made
  }
  peta["AS.300"] = 300;
  EXPECT_EQ(*peta.cari_berikut("AS.300", berikut), 300);
  PetaTeks<int> kosong;
  berikut = 5;
  EXPECT_EQ(kosong.cari_berikut("AS.1", berikut), nullptr);
}

// Taking from the entry after the last one taken gives the entry that
// operator[] gives, entering a key that is missing once, in whatever order
// the keys come: the order made, backwards, repeated, new ones between.
TEST(PetaTeks, AmbilBerikutSamaDenganIndeks) {
  TigaRatus t({"AS.7", "AS.7", "baru", "baru", "AS.8", "", "AS.299", "lagi", "AS.0"});
  auto& peta = t.peta;
  size_t berikut = 0;
  for (const auto& k : t.tanya) {
    int& a = peta.ambil_berikut(k, berikut);
    EXPECT_EQ(&a, &peta[k]) << k;
  }
  EXPECT_EQ(peta.size(), 303u);
  EXPECT_EQ(*peta.cari("baru"), 0);
  berikut = 0;
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(peta.ambil_berikut(t.kunci[static_cast<size_t>(i)], berikut), i);
    EXPECT_EQ(berikut, static_cast<size_t>(i + 1));  // each found where it was made
  }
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
