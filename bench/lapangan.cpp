// Daily site reports on a generated contracted project of 1,000 items with
// 30 workers and 2, 20 and 200 thousand approved volume lines (reports of 40
// lines each, so 50, 500 and 5,000 reports): storing a report of 40 volume
// lines and 30 workers (`lapangan.kirim`, in a savepoint rolled back, so
// every round stores the same report), reading one report in full
// (`lapangan.baca`) and listing the reports (`lapangan.daftar`). Beside
// each, its floor measured in the same run: SQLite alone writing the same
// rows with prepared statements, stepping through the rows the read uses
// (the project's approved lines and the report's own), and stepping through
// the list query without building JSON; and the estimate computation alone
// (`hitung_rab`), which the read also runs. Prints a Markdown table.
//
//   bench_lapangan [rounds]   rounds per size and way, 9 unless told
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/bangkit.hpp"
#include "inti/src/lapangan/lapangan.hpp"
#include "inti/src/rab/rab.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

// These counts are repeated as plain numbers in the seeding SQL (40 lines a report, items modulo
// 1000), so changing one here means changing it there too. The sent report uses items 500 to 539,
// so ITEM must stay above 539.
constexpr int ITEM = 1000, TUKANG = 30, BARIS = 40;

std::string tukang_id(int i) { return id("tttttttt", i); }
// The volume insert in siapkan spells this id out with printf, so both must give the same text or
// the seeded lines match no item.
std::string item_id(int i) { return id("iiiiiiii", i); }

// Fills a fresh project in one transaction. Items and workers must be in place before the volume
// and attendance rows that point to them.
void siapkan(Db& db, int laporan) {
  pasti(db.jalankan("BEGIN"), "begin");
  pasti(db.ubah("UPDATE proyek SET tahap = 'kontrak' WHERE id = ?1", PROYEK), "tahap");
  // At 5,000 reports each item carries 200 lines of 0.5, so 100 installed, against a contract
  // volume a hundred times the item's own.
  pasti(db.ubah("UPDATE item SET vol_kontrak = volume * 100, hs_kontrak = 1000 WHERE proyek_id = ?1", PROYEK), "item");
  // The 9,000 days outlast the longest run of reports: number 4999 is dated 4,999 days after the
  // start, in September 2023.
  pasti(db.ubah("INSERT INTO kontrak(proyek_id, nomor, tanggal, mulai, waktu_hari, dibuat, diubah) "
                "VALUES (?1, 'K', '2010-01-01', '2010-01-01', 9000, '1', '1')",
                PROYEK),
        "kontrak");
  for (int i = 0; i < TUKANG; ++i)
    pasti(db.ubah("INSERT INTO tukang(id, proyek_id, nama, keahlian, dibuat) VALUES (?1, ?2, ?3, 'Pekerja', '1')",
                  tukang_id(i), PROYEK, "Tukang " + std::to_string(i)),
          "tukang");
  // Report r, dated one day after another, installs 40 consecutive items.
  pasti(db.ubah("WITH RECURSIVE n(r) AS (SELECT 0 UNION ALL SELECT r + 1 FROM n WHERE r < ?2 - 1) "
                "INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, status) "
                "SELECT printf('lap-bench-%06d', r), ?1, date('2010-01-01', '+' || r || ' days'), 'u' || (r % 3), "
                "'Mandor', printf('%013d', r), 'disetujui' FROM n",
                PROYEK, laporan),
        "laporan");
  // Integer division gives the report and the remainder its line, so line k lands on item k %
  // 1000: report 24 takes items 960 to 999 and report 25 starts again at 0. No report repeats an
  // item, and 25 reports cover them all.
  pasti(db.ubah("WITH RECURSIVE n(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM n WHERE k < ?1 * 40 - 1) "
                "INSERT INTO lap_volume(lap_id, item_id, volume) "
                "SELECT printf('lap-bench-%06d', k / 40), "
                "printf('iiiiiiii-0000-4000-8000-%012d', ((k / 40) * 40 + k % 40) % 1000), 0.5 FROM n",
                laporan),
        "volume");
  // A cross join: every report gets the same third of the workers, ten of them when the rowids run
  // from 1 to 30.
  pasti(db.ubah("INSERT INTO lap_absen(lap_id, tukang_id, hadir, lembur) SELECT h.id, t.id, 1, 0 FROM lap_harian h, "
                "tukang t WHERE t.rowid % 3 = 0"),
        "absen");
  pasti(db.jalankan("COMMIT"), "commit");
}

