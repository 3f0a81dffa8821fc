// The small checks that the cash, petty-cash and account operations share:
// each reads one argument or one row and gives its value or one Indonesian
// refusal. None of them writes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "inti/src/lib/db.hpp"

namespace kestrova {

// ---- arguments -------------------------------------------------------------

// The text under `kunci` trimmed; none when absent, not a text, or blank.
std::optional<std::string> teks_terisi(const json& args, std::string_view kunci);
// An amount read by the number reader that must be above 0, else
// "Nilai harus angka lebih dari 0 (Rp).".
Bantu<double> nilai_positif(std::optional<double> angka);
// An opening balance given but unreadable: "Saldo awal harus angka (Rp).".
Bantu<double> saldo_awal_angka(std::optional<double> angka);
// An opening-balance date that does not read: "Tanggal saldo awal tidak valid.".
Bantu<int64_t> tanggal_saldo_awal(std::optional<int64_t> hari);

// ---- records a phone may send twice ------------------------------------------

// The client-made id of a cash row. Not a record id: "Nomor transaksi tidak
// valid."; no row yet: none (go on and insert); the caller's own row of the
// same project: the finished reply {id, sudah: true}; anybody else's row, or
// one of another project: "Nomor transaksi sudah dipakai." (a resend must
// never answer for a row the gate did not check the caller against).
Bantu<std::optional<json>> cek_nomor_transaksi(Db& db, std::string_view id, std::string_view oleh_id,
                                                const std::optional<std::string>& proyek_id);
// How many receipt photos have this id.
Bantu<int64_t> foto_kas_ada(Db& db, std::string_view foto_id);

// ---- accounts --------------------------------------------------------------

// The paying account: the argument when given, else the voucher's stored
// `rekening_id`, else "Pilih rekening pembayar.".
Bantu<std::string> rekening_pembayar(const std::optional<std::string>& argumen, const json& kas);

struct RekeningLama {
  std::string jenis;
  std::optional<std::string> proyek_id;
};
// The kind and project of an existing account; none for a new id.
Bantu<std::optional<RekeningLama>> jenis_rekening_lama(Db& db, std::string_view rekening_id);
// Active users with this id (0 or 1).
Bantu<int64_t> pengguna_aktif(Db& db, std::string_view pengguna_id);
// The holder's other active petty cash in the project.
Bantu<int64_t> kas_kecil_ganda(Db& db, std::string_view proyek_id, std::string_view rekening_id,
                               std::string_view pemegang_id);

// ---- petty cash --------------------------------------------------------------

// The caller's petty cash, or "Anda bukan pemegang kas kecil proyek ini.".
Bantu<std::string> wajib_pemegang_kas_kecil(const std::optional<std::string>& rekening_id);

struct BonDiperbaiki {
  std::string status;
  std::optional<std::string> rekening_id;
  std::optional<std::string> ganti_id;
};
// The rejected bon a new bon corrects, or "Bon yang diperbaiki tidak ditemukan.".
Bantu<BonDiperbaiki> bon_kk_diperbaiki(Db& db, std::string_view bon_id);
// What the account's waiting bons add up to.
Bantu<double> bon_kk_menunggu(Db& db, std::string_view rekening_id);
// With the flag, the warning that the waiting bons exceed the balance.
std::optional<std::string> peringatan_bon_menunggu(bool peringatkan, double saldo);

// ---- project, work item and payable ------------------------------------------

Bantu<int64_t> proyek_ada(Db& db, std::string_view proyek_id);
// The project of a work item; none when no item has the id or the item has
// no project (callers refuse both alike).
Bantu<std::optional<std::string>> proyek_item(Db& db, std::string_view item_id);

struct TagihanDibayar {
  std::string proyek_id;
  double nilai = 0;
  std::string status;
  std::string nomor;
};
// The payable a voucher pays, or "Tagihan tidak ditemukan.".
Bantu<TagihanDibayar> tagihan_dibayar(Db& db, std::string_view utang_id);
// The payable's status; a missing payable is a database failure.
Bantu<std::string> status_utang(Db& db, std::string_view utang_id);

// What has been paid on a payable (a reversed payment and the reversal's
// own row left out) and what is submitted or approved but not yet paid.
struct BayarUtang {
  double dibayar = 0;
  double proses = 0;
};
Bantu<BayarUtang> pembayaran_utang(Db& db, std::string_view utang_id);

}  // namespace kestrova
