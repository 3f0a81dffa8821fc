// The one road from the gate to the handlers of every module.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inti/src/lib/operasi.hpp"
#include "inti/src/lib/unggahan.hpp"

namespace kestrova {

struct BarisOperasi;

// The handler of `nama` for the engine's own callers, without the gate: the
// call's numbers checked against their bounds and the contract lock first.
HasilOperasi arahkan_operasi(Db& db, std::string_view nama, const json& args);
HasilOperasi arahkan_operasi(Db& db, const BarisOperasi& baris, const json& args);

// A record's project as the gate read it while finding the call's project:
// the statement the contract lock would run again for the same record.
struct ProyekRekaman {
  std::string_view tabel;
  std::string id;                     // as it was bound
  std::optional<std::string> proyek;  // none: no such row
};
// The contract lock: an estimate-editing operation (its row's `kunci`) is
// refused while its project's estimate is the contract's. `rekaman`: the
// record's project the gate read of the same call, when it read one (the
// call runs on the same connection, with nothing written in between).
Bantu<void> periksa_kunci_kontrak(Db& db, const BarisOperasi& baris, const json& args,
                                  const std::optional<ProyekRekaman>* rekaman = nullptr);
// The handler's reply of `nama` for the reply writer (an operation whose
// reply has a fixed member order answers ordered_json, every other one the
// sorted json), called by the gate, which has already checked the call's
// numbers against their bounds and the contract lock.
HasilJawaban arahkan_jawaban_gerbang(Db& db, const BarisOperasi& baris, const json& args);
// Whether the reply of `nama` may have to wait for room among the large
// replies being written (an answer JenisGalat::tunggu with the size, after
// which the same call runs again).
bool balasan_berjatah(const BarisOperasi& baris);

// Reads the file that operation `nama` carries, before its turn on the
// connection, and puts what was read in place of its Base64 text; the
// handler then takes it instead of reading (errors included, which it
// answers at the point where it would have read). Only for the operations
// that parse an upload (spreadsheet imports, project files), and only when
// the caller has found the call's session valid: without one the gate
// refuses the call and nothing is read. The reading is bounded per file and
// writes nothing but a private temporary copy. What was read is freed with
// the result.
Titipan baca_unggahan_dulu(const BarisOperasi& baris, json& args, bool sesi_sah);
// Whether baca_unggahan_dulu would read a file of this call (given a valid
// session): the caller checks the session first only then.
bool ada_unggahan_dibaca_dulu(const BarisOperasi& baris, const json& args);
// How many uploads this process has read before their turn: a call refused
// for its session must read none, and counting says so.
uint64_t jumlah_unggahan_dibaca();

}  // namespace kestrova
