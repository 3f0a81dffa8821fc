// The real program, started headless with its own data folder and driven
// over HTTP on the loopback address.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <thread>

#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "inti/src/lib/db.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "server/src/aset/aset.hpp"
#include "server/src/lib/jaga.hpp"
#include "server/src/lib/kantor.hpp"
#include "server/src/lib/platform.hpp"
#include "server/src/lib/sertifikat.hpp"
#include "server/src/lib/uji_sertifikat.hpp"
#include "server/src/lib/uji_soket.hpp"
#include <set>

extern char** environ;

using namespace kestrova;
using kestrova::uji::port_bebas;
namespace fs = std::filesystem;

namespace {

// A client of the program on this computer. Its limits are far above what
// any answer needs even on a machine busy with other work (the library's
// own five seconds are not): a test fails on a wrong answer or none, never
// on a slow one.
httplib::Client klien(int port) {
  httplib::Client c("127.0.0.1", port);
  c.set_connection_timeout(30, 0);
  c.set_read_timeout(300, 0);
  c.set_write_timeout(300, 0);
  return c;
}

std::string baca_teks(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), {});
}

// A client of an office listener over HTTPS that trusts only the authority
// in `otoritas` (PEM) and checks that the certificate names 127.0.0.1.
std::unique_ptr<httplib::Client> klien_https(int port, const std::string& otoritas) {
  auto c = std::make_unique<httplib::Client>("https://127.0.0.1:" + std::to_string(port));
  c->set_connection_timeout(30, 0);
  c->set_read_timeout(300, 0);
  c->set_write_timeout(300, 0);
  X509_STORE* simpan = X509_STORE_new();
  BIO* b = BIO_new_mem_buf(otoritas.data(), static_cast<int>(otoritas.size()));
  X509* x = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
  BIO_free(b);
  if (x) X509_STORE_add_cert(simpan, x);
  X509_free(x);
  c->set_ca_cert_store(simpan);
  c->enable_server_certificate_verification(true);
  return c;
}

// A TLS handshake with the listener at `port`, offering versions up to
// `maks`; true when it completes.
bool jabat_tangan(int port, int maks) {
  uji::Soket s(port);
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  SSL_CTX_set_security_level(ctx, 0);  // this side would offer TLS 1.0 and 1.1
  SSL_CTX_set_min_proto_version(ctx, TLS1_VERSION);
  SSL_CTX_set_max_proto_version(ctx, maks);
  SSL* ssl = SSL_new(ctx);
  SSL_set_fd(ssl, s.fd());
  bool ok = SSL_connect(ssl) == 1;
  SSL_free(ssl);
  SSL_CTX_free(ctx);
  return ok;
}

// A TLS handshake with the office listener at `port` that checks its
// certificate against `otoritas` for the name (an IP address or host
// name), as a device that installed the authority does.
bool sah_di_alamat(int port, const std::string& otoritas, const std::string& nama) {
  uji::Soket s(port);
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  BIO* b = BIO_new_mem_buf(otoritas.data(), static_cast<int>(otoritas.size()));
  X509* ca = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
  BIO_free(b);
  X509_STORE_add_cert(SSL_CTX_get_cert_store(ctx), ca);
  X509_free(ca);
  SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
  SSL* ssl = SSL_new(ctx);
  X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
  if (nama.find_first_not_of("0123456789.") == std::string::npos) X509_VERIFY_PARAM_set1_ip_asc(param, nama.c_str());
  else X509_VERIFY_PARAM_set1_host(param, nama.c_str(), 0);
  SSL_set_fd(ssl, s.fd());
  bool ok = SSL_connect(ssl) == 1 && SSL_get_verify_result(ssl) == X509_V_OK;
  SSL_free(ssl);
  SSL_CTX_free(ctx);
  return ok;
}

struct Balasan {
  int status = 0;
  json badan;
  httplib::Headers header;
  std::string mentah;  // the body's bytes as sent
};

// Every reply carries the three security headers exactly once.
void cek_header_aman(const httplib::Headers& h) {
  for (auto [k, v] : {std::pair{"x-content-type-options", "nosniff"}, std::pair{"x-frame-options", "SAMEORIGIN"},
                      std::pair{"referrer-policy", "no-referrer"}}) {
    EXPECT_EQ(h.count(k), 1u) << k;
    auto it = h.find(k);
    if (it != h.end()) EXPECT_EQ(it->second, v);
  }
}

class Program {
 public:
  fs::path dir;
  int port = 0;
  std::string token;
  pid_t pid = -1;

  explicit Program(fs::path d) : dir(std::move(d)) {
    fs::create_directories(dir / "data");
    fs::create_directories(dir / "unduhan");
    fs::create_directories(dir / "tmp");
  }
  ~Program() { berhenti(SIGKILL); }

  fs::path data() const { return dir / "data" / "kestrova-erp"; }

  void mulai(std::map<std::string, std::string> env_tambah = {}) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string s = *e;
      auto eq = s.find('=');
      env[s.substr(0, eq)] = s.substr(eq + 1);
    }
    env.erase("DISPLAY");
    env.erase("WAYLAND_DISPLAY");
    env["XDG_DATA_HOME"] = (dir / "data").string();
    env["KESTROVA_UNDUHAN"] = (dir / "unduhan").string();
    env["TMPDIR"] = (dir / "tmp").string();
    env["KESTROVA_TANPA_CADANGAN"] = "";
    env["KESTROVA_UJI_IP_KANTOR"] = "127.0.0.1";
    for (auto& [k, v] : env_tambah) {
      if (v == "\x01hapus") env.erase(k);
      else env[k] = v;
    }
    std::vector<std::string> es;
    for (auto& [k, v] : env) es.push_back(k + "=" + v);
    std::vector<char*> ep;
    for (auto& s : es) ep.push_back(s.data());
    ep.push_back(nullptr);
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    pid = fork();
    if (pid == 0) {
      dup2(p[1], 1);
      close(p[0]);
      close(p[1]);
      char* argv[] = {const_cast<char*>(KESTROVA_PROGRAM), nullptr};
      execve(KESTROVA_PROGRAM, argv, ep.data());
      _exit(127);
    }
    close(p[1]);
    std::string baris;
    char c;
    while (read(p[0], &c, 1) == 1 && c != '\n') baris += c;
    close(p[0]);
    // http://127.0.0.1:PORT/#t=TOKEN
    ASSERT_TRUE(baris.starts_with("http://127.0.0.1:")) << baris;
    auto garis = baris.find('/', 17);
    port = std::stoi(baris.substr(17, garis - 17));
    ASSERT_EQ(baris.substr(garis, 4), "/#t=");
    token = baris.substr(garis + 4);
    ASSERT_EQ(token.size(), 32u);
  }

  int berhenti(int sig) {
    if (pid <= 0) return -1;
    kill(pid, sig);
    int st = 0;
    waitpid(pid, &st, 0);
    pid = -1;
    return st;
  }

  // The authority the office listener's certificate chains to.
  std::string otoritas() const { return baca_teks(data() / BERKAS_OTORITAS); }

  // To the window's listener, or over HTTPS to the office listener at `p`.
  Balasan post(const std::string& nama, const std::string& isi, httplib::Headers h, int p = 0,
               const char* tipe = "application/json") {
    std::unique_ptr<httplib::Client> c;
    if (p && p != port) c = klien_https(p, otoritas());
    else c = std::make_unique<httplib::Client>(klien(port));
    auto r = c->Post(("/api/" + nama).c_str(), h, isi, tipe);
    Balasan b;
    if (!r) {
      ADD_FAILURE() << "tidak ada balasan untuk " << nama;
      return b;
    }
    b.status = r->status;
    b.header = r->headers;
    cek_header_aman(r->headers);
    b.badan = json::parse(r->body, nullptr, false);
    b.mentah = r->body;
    return b;
  }
  // From the window: with the desktop token.
  Balasan api(const std::string& nama, const json& args = json::object(), const std::string& sesi = "") {
    httplib::Headers h = {{"x-token", token}};
    if (!sesi.empty()) h.emplace("x-sesi", sesi);
    return post(nama, args.dump(), h);
  }
  // The first owner; gives the session token.
  // The window connects to an office server as its page does: looked at
  // first, then with the fingerprint it showed.
  Balasan sambung(const std::string& alamat, const std::string& sesi = "") {
    auto periksa = api("server.klien", {{"alamat", alamat}, {"periksa", true}}, sesi);
    if (periksa.status != 200) return periksa;
    return api("server.klien", {{"alamat", alamat}, {"sidik_jari", periksa.badan["hasil"]["sidik_jari"]}}, sesi);
  }
  std::string siapkan() {
    auto b = api("sesi.siapkan", {{"nama", "Pemilik Uji"}, {"login", "pemilik"}, {"sandi", "rahasia-123"}});
    EXPECT_EQ(b.status, 200) << b.badan.dump();
    return b.badan["hasil"].value("sesi", std::string());
  }
};

class ProgramUji : public ::testing::Test {
 protected:
  fs::path akar;
  void SetUp() override {
    akar = fs::temp_directory_path() /
           ("uji-server-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(akar);
    fs::create_directories(akar);
  }
  void TearDown() override { fs::remove_all(akar); }
};

TEST_F(ProgramUji, TokenJendelaDitolakSebelumApaPun) {
  Program p(akar / "a");
  p.mulai();
  const std::string pesan = "Sesi tidak sah. Tutup lalu buka ulang aplikasi.";
  for (std::string op : {"sesi.status", "server.mode", "desktop.ukuran"}) {
    for (httplib::Headers h : {httplib::Headers{}, httplib::Headers{{"x-token", p.token.substr(1)}},
                               httplib::Headers{{"x-token", p.token.substr(0, 31) + "\xc3"}},
                               httplib::Headers{{"x-token", std::string(32, 'A')}}}) {
      auto b = p.post(op, "{}", h);
      EXPECT_EQ(b.status, 401) << op;
      EXPECT_EQ(b.badan, json({{"galat", pesan}})) << op;
    }
  }
  auto b = p.api("sesi.status");
  EXPECT_EQ(b.status, 200);
  EXPECT_EQ(b.badan["hasil"]["versi"], "1.1.0");
  EXPECT_EQ(b.header.find("Content-Type")->second, "application/json");
}

TEST_F(ProgramUji, BadanPermintaanDanBatasnya) {
  Program p(akar / "a");
  p.mulai();
  httplib::Headers h = {{"x-token", p.token}};
  EXPECT_EQ(p.post("sesi.status", "", h).status, 200);  // empty = {}
  for (std::string salah : {" ", "{", "{} x", "\"\xff\""}) {
    auto b = p.post("sesi.status", salah, h);
    EXPECT_EQ(b.status, 400) << salah;
    EXPECT_EQ(b.badan, json({{"galat", "Data tidak valid."}}));
  }
  // Exactly 80 MiB reaches the handler (and is no JSON); one byte more is refused.
  std::string besar(83'886'080, ' ');
  EXPECT_EQ(p.post("sesi.status", besar, h).status, 400);
  besar.push_back(' ');
  auto c = klien(p.port);
  auto r = c.Post("/api/sesi.status", h, besar, "application/json");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 413);
  cek_header_aman(r->headers);
}

