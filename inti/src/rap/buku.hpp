// Inside the spreadsheet reader: what each workbook kind gives the common
// part, i.e. the sheet names and, per sheet, its cells with a value and its
// merged regions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "inti/src/lib/db.hpp"
#include "inti/src/rap/excel.hpp"

namespace kestrova::rap_dalam {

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

struct IsiLembar {
  std::vector<Sel> sel;
  std::vector<Gabungan> gabungan;
};

// The largest row and column a workbook may address (XFD1048576).
inline constexpr std::uint32_t BARIS_MAKS = 1'048'575;
inline constexpr std::uint32_t KOLOM_MAKS = 16'383;

class BukuKerja {
 public:
  virtual ~BukuKerja() = default;
  virtual const std::vector<std::string>& nama_lembar() const = 0;
  // The cells of sheet `i`; fails (the sheet is then left out) when the
  // sheet is damaged or holds more than `batas_sel` cells.
  virtual Bantu<IsiLembar> baca_lembar(std::size_t i, std::uint64_t batas_sel) = 0;
  // Whether merged regions of this kind are filled on request.
  virtual bool gabungan_diisi() const = 0;
};

// Each opener gives nothing when the bytes are not a workbook of its kind or
// cannot be opened; the view on `isi` must outlive the workbook.
std::unique_ptr<BukuKerja> buka_xlsx(std::string_view isi);
std::unique_ptr<BukuKerja> buka_ods(std::string_view isi);
std::unique_ptr<BukuKerja> buka_xls(std::string_view isi);

// Whether number format `id` (the built-in ones by number, others by their
// code `kode`) shows a date or a time.
bool format_tanggal(std::uint64_t id, std::string_view kode);

// "A1"-style reference to 0-based row and column; false when malformed or
// beyond XFD1048576.
bool baca_referensi(std::string_view ref, std::uint32_t& baris, std::uint32_t& kolom);

}  // namespace kestrova::rap_dalam
