// Searching the analyses a project may use (its own, the company library,
// the sector library) and the priced detail of one analysis it holds.
#pragma once

#include <functional>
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

// The `ahsp.rinci` answer of every analysis that an item of the project
// uses, with `dipakai` (how many items), in the order of `analisa.daftar`,
// handed to `tiap` one at a time: two statements for the whole project and
// never more than one analysis in memory. The first failure, of the reading
// or of `tiap`, ends it.
Bantu<void> tiap_rinci_ahsp_dipakai(Db& db, std::string_view proyek_id,
                                    const std::function<Bantu<void>(json)>& tiap);

}  // namespace kestrova
