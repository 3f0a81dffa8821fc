// The hostile uploads of the import operations, each read as the server
// reads an upload: the request body parsed, the file read before the
// operation's turn, then the operation in its turn. Each case runs in a
// fresh process of this program, so that its peak memory is its own. Beside
// each figure its floor from the same run: for time, decoding the body's
// Base64 (what any reading of the file costs at least); for memory, the
// bound of four times the file plus 64 MiB. "giliran ms" is how long the
// operation held the connection, i.e. how long every other user's call
// would have waited; "puncak urai badan" the peak once the request body
// alone was parsed, before the file was read; "puncak sebelum giliran" once
// the file was read, before the operation's turn. Spreadsheets go through
// besi.impor_baca, which needs no project; the project files through
// impor.kestrova into a fresh workspace.
//
//   bench_unggahan
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "inti/src/format/uji_zip.hpp"
#include "inti/src/impor/uji_berkas.hpp"
#include "inti/src/arahkan/uji_arahkan.hpp"
#include "inti/src/lib/base64.hpp"
#include "inti/src/lib/skema.hpp"
#include "inti/src/lib/unggahan.hpp"

using namespace kestrova;
namespace fs = std::filesystem;
using Jam = std::chrono::steady_clock;

namespace {

double ms_sejak(Jam::time_point t) { return std::chrono::duration<double, std::milli>(Jam::now() - t).count(); }

double rss_puncak_mib() {
  rusage r;
  getrusage(RUSAGE_SELF, &r);
  return r.ru_maxrss / 1024.0;
}

struct Kasus {
  std::string nama, operasi, nama_file, bita;
};

std::string ulang(std::string_view s, std::size_t n) {
  std::string t;
  t.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) t += s;
  return t;
}

