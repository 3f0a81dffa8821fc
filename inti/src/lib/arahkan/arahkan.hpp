// The one road from the gate to the handlers of every module.
#pragma once

#include <string_view>
#include <vector>

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

HasilOperasi arahkan_operasi(Db& db, std::string_view nama, const json& args);
// The same for the reply writer: an operation whose reply has a fixed member
// order answers ordered_json, every other one the sorted json.
HasilJawaban arahkan_jawaban(Db& db, std::string_view nama, const json& args);
// Every exact name of the table, in its order (the register actions, which
// are matched by prefix, are not among them).
std::vector<std::string_view> nama_operasi_tabel();

}  // namespace kestrova
