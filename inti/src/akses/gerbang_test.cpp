// The gate on a real workspace schema: rights, project scope, conflicts,
// the audit trail, the gate's own argument keys and approval limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "inti/src/akses/bentrok.hpp"
#include "inti/src/akses/gerbang.hpp"
#include "inti/src/akses/uji_gerbang.hpp"
#include "inti/src/akses/gerbang_rinci.hpp"
#include "inti/src/akses/jejak.hpp"
#include "inti/src/akses/lingkup.hpp"
#include "inti/src/akses/otoritas.hpp"
#include "inti/src/akses/profil.hpp"
#include "inti/src/akses/sesi.hpp"
#include "inti/src/arahkan/arahkan.hpp"
#include "inti/src/lib/base64.hpp"
#include "inti/src/lib/skema.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/arahkan/uji_arahkan.hpp"

namespace kestrova {
namespace {

// Runs the gate against a fresh in-memory database and compares its answers with exact refusal
// texts, final arguments and row counts. Seeds go in by direct SQL, so building a scene adds no
// audit row and raises no revision. From there a test either asks for the checks alone, through
// tolakan or akhir, or runs the full call through jalan when the handler, the savepoint or the
// audit trail matters. Users get an id made from their login, and later steps rebuild that id, so
// a token is made before an assignment. Lingkup and LingkupKasKecil stack further rows on the base
// scene, while Otoritas branches off for the approval limits.
constexpr int64_t JAM = 1'800'000'000'000;

// Expected when the project found for a call is not among the caller's assignments. A call whose
// record and proyek_id disagree gets the next text instead, even if one of the two projects is the
// caller's own.
const std::string TIDAK_DITUGASKAN = "Anda tidak ditugaskan di proyek ini.";
const std::string TIDAK_COCOK = "Data tidak cocok dengan proyeknya.";

// The base scene: an open schema, two projects and no user. ASSERT in the helpers leaves only the
// helper, but a fatal failure during SetUp makes gtest skip the test body, so a broken seed shows
// up here and not as a wrong refusal later.
struct Gerbang : ::testing::Test {
  Db db;

  void SetUp() override {
    // The clock stands still at JAM, counted in milliseconds, so ages such as "1 jam lalu" and
    // stored times can be compared exactly. It is set before the database is opened and filled.
    atur_jam_uji(JAM);
    auto b = Db::buka(":memory:");
    ASSERT_TRUE(b) << b.error();
    db = std::move(*b);
    auto r = buka_database(db);
    ASSERT_TRUE(r) << r.error();
    proyek("proyek-aaa");
    proyek("proyek-bbb");
  }
  // The fixed clock is set by a free function and does not live in the fixture, so it has to be
  // given back here; otherwise the next test in the process would still run at this time.
  void TearDown() override { atur_jam_uji(std::nullopt); }

