// The decreed national holidays and collective leave days that the
// workspace brings with it (2026 and 2027). The migration writes them once
// with insert-or-ignore; `dibuat` is the moment of that migration, so it is
// not part of a row here.
#pragma once

#include <span>
#include <string_view>

namespace kestrova {

struct LiburBawaan {
  std::string_view tanggal;  // "TTTT-BB-HH", the key of table libur
  std::string_view nama;
  std::string_view jenis;    // "libur" or "cuti"
  std::string_view sumber;   // the decree the day comes from
};

// The 51 rows, in ascending order of tanggal. The views point at static
// storage and stay valid for the whole program.
std::span<const LiburBawaan> libur_bawaan();

}  // namespace kestrova