// However the body arrives, it is refused as soon as it passes 80 MiB:
// the answer comes while the client still has most of a 250 MB body to
// send, and the program goes on serving.
TEST_F(ProgramUji, BadanBerpotongDitolakBegituLewatBatas) {
  Program p(akar / "a");
  p.mulai();
  const std::string kepala = "POST /api/sesi.status HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(p.port) + "\r\nContent-Type: application/json\r\nx-token: " + p.token +
                             "\r\nTransfer-Encoding: chunked\r\n\r\n";
  const size_t MiB = 1 << 20;
  const std::string potong = "100000\r\n" + std::string(MiB, ' ') + "\r\n";  // one chunk of 1 MiB
  struct Kasus {
    const char* nama;
    size_t potongan;  // chunks of 1 MiB sent
    std::string sisa;  // then this
    int status;
  } kasus[] = {
      {"80 chunks of 1 MiB and the last chunk: the whole body reaches the handler", 80, "0\r\n\r\n", 400},
      {"the 81st chunk passes the limit; the body never ends", 81, "", 413},
      {"one chunk announcing 250 MB, refused at its size line", 0, "EE6B280\r\n", 413},
  };
  for (auto& k : kasus) {
    SCOPED_TRACE(k.nama);
    // 80 MiB take a busy machine minutes to move and read: the wait for the
    // answer is far above that, so only a missing answer fails.
    uji::Soket c(p.port, 600);
    ASSERT_TRUE(c.kirim(kepala));
    for (size_t i = 0; i < k.potongan; ++i) ASSERT_TRUE(c.kirim(potong)) << i;
    ASSERT_TRUE(c.kirim(k.sisa));
    auto r = c.baca_respons();
    ASSERT_TRUE(r) << "tidak ada jawaban";
    EXPECT_TRUE(r->starts_with("HTTP/1.1 " + std::to_string(k.status) + " ")) << r->substr(0, 200);
    for (auto h : {"x-content-type-options: nosniff", "x-frame-options: SAMEORIGIN", "referrer-policy: no-referrer"})
      EXPECT_NE(r->find(h), std::string::npos) << h;
    if (k.status == 413) {
      EXPECT_NE(r->find("Connection: close"), std::string::npos);
    }
    EXPECT_EQ(p.api("sesi.status").status, 200);
  }
}

// Idle kept-alive browsers and connections still sending their headers one
// byte at a time hold nothing a fresh request needs: it is answered while
// hundreds of them are open, more than the workers there are.
TEST_F(ProgramUji, KlienDiamDanLambatTidakMenahanPermintaanBaru) {
  Program p(akar / "a");
  p.mulai();
  std::string sesi = p.siapkan();
  const std::string saya = "POST /api/sesi.saya HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(p.port) + "\r\nContent-Type: application/json\r\nx-token: " + p.token + "\r\nx-sesi: " + sesi +
                           "\r\nContent-Length: 2\r\n\r\n{}";
  std::vector<uji::Soket> diam, lambat;
  for (int i = 0; i < 200; ++i) {
    diam.emplace_back(p.port);
    ASSERT_TRUE(diam.back().kirim(saya));
    auto r = diam.back().baca_respons();
    ASSERT_TRUE(r && r->starts_with("HTTP/1.1 200")) << i;
    lambat.emplace_back(p.port);
    ASSERT_TRUE(lambat.back().kirim("POST /api/sesi.saya HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(p.port) + "\r\nContent-Type: application/json\r\nx-token: " + p.token.substr(0, 1)));
  }
  auto b = p.api("sesi.saya", json::object(), sesi);
  EXPECT_EQ(b.status, 200);
  for (size_t i = 0; i < diam.size(); i += 50) {
    ASSERT_TRUE(diam[i].kirim(saya));
    auto r = diam[i].baca_respons();
    ASSERT_TRUE(r && r->starts_with("HTTP/1.1 200")) << i;
  }
}

TEST_F(ProgramUji, MetodeSalahDanBerkasStatis) {
  Program p(akar / "a");
  p.mulai();
  httplib::Client c("127.0.0.1", p.port);
  auto g = c.Get("/api/sesi.status");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->status, 405);
  EXPECT_EQ(g->get_header_value("allow"), "POST");
  EXPECT_TRUE(g->body.empty());
  cek_header_aman(g->headers);
  for (std::string jalur : {"/index.html", "/api/a/b"}) {
    auto r = c.Post(jalur.c_str(), "{}", "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 405) << jalur;
    EXPECT_EQ(r->get_header_value("allow"), "GET, HEAD");
    cek_header_aman(r->headers);
  }
  auto d = c.Delete("/api/sesi.status");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->status, 405);
  auto a = c.Get("/");
  auto h = c.Head("/");
  ASSERT_TRUE(a && h);
  EXPECT_EQ(a->status, h->status);
  EXPECT_EQ(a->get_header_value("content-type"), h->get_header_value("content-type"));
  EXPECT_TRUE(h->body.empty());
  cek_header_aman(a->headers);
  cek_header_aman(h->headers);
  if (a->status == 200) EXPECT_EQ(a->get_header_value("cache-control"), "no-store");
  auto nf = c.Get("/tidak-ada-berkas-ini.txt");
  ASSERT_TRUE(nf);
  EXPECT_EQ(nf->status, 404);
  cek_header_aman(nf->headers);
}

TEST_F(ProgramUji, AmplopSesiDanOperasiJendela) {
  Program p(akar / "a");
  p.mulai();
  auto tanpa = p.api("sesi.saya");
  EXPECT_EQ(tanpa.status, 401);
  EXPECT_EQ(tanpa.badan["masuk"], true);
  EXPECT_EQ(tanpa.badan["galat"], "Silakan masuk dulu.");
  EXPECT_EQ(p.api("desktop.cadangan_daftar").status, 401);
  EXPECT_EQ(p.api("desktop.cadangan_daftar").badan["masuk"], true);

  std::string sesi = p.siapkan();
  ASSERT_EQ(sesi.size(), 64u);
  auto saya = p.api("sesi.saya", json::object(), sesi);
  EXPECT_EQ(saya.status, 200);
  EXPECT_TRUE(saya.badan.contains("hasil"));
  EXPECT_FALSE(saya.badan.contains("revisi"));
  auto kedua = p.api("sesi.siapkan", {{"nama", "X"}, {"login", "x"}, {"sandi", "rahasia-123"}});
  EXPECT_EQ(kedua.status, 422);
  EXPECT_TRUE(kedua.badan["galat"].is_string());

  // A changing operation on a project reports the new revision.
  auto proyek = p.api("proyek.buat", {{"nama", "Gedung Uji"}}, sesi);
  if (proyek.status == 200) EXPECT_TRUE(proyek.badan["revisi"].is_number_integer()) << proyek.badan.dump();

  EXPECT_EQ(p.api("desktop.lain").status, 404);
  EXPECT_EQ(p.api("desktop.BUKA").badan["galat"], "Operasi tidak dikenal.");
  auto ukuran = p.api("desktop.ukuran");
  EXPECT_EQ(ukuran.status, 200);
  EXPECT_TRUE(ukuran.badan["hasil"]["mb"].is_number_float());
  EXPECT_EQ(ukuran.badan["hasil"]["peringatan"], false);

  // Saving into the Downloads folder: name cleaned, duplicates numbered.
  json simpan = {{"nama", "Laporan:Mei?.xlsx"}, {"data", "aGFsbw=="}};
  EXPECT_EQ(p.api("desktop.simpan", simpan).badan["hasil"]["nama"], "Laporan_Mei_.xlsx");
  EXPECT_EQ(p.api("desktop.simpan", simpan).badan["hasil"]["nama"], "Laporan_Mei_ (2).xlsx");
  auto salah = p.api("desktop.simpan", {{"nama", "a"}, {"data", "abc"}});
  EXPECT_EQ(salah.status, 400);
  EXPECT_EQ(salah.badan["galat"], "Isi berkas tidak valid.");
  auto lolos = p.api("desktop.buka", {{"jalur", (p.dir / "unduhan" / ".." / "data").string()}});
  EXPECT_EQ(lolos.status, 422);
  EXPECT_EQ(lolos.badan["galat"], "Berkas tidak ditemukan di folder Unduhan.");

  auto diag = p.api("desktop.diagnosa");
  ASSERT_EQ(diag.status, 200);
  auto& d = diag.badan["hasil"];
  EXPECT_EQ(d["skema"], "53");
  EXPECT_EQ(d["os"], "linux");
  EXPECT_EQ(d["database"]["peringatan"], nullptr);
  EXPECT_TRUE(d["waktu"]["utc_ms"].is_number_integer());
  EXPECT_EQ(d["unduhan"]["ok"], true);
  EXPECT_EQ(d["jaringan"]["server_kantor_port"], nullptr);
  EXPECT_TRUE(d["firewall"].contains("didukung"));
}

// The offer check's findings keep their member order {tingkat, teks} on the
// wire; its own members and every other reply stay sorted.
TEST_F(ProgramUji, TemuanCekPenawaranTetapBerurutanDiKabel) {
  Program p(akar / "a");
  p.mulai();
  std::string sesi = p.siapkan();
  auto buat = p.api("proyek.buat", {{"nama", "Gedung Tender"}}, sesi);
  ASSERT_EQ(buat.status, 200) << buat.mentah;
  std::string id = buat.badan["hasil"]["id"].get<std::string>();
  ASSERT_EQ(p.api("proyek.ubah", {{"id", id}, {"hps", 5e8}}, sesi).status, 200);

  auto cek = p.api("rab.cek_penawaran", {{"proyek_id", id}}, sesi);
  ASSERT_EQ(cek.status, 200) << cek.mentah;
  EXPECT_EQ(cek.mentah,
            "{\"hasil\":{\"acuan\":\"Perpres 16/2018 jo. 12/2021 Pasal 33 (jaminan pelaksanaan); Peraturan LKPP "
            "12/2021 (evaluasi harga, harga satuan timpang)\",\"belum_berharga\":0,\"hps\":500000000.0,"
            "\"jaminan_pelaksanaan\":25000000.0,\"nilai\":0.0,\"persen\":0.0,\"temuan\":["
            "{\"tingkat\":\"peringatan\",\"teks\":\"Penawaran 0,00% dari HPS (di bawah 80%): Pokja melakukan "
            "klarifikasi kewajaran harga; siapkan rincian analisa harga. Bila menang, jaminan pelaksanaan 5% dari "
            "nilai total HPS = Rp 25.000.000.\"},"
            "{\"tingkat\":\"info\",\"teks\":\"Harga satuan timpang: harga satuan yang lebih dari 110% harga "
            "satuan rincian HPS. Rincian HPS tidak diumumkan, jadi dinilai Pokja; bila timpang, harga itu hanya "
            "berlaku untuk volume kontrak awal (penambahan volume memakai harga rincian HPS).\"}]}}");

  // Every other reply is the sorted form: its bytes are what sorting them
  // again writes.
  for (const auto& [op, args] : std::vector<std::pair<std::string, json>>{
           {"proyek.hitung", {{"id", id}}}, {"proyek.buka", {{"id", id}}}, {"sesi.saya", json::object()}}) {
    auto b = p.api(op, args, sesi);
    ASSERT_EQ(b.status, 200) << op;
    EXPECT_EQ(b.mentah, b.badan.dump()) << op;
  }
}

TEST_F(ProgramUji, LimaGagalMasukMenguncinya) {
  Program p(akar / "a");
  p.mulai();
  p.siapkan();
  json salah = {{"login", "pemilik"}, {"sandi", "bukan-ini"}};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p.api("sesi.masuk", salah).status, 422) << i;
  auto b = p.api("sesi.masuk", {{"login", "pemilik"}, {"sandi", "rahasia-123"}});
  EXPECT_EQ(b.status, 429);
  EXPECT_EQ(b.badan["galat"],
            "Terlalu banyak percobaan masuk yang salah dari komputer ini. Coba lagi dalam 5 menit.");
  EXPECT_EQ(p.api("sesi.pulihkan", {{"login", "pemilik"}}).status, 429);
  EXPECT_EQ(p.api("sesi.status").status, 200);  // only logins are throttled
}