// The volume goes in as text with a decimal comma, so the send also pays for parsing it, while the
// floor binds nothing but ids and has 1.25 in its SQL. Maker u9 is none of the seeded u0 to u2.
json laporan_kirim() {
  json volume = json::array(), absen = json::array();
  for (int i = 0; i < BARIS; ++i) volume.push_back({{"item_id", item_id(500 + i)}, {"volume", "1,25"}, {"catatan", "as 1"}});
  for (int i = 0; i < TUKANG; ++i) absen.push_back({{"tukang_id", tukang_id(i)}, {"hadir", i % 2 ? 1.0 : 0.5}});
  return {{"proyek_id", PROYEK}, {"id", "lap-bench-baru-0001"}, {"tanggal", "2011-06-15"}, {"_oleh_id", "u9"},
          {"_oleh", "Mandor"},   {"volume", volume},            {"absen", absen},
          {"cuaca", {{"pagi", "cerah"}}}, {"alat", json::array({{{"nama", "Molen"}, {"jam", 6}}})}};
}

// The same rows written by SQLite alone.
void tulis_sqlite(Db& db) {
  // Takes the same id as the report sent through lapangan_kirim, so it too must run inside a
  // rollback or the next round would meet its own row.
  pasti(db.ubah("INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, cuaca, alat) VALUES "
                "('lap-bench-baru-0001', ?1, '2009-12-31', 'u9', 'Mandor', '1', '{\"pagi\":\"cerah\"}', '[]')",
                PROYEK),
        "lap");
  auto v = pasti(db.siapkan("INSERT INTO lap_volume(lap_id, item_id, volume, catatan) VALUES ('lap-bench-baru-0001', ?1, 1.25, 'as 1')"), "v");
  for (int i = 0; i < BARIS; ++i) {
    pasti(v.ikat(1, item_id(500 + i)), "ikat");
    while (pasti(v.langkah(), "v")) {
    }
    // Resets the statement so that the next id can be bound; it is prepared once for all 40 lines.
    v.ulang();
  }
  auto a = pasti(db.siapkan("INSERT INTO lap_absen(lap_id, tukang_id, hadir) VALUES ('lap-bench-baru-0001', ?1, 1)"), "a");
  for (int i = 0; i < TUKANG; ++i) {
    pasti(a.ikat(1, tukang_id(i)), "ikat");
    while (pasti(a.langkah(), "a")) {
    }
    a.ulang();
  }
}

// Binds a single value, so a query may use ?1 as often as it likes but no other parameter. Each
// column is only asked whether it is null, which keeps the conversion of values out of the floor.
int64_t langkahi(Db& db, const char* sql, const std::string& param) {
  auto st = pasti(db.siapkan(sql), "select");
  pasti(st.ikat(1, param), "ikat");
  int64_t n = 0;
  while (pasti(st.langkah(), "langkah")) {
    for (int c = 0, m = st.jumlah_kolom(); c < m; ++c) (void)st.kolom_null(c);
    ++n;
  }
  return n;
}

void baca_sqlite(Db& db, const std::string& lap) {
  langkahi(db, "SELECT * FROM lap_harian WHERE id = ?1", lap);
  langkahi(db, "SELECT * FROM lap_absen a JOIN tukang t ON t.id = a.tukang_id WHERE a.lap_id = ?1", lap);
  langkahi(db, "SELECT * FROM lap_volume v JOIN item i ON i.id = v.item_id WHERE v.lap_id = ?1", lap);
  // Not limited to the one report: this steps through 2,000 lines at 50 reports and 200,000 at
  // 5,000, so the floor of a read grows with the project.
  langkahi(db,
           "SELECT v.item_id, v.volume, h.status, h.tanggal FROM lap_volume v JOIN lap_harian h ON h.id = v.lap_id "
           "WHERE h.proyek_id = ?1 AND h.status IN ('disetujui', 'diajukan')",
           PROYEK);
}

