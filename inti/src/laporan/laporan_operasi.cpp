// The report and the workbook of the program read the project's parts as
// the screens get them, from the estimate's own readers (the payload's
// tests hand in readers of their own).
#include "inti/src/laporan/excel.hpp"
#include "inti/src/laporan/laporan.hpp"
#include "inti/src/rab/jadwal.hpp"
#include "inti/src/rab/kebutuhan.hpp"
#include "inti/src/rab/proyek.hpp"

namespace kestrova {

namespace {

constexpr JalanLaporan JALAN_RAB{buka_proyek, daftar_harga, kebutuhan, teks_ke_json<jadwal_teks>};

}  // namespace

HasilOperasi laporan(Db& db, const json& args) { return susun_laporan(db, args, JALAN_RAB); }

HasilOperasi ekspor_excel(Db& db, const json& args) { return buat_excel_proyek(db, args, JALAN_RAB); }
HasilTeks ekspor_excel_teks(Db& db, const json& args) { return buat_excel_proyek_teks(db, args, JALAN_RAB); }

}  // namespace kestrova
