// The HTTP server on its own, with a small handler: what it does with the
// bytes of a connection (deadlines, limits, keep-alive, pipelining) and that
// no idle, slow or busy connection keeps a worker from others.
#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <future>
#include <thread>
#include <vector>

#include <filesystem>

#include <httplib.h>
#include <openssl/ssl.h>

#include "server/src/lib/layan.hpp"
#include "server/src/lib/sertifikat.hpp"
#include "server/src/lib/uji_soket.hpp"

using namespace kestrova;
using kestrova::uji::Soket;

namespace {

constexpr size_t BESAR = 40u << 20;

// Answers "METHOD path body" as text; /lempar throws; /tunggu blocks until
// the test lets it go, and so does what /sesudah leaves for after its reply;
// /besar answers 40 MiB; /prioritas… answers the nice value of the thread
// that answers it.
struct ServerUji {
  std::promise<void> lepas, masuk, sesudah;
  std::shared_future<void> boleh{lepas.get_future().share()};
  std::atomic<bool> sudah_masuk{false};
  ServerHttp s;
  int port = 0;

  // With `tls`, the listener speaks TLS; what comes in plain is answered
  // "polos PATH".
  explicit ServerUji(PengaturanLayan p = {}, std::shared_ptr<SertifikatKantor> tls = nullptr)
      : s(
            [this](Permintaan& r) {
              if (r.jalur == "/lempar") throw std::runtime_error("x");
              if (r.jalur.starts_with("/prioritas")) {
                Respons j;
                j.isi = std::to_string(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())));
                return j;
              }
              if (r.jalur == "/tunggu") {
                if (!sudah_masuk.exchange(true)) masuk.set_value();
                boleh.wait();
              }
              Respons j;
              j.tipe = "text/plain";
              if (r.jalur == "/besar") {
                j.isi.assign(BESAR, 'x');
                return j;
              }
              j.isi = r.metode + " " + r.jalur + " " + r.isi + (r.tls ? " (tls)" : "");
              j.boleh_kompres = r.jalur != "/mentah";
              if (r.jalur == "/pecah") j.header.emplace("x-a", "1\r\nx-b: 2");
              if (r.jalur == "/sesudah")
                j.sesudah_kirim = [this] {
                  boleh.wait();
                  sesudah.set_value();
                };
              return j;
            },
            [](Respons& r) { r.header.emplace("x-uji", "1"); }, p) {
    if (tls)
      s.pakai_tls([tls] { return tls->konteks(); }, [](Permintaan& r) {
        Respons j;
        j.tipe = "text/plain";
        j.isi = "polos " + r.jalur;
        return j;
      });
    auto t = s.ikat("127.0.0.1", 0);
    EXPECT_TRUE(t);
    port = t.value_or(0);
    s.mulai();
  }
  ~ServerUji() {
    try {
      lepas.set_value();
    } catch (...) {
    }
  }
};

std::string minta(const std::string& metode, const std::string& jalur, const std::string& isi = "",
                  const std::string& tambahan = "") {
  std::string r = metode + " " + jalur + " HTTP/1.1\r\nHost: uji\r\n" + tambahan;
  if (!isi.empty()) r += "Content-Length: " + std::to_string(isi.size()) + "\r\n";
  return r + "\r\n" + isi;
}

// The path a handler sees. An escape that is not complete is kept as it
// came; %00 is a byte like any other (an operation name holding it is
// simply unknown).
TEST(UraiJalur, PersenDanUnicode) {
  using namespace std::string_literals;
  const struct {
    std::string masuk, keluar;
  } kasus[] = {
      {"/api/sesi.status", "/api/sesi.status"},
      {"/a%20b", "/a b"},
      {"/a+b", "/a+b"},
      {"%C3%a9", "\xC3\xA9"},
      {"%ff", "\xFF"},
      {"%2e%2E/%2F", "..//"},
      {"%00x", "\0x"s},
      {"%u0041%u00e9%u20AC%uFFFF", "A\xC3\xA9\xE2\x82\xAC\xEF\xBF\xBF"},
      {"%u0000z", "\0z"s},
      {"%uD800x%uDFFF", "x"},
      {"%u12345", "\xE1\x88\xB4" "5"},
      {"%", "%"},
      {"%4", "%4"},
      {"%4g", "%4g"},
      {"%zz", "%zz"},
      {"%%41", "%A"},
      {"%41%", "A%"},
      {"%u12", "%u12"},
      {"%u%41", "%uA"},
      {"%U0041", "%U0041"},
      {"%uzzzz", "%uzzzz"},
  };
  for (const auto& k : kasus) EXPECT_EQ(urai_jalur(k.masuk), k.keluar) << k.masuk;
}

