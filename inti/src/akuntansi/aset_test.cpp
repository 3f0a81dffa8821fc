// Depreciation of one asset and the asset register's operations.
#include <gtest/gtest.h>

#include "inti/src/akuntansi/uji_akuntansi.hpp"

namespace kestrova::uji {
namespace {

// Checks the depreciation arithmetic on its own and then the save and list operations against a
// database. The first test feeds plain JSON assets to hitung_penyusutan_aset, with dates chosen on
// either side of a month end, a disposal or the end of a life. The fixture tests start from one
// valid form and change single fields, so that a refusal or a stored value can be traced to that
// field. One test compares the list with the ledger report on the same dates, since both count the
// months and must agree.
TEST(Penyusutan, BulanAkumulasiNilaiBuku) {
  struct Kasus {
    std::string catatan;
    json aset;
    std::string sd;
    double per_bulan;
    int64_t bulan;
    double akumulasi, nilai_buku;
  };
  // 96,000,000 over 8 * 12 = 96 months is exactly 1,000,000 a month, so the expected accumulation
  // shows the month count directly.
  const json truk = {{"kelompok", "2"}, {"harga", 96000000.0}, {"residu", 0.0}, {"tanggal", "2025-03-20"}};
  // 10,000,000 over 48 months does not divide evenly, which brings the rounding of the monthly
  // amount into the result.
  const json laptop = {{"kelompok", "1"}, {"harga", 10000000.0}, {"residu", 0.0}, {"tanggal", "2022-01-10"}};
  json dilepas = truk;
  // June counts as a full month from the 2nd on, so March to June gives 4 months on the disposal
  // day and on any later report date.
  dilepas["lepas_tanggal"] = "2025-06-02";
  json asing = truk;
  // Not a code of the group table, so the fallback of 16 years applies: 96,000,000 / 192 = 500,000
  // a month.
  asing["kelompok"] = "9";
  json kabisat = truk;
  kabisat["tanggal"] = "2028-02-10";
  json sisa = truk;
  // Only the part above the residual value is spread: (96,000,000 - 48,000,000) / 96 = 500,000 a
  // month.
  sisa["residu"] = 48000000.0;
  const std::vector<Kasus> kasus = {
      {"March to May", truk, "2025-05-31", 1000000, 3, 3000000, 93000000},
      {"May still running", truk, "2025-05-30", 1000000, 2, 2000000, 94000000},
      {"acquisition month ended", truk, "2025-03-31", 1000000, 1, 1000000, 95000000},
      {"acquisition month running", truk, "2025-03-20", 1000000, 0, 0, 96000000},
      {"month before acquisition", truk, "2025-02-28", 1000000, 0, 0, 96000000},
      {"year before", truk, "2024-04-30", 1000000, 0, 0, 96000000},
      {"48 months of group 1", laptop, "2025-12-31", 208333.33, 48, 9999999.84, 0.16},
      {"life ended", laptop, "2030-06-30", 208333.33, 48, 9999999.84, 0.16},
      {"disposed, later report", dilepas, "2026-12-31", 1000000, 4, 4000000, 92000000},
      {"disposed, report before disposal", dilepas, "2025-04-01", 1000000, 1, 1000000, 95000000},
      {"disposal day ends its month", dilepas, "2025-06-02", 1000000, 4, 4000000, 92000000},
      {"day before disposal", dilepas, "2025-06-01", 1000000, 3, 3000000, 93000000},
      {"leap February running on the 28th", kabisat, "2028-02-28", 1000000, 0, 0, 96000000},
      {"leap February ended", kabisat, "2028-02-29", 1000000, 1, 1000000, 95000000},
      {"unknown group: 16 years", asing, "2025-03-31", 500000, 1, 500000, 95500000},
      {"residual value", sisa, "2025-04-30", 500000, 2, 1000000, 95000000},
  };
  for (const auto& k : kasus) {
    const json r = hitung_penyusutan_aset(k.aset, k.sd);
    EXPECT_EQ(r["per_bulan"], k.per_bulan) << k.catatan;
    EXPECT_EQ(r["bulan"], k.bulan) << k.catatan;
    EXPECT_EQ(r["akumulasi"], k.akumulasi) << k.catatan;
    EXPECT_DOUBLE_EQ(r["nilai_buku"].get<double>(), k.nilai_buku) << k.catatan;
  }
  EXPECT_EQ(hitung_penyusutan_aset(asing, "2025-03-31")["umur"], 16);
  // March 2025 to March 2045 spans 241 months, cut to the life of 16 * 12 = 192.
  EXPECT_EQ(hitung_penyusutan_aset(asing, "2045-03-31")["bulan"], 192);
}

class Aset : public UjiAkun {
 protected:
  // A form that passes every check. The price is a text in Indonesian grouping, so saves that do
  // not replace it also exercise the number parsing.
  json dasar() const {
    return {{"nama", "Dump truck"}, {"kelompok", "2"}, {"tanggal", "2026-03-20"}, {"harga", "96.000.000"},
            {"_oleh", "Bu Keu"}};
  }
  // update replaces the value of a key that is already there, even with null, so a test can blank
  // a field by sending nullptr and keeps the default by leaving it out.
  HasilOperasi simpan(json tambahan) {
    json a = dasar();
    a.update(tambahan);
    return akun_aset_simpan(db, a);
  }
  // Uses EXPECT because a fatal ASSERT cannot return from a function with a result; after a
  // failure the caller gets a null JSON.
  json daftar(json args = json::object()) {
    auto r = akun_aset_daftar(db, args);
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
};

TEST_F(Aset, PenolakanDanPesannya) {
  // Apart from kas-aset, each voucher breaks one condition of cek_bukti_kas: category, status,
  // replacement or direction.
  kas("kas-alat", {{"kategori", "alat"}});
  kas("kas-aset", {{"kategori", "aset"}});
  kas("kas-tolak", {{"kategori", "aset"}, {"status", "ditolak"}});
  kas("kas-balik", {{"kategori", "aset"}, {"ganti_id", "kas-balik-b"}});
  kas("kas-masuk", {{"kategori", "aset"}, {"arah", "masuk"}});
  const std::string bukti = "Bukti kas harus transaksi kas keluar kategori \"Pembelian aset tetap\".";
  struct Kasus {
    json args;
    std::string pesan;
  };
  // Each case changes one field of the valid form, so the checks before it pass and the message
  // belongs to that field. Edge values are included: a residual value equal to the price, and a
  // disposal one day before the acquisition on 2026-03-20.
  const std::vector<Kasus> kasus = {
      {{{"nama", "  "}}, "Nama aset wajib diisi."},
      {{{"kelompok", ""}}, "Kelompok penyusutan wajib diisi."},
      {{{"kelompok", "5"}}, "Kelompok penyusutan tidak dikenal (PMK 72/2023)."},
      {{{"tanggal", nullptr}}, "Tanggal perolehan wajib diisi."},
      {{{"tanggal", "2026-13-01"}}, "Tanggal perolehan tidak valid."},
      {{{"harga", 0}}, "Harga perolehan harus angka lebih dari 0."},
      {{{"harga", nullptr}}, "Harga perolehan harus angka lebih dari 0."},
      {{{"harga", "sembilan juta"}}, "Harga perolehan harus angka lebih dari 0."},
      {{{"harga", -5}}, "Harga perolehan harus angka lebih dari 0."},
      {{{"residu", "96.000.000"}}, "Nilai sisa harus 0 atau lebih kecil dari harga."},
      {{{"residu", -1}}, "Nilai sisa harus 0 atau lebih kecil dari harga."},
      {{{"residu", "x"}}, "Nilai sisa harus 0 atau lebih kecil dari harga."},
      {{{"kas_id", "kas-alat"}}, bukti},
      {{{"kas_id", "tidak-ada-1"}}, bukti},
      {{{"kas_id", "kas-tolak"}}, bukti},
      {{{"kas_id", "kas-balik"}}, bukti},
      {{{"kas_id", "kas-masuk"}}, bukti},
      {{{"lepas_tanggal", "2026-03-19"}}, "Tanggal pelepasan tidak valid (harus sesudah perolehan)."},
      {{{"lepas_tanggal", "kemarin"}}, "Tanggal pelepasan tidak valid (harus sesudah perolehan)."},
  };
  for (const auto& k : kasus) EXPECT_EQ(galat(simpan(k.args)), k.pesan) << k.args.dump();
  // a refused disposal comes after the write, which is rolled back
  EXPECT_EQ(daftar()["aset"].size(), 0u);
}

// Saves one asset, edits it three times under its id and then adds a second. The edits repeat the
// acquisition date because the base form would otherwise set it back to 2026-03-20, which is later
// than the disposal of 2026-03-05.
TEST_F(Aset, SimpanUbahDanLepas) {
  kas("kas-aset", {{"kategori", "aset"}});
  auto r = simpan({{"kas_id", "kas-aset"}, {"tanggal", "2026-3-5"}, {"catatan", " dari dealer "}});
  ASSERT_TRUE(r) << r.error();
  // No id was sent, so this one was generated by the save; the edits below need it to reach the
  // same row.
  const std::string id = (*r)["id"];
  auto b = db.satu("SELECT * FROM aset WHERE id = ?1", id);
  // Two things are checked: that the query succeeded and that it found a row.
  ASSERT_TRUE(b && *b);
  // stored in full form, so that it compares with other dates as text
  EXPECT_EQ((**b)["tanggal"], "2026-03-05");
  EXPECT_EQ((**b)["harga"], 96000000.0);
  EXPECT_EQ((**b)["residu"], 0.0);
  EXPECT_EQ((**b)["kas_id"], "kas-aset");
  EXPECT_EQ((**b)["catatan"], "dari dealer");
  EXPECT_EQ((**b)["pembuat"], "Bu Keu");

  // the disposal day may be the acquisition day; no value stores 0
  ASSERT_TRUE(simpan({{"id", id}, {"tanggal", "2026-03-05"}, {"lepas_tanggal", "2026-03-05"}}));
  b = db.satu("SELECT * FROM aset WHERE id = ?1", id);
  EXPECT_EQ((**b)["lepas_tanggal"], "2026-03-05");
  EXPECT_EQ((**b)["lepas_nilai"], 0.0);
  // an edit without the disposal keeps it; kas_id and catatan not sent are cleared
  ASSERT_TRUE(simpan({{"id", id}, {"tanggal", "2026-03-05"}, {"nama", "Dump truck 2"}}));
  b = db.satu("SELECT * FROM aset WHERE id = ?1", id);
  EXPECT_EQ((**b)["nama"], "Dump truck 2");
  EXPECT_EQ((**b)["lepas_tanggal"], "2026-03-05");
  EXPECT_TRUE((**b)["kas_id"].is_null());
  EXPECT_EQ((**b)["catatan"], "");
  EXPECT_EQ((**b)["pembuat"], "Bu Keu");
  // an unreadable sale value is stored as none
  ASSERT_TRUE(simpan({{"id", id}, {"tanggal", "2026-03-05"}, {"lepas_tanggal", "2026-04-01"}, {"lepas_nilai", "??"}}));
  b = db.satu("SELECT * FROM aset WHERE id = ?1", id);
  EXPECT_TRUE((**b)["lepas_nilai"].is_null());
  // an id that names no asset creates it under that id; an empty kas_id is none
  ASSERT_TRUE(simpan({{"id", "aset-dari-klien"}, {"kas_id", ""}, {"residu", ""}}));
  // The three edits added no rows: one asset has the generated id, the other the id sent by the
  // client.
  EXPECT_EQ(daftar()["aset"].size(), 2u);
}

// The asset page and the ledger count the same months on every date: a
// month once it has ended, the month of disposal on the disposal day.
TEST_F(Aset, SamaDenganBukuBesarPadaSetiapTanggal) {
  aset("a-truk", {{"nama", "Truk"}, {"kelompok", "2"}, {"harga", 96000000}, {"tanggal", "2026-07-20"}});
  // Acquired on the last day of June, so its first month counts on the acquisition day itself; the
  // disposal in November ends its count while the truck's goes on.
  aset("a-genset", {{"nama", "Genset"}, {"kelompok", "1"}, {"harga", 10000000}, {"tanggal", "2026-06-30"},
                    {"lepas_tanggal", "2026-11-10"}, {"lepas_nilai", 6000000}});
  // The dates lie around the points where a count changes: the day before and the day of the first
  // acquisition, month ends, the day before and the day of the disposal, and both last days of a
  // leap February.
  for (const char* sd : {"2026-06-29", "2026-06-30", "2026-07-19", "2026-07-31", "2026-08-15", "2026-11-09",
                         "2026-11-10", "2026-11-30", "2026-12-25", "2026-12-31", "2027-02-28", "2028-02-28",
                         "2028-02-29"}) {
    SCOPED_TRACE(sd);
    const json d = daftar({{"sd", sd}});
    const json buku = laporan({{"sd", sd}});
    // An account without a row in the trial balance counts as 0, as on 2026-06-29, before either
    // asset was acquired.
    auto saldo = [&](const char* akun) {
      for (const auto& b : buku["neraca_saldo"])
        if (b["akun"] == akun) return b["saldo"].get<double>();
      return 0.0;
    };
    // Two sums are needed: the expense covers all assets, disposed ones included, while the
    // balance sheet accounts cover only those still held.
    double akumulasi = 0, akumulasi_berdiri = 0, nilai_buku_berdiri = 0;
    for (const auto& a : d["aset"]) {
      akumulasi += a["akumulasi"].get<double>();
      // the ledger holds an asset from the day it was acquired until the
      // day it was disposed of
      const bool berdiri = a["tanggal"].get<std::string>() <= sd &&
                           (!a["lepas_tanggal"].is_string() || a["lepas_tanggal"].get<std::string>() > sd);
      if (berdiri) {
        akumulasi_berdiri += a["akumulasi"].get<double>();
        nilai_buku_berdiri += a["nilai_buku"].get<double>();
      }
    }
    EXPECT_NEAR(saldo("6-2000"), akumulasi, 0.001);
    // The account is of class "aset", whose balance is debit minus credit, so accumulated
    // depreciation appears as a negative number and is negated here.
    EXPECT_NEAR(-saldo("1-2200"), akumulasi_berdiri, 0.001);
    // Cost plus the negative accumulated depreciation is the book value of the assets still held.
    EXPECT_NEAR(saldo("1-2100") + saldo("1-2200"), nilai_buku_berdiri, 0.001);
  }
  // on 25 December the truck has five months behind it, December runs
  EXPECT_EQ(daftar({{"sd", "2026-12-25"}})["aset"][1]["bulan"], 5);
}

TEST_F(Aset, DaftarUrutTanggalDanTanggalLaporan) {
  // The later asset is inserted first, so the expected order can only come from the sort by date.
  aset("a-2", {{"tanggal", "2026-02-01"}, {"nama", "Genset"}});
  aset("a-1", {{"tanggal", "2025-12-01"}});
  json d = daftar({{"sd", "2026-02-28"}});
  ASSERT_EQ(d["aset"].size(), 2u);
  EXPECT_EQ(d["aset"][0]["id"], "a-1");
  // December, January and February have all ended on 2026-02-28, the last day of that month in a
  // year without a leap day.
  EXPECT_EQ(d["aset"][0]["bulan"], 3);
  EXPECT_EQ(d["aset"][1]["bulan"], 1);
  EXPECT_EQ(d["kelompok"].size(), 6u);
  // Groups keep the order of their table, where "bp" comes fifth.
  EXPECT_EQ(d["kelompok"][4], (json{{"kode", "bp"}, {"umur", 20}, {"nama", "Bangunan permanen (20 tahun)"}}));
  // a report date that is no date is today
  for (const json& sd : {json("2026-3"), json(""), json(nullptr), json(5)}) EXPECT_EQ(daftar({{"sd", sd}})["sd"], "2026-06-15");
  // A date with single digits is accepted and comes back padded.
  EXPECT_EQ(daftar({{"sd", "2026-2-1"}})["sd"], "2026-02-01");
}

}  // namespace
}  // namespace kestrova::uji
