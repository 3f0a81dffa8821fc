// The project's cash summary for the finance page: only money actually paid
// in or out counts, so reversals net out in the direction of the voucher
// they reverse and transfers between accounts count nowhere.
#include "inti/src/keuangan/keuangan.hpp"
#include "inti/src/keuangan/laba_proyek.hpp"
#include "inti/src/lib/angka.hpp"

namespace kestrova {

HasilOperasi keu_ringkas(Db& db, const json& args) {
  const std::string proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  const double masuk = COBA(db.nilai<double>(
                                "SELECT coalesce(sum(CASE WHEN sumber = 'balik' THEN -nilai ELSE nilai END),0) FROM kas"
                                " WHERE proyek_id = ?1 AND status = 'dibayar' AND ((arah = 'masuk' AND sumber != 'balik')"
                                " OR (arah = 'keluar' AND sumber = 'balik'))",
                                proyek_id))
                           .value_or(0);
  const double keluar = COBA(db.nilai<double>(
                                 "SELECT coalesce(sum(CASE WHEN sumber = 'balik' THEN -nilai ELSE nilai END),0) FROM kas"
                                 " WHERE proyek_id = ?1 AND status = 'dibayar' AND ((arah = 'keluar' AND sumber != 'balik')"
                                 " OR (arah = 'masuk' AND sumber = 'balik'))",
                                 proyek_id))
                            .value_or(0);
  const double pengajuan =
      COBA(db.nilai<double>("SELECT coalesce(sum(nilai),0) FROM kas WHERE proyek_id = ?1 AND status IN"
                            " ('diajukan','disetujui') AND arah = 'keluar'",
                            proyek_id))
          .value_or(0);
  const int64_t tanpa_rekening =
      COBA(db.nilai<int64_t>(
               "SELECT count(*) FROM kas WHERE proyek_id = ?1 AND rekening_id IS NULL AND status = 'dibayar'",
               proyek_id))
          .value_or(0);
  // Asked with the project alone, so the first petty cash by creation is
  // described whoever holds it, not the caller's own.
  const json kk = COBA(kaskecil_baca(db, json{{"proyek_id", proyek_id}}));
  json kas_kecil = nullptr;
  if (auto r = kk.find("rekening"); r != kk.end() && r->is_object()) {
    auto salin = [](const json& o, const char* k) {
      auto it = o.find(k);
      return it != o.end() ? *it : json(nullptr);
    };
    kas_kecil = {{"nama", salin(*r, "nama")},
                 {"pemegang", salin(*r, "pemegang")},
                 {"saldo", salin(*r, "saldo")},
                 {"menunggu", salin(kk, "menunggu")}};
  }
  return json{{"kas_masuk", angka_json(masuk)},         {"kas_keluar", angka_json(keluar)},
              {"kas_bersih", angka_json(masuk - keluar)}, {"pengajuan", angka_json(pengajuan)},
              {"tanpa_rekening", tanpa_rekening},        {"kas_kecil", std::move(kas_kecil)}};
}

}  // namespace kestrova
