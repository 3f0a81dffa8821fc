// Text helpers: Unicode white space and case, canonical descriptions and units, match keys, message formatting.
#include "inti/src/lib/teks.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

// pcre2.h needs the code unit width before it is included; 8 selects the functions that work on
// bytes, as UTF-8 requires.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace kestrova {

// True when the whole text is well-formed UTF-8; an empty text is.
bool utf8_sah(std::string_view teks) {
  // ICU's reader refuses overlong forms, surrogates and code points past
  // U+10FFFF, as the JSON writer does.
  // Eight plain ASCII bytes at a time are let through at once: a pasted
  // table of a megabyte is mostly ASCII.
  std::size_t j = 0;
  while (j < teks.size()) {
    if (teks.size() - j >= 8) {
      uint64_t w;
      // Copied into the word because the text may start at an address that is not aligned for
      // 64-bit reads.
      std::memcpy(&w, teks.data() + j, 8);
      // The mask holds the top bit of each of the eight bytes, which is clear in ASCII. One set
      // bit sends the block to the slower path below.
      if (!(w & 0x8080808080808080ull)) {
        j += 8;
        continue;
      }
    }
    if (static_cast<unsigned char>(teks[j]) < 0x80) {
      ++j;
      continue;
    }
    // A multi-byte sequence, read as ICU reads it; an offset past what an
    // int32_t holds is read within a window.
    const std::string_view rest = teks.substr(j, std::min<std::size_t>(teks.size() - j, 4));
    int32_t i = 0;
    UChar32 c;
    U8_NEXT(rest.data(), i, static_cast<int32_t>(rest.size()), c);
    if (c < 0) return false;
    j += static_cast<std::size_t>(i);
  }
  return true;
}


