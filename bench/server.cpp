// Throughput and latency of one light signed-in operation (`sesi.saya`)
// over loopback, beside two floors measured in the same run: an empty
// handler on an HTTP server set up the same way, at 1, 8 and 64 concurrent
// keep-alive connections, and SQLite alone doing what the session check
// must at least do, one select and one update committed (synchronous =
// FULL) on a file in the same folder. Then the call on the engine alone,
// a handler that only waits as long, and the light call and the empty
// handler again from a client that polls instead of sleeping. Then an
// office: a thousand kept-alive clients each polling the light call every
// 4 s, with a fresh connection's call in the middle of it, and 200
// connections sending their headers one byte a second while a client makes
// the light call on fresh connections, each beside the same load on the
// empty handler or without the slow connections. Last, the office polling
// beside exports and a 50,000-item bill read back to back, with and
// without 200 slow-header connections: on the window's listener, then as
// the office's browsers meet it, over HTTPS on the office listener with
// every reply gzipped, beside the same browsers polling alone. The data folder is
// $TMPDIR: run it once on a memory file system and once on disk.
// Given a bill's size (and an export's, a fifth of it unless told), only
// the office beside the exports and the bill, at that size: the exports of
// 10,000 items and the bill of 50,000 are what a run without them measures.
// With `kantor` and a count after the sizes, only the office's browsers over
// HTTPS, alone and beside it all, that many rounds in turn, each with the
// load average as it ran: on a machine others use too, one round says
// little.
//
//   TMPDIR=/dev/shm bench_server     TMPDIR=/var/tmp bench_server
//   bench_server [bill-items [export-items [kantor rounds]]]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

#include <httplib.h>
#include <openssl/ssl.h>

#include "bench/bangkit.hpp"
#include "bench/tagihan.hpp"
#include "inti/src/kontrak/kontrak.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/akses/gerbang.hpp"
#include "inti/src/arahkan/uji_arahkan.hpp"
#include "inti/src/lib/db.hpp"
#include "server/src/desktop/mulai.hpp"
#include "server/src/lib/router.hpp"
#include "server/src/lib/uji_soket.hpp"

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

static int sambung_loopback(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int satu = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &satu, sizeof satu);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The office's browsers over HTTPS: one client context, the program's own
// certificate taken as it is (the office's authority is not what is
// measured). Its key share is a browser's, X25519 first, whatever this
// machine's OpenSSL settings put first (a P-384 share costs the server
// several milliseconds a handshake).
static SSL_CTX* konteks_tls() {
  static SSL_CTX* k = [] {
    SSL_CTX* c = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_verify(c, SSL_VERIFY_NONE, nullptr);
    SSL_CTX_set1_groups_list(c, "X25519:P-256:P-384");
    return c;
  }();
  return k;
}

// A connection of one client, plain or over TLS (its handshake done while
// the socket blocks, within 5 s).
struct Sambungan {
  int fd = -1;
  SSL* ssl = nullptr;

  bool buka(int port, bool tls) {
    tutup();
    fd = sambung_loopback(port);
    if (fd < 0 || !tls) return fd >= 0;
    timeval lima{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &lima, sizeof lima);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &lima, sizeof lima);
    ssl = SSL_new(konteks_tls());
    SSL_set_fd(ssl, fd);
    if (SSL_connect(ssl) == 1) return true;
    tutup();
    return false;
  }
  void tutup() {
    if (ssl) SSL_free(ssl);
    if (fd >= 0) ::close(fd);
    ssl = nullptr;
    fd = -1;
  }
  bool kirim(std::string_view b) {
    if (ssl) return SSL_write(ssl, b.data(), static_cast<int>(b.size())) == static_cast<int>(b.size());
    return ::send(fd, b.data(), b.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(b.size());
  }
  // Bytes read; -1 with errno EAGAIN when none are there yet; 0 when the
  // connection ended.
  ssize_t baca(char* buf, size_t n) {
    if (!ssl) return ::recv(fd, buf, n, 0);
    int r = SSL_read(ssl, buf, static_cast<int>(n));
    if (r > 0) return r;
    int e = SSL_get_error(ssl, r);
    if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
      errno = EAGAIN;
      return -1;
    }
    return 0;
  }
};

