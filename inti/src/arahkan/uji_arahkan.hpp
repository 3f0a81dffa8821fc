// What the tests and benchmarks call the dispatch with: an operation's
// reply of the kind its row gives, and every name of the register.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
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
  const BarisOperasi* baris = baris_operasi(nama);
  if (!baris) return std::unexpected(Galat("Operasi tidak dikenal: " + std::string(nama)));
  if (auto b = periksa_batas_angka(args); !b) return std::unexpected(std::move(b.error()));
  if (auto k = periksa_kunci_kontrak(db, *baris, args); !k) return std::unexpected(std::move(k.error()));
  return arahkan_jawaban_gerbang(db, *baris, args);
}

// The row of a name a test calls a layer below the server by: the server
// looks it up once as the request is read. A name no row has ends the test
// program, as a fault of the test.
inline const BarisOperasi& baris_uji(std::string_view nama) {
  const BarisOperasi* baris = baris_operasi(nama);
  if (!baris) {
    std::fprintf(stderr, "no row for the operation %.*s\n", static_cast<int>(nama.size()), nama.data());
    std::abort();
  }
  return *baris;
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
