// Purchase units by hand: the list of a project's materials as the master
// groups them (parents with their merged materials, steel parents with
// their diameters) with the units each is bought in, saving and retiring a
// unit, and moving a material under another parent.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// Material key → the project's active purchase units ({id, nama, satuan,
// faktor, catatan, otomatis}), hand-made ones first, each group in the
// order made.
Bantu<std::unordered_map<std::string, json>> daftar_satuan_beli(Db& db, std::string_view proyek_id);

// satuan.daftar: `proyek_id`; the parents, their members and units, and the
// active diameters, each parent followed by its diameters by size.
HasilOperasi satuan_daftar(Db& db, const json& args);
// satuan.simpan: `proyek_id`, `kunci`, `nama`, `satuan`, `faktor`, and `id`
// (changing), `aktif`, `catatan`; gives {id}.
HasilOperasi satuan_simpan(Db& db, const json& args);
// satuan.induk_ubah: `proyek_id`, `kode`, and `induk` (own code when empty),
// `faktor`, `catatan`; gives {ok: true}.
HasilOperasi satuan_induk_ubah(Db& db, const json& args);

}  // namespace kestrova
