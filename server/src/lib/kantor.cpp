// Office-server mode: its settings file, the server operations, the LAN addresses, forwarding to the office.
#include "server/src/lib/kantor.hpp"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include "inti/src/akses/perangkat.hpp"
#include "inti/src/akses/sesi.hpp"
#include "inti/src/arahkan/daftar_operasi.hpp"
#include "inti/src/lib/teks.hpp"
#include "server/src/lib/api.hpp"
#include "server/src/lib/platform.hpp"
#include "server/src/lib/router.hpp"
#include "server/src/lib/sertifikat.hpp"

namespace kestrova {

// ---- settings file -----------------------------------------------------------------

// The device tokens of a cookie as the office server writes them: a few
// tokens of 64 hex digits joined by dots.
static bool nilai_kuki_perangkat_sah(std::string_view v) {
  return !v.empty() && v.size() <= KUKI_PALING_BANYAK * 65 && v.find_first_not_of("0123456789abcdef.") == std::string_view::npos;
}

PengaturanServer baca_pengaturan_server(const std::string& jalur) {
  PengaturanServer p;
  std::ifstream f(jalur, std::ios::binary);
  if (!f) return p;
  std::stringstream ss;
  ss << f.rdbuf();
  json j = json::parse(ss.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return p;
  if (auto it = j.find("kantor"); it != j.end() && it->is_boolean()) p.kantor = it->get<bool>();
  if (auto it = j.find("klien"); it != j.end() && it->is_string()) {
    p.klien = it->get<std::string>();
    if (p.klien.starts_with("http://")) p.klien = "https://" + p.klien.substr(7);
  }
  if (auto it = j.find("otoritas"); it != j.end() && it->is_string() && pem_otoritas(it->get<std::string>()))
    p.otoritas = it->get<std::string>();
  if (auto it = j.find("perangkat"); it != j.end() && it->is_string() && nilai_kuki_perangkat_sah(it->get<std::string>()))
    p.perangkat = it->get<std::string>();
  if (auto it = j.find("proksi"); it != j.end() && it->is_string())
    p.proksi = baca_ip(pangkas(it->get<std::string>())).value_or("");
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
  if (!p.proksi.empty()) j["proksi"] = p.proksi;
  if (!p.perangkat.empty()) j["perangkat"] = p.perangkat;
  // The fingerprint beside the certificate, for whoever compares by hand.
  if (!p.otoritas.empty()) {
    j["otoritas"] = p.otoritas;
    j["sidik_jari"] = sidik_jari_pem(p.otoritas).value_or("");
  }
  std::string teks = j.dump(2, ' ', false, json::error_handler_t::replace);
  // The pinned authority and the office's addresses: for this user only.
  if (auto b = siapkan_berkas_pribadi(jalur); !b) return std::unexpected(awali("Pengaturan tidak bisa disimpan: ", b.error()));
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
  if (s.starts_with("https://")) s = s.substr(8);
  else if (s.starts_with("http://")) s = s.substr(7);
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
  return "https://" + host + ":" + std::to_string(port);
}

std::vector<std::string> pilih_ip_antarmuka(const std::vector<AlamatAntarmuka>& daftar, bool dengan_loopback) {
  std::vector<std::string> hasil;
  for (const auto& a : daftar) {
    if (!a.menyala || a.ip == 0 || (!dengan_loopback && (a.ip >> 24) == 127)) continue;
    in_addr ad{};
    ad.s_addr = htonl(a.ip);
    char buf[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &ad, buf, sizeof buf);
    if (std::find(hasil.begin(), hasil.end(), buf) == hasil.end()) hasil.push_back(buf);
  }
  return hasil;
}

std::vector<std::string> cari_ip_lan(bool dengan_loopback) {
  // Tests give the machine the addresses they need, comma-separated.
  if (const char* uji = std::getenv("KESTROVA_UJI_ALAMAT_LAN")) {
    std::vector<std::string> hasil;
    std::string_view t = uji;
    while (!t.empty()) {
      auto koma = t.find(',');
      if (auto ip = baca_ip(pangkas(t.substr(0, koma))); ip && ip->find(':') == std::string::npos)
        hasil.push_back(*ip);
      t = koma == std::string_view::npos ? std::string_view() : t.substr(koma + 1);
    }
    return hasil;
  }
  // Every address of every interface, not only those the routes lead to: an
  // office network on a second interface (or a VPN overlay) need not carry
  // any route of its own.
  std::vector<AlamatAntarmuka> daftar;
  ifaddrs* semua = nullptr;
  if (getifaddrs(&semua) == 0) {
    for (ifaddrs* i = semua; i; i = i->ifa_next) {
      if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
      daftar.push_back({i->ifa_name ? i->ifa_name : "",
                        ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr),
                        (i->ifa_flags & IFF_UP) != 0});
    }
    freeifaddrs(semua);
  }
  return pilih_ip_antarmuka(daftar, dengan_loopback);
}

// ---- calls to an office server ---------------------------------------------------------

// "https://host:port/path..." into the client's base and the path. The
// address may come from the settings file, which is read as it is: the
// HTTP client is given only a host that can be one, and a decimal port.
static std::optional<std::pair<std::string, std::string>> pisah_url(const std::string& url) {
  constexpr std::string_view SKEMA = "https://";
  if (!url.starts_with(SKEMA)) return std::nullopt;
  auto garis = url.find('/', SKEMA.size());
  std::string dasar = garis == std::string::npos ? url : url.substr(0, garis);
  std::string_view alamat = std::string_view(dasar).substr(SKEMA.size());
  if (auto titik2 = alamat.rfind(':'); titik2 != std::string_view::npos) {
    std::string_view port = alamat.substr(titik2 + 1);
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos)
      return std::nullopt;
    alamat = alamat.substr(0, titik2);
  }
  if (!host_sah(alamat)) return std::nullopt;
  return std::make_pair(dasar, garis == std::string::npos ? std::string("/") : url.substr(garis));
}

