// The lists and reports that grow with a project's life, at real size: one
// project of 50,000 items (each priced from its own analysis of 10 lines)
// with 5,000 cash vouchers, 400 daily reports and 10,000 stock movements.
// Each operation runs through the engine's dispatch with its reply written
// as the server writes it, beside SQLite alone reading the rows the reply
// holds, the ways taken in turn round by round. Then over HTTP (the
// program's desktop server in this process, one keep-alive connection):
// each reply's size and the peak memory while it is answered. Then
// `harga.daftar` beside `proyek.hitung` at 1,000, 10,000 and 50,000 items,
// the workbook beside `proyek.hitung` at 5,000 items with the floor of
// deflating its bytes, and `stok.riwayat` over 1,000,000 movements.
// Prints Markdown tables.
//
//   bench_daftar [rounds]    rounds per case, 7 unless told (3 at 1,000,000)
#include <malloc.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <httplib.h>

#include <variant>

#include "bench/bangkit.hpp"
#include "bench/lantai_excel.hpp"
#include "bench/isi_riwayat.hpp"
#include "inti/src/arahkan/uji_arahkan.hpp"
#include "inti/src/kas/kas.hpp"
#include "inti/src/lib/base64.hpp"
#include "server/src/desktop/mulai.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

const json ARG_PROYEK = {{"proyek_id", PROYEK}};
const json ARG_HITUNG = {{"id", PROYEK}};

// One call through the dispatch with its reply written as the server
// writes it; the reply's bytes.
size_t balas(Db& db, std::string_view nama, const json& args) {
  auto r = arahkan_jawaban(db, nama, args);
  if (!r) gagal(std::string(nama) + ": " + r.error());
  return std::visit(
      [](const auto& v) -> size_t {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, TeksJson>) return v.isi.size();
        else return v.dump(-1, ' ', false, json::error_handler_t::replace).size();
      },
      *r);
}

// The daily reports: `n` of the project, three volume lines each, one in
// ten still waiting to be checked.
void isi_laporan(Db& db, int n) {
  auto h = pasti(db.siapkan("INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, catatan, "
                            "status) VALUES (?1, ?2, ?3, 'u', 'Pelaksana', ?4, 'Pekerjaan berjalan', ?5)"),
                 "lap_harian");
  auto v = pasti(db.siapkan("INSERT INTO lap_volume(lap_id, item_id, volume) VALUES (?1, ?2, 1.5)"), "lap_volume");
  for (int i = 0; i < n; ++i) {
    const std::string lap = id("llllllll", i);
    pasti(h.ikat_semua(lap, PROYEK, tanggal_dari_hari(*tanggal_ke_hari("2025-01-01") + i),
                       std::to_string(1765000000000LL + i), i % 10 == 0 ? "diajukan" : "disetujui"),
          "lap_harian");
    jalan_habis(h);
    for (int j = 0; j < 3; ++j) {
      pasti(v.ikat_semua(lap, id("iiiiiiii", (i * 3 + j) % 50000)), "lap_volume");
      jalan_habis(v);
    }
  }
}

// The project of real size in a fresh workspace file.
void buat_proyek_besar(const fs::path& p, int item) {
  buat_proyek(p, item);
  auto db = pasti(Db::buka(p.string()), "buka");
  pasti(buka_database(db), "buka_database");
  isi_kas(db, 5000);
  pasti(db.jalankan("BEGIN"), "begin");
  isi_stok(db, 10000, 200, id("iiiiiiii", 0));
  isi_laporan(db, 400);
  pasti(db.jalankan("COMMIT"), "commit");
}

// The program's server on a copy of the file, signed in as its first owner.
struct Http {
  ServerDesktop server;
  std::unique_ptr<httplib::Client> c;
  httplib::Headers h;

