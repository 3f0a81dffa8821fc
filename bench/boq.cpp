// The tender BoQ import: how long the check (rab.impor_periksa's
// classification and library suggestions) and the application
// (rab.impor_terapkan) take for BoQs of 200, 2,000 and 20,000 work items.
// The check runs against generated libraries of the published size (bm with
// 1,136 entries, ck with 2,814) beside two floors: the same rows classified
// without a library (no search, no suggestions), and the check building the
// same reply with every line's suggestions worked out beforehand, outside
// the timing (the reply is compared with the operation's). The check's
// figure is that of a later check of the library (its word index and the
// words met already made, as in a running program); the first check of
// the library, which makes them, is timed apart on a copy of it. The
// application writes into a fresh workspace file beside raw SQLite
// inserting the same sections and items. Prints Markdown tables.
//
//   bench_boq [rounds]        rounds per size, 3 unless told (the
//                             application at 20,000: one)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/bangkit.hpp"
#include "bench/lembar_boq.hpp"
#include "inti/src/boq/periksa.hpp"
#include "inti/src/boq/terapkan.hpp"
#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/db.hpp"
#include "inti/src/lib/skema.hpp"

using namespace kestrova;
using bench::Jam;
using bench::lembar_boq;
using bench::median_ms;
using bench::ms_sejak;
namespace fs = std::filesystem;

namespace {

[[noreturn]] void gagal(const std::string& pesan) {
  std::fprintf(stderr, "bench_boq: %s\n", pesan.c_str());
  std::exit(1);
}
template <class T>
T pasti(Bantu<T> r, const char* apa) {
  if (!r) gagal(std::string(apa) + ": " + r.error());
  if constexpr (!std::is_void_v<T>) return std::move(*r);
}

// The rows the client sends after the check: every other item with a code
// of the built-in library the project's sector uses.
json baris_terapkan(const BarisSel& lembar, const std::vector<std::string>& kode) {
  json a = json::array();
  int k = 0;
  for (std::size_t i = 1; i < lembar.size(); ++i) {
    const auto& r = lembar[i];
    if (r[3].empty()) {
      a.push_back({{"jenis", "bagian"}, {"no", r[0]}, {"uraian", r[1]}, {"kode", nullptr}});
      continue;
    }
    json kd = (k++ % 2) ? json(kode[static_cast<std::size_t>(k) % kode.size()]) : json(nullptr);
    a.push_back({{"jenis", "pekerjaan"}, {"no", r[0]}, {"uraian", r[1]}, {"satuan", r[2]}, {"volume", 1.5}, {"kode", kd}});
  }
  return a;
}

Db ruang_baru(const fs::path& p) {
  fs::remove(p);
  fs::remove(p.string() + "-wal");
  fs::remove(p.string() + "-shm");
  auto db = pasti(Db::buka(p.string()), "buka");
  pasti(buka_database(db), "buka_database");
  pasti(db.ubah("INSERT INTO proyek(id, nama, sektor, oh, ppn, rhs, tahap, dibuat, diubah) "
                "VALUES ('p1', 'Bench', 'ck', 10, 11, 0, 'penawaran', '1', '1')"),
        "proyek");
  return db;
}

// The same sections and items as plain INSERTs in one savepoint.
void sqlite_saja(Db& db, const json& baris) {
  pasti(db.jalankan("SAVEPOINT tx"), "savepoint");
  auto sb = pasti(db.siapkan("INSERT INTO bagian(id, proyek_id, urut, nama, no_boq, dibuat, diubah) "
                             "VALUES (?1, 'p1', ?2, ?3, ?4, '1', '1')"),
                  "siapkan");
  auto si = pasti(db.siapkan("INSERT INTO item(id, proyek_id, bagian_id, urut, uraian, satuan, volume, no_boq, "
                             "boq_uraian, boq_satuan, boq_volume, dibuat, diubah) "
                             "VALUES (?1, 'p1', ?2, ?3, ?4, ?5, ?6, ?7, ?4, ?5, ?6, '1', '1')"),
                  "siapkan");
  std::string bagian;
  int ub = 0, ui = 0;
  for (const auto& b : baris) {
    if (b["jenis"] == "bagian") {
      bagian = uuid_v4();
      sb.ulang();
      pasti(sb.ikat_semua(bagian, ++ub, b["uraian"], b["no"]), "ikat");
      pasti(sb.langkah(), "langkah");
      ui = 0;
      continue;
    }
    si.ulang();
    pasti(si.ikat_semua(uuid_v4(), bagian, ++ui, b["uraian"], b["satuan"], b["volume"], b["no"]), "ikat");
    pasti(si.langkah(), "langkah");
  }
  pasti(db.jalankan("RELEASE tx"), "release");
}

}  // namespace

