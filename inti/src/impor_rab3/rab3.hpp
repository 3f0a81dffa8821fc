// Project files of the sibling estimator "Kestrova RAB": an SQLite file whose
// first project becomes a new project of the workspace (settings, sections,
// items with their weeks, base prices, the project's own analyses, price
// breakdowns, the active quality-test plan); what has no place here is only
// counted and named.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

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

// Imports the file at `jalur` (a temporary copy the caller removes) whose
// `meta` format text is `format`. Writes through `db` inside its own
// savepoint; the answer is the import summary the result dialog shows.
HasilOperasi impor_berkas_rab3(Db& db, const std::string& jalur, std::string_view format);

// The active quality-test rows of the file's project into mutu_rencana of
// the new project, items re-pointed through `peta_item`; the rows written.
// A file without a readable plan has none (0).
Bantu<int64_t> impor_uji_mutu(Db& db, Db& berkas, std::string_view proyek_berkas, std::string_view proyek_baru,
                              const std::unordered_map<std::string, std::string>& peta_item);

}  // namespace kestrova
