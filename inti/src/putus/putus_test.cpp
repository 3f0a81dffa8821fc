// The termination record on a small contract: its states, the rule
// checks, the consequences by party and phase, and the gate's lock.
#include "inti/src/putus/putus.hpp"

#include <gtest/gtest.h>

#include "inti/src/akses/gerbang.hpp"
#include "inti/src/akses/sesi.hpp"
#include "inti/src/rab/uji_bantu.hpp"
#include "inti/src/lib/tanggal.hpp"

namespace kestrova {
namespace {

// 2024-06-01, noon in WIB.
constexpr int64_t JAM = 1'717'218'000'000;
// Both operations answer with this for `p2`, which `SetUp` makes without the "kontrak" stage.
const std::string BELUM_KONTRAK = "Perubahan kontrak dibuat setelah kontrak dicatat (tab Kontrak).";
const std::string SUDAH_DIPUTUS = "Pemutusan sudah ditetapkan. Untuk mengubah, batalkan dulu (alasan wajib).";
const std::string ISI_DULU = "Isi dulu pihak & alasan pemutusan.";
const std::string KUNCI =
    "Kontrak proyek ini sudah diputus — catatan pelaksanaan baru tidak bisa ditambahkan. Lihat tab Kontrak › "
    "Pemutusan.";
// The cases below expect this when the officer ends the contract with no letter counted, except
// for reasons "c" and "d". It also comes for a record that has no reason yet.
const std::string PASAL_43_2 =
    "SSUK 43.2: pemutusan didahului surat peringatan (3 kali), kecuali pelanggaran berdampak pada kerugian konstruksi, "
    "jiwa manusia, keselamatan publik, atau lingkungan.";
// `n` is the number of letters recorded. The rule wants three, so the cases expect this text at 0
// and 2 and not at 3.
std::string pasal_44_1e(int n) {
  return "Alasan 44.1e mensyaratkan 3 surat peringatan kontrak kritis berturut-turut; baru " + std::to_string(n) +
         " tercatat.";
}
// `hari` counts calendar days from the notice to the termination: 2024-03-01 to 2024-03-14 gives
// 13 and draws this text, while the 15th gives 14 and does not.
std::string pasal_43_4(int hari) {
  return "SSUK 43.4: pemutusan paling cepat 14 hari kalender setelah pemberitahuan; tercatat " +
         std::to_string(hari) + " hari.";
}

// Works on one project under contract, `p1`, and one without, `p2`. The helpers act on `p1` alone
// and call the operations directly, so no session or role is checked until the last test goes
// through the gate.
class Putus : public uji::RuangKerja {
 protected:
  // The clock is fixed first, so what "today" means to the date checks does not depend on the day
  // the tests run. `p1` also needs its own contract row, because the bond's value and number in
  // the position are read from there.
  void SetUp() override {
    atur_jam_uji(JAM);
    uji::RuangKerja::SetUp();
    proyek("p1", 10, 11, 0, "kontrak");
    proyek("p2");
    sql("INSERT INTO kontrak(proyek_id, jaminan_nilai, jaminan_nomor, dibuat, diubah) "
        "VALUES ('p1', 8110000, 'JP-0931', '1', '1')");
  }
  // The clock setting is not tied to the fixture's database, so it has to be taken back here or it
  // would carry over to tests that run afterwards.
  void TearDown() override {
    uji::RuangKerja::TearDown();
    atur_jam_uji(std::nullopt);
  }
  // Fills in what every action needs. `_oleh` is given by hand because the gate is bypassed here;
  // through the gate the stored name is the session user's.
  HasilOperasi simpan(const std::string& aksi, json args = json::object()) {
    args["proyek_id"] = "p1";
    args["aksi"] = aksi;
    args["_oleh"] = "Bu Direktur";
    return putus_simpan(db, args);
  }
  // For a step that must succeed. A failure is recorded but the test goes on with a null reply, so
  // later expectations in the same test may fail as a consequence of the first.
  json ok(const std::string& aksi, json args = json::object()) {
    auto r = simpan(aksi, std::move(args));
    EXPECT_TRUE(r) << aksi << ": " << r.error();
    return r ? *r : json();
  }
  // For a step that must be refused; gives the refusal's text. An unexpected success gives an
  // empty string, so the comparison with the expected message fails as well.
  std::string galat(const std::string& aksi, json args = json::object()) {
    auto r = simpan(aksi, std::move(args));
    EXPECT_FALSE(r) << aksi << " " << args.dump();
    return r ? "" : r.error();
  }
  json baca() {
    auto r = putus_baca(db, {{"proyek_id", "p1"}});
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  // Reads the stored row itself, not the operation's reply, so a test can tell what was saved from
  // what is shown. Null means there is no row, which is how the tests prove that a refused action
  // stored nothing.
  json baris() {
    auto r = db.satu("SELECT * FROM putus WHERE proyek_id = 'p1'");
    EXPECT_TRUE(r) << r.error();
    return r && *r ? **r : json();
  }
  void surat(const std::string& nomor, const std::string& tanggal) {
    ok("peringatan", {{"nomor", nomor}, {"tanggal", tanggal}, {"isi", "deviasi -12%"}});
  }
  // Saves a party and reason, with `lain` for further fields. It goes through "simpan", so it also
  // brings a cancelled record back to "proses".
  void pihak(const std::string& p, const std::string& alasan, json lain = json::object()) {
    lain["pihak"] = p;
    lain["alasan"] = alasan;
    ok("simpan", lain);
  }
  // The default date lies two days before the fixed clock, so it is not in the future. Fields in
  // `lain` replace the defaults of the same name.
  json tetapkan(json lain = json::object()) {
    json a = {{"putus_nomor", "SP-9/2024"}, {"putus_tanggal", "2024-05-30"}};
    a.update(lain);
    return ok("tetapkan", a);
  }
};

// The project check comes before anything about the action: the same arguments go to both
// operations and both must refuse in the same words.
TEST_F(Putus, HanyaProyekKontrak) {
  for (auto op : {putus_baca, putus_simpan}) {
    auto r = op(db, {{"proyek_id", "p2"}, {"aksi", "simpan"}});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), BELUM_KONTRAK);
    r = op(db, json::object());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "Proyek wajib diisi.");
  }
}