  json minta(const std::string& op, const httplib::Headers& k, const std::string& isi) {
    auto r = c->Post(("/api/" + op).c_str(), k, isi, "application/json");
    if (!r || r->status != 200) gagal(op + ": " + (r ? r->body : std::string("tidak ada balasan")));
    return json::parse(r->body).at("hasil");
  }
  static Http mulai(const fs::path& asli, const fs::path& ruang) {
    const fs::path xdg = ruang / "xdg";
    fs::create_directories(xdg / "kestrova-erp");
    const fs::path salinan = xdg / "kestrova-erp" / "ruang-kerja.db";
    fs::copy_file(asli, salinan, fs::copy_options::overwrite_existing);
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    const std::string token = "0123456789abcdef0123456789abcdef";
    auto s = mulai_server_desktop(salinan.string(), token, (xdg / "kestrova-erp" / "server-kantor.json").string(), {});
    if (!s) gagal(s.error());
    Http x{std::move(*s), nullptr, {}};
    x.c = std::make_unique<httplib::Client>("127.0.0.1", x.server.port);
    x.c->set_keep_alive(true);
    x.c->set_read_timeout(300, 0);
    x.minta("sesi.siapkan", {{"x-token", token}}, R"({"nama":"Bench","login":"bench","sandi":"rahasia-123"})");
    json m = x.minta("sesi.masuk", {{"x-token", token}}, R"({"login":"bench","sandi":"rahasia-123"})");
    x.h = {{"x-token", token}, {"x-sesi", m.at("sesi").get<std::string>()}};
    return x;
  }
  // The reply's bytes and the peak memory of this process above what it
  // held before the call, in MiB: with the client's copy of the body in it,
  // or with the client only counting the bytes as they come (the server's
  // own peak).
  std::pair<size_t, double> ukur(const std::string& op, const json& args, bool simpan_badan = true) {
    // Freed memory the allocator still holds would hide what the call
    // needs: it goes back to the system first.
    malloc_trim(0);
    reset_puncak();
    const long awal = status_kib("VmRSS:");
    size_t n = 0;
    {
      httplib::Request q;
      q.method = "POST";
      q.path = "/api/" + op;
      q.headers = h;
      q.body = args.dump();
      q.set_header("Content-Type", "application/json");
      std::string badan;
      q.content_receiver = [&](const char* p, size_t k, uint64_t, uint64_t) {
        if (simpan_badan || badan.size() < 200) badan.append(p, k);
        n += k;
        return true;
      };
      auto r = c->send(q);
      if (!r || r->status != 200) gagal(op + " lewat HTTP: " + badan.substr(0, 200));
    }
    return {n, (status_kib("VmHWM:") - awal) / 1024.0};
  }
};

