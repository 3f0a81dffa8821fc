// Base prices estimated from the built-in reference prices scaled by the
// project's regional cost index (IKK), and the operation that fills a
// project's price list with them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "inti/src/lib/operasi.hpp"
#include "inti/src/lib/proyek_baca.hpp"

namespace kestrova {

// An estimated base price and the label that says where it came from.
struct PerkiraanHarga {
  double harga = 0;
  std::string label;
};

// The estimate for one component of the project; none when the project has
// no IKK or no reference price serves the component. Reads only the built-in
// tables.
std::optional<PerkiraanHarga> harga_perkiraan(const ParameterProyek& proyek, std::string_view kode,
                                              std::string_view nama, std::string_view satuan);

// harga.otomatis: `proyek_id`, optional `timpa` (JSON true only). Writes the
// estimate into every automatic row, every row priced 0 and every row within
// half a rupiah of it, and with `timpa` into hand-entered rows too; a price
// taken from a lump-sum breakdown ("Rincian") is never overwritten.
// {"diterapkan", "dilewati", "tanpa_acuan"}.
HasilOperasi harga_otomatis(Db& db, const json& args);

}  // namespace kestrova
