// The operations this module answers: accounts, roles and limits, the
// audit trail, revisions, and the project reads that depend on who asks.
// Their handlers take what the gate resolved of the call beside the
// arguments; each is bound to the value of its row's `gerbang` field
// (daftar_operasi.hpp).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "inti/src/akses/profil.hpp"
#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// What the gate resolved of a call before its handler runs.
struct KonteksOperasi {
  const ProfilPengguna& pemanggil;
  std::string_view token;                   // the session's
  const std::optional<std::string>& proyek;  // the call's project
};

using PenanganAkses = HasilJawaban (*)(Db&, const KonteksOperasi&, const json&);

// When the gate runs the handler.
enum class GiliranAkses : unsigned char {
  // Once the caller's rights and the call's project are checked, with the
  // arguments as sent: the handler answers the call, without a savepoint,
  // audit row or revision of the gate's.
  dijawab_gerbang,
  // In the dispatch's place: the final arguments, inside the gate's
  // savepoint with its audit row and revision.
  dalam_savepoint,
};

struct OperasiAkses {
  std::string_view nama;
  PenanganAkses penangan;
  GiliranAkses giliran;
};

// The binding of `nama`'s row; none for an operation this module does not
// answer.
const OperasiAkses* operasi_akses(const BarisOperasi& baris);
// Every operation bound here, for the test that holds them to the register
// of operations.
std::span<const OperasiAkses> semua_operasi_akses();

}  // namespace kestrova
