// The built program at a real workspace's size, measured from outside, each
// figure beside its floor from the same run:
//
// - the web client's largest script (a screen module of `layar/`) as a
//   browser asks for it (`Accept-Encoding: gzip, deflate, br`), on the
//   window's loopback listener and on the office listener, beside the same
//   bytes from an empty server set up the same way;
// - the first reply (`sesi.saya`) after the address is printed, while the
//   day's automatic backup copies a workspace of about 150 MB, beside the
//   same on an empty workspace;
// - the program's peak memory after 100 mixed large reads (document
//   downloads, the estimate of a 10,000-item project, the document list)
//   on 8 connections, beside its peak after one call of each kind one at a
//   time;
// - a 25 MiB document upload (`dokumen.unggah`): time beside the same body
//   sent to the empty server and its Base64 decoded once, and the growth of
//   the program's peak memory beside the file's size;
// - with `bersama [items [reads]]`, only this: 96 large reads (unless
//   told) of a contracted project of 10,000 items (unless told) with its
//   bills on 1, 4, 8 and 16 connections at once: the time they took beside
//   one connection, each read's median and 95th percentile, and the
//   program's peak memory;
// - with `tagihan`, only this: the program's peak memory while 100 large
//   reads of a contracted project of 50,000 items with its bills (the
//   estimate, an open and an approved bill, the register, the profit
//   report) run on 1, 8 and 16 connections at once, beside its peak after
//   one read of each kind, one at a time.
//
// - with `kerja [items…]`, only this: what each large read of a contracted
//   project holds (10,000 and 50,000 items unless told), the growth of a
//   fresh process's peak over the read alone, beside the budget's estimate
//   (KERJA_BACAAN=name,name… only those reads);
// - with `ekspor [items]`, only this: four workbook exports of a contracted
//   project (50,000 items unless told) at once beside one alone, and the
//   program's peak.
//
// The program is build/kestrova-erp beside this benchmark, or the one
// KESTROVA_PROGRAM names (an earlier build, for its figures beside these).
// The data folders are made under $TMPDIR.
//
//   bench_ukuran_nyata [rounds] [tagihan | bersama [items [reads]] | kerja [items…] | ekspor [items]]
//                                             rounds of each timing, 5 unless told
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "bench/bangkit.hpp"
#include "bench/besi_isi.hpp"
#include "bench/tagihan.hpp"
#include "inti/src/kontrak/kontrak.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/base64.hpp"
#include "server/src/aset/aset.hpp"
#include "server/src/lib/layan.hpp"
#include "bench/program.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

std::string acak(size_t n, unsigned benih) {
  std::mt19937_64 g(benih);
  std::string s(n, '\0');
  for (size_t i = 0; i + 8 <= n; i += 8) {
    uint64_t v = g();
    std::memcpy(s.data() + i, &v, 8);
  }
  return s;
}

constexpr size_t DUA_LIMA_MIB = 25u << 20;
constexpr int DOKUMEN_BESAR = 5;

