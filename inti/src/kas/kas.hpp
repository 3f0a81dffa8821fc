// The cash book: its categories, vouchers written, approved, paid and
// reversed, reading them and an account's book, the accounts with their
// balances, and the voucher numbers. Every other writer of a cash row (wage
// payments, bill receipts) builds on it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "inti/src/lib/daftar_kode.hpp"
#include "inti/src/lib/operasi.hpp"
#include "inti/src/lib/penulis_json.hpp"

namespace kestrova {

// ---- categories ------------------------------------------------------------

// Income, expense and transfer categories in their fixed order.
std::span<const KodeNama> kategori_masuk();
std::span<const KodeNama> kategori_keluar();
// The label of a category code; an unknown code comes back unchanged.
std::string label_kategori_kas(std::string_view kode);

// ---- vouchers ------------------------------------------------------------------

// What a caller who sees only some projects is shown in place of another
// project's voucher or entry (the cash book, the ledger).
inline constexpr std::string_view NAMA_PROYEK_LAIN = "Proyek lain";

// One voucher as its JSON object, or "Transaksi kas tidak ditemukan.".
Bantu<json> baca_kas(Db& db, std::string_view id);
HasilOperasi kas_baca(Db& db, const json& args);
HasilOperasi kas_foto(Db& db, const json& args);
// kas.daftar: an account's cash book with its running balance
// ({kas, kategori_keluar, kategori_masuk, rekening}; another project's
// voucher as NAMA_PROYEK_LAIN for a caller given _proyek_boleh) or a
// project's vouchers
// ({kas, kategori_keluar, kategori_masuk}), written as text; kas_daftar is
// the same reply as json.
HasilTeks kas_daftar_teks(Db& db, const json& args);
HasilOperasi kas_daftar(Db& db, const json& args);
// kas.simpan: a new voucher (in, out or a transfer between accounts);
// kas.status: its approval, payment, reversal or change of paying account.
HasilOperasi kas_simpan(Db& db, const json& args);
HasilOperasi kas_status(Db& db, const json& args);

// ---- voucher lists -----------------------------------------------------------
// For a module that lists vouchers of its own choosing (a payable's, the
// petty cash's) as the cash book writes them.

// Every voucher-object column, each named as the member json_kas gives it;
// a list appends its WHERE and ORDER BY. Each voucher's photos are counted
// through the photo index, so a list of any length is still one query and
// reads only the photos of its own vouchers.
inline constexpr std::string_view PILIH_KAS =
    "SELECT k.id, k.nomor, k.arah, k.rekening_id, coalesce(r1.nama, '') AS rekening, k.rekening_ke,"
    " coalesce(r2.nama, '') AS rekening_ke_nama, k.tanggal, k.nilai, k.kategori, k.proyek_id, k.item_id,"
    " coalesce(i.uraian, '') AS pekerjaan, k.sumber, k.ref_id, k.utang_id, k.pihak, k.keterangan, k.bukti,"
    " k.status, k.pembuat, k.dibuat, k.setuju_oleh, k.setuju_waktu, k.status_catatan, k.bayar_oleh,"
    " k.bayar_waktu, k.balik_dari, k.ganti_id, k.pembuat_id,"
    " (SELECT count(*) FROM kas_foto f WHERE f.kas_id = k.id) AS foto,"
    " coalesce(r1.jenis, '') AS rekening_jenis"
    " FROM kas k LEFT JOIN rekening r1 ON r1.id = k.rekening_id LEFT JOIN rekening r2 ON r2.id = k.rekening_ke"
    " LEFT JOIN item i ON i.id = k.item_id ";

// The positions of PILIH_KAS's columns, found once per statement.
struct KolomKas {
  explicit KolomKas(const Pernyataan& st);
  int id, nomor, arah, rekening_id, rekening, rekening_ke, rekening_ke_nama, tanggal, nilai, kategori, proyek_id,
      item_id, pekerjaan, sumber, ref_id, utang_id, pihak, keterangan, bukti, status, pembuat, dibuat, setuju_oleh,
      setuju_waktu, status_catatan, bayar_oleh, bayar_waktu, balik_dari, ganti_id, pembuat_id, foto, rekening_jenis;
};

// The running balance of an account's cash book at one voucher: the
// voucher's signed amount and the balance after it.
struct SaldoKas {
  double mutasi, saldo;
};
// The voucher object of the current row of a PILIH_KAS statement written
// as JSON text, with `mutasi` and `saldo` when given.
void tulis_kas(PenulisJson& w, const Pernyataan& st, const KolomKas& k, const SaldoKas* saldo = nullptr);
// The same object as json.
json json_kas(const Pernyataan& st, const KolomKas& k);

// Every voucher object of a PILIH_KAS statement with its parameters bound.
Bantu<json> semua_kas(Pernyataan& st);

}  // namespace kestrova
