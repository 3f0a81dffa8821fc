// Steps of the bill calculation that read the hand-over tables: penalty,
// cap warning, grace period and the last-bill checks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "inti/src/termin/termin.hpp"

namespace kestrova {

struct HasilDenda {
  double denda = 0;
  json info;  // denda_info
};

// The completion date of the approved PHO (its completion day, else its
// minutes' day), as stored; none without an approved PHO.
Bantu<std::optional<std::string>> tanggal_selesai_pho(Db& db, std::string_view proyek_id);

// The penalty of the bill: typed by hand, computed from the contract's
// schedule (reduced day by day by approved partial hand-overs when the base
// is the contract value before PPN), or none without a schedule.
// `hari_lalu`: penalty days charged by earlier bills.
Bantu<HasilDenda> hitung_denda_termin(Db& db, const json& tagihan, const SyaratBayar& s, double sub, double total,
                                      double k, double nilai_sd, int64_t hari_lalu);

// The warning text once the cumulative penalty reaches the contract's cap,
// else null.
json peringatan_denda_maks(double kumulatif, double denda_maks, double total);

// The grace-period object for `n` days late (n ≥ 1).
json masa_kesempatan(int64_t n);

// The last bill's warnings (none unless `terakhir` and not a subcontract).
Bantu<json> peringatan_akhir_termin(Db& db, std::string_view proyek_id, const SyaratBayar& s, const json& baris,
                                    bool terakhir);

}  // namespace kestrova