// The large workspace: a project of 10,000 items and five scanned
// documents of 25 MiB each, written straight with SQL.
void isi_besar(const fs::path& db_jalur) {
  auto db = pasti(Db::buka(db_jalur.string()), "buka");
  pasti(buka_database(db), "buka_database");
  isi_proyek(db, 0, 10'000);
  pasti(db.jalankan("BEGIN"), "begin");
  for (int i = 0; i < DOKUMEN_BESAR; ++i)
    pasti(db.ubah("INSERT INTO dokumen(id, proyek_id, kategori, judul, nama_file, mime, ukuran, isi, dibuat) "
                  "VALUES (?1, ?2, 'Gambar', ?3, ?3, 'application/pdf', ?4, randomblob(?4), '1765000000000')",
                  id("dddddddd", i), PROYEK, "gambar-" + std::to_string(i) + ".pdf", int64_t(DUA_LIMA_MIB)),
          "dokumen");
  pasti(db.jalankan("COMMIT"), "commit");
}

// The billing workspace: a contracted project of 50,000 items with two
// approved progress bills, each measuring every item (their frozen records
// are what the program stores), and a third one open.
constexpr int ITEM_TAGIHAN = 50'000;
void isi_tagihan(const fs::path& db_jalur, int item = ITEM_TAGIHAN) {
  auto db = pasti(Db::buka(db_jalur.string()), "buka");
  pasti(buka_database(db), "buka_database");
  isi_proyek(db, 0, item);
  auto k = kontrak_catat(db, {{"proyek_id", PROYEK}, {"nomor", "HK.02/001"}, {"tanggal", "2026-01-05"}});
  if (!k) gagal("kontrak.catat: " + k.error());
  pasti(db.ubah("UPDATE kontrak SET retensi = 5 WHERE proyek_id = ?1", PROYEK), "retensi");
  const json rab = pasti(hitung_rab(db, PROYEK), "hitung_rab");
  for (int i = 1; i <= 3; ++i) buat_tagihan(db, i, rab, i < 3);
}

void isi_kecil(const fs::path& db_jalur) {
  auto db = pasti(Db::buka(db_jalur.string()), "buka");
  pasti(buka_database(db), "buka_database");
  isi_proyek(db, 0, 10);
}

double median(std::vector<double> v) { return ringkas(std::move(v)).median; }

// ---- the client's script ------------------------------------------------

// Over HTTPS (`tls`) on a fresh client each time, so the handshake is in
// the figure, as it is for a browser's first request.
double ms_get_tls(int port, const std::string& jalur, const std::string& terima, size_t* bita, std::string* sandi) {
  auto t = Jam::now();
  httplib::Client c("https://127.0.0.1:" + std::to_string(port));
  c.enable_server_certificate_verification(false);
  c.set_decompress(false);
  c.set_read_timeout(60, 0);
  httplib::Headers h;
  if (!terima.empty()) h.emplace("Accept-Encoding", terima);
  auto r = c.Get(jalur.c_str(), h);
  double ms = ms_sejak(t);
  if (!r || r->status != 200) gagal("GET " + jalur);
  if (bita) *bita = r->body.size();
  if (sandi) *sandi = r->has_header("Content-Encoding") ? r->get_header_value("Content-Encoding") : "none";
  return ms;
}

double ms_get(int port, const std::string& jalur, const std::string& terima, size_t* bita = nullptr,
              std::string* sandi = nullptr, bool tls = false) {
  if (tls) return ms_get_tls(port, jalur, terima, bita, sandi);
  std::string m = "GET " + jalur + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n";
  if (!terima.empty()) m += "Accept-Encoding: " + terima + "\r\n";
  m += "\r\n";
  auto t = Jam::now();
  uji::Soket s(port, 60);
  if (!s.kirim(m)) gagal("GET kirim");
  auto r = s.baca_respons();
  double ms = ms_sejak(t);
  if (!r || !r->starts_with("HTTP/1.1 200")) gagal("GET " + jalur);
  if (bita) *bita = badan_dari(*r).size();
  if (sandi) {
    std::string kepala = r->substr(0, r->find("\r\n\r\n"));
    for (auto& c : kepala) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto p = kepala.find("\r\ncontent-encoding: ");
    *sandi = p != std::string::npos ? kepala.substr(p + 20, kepala.find("\r\n", p + 2) - p - 20) : "none";
  }
  return ms;
}

void skrip_klien(const fs::path& akar, int ulang) {
  const int lan = port_bebas();
  Program p(akar / "aset");
  fs::create_directories(p.data());
  std::ofstream(p.data() / "server-kantor.json") << json{{"kantor", true}, {"port", lan}}.dump();
  p.mulai(false);
  // The client's largest module; the floor: the same bytes, handed over as
  // they are.
  const EntriAset* app = nullptr;
  std::function<void(std::span<const EntriAset>)> cari = [&](std::span<const EntriAset> daftar) {
    for (const auto& e : daftar) {
      if (e.direktori) cari(e.anak);
      else if (e.jalur.ends_with(".js") && !e.jalur.starts_with("vendor/") && (!app || e.isi.size() > app->isi.size()))
        app = &e;
    }
  };
  cari(akar_aset());
  if (!app) gagal("skrip klien tidak ada");
  const std::string jalur = "/" + std::string(app->jalur);
  ServerHttp kosong(
      [app](Permintaan&) {
        Respons r;
        r.isi_tetap = app->isi;
        r.tipe = "text/javascript";
        r.boleh_kompres = false;
        return r;
      },
      [](Respons&) {});
  int pk = kosong.ikat("127.0.0.1", 0).value_or(0);
  kosong.mulai();
  const std::string BROWSER = "gzip, deflate, br";
  struct Cara {
    const char* nama;
    int port;
    std::string terima;
    bool tls = false;
  };
  std::vector<Cara> cara{{"window (loopback), browser's Accept-Encoding", p.port, BROWSER},
                         {"office listener (HTTPS), browser's Accept-Encoding", lan, BROWSER, true},
                         {"office listener (HTTPS), gzip only", lan, "gzip", true},
                         {"office listener (HTTPS), no Accept-Encoding", lan, "", true},
                         {"floor: the same bytes from an empty server", pk, ""}};
  std::vector<std::vector<double>> ms(cara.size());
  std::vector<size_t> bita(cara.size());
  std::vector<std::string> sandi(cara.size());
  for (int i = 0; i < ulang + 2; ++i)
    for (size_t k = 0; k < cara.size(); ++k) {
      double t = ms_get(cara[k].port, jalur, cara[k].terima, &bita[k], &sandi[k], cara[k].tls);
      if (i >= 2) ms[k].push_back(t);
    }
  std::printf("\nGET %s (%zu bytes), median of %d fresh connections:\n\n", jalur.c_str(), app->isi.size(), ulang);
  std::printf("| way | encoding | bytes | ms |\n|---|---|---:|---:|\n");
  for (size_t k = 0; k < cara.size(); ++k)
    std::printf("| %s | %s | %zu | %.1f |\n", cara[k].nama, sandi[k].c_str(), bita[k], median(ms[k]));
  std::fflush(stdout);
  kosong.stop();
}

// ---- the first reply after start ----------------------------------------

struct Mula {
  double pertama_ms = 0, cadangan_ms = 0;
};

// Starts the program with its day's backup due, and times the first
// `sesi.saya` from the printed address; then how long until the backup
// file is there.
Mula mulai_sekali(Program& p, const std::string& sesi) {
  fs::remove_all(p.data() / "cadangan");
  p.mulai(true);
  uji::Soket s(p.port, 120);
  panggil(s, permintaan_api(p.port, "sesi.saya", p.token, sesi, "{}"), "sesi.saya");
  Mula m;
  m.pertama_ms = ms_sejak(p.alamat_tercetak);
  for (;;) {
    bool ada = false;
    std::error_code ec;
    for (fs::directory_iterator it(p.data() / "cadangan", ec), akhir; !ec && it != akhir; it.increment(ec))
      if (it->path().filename().string().starts_with("otomatis-")) ada = true;
    if (ada) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  m.cadangan_ms = ms_sejak(p.alamat_tercetak);
  p.berhenti();
  return m;
}

void balasan_pertama(Program& besar, const std::string& sesi_besar, Program& kosong, const std::string& sesi_kosong,
                     int ulang) {
  auto mb = [](const Program& p) { return fs::file_size(p.data() / "ruang-kerja.db") / 1048576.0; };
  std::vector<double> a, b, ca, cb;
  for (int i = 0; i < ulang; ++i) {
    auto x = mulai_sekali(besar, sesi_besar);
    auto y = mulai_sekali(kosong, sesi_kosong);
    a.push_back(x.pertama_ms), ca.push_back(x.cadangan_ms);
    b.push_back(y.pertama_ms), cb.push_back(y.cadangan_ms);
  }
  std::printf("\nFirst `sesi.saya` after the address is printed, the day's backup due (median of %d starts; "
              "target: within 300 ms):\n\n",
              ulang);
  std::printf("| workspace | MB | first reply ms | backup done ms |\n|---|---:|---:|---:|\n");
  std::printf("| large | %.0f | %.1f | %.0f |\n", mb(besar), median(a), median(ca));
  std::printf("| floor: empty | %.1f | %.1f | %.0f |\n", mb(kosong), median(b), median(cb));
  std::fflush(stdout);
}

// ---- memory after large reads -------------------------------------------

std::vector<std::string> bacaan_besar(const Program& p, const std::string& sesi) {
  std::vector<std::string> r;
  for (int i = 0; i < DOKUMEN_BESAR; ++i)
    r.push_back(permintaan_api(p.port, "dokumen.unduh", p.token, sesi, json{{"id", id("dddddddd", i)}}.dump()));
  r.push_back(permintaan_api(p.port, "proyek.hitung", p.token, sesi, json{{"id", PROYEK}}.dump()));
  r.push_back(permintaan_api(p.port, "dokumen.daftar", p.token, sesi, json{{"proyek_id", PROYEK}}.dump()));
  return r;
}

// A fresh process's peak resident memory (KiB) once `n` calls of `minta`
// (its requests, made for this launch, taken in turn) have been answered
// on `koneksi` connections at once, and the time they took.
struct Puncak {
  long kib;
  long kib_sesudah;  // resident once they are answered
  double ms;
};
Puncak puncak_bacaan(Program& p, const std::function<std::vector<std::string>()>& minta_untuk, int koneksi, int n) {
  p.mulai(false);
  const auto minta = minta_untuk();  // this launch's window token
  std::atomic<int> berikut{0};
  std::vector<std::thread> t;
  auto mulai = Jam::now();
  for (int k = 0; k < koneksi; ++k)
    t.emplace_back([&] {
      uji::Soket s(p.port, 300);
      for (int i; (i = berikut++) < n;) panggil(s, minta[static_cast<size_t>(i) % minta.size()], "bacaan");
    });
  for (auto& x : t) x.join();
  Puncak r{p.kib("VmHWM:"), p.kib("VmRSS:"), ms_sejak(mulai)};
  p.berhenti();
  return r;
}

// The large reads of a billing workspace, one of each kind, for this
// launch: the estimate, the open bill and an approved one, the register,
// the estimate's figures and the profit report.
std::vector<std::string> bacaan_tagihan(const Program& p, const std::string& sesi) {
    std::vector<std::string> r;
    const json proyek = {{"proyek_id", PROYEK}};
    r.push_back(permintaan_api(p.port, "proyek.buka", p.token, sesi, json{{"id", PROYEK}}.dump()));
    r.push_back(permintaan_api(p.port, "termin.baca", p.token, sesi, json{{"id", id_tagihan(3)}}.dump()));
    r.push_back(permintaan_api(p.port, "termin.daftar", p.token, sesi, proyek.dump()));
    r.push_back(permintaan_api(p.port, "proyek.hitung", p.token, sesi, json{{"id", PROYEK}}.dump()));
    r.push_back(permintaan_api(p.port, "termin.baca", p.token, sesi, json{{"id", id_tagihan(2)}}.dump()));
    r.push_back(permintaan_api(p.port, "keu.laba", p.token, sesi, proyek.dump()));
    return r;
}

// The large reads of an office at a contractor's size: the estimate, the
// open bill and an approved one, the register and the profit report, 100
// of them on 1, 8 and 16 connections at once, beside the peak of one of
// each, one at a time.
void memori_tagihan(Program& p, const std::string& sesi) {
  auto minta = [&] { return bacaan_tagihan(p, sesi); };
  const size_t jenis = minta().size();
  Puncak satu = puncak_bacaan(p, minta, 1, static_cast<int>(jenis));
  std::printf("\nProgram memory with large reads together (%d items, two approved bills and an open one; reads: "
              "proyek.buka, termin.baca of the open and of an approved bill, termin.daftar, proyek.hitung, "
              "keu.laba; target: near one read's peak):\n\n",
              ITEM_TAGIHAN);
  std::printf("| | peak MiB | x floor | s |\n|---|---:|---:|---:|\n");
  std::printf("| floor: one read of each kind, one at a time | %.0f | | %.1f |\n", satu.kib / 1024.0, satu.ms / 1000);
  for (int koneksi : {1, 8, 16}) {
    Puncak r = puncak_bacaan(p, minta, koneksi, 100);
    std::printf("| 100 mixed reads on %d connection%s | %.0f | %.2f | %.1f |\n", koneksi, koneksi == 1 ? "" : "s",
                r.kib / 1024.0, double(r.kib) / satu.kib, r.ms / 1000);
    std::fflush(stdout);
  }
}

// The same large reads of a contracted project of `item` items, `N` of
// them (96 unless told) on 1, 4, 8 and 16 connections at once: how long they all took beside
// one connection taking them one after another, each read's median and
// 95th percentile, the median of `proyek.hitung` alone among them, and the
// program's peak memory.
void bersama(Program& p, const std::string& sesi, int item, int N) {
  auto minta = [&] { return bacaan_tagihan(p, sesi); };
  constexpr int HITUNG = 3;
  std::printf("\nLarge reads together, %d items (proyek.buka, termin.baca of the open and of an approved bill, "
              "termin.daftar, proyek.hitung, keu.laba in turn), %d reads:\n\n", item, N);
  std::printf("| connections | all answered s | × one connection | read p50 ms | read p95 ms | `proyek.hitung` p50 ms "
              "| peak MiB | small reads beside: `akun.laporan` / `stok.riwayat` p50 ms (alone) |\n"
              "|---:|---:|---:|---:|---:|---:|---:|---|\n");
  // Two reads registered as large whose working set here is small (the
  // company's journal, the project's stock register), called one after
  // the other on a connection of their own while the large reads run;
  // beside the same calls alone, before them.
  double satu = 0;
  std::vector<std::vector<double>> per_jenis;  // on one connection: each kind's times
  for (int koneksi : {1, 4, 8, 16}) {
    p.mulai(false);
    const auto m = minta();
    // One read of each kind first, so that every run starts warm.
    {
      uji::Soket s(p.port, 300);
      for (const auto& x : m) panggil(s, x, "pemanasan");
    }
    // The program's port changes with each start.
    const std::string kecil_ini[] = {
        permintaan_api(p.port, "akun.laporan", p.token, sesi, "{}"),
        permintaan_api(p.port, "stok.riwayat", p.token, sesi, json{{"proyek_id", PROYEK}}.dump())};
    std::vector<double> kecil_sendiri[2];
    {
      uji::Soket s(p.port, 300);
      for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 2; ++j) {
          const auto a = Jam::now();
          panggil(s, kecil_ini[j], "bacaan kecil");
          if (i) kecil_sendiri[j].push_back(ms_sejak(a));
        }
    }
    std::atomic<int> berikut{0};
    std::atomic<bool> jalan{true};
    std::vector<double> ms(N);
    std::vector<double> kecil_ms[2];
    std::vector<std::thread> t;
    std::thread samping([&] {
      uji::Soket s(p.port, 600);
      while (jalan)
        for (int j = 0; j < 2 && jalan; ++j) {
          const auto a = Jam::now();
          panggil(s, kecil_ini[j], "bacaan kecil");
          kecil_ms[j].push_back(ms_sejak(a));
        }
    });
    const auto mulai = Jam::now();
    for (int k = 0; k < koneksi; ++k)
      t.emplace_back([&] {
        uji::Soket s(p.port, 600);
        for (int i; (i = berikut++) < N;) {
          const auto a = Jam::now();
          panggil(s, m[static_cast<size_t>(i) % m.size()], "bacaan");
          ms[static_cast<size_t>(i)] = ms_sejak(a);
        }
      });
    for (auto& x : t) x.join();
    const double semua = ms_sejak(mulai);
    jalan = false;
    samping.join();
    const long kib = p.kib("VmHWM:");
    p.berhenti();
    if (koneksi == 1) {
      satu = semua;
      per_jenis.assign(m.size(), {});
      for (int i = 0; i < N; ++i) per_jenis[static_cast<size_t>(i) % m.size()].push_back(ms[static_cast<size_t>(i)]);
    }
    std::vector<double> hitung;
    for (int i = HITUNG; i < N; i += static_cast<int>(m.size())) hitung.push_back(ms[static_cast<size_t>(i)]);
    std::vector<double> urut = ms;
    std::sort(urut.begin(), urut.end());
    auto p50 = [](std::vector<double> v) { return v.empty() ? 0.0 : ringkas(v).median; };
    std::printf("| %d | %.2f | %.2f | %.0f | %.0f | %.0f | %.0f | %.1f / %.1f (%.1f / %.1f) |\n", koneksi, semua / 1000,
                satu / semua, urut[urut.size() / 2], urut[urut.size() * 95 / 100], ringkas(hitung).median, kib / 1024.0,
                p50(kecil_ms[0]), p50(kecil_ms[1]), p50(kecil_sendiri[0]), p50(kecil_sendiri[1]));
    std::fflush(stdout);
  }
  // Each kind alone on one connection, beside `proyek.hitung`, which each
  // of them computes or reads beside its own rows.
  const char* nama[] = {"proyek.buka", "termin.baca, open bill", "termin.daftar, last open", "proyek.hitung",
                        "termin.baca, approved bill", "keu.laba"};
  std::printf("\n| read, one connection | p50 ms | × `proyek.hitung` |\n|---|---:|---:|\n");
  const double hitung = ringkas(per_jenis[HITUNG]).median;
  for (size_t j = 0; j < per_jenis.size(); ++j)
    std::printf("| %s | %.1f | %.2f |\n", nama[j], ringkas(per_jenis[j]).median, ringkas(per_jenis[j]).median / hitung);
}

// What each large read holds, measured as the growth of the program's
// peak resident memory over one read in a fresh process (started, its
// session warm with one light call, its peak cleared, then the read
// alone): whatever the read holds until its reply is written, its
// statements' pages too, with nothing freed by an earlier read to hide
// it. The largest of `ulang` fresh processes.
struct BacaanUkur {
  const char* nama;
  json args;
  const char* sebutan;
};

std::vector<BacaanUkur> bacaan_diukur() {
  const json proyek = {{"proyek_id", PROYEK}}, id_proyek = {{"id", PROYEK}};
  return {{"proyek.buka", id_proyek, "proyek.buka"},
          {"termin.baca", json{{"id", id_tagihan(3)}}, "termin.baca, open bill"},
          {"termin.daftar", proyek, "termin.daftar"},
          {"proyek.hitung", id_proyek, "proyek.hitung"},
          {"termin.baca", json{{"id", id_tagihan(2)}}, "termin.baca, approved bill"},
          {"keu.laba", proyek, "keu.laba"},
          {"ekspor.excel", proyek, "ekspor.excel"},
          {"ekspor.rap", proyek, "ekspor.rap"},
          {"ekspor.penawaran_boq", proyek, "ekspor.penawaran_boq"},
          {"lapangan.rekap", proyek, "lapangan.rekap"},
          {"lapangan.kurva", proyek, "lapangan.kurva"},
          {"rap.daftar", proyek, "rap.daftar"},
          {"kontrak.baca", proyek, "kontrak.baca"},
          {"pengadaan.bahan", proyek, "pengadaan.bahan"},
          {"eskalasi.baca", proyek, "eskalasi.baca"},
          {"penutupan.baca", proyek, "penutupan.baca"},
          {"besi.ringkas", proyek, "besi.ringkas (10 cut-list lines an item)"}};
}

// The peak growth in KiB and the reply's bytes; -1 when the read was refused.
std::pair<long, size_t> tumbuh_satu_bacaan(Program& p, const std::string& sesi, const BacaanUkur& b) {
  p.mulai(false);
  uji::Soket s(p.port, 600);
  panggil(s, permintaan_api(p.port, "sesi.saya", p.token, sesi, "{}"), "sesi.saya");
  const long sebelum = p.kib("VmRSS:");
  p.reset_puncak();
  const std::string minta = permintaan_api(p.port, b.nama, p.token, sesi, b.args.dump());
  if (!s.kirim(minta)) gagal(std::string(b.nama) + ": kirim gagal");
  auto r = s.baca_respons();
  const long puncak = p.kib("VmHWM:");
  p.berhenti();
  if (!r || !r->starts_with("HTTP/1.1 200")) {
    std::printf("(%s: %s)\n", b.sebutan, r ? badan_dari(*r).substr(0, 200).c_str() : "tanpa balasan");
    return {-1, 0};
  }
  return {puncak - sebelum, badan_dari(*r).size()};
}

void kerja_per_bacaan(const fs::path& akar, const std::vector<int>& ukuran, int ulang) {
  // KERJA_BACAAN=name,name… measures only the reads so named.
  auto daftar = bacaan_diukur();
  if (const char* hanya = std::getenv("KERJA_BACAAN")) {
    const std::string daftar_nama = std::string(",") + hanya + ",";
    std::erase_if(daftar, [&](const BacaanUkur& b) {
      return daftar_nama.find("," + std::string(b.nama) + ",") == std::string::npos;
    });
  }
  std::vector<std::vector<long>> tumbuh(daftar.size());
  std::vector<std::vector<size_t>> bita(daftar.size());
  for (int item : ukuran) {
    Program p(akar / ("kerja-" + std::to_string(item)));
    fs::create_directories(p.data());
    auto t = Jam::now();
    isi_tagihan(p.data() / "ruang-kerja.db", item);
    {
      // The field reports count their weeks from the start of work.
      auto db = pasti(Db::buka((p.data() / "ruang-kerja.db").string()), "buka");
      pasti(db.ubah("UPDATE kontrak SET mulai = '2026-01-12', waktu_hari = 365 WHERE proyek_id = ?1", PROYEK),
            "mulai kerja");
      // The steel summary's cut list, once the bills are made from the
      // estimate without it.
      isi_besi(db, item);
    }
    std::printf("billing workspace of %d items written in %.0f s\n", item, ms_sejak(t) / 1000);
    const std::string sesi = siapkan_pemilik(p);
    for (size_t j = 0; j < daftar.size(); ++j) {
      long terbesar = -1;
      size_t b = 0;
      for (int i = 0; i < ulang; ++i) {
        auto [kib, n] = tumbuh_satu_bacaan(p, sesi, daftar[j]);
        terbesar = std::max(terbesar, kib);
        b = n;
      }
      tumbuh[j].push_back(terbesar);
      bita[j].push_back(b);
    }
    fs::remove_all(p.data());
  }
  // The floor: the budget's estimate as it stood, 8 MiB + 6.5 KiB an item.
  auto lama = [](int n) { return (double(8 << 20) + 6656.0 * n) / 1048576.0; };
  std::printf("\nWhat one large read holds: peak resident growth of a fresh process over the read alone, the "
              "largest of %d (MiB); the reply's bytes; beside the estimate before (8 MiB + 6.5 KiB an item):\n\n",
              ulang);
  std::printf("| read |");
  for (int n : ukuran) std::printf(" %d items MiB (reply MB) | × before's estimate |", n);
  std::printf(" per item above the smallest KiB |\n|---|");
  for (size_t i = 0; i < ukuran.size(); ++i) std::printf("---:|---:|");
  std::printf("---:|\n");
  for (size_t j = 0; j < daftar.size(); ++j) {
    std::printf("| %s |", daftar[j].sebutan);
    for (size_t i = 0; i < ukuran.size(); ++i)
      std::printf(" %.0f (%.1f) | %.2f |", tumbuh[j][i] / 1024.0, bita[j][i] / 1e6,
                  tumbuh[j][i] / 1024.0 / lama(ukuran[i]));
    const size_t a = 0, z = ukuran.size() - 1;
    std::printf(" %.2f |\n", z > a ? double(tumbuh[j][z] - tumbuh[j][a]) / (ukuran[z] - ukuran[a]) : 0.0);
    std::fflush(stdout);
  }
}

// Workbook exports of the estimate (`ekspor.excel`) at once beside one
// alone, each count in a fresh process warmed with one export: how long
// until all were answered, each export's time, and the program's peak
// resident memory, beside the budget of large reads.
void ekspor_bersama(Program& p, const std::string& sesi, int item, int ulang) {
  const std::string badan = json{{"proyek_id", PROYEK}}.dump();
  std::printf("\nWorkbook exports of a contracted project of %d items at once, %d rounds each in a fresh process "
              "(the first export of each process, alone, not counted):\n\n",
              item, ulang);
  std::printf("| at once | all answered s, median | × one alone | each export s (every round) | peak MiB |\n"
              "|---:|---:|---:|---|---:|\n");
  double satu = 0;
  for (int n : {1, 4}) {
    p.mulai(false);
    const std::string minta = permintaan_api(p.port, "ekspor.excel", p.token, sesi, badan);
    {
      uji::Soket s(p.port, 600);
      panggil(s, minta, "ekspor.excel");
    }
    std::vector<double> semua, tiap;
    for (int u = 0; u < ulang; ++u) {
      std::vector<double> ms(static_cast<size_t>(n));
      std::vector<std::thread> t;
      const auto mulai = Jam::now();
      for (int k = 0; k < n; ++k)
        t.emplace_back([&, k] {
          uji::Soket s(p.port, 600);
          const auto a = Jam::now();
          panggil(s, minta, "ekspor.excel");
          ms[static_cast<size_t>(k)] = ms_sejak(a);
        });
      for (auto& x : t) x.join();
      semua.push_back(ms_sejak(mulai));
      std::sort(ms.begin(), ms.end());
      tiap.insert(tiap.end(), ms.begin(), ms.end());
    }
    const long kib = p.kib("VmHWM:");
    p.berhenti();
    const double m = median(semua);
    if (n == 1) satu = m;
    std::string rinci;
    for (size_t i = 0; i < tiap.size(); ++i) {
      char b[32];
      std::snprintf(b, sizeof b, "%s%.2f", i == 0 ? "" : (n > 1 && i % n == 0) ? "; " : ", ", tiap[i] / 1000);
      rinci += b;
    }
    std::printf("| %d | %.2f | %.2f | %s | %.0f |\n", n, m / 1000, m / satu, rinci.c_str(), kib / 1024.0);
    std::fflush(stdout);
  }
}

void memori(Program& p, const std::string& sesi) {
  // One call of each kind, one at a time, in a fresh process.
  p.mulai(false);
  long awal = p.kib("VmRSS:");
  auto minta = bacaan_besar(p, sesi);
  {
    uji::Soket s(p.port, 120);
    panggil(s, minta[0], "dokumen.unduh");
    panggil(s, minta[DOKUMEN_BESAR], "proyek.hitung");
    panggil(s, minta[DOKUMEN_BESAR + 1], "dokumen.daftar");
  }
  long satu = p.kib("VmHWM:");
  p.berhenti();

  // 100 of them, mixed, on 8 connections at once, in a fresh process.
  Puncak seratus_ = puncak_bacaan(p, [&] { return bacaan_besar(p, sesi); }, 8, 100);
  long seratus = seratus_.kib, sesudah = seratus_.kib_sesudah;
  std::printf("\nProgram memory (MiB; large workspace; reads: a 25 MiB document, the estimate of 10,000 items, "
              "the document list; target: 100 reads at most 2x one of each):\n\n");
  std::printf("| | MiB |\n|---|---:|\n");
  std::printf("| resident after start | %.0f |\n", awal / 1024.0);
  std::printf("| floor: peak after one read of each kind, one at a time | %.0f |\n", satu / 1024.0);
  std::printf("| peak after 100 mixed reads on 8 connections | %.0f (%.2fx) |\n", seratus / 1024.0,
              double(seratus) / satu);
  std::printf("| resident after them | %.0f |\n", sesudah / 1024.0);
  std::fflush(stdout);
}

// ---- a 25 MiB upload -----------------------------------------------------

void unggahan(Program& p, const std::string& sesi, int ulang) {
  const std::string berkas = acak(DUA_LIMA_MIB, 7);
  const std::string isi = json{{"proyek_id", PROYEK},
                               {"kategori", "Gambar"},
                               {"nama_file", "gambar-kerja.pdf"},
                               {"mime", "application/pdf"},
                               {"isi", base64_enkode(berkas)}}
                              .dump();
  ServerHttp kosong(
      [](Permintaan&) {
        Respons r;
        r.isi = "{\"hasil\":null}";
        r.tipe = "application/json";
        return r;
      },
      [](Respons&) {});
  int pk = kosong.ikat("127.0.0.1", 0).value_or(0);
  kosong.mulai();
  const std::string ke_kosong = permintaan_api(pk, "kosong", "", "", isi);

  std::vector<double> ms, lantai_kirim, lantai_dekode, tambah;
  for (int i = 0; i < ulang; ++i) {
    p.mulai(false);
    const std::string minta = permintaan_api(p.port, "dokumen.unggah", p.token, sesi, isi);
    {
      // The connection and the session are warm before the timed call.
      uji::Soket s(p.port, 120);
      panggil(s, permintaan_api(p.port, "sesi.saya", p.token, sesi, "{}"), "sesi.saya");
      long sebelum = p.kib("VmRSS:");
      p.reset_puncak();
      auto t = Jam::now();
      panggil(s, minta, "dokumen.unggah");
      ms.push_back(ms_sejak(t));
      tambah.push_back((p.kib("VmHWM:") - sebelum) / 1024.0);
    }
    p.berhenti();
    {
      uji::Soket s(pk, 120);
      auto t = Jam::now();
      panggil(s, ke_kosong, "kosong");
      lantai_kirim.push_back(ms_sejak(t));
    }
    auto t = Jam::now();
    auto b = base64_dekode(json::parse(isi)["isi"].get_ref<const std::string&>());
    if (!b || b->size() != berkas.size()) gagal("dekode");
    lantai_dekode.push_back(ms_sejak(t));
  }
  kosong.stop();
  const double mib = berkas.size() / 1048576.0;
  std::printf("\n`dokumen.unggah` of a %.0f MiB file (a %.1f MiB request), median of %d (targets: 1 s, "
              "peak growth 3x the file):\n\n",
              mib, isi.size() / 1048576.0, ulang);
  std::printf("| | ms | peak growth MiB |\n|---|---:|---:|\n");
  std::printf("| the upload | %.0f | %.0f (%.2fx the file) |\n", median(ms), median(tambah), median(tambah) / mib);
  std::printf("| floor: the same request to an empty server | %.0f | |\n", median(lantai_kirim));
  std::printf("| floor: parsing the body and decoding its Base64 once | %.0f | %.0f (the file) |\n",
              median(lantai_dekode), mib);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int ulang = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const fs::path akar = fs::temp_directory_path() / ("bench-ukuran-nyata-" + std::to_string(getpid()));
  fs::create_directories(akar);
  std::printf("data folders under %s\n", akar.c_str());

  // `bersama [items [reads]]`: only the large reads together on a billing
  // workspace of 10,000 items unless told, 96 of them unless told (at
  // least one of each kind).
  if (argc > 2 && std::string_view(argv[2]) == "bersama") {
    const int item = argc > 3 ? std::max(10, std::atoi(argv[3])) : 10'000;
    const int bacaan = argc > 4 ? std::max(6, std::atoi(argv[4])) : 96;
    Program p(akar / "bersama");
    fs::create_directories(p.data());
    auto t = Jam::now();
    isi_tagihan(p.data() / "ruang-kerja.db", item);
    std::printf("billing workspace of %d items written in %.0f s, %.0f MB\n", item, ms_sejak(t) / 1000,
                fs::file_size(p.data() / "ruang-kerja.db") / 1e6);
    bersama(p, siapkan_pemilik(p), item, bacaan);
    fs::remove_all(akar);
    return 0;
  }

  // `kerja [items…]`: only what each large read holds, on billing
  // workspaces of 10,000 and 50,000 items unless told.
  if (argc > 2 && std::string_view(argv[2]) == "kerja") {
    std::vector<int> ukuran;
    for (int i = 3; i < argc; ++i) ukuran.push_back(std::max(10, std::atoi(argv[i])));
    if (ukuran.empty()) ukuran = {10'000, 50'000};
    kerja_per_bacaan(akar, ukuran, ulang);
    fs::remove_all(akar);
    return 0;
  }

  // `ekspor [items]`: only workbook exports at once, on a billing
  // workspace of 50,000 items unless told.
  if (argc > 2 && std::string_view(argv[2]) == "ekspor") {
    const int item = argc > 3 ? std::max(10, std::atoi(argv[3])) : 50'000;
    Program p(akar / "ekspor");
    fs::create_directories(p.data());
    auto t = Jam::now();
    isi_tagihan(p.data() / "ruang-kerja.db", item);
    std::printf("billing workspace of %d items written in %.0f s\n", item, ms_sejak(t) / 1000);
    ekspor_bersama(p, siapkan_pemilik(p), item, argc > 1 ? ulang : 3);
    fs::remove_all(akar);
    return 0;
  }

  // `tagihan`: only the large reads together on the billing workspace.
  if (argc > 2 && std::string_view(argv[2]) == "tagihan") {
    Program p(akar / "tagihan");
    fs::create_directories(p.data());
    auto t = Jam::now();
    isi_tagihan(p.data() / "ruang-kerja.db");
    std::printf("billing workspace written in %.0f ms, %.0f MB\n", ms_sejak(t),
                fs::file_size(p.data() / "ruang-kerja.db") / 1e6);
    memori_tagihan(p, siapkan_pemilik(p));
    fs::remove_all(akar);
    return 0;
  }

  skrip_klien(akar, ulang * 4);

  Program besar(akar / "besar"), kosong(akar / "kosong");
  fs::create_directories(besar.data());
  fs::create_directories(kosong.data());
  auto t = Jam::now();
  isi_besar(besar.data() / "ruang-kerja.db");
  isi_kecil(kosong.data() / "ruang-kerja.db");
  std::printf("large workspace written in %.0f ms\n", ms_sejak(t));
  const std::string sesi_besar = siapkan_pemilik(besar), sesi_kosong = siapkan_pemilik(kosong);

  balasan_pertama(besar, sesi_besar, kosong, sesi_kosong, ulang);
  memori(besar, sesi_besar);
  unggahan(kosong, sesi_kosong, ulang);
  fs::remove_all(akar);
  std::printf("\n(the large reads together on a billing workspace: bench_ukuran_nyata %d tagihan)\n", ulang);
}
