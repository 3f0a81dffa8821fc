// `harga.ubah` of a component that most of a project's analyses use (a
// foreman's wage in nearly every labour line), in the engine, at 500 and at
// 50,000 items, beside `proyek.hitung` of the same project in the same run.
//
// Each item is priced by an analysis of its own of ten component lines
// (bangkit.hpp); the component is added as an eleventh line to fifteen of
// every sixteen analyses, so that one price prices again about 94 % of the
// items through thousands of analyses. The write is timed as the gate runs
// it: the handler and the kept estimate sum (cek_jumlah_rab) in one
// transaction, rolled back after each round so that every round changes the
// same price. Beside them `ahsp.cari` of the project (one analysis in 500
// is the project's own, named so that the search finds it), which prices
// what it shows. With `analyses` the items share that many analyses in turn
// (the others are deleted), as an estimate whose items reuse a few
// thousand analyses. With `own` 1 every analysis is the project's own (as
// `analisa.buat` makes them), described as sixteen kinds of work in turn,
// so that the search narrows the project's whole list of analyses; beside
// it the same search reading and matching every own analysis, and a search
// that finds one analysis at every size.
//
//   bench_harga_umum [rounds] [items] [analyses] [own]
//                      rounds 9 unless told; items 50,000; an analysis each;
//                      own 0
//   bench_harga_umum rounds 0 berkas FILE PROJECT CODE
//                      the same change on a copy of a workspace
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bangkit.hpp"
#include "inti/src/rab/cari.hpp"
#include "inti/src/rab/harga.hpp"
#include "inti/src/rab/rab.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

constexpr const char* MANDOR = "K.MANDR";

void siapkan(const fs::path& berkas, int n, int analisa, bool sendiri) {
  fs::remove(berkas);
  buat_proyek(berkas, n);
  auto db = pasti(Db::buka(berkas.string()), "buka");
  pasti(buka_database(db), "buka_database");
  if (analisa > 0 && analisa < n) {
    pasti(db.ubah("UPDATE item SET ahsp_kode = printf('A.%05d', CAST(substr(ahsp_kode, 3) AS INTEGER) % ?2) "
                  "WHERE proyek_id = ?1",
                  PROYEK, analisa),
          "item");
    pasti(db.ubah("DELETE FROM ahsp WHERE proyek_id = ?1 AND CAST(substr(kode, 3) AS INTEGER) >= ?2", PROYEK, analisa),
          "ahsp");
  }
  pasti(db.ubah("INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) "
                "VALUES (?1, ?2, 'Mandor', 'OH', 'A', 175000, '1765000000000')",
                PROYEK, MANDOR),
        "mandor");
  pasti(db.ubah("INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) "
                "SELECT /* seluruh: bench */ proyek_id, kode, 11, ?2, 0.025 FROM ahsp "
                "WHERE proyek_id = ?1 AND CAST(substr(kode, 3) AS INTEGER) % 16 <> 15",
                PROYEK, MANDOR),
        "baris mandor");
  jadikan_analisa_sendiri(db, PROYEK, sendiri);
  // The kept sum made once, as the first estimate write makes it.
  auto tx = pasti(Tx::mulai(db), "tx");
  pasti(perbarui_ringkas_rab(db, PROYEK), "perbarui_ringkas_rab");
  pasti(tx.selesai(), "selesai");
}

struct Hasil {
  int item;
  Ringkas tulis, hitung, cari, pindai, tunggal;
};

// One round of the change as the gate runs it: the handler and the kept
// sum in one transaction, rolled back so that every round prices the same
// change again; kept with HARGA_UMUM_SIMPAN set, as the program commits it
// (the prices taken in turn, so that each round still changes one).
void ubah_harga(Db& db, const std::string& proyek, const std::string& kode, double harga) {
  static const bool simpan = std::getenv("HARGA_UMUM_SIMPAN") != nullptr;
  auto tx = pasti(Tx::mulai(db), "tx");
  pasti(harga_ubah(db, {{"proyek_id", proyek}, {"kode", kode}, {"harga", harga}}), "harga.ubah");
  pasti(cek_jumlah_rab(db, proyek), "cek_jumlah_rab");
  if (simpan) pasti(tx.selesai(), "selesai");
}

