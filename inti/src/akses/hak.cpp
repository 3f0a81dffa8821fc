// Rights: the profile load, the right test, the sections, and the right
// each operation needs as its row in the register of operations gives it.
#include <algorithm>
#include <array>

#include "inti/src/akses/profil.hpp"
#include "inti/src/lib/arahkan/daftar_operasi.hpp"
#include "inti/src/lib/operasi.hpp"
#include "inti/src/lib/skema_peran.hpp"

namespace kestrova {

namespace {

const std::vector<Bagian> BAGIAN = [] {
  std::vector<Bagian> v;
  for (const auto& b : BAGIAN_HAK) v.push_back({b.kode, b.nama});
  return v;
}();

}  // namespace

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

bool periksa_hak(const ProfilPengguna& p, std::string_view bagian, char level) {
  auto it = p.hak.find(bagian);
  if (it == p.hak.end()) return false;
  switch (level) {
    case 'L': return it->second.lihat;
    case 'I': return it->second.isi;
    case 'S': return it->second.setujui;
    default: return false;
  }
}

const std::vector<Bagian>& daftar_bagian() { return BAGIAN; }

std::string_view nama_bagian(std::string_view kode) {
  for (const auto& b : BAGIAN)
    if (b.kode == kode) return b.nama;
  return kode;
}

namespace {

// A name without a row in a register group (k3, mutu, scm, surat) is
// refused as that group's actions are: reads free (k3, mutu) or under the
// section's L, anything else under its I.
std::optional<SyaratHak> hak_register_lain(std::string_view nama) {
  auto titik = nama.find('.');
  if (titik == std::string_view::npos) return SyaratHak{"pengguna", 'I'};
  std::string_view grup = nama.substr(0, titik);
  std::string_view aksi = nama.substr(titik + 1);
  const bool baca = (aksi.size() >= 6 && aksi.ends_with("daftar")) || aksi == "rekap" || aksi == "kritis" ||
                    aksi == "bulanan" || aksi == "berkas_unduh";
  if (grup == "k3" || grup == "mutu") return baca ? std::nullopt : std::optional(SyaratHak{"lapangan", 'I'});
  if (grup == "scm") return SyaratHak{"jadwal", baca ? 'L' : 'I'};
  if (grup == "surat") return SyaratHak{"dokumen", baca ? 'L' : 'I'};
  return SyaratHak{"pengguna", 'I'};
}

}  // namespace

std::optional<SyaratHak> hak_operasi(std::string_view nama) {
  // Any other name without a row needs the users' right.
  const BarisOperasi* b = baris_operasi(nama);
  if (!b) return hak_register_lain(nama);
  if (b->hak.bagian.empty()) return std::nullopt;
  return b->hak;
}

std::span<const SyaratHak> hak_alternatif(std::string_view nama) {
  const BarisOperasi* b = baris_operasi(nama);
  if (!b) return {};
  return b->alternatif;
}

std::string_view kata_kerja_level(char level) {
  switch (level) {
    case 'L': return "melihat";
    case 'I': return "mengubah";
    case 'S': return "menyetujui";
    default: return "";
  }
}

}  // namespace kestrova
