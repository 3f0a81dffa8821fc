// The profit report: costs realised per item and kind on a small project,
// then the report's own figures (stage, contract value, tax, penalties,
// cash flow, forecast).
#include <gtest/gtest.h>

#include "inti/src/keuangan/keuangan.hpp"
#include "inti/src/keuangan/uji_laba.hpp"
#include "inti/src/keuangan/utang.hpp"
#include "inti/src/termin/termin.hpp"
#include "inti/src/upah/upah.hpp"

namespace kestrova {
namespace {

using Lima = std::array<double, 5>;

void harap_jenis(const json& o, const Lima& nilai, const std::string& apa) {
  for (size_t k = 0; k < 5; ++k) {
    const std::string jenis(JENIS_BIAYA[k]);
    ASSERT_TRUE(o.contains(jenis) && o[jenis].is_number()) << apa << " " << o.dump();
    EXPECT_NEAR(o[jenis].get<double>(), nilai[k], 1e-6) << apa << "." << jenis;
  }
}

class Realisasi : public uji::UjiLaba {
 protected:
  void SetUp() override {
    UjiLaba::SetUp();
    //      vol   hs     budget per unit (upah, bahan, alat, subkon, lain)
    // A    10  1000     100, 0, 50, 0, 0
    // B    20   500     0, 10, 0, 0, 0
    // C     5   200     no budget row
    // D     0   100     lain 3 on a budget volume of 4
    // E     8    50     upah 1, nothing happens on it
    pekerjaan("A", 10, 1000, 1);
    pekerjaan("B", 20, 500, 2);
    pekerjaan("C", 5, 200, 3);
    pekerjaan("D", 0, 100, 4);
    pekerjaan("E", 8, 50, 5);
    rap("A", 10, {100, 0, 50, 0, 0});
    rap("B", 20, {0, 10, 0, 0, 0});
    rap("D", 4, {0, 0, 0, 0, 3});
    rap("E", 8, {1, 0, 0, 0, 0});

    // L1: A and B installed; the day's labour and digger hours go by the
    // budget of their kind, which only A has.
    laporan("L1", "2026-06-01", {{"A", 2}, {"B", 4}},
            json::array({{{"nama", "excavator  pc200"}, {"jam", 2}}, {{"nama", "Stamper"}, {"jam", 3}}}));
    hadir("L1", "tk-1", "Tukang", 120000);
    // L2: only C, which has no budget: by installed value.
    laporan("L2", "2026-06-02", {{"C", 1}});
    hadir("L2", "tk-2", "Pekerja", 80000);
    // L3: nothing installed: the day's labour stays unallocated.
    laporan("L3", "2026-06-03", {});
    hadir("L3", "tk-1", "Tukang", 120000);
    // L4 is not approved and counts nowhere.
    laporan("L4", "2026-06-04", {{"A", 5}}, json::array({{{"nama", "Excavator PC200"}, {"jam", 8}}}), "diajukan");
    hadir("L4", "tk-1", "Tukang", 120000);
    // B over its volume, C below zero.
    laporan("L5", "2026-06-05", {{"B", 30}});
    laporan("L6", "2026-06-06", {{"C", -3}});

    // Per hour with mobilisation, a monthly rent of one month, a lump sum.
    jalan_sql("INSERT INTO alat(id, proyek_id, nama, cara, tarif, mob, dibuat) VALUES"
              " ('al-1', 'p1', 'Excavator PC200', 'jam', 100, 1000, '1')");
    jalan_sql("INSERT INTO alat(id, proyek_id, nama, cara, tarif, mulai, selesai, dibuat) VALUES"
              " ('al-2', 'p1', 'Genset', 'bulan', 3000, '2026-01-01', '2026-01-30', '1')");
    jalan_sql("INSERT INTO alat(id, proyek_id, nama, cara, tarif, dibuat) VALUES ('al-3', 'p1', 'Stamper', 'lumsum',"
              " 500, '1')");

    // Material: 10 on B and 1 without an item, at the base price 7.
    jalan_sql("INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES ('p1', 'PASIR', 'Pasir',"
              " 'm3', 'B', 7, '1')");
    jalan_sql("INSERT INTO pakai(id, proyek_id, tanggal, item_id, pembuat_id, pembuat, dibuat, jenis) VALUES"
              " ('pk-1', 'p1', '2026-06-01', 'B', 'u', 'U', '1', 'pakai'), ('pk-2', 'p1', '2026-06-01', NULL, 'u', 'U',"
              " '1', 'pakai')");
    jalan_sql("INSERT INTO pakai_baris(id, pakai_id, kode, kunci, nama, satuan, jumlah) VALUES"
              " ('pb-1', 'pk-1', 'PASIR', 'PASIR', 'Pasir', 'm3', 10), ('pb-2', 'pk-2', 'PASIR', 'PASIR', 'Pasir', 'm3', 1)");

    // Piecework: a subcontract on C and on no item, an odd kind on A.
    jalan_sql("INSERT INTO borongan(id, proyek_id, nomor, judul, tanggal, jenis_biaya, dibuat) VALUES"
              " ('spk-1', 'p1', '1', 'Subkon', '2026-06-01', 'subkon', '1'),"
              " ('spk-2', 'p1', '2', 'Lain', '2026-06-01', 'aneh', '1')");
    jalan_sql("INSERT INTO opname_bor(id, borongan_id, proyek_id, nomor, sd, status, hitung, dibuat) VALUES"
              " ('op-1', 'spk-1', 'p1', 1, '2026-06-10', 'disetujui', ?1, '1'),"
              " ('op-2', 'spk-2', 'p1', 1, '2026-06-10', 'dibayar', ?2, '1')",
              json{{"item", {{{"item_id", "C"}, {"nilai_ini", 5000}}, {{"nilai_ini", 300}}}}}.dump(),
              json{{"item", {{{"item_id", "A"}, {"nilai_ini", 40}}}}}.dump());

    // Direct cash: costs by category; advances, assets, corrected vouchers,
    // payments of payables or of wage vouchers, and unpaid ones are not.
    kas("k-bpjs", 100, "bpjs", {{"item_id", "A"}});
    kas("k-tunai", 50, "bahan_tunai");
    kas("k-kasbon", 999, "kasbon", {{"item_id", "A"}});
    kas("k-aset", 777, "aset");
    kas("k-bonkk", 60, "upah", {{"item_id", "B"}, {"sumber", "bon_kk"}});
    kas("k-alat", 25, "alat", {{"item_id", "tidak-ada"}});
    kas("k-ganti", 11, "lain", {{"ganti_id", "k-baru"}});
    kas("k-utang", 13, "lain", {{"utang_id", "u-1"}});
    kas("k-upah", 17, "lain", {{"sumber", "upah"}});
    kas("k-aju", 19, "lain", {{"status", "diajukan"}});

    // Other bills at their amount before VAT (the project credits VAT);
    // order and rental bills, and cancelled ones, are not read.
    jalan_sql("INSERT INTO utang(id, proyek_id, jenis, tanggal, dpp, ppn, nilai, kategori, item_id, status, dibuat)"
              " VALUES ('u-1', 'p1', 'lain', '2026-06-01', 1000, 110, 1110, 'subkon', 'B', 'aktif', '1'),"
              " ('u-2', 'p1', 'lain', '2026-06-01', 200, 22, 222, 'aneh', NULL, 'aktif', '1'),"
              " ('u-3', 'p1', 'po', '2026-06-01', 5000, 550, 5550, 'bahan', 'A', 'aktif', '1'),"
              " ('u-4', 'p1', 'lain', '2026-06-01', 700, 77, 777, 'lain', 'A', 'batal', '1')");
  }
};

TEST_F(Realisasi, PerPekerjaanDanJenis) {
  const json r = laba();
  ASSERT_TRUE(r.is_object());

  // Items with installed work or cost only, in estimate order.
  const json& item = r["item"];
  ASSERT_EQ(item.size(), 3u) << item.dump();
  struct Baris {
    std::string id;
    double vol, progres, pendapatan, rap_terpasang, realisasi, rap_total;
    Lima real;
  } harap[] = {
      {"A", 2, 20, 2000, 300, 120340, 1500, {120000, 0, 200, 0, 140}},
      {"B", 20, 100, 10000, 200, 1130, 200, {60, 70, 0, 1000, 0}},
      {"C", 0, 0, 0, 0, 85000, 0, {80000, 0, 0, 5000, 0}},
  };
  for (size_t i = 0; i < std::size(harap); ++i) {
    const auto& h = harap[i];
    const json& b = item[i];
    EXPECT_EQ(b["item_id"], h.id);
    EXPECT_NEAR(b["vol_terpasang"].get<double>(), h.vol, 1e-9) << h.id;
    EXPECT_NEAR(b["progres"].get<double>(), h.progres, 1e-9) << h.id;
    EXPECT_NEAR(b["pendapatan"].get<double>(), h.pendapatan, 1e-9) << h.id;
    EXPECT_NEAR(b["rap_terpasang"].get<double>(), h.rap_terpasang, 1e-9) << h.id;
    EXPECT_NEAR(b["realisasi"].get<double>(), h.realisasi, 1e-6) << h.id;
    EXPECT_NEAR(b["selisih"].get<double>(), h.rap_terpasang - h.realisasi, 1e-6) << h.id;
    EXPECT_NEAR(b["rap_total"].get<double>(), h.rap_total, 1e-9) << h.id;
    json real = json::object();
    for (const auto& [k, v] : b["rinci"].items()) real[k] = v["real"];
    harap_jenis(real, h.real, "real " + h.id);
  }
  EXPECT_EQ(item[0]["rinci"]["upah"], (json{{"rap", 200.0}, {"real", 120000.0}}));
  EXPECT_EQ(item[0]["uraian"], "Uraian A");
  EXPECT_EQ(item[0]["vol_kontrak"], 10.0);

  // Unallocated: the empty day's labour; material without an item and
  // cash for a bag of nails; mobilisation, the monthly rent, the lump sum
  // and cash on an unknown item; piecework without an item; an other bill
  // of an odd kind.
  harap_jenis(r["tidak_teralokasi"], {120000, 57, 4525, 300, 200}, "tidak_teralokasi");
  harap_jenis(r["biaya"], {320060, 127, 4725, 6300, 340}, "biaya");
  EXPECT_NEAR(r["biaya_total"].get<double>(), 320060 + 127 + 4725 + 6300 + 340, 1e-6);
  harap_jenis(r["kas_langsung"], {60, 50, 25, 0, 100}, "kas_langsung");
  harap_jenis(r["rap_terpasang"], {200, 200, 100, 0, 0}, "rap_terpasang");
  harap_jenis(r["rap_total"], {1008, 200, 500, 0, 12}, "rap_total");
  // A's remaining 80 % of its budget, all of D (volume 0) and of E.
  harap_jenis(r["perkiraan_akhir"], {320868, 127, 5125, 6300, 352}, "perkiraan_akhir");
  EXPECT_NEAR(r["rap_jumlah"].get<double>(), 1720, 1e-9);

  ASSERT_EQ(r["alat"].size(), 3u);
  EXPECT_EQ(r["alat"][0]["nama"], "Excavator PC200");
  EXPECT_EQ(r["alat"][0]["biaya"], 1200.0);
  EXPECT_EQ(r["alat"][1]["cara"], "bulan");
  EXPECT_EQ(r["alat"][1]["biaya"], 3000.0);
  EXPECT_EQ(r["alat"][2]["biaya"], 500.0);
  EXPECT_EQ(r["alat_total"], 4700.0);
  EXPECT_EQ(r["upah"]["hari_orang"], 3.0);
  ASSERT_EQ(r["bahan"].size(), 1u);
  EXPECT_EQ(r["bahan"][0]["biaya"], 77.0);

  EXPECT_NEAR(r["pendapatan"].get<double>(), 12000, 1e-9);
  EXPECT_NEAR(r["laba_rap_terpasang"].get<double>(), 12000 - 500, 1e-9);
  EXPECT_EQ(r["pkp"], true);
}

// Without VAT credit an other bill costs its VAT as well.
// The project's position takes its sums from the bill register, the
// payables list and the wages owed as those views give them, with every
// kind of bill, payment and claim behind them.
TEST_F(Realisasi, PosisiSamaDenganDaftarnya) {
  termin("t-um", "uang_muka", 0, "dibayar", nullptr, {{"nilai", 300000}});
  termin("t-1", "termin", 1, "dibayar",
          {{"tagihan", 400000}, {"bruto", 500000}, {"angsuran_um", 60000}, {"retensi", 25000}, {"fisik", 20}});
  termin("t-2", "termin", 2, "dikirim",
          {{"tagihan", 250000.5}, {"bruto", 320000}, {"angsuran_um", 40000}, {"retensi", 16000}, {"fisik", 35}},
          {{"kirim_tanggal", "2026-06-11"}});
  termin("t-3", "termin", 3, "draf", nullptr);
  termin("t-ret", "retensi", 4, "disetujui", nullptr, {{"nilai", 10000}, {"retensi_rinci", "{\"ditahan\":5000}"}});
  // Payments of the payables: one paid, one reversed, one still proposed.
  kas("k-bayar-2", 100, "utang", {{"utang_id", "u-2"}});
  kas("k-balik", 13, "utang", {{"utang_id", "u-1"}, {"sumber", "balik"}, {"arah", "masuk"}});
  kas("k-usul", 500, "utang", {{"utang_id", "u-3"}, {"status", "diajukan"}});
  jalan_sql("UPDATE utang SET jatuh_tempo = '2026-06-20' WHERE id = 'u-2'");
  // A claim whose frozen figure names its amount due.
  jalan_sql("INSERT INTO opname_bor(id, borongan_id, proyek_id, nomor, sd, status, hitung, dibuat) VALUES"
            " ('op-3', 'spk-1', 'p1', 2, '2026-06-12', 'disetujui', ?1, '1')",
            json{{"item", json::array()}, {"tagihan", 4321.5}}.dump());

  const json r = laba();
  auto termin = termin_daftar(db, {{"proyek_id", "p1"}});
  ASSERT_TRUE(termin) << termin.error();
  auto utang = utang_daftar(db, {{"proyek_id", "p1"}});
  ASSERT_TRUE(utang) << utang.error();
  auto upah = utang_upah(db, "p1");
  ASSERT_TRUE(upah) << upah.error();
  const json& t = (*termin)["ringkas"];
  const json& posisi = r["posisi"];
  EXPECT_EQ(posisi["piutang_termin"], t["belum_dibayar"]);
  EXPECT_EQ(posisi["retensi_ditahan"], t["retensi_ditahan"]);
  EXPECT_EQ(posisi["sisa_uang_muka"], t["sisa_um"]);
  EXPECT_EQ(posisi["prestasi_ditagih_bruto"], t["bruto_ditagih"]);
  EXPECT_EQ(posisi["utang_rekanan"], (*utang)["ringkas"]["sisa"]);
  EXPECT_EQ(posisi["upah_terutang"], (*upah)["total"]);
  // Not all nothing: 1,110 less 13 paid, 222 less 100, 5,550; the bills
  // sent and approved; the claims owed.
  EXPECT_EQ(posisi["utang_rekanan"], 1097 + 122 + 5550);
  EXPECT_EQ(posisi["sisa_uang_muka"], 300000 - 100000);
  EXPECT_NE(posisi["piutang_termin"], 0);
  EXPECT_NE(posisi["upah_terutang"], 0);
}

TEST_F(Realisasi, TagihanLainTanpaPpn) {
  jalan_sql("UPDATE proyek SET ppn = 0 WHERE id = 'p1'");
  const json r = laba();
  EXPECT_EQ(r["pkp"], false);
  EXPECT_NEAR(r["item"][1]["rinci"]["subkon"]["real"].get<double>(), 1110, 1e-9);
  EXPECT_NEAR(r["tidak_teralokasi"]["lain"].get<double>(), 222, 1e-9);
}

class Laba : public uji::UjiLaba {};

TEST_F(Laba, Menolak) {
  proyek("p-tawar", 0, 11, 0, "penawaran");
  const std::string tahap = "Perubahan kontrak dibuat setelah kontrak dicatat (tab Kontrak).";
  struct Kasus {
    json args;
    std::string galat;
  } kasus[] = {
      {json::object(), "Proyek wajib diisi."},
      {{{"proyek_id", " "}}, "Proyek wajib diisi."},
      {{{"proyek_id", "p-tawar"}}, tahap},
      {{{"proyek_id", "tidak-ada"}}, tahap},
  };
  for (const auto& k : kasus) EXPECT_EQ(galat(keu_laba(db, k.args)), k.galat) << k.args.dump();
}

// No approved report: no revenue, no progress, no margin; a cost without
// an item still counts.
TEST_F(Laba, TanpaPrestasi) {
  pekerjaan("A", 10, 1000, 1);
  kas("k-1", 500, "bpjs");
  const json r = laba();
  EXPECT_EQ(r["pendapatan"], 0.0);
  EXPECT_EQ(r["progres"], 0.0);
  EXPECT_EQ(r["margin"], 0.0);
  EXPECT_EQ(r["laba_kotor"], -500.0);
  EXPECT_EQ(r["item"], json::array());
  EXPECT_EQ(r["tidak_teralokasi"]["lain"], 500.0);
  EXPECT_EQ(r["nilai_kontrak_dpp"], 10000.0);
  EXPECT_EQ(r["perkiraan_laba_akhir"], 10000.0 - 500);
}

TEST_F(Laba, NilaiKontrakNol) {
  pekerjaan("A", 10, 0, 1);
  laporan("L1", "2026-06-01", {{"A", 4}});
  const json r = laba();
  EXPECT_EQ(r["nilai_kontrak_dpp"], 0.0);
  EXPECT_EQ(r["progres"], 0.0);
  EXPECT_EQ(r["item"][0]["progres"], 40.0);
}

TEST_F(Laba, PphFinal) {
  pekerjaan("A", 10, 100, 1);
  laporan("L1", "2026-06-01", {{"A", 10}});
  struct Kasus {
    json tarif, pph, setelah;
  } kasus[] = {
      {nullptr, nullptr, nullptr},
      {0, 0.0, 1000.0},
      {2.65, 27.0, 973.0},  // 26.5 rounds away from zero
  };
  for (const auto& k : kasus) {
    jalan_sql("UPDATE kontrak SET pph_persen = ?1 WHERE proyek_id = 'p1'", k.tarif);
    const json r = laba();
    EXPECT_EQ(r["laba_kotor"], 1000.0);
    EXPECT_EQ(r["pph_persen"], k.tarif.is_null() ? json(nullptr) : json(k.tarif.get<double>()));
    EXPECT_EQ(r["pph_final"], k.pph) << k.tarif;
    EXPECT_EQ(r["laba_setelah_pph"], k.setelah) << k.tarif;
  }
}

// Penalties and deductions of approved progress bills only, brought to
// their amount before VAT.
TEST_F(Laba, DendaDanPotongan) {
  pekerjaan("A", 10, 100000, 1);
  laporan("L1", "2026-06-01", {{"A", 5}});
  auto tagihan = [&](const std::string& id, const std::string& jenis, const std::string& status, const json& hitung) {
    jalan_sql("INSERT INTO termin(id, proyek_id, jenis, nomor, tanggal, status, hitung, dibuat)"
              " VALUES (?1, 'p1', ?2, 1, '2026-06-10', ?3, ?4, '1')",
              id, jenis, status, hitung.dump());
  };
  tagihan("t-1", "termin", "disetujui", {{"denda", 111000}, {"potongan_total", 22200}, {"tagihan", 0}});
  tagihan("t-2", "termin", "dibayar", {{"denda", 0}, {"potongan_total", "banyak"}});
  tagihan("t-3", "termin", "draf", {{"denda", 5}, {"potongan_total", 5}});
  tagihan("t-4", "termin", "diajukan", {{"denda", 5}, {"potongan_total", 5}});
  tagihan("t-5", "uang_muka", "disetujui", {{"denda", 7}, {"potongan_total", 7}});
  const json r = laba();
  EXPECT_EQ(r["denda"], 111000.0);
  EXPECT_NEAR(r["denda_dpp"].get<double>(), 100000, 1e-6);
  EXPECT_EQ(r["potongan_tagihan"], 22200.0);
  EXPECT_NEAR(r["potongan_dpp"].get<double>(), 20000, 1e-6);
  EXPECT_NEAR(r["laba_kotor"].get<double>(), 500000 - 120000, 1e-6);
  EXPECT_NEAR(r["margin"].get<double>(), 76, 1e-9);
  for (const char* k : {"piutang_termin", "retensi_ditahan", "sisa_uang_muka", "utang_rekanan", "upah_terutang",
                        "material_on_site", "prestasi_ditagih_bruto"})
    EXPECT_TRUE(r["posisi"].contains(k)) << k;
}

// A March payment reversed in April: both months show, the totals net out;
// transfers and unpaid vouchers never appear; expenses before income, each
// by category code.
TEST_F(Laba, ArusKas) {
  kas("k-mar", 5000000, "lain", {{"tanggal", "2026-03-10"}});
  kas("k-apr", 5000000, "lain", {{"tanggal", "2026-04-02"}, {"arah", "masuk"}, {"sumber", "balik"},
                                  {"balik_dari", "k-mar"}});
  kas("k-termin", 10000000, "termin", {{"tanggal", "2026-03-20"}, {"arah", "masuk"}, {"sumber", "termin"}});
  kas("k-upah", 200, "upah", {{"tanggal", "2026-04-05"}});
  kas("k-alat", 300, "alat", {{"tanggal", "2026-04-06"}});
  kas("k-pindah", 700, "pindah", {{"arah", "pindah"}});
  kas("k-aju", 900, "lain", {{"status", "diajukan"}});
  const json k = laba()["kas"];
  EXPECT_EQ(k["masuk"], 10000000.0);
  EXPECT_EQ(k["keluar"], 500.0);
  EXPECT_EQ(k["bersih"], 9999500.0);
  EXPECT_EQ(k["per_bulan"], (json::array({{{"bulan", "2026-03"}, {"masuk", 10000000.0}, {"keluar", 5000000.0}},
                                          {{"bulan", "2026-04"}, {"masuk", 0.0}, {"keluar", -5000000.0 + 500}}})));
  json urutan = json::array();
  for (const auto& b : k["per_kategori"]) {
    urutan.push_back(b["arah"].get<std::string>() + "/" + b["kategori"].get<std::string>());
    EXPECT_EQ(b["nama"], label_kategori_kas(b["kategori"].get<std::string>()));
  }
  EXPECT_EQ(urutan, (json{"keluar/alat", "keluar/lain", "keluar/upah", "masuk/termin"}));
  EXPECT_EQ(k["per_kategori"][1]["nilai"], 0.0);
}

}  // namespace
}  // namespace kestrova
