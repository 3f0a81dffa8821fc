// User and role administration, the keep-one-manager rule and the own
// profile description.
#include <gtest/gtest.h>

#include "inti/src/akses/gerbang.hpp"
#include "inti/src/akses/uji_akun.hpp"

namespace kestrova {
namespace {

// Drives user saves, role changes, the two listings and the session profile against a test
// database, checking both the returned value and the rows left behind. Before each test the
// fixture sets up an owner account and three projects, so later user saves can refer to both. Its
// helpers turn a result into one JSON value, which lets a test compare success and refusal alike.
// Tests that refuse a change then read the tables again, because the error text alone doesn't
// prove a rollback. Within a test the steps share one database, so later expectations build on
// earlier saves.
struct PenggunaAdmin : uji::RuangAkun {
  void SetUp() override {
    RuangAkun::SetUp();
    siapkan_pemilik();
    for (const char* p : {"P-SATU-01", "P-DUA-002", "P-TIGA-03"})
      ASSERT_TRUE(db.ubah("INSERT INTO proyek(id, nama, dibuat, diubah) VALUES (?1, ?1, '1', '1')", p));
  }
  // Gives one single-key object per row, not a flat list, and an empty array when there are no
  // rows. The sort makes the result independent of the order in which the assignments were stored.
  json proyek_dari(const std::string& id) {
    return *db.semua("SELECT proyek_id FROM akses_proyek WHERE pengguna_id = ?1 ORDER BY proyek_id", id);
  }
  json peran_dari(const std::string& id) {
    return *db.semua("SELECT peran FROM pengguna_peran WHERE pengguna_id = ?1 ORDER BY peran", id);
  }
  // Success comes back as an object and a refusal as a plain JSON string, so one equality check
  // covers either. An empty `oleh` means the owner is the caller, which matters for the rule about
  // one's own account.
  json simpan(json a, const std::string& oleh = "") {
    auto r = pengguna_simpan(db, a, oleh.empty() ? pemilik_id : oleh);
    return r ? *r : json(r.error());
  }
  // Folds success and refusal into JSON the same way as `simpan`, but no caller is passed, since
  // `peran_ubah` takes none.
  json ubah_peran(json a) {
    auto r = peran_ubah(db, a);
    return r ? *r : json(r.error());
  }
};

TEST_F(PenggunaAdmin, SimpanTanpaProyekMempertahankanPenugasan) {
  // Of the five entries only two survive: the repeated P-SATU-01 counts once, and the unknown code
  // and the number 7 are dropped without an error. Reading back sorts P-DUA-002 before P-SATU-01.
  std::string budi = buat_pengguna("budi", {"site_manager"}, "sandi123",
                                   {{"proyek", {"P-SATU-01", "P-DUA-002", "P-SATU-01", "TIDAK-ADA-1", 7}}});
  EXPECT_EQ(proyek_dari(budi), (json{{{"proyek_id", "P-DUA-002"}}, {{"proyek_id", "P-SATU-01"}}}));

  // No project list, or something that is no list: the assignments stay.
  for (json tambahan : {json::object(), json{{"proyek", nullptr}}, json{{"proyek", "P-TIGA-03"}}}) {
    // The role differs from the one budi was created with, so each save does write something. That
    // separates "projects kept" from "save did nothing".
    json a = {{"id", budi}, {"nama", "Budi"}, {"login", "budi"}, {"peran", {"pelaksana"}}};
    a.update(tambahan);
    ASSERT_EQ(simpan(a), (json{{"id", budi}})) << tambahan.dump();
    EXPECT_EQ(proyek_dari(budi).size(), 2u) << tambahan.dump();
  }
  // Roles, unlike projects, are replaced by each save: site_manager is gone, and three saves with
  // the same role leave one row.
  EXPECT_EQ(peran_dari(budi), (json{{{"peran", "pelaksana"}}}));

  // A list replaces them as a whole; an empty list clears them.
  simpan({{"id", budi}, {"nama", "Budi"}, {"login", "budi"}, {"peran", {"pelaksana"}}, {"proyek", {"P-TIGA-03"}}});
  EXPECT_EQ(proyek_dari(budi), (json{{{"proyek_id", "P-TIGA-03"}}}));
  // An empty array is a list and so clears the assignments, while the null and the bare string
  // above left them alone.
  simpan({{"id", budi}, {"nama", "Budi"}, {"login", "budi"}, {"peran", {"pelaksana"}}, {"proyek", json::array()}});
  EXPECT_EQ(proyek_dari(budi), json::array());
}

TEST_F(PenggunaAdmin, SimpanMenolak) {
  // Gives the duplicate login case something to collide with, and the short password case an
  // existing account to aim at.
  std::string budi = buat_pengguna("budi", {"pm"});
  // Each case pairs the arguments of one save with the exact message expected. Most break a single
  // rule, so the message tells which check answered. The login " BUDI " shows that trimming and
  // lower-casing happen before the duplicate check, as the message names "budi".
  struct Kasus {
    json args;
    std::string galat;
  } kasus[] = {
      {{{"login", "ani"}, {"sandi", "sandi123"}, {"peran", {"pm"}}}, "Nama lengkap wajib diisi."},
      {{{"nama", "Ani"}, {"login", " "}, {"sandi", "sandi123"}, {"peran", {"pm"}}}, "Nama pengguna wajib diisi."},
      {{{"nama", "Ani"}, {"login", "a"}, {"sandi", "sandi123"}, {"peran", {"pm"}}},
       "Nama pengguna 3–32 karakter: huruf, angka, titik, garis bawah, atau tanda hubung (tanpa spasi)."},
      {{{"nama", "Ani"}, {"login", "ani"}, {"sandi", "sandi123"}}, "Pilih minimal satu peran."},
      {{{"nama", "Ani"}, {"login", "ani"}, {"sandi", "sandi123"}, {"peran", {1, true}}}, "Pilih minimal satu peran."},
      {{{"nama", "Ani"}, {"login", "ani"}, {"sandi", "sandi123"}, {"peran", {"pm", "kasir"}}},
       "Peran tidak dikenal: kasir"},
      {{{"nama", "Ani"}, {"login", " BUDI "}, {"sandi", "sandi123"}, {"peran", {"pm"}}},
       "Nama pengguna \"budi\" sudah dipakai."},
      {{{"nama", "Ani"}, {"login", "ani"}, {"peran", {"pm"}}}, "Kata sandi minimal 6 karakter."},
      {{{"id", "tidak-ada-sama-sekali"}, {"nama", "Ani"}, {"login", "ani"}, {"peran", {"pm"}}},
       "Pengguna tidak ditemukan."},
      {{{"id", budi}, {"nama", "Budi"}, {"login", "budi"}, {"sandi", "12345"}, {"peran", {"pm"}}},
       "Kata sandi minimal 6 karakter."},
      {{{"id", pemilik_id}, {"nama", "Ibu"}, {"login", "pemilik"}, {"aktif", false}, {"peran", {"direktur"}}},
       "Anda tidak bisa menonaktifkan akun sendiri."},
      {{{"id", pemilik_id}, {"nama", "Ibu"}, {"login", "pemilik"}, {"peran", {"pm"}}},
       "Harus tetap ada minimal satu pengguna aktif yang bisa mengelola pengguna (mis. direktur)."},
  };
  // All cases run on the same database, so a save wrongly accepted here would also upset the row
  // counts further down.
  for (const auto& k : kasus) EXPECT_EQ(simpan(k.args), k.galat) << k.args.dump();
  // A role given twice passes the argument checks and is refused only by the database, after
  // writing has begun. It is called directly because only the start of the message is fixed; the
  // rest is the database's own text.
  auto dup = pengguna_simpan(db, {{"nama", "Ani"}, {"login", "ani"}, {"sandi", "sandi123"}, {"peran", {"pm", "pm"}}},
                             pemilik_id);
  ASSERT_FALSE(dup);
  EXPECT_TRUE(dup.error().starts_with("Galat database: ")) << dup.error();

  // Nothing of the refused saves is left behind.
  EXPECT_EQ(hitung("SELECT count(*) FROM pengguna"), 2);
  // The last case asked for pm alone. Finding direktur still here shows that its role change was
  // undone, not just reported as refused.
  EXPECT_EQ(peran_dari(pemilik_id), (json{{{"peran", "direktur"}}, {{"peran", "pm"}}}));
  EXPECT_EQ(hitung("SELECT aktif FROM pengguna WHERE id = ?1", pemilik_id), 1);
  // The refused save with "12345" must leave the old password working.
  EXPECT_TRUE(masuk("budi", "sandi123"));
  // An error path that left its transaction open would spoil the next write on this connection, so
  // the refusals must close theirs.
  EXPECT_FALSE(db.dalam_transaksi());
}

TEST_F(PenggunaAdmin, AktifSandiDanLogin) {
  // The text "tidak" is ignored rather than read as false, and the account starts out active.
  std::string budi = buat_pengguna("budi", {"pm"}, "sandi123", {{"aktif", "tidak"}});
  EXPECT_EQ(hitung("SELECT aktif FROM pengguna WHERE id = ?1", budi), 1);  // only a boolean counts
  std::string token = (*masuk("budi", "sandi123"))["sesi"];
  // Has no login on purpose: each save below merges its own login and password into a copy.
  json dasar = {{"id", budi}, {"nama", "Budi S"}, {"peran", {"pm"}}};

  // Own login in other capitals, no password, empty password: sessions stay.
  for (json t : {json{{"login", "BUDI"}}, json{{"login", "budi"}, {"sandi", ""}}}) {
    json a = dasar;
    a.update(t);
    ASSERT_EQ(simpan(a), (json{{"id", budi}}));
    EXPECT_TRUE(periksa_sesi(db, token)) << t.dump();
  }
  EXPECT_TRUE(masuk("budi", "sandi123"));

  // A new password ends every session of the user.
  json a = dasar;
  a.update({{"login", "budi"}, {"sandi", "sandi-baru"}});
  ASSERT_EQ(simpan(a), (json{{"id", budi}}));
  // The token was valid until the save just before, so the changed password is what ended it.
  EXPECT_EQ(periksa_sesi(db, token).error(), "Silakan masuk dulu.");
  EXPECT_TRUE(masuk("budi", "sandi-baru"));

  // Deactivating does too, and login is refused afterwards.
  token = (*masuk("budi", "sandi-baru"))["sesi"];
  // The password goes back to empty, so this save changes only the active flag and the ended
  // session can't be put down to a new password.
  a.update({{"sandi", ""}, {"aktif", false}});
  ASSERT_EQ(simpan(a), (json{{"id", budi}}));
  EXPECT_EQ(hitung("SELECT count(*) FROM sesi WHERE pengguna_id = ?1", budi), 0);
  // The password given is the right one, so the refusal comes from the inactive flag.
  EXPECT_EQ(masuk("budi", "sandi-baru").error(), "Akun ini sudah dinonaktifkan. Hubungi direktur.");
  EXPECT_EQ(*db.nilai<std::string>("SELECT nama FROM pengguna WHERE id = ?1", budi), "Budi S");

  // An administrator setting their own password ends their own session too.
  ASSERT_EQ(simpan({{"id", pemilik_id}, {"nama", "Ibu"}, {"login", "pemilik"}, {"sandi", "sandi-pemilik"},
                    {"peran", {"direktur", "pm"}}}),
            (json{{"id", pemilik_id}}));
  // The caller's own session is no exception. This stands at the end because `token_pemilik` is of
  // no use afterwards.
  EXPECT_EQ(periksa_sesi(db, token_pemilik).error(), "Silakan masuk dulu.");
}

TEST_F(PenggunaAdmin, PengelolaTerakhirLewatSimpan) {
  // Another active director: the owner may give up the manager role.
  std::string ani = buat_pengguna("ani", {"direktur"});
  // Allowed because ani, an active direktur, still satisfies the rule. From here on the owner is
  // only pm and ani is the last manager.
  ASSERT_EQ(simpan({{"id", pemilik_id}, {"nama", "Ibu"}, {"login", "pemilik"}, {"peran", {"pm"}}}),
            (json{{"id", pemilik_id}}));
  // Now deactivating the last manager is refused and rolled back.
  EXPECT_EQ(simpan({{"id", ani}, {"nama", "Ani"}, {"login", "ani"}, {"aktif", false}, {"peran", {"direktur"}}}),
            "Harus tetap ada minimal satu pengguna aktif yang bisa mengelola pengguna (mis. direktur).");
  // The flag reads 1 again, so the refused save left the account active.
  EXPECT_EQ(hitung("SELECT aktif FROM pengguna WHERE id = ?1", ani), 1);
}

TEST_F(PenggunaAdmin, PengelolaTerakhirLewatPeran) {
  // The director role holds "LI" on this part. Setting "L" would take away the fill right, and
  // with it the only active manager, although the role could still view users.
  EXPECT_EQ(ubah_peran({{"peran", "direktur"}, {"bagian", "pengguna"}, {"hak", "L"}}),
            "Harus tetap ada minimal satu pengguna aktif yang bisa mengelola pengguna (mis. direktur).");
  // The rule looks at the state after the change, so the refused update has to be undone: `isi` is
  // still 1.
  EXPECT_EQ(hitung("SELECT isi FROM hak WHERE peran = 'direktur' AND bagian = 'pengguna'"), 1);

  // A second role with the right, held by an active user: accepted.
  ASSERT_EQ(ubah_peran({{"peran", "admin"}, {"bagian", "pengguna"}, {"hak", "i"}}), (json{{"ok", true}}));
  // Granting the right to a role isn't enough by itself; an active user must hold that role before
  // direktur may lose it. The admin role was given only "i", so the fill right alone counts,
  // without the view right.
  buat_pengguna("ani", {"admin"});
  EXPECT_EQ(ubah_peran({{"peran", "direktur"}, {"bagian", "pengguna"}, {"hak", "L"}}), (json{{"ok", true}}));
  // Even a call that changes nothing runs the rule.
  ASSERT_TRUE(db.ubah("UPDATE pengguna SET aktif = 0 WHERE login = 'ani'"));
  EXPECT_EQ(ubah_peran({{"peran", "pm"}}),
            "Harus tetap ada minimal satu pengguna aktif yang bisa mengelola pengguna (mis. direktur).");
}

TEST_F(PenggunaAdmin, PeranUbahHurufDanSemuaProyek) {
  // Letters count in either case and any order, repeats do no harm, and unknown letters are
  // skipped. The dotless "ı" counts as I, so "ıl" gives view and fill.
  struct Kasus {
    json hak;
    int l, i, s;
  } kasus[] = {
      {"sil", 1, 1, 1}, {"Lx", 1, 0, 0}, {"", 0, 0, 0}, {nullptr, 0, 0, 0}, {"SS", 0, 0, 1}, {"ıl", 1, 1, 0},
  };
  // Every case writes the same row, so each starts from the result of the one before. "Lx" after
  // "sil" must turn 1,1,1 into 1,0,0, which shows that the letters replace the rights instead of
  // adding to them.
  for (const auto& k : kasus) {
    json a = {{"peran", "logistik"}, {"bagian", "kas"}};
    // For the null case the key is left out altogether, which grants nothing, just like the empty
    // string.
    if (!k.hak.is_null()) a["hak"] = k.hak;
    ASSERT_EQ(ubah_peran(a), (json{{"ok", true}})) << k.hak.dump();
    // The first star unwraps the result of the query, the second the row, which may be absent.
    auto r = **db.satu("SELECT lihat, isi, setujui FROM hak WHERE peran = 'logistik' AND bagian = 'kas'");
    EXPECT_EQ(r, (json{{"lihat", k.l}, {"isi", k.i}, {"setujui", k.s}})) << k.hak.dump();
  }
  ASSERT_EQ(ubah_peran({{"peran", "logistik"}, {"semua_proyek", true}}), (json{{"ok", true}}));
  EXPECT_EQ(hitung("SELECT semua_proyek FROM peran WHERE kode = 'logistik'"), 1);
  // A 0 taken as false would clear the flag set just before; it is ignored and the call still
  // reports success.
  ASSERT_EQ(ubah_peran({{"peran", "logistik"}, {"semua_proyek", 0}}), (json{{"ok", true}}));  // not a boolean
  EXPECT_EQ(hitung("SELECT semua_proyek FROM peran WHERE kode = 'logistik'"), 1);

  EXPECT_EQ(ubah_peran({{"bagian", "kas"}}), "Peran wajib diisi.");
  EXPECT_EQ(ubah_peran({{"peran", "kasir"}}), "Peran tidak dikenal.");
  // Part codes are matched exactly: "Kas" is unknown although "kas" exists, unlike the rights
  // letters, where case doesn't matter.
  EXPECT_EQ(ubah_peran({{"peran", "logistik"}, {"bagian", "Kas"}, {"hak", "L"}}), "Bagian tidak dikenal.");
  // A refused call with a flag change before it leaves the flag as it was.
  EXPECT_EQ(ubah_peran({{"peran", "logistik"}, {"semua_proyek", false}, {"bagian", "gudang"}}),
            "Bagian tidak dikenal.");
  EXPECT_EQ(hitung("SELECT semua_proyek FROM peran WHERE kode = 'logistik'"), 1);
}

TEST_F(PenggunaAdmin, DaftarPenggunaDanPeran) {
  // The clock is moved by hand so that each time in the listing can be traced: budi is saved at
  // +1000 and logs in at +5000 and +9000.
  atur_jam_uji(uji::JAM_AWAL + 1000);
  std::string budi = buat_pengguna("budi", {"pm", "site_manager"}, "sandi123", {{"proyek", {"P-SATU-01"}}});
  buat_pengguna("zaki", {"pelaksana"}, "sandi123", {{"aktif", false}});
  atur_jam_uji(uji::JAM_AWAL + 5000);
  ASSERT_TRUE(masuk("budi", "sandi123"));
  atur_jam_uji(uji::JAM_AWAL + 9000);
  ASSERT_TRUE(masuk("budi", "sandi123"));

  auto d = pengguna_daftar(db, json::object());
  ASSERT_TRUE(d) << d.error();
  ASSERT_EQ(d->size(), 3u);
  // Active first, then by name; the inactive user last.
  EXPECT_EQ((*d)[0]["login"], "pemilik");
  EXPECT_EQ((*d)[1]["login"], "budi");
  EXPECT_EQ((*d)[2]["login"], "zaki");
  // Comparing the whole object also pins the set of keys, so an added field fails here. The change
  // time stays at +1000 because logins don't touch it, and the last login is the later one, +9000.
  // Both times are text.
  EXPECT_EQ((*d)[1], (json{{"id", budi},
                           {"nama", "Pengguna budi"},
                           {"login", "budi"},
                           {"aktif", true},
                           {"peran", {"pm", "site_manager"}},
                           {"proyek", {"P-SATU-01"}},
                           {"diubah", std::to_string(uji::JAM_AWAL + 1000)},
                           {"terakhir_masuk", std::to_string(uji::JAM_AWAL + 9000)}}));
  EXPECT_EQ((*d)[2]["aktif"], false);
  EXPECT_EQ((*d)[2]["terakhir_masuk"], nullptr);
  EXPECT_EQ((*d)[0]["terakhir_masuk"], nullptr);  // set up, never logged in

  auto p = peran_daftar(db, json::object());
  ASSERT_TRUE(p) << p.error();
  // The order is part of the result: direktur comes first and admin last, so a screen can show the
  // list as it comes.
  ASSERT_EQ((*p)["peran"].size(), 8u);
  EXPECT_EQ((*p)["peran"][0], (json{{"kode", "direktur"}, {"nama", "Direktur"}, {"semua_proyek", true}}));
  EXPECT_EQ((*p)["peran"][7]["kode"], "admin");
  ASSERT_EQ((*p)["bagian"].size(), 13u);
  EXPECT_EQ((*p)["bagian"][12], (json{{"kode", "pengguna"}, {"nama", "Pengguna dan pengaturan"}}));
  EXPECT_EQ((*p)["hak"]["direktur"]["pengguna"], "LI");
  EXPECT_EQ((*p)["hak"]["pm"]["jadwal"], "LIS");
  // In this table a part without rights is an empty string and not a missing key, so each of the
  // 13 parts can be looked up directly. The session profile leaves such parts out.
  EXPECT_EQ((*p)["hak"]["pelaksana"]["proyek"], "");
  EXPECT_EQ((*p)["hak"]["pelaksana"].size(), 13u);
  EXPECT_EQ((*p)["jenis_otoritas"],
            (json{{{"kode", "po"}, {"nama", "Pembelian / PO"}},
                  {{"kode", "kas"}, {"nama", "Kas keluar / pembayaran"}},
                  {{"kode", "upah"}, {"nama", "Bon upah"}},
                  {{"kode", "cco"}, {"nama", "Addendum / CCO"}}}));
}

// Through the gate: the session picks the caller, the save is audited with
// the password masked, and a refused change leaves neither row nor trail.
TEST_F(PenggunaAdmin, LewatGerbang) {
  std::optional<int64_t> revisi;
  auto r = jalankan_operasi(db, token_pemilik, "pengguna.simpan",
                            json{{"nama", "Ani"}, {"login", "Ani"}, {"sandi", "sandi123"}, {"peran", {"pm"}}}, revisi);
  ASSERT_TRUE(r) << r.error();
  // Shows that the row exists before it is parsed; the inner value is empty when the query finds
  // none.
  auto data = *db.nilai<std::string>("SELECT data FROM jejak WHERE operasi = 'pengguna.simpan'");
  ASSERT_TRUE(data);
  EXPECT_EQ(json::parse(*data)["sandi"], "•••");
  // The trail keeps the login as it was sent, capital included, and masks only the password.
  EXPECT_EQ(json::parse(*data)["login"], "Ani");

  auto tolak = jalankan_operasi(db, token_pemilik, "pengguna.simpan",
                                json{{"id", pemilik_id}, {"nama", "Ibu"}, {"login", "pemilik"}, {"peran", {"pm"}}},
                                revisi);
  EXPECT_EQ(tolak.error(), "Harus tetap ada minimal satu pengguna aktif yang bisa mengelola pengguna (mis. direktur).");
  EXPECT_EQ(peran_dari(pemilik_id).size(), 2u);
  // Still the one entry of the accepted save; the refused one added none.
  EXPECT_EQ(hitung("SELECT count(*) FROM jejak WHERE operasi = 'pengguna.simpan'"), 1);

  auto saya = jalankan_operasi(db, token_pemilik, "sesi.saya", json::object(), revisi);
  ASSERT_TRUE(saya) << saya.error();
  EXPECT_EQ((*saya)["pengguna"]["id"], pemilik_id);
  // Reading the profile through an existing session returns no token.
  EXPECT_EQ((*saya)["sesi"], nullptr);
  ASSERT_TRUE(jalankan_operasi(db, token_pemilik, "sesi.keluar", json::object(), revisi));
  // The first logout removed the session, so the same token no longer identifies a caller and a
  // repeated logout is an error.
  EXPECT_EQ(jalankan_operasi(db, token_pemilik, "sesi.keluar", json::object(), revisi).error(),
            "Silakan masuk dulu.");
}

// ---- own profile ------------------------------------------------------------------

TEST_F(PenggunaAdmin, ProfilSesiGabunganHakDanOtoritas) {
  // Gives logistik only the approve right on rap, so that the union below needs more than one role
  // to become complete.
  ASSERT_EQ(ubah_peran({{"peran", "logistik"}, {"bagian", "rap"}, {"hak", "S"}}), (json{{"ok", true}}));
  std::string budi = buat_pengguna("budi", {"estimator", "site_manager", "logistik"});
  // One limit row for one of the roles budi holds is enough to put its kind into `otoritas`; the
  // amount doesn't appear there.
  ASSERT_TRUE(db.ubah("INSERT INTO batas_otoritas(id, jenis, peran, maks, dibuat, diubah) "
                      "VALUES ('b1', 'upah', 'site_manager', 100, '1', '1')"));
  auto profil = muat_pengguna(db, budi);
  ASSERT_TRUE(profil) << profil.error();

  auto teks = sesi_saya(db, *profil);
  ASSERT_TRUE(teks) << teks.error();
  const json r = json::parse(teks->isi);
  // Written as text, it must be byte for byte what the sorted tree writes.
  EXPECT_EQ(teks->isi, r.dump());
  EXPECT_EQ(r["sesi"], nullptr);
  const json& u = r["pengguna"];
  EXPECT_EQ(u["peran"], (json{"estimator", "site_manager", "logistik"}));
  // Names follow the role codes entry by entry, so both lists can be read by the same index.
  EXPECT_EQ(u["nama_peran"], (json{"Estimator / QS", "Site manager", "Logistik / gudang"}));
  EXPECT_EQ(u["semua_proyek"], false);
  // estimator L + site_manager LIS on lapangan; RAP: LI plus logistik's S.
  EXPECT_EQ(u["hak"]["lapangan"], "LIS");
  EXPECT_EQ(u["hak"]["rap"], "LIS");
  EXPECT_EQ(u["hak"]["stok"], "LIS");
  // Parts without any right are left out here, so a reader must test for the key before using it.
  EXPECT_FALSE(u["hak"].contains("kas"));       // no right on it in any role
  EXPECT_FALSE(u["hak"].contains("pengguna"));
  EXPECT_EQ(u["otoritas"], (json{"upah"}));

  // With a token given, as at login, the same profile carries it unchanged in `sesi`.
  auto login = profil_sesi(db, *profil, std::string_view("abc"));
  EXPECT_EQ((*login)["sesi"], "abc");
}

TEST_F(PenggunaAdmin, ProfilSesiPeranTanpaBaris) {
  std::string budi = buat_pengguna("budi", {"logistik"});
  // Success is an object and an error a string, so checking the kind is enough to know the change
  // went through.
  ASSERT_TRUE(ubah_peran({{"peran", "logistik"}, {"bagian", "kas"}, {"hak", "S"}}).is_object());
  auto profil = *muat_pengguna(db, budi);
  // Changes only the profile in memory; the database is untouched.
  profil.peran.push_back("dihapus");  // a code whose role row is gone
  auto r = profil_sesi(db, profil, std::nullopt);
  ASSERT_TRUE(r) << r.error();
  // A code without a row stands in as its own name, so the list keeps its length and the profile
  // still loads.
  EXPECT_EQ((*r)["pengguna"]["nama_peran"], (json{"Logistik / gudang", "dihapus"}));
  EXPECT_EQ((*r)["pengguna"]["hak"]["kas"], "S");
  // With no limit for any of the roles this is an empty array, not null.
  EXPECT_EQ((*r)["pengguna"]["otoritas"], json::array());
}

}  // namespace
}  // namespace kestrova
