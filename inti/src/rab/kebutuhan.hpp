// How much labour, material and equipment the estimate of a project (or of
// one section) needs, and the estimate split into labour, material,
// equipment, the items priced by hand, and overhead and profit. Computed
// afresh from the current estimate on every call; nothing is stored.
#pragma once

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// kebutuhan: `proyek_id`, optional `bagian_id` (absent or empty: the whole
// project). Reads only.
HasilOperasi kebutuhan(Db& db, const json& args);

}  // namespace kestrova
