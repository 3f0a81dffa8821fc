// Rights: the profile load, the right test, the sections, and the right
// each operation needs as its row in the register of operations gives it.
#include "inti/src/akses/profil.hpp"
#include "inti/src/arahkan/daftar_operasi.hpp"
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

std::optional<SyaratHak> hak_operasi(const BarisOperasi& baris) {
  if (baris.hak.bagian.empty()) return std::nullopt;
  return baris.hak;
}

std::span<const SyaratHak> hak_alternatif(const BarisOperasi& baris) { return baris.alternatif; }

std::string_view kata_kerja_level(char level) {
  switch (level) {
    case 'L': return "melihat";
    case 'I': return "mengubah";
    case 'S': return "menyetujui";
    default: return "";
  }
}

}  // namespace kestrova
