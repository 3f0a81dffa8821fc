// The one spreadsheet reader of every import: an uploaded workbook (.xlsx,
// .xls, .ods) or delimited text turned into sheets of cell texts at their
// absolute positions, the choice of one of them, and the records and
// fields of delimited text.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "inti/src/lib/db.hpp"

namespace kestrova {

// One sheet: its name as the workbook stores it ("CSV" for text files) and
// its rows. baris[i][j] is the cell of row i + 1, column j (A = 0); a row may
// be shorter than others, and a position past its end is an empty cell.
// `tersembunyi` holds the rows the workbook hides (0-based, inclusive
// ranges in row order, never overlapping); delimited text hides none.
struct LembarBaca {
  std::string nama;
  std::vector<std::vector<std::string>> baris;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> tersembunyi = {};
  // Whether row index `r` of `baris` is hidden in the file.
  bool baris_tersembunyi(std::size_t r) const {
    auto it = std::upper_bound(tersembunyi.begin(), tersembunyi.end(), r,
                               [](std::size_t v, const auto& g) { return v < g.first; });
    return it != tersembunyi.begin() && r <= std::prev(it)->second;
  }
};

inline constexpr std::string_view PESAN_EXCEL_TIDAK_TERBACA =
    "File Excel tidak bisa dibaca (gunakan .xlsx, .xls, .ods, atau .csv).";
inline constexpr std::string_view PESAN_EXCEL_TANPA_LEMBAR =
    "File Excel tidak berisi lembar yang bisa dibaca.";
inline constexpr std::string_view PESAN_EXCEL_BERSANDI =
    "File ini dilindungi kata sandi sehingga isinya tidak bisa dibaca. Buka file itu di program spreadsheet dengan "
    "kata sandinya, simpan salinannya tanpa kata sandi (Simpan Sebagai, lalu kosongkan kata sandinya), dan unggah "
    "salinan itu.";
inline constexpr std::string_view PESAN_BERKAS_PDF =
    "File ini PDF, bukan spreadsheet. Simpan tabelnya sebagai .xlsx, .xls, .ods, atau .csv dari program asalnya, "
    "lalu unggah file itu.";
inline constexpr std::string_view PESAN_BERKAS_ARSIP =
    "File ini arsip {} berisi file lain, bukan spreadsheet. Keluarkan (ekstrak) dulu file spreadsheet di dalamnya, "
    "lalu unggah file itu.";

// The limits of one file, all its parts and sheets together, that keep a
// hostile or broken upload from exhausting the server: the bytes its zip
// parts may inflate to (every read of a part counts, also of entries that
// point at the same data), the cells its sheets may expand to (empty
// padding, merge filling and the fields of delimited text included), one
// line of delimited text, and the memory the answer and the reader's
// tables may take, a fixed allowance plus the file's own size. A file
// past the inflation, the text line or (for delimited text) the cells or
// memory is refused as too big; a sheet of a workbook that would pass the
// cells or the memory is left out like any sheet that cannot be read.
inline constexpr std::uint64_t BATAS_INFLASI = 256ull << 20;
inline constexpr std::uint64_t BATAS_SEL = 4'000'000;
inline constexpr std::uint64_t BATAS_BARIS_CSV = 1ull << 20;
inline constexpr std::uint64_t MEMORI_DASAR = 48ull << 20;

inline constexpr std::string_view PESAN_EXCEL_TERLALU_BESAR =
    "File terlalu besar untuk dibaca: isinya melebihi 4.000.000 sel atau 256 MiB. Hapus baris dan kolom kosong "
    "yang tidak dipakai, atau pecah menjadi beberapa file.";

// What one file may still cost; every part of the reader that inflates,
// keeps a cell or keeps a text of that file takes from the same object.
struct AnggaranBerkas {
  explicit AnggaranBerkas(std::size_t ukuran_berkas) : memori(MEMORI_DASAR + ukuran_berkas) {}
  std::uint64_t inflasi = BATAS_INFLASI;
  std::uint64_t sel = BATAS_SEL;
  std::uint64_t memori;
  bool inflasi_habis = false;  // set once a part inflated past what was left
  bool bersandi = false;       // set when the workbook turned out to be protected by a password
  // Takes `n` from `sisa`; false, taking nothing, when less is left.
  static bool ambil(std::uint64_t& sisa, std::uint64_t n) {
    if (n > sisa) return false;
    sisa -= n;
    return true;
  }
};

// The sheets of the file `isi` (its bytes) named `nama_file`. The content
// decides first: a workbook (a zip or compound file) is opened as one
// whatever its name, and a PDF or another archive is refused by what it
// is. Otherwise names ending ".csv" or ".txt" (any case) are read as
// delimited text, refused only past the file's limits, and every other
// name is opened as a workbook. With
// `isi_gabungan` the merged regions of .xlsx and .xls sheets are filled
// with their top-left text. Never an empty list.
Bantu<std::vector<LembarBaca>> baca_lembar(std::string_view isi, std::string_view nama_file, bool isi_gabungan);

// Whether the bytes begin as a workbook, a PDF or an archive do, which
// baca_lembar reads or refuses by what they are whatever the name says.
bool isi_bukan_teks(std::string_view isi);

// Whether `pesan` is one of the refusals baca_lembar gives a file that is
// not a readable workbook (damaged, protected, a PDF, an archive).
bool tolakan_buku(std::string_view pesan);

// The sheet named exactly `nama`; the first when none is named or no sheet
// has that name. `lembar` is never empty (baca_lembar's promise).
inline const LembarBaca& pilih_lembar(const std::vector<LembarBaca>& lembar, const std::optional<std::string>& nama) {
  if (nama)
    for (const auto& l : lembar)
      if (l.nama == *nama) return l;
  return lembar.front();
}

// One record of delimited text split into trimmed fields; quotes as
// spreadsheet programs write them (a quoted field may hold line breaks), a
// quote left open runs to the record's end.
std::vector<std::string> pecah_baris_csv(std::string_view baris, char pemisah);

// The records of delimited text: one line each, or more where a field that
// opens with a quote holds line breaks and closes within the line limit.
std::vector<std::string_view> rekaman_csv(std::string_view teks, char pemisah);

// Whether a record ends inside a quoted field: its quote left open.
bool kutipan_terbuka(std::string_view rekaman, char pemisah);

}  // namespace kestrova
