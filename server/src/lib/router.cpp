// The router of one listener, the security headers of every reply, and starting and stopping the LAN listener.
#include "server/src/lib/router.hpp"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "server/src/aset/aset.hpp"
#include "inti/src/akses/bentrok.hpp"
#include "inti/src/arahkan/arahkan.hpp"
#include "inti/src/arahkan/daftar_operasi.hpp"
#include "inti/src/lib/jatah_balasan.hpp"
#include "inti/src/lib/ruang_balasan.hpp"
#include "server/src/lib/api.hpp"
#include "server/src/lib/jaga.hpp"
#include "server/src/lib/kantor.hpp"
#include "server/src/lib/sertifikat.hpp"

namespace kestrova {

ServerBerjalan::~ServerBerjalan() {
  if (server) server->stop();
}

void pasang_header_aman(Respons& res) {
  static const std::pair<const char*, const char*> AMAN[] = {
      {"x-content-type-options", "nosniff"},
      {"x-frame-options", "SAMEORIGIN"},
      {"referrer-policy", "no-referrer"},
  };
  for (auto [k, v] : AMAN) {
    res.header.erase(k);
    res.header.emplace(k, v);
  }
}

// The pages this thread has touched for the first time so far: the growth
// of the working set of what it runs (its own operation, and those of the
// requests it answers in the same turn), cheap enough to read on every call.
static long halaman_disentuh() {
  rusage u{};
  if (getrusage(RUSAGE_THREAD, &u) != 0) return 0;
  return u.ru_minflt;
}

// Bytes of fresh pages in one call after which the heap is trimmed: a report
// that built a large working set may answer only a few kilobytes, and what it
// freed would otherwise stay with the process.
static constexpr long TRIM_SETELAH = 16l << 20;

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

std::string folder_sertifikat(const KeadaanServer& k) {
  namespace fs = std::filesystem;
  const std::string& jalur = k.jalur_pengaturan ? *k.jalur_pengaturan : k.jalur_db;
  if (jalur.empty()) return {};
  return fs::path(jalur).parent_path().string();
}

// The authority's certificate, for colleagues' phones and computers to
// install; 404 before office mode has first made it.
static Respons unduh_otoritas(const KeadaanServer& k) {
  Respons res;
  std::string folder = folder_sertifikat(k);
  std::ifstream f(std::filesystem::path(folder) / BERKAS_OTORITAS, std::ios::binary);
  std::stringstream ss;
  if (!folder.empty() && f) ss << f.rdbuf();
  std::string pem = ss.str();
  if (!sidik_jari_pem(pem)) {
    res.status = 404;
    return res;
  }
  res.tipe = "application/x-x509-ca-cert";
  res.isi = std::move(pem);
  res.boleh_kompres = false;
  res.header.emplace("cache-control", "no-store");
  res.header.emplace("content-disposition", "attachment; filename=\"otoritas-kantor-kestrova.crt\"");
  return res;
}

std::unique_ptr<ServerHttp> buat_router(std::shared_ptr<KeadaanServer> k, bool desktop) {
  KeadaanRouter r{std::move(k), desktop};
  static const std::regex API(R"(/api/([^/]+))");
  auto tangani = [r](Permintaan& req) {
    // Before anything runs: this machine's name, and no other site's page.
    if (auto tolak = tolak_host(req, r.desktop)) return std::move(*tolak);
    if (auto tolak = tolak_asal(req)) return std::move(*tolak);
    Respons res;
    std::smatch m;
    if (std::regex_match(req.jalur, m, API)) {
      if (req.metode != "POST") {
        res.status = 405;
        res.header.emplace("allow", "POST");
        return res;
      }
      if (auto tolak = tolak_bukan_json(req)) return std::move(*tolak);
      std::string nama = m[1].str();
      if (!utf8_sah(nama)) {
        res.status = 400;
        res.isi = "Bad Request";
        res.tipe = "text/plain";
        return res;
      }
      // A download may have to wait for room in the budget of large
      // replies, and is then asked again: its arguments (a few names) are
      // kept, since answering takes the body over.
      const BarisOperasi* baris = baris_operasi(nama);
      std::string badan =
          baris && (balasan_berjatah(*baris) || operasi_baca_besar(*baris)) ? req.isi : std::string();
      const long halaman_awal = halaman_disentuh();
      Jawaban j = jawab_api(r, req.ip_peer, nama, req.header, req.isi, req.titipan);
      static const long ukuran_halaman = sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096;
      const bool kerja_besar = (halaman_disentuh() - halaman_awal) * ukuran_halaman >= TRIM_SETELAH;
      if (j.tunggu_jatah || j.tunggu_kerja) {
        // In line, keeping its place however often it is asked again. A
        // read is in one of the two lines only: the large reads and the
        // replies that know their size are different operations.
        const bool kerja = j.tunggu_kerja > 0;
        if (!req.titipan) req.titipan = kerja ? antre_jatah_kerja() : antre_jatah_balasan();
        req.isi = std::move(badan);
        if (kerja) res.siap_ulang = [n = j.tunggu_kerja, tempat = req.titipan] { return giliran_jatah_kerja(n, tempat); };
        else res.siap_ulang = [n = j.tunggu_jatah, tempat = req.titipan] { return giliran_jatah_balasan(n, tempat); };
        return res;
      }
      req.titipan.reset();
      // A large working set (a report's rows, a tree of many small blocks)
      // is free now but scattered through the arenas, and so is a large
      // reply's: their pages go back to the system rather than stay with the
      // process. The reply being sent is still held; what it needs stays.
      // Once the reply is on its way: trimming every arena takes a few
      // milliseconds the caller need not wait for.
      if (kerja_besar || j.isi.size() >= (1u << 20)) res.sesudah_kirim = [] { malloc_trim(0); };
      res.status = j.status;
      res.isi = std::move(j.isi);
      // A large reply's room serves the next one once this is written.
      if (res.isi.capacity() >= RUANG_BALASAN_MIN) res.kembalikan_isi = kembalikan_ruang_balasan;
      res.tipe = std::move(j.tipe);
      res.jatah = std::move(j.jatah);
      // The window's replies cross no network: compressing them (up to
      // brotli's slowest level, when the client offers it) would cost far
      // more than the bytes it saves.
      res.boleh_kompres = !r.desktop;
      for (auto& [h, v] : j.header) {
        res.header.erase(h);
        res.header.emplace(h, v);
      }
      return res;
    }
    if (req.metode != "GET" && req.metode != "HEAD") {
      res.status = 405;
      res.header.emplace("allow", "GET, HEAD");
      return res;
    }
    if (req.jalur == ALAMAT_UNDUH_OTORITAS) return unduh_otoritas(*r.keadaan);
    JawabanAset a = kirim_aset(req.target);
    res.status = a.status;
    // The files go out from memory as they are, with their length:
    // compressing 900 KB of script on every load costs more than a second.
    res.boleh_kompres = false;
    if (a.status == 200) {
      res.isi_tetap = a.isi;
      res.tipe = a.tipe;
      for (auto& [h, v] : a.header)
        if (h != "content-type") res.header.emplace(h, v);
      // Across a network, the copy compressed at build time, when the
      // browser offers its encoding; the window's own listener crosses no
      // network and sends the file itself.
      if (!r.desktop && (!a.isi_br.empty() || !a.isi_gzip.empty())) {
        res.header.emplace("vary", "Accept-Encoding");
        auto it = req.header.find("Accept-Encoding");
        std::string_view terima = it == req.header.end() ? std::string_view{} : std::string_view(it->second);
        for (auto [sandi, isi] : {std::pair{"br", a.isi_br}, std::pair{"gzip", a.isi_gzip}}) {
          if (!isi.empty() && sandi_diterima(terima, sandi)) {
            res.isi_tetap = isi;
            res.header.emplace("content-encoding", sandi);
            break;
          }
        }
      }
    }
    return res;
  };
  // A large read, a download, a change of many rows or a large body is
  // answered on a worker: on an I/O thread it would hold up the polls of
  // every connection that thread serves meanwhile.
  PengaturanLayan p;
  p.berat = [](const Permintaan& req) {
    constexpr std::string_view AWAL = "/api/";
    if (req.isi.size() >= (1u << 20)) return true;
    if (!req.jalur.starts_with(AWAL)) return false;
    const std::string_view nama = std::string_view(req.jalur).substr(AWAL.size());
    const BarisOperasi* baris = baris_operasi(nama);
    return baris && (operasi_besar(*baris) || operasi_baca_besar(*baris) || balasan_berjatah(*baris));
  };
  if (r.desktop) return std::make_unique<ServerHttp>(tangani, [](Respons& res) { pasang_header_aman(res); }, p);
  // Over HTTPS on the office listener, browsers keep to HTTPS for this
  // address from then on. A day: the addresses are the office's own and
  // may pass to another computer; no subdomains, for the same reason.
  auto tangani_kantor = [tangani](Permintaan& req) {
    Respons res = tangani(req);
    if (req.tls) res.header.emplace("strict-transport-security", "max-age=86400");
    return res;
  };
  return std::make_unique<ServerHttp>(tangani_kantor, [](Respons& res) { pasang_header_aman(res); }, p);
}

std::shared_ptr<ServerBerjalan> jalankan_server(std::unique_ptr<ServerHttp> s, uint16_t port) {
  auto b = std::make_shared<ServerBerjalan>();
  b->port = port;
  b->server = std::move(s);
  b->server->mulai();
  return b;
}

static std::string pesan_os(int e) { return e ? std::strerror(e) : "kesalahan tidak dikenal"; }

Bantu<std::shared_ptr<ServerBerjalan>> buka_server_loopback(std::shared_ptr<KeadaanServer> k) {
  auto s = buat_router(std::move(k), true);
  auto port = s->ikat("127.0.0.1", 0);
  if (!port) return std::unexpected("Port tidak bisa dibuka: " + pesan_os(port.error()));
  return jalankan_server(std::move(s), *port);
}

static void hentikan(std::shared_ptr<ServerBerjalan> b) {
  if (!b) return;
  b->server->stop();  // the listening socket closes now
  // Destroying it waits for operations still running; not on this thread.
  std::thread([b = std::move(b)]() mutable { b.reset(); }).detach();
}

Bantu<void> buka_server_lan(const std::shared_ptr<KeadaanServer>& k, uint16_t port) {
  std::lock_guard g(k->server_lan_kunci);
  if (k->server_lan && k->server_lan->port == port) return {};
  if (k->server_lan) {
    hentikan(std::move(k->server_lan->server));
    k->server_lan.reset();
  }
  auto sertifikat = SertifikatKantor::buka(folder_sertifikat(*k));
  if (!sertifikat) return std::unexpected(sertifikat.error());
  auto s = buat_router(k, false);
  s->pakai_tls([sert = *sertifikat] { return sert->konteks(); }, alihkan_ke_https);
  // Tests keep the office listener on the loopback address.
  const char* ip = std::getenv("KESTROVA_UJI_IP_KANTOR");
  if (auto terikat = s->ikat(ip && *ip ? ip : "0.0.0.0", port); !terikat) {
    return std::unexpected("Port " + std::to_string(port) + " tidak bisa dibuka (" + pesan_os(terikat.error()) +
                           "). Mungkin dipakai program lain — coba port lain.");
  }
  k->server_lan = ServerLan{jalankan_server(std::move(s), port), port, std::move(*sertifikat)};
  return {};
}

void hentikan_server_lan(KeadaanServer& k) {
  std::lock_guard g(k.server_lan_kunci);
  if (!k.server_lan) return;
  hentikan(std::move(k.server_lan->server));
  k.server_lan.reset();
}

}  // namespace kestrova
