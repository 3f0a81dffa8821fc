// The rebar weights of a takeoff version: the settings every rebar
// computation starts from, the cutting plan of stock bars, the estimate
// steel of each work item, and the weights per item and diameter with the
// fingerprint of an item's detail. The execution budget prices steel from
// them, procurement and stock count needs by them, the rebar schedules show
// and edit what they are worked out from.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "inti/src/bahan/bahan.hpp"
#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// ---- tables and settings -----------------------------------------------------

// The id of the project's version in force (the highest number when, against
// the rule, two are), or none.
Bantu<std::optional<std::string>> versi_besi_berlaku(Db& db, std::string_view proyek_id);
// Cutting waste in percent; 5 without a settings row.
Bantu<double> baca_sisa_potong(Db& db, std::string_view proyek_id);
// Lap length as a multiple of the bar diameter; 40 without a settings row.
Bantu<double> baca_lewatan_d(Db& db, std::string_view proyek_id);

// Kilograms per metre of a bar of d mm: d × 0.0061654 × d.
double berat_besi_m(double d);
// A length in metres or a product in millimetres, rounded half away from
// zero into a 64-bit integer with saturation (not-a-number gives 0).
int64_t bulat_jenuh(double x);

// ---- cutting plan --------------------------------------------------------------

// Pieces of one cut length: length in mm and how many.
struct Potongan {
  int64_t panjang = 0;
  int64_t jumlah = 0;
};

struct HasilPotong {
  int64_t batang = 0;     // stock bars
  int64_t terpakai = 0;   // mm the pieces take, laps included
  int64_t panjang = 0;    // the stock length in mm
  int64_t dipecah = 0;    // pieces longer than a stock bar
  int64_t sambungan = 0;  // laps in those pieces
};

// The most pieces one cut-list line may ask for, and one plan may hold: the
// plan keeps a tree of twice the next power of two at or above its pieces.
inline constexpr int64_t BATAS_POTONGAN = 2'000'000;

// Splices the pieces longer than the stock bar, then packs the rest longest
// first into the first bar with room. Refuses a plan of more than
// BATAS_POTONGAN pieces and one whose lengths overflow 64 bits.
Bantu<HasilPotong> potong_batang(const std::vector<Potongan>& potongan, int64_t stok, int64_t lewatan);
// The plan of pieces of one diameter: its stock length, a lap of
// lewatan_d × the diameter; a refusal begins with the diameter's code.
Bantu<HasilPotong> rencana_varian(const std::vector<Potongan>& potongan, const VarianBesi& v, double lewatan_d);
// Waste of a plan in percent; none when it uses no bar.
std::optional<double> sisa_rencana(const HasilPotong& r);

// ---- weights -----------------------------------------------------------------

struct BeratBesiVarian {
  std::vector<Potongan> potongan;
  double kg_bersih = 0;        // ends up in the structure
  double kg_beli = 0;          // to buy
  double batang = 0;           // stock bars to buy
  double kg_tanpa_potong = 0;  // bought by weight, waste included
  // The plan of its pieces when the weights were worked out from a cut
  // list, kept for the readers that show it.
  std::optional<HasilPotong> rencana;
};

// One cut-list line as stored, with its weight worked out.
struct BarisPotongBesi {
  std::string id, elemen, varian, catatan;
  int64_t urut = 0;
  double jumlah_elemen = 0, kg_hitung = 0;
  std::optional<double> batang, panjang, bentang, jarak, kg;
  std::optional<int64_t> jumlah_potong;  // bars × elements, when bars are given
};

struct BeratBesiItem {
  std::string cara;                                      // "persen" or "potong"
  std::vector<std::pair<std::string, double>> persen;    // stored order
  std::vector<BarisPotongBesi> baris;                    // cut-list lines by urut
  std::map<std::string, BeratBesiVarian> per_varian;     // by code, byte order
  // For the summary: its fingerprint, and its cut-list lines as the
  // reply's array members (comma-separated) in place of `baris`.
  std::string sidik, baris_teks;
};

// Work item id → its rebar in one version.
using PetaBeratBesi = std::map<std::string, BeratBesiItem>;
// Work item id → parent material → estimate kilograms.
using KebutuhanBesi = std::map<std::string, std::map<std::string, double>>;

// The kilograms of reinforcing steel that each item's analysis asks for.
Bantu<KebutuhanBesi> kebutuhan_besi(Db& db, std::string_view proyek_id);
// Every item of the version with rows, weighed per diameter. Only reads; the
// version is not checked against the project.
Bantu<PetaBeratBesi> hitung_berat_besi(Db& db, std::string_view proyek_id, std::string_view versi_id);

// What the weights are worked out from: the project's diameters by code, its
// waste and lap settings, and the estimate steel of its items.
struct DasarBeratBesi {
  std::map<std::string, VarianBesi> varian;
  double sisa_potong = 5, lewatan_d = 40;
  KebutuhanBesi rab;
};
// The same weights from those inputs, already read by the caller; with
// `untuk_ringkas`, each item's fingerprint (as sidik_rincian_besi gives it)
// and its lines as the summary writes them, from the same reading of its
// rows, and no `baris`.
Bantu<PetaBeratBesi> hitung_berat_besi(Db& db, const DasarBeratBesi& dasar, std::string_view versi_id,
                                       bool untuk_ringkas = false);

// ---- fingerprint -----------------------------------------------------------------

// SipHash-1-3 with an all-zero key.
uint64_t siphash13(std::string_view data);
// 16 lower-case hexadecimal digits, leading zeros kept.
std::string hex16(uint64_t x);
// What an item's fingerprint hashes: its percentage rows by diameter code,
// each the code, 0xff and the percentage's 8 bytes, then its cut-list lines
// by urut, each this SQL text over besi_potong's columns and 0xff. An item
// without rows has siphash13 of nothing.
inline constexpr std::string_view SQL_SIDIK_POTONG =
    "elemen || '|' || jumlah_elemen || '|' || varian || '|' || coalesce(batang,'') || '|' || "
    "coalesce(panjang,'') || '|' || coalesce(bentang,'') || '|' || coalesce(jarak,'') || '|' || coalesce(kg,'')";
void tambah_sidik_persen(std::string& aliran, std::string_view varian, double persen);

}  // namespace kestrova
