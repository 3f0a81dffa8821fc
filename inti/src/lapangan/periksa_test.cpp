// The report list, the full read, the review with its wage-voucher guard,
// the form's data, the workers and the photos.
#include <gtest/gtest.h>

#include "inti/src/lapangan/uji_lapangan.hpp"
#include "inti/src/lib/base64.hpp"

namespace kestrova {
namespace {

using Periksa = uji::Lapangan;

// Puts one report into each state a review can meet, then runs a table of refused calls over them.
// The table pins which check answers first, since several rows are wrong in more than one way, and
// the snapshot comparison shows that a refusal writes nothing.
TEST_F(Periksa, TabelKeputusan) {
  kirim(laporan("lap-tunggu-01", {{"tanggal", "2026-03-03"}}));
  kirim(laporan("lap-setuju-01", {{"tanggal", "2026-03-04"}}));
  kirim(laporan("lap-tolak-001", {{"tanggal", "2026-03-05"}}));
  periksa("lap-setuju-01", "setujui");
  periksa("lap-tolak-001", "tolak", "Salah");
  // Written straight to the table because this status lies outside the three that the submit and
  // review calls above produce. It shows that a row with an unexpected status is refused rather
  // than approved.
  sql("INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, status) VALUES "
      "('lap-aneh-001', 'p1', '2026-03-06', 'u1', '', '1', 'arsip')");
  struct Kasus {
    std::string id, aksi, catatan, galat;
  };
  const std::string ALASAN = "Tulis alasan penolakan agar pembuat tahu apa yang diperbaiki.";
  const std::string DITOLAK = "Laporan sudah ditolak; tunggu laporan perbaikan.";
  // The rows fix the order of the checks. A blank id is refused before any lookup, and an approved
  // report asks for the rejection reason before anything else about "tolak". A rejected report
  // answers with its status even for the unknown action "hapus", while an approved one calls that
  // same action unknown. "Setujui" fails because actions are matched with their case, and a note
  // of three spaces counts as no reason.
  const std::vector<Kasus> kasus = {
      {"", "setujui", "", "Laporan wajib diisi."},
      {"lap-tidak-ada", "setujui", "", "Laporan tidak ditemukan."},
      {"lap-tunggu-01", " ", "", "Aksi wajib diisi."},
      {"lap-tunggu-01", "Setujui", "", "Aksi tidak dikenal."},
      {"lap-tunggu-01", "tolak", "   ", ALASAN},
      {"lap-setuju-01", "setujui", "", "Laporan sudah disetujui."},
      {"lap-setuju-01", "tolak", "", ALASAN},
      {"lap-setuju-01", "hapus", "x", "Aksi tidak dikenal."},
      {"lap-tolak-001", "setujui", "", DITOLAK},
      {"lap-tolak-001", "tolak", "lagi", DITOLAK},
      {"lap-tolak-001", "hapus", "", DITOLAK},
      {"lap-aneh-001", "setujui", "", "Aksi tidak dikenal."},
  };
  auto keadaan = [&] { return db.semua("SELECT * FROM lap_harian ORDER BY id").value(); };
  // Taken after the whole setup and before the first refused call, so a later difference can only
  // come from the loop.
  const json awal = keadaan();
  for (const auto& k : kasus) {
    auto r = lapangan_periksa(db, {{"id", k.id}, {"aksi", k.aksi}, {"catatan", k.catatan}, {"_oleh", "SM"}});
    // Asserts rather than expects, so that an accepted call ends the test before the error text is
    // asked of a result that has none.
    ASSERT_FALSE(r) << k.id << " " << k.aksi;
    EXPECT_EQ(r.error(), k.galat) << k.id << " " << k.aksi;
  }
  // Compares every column of every row, so a refusal that had already stored a reviewer, a time or
  // a note would show up as well as a changed status.
  EXPECT_EQ(keadaan(), awal);

  // A replaced report refuses before the action is looked at.
  kirim(laporan("lap-ganti-01", {{"ganti_id", "lap-tolak-001"}}));
  EXPECT_EQ(lapangan_periksa(db, {{"id", "lap-tolak-001"}, {"aksi", "?"}}).error(),
            "Laporan ini sudah diganti laporan perbaikan.");

  // Approval writes the reviewer, the time and the (empty) note.
  atur_jam_uji(1'773'000'000'000);
  EXPECT_EQ(periksa("lap-tunggu-01", "setujui"), json({{"status", "disetujui"}}));
  // The pinned clock comes back as decimal text, and the reviewer is the name that the fixture's
  // own review helper passes in. The empty note is stored as empty text and not as null.
  EXPECT_EQ(satu("SELECT status, periksa_oleh, periksa_waktu, periksa_catatan FROM lap_harian WHERE id = "
                 "'lap-tunggu-01'"),
            json({{"status", "disetujui"}, {"periksa_oleh", "SM Rina"}, {"periksa_waktu", "1773000000000"},
                  {"periksa_catatan", ""}}));
}

// Follows an approved report whose attendance has been paid: rejecting it would reopen days that a
// wage voucher already counts, so the review must refuse until the voucher lets them go.
TEST_F(Periksa, BukaUlangDitahanBonUpah) {
  kirim(laporan("lap-00000001"));
  periksa("lap-00000001", "setujui");
  sql("INSERT INTO bon_upah(id, proyek_id, nomor, sd, status, dibuat) VALUES ('bon1', 'p1', 3, '2026-03-07', "
      "'lunas', '1')");
  // This row ties the report to the voucher, and the number 3 of the voucher above has to reappear
  // in the refusal, so that the user knows which one to cancel.
  sql("INSERT INTO bon_absen(bon_id, lap_id, tukang_id, tanggal, hadir, lembur, nilai) VALUES ('bon1', 'lap-00000001', 'tk-00000001', '2026-03-05', 1, 0, 150000)");
  EXPECT_EQ(lapangan_periksa(db, {{"id", "lap-00000001"}, {"aksi", "tolak"}, {"catatan", "Dibuka ulang: salah"}})
                .error(),
            "Absensi laporan ini sudah masuk bon upah 3. Batalkan/buka bon upah itu dulu (Keuangan › Upah), baru "
            "laporan bisa dibuka ulang.");
  // The refusal must leave the approval standing, not only return an error.
  EXPECT_EQ(satu("SELECT status FROM lap_harian")["status"], "disetujui");
  // Only the attendance rows go, and the paid voucher itself stays. That the next call succeeds
  // shows that the guard hangs on the link to the report and not on a voucher existing in the
  // project.
  sql("DELETE FROM bon_absen");
  // With the link gone, an approved report can still move to rejected. The spaces around the note
  // are there to be trimmed before it is stored.
  EXPECT_EQ(periksa("lap-00000001", "tolak", " Dibuka ulang: salah "), json({{"status", "ditolak"}}));
  EXPECT_EQ(satu("SELECT periksa_catatan FROM lap_harian")["periksa_catatan"], "Dibuka ulang: salah");
}

// Checks the list's two parts: the newest 400 reports, then any older ones that still wait for
// review, so that an old report can't drop out of sight unreviewed. Row i is dated i days after 1
// January 2025, is u2's when i is odd and u1's when it is even, and waits when i is below 10.
TEST_F(Periksa, DaftarMemuatYangMenungguWalauLama) {
  // 450 reports over the days from 2 March; the 10 oldest still wait.
  sql("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 449) "
      "INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, status) "
      "SELECT printf('lap-%05d', i), 'p1', date('2025-01-01', '+' || i || ' days'), "
      "CASE WHEN i % 2 THEN 'u2' ELSE 'u1' END, 'A', printf('%013d', i), "
      "CASE WHEN i < 10 THEN 'diajukan' ELSE 'disetujui' END FROM n");
  // Breaks the weather of the newest report, which sits first in the reply. One unreadable field
  // must turn into an empty object and not fail the whole list.
  sql("UPDATE lap_harian SET cuaca = 'bukan json' WHERE id = 'lap-00449'");
  auto r = lapangan_daftar(db, {{"proyek_id", "p1"}});
  ASSERT_TRUE(r) << r.error();
  const json& d = (*r)["laporan"];
  // Rows 449 down to 50 are the newest 400, and the waiting rows 9 down to 0 follow them, which
  // makes 410. Rows 10 to 49 are approved and too old, so they are left out.
  ASSERT_EQ(d.size(), 410u);
  EXPECT_EQ((*r)["perlu_diperiksa"], 10);
  EXPECT_EQ(d[0]["id"], "lap-00449");
  EXPECT_EQ(d[0]["cuaca"], json::object());
  // The seam between the two parts: index 399 is the last of the newest 400, and index 400 jumps
  // to the newest of the old waiting ones.
  EXPECT_EQ(d[399]["id"], "lap-00050");
  EXPECT_EQ(d[400]["id"], "lap-00009");
  EXPECT_EQ(d[409]["id"], "lap-00000");
  // A report without attendance rows has a workforce of zero, not null.
  EXPECT_EQ(d[0]["tenaga"], 0.0);

  auto milik = lapangan_daftar(db, {{"proyek_id", "p1"}, {"_hanya_milik", "u1"}});
  ASSERT_TRUE(milik);
  // Of the ten waiting reports only 0, 2, 4, 6 and 8 are u1's, so the counter has to respect the
  // author filter just as the list does.
  EXPECT_EQ((*milik)["perlu_diperiksa"], 5);
  // u1's 225 reports: all of them are among its own newest 400
  EXPECT_EQ((*milik)["laporan"].size(), 225u);
  for (const auto& l : (*milik)["laporan"]) EXPECT_EQ(l["pembuat_id"], "u1");
}

// Reads one report with all its parts filled, next to a second approved report and a waiting one
// that share item i1, so that the volume installed by others can be told apart from the report's
// own.
TEST_F(Periksa, BacaLaporanPenuh) {
  // Approved 5 and 3 of i1, waiting 2.
  kirim(laporan("lap-00000001",
                {{"tanggal", "2026-03-03"},
                 {"absen", json::array({{{"tukang_id", "tk-00000001"}}, {{"tukang_id", "tk-00000002"}, {"hadir", 0.5}, {"lembur", 2}}})},
                 {"volume", json::array({{{"item_id", "i2"}, {"volume", 1}}, {{"item_id", "i1"}, {"volume", 5}, {"catatan", "as 1"}}})},
                 {"cuaca", {{"pagi", "hujan"}}},
                 {"jam_hujan", 2},
                 {"alat", json::array({{{"nama", "Molen"}, {"jam", 4}}})}}));
  kirim(laporan("lap-00000002", {{"tanggal", "2026-03-04"}, {"volume", json::array({{{"item_id", "i1"}, {"volume", 3}}})}}));
  kirim(laporan("lap-00000003", {{"volume", json::array({{{"item_id", "i1"}, {"volume", 2}}})}}));
  periksa("lap-00000001", "setujui");
  periksa("lap-00000002", "setujui");
  auto foto = lapangan_foto(db, {{"id", "foto-0000001"}, {"lap_id", "lap-00000001"}, {"isi", "AAEC"},
                                 {"item_id", "i1"}, {"_oleh_id", "u1"}});
  ASSERT_TRUE(foto) << foto.error();

  json a = baca("lap-00000001");
  // Attendance sent without a figure counts as one full day, so the first worker's 1 and the
  // second's 0.5 make 1.5. The next figure counts volume lines, two here, and not their amounts.
  EXPECT_EQ(a["tenaga"], 1.5);
  EXPECT_EQ(a["pekerjaan"], 2.0);
  EXPECT_EQ(a["foto"], 1.0);
  EXPECT_EQ(a["jam_hujan"], 2.0);
  EXPECT_EQ(a["alat"], json::array({{{"nama", "Molen"}, {"jam", 4}}}));
  EXPECT_EQ(a["periksa_oleh"], "SM Rina");
  // The order is neither the one sent nor the one by name: Slamet, a Pekerja, comes before Budi, a
  // Tukang batu. Budi's full day and zero overtime are the defaults for the fields his line left
  // out.
  EXPECT_EQ(a["absen"], json::parse(R"([
      {"tukang_id":"tk-00000002","nama":"Slamet","keahlian":"Pekerja","hadir":0.5,"lembur":2.0},
      {"tukang_id":"tk-00000001","nama":"Budi","keahlian":"Tukang batu","hadir":1.0,"lembur":0.0}])"));
  // lines in the order the items were made; i2's contract volume is its estimate
  EXPECT_EQ(a["volume"], json::parse(R"([
      {"item_id":"i1","uraian":"Uraian i1","satuan":"m3","volume":5.0,"catatan":"as 1","no":"I.1",
       "vol_kontrak":10.0,"terpasang_sebelum":3.0},
      {"item_id":"i2","uraian":"Uraian i2","satuan":"m3","volume":1.0,"catatan":"","no":"I.2",
       "vol_kontrak":5.0,"terpasang_sebelum":0.0}])"));
  // The four base64 characters sent above decode to three bytes, so the size is that of the
  // decoded photo and not of the text.
  EXPECT_EQ(a["foto_daftar"], json::parse(R"([{"id":"foto-0000001","item_id":"i1","keterangan":"","ukuran":3}])"));
  EXPECT_TRUE(a["perbaikan"].is_null());
  // the waiting report's own 2 does not count yet
  EXPECT_EQ(baca("lap-00000003")["volume"][0]["terpasang_sebelum"], 8.0);

  // The author filter applies to a single read too: knowing the id of someone else's report is not
  // enough to open it.
  EXPECT_EQ(lapangan_baca(db, {{"id", "lap-00000001"}, {"_hanya_milik", "u2"}}).error(),
            "Anda hanya bisa melihat laporan Anda sendiri.");
  EXPECT_EQ(lapangan_baca(db, {{"id", "lap-tak-ada"}}).error(), "Laporan tidak ditemukan.");
  // Two kinds of bad data: the first text is not JSON at all, and the second is valid JSON but an
  // object where a list belongs. Both must read as an empty list.
  sql("UPDATE lap_harian SET alat = '{', bahan = '{}' WHERE id = 'lap-00000002'");
  json b = baca("lap-00000002");
  EXPECT_EQ(b["alat"], json::array());
  EXPECT_EQ(b["bahan"], json::array());
}

// Follows the form's data as reports come in: the starting values on an empty project, the
// installed volume once a report is approved, and the last attendance, which depends on the author
// and on rejections.
TEST_F(Periksa, RingkasanIsianDanTukang) {
  sql("INSERT INTO alat(id, proyek_id, nama, aktif, dibuat) VALUES ('a1', 'p1', 'Molen', 1, '1'), "
      "('a2', 'p1', 'Excavator', 1, '1'), ('a3', 'p1', 'Crane', 0, '1')");
  // Expects rather than asserts, because GoogleTest's asserting macros need a function that
  // returns nothing. A failed call is recorded, and an empty value lets the test go on.
  auto ringkas = [&](const std::string& oleh) {
    auto r = teks_ke_json<lapangan_ringkas_teks>(db, {{"proyek_id", "p1"}, {"_oleh_id", oleh}});
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  };
  json r = ringkas("u1");
  EXPECT_EQ(r["mulai"], "2026-03-02");
  EXPECT_EQ(r["waktu_hari"], 120);
  // Equipment comes by name and not by insertion order, and the Crane is missing because it is
  // marked inactive.
  EXPECT_EQ(r["alat"], json::array({"Excavator", "Molen"}));
  EXPECT_EQ(r["absen_akhir"], json::array());
  EXPECT_EQ(r["cuaca"], json::array({"cerah", "mendung", "hujan"}));
  EXPECT_EQ(r["keahlian"].size(), 10u);
  ASSERT_EQ(r["bagian"].size(), 1u);
  EXPECT_EQ(r["bagian"][0]["item"][1],
            json({{"id", "i2"}, {"no", "I.2"}, {"uraian", "Uraian i2"}, {"satuan", "m3"}, {"vol_kontrak", 5.0},
                  {"terpasang", 0.0}, {"diajukan", 0.0}}));

  kirim(laporan("lap-00000001", {{"tanggal", "2026-03-03"},
                                 {"absen", json::array({{{"tukang_id", "tk-00000002"}, {"hadir", 0.5}}})},
                                 {"volume", json::array({{{"item_id", "i1"}, {"volume", 2}}})}}));
  kirim(laporan("lap-00000002", {{"tanggal", "2026-03-04"}}));
  // Only the first report is approved. Its volume of 2 becomes installed, while the second report
  // stays waiting and is still the newer of the two.
  periksa("lap-00000001", "setujui");
  r = ringkas("u1");
  EXPECT_EQ(r["bagian"][0]["item"][0]["terpasang"], 2.0);
  // the latest report, awaiting review, gives the attendance
  EXPECT_EQ(r["absen_akhir"], json::parse(R"([{"tukang_id":"tk-00000001","hadir":1.0}])"));
  periksa("lap-00000002", "tolak", "x");
  // With the newer report rejected, the attendance falls back to the one of 3 March, where the
  // second worker had half a day.
  EXPECT_EQ(ringkas("u1")["absen_akhir"], json::parse(R"([{"tukang_id":"tk-00000002","hadir":0.5}])"));
  // The last attendance is looked up per author: u2 has sent nothing, so the form does not offer
  // u1's crew.
  EXPECT_EQ(ringkas("u2")["absen_akhir"], json::array());
  sql("UPDATE proyek SET tahap = 'penawaran'");
  EXPECT_EQ(teks_ke_json<lapangan_ringkas_teks>(db, {{"proyek_id", "p1"}}).error(),
            "Laporan lapangan dimulai setelah kontrak dicatat (tab Kontrak).");
}

// The phone's form over a large project: the work in progress, the named
// items, and the search for the rest, each item as the whole form gives it.
TEST_F(Periksa, IsianPekerjaanBerjalanDanPencarian) {
  // Gives the project three kinds of section: one with two items, one with a single item whose
  // name is unlike the others, and one that stays empty for now.
  bagian("b2", "p1", 2, "Arsitektur");
  item("i3", "p1", "b2", 1, nullptr, 7, 1000, 1000);
  sql("UPDATE item SET uraian = 'Pasang KERAMIK lantai' WHERE id = 'i3'");
  bagian("b3", "p1", 3, "Kosong");
  auto jalankan = [&](auto f, json a) {
    a["proyek_id"] = "p1";
    auto r = f(db, a);
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  };
  // Puts the section number in front of each id, so that an item listed under the wrong section
  // fails the comparison, as does one in the wrong order.
  auto id_item = [](const json& r) {
    std::vector<std::string> ids;
    for (const auto& b : r["bagian"])
      for (const auto& i : b["item"]) ids.push_back(b["no"].get<std::string>() + ":" + i["id"].get<std::string>());
    return ids;
  };
  // The whole form serves as the yardstick: the shortened form and the search must later return
  // the same item objects and the same side data.
  const json semua = jalankan(teks_ke_json<lapangan_ringkas_teks>, json::object());
  // every section, the empty one too, without `pekerjaan`
  ASSERT_EQ(semua["bagian"].size(), 3u);
  EXPECT_EQ(semua["bagian"][2], json({{"no", "III"}, {"nama", "Kosong"}, {"item", json::array()}}));
  EXPECT_FALSE(semua.contains("jumlah_item"));

  // A small project's form holds every item; a large one only the work in
  // progress and what the draft names.
  json r = jalankan(teks_ke_json<lapangan_ringkas_teks>, {{"pekerjaan", "berjalan"}});
  EXPECT_EQ(r["bagian"], semua["bagian"]);
  EXPECT_EQ(r["jumlah_item"], 3);
  // The query yields x0 to x297, which is 298 items, and with i1, i2 and i3 the project holds 301.
  // That is enough for the form to stop listing everything.
  sql("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 297) "
      "INSERT INTO item(id, proyek_id, bagian_id, urut, uraian, satuan, volume, dibuat, diubah) "
      "SELECT 'x' || i, 'p1', 'b3', i, 'Uraian x' || i, 'm3', 1, '1', '1' FROM n");
  // No report exists yet, so nothing is in progress and only the item the draft names comes back.
  // The unknown id is dropped without an error, and sections without a chosen item disappear.
  r = jalankan(teks_ke_json<lapangan_ringkas_teks>, {{"pekerjaan", "berjalan"}, {"item_id", {"i3", "tak-ada"}}});
  EXPECT_EQ(id_item(r), std::vector<std::string>{"II:i3"});
  EXPECT_EQ(r["jumlah_item"], 301);
  EXPECT_EQ(r["bagian"][0]["item"][0], semua["bagian"][1]["item"][0]);
  // Shortening touches only the items; the rest of the form must equal the whole one, field by
  // field.
  for (const char* k : {"mulai", "waktu_hari", "tukang", "absen_akhir", "keahlian", "cuaca", "alat"})
    EXPECT_EQ(r[k], semua[k]) << k;

  // Reports of the last 30 days up to the latest bring their items; a
  // rejected report and an older one do not.
  kirim(laporan("lap-00000001", {{"tanggal", "2026-03-02"}, {"volume", json::array({{{"item_id", "i2"}, {"volume", 1}}})}}));
  // 41 days before the latest valid report of 2 March, so outside the 30 days. The rejected report
  // further down has a newer date but must not bring its item in.
  lap("lap-lama-0001", "2026-01-20");
  sql("INSERT INTO lap_volume(lap_id, item_id, volume) VALUES ('lap-lama-0001', 'i3', 1)");
  lap("lap-tolak-001", "2026-03-08", "ditolak");
  sql("INSERT INTO lap_volume(lap_id, item_id, volume) VALUES ('lap-tolak-001', 'i1', 1)");
  r = jalankan(teks_ke_json<lapangan_ringkas_teks>, {{"pekerjaan", "berjalan"}});
  EXPECT_EQ(id_item(r), std::vector<std::string>{"I:i2"});
  EXPECT_EQ(r["bagian"][0]["item"][0]["diajukan"], 1.0);

  // The search: number and description ignoring case, in the estimate's
  // order, at most `batas`, with the named items beside the matches.
  struct Kasus {
    json args;
    std::vector<std::string> item;
    int cocok;
    bool lebih;
  };
  // The match count covers the whole project before the limit cuts it: "uraian" finds i1, i2 and
  // the 298 x items, so 300, while i3 was renamed and is not among them. Named items are added
  // beyond the limit and don't count as matches. Number and description are searched as one text,
  // so "ii.1 pasang" finds i3. An empty search matches all 301, but leaving the search out matches
  // none and returns just the named items.
  const std::vector<Kasus> kasus = {
      {{{"cari", "keramik"}}, {"II:i3"}, 1, false},
      {{{"cari", "  Uraian I"}}, {"I:i1", "I:i2"}, 2, false},
      {{{"cari", "ii.1 pasang"}}, {"II:i3"}, 1, false},
      {{{"cari", "uraian"}, {"batas", 1}}, {"I:i1"}, 300, true},
      {{{"cari", "uraian"}, {"batas", 1}, {"item_id", {"i3"}}}, {"I:i1", "II:i3"}, 300, true},
      {{{"cari", ""}, {"batas", 3}}, {"I:i1", "I:i2", "II:i3"}, 301, true},
      {{{"cari", "tidak ada"}}, {}, 0, false},
      {{{"item_id", {"i2", "i3"}}}, {"I:i2", "II:i3"}, 0, false},
  };
  for (const auto& k : kasus) {
    json c = jalankan(teks_ke_json<lapangan_cari_teks>, k.args);
    EXPECT_EQ(id_item(c), k.item) << k.args;
    EXPECT_EQ(c["cocok"], k.cocok) << k.args;
    EXPECT_EQ(c["lebih"], k.lebih) << k.args;
    // The total describes the project and not the search, so it stays at 301 even where nothing
    // matches.
    EXPECT_EQ(c["jumlah_item"], 301) << k.args;
  }
  // an item as the whole form gives it, its approved volume since counted
  EXPECT_EQ(jalankan(teks_ke_json<lapangan_cari_teks>, {{"cari", "keramik"}})["bagian"][0],
            json({{"no", "II"}, {"nama", "Arsitektur"},
                  {"item", {jalankan(teks_ke_json<lapangan_ringkas_teks>, json::object())["bagian"][1]["item"][0]}}}));
  // The search has the same condition as the form: a project that is back at the offer stage is
  // refused before any matching.
  sql("UPDATE proyek SET tahap = 'penawaran'");
  EXPECT_EQ(teks_ke_json<lapangan_cari_teks>(db, {{"proyek_id", "p1"}, {"cari", "x"}}).error(),
            "Laporan lapangan dimulai setelah kontrak dicatat (tab Kontrak).");
}

// Covers creating, changing and listing workers, and the rule that a worker's id belongs to one
// project.
TEST_F(Periksa, SimpanTukang) {
  auto simpan = [&](json a) {
    a["proyek_id"] = "p1";
    return lapangan_tukang_simpan(db, a);
  };
  auto a = simpan({{"nama", " Agus "}});
  // Trims to the same name as the one before, yet must become a separate worker: without an id
  // each save creates a new row, and equal names are allowed.
  auto b = simpan({{"nama", "Agus"}, {"keahlian", "  Tukang besi  "}, {"aktif", false}});
  ASSERT_TRUE(a && b);
  EXPECT_NE((*a)["id"], (*b)["id"]);
  EXPECT_EQ(satu("SELECT nama, keahlian FROM tukang WHERE id = '" + (*a)["id"].get<std::string>() + "'"),
            json({{"nama", "Agus"}, {"keahlian", "Pekerja"}}));
  // With a known id the row is changed in place, and the creation time of "1" has to survive the
  // save.
  ASSERT_TRUE(simpan({{"id", "tk-00000001"}, {"nama", "Budi S."}, {"keahlian", "Mandor"}}));
  EXPECT_EQ(satu("SELECT nama, keahlian, dibuat FROM tukang WHERE id = 'tk-00000001'"),
            json({{"nama", "Budi S."}, {"keahlian", "Mandor"}, {"dibuat", "1"}}));
  sql("INSERT INTO proyek(id, nama, tahap, dibuat, diubah) VALUES ('p2', 'Lain', 'kontrak', '1', '1')");
  // The worker exists, but under p1. Without this check a save from another project could rename
  // or take over the row.
  EXPECT_EQ(lapangan_tukang_simpan(db, {{"proyek_id", "p2"}, {"id", "tk-00000001"}, {"nama", "X"}}).error(),
            "Data tukang tidak cocok dengan proyeknya.");
  EXPECT_EQ(simpan({{"id", "tk 1"}, {"nama", "X"}}).error(), "Nomor tukang tidak valid.");
  EXPECT_EQ(simpan({{"nama", "  "}}).error(), "Nama wajib diisi.");

  auto d = daftar_tukang(db, "p1");
  ASSERT_TRUE(d);
  std::vector<std::string> urut;
  for (const auto& t : *d) urut.push_back(t["nama"].get<std::string>() + (t["aktif"] == true ? "" : " (nonaktif)"));
  // Active workers come first, then the order goes by trade and name: the Mandor, then Agus and
  // Slamet, who are both Pekerja. The inactive Agus is last.
  EXPECT_EQ(urut, (std::vector<std::string>{"Budi S.", "Agus", "Slamet", "Agus (nonaktif)"}));
  // an inactive worker is still accepted in attendance
  kirim(laporan("lap-00000001", {{"absen", json::array({{{"tukang_id", (*b)["id"]}}})}}));
}

// A phone may send the same photo again after a lost reply, so the photo's id decides whether it
// is new. The test goes from refusals to a first save, resends, the size limit and the download.
TEST_F(Periksa, FotoSekaliPerNomor) {
  kirim(laporan("lap-00000001"));
  sql("INSERT INTO proyek(id, nama, tahap, dibuat, diubah) VALUES ('p2', 'Lain', 'kontrak', '1', '1')");
  sql("INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES ('b2', 'p2', 1, 'X', '1', '1')");
  sql("INSERT INTO item(id, proyek_id, bagian_id, urut, uraian, satuan, volume, dibuat, diubah) VALUES "
      "('i9', 'p2', 'b2', 1, 'Lain', 'm3', 1, '1', '1')");
  // Eight bytes with a high byte and line breaks among them, so a text conversion on the way in or
  // out would change the content or the size.
  const std::string png = "\x89PNG\r\n\x1a\n";
  // Starts from a valid request and applies the changes given: null removes a field, anything else
  // replaces it. Success and refusal both come back as text, so one comparison serves every case.
  auto foto = [&](json tambahan) {
    json a = {{"id", "foto-0000001"}, {"lap_id", "lap-00000001"}, {"isi", base64_enkode(png)}, {"_oleh_id", "u1"}};
    for (auto& [k, v] : tambahan.items()) {
      if (v.is_null()) a.erase(k);
      else a[k] = v;
    }
    auto r = lapangan_foto(db, a);
    return r ? r->dump() : r.error();
  };
  // 4 × 1024 × 1024 bytes, the largest content accepted. The limit applies to the decoded bytes,
  // as the base64 text is about a third longer.
  const std::string PENUH(4'194'304, 'x');
  struct Kasus {
    json args;
    std::string hasil;
  };
  // Each row spoils one field of a valid request, so the message must come from that field. The
  // ids fail for being too short, for a space and for an underscore. Item i9 does exist, but in
  // the other project.
  const std::vector<Kasus> tolak = {
      {{{"id", nullptr}}, "Nomor foto wajib diisi."},
      {{{"id", "foto-1"}}, "Nomor foto tidak valid."},
      {{{"id", "foto 0000001"}}, "Nomor foto tidak valid."},
      {{{"id", "foto_0000001"}}, "Nomor foto tidak valid."},
      {{{"lap_id", nullptr}}, "Laporan wajib diisi."},
      {{{"lap_id", "lap-tak-ada"}}, "Laporan tidak ditemukan."},
      {{{"_oleh_id", "u2"}}, "Foto hanya bisa ditambahkan oleh pembuat laporan."},
      {{{"isi", nullptr}}, "Isi foto wajib diisi."},
      {{{"isi", "data:image/png;base64," + base64_enkode(png)}}, "Isi foto tidak valid."},
      {{{"isi", "iVBORw0KGgo"}}, "Isi foto tidak valid."},  // padding left off
      {{{"isi", base64_enkode(PENUH + "x")}}, "Foto terlalu besar (maks. 4 MB setelah dikecilkan)."},
      {{{"mime", "application/pdf"}}, "Hanya foto (gambar)."},
      {{{"mime", "Image/png"}}, "Hanya foto (gambar)."},
      {{{"item_id", "i9"}}, "Pekerjaan foto tidak ada di proyek ini."},
  };
  // The cut to 80 characters keeps a failure message readable, since one of the cases carries more
  // than five million characters of base64.
  for (const auto& k : tolak) EXPECT_EQ(foto(k.args), k.hasil) << k.args.dump().substr(0, 80);
  EXPECT_EQ(hitung("SELECT count(*) FROM lap_foto"), 0);

  // An empty item id means no item and is stored as null. The type falls back to JPEG although the
  // bytes are a PNG signature, so it is not derived from the content.
  EXPECT_EQ(foto({{"item_id", ""}, {"keterangan", " kolom K1 "}}), R"({"id":"foto-0000001"})");
  EXPECT_EQ(satu("SELECT item_id, keterangan, mime, ukuran FROM lap_foto"),
            json({{"item_id", nullptr}, {"keterangan", "kolom K1"}, {"mime", "image/jpeg"}, {"ukuran", 8}}));
  // A resend never fails on its content; only its author may send it.
  EXPECT_EQ(foto({{"isi", "bukan base64"}, {"keterangan", "lain"}}), R"({"id":"foto-0000001","sudah":true})");
  EXPECT_EQ(foto({{"_oleh_id", "u2"}}), "Foto hanya bisa ditambahkan oleh pembuat laporan.");
  // The resend above carried another caption; the first one stored must remain.
  EXPECT_EQ(satu("SELECT keterangan FROM lap_foto")["keterangan"], "kolom K1");
  // The id is known across reports: nothing is added to the second one.
  kirim(laporan("lap-00000002", {{"tanggal", "2026-03-06"}}));
  periksa("lap-00000002", "setujui");
  EXPECT_EQ(foto({{"lap_id", "lap-00000002"}}), R"({"id":"foto-0000001","sudah":true})");
  // Exactly 4 MiB passes, on an approved report, as PNG.
  EXPECT_EQ(foto({{"id", "foto-0000002"}, {"lap_id", "lap-00000002"}, {"isi", base64_enkode(PENUH)},
                  {"mime", "image/png"}, {"item_id", "i1"}}),
            R"({"id":"foto-0000002"})");
  // Reads the size back from the table to show that the content at the limit was stored whole.
  EXPECT_EQ(hitung("SELECT ukuran FROM lap_foto WHERE id = 'foto-0000002'"), 4'194'304);

  // The download gives back the bytes of the first save, neither the unreadable text nor anything
  // else from the resends.
  auto u = lapangan_foto_unduh(db, {{"id", "foto-0000001"}});
  ASSERT_TRUE(u) << u.error();
  EXPECT_EQ(*u, json({{"mime", "image/jpeg"}, {"isi", base64_enkode(png)}}));
  EXPECT_EQ(lapangan_foto_unduh(db, {{"id", "foto-tak-ada"}}).error(), "Foto tidak ditemukan.");
  EXPECT_EQ(lapangan_foto_unduh(db, json::object()).error(), "Foto wajib diisi.");
}

}  // namespace
}  // namespace kestrova