namespace {

// One code point of `s` starting at byte `i`; advances `i`. Ill-formed
// bytes come back as a negative value, one byte at a time.
UChar32 titik_kode(std::string_view s, size_t& i) {
  UChar32 c;
  // Call with `i` below s.size(): U8_NEXT reads the first byte without a check. Offsets are 32-bit
  // here, so texts must stay below 2 GiB.
  int32_t pos = static_cast<int32_t>(i);
  U8_NEXT(s.data(), pos, static_cast<int32_t>(s.size()), c);
  i = static_cast<size_t>(pos);
  return c;
}

// Plain ASCII, most of every text, is answered without a Unicode lookup:
// its white space is tab to carriage return and the blank, its letters and
// digits the plain ones.
bool spasi(UChar32 c) {
  if (c >= 0 && c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r');
  return c >= 0 && u_isUWhiteSpace(c);
}
bool huruf(UChar32 c) {
  if (c >= 0 && c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return c >= 0 && u_isUAlphabetic(c);
}
bool angka(UChar32 c) {
  if (c < 0) return false;
  if (c < 0x80) return c >= '0' && c <= '9';
  auto t = u_charType(c);
  // Other numbers include "½" and "²", which is how normalisasi_uraian keeps the fraction signs it
  // has put in.
  return t == U_DECIMAL_DIGIT_NUMBER || t == U_LETTER_NUMBER || t == U_OTHER_NUMBER;
}

// A pattern compiled once with Unicode classes, shared by every call.
struct Pola {
  // Owned by this object and freed with it. It stays null if the pattern does not compile, and
  // ganti then returns its text unchanged.
  pcre2_code* kode = nullptr;
  explicit Pola(const char* pola) {
    int err;
    PCRE2_SIZE off;
    kode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pola), PCRE2_ZERO_TERMINATED,
                         PCRE2_UTF | PCRE2_UCP, &err, &off, nullptr);
    // The result is not needed: without JIT support PCRE2 runs the same pattern through its
    // interpreter.
    if (kode) pcre2_jit_compile(kode, PCRE2_JIT_COMPLETE);
  }
  ~Pola() { pcre2_code_free(kode); }

  // Every non-overlapping match replaced, left to right. Text that the
  // engine refuses (ill-formed UTF-8) stays as it was.
  std::string ganti(const std::string& teks, const char* pengganti) const {
    if (!kode) return teks;
    // A first guess at the size, which spares most short texts a second pass.
    std::string keluar(teks.size() * 2 + 64, '\0');
    for (int coba = 0; coba < 2; ++coba) {
      PCRE2_SIZE panjang = keluar.size();
      // With OVERFLOW_LENGTH, a buffer that is too small makes PCRE2 report the length it needs in
      // `panjang`, so the second try can be sized to fit.
      int rc = pcre2_substitute(
          kode, reinterpret_cast<PCRE2_SPTR>(teks.data()), teks.size(), 0,
          PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH,
          nullptr, nullptr, reinterpret_cast<PCRE2_SPTR>(pengganti), PCRE2_ZERO_TERMINATED,
          reinterpret_cast<PCRE2_UCHAR*>(keluar.data()), &panjang);
      if (rc >= 0) {
        // On success `panjang` is the length without the closing zero.
        keluar.resize(panjang);
        return keluar;
      }
      if (rc != PCRE2_ERROR_NOMEMORY) return teks;
      keluar.assign(panjang + 1, '\0');
    }
    return teks;
  }
};

const Pola& pola_ukuran() {
  // Built at the first call and kept for the life of the process; C++ makes this initialization
  // happen once even with several threads. The two groups are the sizes, and a cm or mm after
  // either is dropped: "60 x 60 cm" becomes "60x60".
  static const Pola p(
      R"((\d+(?:[.,]\d+)?)\s*(?:cm|mm)?\s*[x×]\s*(\d+(?:[.,]\d+)?)\s*(?:cm|mm)?)");
  return p;
}

// The halves and quarters as a BoQ writes them ("1/2", "0,5"), read as the
// sign the libraries write ("½"); not a part of a longer number or ratio
// ("11/2", "1/25", "10,5", "0,55", "5/7").
const Pola& pola_setengah() {
  // The look-behind and look-ahead keep a match from starting or ending inside a longer number. In
  // "0,55" the part "0,5" is followed by a digit and is refused, while "0,50" matches whole.
  static const Pola p(R"((?<![\d.,/])(?:1\s*/\s*2|0[.,]50?)(?![\d/]|[.,]\d))");
  return p;
}
const Pola& pola_seperempat() {
  static const Pola p(R"((?<![\d.,/])(?:1\s*/\s*4|0[.,]25)(?![\d/]|[.,]\d))");
  return p;
}
const Pola& pola_tigaperempat() {
  static const Pola p(R"((?<![\d.,/])(?:3\s*/\s*4|0[.,]75)(?![\d/]|[.,]\d))");
  return p;
}

const Pola& pola_campuran() {
  // The groups are the two parts of a mix, with the material names around them left out: "1 pc : 4
  // ps" becomes " r1t4 ".
  static const Pola p(R"(\b(\d+)\s*(?:sp|pc|semen|kp)?\s*:\s*(\d+)\s*(?:pp|ps|pasir|sp)?\b)");
  return p;
}

bool hanya_huruf(std::string_view kata) {
  for (size_t i = 0; i < kata.size();)
    if (!huruf(titik_kode(kata, i))) return false;
  return true;
}

std::string gabung(const std::vector<std::string_view>& kata) {
  std::string s;
  for (auto k : kata) {
    if (!s.empty()) s += ' ';
    s += k;
  }
  return s;
}

}  // namespace

// Returns a view into `teks`, so the caller keeps the text alive.
std::string_view pangkas(std::string_view teks) {
  size_t awal = 0;
  while (awal < teks.size()) {
    // Reads ahead on a copy, so that the first character that is not white space stays in the
    // result.
    size_t j = awal;
    if (!spasi(titik_kode(teks, j))) break;
    awal = j;
  }
  size_t akhir = teks.size();
  while (akhir > awal) {
    int32_t pos = static_cast<int32_t>(akhir);
    UChar32 c;
    // Steps back one whole character and does not go below `awal`. Ill-formed bytes come back
    // negative, are no white space, and so stay.
    U8_PREV(teks.data(), static_cast<int32_t>(awal), pos, c);
    if (!spasi(c)) break;
    akhir = static_cast<size_t>(pos);
  }
  return teks.substr(awal, akhir - awal);
}

