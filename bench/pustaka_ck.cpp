// The published buildings library at its real size: how long its first load
// takes and what it adds to the process's memory; how much of it the
// built-in reference prices estimate; how many of the suggestions a tender
// BoQ of 60 ordinary building items gets from it are right; and how long the
// AHSP search over its 2,322 entries takes beside a plain scan of the same
// entries. Prints Markdown.
//
//   bench_pustaka_ck [rounds] [acuan-ck.json]
//
// rounds: searches per query (200 unless told). An acuan-ck.json given
// (another version of the reference prices, e.g. an older one from git) is
// measured beside the built-in one.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "inti/src/boq/periksa.hpp"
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

namespace {

// Fractional milliseconds on the steady clock, which does not jump when the system time is set.
double ms_sejak(Jam::time_point t0) { return std::chrono::duration<double, std::milli>(Jam::now() - t0).count(); }

// Does not return, so the code after a failed check can use the result without a further branch.
[[noreturn]] void gagal(const std::string& pesan) {
  std::fprintf(stderr, "bench_pustaka_ck: %s\n", pesan.c_str());
  std::exit(1);
}

// Resident memory of the process in KB (/proc/self/statm).
double rss_kb() {
  std::ifstream f("/proc/self/statm");
  long total = 0, resident = 0;
  // The first two fields of statm are the total and the resident size, both counted in pages; only
  // the second is used. An unreadable file leaves 0.
  f >> total >> resident;
  // Pages to KB: 25,600 pages of 4096 bytes make 102,400 KB.
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
}

// Nearest rank on a sorted copy, so the caller's order is kept. `p` must be above 0 and at most 1:
// of 10 samples 0.5 takes the 5th smallest and 1.0 the largest. An empty sample gives 0.
double persentil(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1];
}

// ---- 1. reference prices ---------------------------------------------------

struct Cakupan {
  // Totals go in pairs, the second of each pair counting those the table prices. The three slots
  // by `jenis` are labour, materials and equipment, in the order the coverage table prints them.
  std::size_t komponen = 0, komponen_kena = 0;
  std::size_t baris = 0, baris_kena = 0;
  std::size_t per_jenis[3] = {0, 0, 0}, per_jenis_kena[3] = {0, 0, 0};
};

// Which components of the library a reference table prices: by component,
// and by component line (a component counted once per analysis line that
// uses it, which is how often an estimator meets it).
Cakupan ukur_cakupan(const Pustaka& p, const AcuanCk& tabel) {
  // How many analysis lines use each component, under the same index as `p.sd`; counted first so
  // that the walk below needs one lookup per component.
  std::vector<std::size_t> pakai(p.sd.size(), 0);
  for (const auto& e : p.ahsp)
    for (const auto& b : e.komponen)
      if (b.sd < pakai.size()) ++pakai[b.sd];
  Cakupan c;
  // A component used by 12 lines adds 1 to the components and 12 to the lines; an unused one adds
  // 1 and 0.
  for (std::size_t i = 0; i < p.sd.size(); ++i) {
    const auto& k = p.sd[i];
    // Only whether a row is found counts here; the price itself is not looked at.
    const bool kena = cari_acuan_ck(tabel, k.nama, k.satuan).has_value();
    // Whatever is neither A nor B falls in the third slot, equipment.
    const int j = k.jenis == "A" ? 0 : k.jenis == "B" ? 1 : 2;
    ++c.komponen;
    ++c.per_jenis[j];
    c.baris += pakai[i];
    if (kena) {
      ++c.komponen_kena;
      ++c.per_jenis_kena[j];
      c.baris_kena += pakai[i];
    }
  }
  return c;
}

// The share `a` of `b`, so 3 and 4 give `3 / 4 (75.0 %)`. A total of zero prints 0.0 % instead of
// dividing by it.
std::string persen(std::size_t a, std::size_t b) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%zu / %zu (%.1f %%)", a, b, b ? 100.0 * static_cast<double>(a) / static_cast<double>(b) : 0.0);
  return buf;
}

// ---- 2. matching a tender BoQ ------------------------------------------------

// A line as a tender BoQ writes it, its unit, and the analyses an estimator
// would take for it (the first the one meant; the others equally right
// where the line says no more, e.g. the 20 or the 30 cm fascia).
struct BarisBoq {
  const char* uraian;
  const char* satuan;
  // Must hold at least one code, because main prints the first as the right answer beside a missed
  // line.
  std::vector<const char*> benar;
};

