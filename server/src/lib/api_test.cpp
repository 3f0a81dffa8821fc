// In-process checks of the request handler's pieces: the login throttle
// with a stepped clock, the client address, the envelope, the office-server
// address and settings file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "inti/src/impor/uji_berkas.hpp"
#include "inti/src/impor_rab3/rab3.hpp"
#include "inti/src/lib/base64.hpp"
#include "inti/src/lib/skema.hpp"
#include "server/src/lib/api.hpp"
#include "server/src/lib/kantor.hpp"
#include "server/src/lib/layan.hpp"

using namespace kestrova;
using namespace std::chrono_literals;

namespace {

using Jam = TabelGagalMasuk::Jam;

TEST(GagalMasuk, KunciSetelahLimaGagalDanSisaMenitDibulatkanKeAtas) {
  TabelGagalMasuk t;
  Jam::time_point t0{};
  for (int i = 0; i < 4; ++i) t.catat("10.0.0.7", false, t0 + i * 1s);
  EXPECT_FALSE(t.sisa_kunci("10.0.0.7", t0 + 5s));
  t.catat("10.0.0.7", false, t0 + 5s);
  EXPECT_EQ(t.sisa_kunci("10.0.0.7", t0 + 5s + 200ms), 299);  // "5 menit"
  EXPECT_EQ(t.sisa_kunci("10.0.0.7", t0 + 5s + 241s), 59);    // 1 menit
  EXPECT_EQ(t.sisa_kunci("10.0.0.7", t0 + 5s + 299s + 500ms), 0);
  EXPECT_FALSE(t.sisa_kunci("10.0.0.7", t0 + 5s + 300s));
  EXPECT_FALSE(t.sisa_kunci("10.0.0.8", t0 + 6s));  // other addresses are free
  // After the lock has run out, a failure starts over at one.
  t.catat("10.0.0.7", false, t0 + 400s);
  EXPECT_EQ(t.entri("10.0.0.7")->jumlah, 1u);
  EXPECT_FALSE(t.sisa_kunci("10.0.0.7", t0 + 401s));
}

TEST(GagalMasuk, BerhasilMenghapusDanJendelaSepuluhMenitMulaiUlang) {
  TabelGagalMasuk t;
  Jam::time_point t0{};
  for (int i = 0; i < 4; ++i) t.catat("a", false, t0);
  t.catat("a", true, t0);
  for (int i = 0; i < 4; ++i) t.catat("a", false, t0);
  EXPECT_FALSE(t.sisa_kunci("a", t0));
  // Four failures, then a fifth more than 600 s after the first: no lock.
  TabelGagalMasuk u;
  for (int i = 0; i < 4; ++i) u.catat("b", false, t0);
  u.catat("b", false, t0 + 601s);
  EXPECT_FALSE(u.sisa_kunci("b", t0 + 601s));
  EXPECT_EQ(u.entri("b")->jumlah, 1u);
}

TEST(AlamatKlien, HeaderPenerusHanyaDariProksiDiKomputerIni) {
  struct Kasus {
    bool desktop;
    std::string peer;
    httplib::Headers h;
    std::string harap;
  } kasus[] = {
      {false, "127.0.0.1", {{"cf-connecting-ip", "10.0.0.7"}}, "10.0.0.7"},
      {false, "127.0.0.1", {{"x-forwarded-for", "10.0.0.5, 10.0.0.1"}}, "10.0.0.5"},
      {false, "127.0.0.1", {{"cf-connecting-ip", "bukan-ip"}, {"x-forwarded-for", "10.0.0.5"}}, "127.0.0.1"},
      {false, "127.0.0.1", {{"x-forwarded-for", " 10.0.0.9 "}}, "10.0.0.9"},
      {false, "192.168.1.20", {{"x-forwarded-for", "127.0.0.1"}}, "192.168.1.20"},
      {true, "127.0.0.1", {{"x-forwarded-for", "10.0.0.5"}}, "127.0.0.1"},
      {false, "127.0.0.1", {}, "127.0.0.1"},
  };
  for (auto& k : kasus) EXPECT_EQ(alamat_klien(k.desktop, k.peer, k.h), k.harap) << k.peer;
  EXPECT_TRUE(ip_loopback("127.8.9.1"));
  EXPECT_TRUE(ip_loopback("::1"));
  EXPECT_FALSE(ip_loopback("128.0.0.1"));
}

TEST(Header, NilaiDenganByteDiLuarAsciiTerlihatDianggapTidakAda) {
  httplib::Headers h = {{"x-token", "abc\x80"}, {"x-sesi", "a\tb"}};
  EXPECT_FALSE(header_sah(h, "x-token"));
  EXPECT_EQ(header_sah(h, "x-sesi"), "a\tb");
  EXPECT_EQ(ip_diteruskan(std::string("1.2.3.4")), "1.2.3.4");
  EXPECT_EQ(ip_diteruskan(std::nullopt), std::nullopt);
}

TEST(Amplop, StatusDariAwalanPesan) {
  struct Kasus {
    HasilJawaban hasil;
    std::optional<int64_t> revisi;
    int status;
    json badan;
  } kasus[] = {
      {json{{"a", 1}}, 7, 200, {{"hasil", {{"a", 1}}}, {"revisi", 7}}},
      {TeksJson{R"({"a":[1,-0.0,"m³"]})"}, 8, 200, {{"hasil", {{"a", {1, -0.0, "m³"}}}}, {"revisi", 8}}},
      {TeksJson{"[]"}, std::nullopt, 200, {{"hasil", json::array()}}},
      // A text with room to spare takes the envelope in place.
      {[] {
         TeksJson t;
         t.isi.reserve(4096);
         t.isi = R"([{"a":"ü"},2])";
         return TeksJson(std::move(t));
       }(),
       123456789012, 200, {{"hasil", {{{"a", "ü"}}, 2}}, {"revisi", 123456789012}}},
      {json(nullptr), std::nullopt, 200, {{"hasil", nullptr}}},
      {std::unexpected(std::string("SESI: Silakan masuk dulu.")), {}, 401, {{"galat", "Silakan masuk dulu."}, {"masuk", true}}},
      {std::unexpected(std::string("BENTROK: Sudah diubah.")), {}, 409, {{"galat", "Sudah diubah."}, {"bentrok", true}}},
      {std::unexpected(std::string("BENTROK:tanpa spasi")), {}, 422, {{"galat", "BENTROK:tanpa spasi"}}},
      {std::unexpected(std::string("Proyek tidak ditemukan.")), {}, 422, {{"galat", "Proyek tidak ditemukan."}}},
  };
  for (auto& k : kasus) {
    Jawaban j = amplop(std::move(k.hasil), k.revisi);
    EXPECT_EQ(j.status, k.status);
    EXPECT_EQ(json::parse(j.isi), k.badan);
    // The body is the sorted, compact form, whichever kind the value was.
    if (k.status == 200) EXPECT_EQ(j.isi, k.badan.dump());
    EXPECT_EQ(j.tipe, "application/json");
  }
}

TEST(AlamatServer, Normalisasi) {
  const std::string label(63, 'a');
  const std::string nama_253 = label + "." + label + "." + label + "." + std::string(61, 'b');
  std::pair<std::string, std::optional<std::string>> kasus[] = {
      {"  http://192.168.1.10:8787/  ", "http://192.168.1.10:8787"},
      {"192.168.1.10", "http://192.168.1.10:8787"},
      {"gudang-01:9000", "http://gudang-01:9000"},
      {"gudang:+90", "http://gudang:90"},
      {"https://192.168.1.10:8787", std::nullopt},
      {"192.168.1.10:8787/api", std::nullopt},
      {"192.168.1.10:", std::nullopt},
      {"192.168.1.10:99999", std::nullopt},
      {"192.168 .1.10", std::nullopt},
      {"[::1]:8787", std::nullopt},
      {":8787", std::nullopt},
      {"host:+", std::nullopt},
      // Longer than any host name can be: refused before anything parses it.
      {std::string(15000, 'a'), std::nullopt},
      {std::string(15000, 'a') + ":8787", std::nullopt},
      {"http://" + std::string(200000, '1'), std::nullopt},
      {std::string(64, 'a') + ".lan", std::nullopt},
      {std::string(63, 'a') + ".lan:9000", "http://" + std::string(63, 'a') + ".lan:9000"},
      // 253 characters is the longest name; 254 is one too many.
      {nama_253, "http://" + nama_253 + ":8787"},
      {nama_253 + "a", std::nullopt},
  };
  for (auto& [masuk, harap] : kasus) EXPECT_EQ(rapikan_alamat_server(masuk), harap) << masuk.substr(0, 80);
}

TEST(Pengaturan, BacaDenganBawaanDanTulisUrutKunci) {
  auto dir = std::filesystem::temp_directory_path() / ("uji-pengaturan-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto f = (dir / "server-kantor.json").string();
  auto tulis = [&](const std::string& s) { std::ofstream(f) << s; };
  struct Kasus {
    std::string isi;
    bool kantor;
    int port;
    std::string klien;
  } kasus[] = {
      {R"({"kantor":true,"port":9000,"klien":"http://a:1"})", true, 9000, "http://a:1"},
      {R"({"kantor":true,"port":80})", true, 8787, ""},
      {R"({"port":"9000"})", false, 8787, ""},
      {R"({"port":9000.5})", false, 8787, ""},
      {"bukan json", false, 8787, ""},
      {"[1,2]", false, 8787, ""},
  };
  for (auto& k : kasus) {
    tulis(k.isi);
    auto p = baca_pengaturan_server(f);
    EXPECT_EQ(p.kantor, k.kantor) << k.isi;
    EXPECT_EQ(p.port, k.port) << k.isi;
    EXPECT_EQ(p.klien, k.klien) << k.isi;
  }
  std::filesystem::remove(f);
  EXPECT_EQ(baca_pengaturan_server(f).port, 8787);
  ASSERT_TRUE(simpan_pengaturan_server(f, {true, 9001, "http://x:1"}));
  std::ifstream in(f);
  std::string s((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(s, "{\n  \"kantor\": true,\n  \"klien\": \"http://x:1\",\n  \"port\": 9001\n}");
  auto gagal = simpan_pengaturan_server((dir / "tidak-ada" / "x.json").string(), {});
  ASSERT_FALSE(gagal);
  EXPECT_TRUE(gagal.error().starts_with("Pengaturan tidak bisa disimpan: "));
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// A window that is a client of an office server hands every call on: the
// office server gets the body's bytes as the window was sent them (spacing
// and member order kept, the upload among them), and its answer comes back
// unchanged.
TEST(Unggahan, DiteruskanKeServerKantor) {
  auto k = std::make_shared<KeadaanServer>();
  std::string diterima, sesi;
  ServerHttp kantor(
      [&](Permintaan& p) {
        diterima = p.isi;
        if (auto it = p.header.find("x-sesi"); it != p.header.end()) sesi = it->second;
        Respons r;
        r.status = 207;
        r.tipe = "application/json";
        r.isi = R"({"hasil":1})";
        return r;
      },
      [](Respons&) {});
  auto port = kantor.ikat("127.0.0.1", 0);
  ASSERT_TRUE(port);
  kantor.mulai();
  k->klien = "http://127.0.0.1:" + std::to_string(*port);
  const std::string dikirim = R"({"proyek_id": "p1",  "nama_file" : "a.csv", "b": 2.50, "a": [1], "isi": ")" +
                              base64_enkode(std::string(70'000, 'x')) + "\"}";
  std::string badan = dikirim;
  Jawaban j = jawab_api(KeadaanRouter{k, true}, "127.0.0.1", "rab.impor_baca", {{"x-sesi", "abc"}}, badan);
  kantor.stop();
  EXPECT_EQ(j.status, 207);
  EXPECT_EQ(j.isi, R"({"hasil":1})");
  EXPECT_EQ(diterima, dikirim);
  EXPECT_EQ(sesi, "abc");
}

// A sibling-estimator project file is read whole before the call's turn on
// the connection: while the reading is held up half-way, from its private
// copy, the connection is free and another user's call gets its answer.
// Once the import has its turn (refused here for its session) the copy is
// gone.
TEST(Unggahan, DibacaSebelumGiliranDatabase) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("api-unggahan-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "tmp");
  auto k = std::make_shared<KeadaanServer>();
  auto d = Db::buka((dir / "ruang-kerja.db").string());
  ASSERT_TRUE(d) << d.error();
  k->db = std::move(*d);
  ASSERT_TRUE(buka_database(k->db));
  std::string berkas = uji::berkas_rab3(dir / "b.kestrova", {{"format", "kestrova-rab-3"}}, [](Db& f) {
    ASSERT_TRUE(f.jalankan("INSERT INTO proyek VALUES ('p1', 'Gedung', 'swasta', 'ck', '', '', NULL, '', NULL, 8, "
                           "11, 0, '', NULL, '2026-01-01')"));
  });
  std::string badan = json{{"isi", base64_enkode(berkas)}, {"nama_file", "b.kestrova"}}.dump();
  std::string tmpdir_lama = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
  auto salinan = [&] { return std::distance(fs::directory_iterator(dir / "tmp"), fs::directory_iterator()); };

  std::promise<void> membaca, lanjut;
  auto boleh_lanjut = lanjut.get_future().share();
  saat_membaca_rab3 = [&] {
    membaca.set_value();
    boleh_lanjut.wait();
  };
  Jawaban j;
  std::thread t([&] { j = jawab_api(KeadaanRouter{k, false}, "10.0.0.9", "impor.kestrova", {{"x-sesi", "abc"}}, badan); });
  membaca.get_future().wait();
  EXPECT_EQ(salinan(), 1);
  {
    std::unique_lock giliran(k->db_kunci, std::try_to_lock);
    EXPECT_TRUE(giliran.owns_lock()) << "the file is read while the connection is held";
  }
  if (!::testing::Test::HasFailure()) {
    std::string lain;
    Jawaban ringan = jawab_api(KeadaanRouter{k, false}, "10.0.0.7", "sesi.status", {}, lain);
    EXPECT_EQ(ringan.status, 200) << ringan.isi;
  }
  lanjut.set_value();
  t.join();
  saat_membaca_rab3 = nullptr;
  EXPECT_EQ(j.status, 401);
  EXPECT_EQ(salinan(), 0);
  if (tmpdir_lama.empty()) ::unsetenv("TMPDIR");
  else ::setenv("TMPDIR", tmpdir_lama.c_str(), 1);
  k->db = Db();
  fs::remove_all(dir);
}

}  // namespace
