// The registers on a generated contracted project of 100 items, each size
// doubling the one before: the quality register list (`mutu.catatan_daftar`)
// of 500, 1,000 and 2,000 notes with one attachment of 64 KiB each; the
// quality recap (`mutu.rekap`) of 50, 100 and 200 plan rows with 25 tests
// per row (1,250 to 5,000 tests) and a year of approved reports; the monthly
// safety recap (`k3.bulanan`) over one, two and three years of a safety
// note and an approved report of 10 workers a day. Beside each, its floor
// measured in the same run: SQLite alone stepping through the rows the
// operation reads. Prints a Markdown table and the growth per step.
//
//   bench_register [rounds]   rounds per size and way, 9 unless told
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "bench/bangkit.hpp"
#include "inti/src/catatan/catatan.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/mutu/mutu.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

// Day zero for the generated data: the contract starts here, and notes and daily reports are dated
// by adding their row number to it.
const char* MULAI = "2020-01-01";

void kontrak(Db& db) {
  pasti(db.ubah("UPDATE proyek SET tahap = 'kontrak' WHERE id = ?1", PROYEK), "tahap");
  pasti(db.ubah("UPDATE item SET vol_kontrak = volume * 100 WHERE proyek_id = ?1", PROYEK), "item");
  // 1,460 days from 2020-01-01 run to 2023-12-30, so both the longest run of reports (1,095 days,
  // to 2022-12-30) and the clock set in `main` fall inside the contract.
  pasti(db.ubah("INSERT INTO kontrak(proyek_id, nomor, tanggal, mulai, waktu_hari, dibuat, diubah) "
                "VALUES (?1, 'K', '2019-12-01', ?2, 1460, '1', '1')",
                PROYEK, MULAI),
        "kontrak");
}

// Notes of one kind, one a day from the start, with their `isi`.
void catatan(Db& db, const char* jenis, const char* awalan, int n, const std::string& isi) {
  // The recursive query yields r = 0 to n - 1. The kind is part of the id, so several kinds can
  // share a database, but a second call for the same kind would repeat ids. Dates fold back after
  // 1,000 days (r = 1000 lands on the start date again), items cycle through the project's 100,
  // and every seventh note from r = 0 fails: 72 of 500. A '#' in `isi` becomes r % 200; text
  // without one is stored unchanged.
  pasti(db.ubah("WITH RECURSIVE n(r) AS (SELECT 0 UNION ALL SELECT r + 1 FROM n WHERE r < ?2 - 1) "
                "INSERT INTO catatan(id, proyek_id, jenis, nomor, tanggal, judul, isi, status, item_id, dibuat, "
                "diubah, riwayat) SELECT printf('%s-%08d', ?3, r), ?1, ?3, printf('%s-%03d', ?4, r + 1), "
                "date(?5, '+' || (r % 1000) || ' days'), 'Catatan ' || r, replace(?6, '#', r % 200), "
                "CASE WHEN r % 7 = 0 THEN 'tidak lulus' ELSE 'lulus' END, "
                "printf('iiiiiiii-0000-4000-8000-%012d', r % 100), '1', '1', '[{\"ke\":\"lulus\"}]' FROM n",
                PROYEK, n, jenis, awalan, MULAI, isi),
        "catatan");
}

// Fills a fresh database with ten workers and `hari` consecutive daily reports, each with full
// attendance and one volume row. Call it once per database: the worker and report ids are fixed,
// and the later inserts take whole tables.
void laporan(Db& db, int hari) {
  for (int i = 0; i < 10; ++i)
    pasti(db.ubah("INSERT INTO tukang(id, proyek_id, nama, keahlian, dibuat) VALUES (?1, ?2, ?3, 'Pekerja', '1')",
                  id("tttttttt", i), PROYEK, "Tukang " + std::to_string(i)),
          "tukang");
  // The status has to be 'disetujui', because the floor queries count only reports in that state.
  pasti(db.ubah("WITH RECURSIVE n(r) AS (SELECT 0 UNION ALL SELECT r + 1 FROM n WHERE r < ?2 - 1) "
                "INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, status, cuaca) "
                "SELECT printf('lap-bench-%06d', r), ?1, date(?3, '+' || r || ' days'), 'u1', 'Mandor', "
                "printf('%013d', r), 'disetujui', '{}' FROM n",
                PROYEK, hari, MULAI),
        "laporan");
  // A cross join without a condition: each report is paired with each worker, so 365 reports give
  // 3,650 attendance rows.
  pasti(db.ubah("INSERT INTO lap_absen(lap_id, tukang_id, hadir, lembur) SELECT h.id, t.id, 1, 0 FROM lap_harian h, "
                "tukang t"),
        "absen");
  // Rowids start at 1 in the fresh table, so 365 reports give items 1 to 65 four rows each and the
  // other 35 items three.
  pasti(db.ubah("INSERT INTO lap_volume(lap_id, item_id, volume) SELECT h.id, "
                "printf('iiiiiiii-0000-4000-8000-%012d', h.rowid % 100), 0.5 FROM lap_harian h"),
        "volume");
}