// The section heading in main writes out the number 60 while the result rows use the size of this
// list, so adding or removing a line means changing the heading as well.
const std::vector<BarisBoq>& boq_60() {
  static const std::vector<BarisBoq> b = {
      {"Pembersihan lokasi", "m2", {"1.1.3.1"}},
      {"Pengukuran dan pemasangan bouwplank", "m'", {"1.1.4.2"}},
      {"Pagar sementara seng gelombang tinggi 2 m", "m'", {"1.1.1.2", "1.1.1.4"}},
      {"Direksi keet dan gudang", "m2", {"1.1.2.4"}},
      {"Galian tanah pondasi", "m3", {"1.2.1.1.1"}},
      {"Urugan pasir bawah pondasi", "m3", {"1.3.1.2"}},
      {"Urugan tanah kembali", "m3", {"1.3.1.1"}},
      {"Urugan tanah peninggian lantai", "m3", {"1.3.1.4"}},
      {"Pemadatan tanah", "m3", {"1.3.2.1"}},
      {"Pasangan batu kosong (aanstamping)", "m3", {"2.2.2.1.1"}},
      {"Pasangan batu kali 1 PC : 4 PS", "m3", {"2.2.2.1.6"}},
      {"Lantai kerja beton K-100 tebal 5 cm", "m3", {"2.2.1.4.1"}},
      {"Beton K-225", "m3", {"2.2.1.4.5"}},
      {"Beton sloof 15/20 K-225", "m3", {"2.2.1.4.5"}},
      {"Beton kolom f'c 20 MPa", "m3", {"2.2.1.4.5"}},
      {"Pembesian besi ulir D10", "kg", {"2.2.1.1.3a", "2.2.1.1.1a"}},  // names no element: slab or frame
      {"Pembesian besi beton D13", "kg", {"2.2.1.1.4a"}},
      {"Bekisting sloof", "m2", {"2.2.1.3.3"}},
      {"Bekisting kolom", "m2", {"2.2.1.3.4"}},
      {"Bekisting balok", "m2", {"2.2.1.3.5"}},
      {"Bekisting plat lantai", "m2", {"2.2.1.3.6"}},
      {"Kolom praktis 11x11", "m'", {"2.2.1.10.1"}},
      {"Balok latei 10x15", "m'", {"2.2.1.10.2"}},
      {"Pasangan dinding bata merah 1/2 batu 1 : 4", "m2", {"3.6.1.8"}},
      {"Pasangan bata ringan tebal 10 cm", "m2", {"3.6.4.2"}},
      {"Plesteran 1 : 4 tebal 15 mm", "m2", {"3.7.4"}},
      {"Acian dinding", "m2", {"3.7.8"}},
      {"Pemasangan kusen aluminium", "m'", {"3.11.3.1"}},
      {"Daun pintu panel kayu", "m2", {"3.11.1.11"}},
      {"Jendela kaca rangka aluminium", "m2", {"3.11.1.6"}},
      {"Kunci tanam", "buah", {"3.11.4.2"}},
      {"Engsel pintu", "buah", {"3.11.4.5"}},
      {"Rangka atap baja ringan", "m2", {"2.1.1.1", "2.1.1.2"}},
      {"Penutup atap genteng beton", "m2", {"3.1.1.4"}},
      {"Nok genteng beton", "m'", {"3.1.1.8"}},
      {"Lisplank GRC", "m'", {"3.3.6", "3.3.5"}},
      {"Talang seng setengah lingkaran", "m'", {"3.3.2"}},
      {"Plafon gypsum 9 mm", "m2", {"3.5.2.1"}},
      {"Rangka plafon besi hollow", "m2", {"3.10.6.3"}},
      {"List plafon gypsum", "m'", {"3.5.2.6"}},
      {"Pemasangan keramik 40x40", "m2", {"3.9.8.3"}},
      {"Keramik lantai kamar mandi 20x20", "m2", {"3.9.8.1"}},
      {"Keramik dinding 20x20", "m2", {"3.10.1.4"}},
      {"Plint keramik", "m'", {"3.9.8.5", "3.9.8.6", "3.9.8.7", "3.9.8.8"}},
      {"Waterproofing lantai kamar mandi", "m2", {"3.4.3", "3.4.2", "3.4.4", "3.4.1"}},
      {"Pemasangan kloset duduk", "buah", {"3.18.3.1"}},
      {"Pemasangan kloset jongkok", "buah", {"3.18.3.2"}},
      {"Floor drain", "buah", {"3.18.6.1"}},
      {"Kran air 1/2 inch", "buah", {"3.18.6.2.1"}},
      {"Wastafel", "buah", {"3.18.1.1"}},
      {"Pipa PVC 3/4\"", "m", {"6.4.1.2"}},
      {"Pipa PVC 4\"", "m", {"6.4.1.9"}},
      {"Bak kontrol 45x45", "buah", {"6.3.2"}},
      {"Instalasi titik lampu", "titik", {"5.3.1.1"}},
      {"Instalasi stop kontak", "titik", {"5.1.5.13"}},
      {"Saklar tunggal", "unit", {"5.1.5.1"}},
      {"Pengecatan dinding", "m2", {"3.8.10.1", "3.8.10.2"}},
      {"Pengecatan plafon", "m2", {"3.8.20.1"}},
      {"Pengecatan kusen kayu", "m2", {"3.8.4", "3.8.5"}},
      {"Paving block tebal 6 cm", "m2", {"7.1.1.1", "7.1.1.2"}},
  };
  return b;
}

