#include "server/src/lib/router.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <regex>

#include "server/src/aset/aset.hpp"
#include "server/src/lib/api.hpp"
#include "server/src/lib/kantor.hpp"

namespace kestrova {

ServerBerjalan::~ServerBerjalan() {
  if (server) server->stop();
  if (benang.joinable()) benang.join();
}

void pasang_header_aman(httplib::Response& res) {
  static const std::pair<const char*, const char*> AMAN[] = {
      {"x-content-type-options", "nosniff"},
      {"x-frame-options", "SAMEORIGIN"},
      {"referrer-policy", "no-referrer"},
  };
  for (auto [k, v] : AMAN) {
    res.headers.erase(k);
    res.headers.emplace(k, v);
  }
}

static bool utf8_sah(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    int n;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c >> 5) == 6) {
      n = 1, cp = c & 0x1f;
    } else if ((c >> 4) == 14) {
      n = 2, cp = c & 0x0f;
    } else if ((c >> 3) == 30) {
      n = 3, cp = c & 0x07;
    } else {
      return false;
    }
    if (i + n >= s.size()) return false;
    for (int j = 1; j <= n; ++j) {
      unsigned char d = s[i + j];
      if ((d >> 6) != 2) return false;
      cp = (cp << 6) | (d & 0x3f);
    }
    if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10ffff)) ||
        (cp >= 0xd800 && cp <= 0xdfff))
      return false;
    i += n + 1;
  }
  return true;
}

