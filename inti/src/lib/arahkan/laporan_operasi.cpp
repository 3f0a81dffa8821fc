// The report and the workbook read the project's parts through the
// operations; the dispatch hands itself in as that road, so the payload
// below it never calls up into it (its tests hand in a road of their own).
#include "inti/src/laporan/excel.hpp"
#include "inti/src/laporan/laporan.hpp"
#include "inti/src/lib/arahkan/arahkan.hpp"

namespace kestrova {

HasilOperasi laporan(Db& db, const json& args) { return susun_laporan(db, args, arahkan_operasi); }

HasilOperasi ekspor_excel(Db& db, const json& args) { return buat_excel_proyek(db, args, arahkan_operasi); }

}  // namespace kestrova
