// What the module's files share and no other module needs.
#pragma once

#include "inti/src/lib/operasi.hpp"

namespace kestrova::lapangan_dalam {

// Runs a changing operation in its own savepoint: a refusal at any step
// leaves nothing behind, also when the handler is called without the gate.
inline HasilOperasi dalam_savepoint(Db& db, const json& args, Penangan kerja) {
  auto tx = COBA(Tx::mulai(db));
  auto r = COBA(kerja(db, args));
  PASTIKAN(tx.selesai());
  return r;
}

}  // namespace kestrova::lapangan_dalam
