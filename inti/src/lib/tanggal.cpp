// Dates as day numbers from 1970-01-01, the clock, and the company time zone.
#include "inti/src/lib/tanggal.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <limits>
#include <vector>

#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

// Marks "no test clock". The smallest 64-bit value is used so that 0 and ordinary negative moments
// remain possible test times.
constexpr int64_t TANPA_JAM_UJI = std::numeric_limits<int64_t>::min();
// This and the zone are independent single values that guard no other data, so relaxed atomic
// access is enough.
std::atomic<int64_t> jam_uji{TANPA_JAM_UJI};
std::atomic<int> zona{7};

// Years beyond this are refused so that day arithmetic never overflows.
constexpr int64_t TAHUN_MAKS = 1'000'000'000;

// Gives one piece more than there are strips, empty ones included: "--" gives three empty pieces,
// "" gives one. The pieces are views into `s`, which must outlive them.
std::vector<std::string_view> pisah_strip(std::string_view s) {
  std::vector<std::string_view> p;
  size_t awal = 0;
  for (;;) {
    size_t k = s.find('-', awal);
    if (k == std::string_view::npos) {
      p.push_back(s.substr(awal));
      return p;
    }
    p.push_back(s.substr(awal, k - awal));
    awal = k + 1;
  }
}

// Optional sign ("-" only where allowed), then decimal digits only, at
// least one; no blanks.
template <class T>
std::optional<T> baca_bulat(std::string_view s, bool boleh_minus) {
  if (!s.empty() && s[0] == '+') {
    s.remove_prefix(1);
    // from_chars accepts a "-" itself, so "+-3" would read as -3 without this test.
    if (!s.empty() && s[0] == '-') return std::nullopt;
  } else if (!s.empty() && s[0] == '-' && !boleh_minus) {
    return std::nullopt;
  }
  T v;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be consumed, so "5x" fails; a number too large for T fails through ec.
  if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

bool kabisat(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Counts years from March, which puts the leap day last. For 2026-01-01: y = 2025, era 5, yoe 25,
// doy 306, doe 9437, so 5 * 146097 + 9437 - 719468 = 20454. The date must already be valid.
int64_t hari_dari_sipil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted to round down: -1 gives era -1
  // and yoe 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Sipil {
  int64_t y, m, d;
};

// The inverse of hari_dari_sipil. Day 20454 gives z = 739922, era 5, doe 9437, yoe 25, doy 306, mp
// 10, hence day 1 of month 1; January and February then add one to the year, giving 2026.
Sipil sipil_dari_hari(int64_t hari) {
  // 128-bit so that no day number overflows on the way.
  const __int128 z = static_cast<__int128>(hari) + 719468;
  const __int128 era = (z >= 0 ? z : z - 146096) / 146097;
  const __int128 doe = z - era * 146097;
  // Takes out the leap days passed so far before dividing, so that the last day of a leap year
  // does not count as the next year.
  const __int128 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const __int128 y = yoe + era * 400;
  const __int128 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const __int128 mp = (5 * doy + 2) / 153;
  const __int128 d = doy - (153 * mp + 2) / 5 + 1;
  const __int128 m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int64_t>(y + (m <= 2)), static_cast<int64_t>(m), static_cast<int64_t>(d)};
}

}  // namespace

