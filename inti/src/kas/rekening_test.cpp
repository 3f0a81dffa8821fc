// Voucher numbers, the payer check, the account record and list, and
// saving accounts.
#include <gtest/gtest.h>

#include "inti/src/kas/kas_nomor.hpp"
#include "inti/src/kas/rekening.hpp"
#include "inti/src/keuangan/uji_kas.hpp"

namespace kestrova {
namespace {

// Checks voucher numbering, the payer check, the account list and the saving of accounts against
// the database of the uji::UjiKas fixture. Each test seeds rows through the fixture's helpers or
// plain SQL, calls the function and compares the outcome, often with the exact message, so a
// reworded message breaks a case here. Rekening covers numbering and reading, while SimpanRekening
// drives kas_rekening_simpan. Cases in a table share one database unless the loop deletes the rows
// first, so the order of cases can matter.
class Rekening : public uji::UjiKas {
 protected:
  // A failure is recorded with its text and gives "", so the caller's comparison fails as well
  // instead of reading a missing value.
  std::string nomor(const std::string& arah, const std::string& tanggal) {
    auto n = nomor_kas_berikut(db, arah, tanggal);
    EXPECT_TRUE(n) << n.error();
    return n.value_or("");
  }
};

TEST_F(Rekening, NomorPerAwalanDanTahun) {
  // Sequence 7 belongs to 2025 and must not push the first number of 2026.
  kas("k-lama-01", {{"nomor", "BKK-0007/2025"}});
  EXPECT_EQ(nomor("keluar", "2026-03-01"), "BKK-0001/2026");
  kas("k-2026-01", {{"nomor", "BKK-0001/2026"}});
  // An incoming voucher runs in its own BKM series, so it leaves the next BKK at 2 and makes the
  // next BKM 2.
  kas("k-2026-02", {{"nomor", "BKM-0001/2026"}, {"arah", "masuk"}});
  EXPECT_EQ(nomor("keluar", "2026-03-01"), "BKK-0002/2026");
  EXPECT_EQ(nomor("masuk", "2026-12-31"), "BKM-0002/2026");
  EXPECT_EQ(nomor("pindah", "2026-01-01"), "PK-0001/2026");
  // The year comes from the voucher's date: a voucher dated back to 2025 continues that year's
  // series, 7 to 8, although 2026 has begun.
  EXPECT_EQ(nomor("keluar", "2025-12-31"), "BKK-0008/2025");

  // 9,999 numbers in a year: the sequence grows past four digits.
  sql("DELETE FROM kas");
  // The vouchers are inserted in one recursive query. `%04d` sets a minimum width, so 9999 is the
  // last number that fits it.
  sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9999)"
      " INSERT INTO kas(id, nomor, arah, tanggal, nilai, kategori, status, dibuat)"
      " SELECT 'k-' || i, printf('BKK-%04d/2026', i), 'keluar', '2026-01-01', 1, 'lain', 'dibayar', i FROM n");
  EXPECT_EQ(nomor("keluar", "2026-05-01"), "BKK-10000/2026");
}

// A count would hand out a number that still stands once a project's
// vouchers are gone; the highest sequence in use never repeats one.
TEST_F(Rekening, NomorTidakBerulangSetelahProyekDihapus) {
  kas("k-p2-0001", {{"nomor", "BKK-0001/2026"}, {"proyek_id", "p2"}});
  kas("k-p2-0002", {{"nomor", "BKK-0002/2026"}, {"proyek_id", "p2"}});
  kas("k-kantor1", {{"nomor", "BKK-0003/2026"}});
  // Deleting the project takes its two vouchers along, which the next line confirms; if they
  // stayed, the test would prove nothing.
  sql("DELETE FROM proyek WHERE id = 'p2'");
  ASSERT_EQ(hitung("SELECT count(*) FROM kas"), 1);
  // One voucher is left but its sequence is 3, so the next is 4, where a count would give 2.
  EXPECT_EQ(nomor("keluar", "2026-06-01"), "BKK-0004/2026");
  // A hand-written number that is no sequence does not move it.
  kas("k-aneh-01", {{"nomor", "BKK-x9/2026"}});
  EXPECT_EQ(nomor("keluar", "2026-06-01"), "BKK-0004/2026");
}