static std::string permintaan(int port, const std::string& jalur, const httplib::Headers& h,
                              const std::string& badan = "{}") {
  std::string minta = "POST " + jalur + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n";
  for (const auto& [k, v] : h) minta += k + ": " + v + "\r\n";
  return minta + "Content-Type: application/json\r\nContent-Length: " + std::to_string(badan.size()) + "\r\n\r\n" +
         badan;
}

// The length of the first reply in `terima` once it is all there; npos
// before. The replies measured here always carry a Content-Length.
static size_t panjang_respons(const std::string& terima) {
  auto kepala = terima.find("\r\n\r\n");
  if (kepala == std::string::npos) return std::string::npos;
  auto p = terima.find("Content-Length: ");
  if (p == std::string::npos || p > kepala) {
    std::fprintf(stderr, "client: no Content-Length\n");
    std::exit(1);
  }
  size_t n = kepala + 4 + std::stoul(terima.substr(p + 16));
  return terima.size() >= n ? n : std::string::npos;
}

static bool minta_tutup(const std::string& respons) {
  return respons.substr(0, respons.find("\r\n\r\n")).find("Connection: close") != std::string::npos;
}

static double persentil(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * v.size()))];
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
    fd = sambung_loopback(port);
    if (fd < 0) {
      std::fprintf(stderr, "polling client: connect gagal\n");
      std::exit(1);
    }
  };
  sambung();
  const std::string minta = permintaan(port, jalur, h);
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
    bool putus = false;
    while (panjang_respons(terima) == std::string::npos) {
      ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
      if (n > 0) terima.append(buf, static_cast<size_t>(n));
      else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
        putus = true;
        break;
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
    if (minta_tutup(terima)) sambung();
  }
  ::close(fd);
  std::sort(lat.begin(), lat.end());
  return lat[lat.size() / 2];
}

struct HasilKantor {
  size_t dikirim = 0, dijawab = 0, gagal = 0;
  double p50_ms = 0, p99_ms = 0, maks_ms = 0;  // p99 and max count unanswered calls as endless
  // When the slowest answered call was sent, in s from the first: a stall
  // of the server or of this client, apart from the load beside it.
  double maks_pada_s = -1;
};

static HasilKantor ringkas(std::vector<double> ms, size_t dikirim, size_t gagal) {
  HasilKantor h;
  h.dikirim = dikirim;
  h.dijawab = ms.size();
  h.gagal = gagal;
  const double tak_terjawab = std::numeric_limits<double>::infinity();
  while (ms.size() < dikirim) ms.push_back(tak_terjawab);
  h.p50_ms = persentil(ms, 0.50);
  h.p99_ms = persentil(ms, 0.99);
  h.maks_ms = ms.empty() ? 0 : ms.back();
  return h;
}

// A fresh connection's one call, as a browser that has just been opened
// makes it: ms until its reply, infinite when none came in `batas` s.
static double panggilan_baru(int port, const std::string& minta, int batas, bool tls = false) {
  auto t0 = Jam::now();
  if (tls) {
    // The handshake is in the figure, as it is for a browser's first call.
    Sambungan c;
    std::string terima;
    char buf[16384];
    if (!c.buka(port, true) || !c.kirim(minta)) return std::numeric_limits<double>::infinity();
    while (panjang_respons(terima) == std::string::npos) {
      ssize_t n = c.baca(buf, sizeof buf);
      if (n <= 0 || bench::ms_sejak(t0) > batas * 1000.0) return std::numeric_limits<double>::infinity();
      terima.append(buf, static_cast<size_t>(n));
    }
    if (!terima.starts_with("HTTP/1.1 200")) return std::numeric_limits<double>::infinity();
    return std::chrono::duration<double, std::milli>(Jam::now() - t0).count();
  }
  uji::Soket c(port, batas);
  if (!c.tersambung() || !c.kirim(minta)) return std::numeric_limits<double>::infinity();
  auto r = c.baca_respons();
  if (!r || !r->starts_with("HTTP/1.1 200")) return std::numeric_limits<double>::infinity();
  return std::chrono::duration<double, std::milli>(Jam::now() - t0).count();
}

