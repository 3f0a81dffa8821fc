// The signed-in user's own description: identity, roles, rights letters per
// section and the approval kinds with a value limit.
#include <optional>
#include <string>
#include <string_view>

#include "inti/src/akses/otoritas.hpp"
#include "inti/src/akses/sesi.hpp"

namespace kestrova {

HasilOperasi profil_sesi(Db& db, const ProfilPengguna& profil, std::optional<std::string_view> token) {
  json nama_peran = json::array();
  for (const auto& kode : profil.peran) {
    // A failing or empty look-up falls back to the code itself.
    auto nama = db.nilai<std::string>("SELECT nama FROM peran WHERE kode = ?1", kode);
    nama_peran.push_back(nama && *nama ? **nama : kode);
  }

  json otoritas = json::array();
  for (const auto& jenis : daftar_jenis_otoritas()) {
    if (COBA(punya_batas_otoritas(db, jenis.kode, profil.peran))) otoritas.push_back(jenis.kode);
  }

  json hak = json::object();
  for (const auto& bagian : daftar_bagian()) {
    auto it = profil.hak.find(std::string(bagian.kode));
    if (it == profil.hak.end()) continue;
    std::string huruf;
    if (it->second.lihat) huruf += 'L';
    if (it->second.isi) huruf += 'I';
    if (it->second.setujui) huruf += 'S';
    if (!huruf.empty()) hak[std::string(bagian.kode)] = huruf;
  }

  json pengguna = {
      {"id", profil.id},
      {"nama", profil.nama},
      {"login", profil.login},
      {"peran", profil.peran},
      {"nama_peran", nama_peran},
      {"semua_proyek", profil.semua_proyek},
      {"hak", hak},
      {"otoritas", otoritas},
  };
  return json{{"sesi", token ? json(std::string(*token)) : json(nullptr)}, {"pengguna", pengguna}};
}

HasilOperasi sesi_saya(Db& db, const ProfilPengguna& pemanggil) {
  return profil_sesi(db, pemanggil, std::nullopt);
}

}  // namespace kestrova
