// An approved bill's frozen record packed into compact bytes, and read back into its JSON text.
#include "inti/src/lib/rekaman_padat.hpp"

#include <zlib.h>

#include <array>
#include <charconv>
#include <cstring>
#include <vector>

namespace kestrova {

size_t akhir_nilai_json(std::string_view t, size_t i) {
  // A frozen bill's line array runs to megabytes: the bytes between the
  // ones that matter are skipped a table look-up or a memchr at a time.
  static constexpr auto PENTING = [] {
    std::array<bool, 256> a{};
    for (unsigned char c : std::string_view("\"[]{},")) a[c] = true;
    return a;
  }();
  const char* const awal = t.data();
  const char* const akhir = awal + t.size();
  int dalam = 0;
  for (const char* p = awal + i; p < akhir; ++p) {
    while (p < akhir && !PENTING[static_cast<unsigned char>(*p)]) ++p;
    if (p == akhir) break;
    const char c = *p;
    if (c == '"') {
      // To the closing quote: one not preceded by an odd run of backslashes.
      const char* q = p + 1;
      while (true) {
        q = static_cast<const char*>(std::memchr(q, '"', static_cast<size_t>(akhir - q)));
        if (!q) return std::string_view::npos;
        const char* b = q;
        while (b > p + 1 && b[-1] == '\\') --b;
        if ((q - b) % 2 == 0) break;
        ++q;
      }
      p = q;
      if (dalam == 0) return static_cast<size_t>(p - awal) + 1;
    } else if (c == '[' || c == '{') {
      ++dalam;
    } else if (c == ']' || c == '}') {
      if (--dalam == 0) return static_cast<size_t>(p - awal) + 1;
      if (dalam < 0) return static_cast<size_t>(p - awal);
    } else if (dalam == 0) {  // a comma
      return static_cast<size_t>(p - awal);
    }
  }
  return dalam == 0 ? t.size() : std::string_view::npos;
}

namespace {

// The kept bytes: a mark, the form, the length of the record's text and of
// what was deflated (8 bytes each, least significant first), then zlib's
// stream of it.
constexpr std::string_view TANDA = "KRB";
enum Bentuk : char { BARIS = 'B', UTUH = 'U' };
constexpr size_t KEPALA = TANDA.size() + 1 + 16;

// zlib's default level: a record is kept once and read for years, and
// deflating one of 10,000 lines takes a fraction of its approval.
constexpr int TINGKAT = Z_DEFAULT_COMPRESSION;

void tulis_u64(std::string& s, uint64_t x) {
  for (int i = 0; i < 8; ++i) s.push_back(static_cast<char>((x >> (8 * i)) & 0xff));
}
uint64_t baca_u64(std::string_view s, size_t i) {
  uint64_t x = 0;
  for (int k = 0; k < 8; ++k) x |= uint64_t{static_cast<unsigned char>(s[i + k])} << (8 * k);
  return x;
}

// The compact form of a record with a line array (see bentang_baris):
//   the member names of a line, as in the text, joined by commas
//   the text up to and including the array's opening bracket
//   the number of lines
//   each member's value in every line, one a line, member after member
//   the text from the array's closing bracket on
// each ended by a newline but the last. JSON written without spaces holds
// no newline, so none can be mistaken. None when the text is not of that
// shape.
std::optional<std::string> ringkas_baris(std::string_view t) {
  if (t.empty() || t[0] != '{' || t.find('\n') != std::string_view::npos) return std::nullopt;
  // The top-level member "item".
  size_t i = 1, awal = 0, akhir = 0;
  while (true) {
    if (i >= t.size() || t[i] != '"') return std::nullopt;
    const size_t k = akhir_nilai_json(t, i);
    if (k == std::string_view::npos || k >= t.size() || t[k] != ':') return std::nullopt;
    const size_t v = k + 1, w = akhir_nilai_json(t, v);
    if (w == std::string_view::npos || w == v || w >= t.size()) return std::nullopt;
    if (t.substr(i, k - i) == "\"item\"" && t[v] == '[') {
      awal = v, akhir = w;
      break;
    }
    if (t[w] != ',') return std::nullopt;
    i = w + 1;
  }
  // Its lines: objects of the same members, in the same order.
  std::vector<std::string_view> kunci, nilai;
  size_t n = 0, p = awal + 1;
  if (t[p] == ']') return std::nullopt;
  while (true) {
    if (t[p] != '{') return std::nullopt;
    ++p;
    size_t m = 0;
    while (true) {
      if (t[p] != '"') return std::nullopt;
      const size_t k = akhir_nilai_json(t, p);
      if (k == std::string_view::npos || k >= akhir || t[k] != ':') return std::nullopt;
      const std::string_view nama = t.substr(p, k - p);
      if (n == 0) kunci.push_back(nama);
      else if (m >= kunci.size() || kunci[m] != nama) return std::nullopt;
      const size_t w = akhir_nilai_json(t, k + 1);
      if (w == std::string_view::npos || w == k + 1 || w >= akhir) return std::nullopt;
      nilai.push_back(t.substr(k + 1, w - k - 1));
      ++m;
      p = w + 1;
      if (t[w] == '}') break;
      if (t[w] != ',') return std::nullopt;
    }
    if (m != kunci.size()) return std::nullopt;
    ++n;
    if (p >= akhir) return std::nullopt;
    if (t[p] == ']' && p + 1 == akhir) break;
    if (t[p] != ',') return std::nullopt;
    ++p;
  }
  std::string s;
  s.reserve(t.size());
  for (size_t k = 0; k < kunci.size(); ++k) {
    if (k) s += ',';
    s += kunci[k];
  }
  s += '\n';
  s += t.substr(0, awal + 1);
  s += '\n';
  s += std::to_string(n);
  for (size_t k = 0; k < kunci.size(); ++k)
    for (size_t b = 0; b < n; ++b) {
      s += '\n';
      s += nilai[b * kunci.size() + k];
    }
  s += '\n';
  s += t.substr(akhir - 1);
  return s;
}

// ringkas_baris's form taken apart, its views into the form's text.
struct Bentuk_ {
  std::string_view depan, belakang;    // before and after the lines
  std::vector<std::string_view> kunci;  // the member names
  size_t n = 0;                         // lines
  std::vector<std::string_view> nilai;  // member by member, a value per line
};

std::optional<Bentuk_> urai_bentuk(std::string_view s) {
  BacaBaris baris{s};
  auto nama = baris(), depan = baris(), jumlah = baris();
  if (!nama || !depan || !jumlah) return std::nullopt;
  Bentuk_ b;
  b.depan = *depan;
  for (size_t i = 0; i < nama->size();) {
    const size_t e = akhir_nilai_json(*nama, i);
    if (e == std::string_view::npos || e == i) return std::nullopt;
    b.kunci.push_back(nama->substr(i, e - i));
    i = e + (e < nama->size() ? 1 : 0);
  }
  if (std::from_chars(jumlah->data(), jumlah->data() + jumlah->size(), b.n).ec != std::errc() || b.kunci.empty() ||
      b.n > s.size() / b.kunci.size())
    return std::nullopt;
  b.nilai.resize(b.n * b.kunci.size());
  for (auto& v : b.nilai) {
    auto x = baris();
    if (!x) return std::nullopt;
    v = *x;
  }
  b.belakang = s.substr(baris.p);
  return b;
}

// The text back from ringkas_baris's form; `panjang` is the text's length.
std::optional<std::string> bentang_baris(std::string_view s, size_t panjang) {
  auto b = urai_bentuk(s);
  if (!b) return std::nullopt;
  std::string t;
  t.reserve(panjang);
  t += b->depan;
  for (size_t i = 0; i < b->n; ++i) {
    if (i) t += ',';
    t += '{';
    for (size_t k = 0; k < b->kunci.size(); ++k) {
      if (k) t += ',';
      t += b->kunci[k];
      t += ':';
      t += b->nilai[k * b->n + i];
    }
    t += '}';
  }
  t += b->belakang;
  if (t.size() != panjang) return std::nullopt;
  return t;
}

constexpr std::string_view RUSAK = "Rekaman tagihan yang dibekukan rusak.";

// The kept bytes inflated: their form and what was deflated.
Bantu<std::pair<char, std::vector<char>>> kembangkan(std::string_view padat) {
  if (!rekaman_padat(padat)) return std::unexpected(std::string(RUSAK));
  const uint64_t panjang = baca_u64(padat, TANDA.size() + 1), n = baca_u64(padat, TANDA.size() + 9);
  // Deflate shrinks at most about a thousandfold: lengths beyond that are
  // no record of these bytes (and no allocation is made of them).
  const uint64_t batas = (padat.size() - KEPALA + 64) * 1100;
  if (n > batas || panjang > batas * 2) return std::unexpected(std::string(RUSAK));
  std::vector<char> isi(n);
  uLongf keluar = n;
  if (uncompress(reinterpret_cast<Bytef*>(isi.data()), &keluar, reinterpret_cast<const Bytef*>(padat.data() + KEPALA),
                 padat.size() - KEPALA) != Z_OK ||
      keluar != n)
    return std::unexpected(std::string(RUSAK));
  return std::pair{padat[TANDA.size()], std::move(isi)};
}

}  // namespace

std::string padatkan_rekaman(std::string_view teks) {
  std::optional<std::string> r = ringkas_baris(teks);
  // Only a form that gives the text back byte for byte is kept so, and
  // only of JSON: a reader of a few of its members (kolom_rekaman) takes
  // the lines' values as they stand.
  if (r && (bentang_baris(*r, teks.size()) != teks || !json::accept(teks))) r.reset();
  const std::string_view isi = r ? std::string_view(*r) : teks;
  uLongf n = compressBound(isi.size());
  std::string s(TANDA);
  s += r ? BARIS : UTUH;
  tulis_u64(s, teks.size());
  tulis_u64(s, isi.size());
  s.resize(KEPALA + n);
  compress2(reinterpret_cast<Bytef*>(s.data() + KEPALA), &n, reinterpret_cast<const Bytef*>(isi.data()), isi.size(),
            TINGKAT);
  s.resize(KEPALA + n);
  return s;
}

bool rekaman_padat(std::string_view isi) {
  return isi.size() >= KEPALA && isi.starts_with(TANDA) && (isi[TANDA.size()] == BARIS || isi[TANDA.size()] == UTUH);
}

Bantu<std::string> bentangkan_rekaman(std::string_view padat) {
  auto [bentuk, isi] = COBA(kembangkan(padat));
  const uint64_t panjang = baca_u64(padat, TANDA.size() + 1);
  const std::string_view s(isi.data(), isi.size());
  if (bentuk == UTUH) {
    if (s.size() != panjang) return std::unexpected(std::string(RUSAK));
    return std::string(s);
  }
  auto t = bentang_baris(s, panjang);
  if (!t) return std::unexpected(std::string(RUSAK));
  return std::move(*t);
}

Bantu<std::optional<KolomRekaman>> kolom_rekaman(std::string_view padat, std::span<const std::string_view> nama) {
  auto [bentuk, isi] = COBA(kembangkan(padat));
  if (bentuk == UTUH) return std::nullopt;
  KolomRekaman k;
  k.isi = std::move(isi);
  auto b = urai_bentuk(std::string_view(k.isi.data(), k.isi.size()));
  if (!b) return std::unexpected(std::string(RUSAK));
  k.luar.assign(b->depan).append(b->belakang);
  k.baris = b->n;
  for (std::string_view cari : nama) {
    // The member's name as the text writes it; of a name repeated in a
    // line the last, as a parse keeps it.
    std::vector<std::string_view> kolom;
    for (size_t i = b->kunci.size(); i-- > 0;) {
      if (b->kunci[i].size() != cari.size() + 2 || b->kunci[i].substr(1, cari.size()) != cari) continue;
      kolom.assign(b->nilai.begin() + static_cast<std::ptrdiff_t>(i * b->n),
                   b->nilai.begin() + static_cast<std::ptrdiff_t>((i + 1) * b->n));
      break;
    }
    k.kolom.push_back(std::move(kolom));
  }
  return k;
}

}  // namespace kestrova
