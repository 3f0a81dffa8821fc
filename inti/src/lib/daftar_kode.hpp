// Fixed tables of codes with their labels (reasons, kinds), and the one
// membership test they all use.
#pragma once

#include <span>
#include <string_view>

namespace kestrova {

struct KodeNama {
  std::string_view kode;
  std::string_view nama;
};

// Whether `teks` is exactly (case-sensitively) one of the table's codes.
inline bool ada_di_daftar(std::span<const KodeNama> daftar, std::string_view teks) {
  for (const auto& k : daftar)
    if (k.kode == teks) return true;
  return false;
}

}  // namespace kestrova
