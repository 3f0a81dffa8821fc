// The shared register actions: kinds and groups, numbering, saving, status
// moves with their explanations and history, the delete guards and the
// attachments.
#include <gtest/gtest.h>

#include "inti/src/catatan/uji_catatan.hpp"
#include "inti/src/lib/base64.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova::uji {
namespace {

class Catatan : public Register {};

// The table's "hasil" holds the label when group and kind match and the refusal text when they do
// not, so one comparison covers both. The lookup is case-sensitive: "K3" is unknown although "k3"
// exists.
TEST_F(Catatan, JenisDanGrup) {
  struct Kasus {
    std::string grup, jenis, hasil;
  };
  const std::vector<Kasus> kasus = {
      {"mutu", "uji", "Hasil uji mutu"},
      {"mutu", "ncr", "Ketidaksesuaian (NCR)"},
      {"k3", "k3", "Catatan K3"},
      {"surat", "rfi", "Permintaan klarifikasi (RFI)"},
      {"surat", "instruksi", "Instruksi pengawas"},
      {"surat", "gambar", "Shop drawing / gambar kerja"},
      {"scm", "scm", "Rapat pembuktian (SCM)"},
      {"mutu", "k3", "Catatan \"Catatan K3\" bukan bagian menu ini."},
      {"surat", "uji", "Catatan \"Hasil uji mutu\" bukan bagian menu ini."},
      {"k3", "xyz", "Jenis catatan \"xyz\" tidak dikenal."},
      {"k3", "K3", "Jenis catatan \"K3\" tidak dikenal."},
  };
  for (const auto& k : kasus) {
    auto r = cek_jenis_grup(k.grup, k.jenis);
    EXPECT_EQ(r ? std::string((*r)->label) : r.error(), k.hasil) << k.grup << " " << k.jenis;
  }
  // The operations refuse the same way.
  EXPECT_EQ(tolakan("mutu.catatan_simpan", {{"proyek_id", "p1"}, {"jenis", "k3"}, {"tanggal", "2026-03-05"}}),
            "Catatan \"Catatan K3\" bukan bagian menu ini.");
  // An unknown kind is refused in the list filter too, rather than giving an empty list.
  EXPECT_EQ(tolakan("k3.catatan_daftar", {{"proyek_id", "p1"}, {"jenis", "xyz"}}),
            "Jenis catatan \"xyz\" tidak dikenal.");
  // Only the four registers have the shared actions.
  EXPECT_EQ(tolakan("lapangan.catatan_daftar", {{"proyek_id", "p1"}}), "(tidak ditangani)");
}

// Checks the three parts of the list answer: the notes, one summary row for each kind, and the
// tables a form needs.
TEST_F(Catatan, DaftarMemberiJenisRingkasDanTabelK3) {
  auto a = catat("surat", "rfi", {{"tenggat", "2026-03-01"}});
  catat("surat", "instruksi");
  // An answered RFI is not in a final status, so it still counts as open, but it is no longer
  // overdue. That is why the summary expects 2 open RFIs and only 1 overdue.
  status("surat", a["id"], "dijawab", "Sudah dijawab");
  auto c = catat("surat", "rfi", {{"tenggat", "2026-03-09"}});
  json d = ok("surat.catatan_daftar", {{"proyek_id", "p1"}});
  ASSERT_EQ(d["catatan"].size(), 3u);
  // The drawing row is expected with zeros although no drawing exists.
  EXPECT_EQ(d["ringkas"], json::parse(R"([
    {"jenis":"rfi","jumlah":2,"terbuka":2,"lewat_tenggat":1},
    {"jenis":"instruksi","jumlah":1,"terbuka":1,"lewat_tenggat":0},
    {"jenis":"gambar","jumlah":0,"terbuka":0,"lewat_tenggat":0}])"));
  // The order of the statuses matters, since the first one is what a new note receives.
  EXPECT_EQ(d["jenis"][2], json::parse(R"({"id":"gambar","label":"Shop drawing / gambar kerja",
    "status":["diajukan","revisi","disetujui","ditolak"]})"));
  EXPECT_EQ(d["k3_kategori"][3], json::array({"insiden", "Insiden / kecelakaan"}));
  EXPECT_EQ(d["k3_tingkat"].size(), 5u);
  // A kind filter lists that kind alone, and its summary only.
  json f = ok("surat.catatan_daftar", {{"proyek_id", "p1"}, {"jenis", "instruksi"}});
  EXPECT_EQ(f["catatan"].size(), 1u);
  EXPECT_EQ(f["ringkas"].size(), 1u);
  // The kind table keeps all three kinds of the group in spite of the filter.
  EXPECT_EQ(f["jenis"].size(), 3u);
  EXPECT_EQ(c["lewat_tenggat"], true);
}

// Numbers run separately for each pair of project and kind, so p2 begins at RFI-001 even though p1
// already has two RFIs.
TEST_F(Catatan, NomorPerProyekDanJenis) {
  EXPECT_EQ(catat("surat", "rfi")["nomor"], "RFI-001");
  EXPECT_EQ(catat("surat", "rfi")["nomor"], "RFI-002");
  EXPECT_EQ(catat("surat", "instruksi")["nomor"], "INS-001");
  EXPECT_EQ(catat("surat", "rfi", {{"proyek_id", "p2"}})["nomor"], "RFI-001");
  auto g = catat("surat", "gambar");
  EXPECT_EQ(g["nomor"], "SD-001");
  EXPECT_EQ(g["status"], "diajukan");
  // The number is a count: after a delete the next one may repeat one.
  auto r3 = catat("surat", "rfi");
  EXPECT_EQ(r3["nomor"], "RFI-003");
  json d = ok("surat.catatan_daftar", {{"proyek_id", "p1"}, {"jenis", "rfi"}});
  std::string pertama;
  // The id has to be looked up by number, as the first RFI's result was not kept.
  for (const auto& c : d["catatan"])
    if (c["nomor"] == "RFI-001") pertama = c["id"];
  ok("surat.catatan_hapus", {{"id", pertama}});
  // Two of the three RFIs are left, so the count gives 003 again, next to the RFI-003 that still
  // exists.
  EXPECT_EQ(catat("surat", "rfi")["nomor"], "RFI-003");
  // Four digits once past 999.
  sql("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 999) "
      "INSERT INTO catatan(id, proyek_id, jenis, nomor, tanggal, status, dibuat, diubah) "
      "SELECT 'k3-' || x, 'p1', 'k3', 'K3-x', '2026-03-01', 'dicatat', '1', '1' FROM n");
  // The 999 inserted rows all carry the number "K3-x", so reaching 1000 shows that rows are
  // counted and stored numbers are not read.
  EXPECT_EQ(catat("k3", "k3", {{"isi", {{"kategori", "toolbox"}}}})["nomor"], "K3-1000");
}

// Each case spoils one field of an otherwise valid RFI, so the refusal can only come from that
// field.
TEST_F(Catatan, SimpanMemeriksaIsianBersama) {
  struct Kasus {
    json args;
    std::string hasil;
  };
  const std::vector<Kasus> kasus = {
      {{{"proyek_id", "  "}}, "Proyek wajib diisi."},
      {{{"jenis", ""}}, "Jenis catatan wajib diisi."},
      {{{"tanggal", nullptr}}, "Tanggal wajib diisi."},
      {{{"tanggal", "2026-02-30"}}, "Tanggal \"2026-02-30\" tidak valid (TTTT-BB-HH)."},
      {{{"tanggal", "5-3-2026"}}, "Tanggal \"5-3-2026\" tidak valid (TTTT-BB-HH)."},
      {{{"tenggat", "2026-13-01"}}, "Tanggal \"2026-13-01\" tidak valid (TTTT-BB-HH)."},
      {{{"judul", "   "}}, "Isi uraian / perihal catatan."},
      {{{"item_id", "j1"}}, "Pekerjaan tidak ada di proyek ini."},
      {{{"id", "tidak-ada-1"}}, "Catatan tidak ditemukan."},
  };
  for (const auto& k : kasus) {
    json a = {{"proyek_id", "p1"}, {"jenis", "rfi"}, {"tanggal", "2026-03-05"}, {"judul", "Tanya"}};
    // update() overwrites just the keys named in the case and leaves the valid base for the rest.
    a.update(k.args);
    EXPECT_EQ(tolakan("surat.catatan_simpan", a), k.hasil) << k.args.dump();
  }
  // None of the refused saves may leave a row behind.
  EXPECT_EQ(hitung("SELECT count(*) FROM catatan"), 0);

  // Empty texts count as absent; dates are stored in their normal form.
  json c = catat("surat", "rfi", {{"id", ""}, {"item_id", ""}, {"tenggat", ""}, {"tanggal", " 2026-3-5 "}});
  // The stored date is trimmed and padded, so " 2026-3-5 " becomes "2026-03-05". Comparing dates
  // as text depends on this form.
  EXPECT_EQ(c["tanggal"], "2026-03-05");
  EXPECT_TRUE(c["tenggat"].is_null());
  EXPECT_TRUE(c["item_id"].is_null());
  EXPECT_EQ(c["pembuat"], "Rina");
  // A new note carries exactly one history entry, the limit up to which it can still be deleted.
  EXPECT_EQ(c["riwayat"].size(), 1u);
  EXPECT_EQ(c["riwayat"][0]["ke"], "diajukan");
  EXPECT_EQ(c["riwayat"][0]["catatan"], "dicatat");
  // A note of another project is not changed through this one.
  EXPECT_EQ(tolakan("surat.catatan_simpan", {{"proyek_id", "p2"}, {"id", c["id"]}, {"tanggal", "2026-03-05"},
                                             {"judul", "x"}}),
            "Catatan bukan milik proyek ini.");
  // A test needs no subject.
  EXPECT_EQ(uji({{"uji", "Slump"}, {"lulus", true}}, {{"judul", ""}})["status"], "lulus");
}

// An edit sends the whole note, so what it leaves out is cleared, except the link to a related
// note. The first save fills all the optional fields to make that visible.
TEST_F(Catatan, UbahMengirimCatatanUtuh) {
  json c = catat("surat", "rfi", {{"tenggat", "2026-03-20"}, {"item_id", "i1"}, {"terkait_id", "catatan-lain"},
                                  {"isi", {{"kepada", "Pengawas"}}}});
  EXPECT_EQ(c["item_uraian"], "Uraian i1");
  // The status is moved first, so that the edit can be shown to keep it instead of going back to
  // the initial one.
  status("surat", c["id"], "dijawab", "Jawab");
  // The different kind and the different user name in this edit must both have no effect.
  json u = ok("surat.catatan_simpan", {{"proyek_id", "p1"}, {"id", c["id"]}, {"jenis", "gambar"},
                                       {"tanggal", "2026-03-06"}, {"judul", "Tanya lagi"}, {"_oleh", "Lain"}});
  EXPECT_EQ(u["jenis"], "rfi");
  EXPECT_EQ(u["nomor"], c["nomor"]);
  EXPECT_EQ(u["status"], "dijawab");
  EXPECT_EQ(u["pembuat"], "Rina");
  // Creation and the one move make two entries; an edit adds none.
  EXPECT_EQ(u["riwayat"].size(), 2u);
  EXPECT_TRUE(u["tenggat"].is_null());
  EXPECT_TRUE(u["item_id"].is_null());
  EXPECT_TRUE(u["item_uraian"].is_null());
  EXPECT_EQ(u["isi"], json::object());
  // The link is the one optional field that survives being left out; the next save shows that a
  // given value does replace it.
  EXPECT_EQ(u["terkait_id"], "catatan-lain");
  u = ok("surat.catatan_simpan", {{"proyek_id", "p1"}, {"id", c["id"]}, {"tanggal", "2026-03-06"},
                                  {"judul", "x"}, {"terkait_id", "catatan-baru"}});
  EXPECT_EQ(u["terkait_id"], "catatan-baru");
}

// Covers which moves need an explanation, the history entry each move writes, and the cases in
// which a move is refused or does nothing. An empty "hasil" means the move must succeed.
TEST_F(Catatan, StatusDenganKeteranganDanRiwayat) {
  struct Kasus {
    std::string grup, jenis, ke, ket, hasil;
  };
  const std::string TUTUP_NCR = "Menutup NCR: tulis tindakan perbaikan dan bukti (mis. nomor uji ulang yang lulus).";
  const std::string GAMBAR = "Tulis catatan revisi / alasan penolakan dari pengawas.";
  const std::vector<Kasus> kasus = {
      {"mutu", "ncr", "ditutup", "", TUTUP_NCR},
      {"mutu", "ncr", "ditutup", "   ", TUTUP_NCR},
      {"mutu", "ncr", "ditutup", "Uji ulang UJI-002 lulus", ""},
      {"mutu", "ncr", "perbaikan", "", ""},
      {"surat", "rfi", "dijawab", "", "Tulis jawaban / klarifikasi pengawas."},
      {"surat", "rfi", "ditutup", "", ""},
      {"surat", "instruksi", "selesai", "", ""},
      {"surat", "gambar", "revisi", "", GAMBAR},
      {"surat", "gambar", "ditolak", "", GAMBAR},
      {"surat", "gambar", "disetujui", "", ""},
      {"scm", "scm", "uji coba", "", ""},
      {"surat", "rfi", "Dijawab", "x", "Status \"Dijawab\" tidak dikenal untuk Permintaan klarifikasi (RFI)."},
      {"surat", "rfi", "selesai", "x", "Status \"selesai\" tidak dikenal untuk Permintaan klarifikasi (RFI)."},
  };
  for (const auto& k : kasus) {
    // Every case gets a fresh note, so each move starts from the kind's initial status and the
    // history always ends up with two entries.
    json c = catat(k.grup, k.jenis);
    // Called through reg and not ok, because some cases expect a refusal.
    auto r = reg(k.grup + ".catatan_status", {{"id", c["id"]}, {"status", k.ke}, {"catatan", k.ket}, {"_oleh", "PM"}});
    SCOPED_TRACE(k.jenis + " → " + k.ke);
    if (!k.hasil.empty()) {
      // An accepted move shows up as "(diterima)" in the failure message instead of reading an
      // error that is not there.
      EXPECT_EQ(r ? "(diterima)" : r.error(), k.hasil);
      continue;
    }
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ((*r)["status"], k.ke);
    ASSERT_EQ((*r)["riwayat"].size(), 2u);
    const json& e = (*r)["riwayat"][1];
    // c was read before the move, so it still holds the status the note came from.
    EXPECT_EQ(e["dari"], c["status"]);
    EXPECT_EQ(e["ke"], k.ke);
    EXPECT_EQ(e["oleh"], "PM");
    // The explanation is stored trimmed, just as it is when deciding whether one was given.
    EXPECT_EQ(e["catatan"], std::string(pangkas(k.ket)));
  }
  // The current status again writes nothing, explanation or not.
  json n = catat("mutu", "ncr");
  json s = status("mutu", n["id"], "terbuka", "tetap");
  // Only the creation entry is there, although an explanation was sent along.
  EXPECT_EQ(s["riwayat"].size(), 1u);
  EXPECT_EQ(s["diubah"], n["diubah"]);
  // A test's status follows its contents alone.
  json u = uji({{"uji", "Slump"}, {"lulus", true}});
  // The status is a valid one for tests, so the refusal comes from the kind and not from an
  // unknown name.
  EXPECT_EQ(tolakan("mutu.catatan_status", {{"id", u["id"]}, {"status", "tidak lulus"}}),
            "Status hasil uji mengikuti nilai hasil dan syaratnya; ubah isian hasil uji.");
  // The note exists, but an NCR belongs to another group than the one asked.
  EXPECT_EQ(tolakan("k3.catatan_status", {{"id", n["id"]}, {"status", "ditutup"}}),
            "Catatan \"Ketidaksesuaian (NCR)\" bukan bagian menu ini.");
  EXPECT_EQ(tolakan("mutu.catatan_status", {{"id", "tidak-ada-1"}, {"status", "ditutup"}}), "Catatan tidak ditemukan.");
  EXPECT_EQ(tolakan("mutu.catatan_status", {{"id", n["id"]}}), "Status wajib diisi.");
}

// The revision goes from 1 to 2 with the first move, stays at 2 when the drawing is submitted
// again, and reaches 3 with the second.
TEST_F(Catatan, RevisiGambarNaikSetiapKeRevisi) {
  json g = catat("surat", "gambar", {{"isi", {{"revisi", 1}, {"no_gambar", "A-01"}}}});
  status("surat", g["id"], "revisi", "Kolom salah");
  status("surat", g["id"], "diajukan");
  json r = status("surat", g["id"], "revisi", "Masih salah");
  EXPECT_EQ(r["isi"]["revisi"], 3);
  // Raising the counter must leave the other contents in place.
  EXPECT_EQ(r["isi"]["no_gambar"], "A-01");
  // Creation plus three moves.
  EXPECT_EQ(r["riwayat"].size(), 4u);
  // Without a revision number the count starts at 0; a stored text that is
  // no JSON object becomes one holding the counter.
  json t = catat("surat", "gambar");
  EXPECT_EQ(status("surat", t["id"], "revisi", "x")["isi"]["revisi"], 1);
  sql("UPDATE catatan SET isi = 'rusak' WHERE id = '" + t["id"].get<std::string>() + "'");
  // The drawing has to leave "revisi" first, because repeating the current status would return
  // early and never touch the counter.
  status("surat", t["id"], "diajukan");
  EXPECT_EQ(status("surat", t["id"], "revisi", "x")["isi"], json({{"revisi", 1}}));
}

// Three things are tried: a note that has moved, a failed test held by its NCR, and notes that
// look held but are not.
TEST_F(Catatan, HapusHanyaTanpaRiwayatDanTanpaNcr) {
  json a = catat("surat", "rfi");
  // Closing an RFI needs no explanation, so this single move is enough to block the delete.
  status("surat", a["id"], "ditutup");
  EXPECT_EQ(tolakan("surat.catatan_hapus", {{"id", a["id"]}}),
            "Catatan yang sudah berpindah status tidak bisa dihapus (riwayat harus tetap ada).");

  // Saving a failed test creates the NCR by itself; nothing else in this test makes one for it.
  json u = uji({{"uji", "Slump"}, {"lulus", false}});
  EXPECT_EQ(tolakan("mutu.catatan_hapus", {{"id", u["id"]}}),
            "Hasil uji ini sudah punya NCR; tutup NCR-nya, jangan hapus hasil uji.");

  // An NCR of another project that names this test does not hold it.
  json v = uji({{"uji", "Slump"}, {"lulus", true}});
  // This NCR names the test but lies in p2, and the guard counts only those of the test's own
  // project.
  catat("mutu", "ncr", {{"proyek_id", "p2"}, {"terkait_id", v["id"]}});
  ok("mutu.berkas_tambah", {{"catatan_id", v["id"]}, {"nama", "lab.pdf"}, {"data", base64_enkode("%PDF")}});
  ok("mutu.catatan_hapus", {{"id", v["id"]}});
  // The attachment added above must disappear together with its note.
  EXPECT_EQ(hitung("SELECT count(*) FROM catatan_berkas"), 0);

  // Stored texts that do not parse show as empty, and the note can go.
  json k = catat("k3", "k3", {{"isi", {{"kategori", "inspeksi"}}}});
  // Both texts are broken directly in the table, since the actions themselves write valid JSON.
  sql("UPDATE catatan SET isi = '{rusak', riwayat = 'bukan json' WHERE id = '" + k["id"].get<std::string>() + "'");
  json b = ok("k3.catatan_daftar", {{"proyek_id", "p1"}})["catatan"][0];
  EXPECT_EQ(b["isi"], json::object());
  EXPECT_EQ(b["riwayat"], json::array());
  // A history that cannot be parsed does not count as a moved note, so the delete goes through.
  EXPECT_EQ(ok("k3.catatan_hapus", {{"id", k["id"]}}), json({{"ok", true}}));
  EXPECT_EQ(tolakan("k3.catatan_hapus", {{"id", k["id"]}}), "Catatan tidak ditemukan.");
}

// Follows attachments from upload to removal: type by name, the exact size limit, refused uploads,
// and the group check on download and delete.
TEST_F(Catatan, LampiranJenisBerkasDanBatasUkuran) {
  json c = catat("surat", "gambar");
  struct Kasus {
    std::string nama, mime;
  };
  const std::vector<Kasus> kasus = {
      {"Laporan.Lab.PDF", "application/pdf"},
      {"foto.JPEG", "image/jpeg"},
      {"a.jpg", "image/jpeg"},
      {"denah.png", "image/png"},
      {"denah.dwg", "application/acad"},
      {"bq.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      {"surat.docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
      {"gambar", "application/octet-stream"},
      {"pdf", "application/pdf"},
      {"arsip.pdf.zip", "application/octet-stream"},
  };
  for (const auto& k : kasus) {
    // The leading blanks check that the name is trimmed, as the download below has to return it
    // without them.
    json r = ok("surat.berkas_tambah", {{"catatan_id", c["id"]}, {"nama", "  " + k.nama}, {"data", base64_enkode("ab")}});
    json u = ok("surat.berkas_unduh", {{"id", r["id"]}});
    EXPECT_EQ(u, json({{"nama", k.nama}, {"mime", k.mime}, {"data", base64_enkode("ab")}})) << k.nama;
  }
  json d = ok("surat.catatan_daftar", {{"proyek_id", "p1"}})["catatan"][0];
  // Every upload of the loop is counted on the note. The list gives name and size but not the
  // bytes, which come only from a download.
  EXPECT_EQ(d["jumlah_berkas"], kasus.size());
  EXPECT_EQ(d["berkas"][0]["nama"], "Laporan.Lab.PDF");
  EXPECT_EQ(d["berkas"][0]["ukuran"], 2);
  EXPECT_FALSE(d["berkas"][0].contains("data"));
  // Attaching files does not count as a change to the note.
  EXPECT_EQ(d["diubah"], c["diubah"]);

  // Exactly 15 * 1024 * 1024 bytes, the largest size accepted. One byte more has to be refused.
  const std::string pas(15'728'640, 'x');
  EXPECT_TRUE(reg("surat.berkas_tambah", {{"catatan_id", c["id"]}, {"nama", "besar.pdf"}, {"data", base64_enkode(pas)}}));
  EXPECT_EQ(tolakan("surat.berkas_tambah",
                    {{"catatan_id", c["id"]}, {"nama", "besar.pdf"}, {"data", base64_enkode(pas + "x")}}),
            "Berkas lebih dari 15 MB; perkecil (mis. foto diperkecil, PDF dipindai ulang dengan resolusi lebih "
            "rendah).");
  struct Tolak {
    json args;
    std::string hasil;
  };
  // "YWJj" is valid Base64 for "abc". One padding sign too many, a blank in the middle, or nothing
  // but padding each make it invalid.
  const std::vector<Tolak> tolak = {
      {{{"data", ""}}, "Isi berkas wajib diisi."},
      {{{"data", "YWJj="}}, "Isi berkas tidak valid."},
      {{{"data", "YW Jj"}}, "Isi berkas tidak valid."},
      {{{"data", "===="}}, "Isi berkas tidak valid."},
      {{{"nama", " "}}, "Nama berkas wajib diisi."},
      {{{"catatan_id", "tidak-ada-1"}}, "Catatan tidak ditemukan."},
  };
  for (const auto& t : tolak) {
    json a = {{"catatan_id", c["id"]}, {"nama", "x.pdf"}, {"data", "YWJj"}};
    a.update(t.args);
    EXPECT_EQ(tolakan("surat.berkas_tambah", a), t.hasil) << t.args.dump();
  }
  // Zero bytes: the empty Base64 text is refused as missing; nothing else
  // decodes to nothing.
  EXPECT_EQ(hitung("SELECT count(*) FROM catatan_berkas"), static_cast<int64_t>(kasus.size()) + 1);

  // The group guards the attachment of another group's note.
  std::string bid = d["berkas"][0]["id"];
  EXPECT_EQ(tolakan("mutu.berkas_unduh", {{"id", bid}}),
            "Catatan \"Shop drawing / gambar kerja\" bukan bagian menu ini.");
  EXPECT_EQ(tolakan("mutu.berkas_hapus", {{"id", bid}}),
            "Catatan \"Shop drawing / gambar kerja\" bukan bagian menu ini.");
  // The drawing has moved and can no longer be deleted, yet its attachments can still be removed.
  status("surat", c["id"], "disetujui");
  EXPECT_EQ(ok("surat.berkas_hapus", {{"id", bid}}), json({{"ok", true}}));
  // A second delete is refused like an unknown id and does not report success again.
  EXPECT_EQ(tolakan("surat.berkas_unduh", {{"id", bid}}), "Berkas tidak ditemukan.");
  EXPECT_EQ(tolakan("surat.berkas_hapus", {{"id", bid}}), "Berkas tidak ditemukan.");
}

// A note is overdue only from the day after its due date: with today at 10 March, the 9th is late
// and the 10th is not. An answered RFI or a rejected drawing is never late, while one sent back
// for revision still is.
TEST_F(Catatan, LewatTenggatMenurutHariIniPerusahaan) {
  // Fixing today keeps the cases from depending on the real clock.
  hari_ini_tanggal("2026-03-10");
  struct Kasus {
    std::string grup, jenis, tenggat, ke;
    bool lewat;
  };
  const std::vector<Kasus> kasus = {
      {"mutu", "ncr", "2026-03-09", "", true},
      {"mutu", "ncr", "2026-03-09", "perbaikan", true},
      {"mutu", "ncr", "2026-03-10", "", false},
      {"mutu", "ncr", "2026-03-09", "ditutup", false},
      {"surat", "rfi", "2026-03-09", "dijawab", false},
      {"surat", "instruksi", "2026-03-01", "dikerjakan", true},
      {"surat", "gambar", "2026-03-01", "revisi", true},
      {"surat", "gambar", "2026-03-01", "ditolak", false},
  };
  for (const auto& k : kasus) {
    json c = catat(k.grup, k.jenis, {{"tenggat", k.tenggat}});
    // An explanation is always sent, so the moves that require one are not refused. An empty "ke"
    // leaves the note in its initial status.
    json s = k.ke.empty() ? c : status(k.grup, c["id"], k.ke, "ket");
    EXPECT_EQ(s["lewat_tenggat"], k.lewat) << k.jenis << " " << k.tenggat << " " << k.ke;
  }
  json c = catat("mutu", "ncr", {{"tenggat", "2026-03-01"}});
  sql("UPDATE catatan SET tenggat = 'besok' WHERE id = '" + c["id"].get<std::string>() + "'");
  // The two are the open and the in-repair NCR due on the 9th. The one due today, the closed one,
  // and this last one with an unreadable due date do not count.
  EXPECT_EQ(ok("mutu.catatan_daftar", {{"proyek_id", "p1"}, {"jenis", "ncr"}})["ringkas"][0]["lewat_tenggat"], 2);
}

}  // namespace
}  // namespace kestrova::uji