// An office of `n` browsers, each on its own kept-alive connection polling
// every `periode` s, their first calls spread over the first period; one
// thread drives them all through epoll. A call still unanswered when its
// client's next one is due is not sent again: it counts as unanswered
// unless its reply comes before the end (after a grace of 5 s). Halfway
// through, one fresh connection makes the same call: `baru_ms`.
// Over TLS (`tls`) each browser's handshake is made before the clock starts.
static HasilKantor kantor_sibuk(int port, const std::string& minta, int n, double periode, double detik,
                                double& baru_ms, bool tls = false) {
  struct Klien {
    Sambungan s;
    Jam::time_point jatuh, kirim;
    bool menunggu = false;
    std::string terima;
  };
  int ep = ::epoll_create1(0);
  std::vector<Klien> k(n);
  auto pasang = [&](int i) {
    if (!k[i].s.buka(port, tls)) return false;
    const int fd = k[i].s.fd;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.u32 = static_cast<uint32_t>(i);
    ::epoll_ctl(ep, EPOLL_CTL_ADD, fd, &e);
    return true;
  };
  size_t gagal = 0, dikirim = 0;
  for (int i = 0; i < n; ++i)
    if (!pasang(i)) ++gagal;
  const auto t0 = Jam::now();
  const auto langkah = std::chrono::duration_cast<Jam::duration>(std::chrono::duration<double>(periode));
  for (int i = 0; i < n; ++i) k[i].jatuh = t0 + langkah * i / n;
  const auto akhir = t0 + std::chrono::duration_cast<Jam::duration>(std::chrono::duration<double>(detik));
  const auto tenggat = akhir + std::chrono::seconds(5);
  std::thread baru([&] {
    std::this_thread::sleep_until(t0 + (akhir - t0) / 2);
    baru_ms = panggilan_baru(port, minta, 30, tls);
  });
  std::vector<double> ms;
  double maks = 0, maks_pada = -1;
  std::vector<epoll_event> ev(256);
  char buf[16384];
  for (;;) {
    auto kini = Jam::now();
    size_t menunggu = 0;
    if (kini < akhir) {
      for (auto& c : k) {
        if (c.s.fd < 0 || c.jatuh > kini) continue;
        c.jatuh += langkah;
        if (c.menunggu) continue;
        if (!c.s.kirim(minta)) {
          ++gagal;
          continue;
        }
        c.kirim = kini;
        c.menunggu = true;
        ++dikirim;
      }
    }
    for (auto& c : k) menunggu += c.menunggu;
    if (kini >= tenggat || (kini >= akhir && menunggu == 0)) break;
    int m = ::epoll_wait(ep, ev.data(), static_cast<int>(ev.size()), 1);
    for (int j = 0; j < m; ++j) {
      int i = static_cast<int>(ev[j].data.u32);
      auto& c = k[i];
      ssize_t r;
      while ((r = c.s.baca(buf, sizeof buf)) > 0) c.terima.append(buf, static_cast<size_t>(r));
      size_t pj = panjang_respons(c.terima);
      if (pj != std::string::npos && c.menunggu) {
        ms.push_back(std::chrono::duration<double, std::milli>(Jam::now() - c.kirim).count());
        if (ms.back() > maks) {
          maks = ms.back();
          maks_pada = std::chrono::duration<double>(c.kirim - t0).count();
        }
        if (c.terima.compare(0, 12, "HTTP/1.1 200") != 0) ++gagal;
        c.menunggu = false;
        bool tutup = minta_tutup(c.terima);
        c.terima.erase(0, pj);
        if (tutup) {
          c.s.tutup();
          if (!pasang(i)) ++gagal;
        }
      } else if (r == 0) {
        c.s.tutup();
        if (c.menunggu) ++gagal;
        c.menunggu = false;
        c.terima.clear();
        if (!pasang(i)) ++gagal;
      }
    }
  }
  baru.join();
  for (auto& c : k) c.s.tutup();
  ::close(ep);
  auto h = ringkas(std::move(ms), dikirim, gagal);
  h.maks_pada_s = maks_pada;
  return h;
}