TEST(ServerHttp, ProtokolPerSambungan) {
  PengaturanLayan p;
  p.batas_badan = 1000;
  p.batas_kuras = std::chrono::milliseconds(200);
  ServerUji u(p);
  struct Langkah {
    std::string kirim;
    std::vector<std::string> harap;  // the next replies, each by its first line and a part of it
    bool tutup = false;              // the server closes after them
    bool kepala_saja = false;
  };
  struct Kasus {
    const char* nama;
    std::vector<Langkah> langkah;
  } kasus[] = {
      {"keep-alive, a second request on the same connection",
       {{minta("GET", "/a%20b?q=1"), {"HTTP/1.1 200 OK|GET /a b "}}, {minta("POST", "/b", "xyz"), {"|POST /b xyz"}}}},
      {"HEAD announces the length and sends no body",
       {{minta("HEAD", "/a"), {"HTTP/1.1 200 OK|Content-Length: 8"}, false, true}, {minta("GET", "/c"), {"|GET /c "}}}},
      {"pipelined requests answered in order",
       {{minta("GET", "/1") + minta("GET", "/2") + minta("GET", "/3"), {"|GET /1 ", "|GET /2 ", "|GET /3 "}}}},
      {"a POST without a body is an empty body", {{minta("POST", "/k"), {"HTTP/1.1 200|POST /k "}}}},
      {"chunked body put together",
       {{"POST /c HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2;x=y\r\nde\r\n0\r\n\r\n",
         {"HTTP/1.1 200|POST /c abcde"}}}},
      {"100-continue before the body",
       {{"POST /e HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n",
         {"HTTP/1.1 100 Continue|"}},
        {"ok", {"HTTP/1.1 200|POST /e ok"}}}},
      {"gzip when offered, not when the handler says no",
       {{minta("GET", "/z", "", "Accept-Encoding: gzip\r\n"), {"HTTP/1.1 200|Content-Encoding: gzip"}},
        {minta("GET", "/mentah", "", "Accept-Encoding: gzip\r\n"), {"HTTP/1.1 200|GET /mentah "}}}},
      {"a handler that throws is a 500", {{minta("GET", "/lempar"), {"HTTP/1.1 500|x-uji: 1"}}}},
      {"HTTP/1.0 closes after its reply",
       {{"GET /t HTTP/1.0\r\n\r\n", {"HTTP/1.1 200|Connection: close"}, true}}},
      {"Connection: close is honoured", {{minta("GET", "/t", "", "Connection: close\r\n"), {"HTTP/1.1 200|"}, true}}},
      {"garbage is a 400, and the connection ends", {{"HELLO\r\n\r\n", {"HTTP/1.1 400|x-uji: 1"}, true}}},
      {"headers past 64 KiB are a 431",
       {{"GET / HTTP/1.1\r\nX-Besar: " + std::string(70'000, 'a') + "\r\n\r\n", {"HTTP/1.1 431|x-uji: 1"}, true}}},
      {"a Content-Length past the limit is refused before the body comes",
       {{"POST /b HTTP/1.1\r\nHost: x\r\nContent-Length: 1001\r\n\r\n", {"HTTP/1.1 413|x-uji: 1"}, true}}},
      {"exactly the limit is read",
       {{minta("POST", "/b", std::string(1000, 'a')), {"HTTP/1.1 200|POST /b aaaa"}}}},
      {"a chunked body is refused once it passes the limit, unfinished",
       {{"POST /b HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" + std::string("1F4\r\n") +
             std::string(500, 'a') + "\r\n1F4\r\n" + std::string(500, 'a') + "\r\n1\r\n",
         {"HTTP/1.1 413|Connection: close"}, true}}},
      {"a chunk announcing more than the limit is refused at its size line",
       {{"POST /b HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFF\r\n", {"HTTP/1.1 413|"}, true}}},
  };
  for (auto& k : kasus) {
    SCOPED_TRACE(k.nama);
    Soket c(u.port);
    ASSERT_TRUE(c.tersambung());
    for (auto& l : k.langkah) {
      ASSERT_TRUE(c.kirim(l.kirim));
      for (auto& h : l.harap) {
        auto r = c.baca_respons(l.kepala_saja);
        ASSERT_TRUE(r) << h;
        auto garis = h.find('|');
        EXPECT_TRUE(r->starts_with(h.substr(0, garis))) << *r;
        EXPECT_NE(r->find(h.substr(garis + 1)), std::string::npos) << *r;
        if (!r->starts_with("HTTP/1.1 100")) {
          EXPECT_NE(r->find("x-uji: 1"), std::string::npos) << *r;
        }
      }
    }
    if (k.langkah.back().tutup) {
      EXPECT_TRUE(c.tunggu_tutup());
      EXPECT_EQ(c.diterima(), "");
    }
  }
}

// A header whose value holds a line break would add a header of its own:
// it is left out, and the reply is otherwise whole.
TEST(ServerHttp, HeaderBerisiGantiBarisDibuang) {
  ServerUji u;
  Soket c(u.port);
  ASSERT_TRUE(c.kirim(minta("GET", "/pecah")));
  auto r = c.baca_respons();
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->starts_with("HTTP/1.1 200"));
  EXPECT_EQ(r->find("x-b"), std::string::npos) << *r;
  EXPECT_NE(r->find("GET /pecah"), std::string::npos);
}

// The headers must be complete in time, however the bytes trickle in; a
// connection that sends nothing at all is closed when its idle time runs
// out. Neither gets an answer.
TEST(ServerHttp, BatasWaktuKepalaDanDiam) {
  PengaturanLayan p;
  p.batas_kepala = std::chrono::milliseconds(300);
  p.batas_diam = std::chrono::milliseconds(300);
  ServerUji u(p);
  struct Kasus {
    const char* nama;
    std::string awal;
    bool menetes;  // one more header byte every 20 ms, never ending
  } kasus[] = {
      {"headers begun and left", "GET / HTTP/1.1\r\nHost: x\r\n", false},
      {"headers trickling one byte at a time", "GET / HTTP/1.1\r\nX-Lambat: ", true},
      {"nothing sent", "", false},
      {"a kept-alive connection after its request", minta("GET", "/a"), false},
  };
  for (auto& k : kasus) {
    SCOPED_TRACE(k.nama);
    Soket c(u.port);
    ASSERT_TRUE(c.tersambung());
    ASSERT_TRUE(c.kirim(k.awal));
    if (k.awal.starts_with("GET /a")) {
      ASSERT_TRUE(c.baca_respons());
    }
    std::atomic<bool> henti{false};
    std::thread tetes;
    if (k.menetes)
      tetes = std::thread([&] {
        while (!henti && c.kirim("a")) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      });
    EXPECT_TRUE(c.tunggu_tutup());
    henti = true;
    if (tetes.joinable()) {
      tetes.join();
    }
    EXPECT_EQ(c.diterima(), "");
  }
}

// A whole request has a deadline: a body sent a byte every 20 s (by a
// stepped clock; each gap well inside the limit on a stalled body) ends its
// connection once the request's minute has passed, while one that
// completes within it is answered.
TEST(ServerHttp, BatasWaktuSeluruhPermintaan) {
  using namespace std::chrono;
  std::atomic<int64_t> detik{0};
  const auto t0 = steady_clock::now();
  PengaturanLayan p;
  p.batas_permintaan = seconds(60);
  p.jam = [&] { return t0 + seconds(detik.load()); };
  ServerUji u(p);
  struct Kasus {
    const char* nama;
    int tetes;      // bytes sent one at a time, 20 s apart
    bool dijawab;   // the rest then sent at once
  } kasus[] = {
      {"three bytes over 40 s, then the rest", 3, true},
      {"a byte every 20 s past the minute", 5, false},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.nama);
    detik = 0;
    Soket c(u.port);
    ASSERT_TRUE(c.tersambung());
    const std::string badan = "0123456789";
    // The clock steps only once the server has the headers (its 100
    // Continue says so): the request's time starts before that.
    ASSERT_TRUE(c.kirim("POST /a HTTP/1.1\r\nHost: uji\r\nContent-Length: 10\r\nExpect: 100-continue\r\n\r\n"));
    auto lanjut = c.baca_respons(true);
    ASSERT_TRUE(lanjut);
    ASSERT_TRUE(lanjut->starts_with("HTTP/1.1 100")) << *lanjut;
    for (int i = 0; i < k.tetes; ++i) {
      detik = 20 * i;
      if (!c.kirim(badan.substr(i, 1))) break;
    }
    if (k.dijawab) {
      ASSERT_TRUE(c.kirim(badan.substr(k.tetes)));
      auto r = c.baca_respons();
      ASSERT_TRUE(r);
      EXPECT_TRUE(r->starts_with("HTTP/1.1 200")) << *r;
      EXPECT_NE(r->find("POST /a 0123456789"), std::string::npos) << *r;
    } else {
      EXPECT_TRUE(c.tunggu_tutup());
      EXPECT_EQ(c.diterima(), "");
    }
  }
}

// Two I/O threads (one of which may answer requests) and two workers, one
// of the three kept busy by a handler that does not return: the 300 idle
// kept-alive connections and connections still sending their headers hold
// none of them, and the server still reads, refuses and answers.
TEST(ServerHttp, SambunganDiamLambatDanSibukTidakMenahanPekerja) {
  PengaturanLayan p;
  p.benang_io = 2;
  p.pekerja = 2;
  p.batas_badan = 1000;
  ServerUji u(p);
  std::vector<Soket> diam, lambat;
  for (int i = 0; i < 150; ++i) {
    diam.emplace_back(u.port);
    ASSERT_TRUE(diam.back().kirim(minta("GET", "/d")));
    ASSERT_TRUE(diam.back().baca_respons());
    lambat.emplace_back(u.port);
    ASSERT_TRUE(lambat.back().kirim("GET / HTTP/1.1\r\nX-Lambat: a"));
  }
  Soket sibuk(u.port);
  ASSERT_TRUE(sibuk.kirim(minta("GET", "/tunggu")));
  u.masuk.get_future().wait();

  Soket baru(u.port);
  ASSERT_TRUE(baru.kirim(minta("GET", "/baru")));
  auto r = baru.baca_respons();
  ASSERT_TRUE(r);
  EXPECT_NE(r->find("GET /baru"), std::string::npos);
  // Refusals need no worker at all.
  Soket besar(u.port);
  ASSERT_TRUE(besar.kirim("POST /b HTTP/1.1\r\nContent-Length: 5000\r\n\r\n"));
  r = besar.baca_respons();
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->starts_with("HTTP/1.1 413"));
  // The idle connections are still served.
  for (auto& c : diam) {
    ASSERT_TRUE(c.kirim(minta("GET", "/lagi")));
    ASSERT_TRUE(c.baca_respons());
  }
  u.lepas.set_value();
  r = sibuk.baca_respons();
  ASSERT_TRUE(r);
  EXPECT_NE(r->find("GET /tunggu"), std::string::npos);
}

// A request the settings call heavy goes to a worker at once, never to
// an I/O thread: while heavy ones run and wait for the one worker, a light
// call is still answered at once (on an I/O thread). Answered there, the
// first heavy one would take the I/O thread's turn and the light call would
// wait behind the second.
TEST(ServerHttp, PermintaanBeratKePekerjaBukanBenangIo) {
  PengaturanLayan p;
  p.benang_io = 2;
  p.pekerja = 1;
  p.berat = [](const Permintaan& r) { return r.jalur == "/tunggu"; };
  ServerUji u(p);
  Soket berat1(u.port), berat2(u.port), ringan(u.port);
  ASSERT_TRUE(berat1.kirim(minta("GET", "/tunggu")));
  u.masuk.get_future().wait();
  ASSERT_TRUE(berat2.kirim(minta("GET", "/tunggu")));
  ASSERT_TRUE(ringan.kirim(minta("GET", "/ringan")));
  auto r = ringan.baca_respons();
  ASSERT_TRUE(r);
  EXPECT_NE(r->find("GET /ringan"), std::string::npos);
  u.lepas.set_value();
  for (Soket* s : {&berat1, &berat2}) {
    r = s->baca_respons();
    ASSERT_TRUE(r);
    EXPECT_NE(r->find("GET /tunggu"), std::string::npos);
  }
}

// What a reply leaves for after it (trimming the heap) runs once the reply
// is on its way: the caller has the reply while it still runs.
TEST(ServerHttp, SesudahKirimBerjalanSetelahBalasanTerkirim) {
  for (const bool berat : {false, true}) {
    SCOPED_TRACE(berat);
    PengaturanLayan p;
    p.berat = [berat](const Permintaan&) { return berat; };
    ServerUji u(p);
    Soket c(u.port);
    ASSERT_TRUE(c.kirim(minta("GET", "/sesudah")));
    auto r = c.baca_respons();
    ASSERT_TRUE(r);
    EXPECT_NE(r->find("GET /sesudah"), std::string::npos);
    u.lepas.set_value();
    u.sesudah.get_future().wait();
    ASSERT_TRUE(c.kirim(minta("GET", "/a")));
    r = c.baca_respons();
    ASSERT_TRUE(r);
    EXPECT_NE(r->find("GET /a"), std::string::npos);
  }
}

// A heavy request runs at a lower priority than a light one, on the
// workers' side as on the I/O threads': what it costs the processor comes
// after the polls of everyone else.
TEST(ServerHttp, PermintaanBeratBerprioritasRendah) {
  PengaturanLayan p;
  p.nice_berat = 5;
  p.berat = [](const Permintaan& r) { return r.jalur == "/prioritas-berat"; };
  ServerUji u(p);
  Soket c(u.port);
  auto nilai = [&](const char* jalur) {
    EXPECT_TRUE(c.kirim(minta("GET", jalur)));
    auto r = c.baca_respons();
    EXPECT_TRUE(r && r->starts_with("HTTP/1.1 200"));
    return r ? std::stoi(r->substr(r->find("\r\n\r\n") + 4)) : -100;
  };
  const int ringan = nilai("/prioritas");
  EXPECT_EQ(ringan, getpriority(PRIO_PROCESS, 0));
  EXPECT_EQ(nilai("/prioritas-berat"), std::min(19, ringan + 5));
  // The light one again, after the heavy one on the same connection.
  EXPECT_EQ(nilai("/prioritas"), ringan);
}

long resident_kib() {
  long halaman = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &halaman, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A kept-alive connection holds nothing of a reply it has written: an
// office where each of many browsers once downloaded a large file must not
// keep every one of those files in memory.
TEST(ServerHttp, BalasanBesarTidakTertahanDiSambungan) {
  // Large blocks mapped on their own, as the program has them, so that a
  // block let go of is gone from the process at once.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  ServerUji u;
  std::vector<Soket> s;
  const long awal = resident_kib();
  for (int i = 0; i < 4; ++i) {
    s.emplace_back(u.port);
    ASSERT_TRUE(s.back().kirim(minta("GET", "/besar")));
    auto r = s.back().baca_respons();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->size() - r->find("\r\n\r\n") - 4, BESAR);
    // The next reply on the connection is written once the large one is
    // done with: by then the server has let go of it.
    ASSERT_TRUE(s.back().kirim(minta("GET", "/a")));
    ASSERT_TRUE(s.back().baca_respons());
  }
  // All four replies held would be 160 MiB; none held is what was there.
  EXPECT_LT(resident_kib() - awal, long(BESAR / 1024));
}

// Stopping closes the listener at once, even with connections open and a
// handler still running (on an I/O thread: the first request of an idle
// server is answered there).
TEST(ServerHttp, BerhentiSegeraDenganSambunganTerbuka) {
  auto u = std::make_unique<ServerUji>();
  std::vector<Soket> terbuka;
  for (int i = 0; i < 20; ++i) {
    terbuka.emplace_back(u->port);
    ASSERT_TRUE(terbuka.back().kirim(minta("GET", "/a")));
    ASSERT_TRUE(terbuka.back().baca_respons());
  }
  Soket sibuk(u->port);
  ASSERT_TRUE(sibuk.kirim(minta("GET", "/tunggu")));
  u->masuk.get_future().wait();
  u->s.stop();
  Soket lagi(u->port);
  EXPECT_FALSE(lagi.tersambung());
  u->lepas.set_value();
  u.reset();
  for (auto& c : terbuka) EXPECT_TRUE(c.tunggu_tutup());
}

}  // namespace

