// In-process checks of the request handler's pieces: the login throttle
// with a stepped clock, the client address, the envelope, the office-server
// address and settings file.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <atomic>
#include <future>
#include <thread>

#include "inti/src/akses/perangkat.hpp"
#include "inti/src/akses/sesi.hpp"
#include "inti/src/impor/uji_berkas.hpp"
#include "inti/src/impor_rab3/rab3.hpp"
#include "inti/src/akses/gerbang.hpp"
#include "inti/src/akses/lingkup.hpp"
#include "inti/src/arahkan/arahkan.hpp"
#include "inti/src/lib/base64.hpp"
#include "inti/src/lib/jatah_balasan.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/skema.hpp"
#include "server/src/lib/api.hpp"
#include "server/src/lib/balasan.hpp"
#include "server/src/lib/kantor.hpp"
#include "server/src/lib/layan.hpp"
#include "server/src/lib/sertifikat.hpp"
#include "inti/src/arahkan/uji_arahkan.hpp"

using namespace kestrova;
using namespace std::chrono_literals;

namespace {

using Jam = TabelGagalMasuk::Jam;

const std::optional<std::string> TANPA_AKUN;
using Jenis = TabelGagalMasuk::Jenis;

TabelGagalMasuk::Percobaan coba(const std::string& alamat, const std::optional<std::string>& akun = TANPA_AKUN,
                                const std::string& login = "") {
  return {alamat, akun, akun, login};
}

// An attempt started as it is, for the attempts that name no known device
// (whose entry the table would choose).
std::optional<TabelGagalMasuk::Tolak> mulai(TabelGagalMasuk& t, TabelGagalMasuk::Percobaan p, Jam::time_point w) {
  return t.mulai(p, w);
}

// A failed attempt as the handler counts it: when it starts, ended as a
// failure. The lock-outs it brought into force.
std::vector<TabelGagalMasuk::Penguncian> gagal(TabelGagalMasuk& t, const std::string& alamat, Jam::time_point w,
                                               const std::optional<std::string>& akun = TANPA_AKUN,
                                               const std::string& login = "") {
  EXPECT_FALSE(mulai(t, coba(alamat, akun, login), w)) << alamat;
  return t.selesai(coba(alamat, akun, login), false);
}

// The reply writer, of both kinds of tree, writes numbers in plain decimal
// notation: what the library wrote with an exponent, and only that, differs.
TEST(Balasan, AngkaTanpaPangkat) {
  const std::pair<double, std::string> kasus[] = {
      {1e17, "100000000000000000.0"}, {1.5e20, "150000000000000000000.0"}, {1e-5, "0.00001"},
      {0.1, "0.1"},                   {123456789.125, "123456789.125"},     {-0.0, "-0.0"},
      {7, "7.0"},
  };
  for (const auto& [x, teks] : kasus) {
    std::string a, b;
    tulis_json(a, json{{"x", x}});
    tulis_json(b, nlohmann::ordered_json{{"x", x}});
    EXPECT_EQ(a, "{\"x\":" + teks + "}");
    EXPECT_EQ(b, a);
    EXPECT_EQ(jawab_hasil(json(x)).isi, "{\"hasil\":" + teks + "}");
  }
  std::string n;
  tulis_json(n, json(int64_t{-100000000000000000}));
  EXPECT_EQ(n, "-100000000000000000");
}

TEST(GagalMasuk, KunciSetelahLimaGagalDanSisaMenitDibulatkanKeAtas) {
  TabelGagalMasuk t;
  Jam::time_point t0{};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(gagal(t, "10.0.0.7", t0 + i * 1s).empty());
  EXPECT_FALSE(t.sisa_kunci("10.0.0.7", TANPA_AKUN, t0 + 5s));
  // The fifth still runs; it locks the address as it starts, in force once it has failed.
  auto kunci = gagal(t, "10.0.0.7", t0 + 5s);
  ASSERT_EQ(kunci.size(), 1u);
  EXPECT_EQ(kunci[0].jenis, Jenis::alamat);
  EXPECT_EQ(kunci[0].alamat, std::vector<std::string>{"10.0.0.7"});
  EXPECT_EQ(kunci[0].lama_detik, 300);
  auto sisa = [&](Jam::time_point w) -> std::optional<int64_t> {
    auto k = t.sisa_kunci("10.0.0.7", TANPA_AKUN, w);
    if (!k) return std::nullopt;
    EXPECT_EQ(k->jenis, Jenis::alamat);
    return k->sisa_detik;
  };
  EXPECT_EQ(sisa(t0 + 5s + 200ms), 299);  // "5 menit"
  EXPECT_EQ(sisa(t0 + 5s + 241s), 59);    // 1 menit
  EXPECT_EQ(sisa(t0 + 5s + 299s + 500ms), 0);
  EXPECT_FALSE(sisa(t0 + 5s + 300s));
  EXPECT_EQ(mulai(t, coba("10.0.0.7"), t0 + 6s)->sisa_detik, 299);  // refused, and not counted
  EXPECT_EQ(t.entri("10.0.0.7")->jumlah, 5u);
  EXPECT_FALSE(t.sisa_kunci("10.0.0.8", TANPA_AKUN, t0 + 6s));  // other addresses are free
  // After the lock has run out, a failure starts over at one.
  gagal(t, "10.0.0.7", t0 + 400s);
  EXPECT_EQ(t.entri("10.0.0.7")->jumlah, 1u);
  EXPECT_FALSE(t.sisa_kunci("10.0.0.7", TANPA_AKUN, t0 + 401s));
}

TEST(GagalMasuk, BerhasilMengembalikanHitunganDanJendelaSepuluhMenitMulaiUlang) {
  TabelGagalMasuk t;
  Jam::time_point t0{};
  for (int i = 0; i < 4; ++i) gagal(t, "a", t0);
  // The fifth attempt locks as it starts; it succeeds: its count and the
  // failures before it go, and no lock comes into force.
  EXPECT_FALSE(mulai(t, coba("a"), t0));
  EXPECT_TRUE(t.selesai(coba("a"), true).empty());
  EXPECT_FALSE(t.entri("a"));
  for (int i = 0; i < 4; ++i) gagal(t, "a", t0);
  EXPECT_FALSE(t.sisa_kunci("a", TANPA_AKUN, t0));
  // Four failures, then a fifth more than 600 s after the first: no lock.
  TabelGagalMasuk u;
  for (int i = 0; i < 4; ++i) gagal(u, "b", t0);
  gagal(u, "b", t0 + 601s);
  EXPECT_FALSE(u.sisa_kunci("b", TANPA_AKUN, t0 + 601s));
  EXPECT_EQ(u.entri("b")->jumlah, 1u);
}

// Guesses at one account spread over many addresses lock the account (its
// password login) for all of them; the address rule stays as it was.
TEST(GagalMasuk, PerAkunDariBanyakAlamat) {
  TabelGagalMasuk t;
  Jam::time_point t0{};
  const std::optional<std::string> akun = "akun-x", lain = "akun-y";
  const auto batas = TabelGagalMasuk::PER_AKUN.batas_gagal;
  std::vector<TabelGagalMasuk::Penguncian> kunci;
  for (uint32_t i = 0; i < batas; ++i) kunci = gagal(t, "10.0.1." + std::to_string(i), t0 + i * 1s, akun, "pemilik");
  ASSERT_EQ(kunci.size(), 1u);  // the last one locked the account
  EXPECT_EQ(kunci[0].jenis, Jenis::akun);
  EXPECT_EQ(kunci[0].login, std::vector<std::string>{"pemilik"});
  EXPECT_EQ(kunci[0].alamat.size(), batas);
  EXPECT_EQ(kunci[0].alamat.front(), "10.0.1.0");
  const auto w = t0 + batas * 1s;
  auto k = mulai(t, coba("10.0.2.1", akun), w);
  ASSERT_TRUE(k);
  EXPECT_EQ(k->jenis, Jenis::akun);
  EXPECT_EQ(k->sisa_detik, TabelGagalMasuk::PER_AKUN.lama_kunci.count() - 1);  // locked by the last, 1 s ago
  EXPECT_FALSE(t.entri("10.0.2.1"));       // a refused attempt counts nowhere
  EXPECT_FALSE(mulai(t, coba("10.0.2.1", lain), w));  // other accounts are free
  t.selesai(coba("10.0.2.1", lain), false);
  // The recovery code is counted apart from the password, and its success
  // frees the account it names.
  TabelGagalMasuk::Percobaan pulih{"10.0.2.2", std::string(TabelGagalMasuk::KUNCI_PEMULIHAN), akun, "pemilik"};
  EXPECT_FALSE(t.mulai(pulih, w));
  t.selesai(pulih, true);
  EXPECT_FALSE(t.sisa_kunci("10.0.2.3", akun, w));
  // Locked again, the lock runs out by itself; and a window that has passed
  // starts over.
  for (uint32_t i = 0; i < batas; ++i) gagal(t, "10.0.3." + std::to_string(i), w, akun);
  EXPECT_TRUE(t.sisa_kunci("10.0.4.1", akun, w + TabelGagalMasuk::PER_AKUN.lama_kunci - 1s));
  EXPECT_FALSE(t.sisa_kunci("10.0.4.1", akun, w + TabelGagalMasuk::PER_AKUN.lama_kunci));
  for (uint32_t i = 0; i + 1 < batas; ++i) gagal(t, "10.0.5." + std::to_string(i), w + 2000s, akun);
  gagal(t, "10.0.5.9", w + 2000s + TabelGagalMasuk::PER_AKUN.jendela + 1s, akun);
  EXPECT_EQ(t.entri_akun(*akun)->jumlah, 1u);
}

// A known device's wrong passwords count against its own entry, never the
// account's; past its limit it is, until its lock ends, a device like any
// other, counted on the account and held by the account's lock. Its success
// frees its own count only, never the account's lock.
TEST(GagalMasuk, PerangkatDikenalPunyaHitunganSendiri) {
  TabelGagalMasuk t;
  Jam::time_point t0{};
  const std::string akun = "akun-x", hp = "perangkat hp";
  const auto batas = TabelGagalMasuk::PER_PERANGKAT.batas_gagal;
  auto dari_hp = [&](const std::string& alamat) {
    TabelGagalMasuk::Percobaan p{alamat, akun, akun, "pemilik"};
    p.perangkat = hp;
    return p;
  };
  for (uint32_t i = 0; i < batas; ++i) {
    auto p = dari_hp("10.0.1." + std::to_string(i));
    ASSERT_FALSE(t.mulai(p, t0 + i * 1s));
    EXPECT_EQ(p.akun, hp);
    EXPECT_FALSE(p.bebaskan);
    auto kunci = t.selesai(p, false);
    ASSERT_EQ(kunci.size(), i + 1 == batas ? 1u : 0u);
    if (!kunci.empty()) EXPECT_EQ(kunci[0].jenis, Jenis::perangkat);
  }
  EXPECT_FALSE(t.entri_akun(akun));
  EXPECT_FALSE(t.sisa_kunci("10.0.2.1", akun, t0 + batas * 1s));  // the account is free for others

  const auto w = t0 + batas * 1s;
  for (uint32_t i = 0; i < batas; ++i) {
    auto p = dari_hp("10.0.3." + std::to_string(i));
    ASSERT_FALSE(t.mulai(p, w));
    EXPECT_EQ(p.akun, akun);
    EXPECT_FALSE(p.perangkat);
    t.selesai(p, false);
  }
  auto p = dari_hp("10.0.4.1");
  ASSERT_TRUE(t.mulai(p, w));
  EXPECT_EQ(t.mulai(p, w)->jenis, Jenis::akun);

  // The device's lock ends a second before the account's: known again, its
  // right password passes, and the account stays locked for the rest.
  const auto nanti = t0 + (batas - 1) * 1s + TabelGagalMasuk::PER_PERANGKAT.lama_kunci;
  p = dari_hp("10.0.4.2");
  ASSERT_FALSE(t.mulai(p, nanti));
  EXPECT_EQ(p.akun, hp);
  t.selesai(p, true);
  EXPECT_FALSE(t.entri_akun(hp));
  EXPECT_TRUE(t.sisa_kunci("10.0.4.3", akun, nanti));
  EXPECT_EQ(t.entri_akun(akun)->jumlah, batas);
}

// Five wrong passwords from one device lock it for 5 minutes; six more from
// another lock the account for 15: every refusal names the lock that ends
// last, with its true wait.
TEST(GagalMasuk, PenolakanMenyebutKunciYangBerakhirTerakhir) {
  TabelGagalMasuk t;
  Jam::time_point t0{};
  const std::optional<std::string> akun = "akun-x";
  for (int i = 0; i < 5; ++i) gagal(t, "10.0.0.1", t0 + i * 1s, akun);  // device 1 locked at 4 s
  for (int i = 0; i < 5; ++i) gagal(t, "10.0.0.2", t0 + (5 + i) * 1s, akun);  // the account at 9 s
  struct Kasus {
    std::string alamat;
    std::chrono::seconds saat;
    Jenis jenis;
    int64_t menit;
  } kasus[] = {
      {"10.0.0.1", 10s, Jenis::akun, 15},    // both: the account's ends last
      {"10.0.0.2", 10s, Jenis::akun, 15},    // device 2 is locked too (its fifth), the account longer
      {"10.0.0.9", 10s, Jenis::akun, 15},
      {"10.0.0.1", 310s, Jenis::akun, 10},   // device 1's has ended: "10 menit" is true now
      {"10.0.0.1", 908s, Jenis::akun, 1},
  };
  for (const auto& c : kasus) {
    auto k = t.sisa_kunci(c.alamat, akun, t0 + c.saat);
    ASSERT_TRUE(k) << c.alamat << " " << c.saat.count();
    EXPECT_EQ(k->jenis, c.jenis) << c.alamat << " " << c.saat.count();
    EXPECT_EQ((k->sisa_detik + 59) / 60, c.menit) << c.alamat << " " << c.saat.count();
  }
  EXPECT_FALSE(t.sisa_kunci("10.0.0.1", akun, t0 + 909s));
  // Without the account (the window's login), only the device's lock counts.
  auto k = t.sisa_kunci("10.0.0.1", TANPA_AKUN, t0 + 10s);
  ASSERT_TRUE(k);
  EXPECT_EQ(k->jenis, Jenis::alamat);
  EXPECT_EQ((k->sisa_detik + 59) / 60, 5);
}

// The forwarding headers count only from the proxy the owner named; from
// it, the address the proxy itself appended (the last one), never what the
// client wrote before it.
TEST(AlamatKlien, HeaderPenerusHanyaDariProksiYangDisebutPemilik) {
  const std::optional<std::string> TANPA;
  struct Kasus {
    bool desktop;
    std::string peer;
    std::string proksi;
    Kepala h;
    std::optional<std::string> harap;
  } kasus[] = {
      // No proxy named: any program on this computer is just 127.0.0.1.
      {false, "127.0.0.1", "", {{"cf-connecting-ip", "10.0.0.7"}}, "127.0.0.1"},
      {false, "127.0.0.1", "", {{"x-forwarded-for", "10.0.0.5"}}, "127.0.0.1"},
      {false, "192.168.1.20", "", {{"x-forwarded-for", "127.0.0.1"}}, "192.168.1.20"},
      // The named proxy.
      {false, "127.0.0.1", "127.0.0.1", {{"cf-connecting-ip", "10.0.0.7"}}, "10.0.0.7"},
      {false, "127.0.0.1", "127.0.0.1", {{"x-forwarded-for", "10.0.0.5, 10.0.0.1"}}, "10.0.0.1"},
      {false, "127.0.0.1", "127.0.0.1", {{"x-forwarded-for", " 10.0.0.9 "}}, "10.0.0.9"},
      {false, "192.168.1.5", "192.168.1.5", {{"x-forwarded-for", "fe80::1"}}, "fe80::1"},
      {false, "::ffff:192.168.1.5", "192.168.1.5", {{"x-forwarded-for", "10.0.0.3"}}, "::ffff:192.168.1.5"},
      // From it, nothing usable: no address at all, never the proxy's own.
      {false, "127.0.0.1", "127.0.0.1", {{"cf-connecting-ip", "bukan-ip"}, {"x-forwarded-for", "10.0.0.5"}}, TANPA},
      {false, "127.0.0.1", "127.0.0.1", {{"x-forwarded-for", "10.0.0.5, "}}, TANPA},
      {false, "127.0.0.1", "127.0.0.1", {{"x-forwarded-for", ""}}, TANPA},
      // Neither header: straight from a program on the proxy's computer.
      {false, "127.0.0.1", "127.0.0.1", {}, "127.0.0.1"},
      // Another peer than the named proxy, and the window: their own address.
      {false, "127.0.0.1", "192.168.1.5", {{"x-forwarded-for", "10.0.0.5"}}, "127.0.0.1"},
      {false, "192.168.1.6", "192.168.1.5", {{"x-forwarded-for", "10.0.0.5"}}, "192.168.1.6"},
      {true, "127.0.0.1", "127.0.0.1", {{"x-forwarded-for", "10.0.0.5"}}, "127.0.0.1"},
  };
  for (auto& k : kasus)
    EXPECT_EQ(alamat_klien(k.desktop, k.peer, k.h, k.proksi), k.harap) << k.peer << " " << k.proksi;
  EXPECT_TRUE(ip_loopback("127.8.9.1"));
  EXPECT_TRUE(ip_loopback("::1"));
  EXPECT_FALSE(ip_loopback("128.0.0.1"));
}

TEST(Header, NilaiDenganByteDiLuarAsciiTerlihatDianggapTidakAda) {
  Kepala h = {{"x-token", "abc\x80"}, {"x-sesi", "a\tb"}};
  EXPECT_FALSE(header_sah(h, "x-token"));
  EXPECT_EQ(header_sah(h, "x-sesi"), "a\tb");
  EXPECT_EQ(ip_diteruskan(std::string("1.2.3.4")), "1.2.3.4");
  EXPECT_EQ(ip_diteruskan(std::string("1.2.3.4,5.6.7.8")), "5.6.7.8");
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
      {std::unexpected(Galat("Silakan masuk dulu.", JenisGalat::sesi)), {}, 401,
       {{"galat", "Silakan masuk dulu."}, {"masuk", true}}},
      {std::unexpected(Galat("Sudah diubah.", JenisGalat::bentrok)), {}, 409, {{"galat", "Sudah diubah."}, {"bentrok", true}}},
      // The kind says what a refusal is, never its first words.
      {std::unexpected(Galat("BENTROK: Sudah diubah.")), {}, 422, {{"galat", "BENTROK: Sudah diubah."}}},
      {std::unexpected(Galat(PESAN_DISK_PENUH, JenisGalat::disk)), {}, 422,
       {{"galat", PESAN_DISK_PENUH}, {"disk", true}}},
      {std::unexpected(std::string("Proyek tidak ditemukan.")), {}, 422, {{"galat", "Proyek tidak ditemukan."}}},
      // A failure of the machine is the server's: its words stay in the log.
      {std::unexpected(galat_db("no such column: rahasia")), {}, 500, {{"galat", PESAN_GAGAL_SERVER}}},
      {std::unexpected(awali("Simpan gagal: ", galat_db("disk I/O error"))), {}, 500, {{"galat", PESAN_GAGAL_SERVER}}},
      {std::unexpected(galat_program("x")), {}, 500, {{"galat", PESAN_GAGAL_SERVER}}},
      // A row that is not there is the user's to know, in its own words.
      {std::unexpected(galat_tidak_ada("tukang t1 tidak ditemukan")), {}, 422,
       {{"galat", "Galat database: tukang t1 tidak ditemukan"}}},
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
      {"  http://192.168.1.10:8787/  ", "https://192.168.1.10:8787"},
      {"192.168.1.10", "https://192.168.1.10:8787"},
      {"gudang-01:9000", "https://gudang-01:9000"},
      {"gudang:+90", "https://gudang:90"},
      {"https://192.168.1.10:8787", "https://192.168.1.10:8787"},
      {"ftp://192.168.1.10:8787", std::nullopt},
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
      {std::string(63, 'a') + ".lan:9000", "https://" + std::string(63, 'a') + ".lan:9000"},
      // 253 characters is the longest name; 254 is one too many.
      {nama_253, "https://" + nama_253 + ":8787"},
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
      // An address of an earlier version is read as its HTTPS one.
      {R"({"kantor":true,"port":9000,"klien":"http://a:1"})", true, 9000, "https://a:1"},
      {R"({"klien":"https://a:1","otoritas":"bukan sertifikat"})", false, 8787, "https://a:1"},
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
    EXPECT_EQ(p.otoritas, "") << k.isi;
    EXPECT_EQ(p.proksi, "") << k.isi;
  }
  // A proxy is believed only as an IP address.
  for (auto [isi, proksi] : {std::pair{R"({"proksi":" 127.0.0.1"})", "127.0.0.1"}, {R"({"proksi":"::1"})", "::1"},
                             {R"({"proksi":"proksi.lan"})", ""}, {R"({"proksi":1})", ""}}) {
    tulis(isi);
    EXPECT_EQ(baca_pengaturan_server(f).proksi, proksi) << isi;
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

// Every address of every interface that is up: a private address on a
// second interface, which no route of its own leads to, as much as the one
// the default route uses; loopback only when asked (the certificate takes
// it, the list for other devices does not).
TEST(AlamatLan, SemuaAntarmukaBukanHanyaRute) {
  auto ip = [](uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return (uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | d;
  };
  const std::vector<AlamatAntarmuka> daftar = {
      {"lo", ip(127, 0, 0, 1), true},          {"eth0", ip(192, 168, 1, 10), true},
      {"eth1", ip(10, 77, 0, 5), true},        {"tailscale0", ip(100, 70, 1, 2), true},
      {"wlan0", ip(172, 20, 3, 4), false},     {"eth0", ip(203, 0, 113, 5), true},
      {"eth1", ip(10, 77, 0, 5), true},        {"lo", ip(127, 0, 1, 1), true},
      {"eth2", 0, true},
  };
  EXPECT_EQ(pilih_ip_antarmuka(daftar, false),
            (std::vector<std::string>{"192.168.1.10", "10.77.0.5", "100.70.1.2", "203.0.113.5"}));
  EXPECT_EQ(pilih_ip_antarmuka(daftar, true),
            (std::vector<std::string>{"127.0.0.1", "192.168.1.10", "10.77.0.5", "100.70.1.2", "203.0.113.5",
                                      "127.0.1.1"}));
}

// The same through the system: in a network namespace of its own (nothing
// outside it is touched), an address on the loopback interface with no
// route of its own is found, and the certificate names it.
TEST(AlamatLan, AlamatTanpaRuteDiNamespaceSendiri) {
  if (std::getenv("KESTROVA_UJI_ALAMAT_LAN")) GTEST_SKIP() << "alamat diberikan lewat lingkungan";
  if (std::system("command -v ip >/dev/null 2>&1") != 0) GTEST_SKIP() << "tanpa perintah ip";
  int pipa[2];
  ASSERT_EQ(pipe(pipa), 0);
  pid_t anak = fork();
  ASSERT_GE(anak, 0);
  if (anak == 0) {
    close(pipa[0]);
    std::string hasil;
    // Unprivileged, in a user namespace of its own too, mapped to root
    // there so that the `ip` it runs keeps the namespace's rights.
    auto sebagai_root = [](uid_t uid, gid_t gid) {
      std::ofstream("/proc/self/setgroups") << "deny";
      std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
      std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
      return true;
    };
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWNET) != 0 &&
        !(unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0 && sebagai_root(uid, gid))) {
      hasil = "lewati";
    } else if (std::system("ip link set lo up && ip addr add 10.77.0.5/32 dev lo") != 0) {
      hasil = "lewati";
    } else {
      for (const auto& n : nama_mesin()) hasil += n + ",";
      hasil += "|";
      for (const auto& n : cari_ip_lan()) hasil += n + ",";
    }
    (void)!write(pipa[1], hasil.data(), hasil.size());
    _exit(0);
  }
  close(pipa[1]);
  std::string hasil;
  char buf[512];
  for (ssize_t n; (n = read(pipa[0], buf, sizeof buf)) > 0;) hasil.append(buf, static_cast<size_t>(n));
  close(pipa[0]);
  int st = 0;
  waitpid(anak, &st, 0);
  if (hasil == "lewati") GTEST_SKIP() << "namespace jaringan tidak tersedia";
  auto [nama, lan] = std::pair{hasil.substr(0, hasil.find('|')), hasil.substr(hasil.find('|') + 1)};
  EXPECT_NE(nama.find("10.77.0.5,"), std::string::npos) << nama;
  EXPECT_NE(nama.find("127.0.0.1,"), std::string::npos) << nama;
  EXPECT_EQ(lan, "10.77.0.5,") << lan;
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
  auto dir = std::filesystem::temp_directory_path() / ("uji-teruskan-" + std::to_string(getpid()));
  auto sertifikat = SertifikatKantor::buka(dir.string());
  ASSERT_TRUE(sertifikat) << sertifikat.error();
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
  kantor.pakai_tls([s = *sertifikat] { return s->konteks(); }, [](Permintaan&) { return Respons{}; });
  auto port = kantor.ikat("127.0.0.1", 0);
  ASSERT_TRUE(port);
  kantor.mulai();
  k->klien = "https://127.0.0.1:" + std::to_string(*port);
  k->klien_otoritas = (*sertifikat)->bahan().otoritas_pem;
  const std::string dikirim = R"({"proyek_id": "p1",  "nama_file" : "a.csv", "b": 2.50, "a": [1], "isi": ")" +
                              base64_enkode(std::string(70'000, 'x')) + "\"}";
  std::string badan = dikirim;
  Jawaban j = jawab_api(KeadaanRouter{k, true}, "127.0.0.1", "rab.impor_baca", {{"x-sesi", "abc"}}, badan);
  kantor.stop();
  EXPECT_EQ(j.status, 207);
  EXPECT_EQ(j.isi, R"({"hasil":1})");
  EXPECT_EQ(diterima, dikirim);
  EXPECT_EQ(sesi, "abc");
  std::filesystem::remove_all(dir);
}

// A sibling-estimator project file is read whole before the call's turn on
// the connection: while the reading is held up half-way, from its private
// copy, the connection is free and another user's call gets its answer.
// Once the import has its turn (refused here for its right) the copy is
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
  // A signed-in user without the right to import: the file is read, then
  // the gate refuses the call.
  ASSERT_TRUE(k->db.ubah("INSERT INTO pengguna(id, nama, login, sandi, aktif, dibuat, diubah) "
                         "VALUES ('tamu-id', 'Tamu', 'tamu', 'x', 1, '1', '1')"));
  auto sesi = buat_sesi(k->db, "tamu-id");
  ASSERT_TRUE(sesi) << sesi.error();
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
  std::thread t([&] { j = jawab_api(KeadaanRouter{k, false}, "10.0.0.9", "impor.kestrova", {{"x-sesi", *sesi}}, badan); });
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
  EXPECT_EQ(j.status, 422) << j.isi;
  EXPECT_EQ(salinan(), 0);
  if (tmpdir_lama.empty()) ::unsetenv("TMPDIR");
  else ::setenv("TMPDIR", tmpdir_lama.c_str(), 1);
  k->db = Db();
  fs::remove_all(dir);
}

// Which calls may run beside the writer, told by name before any call.
TEST(Pembaca, OperasiYangHanyaMembaca) {
  struct Kasus {
    const char* nama;
    bool baca;
  } kasus[] = {
      {"proyek.revisi", true},     {"proyek.daftar", true},   {"proyek.hitung", true}, {"kas.daftar", true},
      {"lapangan.rekap", true},    {"lapangan.ringkas", true}, {"rab.impor_periksa", true},
      {"ekspor.excel", true},      {"info", true},             {"sesi.saya", true},
      {"sesi.masuk", false},       {"sesi.keluar", false},     {"sesi.ganti_sandi", false},
      {"sesi.siapkan", false},     {"item.ubah", false},       {"kas.simpan", false},
      {"kaskecil.kirim", false},   {"satuan.simpan", false},   {"tak.dikenal", false},
  };
  for (const auto& k : kasus) {
    const BarisOperasi* b = baris_operasi(k.nama);
    EXPECT_EQ(b && operasi_hanya_baca(*b), k.baca) << k.nama;
  }
}

// A read gets its answer while the writer is held by someone else for as
// long as that lasts (a long import, say); a read whose session's last use
// is due waits for the writer just for that write, and then it is written.
// A restore waits for reads in progress and holds new ones back.
TEST(Pembaca, BacaanTidakMenungguPenulis) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("api-pembaca-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const int64_t awal = 1'800'000'000'000;
  atur_jam_uji(awal);
  auto k = std::make_shared<KeadaanServer>();
  const std::string jalur = (dir / "ruang-kerja.db").string();
  auto d = Db::buka(jalur);
  ASSERT_TRUE(d) << d.error();
  k->db = std::move(*d);
  ASSERT_TRUE(buka_database(k->db));
  k->pembaca.atur(jalur, 4);
  auto siap = operasi_sesi(k->db, baris_uji("sesi.siapkan"), json{{"nama", "Pemilik"}, {"login", "pemilik"}, {"sandi", "rahasia1"}});
  ASSERT_TRUE(siap && *siap);
  const std::string sesi = (**siap)["sesi"];
  std::optional<int64_t> rev;
  auto proyek = jalankan_operasi(k->db, sesi, "proyek.buat", json{{"nama", "Gedung"}}, rev);
  ASSERT_TRUE(proyek) << proyek.error();
  const std::string badan = json{{"proyek_id", (*proyek)["id"]}}.dump();
  const Kepala h = {{"x-sesi", sesi}, {"content-type", "application/json"}};
  auto revisi = [&] {
    return std::async(std::launch::async, [&] {
      std::string b = badan;
      return jawab_api(KeadaanRouter{k, false}, "10.0.0.7", "proyek.revisi", h, b);
    });
  };
  auto terakhir = [&] {
    return k->db.nilai<std::string>("SELECT terakhir FROM sesi WHERE token_hash = ?1", hash_token(sesi)).value();
  };

  {
    std::unique_lock penulis(k->db_kunci);
    auto j = revisi();
    ASSERT_EQ(j.wait_for(60s), std::future_status::ready) << "a read waited for the writer";
    auto r = j.get();
    EXPECT_EQ(r.status, 200) << r.isi;
    EXPECT_EQ(json::parse(r.isi)["hasil"]["revisi"], 1);
  }

  // A minute on, the session's last use is due: written once, on the writer.
  atur_jam_uji(awal + SEGAR_SESI_MS);
  {
    auto r = revisi().get();
    EXPECT_EQ(r.status, 200) << r.isi;
  }
  EXPECT_EQ(terakhir(), std::to_string(awal + SEGAR_SESI_MS));
  // Twelve hours and more after that, the read ends the session.
  atur_jam_uji(awal + SEGAR_SESI_MS + BATAS_DIAM_SESI_MS + 1);
  {
    auto r = revisi().get();
    EXPECT_EQ(r.status, 401) << r.isi;
  }
  EXPECT_EQ(terakhir(), std::nullopt);

  // A large read while the budget of large working sets is full is put
  // aside, not answered and not refused; a light read goes at once, and the
  // large one is answered once a share is free.
  {
    auto masuk = operasi_sesi(k->db, baris_uji("sesi.masuk"), json{{"login", "pemilik"}, {"sandi", "rahasia1"}});
    ASSERT_TRUE(masuk && *masuk);
    const Kepala h2 = {{"x-sesi", (**masuk)["sesi"].get<std::string>()}, {"content-type", "application/json"}};
    auto panggil = [&](const char* nama, std::string b) { return jawab_api(KeadaanRouter{k, false}, "10.0.0.7", nama, h2, b); };
    const std::string buka = json{{"id", (*proyek)["id"]}}.dump();
    atur_anggaran_kerja(1);
    auto penuh = ambil_jatah_kerja(1);
    ASSERT_TRUE(penuh);
    auto tunda = panggil("proyek.buka", buka);
    // Its share as large as its working set is estimated.
    EXPECT_EQ(tunda.tunggu_kerja, perkiraan_kerja_besar(k->db, baris_uji("proyek.buka"), json::parse(buka)));
    EXPECT_GT(tunda.tunggu_kerja, 0u);
    EXPECT_TRUE(tunda.isi.empty());
    EXPECT_EQ(panggil("proyek.revisi", badan).status, 200);
    penuh.reset();
    auto r = panggil("proyek.buka", buka);
    EXPECT_EQ(r.tunggu_kerja, 0u);
    EXPECT_EQ(r.status, 200) << r.isi.substr(0, 200);

    // Classed by the working set it is estimated to come to: while the
    // large reads hold the whole budget, a read that is small for it (a
    // thirty-second: here 2 MiB; a register of a few movements, the
    // journal of a company just begun) goes at once; the estimate of a
    // project, 8 MiB at least, waits.
    atur_anggaran_kerja(std::size_t{64} << 20);
    auto besar = ambil_jatah_kerja(std::size_t{64} << 20);
    ASSERT_TRUE(besar);
    struct Kasus {
      const char* nama;
      std::string badan;
      bool menunggu;
    };
    for (const Kasus& c : {Kasus{"akun.laporan", "{}", false}, Kasus{"stok.riwayat", badan, false},
                           Kasus{"proyek.buka", buka, true}}) {
      SCOPED_TRACE(c.nama);
      auto j = panggil(c.nama, c.badan);
      EXPECT_EQ(j.tunggu_kerja > 0, c.menunggu);
      if (!c.menunggu) EXPECT_EQ(j.status, 200) << j.isi.substr(0, 200);
    }
    // The estimate of a register grows with its rows: a project's stock
    // movements.
    const size_t sedikit = perkiraan_kerja_besar(k->db, baris_uji("stok.riwayat"), json::parse(badan));
    ASSERT_TRUE(k->db.ubah("WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < 5000) "
                           "INSERT INTO opname(id, proyek_id, tanggal, kunci, nama, satuan, tercatat, fisik, selisih, "
                           "alasan, pembuat_id, pembuat, dibuat) SELECT 'op' || v, ?1, '2026-01-02', 'k' || v, 'Semen', "
                           "'zak', 0, 1, 1, '', 'u', 'uji', '0' FROM n",
                           (*proyek)["id"].get<std::string>()));
    EXPECT_GE(perkiraan_kerja_besar(k->db, baris_uji("stok.riwayat"), json::parse(badan)), sedikit + 5000 * 512);
    EXPECT_TRUE(panggil("stok.riwayat", badan).tunggu_kerja > 0);
    besar.reset();
    atur_anggaran_kerja(KERJA_BESAR_BAWAAN);
  }

  // The guard of a restore: it waits for the read that is running.
  std::promise<void> mulai_baca, boleh_selesai;
  auto selesai = boleh_selesai.get_future().share();
  auto baca = std::async(std::launch::async, [&] {
    return k->pembaca.jalankan([&](Db&) {
      mulai_baca.set_value();
      selesai.wait();
    });
  });
  mulai_baca.get_future().wait();
  std::atomic<bool> ditahan{false};
  auto tahan = std::async(std::launch::async, [&] {
    KolamPembaca::Tahan t(k->pembaca);
    ditahan = true;
  });
  EXPECT_EQ(tahan.wait_for(0s), std::future_status::timeout);
  EXPECT_FALSE(ditahan);
  boleh_selesai.set_value();
  EXPECT_TRUE(baca.get());
  tahan.get();
  EXPECT_TRUE(ditahan);

  atur_jam_uji(std::nullopt);
  k->db = Db();
  fs::remove_all(dir);
}

// ---- logins through the handler ---------------------------------------------------

// A workspace in memory with its owner "pemilik" (password "rahasia-123").
struct RuangMasuk {
  std::shared_ptr<KeadaanServer> k = std::make_shared<KeadaanServer>();
  std::string kode;  // the recovery code

  RuangMasuk() {
    auto d = Db::buka(":memory:");
    EXPECT_TRUE(d) << d.error();
    k->db = std::move(*d);
    EXPECT_TRUE(buka_database(k->db));
    Jawaban j = panggil("127.0.0.1", "sesi.siapkan",
                        {{"nama", "Pemilik Uji"}, {"login", "pemilik"}, {"sandi", "rahasia-123"}});
    EXPECT_EQ(j.status, 200) << j.isi;
    kode = json::parse(j.isi)["hasil"].value("kode_pemulihan", "");
  }
  Jawaban panggil(const std::string& ip, std::string_view nama, const json& args) {
    std::string badan = args.dump();
    return jawab_api(KeadaanRouter{k, false}, ip, nama, {}, badan);
  }
  Jawaban masuk(const std::string& ip, const std::string& sandi, const std::string& login = "pemilik",
                const Kepala& h = {}) {
    std::string badan = json{{"login", login}, {"sandi", sandi}}.dump();
    return jawab_api(KeadaanRouter{k, false}, ip, "sesi.masuk", h, badan);
  }
  // Through the window's own listener, with its token.
  Jawaban jendela(std::string_view nama, const json& args) {
    k->token_desktop = "token-jendela";
    std::string badan = args.dump();
    return jawab_api(KeadaanRouter{k, true}, "127.0.0.1", nama, {{"x-token", "token-jendela"}}, badan);
  }
  Jawaban pulihkan(const std::string& ip, const std::string& kode_ini, const std::string& sandi) {
    return panggil(ip, "sesi.pulihkan", {{"kode", kode_ini}, {"login", "pemilik"}, {"sandi", sandi}});
  }
  // The signed-in session of a reply works for a call that needs one.
  bool sesi_berlaku_dari(const Jawaban& j) {
    std::string sesi = json::parse(j.isi)["hasil"].value("sesi", "");
    std::string badan = "{}";
    return !sesi.empty() &&
           jawab_api(KeadaanRouter{k, false}, "10.9.9.9", "sesi.saya", {{"x-sesi", sesi}}, badan).status == 200;
  }
};

std::string galat(const Jawaban& j) { return json::parse(j.isi).value("galat", ""); }

const std::string KUNCI_ALAMAT = "Terlalu banyak percobaan masuk yang salah dari komputer ini. Coba lagi dalam 5 menit.";
const std::string KUNCI_AKUN =
    "Terlalu banyak percobaan masuk yang salah untuk akun ini. Coba lagi dalam 15 menit, atau masuk dari perangkat "
    "yang pernah dipakai masuk ke akun ini, atau lewat jendela program di komputer server.";
// A known device past its own tries, the account locked too.
const std::string KUNCI_PERANGKAT =
    "Terlalu banyak percobaan masuk yang salah dari perangkat ini untuk akun ini. Coba lagi dalam 15 menit, atau "
    "lewat jendela program di komputer server.";
const std::string KUNCI_PULIH =
    "Terlalu banyak kode pemulihan yang salah untuk akun ini. Coba lagi dalam 15 menit, atau pakai kode itu di "
    "jendela program di komputer server.";

const std::string KUNCI_PULIH_LAIN =
    "Terlalu banyak kode pemulihan dicoba untuk nama pengguna yang tidak bisa dipulihkan dengan kode (kode pemulihan "
    "hanya untuk akun yang mengelola pengguna, mis. direktur). Coba lagi dalam 15 menit, dan periksa nama "
    "penggunanya.";

// The device cookie a login reply sets, and its token.
std::string kuki_dari(const Jawaban& j) {
  for (const auto& [h, v] : j.header)
    if (h == "set-cookie") return v;
  return "";
}
std::string token_dari(const Jawaban& j) {
  std::string k = kuki_dari(j);
  const std::string awal = "kestrova_perangkat=";
  if (!k.starts_with(awal)) return "";
  k = k.substr(awal.size());
  return k.substr(0, k.find_first_of(".;"));
}
Kepala dengan_kuki(const std::string& nilai) { return {{"cookie", "lain=1; kestrova_perangkat=" + nilai}}; }

// A hundred wrong logins at once from one address: no more are checked
// than the limit lets through; the rest are refused before any check.
TEST(Masuk, SerbuanSerentakTidakMelewatiBatas) {
  RuangMasuk r;
  constexpr int N = 100;
  std::vector<Jawaban> j(N);
  const uint64_t sebelum = jumlah_cek_sandi();
  {
    std::vector<std::thread> t;
    for (int i = 0; i < N; ++i) t.emplace_back([&, i] { j[i] = r.masuk("10.0.0.9", "bukan-ini"); });
    for (auto& x : t) x.join();
  }
  EXPECT_EQ(jumlah_cek_sandi() - sebelum, TabelGagalMasuk::PER_ALAMAT.batas_gagal);
  int salah = 0, dikunci = 0;
  for (auto& x : j) {
    if (x.status == 422 && galat(x) == "Nama pengguna atau kata sandi salah.") ++salah;
    if (x.status == 429 && galat(x) == KUNCI_ALAMAT) ++dikunci;
  }
  EXPECT_EQ(salah, 5);
  EXPECT_EQ(dikunci, N - 5);
  // The right password from there waits too; from elsewhere it works.
  EXPECT_EQ(r.masuk("10.0.0.9", "rahasia-123").status, 429);
  EXPECT_EQ(r.masuk("10.0.0.10", "rahasia-123").status, 200);
}

// Guesses at one account from many addresses lock its password login; the
// recovery code still resets it, and the new password then opens it.
TEST(Masuk, PerAkunDanKodePemulihanTetapBisa) {
  RuangMasuk r;
  const uint32_t batas = TabelGagalMasuk::PER_AKUN.batas_gagal;
  const uint64_t sebelum = jumlah_cek_sandi();
  for (uint32_t i = 0; i < batas + 5; ++i) {
    Jawaban j = r.masuk("10.0.1." + std::to_string(i), "tebakan-" + std::to_string(i));
    EXPECT_EQ(j.status, i < batas ? 422 : 429) << i;
    if (i >= batas) EXPECT_EQ(galat(j), KUNCI_AKUN);
  }
  EXPECT_EQ(jumlah_cek_sandi() - sebelum, batas);
  // The same name as typed differently is the same account.
  EXPECT_EQ(galat(r.masuk("10.0.2.1", "rahasia-123", "  PEMILIK ")), KUNCI_AKUN);
  // Another account is not locked by it.
  EXPECT_EQ(galat(r.masuk("10.0.2.2", "apa-saja", "orang-lain")), "Nama pengguna atau kata sandi salah.");

  // The reset signs in at once, and the new password then opens it too.
  Jawaban p = r.pulihkan("10.0.2.3", r.kode, "sandi-baru-1");
  ASSERT_EQ(p.status, 200) << p.isi;
  EXPECT_TRUE(r.sesi_berlaku_dari(p));
  EXPECT_EQ(r.masuk("10.0.2.4", "rahasia-123").status, 422);
  Jawaban baru = r.masuk("10.0.2.5", "sandi-baru-1");
  EXPECT_EQ(baru.status, 200) << baru.isi;
}

// Guesses from the network lock the account on the office listener, never
// in the window on the server computer; each lock-out is written to the
// audit trail and to standard error with the account and the addresses,
// and the users page shows it.
TEST(Masuk, JendelaTidakTerkunciDanPenguncianTercatat) {
  RuangMasuk r;
  const uint32_t batas = TabelGagalMasuk::PER_AKUN.batas_gagal;
  ::testing::internal::CaptureStderr();
  for (uint32_t i = 0; i < batas; ++i) r.masuk("10.0.1." + std::to_string(i), "tebakan");
  const std::string keluaran = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(galat(r.masuk("10.0.2.1", "rahasia-123")), KUNCI_AKUN);
  EXPECT_NE(keluaran.find("masuk dikunci 15 menit (akun); akun: \"pemilik\"; dari: \"10.0.1.0\", \"10.0.1.1\""),
            std::string::npos)
      << keluaran;

  // The window: wrong passwords there count only for its own address, and
  // the right one opens the account at once.
  EXPECT_EQ(r.jendela("sesi.masuk", {{"login", "pemilik"}, {"sandi", "salah-lagi"}}).status, 422);
  Jawaban j = r.jendela("sesi.masuk", {{"login", "pemilik"}, {"sandi", "rahasia-123"}});
  ASSERT_EQ(j.status, 200) << j.isi;
  // Signed in there, the owner has freed the account for everyone.
  EXPECT_EQ(r.masuk("10.0.2.2", "rahasia-123").status, 200);

  auto baris = r.k->db.semua("SELECT pengguna_nama, data FROM jejak WHERE operasi = 'sesi.dikunci'");
  ASSERT_TRUE(baris);
  ASSERT_EQ(baris->size(), 1u);
  EXPECT_EQ((*baris)[0]["pengguna_nama"], "sistem");
  json data = json::parse((*baris)[0]["data"].get<std::string>());
  EXPECT_EQ(data["jenis"], "akun");
  EXPECT_EQ(data["login"], json::array({"pemilik"}));
  EXPECT_EQ(data["alamat"].size(), batas);
  EXPECT_EQ(data["menit"], 15);

  std::string sesi = json::parse(j.isi)["hasil"]["sesi"];
  std::string badan = "{}";
  Jawaban daftar = jawab_api(KeadaanRouter{r.k, false}, "10.0.2.2", "pengguna.daftar", {{"x-sesi", sesi}}, badan);
  ASSERT_EQ(daftar.status, 200) << daftar.isi;
  json u = json::parse(daftar.isi)["hasil"][0];
  ASSERT_TRUE(u.contains("terakhir_dikunci")) << u.dump();
  EXPECT_EQ(u["terakhir_dikunci"]["jenis"], "akun");
  EXPECT_EQ(u["terakhir_dikunci"]["alamat"], data["alamat"]);
  // Shown while the lock lasts, with its end; once it has ended, no more.
  const int64_t mulai = std::stoll(u["terakhir_dikunci"]["waktu"].get<std::string>());
  const int64_t sampai = std::stoll(u["terakhir_dikunci"]["sampai"].get<std::string>());
  EXPECT_EQ(sampai, mulai + 15 * 60'000);
  for (const auto& [jam, tampak] : {std::pair{sampai - 1, true}, std::pair{sampai, false}}) {
    atur_jam_uji(jam);
    badan = "{}";
    daftar = jawab_api(KeadaanRouter{r.k, false}, "10.0.2.2", "pengguna.daftar", {{"x-sesi", sesi}}, badan);
    ASSERT_EQ(daftar.status, 200) << daftar.isi;
    EXPECT_EQ(json::parse(daftar.isi)["hasil"][0].contains("terakhir_dikunci"), tampak) << jam;
  }
  atur_jam_uji(std::nullopt);
}

// Wrong recovery codes are limited per account they name, however many
// addresses they come from: guesses naming the owner lock the owner's
// recovery only; names of no account the code may reset share one entry,
// so that made-up names give no more guesses. The window still takes the
// right code, and signs the owner in.
TEST(Masuk, KodePemulihanDibatasiPerAkun) {
  RuangMasuk r;
  const uint32_t batas = TabelGagalMasuk::PER_AKUN.batas_gagal;
  auto pulihkan_untuk = [&](const std::string& ip, const std::string& login, const std::string& kode) {
    return r.panggil(ip, "sesi.pulihkan", {{"kode", kode}, {"login", login}, {"sandi", "sandi-baru-1"}});
  };
  // Made-up names, each another: one entry for all of them.
  for (uint32_t i = 0; i < batas + 2; ++i) {
    Jawaban j = pulihkan_untuk("10.0.5." + std::to_string(i), "tamu-" + std::to_string(i), "AAAA-BBBB-CCCC-DDDD");
    EXPECT_EQ(j.status, i < batas ? 422 : 429) << i;
    // the lock is not the named account's: no account of that name has a code
    if (i >= batas) EXPECT_EQ(galat(j), KUNCI_PULIH_LAIN);
  }
  // The owner's own recovery is not held by them.
  const uint64_t sebelum = jumlah_cek_sandi();
  for (uint32_t i = 0; i < 2 * batas; ++i) {
    Jawaban j = r.pulihkan("10.0.3." + std::to_string(i), "AAAA-BBBB-CCCC-DDDD", "sandi-baru-1");
    EXPECT_EQ(j.status, i < batas ? 422 : 429) << i;
    if (i >= batas) {
      EXPECT_EQ(galat(j), KUNCI_PULIH);
    }
  }
  EXPECT_EQ(jumlah_cek_sandi() - sebelum, batas);
  // The right code from the network waits too; the password login does not.
  EXPECT_EQ(r.pulihkan("10.0.4.1", r.kode, "sandi-baru-1").status, 429);
  EXPECT_EQ(r.masuk("10.0.4.2", "rahasia-123").status, 200);
  Jawaban p = r.jendela("sesi.pulihkan", {{"kode", r.kode}, {"login", "pemilik"}, {"sandi", "sandi-baru-1"}});
  ASSERT_EQ(p.status, 200) << p.isi;
  EXPECT_TRUE(r.sesi_berlaku_dari(p));
  EXPECT_EQ(r.k->db.nilai<int64_t>("SELECT count(*) FROM jejak WHERE operasi = 'sesi.dikunci' "
                                   "AND json_extract(data, '$.jenis') = 'pemulihan'")
                .value()
                .value_or(0),
            2);
}

// A device that signed in to the account before carries its token, and
// guesses at the account from elsewhere do not hold it; every other device
// (none, a made-up token, another account's) is held as before, also after
// the known device has signed in.
TEST(Masuk, PerangkatDikenalTidakTerkunciOlehTebakanAkun) {
  RuangMasuk r;
  Jawaban pertama = r.masuk("10.0.7.1", "rahasia-123");
  ASSERT_EQ(pertama.status, 200) << pertama.isi;
  const std::string token = token_dari(pertama);
  ASSERT_EQ(token.size(), 64u) << kuki_dari(pertama);
  EXPECT_TRUE(kuki_dari(pertama).ends_with("; Path=/api/; Max-Age=15552000; HttpOnly; Secure; SameSite=Strict"));
  // Kept as its digest only.
  EXPECT_EQ(r.k->db.nilai<int64_t>("SELECT count(*) FROM perangkat_dikenal WHERE token_hash = ?1", hash_token(token))
                .value()
                .value_or(0),
            1);
  EXPECT_EQ(r.k->db.nilai<int64_t>("SELECT count(*) FROM perangkat_dikenal WHERE token_hash = ?1", token)
                .value()
                .value_or(0),
            0);

  // Guesses from many devices lock the account for unknown devices.
  const uint32_t batas = TabelGagalMasuk::PER_AKUN.batas_gagal;
  for (uint32_t i = 0; i < batas; ++i) r.masuk("10.0.1." + std::to_string(i), "tebakan");
  const std::string lain = std::string(64, 'a');
  struct Kasus {
    std::string dari;
    Kepala h;
    int status;
  } kasus[] = {
      {"10.0.7.2", {}, 429},
      {"10.0.7.3", dengan_kuki(lain), 429},
      {"10.0.7.4", dengan_kuki("bukan-token"), 429},
      // The known device, from another address too (a laptop moved to
      // another room), and among the tokens of other accounts.
      {"10.0.7.5", dengan_kuki(token), 200},
      {"10.0.7.6", dengan_kuki(lain + "." + token), 200},
  };
  for (const auto& k : kasus) {
    Jawaban j = r.masuk(k.dari, "rahasia-123", "pemilik", k.h);
    EXPECT_EQ(j.status, k.status) << k.dari << " " << j.isi;
    if (k.status == 429) {
      EXPECT_EQ(galat(j), KUNCI_AKUN);
    }
    // Signed in again, it keeps its token, and the cookie keeps the others.
    if (k.status == 200) {
      EXPECT_EQ(token_dari(j), token);
    }
    if (k.dari == "10.0.7.6") {
      EXPECT_NE(kuki_dari(j).find(token + "." + lain + ";"), std::string::npos) << kuki_dari(j);
    }
  }
  // Its sign-ins gave the account's lock back to no one. Its own mistakes
  // count against its token, never against the account, and its success
  // clears that count only.
  EXPECT_EQ(galat(r.masuk("10.0.7.8", "rahasia-123")), KUNCI_AKUN);
  const std::string entri_hp = "perangkat " + hash_token(token);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r.masuk("10.0.7.7", "salah", "pemilik", dengan_kuki(token)).status, 422);
  EXPECT_EQ(r.k->gagal_masuk.entri_akun(hash_token("pemilik"))->jumlah, batas);
  EXPECT_EQ(r.k->gagal_masuk.entri_akun(entri_hp)->jumlah, 4u);
  EXPECT_EQ(r.masuk("10.0.7.7", "rahasia-123", "pemilik", dengan_kuki(token)).status, 200);
  EXPECT_FALSE(r.k->gagal_masuk.entri_akun(entri_hp));
  EXPECT_EQ(galat(r.masuk("10.0.7.9", "rahasia-123")), KUNCI_AKUN);
  // The window gives no token.
  EXPECT_EQ(kuki_dari(r.jendela("sesi.masuk", {{"login", "pemilik"}, {"sandi", "rahasia-123"}})), "");
}

// Sixty wrong passwords from twenty addresses with the owner's token: ten
// are checked against the token, ten more against the account, and then
// the account is locked for every device, the known one too, until its
// lock ends. Both lock-outs are on record.
TEST(Masuk, TokenPerangkatTidakMembukaKunciAkun) {
  RuangMasuk r;
  const std::string token = token_dari(r.masuk("10.0.7.1", "rahasia-123"));
  ASSERT_EQ(token.size(), 64u);
  const uint32_t batas = TabelGagalMasuk::PER_AKUN.batas_gagal;
  const uint64_t sebelum = jumlah_cek_sandi();
  int salah = 0, dikunci = 0;
  for (int i = 0; i < 60; ++i) {
    Jawaban j = r.masuk("10.0.9." + std::to_string(i % 20), "tebakan-" + std::to_string(i), "pemilik",
                        dengan_kuki(token));
    if (j.status == 422) ++salah;
    if (j.status == 429 && galat(j) == KUNCI_PERANGKAT) ++dikunci;
  }
  EXPECT_EQ(jumlah_cek_sandi() - sebelum, 2 * batas);
  EXPECT_EQ(salah, static_cast<int>(2 * batas));
  EXPECT_EQ(dikunci, 60 - static_cast<int>(2 * batas));
  // The device is told what it can do: wait, and for how long.
  EXPECT_EQ(galat(r.masuk("10.0.7.1", "rahasia-123", "pemilik", dengan_kuki(token))), KUNCI_PERANGKAT);
  EXPECT_EQ(galat(r.masuk("10.0.7.2", "rahasia-123")), KUNCI_AKUN);
  auto jenis = r.k->db.semua("SELECT json_extract(data, '$.jenis') AS j FROM jejak WHERE operasi = 'sesi.dikunci' "
                             "ORDER BY waktu, rowid");
  ASSERT_TRUE(jenis);
  EXPECT_EQ(*jenis, (json{{{"j", "perangkat"}}, {{"j", "akun"}}}));
}

// A changed or reset password, or the account disabled and enabled again,
// takes the account's tokens back: the old token with the password that
// opens the account now is held by the account's lock like any device.
TEST(Masuk, TokenLamaTidakBerlakuSetelahSandiDigantiAtauAkunDinonaktifkan) {
  enum class Peristiwa { ganti_sandi, sandi_direktur, nonaktif_aktif, pemulihan };
  struct Kasus {
    Peristiwa apa;
    std::string login, sandi;  // the account, and its password after the event
  } kasus[] = {
      {Peristiwa::ganti_sandi, "budi", "sandi-budi-2"},
      {Peristiwa::sandi_direktur, "budi", "sandi-budi-2"},
      {Peristiwa::nonaktif_aktif, "budi", "sandi-budi-1"},
      {Peristiwa::pemulihan, "pemilik", "sandi-baru-1"},
  };
  const uint32_t batas = TabelGagalMasuk::PER_AKUN.batas_gagal;
  for (const auto& c : kasus) {
    SCOPED_TRACE(static_cast<int>(c.apa));
    RuangMasuk r;
    auto api = [&](const std::string& sesi, std::string_view nama, const json& args) {
      std::string badan = args.dump();
      Jawaban j = jawab_api(KeadaanRouter{r.k, false}, "10.0.6.1", nama, {{"x-sesi", sesi}}, badan);
      EXPECT_EQ(j.status, 200) << nama << " " << j.isi;
      return json::parse(j.isi)["hasil"];
    };
    auto sesi_dari = [](const Jawaban& j) { return json::parse(j.isi)["hasil"].value("sesi", ""); };
    const std::string pemilik = sesi_dari(r.masuk("10.0.6.1", "rahasia-123"));
    json budi = {{"nama", "Budi"}, {"login", "budi"}, {"peran", {"pelaksana"}}, {"sandi", "sandi-budi-1"}};
    budi["id"] = api(pemilik, "pengguna.simpan", budi)["id"];
    budi.erase("sandi");
    auto budi_dengan = [&](const json& tambah) {
      json a = budi;
      a.update(tambah);
      return a;
    };
    // The account's device signs in, then the event.
    Jawaban dulu = r.masuk("10.0.7.1", c.login == "budi" ? "sandi-budi-1" : "rahasia-123", c.login);
    const std::string token = token_dari(dulu);
    ASSERT_EQ(token.size(), 64u);
    switch (c.apa) {
      case Peristiwa::ganti_sandi:
        api(sesi_dari(dulu), "sesi.ganti_sandi", {{"lama", "sandi-budi-1"}, {"baru", c.sandi}});
        break;
      case Peristiwa::sandi_direktur: api(pemilik, "pengguna.simpan", budi_dengan({{"sandi", c.sandi}})); break;
      case Peristiwa::nonaktif_aktif:
        api(pemilik, "pengguna.simpan", budi_dengan({{"aktif", false}}));
        api(pemilik, "pengguna.simpan", budi_dengan({{"aktif", true}}));
        break;
      case Peristiwa::pemulihan: ASSERT_EQ(r.pulihkan("10.0.6.2", r.kode, c.sandi).status, 200); break;
    }
    for (uint32_t i = 0; i < batas; ++i) r.masuk("10.0.1." + std::to_string(i), "tebakan", c.login);
    EXPECT_EQ(galat(r.masuk("10.0.7.1", c.sandi, c.login, dengan_kuki(token))), KUNCI_AKUN);
  }
}

// Ten sign-ins with the old password race a change of it (the user's
// own, the director's) or the account's disable, lined up on the database
// turns so that the change comes right after every one of them has found
// the password right: no token of the old password is known afterwards,
// nor any session but the one that changed it.
TEST(Masuk, TokenTidakLolosDariGantiSandiYangBerbarengan) {
  enum class Peristiwa { ganti_sandi, sandi_direktur, nonaktif };
  // As many as check their passwords at once (the machine's cores, and no
  // more than the account lets run), so that all of them are checking
  // before any goes on.
  const int N = static_cast<int>(
      std::clamp(std::thread::hardware_concurrency(), 2u, TabelGagalMasuk::PER_AKUN.batas_gagal));
  static_assert(TabelGagalMasuk::PER_AKUN.batas_gagal + 2 <= GiliranDb::BATAS_BERUNTUN);
  for (Peristiwa apa : {Peristiwa::ganti_sandi, Peristiwa::sandi_direktur, Peristiwa::nonaktif}) {
    SCOPED_TRACE(static_cast<int>(apa));
    RuangMasuk r;
    auto api = [&](const std::string& sesi, std::string_view nama, const json& args) {
      std::string badan = args.dump();
      return jawab_api(KeadaanRouter{r.k, false}, "10.0.6.1", nama, {{"x-sesi", sesi}}, badan);
    };
    auto sesi_dari = [](const Jawaban& j) { return json::parse(j.isi)["hasil"].value("sesi", ""); };
    const std::string pemilik = sesi_dari(r.jendela("sesi.masuk", {{"login", "pemilik"}, {"sandi", "rahasia-123"}}));
    json budi = {{"nama", "Budi"}, {"login", "budi"}, {"peran", {"pelaksana"}}, {"sandi", "sandi-budi-1"}};
    Jawaban dibuat = api(pemilik, "pengguna.simpan", budi);
    ASSERT_EQ(dibuat.status, 200) << dibuat.isi;
    budi["id"] = json::parse(dibuat.isi)["hasil"]["id"];
    const std::string id_budi = budi["id"];
    const std::string sesi_budi = sesi_dari(r.jendela("sesi.masuk", {{"login", "budi"}, {"sandi", "sandi-budi-1"}}));

    // The sign-ins check their password while the turn is held; the held
    // turn lets go once they all wait to finish, and the change behind them.
    std::atomic<int> diperiksa{0};
    std::promise<void> semua_memeriksa, dipegang, lepas;
    auto boleh_lepas = lepas.get_future().share();
    auto sudah_dipegang = dipegang.get_future().share();
    saat_cek_sandi_masuk = [&] {
      if (++diperiksa == N) semua_memeriksa.set_value();
      sudah_dipegang.wait();
    };
    std::vector<Jawaban> j(N);
    std::vector<std::thread> t;
    for (int i = 0; i < N; ++i)
      t.emplace_back([&, i] { j[i] = r.masuk("10.2.0." + std::to_string(i), "sandi-budi-1", "budi"); });
    semua_memeriksa.get_future().wait();
    std::thread penahan([&] {
      r.k->giliran_db.jalankan([&] {
        dipegang.set_value();
        boleh_lepas.wait();
      });
    });
    sudah_dipegang.wait();
    while (r.k->giliran_db.menunggu_sekarang() < static_cast<std::size_t>(N)) std::this_thread::yield();
    std::thread ubah([&] {
      Jawaban u;
      switch (apa) {
        case Peristiwa::ganti_sandi:
          u = api(sesi_budi, "sesi.ganti_sandi", {{"lama", "sandi-budi-1"}, {"baru", "sandi-budi-2"}});
          break;
        case Peristiwa::sandi_direktur:
          budi["sandi"] = "sandi-budi-2";
          u = api(pemilik, "pengguna.simpan", budi);
          break;
        case Peristiwa::nonaktif:
          budi["aktif"] = false;
          budi.erase("sandi");
          u = api(pemilik, "pengguna.simpan", budi);
          break;
      }
      EXPECT_EQ(u.status, 200) << u.isi;
    });
    while (r.k->giliran_db.menunggu_sekarang() < static_cast<std::size_t>(N) + 1) std::this_thread::yield();
    lepas.set_value();
    for (auto& x : t) x.join();
    penahan.join();
    ubah.join();
    saat_cek_sandi_masuk = nullptr;

    std::vector<std::string> token;
    for (const auto& x : j) {
      EXPECT_EQ(x.status, 200) << x.isi;  // each found the old password right
      if (std::string k = token_dari(x); !k.empty()) token.push_back(k);
    }
    auto dikenal = perangkat_dikenal(r.k->db, token, "budi");
    ASSERT_TRUE(dikenal) << dikenal.error();
    EXPECT_FALSE(*dikenal) << "a token of the old password is still known";
    EXPECT_EQ(r.k->db.nilai<int64_t>("SELECT count(*) FROM perangkat_dikenal WHERE pengguna_id = ?1", id_budi)
                  .value()
                  .value_or(-1),
              0);
    EXPECT_EQ(r.k->db.nilai<int64_t>("SELECT count(*) FROM sesi WHERE pengguna_id = ?1 AND token_hash <> ?2",
                                     id_budi, hash_token(sesi_budi))
                  .value()
                  .value_or(-1),
              0);
  }
}

// Through a proxy on the server computer: its header names the device only
// once the owner has named the proxy. Before, every program there is
// 127.0.0.1 whatever it writes; after, a request through it whose header
// names no device is refused before any check, never counted on the proxy.
TEST(Masuk, HeaderPenerusDariProksiYangDisebut) {
  RuangMasuk r;
  auto xff = [](const std::string& a) { return Kepala{{"x-forwarded-for", a}}; };
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r.masuk("127.0.0.1", "tebakan", "pemilik", xff("10.0.5." + std::to_string(i))).status, 422);
  EXPECT_EQ(galat(r.masuk("127.0.0.1", "rahasia-123", "pemilik", xff("10.0.5.99"))), KUNCI_ALAMAT);
  EXPECT_FALSE(r.k->gagal_masuk.entri("10.0.5.0"));

  RuangMasuk q;
  q.k->proksi = "127.0.0.1";
  // What the client wrote before the proxy's own entry changes nothing.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(q.masuk("127.0.0.1", "tebakan", "pemilik", xff("10.9.9." + std::to_string(i) + ", 10.0.0.7")).status, 422);
  EXPECT_EQ(galat(q.masuk("127.0.0.1", "rahasia-123", "pemilik", xff("10.0.0.7"))), KUNCI_ALAMAT);
  EXPECT_EQ(q.masuk("127.0.0.1", "rahasia-123", "pemilik", xff("10.0.0.8")).status, 200);
  const uint64_t sebelum = jumlah_cek_sandi();
  for (const Kepala& h : {xff(""), xff("bukan-alamat"), Kepala{{"cf-connecting-ip", ""}}}) {
    Jawaban j = q.masuk("127.0.0.1", "rahasia-123", "pemilik", h);
    EXPECT_EQ(j.status, 422);
    EXPECT_EQ(galat(j), PESAN_PROKSI_TANPA_ALAMAT);
  }
  EXPECT_EQ(jumlah_cek_sandi(), sebelum);
  EXPECT_FALSE(q.k->gagal_masuk.entri("127.0.0.1"));
  // Without any, straight from a program on the proxy's computer.
  EXPECT_EQ(q.masuk("127.0.0.1", "rahasia-123").status, 200);
  // Another program on this computer is not the proxy's address: its own.
  q.k->proksi = "192.168.1.5";
  EXPECT_EQ(q.masuk("127.0.0.1", "rahasia-123", "pemilik", xff("10.0.0.7")).status, 200);
}

// The window counts its own attempts: wrong passwords typed into the
// server computer's browsers (on the office listener, from 127.0.0.1 or
// the computer's own address) never lock it, nor the other way round.
TEST(Masuk, HitunganJendelaTerpisahDariKantor) {
  RuangMasuk r;
  for (int i = 0; i < 5; ++i) r.masuk("127.0.0.1", "tebakan");
  EXPECT_EQ(galat(r.masuk("127.0.0.1", "rahasia-123")), KUNCI_ALAMAT);
  EXPECT_EQ(r.jendela("sesi.masuk", {{"login", "pemilik"}, {"sandi", "rahasia-123"}}).status, 200);

  RuangMasuk q;
  for (int i = 0; i < 5; ++i) q.jendela("sesi.masuk", {{"login", "pemilik"}, {"sandi", "tebakan"}});
  EXPECT_EQ(galat(q.jendela("sesi.masuk", {{"login", "pemilik"}, {"sandi", "rahasia-123"}})), KUNCI_ALAMAT);
  EXPECT_EQ(q.masuk("127.0.0.1", "rahasia-123").status, 200);
}

// Phones behind one Wi-Fi router: more right logins at once than one
// address may count are all answered; those past the count wait for the
// ones running, which give their count back.
TEST(Masuk, SerbuanMasukBenarDariSatuAlamatTidakDitolak) {
  RuangMasuk r;
  constexpr int N = 8;
  const std::string alamat = "10.0.0.20";
  const uint32_t batas = TabelGagalMasuk::PER_ALAMAT.batas_gagal;
  std::atomic<bool> terlihat{false};
  // Every check waits until all the counted attempts have started and the
  // rest wait on them: the moment that refused them before.
  saat_cek_sandi_masuk = [&] {
    while (!terlihat) {
      if (r.k->gagal_masuk.entri(alamat).value_or(TabelGagalMasuk::Entri{}).jumlah >= batas &&
          r.k->gagal_masuk.menunggu_sekarang() >= N - batas)
        terlihat = true;
      else
        std::this_thread::yield();
    }
  };
  std::vector<Jawaban> j(N);
  {
    std::vector<std::thread> t;
    for (int i = 0; i < N; ++i) t.emplace_back([&, i] { j[i] = r.masuk(alamat, "rahasia-123"); });
    for (auto& x : t) x.join();
  }
  saat_cek_sandi_masuk = nullptr;
  for (int i = 0; i < N; ++i) EXPECT_EQ(j[i].status, 200) << j[i].isi;
  EXPECT_FALSE(r.k->gagal_masuk.entri(alamat));
}

// A login's Argon2 check runs with the connection free: another user's call
// is answered while it runs.
TEST(Masuk, CekSandiDiLuarGiliranDatabase) {
  RuangMasuk r;
  std::promise<void> memeriksa, lanjut;
  auto boleh_lanjut = lanjut.get_future().share();
  saat_cek_sandi_masuk = [&] {
    memeriksa.set_value();
    boleh_lanjut.wait();
  };
  Jawaban j;
  std::thread t([&] { j = r.masuk("10.0.0.9", "rahasia-123"); });
  memeriksa.get_future().wait();
  {
    std::unique_lock giliran(r.k->db_kunci, std::try_to_lock);
    EXPECT_TRUE(giliran.owns_lock()) << "the password is checked while the connection is held";
  }
  if (!::testing::Test::HasFailure()) EXPECT_EQ(r.panggil("10.0.0.7", "sesi.status", json::object()).status, 200);
  lanjut.set_value();
  t.join();
  saat_cek_sandi_masuk = nullptr;
  EXPECT_EQ(j.status, 200) << j.isi;
}

// The window's operations are refused from the office network before
// anything else of them is looked at, a name of the window's group without
// a row too; the office-client setting in the words of its own page.
// Turning the office mode on or off asks who is calling first.
TEST(Tempat, OperasiJendelaDitolakDariKantor) {
  RuangMasuk r;
  const std::string aplikasi = "Hanya dari aplikasi di komputer ini.";
  const std::string jendela = "Hanya dari jendela aplikasi di komputer ini.";
  struct Kasus {
    std::string nama;
    int status;
    std::string galat;  // empty: neither refusal of place
  };
  const Kasus kasus[] = {
      {"desktop.ukuran", 403, aplikasi},
      {"desktop.cadangan_buat", 403, aplikasi},
      {"desktop.tidak_ada", 403, aplikasi},
      {"server.klien", 403, jendela},
      {"server.atur", 401, ""},
  };
  for (const auto& c : kasus) {
    SCOPED_TRACE(c.nama);
    Jawaban j = r.panggil("10.0.0.7", c.nama, json::object());
    EXPECT_EQ(j.status, c.status) << j.isi;
    if (c.galat.empty()) {
      EXPECT_NE(galat(j), aplikasi);
      EXPECT_NE(galat(j), jendela);
    } else {
      EXPECT_EQ(galat(j), c.galat);
    }
  }
  // From the window itself a name of its group without a row is unknown.
  Jawaban j = r.jendela("desktop.tidak_ada", json::object());
  EXPECT_EQ(j.status, 404) << j.isi;
  EXPECT_EQ(galat(j), "Operasi tidak dikenal.");
}

// An upload with a session that is no session is refused before any of it
// is read, for every operation that reads its upload before the turn.
TEST(Unggahan, SesiBukanSesiDitolakSebelumDibaca) {
  RuangMasuk r;
  std::string csv = base64_enkode("uraian,volume\nGalian,1\n");
  for (std::string_view op : {"besi.impor_baca", "besi.impor_terapkan", "dokumen.unggah", "impor.kestrova",
                              "rab.impor_baca", "rab.impor_periksa", "rap.impor_baca", "rap.impor_terapkan"}) {
    json args = {{"isi", csv}, {"nama_file", "a.csv"}, {"proyek_id", "p1"}};
    ASSERT_TRUE(ada_unggahan_dibaca_dulu(baris_uji(op), args)) << op;
    for (std::string sesi : {std::string("bukan-sesi"), std::string(64, 'a')}) {
      const uint64_t sebelum = jumlah_unggahan_dibaca();
      std::string badan = args.dump();
      Jawaban j = jawab_api(KeadaanRouter{r.k, false}, "10.0.0.9", op, {{"x-sesi", sesi}}, badan);
      EXPECT_EQ(j.status, 401) << op;
      EXPECT_EQ(json::parse(j.isi).value("masuk", false), true) << op;
      EXPECT_EQ(jumlah_unggahan_dibaca(), sebelum) << op << ": read before its session was refused";
    }
  }
  // With the owner's session the same upload is read first.
  Jawaban m = r.masuk("10.0.0.9", "rahasia-123");
  std::string sesi = json::parse(m.isi)["hasil"]["sesi"];
  const uint64_t sebelum = jumlah_unggahan_dibaca();
  std::string badan = json{{"isi", csv}, {"nama_file", "a.csv"}, {"proyek_id", "p1"}}.dump();
  (void)jawab_api(KeadaanRouter{r.k, false}, "10.0.0.9", "rab.impor_baca", {{"x-sesi", sesi}}, badan);
  EXPECT_EQ(jumlah_unggahan_dibaca(), sebelum + 1);
}

}  // namespace
