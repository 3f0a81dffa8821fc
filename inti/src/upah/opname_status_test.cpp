/*
 * Drives the edit and status operations on one prepared claim, then reads the tables back to check
 * both the reply and what was stored. The table-driven tests reuse that claim from row to row, and
 * some force its status by SQL to reach a starting point directly. Others go through real
 * approvals, because they need a calculation frozen by the code itself. Where rows build on the
 * state left by earlier ones, their order matters.
 */
#include <gtest/gtest.h>

#include "inti/src/kas/saldo.hpp"
#include "inti/src/upah/uji_borongan.hpp"

namespace kestrova::uji {
namespace {

// Contract spk-alur-0001 of Mandor Tono, "SPK-07" "Galian pondasi", over
// Galian tanah (contract volume 10) at 1,000 and Urugan pasir (5) at 500;
// claim opb-alur-0001 (number 1) with Galian 4 measured; a bank account.
class AlurOpname : public Borongan {
 protected:
  // The order matters: the claim needs its contract, and the volume needs the draft claim. No
  // daily report exists yet, so the claim starts without lines and Galian is the only one it has.
  // At 1,000 each, 4 measured gives the gross of 4,000 that the payment test works from.
  void SetUp() override {
    Borongan::SetUp();
    spk(SPK, {{{"item_id", "i-galian"}, {"harga", 1000}}, {{"item_id", "i-urug"}, {"harga", 500}}},
        {{"nomor", "SPK-07"}, {"judul", "Galian pondasi"}});
    opname(ID, SPK);
    ubah_volume(ID, {{{"item_id", "i-galian"}, {"volume", 4}}});
    sql("INSERT INTO rekening(id, nama, jenis, saldo_awal, aktif, dibuat) VALUES "
        "('rek-bank', 'BRI Giro', 'bank', 10000000, 1, '1')");
  }
  // Complete arguments for a payment that should succeed. Tests that want a refusal copy this and
  // change one member, as the cash permission `_boleh_kas` is changed below.
  json bayar(const std::string& id) {
    return {{"id", id},          {"aksi", "bayar"},   {"rekening_id", "rek-bank"}, {"tanggal", "2026-05-20"},
            {"_oleh", "Keu"},    {"_oleh_id", "u-keu"}, {"_boleh_kas", true}};
  }
  static constexpr const char* SPK = "spk-alur-0001";
  static constexpr const char* ID = "opb-alur-0001";
};

// Checks which action is allowed from which status, and which columns a permitted step touches.
TEST_F(AlurOpname, AksiKaliStatus) {
  struct Kasus {
    const char* dari;
    const char* aksi;
    const char* catatan;
    const char* hasil;           // the new status, or the refusal
    const char* status_catatan;  // null: refused
  };
  // A blank reason is refused and a given one is trimmed before it is stored. Withdrawing is the
  // row that must keep the old note; submitting must empty it.
  const Kasus kasus[] = {
      {"draf", "ajukan", "", "diajukan", ""},
      {"draf", "tarik", "", "Aksi \"tarik\" tidak bisa untuk opname berstatus draf.", nullptr},
      {"draf", "setujui", "", "Aksi \"setujui\" tidak bisa untuk opname berstatus draf.", nullptr},
      {"draf", "bayar", "", "Aksi \"bayar\" tidak bisa untuk opname berstatus draf.", nullptr},
      {"draf", "kirim", "", "Aksi \"kirim\" tidak bisa untuk opname berstatus draf.", nullptr},
      {"diajukan", "ajukan", "", "Aksi \"ajukan\" tidak bisa untuk opname berstatus diajukan.", nullptr},
      {"diajukan", "tarik", "", "draf", "catatan lama"},
      {"diajukan", "tolak", "   ", "Tulis alasan penolakan.", nullptr},
      {"diajukan", "tolak", " volume salah ", "draf", "Ditolak Rina: volume salah"},
      {"diajukan", "setujui", " cek lapangan ", "disetujui", "cek lapangan"},
      {"diajukan", "bayar", "", "Aksi \"bayar\" tidak bisa untuk opname berstatus diajukan.", nullptr},
      {"diajukan", "buka", "x", "Aksi \"buka\" tidak bisa untuk opname berstatus diajukan.", nullptr},
      {"disetujui", "setujui", "", "Aksi \"setujui\" tidak bisa untuk opname berstatus disetujui.", nullptr},
      {"disetujui", "buka", " ", "Tulis alasan membuka ulang (tercatat).", nullptr},
      {"disetujui", "buka", "revisi volume", "draf", "Dibuka ulang Rina: revisi volume"},
      {"dibayar", "buka", "x", "Aksi \"buka\" tidak bisa untuk opname berstatus dibayar.", nullptr},
      {"dibayar", "bayar", "", "Aksi \"bayar\" tidak bisa untuk opname berstatus dibayar.", nullptr},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(std::string(k.dari) + " × " + k.aksi);
    // Each row starts from recognisable old values, so a column that a step should leave alone can
    // be told from one it wrote. The frozen calculation is set only for approved and paid claims,
    // matching the rule that drafts and submitted claims are calculated live.
    sql(std::string("UPDATE opname_bor SET status = '") + k.dari +
        "', status_catatan = 'catatan lama', setuju_oleh = 'Lama', setuju_waktu = '5', hitung = " +
        (std::string(k.dari) == "draf" || std::string(k.dari) == "diajukan" ? "NULL" : "'{\"bruto\":1}'"));
    json a = {{"id", ID}, {"aksi", k.aksi}, {"catatan", k.catatan}, {"_oleh", "Rina"}};
    if (!k.status_catatan) {
      EXPECT_EQ(tolak(borongan_opname_status, a), k.hasil);
      // A refused action must also leave the status where it was.
      EXPECT_EQ(satu("SELECT status FROM opname_bor")["status"], k.dari);
      continue;
    }
    EXPECT_EQ(ok(borongan_opname_status, a), (json{{"status", k.hasil}, {"peringatan", nullptr}}));
    json b = satu("SELECT status_catatan, setuju_oleh, setuju_waktu, hitung FROM opname_bor");
    EXPECT_EQ(b["status_catatan"], k.status_catatan);
    const bool setuju = std::string(k.aksi) == "setujui";
    // Reopening leaves who approved and when; only approval writes them.
    EXPECT_EQ(b["setuju_oleh"], setuju ? "Rina" : "Lama");
    // Approval stamps the test clock's time, stored as text; other steps leave the planted 5.
    EXPECT_EQ(b["setuju_waktu"], setuju ? std::to_string(jam_uji("2026-05-20")) : "5");
    // Text is expected after approval alone. In particular, reopening must have emptied the
    // planted calculation.
    EXPECT_EQ(b["hitung"].is_string(), setuju);
  }
  // The id is checked before the action, and the claim's existence only after both are present.
  EXPECT_EQ(tolak(borongan_opname_status, {{"id", ID}}), "Aksi wajib diisi.");
  EXPECT_EQ(tolak(borongan_opname_status, {{"aksi", "ajukan"}}), "Opname borongan wajib diisi.");
  EXPECT_EQ(tolak(borongan_opname_status, {{"id", "opb-tidak-ada"}, {"aksi", "ajukan"}}),
            "Opname borongan tidak ditemukan.");
}

// Submission checks the live calculation: volume problems first (all of
// them), then a gross of 0, then deductions above the gross.
TEST_F(AlurOpname, SyaratPengajuanBerurutan) {
  // The volumes are kept as JSON so that null, no line at all, can be told from a measured 0. Both
  // lead to a gross of 0.
  struct Kasus {
    json galian, urug;  // null: no line
    double potongan;
    const char* hasil;
  };
  // The first row breaks the volume rule and the deduction rule at once, which shows that volumes
  // are reported first. In the last two rows the gross is 2 x 1,000 + 1 x 500 = 2,500, so a
  // deduction of 2,501 is one too many and 2,500 just fits.
  const Kasus kasus[] = {
      {12, 6, 99999999,
       "Periksa volume: I.1 \"Galian tanah\": 12 melebihi volume kontrak 10; I.2 \"Urugan pasir\": 6 melebihi volume kontrak "
       "5."},
      {json(), json(), 0, "Prestasi periode ini Rp 0 — tidak ada yang dibayar."},
      {0, json(), 0, "Prestasi periode ini Rp 0 — tidak ada yang dibayar."},
      {2, 1, 2501, "Potongan melebihi prestasi."},
      {2, 1, 2500, "diajukan"},  // nothing left to pay, yet work was done
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.hasil);
    // The lines are removed and the status reset because ubah_volume works on drafts only and a
    // line left by the previous row would add to the gross.
    sql("DELETE FROM opname_bor_item; UPDATE opname_bor SET status = 'draf', potongan = " +
        std::to_string(k.potongan) + ", potongan_ket = 'kasbon'");
    for (const auto& [item, v] : {std::pair{"i-galian", k.galian}, std::pair{"i-urug", k.urug}})
      if (!v.is_null()) ubah_volume(ID, {{{"item_id", item}, {"volume", v}}});
    auto r = jalan(borongan_opname_status, {{"id", ID}, {"aksi", "ajukan"}});
    // Reply and refusal are compared through the same field. The last row must succeed, as the
    // approval after the loop needs a submitted claim.
    EXPECT_EQ(r ? (*r)["status"].get<std::string>() : r.error(), k.hasil);
  }
  // The claim with nothing left to pay is approved and paid as 0.
  status_opname(ID, "setujui");
  EXPECT_EQ(status_opname(ID, "bayar", bayar(ID))["status"], "dibayar");
  // A payment of 0 still writes its cash row, so the claim has an entry to refer to.
  EXPECT_EQ(satu("SELECT nilai FROM kas WHERE ref_id = 'opb-alur-0001'")["nilai"], 0.0);
}

// Volume lines: the checks per entry, the conflict against what the screen
// showed (written with decimal commas), and that a refusal keeps none of
// the call's earlier entries.
TEST_F(AlurOpname, UbahVolume) {
  // Gives the second item a known volume. Several refused calls below begin with a valid change of
  // it to 3, and 2.5 must still be there afterwards.
  ubah_volume(ID, {{{"item_id", "i-urug"}, {"volume", 2.5}}});
  // The gap of 0.000000002 is just above the tolerance. The message has to show all nine decimals,
  // or both numbers would read as 4.
  const std::string BENTROK =
      "Volume I.1 \"Galian tanah\" baru saja diubah orang lain menjadi 4, bukan 4,000000002 seperti di layar "
      "Anda. Klik Muat ulang, periksa, lalu isi lagi bila perlu.";
  struct Kasus {
    json volume;
    const char* galat;
  };
  // Covers an item outside the contract, a missing item id, a negative volume, text that is no
  // number, a missing volume, and a stale screen value.
  const Kasus kasus[] = {
      {{{{"item_id", "i-urug"}, {"volume", 3}}, {{"item_id", "i-plester"}, {"volume", 1}}}, "Pekerjaan tidak ada di SPK ini."},
      {{{{"item_id", "i-urug"}, {"volume", 3}}, {{"volume", 1}}}, "Pekerjaan tidak ada di SPK ini."},
      {{{{"item_id", "i-urug"}, {"volume", 3}}, {{"item_id", "i-galian"}, {"volume", -1}}},
       "I.1 \"Galian tanah\": volume harus angka tidak negatif."},
      {{{{"item_id", "i-galian"}, {"volume", "satu"}}}, "I.1 \"Galian tanah\": volume harus angka tidak negatif."},
      {{{{"item_id", "i-galian"}}}, "I.1 \"Galian tanah\": volume harus angka tidak negatif."},
      {{{{"item_id", "i-urug"}, {"volume", 3}}, {{"item_id", "i-galian"}, {"volume", 5}, {"awal", 4.000000002}}},
       BENTROK.c_str()},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.volume.dump());
    EXPECT_EQ(tolak(borongan_opname_ubah, {{"id", ID}, {"volume", k.volume}}), k.galat);
    // Shows that the valid first entry was taken back together with the refused one.
    EXPECT_EQ(vol_sd(ID, "i-urug"), 2.5);
    EXPECT_EQ(vol_sd(ID, "i-galian"), 4);
  }
  // Within 0.000000001 of the stored volume is no conflict; a first
  // measurement has nothing to conflict with.
  ubah_volume(ID, {{{"item_id", "i-galian"}, {"volume", "1.234,5"}, {"awal", 4.0000000005}, {"keterangan", " as 2 "}},
                   {{"item_id", "i-urug"}, {"volume", "1,5"}, {"awal", "2,5"}}});
  // Text is read with a point for thousands and a comma for decimals. The result is far above the
  // contract volume of 10, which editing a draft permits.
  EXPECT_EQ(vol_sd(ID, "i-galian"), 1234.5);
  EXPECT_EQ(vol_sd(ID, "i-urug"), 1.5);
  EXPECT_EQ(satu("SELECT keterangan FROM opname_bor_item WHERE item_id = 'i-galian'")["keterangan"], "as 2");
  sql("DELETE FROM opname_bor_item WHERE item_id = 'i-urug'");
  ubah_volume(ID, {{{"item_id", "i-urug"}, {"volume", 0}, {"awal", 77}}});
  // A volume of 0 is stored as a line of its own; vol_sd would give -1 if there were none.
  EXPECT_EQ(vol_sd(ID, "i-urug"), 0);

