// Numbers as users type them, money, amounts in words and Roman numerals.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "inti/src/lib/json_angka.hpp"

namespace kestrova {

// A computed number for a reply: JSON has no inf or nan, so those are null.
inline nlohmann::json angka_json(double x) {
  return std::isfinite(x) ? nlohmann::json(x) : nlohmann::json(nullptr);
}

// A number as users type it: Indonesian (1.234,5) or English (1,234.5)
// style, inner blanks ignored; none for anything else (inf, nan and
// hexadecimal included).
std::optional<double> baca_angka(std::string_view teks);

// ---- the bounds of what the engine adds up ---------------------------------
// Every amount, price, quantity, count, volume and rate a sum can meet stays
// within a bound far above any real contract. The kind of a field follows
// from its argument name (one table, jenis_angka); fields outside the table
// (years, ordinals, texts) have no bound of their own.
//
// A single value within its bound is not enough: a sum of many can still
// leave the range in which a double holds every whole rupiah (2^53, about
// 9 × 10^15). So the sums themselves are bounded too: the writes that form
// the sums shown and printed (an estimate's subtotal and its total with
// VAT, a purchase order's total, the cash book, a project's material cost
// and stock value) are refused once a sum would pass BATAS_JUMLAH, and
// every such sum within it is exact to the rupiah; the stock writes are
// refused too once a material's quantities would pass BATAS_JUMLAH_BANYAK.
// Running balances and stock figures are added up in whole units of their
// last digit (JumlahTepat below), so that within those bounds each equals
// the exact decimal sum of its rows.
enum class JenisAngka { bebas, uang, banyak, laju };
// Amounts and prices, in rupiah.
inline constexpr double BATAS_UANG = 1e14;
// Sums of amounts, in rupiah: Rp 1.000.000.000.000.000, nine times below
// 2^53, so that the sen of many parts cannot carry a sum past a whole rupiah.
inline constexpr double BATAS_JUMLAH = 1e15;
// Quantities, counts, volumes, coefficients and conversion factors.
inline constexpr double BATAS_BANYAK = 1e9;
// Sums of quantities (a material's stock received, used and adjusted in a
// project): 1.000.000.000.000, a thousand times the largest quantity, where
// a double still holds every thousandth of a sum added up in thousandths.
inline constexpr double BATAS_JUMLAH_BANYAK = 1e12;
// Rates and percentages.
inline constexpr double BATAS_LAJU = 1e4;
JenisAngka jenis_angka(std::string_view kunci);
double batas_jenis(JenisAngka jenis);
// The field name as a user reads it: "saldo_awal" → "Saldo awal".
std::string label_kunci(std::string_view kunci);
// The refusal for `x` in a field of kind `jenis`, labelled `label`: not
// finite, or past the bound on either side ("Volume terlalu besar: paling
// besar 1.000.000.000."); none when it fits.
std::optional<std::string> tolak_di_luar_batas(double x, JenisAngka jenis, std::string_view label);
// The same by argument name (kind from the table, label from the name).
std::optional<std::string> tolak_angka(std::string_view kunci, double x);
// An amount formed from two numbers (volume × unit price) against the amount
// bound, where it is formed.
std::optional<std::string> tolak_hasil_kali(double a, double b, std::string_view label);
// A sum of amounts past BATAS_JUMLAH (or not finite): the refusal of the
// write that would form it, naming what the sum is ("RAB proyek ini").
std::optional<std::string> tolak_jumlah(double jumlah, std::string_view apa);
// The same for a sum of quantities past BATAS_JUMLAH_BANYAK ("stok Semen
// proyek ini").
std::optional<std::string> tolak_jumlah_banyak(double jumlah, std::string_view apa);

// Point grouping, decimal comma, at most three decimals: 1.234,5.
std::string format_angka(double x);
// Whole rupiah (halves away from zero), point grouping, no prefix: 1.234.568.
std::string format_rupiah(double x);
// The same with "Rp " before it, and a negative amount with the minus sign
// (U+2212) before "Rp": "Rp 1.234.568", "−Rp 3", as the screens and the
// printed documents write amounts.
std::string teks_rupiah(double x);
// Lower-case words, not yet tidied (may hold doubled or trailing blanks).
std::string angka_terbilang(uint64_t n);
// The amount format_rupiah shows, in words: "Seribu rupiah", "Minus seribu
// rupiah". The one source of the words of every document, the client's
// included, so that the words always state the figure printed beside them.
std::string terbilang_rupiah(double x);
// The refusal `pesan` of an NPWP that has `digit` digits instead of 16;
// for the 15 of an NPWP written the old way, with how to write it now.
std::string tolak_npwp(std::string_view pesan, std::size_t digit);
// Upper-case Roman numerals; 0 gives "".
std::string angka_romawi(uint64_t n);
// The sum of the numeric `nilai` members of a list's objects.
double jumlah_nilai(const nlohmann::json& daftar);

// ---- sums in whole units of their smallest digit --------------------------
// A running balance or a stock figure added up as a whole number of its
// smallest unit, 10^-D: sen for money (D = 2), thousandths for quantities
// (D = 3), the places they are written to. Each value counts rounded to that
// unit as the schema's kept sums round it (CAST(round(x * 100) AS INTEGER)),
// so the sum is exactly the decimal sum of its rows whatever their number
// and order, and equals a kept sum of the same rows; a double adds a
// rounding error with every row (a thousand rows near a trillion drift by
// rupiahs). A value that is not finite counts 0.
template <int D>
class JumlahTepat {
 public:
  static constexpr int64_t SKALA = D == 2 ? 100 : 1000;
  static_assert(D == 2 || D == 3);

