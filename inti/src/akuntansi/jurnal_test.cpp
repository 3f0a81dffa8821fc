// The derived journal: opening balances, bills, payables, fixed assets,
// manual journals, the cut-off and the order.
#include <gtest/gtest.h>

#include "inti/src/akuntansi/uji_akuntansi.hpp"

namespace kestrova::uji {
namespace {

using Baris = std::vector<std::string>;

// Builds entries through entri_termin alone, so no database is needed and the project's VAT rate
// is passed in by hand. The debits equal the credits in each expected entry, and the order of the
// lines counts, because the texts are compared as whole lists.
TEST(EntriTermin, BarisMenurutJenisTagihan) {
  // A null pph is read as 0, so the bills using this object get no 6-3000 and 2-1300 pair at their
  // end.
  const json pajak0 = {{"ppn_tagihan", 8250000}, {"pph", nullptr}};
  // The deductions explain the whole gap between gross and billed: 111,000,000 - 22,200,000 -
  // 5,550,000 = 83,250,000, which leaves nothing for 5-1700. At 11 % the instalment and the
  // retention are divided by 1.11, giving 20,000,000 and 5,000,000, and revenue is 83,250,000 +
  // 20,000,000 + 5,000,000 - 8,250,000 = 100,000,000.
  const json kemajuan = {{"jenis", "termin"},
                         {"nomor", 2},
                         {"hitung",
                          {{"tagihan", 83250000},
                           {"bruto", 111000000},
                           {"angsuran_um", 22200000},
                           {"retensi", 5550000},
                           {"eskalasi", 0},
                           {"pajak", pajak0}}}};
  json dengan_pph = kemajuan;
  // The tax adds a debit and a credit of the same amount after the bill's own lines and leaves
  // those unchanged.
  dengan_pph["hitung"]["pajak"]["pph"] = 1875000;
  json denda = kemajuan;
  // Billing 1,000,000 less with the same deductions leaves that amount unexplained. It goes to
  // 5-1700 and is added back into the sum, so revenue stays at 100,000,000.
  denda["hitung"]["tagihan"] = 82250000;
  // The release pays 10,000,000 of 10,500,000 held back. The difference of 500,000 is debited to
  // 5-1700, and 1-1300 is credited with the amount held less VAT: 10,500,000 - 990,990.99 =
  // 9,509,009.01.
  json retensi = {{"jenis", "retensi"},
                  {"hitung",
                   {{"tagihan", 10000000}, {"retensi_rinci", {{"ditahan", 10500000}}}, {"pajak", {{"ppn_tagihan", 990990.99}}}}}};
  json retensi_polos = retensi;
  // Without the detail the amount held back falls back to the amount billed, so there is no
  // difference to book and 1-1300 gets 10,000,000 - 990,990.99 = 9,009,009.01.
  retensi_polos["hitung"].erase("retensi_rinci");
  struct Kasus {
    std::string catatan;
    json termin;
    // None stands for a project that can't be found and counts as 0 %. The divisor is then 1, the
    // deductions are booked in full, and revenue becomes 83,250,000 + 22,200,000 + 5,550,000 -
    // 8,250,000 = 102,750,000.
    std::optional<double> ppn;
    Baris baris;
    std::string uraian;
  };
  const std::vector<Kasus> kasus = {
      {"down payment",
       {{"jenis", "uang_muka"}, {"hitung", {{"tagihan", 111000000}, {"pajak", {{"ppn_tagihan", 11000000}}}}}},
       11,
       {"D 1-1200 111000000", "K 2-1200 100000000", "K 2-1300 11000000"},
       "Uang muka disetujui"},
      {"down payment without VAT",
       {{"jenis", "uang_muka"}, {"hitung", {{"tagihan", 50000000}, {"pajak", {{"ppn_tagihan", 0}}}}}},
       0,
       {"D 1-1200 50000000", "K 2-1200 50000000"},
       "Uang muka disetujui"},
      {"progress bill at 11 %",
       kemajuan,
       11,
       {"D 1-1200 83250000", "D 2-1200 20000000", "D 1-1300 5000000", "K 2-1300 8250000", "K 4-1000 100000000"},
       "Termin 2 disetujui"},
      {"with final tax",
       dengan_pph,
       11,
       {"D 1-1200 83250000", "D 2-1200 20000000", "D 1-1300 5000000", "K 2-1300 8250000", "K 4-1000 100000000",
        "D 6-3000 1875000", "K 2-1300 1875000"},
       "Termin 2 disetujui"},
      {"project at 0 %",
       kemajuan,
       0,
       {"D 1-1200 83250000", "D 2-1200 22200000", "D 1-1300 5550000", "K 2-1300 8250000", "K 4-1000 102750000"},
       "Termin 2 disetujui"},
      {"project gone",
       kemajuan,
       std::nullopt,
       {"D 1-1200 83250000", "D 2-1200 22200000", "D 1-1300 5550000", "K 2-1300 8250000", "K 4-1000 102750000"},
       "Termin 2 disetujui"},
      {"penalty and deductions",
       denda,
       11,
       {"D 1-1200 82250000", "D 2-1200 20000000", "D 1-1300 5000000", "D 5-1700 1000000", "K 2-1300 8250000",
        "K 4-1000 100000000"},
       "Termin 2 disetujui"},
      {"retention release",
       retensi,
       11,
       {"D 1-1200 10000000", "D 5-1700 500000", "K 2-1300 990990.99", "K 1-1300 9509009.01"},
       "Pencairan retensi disetujui"},
      {"retention release without detail",
       retensi_polos,
       11,
       {"D 1-1200 10000000", "K 2-1300 990990.99", "K 1-1300 9009009.01"},
       "Pencairan retensi disetujui"},
  };
  for (const auto& k : kasus) {
    const EntriJurnal e = entri_termin(k.termin, k.ppn);
    EXPECT_EQ(teks_baris(e.baris), k.baris) << k.catatan;
    EXPECT_EQ(e.uraian, k.uraian) << k.catatan;
    // The three kinds of bill share one source text, and the tests on the database pick bills out
    // of the journal by it.
    EXPECT_EQ(e.sumber, "Tagihan");
  }
}

// The first usable date wins: ba_tanggal, then kirim_tanggal, each needing at least 10 characters
// and cut to 10, then the day of setuju_waktu, and last the bill's own tanggal. An approval time
// that is not a number, or that has digits alone but exceeds 64 bits, falls through to tanggal. An
// empty record gives an empty date, not an error.
TEST(EntriTermin, TanggalPengakuan) {
  struct Kasus {
    json termin;
    std::string tanggal;
  };
  const std::vector<Kasus> kasus = {
      {{{"ba_tanggal", "2026-03-31"}, {"kirim_tanggal", "2026-04-02"}, {"tanggal", "2026-03-01"}}, "2026-03-31"},
      {{{"ba_tanggal", "2026-03-31T10:00"}, {"tanggal", "2026-03-01"}}, "2026-03-31"},
      {{{"ba_tanggal", ""}, {"kirim_tanggal", "2026-04-02"}, {"tanggal", "2026-03-01"}}, "2026-04-02"},
      // 2026-04-30 23:30 UTC, already May in the company's zone
      {{{"ba_tanggal", ""}, {"kirim_tanggal", nullptr}, {"setuju_waktu", "1777591800000"}, {"tanggal", "2026-03-01"}},
       "2026-04-30"},
      {{{"setuju_waktu", "17775x"}, {"tanggal", "2026-03-01"}}, "2026-03-01"},
      {{{"setuju_waktu", "99999999999999999999"}, {"tanggal", "2026-03-01"}}, "2026-03-01"},
      {json::object(), ""},
  };
  for (const auto& k : kasus) EXPECT_EQ(tanggal_pengakuan_termin(k.termin), k.tanggal) << k.termin.dump();
}

using Susun = UjiAkun;

// Covers where an opening entry takes its date from: saldo_tanggal when it has at least 10
// characters, otherwise the UTC day of dibuat.
TEST_F(Susun, SaldoAwalRekening) {
  rekening("rek-a", "Bank A", {{"saldo_awal", 5000000}, {"saldo_tanggal", "2026-01-01"}, {"proyek_id", "p1"}});
  // No balance is given here, and the count of three below shows that this account makes no entry.
  rekening("rek-0", "Kosong");
  // 2025-12-31 23:30 UTC: already 2026 in the company's zone
  rekening("rek-b", "Bank B", {{"saldo_awal", -200}, {"dibuat", "1767223800000"}});
  // Both dates fail: "2026-01" is shorter than 10 characters and "kemarin" is not a number. The
  // time then counts as 0, which dates the entry 1970-01-01 and puts it first in the sorted
  // journal.
  rekening("rek-c", "Bank C", {{"saldo_awal", 10}, {"dibuat", "kemarin"}, {"saldo_tanggal", "2026-01"}});
  auto j = dari(susun(), "Saldo awal");
  ASSERT_EQ(j.size(), 3u);
  EXPECT_EQ(j[0].tanggal, "1970-01-01");
  EXPECT_EQ(j[1].tanggal, "2025-12-31");
  // A negative balance keeps its sides and its sign. It is not turned into a credit on the cash
  // account.
  EXPECT_EQ(teks_baris(j[1].baris), (Baris{"D 1-1100:rek-b -200", "K 3-1000 -200"}));
  EXPECT_EQ(j[2].tanggal, "2026-01-01");
  EXPECT_EQ(j[2].uraian, "Saldo awal Bank A");
  EXPECT_EQ(j[2].proyek_id, std::optional<std::string>("p1"));
  EXPECT_EQ(teks_baris(j[2].baris), (Baris{"D 1-1100:rek-a 5000000", "K 3-1000 5000000"}));
}

// Runs bills from their stored records through the termin reader into the journal, covering which
// statuses are booked and how a failure in the reader comes out.
TEST_F(Susun, TagihanDisetujuiDariTerminBaca) {
  const std::string beku = json({{"tagihan", 83250000},
                                 {"bruto", 111000000},
                                 {"angsuran_um", 22200000},
                                 {"retensi", 5550000},
                                 {"eskalasi", 0},
                                 {"pajak", {{"ppn_tagihan", 8250000}, {"ppn_dipungut", 0}, {"pph", nullptr}}}})
                               .dump();
  termin("t-1", {{"hitung", beku}, {"ba_tanggal", "2026-05-31"}, {"status", "dibayar"}});
  // No calculation is stored with this bill, so its figures come from the reader. At 11 % the
  // 111,000,000 splits into 100,000,000 and 11,000,000 of VAT.
  termin("t-um", {{"jenis", "uang_muka"}, {"nomor", 0}, {"nilai", 111000000}, {"status", "dikirim"},
                  {"kirim_tanggal", "2026-02-01"}});
  int nomor = 3;
  // Bills in these three states must leave no trace in the journal, which the count of two below
  // checks.
  for (const char* s : {"draf", "diajukan", "ditolak"}) termin(std::string("t-") + s, {{"status", s}, {"nomor", nomor++}});
  auto j = dari(susun(), "Tagihan");
  ASSERT_EQ(j.size(), 2u);
  EXPECT_EQ(j[0].uraian, "Uang muka disetujui");
  EXPECT_EQ(j[0].tanggal, "2026-02-01");
  EXPECT_EQ(teks_baris(j[0].baris), (Baris{"D 1-1200 111000000", "K 2-1200 100000000", "K 2-1300 11000000"}));
  EXPECT_EQ(j[1].uraian, "Termin 1 disetujui");
  EXPECT_EQ(j[1].proyek_id, std::optional<std::string>("p1"));
  // With pph null the revenue line is the last of the entry. A bill with that tax would end on
  // 2-1300 instead.
  EXPECT_EQ(j[1].baris.back().kredit, 100000000);

  // a bill the reader cannot read stops the whole derivation with its text
  sql("DELETE FROM kontrak WHERE proyek_id = 'p1'");
  // Calls the function directly because the result itself is examined: the error leaves
  // tagihan_disetujui and is passed up unchanged before the vouchers and payables are read.
  auto r = susun_jurnal(db, "2026-12-31");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Kontrak belum dicatat.");
}

// VAT is split off to 1-1500 when both the payable's own tax and its project's rate are above
// zero. The cost account follows jenis first, and the category decides when jenis is neither sewa
// nor po.
TEST_F(Susun, UtangRekanan) {
  utang("u-po", {{"jenis", "po"}, {"nilai", 11100000}, {"ppn", 1100000}, {"rekanan_id", "sup-1"}, {"nomor", "INV-9"}});
  // Same amounts as the payable before it, but under p2 the tax is not split off, so all
  // 11,100,000 is cost.
  utang("u-po0", {{"jenis", "po"}, {"nilai", 11100000}, {"ppn", 1100000}, {"proyek_id", "p2"}});
  utang("u-bpjs", {{"kategori", "bpjs"}, {"nilai", 500}, {"nomor", ""}});
  utang("u-lain", {{"kategori", "lain"}, {"nilai", 700}});
  // The category upah has no effect here, since jenis sewa is tested first and leads to 5-1300.
  utang("u-sewa", {{"jenis", "sewa"}, {"kategori", "upah"}, {"nilai", 900}});
  utang("u-batal", {{"status", "batal"}});
  auto j = dari(susun(), "Utang rekanan");
  ASSERT_EQ(j.size(), 5u);
  EXPECT_EQ(teks_baris(j[0].baris), (Baris{"D 5-1200 10000000", "D 1-1500 1100000", "K 2-1100 11100000"}));
  EXPECT_EQ(j[0].uraian, "Tagihan Toko Bangunan Jaya INV-9");
  EXPECT_EQ(teks_baris(j[1].baris), (Baris{"D 5-1200 11100000", "K 2-1100 11100000"}));
  // The supplier's name is empty, so two spaces remain in the middle. Trimming works on the ends
  // of the text and leaves these alone.
  EXPECT_EQ(j[1].uraian, "Tagihan  F-1");
  EXPECT_EQ(j[1].proyek_id, std::optional<std::string>("p2"));
  EXPECT_EQ(teks_baris(j[2].baris), (Baris{"D 5-1600 500", "K 2-1100 500"}));
  // With neither name nor number, only the leading word survives the trim.
  EXPECT_EQ(j[2].uraian, "Tagihan");
  EXPECT_EQ(teks_baris(j[3].baris), (Baris{"D 5-1500 700", "K 2-1100 700"}));
  EXPECT_EQ(teks_baris(j[4].baris), (Baris{"D 5-1300 900", "K 2-1100 900"}));
}

// Two limits act together: aset_tetap stops after the report's month, and susun_jurnal_urut then
// drops entries dated after the report day. With a cut-off of 2026-03-10 the March entry is still
// derived, dated 2026-03-31, and is dropped by the second limit.
TEST_F(Susun, PenyusutanBatasDanPelepasan) {
  struct Kasus {
    std::string catatan;
    json aset;
    std::string sd;
    std::vector<std::string> entri;  // date, source and lines of the asset's entries in order
  };
  // Most cases name a kas_id, which suppresses the capital entry on 1-2100 and 3-1000. On disposal
  // the depreciation so far is cleared and the rest is expensed: after two months, 48,000,000 -
  // 2,000,000 = 46,000,000 on 6-9000. The last case has a life of 96 months, so 9,600 gives 100 a
  // month.
  const std::vector<Kasus> kasus = {
      {"cut-off inside March",
       {{"kas_id", "kas-beli"}},
       "2026-03-10",
       {"2026-01-31 Penyusutan D 6-2000 1000000 K 1-2200 1000000", "2026-02-28 Penyusutan D 6-2000 1000000 K 1-2200 1000000"}},
      {"cut-off at the month's end",
       {{"kas_id", "kas-beli"}},
       "2026-03-31",
       {"2026-01-31 Penyusutan D 6-2000 1000000 K 1-2200 1000000", "2026-02-28 Penyusutan D 6-2000 1000000 K 1-2200 1000000",
        "2026-03-31 Penyusutan D 6-2000 1000000 K 1-2200 1000000"}},
      {"disposed in February",
       {{"kas_id", "kas-beli"}, {"lepas_tanggal", "2026-02-10"}},
       "2026-12-31",
       {"2026-01-31 Penyusutan D 6-2000 1000000 K 1-2200 1000000", "2026-02-10 Penyusutan D 6-2000 1000000 K 1-2200 1000000",
        "2026-02-10 Aset D 1-2200 2000000 D 6-9000 46000000 K 1-2100 48000000"}},
      // the disposal month's depreciation stands on the disposal day, so a
      // cut between the two leaves nothing on 1-2200 for the asset
      {"disposed in March, cut in March",
       {{"kas_id", "kas-beli"}, {"lepas_tanggal", "2026-03-10"}},
       "2026-03-15",
       {"2026-01-31 Penyusutan D 6-2000 1000000 K 1-2200 1000000", "2026-02-28 Penyusutan D 6-2000 1000000 K 1-2200 1000000",
        "2026-03-10 Penyusutan D 6-2000 1000000 K 1-2200 1000000",
        "2026-03-10 Aset D 1-2200 3000000 D 6-9000 45000000 K 1-2100 48000000"}},
      {"disposal after the cut-off",
       {{"kas_id", "kas-beli"}, {"lepas_tanggal", "2026-04-10"}},
       "2026-02-28",
       {"2026-01-31 Penyusutan D 6-2000 1000000 K 1-2200 1000000", "2026-02-28 Penyusutan D 6-2000 1000000 K 1-2200 1000000"}},
      {"without cash: capital in kind",
       {{"tanggal", "2026-02-20"}, {"kelompok", "2"}, {"harga", 9600}},
       "2026-03-31",
       {"2026-02-20 Aset D 1-2100 9600 K 3-1000 9600", "2026-02-28 Penyusutan D 6-2000 100 K 1-2200 100",
        "2026-03-31 Penyusutan D 6-2000 100 K 1-2200 100"}},
  };
  for (const auto& k : kasus) {
    // Each case reuses the id a-1 and compares the whole journal, so the asset of the case before
    // must be gone.
    sql("DELETE FROM aset");
    aset("a-1", k.aset);
    std::vector<std::string> entri;
    for (const auto& e : susun(k.sd)) {
      std::string t = e.tanggal + " " + e.sumber;
      for (const auto& b : teks_baris(e.baris)) t += " " + b;
      entri.push_back(t);
    }
    EXPECT_EQ(entri, k.entri) << k.catatan;
  }
}

// The report date lies beyond both lives, so the number of entries is set by the life of the group
// and not by the cut-off.
TEST_F(Susun, AkhirMasaManfaatDanUraian) {
  // The unknown group "x" is given 16 years, so 192 months run from 2000-01 to 2015-12.
  aset("a-1", {{"kelompok", "x"}, {"tanggal", "2000-01-15"}, {"harga", 19200}, {"kas_id", "k"}, {"nama", "Gudang"}});
  // Four years make 48 months, from 2024-02 to 2028-01. The month of acquisition counts in full
  // although the asset was bought on the 10th.
  aset("a-2", {{"kelompok", "1"}, {"tanggal", "2024-02-10"}, {"harga", 4800}, {"kas_id", "k"}});
  auto j = dari(susun("2030-12-31"), "Penyusutan");
  size_t gudang = 0, laptop = 0;
  for (const auto& e : j) (e.uraian.find("Gudang") != std::string::npos ? gudang : laptop)++;
  EXPECT_EQ(gudang, 192u);
  EXPECT_EQ(laptop, 48u);
  EXPECT_EQ(j.front().uraian, "Penyusutan Gudang 2000-01 (garis lurus 16 th, PMK 72/2023)");
  EXPECT_EQ(j.front().tanggal, "2000-01-31");
  // February of a leap year ends on the 29th
  bool kabisat = false;
  // The other asset's months end in 2015, so this date can come from the second asset alone.
  for (const auto& e : j) kabisat |= e.tanggal == "2024-02-29";
  EXPECT_TRUE(kabisat);
}

// The second line of j-1 has no account and a debit that is not a number. It is still booked, with
// an empty account and a debit of 0, which explains the two spaces in "K  100".
TEST_F(Susun, JurnalUmumAktifSaja) {
  jurnal("j-1", "2026-02-01", json::array({{{"akun", "6-1000"}, {"debet", 100}, {"kredit", 0}}, {{"debet", "x"}, {"kredit", 100}}}),
         {{"proyek_id", "p2"}, {"nomor", "JU-0007/2026"}});
  // Text that does not parse yields an entry without lines. The header stays in the journal and
  // the derivation goes on.
  jurnal("j-2", "2026-02-01", "bukan json");
  jurnal("j-3", "2026-02-01", json::array({{{"akun", "6-1000"}, {"debet", 5}}}), {{"status", "batal"}});
  auto j = dari(susun(), "Jurnal umum JU-0007/2026");
  ASSERT_EQ(j.size(), 1u);
  EXPECT_EQ(teks_baris(j[0].baris), (Baris{"D 6-1000 100", "K  100"}));
  EXPECT_EQ(j[0].proyek_id, std::optional<std::string>("p2"));
  auto rusak = dari(susun(), "Jurnal umum JU-0001/2026");
  ASSERT_EQ(rusak.size(), 1u);
  EXPECT_TRUE(rusak[0].baris.empty());
}

// The sources are derived in a fixed order: opening balances, bills, vouchers, payables, assets,
// manual journals. Entries of one date keep that order whatever the order of insertion.
TEST_F(Susun, UrutanTanggalStabilDanBatas) {
  rekening("rek-a", "Bank A", {{"saldo_awal", 100}, {"saldo_tanggal", "2026-05-10"}});
  kas("k-1", {{"tanggal", "2026-05-10"}, {"rekening_id", "rek-a"}});
  utang("u-1", {{"tanggal", "2026-05-10"}});
  // An entry without lines still takes its place in the order, so an empty array is enough here.
  jurnal("j-1", "2026-05-10", json::array());
  kas("k-0", {{"tanggal", "2026-05-09"}, {"rekening_id", "rek-a"}});
  kas("k-lewat", {{"tanggal", "2026-05-11"}, {"rekening_id", "rek-a"}});
  std::vector<std::string> urut;
  for (const auto& e : susun("2026-05-10")) urut.push_back(e.tanggal + " " + e.sumber);
  // one date keeps the order of the sources; after the cut-off nothing
  EXPECT_EQ(urut, (std::vector<std::string>{"2026-05-09 Kas", "2026-05-10 Saldo awal", "2026-05-10 Kas",
                                            "2026-05-10 Utang rekanan", "2026-05-10 Jurnal umum JU-0001/2026"}));
}

// Dates are put in order by their first 16 bytes and only then as texts:
// dates longer than that, of different lengths, one a prefix of another,
// and equal ones across the sources keep the order of the texts and of the
// sources. Each entry keeps its own project where the texts of the
// entries before it are shared.
TEST_F(Susun, UrutanTanggalPanjang) {
  // Derived before Bank B but sorted after it: the first 16 bytes, "2026-03-01T09:00", are the
  // same, and the trailing Z makes this text the longer of the two.
  rekening("rek-a", "Bank A", {{"saldo_awal", 100}, {"saldo_tanggal", "2026-03-01T09:00:00.000Z"}, {"proyek_id", "p1"}});
  rekening("rek-b", "Bank B", {{"saldo_awal", 100}, {"saldo_tanggal", "2026-03-01T09:00:00.000"}, {"proyek_id", "p1"}});
  // The same date text as Bank B's, so the comparison falls through to the place of derivation and
  // the opening balance comes first.
  kas("k-1", {{"tanggal", "2026-03-01T09:00:00.000"}, {"keterangan", "k-1"}, {"proyek_id", "p2"}});
  kas("k-2", {{"tanggal", "2026-03-01"}, {"keterangan", "k-2"}, {"proyek_id", "p2"}});
  // An entry without a project between two that have one: it must not take over p2 from the entry
  // before, and k-4 after it must get p1.
  kas("k-3", {{"tanggal", "2026-03-01"}, {"keterangan", "k-3"}});
  kas("k-4", {{"tanggal", "2026-03-01"}, {"keterangan", "k-4"}, {"proyek_id", "p1"}});
  // As long as Bank A's date, 24 characters, with the same first 16 bytes. Equal lengths above 16
  // still need the texts compared, and '0' sorts before 'Z'.
  jurnal("j-1", "2026-03-01T09:00:00.0001", json::array(), {{"uraian", "j-1"}});
  jurnal("j-2", "2026-03-01", json::array(), {{"uraian", "j-2"}, {"proyek_id", "p2"}});
  jurnal("j-3", "2026-02-28T23:59:59.999999999", json::array(), {{"uraian", "j-3"}});
  std::vector<std::string> urut;
  // The dash marks an entry without a project, so a project wrongly carried over would show in the
  // comparison.
  for (const auto& e : susun()) urut.push_back(e.tanggal + " " + e.uraian + " " + e.proyek_id.value_or("-"));
  EXPECT_EQ(urut, (std::vector<std::string>{
                      "2026-02-28T23:59:59.999999999 j-3 -",
                      "2026-03-01 Kas keluar: k-2 p2",
                      "2026-03-01 Kas keluar: k-3 -",
                      "2026-03-01 Kas keluar: k-4 p1",
                      "2026-03-01 j-2 p2",
                      "2026-03-01T09:00:00.000 Saldo awal Bank B p1",
                      "2026-03-01T09:00:00.000 Kas keluar: k-1 p2",
                      "2026-03-01T09:00:00.0001 j-1 -",
                      "2026-03-01T09:00:00.000Z Saldo awal Bank A p1",
                  }));
}

}  // namespace
}  // namespace kestrova::uji
