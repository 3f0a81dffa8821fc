// Pieces the budget's own sources share and nothing else needs.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "inti/src/rap/rap.hpp"

namespace kestrova::rap_dalam {

// One component line of an analysis with a base-price row: its code, the
// coefficient in force (the own one over the analysis one) and its kind.
struct BarisKomponen {
  std::string kode;
  double koef = 0;
  std::string jenis;
};

Bantu<std::vector<BarisKomponen>> baca_komponen(Db& db, std::string_view proyek_id, std::string_view ahsp_kode);
BiayaSatuan jumlahkan(const std::vector<BarisKomponen>& baris, const TabelHargaRap& harga, std::string_view item_id,
                      const PetaHargaItem& peta);

// The two price tables of one call, built once, and the component lines of
// each analysis read once however many items use it.
class Penghitung {
 public:
  static Bantu<Penghitung> buat(Db& db, std::string_view proyek_id);
  Bantu<BiayaSatuan> biaya(std::string_view ahsp_kode, std::string_view item_id);
  TabelHargaRap harga;
  PetaHargaItem peta;

 private:
  Db* db_ = nullptr;
  std::string proyek_id_;
  std::unordered_map<std::string, std::vector<BarisKomponen>> komponen_;
};

// What the budget reads of one work item.
struct ItemRapPokok {
  std::string id;
  std::string proyek_id;
  std::optional<std::string> ahsp_kode;
  std::string uraian, satuan;
  double volume = 0;  // the working volume: vol_kontrak, else volume
  std::optional<double> hs_kontrak, hs_manual;
  std::optional<std::string> jenis_biaya;
};
Bantu<std::optional<ItemRapPokok>> baca_item_rap(Db& db, std::string_view id);
// The item named by the argument `id`: "Pekerjaan wajib diisi." or
// "Pekerjaan tidak ditemukan." when there is none.
Bantu<ItemRapPokok> item_rap_wajib(Db& db, const json& args);

// What filling a row from its analysis reads of a work item: the working
// volume (the contract one, else the estimate's) and how it is priced.
struct ItemIsian {
  std::string id;
  std::optional<std::string> ahsp_kode;
  double volume = 0;
  std::optional<double> hs_kontrak, hs_manual;
  std::optional<std::string> jenis_biaya;
};
Bantu<std::vector<ItemIsian>> baca_item_isian(Db& db, std::string_view proyek_id);
// The unit costs of the item's row: from its analysis, or, for an item
// priced by hand or without one, its unit price in the column of its cost
// kind (`perkiraan` set).
Bantu<std::array<double, 5>> biaya_isian(Penghitung& hitung, const ItemIsian& it, bool& perkiraan);
// Writes (or rewrites) the item's row as filled from its analysis at its
// working volume; binds ?1 to ?9 of SQL_TULIS_ISIAN.
inline constexpr std::string_view SQL_TULIS_ISIAN =
    "INSERT INTO rap_item(item_id, proyek_id, volume, upah, bahan, alat, subkon, lain, sumber, diubah) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 'analisa', ?9) ON CONFLICT(item_id) DO UPDATE SET "
    "volume = excluded.volume, upah = excluded.upah, bahan = excluded.bahan, alat = excluded.alat, "
    "subkon = excluded.subkon, lain = excluded.lain, sumber = 'analisa', diubah = excluded.diubah";
Bantu<void> tulis_isian(Pernyataan& tulis, const ItemIsian& it, std::string_view proyek_id,
                        const std::array<double, 5>& b, const std::string& waktu);

// The five cost kinds in their fixed order.
inline constexpr std::string_view JENIS_BIAYA[5] = {"upah", "bahan", "alat", "subkon", "lain"};

}  // namespace kestrova::rap_dalam
