#include "inti/src/lib/json_angka.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "inti/src/lib/db.hpp"
#include "inti/src/lib/penulis_json.hpp"

namespace kestrova {
namespace {

// The library's own text of a number, before the plain notation.
std::string pustaka(double x) {
  char b[64];
  return std::string(b, nlohmann::detail::to_chars(b, b + sizeof b, x));
}

// What every JSON writer of the engine makes of one number: the library's
// dump of json and ordered_json (replies, stored records) and the writer of
// the largest replies, alone and with the number inside a tree.
TEST(JsonAngka, TanpaPangkatDiSetiapPenulis) {
  struct Kasus {
    double x;
    std::string teks;
  };
  const Kasus kasus[] = {
      {1e17, "100000000000000000.0"},
      {1.5e20, "150000000000000000000.0"},
      {-1.5e20, "-150000000000000000000.0"},
      {1e16, "10000000000000000.0"},
      {1.25e16, "12500000000000000.0"},
      {1e-5, "0.00001"},
      {-2.5e-7, "-0.00000025"},
      {1.2345e-5, "0.000012345"},
      {1e-4, "0.0001"},
      {0.1, "0.1"},
      {123456789.125, "123456789.125"},
      {-0.0, "-0.0"},
      {0.0, "0.0"},
      {42, "42.0"},
      {1e15, "1000000000000000.0"},
      {1.7976931348623157e308, "17976931348623157" + std::string(292, '0') + ".0"},
      {1e-300, "0." + std::string(299, '0') + "1"},
  };
  for (const auto& [x, teks] : kasus) {
    EXPECT_EQ(json(x).dump(), teks) << pustaka(x);
    EXPECT_EQ(nlohmann::ordered_json(x).dump(), teks) << pustaka(x);
    EXPECT_EQ(json::array({x}).dump(), "[" + teks + "]");
    std::string s;
    PenulisJson(s).angka(x);
    EXPECT_EQ(s, teks) << pustaka(x);
    s.clear();
    PenulisJson p(s);
    p.buka_objek();
    p.kunci("a").nilai(json{{"b", x}});
    p.tutup_objek();
    EXPECT_EQ(s, "{\"a\":{\"b\":" + teks + "}}");
    // It reads back as the same number, a float still.
    json balik = json::parse(teks);
    EXPECT_TRUE(balik.is_number_float()) << teks;
    EXPECT_EQ(std::signbit(balik.get<double>()), std::signbit(x));
    EXPECT_EQ(balik.get<double>(), x) << teks;
  }
  // Integers were never written with an exponent.
  EXPECT_EQ(json(int64_t{100000000000000000}).dump(), "100000000000000000");
  EXPECT_EQ(json(uint64_t{18446744073709551615u}).dump(), "18446744073709551615");
  EXPECT_EQ(json(int64_t{-7}).dump(), "-7");
}

// Only the notation changes: a number the library wrote without an exponent
// keeps its bytes, one it wrote with one keeps its digits.
TEST(JsonAngka, HanyaNotasiYangBerubah) {
  std::mt19937_64 acak(82);
  for (int i = 0; i < 60000; ++i) {
    double x;
    uint64_t bit = acak();
    std::memcpy(&x, &bit, sizeof x);
    if (!std::isfinite(x)) continue;
    if (i % 2) x = std::ldexp(static_cast<double>(acak() >> 11), static_cast<int>(acak() % 140) - 100);
    const std::string lama = pustaka(x), baru = json(x).dump();
    if (lama.find('e') == std::string::npos) {
      ASSERT_EQ(baru, lama);
      continue;
    }
    ASSERT_EQ(baru.find_first_of("eE"), std::string::npos) << lama;
    ASSERT_EQ(std::strtod(baru.c_str(), nullptr), x) << lama << " " << baru;
    auto angka = [](const std::string& s) {
      std::string d;
      for (char c : s.substr(0, s.find('e')))
        if (c >= '0' && c <= '9') d += c;
      d.erase(0, d.find_first_not_of('0'));
      d.erase(d.find_last_not_of('0') + 1);
      return d;
    };
    ASSERT_EQ(angka(baru), angka(lama)) << lama << " " << baru;
  }
}

}  // namespace
}  // namespace kestrova