int64_t hari_dalam_bulan(int64_t y, int64_t m) {
  static constexpr std::array<int, 12> n{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // `m` is used as an index unchecked; tanggal_ke_hari tests the month before it calls this.
  return m == 2 && kabisat(y) ? 29 : n[static_cast<size_t>(m - 1)];
}

// A test moment is returned as it is, even below zero, while a system clock set before 1970 reads
// as 0.
int64_t waktu_ms() {
  int64_t uji = jam_uji.load(std::memory_order_relaxed);
  if (uji != TANPA_JAM_UJI) return uji;
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  return ms < 0 ? 0 : static_cast<int64_t>(ms);
}

std::string waktu_teks() { return std::to_string(waktu_ms()); }

int64_t hari_ini() {
  auto ms = baca_bulat<int64_t>(waktu_teks(), true).value_or(0);
  ms += static_cast<int64_t>(zona_jam()) * 3'600'000;
  int64_t q = ms / 86'400'000;
  // Rounds down instead of toward zero: one hour before 1970 in the zone gives q = 0 with a
  // negative remainder, so day -1.
  if (ms % 86'400'000 < 0) --q;
  return q;
}

std::optional<int64_t> tanggal_ke_hari(std::string_view teks) {
  auto p = pisah_strip(teks);
  if (p.size() != 3) return std::nullopt;
  auto y = baca_bulat<int64_t>(p[0], true);
  auto m = baca_bulat<int64_t>(p[1], true);
  auto d = baca_bulat<int64_t>(p[2], true);
  if (!y || !m || !d) return std::nullopt;
  if (*y > TAHUN_MAKS || *y < -TAHUN_MAKS) return std::nullopt;
  // Must precede the day test, which indexes by month.
  if (*m < 1 || *m > 12) return std::nullopt;
  if (*d < 1 || *d > hari_dalam_bulan(*y, *m)) return std::nullopt;
  return hari_dari_sipil(*y, *m, *d);
}

std::string tanggal_dari_hari(int64_t hari) {
  auto s = sipil_dari_hari(hari);
  auto pad = [](int64_t v, size_t lebar) {
    // The sign is set aside while padding, so year -5 becomes "-0005".
    std::string t = std::to_string(v < 0 ? -v : v);
    if (t.size() < lebar) t.insert(0, lebar - t.size(), '0');
    return v < 0 ? "-" + t : t;
  };
  return pad(s.y, 4) + "-" + pad(s.m, 2) + "-" + pad(s.d, 2);
}

std::optional<std::string> tanggal_baku(std::string_view teks) {
  auto h = tanggal_ke_hari(teks);
  if (!h) return std::nullopt;
  auto s = sipil_dari_hari(*h);
  // Refuses years that tanggal_ke_hari accepts but four digits cannot hold, such as 10000 or -1.
  if (s.y < 0 || s.y > 9999) return std::nullopt;
  return tanggal_dari_hari(*h);
}

// Rewrites without checking the calendar: "2026-01-45" gives "45 Januari 2026", the year is copied
// as text and pieces after the third are ignored. Where month or day does not read, the input
// comes back unchanged.
std::string tanggal_indonesia(std::string_view teks) {
  static constexpr std::array<std::string_view, 12> bulan{
      "Januari", "Februari", "Maret",     "April",   "Mei",      "Juni",
      "Juli",    "Agustus",  "September", "Oktober", "November", "Desember"};
  auto p = pisah_strip(teks);
  if (p.size() < 3) return std::string(teks);
  auto m = baca_bulat<uint64_t>(p[1], false);
  auto d = baca_bulat<uint32_t>(p[2], false);
  if (!m || *m < 1 || *m > 12 || !d) return std::string(teks);
  return std::to_string(*d) + " " + std::string(bulan[*m - 1]) + " " + std::string(p[0]);
}

void atur_zona(std::string_view z) {
  // Matches exact spelling; other text, the empty one included, means 7.
  int jam = z == "WITA" ? 8 : z == "WIT" ? 9 : 7;
  zona.store(jam, std::memory_order_relaxed);
}

std::string nama_bulan(std::string_view teks) {
  static constexpr std::array<std::string_view, 12> NAMA{"Januari", "Februari", "Maret",     "April",
                                                         "Mei",     "Juni",     "Juli",      "Agustus",
                                                         "September", "Oktober", "November", "Desember"};
  int bulan = 1;
  if (teks.size() >= 7) {
    // The month is taken by position, bytes 5 and 6, so "2024-5" is too short and stays January.
    // Clamping turns 00 into January and 13 or 99 into December.
    auto dua = teks.substr(5, 2);
    int n = 0;
    auto [p, ec] = std::from_chars(dua.data(), dua.data() + dua.size(), n);
    if (ec == std::errc() && p == dua.data() + dua.size()) bulan = std::clamp(n, 1, 12);
  }
  std::string s(NAMA[bulan - 1]);
  s += ' ';
  s += teks.substr(0, std::min<size_t>(4, teks.size()));
  return s;
}

int zona_jam() { return zona.load(std::memory_order_relaxed); }

void atur_jam_uji(std::optional<int64_t> ms) {
  jam_uji.store(ms ? *ms : TANPA_JAM_UJI, std::memory_order_relaxed);
}

}  // namespace kestrova
