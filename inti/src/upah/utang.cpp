// What the project still owes its workers and piecework subcontractors.
#include "inti/src/upah/upah.hpp"

namespace kestrova {

// Until the attendance valuation and the piecework claims are in this build,
// only a project with nothing to owe gets a figure: the empty answer is then
// exact. Anything else is refused rather than shown as a made-up zero.
Bantu<json> utang_upah(Db& db, std::string_view proyek_id) {
  auto ada = COBA(db.nilai<int64_t>(
      "SELECT EXISTS (SELECT 1 FROM bon_upah WHERE proyek_id = ?1) "
      "OR EXISTS (SELECT 1 FROM opname_bor WHERE proyek_id = ?1 AND status = 'disetujui') "
      "OR EXISTS (SELECT 1 FROM lap_absen a JOIN lap_harian h ON h.id = a.lap_id "
      "           WHERE h.proyek_id = ?1 AND h.status = 'disetujui')",
      proyek_id));
  if (ada.value_or(0) != 0) return std::unexpected(std::string("Upah & borongan terutang belum tersedia di versi ini."));
  return json{{"bon", json::array()}, {"opname", json::array()}, {"absensi_belum_dibon", 0}, {"total", 0}};
}

}  // namespace kestrova