// The failure of a call whose certificate is not the pinned authority's.
static constexpr std::string_view GAGAL_SERTIFIKAT = "sertifikat";

// A client of the office server at `dasar`: its certificate must chain to
// the pinned authority and name the address; with no authority given
// (only the first contact, which fetches it) nothing is checked.
static Bantu<std::unique_ptr<httplib::Client>> klien_https(const std::string& dasar, const std::string& otoritas,
                                                          int detik_sambung, int detik_baca) {
  auto c = std::make_unique<httplib::Client>(dasar);
  if (!c->is_valid()) return std::unexpected(std::string("alamat"));
  c->set_tcp_nodelay(true);
  c->set_connection_timeout(detik_sambung, 0);
  c->set_read_timeout(detik_baca, 0);
  c->set_write_timeout(detik_baca, 0);
  if (otoritas.empty()) {
    c->enable_server_certificate_verification(false);
    return c;
  }
  X509_STORE* simpan = X509_STORE_new();
  BIO* b = BIO_new_mem_buf(otoritas.data(), static_cast<int>(otoritas.size()));
  X509* x = b ? PEM_read_bio_X509(b, nullptr, nullptr, nullptr) : nullptr;
  if (b) BIO_free(b);
  if (!simpan || !x || X509_STORE_add_cert(simpan, x) != 1) {
    if (x) X509_free(x);
    if (simpan) X509_STORE_free(simpan);
    return std::unexpected(std::string(GAGAL_SERTIFIKAT));
  }
  X509_free(x);
  c->set_ca_cert_store(simpan);  // the client owns it from here
  c->enable_server_certificate_verification(true);
  return c;
}

static Bantu<BalasanKantor> panggil(const TujuanKantor& t, const std::string& jalur, const httplib::Headers& h,
                                    const std::string& isi, int detik_sambung, int detik_baca) {
  auto p = pisah_url(t.alamat + jalur);
  if (!p) return std::unexpected(std::string("alamat"));
  auto c = COBA(klien_https(p->first, t.otoritas, detik_sambung, detik_baca));
  auto res = c->Post(p->second, h, isi, "application/json");
  if (!res) {
    if (res.error() == httplib::Error::SSLServerVerification) return std::unexpected(std::string(GAGAL_SERTIFIKAT));
    return std::unexpected(httplib::to_string(res.error()));
  }
  BalasanKantor b{res->status, std::move(res->body), {}};
  const std::string NAMA_KUKI = std::string(KUKI_PERANGKAT) + "=";
  auto [awal, akhir] = res->headers.equal_range("set-cookie");
  for (auto it = awal; it != akhir; ++it)
    if (std::string_view v = it->second; v.starts_with(NAMA_KUKI)) {
      v = v.substr(NAMA_KUKI.size());
      v = v.substr(0, v.find(';'));
      if (nilai_kuki_perangkat_sah(v)) b.perangkat = std::string(v);
    }
  return b;
}