TEST_F(ProgramUji, ServerKantorDanKlienYangMeneruskan) {
  int lan = port_bebas();
  Program kantor(akar / "kantor");
  fs::create_directories(kantor.data());
  std::ofstream(kantor.data() / "server-kantor.json") << json{{"kantor", true}, {"port", lan}}.dump();
  kantor.mulai();
  Program klien(akar / "klien");
  klien.mulai();

  // The LAN listener asks for no window token, and refuses window operations.
  auto tanpa_token = kantor.post("sesi.status", "{}", {}, lan);
  EXPECT_EQ(tanpa_token.status, 200);
  EXPECT_EQ(kantor.post("desktop.ukuran", "{}", {{"x-forwarded-for", "127.0.0.1"}}, lan).status, 403);
  auto mode_lan = kantor.post("server.mode", "{}", {}, lan);
  EXPECT_EQ(mode_lan.badan["hasil"]["lokal"], false);
  EXPECT_EQ(mode_lan.badan["hasil"]["bisa_klien"], false);
  EXPECT_EQ(kantor.post("server.klien", "{}", {}, lan).status, 403);

  // Nobody listens at a fresh port: refused, file unchanged.
  int mati = port_bebas();
  auto gagal = klien.api("server.klien", {{"alamat", "127.0.0.1:" + std::to_string(mati)}});
  EXPECT_EQ(gagal.status, 422);
  EXPECT_TRUE(gagal.badan["galat"].get<std::string>().starts_with("Tidak ada server Kestrova ERP Zozidazize di "));
  EXPECT_FALSE(fs::exists(klien.data() / "server-kantor.json"));
  EXPECT_EQ(klien.api("server.klien", {{"alamat", "ftp://x"}}).badan["galat"],
            "Alamat server tidak dikenali. Contoh: 192.168.1.10:8787");

  // Connecting pins the office server's authority: its fingerprint comes
  // back, the one the server's own page shows, and is kept in the file.
  std::string sesi_kantor = kantor.siapkan();
  auto halaman = kantor.api("server.status", json::object(), sesi_kantor).badan["hasil"];
  ASSERT_TRUE(halaman["sidik_jari"].is_string()) << halaman.dump();
  EXPECT_EQ(halaman["sidik_jari"], sidik_jari_pem(kantor.otoritas()).value());
  EXPECT_EQ(halaman["unduh_otoritas"], "/otoritas-kantor.crt");
  // A browser on the office network learns the same before it signs in.
  EXPECT_EQ(mode_lan.badan["hasil"]["sidik_jari"], halaman["sidik_jari"]);
  EXPECT_EQ(mode_lan.badan["hasil"]["unduh_otoritas"], "/otoritas-kantor.crt");
  for (auto& a : halaman["alamat"]) EXPECT_TRUE(a.get<std::string>().starts_with("https://")) << a;
  // Looked at first: the fingerprint to confirm, and nothing kept; a
  // fingerprint that is not the server's is refused and nothing kept.
  const std::string teks_alamat = " http://127.0.0.1:" + std::to_string(lan) + "/ ";
  auto periksa = klien.api("server.klien", {{"alamat", teks_alamat}, {"periksa", true}});
  ASSERT_EQ(periksa.status, 200) << periksa.badan.dump();
  EXPECT_EQ(periksa.badan["hasil"]["alamat"], "https://127.0.0.1:" + std::to_string(lan));
  EXPECT_EQ(periksa.badan["hasil"]["sidik_jari"], halaman["sidik_jari"]);
  EXPECT_EQ(periksa.badan["hasil"]["versi_server"], "1.1.0");
  EXPECT_FALSE(fs::exists(klien.data() / "server-kantor.json"));
  EXPECT_EQ(klien.api("server.mode").badan["hasil"]["klien"], "");
  auto lain = klien.api("server.klien", {{"alamat", teks_alamat}, {"sidik_jari", std::string(95, 'A')}});
  EXPECT_EQ(lain.status, 422);
  EXPECT_TRUE(lain.badan["galat"].get<std::string>().find("bukan yang tadi diperiksa") != std::string::npos)
      << lain.badan.dump();
  EXPECT_FALSE(fs::exists(klien.data() / "server-kantor.json"));
  auto sambung = klien.api("server.klien", {{"alamat", teks_alamat}, {"sidik_jari", halaman["sidik_jari"]}});
  ASSERT_EQ(sambung.status, 200) << sambung.badan.dump();
  std::string alamat = "https://127.0.0.1:" + std::to_string(lan);
  EXPECT_EQ(sambung.badan["hasil"]["klien"], alamat);
  EXPECT_EQ(sambung.badan["hasil"]["versi_server"], "1.1.0");
  EXPECT_EQ(sambung.badan["hasil"]["sidik_jari"], halaman["sidik_jari"]);
  auto berkas = json::parse(std::ifstream(klien.data() / "server-kantor.json"));
  EXPECT_EQ(berkas["sidik_jari"], halaman["sidik_jari"]);
  EXPECT_EQ(berkas["otoritas"], kantor.otoritas());
  EXPECT_EQ(klien.api("server.mode").badan["hasil"]["sidik_jari"], halaman["sidik_jari"]);

  // The client's window now works on the office server's database.
  auto masuk = klien.api("sesi.masuk", {{"login", "pemilik"}, {"sandi", "rahasia-123"}});
  ASSERT_EQ(masuk.status, 200) << masuk.badan.dump();
  std::string sesi = masuk.badan["hasil"]["sesi"];
  EXPECT_EQ(klien.api("sesi.saya", json::object(), sesi).status, 200);
  auto tolak = klien.api("sesi.saya", json::object(), "salah");
  EXPECT_EQ(tolak.status, 401);  // the office server's 401, passed on
  EXPECT_EQ(tolak.badan["masuk"], true);
  EXPECT_EQ(klien.api("server.status").badan["hasil"],
            json({{"kantor", false}, {"klien", alamat}, {"bisa_atur", false}, {"alamat", json::array()}}));
  EXPECT_EQ(klien.api("server.atur", {{"kantor", true}}).status, 422);
  // Window operations stay on this computer; the backups are the office
  // server's, which the session here is not known to (no 401 to loop on).
  EXPECT_EQ(klien.api("desktop.ukuran").status, 200);
  auto cadangan = klien.api("desktop.cadangan_daftar", json::object(), sesi);
  EXPECT_EQ(cadangan.status, 422);
  EXPECT_EQ(cadangan.badan["galat"],
            "Komputer ini memakai data server kantor " + alamat + ". Cadangan dibuat di komputer server kantor itu sendiri.");

  auto st = kantor.api("server.status", json::object(), sesi);
  ASSERT_EQ(st.status, 200) << st.badan.dump();
  EXPECT_EQ(st.badan["hasil"]["kantor"], true);
  EXPECT_EQ(st.badan["hasil"]["port"], lan);
  EXPECT_EQ(kantor.api("server.atur", {{"kantor", true}, {"port", 80}}, sesi).badan["galat"],
            "Port harus antara 1024 dan 65535.");

  // The office server goes away: the client reports it unreachable.
  kantor.berhenti(SIGTERM);
  auto putus = klien.api("sesi.saya", json::object(), sesi);
  EXPECT_EQ(putus.status, 502);
  EXPECT_EQ(putus.badan["putus"], true);

  // Disconnect: local again.
  EXPECT_EQ(klien.api("server.klien", {{"alamat", ""}}).badan["hasil"]["klien"], "");
  EXPECT_EQ(klien.api("sesi.status").badan["hasil"]["ada_pengguna"], false);
  EXPECT_EQ(json::parse(std::ifstream(klien.data() / "server-kantor.json"))["klien"], "");
}

// Once this computer has an account, the window is pointed at an office
// server only by its owner or director signed in here, and only at the
// authority they confirmed; a window using an office server disconnects
// first. Disconnecting asks for no one.
TEST_F(ProgramUji, SambungServerKantorSetelahAdaAkunOlehPemilik) {
  int lan = port_bebas();
  Program kantor(akar / "kantor");
  fs::create_directories(kantor.data());
  std::ofstream(kantor.data() / "server-kantor.json") << json{{"kantor", true}, {"port", lan}}.dump();
  kantor.mulai();
  kantor.siapkan();
  Program p(akar / "a");
  p.mulai();
  const std::string pemilik = p.siapkan();
  auto dibuat = p.api("pengguna.simpan",
                      {{"nama", "Sari"}, {"login", "sari"}, {"sandi", "sandi-sari-1"}, {"peran", {"estimator"}}}, pemilik);
  ASSERT_EQ(dibuat.status, 200) << dibuat.badan.dump();
  const std::string sari = p.api("sesi.masuk", {{"login", "sari"}, {"sandi", "sandi-sari-1"}}).badan["hasil"]["sesi"];
  const std::string alamat = "127.0.0.1:" + std::to_string(lan);
  const std::string sidik = sidik_jari_pem(kantor.otoritas()).value();

  struct Kasus {
    std::string sesi;
    json args;
    int status;
    std::string galat;
  } kasus[] = {
      {"", {{"alamat", alamat}, {"periksa", true}}, 401, ""},
      {"", {{"alamat", alamat}, {"sidik_jari", sidik}}, 401, ""},
      {sari, {{"alamat", alamat}, {"sidik_jari", sidik}}, 422, "Hanya pemilik/direktur yang boleh mengatur server kantor."},
      {pemilik, {{"alamat", alamat}}, 422,
       "Sidik jari server kantor belum dicocokkan. Periksa dulu alamatnya, cocokkan sidik jarinya dengan menu \"Server "
       "kantor\" di komputer server, lalu sambungkan. Sambungan tidak disimpan."},
  };
  for (const auto& k : kasus) {
    auto b = p.api("server.klien", k.args, k.sesi);
    EXPECT_EQ(b.status, k.status) << k.args.dump() << " " << b.badan.dump();
    if (!k.galat.empty()) EXPECT_EQ(b.badan["galat"], k.galat);
  }
  EXPECT_EQ(p.api("server.mode").badan["hasil"]["klien"], "");
  EXPECT_FALSE(fs::exists(p.data() / "server-kantor.json"));

  auto sambung = p.sambung(alamat, pemilik);
  ASSERT_EQ(sambung.status, 200) << sambung.badan.dump();
  EXPECT_EQ(sambung.badan["hasil"]["sidik_jari"], sidik);
  // Connected, the window's sessions are the office server's.
  auto lagi = p.sambung(alamat, pemilik);
  EXPECT_EQ(lagi.status, 422);
  EXPECT_EQ(lagi.badan["galat"], "Komputer ini sedang tersambung ke server kantor https://" + alamat +
                                     ". Putuskan dulu sambungannya, lalu masuk dengan akun pemilik/direktur di "
                                     "komputer ini untuk menyambung ke server lain.");
  EXPECT_EQ(p.api("server.klien", {{"alamat", ""}}).badan["hasil"]["klien"], "");
  EXPECT_EQ(p.api("sesi.status").badan["hasil"]["ada_pengguna"], true);
}

