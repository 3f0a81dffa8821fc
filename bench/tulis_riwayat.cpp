// Writes whose cost must not grow with the books' history, each at 1,000
// and at 50,000 earlier rows: paying an approved voucher (`kas.status`
// "bayar"), saving an income and a transfer (`kas.simpan`) after that many
// paid, numbered vouchers of the same series, year and account, and
// storing a daily report of 20 volume lines and 10 workers
// (`lapangan.kirim`) in a contracted project of that many items. Each runs
// in a savepoint rolled back, so every round writes the same; beside it,
// its floor measured in the same run: SQLite alone inserting the same rows
// with the same savepoint. Beside the report, numbering every item of the
// project alone (`nomor_item_proyek`), which each submission did before to
// have a refusal's item names ready. All rounds run inside one transaction, so that
// no round's time is a commit's wait for the disk. Prints a Markdown table.
//
//   bench_tulis_riwayat [rounds]   rounds per size and way, 15 unless told
#include <unistd.h>

#include <string>

#include "bench/bangkit.hpp"
#include "bench/isi_riwayat.hpp"
#include "inti/src/keuangan/keuangan.hpp"
#include "inti/src/lapangan/lapangan.hpp"
#include "inti/src/lib/proyek_baca.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

constexpr int BARIS = 20, TUKANG = 10;

std::string item_id(int i) { return id("iiiiiiii", i); }
std::string tukang_id(int i) { return id("tttttttt", i); }

// The project under contract with its workers, and one approved expense
// waiting for payment.
void siapkan(Db& db) {
  pasti(db.jalankan("BEGIN"), "begin");
  pasti(db.ubah("UPDATE proyek SET tahap = 'kontrak' WHERE id = ?1", PROYEK), "tahap");
  pasti(db.ubah("UPDATE item SET vol_kontrak = volume * 100 WHERE proyek_id = ?1", PROYEK), "item");
  pasti(db.ubah("INSERT INTO kontrak(proyek_id, nomor, tanggal, mulai, waktu_hari, dibuat, diubah) "
                "VALUES (?1, 'K', '2020-01-01', '2020-01-01', 9000, '1', '1')",
                PROYEK),
        "kontrak");
  for (int i = 0; i < TUKANG; ++i)
    pasti(db.ubah("INSERT INTO tukang(id, proyek_id, nama, keahlian, dibuat) VALUES (?1, ?2, ?3, 'Pekerja', '1')",
                  tukang_id(i), PROYEK, "Tukang " + std::to_string(i)),
          "tukang");
  pasti(db.ubah("INSERT INTO kas(id, arah, rekening_id, tanggal, nilai, kategori, proyek_id, keterangan, status, "
                "pembuat, dibuat) VALUES ('bench-bayar', 'keluar', 'bank-bench', '2026-06-01', 250000, 'lain', ?1, "
                "'Sewa alat', 'disetujui', 'bench', '1')",
                PROYEK),
        "kas disetujui");
  pasti(db.jalankan("COMMIT"), "commit");
}

json laporan(int item) {
  json volume = json::array(), absen = json::array();
  for (int i = 0; i < BARIS; ++i)
    volume.push_back({{"item_id", item_id((i * 7919) % item)}, {"volume", "1,25"}, {"catatan", ""}});
  for (int i = 0; i < TUKANG; ++i) absen.push_back({{"tukang_id", tukang_id(i)}, {"hadir", 1.0}});
  return {{"proyek_id", PROYEK}, {"id", "lap-bench-baru-0001"}, {"tanggal", "2026-06-01"}, {"_oleh_id", "u9"},
          {"_oleh", "Mandor"},   {"volume", volume},            {"absen", absen},
          {"cuaca", {{"pagi", "cerah"}}}};
}

// One voucher row as SQLite alone inserts it.
void kas_sqlite(Db& db) {
  pasti(db.ubah("INSERT INTO kas(id, nomor, arah, rekening_id, tanggal, nilai, kategori, proyek_id, keterangan, "
                "status, pembuat, dibuat) VALUES ('bench-polos', 'BKM-0001/2027', 'masuk', 'bank-bench', '2026-06-01', "
                "1000, 'modal', ?1, 'Setoran', 'dibayar', 'bench', '1')",
                PROYEK),
        "kas polos");
}

