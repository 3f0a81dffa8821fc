// Rebar schedules: a project's reinforcing steel taken off per version of
// the drawings, each work item by percentages of its estimate steel or by a
// cut list; the weight per diameter, the cutting plan of stock bars, the
// settings, the diameters and their prices, and the summary.
//
// The version in force and its weights, which the execution budget,
// procurement and stock read, are worked out below them (bahan/berat.hpp).
#pragma once

#include "inti/src/lib/unggahan.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "inti/src/bahan/bahan.hpp"
#include "inti/src/bahan/berat.hpp"
#include "inti/src/lib/operasi.hpp"

namespace kestrova {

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

// The fingerprint of an item's detail in a version: 16 hexadecimal digits.
Bantu<std::string> sidik_rincian_besi(Db& db, std::string_view versi_id, std::string_view item_id);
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
// The working set the summary is counted at in the budget of large reads,
// in bytes: the project's estimate and the cut list of its largest version.
Bantu<size_t> kerja_besi_ringkas(Db& db, const json& args);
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