  EXPECT_EQ(tolak(borongan_opname_ubah, {{"volume", json::array()}}), "Opname borongan wajib diisi.");
  EXPECT_EQ(tolak(borongan_opname_ubah, {{"id", "opb-tidak-ada"}}), "Opname borongan tidak ditemukan.");
  sql("UPDATE opname_bor SET status = 'diajukan'");
  // The status is checked before the arguments are looked at, so even a call that changes nothing
  // is refused once the claim is submitted.
  EXPECT_EQ(tolak(borongan_opname_ubah, {{"id", ID}}), "Hanya opname draf yang bisa diubah.");
}

// Covers the deduction with its note, then the refill from the daily reports.
TEST_F(AlurOpname, PotonganDanIsiUlang) {
  struct Kasus {
    json args;  // with the claim id added
    std::string hasil;  // "" = accepted
    double potongan;
    const char* ket;
  };
  // The rows run on one claim without a reset, so each expectation is the state left by the last
  // accepted row. That is why the refused rows at the end still expect 0 and "catatan", and why
  // they must not be reordered.
  const Kasus kasus[] = {
      {{{"potongan", 50000}, {"potongan_ket", " kasbon 3 Mei "}}, "", 50000, "kasbon 3 Mei"},
      {{{"potongan_ket", "diabaikan"}}, "", 50000, "kasbon 3 Mei"},  // no `potongan`: nothing changes
      {{{"potongan", "1.500,5"}, {"potongan_ket", "material"}}, "", 1500.5, "material"},
      {{{"potongan", nullptr}}, "", 0, ""},
      {{{"potongan", "  "}, {"potongan_ket", "catatan"}}, "", 0, "catatan"},
      {{{"potongan", 50000}, {"potongan_ket", " "}}, "Tulis keterangan potongan (kasbon, material dari kontraktor, dll.).",
       0, "catatan"},
      {{{"potongan", -1}, {"potongan_ket", "x"}}, "Potongan harus angka tidak negatif (Rp).", 0, "catatan"},
      {{{"potongan", "banyak"}, {"potongan_ket", "x"}}, "Potongan harus angka tidak negatif (Rp).", 0, "catatan"},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.args.dump());
    json a = k.args;
    a["id"] = ID;
    auto r = jalan(borongan_opname_ubah, a);
    EXPECT_EQ(r ? "" : r.error(), k.hasil);
    EXPECT_EQ(satu("SELECT potongan, potongan_ket FROM opname_bor"),
              (json{{"potongan", k.potongan}, {"potongan_ket", k.ket}}));
  }

  // The refill replaces every line, those typed in the same call too; any
  // other word than "ya" refills nothing.
  volume("lap-01", "2026-05-04", "i-urug", 3);
  // The word is compared exactly, without trimming or ignoring case. The report for the other item
  // is already there, so an unwanted refill would drop the Galian line and show up here.
  for (const char* kata : {"Ya", " ya", ""}) {
    ok(borongan_opname_ubah, {{"id", ID}, {"isi_lapangan", kata}});
    EXPECT_EQ(vol_sd(ID, "i-galian"), 4) << kata;
  }
  ok(borongan_opname_ubah,
     {{"id", ID}, {"volume", {{{"item_id", "i-galian"}, {"volume", 6}}, {{"item_id", "i-urug"}, {"volume", 1}}}},
      {"isi_lapangan", "ya"}});
  // Galian was typed as 6 in this very call but has no report, so its line is gone.
  EXPECT_EQ(vol_sd(ID, "i-galian"), -1);
  // The reported 3 replaces the typed 1 and is below the contract volume of 5, so it is not cut.
  EXPECT_EQ(vol_sd(ID, "i-urug"), 3);
}