// The series is read as a LIKE on "PREFIX-%/YEAR" read it: the prefix
// without case, a middle of digits only, the year after it.
TEST_F(Rekening, NomorMembacaDeretSepertiPolanya) {
  // An expected BKK-0001/2026 means that the stored number was not counted. `BKK-12/34/2026` fails
  // on the slash in its middle and `BKK-0008 /2026` on the space, while the lower-case
  // `bkk-0041/2026` counts and leads to 42.
  struct {
    const char* nomor;
    const char* berikut;  // the next BKK of 2026 once this number stands
  } kasus[] = {
      {"bkk-0041/2026", "BKK-0042/2026"},   {"BKK-12/34/2026", "BKK-0001/2026"},
      {"BKK-0050/20261", "BKK-0001/2026"},  {"XBKK-0060/2026", "BKK-0001/2026"},
      {"BKK--0070/2026", "BKK-0001/2026"},  {"BKK-/2026", "BKK-0001/2026"},
      {"BKK-0080/2025", "BKK-0001/2026"},   {"BKK-0090", "BKK-0001/2026"},
      {"PK-0100/2026", "BKK-0001/2026"},    {"BKK-99999/2026", "BKK-100000/2026"},
      {"BKK-0007/2026x", "BKK-0001/2026"},  {"BKK-0008 /2026", "BKK-0001/2026"},
  };
  for (const auto& k : kasus) {
    // Without this, the highest number of an earlier case would decide the result of the next one.
    sql("DELETE FROM kas");
    kas("k-deret-1", {{"nomor", k.nomor}});
    EXPECT_EQ(nomor("keluar", "2026-02-01"), k.berikut) << k.nomor;
  }
}

TEST_F(Rekening, CekSaldoPembayar) {
  // Office cash and bank hold the same 100000, so the type alone explains why one refuses and the
  // other warns on the same amount.
  rekening("kas-0001", "Kas kantor", "kas", 100000);
  rekening("bank-001", "Bank BRI", "bank", 100000);
  rekening("kk-00001", "Kas lapangan", "kas_kecil", 0, "p1", "u-budi01");
  rekening("mati-001", "Kas tutup", "kas", 100000, nullptr, nullptr, 0);
  // Amounts of 100000.5 and 100000.6 stand on either side of the half-rupiah tolerance. The closed
  // account has enough money, so its refusal comes from its state.
  struct Kasus {
    const char* rekening;
    double nilai;
    const char* hasil;  // "" passes without warning
  } kasus[] = {
      {"kas-0001", 100000.5, ""},
      {"kas-0001", 100000.6,
       "Saldo Kas kantor hanya Rp 100.000 (kurang dari Rp 100.001). Kas fisik tidak bisa minus: isi dulu lewat "
       "\"Pindah kas\", atau periksa saldo awal."},
      {"kk-00001", 1, "Saldo Kas lapangan hanya Rp 0 (kurang dari Rp 1). Kas fisik tidak bisa minus: isi dulu lewat "
                      "\"Pindah kas\", atau periksa saldo awal."},
      {"bank-001", 100000.5, ""},
      {"bank-001", 100000.6,
       "peringatan: Saldo Bank BRI tercatat Rp 100.000 — setelah transaksi ini minus. Periksa saldo awal atau "
       "transaksi yang belum dicatat."},
      {"mati-001", 1, "Rekening tidak ditemukan atau sudah nonaktif."},
      {"tidak-ada", 1, "Rekening tidak ditemukan atau sudah nonaktif."},
  };
  for (const auto& k : kasus) {
    auto r = cek_saldo_pembayar(db, k.rekening, k.nilai);
    // Folds the three outcomes into one string: the error text, the warning behind a "peringatan:
    // " prefix, or "" for a plain pass. The prefix keeps a warning from being taken for a refusal.
    std::string hasil = !r ? r.error() : *r ? "peringatan: " + **r : "";
    EXPECT_EQ(hasil, k.hasil) << k.rekening << " " << k.nilai;
  }
}

