// What the schedule screen waits for, on generated contracted projects of
// the sizes given (every item at its contract price, scheduled, with a
// month of approved daily reports over 500 items, today being the last
// report's day): the first 140 rows of the schedule (`jadwal`), the
// realisation curve (`lapangan.kurva`) and the progress banner
// (`scm.kritis`), each beside the same call on the smallest size of the run
// (its floor: what the call costs where the project is small). Prints a
// Markdown table.
//
//   bench_jadwal_layar [rounds] [sizes]   9 rounds, sizes 500,10000,50000 unless told
#include <unistd.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bangkit.hpp"
#include "inti/src/lapangan/lapangan.hpp"
#include "inti/src/rab/jadwal.hpp"
#include "inti/src/lib/tanggal.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

constexpr int LAPORAN = 30, BARIS = 20, DIKERJAKAN = 500;
const char* MULAI = "2026-01-05";

void siapkan(Db& db) {
  pasti(db.jalankan("BEGIN"), "begin");
  pasti(db.ubah("UPDATE proyek SET tahap = 'kontrak', waktu_minggu = 40 WHERE id = ?1", PROYEK), "tahap");
  pasti(db.ubah("UPDATE item SET vol_kontrak = volume, hs_kontrak = 1000 + (rowid % 13), mulai = 1 + (rowid % 20), "
                "durasi = 1 + (rowid % 17) WHERE proyek_id = ?1",
                PROYEK),
        "item");
  pasti(db.ubah("INSERT INTO kontrak(proyek_id, nomor, tanggal, mulai, waktu_hari, dibuat, diubah) "
                "VALUES (?1, 'K', '2025-12-20', ?2, 280, '1', '1')",
                PROYEK, MULAI),
        "kontrak");
  pasti(db.ubah("WITH RECURSIVE n(r) AS (SELECT 0 UNION ALL SELECT r + 1 FROM n WHERE r < ?2 - 1) "
                "INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, status, cuaca, jam_hujan) "
                "SELECT printf('lap-bench-%06d', r), ?1, date(?3, '+' || r || ' days'), 'u1', 'Mandor', "
                "printf('%013d', r), 'disetujui', '{}', NULL FROM n",
                PROYEK, LAPORAN, MULAI),
        "laporan");
  pasti(db.ubah("WITH RECURSIVE n(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM n WHERE k < ?1 * ?2 - 1) "
                "INSERT INTO lap_volume(lap_id, item_id, volume) "
                "SELECT printf('lap-bench-%06d', k / ?2), printf('iiiiiiii-0000-4000-8000-%012d', (k * 7) % ?3), 0.5 "
                "FROM n",
                LAPORAN, BARIS, DIKERJAKAN),
        "volume");
  pasti(db.jalankan("COMMIT"), "commit");
}

// SQLite alone stepping through every item row of the estimate, section by
// section as the estimate reads them: what a read of the whole project
// costs at least.
void baris_item(Db& db) {
  std::vector<std::string> bagian;
  {
    auto st = pasti(db.siapkan("SELECT id FROM bagian WHERE proyek_id = ?1 ORDER BY urut"), "bagian");
    pasti(st.ikat(1, PROYEK), "ikat");
    while (pasti(st.langkah(), "bagian")) bagian.push_back(st.kolom_teks(0));
  }
  auto st = pasti(db.siapkan("SELECT id, ahsp_kode, uraian, satuan, volume, hs_manual, jenis_biaya, mulai, durasi, "
                             "hs_kontrak, vol_kontrak FROM item WHERE proyek_id = ?1 AND bagian_id = ?2 ORDER BY urut"),
                  "item");
  for (const auto& b : bagian) {
    st.ulang();
    pasti(st.ikat_semua(PROYEK, b), "ikat");
    while (pasti(st.langkah(), "item"))
      for (int c = 0, m = st.jumlah_kolom(); c < m; ++c) (void)st.kolom_null(c);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int ulang = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  std::vector<int> ukuran;
  {
    std::stringstream s(argc > 2 ? argv[2] : "500,10000,50000");
    for (std::string x; std::getline(s, x, ',');)
      if (int n = std::atoi(x.c_str()); n >= DIKERJAKAN) ukuran.push_back(n);
  }
  if (ukuran.empty()) gagal("ukuran");
  const fs::path dir = fs::temp_directory_path() / ("bench-jadwal-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  atur_zona("WIB");
  atur_jam_uji((*tanggal_ke_hari(MULAI) + LAPORAN - 1) * 86'400'000 + 3'600'000);
  std::printf("| items | jadwal first 140 ms (p90) | lapangan.kurva ms (p90) | scm.kritis ms (p90) | "
              "over the floor's (%d items) | every item row read, ms |\n|---:|---:|---:|---:|---|---:|\n",
              ukuran.front());
  std::vector<Ringkas> lantai;
  for (int n : ukuran) {
    const fs::path p = dir / ("jadwal-" + std::to_string(n) + ".db");
    buat_proyek(p, n);
    auto db = pasti(Db::buka(p.string()), "buka");
    pasti(buka_database(db), "buka_database");
    siapkan(db);
    const json args = {{"proyek_id", PROYEK}};
    json awal = args;
    awal["item_sampai"] = 140;
    auto r = ukur_bergilir(ulang, {
                                      [&] { pasti(jadwal_teks(db, awal), "jadwal"); },
                                      [&] { pasti(lapangan_kurva(db, args), "lapangan.kurva"); },
                                      [&] { pasti(scm_kritis(db, args), "scm.kritis"); },
                                      [&] { baris_item(db); },
                                  });
    if (lantai.empty()) lantai = r;
    std::printf("| %d | %.2f (%.2f) | %.2f (%.2f) | %.2f (%.2f) | %.2f / %.2f / %.2f | %.2f |\n", n, r[0].median, r[0].p90,
                r[1].median, r[1].p90, r[2].median, r[2].p90, r[0].median / lantai[0].median,
                r[1].median / lantai[1].median, r[2].median / lantai[2].median, r[3].median);
    std::fflush(stdout);
  }
  fs::remove_all(dir);
}
