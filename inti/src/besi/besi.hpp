// Rebar schedules: a project's reinforcing steel taken off per version of
// the drawings, each work item by percentages of its estimate steel or by a
// cut list; the weight per diameter, the cutting plan of stock bars, the
// settings, the diameters and their prices, and the summary.
//
// The execution budget, procurement and stock read the version in force
// and its weights through versi_besi_berlaku and hitung_berat_besi.
#pragma once

#include "inti/src/lib/unggahan.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "inti/src/lib/operasi.hpp"
#include "inti/src/pengadaan/bahan.hpp"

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

// ---- versions ------------------------------------------------------------------

struct JenisVersi {
  std::string_view kode, nama;
};
inline constexpr JenisVersi JENIS_VERSI_BESI[] = {
    {"tender", "Gambar tender"},
    {"kerja", "Gambar kerja / shop drawing"},
    {"addendum", "Addendum / CCO"},
};

struct VersiBesi {
  std::string proyek_id, status;
};
Bantu<VersiBesi> baca_versi_besi(Db& db, std::string_view id);
// The project of a draft version; refuses any other.
Bantu<std::string> wajib_versi_draf(Db& db, std::string_view id);
Bantu<int64_t> nomor_versi_besi_berikut(Db& db, std::string_view proyek_id);
// The version detail objects, in the order of the ids.
Bantu<std::vector<json>> detail_versi_besi(Db& db, const std::vector<std::string>& ids);
// 1 when the document belongs to the project, else 0.
Bantu<int64_t> dokumen_milik_proyek(Db& db, std::string_view dokumen_id, std::string_view proyek_id);
// Recomputes a draft budget under contract; the number of items.
Bantu<int64_t> hitung_ulang_rap_besi(Db& db, std::string_view proyek_id);

// ---- item detail -----------------------------------------------------------------

// The stirrups over a span at a spacing (both above 0): one at the start and
// one more for every spacing begun, so no gap is wider than drawn. A division
// that lands on a whole number only by rounding (1,2 ÷ 0,1) counts as whole.
// A whole number held as a double: an absurd span stays a (refused) count.
double jumlah_sengkang(double bentang, double jarak);

// SipHash-1-3 with an all-zero key.
uint64_t siphash13(std::string_view data);
// 16 lower-case hexadecimal digits, leading zeros kept.
std::string hex16(uint64_t x);
// The fingerprint of an item's detail in a version: 16 hexadecimal digits.
Bantu<std::string> sidik_rincian_besi(Db& db, std::string_view versi_id, std::string_view item_id);
// What an item's fingerprint hashes: its percentage rows by diameter code,
// each the code, 0xff and the percentage's 8 bytes, then its cut-list lines
// by urut, each this SQL text over besi_potong's columns and 0xff. An item
// without rows has siphash13 of nothing.
inline constexpr std::string_view SQL_SIDIK_POTONG =
    "elemen || '|' || jumlah_elemen || '|' || varian || '|' || coalesce(batang,'') || '|' || "
    "coalesce(panjang,'') || '|' || coalesce(bentang,'') || '|' || coalesce(jarak,'') || '|' || coalesce(kg,'')";
void tambah_sidik_persen(std::string& aliran, std::string_view varian, double persen);
// Who last saved or imported a detail naming the item, by the audit trail.
Bantu<std::optional<std::string>> pengubah_terakhir_besi(Db& db, std::string_view item_id);

// ---- diameters -------------------------------------------------------------------

// One diameter as the summary and the prices show it.
json objek_varian_besi(const VarianBesi& v);
// Permitted weight deviation in percent by diameter.
double toleransi_berat(double ukuran);

// ---- cut-list import ------------------------------------------------------------

// The code of the variant a bar mark names ('D13', 'Ø8', 'P8', 'sirip 13',
// '13'): a variant's own code, active or not, or an active variant of that
// diameter of the kind the mark's first letter asks for; a bare number
// takes the only one, or with both kinds the one `diameter_bawaan` ("ulir"
// or "polos") names. None when nothing fits.
std::optional<std::string> cocokkan_diameter(std::string_view teks, const std::map<std::string, VarianBesi>& varian,
                                             std::string_view diameter_bawaan);

// ---- operations ------------------------------------------------------------------

// The summary written as text (its cut-list lines grow with the project);
// besi_ringkas is the same reply read back as the tree.
HasilTeks besi_ringkas_teks(Db& db, const json& args);
HasilOperasi besi_ringkas(Db& db, const json& args);
HasilOperasi besi_versi_baru(Db& db, const json& args);
HasilOperasi besi_versi_ubah(Db& db, const json& args);
HasilOperasi besi_versi_tetapkan(Db& db, const json& args);
HasilOperasi besi_versi_hapus(Db& db, const json& args);
HasilOperasi besi_item_simpan(Db& db, const json& args);
HasilTeks besi_impor_baca(Db& db, const json& args);
// The server's reading of both import operations' upload before their turn.
Titipan titip_impor_besi(json& args);
HasilOperasi besi_impor_terapkan(Db& db, const json& args);
HasilOperasi besi_atur(Db& db, const json& args);
HasilOperasi besi_varian_simpan(Db& db, const json& args);
HasilOperasi besi_harga(Db& db, const json& args);
HasilOperasi besi_harga_ubah(Db& db, const json& args);

}  // namespace kestrova
