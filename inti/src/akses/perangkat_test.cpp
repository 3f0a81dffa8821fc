// Known devices: what takes an account's tokens back, and who may list and
// remove them.
#include "inti/src/akses/perangkat.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "inti/src/akses/uji_akun.hpp"
#include "inti/src/akses/uji_gerbang.hpp"
#include "inti/src/arahkan/uji_arahkan.hpp"

namespace kestrova {
namespace {

struct Perangkat : uji::RuangAkun {
  std::string budi_id;

  void SetUp() override {
    RuangAkun::SetUp();
    siapkan_pemilik();
    budi_id = buat_pengguna("budi", {"pelaksana"});
  }
  // The device's token after a sign-in that opened the session `sesi_ini`.
  std::string catat(const std::string& login, const std::string& dari, const std::vector<std::string>& lama = {},
                    const std::string& sesi_ini = "", const std::string& keterangan = "") {
    auto t = catat_perangkat(db, lama, login, dari, keterangan, sesi_ini);
    EXPECT_TRUE(t && *t) << (t ? "tanpa akun" : t.error());
    return t && *t ? **t : std::string();
  }
  bool dikenal(const std::string& token, const std::string& login) {
    auto r = perangkat_dikenal(db, {token}, login);
    EXPECT_TRUE(r) << r.error();
    return r && *r == token;
  }
  std::string sesi(const std::string& login, const std::string& sandi) {
    auto r = masuk(login, sandi);
    EXPECT_TRUE(r) << r.error();
    return r ? (*r)["sesi"].get<std::string>() : std::string();
  }
};

// Whatever changes or resets an account's password, or disables it, takes
// back every token it gave (this device's too), and no other account's; a
// save that changes neither keeps them.
TEST_F(Perangkat, SandiBerubahAtauNonaktifMenghapusSemuaTokenAkun) {
  struct Kasus {
    const char* nama;
    std::string login;
    std::function<void()> peristiwa;
    bool hapus;
  } kasus[] = {
      {"ganti sandi sendiri", "budi",
       [&] {
         auto p = muat_pengguna(db, budi_id);
         ASSERT_TRUE(p);
         ASSERT_TRUE(ganti_sandi(db, *p, {{"lama", "sandi123"}, {"baru", "sandi-baru"}}, sesi("budi", "sandi123")));
       },
       true},
      {"sandi baru dari direktur", "budi",
       [&] {
         ASSERT_TRUE(pengguna_simpan(
             db, {{"id", budi_id}, {"nama", "Budi"}, {"login", "budi"}, {"peran", {"pelaksana"}}, {"sandi", "lain-lagi"}},
             pemilik_id));
       },
       true},
      {"dinonaktifkan lalu diaktifkan", "budi",
       [&] {
         for (bool aktif : {false, true})
           ASSERT_TRUE(pengguna_simpan(
               db, {{"id", budi_id}, {"nama", "Budi"}, {"login", "budi"}, {"peran", {"pelaksana"}}, {"aktif", aktif}},
               pemilik_id));
       },
       true},
      {"kode pemulihan", "pemilik",
       [&] {
         auto r = operasi_sesi(db, baris_uji("sesi.pulihkan"),
                               {{"kode", kode_pemulihan}, {"login", "pemilik"}, {"sandi", "sandi-pulih"}});
         ASSERT_TRUE(r && *r);
         kode_pemulihan = (**r)["kode_pemulihan"];
       },
       true},
      {"nama saja diubah", "budi",
       [&] {
         ASSERT_TRUE(pengguna_simpan(
             db, {{"id", budi_id}, {"nama", "Budi S."}, {"login", "budi"}, {"peran", {"pelaksana"}}, {"sandi", ""}},
             pemilik_id));
       },
       false},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.nama);
    const std::string lain_login = k.login == "budi" ? "pemilik" : "budi";
    const std::string satu = catat(k.login, "10.0.0.5"), dua = catat(k.login, "10.0.0.6");
    const std::string lain = catat(lain_login, "10.0.0.7");
    ASSERT_TRUE(dikenal(satu, k.login));
    k.peristiwa();
    EXPECT_EQ(dikenal(satu, k.login), !k.hapus);
    EXPECT_EQ(dikenal(dua, k.login), !k.hapus);
    EXPECT_TRUE(dikenal(lain, lain_login));
  }
}

// Listed and removed by the account itself or a user manager only, by an
// id of their own: the token's digest never leaves the server.
TEST_F(Perangkat, DaftarDanHapusHanyaAkunSendiriAtauPengelola) {
  const std::string hp = catat("budi", "10.0.0.5");
  catat("budi", "10.0.0.8");  // a laptop
  atur_jam_uji(uji::JAM_AWAL + 60'000);
  catat("budi", "192.168.1.9", {hp});  // the phone again, later, elsewhere
  catat("pemilik", "10.0.0.2");
  const std::string budi = sesi("budi", "sandi123");

  auto daftar = [&](const std::string& tok, const json& args) { return uji::lewat_gerbang(db, tok, "perangkat.daftar", args); };
  auto r = daftar(budi, json::object());
  ASSERT_TRUE(r) << r.error();
  ASSERT_EQ(r->size(), 2u) << r->dump();
  // Last used first: the phone, its first address and its last.
  const json& ponsel = (*r)[0];
  EXPECT_EQ(ponsel["dari_awal"], "10.0.0.5");
  EXPECT_EQ(ponsel["dari_akhir"], "192.168.1.9");
  EXPECT_EQ(ponsel["dibuat"], std::to_string(uji::JAM_AWAL));
  EXPECT_EQ(ponsel["terakhir"], std::to_string(uji::JAM_AWAL + 60'000));
  EXPECT_EQ((*r)[1]["dari_awal"], "10.0.0.8");
  EXPECT_EQ(r->dump().find(hash_token(hp)), std::string::npos);
  const std::string id_laptop = (*r)[1]["id"];

  // Another account's: its manager's only.
  EXPECT_EQ(daftar(budi, {{"pengguna_id", pemilik_id}}).error(), "Anda hanya bisa melihat perangkat akun Anda sendiri.");
  auto milik_pemilik = daftar(token_pemilik, {{"pengguna_id", pemilik_id}});
  ASSERT_TRUE(milik_pemilik);
  ASSERT_EQ(milik_pemilik->size(), 1u);
  EXPECT_EQ(daftar(token_pemilik, {{"pengguna_id", budi_id}})->size(), 2u);
  EXPECT_EQ(daftar(token_pemilik, {{"pengguna_id", "tidak-ada"}}).error(), "Pengguna tidak ditemukan.");

  auto hapus = [&](const std::string& tok, const json& args) { return uji::lewat_gerbang(db, tok, "perangkat.hapus", args); };
  const std::string id_pemilik = (*milik_pemilik)[0]["id"];
  struct Tolak {
    json args;
    std::string galat;
  } tolak[] = {
      {{{"id", id_pemilik}}, "Perangkat tidak ditemukan."},
      {{{"id", "tidak-ada"}}, "Perangkat tidak ditemukan."},
      {json::object(), "Perangkat wajib diisi."},
  };
  for (const auto& t : tolak) EXPECT_EQ(hapus(budi, t.args).error(), t.galat) << t.args.dump();
  EXPECT_EQ(daftar(token_pemilik, {{"pengguna_id", pemilik_id}})->size(), 1u);

  ASSERT_TRUE(hapus(budi, {{"id", ponsel["id"]}}));
  EXPECT_FALSE(dikenal(hp, "budi"));
  ASSERT_TRUE(hapus(token_pemilik, {{"id", id_laptop}}));
  EXPECT_EQ(daftar(budi, json::object())->size(), 0u);
  // Each removal audited, with the device as it was and not its digest.
  EXPECT_EQ(hitung("SELECT count(*) FROM jejak WHERE operasi = 'perangkat.hapus' AND sebelum LIKE '%10.0.0.8%' "
                   "AND sebelum NOT LIKE '%token_hash%'"),
            1);
}

// A lost phone removed ends the sessions it opened, and those only: the
// laptop beside it and the session of whoever removes it stay signed in.
TEST_F(Perangkat, HapusPerangkatMengakhiriSesinya) {
  const std::string sesi_hp = sesi("budi", "sandi123");
  const std::string hp = catat("budi", "10.0.0.5", {}, sesi_hp, "Chrome 126 di Android 14 (SM-A546E)");
  const std::string sesi_hp_lagi = sesi("budi", "sandi123");
  catat("budi", "10.0.0.9", {hp}, sesi_hp_lagi);
  const std::string sesi_laptop = sesi("budi", "sandi123");
  catat("budi", "10.0.0.8", {}, sesi_laptop, "Firefox 128 di Windows");
  const std::string sesi_jendela = sesi("budi", "sandi123");  // no device: the window

  auto daftar = uji::lewat_gerbang(db, sesi_laptop, "perangkat.daftar", json::object());
  ASSERT_TRUE(daftar) << daftar.error();
  ASSERT_EQ(daftar->size(), 2u);
  std::string id_hp;
  for (const auto& p : *daftar)
    if (p["dari_awal"] == "10.0.0.5") id_hp = p["id"];
  ASSERT_FALSE(id_hp.empty());
  for (const auto& p : *daftar)
    EXPECT_EQ(p["keterangan"], p["id"] == id_hp ? "Chrome 126 di Android 14 (SM-A546E)" : "Firefox 128 di Windows");

  ASSERT_TRUE(uji::lewat_gerbang(db, token_pemilik, "perangkat.hapus", {{"id", id_hp}}));
  for (const auto& [tok, tetap] : std::vector<std::pair<std::string, bool>>{
           {sesi_hp, false}, {sesi_hp_lagi, false}, {sesi_laptop, true}, {sesi_jendela, true}, {token_pemilik, true}})
    EXPECT_EQ(periksa_sesi(db, tok).has_value(), tetap) << tok;
}

// What a device's User-Agent says of it, in a few words: two phones of one
// user tell apart by their model, a client copy names the program.
TEST(KeteranganPerangkat, PerambanDanSistem) {
  struct Kasus {
    const char* agen;
    const char* harap;
  } kasus[] = {
      {"Mozilla/5.0 (Linux; Android 14; SM-A546E) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0.6478.122 "
       "Mobile Safari/537.36",
       "Chrome 126 di Android 14 (SM-A546E)"},
      {"Mozilla/5.0 (Linux; Android 10; K) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/127.0.0.0 Mobile "
       "Safari/537.36",
       "Chrome 127 di Android 10"},
      {"Mozilla/5.0 (Linux; Android 13; Redmi Note 12 Build/TKQ1) AppleWebKit/537.36 (KHTML, like Gecko) "
       "SamsungBrowser/25.0 Chrome/121.0.0.0 Mobile Safari/537.36",
       "Samsung Internet 25 di Android 13 (Redmi Note 12)"},
      {"Mozilla/5.0 (iPhone; CPU iPhone OS 17_5_1 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) "
       "Version/17.5 Mobile/15E148 Safari/604.1",
       "Safari 17 di iPhone iOS 17.5"},
      {"Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) "
       "CriOS/126.0.6478.153 Mobile/15E148 Safari/604.1",
       "Chrome 126 di iPhone iOS 17.5"},
      {"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0.0.0 "
       "Safari/537.36 Edg/126.0.2592.87",
       "Edge 126 di Windows"},
      {"Mozilla/5.0 (Macintosh; Intel Mac OS X 10.15; rv:128.0) Gecko/20100101 Firefox/128.0", "Firefox 128 di macOS"},
      {"Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0", "Firefox 128 di Linux"},
      {"Kestrova-ERP/1.1.0", "Program Kestrova ERP 1.1.0"},
      {"curl/8.5.0", ""},
      {"", ""},
  };
  for (const auto& k : kasus) EXPECT_EQ(keterangan_perangkat(k.agen), k.harap) << k.agen;
}

}  // namespace
}  // namespace kestrova
