// The project registers' shared lookups that other modules call directly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "inti/src/lib/db.hpp"

namespace kestrova {

// How many work items with this id the project holds (0 or 1). Callers
// refuse on 0 with their own message.
Bantu<int64_t> item_di_proyek(Db& db, std::string_view item_id, std::string_view proyek_id);

// A work item's description by its id; nullopt when no item has that id
// (the note detail shows null, the hand-over an empty name).
Bantu<std::optional<std::string>> uraian_item(Db& db, std::string_view item_id);

}  // namespace kestrova
