// Uploads read before the operation's turn: which operations carry a file
// to parse, and the module that reads it.
#include <algorithm>
#include <atomic>

#include "inti/src/besi/besi.hpp"
#include "inti/src/boq/unggah.hpp"
#include "inti/src/impor/impor.hpp"
#include "inti/src/lib/arahkan/arahkan.hpp"
#include "inti/src/mc/mc.hpp"
#include "inti/src/rap/rap.hpp"

namespace kestrova {

namespace {

struct BacaDulu {
  std::string_view nama;
  Titipan (*baca)(json& args);
};

// The reading and applying steps of one import share a reader: besi.impor_baca and
// besi.impor_terapkan both go to titip_impor_besi. A name that is not listed here gets no early
// read.
constexpr BacaDulu TABEL[] = {
    {"besi.impor_baca", titip_impor_besi},     {"besi.impor_terapkan", titip_impor_besi},
    {"dokumen.unggah", titip_dokumen},
    {"impor.kestrova", titip_kestrova},        {"rab.impor_baca", titip_unggahan_boq},
    {"rab.impor_periksa", titip_unggahan_boq}, {"rap.impor_baca", titip_impor_rap},
    {"rap.impor_terapkan", titip_impor_rap},
};

// Atomic so that calls on several threads can count without a lock.
std::atomic<uint64_t> dibaca{0};

// Gives a row only when args is an object, its "isi" is a string and the name matches exactly; the
// pointer is into the static table, so it never dangles.
const BacaDulu* cari_baca(std::string_view nama, const json& args) {
  if (!args.is_object()) return nullptr;
  auto isi = args.find("isi");
  if (isi == args.end() || !isi->is_string()) return nullptr;
  auto it = std::find_if(std::begin(TABEL), std::end(TABEL), [&](const BacaDulu& b) { return b.nama == nama; });
  return it == std::end(TABEL) ? nullptr : it;
}

}  // namespace

bool ada_unggahan_dibaca_dulu(std::string_view nama, const json& args) { return cari_baca(nama, args) != nullptr; }

uint64_t jumlah_unggahan_dibaca() { return dibaca.load(); }

// The session is tested first, so without a valid one neither the lookup nor a reader runs and the
// count stays as it was. Each refusal returns an empty Titipan.
Titipan baca_unggahan_dulu(std::string_view nama, json& args, bool sesi_sah) {
  if (!sesi_sah) return {};
  const BacaDulu* b = cari_baca(nama, args);
  if (!b) return {};
  dibaca.fetch_add(1);
  return b->baca(args);
}

}  // namespace kestrova
