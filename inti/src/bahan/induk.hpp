// Parent materials: the analyses of a project name one material under
// several component codes (cement in kg in one analysis, "Semen portland
// (PC)" in another, sand once per m³ and once per kg), and reinforcing steel
// is bought and stocked per diameter. Before anything counts, requests,
// orders, receives or stocks materials, every material code of the project
// is grouped under one parent with a conversion factor, and every steel
// parent is split into its diameters.
#pragma once

#include <string_view>

#include "inti/src/bahan/bahan.hpp"
#include "inti/src/lib/db.hpp"

namespace kestrova {

// Brings the grouping of the project up to date: every material component
// (price kind "B" used by an item's analysis) without a `bahan_induk` row
// gets one, under an existing parent of the same clean name and unit, as a
// kilogram aggregate under its cubic-metre twin, or as a new parent (cement
// and kilogram aggregates then get their usual purchase units). Rows that
// exist are never changed. Then sinkron_bahan_induk runs. Opens no
// savepoint: it runs inside the caller's, which undoes a half-done grouping.
Bantu<void> susun_bahan_induk(Db& db, std::string_view proyek_id);

// Plain steel priced under several names is merged into the one plain steel
// marked "< 12"; every steel parent without diameters gets its default ones
// (and those its hand-made bar units name), and the units and lines recorded
// under the parent that belong to one diameter move to its key.
Bantu<void> sinkron_bahan_induk(Db& db, std::string_view proyek_id);

// The diameter's automatic bar and weighed-kilogram units, each only when
// the key has no unit of that kind yet (retired and hand-made ones count).
Bantu<void> pastikan_satuan_besi(Db& db, std::string_view proyek_id, const VarianBesi& v);

}  // namespace kestrova