std::string huruf_kecil(std::string_view teks) {
  // Most texts are plain ASCII, whose lower case is each byte's own: the
  // round trip through UTF-16 cost more than the rest of a BoQ line's check
  // (its total-line test, its duplicate key, its units, each a lower case).
  if (std::all_of(teks.begin(), teks.end(), [](unsigned char c) { return c < 0x80; })) {
    std::string s(teks);
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  }
  // ICU replaces ill-formed bytes with U+FFFD on the way in. The root locale keeps the result the
  // same on every machine, with no language's special rules for letters such as "i".
  auto u = icu::UnicodeString::fromUTF8(icu::StringPiece(teks.data(), static_cast<int32_t>(teks.size())));
  u.toLower(icu::Locale::getRoot());
  std::string s;
  u.toUTF8String(s);
  return s;
}

// `awal` holds the start of the current word, or npos between words, so runs of white space give
// no empty pieces. The pieces are views into `teks`.
std::vector<std::string_view> pisah_spasi(std::string_view teks) {
  std::vector<std::string_view> hasil;
  size_t i = 0, awal = std::string_view::npos;
  while (i < teks.size()) {
    size_t j = i;
    bool sp = spasi(titik_kode(teks, j));
    if (sp && awal != std::string_view::npos) {
      hasil.push_back(teks.substr(awal, i - awal));
      awal = std::string_view::npos;
    } else if (!sp && awal == std::string_view::npos) {
      awal = i;
    }
    i = j;
  }
  if (awal != std::string_view::npos) hasil.push_back(teks.substr(awal));
  return hasil;
}

// Lower case comes first because the patterns are written in it. The replacements must run before
// the cleaning below, which turns "/" and ":" into blanks: "1/2" would fall apart into "1 2".
std::string normalisasi_uraian(std::string_view teks) {
  std::string s = huruf_kecil(teks);
  if (s.find('/') != std::string::npos || s.find("0,") != std::string::npos || s.find("0.") != std::string::npos) {
    s = pola_setengah().ganti(s, "½");
    s = pola_seperempat().ganti(s, "¼");
    s = pola_tigaperempat().ganti(s, "¾");
  }
  // Each pattern needs its sign ("x" or "×", ":"): most descriptions have
  // none, and a search for it costs less than running the pattern.
  if (s.find('x') != std::string::npos || s.find("×") != std::string::npos) s = pola_ukuran().ganti(s, "${1}x${2}");
  if (s.find(':') != std::string::npos) s = pola_campuran().ganti(s, " r${1}t${2} ");

  std::string bersih;
  bersih.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t mulai = i;
    UChar32 c = titik_kode(s, i);
    // Apostrophes vanish without a blank, so "f'c" becomes "fc"; other signs become a blank and
    // part the words.
    if (c == '\'' || c == '`' || c == 0x2019) continue;
    bool simpan = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == ',' || (c >= 0xAA && (huruf(c) || angka(c)));
    if (simpan)
      bersih.append(s, mulai, i - mulai);
    else
      bersih += ' ';
  }

  std::vector<std::string> keluar;
  for (auto kata : pisah_spasi(bersih)) {
    // Joins a number to a preceding word of one or two letters: "k 225" becomes "k225", while
    // "besi 10" stays apart. After joining, the word is no longer letters only, so a further
    // number starts its own. The length is in bytes.
    if (!keluar.empty() && kata[0] >= '0' && kata[0] <= '9' && keluar.back().size() <= 2 &&
        hanya_huruf(keluar.back()))
      keluar.back() += kata;
    else
      keluar.emplace_back(kata);
  }
  std::string hasil;
  for (auto& k : keluar) {
    if (!hasil.empty()) hasil += ' ';
    hasil += k;
  }
  return hasil;
}

