// The .xlsx writer: sheets row by row, their styles, merges and widths, deflated beside the writing and zipped.
#include "inti/src/format/tulis_xlsx.hpp"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "inti/src/format/teks_xml.hpp"
#include "inti/src/lib/base64.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace xlsx_dalam {

namespace {

// zlib's fastest level. A large estimate's sheets are tens of megabytes of
// XML, and deflating them at the default level takes longer than all the
// rest of the workbook, more than the pieces deflated beside the writing
// can hide on a busy machine; the fastest level deflates them in under half
// the time, for a file about a third larger.
constexpr int TINGKAT = Z_BEST_SPEED;
constexpr size_t KAMUS = 32 * 1024;

Potongan mampatkan(const std::string& masuk, const std::string& kamus, bool akhir) {
  Potongan p;
  p.panjang = masuk.size();
  p.crc = static_cast<uint32_t>(
      crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(masuk.data()), masuk.size()));
  z_stream s{};
  if (deflateInit2(&s, TINGKAT, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::bad_alloc();
  if (!kamus.empty())
    deflateSetDictionary(&s, reinterpret_cast<const Bytef*>(kamus.data()), static_cast<uInt>(kamus.size()));
  // XML shrinks to a tenth or less; the buffer grows when it does not.
  p.z.resize(masuk.size() / 4 + 1024);
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(masuk.data()));
  s.avail_in = static_cast<uInt>(masuk.size());
  for (;;) {
    s.next_out = reinterpret_cast<Bytef*>(p.z.data() + s.total_out);
    s.avail_out = static_cast<uInt>(p.z.size() - s.total_out);
    int rc = deflate(&s, akhir ? Z_FINISH : Z_SYNC_FLUSH);
    if (akhir ? rc == Z_STREAM_END : (rc == Z_OK && s.avail_out > 0 && s.avail_in == 0)) break;
    if (rc != Z_OK && rc != Z_BUF_ERROR) {
      deflateEnd(&s);
      throw std::bad_alloc();
    }
    p.z.resize(p.z.size() * 2);
  }
  p.z.resize(s.total_out);
  p.z.shrink_to_fit();  // held until the end: only what it needs
  deflateEnd(&s);
  return p;
}

}  // namespace

// The workers that deflate pieces while the sheets go on being written. At
// most one piece more than there are workers waits or runs at once: the
// writer waits for a free place rather than holding a backlog.
class Kolam {
 public:
  Kolam() {
    unsigned n = std::thread::hardware_concurrency();
    maks_ = n > 1 ? std::min(4u, n - 1) : 0;
  }
  ~Kolam() {
    {
      std::lock_guard k(m_);
      henti_ = true;
    }
    ada_.notify_all();
    for (auto& t : t_) t.join();
  }

  std::future<Potongan> kirim(std::string masuk, std::string kamus, bool akhir) {
    // The task lives on in the future's shared state until the workbook is
    // assembled: the raw piece is dropped as soon as it is deflated.
    std::packaged_task<Potongan()> tugas([masuk = std::move(masuk), kamus = std::move(kamus), akhir]() mutable {
      Potongan p = mampatkan(masuk, kamus, akhir);
      std::string().swap(masuk);
      std::string().swap(kamus);
      return p;
    });
    auto hasil = tugas.get_future();
    if (maks_ == 0) {
      tugas();
      return hasil;
    }
    std::unique_lock k(m_);
    lega_.wait(k, [this] { return beban_ <= maks_; });
    ++beban_;
    antre_.push_back(std::move(tugas));
    if (t_.size() < maks_ && t_.size() < beban_) t_.emplace_back([this] { kerja(); });
    k.unlock();
    ada_.notify_one();
    return hasil;
  }

 private:
  void kerja() {
    std::unique_lock k(m_);
    for (;;) {
      ada_.wait(k, [this] { return henti_ || !antre_.empty(); });
      if (antre_.empty()) return;
      auto tugas = std::move(antre_.front());
      antre_.pop_front();
      k.unlock();
      tugas();
      k.lock();
      --beban_;
      lega_.notify_one();
    }
  }

  unsigned maks_ = 0;
  unsigned beban_ = 0;  // pieces waiting or being deflated
  bool henti_ = false;
  std::vector<std::thread> t_;
  std::mutex m_;
  std::condition_variable ada_, lega_;
  std::deque<std::packaged_task<Potongan()>> antre_;
};

}  // namespace xlsx_dalam

using xlsx_dalam::Potongan;

