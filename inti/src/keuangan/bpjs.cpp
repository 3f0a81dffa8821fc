// The construction-services contribution of BPJS Ketenagakerjaan (work
// accident JKK and death JKM) of a project, assessed on the contract value
// before VAT in progressive layers, and how much of it the cash book holds.
#include <array>
#include <cmath>
#include <limits>

#include "inti/src/keuangan/keuangan.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/rab/rab.hpp"

namespace kestrova {

namespace {

struct LapisBpjs {
  double sampai;  // upper bound, inclusive; the last layer has none
  double jkk_persen;
  double jkm_persen;
};

// Each layer starts where the one before it ends.
constexpr std::array<LapisBpjs, 5> LAPIS{{
    {100'000'000, 0.21, 0.03},
    {500'000'000, 0.17, 0.02},
    {1'000'000'000, 0.13, 0.02},
    {5'000'000'000, 0.11, 0.01},
    {std::numeric_limits<double>::infinity(), 0.09, 0.01},
}};

constexpr const char* ACUAN =
    "Permenaker 44/2015 Ps. 9–11 (progresif per lapis, nilai kontrak dikurangi PPN); Permenaker 5/2021 Ps. 71; "
    "tarif = https://www.bpjsketenagakerjaan.go.id/jasa-konstruksi.html";

}  // namespace

json iuran_bpjs(double nilai_dpp) {
  const double nilai = std::round(nilai_dpp);
  json lapis = json::array();
  double jkk = 0, jkm = 0, dari = 0;
  for (const auto& l : LAPIS) {
    if (!(nilai > dari)) break;
    const double bagian = std::min(nilai, l.sampai) - dari;
    const double a = l.jkk_persen * bagian / 100;
    const double b = bagian * l.jkm_persen / 100;
    lapis.push_back({{"dari", dari},
                     {"sampai", std::isinf(l.sampai) ? json(nullptr) : json(l.sampai)},
                     {"nilai", bagian},
                     {"jkk_persen", l.jkk_persen},
                     {"jkm_persen", l.jkm_persen},
                     {"jkk", a},
                     {"jkm", b}});
    jkk += a;
    jkm += b;
    dari = l.sampai;
  }
  const double jkk_bulat = std::round(jkk), jkm_bulat = std::round(jkm);
  return json{{"nilai_kontrak_dpp", angka_json(nilai)},
              {"lapis", lapis},
              {"jkk", jkk_bulat},
              {"jkm", jkm_bulat},
              {"total", jkk_bulat + jkm_bulat},
              {"acuan", ACUAN}};
}

HasilOperasi keu_bpjs(Db& db, const json& args) {
  const std::string proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  const NilaiKontrak nk = COBA(nilai_kontrak(db, proyek_id, baca_jumlah_rab(db, proyek_id)));
  json hasil = iuran_bpjs(nk.sub);
  // Requested, approved or paid rows count; a rejected one, one that
  // another row superseded and the mirror row of a reversal do not.
  const auto sudah = COBA(db.nilai<double>(
      "SELECT coalesce(sum(nilai),0) FROM kas WHERE proyek_id = ?1 AND kategori = 'bpjs'"
      " AND status IN ('diajukan','disetujui','dibayar') AND ganti_id IS NULL AND sumber != 'balik'",
      proyek_id));
  hasil["sudah_dicatat"] = angka_json(sudah.value_or(0));
  return hasil;
}

}  // namespace kestrova