// With no row there is nothing to check, so even the rule on warning letters stays silent. It
// appears once a row exists, as the end of `PemeriksaanAturan` shows.
TEST_F(Putus, TanpaCatatan) {
  json b = baca();
  EXPECT_EQ(b["putus"], json());
  EXPECT_EQ(b["peringatan"], json::array());
  EXPECT_EQ(b["akibat"], json::array());
  EXPECT_EQ(b["fase"], "pelaksanaan");
  EXPECT_EQ(b["alasan_ppk"].size(), 9u);
  EXPECT_EQ(b["alasan_ppk"][8], json({{"kode", "lain"}, {"nama", "Alasan lain menurut SSKK / perjanjian"}}));
  EXPECT_EQ(b["alasan_penyedia"].size(), 2u);
  const json& p = b["posisi"];
  // The money figures are the bill list's summary: a project without bills
  // (nor items here) has billed, received and retained nothing.
  for (const char* k : {"nilai_kontrak", "bruto_ditagih", "diterima", "belum_dibayar", "sisa_uang_muka",
                        "retensi_ditahan"})
    EXPECT_EQ(p[k], 0.0) << k;
  // Null here means not known or not applicable, as opposed to the zero sums above: progress has
  // no figure in a project without items, and no bond has been claimed.
  EXPECT_TRUE(p["prestasi_fisik"].is_null());
  EXPECT_TRUE(p["jaminan_cair"].is_null());
  EXPECT_EQ(p["jaminan_pelaksanaan"], 8110000.0);
  EXPECT_EQ(p["jaminan_nomor"], "JP-0931");
  EXPECT_TRUE(p["keterangan"].get<std::string>().starts_with("SSUK 43.5: PPK membayar"));
}

