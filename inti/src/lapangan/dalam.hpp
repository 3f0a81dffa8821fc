// What the module's files share and no other module needs.
#pragma once

#include "inti/src/lib/operasi.hpp"

namespace kestrova::lapangan_dalam {

// The fixed list of trades in the order the form offers them and the
// workforce tables follow.
inline const json& daftar_keahlian() {
  static const json d = {"Mandor",     "Kepala tukang", "Tukang batu", "Tukang kayu", "Tukang besi",
                         "Tukang cat", "Tukang las",    "Pekerja",     "Operator",    "Lainnya"};
  return d;
}

// Runs a changing operation in its own savepoint: a refusal at any step
// leaves nothing behind, also when the handler is called without the gate.
inline HasilOperasi dalam_savepoint(Db& db, const json& args, Penangan kerja) {
  auto tx = COBA(Tx::mulai(db));
  auto r = COBA(kerja(db, args));
  PASTIKAN(tx.selesai());
  return r;
}

}  // namespace kestrova::lapangan_dalam