// The floor: prepares `sql`, binds the project to ?1 and steps to the end. Each column is only
// asked whether it is null, so no value is turned into a string or JSON. The query must therefore
// use ?1 as its one parameter.
int64_t langkahi(Db& db, const char* sql) {
  auto st = pasti(db.siapkan(sql), "select");
  pasti(st.ikat(1, std::string(PROYEK)), "ikat");
  int64_t n = 0;
  while (pasti(st.langkah(), "langkah")) {
    for (int k = 0, m = st.jumlah_kolom(); k < m; ++k) (void)st.kolom_null(k);
    ++n;
  }
  return n;
}

// Builds a contracted project in its own file and returns with a transaction still open, so the
// caller's bulk inserts share one commit. The caller must run COMMIT before measuring.
Db baru(const fs::path& p) {
  buat_proyek(p, 100);
  auto db = pasti(Db::buka(p.string()), "buka");
  pasti(buka_database(db), "buka_database");
  pasti(db.jalankan("BEGIN"), "begin");
  kontrak(db);
  return db;
}

// Wraps an operation as a callable without arguments for the timer. It holds `db` by reference, so
// the database must outlive it; `apa` serves only to label an error.
std::function<void()> op(Db& db, const char* apa, Penangan f) {
  return [&db, apa, f] {
    auto r = f(db, json{{"proyek_id", PROYEK}});
    if (!r) gagal(std::string(apa) + ": " + r.error());
  };
}

// Fixes the register to "mutu" so that the list has the two-argument form `op` takes.
HasilOperasi daftar_mutu(Db& db, const json& a) { return catatan_daftar(db, "mutu", a); }

}  // namespace