// Needs no database, since the position is built from its arguments alone. A missing down payment
// balance becomes 0, while a missing contract value stays null; the summary's `sisa_um` is shown
// as `sisa_uang_muka`.
TEST(PosisiPutus, SalinDariRingkasTagihan) {
  const json ringkas = {{"nilai_kontrak", 1000.0}, {"prestasi_fisik", 600.0}, {"bruto_ditagih", 500.0},
                        {"diterima", 400.0}, {"belum_dibayar", 100.0}, {"retensi_ditahan", 25.0}};
  json p = posisi_putus(&ringkas, nullptr, "", 300.0);
  EXPECT_EQ(p["bruto_ditagih"], 500.0);
  EXPECT_EQ(p["retensi_ditahan"], 25.0);
  EXPECT_EQ(p["sisa_uang_muka"], 0);  // missing from the summary
  EXPECT_EQ(p["jaminan_pelaksanaan"], json());
  EXPECT_EQ(p["jaminan_cair"], 300.0);
  const json ringkas2 = {{"sisa_um", 75.5}};
  p = posisi_putus(&ringkas2, 10.0, "J", nullptr);
  EXPECT_EQ(p["sisa_uang_muka"], 75.5);
  EXPECT_EQ(p["nilai_kontrak"], json());
}

// Walks one record through its states in order. Each step relies on the row left by the one
// before, so steps cannot be moved or removed on their own.
TEST_F(Putus, KeadaanDanPeralihan) {
  // none: "tetapkan" refused, "batal" changes nothing
  EXPECT_EQ(galat("tetapkan", {{"putus_nomor", "X"}, {"putus_tanggal", "2024-05-30"}}), ISI_DULU);
  // Cancelling when nothing is recorded succeeds and still leaves no record.
  EXPECT_EQ(ok("batal", {{"alasan", "salah"}})["putus"], json());
  // none → "peringatan" → proses, with the default party and no reason
  surat("SP-1", "2024-04-01");
  // The letter alone creates the row, with "ppk" as the party but no reason. That is why
  // establishing the termination is still refused just below.
  json r = baris();
  EXPECT_EQ(r["status"], "proses");
  EXPECT_EQ(r["pihak"], "ppk");
  EXPECT_EQ(r["oleh"], "Bu Direktur");
  EXPECT_EQ(galat("tetapkan", {{"putus_nomor", "X"}, {"putus_tanggal", "2024-05-30"}}), ISI_DULU);
  pihak("ppk", "g");
  // proses → batal → (letter) batal → simpan → proses
  ok("batal", {{"alasan", "  dirundingkan ulang "}});
  EXPECT_EQ(baris()["status"], "batal");
  EXPECT_EQ(baris()["catatan"], "Dibatalkan: dirundingkan ulang");
  // A letter may be added to a cancelled record but does not reopen it; saving the party and
  // reason does.
  surat("SP-2", "2024-04-15");
  EXPECT_EQ(baris()["status"], "batal");
  pihak("ppk", "g");
  EXPECT_EQ(baris()["status"], "proses");
  // batal → tetapkan → diputus, while a reason is stored
  ok("batal", {{"alasan", "lagi"}});
  // Each cancellation adds its trimmed reason to the end of the note, so the earlier ones remain
  // readable.
  EXPECT_EQ(baris()["catatan"], "Dibatalkan: dirundingkan ulang Dibatalkan: lagi");
  json b = tetapkan();
  EXPECT_EQ(b["putus"]["status"], "diputus");
  // diputus: every action but "batal" refused, the unknown one too
  for (std::string aksi : {"simpan", "peringatan", "tetapkan", "hapus"}) EXPECT_EQ(galat(aksi), SUDAH_DIPUTUS) << aksi;
  EXPECT_EQ(galat("batal", {{"alasan", "  "}}), "Tulis alasan membatalkan catatan pemutusan.");
  ok("batal", {{"alasan", "damai"}});
  EXPECT_EQ(baris()["status"], "batal");
  EXPECT_EQ(galat("hapus"), "Aksi \"hapus\" tidak dikenal.");
}

