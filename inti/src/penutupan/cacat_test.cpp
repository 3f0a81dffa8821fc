/*
 * Runs the defect, photo and maintenance log operations against a test database and compares their
 * replies, their exact refusal texts and the rows they leave behind. The fixture's helpers send a
 * request filled with defaults, and each case overrides only the fields it is about. Tables of
 * cases run in a loop on the same database, so some checks after a loop depend on which cases
 * succeeded and in what order. States that would take many steps to reach are written straight
 * into the tables with SQL.
 */
#include <gtest/gtest.h>

#include "inti/src/lib/base64.hpp"
#include "inti/src/penutupan/uji_penutupan.hpp"

namespace kestrova::uji {
namespace {

// The helpers merge tambahan over their defaults, so a case can replace any field, the ids and the
// writer included.
class Cacat : public UjiPenutupan {
 protected:
  // uraian has no default here, so a creation must supply it, while an edit can leave it out and
  // keep the stored text.
  HasilOperasi simpan(const std::string& id, json tambahan = json::object()) {
    json a = {{"id", id}, {"proyek_id", "p1"}, {"_oleh", "Pak SM"}};
    a.update(tambahan);
    return penutupan_cacat_simpan(db, a);
  }
  // Status actions are signed "Bu PM" and saves "Pak SM", so a stored name shows which kind of
  // operation wrote it.
  HasilOperasi status(const std::string& id, const std::string& aksi, json tambahan = json::object()) {
    json a = {{"id", id}, {"aksi", aksi}, {"_oleh", "Bu PM"}};
    a.update(tambahan);
    return penutupan_cacat_status(db, a);
  }
  // The defaults form a valid upload, so a case that changes one field is refused for that field
  // alone.
  HasilOperasi foto(const std::string& cacat_id, const std::string& id, json tambahan = json::object()) {
    json a = {{"cacat_id", cacat_id}, {"id", id}, {"tahap", "temuan"}, {"mime", "image/jpeg"},
              {"data", base64_enkode("\xff\xd8 foto")}};
    a.update(tambahan);
    return penutupan_cacat_foto(db, a);
  }
  // Both arguments become part of the SQL text, so pass only literal column names and ids without
  // quotes.
  json kolom(const std::string& id, const std::string& k) {
    return satu("SELECT " + k + " AS v FROM cacat WHERE id = '" + id + "'")["v"];
  }
};

// Three defects are numbered 1 to 3 before the PHO; the next, after its approval, starts again at
// 1 in the new phase, while the old rows keep theirs.
TEST_F(Cacat, NomorPerFaseDanFaseTetap) {
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(simpan("cacat-pho-" + std::to_string(i), {{"uraian", "Retak"}}));
  pho_disetujui();
  auto r = simpan("cacat-pel-1", {{"uraian", "Bocor"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, (json{{"id", "cacat-pel-1"}, {"nomor", 1}, {"fase", "pemeliharaan"}}));
  EXPECT_EQ(kolom("cacat-pho-1", "fase"), "pho");  // fixed at creation
  EXPECT_EQ(kolom("cacat-pho-3", "nomor"), 3);
  // Deleting the highest number frees it.
  ASSERT_TRUE(status("cacat-pel-1", "hapus"));
  EXPECT_EQ((*simpan("cacat-pel-2", {{"uraian", "Bocor lagi"}}))["nomor"], 1);
}

// Each case expects one exact message. The last ones reuse a valid id, which works only because a
// refusal stores nothing.
TEST_F(Cacat, SimpanBaruMenolak) {
  struct Kasus {
    std::string id;
    json args;
    std::string pesan;
  } kasus[] = {
      {"", {{"uraian", "x"}}, "Nomor catatan wajib diisi."},
      {"pendek", {{"uraian", "x"}}, "Nomor catatan tidak valid."},
      {"cacat-0001", {{"uraian", "  "}}, "Uraian cacat / kekurangan wajib diisi."},
      {"cacat-0001", {{"uraian", "x"}, {"proyek_id", ""}}, "Proyek wajib diisi."},
      {"cacat-0001", {{"uraian", "x"}, {"tingkat", "Mayor"}}, "Tingkat cacat: mayor atau minor."},
      {"cacat-0001", {{"uraian", "x"}, {"tingkat", ""}}, "Tingkat cacat: mayor atau minor."},
      {"cacat-0001", {{"uraian", "x"}, {"batas", "2026-02-30"}},
       "Batas waktu perbaikan tidak valid (format TTTT-BB-HH)."},
      {"cacat-0001", {{"uraian", "x"}, {"biaya", "dua juta"}}, "Perkiraan biaya perbaikan harus angka (Rp)."},
      {"cacat-0001", {{"uraian", "x"}, {"biaya", -5}}, "Biaya perbaikan tidak boleh negatif."},
      {"cacat-0001", {{"uraian", "x"}, {"biaya", ""}, {"_uang_isi", false}},
       "Anda tidak berhak mengisi biaya perbaikan (bagian \"Opname, termin, tagihan\")."},
      {"cacat-0001", {{"uraian", "x"}, {"item_id", "p2-i1"}}, "Pekerjaan tidak ada di proyek ini."},
  };
  // galat gives the refusal text, or "(berhasil)" when the operation succeeded, so both outcomes
  // compare as plain strings.
  for (const auto& k : kasus) EXPECT_EQ(galat(simpan(k.id, k.args)), k.pesan) << k.args.dump();
  EXPECT_EQ(satu("SELECT count(*) AS n FROM cacat")["n"], 0);
  // Lacking the right to enter costs does not block a save that carries no biaya.
  EXPECT_EQ(galat(simpan("cacat-0001", {{"uraian", "x"}, {"_uang_isi", false}})), "(berhasil)");
  serah("fho", {{"status", "disetujui"}});
  EXPECT_EQ(galat(simpan("cacat-0002", {{"uraian", "x"}})), "BA FHO sudah dicatat; daftar perbaikan ditutup.");
}

// The first save shows the normalising: texts are trimmed, "2026-9-1" becomes "2026-09-01" and
// "1.250.000" becomes 1250000. The later ones show which values keep a column and which clear it.
TEST_F(Cacat, SimpanMenyimpanDanMengubahPerKolom) {
  auto r = simpan("cacat-0001", {{"uraian", " Retak dinding "}, {"lokasi", " Lt 2 "}, {"tingkat", " mayor "},
                                 {"batas", "2026-9-1"}, {"biaya", "1.250.000"}, {"item_id", " p1-i1 "}});
  ASSERT_TRUE(r) << r.error();
  auto c = satu("SELECT uraian, lokasi, tingkat, batas, biaya, item_id, status, pembuat FROM cacat");
  EXPECT_EQ(c, (json{{"uraian", "Retak dinding"}, {"lokasi", "Lt 2"}, {"tingkat", "mayor"}, {"batas", "2026-09-01"},
                     {"biaya", 1250000.0}, {"item_id", "p1-i1"}, {"status", "terbuka"}, {"pembuat", "Pak SM"}}));
  // A second save with the same id edits; proyek_id is then ignored.
  ASSERT_TRUE(simpan("cacat-0001", {{"proyek_id", "lain"}, {"biaya", true}, {"lokasi", ""}}));
  // A boolean counts as no cost given, so the stored amount survives the edit.
  EXPECT_EQ(kolom("cacat-0001", "biaya"), 1250000.0);
  EXPECT_EQ(kolom("cacat-0001", "lokasi"), "");
  EXPECT_EQ(kolom("cacat-0001", "item_id"), "p1-i1");  // key left out: kept
  // Blank values clear, but not all to the same thing: item_id and biaya become null, batas
  // becomes empty text.
  ASSERT_TRUE(simpan("cacat-0001", {{"item_id", ""}, {"biaya", " "}, {"batas", ""}}));
  EXPECT_TRUE(kolom("cacat-0001", "item_id").is_null());
  EXPECT_TRUE(kolom("cacat-0001", "biaya").is_null());
  EXPECT_EQ(kolom("cacat-0001", "batas"), "");
  EXPECT_EQ(galat(simpan("cacat-0001", {{"uraian", " "}})), "Uraian cacat / kekurangan wajib diisi.");
}

TEST_F(Cacat, BentrokDanTerkunci) {
  ASSERT_TRUE(simpan("cacat-0001", {{"uraian", "x"}}));
  // Sets a known stamp for the requests to send back. The first edit matches "100" and writes a
  // new stamp, so the second, still sending "100", is a conflict and its lokasi is not stored.
  sql("UPDATE cacat SET diubah = '100'");
  EXPECT_EQ(galat(simpan("cacat-0001", {{"lokasi", "a"}, {"_diubah_awal", "100"}})), "(berhasil)");
  EXPECT_EQ(galat(simpan("cacat-0001", {{"lokasi", "b"}, {"_diubah_awal", "100"}})),
            "catatan cacat ini baru saja diubah orang lain. Muat ulang, periksa, lalu ulangi.");
  EXPECT_EQ(kolom("cacat-0001", "lokasi"), "a");
  sql("UPDATE cacat SET status = 'diterima'");
  EXPECT_EQ(galat(simpan("cacat-0001", {{"lokasi", "c"}})), "Perbaikan ini sudah diterima; catatan dikunci.");
}

// Each action from each status: the new status, or the refusal.
TEST_F(Cacat, AlurStatus) {
  // Fixes today, on which the date cases depend: 2026-09-11 is one day ahead and accepted,
  // 2026-09-12 is refused.
  jam("2026-09-10");
  ASSERT_TRUE(simpan("cacat-0001", {{"uraian", "x"}}));
  // All cases act on the same defect. A successful hapus is left out because it would remove that
  // row, and its reply has no status for the loop to read; it has its own test below.
  struct Kasus {
    std::string status, aksi;
    json tambahan;
    std::string hasil;
  } kasus[] = {
      {"terbuka", "perbaiki", {{"keterangan", " diplester "}}, "diperbaiki"},
      {"diperbaiki", "perbaiki", json::object(), "diperbaiki (sudah)"},
      {"diperbaiki", "terima", json::object(), "diterima"},
      {"diterima", "terima", json::object(), "diterima (sudah)"},
      {"diperbaiki", "terima", {{"_boleh_terima", false}},
       "Anda tidak berhak menerima hasil perbaikan (site manager / PM)."},
      {"diperbaiki", "tolak", {{"catatan", "  "}}, "Tulis alasan perbaikan belum diterima."},
      {"diperbaiki", "tolak", {{"catatan", "x"}, {"_boleh_terima", false}},
       "Anda tidak berhak menolak hasil perbaikan (site manager / PM)."},
      {"diperbaiki", "tolak", {{"catatan", " Masih retak "}}, "terbuka"},
      {"terbuka", "terima", json::object(), "Catatan cacat berstatus terbuka; aksi \"terima\" tidak bisa dilakukan."},
      {"diterima", "hapus", json::object(), "Catatan cacat berstatus diterima; aksi \"hapus\" tidak bisa dilakukan."},
      {"terbuka", "hapus", {{"_boleh_terima", false}}, "Anda tidak berhak menghapus catatan cacat."},
      {"terbuka", "buang", json::object(), "Catatan cacat berstatus terbuka; aksi \"buang\" tidak bisa dilakukan."},
      {"terbuka", "perbaiki", {{"tanggal", "2026-09-12"}}, "Tanggal tidak boleh di masa depan."},
      {"terbuka", "hapus", {{"tanggal", "2026-13-01"}}, "Tanggal tidak valid (format TTTT-BB-HH)."},
      {"terbuka", "perbaiki", {{"tanggal", "2026-09-11"}}, "diperbaiki"},
  };
  for (const auto& k : kasus) {
    // Puts the row into the starting status, with a repair date to match, so no case depends on
    // the status the previous one left. The other columns carry over, which the check after the
    // loop uses.
    sql("UPDATE cacat SET status = '" + k.status + "', perbaiki_tanggal = " +
        (k.status == "terbuka" ? "NULL" : "'2026-09-01'"));
    auto r = status("cacat-0001", k.aksi, k.tambahan);
    // Folds the three outcomes into one string: the refusal text, the new status, or the status
    // with " (sudah)" when the step had already been taken.
    std::string dapat = !r ? r.error() : (*r)["status"].get<std::string>() + (r->contains("sudah") ? " (sudah)" : "");
    EXPECT_EQ(dapat, k.hasil) << k.status << " × " << k.aksi << " " << k.tambahan.dump();
  }
  // These values come from different cases. The date and the empty perbaiki_ket are from the last
  // perbaiki, which sent no keterangan and so replaced "diplester"; catatan is still the reason
  // from the successful tolak, since perbaiki does not write that column.
  auto c = satu("SELECT perbaiki_tanggal, perbaiki_oleh, perbaiki_ket, catatan FROM cacat");
  EXPECT_EQ(c, (json{{"perbaiki_tanggal", "2026-09-11"}, {"perbaiki_oleh", "Bu PM"}, {"perbaiki_ket", ""},
                     {"catatan", "Perbaikan belum diterima (Bu PM): Masih retak"}}));
  EXPECT_EQ(galat(status("tidak-ada-1", "hapus")), "Catatan cacat tidak ditemukan.");
}

TEST_F(Cacat, HapusMembuangFotoDanFhoMenutupDaftar) {
  ASSERT_TRUE(simpan("cacat-0001", {{"uraian", "x"}}));
  // The second defect outlives the deletion of the first, so there is still an open one to try
  // after the FHO is approved.
  ASSERT_TRUE(simpan("cacat-0002", {{"uraian", "y"}}));
  ASSERT_TRUE(foto("cacat-0001", "foto-00001"));
  auto r = status("cacat-0001", "hapus");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, (json{{"dihapus", true}}));
  EXPECT_EQ(satu("SELECT count(*) AS n FROM cacat_foto")["n"], 0);
  serah("fho", {{"status", "disetujui"}});
  EXPECT_EQ(galat(status("cacat-0002", "perbaiki")), "BA FHO sudah dicatat; daftar perbaikan ditutup.");
  EXPECT_EQ(galat(foto("cacat-0002", "foto-00002")), "(berhasil)");  // photos are still taken
  // Archiving is stricter than the FHO: the same kind of upload that has just succeeded is now
  // refused.
  sql("UPDATE proyek SET tutup_arsip = '2026-09-10'");
  EXPECT_EQ(galat(foto("cacat-0002", "foto-00003")),
            "Proyek sudah diarsipkan (selesai). Direktur dapat membuka arsip di tab Penutupan bila perlu diubah.");
}

// Every case in the table uses the id foto-00001. The refused ones store nothing, so the id is
// still free for the last case, and that photo is the one resent afterwards. The two size cases
// sit on either side of the limit: 3,145,729 bytes fails and 3,145,728 passes.
TEST_F(Cacat, FotoDisimpanSekaliDanDiperiksa) {
  ASSERT_TRUE(simpan("cacat-0001", {{"uraian", "x"}}));
  ASSERT_TRUE(simpan("cacat-0002", {{"uraian", "y"}}));
  struct Kasus {
    json args;
    std::string pesan;
  } kasus[] = {
      {{{"id", "ab"}}, "Nomor foto tidak valid."},
      {{{"tahap", "sesudah"}}, "Tahap foto: temuan atau perbaikan."},
      {{{"mime", "application/pdf"}}, "Berkas harus foto (JPG/PNG)."},
      {{{"data", "data:image/jpeg;base64," + base64_enkode("abc")}}, "Foto rusak."},
      {{{"data", "YWJj\nZA=="}}, "Foto rusak."},
      {{{"data", base64_enkode(std::string(3'145'729, 'x'))}}, "Foto terlalu besar (maks. 3 MB)."},
      {{{"data", base64_enkode(std::string(3'145'728, 'x'))}, {"mime", "image/webp"}}, "(berhasil)"},
  };
  // The arguments are cut to 80 characters because a failing size case would otherwise print
  // megabytes of base64.
  for (const auto& k : kasus) EXPECT_EQ(galat(foto("cacat-0001", "foto-00001", k.args)), k.pesan) << k.args.dump().substr(0, 80);
  // Resent: stored once; the same id for another defect is not a resend.
  auto r = foto("cacat-0001", "foto-00001");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, (json{{"id", "foto-00001"}, {"sudah", true}}));
  EXPECT_EQ(galat(foto("cacat-0002", "foto-00001")), "Nomor foto sudah dipakai.");
  EXPECT_EQ(satu("SELECT count(*) AS n FROM cacat_foto")["n"], 1);
  ASSERT_TRUE(foto("cacat-0001", "foto-00002", {{"tahap", "perbaikan"}, {"data", base64_enkode("kedua")}}));
  // The stamps 9 and 10 are chosen because they sort differently as text and as numbers;
  // foto-00002 comes second only if they are compared as numbers.
  sql("UPDATE cacat_foto SET dibuat = '9' WHERE id = 'foto-00001'");
  sql("UPDATE cacat_foto SET dibuat = '10' WHERE id = 'foto-00002'");
  auto u = penutupan_cacat_foto_unduh(db, {{"cacat_id", "cacat-0001"}});
  ASSERT_TRUE(u) << u.error();
  ASSERT_EQ(u->size(), 2u);
  EXPECT_EQ((*u)[1], (json{{"id", "foto-00002"}, {"tahap", "perbaikan"}, {"mime", "image/jpeg"},
                           {"data", base64_enkode("kedua")}}));
  // A defect that does not exist gives an empty list and not an error.
  EXPECT_EQ(*penutupan_cacat_foto_unduh(db, {{"cacat_id", "tidak-ada"}}), json::array());
  sql("UPDATE cacat SET status = 'diterima' WHERE id = 'cacat-0001'");
  EXPECT_EQ(galat(foto("cacat-0001", "foto-00003")), "Perbaikan sudah diterima; foto tidak bisa ditambah.");
}

// Covers the log's three rules: an entry needs an approved PHO, a valid date and text, and an id
// that no other writer has used.
TEST_F(Cacat, CatatanPemeliharaan) {
  auto catat = [&](const std::string& id, json tambahan = json::object()) {
    json a = {{"proyek_id", "p1"}, {"id", id}, {"tanggal", "2026-4-1"}, {"uraian", " Cek atap "}, {"_oleh", "Mandor"}};
    a.update(tambahan);
    return penutupan_catatan_simpan(db, a);
  };
  // Refused with otherwise valid arguments, so the missing PHO is the only cause. Nothing is
  // stored and the id is used again below.
  EXPECT_EQ(galat(catat("catat-0001")), "Catatan pemeliharaan dimulai setelah BA PHO dicatat.");
  pho_disetujui();
  struct Kasus {
    json args;
    std::string pesan;
  } kasus[] = {
      {{{"id", "x"}}, "Nomor catatan tidak valid."},
      {{{"tanggal", ""}}, "Tanggal wajib diisi."},
      {{{"tanggal", nullptr}}, "Tanggal wajib diisi."},
      {{{"tanggal", "1-4-2026"}}, "Tanggal tidak valid (format TTTT-BB-HH)."},
      {{{"uraian", " "}}, "Uraian wajib diisi."},
  };
  // A blank and a null date give the same refusal as a missing one, while a date in the wrong
  // order is reported as invalid.
  for (const auto& k : kasus) EXPECT_EQ(galat(catat("catat-0001", k.args)), k.pesan) << k.args.dump();
  ASSERT_TRUE(catat("catat-0001"));
  EXPECT_EQ(satu("SELECT tanggal, uraian, pembuat FROM pelihara_catatan"),
            (json{{"tanggal", "2026-04-01"}, {"uraian", "Cek atap"}, {"pembuat", "Mandor"}}));
  // A resend is stored once, even after the PHO was reopened meanwhile.
  atur("serah_terima", "id", "p1-pho", {{"status", "draf"}});
  EXPECT_EQ(*catat("catat-0001"), (json{{"id", "catat-0001"}, {"sudah", true}}));
  // The same id from another writer is not answered as a resend, so nobody is told that their
  // entry was stored when it was not.
  EXPECT_EQ(galat(catat("catat-0001", {{"_oleh", "Orang lain"}})), "Nomor catatan sudah dipakai.");
  EXPECT_EQ(satu("SELECT count(*) AS n FROM pelihara_catatan")["n"], 1);
}

}  // namespace
}  // namespace kestrova::uji
