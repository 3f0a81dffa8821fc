/*
 * Checks the number reader, the formatters, the spellers and the JSON sum against fixed
 * expectations. Most tests walk a local table of input and expected result and compare each row
 * exactly, streaming the row's input so that a failure names it. EXPECT is used throughout, so one
 * wrong row does not hide the ones after it. The tests share no data; the one piece of global
 * state touched is the process locale, which the locale test puts back itself.
 */
#include "inti/src/lib/angka.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace kestrova {
namespace {

using nlohmann::json;

// A lone comma is a decimal sign, so "1,234" is 1.234, while points alone count as thousands when
// they cut the digits into groups of three: "1.500" is 1500 and even "0.125" is 125. "1234.567"
// has four digits before the point, so it stays a decimal. An explicit plus also turns the
// grouping reading off: "+1.250" is 1.25, but "-1.250" is -1250.
TEST(BacaAngka, Tabel) {
  struct Kasus {
    const char* teks;
    // An empty optional means the text is refused, which differs from reading as 0: "1e-400"
    // underflows to an accepted 0, whereas "1e400" overflows and is refused.
    std::optional<double> nilai;
  } kasus[] = {
      // Indonesian and English styles, decided by the last separator
      {"1.234.567,89", 1234567.89},
      {"1,234,567.89", 1234567.89},
      {"1,5", 1.5},
      {"1,234", 1.234},
      {"1.5", 1.5},
      {"1.25", 1.25},
      {"12.5000", 12.5},
      // points alone: groups of three mean thousands
      {"1.500", 1500},
      {"1.250.000", 1250000},
      {"0.125", 125},
      {"-1.250", -1250},
      {"1234.567", 1234.567},
      {"1.2345", 1.2345},
      {"+1.250", 1.25},
      {"12.34.5", std::nullopt},
      {"1,234,567", std::nullopt},
      {"1,2,3", std::nullopt},
      // blanks and white space
      {"1 250 000", 1250000},
      {"  42\t", 42},
      {"\u00a07\u3000", 7},
      {"1\t250", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      // the notation itself
      {"0", 0},
      {"-0,5", -0.5},
      {"+3", 3},
      {"2e3", 2000},
      {"2E-3", 0.002},
      {".5", 0.5},
      {"5.", 5},
      {"1e-400", 0},
      {"-", std::nullopt},
      {"e5", std::nullopt},
      {"2e", std::nullopt},
      {"1e+", std::nullopt},
      {"--1", std::nullopt},
      {"Rp 1.000", std::nullopt},
      {"Rp1.000", std::nullopt},
      {"10%", std::nullopt},
      {"abc", std::nullopt},
      {"inf", std::nullopt},
      {"-inf", std::nullopt},
      {"infinity", std::nullopt},
      {"nan", std::nullopt},
      {"NaN", std::nullopt},
      {"0x1p3", std::nullopt},
      {"0x10", std::nullopt},
      {"1e400", std::nullopt},
      {"١٢", std::nullopt},
  };
  for (const auto& k : kasus) EXPECT_EQ(baca_angka(k.teks), k.nilai) << k.teks;
}

TEST(BacaAngka, TidakTerpengaruhLocaleProses) {
  // A desktop toolkit may switch the process to a locale with a decimal
  // comma; the reader must not follow it.
  const char* lama = std::setlocale(LC_NUMERIC, nullptr);
  // The text is copied because a later setlocale call may overwrite the string the returned
  // pointer refers to.
  std::string simpan = lama ? lama : "C";
  // The second locale is tried only when the first is missing. A failed setlocale changes nothing,
  // so skipping here leaves no locale to restore.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "id_ID.UTF-8"))
    GTEST_SKIP() << "no locale with a decimal comma installed";
  // Under a comma locale, a reader built on strtod would stop at the point and return 1.
  EXPECT_EQ(baca_angka("1.5"), 1.5);
  EXPECT_EQ(baca_angka("1,5"), 1.5);
  EXPECT_EQ(format_angka(1234.5), "1.234,5");
  EXPECT_EQ(angka_titik(0.25), "0.25");
  // The locale belongs to the whole process, so leaving it switched would affect tests that run
  // later. The checks above do not abort the test, so this line is reached even when one of them
  // fails.
  std::setlocale(LC_NUMERIC, simpan.c_str());
}

TEST(FormatAngka, Tabel) {
  struct Kasus {
    double x;
    const char* teks;
  } kasus[] = {
      {1234.5, "1.234,5"},
      {2, "2"},
      {0, "0"},
      {-0.0, "0"},
      {0.0004, "0"},
      {-0.0004, "-0"},
      {0.0005, "0,001"},
      {1000000.125, "1.000.000,125"},
      {-1234.5678, "-1.234,568"},
      {999, "999"},
      {1000, "1.000"},
      {123456, "123.456"},
      {0.1, "0,1"},
      {99.9999, "100"},
  };
  // Rounding is to three decimals: 0.0005 becomes "0,001" and 99.9999 carries to "100". A small
  // negative keeps its sign after rounding, so -0.0004 gives "-0", though -0.0 itself gives "0";
  // format_rupiah and format_dua_desimal drop the sign in such cases.
  for (const auto& k : kasus) EXPECT_EQ(format_angka(k.x), k.teks) << k.x;
}

TEST(FormatRupiah, Tabel) {
  // Far past the int64_t range, so the expected texts are that type's limits: 1e30 and infinity
  // both show 9.223.372.036.854.775.807. NaN shows "0".
  constexpr double besar = 1e30;
  struct Kasus {
    double x;
    const char* teks;
  } kasus[] = {
      {1234567.5, "1.234.568"},
      {-2500, "-2.500"},
      {-1234, "-1.234"},
      {-123, "-123"},  // no separator after the sign
      {1234567890.5, "1.234.567.891"},
      {999, "999"},
      {0.5, "1"},
      {-0.5, "-1"},
      {0.49, "0"},
      {-0.4, "0"},
      {0, "0"},
      {1000, "1.000"},
      {std::nan(""), "0"},
      {besar, "9.223.372.036.854.775.807"},
      {-besar, "-9.223.372.036.854.775.808"},
      {std::numeric_limits<double>::infinity(), "9.223.372.036.854.775.807"},
  };
  for (const auto& k : kasus) EXPECT_EQ(format_rupiah(k.x), k.teks) << k.x;
}

// The minus sign stands before "Rp"; an amount that rounds to nothing has none.
TEST(TeksRupiah, TandaMinusSebelumRp) {
  EXPECT_EQ(teks_rupiah(1400000), "Rp 1.400.000");
  EXPECT_EQ(teks_rupiah(-28571400), "\u2212Rp 28.571.400");
  // The sign follows the rounded amount: -0.5 rounds away from zero to -1 and keeps its minus,
  // while -0.4 becomes 0 and loses it.
  EXPECT_EQ(teks_rupiah(-0.5), "\u2212Rp 1");
  EXPECT_EQ(teks_rupiah(-0.4), "Rp 0");
  EXPECT_EQ(teks_rupiah(0), "Rp 0");
}

// The blanks are part of the expected text. For 100000, "seratus " followed by " ribu " leaves two
// blanks in the middle and one at the end, and 0 gives no word at all. terbilang_rupiah is where
// these are tidied and zero becomes "Nol".
TEST(AngkaTerbilang, Tabel) {
  struct Kasus {
    uint64_t n;
    const char* kata;
  } kasus[] = {
      {0, ""},
      {1, "satu"},
      {11, "sebelas"},
      {12, "dua belas"},
      {19, "sembilan belas"},
      {20, "dua puluh "},
      {21, "dua puluh satu"},
      {100, "seratus "},
      {110, "seratus sepuluh"},
      {200, "dua ratus "},
      {1000, "seribu "},
      {2000, "dua ribu "},
      {11000, "sebelas ribu "},
      {100000, "seratus  ribu "},
      {1000000, "satu juta "},
      {1000000000, "satu miliar "},
      {1000000000000, "satu triliun "},
      {1000000000000000, "seribu  triliun "},
  };
  for (const auto& k : kasus) EXPECT_EQ(angka_terbilang(k.n), k.kata) << k.n;
}

TEST(TerbilangRupiah, Tabel) {
  struct Kasus {
    double x;
    const char* kata;
  } kasus[] = {
      {0, "Nol rupiah"},
      {-5000, "Minus lima ribu rupiah"},
      {-0.4, "Nol rupiah"},
      {-1999.6, "Minus dua ribu rupiah"},
      {std::nan(""), "Nol rupiah"},
      {0.4, "Nol rupiah"},
      {0.5, "Satu rupiah"},
      {11, "Sebelas rupiah"},
      {100, "Seratus rupiah"},
      {110, "Seratus sepuluh rupiah"},
      {1000, "Seribu rupiah"},
      {2000, "Dua ribu rupiah"},
      {1000000, "Satu juta rupiah"},
      {1250000, "Satu juta dua ratus lima puluh ribu rupiah"},
      // the words say what format_rupiah shows: halves away from zero
      {1999.99, "Dua ribu rupiah"},
      {1234567.5, "Satu juta dua ratus tiga puluh empat ribu lima ratus enam puluh delapan rupiah"},
      {1234567.4, "Satu juta dua ratus tiga puluh empat ribu lima ratus enam puluh tujuh rupiah"},
      {1e15, "Seribu triliun rupiah"},
      {1001, "Seribu satu rupiah"},
      {19, "Sembilan belas rupiah"},
      {2500.5, "Dua ribu lima ratus satu rupiah"},
      {-1500, "Minus seribu lima ratus rupiah"},
      {1000000000, "Satu miliar rupiah"},
      {2000000000001, "Dua triliun satu rupiah"},
  };
  // The words follow the rounded figure: 1999.99 is spelt as 2000, and -1999.6 as minus 2000.
  for (const auto& k : kasus) EXPECT_EQ(terbilang_rupiah(k.x), k.kata) << k.x;
  // the largest amount still spells, tidily
  auto s = terbilang_rupiah(1e30);
  EXPECT_EQ(s.find("  "), std::string::npos);
  // 1e30 is held at the int64_t maximum, 9.223.372.036.854.775.807. Triliun is the largest unit,
  // so the text opens with the count of triliun, 9.223.372, which begins "Sembilan juta".
  EXPECT_TRUE(s.starts_with("Sembilan juta"));
}

TEST(AngkaRomawi, Tabel) {
  struct Kasus {
    uint64_t n;
    const char* romawi;
  } kasus[] = {{0, ""},      {1, "I"},       {4, "IV"},       {9, "IX"},       {14, "XIV"},
               {40, "XL"},   {90, "XC"},     {400, "CD"},     {1994, "MCMXCIV"},
               {3999, "MMMCMXCIX"}, {4000, "MMMM"}};
  // Subtractive pairs are covered at each decimal place, as in 1994 = M + CM + XC + IV. There is
  // no sign above M, so 4000 simply repeats it four times.
  for (const auto& k : kasus) EXPECT_EQ(angka_romawi(k.n), k.romawi) << k.n;
}

TEST(JumlahNilai, HanyaAnggotaAngkaDariObjek) {
  auto daftar = json::parse(R"([
    {"nilai": 1500}, {"nilai": 2.5}, {"nilai": "5"}, {"nilai": null},
    {"lain": 7}, 12, "x", [1], {"nilai": -1000}, {"nilai": true}
  ])");
  // Only 1500, 2.5 and -1000 count, giving 502.5. The text "5", null, true, the object without the
  // member and the elements that are not objects are passed over without an error.
  EXPECT_DOUBLE_EQ(jumlah_nilai(daftar), 502.5);
  EXPECT_EQ(jumlah_nilai(json::array()), 0.0);
  // A bare object is not a list, so its own `nilai` of 5 is not counted.
  EXPECT_EQ(jumlah_nilai(json::object({{"nilai", 5}})), 0.0);
  EXPECT_EQ(jumlah_nilai(json()), 0.0);
}

TEST(AngkaTeks, TerpendekTanpaEksponen) {
  struct Kasus {
    double x;
    const char* titik;
    const char* koma;
  } kasus[] = {
      {12.5, "12.5", "12,5"},
      {100, "100", "100"},
      {0.1, "0.1", "0,1"},
      {119.75, "119.75", "119,75"},
      {1234.5678, "1234.5678", "1234,5678"},
      {-2.5, "-2.5", "-2,5"},
      {0, "0", "0"},
      {-0.0, "0", "0"},
      {1e21, "1000000000000000000000", "1000000000000000000000"},
      {1e-7, "0.0000001", "0,0000001"},
      {0.1 + 0.2, "0.30000000000000004", "0,30000000000000004"},
  };
  // Both texts come from the same digits and differ only in the decimal sign. 0.1 + 0.2 needs all
  // 17 significant digits to read back as the same double, and 1e21 is written out in full instead
  // of with an exponent.
  for (const auto& k : kasus) {
    EXPECT_EQ(angka_titik(k.x), k.titik) << k.x;
    EXPECT_EQ(angka_koma(k.x), k.koma) << k.x;
  }
}

// A refusal compares two numbers: both are written as the user reads them,
// with every digit, so that they never read alike.
TEST(AngkaTeks, FormatAngkaLengkapTanpaPembulatan) {
  struct Kasus {
    double x;
    const char* teks;
  } kasus[] = {
      {5000, "5.000"},          {4480, "4.480"},       {4480.0004, "4.480,0004"}, {1234567.25, "1.234.567,25"},
      {-2500.5, "-2.500,5"},    {0.1 + 0.2, "0,30000000000000004"}, {999, "999"}, {-0.0, "0"},
      {10.000000002, "10,000000002"},
  };
  // format_angka would round 4480.0004 to "4.480", the same text as for 4480; here the fourth
  // decimal survives.
  for (const auto& k : kasus) EXPECT_EQ(format_angka_lengkap(k.x), k.teks) << k.x;
}

TEST(AngkaTeks, DuaDesimal) {
  struct Kasus {
    double x;
    const char* teks;
  } kasus[] = {{85.366, "85.37"}, {80, "80.00"}, {79.999, "80.00"}, {0, "0.00"},
               {-1.5, "-1.50"},   {1234567.891, "1234567.89"}};
  // Both decimals are kept even when they are zero, and rounding can carry into the whole part:
  // 79.999 gives "80.00".
  for (const auto& k : kasus) EXPECT_EQ(angka_dua_desimal(k.x), k.teks) << k.x;
}

TEST(AngkaTeks, FormatDuaDesimal) {
  struct Kasus {
    double x;
    const char* teks;
  } kasus[] = {{93.766, "93,77"}, {100, "100,00"},     {1234.5, "1.234,50"}, {0, "0,00"},
               {-1.5, "-1,50"},   {-0.001, "0,00"},    {1234567.891, "1.234.567,89"}};
  // The sign is dropped when the rounded value is zero, so -0.001 gives "0,00", while -1.5 keeps
  // it.
  for (const auto& k : kasus) EXPECT_EQ(format_dua_desimal(k.x), k.teks) << k.x;
}

}  // namespace
}  // namespace kestrova
