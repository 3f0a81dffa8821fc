// What the closing operations share inside the module: the row forms of
// defects, log entries and hand-over records, and the archive kinds.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "inti/src/lib/db.hpp"

namespace kestrova::penutupan_dalam {

// The day number of a JSON date text; none for anything else.
std::optional<int64_t> hari_dari(const json& v);

// Days late and the repair-delay charge of one defect row (with `fase`,
// `batas`, `biaya`, `perbaiki_tanggal`), on the day `hari_ini`.
struct TelatDenda {
  int64_t telat_hari = 0;
  double denda = 0;
};
TelatDenda telat_denda_cacat(const json& baris, int64_t hari_ini);

// Every defect of the project, PHO phase first, then by number, with its
// photo counts (no image byte is read) and its lateness on `hari_ini`.
Bantu<json> daftar_cacat(Db& db, std::string_view proyek_id, int64_t hari_ini);
// The maintenance log, newest first.
Bantu<json> daftar_catatan_pelihara(Db& db, std::string_view proyek_id);
// The project's hand-over record of a kind as its JSON form, or null.
Bantu<json> baca_json_penutupan(Db& db, std::string_view proyek_id, std::string_view jenis);

struct JenisArsip {
  std::string_view kode;
  std::string_view nama;
  bool otomatis;
};
inline constexpr std::array<JenisArsip, 13> JENIS_ARSIP{{
    {"kontrak", "Dokumen kontrak, SSKK, addendum/CCO", false},
    {"mc0", "BA MC-0 (pengukuran awal)", true},
    {"mc100", "BA MC-100 (pengukuran akhir)", true},
    {"laporan", "Laporan harian / mingguan / bulanan", true},
    {"foto", "Foto dokumentasi 0% – 50% – 100%", false},
    {"uji", "Sertifikat / hasil uji mutu (beton, baja, dll.)", false},
    {"asbuilt", "Gambar terlaksana (as-built drawing)", false},
    {"manual", "Manual operasi & pemeliharaan (O&M)", false},
    {"cacat", "Daftar cacat & hasil perbaikan", true},
    {"pho", "BA serah terima pertama (PHO)", true},
    {"fho", "BA serah terima akhir (FHO)", true},
    {"tagihan", "Tagihan termin, pencairan retensi, bukti pembayaran", true},
    {"izin", "Perizinan (PBG/SLF, dll.) bila ada", false},
}};

}  // namespace kestrova::penutupan_dalam
