// The offer check against the owner's estimate (HPS): its findings under the procurement rules, in a fixed order.
#include "inti/src/boq/cek_penawaran.hpp"

#include <cmath>
#include <optional>
#include <string>

#include "inti/src/lib/angka.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

constexpr std::string_view ACUAN =
    "Perpres 16/2018 jo. 12/2021 Pasal 33 (jaminan pelaksanaan); Peraturan LKPP 12/2021 (evaluasi harga, harga "
    "satuan timpang)";
constexpr std::string_view HPS_KOSONG =
    "Isi nilai HPS yang diumumkan Pokja (Info proyek) untuk memeriksa penawaran terhadap HPS.";
// The item-level HPS breakdown is not published, so the 110 % rule is told,
// never tested against our unit prices.
constexpr std::string_view TIMPANG =
    "Harga satuan timpang: harga satuan yang lebih dari 110% harga satuan rincian HPS. Rincian HPS tidak "
    "diumumkan, jadi dinilai Pokja; bila timpang, harga itu hanya berlaku untuk volume kontrak awal (penambahan "
    "volume memakai harga rincian HPS).";

// JSON has no form for infinity or NaN, so a value that is not finite goes out as null and the
// reply stays parseable.
ordered_json angka_urut(double x) { return std::isfinite(x) ? ordered_json(x) : ordered_json(nullptr); }
ordered_json angka_urut(const std::optional<double>& x) { return x ? angka_urut(*x) : ordered_json(nullptr); }

}  // namespace

void tambah_temuan(ordered_json& daftar, std::string_view tingkat, std::string_view teks) {
  // ordered_json keeps the members as inserted; a plain json would sort teks before tingkat.
  daftar.push_back(ordered_json{{"tingkat", tingkat}, {"teks", teks}});
}

HasilUrut rab_cek_penawaran(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  const JumlahRabLihat rab = COBA(baca_rab(db, proyek_id, {.kelengkapan = Kelengkapan::perlu}));
  // An unknown project has to be refused by baca_rab above: a query that finds no row gives an
  // empty result here, which reads the same as a project without HPS.
  auto hps_sel = COBA(db.nilai<json>("SELECT hps FROM proyek WHERE id = ?1", proyek_id));
  std::optional<double> hps;
  // A NULL column is not a number, so hps stays empty, and persen and jaminan with it.
  if (hps_sel && hps_sel->is_number()) hps = hps_sel->get<double>();

  const double nilai = rab.dibulatkan;
  const int64_t belum = rab.belum_berharga.value_or(0);

  ordered_json temuan = ordered_json::array();
  // This finding does not end the check. The comparison with HPS still follows, so an incomplete
  // offer can carry "galat" and "ok" together.
  if (belum > 0)
    tambah_temuan(temuan, "galat",
                  isi_pesan("{} pekerjaan belum berharga satuan — penawaran tidak lengkap.", {std::to_string(belum)}));
  std::optional<double> persen, jaminan;
  if (hps) {
    // Kept unrounded, because the 80 % test below reads it; the rounding to two decimals happens
    // in the texts alone.
    persen = nilai / *hps * 100;
    // The amounts are compared, not the percentage: 1,000,000 against 999,999 shows as 100,00% and
    // is still void. An offer equal to HPS passes. jaminan stays empty here, so the reply gives
    // null for it.
    if (nilai > *hps) {
      tambah_temuan(temuan, "galat",
                    isi_pesan("Penawaran Rp {} melebihi HPS Rp {} ({}%): penawaran yang melebihi HPS dinyatakan gugur.",
                              {format_rupiah(nilai), format_rupiah(*hps), format_dua_desimal(*persen)}));
    } else if (*persen < 80) {
      // The bond's base changes at 80 %. With HPS 1,250,000, an offer of 1,000,000 is exactly 80 %
      // and takes the other branch, for a bond of 50,000; an offer just below that pays 5 % of
      // HPS, 62,500.
      jaminan = 0.05 * *hps;
      tambah_temuan(temuan, "peringatan",
                    isi_pesan("Penawaran {}% dari HPS (di bawah 80%): Pokja melakukan klarifikasi kewajaran harga; "
                              "siapkan rincian analisa harga. Bila menang, jaminan pelaksanaan 5% dari nilai total "
                              "HPS = Rp {}.",
                              {format_dua_desimal(*persen), format_rupiah(*jaminan)}));
    } else {
      jaminan = 0.05 * nilai;
      tambah_temuan(temuan, "ok",
                    isi_pesan("Penawaran {}% dari HPS. Bila menang, jaminan pelaksanaan 5% dari nilai kontrak = Rp {}.",
                              {format_dua_desimal(*persen), format_rupiah(*jaminan)}));
    }
  } else {
    tambah_temuan(temuan, "info", HPS_KOSONG);
  }
  // Added last whatever the branch, so the list has at least two findings and ends with this one.
  tambah_temuan(temuan, "info", TIMPANG);

  // Only the findings have a fixed member order; the answer's own members
  // stay in the sorted order of every other reply.
  return ordered_json{{"acuan", ACUAN},
                      {"belum_berharga", belum},
                      {"hps", angka_urut(hps)},
                      {"jaminan_pelaksanaan", angka_urut(jaminan)},
                      {"nilai", angka_urut(nilai)},
                      {"persen", angka_urut(persen)},
                      {"temuan", std::move(temuan)}};
}

}  // namespace kestrova