// An address far longer than any host name is refused before the HTTP
// client sees it (its parse of such a text used to overflow the stack),
// also when it comes from a settings file edited by hand.
TEST_F(ProgramUji, AlamatServerKepanjanganDitolakTanpaJatuh) {
  Program p(akar / "a");
  const std::string panjang = "http://" + std::string(15000, 'a') + ":8787";
  fs::create_directories(p.data());
  std::ofstream(p.data() / "server-kantor.json") << json{{"klien", panjang}}.dump();
  p.mulai();
  for (const std::string& alamat : {std::string(15000, 'a'), panjang, "192.168.1.10:" + std::string(15000, '9')}) {
    auto b = p.api("server.klien", {{"alamat", alamat}});
    EXPECT_EQ(b.status, 422);
    EXPECT_EQ(b.badan["galat"], "Alamat server tidak dikenali. Contoh: 192.168.1.10:8787");
  }
  // The address read from the file is never dialled.
  auto mode = p.api("server.mode");
  ASSERT_EQ(mode.status, 200);
  EXPECT_EQ(mode.badan["hasil"]["versi_server"], nullptr);
  auto terus = p.api("sesi.status");
  EXPECT_EQ(terus.status, 502);
  EXPECT_EQ(terus.badan["putus"], true);
  // Still serving; disconnecting puts the window back on its own database.
  EXPECT_EQ(p.api("server.klien", {{"alamat", ""}}).badan["hasil"]["klien"], "");
  EXPECT_EQ(p.api("sesi.status").status, 200);
}

TEST_F(ProgramUji, AturServerKantorMenyalakanMemindahMematikan) {
  Program p(akar / "a");
  p.mulai();
  std::string sesi = p.siapkan();
  int a = port_bebas();
  auto on = p.api("server.atur", {{"kantor", true}, {"port", a}}, sesi);
  ASSERT_EQ(on.status, 200) << on.badan.dump();
  EXPECT_EQ(on.badan["hasil"]["kantor"], true);
  EXPECT_EQ(p.post("sesi.status", "{}", {}, a).status, 200);
  int b = port_bebas();
  EXPECT_EQ(p.api("server.atur", {{"kantor", true}, {"port", b}}, sesi).badan["hasil"]["port"], b);
  EXPECT_EQ(p.post("sesi.status", "{}", {}, b).status, 200);
  httplib::Client lama("127.0.0.1", a);
  EXPECT_FALSE(lama.Post("/api/sesi.status", "{}", "application/json"));
  // Moving to a taken port: the error names it, and no listener runs.
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in ad{};
  ad.sin_family = AF_INET;
  ASSERT_EQ(bind(s, (sockaddr*)&ad, sizeof ad), 0);
  listen(s, 1);
  socklen_t n = sizeof ad;
  getsockname(s, (sockaddr*)&ad, &n);
  int c = ntohs(ad.sin_port);
  auto sibuk = p.api("server.atur", {{"kantor", true}, {"port", c}}, sesi);
  EXPECT_EQ(sibuk.status, 422);
  EXPECT_TRUE(sibuk.badan["galat"].get<std::string>().starts_with("Port " + std::to_string(c) + " tidak bisa dibuka ("))
      << sibuk.badan.dump();
  close(s);
  httplib::Client di_b("127.0.0.1", b);
  EXPECT_FALSE(di_b.Post("/api/sesi.status", "{}", "application/json"));
  EXPECT_EQ(p.api("server.status", json::object(), sesi).badan["hasil"]["kantor"], false);

  auto off = p.api("server.atur", {{"kantor", false}, {"port", b}}, sesi);
  EXPECT_EQ(off.badan["hasil"]["kantor"], false);
  EXPECT_EQ(off.badan["hasil"]["port"], b);
  auto f = json::parse(std::ifstream(p.data() / "server-kantor.json"));
  EXPECT_EQ(f, json({{"kantor", false}, {"klien", ""}, {"port", b}}));
  // The port chosen stays the setting while the server is off: shown, and
  // opened when it is turned on again without naming one.
  EXPECT_EQ(p.api("server.status", json::object(), sesi).badan["hasil"]["port"], b);
  auto lagi = p.api("server.atur", {{"kantor", true}}, sesi);
  ASSERT_EQ(lagi.status, 200) << lagi.badan.dump();
  EXPECT_EQ(lagi.badan["hasil"]["port"], b);
  EXPECT_EQ(p.post("sesi.status", "{}", {}, b).status, 200);
  ASSERT_EQ(p.api("server.atur", {{"kantor", false}}, sesi).status, 200);
  EXPECT_EQ(json::parse(std::ifstream(p.data() / "server-kantor.json"))["port"], b);

  // The proxy whose forwarding headers are believed: an IP address or
  // nothing; left out of a call, it stays.
  for (json bukan : {json("proksi.kantor"), json("10.0.0.256"), json(5)})
    EXPECT_EQ(p.api("server.atur", {{"kantor", false}, {"port", b}, {"proksi", bukan}}, sesi).status, 422) << bukan;
  EXPECT_EQ(p.api("server.atur", {{"kantor", false}, {"port", b}, {"proksi", " 127.0.0.1 "}}, sesi)
                .badan["hasil"]["proksi"],
            "127.0.0.1");
  EXPECT_EQ(p.api("server.atur", {{"kantor", false}, {"port", b}}, sesi).badan["hasil"]["proksi"], "127.0.0.1");
  EXPECT_EQ(json::parse(std::ifstream(p.data() / "server-kantor.json"))["proksi"], "127.0.0.1");
  EXPECT_EQ(p.api("server.atur", {{"kantor", false}, {"port", b}, {"proksi", ""}}, sesi).badan["hasil"]["proksi"], "");
  EXPECT_FALSE(json::parse(std::ifstream(p.data() / "server-kantor.json")).contains("proksi"));
}

// The web client's files as browsers ask for them: the window's listener
// sends them as they are; the office listener sends the copy compressed at
// build time in an encoding the browser offers, and says the reply depends
// on it. Either way from memory, with their length, never kept.
TEST_F(ProgramUji, BerkasStatisApaAdanyaDiJendelaTermampatDiKantor) {
  int lan = port_bebas();
  Program p(akar / "a");
  fs::create_directories(p.data());
  std::ofstream(p.data() / "server-kantor.json") << json{{"kantor", true}, {"port", lan}}.dump();
  p.mulai();
  const EntriAset* app = cari_entri("app.js");
  const EntriAset* foto = cari_entri("panduan/gambar/akuntansi-aset.jpg");
  ASSERT_TRUE(app && foto);
  const std::string BROWSER = "gzip, deflate, br";
  struct Kasus {
    bool kantor;
    std::string metode, jalur, terima, sandi;
    std::string_view isi;
    bool beragam;  // vary: Accept-Encoding
  } kasus[] = {
      {false, "GET", "/app.js", BROWSER, "", app->isi, false},
      {false, "HEAD", "/app.js", BROWSER, "", app->isi, false},
      {true, "GET", "/app.js", BROWSER, "br", app->isi_br, true},
      {true, "HEAD", "/app.js", BROWSER, "br", app->isi_br, true},
      {true, "GET", "/app.js", "gzip", "gzip", app->isi_gzip, true},
      {true, "GET", "/app.js", "br;q=0, gzip", "gzip", app->isi_gzip, true},
      {true, "GET", "/app.js", "", "", app->isi, true},
      {true, "GET", "/panduan/gambar/akuntansi-aset.jpg", BROWSER, "", foto->isi, false},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(std::string(k.kantor ? "kantor " : "jendela ") + k.metode + " " + k.jalur + " [" + k.terima + "]");
    auto c = k.kantor ? klien_https(lan, p.otoritas()) : std::make_unique<httplib::Client>(klien(p.port));
    c->set_decompress(false);  // the bytes as sent
    httplib::Headers minta;
    if (!k.terima.empty()) minta.emplace("Accept-Encoding", k.terima);
    auto r = k.metode == "HEAD" ? c->Head(k.jalur.c_str(), minta) : c->Get(k.jalur.c_str(), minta);
    ASSERT_TRUE(r);
    auto h = [&](const char* n) { return r->has_header(n) ? r->get_header_value(n) : std::string(); };
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(h("cache-control"), "no-store");
    EXPECT_EQ(h("content-encoding"), k.sandi);
    EXPECT_EQ(h("vary"), k.beragam ? "Accept-Encoding" : "");
    EXPECT_EQ(h("content-length"), std::to_string(k.isi.size()));
    EXPECT_TRUE(r->body == (k.metode == "HEAD" ? std::string_view{} : k.isi));
  }
}

// The office listener speaks HTTPS only: a plain request on its port is
// sent to the same path over HTTPS, whatever its method, and never gets a
// page; one for another site's name gets nothing but the refusal.
TEST_F(ProgramUji, HttpBiasaDiPortKantorDialihkanKeHttps) {
  int lan = port_bebas();
  Program p(akar / "a");
  fs::create_directories(p.data());
  std::ofstream(p.data() / "server-kantor.json") << json{{"kantor", true}, {"port", lan}}.dump();
  p.mulai();
  const std::string host = "127.0.0.1:" + std::to_string(lan);
  struct Kasus {
    std::string minta;
    std::string awal, lokasi;
  } kasus[] = {
      {"GET /#/proyek HTTP/1.1\r\nHost: " + host + "\r\n\r\n", "HTTP/1.1 308", "https://" + host + "/#/proyek"},
      {"GET /app.js?v=2 HTTP/1.1\r\nHost: " + host + "\r\n\r\n", "HTTP/1.1 308", "https://" + host + "/app.js?v=2"},
      {"POST /api/sesi.status HTTP/1.1\r\nHost: " + host + "\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}",
       "HTTP/1.1 308", "https://" + host + "/api/sesi.status"},
      {"GET / HTTP/1.1\r\nHost: rebind.jahat.example:" + std::to_string(lan) + "\r\n\r\n", "HTTP/1.1 421", ""},
  };
  for (auto& k : kasus) {
    SCOPED_TRACE(k.minta);
    uji::Soket s(lan);
    ASSERT_TRUE(s.kirim(k.minta));
    auto r = s.baca_respons();
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->starts_with(k.awal)) << r->substr(0, 200);
    if (!k.lokasi.empty()) {
      EXPECT_NE(r->find("\r\nlocation: " + k.lokasi + "\r\n"), std::string::npos) << *r;
    }
    EXPECT_EQ(r->find("<html"), std::string::npos);
    // Browsers take HSTS only over HTTPS.
    EXPECT_EQ(r->find("strict-transport-security"), std::string::npos);
  }
  // Over HTTPS the same port serves, its certificate from the program's
  // own authority, made with key files only the user can read; it tells
  // browsers to keep to HTTPS for a day, the window's listener does not.
  auto https = p.post("sesi.status", "{}", {}, lan);
  EXPECT_EQ(https.status, 200);
  EXPECT_EQ(https.header.count("strict-transport-security"), 1u);
  if (https.header.count("strict-transport-security"))
    EXPECT_EQ(https.header.find("strict-transport-security")->second, "max-age=86400");
  EXPECT_EQ(p.api("sesi.status").header.count("strict-transport-security"), 0u);
  for (const char* k : {BERKAS_KUNCI_OTORITAS, BERKAS_KUNCI_SERTIFIKAT}) {
    struct stat st{};
    ASSERT_EQ(::stat((p.data() / k).c_str(), &st), 0) << k;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << k;
  }
  // TLS 1.2 and 1.3 only.
  EXPECT_FALSE(jabat_tangan(lan, TLS1_1_VERSION));
  EXPECT_TRUE(jabat_tangan(lan, TLS1_2_VERSION));
  EXPECT_TRUE(jabat_tangan(lan, TLS1_3_VERSION));
}