// `n` connections sending a request's headers one byte a second (opened
// again when the server closes them), until the object goes: on 8 threads,
// so that those the server closed at its deadline come back at once, 8
// handshakes at a time, as an office's browsers do.
// Over TLS (`tls`) each makes its handshake first, then sends its headers
// a byte to a record.
struct KepalaLambat {
  static constexpr int BENANG = 8;
  std::atomic<bool> jalan{true};
  std::vector<std::thread> t;
  KepalaLambat(int port, int n, bool tls = false) {
    for (int b = 0; b < std::min(n, BENANG); ++b)
      t.emplace_back([this, port, tls, n_ini = n / BENANG + (b < n % BENANG)] {
        std::vector<Sambungan> c(static_cast<size_t>(n_ini));
        const std::string kepala =
            "POST /api/sesi.saya HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nX-Lambat: ";
        std::vector<size_t> pos(static_cast<size_t>(n_ini), 0);
        while (jalan) {
          for (size_t i = 0; i < c.size() && jalan; ++i) {
            if (c[i].fd < 0) {
              pos[i] = 0;
              if (!c[i].buka(port, tls)) continue;
              if (!tls) ::fcntl(c[i].fd, F_SETFL, ::fcntl(c[i].fd, F_GETFL) | O_NONBLOCK);
            }
            if (!c[i].kirim(std::string_view(pos[i] < kepala.size() ? &kepala[pos[i]] : "a", 1))) c[i].tutup();
            else ++pos[i];
          }
          std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        for (auto& x : c) x.tutup();
      });
  }
  ~KepalaLambat() {
    jalan = false;
    for (auto& x : t) x.join();
  }
};

// Light calls from one client on fresh connections, one after another, for
// `detik` s, while `n_lambat` connections send a request's headers one byte
// a second; each call waits 5 s at most.
static HasilKantor kepala_lambat(int port, const std::string& minta, int n_lambat, double detik) {
  KepalaLambat lambat(port, n_lambat);
  // Let the slow connections be open and under way first.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  std::vector<double> ms;
  size_t dikirim = 0;
  auto akhir = Jam::now() + std::chrono::duration<double>(detik);
  while (Jam::now() < akhir) {
    ++dikirim;
    double t = panggilan_baru(port, minta, 5);
    if (t != std::numeric_limits<double>::infinity()) ms.push_back(t);
  }
  return ringkas(std::move(ms), dikirim, 0);
}

// A browser opened every 50 ms while the object lives: each a fresh
// connection making one call (over TLS its handshake in the figure), one
// after another, 5 s at most each; `hasil()` their times.
struct SambunganSegar {
  std::atomic<bool> jalan{true};
  std::vector<double> ms;
  size_t dikirim = 0;
  std::thread t;
  SambunganSegar(int port, const std::string& minta, bool tls) {
    t = std::thread([this, port, minta, tls] {
      while (jalan) {
        ++dikirim;
        double v = panggilan_baru(port, minta, 5, tls);
        if (v != std::numeric_limits<double>::infinity()) ms.push_back(v);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    });
  }
  HasilKantor hasil() {
    jalan = false;
    if (t.joinable()) t.join();
    return ringkas(ms, dikirim, dikirim - ms.size());
  }
  ~SambunganSegar() { hasil(); }
};

static std::string teks_ms(double v) {
  if (v == std::numeric_limits<double>::infinity()) return "unanswered";
  char b[32];
  std::snprintf(b, sizeof b, "%.2f ms", v);
  return b;
}

// 50000 as "50,000", as the figures are written.
static std::string ribuan(int n) {
  std::string s = std::to_string(n);
  for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3) s.insert(static_cast<size_t>(i), ",");
  return s;
}

static std::string jam_kini() {
  char b[16];
  std::time_t t = std::time(nullptr);
  std::strftime(b, sizeof b, "%H:%M:%S", std::gmtime(&t));
  return b;
}

// The first three fields of /proc/loadavg.
static std::string beban_kini() {
  std::FILE* f = std::fopen("/proc/loadavg", "r");
  if (!f) return "?";
  char b[64] = {};
  if (!std::fgets(b, sizeof b, f)) b[0] = 0;
  std::fclose(f);
  std::string t = b;
  size_t p = 0;
  for (int i = 0; i < 3 && p != std::string::npos; ++i) p = t.find(' ', p + 1);
  return t.substr(0, p);
}

static void cetak_kantor(const char* nama, const HasilKantor& h) {
  std::printf("  %-30s sent %6zu answered %6zu failed %4zu  p50 %s  p99 %s  max %s", nama, h.dikirim, h.dijawab,
              h.gagal, teks_ms(h.p50_ms).c_str(), teks_ms(h.p99_ms).c_str(), teks_ms(h.maks_ms).c_str());
  if (h.maks_pada_s >= 0) std::printf(" (sent at %.2f s)", h.maks_pada_s);
  std::printf("\n");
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

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const bool semua = argc < 2;
  const int item_tagihan = semua ? 50'000 : std::max(10, std::atoi(argv[1]));
  const int item_ekspor = argc > 2 ? std::max(10, std::atoi(argv[2])) : semua ? 10'000 : std::max(10, item_tagihan / 5);
  const bool hanya_kantor = argc > 3 && std::string_view(argv[3]) == "kantor";
  const int putaran = hanya_kantor && argc > 4 ? std::max(1, std::atoi(argv[4])) : 1;
  // A thousand clients and the server's side of their connections, in
  // one process.
  rlimit rl{};
  if (getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur < rl.rlim_max) {
    rl.rlim_cur = std::min<rlim_t>(rl.rlim_max, 65536);
    setrlimit(RLIMIT_NOFILE, &rl);
  }
  // A TLS record written to a connection the server has just closed must
  // not end the benchmark.
  std::signal(SIGPIPE, SIG_IGN);
  fs::path dir = fs::temp_directory_path() / ("bench-server-" + std::to_string(getpid()));
  fs::create_directories(dir);
  setenv("KESTROVA_TANPA_CADANGAN", "", 1);
  // The office listener too, on the loopback address, for the browsers of
  // the office over HTTPS.
  setenv("KESTROVA_UJI_IP_KANTOR", "127.0.0.1", 1);
  PengaturanServer kantor;
  kantor.kantor = true;
  kantor.port = static_cast<uint16_t>(uji::port_bebas());
  auto s = mulai_server_desktop((dir / "ruang-kerja.db").string(), "tokenbench", (dir / "server-kantor.json").string(),
                                kantor);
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
  const double mesin = !semua ? 0.0 : [&] {
    std::vector<double> lat;
    auto akhir = Jam::now() + std::chrono::duration<double>(detik);
    while (Jam::now() < akhir) {
      auto a = Jam::now();
      std::optional<int64_t> revisi;
      {
        std::lock_guard g(s->keadaan->db_kunci);
        if (!jalankan_operasi_jawaban(s->keadaan->db, sesi, baris_uji("sesi.saya"), json::object(), revisi))
          std::exit(1);
      }
      lat.push_back(std::chrono::duration<double, std::micro>(Jam::now() - a).count());
    }
    std::sort(lat.begin(), lat.end());
    return lat[lat.size() / 2];
  }();

  // The empty handler, on a server set up like the program's routers. A
  // second floor, /api/tunggu: a handler that does nothing but wait as long
  // as the engine needs for the call. On a virtual machine a client that
  // waits longer than a few tens of microseconds is put to sleep and woken
  // late, which an empty handler never shows.
  ServerHttp kosong(
      [mesin](Permintaan& req) {
        if (req.jalur == "/api/tunggu") {
          const auto sampai = Jam::now() + std::chrono::duration<double, std::micro>(mesin);
          while (Jam::now() < sampai) {
          }
        }
        Respons res;
        res.isi = "{\"hasil\":null}";
        res.tipe = "application/json";
        return res;
      },
      [](Respons& res) { pasang_header_aman(res); });
  int pk = kosong.ikat("127.0.0.1", 0).value_or(0);
  kosong.mulai();

  std::printf("data folder %s\n", dir.c_str());
  const int n_kantor = std::getenv("BENCH_KLIEN") ? std::atoi(std::getenv("BENCH_KLIEN")) : 1000;
  const std::string saya = permintaan(s->port, "/api/sesi.saya", {{"x-token", "tokenbench"}, {"x-sesi", sesi}});
  if (semua) {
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

    // The office: n kept-alive clients polling every 4 s for three periods.
    const std::string nol = permintaan(s->port, "/api/kosong", {});
    std::printf("%d kept-alive clients, each polling every 4 s for 12 s (target: p99 under 50 ms):\n", n_kantor);
    double baru_saya = 0, baru_nol = 0;
    auto ks = kantor_sibuk(s->port, saya, n_kantor, 4.0, 12.0, baru_saya);
    cetak_kantor("sesi.saya", ks);
    auto kn = kantor_sibuk(pk, nol, n_kantor, 4.0, 12.0, baru_nol);
    cetak_kantor("empty handler", kn);
    std::printf("  a fresh connection's call halfway through (30 s at most): sesi.saya %s, empty handler %s\n",
                teks_ms(baru_saya).c_str(), teks_ms(baru_nol).c_str());
    std::fflush(stdout);

    std::printf("sesi.saya on fresh connections one after another, 10 s, beside 200 connections sending headers at "
                "1 byte/s:\n");
    auto tanpa = kepala_lambat(s->port, saya, 0, 10.0);
    cetak_kantor("no slow connections", tanpa);
    auto dengan = kepala_lambat(s->port, saya, 200, 10.0);
    cetak_kantor("200 slow-header connections", dengan);
    std::printf("  p99 with them is %.2fx p99 without\n", dengan.p99_ms / tanpa.p99_ms);
    std::fflush(stdout);
  }

  // Heavy reads beside the office: the office polls a project's revision
  // while one user exports the workbook of a project of 10,000 items (unless
  // told) back to back (each export runs on a reader of its own); the floor is the
  // same office without the exports.
  {
    {
      std::lock_guard g(s->keadaan->db_kunci);
      bench::isi_proyek(s->keadaan->db, 0, item_ekspor);
    }
    const httplib::Headers hs = {{"x-token", "tokenbench"}, {"x-sesi", sesi}};
    const std::string badan = json{{"proyek_id", bench::PROYEK}}.dump();
    const std::string revisi = permintaan(s->port, "/api/proyek.revisi", hs, badan);
    std::printf("%d kept-alive clients polling proyek.revisi every 4 s for 12 s, with and without a workbook "
                "export of %s items running back to back (target: p99 under 50 ms):\n",
                n_kantor, ribuan(item_ekspor).c_str());
    double baru_tanpa = 0, baru_dengan = 0;
    HasilKantor tanpa_ekspor;
    if (!hanya_kantor) {
      tanpa_ekspor = kantor_sibuk(s->port, revisi, n_kantor, 4.0, 12.0, baru_tanpa);
      cetak_kantor("without exports", tanpa_ekspor);
      std::atomic<bool> ekspor_jalan{true};
      std::vector<double> ms_ekspor;
      std::thread ekspor([&] {
        httplib::Client c("127.0.0.1", s->port);
        c.set_read_timeout(120);
        while (ekspor_jalan) {
          auto a = Jam::now();
          auto r = c.Post("/api/ekspor.excel", hs, badan, "application/json");
          if (!r || r->status != 200) {
            std::fprintf(stderr, "ekspor.excel gagal\n");
            std::exit(1);
          }
          ms_ekspor.push_back(bench::ms_sejak(a));
        }
      });
      auto dengan_ekspor = kantor_sibuk(s->port, revisi, n_kantor, 4.0, 12.0, baru_dengan);
      ekspor_jalan = false;
      ekspor.join();
      cetak_kantor("with exports", dengan_ekspor);
      std::sort(ms_ekspor.begin(), ms_ekspor.end());
      std::printf("  %zu exports, p50 %.0f ms; a fresh connection's call halfway through: %s without, %s with; "
                  "p99 with them is %.2fx p99 without\n",
                  ms_ekspor.size(), ms_ekspor.empty() ? 0.0 : ms_ekspor[ms_ekspor.size() / 2],
                  teks_ms(baru_tanpa).c_str(), teks_ms(baru_dengan).c_str(),
                  dengan_ekspor.p99_ms / tanpa_ekspor.p99_ms);
      std::fflush(stdout);
    }

    // And beside them, on a connection of its own, the open bill of a
    // contracted project of 50,000 items (unless told) read back to back; then the same
    // with 200 connections sending their headers a byte a second as well.
    const std::string besar = bench::id("pppppppp", 1);
    {
      std::lock_guard g(s->keadaan->db_kunci);
      Db& db = s->keadaan->db;
      bench::isi_proyek(db, 1, item_tagihan);
      auto k = kontrak_catat(db, {{"proyek_id", besar}, {"nomor", "HK.02/050"}, {"tanggal", "2026-01-05"}});
      if (!k) bench::gagal("kontrak.catat: " + k.error());
      bench::buat_tagihan(db, 1, bench::pasti(hitung_rab(db, besar), "hitung_rab"), false, besar);
    }
    const std::string baca_tagihan = json{{"id", bench::id_tagihan(1)}}.dump();
    // First on the window's listener, where replies go as they are; then
    // the office's browsers over HTTPS on the office listener, every reply
    // gzipped as a browser asks, the exports and the bill read there too.
    for (int ke = 1; ke <= putaran; ++ke) {
      for (bool tls : {false, true}) {
        if (hanya_kantor && !tls) continue;
        if (hanya_kantor) std::printf("round %d of %d, %s, load average %s\n", ke, putaran, jam_kini().c_str(),
                                      beban_kini().c_str());
        const int port = tls ? kantor.port : s->port;
        const httplib::Headers h_kantor = {{"x-sesi", sesi}, {"Accept-Encoding", "gzip"}};
        const httplib::Headers& hk = tls ? h_kantor : hs;
        const std::string poll = permintaan(port, "/api/proyek.revisi", hk, badan);
        HasilKantor lantai = tanpa_ekspor;
        HasilKantor segar_lantai;
        if (tls) {
          double baru = 0;
          SambunganSegar segar(port, poll, true);
          lantai = kantor_sibuk(port, poll, n_kantor, 4.0, 12.0, baru, true);
          segar_lantai = segar.hasil();
          std::printf("%d kept-alive HTTPS clients on the office listener polling proyek.revisi every 4 s for 12 s, "
                      "gzip accepted, alone:\n",
                      n_kantor);
          cetak_kantor("alone (the floor)", lantai);
          std::printf("  a fresh connection's call halfway through, its handshake in it: %s\n", teks_ms(baru).c_str());
          cetak_kantor("fresh connections, every 50 ms", segar_lantai);
          std::fflush(stdout);
        }
        for (int lambat : {0, 200}) {
          std::atomic<bool> jalan{true};
          std::vector<double> ms_e, ms_t;
          size_t bita_e = 0, bita_t = 0;
          auto ulang = [&](const char* jalur, const std::string& b, std::vector<double>& ms, size_t& bita) {
            return std::thread([&, jalur] {
              httplib::Client c((tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port));
              c.enable_server_certificate_verification(false);
              c.set_decompress(false);
              c.set_read_timeout(120);
              while (jalan) {
                auto a = Jam::now();
                auto r = c.Post(jalur, hk, b, "application/json");
                if (!r || r->status != 200) {
                  std::fprintf(stderr, "%s gagal\n", jalur);
                  std::exit(1);
                }
                ms.push_back(bench::ms_sejak(a));
                bita = r->body.size();
              }
            });
          };
          std::optional<KepalaLambat> kl;
          if (lambat) {
            kl.emplace(port, lambat, tls);
            std::this_thread::sleep_for(std::chrono::seconds(2));
          }
          std::thread e = ulang("/api/ekspor.excel", badan, ms_e, bita_e),
                      t = ulang("/api/termin.baca", baca_tagihan, ms_t, bita_t);
          double baru = 0;
          std::optional<SambunganSegar> segar;
          if (tls) segar.emplace(port, poll, true);
          auto h = kantor_sibuk(port, poll, n_kantor, 4.0, 12.0, baru, tls);
          const HasilKantor h_segar = segar ? segar->hasil() : HasilKantor{};
          jalan = false;
          e.join();
          t.join();
          kl.reset();
          std::printf("%d kept-alive %s polling proyek.revisi every 4 s for 12 s beside exports of %s items "
                      "and termin.baca of a %s-item open bill back to back%s (target: p99 under 10 ms):\n",
                      n_kantor, tls ? "HTTPS clients on the office listener, gzip accepted," : "clients",
                      ribuan(item_ekspor).c_str(), ribuan(item_tagihan).c_str(),
                      lambat ? ", with 200 slow-header connections" : "");
          cetak_kantor(lambat ? "with exports, the bill and slow headers" : "with exports and the bill", h);
          std::sort(ms_e.begin(), ms_e.end());
          std::sort(ms_t.begin(), ms_t.end());
          std::printf("  %zu exports p50 %.0f ms (%zu bytes), %zu bill reads p50 %.0f ms (%zu bytes); a fresh "
                      "connection's call halfway through: %s; p99 is %.2fx p99 without them (%s)\n",
                      ms_e.size(), ms_e.empty() ? 0.0 : ms_e[ms_e.size() / 2], bita_e, ms_t.size(),
                      ms_t.empty() ? 0.0 : ms_t[ms_t.size() / 2], bita_t, teks_ms(baru).c_str(), h.p99_ms / lantai.p99_ms,
                      teks_ms(lantai.p99_ms).c_str());
          if (tls) {
            cetak_kantor("fresh connections, every 50 ms", h_segar);
            std::printf("  fresh connections' p99 is %.2fx theirs beside the browsers alone (target: under 20 ms)\n",
                        h_segar.p99_ms / segar_lantai.p99_ms);
          }
          std::fflush(stdout);
        }
      }
    }
  }

  kosong.stop();
  fs::remove_all(dir);
  std::_Exit(0);
}