static std::optional<std::string> versi_dari(const json& j) {
  if (!j.is_object()) return std::nullopt;
  auto h = j.find("hasil");
  if (h == j.end() || !h->is_object()) return std::nullopt;
  auto v = h->find("versi");
  if (v == h->end() || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

static Bantu<std::string> versi_server(const TujuanKantor& t, int detik) {
  auto b = COBA(panggil(t, "/api/sesi.status", {}, "{}", detik, detik));
  if (b.status >= 400) return std::unexpected("HTTP " + std::to_string(b.status));
  auto v = versi_dari(json::parse(b.isi, nullptr, false));
  if (!v) return std::unexpected(std::string("bukan server"));
  return *v;
}

std::string pesan_sertifikat_berbeda(const TujuanKantor& t) {
  return "Sertifikat server kantor di " + t.alamat +
         " berbeda dengan yang disimpan saat komputer ini pertama kali tersambung (sidik jari " +
         sidik_jari_pem(t.otoritas).value_or("?") +
         "). Sambungan dihentikan agar sandi dan data tidak terbaca orang lain. Di komputer server, buka menu "
         "\"Server kantor\" dan bandingkan sidik jarinya. Bila memang berubah (program di server diperbarui ke versi "
         "yang mengganti otoritasnya sekali, atau program atau folder datanya dipasang ulang), putuskan sambungan "
         "di sini lalu sambungkan lagi. Bila sama, jangan lanjutkan dan "
         "hubungi pengelola jaringan: ada komputer lain yang menyamar sebagai server.";
}

// The version the office server gives in its session status (asked with
// three seconds to connect and to answer), or none when it cannot be asked.
static std::optional<std::string> versi_server_kantor(const TujuanKantor& t) {
  auto v = versi_server(t, 3);
  if (!v) return std::nullopt;
  return *v;
}

Bantu<BalasanKantor> teruskan_ke_server_kantor(const TujuanKantor& t, const std::string& jalur,
                                               std::string_view token, const std::string& isi,
                                               bool dengan_perangkat) {
  httplib::Headers h = {{"x-sesi", std::string(token)}};
  // A login names this program too, which the account's list of devices
  // shows for the computer.
  if (dengan_perangkat) h.emplace("user-agent", "Kestrova-ERP/" + std::string(VERSI_PROGRAM));
  if (dengan_perangkat && !t.perangkat.empty()) h.emplace("cookie", std::string(KUKI_PERANGKAT) + "=" + t.perangkat);
  return panggil(t, jalur, h, isi, 4, 120);
}

Bantu<std::string> sematkan_server_kantor(const std::string& alamat) {
  const std::string tidak_ada = "Tidak ada server Kestrova ERP Zozidazize di " + alamat +
                                ". Periksa alamatnya, dan pastikan di komputer server menu \"Server "
                                "kantor\" sudah dinyalakan.";
  auto p = pisah_url(alamat + std::string(ALAMAT_UNDUH_OTORITAS));
  if (!p) return std::unexpected(tidak_ada);
  auto c = klien_https(p->first, "", 5, 5);
  if (!c) return std::unexpected(tidak_ada);
  // A certificate is a kilobyte: a server that sends far more is none of ours.
  std::string pem;
  auto res = (*c)->Get(p->second, [&](const char* d, size_t n) {
    pem.append(d, n);
    return pem.size() <= 65536;
  });
  if (!res || res->status != 200 || !pem_otoritas(pem)) return std::unexpected(tidak_ada);
  auto v = versi_server(TujuanKantor{alamat, pem}, 5);
  if (!v && v.error() == GAGAL_SERTIFIKAT)
    return std::unexpected("Sertifikat server di " + alamat +
                           " tidak berlaku untuk alamat ini. Pakai salah satu alamat yang tertulis di menu \"Server "
                           "kantor\" komputer server.");
  if (!v) return std::unexpected(tidak_ada);
  return pem;
}

// The window's office server with its pin; a settings file of an earlier
// version gets its pin now, kept in the file.
static Bantu<TujuanKantor> tujuan_tersemat(KeadaanServer& k) {
  TujuanKantor t = k.baca_tujuan();
  if (!t.otoritas.empty()) return t;
  t.otoritas = COBA(sematkan_server_kantor(t.alamat));
  {
    std::lock_guard g(k.klien_kunci);
    if (k.klien != t.alamat) return t;
    k.klien_otoritas = t.otoritas;
  }
  if (k.jalur_pengaturan) {
    PengaturanServer p = baca_pengaturan_server(*k.jalur_pengaturan);
    if (p.klien == t.alamat) {
      p.otoritas = t.otoritas;
      (void)simpan_pengaturan_server(*k.jalur_pengaturan, p);
    }
  }
  return t;
}

// Kept for the office server it came from, in memory and in the settings
// file (this user's only), unless the window has moved to another since.
static void simpan_kuki_perangkat(KeadaanServer& k, const std::string& alamat, const std::string& nilai) {
  {
    std::lock_guard g(k.klien_kunci);
    if (k.klien != alamat) return;
    k.klien_perangkat = nilai;
  }
  if (!k.jalur_pengaturan) return;
  PengaturanServer p = baca_pengaturan_server(*k.jalur_pengaturan);
  if (p.klien != alamat) return;
  p.perangkat = nilai;
  (void)simpan_pengaturan_server(*k.jalur_pengaturan, p);
}

Jawaban teruskan_operasi(KeadaanServer& k, std::string_view nama, bool masuk, std::string_view token,
                         const std::string& isi) {
  auto putus = [](const std::string& alamat) {
    return jawab_json(502, json{{"galat", "Server kantor (" + alamat +
                                              ") tidak bisa dihubungi. Pastikan komputer server menyala, "
                                              "aplikasinya terbuka, dan komputer ini di jaringan yang sama."},
                                {"putus", true}});
  };
  auto t = tujuan_tersemat(k);
  if (!t) return putus(k.baca_klien());
  // A login carries the device cookie this computer keeps for the office
  // server, as a browser would: the account knows this computer.
  auto b = teruskan_ke_server_kantor(*t, "/api/" + std::string(nama), token, isi, masuk);
  if (!b && b.error() == GAGAL_SERTIFIKAT)
    return jawab_json(502, json{{"galat", pesan_sertifikat_berbeda(*t)}, {"sertifikat", true}});
  if (!b) return putus(t->alamat);
  if (!b->perangkat.empty() && b->perangkat != t->perangkat) simpan_kuki_perangkat(k, t->alamat, b->perangkat);
  Jawaban j;
  j.status = (b->status >= 100 && b->status <= 999) ? b->status : 502;
  j.isi = std::move(b->isi);
  return j;
}

// ---- the four operations -------------------------------------------------------------

static json nilai_versi(const std::optional<std::string>& v) {
  return v ? json(*v) : json(nullptr);
}

static json sidik_atau_null(const std::string& pem) {
  if (pem.empty()) return nullptr;
  auto s = sidik_jari_pem(pem);
  return s ? json(*s) : json(nullptr);
}

static uint16_t port_tersimpan(const KeadaanServer& k) {
  return k.jalur_pengaturan ? baca_pengaturan_server(*k.jalur_pengaturan).port : PORT_BAWAAN;
}

static json balasan_status(KeadaanServer& k, bool lokal) {
  std::optional<uint16_t> port;
  std::shared_ptr<SertifikatKantor> sertifikat;
  {
    std::lock_guard g(k.server_lan_kunci);
    if (k.server_lan) {
      port = k.server_lan->port;
      sertifikat = k.server_lan->sertifikat;
    }
  }
  // Only the addresses the server certificate carries are given to be
  // opened: at any other a device that installed the authority as told
  // still gets a certificate error. The others are named with the reason.
  json alamat = json::array(), tak_berlaku = json::array();
  std::optional<BahanSertifikat> b;
  if (sertifikat) b = sertifikat->bahan();
  if (port) {
    auto url = [&](const std::string& ip) { return "https://" + ip + ":" + std::to_string(*port); };
    const std::vector<std::string> ip_mesin = b ? b->nama : cari_ip_lan();
    for (const auto& ip : ip_mesin) {
      if (ip.find_first_not_of("0123456789.") != std::string::npos || ip.starts_with("127.")) continue;
      if (!b || std::find(b->dimuat.begin(), b->dimuat.end(), ip) != b->dimuat.end()) {
        alamat.push_back(url(ip));
        continue;
      }
      tak_berlaku.push_back(
          {{"alamat", url(ip)},
           {"alasan", "Alamat " + ip +
                          " bukan alamat jaringan kantor (10.x.x.x, 172.16.x.x–172.31.x.x, 192.168.x.x, atau "
                          "VPN 100.64.x.x–100.127.x.x), jadi sertifikat otoritas kantor tidak bisa menjaminnya: "
                          "perangkat yang membukanya tetap mendapat peringatan sertifikat. Pakai alamat di atas, "
                          "atau sambungkan perangkat lewat VPN kantor."}});
    }
  }
  // While no listener runs, the port the user chose last stays the one
  // shown (and the one a later start opens).
  json j = {{"kantor", port.has_value()},
            {"port", port.value_or(port_tersimpan(k))},
            {"alamat", alamat},
            {"alamat_tak_berlaku", tak_berlaku},
            {"bisa_atur", lokal && k.jalur_pengaturan.has_value()},
            {"proksi", k.baca_proksi()}};
  if (b) {
    j["sidik_jari"] = b->sidik_otoritas;
    j["sidik_jari_server"] = b->sidik_sertifikat;
    if (!b->sidik_otoritas_lama.empty()) j["sidik_jari_lama"] = b->sidik_otoritas_lama;
    j["unduh_otoritas"] = std::string(ALAMAT_UNDUH_OTORITAS);
  }
  return j;
}

static std::string teks_arg(const json& args, const char* kunci) {
  if (!args.is_object()) return "";
  auto it = args.find(kunci);
  if (it == args.end() || !it->is_string()) return "";
  return it->get<std::string>();
}

namespace {

// The office-server operations, each bound below to its row's name in the
// register of operations (daftar_operasi.cpp).
Jawaban server_mode(const KeadaanRouter& r, bool lokal, const json&, std::string_view) {
  KeadaanServer& k = *r.keadaan;
  std::string alamat = k.baca_klien();
  std::optional<std::string> versi;
  std::string otoritas;
  if (!alamat.empty()) {
    if (auto t = tujuan_tersemat(k)) {
      otoritas = t->otoritas;
      versi = versi_server_kantor(*t);
    }
  }
  json j{{"klien", alamat},
         {"lokal", lokal},
         {"bisa_klien", lokal && k.jalur_pengaturan.has_value()},
         {"sidik_jari", sidik_atau_null(otoritas)},
         {"versi_lokal", VERSI_PROGRAM},
         {"versi_server", nilai_versi(versi)}};
  // A browser on the office network is shown, before it signs in, where
  // this server's authority is fetched from and the fingerprint to check
  // it against.
  if (!r.desktop) {
    std::shared_ptr<SertifikatKantor> sertifikat;
    {
      std::lock_guard g(k.server_lan_kunci);
      if (k.server_lan) sertifikat = k.server_lan->sertifikat;
    }
    if (sertifikat) {
      j["sidik_jari"] = sertifikat->bahan().sidik_otoritas;
      j["unduh_otoritas"] = std::string(ALAMAT_UNDUH_OTORITAS);
    }
  }
  return jawab_hasil(std::move(j));
}

// Who may point the window at an office server: on a first start no
// account exists to ask for, and anyone at the window may; once one does,
// the next sign-in typed there goes wherever the window points, so only
// its owner or director, signed in here. A window using an office server
// knows no session of this computer's: it disconnects first.
static std::optional<Jawaban> cek_boleh_sambung(KeadaanServer& k, std::string_view token) {
  Bantu<long long> n = 0;
  {
    std::lock_guard g(k.db_kunci);
    n = hitung_pengguna(k.db);
  }
  if (!n) return jawab_galat(422, n.error());
  if (*n == 0) return std::nullopt;
  if (std::string klien = k.baca_klien(); !klien.empty())
    return jawab_galat(422, "Komputer ini sedang tersambung ke server kantor " + klien +
                                ". Putuskan dulu sambungannya, lalu masuk dengan akun pemilik/direktur di komputer "
                                "ini untuk menyambung ke server lain.");
  return cek_pengelola(k, token, "Hanya pemilik/direktur yang boleh mengatur server kantor.");
}

Jawaban server_klien(const KeadaanRouter& r, bool, const json& args, std::string_view token) {
  KeadaanServer& k = *r.keadaan;
  if (!k.jalur_pengaturan) return jawab_galat_tetap(422, "Pengaturan tidak tersedia di mode ini.");
  PengaturanServer p = baca_pengaturan_server(*k.jalur_pengaturan);
  std::string alamat(pangkas(teks_arg(args, "alamat")));
  if (!alamat.empty()) {
    if (auto j = cek_boleh_sambung(k, token)) return std::move(*j);
    auto rapi = rapikan_alamat_server(alamat);
    if (!rapi) return jawab_galat_tetap(422, "Alamat server tidak dikenali. Contoh: 192.168.1.10:8787");
    // What the server gives on this first contact: with `periksa`, only
    // shown (its fingerprint, to compare with the server's own page) and
    // nothing is kept; with the fingerprint the user confirmed, pinned only
    // when it is still the same authority.
    auto pin = sematkan_server_kantor(*rapi);
    if (!pin) return jawab_galat(422, pin.error());
    const json sidik = sidik_atau_null(*pin);
    if (args.is_object() && args.value("periksa", false) == true)
      return jawab_hasil(json{{"alamat", *rapi},
                              {"sidik_jari", sidik},
                              {"versi_server", nilai_versi(versi_server_kantor({*rapi, *pin}))},
                              {"versi_lokal", VERSI_PROGRAM}});
    // Only an authority the user has compared with the server's own page
    // is pinned: whatever answers at the address now may be another
    // program on the same port.
    const std::string dikonfirmasi = teks_arg(args, "sidik_jari");
    if (dikonfirmasi.empty())
      return jawab_galat_tetap(422, "Sidik jari server kantor belum dicocokkan. Periksa dulu alamatnya, cocokkan "
                                    "sidik jarinya dengan menu \"Server kantor\" di komputer server, lalu "
                                    "sambungkan. Sambungan tidak disimpan.");
    if (sidik != dikonfirmasi)
      return jawab_galat(422, "Sertifikat server di " + *rapi + " bukan yang tadi diperiksa (sidik jarinya kini " +
                                  sidik_jari_pem(*pin).value_or("?") +
                                  "). Sambungan tidak disimpan. Bandingkan lagi dengan menu \"Server kantor\" di "
                                  "komputer server, lalu sambungkan ulang.");
    if (p.klien != *rapi) p.perangkat.clear();
    p.klien = *rapi;
    p.otoritas = std::move(*pin);
  } else {
    p.klien.clear();
    p.otoritas.clear();
    p.perangkat.clear();
  }
  if (auto s = simpan_pengaturan_server(*k.jalur_pengaturan, p); !s) return jawab_galat(422, s.error());
  {
    std::lock_guard g(k.klien_kunci);
    k.klien = p.klien;
    k.klien_otoritas = p.otoritas;
    k.klien_perangkat = p.perangkat;
  }
  std::optional<std::string> versi;
  if (!p.klien.empty()) versi = versi_server_kantor({p.klien, p.otoritas});
  return jawab_hasil(json{{"klien", p.klien},
                          {"sidik_jari", sidik_atau_null(p.otoritas)},
                          {"versi_server", nilai_versi(versi)},
                          {"versi_lokal", VERSI_PROGRAM}});
}

// server.status reads the office mode, server.atur turns it on or off: the
// same checks first.
Jawaban server_kantor(const KeadaanRouter& r, bool lokal, const json& args, std::string_view token, bool status) {
  KeadaanServer& k = *r.keadaan;
  std::string alamat = k.baca_klien();
  if (!alamat.empty() && lokal) {
    if (!status)
      return jawab_galat_tetap(422,
                               "Komputer ini sedang tersambung ke server kantor lain. Putuskan dulu sambungannya.");
    return jawab_hasil(json{{"kantor", false}, {"klien", alamat}, {"bisa_atur", false}, {"alamat", json::array()}});
  }
  if (auto j = cek_pengelola(k, token, "Hanya pemilik/direktur yang boleh mengatur server kantor.")) return std::move(*j);
  if (status) return jawab_hasil(balasan_status(k, lokal));

  if (!lokal)
    return jawab_galat_tetap(403, "Server kantor hanya bisa dinyalakan/dimatikan dari komputer server itu sendiri.");
  bool kantor = false;
  // Left out, the port stays the one saved.
  uint64_t port = port_tersimpan(k);
  if (args.is_object()) {
    if (auto it = args.find("kantor"); it != args.end() && it->is_boolean()) kantor = it->get<bool>();
    if (auto it = args.find("port"); it != args.end()) {
      if (it->is_number_unsigned()) port = it->get<uint64_t>();
      else if (it->is_number_integer() && it->get<int64_t>() >= 0) port = (uint64_t)it->get<int64_t>();
    }
  }
  if (port < 1024 || port > 65535) return jawab_galat_tetap(422, "Port harus antara 1024 dan 65535.");
  // Left out, the proxy stays as it is.
  std::optional<std::string> proksi;
  if (args.is_object())
    if (auto it = args.find("proksi"); it != args.end() && !it->is_null()) {
      std::string teks = it->is_string() ? std::string(pangkas(it->get<std::string>())) : std::string("?");
      proksi = teks.empty() ? std::optional<std::string>("") : baca_ip(teks);
      if (!proksi)
        return jawab_galat_tetap(422, "Alamat proksi harus alamat IP komputer proksinya, misalnya 127.0.0.1 atau "
                                      "192.168.1.5, atau dikosongkan.");
    }
  if (kantor) {
    if (auto b = buka_server_lan(r.keadaan, (uint16_t)port); !b) return jawab_galat(422, b.error());
  } else {
    hentikan_server_lan(k);
  }
  if (k.jalur_pengaturan) {
    PengaturanServer p = baca_pengaturan_server(*k.jalur_pengaturan);
    p.kantor = kantor;
    p.port = (uint16_t)port;
    if (proksi) p.proksi = *proksi;
    if (auto s = simpan_pengaturan_server(*k.jalur_pengaturan, p); !s) return jawab_galat(422, s.error());
  }
  if (proksi) {
    std::lock_guard g(k.klien_kunci);
    k.proksi = *proksi;
  }
  return jawab_hasil(balasan_status(k, lokal));
}

Jawaban server_status(const KeadaanRouter& r, bool lokal, const json& args, std::string_view token) {
  return server_kantor(r, lokal, args, token, true);
}
Jawaban server_atur(const KeadaanRouter& r, bool lokal, const json& args, std::string_view token) {
  return server_kantor(r, lokal, args, token, false);
}

struct OperasiServer {
  PenanganServer kode;
  Jawaban (*penangan)(const KeadaanRouter&, bool lokal, const json& args, std::string_view token);
};
constexpr OperasiServer OPERASI_SERVER[] = {
    {PenanganServer::server_mode, server_mode},
    {PenanganServer::server_klien, server_klien},
    {PenanganServer::server_status, server_status},
    {PenanganServer::server_atur, server_atur},
};

const OperasiServer* ikatan_server(const BarisOperasi& b) {
  for (const auto& o : OPERASI_SERVER)
    if (o.kode == b.server) return &o;
  return nullptr;
}

}  // namespace

std::vector<std::string_view> nama_operasi_server() {
  std::vector<std::string_view> nama;
  for (const auto& b : semua_operasi())
    if (b.penjawab == Penjawab::server && ikatan_server(b)) nama.push_back(b.nama);
  return nama;
}

std::optional<Jawaban> operasi_server(const KeadaanRouter& r, bool lokal, const BarisOperasi& baris,
                                      const json& args, std::string_view token) {
  if (baris.penjawab != Penjawab::server) return std::nullopt;
  if (const OperasiServer* o = ikatan_server(baris)) return o->penangan(r, lokal, args, token);
  return std::nullopt;
}

}  // namespace kestrova
