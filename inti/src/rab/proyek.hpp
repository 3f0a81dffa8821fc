// Projects as a whole: the list, opening one with its estimate, creating,
// changing and deleting it, its base-price list, the cost-index places and
// the program information for the new-project dialog.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inti/src/lib/operasi.hpp"
#include "inti/src/lib/versi.hpp"
#include "inti/src/pustaka/acuan.hpp"
#include "inti/src/pustaka/wilayah.hpp"

namespace kestrova {

// The province of the first place of the place list named exactly so (byte
// for byte, no trimming); none when the list does not hold it.
std::optional<std::string> provinsi_lokasi(const std::vector<ProvinsiLokasi>& tabel, std::string_view lokasi);

// ---- operations ----------------------------------------------------------
// proyek.daftar: every unarchived project, newest change first, each with
// `total` and `jumlah_item` of its estimate (null when that estimate cannot
// be computed, so one damaged project never hides the others).
HasilOperasi daftar_proyek(Db& db, const json& args);
// proyek.buka: {proyek, rab, ikk_efektif, pustaka_ada}.
HasilOperasi buka_proyek(Db& db, const json& args);
// The same reply written as text, byte for byte as its tree would be once
// `tambah` has added its members to the others (never `rab`): the estimate
// is written straight as text, never built as a tree, and is null without
// `dengan_rab` (it is computed all the same, so its refusal is the same).
// With `rab_jumlah` true the estimate is its totals alone: {dibulatkan,
// jumlah_item, sub, total}; with `item_dari` / `item_sampai` those of its
// items (hitung_rab_teks).
HasilTeks buka_proyek_teks(Db& db, const json& args, bool dengan_rab,
                           const std::function<Bantu<void>(json&)>& tambah);
// proyek.hapus: deletes the project and everything that cascades from it;
// refused once the project is under contract.
HasilOperasi hapus_proyek(Db& db, const json& args);
// harga.daftar: {harga, ikk, lokasi}.
HasilOperasi daftar_harga(Db& db, const json& args);
// Its list of prices; without `dengan_pakai` the usage and breakdown flags
// ("dipakai", "rincian") are left out, and with them the walk over every
// item's analysis lines they take.
Bantu<json> baca_harga_dasar(Db& db, std::string_view proyek_id, bool dengan_pakai);
// lokasi.daftar: every province with all its regencies and cities, each
// with its index from the IKK table or null.
HasilOperasi daftar_lokasi(Db& db, const json& args);
// info: {versi, sektor, contoh}.
HasilOperasi info_program(Db& db, const json& args);
// proyek.buat: {id}. Also called directly by the project-file import.
HasilOperasi buat_proyek(Db& db, const json& args);
// proyek.ubah: {ok}.
HasilOperasi ubah_proyek(Db& db, const json& args);

}  // namespace kestrova
