// What the change-order files share among themselves: column readers that
// refuse a stored value of the wrong kind, and the stage and status texts.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "inti/src/lib/db.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/operasi.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/cco/cco.hpp"

namespace kestrova::cco_dalam {

inline constexpr std::string_view BUKAN_DRAF_SIMPAN =
    "Usulan ini sudah diajukan/disetujui; tarik ke draf dulu untuk mengubah.";
inline constexpr std::string_view WAKTU_LEBIH =
    "Tambahan waktu membuat waktu pelaksanaan lebih dari 3650 hari.";
inline constexpr int64_t WAKTU_MAKS = 3650;

// The contract's time as stored (a missing row: none; NULL: 0) and whether
// adding `tambah` days keeps it within the contract saver's range.
Bantu<void> cek_waktu_kontrak(Db& db, std::string_view proyek_id, int64_t tambah);

// The column's value when its stored kind fits, else galat_db's text naming
// the column.
Bantu<std::string> kolom_teks(const Pernyataan& st, int i);
Bantu<json> kolom_teks_atau_null(const Pernyataan& st, int i);
Bantu<double> kolom_angka(const Pernyataan& st, int i);
Bantu<json> kolom_angka_atau_null(const Pernyataan& st, int i);
Bantu<int64_t> kolom_bulat(const Pernyataan& st, int i);

// What the view of an order needs of its project, computed once for all the
// project's orders: the contract value, every item with its unit, section
// and description, and each item's number in the estimate.
struct ItemProyek {
  std::string satuan;
  std::string bagian;
  std::string uraian;
};
struct ProyekCco {
  NilaiKontrak nilai;
  std::unordered_map<std::string, ItemProyek> items;
  std::unordered_map<std::string, std::string> nomor;  // item id → "II.3"
  // With `dengan_kini`: each item's unit price and volume in the estimate
  // now, and the sections {id, no, nama} in order.
  std::unordered_map<std::string, std::pair<double, double>> kini;
  json bagian = json::array();
};
// With `hanya`, only those items.
Bantu<ProyekCco> baca_proyek_cco(Db& db, std::string_view proyek_id, bool dengan_kini = false,
                                 const std::unordered_set<std::string>* hanya = nullptr);
// The change-order view of one order of that project.
Bantu<json> pandangan_cco(Db& db, const StatusCco& cco, std::string_view id, const ProyekCco& proyek);

}  // namespace kestrova::cco_dalam
