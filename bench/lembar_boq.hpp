// The generated tender BoQ sheets the import benchmarks check: `n` work
// items under a heading every PER_BAGIAN items, the header row on top.
#pragma once

#include <random>
#include <string>

#include "bench/pustaka_penuh.hpp"
#include "inti/src/boq/periksa.hpp"

namespace kestrova::bench {

constexpr int PER_BAGIAN = 20;

// No, Uraian, Satuan, Volume; the descriptions those of the generated
// libraries' entries, the volumes written with a decimal comma.
inline BarisSel lembar_boq(int n) {
  std::mt19937 acak(7u + static_cast<unsigned>(n));
  BarisSel b = {{"No", "Uraian Pekerjaan", "Satuan", "Volume"}};
  for (int i = 0; i < n; ++i) {
    if (i % PER_BAGIAN == 0) b.push_back({std::to_string(i / PER_BAGIAN + 1), "PEKERJAAN " + std::to_string(i), "", ""});
    b.push_back({std::to_string(i % PER_BAGIAN + 1) + ".", uraian_acak(acak), "m3",
                 std::to_string(1 + acak() % 500) + "," + std::to_string(acak() % 100)});
  }
  return b;
}

}  // namespace kestrova::bench
