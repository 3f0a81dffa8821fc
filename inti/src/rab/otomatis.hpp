// The operation that fills a project's price list with base prices
// estimated from the reference prices (harga_perkiraan).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "inti/src/lib/operasi.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/pustaka/acuan.hpp"

namespace kestrova {

// harga.otomatis: `proyek_id`, optional `timpa` (JSON true only). Writes the
// estimate into every automatic row, every row priced 0 and every row within
// half a rupiah of it, and with `timpa` into hand-entered rows too; a price
// taken from a lump-sum breakdown ("Rincian") is never overwritten.
// {"diterapkan", "dilewati", "tanpa_acuan"}.
HasilOperasi harga_otomatis(Db& db, const json& args);

}  // namespace kestrova
