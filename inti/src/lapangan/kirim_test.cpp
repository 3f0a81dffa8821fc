// Submitting daily reports: the checks in their order, resends, one live
// report per author and day, corrections, the date window and the
// over-contract warning; the guards and installed volumes beneath them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "inti/src/lapangan/uji_lapangan.hpp"

namespace kestrova {
namespace {

// The helpers used below, such as laporan, kirim, tolakan_kirim and periksa, come from the base
// class. Its standard report is dated 5 March 2026 and holds attendance alone.
class Kirim : public uji::Lapangan {
 protected:
  // Everything a refused submission must leave as it was.
  json keadaan() {
    // The tables are stacked into one result of three columns, named after those of the first
    // SELECT. A single comparison therefore covers reports, their lines and the workers.
    auto r = db.semua(
        "SELECT id, status, diganti FROM lap_harian UNION ALL SELECT lap_id, item_id, volume FROM lap_volume "
        "UNION ALL SELECT lap_id, tukang_id, hadir FROM lap_absen UNION ALL SELECT id, nama, aktif FROM tukang");
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
};

// Each case spoils one thing in an otherwise valid report and expects that check's message and an
// unchanged database. The cases follow the order of the checks in kirim.
TEST_F(Kirim, TolakanBerurutanTidakMeninggalkanApaPun) {
  // p2 fails on its stage. p3 has the right stage and a contract row, but no start date, so it
  // gets past the first two tests of mulai_lapangan.
  sql("INSERT INTO proyek(id, nama, tahap, dibuat, diubah) VALUES ('p2', 'Tender', 'penawaran', '1', '1'), "
      "('p3', 'Tanpa SPMK', 'kontrak', '1', '1')");
  sql("INSERT INTO kontrak(proyek_id, nomor, tanggal, dibuat, diubah) VALUES ('p3', 'K-3', '2026-01-01', '1', '1')");
  const json baru_ok = json::array({{{"id", "tk-baru-0001"}, {"nama", "Joko"}}});
  const json alat = json::array({{{"nama", "Excavator"}}});
  auto dengan_alat = [&](json baris) { return json::array({baris}); };
  // `args` replaces whole keys of the standard report, and a null value removes the key. `galat`
  // needs to match only the start of the message, which lets the database case leave the engine's
  // own wording open.
  struct Kasus {
    std::string nama;
    json args;  // merged over a valid report
    std::string galat;
  };
  const std::vector<Kasus> kasus = {
      {"proyek", {{"proyek_id", nullptr}}, "Proyek wajib diisi."},
      {"nomor", {{"id", "  "}}, "Nomor laporan wajib diisi."},
      {"nomor pendek", {{"id", "lap-1"}}, "Nomor laporan tidak valid."},
      {"nomor garis bawah", {{"id", "lap_00000001"}}, "Nomor laporan tidak valid."},
      {"tahap", {{"proyek_id", "p2"}}, "Laporan lapangan dimulai setelah kontrak dicatat (tab Kontrak)."},
      {"spmk", {{"proyek_id", "p3"}},
       "Tanggal mulai kerja (SPMK) belum diisi di tab Kontrak. Minggu ke- dihitung dari tanggal itu."},
      {"tanggal", {{"tanggal", nullptr}}, "Tanggal wajib diisi."},
      {"lewat akhir bulan", {{"tanggal", "2026-02-30"}}, "Tanggal \"2026-02-30\" tidak valid."},
      {"garis miring", {{"tanggal", "2026/03/05"}}, "Tanggal \"2026/03/05\" tidak valid."},
      {"sebelum mulai", {{"tanggal", "2026-03-01"}}, "Tanggal laporan sebelum mulai kerja (2026-03-02)."},
      {"lusa", {{"tanggal", "2026-03-13"}}, "Tanggal laporan tidak boleh di masa depan."},
      {"ganti tak ada", {{"ganti_id", "lap-tidak-ada"}}, "Laporan yang diperbaiki tidak ditemukan."},
      {"cuaca", {{"cuaca", {{"pagi", "cerah"}, {"siang", "Cerah"}}}}, "Cuaca tidak dikenal."},
      {"hujan", {{"jam_hujan", 24.5}}, "Jam hujan maksimal 24."},
      // the first new worker is stored before the second is refused
      {"tukang baru", {{"tukang_baru", json::array({baru_ok[0], {{"nama", " "}}})}}, "Nama wajib diisi."},
      {"pekerjaan", {{"tukang_baru", baru_ok}, {"volume", json::array({{{"item_id", "i9"}, {"volume", 1}}})}},
       "Pekerjaan tidak ada di kontrak proyek ini."},
      {"volume teks", {{"volume", json::array({{{"item_id", "i1"}, {"volume", "dua"}}})}},
       "Volume I.1 \"Uraian i1\" harus angka."},
      {"volume kosong", {{"volume", json::array({{{"item_id", "i1"}}})}}, "Volume I.1 \"Uraian i1\" harus angka."},
      {"volume negatif", {{"volume", json::array({{{"item_id", "i2"}, {"volume", -1}}})}},
       "Volume I.2 \"Uraian i2\" tidak boleh negatif."},
      {"tukang asing", {{"absen", json::array({{{"tukang_id", "tk-lain-0001"}}})}},
       "Tukang tidak terdaftar di proyek ini."},
      {"hadir 2", {{"absen", json::array({{{"tukang_id", "tk-00000001"}, {"hadir", 2}}})}},
       "Kehadiran: 1 (sehari) atau 0,5 (setengah hari)."},
      {"hadir 0", {{"absen", json::array({{{"tukang_id", "tk-00000001"}, {"hadir", 0}}})}},
       "Kehadiran: 1 (sehari) atau 0,5 (setengah hari)."},
      {"lembur", {{"absen", json::array({{{"tukang_id", "tk-00000001"}, {"lembur", 12.5}}})}}, "Lembur 0–12 jam."},
      {"hanya alat", {{"absen", json::array()}, {"alat", alat}},
       "Laporan masih kosong: isi tenaga yang hadir, pekerjaan, atau catatan (mis. libur karena hujan)."},
      {"jam kerja", {{"alat", dengan_alat({{"nama", "Excavator"}, {"jam", 25}})}}, "Alat \"Excavator\": jam kerja 0–24 jam."},
      {"jam teks", {{"alat", dengan_alat({{"nama", " Excavator "}, {"jam_idle", "lama"}})}},
       "Alat \"Excavator\": isian jam_idle harus angka."},
      {"jumlah jam", {{"alat", dengan_alat({{"nama", "Excavator"}, {"jam", 20}, {"jam_idle", "5"}})}},
       "Alat \"Excavator\": jam kerja + menganggur + rusak lebih dari 24 jam per unit."},
      {"hm", {{"alat", dengan_alat({{"nama", "Excavator"}, {"hm_awal", 1200}, {"hm_akhir", "1.100"}})}},
       "Alat \"Excavator\": HM akhir lebih kecil dari HM awal."},
      {"solar", {{"alat", dengan_alat({{"nama", "Excavator"}, {"solar", -1}})}},
       "Alat \"Excavator\": solar tidak boleh negatif."},
      // the table's key refuses a second line of one item, after the report
      // row and the new worker were written
      {"baris ganda",
       {{"tukang_baru", baru_ok},
        {"volume", json::array({{{"item_id", "i1"}, {"volume", 1}}, {{"item_id", "i1"}, {"volume", 2}}})}},
       "Galat database: "},
  };
  // Taken after the setup rows, so the comparisons in the loop see only what a refused submission
  // left behind.
  const json awal = keadaan();
  // All cases but those about the number itself send the same id. Had one of them been stored, the
  // next would be answered as a resend instead of refused.
  for (const auto& k : kasus) {
    json a = laporan("lap-00000001");
    for (auto& [kunci, nilai] : k.args.items()) {
      if (nilai.is_null()) a.erase(kunci);
      else a[kunci] = nilai;
    }
    std::string g = tolakan_kirim(a);
    EXPECT_TRUE(g.starts_with(k.galat)) << k.nama << ": " << g;
    EXPECT_EQ(keadaan(), awal) << k.nama;
  }
  // A worker id of another project cannot be taken over from a report.
  sql("INSERT INTO tukang(id, proyek_id, nama, dibuat) VALUES ('tk-p3-00001', 'p3', 'Lain', '1')");
  // The worker's own check refuses this, and kirim passes its message on unchanged. Without that
  // check a report for p1 could rename a worker of p3.
  EXPECT_EQ(tolakan_kirim(laporan("lap-00000001",
                                  {{"tukang_baru", json::array({{{"id", "tk-p3-00001"}, {"nama", "Joko"}}})}})),
            "Data tukang tidak cocok dengan proyeknya.");
}

// One report carries many loosely filled fields at once; the checks after it tell which are
// normalised, which are stored as sent and which are dropped.
TEST_F(Kirim, IsianYangDiterimaDisimpanDalamBentukBaku) {
  // The new worker is introduced and marked present in the same report, which works only because
  // workers are stored before attendance is read. The second i2 line is 0 without a note and must
  // vanish, or it would clash with the first.
  json r = kirim(laporan(
      "lap-00000001",
      {{"tanggal", " 2026-3-5 "},
       {"cuaca", {{"pagi", "cerah"}, {"siang", ""}, {"sore", 3}, {"angin", "kencang"}}},
       {"jam_hujan", "abc"},
       {"catatan", "  cor sloof  "},
       {"tukang_baru", json::array({{{"id", "tk-baru-0001"}, {"nama", " Joko "}}})},
       {"absen", json::array({{{"tukang_id", "tk-00000001"}, {"hadir", "0.5"}, {"lembur", 12}},
                              {{"tukang_id", "tk-baru-0001"}, {"hadir", 0.5}}})},
       {"volume", json::array({{{"item_id", "i1"}, {"volume", "1.234,5"}},
                               {{"item_id", "i2"}, {"volume", 0}, {"catatan", " as 1-3 "}},
                               {{"item_id", "i2"}, {"volume", "0"}}})},
       {"alat", json::array({{{"nama", "  "}, {"jam", 99}}, {{"nama", " Molen "}, {"jam", "8"}, {"jumlah", "x"}}})},
       {"bahan", json::array({{{"nama", "Semen"}, {"jumlah", 40}, {"satuan", "zak"}}, {{"jumlah", 1}}})}}));
  // The volume far above the contract is accepted and comes back as a warning. Numbers in the text
  // use a point for thousands and a comma for decimals.
  EXPECT_EQ(r, json({{"id", "lap-00000001"}, {"lebih_kontrak", json::array({"Uraian i1 (kumulatif 1.234,5 dari kontrak 10)"})}}));
  json h = satu("SELECT tanggal, cuaca, jam_hujan, catatan, alat, bahan, status, pembuat, pembuat_id, ganti_id "
                "FROM lap_harian");
  EXPECT_EQ(h["tanggal"], "2026-03-05");
  // The weather is kept whole, with the number under "sore" and the unknown part "angin", since
  // only text in the three known parts is checked.
  EXPECT_EQ(json::parse(h["cuaca"].get<std::string>()),
            json({{"pagi", "cerah"}, {"siang", ""}, {"sore", 3}, {"angin", "kencang"}}));
  // Rain hours that cannot be read are dropped without a refusal, unlike a volume or a machine's
  // hours.
  EXPECT_TRUE(h["jam_hujan"].is_null());
  EXPECT_EQ(h["catatan"], "cor sloof");
  // The nameless machine is gone together with its 99 hours. The other keeps the spaces in its
  // name and a `jumlah` that is no number, because cek_alat does not look at that field.
  EXPECT_EQ(json::parse(h["alat"].get<std::string>()),
            json::array({{{"nama", " Molen "}, {"jam", "8"}, {"jumlah", "x"}}}));
  // Two materials were sent; the one without a name was dropped.
  EXPECT_EQ(json::parse(h["bahan"].get<std::string>()).size(), 1u);
  EXPECT_EQ(h["status"], "diajukan");
  EXPECT_EQ(h["pembuat"], "Mandor A");
  EXPECT_TRUE(h["ganti_id"].is_null());
  auto vol = db.semua("SELECT item_id, volume, catatan FROM lap_volume ORDER BY item_id");
  ASSERT_TRUE(vol);
  // The text volume became a number, and the zero line survived for its note, which was trimmed.
  EXPECT_EQ(*vol, json::parse(R"([{"item_id":"i1","volume":1234.5,"catatan":""},
                                   {"item_id":"i2","volume":0.0,"catatan":"as 1-3"}])"));
  // hadir sent as text counts as a full day
  auto abs = db.semua("SELECT tukang_id, hadir, lembur FROM lap_absen ORDER BY tukang_id");
  ASSERT_TRUE(abs);
  EXPECT_EQ(*abs, json::parse(R"([{"tukang_id":"tk-00000001","hadir":1.0,"lembur":12.0},
                                   {"tukang_id":"tk-baru-0001","hadir":0.5,"lembur":0.0}])"));
  // The name was trimmed and the missing trade became "Pekerja" on the way through simpan_tukang.
  EXPECT_EQ(satu("SELECT nama, keahlian, aktif FROM tukang WHERE id = 'tk-baru-0001'"),
            json({{"nama", "Joko"}, {"keahlian", "Pekerja"}, {"aktif", 1}}));

  // The stored form is what the one-report-a-day check compares.
  EXPECT_EQ(tolakan_kirim(laporan("lap-00000002")),
            "Anda sudah mengirim laporan tanggal 5 Maret 2026. Laporan yang terkirim tidak bisa diubah; minta site "
            "manager menolaknya bila perlu diperbaiki.");

  struct Hujan {
    json nilai;
    json tersimpan;
  };
  // Zero and less are stored as NULL, 24 is the highest accepted value, and text with a decimal
  // comma is read as a number.
  const std::vector<Hujan> hujan = {{0, nullptr}, {-2, nullptr}, {24, 24.0}, {"1,5", 1.5}};
  int n = 6;
  for (const auto& k : hujan) {
    std::string id = "lap-hujan-" + std::to_string(n);
    // Each case takes a day of its own, 6 to 9 March, because the same author may have one live
    // report a day. The date text is built for one-digit days, so a fifth case would need another
    // way to make it.
    kirim(laporan(id, {{"tanggal", "2026-03-0" + std::to_string(n++)}, {"jam_hujan", k.nilai}}));
    EXPECT_EQ(satu("SELECT jam_hujan FROM lap_harian WHERE id = '" + id + "'")["jam_hujan"], k.tersimpan) << k.nilai;
  }
}

// A resend must be answered even after the report was reviewed and even when its other fields
// would no longer pass.
TEST_F(Kirim, KirimUlangDijawabSudah) {
  kirim(laporan("lap-00000001", {{"volume", json::array({{{"item_id", "i1"}, {"volume", 2}}})}}));
  periksa("lap-00000001", "setujui");
  // Taken after the approval, so it also shows that a resend does not set the report back to
  // waiting.
  const json awal = keadaan();
  // Same author and project: answered at once, whatever the rest now holds.
  for (json lain : {laporan("lap-00000001"), laporan("lap-00000001", {{"tanggal", "kemarin"}, {"absen", 5}})})
    EXPECT_EQ(kirim(lain), json({{"id", "lap-00000001"}, {"sudah", true}}));
  EXPECT_EQ(keadaan(), awal);
  // Another author with the same id gets a refusal and not the "already stored" answer, which
  // would suggest that their own report had arrived.
  EXPECT_EQ(tolakan_kirim(laporan("lap-00000001", {{"_oleh_id", "u2"}})), "Nomor laporan sudah dipakai.");
  // p2 has no contract row, yet that is not what gets reported: the id is looked up before the
  // project's stage and contract.
  sql("INSERT INTO proyek(id, nama, tahap, dibuat, diubah) VALUES ('p2', 'Lain', 'kontrak', '1', '1')");
  EXPECT_EQ(tolakan_kirim(laporan("lap-00000001", {{"proyek_id", "p2"}})), "Nomor laporan sudah dipakai.");
  EXPECT_EQ(keadaan(), awal);
}

// Follows one day of one author through waiting, approved, rejected and corrected, and tries at
// each stage what may be sent. The steps build on each other and cannot be reordered.
TEST_F(Kirim, SatuLaporanHidupSehariDanPerbaikannya) {
  kirim(laporan("lap-a0000001"));
  const std::string SUDAH =
      "Anda sudah mengirim laporan tanggal 5 Maret 2026. Laporan yang terkirim tidak bisa diubah; minta site "
      "manager menolaknya bila perlu diperbaiki.";
  EXPECT_EQ(tolakan_kirim(laporan("lap-a0000002")), SUDAH);
  kirim(laporan("lap-b0000001", {{"_oleh_id", "u2"}}));  // another author, same day
  // Naming a report to correct avoids the same-day check, but the report named must be rejected,
  // and this one still waits for review.
  EXPECT_EQ(tolakan_kirim(laporan("lap-a0000002", {{"ganti_id", "lap-a0000001"}})),
            "Hanya laporan yang ditolak yang bisa diperbaiki.");
  periksa("lap-a0000001", "setujui");
  // Approval does not free the day: only a rejected or replaced report stops being live.
  EXPECT_EQ(tolakan_kirim(laporan("lap-a0000002")), SUDAH);
  EXPECT_EQ(tolakan_kirim(laporan("lap-a0000002", {{"ganti_id", "lap-a0000001"}})),
            "Hanya laporan yang ditolak yang bisa diperbaiki.");
  // Rejection opens the way for a correction and also takes the report out of the same-day check.
  periksa("lap-a0000001", "tolak", "Volume salah");

  // The correction needs an id of its own; its own author resending the
  // rejected id only hears that it is stored.
  EXPECT_EQ(kirim(laporan("lap-a0000001", {{"ganti_id", "lap-a0000001"}})),
            json({{"id", "lap-a0000001"}, {"sudah", true}}));
  // Another author without the review right may not correct it.
  EXPECT_EQ(tolakan_kirim(laporan("lap-b0000002", {{"_oleh_id", "u2"}, {"ganti_id", "lap-a0000001"}})),
            "Laporan itu dibuat orang lain.");
  // A correction is not held to the one-report-a-day rule nor to the date.
  kirim(laporan("lap-a0000002", {{"ganti_id", "lap-a0000001"}, {"tanggal", "2026-03-06"}}));
  // The link is stored on both sides: the old report is marked as replaced, and the new one names
  // it in `ganti_id`.
  EXPECT_EQ(satu("SELECT diganti FROM lap_harian WHERE id = 'lap-a0000001'")["diganti"], 1);
  EXPECT_EQ(satu("SELECT ganti_id FROM lap_harian WHERE id = 'lap-a0000002'")["ganti_id"], "lap-a0000001");
  // The reader of the rejected report is led to its correction, although the old row itself holds
  // just the mark.
  EXPECT_EQ(baca("lap-a0000001")["perbaikan"], "lap-a0000002");
  // Checked while lap-a0000001 is still rejected, so it is the replaced mark that refuses here and
  // not the status.
  EXPECT_EQ(tolakan_kirim(laporan("lap-a0000003", {{"ganti_id", "lap-a0000001"}})), "Laporan itu sudah diperbaiki.");
  // The rejected day is free again for an ordinary report.
  kirim(laporan("lap-a0000003"));

  // The site manager may correct someone else's rejected report; the
  // correction is theirs.
  periksa("lap-b0000001", "tolak", "Foto kurang");
  // The flag is the boolean true, the one value that kirim takes as the review right.
  kirim(laporan("lap-c0000001", {{"_oleh_id", "sm"}, {"_oleh", "SM Rina"}, {"_boleh_periksa", true},
                                 {"ganti_id", "lap-b0000001"}}));
  EXPECT_EQ(satu("SELECT pembuat_id FROM lap_harian WHERE id = 'lap-c0000001'")["pembuat_id"], "sm");

  sql("INSERT INTO proyek(id, nama, tahap, dibuat, diubah) VALUES ('p2', 'Lain', 'kontrak', '1', '1')");
  // The report is rejected, not yet replaced and by the same author, so its project is the one
  // thing left that can refuse it.
  sql("INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, status) VALUES "
      "('lap-p2-00001', 'p2', '2026-03-05', 'u1', 'Mandor A', '1', 'ditolak')");
  EXPECT_EQ(tolakan_kirim(laporan("lap-a0000009", {{"ganti_id", "lap-p2-00001"}})),
            "Laporan yang diperbaiki dari proyek lain.");
}

// "Today" follows the company's time zone, not UTC, and one day beyond it is accepted. The last
// good date is therefore today plus one in that zone.
TEST_F(Kirim, BesokMenurutZonaPerusahaanDiterima) {
  // The clock stands at 10 March 20:00 UTC, 11 March in WIB.
  kirim(laporan("lap-00000001", {{"tanggal", "2026-03-12"}}));
  // With 11 March as today in WIB, the 12th above was the last accepted day. Counted in UTC, even
  // the 12th would have been refused.
  EXPECT_EQ(tolakan_kirim(laporan("lap-00000002", {{"tanggal", "2026-03-13"}})),
            "Tanggal laporan tidak boleh di masa depan.");
  kirim(laporan("lap-00000003", {{"tanggal", "2026-03-02"}}));  // the start day itself
  // 11 March 16:30 UTC: still the 11th in WIB, already the 12th in WIT.
  atur_jam_uji(*tanggal_ke_hari("2026-03-11") * 86'400'000 + 16 * 3'600'000 + 30 * 60'000);
  EXPECT_EQ(tolakan_kirim(laporan("lap-00000004", {{"tanggal", "2026-03-13"}})),
            "Tanggal laporan tidak boleh di masa depan.");
  atur_zona("WIT");
  // The same report that was just refused now passes: the clock has not moved, but today is the
  // 12th in WIT, which makes the 13th tomorrow.
  kirim(laporan("lap-00000004", {{"tanggal", "2026-03-13"}}));
  atur_zona("WIB");
}

// Three reports raise the totals up to the limit and then past it. The warning counts approved and
// waiting volume together, this report included.
TEST_F(Kirim, PeringatanMelebihiKontrak) {
  kirim(laporan("lap-00000001", {{"tanggal", "2026-03-03"}, {"volume", json::array({{{"item_id", "i1"}, {"volume", 6}}})}}));
  periksa("lap-00000001", "setujui");
  // approved 6 + this 4 = exactly the contract's 10
  json r = kirim(laporan("lap-00000002", {{"tanggal", "2026-03-04"},
                                          {"volume", json::array({{{"item_id", "i1"}, {"volume", "4"}},
                                                                  {{"item_id", "i2"}, {"volume", 5}}})}}));
  // i1 stands at 6 + 4 = 10 of 10 and i2 at 5 of 5; reaching the limit exactly gives no warning.
  EXPECT_EQ(r["lebih_kontrak"], json::array());
  // waiting 4 counts too; i2 has no contract volume, its estimate 5 holds
  r = kirim(laporan("lap-00000003", {{"volume", json::array({{{"item_id", "i1"}, {"volume", 0.001}},
                                                             {{"item_id", "i2"}, {"volume", 2.34567}}})}}));
  // i1 stands at 10 + 0.001. i2 stands at 5 + 2.34567 = 7.34567, shown rounded to three decimals.
  EXPECT_EQ(r["lebih_kontrak"], json::array({"Uraian i1 (kumulatif 10,001 dari kontrak 10)",
                                             "Uraian i2 (kumulatif 7,346 dari kontrak 5)"}));
  // Both lines are stored in full; the warning neither refuses nor cuts a volume.
  EXPECT_EQ(hitung("SELECT count(*) FROM lap_volume WHERE lap_id = 'lap-00000003'"), 2);
}

// Checks the split into approved and waiting volume, the date limit and the running totals against
// one set of rows.
TEST_F(Kirim, VolumeTerpasangDanBatasTanggal) {
  // Written straight to the table, past the checks of kirim, so that a report with an unreadable
  // date can exist. l4 is rejected, and its 100 would stand out in any sum that wrongly took it
  // in.
  sql("INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, status) VALUES "
      "('l1', 'p1', '2026-03-03', 'u1', '', '1', 'disetujui'), ('l2', 'p1', '2026-03-04', 'u1', '', '2', 'disetujui'), "
      "('l3', 'p1', '2026-03-05', 'u1', '', '3', 'diajukan'), ('l4', 'p1', '2026-03-05', 'u2', '', '4', 'ditolak'), "
      "('l5', 'p1', 'kemarin', 'u2', '', '5', 'disetujui')");
  sql("INSERT INTO lap_volume(lap_id, item_id, volume) VALUES ('l1', 'i1', 5), ('l2', 'i1', 3), ('l3', 'i1', 2), "
      "('l4', 'i1', 100), ('l3', 'i2', 1.5), ('l5', 'i1', 0.25)");
  auto semua = volume_terpasang(db, "p1");
  ASSERT_TRUE(semua) << semua.error();
  // Approved are 5 + 3 + 0.25, the last from the report dated "kemarin", which counts when no
  // limit is set. The 2 of l3 is waiting.
  EXPECT_EQ(semua->at("i1"), std::make_pair(8.25, 2.0));
  EXPECT_EQ(semua->at("i2"), std::make_pair(0.0, 1.5));  // only awaiting review
  // i9 has no total and is expected to be missing from the map, not present with 0. The running
  // total makes no split: 8.25 + 2 = 10.25.
  auto dua = volume_kumulatif_item(db, "p1", {"i1", "i9"});
  ASSERT_TRUE(dua) << dua.error();
  EXPECT_EQ(*dua, (std::unordered_map<std::string, double>{{"i1", 10.25}}));
  struct Batas {
    std::string sampai;
    double disetujui, diajukan;
  };
  // The limit includes its own day: 3 March gives 5, 4 March gives 5 + 3 = 8, and 5 March adds the
  // waiting 2. The 0.25 with the unreadable date is missing under each limit.
  for (const auto& b : std::vector<Batas>{{"2026-03-04", 8, 0}, {"2026-03-03", 5, 0}, {"2026-03-02", 0, 0},
                                          {"2026-03-05", 8, 2}}) {
    auto v = volume_terpasang(db, "p1", *tanggal_ke_hari(b.sampai));
    ASSERT_TRUE(v) << v.error();
    auto p = v->contains("i1") ? v->at("i1") : std::make_pair(0.0, 0.0);
    EXPECT_EQ(p, std::make_pair(b.disetujui, b.diajukan)) << b.sampai;
  }
  // Reopened: it stops counting at once.
  sql("UPDATE lap_harian SET status = 'ditolak' WHERE id = 'l2'");
  // The 3 of l2 is gone: 8.25 - 3 = 5.25.
  EXPECT_EQ(volume_terpasang(db, "p1")->at("i1"), std::make_pair(5.25, 2.0));
  // The running total followed a plain SQL update, so it is kept up by the database and not by the
  // code that sends or reviews reports.
  EXPECT_EQ(volume_kumulatif_item(db, "p1", {"i1"})->at("i1"), 7.25);

  // No rows, or no readable date among them, gives no day at all instead of day 0.
  EXPECT_FALSE(hari_terakhir({}));
  EXPECT_FALSE(hari_terakhir({{"i1", 1, "kemarin"}, {"i1", 1, "2026-02-30"}}));
  // 9 March wins although it is written without zeros and stands between others; the unreadable
  // "x" is passed over, and the item does not matter.
  EXPECT_EQ(hari_terakhir({{"i1", 1, "2026-03-04"}, {"i1", 1, "x"}, {"i2", 1, "2026-3-9"}, {"i1", 1, "2026-03-05"}}),
            tanggal_ke_hari("2026-03-09"));
}

// The running totals the over-contract warning reads agree, after every
// kind of write that adds, changes or removes a counted line, with the
// lines summed afresh (up to rounding: the totals are added to and taken
// from in another order than a fresh sum adds).
TEST_F(Kirim, KumulatifSamaDenganJumlahUlangSetiapPenulisan) {
  // The second project has an item and a report of its own, so a total booked under the wrong
  // project would show up.
  sql("INSERT INTO proyek(id, nama, tahap, dibuat, diubah) VALUES ('p2', 'Lain', 'kontrak', '1', '1')");
  sql("INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES ('b2', 'p2', 1, 'B', '1', '1')");
  sql("INSERT INTO item(id, proyek_id, bagian_id, urut, uraian, satuan, volume, dibuat, diubah) VALUES "
      "('i3', 'p2', 'b2', 1, 'Lain', 'm', 4, '1', '1')");
  sql("INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, status) VALUES "
      "('lap-p2-00001', 'p2', '2026-03-05', 'u1', 'Mandor A', '1', 'disetujui')");
  // Gives an object with one key, ready to be merged into a report. Where a step sets other keys
  // too, it takes the array out again with ["volume"].
  auto isi = [](std::initializer_list<std::pair<const char*, double>> v) {
    json d = json::array();
    for (auto [item, volume] : v) d.push_back({{"item_id", item}, {"volume", volume}});
    return json{{"volume", d}};
  };
  // `tulis` is run later, in list order, on one shared database. Each step starts from what the
  // earlier ones left, so moving one changes what the later ones test.
  struct Langkah {
    const char* nama;
    std::function<void()> tulis;
  };
  // The first two reports bring i1 to 0.1 + 0.7 = 0.8, fractions without an exact binary form. The
  // resend with 9 must add nothing, and approval must not change a total, since waiting volume
  // already counted.
  const std::vector<Langkah> langkah = {
      {"dikirim", [&] { kirim(laporan("lap-a0000001", isi({{"i1", 0.1}, {"i2", 0.2}}))); }},
      {"dikirim lagi", [&] {
         kirim(laporan("lap-a0000002", {{"tanggal", "2026-03-06"}, {"volume", isi({{"i1", 0.7}})["volume"]}}));
       }},
      {"dikirim lagi (dikirim ulang)", [&] { kirim(laporan("lap-a0000002", isi({{"i1", 9}}))); }},
      {"ditolak pengiriman", [&] {
         // i9 is unknown, so the whole report is refused and the valid 3 for i1 must not reach the
         // total. Any refusal text will do here.
         EXPECT_NE(tolakan_kirim(laporan("lap-a0000009", {{"tanggal", "2026-03-07"},
                                                         {"volume", isi({{"i1", 3}, {"i9", 1}})["volume"]}})),
                   "(diterima)");
       }},
      {"disetujui", [&] { periksa("lap-a0000001", "setujui"); }},
      {"diajukan ditolak", [&] { periksa("lap-a0000002", "tolak", "Salah hitung"); }},
      {"perbaikan", [&] {
         // The rejection before this took 0.7 off i1, leaving 0.1; the correction adds 0.3. The
         // total follows the report's status, not the mark that it was replaced.
         kirim(laporan("lap-a0000003",
                       {{"tanggal", "2026-03-06"}, {"ganti_id", "lap-a0000002"}, {"volume", isi({{"i1", 0.3}})["volume"]}}));
       }},
      {"disetujui dibuka ulang", [&] { periksa("lap-a0000001", "tolak", "Foto kurang"); }},
      {"proyek lain", [&] { vol("lap-p2-00001", "i3", 1.25); }},
      {"baris diubah", [&] { sql("UPDATE lap_volume SET volume = 2.5 WHERE lap_id = 'lap-a0000003'"); }},
      {"baris pindah pekerjaan", [&] {
         // A line that changes its item must leave one total and enter another: 2.5 moves from i1
         // to i2.
         sql("UPDATE lap_volume SET item_id = 'i2' WHERE lap_id = 'lap-a0000003' AND item_id = 'i1'");
       }},
      {"baris dihapus", [&] { sql("DELETE FROM lap_volume WHERE lap_id = 'lap-p2-00001'"); }},
      {"laporan dihapus", [&] {
         kirim(laporan("lap-a0000004", {{"tanggal", "2026-03-08"}, {"volume", isi({{"i1", 1}, {"i2", 1}})["volume"]}}));
         // Only the report is deleted here, yet its 2.5 must leave i2's total as well: 2.5 + 1
         // falls back to 1.
         sql("DELETE FROM lap_harian WHERE id = 'lap-a0000003'");
       }},
      {"pekerjaan dihapus", [&] { sql("DELETE FROM item WHERE id = 'i2'"); }},
      {"proyek dihapus", [&] { sql("DELETE FROM proyek WHERE id = 'p1'"); }},
  };
  // Both queries name their columns alike, so this one reader serves the stored totals and the
  // fresh sums, keyed by item and project.
  auto peta = [&](const std::string& q) {
    std::map<std::pair<std::string, std::string>, double> m;
    auto r = db.semua(q);
    EXPECT_TRUE(r) << r.error();
    // Totals of about zero are skipped: a stored row may remain at 0 after its lines were rejected
    // or moved, while the fresh sum then has no row at all.
    if (r)
      for (const auto& b : *r)
        if (std::abs(b["v"].get<double>()) > 1e-9) m[{b["item_id"], b["proyek_id"]}] = b["v"];
    return m;
  };
  // The comparison runs after each step and not once at the end, since a later step could hide an
  // earlier error. The trace puts the step's name into a failure.
  for (const auto& l : langkah) {
    SCOPED_TRACE(l.nama);
    l.tulis();
    auto simpan = peta("SELECT item_id, proyek_id, volume AS v FROM lap_kumulatif");
    // The reference is computed from the lines themselves and counts the same two statuses as
    // volume_terpasang.
    auto ulang = peta("SELECT v.item_id, h.proyek_id, sum(v.volume) AS v FROM lap_volume v JOIN lap_harian h ON "
                      "h.id = v.lap_id WHERE h.status IN ('diajukan', 'disetujui') GROUP BY 1, 2");
    // Equal sizes come first. After that, going through the fresh sums is enough: a key missing
    // among the stored ones reads as 0 and fails, as each fresh sum kept is further from 0 than
    // the margin.
    ASSERT_EQ(simpan.size(), ulang.size());
    for (const auto& [k, v] : ulang) EXPECT_NEAR(simpan[k], v, 1e-9) << k.first << " " << k.second;
  }
  // The comparison above ignores zeros, so the rows are counted here: deleting a project must
  // remove its totals, not just bring them to 0.
  EXPECT_EQ(hitung("SELECT count(*) FROM lap_kumulatif WHERE proyek_id = 'p1'"), 0);
}

// Tests the two guards directly, without a report around them.
TEST_F(Kirim, PenjagaMulaiDanTanggal) {
  auto m = mulai_lapangan(db, "p1");
  ASSERT_TRUE(m) << m.error();
  EXPECT_EQ(m->mulai, *tanggal_ke_hari("2026-03-02"));
  EXPECT_EQ(m->waktu_hari, 120);
  // A missing duration is no refusal, unlike a missing start date.
  sql("UPDATE kontrak SET waktu_hari = NULL");
  EXPECT_EQ(mulai_lapangan(db, "p1")->waktu_hari, 0);
  // A start date that is filled in but impossible gets the message about an invalid date, not the
  // one about a missing date.
  sql("UPDATE kontrak SET mulai = '2026-3-32'");
  EXPECT_EQ(mulai_lapangan(db, "p1").error(), "Tanggal \"2026-3-32\" tidak valid.");
  // A project that does not exist fails the stage test and gets its message, so the contract row
  // is not looked for.
  EXPECT_EQ(mulai_lapangan(db, "p9").error(), "Laporan lapangan dimulai setelah kontrak dicatat (tab Kontrak).");

  EXPECT_EQ(periksa_tanggal("2025-1-5").value(), *tanggal_ke_hari("2025-01-05"));
  // Covers months and days out of range, an extra part, slashes, a leading space and 29 February
  // in a year that is not a leap year. The guard does not trim; in a report, the spaces around the
  // date are gone before it is called.
  for (std::string salah : {"2025-13-01", "2025-00-10", "2025-01-32", "2025-01-01-1", "2025/01/01", " 2025-01-01",
                            "2025-02-29"})
    EXPECT_EQ(periksa_tanggal(salah).error(), "Tanggal \"" + salah + "\" tidak valid.") << salah;
}

}  // namespace
}  // namespace kestrova
