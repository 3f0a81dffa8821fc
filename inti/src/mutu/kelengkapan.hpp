// Quality warnings that a progress bill carries: work items whose installed
// volume needs more tests than are recorded, and open non-conformance
// reports.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "inti/src/lib/db.hpp"

namespace kestrova {

// The warning texts of the project, from its quality recap, in order.
Bantu<std::vector<std::string>> kelengkapan_uji(Db& db, std::string_view proyek_id);

}  // namespace kestrova