TEST_F(Rekening, DaftarRekening) {
  rekening("bank-001", "Bank BRI", "bank", 500);
  rekening("kas-0001", "Kas kantor", "kas", 100);
  rekening("kk-p1-01", "Kas lapangan p1", "kas_kecil", 0, "p1", "u-budi01");
  rekening("kk-p2-01", "Kas lapangan p2", "kas_kecil", 0, "p2", "u-sari01");
  rekening("bank-mati", "Bank A lama", "bank", 0, nullptr, nullptr, 0);
  // Moves 200 from the bank to the petty cash, so the balances expected below are 500 - 200 = 300
  // and 0 + 200 = 200.
  kas("k-pindah1", {{"arah", "pindah"}, {"rekening_id", "bank-001"}, {"rekening_ke", "kk-p1-01"}, {"nilai", 200}});

  auto r = kas_rekening(db, json{{"proyek_id", "p1"}});
  ASSERT_TRUE(r) << r.error();
  std::vector<std::string> ids;
  for (const auto& a : (*r)["rekening"]) ids.push_back(a["id"]);
  // The petty cash of `p2` is filtered out, accounts without a project stay, and the closed bank
  // account comes last, after the active ones.
  EXPECT_EQ(ids, (std::vector<std::string>{"bank-001", "kas-0001", "kk-p1-01", "bank-mati"}));
  // Refers into the reply held by `r`, so it must not be used once `r` is assigned again below.
  const json& kk = (*r)["rekening"][2];
  EXPECT_EQ(kk["saldo"], 200);
  EXPECT_EQ(kk["pemegang"], "Budi");
  EXPECT_EQ(kk["proyek"], "Gedung uji");
  EXPECT_EQ(kk["aktif"], true);
  EXPECT_EQ((*r)["rekening"][3]["aktif"], false);
  EXPECT_EQ((*r)["rekening"][0]["saldo"], 300);
  EXPECT_EQ((*r)["pengguna"].size(), 3u);

  // Without a project filter all five accounts return. The flag removes the balances and also
  // empties the user list.
  r = kas_rekening(db, json{{"_tanpa_saldo", true}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["rekening"].size(), 5u);
  for (const auto& a : (*r)["rekening"]) EXPECT_FALSE(a.contains("saldo") || a.contains("saldo_awal")) << a.dump();
  EXPECT_EQ((*r)["pengguna"], json::array());

  EXPECT_EQ(galat(daftar_rekening(db, "tidak-ada", true)),
            "Rekening tidak ditemukan.");
}

class SimpanRekening : public uji::UjiKas {
 protected:
  HasilOperasi simpan(json a) { return kas_rekening_simpan(db, a); }
};

TEST_F(SimpanRekening, PenolakanDanPenerimaan) {
  // Budi already holds an active petty cash in `p1`, which the duplicate cases need; the bank
  // account serves the attempt to change a type, and the inactive user the holder check.
  rekening("kk-lama-1", "Kas lapangan Budi", "kas_kecil", 0, "p1", "u-budi01");
  rekening("bank-lama", "Bank lama", "bank", 0);
  pengguna("u-mati01", "Mati", "uji_kantor", 0);
  // A petty cash that would be accepted as it stands, so a refused case built on it fails because
  // of the field it changes.
  const json kk = {{"id", "kk-baru-01"}, {"nama", "Kas Sari"}, {"jenis", "kas_kecil"}, {"proyek_id", "p1"},
                   {"pemegang_id", "u-sari01"}};
  // Takes the base by value, so the shared record stays unchanged; update replaces keys that exist
  // and adds the others.
  auto dengan = [&](json dasar, json ubah) {
    dasar.update(ubah);
    return dasar;
  };
  // The refusals come first because the successes leave rows behind: `kk-baru-01` is stored only
  // by the case with the text "0" as opening balance, and a holder's second petty cash gets
  // through only while inactive.
  struct Kasus {
    json args;
    std::string hasil;  // "" succeeds
  } kasus[] = {
      {json{{"nama", "X"}, {"jenis", "kas"}}, "Nomor rekening wajib diisi."},
      {json{{"id", "abc"}, {"nama", "X"}, {"jenis", "kas"}}, "Nomor rekening tidak valid."},
      {json{{"id", "kas-baru-1"}, {"jenis", "kas"}}, "Nama rekening wajib diisi."},
      {json{{"id", "kas-baru-1"}, {"nama", "X"}, {"jenis", "giro"}},
       "Jenis rekening: kas kantor, bank, atau kas kecil proyek."},
      {dengan(kk, {{"pemegang_id", "u-mati01"}}), "Pemegang kas kecil harus pengguna yang aktif."},
      {dengan(kk, {{"proyek_id", "p2"}}), "Sari belum ditugaskan di proyek ini (Pengguna & peran › akses proyek)."},
      {dengan(kk, {{"pemegang_id", "u-budi01"}}),
       "Budi sudah memegang kas kecil aktif di proyek ini. Satu orang satu kas kecil per proyek."},
      {dengan(kk, {{"saldo_awal", 100000}}),
       "Kas kecil diisi lewat \"Pindah kas\" dari bank/kas kantor (agar tercatat), bukan saldo awal."},
      {dengan(kk, {{"id", "bank-lama"}}), "Jenis rekening tidak bisa diubah; buat rekening baru."},
      {json{{"id", "kas-baru-1"}, {"nama", "X"}, {"jenis", "kas"}, {"saldo_awal", "sejuta"}},
       "Saldo awal harus angka (Rp)."},
      {json{{"id", "kas-baru-1"}, {"nama", "X"}, {"jenis", "kas"}, {"saldo_tanggal", "2026-13-01"}},
       "Tanggal saldo awal tidak valid."},
      {json{{"id", "kas-baru-1"}, {"nama", "X"}, {"jenis", "kas"}, {"saldo_tanggal", "1/2/2026"}},
       "Tanggal saldo awal tidak valid."},
      // An existing petty cash stays in its project, history and all.
      {json{{"id", "kk-lama-1"}, {"nama", "Kas Budi"}, {"jenis", "kas_kecil"}, {"proyek_id", "p2"},
            {"pemegang_id", "u-dina01"}},
       "Proyek kas kecil tidak bisa diubah; buat rekening baru."},
      {dengan(kk, {{"saldo_awal", "0"}}), ""},
      {dengan(kk, {{"id", "kk-baru-02"}, {"pemegang_id", "u-budi01"}, {"aktif", false}}), ""},
      {dengan(kk, {{"id", "kk-baru-03"}, {"pemegang_id", "u-dina01"}, {"saldo_awal", nullptr}}), ""},
      {json{{"id", "kk-lama-1"}, {"nama", "Kas Budi"}, {"jenis", "kas_kecil"}, {"proyek_id", "p1"},
            {"pemegang_id", "u-budi01"}, {"saldo_awal", 100000}},
       ""},
  };
  // A success is compared by its first 10 characters, the length of "(berhasil)"; a refusal is
  // compared whole.
  for (const auto& k : kasus) EXPECT_EQ(galat(simpan(k.args)).substr(0, k.hasil.empty() ? 10 : std::string::npos),
                                        k.hasil.empty() ? "(berhasil)" : k.hasil)
      << k.args.dump();
  // One seeded petty cash plus `kk-baru-01`, `02` and `03`; a refused case that had still written
  // a row would raise the count.
  EXPECT_EQ(hitung("SELECT count(*) FROM rekening WHERE jenis = 'kas_kecil'"), 4);
  // The duplicate saved inactive cannot be switched on while the other stands.
  EXPECT_EQ(galat(simpan(dengan(kk, {{"id", "kk-baru-02"}, {"pemegang_id", "u-budi01"}}))),
            "Budi sudah memegang kas kecil aktif di proyek ini. Satu orang satu kas kecil per proyek.");
}

TEST_F(SimpanRekening, YangTersimpan) {
  // The input is untidy on purpose: spaces around texts, dots between thousands, a date without
  // leading zeros, and a project and holder that a bank account does not keep.
  ASSERT_TRUE(simpan({{"id", "bank-baru-1"}, {"nama", "  Bank Mandiri "}, {"jenis", "bank"}, {"bank", " Mandiri "},
                      {"nomor", 12}, {"proyek_id", "p1"}, {"pemegang_id", "u-budi01"}, {"saldo_awal", "1.500.000"},
                      {"saldo_tanggal", " 2027-1-5 "}, {"aktif", 0}}));
  json r = baris("SELECT * FROM rekening WHERE id = 'bank-baru-1'");
  EXPECT_EQ(r["nama"], "Bank Mandiri");
  EXPECT_EQ(r["bank"], "Mandiri");
  // The number 12 was sent as a JSON number, not text, so it is stored as empty.
  EXPECT_EQ(r["nomor"], "");
  EXPECT_TRUE(r["proyek_id"].is_null() && r["pemegang_id"].is_null()) << r.dump();
  EXPECT_EQ(r["saldo_awal"], 1500000.0);
  EXPECT_EQ(r["saldo_tanggal"], "2027-01-05");  // a later date is kept, in the stored form
  EXPECT_EQ(r["aktif"], 1);                      // only false deactivates
  const std::string dibuat = r["dibuat"];

  // The clock moves on so that a second save which stamped the creation time anew would show up as
  // a different `dibuat`.
  atur_jam_uji(uji::JAM_KAS + 60000);
  ASSERT_TRUE(simpan({{"id", "bank-baru-1"}, {"nama", "Bank"}, {"jenis", "bank"}, {"aktif", "false"}}));
  r = baris("SELECT * FROM rekening WHERE id = 'bank-baru-1'");
  EXPECT_EQ(r["dibuat"], dibuat);
  // The text "false" is not the boolean, so the account stays active.
  EXPECT_EQ(r["aktif"], 1);
  // The second save left the date out, which clears it: a save replaces the stored value and does
  // not keep the old one.
  EXPECT_TRUE(r["saldo_tanggal"].is_null());
}

// Deactivation needs a balance within half a rupiah of zero.
TEST_F(SimpanRekening, NonaktifHanyaSaatSaldoNol) {
  // The limit itself is outside: 0.4 passes and 0.5 is refused, shown rounded as Rp 1. A negative
  // balance is refused too, and its message uses the minus sign U+2212, not a hyphen.
  struct Kasus {
    double saldo;
    std::string hasil;
  } kasus[] = {
      {0.4, ""},
      {-0.4, ""},
      {0.5, "Saldo rekening masih Rp 1. Pindahkan dulu saldonya ke rekening lain, baru nonaktifkan."},
      {-3, "Saldo rekening masih \u2212Rp 3. Pindahkan dulu saldonya ke rekening lain, baru nonaktifkan."},
  };
  for (const auto& k : kasus) {
    // Each case reuses the same id with another balance, so the account of the case before has to
    // go.
    sql("DELETE FROM rekening");
    rekening("kas-0001", "Kas", "kas", k.saldo);
    // The opening balance is sent again unchanged, so the save does not alter the balance under
    // test.
    auto r = simpan({{"id", "kas-0001"}, {"nama", "Kas"}, {"jenis", "kas"}, {"saldo_awal", k.saldo}, {"aktif", false}});
    EXPECT_EQ(r ? "" : r.error(), k.hasil) << k.saldo;
  }
  // A new account saved inactive is not tested.
  EXPECT_TRUE(simpan({{"id", "kas-0002"}, {"nama", "Kas"}, {"jenis", "kas"}, {"saldo_awal", 50}, {"aktif", false}}));
}

}  // namespace
}  // namespace kestrova