namespace {

// On a TLS listener the first byte decides: a handshake gets the handler, a
// plain request the plain one, on the same port. A connection that sends
// nothing, or starts a handshake and stops, is closed on the headers'
// deadline; a large reply crosses TLS whole.
TEST(ServerHttp, TlsDanPolosDiPortYangSama) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("uji-layan-tls-" + std::to_string(getpid()));
  auto sert = SertifikatKantor::buka(dir.string());
  ASSERT_TRUE(sert) << sert.error();
  PengaturanLayan p;
  p.batas_kepala = std::chrono::milliseconds(300);
  ServerUji u(p, *sert);

  httplib::Client c("https://127.0.0.1:" + std::to_string(u.port));
  c.enable_server_certificate_verification(false);
  c.set_read_timeout(60, 0);
  auto r = c.Post("/a", "xyz", "text/plain");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body, "POST /a xyz (tls)");
  auto besar = c.Get("/besar");  // the same connection, kept alive
  ASSERT_TRUE(besar);
  EXPECT_EQ(besar->body.size(), BESAR);

  Soket polos(u.port);
  ASSERT_TRUE(polos.kirim(minta("GET", "/b")));
  auto j = polos.baca_respons();
  ASSERT_TRUE(j);
  EXPECT_TRUE(j->starts_with("HTTP/1.1 200")) << *j;
  EXPECT_TRUE(j->ends_with("\r\n\r\npolos /b")) << *j;

  for (std::string awal : {std::string(), std::string("\x16\x03\x01")}) {
    SCOPED_TRACE(awal.empty() ? "nothing sent" : "a handshake begun and left");
    Soket diam(u.port);
    ASSERT_TRUE(diam.kirim(awal));
    EXPECT_TRUE(diam.tunggu_tutup());
    EXPECT_EQ(diam.diterima(), "");
  }

  // Over TLS too, headers trickling in a record a byte are cut at their
  // deadline, unanswered.
  {
    SSL_CTX* k = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_verify(k, SSL_VERIFY_NONE, nullptr);
    Soket tetes(u.port);
    ASSERT_TRUE(tetes.tersambung());
    SSL* ssl = SSL_new(k);
    SSL_set_fd(ssl, tetes.fd());
    ASSERT_EQ(SSL_connect(ssl), 1);
    const std::string awal = "GET / HTTP/1.1\r\nX-Lambat: ";
    ASSERT_EQ(SSL_write(ssl, awal.data(), static_cast<int>(awal.size())), static_cast<int>(awal.size()));
    // A byte every 20 ms, looking for the end (or a reply) in between;
    // what the server writes after the handshake (its tickets) is read on
    // the way.
    timeval t20{0, 20'000};
    setsockopt(tetes.fd(), SOL_SOCKET, SO_RCVTIMEO, &t20, sizeof t20);
    auto lama = std::signal(SIGPIPE, SIG_IGN);
    const auto mulai = std::chrono::steady_clock::now();
    bool tutup = false, jawaban = false;
    char buf[256];
    while (!tutup && std::chrono::steady_clock::now() - mulai < std::chrono::seconds(10)) {
      int n = SSL_read(ssl, buf, sizeof buf);
      if (n > 0) jawaban = true;
      else if (SSL_get_error(ssl, n) != SSL_ERROR_WANT_READ) tutup = true;
      else if (SSL_write(ssl, "a", 1) != 1) tutup = true;
    }
    std::signal(SIGPIPE, lama);
    EXPECT_TRUE(tutup);
    EXPECT_FALSE(jawaban);
    EXPECT_GE(std::chrono::steady_clock::now() - mulai, std::chrono::milliseconds(250));
    SSL_free(ssl);
    SSL_CTX_free(k);
  }
  fs::remove_all(dir);
}

}  // namespace
