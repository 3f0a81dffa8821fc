// Serving HTTP/1.1 on one listening socket, a few I/O threads reading and writing every connection.
#include "server/src/lib/layan.hpp"

#include <zlib.h>

#include "inti/src/lib/ruang_balasan.hpp"
#include "inti/src/lib/teks.hpp"
#include "server/src/aset/aset.hpp"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>  // Asio 1.18's awaitable.hpp uses std::exchange without it
#include <vector>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace kestrova {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using beast::error_code;

namespace {

// An office of a thousand browsers needs more open sockets than the usual
// soft limit of 1,024: raise it towards the hard limit, once.
void naikkan_batas_berkas() {
  static std::once_flag sekali;
  std::call_once(sekali, [] {
    rlimit r{};
    if (getrlimit(RLIMIT_NOFILE, &r) != 0) return;
    rlim_t mau = std::min<rlim_t>(r.rlim_max, 65536);
    if (r.rlim_cur >= mau) return;
    r.rlim_cur = mau;
    setrlimit(RLIMIT_NOFILE, &r);
  });
}

// A thread's name as `top -H` and a profiler show it: which of the
// server's threads is busy is the first thing to know about a slow reply.
void beri_nama(const char* nama) { pthread_setname_np(pthread_self(), nama); }

// Complete requests wait here for a free worker; queued ones that no worker
// took are dropped when the pool ends.
class Pekerja {
 public:
  // `nice` above 0: the threads run at that much lower a priority.
  Pekerja(unsigned n, const char* nama, int nice = 0) {
    for (unsigned i = 0; i < std::max(1u, n); ++i)
      benang_.emplace_back([this, nama, nice] {
        beri_nama(nama);
        // On Linux a thread's nice value is its own: this lowers only the
        // priority of this pool's threads, from the program's.
        if (nice > 0) {
          const auto id = static_cast<id_t>(gettid());
          errno = 0;
          const int kini = getpriority(PRIO_PROCESS, id);
          if (errno == 0) setpriority(PRIO_PROCESS, id, std::min(19, kini + nice));
        }
        jalan();
      });
  }
  ~Pekerja() {
    {
      std::lock_guard g(kunci_);
      henti_ = true;
    }
    cv_.notify_all();
    for (auto& b : benang_) {
      if (b.get_id() == std::this_thread::get_id()) b.detach();
      else b.join();
    }
  }
  void kirim(std::function<void()> f) {
    {
      std::lock_guard g(kunci_);
      antre_.push_back(std::move(f));
    }
    cv_.notify_one();
  }

