// The one spreadsheet reader: workbooks and delimited text as sheets of cell texts, and the choice of a sheet.
#include "inti/src/format/baca_lembar.hpp"

#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "inti/src/format/baca_arsip.hpp"
#include "inti/src/format/baca_buku.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

using namespace baca_dalam;

namespace {

// One code point of `s` at byte `i`, advancing `i`; an ill-formed sequence
// comes back negative. Works on a small window, so offsets never overflow.
UChar32 titik_kode(std::string_view s, std::size_t& i) {
  UChar32 c;
  int32_t pos = 0;
  int32_t n = static_cast<int32_t>(std::min<std::size_t>(s.size() - i, 4));
  U8_NEXT(s.data() + i, pos, n, c);
  i += static_cast<std::size_t>(pos);
  return c;
}

}  // namespace

namespace baca_dalam {

// ---- cell texts ------------------------------------------------------------

std::string teks_sel(const Sel& s) {
  switch (s.jenis) {
    case Jenis::teks:
      return std::string(pangkas(s.teks));
    case Jenis::iso:
    case Jenis::galat:
      return s.teks;
    case Jenis::logika:
      return s.angka != 0 ? "true" : "false";
    case Jenis::tanggal:
      return angka_titik(s.angka);
    case Jenis::angka:
      if (std::fabs(s.angka) < 1e15 && s.angka == std::trunc(s.angka))
        return std::to_string(static_cast<long long>(s.angka));
      return angka_koma(s.angka);
  }
  return {};
}

// ---- one sheet as it is read ---------------------------------------------

namespace {

// The heap bytes of a text beyond its own object (short texts have none).
std::uint64_t heap_teks(const std::string& t) {
  return t.capacity() > std::string().capacity() ? t.capacity() + 1 : 0;
}

// The capacity a vector of `kini` slots grows to for `n`: doubling, as the
// library would, so that a row filled cell by cell is not copied each time.
std::size_t kapasitas_baru(std::size_t kini, std::size_t n) { return std::max(n, kini * 2); }

}  // namespace

SusunLembar::SusunLembar(SusunLembar&& o) noexcept
    : a_(o.a_),
      baris_(std::move(o.baris_)),
      gabungan_(std::move(o.gabungan_)),
      tersembunyi_(std::move(o.tersembunyi_)),
      r0_(o.r0_),
      c1_(o.c1_),
      pakai_sel_(std::exchange(o.pakai_sel_, 0)),
      pakai_memori_(std::exchange(o.pakai_memori_, 0)) {}

SusunLembar& SusunLembar::operator=(SusunLembar&& o) noexcept {
  if (this == &o) return *this;
  kembalikan();
  a_ = o.a_;
  baris_ = std::move(o.baris_);
  gabungan_ = std::move(o.gabungan_);
  tersembunyi_ = std::move(o.tersembunyi_);
  r0_ = o.r0_;
  c1_ = o.c1_;
  pakai_sel_ = std::exchange(o.pakai_sel_, 0);
  pakai_memori_ = std::exchange(o.pakai_memori_, 0);
  return *this;
}

SusunLembar::~SusunLembar() { kembalikan(); }

void SusunLembar::kembalikan() {
  a_->sel += std::exchange(pakai_sel_, 0);
  a_->memori += std::exchange(pakai_memori_, 0);
}

bool SusunLembar::biaya(std::uint64_t sel, std::uint64_t memori) {
  if (sel > a_->sel || memori > a_->memori) return false;
  a_->sel -= sel;
  a_->memori -= memori;
  pakai_sel_ += sel;
  pakai_memori_ += memori;
  return true;
}

bool SusunLembar::lebarkan(std::vector<std::string>& b, std::size_t n) {
  if (n <= b.size()) return true;
  std::size_t kap = b.capacity() >= n ? b.capacity() : kapasitas_baru(b.capacity(), n);
  if (!biaya(n - b.size(), (kap - b.capacity()) * sizeof(std::string))) return false;
  b.reserve(kap);
  b.resize(n);
  return true;
}

bool SusunLembar::tulis(std::string& sel, std::string_view teks) {
  std::string baru(teks);
  if (!biaya(0, heap_teks(baru))) return false;
  std::uint64_t lama = heap_teks(sel);
  a_->memori += lama;
  pakai_memori_ -= lama;
  sel = std::move(baru);
  return true;
}

bool SusunLembar::taruh(const Sel& s) {
  if (s.baris >= baris_.size()) {
    std::size_t n = s.baris + 1ull;
    std::size_t kap = baris_.capacity() >= n ? baris_.capacity() : kapasitas_baru(baris_.capacity(), n);
    // Every row counts as a cell, since even an empty row costs memory.
    if (!biaya(n - baris_.size(), (kap - baris_.capacity()) * sizeof(baris_[0]))) return false;
    baris_.reserve(kap);
    baris_.resize(n);
  }
  auto& b = baris_[s.baris];
  if (!lebarkan(b, s.kolom + 1ull)) return false;
  r0_ = std::min(r0_, s.baris);
  c1_ = std::max(c1_, s.kolom);
  return tulis(b[s.kolom], teks_sel(s));
}

bool SusunLembar::gabung(const Gabungan& g) {
  if (gabungan_.size() == gabungan_.capacity() &&
      !biaya(0, (kapasitas_baru(gabungan_.capacity(), gabungan_.size() + 1) - gabungan_.capacity()) * sizeof g))
    return false;
  gabungan_.reserve(kapasitas_baru(gabungan_.capacity(), gabungan_.size() + 1));
  gabungan_.push_back(g);
  return true;
}

bool SusunLembar::lengkapi() {
  if (r0_ == UINT32_MAX) return true;
  for (std::size_t r = r0_; r < baris_.size(); ++r) {
    auto& b = baris_[r];
    // Exactly as wide as the sheet: padding never doubles.
    std::size_t n = c1_ + 1ull;
    if (b.size() >= n) continue;
    std::size_t kap = std::max(b.capacity(), n);
    if (!biaya(n - b.size(), (kap - b.capacity()) * sizeof(std::string))) return false;
    b.reserve(kap);
    b.resize(n);
  }
  return true;
}

bool SusunLembar::isi_gabungan() {
  // Regions may overlap; the cells they visit are bounded all together,
  // so that many regions over one large sheet cannot spin for hours.
  std::uint64_t kunjungan = 0;
  for (const Gabungan& g : gabungan_) {
    if (g.r0 >= baris_.size() || g.c0 >= baris_[g.r0].size()) continue;
    if (g.r1 < g.r0 || g.c1 < g.c0) continue;
    std::string v = baris_[g.r0][g.c0];
    if (v.empty()) continue;
    std::size_t akhir = std::min<std::size_t>(g.r1, baris_.size() - 1);
    for (std::size_t r = g.r0; r <= akhir; ++r) {
      kunjungan += g.c1 - g.c0 + 1ull;
      if (kunjungan > 4 * BATAS_SEL) return false;
      auto& b = baris_[r];
      if (!lebarkan(b, g.c1 + 1ull)) return false;
      for (std::size_t c = g.c0; c <= g.c1; ++c)
        if (b[c].empty() && !tulis(b[c], v)) return false;
    }
  }
  return true;
}

bool SusunLembar::sembunyikan(std::uint32_t r0, std::uint32_t r1) {
  if (r1 < r0) return true;
  if (!tersembunyi_.empty() && r0 >= tersembunyi_.back().first && r0 <= tersembunyi_.back().second + 1ull) {
    tersembunyi_.back().second = std::max(tersembunyi_.back().second, r1);
    return true;
  }
  if (tersembunyi_.size() == tersembunyi_.capacity() &&
      !biaya(0, (kapasitas_baru(tersembunyi_.capacity(), tersembunyi_.size() + 1) - tersembunyi_.capacity()) *
                    sizeof tersembunyi_[0]))
    return false;
  tersembunyi_.reserve(kapasitas_baru(tersembunyi_.capacity(), tersembunyi_.size() + 1));
  tersembunyi_.emplace_back(r0, r1);
  return true;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> SusunLembar::tersembunyi() const {
  auto g = tersembunyi_;
  std::sort(g.begin(), g.end());
  std::size_t n = 0;
  for (const auto& x : g) {
    if (n > 0 && x.first <= g[n - 1].second + 1ull) g[n - 1].second = std::max(g[n - 1].second, x.second);
    else g[n++] = x;
  }
  g.resize(n);
  return g;
}

std::vector<std::vector<std::string>> SusunLembar::ambil_baris() && {
  pakai_sel_ = 0;
  pakai_memori_ = 0;
  return std::move(baris_);
}

}  // namespace baca_dalam

namespace {

// ---- the workbook path -----------------------------------------------------

std::unique_ptr<BukuKerja> buka_buku(std::string_view isi, AnggaranBerkas& a) {
  if (auto b = buka_xlsx(isi, a)) return b;
  if (a.inflasi_habis) return nullptr;
  if (auto b = buka_ods(isi, a)) return b;
  if (a.inflasi_habis) return nullptr;
  return buka_xls(isi, a);
}

std::string pesan_arsip(std::string_view jenis) {
  std::string p(PESAN_BERKAS_ARSIP);
  p.replace(p.find("{}"), 2, jenis);
  return p;
}

// What the first bytes say the file is, as far as the choice of reader goes.
enum class IsiBerkas { buku, pdf, arsip_lain, lain };

IsiBerkas jenis_isi(std::string_view isi, std::string_view& nama_arsip) {
  using namespace std::string_view_literals;
  if (isi.starts_with("PK\x03\x04"sv) || isi.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv)) return IsiBerkas::buku;
  if (isi.starts_with("%PDF"sv)) return IsiBerkas::pdf;
  constexpr std::pair<std::string_view, std::string_view> ARSIP[] = {
      {"Rar!\x1A\x07"sv, "RAR"}, {"7z\xBC\xAF\x27\x1C"sv, "7z"}, {"\x1F\x8B"sv, "gzip"}};
  for (const auto& [awal, nama] : ARSIP)
    if (isi.starts_with(awal)) {
      nama_arsip = nama;
      return IsiBerkas::arsip_lain;
    }
  return IsiBerkas::lain;
}

Bantu<std::vector<LembarBaca>> baca_buku(std::string_view isi, bool gabungan) {
  AnggaranBerkas anggaran(isi.size());
  auto buku = buka_buku(isi, anggaran);
  if (anggaran.inflasi_habis) return std::unexpected(std::string(PESAN_EXCEL_TERLALU_BESAR));
  if (anggaran.bersandi) return std::unexpected(std::string(PESAN_EXCEL_BERSANDI));
  if (!buku) {
    // A zip with none of the parts a workbook starts from is an archive
    // of other files; one with them is a damaged workbook.
    AnggaranBerkas lagi(isi.size());
    if (auto z = baca_dalam::Zip::buka(isi, lagi);
        z && z->jumlah() > 0 && !z->ada("[Content_Types].xml") && !z->ada("_rels/.rels") &&
        !z->ada("xl/workbook.xml") && !z->ada("content.xml") && !z->ada("mimetype"))
      return std::unexpected(pesan_arsip("ZIP"));
    return std::unexpected(std::string(PESAN_EXCEL_TIDAK_TERBACA));
  }
  std::vector<LembarBaca> hasil;
  const auto& nama = buku->nama_lembar();
  for (std::size_t i = 0; i < nama.size(); ++i) {
    auto lembar = buku->baca_lembar(i);
    // Past the inflation budget no later part can be read either: the file
    // as a whole is too big, not this sheet.
    if (anggaran.inflasi_habis) return std::unexpected(std::string(PESAN_EXCEL_TERLALU_BESAR));
    if (!lembar || !lembar->lengkapi()) continue;
    if (gabungan && buku->gabungan_diisi() && !lembar->isi_gabungan()) continue;
    auto tersembunyi = lembar->tersembunyi();
    hasil.push_back({nama[i], std::move(*lembar).ambil_baris(), std::move(tersembunyi)});
  }
  if (hasil.empty()) return std::unexpected(std::string(PESAN_EXCEL_TANPA_LEMBAR));
  return hasil;
}

// ---- the text path ---------------------------------------------------------

// Valid UTF-8, each ill-formed sequence replaced by U+FFFD.
std::string utf8_diganti(std::string_view s) {
  std::string keluar;
  keluar.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t awal = i;
    if (titik_kode(s, i) < 0)
      keluar += "\xEF\xBF\xBD";
    else
      keluar.append(s.substr(awal, i - awal));
  }
  return keluar;
}

