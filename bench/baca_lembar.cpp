// The spreadsheet reader over generated sheets of 2,000 and 20,000 rows by
// 12 columns, as .xlsx (written by the program's own writer), .ods and .csv: the
// median time of a read and the extra memory at its peak, beside the file
// size and a floor measured on the same bytes (inflating every zip part,
// or finding every line of the text).
//
//   bench_baca_lembar [runs per figure, default 5]
#include <sys/resource.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "inti/src/format/baca_lembar.hpp"
#include "inti/src/format/tulis_xlsx.hpp"
#include "inti/src/format/uji_zip.hpp"

using namespace kestrova;
using Jam = std::chrono::steady_clock;

namespace {

constexpr int KOLOM = 12;

double ms_sejak(Jam::time_point t0) { return std::chrono::duration<double, std::milli>(Jam::now() - t0).count(); }

std::string teks_sel(int r, int c) {
  switch (c) {
    case 1: return "Pekerjaan galian tanah biasa " + std::to_string(r);
    case 2: return "m3";
    case 5: return "Bahan " + std::to_string(r % 97);
    default: return {};
  }
}
double angka_sel(int r, int c) { return r * 1.25 + c; }
bool sel_teks(int c) { return c == 1 || c == 2 || c == 5; }

std::string buat_xlsx(int baris) {
  BukuExcel buku;
  auto ws = buku.lembar("RAB");
  if (!ws) std::abort();
  for (int r = 0; r < baris; ++r)
    for (int c = 0; c < KOLOM; ++c) {
      auto ok = sel_teks(c) ? (*ws)->teks(r, c, teks_sel(r, c), nullptr) : (*ws)->angka(r, c, angka_sel(r, c), nullptr);
      if (!ok) std::abort();
    }
  auto isi = buku.berkas();
  if (!isi) std::abort();
  return *isi;
}

std::string buat_ods(int baris) {
  std::string t = "<table:table table:name=\"RAB\">";
  for (int r = 0; r < baris; ++r) {
    t += "<table:table-row>";
    for (int c = 0; c < KOLOM; ++c)
      if (sel_teks(c))
        t += "<table:table-cell office:value-type=\"string\"><text:p>" + teks_sel(r, c) + "</text:p></table:table-cell>";
      else
        t += "<table:table-cell office:value-type=\"float\" office:value=\"" + std::to_string(angka_sel(r, c)) +
             "\"/>";
    t += "</table:table-row>";
  }
  return uji_zip::buat_ods(t + "</table:table>");
}

std::string buat_csv(int baris) {
  std::string t;
  for (int r = 0; r < baris; ++r)
    for (int c = 0; c < KOLOM; ++c) {
      t += sel_teks(c) ? teks_sel(r, c) : std::to_string(angka_sel(r, c));
      t += c + 1 < KOLOM ? ';' : '\n';
    }
  return t;
}

// The floor: every zip part inflated, or every line of the text found.
void lantai(const std::string& isi, bool zip) {
  if (!zip) {
    volatile std::size_t n = std::count(isi.begin(), isi.end(), '\n');
    (void)n;
    return;
  }
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* s = zip_source_buffer_create(isi.data(), isi.size(), 0, &err);
  zip_t* z = zip_open_from_source(s, ZIP_RDONLY, &err);
  char buf[1 << 16];
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_file_t* f = zip_fopen_index(z, i, 0);
    while (zip_fread(f, buf, sizeof buf) > 0) {
    }
    zip_fclose(f);
  }
  zip_discard(z);
  zip_error_fini(&err);
}

// The median time of `runs` calls.
template <class F>
double median_ms(int runs, F&& f) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    auto t0 = Jam::now();
    f();
    t.push_back(ms_sejak(t0));
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

// The extra peak memory (MiB) of one read, measured in a fresh process of
// this program so that memory freed by earlier reads does not hide it.
double puncak_mib(const std::string& isi, const std::string& nama) {
  char jalur[] = "/tmp/bench_excel_XXXXXX";
  int fd = mkstemp(jalur);
  (void)!write(fd, isi.data(), isi.size());
  close(fd);
  char diri[4096];
  ssize_t n = readlink("/proc/self/exe", diri, sizeof diri - 1);
  if (n <= 0) return -1;
  std::string perintah = std::string(diri, static_cast<std::size_t>(n)) + " --ukur " + jalur + " " + nama;
  double mib = -1;
  if (FILE* p = popen(perintah.c_str(), "r")) {
    if (std::fscanf(p, "%lf", &mib) != 1) mib = -1;
    pclose(p);
  }
  std::remove(jalur);
  return mib;
}

int ukur(const char* jalur, const char* nama) {
  std::ifstream f(jalur, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  std::string isi = ss.str();
  rusage a, b;
  getrusage(RUSAGE_SELF, &a);
  auto h = baca_lembar(isi, nama, false);
  getrusage(RUSAGE_SELF, &b);
  std::printf("%.1f\n", h ? (b.ru_maxrss - a.ru_maxrss) / 1024.0 : -1.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--ukur") return ukur(argv[2], argv[3]);
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::printf("%-6s %7s %9s %10s %10s %10s %10s\n", "jenis", "baris", "KiB", "baca ms", "lantai ms", "ms/1000sel",
              "puncak MiB");
  for (int baris : {2000, 20000}) {
    struct Berkas {
      const char* jenis;
      std::string nama, isi;
      bool zip;
    } berkas[] = {{"xlsx", "b.xlsx", buat_xlsx(baris), true},
                  {"ods", "b.ods", buat_ods(baris), true},
                  {"csv", "b.csv", buat_csv(baris), false}};
    for (const auto& b : berkas) {
      auto uji = baca_lembar(b.isi, b.nama, false);
      if (!uji || uji->front().baris.size() != static_cast<std::size_t>(baris)) {
        std::fprintf(stderr, "bench_baca_lembar: %s tidak terbaca\n", b.jenis);
        return 1;
      }
      double t = median_ms(runs, [&] { (void)baca_lembar(b.isi, b.nama, false); });
      double l = median_ms(runs, [&] { lantai(b.isi, b.zip); });
      std::printf("%-6s %7d %9.0f %10.1f %10.1f %10.3f %10.1f\n", b.jenis, baris, b.isi.size() / 1024.0, t, l,
                  t / (baris * KOLOM / 1000.0), puncak_mib(b.isi, b.nama));
    }
  }
}
