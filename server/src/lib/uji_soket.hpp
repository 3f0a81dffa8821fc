// For the server's tests and its benchmarks: a free port for a listener,
// and a raw TCP connection to a loopback port, for the requests an HTTP client library will not send
// (headers that never end, chunked bodies cut off, pipelined requests).
// Every wait is a blocking read bounded by a receive timeout, which in the
// tests only a fault reaches.
#pragma once

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <random>
#include <optional>
#include <string>
#include <utility>
#include <string_view>

namespace kestrova::uji {

// A TCP port nothing on this computer listens on now. Taken below the
// range the system hands out for outgoing connections: a port bind() chose
// from that range can be any client's source port a moment later (ctest
// runs many tests beside each other, each with its HTTP clients), and the
// office listener then fails to open it.
inline int port_bebas() {
  int rendah = 32768, tinggi = 60999;
  if (std::ifstream f("/proc/sys/net/ipv4/ip_local_port_range"); f) f >> rendah >> tinggi;
  static std::mt19937 acak(std::random_device{}());
  for (int coba = 0; coba < 200; ++coba) {
    int port = rendah > 12000 ? std::uniform_int_distribution<int>(10000, rendah - 1)(acak) : 0;
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool bebas = bind(s, (sockaddr*)&a, sizeof a) == 0;
    socklen_t n = sizeof a;
    getsockname(s, (sockaddr*)&a, &n);
    close(s);
    if (bebas) return ntohs(a.sin_port);
  }
  return 0;
}


class Soket {
 public:
  explicit Soket(int port, int batas_detik = 60) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    timeval tv{batas_detik, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    int satu = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &satu, sizeof satu);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    tersambung_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~Soket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Soket(const Soket&) = delete;
  Soket& operator=(const Soket&) = delete;
  Soket(Soket&& o) noexcept : fd_(o.fd_), tersambung_(o.tersambung_), terima_(std::move(o.terima_)) { o.fd_ = -1; }

  bool tersambung() const { return tersambung_; }
  int fd() const { return fd_; }

  // All of it, or false when the connection broke.
  bool kirim(std::string_view s) {
    while (!s.empty()) {
      ssize_t n = ::send(fd_, s.data(), s.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      s.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }

  // One reply (status line, headers and a Content-Length body); none when
  // the connection closed or timed out first. `kepala_saja`: the reply to
  // a HEAD request, whose Content-Length announces no body.
  std::optional<std::string> baca_respons(bool kepala_saja = false) {
    size_t akhir;
    while ((akhir = terima_.find("\r\n\r\n")) == std::string::npos)
      if (!isi_lagi()) return std::nullopt;
    size_t perlu = akhir + 4;
    if (!kepala_saja) {
      std::string kepala = terima_.substr(0, akhir);
      for (auto& c : kepala) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      auto p = kepala.find("\r\ncontent-length: ");
      if (p != std::string::npos) perlu += std::stoul(kepala.substr(p + 18));
    }
    // Room for the whole reply at once, and the reply handed over rather
    // than copied when it is all that arrived: a reply of tens of
    // megabytes grown by doubling and copied out was most of what a
    // benchmark's client spent on it.
    if (terima_.capacity() < perlu) terima_.reserve(perlu);
    while (terima_.size() < perlu)
      if (!isi_lagi()) return std::nullopt;
    if (terima_.size() == perlu) return std::exchange(terima_, std::string());
    std::string r = terima_.substr(0, perlu);
    terima_.erase(0, perlu);
    // A large reply read is not kept as spare room: tests weigh the
    // process's memory with connections still open.
    if (terima_.capacity() > (1u << 20)) terima_.shrink_to_fit();
    return r;
  }

  // Reads until the peer closes: true when it did (a reset counts), false
  // when the receive timeout came first. What arrived stays readable.
  bool tunggu_tutup() {
    for (;;) {
      char buf[4096];
      ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n > 0) terima_.append(buf, static_cast<size_t>(n));
      else if (n == 0) return true;
      else return errno != EAGAIN && errno != EWOULDBLOCK;
    }
  }
  const std::string& diterima() const { return terima_; }

 private:
  bool isi_lagi() {
    char buf[65536];
    ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) return false;
    terima_.append(buf, static_cast<size_t>(n));
    return true;
  }
  int fd_ = -1;
  bool tersambung_ = false;
  std::string terima_;
};

}  // namespace kestrova::uji
