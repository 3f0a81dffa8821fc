// The whole-project reads of a contractor's size in the engine, on a
// project laid out as the running program leaves one: every analysis the
// project's own with the code `analisa.buat` gives it (AS.001 … AS.150000,
// made one after another before any item), 10 component lines each and the
// foreman an eleventh in 15 of every 16; sections and items with random
// ids as an import makes them, 25 items to a section, each item priced by
// its own analysis, the contract's prices frozen; a week of approved daily
// reports of 20 lines. Timed in turn: `proyek.hitung` as the server sends
// it (text), the week's `lapangan.rekap`, and beside them SQLite stepping
// through the estimate's rows (the floor), every size in the same turns.
// The growth from the first size to each further one is printed beside the
// growth of the items.
//
//   bench_skala_mesin [rounds] [items …]   7 rounds, 50,000 and 150,000 items unless told
//
// KESTROVA_BENCH_SIMPAN=<folder> keeps the workspace files there (built
// once, reused by a later run), so that a profiler can be run on the
// reads alone.
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/bangkit.hpp"
#include "inti/src/lapangan/lapangan.hpp"
#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/rab/rab.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

constexpr int TUKANG = 10, HARI = 7, BARIS_LAPORAN = 20;
const char* MULAI = "2026-01-12";

double cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

std::string kode_analisa(int n) {
  std::string a = std::to_string(n);
  if (a.size() < 3) a.insert(0, 3 - a.size(), '0');
  return "AS." + a;
}