TEST_F(Putus, SimpanPihakDanAlasan) {
  struct Kasus {
    json args;
    std::string galat;
  };
  // Codes are matched exactly: capitals and a leading blank are refused, and "i" is not a code
  // because "h" covers both clauses. Reasons belong to one party, so "lain" fails for the
  // contractor and "45a" for the officer. With no party given, the officer's reasons apply.
  const std::vector<Kasus> kasus = {
      {{{"pihak", "PPK"}, {"alasan", "g"}}, "Pihak yang memutus: PPK atau penyedia."},
      {{{"alasan", "x"}}, "Pilih alasan pemutusan sesuai SSUK 44.1 / 45."},
      {{{"alasan", " g"}}, "Pilih alasan pemutusan sesuai SSUK 44.1 / 45."},
      {{{"alasan", "i"}}, "Pilih alasan pemutusan sesuai SSUK 44.1 / 45."},
      {{{"pihak", "penyedia"}, {"alasan", "lain"}, {"alasan_ket", "SSKK 12"}},
       "Pilih alasan pemutusan sesuai SSUK 44.1 / 45."},
      {{{"pihak", "ppk"}, {"alasan", "45a"}}, "Pilih alasan pemutusan sesuai SSUK 44.1 / 45."},
      {{{"alasan", "lain"}, {"alasan_ket", "   "}}, "Tulis alasan dan pasal SSKK/perjanjiannya."},
      {{{"alasan", "g"}, {"beritahu_tanggal", "2024-02-30"}}, "Tanggal pemberitahuan tidak valid."},
  };
  for (const auto& k : kasus) EXPECT_EQ(galat("simpan", k.args), k.galat) << k.args.dump();
  EXPECT_EQ(baris(), json());

  // Texts are stored trimmed and the date is stored in padded form, so "2024-5-2" becomes
  // "2024-05-02".
  pihak("ppk", "lain", {{"alasan_ket", " SSKK pasal 9 "}, {"beritahu_nomor", " PB-1 "},
                        {"beritahu_tanggal", "2024-5-2"}, {"catatan", "rapat 3 Mei"}});
  json r = baris();
  EXPECT_EQ(r["alasan_ket"], "SSKK pasal 9");
  EXPECT_EQ(r["beritahu_nomor"], "PB-1");
  EXPECT_EQ(r["beritahu_tanggal"], "2024-05-02");
  // The card's save sends no note: the stored one stays; a blank one clears.
  pihak("penyedia", "45b");
  EXPECT_EQ(baris()["catatan"], "rapat 3 Mei");
  EXPECT_EQ(baris()["pihak"], "penyedia");
  pihak("penyedia", "45b", {{"catatan", " "}});
  EXPECT_EQ(baris()["catatan"], "");
}

