// How long `impor.kestrova` takes for generated project files of 1,000 and
// 10,000 work items, 25 items to a section: an earlier-version file whose
// items use the built-in building library (their components priced in the
// file), and a sibling estimator's file whose every item has its own
// analysis of 10 component lines. Each round imports into a fresh
// workspace file inside a savepoint, as the gate runs it. Beside each
// import: `hitung_rab` of the new project alone (the part of the import
// that recomputes the estimate), and SQLite alone stepping through the
// file's rows with the importer's SELECTs. Prints a Markdown table.
//
//   bench_impor [rounds]      rounds per size and kind, 5 unless told
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "inti/src/impor/impor.hpp"
#include "inti/src/impor/uji_berkas.hpp"
#include "inti/src/lib/base64.hpp"
#include "inti/src/lib/db.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/skema.hpp"
#include "inti/src/pustaka/pustaka.hpp"

using namespace kestrova;
namespace fs = std::filesystem;
using Jam = std::chrono::steady_clock;

namespace {

// Two generators build a source file and return its bytes; main encodes them once per kind and
// size, then imports them into a new workspace each round. The same raw bytes go to the
// SQLite-only measurements, which write them to disk, time their own work and delete the copy. The
// copying measurement reads the project the import has just stored, so it has to come after a
// finished import. Failed results end the process through one helper instead of being passed up.
constexpr int ITEM_PER_BAGIAN = 25;
// Prices K.0 to K.299. The analysis lines take their component number modulo this count, so each
// line names a component that has a price.
constexpr int KOMPONEN = 300;
// Kept below KOMPONEN, so the consecutive components of one analysis are all different.
constexpr int BARIS_ANALISA = 10;

[[noreturn]] void gagal(const std::string& pesan) {
  std::fprintf(stderr, "bench_impor: %s\n", pesan.c_str());
  std::exit(1);
}

// Unwraps a result or ends the program with the step's name and the error. Because gagal does not
// return, the dereference below is reached only with a value; for Bantu<void> the return is
// dropped at compile time.
template <class T>
T pasti(Bantu<T> r, const char* apa) {
  if (!r) gagal(std::string(apa) + ": " + r.error());
  if constexpr (!std::is_void_v<T>) return std::move(*r);
}

double ms_sejak(Jam::time_point t) { return std::chrono::duration<double, std::milli>(Jam::now() - t).count(); }

// Takes a copy, so sorting leaves the caller's rounds in order. An even count gives the upper of
// the two middle values: four rounds yield the third smallest. The list must not be empty.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Assembles the earlier-version document as JSON. Each library component gets the same price, so
// whichever analysis an item uses finds its components priced.
std::string lama(const fs::path& p, int n) {
  const Pustaka& lib = *pasti(pustaka_sektor("ck"), "pustaka");
  json hsd = json::array();
  for (const KomponenPustaka& k : lib.sd) hsd.push_back({{"k", k.kode}, {"h", 15000}});
  json bag = json::array(), rab = json::array();
  for (int i = 0; i < n; ++i) {
    const std::string b = "b" + std::to_string(i / ITEM_PER_BAGIAN);
    // A section is added when its first item comes up: items 0 to 24 belong to b0, and item 25
    // opens b1.
    if (i % ITEM_PER_BAGIAN == 0) bag.push_back({{"id", b}, {"n", "Bagian " + b}});
    // Codes cycle through the library and volumes through 1 to 7. Item 30 lands in b1 with volume
    // 1 + 30 % 7 = 3.
    rab.push_back({{"a", lib.ahsp[i % lib.ahsp.size()].kode}, {"b", b}, {"v", 1 + i % 7}});
  }
  json dok = {{"dbv", lib.versi}, {"set", {{"proyek", "Bench"}, {"oh", 10}, {"ppn", 11}}}, {"hsd", hsd},
              {"bag", bag}, {"rab", rab}};
  return uji::berkas_lama(p, dok, json::array({{{"id", "x"}, {"tot", 1}}}));
}

// Fills the sibling's tables from inside the callback, parents first: the project, its prices,
// then for each item the analysis, its lines, the section when due, and the item itself.
std::string rab3(const fs::path& p, int n) {
  return uji::berkas_rab3(p, {{"format", "kestrova-rab-3"}}, [&](Db& d) {
    // One transaction around all the rows; otherwise SQLite would commit after every insert, which
    // is far slower at 10,000 items.
    pasti(d.jalankan("BEGIN"), "begin");
    pasti(d.ubah("INSERT INTO proyek VALUES ('p', 'Bench', 'pemerintah', 'ck', '', '', NULL, '', NULL, 10, 11, 0, "
                 "'', NULL, '1')"),
          "proyek");
    for (int k = 0; k < KOMPONEN; ++k)
      pasti(d.ubah("INSERT INTO harga VALUES ('p', ?1, 'Komponen', 'm3', 'B', ?2, 0, '', 0)", "K." + std::to_string(k),
                   1000.0 + k),
            "harga");
    auto ahsp = pasti(d.siapkan("INSERT INTO ahsp VALUES ('p', ?1, 'Analisa', 'm3', '', 'proyek', NULL, '')"), "a");
    auto komp = pasti(d.siapkan("INSERT INTO ahsp_komp VALUES ('p', ?1, ?2, ?3, ?4, NULL)"), "k");
    auto bagian = pasti(d.siapkan("INSERT INTO bagian VALUES (?1, 'p', ?2, 'Bagian')"), "b");
    auto item = pasti(d.siapkan("INSERT INTO item VALUES (?1, 'p', ?2, ?3, ?4, 'Pekerjaan', 'm3', 2, NULL, NULL, "
                                "1, 2)"),
                      "i");
    for (int i = 0; i < n; ++i) {
      const std::string a = "A." + std::to_string(i), b = "b" + std::to_string(i / ITEM_PER_BAGIAN);
      // The reset comes before binding because SQLite refuses new values on a statement that has
      // been stepped and not reset.
      ahsp.ulang();
      pasti(ahsp.ikat_semua(a), "a");
      pasti(ahsp.langkah(), "a");
      for (int k = 0; k < BARIS_ANALISA; ++k) {
        komp.ulang();
        // Each item starts seven components further on and wraps at 300: item 42 starts at 294, so
        // its lines name K.294 to K.299 and then K.0 to K.3.
        pasti(komp.ikat_semua(a, k, "K." + std::to_string((i * 7 + k) % KOMPONEN), 0.5), "k");
        pasti(komp.langkah(), "k");
      }
      if (i % ITEM_PER_BAGIAN == 0) {
        bagian.ulang();
        // The item index serves as the section's order number, giving 0, 25, 50: gaps do no harm,
        // since the readers only sort by it.
        pasti(bagian.ikat_semua(b, i), "b");
        pasti(bagian.langkah(), "b");
      }
      item.ulang();
      pasti(item.ikat_semua("i" + std::to_string(i), b, i, a), "i");
      pasti(item.langkah(), "i");
    }
    pasti(d.jalankan("COMMIT"), "commit");
  });
}

// What SQLite alone spends reading the rows an import reads.
double baca_saja(const fs::path& p, const std::string& bita, bool sibling) {
  {
    // Written and closed before the clock starts, so the timed part begins with opening a complete
    // file.
    std::FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(bita.data(), 1, bita.size(), f);
    std::fclose(f);
  }
  auto t = Jam::now();
  {
    auto b = pasti(BerkasAsing::buka(p.string()), "buka berkas");
    // The stored value is only fetched here, not parsed, so this figure leaves out the cost of
    // making sense of the document.
    const char* sql_lama[] = {"SELECT value FROM kv WHERE ns = 'legacy.ls'"};
    const char* sql_rab3[] = {
        "SELECT id, urut, nama FROM bagian WHERE proyek_id = 'p' ORDER BY urut",
        "SELECT id, bagian_id, urut, ahsp_kode, uraian, satuan, volume, hs_manual, jenis_biaya, mulai, durasi FROM "
        "item WHERE proyek_id = 'p' ORDER BY urut",
        "SELECT kode, nama, satuan, jenis, harga, otomatis, sumber, kustom FROM harga WHERE proyek_id = 'p' ORDER BY kode",
        "SELECT kode, uraian, satuan, divisi, sumber, asal, catatan FROM ahsp WHERE proyek_id = 'p' ORDER BY kode",
        "SELECT ahsp_kode, urut, kode, koef, nama_alt FROM ahsp_komp WHERE proyek_id = 'p' ORDER BY ahsp_kode, urut"};
    auto jalan = [&](const char* sql) {
      auto st = pasti(b.db.siapkan(sql), "siapkan");
      while (pasti(st.langkah(), "langkah"))
        for (int i = 0; i < st.jumlah_kolom(); ++i) (void)st.kolom_teks(i);
    };
    if (sibling)
      for (const char* s : sql_rab3) jalan(s);
    else
      for (const char* s : sql_lama) jalan(s);
  }
  // Taken after the block has ended, so closing the statements and the file is counted, while
  // deleting it is not.
  const double ms = ms_sejak(t);
  fs::remove(p);
  return ms;
}

// What SQLite alone spends writing the rows a sibling file's import writes:
// each table of the file read and inserted into the workspace by the same
// prepared inserts, under a second project inside a savepoint rolled back.
double salin_saja(Db& db, const fs::path& p, const std::string& bita, const std::string& proyek) {
  {
    std::FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(bita.data(), 1, bita.size(), f);
    std::fclose(f);
  }
  auto t = Jam::now();
  {
    auto b = pasti(BerkasAsing::buka(p.string()), "buka berkas");
    // Unlike in main, selesai() is not called on this one, so leaving the block undoes the copied
    // rows, and that rollback falls within the measured time.
    auto tx = pasti(Tx::mulai(db), "tx");
    // The parent row is cloned from the project just imported. With an unknown id the SELECT would
    // yield no row and the insert would still succeed, so the caller must pass a stored project.
    pasti(db.ubah("INSERT INTO proyek(id, nama, jenis, sektor, provinsi, lokasi, ikk, pemilik, tahun, oh, ppn, rhs, "
                  "pustaka, dibuat, diubah, waktu_minggu) SELECT 'salin', nama, jenis, sektor, provinsi, lokasi, ikk, "
                  "pemilik, tahun, oh, ppn, rhs, pustaka, dibuat, diubah, waktu_minggu FROM proyek WHERE id = ?1",
                  proyek),
          "proyek");
    // A pair's SELECT columns must stand in the order of its insert's parameters. For sections the
    // four columns fill ?2 to ?5, and the empty text in ?5 serves both time columns.
    struct Salin {
      const char *baca, *tulis;
    };
    // Ids of sections, items and breakdown lines are the file's own with a
    // prefix (?1 the new project; the file's columns follow from ?2).
    const Salin salin[] = {
        {"SELECT kode, nama, satuan, jenis, harga, otomatis, sumber, '', kustom FROM harga WHERE proyek_id = 'p' "
         "ORDER BY kode",
         "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, otomatis, sumber, diubah, kustom) "
         "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10)"},
        {"SELECT kode, uraian, satuan, divisi, sumber, asal, catatan FROM ahsp WHERE proyek_id = 'p' ORDER BY kode",
         "INSERT INTO ahsp(proyek_id, kode, uraian, satuan, divisi, sumber, asal, catatan) "
         "VALUES (?1,?2,?3,?4,?5,?6,?7,?8)"},
        {"SELECT ahsp_kode, urut, kode, koef, nama_alt FROM ahsp_komp WHERE proyek_id = 'p' ORDER BY ahsp_kode, urut",
         "INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef, nama_alt) VALUES (?1,?2,?3,?4,?5,?6)"},
        {"SELECT 's' || id, urut, nama, '' FROM bagian WHERE proyek_id = 'p' ORDER BY urut",
         "INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES (?2,?1,?3,?4,?5,?5)"},
        {"SELECT 's' || id, 's' || bagian_id, urut, ahsp_kode, uraian, satuan, volume, hs_manual, jenis_biaya, mulai, "
         "durasi, '' FROM item WHERE proyek_id = 'p' ORDER BY urut",
         "INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, satuan, volume, hs_manual, jenis_biaya, "
         "mulai, durasi, dibuat, diubah) VALUES (?2,?1,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?13)"},
    };
    using T = Pernyataan::Tipe;
    // The array's order matters: analyses go in before their lines and sections before the items
    // that point to them.
    for (const auto& s : salin) {
      auto baca = pasti(b.db.siapkan(s.baca), "siapkan baca");
      auto tulis = pasti(db.siapkan(s.tulis), "siapkan tulis");
      while (pasti(baca.langkah(), "langkah")) {
        tulis.ulang();
        pasti(tulis.ikat(1, "salin"), "ikat");
        for (int i = 0; i < baca.jumlah_kolom(); ++i) {
          // Values are copied by their stored type, so a null manual price stays null and numbers
          // do not pass through text. Column 0 goes to ?2, as ?1 holds the project.
          const T k = baca.tipe_kolom(i);
          if (k == T::null) pasti(tulis.ikat(i + 2, nullptr), "ikat");
          else if (k == T::bulat) pasti(tulis.ikat(i + 2, (long long)baca.kolom_int(i)), "ikat");
          else if (k == T::real) pasti(tulis.ikat(i + 2, baca.kolom_real(i)), "ikat");
          else pasti(tulis.ikat(i + 2, baca.kolom_teks_lihat(i)), "ikat");
        }
        // Runs before baca moves on, because SQLite keeps a column's text in place only until the
        // next step.
        pasti(tulis.langkah(), "sisip");
      }
    }
  }
  const double ms = ms_sejak(t);
  fs::remove(p);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number reads as 0 and is raised to 1, so there is at least one round and
  // the medians have a value to pick.
  const int putaran = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  // The process id keeps two runs at the same time out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("bench-impor-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::printf(
      "| file | items | import ms | µs/item | hitung_rab alone ms | SQLite reading the file ms | SQLite copying the "
      "rows ms |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
  for (const bool sibling : {false, true}) {
    for (const int n : {1000, 10000}) {
      const std::string bita = sibling ? rab3(dir / "berkas.db", n) : lama(dir / "berkas.db", n);
      const std::string isi = base64_enkode(bita);
      std::vector<double> impor_ms, rab_ms, baca_ms, salin_ms;
      for (int r = 0; r < putaran; ++r) {
        const fs::path ws = dir / "ruang.db";
        // The -wal and -shm files go too, so nothing left from the previous round's database can
        // meet the new one. Removing a file that is not there is no error.
        for (const char* s : {"", "-wal", "-shm"}) fs::remove(ws.string() + s);
        auto db = pasti(Db::buka(ws.string()), "buka");
        pasti(buka_database(db), "buka_database");
        // The clock starts once the schema is ready; the import time covers opening the savepoint,
        // building the argument and finishing the savepoint.
        auto t = Jam::now();
        auto tx = pasti(Tx::mulai(db), "tx");
        auto h = impor_kestrova(db, {{"isi", isi}});
        if (!h) gagal("impor: " + h.error());
        pasti(tx.selesai(), "selesai");
        impor_ms.push_back(ms_sejak(t));
        t = Jam::now();
        // Needs the import finished above: it recomputes the project under the id the import
        // returned.
        pasti(hitung_rab(db, (*h)["id"].get<std::string>()), "hitung_rab");
        rab_ms.push_back(ms_sejak(t));
        baca_ms.push_back(baca_saja(dir / "salin.db", bita, sibling));
        if (sibling) salin_ms.push_back(salin_saja(db, dir / "salin.db", bita, (*h)["id"].get<std::string>()));
      }
      const double m = median(impor_ms);
      char salin[32] = "—";
      // Only sibling files collect copy times; the earlier version keeps its dash, and median is
      // not called on an empty list.
      if (sibling) std::snprintf(salin, sizeof salin, "%.1f", median(salin_ms));
      // Milliseconds times 1000 over the items: 250 ms for 10,000 items prints as 25.0 µs each.
      std::printf("| %s | %d | %.1f | %.1f | %.1f | %.1f | %s |\n", sibling ? "Kestrova RAB" : "earlier version", n, m,
                  m * 1000 / n, median(rab_ms), median(baca_ms), salin);
      std::fflush(stdout);
    }
  }
  fs::remove_all(dir);
}