// Builds marks from the normalized text: "Beton f'c 25" becomes "beton fc25" and gives " =k=
// =fc25=". The leading "=k=" says that some grade was found; without one the result is empty.
std::string tanda_mutu(std::string_view uraian) {
  const std::string n = normalisasi_uraian(uraian);
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::string nilai;
  bool ada = false;
  for (size_t i = 0; i + 2 < n.size(); ++i) {
    if (n[i] != 'f' || n[i + 1] != 'c' || !digit(n[i + 2])) continue;
    size_t j = i + 2;
    while (j < n.size() && (digit(n[j]) || n[j] == '.' || n[j] == ',')) ++j;
    nilai += " =fc" + n.substr(i + 2, j - i - 2) + "=";
    ada = true;
  }
  for (std::string_view w : pisah_spasi(n)) {
    if (w.size() < 2 || w[0] != 'k' || !(digit(w[1]) || w[1] == '.')) continue;
    // Set before the number is read, so a grade that angka_mutu_k refuses still yields the plain
    // "=k=" mark.
    ada = true;
    if (const auto x = angka_mutu_k(w)) nilai += " =k" + std::to_string(static_cast<int>(std::floor(*x))) + "=";
  }
  return ada ? " =k=" + nilai : std::string();
}

namespace {

void tulis_heks(std::string& s, UChar32 c) {
  // Eight hex digits hold a full 32-bit value, so to_chars cannot run out of room.
  char b[8];
  const auto [akhir, ec] = std::to_chars(b, b + sizeof b, static_cast<uint32_t>(c), 16);
  s.append(b, akhir);
}

std::string kata_satu(UChar32 c) {
  std::string s = "u";
  tulis_heks(s, c);
  return s;
}

// The "x" is no hex digit, so it parts the two numbers clearly: "ab" gives "b61x62". The first
// letter (u, b or a) tells single characters, pairs and code beginnings apart.
std::string kata_dua(UChar32 a, UChar32 b) {
  std::string s = "b";
  tulis_heks(s, a);
  s += 'x';
  tulis_heks(s, b);
  return s;
}

// Each character of a piece with no blank, and each two side by side.
template <class F>
void tiap_huruf(std::string_view potongan, F tulis) {
  UChar32 sebelum = -1;
  for (std::size_t i = 0; i < potongan.size();) {
    const UChar32 c = titik_kode(potongan, i);
    if (c < 0) {
      // No pair may span ill-formed bytes, so the next character starts anew.
      sebelum = -1;
      continue;
    }
    tulis(kata_satu(c));
    if (sebelum >= 0) tulis(kata_dua(sebelum, c));
    sebelum = c;
  }
}

}  // namespace

// Makes the sorted, unique search words of one entry: characters and pairs from each word of
// `normal`, the start of the code, and a word for a grade mark. Pairs do not cross a blank.
std::string huruf_cari(std::string_view normal, std::string_view kode, std::string_view tanda) {
  std::vector<std::string> kata;
  for (auto w : pisah_spasi(normal)) tiap_huruf(w, [&](std::string k) { kata.push_back(std::move(k)); });
  const std::string kecil = huruf_kecil(kode);
  if (!kecil.empty()) {
    std::size_t i = 0;
    titik_kode(kecil, i);
    // Two words for the code, one for its first character and one for its first two: "A.1" gives
    // "a61" and "a61x2e". With a one-character code they are equal and merge below.
    kata.push_back(huruf_cari_awal_kode(std::string_view(kecil).substr(0, i)));
    kata.push_back(huruf_cari_awal_kode(kecil));
  }
  if (tanda.find("=k=") != std::string_view::npos) kata.emplace_back(HURUF_CARI_MUTU);
  // unique removes only neighbours, so sorting must come first.
  std::sort(kata.begin(), kata.end());
  kata.erase(std::unique(kata.begin(), kata.end()), kata.end());
  std::string s;
  for (const auto& k : kata) {
    if (!s.empty()) s += ' ';
    s += k;
  }
  return s;
}

std::size_t jumlah_titik_kode(std::string_view teks) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < teks.size(); ++n) titik_kode(teks, i);
  return n;
}

