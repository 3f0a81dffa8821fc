// Creating, editing, filling and moving change orders: the workflow through
// the gate with a user who may fill in and one who may approve, and the
// checks of every saved line.
#include <gtest/gtest.h>

#include "inti/src/akses/gerbang.hpp"
#include "inti/src/akses/sesi.hpp"
#include "inti/src/cco/cco.hpp"
#include "inti/src/cco/uji_cco.hpp"

namespace kestrova {
namespace {

// The order id comes from the caller, not from cco_buat, which is what lets a resend be
// recognised. Shorter ids such as "cco-2" are accepted too.
const std::string ID = "cco-000000000000000000000001";
// Refusal of cco.simpan outside draft. Deleting and filling from a measurement word the same
// situation differently, so the three texts are compared separately.
const std::string BUKAN_DRAF = "Usulan ini sudah diajukan/disetujui; tarik ke draf dulu untuk mengubah.";
// Answer to submit, withdraw, approve, reject and reopen once the order is in force. A second
// "berlaku" does not get this text but HARUS_DISETUJUI, because that action asks for the approved
// status.
const std::string SUDAH_BERLAKU =
    "Addendum sudah berlaku dan tidak bisa diubah. Koreksi dibuat sebagai CCO berikutnya.";
const std::string HARUS_DISETUJUI = "CCO harus disetujui dulu sebelum dicatat sebagai addendum.";
// Given for a project that is not in the contract stage, and just the same for a project id that
// does not exist.
const std::string BELUM_KONTRAK = "Perubahan kontrak dibuat setelah kontrak dicatat (tab Kontrak).";

// Builds the refusal for an action that does not fit the present status. An unknown action such as
// "kirim" gets the same sentence, with the action quoted as it was sent.
std::string tak_bisa(const std::string& aksi, const std::string& status) {
  return "Aksi \"" + aksi + "\" tidak bisa untuk usulan berstatus " + status + ".";
}
// Builds the gate's refusal for a missing right. The verb tells which right was lacking:
// "mengubah" for filling in, "menyetujui" for approving.
std::string tidak_berhak(const std::string& verba) {
  return "Anda tidak berhak " + verba + " bagian \"Addendum / CCO\". Minta direktur menambah hak peran Anda.";
}

// Tests reach the operations in two ways. jalan() passes through the gate with a session, so
// rights, the author's name and the audit trail take part; the cco_* functions called directly on
// db skip all that and show the rules of the change order alone.
class Siklus : public uji::RuangCco {
 protected:
  // A project manager (cco: view, fill in) assigned to p1, and a director
  // (cco: view, approve), each with a live session.
  void SetUp() override {
    // The base fixture has to be set up first: the rows below go into its database and refer to
    // its project p1.
    uji::RuangCco::SetUp();
    // The passwords are placeholders that no test checks, since the sessions are made straight
    // from the user ids. Only the manager gets a row in akses_proyek; the director works on p1
    // without one.
    sql("INSERT INTO pengguna(id, nama, login, sandi, aktif, dibuat, diubah) VALUES "
        "('pm-id', 'Pak PM', 'pm', 'x', 1, '1', '1'), ('dir-id', 'Bu Direktur', 'dir', 'x', 1, '1', '1');"
        "INSERT INTO pengguna_peran(pengguna_id, peran) VALUES ('pm-id', 'pm'), ('dir-id', 'direktur');"
        "INSERT INTO akses_proyek(pengguna_id, proyek_id) VALUES ('pm-id', 'p1');");
    auto a = buat_sesi(db, "pm-id");
    auto b = buat_sesi(db, "dir-id");
    // Checked before the dereferences below, as reading an empty result would be undefined. A
    // fatal failure in SetUp also keeps the test body from running.
    ASSERT_TRUE(a && b);
    pm = *a;
    dir = *b;
  }
  // Runs one operation as the owner of the session token. The gate wants a place for a revision;
  // these tests pass an empty one and ignore what becomes of it.
  HasilOperasi jalan(const std::string& tok, std::string_view op, const json& args) {
    std::optional<int64_t> rev;
    return jalankan_operasi(db, tok, op, args, rev);
  }
  std::string pm, dir;
};

TEST_F(Siklus, AlurStatusLewatGerbang) {
  ASSERT_TRUE(jalan(pm, "cco.buat", {{"proyek_id", "p1"}, {"id", ID}, {"judul", "Tambah pagar"}}));
  // Raises i1 from 100 to 200, so the order has content when it is submitted and a volume to hand
  // over to the contract at the end.
  ASSERT_TRUE(jalan(pm, "cco.simpan", {{"id", ID}, {"baris", json::array({{{"item_id", "i1"}, {"vol_baru", 200}}})}}));
  // The gate supplies the author, and it is the display name that is stored, neither the login nor
  // the user id.
  EXPECT_EQ(satu("SELECT pembuat FROM cco")["pembuat"], "Pak PM");

  struct Langkah {
    std::string siapa;  // "pm" or "dir"
    json args;          // besides the id
    std::string hasil;  // the new status, or the refusal
  };
  const json berlaku = {{"aksi", "berlaku"}, {"addendum_nomor", "ADD-01"}, {"addendum_tanggal", "2026-03-01"}};
  // Returns the valid "berlaku" arguments with some replaced, leaving the original untouched. A
  // null given here stays in the arguments as null; it does not remove the key.
  auto dengan = [&](json tambah) {
    json a = berlaku;
    a.update(tambah);
    return a;
  };
  // The steps run in order on one order, each starting from the status the previous ones left, and
  // a refused step changes nothing. So the sequence matters: rejecting works from "disetujui" as
  // well as being a way to "ditolak", from where only reopening is shown to lead back to "draf".
  // The gate looks at rights first: the manager's "setujui" on a draft is refused for the missing
  // right, not for the status.
  const std::vector<Langkah> langkah = {
      {"pm", {{"aksi", "setujui"}}, tidak_berhak("menyetujui")},
      {"dir", {{"aksi", "ajukan"}}, tidak_berhak("mengubah")},
      {"pm", {{"aksi", "tarik"}}, tak_bisa("tarik", "draf")},
      {"pm", berlaku, HARUS_DISETUJUI},
      {"pm", {{"aksi", "kirim"}}, tak_bisa("kirim", "draf")},
      {"pm", {{"aksi", " "}}, "Aksi wajib diisi."},
      {"pm", {{"aksi", "ajukan"}}, "diajukan"},
      {"pm", {{"aksi", "ajukan"}}, tak_bisa("ajukan", "diajukan")},
      {"pm", {{"aksi", "tarik"}}, "draf"},
      {"pm", {{"aksi", "ajukan"}, {"catatan", "mohon diperiksa"}}, "diajukan"},
      {"dir", {{"aksi", "tolak"}, {"catatan", "  "}}, "Tulis alasan penolakan."},
      {"dir", {{"aksi", "buka"}, {"catatan", "x"}}, tak_bisa("buka", "diajukan")},
      {"dir", {{"aksi", "setujui"}}, "disetujui"},
      {"pm", {{"aksi", "tarik"}}, tak_bisa("tarik", "disetujui")},
      {"dir", {{"aksi", "tolak"}, {"catatan", "harga pagar terlalu tinggi"}}, "ditolak"},
      {"dir", {{"aksi", "setujui"}}, tak_bisa("setujui", "ditolak")},
      {"dir", {{"aksi", "buka"}}, "Tulis alasan membuka ulang."},
      {"dir", {{"aksi", "buka"}, {"catatan", "harga sudah dinego"}}, "draf"},
      {"pm", {{"aksi", "ajukan"}}, "diajukan"},
      {"dir", {{"aksi", "setujui"}}, "disetujui"},
      {"pm", dengan({{"addendum_nomor", ""}}), "Nomor addendum wajib diisi."},
      {"pm", dengan({{"addendum_tanggal", nullptr}}), "Tanggal addendum wajib diisi."},
      {"pm", dengan({{"addendum_tanggal", "2026-13-01"}}), "Tanggal addendum tidak valid."},
      {"pm", dengan({{"addendum_tanggal", "2026-03-01-1"}}), "Tanggal addendum tidak valid."},
      {"pm", dengan({{"addendum_tanggal", "2026-02-30"}}), "Tanggal addendum tidak valid."},
      {"dir", berlaku, tidak_berhak("mengubah")},
      {"pm", dengan({{"addendum_tanggal", " 2026-3-1 "}}), "berlaku"},
      // In force: nothing moves it any more.
      {"pm", {{"aksi", "ajukan"}}, SUDAH_BERLAKU},
      {"pm", {{"aksi", "tarik"}}, SUDAH_BERLAKU},
      {"dir", {{"aksi", "setujui"}}, SUDAH_BERLAKU},
      {"dir", {{"aksi", "tolak"}, {"catatan", "x"}}, SUDAH_BERLAKU},
      {"dir", {{"aksi", "buka"}, {"catatan", "x"}}, SUDAH_BERLAKU},
      {"pm", berlaku, HARUS_DISETUJUI},
  };
  for (size_t n = 0; n < langkah.size(); ++n) {
    const auto& l = langkah[n];
    // The table is const, so the id is added to a copy.
    json a = l.args;
    a["id"] = ID;
    auto r = jalan(l.siapa == "pm" ? pm : dir, "cco.status", a);
    // Success and refusal are folded into one string, which lets a single expected column hold
    // either the new status or the error text.
    std::string dapat = r ? (*r)["status"].get<std::string>() : r.error();
    EXPECT_EQ(dapat, l.hasil) << "langkah " << n << " " << l.args;
    // These numbers are positions in the table counted from 0: 9 is the submission with a note, 14
    // the rejection with a reason, 18 the submission after reopening. Inserting a step before them
    // means shifting them.
    if (n == 9) {
      EXPECT_EQ(satu("SELECT status_catatan FROM cco")["status_catatan"], "mohon diperiksa");
    } else if (n == 14) {
      EXPECT_EQ(satu("SELECT setuju_oleh, status_catatan FROM cco"),
                (json{{"setuju_oleh", "Bu Direktur"}, {"status_catatan", "harga pagar terlalu tinggi"}}));
    } else if (n == 18) {
      EXPECT_EQ(satu("SELECT status_catatan FROM cco")["status_catatan"], "");  // "ajukan" clears the reason
    }
  }
  // The date was typed as " 2026-3-1 " and is read back padded and trimmed. The approver's name
  // outlives the manager's later step that put the order in force.
  json c = satu("SELECT addendum_nomor, addendum_tanggal, setuju_oleh, berlaku_waktu IS NOT NULL AS b FROM cco");
  EXPECT_EQ(c, (json{{"addendum_nomor", "ADD-01"}, {"addendum_tanggal", "2026-03-01"}, {"setuju_oleh", "Bu Direktur"},
                     {"b", 1}}));
  // Going into force is what carries the order's volume over to the item's contract volume.
  EXPECT_EQ(satu("SELECT vol_kontrak FROM item WHERE id = 'i1'")["vol_kontrak"], 200.0);

  // The order is now in force, so each editing operation must refuse it. Deleting would also
  // accept a rejected order, whereas filling from a measurement accepts a draft only.
  EXPECT_EQ(jalan(pm, "cco.simpan", {{"id", ID}, {"judul", "Lain"}}).error(), BUKAN_DRAF);
  EXPECT_EQ(jalan(pm, "cco.hapus", {{"id", ID}}).error(), "Hanya usulan draf/ditolak yang bisa dihapus.");
  EXPECT_EQ(jalan(pm, "cco.isi_mc0", {{"id", ID}}).error(), "Usulan ini bukan draf.");
}

// The limit is compared with additions plus reductions, not with their balance: 100 × 10,000 and
// 20 × 20,000 make 1,400,000, with 11% PPN 1,554,000. The balance of 600,000 would come to 666,000
// and slip under the limit of 1,000,000, so the refusal proves that reductions are added.
TEST_F(Siklus, BatasOtoritasCcoMenahanPersetujuan) {
  ASSERT_TRUE(jalan(pm, "cco.buat", {{"proyek_id", "p1"}, {"id", ID}, {"judul", "Tambah"}}));
  // +1,000,000 and −400,000: 1,554,000 gross with PPN.
  ASSERT_TRUE(jalan(pm, "cco.simpan", {{"id", ID}, {"baris", json::array({{{"item_id", "i1"}, {"vol_baru", 200}},
                                                                          {{"item_id", "i2"}, {"vol_baru", 30}}})}}));
  ASSERT_TRUE(jalan(pm, "cco.status", {{"id", ID}, {"aksi", "ajukan"}}));
  sql("INSERT INTO batas_otoritas(id, jenis, peran, maks, dibuat, diubah) VALUES "
      "('bo-1', 'cco', 'direktur', 1000000, '1', '1')");
  auto r = jalan(dir, "cco.status", {{"id", ID}, {"aksi", "setujui"}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(),
            "Perubahan senilai Rp 1.554.000 (pekerjaan tambah + kurang): Nilai melebihi semua batas otoritas yang "
            "diatur.");
  // A refused approval leaves the order submitted, which is why the same call can be repeated
  // after the limit is raised.
  EXPECT_EQ(satu("SELECT status FROM cco")["status"], "diajukan");
  // Exactly the value of the order: the limit is inclusive, so an equal amount passes.
  sql("UPDATE batas_otoritas SET maks = 1554000");
  r = jalan(dir, "cco.status", {{"id", ID}, {"aksi", "setujui"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["status"], "disetujui");
}

// Only a termination with status "diputus" blocks new orders. One still in "proses" does not, as
// the second attempt with the same arguments shows.
TEST_F(Siklus, KontrakDiputusMenolakUsulanBaru) {
  sql("INSERT INTO putus(proyek_id, status, diubah) VALUES ('p1', 'diputus', '1')");
  auto r = jalan(pm, "cco.buat", {{"proyek_id", "p1"}, {"id", ID}, {"judul", "Tambah"}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(),
            "Kontrak proyek ini sudah diputus — catatan pelaksanaan baru tidak bisa ditambahkan. Lihat tab Kontrak › "
            "Pemutusan.");
  sql("UPDATE putus SET status = 'proses'");
  r = jalan(pm, "cco.buat", {{"proyek_id", "p1"}, {"id", ID}, {"judul", "Tambah"}});
  ASSERT_TRUE(r) << r.error();
  // Two attempts, one trail entry: the refused call is not recorded.
  EXPECT_EQ(hitung("SELECT count(*) FROM jejak WHERE operasi = 'cco.buat'"), 1);
}

// Submitting needs at least one kind of content. A time extension alone is enough, without any
// line, and the text "30" is stored as the number 30.
TEST_F(Siklus, AjukanButuhIsi) {
  std::string id = buat();
  auto r = cco_status(db, {{"id", id}, {"aksi", "ajukan"}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Usulan masih kosong: isi perubahan volume, pekerjaan tambah, atau tambahan waktu.");
  simpan(id, {{"waktu_tambah", "30"}});
  r = cco_status(db, {{"id", id}, {"aksi", "ajukan"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(satu("SELECT waktu_tambah FROM cco")["waktu_tambah"], 30);
}

TEST_F(Siklus, BuatSatuTerbukaSekaliKirimDanNomor) {
  // One argument is missing or blank at a time, and nothing is stored by these calls, so ID is
  // still free for the real creation below.
  EXPECT_EQ(cco_buat(db, {{"id", ID}, {"judul", "A"}}).error(), "Proyek wajib diisi.");
  EXPECT_EQ(cco_buat(db, {{"proyek_id", "p1"}, {"judul", "A"}}).error(), "Nomor usulan wajib diisi.");
  EXPECT_EQ(cco_buat(db, {{"proyek_id", "p1"}, {"id", ID}, {"judul", " "}}).error(), "Judul perubahan wajib diisi.");
  // p2 exists but has no contract yet; p9 does not exist at all. Both get the same answer.
  proyek("p2");
  EXPECT_EQ(cco_buat(db, {{"proyek_id", "p2"}, {"id", ID}, {"judul", "A"}}).error(), BELUM_KONTRAK);
  EXPECT_EQ(cco_buat(db, {{"proyek_id", "p9"}, {"id", ID}, {"judul", "A"}}).error(), BELUM_KONTRAK);

  auto r = cco_buat(db, {{"proyek_id", "p1"}, {"id", ID}, {"judul", " Pagar "}, {"alasan", " usul owner "}});
  ASSERT_TRUE(r) << r.error();
  // The first order of a project gets number 1. Below, a resend is answered with "sudah" instead
  // of a number, so a caller can tell the two apart.
  EXPECT_EQ(*r, (json{{"id", ID}, {"nomor", 1}}));
  // Title and reason are stored trimmed. The author is empty because the direct call has no
  // session behind it.
  EXPECT_EQ(satu("SELECT judul, alasan, status, pembuat FROM cco"),
            (json{{"judul", "Pagar"}, {"alasan", "usul owner"}, {"status", "draf"}, {"pembuat", ""}}));
  // A resend is answered and stored once; the same id elsewhere is taken.
  r = cco_buat(db, {{"proyek_id", "p1"}, {"id", ID}, {"judul", "Pagar"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, (json{{"id", ID}, {"sudah", true}}));
  // With p2 in the contract stage the call gets past the contract check, so what refuses it is the
  // id already used in p1.
  sql("UPDATE proyek SET tahap = 'kontrak' WHERE id = 'p2'");
  EXPECT_EQ(cco_buat(db, {{"proyek_id", "p2"}, {"id", ID}, {"judul", "A"}}).error(), "Nomor usulan sudah dipakai.");
  EXPECT_EQ(hitung("SELECT count(*) FROM cco"), 1);

  // The message names the unfinished order by its number, not by its id.
  const std::string BELUM_SELESAI =
      "CCO-1 belum selesai (draf/diajukan/disetujui belum berlaku). Selesaikan atau hapus dulu, agar urutan addendum "
      "jelas.";
  // Each of the three unfinished statuses blocks a second order in the project, approved included,
  // as long as it is not in force.
  for (const char* s : {"draf", "diajukan", "disetujui"}) {
    status(ID, s);
    EXPECT_EQ(cco_buat(db, {{"proyek_id", "p1"}, {"id", "cco-2"}, {"judul", "B"}}).error(), BELUM_SELESAI) << s;
  }
  // A rejected order no longer counts as open, yet it keeps its number, so the next one gets 2.
  status(ID, "ditolak");
  EXPECT_EQ((*cco_buat(db, {{"proyek_id", "p1"}, {"id", "cco-2"}, {"judul", "B"}}))["nomor"], 2);
  status("cco-2", "ditolak");
  EXPECT_EQ((*cco_buat(db, {{"proyek_id", "p1"}, {"id", "cco-3"}, {"judul", "C"}}))["nomor"], 3);
  // The highest number, deleted, is free again; one below it is not.
  ASSERT_TRUE(cco_hapus(db, {{"id", "cco-3"}}));
  // The next number is the highest present one plus 1: with cco-3 gone the highest is 2, which
  // gives 3 again.
  EXPECT_EQ((*cco_buat(db, {{"proyek_id", "p1"}, {"id", "cco-3b"}, {"judul", "C"}}))["nomor"], 3);
  status("cco-3b", "ditolak");
  ASSERT_TRUE(cco_hapus(db, {{"id", "cco-2"}}));
  // Numbers 1 and 3 remain after deleting cco-2, so the new order gets 4 and the gap at 2 stays.
  EXPECT_EQ((*cco_buat(db, {{"proyek_id", "p1"}, {"id", "cco-4"}, {"judul", "D"}}))["nomor"], 4);
  EXPECT_EQ(cco_hapus(db, {{"id", "cco-2"}}).error(), "Usulan perubahan (CCO) tidak ditemukan.");
}

TEST_F(Siklus, SimpanJudulDanTambahanWaktu) {
  std::string id = buat();
  // Null and blank text mean no extension. Text that is not a number and a boolean get the "harus
  // angka" message, while 2.5 and -1 are numbers but no valid count of days. 1e30 is whole but far
  // beyond int64_t, so it has to be caught before any conversion to an integer.
  struct Kasus {
    json nilai;
    std::string galat;  // empty: stored as `hari`
    int64_t hari;
  } kasus[] = {
      {14, "", 14},
      {nullptr, "", 0},
      {"  ", "", 0},
      {"21", "", 21},
      {2.5, "Tambahan waktu harus bilangan bulat hari, tidak negatif.", 0},
      {-1, "Tambahan waktu harus bilangan bulat hari, tidak negatif.", 0},
      {"dua minggu", "Tambahan waktu harus angka (hari).", 0},
      {true, "Tambahan waktu harus angka (hari).", 0},
      // 180 days already: the contract saver's ceiling is 3650.
      {3470, "", 3470},
      {3471, "Tambahan waktu membuat waktu pelaksanaan lebih dari 3650 hari.", 0},
      {1e30, "Tambahan waktu membuat waktu pelaksanaan lebih dari 3650 hari.", 0},
  };
  for (const auto& k : kasus) {
    // Starting from 7 makes a refused save visible: a value wrongly stored as 0 or as the new
    // number would differ from it.
    simpan(id, {{"waktu_tambah", 7}});
    // The title is sent along to show that a save is all or nothing. gagal_simpan gives
    // "<berhasil>" when the save goes through.
    std::string g = gagal_simpan(id, {{"waktu_tambah", k.nilai}, {"judul", "Diubah"}});
    if (k.galat.empty()) {
      EXPECT_EQ(g, "<berhasil>") << k.nilai;
      EXPECT_EQ(satu("SELECT waktu_tambah FROM cco")["waktu_tambah"], k.hari) << k.nilai;
    } else {
      EXPECT_EQ(g, k.galat) << k.nilai;
      // The refused save leaves the title it changed first as it was.
      EXPECT_EQ(satu("SELECT waktu_tambah, judul FROM cco"),
                (json{{"waktu_tambah", 7}, {"judul", "Perubahan " + id}}))
          << k.nilai;
    }
    // An accepted case has changed the title to "Diubah"; this puts back the one the refused cases
    // compare with.
    simpan(id, {{"judul", "Perubahan " + id}});
  }
  EXPECT_EQ(gagal_simpan(id, {{"judul", " "}}), "Judul perubahan wajib diisi.");
  simpan(id, {{"judul", 5}, {"alasan", "  "}});  // a title that is not text is left alone
  EXPECT_EQ(satu("SELECT judul, alasan FROM cco"), (json{{"judul", "Perubahan " + id}, {"alasan", ""}}));
  EXPECT_EQ(gagal_simpan("cco-tidak-ada", {{"judul", "x"}}), "Usulan perubahan (CCO) tidak ditemukan.");
  EXPECT_EQ(cco_simpan(db, json::object()).error(), "CCO wajib diisi.");
}

// The addendum's date is kept in its one stored form whatever the spelling
// it was typed in, so the history of addenda and the prints order it among
// the other dates.
TEST_F(Siklus, TanggalAddendumDisimpanBaku) {
  // 2028 is a leap year, so 29 February must pass here, while the workflow test has 30 February
  // refused.
  struct Kasus {
    const char* ketik;
    const char* simpan;
  } kasus[] = {
      {"2026-2-1", "2026-02-01"},
      {" 2026-12-5 ", "2026-12-05"},
      {"2026-02-01", "2026-02-01"},
      {"2028-2-29", "2028-02-29"},
  };
  int n = 0;
  for (const auto& k : kasus) {
    // Each case gets its own order and addendum number. The previous order is in force by then, so
    // it does not stand in the way of a new one.
    std::string id = buat("cco-tanggal-addendum-0000000" + std::to_string(++n));
    // Goes straight to approved, skipping submission. The order is empty, which submission would
    // refuse but "berlaku" accepts.
    status(id, "disetujui");
    auto r = cco_status(db, {{"id", id}, {"aksi", "berlaku"}, {"addendum_nomor", "ADD-" + std::to_string(n)},
                             {"addendum_tanggal", k.ketik}});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(baca(id)["addendum_tanggal"], k.simpan) << k.ketik;
  }
}

// After the contract is cancelled the orders can still be read and removed,
// never changed or brought into force.
TEST_F(Siklus, KontrakDibatalkanMenguncinyaKecualiBacaDanHapus) {
  std::string id = buat();
  simpan(id, {{"baris", json::array({{{"item_id", "i1"}, {"vol_baru", 120}}})}});
  // Takes the project back to the tender stage, which is how a cancelled contract looks to these
  // operations.
  sql("UPDATE proyek SET tahap = 'penawaran'");
  EXPECT_EQ(gagal_simpan(id, {{"judul", "x"}}), BELUM_KONTRAK);
  EXPECT_EQ(cco_isi_mc0(db, {{"id", id}}).error(), BELUM_KONTRAK);
  // The order is a draft, so "berlaku" would fail on the status too. Getting the contract message
  // shows that the contract is checked first.
  for (const char* aksi : {"ajukan", "berlaku"})
    EXPECT_EQ(cco_status(db, {{"id", id}, {"aksi", aksi}, {"addendum_nomor", "A"}, {"addendum_tanggal", "2026-01-01"}})
                  .error(),
              BELUM_KONTRAK);
  // Now the status would allow it, and the missing contract alone holds the order back.
  status(id, "disetujui");
  EXPECT_EQ(cco_status(db, {{"id", id}, {"aksi", "berlaku"}, {"addendum_nomor", "A"}, {"addendum_tanggal", "2026-01-01"}})
                .error(),
            BELUM_KONTRAK);
  // The item keeps its original volume of 100; the order's 120 never reached it.
  EXPECT_EQ(satu("SELECT volume FROM item WHERE id = 'i1'")["volume"], 100.0);
  EXPECT_EQ(baca(id)["baris"].size(), 1u);
  // Deleting accepts only drafts and rejected orders, so the status goes back first.
  status(id, "draf");
  ASSERT_TRUE(cco_hapus(db, {{"id", id}}));
  EXPECT_EQ(hitung("SELECT count(*) FROM cco_item"), 0);  // the lines go with it
}

TEST_F(Siklus, BarisDiperiksaSatuPerSatu) {
  // The foreign section and item really exist, in another project. A refusal therefore proves that
  // ids are looked up within the order's own project, not just that they are unknown.
  proyek("p2");
  bagian("b-lain", "p2", 1);
  item("i-lain", "p2", "b-lain", 1, nullptr, 1, 1);
  // A complete, valid line of new work. The cases below change one or two of its fields, so the
  // message can be traced to that change.
  const json baru = {{"baru", true}, {"uraian", "Pagar BRC"}, {"satuan", "m"}, {"volume", 10}, {"hs", 100},
                     {"bagian_id", "b1"}};
  auto ganti = [&](json tambah) {
    json b = baru;
    b.update(tambah);
    return b;
  };
  // Lines of existing work are named by item number and description; new work by its description,
  // or by its place counted from 1 when that is blank. "baru" must be a real boolean: the text
  // "true" makes the line count as existing work without an item. An empty price asks for a price
  // or an analysis, whereas 0 or "murah" is refused as a wrong number.
  struct Kasus {
    json baris;
    std::string galat;
  } kasus[] = {
      {json::array({{{"item_id", "i-lain"}, {"vol_baru", 1}}}), "Pekerjaan tidak ada di proyek ini."},
      {json::array({"i1"}), "Pekerjaan tidak ada di proyek ini."},
      {json::array({{{"baru", "true"}, {"uraian", "X"}}}), "Pekerjaan tidak ada di proyek ini."},
      {json::array({{{"item_id", "i1"}, {"vol_baru", "banyak"}}}), "I.1 \"Uraian i1\": volume baru harus angka."},
      {json::array({{{"item_id", "i1"}}}), "I.1 \"Uraian i1\": volume baru harus angka."},
      {json::array({{{"item_id", "i1"}, {"vol_baru", -1}}}),
       "I.1 \"Uraian i1\": volume tidak boleh negatif (pekerjaan dihapus = 0)."},
      // also when the first of the two would have been left out
      {json::array({{{"item_id", "i1"}, {"vol_baru", 100}}, {{"item_id", "i1"}, {"vol_baru", 90}}}),
       "I.1 \"Uraian i1\" tertulis dua kali."},
      {json::array({{{"item_id", "i2"}, {"vol_baru", 1}}, ganti({{"uraian", "  "}})}),
       "Baris 2: uraian pekerjaan tambah wajib diisi."},
      {json::array({ganti({{"satuan", nullptr}})}), "\"Pagar BRC\": satuan wajib diisi."},
      {json::array({ganti({{"volume", 0}})}), "\"Pagar BRC\": volume harus angka lebih dari 0."},
      {json::array({ganti({{"volume", "sepuluh"}})}), "\"Pagar BRC\": volume harus angka lebih dari 0."},
      {json::array({ganti({{"hs", ""}})}), "\"Pagar BRC\": isi harga satuan (hasil negosiasi) atau pilih analisa AHSP."},
      {json::array({ganti({{"hs", 0}})}), "\"Pagar BRC\": harga satuan harus angka lebih dari 0."},
      {json::array({ganti({{"hs", "murah"}})}), "\"Pagar BRC\": harga satuan harus angka lebih dari 0."},
      {json::array({ganti({{"hs", 100}, {"ahsp_kode", "9.9.9"}})}), "Kode AHSP 9.9.9 tidak ada di pustaka CK-2025."},
      {json::array({ganti({{"bagian_id", "b-lain"}})}), "Bagian tidak ada di proyek ini."},
      {json::array({ganti({{"bagian_id", ""}})}), "\"Pagar BRC\": pilih bagian pekerjaan, atau tulis nama bagian baru."},
      {json::array({ganti({{"bagian_id", nullptr}, {"bagian_baru", " "}})}),
       "\"Pagar BRC\": pilih bagian pekerjaan, atau tulis nama bagian baru."},
      {json::array({ganti({{"asal_id", "i-lain"}})}), "Item asal tidak ada di proyek ini."},
  };
  std::string id = buat();
  simpan(id, {{"baris", json::array({{{"item_id", "i2"}, {"vol_baru", 40}}})}});
  // The whole table is kept for comparison: a save replaces the lines, so a failure at any line
  // must bring the old ones back unchanged.
  const json awal = semua("SELECT * FROM cco_item");
  for (const auto& k : kasus) {
    EXPECT_EQ(gagal_simpan(id, {{"baris", k.baris}, {"judul", "Berubah"}}), k.galat) << k.baris;
    EXPECT_EQ(semua("SELECT * FROM cco_item"), awal) << k.baris;
    EXPECT_EQ(satu("SELECT judul FROM cco")["judul"], "Perubahan " + id) << k.baris;
  }

  // Without `baris` the lines stay; an empty list removes them.
  simpan(id, {{"judul", "Lain"}});
  EXPECT_EQ(semua("SELECT * FROM cco_item"), awal);
  simpan(id, {{"baris", json::array()}});
  EXPECT_EQ(hitung("SELECT count(*) FROM cco_item"), 0);
}

TEST_F(Siklus, BarisTersimpanDenganPosisinya) {
  std::string id = buat();
  // Numbers are typed the Indonesian way: "12,5" is 12.5 and "150.000" is 150,000. Texts carry
  // spaces to be trimmed, and the empty ids are to be stored as null.
  const json baru = {{"baru", true}, {"uraian", " Pagar BRC "}, {"satuan", " m "}, {"volume", "12,5"},
                     {"hs", "150.000"}, {"bagian_id", ""}, {"bagian_baru", " Pekerjaan Tambah "},
                     {"asal_id", ""}, {"keterangan", " permintaan owner "}};
  simpan(id, {{"baris", json::array({
                            {{"item_id", "i1"}, {"vol_baru", "100"}},  // unchanged, no remark: left out
                            {{"item_id", "i2"}, {"vol_baru", 50}, {"keterangan", "tetap, dicatat"}},
                            baru, baru,  // the same new work twice is allowed
                        })}});
  json b = semua("SELECT urut, item_id, bagian_id, bagian_baru, uraian, satuan, hs, vol_lama, vol_baru, asal_id, "
                 "ahsp_kode, keterangan FROM cco_item ORDER BY urut");
  // Four lines are sent and three stored. urut is the place in the list as sent, counted from 0,
  // so the skipped i1 leaves a gap and the rest have 1, 2 and 3.
  ASSERT_EQ(b.size(), 3u);
  // For existing work the description, unit, price and old volume are taken from the item; the
  // caller sent only the id, the volume and the remark. The remark is what keeps this unchanged
  // line.
  EXPECT_EQ(b[0], (json{{"urut", 1}, {"item_id", "i2"}, {"bagian_id", nullptr}, {"bagian_baru", ""},
                        {"uraian", "Uraian i2"}, {"satuan", ""}, {"hs", 20000.0}, {"vol_lama", 50.0},
                        {"vol_baru", 50.0}, {"asal_id", nullptr}, {"ahsp_kode", nullptr},
                        {"keterangan", "tetap, dicatat"}}));
  // New work has no item and an old volume of 0, so its whole volume counts as an addition.
  EXPECT_EQ(b[1], (json{{"urut", 2}, {"item_id", nullptr}, {"bagian_id", nullptr}, {"bagian_baru", "Pekerjaan Tambah"},
                        {"uraian", "Pagar BRC"}, {"satuan", "m"}, {"hs", 150000.0}, {"vol_lama", 0.0},
                        {"vol_baru", 12.5}, {"asal_id", nullptr}, {"ahsp_kode", nullptr},
                        {"keterangan", "permintaan owner"}}));
  EXPECT_EQ(b[2]["urut"], 3);

  // The edit form gives back what the screen sends.
  json v = baca(id);
  EXPECT_EQ(v["baris"].size(), 3u);
}

// New work priced from an analysis: the project's own, one taken in from
// the sector library, one whose component has no price.
TEST_F(Siklus, HargaPekerjaanTambahDariAnalisa) {
  // rhs is the step to which unit prices are rounded.
  sql("UPDATE proyek SET rhs = 100 WHERE id = 'p1'");
  harga("p1", "L.01", 50000);
  // A price of 0 counts as no price, which makes analysis A.2 incomplete.
  harga("p1", "M.99", 0);
  ahsp("p1", "A.1");
  komp("p1", "A.1", 1, "L.01", 2.0001);  // 100,005 × 1.1 = 110,005.5 → 110,000 at a step of 100
  ahsp("p1", "A.2");
  komp("p1", "A.2", 1, "M.99", 1);
  auto h = harga_ahsp_cco(db, "p1", "A.1");
  ASSERT_TRUE(h) << h.error();
  EXPECT_EQ(h->harga, 110000);
  EXPECT_TRUE(h->lengkap);
  EXPECT_EQ(harga_ahsp_cco(db, "p9", "A.1").error(), "Proyek tidak ditemukan.");

  std::string id = buat();
  simpan(id, {{"baris", json::array({{{"item_id", "i1"}, {"vol_baru", 90}}})}});
  const json baris_awal = semua("SELECT * FROM cco_item");
  // Counted before the failing save, to show afterwards that neither the copied analysis nor any
  // prices stayed behind.
  const int64_t ahsp_awal = hitung("SELECT count(*) FROM ahsp");
  const int64_t harga_awal = hitung("SELECT count(*) FROM harga");
  auto baris = [](json tambah) {
    json b = {{"baru", true}, {"uraian", "Plester"}, {"satuan", "m2"}, {"volume", 10}, {"bagian_id", "b1"}};
    b.update(tambah);
    return b;
  };

  // A sector analysis comes in with a typed price, then a later line fails:
  // the copy and the old lines' deletion are undone with it.
  EXPECT_EQ(gagal_simpan(id, {{"baris", json::array({baris({{"ahsp_kode", "1.1.1.1"}, {"hs", 5000}}),
                                                     baris({{"ahsp_kode", " A.2 "}, {"hs", nullptr}})})}}),
            "\"Plester\": harga satuan dari analisa A.2 belum lengkap (ada komponen tanpa harga). Ketik harga "
            "satuan hasil negosiasi.");
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp"), ahsp_awal);
  EXPECT_EQ(hitung("SELECT count(*) FROM harga"), harga_awal);
  EXPECT_EQ(semua("SELECT * FROM cco_item"), baris_awal);

  // The three ways to a price: A.1 has none typed, so the calculated 110,000 is used; the sector
  // analysis keeps the typed 5000; and A.2, incomplete, is accepted because "7.500" is typed,
  // stored as 7500.
  simpan(id, {{"baris", json::array({baris({{"ahsp_kode", "A.1"}}), baris({{"ahsp_kode", "1.1.1.1"}, {"hs", 5000}}),
                                     baris({{"ahsp_kode", "A.2"}, {"hs", "7.500"}})})}});
  EXPECT_EQ(semua("SELECT hs, ahsp_kode FROM cco_item ORDER BY urut"),
            (json{{{"hs", 110000.0}, {"ahsp_kode", "A.1"}},
                  {{"hs", 5000.0}, {"ahsp_kode", "1.1.1.1"}},
                  {{"hs", 7500.0}, {"ahsp_kode", "A.2"}}}));
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp WHERE kode = '1.1.1.1'"), 1);
}

TEST_F(Siklus, IsiDariMcSekaliSaja) {
  item("i3", "p1", "b2", 2, nullptr, 10, 1000, 1000);
  // MC-0 measures i1 at 105 against 100, i2 at 55 against 50 and i3 at 10 against 10. i3 is
  // unchanged and i2 already has a line in the order, so only i1 is left to be added.
  sql("UPDATE item SET vol_kontrak = volume WHERE id = 'i3';"
      "INSERT INTO mc(id, proyek_id, jenis, status, dibuat, diubah) VALUES ('mc-0', 'p1', 'mc0', 'disetujui', '1', '1');"
      "INSERT INTO mc_item(mc_id, item_id, volume, keterangan) VALUES "
      "('mc-0', 'i1', 105, ''), ('mc-0', 'i2', 55, 'ukur ulang'), ('mc-0', 'i3', 10, '');");
  std::string id = buat();
  simpan(id, {{"judul", "Final"}, {"waktu_tambah", 5},
              {"baris", json::array({{{"item_id", "i2"}, {"vol_baru", 40}},
                                     {{"baru", true}, {"uraian", "Pagar"}, {"satuan", "m"}, {"volume", 7.5},
                                      {"hs", 1234.5}, {"bagian_baru", "Tambahan"}, {"asal_id", "i1"},
                                      {"keterangan", "usul owner"}}})}});
  // Selects the new work with its position and every entered field, so that a fill that rewrote or
  // renumbered these lines would show up.
  const std::string TAMBAH =
      "SELECT urut, bagian_id, bagian_baru, uraian, satuan, hs, vol_baru, asal_id, ahsp_kode, keterangan "
      "FROM cco_item WHERE item_id IS NULL";
  const json tambah = semua(TAMBAH);

  auto r = cco_isi_mc0(db, {{"id", id}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, (json{{"ditambah", 1}}));
  // The present lines stay as they were, new work included; only i1 gets
  // one.
  EXPECT_EQ(semua("SELECT urut, item_id, vol_baru, keterangan FROM cco_item WHERE item_id IS NOT NULL ORDER BY urut"),
            (json{{{"urut", 0}, {"item_id", "i2"}, {"vol_baru", 40.0}, {"keterangan", ""}},
                  {{"urut", 2}, {"item_id", "i1"}, {"vol_baru", 105.0}, {"keterangan", "hasil MC-0"}}}));
  EXPECT_EQ(semua(TAMBAH), tambah);
  EXPECT_EQ(satu("SELECT judul, waktu_tambah FROM cco"), (json{{"judul", "Final"}, {"waktu_tambah", 5}}));
  // Naming "mc0" does the same as leaving the kind out. i1 now has a line as well, so a second run
  // finds nothing to add.
  r = cco_isi_mc0(db, {{"id", id}, {"jenis", "mc0"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, (json{{"ditambah", 0}}));
  EXPECT_EQ(hitung("SELECT count(*) FROM cco_item"), 3);

  EXPECT_EQ(cco_isi_mc0(db, {{"id", id}, {"jenis", "mc100"}}).error(), "Belum ada BA MC-100 yang disetujui.");
  // MC-100 measures i3 at 12 against a contract volume of 10, and i3 has no line yet, so one is
  // added. The measurement's own remark is kept behind the name of its source.
  sql("INSERT INTO mc(id, proyek_id, jenis, status, dibuat, diubah) VALUES ('mc-100', 'p1', 'mc100', 'disetujui', "
      "'1', '1');"
      "INSERT INTO mc_item(mc_id, item_id, volume, keterangan) VALUES ('mc-100', 'i3', 12, 'tambah galian');");
  r = cco_isi_mc0(db, {{"id", id}, {"jenis", "mc100"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, (json{{"ditambah", 1}}));
  EXPECT_EQ(satu("SELECT keterangan FROM cco_item WHERE item_id = 'i3'")["keterangan"], "MC-100: tambah galian");

  // Only an approved measurement may be used: once MC-0 is back to submitted, it is treated as if
  // there were none.
  sql("UPDATE mc SET status = 'diajukan' WHERE id = 'mc-0'");
  EXPECT_EQ(cco_isi_mc0(db, {{"id", id}}).error(), "Belum ada BA MC-0 yang disetujui.");
  // MC-100 is still approved, so the refusal can come only from the order no longer being a draft.
  status(id, "diajukan");
  EXPECT_EQ(cco_isi_mc0(db, {{"id", id}, {"jenis", "mc100"}}).error(), "Usulan ini bukan draf.");
}

}  // namespace
}  // namespace kestrova
