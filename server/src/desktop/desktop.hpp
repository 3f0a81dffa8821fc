// The operations that only the window on this computer may call: saving
// and showing files in the Downloads folder, the database size, backups,
// the diagnosis and the firewall rule.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "server/src/lib/keadaan.hpp"

namespace kestrova {

// The window's operation of a row of its group (one not bound here is
// unknown).
Jawaban operasi_desktop(const BarisOperasi& baris, const json& args, KeadaanServer& k);
// The names of the rows bound to a handler here, for the test that holds
// them to the register's rows.
std::vector<std::string_view> nama_operasi_desktop();

// The file name as it is stored: only its last path part, forbidden and
// control characters made "_", trimmed, dots at both ends dropped, at most
// 150 characters; "berkas" when nothing is left.
std::string bersihkan_nama_berkas(std::string_view nama);

// Writes into the Downloads folder under the first free name.
Bantu<std::string> simpan_ke_unduhan(std::string_view nama, const std::string& isi);
// Shows a file of the Downloads folder in the file manager.
Bantu<void> buka_di_explorer(const std::string& jalur);

// The report of `desktop.diagnosa`.
json laporan_diagnosa(KeadaanServer& k);

}  // namespace kestrova
