// The signed-in user's own description: identity, roles, rights letters per
// section and the approval kinds with a value limit.
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "inti/src/akses/otoritas.hpp"
#include "inti/src/akses/sesi.hpp"
#include "inti/src/lib/penulis_json.hpp"

namespace kestrova {

namespace {

// The reply written as text, member by member in the sorted tree's order:
// `sesi.saya` runs before nearly every screen, and building the tree only
// to write it out cost more than the rest of the answer.
Bantu<std::string> tulis_profil_sesi(Db& db, const ProfilPengguna& profil,
                                     std::optional<std::string_view> token) {
  // The limits table is a handful of rows: read once, not once per role.
  std::set<std::string, std::less<>> jenis_berbatas;
  {
    auto st = COBA(db.siapkan("SELECT jenis, peran FROM batas_otoritas"));
    while (COBA(st.langkah())) {
      if (st.kolom_null(1)) continue;
      std::string_view peran = st.kolom_teks_lihat(1);
      if (std::find(profil.peran.begin(), profil.peran.end(), peran) != profil.peran.end())
        jenis_berbatas.insert(st.kolom_teks(0));
    }
  }

  std::string ke;
  PenulisJson w(ke);
  w.buka_objek();
  w.kunci("pengguna").buka_objek();
  // Only the fixed sections, whatever else a right row names; the map is
  // ordered as the sorted tree orders its keys.
  w.kunci("hak").buka_objek();
  for (const auto& [kode, h] : profil.hak) {
    const auto& semua = daftar_bagian();
    if (std::none_of(semua.begin(), semua.end(), [&](const Bagian& b) { return b.kode == kode; })) continue;
    std::string huruf;
    if (h.lihat) huruf += 'L';
    if (h.isi) huruf += 'I';
    if (h.setujui) huruf += 'S';
    if (!huruf.empty()) w.kunci(kode).teks(huruf);
  }
  w.tutup_objek();
  w.kunci("id").teks(profil.id);
  w.kunci("login").teks(profil.login);
  w.kunci("nama").teks(profil.nama);
  // The role names came with the profile; a code without its role row
  // shows as the code itself.
  w.kunci("nama_peran").buka_larik();
  for (size_t i = 0; i < profil.peran.size(); ++i) {
    const bool ada = i < profil.nama_peran.size() && !profil.nama_peran[i].empty();
    w.teks(ada ? profil.nama_peran[i] : profil.peran[i]);
  }
  w.tutup_larik();
  w.kunci("otoritas").buka_larik();
  for (const auto& jenis : daftar_jenis_otoritas())
    if (jenis_berbatas.contains(jenis.kode)) w.teks(jenis.kode);
  w.tutup_larik();
  w.kunci("peran").buka_larik();
  for (const auto& kode : profil.peran) w.teks(kode);
  w.tutup_larik();
  w.kunci("semua_proyek").logika(profil.semua_proyek);
  w.tutup_objek();
  w.kunci("sesi");
  if (token) w.teks(*token);
  else w.kosong();
  w.tutup_objek();
  return ke;
}

}  // namespace

HasilOperasi profil_sesi(Db& db, const ProfilPengguna& profil, std::optional<std::string_view> token) {
  // Login and set-up are rare and add to the answer: they take the tree.
  return json::parse(COBA(tulis_profil_sesi(db, profil, token)));
}

HasilTeks sesi_saya(Db& db, const ProfilPengguna& pemanggil) {
  return TeksJson{COBA(tulis_profil_sesi(db, pemanggil, std::nullopt))};
}

}  // namespace kestrova