// Reopening rebuilds the calculation and is refused once a later claim
// exists in any status.
TEST_F(AlurOpname, BukaUlang) {
  // The first claim is approved at 4 and the second at a cumulative 7, which leaves 3 for the
  // second period.
  setujui(ID);
  opname("opb-alur-0002", SPK);
  ubah_volume("opb-alur-0002", {{{"item_id", "i-galian"}, {"volume", 7}}});
  setujui("opb-alur-0002");
  opname("opb-alur-0003", SPK);
  // A draft is the weakest kind of later claim, and it is enough to block the reopening.
  sql("UPDATE opname_bor SET status = 'draf' WHERE id = 'opb-alur-0003'");
  const json buka = {{"catatan", "salah ukur"}};
  EXPECT_EQ(tolak(borongan_opname_status, {{"id", "opb-alur-0002"}, {"aksi", "buka"}, {"catatan", "salah ukur"}}),
            "Sudah ada opname berikutnya; opname ini tidak bisa dibuka ulang.");
  // Deleting the later draft lifts the block, and the same request then goes through.
  ok(borongan_opname_hapus, {{"id", "opb-alur-0003"}});
  EXPECT_EQ(status_opname("opb-alur-0002", "buka", buka)["status"], "draf");
  EXPECT_EQ(satu("SELECT hitung FROM opname_bor WHERE id = 'opb-alur-0002'")["hitung"], nullptr);
  // The price is changed after reopening: a calculation still frozen would give 3 x 1,000 = 3,000
  // instead of the figure expected below.
  sql("UPDATE borongan_item SET harga = 2000 WHERE item_id = 'i-galian'");
  EXPECT_EQ(baca_opname("opb-alur-0002")["hitung"]["bruto"], 6000.0);  // (7 - 4) at the new price
}

