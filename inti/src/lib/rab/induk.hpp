// Parent materials: the analyses of a project name one material under
// several component codes (cement in kg in one analysis, "Semen portland
// (PC)" in another, sand once per m³ and once per kg). Before anything
// counts, requests, orders, receives or stocks materials, every material code
// of the project is grouped under one parent with a conversion factor.
#pragma once

#include <string_view>

#include "inti/src/lib/db.hpp"

namespace kestrova {

// Brings the grouping of the project up to date: every material component
// (price kind "B" used by an item's analysis) without a `bahan_induk` row
// gets one, under an existing parent of the same cleaned name and unit, as a
// kilogram aggregate under its cubic-metre twin, or as a new parent (cement
// and kilogram aggregates then get their usual purchase units). Rows that
// exist are never changed. Then the rebar synchronisation runs. Opens no
// savepoint: it runs inside the caller's, which undoes a half-done grouping.
Bantu<void> susun_bahan_induk(Db& db, std::string_view proyek_id);

}  // namespace kestrova
