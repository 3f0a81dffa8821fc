// The project registers' shared lookups that other modules call directly.
#pragma once

#include <cstdint>
#include <string_view>

#include "inti/src/lib/db.hpp"

namespace kestrova {

// How many work items with this id the project holds (0 or 1). Callers
// refuse on 0 with their own message.
Bantu<int64_t> item_di_proyek(Db& db, std::string_view item_id, std::string_view proyek_id);

}  // namespace kestrova