  // Takes several statements in one string, joined by semicolons, which the larger seeds rely on.
  // It binds no parameters; rows with computed values go through db.ubah instead.
  void sql(std::string_view s) {
    auto r = db.jalankan(s);
    ASSERT_TRUE(r) << r.error();
  }
  // The name is built from the id, which the audit list test relies on when it expects "Proyek
  // proyek-bbb".
  void proyek(const std::string& id) {
    auto r = db.ubah("INSERT INTO proyek(id, nama, dibuat, diubah) VALUES (?1, ?2, '1', '1')", id, "Proyek " + id);
    ASSERT_TRUE(r) << r.error();
  }
  // A user with these roles (rows written directly), and a live session.
  std::string pengguna(const std::string& login, std::vector<std::string> peran) {
    // The id is the login plus "-id". tugaskan rebuilds it in the same way and several seeds write
    // it out, as in 'sm-id' or 'joko-id', so a change here must be carried through to them.
    std::string id = login + "-id";
    auto r = db.ubah("INSERT INTO pengguna(id, nama, login, sandi, aktif, dibuat, diubah) VALUES (?1, ?2, ?3, 'x', 1, "
                     "'1', '1')",
                     id, "Nama " + login, login);
    // EXPECT and not ASSERT, because gtest's fatal assertions return without a value and do not
    // compile in a function that returns one.
    EXPECT_TRUE(r) << r.error();
    for (const auto& k : peran) {
      auto q = db.ubah("INSERT INTO pengguna_peran(pengguna_id, peran) VALUES (?1, ?2)", id, k);
      EXPECT_TRUE(q) << q.error();
    }
    return id;
  }
  // Makes the user and the session together, so a login can be used once per test; a second call
  // would insert the same user again. A second session for an existing user comes from buat_sesi
  // directly. On failure the empty string is returned, which the gate treats as no session.
  std::string token(const std::string& login, std::vector<std::string> peran) {
    auto t = buat_sesi(db, pengguna(login, std::move(peran)));
    EXPECT_TRUE(t) << t.error();
    return t ? *t : std::string();
  }
  void tugaskan(const std::string& login, const std::string& proyek_id) {
    auto r = db.ubah("INSERT INTO akses_proyek(pengguna_id, proyek_id) VALUES (?1, ?2)", login + "-id", proyek_id);
    ASSERT_TRUE(r) << r.error();
  }
  // The whole gate, including handler, savepoint and audit. The revision it reports is dropped
  // here; tests that check it call jalankan_operasi themselves.
  HasilOperasi jalan(const std::string& tok, std::string_view op, const json& args) {
    std::optional<int64_t> rev;
    return jalankan_operasi(db, tok, op, args, rev);
  }
  // The gate's checks alone: "" when the call would reach the handler,
  // else the text it ends with (a name no row has never reaches them).
  Galat tolakan(const std::string& tok, std::string_view op, const json& args) {
    const BarisOperasi* baris = baris_operasi(op);
    // periksa_operasi needs a row to work on, so a name without one takes the separate refusal
    // path. The caller then still gets one text to compare, whichever path was taken.
    if (!baris) return tolak_operasi_tanpa_baris(db, tok, op).error();
    PersiapanOperasi siap;
    // The parameter is taken by value, so this passes a copy and the caller's arguments can be
    // used for another call.
    auto r = periksa_operasi(db, tok, *baris, args, siap);
    if (!r) return "";
    // An answer given by the gate itself is neither a pass nor a refusal. The marker equals
    // neither "" nor a refusal text, so a test expecting one of those fails visibly.
    return r->has_value() ? Galat("<dijawab gerbang>") : r->error();
  }
  // The arguments as the handler would get them, after the gate has added and removed its own
  // keys. The result means something only when the checks passed; on a refusal the test is marked
  // failed and whatever siap holds so far is returned.
  json akhir(const std::string& tok, std::string_view op, const json& args) {
    PersiapanOperasi siap;
    auto r = periksa_operasi(db, tok, baris_uji(op), args, siap);
    EXPECT_FALSE(r) << (r && !r->has_value() ? std::string(r->error()) : "dijawab");
    return siap.akhir;
  }
  int64_t hitung(const std::string& q) {
    auto n = db.nilai<int64_t>(q);
    EXPECT_TRUE(n) << n.error();
    // Gives -1 for a failed query, no row or a null, a value that no count(*) can have, so a
    // broken query cannot pass for an expected zero.
    return n && *n ? **n : -1;
  }
};

// Builds the general refusal from a verb and a section name. With "mengubah" and "Dokumen proyek"
// it gives: Anda tidak berhak mengubah bagian "Dokumen proyek", followed by the advice to ask the
// director. Operations with their own wording are written out in the tables.
std::string tidak_berhak(const std::string& verba, const std::string& bagian) {
  return "Anda tidak berhak " + verba + " bagian \"" + bagian + "\". Minta direktur menambah hak peran Anda.";
}

// ---- session ----------------------------------------------------------------

TEST_F(Gerbang, TanpaSesiHanyaInfoDanOperasiAkun) {
  auto st = jalan("", "sesi.status", json::object());
  ASSERT_TRUE(st) << st.error();
  // False because the base scene seeds projects but no user. The call has to work without a
  // session, since it is made with an empty token.
  EXPECT_EQ((*st)["ada_pengguna"], false);
  auto info = jalan("", "info", json::object());
  // info may fail here for reasons of its own; what must not happen is a refusal for the missing
  // session.
  EXPECT_TRUE(info || info.error().jenis != JenisGalat::sesi);
  // The last name has no row at all, yet it gets the same session refusal as the real ones. The
  // session is checked before the name is reported unknown, so a caller without one does not learn
  // which operations exist.
  for (auto op : {"proyek.daftar", "sesi.saya", "jejak.daftar", "tidak.ada"}) {
    auto r = jalan("", op, json::object());
    EXPECT_EQ(r.error(), "Silakan masuk dulu.") << op;
    EXPECT_EQ(r.error().jenis, JenisGalat::sesi) << op;
  }
}

TEST_F(Gerbang, KeluarHanyaSesiSendiriTanpaJejak) {
  std::string a = token("ani", {"pm"});
  // A second session of the same user, made directly because token would insert the user again. It
  // shows further down that logging out ends the session of the token used and leaves the other
  // one working.
  auto kedua = buat_sesi(db, "ani-id");
  ASSERT_TRUE(kedua);
  ASSERT_TRUE(jalan(a, "sesi.keluar", json::object()));
  EXPECT_EQ(jalan(a, "sesi.saya", json::object()).error(), "Silakan masuk dulu.");
  EXPECT_TRUE(jalan(*kedua, "sesi.saya", json::object()));
  // Logging out changes a stored session but counts as neither an audited change nor a new
  // revision of the workspace, so other screens are not told to reload.
  EXPECT_EQ(hitung("SELECT count(*) FROM jejak"), 0);
  auto rv = jalan(*kedua, "ruang.revisi", json::object());
  ASSERT_TRUE(rv);
  EXPECT_EQ((*rv)["revisi"], 0);
}

// ---- rights: role × operation -------------------------------------------------

TEST_F(Gerbang, TabelHakPeranBawaan) {
  // One line of the rights table: a user with exactly these roles calls the operation with these
  // arguments. The role list may be empty, which still reaches operations that need no right, such
  // as lokasi.daftar.
  struct Kasus {
    std::vector<std::string> peran;
    std::string operasi;
    json args;
    std::string hasil;  // "" = reaches the handler
  };
  const std::string LAP = "Laporan harian, foto, volume terpasang";
  // Most arguments are left empty on purpose: a missing id or project is the handler's matter, so
  // what remains is the rights check. Where the right depends on the action, aksi is given. For
  // po.status a logistik user passes with "kirim" but is refused with "buka", which needs the
  // approve right.
  std::vector<Kasus> kasus = {
      {{"direktur"}, "item.tambah", json::object(), tidak_berhak("mengubah", "Proyek, kontrak, RAB")},
      {{"estimator"}, "item.tambah", json::object(), ""},
      {{"pelaksana"}, "lapangan.kirim", json::object(), ""},
      {{"pelaksana"}, "lapangan.kurva", json::object(), tidak_berhak("melihat", LAP)},
      {{}, "libur.simpan", json::object(), tidak_berhak("mengubah", "Pengguna dan pengaturan")},
      {{}, "lokasi.daftar", json::object(), ""},
      {{"estimator"}, "Item.tambah", json::object(), "Operasi tidak dikenal: Item.tambah"},
      {{"estimator"}, "item.tambah ", json::object(), "Operasi tidak dikenal: item.tambah "},
      {{"pelaksana"}, "k3.catatan_daftar", json::object(), ""},
      {{"logistik"}, "k3.catatan_daftar", json::object(), tidak_berhak("melihat", LAP)},
      {{"logistik"}, "mutu.rekap", json::object(), tidak_berhak("melihat", LAP)},
      {{"logistik"}, "scm.kritis", json::object(), tidak_berhak("melihat", "Jadwal, kurva S")},
      {{"pelaksana"}, "surat.catatan_simpan", json::object(), tidak_berhak("mengubah", "Dokumen proyek")},
      // A name no row has is unknown, whatever group its name looks like
      // and whatever rights the caller holds.
      {{"pelaksana"}, "k3.", json::object(), "Operasi tidak dikenal: k3."},
      {{"logistik"}, "k3.lain_daftar", json::object(), "Operasi tidak dikenal: k3.lain_daftar"},
      {{"logistik"}, "mutu.lain", json::object(), "Operasi tidak dikenal: mutu.lain"},
      {{"direktur"}, "surat.lain_kritis", json::object(), "Operasi tidak dikenal: surat.lain_kritis"},
      {{"pelaksana"}, "k3", json::object(), "Operasi tidak dikenal: k3"},
      // A right on the project stands in for the certificate operations.
      {{"estimator"}, "mc.ubah", json::object(), ""},
      {{"estimator"}, "mc.status", {{"aksi", "setujui"}},
       "Anda tidak berhak mencatat persetujuan BA MC-0. Minta direktur menambah hak peran Anda."},
      {{"direktur"}, "mc.status", {{"aksi", "setujui"}}, ""},
      {{"estimator"}, "rap.status", {{"aksi", "tolak"}},
       "Anda tidak berhak menyetujui RAP (bagian \"RAP (rahasia)\"). Minta direktur menambah hak peran Anda."},
      {{"pm"}, "po.status", {{"aksi", "buka"}}, ""},
      {{"logistik"}, "po.status", {{"aksi", "buka"}}, tidak_berhak("menyetujui", "PO, pemasok")},
      {{"logistik"}, "po.status", {{"aksi", "kirim"}}, ""},
      {{"keuangan"}, "kas.status", {{"aksi", "balik"}}, tidak_berhak("menyetujui", "Kas, utang pemasok, pembayaran")},
      // Alternative rights.
      {{"estimator"}, "besi.varian_simpan", json::object(), ""},
      {{"pelaksana"}, "besi.varian_simpan", json::object(), tidak_berhak("mengubah", "PO, pemasok")},
      {{"direktur"}, "besi.atur", json::object(), ""},
      // Wage values need the reading right even where no right is needed.
      {{"pelaksana"}, "upah.bon_status", {{"aksi", "bayar"}},
       "Anda tidak berhak melihat bagian \"Absensi dan upah tukang\" (bon upah memuat nilai upah). Minta direktur "
       "menambah hak peran Anda."},
      {{"keuangan"}, "upah.bon_status", {{"aksi", "bayar"}}, ""},
      // View rules name the first right's section.
      {{"pelaksana"}, "alat.daftar", json::object(), tidak_berhak("melihat", "Kas, utang pemasok, pembayaran")},
      {{"estimator"}, "satuan.simpan", json::object(), tidak_berhak("melihat", "PO, pemasok")},
      {{"logistik"}, "satuan.simpan", json::object(), ""},
      {{"logistik"}, "penutupan.cacat_simpan", json::object(),
       "Anda tidak berhak mencatat cacat / daftar perbaikan (site manager atau PM). Minta direktur menambah hak "
       "peran Anda."},
      {{"pelaksana"}, "penutupan.cacat_status", {{"aksi", "perbaiki"}}, ""},
      {{"pelaksana"}, "penutupan.cacat_status", {{"aksi", "terima"}},
       "Anda tidak berhak menerima / menolak / menghapus catatan perbaikan (site manager atau PM)."},
      {{"pm"}, "putus.simpan", {{"aksi", "tetapkan"}},
       "Menetapkan / membatalkan pemutusan kontrak hanya oleh direktur (hak setujui Proyek)."},
      {{"logistik"}, "phos.daftar", json::object(),
       "Anda tidak berhak melihat penutupan proyek. Minta direktur menambah hak peran Anda."},
      {{"pelaksana"}, "kaskecil.kirim", json::object(),
       "Anda bukan pemegang kas kecil proyek ini. Pemegang diatur keuangan di Keuangan › Kas › Rekening."},
      {{"pelaksana"}, "kaskecil.baca", json::object(), "Anda tidak berhak melihat kas kecil proyek ini."},
      {{"keuangan"}, "kaskecil.baca", json::object(), ""},
  };
  int n = 0;
  for (const auto& k : kasus) {
    // Every case gets its own login, u0, u1 and so on, because token inserts a new user and the
    // roles of one case must not add to those of another.
    std::string t = token("u" + std::to_string(n++), k.peran);
    EXPECT_EQ(tolakan(t, k.operasi, k.args), k.hasil) << k.operasi << " " << k.args.dump();
  }
}

// Shows a limit rule granting what the section's right denies: keuangan lacks the approve right on
// cash, yet passes once a rule names that role. The opposite effect, a rule shutting out a role
// that has the right, is tested with the Otoritas fixture.
TEST_F(Gerbang, BatasOtoritasKasMenggantikanHakSetujui) {
  std::string keu = token("keu", {"keuangan"});
  // No such voucher exists. Its amount is then taken as 0, which lies under the limit of 1000 set
  // below, so the outcome depends on the rule and not on a seeded amount.
  json setujui = {{"aksi", "setujui"}, {"id", "kas-tidak-ada"}};
  EXPECT_EQ(tolakan(keu, "kas.status", setujui), tidak_berhak("menyetujui", "Kas, utang pemasok, pembayaran"));
  sql("INSERT INTO batas_otoritas(id, jenis, peran, maks, dibuat, diubah) VALUES ('b1', 'kas', 'keuangan', 1000, '1', '1')");
  // The rule decides alone; a missing voucher counts as 0.
  EXPECT_EQ(tolakan(keu, "kas.status", setujui), "");
  // Reversing still needs the approve right.
  EXPECT_EQ(tolakan(keu, "kas.status", {{"aksi", "balik"}}), tidak_berhak("menyetujui", "Kas, utang pemasok, pembayaran"));
}

// An approval limit is an amount like any other: past its bound it is
// refused naming it, and no rule is stored.
TEST_F(Gerbang, BatasOtoritasDalamBatasAngka) {
  std::string dir = token("dir", {"direktur"});
  auto r = jalan(dir, "otoritas.simpan", {{"jenis", "kas"}, {"peran", "keuangan"}, {"maks", 1e308}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Batas nilai terlalu besar: paling besar 100.000.000.000.000.");
  EXPECT_EQ(hitung("SELECT count(*) FROM batas_otoritas"), 0);
  // 1e14 is exactly the largest amount named in the refusal, so the bound itself is still
  // accepted.
  auto ok = jalan(dir, "otoritas.simpan", {{"jenis", "kas"}, {"peran", "keuangan"}, {"maks", 1e14}});
  EXPECT_TRUE(ok) << ok.error();
}

// Two holders of petty cash in one project, without the cash read right:
// each reads the bons of his own petty cash and their photos, nothing else.
TEST_F(Gerbang, PemegangKasKecilMembacaBonKasKecilnyaSaja) {
  std::string joko = token("joko", {"pelaksana"}), budi = token("budi", {"pelaksana"}),
              keu = token("keu", {"keuangan"});
  // All three are assigned to the project, so a refusal below can come from the cash rights alone
  // and not from the project scope.
  for (const char* u : {"joko", "budi", "keu"}) tugaskan(u, "proyek-aaa");
  // Joko also belongs to project B, where his old petty cash lies. Its bon is therefore refused
  // because the account is no longer active, not because of the project.
  tugaskan("joko", "proyek-bbb");
  // The vouchers differ from Joko's own bon in one point or another. The refill isi-kk-joko1 names
  // his account as rekening_ke while the money leaves the office account in rekening_id, so being
  // the receiving side does not open a voucher to the holder.
  sql("INSERT INTO rekening(id, nama, jenis, proyek_id, pemegang_id, aktif, dibuat) VALUES"
      " ('kk-joko-aaa', 'KK Joko', 'kas_kecil', 'proyek-aaa', 'joko-id', 1, '1'),"
      " ('kk-budi-aaa', 'KK Budi', 'kas_kecil', 'proyek-aaa', 'budi-id', 1, '1'),"
      " ('kk-joko-lama', 'KK Joko lama', 'kas_kecil', 'proyek-bbb', 'joko-id', 0, '1'),"
      " ('kas-kantor-1', 'Kas kantor', 'kas', NULL, NULL, 1, '1');"
      "INSERT INTO kas(id, arah, rekening_id, rekening_ke, tanggal, nilai, kategori, proyek_id, sumber, dibuat) VALUES"
      " ('bon-joko-001', 'keluar', 'kk-joko-aaa', NULL, '2026-01-01', 5, 'lain', 'proyek-aaa', 'bon_kk', '1'),"
      " ('bon-budi-001', 'keluar', 'kk-budi-aaa', NULL, '2026-01-01', 5, 'lain', 'proyek-aaa', 'bon_kk', '1'),"
      " ('bon-joko-lama', 'keluar', 'kk-joko-lama', NULL, '2026-01-01', 5, 'lain', 'proyek-bbb', 'bon_kk', '1'),"
      " ('isi-kk-joko1', 'pindah', 'kas-kantor-1', 'kk-joko-aaa', '2026-01-01', 5, 'isi_kas_kecil', 'proyek-aaa', '',"
      " '1'),"
      " ('kas-aaa-0001', 'keluar', 'kas-kantor-1', NULL, '2026-01-01', 5, 'lain', 'proyek-aaa', '', '1')");
  // The two operations refuse in different words: kas.baca with the general text for the cash
  // section, kas.foto with the one for petty cash.
  const std::string tanpa_kas = tidak_berhak("melihat", "Kas, utang pemasok, pembayaran"),
                    tanpa_kk = "Anda tidak berhak melihat kas kecil proyek ini.";
  struct Kasus {
    // A reference to one of the three token strings above, which outlive the table.
    const std::string& tok;
    const char* kas_id;
    std::string baca, foto;
  };
  const std::vector<Kasus> kasus = {
      {joko, "bon-joko-001", "", ""},
      {budi, "bon-budi-001", "", ""},
      // Another holder's bon, a refill of his own petty cash, an office
      // voucher, a bon of a petty cash no longer active, no voucher at all.
      {joko, "bon-budi-001", tanpa_kas, tanpa_kk},
      {joko, "isi-kk-joko1", tanpa_kas, tanpa_kk},
      {joko, "kas-aaa-0001", tanpa_kas, tanpa_kk},
      {joko, "bon-joko-lama", tanpa_kas, tanpa_kk},
      {joko, "kas-tidak-ada", tanpa_kas, tanpa_kk},
      {keu, "bon-budi-001", "", ""},
  };
  for (const auto& k : kasus) {
    // The same voucher is named by id in one call and by kas_id in the other; both have to lead to
    // the same decision about the holder.
    EXPECT_EQ(tolakan(k.tok, "kas.baca", {{"id", k.kas_id}}), k.baca) << k.kas_id;
    EXPECT_EQ(tolakan(k.tok, "kas.foto", {{"kas_id", k.kas_id}}), k.foto) << k.kas_id;
  }
  // tolakan stops before the handler, so one full call confirms that the holder really gets his
  // row and that it is on his own account.
  auto bon = jalan(joko, "kas.baca", {{"id", "bon-joko-001"}});
  ASSERT_TRUE(bon) << bon.error();
  EXPECT_EQ((*bon)["rekening_id"], "kk-joko-aaa");
}

// A director with a session gets past the session check, so the unknown name itself is reported.
// Nothing was carried out, hence no audit row.
TEST_F(Gerbang, OperasiTakDikenalSampaiKeArahkan) {
  std::string dir = token("dir", {"direktur"});
  EXPECT_EQ(jalan(dir, "tidak.ada", json::object()).error(), "Operasi tidak dikenal: tidak.ada");
  EXPECT_EQ(hitung("SELECT count(*) FROM jejak"), 0);
}

// ---- project scope ---------------------------------------------------------------

struct Lingkup : Gerbang {
  // The token used by most scope tests. Its user has broad rights but one assignment, so a refusal
  // can be traced to the project.
  std::string sm;
  void SetUp() override {
    // Must come first: it opens the database and creates the two projects that the rows below
    // refer to.
    Gerbang::SetUp();
    // Both projects get a section and an item, so that the same call can be tried on the assigned
    // and on the foreign side. kas-kantor has no project and stands for a company voucher, and the
    // only catatan belongs to B.
    sql("INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES "
        "('bagian-aaa', 'proyek-aaa', 1, 'A', '1', '1'), ('bagian-bbb', 'proyek-bbb', 1, 'B', '1', '1');"
        "INSERT INTO item(id, proyek_id, bagian_id, urut, uraian, volume, dibuat, diubah) VALUES "
        "('item-aaaa', 'proyek-aaa', 'bagian-aaa', 1, 'Galian', 10, '1', '1'),"
        "('item-bbbb', 'proyek-bbb', 'bagian-bbb', 1, 'Urugan', 5, '1', '1');"
        "INSERT INTO kas(id, arah, tanggal, nilai, kategori, proyek_id, dibuat) VALUES "
        "('kas-bbbbb', 'keluar', '2026-01-01', 5, 'lain', 'proyek-bbb', '1'),"
        "('kas-kantor', 'keluar', '2026-01-01', 5, 'lain', NULL, '1');"
        "INSERT INTO catatan(id, proyek_id, jenis, nomor, tanggal, status, dibuat, diubah) VALUES "
        "('catatan-bbb', 'proyek-bbb', 'k3', '1', '2026-01-01', 'buka', '1', '1');");
    // Site manager and estimator rights together, assigned to A only.
    sm = token("sm", {"site_manager", "estimator", "keuangan"});
    tugaskan("sm", "proyek-aaa");
  }
};

TEST_F(Lingkup, SemuaCaraMenyebutRekamanProyekLainDitolak) {
  struct Kasus {
    std::string operasi;
    json args;
    std::string hasil;
  };
  // The record's own project counts, and a proyek_id that contradicts it is a mismatch whichever
  // of the two is assigned. If the record does not exist, proyek_id decides, as for item-tidak-ada
  // or a new faktur. proyek.buka takes its project from id, so proyek_id alone is compared with an
  // empty project and does not match. stok.pindah checks the receiving project separately, with
  // its own text.
  std::vector<Kasus> kasus = {
      {"item.ubah", {{"id", "item-bbbb"}}, TIDAK_DITUGASKAN},
      {"item.ubah", {{"id", "item-bbbb"}, {"proyek_id", "proyek-aaa"}}, TIDAK_COCOK},
      {"item.ubah", {{"id", "item-aaaa"}, {"proyek_id", "proyek-bbb"}}, TIDAK_COCOK},
      {"item.ubah", {{"id", "item-tidak-ada"}, {"proyek_id", "proyek-bbb"}}, TIDAK_DITUGASKAN},
      {"bagian.ubah", {{"id", "bagian-bbb"}}, TIDAK_DITUGASKAN},
      {"rap.ubah", {{"id", "item-bbbb"}}, TIDAK_DITUGASKAN},
      {"item.tambah", {{"proyek_id", "proyek-bbb"}}, TIDAK_DITUGASKAN},
      {"proyek.buka", {{"id", "proyek-bbb"}}, TIDAK_DITUGASKAN},
      {"proyek.buka", {{"id", "proyek-aaa"}, {"proyek_id", "proyek-bbb"}}, TIDAK_COCOK},
      {"proyek.buka", {{"proyek_id", "proyek-bbb"}}, TIDAK_COCOK},
      {"proyek.revisi", {{"proyek_id", "proyek-bbb"}}, TIDAK_DITUGASKAN},
      {"kas.baca", {{"id", "kas-bbbbb"}}, TIDAK_DITUGASKAN},
      {"kas.baca", {{"id", "kas-kantor"}, {"proyek_id", "proyek-aaa"}}, TIDAK_COCOK},
      {"k3.catatan_status", {{"id", "catatan-bbb"}}, TIDAK_DITUGASKAN},
      {"k3.catatan_simpan", {{"id", "catatan-bbb"}, {"proyek_id", "proyek-aaa"}}, TIDAK_COCOK},
      {"k3.catatan_simpan", {{"id", "catatan-baru"}, {"proyek_id", "proyek-bbb"}}, TIDAK_DITUGASKAN},
      {"k3.catatan_simpan", {{"proyek_id", "proyek-bbb"}}, TIDAK_DITUGASKAN},
      {"pajak.faktur_simpan", {{"id", "faktur-baru"}, {"proyek_id", "proyek-bbb"}}, TIDAK_DITUGASKAN},
      {"stok.pindah", {{"proyek_id", "proyek-aaa"}, {"ke_proyek_id", "proyek-bbb"}},
       "Anda tidak ditugaskan di proyek tujuan."},
      // The same calls on the assigned project reach the handler.
      {"item.ubah", {{"id", "item-aaaa"}, {"proyek_id", "proyek-aaa"}}, ""},
      {"item.tambah", {{"proyek_id", "proyek-aaa"}}, ""},
      {"kas.baca", {{"id", "kas-kantor"}}, ""},
      {"k3.catatan_simpan", {{"proyek_id", "proyek-aaa"}}, ""},
  };
  for (const auto& k : kasus) EXPECT_EQ(tolakan(sm, k.operasi, k.args), k.hasil) << k.operasi << " " << k.args.dump();
}

// A bill proposal reads an order's or a unit's figures: its project is the
// record's, whatever proyek_id says, with the ids read as the handler reads
// them (trimmed, the order before the unit).
// A project's petty cash belongs to that project: a caller assigned to A
// only neither names B's by its account nor finds it in a list; company
// accounts stay open to him.
struct LingkupKasKecil : Lingkup {
  void SetUp() override {
    // The parent setup creates the user sm, whom the first account below names as its holder.
    Lingkup::SetUp();
    // The refill isi-kk-bbb carries no project itself; only its rekening_ke ties it to B. A filter
    // that looked just at the voucher's proyek_id would let it through, which makes it the telling
    // row for the ledger test.
    sql("INSERT INTO rekening(id, nama, jenis, proyek_id, pemegang_id, saldo_awal, saldo_tanggal, aktif, dibuat) VALUES"
        " ('kk-aaa-01', 'KK Proyek A', 'kas_kecil', 'proyek-aaa', 'sm-id', 0, NULL, 1, '1'),"
        " ('kk-bbb-01', 'KK Rahasia B', 'kas_kecil', 'proyek-bbb', NULL, 50, '2026-01-01', 1, '1'),"
        " ('bank-kantor', 'Bank kantor', 'bank', NULL, NULL, 1000, '2026-01-01', 1, '1');"
        "INSERT INTO kas(id, nomor, arah, rekening_id, rekening_ke, tanggal, nilai, kategori, proyek_id, status,"
        " dibuat) VALUES"
        " ('isi-kk-bbb', 'PK-1', 'pindah', 'bank-kantor', 'kk-bbb-01', '2026-01-02', 100, 'isi_kas_kecil', NULL,"
        " 'dibayar', '1'),"
        " ('bon-kk-bbb', 'KK-1', 'keluar', 'kk-bbb-01', NULL, '2026-01-03', 30, 'lain', 'proyek-bbb', 'dibayar', '1')");
  }
};

TEST_F(LingkupKasKecil, SetiapOperasiYangMenyebutRekening) {
  // Every right on every section, but bound to project A: only the account
  // can be what refuses.
  sql("INSERT INTO peran(kode, nama, semua_proyek, urut) VALUES ('penuh', 'Penuh', 0, 99);"
      "INSERT INTO hak(peran, bagian, lihat, isi, setujui) SELECT 'penuh', bagian, 1, 1, 1 FROM hak GROUP BY bagian");
  // The role has semua_proyek 0, so its full rights do not lift the project limit. Only this
  // assignment gives its user a project.
  std::string penuh = token("penuh", {"penuh"});
  tugaskan("penuh", "proyek-aaa");
  // Goes through the dispatch names instead of a fixed list, so an operation added later is
  // covered without a change here, even one that does not use an account itself.
  for (auto op : uji::nama_dispatch()) {
    if (op.starts_with("sesi.") || op == "info") continue;
    for (const char* kunci : {"rekening_id", "rekening_ke"}) {
      // The account is the sole argument, so it alone can lead to this refusal. For A's account
      // and the company account other refusals are allowed, for instance for missing data; they
      // just must not be this one.
      EXPECT_EQ(tolakan(penuh, op, {{kunci, "kk-bbb-01"}}), TIDAK_DITUGASKAN) << op << " " << kunci;
      EXPECT_NE(tolakan(penuh, op, {{kunci, "kk-aaa-01"}}), TIDAK_DITUGASKAN) << op << " " << kunci;
      EXPECT_NE(tolakan(penuh, op, {{kunci, "bank-kantor"}}), TIDAK_DITUGASKAN) << op << " " << kunci;
    }
  }

  // The calls as the screens make them, for the finance user of A.
  struct Kasus {
    std::string operasi;
    json args;
  };
  // "@" stands for the account id and is filled in below. The account arrives under several names:
  // as either side of a transfer, as the paying account of a status change, and as the plain id
  // when the account itself is edited. The row with " @ " becomes " kk-bbb-01 " and shows that
  // blanks around the id do not hide it.
  const std::vector<Kasus> kasus = {
      {"kas.daftar", {{"rekening_id", "@"}}},
      {"kas.simpan", {{"id", "kas-baru-01"}, {"arah", "pindah"}, {"rekening_id", "bank-kantor"}, {"rekening_ke", "@"}}},
      {"kas.simpan", {{"id", "kas-baru-02"}, {"arah", "masuk"}, {"rekening_id", " @ "}, {"proyek_id", "proyek-aaa"}}},
      {"kas.status", {{"id", "kas-kantor"}, {"aksi", "bayar"}, {"rekening_id", "@"}}},
      {"upah.bon_status", {{"id", "bon-tidak-ada"}, {"aksi", "bayar"}, {"rekening_id", "@"}}},
      {"borongan.opname_status", {{"id", "opname-tidak-ada"}, {"aksi", "bayar"}, {"rekening_id", "@"}}},
      {"termin.status", {{"id", "termin-tidak-ada"}, {"status", "dibayar"}, {"rekening_id", "@"}}},
      {"kas.rekening_simpan", {{"id", "@"}, {"nama", "Diubah"}, {"jenis", "kas_kecil"}}},
      {"kaskecil.baca", {{"proyek_id", "proyek-aaa"}, {"rekening_id", "@"}}},
  };
  // Works on its own copy and replaces the first "@" in each top-level string, leaving other
  // values alone, so one table row serves both accounts.
  auto dengan = [](json a, const std::string& rek) {
    for (auto& [k, v] : a.items())
      if (v.is_string()) {
        std::string t = v.get<std::string>();
        if (auto i = t.find('@'); i != std::string::npos) v = t.replace(i, 1, rek);
      }
    return a;
  };
  for (const auto& k : kasus) {
    EXPECT_EQ(tolakan(sm, k.operasi, dengan(k.args, "kk-bbb-01")), TIDAK_DITUGASKAN) << k.operasi;
    EXPECT_NE(tolakan(sm, k.operasi, dengan(k.args, "kk-aaa-01")), TIDAK_DITUGASKAN) << k.operasi;
  }
  // tolakan does not reach the handler, so a zero here says that the checks themselves stored none
  // of the new vouchers.
  EXPECT_EQ(hitung("SELECT count(*) FROM kas WHERE id LIKE 'kas-baru%'"), 0);
  auto kantor = jalan(sm, "kas.daftar", {{"rekening_id", "bank-kantor"}});
  EXPECT_TRUE(kantor) << kantor.error();
}

TEST_F(LingkupKasKecil, DaftarRekeningDanLaporanTanpaKasKecilProyekLain) {
  std::string dir = token("dir", {"direktur"});
  // Sorted before returning, so that the comparison depends on which accounts are listed and not
  // on the order of the reply.
  auto ids = [&](const std::string& tok) {
    auto r = jalan(tok, "kas.rekening", json::object());
    EXPECT_TRUE(r) << r.error();
    std::vector<std::string> v;
    if (r)
      for (auto& x : (*r)["rekening"]) v.push_back(x["id"]);
    std::sort(v.begin(), v.end());
    return v;
  };
  EXPECT_EQ(ids(sm), (std::vector<std::string>{"bank-kantor", "kk-aaa-01"}));
  EXPECT_EQ(ids(dir), (std::vector<std::string>{"bank-kantor", "kk-aaa-01", "kk-bbb-01"}));

  // The ledger: no line of B's petty cash, not by code and not by name.
  auto laporan = [&](const std::string& tok) {
    auto r = jalan(tok, "akun.laporan", {{"jenis", "jurnal"}, {"dari", "2026-01-01"}, {"sd", "2026-12-31"}});
    EXPECT_TRUE(r) << r.error();
    return r ? r->dump() : std::string();
  };
  // The director's ledger is the control: it does show B's petty cash. Its absence from the other
  // ledger is therefore due to the filter and not to an empty report or a wrong period.
  const std::string milik_sm = laporan(sm), milik_dir = laporan(dir);
  EXPECT_EQ(milik_sm.find("kk-bbb-01"), std::string::npos);
  EXPECT_EQ(milik_sm.find("KK Rahasia B"), std::string::npos);
  EXPECT_NE(milik_sm.find("Bank kantor"), std::string::npos);
  EXPECT_NE(milik_dir.find("KK Rahasia B"), std::string::npos);
  auto r = jalan(sm, "akun.laporan", {{"dari", "2026-01-01"}, {"sd", "2026-12-31"}});
  ASSERT_TRUE(r) << r.error();
  // With B's lines left out, the balance sheet must still balance for the restricted reader;
  // dropping one side of an entry alone would break this.
  EXPECT_EQ((*r)["neraca"]["seimbang"], true);

  // A manual journal on B's petty cash: neither listed for him nor his to write.
  auto baris = [](const std::string& kas) {
    // Two lines of 10, one debit and one credit, so the journal balances and the account is what
    // decides. The cash line names its account after the colon, as in 1-1100:kk-bbb-01, which is
    // where the scope check has to find it.
    return json::array({{{"akun", "1-1100:" + kas}, {"debet", 10}}, {{"akun", "6-1000"}, {"kredit", 10}}});
  };
  // Written directly, because the journal has to exist before it can be shown that sm does not see
  // it. The director's count of 1 proves it is there.
  ASSERT_TRUE(db.ubah("INSERT INTO jurnal(id, nomor, tanggal, uraian, baris, dibuat) VALUES "
                      "('ju-bbb-0001', 'JU-0001/2026', '2026-02-01', 'Koreksi', ?1, '1')",
                      baris("kk-bbb-01").dump()));
  auto jumlah_jurnal = [&](const std::string& tok) {
    auto d = jalan(tok, "akun.jurnal_daftar", json::object());
    EXPECT_TRUE(d) << d.error();
    return d ? (*d)["jurnal"].size() : 0u;
  };
  EXPECT_EQ(jumlah_jurnal(dir), 1u);
  EXPECT_EQ(jumlah_jurnal(sm), 0u);
  EXPECT_EQ(laporan(sm).find("kk-bbb-01"), std::string::npos);
  EXPECT_EQ(jalan(sm, "akun.jurnal_simpan", {{"tanggal", "2026-02-01"}, {"uraian", "Coba"}, {"baris", baris("kk-bbb-01")}})
                .error(),
            TIDAK_DITUGASKAN);
  // The same two lines on A's account are accepted, so the refusal before it comes from the
  // account and not from the amounts or from a missing right.
  EXPECT_TRUE(jalan(sm, "akun.jurnal_simpan", {{"tanggal", "2026-02-01"}, {"uraian", "Boleh"}, {"baris", baris("kk-aaa-01")}}));
}

TEST_F(Lingkup, UsulTagihanMengikutiPesananAtauAlat) {
  // An order and a unit in B, and one unit in A, so the two ids of a proposal can be made to point
  // at different projects.
  ASSERT_TRUE(db.jalankan(
      "INSERT INTO po(id, proyek_id, nomor, tanggal, pembuat_id, pembuat, dibuat) VALUES "
      "('po-bbbbbbbb', 'proyek-bbb', 'PO-1', '2026-01-01', 'x', 'X', '1');"
      "INSERT INTO alat(id, proyek_id, nama, dibuat) VALUES ('alat-bbbbbb', 'proyek-bbb', 'Crane', '1'),"
      " ('alat-aaaaaa', 'proyek-aaa', 'Stamper', '1');"));
  struct Kasus {
    json args;
    std::string hasil;
  };
  // The fifth row settles the order of reading: the order belongs to B and the unit to A, and the
  // call is refused, which it would not be if the unit were read first. The fourth has a blank
  // po_id, which counts as absent, so the unit decides.
  const std::vector<Kasus> kasus = {
      {{{"po_id", "po-bbbbbbbb"}}, TIDAK_DITUGASKAN},
      {{{"po_id", " po-bbbbbbbb "}, {"proyek_id", "proyek-aaa"}}, TIDAK_COCOK},
      {{{"alat_id", "alat-bbbbbb"}, {"proyek_id", "proyek-aaa"}}, TIDAK_COCOK},
      {{{"po_id", ""}, {"alat_id", "alat-bbbbbb"}}, TIDAK_DITUGASKAN},
      {{{"po_id", "po-bbbbbbbb"}, {"alat_id", "alat-aaaaaa"}}, TIDAK_DITUGASKAN},
      {{{"alat_id", "alat-aaaaaa"}}, ""},
  };
  for (const auto& k : kasus) EXPECT_EQ(tolakan(sm, "utang.usul", k.args), k.hasil) << k.args.dump();
}

// Two results that look alike must stay apart. An empty string means the project is blank, as for
// a company voucher or proyek.buka without an id; no value at all means the record was not found.
// The first is still compared with a given proyek_id, the second leaves the decision to it.
TEST_F(Lingkup, ProyekOperasiTanpaProyekAtauProyekKosong) {
  auto r = proyek_operasi(db, baris_uji("proyek.buka"), json::object());
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, std::optional<std::string>(""));
  r = proyek_operasi(db, baris_uji("kas.baca"), {{"id", "kas-tidak-ada"}});
  ASSERT_TRUE(r);
  // Tests the optional inside the result: the lookup succeeded, but there is no such voucher.
  EXPECT_FALSE(*r);
  r = proyek_operasi(db, baris_uji("kas.baca"), {{"id", "kas-kantor"}});
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, std::optional<std::string>(""));
}

// A project id that is blank once trimmed is missing: the handler asks for
// it; only a given id that names no project is not found.
TEST_F(Lingkup, ProyekKosongWajibDiisiProyekLainTidakDitemukan) {
  // Every project, and the right to change estimates.
  std::string dir = token("dir", {"direktur", "estimator"});
  // Carries its own token, because the rule is tried both for a caller who sees every project and
  // for one bound to A. For the latter a blank project is still reported as missing and not as
  // unassigned.
  struct Kasus {
    std::string tok, operasi;
    json args;
    std::string hasil;
  };
  const std::vector<Kasus> kasus = {
      {dir, "bagian.tambah", {{"proyek_id", "   "}, {"nama", "Atap"}}, "Proyek wajib diisi."},
      {dir, "bagian.tambah", {{"proyek_id", ""}, {"nama", "Atap"}}, "Proyek wajib diisi."},
      {dir, "bagian.tambah", {{"nama", "Atap"}}, "Proyek wajib diisi."},
      {dir, "bagian.tambah", {{"proyek_id", "proyek-xyz"}, {"nama", "Atap"}}, "Proyek tidak ditemukan."},
      {sm, "bagian.tambah", {{"proyek_id", " \t "}, {"nama", "Atap"}}, "Proyek wajib diisi."},
      {dir, "proyek.ubah", {{"id", "  "}, {"nama", "Gedung"}}, "Proyek wajib diisi."},
      // a blank id of a record that may be new is the new record of proyek_id
      {sm, "k3.catatan_simpan", {{"id", "   "}, {"proyek_id", "proyek-bbb"}}, TIDAK_DITUGASKAN},
  };
  for (const auto& k : kasus) {
    // A full call, since the checks let a blank project pass and the text about it comes from the
    // handler. A call that succeeds gives the marker "(diterima)", which matches no expected text.
    auto r = jalan(k.tok, k.operasi, k.args);
    EXPECT_EQ(r ? std::string("(diterima)") : r.error(), k.hasil) << k.operasi << " " << k.args.dump();
  }
  EXPECT_EQ(hitung("SELECT count(*) FROM bagian WHERE nama = 'Atap'"), 0);
}

TEST_F(Lingkup, DaftarProyekMenurutPenugasan) {
  // The last two entries have no usable id, one lacking it and one holding a number. They are
  // dropped for a restricted user, since they cannot be matched to an assignment, while the
  // director gets the list back exactly as it was.
  json semua = json::array({{{"id", "proyek-aaa"}, {"total", 10}}, {{"id", "proyek-bbb"}, {"total", 20}},
                            {{"nama", "tanpa id"}}, {{"id", 5}}});
  auto lihat = [&](const std::string& login) {
    auto p = muat_pengguna(db, login + "-id");
    EXPECT_TRUE(p) << p.error();
    auto r = saring_daftar_proyek(db, *p, semua);
    EXPECT_TRUE(r) << r.error();
    return *r;
  };
  // Called to create the user; the session token is not needed, as the filter takes a loaded
  // profile.
  token("dir", {"direktur"});
  EXPECT_EQ(lihat("dir"), semua);
  // sm holds proyek L: the assigned project with its total.
  EXPECT_EQ(lihat("sm"), json::array({{{"id", "proyek-aaa"}, {"total", 10}}}));
  token("mandor", {"pelaksana"});
  tugaskan("mandor", "proyek-bbb");
  // A pelaksana may know his project but not its figures: the entry is cut down to the id and the
  // total of 20 is gone.
  EXPECT_EQ(lihat("mandor"), json::array({{{"id", "proyek-bbb"}}}));
  token("baru", {"pelaksana"});
  // No assignment gives an empty array, not null and not the unfiltered list.
  EXPECT_EQ(lihat("baru"), json::array());
}

// Uses full calls, because the rollback belongs to the savepoint step, which tolakan does not
// reach.
TEST_F(Lingkup, PerubahanGagalTidakMeninggalkanJejak) {
  // A refused creation rolls back whole: no project, no grant, no audit row.
  EXPECT_FALSE(jalan(sm, "proyek.buat", {{"nama", "Baru"}, {"oh", -100}}));
  // The one row is the assignment made by the fixture.
  EXPECT_EQ(hitung("SELECT count(*) FROM akses_proyek WHERE pengguna_id = 'sm-id'"), 1);
  EXPECT_EQ(hitung("SELECT count(*) FROM jejak"), 0);
  // An accepted one grants the new project to its creator and is audited.
  EXPECT_TRUE(jalan(sm, "proyek.buat", {{"nama", "Baru"}}));
  // The creator does not see every project, so without this second row he would be refused on the
  // project he has just made.
  EXPECT_EQ(hitung("SELECT count(*) FROM akses_proyek WHERE pengguna_id = 'sm-id'"), 2);
  EXPECT_EQ(hitung("SELECT count(*) FROM jejak WHERE operasi = 'proyek.buat'"), 1);
}

// ---- keys that only the gate sets --------------------------------------------------

TEST_F(Lingkup, KunciGerbangTidakBisaDipalsukan) {
  // Every key with a leading underscore that a client might send, with values that would widen the
  // caller's rights or change his name. _revisi and _diubah_awal are the exception: they report
  // what the client's screen had loaded, so they are expected to arrive unchanged.
  json palsu = {{"proyek_id", "proyek-aaa"},   {"_oleh", "Direktur Palsu"}, {"_oleh_id", "orang-lain"},
                {"_hanya_milik", "orang-lain"}, {"_proyek_boleh", {"proyek-bbb"}}, {"_boleh_kas", true},
                {"_boleh_periksa", true},       {"_uang", true},             {"_tanpa_saldo", false},
                {"_revisi", 4},                 {"_diubah_awal", "9"},       {"_awal", {{"x", 1}}}};
  std::string mandor = token("mandor", {"pelaksana"});
  tugaskan("mandor", "proyek-aaa");
  json a = akhir(mandor, "lapangan.daftar", palsu);
  // Overwritten and not just removed: a pelaksana sees his own reports only, so the key has to
  // carry his id and not the one that was sent.
  EXPECT_EQ(a["_hanya_milik"], "mandor-id");
  EXPECT_EQ(a["_oleh"], "Nama mandor");
  EXPECT_EQ(a["_oleh_id"], "mandor-id");
  // Flags that belong to this operation are set to false outright, while keys that do not belong
  // to it are taken out, as the loop below checks.
  EXPECT_EQ(a["_boleh_kas"], false);
  EXPECT_EQ(a["_boleh_periksa"], false);
  for (auto k : {"_proyek_boleh", "_uang", "_tanpa_saldo", "_awal"}) EXPECT_FALSE(a.contains(k)) << k;
  EXPECT_EQ(a["_revisi"], 4);
  EXPECT_EQ(a["_diubah_awal"], "9");

  // A site manager sees every report: no _hanya_milik, whatever was sent.
  a = akhir(sm, "lapangan.daftar", palsu);
  EXPECT_FALSE(a.contains("_hanya_milik"));
  EXPECT_EQ(a["_boleh_periksa"], true);

  // Tax and ledger see the assigned projects only; the director all.
  a = akhir(sm, "pajak.ringkas", palsu);
  // Replaces the sent list, which named B, by the caller's real assignments. For the director the
  // key is absent, and absence means no restriction, so a forged list must not be left standing
  // there either.
  EXPECT_EQ(a["_proyek_boleh"], json::array({"proyek-aaa"}));
  std::string dir = token("dir", {"direktur"});
  a = akhir(dir, "pajak.ringkas", palsu);
  EXPECT_FALSE(a.contains("_proyek_boleh"));

  // Closing operations get the money flags of the caller.
  a = akhir(mandor, "penutupan.cacat_status", {{"aksi", "perbaiki"}, {"_uang", true}, {"_boleh_terima", true}});
  EXPECT_EQ(a["_uang"], false);
  EXPECT_EQ(a["_uang_isi"], false);
  EXPECT_EQ(a["_boleh_terima"], false);

  // Arguments that are no object pass unchanged.
  EXPECT_EQ(akhir(mandor, "lapangan.kirim", json::array({1, 2})), json::array({1, 2}));
}

// Both photos are in the assigned project, so the scope check lets them through. What separates
// them is the author of the report each belongs to, found through lap_id, since the photo row has
// no author of its own.
TEST_F(Lingkup, FotoLaporanHanyaMilikSendiriBagiMandor) {
  std::string mandor = token("mandor", {"pelaksana"});
  tugaskan("mandor", "proyek-aaa");
  sql("INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat) VALUES "
      "('lap-milik', 'proyek-aaa', '2026-01-01', 'mandor-id', 'M', '1'),"
      "('lap-orang', 'proyek-aaa', '2026-01-01', 'lain-id', 'L', '1');"
      "INSERT INTO lap_foto(id, lap_id, proyek_id, mime, isi, ukuran, dibuat) VALUES "
      "('foto-milik', 'lap-milik', 'proyek-aaa', 'image/png', x'00', 1, '1'),"
      "('foto-orang', 'lap-orang', 'proyek-aaa', 'image/png', x'00', 1, '1');");
  EXPECT_EQ(tolakan(mandor, "lapangan.foto_unduh", {{"id", "foto-milik"}}), "");
  EXPECT_EQ(tolakan(mandor, "lapangan.foto_unduh", {{"id", "foto-orang"}}),
            "Anda hanya bisa melihat foto laporan Anda sendiri.");
  EXPECT_EQ(tolakan(sm, "lapangan.foto_unduh", {{"id", "foto-orang"}}), "");
}

// ---- locks --------------------------------------------------------------------------

TEST_F(Lingkup, KunciArsipDanPemutusan) {
  const std::string ARSIP =
      "Proyek ini sudah diarsipkan (selesai) dan dikunci — data hanya bisa dilihat & dicetak. Direktur dapat "
      "membuka arsip di tab Penutupan bila perlu.";
  sql("UPDATE proyek SET tutup_arsip = '2026-01-01' WHERE id = 'proyek-aaa'");
  std::string dir = token("dir", {"direktur"});
  // The sent volume of 99 differs from the stored 10 and would be a conflict by itself. The
  // archive text comes back instead, so the lock is checked before the conflict.
  EXPECT_EQ(tolakan(sm, "item.ubah", {{"id", "item-aaaa"}, {"_awal", {{"volume", 99}}}}), ARSIP);
  EXPECT_EQ(tolakan(sm, "satuan.simpan", {{"proyek_id", "proyek-aaa"}}), ARSIP);
  // Reading stays open in an archived project. So does penutupan.arsip_buka below, although it
  // makes a change: if the lock stopped it, an archive could not be opened again.
  EXPECT_EQ(tolakan(sm, "lapangan.tukang", {{"proyek_id", "proyek-aaa"}}), "");
  EXPECT_EQ(tolakan(sm, "lapangan.daftar", {{"proyek_id", "proyek-aaa"}}), "");
  EXPECT_EQ(tolakan(dir, "penutupan.arsip_buka", {{"proyek_id", "proyek-aaa"}}), "");
  // One who sees every project skips the assignment check, not the lock.
  EXPECT_EQ(tolakan(token("dir-rab", {"direktur", "estimator"}), "item.ubah", {{"id", "item-aaaa"}}), ARSIP);

  sql("INSERT INTO putus(proyek_id, status, diubah) VALUES ('proyek-bbb', 'diputus', '1')");
  // sm gets B as well, so that the terminated contract gives the answer and not the missing
  // assignment.
  tugaskan("sm", "proyek-bbb");
  std::string pm = token("pm", {"pm"});
  tugaskan("pm", "proyek-bbb");
  const std::string PUTUS =
      "Kontrak proyek ini sudah diputus — catatan pelaksanaan baru tidak bisa ditambahkan. Lihat tab Kontrak › "
      "Pemutusan.";
  EXPECT_EQ(tolakan(sm, "lapangan.kirim", {{"proyek_id", "proyek-bbb"}}), PUTUS);
  // Termination blocks new site records but not the reading of orders.
  EXPECT_EQ(tolakan(pm, "po.daftar", {{"proyek_id", "proyek-bbb"}}), "");
}

// ---- conflicts ----------------------------------------------------------------------

TEST_F(Lingkup, BentrokRekamanDenganPenandanya) {
  struct Kasus {
    json awal;
    bool bentrok;
  };
  // A stored value with a fraction and a thousands part, so that the written form "1.234,5"
  // differs from the number as much as it can.
  sql("UPDATE item SET volume = 1234.5 WHERE id = 'item-aaaa'");
  // What the screen had loaded, compared with the stored row. Text in local notation, blanks at
  // the ends and a difference of 0.0000000001 are no conflict, but 1234.6 against 1234.5 is. A
  // name that the record does not have is ignored.
  std::vector<Kasus> kasus = {
      {{{"volume", "1.234,5"}}, false},
      {{{"uraian", " Galian "}}, false},
      {{{"volume", 1234.5000000001}}, false},
      {{{"volume", 1234.6}}, true},
      {{{"ahsp_kode", 0}}, false},  // stored null counts as 0
      {{{"tidak_ada", 5}}, false},
  };
  for (const auto& k : kasus) {
    Galat r = tolakan(sm, "item.ubah", {{"id", "item-aaaa"}, {"_awal", k.awal}});
    // Compares the kind of error and not the text, which names the person and the time and is
    // tested further down.
    EXPECT_EQ(r.jenis == JenisGalat::bentrok, k.bentrok) << k.awal.dump() << " → " << r;
  }
  // Another user changed it 90 minutes ago; the first differing name is named.
  auto j = db.ubah("INSERT INTO jejak(id, waktu, pengguna_id, pengguna_nama, operasi, data) VALUES "
                   "('j1', ?1, 'b-id', 'Budi', 'item.ubah', '{\"id\":\"item-aaaa\"}')",
                   std::to_string(JAM - 90 * 60000));
  ASSERT_TRUE(j);
  // Both names differ from the stored row, and uraian is reported although volume was sent first,
  // because the object's keys are visited in sorted order. Ninety minutes are shown as 1 jam: the
  // age is cut to whole hours.
  EXPECT_EQ(tolakan(sm, "item.ubah", {{"id", "item-aaaa"}, {"_awal", {{"volume", 1}, {"uraian", "Lain"}}}}),
            "Data ini baru saja diubah oleh Budi (1 jam lalu): uraian sekarang Galian, bukan Lain seperti "
            "di layar Anda. Perubahan Anda belum disimpan. Klik Muat ulang, periksa angkanya, lalu isi lagi bila "
            "memang perlu diubah.");
  // A stored null is shown as "kosong". It counts as equal to 0, as the table above has it, but
  // not to the text "A.1".
  EXPECT_EQ(tolakan(sm, "item.ubah", {{"id", "item-aaaa"}, {"_awal", {{"ahsp_kode", "A.1"}}}}),
            "Data ini baru saja diubah oleh Budi (1 jam lalu): ahsp_kode sekarang kosong, bukan A.1 seperti "
            "di layar Anda. Perubahan Anda belum disimpan. Klik Muat ulang, periksa angkanya, lalu isi lagi bila "
            "memang perlu diubah.");
  // Changed by the caller on another screen 3 minutes ago.
  auto j2 = db.ubah("INSERT INTO jejak(id, waktu, pengguna_id, pengguna_nama, operasi, data) VALUES "
                    "('j2', ?1, 'sm-id', 'Nama sm', 'item.ubah', '{\"id\":\"item-aaaa\"}')",
                    std::to_string(JAM - 3 * 60000));
  ASSERT_TRUE(j2);
  // This audit row is newer than Budi's, so it decides who is named. Its user is the caller
  // himself, hence the wording about his other screen.
  EXPECT_TRUE(tolakan(sm, "item.ubah", {{"id", "item-aaaa"}, {"_awal", {{"volume", 2}}}})
                  .starts_with("Data ini baru saja diubah dari layar Anda yang lain (3 menit lalu): volume "
                               "sekarang 1.234,5, bukan 2 seperti"));
}

// Operations that touch many rows compare the project's revision and not single values. The two
// calls below bring it to 2, and the second one's operation, harga.ubah, is the one the message
// names.
TEST_F(Lingkup, BentrokRevisiOperasiBesar) {
  auto n = naikkan_revisi(db, "proyek-aaa", "lain-id", "Budi", "item.ubah");
  ASSERT_TRUE(n);
  ASSERT_TRUE(naikkan_revisi(db, "proyek-aaa", "lain-id", "Budi", "harga.ubah"));
  json args = {{"id", "bagian-aaa"}, {"_revisi", 1}};
  EXPECT_EQ(tolakan(sm, "bagian.hapus", args).jenis, JenisGalat::bentrok);
  EXPECT_EQ(tolakan(sm, "bagian.hapus", args),
            "Proyek ini baru saja diubah oleh Budi (harga.ubah) setelah layar Anda dimuat. Operasi ini "
            "mengubah banyak data sekaligus, jadi belum dijalankan. Klik Muat ulang, periksa, lalu ulangi.");
  // The screen has loaded revision 2, the current one, so nothing was changed behind it.
  EXPECT_EQ(tolakan(sm, "bagian.hapus", {{"id", "bagian-aaa"}, {"_revisi", 2}}), "");
  // 1.0 is lower than 2 and still passes: a number with a fraction part is not taken as a
  // revision, and without one there is nothing to compare.
  EXPECT_EQ(tolakan(sm, "bagian.hapus", {{"id", "bagian-aaa"}, {"_revisi", 1.0}}), "");
  // The caller's own last change does not count.
  ASSERT_TRUE(naikkan_revisi(db, "proyek-aaa", "sm-id", "Nama sm", "item.ubah"));
  EXPECT_EQ(tolakan(sm, "bagian.hapus", args), "");
}

// Numbers as the conflict and limit messages show them: dots between thousands, a comma before the
// fraction, no trailing zeros. Rounding comes before grouping, so 999.99996 turns into 1.000 and a
// tiny 0.00001 into a plain 0.
TEST(FormatNilai, Contoh) {
  struct {
    double x;
    const char* teks;
  } kasus[] = {{2500, "2.500"}, {1234.5, "1.234,5"}, {0.00001, "0"}, {-2.25, "-2,25"}, {1000, "1.000"},
               {0.5, "0,5"},   {50000001, "50.000.001"}, {999.99996, "1.000"}};
  for (const auto& k : kasus) EXPECT_EQ(format_nilai(k.x), k.teks) << k.x;
  EXPECT_EQ(teks_nilai(nullptr), "kosong");
  EXPECT_EQ(teks_nilai(json::array({1})), "[1]");
  // Signed and unsigned 1 are the same value here, but 1 and 1.0 are not. This is stricter than
  // the library's own comparison, which treats an integer and a float of equal value as equal.
  EXPECT_TRUE(nilai_sama(json(1), json(1u)));
  EXPECT_FALSE(nilai_sama(json(1), json(1.0)));
  EXPECT_FALSE(nilai_sama(json("1"), json(1)));
}

// ---- audit trail and revisions ---------------------------------------------------------

TEST_F(Gerbang, OperasiBacaTidakDiauditOperasiUbahDiaudit) {
  // Holds the seven roles together, so that no case ends at a rights check and the flag alone is
  // compared.
  std::string t = token("semua", {"direktur", "pm", "estimator", "site_manager", "logistik", "keuangan", "admin"});
  struct Kasus {
    std::string operasi;
    bool mengubah;
  };
  // The flag does not follow from the name: rab.impor_periksa and besi.impor_baca belong to an
  // import but only read, so they leave no audit row.
  std::vector<Kasus> kasus = {
      {"lapangan.tukang", false}, {"lapangan.ringkas", false}, {"rab.impor_baca", false},
      {"rab.impor_periksa", false}, {"besi.impor_baca", false},  {"po.daftar", false},
      {"kas.foto", false},          {"satuan.simpan", true},     {"satuan.induk_ubah", true},
      {"item.ubah", true},          {"alat.simpan", true},       {"proyek.hapus", true},
      {"k3.catatan_simpan", true},  {"k3.catatan_daftar", false},
  };
  for (const auto& k : kasus) {
    // A fresh object per case, so a flag set by an earlier operation cannot be carried over.
    PersiapanOperasi siap;
    auto r = periksa_operasi(db, t, baris_uji(k.operasi), json::object(), siap);
    if (r) {
      // With an answer in hand the checks ended early and siap was not completed, so its flag is
      // not looked at.
      ADD_FAILURE() << k.operasi << ": " << (r->has_value() ? "dijawab" : std::string(r->error()));
      continue;
    }
    EXPECT_EQ(siap.mengubah, k.mengubah) << k.operasi;
  }
  // An import's check and its write are one operation: only the boolean
  // true writes, every other call is a preview.
  struct Pratinjau {
    json args;
    bool mengubah;
  };
  // The text "true", the number 1 and null are previews like a missing key. Accepting them as a
  // yes would turn a loosely written call into a write.
  const std::vector<Pratinjau> pratinjau = {
      {json::object(), false},          {{{"terapkan", false}}, false}, {{{"terapkan", "true"}}, false},
      {{{"terapkan", 1}}, false},       {{{"terapkan", nullptr}}, false}, {{{"terapkan", true}}, true},
  };
  for (auto op : {"besi.impor_terapkan", "rap.impor_terapkan"})
    for (const auto& k : pratinjau) {
      PersiapanOperasi siap;
      auto r = periksa_operasi(db, t, baris_uji(op), k.args, siap);
      if (r) {
        ADD_FAILURE() << op << ": " << (r->has_value() ? "dijawab" : std::string(r->error()));
        continue;
      }
      EXPECT_EQ(siap.mengubah, k.mengubah) << op << " " << k.args.dump();
    }
}

// A rebar import's "Periksa" answers its rows and leaves no trace: no audit
// row, no new revision of the project (other screens are not told of a
// change).
TEST_F(Gerbang, PratinjauImporTidakDiauditDanTidakMenaikkanRevisi) {
  sql("INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES ('bagian-aaa', 'proyek-aaa', 1, "
      "'Struktur', '1', '1');"
      "INSERT INTO item(id, proyek_id, bagian_id, urut, uraian, volume, dibuat, diubah) VALUES "
      "('item-aaaa', 'proyek-aaa', 'bagian-aaa', 1, 'Balok', 10, '1', '1');"
      "INSERT INTO besi_versi(id, proyek_id, nomor, jenis, judul, gambar, status, dibuat) VALUES "
      "('versi-aaaa', 'proyek-aaa', 1, 'tender', 'Gambar tender', 'S-01', 'draf', '1');"
      "INSERT INTO revisi(proyek_id, n, oleh_id, oleh, operasi, waktu) VALUES ('proyek-aaa', 4, 'x', 'X', "
      "'item.ubah', '1');");
  std::string dir = token("dir", {"direktur"});
  // The CSV holds just its heading, and the map gives the column of each field counted from 0, so
  // kol_pekerjaan is 0 and kol_berat is 6, the last of the seven.
  const json args = {{"versi_id", "versi-aaaa"},
                     {"isi", base64_enkode("pekerjaan;elemen;jumlah;diameter;batang;panjang;kg\n")},
                     {"nama_file", "bestat.csv"},
                     {"peta", {{"kol_pekerjaan", 0}, {"kol_elemen", 1}, {"kol_jumlah_elemen", 2}, {"kol_diameter", 3},
                               {"kol_batang", 4}, {"kol_panjang", 5}, {"kol_berat", 6}}},
                     {"terapkan", false}};
  std::optional<int64_t> rev;
  auto r = jalankan_operasi(db, dir, "besi.impor_terapkan", args, rev);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["diterapkan"], false);
  // No revision is reported to the caller, and the project stays at the seeded 4. A raised number
  // would make other screens believe that the data had changed.
  EXPECT_FALSE(rev);
  EXPECT_EQ(hitung("SELECT count(*) FROM jejak"), 0);
  EXPECT_EQ(hitung("SELECT n FROM revisi WHERE proyek_id = 'proyek-aaa'"), 4);
}

TEST_F(Gerbang, JejakPerubahanTanpaProyekDanRahasiaDisamarkan) {
  std::string dir = token("dir", {"direktur"});
  std::optional<int64_t> rev;
  // The arguments mix top-level secret names, a secret name inside another object and a forged
  // author, to show what of each reaches the audit row.
  auto r = jalankan_operasi(db, dir, "otoritas.simpan",
                            {{"jenis", "po"}, {"peran", "pm"}, {"maks", 5}, {"kunci", "k-rahasia"},
                             {"isi", "QUJD"}, {"catatan", {{"sandi", "bersarang"}}}, {"_oleh", "Palsu"}},
                            rev);
  ASSERT_TRUE(r) << r.error();
  // The change belongs to no project, so there is no project revision to report. The workspace
  // revision is what goes up, to 1, as read back below.
  EXPECT_FALSE(rev);
  auto b = db.satu("SELECT pengguna_nama, proyek_id, data, sebelum FROM jejak");
  ASSERT_TRUE(b && *b);
  json data = json::parse((**b)["data"].get<std::string>());
  EXPECT_EQ(data["kunci"], "•••");
  EXPECT_EQ(data["isi"], "•••");
  // Masking goes by the top-level names; a nested object is stored as it came.
  EXPECT_EQ(data["catatan"]["sandi"], "bersarang");
  EXPECT_EQ(data["jenis"], "po");
  // The audit row holds the arguments after the gate has set its own keys, so the name is the
  // session's user and not the one that was sent.
  EXPECT_EQ(data["_oleh"], "Nama dir");
  EXPECT_TRUE((**b)["proyek_id"].is_null());
  EXPECT_EQ((**b)["pengguna_nama"], "Nama dir");
  auto rv = jalan(dir, "ruang.revisi", json::object());
  EXPECT_EQ((*rv)["revisi"], 1);

  // A refused change leaves no audit row.
  EXPECT_EQ(jalan(dir, "otoritas.simpan", {{"jenis", "xx"}, {"peran", "pm"}}).error(), "Jenis persetujuan tidak dikenal.");
  EXPECT_EQ(hitung("SELECT count(*) FROM jejak"), 1);

  // The masking of the stored arguments, for the other secret names too.
  json s = samarkan_rahasia({{"sandi", "a"}, {"lama", "b"}, {"baru", "c"}, {"kode_pemulihan", "d"}, {"login", "x"}});
  EXPECT_EQ(s, (json{{"sandi", "•••"}, {"lama", "•••"}, {"baru", "•••"}, {"kode_pemulihan", "•••"}, {"login", "x"}}));
}

TEST_F(Gerbang, LampiranTersimpanSekaliTidakDiJejak) {
  std::string dir = token("sm", {"site_manager"});
  tugaskan("sm", "proyek-aaa");
  // The attachment needs an existing record, so one is created first through the gate; its id is
  // used below.
  auto c = jalan(dir, "k3.catatan_simpan",
                 {{"proyek_id", "proyek-aaa"}, {"jenis", "k3"}, {"tanggal", "2026-03-05"}, {"judul", "Inspeksi"},
                  {"isi", {{"kategori", "inspeksi"}}}});
  ASSERT_TRUE(c) << c.error();
  const std::string isi(30000, 'Q');  // Base64 of 22,500 bytes
  auto b = jalan(dir, "k3.berkas_tambah", {{"catatan_id", (*c)["id"]}, {"nama", "foto.jpg"}, {"data", isi}});
  ASSERT_TRUE(b) << b.error();
  auto baris = db.satu("SELECT data FROM jejak WHERE operasi = 'k3.berkas_tambah'");
  ASSERT_TRUE(baris && *baris);
  json data = json::parse((**baris)["data"].get<std::string>());
  EXPECT_EQ(data["data"], "•••");
  EXPECT_EQ(data["nama"], "foto.jpg");
  EXPECT_EQ(data["catatan_id"], (*c)["id"]);
  // Checked over all audit rows: a single copy of the 30,000 characters would break this limit by
  // far, while the masked arguments stay well below it.
  EXPECT_LT(hitung("SELECT max(length(data)) FROM jejak"), 1000);
  EXPECT_EQ(hitung("SELECT count(*) FROM catatan_berkas"), 1);
}

// Both revision replies carry the mark of the caller's own account: the
// same while nothing of it changes, another once its roles, a role's
// rights or its name change; another user's account leaves it.
TEST_F(Gerbang, RevisiMembawaTandaAkunSendiri) {
  std::string ani = token("ani", {"logistik"});
  // A second user with the same role, so that a change to his account can be told apart from a
  // change to the role they share.
  token("budi", {"logistik"});
  tugaskan("ani", "proyek-aaa");
  // Asks both operations and requires the same mark from them, so a screen may compare a mark from
  // one reply with a mark from the other.
  auto tanda = [&] {
    auto r = jalan(ani, "ruang.revisi", json::object());
    auto p = jalan(ani, "proyek.revisi", {{"proyek_id", "proyek-aaa"}});
    EXPECT_TRUE(r && p);
    EXPECT_EQ((*r)["akun"], (*p)["akun"]);
    return (*r)["akun"].get<std::string>();
  };
  const std::string awal = tanda();
  EXPECT_EQ(awal.size(), 16u);
  EXPECT_EQ(tanda(), awal);
  sql("INSERT INTO pengguna_peran(pengguna_id, peran) VALUES ('budi-id', 'pm')");
  EXPECT_EQ(tanda(), awal);
  sql("INSERT INTO pengguna_peran(pengguna_id, peran) VALUES ('ani-id', 'pm')");
  const std::string peran = tanda();
  EXPECT_NE(peran, awal);
  // 1 - isi flips the flag whatever its default is, so the right certainly changes and the test
  // does not depend on the seeded value.
  sql("UPDATE hak SET isi = 1 - isi WHERE peran = 'logistik' AND bagian = 'kas'");
  const std::string hak = tanda();
  EXPECT_NE(hak, peran);
  sql("UPDATE pengguna SET nama = 'Ani Rahma' WHERE id = 'ani-id'");
  EXPECT_NE(tanda(), hak);
}

TEST_F(Gerbang, RevisiProyekDanDaftarJejak) {
  // The counter begins at 1 for a project without a row and goes up by one with each change.
  for (int i = 1; i <= 3; ++i) {
    auto n = naikkan_revisi(db, "proyek-aaa", "a-id", "Ani", "item.ubah");
    ASSERT_TRUE(n);
    EXPECT_EQ(*n, i);
  }
  EXPECT_FALSE(naikkan_revisi(db, "proyek-tidak-ada", "a-id", "Ani", "item.ubah"));  // foreign key
  // Once the project is deleted there is nothing left to count revisions for, and a row for it
  // would run into the foreign key tested above.
  EXPECT_FALSE(perlu_revisi(std::optional<std::string>("proyek-aaa"), baris_uji("proyek.hapus")));
  // An empty project, as opposed to none, also needs no revision: the change was not made in a
  // project.
  EXPECT_FALSE(perlu_revisi(std::optional<std::string>(""), baris_uji("item.ubah")));
  // A project being created is not known before the call, so the audit row takes it from the id in
  // the object given here.
  EXPECT_EQ(proyek_jejak(std::nullopt, {{"id", "baru"}}, baris_uji("proyek.buat")), std::optional<std::string>("baru"));

  std::string dir = token("dir", {"direktur"});
  auto pr = jalan(dir, "proyek.revisi", {{"proyek_id", "proyek-aaa"}});
  ASSERT_TRUE(pr) << pr.error();
  EXPECT_EQ((*pr)["revisi"], 3);
  EXPECT_EQ((*pr)["oleh"], "Ani");
  // Without a project the reply is revision 0 and not an error.
  EXPECT_EQ((*jalan(dir, "proyek.revisi", json::object()))["revisi"], 0);

  // A role that may read the trail but not the execution budget.
  sql("INSERT INTO peran(kode, nama, semua_proyek, urut) VALUES ('auditor', 'Auditor', 0, 9);"
      "INSERT INTO hak(peran, bagian, lihat, isi, setujui) VALUES ('auditor', 'pengguna', 1, 0, 0);");
  std::string aud = token("aud", {"auditor"});
  // The names are chosen around the letters "rap": the group itself, an operation in it, and two
  // imports that contain the letters elsewhere. The auditor lacks the right to the rap section, so
  // three of these five remain visible to him.
  for (auto op : {"rap.ubah", "rab.impor_terapkan", "besi.impor_terapkan", "rap", "item.ubah"})
    ASSERT_TRUE(catat_jejak(db, PelakuJejak{"a-id", "Ani"}, op, std::optional<std::string>("proyek-aaa"),
                            json{{"id", "x"}}, std::nullopt));
  // No actor is given, which the list shows as "sistem".
  ASSERT_TRUE(catat_jejak(db, std::nullopt, "item.ubah", std::optional<std::string>("proyek-bbb"), json::object(),
                          std::optional<json>(json{{"volume", 1}})));
  auto semua = jalan(dir, "jejak.daftar", json::object());
  ASSERT_TRUE(semua) << semua.error();
  ASSERT_EQ(semua->size(), 6u);
  EXPECT_EQ((*semua)[0]["pengguna"], "sistem");  // equal times: newest first
  EXPECT_EQ((*semua)[0]["sebelum"], (json{{"volume", 1}}));
  EXPECT_EQ((*semua)[0]["proyek"], "Proyek proyek-bbb");
  auto sebagian = jalan(aud, "jejak.daftar", {{"proyek", "proyek-aaa"}});
  ASSERT_TRUE(sebagian) << sebagian.error();
  // Hidden by the operation's group only: the imports of the estimate and
  // of the rebar list merely have the letters "rap" in their names.
  std::vector<std::string> terlihat;
  for (const auto& e : *sebagian) terlihat.push_back(e["operasi"].get<std::string>());
  std::sort(terlihat.begin(), terlihat.end());
  EXPECT_EQ(terlihat, (std::vector<std::string>{"besi.impor_terapkan", "item.ubah", "rab.impor_terapkan"}));
  // A limit of 0 is raised to 1, so the reply has one row and is neither empty nor unlimited.
  EXPECT_EQ(jalan(aud, "jejak.daftar", {{"batas", 0}})->size(), 1u);
}

// ---- approval limits -------------------------------------------------------------------

struct Otoritas : Gerbang {
  // The director writes the rules; the pm is the one whose limit is tested, on the project he is
  // assigned to.
  std::string dir, pm;
  void SetUp() override {
    Gerbang::SetUp();
    dir = token("dir", {"direktur"});
    pm = token("pm", {"pm"});
    tugaskan("pm", "proyek-aaa");
  }
  // Stores the rule through the gate and not by SQL, so the amount passes the same parsing and
  // bounds as a real one. A null maks means no upper limit.
  void aturan(const std::string& jenis, const std::string& peran, json maks) {
    auto r = jalan(dir, "otoritas.simpan", {{"jenis", jenis}, {"peran", peran}, {"maks", maks}});
    ASSERT_TRUE(r) << r.error();
  }
  // Asks whether the caller could approve an amount, without a stored record behind it.
  json periksa(const std::string& tok, const std::string& jenis, double nilai) {
    auto r = jalan(tok, "otoritas.periksa", {{"jenis", jenis}, {"nilai", nilai}});
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  // Leaves one order whose value is exactly harga, since the quantity is 1. It may be called
  // repeatedly: the old order is deleted first, and its line has to go with it, because both ids
  // are used again.
  void po(double harga) {
    sql("DELETE FROM po");
    auto r = db.ubah("INSERT INTO po(id, proyek_id, nomor, tanggal, pembuat_id, pembuat, dibuat) VALUES "
                     "('po-aaaaa', 'proyek-aaa', '1', '2026-01-01', 'x', 'x', '1')");
    ASSERT_TRUE(r) << r.error();
    r = db.ubah("INSERT INTO po_baris(id, po_id, urut, kunci, nama, satuan, jumlah, harga) VALUES "
                "('pb-1', 'po-aaaaa', 1, 'k', 'Semen', 'zak', 1, ?1)",
                harga);
    ASSERT_TRUE(r) << r.error();
  }
};

TEST_F(Otoritas, TanpaAturanHakSetujuiBagianMemutuskan) {
  // No rule exists yet, so a large amount makes no difference and the section's approve right
  // decides alone.
  EXPECT_EQ(periksa(dir, "po", 5e9),
            (json{{"boleh", true}, {"alasan", "Belum ada batas nilai; Anda berhak menyetujui bagian ini."}}));
  std::string est = token("est", {"estimator"});
  EXPECT_EQ(periksa(est, "po", 1),
            (json{{"boleh", false}, {"alasan", "Peran Anda tidak berhak menyetujui \"PO, pemasok\"."}}));
  EXPECT_EQ(jalan(dir, "otoritas.periksa", {{"jenis", "zz"}, {"nilai", 1}}).error(), "Jenis persetujuan tidak dikenal.");
  EXPECT_EQ(jalan(dir, "otoritas.periksa", {{"jenis", "po"}, {"nilai", "abc"}}).error(), "Nilai harus angka.");
}

TEST_F(Otoritas, BatasPerPeranDanPenolakanGerbang) {
  aturan("po", "pm", 50000000);
  // No upper limit for the director. This is also why the refusal below can name him as the one to
  // ask.
  aturan("po", "direktur", nullptr);
  json setujui = {{"id", "po-aaaaa"}, {"aksi", "setujui"}};
  // Exactly the limit still passes; one rupiah more, in the next step, does not.
  po(50000000);
  EXPECT_EQ(tolakan(pm, "po.status", setujui), "");
  po(50000001);
  EXPECT_EQ(tolakan(pm, "po.status", setujui),
            "PO senilai Rp 50.000.001: Melebihi batas otoritas Anda; perlu persetujuan Direktur.");
  EXPECT_EQ(tolakan(dir, "po.status", setujui), "");
  // A missing order is refused as not found, unlike a missing cash voucher, which counts as 0.
  EXPECT_EQ(tolakan(pm, "po.status", {{"id", "po-tidak-ada"}, {"aksi", "setujui"}}), "PO tidak ditemukan.");
  // Four 50 kg bags at 10,000,000 a bag are 40,000,000, not 200 kg × 10,000,000.
  po(10000000);
  // The price belongs to the unit bought, so jumlah_beli is multiplied and not jumlah: 4 times
  // 10,000,000 stays under the limit of 50,000,000. With 6 bags it is 60,000,000 and the call is
  // refused.
  sql("UPDATE po_baris SET jumlah = 200, jumlah_beli = 4, faktor = 50");
  EXPECT_EQ(tolakan(pm, "po.status", setujui), "");
  sql("UPDATE po_baris SET jumlah = 300, jumlah_beli = 6");
  EXPECT_EQ(tolakan(pm, "po.status", setujui),
            "PO senilai Rp 60.000.000: Melebihi batas otoritas Anda; perlu persetujuan Direktur.");
  // Tolerance of 1e-9 on the maximum.
  aturan("cco", "pm", 100);
  // The excess of 0.0000000005 is within the tolerance. 100.01 is not, and since no other rule of
  // this kind reaches higher, the reason names no role that could approve instead.
  EXPECT_EQ(periksa(pm, "cco", 100.0000000005)["boleh"], true);
  EXPECT_EQ(periksa(pm, "cco", 100.01),
            (json{{"boleh", false}, {"alasan", "Nilai melebihi semua batas otoritas yang diatur."}}));
}

// Once a kind has a rule, the section's right no longer counts for it. The director has no cash
// rule, so he is refused even at 1,000 and pointed to Keuangan, whose limit covers it.
TEST_F(Otoritas, AturanKasMengalahkanHakSetujuiDirektur) {
  aturan("kas", "keuangan", 10000000);
  sql("INSERT INTO kas(id, arah, tanggal, nilai, kategori, proyek_id, dibuat) VALUES "
      "('kas-aaaaa', 'keluar', '2026-01-01', 1000, 'lain', 'proyek-aaa', '1')");
  EXPECT_EQ(tolakan(dir, "kas.status", {{"id", "kas-aaaaa"}, {"aksi", "setujui"}}),
            "Pembayaran Rp 1.000: Melebihi batas otoritas Anda; perlu persetujuan Keuangan.");
  // One role with a fitting rule is enough; pm, the other role, has no cash rule and does not
  // stand in the way.
  std::string ganda = token("ganda", {"pm", "keuangan"});
  tugaskan("ganda", "proyek-aaa");
  EXPECT_EQ(tolakan(ganda, "kas.status", {{"id", "kas-aaaaa"}, {"aksi", "setujui"}}), "");
}

TEST_F(Otoritas, SimpanHapusDanDaftar) {
  struct {
    json maks;
    // Zero and negative amounts are refused with a hint that an empty field means no limit, so 0
    // cannot be used for that.
    std::string galat;
  } kasus[] = {{0, "Batas nilai harus lebih dari 0 (kosongkan untuk tanpa batas)."},
               {-5, "Batas nilai harus lebih dari 0 (kosongkan untuk tanpa batas)."},
               {"abc", "Batas nilai harus angka."}};
  for (const auto& k : kasus)
    EXPECT_EQ(jalan(dir, "otoritas.simpan", {{"jenis", "po"}, {"peran", "pm"}, {"maks", k.maks}}).error(), k.galat);
  EXPECT_EQ(jalan(dir, "otoritas.simpan", {{"jenis", "po"}, {"peran", "bos"}}).error(), "Peran tidak dikenal.");
  EXPECT_EQ(jalan(dir, "otoritas.simpan", {{"peran", "pm"}}).error(), "Jenis persetujuan wajib diisi.");
  EXPECT_EQ(jalan(pm, "otoritas.simpan", {{"jenis", "po"}, {"peran", "pm"}}).error(),
            tidak_berhak("mengubah", "Pengguna dan pengaturan"));

  // An empty text is stored as no limit, which the list returns as null.
  auto a = jalan(dir, "otoritas.simpan", {{"jenis", "po"}, {"peran", "pm"}, {"maks", ""}});
  ASSERT_TRUE(a) << a.error();
  std::string id = (*a)["id"];
  // The amount may arrive as text in local notation; it is read back as the number 2000000.
  aturan("po", "direktur", "2.000.000");
  aturan("po", "keuangan", 500);
  auto d = jalan(dir, "otoritas.daftar", json::object());
  ASSERT_TRUE(d) << d.error();
  ASSERT_EQ(d->size(), 3u);
  EXPECT_EQ((*d)[0]["maks"], 500.0);
  EXPECT_EQ((*d)[1]["maks"], 2000000.0);
  EXPECT_TRUE((*d)[2]["maks"].is_null());
  EXPECT_EQ((*d)[2]["nama_peran"], "Manajer proyek (PM)");

  // Moves the clock by 5 ms, so that the edit can be told from the creation: dibuat must keep the
  // old time and diubah take the new one.
  atur_jam_uji(JAM + 5);
  // With an id the existing rule is changed in place, including its kind, and no further row is
  // added.
  ASSERT_TRUE(jalan(dir, "otoritas.simpan", {{"id", id}, {"jenis", "kas"}, {"peran", "pm"}, {"maks", 7}}));
  auto b = db.satu("SELECT jenis, maks, dibuat, diubah FROM batas_otoritas WHERE id = ?1", id);
  ASSERT_TRUE(b && *b);
  EXPECT_EQ(**b, (json{{"jenis", "kas"}, {"maks", 7.0}, {"dibuat", std::to_string(JAM)},
                       {"diubah", std::to_string(JAM + 5)}}));
  EXPECT_EQ(jalan(dir, "otoritas.hapus", json::object()).error(), "Aturan wajib diisi.");
  EXPECT_EQ(*jalan(dir, "otoritas.hapus", {{"id", id}}), (json{{"ok", true}}));
  // Deleting again gives the same answer, so a repeated click is no error. Two of the three rules
  // are left.
  EXPECT_EQ(*jalan(dir, "otoritas.hapus", {{"id", id}}), (json{{"ok", true}}));
  EXPECT_EQ(hitung("SELECT count(*) FROM batas_otoritas"), 2);
}

// The amounts compared with the limits are computed from stored rows and not taken from the call's
// arguments, so the client cannot lower them.
TEST_F(Otoritas, SumberNilaiDariRekamanTersimpan) {
  sql("UPDATE proyek SET ppn = 11 WHERE id = 'proyek-aaa';"
      "INSERT INTO cco(id, proyek_id, nomor, judul, dibuat) VALUES ('cco-aaaaa', 'proyek-aaa', 1, 'CCO', '1');"
      "INSERT INTO cco_item(id, cco_id, urut, uraian, hs, vol_lama, vol_baru) VALUES "
      "('ci-1', 'cco-aaaaa', 1, 'Tambah', 1000, 0, 1000), ('ci-2', 'cco-aaaaa', 2, 'Kurang', 100000, 10, 6);"
      "INSERT INTO tukang(id, proyek_id, nama, dibuat) VALUES ('tk-1', 'proyek-aaa', 'Udin', '1');"
      "INSERT INTO bon_upah(id, proyek_id, nomor, sd, dibuat) VALUES ('bon-aaaaa', 'proyek-aaa', 1, '2026-01-31', '1');"
      "INSERT INTO bon_upah_baris(bon_id, tukang_id, hari, lembur_jam, upah_harian, upah_pokok, lembur_nilai, "
      "potongan, pph, tambahan) VALUES ('bon-aaaaa', 'tk-1', 5, 2, 100000, 500000, 40000, 9999, 999, 10000);");
  auto cco = nilai_otoritas_cco(db, "cco-aaaaa");
  ASSERT_TRUE(cco) << cco.error();
  // Additions and reductions both count with their full size: 1000 × 1000 is 1,000,000 and 100,000
  // × 4 is 400,000, which does not cancel out. With 11 percent tax the sum of 1,400,000 becomes
  // 1,554,000. Compared with a margin because of the floating-point tax factor.
  EXPECT_NEAR(*cco, 1554000, 1e-6);
  EXPECT_EQ(nilai_otoritas_cco(db, "cco-tidak-ada").error(), "Usulan perubahan (CCO) tidak ditemukan.");
  auto bon = bruto_bon_otoritas(db, "bon-aaaaa");
  ASSERT_TRUE(bon) << bon.error();
  // 500,000 basic pay, 40,000 overtime and 10,000 additions. The seeded 9,999 and 999 are odd
  // amounts on purpose: subtracting either would show at once.
  EXPECT_EQ(*bon, 550000);  // before deductions and income tax
  EXPECT_EQ(bruto_bon_otoritas(db, "bon-tidak-ada").error(), "Bon upah tidak ditemukan.");
  EXPECT_EQ(*nilai_kas_otoritas(db, "kas-tidak-ada"), 0);

  // A wage voucher above the only rule of its kind.
  aturan("upah", "keuangan", 500000);
  std::string keu = token("keu", {"keuangan"});
  tugaskan("keu", "proyek-aaa");
  EXPECT_EQ(tolakan(keu, "upah.bon_status", {{"id", "bon-aaaaa"}, {"aksi", "setujui"}}),
            "Bon upah Rp 550.000: Nilai melebihi semua batas otoritas yang diatur.");
  // There is no rule for this kind yet, so the director's approve right is enough. The rule added
  // next, for the pm and up to 1,000,000, takes that away, and as it does not cover 1,554,000
  // either, no role is named.
  EXPECT_EQ(tolakan(dir, "cco.status", {{"id", "cco-aaaaa"}, {"aksi", "setujui"}}), "");
  aturan("cco", "pm", 1000000);
  EXPECT_EQ(tolakan(dir, "cco.status", {{"id", "cco-aaaaa"}, {"aksi", "setujui"}}),
            "Perubahan senilai Rp 1.554.000 (pekerjaan tambah + kurang): Nilai melebihi semua batas otoritas yang "
            "diatur.");
}


// Under the gate's savepoint the handler cannot move the running zone; the
// gate applies the stored one once its savepoint has been released.
TEST_F(Gerbang, ZonaPerusahaanBerlakuSetelahSavepointSelesai) {
  // The zone belongs to the process and not to the database, so the test sets a known start here
  // and puts it back at the end; the fixture's TearDown resets only the clock.
  atur_zona("WIB");
  std::string dir = token("dir", {"direktur"});
  auto r = jalan(dir, "perusahaan.ubah", {{"zona", "WITA"}});
  ASSERT_TRUE(r) << r.error();
  // WITA is UTC+8, and the new zone is in force as soon as the call returns, without a restart.
  EXPECT_EQ(zona_jam(), 8);
  // The zone in this call is valid but the tax number is not, so the change is refused as a whole.
  // The clock must stay at 8 and not move to the 9 of WIT, which was not stored.
  auto tolak = jalan(dir, "perusahaan.ubah", {{"zona", "WIT"}, {"npwp", "123"}});
  EXPECT_FALSE(tolak);
  EXPECT_EQ(zona_jam(), 8);
  atur_zona("WIB");
}

}  // namespace
}  // namespace kestrova
