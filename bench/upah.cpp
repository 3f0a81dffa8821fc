// Wage vouchers on a generated project of 100 daily workers: filling one
// voucher (`hitung_bon_upah`, in a savepoint rolled back) from 1,000,
// 10,000 and 100,000 ready attendance records (reports of 100 workers, one
// a day, so Sundays and a few holidays come in), and listing 10, 100 and
// 500 vouchers of 10 workers and 50 attendance rows each (`upah.bon_daftar`,
// every voucher read in full). Beside each, its floor measured in the same
// run: SQLite alone reading the ready attendance and inserting the same
// attendance rows and lines, and SQLite alone stepping through each
// voucher's header, lines and attendance rows with the same queries.
// Prints a Markdown table.
//
//   bench_upah [rounds]   rounds per size and way, 7 unless told
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/bangkit.hpp"
#include "inti/src/upah/upah.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

// Builds throwaway SQLite databases, one per size, and times the wage code in each against plain
// SQL doing matching reads and writes. Workers are inserted first, then reports with their
// attendance, because the attendance rows come from joining the two tables. In the first half both
// ways create the same voucher and are rolled back after every run, so they start from equal data.
// In the second half the vouchers are filled and committed before timing, and both ways then list
// them. The medians are kept per size for the growth line printed at the end.
constexpr int TUKANG = 100;
// One fixed id serves both ways of filling; it can be reused only because each run is rolled back.
constexpr const char* BON = "bon-bench-00000001";

// The recursive query counts i from 0 to TUKANG - 1, so the ids run from tk-bench-0000 to
// tk-bench-0099. hitung_sqlite builds the same ids again, so the two formats must stay equal.
void siapkan_tukang(Db& db) {
  pasti(db.ubah("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?2 - 1) "
                "INSERT INTO tukang(id, proyek_id, nama, keahlian, dibuat) "
                "SELECT printf('tk-bench-%04d', i), ?1, 'Tukang ' || i, CASE i % 3 WHEN 0 THEN 'Pekerja' "
                "WHEN 1 THEN 'Tukang batu' ELSE 'Tukang kayu' END, '1' FROM n",
                PROYEK, TUKANG),
        "tukang");
  // Only 'Tukang kayu' gets an overtime rate of its own; the other two leave lembur NULL, so the
  // data holds both cases.
  pasti(db.ubah("INSERT INTO upah_keahlian(proyek_id, keahlian, harian, lembur) VALUES (?1, 'Pekerja', 120000, NULL), "
                "(?1, 'Tukang batu', 160000, NULL), (?1, 'Tukang kayu', 160000, 25000)",
                PROYEK),
        "tarif");
  // Some workers also carry a wage of their own, different from the rate of their skill.
  pasti(db.ubah("UPDATE tukang SET upah = 175000 WHERE rowid % 10 = 0"), "upah");
}

// `laporan` approved reports from 2010-01-01, one a day, every worker
// present with overtime on every third day.
void siapkan_laporan(Db& db, int laporan, int tukang) {
  // Report r is dated r days after the first: for 1,000 reports the last is r = 999, on
  // 2012-09-26, well before the 2099-12-31 limit used for filling.
  pasti(db.ubah("WITH RECURSIVE n(r) AS (SELECT 0 UNION ALL SELECT r + 1 FROM n WHERE r < ?2 - 1) "
                "INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, status) "
                "SELECT printf('lap-bench-%06d', r), ?1, date('2010-01-01', '+' || r || ' days'), 'u', 'Mandor', '1', "
                "'disetujui' FROM n",
                PROYEK, laporan),
        "laporan");
  // Pairs every report in the table with the workers whose rowid is at most `tukang`, so 10
  // reports and 100 workers give 1,000 rows. Call it once per database, since a second call would
  // pair the earlier reports again. A worker with rowid 7 gets half days (0.5), one with rowid 8
  // full days.
  pasti(db.ubah("INSERT INTO lap_absen(lap_id, tukang_id, hadir, lembur) SELECT h.id, t.id, "
                "CASE WHEN t.rowid % 7 = 0 THEN 0.5 ELSE 1 END, CASE WHEN h.rowid % 3 = 0 THEN 2 ELSE 0 END "
                "FROM lap_harian h, tukang t WHERE t.rowid <= ?1",
                tukang),
        "absen");
}