// The words that huruf_cari also makes for a text with this piece inside one word. Several
// characters give pairs only, a single one its own word. A match is necessary but not sufficient:
// "abxbc" has both pairs of "abc".
std::vector<std::string> huruf_cari_potongan(std::string_view potongan) {
  std::vector<std::string> kata;
  const std::size_t n = jumlah_titik_kode(potongan);
  tiap_huruf(potongan, [&](std::string k) {
    if (n == 1 || k[0] == 'b') kata.push_back(std::move(k));
  });
  std::sort(kata.begin(), kata.end());
  kata.erase(std::unique(kata.begin(), kata.end()), kata.end());
  return kata;
}

std::string huruf_cari_awal_kode(std::string_view awal) {
  // `awal` must not be empty; huruf_cari checks that first. Characters after the second are
  // ignored.
  std::size_t i = 0;
  const UChar32 a = titik_kode(awal, i);
  std::string s = "a";
  tulis_heks(s, a);
  if (i < awal.size()) {
    s += 'x';
    tulis_heks(s, titik_kode(awal, i));
  }
  return s;
}

std::optional<double> angka_mutu_k(std::string_view kata) {
  if (kata.size() < 2 || kata[0] != 'k') return std::nullopt;
  double x = 0;
  const auto [p, ec] = std::from_chars(kata.data() + 1, kata.data() + kata.size(), x, std::chars_format::general);
  // from_chars also accepts "inf" and "nan", hence the isfinite test. What follows the "k" must be
  // read to its end, so "k225a" and "k22,5" give none.
  if (ec != std::errc() || p != kata.data() + kata.size() || !std::isfinite(x)) return std::nullopt;
  if (x < MUTU_K_TERKECIL || x > MUTU_K_TERBESAR) return std::nullopt;
  return x;
}

// Strips a unit to its bare form, then maps known spellings to one key: "M²" gives "m2", "Unit"
// gives "bh". An unlisted unit comes back stripped, so "Zak." gives "zak".
std::string normalisasi_satuan(std::string_view teks) {
  std::string kecil = huruf_kecil(teks);
  std::string s;
  s.reserve(kecil.size());
  for (size_t i = 0; i < kecil.size();) {
    size_t mulai = i;
    UChar32 c = titik_kode(kecil, i);
    switch (c) {
      case 0x00B2: s += '2'; break;
      case 0x00B3: s += '3'; break;
      case '\'': case 0x2019: case '`': case ' ': case '.': case '-': break;
      default: s.append(kecil, mulai, i - mulai);
    }
  }
  struct Sinonim {
    std::string_view kunci;
    std::initializer_list<std::string_view> bentuk;
  };
  // Forms are compared after stripping, so they must be listed in lower case without blanks, dots,
  // strips or apostrophes; "m lari" is found as "mlari".
  static const std::array<Sinonim, 8> daftar{{
      {"m", {"m", "m1", "ml", "mr", "mlari", "meter", "mpanjang", "meterlari"}},
      {"m2", {"m2", "mpersegi", "meterpersegi"}},
      {"m3", {"m3", "kubik", "mkubik", "meterkubik"}},
      {"bh", {"bh", "unt", "pcs", "buah", "unit"}},
      {"titik", {"tt", "ttk", "titik"}},
      {"ls", {"ls", "pkt", "paket", "lumsum", "lumpsum"}},
      {"kg", {"kg", "kilogram"}},
      {"lbr", {"lbr", "lembar"}},
  }};
  for (const auto& d : daftar)
    for (auto b : d.bentuk)
      if (s == b) return std::string(d.kunci);
  return s;
}

std::string rapikan_teks(std::string_view teks) {
  // Kept in a local because the pieces are views into it until gabung copies them.
  std::string kecil = huruf_kecil(teks);
  return gabung(pisah_spasi(kecil));
}

