// How long opening takes for a new workspace and for a file of the first
// release (base schema only) that is brought up to the current version.
// Each round uses a fresh file in a temporary folder.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "inti/src/lib/db.hpp"
#include "inti/src/lib/skema.hpp"
#include "inti/src/lib/skema_langkah.hpp"

using namespace kestrova;
namespace fs = std::filesystem;

namespace {

// The -wal and -shm files belong to the database beside them, so a new file must not meet those of
// the last round. Removing a path that does not exist is no error.
void hapus(const fs::path& p) {
  for (const char* akhiran : {"", "-wal", "-shm"}) fs::remove(p.string() + akhiran);
}

// Each call of satu returns its own milliseconds, so its preparation stays out of the figures.
// ulang must be at least 1; with an even count the median is the upper middle value, for 20 rounds
// ms[10], the 11th smallest.
template <class F>
void ukur(const char* judul, int ulang, F&& satu) {
  std::vector<double> ms;
  for (int i = 0; i < ulang; ++i) ms.push_back(satu());
  std::sort(ms.begin(), ms.end());
  double jumlah = 0;
  for (double m : ms) jumlah += m;
  std::printf("%-40s n=%d  median %.2f ms  min %.2f ms  max %.2f ms  mean %.2f ms\n", judul, ulang,
              ms[ms.size() / 2], ms.front(), ms.back(), jumlah / ms.size());
}

// Only buka_database is timed; Db::buka runs before the clock starts.
double buka_ukur(const fs::path& p) {
  auto db = Db::buka(p.string());
  if (!db) {
    std::fprintf(stderr, "%s\n", db.error().c_str());
    std::exit(1);
  }
  auto t0 = std::chrono::steady_clock::now();
  auto r = buka_database(*db);
  auto t1 = std::chrono::steady_clock::now();
  if (!r) {
    std::fprintf(stderr, "%s\n", r.error().c_str());
    std::exit(1);
  }
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for text that is no number; the floor of 1 keeps ukur from indexing an empty
  // vector.
  const int ulang = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const fs::path dir = fs::temp_directory_path() / ("bench-skema-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path p = dir / "ruang-kerja.db";

  ukur("ruang kerja baru (skema 23)", ulang, [&] {
    hapus(p);
    return buka_ukur(p);
  });

  ukur("migrasi file skema 1 ke 23", ulang, [&] {
    hapus(p);
    {
      // This block ends db's scope before buka_ukur opens the same file.
      auto db = Db::buka(p.string());
      if (!db || !db->jalankan(SKEMA_DASAR) ||
          !db->jalankan("INSERT INTO meta(k, v) VALUES ('skema', '1'), ('ruang_id', 'bench')")) {
        std::fprintf(stderr, "file skema 1 tidak bisa dibuat\n");
        std::exit(1);
      }
    }
    return buka_ukur(p);
  });

  // No hapus here: every round reopens the file the last migration round left, so this case must
  // come after it.
  ukur("membuka file terkini (tanpa langkah)", ulang, [&] { return buka_ukur(p); });

  fs::remove_all(dir);
  return 0;
}
