// Quality warnings that a progress bill carries: work items whose installed
// volume needs more tests than are recorded, and open non-conformance
// reports.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "inti/src/lib/db.hpp"

namespace kestrova {

// The warning texts of the project. Until the quality recap is in this
// build the answer is known only for a project without test plans and
// without non-conformance reports (no warnings); any other project is
// answered with the not-available error rather than a guessed list.
Bantu<std::vector<std::string>> kelengkapan_uji(Db& db, std::string_view proyek_id);

}  // namespace kestrova
