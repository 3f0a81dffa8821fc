/*
 * Tests saving the PHO and FHO records, their status workflow and the construction's service life
 * against the fixture's database. The helpers call the operations as a client would, while the
 * fixture's functions write rows directly to set up a state without passing the workflow's checks.
 * Most tests run a table of cases and compare either the stored column or the exact refusal text.
 * Where a table shares one record, the values left by one case can matter to the next, so the
 * order of the rows counts.
 */
#include <gtest/gtest.h>

#include "inti/src/penutupan/uji_penutupan.hpp"

namespace kestrova::uji {
namespace {

class Serah : public UjiPenutupan {
 protected:
  // `tambahan` is merged last, so a test can override the default keys as well as add to them.
  HasilOperasi simpan(const std::string& jenis, json tambahan = json::object()) {
    json a = {{"proyek_id", "p1"}, {"jenis", jenis}, {"_oleh", "Bu Keu"}};
    a.update(tambahan);
    return penutupan_serah_simpan(db, a);
  }
  // The name differs from the one in `simpan`, so a test can tell who saved a record from who
  // approved it.
  HasilOperasi status(const std::string& id, const std::string& aksi, const std::string& catatan = "") {
    return penutupan_serah_status(db, {{"id", id}, {"aksi", aksi}, {"catatan", catatan}, {"_oleh", "Pak PPK"}});
  }
  // status, or the error text, and the notices after it.
  std::string hasil_status(const std::string& id, const std::string& aksi, const std::string& catatan = "") {
    // Notices follow the status, each after " | ", so a comparison with the bare status also
    // proves that there were none.
    auto r = status(id, aksi, catatan);
    if (!r) return r.error();
    std::string s = (*r)["status"].get<std::string>();
    for (const auto& i : (*r)["info"]) s += " | " + i.get<std::string>();
    return s;
  }
  // The names are joined into the SQL text, so use it with fixed column names and ids only.
  json kolom(const std::string& id, const std::string& kolom) {
    return satu("SELECT " + kolom + " AS v FROM serah_terima WHERE id = '" + id + "'")["v"];
  }
};

// The contract's 0 is treated like a missing number: the record gets NULL rather than a period of
// no days.
TEST_F(Serah, SimpanPertamaMenyalinHariKontrakYangPositif) {
  struct Kasus {
    json kontrak;
    json hasil;
  } kasus[] = {{180, 180}, {0, nullptr}, {nullptr, nullptr}};
  for (const auto& k : kasus) {
    // The days are copied only when the record is created, so each case has to start without one.
    sql("DELETE FROM serah_terima");
    atur("kontrak", "proyek_id", "p1", {{"pemeliharaan_hari", k.kontrak}});
    auto r = simpan("pho", {{"id", "pho-dari-klien-1"}});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ((*r)["id"], "pho-dari-klien-1");
    EXPECT_EQ(kolom("pho-dari-klien-1", "pelihara_hari"), k.hasil) << k.kontrak;
  }
  // The second save edits the same record, whatever id it sends.
  auto r = simpan("pho", {{"id", "pho-lain-2222"}, {"mohon_nomor", " 01/SP "}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["id"], "pho-dari-klien-1");
  EXPECT_EQ(kolom("pho-dari-klien-1", "mohon_nomor"), "01/SP");
  EXPECT_EQ(kolom("pho-dari-klien-1", "pembuat"), "Bu Keu");
  // An id the client may not make is replaced by a new one.
  sql("DELETE FROM serah_terima");
  r = simpan("pho", {{"id", "a b"}});
  ASSERT_TRUE(r) << r.error();
  // 36 characters is the text form of a UUID, 32 hex digits and 4 hyphens; "a b" would have been
  // 3.
  EXPECT_EQ((*r)["id"].get<std::string>().size(), 36u);
}

// One refusal at a time, in states where nothing earlier in the operation would stop the save
// first.
TEST_F(Serah, SimpanDitolak) {
  EXPECT_EQ(galat(simpan("spk")), "Jenis serah terima tidak dikenal (pho / fho).");
  EXPECT_EQ(galat(simpan("")), "Jenis serah terima wajib diisi.");
  EXPECT_EQ(galat(simpan("fho")), "Serah terima akhir (FHO) diajukan setelah BA serah terima pertama (PHO) dicatat.");
  // A submitted PHO is not enough to start the FHO; it has to be approved.
  serah("pho", {{"status", "diajukan"}});
  EXPECT_EQ(galat(simpan("fho")), "Serah terima akhir (FHO) diajukan setelah BA serah terima pertama (PHO) dicatat.");
  sql("UPDATE proyek SET tutup_arsip = '2026-09-01'");
  EXPECT_EQ(galat(simpan("pho")),
            "Proyek sudah diarsipkan (selesai). Direktur dapat membuka arsip di tab Penutupan bila perlu diubah.");
  // The archive mark is taken off again so that the project's stage is the one thing left to
  // refuse.
  sql("UPDATE proyek SET tutup_arsip = NULL, tahap = 'penawaran'");
  EXPECT_EQ(galat(simpan("pho")), "Perubahan kontrak dibuat setelah kontrak dicatat (tab Kontrak).");
}

// All cases edit the same PHO, and each accepted value stays for the rows below. That is how the
// number 5 can show that the date from the first row was kept, and null that the 200 was.
TEST_F(Serah, TanggalDanAngkaDibacaSatuPerSatu) {
  serah("pho");
  struct Kasus {
    json args;
    std::string kolom;
    json tersimpan;  // the column after a success, or the error text
  } kasus[] = {
      {{{"ba_tanggal", "2026-3-2"}}, "ba_tanggal", "2026-03-02"},
      {{{"ba_tanggal", "2026-13-02"}}, "", "Tanggal BA tidak valid (format TTTT-BB-HH)."},
      {{{"ba_tanggal", 5}}, "ba_tanggal", "2026-03-02"},  // not a text: unchanged
      {{{"ba_tanggal", ""}}, "ba_tanggal", ""},
      {{{"jaminan_kembali", "x"}}, "", "Tanggal jaminan dikembalikan tidak valid (format TTTT-BB-HH)."},
      {{{"pelihara_hari", "200"}}, "pelihara_hari", 200},
      {{{"pelihara_hari", nullptr}}, "pelihara_hari", 200},
      {{{"pelihara_hari", " "}}, "pelihara_hari", nullptr},
      {{{"pelihara_hari", 0}}, "", "Lama pemeliharaan harus bilangan hari ≥ 1."},
      {{{"pelihara_hari", 1.5}}, "", "Lama pemeliharaan harus bilangan hari ≥ 1."},
      {{{"pelihara_hari", 36501}}, "", "Lama pemeliharaan harus bilangan hari ≥ 1."},
      {{{"pelihara_hari", 36500}}, "pelihara_hari", 36500},
      {{{"pelihara_hari", "enam bulan"}}, "", "Lama pemeliharaan harus angka (hari)."},
      {{{"jaminan_nilai", "1.250.000"}}, "jaminan_nilai", 1250000.0},
      {{{"jaminan_nilai", -1}}, "", "Nilai jaminan tidak boleh negatif."},
      {{{"jaminan_nilai", "Rp"}}, "", "Nilai jaminan harus angka (Rp)."},
      {{{"jaminan_nilai", ""}}, "jaminan_nilai", nullptr},
      {{{"perpanjang_hari", ""}}, "", "Perpanjangan harus angka (hari)."},
      {{{"perpanjang_hari", -1}}, "", "Perpanjangan harus bilangan hari ≥ 0."},
      {{{"perpanjang_hari", 36501}, {"perpanjang_alasan", "surat"}}, "", "Perpanjangan harus bilangan hari ≥ 0."},
      {{{"perpanjang_hari", 10}, {"perpanjang_alasan", "  "}},
       "",
       "Tulis alasan / dasar perpanjangan masa pemeliharaan (mis. surat PPK, SSUK 78.8)."},
      {{{"perpanjang_hari", 10}, {"perpanjang_alasan", " Surat PPK 12 "}}, "perpanjang_alasan", "Surat PPK 12"},
      {{{"perpanjang_hari", 0}}, "perpanjang_hari", 0},
  };
  for (const auto& k : kasus) {
    // Each save runs in its own transaction, and only a successful one is completed with
    // `selesai`. A refusal therefore leaves nothing behind for the next case.
    auto tx = Tx::mulai(db);  // the gate's savepoint
    ASSERT_TRUE(tx);
    auto r = simpan("pho", k.args);
    if (r) ASSERT_TRUE(tx->selesai());
    // `kolom` is empty in the rows that expect a refusal, since the error text is compared there
    // instead.
    json dapat = r ? kolom("p1-pho", k.kolom) : json(r.error());
    EXPECT_EQ(dapat, k.tersimpan) << k.args.dump();
  }
  EXPECT_EQ(kolom("p1-pho", "perpanjang_alasan"), "");  // 0 with no reason clears it
}

// Approval freezes the data of the BA, while the return of the guarantee, the notes and the
// extension stay editable.
TEST_F(Serah, SetelahDisetujuiHanyaKolomTerbuka) {
  pho_disetujui();
  EXPECT_EQ(galat(simpan("pho", {{"jaminan_kembali", "2026-09-01"}})), "(berhasil)");
  EXPECT_EQ(galat(simpan("pho", {{"catatan", "ok"}})), "(berhasil)");
  EXPECT_EQ(galat(simpan("pho", {{"perpanjang_hari", 5}, {"perpanjang_alasan", "Surat"}})), "(berhasil)");
  const std::string kunci = "BA sudah dicatat dan dikunci. Buka ulang dulu (hak setujui, dengan alasan) untuk mengubahnya.";
  // One locked key refuses the whole save, even as null and next to a field that is open.
  EXPECT_EQ(galat(simpan("pho", {{"catatan", "x"}, {"ba_nomor", nullptr}})), kunci);
  EXPECT_EQ(galat(simpan("pho", {{"ba_nomor", "BA-PHO"}})), kunci);
  // An approved FHO closes the extension.
  serah("fho", {{"status", "disetujui"}});
  EXPECT_EQ(galat(simpan("pho", {{"perpanjang_hari", 6}, {"perpanjang_alasan", "Surat"}})),
            "FHO sudah dicatat; masa pemeliharaan tidak bisa diperpanjang.");
  // The FHO is approved here too, but the extension is not among the locked keys, so the refusal
  // comes from the check of the kind.
  EXPECT_EQ(galat(simpan("fho", {{"perpanjang_hari", 1}})), "Perpanjangan dicatat pada data PHO (masa pemeliharaan).");
}

// Each action from each status: the new status, or the refusal.
TEST_F(Serah, AlurStatus) {
  // The letter, the BA and the dates are complete, so in this table the status, the action and the
  // note alone decide the result.
  serah("pho", {{"mohon_nomor", "SP-1"}, {"mohon_tanggal", "2026-03-01"}, {"ba_nomor", "BA-1"},
                {"ba_tanggal", "2026-03-02"}, {"selesai_tanggal", "2026-03-01"}});
  // Both items are reported in full, which keeps the progress notice out of the "ajukan" result.
  laporan("l1", {{"p1-i1", 100}, {"p1-i2", 10}});
  struct Kasus {
    std::string status, aksi, catatan, hasil;
  } kasus[] = {
      {"draf", "ajukan", "", "diajukan"},
      {"diajukan", "tarik", "", "draf"},
      {"diajukan", "tolak", "", "Tulis hasil pemeriksaan / alasan penolakan dari pengawas/PPK."},
      {"diajukan", "tolak", "Belum rapi", "draf"},
      {"diajukan", "setujui", "", "disetujui"},
      {"disetujui", "buka", " ", "Tulis alasan membuka ulang BA yang sudah dicatat."},
      {"disetujui", "buka", "Salah tanggal", "draf"},
      {"draf", "setujui", "", "Data serah terima pertama (PHO) berstatus draf; aksi \"setujui\" tidak bisa dilakukan."},
      {"disetujui", "ajukan", "",
       "Data serah terima pertama (PHO) berstatus disetujui; aksi \"ajukan\" tidak bisa dilakukan."},
      {"diajukan", "hapus", "", "Data serah terima pertama (PHO) berstatus diajukan; aksi \"hapus\" tidak bisa dilakukan."},
  };
  for (const auto& k : kasus) {
    // The status is forced directly before each action, so no row depends on how the one above
    // ended.
    atur("serah_terima", "id", "p1-pho", {{"status", k.status}});
    EXPECT_EQ(hasil_status("p1-pho", k.aksi, k.catatan), k.hasil) << k.status << " × " << k.aksi;
  }
  EXPECT_EQ(galat(status("tidak-ada", "ajukan")), "Data serah terima tidak ditemukan.");
}

// Takes one record through submit, reject, submit, approve and reopen, to follow what happens to
// the note and the approver's name on the way.
TEST_F(Serah, CatatanTolakDanBukaUlang) {
  serah("pho", {{"mohon_nomor", "SP-1"}, {"mohon_tanggal", "2026-03-01"}, {"ba_nomor", "BA-1"},
                {"ba_tanggal", "2026-03-02"}, {"selesai_tanggal", "2026-03-01"}});
  laporan("l1", {{"p1-i1", 100}, {"p1-i2", 10}});
  ASSERT_TRUE(status("p1-pho", "ajukan"));
  ASSERT_TRUE(status("p1-pho", "tolak", " Volume kurang "));
  // The note is trimmed and gets the name of the person who rejected.
  EXPECT_EQ(kolom("p1-pho", "status_catatan"), "Ditolak Pak PPK: Volume kurang");
  ASSERT_TRUE(status("p1-pho", "ajukan"));
  // Submitting again clears the rejection's note.
  EXPECT_EQ(kolom("p1-pho", "status_catatan"), "");
  ASSERT_TRUE(status("p1-pho", "setujui"));
  EXPECT_EQ(kolom("p1-pho", "status_catatan"), "");
  EXPECT_EQ(kolom("p1-pho", "setuju_oleh"), "Pak PPK");
  ASSERT_TRUE(status("p1-pho", "buka", "Salah"));
  EXPECT_EQ(kolom("p1-pho", "status_catatan"), "Dibuka ulang Pak PPK: Salah");
  // Reopening does not erase who approved; the name stands until the next approval.
  EXPECT_EQ(kolom("p1-pho", "setuju_oleh"), "Pak PPK");
}

// A missing letter number refuses the submission, while unfinished work or a late request only
// adds a notice.
TEST_F(Serah, AjukanMemberiTahuTanpaMenolak) {
  serah("pho", {{"mohon_tanggal", "2026-03-01"}});
  EXPECT_EQ(hasil_status("p1-pho", "ajukan"), "Isi nomor dan tanggal surat permohonan dulu.");
  atur("serah_terima", "id", "p1-pho", {{"mohon_nomor", "SP-1"}});
  laporan("l1", {{"p1-i1", 50}, {"p1-i2", 10}});  // 100.000 of 150.000
  EXPECT_EQ(hasil_status("p1-pho", "ajukan"),
            "diajukan | Prestasi fisik terverifikasi baru 66,67% — PHO diajukan setelah pekerjaan selesai 100% (SSUK "
            "33.1).");
  // The draft has to go before an approved PHO is set up for the same project.
  sql("DELETE FROM serah_terima");
  pho_disetujui("2026-03-02", {{"pelihara_hari", 180}, {"perpanjang_hari", 10}});
  // The period ends 190 days after 2 March, on 8 September. The letter of 9 September is one day
  // past it, which brings the notice.
  serah("fho", {{"mohon_nomor", "SP-2"}, {"mohon_tanggal", "2026-09-09"}});
  EXPECT_EQ(hasil_status("p1-fho", "ajukan"), "diajukan | Masa pemeliharaan berakhir 8 September 2026.");
}

// Walks through the date checks in the order the approval makes them, each row mending what the
// row before was refused for.
TEST_F(Serah, PersetujuanPho) {
  // The fixed clock makes the limit for BA dates 11 March, one day ahead of today.
  jam("2026-03-10");
  serah("pho", {{"status", "diajukan"}, {"mohon_nomor", "SP-1"}, {"mohon_tanggal", "2026-03-01"}, {"ba_nomor", "BA-1"}});
  // Columns set by one row stay for the next: the BA date of 11 March from the fourth row also
  // serves the three rows after it.
  struct Kasus {
    json kolom;
    std::string hasil;
  } kasus[] = {
      {{{"ba_tanggal", ""}}, "Isi nomor dan tanggal BA serah terima pertama (PHO) yang ditandatangani dulu."},
      {{{"ba_tanggal", "2026-03-12"}}, "Tanggal BA tidak boleh di masa depan."},
      {{{"ba_tanggal", "2026-02-28"}}, "Tanggal BA tidak boleh sebelum tanggal surat permohonan."},
      {{{"ba_tanggal", "2026-03-11"}, {"selesai_tanggal", ""}},
       "Isi tanggal definitif pekerjaan selesai 100% (dimuat di BA PHO)."},
      {{{"selesai_tanggal", "2026-03-12"}}, "Tanggal selesai 100% tidak boleh sesudah tanggal BA PHO."},
      {{{"selesai_tanggal", "2026-01-04"}}, "Tanggal selesai 100% tidak boleh sebelum tanggal mulai kerja (SPMK)."},
      {{{"selesai_tanggal", "2026-03-11"}}, "(berhasil)"},  // tomorrow, on the BA day itself
  };
  for (const auto& k : kasus) {
    atur("serah_terima", "id", "p1-pho", k.kolom);
    EXPECT_EQ(galat(status("p1-pho", "setujui")), k.hasil) << k.kolom.dump();
    // Only the status is put back, which matters after a row that was approved.
    atur("serah_terima", "id", "p1-pho", {{"status", "diajukan"}});
  }
}

// Two majors block at first, one of them already repaired but not accepted. After they are
// accepted, the missing maintenance period is the next refusal.
TEST_F(Serah, PhoMenungguCacatMayorDanLamaPemeliharaan) {
  jam("2026-03-10");
  serah("pho", {{"status", "diajukan"}, {"mohon_nomor", "SP-1"}, {"mohon_tanggal", "2026-03-01"},
                {"ba_nomor", "BA-1"}, {"ba_tanggal", "2026-03-02"}, {"selesai_tanggal", "2026-03-01"}});
  cacat("c1", "pho", 1, {{"tingkat", "mayor"}});
  cacat("c2", "pho", 2, {{"tingkat", "mayor"}, {"status", "diperbaiki"}});
  cacat("c3", "pho", 3, {{"tingkat", "minor"}});
  EXPECT_EQ(galat(status("p1-pho", "setujui")),
            "Masih ada 2 cacat mayor yang perbaikannya belum diterima (no. 1 Retak c1; no. 2 Retak c2). Cacat mayor "
            "diperbaiki sebelum PHO (SSUK 33.4; Modul 04 PUPR).");
  sql("UPDATE cacat SET status = 'diterima' WHERE tingkat = 'mayor'");
  // With no days on the record and 0 on the contract, neither source gives a usable period.
  atur("kontrak", "proyek_id", "p1", {{"pemeliharaan_hari", 0}});
  EXPECT_EQ(galat(status("p1-pho", "setujui")),
            "Lama masa pemeliharaan belum diisi (dari SSKK) — isi di data PHO atau tab Kontrak.");
  // The record's own 180 is enough, although the contract still says 0.
  atur("serah_terima", "id", "p1-pho", {{"pelihara_hari", 180}});
  // The minor defect c3 is still open; it gives a notice and does not hold up the PHO.
  EXPECT_EQ(hasil_status("p1-pho", "setujui"), "disetujui | 1 cacat minor dibawa ke masa pemeliharaan.");
}

TEST_F(Serah, PersetujuanFhoSetelahMasaPemeliharaan) {
  // The clock stands after both BA dates used below, so neither is refused as lying in the future.
  jam("2026-09-20");
  pho_disetujui("2026-03-02", {{"pelihara_hari", 180}, {"perpanjang_hari", 10}});
  // There is no request date here, so the comparison of the BA with the letter is skipped.
  serah("fho", {{"status", "diajukan"}, {"ba_nomor", "BA-2"}, {"ba_tanggal", "2026-09-07"}});
  EXPECT_EQ(galat(status("p1-fho", "setujui")),
            "Masa pemeliharaan baru berakhir 8 September 2026 (PHO + lama pemeliharaan + perpanjangan). BA FHO dicatat "
            "setelah itu (SSUK 33.9).");
  // The planned day itself is accepted, and the approval goes on to the defects.
  atur("serah_terima", "id", "p1-fho", {{"ba_tanggal", "2026-09-08"}});
  // Open defects of both phases count. The list is sorted by phase and then number, and
  // "pemeliharaan" sorts before "pho", so no. 2 of c3 comes before no. 1 of c1.
  cacat("c1", "pho", 1);
  cacat("c2", "pemeliharaan", 1, {{"status", "diterima"}});
  cacat("c3", "pemeliharaan", 2, {{"status", "diperbaiki"}});
  EXPECT_EQ(galat(status("p1-fho", "setujui")),
            "Masih ada 2 perbaikan yang belum diterima (no. 2 Retak c3; no. 1 Retak c1). Semua kewajiban pemeliharaan "
            "dipenuhi dulu (SSUK 33.11).");
  sql("UPDATE cacat SET status = 'diterima'");
  EXPECT_EQ(hasil_status("p1-fho", "setujui"), "disetujui");
  // Without an approved PHO there is no end of maintenance to wait for.
  atur("serah_terima", "id", "p1-pho", {{"status", "draf"}});
  atur("serah_terima", "id", "p1-fho", {{"status", "diajukan"}});
  EXPECT_EQ(galat(status("p1-fho", "setujui")), "BA PHO belum dicatat.");
}

// A record can be reopened only while nothing later rests on it: the FHO for a PHO, the approved
// retention bill for an FHO.
TEST_F(Serah, BukaUlangDijagaRekamanBerikutnya) {
  pho_disetujui();
  serah("fho", {{"status", "disetujui"}});
  EXPECT_EQ(galat(status("p1-pho", "buka", "Salah")),
            "Data FHO sudah dibuat; PHO tidak bisa dibuka ulang. Hapus/buka FHO dulu.");
  struct Kasus {
    std::string status_retensi, hasil;
  } kasus[] = {
      {"draf", "(berhasil)"},
      {"diajukan", "(berhasil)"},
      {"disetujui", "Pencairan retensi sudah disetujui/dibayar; FHO tidak bisa dibuka ulang."},
      {"dibayar", "Pencairan retensi sudah disetujui/dibayar; FHO tidak bisa dibuka ulang."},
  };
  tagihan("r1", "retensi", 1, json::object());
  for (const auto& k : kasus) {
    atur("termin", "id", "r1", {{"status", k.status_retensi}});
    // A successful reopening leaves the FHO as a draft, so it is approved again before each case.
    atur("serah_terima", "id", "p1-fho", {{"status", "disetujui"}});
    EXPECT_EQ(galat(status("p1-fho", "buka", "Salah")), k.hasil) << k.status_retensi;
  }
}

// Numbers are taken as a JSON number or as text, and the refusals tell a text that is no number
// from a number out of range.
TEST_F(Serah, UmurKonstruksi) {
  struct Kasus {
    json args;
    json hasil;
  } kasus[] = {
      {{{"umur_konstruksi", "10"}}, 10},
      {{{"umur_konstruksi", 1}}, 1},
      {{{"umur_konstruksi", 11}}, "Umur konstruksi 1–10 tahun (SSUK 79.2: paling lama 10 tahun)."},
      {{{"umur_konstruksi", 0}}, "Umur konstruksi 1–10 tahun (SSUK 79.2: paling lama 10 tahun)."},
      {{{"umur_konstruksi", 2.5}}, "Umur konstruksi 1–10 tahun (SSUK 79.2: paling lama 10 tahun)."},
      {{{"umur_konstruksi", "lama"}}, "Umur konstruksi harus angka (tahun)."},
      {json::object(), nullptr},
  };
  for (const auto& k : kasus) {
    json a = k.args;
    a["proyek_id"] = "p1";
    // Starting from 5 makes the last row meaningful: without the key the stored 5 is replaced by
    // NULL, not kept.
    atur("kontrak", "proyek_id", "p1", {{"umur_konstruksi", 5}});
    auto r = penutupan_atur(db, a);
    json dapat = r ? satu("SELECT umur_konstruksi FROM kontrak")["umur_konstruksi"] : json(r.error());
    EXPECT_EQ(dapat, k.hasil) << k.args.dump();
  }
}

}  // namespace
}  // namespace kestrova::uji
