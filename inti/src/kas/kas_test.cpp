// Typed vouchers, their approval, payment and reversal, and the cash book.
#include <gtest/gtest.h>

#include <set>

#include "inti/src/kas/saldo.hpp"
#include "inti/src/keuangan/uji_kas.hpp"
#include "inti/src/arahkan/arahkan.hpp"

namespace kestrova {
namespace {

// Fixture for the voucher tests. Vouchers come about in two ways: simpan goes through kas_simpan
// and its checks, while the inherited kas helper places a row directly in the state a test needs.
// Actions then go through status, and results are read back from the reply, the stored row or the
// account's balance.
class Kas : public uji::UjiKas {
 protected:
  // The base runs first, because the accounts go into the database it prepares. The four cover the
  // cases that the rules tell apart: a cash box that may not be overdrawn, a bank that only warns,
  // the petty cash of project p1, and an inactive account (the final 0).
  void SetUp() override {
    UjiKas::SetUp();
    rekening("kas-0001", "Kas kantor", "kas", 1000000);
    rekening("bank-001", "Bank BRI", "bank", 1000000);
    rekening("kk-00001", "Kas lapangan", "kas_kecil", 0, "p1", "u-budi01");
    rekening("mati-001", "Kas tutup", "kas", 0, nullptr, nullptr, 0);
  }
  // A voucher by Dina; `ubah` overrides or (null) removes arguments.
  HasilOperasi simpan(const std::string& id, json ubah) {
    // No direction, category or account by default, so each test has to state them.
    json a = {{"id", id}, {"tanggal", "2026-06-10"}, {"nilai", 1000}, {"keterangan", "Beli paku"},
              {"_oleh", "Dina"}, {"_oleh_id", "u-dina01"}};
    // Null means "leave it out", so kas_simpan sees a missing key and not a null value.
    for (const auto& [k, v] : ubah.items())
      if (v.is_null()) a.erase(k);
      else a[k] = v;
    return kas_simpan(db, a);
  }
  // Values in tambahan win over the defaults, so a test can also act as someone else through
  // _oleh.
  HasilOperasi status(const std::string& id, const std::string& aksi, json tambahan = json::object()) {
    json a = {{"id", id}, {"aksi", aksi}, {"_oleh", "Dina"}, {"_oleh_id", "u-dina01"}};
    a.update(tambahan);
    return kas_status(db, a);
  }
  // A failed read becomes -1e18, which no test expects, so it shows up as a wrong balance.
  double saldo(const std::string& id) { return saldo_rekening(db, id).value_or(-1e18); }
  // Each payable belongs to p1 and is numbered TG-001, the number that the expected messages
  // quote. ASSERT_TRUE leaves only this helper when it fails, not the calling test.
  void utang(const std::string& id, double nilai, const std::string& st = "aktif") {
    auto r = db.ubah("INSERT INTO utang(id, proyek_id, jenis, nomor, tanggal, nilai, status, dibuat)"
                     " VALUES (?1, 'p1', 'lain', 'TG-001', '2026-06-01', ?2, ?3, '1')",
                     id, nilai, st);
    ASSERT_TRUE(r) << r.error();
  }
};

// The checks in the order they run: each case fails only the step it names.
TEST_F(Kas, SimpanMenolakBerurutan) {
  // Together with the defaults of simpan this is an expense in good order, so a case built on it
  // fails for the one thing it changes. It names no account, which an expense may leave open until
  // it is paid.
  const json keluar = {{"arah", "keluar"}, {"kategori", "lain"}};
  // Both are taken by value, so the shared base is not changed; where a key is in both, b wins.
  auto dengan = [](json a, json b) {
    a.update(b);
    return a;
  };
  struct Kasus {
    std::string id;
    json ubah;
    // Empty means that the refusal is checked but not its wording.
    std::string galat;
  } kasus[] = {
      {"", {{"id", nullptr}}, "Nomor transaksi wajib diisi."},
      {"k-pendek", {{"id", "k-7"}}, "Nomor transaksi tidak valid."},
      {"k-arah-01", {{"arah", "hutang"}}, "Jenis transaksi: masuk, keluar, atau pindah kas."},
      {"k-tgl-001", dengan(keluar, {{"tanggal", "2026-06-30"}}), ""},  // future: ambil_tanggal's own words
      {"k-nilai-1", dengan(keluar, {{"nilai", "-5"}}), "Nilai harus angka lebih dari 0 (Rp)."},
      {"k-nilai-2", dengan(keluar, {{"nilai", "abc"}}), "Nilai harus angka lebih dari 0 (Rp)."},
      {"k-nilai-3", dengan(keluar, {{"nilai", nullptr}}), "Nilai harus angka lebih dari 0 (Rp)."},
      // Rounded to cents first: nothing is left to book.
      {"k-nilai-4", dengan(keluar, {{"nilai", 0.004}}), "Nilai harus angka lebih dari 0 (Rp)."},
      {"k-proy-01", dengan(keluar, {{"proyek_id", "p9"}}), "Proyek tidak ditemukan."},
      {"k-item-01", dengan(keluar, {{"item_id", "p1-i1"}}), "Pekerjaan tidak ada di proyek ini."},
      {"k-item-02", dengan(keluar, {{"item_id", "p1-i1"}, {"proyek_id", "p2"}}), "Pekerjaan tidak ada di proyek ini."},
      {"k-item-03", dengan(keluar, {{"item_id", "hilang"}, {"proyek_id", "p1"}}), "Pekerjaan tidak ada di proyek ini."},
      {"k-pind-01", {{"arah", "pindah"}, {"rekening_id", "kas-0001"}}, "Rekening tujuan wajib diisi."},
      {"k-pind-02", {{"arah", "pindah"}, {"rekening_id", "kas-0001"}, {"rekening_ke", "kas-0001"}},
       "Rekening asal dan tujuan sama."},
      {"k-pind-03", {{"arah", "pindah"}, {"rekening_id", "kas-0001"}, {"rekening_ke", "mati-001"}},
       "Rekening tidak ditemukan atau sudah nonaktif."},
      {"k-pind-04", {{"arah", "pindah"}, {"rekening_id", "mati-001"}, {"rekening_ke", "kas-0001"}},
       "Rekening tidak ditemukan atau sudah nonaktif."},
      {"k-masu-01", {{"arah", "masuk"}, {"kategori", "modal"}}, "Rekening wajib diisi."},
      {"k-masu-02", {{"arah", "masuk"}, {"rekening_id", "kas-0001"}, {"kategori", "termin"}},
       "Pembayaran termin/uang muka dicatat di tab Termin (tombol \"Catat dibayar\"); kas masuknya tercatat "
       "otomatis."},
      {"k-masu-03", {{"arah", "masuk"}, {"rekening_id", "kas-0001"}, {"kategori", "upah"}},
       "Kategori kas masuk tidak dikenal."},
      {"k-masu-04", {{"arah", "masuk"}, {"rekening_id", "kas-0001"}, {"kategori", "modal"}, {"keterangan", "  "}},
       "Tulis keterangan (dari siapa / untuk apa)."},
      {"k-kelu-01", dengan(keluar, {{"kategori", "borongan"}}),
       "Kategori kas keluar tidak dikenal. (Upah dari bon upah dan borongan dari opname dibayar di menu "
       "Upah/Borongan.)"},
      {"k-kelu-02", dengan(keluar, {{"rekening_id", "kk-00001"}}),
       "Pengeluaran kas kecil dicatat sebagai bon oleh pemegangnya (menu Kas kecil)."},
      {"k-kelu-03", dengan(keluar, {{"kategori", "upah"}}), "Pilih proyeknya."},
      {"k-kelu-04", dengan(keluar, {{"keterangan", nullptr}}), "Tulis keterangan pengeluaran."},
      {"k-kelu-05", dengan(keluar, {{"kategori", "utang"}, {"proyek_id", "p1"}}), "Tagihan yang dibayar wajib diisi."},
      {"k-kelu-06", dengan(keluar, {{"kategori", "utang"}, {"proyek_id", "p1"}, {"utang_id", "tg-x"}}),
       "Tagihan tidak ditemukan."},
  };
  // The cases share one database. That works because none of them is stored, so no case can change
  // the outcome of a later one.
  for (const auto& k : kasus) {
    auto r = simpan(k.id, k.ubah);
    if (k.galat.empty()) EXPECT_FALSE(r) << k.id;
    else EXPECT_EQ(galat(r), k.galat) << k.id;
  }
  // A refusal must come before the insert: after all the cases the table is still empty.
  EXPECT_EQ(hitung("SELECT count(*) FROM kas"), 0);
}

// Amounts at their bound, through the dispatch: an opening balance and two
// receipts, whose balance stays finite and exact; past the bound, on either
// side, the voucher and the account are refused naming the field and the
// bound, and nothing is stored.
TEST_F(Kas, NilaiPadaBatasSaldoTetapTerhingga) {
  // The bound 1e14 as the messages print it, with dots between the thousands.
  const std::string UANG = "100.000.000.000.000";
  // Taken as json, so that the same call can send the amount as a number or as text.
  auto rekening_simpan = [&](json saldo_awal) {
    return arahkan_operasi(db, "kas.rekening_simpan",
                           {{"id", "bank-besar"}, {"nama", "Bank Besar"}, {"jenis", "bank"}, {"saldo_awal", saldo_awal}});
  };
  auto masuk = [&](const std::string& id, json nilai) {
    return arahkan_operasi(db, "kas.simpan",
                           {{"id", id}, {"arah", "masuk"}, {"rekening_id", "bank-besar"}, {"kategori", "modal"},
                            {"tanggal", "2026-06-10"}, {"nilai", nilai}, {"keterangan", "Setoran"},
                            {"_oleh", "Dina"}, {"_oleh_id", "u-dina01"}});
  };
  // The bound holds on both sides: an opening balance may be negative, but not below -1e14.
  EXPECT_EQ(galat(rekening_simpan(-1e308)), "Saldo awal terlalu kecil: paling kecil -" + UANG + ".");
  // Sent as text with dots, one rupiah over the bound: the text is read as an amount before it is
  // compared.
  EXPECT_EQ(galat(rekening_simpan("100.000.000.000.001")), "Saldo awal terlalu besar: paling besar " + UANG + ".");
  // The bound itself is allowed. The refused attempts used the same id and left nothing behind
  // that would block it.
  ASSERT_TRUE(rekening_simpan(1e14));
  for (const char* id : {"k-besar-01", "k-besar-02"}) {
    auto r = masuk(id, 1e14);
    ASSERT_TRUE(r) << r.error();
  }
  // A double holds whole numbers exactly up to 2^53, about 9e15, so 1e14 + 1 is still one rupiah
  // more than the bound and is not rounded back onto it.
  for (json lewat : {json(1e14 + 1), json(1e308), json("1e308")})
    EXPECT_EQ(galat(masuk("k-lewat-01", lewat)), "Nilai terlalu besar: paling besar " + UANG + ".") << lewat;
  EXPECT_EQ(hitung("SELECT count(*) FROM kas"), 2);
  // Opening 1e14 plus two receipts of 1e14. All are whole numbers within the exact range, so a
  // plain comparison is enough.
  EXPECT_EQ(saldo("bank-besar"), 3e14);
  // The same balance by another route: the account list must agree with saldo_rekening.
  auto daftar = arahkan_operasi(db, "kas.rekening", json::object());
  ASSERT_TRUE(daftar) << daftar.error();
  // Without this flag the test would pass when the account is absent from the list, as the loop
  // would then check nothing.
  bool ada = false;
  for (const auto& r : (*daftar)["rekening"])
    if (r["id"] == "bank-besar") {
      ada = true;
      EXPECT_EQ(r["saldo"], 3e14) << r.dump();
    }
  EXPECT_TRUE(ada);
  // A receipt at the bound is reversed like any other, and the balance follows.
  auto balik = status("k-besar-02", "balik", {{"catatan", "salah catat"}});
  ASSERT_TRUE(balik) << balik.error();
  // The mirror is an expense of 1e14, so 3e14 falls to 2e14.
  EXPECT_EQ(saldo("bank-besar"), 2e14);
}

TEST_F(Kas, SimpanTigaJalan) {
  // The amount is text in Indonesian form: the dot groups thousands and the comma starts the
  // decimals, so 1.234,567 is 1234.567 and is stored as 1234.57. Income is paid at once and so has
  // its number in the reply.
  auto r = simpan("k-masuk-01", {{"arah", "masuk"}, {"rekening_id", "kk-00001"}, {"kategori", "modal"},
                                 {"nilai", "1.234,567"}, {"utang_id", "tg-abaikan"}, {"pihak", " Kantor "}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, (json{{"id", "k-masuk-01"}, {"status", "dibayar"}, {"nomor", "BKM-0001/2026"}, {"peringatan", nullptr}}));
  json b = baris("SELECT * FROM kas WHERE id = 'k-masuk-01'");
  EXPECT_EQ(b["nilai"], 1234.57);
  // The payable sent along is dropped, since this voucher is income and pays no bill.
  EXPECT_TRUE(b["utang_id"].is_null());
  EXPECT_EQ(b["pihak"], "Kantor");
  EXPECT_EQ(b["sumber"], "manual");
  EXPECT_EQ(b["bayar_oleh"], "Dina");
  // Entered and paid in one step, so both times are the same.
  EXPECT_EQ(b["bayar_waktu"], b["dibuat"]);

  // An expense only starts as a submission: it has no number and no payer yet, though the account
  // chosen is already kept, with its spaces trimmed.
  r = simpan("k-keluar-1", {{"arah", "keluar"}, {"kategori", "upah"}, {"proyek_id", "p1"}, {"item_id", "p1-i1"},
                            {"rekening_id", " bank-001 "}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["status"], "diajukan");
  EXPECT_EQ((*r)["nomor"], "");
  b = baris("SELECT * FROM kas WHERE id = 'k-keluar-1'");
  EXPECT_EQ(b["rekening_id"], "bank-001");
  EXPECT_TRUE(b["bayar_oleh"].is_null());

  // Into a project's petty cash it is a refill; back out it is a transfer.
  r = simpan("k-pindah-1", {{"arah", "pindah"}, {"rekening_id", "kas-0001"}, {"rekening_ke", "kk-00001"},
                            {"kategori", "modal"}});
  ASSERT_TRUE(r) << r.error();
  // Transfers count in their own series: this is number 1 although a BKM-0001 exists already.
  EXPECT_EQ((*r)["nomor"], "PK-0001/2026");
  r = simpan("k-pindah-2", {{"arah", "pindah"}, {"rekening_id", "kk-00001"}, {"rekening_ke", "kas-0001"}});
  ASSERT_TRUE(r) << r.error();
  // The category of a transfer follows from its accounts: the modal sent with the first one is
  // replaced. The inner query sorts by id so that the joined text has a fixed order.
  EXPECT_EQ(baris("SELECT group_concat(kategori) AS k FROM (SELECT kategori FROM kas WHERE arah = 'pindah'"
                  " ORDER BY id)")["k"],
            "isi_kas_kecil,pindah");
}

TEST_F(Kas, PindahDalamSetengahRupiah) {
  // The cash box holds 1,000,000, so this leaves -0.40, within the half rupiah allowed, and there
  // is not even a warning.
  auto r = simpan("k-pindah-1", {{"arah", "pindah"}, {"rekening_id", "kas-0001"}, {"rekening_ke", "bank-001"},
                                 {"nilai", 1000000.40}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_TRUE((*r)["peringatan"].is_null());
  // A balance is the opening amount plus the vouchers, so removing them brings the box back to
  // 1,000,000 for the next case.
  sql("DELETE FROM kas");
  // Now -0.60 would remain, which is past the tolerance. The message rounds to whole rupiah and so
  // shows 1.000.001.
  EXPECT_EQ(galat(simpan("k-pindah-2", {{"arah", "pindah"}, {"rekening_id", "kas-0001"}, {"rekening_ke", "bank-001"},
                                        {"nilai", 1000000.60}})),
            "Saldo Kas kantor hanya Rp 1.000.000 (kurang dari Rp 1.000.001). Kas fisik tidak bisa minus: isi dulu "
            "lewat \"Pindah kas\", atau periksa saldo awal.");
  // The same amount out of a bank goes through: the recorded balance of a bank may lag behind the
  // real one, so the shortfall is a warning and not a refusal.
  r = simpan("k-pindah-3", {{"arah", "pindah"}, {"rekening_id", "bank-001"}, {"rekening_ke", "kas-0001"},
                            {"nilai", 1000000.60}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["status"], "dibayar");
  EXPECT_EQ((*r)["peringatan"],
            "Saldo Bank BRI tercatat Rp 1.000.000 — setelah transaksi ini minus. Periksa saldo awal atau transaksi "
            "yang belum dicatat.");
}

// A payable of 10,000,000 with 6,000,000 paid and 3,000,000 in process.
TEST_F(Kas, SisaTagihan) {
  // What is left is 10,000,000 - 6,000,000 paid - 3,000,000 submitted = 1,000,000. The rejected
  // 5,000,000 must not count, or nothing would be left.
  utang("tg-00001", 10000000);
  kas("k-bayar-1", {{"utang_id", "tg-00001"}, {"nilai", 6000000}, {"proyek_id", "p1"}});
  kas("k-ajuan-1", {{"utang_id", "tg-00001"}, {"nilai", 3000000}, {"status", "diajukan"}, {"proyek_id", "p1"}});
  kas("k-tolak-1", {{"utang_id", "tg-00001"}, {"nilai", 5000000}, {"status", "ditolak"}, {"proyek_id", "p1"}});
  // The remark is removed on purpose: paying a bill needs none, unlike other expenses.
  const json bayar = {{"arah", "keluar"}, {"kategori", "utang"}, {"proyek_id", "p1"}, {"utang_id", "tg-00001"},
                      {"keterangan", nullptr}};
  json a = bayar;
  a["nilai"] = 1000000.60;
  EXPECT_EQ(galat(simpan("k-lebih-01", a)),
            "Melebihi sisa tagihan TG-001: sisa Rp 1.000.000 (sudah dibayar Rp 6.000.000, sedang diproses Rp "
            "3.000.000).");
  // Exactly half a rupiah over still passes, while the 0.60 above did not. A double holds .50
  // exactly, so the edge itself is tested.
  a["nilai"] = 1000000.50;
  auto r = simpan("k-pas-0001", a);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(baris("SELECT utang_id FROM kas WHERE id = 'k-pas-0001'")["utang_id"], "tg-00001");

  // By now the bill is fully taken up by k-pas-0001, yet the answer is about the project: that
  // check comes before the one on the amount.
  a["proyek_id"] = "p2";
  EXPECT_EQ(galat(simpan("k-lain-001", a)), "Tagihan dari proyek lain.");
  utang("tg-batal1", 100, "batal");
  // Back to the base, so that the project is p1 again and only the cancelled bill is wrong.
  a = bayar;
  a["utang_id"] = "tg-batal1";
  EXPECT_EQ(galat(simpan("k-batal-01", a)), "Tagihan sudah dibatalkan.");
}

// A resend answers `sudah` only to the maker and for the project sent.
TEST_F(Kas, KirimUlang) {
  const json masuk = {{"arah", "masuk"}, {"rekening_id", "kas-0001"}, {"kategori", "modal"}, {"proyek_id", "p1"}};
  ASSERT_TRUE(simpan("k-ulang-01", masuk));
  // Differs and would now fail: still only the resend answer.
  auto r = simpan("k-ulang-01", {{"arah", "bohong"}, {"proyek_id", "p1"}});
  ASSERT_TRUE(r) << r.error();
  // The short answer has neither status nor number, which shows that the voucher was not processed
  // again.
  EXPECT_EQ(*r, (json{{"id", "k-ulang-01"}, {"sudah", true}}));
  json lain = masuk;
  // The same content from another user is no resend: the id is simply taken, and nothing tells
  // this user whose voucher it is.
  lain["_oleh_id"] = "u-sari01";
  EXPECT_EQ(galat(simpan("k-ulang-01", lain)), "Nomor transaksi sudah dipakai.");
  lain = masuk;
  lain["proyek_id"] = "p2";
  EXPECT_EQ(galat(simpan("k-ulang-01", lain)), "Nomor transaksi sudah dipakai.");
  // No project at all also differs from the p1 stored, so leaving it out does not get round the
  // comparison.
  lain.erase("proyek_id");
  EXPECT_EQ(galat(simpan("k-ulang-01", lain)), "Nomor transaksi sudah dipakai.");
  EXPECT_EQ(hitung("SELECT count(*) FROM kas"), 1);
}

// Tries 7 actions in 4 states, 28 pairs, of which 7 are allowed. The action hapus is not known in
// any state, and ditolak allows none.
TEST_F(Kas, AksiMenurutStatus) {
  const char* aksi[] = {"setujui", "tolak", "batal", "bayar", "rekening", "balik", "hapus"};
  const char* keadaan[] = {"diajukan", "disetujui", "dibayar", "ditolak"};
  // Allowed pairs; every other pair is refused before anything is read.
  const std::set<std::pair<std::string, std::string>> boleh = {
      {"setujui", "diajukan"}, {"tolak", "diajukan"}, {"batal", "diajukan"}, {"batal", "disetujui"},
      {"bayar", "disetujui"},  {"rekening", "dibayar"}, {"balik", "dibayar"}};
  for (const char* s : keadaan)
    for (const char* a : aksi) {
      // Each pair starts from a fresh row, because an allowed action changes the status that the
      // next pair depends on.
      sql("DELETE FROM kas");
      kas("k-status-01", {{"status", s}, {"rekening_id", "bank-001"}, {"sumber", "manual"}});
      // Sends a note, a date and an account every time, so that an action which needs one of them
      // does not stop for lack of it.
      auto r = status("k-status-01", a, {{"catatan", "alasan"}, {"tanggal", "2026-06-12"}, {"rekening_id", "bank-001"}});
      std::string pesan = std::string("Aksi \"") + a + "\" tidak bisa untuk transaksi berstatus " + s + ".";
      // An allowed pair may still fail for a reason of its own, as rekening does on a manual
      // voucher. So only the refusal by status is ruled out here, not failure as such.
      if (boleh.count({a, s})) EXPECT_NE(galat(r), pesan) << a << " " << s;
      else EXPECT_EQ(galat(r), pesan) << a << " " << s;
    }
}

TEST_F(Kas, SetujuiTolakBatal) {
  kas("k-ajuan-01", {{"status", "diajukan"}, {"nomor", ""}});
  // Spaces alone are no reason: the note is trimmed before it is tested. Both attempts fail, so
  // the voucher is still diajukan for the approval that follows.
  for (const char* a : {"tolak", "batal"}) {
    auto r = status("k-ajuan-01", a, {{"catatan", "   "}});
    EXPECT_EQ(galat(r), std::string(a) == std::string("tolak") ? "Tulis alasan penolakan." : "Tulis alasan pembatalan.");
  }
  auto r = status("k-ajuan-01", "setujui", {{"catatan", " ok "}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, (json{{"status", "disetujui"}, {"peringatan", nullptr}}));
  json b = baris("SELECT * FROM kas WHERE id = 'k-ajuan-01'");
  EXPECT_EQ(b["setuju_oleh"], "Dina");
  EXPECT_EQ(b["status_catatan"], "ok");
  // Approval gives no number; that waits for the payment, so a voucher cancelled in between leaves
  // no gap in the series.
  EXPECT_EQ(b["nomor"], "");
  // Cancelled by someone other than the approver, so that the two names can be told apart in the
  // row.
  r = status("k-ajuan-01", "batal", {{"catatan", "salah ketik"}, {"_oleh", "Sari"}});
  ASSERT_TRUE(r) << r.error();
  b = baris("SELECT * FROM kas WHERE id = 'k-ajuan-01'");
  EXPECT_EQ(b["status"], "ditolak");
  EXPECT_EQ(b["status_catatan"], "Dibatalkan Sari: salah ketik");
  EXPECT_EQ(b["setuju_oleh"], "Dina");  // the approval stays on record

  // A second voucher is needed, as the first has reached ditolak and can go no further.
  kas("k-ajuan-02", {{"status", "diajukan"}});
  ASSERT_TRUE(status("k-ajuan-02", "tolak", {{"catatan", "tanpa nota"}}));
  EXPECT_EQ(baris("SELECT status_catatan FROM kas WHERE id = 'k-ajuan-02'")["status_catatan"],
            "Ditolak Dina: tanpa nota");
  // The voucher is read before the action is weighed against its status, so a missing one gets the
  // message of the read.
  EXPECT_EQ(galat(status("tidak-ada-1", "setujui")), "Transaksi kas tidak ditemukan.");
}

TEST_F(Kas, Bayar) {
  // Despite its id this is an account of kind kas, not kas_kecil, so it may pay bills. It holds
  // 500,000.
  rekening("kas-kecil", "Kas 500rb", "kas", 500000);
  // An approved voucher without a number, dated in 2025, so that the year in the number shows
  // which date was used. These four columns are set last and win over the ones passed in.
  auto ajuan = [&](const std::string& id, double nilai, json kolom = json::object()) {
    kolom["status"] = "disetujui";
    kolom["nilai"] = nilai;
    kolom["nomor"] = "";
    kolom["tanggal"] = "2025-12-20";
    kas(id, kolom);
  };
  ajuan("k-bayar-01", 500000.40);
  // Three refusals in turn: no account anywhere, a petty cash account, and no payment date. None
  // of them changes the voucher, so the same one can be paid next.
  EXPECT_EQ(galat(status("k-bayar-01", "bayar", {{"tanggal", "2026-06-12"}})), "Pilih rekening pembayar.");
  EXPECT_EQ(galat(status("k-bayar-01", "bayar", {{"tanggal", "2026-06-12"}, {"rekening_id", "kk-00001"}})),
            "Pembayaran tagihan dari bank / kas kantor (kas kecil hanya untuk bon lapangan).");
  EXPECT_EQ(galat(status("k-bayar-01", "bayar", {{"rekening_id", "kas-kecil"}})), "Tanggal dibayar wajib diisi.");
  // Paying 500,000.40 out of 500,000 leaves -0.40, which is within the tolerance.
  auto r = status("k-bayar-01", "bayar", {{"tanggal", "2026-06-12"}, {"rekening_id", "kas-kecil"}, {"bukti", " TRX-9 "}});
  ASSERT_TRUE(r) << r.error();
  json b = baris("SELECT * FROM kas WHERE id = 'k-bayar-01'");
  EXPECT_EQ(b["status"], "dibayar");
  EXPECT_EQ(b["tanggal"], "2026-06-12");  // the payment date replaces the submission's
  EXPECT_EQ(b["nomor"], "BKK-0001/2026");
  EXPECT_EQ(b["bukti"], "TRX-9");
  EXPECT_EQ(b["rekening_id"], "kas-kecil");

  // The box stands at -0.40, so even 0.60 is too much; rounded, the message reads 0 and 1. The
  // account sent is blank, and the name in the message shows that the voucher's own was used.
  ajuan("k-bayar-02", 0.60, {{"rekening_id", "kas-kecil"}});
  EXPECT_EQ(galat(status("k-bayar-02", "bayar", {{"tanggal", "2026-06-12"}, {"rekening_id", "  "}})),
            "Saldo Kas 500rb hanya Rp 0 (kurang dari Rp 1). Kas fisik tidak bisa minus: isi dulu lewat \"Pindah "
            "kas\", atau periksa saldo awal.");
  // Twice what the bank holds, and no account in the call: the payment goes through on the
  // voucher's bank and brings a warning.
  ajuan("k-bayar-03", 2000000, {{"rekening_id", "bank-001"}});
  r = status("k-bayar-03", "bayar", {{"tanggal", "2026-06-12"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["status"], "dibayar");
  EXPECT_TRUE((*r)["peringatan"].is_string());

  // The payable was cancelled after approval: the voucher stays approved.
  utang("tg-00001", 1000, "batal");
  ajuan("k-bayar-04", 1000, {{"utang_id", "tg-00001"}, {"proyek_id", "p1"}});
  EXPECT_EQ(galat(status("k-bayar-04", "bayar", {{"tanggal", "2026-06-12"}, {"rekening_id", "bank-001"}})),
            "Tagihan sudah dibatalkan; batalkan pengajuan ini.");
  // The refusal leaves the voucher at disetujui, from which it can still be cancelled as the
  // message asks.
  EXPECT_EQ(baris("SELECT status FROM kas WHERE id = 'k-bayar-04'")["status"], "disetujui");
}

TEST_F(Kas, RekeningTermin) {
  // A receipt that starts without a number, which is the case where ganti_rekening has to draw
  // one.
  kas("km-t00001", {{"arah", "masuk"}, {"sumber", "termin"}, {"kategori", "termin"}, {"nomor", ""},
                    {"tanggal", "2026-02-01"}, {"proyek_id", "p1"}});
  EXPECT_EQ(galat(status("km-t00001", "rekening", {{"rekening_id", "kk-00001"}})),
            "Pembayaran termin masuk ke bank / kas kantor.");
  // The first account change gives the number, by the receipt's own date. The second one below
  // moves the account and must find the number unchanged.
  ASSERT_TRUE(status("km-t00001", "rekening", {{"rekening_id", "bank-001"}}));
  EXPECT_EQ(baris("SELECT nomor FROM kas WHERE id = 'km-t00001'")["nomor"], "BKM-0001/2026");
  ASSERT_TRUE(status("km-t00001", "rekening", {{"rekening_id", "kas-0001"}}));
  json b = baris("SELECT nomor, rekening_id FROM kas WHERE id = 'km-t00001'");
  EXPECT_EQ(b["nomor"], "BKM-0001/2026");
  EXPECT_EQ(b["rekening_id"], "kas-0001");
  // A receipt from a termin cannot be reversed here, only moved to another account, which is what
  // the message points to.
  EXPECT_EQ(galat(status("km-t00001", "balik", {{"catatan", "salah"}})),
            "Kas masuk dari termin mengikuti tab Termin. Bila rekeningnya salah, pakai \"Ubah rekening\".");
  kas("k-biasa-01", {{"rekening_id", "kas-0001"}});
  EXPECT_EQ(galat(status("k-biasa-01", "rekening", {{"rekening_id", "bank-001"}})),
            "Ubah rekening hanya untuk kas masuk termin. Transaksi lain: balik lalu catat ulang.");
}

// A bon of 300,000 approved while the petty cash holds 100,000.
TEST_F(Kas, SetujuiBonKasKecil) {
  // The transfer puts the 100,000 in, since the petty cash opens at 0.
  kas("k-isi-0001", {{"arah", "pindah"}, {"rekening_id", "kas-0001"}, {"rekening_ke", "kk-00001"}, {"nilai", 100000}});
  kas("bon-00001", {{"sumber", "bon_kk"}, {"status", "diajukan"}, {"rekening_id", "kk-00001"}, {"nilai", 300000},
                    {"tanggal", "2026-06-03"}, {"nomor", ""}});
  auto r = status("bon-00001", "setujui");
  ASSERT_TRUE(r) << r.error();
  // Approving pays it at once although it is short: 100,000 - 300,000 = -200,000. The amount is
  // shown without a sign, as the text already says minus.
  EXPECT_EQ(*r, (json{{"status", "dibayar"}, {"peringatan", "Saldo kas kecil sekarang minus Rp 200.000 — perlu diisi ulang."}}));
  json b = baris("SELECT * FROM kas WHERE id = 'bon-00001'");
  EXPECT_EQ(b["nomor"], "BKK-0001/2026");
  // The bon keeps the day the money was spent; approval adds the number and the payer only.
  EXPECT_EQ(b["tanggal"], "2026-06-03");
  EXPECT_EQ(b["bayar_oleh"], "Dina");
}

TEST_F(Kas, BalikPengeluaran) {
  kas("k-keluar-1", {{"rekening_id", "kas-0001"}, {"nilai", 300000}, {"proyek_id", "p1"}, {"nomor", "BKK-0001/2026"},
                     {"item_id", "p1-i1"}, {"pihak", "Toko"}});
  // Makes sure that the expense counts before it is reversed, 1,000,000 - 300,000, or the full
  // balance afterwards would prove nothing.
  ASSERT_DOUBLE_EQ(saldo("kas-0001"), 700000);
  EXPECT_EQ(galat(status("k-keluar-1", "balik", {{"catatan", " "}})), "Tulis alasan pembalikan (tercatat).");
  auto r = status("k-keluar-1", "balik", {{"catatan", "salah catat"}});
  ASSERT_TRUE(r) << r.error();
  // This is the original's status. A reversed voucher stays dibayar, and together with its mirror
  // it comes to zero.
  EXPECT_EQ((*r)["status"], "dibayar");
  EXPECT_DOUBLE_EQ(saldo("kas-0001"), 1000000);
  json m = baris("SELECT * FROM kas WHERE id = 'k-keluar-1-b'");
  EXPECT_EQ(m["arah"], "masuk");
  EXPECT_EQ(m["rekening_id"], "kas-0001");
  // The mirror carries the day of the reversal, which the test setup holds at 15 June 2026,
  // whatever the original's date.
  EXPECT_EQ(m["tanggal"], "2026-06-15");
  // The mirror of an expense is income, so its number comes from the BKM series while the remark
  // quotes the BKK number it undoes.
  EXPECT_EQ(m["nomor"], "BKM-0001/2026");
  EXPECT_EQ(m["sumber"], "balik");
  EXPECT_EQ(m["balik_dari"], "k-keluar-1");
  EXPECT_EQ(m["keterangan"], "Pembalik BKK-0001/2026: salah catat");
  EXPECT_EQ(m["item_id"], "p1-i1");
  EXPECT_EQ(m["pihak"], "Toko");
  EXPECT_EQ(m["pembuat_id"], "u-dina01");
  json v = baris("SELECT * FROM kas WHERE id = 'k-keluar-1'");
  EXPECT_EQ(v["ganti_id"], "k-keluar-1-b");
  EXPECT_EQ(v["status_catatan"], "Dibalik Dina: salah catat");
  // Still dibayar, so the status would allow it; it is the link in ganti_id that stops a second
  // reversal.
  EXPECT_EQ(galat(status("k-keluar-1", "balik", {{"catatan", "lagi"}})), "Transaksi ini sudah dibalik.");
  // The mirror is refused by its source, balik, which keeps reversals from forming a chain.
  EXPECT_EQ(galat(status("k-keluar-1-b", "balik", {{"catatan", "lagi"}})),
            "Transaksi pembalik tidak bisa dibalik lagi; catat transaksi baru yang benar.");
}

TEST_F(Kas, BalikPindahKeKasKecil) {
  // The petty cash receives 50,000 and spends 30,000, so only 20,000 is there when the 50,000 is
  // taken back.
  kas("k-isi-0001", {{"arah", "pindah"}, {"rekening_id", "kas-0001"}, {"rekening_ke", "kk-00001"}, {"nilai", 50000},
                     {"kategori", "isi_kas_kecil"}});
  kas("bon-00001", {{"sumber", "bon_kk"}, {"rekening_id", "kk-00001"}, {"nilai", 30000}});
  ASSERT_TRUE(status("k-isi-0001", "balik", {{"catatan", "salah rekening"}}));
  json m = baris("SELECT * FROM kas WHERE id = 'k-isi-0001-b'");
  // A reversed transfer is still a transfer, with its two accounts swapped and a number from the
  // PK series.
  EXPECT_EQ(m["arah"], "pindah");
  EXPECT_EQ(m["rekening_id"], "kk-00001");
  EXPECT_EQ(m["rekening_ke"], "kas-0001");
  EXPECT_EQ(m["nomor"], "PK-0001/2026");
  EXPECT_DOUBLE_EQ(saldo("kk-00001"), -30000);  // no balance test on a reversal
  EXPECT_DOUBLE_EQ(saldo("kas-0001"), 1000000);
}

// Reversing a wage or piecework payment reopens its record for payment.
TEST_F(Kas, BalikUpahDanBorongan) {
  // Both records start as paid. The wage record also names its voucher in kas_id, and the reversal
  // has to clear that as well as the status.
  sql("INSERT INTO bon_upah(id, proyek_id, nomor, sd, status, dibuat, kas_id) VALUES"
      " ('bon-upah-1', 'p1', 1, '2026-06-07', 'dibayar', '1', 'kb-bon-upah-1')");
  sql("INSERT INTO borongan(id, proyek_id, nomor, judul, tanggal, dibuat) VALUES"
      " ('spk-00001', 'p1', 'SPK-1', 'Bekisting', '2026-05-01', '1')");
  sql("INSERT INTO opname_bor(id, borongan_id, proyek_id, nomor, sd, status, dibuat) VALUES"
      " ('opb-00001', 'spk-00001', 'p1', 1, '2026-06-07', 'dibayar', '1')");
  // The way back from voucher to record is ref_id, and sumber tells in which table to look.
  kas("kb-bon-upah-1", {{"sumber", "bon_upah"}, {"kategori", "upah"}, {"ref_id", "bon-upah-1"},
                        {"rekening_id", "kas-0001"}, {"proyek_id", "p1"}});
  kas("kb-opb-00001", {{"sumber", "borongan"}, {"kategori", "borongan"}, {"ref_id", "opb-00001"},
                       {"rekening_id", "kas-0001"}, {"proyek_id", "p1"}});
  ASSERT_TRUE(status("kb-bon-upah-1", "balik", {{"catatan", "nama tukang salah"}}));
  json b = baris("SELECT status, kas_id FROM bon_upah WHERE id = 'bon-upah-1'");
  EXPECT_EQ(b["status"], "disetujui");
  EXPECT_TRUE(b["kas_id"].is_null());
  ASSERT_TRUE(status("kb-opb-00001", "balik", {{"catatan", "volume salah"}}));
  EXPECT_EQ(baris("SELECT status FROM opname_bor WHERE id = 'opb-00001'")["status"], "disetujui");
  // The mirror keeps the category of the original, so the two cancel out within that category too.
  EXPECT_EQ(baris("SELECT kategori FROM kas WHERE id = 'kb-opb-00001-b'")["kategori"], "borongan");
}

TEST_F(Kas, BalikIdPanjang) {
  // Here the cut takes effect: four characters of the id are dropped before the suffix is added.
  const std::string id(64, 'a');
  kas(id, {{"rekening_id", "kas-0001"}});
  ASSERT_TRUE(status(id, "balik", {{"catatan", "uji"}}));
  const std::string cermin = id.substr(0, 60) + "-b";
  EXPECT_EQ(cermin.size(), 62u);
  // Only the mirror's own id is shortened; balik_dari must hold the full one, or it would not lead
  // back to the original.
  EXPECT_EQ(hitung("SELECT count(*) FROM kas WHERE id = '" + cermin + "' AND balik_dari = '" + id + "'"), 1);
}

// An account opened at 100: a paid income of 50, a submitted expense of 10,
// a paid expense of 20, and a transfer of 25 out.
TEST_F(Kas, BukuKasRekening) {
  rekening("bank-002", "Bank 2", "bank", 100);
  kas("k-1-masuk", {{"arah", "masuk"}, {"rekening_id", "bank-002"}, {"nilai", 50}, {"tanggal", "2026-06-01"}});
  kas("k-2-ajuan", {{"rekening_id", "bank-002"}, {"nilai", 10}, {"status", "diajukan"}, {"tanggal", "2026-06-02"}});
  kas("k-3-keluar", {{"rekening_id", "bank-002"}, {"nilai", 20}, {"tanggal", "2026-06-03"}, {"proyek_id", "p1"}});
  kas("k-4-pindah", {{"arah", "pindah"}, {"rekening_id", "bank-002"}, {"rekening_ke", "bank-001"}, {"nilai", 25},
                     {"tanggal", "2026-06-03"}});
  // With an account given, the other two filters have no effect: just one of the four vouchers
  // belongs to p1 and all four are listed.
  auto r = kas_daftar(db, {{"rekening_id", "bank-002"}, {"proyek_id", "p1"}, {"_hanya_rekening", "x"}});
  ASSERT_TRUE(r) << r.error();
  const json& k = (*r)["kas"];
  ASSERT_EQ(k.size(), 4u);
  EXPECT_EQ(k[0]["id"], "k-1-masuk");
  // The balance runs on from the opening amount, oldest first: 100 + 50 = 150, then 150 - 20 =
  // 130, then 130 - 25 = 105.
  EXPECT_EQ(k[0]["mutasi"], 50);
  EXPECT_EQ(k[0]["saldo"], 150);
  // The submitted expense is listed but has moved no money, so it carries neither figure, and the
  // next row goes on from 150.
  EXPECT_FALSE(k[1].contains("mutasi") || k[1].contains("saldo"));
  EXPECT_EQ(k[2]["mutasi"], -20);
  EXPECT_EQ(k[2]["saldo"], 130);
  EXPECT_EQ(k[3]["id"], "k-4-pindah");  // same date: by creation time
  EXPECT_EQ(k[3]["mutasi"], -25);
  EXPECT_EQ(k[3]["saldo"], 105);
  // The account's own balance must equal that of the last row.
  EXPECT_EQ((*r)["rekening"]["saldo"], 105);
  EXPECT_EQ((*r)["kategori_masuk"].size(), 3u);
  EXPECT_EQ((*r)["kategori_keluar"].size(), 10u);
  EXPECT_EQ((*r)["kategori_keluar"][0], (json{{"kode", "utang"}, {"nama", "Pembayaran tagihan rekanan (PO / sewa / jasa)"}}));

  r = kas_daftar(db, {{"rekening_id", "bank-001"}});
  ASSERT_TRUE(r) << r.error();
  // The same transfer seen from the other side is money in: 1,000,000 + 25.
  EXPECT_EQ((*r)["kas"][0]["mutasi"], 25);
  EXPECT_EQ((*r)["kas"][0]["saldo"], 1000025);

  // Both forms are written as text: byte for byte what the sorted tree of
  // the same value is written as (member order, fractions, escapes).
  kas("k-5-pecah", {{"arah", "masuk"}, {"rekening_id", "bank-002"}, {"nilai", 0.1}, {"tanggal", "2026-06-04"},
                    {"proyek_id", "p1"}});
  // Quotes, a line break and characters outside ASCII, each of which the text writer has to put
  // out just as the json library does.
  sql("UPDATE kas SET keterangan = 'Semen \"Tiga\" – 50 sak\n½' WHERE id = 'k-5-pecah'");
  for (const json& args : {json{{"rekening_id", "bank-002"}}, json{{"proyek_id", "p1"}}}) {
    auto t = kas_daftar_teks(db, args);
    ASSERT_TRUE(t) << t.error();
    // Parsing and writing again gives the library's own form, with the members sorted; the text
    // must already be in that form.
    EXPECT_EQ(t->isi, json::parse(t->isi).dump()) << args;
  }
  r = kas_daftar(db, {{"rekening_id", "bank-002"}});
  ASSERT_TRUE(r) << r.error();
  // Compared with a tolerance, because 0.1 has no exact binary value and 105 + 0.1 may differ in
  // the last digits.
  EXPECT_DOUBLE_EQ((*r)["kas"][4]["saldo"].get<double>(), 105.1);
  EXPECT_EQ((*r)["kas"][4]["keterangan"], "Semen \"Tiga\" – 50 sak\n½");

  // An empty account id is still a request for an account and is refused as such; only without the
  // key does the project become required.
  for (const char* id : {"", "tidak-ada"}) EXPECT_EQ(galat(kas_daftar(db, {{"rekening_id", id}})), "Rekening tidak ditemukan.");
  EXPECT_EQ(galat(kas_daftar(db, json::object())), "Proyek wajib diisi.");
}

// A clerk who sees only p1 reads the bank's book: p2's receipt keeps its
// place in the balance as "Proyek lain" and nothing of its own, p2's
// voucher not yet paid is not there, the company's and p1's are whole.
TEST_F(Kas, BukuKasRekeningTerlingkup) {
  // Four vouchers for the scoped view: one of p1, a paid and an unpaid one of p2, and one without
  // a project, which counts as the company's.
  rekening("bank-003", "Bank 3", "bank", 1000);
  kas("k-p1-keluar", {{"rekening_id", "bank-003"}, {"nilai", 200.25}, {"tanggal", "2026-06-01"}, {"proyek_id", "p1"},
                      {"keterangan", "Semen"}, {"nomor", "BKK-0001"}});
  kas("k-p2-terima", {{"arah", "masuk"}, {"rekening_id", "bank-003"}, {"nilai", 30763489}, {"tanggal", "2026-06-02"},
                      {"proyek_id", "p2"}, {"sumber", "termin"}, {"kategori", "termin"}, {"nomor", "BKM-0002"},
                      {"pihak", "Dinas PU"}, {"keterangan", "Termin 1 diterima"}, {"bukti", "KW-9"}});
  kas("k-p2-ajuan", {{"rekening_id", "bank-003"}, {"nilai", 5}, {"status", "diajukan"}, {"tanggal", "2026-06-03"},
                     {"proyek_id", "p2"}, {"keterangan", "Besi p2"}});
  kas("k-kantor", {{"rekening_id", "bank-003"}, {"nilai", 100}, {"tanggal", "2026-06-04"}, {"keterangan", "Listrik"}});

  // Without _proyek_boleh nothing is hidden, so this is the full book that the scoped one is held
  // against.
  auto semua = kas_daftar(db, {{"rekening_id", "bank-003"}});
  auto p1 = kas_daftar(db, {{"rekening_id", "bank-003"}, {"_proyek_boleh", {"p1"}}});
  ASSERT_TRUE(semua && p1) << (semua ? p1.error() : semua.error());
  ASSERT_EQ((*semua)["kas"].size(), 4u);
  // One row fewer: the unpaid voucher of p2 moves no balance and can be left out, while the paid
  // one has to stay as a line.
  ASSERT_EQ((*p1)["kas"].size(), 3u);
  const json& lain = (*p1)["kas"][1];
  // The whole object is compared, so one extra field, even the id, would fail. The balance is 1000
  // - 200.25 + 30,763,489 = 30,764,288.75.
  EXPECT_EQ(lain, (json{{"arah", "masuk"}, {"keterangan", "Proyek lain"}, {"mutasi", 30763489}, {"nilai", 30763489},
                        {"proyek_lain", true}, {"saldo", 1000 - 200.25 + 30763489}, {"status", "dibayar"},
                        {"tanggal", "2026-06-02"}}));
  // Searches the written text as well, since that form is produced by its own function and could
  // let something through that the other hides.
  const std::string teks = kas_daftar_teks(db, {{"rekening_id", "bank-003"}, {"_proyek_boleh", {"p1"}}})->isi;
  for (const char* rahasia : {"Termin 1", "BKM-0002", "Dinas PU", "KW-9", "k-p2-", "Besi p2"})
    EXPECT_EQ(teks.find(rahasia), std::string::npos) << rahasia;
  // the rows in sight are as anyone sees them, the balance the account's
  EXPECT_EQ((*p1)["kas"][0], (*semua)["kas"][0]);
  // The same voucher at different places, 2 and 3, because the unpaid row of p2 is absent from the
  // scoped book.
  EXPECT_EQ((*p1)["kas"][2], (*semua)["kas"][3]);
  EXPECT_EQ((*p1)["rekening"], (*semua)["rekening"]);
  // Ends at the true balance, 30,764,288.75 - 100 = 30,764,188.75, which would not work out if the
  // hidden receipt were skipped.
  EXPECT_EQ((*p1)["kas"][2]["saldo"], (*semua)["rekening"]["saldo"]);
  // one who sees no project still sees the company's own
  auto tanpa = kas_daftar(db, {{"rekening_id", "bank-003"}, {"_proyek_boleh", json::array()}});
  ASSERT_TRUE(tanpa) << tanpa.error();
  EXPECT_EQ((*tanpa)["kas"][0]["keterangan"], "Proyek lain");
  EXPECT_EQ((*tanpa)["kas"][2]["keterangan"], "Listrik");
}

TEST_F(Kas, BukuKasProyek) {
  kas("k-lama-001", {{"proyek_id", "p1"}, {"tanggal", "2026-06-01"}, {"rekening_id", "kas-0001"}});
  kas("k-baru-001", {{"proyek_id", "p1"}, {"tanggal", "2026-06-05"}, {"rekening_id", "bank-001"}});
  // Its item does not exist, and its account is the cash box with the bank as destination; both
  // matter to the checks below.
  kas("k-baru-002", {{"proyek_id", "p1"}, {"tanggal", "2026-06-05"}, {"arah", "pindah"}, {"rekening_id", "kas-0001"},
                     {"rekening_ke", "bank-001"}, {"item_id", "hilang"}});
  kas("k-lain-001", {{"proyek_id", "p2"}});
  auto r = kas_daftar(db, {{"proyek_id", "p1"}});
  ASSERT_TRUE(r) << r.error();
  std::vector<std::string> ids;
  for (const auto& v : (*r)["kas"]) ids.push_back(v["id"]);
  // The project's list runs the other way from the account's book: the latest date first, and on
  // the same date k-baru-002 before k-baru-001. The voucher of p2 is not in it.
  EXPECT_EQ(ids, (std::vector<std::string>{"k-baru-002", "k-baru-001", "k-lama-001"}));
  // No single account is in view here, so there is no account block and no running balance.
  EXPECT_FALSE((*r).contains("rekening"));
  EXPECT_FALSE((*r)["kas"][0].contains("saldo"));
  EXPECT_EQ((*r)["kas"][0]["pekerjaan"], "");  // a work item that is gone still reads
  EXPECT_EQ((*r)["kas"][0]["rekening_ke_nama"], "Bank BRI");
  EXPECT_EQ((*r)["kas"][0]["kategori_nama"], "Biaya lain-lain");

  // The filter looks at the account a voucher is booked on: k-baru-002 only arrives at bank-001
  // and is left out.
  r = kas_daftar(db, {{"proyek_id", "p1"}, {"_hanya_rekening", "bank-001"}});
  ASSERT_TRUE(r) << r.error();
  ASSERT_EQ((*r)["kas"].size(), 1u);
  EXPECT_EQ((*r)["kas"][0]["id"], "k-baru-001");
}

TEST_F(Kas, BacaDanFoto) {
  kas("k-foto-001", {{"rekening_id", "kk-00001"}, {"item_id", "p1-i1"}, {"proyek_id", "p1"}, {"kategori", "pindah"}});
  // Inserted with the later photo first, so that the order of the reply cannot come from the order
  // of insertion.
  sql("INSERT INTO kas_foto(id, kas_id, mime, isi, ukuran, dibuat) VALUES"
      " ('f-2-0001', 'k-foto-001', 'image/png', x'0102', 2, '20'), ('f-1-0001', 'k-foto-001', 'image/jpeg', x'ff', 1, '10')");
  auto r = kas_baca(db, {{"id", "k-foto-001"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["foto"], 2);
  EXPECT_EQ((*r)["rekening"], "Kas lapangan");
  EXPECT_EQ((*r)["rekening_jenis"], "kas_kecil");
  EXPECT_EQ((*r)["pekerjaan"], "Uraian p1-i1");
  EXPECT_EQ((*r)["kategori_nama"], "Pindah antar rekening");
  // Counts all the fields of the reply, so one added or lost shows up here even if no other check
  // names it.
  EXPECT_EQ((*r).size(), 34u);
  // The amount in words states the figure printed beside it, rounded as
  // every document rounds it.
  sql("UPDATE kas SET nilai = 1999.6 WHERE id = 'k-foto-001'");
  // 1999.6 is rounded to 2000 before it is put into words, and the fraction is not spelled out.
  EXPECT_EQ((*kas_baca(db, {{"id", "k-foto-001"}}))["terbilang"], "Dua ribu rupiah");
  EXPECT_EQ(galat(kas_baca(db, {{"id", "tidak-ada"}})), "Transaksi kas tidak ditemukan.");
  auto f = kas_foto(db, {{"kas_id", "k-foto-001"}});
  ASSERT_TRUE(f) << f.error();
  // The earlier photo comes first. The bytes are sent as base64: ff becomes /w== and 01 02 becomes
  // AQI=.
  EXPECT_EQ(*f, (json{{{"data", "/w=="}, {"id", "f-1-0001"}, {"mime", "image/jpeg"}},
                      {{"data", "AQI="}, {"id", "f-2-0001"}, {"mime", "image/png"}}}));
  // Unlike kas_baca, an unknown voucher is no error here, just an empty list.
  EXPECT_EQ(*kas_foto(db, {{"kas_id", "tidak-ada"}}), json::array());
}

}  // namespace
}  // namespace kestrova
