// Project files of the sibling estimator "Kestrova RAB": an SQLite file whose
// first project becomes a new project of the workspace (settings, sections,
// items with their weeks, base prices, the project's own analyses, price
// breakdowns, the active quality-test plan); what has no place here is only
// counted and named.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// A signed decimal 64-bit integer written exactly so: one optional "+" or
// "-", then digits only, no blanks; none otherwise (overflow included).
std::optional<int64_t> bulat_desimal(std::string_view teks);

// The one text value of a single-row query on an outside file: none when
// the statement fails, finds no row, or the value is not well-formed text.
std::optional<std::string> teks_berkas(Db& berkas, std::string_view sql, std::string_view kunci);

// "Kestrova Bina Marga" for "bm", "Kestrova Sumber Daya Air" for "sda",
// "Kestrova Cipta Karya" for every other code.
std::string nama_edisi(std::string_view edisi);

// A project file of the sibling estimator read whole, before anything is
// written: everything the import takes from it, in memory, so that the file
// (and its connection) may go before the writes begin.
struct BacaanRab3 {
  json proyek;      // the file's project row
  std::string jenis;  // its owner type as it is stored
  int64_t skema = 1;
  std::string edisi;
  json ringkas;     // null when none
  json peringatan = json::array();
  json tidak_dibawa = json::array();
  // The rows of bagian, item, harga, ahsp, ahsp_komp, harga_rincian and
  // harga_rincian_atur, in that order; each row its values in the order of
  // its query's columns (a hundred thousand component lines as keyed
  // objects cost many times their values to build and to free).
  std::vector<std::vector<json>> tabel[7];
  std::vector<json> mutu;  // the active quality-test plan
  std::optional<int64_t> revisi;  // the latest frozen revision, with its name
  std::string nama_revisi;
};

// Reads the file at `jalur` (a temporary copy the caller removes) whose
// `meta` format text is `format`; the refusals of a file that cannot be
// imported.
Bantu<BacaanRab3> baca_berkas_rab3(const std::string& jalur, std::string_view format);
// Writes what was read as a new project, through `db` inside its own
// savepoint; the answer is the import summary the result dialog shows.
HasilOperasi tulis_berkas_rab3(Db& db, BacaanRab3 bacaan);

// For tests: called while a file is being read, once its project row is in.
inline std::function<void()> saat_membaca_rab3;

}  // namespace kestrova