namespace {

// Rows are sent to be deflated in pieces of about this size.
constexpr size_t UKURAN_POTONGAN = 1 << 20;

constexpr std::string_view KEPALA_XML = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view NS_UTAMA = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view NS_REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view NS_PKG_REL = "http://schemas.openxmlformats.org/package/2006/relationships";

// Plain decimal notation, the shortest digits that read back as `x`: a
// spreadsheet program keeps the value it reads, and people who open the
// file's XML read the digits. Answers the characters written.
size_t tambah_angka(std::string& o, double x) {
  char b[400];
  auto [p, e] = std::to_chars(b, b + sizeof b, x, std::chars_format::fixed);
  o.append(b, p);
  return static_cast<size_t>(p - b);
}

void tambah_bulat(std::string& o, uint64_t x) {
  char b[24];
  auto [p, e] = std::to_chars(b, b + sizeof b, x);
  o.append(b, p);
}

// "A1"-style reference of 0-based (r, c).
void tambah_ref(std::string& o, uint32_t r, uint32_t c) {
  char h[4];
  int n = 0;
  for (uint32_t k = c + 1; k > 0; k = (k - 1) / 26) h[n++] = static_cast<char>('A' + (k - 1) % 26);
  while (n > 0) o += h[--n];
  tambah_bulat(o, uint64_t{r} + 1);
}

std::string xml(std::string_view s) { return teks_xml(s, TerlarangXml::lembar); }

size_t jumlah_karakter(std::string_view s) {
  size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// The width as the file stores it: the characters of the widest digit plus
// the cell's padding, in whole pixels of a 7-pixel digit.
double lebar_berkas(double w) {
  if (w <= 0) return 0;
  if (w < 1) return std::floor(w * 12 + 0.5) / 7;
  return (std::floor(w * 7 + 0.5) + 5) / 7;
}

// A spreadsheet program's default column width, in characters.
constexpr double LEBAR_BAWAAN = 8.43;
// The widest column a spreadsheet program keeps.
constexpr double LEBAR_MAKS = 255;
// Pixels (at 96 per inch) across an A4 page upright, inside the margins the
// sheets have (0.7 inch left and right).
constexpr double LEBAR_POTRET_PX = (210 / 25.4 - 1.4) * 96;

// The same across an A4 page on its side.
constexpr double LEBAR_LANSKAP_PX = (297 / 25.4 - 1.4) * 96;
// Points down an A4 page inside the margins (0.75 inch top and bottom),
// upright and on its side.
constexpr double TINGGI_POTRET_PT = 297 / 25.4 * 72 - 1.5 * 72;
constexpr double TINGGI_LANSKAP_PT = 210 / 25.4 * 72 - 1.5 * 72;
// A row's height when nothing in it asks for more, in points.
constexpr double TINGGI_BAWAAN = 15;
// How much wider a program may lay the columns out than their widths in
// the workbook's font say, when it has not that font.
constexpr double LEBAR_HURUF_CADANGAN = 1.36;
// The most manual page breaks a spreadsheet program keeps on one sheet.
constexpr size_t PUTUS_MAKS = 1026;

// The pixels a column of `w` characters takes on screen and paper at 100%.
double piksel(double w) { return std::floor(w * 7 + 0.5) + 5; }

// How much wider than a digit of the default font a character of style `f`
// is: by its size, and a little for bold.
double skala(const FormatExcel* f) {
  if (!f) return 1;
  return f->ukuran_huruf / 11 * (f->tebal ? 1.1 : 1);
}

// The characters a number of magnitude `x` (not negative) shows in the
// number format `kode` ("#,##0.00", "0.00", "#,##0" …): its whole digits
// with the thousands separators the format groups them by, and its
// decimals.
size_t panjang_format(double x, std::string_view kode) {
  const size_t titik = kode.find('.');
  int desimal = 0;
  if (titik != std::string_view::npos)
    for (size_t i = titik + 1; i < kode.size() && (kode[i] == '0' || kode[i] == '#'); ++i) ++desimal;
  const bool ribuan = kode.substr(0, titik).find(',') != std::string_view::npos;
  char b[400];
  auto [p, e] = std::to_chars(b, b + sizeof b, x, std::chars_format::fixed, desimal);
  size_t n = static_cast<size_t>(p - b);
  const size_t bulat = desimal ? n - static_cast<size_t>(desimal) - 1 : n;
  if (ribuan && bulat > 0) n += (bulat - 1) / 3;
  return n;
}

// The longest word of `s` (wrapped text breaks between words), or its
// longest line when it does not wrap, in characters.
size_t panjang_teks(std::string_view s, bool bungkus) {
  size_t terpanjang = 0, kini = 0;
  for (char c : s) {
    if (c == '\n' || (bungkus && c == ' ')) {
      kini = 0;
      continue;
    }
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) terpanjang = std::max(terpanjang, ++kini);
  }
  return terpanjang;
}

// How wide a character prints against the digit a column width counts in:
// capitals and m, w take more, i, l and punctuation less. Erring wide
// makes a row a line too tall rather than its text run into the next.
double lebar_huruf(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || c == 'm' || c == 'w' || c == '@' || c == '%') return 1.3;
  if (c == ' ' || c == '.' || c == ',' || c == ':' || c == ';' || c == '\'' || c == 'i' || c == 'l' || c == 'j' ||
      c == '!' || c == '|' || c == '(' || c == ')' || c == 't' || c == 'f' || c == 'r')
    return 0.7;
  return 1;
}

// The lines `s` takes when wrapped into `muat` digit widths: its own line
// breaks kept, words moved whole to the next line, a word longer than a
// line broken where the line is full.
size_t jumlah_baris_bungkus(std::string_view s, double muat) {
  muat = std::max(muat, 1.0);
  size_t garis = 1;
  double kini = 0;  // the width taken on the current line
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '\n') {
      ++garis;
      kini = 0;
      ++i;
      continue;
    }
    if (s[i] == ' ') {
      kini += lebar_huruf(' ');
      ++i;
      continue;
    }
    size_t akhir = i;
    double kata = 0;
    while (akhir < s.size() && s[akhir] != ' ' && s[akhir] != '\n') {
      // A character outside ASCII counts once, at its lead byte.
      auto b = static_cast<unsigned char>(s[akhir]);
      if ((b & 0xC0) != 0x80) kata += b < 0x80 ? lebar_huruf(b) : 1.3;
      ++akhir;
    }
    if (kini > 0 && kini + kata > muat) {
      ++garis;
      kini = 0;
    }
    while (kata > muat) {  // a word wider than the line
      ++garis;
      kata -= muat;
    }
    kini += kata;
    i = akhir;
  }
  return garis;
}

std::string warna(uint32_t rgb) {
  static constexpr char HEKS[] = "0123456789ABCDEF";
  std::string s = "FF";
  for (int k = 20; k >= 0; k -= 4) s += HEKS[(rgb >> k) & 15];
  return s;
}

Bantu<void> gagal(std::string_view keterangan) { return std::unexpected(galat_excel(keterangan)); }

Bantu<void> cek_letak(BarisXl r, KolomXl c) {
  if (r >= BARIS_MAKS_XL) return gagal("baris melewati batas 1.048.576 baris.");
  if (c >= KOLOM_MAKS_XL) return gagal("kolom melewati batas 16.384 kolom.");
  return {};
}

}  // namespace

std::string galat_excel(std::string_view keterangan) {
  return isi_pesan("Gagal membuat Excel: {}", {std::string(keterangan)});
}

