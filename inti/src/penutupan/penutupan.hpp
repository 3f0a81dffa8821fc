// Hand-over and closing of a contracted project: the provisional and final
// hand-over records (PHO, FHO) with the construction's service life, the
// defect list with its photos and the maintenance log, and the closing
// overview that gathers them with the certificates, bills and archive
// marks. The small hand-over state readers are shared with the archive.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// ---- hand-over state readers -------------------------------------------------

// The project's archive date; none when not archived or no such project.
Bantu<std::optional<std::string>> baca_tutup_arsip(Db& db, std::string_view proyek_id);
// Refuses a write to an archived project.
Bantu<void> cek_belum_diarsipkan(Db& db, std::string_view proyek_id);

struct SerahTerima {
  std::string status;
  std::string ba_tanggal;
  std::optional<int64_t> pelihara_hari;
  int64_t perpanjang_hari = 0;
  bool disetujui() const { return status == "disetujui"; }
};
// The project's record of kind "pho" or "fho", or none.
Bantu<std::optional<SerahTerima>> baca_serah_terima(Db& db, std::string_view proyek_id, std::string_view jenis);
// The planned FHO day: the approved PHO's BA day + its maintenance days (the
// contract's when the record has none) + the extension. None without an
// approved PHO, with a BA date that does not read, or past the year 9999.
Bantu<std::optional<int64_t>> hitung_rencana_fho(Db& db, std::string_view proyek_id);
// An optional date argument: none when absent or not a text; the empty text
// (after trimming) as it is; any other text in its stored form
// "TTTT-BB-HH", or label + " tidak valid (format TTTT-BB-HH).".
Bantu<std::optional<std::string>> tanggal_opsional(const json& args, std::string_view kunci, std::string_view label);

// The longest maintenance period or extension a record takes: a hundred
// years of days keeps every date sum far inside the calendar.
inline constexpr int64_t HARI_PELIHARA_MAKS = 36'500;

// ---- operations --------------------------------------------------------------
HasilOperasi penutupan_serah_simpan(Db& db, const json& args);
HasilOperasi penutupan_serah_status(Db& db, const json& args);
HasilOperasi penutupan_atur(Db& db, const json& args);
HasilOperasi penutupan_baca(Db& db, const json& args);
HasilOperasi penutupan_cacat_simpan(Db& db, const json& args);
HasilOperasi penutupan_cacat_status(Db& db, const json& args);
HasilOperasi penutupan_cacat_foto(Db& db, const json& args);
HasilOperasi penutupan_cacat_foto_unduh(Db& db, const json& args);
HasilOperasi penutupan_catatan_simpan(Db& db, const json& args);
HasilOperasi penutupan_arsip_simpan(Db& db, const json& args);
HasilOperasi penutupan_arsip_tutup(Db& db, const json& args);
HasilOperasi penutupan_arsip_buka(Db& db, const json& args);

}  // namespace kestrova