void bangun(const fs::path& p, int n) {
  auto db = pasti(Db::buka(p.string()), "buka");
  pasti(buka_database(db), "buka_database");
  const std::string t = "1765000000000";
  pasti(db.jalankan("BEGIN"), "begin");
  pasti(db.ubah("INSERT INTO proyek(id, nama, oh, ppn, rhs, dibuat, diubah, tahap) VALUES (?1, ?2, 10, 11, 0, ?3, ?3, "
                "'kontrak')",
                PROYEK, "Gedung " + std::to_string(n) + " item", t),
        "proyek");
  {
    auto st = pasti(db.siapkan("INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) "
                               "VALUES (?1, ?2, ?3, 'm3', ?4, ?5, ?6)"),
                    "harga");
    const char* jenis[] = {"A", "B", "C"};
    for (int k = 0; k <= KOMPONEN; ++k) {
      st.ulang();
      const bool mandor = k == KOMPONEN;
      pasti(st.ikat_semua(PROYEK, kode_analisa(k + 1).replace(0, 3, "KP."),
                          mandor ? std::string("Mandor") : "Komponen " + std::to_string(k), mandor ? "A" : jenis[k % 3],
                          mandor ? 175'000.0 : 1000.0 + 137.0 * k, t),
            "harga");
      jalan_habis(st);
    }
  }
  const std::string mandor = kode_analisa(KOMPONEN + 1).replace(0, 3, "KP.");
  {
    // The analyses first, each with its lines, as one call of the program
    // writes them.
    auto a = pasti(db.siapkan("INSERT INTO ahsp(proyek_id, kode, uraian, satuan, divisi, sumber) "
                              "VALUES (?1, ?2, ?3, 'm3', 'Analisa sendiri', 'proyek')"),
                   "ahsp");
    auto ak = pasti(
        db.siapkan("INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) VALUES (?1, ?2, ?3, ?4, ?5)"),
        "ahsp_komp");
    for (int i = 0; i < n; ++i) {
      const std::string ka = kode_analisa(i + 1);
      pasti(a.ikat_semua(PROYEK, ka, "Analisa " + std::to_string(i)), "ahsp");
      jalan_habis(a);
      int urut = 0;
      for (int j = 0; j < BARIS_ANALISA; ++j) {
        pasti(ak.ikat_semua(PROYEK, ka, ++urut, kode_analisa((i * 7 + j * 31) % KOMPONEN + 1).replace(0, 3, "KP."),
                            0.05 + 0.1 * j),
              "ahsp_komp");
        jalan_habis(ak);
      }
      if (i % 16 != 15) {
        pasti(ak.ikat_semua(PROYEK, ka, ++urut, mandor, 0.025), "ahsp_komp");
        jalan_habis(ak);
      }
    }
  }
  std::vector<std::string> item_id;
  {
    auto b = pasti(
        db.siapkan("INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES (?1, ?2, ?3, ?4, ?5, ?5)"),
        "bagian");
    auto it = pasti(db.siapkan("INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, satuan, volume, "
                               "dibuat, diubah, hs_kontrak, vol_kontrak) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 'm3', ?7, ?8, "
                               "?8, ?9, ?7)"),
                    "item");
    std::string bagian_id;
    for (int i = 0; i < n; ++i) {
      if (i % ITEM_PER_BAGIAN == 0) {
        const int nb = i / ITEM_PER_BAGIAN;
        bagian_id = uuid_v4();
        pasti(b.ikat_semua(bagian_id, PROYEK, double(nb + 1), "Bagian " + std::to_string(nb + 1), t), "bagian");
        jalan_habis(b);
      }
      item_id.push_back(uuid_v4());
      pasti(it.ikat_semua(item_id.back(), PROYEK, bagian_id, double(i % ITEM_PER_BAGIAN + 1), kode_analisa(i + 1),
                          "Pekerjaan " + std::to_string(i), 1.5 + (i % 97), t, 1000.0 + 13.0 * (i % 101)),
            "item");
      jalan_habis(it);
    }
  }
  pasti(db.ubah("INSERT INTO kontrak(proyek_id, nomor, tanggal, mulai, waktu_hari, dibuat, diubah) "
                "VALUES (?1, 'HK.02/001', '2026-01-05', ?2, 730, '1', '1')",
                PROYEK, MULAI),
        "kontrak");
  isi_tukang(db, TUKANG);
  // A week of approved reports to the last day, 20 items each spread over
  // the estimate.
  const int64_t akhir = *tanggal_ke_hari(MULAI) + 7 * 20 - 1;
  for (int d = 0; d < HARI; ++d) {
    const std::string lap = id("lapbench", d);
    pasti(db.ubah("INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, status, cuaca, "
                  "jam_hujan) VALUES (?1, ?2, ?3, 'u1', 'Mandor', ?4, 'disetujui', '{\"pagi\":\"cerah\"}', NULL)",
                  lap, PROYEK, tanggal_dari_hari(akhir - HARI + 1 + d), std::to_string(d)),
          "laporan");
    for (int i = 0; i < BARIS_LAPORAN; ++i)
      pasti(db.ubah("INSERT INTO lap_volume(lap_id, item_id, volume) VALUES (?1, ?2, 1.25)", lap,
                    item_id[static_cast<size_t>((d * BARIS_LAPORAN + i) * 7919) % item_id.size()]),
            "volume");
  }
  pasti(db.ubah("INSERT INTO lap_absen(lap_id, tukang_id, hadir, lembur) SELECT h.id, t.id, 1, 0 FROM lap_harian h, "
                "tukang t"),
        "absen");
  pasti(db.jalankan("COMMIT"), "commit");
}

}  // namespace

