// The bill workflow: which action is allowed from which status, the checks
// of submission and approval, reopening, sending, and the payment with its
// one cash-book row.
#include <gtest/gtest.h>

#include <map>

#include "inti/src/lib/angka.hpp"
#include "inti/src/termin/termin.hpp"
#include "inti/src/termin/uji_termin.hpp"

namespace kestrova {
namespace {

// Each test starts with one project whose two items are worth 100,000,000 each, 1000 units at
// 100,000 and 2000 at 50,000. A volume of 500 on i1 is therefore 50,000,000, or 25% of the
// contract.
class Status : public uji::UjiTermin {
 protected:
  void SetUp() override {
    UjiTermin::SetUp();
    proyek_kontrak("p1", 11, "pemerintah", {{"i1", 100000, 1000}, {"i2", 50000, 2000}},
                   {{"retensi", 5}, {"pph_persen", 2}, {"pemungut_ppn", 0}});
    // One account that may receive a payment and two that may not: a petty cash box and an
    // inactive bank account.
    sql("INSERT INTO rekening(id, nama, jenis, aktif, dibuat) VALUES ('bank-01', 'BRI', 'bank', 1, '1'), "
        "('kk-00001', 'Kas lapangan', 'kas_kecil', 1, '1'), ('lama-001', 'Bank lama', 'bank', 0, '1')");
  }
  // A down payment of 1,000,000 approved with that amount.
  void uang_muka(const std::string& status) {
    // Wipes cash book and bills first, so that the helper can be called repeatedly with the same
    // id and the row counts start from zero.
    sql("DELETE FROM kas; DELETE FROM termin");
    tagihan("um-00001", "p1", {{"jenis", "uang_muka"}, {"nomor", 0}, {"tanggal_sd", nullptr}, {"status", status},
                               {"nilai", 1000000}, {"tagihan", 1000000}});
  }
  // Runs an action expected to fail and gives its message. A success comes back as text with a
  // "(berhasil)" prefix, so a failed comparison shows the answer, and tests can also expect a
  // success this way.
  std::string galat(const std::string& id, const std::string& aksi, json tambahan = json::object()) {
    auto r = status(id, aksi, std::move(tambahan));
    return r ? "(berhasil) " + r->dump() : r.error();
  }
  std::string status_kini(const std::string& id) {
    return satu("SELECT status FROM termin WHERE id = '" + id + "'")["status"];
  }
};

// Tries all 48 pairs of 8 actions and 6 statuses. The 9 pairs in the map must succeed and the
// other 39 must be refused with the bill unchanged. A down payment is used because it needs no
// volumes to pass submission.
TEST_F(Status, AksiMenurutStatus) {
  // Carries every argument that some action demands, with a payment equal to the bill. A refusal
  // can then only come from the status, not from a missing field.
  const json lengkap = {{"catatan", "alasan tertulis"}, {"ba_nomor", "SP-01"}, {"ba_tanggal", "2024-06-10"},
                        {"bayar_tanggal", "2024-06-12"}, {"bayar_nilai", 1000000}};
  const std::map<std::pair<std::string, std::string>, std::string> boleh = {
      {{"ajukan", "draf"}, "diajukan"},     {{"tarik", "diajukan"}, "draf"},    {{"tolak", "diajukan"}, "draf"},
      {{"setujui", "diajukan"}, "disetujui"}, {{"kirim", "disetujui"}, "dikirim"}, {{"bayar", "disetujui"}, "dibayar"},
      {{"bayar", "dikirim"}, "dibayar"},    {{"buka", "disetujui"}, "draf"},    {{"buka", "dikirim"}, "draf"},
  };
  // "hapus" is not an action of termin_status and must be refused from each status; deletion has
  // its own function, tested below.
  for (std::string aksi : {"ajukan", "tarik", "tolak", "setujui", "kirim", "bayar", "buka", "hapus"}) {
    for (std::string awal : {"draf", "diajukan", "disetujui", "dikirim", "dibayar", "ditolak"}) {
      SCOPED_TRACE(aksi + " dari " + awal);
      uang_muka(awal);
      auto r = status("um-00001", aksi, lengkap);
      auto it = boleh.find({aksi, awal});
      if (it == boleh.end()) {
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), "Aksi \"" + aksi + "\" tidak bisa untuk tagihan berstatus " + awal + ".");
        EXPECT_EQ(status_kini("um-00001"), awal);
      } else {
        ASSERT_TRUE(r) << r.error();
        // Compares the whole answer, so an unexpected warning beside the status would fail too.
        EXPECT_EQ(*r, json({{"status", it->second}}));
        // Of all the transitions, only a payment may leave a row in the cash book.
        EXPECT_EQ(hitung_baris("SELECT count(*) FROM kas"), it->second == "dibayar" ? 1 : 0);
      }
    }
  }
  // Deleting: only a draft or a rejected bill.
  for (std::string awal : {"draf", "diajukan", "disetujui", "dikirim", "dibayar", "ditolak"}) {
    uang_muka(awal);
    auto r = termin_hapus(db, {{"id", "um-00001"}});
    const bool boleh_hapus = awal == "draf" || awal == "ditolak";
    EXPECT_EQ(r.has_value(), boleh_hapus) << awal;
    if (!r) {
      EXPECT_EQ(r.error(), "Hanya tagihan draf/ditolak yang bisa dihapus.");
    }
    EXPECT_EQ(hitung_baris("SELECT count(*) FROM termin"), boleh_hapus ? 0 : 1) << awal;
  }
  // The two missing arguments are tested singly, each with the other present, so each message can
  // be pinned to its own field.
  EXPECT_EQ(termin_status(db, {{"id", "um-00001"}}).error(), "Aksi wajib diisi.");
  EXPECT_EQ(termin_status(db, {{"aksi", "ajukan"}}).error(), "Tagihan wajib diisi.");
  // The bill is looked up before the transition is judged, so an unknown id gives this message and
  // not one about the status.
  EXPECT_EQ(galat("tidak-ada-1", "ajukan"), "Tagihan tidak ditemukan.");
}

