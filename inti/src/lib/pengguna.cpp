// The signed-in user's profile loaded for each operation, and whether the user may work in a project.
#include "inti/src/lib/pengguna.hpp"

#include <algorithm>

namespace kestrova {

// Every call loads the profile, in two statements: the user's row with each
// of its roles, then every right row of those roles, folded here. No sorter
// and no JSON per column: this runs before every operation.
Bantu<ProfilPengguna> muat_pengguna(Db& db, std::string_view pengguna_id) {
  using Tipe = Pernyataan::Tipe;
  auto teks = [](const Pernyataan& st, int i) {
    return st.tipe_kolom(i) == Tipe::teks ? st.kolom_teks(i) : std::string();
  };
  // A flag column must hold an integer, as the schema has it.
  auto bendera = [](const Pernyataan& st, int i) -> Bantu<bool> {
    if (st.tipe_kolom(i) != Tipe::bulat) return std::unexpected(galat_db("datatype mismatch"));
    return st.kolom_int(i) > 0;
  };
  ProfilPengguna p;
  {
    auto st = COBA(db.siapkan(
        "SELECT u.nama, u.login, u.aktif, p.kode, p.semua_proyek, p.urut, p.nama FROM pengguna u "
        "LEFT JOIN pengguna_peran pp ON pp.pengguna_id = u.id LEFT JOIN peran p ON p.kode = pp.peran "
        "WHERE u.id = ?1"));
    PASTIKAN(st.ikat(1, pengguna_id));
    if (!COBA(st.langkah())) return std::unexpected(std::string("Pengguna tidak ditemukan."));
    const Tipe aktif = st.tipe_kolom(2);
    if ((aktif == Tipe::bulat || aktif == Tipe::real) && st.kolom_real(2) == 0)
      return std::unexpected(std::string("Akun ini sudah dinonaktifkan. Hubungi direktur."));
    p.id = std::string(pengguna_id);
    p.nama = teks(st, 0);
    p.login = teks(st, 1);
    struct Peran {
      int64_t urut;
      std::string kode, nama;
    };
    std::vector<Peran> peran;
    do {
      if (st.kolom_null(3)) continue;  // no role, or a role code without its row
      peran.push_back({st.kolom_int(5), teks(st, 3), teks(st, 6)});
      if (COBA(bendera(st, 4))) p.semua_proyek = true;
    } while (COBA(st.langkah()));
    std::stable_sort(peran.begin(), peran.end(), [](const Peran& a, const Peran& b) { return a.urut < b.urut; });
    for (auto& r : peran) {
      p.peran.push_back(std::move(r.kode));
      p.nama_peran.push_back(std::move(r.nama));
    }
  }
  auto st = COBA(db.siapkan(
      "SELECT h.bagian, h.lihat, h.isi, h.setujui FROM pengguna_peran pp JOIN hak h ON h.peran = pp.peran "
      "WHERE pp.pengguna_id = ?1"));
  PASTIKAN(st.ikat(1, pengguna_id));
  while (COBA(st.langkah())) {
    const std::string_view bagian = st.kolom_teks_lihat(0);
    auto it = p.hak.find(bagian);
    if (it == p.hak.end()) it = p.hak.emplace(std::string(bagian), HakBagian{}).first;
    HakBagian& h = it->second;
    h.lihat = COBA(bendera(st, 1)) || h.lihat;
    h.isi = COBA(bendera(st, 2)) || h.isi;
    h.setujui = COBA(bendera(st, 3)) || h.setujui;
  }
  return p;
}

Bantu<bool> cek_akses_proyek(Db& db, const ProfilPengguna& p, std::string_view proyek_id) {
  if (p.semua_proyek) return true;
  auto n = COBA(db.nilai<int64_t>(
      "SELECT count(*) FROM akses_proyek WHERE pengguna_id = ?1 AND proyek_id = ?2", p.id, proyek_id));
  return n.value_or(0) > 0;
}

}  // namespace kestrova
