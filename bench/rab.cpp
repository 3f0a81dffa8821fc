// How long `proyek.hitung` takes for generated projects of 100, 1,000 and
// 10,000 work items, each item priced from its own analysis of 10 component
// lines, 25 items to a section, one project per fresh workspace file. Four
// ways: the engine writing the operation's reply as text
// (hitung_rab_teks), the same computation as the json tree the engine's
// other readers take (hitung_rab), the HTTP API of the program (its desktop
// server started in-process on a copy of the file, signed in as the first
// owner, one keep-alive connection), and SQLite alone stepping through the
// rows the computation reads (the same SELECTs, no arithmetic, no JSON).
// Then the estimate workbook of each project (time and peak memory), and
// `proyek.daftar` over one file of 50 projects of 1,000 items: as it reads
// each project's stored totals (unchanged since the last list) beside
// SQLite alone reading the list's one row a project, and after every
// project changed (its revision raised) beside SQLite alone on the rows of
// every project's estimate. Prints Markdown tables, each ratio beside its
// target.
//
//   bench_rab [rounds] [items …]   rounds per size and way, 15 unless told;
//                                  only the sizes named (then without the
//                                  project list), else 100, 1,000, 10,000
//
// The ways run round by round in turn, so a load that comes and goes on the
// machine falls on all of them alike.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <httplib.h>

#include "bench/bangkit.hpp"
#include "bench/lantai_excel.hpp"
#include "inti/src/laporan/excel.hpp"
#include "inti/src/laporan/laporan.hpp"
#include "inti/src/lib/db.hpp"
#include "inti/src/arahkan/arahkan.hpp"
#include "inti/src/rab/proyek.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/skema.hpp"
#include "server/src/desktop/mulai.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

json minta(httplib::Client& c, const std::string& op, const httplib::Headers& h, const std::string& isi,
           size_t* ukuran = nullptr) {
  auto r = c.Post(("/api/" + op).c_str(), h, isi, "application/json");
  if (!r) gagal(op + ": tidak ada balasan");
  if (r->status != 200) gagal(op + ": status " + std::to_string(r->status) + " " + r->body);
  if (ukuran) *ukuran = r->body.size();
  auto j = json::parse(r->body);
  if (!j.contains("hasil")) gagal(op + ": " + r->body);
  return j["hasil"];
}

}  // namespace

