// Sessions, login, first start, recovery and the own password change, on a
// real workspace schema with production password parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>

#include "inti/src/akses/uji_akun.hpp"
#include "inti/src/arahkan/uji_arahkan.hpp"

namespace kestrova {
namespace {

using uji::JAM_AWAL;
using uji::RuangAkun;

// ---- tokens and the session check -------------------------------------------

TEST(SesiHashToken, Sha256HexKecil) {
  // The digest must be plain unsalted SHA-256 in lower-case hex: the tests find a session's row by
  // comparing token_hash with a freshly computed hash_token(token), which works only if the same
  // token gives the same text each time.
  EXPECT_EQ(hash_token(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(hash_token("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// The base SetUp has to run first, because it sets the clock to JAM_AWAL and opens the database
// that siapkan_pemilik writes to. The owner's session therefore starts with its last use at
// JAM_AWAL, and the offsets in the tests below count from there.
struct SesiToken : RuangAkun {
  void SetUp() override {
    RuangAkun::SetUp();
    siapkan_pemilik();
  }
  // Reads the last use as the text stored in the column, so callers compare it with std::to_string
  // of a time. A failed query and a missing row both give the marker "<tidak ada>", which no
  // stored time can equal.
  std::string terakhir(const std::string& token) {
    auto t = db.nilai<std::string>("SELECT terakhir FROM sesi WHERE token_hash = ?1", hash_token(token));
    return t && *t ? **t : "<tidak ada>";
  }
};

TEST_F(SesiToken, TokenHexDanHanyaDigestTersimpan) {
  auto t = buat_sesi(db, pemilik_id);
  ASSERT_TRUE(t) << t.error();
  // 64 hex digits stand for 32 bytes.
  EXPECT_TRUE(std::regex_match(*t, std::regex("[0-9a-f]{64}")));
  EXPECT_NE(*t, token_pemilik);
  // The raw token must not be found in the column, while its digest is found exactly once; a copy
  // of the table alone does not yield a usable token.
  EXPECT_EQ(hitung("SELECT count(*) FROM sesi WHERE token_hash = ?1", *t), 0);
  EXPECT_EQ(hitung("SELECT count(*) FROM sesi WHERE token_hash = ?1", hash_token(*t)), 1);
  auto p = periksa_sesi(db, *t);
  ASSERT_TRUE(p) << p.error();
  EXPECT_EQ(p->id, pemilik_id);
  // Vectors compare element by element, so this also fixes the order in which the roles are
  // returned.
  EXPECT_EQ(p->peran, (std::vector<std::string>{"direktur", "pm"}));
}

// A disk that refuses writes (here the connection made read-only) keeps
// the session readable: its last use is simply not recorded, an expired one
// is refused as always, and a write is told what the disk does.
TEST_F(SesiToken, DiskMenolakTulisanSesiTetapTerbaca) {
  const std::string sebelum = terakhir(token_pemilik);
  // With query_only set, SQLite refuses changes on this connection but still answers reads, which
  // imitates a full or write-protected disk.
  ASSERT_TRUE(db.jalankan("PRAGMA query_only = 1"));
  // The clock has to move, or the unchanged last use checked below would prove nothing: a
  // successful refresh at JAM_AWAL would write the same value again.
  atur_jam_uji(JAM_AWAL + 1000);
  auto p = periksa_sesi(db, token_pemilik);
  ASSERT_TRUE(p) << p.error();
  EXPECT_EQ(p->id, pemilik_id);
  EXPECT_EQ(terakhir(token_pemilik), sebelum);
  auto tulis = db.ubah("DELETE FROM sesi");
  ASSERT_FALSE(tulis);
  EXPECT_EQ(tulis.error(), PESAN_DISK_BACA_SAJA);
  // The idle time is still counted from JAM_AWAL, since the refresh at +1000 was never stored. Had
  // it been stored, the idle time here would be the limit minus 999 ms and the session would still
  // be live.
  atur_jam_uji(JAM_AWAL + BATAS_DIAM_SESI_MS + 1);
  // The expired session is refused even though its row cannot be deleted now; the answer must not
  // depend on that delete succeeding.
  EXPECT_EQ(periksa_sesi(db, token_pemilik).error(),
            "Sesi berakhir karena lama tidak dipakai. Silakan masuk lagi.");
  ASSERT_TRUE(db.jalankan("PRAGMA query_only = 0"));
}

TEST_F(SesiToken, TepatDuaBelasJamMasihHidupLewatSatuMsBerakhir) {
  // Exactly the limit: live, and the last use moves to now.
  atur_jam_uji(JAM_AWAL + BATAS_DIAM_SESI_MS);
  // The comparison with the limit is inclusive: an idle time equal to BATAS_DIAM_SESI_MS still
  // passes.
  ASSERT_TRUE(periksa_sesi(db, token_pemilik));
  EXPECT_EQ(terakhir(token_pemilik), std::to_string(JAM_AWAL + BATAS_DIAM_SESI_MS));
  // Counted from that refresh, one millisecond over the limit ends it.
  atur_jam_uji(JAM_AWAL + 2 * BATAS_DIAM_SESI_MS + 1);
  // The check above stored JAM_AWAL + limit, so the idle time is now (2 * limit + 1) - limit =
  // limit + 1. Counted from the login instead, the session would have had to end much earlier.
  auto p = periksa_sesi(db, token_pemilik);
  ASSERT_FALSE(p);
  EXPECT_EQ(p.error(), "Sesi berakhir karena lama tidak dipakai. Silakan masuk lagi.");
  // The check that finds a session expired also deletes its row. A second call with the same token
  // therefore gets the answer for an unknown token and no longer the one about idleness.
  EXPECT_EQ(terakhir(token_pemilik), "<tidak ada>");
  EXPECT_EQ(periksa_sesi(db, token_pemilik).error(), "Silakan masuk dulu.");
}

TEST_F(SesiToken, JamMundurDanTerakhirRusak) {
  atur_jam_uji(JAM_AWAL - 5000);  // the clock was put back
  // A last use that lies in the future gives a negative idle time, which must not count as
  // expired. The stored value follows the clock back, so later idle time is measured from the
  // corrected clock.
  ASSERT_TRUE(periksa_sesi(db, token_pemilik));
  EXPECT_EQ(terakhir(token_pemilik), std::to_string(JAM_AWAL - 5000));

  // Values that are not a usable time: letters, nothing, a negative number and one too large for
  // 64 bits. Each must end the session with the normal expiry message, not a parsing error or an
  // endless session.
  for (const char* rusak : {"abc", "", "-5", "99999999999999999999999999999999999999999"}) {
    ASSERT_TRUE(db.ubah("UPDATE sesi SET terakhir = ?1", rusak));
    auto p = periksa_sesi(db, token_pemilik);
    ASSERT_FALSE(p) << rusak;
    EXPECT_EQ(p.error(), "Sesi berakhir karena lama tidak dipakai. Silakan masuk lagi.") << rusak;
    // The owner's session is the only one here, so an empty table shows that the damaged row was
    // removed.
    EXPECT_EQ(hitung("SELECT count(*) FROM sesi"), 0);
    // The check has just deleted the row, so the next round needs a new session to damage.
    token_pemilik = *buat_sesi(db, pemilik_id);
  }
}

TEST_F(SesiToken, PemakaianSesiTidakMelonggarkanCommitLain) {
  // The last-use commit may skip waiting for the disk; every other commit
  // of the connection, and a caller's transaction around the check, stays
  // FULL (2).
  auto sinkron = [&] { return hitung("PRAGMA synchronous"); };
  // The starting level is asserted first; without it the later comparisons could pass on a
  // connection that was never at FULL.
  ASSERT_EQ(sinkron(), 2);
  ASSERT_TRUE(periksa_sesi(db, token_pemilik));
  EXPECT_EQ(sinkron(), 2);
  // The refused path is checked too, because a lowered level left behind by an early return would
  // weaken the commits that follow.
  ASSERT_FALSE(periksa_sesi(db, "bukan-token"));
  EXPECT_EQ(sinkron(), 2);
  // Moves the clock so that the check inside the transaction has a new last use to write;
  // otherwise the rollback below would have nothing visible to undo.
  atur_jam_uji(JAM_AWAL + 1000);
  {
    // The transaction is never committed, so leaving the block rolls it back. The check must join
    // it and must not commit on its own, or the caller's unfinished work would be committed with
    // it.
    auto tx = Tx::mulai(db);
    ASSERT_TRUE(tx);
    ASSERT_TRUE(periksa_sesi(db, token_pemilik));
    EXPECT_EQ(sinkron(), 2);
  }
  // Rolled back with the caller's transaction, as any write inside it.
  EXPECT_EQ(terakhir(token_pemilik), std::to_string(JAM_AWAL));
}

TEST_F(SesiToken, TokenKosongAtauBerspasiDitolak) {
  // Tokens are matched exactly and never trimmed: one added blank changes the digest, so no row is
  // found and the answer is the one for an unknown token.
  for (std::string t : {std::string(), " " + token_pemilik, token_pemilik + " "})
    EXPECT_EQ(periksa_sesi(db, t).error(), "Silakan masuk dulu.");
}

TEST_F(SesiToken, PenggunaNonaktifDitolakBarisTetap) {
  ASSERT_TRUE(db.ubah("UPDATE pengguna SET aktif = 0"));
  EXPECT_EQ(periksa_sesi(db, token_pemilik).error(), "Akun ini sudah dinonaktifkan. Hubungi direktur.");
  // Unlike an expired session, one of a deactivated user keeps its row; the refusal comes from the
  // user's state.
  EXPECT_EQ(hitung("SELECT count(*) FROM sesi"), 1);
}

TEST_F(SesiToken, KeluarHanyaSesiSendiri) {
  // A second login adds a session beside the first, so one user can hold several. Signing out must
  // delete by token, not by user, or this one would end too.
  auto lain = masuk("pemilik", "rahasia1");
  ASSERT_TRUE(lain) << lain.error();
  std::string token_lain = (*lain)["sesi"];
  EXPECT_NE(token_lain, token_pemilik);
  ASSERT_EQ(*keluar_sesi(db, token_pemilik), (json{{"ok", true}}));
  EXPECT_EQ(periksa_sesi(db, token_pemilik).error(), "Silakan masuk dulu.");
  EXPECT_TRUE(periksa_sesi(db, token_lain));
}

// ---- passwords, names and codes ---------------------------------------------

TEST(SesiSandi, PhcArgon2idParameterProduksi) {
  auto h = hash_sandi("rahasia1");
  ASSERT_TRUE(h) << h.error();
  // 16-byte salt → 22 characters; 32-byte hash → 43 characters; no padding.
  EXPECT_TRUE(std::regex_match(*h, std::regex(R"(\$argon2id\$v=19\$m=19456,t=2,p=1\$[A-Za-z0-9+/]{22}\$[A-Za-z0-9+/]{43})")))
      << *h;
  EXPECT_TRUE(cocok_sandi("rahasia1", *h));
  EXPECT_FALSE(cocok_sandi("rahasia1 ", *h));
  // A stored value that cannot be parsed as a hash counts as a mismatch; it must not raise an
  // error.
  EXPECT_FALSE(cocok_sandi("rahasia1", "bukan phc"));
  EXPECT_FALSE(cocok_sandi("rahasia1", ""));
  EXPECT_NE(*hash_sandi("rahasia1"), *h);  // fresh salt each time
  EXPECT_TRUE(hash_tiruan().starts_with("$argon2id$v=19$m=19456,t=2,p=1$"));
  // Comparing addresses shows that the filler hash is one shared object. Making it anew per call
  // would add a hashing to logins with an unknown name and so make them slower than the others.
  EXPECT_EQ(&hash_tiruan(), &hash_tiruan());
}

TEST(SesiSandi, AturanNamaPengguna) {
  struct Kasus {
    std::string login;
    bool sah;
  } kasus[] = {
      {"a.b", true},           {std::string(32, 'x'), true}, {std::string(33, 'x'), false},
      {"ab", false},           {"budi santoso", false},      {"josé", false},
      {"budi_s-2.x", true},    {"", false},                  {"budi@pt", false},
  };
  for (const auto& k : kasus) {
    // The length limits are inclusive: 32 characters pass and 33 fail, 3 pass and 2 fail. Letters
    // outside ASCII, as in "josé", are refused.
    auto r = cek_login(k.login);
    EXPECT_EQ(bool(r), k.sah) << k.login;
    if (!r) {
      EXPECT_EQ(r.error(),
                "Nama pengguna 3–32 karakter: huruf, angka, titik, garis bawah, atau tanda hubung (tanpa spasi).");
    }
  }
  // Normalising trims and lowers the case but does not validate. Lowering follows Unicode, so "É"
  // becomes "é", a name that cek_login would still refuse.
  EXPECT_EQ(normal_login("  BuDi.S \t"), "budi.s");
  EXPECT_EQ(normal_login("ÉLISE"), "élise");
}

TEST(SesiSandi, AturanKataSandiDihitungPerKarakter) {
  struct Kasus {
    std::string sandi;
    bool sah;
  } kasus[] = {
      {"123456", true}, {"12345", false}, {"ééééé", false},  // 10 bytes, 5 characters
      {"éééééé", true}, {"      ", true},                   // never trimmed
      {"🙂🙂🙂🙂🙂", false}, {"", false},
  };
  for (const auto& k : kasus) {
    // The count is in code points, not bytes or UTF-16 units: five emoji take 20 bytes, or 10
    // UTF-16 units, yet are five characters and too short.
    auto r = cek_sandi(k.sandi);
    EXPECT_EQ(bool(r), k.sah) << k.sandi;
    if (!r) {
      EXPECT_EQ(r.error(), "Kata sandi minimal 6 karakter.");
    }
  }
}

TEST(SesiKodePemulihan, BentukDanAbjad) {
  // The alphabet leaves out I, O, 0 and 1, which are easily misread. That leaves 24 letters and 8
  // digits, 32 symbols in all.
  const std::regex bentuk("[A-HJ-NP-Z2-9]{4}-[A-HJ-NP-Z2-9]{4}-[A-HJ-NP-Z2-9]{4}-[A-HJ-NP-Z2-9]{4}");
  for (int i = 0; i < 200; ++i) {
    std::string k = buat_kode_pemulihan();
    // 16 symbols and 3 hyphens. Index 4 is a hyphen, so k[7] below is the seventh symbol.
    ASSERT_EQ(k.size(), 19u);
    ASSERT_TRUE(std::regex_match(k, bentuk)) << k;
    // The UUID's version nibble keeps the seventh symbol among the first sixteen.
    ASSERT_NE(std::string_view("ABCDEFGHJKLMNPQR").find(k[7]), std::string_view::npos) << k;
  }
  EXPECT_NE(buat_kode_pemulihan(), buat_kode_pemulihan());
}

// ---- first start --------------------------------------------------------------

using SesiAwal = RuangAkun;

TEST_F(SesiAwal, SiapkanSekaliSaja) {
  // The result has two layers: the outer optional tells whether operasi_sesi answers this
  // operation at all, the inner one holds the reply or the error. Hence the double dereference.
  EXPECT_EQ(**operasi_sesi(db, baris_uji("sesi.status"), json::object()),
            (json{{"ada_pengguna", false}, {"versi", "1.1.0"}}));
  // The outer layer is empty here: operasi_sesi leaves this operation to another handler, which is
  // different from refusing it.
  EXPECT_FALSE(operasi_sesi(db, baris_uji("sesi.saya"), json::object()));
  // Operation names are looked up case-sensitively.
  EXPECT_FALSE(baris_operasi("Sesi.status"));

  auto r = operasi_sesi(db, baris_uji("sesi.siapkan"),
                        json{{"nama", "  Ibu Pemilik "}, {"login", " PEMILIK "}, {"sandi", " rahasia "}});
  ASSERT_TRUE(r && *r) << r->error();
  const json& j = **r;
  EXPECT_TRUE(std::regex_match(j["sesi"].get<std::string>(), std::regex("[0-9a-f]{64}")));
  EXPECT_TRUE(std::regex_match(j["kode_pemulihan"].get<std::string>(),
                               std::regex("([A-HJ-NP-Z2-9]{4}-){3}[A-HJ-NP-Z2-9]{4}")));
  EXPECT_EQ(j["pengguna"]["nama"], "Ibu Pemilik");
  EXPECT_EQ(j["pengguna"]["login"], "pemilik");
  EXPECT_EQ(j["pengguna"]["peran"], (json{"direktur", "pm"}));
  EXPECT_EQ(j["pengguna"]["semua_proyek"], true);
  EXPECT_EQ(j["pengguna"]["hak"]["pengguna"], "LI");
  EXPECT_TRUE(periksa_sesi(db, j["sesi"].get<std::string>()));

  // The code is stored only as its hash; the trail holds name and login only.
  auto pemulihan = *db.nilai<std::string>("SELECT v FROM meta WHERE k = 'pemulihan'");
  ASSERT_TRUE(pemulihan);
  EXPECT_TRUE(pemulihan->starts_with("$argon2id$"));
  // Looks for the first group with its hyphen, for instance "ABCD-", in all meta values. The
  // hyphen matters: it does not occur in the base64 text of a hash, so a hash that happens to
  // contain the four symbols is no false match.
  EXPECT_EQ(hitung("SELECT count(*) FROM meta WHERE v LIKE '%' || ?1 || '%'",
                   j["kode_pemulihan"].get<std::string>().substr(0, 4) + "-"),
            0);
  auto data = *db.nilai<std::string>("SELECT data FROM jejak WHERE operasi = 'sesi.siapkan'");
  ASSERT_TRUE(data);
  // The whole object is compared, so an extra key, such as a password or the recovery code, would
  // fail the test.
  EXPECT_EQ(json::parse(*data), (json{{"login", "pemilik"}, {"nama", "Ibu Pemilik"}}));
  // The password is kept as typed, spaces included.
  EXPECT_TRUE(masuk("pemilik", " rahasia "));
  EXPECT_FALSE(masuk("pemilik", "rahasia"));

  EXPECT_EQ((**operasi_sesi(db, baris_uji("sesi.status"), json::object()))["ada_pengguna"], true);
  // Refused before any argument is read.
  auto lagi = operasi_sesi(db, baris_uji("sesi.siapkan"), json::object());
  ASSERT_TRUE(lagi);
  // With empty arguments a first start would complain about the missing name; getting this message
  // shows that the check for an existing account comes first.
  EXPECT_EQ(lagi->error(), "Akun pemilik sudah dibuat. Silakan masuk.");
  EXPECT_EQ(hitung("SELECT count(*) FROM pengguna"), 1);
}

TEST_F(SesiAwal, SiapkanMenolakIsianBuruk) {
  struct Kasus {
    json args;
    std::string galat;
  } kasus[] = {
      {{{"login", "pemilik"}, {"sandi", "rahasia1"}}, "Nama lengkap wajib diisi."},
      {{{"nama", "   "}, {"login", "pemilik"}, {"sandi", "rahasia1"}}, "Nama lengkap wajib diisi."},
      {{{"nama", "Ibu"}, {"sandi", "rahasia1"}}, "Nama pengguna wajib diisi."},
      {{{"nama", "Ibu"}, {"login", "ibu pemilik"}, {"sandi", "rahasia1"}},
       "Nama pengguna 3–32 karakter: huruf, angka, titik, garis bawah, atau tanda hubung (tanpa spasi)."},
      {{{"nama", "Ibu"}, {"login", "pemilik"}, {"sandi", "12345"}}, "Kata sandi minimal 6 karakter."},
      {{{"nama", "Ibu"}, {"login", "pemilik"}}, "Kata sandi minimal 6 karakter."},
  };
  for (const auto& k : kasus) {
    auto r = operasi_sesi(db, baris_uji("sesi.siapkan"), k.args);
    // The operation must be answered (outer layer) and then refused (inner layer). A missing key
    // and a blank value give the same message.
    ASSERT_TRUE(r);
    ASSERT_FALSE(*r) << k.args.dump();
    EXPECT_EQ(r->error(), k.galat) << k.args.dump();
  }
  EXPECT_EQ(hitung("SELECT count(*) FROM pengguna"), 0);
  // Refused input must leave no trace in meta either, or a later valid first start would meet
  // leftovers.
  EXPECT_EQ(hitung("SELECT count(*) FROM meta WHERE k IN ('pemulihan', 'eula')"), 0);
}

TEST_F(SesiAwal, SiapkanGagalDiTengahTidakMeninggalkanSisa) {
  // Without the owner's second role the memberships fail after the user row.
  ASSERT_TRUE(db.ubah("DELETE FROM peran WHERE kode = 'pm'"));
  auto r = operasi_sesi(db, baris_uji("sesi.siapkan"), json{{"nama", "Ibu"}, {"login", "pemilik"}, {"sandi", "rahasia1"}});
  ASSERT_TRUE(r);
  ASSERT_FALSE(*r);
  // Only the prefix is compared, since the rest is the database's own wording.
  EXPECT_TRUE(r->error().starts_with("Galat database: ")) << r->error();
  // The user row had already been inserted when the memberships failed, so a count of 0 shows that
  // the whole first start is one transaction.
  EXPECT_EQ(hitung("SELECT count(*) FROM pengguna"), 0);
  EXPECT_EQ(hitung("SELECT count(*) FROM meta WHERE k = 'pemulihan'"), 0);
  EXPECT_EQ(hitung("SELECT count(*) FROM sesi"), 0);
  // The connection must be left outside a transaction, or the next operation that begins one would
  // fail.
  EXPECT_FALSE(db.dalam_transaksi());
}

TEST_F(SesiAwal, PersetujuanEulaHanyaDariTeks) {
  json dasar = {{"nama", "Ibu"}, {"login", "pemilik"}, {"sandi", "rahasia1"}, {"setuju_eula", true}};
  // A consent of the wrong type does not stop the first start; it is simply not recorded.
  ASSERT_TRUE(*operasi_sesi(db, baris_uji("sesi.siapkan"), dasar));
  EXPECT_EQ(hitung("SELECT count(*) FROM meta WHERE k = 'eula'"), 0);

  uji::RuangAkun::SetUp();  // a second, fresh workspace
  dasar["setuju_eula"] = "1.1.0";
  // This succeeds because SetUp replaced the database with an empty one; on the earlier one the
  // owner already exists and the call would be refused.
  ASSERT_TRUE(*operasi_sesi(db, baris_uji("sesi.siapkan"), dasar));
  EXPECT_EQ(**db.nilai<std::string>("SELECT v FROM meta WHERE k = 'eula'"), "1.1.0");
}

// ---- login --------------------------------------------------------------------

struct SesiMasuk : RuangAkun {
  void SetUp() override {
    RuangAkun::SetUp();
    siapkan_pemilik();
  }
};

TEST_F(SesiMasuk, NamaDirapikanSandiApaAdanya) {
  auto r = masuk("  PeMiLiK\t", "rahasia1");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["pengguna"]["id"], pemilik_id);
  EXPECT_TRUE(periksa_sesi(db, (*r)["sesi"].get<std::string>()));
  // The count is 1 because the session from the first start is recorded under sesi.siapkan, not
  // sesi.masuk.
  EXPECT_EQ(hitung("SELECT count(*) FROM jejak WHERE operasi = 'sesi.masuk' AND pengguna_id = ?1", pemilik_id), 1);

  // Wrong blanks, wrong case, an unknown name and empty fields all get one message, so the answer
  // does not reveal whether a name exists.
  for (auto [login, sandi] : {std::pair{"pemilik", " rahasia1"}, {"pemilik", "RAHASIA1"}, {"orang.lain", "rahasia1"},
                              {"", ""}}) {
    auto g = masuk(login, sandi);
    ASSERT_FALSE(g) << login;
    EXPECT_EQ(g.error(), "Nama pengguna atau kata sandi salah.");
  }
}

TEST_F(SesiMasuk, NonaktifHanyaSetelahSandiBenar) {
  buat_pengguna("budi", {"pm"}, "sandi123", {{"aktif", false}});
  // The deactivated state is disclosed only to someone who knows the password; a wrong one gets
  // the general message.
  EXPECT_EQ(masuk("budi", "salah123").error(), "Nama pengguna atau kata sandi salah.");
  EXPECT_EQ(masuk("budi", "sandi123").error(), "Akun ini sudah dinonaktifkan. Hubungi direktur.");
  EXPECT_EQ(hitung("SELECT count(*) FROM sesi WHERE pengguna_id <> ?1", pemilik_id), 0);
}

TEST_F(SesiMasuk, NamaTakDikenalSamaMahalnya) {
  // Each refusal runs exactly one Argon2 verification, against the filler
  // hash (same parameters as a real one) when the name is unknown.
  for (const char* login : {"pemilik", "tidak.ada"}) {
    uint64_t sebelum = jumlah_cek_sandi();
    EXPECT_FALSE(masuk(login, "salah-sekali")) << login;
    // The counter runs on across logins, so the difference is what counts. 0 would mean that a
    // refusal skipped the costly step and could be told apart by its time.
    EXPECT_EQ(jumlah_cek_sandi() - sebelum, 1u) << login;
  }
}

// ---- recovery -------------------------------------------------------------------

TEST_F(SesiMasuk, PulihkanDenganKodeLaluKodeBerganti) {
  // A second session, to show below that recovery ends all of the user's sessions and not just
  // one.
  std::string token_lain = (*masuk("pemilik", "rahasia1"))["sesi"];
  // Lower case, spaces instead of hyphens, surrounding blanks: all accepted.
  std::string ketik;
  // Turns "ABCD-EFGH" into "abcd efgh", a likely way of typing the code from paper.
  for (char c : kode_pemulihan) ketik += c == '-' ? ' ' : static_cast<char>(std::tolower(c));
  auto r = operasi_sesi(db, baris_uji("sesi.pulihkan"), json{{"kode", "  " + ketik + " "}, {"login", " Pemilik"}, {"sandi", "baru-sekali"}});
  ASSERT_TRUE(r && *r) << r->error();
  std::string kode_baru = (**r)["kode_pemulihan"];
  EXPECT_EQ((**r)["ok"], true);
  EXPECT_NE(kode_baru, kode_pemulihan);

  EXPECT_EQ(periksa_sesi(db, token_pemilik).error(), "Silakan masuk dulu.");
  EXPECT_EQ(periksa_sesi(db, token_lain).error(), "Silakan masuk dulu.");
  EXPECT_FALSE(masuk("pemilik", "rahasia1"));
  EXPECT_TRUE(masuk("pemilik", "baru-sekali"));

  // Recovery replaced the stored hash, so a code works once; the old one fails although name and
  // password are acceptable.
  auto lama = operasi_sesi(db, baris_uji("sesi.pulihkan"), json{{"kode", kode_pemulihan}, {"login", "pemilik"}, {"sandi", "lagi-lagi"}});
  EXPECT_EQ(lama->error(), "Kode pemulihan salah.");
  std::string tanpa;
  for (char c : kode_baru)
    if (c != '-') tanpa += c;
  // The hyphens are optional: the 16 bare symbols are accepted as well.
  EXPECT_TRUE(*operasi_sesi(db, baris_uji("sesi.pulihkan"), json{{"kode", tanpa}, {"login", "pemilik"}, {"sandi", "lagi-lagi"}}));
  // Two successes give two rows; the refused attempt between them wrote none.
  EXPECT_EQ(hitung("SELECT count(*) FROM jejak WHERE operasi = 'sesi.pulihkan'"), 2);
  auto data = *db.nilai<std::string>("SELECT data FROM jejak WHERE operasi = 'sesi.pulihkan' LIMIT 1");
  EXPECT_EQ(json::parse(*data), (json{{"login", "pemilik"}}));
}

TEST_F(SesiMasuk, PulihkanDitolak) {
  buat_pengguna("budi", {"pm"});
  // This user has a role that manages users but is switched off next, to show that the role alone
  // is not enough for recovery.
  std::string mandor = buat_pengguna("mandor", {"direktur"});
  ASSERT_TRUE(db.ubah("UPDATE pengguna SET aktif = 0 WHERE id = ?1", mandor));
  // A symbol outside the alphabet is not mapped to a look-alike.
  std::string ganti = kode_pemulihan;
  // Always yields a different symbol that is still in the alphabet, so the code is well formed but
  // wrong.
  ganti[0] = ganti[0] == 'A' ? 'B' : 'A';
  std::string pakai_o = kode_pemulihan;
  // O is not in the alphabet, so this always changes the code, whatever symbol stood there.
  pakai_o[1] = 'O';
  struct Kasus {
    std::string kode, login, sandi, galat;
  } kasus[] = {
      {ganti, "pemilik", "baru1234", "Kode pemulihan salah."},
      {pakai_o, "pemilik", "baru1234", "Kode pemulihan salah."},
      {"", "pemilik", "baru1234", "Kode pemulihan salah."},
      {kode_pemulihan, "siapa", "baru1234", "Nama pengguna tidak ditemukan."},
      {kode_pemulihan, "budi", "baru1234", "Kode pemulihan hanya untuk akun yang mengelola pengguna (mis. direktur)."},
      {kode_pemulihan, "mandor", "baru1234", "Kode pemulihan hanya untuk akun yang mengelola pengguna (mis. direktur)."},
      {kode_pemulihan, "pemilik", "12345", "Kata sandi minimal 6 karakter."},
  };
  for (const auto& k : kasus) {
    auto r = operasi_sesi(db, baris_uji("sesi.pulihkan"), json{{"kode", k.kode}, {"login", k.login}, {"sandi", k.sandi}});
    ASSERT_TRUE(r);
    ASSERT_FALSE(*r) << k.kode << " " << k.login;
    EXPECT_EQ(r->error(), k.galat) << k.kode << " " << k.login;
  }
  // None of the refusals changed anything: the owner's session and the old password still work.
  EXPECT_TRUE(periksa_sesi(db, token_pemilik));
  EXPECT_TRUE(masuk("pemilik", "rahasia1"));

  // Without a stored hash even the formerly right code is refused, with the same message as a
  // wrong one.
  ASSERT_TRUE(db.ubah("DELETE FROM meta WHERE k = 'pemulihan'"));
  auto r = operasi_sesi(db, baris_uji("sesi.pulihkan"), json{{"kode", kode_pemulihan}, {"login", "pemilik"}, {"sandi", "baru1234"}});
  EXPECT_EQ(r->error(), "Kode pemulihan salah.");
}

// ---- own password -----------------------------------------------------------------

TEST_F(SesiMasuk, GantiSandiSesiSendiriTetap) {
  std::string token_lain = (*masuk("pemilik", "rahasia1"))["sesi"];
  // The caller as the session check returns it; ganti_sandi takes the user from here and the
  // session to keep from the token passed last.
  auto p = *periksa_sesi(db, token_pemilik);

  EXPECT_EQ(ganti_sandi(db, p, json{{"lama", "salah"}, {"baru", "baru-sekali"}}, token_pemilik).error(),
            "Kata sandi lama salah.");
  EXPECT_EQ(ganti_sandi(db, p, json{{"lama", "rahasia1"}, {"baru", "12345"}}, token_pemilik).error(),
            "Kata sandi minimal 6 karakter.");
  // A refused change must not end the user's other sessions.
  EXPECT_TRUE(periksa_sesi(db, token_lain));

  auto r = ganti_sandi(db, p, json{{"lama", "rahasia1"}, {"baru", "baru-sekali"}}, token_pemilik);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, (json{{"ok", true}}));
  // The session that made the change survives while the other is deleted, so whoever else was
  // signed in with the old password is out.
  EXPECT_TRUE(periksa_sesi(db, token_pemilik));
  EXPECT_EQ(periksa_sesi(db, token_lain).error(), "Silakan masuk dulu.");
  EXPECT_TRUE(masuk("pemilik", "baru-sekali"));
  // Exactly one row: the two refused attempts are not recorded, and the successful one is stored
  // with empty data, so no password reaches the trail.
  EXPECT_EQ(hitung("SELECT count(*) FROM jejak WHERE operasi = 'sesi.ganti_sandi' AND data = '{}'"), 1);
}

}  // namespace
}  // namespace kestrova
