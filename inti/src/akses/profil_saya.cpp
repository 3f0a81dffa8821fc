// The signed-in user's own description: identity, roles, rights letters per
// section and the approval kinds with a value limit.
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "inti/src/akses/otoritas.hpp"
#include "inti/src/akses/sesi.hpp"

namespace kestrova {

HasilOperasi profil_sesi(Db& db, const ProfilPengguna& profil, std::optional<std::string_view> token) {
  // Both tables are a handful of rows: read each once, not once per role
  // or per approval kind.
  std::unordered_map<std::string, std::string> nama_dari_kode;
  if (auto st = db.siapkan("SELECT kode, nama FROM peran"); st) {
    // A failing or empty look-up falls back to the code itself.
    while (true) {
      auto ada = st->langkah();
      if (!ada || !*ada) break;
      nama_dari_kode[st->kolom_teks(0)] = st->kolom_teks(1);
    }
  }
  json nama_peran = json::array();
  for (const auto& kode : profil.peran) {
    auto it = nama_dari_kode.find(kode);
    nama_peran.push_back(it != nama_dari_kode.end() && !it->second.empty() ? it->second : kode);
  }

  std::set<std::string> jenis_berbatas;
  {
    auto st = COBA(db.siapkan("SELECT jenis, peran FROM batas_otoritas"));
    while (COBA(st.langkah())) {
      if (st.kolom_null(1)) continue;
      std::string peran = st.kolom_teks(1);
      if (std::find(profil.peran.begin(), profil.peran.end(), peran) != profil.peran.end())
        jenis_berbatas.insert(st.kolom_teks(0));
    }
  }
  json otoritas = json::array();
  for (const auto& jenis : daftar_jenis_otoritas())
    if (jenis_berbatas.count(std::string(jenis.kode))) otoritas.push_back(jenis.kode);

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
