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
// Rows filled from their analyses at their working volumes, gathered and
// then written (or rewritten) in one statement: the ids as a list, each
// row's volume and five unit costs as the doubles themselves, so every row
// gets the very figures computed.
class IsianRap {
 public:
  void tambah(const ItemIsian& it, const std::array<double, 5>& b);
  Bantu<void> tulis(Db& db, std::string_view proyek_id, const std::string& waktu) const;

 private:
  json id_ = json::array();
  std::vector<double> angka_;  // six a row: the volume, then the costs
};

// The five cost kinds in their fixed order.
inline constexpr std::string_view JENIS_BIAYA[5] = {"upah", "bahan", "alat", "subkon", "lain"};

}  // namespace kestrova::rap_dalam
