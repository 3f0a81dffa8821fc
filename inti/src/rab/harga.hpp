// Setting one base price of a project by hand.
#pragma once

#include <optional>

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// The number, or "Harga harus angka." when there is none.
Bantu<double> harga_wajib_angka(const std::optional<double>& harga);

// harga.ubah: `proyek_id`, `kode`, `harga`. The price becomes one typed by
// the user (no longer automatic). A price worked out from a lump-sum
// breakdown is refused: the breakdown would no longer add up to it.
HasilOperasi harga_ubah(Db& db, const json& args);

}  // namespace kestrova