std::string cek_nama_lembar(std::string_view nama) {
  if (nama.empty()) return "nama lembar kosong.";
  if (jumlah_karakter(nama) > 31) return "nama lembar lebih dari 31 karakter.";
  if (nama.find_first_of("[]:*?/\\") != std::string_view::npos)
    return "nama lembar tidak boleh memuat [ ] : * ? / \\.";
  if (nama.front() == '\'' || nama.back() == '\'') return "nama lembar tidak boleh diawali atau diakhiri tanda petik.";
  return {};
}

// ---- the sheet ---------------------------------------------------------------

Bantu<void> LembarTulis::sel(BarisXl r, KolomXl c, const FormatExcel* f) {
  if (selesai_) return gagal("lembar sudah ditutup.");
  PASTIKAN(cek_letak(r, c));
  if (static_cast<int64_t>(r) < baris_ || (r == baris_ && static_cast<int32_t>(c) <= kolom_))
    return gagal("sel ditulis sebelum sel yang sudah ditulis.");
  if (r != baris_) {
    tutup_baris();
    if (isi_.size() >= UKURAN_POTONGAN) kirim(false);
    isi_ += "<row r=\"";
    tambah_bulat(isi_, uint64_t{r} + 1);
    isi_ += '"';
    buka_baris_ = isi_.size();
    isi_ += '>';
    baris_ = r;
  }
  kolom_ = c;
  kolom_terbesar_ = std::max<int64_t>(kolom_terbesar_, c);
  isi_ += "<c r=\"";
  tambah_ref(isi_, r, c);
  isi_ += '"';
  if (f && f->indeks) {
    isi_ += " s=\"";
    tambah_bulat(isi_, static_cast<uint64_t>(f->indeks));
    isi_ += '"';
  }
  return {};
}

void LembarTulis::tutup_baris() {
  if (baris_ < 0) return;
  if (baris_ >= halaman_mulai_) {
    // The rows of the page so far, those skipped at the default height.
    const int64_t dari = std::max<int64_t>(sd_baris_, halaman_mulai_);
    tinggi_sd_ += TINGGI_BAWAAN * static_cast<double>(baris_ - dari) + (tinggi_ > 0 ? tinggi_ : TINGGI_BAWAAN);
    sd_baris_ = baris_ + 1;
  }
  if (tinggi_ > 0) {
    // The row's tag is still in isi_: pieces are sent only between rows.
    std::string ht = " ht=\"";
    tambah_angka(ht, tinggi_);
    ht += "\" customHeight=\"1\"";
    isi_.insert(buka_baris_, ht);
    tinggi_ = 0;
  }
  isi_ += "</row>";
}

double LembarTulis::lebar_kini(KolomXl c) const {
  double w = LEBAR_BAWAAN;
  auto it = lebar_.upper_bound(c);
  if (it != lebar_.begin() && c <= std::prev(it)->second.first) w = std::prev(it)->second.second;
  if (c < perlu_.size()) w = std::max(w, perlu_[c]);
  return w;
}

Bantu<void> LembarTulis::teks(BarisXl r, KolomXl c, std::string_view s, const FormatExcel* f) {
  return tulis_teks(r, c, c, s, f);
}

Bantu<void> LembarTulis::tulis_teks(BarisXl r, KolomXl c, KolomXl sampai, std::string_view s, const FormatExcel* f) {
  if (s.empty()) {
    // An empty text is no value: a styled blank, or nothing at all.
    if (f) return kosong(r, c, f);
    return cek_letak(r, c);
  }
  if (s.size() > TEKS_MAKS_XL && jumlah_karakter(s) > TEKS_MAKS_XL)
    return gagal("teks sel lebih dari 32.767 karakter.");
  PASTIKAN(sel(r, c, f));
  bool jaga = s.front() == ' ' || s.back() == ' ' || s.front() == '\t' || s.back() == '\t' || s.front() == '\n' ||
              s.back() == '\n';
  isi_ += jaga ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">" : " t=\"inlineStr\"><is><t>";
  tambah_xml(isi_, s, TerlarangXml::lembar);
  isi_ += "</t></is></c>";
  tinggi_ = std::max(tinggi_, tinggi_sendiri(c, sampai, s, f));
  return {};
}

double LembarTulis::tinggi_sendiri(KolomXl c, KolomXl sampai, std::string_view s, const FormatExcel* f) const {
  double tinggi = 0;
  // A font larger than the default one needs a taller row, even on one line.
  if (f && f->ukuran_huruf > 11) tinggi = std::min(409.0, f->ukuran_huruf * 1.3 + 3);
  if (f && f->bungkus && !s.empty()) {
    double w = 0;
    for (uint32_t k = c; k <= sampai; ++k) w += lebar_kini(static_cast<KolomXl>(k));
    // A little of the width goes to the cell's margins.
    const size_t garis = jumlah_baris_bungkus(s, (w - 0.3) / skala(f));
    if (garis > 1) {
      // Lines of the font's size apart, and a margin above and below.
      tinggi = std::max(tinggi, std::min(409.0, static_cast<double>(garis) * f->ukuran_huruf * 1.3 + 3));
    }
  }
  return tinggi;
}

double LembarTulis::tinggi_teks(KolomXl c, KolomXl sampai, std::string_view s, const FormatExcel* f) const {
  const double t = tinggi_sendiri(c, std::max(c, sampai), s, f);
  return t > 0 ? t : TINGGI_BAWAAN;
}

bool LembarTulis::lanskap() const {
  // Measured before the rows reach every column: the columns given a
  // width count as written.
  if (!lanskap_) lanskap_ = lebar_cetak_px(true) > LEBAR_POTRET_PX;
  return *lanskap_;
}

