// The cash book: accounts, vouchers with their approval, payment and
// reversal, the ledger and the site petty cash. Every operation takes the
// open connection and the argument object and answers JSON or an
// Indonesian error text.
#pragma once

#include <span>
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

// ---- accounts ----------------------------------------------------------------

HasilOperasi kas_rekening(Db& db, const json& args);
HasilOperasi kas_rekening_simpan(Db& db, const json& args);

// ---- vouchers ------------------------------------------------------------------

// One voucher as its JSON object, or "Transaksi kas tidak ditemukan.".
Bantu<json> baca_kas(Db& db, std::string_view id);
HasilOperasi kas_baca(Db& db, const json& args);
HasilOperasi kas_simpan(Db& db, const json& args);
HasilOperasi kas_foto(Db& db, const json& args);
HasilOperasi kas_status(Db& db, const json& args);
// kas.daftar: an account's cash book with its running balance
// ({kas, kategori_keluar, kategori_masuk, rekening}) or a project's vouchers
// ({kas, kategori_keluar, kategori_masuk}), written as text; kas_daftar is
// the same reply as json.
HasilTeks kas_daftar_teks(Db& db, const json& args);
HasilOperasi kas_daftar(Db& db, const json& args);

// ---- site petty cash -------------------------------------------------------------

HasilOperasi kaskecil_baca(Db& db, const json& args);
HasilOperasi kaskecil_kirim(Db& db, const json& args);
HasilOperasi kaskecil_foto(Db& db, const json& args);

// ---- social-security contribution ---------------------------------------------------

// The JKK + JKM contribution on a contract value before VAT (rounded to the
// rupiah first), layer by layer: `nilai_kontrak_dpp`, `lapis`, `jkk`, `jkm`,
// `total`, `acuan`.
json iuran_bpjs(double nilai_dpp);
// iuran_bpjs of the project's contract value, with `sudah_dicatat`.
HasilOperasi keu_bpjs(Db& db, const json& args);

}  // namespace kestrova
