// How long reading a contract's escalation (`eskalasi.baca`, which computes
// it month by month) takes for generated contracts of 1,000 and 10,000 items
// with 36 months of approved daily volumes (two reports a month, every item
// in each) and five weighted components, a quarter of the items planned to
// end early so that they count as late. The floor is SQLite alone stepping
// through the same grouped volume query and reading its columns. Prints a
// Markdown table.
//
//   bench_eskalasi [rounds]    rounds per size, 7 unless told
#include <unistd.h>

#include "bench/bangkit.hpp"
#include "inti/src/eskalasi/eskalasi.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

// Sets the months of reports, the months of index values and, less twelve, the number of entries
// `main` expects in `rincian`, so these move together when it changes.
constexpr int BULAN = 36;
const char* KODE[] = {"b", "c", "d", "e", "f"};

// Month 0 is 2024-01, so 13 gives 2024 + 1 and 1 + 1, "2025-02". A negative `i` would not roll
// back a year: -1 gives "2024-00".
std::string bulan_ke(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "%04d-%02d", 2024 + i / 12, i % 12 + 1);
  return b;
}

// Turns the project `buat_proyek` made into a running contract, in dependency order: the plan, the
// component weights, their monthly indices, then the reports with their volumes. One transaction
// holds it all; otherwise SQLite would commit each of the hundreds of thousands of inserts by
// itself.
void jadikan_kontrak(Db& db) {
  pasti(db.jalankan("BEGIN"), "begin");
  pasti(db.ubah("UPDATE proyek SET tahap = 'kontrak' WHERE id = ?1", PROYEK), "tahap");
  // Prices run from 125,000 to 174,000 by rowid. Every fourth rowid gets the short duration of 20
  // instead of 150, which makes the quarter that ends early.
  pasti(db.ubah("UPDATE item SET hs_kontrak = 125000 + (rowid % 50) * 1000, vol_kontrak = volume, "
                "mulai = CASE WHEN rowid % 4 = 0 THEN 2 ELSE 1 END, durasi = CASE WHEN rowid % 4 = 0 THEN 20 ELSE 150 END "
                "WHERE proyek_id = ?1",
                PROYEK),
        "item");
  // 1,080 days from 2024-01-08 reach into 2026-12, the last month `bulan_ke` gives for `BULAN` =
  // 36.
  pasti(db.ubah("INSERT INTO kontrak(proyek_id, mulai, waktu_hari, dibuat, diubah) VALUES (?1, '2024-01-08', 1080, '1', '1')",
                PROYEK),
        "kontrak");
  nlohmann::ordered_json komp = nlohmann::ordered_json::array();
  // Five weights of 0.17 and the fixed 0.15 inserted below add up to 1.
  for (int k = 0; k < 5; ++k) komp.push_back({{"kode", KODE[k]}, {"nama", std::string("Komponen ") + KODE[k]}, {"koef", 0.17}});
  pasti(db.ubah("INSERT INTO eskalasi(proyek_id, aktif, koef_tetap, komponen, bulan_dasar, diubah) "
                "VALUES (?1, 1, 0.15, ?2, '2023-12', '1')",
                PROYEK, komp.dump()),
        "eskalasi");
  auto ix = pasti(db.siapkan("INSERT INTO eskalasi_indeks(proyek_id, komponen, bulan, nilai) VALUES (?1, ?2, ?3, ?4)"), "indeks");
  // Starts at -1 for the base month, written out because `bulan_ke` can't produce it. Component
  // "b" goes from 99.6 there to 114.0 at month 35, so the index differs from the base in every
  // later month.
  for (int m = -1; m < BULAN; ++m) {
    std::string b = m < 0 ? "2023-12" : bulan_ke(m);
    for (int k = 0; k < 5; ++k) {
      pasti(ix.ikat_semua(PROYEK, KODE[k], b, 100.0 + m * 0.4 + k), "indeks");
      while (pasti(ix.langkah(), "indeks")) {
      }
      ix.ulang();
    }
  }
  // The ids are read once up front, because each of the 72 reports walks the whole list.
  std::vector<std::string> item;
  {
    auto st = pasti(db.siapkan("SELECT id FROM item WHERE proyek_id = ?1"), "item");
    pasti(st.ikat(1, PROYEK), "item");
    while (pasti(st.langkah(), "item")) item.push_back(st.kolom_teks(0));
  }
  auto lap = pasti(db.siapkan("INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, status) "
                              "VALUES (?1, ?2, ?3, 'u', 'U', '1', 'disetujui')"),
                   "lap");
  auto vol = pasti(db.siapkan("INSERT INTO lap_volume(lap_id, item_id, volume) VALUES (?1, ?2, ?3)"), "vol");
  for (int m = 0; m < BULAN; ++m) {
    for (int hari : {10, 24}) {
      // The day is below 100, so `m * 100 + hari` never repeats: 10 and 24 for the first month,
      // 3510 and 3524 for the last.
      std::string lid = id("llllllll", m * 100 + hari);
      pasti(lap.ikat_semua(lid, PROYEK, bulan_ke(m) + "-" + std::to_string(hari)), "lap");
      while (pasti(lap.langkah(), "lap")) {
      }
      lap.ulang();
      for (size_t i = 0; i < item.size(); ++i) {
        // Volumes cycle from 0.5 to 6.5, so no item has a zero volume in any report.
        pasti(vol.ikat_semua(lid, item[i], 0.5 + double(i % 7)), "vol");
        while (pasti(vol.langkah(), "vol")) {
        }
        vol.ulang();
      }
    }
  }
  pasti(db.jalankan("COMMIT"), "commit");
}

