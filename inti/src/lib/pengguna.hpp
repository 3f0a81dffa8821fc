// The signed-in user as the engine sees it: the profile loaded afresh for
// every operation, and whether a user may work in a project. The access
// layer builds its gate on these; the cash book checks a petty cash's
// holder with them.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "inti/src/lib/db.hpp"

namespace kestrova {

// The three independent flags of one section. Holding one never implies
// another (I does not grant L, S grants neither).
struct HakBagian {
  bool lihat = false;    // L
  bool isi = false;      // I
  bool setujui = false;  // S
};

// Loaded afresh for every operation; never stored.
struct ProfilPengguna {
  std::string id;
  std::string nama;
  std::string login;
  std::vector<std::string> peran;          // role codes, ordered by peran.urut
  std::vector<std::string> nama_peran;     // their names, in the same order
  // Union over the roles; only sections with a hak row. Looked up by
  // string_view, without a copy of the code.
  std::map<std::string, HakBagian, std::less<>> hak;
  bool semua_proyek = false;               // some role has semua_proyek > 0
};

// The profile of a user: "Pengguna tidak ditemukan." without a row,
// "Akun ini sudah dinonaktifkan. Hubungi direktur." when aktif is 0, the
// galat_db text on a database failure.
Bantu<ProfilPengguna> muat_pengguna(Db& db, std::string_view pengguna_id);

// Yes for all-projects users, else when an akses_proyek row pairs them.
Bantu<bool> cek_akses_proyek(Db& db, const ProfilPengguna& p, std::string_view proyek_id);

}  // namespace kestrova
