// What an approved bill costs the workspace file: a contracted project of
// 10,000 items (1,000 unless told) with 12 progress bills, each measuring
// every item, approved through the workflow itself, so the frozen records
// are what the program stores. Prints the file's size (after VACUUM) with
// the project alone and with the approved bills, the growth per bill and of
// it the frozen record's pages (SQLite's dbstat), the approval's time, and
// `termin.baca` of an approved bill as text beside SQLite handing over its
// frozen record's text (as the read's own statement takes it) in the same
// turns.
//
//   bench_beku [rounds] [items]     rounds of the reads, 7 unless told
#include <unistd.h>

#include <map>

#include "bench/bangkit.hpp"
#include "bench/tagihan.hpp"
#include "inti/src/kontrak/kontrak.hpp"
#include "inti/src/lib/penulis_json.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/termin/termin.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

constexpr int TAGIHAN = 12;

int64_t ukuran_berkas(Db& db) {
  pasti(db.jalankan("VACUUM"), "vacuum");
  return pasti(db.nilai<int64_t>("SELECT page_count * page_size FROM pragma_page_count, pragma_page_size"), "ukuran")
      .value_or(0);
}

// Bytes of each table and index of the file.
std::map<std::string, int64_t> ukuran_tabel(Db& db) {
  std::map<std::string, int64_t> m;
  auto st = pasti(db.siapkan("SELECT name, sum(pgsize) FROM dbstat GROUP BY name"), "dbstat");
  while (pasti(st.langkah(), "dbstat")) m[st.kolom_teks(0)] = st.kolom_int(1);
  return m;
}

double mib(int64_t b) { return double(b) / (1024.0 * 1024.0); }

}  // namespace

int main(int argc, char** argv) {
  const int ulang = argc > 1 ? std::max(3, std::atoi(argv[1])) : 7;
  const int n = argc > 2 ? std::max(10, std::atoi(argv[2])) : 10000;
  const fs::path dir = fs::temp_directory_path() / ("bench-beku-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  atur_jam_uji(int64_t(*tanggal_ke_hari("2031-01-01")) * 86'400'000);

  const fs::path p = dir / "beku.db";
  buat_proyek(p, n);
  auto db = pasti(Db::buka(p.string()), "buka");
  pasti(buka_database(db), "buka_database");
  auto k = kontrak_catat(db, {{"proyek_id", PROYEK}, {"nomor", "HK.02/001"}, {"tanggal", "2026-01-05"}});
  if (!k) gagal("kontrak.catat: " + k.error());
  const json rab = pasti(hitung_rab(db, PROYEK), "hitung_rab");
  const int64_t awal = ukuran_berkas(db);
  const auto tabel_awal = ukuran_tabel(db);
  std::vector<double> setuju;
  for (int i = 1; i <= TAGIHAN; ++i) {
    buat_tagihan(db, i, rab, false);
    status_tagihan(db, {{"id", id_tagihan(i)}, {"aksi", "ajukan"}, {"_oleh", "bench"}});
    const auto t0 = Jam::now();
    status_tagihan(db, {{"id", id_tagihan(i)}, {"aksi", "setujui"}, {"_oleh", "bench"}});
    setuju.push_back(ms_sejak(t0));
  }
  const int64_t akhir = ukuran_berkas(db);
  // What each table and index grew by.
  std::vector<std::pair<int64_t, std::string>> tumbuh;
  for (const auto& [nama, b] : ukuran_tabel(db)) {
    auto it = tabel_awal.find(nama);
    const int64_t d = b - (it == tabel_awal.end() ? 0 : it->second);
    if (d > 0) tumbuh.emplace_back(d, nama);
  }
  std::sort(tumbuh.rbegin(), tumbuh.rend());
  const bool padat = db.nilai<std::string>("SELECT beku_teks(NULL)").has_value();
  const std::string sql_beku = padat ? "SELECT beku_teks(hitung) FROM termin_beku WHERE termin_id = ?1"
                                     : "SELECT hitung FROM termin_beku WHERE termin_id = ?1";
  const std::string dibaca = id_tagihan(TAGIHAN - 1);
  auto r = ukur_bergilir(ulang, {
                                    [&] {
                                      auto st = pasti(db.siapkan(sql_beku), "rekaman");
                                      pasti(st.ikat(1, dibaca), "ikat");
                                      if (!pasti(st.langkah(), "langkah") || st.kolom_teks_lihat(0).size() < 100)
                                        gagal("rekaman");
                                    },
                                    [&] {
                                      auto h = termin_baca_teks(db, {{"id", dibaca}});
                                      if (!h || h->isi.size() < size_t(n) * 100) gagal("termin.baca");
                                    },
                                    // The record handed over, parsed as a reader
                                    // must take a stored text, and written again.
                                    [&] {
                                      auto st = pasti(db.siapkan(sql_beku), "rekaman");
                                      pasti(st.ikat(1, dibaca), "ikat");
                                      if (!pasti(st.langkah(), "langkah")) gagal("rekaman");
                                      const json v = json::parse(st.kolom_teks_lihat(0));
                                      std::string keluar;
                                      PenulisJson(keluar).nilai(v);
                                      if (keluar.size() < size_t(n) * 100) gagal("rekaman");
                                    },
                                });
  std::sort(setuju.begin(), setuju.end());
  std::string rinci;
  for (size_t i = 0; i < tumbuh.size() && i < 5; ++i) {
    char b[160];
    std::snprintf(b, sizeof b, "%s%s %.3f", i ? ", " : "", tumbuh[i].second.c_str(), mib(tumbuh[i].first) / TAGIHAN);
    rinci += b;
  }
  std::printf("| Items | Approved bills | file, project alone MiB | file with the bills MiB | growth per bill MiB | "
              "of it per bill, largest first, MiB | approval ms (median) | "
              "SQLite handing over a frozen record's text ms | the same text parsed and written again ms | "
              "`termin.baca` of an approved bill, text, ms | × handing over | × parsed and written |\n");
  std::printf("|---:|---:|---:|---:|---:|---|---:|---:|---:|---:|---:|---:|\n");
  std::printf("| %d | %d | %.2f | %.2f | %.3f | %s | %.1f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", n, TAGIHAN, mib(awal),
              mib(akhir), mib(akhir - awal) / TAGIHAN, rinci.c_str(), setuju[setuju.size() / 2], r[0].median,
              r[2].median, r[1].median, r[1].median / r[0].median, r[1].median / r[2].median);
  std::printf("\nFrozen records kept %s. Medians of %d rounds taken in turn after 2 warm-up turns.\n",
              padat ? "compact" : "as text", ulang);
  fs::remove_all(dir);
  return 0;
}
