// The checking step of the tender BoQ import: every row of the chosen sheet
// becomes a section heading, a work item or a total line left out, with the
// warnings that send the estimator back to the tender document, and up to
// four library analyses proposed for each work item. Nothing is written.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "inti/src/format/baca_lembar.hpp"
#include "inti/src/lib/operasi.hpp"
#include "inti/src/pustaka/cocok.hpp"
#include "inti/src/pustaka/pustaka.hpp"

namespace kestrova {

// Rows of cell texts, column 0 first; rows may differ in length.
using BarisSel = std::vector<std::vector<std::string>>;

// The column map the user chose; a column of -1 is not mapped.
struct PetaBoq {
  int64_t kol_no = -1;
  int64_t kol_uraian = -1;
  int64_t kol_satuan = -1;
  int64_t kol_volume = -1;
  int64_t baris_mulai = 1;  // the header row, counted from 1; it and the rows above are not read
};

// `peta` of the request. Only a JSON integer of 0 or more maps a column
// (2.0, -1, "2" and null do not); the description and volume columns must
// be mapped: "Pilih kolom uraian pekerjaan dan kolom volume.".
Bantu<PetaBoq> baca_peta_boq(const json& peta);

// A description that is a total, tax or rounding line: after its leading
// non-letters, its lower-case form begins with one of the total words.
bool baris_jumlah(std::string_view uraian);

// The item number of a BoQ number cell for the numbering check ("1." → 1,
// "1.2" → 2, "A-3" → 3, "4)" → 4); none for "IV", "" or "20240".
std::optional<int> nomor_urut_boq(std::string_view no);

// The analysis chosen at once from the suggestions: the first one at 45 %
// or more when its unit is the row's (the spellings normalisasi_satuan
// takes for one unit count as one). A row without a unit gets none.
std::optional<std::string> pilih_usulan(std::span<const UsulAhsp> usulan, std::string_view satuan);
// The first suggestion would be chosen but for its unit: it stays a
// proposal, and the row is marked `beda_satuan` and counted in the answer.
bool tertahan_satuan(std::span<const UsulAhsp> usulan, std::string_view satuan);

// The check of one sheet's rows against the sector library (nullptr: none).
// The answer of rab.impor_periksa as JSON text (byte for byte the sorted
// tree's dump), or the no-work-item error.
Bantu<std::string> periksa_baris_boq(const BarisSel& baris, const PetaBoq& peta, const Pustaka* pustaka);

// The suggestions of one work item, from its description and unit, each
// with `satuan_sama` as the matcher sets it (the check takes the line's
// unit match from there); the span stays valid until the next call.
using SumberUsulan = std::function<std::span<const UsulAhsp>(std::string_view uraian, std::string_view satuan)>;
// The same check with the suggestions taken from `sumber`, asked once per
// work item in sheet order (nullptr: none), and `versi` named as the
// library (nullptr: none). What the benchmark's floor runs with the
// suggestions worked out beforehand.
Bantu<std::string> periksa_baris_boq(const BarisSel& baris, const PetaBoq& peta, const SumberUsulan* sumber,
                                     const std::string* versi);

// The check of a sheet read from a file: rows the file hides are answered
// with `tersembunyi` true and a warning, but counted nowhere and left out
// of the numbering and duplicate checks, so that the sheet reads as it is
// shown; the user takes such a row in on the screen.
Bantu<std::string> periksa_lembar_boq(const LembarBaca& lembar, const PetaBoq& peta, const Pustaka* pustaka);

// rab.impor_periksa: `proyek_id`, the upload, `lembar`, `peta`; the reply
// written as text.
HasilTeks impor_periksa(Db& db, const json& args);

}  // namespace kestrova