TEST_F(Putus, SuratPeringatan) {
  EXPECT_EQ(galat("peringatan", {{"tanggal", "2024-04-01"}}), "Nomor surat peringatan wajib diisi.");
  EXPECT_EQ(galat("peringatan", {{"nomor", "SP-1"}}), "Tanggal surat wajib diisi.");
  EXPECT_EQ(galat("peringatan", {{"nomor", "SP-1"}, {"tanggal", "1 April"}}), "Tanggal surat tidak valid.");
  // None of the refused letters may have created the row, though an accepted first letter does.
  EXPECT_EQ(baris(), json());
  surat("SP-1", "2024-04-01");
  surat("SP-2", "2024-04-01");  // the same day passes
  // A number already in the list is answered with `sudah` instead of an error or the usual reply,
  // even when the date differs. Nothing is added: the stored list below holds two letters.
  EXPECT_EQ(ok("peringatan", {{"nomor", "SP-1"}, {"tanggal", "2024-05-01"}}), json({{"sudah", true}}));
  EXPECT_EQ(galat("peringatan", {{"nomor", "SP-3"}, {"tanggal", "2024-03-31"}}),
            "Tanggal surat peringatan lebih awal dari surat sebelumnya.");
  // Stored oldest first, each entry's members in their fixed order.
  EXPECT_EQ(baris()["peringatan"],
            R"([{"ke":1,"nomor":"SP-1","tanggal":"2024-04-01","isi":"deviasi -12%","oleh":"Bu Direktur"},)"
            R"({"ke":2,"nomor":"SP-2","tanggal":"2024-04-01","isi":"deviasi -12%","oleh":"Bu Direktur"}])");
  EXPECT_EQ(baca()["putus"]["peringatan"][1]["ke"], 2);

  // A damaged list: shown empty, counted as no letters, never overwritten.
  sql("UPDATE putus SET peringatan = '[{\"ke\":1' , alasan = 'g' WHERE proyek_id = 'p1'");
  json b = baca();
  EXPECT_EQ(b["putus"]["peringatan"], json::array());
  EXPECT_EQ(b["peringatan"], json::array({PASAL_43_2}));
  EXPECT_EQ(galat("peringatan", {{"nomor", "SP-3"}, {"tanggal", "2024-05-01"}}),
            "Daftar surat peringatan yang tersimpan tidak terbaca; surat baru tidak ditambahkan agar catatan lama "
            "tidak tertimpa.");
  EXPECT_EQ(baris()["peringatan"], "[{\"ke\":1");
}

TEST_F(Putus, PemeriksaanAturan) {
  struct Kasus {
    std::string pihak, alasan;
    int surat;
    std::vector<std::string> cek;
  };
  // The checks are independent and keep their order: reason "e" with 2 letters breaks only its own
  // rule, with 0 it breaks that one and then 43.2. For "g" a single letter is enough.
  const std::vector<Kasus> kasus = {
      {"ppk", "e", 2, {pasal_44_1e(2)}},
      {"ppk", "e", 3, {}},
      {"ppk", "e", 0, {pasal_44_1e(0), PASAL_43_2}},
      {"ppk", "c", 0, {}},
      {"ppk", "d", 0, {}},
      {"ppk", "g", 0, {PASAL_43_2}},
      {"ppk", "g", 1, {}},
      {"penyedia", "45a", 0, {}},
  };
  for (const auto& k : kasus) {
    // Starts each case without letters, since the count would otherwise include those of the case
    // before. The letters then go in by rising date, because an earlier date than the last one is
    // refused.
    sql("DELETE FROM putus");
    for (int i = 0; i < k.surat; ++i) surat("SP-" + std::to_string(i), "2024-04-0" + std::to_string(i + 1));
    pihak(k.pihak, k.alasan);
    EXPECT_EQ(baca()["peringatan"], json(k.cek)) << k.pihak << " " << k.alasan << " " << k.surat;
  }
  // Before any reason: only the letters' rule.
  sql("DELETE FROM putus");
  sql("INSERT INTO putus(proyek_id, diubah) VALUES ('p1', '1')");
  EXPECT_EQ(baca()["peringatan"], json::array({PASAL_43_2}));
}