// The next line of `t` (without its LF and a CR before it), advancing `t`;
// an LF at the very end does not begin another line.
std::string_view baris_berikut(std::string_view& t) {
  std::size_t lf = t.find('\n');
  std::string_view b = t.substr(0, lf);
  t.remove_prefix(lf == std::string_view::npos ? t.size() : lf + 1);
  if (lf != std::string_view::npos && b.ends_with('\r')) b.remove_suffix(1);
  return b;
}

// Blanks before a field's opening quote: spaces, and tabs unless the tab
// separates the fields.
bool kosong_depan(char c, char pemisah) { return c == ' ' || (c == '\t' && pemisah != '\t'); }

// Where a record stands as it is read character by character: inside
// quotes or not, and whether the field has begun. Only a quote that opens
// a field quotes; one inside a field, as in 3" pipe, is a character of it.
struct Kutipan {
  char pemisah;
  bool kutip = false, awal_medan = true;
  // Takes s[i] (and the second quote of a doubled pair, moving `i` on);
  // true for a delimiter outside quotes.
  bool langkah(std::string_view s, std::size_t& i) {
    char c = s[i];
    if (kutip) {
      if (c == '"') {
        if (i + 1 < s.size() && s[i + 1] == '"') ++i;
        else kutip = false;
      }
      return false;
    }
    if (c == pemisah) return awal_medan = true;
    if (awal_medan && c == '"') kutip = true;
    if (!(awal_medan && kosong_depan(c, pemisah))) awal_medan = false;
    return false;
  }
};

