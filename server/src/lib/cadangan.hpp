// Backups of the workspace file, restore, and the daily automatic backup.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "server/src/lib/keadaan.hpp"

namespace kestrova {

// The folder of the database file, and its `cadangan` folder.
std::string folder_database(const std::string& jalur_db);
std::string folder_cadangan(const std::string& jalur_db);

// Company-zone date as YYYYMMDD, "-", UTC time as hhmmss.
std::string stempel_cadangan();

// VACUUM INTO a new file "{prefix}-{stamp}.db" (or "-2", "-3" … when taken)
// in the folder. The caller holds the database lock.
Bantu<std::string> buat_cadangan(Db& db, const std::string& folder, std::string_view prefix);
// The same name, copied from the workspace file on a connection of its own,
// without the database lock: calls are answered while it copies.
Bantu<std::string> salin_cadangan(const std::string& jalur_db, const std::string& folder, std::string_view prefix);

// `desktop.cadangan_buat`, `desktop.cadangan_daftar`,
// `desktop.cadangan_pulihkan` (the session and right are checked before).
Jawaban cadangan_buat(KeadaanServer& k, const json& args);
Jawaban cadangan_daftar(KeadaanServer& k);
Jawaban cadangan_pulihkan(KeadaanServer& k, const json& args);

// One pass of the automatic backup: today's backup when missing, then the
// seven newest kept.
void cadangan_otomatis_sekali(KeadaanServer& k);
// The pass, then a sleep of the interval, for ever, on a thread of its own.
void cadangan_otomatis(std::shared_ptr<KeadaanServer> k, std::chrono::milliseconds jeda);

}  // namespace kestrova
