// The .xlsx writer of every workbook the program hands out: sheets written
// row by row with their text inline, the styles they use, merged ranges and
// column widths, zipped in memory. Every sheet prints as an estimator hands
// it over: on A4, one page wide (landscape when it is wider than a portrait
// page), its column headers repeated on every page, its written cells as
// the print area and the page numbers in the footer; and no column is
// narrower than its figures (a spreadsheet shows "###" for a number that
// does not fit) or its headers' words. Each sheet's XML is deflated in pieces on
// worker threads while the next rows are written, so only the compressed
// pieces (and the few in flight) are held, however long the sheets are.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inti/src/lib/db.hpp"

namespace kestrova {

using BarisXl = uint32_t;  // 0-based row
using KolomXl = uint16_t;  // 0-based column

inline constexpr uint32_t BARIS_MAKS_XL = 1'048'576;
inline constexpr uint32_t KOLOM_MAKS_XL = 16'384;
// The longest cell text a spreadsheet program keeps, in characters.
inline constexpr size_t TEKS_MAKS_XL = 32'767;

// "Gagal membuat Excel: " + what went wrong.
std::string galat_excel(std::string_view keterangan);

// A cell style. Colours are 0xRRGGBB.
struct FormatExcel {
  bool tebal = false;
  double ukuran_huruf = 11;
  std::optional<uint32_t> warna_huruf;
  std::optional<uint32_t> isian;  // solid fill
  std::string format_angka;       // "" for General
  bool garis = false;             // thin border on four sides
  bool rata_tengah = false;       // horizontal centring
  bool tengah_vertikal = false;
  bool bungkus = false;  // wrap text
  int indeks = 0;        // its place among the workbook's cell styles
};

// The name a sheet may have: 1 to 31 characters, none of []:*?/\, not
// starting or ending with an apostrophe. Empty when it may, else why not.
std::string cek_nama_lembar(std::string_view nama);

namespace xlsx_dalam {
// One piece of a zip member's deflate stream: byte-aligned (ended by a sync
// flush, the member's last piece by the finish), so the pieces of a member
// joined in order are one valid stream.
struct Potongan {
  std::string z;
  uint32_t crc = 0;
  uint64_t panjang = 0;  // uncompressed
};
class Kolam;
}  // namespace xlsx_dalam

// One sheet. Rows must come in order and, within a row, columns too; a cell
// before the last one written fails, as does a cell past the limits.
class LembarTulis {
 public:
  Bantu<void> teks(BarisXl r, KolomXl c, std::string_view s, const FormatExcel* f);
  Bantu<void> angka(BarisXl r, KolomXl c, double x, const FormatExcel* f);
  // A cell with a style and no value (the schedule's bars).
  Bantu<void> kosong(BarisXl r, KolomXl c, const FormatExcel* f);
  // A column header: a text cell whose words its column is made wide
  // enough for (the whole text when the style does not wrap).
  Bantu<void> kepala(BarisXl r, KolomXl c, std::string_view s, const FormatExcel* f);
  // Columns c1..c2 of row r merged, `s` in the first and the style on all.
  Bantu<void> gabung(BarisXl r, KolomXl c1, KolomXl c2, std::string_view s, const FormatExcel* f);
  // The width of columns c1..c2 in characters; any time before the end,
  // but a row that wraps text takes its height from the widths set by the
  // time it ends, so they are set before the rows. A column stays at least
  // as wide as its figures and headers need.
  Bantu<void> lebar(KolomXl c1, KolomXl c2, double lebar);
  // Rows r1..r2 (the column headers) printed at the top of every page.
  Bantu<void> ulangi_baris(BarisXl r1, BarisXl r2);

  // Laying a sheet out in printed pages, for a writer that keeps blocks of
  // rows together. The height in points of the rows one printed page
  // holds, at the widths set so far (the sheet printed one page wide, a
  // little short of the page); the sheet keeps the side of the page and
  // the scale it was measured at, and is printed at that scale rather than
  // fitted to the page's width by each program its own way.
  double tinggi_halaman() const;
  // The height in points a row takes for a text in columns c..sampai in
  // style `f`: taller than one line where it wraps or its letters are
  // large. What the cell written with the widths set now makes its row.
  double tinggi_teks(KolomXl c, KolomXl sampai, std::string_view s, const FormatExcel* f) const;
  // The height of the rows from the current page's first row up to, not
  // including, row `r` (rows not written at the default height).
  double tinggi_terpakai(BarisXl r) const;
  // Row `r`, not yet written, begins a new printed page.
  Bantu<void> halaman_baru(BarisXl r);

  // The sheet is complete: its last rows go to be deflated now rather than
  // when the workbook closes. Nothing more can be written to it.
  void akhiri();

  const std::string& nama() const { return nama_; }