// The records of a text one after the other: one line each, or more when
// a field that opens with a quote holds line breaks, as spreadsheet
// programs write a cell of several lines. A quote that does not close
// before the end of the text, or not within the line limit, opens no such
// field: the record is then its first line alone, so one stray quote
// cannot swallow the rest of the file. The text such a search went over
// is read line by line, so that no byte is searched twice.
class Rekaman {
 public:
  Rekaman(std::string_view t, char pemisah) : t_(t), pemisah_(pemisah) {}
  bool habis() const { return t_.empty(); }
  std::string_view berikut() {
    if (dicari_ > 0) {
      std::size_t n = t_.size();
      std::string_view b = baris_berikut(t_);
      dicari_ -= std::min(dicari_, n - t_.size());
      return b;
    }
    // A line without a quote is a record of its own: only a quote opens a
    // field that may hold line breaks. Most lines of a pasted table or a
    // CSV file have none, and are found at the speed of a byte search.
    const std::size_t lf = std::min(t_.find('\n'), t_.size());
    if (t_.substr(0, lf).find('"') == std::string_view::npos) {
      std::string_view r = t_.substr(0, lf);
      t_.remove_prefix(lf < t_.size() ? lf + 1 : t_.size());
      if (r.ends_with('\r')) r.remove_suffix(1);
      return r;
    }
    Kutipan k{pemisah_};
    bool lintas = false;
    std::size_t i = 0;
    for (; i < t_.size(); ++i) {
      if (t_[i] == '\n') {
        if (!k.kutip) break;
        lintas = true;
        if (i > BATAS_BARIS_CSV) break;
      }
      k.langkah(t_, i);
    }
    if (k.kutip && lintas) {
      dicari_ = i;
      return berikut();
    }
    std::string_view r = t_.substr(0, i);
    t_.remove_prefix(i < t_.size() ? i + 1 : t_.size());
    if (r.ends_with('\r')) r.remove_suffix(1);
    return r;
  }

