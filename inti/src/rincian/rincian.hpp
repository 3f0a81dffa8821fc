// Price breakdowns: a lump-sum component's base price built up from its own
// lines (group, description, unit, volume, unit price), stored per project
// and component code.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

struct BarisRincian {
  std::string kelompok;
  std::string uraian;
  std::string satuan;
  double volume = 0;
  double harga = 0;
};

// Replaces the breakdown of component `kode` with `baris` (in that order)
// and its title and includes-overhead flag; the component price is the
// lines' total, divided by (1 + oh/100) when `termasuk_bu`. With
// `tulis_harga` the price row takes that price, `otomatis` 0 and source
// "Rincian". Writes several rows: run it inside a savepoint.
Bantu<double> ganti_rincian_harga(Db& db, std::string_view proyek_id, std::string_view kode, std::string_view judul,
                                  bool termasuk_bu, const std::vector<BarisRincian>& baris, bool tulis_harga);

// Every breakdown of the project whose component still has a price row, in
// code order, each as harga.rincian answers it.
Bantu<json> hitung_rincian_harga(Db& db, std::string_view proyek_id);

// The built-in group names of SMKK and of mobilisation breakdowns, in their
// fixed order (older files name a line's group by its position).
const json& kelompok_smkk();
const json& kelompok_mobilisasi();

// hitung_rincian_harga's list in short: per breakdown `kode`, `judul` and
// `total` (null when absent) and `baris`, its number of lines.
json ringkas_rincian(const json& daftar);

// ---- operations ----------------------------------------------------------------
HasilOperasi harga_rincian(Db& db, const json& args);
HasilOperasi harga_rincian_simpan(Db& db, const json& args);

}  // namespace kestrova