std::unique_ptr<httplib::Server> buat_router(std::shared_ptr<KeadaanServer> k, bool desktop) {
  auto s = std::make_unique<httplib::Server>();
  // Each connection holds a worker while it is kept alive; enough workers
  // that a few idle browsers never starve the window.
  s->new_task_queue = [] { return new httplib::ThreadPool(96); };
  s->set_payload_max_length(BATAS_BADAN);
  s->set_keep_alive_max_count(1000);
  // Headers and body go out in separate writes; without this each reply
  // waits for the peer's delayed acknowledgement.
  s->set_tcp_nodelay(true);

  KeadaanRouter r{std::move(k), desktop};
  static const std::regex API(R"(/api/([^/]+))");
  auto tangani = [r](const httplib::Request& req, httplib::Response& res) {
    std::smatch m;
    if (std::regex_match(req.path, m, API)) {
      if (req.method != "POST") {
        res.status = 405;
        res.set_header("allow", "POST");
        return;
      }
      std::string nama = m[1].str();
      if (!utf8_sah(nama)) {
        res.status = 400;
        res.set_content("Bad Request", "text/plain");
        return;
      }
      Jawaban j = jawab_api(r, req.remote_addr, nama, req.headers, req.body);
      res.status = j.status;
      if (r.desktop && !j.isi.empty()) {
        // The window's replies cross no network: compressing them (up to
        // brotli's slowest level, when the client offers it) would cost
        // far more than the bytes it saves. A body handed over with its
        // length goes out as it is, and is not copied once more.
        auto isi = std::make_shared<std::string>(std::move(j.isi));
        res.set_content_provider(isi->size(), j.tipe.c_str(),
                                 [isi](size_t dari, size_t n, httplib::DataSink& sink) {
                                   return sink.write(isi->data() + dari, n);
                                 });
      } else {
        res.set_content(std::move(j.isi), j.tipe.c_str());
      }
      for (auto& [h, v] : j.header) res.set_header(h.c_str(), v);
      return;
    }
    if (req.method != "GET" && req.method != "HEAD") {
      res.status = 405;
      res.set_header("allow", "GET, HEAD");
      return;
    }
    JawabanAset a = kirim_aset(req.target);
    res.status = a.status;
    if (a.status == 200) {
      res.set_content(std::string(a.isi), a.tipe.c_str());
      for (auto& [h, v] : a.header)
        if (h != "content-type") res.set_header(h.c_str(), v);
    }
  };
  const char* SEMUA = R"(.*)";
  s->Get(SEMUA, tangani);
  s->Post(SEMUA, tangani);
  s->Put(SEMUA, tangani);
  s->Patch(SEMUA, tangani);
  s->Delete(SEMUA, tangani);
  s->Options(SEMUA, tangani);
  // A POST without Content-Length (and not chunked) is an empty body; the
  // server library would refuse it before routing.
  s->set_pre_routing_handler([tangani](const httplib::Request& req, httplib::Response& res) {
    if (req.method == "POST" && !req.has_header("Content-Length") && !req.has_header("Transfer-Encoding")) {
      tangani(req, res);
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  s->set_post_routing_handler([](const httplib::Request&, httplib::Response& res) { pasang_header_aman(res); });
  s->set_error_handler(httplib::Server::HandlerWithResponse(
      [](const httplib::Request& req, httplib::Response& res) -> httplib::Server::HandlerResponse {
    // Methods the server library does not route are still a wrong method.
    if (res.status == 400 && (req.method == "TRACE" || req.method == "CONNECT")) {
      res.status = 405;
      res.set_header("allow", req.path.starts_with("/api/") ? "POST" : "GET, HEAD");
    }
    pasang_header_aman(res);
    return httplib::Server::HandlerResponse::Unhandled;
  }));
  return s;
}

std::shared_ptr<ServerBerjalan> jalankan_server(std::unique_ptr<httplib::Server> s, uint16_t port) {
  auto b = std::make_shared<ServerBerjalan>();
  b->port = port;
  b->server = std::move(s);
  httplib::Server* p = b->server.get();
  b->benang = std::thread([p] { p->listen_after_bind(); });
  // A stop that came before the loop began would be lost.
  for (int i = 0; i < 2000 && !p->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return b;
}

static std::string pesan_os(int e) { return e ? std::strerror(e) : "kesalahan tidak dikenal"; }

// The system's reason why the port cannot be bound, tried with the same
// socket options the server library uses.
static int alasan_bind(const char* ip, uint16_t port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return errno;
  int ya = 1;
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &ya, sizeof ya);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  inet_pton(AF_INET, ip, &a.sin_addr);
  int e = bind(s, (sockaddr*)&a, sizeof a) == 0 ? 0 : errno;
  close(s);
  return e;
}

Bantu<std::shared_ptr<ServerBerjalan>> buka_server_loopback(std::shared_ptr<KeadaanServer> k) {
  auto s = buat_router(std::move(k), true);
  errno = 0;
  int port = s->bind_to_any_port("127.0.0.1");
  if (port <= 0) return std::unexpected("Port tidak bisa dibuka: " + pesan_os(errno));
  return jalankan_server(std::move(s), (uint16_t)port);
}

static void hentikan(std::shared_ptr<ServerBerjalan> b) {
  if (!b) return;
  b->server->stop();  // the listening socket closes now
  // Joining waits for connections still being served; not on this thread.
  std::thread([b = std::move(b)]() mutable { b.reset(); }).detach();
}

Bantu<void> buka_server_lan(const std::shared_ptr<KeadaanServer>& k, uint16_t port) {
  std::lock_guard g(k->server_lan_kunci);
  if (k->server_lan && k->server_lan->port == port) return {};
  if (k->server_lan) {
    hentikan(std::move(k->server_lan->server));
    k->server_lan.reset();
  }
  auto s = buat_router(k, false);
  if (!s->bind_to_port("0.0.0.0", port)) {
    int e = alasan_bind("0.0.0.0", port);
    return std::unexpected("Port " + std::to_string(port) + " tidak bisa dibuka (" +
                           pesan_os(e ? e : EADDRINUSE) +
                           "). Mungkin dipakai program lain — coba port lain.");
  }
  k->server_lan = ServerLan{jalankan_server(std::move(s), port), port};
  return {};
}

void hentikan_server_lan(KeadaanServer& k) {
  std::lock_guard g(k.server_lan_kunci);
  if (!k.server_lan) return;
  hentikan(std::move(k.server_lan->server));
  k.server_lan.reset();
}

std::optional<std::string> tanya_status_server_kantor(const std::string& alamat) {
  return cek_versi_server_kantor(alamat + "/api/sesi.status");
}

}  // namespace kestrova
