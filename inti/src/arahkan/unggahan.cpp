// Uploads read before the operation's turn, by the reader its row names.
#include <atomic>

#include "inti/src/arahkan/arahkan.hpp"
#include "inti/src/arahkan/daftar_operasi.hpp"

namespace kestrova {

namespace {

std::atomic<uint64_t> dibaca{0};

// The reader of the row of `nama` (daftar_operasi.cpp), when the call
// carries its file as text under `isi`.
Titipan (*cari_baca(const BarisOperasi& baris, const json& args))(json&) {
  if (!args.is_object()) return nullptr;
  auto isi = args.find("isi");
  if (isi == args.end() || !isi->is_string()) return nullptr;
  return baris.unggahan;
}

}  // namespace

bool ada_unggahan_dibaca_dulu(const BarisOperasi& baris, const json& args) {
  return cari_baca(baris, args) != nullptr;
}

uint64_t jumlah_unggahan_dibaca() { return dibaca.load(); }

Titipan baca_unggahan_dulu(const BarisOperasi& baris, json& args, bool sesi_sah) {
  if (!sesi_sah) return {};
  auto baca = cari_baca(baris, args);
  if (!baca) return {};
  dibaca.fetch_add(1);
  return baca(args);
}

}  // namespace kestrova
