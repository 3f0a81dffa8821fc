// Opening the workspace database and bringing its schema up to date.
#pragma once

#include "inti/src/lib/db.hpp"

namespace kestrova {

inline constexpr int SKEMA_SEKARANG = 53;

// Sets the PRAGMAs, creates or migrates the schema, sets the time zone.
// The error is the bare cause; start-up puts "Database tidak bisa dibuka: "
// before it.
Bantu<void> buka_database(Db& db);

// Tests only: makes migration step `nomor` fail after its batch and data
// work, before its version is written (0 = none).
void atur_gagal_langkah_uji(int nomor);

}  // namespace kestrova