 private:
  friend class BukuExcel;
  LembarTulis(std::string nama, bool pertama, xlsx_dalam::Kolam& kolam) : nama_(std::move(nama)), pertama_(pertama), kolam_(kolam) {}
  Bantu<void> sel(BarisXl r, KolomXl c, const FormatExcel* f);
  // A text cell over columns c..sampai (more than one when merged).
  Bantu<void> tulis_teks(BarisXl r, KolomXl c, KolomXl sampai, std::string_view s, const FormatExcel* f);
  // The open row ends, with the height its wrapped texts need.
  void tutup_baris();
  // What a text cell asks of its row's height; 0 for nothing more than
  // the default.
  double tinggi_sendiri(KolomXl c, KolomXl sampai, std::string_view s, const FormatExcel* f) const;
  // The pixels the written columns take across the paper at 100%; with
  // `kolom_diatur`, up to the last column given a width as well.
  double lebar_cetak_px(bool kolom_diatur = false) const;
  // Printed across the page: fixed once the sheet was measured in pages.
  bool lanskap() const;
  // The width column `c` has now: the one set, or the default, widened
  // where its headers need it.
  double lebar_kini(KolomXl c) const;
  void kirim(bool akhir);
  // Header and footer around the rows, and every piece in order.
  std::vector<std::future<xlsx_dalam::Potongan>> tutup();
  // The column needs at least `w` characters.
  void perlu(KolomXl c, double w);
  // Every column's width: the ones set, widened where their figures and
  // headers need it; ranges of 0-based columns, sorted and apart.
  std::vector<std::pair<std::pair<uint32_t, uint32_t>, double>> lebar_kolom() const;
  // The workbook's print names of this sheet, the `indeks`-th (0-based):
  // its print area and the rows repeated on every page.
  std::string nama_cetak(size_t indeks) const;

  std::string nama_;
  bool pertama_;
  bool selesai_ = false;
  xlsx_dalam::Kolam& kolam_;
  std::string isi_;   // the rows not yet sent to be deflated
  std::string ekor_;  // the last 32 KB sent: the next piece's dictionary
  std::vector<std::future<xlsx_dalam::Potongan>> potongan_;
  int64_t baris_ = -1;  // the open row
  size_t buka_baris_ = 0;  // where in isi_ the open row's tag takes its height
  double tinggi_ = 0;      // the height in points the open row needs; 0 for the default
  int32_t kolom_ = -1;  // the last column written in it
  int64_t kolom_terbesar_ = -1;
  std::map<KolomXl, std::pair<KolomXl, double>> lebar_;
  std::vector<double> perlu_;  // per column, what its headers need
  // Per column and style, the numbers written: their display width follows
  // from the largest, worked out once when the sheet ends.
  struct AngkaKolom {
    const FormatExcel* f;
    double maks = 0;     // the largest magnitude
    bool minus = false;  // a negative one among them
    size_t umum = 0;     // the longest in the General format, in characters
  };
  std::vector<std::vector<AngkaKolom>> angka_kolom_;
  std::optional<std::pair<BarisXl, BarisXl>> ulang_;
  // The printed pages: the rows that begin one by a manual break, the
  // current page's first row, and the height of its rows before sd_baris_.
  std::vector<BarisXl> putus_;
  int64_t halaman_mulai_ = 0;
  int64_t sd_baris_ = 0;
  double tinggi_sd_ = 0;
  mutable std::optional<bool> lanskap_;
  // The scale in whole percent a sheet laid out in pages is printed at.
  mutable std::optional<int> skala_;
  std::string gabungan_;
  size_t jumlah_gabungan_ = 0;
};

// The .xlsx file of a finished workbook, its parts in order (headers and
// the deflated pieces of its members) not yet joined: its size is known
// before its bytes are written out, so whoever writes them makes room once,
// and each part is dropped as soon as it is written.
class BerkasXlsx {
 public:
  uint64_t ukuran() const { return ukuran_; }
  // Every part in order, once; the file is then empty.
  void alirkan(const std::function<void(std::string_view)>& ke);
  // The same as one Base64 text.
  std::string base64();

 private:
  friend class BukuExcel;
  std::vector<std::string> potong_;
  uint64_t ukuran_ = 0;
};

// A workbook made in memory. `selesai` answers its bytes in Base64.
class BukuExcel {
 public:
  BukuExcel();
  ~BukuExcel();
  BukuExcel(const BukuExcel&) = delete;
  BukuExcel& operator=(const BukuExcel&) = delete;

  // A new style (kept by the workbook; its `indeks` is set here).
  const FormatExcel* gaya(FormatExcel f);
  // A new sheet named `nama`, or why it cannot be; the last one, or the
  // one right after `setelah`.
  Bantu<LembarTulis*> lembar(std::string_view nama, const LembarTulis* setelah = nullptr);
  // The .xlsx file, its sheets ended, ready to be written out.
  Bantu<BerkasXlsx> rakit();
  // The .xlsx file's bytes.
  Bantu<std::string> berkas();
  // The same in Base64.
  Bantu<std::string> selesai();

 private:
  std::unique_ptr<xlsx_dalam::Kolam> kolam_;
  std::deque<FormatExcel> gaya_;
  std::vector<std::unique_ptr<LembarTulis>> lembar_;
};

}  // namespace kestrova