double LembarTulis::tinggi_halaman() const {
  const bool l = lanskap();
  // One page wide, in whole percent, for the columns as wide as a program
  // lays them out without the workbook's font: its fallback's digits are
  // up to a third wider (LibreOffice without Calibri or its look-alike
  // shrank a sheet of 870 pixels to 85 % of a page of 988). Fitted to the
  // page's width by each program, the rows of a page would follow its own
  // font; at one scale set here they are those counted.
  if (!skala_) {
    const double px = lebar_cetak_px(true) * LEBAR_HURUF_CADANGAN;
    const double muat = l ? LEBAR_LANSKAP_PX : LEBAR_POTRET_PX;
    skala_ = static_cast<int>(std::max(px > muat ? std::floor(100 * muat / px) : 100, 10.0));
  }
  const double persen = *skala_;
  // A little short of the page, for a program's own rounding of the rows.
  return (l ? TINGGI_LANSKAP_PT : TINGGI_POTRET_PT) * 100 / persen * 0.97;
}

double LembarTulis::tinggi_terpakai(BarisXl r) const {
  double t = tinggi_sd_;
  int64_t dari = std::max<int64_t>(sd_baris_, halaman_mulai_);
  if (baris_ >= dari && baris_ < static_cast<int64_t>(r)) {
    t += TINGGI_BAWAAN * static_cast<double>(baris_ - dari) + (tinggi_ > 0 ? tinggi_ : TINGGI_BAWAAN);
    dari = baris_ + 1;
  }
  if (static_cast<int64_t>(r) > dari) t += TINGGI_BAWAAN * static_cast<double>(static_cast<int64_t>(r) - dari);
  return t;
}

Bantu<void> LembarTulis::halaman_baru(BarisXl r) {
  if (selesai_) return gagal("lembar sudah ditutup.");
  if (r >= BARIS_MAKS_XL) return gagal("baris melewati batas 1.048.576 baris.");
  if (static_cast<int64_t>(r) <= baris_) return gagal("halaman baru sebelum baris yang sudah ditulis.");
  if (r == 0 || (!putus_.empty() && putus_.back() == r)) return {};
  halaman_mulai_ = r;
  sd_baris_ = r;
  tinggi_sd_ = 0;
  // Past what a program keeps, its own breaks take over.
  if (putus_.size() < PUTUS_MAKS) putus_.push_back(r);
  return {};
}

Bantu<void> LembarTulis::angka(BarisXl r, KolomXl c, double x, const FormatExcel* f) {
  PASTIKAN(sel(r, c, f));
  // A spreadsheet has no infinity or NaN: such a value is left empty.
  if (!std::isfinite(x)) {
    isi_ += "/>";
    return {};
  }
  isi_ += "><v>";
  const size_t umum = tambah_angka(isi_, x);
  isi_ += "</v></c>";
  if (angka_kolom_.size() <= c) angka_kolom_.resize(size_t{c} + 1);
  auto& daftar = angka_kolom_[c];
  auto it = std::find_if(daftar.begin(), daftar.end(), [f](const AngkaKolom& a) { return a.f == f; });
  if (it == daftar.end()) it = daftar.insert(daftar.end(), AngkaKolom{f});
  it->maks = std::max(it->maks, std::fabs(x));
  it->minus = it->minus || x < 0;
  it->umum = std::max(it->umum, umum);
  return {};
}

Bantu<void> LembarTulis::kepala(BarisXl r, KolomXl c, std::string_view s, const FormatExcel* f) {
  // Widened first, so that its height counts the width it will have.
  perlu(c, static_cast<double>(panjang_teks(s, f && f->bungkus)) * skala(f) + 1);
  PASTIKAN(teks(r, c, s, f));
  return {};
}

void LembarTulis::perlu(KolomXl c, double w) {
  if (perlu_.size() <= c) perlu_.resize(size_t{c} + 1, 0);
  perlu_[c] = std::max(perlu_[c], std::min(w, LEBAR_MAKS));
}

Bantu<void> LembarTulis::ulangi_baris(BarisXl r1, BarisXl r2) {
  if (selesai_) return gagal("lembar sudah ditutup.");
  if (r2 < r1) return gagal("rentang baris terbalik.");
  if (r2 >= BARIS_MAKS_XL) return gagal("baris melewati batas 1.048.576 baris.");
  ulang_ = {r1, r2};
  return {};
}

Bantu<void> LembarTulis::kosong(BarisXl r, KolomXl c, const FormatExcel* f) {
  if (!f) return {};
  PASTIKAN(sel(r, c, f));
  isi_ += "/>";
  return {};
}

Bantu<void> LembarTulis::gabung(BarisXl r, KolomXl c1, KolomXl c2, std::string_view s, const FormatExcel* f) {
  if (c2 < c1) return gagal("rentang gabungan terbalik.");
  if (c2 >= KOLOM_MAKS_XL) return gagal("kolom melewati batas 16.384 kolom.");
  PASTIKAN(tulis_teks(r, c1, c2, s, f));
  // A range of one cell is that cell: spreadsheet programs take a merge of
  // one cell for a damaged file.
  if (c1 == c2) return {};
  for (uint32_t c = uint32_t{c1} + 1; c <= c2; ++c) PASTIKAN(kosong(r, static_cast<KolomXl>(c), f));
  gabungan_ += "<mergeCell ref=\"";
  tambah_ref(gabungan_, r, c1);
  gabungan_ += ':';
  tambah_ref(gabungan_, r, c2);
  gabungan_ += "\"/>";
  ++jumlah_gabungan_;
  return {};
}

Bantu<void> LembarTulis::lebar(KolomXl c1, KolomXl c2, double w) {
  if (selesai_) return gagal("lembar sudah ditutup.");
  if (c2 < c1) return gagal("rentang kolom terbalik.");
  if (c2 >= KOLOM_MAKS_XL) return gagal("kolom melewati batas 16.384 kolom.");
  // A later width of the same first column replaces the earlier one; the
  // file wants the ranges sorted and apart, which the map keeps.
  lebar_[c1] = {c2, w};
  return {};
}