// "{}" takes the next value and "{2}" the one at index 2, counted from 0; a numbered one does not
// move the counter of "{}". With "3" as the one value, "{} dari {0}" gives "3 dari 3". An index
// past the end inserts nothing, and inserted values are not searched for placeholders.
std::string isi_pesan(std::string_view tpl, std::span<const std::string> nilai) {
  std::string s;
  s.reserve(tpl.size() + 32);
  size_t urut = 0;
  auto ambil = [&](size_t n) {
    if (n < nilai.size()) s += nilai[n];
  };
  for (size_t i = 0; i < tpl.size(); ++i) {
    char c = tpl[i];
    // Doubled braces are tested first; otherwise "{{0}" would insert a value instead of giving
    // "{0}".
    if (c == '{' && i + 1 < tpl.size() && tpl[i + 1] == '{') {
      s += '{';
      ++i;
    } else if (c == '}' && i + 1 < tpl.size() && tpl[i + 1] == '}') {
      s += '}';
      ++i;
    } else if (c == '{') {
      size_t j = i + 1;
      while (j < tpl.size() && tpl[j] >= '0' && tpl[j] <= '9') ++j;
      // At most nine digits, so stoul cannot overflow.
      if (j < tpl.size() && tpl[j] == '}' && j - i - 1 <= 9) {
        if (j == i + 1)
          ambil(urut++);
        else
          ambil(std::stoul(std::string(tpl.substr(i + 1, j - i - 1))));
        i = j;
      } else {
        s += c;  // not a placeholder: kept as written
      }
    } else {
      s += c;
    }
  }
  return s;
}

std::string sisipan_oleh(const std::optional<std::string>& nama) {
  // Carries its own leading blank, so it can be appended directly whether or not there is a name.
  return nama ? " oleh " + *nama : std::string();
}

bool teks_opsional_beda(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  // No value and an empty text count as different.
  return a != b;
}

namespace {

// A letter or digit as matching keys and file names count them: the
// Alphabetic property or a numeric category.
bool huruf_atau_angka(UChar32 c) {
  if (c >= 0 && c < 0x80) return huruf(c) || angka(c);
  auto jenis = u_charType(c);
  return u_isUAlphabetic(c) || jenis == U_DECIMAL_DIGIT_NUMBER || jenis == U_LETTER_NUMBER || jenis == U_OTHER_NUMBER;
}

}  // namespace

// Keeps lower-case letters and numbers only, so spelling differences in blanks and signs
// disappear: "Semen 50-kg" and "semen 50 KG" both give "semen50kg". Ill-formed bytes are dropped.
std::string kunci_teks(std::string_view teks) {
  std::string kecil = huruf_kecil(teks);
  std::string kunci;
  std::size_t i = 0;
  while (i < kecil.size()) {
    std::size_t awal = i;
    UChar32 c = titik_kode(kecil, i);
    if (c < 0) continue;
    if (huruf_atau_angka(c)) kunci.append(kecil, awal, i - awal);
  }
  return kunci;
}

// Keeps the case and turns each other character into one "-", without merging runs: "RAB 1/2"
// gives "RAB-1-2" and "a, b" gives "a--b".
std::string nama_berkas_alnum(std::string_view teks) {
  std::string keluar;
  std::size_t i = 0;
  while (i < teks.size()) {
    std::size_t awal = i;
    UChar32 c = titik_kode(teks, i);
    if (c >= 0 && huruf_atau_angka(c))
      keluar.append(teks, awal, i - awal);
    else
      keluar += '-';
  }
  return keluar;
}

// Writes one to four bytes at `w`, without a closing zero, and returns the position after them;
// the caller provides the room. 0xBD takes the two-byte branch and becomes C2 BD. The value is not
// checked for surrogates or for the U+10FFFF limit.
char* tulis_utf8(char* w, uint32_t c) {
  if (c < 0x80) {
    *w++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *w++ = static_cast<char>(0xC0 | (c >> 6));
    *w++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *w++ = static_cast<char>(0xE0 | (c >> 12));
    *w++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *w++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *w++ = static_cast<char>(0xF0 | (c >> 18));
    *w++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *w++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *w++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return w;
}

void tambah_utf8(std::string& s, uint32_t c) {
  // Four bytes are the most that tulis_utf8 writes.
  char b[4];
  s.append(b, static_cast<std::size_t>(tulis_utf8(b, c) - b));
}

}  // namespace kestrova