void kepala_tabel() {
  std::printf("| operation | rows | reply KB | ms | floor | floor ms | × floor | target |\n"
              "|---|---:|---:|---:|---|---:|---:|---:|\n");
}
void baris(const char* op, long rows, size_t kb, double ms, const char* lantai, double ms_lantai, double target) {
  std::printf("| %s | %ld | %.1f | %.1f | %s | %.1f | %.2f | ≤ %.0f× |\n", op, rows, kb / 1024.0, ms, lantai,
              ms_lantai, ms / ms_lantai, target);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int ulang = argc > 1 ? std::max(3, std::atoi(argv[1])) : 7;
  const fs::path dir = fs::temp_directory_path() / ("bench-daftar-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  setenv("KESTROVA_TANPA_CADANGAN", "1", 1);

  // ---- the project of real size --------------------------------------------------
  const fs::path besar = dir / "besar.db";
  buat_proyek_besar(besar, 50000);
  {
    auto db = pasti(Db::buka(besar.string()), "buka");
    pasti(buka_database(db), "buka_database");
    const std::string kas_proyek =
        std::string(PILIH_KAS) + "WHERE k.proyek_id = ?1 ORDER BY k.tanggal DESC, k.dibuat DESC";
    const std::string kas_rekening =
        std::string(PILIH_KAS) + "WHERE (k.rekening_id = ?1 OR k.rekening_ke = ?1) ORDER BY k.tanggal, k.dibuat";
    const json arg_rekening = {{"rekening_id", "bank-bench"}};
    size_t b_kas = 0, b_rek = 0, b_stok = 0, b_harga = 0, b_daftar = 0, b_hitung = 0;
    auto r = ukur_bergilir(
        ulang, {
                   [&] { b_kas = balas(db, "kas.daftar", ARG_PROYEK); },
                   [&] { baca_saja(db, kas_proyek); },
                   [&] { b_rek = balas(db, "kas.daftar", arg_rekening); },
                   [&] { baca_saja(db, kas_rekening, "bank-bench"); },
                   [&] { b_stok = balas(db, "stok.riwayat", ARG_PROYEK); },
                   [&] { baca_saja(db, RIWAYAT_SQLITE); },
                   [&] { b_harga = balas(db, "harga.daftar", ARG_PROYEK); },
                   [&] { baca_saja(db, "SELECT * FROM harga WHERE proyek_id = ?1 ORDER BY jenis, kode"); },
                   [&] { b_daftar = balas(db, "proyek.daftar", json::object()); },
                   [&] { (void)baca_rab_saja(db, PROYEK); },
                   [&] { b_hitung = balas(db, "proyek.hitung", ARG_HITUNG); },
                   // The list reads each project's stored totals: its floor is
                   // the list's own row a project (?1 only fills the helper's
                   // one parameter).
                   [&] {
                     baca_saja(db, "SELECT p.*, r.* FROM proyek p LEFT JOIN rab_ringkas r ON r.proyek_id = p.id "
                                   "WHERE p.arsip = 0 AND ?1 IS NOT NULL ORDER BY p.diubah DESC");
                   },
               });
    std::printf("One project of 50,000 items, 5,000 vouchers, 400 daily reports, 10,000 stock movements; "
                "median ms of %d rounds taken in turn\n\n",
                ulang);
    kepala_tabel();
    baris("`kas.daftar` (project)", 5000, b_kas, r[0].median, "SQLite reads the vouchers", r[1].median, 3);
    baris("`kas.daftar` (account, running balance)", 5000, b_rek, r[2].median, "SQLite reads the vouchers",
          r[3].median, 3);
    baris("`stok.riwayat`", 10000, b_stok, r[4].median, "SQLite reads the movements by date", r[5].median, 3);
    baris("`harga.daftar`", 300, b_harga, r[6].median, "`proyek.hitung`", r[10].median, 3);
    std::printf("| (`harga.daftar` beside SQLite reading its price rows: %.1f ms) | | | | | | | |\n", r[7].median);
    baris("`proyek.daftar`", 1, b_daftar, r[8].median, "SQLite reads the list's row of each project (totals stored)",
          r[11].median, 3);
    baris("`proyek.hitung`", 50000, b_hitung, r[10].median, "SQLite reads the rows it prices", r[9].median, 3);
  }

  // The same operations over HTTP: the reply's size and the process's peak.
  {
    const fs::path ruang = dir / "http";
    Http x = Http::mulai(besar, ruang);
    std::printf("\nOver HTTP on the same project: reply size and peak memory of the process above what it held "
                "before the call (server and client in one process)\n\n"
                "| call | reply KB | peak MiB | peak ÷ reply |\n|---|---:|---:|---:|\n");
    const std::pair<const char*, json> panggilan[] = {
        {"kas.daftar", ARG_PROYEK}, {"stok.riwayat", ARG_PROYEK},  {"harga.daftar", ARG_PROYEK},
        {"proyek.daftar", json::object()}, {"proyek.hitung", ARG_HITUNG}, {"ekspor.excel", ARG_PROYEK},
    };
    for (const auto& [op, args] : panggilan) {
      (void)x.ukur(op, args);  // warm
      auto [n, mb] = x.ukur(op, args);
      std::printf("| `%s` | %.1f | %.1f | %.1f |\n", op, n / 1024.0, mb, mb * 1024 * 1024 / double(n));
      std::fflush(stdout);
    }
    x.c->stop();
  }

  // ---- harga.daftar beside proyek.hitung at every size -----------------------------
  std::printf("\n`harga.daftar` beside `proyek.hitung`, median ms of %d rounds taken in turn\n\n"
              "| items | `harga.daftar` | `proyek.hitung` | × | target |\n|---:|---:|---:|---:|---:|\n",
              ulang);
  for (int n : {1000, 10000, 50000}) {
    const fs::path p = n == 50000 ? besar : dir / ("harga-" + std::to_string(n) + ".db");
    if (n != 50000) buat_proyek(p, n);
    auto db = pasti(Db::buka(p.string()), "buka");
    pasti(buka_database(db), "buka_database");
    auto r = ukur_bergilir(ulang, {[&] { balas(db, "harga.daftar", ARG_PROYEK); },
                                   [&] { balas(db, "proyek.hitung", ARG_HITUNG); }});
    std::printf("| %d | %.1f | %.1f | %.2f | ≤ 3× |\n", n, r[0].median, r[1].median, r[0].median / r[1].median);
    std::fflush(stdout);
  }

  // ---- the workbook at 5,000 items ---------------------------------------------------
  {
    const fs::path p = dir / "excel-5000.db";
    buat_proyek(p, 5000);
    auto db = pasti(Db::buka(p.string()), "buka");
    pasti(buka_database(db), "buka_database");
    auto x = pasti(arahkan_operasi(db, "ekspor.excel", ARG_PROYEK), "ekspor.excel");
    const LantaiExcel lantai(x.at("data").get<std::string>());
    auto r = ukur_bergilir(ulang, {[&] { balas(db, "ekspor.excel", ARG_PROYEK); },
                                   [&] { balas(db, "proyek.hitung", ARG_HITUNG); },
                                   [&] { lantai.kempis(Z_DEFAULT_COMPRESSION); },
                                   [&] { lantai.kempis(Z_BEST_SPEED); }});
    std::printf("\nThe workbook of 5,000 items, median ms of %d rounds taken in turn\n\n"
                "| `ekspor.excel` | `proyek.hitung` | × | target | sheets' bytes KB | workbook KB | deflating them "
                "in one thread + Base64 | the same at zlib's fastest level |\n|---:|---:|---:|---:|---:|---:|---:|---:|\n"
                "| %.1f | %.1f | %.2f | ≤ 6× | %.0f | %.0f | %.1f | %.1f |\n",
                ulang, r[0].median, r[1].median, r[0].median / r[1].median, lantai.mentah / 1024.0,
                lantai.zip / 1024.0, r[2].median, r[3].median);
    std::fflush(stdout);
  }

  // ---- stok.riwayat over 1,000,000 movements ------------------------------------------
  {
    const fs::path p = dir / "stok-1000000.db";
    buat_proyek(p, 10);
    {
      auto db = pasti(Db::buka(p.string()), "buka");
      pasti(buka_database(db), "buka_database");
      pasti(db.jalankan("BEGIN"), "begin");
      isi_stok(db, 1'000'000, 20'000, id("iiiiiiii", 0));
      pasti(db.jalankan("COMMIT"), "commit");
      size_t b = 0;
      auto r = ukur_bergilir(3, {[&] { b = balas(db, "stok.riwayat", ARG_PROYEK); },
                                 [&] { baca_saja(db, RIWAYAT_SQLITE); }});
      std::printf("\n`stok.riwayat` over 1,000,000 movements, median ms of 3 rounds taken in turn\n\n");
      kepala_tabel();
      baris("`stok.riwayat`", 1'000'000, b, r[0].median, "SQLite reads the movements by date", r[1].median, 3);
    }
    Http x = Http::mulai(p, dir / "http-stok");
    auto [n, mb] = x.ukur("stok.riwayat", ARG_PROYEK);
    auto [n2, mb2] = x.ukur("stok.riwayat", ARG_PROYEK, false);
    std::printf("\nOver HTTP: reply %.1f MiB, peak memory of the process above what it held before the call %.1f MiB "
                "(%.1f× the reply); with the client counting the bytes instead of keeping them %.1f MiB (%.1f×)\n",
                n / 1048576.0, mb, mb * 1048576 / double(n), mb2, mb2 * 1048576 / double(n2));
    x.c->stop();
  }
  fs::remove_all(dir);
  return 0;
}