 private:
  std::string_view t_;
  char pemisah_;
  std::size_t dicari_ = 0;  // bytes ahead already searched for a closing quote
};

// How many fields pecah_baris_csv makes of a record: one more than the
// delimiters outside quotes.
std::size_t hitung_medan(std::string_view baris, char pemisah) {
  std::size_t n = 1;
  Kutipan k{pemisah};
  for (std::size_t i = 0; i < baris.size(); ++i) n += k.langkah(baris, i);
  return n;
}

constexpr std::string_view PESAN_BUKAN_UTF8 =
    "File CSV ini bukan teks UTF-8 ({}). Buka di program spreadsheet lalu simpan sebagai CSV UTF-8.";

std::string pesan_bukan_utf8(std::string_view jenis) {
  std::string p(PESAN_BUKAN_UTF8);
  p.replace(p.find("{}"), 2, jenis);
  return p;
}

// Text saved as "Unicode text" (UTF-16 with its byte-order mark, either
// byte order) as UTF-8, unpaired surrogates replaced by U+FFFD; nothing
// when the bytes are not such text. UTF-32 and UTF-16 without a mark are
// refused by name rather than read as cells full of NUL characters.
Bantu<std::optional<std::string>> dari_utf16(std::string_view isi, AnggaranBerkas& a) {
  auto bita = [&](std::size_t i) { return static_cast<unsigned char>(isi[i]); };
  if (isi.starts_with(std::string_view("\xFF\xFE\0\0", 4)) || isi.starts_with(std::string_view("\0\0\xFE\xFF", 4)))
    return std::unexpected(pesan_bukan_utf8("UTF-32"));
  bool le = isi.starts_with("\xFF\xFE"), be = isi.starts_with("\xFE\xFF");
  if (!le && !be) {
    // Text never holds NUL; most pairs of bytes with one NUL in them are
    // UTF-16 that lost its mark (other bytes are read as they come).
    std::size_t n = std::min<std::size_t>(isi.size(), 4096) / 2, separuh_nol = 0;
    for (std::size_t i = 0; i < n; ++i) separuh_nol += (isi[2 * i] == '\0') != (isi[2 * i + 1] == '\0');
    if (n > 0 && separuh_nol * 2 > n) return std::unexpected(pesan_bukan_utf8("UTF-16 tanpa penanda urutan bita"));
    return std::optional<std::string>();
  }
  auto unit = [&](std::size_t i) -> std::uint32_t {
    return le ? bita(i) | bita(i + 1) << 8 : bita(i) << 8 | bita(i + 1);
  };
  // The code points, unpaired surrogates as U+FFFD, one after the other.
  auto tiap = [&](auto&& f) {
    for (std::size_t i = 2; i + 1 < isi.size(); i += 2) {
      std::uint32_t c = unit(i);
      if (c >= 0xD800 && c <= 0xDBFF && i + 3 < isi.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
        i += 2;
      } else if (c >= 0xD800 && c <= 0xDFFF) {
        c = 0xFFFD;
      }
      f(static_cast<UChar32>(c));
    }
  };
  // Measured first, so that the text is charged to the budget before it
  // is built.
  std::size_t panjang = isi.size() % 2 ? 3 : 0;
  tiap([&](UChar32 c) { panjang += static_cast<std::size_t>(U8_LENGTH(c)); });
  if (!AnggaranBerkas::ambil(a.memori, panjang + 1)) return std::unexpected(std::string(PESAN_EXCEL_TERLALU_BESAR));
  std::string keluar;
  keluar.reserve(panjang);
  tiap([&](UChar32 c) {
    char b[4];
    int32_t n = 0;
    UBool salah = false;
    U8_APPEND(reinterpret_cast<uint8_t*>(b), n, 4, c, salah);
    keluar.append(b, static_cast<std::size_t>(n));
  });
  if (isi.size() % 2) keluar += "\xEF\xBF\xBD";  // a last odd byte
  return std::optional<std::string>(std::move(keluar));
}

