#include "server/src/lib/kantor.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <httplib.h>

#include "inti/src/lib/teks.hpp"
#include "server/src/lib/api.hpp"
#include "server/src/lib/router.hpp"

namespace kestrova {

// ---- settings file -----------------------------------------------------------------

PengaturanServer baca_pengaturan_server(const std::string& jalur) {
  PengaturanServer p;
  std::ifstream f(jalur, std::ios::binary);
  if (!f) return p;
  std::stringstream ss;
  ss << f.rdbuf();
  json j = json::parse(ss.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return p;
  if (auto it = j.find("kantor"); it != j.end() && it->is_boolean()) p.kantor = it->get<bool>();
  if (auto it = j.find("klien"); it != j.end() && it->is_string()) p.klien = it->get<std::string>();
  if (auto it = j.find("port"); it != j.end() && (it->is_number_unsigned() || it->is_number_integer())) {
    if (it->is_number_unsigned() || it->get<int64_t>() >= 0) {
      uint64_t v = it->is_number_unsigned() ? it->get<uint64_t>() : (uint64_t)it->get<int64_t>();
      if (v >= 1024 && v <= 65535) p.port = (uint16_t)v;
    }
  }
  return p;
}

Bantu<void> simpan_pengaturan_server(const std::string& jalur, const PengaturanServer& p) {
  json j = {{"kantor", p.kantor}, {"klien", p.klien}, {"port", p.port}};
  std::string teks = j.dump(2, ' ', false, json::error_handler_t::replace);
  std::ofstream f(jalur, std::ios::binary | std::ios::trunc);
  if (!f) return std::unexpected("Pengaturan tidak bisa disimpan: " + std::string(std::strerror(errno)));
  f << teks;
  f.close();
  if (!f) return std::unexpected("Pengaturan tidak bisa disimpan: " + std::string(std::strerror(errno)));
  return {};
}

// ---- addresses ---------------------------------------------------------------------

// A host name or IPv4 address as a network can carry it: ASCII letters,
// digits, "-" and ".", at most 253 characters, no part between dots longer
// than 63. Anything longer is no address, and the HTTP client's own parse
// of such a text recurses until the stack runs out.
static bool host_sah(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  size_t bagian = 0;
  for (unsigned char c : host) {
    if (c == '.') {
      bagian = 0;
      continue;
    }
    if (!(std::isalnum(c) || c == '-') || c > 127 || ++bagian > 63) return false;
  }
  return true;
}

std::optional<std::string> rapikan_alamat_server(std::string_view teks) {
  std::string s(pangkas(teks));
  while (!s.empty() && s.back() == '/') s.pop_back();
  if (s.size() >= 7 && s.starts_with("http://")) s = s.substr(7);
  if (s.find('/') != std::string::npos || s.find(' ') != std::string::npos) return std::nullopt;
  std::string host = s;
  unsigned long port = PORT_BAWAAN;
  if (auto titik2 = s.rfind(':'); titik2 != std::string::npos) {
    host = s.substr(0, titik2);
    std::string p = s.substr(titik2 + 1);
    if (!p.empty() && p[0] == '+') p = p.substr(1);
    if (p.empty()) return std::nullopt;
    for (char c : p)
      if (c < '0' || c > '9') return std::nullopt;
    auto nz = p.find_first_not_of('0');
    p = nz == std::string::npos ? std::string("0") : p.substr(nz);
    if (p.size() > 5) return std::nullopt;
    port = std::stoul(p);
    if (port > 65535) return std::nullopt;
  }
  if (!host_sah(host)) return std::nullopt;
  return "http://" + host + ":" + std::to_string(port);
}

std::vector<std::string> cari_ip_lan() {
  std::vector<std::string> hasil;
  const std::pair<const char*, uint16_t> tujuan[] = {
      {"10.255.255.255", 1}, {"192.168.255.255", 1}, {"1.1.1.1", 80}};
  for (auto [ip, port] : tujuan) {
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) continue;
    sockaddr_in lokal{};
    lokal.sin_family = AF_INET;
    lokal.sin_addr.s_addr = htonl(INADDR_ANY);
    sockaddr_in ke{};
    ke.sin_family = AF_INET;
    ke.sin_port = htons(port);
    inet_pton(AF_INET, ip, &ke.sin_addr);
    sockaddr_in milik{};
    socklen_t n = sizeof milik;
    if (bind(s, (sockaddr*)&lokal, sizeof lokal) == 0 && connect(s, (sockaddr*)&ke, sizeof ke) == 0 &&
        getsockname(s, (sockaddr*)&milik, &n) == 0) {
      char buf[INET_ADDRSTRLEN];
      inet_ntop(AF_INET, &milik.sin_addr, buf, sizeof buf);
      std::string t = buf;
      uint32_t a = ntohl(milik.sin_addr.s_addr);
      if (a != 0 && (a >> 24) != 127 && std::find(hasil.begin(), hasil.end(), t) == hasil.end())
        hasil.push_back(t);
    }
    close(s);
  }
  return hasil;
}

// ---- calls to an office server ---------------------------------------------------------

// "http://host:port/path..." into the client's base and the path. The
// address may come from the settings file, which is read as it is: the
// HTTP client is given only a host that can be one, and a decimal port.
static std::optional<std::pair<std::string, std::string>> pisah_url(const std::string& url) {
  if (!url.starts_with("http://")) return std::nullopt;
  auto garis = url.find('/', 7);
  std::string dasar = garis == std::string::npos ? url : url.substr(0, garis);
  std::string_view alamat = std::string_view(dasar).substr(7);
  if (auto titik2 = alamat.rfind(':'); titik2 != std::string_view::npos) {
    std::string_view port = alamat.substr(titik2 + 1);
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos)
      return std::nullopt;
    alamat = alamat.substr(0, titik2);
  }
  if (!host_sah(alamat)) return std::nullopt;
  return std::make_pair(dasar, garis == std::string::npos ? std::string("/") : url.substr(garis));
}