// The change timed on a workspace as another program left it (`berkas`,
// a copy): project `proyek`, component `kode`; beside it the estimate as
// JSON and as the text the server answers with.
std::array<Ringkas, 3> ukur_berkas(const fs::path& berkas, const std::string& proyek, const std::string& kode,
                                   int ulang) {
  auto db = pasti(Db::buka(berkas.string()), "buka");
  pasti(buka_database(db), "buka_database");
  int k = 0;
  // Two prices in turn, neither the one the workspace holds.
  const double ada = pasti(db.nilai<double>("SELECT harga FROM harga WHERE proyek_id = ?1 AND kode = ?2", proyek, kode),
                           "harga")
                         .value_or(0);
  auto tulis = [&] { ubah_harga(db, proyek, kode, ada + 1000 + 250 * (++k % 2)); };
  auto hitung = [&] { pasti(hitung_rab(db, proyek), "hitung_rab"); };
  auto teks = [&] { pasti(hitung_rab_teks(db, proyek, std::nullopt), "hitung_rab_teks"); };
  auto r = ukur_bergilir(ulang, {tulis, hitung, teks});
  return {r[0], r[1], r[2]};
}

Hasil ukur_ukuran(const fs::path& berkas, int n, int analisa, bool sendiri, int ulang) {
  siapkan(berkas, n, analisa, sendiri);
  auto db = pasti(Db::buka(berkas.string()), "buka");
  pasti(buka_database(db), "buka_database");
  int k = 0;
  auto tulis = [&] { ubah_harga(db, PROYEK, MANDOR, 180000 + 250 * (++k % 2)); };
  auto hitung = [&] { pasti(hitung_rab(db, PROYEK), "hitung_rab"); };
  const json q = {{"proyek_id", PROYEK}, {"q", "plesteran 1:4"}};
  auto cari = [&] { pasti(ahsp_cari(db, q), "ahsp.cari"); };
  auto pindai = [&] { pasti(cari_ahsp(db, q, false), "ahsp.cari tanpa indeks"); };
  auto tunggal = [&] { pasti(ahsp_cari(db, {{"proyek_id", PROYEK}, {"q", "waterproofing"}}), "ahsp.cari"); };
  auto r = ukur_bergilir(ulang, {tulis, hitung, cari, pindai, tunggal});
  return {n, r[0], r[1], r[2], r[3], r[4]};
}

}  // namespace

int main(int argc, char** argv) {
  const int ulang = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const int besar = argc > 2 ? std::max(1'000, std::atoi(argv[2])) : 50'000;
  const int analisa = argc > 3 ? std::max(0, std::atoi(argv[3])) : 0;
  if (argc > 6 && std::string(argv[3]) == "berkas") {
    // bench_harga_umum rounds 0 berkas FILE PROJECT CODE
    const auto r = ukur_berkas(argv[4], argv[5], argv[6], ulang);
    std::printf("`harga.ubah` %s, handler + kept sum: %.2f / %.2f ms; `hitung_rab` %.2f ms (%.2f×); "
                "`hitung_rab_teks` %.2f ms (%.2f×)\n",
                argv[6], r[0].median, r[0].p90, r[1].median, r[0].median / r[1].median, r[2].median,
                r[0].median / r[2].median);
    return 0;
  }
  const bool sendiri = argc > 4 && std::atoi(argv[4]) != 0;
  const fs::path dir = fs::temp_directory_path() / ("bench-harga-umum-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::printf("| items | `harga.ubah` of the foreman, handler + kept sum, median / p90 ms | `proyek.hitung` median ms "
              "| × | `ahsp.cari` \"plesteran 1:4\" median ms | the same reading every own analysis, median ms "
              "| `ahsp.cari` \"waterproofing\" (one found) median ms |\n|---:|---:|---:|---:|---:|---:|---:|\n");
  for (int n : {500, besar}) {
    const Hasil h = ukur_ukuran(dir / "ruang.db", n, analisa * n / besar, sendiri, ulang);
    std::printf("| %d | %.2f / %.2f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", h.item, h.tulis.median, h.tulis.p90,
                h.hitung.median, h.tulis.median / h.hitung.median, h.cari.median, h.pindai.median, h.tunggal.median);
    std::fflush(stdout);
  }
  fs::remove_all(dir);
}