// Each case submits one fresh bill and meets one check of cek_pengajuan, in the order the checks
// run; the last case shows the limit that still passes.
TEST_F(Status, PengajuanDiperiksa) {
  struct Kasus {
    std::string nama;
    json kontrak;
    json kolom;
    // One entry per line written for item i1. An empty list writes no line at all, which gives the
    // bill without progress.
    std::vector<std::pair<double, double>> i1;  // volume, material volume
    std::string galat;                          // "" = accepted
  };
  // A volume of 500 gives 50,000,000; less 5% retention that is 47,500,000, and with 11% on top
  // 52,725,000. A manual deduction of exactly that leaves zero and is accepted, while one rupiah
  // more makes the bill negative. In the schedule case the same volume reaches only 25% of the 30%
  // demanded.
  const std::vector<Kasus> kasus = {
      {"tanpa prestasi", {}, {}, {},
       "Prestasi periode ini Rp 0 — tidak ada yang ditagih. Periksa volume s.d. periode ini."},
      {"kurang syarat", {{"skema_bayar", "termin"}, {"jadwal_termin", R"([{"persen":30,"syarat":30}])"}}, {},
       {{500, 0}}, "Prestasi fisik 25,00% belum memenuhi syarat termin 1 (≥ 30%), Termin belum bisa diajukan."},
      {"material", {}, {}, {{500, 2}},
       "Material on site: Material on site diisi, tetapi persen pembayaran MOS belum diatur di Kontrak › Pembayaran "
       "(dari SSKK)."},
      {"negatif", {}, {{"potongan_manual", R"([{"nama":"Besar","nilai":52725001}])"}}, {{500, 0}},
       "Tagihan negatif (potongan melebihi prestasi). Periksa potongan dan denda."},
      {"tepat nol", {}, {{"potongan_manual", R"([{"nama":"Besar","nilai":52725000}])"}}, {{500, 0}}, ""},
  };
  int n = 0;
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.nama);
    // The contract outlives the loop, so the stage schedule set by the second case must be undone
    // before the later ones.
    sql("UPDATE kontrak SET skema_bayar = 'prestasi', jadwal_termin = '[]'");
    atur_kontrak("p1", k.kontrak);
    const std::string id = "tm-0000000" + std::to_string(++n);
    tagihan(id, "p1", k.kolom);
    for (const auto& [v, m] : k.i1) baris(id, "i1", v, m, "semen");
    if (k.galat.empty()) {
      EXPECT_EQ(galat(id, "ajukan"), "(berhasil) {\"status\":\"diajukan\"}");
    } else {
      EXPECT_EQ(galat(id, "ajukan"), k.galat);
      // A refused submission must leave the bill a draft.
      EXPECT_EQ(status_kini(id), "draf");
    }
    // Removes the bill so that it cannot count as an earlier one in the next case's calculation.
    sql("DELETE FROM termin");
  }
}

