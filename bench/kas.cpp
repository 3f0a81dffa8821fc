// How long the cash book takes over 10,000 and 100,000 vouchers of one
// bank account in one project: `kas.daftar` in its account form (with the
// running balance) and its project form, as the dispatch serves them (the
// reply written as text) and as the tree the engine's own callers take, and
// `kas.rekening`, beside SQLite alone stepping the same voucher rows with
// every column read. Prints a Markdown table.
//
//   bench_kas [rounds]     rounds per case, 5 unless told
#include <unistd.h>

#include "bench/bangkit.hpp"
#include "bench/isi_riwayat.hpp"
#include "inti/src/keuangan/keuangan.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

// The floor: the same rows with every column read, nothing built.
void sqlite_saja(Db& db) {
  if (baca_saja(db, "SELECT * FROM kas WHERE rekening_id = ?1 OR rekening_ke = ?1 ORDER BY tanggal, dibuat",
                "bank-bench") == 0)
    gagal("floor kosong");
}

}  // namespace

int main(int argc, char** argv) {
  const int ulang = argc > 1 ? std::max(3, std::atoi(argv[1])) : 5;
  const fs::path dir = fs::temp_directory_path() / ("bench-kas-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::printf("| Vouchers | SQLite alone ms | `kas.daftar` account, text ms | × SQLite | `kas.daftar` project, text ms | "
              "× SQLite | account, tree ms | project, tree ms | `kas.rekening` ms |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (int n : {10000, 100000}) {
    const fs::path p = dir / (std::to_string(n) + ".db");
    buat_proyek(p, 10);
    auto db = pasti(Db::buka(p.string()), "buka");
    pasti(buka_database(db), "buka_database");
    isi_kas(db, n);
    const json per_rekening = {{"rekening_id", "bank-bench"}};
    const json per_proyek = {{"proyek_id", PROYEK}};
    auto r = ukur_bergilir(ulang, {
                                      [&] { sqlite_saja(db); },
                                      [&] {
                                        auto h = kas_daftar(db, per_rekening);
                                        if (!h || (*h)["kas"].size() != size_t(n)) gagal("kas.daftar rekening");
                                      },
                                      [&] {
                                        auto h = kas_daftar(db, per_proyek);
                                        if (!h || (*h)["kas"].size() != size_t(n)) gagal("kas.daftar proyek");
                                      },
                                      [&] { pasti(kas_rekening(db, json::object()), "kas.rekening"); },
                                      [&] {
                                        auto t = kas_daftar_teks(db, per_rekening);
                                        if (!t || t->isi.size() < size_t(n)) gagal("kas.daftar rekening, teks");
                                      },
                                      [&] {
                                        auto t = kas_daftar_teks(db, per_proyek);
                                        if (!t || t->isi.size() < size_t(n)) gagal("kas.daftar proyek, teks");
                                      },
                                  });
    std::printf("| %d | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", n, r[0].median, r[4].median,
                r[4].median / r[0].median, r[5].median, r[5].median / r[0].median, r[1].median, r[2].median,
                r[3].median);
    std::fflush(stdout);
  }
  std::printf("\nMedians of %d rounds taken in turn after 2 warm-up turns.\n", ulang);
  fs::remove_all(dir);
  return 0;
}