TEST_F(Putus, TetapkanDanJarakPemberitahuan) {
  // This one letter satisfies the 43.2 rule, so the lists expected below can hold only the text
  // about the notice period.
  surat("SP-1", "2024-01-05");
  pihak("ppk", "g", {{"beritahu_tanggal", "2024-03-01"}});
  struct Kasus {
    json args;
    std::string galat;
  };
  // The number is asked for before the date. With the clock at 2024-06-01 the next day is the
  // future, and 2024-02-29 is the day before the notice. A boolean is not taken as a number, while
  // "-1.000" is read as one and refused for its sign.
  const std::vector<Kasus> kasus = {
      {{{"putus_tanggal", "2024-03-20"}}, "Nomor surat pemutusan wajib diisi."},
      {{{"putus_nomor", "SP"}}, "Tanggal pemutusan wajib diisi."},
      {{{"putus_nomor", "SP"}, {"putus_tanggal", "2024-13-01"}}, "Tanggal pemutusan tidak valid."},
      {{{"putus_nomor", "SP"}, {"putus_tanggal", "2024-06-02"}}, "Tanggal pemutusan tidak boleh di masa depan."},
      {{{"putus_nomor", "SP"}, {"putus_tanggal", "2024-02-29"}}, "Tanggal pemutusan sebelum tanggal pemberitahuan."},
      {{{"putus_nomor", "SP"}, {"putus_tanggal", "2024-03-20"}, {"jaminan_cair", "abc"}},
       "Nilai jaminan dicairkan harus angka."},
      {{{"putus_nomor", "SP"}, {"putus_tanggal", "2024-03-20"}, {"jaminan_cair", true}},
       "Nilai jaminan dicairkan harus angka."},
      {{{"putus_nomor", "SP"}, {"putus_tanggal", "2024-03-20"}, {"jaminan_cair", -5}}, "Nilai tidak boleh negatif."},
      {{{"putus_nomor", "SP"}, {"putus_tanggal", "2024-03-20"}, {"jaminan_cair", "-1.000"}},
       "Nilai tidak boleh negatif."},
  };
  for (const auto& k : kasus) EXPECT_EQ(galat("tetapkan", k.args), k.galat) << k.args.dump();
  EXPECT_EQ(baris()["status"], "proses");

  struct Jarak {
    std::string tanggal;
    json cair;
    std::vector<std::string> cek;
    json tersimpan;
  };
  // Too short a notice only warns; the termination is still established. "1.500.000" is read with
  // dots between thousands, giving 1500000, and an empty text is stored as null.
  const std::vector<Jarak> jarak = {
      {"2024-03-14", "1.500.000", {pasal_43_4(13)}, 1500000.0},
      {"2024-03-15", "", {}, nullptr},
      {"2024-03-01", 2500000, {pasal_43_4(0)}, 2500000.0},  // the notice's own day passes
      {"2024-06-01", nullptr, {}, nullptr},                 // today passes
  };
  for (const auto& j : jarak) {
    json a = {{"putus_nomor", "SP-9"}, {"putus_tanggal", j.tanggal}};
    // Leaves the field out altogether for a null case. It follows the round that stored 2500000,
    // so it also shows that an earlier amount does not survive into a new termination.
    if (!j.cair.is_null()) a["jaminan_cair"] = j.cair;
    json b = ok("tetapkan", a);
    EXPECT_EQ(b["peringatan"], json(j.cek)) << j.tanggal;
    EXPECT_EQ(baris()["jaminan_cair"], j.tersimpan) << j.tanggal;
    EXPECT_EQ(b["posisi"]["jaminan_cair"], j.tersimpan);
    // An established termination refuses another "tetapkan", so each round has to be cancelled
    // before the next.
    ok("batal", {{"alasan", "uji"}});
  }
}

TEST_F(Putus, AkibatMenurutPihakDanFase) {
  const std::vector<std::string> PELAKSANAAN = {
      "Jaminan pelaksanaan dicairkan (44.2a)", "Sisa uang muka dilunasi / jaminan uang muka dicairkan (44.2b)",
      "Denda dibayar (44.2c)", "Sanksi daftar hitam (44.2d)"};
  const std::vector<std::string> PEMELIHARAAN = {
      "Retensi tidak dibayar / jaminan pemeliharaan dicairkan untuk perbaikan (44.3)", "Sanksi daftar hitam (44.3)"};
  pihak("ppk", "g");
  EXPECT_EQ(baca()["akibat"], json::array());  // not established yet
  EXPECT_EQ(tetapkan()["akibat"], json(PELAKSANAAN));
  // An approved PHO: maintenance phase; a PHO still in draft is not.
  sql("INSERT INTO serah_terima(id, proyek_id, jenis, status, dibuat, diubah) VALUES ('st-1', 'p1', 'pho', 'draf', '1', '1')");
  EXPECT_EQ(baca()["fase"], "pelaksanaan");
  sql("UPDATE serah_terima SET status = 'disetujui', ba_tanggal = '2024-05-01'");
  // The termination was established before the handover was approved, yet its consequences change:
  // phase and consequences are worked out on reading, not stored when the termination is
  // established.
  json b = baca();
  EXPECT_EQ(b["fase"], "pemeliharaan");
  EXPECT_EQ(b["akibat"], json(PEMELIHARAAN));
  ok("batal", {{"alasan", "uji"}});
  pihak("penyedia", "45a");
  EXPECT_EQ(tetapkan()["akibat"], json::array({"PPK membayar prestasi yang diterima (43.5)"}));
}