void LembarTulis::kirim(bool akhir) {
  std::string kamus = std::move(ekor_);
  if (!akhir) {
    if (isi_.size() >= xlsx_dalam::KAMUS) {
      ekor_.assign(isi_, isi_.size() - xlsx_dalam::KAMUS, xlsx_dalam::KAMUS);
    } else {
      ekor_ = kamus + isi_;
      if (ekor_.size() > xlsx_dalam::KAMUS) ekor_.erase(0, ekor_.size() - xlsx_dalam::KAMUS);
    }
  }
  potongan_.push_back(kolam_.kirim(std::move(isi_), std::move(kamus), akhir));
  isi_ = std::string();
  if (!akhir) isi_.reserve(UKURAN_POTONGAN + 64 * 1024);
}

std::vector<std::future<Potongan>> LembarTulis::tutup() {
  akhiri();
  return std::move(potongan_);
}

void LembarTulis::akhiri() {
  if (selesai_) return;
  selesai_ = true;
  tutup_baris();
  isi_ += "</sheetData>";
  if (jumlah_gabungan_) {
    isi_ += "<mergeCells count=\"";
    tambah_bulat(isi_, jumlah_gabungan_);
    isi_ += "\">";
    isi_ += gabungan_;
    isi_ += "</mergeCells>";
  }
  // Each number column as wide as its widest figure in its format.
  for (size_t c = 0; c < angka_kolom_.size(); ++c)
    for (const auto& a : angka_kolom_[c]) {
      size_t n = a.f && !a.f->format_angka.empty() ? panjang_format(a.maks, a.f->format_angka) + a.minus
                                                    : std::min<size_t>(a.umum, 11);  // General shows 11 at most
      perlu(static_cast<KolomXl>(c), static_cast<double>(n) * skala(a.f) + 1);
    }
  std::vector<std::pair<std::pair<uint32_t, uint32_t>, double>> kolom = lebar_kolom();
  isi_ += "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
          "<pageSetup paperSize=\"9\" orientation=\"";
  // Wider than an upright page: printed across it. A sheet laid out in
  // pages keeps the side and the scale its pages were measured at (the
  // room left for a wider font takes a figure widening a column since).
  isi_ += (lanskap_ ? *lanskap_ : lebar_cetak_px() > LEBAR_POTRET_PX) ? "landscape" : "portrait";
  if (skala_) {
    isi_ += "\" scale=\"";
    tambah_bulat(isi_, static_cast<size_t>(*skala_));
    isi_ += "\"/>";
  } else {
    isi_ += "\" fitToWidth=\"1\" fitToHeight=\"0\"/>";
  }
  isi_ += "<headerFooter><oddFooter>&amp;CHalaman &amp;P dari &amp;N</oddFooter></headerFooter>";
  if (!putus_.empty()) {
    isi_ += "<rowBreaks count=\"";
    tambah_bulat(isi_, putus_.size());
    isi_ += "\" manualBreakCount=\"";
    tambah_bulat(isi_, putus_.size());
    isi_ += "\">";
    // A break's id is the last row of the page before it, counted from 1.
    for (BarisXl r : putus_) {
      isi_ += "<brk id=\"";
      tambah_bulat(isi_, r);
      isi_ += "\" max=\"16383\" man=\"1\"/>";
    }
    isi_ += "</rowBreaks>";
  }
  isi_ += "</worksheet>";
  kirim(true);

  // The header comes first in the file but is known only now (the widths
  // may be set after the rows): its own piece, without a dictionary.
  std::string k(KEPALA_XML);
  k += "<worksheet xmlns=\"";
  k += NS_UTAMA;
  k += "\" xmlns:r=\"";
  k += NS_REL;
  k += skala_ ? "\"><dimension ref=\"A1" : "\"><sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr><dimension ref=\"A1";
  if (baris_ >= 0 && (baris_ > 0 || kolom_terbesar_ > 0)) {
    k += ':';
    tambah_ref(k, static_cast<uint32_t>(baris_), static_cast<uint32_t>(kolom_terbesar_));
  }
  k += "\"/><sheetViews><sheetView ";
  if (pertama_) k += "tabSelected=\"1\" ";
  k += "workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
  if (!kolom.empty()) {
    k += "<cols>";
    for (const auto& [rentang, w] : kolom) {
      k += "<col min=\"";
      tambah_bulat(k, rentang.first + 1);
      k += "\" max=\"";
      tambah_bulat(k, rentang.second + 1);
      k += "\" width=\"";
      tambah_angka(k, lebar_berkas(w));
      k += "\" customWidth=\"1\"/>";
    }
    k += "</cols>";
  }
  k += "<sheetData>";
  potongan_.insert(potongan_.begin(), kolam_.kirim(std::move(k), {}, false));
}

double LembarTulis::lebar_cetak_px(bool kolom_diatur) const {
  double px = 0;
  uint32_t c = 0;
  uint32_t akhir = kolom_terbesar_ < 0 ? 0 : static_cast<uint32_t>(kolom_terbesar_) + 1;
  const auto kolom = lebar_kolom();
  if (kolom_diatur && !kolom.empty()) akhir = std::max(akhir, kolom.back().first.second + 1);
  for (const auto& [rentang, w] : kolom) {
    if (rentang.first >= akhir) break;
    px += (rentang.first - c) * piksel(LEBAR_BAWAAN);
    const uint32_t sampai = std::min(rentang.second + 1, akhir);
    px += (sampai - rentang.first) * piksel(w);
    c = sampai;
  }
  if (c < akhir) px += (akhir - c) * piksel(LEBAR_BAWAAN);
  return px;
}

