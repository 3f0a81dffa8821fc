// Procurement: the contract guard and the material needs per work item,
// document numbers, material requests and their review, suppliers, purchase
// orders with their workflow and their read side, and the order prices the
// execution budget offers as purchase prices.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// ---- guard and needs ----------------------------------------------------------

// Refuses until the project's contract is recorded (a missing project too).
Bantu<void> cek_kontrak_pengadaan(Db& db, std::string_view proyek_id);

struct KebutuhanBahan {
  std::string item_id, kunci, nama, satuan;
  double jumlah = 0;  // in the stock unit of the key
};
// What every work item needs from its contract volume (the estimate volume
// before the contract froze one) and its analysis, per parent material, in
// the order of the estimate. Refreshes the grouping first.
Bantu<std::vector<KebutuhanBahan>> kebutuhan_bahan(Db& db, std::string_view proyek_id);

// (work item id, material key) → quantity; the empty item id for lines
// without a work item.
using PetaDiminta = std::map<std::pair<std::string, std::string>, double>;
// What the live requests (submitted or approved, not replaced) ask for.
Bantu<PetaDiminta> jumlah_diminta(Db& db, std::string_view proyek_id);

struct BeratKebutuhanBesi {
  double bersih = 0;  // net kg
  double beli = 0;    // kg to obtain, the cutting allowance included
  double batang = 0;  // stock bars
};
// (work item id, diameter key) → the rebar takeoff's weights; empty while
// no takeoff version is in force.
using PetaBesi = std::map<std::pair<std::string, std::string>, BeratKebutuhanBesi>;
Bantu<PetaBesi> kebutuhan_besi_versi(Db& db, std::string_view proyek_id);

// pengadaan.bahan: `proyek_id`; the needs per work item (`pekerjaan`) and
// per material (`material`), rebar parents replaced by their diameters; the
// purchase units of the work items' rows by key (`satuan_beli`); written as
// text.
HasilTeks pengadaan_bahan_teks(Db& db, const json& args);
// pengadaan.lacak: `proyek_id`, `item_id`; one work item's materials from
// need to use, with the documents that moved them.
HasilOperasi pengadaan_lacak(Db& db, const json& args);

// ---- document numbers ---------------------------------------------------------

// The next "PM-001/I/2025" of table "mr" or "po" for the project: the count
// of its rows plus one, the month and year read from the document's date.
Bantu<std::string> nomor_dokumen_baru(Db& db, std::string_view tabel, std::string_view proyek_id,
                                      std::string_view awalan, std::string_view tanggal);

// ---- material requests ----------------------------------------------------------

HasilOperasi permintaan_kirim(Db& db, const json& args);
HasilOperasi permintaan_periksa(Db& db, const json& args);
HasilOperasi permintaan_daftar(Db& db, const json& args);
HasilOperasi permintaan_baca(Db& db, const json& args);
// One request with its lines and what live orders already order of each.
Bantu<json> detail_mr(Db& db, std::string_view id);
// The requests of one project, in the order of `ids` (ids of other
// projects are left out); one read of each shared table for all of them.
Bantu<std::vector<json>> detail_mr_proyek(Db& db, std::string_view proyek_id, const std::vector<std::string>& ids);
// Order lines of live orders that order a line of this request.
Bantu<int64_t> po_dari_permintaan(Db& db, std::string_view id);

// ---- suppliers --------------------------------------------------------------------

HasilOperasi pengadaan_pemasok(Db& db, const json& args);
HasilOperasi pengadaan_pemasok_simpan(Db& db, const json& args);

// ---- purchase orders --------------------------------------------------------------

HasilOperasi po_simpan(Db& db, const json& args);
HasilOperasi po_status(Db& db, const json& args);
HasilOperasi po_baca(Db& db, const json& args);
HasilOperasi po_daftar(Db& db, const json& args);
// One order with its supplier, lines, what was received, totals and words.
Bantu<json> detail_po(Db& db, std::string_view id);
// The orders of one project (ids of that project), in the order of `ids`;
// one read of each shared table for all of them.
Bantu<std::vector<json>> detail_po_proyek(Db& db, std::string_view proyek_id, const std::vector<std::string>& ids);

// ---- prices for the budget -----------------------------------------------------

// rap.harga_po: per material code the average price of the approved orders
// of its parent, in the code's own unit.
HasilOperasi rap_harga_po(Db& db, const json& args);

}  // namespace kestrova
