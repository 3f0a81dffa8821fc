// The steps of the project profit report that are plain arithmetic: the
// item index, the weights that spread a day's unallocated cost over the
// work installed that day, the cash totals by direction, the budget against
// actual per cost kind of one item, and the material cost rows. None of them
// reads the database.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "inti/src/lib/operasi.hpp"
#include "inti/src/lib/peta_teks.hpp"

namespace kestrova {

class PenulisJson;

// The five cost kinds in the order of the budget's cost columns.
inline constexpr std::array<std::string_view, 5> JENIS_BIAYA{"upah", "bahan", "alat", "subkon", "lain"};

// One work item row of the profit report.
struct BarisLabaItem {
  std::string id, no, uraian, satuan;
  double hs = 0;                     // unit price of the estimate
  double volume = 0, vol_rap = 0;    // installed volume and budget volume
  std::array<double, 5> rap{};       // budget cost per unit, per cost kind
  std::array<double, 5> real{};      // actual cost, per cost kind
};

// Item id → start + the row's position; a later row with the same id wins.
PetaTeks<size_t> indeks_item(const std::vector<BarisLabaItem>& baris, size_t mulai);

// One installed-volume entry of a daily report, its item already found:
// the place of the item's row, or TANPA_BARIS for an item the estimate does
// not hold.
inline constexpr size_t TANPA_BARIS = static_cast<size_t>(-1);
struct PasanganAlokasi {
  size_t baris = TANPA_BARIS;
  double volume = 0;
};
using Bobot = std::vector<std::pair<size_t, double>>;  // (row, weight)
// (row, volume × budget cost per unit of the kind) for the pairs of known
// items whose weight is above 0, in pair order.
Bobot bobot_alokasi_jenis(std::span<const PasanganAlokasi> pasangan, const std::vector<BarisLabaItem>& baris,
                          size_t jenis);
// The same with volume × unit price.
Bobot bobot_alokasi_item(std::span<const PasanganAlokasi> pasangan, const std::vector<BarisLabaItem>& baris);

// (direction, category) → amount.
using PetaKas = std::map<std::pair<std::string, std::string>, double>;
double jumlah_masuk(const PetaKas& peta);
double jumlah_keluar(const PetaKas& peta);

// {kind: {rap, real}} for the five cost kinds, written as the sorted reply
// holds it: kinds in byte order of their names, `rap` from `rap`, `real`
// from the row.
void tulis_per_kategori(PenulisJson& w, const std::array<double, 5>& rap, const BarisLabaItem& baris);

// What one material key cost the project.
struct BiayaMaterial {
  std::string nama, satuan;
  double terpakai = 0, biaya = 0, harga = 0;
  std::string sumber_harga;  // "PO", "RAP" or "tanpa harga"
};
// One row per key in byte order of the key, members in their fixed order.
ordered_json baris_material_laba(std::map<std::string, BiayaMaterial>&& per_kunci);

}  // namespace kestrova