std::vector<std::pair<std::pair<uint32_t, uint32_t>, double>> LembarTulis::lebar_kolom() const {
  // The widths set, as ranges sorted and apart (a later range does not
  // cover what an earlier one does).
  std::vector<std::pair<std::pair<uint32_t, uint32_t>, double>> set;
  uint32_t sesudah = 0;  // the first column not yet covered
  for (const auto& [c1, isi] : lebar_) {
    uint32_t awal = std::max<uint32_t>(c1, sesudah);
    if (isi.first < awal) continue;
    set.push_back({{awal, isi.first}, isi.second});
    sesudah = uint32_t{isi.first} + 1;
  }
  if (perlu_.empty()) return set;
  // The columns a figure or a header needs widened, one by one; the set
  // ranges around them as they were.
  const uint32_t n = static_cast<uint32_t>(perlu_.size());
  std::vector<double> w(n, 0);  // 0: the default width
  std::vector<std::pair<std::pair<uint32_t, uint32_t>, double>> hasil, ekor;
  for (const auto& [r, lebar] : set) {
    for (uint32_t c = r.first; c <= std::min(r.second, n - 1); ++c) w[c] = lebar;
    if (r.second >= n) ekor.push_back({{std::max(r.first, n), r.second}, lebar});
  }
  std::vector<bool> ada(n, false);
  for (uint32_t c = 0; c < n; ++c) {
    ada[c] = w[c] > 0;
    const double bawaan = ada[c] ? w[c] : LEBAR_BAWAAN;
    if (perlu_[c] > bawaan) {
      w[c] = perlu_[c];
      ada[c] = true;
    }
  }
  for (uint32_t c = 0; c < n; ++c) {
    if (!ada[c]) continue;
    if (!hasil.empty() && hasil.back().first.second + 1 == c && hasil.back().second == w[c])
      hasil.back().first.second = c;
    else
      hasil.push_back({{c, c}, w[c]});
  }
  hasil.insert(hasil.end(), ekor.begin(), ekor.end());
  return hasil;
}

std::string LembarTulis::nama_cetak(size_t indeks) const {
  std::string lembar = "'";
  for (char c : nama_) {
    lembar += c;
    if (c == '\'') lembar += '\'';
  }
  lembar += "'!";
  std::string s;
  auto nama = [&](const char* jenis) {
    s += "<definedName name=\"";
    s += jenis;
    s += "\" localSheetId=\"";
    tambah_bulat(s, indeks);
    s += "\">";
  };
  if (baris_ >= 0) {
    nama("_xlnm.Print_Area");
    std::string r = lembar + "$A$1:$";
    std::string ujung;
    tambah_ref(ujung, static_cast<uint32_t>(baris_), static_cast<uint32_t>(std::max<int64_t>(kolom_terbesar_, 0)));
    // "G42" → "$G$42"
    const size_t d = ujung.find_first_of("0123456789");
    r += ujung.substr(0, d) + "$" + ujung.substr(d);
    tambah_xml(s, r, TerlarangXml::lembar);
    s += "</definedName>";
  }
  if (ulang_) {
    nama("_xlnm.Print_Titles");
    std::string r = lembar + "$";
    tambah_bulat(r, uint64_t{ulang_->first} + 1);
    r += ":$";
    tambah_bulat(r, uint64_t{ulang_->second} + 1);
    tambah_xml(s, r, TerlarangXml::lembar);
    s += "</definedName>";
  }
  return s;
}

// ---- the workbook ------------------------------------------------------------

BukuExcel::BukuExcel() : kolam_(std::make_unique<xlsx_dalam::Kolam>()) {}

BukuExcel::~BukuExcel() {
  // The workers may still deflate pieces of a workbook given up half way.
  lembar_.clear();
  kolam_.reset();
}

const FormatExcel* BukuExcel::gaya(FormatExcel f) {
  f.indeks = static_cast<int>(gaya_.size()) + 1;
  gaya_.push_back(std::move(f));
  return &gaya_.back();
}

Bantu<LembarTulis*> BukuExcel::lembar(std::string_view nama, const LembarTulis* setelah) {
  if (std::string e = cek_nama_lembar(nama); !e.empty()) return std::unexpected(galat_excel(e));
  std::string kecil = huruf_kecil(nama);
  for (const auto& l : lembar_)
    if (huruf_kecil(l->nama()) == kecil)
      return std::unexpected(galat_excel(isi_pesan("nama lembar \"{}\" sudah dipakai.", {std::string(nama)})));
  auto di = lembar_.end();
  if (setelah)
    for (auto it = lembar_.begin(); it != lembar_.end(); ++it)
      if (it->get() == setelah) di = it + 1;
  auto baru = lembar_.insert(di, std::unique_ptr<LembarTulis>(new LembarTulis(std::string(nama), lembar_.empty(), *kolam_)));
  return baru->get();
}

