#include "inti/src/mutu/kelengkapan.hpp"

namespace kestrova {

Bantu<std::vector<std::string>> kelengkapan_uji(Db& db, std::string_view proyek_id) {
  auto n = COBA(db.nilai<int64_t>(
                    "SELECT (SELECT count(*) FROM mutu_rencana WHERE proyek_id = ?1) + "
                    "(SELECT count(*) FROM catatan WHERE proyek_id = ?1 AND jenis = 'ncr')",
                    proyek_id))
               .value_or(0);
  if (n > 0)
    return std::unexpected(std::string("Pemeriksaan kelengkapan uji mutu belum tersedia di versi ini."));
  return std::vector<std::string>{};
}

}  // namespace kestrova
