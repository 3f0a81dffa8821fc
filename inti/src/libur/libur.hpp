// The calendar of national holidays and collective leave days (table
// libur): listing it with a warning when next year is missing, and keeping
// it up to date day by day.
#pragma once

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// libur.daftar: {tahun?} → {libur, tahun, peringatan, keterangan}
HasilOperasi libur_daftar(Db& db, const json& args);
// libur.simpan: {tanggal, nama, jenis?, sumber} → {ok, tanggal}
HasilOperasi libur_simpan(Db& db, const json& args);
// libur.hapus: {tanggal} → {ok}
HasilOperasi libur_hapus(Db& db, const json& args);

}  // namespace kestrova