// Follows one bill through submission, approval, sending and reopening, and checks what is frozen,
// where it is kept and when it is dropped.
TEST_F(Status, PersetujuanMenghitungUlangDanMembekukan) {
  tagihan("tm-00000001", "p1");
  baris("tm-00000001", "i1", 500);
  ASSERT_TRUE(status("tm-00000001", "ajukan"));
  // The reports changed after submission: approval checks what it freezes.
  baris("tm-00000001", "i1", 0);
  // The volume was 500 at submission and is 0 now. Had approval trusted the earlier check, it
  // would have frozen an empty bill.
  EXPECT_EQ(galat("tm-00000001", "setujui"),
            "Prestasi periode ini Rp 0 — tidak ada yang ditagih. Periksa volume s.d. periode ini.");
  // A failed approval does not send the bill back to draft; it stays submitted and can be approved
  // once the volume is right.
  EXPECT_EQ(status_kini("tm-00000001"), "diajukan");
  baris("tm-00000001", "i1", 600);
  ASSERT_TRUE(status("tm-00000001", "setujui", {{"catatan", " sesuai opname "}}));
  json t = satu("SELECT hitung, tagihan, setuju_oleh, setuju_waktu, status_catatan FROM termin");
  // The row keeps the totals, the whole record with its lines lies apart.
  json h = json::parse(satu("SELECT beku_teks(hitung) AS hitung FROM termin_beku WHERE termin_id = 'tm-00000001'")["hitung"].get<std::string>());
  // The row must hold the full record minus its item lines and nothing else, so the expected
  // summary is derived from the record itself.
  json ringkas = h;
  ringkas.erase("item");
  EXPECT_EQ(json::parse(t["hitung"].get<std::string>()), ringkas);
  // The record has a line for each of the two contract items, although only i1 was given a volume.
  EXPECT_EQ(h["item"].size(), 2u);
  // 600 units at 100,000, the volume entered after the failed approval and not the 500 submitted.
  EXPECT_EQ(h["nilai_sd"], 6e7);
  EXPECT_EQ(t["tagihan"], h["tagihan"]);
  EXPECT_EQ(t["setuju_oleh"], "Bu Keu");
  EXPECT_EQ(t["setuju_waktu"], std::to_string(uji::JAM_UJI));
  // The blanks around the note given at approval are gone.
  EXPECT_EQ(t["status_catatan"], "sesuai opname");

  // The frozen record is what every reader sees from now on.
  sql("UPDATE item SET hs_kontrak = 1 WHERE id = 'i1'");
  // With the contract price of i1 now 1, a fresh calculation would value the 600 units at 600.
  // Equality with the earlier record proves that it was read and not recomputed.
  auto b = termin_baca(db, {{"id", "tm-00000001"}});
  EXPECT_EQ((*b)["hitung"], h);

  // Reopening needs a reason and clears the frozen record.
  EXPECT_EQ(galat("tm-00000001", "buka"), "Tulis alasan membuka ulang (tercatat).");
  // Sent first, so that the reopening below starts from 'dikirim' and shows what becomes of the
  // sending data. The date is given without leading zeros on purpose.
  ASSERT_TRUE(status("tm-00000001", "kirim", {{"ba_nomor", "BA-7"}, {"ba_tanggal", "2024-6-9"}}));
  ASSERT_TRUE(status("tm-00000001", "buka", {{"catatan", "volume salah"}}));
  EXPECT_EQ(hitung_baris("SELECT count(*) FROM termin_beku"), 0);
  t = satu("SELECT status, hitung, tagihan, status_catatan, ba_nomor, kirim_tanggal FROM termin");
  // Calculation and amount are cleared, while the document number and sending date survive. The
  // date appears here in its padded form.
  EXPECT_EQ(t, json({{"status", "draf"}, {"hitung", nullptr}, {"tagihan", nullptr},
                     {"status_catatan", "Dibuka ulang Bu Keu: volume salah"}, {"ba_nomor", "BA-7"},
                     {"kirim_tanggal", "2024-06-09"}}));
}

