// `ahsp.cari` in the engine on a project whose analyses are all its own
// (as `analisa.buat` makes them; sixteen kinds of work in turn), at 500,
// 5,000 and 50,000 items unless told, each size a workspace of its own that
// also holds a small project of 500 items made the same way. Every search
// finds one analysis at every size except "plesteran 1:4" (one in 500);
// each is timed on the large project and on the small one of the same
// workspace, in turn with the same search reading and matching every own
// analysis (the scan), and beside SQLite reading the one analysis found by
// its key (the floor). The same search on the 500-item project is what the
// larger ones are held to.
//
//   bench_cari [rounds [items ...]]     rounds 30 unless told
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bangkit.hpp"
#include "inti/src/rab/cari.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

// Searches and the analysis each finds alone (A.00003 is the waterproofing
// every size holds); the words are of each kind the index must tell.
struct Cari {
  const char* q;
  const char* kode;  // the one analysis found, or null when more are
  const char* uraian;
};
constexpr Cari CARI[] = {
    {"waterproofing", "A.00003", nullptr},
    {"plesteran 1:4", nullptr, nullptr},
    {"773412", "A.00005", "Pelat lantai tebal 12 cm zona 773412"},
    {"1:7", "A.00006", "Pasangan batu bata 1 PC : 7 PS"},
    {"ø8", "A.00009", "Tulangan anyaman \u00d88 jarak 150"},
    {"wf 250", "A.00010", "Pemasangan balok WF 250 baja"},
    {"wf", "A.00010", nullptr},
    {"a.00011", "A.00011", nullptr},
    {"k 100", nullptr, nullptr},
};

std::string proyek_kecil() { return id("pppppppp", 1); }

void siapkan(const fs::path& berkas, int n) {
  fs::remove(berkas);
  auto db = pasti(Db::buka(berkas.string()), "buka");
  pasti(buka_database(db), "buka_database");
  isi_proyek(db, 0, n);
  isi_proyek(db, 1, 500);
  for (const std::string& p : {std::string(PROYEK), proyek_kecil()}) {
    jadikan_analisa_sendiri(db, p, true);
    for (const auto& c : CARI)
      if (c.uraian)
        pasti(db.ubah("UPDATE ahsp SET uraian = ?3 WHERE proyek_id = ?1 AND kode = ?2", p, c.kode, c.uraian),
              "uraian");
  }
}

struct Baris {
  Ringkas indeks, pindai, kecil, lantai;
  int64_t jumlah;
};

std::vector<Baris> ukur_ukuran(const fs::path& berkas, int n, int ulang) {
  siapkan(berkas, n);
  auto db = pasti(Db::buka(berkas.string()), "buka");
  pasti(buka_database(db), "buka_database");
  std::vector<Baris> hasil;
  for (const auto& c : CARI) {
    const json q = {{"proyek_id", PROYEK}, {"q", c.q}};
    const json qk = {{"proyek_id", proyek_kecil()}, {"q", c.q}};
    int64_t jumlah = 0;
    auto indeks = [&] { jumlah = pasti(ahsp_cari(db, q), "ahsp.cari")["jumlah"].get<int64_t>(); };
    auto pindai = [&] { pasti(cari_ahsp(db, q, false), "ahsp.cari tanpa indeks"); };
    auto kecil = [&] { pasti(ahsp_cari(db, qk), "ahsp.cari kecil"); };
    auto lantai = [&] {
      baca_saja(db, "SELECT kode, uraian, satuan, sumber FROM ahsp WHERE proyek_id = ?1 AND kode = 'A.00003'");
    };
    auto r = ukur_bergilir(ulang, {indeks, pindai, kecil, lantai});
    hasil.push_back({r[0], r[1], r[2], r[3], jumlah});
  }
  return hasil;
}

}  // namespace

int main(int argc, char** argv) {
  const int ulang = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  std::vector<int> ukuran;
  for (int i = 2; i < argc; ++i) ukuran.push_back(std::max(500, std::atoi(argv[i])));
  if (ukuran.empty()) ukuran = {500, 5'000, 50'000};
  const fs::path dir = fs::temp_directory_path() / ("bench-cari-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::vector<std::vector<Baris>> semua;
  for (int n : ukuran) semua.push_back(ukur_ukuran(dir / ("ruang-" + std::to_string(n) + ".db"), n, ulang));
  std::printf("| search | items | found | `ahsp.cari` median / p90 ms | the scan of every own analysis, median ms "
              "| the 500-item project of the same workspace, median ms | SQLite reading one analysis by key, "
              "median ms | × the first size's search |\n|---|---:|---:|---:|---:|---:|---:|---:|\n");
  for (std::size_t k = 0; k < std::size(CARI); ++k)
    for (std::size_t u = 0; u < ukuran.size(); ++u) {
      const Baris& b = semua[u][k];
      std::printf("| %s | %d | %lld | %.3f / %.3f | %.3f | %.3f | %.4f | %.2f |\n", CARI[k].q, ukuran[u],
                  static_cast<long long>(b.jumlah), b.indeks.median, b.indeks.p90, b.pindai.median, b.kecil.median,
                  b.lantai.median, b.indeks.median / semua[0][k].indeks.median);
    }
  if (!std::getenv("KESTROVA_BENCH_SIMPAN")) fs::remove_all(dir);
  else std::fprintf(stderr, "workspaces kept in %s\n", dir.c_str());
}
