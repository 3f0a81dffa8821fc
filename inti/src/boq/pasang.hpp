// Attaching an analysis to an existing work item, typically a hand-priced
// item of an imported BoQ: the item keeps its description, unit and volume,
// and from then on the analysis prices it.
#pragma once

#include <string>
#include <string_view>

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// The item's unit, "" when it has none; a database failure is an error.
Bantu<std::string> baca_satuan_item(Db& db, std::string_view item_id);

// The unit of the project's copy of analysis `kode`; "" when it has none,
// when the project lacks the code, and on any failure (the unit only feeds
// the mismatch report, it never stops an attach).
std::string baca_satuan_ahsp(Db& db, std::string_view proyek_id, std::string_view kode);

// item.pasang_ahsp: `id` (the item), `kode` (the analysis). Takes the
// analysis into the project when it lacks it, attaches it, clears the hand
// price and cost kind, and answers {ok, satuan_item, satuan_ahsp,
// satuan_beda}. Unit and volume are never changed: satuan_beda tells the
// user to check the volume.
HasilOperasi item_pasang_ahsp(Db& db, const json& args);

}  // namespace kestrova
