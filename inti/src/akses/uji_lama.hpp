// Temporary: the answers of the per-operation tables that the register of
// operations replaces, for the test that compares the two.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "inti/src/lib/arahkan/daftar_operasi.hpp"

namespace kestrova::uji_lama {

uint32_t sifat_gerbang(std::string_view nama);
std::vector<HakOperasi> lihat_gerbang(std::string_view nama);
std::optional<HakOperasi> setuju_gerbang(std::string_view nama);
// cara, tabel, kunci, tabel2, kunci2; none without a resolution.
struct Resolusi {
  int cara;
  std::string tabel, kunci, tabel2, kunci2;
};
std::optional<Resolusi> resolusi(std::string_view nama);
int kunci_kontrak(std::string_view nama);
bool jawab_teks(std::string_view nama);
bool jawab_urut(std::string_view nama);

}  // namespace kestrova::uji_lama
