// How long recording a contract (`kontrak.catat`) and reading it
// (`kontrak.baca`) take for generated projects of 1,000 and 10,000 items
// (unless told), beside the RAB computation alone (`hitung_rab`, which both
// run); the freeze of every item as the recording writes it (one
// statement), beside the same prices written one UPDATE an item (as it
// was) and SQLite's floor, one UPDATE of every item row of the project
// with a constant; and the recording's right floor: the freeze, the draft
// execution budget filled from the analyses (`rap.isi_analisa`, which the
// recording runs) and the schedule baseline (made beforehand) written to
// the contract row. Each recording runs in a savepoint that is rolled
// back, so every round records the same tender project. Prints a Markdown
// table.
//
//   bench_kontrak [rounds [items ...]]    rounds per size and way, 9 unless told
#include <unistd.h>

#include "bench/bangkit.hpp"
#include "inti/src/kontrak/kontrak.hpp"
#include "inti/src/rab/jadwal.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/rap/rap.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

const json ARG = {{"proyek_id", PROYEK}, {"nomor", "HK.02/001"}, {"tanggal", "2026-01-05"},
                  {"mulai", "2026-01-10"}, {"waktu_hari", "180"}, {"uang_muka", "20"}};

// The freeze as the recording writes it: one statement over every item.
void bekukan_sekali(Db& db, const std::vector<std::pair<std::string, double>>& harga) {
  json id = json::array();
  std::vector<double> hs;
  for (const auto& [i, h] : harga) id.push_back(i), hs.push_back(h);
  pasti(db.ubah("UPDATE item SET hs_kontrak = angka_paket(?2, j.key), vol_kontrak = volume, diubah = ?3 "
                "FROM json_each(?1) j WHERE item.id = j.value",
                id.dump(), paket_angka(hs), "1765000000000"),
        "update");
}

// SQLite's least for the same rows: every item of the project written in
// one statement, no price to look up.
void bekukan_lantai(Db& db) {
  pasti(db.ubah("UPDATE item SET hs_kontrak = 1000, vol_kontrak = volume, diubah = ?2 WHERE proyek_id = ?1", PROYEK,
                "1765000000000"),
        "update");
}

// The freeze as it was: one UPDATE an item.
void bekukan_sqlite(Db& db, const std::vector<std::pair<std::string, double>>& harga) {
  auto st = pasti(db.siapkan("UPDATE item SET hs_kontrak = ?2, vol_kontrak = volume, diubah = ?3 WHERE id = ?1"),
                  "update");
  for (const auto& [id, hs] : harga) {
    pasti(st.ikat_semua(id, hs, "1765000000000"), "ikat");
    while (pasti(st.langkah(), "langkah")) {
    }
    st.ulang();
  }
}

// What recording a contract must write at the least: the items frozen, the
// baseline stored and the draft budget filled from the analyses.
void lantai_catat(Db& db, const std::vector<std::pair<std::string, double>>& harga, const std::string& jadwal) {
  bekukan_sekali(db, harga);
  pasti(db.ubah("INSERT INTO kontrak(proyek_id, dibuat, diubah, denda_maks) VALUES (?1, '1', '1', 0)", PROYEK),
        "kontrak");
  pasti(db.ubah("INSERT OR REPLACE INTO kontrak_jadwal_dasar(proyek_id, jadwal) VALUES (?1, ?2)", PROYEK, jadwal),
        "jadwal_dasar");
  pasti(db.ubah("UPDATE proyek SET tahap = 'kontrak' WHERE id = ?1", PROYEK), "tahap");
  pasti(db.ubah("INSERT OR IGNORE INTO rap_status(proyek_id, status) VALUES (?1, 'draf')", PROYEK), "rap_status");
  auto r = rap_isi_analisa(db, {{"proyek_id", PROYEK}});
  if (!r) gagal("rap.isi_analisa: " + r.error());
}

}  // namespace

int main(int argc, char** argv) {
  const int ulang = argc > 1 ? std::max(3, std::atoi(argv[1])) : 9;
  const fs::path dir = fs::temp_directory_path() / ("bench-kontrak-" + std::to_string(::getpid()));
  fs::create_directories(dir);

  std::vector<int> ukuran;
  for (int i = 2; i < argc; ++i) ukuran.push_back(std::max(10, std::atoi(argv[i])));
  if (ukuran.empty()) ukuran = {1000, 10000};
  std::printf("| Items | `hitung_rab` ms | `kontrak.catat` ms | µs/item | the freeze, one statement ms | one UPDATE an "
              "item ms | SQLite's floor: one UPDATE of the project's rows ms | freeze × floor | freeze + baseline + "
              "`rap.isi_analisa` ms | × | `kontrak.baca` ms | µs/item |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (int n : ukuran) {
    const fs::path p = dir / (std::to_string(n) + ".db");
    buat_proyek(p, n);
    auto db = pasti(Db::buka(p.string()), "buka");
    pasti(buka_database(db), "buka_database");

    auto rab = pasti(hitung_rab(db, PROYEK), "hitung_rab");
    if (rab["jumlah_item"] != n || rab["belum_berharga"] != 0) gagal("hasil hitung_rab tidak sesuai");
    std::vector<std::pair<std::string, double>> harga;
    for (const auto& b : rab["bagian"])
      for (const auto& it : b["item"]) harga.emplace_back(it["id"].get<std::string>(), it["hs"].get<double>());

    const std::string jadwal = pasti(jadwal_dari_rab_ringan(db, PROYEK, pasti(hitung_rab_ringan(db, PROYEK), "ringan")),
                                     "jadwal")
                                   .dump();
    auto giliran = ukur_bergilir(ulang, {
                                      [&] { pasti(hitung_rab(db, PROYEK), "hitung_rab"); },
                                      [&] {
                                        lalu_batalkan(db, [&] {
                                          auto r = kontrak_catat(db, ARG);
                                          if (!r) gagal("kontrak.catat: " + r.error());
                                        });
                                      },
                                      [&] { lalu_batalkan(db, [&] { bekukan_sekali(db, harga); }); },
                                      [&] { lalu_batalkan(db, [&] { bekukan_sqlite(db, harga); }); },
                                      [&] { lalu_batalkan(db, [&] { bekukan_lantai(db); }); },
                                      [&] { lalu_batalkan(db, [&] { lantai_catat(db, harga, jadwal); }); },
                                  });
    const Ringkas hitung = giliran[0], catat = giliran[1], sekali = giliran[2], satu_satu = giliran[3],
                  lantai = giliran[4], lantai_penuh = giliran[5];

    pasti(kontrak_catat(db, ARG), "kontrak.catat");
    Ringkas baca = ukur(ulang, [&] {
      auto r = kontrak_baca(db, {{"proyek_id", PROYEK}});
      if (!r || (*r)["tahap"] != "kontrak") gagal("kontrak.baca");
    });
    std::printf("| %d | %.2f | %.2f | %.1f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.1f |\n", n,
                hitung.median, catat.median, catat.median * 1000 / n, sekali.median, satu_satu.median, lantai.median,
                sekali.median / lantai.median, lantai_penuh.median, catat.median / lantai_penuh.median, baca.median,
                baca.median * 1000 / n);
    std::fflush(stdout);
  }
  std::printf("\nMedians of %d timed rounds after 2 warm-up rounds, the ways taken in turn.\n", ulang);
  fs::remove_all(dir);
  return 0;
}
