// The gate through which every operation of the engine passes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

struct BarisOperasi;

// The operation named `operasi`, its row looked up here. token: the `x-sesi`
// header (empty when absent). revisi: set to the project's new revision
// when the call raised one.
HasilOperasi jalankan_operasi(Db& db, std::string_view token, std::string_view operasi,
                              const json& args, std::optional<int64_t>& revisi);
// The operation of a row, for the reply writer: an operation whose reply has
// a fixed member order answers it as ordered_json (jalankan_operasi sorts
// it). The arguments are taken over: an upload in them is not copied.
HasilJawaban jalankan_operasi_jawaban(Db& db, std::string_view token, const BarisOperasi& baris, json args,
                                      std::optional<int64_t>& revisi);
// A name no row has: the caller's session is checked as for any call, and
// the call is then refused as unknown ("Operasi tidak dikenal: …").
HasilJawaban tolak_operasi_tanpa_baris(Db& db, std::string_view token, std::string_view operasi);

// Whether the operation only reads, told by its row alone (before any call):
// no account operation, no change. The server runs these on a read-only
// connection beside the writer; one that tries to write after all is run
// again on the writer.
bool operasi_hanya_baca(const BarisOperasi& baris);

}  // namespace kestrova