void daftar_sqlite(Db& db) {
  // No seeded report is 'diajukan', so the limit decides: 50, 400 and 400 rows for the three
  // sizes. The inner query still has to order all of the project's reports to find the latest 400.
  langkahi(db,
           "SELECT h.*, (SELECT coalesce(sum(hadir), 0) FROM lap_absen WHERE lap_id = h.id), (SELECT count(*) FROM "
           "lap_volume WHERE lap_id = h.id), (SELECT count(*) FROM lap_foto WHERE lap_id = h.id) FROM lap_harian h "
           "WHERE h.proyek_id = ?1 AND (h.status = 'diajukan' OR h.id IN (SELECT id FROM lap_harian WHERE proyek_id = "
           "?1 ORDER BY tanggal DESC, dibuat DESC LIMIT 400)) ORDER BY h.tanggal DESC, h.dibuat DESC",
           PROYEK);
}

}  // namespace

int main(int argc, char** argv) {
  int ulang = argc > 1 ? std::atoi(argv[1]) : 9;
  // The process id keeps two runs at the same time out of each other's databases.
  const fs::path dir = fs::temp_directory_path() / ("bench-lapangan-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::printf("| approved lines | reports | kirim ms | floor ms | × | baca ms | floor ms | hitung_rab ms | "
              "daftar ms | floor ms | × |\n|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  // One median per size, in the order of the loop; the growth line at the end reads exactly three.
  std::vector<double> kirim_ms, baca_ms, daftar_ms;
  for (int laporan : {50, 500, 5000}) {
    const fs::path p = dir / ("lapangan-" + std::to_string(laporan) + ".db");
    buat_proyek(p, ITEM);
    auto db = pasti(Db::buka(p.string()), "buka");
    pasti(buka_database(db), "buka_database");
    siapkan(db, laporan);
    const json arg = laporan_kirim();
    // Report 10 exists even at the smallest size and holds items 400 to 439, so every size reads a
    // report of the same shape.
    const std::string lap = "lap-bench-000010";

    auto kirim = ukur(ulang, [&] {
      lalu_batalkan(db, [&] {
        auto r = lapangan_kirim(db, arg);
        if (!r) gagal("kirim: " + r.error());
      });
    });
    // Wrapped like the send, so the savepoint and the rollback count on both sides of the ratio.
    auto kirim_dasar = ukur(ulang, [&] { lalu_batalkan(db, [&] { tulis_sqlite(db); }); });
    auto baca = ukur(ulang, [&] {
      auto r = lapangan_baca(db, {{"id", lap}});
      if (!r) gagal("baca: " + r.error());
    });
    auto baca_dasar = ukur(ulang, [&] { baca_sqlite(db, lap); });
    auto rab = ukur(ulang, [&] { pasti(hitung_rab(db, PROYEK), "rab"); });
    auto daftar = ukur(ulang, [&] {
      auto r = lapangan_daftar(db, {{"proyek_id", PROYEK}});
      if (!r) gagal("daftar: " + r.error());
    });
    auto daftar_dasar = ukur(ulang, [&] { daftar_sqlite(db); });
    std::printf("| %d | %d | %.2f | %.2f | %.1f | %.2f | %.2f | %.2f | %.2f | %.2f | %.1f |\n", laporan * BARIS, laporan,
                kirim.median, kirim_dasar.median, kirim.median / kirim_dasar.median, baca.median, baca_dasar.median,
                rab.median, daftar.median, daftar_dasar.median, daftar.median / daftar_dasar.median);
    kirim_ms.push_back(kirim.median);
    baca_ms.push_back(baca.median);
    daftar_ms.push_back(daftar.median);
  }
  // Each step is ten times the lines, so 10.0× is linear growth and 1.0× means the time does not
  // depend on the size.
  std::printf("\nGrowth per tenfold lines: kirim %.1f× then %.1f×, baca %.1f× then %.1f×, daftar %.1f× then %.1f×.\n",
              kirim_ms[1] / kirim_ms[0], kirim_ms[2] / kirim_ms[1], baca_ms[1] / baca_ms[0], baca_ms[2] / baca_ms[1],
              daftar_ms[1] / daftar_ms[0], daftar_ms[2] / daftar_ms[1]);
  // Each database object lives inside the loop body and is gone before its file is removed.
  fs::remove_all(dir);
  return 0;
}