// Records are split one at a time and every row is charged to the file's
// budget before it is kept, so neither a huge record nor millions of tiny
// fields grow past it. Each record is repaired as UTF-8 on its own: an LF
// never lies inside a sequence, so this equals repairing the whole text.
Bantu<LembarBaca> baca_csv(std::string_view isi) {
  AnggaranBerkas a(isi.size());
  auto utf16 = COBA(dari_utf16(isi, a));
  std::string_view t = utf16 ? std::string_view(*utf16) : isi;
  while (t.starts_with("\xEF\xBB\xBF")) t.remove_prefix(3);
  // The delimiter that occurs most in the first five lines; a tie goes to
  // the later of ";", tab, ",".
  std::array<std::size_t, 3> jumlah{};
  constexpr std::array<char, 3> CALON{';', '\t', ','};
  std::string_view awal = t;
  for (int i = 0; i < 5 && !awal.empty(); ++i) {
    std::string_view b = baris_berikut(awal);
    for (std::size_t k = 0; k < CALON.size(); ++k) jumlah[k] += std::count(b.begin(), b.end(), CALON[k]);
  }
  char pilih = ';';
  std::size_t jumlah_pilih = jumlah[0];
  for (std::size_t k = 1; k < CALON.size(); ++k)
    if (jumlah[k] >= jumlah_pilih) {
      pilih = CALON[k];
      jumlah_pilih = jumlah[k];
    }

  LembarBaca lembar{"CSV", {}};
  auto& baris = lembar.baris;
  std::uint64_t nomor = 0;
  Rekaman rekaman(t, pilih);
  while (!rekaman.habis()) {
    std::string_view mentah = rekaman.berikut();
    ++nomor;
    if (mentah.size() > BATAS_BARIS_CSV)
      return std::unexpected("Baris " + std::to_string(nomor) + " file CSV lebih panjang dari " +
                             std::to_string(BATAS_BARIS_CSV / 1024) +
                             " KiB; periksa bahwa baris-barisnya dipisah dengan ganti baris.");
    std::string teks = utf8_diganti(mentah);
    std::size_t medan = hitung_medan(teks, pilih);
    std::size_t kap = baris.size() < baris.capacity() ? baris.capacity() : std::max<std::size_t>(1, baris.capacity() * 2);
    if (!AnggaranBerkas::ambil(a.sel, medan) ||
        !AnggaranBerkas::ambil(a.memori, (kap - baris.capacity()) * sizeof(baris[0]) + medan * sizeof(std::string)))
      return std::unexpected(std::string(PESAN_EXCEL_TERLALU_BESAR));
    baris.reserve(kap);
    baris.push_back(pecah_baris_csv(teks, pilih));
    std::uint64_t heap = 0;
    for (const auto& m : baris.back()) heap += heap_teks(m);
    if (!AnggaranBerkas::ambil(a.memori, heap)) return std::unexpected(std::string(PESAN_EXCEL_TERLALU_BESAR));
  }
  return lembar;
}

}  // namespace

