// What the project's approved attendance is worth, and what the project
// still owes its workers and piecework subcontractors.
#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>

#include "inti/src/lib/angka.hpp"
#include "inti/src/upah/dalam.hpp"
#include "inti/src/upah/upah.hpp"

namespace kestrova {

// Attendance in no voucher yet is valued by the plain working-day rule
// (no rest-day or holiday ladder, nothing rounded): an estimate that the
// voucher's frozen value replaces once it takes the day.
Bantu<NilaiAbsensi> nilai_absensi(Db& db, std::string_view proyek_id) {
  auto tarif = COBA(tarif_upah_tukang(db, proyek_id));
  const int64_t hari_kerja = COBA(hari_kerja_proyek(db, proyek_id));

  double dibon = 0, belum_dibon = 0, hari_orang = 0;
  json tanpa_tarif = json::array();
  std::map<std::string, double> per_laporan;
  // The vouchers' frozen values of these reports, read once: a look-up per
  // attendance row instead of a query of its own.
  std::unordered_map<std::string, std::unordered_map<std::string, double>> bon;
  {
    auto st = COBA(db.siapkan("SELECT b.lap_id, b.tukang_id, b.nilai FROM bon_absen b JOIN lap_harian h"
                              " ON h.id = b.lap_id WHERE h.proyek_id = ?1 AND h.status = 'disetujui'"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) bon[st.kolom_teks(0)].emplace(st.kolom_teks(1), st.kolom_real(2));
  }
  // The worker's trade comes with the row, for the workers without a rate.
  auto st = COBA(db.siapkan(
      "SELECT h.id, a.tukang_id, a.hadir, a.lembur, t.id IS NULL, t.keahlian\n"
      "FROM lap_absen a JOIN lap_harian h ON h.id = a.lap_id LEFT JOIN tukang t ON t.id = a.tukang_id\n"
      "WHERE h.proyek_id = ?1 AND h.status = 'disetujui'"));
  PASTIKAN(st.ikat(1, proyek_id));
  // A report's rows come one after another: its entries found once.
  std::string lap_id;
  double* nilai_lap = nullptr;
  const std::unordered_map<std::string, double>* bon_lap = nullptr;
  while (COBA(st.langkah())) {
    if (!nilai_lap || st.kolom_teks_lihat(0) != lap_id) {
      lap_id = st.kolom_teks_lihat(0);
      nilai_lap = &per_laporan[lap_id];
      auto b = bon.find(lap_id);
      bon_lap = b == bon.end() ? nullptr : &b->second;
    }
    const std::string tukang_id = st.kolom_teks(1);
    const double hadir = st.kolom_real(2), lembur = st.kolom_real(3);
    double nilai = 0;
    const double* dari_bon = nullptr;
    if (bon_lap)
      if (auto b = bon_lap->find(tukang_id); b != bon_lap->end()) dari_bon = &b->second;
    if (dari_bon) {
      nilai = *dari_bon;
      dibon += nilai;
    } else if (auto t = tarif.find(tukang_id); t != tarif.end() && t->second) {
      nilai = t->second->harian * hadir +
              lembur_hari_kerja(*t->second, lembur, upah_per_jam(t->second->harian, hari_kerja));
      belum_dibon += nilai;
    } else {
      if (st.kolom_int(4)) return galat_bantu(galat_tidak_ada("tukang " + tukang_id + " tidak ditemukan"));
      const json keahlian = st.kolom_null(5) ? json("") : json(st.kolom_teks(5));
      if (std::find(tanpa_tarif.begin(), tanpa_tarif.end(), keahlian) == tanpa_tarif.end())
        tanpa_tarif.push_back(keahlian);
    }
    hari_orang += hadir;
    *nilai_lap += nilai;
  }
  auto tambahan = COBA(db.nilai<double>(
      "SELECT coalesce(sum(b.tambahan), 0) FROM bon_upah_baris b JOIN bon_upah u ON u.id = b.bon_id "
      "WHERE u.proyek_id = ?1",
      proyek_id));

  NilaiAbsensi hasil;
  hasil.per_laporan.assign(per_laporan.begin(), per_laporan.end());
  hasil.ringkasan = {{"dibon", angka_json(dibon)},
                     {"belum_dibon", angka_json(belum_dibon)},
                     {"hari_orang", angka_json(hari_orang)},
                     {"tanpa_tarif", std::move(tanpa_tarif)},
                     {"tambahan", angka_json(tambahan.value_or(0))}};
  return hasil;
}

namespace {

// What an approved claim's row gives of hitung_opname_borongan: its number,
// the contract's title and partner, and the amount due its frozen
// calculation holds.
struct KlaimBeku {
  json nomor, judul, rekanan;
  double tagihan = 0;
};

// The project's approved claims whose contract exists and whose frozen
// calculation reads as an object, by claim id, in one query; the amount due
// of a claim in `dikenal` is taken from it, its text not read again.
Bantu<std::unordered_map<std::string, KlaimBeku>> klaim_beku(Db& db, std::string_view proyek_id,
                                                             const TagihanKlaim* dikenal) {
  auto st = COBA(db.siapkan(
      "SELECT o.id, o.nomor, o.hitung, b.judul, coalesce(p.nama, '') FROM opname_bor o JOIN borongan b ON b.id = "
      "o.borongan_id LEFT JOIN pemasok p ON p.id = b.rekanan_id WHERE o.proyek_id = ?1 AND o.status = 'disetujui'"));
  PASTIKAN(st.ikat(1, proyek_id));
  std::unordered_map<std::string, KlaimBeku> hasil;
  while (COBA(st.langkah())) {
    if (st.kolom_null(2)) continue;
    double tagihan = 0;
    if (auto k = dikenal ? dikenal->find(std::string(st.kolom_teks_lihat(0))) : TagihanKlaim::const_iterator();
        dikenal && k != dikenal->end()) {
      tagihan = k->second;
    } else {
      TagihanBeku h;
      if (!json::sax_parse(st.kolom_teks_lihat(2), &h) || !h.objek) continue;
      tagihan = h.tagihan;
    }
    hasil.emplace(st.kolom_teks(0), KlaimBeku{st.kolom_int(1), st.kolom_json(3), st.kolom_json(4), tagihan});
  }
  return hasil;
}

}  // namespace

Bantu<json> utang_upah(Db& db, std::string_view proyek_id) {
  auto absensi = COBA(nilai_absensi(db, proyek_id));
  return utang_upah_dengan(db, proyek_id, absensi.ringkasan);
}

Bantu<json> utang_upah_dengan(Db& db, std::string_view proyek_id, const json& absensi, const TagihanKlaim* tagihan) {
  json bon = json::array();
  double jumlah_bon = 0;
  auto vouchers = COBA(db.semua("SELECT id, status FROM bon_upah WHERE proyek_id = ?1 AND status != 'dibayar'",
                                proyek_id));
  for (const auto& v : vouchers) {
    json r = COBA(baca_bon_upah(db, json{{"id", v["id"]}}));
    const json total = kunci_atau_null(r, "total");
    const double bruto = angka_atau_nol(kunci_atau_null(total, "bruto"));
    jumlah_bon += bruto;
    bon.push_back({{"id", v["id"]},
                   {"nomor", kunci_atau_null(r, "nomor")},
                   {"status", v["status"]},
                   {"bruto", angka_json(bruto)},
                   {"dibayar", kunci_atau_null(total, "dibayar")},
                   {"sd", kunci_atau_null(r, "sd")}});
  }
  const double belum = angka_atau_nol(kunci_atau_null(absensi, "belum_dibon"));

  // An approved claim's calculation is frozen on its row; only a claim
  // without a readable one (or without its contract) is read whole.
  json opname = json::array();
  double jumlah_opname = 0;
  const auto beku = COBA(klaim_beku(db, proyek_id, tagihan));
  auto klaim = COBA(db.semua("SELECT o.id FROM opname_bor o WHERE o.proyek_id = ?1 AND o.status = 'disetujui'",
                             proyek_id));
  for (const auto& k : klaim) {
    KlaimBeku baris;
    if (auto b = beku.find(k["id"].get<std::string>()); b != beku.end()) {
      baris = b->second;
    } else {
      json r = COBA(hitung_opname_borongan(db, json{{"id", k["id"]}}));
      const json spk = kunci_atau_null(r, "borongan");
      baris = {kunci_atau_null(r, "nomor"), kunci_atau_null(spk, "judul"), kunci_atau_null(spk, "rekanan"),
               angka_atau_nol(kunci_atau_null(kunci_atau_null(r, "hitung"), "tagihan"))};
    }
    const double tagihan = baris.tagihan;
    jumlah_opname += tagihan;
    opname.push_back({{"id", k["id"]},
                      {"nomor", std::move(baris.nomor)},
                      {"borongan", std::move(baris.judul)},
                      {"rekanan", std::move(baris.rekanan)},
                      {"tagihan", angka_json(tagihan)}});
  }
  return json{{"bon", std::move(bon)},
              {"opname", std::move(opname)},
              {"absensi_belum_dibon", angka_json(belum)},
              {"total", angka_json((jumlah_bon + belum) + jumlah_opname)}};
}

}  // namespace kestrova
