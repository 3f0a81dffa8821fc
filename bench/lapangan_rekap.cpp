// Field recaps and the S-curve on a generated contracted project of 1,000
// scheduled items with one, two and four years of approved daily reports
// of 20 volume lines and 10 workers each (7,300, 14,600 and 29,200 lines),
// today being the last report's day: the weekly recap of the current week
// and the monthly recap of the current month (`lapangan.rekap`), and the
// S-curve (`lapangan.kurva`). Beside each, its floor measured in the same
// run: SQLite alone stepping through the rows the operation reads (the
// project's counting volume lines, and for the recap the period's reports
// and attendance); and with SQLite reading the estimate's rows too. The
// schedule alone (`jadwal`, which both call): its reply written as text
// from the light estimate, as the server sends it, beside the same reply
// built as a tree from the estimate's tree and written, and beside SQLite
// reading the estimate's rows. The same at 50,000 items over one year, with the
// phone form (`lapangan.ringkas`, whole and as the phone asks for it, and
// its search `lapangan.cari`) and each call's peak memory beside its reply.
// Prints Markdown tables.
//
//   bench_lapangan_rekap [rounds]   rounds per size and way, 9 unless told
#include <malloc.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "bench/bangkit.hpp"
#include "inti/src/lapangan/lapangan.hpp"
#include "inti/src/rab/jadwal.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/tanggal.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

constexpr int ITEM = 1000, TUKANG = 10, BARIS = 20;
const char* MULAI = "2020-01-01";

void siapkan(Db& db, int laporan) {
  pasti(db.jalankan("BEGIN"), "begin");
  pasti(db.ubah("UPDATE proyek SET tahap = 'kontrak' WHERE id = ?1", PROYEK), "tahap");
  // Every item scheduled over a quarter of the four years, staggered.
  pasti(db.ubah("UPDATE item SET vol_kontrak = volume * 400, hs_kontrak = 1000, mulai = 1 + (rowid % 157), "
                "durasi = 52 WHERE proyek_id = ?1",
                PROYEK),
        "item");
  pasti(db.ubah("INSERT INTO kontrak(proyek_id, nomor, tanggal, mulai, waktu_hari, dibuat, diubah) "
                "VALUES (?1, 'K', '2019-12-01', ?2, 1460, '1', '1')",
                PROYEK, MULAI),
        "kontrak");
  isi_tukang(db, TUKANG);
  // Report r, one a day from the start, installs 20 consecutive items.
  pasti(db.ubah("WITH RECURSIVE n(r) AS (SELECT 0 UNION ALL SELECT r + 1 FROM n WHERE r < ?2 - 1) "
                "INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, status, cuaca, jam_hujan) "
                "SELECT printf('lap-bench-%06d', r), ?1, date(?3, '+' || r || ' days'), 'u1', 'Mandor', "
                "printf('%013d', r), 'disetujui', CASE WHEN r % 5 = 0 THEN '{\"siang\":\"hujan\"}' ELSE '{}' END, "
                "NULL FROM n",
                PROYEK, laporan, MULAI),
        "laporan");
  pasti(db.ubah("WITH RECURSIVE n(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM n WHERE k < ?1 * ?2 - 1) "
                "INSERT INTO lap_volume(lap_id, item_id, volume) "
                "SELECT printf('lap-bench-%06d', k / ?2), "
                "printf('iiiiiiii-0000-4000-8000-%012d', ((k / ?2) * ?2 + k % ?2) % 1000), 0.5 FROM n",
                laporan, BARIS),
        "volume");
  pasti(db.ubah("INSERT INTO lap_absen(lap_id, tukang_id, hadir, lembur) SELECT h.id, t.id, 1, 0 FROM lap_harian h, "
                "tukang t"),
        "absen");
  pasti(db.jalankan("COMMIT"), "commit");
}