std::vector<std::string> pecah_baris_csv(std::string_view baris, char pemisah) {
  std::vector<std::string> medan;
  std::string kini;
  bool kutip = false, awal_medan = true;
  for (std::size_t i = 0; i < baris.size(); ++i) {
    char c = baris[i];
    if (kutip) {
      if (c == '\r' && i + 1 < baris.size() && baris[i + 1] == '\n') {
        // A line break inside a cell is kept as the cell's LF.
      } else if (c != '"') {
        kini += c;
      } else if (i + 1 < baris.size() && baris[i + 1] == '"') {
        kini += '"';
        ++i;
      } else {
        kutip = false;
      }
      continue;
    }
    if (c == pemisah) {
      medan.emplace_back(pangkas(kini));
      kini.clear();
      awal_medan = true;
      continue;
    }
    // Only a quote that opens a field quotes; one inside a field, as in
    // 3" pipe, is a character of it.
    if (awal_medan && c == '"') {
      kutip = true;
    } else {
      kini += c;
    }
    if (!(awal_medan && kosong_depan(c, pemisah))) awal_medan = false;
  }
  medan.emplace_back(pangkas(kini));
  return medan;
}

std::vector<std::string_view> rekaman_csv(std::string_view teks, char pemisah) {
  std::vector<std::string_view> hasil;
  Rekaman r(teks, pemisah);
  while (!r.habis()) hasil.push_back(r.berikut());
  return hasil;
}

