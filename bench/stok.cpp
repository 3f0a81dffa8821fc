// The stock engine's costs on one contracted project of n stock rows (half
// receipt lines, two fifths use lines, a tenth stock-take rows) over k
// material keys: the ledger `hitung_stok`, `stok.ringkas` and
// `stok.riwayat`, each beside SQLite's own grouped sum of the same rows, and
// `stok.pakai` of 20 lines (rolled back each round). Prints a Markdown
// table.
//
//   bench_stok [rounds]    rounds per case, 5 unless told (3 at 1,000,000)
#include <unistd.h>

#include "bench/bangkit.hpp"
#include "bench/isi_riwayat.hpp"
#include "inti/src/pengadaan/stok.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

const std::string T = "1765000000000";

// A contracted project with one item of one analysis of three materials,
// and `n` stock rows over `k` keys, ten lines to a head.
void isi(Db& db, int n, int k) {
  pasti(db.jalankan("BEGIN"), "begin");
  pasti(db.ubah("INSERT INTO proyek(id, nama, oh, ppn, rhs, tahap, dibuat, diubah) VALUES (?1, 'Bench', 10, 11, 0, "
                "'kontrak', ?2, ?2)",
                PROYEK, T),
        "proyek");
  pasti(db.ubah("INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES ('bg', ?1, 1, 'B', ?2, ?2)", PROYEK, T),
        "bagian");
  pasti(db.ubah("INSERT INTO ahsp(proyek_id, kode, uraian, satuan) VALUES (?1, 'A', 'Analisa', 'm3')", PROYEK), "ahsp");
  for (int i = 0; i < 3; ++i) {
    pasti(db.ubah("INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES (?1, ?2, ?3, 'kg', "
                  "'B', 1000, ?4)",
                  PROYEK, kunci(i), "Bahan " + std::to_string(i), T),
          "harga");
    pasti(db.ubah("INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) VALUES (?1, 'A', ?2, ?3, 0.5)",
                  PROYEK, i + 1, kunci(i)),
          "komp");
  }
  pasti(db.ubah("INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, satuan, volume, dibuat, diubah) "
                "VALUES ('item-bench-1', ?1, 'bg', 1, 'A', 'Pekerjaan', 'm3', 100, ?2, ?2)",
                PROYEK, T),
        "item");
  isi_stok(db, n, k, "item-bench-1");
  pasti(db.jalankan("COMMIT"), "commit");
}

constexpr std::string_view JUMLAH_SQLITE =
    "SELECT kunci, sum(q) FROM (SELECT b.kunci AS kunci, b.jumlah AS q FROM terima_baris b JOIN terima t ON "
    "t.id = b.terima_id WHERE t.proyek_id = ?1 UNION ALL SELECT b.kunci, -b.jumlah FROM pakai_baris b JOIN pakai p ON "
    "p.id = b.pakai_id WHERE p.proyek_id = ?1 UNION ALL SELECT kunci, selisih FROM opname WHERE proyek_id = ?1) "
    "GROUP BY kunci";

}  // namespace

int main(int argc, char** argv) {
  const int ulang_awal = argc > 1 ? std::max(3, std::atoi(argv[1])) : 5;
  const fs::path dir = fs::temp_directory_path() / ("bench-stok-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::printf("Stock of one project, median ms (rounds taken in turn)\n\n");
  std::printf("| rows | keys | `hitung_stok` | SQLite grouped sum | × | `stok.ringkas` | × | `stok.riwayat` | "
              "SQLite reads the rows by date | × | `stok.pakai` 20 lines | peak MiB |\n"
              "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  const json arg = {{"proyek_id", PROYEK}};
  json baris = json::array();
  for (int i = 0; i < 20; ++i)
    baris.push_back({{"kode", kunci(i)}, {"nama", "Bahan " + std::to_string(i)}, {"satuan", "kg"}, {"jumlah", 2}});
  const json pakai = {{"proyek_id", PROYEK}, {"id", "pakai-bench-0001"}, {"tanggal", "2026-01-10"},
                      {"item_id", "item-bench-1"}, {"baris", baris}, {"_oleh_id", "u"}, {"_oleh", "U"}};
  for (int n : {10'000, 100'000, 1'000'000})
    for (int k : {200, 20'000}) {
      const fs::path p = dir / ("stok-" + std::to_string(n) + "-" + std::to_string(k) + ".db");
      auto db = pasti(Db::buka(p.string()), "buka");
      pasti(buka_database(db), "buka_database");
      isi(db, n, k);
      pasti(hitung_stok(db, PROYEK), "hitung_stok");  // the first grouping refresh
      const int ulang = n >= 1'000'000 ? 3 : ulang_awal;
      reset_puncak();
      auto r = ukur_bergilir(ulang, {
          [&] { pasti(hitung_stok(db, PROYEK), "hitung_stok"); },
          [&] { baca_saja(db, JUMLAH_SQLITE); },
          [&] { pasti(stok_ringkas(db, arg), "stok.ringkas"); },
          // As the server answers it: the reply text, not a tree of it.
          [&] { pasti(stok_riwayat_teks(db, arg), "stok.riwayat"); },
          [&] { baca_saja(db, RIWAYAT_SQLITE); },
          [&] { lalu_batalkan(db, [&] { pasti(stok_pakai(db, pakai), "stok.pakai"); }); },
      });
      std::printf("| %d | %d | %.1f | %.1f | %.2f | %.1f | %.2f | %.1f | %.1f | %.2f | %.1f | %ld |\n", n, k,
                  r[0].median, r[1].median, r[0].median / r[1].median, r[2].median, r[2].median / r[1].median,
                  r[3].median, r[4].median, r[3].median / r[4].median, r[5].median, status_kib("VmHWM:") / 1024);
      std::fflush(stdout);
    }
  fs::remove_all(dir);
}
