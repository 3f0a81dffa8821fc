// Known devices: what takes an account's tokens back, and who may list and
// remove them.
#include "inti/src/akses/perangkat.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "inti/src/akses/uji_akun.hpp"
#include "inti/src/akses/uji_gerbang.hpp"

namespace kestrova {
namespace {

struct Perangkat : uji::RuangAkun {
  std::string budi_id;

  void SetUp() override {
    RuangAkun::SetUp();
    siapkan_pemilik();
    budi_id = buat_pengguna("budi", {"pelaksana"});
  }
  std::string catat(const std::string& login, const std::string& dari, const std::vector<std::string>& lama = {}) {
    auto t = catat_perangkat(db, lama, login, dari);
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
         auto r = operasi_sesi(db, "sesi.pulihkan",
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

}  // namespace
}  // namespace kestrova
