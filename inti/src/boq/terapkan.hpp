// The last step of the tender BoQ import: the reviewed rows appended to the
// estimate as sections and items that keep the BoQ's own number,
// description, unit and volume, and the snapshot of the import that the
// estimate-against-BoQ check counts from. All rows land, or none.
#pragma once

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// rab.impor_terapkan: `proyek_id`, optional `nama_file`, `baris` (each
// {jenis, no, uraian, satuan, volume, kode}). {bagian, dengan_ahsp, tanpa_ahsp}.
HasilOperasi impor_terapkan(Db& db, const json& args);

}  // namespace kestrova
