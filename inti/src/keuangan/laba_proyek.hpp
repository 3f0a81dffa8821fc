// The project's profit and cost realisation: material and piecework cost per
// work item, the realisation of every cost kind against the execution
// budget, the confidential profit report and the project cash summary.
// Everything is computed afresh on each call; nothing here is stored.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "inti/src/keuangan/laba.hpp"
#include "inti/src/lib/operasi.hpp"

namespace kestrova {

struct RabRingan;  // the light estimate, inti/src/rab/rab.hpp

// Index of a cost kind name; any other name (an empty one too) is `lain`.
size_t indeks_jenis_biaya(std::string_view nama);
// Five amounts as {upah, bahan, alat, subkon, lain}.
json objek_jenis_biaya(const std::array<double, 5>& nilai);

// What the project's material use cost, priced as bought on this project.
struct MaterialProyek {
  // One entry per use line, in read order: its work item (none when the
  // use names none) and its cost.
  std::vector<std::pair<std::optional<std::string>, double>> baris_pakai;
  ordered_json bahan = ordered_json::array();  // one row per material key used
  double material_on_site = 0;                 // stock on hand × its price
};
// pkp: the project charges VAT, so purchase VAT is credited, not a cost.
Bantu<MaterialProyek> biaya_material(Db& db, std::string_view proyek_id, bool pkp);
// Refused when the material sums the profit report shows for the project
// (the cost of all material used, the stock on hand at its price) would
// pass BATAS_JUMLAH, where they are no longer exact to the rupiah. `apa`
// names the project in the text ("proyek ini", "proyek tujuan").
Bantu<void> cek_jumlah_material(Db& db, std::string_view proyek_id, std::string_view apa);

// One line of an approved piecework claim.
struct BiayaBorongan {
  std::string item_id;     // "" when the line names none
  std::string jenis_biaya;  // the contract's cost kind as stored
  double nilai_ini = 0;     // value of the volume this claim added
};
// The lines of every approved or paid claim, and the amount due of each
// approved one, from one read of their frozen calculations.
struct BoronganBeku {
  std::vector<BiayaBorongan> baris;
  std::unordered_map<std::string, double> tagihan;  // utang_upah_dengan's TagihanKlaim
  double retensi = 0;  // what the approved and paid claims kept back
};
Bantu<BoronganBeku> biaya_borongan(Db& db, std::string_view proyek_id);

// The realised cost of a project, per work item and per kind.
struct RealisasiBiaya {
  std::vector<BarisLabaItem> baris;  // estimate order; `volume` is the installed volume
  std::vector<double> vol_kontrak;   // the contract volume of each row
  std::array<double, 5> tidak_teralokasi{}, kas_langsung{};
  json alat = json::array();
  double alat_total = 0;
  json upah = json::object();  // the labour summary of the attendance
  std::unordered_map<std::string, double> tagihan_klaim;  // approved claims' amounts due
  double retensi_klaim = 0;  // retention the approved and paid claims kept back
  ordered_json bahan = ordered_json::array();
  double material_on_site = 0;
};
// rab: the project's estimate as hitung_rab_ringan gives it.
Bantu<RealisasiBiaya> realisasi_biaya(Db& db, std::string_view proyek_id, const RabRingan& rab, bool pkp);

// keu.laba, written as text; keu_laba is the same reply as json.
HasilTeks keu_laba_teks(Db& db, const json& args);
HasilOperasi keu_laba(Db& db, const json& args);
HasilOperasi keu_ringkas(Db& db, const json& args);

}  // namespace kestrova
