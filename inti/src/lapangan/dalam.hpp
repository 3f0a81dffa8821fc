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

}  // namespace kestrova::lapangan_dalam
