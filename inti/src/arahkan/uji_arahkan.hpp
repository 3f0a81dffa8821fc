// What the tests and benchmarks call the dispatch with: an operation's
// reply of the kind its row gives, and every name of the register.
#pragma once

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "inti/src/arahkan/arahkan.hpp"
#include "inti/src/arahkan/daftar_operasi.hpp"

namespace kestrova {

// The handler of `nama` without the gate, as the reply writer gets it (an
// operation whose reply has a fixed member order answers ordered_json,
// every other one the sorted json): the call's numbers checked against
// their bounds and the contract lock first, as the gate checks them.
inline HasilJawaban arahkan_jawaban(Db& db, std::string_view nama, const json& args) {
  if (auto b = periksa_batas_angka(args); !b) return std::unexpected(std::move(b.error()));
  if (auto k = periksa_kunci_kontrak(db, nama, args); !k) return std::unexpected(std::move(k.error()));
  return arahkan_jawaban_gerbang(db, nama, args);
}

// Every name of the register, sorted by length, then bytes (the order its
// lookup keeps).
inline std::vector<std::string_view> nama_operasi_terurut() {
  std::vector<std::string_view> nama;
  for (const auto& b : semua_operasi()) nama.push_back(b.nama);
  std::ranges::sort(nama, [](std::string_view a, std::string_view b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  return nama;
}

}  // namespace kestrova
