// What the server needs from the operating system, in one place: the data
// folder, the Downloads folder, the running program's path, showing a
// folder to the user (strict Base64 lives in the engine).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inti/src/lib/base64.hpp"
#include "inti/src/lib/db.hpp"

namespace kestrova {

inline constexpr std::string_view ID_APLIKASI = "kestrova-erp";

// $XDG_DATA_HOME (default ~/.local/share) joined with the application's
// folder name; made when missing, and kept for this user only (see
// rapikan_izin).
Bantu<std::string> folder_data();

// The folder and everything in it for this user only: folders 0700, files
// 0600. Also what an earlier version left readable to every account of the
// computer (the workspace, its backups, settings and certificates). What
// cannot be changed is left as it is.
void rapikan_izin(const std::string& folder);

// The file made empty when it is missing, and for this user only (0600),
// for SQLite to write into: a database file it makes itself (the workspace,
// a backup) is readable to everyone. An existing file keeps its contents.
Bantu<void> siapkan_berkas_pribadi(const std::string& jalur);

// KESTROVA_UNDUHAN as it is (not tested, an empty value too); else the XDG
// download folder when it exists, else ~/Downloads when it exists, else the
// home folder; none without a home folder.
std::optional<std::string> folder_unduhan();

// /proc/self/exe; empty when the system does not give it.
std::string jalur_program();

// Opens the folder in the desktop's file manager (xdg-open, no shell), not
// waiting for it. The error is the system's description.
Bantu<void> tampilkan_folder(const std::string& folder);

// Size of the file plus its "-wal" companion; unreadable counts 0.
unsigned long long ukuran_database(const std::string& jalur);

// The operating system's text for errno.
std::string pesan_sistem(int e);

}  // namespace kestrova