// A machine with a private, a VPN overlay's and a public address: every
// address the office screen lists is one the served certificate is valid
// for against the authority; the public one is not listed as usable, and
// says why.
TEST_F(ProgramUji, AlamatKantorYangDitampilkanAdaDiSertifikat) {
  int lan = port_bebas();
  Program p(akar / "a");
  fs::create_directories(p.data());
  std::ofstream(p.data() / "server-kantor.json") << json{{"kantor", true}, {"port", lan}}.dump();
  p.mulai({{"KESTROVA_UJI_ALAMAT_LAN", "192.168.7.7,100.70.1.2,192.0.2.2"}});
  std::string sesi = p.siapkan();
  auto st = p.api("server.status", json::object(), sesi);
  ASSERT_EQ(st.status, 200) << st.badan.dump();
  const std::string akhir = ":" + std::to_string(lan);
  EXPECT_EQ(st.badan["hasil"]["alamat"], json({"https://100.70.1.2" + akhir, "https://192.168.7.7" + akhir}));
  for (const auto& a : st.badan["hasil"]["alamat"]) {
    std::string ip = a.get<std::string>().substr(8);
    ip = ip.substr(0, ip.find(':'));
    EXPECT_TRUE(sah_di_alamat(lan, p.otoritas(), ip)) << ip;
  }
  const json tak = st.badan["hasil"]["alamat_tak_berlaku"];
  ASSERT_EQ(tak.size(), 1u) << tak.dump();
  EXPECT_EQ(tak[0]["alamat"], "https://192.0.2.2" + akhir);
  EXPECT_TRUE(tak[0]["alasan"].get<std::string>().starts_with("Alamat 192.0.2.2 bukan alamat jaringan kantor"));
  EXPECT_FALSE(sah_di_alamat(lan, p.otoritas(), "192.0.2.2"));
  // The loopback address the tests bind to is in it too; an address the
  // machine does not have is not.
  EXPECT_TRUE(sah_di_alamat(lan, p.otoritas(), "127.0.0.1"));
  EXPECT_FALSE(sah_di_alamat(lan, p.otoritas(), "192.168.7.8"));
}

// Only this machine's names reach the program (no site whose name was
// rebound to this address): the window's listener takes its loopback
// names with its own port, the office listener IP literals and the
// machine's own host names. Anything else is refused before anything runs.
TEST_F(ProgramUji, HostHarusKomputerIni) {
  int lan = port_bebas();
  Program p(akar / "a");
  fs::create_directories(p.data());
  std::ofstream(p.data() / "server-kantor.json") << json{{"kantor", true}, {"port", lan}}.dump();
  p.mulai();
  const std::string jp = std::to_string(p.port), lp = std::to_string(lan);
  std::string host_mesin = nama_host_mesin().front();
  struct Kasus {
    bool kantor;
    std::optional<std::string> host;  // none: no Host header at all
    bool boleh;
  } kasus[] = {
      {false, "127.0.0.1:" + jp, true},
      {false, "localhost:" + jp, true},
      {false, "LocalHost:" + jp, true},
      {false, "[::1]:" + jp, true},
      {false, "127.0.0.1", false},
      {false, "127.0.0.1:" + std::to_string(p.port == 65535 ? 1 : p.port + 1), false},
      {false, "127.0.0.2:" + jp, false},
      {false, "rebind.jahat.example:" + jp, false},
      {false, host_mesin + ":" + jp, host_mesin == "localhost"},
      {false, "127.0.0.1:" + jp + "@jahat.example", false},
      {false, std::nullopt, false},
      {true, "127.0.0.1:" + lp, true},
      {true, "192.168.1.10:" + lp, true},
      {true, "192.168.1.10", true},
      {true, "[fe80::1]:" + lp, true},
      {true, host_mesin + ":" + lp, true},
      {true, "localhost:" + lp, true},
      {true, "rebind.jahat.example:" + lp, false},
      {true, "rebind.jahat.example", false},
      {true, "192.168.1.10.jahat.example:" + lp, false},
  };
  for (auto& k : kasus) {
    SCOPED_TRACE(std::string(k.kantor ? "kantor " : "jendela ") + k.host.value_or("(tanpa Host)"));
    // A refused one is a write that would make the first account: none is
    // made. An allowed one reads.
    const std::string op = k.boleh ? "sesi.status" : "sesi.siapkan";
    const std::string isi = json{{"nama", "Penyusup"}, {"login", "penyusup"}, {"sandi", "rahasia-999"}}.dump();
    Balasan b;
    if (k.host && k.kantor) {
      b = p.post(op, isi, {{"Host", *k.host}}, lan);
    } else {
      std::string minta = "POST /api/" + op + " HTTP/1.1\r\n" + (k.host ? "Host: " + *k.host + "\r\n" : "") +
                          "Content-Type: application/json\r\nx-token: " + p.token +
                          "\r\nContent-Length: " + std::to_string(isi.size()) + "\r\n\r\n" + isi;
      uji::Soket s(p.port);
      ASSERT_TRUE(s.kirim(minta));
      auto r = s.baca_respons();
      ASSERT_TRUE(r);
      b.status = std::stoi(r->substr(9, 3));
      b.badan = json::parse(r->substr(r->find("\r\n\r\n") + 4), nullptr, false);
    }
    if (k.boleh) {
      EXPECT_EQ(b.status, 200) << b.badan.dump();
    } else {
      EXPECT_EQ(b.status, 421);
      EXPECT_EQ(b.badan, json({{"galat", PESAN_HOST_ASING}}));
    }
  }
  EXPECT_EQ(p.api("sesi.status").badan["hasil"]["ada_pengguna"], false);
  // The static files are behind the same check.
  uji::Soket s(p.port);
  ASSERT_TRUE(s.kirim("GET / HTTP/1.1\r\nHost: rebind.jahat.example:" + jp + "\r\n\r\n"));
  auto r = s.baca_respons();
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->starts_with("HTTP/1.1 421")) << *r;
}

// An operation needs a JSON body declared as such (a form or text/plain
// POST from another site's page needs no preflight), and a request whose
// Origin names another site than the one it was sent to is refused; in
// neither case does the call run.
TEST_F(ProgramUji, PostHarusJsonDanAsalSendiri) {
  int lan = port_bebas();
  Program p(akar / "a");
  fs::create_directories(p.data());
  std::ofstream(p.data() / "server-kantor.json") << json{{"kantor", true}, {"port", lan}}.dump();
  p.mulai();
  const std::string jendela = "http://127.0.0.1:" + std::to_string(p.port);
  const std::string kantor = "https://127.0.0.1:" + std::to_string(lan);
  const std::string isi = json{{"nama", "Pemilik"}, {"login", "pemilik"}, {"sandi", "rahasia-123"}}.dump();
  struct Kasus {
    bool kantor;
    const char* tipe;
    std::optional<std::string> asal;
    int status;
    std::string_view galat;
  } kasus[] = {
      {false, "text/plain", std::nullopt, 415, PESAN_BUKAN_JSON},
      {false, "application/x-www-form-urlencoded", std::nullopt, 415, PESAN_BUKAN_JSON},
      {false, "multipart/form-data; boundary=x", std::nullopt, 415, PESAN_BUKAN_JSON},
      {false, "", std::nullopt, 415, PESAN_BUKAN_JSON},
      {false, "application/jsonx", std::nullopt, 415, PESAN_BUKAN_JSON},
      {true, "text/plain;charset=UTF-8", std::nullopt, 415, PESAN_BUKAN_JSON},
      {false, "application/json", "https://jahat.example", 403, PESAN_ASAL_ASING},
      {false, "application/json", "null", 403, PESAN_ASAL_ASING},
      {false, "application/json", "https://127.0.0.1:" + std::to_string(p.port), 403, PESAN_ASAL_ASING},
      {false, "application/json", "http://localhost:" + std::to_string(p.port), 403, PESAN_ASAL_ASING},
      {true, "application/json", "http://127.0.0.1:" + std::to_string(lan), 403, PESAN_ASAL_ASING},
      {true, "application/json", "https://127.0.0.1", 403, PESAN_ASAL_ASING},
      {true, "text/plain", "https://jahat.example", 403, PESAN_ASAL_ASING},
  };
  for (auto& k : kasus) {
    SCOPED_TRACE(std::string(k.kantor ? "kantor " : "jendela ") + k.tipe + " " + k.asal.value_or("-"));
    httplib::Headers h = {{"x-token", p.token}};
    if (k.asal) h.emplace("Origin", *k.asal);
    auto b = p.post("sesi.siapkan", isi, h, k.kantor ? lan : 0, k.tipe);
    EXPECT_EQ(b.status, k.status);
    EXPECT_EQ(b.badan, json({{"galat", k.galat}}));
  }
  EXPECT_EQ(p.api("sesi.status").badan["hasil"]["ada_pengguna"], false);
  // Its own origin, or none, and JSON with parameters in any case: served.
  EXPECT_EQ(p.post("sesi.status", "{}", {{"x-token", p.token}, {"Origin", jendela}}, 0, "Application/JSON; charset=utf-8").status, 200);
  EXPECT_EQ(p.post("sesi.status", "{}", {{"Origin", kantor}}, lan).status, 200);
  EXPECT_EQ(p.post("sesi.status", "{}", {{"Origin", "HTTPS://127.0.0.1:" + std::to_string(lan)}}, lan).status, 200);
}

// A window that uses another office server pins that server's authority
// when it connects, and refuses a server whose certificate is not from it
// (another machine answering at the address), saying what to check. A
// settings file of an earlier version, with an http address and no pin,
// goes on working: its first call pins, and the file keeps it.
TEST_F(ProgramUji, KlienMenyematkanSertifikatServerKantor) {
  int lan = port_bebas();
  Program kantor(akar / "kantor");
  fs::create_directories(kantor.data());
  std::ofstream(kantor.data() / "server-kantor.json") << json{{"kantor", true}, {"port", lan}}.dump();
  kantor.mulai();
  std::string sesi_kantor = kantor.siapkan();
  const std::string alamat = "https://127.0.0.1:" + std::to_string(lan);
  const std::string sidik = sidik_jari_pem(kantor.otoritas()).value();

  Program klien(akar / "klien");
  fs::create_directories(klien.data());
  std::ofstream(klien.data() / "server-kantor.json")
      << json{{"kantor", false}, {"klien", "http://127.0.0.1:" + std::to_string(lan)}, {"port", 8787}}.dump();
  klien.mulai();
  auto masuk = klien.api("sesi.masuk", {{"login", "pemilik"}, {"sandi", "rahasia-123"}});
  ASSERT_EQ(masuk.status, 200) << masuk.badan.dump();
  std::string sesi = masuk.badan["hasil"]["sesi"];
  auto berkas = json::parse(std::ifstream(klien.data() / "server-kantor.json"));
  EXPECT_EQ(berkas["klien"], alamat);
  EXPECT_EQ(berkas["sidik_jari"], sidik);
  EXPECT_EQ(klien.api("server.mode").badan["hasil"]["sidik_jari"], sidik);

  // Another machine takes the address: the same port, an authority of its own.
  kantor.berhenti(SIGTERM);
  Program lain(akar / "lain");
  fs::create_directories(lain.data());
  std::ofstream(lain.data() / "server-kantor.json") << json{{"kantor", true}, {"port", lan}}.dump();
  lain.mulai();
  ASSERT_NE(sidik_jari_pem(lain.otoritas()).value(), sidik);
  auto tolak = klien.api("sesi.saya", json::object(), sesi);
  EXPECT_EQ(tolak.status, 502);
  EXPECT_EQ(tolak.badan["galat"], pesan_sertifikat_berbeda({alamat, kantor.otoritas()}));
  EXPECT_EQ(tolak.badan["sertifikat"], true);
  EXPECT_NE(tolak.badan["galat"].get<std::string>().find(sidik), std::string::npos);
  EXPECT_EQ(klien.api("server.mode").badan["hasil"]["versi_server"], nullptr);
  // The pin stays until the user connects again, on purpose.
  EXPECT_EQ(json::parse(std::ifstream(klien.data() / "server-kantor.json"))["sidik_jari"], sidik);
  auto ulang = klien.sambung("127.0.0.1:" + std::to_string(lan));
  ASSERT_EQ(ulang.status, 200) << ulang.badan.dump();
  EXPECT_EQ(ulang.badan["hasil"]["sidik_jari"], sidik_jari_pem(lain.otoritas()).value());
  EXPECT_EQ(klien.api("sesi.status").status, 200);
}

