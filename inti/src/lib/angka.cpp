// Numbers as users type them, money, amounts in words and Roman numerals.
#include "inti/src/lib/angka.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

// Accepts ASCII digits alone and does not depend on the locale, as std::isdigit could.
bool digit(char c) { return c >= '0' && c <= '9'; }

// Sign, digits with an optional point and fraction (at least one digit),
// optional exponent: the only notation the reader converts.
bool notasi_desimal(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t angka = 0;
  while (i < s.size() && digit(s[i])) ++i, ++angka;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && digit(s[i])) ++i, ++angka;
  }
  // Refuses text without a digit in the mantissa, such as "-", "." or "e5".
  if (angka == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t e = 0;
    while (i < s.size() && digit(s[i])) ++i, ++e;
    // An exponent mark must be followed by digits: "1e" and "1e+" are refused.
    if (e == 0) return false;
  }
  // The whole text must be used up. This refuses "12abc" and also "inf", "nan" and "0x10", which
  // strtod would accept.
  return i == s.size();
}

// The C locale's reading, whatever locale the process runs in (the
// desktop toolkit may set one with a decimal comma).
double baca_c(const std::string& s) {
  // Created on the first call and kept for the life of the process, so later calls do not pay for
  // it again.
  static locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
  return strtod_l(s.c_str(), nullptr, c);
}

// Puts a point before a digit when the number of digits left is a multiple of three: "1234567"
// gets points with 6 and 3 left and becomes "1.234.567". The input must be bare digits; a sign
// would be counted as a digit, so callers add it afterwards.
std::string kelompok_titik(std::string_view digit) {
  std::string s;
  s.reserve(digit.size() + digit.size() / 3);
  size_t n = digit.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) s += '.';
    s += digit[i];
  }
  return s;
}

