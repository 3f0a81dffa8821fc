// Quality-test plans per work item and the quality recap: the tests the
// installed volume needs against the tests recorded, and the open NCRs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "inti/src/catatan/catatan.hpp"
#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// The project of a plan row; nullopt when no row has that id.
Bantu<std::optional<std::string>> proyek_rencana_uji(Db& db, std::string_view id);

HasilOperasi mutu_rencana_daftar(Db& db, const json& args);
HasilOperasi mutu_rencana_simpan(Db& db, const json& args);
HasilOperasi mutu_rencana_hapus(Db& db, const json& args);
HasilOperasi mutu_rekap(Db& db, const json& args);

}  // namespace kestrova