// SQLite alone: the ready attendance read and the same rows written.
void hitung_sqlite(Db& db) {
  pasti(db.ubah("INSERT INTO bon_upah(id, proyek_id, nomor, sd, dibuat) VALUES (?1, ?2, 1, '2099-12-31', '1')", BON,
                PROYEK),
        "bon");
  // NOT EXISTS skips attendance already on a voucher, so without the rollback a second round would
  // find nothing to read.
  auto baca = pasti(db.siapkan(
      "SELECT a.lap_id, a.tukang_id, h.tanggal, a.hadir, a.lembur FROM lap_absen a JOIN lap_harian h ON h.id = a.lap_id "
      "WHERE h.proyek_id = ?1 AND h.status = 'disetujui' AND h.tanggal <= '2099-12-31' AND NOT EXISTS (SELECT 1 FROM "
      "bon_absen b WHERE b.lap_id = a.lap_id AND b.tukang_id = a.tukang_id) ORDER BY h.tanggal"), "baca");
  pasti(baca.ikat(1, PROYEK), "ikat");
  struct Baris {
    std::string lap, tukang, tanggal;
    double hadir, lembur;
  };
  std::vector<Baris> semua;  // read whole first, as the engine does
  while (pasti(baca.langkah(), "langkah"))
    semua.push_back({baca.kolom_teks(0), baca.kolom_teks(1), baca.kolom_teks(2), baca.kolom_real(3), baca.kolom_real(4)});
  // Prepared once and run for each row, so the floor doesn't pay for parsing the SQL again.
  auto tulis = pasti(db.siapkan("INSERT INTO bon_absen(bon_id, lap_id, tukang_id, tanggal, hadir, lembur, nilai, libur) "
                                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, '')"), "tulis");
  for (const auto& a : semua) {
    // The value is a plain multiple of attendance, 500 for a half day, so no wage lookup or
    // overtime sum enters the floor.
    pasti(tulis.ikat_semua(BON, a.lap, a.tukang, a.tanggal, a.hadir, a.lembur, a.hadir * 1000), "ikat");
    // An INSERT returns no rows; the loop condition itself runs the statement.
    while (pasti(tulis.langkah(), "tulis")) {
    }
    tulis.ulang();
  }
  auto baris = pasti(db.siapkan("INSERT INTO bon_upah_baris(bon_id, tukang_id, hari, lembur_jam, upah_harian, "
                                "upah_pokok, lembur_nilai) VALUES (?1, ?2, 1, 0, 1, 1, 0)"), "baris");
  // One line per worker with constant amounts, as only the cost of writing the lines counts here.
  for (int i = 0; i < TUKANG; ++i) {
    char t[32];
    std::snprintf(t, sizeof t, "tk-bench-%04d", i);
    pasti(baris.ikat_semua(BON, std::string(t)), "ikat");
    while (pasti(baris.langkah(), "baris")) {
    }
    baris.ulang();
  }
}

// The voucher's row goes in first, under the same id and end date as in hitung_sqlite, so both
// ways fill an equal voucher.
void isi_bon(Db& db) {
  pasti(db.ubah("INSERT INTO bon_upah(id, proyek_id, nomor, sd, dibuat) VALUES (?1, ?2, 1, '2099-12-31', '1')", BON,
                PROYEK),
        "bon");
  pasti(hitung_bon_upah(db, BON, PROYEK, "2099-12-31"), "hitung_bon_upah");
}

// `bon` vouchers, each filled from its own five reports of ten workers.
void siapkan_daftar(Db& db, int bon) {
  // Opens its own transaction, so the caller must have committed already: SQLite refuses a BEGIN
  // inside another.
  pasti(db.jalankan("BEGIN"), "begin");
  siapkan_laporan(db, bon * 5, 10);
  // Voucher b ends on day b * 5 + 4: voucher 0 on 2010-01-05 after reports 0 to 4, voucher 1 on
  // 2010-01-10 after reports 5 to 9.
  pasti(db.ubah("WITH RECURSIVE n(b) AS (SELECT 0 UNION ALL SELECT b + 1 FROM n WHERE b < ?2 - 1) "
                "INSERT INTO bon_upah(id, proyek_id, nomor, sd, status, dibuat) SELECT printf('bon-bench-%06d', b), "
                "?1, b + 1, date('2010-01-01', '+' || (b * 5 + 4) || ' days'), 'disetujui', '1' FROM n",
                PROYEK, bon),
        "bon");
  // Filled in ascending order because only an end date is passed, no start: earlier vouchers must
  // have taken their reports before a later one is filled.
  for (int b = 0; b < bon; ++b) {
    char id[32];
    std::snprintf(id, sizeof id, "bon-bench-%06d", b);
    const std::string sd = pasti(db.nilai<std::string>("SELECT sd FROM bon_upah WHERE id = ?1", std::string(id)), "sd")
                               .value_or("");
    pasti(hitung_bon_upah(db, id, PROYEK, sd), "hitung");
  }
  pasti(db.jalankan("COMMIT"), "commit");
}

void daftar_sqlite(Db& db) {
  auto ids = pasti(db.siapkan("SELECT id FROM bon_upah WHERE proyek_id = ?1 ORDER BY nomor DESC"), "ids");
  pasti(ids.ikat(1, PROYEK), "ikat");
  auto kepala = pasti(db.siapkan("SELECT * FROM bon_upah WHERE id = ?1"), "kepala");
  auto baris = pasti(db.siapkan(
      "SELECT b.*, t.nama, t.keahlian, (SELECT count(DISTINCT a.tanggal) FROM bon_absen a WHERE a.bon_id = b.bon_id "
      "AND a.tukang_id = b.tukang_id) FROM bon_upah_baris b JOIN tukang t ON t.id = b.tukang_id WHERE b.bon_id = ?1 "
      "ORDER BY t.keahlian, t.nama"), "baris");
  // The three statements are prepared once outside the loop and used again for each voucher id.
  auto absen = pasti(db.siapkan("SELECT * FROM bon_absen WHERE bon_id = ?1 ORDER BY tanggal"), "absen");
  while (pasti(ids.langkah(), "ids")) {
    std::string id = ids.kolom_teks(0);
    langkahi_dengan({&kepala, &baris, &absen}, id);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int ulang = argc > 1 ? std::atoi(argv[1]) : 7;
  // The process id in the name keeps runs going on at the same time out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("bench-upah-" + std::to_string(::getpid()));
  fs::create_directories(dir);

  std::printf("| attendance records | `hitung_bon_upah` ms | floor ms | × |\n|---:|---:|---:|---:|\n");
  std::vector<double> hitung_ms;
  for (int catatan : {1000, 10000, 100000}) {
    const fs::path p = dir / ("hitung-" + std::to_string(catatan) + ".db");
    buat_proyek(p, 10);
    auto db = pasti(Db::buka(p.string()), "buka");
    pasti(buka_database(db), "buka_database");
    pasti(db.jalankan("BEGIN"), "begin");
    siapkan_tukang(db);
    // Reports are the record count divided by the workers: 1,000 records make 10 reports, 100,000
    // make 1,000.
    siapkan_laporan(db, catatan / TUKANG, TUKANG);
    pasti(db.jalankan("COMMIT"), "commit");
    // The order of this list fixes the results: r[0] is the engine, r[1] the floor.
    auto r = ukur_bergilir(ulang, {[&] { lalu_batalkan(db, [&] { isi_bon(db); }); },
                                   [&] { lalu_batalkan(db, [&] { hitung_sqlite(db); }); }});
    std::printf("| %d | %.2f | %.2f | %.1f |\n", catatan, r[0].median, r[1].median, r[0].median / r[1].median);
    hitung_ms.push_back(r[0].median);
  }

  std::printf("\n| vouchers | `upah.bon_daftar` ms | floor ms | × |\n|---:|---:|---:|---:|\n");
  std::vector<double> daftar_ms;
  for (int bon : {10, 100, 500}) {
    const fs::path p = dir / ("daftar-" + std::to_string(bon) + ".db");
    buat_proyek(p, 10);
    auto db = pasti(Db::buka(p.string()), "buka");
    pasti(buka_database(db), "buka_database");
    pasti(db.jalankan("BEGIN"), "begin");
    siapkan_tukang(db);
    pasti(db.jalankan("COMMIT"), "commit");
    siapkan_daftar(db, bon);
    auto r = ukur_bergilir(ulang, {[&] {
                                     auto d = upah_bon_daftar(db, {{"proyek_id", PROYEK}});
                                     // A failed listing goes to gagal instead of passing as a
                                     // quick round.
                                     if (!d) gagal("daftar: " + d.error());
                                   },
                                   [&] { daftar_sqlite(db); }});
    std::printf("| %d | %.2f | %.2f | %.1f |\n", bon, r[0].median, r[1].median, r[0].median / r[1].median);
    daftar_ms.push_back(r[0].median);
  }
  // Linear cost would show about 10× and 10× for attendance, 10× and 5× for vouchers. The indexes
  // rely on both loops having three sizes in ascending order.
  std::printf("\nGrowth per tenfold attendance: %.1f× then %.1f×; vouchers ×10 then ×5: %.1f× then %.1f×.\n",
              hitung_ms[1] / hitung_ms[0], hitung_ms[2] / hitung_ms[1], daftar_ms[1] / daftar_ms[0],
              daftar_ms[2] / daftar_ms[1]);
  fs::remove_all(dir);
  return 0;
}
