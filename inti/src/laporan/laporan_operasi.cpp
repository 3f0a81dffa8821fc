// Kept apart from the payload itself so that a program without the dispatch
// (the payload's tests) can link the payload with a road of its own.
#include "inti/src/laporan/excel.hpp"
#include "inti/src/laporan/laporan.hpp"
#include "inti/src/lib/arahkan/arahkan.hpp"

namespace kestrova {

HasilOperasi laporan(Db& db, const json& args) { return susun_laporan(db, args, arahkan_operasi); }

HasilOperasi ekspor_excel(Db& db, const json& args) { return buat_excel_proyek(db, args, arahkan_operasi); }

}  // namespace kestrova
