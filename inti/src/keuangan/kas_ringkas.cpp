// The project's cash summary for the finance page: only money actually paid
// in or out counts, so reversals net out in the direction of the voucher
// they reverse and transfers between accounts count nowhere.
#include "inti/src/keuangan/keuangan.hpp"
#include "inti/src/keuangan/laba_proyek.hpp"
#include "inti/src/kas/rekening.hpp"
#include "inti/src/lib/angka.hpp"

namespace kestrova {

HasilOperasi keu_ringkas(Db& db, const json& args) {
  const std::string proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  // In whole sen, each voucher rounded as the accounts' kept balances round
  // it: the net figure is exactly the sum of its rows.
  auto sen = [&](std::string_view sql) -> Bantu<int64_t> {
    return COBA(db.nilai<int64_t>(sql, proyek_id)).value_or(0);
  };
  const int64_t masuk = COBA(sen(
      "SELECT coalesce(sum(CASE WHEN sumber = 'balik' THEN -1 ELSE 1 END * CAST(round(nilai * 100) AS INTEGER)),0)"
      " FROM kas WHERE proyek_id = ?1 AND status = 'dibayar' AND ((arah = 'masuk' AND sumber != 'balik')"
      " OR (arah = 'keluar' AND sumber = 'balik'))"));
  const int64_t keluar = COBA(sen(
      "SELECT coalesce(sum(CASE WHEN sumber = 'balik' THEN -1 ELSE 1 END * CAST(round(nilai * 100) AS INTEGER)),0)"
      " FROM kas WHERE proyek_id = ?1 AND status = 'dibayar' AND ((arah = 'keluar' AND sumber != 'balik')"
      " OR (arah = 'masuk' AND sumber = 'balik'))"));
  const int64_t pengajuan = COBA(sen(
      "SELECT coalesce(sum(CAST(round(nilai * 100) AS INTEGER)),0) FROM kas WHERE proyek_id = ?1 AND status IN"
      " ('diajukan','disetujui') AND arah = 'keluar'"));
  const int64_t tanpa_rekening = COBA(hitung_kas_tanpa_rekening(db, proyek_id));
  // Asked with the project alone, so the first petty cash by creation is
  // described whoever holds it, not the caller's own.
  json kas_kecil = ringkas_kas_kecil(COBA(kaskecil_baca(db, json{{"proyek_id", proyek_id}})));
  return json{{"kas_masuk", JumlahSen::ke_angka(masuk)},
              {"kas_keluar", JumlahSen::ke_angka(keluar)},
              {"kas_bersih", JumlahSen::ke_angka(masuk - keluar)},
              {"pengajuan", JumlahSen::ke_angka(pengajuan)},
              {"tanpa_rekening", tanpa_rekening},        {"kas_kecil", std::move(kas_kecil)}};
}

}  // namespace kestrova