bool kutipan_terbuka(std::string_view rekaman, char pemisah) {
  Kutipan k{pemisah};
  for (std::size_t i = 0; i < rekaman.size(); ++i) k.langkah(rekaman, i);
  return k.kutip;
}

bool isi_bukan_teks(std::string_view isi) {
  std::string_view arsip;
  return jenis_isi(isi, arsip) != IsiBerkas::lain;
}

bool tolakan_buku(std::string_view pesan) {
  return pesan == PESAN_EXCEL_TIDAK_TERBACA || pesan == PESAN_EXCEL_TANPA_LEMBAR || pesan == PESAN_EXCEL_BERSANDI ||
         pesan == PESAN_BERKAS_PDF || pesan.starts_with("File ini arsip ");
}

Bantu<std::vector<LembarBaca>> baca_lembar(std::string_view isi, std::string_view nama_file, bool isi_gabungan) {
  // A workbook saved or renamed to a text name would otherwise come out
  // as rows of binary text.
  std::string_view arsip;
  switch (jenis_isi(isi, arsip)) {
    case IsiBerkas::buku: return baca_buku(isi, isi_gabungan);
    case IsiBerkas::pdf: return std::unexpected(std::string(PESAN_BERKAS_PDF));
    case IsiBerkas::arsip_lain: return std::unexpected(pesan_arsip(arsip));
    case IsiBerkas::lain: break;
  }
  std::string nama = huruf_kecil(nama_file);
  if (nama.ends_with(".csv") || nama.ends_with(".txt")) return std::vector<LembarBaca>{COBA(baca_csv(isi))};
  return baca_buku(isi, isi_gabungan);
}

namespace baca_dalam {

bool format_tanggal(std::uint64_t id, std::string_view kode) {
  if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
    return true;
  // Only the first section decides; quoted and escaped characters, fill and
  // padding marks and colour or locale tags are not format letters, but
  // the elapsed-time tags [h], [mm], [ss] are.
  for (std::size_t i = 0; i < kode.size(); ++i) {
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(kode[i])));
    if (c == '"') {
      auto tutup = kode.find('"', i + 1);
      if (tutup == std::string_view::npos) return false;
      i = tutup;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else if (c == '[') {
      auto tutup = kode.find(']', i + 1);
      if (tutup == std::string_view::npos) return false;
      auto isi = kode.substr(i + 1, tutup - i - 1);
      if (!isi.empty() && isi.find_first_not_of("hHmMsS") == std::string_view::npos) return true;
      i = tutup;
    } else if (c == ';') {
      return false;
    } else if (c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 's') {
      return true;
    }
  }
  return false;
}

bool baca_referensi(std::string_view ref, std::uint32_t& baris, std::uint32_t& kolom) {
  std::size_t i = 0;
  std::uint64_t k = 0, r = 0;
  while (i < ref.size() && i < 3 && std::isupper(static_cast<unsigned char>(ref[i]))) k = k * 26 + (ref[i++] - 'A' + 1);
  if (k == 0 || k > KOLOM_MAKS + 1ull) return false;
  std::size_t awal = i;
  while (i < ref.size() && i - awal < 7 && std::isdigit(static_cast<unsigned char>(ref[i]))) r = r * 10 + (ref[i++] - '0');
  if (i != ref.size() || i == awal || r == 0 || r > BARIS_MAKS + 1ull) return false;
  baris = static_cast<std::uint32_t>(r - 1);
  kolom = static_cast<std::uint32_t>(k - 1);
  return true;
}

}  // namespace baca_dalam

}  // namespace kestrova
