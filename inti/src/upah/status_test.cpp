/*
 * Tests how a wage voucher moves between statuses and how its payment reaches the cash book. The
 * fixture builds one voucher and a set of accounts, and the tests either send actions through
 * upah_bon_status or call bayar_dari_rekening directly to try the payment rules alone. Trial
 * payments run in a transaction that is dropped, so balances and numbers stay put for the next
 * case; the other payments remain and later checks build on them. Reversals are imitated with SQL,
 * because a voucher may be paid again only once its former payment is reversed.
 */
#include <gtest/gtest.h>

#include "inti/src/kas/kas_nomor.hpp"
#include "inti/src/kas/saldo.hpp"
#include "inti/src/upah/uji_upah.hpp"

namespace kestrova::uji {
namespace {

// A voucher of p1 worth 1,250,000 to pay (one line, no tax), and the
// accounts: bank and office cash of 1,000,000 each, the petty cash of p1
// held by u-kk (2,000,000 moved in from office cash), a petty cash of p2,
// a deactivated bank.
class Status : public Upah {
 protected:
  // Wage rate and attendance come before the voucher, which needs them to get its line. The pay of
  // that line is then overwritten with a round figure above what bank and office cash hold.
  void SetUp() override {
    Upah::SetUp();
    tarif("Pekerja", 100000);
    absen("lap-1", "2026-05-04", "tk-slamet");
    bon(ID, "2026-05-20");
    // Office cash opens at 3,000,000 and gives 2,000,000 to the petty cash, leaving 1,000,000.
    // That transfer is the only cash row at the start, and its PK number takes no place in the BKK
    // sequence.
    sql("UPDATE bon_upah_baris SET upah_pokok = 1250000, pph = 0;"
        "INSERT INTO rekening(id, nama, jenis, proyek_id, pemegang_id, saldo_awal, aktif, dibuat) VALUES "
        "('rek-bank', 'BRI Giro', 'bank', NULL, NULL, 1000000, 1, '1'),"
        "('rek-kas', 'Kas kantor', 'kas', NULL, NULL, 3000000, 1, '1'),"
        "('rek-kk1', 'Kas kecil p1', 'kas_kecil', 'p1', 'u-kk', 0, 1, '1'),"
        "('rek-kk2', 'Kas kecil p2', 'kas_kecil', 'p2', 'u-kk', 0, 1, '1'),"
        "('rek-mati', 'Bank lama', 'bank', NULL, NULL, 9000000, 0, '1');"
        "INSERT INTO kas(id, nomor, arah, rekening_id, rekening_ke, tanggal, nilai, kategori, status, dibuat) VALUES "
        "('kas-pindah-1', 'PK-0001/2026', 'pindah', 'rek-kas', 'rek-kk1', '2026-05-01', 2000000, 'pindah', "
        "'dibayar', '1')");
  }
  // Sets the status directly, past the rules of upah_bon_status, and for every voucher in the
  // table.
  void status(const std::string& s) { sql("UPDATE bon_upah SET status = '" + s + "'"); }
  // Only builds the arguments and pays nothing. Entries in lain replace the defaults of the same
  // name.
  json bayar(const std::string& rekening, json lain = json::object()) {
    json a = {{"id", ID},         {"aksi", "bayar"},   {"rekening_id", rekening}, {"tanggal", "2026-05-20"},
              {"_oleh", "Keu"},   {"_oleh_id", "u-keu"}, {"_boleh_kas", true}};
    a.update(lain);
    return a;
  }
  // The payment alone, in a savepoint that is always rolled back.
  std::string coba_bayar(json args, double nilai = 100) {
    auto tx = Tx::mulai(db);
    // EXPECT instead of ASSERT, since a function that returns a string cannot use the fatal form.
    EXPECT_TRUE(tx);
    // Filled in only when the key is missing, so a case can still send an empty date.
    if (!args.contains("tanggal")) args["tanggal"] = "2026-05-20";
    auto r = bayar_dari_rekening(db, args, "p1", "bon_upah", "bon-lain-0001", "upah", nilai, "uji", "");
    // Refusal and warning come back through the same string, and an empty one means paid without
    // remark.
    if (!r) return r.error();
    return r->peringatan.value_or("");
  }
  // The cash book's reversal of a paid row as its tables say: the mirror
  // row, the reversed row's link to it, the voucher back to approved.
  void balik(const std::string& kas_id) {
    json k = satu("SELECT * FROM kas WHERE id = '" + kas_id + "'");
    // The mirror id uses just the first 60 characters, so two payments alike up to there would get
    // the same mirror id.
    std::string cermin = kas_id.substr(0, 60) + "-b";
    // The same amount goes in that went out, to the same account, which brings the balance back to
    // where it was.
    auto r = db.ubah("INSERT INTO kas(id, nomor, arah, rekening_id, tanggal, nilai, kategori, proyek_id, sumber, "
                     "ref_id, status, balik_dari, dibuat) VALUES (?1, 'BKM-0001/2026', 'masuk', ?2, ?3, ?4, ?5, ?6, "
                     "'balik', ?7, 'dibayar', ?8, '1')",
                     cermin, k["rekening_id"], k["tanggal"], k["nilai"], k["kategori"], k["proyek_id"], k["ref_id"],
                     kas_id);
    ASSERT_TRUE(r) << r.error();
    // The voucher drops its link to the cash row and is approved again, the state from which it
    // can be paid once more.
    sql("UPDATE kas SET ganti_id = '" + cermin + "' WHERE id = '" + kas_id + "';"
        "UPDATE bon_upah SET status = 'disetujui', kas_id = NULL WHERE id = '" + k["ref_id"].get<std::string>() + "'");
  }
  double saldo(const std::string& rek) {
    auto s = saldo_rekening(db, rek);
    EXPECT_TRUE(s) << s.error();
    // The expectation above has already reported the error; -1 merely gives the caller a number.
    return s ? *s : -1;
  }
  static constexpr const char* ID = "bon-00000001";
};

TEST_F(Status, AksiKaliStatus) {
  // A null status_catatan marks a refused action, and hasil then holds the message instead of the
  // new status.
  struct Kasus {
    const char* dari;
    const char* aksi;
    const char* catatan;
    const char* hasil;  // the new status, or the refusal
    const char* status_catatan;
  };
  // Besides the allowed pairs, the rows pin what happens to the note: submitting empties it,
  // withdrawing keeps the old one, and rejecting or reopening stores the trimmed reason behind the
  // user's name. A reason of blanks counts as none.
  const Kasus kasus[] = {
      {"draf", "ajukan", "", "diajukan", ""},
      {"draf", "tarik", "", "Aksi \"tarik\" tidak bisa untuk bon upah berstatus draf.", nullptr},
      {"draf", "tolak", "x", "Aksi \"tolak\" tidak bisa untuk bon upah berstatus draf.", nullptr},
      {"draf", "setujui", "", "Aksi \"setujui\" tidak bisa untuk bon upah berstatus draf.", nullptr},
      {"draf", "kirim", "", "Aksi \"kirim\" tidak bisa untuk bon upah berstatus draf.", nullptr},
      {"diajukan", "tarik", "", "draf", "catatan lama"},
      {"diajukan", "tolak", "  ", "Tulis alasan penolakan.", nullptr},
      {"diajukan", "tolak", " hari salah ", "draf", "Ditolak Rina: hari salah"},
      {"diajukan", "setujui", "", "disetujui", ""},
      {"diajukan", "setujui", "cek ok", "disetujui", "cek ok"},
      {"diajukan", "buka", "x", "Aksi \"buka\" tidak bisa untuk bon upah berstatus diajukan.", nullptr},
      {"disetujui", "buka", "", "Tulis alasan membuka ulang (tercatat).", nullptr},
      {"disetujui", "buka", "revisi", "draf", "Dibuka ulang Rina: revisi"},
      {"disetujui", "ajukan", "", "Aksi \"ajukan\" tidak bisa untuk bon upah berstatus disetujui.", nullptr},
      {"dibayar", "buka", "x", "Aksi \"buka\" tidak bisa untuk bon upah berstatus dibayar.", nullptr},
      {"dibayar", "bayar", "", "Aksi \"bayar\" tidak bisa untuk bon upah berstatus dibayar.", nullptr},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(std::string(k.dari) + " × " + k.aksi);
    // Gives each case the same old note and approver, so that an untouched column can be told from
    // a rewritten one.
    sql(std::string("UPDATE bon_upah SET status = '") + k.dari +
        "', status_catatan = 'catatan lama', setuju_oleh = 'Lama', setuju_waktu = '5'");
    json a = {{"id", ID}, {"aksi", k.aksi}, {"catatan", k.catatan}, {"_oleh", "Rina"}};
    if (!k.status_catatan) {
      EXPECT_EQ(tolak(upah_bon_status, a), k.hasil);
      // A refusal must leave the status as it was.
      EXPECT_EQ(satu("SELECT status FROM bon_upah")["status"], k.dari);
      continue;
    }
    EXPECT_EQ(ok(upah_bon_status, a), (json{{"status", k.hasil}, {"peringatan", nullptr}}));
    json b = satu("SELECT status_catatan, setuju_oleh, setuju_waktu FROM bon_upah");
    EXPECT_EQ(b["status_catatan"], k.status_catatan);
    // Approval alone writes the approver and the time; after other actions the old values must
    // still be there.
    const bool setuju = std::string(k.aksi) == "setujui";
    EXPECT_EQ(b["setuju_oleh"], setuju ? "Rina" : "Lama");
    EXPECT_EQ(b["setuju_waktu"], setuju ? std::to_string(jam_uji("2026-05-20")) : "5");
  }
  // Both arguments are required before a voucher is looked up, and the id is checked first.
  EXPECT_EQ(tolak(upah_bon_status, {{"id", ID}}), "Aksi wajib diisi.");
  EXPECT_EQ(tolak(upah_bon_status, {{"aksi", "ajukan"}}), "Bon upah wajib diisi.");
  EXPECT_EQ(tolak(upah_bon_status, {{"id", "bon-tidak-ada"}, {"aksi", "ajukan"}}), "Bon upah tidak ditemukan.");

  // Nothing to pay: deductions take the whole pay.
  sql("UPDATE bon_upah SET status = 'draf'; UPDATE bon_upah_baris SET potongan = 1250000, potongan_ket = 'kasbon'");
  EXPECT_EQ(tolak(upah_bon_status, {{"id", ID}, {"aksi", "ajukan"}}), "Bon upah Rp 0 — tidak ada yang dibayar.");
}

TEST_F(Status, BayarBankMemperingatkanKasKantorMenolak) {
  status("disetujui");
  // An approver other than the paying user, so the cash row can show which of the two it records.
  sql("UPDATE bon_upah SET setuju_oleh = 'Dewi', setuju_waktu = '5'");
  // Office cash holds 1,000,000 against 1,250,000 to pay. Physical cash refuses, whereas the bank
  // below accepts the same amount with a warning.
  EXPECT_EQ(tolak(upah_bon_status, bayar("rek-kas")),
            "Saldo rekening hanya Rp 1.000.000 (kurang dari Rp 1.250.000). Kas fisik tidak bisa minus: isi dulu lewat "
            "Pindah kas.");
  // The refusal leaves neither a cash row nor a changed status behind.
  EXPECT_EQ(hitung("SELECT count(*) FROM kas WHERE sumber = 'bon_upah'"), 0);
  EXPECT_EQ(satu("SELECT status FROM bon_upah")["status"], "disetujui");

  // The spaces around the receipt reference must be gone in the stored row.
  EXPECT_EQ(ok(upah_bon_status, bayar("rek-bank", {{"bukti", " TRF-881 "}})),
            (json{{"status", "dibayar"},
                  {"peringatan", "Saldo bank tercatat Rp 1.000.000 — setelah pembayaran ini minus."}}));
  json k = satu("SELECT * FROM kas WHERE sumber = 'bon_upah'");
  // The row id is derived from the voucher id, with kb- put in front.
  EXPECT_EQ(k["id"], "kb-bon-00000001");
  EXPECT_EQ(k["nomor"], "BKK-0001/2026");
  EXPECT_EQ(k["arah"], "keluar");
  EXPECT_EQ(k["status"], "dibayar");
  EXPECT_EQ(k["nilai"], 1250000.0);
  EXPECT_EQ(k["kategori"], "upah");
  EXPECT_EQ(k["proyek_id"], "p1");
  EXPECT_EQ(k["ref_id"], ID);
  EXPECT_EQ(k["pihak"], "");
  EXPECT_EQ(k["bukti"], "TRF-881");
  EXPECT_EQ(k["keterangan"], "Bon upah 1 (1 tukang, s.d. 20 Mei 2026)");
  EXPECT_EQ(k["pembuat_id"], "u-keu");
  for (const char* c : {"pembuat", "bayar_oleh"}) EXPECT_EQ(k[c], "Keu");
  // The voucher's approver, not its payer, approved the cash row.
  EXPECT_EQ(k["setuju_oleh"], "Dewi");
  EXPECT_EQ(k["setuju_waktu"], "5");
  EXPECT_EQ(k["rekening_ke"], nullptr);
  // 1,000,000 - 1,250,000: a bank account may go below zero.
  EXPECT_EQ(saldo("rek-bank"), -250000);

  // The voucher and the voucher list both have to lead to the cash row, with the account's name
  // and not its id.
  json r = baca(ID);
  EXPECT_EQ(r["kas_id"], "kb-bon-00000001");
  EXPECT_EQ(r["kas"]["nomor"], "BKK-0001/2026");
  EXPECT_EQ(r["kas"]["rekening"], "BRI Giro");
  EXPECT_EQ(ok(upah_bon_daftar, {{"proyek_id", "p1"}})["bon"][0]["kas_nomor"], "BKK-0001/2026");
}

// Who may pay from which account, and on which day; each payment is
// rolled back, so the balances stay as the fixture sets them.
TEST_F(Status, PembayarDanRekening) {
  const std::string HAK =
      "Pembayaran dari bank / kas kantor dicatat oleh keuangan (hak isi \"Kas, utang pemasok, pembayaran\").";
  struct Kasus {
    json args;
    std::string hasil;  // "" = paid without warning
  };
  // The right to pay must be the boolean true; the text "true" does not count. Petty cash accepts
  // its holder or someone with that right, but only for its own project, so even a holder with the
  // right is refused for p2. The dates try the day after the test day, a day that does not exist
  // and an empty value.
  const Kasus kasus[] = {
      {{{"_boleh_kas", true}}, "Dibayar dari rekening wajib diisi."},
      {{{"rekening_id", " "}, {"_boleh_kas", true}}, "Dibayar dari rekening wajib diisi."},
      {{{"rekening_id", "rek-mati"}, {"_boleh_kas", true}}, "Rekening tidak ditemukan atau nonaktif."},
      {{{"rekening_id", "rek-tidak-ada"}, {"_boleh_kas", true}}, "Rekening tidak ditemukan atau nonaktif."},
      {{{"rekening_id", "rek-bank"}}, HAK},
      {{{"rekening_id", "rek-bank"}, {"_boleh_kas", "true"}}, HAK},
      {{{"rekening_id", "rek-kas"}, {"_oleh_id", "u-kk"}}, HAK},  // the petty-cash holder picks office cash
      {{{"rekening_id", "rek-kas"}, {"_boleh_kas", true}}, ""},
      {{{"rekening_id", "rek-kk1"}, {"_oleh_id", "u-kk"}}, ""},
      {{{"rekening_id", "rek-kk1"}, {"_oleh_id", "u-lain"}}, "Hanya pemegang kas kecil yang membayar dari kas kecil."},
      {{{"rekening_id", "rek-kk1"}}, "Hanya pemegang kas kecil yang membayar dari kas kecil."},
      {{{"rekening_id", "rek-kk1"}, {"_oleh_id", "u-lain"}, {"_boleh_kas", true}}, ""},
      {{{"rekening_id", "rek-kk2"}, {"_oleh_id", "u-kk"}, {"_boleh_kas", true}}, "Kas kecil itu milik proyek lain."},
      {{{"rekening_id", "rek-kas"}, {"_boleh_kas", true}, {"tanggal", "2026-05-21"}},
       "Tanggal dibayar tidak boleh di masa depan."},
      {{{"rekening_id", "rek-kas"}, {"_boleh_kas", true}, {"tanggal", "2026-02-30"}},
       "Tanggal dibayar tidak valid (TTTT-BB-HH)."},
      {{{"rekening_id", "rek-kas"}, {"_boleh_kas", true}, {"tanggal", ""}}, "Tanggal dibayar wajib diisi."},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.args.dump());
    EXPECT_EQ(coba_bayar(k.args), k.hasil);
  }
  // Without a holder no named user matches any more, not even the former one.
  sql("UPDATE rekening SET pemegang_id = NULL WHERE id = 'rek-kk1'");
  EXPECT_EQ(coba_bayar({{"rekening_id", "rek-kk1"}}), "");  // no holder: only a call without a user
  EXPECT_EQ(coba_bayar({{"rekening_id", "rek-kk1"}, {"_oleh_id", "u-kk"}}),
            "Hanya pemegang kas kecil yang membayar dari kas kecil.");
  // Only the fixture's transfer is left, which shows that every trial payment was rolled back.
  EXPECT_EQ(hitung("SELECT count(*) FROM kas"), 1);
}

// A shortfall of up to half a rupiah counts as covered: 1,000,000.5 from a balance of 1,000,000
// passes in silence, 1,000,000.6 does not. The message shows the latter rounded, as 1.000.001.
TEST_F(Status, BatasSaldoSetengahRupiah) {
  const json kas = {{"rekening_id", "rek-kas"}, {"_boleh_kas", true}};
  const json bank = {{"rekening_id", "rek-bank"}, {"_boleh_kas", true}};
  EXPECT_EQ(coba_bayar(kas, 1000000.5), "");
  EXPECT_EQ(coba_bayar(kas, 1000000.6),
            "Saldo rekening hanya Rp 1.000.000 (kurang dari Rp 1.000.001). Kas fisik tidak bisa minus: isi dulu lewat "
            "Pindah kas.");
  EXPECT_EQ(coba_bayar(bank, 1000000.5), "");
  EXPECT_EQ(coba_bayar(bank, 1000000.6), "Saldo bank tercatat Rp 1.000.000 — setelah pembayaran ini minus.");
  // Petty cash refuses just as office cash does, here against the 2,000,000 moved into it.
  EXPECT_EQ(coba_bayar({{"rekening_id", "rek-kk1"}, {"_oleh_id", "u-kk"}}, 2000000.6),
            "Saldo rekening hanya Rp 2.000.000 (kurang dari Rp 2.000.001). Kas fisik tidak bisa minus: isi dulu lewat "
            "Pindah kas.");
}

TEST_F(Status, IdPanjangDanBuktiKosong) {
  const std::string panjang(64, 'a');
  // An empty text, null and a number are all stored as an empty receipt reference.
  for (const json& bukti : {json(""), json(nullptr), json(12)}) {
    SCOPED_TRACE(bukti.dump());
    // Dropped at the end of each pass, so the same row id is free again for the next one.
    auto tx = Tx::mulai(db);
    ASSERT_TRUE(tx);
    json a = {{"rekening_id", "rek-kas"}, {"_boleh_kas", true}, {"tanggal", "2026-05-20"}, {"bukti", bukti}};
    auto r = bayar_dari_rekening(db, a, "p1", "bon_upah", panjang, "upah", 10, "uji", "");
    ASSERT_TRUE(r) << r.error();
    // Three characters of prefix and 58 of the id make 61, so a mirror id with -b added still
    // stays within 64.
    EXPECT_EQ(r->kas_id, "kb-" + panjang.substr(0, 58));
    json k = satu("SELECT ref_id, bukti, pembuat, pembuat_id FROM kas WHERE id = '" + r->kas_id + "'");
    // ref_id keeps all 64 characters although the row id is cut. Without a user in the arguments,
    // both creator columns are empty texts and not null.
    EXPECT_EQ(k, (json{{"ref_id", panjang}, {"bukti", ""}, {"pembuat", ""}, {"pembuat_id", ""}}));
  }
}

// The wage payment and the cash book count one BKK sequence per year of
// the payment date.
TEST_F(Status, NomorBkkLintasTahunBersamaBukuKas) {
  // The clock moves past both payment dates, since a date in the future would be refused.
  atur_jam_uji(jam_uji("2027-01-05"));
  // Eight cash-outs of 2026 (whatever their status or letter case), a
  // receipt and one of 2025 that do not count.
  for (int i = 1; i <= 8; ++i)
    sql("INSERT INTO kas(id, nomor, arah, rekening_id, tanggal, nilai, kategori, status, dibuat) VALUES ('kas-" +
        std::to_string(i) + "', '" + (i == 8 ? "bkk" : "BKK") + "-000" + std::to_string(i) +
        "/2026', 'keluar', 'rek-bank', '2026-11-01', 1, 'lain', '" + (i == 5 ? "ditolak" : "dibayar") + "', '1')");
  // Counting the row of 2025 would push the next number to 32, and its own year keeps it out.
  sql("INSERT INTO kas(id, nomor, arah, rekening_id, tanggal, nilai, kategori, status, dibuat) VALUES "
      "('kas-m', 'BKM-0009/2026', 'masuk', 'rek-bank', '2026-11-02', 1, 'lain', 'dibayar', '1'),"
      "('kas-l', 'BKK-0031/2025', 'keluar', 'rek-bank', '2025-11-02', 1, 'lain', 'dibayar', '1')");
  status("disetujui");
  ok(upah_bon_status, bayar("rek-bank", {{"tanggal", "2026-12-31"}}));
  // Eight rows of 2026 count, the rejected fifth and the lower-case eighth among them, so the
  // ninth number follows. The clock already stands in 2027, so the year can only come from the
  // payment date.
  EXPECT_EQ(satu("SELECT nomor FROM kas WHERE sumber = 'bon_upah'")["nomor"], "BKK-0009/2026");
  // The cash book's own function goes on from the wage payment, which shows that the two share one
  // sequence.
  EXPECT_EQ(*nomor_kas_berikut(db, "keluar", "2026-12-31"), "BKK-0010/2026");

  auto r = bayar_dari_rekening(db, {{"rekening_id", "rek-bank"}, {"_boleh_kas", true}, {"tanggal", "2027-01-01"}},
                               "p1", "bon_upah", "bon-00000002", "upah", 10, "uji", "");
  ASSERT_TRUE(r) << r.error();
  // The first payment dated 2027 starts again at 1.
  EXPECT_EQ(satu("SELECT nomor FROM kas WHERE id = '" + r->kas_id + "'")["nomor"], "BKK-0001/2027");
}

// A reversed payment lets the voucher be paid again under a new row id,
// whose own reversal mirror cannot collide with the first one's.
TEST_F(Status, BayarBalikBayarLagi) {
  // 64 characters, long enough for the row id to be cut, which is where ids could collide.
  const std::string panjang = "bon-" + std::string(60, 'c');
  // The updates and single-row reads below name no voucher, so the long one has to be the only
  // one.
  sql("DELETE FROM bon_upah");
  bon(panjang);
  sql("UPDATE bon_upah_baris SET upah_pokok = 1250000, pph = 0; UPDATE bon_upah SET status = 'disetujui'");
  json args = bayar("rek-bank", {{"id", panjang}});
  ok(upah_bon_status, args);
  const std::string pertama = satu("SELECT kas_id FROM bon_upah")["kas_id"];
  // The first payment takes the plain derived id; the later ones have to differ from it.
  EXPECT_EQ(pertama, "kb-" + panjang.substr(0, 58));
  // A second payment while the first stands is refused.
  auto lagi = bayar_dari_rekening(db, args, "p1", "bon_upah", panjang, "upah", 10, "uji", "");
  // Fatal, because the next line reads an error that exists only after a refusal.
  ASSERT_FALSE(lagi);
  EXPECT_EQ(lagi.error(), "Sudah tercatat dibayar.");

  balik(pertama);
  // -250,000 after the payment plus the returned 1,250,000.
  EXPECT_EQ(saldo("rek-bank"), 1000000);
  json r = baca(panjang);
  EXPECT_EQ(r["status"], "disetujui");
  // A reversed payment is no longer shown as the voucher's payment.
  EXPECT_FALSE(r.contains("kas"));

  // The very arguments that were used before are accepted again after the reversal.
  EXPECT_EQ(ok(upah_bon_status, args)["status"], "dibayar");
  const std::string kedua = satu("SELECT kas_id FROM bon_upah")["kas_id"];
  EXPECT_NE(kedua, pertama);
  EXPECT_LE(kedua.size(), 64u);
  // The difference has to lie within the first 60 characters, since the mirror id is built from
  // those alone.
  EXPECT_NE(kedua.substr(0, 60), pertama.substr(0, 60));
  // The reversed payment keeps its number, so the second one takes 2, and ref_id still names the
  // voucher in full.
  EXPECT_EQ(satu("SELECT nomor, ref_id FROM kas WHERE id = '" + kedua + "'"),
            (json{{"nomor", "BKK-0002/2026"}, {"ref_id", panjang}}));
  EXPECT_EQ(saldo("rek-bank"), -250000);
  balik(kedua);  // its mirror takes an id of its own
  EXPECT_EQ(hitung("SELECT count(*) FROM kas WHERE sumber = 'balik'"), 2);
  EXPECT_EQ(ok(upah_bon_status, args)["status"], "dibayar");
  // Three payments, two of them reversed: a reversal adds rows and removes none.
  EXPECT_EQ(hitung("SELECT count(*) FROM kas WHERE sumber = 'bon_upah' AND ref_id = '" + panjang + "'"), 3);
}

}  // namespace
}  // namespace kestrova::uji
