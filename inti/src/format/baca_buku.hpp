// Inside the spreadsheet reader: what each workbook kind gives the common
// part, i.e. the sheet names and, per sheet, its cells with a value and its
// merged regions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "inti/src/format/baca_lembar.hpp"
#include "inti/src/lib/db.hpp"

namespace kestrova::baca_dalam {

enum class Jenis : std::uint8_t {
  teks,     // trimmed when written out
  angka,    // a number; whole ones below 10^15 without decimals
  tanggal,  // a date/time serial number, written with a decimal point
  iso,      // a date or duration already written as ISO text, kept as it is
  logika,   // "true" / "false"
  galat,    // an error code such as "#DIV/0!"
};

struct Sel {
  std::uint32_t baris = 0;  // 0-based
  std::uint32_t kolom = 0;  // 0-based
  Jenis jenis = Jenis::teks;
  double angka = 0;
  std::string teks;
};

// A merged region, 0-based and inclusive.
struct Gabungan {
  std::uint32_t r0 = 0, c0 = 0, r1 = 0, c1 = 0;
};

// One sheet as the reader finds its cells: each cell's text put at its
// absolute position at once, every row, cell slot, text and merged region
// charged to the file's budget. What the sheet took goes back to the
// budget when the builder is dropped without its rows being taken (a
// sheet left out).
class SusunLembar {
 public:
  explicit SusunLembar(AnggaranBerkas& anggaran) : a_(&anggaran) {}
  SusunLembar(SusunLembar&& o) noexcept;
  SusunLembar& operator=(SusunLembar&& o) noexcept;
  SusunLembar(const SusunLembar&) = delete;
  SusunLembar& operator=(const SusunLembar&) = delete;
  ~SusunLembar();

  // The cell's text at its row and column (a later cell at the same place
  // wins); false when the budget is spent.
  bool taruh(const Sel& s);
  // A merged region, kept for filling; false when the budget is spent.
  bool gabung(const Gabungan& g);
  // Whether a text of `n` bytes that is still being collected could be
  // kept at all.
  bool muat_teks(std::size_t n) const { return n <= a_->memori; }
  // Every row of the used range widened to the last used column; false
  // when the budget is spent.
  bool lengkapi();
  // Merged regions filled with their top-left text, never below the last
  // row; false when the budget is spent.
  bool isi_gabungan();
  // Rows `r0` to `r1` (inclusive) are hidden in the file; false when the
  // budget is spent.
  bool sembunyikan(std::uint32_t r0, std::uint32_t r1);
  // The hidden rows as ascending ranges that neither overlap nor touch.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> tersembunyi() const;
  // The rows, now the answer's: their cost stays taken.
  std::vector<std::vector<std::string>> ambil_baris() &&;

 private:
  bool biaya(std::uint64_t sel, std::uint64_t memori);
  bool lebarkan(std::vector<std::string>& b, std::size_t n);
  bool tulis(std::string& sel, std::string_view teks);
  void kembalikan();

  AnggaranBerkas* a_;
  std::vector<std::vector<std::string>> baris_;
  std::vector<Gabungan> gabungan_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> tersembunyi_;
  std::uint32_t r0_ = UINT32_MAX, c1_ = 0;
  std::uint64_t pakai_sel_ = 0, pakai_memori_ = 0;
};

// The text of a cell as the answer gives it.
std::string teks_sel(const Sel& s);

// The largest row and column a workbook may address (XFD1048576).
inline constexpr std::uint32_t BARIS_MAKS = 1'048'575;
inline constexpr std::uint32_t KOLOM_MAKS = 16'383;

class BukuKerja {
 public:
  virtual ~BukuKerja() = default;
  virtual const std::vector<std::string>& nama_lembar() const = 0;
  // Sheet `i`, charged to the budget the workbook was opened with; fails
  // (the sheet is then left out) when it is damaged or past the budget.
  virtual Bantu<SusunLembar> baca_lembar(std::size_t i) = 0;
  // Whether merged regions of this kind are filled on request.
  virtual bool gabungan_diisi() const = 0;
};

// Each opener gives nothing when the bytes are not a workbook of its kind or
// cannot be opened; the view on `isi` and the budget, which every part read
// and every cell kept draws on, must outlive the workbook.
std::unique_ptr<BukuKerja> buka_xlsx(std::string_view isi, AnggaranBerkas& anggaran);
std::unique_ptr<BukuKerja> buka_ods(std::string_view isi, AnggaranBerkas& anggaran);
std::unique_ptr<BukuKerja> buka_xls(std::string_view isi, AnggaranBerkas& anggaran);

// Whether number format `id` (the built-in ones by number, others by their
// code `kode`) shows a date or a time.
bool format_tanggal(std::uint64_t id, std::string_view kode);

// "A1"-style reference to 0-based row and column; false when malformed or
// beyond XFD1048576.
bool baca_referensi(std::string_view ref, std::uint32_t& baris, std::uint32_t& kolom);

}  // namespace kestrova::baca_dalam