// Covers which actions write, clear or keep the note, the arguments sending demands, and the rule
// that a later bill blocks reopening.
TEST_F(Status, CatatanTolakTarikDanUrutanBuka) {
  tagihan("tm-00000001", "p1");
  baris("tm-00000001", "i1", 500);
  ASSERT_TRUE(status("tm-00000001", "ajukan"));
  // A note of blanks only counts as no reason.
  EXPECT_EQ(galat("tm-00000001", "tolak", {{"catatan", "  "}}), "Tulis alasan penolakan.");
  ASSERT_TRUE(status("tm-00000001", "tolak", {{"catatan", "foto kurang"}}));
  EXPECT_EQ(satu("SELECT status_catatan FROM termin")["status_catatan"], "Ditolak Bu Keu: foto kurang");
  ASSERT_TRUE(status("tm-00000001", "ajukan"));
  EXPECT_EQ(satu("SELECT status_catatan FROM termin")["status_catatan"], "");
  // Planted directly, because the submission just before cleared the note; it shows that
  // withdrawing, unlike submitting, leaves the note alone.
  sql("UPDATE termin SET status_catatan = 'catatan lama'");
  ASSERT_TRUE(status("tm-00000001", "tarik"));
  EXPECT_EQ(satu("SELECT status_catatan FROM termin")["status_catatan"], "catatan lama");

  setujui("tm-00000001");
  // The next three lines fail in the order the arguments are read: number, then date missing, then
  // date malformed.
  EXPECT_EQ(galat("tm-00000001", "kirim", {{"ba_tanggal", "2024-06-09"}}), "Nomor BA / surat permohonan wajib diisi.");
  EXPECT_EQ(galat("tm-00000001", "kirim", {{"ba_nomor", "BA-1"}}), "Tanggal BA wajib diisi.");
  EXPECT_EQ(galat("tm-00000001", "kirim", {{"ba_nomor", "BA-1"}, {"ba_tanggal", "9 Juni"}}), "Tanggal BA tidak valid.");
  // A second bill blocks the first even though it has not been approved.
  tagihan("tm-00000002", "p1", {{"nomor", 2}});
  const std::string ada_berikut =
      "Sudah ada termin berikutnya; termin ini tidak bisa dibuka ulang (urutan prestasi berubah). Koreksi di termin "
      "berikutnya.";
  EXPECT_EQ(galat("tm-00000001", "buka", {{"catatan", "koreksi"}}), ada_berikut);
  // Once the later bill is rejected it no longer counts, and the same reopening goes through.
  sql("UPDATE termin SET status = 'ditolak' WHERE id = 'tm-00000002'");
  EXPECT_EQ(galat("tm-00000001", "buka", {{"catatan", "koreksi"}}), "(berhasil) {\"status\":\"draf\"}");

  uang_muka("disetujui");
  // For a bill that is not a progress bill the message names only the letter, since the label
  // depends on the kind.
  EXPECT_EQ(galat("um-00001", "kirim", {{"ba_tanggal", "2024-06-09"}}), "Nomor surat permohonan wajib diisi.");
}