static Bantu<json> post_kosong(const std::string& url, int detik) {
  auto p = pisah_url(url);
  if (!p) return std::unexpected(std::string("alamat"));
  httplib::Client c(p->first);
  c.set_tcp_nodelay(true);
  c.set_connection_timeout(detik, 0);
  c.set_read_timeout(detik, 0);
  c.set_write_timeout(detik, 0);
  auto res = c.Post(p->second, "{}", "application/json");
  if (!res) return std::unexpected(httplib::to_string(res.error()));
  if (res->status >= 400) return std::unexpected("HTTP " + std::to_string(res->status));
  json j = json::parse(res->body, nullptr, false);
  if (j.is_discarded()) return std::unexpected(std::string("bukan JSON"));
  return j;
}

Bantu<json> kirim_ke_server_kantor(const std::string& url) { return post_kosong(url, 5); }

static std::optional<std::string> versi_dari(const json& j) {
  if (!j.is_object()) return std::nullopt;
  auto h = j.find("hasil");
  if (h == j.end() || !h->is_object()) return std::nullopt;
  auto v = h->find("versi");
  if (v == h->end() || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

std::optional<std::string> cek_versi_server_kantor(const std::string& url) {
  auto j = post_kosong(url, 3);
  if (!j) return std::nullopt;
  return versi_dari(*j);
}

Bantu<BalasanKantor> teruskan_ke_server_kantor(const std::string& url, std::string_view token,
                                               const std::string& isi) {
  auto p = pisah_url(url);
  if (!p) return std::unexpected(std::string("alamat"));
  httplib::Client c(p->first);
  c.set_tcp_nodelay(true);
  c.set_connection_timeout(4, 0);
  c.set_read_timeout(120, 0);
  c.set_write_timeout(120, 0);
  httplib::Headers h = {{"x-sesi", std::string(token)}};
  auto res = c.Post(p->second, h, isi, "application/json");
  if (!res) return std::unexpected(httplib::to_string(res.error()));
  return BalasanKantor{res->status, res->body};
}

Jawaban teruskan_operasi(const std::string& alamat, std::string_view nama, std::string_view token,
                         const std::string& isi) {
  auto b = teruskan_ke_server_kantor(alamat + "/api/" + std::string(nama), token, isi);
  if (!b) {
    return jawab_json(502, json{{"galat", "Server kantor (" + alamat +
                                              ") tidak bisa dihubungi. Pastikan komputer server menyala, "
                                              "aplikasinya terbuka, dan komputer ini di jaringan yang sama."},
                                {"putus", true}});
  }
  Jawaban j;
  j.status = (b->status >= 100 && b->status <= 999) ? b->status : 502;
  j.isi = std::move(b->isi);
  return j;
}

// ---- the four operations -------------------------------------------------------------

static json nilai_versi(const std::optional<std::string>& v) {
  return v ? json(*v) : json(nullptr);
}

static json balasan_status(KeadaanServer& k, bool lokal) {
  std::optional<uint16_t> port;
  {
    std::lock_guard g(k.server_lan_kunci);
    if (k.server_lan) port = k.server_lan->port;
  }
  json alamat = json::array();
  if (port)
    for (auto& ip : cari_ip_lan()) alamat.push_back("http://" + ip + ":" + std::to_string(*port));
  return json{{"kantor", port.has_value()},
              {"port", port.value_or(PORT_BAWAAN)},
              {"alamat", alamat},
              {"bisa_atur", lokal && k.jalur_pengaturan.has_value()}};
}

static std::string teks_arg(const json& args, const char* kunci) {
  if (!args.is_object()) return "";
  auto it = args.find(kunci);
  if (it == args.end() || !it->is_string()) return "";
  return it->get<std::string>();
}

std::optional<Jawaban> operasi_server(const KeadaanRouter& r, bool lokal, std::string_view nama,
                                      const json& args, std::string_view token) {
  KeadaanServer& k = *r.keadaan;
  if (nama == "server.mode") {
    std::string alamat = k.baca_klien();
    std::optional<std::string> versi;
    if (!alamat.empty()) versi = tanya_status_server_kantor(alamat);
    return jawab_hasil(json{{"klien", alamat},
                            {"lokal", lokal},
                            {"bisa_klien", lokal && k.jalur_pengaturan.has_value()},
                            {"versi_lokal", VERSI_PROGRAM},
                            {"versi_server", nilai_versi(versi)}});
  }
  if (nama == "server.klien") {
    if (!lokal) return jawab_galat_tetap(403, "Hanya dari jendela aplikasi di komputer ini.");
    if (!k.jalur_pengaturan) return jawab_galat_tetap(422, "Pengaturan tidak tersedia di mode ini.");
    PengaturanServer p = baca_pengaturan_server(*k.jalur_pengaturan);
    std::string alamat(pangkas(teks_arg(args, "alamat")));
    if (!alamat.empty()) {
      auto rapi = rapikan_alamat_server(alamat);
      if (!rapi) return jawab_galat_tetap(422, "Alamat server tidak dikenali. Contoh: 192.168.1.10:8787");
      p.klien = *rapi;
      auto cek = kirim_ke_server_kantor(*rapi + "/api/sesi.status");
      if (!cek || !versi_dari(*cek))
        return jawab_galat(422, "Tidak ada server Kestrova ERP Zozidazize di " + *rapi +
                                    ". Periksa alamatnya, dan pastikan di komputer server menu \"Server "
                                    "kantor\" sudah dinyalakan.");
    } else {
      p.klien.clear();
    }
    if (auto s = simpan_pengaturan_server(*k.jalur_pengaturan, p); !s) return jawab_galat(422, s.error());
    {
      std::lock_guard g(k.klien_kunci);
      k.klien = p.klien;
    }
    std::optional<std::string> versi;
    if (!p.klien.empty()) versi = tanya_status_server_kantor(p.klien);
    return jawab_hasil(
        json{{"klien", p.klien}, {"versi_server", nilai_versi(versi)}, {"versi_lokal", VERSI_PROGRAM}});
  }
  bool status = nama == "server.status";
  if (!status && nama != "server.atur") return std::nullopt;

  std::string alamat = k.baca_klien();
  if (!alamat.empty() && lokal) {
    if (!status)
      return jawab_galat_tetap(422,
                               "Komputer ini sedang tersambung ke server kantor lain. Putuskan dulu sambungannya.");
    return jawab_hasil(json{{"kantor", false}, {"klien", alamat}, {"bisa_atur", false}, {"alamat", json::array()}});
  }
  if (auto j = cek_pengelola(k, token, "Hanya pemilik/direktur yang boleh mengatur server kantor.")) return j;
  if (status) return jawab_hasil(balasan_status(k, lokal));

  if (!lokal)
    return jawab_galat_tetap(403, "Server kantor hanya bisa dinyalakan/dimatikan dari komputer server itu sendiri.");
  bool kantor = false;
  uint64_t port = PORT_BAWAAN;
  if (args.is_object()) {
    if (auto it = args.find("kantor"); it != args.end() && it->is_boolean()) kantor = it->get<bool>();
    if (auto it = args.find("port"); it != args.end()) {
      if (it->is_number_unsigned()) port = it->get<uint64_t>();
      else if (it->is_number_integer() && it->get<int64_t>() >= 0) port = (uint64_t)it->get<int64_t>();
    }
  }
  if (port < 1024 || port > 65535) return jawab_galat_tetap(422, "Port harus antara 1024 dan 65535.");
  if (kantor) {
    if (auto b = buka_server_lan(r.keadaan, (uint16_t)port); !b) return jawab_galat(422, b.error());
  } else {
    hentikan_server_lan(k);
  }
  if (k.jalur_pengaturan) {
    PengaturanServer p = baca_pengaturan_server(*k.jalur_pengaturan);
    p.kantor = kantor;
    p.port = (uint16_t)port;
    if (auto s = simpan_pengaturan_server(*k.jalur_pengaturan, p); !s) return jawab_galat(422, s.error());
  }
  return jawab_hasil(balasan_status(k, lokal));
}

}  // namespace kestrova