// What format_rupiah shows, as a whole number.
int64_t rupiah_bulat(double x) {
  if (std::isnan(x)) return 0;
  double r = std::round(x);
  // As a double this literal is exactly 2^63, one more than int64_t can hold. Casting such a value
  // is undefined behaviour, so figures from there on, infinity included, stop at the largest
  // integer; the next line does the same at the lower end.
  if (r >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (r <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(r);
}

// Exactly `desimal` decimals, correctly rounded, whatever the locale.
std::string tetap(double x, int desimal) {
  // The largest double has 309 digits before the point, so 400 characters also hold a sign, the
  // point and the two or three decimals asked for in this file.
  std::array<char, 400> buf;
  auto [p, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed, desimal);
  if (ec != std::errc()) return "0";
  return std::string(buf.data(), p);
}

// Writes the fewest digits that read back as the same double, without an exponent: 0.1 gives "0.1"
// and 1e17 gives "100000000000000000".
std::string pendek(double x) {
  // Negative zero compares equal to 0 as well, so it does not come out as "-0".
  if (x == 0) return "0";
  std::array<char, 400> buf;
  auto [p, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed);
  if (ec != std::errc()) return "0";
  return std::string(buf.data(), p);
}

}  // namespace

// Brings Indonesian and English notation to one form with a decimal point, then converts it. Both
// "1.234,5" and "1,234.5" give 1234.5, "1,5" gives 1.5 and "1.500" gives 1500. The result is empty
// for text that is blank, not a number or not finite, so a caller can tell that from a typed 0.
std::optional<double> baca_angka(std::string_view teks) {
  std::string s;
  // Spaces inside the number are dropped too, so "1 500" reads as 1500.
  for (char c : pangkas(teks))
    if (c != ' ') s += c;
  if (s.empty()) return std::nullopt;

  // When both marks occur, the one that comes last is the decimal mark and the other is grouping.
  // In "1.234,56" the comma is last, so the points go and the comma becomes a point: 1234.56.
  auto koma = s.rfind(',');
  auto titik = s.rfind('.');
  bool ada_koma = koma != std::string::npos, ada_titik = titik != std::string::npos;
  if (ada_koma && ada_titik) {
    std::string t;
    if (titik < koma) {
      for (char c : s)
        if (c != '.') t += c == ',' ? '.' : c;
    } else {
      for (char c : s)
        if (c != ',') t += c;
    }
    s = t;
  } else if (ada_koma) {
    // A comma without a point is read as a decimal mark, so "1,000" is 1. With two commas the text
    // ends up with two points and is refused by the notation check.
    for (char& c : s)
      if (c == ',') c = '.';
  } else if (ada_titik) {
    std::string_view r = s;
    if (!r.empty() && r[0] == '-') r.remove_prefix(1);
    // Stays true while the pieces between points look like thousands groups: one to three digits
    // first, then exactly three in the later ones. "1.234.567" passes and becomes 1234567. "12.5"
    // fails on its last piece and "1234.567" on its first, so their point stays a decimal mark.
    bool ribuan = true;
    size_t potong = 0, awal = 0;
    for (;;) {
      size_t k = r.find('.', awal);
      auto bagian = r.substr(awal, k == std::string_view::npos ? std::string_view::npos : k - awal);
      bool ok = !bagian.empty();
      for (char c : bagian) ok = ok && digit(c);
      if (potong == 0)
        ok = ok && bagian.size() <= 3;
      else
        ok = ok && bagian.size() == 3;
      ribuan = ribuan && ok;
      ++potong;
      if (k == std::string_view::npos) break;
      awal = k + 1;
    }
    if (ribuan && potong >= 2) std::erase(s, '.');
  }

  if (!notasi_desimal(s)) return std::nullopt;
  double v = baca_c(s);
  // A valid notation can still overflow: "1e999" converts to infinity and is refused.
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

namespace {

// Ties an argument name to the kind of number it holds; the kind decides which bound applies.
struct KunciAngka {
  std::string_view kunci;
  JenisAngka jenis;
};

// Sorted by name (checked below). A name meaning an amount in one place and a
// rate or a quantity in another (`ppn`, `awal`) takes the wider bound.
constexpr KunciAngka KUNCI_ANGKA[] = {
    {"alat", JenisAngka::uang},                 {"angsuran_um", JenisAngka::uang},          {"awal", JenisAngka::uang},
    {"bahan", JenisAngka::uang},                {"batang", JenisAngka::banyak},             {"bayar_nilai", JenisAngka::uang},
    {"belum_ditagih", JenisAngka::uang},        {"bentang", JenisAngka::banyak},            {"berat", JenisAngka::banyak},
    {"berat_sampel", JenisAngka::banyak},       {"biaya", JenisAngka::uang},                {"bobot", JenisAngka::laju},
    {"bruto", JenisAngka::uang},                {"debet", JenisAngka::uang},                {"denda", JenisAngka::uang},
    {"denda_maks", JenisAngka::uang},           {"denda_permil", JenisAngka::laju},         {"ditagih", JenisAngka::uang},
    {"ditahan", JenisAngka::uang},              {"diterima", JenisAngka::banyak},           {"diterima_nilai", JenisAngka::uang},
    {"dpp", JenisAngka::uang},                  {"dpp_lain", JenisAngka::uang},             {"durasi", JenisAngka::banyak},
    {"eskalasi", JenisAngka::uang},             {"faktor", JenisAngka::banyak},             {"fisik", JenisAngka::banyak},
    {"fisik_batang", JenisAngka::banyak},       {"hadir", JenisAngka::banyak},              {"harga", JenisAngka::uang},
    {"harga_batang", JenisAngka::uang},         {"harga_dasar", JenisAngka::uang},          {"harga_kg", JenisAngka::uang},
    {"harga_satuan", JenisAngka::uang},         {"hari", JenisAngka::banyak},               {"hari_hilang", JenisAngka::banyak},
    {"hari_kerja", JenisAngka::banyak},         {"harian", JenisAngka::uang},               {"hm_akhir", JenisAngka::banyak},
    {"hm_awal", JenisAngka::banyak},            {"hps", JenisAngka::uang},                  {"hs", JenisAngka::uang},
    {"hs_manual", JenisAngka::uang},            {"ikk", JenisAngka::laju},                  {"jam", JenisAngka::banyak},
    {"jam_hujan", JenisAngka::banyak},          {"jam_idle", JenisAngka::banyak},           {"jam_min", JenisAngka::banyak},
    {"jam_rusak", JenisAngka::banyak},          {"jaminan_cair", JenisAngka::uang},         {"jaminan_nilai", JenisAngka::uang},
    {"jarak", JenisAngka::banyak},              {"jumlah", JenisAngka::banyak},             {"jumlah_beli", JenisAngka::banyak},
    {"jumlah_elemen", JenisAngka::banyak},      {"jumlah_minggu", JenisAngka::banyak},      {"kg", JenisAngka::banyak},
    {"koef", JenisAngka::banyak},               {"koef_tetap", JenisAngka::banyak},         {"korban", JenisAngka::banyak},
    {"kredit", JenisAngka::uang},               {"lain", JenisAngka::uang},                 {"lama", JenisAngka::banyak},
    {"lembur", JenisAngka::uang},               {"lembur_nilai", JenisAngka::uang},         {"lepas_nilai", JenisAngka::uang},
    {"libur_hari", JenisAngka::banyak},         {"maks", JenisAngka::uang},                 {"minimum", JenisAngka::banyak},
    {"mob", JenisAngka::uang},                  {"mos_persen", JenisAngka::laju},           {"nilai", JenisAngka::uang},
    {"nilai_ppn", JenisAngka::uang},            {"nilai_tertulis", JenisAngka::uang},       {"nilai_um", JenisAngka::uang},
    {"oh", JenisAngka::laju},                   {"oh_persen", JenisAngka::laju},            {"ongkir", JenisAngka::uang},
    {"panjang", JenisAngka::banyak},            {"pelihara_hari", JenisAngka::banyak},      {"pemeliharaan_hari", JenisAngka::banyak},
    {"perpanjang_hari", JenisAngka::banyak},    {"persen", JenisAngka::laju},               {"persen_bayar", JenisAngka::laju},
    {"peserta", JenisAngka::banyak},            {"potongan", JenisAngka::uang},             {"potongan_kg", JenisAngka::banyak},
    {"potongan_total", JenisAngka::uang},       {"pph", JenisAngka::uang},                  {"pph_persen", JenisAngka::laju},
    {"ppn", JenisAngka::uang},                  {"ppn_dipungut", JenisAngka::uang},         {"ppn_persen", JenisAngka::laju},
    {"ppn_tagihan", JenisAngka::uang},          {"residu", JenisAngka::uang},               {"retensi", JenisAngka::uang},
    {"retensi_persen", JenisAngka::laju},       {"rhs", JenisAngka::uang},                  {"saldo", JenisAngka::uang},
    {"saldo_awal", JenisAngka::uang},           {"solar", JenisAngka::banyak},              {"solar_jam", JenisAngka::banyak},
    {"sub", JenisAngka::uang},                  {"subkon", JenisAngka::uang},               {"subtotal", JenisAngka::uang},
    {"syarat_maks", JenisAngka::banyak},        {"syarat_min", JenisAngka::banyak},         {"tagihan", JenisAngka::uang},
    {"tambahan", JenisAngka::uang},             {"tarif", JenisAngka::uang},                {"total", JenisAngka::uang},
    {"uang_muka", JenisAngka::uang},            {"umur", JenisAngka::banyak},               {"upah", JenisAngka::uang},
    {"upah_pokok", JenisAngka::uang},           {"usul_nilai", JenisAngka::uang},           {"vol_baru", JenisAngka::banyak},
    {"vol_kontrak", JenisAngka::banyak},        {"volume", JenisAngka::banyak},             {"waktu_hari", JenisAngka::banyak},
    {"waktu_minggu", JenisAngka::banyak},       {"waktu_tambah", JenisAngka::banyak},
};

// The strict comparison catches repeated names as well as wrong order. It runs at compile time, so
// a misplaced row stops the build instead of making the binary search in jenis_angka miss names.
constexpr bool kunci_urut() {
  for (size_t i = 1; i < std::size(KUNCI_ANGKA); ++i)
    if (!(KUNCI_ANGKA[i - 1].kunci < KUNCI_ANGKA[i].kunci)) return false;
  return true;
}
static_assert(kunci_urut(), "the bounds table must stay sorted by name, without repeats");

// Names a user reads otherwise than the argument spells them.
constexpr std::pair<std::string_view, std::string_view> LABEL_KHUSUS[] = {
    {"dpp", "DPP"},           {"hm_akhir", "HM akhir"}, {"hm_awal", "HM awal"}, {"hps", "HPS"},
    {"hs", "Harga satuan"},   {"hs_manual", "Harga satuan manual"},             {"ikk", "IKK"},           {"koef", "Koefisien"},    {"koef_tetap", "Koefisien tetap"}, {"maks", "Batas nilai"},
    {"oh", "Overhead"},       {"pph", "PPh"},           {"pph_persen", "PPh (%)"},
    {"ppn", "PPN"},           {"ppn_persen", "PPN (%)"}, {"rhs", "RHS"},
};

}  // namespace

// Binary search over the sorted table. A name that is not listed gets `bebas`, which has no upper
// bound, so a new amount argument needs a row in the table before its size is checked.
JenisAngka jenis_angka(std::string_view kunci) {
  auto it = std::lower_bound(std::begin(KUNCI_ANGKA), std::end(KUNCI_ANGKA), kunci,
                             [](const KunciAngka& k, std::string_view n) { return k.kunci < n; });
  // lower_bound gives the first name not less than the one asked for, which may be a different
  // one: "apa" lands on "awal". The equality test turns that into `bebas`.
  return it != std::end(KUNCI_ANGKA) && it->kunci == kunci ? it->jenis : JenisAngka::bebas;
}

double batas_jenis(JenisAngka jenis) {
  switch (jenis) {
    case JenisAngka::uang: return BATAS_UANG;
    case JenisAngka::banyak: return BATAS_BANYAK;
    case JenisAngka::laju: return BATAS_LAJU;
    case JenisAngka::bebas: break;
  }
  // Infinity stands for no bound: every finite number compares below it.
  return std::numeric_limits<double>::infinity();
}

// Turns an argument name into the words used in messages. Special labels come first ("hs" gives
// "Harga satuan"); otherwise underscores become spaces and the first letter is raised, so
// "uang_muka" gives "Uang muka".
std::string label_kunci(std::string_view kunci) {
  for (const auto& [k, l] : LABEL_KHUSUS)
    if (k == kunci) return std::string(l);
  std::string s(kunci);
  std::replace(s.begin(), s.end(), '_', ' ');
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

// An empty result means the number is accepted; otherwise it holds the message for the user. The
// bounds are inclusive and the same on both sides of zero.
std::optional<std::string> tolak_di_luar_batas(double x, JenisAngka jenis, std::string_view label) {
  const double batas = batas_jenis(jenis);
  if (std::isfinite(x) && std::fabs(x) <= batas) return std::nullopt;
  std::string s(label);
  // With an infinite bound only NaN and infinity get this far, so the message names no limit. For
  // the other kinds NaN is reported as too large.
  if (!std::isfinite(batas)) s += " harus angka terhingga";
  else if (std::isnan(x) || x > 0) s += " terlalu besar: paling besar " + format_rupiah(batas);
  else s += " terlalu kecil: paling kecil " + format_rupiah(-batas);
  s += '.';
  return s;
}

std::optional<std::string> tolak_angka(std::string_view kunci, double x) {
  // Repeats the test so that an accepted number, the usual case, does not pay for building a
  // label.
  if (std::isfinite(x) && std::fabs(x) <= batas_jenis(jenis_angka(kunci))) return std::nullopt;
  return tolak_di_luar_batas(x, jenis_angka(kunci), label_kunci(kunci));
}

// Bounds a product such as volume times price by the limit for money, since two factors within
// their own bounds can still multiply past it. A product that overflows to infinity is refused
// too.
std::optional<std::string> tolak_hasil_kali(double a, double b, std::string_view label) {
  return tolak_di_luar_batas(a * b, JenisAngka::uang, label);
}

// Takes the total as it would be after the change. The message says that the change is not saved,
// so the caller has to run this check before it stores anything, or undo the write.
std::optional<std::string> tolak_jumlah(double jumlah, std::string_view apa) {
  if (std::isfinite(jumlah) && std::fabs(jumlah) <= BATAS_JUMLAH) return std::nullopt;
  return "Jumlah " + std::string(apa) + " akan melebihi Rp " + format_rupiah(BATAS_JUMLAH) +
         ", batas jumlah yang masih dihitung tepat sampai rupiah: perubahan ini tidak disimpan.";
}

// The counterpart of tolak_jumlah for quantities, with its own limit and no currency in the
// message.
std::optional<std::string> tolak_jumlah_banyak(double jumlah, std::string_view apa) {
  if (std::isfinite(jumlah) && std::fabs(jumlah) <= BATAS_JUMLAH_BANYAK) return std::nullopt;
  return "Jumlah " + std::string(apa) + " akan melebihi " + format_angka(BATAS_JUMLAH_BANYAK) +
         ", batas jumlah yang masih dihitung tepat sampai seperseribu: perubahan ini tidak disimpan.";
}

// Rounds to three decimals, groups the whole part and drops trailing zeros: 1234.5 becomes
// "1234.500", then "1.234" and "5", and is shown as "1.234,5".
std::string format_angka(double x) {
  std::string t = tetap(std::fabs(x), 3);
  auto p = t.find('.');
  std::string bulat = kelompok_titik(std::string_view(t).substr(0, p));
  std::string pecahan = p == std::string::npos ? "" : t.substr(p + 1);
  while (!pecahan.empty() && pecahan.back() == '0') pecahan.pop_back();
  std::string s = x < 0 ? "-" : "";
  s += bulat;
  if (!pecahan.empty()) s += "," + pecahan;
  return s;
}

std::string format_rupiah(double x) {
  int64_t n = rupiah_bulat(x);
  // Negates in unsigned arithmetic, because the smallest int64_t has no positive counterpart and
  // negating it directly would overflow.
  uint64_t mutlak = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  std::string s = n < 0 ? "-" : "";
  s += kelompok_titik(std::to_string(mutlak));
  return s;
}

std::string teks_rupiah(double x) {
  const int64_t n = rupiah_bulat(x);
  // The sign comes from the rounded figure, so -0.4 shows as "Rp 0". The absolute value is
  // formatted below, which keeps format_rupiah from adding a second sign after "Rp".
  std::string s = n < 0 ? "\u2212Rp " : "Rp ";
  s += format_rupiah(std::fabs(x));
  return s;
}

// Splits off the largest unit and calls itself for the parts before and after it. Zero is the
// empty word, so round numbers leave stray spaces: 2500 gives "dua ribu lima ratus " with a space
// at the end. terbilang_rupiah cleans these up; other callers must do the same.
std::string angka_terbilang(uint64_t n) {
  static constexpr std::array<std::string_view, 12> satuan{
      "",     "satu",  "dua",     "tiga",     "empat",   "lima",
      "enam", "tujuh", "delapan", "sembilan", "sepuluh", "sebelas"};
  auto& w = angka_terbilang;
  if (n < 12) return std::string(satuan[n]);
  if (n < 20) return w(n - 10) + " belas";
  if (n < 100) return w(n / 10) + " puluh " + w(n % 10);
  // One hundred and one thousand have their own words, "seratus" and "seribu", so these ranges are
  // caught before the general rule would write "satu ratus" or "satu ribu".
  if (n < 200) return "seratus " + w(n - 100);
  if (n < 1000) return w(n / 100) + " ratus " + w(n % 100);
  if (n < 2000) return "seribu " + w(n - 1000);
  if (n < 1'000'000) return w(n / 1000) + " ribu " + w(n % 1000);
  if (n < 1'000'000'000) return w(n / 1'000'000) + " juta " + w(n % 1'000'000);
  if (n < 1'000'000'000'000) return w(n / 1'000'000'000) + " miliar " + w(n % 1'000'000'000);
  // The last unit has no upper limit: the count of trillions may itself run to thousands or
  // millions and is spelled by the same rules.
  return w(n / 1'000'000'000'000) + " triliun " + w(n % 1'000'000'000'000);
}

std::string terbilang_rupiah(double x) {
  // Uses the same rounding as format_rupiah, so the words and the printed figure agree: 1999.6 is
  // two thousand in both.
  int64_t n = rupiah_bulat(x);
  // A negative figure reads as one: "Minus seribu rupiah" beside -1.000.
  uint64_t mutlak = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  // Zero needs its own word here because angka_terbilang returns an empty string for it.
  std::string kata = mutlak == 0 ? "nol" : angka_terbilang(mutlak);
  if (n < 0) kata = "minus " + kata;
  std::string s;
  // Joins the words again with single spaces, which removes the gaps left by empty parts.
  for (auto k : pisah_spasi(kata)) {
    if (!s.empty()) s += ' ';
    s += k;
  }
  if (!s.empty()) {
    int32_t i = 0;
    UChar32 c;
    // Decodes the first character and moves i past its bytes; c is negative if the bytes are not
    // valid UTF-8, and the text is then left as it is.
    U8_NEXT(s.data(), i, static_cast<int32_t>(s.size()), c);
    if (c >= 0) {
      std::string awal;
      auto besar = u_toupper(c);
      char buf[U8_MAX_LENGTH];
      int32_t n8 = 0;
      UBool salah = false;
      U8_APPEND(buf, n8, U8_MAX_LENGTH, besar, salah);
      // The capital may take a different number of bytes than the letter it replaces, so the
      // string is rebuilt from the new bytes and the rest after i.
      if (!salah) s = std::string(buf, static_cast<size_t>(n8)) + s.substr(static_cast<size_t>(i));
    }
  }
  return s + " rupiah";
}

// Returns the given refusal and, for exactly 15 digits, adds how to write an old number in the
// present form. Other lengths get the message unchanged.
std::string tolak_npwp(std::string_view pesan, std::size_t digit) {
  std::string s(pesan);
  if (digit == 15)
    s += " NPWP kini 16 digit: NPWP lama yang 15 digit ditulis dengan angka 0 di depannya (0 lalu 15 digit "
         "NPWP lama).";
  return s;
}

// Takes the largest value that still fits, again and again. The table holds the subtractive pairs,
// so 1994 goes M, CM, XC, IV and gives "MCMXCIV". Zero gives an empty string, and numbers from
// 4000 on simply repeat M.
std::string angka_romawi(uint64_t n) {
  static constexpr std::array<std::pair<uint64_t, std::string_view>, 13> pasangan{{
      {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
      {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"},
  }};
  std::string s;
  for (auto [nilai, huruf] : pasangan)
    while (n >= nilai) {
      s += huruf;
      n -= nilai;
    }
  return s;
}

// Adds up the "nilai" of the objects in a list. A value that is not an array gives 0, and entries
// that are not objects or have no numeric "nilai" are skipped; a number stored as text does not
// count.
double jumlah_nilai(const nlohmann::json& daftar) {
  double jumlah = 0;
  if (!daftar.is_array()) return jumlah;
  for (const auto& e : daftar)
    if (e.is_object()) {
      auto it = e.find("nilai");
      if (it != e.end() && it->is_number()) jumlah += it->get<double>();
    }
  return jumlah;
}

std::string angka_titik(double x) { return pendek(x); }

// Has a decimal comma but no grouping: 1234.5 gives "1234,5".
std::string angka_koma(double x) {
  std::string s = pendek(x);
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

// Keeps the digits that format_angka would round away and groups the whole part: 1420.25 gives
// "1.420,25". This suits comparisons, where two values that differ must not look the same.
std::string format_angka_lengkap(double x) {
  const std::string t = pendek(x);
  std::string_view v(t);
  const bool negatif = v.starts_with('-');
  if (negatif) v.remove_prefix(1);
  const auto p = v.find('.');
  std::string s = negatif ? "-" : "";
  s += kelompok_titik(v.substr(0, p));
  if (p != std::string_view::npos) {
    s += ',';
    s += v.substr(p + 1);
  }
  return s;
}

std::string angka_dua_desimal(double x) { return tetap(x, 2); }

// Keeps both decimals even when they are zero: 1234.5 gives "1.234,50".
std::string format_dua_desimal(double x) {
  const std::string t = tetap(std::fabs(x), 2);
  const auto p = t.find('.');
  // A value that rounds to zero has no sign (-0,001 → 0,00).
  std::string s = x < 0 && t.find_first_not_of("0.") != std::string::npos ? "-" : "";
  s += kelompok_titik(std::string_view(t).substr(0, p));
  s += ',';
  s += t.substr(p + 1);
  return s;
}

std::string format_desimal(double x) { return angka_koma(std::round(x * 1000) / 1000); }

}  // namespace kestrova
