// Serving HTTP/1.1 on one listening socket without a thread per
// connection: a few I/O threads read every connection's requests and write
// its replies, and only a complete request is answered, on an I/O thread
// while one stays free for the I/O, else on a worker. A connection that is idle between requests, or that is
// still sending its headers or body, holds no worker; its headers must be
// complete within a deadline, the whole request within another, and a body
// is refused as soon as it passes the limit, with or without a
// Content-Length. A request that must wait for
// something (room for a large reply) waits without a thread as well.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "server/src/lib/kepala.hpp"

namespace boost::asio::ssl {
class context;
}

namespace kestrova {

struct Permintaan {
  std::string metode;
  std::string target;  // as it came on the wire, query included
  std::string jalur;   // the path before any "?", percent-decoded
  Kepala header;
  std::string isi;
  std::string ip_peer;
  uint16_t port_lokal = 0;  // the listener's port it came in on
  bool tls = false;         // it came over TLS
  // The handler's own, kept while the request is answered again.
  std::shared_ptr<void> titipan;
};

// The path of a request target percent-decoded: "%HH" gives its byte
// (%00 too), "%uHHHH" its code point in UTF-8 (a lone surrogate gives
// nothing), "+" stays. An escape without its hex digits stays as it came.
std::string urai_jalur(std::string_view jalur);

struct Respons {
  int status = 200;
  std::string tipe;  // content-type; none when empty
  Kepala header;
  std::string isi;
  // A body that outlives the reply (the program's own files); used when
  // `isi` is empty.
  std::string_view isi_tetap;
  // Compressed with what the client accepts, for the usual text types.
  bool boleh_kompres = true;
  // Held until the reply has been written (or its connection has ended).
  std::shared_ptr<void> jatah;
  // Where the body goes once it has been written, when not simply freed:
  // a large reply's room kept for the next one.
  std::function<void(std::string&&)> kembalikan_isi;
  // Set when the request cannot be answered yet: it is answered again once
  // this says so (it is asked every few milliseconds, and must be cheap).
  // Meanwhile its connection holds no thread.
  std::function<bool()> siap_ulang;
  // Run by the thread that made the reply once the reply has started on
  // its way: work the reply need not wait for (memory given back after a
  // large read).
  std::function<void()> sesudah_kirim;
};

struct PengaturanLayan {
  // From the first byte of a request to the end of its headers.
  std::chrono::milliseconds batas_kepala{10'000};
  // A connection with no request under way is closed after this long.
  std::chrono::milliseconds batas_diam{30'000};
  // A body being read, or a reply being written, that makes no progress
  // for this long ends its connection.
  std::chrono::milliseconds batas_macet{30'000};
  // A whole request, from its first byte to the end of its body, within
  // this long and a second more for every `laju_minimum` bytes of body
  // received: a body trickled in a byte at a time holds its connection no
  // longer than this, while a large upload over a slow network still gets
  // through.
  std::chrono::milliseconds batas_permintaan{60'000};
  size_t laju_minimum = 32 * 1024;
  // The clock of that deadline; tests step it.
  std::function<std::chrono::steady_clock::time_point()> jam = [] { return std::chrono::steady_clock::now(); };
  // After a refusal, what the client still sends is read and dropped for
  // up to this long, so that it can read the answer before the close.
  std::chrono::milliseconds batas_kuras{5'000};
  size_t batas_badan = 83'886'080;  // 80 MiB
  size_t batas_ukuran_kepala = 64 * 1024;
  // All but one of the I/O threads also answer requests themselves; past
  // that, requests wait for one of the workers.
  unsigned benang_io = 4;
  unsigned pekerja = 32;
  // The heavy requests (see `berat`) have as many workers of their own,
  // running at a priority this much lower (nice) than the program's: an export, a large
  // read and the compression of its reply then take the processor from
  // no I/O thread and no light request, while they still get all of it
  // that those leave. A poll's reply waited behind them otherwise, each
  // time the system gave one of them the turn of an I/O thread.
  int nice_berat = 10;
  // On a TLS listener, the threads that make the costly first step of each
  // new connection's handshake, off the I/O threads.
  unsigned benang_jabat = 2;
  // A request this says is heavy (a large read, an export, an upload) goes
  // to a worker at once, never to an I/O thread: answering it there would
  // hold up every connection that thread serves for as long as it runs,
  // the polls of a whole office among them.
  std::function<bool(const Permintaan&)> berat;
};

class ServerHttp {
 public:
  // `tangani` runs on a worker; `rapikan` runs on every reply, the
  // server's own refusals (400, 413, 431) included.
  using Penangan = std::function<Respons(Permintaan&)>;
  using Perapi = std::function<void(Respons&)>;

  ServerHttp(Penangan tangani, Perapi rapikan, PengaturanLayan p = {});
  ~ServerHttp();
  ServerHttp(const ServerHttp&) = delete;
  ServerHttp& operator=(const ServerHttp&) = delete;

  // Binds and listens on the IPv4 address; port 0 lets the system choose.
  // The port bound, or the system's errno.
  std::expected<uint16_t, int> ikat(const std::string& ip, uint16_t port);
  // From then on the listener speaks TLS: every new connection takes the
  // context `konteks` gives at that moment. A connection whose first byte
  // is no TLS handshake (0x16) is read as plain HTTP and answered by
  // `polos`. Before mulai().
  using SumberTls = std::function<std::shared_ptr<boost::asio::ssl::context>()>;
  void pakai_tls(SumberTls konteks, Penangan polos);
  // Starts the I/O threads and workers; the listener must be bound.
  void mulai();
  // Closes the listening socket and stops all I/O at once; operations
  // still running on workers finish while the server is destroyed.
  void stop();

  struct Inti;  // the sockets, threads and workers, inside layan.cpp

 private:
  std::unique_ptr<Inti> inti_;
};

}  // namespace kestrova
