// The two cash-book lookups that every writer of a paid cash row shares:
// the active account and the next voucher number.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "inti/src/lib/db.hpp"

namespace kestrova {

struct RekeningAktif {
  std::string jenis;  // "kas", "bank" or "kas_kecil"
  std::optional<std::string> proyek_id;
  std::optional<std::string> pemegang_id;
};

// The active account with this id, or "Rekening tidak ditemukan atau sudah
// nonaktif.".
Bantu<RekeningAktif> cek_rekening_aktif(Db& db, std::string_view rekening_id);

// The next voucher number for direction `arah` on date `tanggal`
// ("TTTT-BB-HH"): "BKM" for "masuk", "BKK" for "keluar", "PK" otherwise,
// then "-", one more than the highest sequence in use for that prefix and
// year with at least four digits, "/" and the year: BKM-0007/2026. The
// sequence runs over the whole cash book, whatever the project, account or
// status; every writer of a numbered row draws from it.
Bantu<std::string> nomor_kas_berikut(Db& db, std::string_view arah, std::string_view tanggal);

}  // namespace kestrova
