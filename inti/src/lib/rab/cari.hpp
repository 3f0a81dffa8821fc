// Searching the analyses a project may use (its own, the company library,
// the sector library) and the priced detail of one analysis it holds.
#pragma once

#include <string>
#include <vector>

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// ahsp.cari: optional `proyek_id`, `sektor`, `q`, `batas` (default 60),
// `sumber` ("pupr" or "sendiri"). {"hasil", "jumlah", "versi", "catatan"}.
HasilOperasi ahsp_cari(Db& db, const json& args);

// ahsp.rinci: `proyek_id`, `kode`. The project's analysis with its priced
// component lines, base price, overhead and unit price.
HasilOperasi ahsp_rinci(Db& db, const json& args);

// The `ahsp.rinci` answers of several analyses of one project, in the order
// of `kode`, read in one pass over the project's component lines. A code the
// project does not hold fails as `ahsp.rinci` does.
Bantu<json> rinci_ahsp_semua(Db& db, std::string_view proyek_id, const std::vector<std::string>& kode);

}  // namespace kestrova