std::vector<Kasus> kasus(const fs::path& folder) {
  using namespace uji_zip;
  std::vector<Kasus> k;
  constexpr std::size_t BAGIAN = 127u << 20;
  k.push_back({"xlsx 1.000 entri -> 1 bagian 127 MiB", "besi.impor_baca", "bom.xlsx", buku_berbagi(1000, BAGIAN)});
  k.push_back({"xlsx 30 bagian x 127 MiB", "besi.impor_baca", "tiga-puluh.xlsx", buku_berbagi(30, BAGIAN, "", true)});
  k.push_back({"csv 10,5 juta sel", "besi.impor_baca", "sel.csv", ulang(ulang(";", 10'499) + "\n", 1000)});
  k.push_back({"xlsx 4 KB diisi 3,9 juta sel", "besi.impor_baca", "bantal.xlsx",
               buat_xlsx({{"L", data("<row r=\"1\">" + sel_teks("A1", "a") + "</row><row r=\"237\">" +
                                     sel_teks("XFD237", "z") + "</row>")}})});
  k.push_back({"csv satu baris 58 MB", "besi.impor_baca", "baris.csv", std::string(58'000'000, 'x')});
  std::string padat = "{\"pid\":\"p\",\"zz\":{";
  for (int i = 0; padat.size() < 52'000'000; ++i) padat += (i ? ",\"" : "\"") + std::to_string(i) + "\":0";
  padat += "}}";
  k.push_back({".kestrova 52 MB", "impor.kestrova", "besar.kestrova", uji::buat_berkas(folder / "besar.db", [&](Db& d) {
                 (void)d.jalankan(
                     "CREATE TABLE meta(key TEXT, value TEXT); CREATE TABLE kv(ns TEXT, key TEXT, value TEXT);"
                     "INSERT INTO meta VALUES ('format', 'kestrova-project');");
                 (void)d.ubah("INSERT INTO kv VALUES ('legacy.ls', 'rab-ahsp-v1', ?1)", padat);
               })});
  // The sibling estimator's project file: read whole outside the turn, so
  // the turn holds only the writes.
  k.push_back({"Kestrova RAB, 20.000 pekerjaan", "impor.kestrova", "rab.kestrova",
               uji::berkas_rab3(folder / "rab.db", {{"format", "kestrova-rab-3"}}, [](Db& d) {
                 (void)d.jalankan(
                     "INSERT INTO proyek VALUES ('p1', 'Gedung', 'swasta', 'ck', '', '', NULL, '', NULL, 8, 11, 0, "
                     "'', NULL, '2026-01-01');"
                     "INSERT INTO bagian VALUES ('b1', 'p1', 1, 'Struktur');"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                     "INSERT INTO item SELECT 'i' || i, 'p1', 'b1', i, NULL, 'Pekerjaan ' || i, 'm3', i, 1000, NULL, "
                     "NULL, NULL FROM n;");
               })});
  return k;
}

// One case in this process: its body from the file at `jalur`.
int ukur(const char* jalur, const char* operasi, const char* folder) {
  auto db = Db::buka((fs::path(folder) / "ruang-kerja.db").string());
  if (!db || !buka_database(*db)) return 1;
  double awal = rss_puncak_mib();
  // Read into a buffer of the file's size, as the server reads a body of a
  // known length.
  auto baca_badan = [&] {
    std::string b(fs::file_size(jalur), '\0');
    std::ifstream f(jalur, std::ios::binary);
    f.read(b.data(), static_cast<std::streamsize>(b.size()));
    return b;
  };
  std::string badan = baca_badan();
  auto t0 = Jam::now();
  auto urai_args = urai_badan(badan);
  if (!urai_args) return 1;
  json args = std::move(*urai_args);
  double urai = rss_puncak_mib() - awal;
  auto t1 = Jam::now();
  Titipan titipan = baca_unggahan_dulu(baris_uji(operasi), args, true);
  double luar = ms_sejak(t1);
  double baca = rss_puncak_mib() - awal;
  auto t2 = Jam::now();
  HasilJawaban h;
  {
    auto tx = Tx::mulai(*db);
    h = arahkan_jawaban(*db, operasi, args);
  }
  double giliran = ms_sejak(t2);
  double total = ms_sejak(t0);
  double puncak = rss_puncak_mib() - awal;
  // The floor: the body's Base64 decoded once, after the peak was taken.
  badan = baca_badan();
  std::size_t akhir = badan.find('"', 8);
  auto l0 = Jam::now();
  (void)base64_dekode(std::string_view(badan).substr(8, akhir == std::string::npos ? 0 : akhir - 8));
  double lantai = ms_sejak(l0);
  std::string hasil = h ? "terbaca" : h.error().substr(0, 60);
  std::printf("%.1f %.1f %.1f %.1f %.1f %.1f %.1f %s\n", total, luar, giliran, lantai, urai, baca, puncak,
              hasil.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--ukur") return ukur(argv[2], argv[3], argv[4]);
  fs::path folder = fs::temp_directory_path() / ("bench-unggahan-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  char diri[4096];
  ssize_t n = readlink("/proc/self/exe", diri, sizeof diri - 1);
  if (n <= 0) return 1;
  std::printf("| berkas | KiB | hasil | total ms | di luar giliran ms | giliran ms | lantai ms | puncak urai badan MiB "
              "| puncak sebelum giliran MiB | puncak MiB | batas MiB |\n");
  std::printf("|---|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (auto& k : kasus(folder)) {
    fs::path badan = folder / "badan.json";
    {
      std::ofstream o(badan, std::ios::binary);
      o << json{{"isi", base64_enkode(k.bita)}, {"nama_file", k.nama_file}}.dump();
    }
    std::size_t ukuran = k.bita.size();
    k.bita.clear();
    k.bita.shrink_to_fit();
    std::string perintah = std::string(diri, static_cast<std::size_t>(n)) + " --ukur " + badan.string() + " " +
                           k.operasi + " " + folder.string();
    double total = -1, luar = -1, giliran = -1, lantai = -1, urai = -1, baca = -1, puncak = -1;
    char hasil[256] = "";
    if (FILE* p = popen(perintah.c_str(), "r")) {
      if (std::fscanf(p, "%lf %lf %lf %lf %lf %lf %lf %255[^\n]", &total, &luar, &giliran, &lantai, &urai, &baca,
                      &puncak, hasil) < 7)
        total = -1;
      pclose(p);
    }
    std::printf("| %s | %.0f | %s | %.0f | %.0f | %.1f | %.0f | %.0f | %.0f | %.0f | %.0f |\n", k.nama.c_str(),
                ukuran / 1024.0, hasil, total, luar, giliran, lantai, urai, baca, puncak,
                4.0 * ukuran / (1 << 20) + 64);
    std::fflush(stdout);
    fs::remove(folder / "ruang-kerja.db");
  }
  fs::remove_all(folder);
}