namespace {

std::string gaya_xml(const std::deque<FormatExcel>& gaya) {
  // Fonts, fills, borders and number formats each listed once; the first
  // entries are the defaults every workbook has.
  std::vector<std::string> huruf = {"<font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"};
  std::vector<std::string> isian = {"<fill><patternFill patternType=\"none\"/></fill>",
                                    "<fill><patternFill patternType=\"gray125\"/></fill>"};
  std::vector<std::string> garis = {"<border><left/><right/><top/><bottom/><diagonal/></border>"};
  std::vector<std::pair<int, std::string>> format_baru;
  const std::unordered_map<std::string, int> BAWAAN = {{"0", 1}, {"0.00", 2}, {"#,##0", 3}, {"#,##0.00", 4}};
  auto indeks = [](std::vector<std::string>& daftar, const std::string& x) {
    auto it = std::find(daftar.begin(), daftar.end(), x);
    if (it != daftar.end()) return static_cast<int>(it - daftar.begin());
    daftar.push_back(x);
    return static_cast<int>(daftar.size() - 1);
  };
  std::string xf = "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
  for (const auto& f : gaya) {
    std::string h = "<font>";
    if (f.tebal) h += "<b/>";
    h += "<sz val=\"";
    tambah_angka(h, f.ukuran_huruf);
    h += "\"/>";
    if (f.warna_huruf) h += "<color rgb=\"" + warna(*f.warna_huruf) + "\"/>";
    h += "<name val=\"Calibri\"/><family val=\"2\"/></font>";
    int id_huruf = indeks(huruf, h);
    int id_isian = 0;
    if (f.isian)
      id_isian = indeks(isian, "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"" + warna(*f.isian) +
                                   "\"/><bgColor indexed=\"64\"/></patternFill></fill>");
    int id_garis = 0;
    if (f.garis) {
      std::string g = "<border>";
      for (const char* sisi : {"left", "right", "top", "bottom"})
        g += std::string("<") + sisi + " style=\"thin\"><color auto=\"1\"/></" + sisi + ">";
      id_garis = indeks(garis, g + "<diagonal/></border>");
    }
    int id_format = 0;
    if (!f.format_angka.empty()) {
      if (auto b = BAWAAN.find(f.format_angka); b != BAWAAN.end()) {
        id_format = b->second;
      } else {
        auto it = std::find_if(format_baru.begin(), format_baru.end(),
                               [&](const auto& p) { return p.second == f.format_angka; });
        if (it == format_baru.end()) {
          format_baru.emplace_back(164 + static_cast<int>(format_baru.size()), f.format_angka);
          it = format_baru.end() - 1;
        }
        id_format = it->first;
      }
    }
    xf += isi_pesan("<xf numFmtId=\"{}\" fontId=\"{}\" fillId=\"{}\" borderId=\"{}\" xfId=\"0\"",
                    {std::to_string(id_format), std::to_string(id_huruf), std::to_string(id_isian),
                     std::to_string(id_garis)});
    if (id_format) xf += " applyNumberFormat=\"1\"";
    if (id_huruf) xf += " applyFont=\"1\"";
    if (id_isian) xf += " applyFill=\"1\"";
    if (id_garis) xf += " applyBorder=\"1\"";
    bool rata = f.rata_tengah || f.tengah_vertikal || f.bungkus;
    if (!rata) {
      xf += "/>";
      continue;
    }
    xf += " applyAlignment=\"1\"><alignment";
    if (f.rata_tengah) xf += " horizontal=\"center\"";
    if (f.tengah_vertikal) xf += " vertical=\"center\"";
    if (f.bungkus) xf += " wrapText=\"1\"";
    xf += "/></xf>";
  }
  auto daftar = [](const char* nama, const std::vector<std::string>& isi) {
    std::string s = isi_pesan("<{} count=\"{}\">", {nama, std::to_string(isi.size())});
    for (const auto& x : isi) s += x;
    return s + "</" + nama + ">";
  };
  std::string s(KEPALA_XML);
  s += "<styleSheet xmlns=\"" + std::string(NS_UTAMA) + "\">";
  if (!format_baru.empty()) {
    s += "<numFmts count=\"" + std::to_string(format_baru.size()) + "\">";
    for (const auto& [id, kode] : format_baru)
      s += "<numFmt numFmtId=\"" + std::to_string(id) + "\" formatCode=\"" + xml(kode) + "\"/>";
    s += "</numFmts>";
  }
  s += daftar("fonts", huruf) + daftar("fills", isian) + daftar("borders", garis);
  s += "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
  s += "<cellXfs count=\"" + std::to_string(gaya.size() + 1) + "\">" + xf + "</cellXfs>";
  s += "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
       "<dxfs count=\"0\"/><tableStyles count=\"0\"/></styleSheet>";
  return s;
}

void le(std::string& o, uint64_t x, int n) {
  for (int k = 0; k < n; ++k) o += static_cast<char>((x >> (8 * k)) & 0xFF);
}

struct Anggota {
  std::string nama;
  std::vector<std::future<Potongan>> potongan;
};

}  // namespace