int main(int argc, char** argv) {
  const int ulang = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
  const fs::path dir = fs::temp_directory_path() / ("bench-rab-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  setenv("KESTROVA_TANPA_CADANGAN", "1", 1);

  struct Baris {
    int n;
    const char* cara;
    Ringkas r;
  };
  std::vector<Baris> hasil;
  std::vector<std::string> catatan;

  std::vector<int> ukuran;
  for (int i = 2; i < argc; ++i) ukuran.push_back(std::atoi(argv[i]));
  const bool dengan_daftar = ukuran.empty();
  if (ukuran.empty()) ukuran = {100, 1000, 10000};

  for (int n : ukuran) {
    const fs::path ruang = dir / std::to_string(n);
    fs::create_directories(ruang);
    const fs::path asli = ruang / "asli.db";
    auto t0 = Jam::now();
    buat_proyek(asli, n);
    double ms_buat = ms_sejak(t0);

    // The program's server on a copy, as $XDG_DATA_HOME/kestrova-erp/ruang-kerja.db.
    const fs::path xdg = ruang / "xdg";
    fs::create_directories(xdg / "kestrova-erp");
    const fs::path salinan = xdg / "kestrova-erp" / "ruang-kerja.db";
    fs::copy_file(asli, salinan);
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    const std::string token = "0123456789abcdef0123456789abcdef";
    auto server = mulai_server_desktop(salinan.string(), token, (xdg / "kestrova-erp" / "server-kantor.json").string(), {});
    if (!server) gagal(server.error());
    httplib::Client c("127.0.0.1", server->port);
    c.set_keep_alive(true);
    c.set_tcp_nodelay(true);
    c.set_read_timeout(120, 0);
    minta(c, "sesi.siapkan", {{"x-token", token}}, R"({"nama":"Bench","login":"bench","sandi":"rahasia-123"})");
    json masuk = minta(c, "sesi.masuk", {{"x-token", token}}, R"({"login":"bench","sandi":"rahasia-123"})");
    const httplib::Headers h{{"x-token", token}, {"x-sesi", masuk.at("sesi").get<std::string>()}};
    const std::string isi = json{{"id", PROYEK}}.dump();

    double dibulatkan = 0;
    {
      auto db = pasti(Db::buka(asli.string()), "buka");
      pasti(buka_database(db), "buka_database");
      auto r = hitung_rab(db, PROYEK);
      if (!r) gagal("hitung_rab: " + r.error());
      if ((*r)["jumlah_item"] != n || (*r)["belum_berharga"] != 0) gagal("hasil hitung_rab tidak sesuai");
      dibulatkan = (*r)["dibulatkan"].get<double>();
      int64_t baris = baca_rab_saja(db);
      size_t ukuran_http = 0;
      json r_http = minta(c, "proyek.hitung", h, isi, &ukuran_http);
      if (r_http.at("jumlah_item") != n || r_http.at("dibulatkan").get<double>() != dibulatkan)
        gagal("HTTP dan engine tidak sama");
      // The operation's reply is written as text; the engine's other
      // readers take the tree. Both must be the same JSON.
      {
        auto teks = hitung_rab_teks(db, PROYEK);
        if (!teks || *teks != r->dump()) gagal("teks dan pohon tidak sama");
      }
      auto tanpa_tambahan = [](json&) -> Bantu<void> { return {}; };
      auto ms = ukur_bergilir(ulang, {[&] {
                                        auto x = hitung_rab_teks(db, PROYEK);
                                        if (!x) gagal("hitung_rab_teks");
                                      },
                                      [&] {
                                        auto x = c.Post("/api/proyek.hitung", h, isi, "application/json");
                                        if (!x || x->status != 200) gagal("proyek.hitung lewat HTTP");
                                      },
                                      [&] { (void)baca_rab_saja(db); },
                                      [&] {
                                        auto x = hitung_rab(db, PROYEK);
                                        if (!x) gagal("hitung_rab");
                                      },
                                      [&] {
                                        auto x = c.Post("/api/proyek.buka", h, isi, "application/json");
                                        if (!x || x->status != 200) gagal("proyek.buka lewat HTTP");
                                      },
                                      [&] {
                                        auto x = buka_proyek_teks(db, {{"id", PROYEK}}, true, tanpa_tambahan);
                                        if (!x) gagal("proyek.buka teks");
                                      },
                                      [&] {
                                        // As the gate answered before: the tree, then written.
                                        auto x = buka_proyek(db, {{"id", PROYEK}});
                                        if (!x || x->dump().size() < 100) gagal("proyek.buka pohon");
                                      }});
      hasil.push_back({n, "engine, the reply as text (`proyek.hitung`)", ms[0]});
      hasil.push_back({n, "HTTP API (`POST /api/proyek.hitung`)", ms[1]});
      hasil.push_back({n, "SQLite alone (same SELECTs)", ms[2]});
      hasil.push_back({n, "engine, the json tree (`hitung_rab`)", ms[3]});
      hasil.push_back({n, "HTTP API (`POST /api/proyek.buka`)", ms[4]});
      hasil.push_back({n, "engine, `proyek.buka` written as text", ms[5]});
      hasil.push_back({n, "engine, `proyek.buka` as a tree, then written (as before)", ms[6]});
      char bh[96];
      std::snprintf(bh, sizeof bh, "%d items: HTTP response %.1f KB", n, ukuran_http / 1024.0);
      catatan.push_back(bh);
      // The estimate workbook of the same project, in memory, as Base64,
      // read part by part as the sheets are written (`ekspor.excel`).
      const json arg_excel = {{"proyek_id", PROYEK}};
      auto puncak_mb = [&](auto&& buat) {
        reset_puncak();
        const long rss_awal = status_kib("VmRSS:");
        {
          auto x = buat();
          if (!x) gagal("workbook: " + x.error());
        }
        return (status_kib("VmHWM:") - rss_awal) / 1024.0;
      };
      // The operation's reply as the server takes it: its text.
      const auto teks_excel = ekspor_excel_teks(db, arg_excel);
      if (!teks_excel) gagal("ekspor.excel: " + teks_excel.error());
      const size_t ukuran_excel = teks_excel->isi.size();
      // Its floor beside SQLite alone: the sheets deflated once at the
      // writer's level in one thread, and put in Base64.
      const LantaiExcel lantai(json::parse(teks_excel->isi).at("data").get<std::string>());
      const double mb_aliran = puncak_mb([&] { return ekspor_excel_teks(db, arg_excel); });
      auto ms_excel = ukur_bergilir(ulang, {[&] {
                                              if (!ekspor_excel_teks(db, arg_excel)) gagal("ekspor.excel");
                                            },
                                            [&] { lantai.kempis(Z_BEST_SPEED); }});
      hasil.push_back({n, "workbook (`ekspor.excel`)", ms_excel[0]});
      hasil.push_back({n, "its sheets deflated once in one thread + Base64", ms_excel[1]});
      {
        char e[200];
        std::snprintf(e, sizeof e,
                      "%d items: workbook %.1f KB as Base64, peak memory of one export +%.1f MB", n,
                      ukuran_excel / 1024.0, mb_aliran);
        catatan.push_back(e);
      }
      char b[160];
      std::snprintf(b, sizeof b, "%d items: %d sections, %d analysis lines, %lld rows read, file made in %.0f ms",
                    n, (n + ITEM_PER_BAGIAN - 1) / ITEM_PER_BAGIAN, n * BARIS_ANALISA, (long long)baris, ms_buat);
      catatan.push_back(b);
      if (n == 100) {
        auto plan = pasti(db.semua("EXPLAIN QUERY PLAN SELECT id FROM item WHERE proyek_id = ?1 AND bagian_id = ?2 ORDER BY urut", "x", "y"),
                          "plan");
        std::string s = "item query plan:";
        for (auto& p : plan) s += " [" + p.value("detail", std::string()) + "]";
        catatan.push_back(s);
      }
    }

    c.stop();
    std::fprintf(stderr, "%d items done\n", n);
  }

  // The project list reads each project's stored totals, and computes the
  // estimate of those changed since.
  Ringkas daftar_engine{}, daftar_http{}, daftar_sqlite{}, daftar_ubah{}, daftar_baris{};
  if (dengan_daftar) {
    const fs::path ruang = dir / "daftar";
    fs::create_directories(ruang / "xdg" / "kestrova-erp");
    const fs::path jalur = ruang / "xdg" / "kestrova-erp" / "ruang-kerja.db";
    {
      auto db = pasti(Db::buka(jalur.string()), "buka");
      pasti(buka_database(db), "buka_database");
      for (int k = 1; k <= 50; ++k) isi_proyek(db, k, 1000);
      auto d = pasti(arahkan_operasi(db, "proyek.daftar", json::object()), "proyek.daftar");
      if (d.size() != 50 || d[0].at("jumlah_item") != 1000) gagal("proyek.daftar tidak sesuai");
    }
    setenv("XDG_DATA_HOME", (ruang / "xdg").c_str(), 1);
    const std::string token = "0123456789abcdef0123456789abcdef";
    auto s = mulai_server_desktop(jalur.string(), token, (ruang / "xdg" / "kestrova-erp" / "server-kantor.json").string(), {});
    if (!s) gagal(s.error());
    httplib::Client c("127.0.0.1", s->port);
    c.set_keep_alive(true);
    c.set_tcp_nodelay(true);  // as browsers do: else the reply's last segment waits for a delayed ACK
    c.set_read_timeout(120, 0);
    minta(c, "sesi.siapkan", {{"x-token", token}}, R"({"nama":"Bench","login":"bench","sandi":"rahasia-123"})");
    json m = minta(c, "sesi.masuk", {{"x-token", token}}, R"({"login":"bench","sandi":"rahasia-123"})");
    const httplib::Headers h{{"x-token", token}, {"x-sesi", m.at("sesi").get<std::string>()}};
    // The floor: the list's own query, then SQLite alone over each
    // project's rows as for one `proyek.hitung`.
    auto db = pasti(Db::buka(jalur.string()), "buka");
    pasti(buka_database(db), "buka_database");
    std::vector<std::string> ids;
    for (auto& b : pasti(db.semua("SELECT id FROM proyek WHERE arsip = 0 ORDER BY diubah DESC"), "ids"))
      ids.push_back(b.at("id").get<std::string>());
    auto ms = ukur_bergilir(std::max(3, ulang / 3),
                            {[&] { (void)arahkan_operasi(db, "proyek.daftar", json::object()); },
                             [&] {
                               auto x = c.Post("/api/proyek.daftar", h, "{}", "application/json");
                               if (!x || x->status != 200) gagal("proyek.daftar lewat HTTP");
                             },
                             [&] {
                               (void)pasti(db.semua("SELECT * FROM proyek WHERE arsip = 0 ORDER BY diubah DESC"), "daftar");
                               for (const auto& id : ids) (void)baca_rab_saja(db, id);
                             },
                             [&] {
                               pasti(db.ubah("INSERT INTO revisi(proyek_id, n, waktu) SELECT id, 1, '0' FROM proyek "
                                             "WHERE true ON CONFLICT(proyek_id) DO UPDATE SET n = n + 1"),
                                     "revisi");
                               (void)arahkan_operasi(db, "proyek.daftar", json::object());
                             },
                             [&] {
                               (void)pasti(db.semua("SELECT p.*, r.* FROM proyek p LEFT JOIN rab_ringkas r ON "
                                                    "r.proyek_id = p.id WHERE arsip = 0 ORDER BY diubah DESC"),
                                           "daftar");
                             }});
    daftar_engine = ms[0], daftar_http = ms[1], daftar_sqlite = ms[2], daftar_ubah = ms[3], daftar_baris = ms[4];
    // (Each round of the changed list stores the totals again, so the next
    // round's unchanged list reads them.)
    c.stop();
  }

  std::printf("| Items | Way | Median (ms) | p90 (ms) | Median per item (µs) |\n");
  std::printf("|---:|---|---:|---:|---:|\n");
  const char* urutan[] = {"engine, the reply as text (`proyek.hitung`)", "HTTP API (`POST /api/proyek.hitung`)",
                          "SQLite alone (same SELECTs)", "workbook (`ekspor.excel`)",
                          "engine, the json tree (`hitung_rab`)", "HTTP API (`POST /api/proyek.buka`)",
                          "engine, `proyek.buka` written as text",
                          "engine, `proyek.buka` as a tree, then written (as before)",
                          "its sheets deflated once in one thread + Base64"};
  for (int n : ukuran)
    for (const char* cara : urutan)
      for (auto& b : hasil)
        if (b.n == n && std::string(b.cara) == cara)
          std::printf("| %d | %s | %.2f | %.2f | %.2f |\n", n, cara, b.r.median, b.r.p90, b.r.median * 1000 / n);
  std::printf("\n%d timed rounds per row after 2 warm-up rounds; one project per fresh workspace file.\n", ulang);
  auto median = [&](int n, const char* cara) {
    for (auto& b : hasil)
      if (b.n == n && std::string(b.cara) == cara) return b.r.median;
    return 0.0;
  };
  std::printf("\n| Items | `proyek.hitung` engine / SQLite alone (target ≤ 1.5) | HTTP / SQLite alone (target ≤ 2.5) "
              "| `hitung_rab` tree / SQLite alone | `proyek.buka` HTTP / SQLite alone | `proyek.buka` text / SQLite "
              "alone | as before / SQLite alone |\n|---:|---:|---:|---:|---:|---:|---:|\n");
  for (int n : ukuran) {
    double floor = median(n, urutan[2]);
    std::printf("| %d | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", n, median(n, urutan[0]) / floor,
                median(n, urutan[1]) / floor, median(n, urutan[4]) / floor, median(n, urutan[5]) / floor,
                median(n, urutan[6]) / floor, median(n, urutan[7]) / floor);
  }
  // The workbook's floor: SQLite alone over the estimate's rows, and its
  // sheets deflated once.
  std::printf("\n| Items | `ekspor.excel` ms | `proyek.hitung` ms | × (target ≤ 6) | floor: SQLite alone + sheets "
              "deflated once + Base64, ms | × floor (target ≤ 2) |\n|---:|---:|---:|---:|---:|---:|\n");
  for (int n : ukuran) {
    const double lantai = median(n, urutan[2]) + median(n, urutan[8]);
    std::printf("| %d | %.1f | %.1f | %.2f | %.1f | %.2f |\n", n, median(n, urutan[3]), median(n, urutan[0]),
                median(n, urutan[3]) / median(n, urutan[0]), lantai, median(n, urutan[3]) / lantai);
  }
  std::printf("\nWorkbook of 10,000 items: %.0f ms (target ≤ 1,000 ms), peak memory in the notes (target ≤ 64 "
              "MB).\n",
              median(10000, urutan[3]));
  if (dengan_daftar)
    std::printf("\n`proyek.daftar`, 50 projects of 1,000 items, unchanged since the last list: engine median %.2f ms "
                "(p90 %.2f), HTTP median %.2f ms (p90 %.2f), SQLite alone reading the list's row a project %.2f ms "
                "(p90 %.2f): engine %.2f×, HTTP %.2f×. Every project changed since: engine median %.1f ms (p90 %.1f), "
                "SQLite alone on the rows of every project's estimate %.1f ms (p90 %.1f): %.2f×; "
                "one `proyek.hitung` of 1,000 items on the engine: %.2f ms.\n",
                daftar_engine.median, daftar_engine.p90, daftar_http.median, daftar_http.p90, daftar_baris.median,
                daftar_baris.p90, daftar_engine.median / daftar_baris.median, daftar_http.median / daftar_baris.median,
                daftar_ubah.median, daftar_ubah.p90, daftar_sqlite.median, daftar_sqlite.p90,
                daftar_ubah.median / daftar_sqlite.median, median(1000, urutan[0]));
  for (auto& c : catatan) std::printf("- %s\n", c.c_str());
  fs::remove_all(dir);
  std::fflush(stdout);
  std::_Exit(0);
}
