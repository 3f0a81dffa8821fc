// The signed-in user as the access layer sees it, and the rights look-ups
// that the gate and the account operations share.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "inti/src/lib/arahkan/daftar_operasi.hpp"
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

// Whether the profile holds level 'L', 'I' or 'S' on the section (exact
// code). Any other letter, or an unknown section, is false.
bool periksa_hak(const ProfilPengguna& p, std::string_view bagian, char level);

// One of the thirteen fixed sections.
struct Bagian {
  std::string_view kode;
  std::string_view nama;
};
// The thirteen sections in their fixed order.
const std::vector<Bagian>& daftar_bagian();
// The display name of a section code, or the code itself when it is none.
std::string_view nama_bagian(std::string_view kode);

// The right an operation needs: none (a session is enough) or a section and
// a level letter. bagian refers to fixed text.
using SyaratHak = HakOperasi;
std::optional<SyaratHak> hak_operasi(std::string_view nama);

// Alternative rights of an operation, tried in order before its requirement;
// empty when it has none.
std::span<const SyaratHak> hak_alternatif(std::string_view nama);

// "melihat", "mengubah", "menyetujui" for L, I, S.
std::string_view kata_kerja_level(char level);

}  // namespace kestrova