// A client copy keeps the device cookie the office server gives it, in its
// own settings file, and sends it with its logins: guesses at the account
// from other devices do not lock it out; a browser without it is held.
TEST_F(ProgramUji, KlienMenyimpanTokenPerangkatnya) {
  int lan = port_bebas();
  Program kantor(akar / "kantor");
  fs::create_directories(kantor.data());
  std::ofstream(kantor.data() / "server-kantor.json")
      << json{{"kantor", true}, {"port", lan}, {"proksi", "127.0.0.1"}}.dump();
  kantor.mulai();
  kantor.siapkan();
  Program klien(akar / "klien");
  fs::create_directories(klien.data());
  std::ofstream(klien.data() / "server-kantor.json")
      << json{{"kantor", false}, {"klien", "https://127.0.0.1:" + std::to_string(lan)}, {"port", 8787}}.dump();
  klien.mulai();
  const json masuk = {{"login", "pemilik"}, {"sandi", "rahasia-123"}};
  ASSERT_EQ(klien.api("sesi.masuk", masuk).status, 200);
  const std::string perangkat = json::parse(std::ifstream(klien.data() / "server-kantor.json")).value("perangkat", "");
  EXPECT_EQ(perangkat.size(), 64u) << perangkat;

  for (int i = 0; i < 10; ++i)
    kantor.post("sesi.masuk", json{{"login", "pemilik"}, {"sandi", "tebakan"}}.dump(),
                {{"x-forwarded-for", "10.0.1." + std::to_string(i)}}, lan);
  EXPECT_EQ(kantor.post("sesi.masuk", masuk.dump(), {{"x-forwarded-for", "10.0.2.1"}}, lan).status, 429);
  auto lagi = klien.api("sesi.masuk", masuk);
  EXPECT_EQ(lagi.status, 200) << lagi.badan.dump();
  // The same token, still kept.
  EXPECT_EQ(json::parse(std::ifstream(klien.data() / "server-kantor.json")).value("perangkat", ""), perangkat);
  // Moved to no server, the computer forgets it.
  ASSERT_EQ(klien.api("server.klien", {{"alamat", ""}}).status, 200);
  EXPECT_FALSE(json::parse(std::ifstream(klien.data() / "server-kantor.json")).contains("perangkat"));
}

// An office server of an earlier version made an authority that vouches
// for any name, and a client window pinned it. Updated, the server replaces
// it once and says so on its page; the client is refused with a text that
// tells it to reconnect, and once it has, it goes on.
TEST_F(ProgramUji, OtoritasLamaDigantiKlienDimintaSambungUlang) {
  int lan = port_bebas();
  const auto [pem_lama, kunci_lama] = uji::otoritas_tanpa_batasan();
  const std::string sidik_lama = sidik_jari_pem(pem_lama).value();
  const std::string alamat = "https://127.0.0.1:" + std::to_string(lan);
  Program kantor(akar / "kantor");
  fs::create_directories(kantor.data());
  std::ofstream(kantor.data() / BERKAS_OTORITAS) << pem_lama;
  std::ofstream(kantor.data() / BERKAS_KUNCI_OTORITAS) << kunci_lama;
  std::ofstream(kantor.data() / "server-kantor.json") << json{{"kantor", true}, {"port", lan}}.dump();
  kantor.mulai();
  std::string sesi_kantor = kantor.siapkan();
  auto halaman = kantor.api("server.status", json::object(), sesi_kantor).badan["hasil"];
  EXPECT_EQ(halaman["sidik_jari_lama"], sidik_lama) << halaman.dump();
  EXPECT_NE(halaman["sidik_jari"], sidik_lama);
  EXPECT_EQ(halaman["sidik_jari"], sidik_jari_pem(kantor.otoritas()).value());

  Program klien(akar / "klien");
  fs::create_directories(klien.data());
  std::ofstream(klien.data() / "server-kantor.json")
      << json{{"kantor", false}, {"klien", alamat}, {"port", 8787}, {"otoritas", pem_lama}}.dump();
  klien.mulai();
  auto tolak = klien.api("sesi.masuk", {{"login", "pemilik"}, {"sandi", "rahasia-123"}});
  EXPECT_EQ(tolak.status, 502);
  EXPECT_EQ(tolak.badan["galat"], pesan_sertifikat_berbeda({alamat, pem_lama}));
  EXPECT_NE(tolak.badan["galat"].get<std::string>().find("mengganti otoritasnya sekali"), std::string::npos);
  auto ulang = klien.sambung("127.0.0.1:" + std::to_string(lan));
  ASSERT_EQ(ulang.status, 200) << ulang.badan.dump();
  EXPECT_EQ(ulang.badan["hasil"]["sidik_jari"], halaman["sidik_jari"]);
  EXPECT_EQ(klien.api("sesi.masuk", {{"login", "pemilik"}, {"sandi", "rahasia-123"}}).status, 200);
}

TEST_F(ProgramUji, CadanganLaluUbahLaluPulihkan) {
  Program p(akar / "a");
  p.mulai();
  std::string sesi = p.siapkan();
  auto tanpa_hak = p.api("desktop.cadangan_buat", json::object(), "salah");
  EXPECT_EQ(tanpa_hak.status, 401);

  // A copy cut short earlier in the same folder goes when the next starts.
  fs::create_directories(p.dir / "simpan");
  std::ofstream(p.dir / "simpan" / ".Cadangan-Kestrova-ERP-20200101-000000.db.sebagian") << "x";
  auto buat = p.api("desktop.cadangan_buat", {{"folder", (p.dir / "simpan").string()}}, sesi);
  ASSERT_EQ(buat.status, 200) << buat.badan.dump();
  EXPECT_FALSE(fs::exists(p.dir / "simpan" / ".Cadangan-Kestrova-ERP-20200101-000000.db.sebagian"));
  std::string cadangan = buat.badan["hasil"]["jalur"];
  EXPECT_TRUE(buat.badan["hasil"]["nama"].get<std::string>().starts_with("Cadangan-Kestrova-ERP-"));
  // Same second: the second name gets "-2".
  auto kedua = p.api("desktop.cadangan_buat", {{"folder", (p.dir / "simpan").string()}}, sesi);
  EXPECT_NE(kedua.badan["hasil"]["jalur"], cadangan);

  auto baru = p.api("pengguna.simpan", {{"nama", "Tamu Baru"}, {"login", "tamu"}, {"sandi", "rahasia-456"}, {"peran", {"pm"}}}, sesi);
  ASSERT_EQ(baru.status, 200) << baru.badan.dump();
  auto ada_tamu = [&] {
    auto d = p.api("pengguna.daftar", json::object(), sesi);
    EXPECT_EQ(d.status, 200) << d.badan.dump();
    for (auto& u : d.badan["hasil"]) if (u["login"] == "tamu") return true;
    return false;
  };
  EXPECT_TRUE(ada_tamu());

  // A session ended before the backup was made is in the backup still
  // open; so is the one the window used.
  auto masuk = [&] {
    auto m = p.api("sesi.masuk", {{"login", "pemilik"}, {"sandi", "rahasia-123"}});
    EXPECT_EQ(m.status, 200) << m.badan.dump();
    return m.badan["hasil"].value("sesi", std::string());
  };
  std::string diakhiri = masuk();
  auto cadangan_lagi = p.api("desktop.cadangan_buat", {{"folder", (p.dir / "simpan").string()}}, sesi);
  ASSERT_EQ(cadangan_lagi.status, 200) << cadangan_lagi.badan.dump();
  ASSERT_EQ(p.api("sesi.keluar", json::object(), diakhiri).status, 200);
  ASSERT_EQ(p.api("sesi.saya", json::object(), diakhiri).status, 401);
  auto pulih_sesi = p.api("desktop.cadangan_pulihkan", {{"jalur", cadangan_lagi.badan["hasil"]["jalur"]}}, sesi);
  ASSERT_EQ(pulih_sesi.status, 200) << pulih_sesi.badan.dump();
  for (const auto& t : {diakhiri, sesi}) {
    auto saya = p.api("sesi.saya", json::object(), t);
    EXPECT_EQ(saya.status, 401);
    EXPECT_EQ(saya.badan["masuk"], true);
  }
  sesi = masuk();
  EXPECT_TRUE(ada_tamu());  // the rest of the file as it was

  auto pulih = p.api("desktop.cadangan_pulihkan", {{"jalur", cadangan}}, sesi);
  ASSERT_EQ(pulih.status, 200) << pulih.badan.dump();
  EXPECT_EQ(pulih.badan["hasil"]["skema_asal"], 53);
  EXPECT_TRUE(fs::exists(pulih.badan["hasil"]["pengaman"].get<std::string>()));
  sesi = masuk();
  EXPECT_FALSE(ada_tamu());

  // An upload: restored from Base64, the temporary copy removed afterwards.
  std::ifstream in(cadangan, std::ios::binary);
  std::string isi((std::istreambuf_iterator<char>(in)), {});
  httplib::Headers h = {{"x-token", p.token}, {"x-sesi", sesi}};
  std::string b64 = base64_enkode(isi);
  auto unggah = p.post("desktop.cadangan_pulihkan", json{{"data", b64}}.dump(), h);
  EXPECT_EQ(unggah.status, 200) << unggah.badan.dump();
  EXPECT_TRUE(fs::is_empty(p.dir / "tmp"));
  sesi = masuk();

  std::ofstream(p.dir / "catatan.txt") << "bukan database";
  auto teks = p.api("desktop.cadangan_pulihkan", {{"jalur", (p.dir / "catatan.txt").string()}}, sesi);
  EXPECT_EQ(teks.status, 422);
  EXPECT_EQ(teks.badan["galat"], "Berkas bukan cadangan Kestrova ERP Zozidazize (tabel meta tidak ada).");
  EXPECT_EQ(p.api("desktop.cadangan_pulihkan", {{"data", "abc"}}, sesi).status, 400);

  auto daftar = p.api("desktop.cadangan_daftar", json::object(), sesi);
  ASSERT_EQ(daftar.status, 200);
  EXPECT_GE(daftar.badan["hasil"]["cadangan"].size(), 2u);  // the safety copies
  for (auto& e : daftar.badan["hasil"]["cadangan"])
    EXPECT_TRUE(e["nama"].get<std::string>().starts_with("sebelum-pulihkan-"));
}