int main(int argc, char** argv) {
  const int ulang = argc > 1 ? std::atoi(argv[1]) : 7;
  std::vector<int> ukuran;
  for (int i = 2; i < argc; ++i) ukuran.push_back(std::atoi(argv[i]));
  if (ukuran.empty()) ukuran = {50'000, 150'000};
  const char* simpan = std::getenv("KESTROVA_BENCH_SIMPAN");
  const fs::path dir = simpan ? fs::path(simpan) : fs::temp_directory_path() / ("bench-skala-mesin-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  atur_zona("WIB");
  const int64_t akhir = *tanggal_ke_hari(MULAI) + 7 * 20 - 1;
  atur_jam_uji(akhir * 86'400'000 + 3'600'000);

  // Every size open at once and measured in one round-robin, size after
  // size within each turn: the machine's load falls on every size alike,
  // so the growth from size to size is the reads' own.
  std::vector<Db> db;
  for (int n : ukuran) {
    const fs::path p = dir / ("skala-" + std::to_string(n) + ".db");
    if (!simpan || !fs::exists(p)) {
      fs::remove(p);
      const auto t = Jam::now();
      bangun(p, n);
      std::fprintf(stderr, "%d items built in %.1f s\n", n, ms_sejak(t) / 1000);
    }
    db.push_back(pasti(Db::buka(p.string()), "buka"));
    pasti(buka_database(db.back()), "buka_database");
  }
  const json arg_rab = {{"id", PROYEK}}, arg_rekap = {{"proyek_id", PROYEK}};
  std::vector<std::function<void()>> cara;
  for (Db& d : db) {
    auto teks = [&d](PenanganTeks f, const json& a, const char* apa) -> std::function<void()> {
      return [&d, f, a, apa] {
        auto r = f(d, a);
        if (!r) gagal(std::string(apa) + ": " + r.error());
      };
    };
    cara.push_back(teks(proyek_hitung_teks, arg_rab, "proyek.hitung"));
    cara.push_back(teks(lapangan_rekap_teks, arg_rekap, "lapangan.rekap"));
    cara.push_back([&d] { baca_rab_saja(d); });
  }
  // Wall time and the thread's own CPU time of each call: on a shared
  // machine the wall time waits for a core as well, the CPU time much less.
  std::vector<std::vector<double>> ms(cara.size()), cpu(cara.size());
  for (int i = 0; i < ulang + 2; ++i)
    for (size_t k = 0; k < cara.size(); ++k) {
      const auto t = Jam::now();
      const double c = cpu_ms();
      cara[k]();
      if (i < 2) continue;  // warm-up turns
      cpu[k].push_back(cpu_ms() - c);
      ms[k].push_back(ms_sejak(t));
    }
  std::vector<Ringkas> m, mc;
  for (size_t k = 0; k < cara.size(); ++k) m.push_back(ringkas(ms[k])), mc.push_back(ringkas(cpu[k]));
  std::printf("| items | `proyek.hitung` ms (CPU) | `lapangan.rekap` week ms (CPU) | floor: SQLite stepping the estimate's "
              "rows ms (CPU) | hitung / floor (CPU) | rekap / floor (CPU) |\n|---:|---:|---:|---:|---:|---:|\n");
  for (size_t i = 0; i < ukuran.size(); ++i) {
    const Ringkas *r = &m[i * 3], *c = &mc[i * 3];
    std::printf("| %d | %.1f (%.1f) | %.1f (%.1f) | %.1f (%.1f) | %.2f (%.2f) | %.2f (%.2f) |\n", ukuran[i], r[0].median,
                c[0].median, r[1].median, c[1].median, r[2].median, c[2].median, r[0].median / r[2].median,
                c[0].median / c[2].median, r[1].median / r[2].median, c[1].median / c[2].median);
  }
  auto tumbuh = [&](const std::vector<Ringkas>& x, size_t i, size_t k) { return x[i * 3 + k].median / x[k].median; };
  for (size_t i = 1; i < ukuran.size(); ++i)
    std::printf("\n%d → %d items (%.2f× the items), wall (CPU): `proyek.hitung` %.2f× (%.2f×), `lapangan.rekap` "
                "%.2f× (%.2f×), floor %.2f× (%.2f×)\n",
                ukuran[0], ukuran[i], double(ukuran[i]) / ukuran[0], tumbuh(m, i, 0), tumbuh(mc, i, 0), tumbuh(m, i, 1),
                tumbuh(mc, i, 1), tumbuh(m, i, 2), tumbuh(mc, i, 2));
  atur_jam_uji(std::nullopt);
  if (!simpan) fs::remove_all(dir);
  return 0;
}