 private:
  void jalan() {
    for (;;) {
      std::function<void()> f;
      {
        std::unique_lock l(kunci_);
        cv_.wait(l, [&] { return henti_ || !antre_.empty(); });
        if (henti_) return;
        f = std::move(antre_.front());
        antre_.pop_front();
      }
      f();
    }
  }
  std::mutex kunci_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> antre_;
  bool henti_ = false;
  std::vector<std::thread> benang_;
};

bool galat_protokol(const error_code& ec) {
  static const auto& kategori = http::make_error_code(http::error::bad_method).category();
  return ec.category() == kategori && ec != http::error::end_of_stream && ec != http::error::partial_message;
}

const char* teks_alasan(int status) {
  auto t = http::obsolete_reason(static_cast<http::status>(status));
  return t.empty() ? "Unknown" : t.data();
}

// The body gzipped at zlib's fastest level when the client accepts gzip,
// for the text types worth compressing; none when it does not pay. Replies
// are compressed as they go, so speed matters more than the last bytes:
// brotli at its default (slowest) level took more than a second for 900 KB,
// zlib's level 1 takes a few milliseconds a megabyte and still shrinks JSON
// five to ten times.
std::optional<std::pair<std::string, const char*>> kompres(const Permintaan& per, const Respons& r,
                                                          std::string_view isi) {
  if (!r.boleh_kompres || isi.empty() || isi.size() > UINT32_MAX || r.tipe.empty()) return std::nullopt;
  if (!r.tipe.starts_with("application/json") && !r.tipe.starts_with("text/")) return std::nullopt;
  auto it = per.header.find("Accept-Encoding");
  if (it == per.header.end() || !sandi_diterima(it->second, "gzip")) return std::nullopt;
  z_stream z{};
  // 31: a gzip wrapper around the deflate stream.
  if (deflateInit2(&z, 1, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK) return std::nullopt;
  std::string keluar(deflateBound(&z, isi.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(isi.data()));
  z.avail_in = static_cast<uInt>(isi.size());
  z.next_out = reinterpret_cast<Bytef*>(keluar.data());
  z.avail_out = static_cast<uInt>(keluar.size());
  int rc = deflate(&z, Z_FINISH);
  keluar.resize(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) return std::nullopt;
  return std::pair{std::move(keluar), "gzip"};
}

}  // namespace

// How long the room of large replies stays held with nothing taking it.
constexpr std::chrono::seconds RUANG_DIAM{30};

struct ServerHttp::Inti {
  Penangan tangani;
  Perapi rapikan;
  // Set: the listener speaks TLS; `polos` answers what comes in plain.
  SumberTls sumber_tls;
  Penangan polos;
  PengaturanLayan p;
  net::io_context io;
  tcp::acceptor penerima{io};
  net::steady_timer tunda{io};
  // Now and then gives up the room of large replies that nothing has
  // taken for a while (ruang_balasan.hpp).
  net::steady_timer tunda_ruang{io};
  // The listener and its timers are only touched on this strand.
  net::strand<net::io_context::executor_type> untai_terima{net::make_strand(io)};
  std::vector<std::thread> benang;
  std::mutex henti_kunci;
  bool berhenti = false;
  std::atomic<bool> jalan{false};
  std::atomic<int> menangani{0};  // requests being answered on I/O threads
  // Destroyed first, so no worker runs once the connections go. The heavy
  // requests have workers of their own.
  std::unique_ptr<Pekerja> pekerja, pekerja_berat;
  // The threads that start TLS handshakes (Sambungan::mulai).
  std::unique_ptr<Pekerja> jabat;

  void terima();
  void rapikan_ruang();
};

namespace {

using AliranTls = net::ssl::stream<beast::tcp_stream>;

// One connection, plain (`Aliran` a beast::tcp_stream) or over TLS
// (AliranTls); `tangani` answers its requests. `buf` holds what was
// already read from it.
template <class Aliran>
class Sambungan : public std::enable_shared_from_this<Sambungan<Aliran>> {
  static constexpr bool TLS = std::is_same_v<Aliran, AliranTls>;
  // The most one read of a body takes (Beast's limit per read).
  static constexpr std::size_t BACA_BADAN = 65536;

 public:
  Sambungan(ServerHttp::Inti& s, const ServerHttp::Penangan& tangani, beast::flat_buffer buf, beast::tcp_stream tcp)
    requires(!TLS)
      : s_(s), tangani_(tangani), aliran_(std::move(tcp)), buf_(std::move(buf)) {}
  Sambungan(ServerHttp::Inti& s, const ServerHttp::Penangan& tangani, beast::flat_buffer buf, beast::tcp_stream tcp,
            std::shared_ptr<net::ssl::context> konteks)
    requires TLS
      : s_(s), tangani_(tangani), konteks_(std::move(konteks)), aliran_(std::move(tcp), *konteks_),
        buf_(std::move(buf)) {}

  void mulai() {
    error_code ec;
    auto ujung = lapis().socket().remote_endpoint(ec);
    if (!ec) ip_ = ujung.address().to_string();
    auto milik = lapis().socket().local_endpoint(ec);
    if (!ec) port_lokal_ = milik.port();
    lapis().socket().set_option(tcp::no_delay(true), ec);
    // The worker's first try at sending a reply must not wait on a slow
    // reader (see kirim_langsung).
    lapis().socket().non_blocking(true, ec);
    if constexpr (TLS) {
      // The handshake, from the bytes already read (the client's hello),
      // within the deadline of a request's headers. Its first step, the key
      // exchange and the certificate's signature, is most of its cost and
      // is made as it starts: on a thread of the handshakes, so that
      // connections coming back in a burst (slow ones closed at their
      // deadline, an office's browsers after a restart) never hold up the
      // I/O threads every open connection's polls go through. Nothing else
      // touches this connection meanwhile; the later steps, cheap, come back
      // on its strand.
      lapis().expires_after(s_.p.batas_kepala);
      s_.jabat->kirim([self = this->shared_from_this()] {
        self->aliran_.async_handshake(net::ssl::stream_base::server, self->buf_.data(),
                                      [self](error_code ec, size_t dipakai) {
                                        if (ec) return;
                                        self->buf_.consume(dipakai);
                                        self->tunggu();
                                      });
      });
      return;
    }
    tunggu();
  }

 private:
  beast::tcp_stream& lapis() { return beast::get_lowest_layer(aliran_); }

  // Between requests: the wait for the next one's first byte.
  void tunggu() {
    if (buf_.size() > 0) return baca_kepala();
    lapis().expires_after(s_.p.batas_diam);
    aliran_.async_read_some(buf_.prepare(4096), [self = this->shared_from_this()](error_code ec, size_t n) {
      if (ec) return;
      self->buf_.commit(n);
      self->baca_kepala();
    });
  }

  // The headers, complete within the deadline however slowly they come.
  // Those already read (a browser's request comes whole) are parsed at
  // once; only headers still to come start the deadline, on a timer of the
  // connection's own that the bytes coming in leave alone: the stream's own
  // deadline is armed and cancelled on every read, and a cancelled timer
  // wakes an I/O thread, one wake for every byte of a connection that
  // sends its headers a byte at a time.
  void baca_kepala() {
    pengurai_.emplace();
    pengurai_->header_limit(static_cast<std::uint32_t>(s_.p.batas_ukuran_kepala));
    pengurai_->body_limit(s_.p.batas_badan);
    awal_permintaan_ = s_.p.jam();
    badan_diterima_ = 0;
    lapis().expires_never();
    error_code ec;
    buf_.consume(pengurai_->put(buf_.data(), ec));
    if (ec != http::error::need_more) return kepala_selesai(ec);
    if (!tenggat_kepala_) tenggat_kepala_.emplace(aliran_.get_executor());
    tenggat_kepala_->expires_after(s_.p.batas_kepala);
    // A deadline that passed just as its headers ended finds the count moved on.
    tenggat_kepala_->async_wait([w = this->weak_from_this(), ke = ++kepala_ke_](error_code ec) {
      if (ec) return;  // the headers came in time, or the connection ended
      auto self = w.lock();
      if (self && self->kepala_ke_ == ke) self->lapis().close();
    });
    http::async_read_header(aliran_, buf_, *pengurai_, [self = this->shared_from_this()](error_code ec, size_t) {
      ++self->kepala_ke_;
      self->tenggat_kepala_->cancel();
      self->kepala_selesai(ec);
    });
  }

  void kepala_selesai(const error_code& ec) {
    if (ec) return gagal_baca(ec);
    auto& m = pengurai_->get();
    if (pengurai_->is_done()) return proses();
    auto harap = m.find(http::field::expect);
    if (harap != m.end() && beast::iequals(harap->value(), "100-continue")) {
      static constexpr std::string_view LANJUT = "HTTP/1.1 100 Continue\r\n\r\n";
      lapis().expires_after(s_.p.batas_macet);
      net::async_write(aliran_, net::buffer(LANJUT.data(), LANJUT.size()),
                       [self = this->shared_from_this()](error_code ec, size_t) {
                         if (!ec) self->baca_badan();
                       });
      return;
    }
    baca_badan();
  }

  // The body, piece by piece: the limit is checked as each piece (or, when
  // chunked, each chunk's announced size) arrives, not once it is all in.
  void baca_badan() {
    // Past the request's deadline the connection ends, as one whose headers
    // ran out of time does: nothing to answer.
    auto sisa = sisa_waktu_permintaan();
    if (sisa <= std::chrono::milliseconds::zero()) return lapis().close();
    lapis().expires_after(std::min<std::chrono::milliseconds>(s_.p.batas_macet, sisa));
    // Each read takes what room the buffer has, and the headers were read
    // into 4 KiB: a large body came in 4 KiB reads, each a turn of the I/O
    // loop (a pasted BoQ of a megabyte took 20 ms to arrive). With room for
    // the most a read takes, it comes in 64 KiB ones.
    if (buf_.capacity() < BACA_BADAN && pengurai_->content_length_remaining().value_or(BACA_BADAN) > 4096)
      buf_.reserve(BACA_BADAN);
    http::async_read_some(aliran_, buf_, *pengurai_, [self = this->shared_from_this()](error_code ec, size_t n) {
      if (ec) return self->gagal_baca(ec);
      self->badan_diterima_ += n;
      if (self->pengurai_->is_done()) return self->proses();
      self->baca_badan();
    });
  }

  // What is left of the whole request's time, by the body received so far.
  std::chrono::milliseconds sisa_waktu_permintaan() const {
    using namespace std::chrono;
    const size_t laju = std::max<size_t>(s_.p.laju_minimum, 1);
    auto boleh = s_.p.batas_permintaan + milliseconds(badan_diterima_ / laju * 1000 + badan_diterima_ % laju * 1000 / laju);
    return duration_cast<milliseconds>(boleh - (s_.p.jam() - awal_permintaan_));
  }

  void gagal_baca(const error_code& ec) {
    if (ec == http::error::body_limit) return tolak(413, "Permintaan terlalu besar (lebih dari 80 MiB).");
    if (ec == http::error::header_limit) return tolak(431, "Header permintaan terlalu besar.");
    if (galat_protokol(ec)) return tolak(400, "Permintaan tidak sah.");
    // Closed, timed out or cut off: nothing to answer.
  }

  void proses() {
    lapis().expires_never();
    auto m = pengurai_->release();
    pengurai_.reset();
    Permintaan per;
    per.metode = std::string(m.method_string());
    per.target = std::string(m.target());
    per.jalur = urai_jalur(std::string_view(per.target).substr(0, per.target.find('?')));
    for (const auto& f : m) per.header.emplace(std::string(f.name_string()), std::string(f.value()));
    per.isi = std::move(m.body());
    per.ip_peer = ip_;
    per.port_lokal = port_lokal_;
    per.tls = TLS;
    tetap_ = m.keep_alive();
    http10_ = m.version() < 11;
    // A large body leaves a large read buffer behind; an idle connection
    // keeps only a small one.
    if (buf_.capacity() >= BACA_BADAN) buf_.shrink_to_fit();
    // Handing the request to a worker costs a thread wake-up, often longer
    // than a light call itself on a virtual machine: this I/O thread runs
    // it while the others go on with every other connection. One I/O
    // thread never does, so the I/O never stops, however long operations
    // take; past that the workers take the requests.
    const bool berat = s_.p.berat && s_.p.berat(per);
    if (!berat && s_.menangani.fetch_add(1) < static_cast<int>(s_.p.benang_io) - 1) {
      jawab(per);
      s_.menangani.fetch_sub(1);
      return;
    }
    if (!berat) s_.menangani.fetch_sub(1);
    berat_ = berat;
    serahkan(std::move(per));
  }

  // To a worker: a heavy request to one of the heavy ones.
  void serahkan(Permintaan per) {
    auto& ke = berat_ ? s_.pekerja_berat : s_.pekerja;
    ke->kirim([self = this->shared_from_this(), per = std::move(per)]() mutable { self->jawab(per); });
  }

  void jawab(Permintaan& per) {
    Respons r;
    try {
      r = tangani_(per);
    } catch (...) {
      r = Respons{};
      r.status = 500;
      r.tipe = "text/plain";
      r.isi = "Kesalahan di server.";
    }
    if (r.siap_ulang) return sisihkan(std::move(per), std::move(r.siap_ulang));
    std::function<void()> sesudah = std::move(r.sesudah_kirim);
    siapkan(per, std::move(r));
    kirim_langsung();
    if (sesudah) sesudah();
  }

  // A request that cannot be answered yet waits on a timer of its
  // connection rather than on a thread: however many wait, the workers
  // stay free for everyone else. When it may go, a worker answers it anew.
  void sisihkan(Permintaan per, std::function<bool()> siap) {
    if (!tunda_) tunda_.emplace(aliran_.get_executor());
    tunda_->expires_after(std::chrono::milliseconds(10));
    tunda_->async_wait([self = this->shared_from_this(), per = std::move(per), siap = std::move(siap)](error_code ec) mutable {
      if (ec) return;
      if (!siap()) return self->sisihkan(std::move(per), std::move(siap));
      self->serahkan(std::move(per));
    });
  }

  // The server's own refusal; the connection closes after it.
  void tolak(int status, const char* teks) {
    pengurai_.reset();
    tetap_ = false;
    kuras_ = true;
    Respons r;
    r.status = status;
    r.tipe = "text/plain; charset=utf-8";
    r.isi = teks;
    r.boleh_kompres = false;
    siapkan(Permintaan{}, std::move(r));
    tulis();
  }

  // The reply's bytes, on the worker: compression costs time the I/O
  // threads do not have.
  void siapkan(const Permintaan& per, Respons r) {
    s_.rapikan(r);
    respons_ = std::move(r);
    std::string_view isi = respons_.isi.empty() ? respons_.isi_tetap : std::string_view(respons_.isi);
    const char* sandi = nullptr;
    if (auto k = kompres(per, respons_, isi)) {
      respons_.isi = std::move(k->first);
      isi = respons_.isi;
      sandi = k->second;
    }
    kepala_ = "HTTP/1.1 " + std::to_string(respons_.status) + " " + teks_alasan(respons_.status) + "\r\n";
    if (respons_.tipe.find_first_of("\r\n") != std::string::npos) respons_.tipe.clear();
    if (!respons_.tipe.empty()) kepala_ += "Content-Type: " + respons_.tipe + "\r\n";
    if (sandi) kepala_ += std::string("Content-Encoding: ") + sandi + "\r\n";
    kepala_ += "Content-Length: " + std::to_string(isi.size()) + "\r\n";
    if (!tetap_) kepala_ += "Connection: close\r\n";
    else if (http10_) kepala_ += "Connection: keep-alive\r\n";
    // A line break inside a header would start a header (or a reply) of
    // its own: such a header is left out.
    for (const auto& [h, v] : respons_.header)
      if (h.find_first_of("\r\n") == std::string::npos && v.find_first_of("\r\n") == std::string::npos)
        kepala_ += h + ": " + v + "\r\n";
    kepala_ += "\r\n";
    if (per.metode == "HEAD") isi = {};
    sisa_.emplace(std::array<net::const_buffer, 2>{net::buffer(kepala_), net::buffer(isi.data(), isi.size())});
  }

  // As soon as the reply is ready, on whichever thread made it: from a
  // worker, handing it to an I/O thread first would cost one more thread
  // wake-up per request. Nothing else touches the socket while its request
  // is being answered. What the socket does not take at once goes out
  // asynchronously.
  void kirim_langsung() {
    if constexpr (TLS) {
      // Records are written by the TLS stream on the connection's strand.
      net::post(aliran_.get_executor(), [self = this->shared_from_this()] { self->tulis(); });
      return;
    }
    error_code ec;
    size_t n = lapis().socket().write_some(*sisa_, ec);
    if (ec && ec != net::error::would_block && ec != net::error::try_again) return;  // the connection ends
    sisa_->consume(n);
    auto self = this->shared_from_this();
    if (net::buffer_size(*sisa_) == 0) net::post(aliran_.get_executor(), [self] { self->sesudah_tulis(); });
    else net::post(aliran_.get_executor(), [self] { self->tulis(); });
  }

  // Piece by piece, so that a reply to a slow reader only ends when it
  // stops taking bytes altogether.
  void tulis() {
    lapis().expires_after(s_.p.batas_macet);
    aliran_.async_write_some(*sisa_, [self = this->shared_from_this()](error_code ec, size_t n) {
      if (ec) return;
      self->sisa_->consume(n);
      if (net::buffer_size(*self->sisa_) > 0) return self->tulis();
      self->sesudah_tulis();
    });
  }

  void sesudah_tulis() {
    sisa_.reset();
    if (respons_.kembalikan_isi) respons_.kembalikan_isi(std::move(respons_.isi));
    // Moved out rather than assigned over: a string assigned an empty one
    // keeps its storage, so every kept-alive connection went on holding the
    // largest reply it had sent (eight connections, eight downloads' worth).
    (void)std::exchange(respons_, Respons{});
    kepala_.clear();
    if (kuras_) return kuras();
    if (!tetap_) {
      error_code e;
      lapis().socket().shutdown(tcp::socket::shutdown_send, e);
      return;
    }
    tunggu();
  }

  // After a refusal the client may still be sending: what it sends is read
  // and dropped for a short while, so that closing does not reset the
  // connection before it has read the answer.
  void kuras() {
    if (!menguras_) {
      menguras_ = true;
      error_code e;
      lapis().socket().shutdown(tcp::socket::shutdown_send, e);
      lapis().expires_after(s_.p.batas_kuras);
    }
    buf_.clear();
    aliran_.async_read_some(buf_.prepare(65536), [self = this->shared_from_this()](error_code ec, size_t) {
      if (!ec) self->kuras();
    });
  }

  ServerHttp::Inti& s_;
  const ServerHttp::Penangan& tangani_;
  std::shared_ptr<net::ssl::context> konteks_;  // before the stream that uses it
  Aliran aliran_;
  beast::flat_buffer buf_;
  std::optional<http::request_parser<http::string_body>> pengurai_;
  std::string ip_;
  uint16_t port_lokal_ = 0;
  Respons respons_;
  std::string kepala_;
  std::optional<beast::buffers_suffix<std::array<net::const_buffer, 2>>> sisa_;
  std::optional<net::steady_timer> tunda_;
  std::optional<net::steady_timer> tenggat_kepala_;  // the deadline of headers still to come
  unsigned kepala_ke_ = 0;  // headers awaited on that timer so far
  std::chrono::steady_clock::time_point awal_permintaan_{};
  size_t badan_diterima_ = 0;
  bool tetap_ = true;
  bool http10_ = false;
  bool berat_ = false;  // the request being answered is heavy
  bool kuras_ = false;
  bool menguras_ = false;
};

// On a TLS listener: the first bytes of a new connection say what it
// speaks. A TLS record starts with 0x16 (a handshake); anything else is
// read as plain HTTP and answered by the plain handler.
class Pengintip : public std::enable_shared_from_this<Pengintip> {
 public:
  Pengintip(ServerHttp::Inti& s, beast::tcp_stream tcp) : s_(s), aliran_(std::move(tcp)) {}

  void mulai() {
    aliran_.expires_after(s_.p.batas_kepala);
    aliran_.async_read_some(buf_.prepare(4096), [self = shared_from_this()](error_code ec, size_t n) {
      if (ec || n == 0) return;
      self->buf_.commit(n);
      auto pertama = *static_cast<const unsigned char*>(self->buf_.data().data());
      auto& s = self->s_;
      if (pertama == 0x16) {
        auto konteks = s.sumber_tls();
        if (!konteks) return;
        std::make_shared<Sambungan<AliranTls>>(s, s.tangani, std::move(self->buf_), std::move(self->aliran_),
                                               std::move(konteks))
            ->mulai();
        return;
      }
      std::make_shared<Sambungan<beast::tcp_stream>>(s, s.polos, std::move(self->buf_), std::move(self->aliran_))
          ->mulai();
    });
  }

 private:
  ServerHttp::Inti& s_;
  beast::tcp_stream aliran_;
  beast::flat_buffer buf_;
};

}  // namespace

namespace {

// The value of the `n` hex digits at `s[i]`, or -1 when they are not all there.
int hex_di(std::string_view s, size_t i, size_t n) {
  if (i + n > s.size()) return -1;
  int v = 0;
  for (char c : s.substr(i, n)) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

}  // namespace

std::string urai_jalur(std::string_view jalur) {
  std::string keluar;
  keluar.reserve(jalur.size());
  for (size_t i = 0; i < jalur.size(); ++i) {
    if (jalur[i] == '%' && i + 1 < jalur.size()) {
      if (jalur[i + 1] == 'u') {
        if (int c = hex_di(jalur, i + 2, 4); c >= 0) {
          // A lone half of a surrogate pair is no character: dropped.
          if (c < 0xD800 || c >= 0xE000) tambah_utf8(keluar, static_cast<uint32_t>(c));
          i += 5;
          continue;
        }
      } else if (int b = hex_di(jalur, i + 1, 2); b >= 0) {
        keluar += static_cast<char>(b);
        i += 2;
        continue;
      }
    }
    keluar += jalur[i];
  }
  return keluar;
}

void ServerHttp::Inti::rapikan_ruang() {
  tunda_ruang.expires_after(RUANG_DIAM);
  tunda_ruang.async_wait(net::bind_executor(untai_terima, [this](error_code e) {
    if (e || !penerima.is_open()) return;
    lepas_ruang_balasan_diam(RUANG_DIAM);
    rapikan_ruang();
  }));
}

void ServerHttp::Inti::terima() {
  penerima.async_accept(net::make_strand(io), net::bind_executor(untai_terima, [this](error_code ec, tcp::socket sock) {
    if (!penerima.is_open()) return;
    if (ec) {
      // Out of file descriptors, most likely: try again shortly rather than
      // spinning on the same failure.
      tunda.expires_after(std::chrono::milliseconds(100));
      tunda.async_wait(net::bind_executor(untai_terima, [this](error_code e) {
        if (!e) terima();
      }));
      return;
    }
    if (sumber_tls) std::make_shared<Pengintip>(*this, beast::tcp_stream(std::move(sock)))->mulai();
    else std::make_shared<Sambungan<beast::tcp_stream>>(*this, tangani, beast::flat_buffer(), beast::tcp_stream(std::move(sock)))->mulai();
    terima();
  }));
}

ServerHttp::ServerHttp(Penangan tangani, Perapi rapikan, PengaturanLayan p) : inti_(std::make_unique<Inti>()) {
  inti_->tangani = std::move(tangani);
  inti_->rapikan = std::move(rapikan);
  inti_->p = p;
}

ServerHttp::~ServerHttp() {
  stop();
  // An I/O thread that stopped its own server finishes its handler first.
  for (auto& b : inti_->benang) {
    if (!b.joinable()) continue;
    if (b.get_id() == std::this_thread::get_id()) b.detach();
    else b.join();
  }
  inti_->jabat.reset();
  inti_->pekerja.reset();
  inti_->pekerja_berat.reset();
}

std::expected<uint16_t, int> ServerHttp::ikat(const std::string& ip, uint16_t port) {
  error_code ec;
  auto alamat = net::ip::make_address_v4(ip, ec);
  if (ec) return std::unexpected(EINVAL);
  tcp::endpoint ujung(alamat, port);
  auto& a = inti_->penerima;
  if (a.is_open()) a.close(ec);
  a.open(ujung.protocol(), ec);
  if (!ec) a.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) a.bind(ujung, ec);
  if (!ec) a.listen(net::socket_base::max_listen_connections, ec);
  if (ec) {
    error_code e;
    a.close(e);
    return std::unexpected(ec.value() ? ec.value() : EADDRINUSE);
  }
  return a.local_endpoint().port();
}

void ServerHttp::pakai_tls(SumberTls konteks, Penangan polos) {
  inti_->sumber_tls = std::move(konteks);
  inti_->polos = std::move(polos);
}

void ServerHttp::mulai() {
  naikkan_batas_berkas();
  auto& s = *inti_;
  std::lock_guard g(s.henti_kunci);
  if (s.berhenti || s.jalan) return;
  s.pekerja = std::make_unique<Pekerja>(s.p.pekerja, "kes-pekerja");
  s.pekerja_berat = std::make_unique<Pekerja>(s.p.pekerja, "kes-berat", s.p.nice_berat);
  if (s.sumber_tls) s.jabat = std::make_unique<Pekerja>(s.p.benang_jabat, "kes-jabat");
  net::post(s.untai_terima, [&s] {
    s.terima();
    s.rapikan_ruang();
  });
  for (unsigned i = 0; i < std::max(1u, s.p.benang_io); ++i) {
    s.benang.emplace_back([&s] {
      beri_nama("kes-io");
      for (;;) {
        try {
          s.io.run();
          return;
        } catch (...) {
          // One connection's failure (out of memory, say) ends that
          // connection's handler, not the server.
        }
      }
    });
  }
  s.jalan = true;
}

void ServerHttp::stop() {
  auto& s = *inti_;
  std::lock_guard g(s.henti_kunci);
  if (s.berhenti) return;
  s.berhenti = true;
  // The listening socket closes now, on its strand: one I/O thread never
  // runs handlers, so this does not wait behind an operation. The I/O
  // threads themselves are joined when the server is destroyed, once the
  // operations some of them may still be running have ended.
  auto tutup = [&s] {
    error_code ec;
    s.tunda.cancel();
    s.tunda_ruang.cancel();
    s.penerima.close(ec);
  };
  if (s.jalan) {
    std::promise<void> selesai;
    net::post(s.untai_terima, [&] {
      tutup();
      selesai.set_value();
    });
    selesai.get_future().wait();
  } else {
    tutup();
  }
  s.io.stop();
  s.jalan = false;
}

}  // namespace kestrova