// The workspace holds every record and the password hashes: the data
// folder is for this user only, and so is every file the program writes in
// it, after a fresh start, a backup, and a start on a folder that an
// earlier version left readable to every account of the computer.
// The program starts itself once more with huge pages chosen for glibc's
// mapped blocks: the same process (its id, its output, its name), once,
// and the user's own choice of huge pages left as it is. glibc cuts the
// text it was started with after its first setting, so that is what the
// system shows of it.
TEST_F(ProgramUji, HalamanBesarDipilihSekaliPilihanPenggunaTetap) {
  struct Kasus {
    const char* awal;  // GLIBC_TUNABLES as started; "\x01hapus": none
    const char* tampak;
  } kasus[] = {
      {"\x01hapus", "glibc.malloc.hugetlb=1"},
      {"glibc.malloc.tcache_count=5", "glibc.malloc.hugetlb=1"},
      {"glibc.malloc.hugetlb=0", "glibc.malloc.hugetlb=0"},
  };
  for (const Kasus& k : kasus) {
    SCOPED_TRACE(k.awal);
    Program p(akar / std::to_string(&k - kasus));
    p.mulai({{"GLIBC_TUNABLES", k.awal}});
    const fs::path proc = fs::path("/proc") / std::to_string(p.pid);
    const std::string env = baca_teks(proc / "environ");
    std::vector<std::string> isi;
    for (size_t i = 0; i < env.size();) {
      const size_t j = env.find('\0', i);
      isi.push_back(env.substr(i, j - i));
      if (j == std::string::npos) break;
      i = j + 1;
    }
    EXPECT_NE(std::find(isi.begin(), isi.end(), std::string("GLIBC_TUNABLES=") + k.tampak), isi.end());
    EXPECT_EQ(baca_teks(proc / "comm"), "kestrova-erp\n");
  }
}

TEST_F(ProgramUji, FolderDataHanyaUntukPemiliknya) {
  Program p(akar / "a");
  auto mode = [](const fs::path& f) -> unsigned {
    struct stat st{};
    EXPECT_EQ(::lstat(f.c_str(), &st), 0) << f;
    return st.st_mode & 07777;
  };
  auto semua_pribadi = [&](const std::string& saat) {
    EXPECT_EQ(mode(p.data()), 0700u) << saat;
    for (auto& e : fs::recursive_directory_iterator(p.data()))
      EXPECT_EQ(mode(e.path()), e.is_directory() ? 0700u : 0600u) << saat << ": " << e.path();
  };
  auto tunggu_otomatis = [&] {
    for (;;) {
      if (fs::exists(p.data() / "cadangan"))
        for (auto& e : fs::directory_iterator(p.data() / "cadangan"))
          if (e.path().filename().string().starts_with("otomatis-")) return e.path();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  };
  const std::map<std::string, std::string> otomatis = {{"KESTROVA_TANPA_CADANGAN", "\x01hapus"},
                                                       {"KESTROVA_UJI_INTERVAL_CADANGAN_MS", "100"}};
  p.mulai(otomatis);
  std::string sesi = p.siapkan();
  // The settings and the certificates of the office listener.
  ASSERT_EQ(p.api("server.atur", {{"kantor", true}, {"port", port_bebas()}}, sesi).status, 200);
  ASSERT_EQ(p.api("server.atur", {{"kantor", false}, {"port", 8787}}, sesi).status, 200);
  for (const char* f : {"ruang-kerja.db", "ruang-kerja.db-wal", "ruang-kerja.db-shm", "server-kantor.json",
                        BERKAS_OTORITAS, BERKAS_KUNCI_OTORITAS, BERKAS_SERTIFIKAT, BERKAS_KUNCI_SERTIFIKAT})
    EXPECT_TRUE(fs::exists(p.data() / f)) << f;
  tunggu_otomatis();
  // A backup saved elsewhere is a copy of the whole workspace too.
  fs::create_directories(p.dir / "simpan");
  auto buat = p.api("desktop.cadangan_buat", {{"folder", (p.dir / "simpan").string()}}, sesi);
  ASSERT_EQ(buat.status, 200) << buat.badan.dump();
  EXPECT_EQ(mode(buat.badan["hasil"]["jalur"].get<std::string>()), 0600u);
  semua_pribadi("mulai baru");
  p.berhenti(SIGTERM);

  // As an earlier version left it.
  fs::permissions(p.data(), fs::perms(0755), fs::perm_options::replace);
  for (auto& e : fs::recursive_directory_iterator(p.data()))
    fs::permissions(e.path(), fs::perms(e.is_directory() ? 0755 : 0644), fs::perm_options::replace);
  std::ofstream(p.data() / "ruang-kerja.db-wal").flush();  // a leftover of a stop part way
  fs::permissions(p.data() / "ruang-kerja.db-wal", fs::perms(0644), fs::perm_options::replace);
  p.mulai();
  EXPECT_EQ(p.api("sesi.masuk", {{"login", "pemilik"}, {"sandi", "rahasia-123"}}).status, 200);
  semua_pribadi("folder versi lama");
}

// Outside the data folder too: an export saved to Downloads (a withholding
// list holds every supplier's tax number) and a backup made by hand into a
// folder that is not there yet, whatever umask the program was started with.
TEST_F(ProgramUji, BerkasDiLuarFolderDataHanyaUntukPemiliknya) {
  Program p(akar / "a");
  const mode_t umask_lama = ::umask(022);
  p.mulai();
  ::umask(umask_lama);
  std::string sesi = p.siapkan();
  auto mode = [](const fs::path& f) -> unsigned {
    struct stat st{};
    EXPECT_EQ(::lstat(f.c_str(), &st), 0) << f;
    return st.st_mode & 07777;
  };
  auto ekspor = p.api("desktop.simpan", {{"nama", "bukti-potong.csv"}, {"data", base64_enkode("npwp\n0123\n")}});
  ASSERT_EQ(ekspor.status, 200) << ekspor.badan.dump();
  EXPECT_EQ(mode(ekspor.badan["hasil"]["jalur"].get<std::string>()), 0600u);
  auto buat = p.api("desktop.cadangan_buat", {{"folder", (p.dir / "arsip" / "2026" / "des").string()}}, sesi);
  ASSERT_EQ(buat.status, 200) << buat.badan.dump();
  EXPECT_EQ(mode(buat.badan["hasil"]["jalur"].get<std::string>()), 0600u);
  for (const fs::path& d : {p.dir / "arsip", p.dir / "arsip" / "2026", p.dir / "arsip" / "2026" / "des"})
    EXPECT_EQ(mode(d), 0700u) << d;
  for (auto& e : fs::directory_iterator(p.dir / "arsip" / "2026" / "des")) EXPECT_EQ(mode(e.path()), 0600u) << e.path();
}

TEST_F(ProgramUji, CadanganOtomatisSekaliSehariTujuhTerbaru) {
  Program p(akar / "a");
  fs::path folder = p.data() / "cadangan";
  fs::create_directories(folder);
  for (int i = 1; i <= 8; ++i) std::ofstream(folder / ("otomatis-2020010" + std::to_string(i) + "-000000.db")) << "x";
  std::ofstream(folder / "sebelum-pulihkan-20200101-000000.db") << "x";
  // Partial copies of a backup killed part way: the next automatic backup
  // removes its own; another copy's stays for that copy to clear.
  std::ofstream(folder / ".otomatis-20200109-000000.db.sebagian") << "x";
  std::ofstream(folder / ".otomatis-20200110-000000-2.db.sebagian") << "x";
  std::ofstream(folder / ".Cadangan-Kestrova-ERP-20200101-000000.db.sebagian") << "x";
  p.mulai({{"KESTROVA_TANPA_CADANGAN", "\x01hapus"}, {"KESTROVA_UJI_INTERVAL_CADANGAN_MS", "100"}});
  auto daftar_otomatis = [&] {
    std::vector<std::string> n;
    for (auto& e : fs::directory_iterator(folder))
      if (e.path().filename().string().starts_with("otomatis-")) n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
  };
  // Today's backup made and the oldest pruned, however long a busy machine
  // takes (a fault leaves the wait at its bound of minutes); then a
  // second's more passes, each of which must find today's and make none.
  auto selesai = [&] {
    auto n = daftar_otomatis();
    return n.size() == 7u && !n.back().starts_with("otomatis-2020");
  };
  const auto batas = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!selesai() && std::chrono::steady_clock::now() < batas)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  auto otomatis = daftar_otomatis();
  ASSERT_EQ(otomatis.size(), 7u);
  EXPECT_EQ(otomatis[0], "otomatis-20200103-000000.db");  // the two oldest are gone
  int hari_ini = 0;
  for (auto& n : otomatis) hari_ini += !n.starts_with("otomatis-2020");
  EXPECT_EQ(hari_ini, 1);  // many passes, one backup a day
  EXPECT_TRUE(fs::exists(folder / "sebelum-pulihkan-20200101-000000.db"));
  std::vector<std::string> sebagian;
  for (auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().ends_with(".sebagian")) sebagian.push_back(e.path().filename().string());
  EXPECT_EQ(sebagian, std::vector<std::string>{".Cadangan-Kestrova-ERP-20200101-000000.db.sebagian"});
  auto db = Db::buka_baca_saja((folder / otomatis.back()).string());
  ASSERT_TRUE(db);
  EXPECT_EQ(db->nilai<std::string>("SELECT v FROM meta WHERE k = 'skema'").value(), "53");
}

// The program's data folder on a small file system of its own, filled to
// the last byte: every write is refused with the disk's own text and no
// one is sent to sign in; reads, the window's session check, the backup and
// the restore answer; once room comes back writes go on.
TEST_F(ProgramUji, DiskPenuhBerpesanJelasTanpaMengeluarkanPengguna) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  const fs::path titik = akar / "disk";
  fs::create_directories(titik);
  if (mount("tmpfs", titik.c_str(), "tmpfs", 0, "size=48m") != 0)
    GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
  struct Lepas {
    fs::path p;
    ~Lepas() { umount2(p.c_str(), MNT_DETACH); }
  } lepas{titik};

  const std::string PENUH =
      "Ruang disk komputer server penuh: perubahan ini tidak tersimpan, data yang sudah tersimpan tetap aman — "
      "kosongkan ruang lalu coba lagi.";
  Program p(titik / "a");
  p.mulai();
  std::string sesi = p.siapkan();
  ASSERT_EQ(p.api("proyek.buat", {{"nama", "Gedung Uji"}}, sesi).status, 200);
  auto cadangan = p.api("desktop.cadangan_buat", {{"folder", (p.dir / "simpan").string()}}, sesi);
  ASSERT_EQ(cadangan.status, 200) << cadangan.badan.dump();

  // Fill what is left, down to the last byte the file system gives.
  const fs::path isi = titik / "pengisi";
  int fd = ::open(isi.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  std::string blok(1 << 16, 'x');
  for (size_t n = blok.size(); n > 0; n /= 2)
    while (::write(fd, blok.data(), n) == static_cast<ssize_t>(n)) {
    }
  ::close(fd);

  auto tanpa_masuk = [&](const Balasan& b, const std::string& galat, const char* apa) {
    EXPECT_EQ(b.status, 422) << apa << " " << b.badan.dump();
    EXPECT_EQ(b.badan.value("galat", ""), galat) << apa;
    EXPECT_EQ(b.badan.value("disk", false), true) << apa;
    EXPECT_FALSE(b.badan.contains("masuk")) << apa;
  };
  // A write.
  tanpa_masuk(p.api("proyek.buat", {{"nama", "Gedung Kedua"}}, sesi), PENUH, "proyek.buat");
  // Reads, and the session check the window starts with.
  for (const char* baca : {"proyek.daftar", "kas.rekening", "sesi.saya"}) {
    auto b = p.api(baca, json::object(), sesi);
    EXPECT_EQ(b.status, 200) << baca << " " << b.badan.dump();
  }
  auto daftar = p.api("proyek.daftar", json::object(), sesi);
  EXPECT_EQ(daftar.badan["hasil"].size(), 1u) << daftar.badan.dump();
  // A sign-in must store its new session: it is told the disk is full.
  tanpa_masuk(p.api("sesi.masuk", {{"login", "pemilik"}, {"sandi", "rahasia-123"}}), PENUH, "sesi.masuk");
  // The backup and the restore (whose safety copy cannot be written).
  tanpa_masuk(p.api("desktop.cadangan_buat", {{"folder", (p.dir / "simpan").string()}}, sesi),
              "Cadangan gagal: " + PENUH, "desktop.cadangan_buat");
  for (auto& e : fs::directory_iterator(p.dir / "simpan"))
    EXPECT_FALSE(e.path().filename().string().ends_with(".sebagian")) << e.path();
  tanpa_masuk(p.api("desktop.cadangan_pulihkan", {{"jalur", cadangan.badan["hasil"]["jalur"]}}, sesi),
              "Cadangan gagal: " + PENUH, "desktop.cadangan_pulihkan");
  EXPECT_EQ(p.api("sesi.saya", json::object(), sesi).status, 200);

  // Room again: the same session writes on.
  fs::remove(isi);
  auto lagi = p.api("proyek.buat", {{"nama", "Gedung Kedua"}}, sesi);
  EXPECT_EQ(lagi.status, 200) << lagi.badan.dump();
  EXPECT_EQ(p.api("proyek.daftar", json::object(), sesi).badan["hasil"].size(), 2u);
}

