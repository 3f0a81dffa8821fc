// Equipment performance from the approved daily reports: days on site,
// working, idle and broken-down hours, the hour meter and fuel against the
// unit's specified consumption.
#include "inti/src/keuangan/alat.hpp"
#include "inti/src/keuangan/alat_dalam.hpp"
#include "inti/src/lib/angka.hpp"

namespace kestrova {

// Derives the ratios from the finished sums of alat_kinerja, so a rate is total over total and not
// a mean of daily rates. A figure that was not reported, or whose divisor is not above 0, goes out
// as null instead of 0.
json kinerja_alat(const std::map<std::string, TallyAlat>& tally,
                  const std::unordered_map<std::string, AlatTerdaftar>& terdaftar) {
  // The value is worked out before the call even when ada is false; a quotient by 0 is then
  // dropped for null.
  auto atau_null = [](bool ada, double x) { return ada ? angka_json(x) : json(nullptr); };
  json hasil = json::array();
  for (const auto& [kunci, t] : tally) {
    auto r = terdaftar.find(kunci);
    const bool daftar = r != terdaftar.end();
    const double total = t.jam_kerja + t.jam_idle + t.jam_rusak;
    // The hours are those of fuelled lines: 246 litres over 22 hours give 11.18 an hour, 11.8
    // percent above a norm of 10.
    const bool ada_per_jam = t.ada_solar && t.jam_solar > 0;
    const double per_jam = ada_per_jam ? t.solar / t.jam_solar : 0;
    const bool ada_standar = daftar && r->second.solar_jam.has_value();
    const double standar = ada_standar ? *r->second.solar_jam : 0;
    hasil.push_back({{"nama", t.nama},
                     {"terdaftar", daftar},
                     {"hari", t.hari},
                     {"jam_kerja", angka_json(t.jam_kerja)},
                     {"jam_idle", angka_json(t.jam_idle)},
                     {"jam_rusak", angka_json(t.jam_rusak)},
                     {"utilisasi", atau_null(total > 0, total > 0 ? t.jam_kerja / total * 100 : 0)},
                     {"hm", atau_null(t.ada_hm, t.hm)},
                     {"selisih_hm", atau_null(t.ada_hm, t.hm - t.jam_kerja)},
                     {"solar", atau_null(t.ada_solar, t.solar)},
                     {"solar_per_jam", atau_null(ada_per_jam, per_jam)},
                     {"solar_standar", atau_null(ada_standar, standar)},
                     {"solar_lebih_persen",
                      atau_null(ada_per_jam && ada_standar && standar > 0, (per_jam / standar - 1) * 100)}});
  }
  return hasil;
}

// The units are read before the reports because a tally takes its name when its first line
// arrives.
HasilOperasi alat_kinerja(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  std::unordered_map<std::string, AlatTerdaftar> terdaftar;
  {
    auto st = COBA(db.siapkan("SELECT nama, solar_jam FROM alat WHERE proyek_id = ?1"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) {
      AlatTerdaftar a{st.kolom_teks(0), std::nullopt};
      if (!st.kolom_null(1)) a.solar_jam = st.kolom_real(1);
      // The key is taken before the assignment moves a away; of two rows with one key the later
      // stays.
      terdaftar[rapikan_teks(a.nama)] = std::move(a);
    }
  }
  std::map<std::string, TallyAlat> tally;
  // This order fixes the indexes into b.angka below, from 0 for jam to 6 for solar.
  static constexpr std::string_view kunci[] = {"jam", "jumlah", "jam_idle", "jam_rusak", "hm_awal", "hm_akhir",
                                               "solar"};
  // Each key's tally and the date of its last line, by the key's number.
  // The lines come in date order, so a date unlike the last is a new day.
  std::vector<TallyAlat*> tempat;
  // Owned copies, since the views of a line end with its call.
  std::vector<std::string> tanggal_akhir;
  PASTIKAN(alat_dalam::tiap_baris_alat(db, proyek_id, kunci, [&](const alat_dalam::BarisLaporan& b) {
    if (b.no >= tempat.size()) {
      tempat.resize(b.no + 1, nullptr);
      tanggal_akhir.resize(b.no + 1);
    }
    if (!tempat[b.no]) {
      auto [it, baru] = tally.try_emplace(b.kunci);
      if (baru) {
        auto r = terdaftar.find(b.kunci);
        it->second.nama = r != terdaftar.end() ? r->second.nama : std::string(b.nama);
      }
      // Map nodes stay in place as the map grows, so the pointer holds for the whole pass.
      tempat[b.no] = &it->second;
    }
    TallyAlat& t = *tempat[b.no];
    // hari == 0 catches a first line whose date is an empty text, which would equal the fresh
    // entry.
    if (t.hari == 0 || tanggal_akhir[b.no] != b.tanggal) {
      ++t.hari;
      tanggal_akhir[b.no] = b.tanggal;
    }
    const double n = alat_dalam::jumlah_dari(b.angka[1]);
    const double jam = alat_dalam::jam_dari(b.angka[0]) * n;
    t.jam_kerja += jam;
    t.jam_idle += alat_dalam::jam_dari(b.angka[2]) * n;
    t.jam_rusak += alat_dalam::jam_dari(b.angka[3]) * n;
    // Not multiplied by the units; a lone reading adds nothing, and 1200 to 1195 adds 0.
    if (const auto awal = b.angka[4], akhir = b.angka[5]; awal && akhir) {
      t.hm += std::max(*akhir - *awal, 0.0);
      t.ada_hm = true;
    }
    if (const auto solar = b.angka[6]) {
      t.solar += std::max(*solar, 0.0);
      t.ada_solar = true;
      // Only fuelled lines add hours here, so lines without a fuel figure do not thin the rate.
      t.jam_solar += jam;
    }
  }));
  return json{{"alat", kinerja_alat(tally, terdaftar)}};
}

}  // namespace kestrova
