// The account record every account list shows, the payer check, and the
// petty cash a user holds in a project. None of these writes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "inti/src/lib/db.hpp"

namespace kestrova {

// One account as a JSON record: the columns, the holder's and the
// project's names ("" when there is none), `aktif` as a boolean. With the
// balance it carries `saldo` (saldo_rekening); without it neither `saldo`
// nor `saldo_awal`. No row: "Rekening tidak ditemukan.".
Bantu<json> daftar_rekening(Db& db, std::string_view rekening_id, bool dengan_saldo);

// The accounts of projects outside the gate's `_proyek_boleh` (the projects
// of a caller bound to some): the petty cash of other projects, which such
// a caller neither lists nor sees by name. None when the call carries no
// such list (a caller who sees every project).
Bantu<std::optional<std::unordered_set<std::string>>> rekening_proyek_lain(Db& db, const json& args);

// Whether the active account can pay `nilai`: nothing when the balance plus
// 0.5 covers it; short, a bank passes with a warning, office cash and petty
// cash refuse. An inactive or missing account fails first.
Bantu<std::optional<std::string>> cek_saldo_pembayar(Db& db, std::string_view rekening_id, double nilai);

// The id of the caller's active petty cash in the project, or none.
Bantu<std::optional<std::string>> rekening_kas_kecil_pemegang(Db& db, std::string_view proyek_id,
                                                              std::string_view pengguna_id);

// Whether the voucher is a bon of a petty cash that the user holds: the
// holder reads those bons and their photos without the cash read right.
Bantu<bool> bon_kas_kecil_pemegang(Db& db, std::string_view kas_id, std::string_view pengguna_id);

// A project's active petty cash, oldest first.
struct KasKecil {
  std::string id;
  std::string nama;
  std::string pemegang;  // the holder's name, "" when no user has the id
};
Bantu<std::vector<KasKecil>> kas_kecil_proyek(Db& db, std::string_view proyek_id);

// The asked petty cash when the caller may see it: it is one of the
// project's, and the caller holds none there, or it is the caller's own, or
// the arguments carry `_boleh_kas` true. Otherwise none.
std::optional<std::string> pilih_kas_kecil(const std::optional<std::string>& diminta,
                                           const std::vector<KasKecil>& daftar,
                                           const std::optional<std::string>& milik_sendiri, const json& args);

// {id, nama, pemegang} per account, in the list's order.
json json_daftar_kas_kecil(const std::vector<KasKecil>& daftar);

// The petty-cash figures of the project cash summary from the petty-cash
// view's reply: nama, pemegang, saldo of its account and its `menunggu`;
// null when the view showed no account.
json ringkas_kas_kecil(const json& jawaban_kas_kecil);

// Paid rows of the project that name no account.
Bantu<int64_t> hitung_kas_tanpa_rekening(Db& db, std::string_view proyek_id);

}  // namespace kestrova