Bantu<BerkasXlsx> BukuExcel::rakit() {
  if (lembar_.empty()) PASTIKAN(lembar("Sheet1"));
  std::vector<Anggota> anggota;
  auto kecil = [&](std::string nama, std::string isi) {
    Anggota a{std::move(nama), {}};
    std::promise<Potongan> p;
    p.set_value(xlsx_dalam::mampatkan(isi, {}, true));
    a.potongan.push_back(p.get_future());
    anggota.push_back(std::move(a));
  };
  // The sheets' last pieces go to the workers first; the small parts are
  // written meanwhile.
  std::vector<std::vector<std::future<Potongan>>> isi_lembar;
  for (auto& l : lembar_) isi_lembar.push_back(l->tutup());

  const size_t n = lembar_.size();
  std::string ct = std::string(KEPALA_XML) +
                   "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                   "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                   "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                   "<Override PartName=\"/docProps/app.xml\" "
                   "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
                   "<Override PartName=\"/docProps/core.xml\" "
                   "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
                   "<Override PartName=\"/xl/styles.xml\" "
                   "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
                   "<Override PartName=\"/xl/workbook.xml\" "
                   "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
  for (size_t i = 1; i <= n; ++i)
    ct += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(i) +
          ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
  ct += "</Types>";
  kecil("[Content_Types].xml", std::move(ct));

  kecil("_rels/.rels",
        std::string(KEPALA_XML) + "<Relationships xmlns=\"" + std::string(NS_PKG_REL) +
            "\"><Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
            "Target=\"xl/workbook.xml\"/><Relationship Id=\"rId2\" "
            "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
            "Target=\"docProps/core.xml\"/><Relationship Id=\"rId3\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties\" "
            "Target=\"docProps/app.xml\"/></Relationships>");

  kecil("docProps/app.xml",
        std::string(KEPALA_XML) +
            "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
            "<Application>Kestrova ERP</Application></Properties>");

  std::time_t sekarang = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&sekarang, &utc);
  char waktu[32];
  std::strftime(waktu, sizeof waktu, "%Y-%m-%dT%H:%M:%SZ", &utc);
  kecil("docProps/core.xml",
        std::string(KEPALA_XML) +
            "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
            "xmlns:dcterms=\"http://purl.org/dc/terms/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
            "<dcterms:created xsi:type=\"dcterms:W3CDTF\">" +
            waktu + "</dcterms:created><dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + waktu +
            "</dcterms:modified></cp:coreProperties>");

  std::string wb = std::string(KEPALA_XML) + "<workbook xmlns=\"" + std::string(NS_UTAMA) + "\" xmlns:r=\"" +
                   std::string(NS_REL) + "\"><bookViews><workbookView/></bookViews><sheets>";
  std::string rel = std::string(KEPALA_XML) + "<Relationships xmlns=\"" + std::string(NS_PKG_REL) + "\">";
  for (size_t i = 1; i <= n; ++i) {
    std::string k = std::to_string(i);
    wb += "<sheet name=\"" + xml(lembar_[i - 1]->nama()) + "\" sheetId=\"" + k + "\" r:id=\"rId" + k + "\"/>";
    rel += "<Relationship Id=\"rId" + k +
           "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
           "Target=\"worksheets/sheet" + k + ".xml\"/>";
  }
  wb += "</sheets>";
  std::string cetak;
  for (size_t i = 0; i < n; ++i) cetak += lembar_[i]->nama_cetak(i);
  if (!cetak.empty()) wb += "<definedNames>" + cetak + "</definedNames>";
  wb += "<calcPr fullCalcOnLoad=\"1\"/></workbook>";
  rel += "<Relationship Id=\"rId" + std::to_string(n + 1) +
         "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
         "Target=\"styles.xml\"/></Relationships>";
  kecil("xl/workbook.xml", std::move(wb));
  kecil("xl/_rels/workbook.xml.rels", std::move(rel));
  kecil("xl/styles.xml", gaya_xml(gaya_));
  for (size_t i = 0; i < n; ++i)
    anggota.push_back({"xl/worksheets/sheet" + std::to_string(i + 1) + ".xml", std::move(isi_lembar[i])});

  // The zip container: a local header before each member's data, then the
  // central directory and its end record. Without zip64, nothing may pass
  // 4 GB; a workbook that would is refused rather than written broken.
  std::tm lokal{};
  localtime_r(&sekarang, &lokal);
  const uint16_t jam = static_cast<uint16_t>((lokal.tm_hour << 11) | (lokal.tm_min << 5) | (lokal.tm_sec / 2));
  const uint16_t tgl = static_cast<uint16_t>((std::max(lokal.tm_year - 80, 0) << 9) | ((lokal.tm_mon + 1) << 5) |
                                             lokal.tm_mday);
  constexpr uint64_t BATAS = 0xFFFFFFFFull;
  BerkasXlsx zip;
  auto tambah = [&zip](std::string b) {
    zip.ukuran_ += b.size();
    zip.potong_.push_back(std::move(b));
  };
  std::string pusat;
  for (auto& a : anggota) {
    uint32_t crc = 0;
    uint64_t panjang = 0, mampat = 0;
    std::vector<Potongan> bagian;
    bagian.reserve(a.potongan.size());
    for (auto& f : a.potongan) {
      Potongan p;
      try {
        p = f.get();
      } catch (const std::bad_alloc&) {
        return std::unexpected(galat_excel("memori tidak cukup."));
      }
      crc = bagian.empty() ? p.crc : static_cast<uint32_t>(crc32_combine(crc, p.crc, static_cast<z_off_t>(p.panjang)));
      panjang += p.panjang;
      mampat += p.z.size();
      bagian.push_back(std::move(p));
    }
    const uint64_t posisi = zip.ukuran_;
    if (panjang > BATAS || mampat > BATAS || posisi + 30 + a.nama.size() + mampat > BATAS)
      return std::unexpected(galat_excel("berkas lebih dari 4 GB."));
    auto kepala = [&](std::string& o, bool pusat_) {
      le(o, pusat_ ? 0x02014b50 : 0x04034b50, 4);
      if (pusat_) le(o, 20, 2);  // made by
      le(o, 20, 2);              // needed: deflate
      le(o, 0, 2);               // flags
      le(o, 8, 2);               // deflate
      le(o, jam, 2);
      le(o, tgl, 2);
      le(o, crc, 4);
      le(o, mampat, 4);
      le(o, panjang, 4);
      le(o, a.nama.size(), 2);
      le(o, 0, 2);  // extra
      if (pusat_) {
        le(o, 0, 2);  // comment
        le(o, 0, 2);  // disk
        le(o, 0, 2);  // internal attributes
        le(o, 0, 4);  // external attributes
        le(o, posisi, 4);
      }
      o += a.nama;
    };
    std::string lokal_;
    kepala(lokal_, false);
    tambah(std::move(lokal_));
    for (auto& p : bagian) tambah(std::move(p.z));
    kepala(pusat, true);
  }
  const uint64_t awal_pusat = zip.ukuran_;
  if (awal_pusat + pusat.size() > BATAS) return std::unexpected(galat_excel("berkas lebih dari 4 GB."));
  const uint64_t panjang_pusat = pusat.size();
  le(pusat, 0x06054b50, 4);
  le(pusat, 0, 2);
  le(pusat, 0, 2);
  le(pusat, anggota.size(), 2);
  le(pusat, anggota.size(), 2);
  le(pusat, panjang_pusat, 4);
  le(pusat, awal_pusat, 4);
  le(pusat, 0, 2);
  tambah(std::move(pusat));
  return zip;
}

void BerkasXlsx::alirkan(const std::function<void(std::string_view)>& ke) {
  for (auto& b : potong_) {
    ke(b);
    std::string().swap(b);
  }
  potong_.clear();
}

Bantu<std::string> BukuExcel::berkas() {
  BerkasXlsx zip = COBA(rakit());
  std::string s;
  s.reserve(zip.ukuran());
  zip.alirkan([&s](std::string_view b) { s += b; });
  return s;
}

std::string BerkasXlsx::base64() {
  std::string s;
  // And the NUL the encoder ends each piece's text with.
  s.reserve(panjang_base64(ukuran_) + 1);
  Base64Bertahap b(s);
  alirkan([&b](std::string_view x) { b.tambah(x); });
  b.akhiri();
  return s;
}

Bantu<std::string> BukuExcel::selesai() { return COBA(rakit()).base64(); }

}  // namespace kestrova
