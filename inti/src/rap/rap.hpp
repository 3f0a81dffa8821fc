// The execution budget (RAP): the contractor's internal cost plan of a
// project under contract. Its computation from the analyses with internal
// prices, own coefficients and rebar compositions; its list, approval
// workflow, fill, edit, spreadsheet import and workbook export.
#pragma once

#include "inti/src/lib/unggahan.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "inti/src/bahan/berat.hpp"
#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// ---- computation ---------------------------------------------------------

// Resource code → price for the budget: the base price, replaced by the
// internal purchase price where one is set.
using TabelHargaRap = std::unordered_map<std::string, double>;

// (work item id, resource code): the key of an item's own resource price.
using KunciPeta = std::pair<std::string, std::string>;
struct HashKunciPeta {
  std::size_t operator()(const KunciPeta& k) const noexcept {
    std::size_t a = std::hash<std::string>{}(k.first), b = std::hash<std::string>{}(k.second);
    return a ^ (b + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
  }
};
// The price of a resource for one work item; today only rebar resources,
// priced by the item's diameter composition.
using PetaHargaItem = std::unordered_map<KunciPeta, double, HashKunciPeta>;

// Cost per unit of a work item by kind, without overhead.
struct BiayaSatuan {
  double upah = 0;
  double bahan = 0;
  double alat = 0;
};

Bantu<TabelHargaRap> harga_rap(Db& db, std::string_view proyek_id);
Bantu<PetaHargaItem> hitung_rap_item(Db& db, std::string_view proyek_id, const TabelHargaRap& harga);
Bantu<BiayaSatuan> koef_efektif(Db& db, std::string_view proyek_id, std::string_view ahsp_kode,
                                const TabelHargaRap& harga, std::string_view item_id, const PetaHargaItem& peta);
// Recomputes every row filled from an analysis; the number of rows.
// Checks no status: callers that may touch a locked budget check first.
Bantu<int64_t> hitung_ulang_rap(Db& db, std::string_view proyek_id);
std::optional<double> cari_kunci_peta(const PetaHargaItem& peta, const KunciPeta& kunci);

// The pieces of the rebar composition price, read from the materials and
// rebar tables; kept apart so the composition rule can be exercised with
// any weights.
struct HargaVarianBesi {
  std::string induk;
  std::optional<double> harga_kg;
};
struct IndukBahan {
  std::string induk;
  double faktor = 1;
};
// Work item id → variant code → net kilograms.
using BeratBesi = std::unordered_map<std::string, std::map<std::string, double>>;

struct DataHargaBesi {
  std::unordered_map<std::string, HargaVarianBesi> varian;  // by variant code
  std::unordered_map<std::string, IndukBahan> induk;    // bahan_induk by resource code
  std::vector<std::string> induk_besi;                  // parents of rebar variants
  BeratBesi berat;
  std::vector<KunciPeta> pasangan;                      // (item, resource) of analysed items
};
PetaHargaItem susun_harga_besi(const DataHargaBesi& d, const TabelHargaRap& harga);

// versi_besi_berlaku and hitung_berat_besi, which the budget prices steel
// from, lie below it with the material master (inti/src/bahan/berat.hpp).

// ---- status --------------------------------------------------------------

inline constexpr std::string_view PESAN_RAP_BELUM_KONTRAK = "RAP dibuat setelah kontrak dicatat (tab Kontrak).";

struct StatusRap {
  std::string status = "draf";
  std::string oleh, waktu, catatan;
};
Bantu<void> wajib_kontrak_rap(Db& db, std::string_view proyek_id);
Bantu<void> cek_status_rap(Db& db, std::string_view proyek_id);
Bantu<StatusRap> riwayat_status_rap(Db& db, std::string_view proyek_id);

// ---- addenda ---------------------------------------------------------------

// Two volumes the same within rounding noise.
bool volume_sama(double a, double b);

// One contract volume an addendum replaces.
struct VolumeAddendum {
  std::string item_id;
  double lama = 0, baru = 0;
};
// The budget follows an addendum that came into force: a row whose volume
// was the item's old contract volume takes the new one, a row set apart
// keeps its own (rap.daftar lists it), an item the addendum adds gets its
// row from its analysis. Whatever the budget's status: the addendum is
// the contract.
Bantu<void> rap_ikut_addendum(Db& db, std::string_view proyek_id, const std::vector<VolumeAddendum>& ubah,
                              const std::vector<std::string>& item_baru);

// ---- operations ----------------------------------------------------------

HasilOperasi rap_daftar(Db& db, const json& args);
// rap.status: `oleh` is the acting user's name ("sistem" without one).
HasilOperasi rap_status(Db& db, const json& args, std::string_view oleh);
HasilOperasi rap_harga(Db& db, const json& args);
HasilOperasi rap_harga_ubah(Db& db, const json& args);
HasilOperasi rap_analisa(Db& db, const json& args);
HasilOperasi rap_koef_ubah(Db& db, const json& args);
HasilOperasi rap_isi_analisa(Db& db, const json& args);
HasilOperasi rap_pakai_analisa(Db& db, const json& args);
HasilOperasi rap_ubah(Db& db, const json& args);
HasilTeks rap_impor_baca(Db& db, const json& args);
// The server's reading of both import operations' upload before their turn.
Titipan titip_impor_rap(json& args);
HasilOperasi rap_impor_terapkan(Db& db, const json& args);
HasilOperasi ekspor_rap(Db& db, const json& args);

}  // namespace kestrova
