// Opening bills: the refusals in the order the checks run, resends, the
// order of progress bills, the down payment and retention releases.
#include <gtest/gtest.h>

#include "inti/src/termin/termin.hpp"
#include "inti/src/termin/uji_termin.hpp"

namespace kestrova {
namespace {

// Fixture for calls through termin_buat against project p1. Tests use buat_ok where a bill must
// open and galat where a refusal text is expected; today is 2024-06-15 in these tests.
class Buat : public uji::UjiTermin {
 protected:
  void SetUp() override {
    UjiTermin::SetUp();
    // The items come to 100,000 × 1,000 + 50,000 × 2,000 = 200,000,000, and 222,000,000 with 11
    // percent added. The amounts expected in the down payment and retention tests follow from
    // these figures.
    proyek_kontrak("p1", 11, "pemerintah", {{"i1", 100000, 1000}, {"i2", 50000, 2000}}, {{"retensi", 5}});
  }
  HasilOperasi buat(json args) {
    // The project is filled in only when the key is absent, so a test can still send a blank one.
    if (!args.contains("proyek_id")) args["proyek_id"] = "p1";
    args["_oleh"] = "Pak Estimator";
    return termin_buat(db, args);
  }
  // A failure is recorded without stopping the test, and the caller then gets a null json.
  json buat_ok(json args) {
    auto r = buat(std::move(args));
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  // An unexpected success comes back as text with the created bill in it, so the failed comparison
  // shows what was opened.
  std::string galat(json args) {
    auto r = buat(std::move(args));
    return r ? "(berhasil) " + r->dump() : r.error();
  }
};

// Each case gets past the checks before the one it names. The id can be reused throughout because
// no case stores a bill.
TEST_F(Buat, PenolakanUrutPemeriksaan) {
  // p-tawar has not reached the contract stage. p-tanpa has, but no contract is recorded for it,
  // so it fails later, when the payment terms are loaded.
  proyek("p-tawar");
  proyek("p-tanpa", 0, 11, 0, "kontrak");
  atur_kontrak("p1", {{"uang_muka", 0}});
  struct Kasus {
    json args;
    std::string galat;
  };
  const std::string id = "tm-000000000001";
  // The order shows where two things are wrong at once: p-hilang also lacks a jenis, yet the stage
  // refusal wins. The bad ids cover 7 characters, 65 characters, a space and an underscore.
  const std::vector<Kasus> kasus = {
      {{{"proyek_id", " "}, {"id", id}, {"jenis", "termin"}}, "Proyek wajib diisi."},
      {{{"proyek_id", "p-tawar"}, {"id", id}, {"jenis", "termin"}},
       "Perubahan kontrak dibuat setelah kontrak dicatat (tab Kontrak)."},
      {{{"proyek_id", "p-hilang"}, {"id", id}}, "Perubahan kontrak dibuat setelah kontrak dicatat (tab Kontrak)."},
      {{{"jenis", "termin"}}, "Nomor tagihan wajib diisi."},
      {{{"id", "abcdefg"}, {"jenis", "termin"}}, "Nomor tagihan tidak valid."},
      {{{"id", std::string(65, 'a')}, {"jenis", "termin"}}, "Nomor tagihan tidak valid."},
      {{{"id", "abc defgh"}, {"jenis", "termin"}}, "Nomor tagihan tidak valid."},
      {{{"id", "abc_defgh"}, {"jenis", "termin"}}, "Nomor tagihan tidak valid."},
      {{{"id", id}}, "Jenis tagihan wajib diisi."},
      {{{"proyek_id", "p-tanpa"}, {"id", id}, {"jenis", "termin"}}, "Kontrak belum dicatat."},
      {{{"id", id}, {"jenis", "termin"}, {"tanggal", "2024-02-30"}}, "Tanggal tidak valid."},
      {{{"id", id}, {"jenis", "lain"}}, "Jenis tagihan tidak dikenal."},
      {{{"id", id}, {"jenis", "termin"}}, "Tanggal \"s.d.\" (akhir periode) wajib diisi."},
      {{{"id", id}, {"jenis", "termin"}, {"tanggal_sd", "31-05-2024"}}, "Tanggal s.d. tidak valid."},
      {{{"id", id}, {"jenis", "termin"}, {"tanggal_sd", "2024-06-17"}}, "Tanggal s.d. tidak boleh di masa depan."},
      {{{"id", id}, {"jenis", "uang_muka"}}, "Uang muka belum diatur di tab Kontrak (persen dari SSKK)."},
      {{{"id", id}, {"jenis", "retensi"}},
       "Retensi dicairkan setelah BA serah terima akhir (FHO) dicatat (SSUK 33.12). Lihat tab Penutupan."},
      {{{"id", id}, {"jenis", "retensi"}, {"bagian_id", "sb-hilang"}}, "Bagian tidak ditemukan."},
  };
  for (const auto& k : kasus) EXPECT_EQ(galat(k.args), k.galat) << k.args.dump();
  EXPECT_EQ(hitung_baris("SELECT count(*) FROM termin"), 0);

  // This comes after the table because it switches retention to a guarantee, which would hide the
  // hand-over and part refusals tested there.
  atur_kontrak("p1", {{"retensi_cara", "jaminan"}});
  EXPECT_EQ(galat({{"id", id}, {"jenis", "retensi"}}),
            "Retensi diganti jaminan pemeliharaan (tab Kontrak) — tidak ada retensi yang dicairkan. Catat "
            "pengembalian jaminan di tab Penutupan.");
}

TEST_F(Buat, KirimUlangDisimpanSekali) {
  json a = buat_ok({{"id", "tm-000000000001"}, {"jenis", "termin"}, {"tanggal_sd", "2024-05-31"}});
  EXPECT_EQ(a, json({{"id", "tm-000000000001"}, {"nomor", 1}}));
  // Only the id and the project identify a resend: the different kind and date are ignored, and
  // the stored bill is not changed.
  json b = buat_ok({{"id", "tm-000000000001"}, {"jenis", "uang_muka"}, {"tanggal", "2020-01-01"}});
  EXPECT_EQ(b, json({{"id", "tm-000000000001"}, {"sudah", true}}));
  proyek_kontrak("p2", 11, "swasta", {});
  EXPECT_EQ(galat({{"proyek_id", "p2"}, {"id", "tm-000000000001"}, {"jenis", "termin"}, {"tanggal_sd", "2024-05-31"}}),
            "Nomor tagihan sudah dipakai.");
  EXPECT_EQ(hitung_baris("SELECT count(*) FROM termin"), 1);
}

// For i1 the first bill takes 100 + 50 = 150, with the report on the closing day counted. The
// 1,000 dated one day later and the 999 still awaiting approval stay out.
TEST_F(Buat, TerminBerurutDenganVolumeLapangan) {
  laporan("lap-0001", "p1", "2024-03-10", {{"i1", 100}, {"i2", 20}});
  laporan("lap-0002", "p1", "2024-03-31", {{"i1", 50}});
  laporan("lap-0003", "p1", "2024-04-01", {{"i1", 1000}});
  laporan("lap-0004", "p1", "2024-03-20", {{"i2", 999}}, "diajukan");
  // Both dates are sent without leading zeros to show that they are stored padded.
  json a = buat_ok({{"id", "tm-000000000001"}, {"jenis", "termin"}, {"tanggal_sd", "2024-3-31"}, {"tanggal", "2024-4-2"}});
  EXPECT_EQ(a["nomor"], 1);
  json row = satu("SELECT tanggal_sd, tanggal, status, pembuat, nilai FROM termin WHERE id = 'tm-000000000001'");
  EXPECT_EQ(row["tanggal_sd"], "2024-03-31");
  EXPECT_EQ(row["tanggal"], "2024-04-02");
  EXPECT_EQ(row["status"], "draf");
  EXPECT_EQ(row["pembuat"], "Pak Estimator");
  // Opening a progress bill leaves its amount unset.
  EXPECT_TRUE(row["nilai"].is_null());
  auto items = db.semua("SELECT item_id, volume, keterangan FROM termin_item ORDER BY item_id");
  ASSERT_TRUE(items);
  EXPECT_EQ(*items, json::parse(R"([{"item_id":"i1","volume":150.0,"keterangan":""},
                                    {"item_id":"i2","volume":20.0,"keterangan":""}])"));

  EXPECT_EQ(galat({{"id", "tm-000000000002"}, {"jenis", "termin"}, {"tanggal_sd", "2024-04-30"}}),
            "Termin 1 masih draf/diajukan. Selesaikan dulu sebelum membuat yang berikutnya.");
  setujui("tm-000000000001");
  // The same closing day is refused: a new period has to end strictly later than the approved one.
  EXPECT_EQ(galat({{"id", "tm-000000000002"}, {"jenis", "termin"}, {"tanggal_sd", "2024-03-31"}}),
            "Tanggal s.d. harus setelah periode termin lalu (2024-03-31).");
  // Tomorrow is still accepted; the date of the bill defaults to today.
  json b = buat_ok({{"id", "tm-000000000002"}, {"jenis", "termin"}, {"tanggal_sd", "2024-06-16"}});
  EXPECT_EQ(b["nomor"], 2);
  EXPECT_EQ(satu("SELECT tanggal FROM termin WHERE id = 'tm-000000000002'")["tanggal"], "2024-06-15");

  // A rejected bill gives its number to the next one.
  sql("UPDATE termin SET status = 'ditolak' WHERE id = 'tm-000000000002'");
  // The closing date lies before the rejected bill's 2024-06-16 and is still accepted, since only
  // the approved bill's 2024-03-31 is compared.
  EXPECT_EQ(buat_ok({{"id", "tm-000000000003"}, {"jenis", "termin"}, {"tanggal_sd", "2024-06-01"}})["nomor"], 2);
}

// Volumes typed into the first bill without any daily report: the next bill
// starts from them, each item from the larger of the approved bill's and
// the field's, and a period volume below 0 is listed and named on submit.
TEST_F(Buat, TerminBerikutTidakDiBawahTerminDisetujui) {
  buat_ok({{"id", "tm-000000000001"}, {"jenis", "termin"}, {"tanggal_sd", "2024-03-31"}});
  // With no reports and no earlier bill there are no starting volumes, so no rows are written, not
  // even rows of 0.
  EXPECT_EQ(hitung_baris("SELECT count(*) FROM termin_item"), 0);
  baris("tm-000000000001", "i1", 86);
  baris("tm-000000000001", "i2", 62.4);
  setujui("tm-000000000001");
  laporan("lap-0001", "p1", "2024-04-20", {{"i1", 10}, {"i2", 100}});
  // This report is only submitted. If it counted, i1 would start at 510 instead of 86.
  laporan("lap-0002", "p1", "2024-04-21", {{"i1", 500}}, "diajukan");

  buat_ok({{"id", "tm-000000000002"}, {"jenis", "termin"}, {"tanggal_sd", "2024-04-30"}});
  auto items = db.semua("SELECT item_id, volume FROM termin_item WHERE termin_id = 'tm-000000000002' ORDER BY 1");
  ASSERT_TRUE(items);
  // i1 keeps the approved 86 because the field has only 10; i2 takes the field's 100 over the
  // approved 62.4.
  EXPECT_EQ(*items, json::parse(R"([{"item_id":"i1","volume":86.0},{"item_id":"i2","volume":100.0}])"));
  json h = hitung("tm-000000000002");
  ASSERT_EQ(h["item"].size(), 2u);
  EXPECT_EQ(h["item"][0]["vol_ini"], 0.0);
  // Written as a subtraction because the comparison is exact, and the floating-point result need
  // not equal the literal 37.6.
  EXPECT_EQ(h["item"][1]["vol_ini"], 100.0 - 62.4);
  EXPECT_EQ(h["kurang_lalu"], json::array());
  // Refilled from the field, the same rule holds.
  baris("tm-000000000002", "i1", 3);
  // The typed 3 is replaced by 86, the approved volume, and not by the 10 from the field.
  ASSERT_TRUE(termin_isi_lapangan(db, {{"id", "tm-000000000002"}}));
  EXPECT_EQ(satu("SELECT volume FROM termin_item WHERE termin_id = 'tm-000000000002' AND item_id = "
                 "'i1'")["volume"],
            86.0);

  // A remeasurement below the approved bill is kept, but shown and named.
  baris("tm-000000000002", "i1", 80);
  h = hitung("tm-000000000002");
  EXPECT_EQ(h["item"][0]["vol_ini"], -6.0);
  EXPECT_EQ(h["kurang_lalu"], json::array({"I.1 Uraian i1 (80 < s.d. lalu 86, periode ini -6)"}));
  baris("tm-000000000002", "i2", 60);  // 60 − 62.4 named as typed volumes subtract
  EXPECT_EQ(hitung("tm-000000000002")["kurang_lalu"][1], "I.2 Uraian i2 (60 < s.d. lalu 62,4, periode ini -2,4)");
  // Back above 62.4, i2 drops out of the list, so the warning below names i1 alone.
  baris("tm-000000000002", "i2", 100);
  // A negative period volume does not block submission; it goes through with a warning.
  auto a = status("tm-000000000002", "ajukan");
  ASSERT_TRUE(a) << a.error();
  EXPECT_EQ((*a)["status"], "diajukan");
  EXPECT_EQ((*a)["peringatan"],
            json::array({"Volume periode ini di bawah 0: I.1 Uraian i1 (80 < s.d. lalu 86, periode ini -6). Volume s.d. "
                         "sekarang lebih kecil dari s.d. Termin 1 yang disetujui."}));
}

// A subcontract project calls its progress bills "Opname" in the messages. Its schedule has a
// single entry.
TEST_F(Buat, LabelDanJadwal) {
  proyek_kontrak("ps", 11, "subkon", {{"s1", 1000, 10}},
                 {{"skema_bayar", "termin"}, {"jadwal_termin", R"([{"persen":50,"syarat":0}])"}});
  buat_ok({{"proyek_id", "ps"}, {"id", "op-000000000001"}, {"jenis", "termin"}, {"tanggal_sd", "2024-05-01"}});
  EXPECT_EQ(galat({{"proyek_id", "ps"}, {"id", "op-000000000002"}, {"jenis", "termin"}, {"tanggal_sd", "2024-05-02"}}),
            "Opname 1 masih draf/diajukan. Selesaikan dulu sebelum membuat yang berikutnya.");
  sql("UPDATE termin SET status = 'disetujui' WHERE id = 'op-000000000001'");
  // The date is now acceptable and no bill is open, so the schedule check is the one that refuses:
  // bill 2 needs a second entry.
  EXPECT_EQ(galat({{"proyek_id", "ps"}, {"id", "op-000000000002"}, {"jenis", "termin"}, {"tanggal_sd", "2024-05-02"}}),
            "Jadwal termin di kontrak hanya 1 termin. Atur di tab Kontrak › Pembayaran.");
}

TEST_F(Buat, UangMuka) {
  atur_kontrak("p1", {{"uang_muka", 7.77777}});
  // The spaces around the guarantee text are there to show that it is stored trimmed.
  json a = buat_ok({{"id", "um-000000000001"}, {"jenis", "uang_muka"}, {"jaminan", "  JUM-7 Bank Jateng "}});
  EXPECT_EQ(a, json({{"id", "um-000000000001"}, {"nilai", 17266649.0}}));  // 17,266,649.4 rounded
  json row = satu("SELECT nomor, jaminan, tanggal_sd FROM termin WHERE id = 'um-000000000001'");
  EXPECT_EQ(row["nomor"], 0);
  EXPECT_EQ(row["jaminan"], "JUM-7 Bank Jateng");
  EXPECT_TRUE(row["tanggal_sd"].is_null());
  EXPECT_EQ(galat({{"id", "um-000000000002"}, {"jenis", "uang_muka"}}), "Tagihan uang muka sudah dibuat.");
  // Once the first is rejected, a second down payment may be opened.
  sql("UPDATE termin SET status = 'ditolak'");
  buat_ok({{"id", "um-000000000002"}, {"jenis", "uang_muka"}});
}

// 5 % retention on two approved bills of 55.5 M and 11.1 M gross: 3,330,000.
class BuatRetensi : public Buat {
 protected:
  // Bill volumes are cumulative. 500 × 100,000 with 11 percent is 55,500,000; going from 500 to
  // 600 adds 100 units, or 11,100,000. Five percent of the 66,600,000 together is 3,330,000.
  void SetUp() override {
    Buat::SetUp();
    tagihan("t1-00001", "p1", {{"tanggal_sd", "2024-03-31"}});
    baris("t1-00001", "i1", 500);
    setujui("t1-00001");
    tagihan("t2-00001", "p1", {{"nomor", 2}, {"tanggal_sd", "2024-04-30"}});
    baris("t2-00001", "i1", 600);
    setujui("t2-00001");
    // Gedung A has its hand-over date and Gedung B has an empty one, so one part can be released
    // and the other cannot.
    sql("INSERT INTO serah_bagian(id, proyek_id, nomor, nama, nilai, nilai_ppn, status, fho_tanggal, dibuat, diubah) "
        "VALUES ('sb-00001', 'p1', 1, 'Gedung A', 90000000, 99900000, 'disetujui', '2024-06-01', '1', '1'), "
        "('sb-00002', 'p1', 2, 'Gedung B', 10000000, 11100000, 'disetujui', '', '1', '1')");
  }
  // Kept out of SetUp so that a test decides when the whole project counts as handed over.
  void fho() {
    sql("INSERT INTO serah_terima(id, proyek_id, jenis, status, ba_tanggal, dibuat, diubah) "
        "VALUES ('fho-0001', 'p1', 'fho', 'disetujui', '2024-06-10', '1', '1')");
  }
};

TEST_F(BuatRetensi, PotonganDanJumlahDitahan) {
  fho();
  struct Kasus {
    json potongan;
    std::string galat;
  };
  // The first case is over by 1 rupiah, more than the half rupiah tolerated. A missing value is
  // refused like an unreadable one as soon as the row has a name.
  const std::vector<Kasus> tolak = {
      {R"([{"nama":"Perbaikan","nilai":3330001}])"_json, "Potongan Rp 3.330.001 melebihi retensi yang ditahan Rp 3.330.000."},
      {R"([{"nama":"","nilai":100}])"_json, "Nama potongan wajib diisi."},
      {R"([{"nama":"Perbaikan","nilai":"seratus"}])"_json, "Nilai potongan \"Perbaikan\" harus angka (Rp)."},
      {R"([{"nama":"Perbaikan"}])"_json, "Nilai potongan \"Perbaikan\" harus angka (Rp)."},
      {R"([{"nama":"Perbaikan","nilai":-1}])"_json, "Nilai potongan \"Perbaikan\" tidak boleh negatif."},
  };
  for (const auto& k : tolak)
    EXPECT_EQ(galat({{"id", "ret-00000001"}, {"jenis", "retensi"}, {"potongan", k.potongan}}), k.galat);

  // Deductions equal to what is held leave 0; blank rows are dropped, a
  // named row of 0 stays; "1.000.000,4" is read the Indonesian way.
  json a = buat_ok({{"id", "ret-00000001"},
                    {"jenis", "retensi"},
                    {"potongan", R"([{"nama":" Denda perbaikan ","nilai":"2.330.000"},{"nama":"","nilai":""},
                                     {"nama":"","nilai":0},{"nama":"Lain","nilai":"1.000.000,4"},{"nama":"Nol","nilai":0}])"_json}});
  // 2,330,000 + 1,000,000 + 0 uses up all 3,330,000. A release of 0 is still stored, and ditahan
  // reports the amount before deductions.
  EXPECT_EQ(a, json({{"id", "ret-00000001"}, {"nilai", 0.0}, {"ditahan", 3330000.0}}));
  json row = satu("SELECT nomor, nilai, retensi_rinci, retensi_bagian FROM termin WHERE id = 'ret-00000001'");
  EXPECT_EQ(row["nomor"], 1);
  EXPECT_TRUE(row["retensi_bagian"].is_null());
  EXPECT_EQ(json::parse(row["retensi_rinci"].get<std::string>()),
            json::parse(R"({"ditahan":3330000.0,"bagian":null,"potongan":[{"nama":"Denda perbaikan","nilai":2330000.0},
                           {"nama":"Lain","nilai":1000000.0},{"nama":"Nol","nilai":0.0}]})"));
  EXPECT_EQ(galat({{"id", "ret-00000002"}, {"jenis", "retensi"}}), "Tagihan pencairan retensi sudah dibuat.");
  sql("UPDATE termin SET status = 'ditolak' WHERE id = 'ret-00000001'");
  // Rejecting the release does not reopen the way for another, unlike the down payment.
  EXPECT_EQ(galat({{"id", "ret-00000002"}, {"jenis", "retensi"}}), "Tagihan pencairan retensi sudah dibuat.");
}

// The project's own hand-over is not recorded until the end, which shows that a part's release
// depends only on the part's date.
TEST_F(BuatRetensi, PerBagian) {
  EXPECT_EQ(galat({{"id", "rtb-0000001"}, {"jenis", "retensi"}, {"bagian_id", "sb-00002"}}),
            "Retensi bagian \"Gedung B\" dicairkan setelah BA FHO bagian itu dicatat (SSUK 33.16–33.17).");
  proyek_kontrak("p2", 11, "swasta", {});
  // This part has a hand-over date, so belonging to p2 is the only reason left to refuse it.
  sql("INSERT INTO serah_bagian(id, proyek_id, nomor, nama, status, fho_tanggal, dibuat, diubah) "
      "VALUES ('sb-lain-01', 'p2', 1, 'Lain', 'disetujui', '2024-06-01', '1', '1')");
  EXPECT_EQ(galat({{"id", "rtb-0000001"}, {"jenis", "retensi"}, {"bagian_id", "sb-lain-01"}}),
            "Bagian itu milik proyek lain.");

  // The part's retention (5 % of 99.9 M) is more than is still held.
  json a = buat_ok({{"id", "rtb-0000001"}, {"jenis", "retensi"}, {"bagian_id", "sb-00001"}});
  // The share would be 4,995,000; the release is capped at the 3,330,000 still held.
  EXPECT_EQ(a["ditahan"], 3330000.0);
  json row = satu("SELECT retensi_rinci, retensi_bagian FROM termin WHERE id = 'rtb-0000001'");
  EXPECT_EQ(row["retensi_bagian"], "sb-00001");
  EXPECT_EQ(json::parse(row["retensi_rinci"].get<std::string>())["bagian"], "Gedung A");
  EXPECT_EQ(galat({{"id", "rtb-0000002"}, {"jenis", "retensi"}, {"bagian_id", "sb-00001"}}),
            "Retensi bagian ini sudah ditagih.");
  // Everything held is now taken by the draft release.
  fho();
  // The hand-over now exists and no whole-project release does, so both earlier checks pass. What
  // remains is 3,330,000 − 3,330,000 = 0, which is refused.
  EXPECT_EQ(galat({{"id", "ret-00000001"}, {"jenis", "retensi"}}),
            "Tidak ada retensi yang ditahan pada termin yang sah.");
}

}  // namespace
}  // namespace kestrova