int64_t langkahi(Db& db, const char* sql, const std::string& a, const std::string& b = "",
                 const std::string& c = "") {
  auto st = pasti(db.siapkan(sql), "select");
  pasti(st.ikat(1, a), "ikat");
  if (!b.empty()) pasti(st.ikat(2, b), "ikat");
  if (!c.empty()) pasti(st.ikat(3, c), "ikat");
  int64_t n = 0;
  while (pasti(st.langkah(), "langkah")) {
    for (int k = 0, m = st.jumlah_kolom(); k < m; ++k) (void)st.kolom_null(k);
    ++n;
  }
  return n;
}

void garis_sqlite(Db& db) {
  langkahi(db,
           "SELECT v.item_id, v.volume, h.tanggal FROM lap_volume v JOIN lap_harian h ON h.id = v.lap_id "
           "WHERE h.proyek_id = ?1 AND h.status = 'disetujui'",
           PROYEK);
}

void rekap_sqlite(Db& db, const std::string& dari, const std::string& sampai) {
  garis_sqlite(db);
  langkahi(db, "SELECT * FROM lap_harian WHERE proyek_id = ?1 AND tanggal BETWEEN ?2 AND ?3", PROYEK, dari, sampai);
  langkahi(db,
           "SELECT * FROM lap_harian h JOIN lap_absen a ON a.lap_id = h.id JOIN tukang t ON t.id = a.tukang_id "
           "WHERE h.proyek_id = ?1 AND h.tanggal BETWEEN ?2 AND ?3",
           PROYEK, dari, sampai);
}

// The process's peak resident growth over one call, in MiB, with the size
// of its reply text.
template <class F>
std::pair<double, double> puncak_mib(F&& satu) {
  reset_puncak();
  const long awal = status_kib("VmRSS:");
  const size_t n = satu();
  return {(status_kib("VmHWM:") - awal) / 1024.0, n / 1048576.0};
}

}  // namespace