// The report's rows as SQLite alone inserts them.
void lapangan_sqlite(Db& db, int item) {
  pasti(db.ubah("INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, cuaca) VALUES "
                "('lap-bench-baru-0001', ?1, '2026-06-01', 'u9', 'Mandor', '1', '{\"pagi\":\"cerah\"}')",
                PROYEK),
        "lap");
  auto v = pasti(db.siapkan("INSERT INTO lap_volume(lap_id, item_id, volume, catatan) "
                            "VALUES ('lap-bench-baru-0001', ?1, 1.25, '')"),
                 "v");
  for (int i = 0; i < BARIS; ++i) {
    pasti(v.ikat(1, item_id((i * 7919) % item)), "ikat");
    jalan_habis(v);
  }
  auto a = pasti(db.siapkan("INSERT INTO lap_absen(lap_id, tukang_id, hadir) VALUES ('lap-bench-baru-0001', ?1, 1)"),
                 "a");
  for (int i = 0; i < TUKANG; ++i) {
    pasti(a.ikat(1, tukang_id(i)), "ikat");
    jalan_habis(a);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int ulang = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
  const fs::path dir = fs::temp_directory_path() / ("bench-tulis-riwayat-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::printf("| Earlier rows | plain voucher insert ms | `kas.status` bayar ms | `kas.simpan` income ms | "
              "`kas.simpan` transfer ms | plain report insert ms | `lapangan.kirim` ms | numbering every item ms |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  const json bayar = {{"id", "bench-bayar"}, {"aksi", "bayar"}, {"rekening_id", "bank-bench"},
                      {"tanggal", "2026-06-02"}, {"_oleh", "Bench"}, {"_oleh_id", "u1"}};
  const json masuk = {{"id", "bench-masuk-0001"}, {"arah", "masuk"}, {"tanggal", "2026-06-02"}, {"nilai", 1000},
                      {"rekening_id", "bank-bench"}, {"kategori", "modal"}, {"keterangan", "Setoran modal"},
                      {"_oleh", "Bench"}, {"_oleh_id", "u1"}};
  const json pindah = {{"id", "bench-pindah-001"}, {"arah", "pindah"}, {"tanggal", "2026-06-02"}, {"nilai", 1000},
                       {"rekening_id", "bank-bench"}, {"rekening_ke", "kas-bench"}, {"_oleh", "Bench"},
                       {"_oleh_id", "u1"}};
  for (int n : {1000, 50000}) {
    const fs::path p = dir / (std::to_string(n) + ".db");
    buat_proyek(p, n);
    auto db = pasti(Db::buka(p.string()), "buka");
    pasti(buka_database(db), "buka_database");
    isi_kas(db, n);
    siapkan(db);
    const json lap = laporan(n);
    auto tulis = [&](auto op, const json& args, const char* nama) {
      return [&db, op, &args, nama] {
        lalu_batalkan(db, [&] {
          auto h = op(db, args);
          if (!h) gagal(std::string(nama) + ": " + h.error());
        });
      };
    };
    // One transaction around the rounds: each round's savepoint is then
    // released without a commit, so no round waits for the disk.
    pasti(db.jalankan("BEGIN"), "begin");
    auto r = ukur_bergilir(ulang, {
                                      [&] { lalu_batalkan(db, [&] { kas_sqlite(db); }); },
                                      tulis(kas_status, bayar, "kas.status"),
                                      tulis(kas_simpan, masuk, "kas.simpan masuk"),
                                      tulis(kas_simpan, pindah, "kas.simpan pindah"),
                                      [&] { lalu_batalkan(db, [&] { lapangan_sqlite(db, n); }); },
                                      tulis(lapangan_kirim, lap, "lapangan.kirim"),
                                      [&] {
                                        auto m = nomor_item_proyek(db, PROYEK);
                                        if (!m || m->size() != size_t(n)) gagal("nomor_item_proyek");
                                      },
                                  });
    pasti(db.jalankan("ROLLBACK"), "rollback");
    std::printf("| %d | %.3f | %.3f | %.3f | %.3f | %.3f | %.3f | %.3f |\n", n, r[0].median, r[1].median,
                r[2].median, r[3].median, r[4].median, r[5].median, r[6].median);
    std::fflush(stdout);
  }
  std::printf("\nMedians of %d rounds taken in turn after 2 warm-up turns; every write in a savepoint rolled "
              "back.\n",
              ulang);
  fs::remove_all(dir);
  return 0;
}