// Payment: one paid cash row for the amount due, the claim paid; after the
// cash book reverses it the claim is paid again under a new row id.
TEST_F(AlurOpname, BayarDanBayarLagi) {
  // Retention and deduction are set before approval because approval freezes the calculation; set
  // afterwards they would not reach the amount paid.
  sql("UPDATE borongan SET retensi = 5; UPDATE opname_bor SET potongan = 300, potongan_ket = 'kasbon'");
  setujui(ID);
  EXPECT_EQ(ok(borongan_opname_status, bayar(ID)), (json{{"status", "dibayar"}, {"peringatan", nullptr}}));
  json k = satu("SELECT * FROM kas WHERE sumber = 'borongan'");
  EXPECT_EQ(k["id"], "kb-opb-alur-0001");
  EXPECT_EQ(k["nilai"], 3500.0);  // 4,000 less 200 retention, less 300
  EXPECT_EQ(k["kategori"], "borongan");
  EXPECT_EQ(k["pihak"], "Mandor Tono");
  // Approved by whoever approved the claim, paid by the payer.
  EXPECT_EQ(k["setuju_oleh"], "Rina");
  // The cash row takes over the claim's approval time rather than the time of payment.
  EXPECT_EQ(k["setuju_waktu"], satu("SELECT setuju_waktu FROM opname_bor WHERE id = 'opb-alur-0001'")["setuju_waktu"]);
  EXPECT_EQ(k["bayar_oleh"], "Keu");
  EXPECT_EQ(k["keterangan"], "Opname 1 Galian pondasi (SPK-07)");
  EXPECT_EQ(k["ref_id"], ID);
  EXPECT_EQ(k["proyek_id"], "p1");
  // Reading the claim finds the cash row that paid it.
  EXPECT_EQ(baca_opname(ID)["kas"]["nomor"], k["nomor"]);
  EXPECT_EQ(tolak(borongan_opname_status, bayar(ID)), "Aksi \"bayar\" tidak bisa untuk opname berstatus dibayar.");

  // The cash book's reversal: the mirror row, the link, the claim approved.
  sql("INSERT INTO kas(id, nomor, arah, rekening_id, tanggal, nilai, kategori, proyek_id, sumber, ref_id, status, "
      "balik_dari, dibuat) VALUES ('kb-opb-alur-0001-b', 'BKM-0001/2026', 'masuk', 'rek-bank', '2026-05-20', 3500, "
      "'borongan', 'p1', 'balik', 'opb-alur-0001', 'dibayar', 'kb-opb-alur-0001', '1');"
      "UPDATE kas SET ganti_id = 'kb-opb-alur-0001-b' WHERE id = 'kb-opb-alur-0001';"
      "UPDATE opname_bor SET status = 'disetujui'");
  EXPECT_EQ(ok(borongan_opname_status, bayar(ID))["status"], "dibayar");
  // The reversed row keeps its id, so the second payment needs a new one, and the claim now shows
  // the newer row.
  EXPECT_EQ(baca_opname(ID)["kas"]["id"], "kb2-opb-alur-0001");
  // The opening 10,000,000 less 3,500 paid, plus 3,500 returned by the reversal, less 3,500 paid
  // again.
  EXPECT_EQ(*saldo_rekening(db, "rek-bank"), 10000000 - 3500);

  // A refused payment leaves the claim approved and writes nothing.
  sql("UPDATE opname_bor SET status = 'disetujui'; UPDATE kas SET ganti_id = 'x' WHERE sumber = 'borongan'");
  // The one difference from a payment that succeeds is the missing permission for cash and bank
  // accounts.
  json a = bayar(ID);
  a["_boleh_kas"] = false;
  EXPECT_EQ(tolak(borongan_opname_status, a),
            "Pembayaran dari bank / kas kantor dicatat oleh keuangan (hak isi \"Kas, utang pemasok, pembayaran\").");
  EXPECT_EQ(satu("SELECT status FROM opname_bor")["status"], "disetujui");
  // The two payments made above and no third; the reversal has a different `sumber` and is not
  // counted.
  EXPECT_EQ(hitung("SELECT count(*) FROM kas WHERE sumber = 'borongan'"), 2);
}

}  // namespace
}  // namespace kestrova::uji
