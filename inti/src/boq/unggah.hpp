// Reading what the user gave the BoQ import: a JSON table, a pasted table
// (also the text taken out of a PDF by the client) or a spreadsheet file,
// as sheets of cell texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "inti/src/format/baca_lembar.hpp"
#include "inti/src/lib/operasi.hpp"
#include "inti/src/lib/unggahan.hpp"

namespace kestrova {

// How a pasted table separates its columns: at every tab, or at runs of two
// or more spaces.
enum class PemisahTempel { tab, spasi };

// The rows of a pasted text; blank lines are dropped, carriage returns at a
// line's end ignored, cells trimmed (empty ones kept at their place).
std::vector<std::vector<std::string>> baca_tabel_tempel(std::string_view teks, PemisahTempel pemisah);

// The upload of the arguments `args`, the first source present winning:
// `tabel` (with `nama_lembar`), `teks`, then `isi` in Base64 with
// `nama_file`. Never an empty list.
Bantu<std::vector<LembarBaca>> baca_unggahan_boq(const json& args);
// The server's reading of a file upload (not a table or a text) before the
// turn of rab.impor_baca and rab.impor_periksa.
Titipan titip_unggahan_boq(json& args);

// ---- operations ----------------------------------------------------------------
HasilTeks rab_impor_baca(Db& db, const json& args);

}  // namespace kestrova
