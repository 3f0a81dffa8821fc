// The sector libraries: how long the built-in documents take to load on
// first use, how long the loader takes for texts of the published size, and
// how long one AHSP search takes, both through the `ahsp.cari` handler (which
// only reaches the built-in libraries, a small sample) and through the same
// search path over generated libraries of the published size.
//
//   bench_pustaka [queries per library, default 5000]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/pustaka_penuh.hpp"
#include "inti/src/lib/db.hpp"
#include "inti/src/rab/cari.hpp"
#include "inti/src/lib/skema.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/pustaka/acuan.hpp"
#include "inti/src/pustaka/cocok.hpp"
#include "inti/src/pustaka/data_tanam.hpp"
#include "inti/src/pustaka/pustaka.hpp"

using namespace kestrova;
namespace fs = std::filesystem;
using Jam = std::chrono::steady_clock;
using bench::Ukuran;
using bench::teks_penuh;

namespace {

// Reads the steady clock, so an adjustment of the wall clock cannot distort a figure. The result
// is fractional milliseconds, and the printing code multiplies by 1000 where it shows µs.
double ms_sejak(Jam::time_point t0) { return std::chrono::duration<double, std::milli>(Jam::now() - t0).count(); }

// Marked noreturn, so a caller may use a result right after its `if (!r) gagal(...)` check.
[[noreturn]] void gagal(const std::string& pesan) {
  std::fprintf(stderr, "bench_pustaka: %s\n", pesan.c_str());
  std::exit(1);
}

// Times are in milliseconds; an empty sample leaves every field at zero.
struct Ringkas {
  double p50 = 0, p99 = 0, maks = 0;
  std::size_t n = 0;
};
// Takes the samples by value because it sorts them, so the caller's list keeps its order of calls.
Ringkas ringkas(std::vector<double> v) {
  Ringkas r;
  if (v.empty()) return r;
  std::sort(v.begin(), v.end());
  r.n = v.size();
  // The lower middle value, with no averaging: of 15 samples the 8th smallest, of 500 the 250th.
  r.p50 = v[(v.size() - 1) / 2];
  // Nearest rank: of 500 samples the 495th smallest (index 494). Below 100 samples the rank rounds
  // up to the last one, so p99 then equals the maximum.
  r.p99 = v[static_cast<std::size_t>(std::ceil(0.99 * v.size())) - 1];
  r.maks = v.back();
  return r;
}

// ---- the library half of ahsp.cari, over any loaded library ------------------
// Steps as the handler takes them without a project and with sumber "pupr":
// normalise, K-grade rewrite with the grades listed at load, search words, the walk with
// hitung_kena and peringkat_cari, the near-match fallback, and the result
// rows up to `batas`.
json cari_pustaka(const Pustaka& pustaka, std::string_view q_mentah, std::size_t batas) {
  // The order matters: grades are rewritten in the normalised text, and both the search words and
  // the ranking below use the rewritten `q`, not the text as typed.
  const std::string normal = normalisasi_uraian(q_mentah);
  const auto mutu = mutu_fc_pustaka(pustaka);
  const std::string q = ganti_mutu_k_teks(normal, mutu);
  const auto kata = kata_cari(q);
  struct Temu {
    std::size_t indeks;
    uint8_t peringkat;
    // Filled by the near-match fallback alone; direct matches carry 0, since they contain all the
    // words and are ordered by rank only.
    std::size_t kena;
  };
  std::vector<Temu> temu;
  const auto& entri = pustaka.ahsp;
  // `ahsp` and `uraian_normal` are parallel lists, so one index serves both. A query that leaves
  // no words matches every entry.
  for (std::size_t i = 0; i < entri.size(); ++i)
    if (kata.empty() || hitung_kena(kata, entri[i].kode, pustaka.uraian_normal[i]).semua)
      temu.push_back({i, peringkat_cari(kata, pustaka.uraian_normal[i], q), 0});
  // The sort has to be stable: entries of equal rank stay in library order, and the comparison
  // with the handler in main checks the order of the rows too.
  std::stable_sort(temu.begin(), temu.end(), [](const Temu& a, const Temu& b) { return a.peringkat < b.peringkat; });
  // A single word without a match stays without one; near matches are looked for only when there
  // are at least two words, so that some can hit while others miss.
  if (temu.empty() && kata.size() > 1) {
    for (const auto& k : kandidat_cari_ahsp(pustaka, kata, q)) temu.push_back({k.indeks, k.peringkat, k.kena});
    // Best rank first, then the candidate with more words hit; remaining ties keep the order the
    // candidates came in.
    std::stable_sort(temu.begin(), temu.end(), [](const Temu& a, const Temu& b) {
      if (a.peringkat != b.peringkat) return a.peringkat < b.peringkat;
      return a.kena > b.kena;
    });
  }
  json hasil = json::array();
  int64_t jumlah = 0;
  for (const auto& t : temu) {
    ++jumlah;
    // Goes on counting instead of leaving the loop, so `jumlah` is the full number of matches: 75
    // matches with a `batas` of 60 give 60 rows and a count of 75.
    if (hasil.size() >= batas) continue;
    const auto& e = entri[t.indeks];
    // The fields have to equal the handler's, as main compares whole rows. `hs` is null because no
    // project is given to price the entry.
    hasil.push_back({{"kode", e.kode}, {"uraian", e.uraian}, {"satuan", e.satuan},
                     {"divisi", e.divisi}, {"hs", nullptr}, {"sumber", "pupr"}});
  }
  return json{{"hasil", hasil}, {"jumlah", jumlah}, {"versi", pustaka.versi}};
}

// Mixes descriptions, a mix ratio, a K grade and a bare code, so that the timing covers several
// branches of the search. The list is static, so the reference stays valid for the whole run.
const std::vector<std::string>& daftar_kueri() {
  static const std::vector<std::string> q = {
      "galian tanah biasa", "beton mutu fc 25",      "pasangan bata merah", "plesteran 1:4",
      "cat tembok",         "beton k225",            "pembongkaran pasangan bata", "2.1",
      "pemasangan keramik lantai 40x40", "mobilisasi alat berat",
  };
  return q;
}

// Turns the milliseconds of `r` into µs; `lain` fills the last column, the number of matches, and
// is empty on the row for all queries.
std::string baris_tabel(const char* a, const std::string& b, const Ringkas& r, const std::string& lain) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "| %s | %s | %zu | %.1f | %.1f | %.1f | %s |", a, b.c_str(), r.n, r.p50 * 1000,
                r.p99 * 1000, r.maks * 1000, lain.c_str());
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  // At least 10 calls, so that each of the ten queries is timed once or more; text that is not a
  // number reads as 0 and also becomes 10.
  const int per_pustaka = argc > 1 ? std::max(10, std::atoi(argv[1])) : 5000;

  // ---- 1. built-in documents, first call (nothing has touched them yet) ----
  std::vector<std::pair<std::string, double>> awal;
  // Has to stay ahead of any other use of the libraries, or the figure would be that of a library
  // already loaded.
  for (const char* s : {"bm", "ck", "sda"}) {
    auto t0 = Jam::now();
    auto p = pustaka_sektor(s);
    double ms = ms_sejak(t0);
    // Two checks: the lookup may give no result, and the result may hold a null library.
    if (!p || !*p) gagal(std::string("pustaka ") + s + " tidak termuat");
    awal.push_back({std::string("pustaka_sektor(\"") + s + "\") — " + std::to_string((*p)->ahsp.size()) +
                        " entries, " + std::to_string((*p)->sd.size()) + " components",
                    ms});
  }
  {
    auto t0 = Jam::now();
    const auto& ck = acuan_ck();
    awal.push_back({"acuan_ck() — " + std::to_string(ck.baris.size()) + " rows, " + std::to_string(ck.ikk.size()) +
                        " provinces",
                    ms_sejak(t0)});
    t0 = Jam::now();
    const auto& bm = acuan_bm();
    awal.push_back({"acuan_bm() — " + std::to_string(bm.baris.size()) + " rows", ms_sejak(t0)});
    t0 = Jam::now();
    const auto& iv = harga_lampiran_iv();
    awal.push_back({"harga_lampiran_iv() — " + std::to_string(iv.size()) + " prices", ms_sejak(t0)});
  }
  // One call on a loaded library is too short to time alone, so 1000 are timed together and the
  // mean is kept, in milliseconds.
  double cache = 0;
  {
    auto t0 = Jam::now();
    for (int i = 0; i < 1000; ++i) (void)pustaka_sektor("ck");
    cache = ms_sejak(t0) / 1000;
  }

  // ---- 2. the loader on texts of the published size ------------------------
  const auto& ukuran = bench::UKURAN_PENUH;
  // Keeps one loaded library per size for section 4, in the order of `ukuran`, because that
  // section pairs the two lists by index.
  std::vector<Pustaka> penuh;
  std::vector<std::string> muat;
  for (const auto& u : ukuran) {
    // Generated before the clock starts, so the figures hold the loader's work and not the making
    // of the text.
    const std::string teks = teks_penuh(u);
    std::vector<double> ms;
    for (int i = 0; i < 15; ++i) {
      auto t0 = Jam::now();
      auto p = muat_pustaka(teks);
      ms.push_back(ms_sejak(t0));
      if (!p) gagal(p.error());
      // The first load is moved out for later use; the others are freed at the end of their round,
      // after their time was taken.
      if (i == 0) penuh.push_back(std::move(*p));
    }
    auto r = ringkas(ms);
    char buf[256];
    std::snprintf(buf, sizeof buf, "| muat_pustaka, generated %s (%zu entries, %zu components, %d lines, %.0f KB) | %.2f ms | %.2f ms |",
                  u.sektor, penuh.back().ahsp.size(), penuh.back().sd.size(), u.baris, teks.size() / 1024.0, r.p50,
                  r.maks);
    muat.push_back(buf);
  }

  // ---- 3. ahsp.cari through the handler (built-in sample libraries) --------
  const fs::path dir = fs::temp_directory_path() / ("bench-pustaka-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto db = Db::buka((dir / "ruang-kerja.db").string());
  if (!db) gagal(db.error());
  if (auto r = buka_database(*db); !r) gagal(r.error());

  std::vector<std::string> baris, ringkasan;
  const auto& kueri = daftar_kueri();
  // `satu` runs one query and returns its number of matches. Adds a row per query and one for all
  // to `baris`, and a summary line to `ringkasan`.
  auto ukur_kueri = [&](const char* judul, auto&& satu) {
    std::vector<std::vector<double>> per(kueri.size());
    std::vector<int64_t> jumlah(kueri.size(), 0);
    // This untimed pass also supplies the match counts for the table.
    for (std::size_t i = 0; i < kueri.size(); ++i) jumlah[i] = satu(kueri[i]);  // warm-up
    std::vector<double> semua;
    for (int n = 0; n < per_pustaka; ++n) {
      // Takes the queries in turn, so the same query does not run twice in a row: calls 0 and 10
      // are both the first one. 5000 calls give 500 samples for each query.
      std::size_t i = static_cast<std::size_t>(n) % kueri.size();
      auto t0 = Jam::now();
      (void)satu(kueri[i]);
      double ms = ms_sejak(t0);
      per[i].push_back(ms);
      semua.push_back(ms);
    }
    for (std::size_t i = 0; i < kueri.size(); ++i)
      baris.push_back(baris_tabel(judul, "`" + kueri[i] + "`", ringkas(per[i]), std::to_string(jumlah[i])));
    auto r = ringkas(semua);
    baris.push_back(baris_tabel(judul, "**all queries**", r, ""));
    char buf[256];
    std::snprintf(buf, sizeof buf, "| %s | %zu | %.0f µs | %.0f µs |", judul, r.n, r.p50 * 1000, r.p99 * 1000);
    ringkasan.push_back(buf);
  };

  for (const char* s : {"ck", "bm"}) {
    const std::string judul = std::string("ahsp_cari, built-in ") + s + " (" +
                              std::to_string((*pustaka_sektor(s))->ahsp.size()) + " entries)";
    ukur_kueri(judul.c_str(), [&](const std::string& q) -> int64_t {
      auto r = ahsp_cari(*db, json{{"sektor", s}, {"q", q}});
      if (!r) gagal(r.error());
      return (*r)["jumlah"].get<int64_t>();
    });
  }

  // ---- 4. the library search path on the full-size libraries ---------------
  // First, the copy of the path must answer as the handler does.
  for (const char* s : {"ck", "bm", "sda"})
    for (const auto& q : kueri) {
      auto r = ahsp_cari(*db, json{{"sektor", s}, {"q", q}, {"sumber", "pupr"}});
      if (!r) gagal(r.error());
      // The limit of 60 has to agree with the handler's own, or a query with more matches would
      // give row lists of different length and stop the run.
      auto mine = cari_pustaka(**pustaka_sektor(s), q, 60);
      if (mine["hasil"] != (*r)["hasil"] || mine["jumlah"] != (*r)["jumlah"])
        gagal(std::string("search path differs from ahsp_cari for ") + s + " `" + q + "`");
    }
  for (std::size_t k = 0; k < penuh.size(); ++k) {
    const std::string judul = std::string("library search, generated ") + ukuran[k].sektor + " (" +
                              std::to_string(penuh[k].ahsp.size()) + " entries)";
    ukur_kueri(judul.c_str(), [&](const std::string& q) -> int64_t {
      return cari_pustaka(penuh[k], q, 60)["jumlah"].get<int64_t>();
    });
    // The grade list, made once when a library loads.
    std::vector<double> ms;
    for (int n = 0; n < 500; ++n) {
      auto t0 = Jam::now();
      // Timed apart from the searches, which take the list already made at load through
      // `mutu_fc_pustaka`.
      auto m = daftar_mutu_fc(penuh[k].uraian_normal);
      ms.push_back(ms_sejak(t0));
      // An empty list would mean the generated descriptions name no grade, and the time would say
      // nothing about real work.
      if (m.empty()) gagal("tanpa mutu");
    }
    auto r = ringkas(ms);
    char buf[256];
    std::snprintf(buf, sizeof buf, "| `daftar_mutu_fc` at load, generated %s | %zu | %.0f µs | %.0f µs |",
                  ukuran[k].sektor, r.n, r.p50 * 1000, r.p99 * 1000);
    ringkasan.push_back(buf);
  }
  fs::remove_all(dir);

  // ---- report ---------------------------------------------------------------
  std::string cpu = "unknown";
  {
    std::ifstream f("/proc/cpuinfo");
    for (std::string l; std::getline(f, l);)
      if (l.starts_with("model name")) {
        // Skips the colon and the space after it; without such a line the name stays \"unknown\".
        cpu = l.substr(l.find(':') + 2);
        break;
      }
  }
  // The report is printed only after the last measurement, so writing to the terminal falls
  // outside the timed spans.
  std::printf("## Libraries: load and AHSP search\n\n");
  std::printf("Machine: %s, %u hardware threads; single thread.\n\n", cpu.c_str(),
              std::thread::hardware_concurrency());
  std::printf("Built-in documents, first call in a fresh process (each loads once, then is shared):\n\n");
  std::printf("| Document | First call |\n|---|---|\n");
  for (const auto& [n, ms] : awal) std::printf("| %s | %.2f ms |\n", n.c_str(), ms);
  std::printf("| pustaka_sektor(\"ck\") after loading (mean of 1000) | %.3f µs |\n\n", cache * 1000);
  std::printf("Loader on generated libraries of the published size (15 runs):\n\n");
  std::printf("| Text | p50 | max |\n|---|---|---|\n");
  for (const auto& m : muat) std::printf("%s\n", m.c_str());
  std::printf("\nAHSP search, one call per query, queries in rotation, %d calls per library "
              "(no project, sumber all / pupr, batas 60):\n\n",
              per_pustaka);
  std::printf("| What | Query | Calls | p50 µs | p99 µs | max µs | Matches |\n|---|---|---|---|---|---|---|\n");
  for (const auto& b : baris) std::printf("%s\n", b.c_str());
  std::printf("\nSummary, per query:\n\n| What | Calls | p50 | p99 |\n|---|---|---|---|\n");
  for (const auto& b : ringkasan) std::printf("%s\n", b.c_str());
  return 0;
}
