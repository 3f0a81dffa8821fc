// The spreadsheet an import operation carries (`isi` as Base64, `nama_file`),
// read by the server before the operation's turn or by the handler itself.
#pragma once

#include <vector>

#include "inti/src/format/baca_lembar.hpp"
#include "inti/src/lib/unggahan.hpp"

namespace kestrova {

using BacaanLembar = Bantu<std::vector<LembarBaca>>;

// The sheets of `bita` (or its refusal, passed on) under the arguments'
// `nama_file`, "x.xlsx" when that is missing or no text.
BacaanLembar baca_lembar_unggahan(Bantu<std::string> bita, const json& args, bool isi_gabungan);

// The sheets of the upload in `args`: what the server read before the turn
// when it did, else read now.
BacaanLembar lembar_unggahan(const json& args, bool isi_gabungan);

// The sheets as an import's preview sends them, an array of {baris,
// jumlah_baris, nama}: each sheet with its name, its full row count and at
// most its first `batas` rows. Written as text: a tree of a wide sheet's
// cells would take several times the sheets' own memory.
TeksJson ringkas_lembar(const std::vector<LembarBaca>& lembar, std::size_t batas);

// Reads the upload in `args` now and hands it to lembar_unggahan.
Titipan titip_lembar_unggahan(json& args, bool isi_gabungan);

}  // namespace kestrova