// Compares the text of the codes, not pointers. Any listed code counts as right, whatever its
// place in the list.
bool benar(const BarisBoq& b, std::string_view kode) {
  return std::any_of(b.benar.begin(), b.benar.end(), [&](const char* k) { return kode == k; });
}

// ---- 3. the search ----------------------------------------------------------

// The floor of a search: every entry's normalised description scanned once
// for every word of the query (plain substring), the hits counted.
std::size_t pindai_polos(const Pustaka& p, const std::vector<std::string>& kata) {
  // The words must be normalised as the descriptions are, or a plain substring would miss them.
  // With no words at all every entry counts as a hit.
  std::size_t n = 0;
  for (const auto& t : p.uraian_normal) {
    bool semua = true;
    for (const auto& w : kata)
      if (t.find(w) == std::string::npos) {
        // One missing word settles the entry, so the rest of its words are not searched.
        semua = false;
        break;
      }
    n += semua;
  }
  return n;
}

std::string baca_berkas(const char* jalur) {
  // Binary mode hands the bytes over as they are on disk; whether they form a valid table is left
  // to `muat_acuan_ck`.
  std::ifstream f(jalur, std::ios::binary);
  if (!f) gagal(std::string("tidak bisa membaca ") + jalur);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  // At least 5 rounds; an argument that is not a number reads as 0 and becomes 5 too.
  const int putaran = argc > 1 ? std::max(5, std::atoi(argv[1])) : 200;
  const char* acuan_lain = argc > 2 ? argv[2] : nullptr;

  // ---- first load, nothing touched before it -------------------------------
  const double rss0 = rss_kb();
  auto t0 = Jam::now();
  auto pp = pustaka_sektor("ck");
  const double ms_muat = ms_sejak(t0);
  const double rss1 = rss_kb();
  if (!pp || !*pp) gagal("pustaka ck tidak termuat");
  // A reference into the library held by `pp`, used to the end of main.
  const Pustaka& ck = **pp;
  // Fetched after the second memory reading, so that it does not count in the difference.
  const auto teks = berkas_tanam("pustaka-ck.json");
  std::size_t baris_ck = 0;
  for (const auto& e : ck.ahsp) baris_ck += e.komponen.size();
  // The loader again on the same text, for its scatter.
  std::vector<double> muat_ulang;
  // Without the text these runs are left out; the list stays empty and its median prints as 0.0.
  if (teks)
    for (int i = 0; i < 10; ++i) {
      auto t1 = Jam::now();
      auto p = muat_pustaka(*teks);
      // Timed before the check and before `p` is freed at the end of the round, so neither is in
      // the figure.
      muat_ulang.push_back(ms_sejak(t1));
      if (!p) gagal(p.error());
    }

  std::printf("## The published buildings library (%s, %s)\n\n", ck.versi.c_str(), ck.label.c_str());
  std::printf("%zu entries, %zu components, %zu component lines; text %.0f KB.\n\n", ck.ahsp.size(), ck.sd.size(),
              baris_ck, teks ? static_cast<double>(teks->size()) / 1024.0 : 0.0);
  std::printf("| What | Figure | Floor (same run) |\n|---|---|---|\n");
  std::printf("| first `pustaka_sektor(\"ck\")` (parse, build, normalise, in a fresh process) | %.1f ms | `muat_pustaka` of the same text again, p50 of 10: %.1f ms |\n",
              ms_muat, persentil(muat_ulang, 0.5));
  std::printf("| resident memory the first load adds | %.1f MB | the text itself %.1f MB |\n\n",
              (rss1 - rss0) / 1024.0, teks ? static_cast<double>(teks->size()) / (1024.0 * 1024.0) : 0.0);

  // ---- reference prices ------------------------------------------------------
  std::printf("### Reference prices: what `harga.otomatis` can estimate\n\n");
  std::printf("A component is estimated when a row of the buildings reference table serves its name and unit "
              "(then at any place with an IKK); \"lines\" counts a component once per analysis line that uses it.\n\n");
  std::printf("| Table | Rows | Components | Labour | Materials | Equipment | Component lines |\n|---|---|---|---|---|---|---|\n");
  // One row per reference table, measured against the same library, so the rows can be compared
  // directly.
  auto cetak_cakupan = [&](const char* nama, const AcuanCk& t) {
    auto c = ukur_cakupan(ck, t);
    std::printf("| %s | %zu | %s | %s | %s | %s | %s |\n", nama, t.baris.size(), persen(c.komponen_kena, c.komponen).c_str(),
                persen(c.per_jenis_kena[0], c.per_jenis[0]).c_str(), persen(c.per_jenis_kena[1], c.per_jenis[1]).c_str(),
                persen(c.per_jenis_kena[2], c.per_jenis[2]).c_str(), persen(c.baris_kena, c.baris).c_str());
  };
  // The table given on the command line is printed first and the built-in one below it; a file
  // that cannot be read or parsed stops the run.
  if (acuan_lain) {
    auto t = muat_acuan_ck(baca_berkas(acuan_lain));
    if (!t) gagal(t.error());
    cetak_cakupan(acuan_lain, *t);
  }
  cetak_cakupan("built-in", acuan_ck());
  {
    std::size_t tempat = 0, provinsi_kosong = 0;
    for (const auto& p : acuan_ck().ikk) {
      tempat += p.tempat.size();
      // Adds 1 for a province whose list of places is empty.
      provinsi_kosong += p.tempat.empty();
    }
    std::printf("\nIKK table: %zu places in %zu provinces, %zu provinces without a place.\n\n", tempat,
                acuan_ck().ikk.size(), provinsi_kosong);
  }

  // ---- matching --------------------------------------------------------------
  std::printf("### Matching a tender BoQ of 60 ordinary building items\n\n");
  // Built once for the library and used for all 60 lines.
  PencocokAhsp pencocok(ck);
  const auto& boq = boq_60();
  std::size_t pertama = 0, empat = 0, dipilih = 0, dipilih_benar = 0;
  std::vector<std::string> luput;
  for (const auto& b : boq) {
    // Asks for up to 4 suggestions, best first; the result may be empty, so it is checked before
    // `front()` is read.
    auto u = pencocok.usul(b.uraian, b.satuan, 4);
    const bool satu = !u.empty() && benar(b, u.front().kode);
    const bool dalam = std::any_of(u.begin(), u.end(), [&](const UsulAhsp& x) { return benar(b, x.kode); });
    pertama += satu;
    empat += dalam;
    // Works on the same suggestions and the line's unit, and may choose none. Such a line counts
    // in neither of the two figures, so the number chosen is the base for judging how many are
    // right.
    auto pilih = pilih_usulan(u, b.satuan);
    if (pilih) {
      ++dipilih;
      dipilih_benar += benar(b, *pilih);
    }
    // Also lists lines where a right code stands second to fourth; the tick added to each
    // suggestion below shows where.
    if (!satu) {
      std::string s = std::string("| `") + b.uraian + "` (" + b.satuan + ") | " + b.benar.front() + " | ";
      for (std::size_t i = 0; i < u.size(); ++i) {
        if (i) s += "; ";
        s += u[i].kode + " " + std::to_string(u[i].cocok) + "%" + (benar(b, u[i].kode) ? " ✓" : "");
      }
      if (u.empty()) s += "none";
      s += " |";
      luput.push_back(s);
    }
  }
  std::printf("| Figure | Lines |\n|---|---|\n");
  std::printf("| first suggestion right | %zu of %zu |\n", pertama, boq.size());
  std::printf("| right among the 4 suggestions | %zu of %zu |\n", empat, boq.size());
  std::printf("| chosen at once by the import (first at ≥ 45 %% in the line's unit) | %zu, of which right %zu |\n\n",
              dipilih, dipilih_benar);
  if (!luput.empty()) {
    std::printf("Lines whose first suggestion is not right:\n\n| Line | Right | Suggestions (score, ✓ right) |\n|---|---|---|\n");
    for (const auto& s : luput) std::printf("%s\n", s.c_str());
    std::printf("\n");
  }

  // ---- search ----------------------------------------------------------------
  const fs::path dir = fs::temp_directory_path() / ("bench-pustaka-ck-" + std::to_string(::getpid()));
  // The process id in the name keeps runs at the same time apart. The database is there because
  // `ahsp_cari` takes one.
  fs::create_directories(dir);
  auto db = Db::buka((dir / "ruang-kerja.db").string());
  if (!db) gagal(db.error());
  if (auto r = buka_database(*db); !r) gagal(r.error());
  const std::vector<std::string> kueri = {"galian tanah", "beton k225", "pasangan bata merah", "plesteran 1:4",
                                          "pengecatan tembok", "keramik 40x40", "baja ringan", "pipa pvc",
                                          "2.2.1", "pasangan batu kali mortar semen pasir"};
  std::printf("### AHSP search over the %zu entries (`ahsp.cari`, sumber pupr, %d calls per query)\n\n", ck.ahsp.size(),
              putaran);
  std::printf("| Query | Matches | p50 | p99 | Floor: plain scan of the same entries, p50 | × |\n|---|---|---|---|---|---|\n");
  std::vector<double> semua, semua_lantai;
  for (const auto& q : kueri) {
    std::vector<double> ms, lantai;
    int64_t jumlah = 0;
    // Normalised like the library's descriptions, so the plain scan searches for words in the form
    // they have there.
    const auto kata = pisah_spasi(normalisasi_uraian(q));
    std::vector<std::string> kata_s(kata.begin(), kata.end());
    std::size_t pindai = 0;
    // Each round times the handler and then the scan, so both meet the same state of the machine
    // and their ratio is less exposed to drift over the run.
    for (int i = 0; i < putaran; ++i) {
      auto t1 = Jam::now();
      auto r = ahsp_cari(*db, json{{"sektor", "ck"}, {"q", q}, {"sumber", "pupr"}});
      // The time is taken before the result is checked and the count read, so it covers the call
      // with the building of its request and nothing after.
      ms.push_back(ms_sejak(t1));
      if (!r) gagal(r.error());
      jumlah = (*r)["jumlah"].get<int64_t>();
      t1 = Jam::now();
      // The sum of hits is used further down, which makes the scan's result needed.
      pindai += pindai_polos(ck, kata_s);
      lantai.push_back(ms_sejak(t1));
    }
    // Pools the single samples for the last row. With 200 rounds and 10 queries that is 2000
    // samples, and their p50 is the 1000th smallest, not a mean of the queries' medians.
    semua.insert(semua.end(), ms.begin(), ms.end());
    semua_lantai.insert(semua_lantai.end(), lantai.begin(), lantai.end());
    const double a = persentil(ms, 0.5), f = persentil(lantai, 0.5);
    // The last column is the handler's median divided by the scan's, or 0 when the scan's median
    // is zero.
    std::printf("| `%s` | %lld | %.2f ms | %.2f ms | %.3f ms | %.1f |\n", q.c_str(), static_cast<long long>(jumlah), a,
                persentil(ms, 0.99), f, f > 0 ? a / f : 0.0);
    if (pindai == static_cast<std::size_t>(-1)) std::printf("\n");  // keeps the scan from being dropped
  }
  const double a = persentil(semua, 0.5), f = persentil(semua_lantai, 0.5);
  // A `p` of 1.0 picks the largest sample, so the same function gives the maximum.
  std::printf("| **all** | | %.2f ms | %.2f ms (max %.2f ms) | %.3f ms | %.1f |\n\n", a, persentil(semua, 0.99),
              persentil(semua, 1.0), f, f > 0 ? a / f : 0.0);
  fs::remove_all(dir);
  return 0;
}