TEST_F(ProgramUji, DibunuhDiTengahTulisanTidakKehilanganYangSudahDijawab) {
  Program p(akar / "a");
  p.mulai();
  std::string sesi = p.siapkan();
  std::atomic<bool> jalan{true};
  std::vector<std::string> dijawab;
  std::mutex m;
  std::vector<std::thread> penulis;
  std::atomic<int> menulis{3};
  for (int t = 0; t < 3; ++t) {
    penulis.emplace_back([&, t] {
      auto c = klien(p.port);
      httplib::Headers h = {{"x-token", p.token}, {"x-sesi", sesi}};
      for (int i = 0; jalan; ++i) {
        std::string login = "u" + std::to_string(t) + "x" + std::to_string(i);
        json a = {{"nama", "Pengguna " + login}, {"login", login}, {"sandi", "rahasia-789"}, {"peran", {"pm"}}};
        auto r = c.Post("/api/pengguna.simpan", h, a.dump(), "application/json");
        if (!r) break;
        if (r->status == 200) {
          std::lock_guard g(m);
          dijawab.push_back(login);
        }
      }
      --menulis;
    });
  }
  // Each save hashes a password (tens of milliseconds, much more on a busy
  // machine): kill once several have been answered and more are under way,
  // however long that takes; a writer stops early only on a failed call.
  for (;;) {
    {
      std::lock_guard g(m);
      if (dijawab.size() > 3u) break;
    }
    if (menulis == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  int st = p.berhenti(SIGKILL);
  jalan = false;
  for (auto& t : penulis) t.join();
  EXPECT_TRUE(WIFSIGNALED(st));
  ASSERT_GT(dijawab.size(), 3u);

  p.mulai();
  auto d = p.api("pengguna.daftar", json::object(), sesi);
  ASSERT_EQ(d.status, 200) << d.badan.dump();
  std::set<std::string> ada;
  for (auto& u : d.badan["hasil"]) ada.insert(u["login"].get<std::string>());
  for (auto& l : dijawab) EXPECT_TRUE(ada.count(l)) << l;
  p.berhenti(SIGTERM);
  auto db = Db::buka_baca_saja((p.data() / "ruang-kerja.db").string());
  ASSERT_TRUE(db);
  EXPECT_EQ(db->nilai<std::string>("PRAGMA integrity_check").value(), "ok");
}

}  // namespace

namespace {

// Light calls commit their session's last use (at most once a minute)
// without waiting for the disk; a crash of the program right after a burst
// of them must still leave every answered change, and the session with its
// last use, in the file.
TEST_F(ProgramUji, DibunuhSetelahPanggilanRinganTidakKehilanganApaPun) {
  Program p(akar / "a");
  p.mulai();
  const int64_t sebelum_sesi = waktu_ms();
  std::string sesi = p.siapkan();
  auto c = klien(p.port);
  c.set_keep_alive(true);
  httplib::Headers h = {{"x-token", p.token}, {"x-sesi", sesi}};
  auto ringan = [&](int n) {
    for (int i = 0; i < n; ++i) {
      auto r = c.Post("/api/sesi.saya", h, "{}", "application/json");
      ASSERT_TRUE(r && r->status == 200);
    }
  };
  std::vector<std::string> dijawab;
  for (int k = 0; k < 5; ++k) {
    ringan(20);
    json a = {{"nama", "Proyek " + std::to_string(k)}};
    auto r = c.Post("/api/proyek.buat", h, a.dump(), "application/json");
    ASSERT_TRUE(r && r->status == 200) << (r ? r->body : "");
    dijawab.push_back(json::parse(r->body)["hasil"]["id"].get<std::string>());
  }
  ringan(100);
  int st = p.berhenti(SIGKILL);
  EXPECT_TRUE(WIFSIGNALED(st));

  {
    auto db = Db::buka_baca_saja((p.data() / "ruang-kerja.db").string());
    ASSERT_TRUE(db);
    EXPECT_EQ(db->nilai<std::string>("PRAGMA integrity_check").value(), "ok");
    for (const auto& id : dijawab)
      EXPECT_EQ(db->nilai<int64_t>("SELECT count(*) FROM proyek WHERE id = ?1", id).value(), 1) << id;
    auto terakhir = db->nilai<std::string>("SELECT terakhir FROM sesi").value();
    ASSERT_TRUE(terakhir);
    EXPECT_GE(std::stoll(*terakhir), sebelum_sesi);
  }
  p.mulai();
  auto d = p.api("sesi.saya", json::object(), sesi);
  EXPECT_EQ(d.status, 200) << d.badan.dump();
}


// Whether some thread of the process waits in the open of a named pipe
// (its writer never comes): the kernel names that wait "wait_for_partner".
// None when the kernel does not show what its threads wait on.
std::optional<bool> menunggu_pipa(pid_t pid) {
  bool terlihat = false;
  std::error_code ec;
  for (auto& t : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::string w;
    std::ifstream(t.path() / "wchan") >> w;
    if (w == "wait_for_partner") return true;
    if (!w.empty() && w != "0") terlihat = true;
  }
  if (!terlihat) return std::nullopt;
  return false;
}

// Told to stop while an operation can never end (a restore reading a file
// that never answers holds the database): the process is gone within two
// seconds, and every answered change is still in the file.
TEST_F(ProgramUji, SigtermBerhentiDalamDuaDetikApaPunYangBerjalan) {
  Program p(akar / "a");
  p.mulai();
  std::string sesi = p.siapkan();
  const fs::path pipa = p.dir / "macet.db";
  ASSERT_EQ(mkfifo(pipa.c_str(), 0600), 0);

  std::thread macet([&] {
    auto c = klien(p.port);
    httplib::Headers h = {{"x-token", p.token}, {"x-sesi", sesi}};
    (void)c.Post("/api/desktop.cadangan_pulihkan", h, json{{"jalur", pipa.string()}}.dump(), "application/json");
  });
  const auto batas = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::optional<bool> tunggu;
  while ((tunggu = menunggu_pipa(p.pid)) && !*tunggu && std::chrono::steady_clock::now() < batas)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (!tunggu) {
    p.berhenti(SIGKILL);
    macet.join();
    GTEST_SKIP() << "the kernel does not show what threads wait on";
  }
  if (!*tunggu) {
    p.berhenti(SIGKILL);
    macet.join();
    FAIL() << "the restore never reached the file";
  }

  // Waits for the exit, but not for ever: a process that ignores the
  // signal is killed so that the test ends and reports it.
  const auto mulai = std::chrono::steady_clock::now();
  kill(p.pid, SIGTERM);
  int st = 0;
  while (waitpid(p.pid, &st, WNOHANG) == 0 && std::chrono::steady_clock::now() - mulai < std::chrono::seconds(20))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const auto lama = std::chrono::steady_clock::now() - mulai;
  if (lama >= std::chrono::seconds(20)) p.berhenti(SIGKILL);
  p.pid = -1;
  macet.join();
  EXPECT_LT(lama, std::chrono::seconds(2));
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;

  p.mulai();
  EXPECT_EQ(p.api("sesi.saya", json::object(), sesi).status, 200);
  p.berhenti(SIGTERM);
  auto db = Db::buka_baca_saja((p.data() / "ruang-kerja.db").string());
  ASSERT_TRUE(db);
  EXPECT_EQ(db->nilai<std::string>("PRAGMA integrity_check").value(), "ok");
}

}  // namespace

// Large replies being written share a budget of 96 MiB: two downloads of a
// 25 MiB file (33 MiB of Base64 each) to clients that do not read go out
// together, a third waits until one of them has been read, and a light call
// meanwhile is answered at once, even with more downloads waiting than the
// server has threads.
TEST_F(ProgramUji, UnduhanBesarMenungguGiliranPanggilanRinganTidak) {
  Program p(akar / "a");
  p.mulai();
  std::string sesi = p.siapkan();
  auto proyek = p.api("proyek.buat", {{"nama", "Gedung Uji"}}, sesi);
  ASSERT_EQ(proyek.status, 200) << proyek.badan.dump();
  std::string berkas(25u << 20, '\0');
  for (size_t i = 0; i < berkas.size(); i += 4096) berkas[i] = static_cast<char>(i / 4096);
  const std::string b64 = base64_enkode(berkas);
  auto u = p.api("dokumen.unggah",
                 {{"proyek_id", proyek.badan["hasil"]["id"]}, {"kategori", "Gambar"}, {"nama_file", "a.pdf"},
                  {"isi", b64}},
                 sesi);
  ASSERT_EQ(u.status, 200) << u.badan.dump();
  const std::string badan = json{{"id", u.badan["hasil"]["id"]}}.dump();
  const std::string unduh = "POST /api/dokumen.unduh HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(p.port) + "\r\nContent-Type: application/json\r\nx-token: " + p.token +
                            "\r\nx-sesi: " + sesi + "\r\nContent-Length: " + std::to_string(badan.size()) +
                            "\r\n\r\n" + badan;
  // The first two replies have begun; their clients read no further.
  std::vector<uji::Soket> tahan;
  for (int i = 0; i < 2; ++i) {
    tahan.emplace_back(p.port, 120);
    ASSERT_TRUE(tahan.back().kirim(unduh));
    char awal[16];
    ASSERT_EQ(::recv(tahan.back().fd(), awal, sizeof awal, MSG_WAITALL), 16) << i;
    EXPECT_EQ(std::string(awal, 12), "HTTP/1.1 200");
  }
  uji::Soket ketiga(p.port, 120);
  ASSERT_TRUE(ketiga.kirim(unduh));
  std::vector<uji::Soket> antre;
  for (int i = 0; i < 48; ++i) {
    antre.emplace_back(p.port, 120);
    ASSERT_TRUE(antre.back().kirim(unduh));
  }
  auto saya = p.api("sesi.saya", json::object(), sesi);
  EXPECT_EQ(saya.status, 200);
  // Not a byte of the third while both are held.
  char satu;
  EXPECT_EQ(::recv(ketiga.fd(), &satu, 1, MSG_PEEK | MSG_DONTWAIT), -1);
  // The others give up waiting; their calls still come in turn (they may
  // be ahead of the third) and find nobody to write to.
  antre.clear();
  // Once the first is read to its end, the third comes, the same bytes.
  auto sisa = tahan[0].baca_respons();
  ASSERT_TRUE(sisa);
  auto r = ketiga.baca_respons();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->substr(16), *sisa);
  EXPECT_EQ(json::parse(r->substr(r->find("\r\n\r\n") + 4))["hasil"]["data"], b64);
}
