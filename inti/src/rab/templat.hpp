// Applying a built-in building template to a new project, as the last
// step of creating it.
#pragma once

#include <string_view>

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// Looks the template up by its key (exact, case-sensitive) among the
// built-in templates; "Contoh proyek tidak ditemukan." when there is none.
// Reads the project's pricing parameters (`baca_proyek`), then for each
// section of the template in order adds a section (`tambah_bagian`) and, for
// each of its items in order, a work item (`tambah_item_ahsp`) from the
// item's code, volume and description; an item without a code becomes a
// free item in its own unit whose unit price is left for the user to type. Writes many rows and stops at the
// first error without undoing: the caller runs it inside its savepoint and
// rolls back on an error. The result: {"bagian": sections added, "item":
// items added} (integers).
Bantu<json> pasang_templat(Db& db, std::string_view proyek_id, std::string_view templat);

}  // namespace kestrova