// ---- through the gate ---------------------------------------------------------------

TEST_F(Putus, KunciPelaksanaanLewatGerbang) {
  // Makes a user with the given roles and access to `p1`, opens a session and gives its token.
  // Without a session it gives an empty string.
  auto akun = [&](const std::string& login, std::vector<std::string> peran) {
    std::string id = login + "-id";
    EXPECT_TRUE(db.ubah("INSERT INTO pengguna(id, nama, login, sandi, aktif, dibuat, diubah) "
                        "VALUES (?1, ?2, ?3, 'x', 1, '1', '1')",
                        id, "Nama " + login, login));
    for (const auto& p : peran)
      EXPECT_TRUE(db.ubah("INSERT INTO pengguna_peran(pengguna_id, peran) VALUES (?1, ?2)", id, p));
    EXPECT_TRUE(db.ubah("INSERT INTO akses_proyek(pengguna_id, proyek_id) VALUES (?1, 'p1')", id));
    auto t = buat_sesi(db, id);
    EXPECT_TRUE(t) << t.error();
    return t ? *t : std::string();
  };
  // The two accounts share the other roles, so any difference in what they may do comes from
  // "direktur" alone.
  const std::string dir = akun("dir", {"direktur", "pm", "site_manager"});
  const std::string pm = akun("pm", {"pm", "site_manager"});
  auto jalan = [&](const std::string& tok, std::string_view op, json args) {
    args["proyek_id"] = "p1";
    std::optional<int64_t> rev;
    return jalankan_operasi(db, tok, op, args, rev);
  };
  // Gives the refusal's text, or an empty string when the operation succeeds.
  auto ditolak = [&](const std::string& tok, std::string_view op, json args) {
    auto r = jalan(tok, op, std::move(args));
    return r ? std::string() : r.error();
  };

  // Preparing the record is open to the project manager; establishing it, just below, is not.
  ASSERT_TRUE(jalan(pm, "putus.simpan", {{"aksi", "simpan"}, {"alasan", "g"}}));
  EXPECT_EQ(ditolak(pm, "putus.simpan", {{"aksi", "tetapkan"}, {"putus_nomor", "SP"}, {"putus_tanggal", "2024-05-30"}}),
            "Menetapkan / membatalkan pemutusan kontrak hanya oleh direktur (hak setujui Proyek).");
  auto r = jalan(dir, "putus.simpan", {{"aksi", "tetapkan"}, {"putus_nomor", "SP"}, {"putus_tanggal", "2024-05-30"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(baris()["oleh"], "Nama dir");
  // The calls carry no fields, so the lock must answer before the operations look at their
  // arguments.
  for (auto op : {"lapangan.kirim", "cco.buat"}) EXPECT_EQ(ditolak(pm, op, json::object()), KUNCI) << op;
  ASSERT_TRUE(jalan(dir, "putus.simpan", {{"aksi", "batal"}, {"alasan", "damai"}}));
  // Only the lock's text has to be gone. These calls still lack their fields and may be refused
  // for that, so success is not expected here.
  for (auto op : {"lapangan.kirim", "cco.buat"}) EXPECT_NE(ditolak(pm, op, json::object()), KUNCI) << op;
}

}  // namespace
}  // namespace kestrova
