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

}  // namespace kestrova