int main(int argc, char** argv) {
  int ulang = argc > 1 ? std::atoi(argv[1]) : 9;
  const fs::path dir = fs::temp_directory_path() / ("bench-register-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  atur_zona("WIB");
  // Pins the clock to a day after the last generated date, so anything that depends on today comes
  // out the same in every run.
  atur_jam_uji(*tanggal_ke_hari("2023-06-01") * 86'400'000);
  std::printf("| operation | rows | ms | floor ms |\n|---|---:|---:|---:|\n");
  std::vector<double> daftar_ms, rekap_ms, k3_ms;

  for (int n : {500, 1000, 2000}) {
    Db db = baru(dir / ("daftar-" + std::to_string(n) + ".db"));
    catatan(db, "uji", "UJI", n, R"({"uji":"Slump","nilai":10,"lulus":true})");
    // One attachment for each note in the table, which holds only tests here. At 2,000 notes the
    // blobs come to 125 MiB.
    pasti(db.ubah("INSERT INTO catatan_berkas(id, catatan_id, nama, mime, data, ukuran, dibuat) SELECT 'b-' || id, "
                  "id, 'lab.pdf', 'application/pdf', zeroblob(65536), 65536, '1' FROM catatan"),
          "berkas");
    pasti(db.jalankan("COMMIT"), "commit");
    // Results come back in the order of the list: m[0] is the operation, m[1] its floor.
    const auto m = ukur_bergilir(ulang, {op(db, "daftar", daftar_mutu), [&] {
                                           langkahi(db, "SELECT c.*, i.uraian FROM catatan c LEFT JOIN item i ON "
                                                        "i.id = c.item_id WHERE c.proyek_id = ?1 AND c.jenis IN "
                                                        "('uji', 'ncr') ORDER BY c.tanggal DESC, c.nomor DESC");
                                           // Leaves out the `data` column, so the floor reads the
                                           // attachments' details but not their contents.
                                           langkahi(db, "SELECT b.catatan_id, b.id, b.nama, b.ukuran FROM "
                                                        "catatan_berkas b JOIN catatan c ON c.id = b.catatan_id "
                                                        "WHERE c.proyek_id = ?1");
                                         }});
    std::printf("| mutu.catatan_daftar | %d notes | %.2f | %.2f |\n", n, m[0].median, m[1].median);
    daftar_ms.push_back(m[0].median);
  }

  for (int baris : {50, 100, 200}) {
    Db db = baru(dir / ("rekap-" + std::to_string(baris) + ".db"));
    laporan(db, 365);
    pasti(db.ubah("WITH RECURSIVE n(r) AS (SELECT 0 UNION ALL SELECT r + 1 FROM n WHERE r < ?2 - 1) "
                  "INSERT INTO mutu_rencana(id, proyek_id, urut, item_id, uji, per, minimum, syarat_min) "
                  "SELECT printf('ru-%06d', r), ?1, r + 1, printf('iiiiiiii-0000-4000-8000-%012d', r % 100), "
                  "'Uji ' || r, 5, 1, 20 FROM n",
                  PROYEK, baris),
          "rencana");
    // The `rencana_id` written here is only a placeholder, replaced by the next statement.
    catatan(db, "uji", "UJI", baris * 25, R"({"uji":"Slump","rencana_id":"ru-000#","lulus":true})");
    // Spreads the tests evenly over the plan rows: with 50 rows, rowids 1 to 1,250 give each of
    // ru-000000 to ru-000049 exactly 25 tests. It has no condition, so it must run before the
    // 'ncr' notes are added, or they would be given a plan row too.
    pasti(db.ubah("UPDATE catatan SET isi = json_set(isi, '$.rencana_id', printf('ru-%06d', rowid % ?1))", baris),
          "rencana_id");
    catatan(db, "ncr", "NCR", baris, "{}");
    pasti(db.jalankan("COMMIT"), "commit");
    const auto m = ukur_bergilir(ulang, {op(db, "rekap", mutu_rekap), [&] {
                                           langkahi(db, "SELECT v.item_id, v.volume FROM lap_volume v JOIN "
                                                        "lap_harian h ON h.id = v.lap_id WHERE h.proyek_id = ?1 "
                                                        "AND h.status = 'disetujui'");
                                           langkahi(db, "SELECT * FROM catatan WHERE proyek_id = ?1 AND jenis IN "
                                                        "('uji', 'ncr')");
                                           langkahi(db, "SELECT * FROM mutu_rencana WHERE proyek_id = ?1");
                                         }});
    std::printf("| mutu.rekap | %d rows, %d tests | %.2f | %.2f |\n", baris, baris * 25, m[0].median, m[1].median);
    rekap_ms.push_back(m[0].median);
  }

  // The sizes here grow by a year at a time, not by doubling.
  for (int tahun : {1, 2, 3}) {
    Db db = baru(dir / ("k3-" + std::to_string(tahun) + ".db"));
    laporan(db, 365 * tahun);
    catatan(db, "k3", "K3", 365 * tahun, R"({"kategori":"insiden","tingkat":"ringan","korban":1})");
    pasti(db.jalankan("COMMIT"), "commit");
    const auto m = ukur_bergilir(ulang, {op(db, "k3", k3_bulanan), [&] {
                                           langkahi(db, "SELECT h.tanggal, a.hadir FROM lap_absen a JOIN lap_harian h "
                                                        "ON h.id = a.lap_id WHERE h.proyek_id = ?1 AND h.status = "
                                                        "'disetujui'");
                                           langkahi(db, "SELECT * FROM catatan WHERE proyek_id = ?1 AND jenis = 'k3'");
                                         }});
    std::printf("| k3.bulanan | %d years | %.2f | %.2f |\n", tahun, m[0].median, m[1].median);
    k3_ms.push_back(m[0].median);
  }
  // Takes the pinned clock away again once the last measurement is done.
  atur_jam_uji(std::nullopt);
  // Each ratio divides a median by the one for the size before, so every loop above must have
  // pushed three figures. Time in proportion to the rows would show about 2× twice for daftar and
  // rekap, but 2× then 1.5× for k3, whose sizes are one, two and three years.
  std::printf("\nGrowth per step: daftar %.2f× then %.2f×, rekap %.2f× then %.2f×, k3 %.2f× then %.2f×.\n",
              daftar_ms[1] / daftar_ms[0], daftar_ms[2] / daftar_ms[1], rekap_ms[1] / rekap_ms[0],
              rekap_ms[2] / rekap_ms[1], k3_ms[1] / k3_ms[0], k3_ms[2] / k3_ms[1]);
  // Each `Db` was local to its loop pass, so the files are closed by now.
  fs::remove_all(dir);
  return 0;
}
