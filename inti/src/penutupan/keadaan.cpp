// The hand-over state readers that every closing operation shares.
#include <limits>

#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/penutupan/penutupan.hpp"

namespace kestrova {

Bantu<std::optional<std::string>> baca_tutup_arsip(Db& db, std::string_view proyek_id) {
  return db.nilai<std::string>("SELECT tutup_arsip FROM proyek WHERE id = ?1", proyek_id);
}

Bantu<void> cek_belum_diarsipkan(Db& db, std::string_view proyek_id) {
  // Only the presence of a value counts; the date itself is not compared with today.
  if (COBA(baca_tutup_arsip(db, proyek_id)))
    return galat_bantu(
        "Proyek sudah diarsipkan (selesai). Direktur dapat membuka arsip di tab Penutupan bila perlu diubah.");
  return {};
}

Bantu<std::optional<SerahTerima>> baca_serah_terima(Db& db, std::string_view proyek_id, std::string_view jenis) {
  auto st = COBA(db.siapkan(
      "SELECT status, ba_tanggal, pelihara_hari, perpanjang_hari FROM serah_terima WHERE proyek_id = ?1 AND jenis = ?2"));
  PASTIKAN(st.ikat_semua(proyek_id, jenis));
  if (!COBA(st.langkah())) return std::optional<SerahTerima>();
  SerahTerima s;
  s.status = st.kolom_teks(0);
  s.ba_tanggal = st.kolom_teks(1);
  // Left unset when the column is null, so that hitung_rencana_fho can tell "not recorded" from a
  // recorded 0 and use the contract's period only for the former.
  if (!st.kolom_null(2)) s.pelihara_hari = st.kolom_int(2);
  s.perpanjang_hari = st.kolom_int(3);
  return std::optional<SerahTerima>(std::move(s));
}

// The planned day is the PHO date plus the maintenance days plus the extension: 2026-01-01 with
// 180 and 14 days gives 2026-07-14. There is none while the PHO is not approved or its date cannot
// be read.
Bantu<std::optional<int64_t>> hitung_rencana_fho(Db& db, std::string_view proyek_id) {
  auto pho = COBA(baca_serah_terima(db, proyek_id, "pho"));
  if (!pho || !pho->disetujui()) return std::optional<int64_t>();
  int64_t hari = 0;
  if (pho->pelihara_hari) {
    hari = *pho->pelihara_hari;
  } else {
    auto k = COBA(db.nilai<int64_t>("SELECT pemeliharaan_hari FROM kontrak WHERE proyek_id = ?1", proyek_id));
    // A missing, zero or negative contract period counts as 0 days.
    if (k && *k > 0) hari = *k;
  }
  auto ba = tanggal_ke_hari(pho->ba_tanggal);
  if (!ba) return std::optional<int64_t>();
  // Stored day counts from older files are not bounded: a sum that leaves
  // the calendar is no planned day rather than a wrapped one.
  static const int64_t awal_kalender = *tanggal_ke_hari("0000-01-01");
  static const int64_t akhir_kalender = *tanggal_ke_hari("9999-12-31");
  int64_t rencana = 0;
  // The order matters: each addition reports overflow before its result is used, so the calendar
  // limits are compared only with a true sum.
  if (__builtin_add_overflow(*ba, hari, &rencana) || __builtin_add_overflow(rencana, pho->perpanjang_hari, &rencana) ||
      rencana > akhir_kalender || rencana < awal_kalender)
    return std::optional<int64_t>();
  return std::optional<int64_t>(rencana);
}

// Has three good results that callers treat differently: no value when the key is missing, empty
// text when it is blank, and otherwise the normalised date, so "2026-9-1" returns "2026-09-01".
// Text that is no date is an error starting with label.
Bantu<std::optional<std::string>> tanggal_opsional(const json& args, std::string_view kunci, std::string_view label) {
  auto t = teks_opsional(args, kunci);
  if (!t) return std::optional<std::string>();
  auto rapi = pangkas(*t);
  if (rapi.empty()) return std::optional<std::string>(std::string());
  auto baku = tanggal_baku(rapi);
  if (!baku) return galat_bantu(std::string(label) + " tidak valid (format TTTT-BB-HH).");
  return std::optional<std::string>(std::move(*baku));
}

}  // namespace kestrova
