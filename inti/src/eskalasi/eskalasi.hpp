// Price escalation of a contract: its terms (fixed coefficient a, weighted
// cost components, base month, the lower-index rule for late work), the
// monthly price indices, the month-by-month adjustment Hn − Ho from approved
// installed volumes at contract prices, and moving what is still due into a
// draft progress bill.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// One weighted cost component; `kode` is the key of its indices.
struct KomponenEskalasi {
  std::string kode;
  std::string nama;
  double koef = 0;
};

// A project's escalation terms as the computation uses them.
struct AturEskalasi {
  bool aktif = false;
  double koef_tetap = 0.15;
  std::vector<KomponenEskalasi> komponen;
  std::string bulan_dasar;
  bool telat_penyedia = true;
  std::string catatan;
};

struct BulanEskalasi {
  std::string bulan;
  double nilai_ho = 0;      // Σ volume × price, two decimals
  double penyesuaian = 0;   // two decimals; 0 while the month is incomplete
  bool lengkap = true;
  std::vector<std::string> catatan;  // late-item notes, no two alike
};

struct HasilEskalasi {
  std::vector<BulanEskalasi> rincian;  // ascending months
  double total = 0;                    // whole rupiah
  std::vector<std::string> masalah;    // data problems, in the order met
};

// The stored terms, or the defaults (inactive, a 0.15, no components, late
// rule on) when the project has none. A stored component list that is no
// JSON array reads as no components.
Bantu<AturEskalasi> baca_atur_eskalasi(Db& db, std::string_view proyek_id);

// "TTTT-BB": seven characters, a hyphen fifth, month 1 to 12.
bool bulan_sah(std::string_view teks);
// The contract's 13th month from the first seven characters of its start
// date (2024-03 → 2025-03); unreadable parts count as 2026 and 1.
std::string bulan_ke_13(std::string_view awal7);

// The adjustment month by month; volumes of months after `batas` (a month
// "TTTT-BB") are not counted. Reads only; data problems are texts in
// `masalah`, never errors.
Bantu<HasilEskalasi> hitung_eskalasi(Db& db, std::string_view proyek_id, const AturEskalasi& atur,
                                     std::optional<std::string_view> batas);

// ---- operations ----------------------------------------------------------
// eskalasi.baca: `proyek_id`; terms, indices and the computation.
HasilOperasi eskalasi_baca(Db& db, const json& args);
// eskalasi.atur: `proyek_id` and the terms; answers as eskalasi.baca.
HasilOperasi eskalasi_atur(Db& db, const json& args);
// eskalasi.indeks: `proyek_id`, `komponen`, `bulan`, `nilai` (blank clears).
HasilOperasi eskalasi_indeks(Db& db, const json& args);
// eskalasi.ke_termin: `termin_id` (and optionally `proyek_id`); writes the
// adjustment still due into the draft progress bill.
HasilOperasi eskalasi_ke_termin(Db& db, const json& args);

}  // namespace kestrova
