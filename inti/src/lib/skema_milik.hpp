// Which schema objects a database file from outside may hold: those that
// this program's own schema makes, at the current version or any earlier
// one (a backup of an earlier version is migrated after it is restored).
#pragma once

#include <string>
#include <vector>

#include "inti/src/lib/db.hpp"

namespace kestrova {

// The objects of the file that no version of this program's schema makes,
// each as its type and name ("trigger naik_peran"), in the file's order.
// Compared on type, name, table and the statement text with white space
// and comments evened out. The error is the database's, when the file's
// schema cannot be read.
Bantu<std::vector<std::string>> objek_skema_asing(Db& berkas);

}  // namespace kestrova
