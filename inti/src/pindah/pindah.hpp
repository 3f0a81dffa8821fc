// Transfers and returns: material taken out of a contracted project's
// stock, either moved to another contracted project (a use record here, a
// receipt there, in one operation) or returned to the supplier.
#pragma once

#include <string_view>

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// stok.pindah: `proyek_id`, `id`, `jenis` ("pindah" or "retur"),
// `tanggal`, `ke_proyek_id`, `keterangan`, `baris` [{kunci, jumlah}];
// gives {id, ke, baris}, or {id, sudah} for a movement already stored.
HasilOperasi stok_pindah(Db& db, const json& args);

// Whether the project is closed into the archive; a project that does not
// exist is not.
Bantu<bool> proyek_diarsipkan(Db& db, std::string_view proyek_id);

}  // namespace kestrova
