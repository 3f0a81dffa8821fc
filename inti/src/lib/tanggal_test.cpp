/*
 * Checks the date functions with tables of input and expected result, plus one round trip over a
 * long run of days. Conversions in both directions are pinned to known day numbers, and the texts
 * that must be refused stand beside those accepted. The zone and the test clock are process-wide,
 * so tests that change them set the state they need first and restore WIB, and the system clock
 * where they replaced it, afterwards.
 */
#include "inti/src/lib/tanggal.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kestrova {
namespace {

constexpr int64_t HARI_MS = 86'400'000;
constexpr int64_t JAM_MS = 3'600'000;
// Fifty-six years of 365 days plus the 14 leap days from 1972 to 2024: 20440 + 14.
constexpr int64_t H_2026_01_01 = 20454;

// Every test leaves the process as it found it: system clock, WIB.
struct Jam : ::testing::Test {
  void TearDown() override {
    atur_jam_uji(std::nullopt);
    atur_zona("WIB");
  }
};

TEST(TanggalKeHari, Tabel) {
  struct Kasus {
    const char* teks;
    // No value means that the text must be refused.
    std::optional<int64_t> hari;
  } kasus[] = {
      {"1970-01-01", 0},
      {"1969-12-31", -1},
      {"2000-02-29", 11016},
      {"2026-01-01", H_2026_01_01},
      {"2026-1-1", H_2026_01_01},
      {"+2026-+01-01", H_2026_01_01},
      {"02026-001-0001", H_2026_01_01},
      {"2024-02-29", 19782},
      // a day past its month's end is refused, leap years honoured
      {"2026-02-29", std::nullopt},
      {"2026-02-30", std::nullopt},
      {"2026-04-31", std::nullopt},
      {"1900-02-29", std::nullopt},
      {"2026-13-01", std::nullopt},
      {"2026-00-10", std::nullopt},
      {"2026-01-32", std::nullopt},
      {"2026-01-00", std::nullopt},
      {"2026/01/01", std::nullopt},
      {"2026-01", std::nullopt},
      {"2026-01-01-x", std::nullopt},
      {"2026-01-01-", std::nullopt},
      {"2026-01- 01", std::nullopt},
      {" 2026-01-01", std::nullopt},
      {"2026--01-01", std::nullopt},
      {"2026-+-1-01", std::nullopt},
      {"2026-0x1-01", std::nullopt},
      {"", std::nullopt},
      {"--", std::nullopt},
      {"99999999999999999999-01-01", std::nullopt},
      {"9223372036854775807-01-01", std::nullopt},
  };
  // Compares optionals, so a refusal and day 0 stay distinct.
  for (const auto& k : kasus) EXPECT_EQ(tanggal_ke_hari(k.teks), k.hari) << k.teks;
}

// Includes day -719468, the 0000-03-01 from which the conversion counts, and both sides of the end
// of February in a common year: 58 and 59 days after 1 January.
TEST(TanggalDariHari, Tabel) {
  struct Kasus {
    int64_t hari;
    const char* teks;
  } kasus[] = {
      {0, "1970-01-01"},       {-1, "1969-12-31"},      {H_2026_01_01, "2026-01-01"},
      {11016, "2000-02-29"},   {-719468, "0000-03-01"}, {2932896, "9999-12-31"},
      {H_2026_01_01 + 58, "2026-02-28"}, {H_2026_01_01 + 59, "2026-03-01"},
  };
  for (const auto& k : kasus) EXPECT_EQ(tanggal_dari_hari(k.hari), k.teks) << k.hari;
  // extreme day numbers give some text, never undefined arithmetic
  EXPECT_FALSE(tanggal_dari_hari(std::numeric_limits<int64_t>::max()).empty());
  // Near these limits adding the 719468 offset would overflow 64 bits at the upper end; the text
  // itself is not pinned, only that there is one.
  EXPECT_FALSE(tanggal_dari_hari(std::numeric_limits<int64_t>::min()).empty());
}

TEST(TanggalDariHari, BolakBalikTiapHariEmpatAbad) {
  // 146097 days make one full 400-year Gregorian cycle, so the loop covers three of them, from
  // 1570 up to the end of 2769, with days before 1970 among them.
  for (int64_t h = -146097; h < 146097 * 2; ++h) {
    auto t = tanggal_dari_hari(h);
    // ASSERT ends the loop at the first mismatch, where EXPECT could report hundreds of thousands.
    ASSERT_EQ(tanggal_ke_hari(t), h) << t;
  }
}

// Years 10000 and -1 are real dates to tanggal_ke_hari but have no four-digit form, whereas year 0
// is accepted and padded to "0000".
TEST(TanggalBaku, Tabel) {
  struct Kasus {
    const char* teks;
    std::optional<std::string> baku;
  } kasus[] = {
      {"2026-1-5", "2026-01-05"},
      {"2026-01-05", "2026-01-05"},
      {"+2026-01-05", "2026-01-05"},
      {"0-1-1", "0000-01-01"},
      {"9999-12-31", "9999-12-31"},
      {"10000-01-01", std::nullopt},
      {"-1-01-01", std::nullopt},
      {"2026-02-30", std::nullopt},
      {"2026-1-5 ", std::nullopt},
  };
  for (const auto& k : kasus) EXPECT_EQ(tanggal_baku(k.teks), k.baku) << k.teks;
}

// Shows what is not checked, such as day 45 or the year "abc", next to what returns the text as
// given: a month outside 1 to 12, a minus sign, or a day past 32 bits.
TEST(TanggalIndonesia, Tabel) {
  struct Kasus {
    const char* teks;
    const char* hasil;
  } kasus[] = {
      {"2026-08-17", "17 Agustus 2026"},
      {"2026-8-07", "7 Agustus 2026"},
      {"2026-01-01", "1 Januari 2026"},
      {"2026-12-31", "31 Desember 2026"},
      {"2026-01-45", "45 Januari 2026"},
      {"2026-02-30-x", "30 Februari 2026"},
      {"abc-+05-+3", "3 Mei abc"},
      {"", ""},
      {"2026-13-01", "2026-13-01"},
      {"2026-00-01", "2026-00-01"},
      {"2026-01", "2026-01"},
      {"2026--1-01", "2026--1-01"},
      {"2026-01-x", "2026-01-x"},
      {"2026-01-4294967296", "2026-01-4294967296"},
  };
  for (const auto& k : kasus) EXPECT_EQ(tanggal_indonesia(k.teks), k.hasil) << k.teks;
}

TEST(Zona, HanyaTulisanPersisYangBerlaku) {
  struct Kasus {
    const char* zona;
    int jam;
  } kasus[] = {{"WITA", 8}, {"WIT", 9}, {"WIB", 7}, {"wita", 7}, {"WIT ", 7},
               {"", 7},     {"Wit", 7}, {"UTC", 7}};
  for (const auto& k : kasus) {
    atur_zona("WIT");  // a value that is not 7, so each case really sets it
    atur_zona(k.zona);
    EXPECT_EQ(zona_jam(), k.jam) << k.zona;
  }
  // A plain TEST has no fixture to restore the zone.
  atur_zona("WIB");
}

TEST_F(Jam, HariIniMengikutiZona) {
  // Midnight UTC. The local day begins earlier by the zone's offset: at 17:00 UTC the day before
  // for WIB, 16:00 for WITA and 15:00 for WIT, so the cases sit on either side of those hours.
  int64_t awal = H_2026_01_01 * HARI_MS;
  struct Kasus {
    const char* zona;
    int64_t ms;
    int64_t hari;
  } kasus[] = {
      {"WIB", awal + 16 * JAM_MS + 30 * 60'000, H_2026_01_01},  // 23:30 WIB
      {"WIB", awal + 17 * JAM_MS - 1, H_2026_01_01},
      {"WIB", awal + 17 * JAM_MS, H_2026_01_01 + 1},
      {"WITA", awal + 16 * JAM_MS, H_2026_01_01 + 1},
      {"WIT", awal + 15 * JAM_MS - 1, H_2026_01_01},
      {"WIT", awal + 15 * JAM_MS, H_2026_01_01 + 1},
      {"WIB", 0, 0},
      {"WIB", -8 * JAM_MS, -1},  // before 1970 in the zone: rounds down
  };
  for (const auto& k : kasus) {
    atur_zona(k.zona);
    // The clock is fixed before the call, so the result depends on the case and not on when the
    // test runs.
    atur_jam_uji(k.ms);
    EXPECT_EQ(hari_ini(), k.hari) << k.zona << " " << k.ms;
  }
}

TEST_F(Jam, JamUjiDipakaiLaluDilepas) {
  // 123 ms after 2026-01-01 00:00 UTC, so a loss of the milliseconds would show.
  atur_jam_uji(1'767'225'600'123);
  EXPECT_EQ(waktu_ms(), 1'767'225'600'123);
  EXPECT_EQ(waktu_teks(), "1767225600123");
  atur_jam_uji(std::nullopt);
  // the system clock again: some moment after 2025 began
  EXPECT_GT(waktu_ms(), 1'735'689'600'000);
  // Digits alone: no sign, blank or separator in the text form.
  EXPECT_EQ(waktu_teks().find_first_not_of("0123456789"), std::string::npos);
}

// Covers a month that is too short, not a number or out of range, a year shorter than four
// characters, and a full date whose day is ignored.
TEST(NamaBulan, Kasus) {
  struct {
    const char* teks;
    const char* hasil;
  } kasus[] = {
      {"2024-05", "Mei 2024"},         {"2024-01", "Januari 2024"},  {"2024-12", "Desember 2024"},
      {"2024-00", "Januari 2024"},     {"2024-13", "Desember 2024"}, {"2024-99", "Desember 2024"},
      {"2024-5", "Januari 2024"},      {"2024-x5", "Januari 2024"},  {"2024", "Januari 2024"},
      {"24", "Januari 24"},            {"2024-05-15", "Mei 2024"},
  };
  for (const auto& c : kasus) EXPECT_EQ(nama_bulan(c.teks), c.hasil) << c.teks;
}

}  // namespace
}  // namespace kestrova
