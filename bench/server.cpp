// Throughput and latency of one light signed-in operation (`sesi.saya`)
// over loopback, beside two floors measured in the same run: an empty
// handler on an HTTP server set up the same way, at 1, 8 and 64 concurrent
// keep-alive connections, and SQLite alone doing what the session check
// must at least do, one select and one update committed (synchronous =
// FULL) on a file in the same folder. Then the call on the engine alone,
// a handler that only waits as long, and the light call and the empty
// handler again from a client that polls instead of sleeping. The data
// folder is $TMPDIR: run it once on a memory file system and once on disk.
//
//   TMPDIR=/dev/shm bench_server     TMPDIR=/var/tmp bench_server
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include <httplib.h>

#include "inti/src/akses/gerbang.hpp"
#include "inti/src/lib/db.hpp"
#include "server/src/desktop/mulai.hpp"
#include "server/src/lib/router.hpp"

using namespace kestrova;
using Jam = std::chrono::steady_clock;

struct Hasil {
  double rps, p50_us, p99_us;
  size_t gagal;
};

static Hasil ukur(int port, const std::string& jalur, const httplib::Headers& h, int koneksi, double detik) {
  std::atomic<bool> jalan{true};
  std::vector<std::vector<double>> lat(koneksi);
  std::vector<size_t> gagal(koneksi, 0);
  std::vector<std::thread> t;
  for (int i = 0; i < koneksi; ++i) {
    t.emplace_back([&, i] {
      httplib::Client c("127.0.0.1", port);
      c.set_keep_alive(true);
      c.set_tcp_nodelay(true);  // as browsers do
      while (jalan) {
        auto a = Jam::now();
        auto r = c.Post(jalur.c_str(), h, "{}", "application/json");
        auto b = Jam::now();
        if (!r || r->status != 200) ++gagal[i];
        else lat[i].push_back(std::chrono::duration<double, std::micro>(b - a).count());
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(detik));
  jalan = false;
  for (auto& x : t) x.join();
  std::vector<double> semua;
  size_t g = 0;
  for (int i = 0; i < koneksi; ++i) {
    semua.insert(semua.end(), lat[i].begin(), lat[i].end());
    g += gagal[i];
  }
  std::sort(semua.begin(), semua.end());
  auto pct = [&](double p) { return semua.empty() ? 0.0 : semua[std::min(semua.size() - 1, size_t(p * semua.size()))]; };
  return {semua.size() / detik, pct(0.50), pct(0.99), g};
}

// The same requests from a client that never sleeps while it waits: it
// polls its socket. On this kind of virtual machine a thread that sleeps
// longer than a few tens of microseconds is woken late, so a blocking
// client's figure grows with the time the server takes by more than that
// time; polling leaves only what the server and loopback cost. One
// keep-alive connection; p50 in µs.
static double p50_tanpa_tidur(int port, const std::string& jalur, const httplib::Headers& h, double detik) {
  // The server closes a keep-alive connection after so many requests: the
  // client then connects again, outside the timed part.
  int fd = -1;
  auto sambung = [&] {
    if (fd >= 0) ::close(fd);
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int satu = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &satu, sizeof satu);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      std::fprintf(stderr, "polling client: connect gagal\n");
      std::exit(1);
    }
  };
  sambung();
  std::string minta = "POST " + jalur + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  for (const auto& [k, v] : h) minta += k + ": " + v + "\r\n";
  minta += "Content-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
  std::vector<double> lat;
  std::string terima;
  char buf[16384];
  auto akhir = Jam::now() + std::chrono::duration<double>(detik);
  while (Jam::now() < akhir) {
    auto t0 = Jam::now();
    if (::send(fd, minta.data(), minta.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(minta.size())) {
      sambung();
      continue;
    }
    terima.clear();
    size_t perlu = std::string::npos, kepala = 0;
    bool putus = false;
    while (terima.size() < perlu) {
      ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
      if (n > 0) terima.append(buf, static_cast<size_t>(n));
      else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
        putus = true;
        break;
      }
      if (perlu == std::string::npos) {
        kepala = terima.find("\r\n\r\n");
        if (kepala == std::string::npos) continue;
        auto p = terima.find("Content-Length: ");
        if (p == std::string::npos || p > kepala) {
          std::fprintf(stderr, "polling client: no Content-Length\n");
          std::exit(1);
        }
        perlu = kepala + 4 + std::stoul(terima.substr(p + 16));
      }
    }
    if (putus) {
      sambung();
      continue;
    }
    const double us = std::chrono::duration<double, std::micro>(Jam::now() - t0).count();
    if (terima.compare(0, 12, "HTTP/1.1 200") != 0) {
      std::fprintf(stderr, "polling client: %s\n", terima.substr(0, terima.find("\r\n")).c_str());
      std::exit(1);
    }
    lat.push_back(us);
    if (terima.substr(0, kepala).find("Connection: close") != std::string::npos) sambung();
  }
  ::close(fd);
  std::sort(lat.begin(), lat.end());
  return lat[lat.size() / 2];
}

// One select and one update of a session row, committed on its own, the
// way the session check would with no engine around it: p50 in µs.
static double p50_sqlite_alone(const std::filesystem::path& jalur, double detik) {
  auto db = Db::buka(jalur.string());
  if (!db || !db->jalankan("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
                           "CREATE TABLE sesi(token_hash TEXT PRIMARY KEY, pengguna_id TEXT, terakhir TEXT);"
                           "INSERT INTO sesi VALUES ('t', 'u', '0')")) {
    std::fprintf(stderr, "sqlite alone: gagal\n");
    std::exit(1);
  }
  std::vector<double> lat;
  auto akhir = Jam::now() + std::chrono::duration<double>(detik);
  for (long i = 0; Jam::now() < akhir; ++i) {
    auto a = Jam::now();
    auto r = db->nilai<std::string>("SELECT pengguna_id FROM sesi WHERE token_hash = ?1", "t");
    auto u = db->ubah("UPDATE sesi SET terakhir = ?2 WHERE token_hash = ?1", "t", std::to_string(i));
    lat.push_back(std::chrono::duration<double, std::micro>(Jam::now() - a).count());
    if (!r || !u) std::exit(1);
  }
  std::sort(lat.begin(), lat.end());
  return lat[lat.size() / 2];
}

int main() {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("bench-server-" + std::to_string(getpid()));
  fs::create_directories(dir);
  setenv("KESTROVA_TANPA_CADANGAN", "", 1);
  auto s = mulai_server_desktop((dir / "ruang-kerja.db").string(), "tokenbench", (dir / "server-kantor.json").string(), {});
  if (!s) {
    std::fprintf(stderr, "%s\n", s.error().c_str());
    return 1;
  }
  httplib::Client c("127.0.0.1", s->port);
  auto r = c.Post("/api/sesi.siapkan", {{"x-token", "tokenbench"}},
                  R"({"nama":"Bench","login":"bench","sandi":"rahasia-123"})", "application/json");
  if (!r || r->status != 200) {
    std::fprintf(stderr, "siapkan gagal\n");
    return 1;
  }
  std::string sesi = json::parse(r->body)["hasil"]["sesi"];
  double detik = std::getenv("BENCH_DETIK") ? std::atof(std::getenv("BENCH_DETIK")) : 3.0;

  // The same call without HTTP: the gate, the session check with its
  // commit, and the reply, on the server's own connection under its lock.
  const double mesin = [&] {
    std::vector<double> lat;
    auto akhir = Jam::now() + std::chrono::duration<double>(detik);
    while (Jam::now() < akhir) {
      auto a = Jam::now();
      std::optional<int64_t> revisi;
      {
        std::lock_guard g(s->keadaan->db_kunci);
        if (!jalankan_operasi_jawaban(s->keadaan->db, sesi, "sesi.saya", json::object(), revisi)) std::exit(1);
      }
      lat.push_back(std::chrono::duration<double, std::micro>(Jam::now() - a).count());
    }
    std::sort(lat.begin(), lat.end());
    return lat[lat.size() / 2];
  }();

  // The empty handler, on a server set up like the program's routers.
  httplib::Server kosong;
  kosong.new_task_queue = [] { return new httplib::ThreadPool(96); };
  kosong.set_keep_alive_max_count(1000);
  kosong.set_tcp_nodelay(true);
  kosong.Post("/api/kosong", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("{\"hasil\":null}", "application/json");
  });
  // A second floor: a handler that does nothing but wait as long as the
  // engine needs for the call. On a virtual machine a client that waits
  // longer than a few tens of microseconds is put to sleep and woken late,
  // which an empty handler never shows.
  kosong.Post("/api/tunggu", [mesin](const httplib::Request&, httplib::Response& res) {
    const auto sampai = Jam::now() + std::chrono::duration<double, std::micro>(mesin);
    while (Jam::now() < sampai) {
    }
    res.set_content("{\"hasil\":null}", "application/json");
  });
  kosong.set_post_routing_handler([](const httplib::Request&, httplib::Response& res) { pasang_header_aman(res); });
  int pk = kosong.bind_to_any_port("127.0.0.1");
  std::thread tk([&] { kosong.listen_after_bind(); });

  std::printf("data folder %s\n", dir.c_str());
  std::printf("%-10s %5s %10s %10s %10s %6s %12s\n", "handler", "conn", "req/s", "p50_us", "p99_us", "fail",
              "p50/empty");
  double saya_p50_1 = 0;
  for (int n : {1, 8, 64}) {
    auto a = ukur(s->port, "/api/sesi.saya", {{"x-token", "tokenbench"}, {"x-sesi", sesi}}, n, detik);
    auto b = ukur(pk, "/api/kosong", {}, n, detik);
    std::printf("%-10s %5d %10.0f %10.1f %10.1f %6zu %11.2fx\n", "sesi.saya", n, a.rps, a.p50_us, a.p99_us,
                a.gagal, a.p50_us / b.p50_us);
    std::printf("%-10s %5d %10.0f %10.1f %10.1f %6zu\n", "kosong", n, b.rps, b.p50_us, b.p99_us, b.gagal);
    if (n == 1) saya_p50_1 = a.p50_us;
    std::fflush(stdout);
  }
  auto tunggu = ukur(pk, "/api/tunggu", {}, 1, detik);
  const double saya_poll = p50_tanpa_tidur(s->port, "/api/sesi.saya", {{"x-token", "tokenbench"}, {"x-sesi", sesi}}, detik);
  const double kosong_poll = p50_tanpa_tidur(pk, "/api/kosong", {}, detik);
  std::printf("engine alone (gate, session check and commit, reply; no HTTP): p50 %.1f us\n", mesin);
  std::printf("handler waiting as long as the engine, 1 connection: p50 %.1f us; sesi.saya is %.2fx that\n",
              tunggu.p50_us, saya_p50_1 / tunggu.p50_us);
  std::printf("client polling instead of sleeping, 1 connection: sesi.saya p50 %.1f us, empty handler p50 %.1f us: "
              "%.2fx (target 3x on tmpfs)\n",
              saya_poll, kosong_poll, saya_poll / kosong_poll);
  double mentah = p50_sqlite_alone(dir / "mentah.db", detik);
  std::printf("SQLite alone, select + update committed (FULL): p50 %.1f us; sesi.saya p50 at 1 connection is "
              "%.2fx that (floor 1.5x on disk)\n",
              mentah, saya_p50_1 / mentah);
  std::fflush(stdout);
  kosong.stop();
  tk.join();
  fs::remove_all(dir);
  std::_Exit(0);
}