  // `x` in whole units, rounded halves away from zero.
  static int64_t satuan(double x) { return std::isfinite(x) ? std::llround(x * SKALA) : 0; }
  // A whole number of units as the nearest double; past 2^53 units the
  // whole part and the fraction apart, so that the whole part stays exact.
  static double ke_angka(int64_t n) {
    constexpr int64_t PASTI = int64_t{1} << 53;
    if (n > -PASTI && n < PASTI) return static_cast<double>(n) / SKALA;
    return static_cast<double>(n / SKALA) + static_cast<double>(n % SKALA) / SKALA;
  }

  JumlahTepat& operator+=(double x) {
    n_ += satuan(x);
    return *this;
  }
  JumlahTepat& operator-=(double x) {
    n_ -= satuan(x);
    return *this;
  }
  JumlahTepat& operator+=(const JumlahTepat& o) {
    n_ += o.n_;
    return *this;
  }
  JumlahTepat& operator-=(const JumlahTepat& o) {
    n_ -= o.n_;
    return *this;
  }
  int64_t bulat() const { return n_; }
  double nilai() const { return ke_angka(n_); }

 private:
  int64_t n_ = 0;
};
using JumlahSen = JumlahTepat<2>;
using JumlahRibuan = JumlahTepat<3>;

// ---- plain number texts for messages --------------------------------------
// Shortest text that reads back as the same number, never an exponent, no
// grouping; "-0" is written "0".
// angka_titik: decimal point (12.5, 100, 0.1).
std::string angka_titik(double x);
// angka_koma: the same with a decimal comma (12,5).
std::string angka_koma(double x);
// The number as the user reads and types it, every digit kept: point
// grouping and decimal comma, as format_angka, but never rounded, so that
// two numbers a refusal compares never read alike (5.000, 4.480,0004).
std::string format_angka_lengkap(double x);
// Exactly two decimals, decimal point, no grouping (85.37).
std::string angka_dua_desimal(double x);
// Exactly two decimals as the user reads them: point grouping, decimal comma
// (93,77; 100,00; 1.234,50).
std::string format_dua_desimal(double x);
// Rounded to three decimals (halves away from zero), then angka_koma:
// 12.3456 → "12,346", 0.5 → "0,5", 1 → "1".
std::string format_desimal(double x);

}  // namespace kestrova