// The same grouped query the computation runs, stepped without the work.
void kueri_saja(Db& db) {
  // Grouping folds the two reports of a month into one row per item: 720,000 volume rows become
  // 360,000 at 10,000 items.
  auto st = pasti(db.siapkan(
                      "SELECT v.item_id, substr(h.tanggal, 1, 7) AS bln, sum(v.volume), coalesce(i.hs_kontrak, 0), "
                      "i.mulai, i.durasi, i.uraian FROM lap_volume v JOIN lap_harian h ON h.id = v.lap_id JOIN item i "
                      "ON i.id = v.item_id WHERE h.proyek_id = ?1 AND h.status = 'disetujui' GROUP BY v.item_id, bln "
                      "ORDER BY bln"),
                  "kueri");
  pasti(st.ikat(1, PROYEK), "kueri");
  double s = 0;
  while (pasti(st.langkah(), "kueri")) {
    s += st.kolom_real(2) + st.kolom_real(3) + st.kolom_real(4) + st.kolom_real(5);
    (void)st.kolom_teks_lihat(1);
    (void)st.kolom_teks_lihat(6);
  }
  // Nothing summed here is negative in the generated data; the test gives `s` a use, so the column
  // reads count for something.
  if (s < 0) gagal("kueri");
}

}  // namespace

int main(int argc, char** argv) {
  const int ulang = argc > 1 ? std::max(3, std::atoi(argv[1])) : 7;
  const fs::path dir = fs::temp_directory_path() / ("bench-eskalasi-" + std::to_string(::getpid()));
  fs::create_directories(dir);

  std::printf("| Items | volume rows | item-months | `eskalasi.baca` ms | µs/volume row | SQLite query alone ms | × SQLite |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|\n");
  for (int n : {1000, 10000}) {
    const fs::path p = dir / (std::to_string(n) + ".db");
    buat_proyek(p, n);
    auto db = pasti(Db::buka(p.string()), "buka");
    pasti(buka_database(db), "buka_database");
    jadikan_kontrak(db);

    auto r = eskalasi_baca(db, {{"proyek_id", PROYEK}});
    // Checked once before timing: 36 months must yield 24 entries, so a short or empty result
    // isn't timed as a fast one.
    if (!r || (*r)["rincian"].size() != BULAN - 12) gagal("eskalasi.baca: " + (r ? r->dump().substr(0, 300) : r.error()));
    Ringkas baca = ukur(ulang, [&] {
      auto e = eskalasi_baca(db, {{"proyek_id", PROYEK}});
      if (!e) gagal("eskalasi.baca: " + e.error());
    });
    Ringkas lantai = ukur(ulang, [&] { kueri_saja(db); });
    // Two reports a month for each item: 1,000 items give 72,000 rows, and a median of 36 ms would
    // then print as 0.5 µs a row.
    const long baris = long(n) * BULAN * 2;
    std::printf("| %d | %ld | %d | %.1f | %.3f | %.1f | %.2f |\n", n, baris, n * BULAN, baca.median,
                baca.median * 1000 / double(baris), lantai.median, baca.median / lantai.median);
    std::fflush(stdout);
  }
  std::printf("\nMedians of %d timed rounds after 2 warm-up rounds.\n", ulang);
  fs::remove_all(dir);
  return 0;
}
