// The rights look-ups of the signed-in user (lib/pengguna.hpp) that the
// gate and the account operations share.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "inti/src/arahkan/daftar_operasi.hpp"
#include "inti/src/lib/db.hpp"
#include "inti/src/lib/pengguna.hpp"

namespace kestrova {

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
std::optional<SyaratHak> hak_operasi(const BarisOperasi& baris);

// Alternative rights of an operation, tried in order before its requirement;
// empty when it has none.
std::span<const SyaratHak> hak_alternatif(const BarisOperasi& baris);

// "melihat", "mengubah", "menyetujui" for L, I, S.
std::string_view kata_kerja_level(char level);

}  // namespace kestrova
