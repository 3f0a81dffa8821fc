// Change orders (CCO) of a contracted project: the order and its lines,
// their value against the contract, the workflow from draft to addendum, and
// the application of an addendum to the contract's items and time.
#pragma once

#include <string>
#include <string_view>

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// The order's project and status, both as stored.
struct StatusCco {
  std::string proyek_id;
  std::string status;
};

// The first step on every existing order: "Usulan perubahan (CCO) tidak
// ditemukan." without a row.
Bantu<StatusCco> cek_cco(Db& db, std::string_view id);

// The lines of an order with every column the view needs, in order.
inline constexpr std::string_view SQL_BARIS_CCO =
    "SELECT id, item_id, bagian_id, bagian_baru, uraian, satuan, hs, vol_lama, vol_baru, asal_id, ahsp_kode, "
    "keterangan, item_baru_id FROM cco_item WHERE cco_id = ?1 ORDER BY urut";

// The lines of an order in the shape the editing form sends back.
inline constexpr std::string_view SQL_ISIAN_CCO =
    "SELECT item_id, vol_baru, keterangan, bagian_id, bagian_baru, uraian, satuan, hs, asal_id, ahsp_kode "
    "FROM cco_item WHERE cco_id = ?1 ORDER BY urut";
// One row of SQL_ISIAN_CCO: {item_id, vol_baru, keterangan} on a contract
// item; {baru, volume, keterangan, bagian_id, bagian_baru, uraian, satuan,
// hs, asal_id, ahsp_kode} on new work.
Bantu<json> baris_isian_cco(const Pernyataan& st);

// The unit price of an analysis for new work: the analysis is first taken
// into the project when it lacks it (company library for "AP." codes, else
// the sector library; the caller's savepoint undoes that on a later
// failure), then priced with the project's overhead and price step.
struct HargaAhspCco {
  double harga = 0;
  bool lengkap = false;
};
Bantu<HargaAhspCco> harga_ahsp_cco(Db& db, std::string_view proyek_id, std::string_view kode);

// Brings an approved order into force on the contract: new contract volumes,
// new items (and sections) for new work, the longer time, and the contract
// value before and after stored on the order. Runs inside the caller's
// savepoint; an error leaves the caller to roll everything back.
Bantu<void> terapkan_cco(Db& db, std::string_view proyek_id, std::string_view cco_id);

// ---- operations ----------------------------------------------------------
// cco.baca: `id`; the order, its lines under `baris`, the comparison under
// `ringkas`. The reply is written as text (an order may change every item
// of the contract); the engine's callers take the tree.
HasilOperasi cco_baca(Db& db, const json& args);
HasilTeks cco_baca_teks(Db& db, const json& args);
// cco.daftar: `proyek_id`; every order's view by number, the contract value
// now and at first, its time, and the history of the addenda in force.
HasilOperasi cco_daftar(Db& db, const json& args);
// cco.buat: `proyek_id`, `id` (made by the client), `judul`, `alasan`.
HasilOperasi cco_buat(Db& db, const json& args);
// cco.simpan: `id`; optional `judul`, `alasan`, `waktu_tambah`, `baris`.
HasilOperasi cco_simpan(Db& db, const json& args);
// cco.isi_mc0: `id`, `jenis` ("mc100" or MC-0): a line for every item whose
// measured volume differs from the contract and has no line yet.
HasilOperasi cco_isi_mc0(Db& db, const json& args);
// cco.status: `id`, `aksi`, `catatan`; for "berlaku" `addendum_nomor` and
// `addendum_tanggal`.
HasilOperasi cco_status(Db& db, const json& args);
// cco.hapus: `id`, a draft or rejected order.
HasilOperasi cco_hapus(Db& db, const json& args);

}  // namespace kestrova
