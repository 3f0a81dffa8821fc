// The progress bills the billing benchmarks time: bill k of the generated
// project closes k months after the end of January 2026 and measures every
// item at k × 1 % of its volume, made through the workflow itself, so the
// frozen records are what the program stores.
#pragma once

#include "bench/bangkit.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/termin/termin.hpp"

namespace kestrova::bench {

inline std::string id_tagihan(int k) { return id("tttttttt", k); }

inline std::string tanggal_ke(int k) { return tanggal_dari_hari(*tanggal_ke_hari("2026-01-31") + 30 * k); }

inline void status_tagihan(Db& db, const json& args) {
  auto s = termin_status(db, args);
  if (!s) gagal("termin.status " + args["aksi"].get<std::string>() + ": " + s.error());
}

// Bill k created with its lines (`rab`: the project's estimate tree), and
// submitted and approved with `setujui`; of `proyek`, the generated project
// unless told.
inline void buat_tagihan(Db& db, int k, const json& rab, bool setujui, const std::string& proyek = PROYEK) {
  const std::string id = id_tagihan(k);
  auto r = termin_buat(db, {{"proyek_id", proyek}, {"id", id}, {"jenis", "termin"}, {"tanggal_sd", tanggal_ke(k)}});
  if (!r) gagal("termin.buat: " + r.error());
  pasti(db.jalankan("BEGIN"), "begin");
  // A new bill starts from the volumes the previous one reached: each line
  // is set to this bill's.
  auto st = pasti(db.siapkan("INSERT INTO termin_item(termin_id, item_id, volume) VALUES (?1, ?2, ?3) "
                             "ON CONFLICT(termin_id, item_id) DO UPDATE SET volume = excluded.volume"),
                  "baris");
  for (const auto& b : rab["bagian"])
    for (const auto& it : b["item"]) {
      pasti(st.ikat_semua(id, it["id"], it["volume"].get<double>() * k / 100), "ikat");
      jalan_habis(st);
    }
  pasti(db.jalankan("COMMIT"), "commit");
  if (!setujui) return;
  for (const char* aksi : {"ajukan", "setujui"}) status_tagihan(db, {{"id", id}, {"aksi", aksi}, {"_oleh", "bench"}});
}

}  // namespace kestrova::bench