int main(int argc, char** argv) {
  int ulang = argc > 1 ? std::atoi(argv[1]) : 9;
  const fs::path dir = fs::temp_directory_path() / ("bench-rekap-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::printf("| items | years | lines | weeks | rekap week ms | rekap month ms | floor ms | floor with estimate ms | "
              "kurva ms | floor ms | floor with estimate ms | jadwal ms | jadwal as tree ms | floor: estimate rows ms | "
              "ringkas ms | ringkas berjalan ms | lapangan.cari ms |\n"
              "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  std::vector<double> minggu_ms, kurva_ms;
  std::vector<std::string> memori;
  atur_zona("WIB");
  for (auto [item, tahun] : {std::pair{ITEM, 1}, {ITEM, 2}, {ITEM, 4}, {50'000, 1}}) {
    const int laporan = 365 * tahun;
    const fs::path p = dir / ("rekap-" + std::to_string(item) + "-" + std::to_string(tahun) + ".db");
    buat_proyek(p, item);
    auto db = pasti(Db::buka(p.string()), "buka");
    pasti(buka_database(db), "buka_database");
    siapkan(db, laporan);
    const int64_t akhir = *tanggal_ke_hari(MULAI) + laporan - 1;
    atur_jam_uji(akhir * 86'400'000 + 3'600'000);
    const std::string sampai = tanggal_dari_hari(akhir), dari = tanggal_dari_hari(akhir - 6);

    auto op = [&](const char* apa, json args, Penangan f) -> std::function<void()> {
      return [&db, apa, args = std::move(args), f] {
        auto r = f(db, args);
        if (!r) gagal(std::string(apa) + ": " + r.error());
      };
    };
    // A reply written as text is timed as the server sends it.
    auto op_teks = [&](const char* apa, json args, PenanganTeks f) -> std::function<size_t()> {
      return [&db, apa, args = std::move(args), f] {
        auto r = f(db, args);
        if (!r) gagal(std::string(apa) + ": " + r.error());
        return r->isi.size();
      };
    };
    auto tanpa_ukuran = [](std::function<size_t()> f) -> std::function<void()> { return [f] { f(); }; };
    const json arg = {{"proyek_id", PROYEK}};
    const auto rekap_minggu = op_teks("rekap", arg, lapangan_rekap_teks);
    const auto ringkas = op_teks("ringkas", arg, lapangan_ringkas_teks);
    const auto ringkas_berjalan =
        op_teks("ringkas berjalan", {{"proyek_id", PROYEK}, {"pekerjaan", "berjalan"}}, lapangan_ringkas_teks);
    const auto cari = op_teks("cari", {{"proyek_id", PROYEK}, {"cari", "beton"}}, lapangan_cari_teks);
    // Measured in turn, round by round, so that the machine's load falls on
    // every way alike.
    const auto m = ukur_bergilir(ulang, {
                                            tanpa_ukuran(rekap_minggu),
                                            tanpa_ukuran(op_teks("rekap bulan", {{"proyek_id", PROYEK}, {"jenis", "bulan"}},
                                                                 lapangan_rekap_teks)),
                                            [&] { rekap_sqlite(db, dari, sampai); },
                                            [&] { baca_rab_saja(db), rekap_sqlite(db, dari, sampai); },
                                            op("kurva", arg, lapangan_kurva),
                                            [&] { garis_sqlite(db); },
                                            [&] { baca_rab_saja(db), garis_sqlite(db); },
                                            tanpa_ukuran(op_teks("jadwal", arg, jadwal_teks)),
                                            [&] {
                                              auto r = jadwal_dari_rab(db, PROYEK, pasti(hitung_rab(db, PROYEK), "rab"));
                                              if (!r) gagal("jadwal: " + r.error());
                                              (void)r->dump(-1, ' ', false, json::error_handler_t::replace).size();
                                            },
                                            [&] { baca_rab_saja(db); },
                                            tanpa_ukuran(ringkas),
                                            tanpa_ukuran(ringkas_berjalan),
                                            tanpa_ukuran(cari),
                                        });
    auto k = pasti(lapangan_kurva(db, arg), "kurva");
    std::printf("| %d | %d | %d | %zu |", item, tahun, laporan * BARIS, k["realisasi"].size());
    for (const auto& r : m) std::printf(" %.2f |", r.median);
    std::printf("\n");
    minggu_ms.push_back(m[0].median);
    kurva_ms.push_back(m[4].median);
    if (item > ITEM) {
      malloc_trim(0);
      for (auto [apa, f] : {std::pair{"lapangan.rekap", rekap_minggu}, {"lapangan.ringkas", ringkas},
                            {"lapangan.ringkas berjalan", ringkas_berjalan}, {"lapangan.cari", cari}}) {
        auto [puncak, balas] = puncak_mib(f);
        char t[200];
        std::snprintf(t, sizeof t, "| %s | %d | %.2f | %.1f |", apa, item, balas, puncak);
        memori.push_back(t);
        malloc_trim(0);
      }
      auto [puncak, balas] = puncak_mib([&] {
        auto r = pasti(lapangan_kurva(db, arg), "kurva");
        return r.dump().size();
      });
      char t[200];
      std::snprintf(t, sizeof t, "| lapangan.kurva | %d | %.2f | %.1f |", item, balas, puncak);
      memori.push_back(t);
    }
  }
  atur_jam_uji(std::nullopt);
  std::printf("\nGrowth per doubled years: rekap %.2f× then %.2f×, kurva %.2f× then %.2f×.\n",
              minggu_ms[1] / minggu_ms[0], minggu_ms[2] / minggu_ms[1], kurva_ms[1] / kurva_ms[0],
              kurva_ms[2] / kurva_ms[1]);
  std::printf("\n| call | items | reply MiB | peak growth MiB |\n|---|---:|---:|---:|\n");
  for (const auto& t : memori) std::printf("%s\n", t.c_str());
  fs::remove_all(dir);
  return 0;
}
