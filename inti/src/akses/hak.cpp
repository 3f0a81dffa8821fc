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