int main(int argc, char** argv) {
  const int ulang = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const int ukuran[] = {200, 2000, 20000};

  std::vector<std::pair<const char*, Pustaka>> pustaka;
  for (const auto& u : bench::UKURAN_PENUH) {
    if (std::string_view(u.sektor) == "sda") continue;
    pustaka.emplace_back(u.sektor, pasti(muat_pustaka(bench::teks_penuh(u)), "muat_pustaka"));
  }
  const PetaBoq peta{0, 1, 2, 3, 1};

  std::printf(
      "| items | library | check ms | µs/item | ns per item × entry | without library ms | suggestions known ms | "
      "× suggestions known | first check ms |\n");
  std::printf("|---:|---|---:|---:|---:|---:|---:|---:|---:|\n");
  for (int n : ukuran) {
    const BarisSel lembar = lembar_boq(n);
    // Three rounds at every size: a single cold round mostly measures the
    // heap growing.
    double tanpa = median_ms(3, [&] { pasti(periksa_baris_boq(lembar, peta, nullptr), "periksa"); });
    for (const auto& [sektor, p] : pustaka) {
      // Every work item's suggestions, in the order the check asks for
      // them, worked out before anything is timed.
      std::vector<std::vector<UsulAhsp>> dikenal;
      PencocokAhsp pencocok(p);
      const SumberUsulan rekam = [&](std::string_view uraian, std::string_view satuan) {
        dikenal.push_back(pencocok.usul(uraian, satuan, 4));
        return std::span<const UsulAhsp>(dikenal.back());
      };
      const std::string rekaman = pasti(periksa_baris_boq(lembar, peta, &rekam, &p.versi), "rekam");
      std::size_t ke = 0;
      const SumberUsulan putar = [&](std::string_view, std::string_view) {
        return std::span<const UsulAhsp>(dikenal[ke++]);
      };
      std::string dari_operasi, dari_lantai;
      double ms = median_ms(ulang, [&] { dari_operasi = pasti(periksa_baris_boq(lembar, peta, &p), "periksa"); });
      double lantai = median_ms(ulang, [&] {
        ke = 0;
        dari_lantai = pasti(periksa_baris_boq(lembar, peta, &putar, &p.versi), "lantai");
      });
      // A library the program has not indexed yet: a copy, made outside the
      // timing, each round.
      std::vector<Pustaka> salinan(static_cast<std::size_t>(ulang), p);
      std::size_t s = 0;
      std::string dari_salinan;
      double pertama = median_ms(ulang, [&] { dari_salinan = pasti(periksa_baris_boq(lembar, peta, &salinan[s++]), "periksa"); });
      if (dari_operasi != rekaman || dari_lantai != rekaman || dari_salinan != rekaman)
        gagal("balasan dengan usulan yang sudah dikenal berbeda dari balasan operasi");
      std::printf("| %d | generated %s (%zu entries) | %.1f | %.1f | %.1f | %.2f | %.1f | %.2f | %.1f |\n", n, sektor,
                  p.ahsp.size(), ms, ms * 1000 / n, ms * 1e6 / (double(n) * double(p.ahsp.size())), tanpa, lantai,
                  ms / lantai, pertama);
      std::fflush(stdout);
    }
  }

  // ---- application ------------------------------------------------------------
  const Pustaka* ck = pasti(pustaka_sektor("ck"), "pustaka ck");
  if (!ck || ck->ahsp.size() < 8) gagal("pustaka ck tidak termuat");
  std::vector<std::string> kode;
  for (std::size_t i = 0; i < 8; ++i) kode.push_back(ck->ahsp[i].kode);
  const fs::path dir = fs::temp_directory_path() / ("bench-boq-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::printf("\n| items | rab.impor_terapkan ms | µs/item | SQLite alone ms | µs/item |\n|---:|---:|---:|---:|---:|\n");
  for (int n : ukuran) {
    const json baris = baris_terapkan(lembar_boq(n), kode);
    const int r = n >= 20000 ? 1 : ulang;
    std::vector<double> op, mentah;
    for (int i = 0; i < r; ++i) {
      Db db = ruang_baru(dir / "ruang-kerja.db");
      auto a = Jam::now();
      pasti(impor_terapkan(db, json{{"proyek_id", "p1"}, {"nama_file", "bench.xlsx"}, {"baris", baris}}), "terapkan");
      op.push_back(ms_sejak(a));
      Db db2 = ruang_baru(dir / "mentah.db");
      a = Jam::now();
      sqlite_saja(db2, baris);
      mentah.push_back(ms_sejak(a));
    }
    std::sort(op.begin(), op.end());
    std::sort(mentah.begin(), mentah.end());
    double m = op[op.size() / 2], s = mentah[mentah.size() / 2];
    std::printf("| %d | %.1f | %.1f | %.1f | %.1f |\n", n, m, m * 1000 / n, s, s * 1000 / n);
    std::fflush(stdout);
  }
  fs::remove_all(dir);
  return 0;
}
