// The checking half of the gate, apart from the carrying out: what the
// handler would receive. The gate itself is its one caller outside tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "inti/src/akses/profil.hpp"
#include "inti/src/arahkan/arahkan.hpp"
#include "inti/src/lib/operasi.hpp"

namespace kestrova {

struct PersiapanOperasi {
  ProfilPengguna pemanggil;
  std::optional<std::string> proyek;  // the resolved project
  std::optional<ProyekRekaman> rekaman;  // the record's project read on the way
  json akhir;                         // the final arguments for the handler
  bool mengubah = false;              // audited, raises the revision
  std::optional<json> sebelum;        // the before-image
};

// Every check of the gate up to the final arguments, in the gate's order.
// An answer ends the call with it (a refusal, or an operation the gate
// answers itself); none: `siap` holds what the savepoint step needs.
// The arguments are taken over (an upload in them is not copied).
std::optional<HasilJawaban> periksa_operasi(Db& db, std::string_view token, const BarisOperasi& baris, json args,
                                            PersiapanOperasi& siap);

}  // namespace kestrova
