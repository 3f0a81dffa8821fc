// The holiday table as lookups by day number: wage vouchers need the kind
// (a national holiday pays rest-day rates, collective leave does not) and
// the name (the line label); the bond deadline counts working days.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "inti/src/lib/db.hpp"

namespace kestrova {

// Day number → `jenis` of every `libur` row; rows whose date does not read
// are left out.
Bantu<std::unordered_map<int64_t, std::string>> muat_libur(Db& db);
// Day number → `nama`, over the same rows.
Bantu<std::unordered_map<int64_t, std::string>> nama_libur(Db& db);

}  // namespace kestrova