// First the refused payments, then one that is booked, then the numbering of the cash book and the
// texts for the three kinds of bill.
TEST_F(Status, PembayaranDanBarisKas) {
  uang_muka("disetujui");
  auto b = termin_baca(db, {{"id", "um-00001"}});
  const double bersih = (*b)["hitung"]["pajak"]["diterima"];
  // The amount after tax must differ from the billed 1,000,000, or the message about a differing
  // receipt could not show that both figures are reported.
  ASSERT_NE(bersih, 1000000);
  struct Kasus {
    json args;
    std::string galat;
  };
  // The cases follow the order of the checks: date, amount, difference without a note, account.
  // The receipt of 1,000,000.60 is 0.60 off, above the half rupiah allowed, and is shown rounded
  // as 1.000.001.
  const std::vector<Kasus> tolak = {
      {{{"bayar_nilai", 1000000}}, "Tanggal diterima wajib diisi."},
      {{{"bayar_tanggal", "2024-13-01"}, {"bayar_nilai", 1000000}}, "Tanggal diterima tidak valid."},
      {{{"bayar_tanggal", "2024-06-12"}}, "Nilai diterima harus angka lebih dari 0 (Rp, sesuai rekening koran / SP2D)."},
      {{{"bayar_tanggal", "2024-06-12"}, {"bayar_nilai", "satu juta"}},
       "Nilai diterima harus angka lebih dari 0 (Rp, sesuai rekening koran / SP2D)."},
      {{{"bayar_tanggal", "2024-06-12"}, {"bayar_nilai", 0}},
       "Nilai diterima harus angka lebih dari 0 (Rp, sesuai rekening koran / SP2D)."},
      {{{"bayar_tanggal", "2024-06-12"}, {"bayar_nilai", 1000000.6}},
       "Nilai diterima (Rp 1.000.001) berbeda dengan tagihan (Rp 1.000.000) dan dengan tagihan setelah pajak "
       "dipotong (Rp " + format_rupiah(bersih) + "). Tulis keterangannya."},
      {{{"bayar_tanggal", "2024-06-12"}, {"bayar_nilai", 1000000}, {"rekening_id", "kk-00001"}},
       "Pembayaran termin masuk ke bank / kas kantor, bukan kas kecil."},
      {{{"bayar_tanggal", "2024-06-12"}, {"bayar_nilai", 1000000}, {"rekening_id", "lama-001"}},
       "Rekening tidak ditemukan atau sudah nonaktif."},
  };
  for (const auto& k : tolak) {
    EXPECT_EQ(galat("um-00001", "bayar", k.args), k.galat) << k.args.dump();
    // The last two cases fail only after the bill's row was set to paid, so this also proves that
    // the savepoint takes that change back.
    EXPECT_EQ(status_kini("um-00001"), "disetujui");
    EXPECT_EQ(hitung_baris("SELECT count(*) FROM kas"), 0);
  }

  // Within half a rupiah no note is needed; with a note any amount passes.
  ASSERT_TRUE(status("um-00001", "bayar", {{"bayar_tanggal", "2024-6-12"}, {"bayar_nilai", "1.000.000,40"},
                                           {"rekening_id", " bank-01 "}}));
  json kas = satu("SELECT * FROM kas");
  EXPECT_EQ(kas["id"], "km-um-00001");
  // The first incoming receipt of 2024; the year comes from the payment date.
  EXPECT_EQ(kas["nomor"], "BKM-0001/2024");
  EXPECT_EQ(kas["rekening_id"], "bank-01");
  EXPECT_EQ(kas["tanggal"], "2024-06-12");
  // The cash book takes the amount received, parsed from "1.000.000,40", and not the billed
  // 1,000,000.
  EXPECT_EQ(kas["nilai"], 1000000.4);
  EXPECT_EQ(kas["keterangan"], "Uang muka diterima");
  EXPECT_EQ(kas["status"], "dibayar");
  EXPECT_EQ(kas["kategori"], "termin");
  EXPECT_EQ(kas["pembuat"], "Bu Keu");
  EXPECT_EQ(kas["bayar_oleh"], "Bu Keu");
  EXPECT_EQ(kas["bayar_waktu"], std::to_string(uji::JAM_UJI));
  // The row is written as already paid, so no approver is recorded.
  EXPECT_TRUE(kas["setuju_oleh"].is_null());
  json t = satu("SELECT bayar_tanggal, bayar_nilai, bayar_catatan, kirim_tanggal, ba_nomor FROM termin");
  // The bill was paid straight from 'disetujui', so it has no sending date and no document number.
  EXPECT_EQ(t, json({{"bayar_tanggal", "2024-06-12"}, {"bayar_nilai", 1000000.4}, {"bayar_catatan", ""},
                     {"kirim_tanggal", nullptr}, {"ba_nomor", ""}}));
  // A second receipt for the same bill writes nothing.
  ASSERT_TRUE(terima_bayar_termin(db, "um-00001", std::string_view("bank-01"), "lagi"));
  // The call succeeds, but the existing row for this bill keeps it from adding another.
  EXPECT_EQ(hitung_baris("SELECT count(*) FROM kas"), 1);
  EXPECT_EQ(galat("um-00001", "buka", {{"catatan", "salah"}}), "Aksi \"buka\" tidak bisa untuk tagihan berstatus dibayar.");

  // Numbers run per year over the whole cash book; no account, no number.
  sql("INSERT INTO kas(id, nomor, arah, tanggal, nilai, kategori, dibuat) VALUES "
      "('k-lain-1', 'BKM-0001/2023', 'masuk', '2023-12-01', 1, 'lain', '1'), "
      "('k-lain-2', 'BKK-0001/2024', 'keluar', '2024-01-01', 1, 'lain', '1')");
  // Inserted as already sent, with a minimal stored calculation. The payment of 480 is 20 short of
  // the 500 billed, so it passes only because of its note.
  tagihan("tm-00000001", "p1", {{"status", "dikirim"}, {"tagihan", 500}, {"hitung", R"({"tagihan":500})"}});
  ASSERT_TRUE(status("tm-00000001", "bayar", {{"bayar_tanggal", "2024-06-13"}, {"bayar_nilai", 480},
                                              {"catatan", "potong PPh"}, {"rekening_id", "bank-01"}}));
  kas = satu("SELECT nomor, keterangan FROM kas WHERE ref_id = 'tm-00000001'");
  // The number goes from 1 to 2: neither the incoming row of 2023 nor the outgoing row of 2024
  // added above shifts the count.
  EXPECT_EQ(kas, json({{"nomor", "BKM-0002/2024"}, {"keterangan", "Termin 1 diterima"}}));
  EXPECT_EQ(satu("SELECT bayar_catatan FROM termin WHERE id = 'tm-00000001'")["bayar_catatan"], "potong PPh");
  tagihan("ret-0001", "p1", {{"jenis", "retensi"}, {"status", "disetujui"}, {"nilai", 700}, {"tagihan", 700}});
  // An empty account text is treated like a missing one, so the row below has a null account and
  // an empty number.
  ASSERT_TRUE(status("ret-0001", "bayar", {{"bayar_tanggal", "2024-06-14"}, {"bayar_nilai", 700}, {"rekening_id", ""}}));
  kas = satu("SELECT nomor, keterangan, rekening_id FROM kas WHERE ref_id = 'ret-0001'");
  EXPECT_EQ(kas, json({{"nomor", ""}, {"keterangan", "Pencairan retensi diterima"}, {"rekening_id", nullptr}}));
}

// termin_hapus deletes from the bill table alone, so this pins down that the item lines disappear
// with their bill.
TEST_F(Status, HapusDrafMembawaBarisnya) {
  tagihan("tm-00000001", "p1");
  baris("tm-00000001", "i1", 5);
  ASSERT_TRUE(termin_hapus(db, {{"id", "tm-00000001"}}));
  EXPECT_EQ(hitung_baris("SELECT count(*) FROM termin_item"), 0);
  // Deleting again reports the bill as not found instead of succeeding silently.
  EXPECT_EQ(termin_hapus(db, {{"id", "tm-00000001"}}).error(), "Tagihan tidak ditemukan.");
}

}  // namespace
}  // namespace kestrova
