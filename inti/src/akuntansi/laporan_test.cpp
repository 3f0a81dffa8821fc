// The ledger reports over a small company.
#include <gtest/gtest.h>

#include <fstream>

#include "inti/src/akses/lingkup.hpp"
#include "inti/src/akuntansi/uji_akuntansi.hpp"
#include "inti/src/arahkan/uji_arahkan.hpp"

namespace kestrova::uji {
namespace {

class Laporan : public UjiAkun {
 protected:
  void SetUp() override {
    UjiAkun::SetUp();
    // capital in the bank, a p1 bill and its receipt, office rent, a p2
    // expense, a truck bought with cash and a company-level manual journal
    rekening("rek-b", "Bank BRI", {{"saldo_awal", 100000000}, {"saldo_tanggal", "2025-12-31"}});
    rekening("rek-a", "Kas proyek A", {{"proyek_id", "p1"}});
    const std::string beku = json({{"tagihan", 55500000},
                                   {"bruto", 55500000},
                                   {"angsuran_um", 0},
                                   {"retensi", 0},
                                   {"eskalasi", 0},
                                   {"pajak", {{"ppn_tagihan", 5500000}, {"ppn_dipungut", 0}, {"pph", 0}}}})
                                 .dump();
    termin("t-1", {{"hitung", beku}, {"ba_tanggal", "2026-03-31"}});
    kas("k-terima", {{"arah", "masuk"}, {"sumber", "termin"}, {"ref_id", "t-1"}, {"nilai", 55500000}, {"proyek_id", "p1"},
                     {"rekening_id", "rek-b"}, {"tanggal", "2026-04-15"}, {"kategori", "termin"}});
    kas("k-sewa", {{"nilai", 2000000}, {"rekening_id", "rek-b"}, {"tanggal", "2026-02-01"}, {"keterangan", "sewa kantor"}});
    kas("k-p2", {{"nilai", 3000000}, {"rekening_id", "rek-b"}, {"proyek_id", "p2"}, {"tanggal", "2026-05-01"}});
    kas("k-pindah", {{"arah", "pindah"}, {"rekening_id", "rek-b"}, {"rekening_ke", "rek-a"}, {"nilai", 1000000},
                     {"proyek_id", "p1"}, {"tanggal", "2026-05-02"}});
    kas("k-truk", {{"kategori", "aset"}, {"nilai", 9600000}, {"rekening_id", "rek-b"}, {"tanggal", "2025-11-10"}});
    aset("a-truk", {{"nama", "Truk"}, {"kelompok", "2"}, {"harga", 9600000}, {"tanggal", "2025-11-10"}, {"kas_id", "k-truk"}});
    jurnal("j-1", "2026-01-20",
           json::array({{{"akun", "6-1000"}, {"debet", 500000}, {"kredit", 0}},
                        {{"akun", "1-1100:rek-b"}, {"debet", 0}, {"kredit", 500000}}}));
  }
  static json baris(const json& daftar, const std::string& akun) {
    for (const auto& b : daftar)
      if (b["akun"] == akun) return b;
    return json();
  }
  static std::vector<std::string> uraian(const json& jurnal) {
    std::vector<std::string> u;
    for (const auto& e : jurnal) u.push_back(e["sumber"].get<std::string>() + ": " + e["uraian"].get<std::string>());
    return u;
  }
};

TEST_F(Laporan, TanpaArgumen) {
  const json r = laporan();
  EXPECT_EQ(r["sd"], "2026-06-15");
  EXPECT_EQ(r["dari"], "2026-01-01");
  EXPECT_FALSE(r.contains("jurnal"));
  EXPECT_EQ(r["akun"].size(), 27u);
  EXPECT_EQ(r["akun"][0], (json{{"kode", "1-1100"}, {"nama", "Kas & bank"}, {"jenis", "aset"}}));
  EXPECT_TRUE(r["keterangan"].get<std::string>().starts_with("Jurnal disusun otomatis dari tagihan yang disetujui"));
  EXPECT_EQ(r["tidak_imbang"], json::array());
  EXPECT_TRUE(r["neraca"]["seimbang"]);

  // revenue 50,000,000; expenses of the year: rent, p2, the journal and
  // depreciation January to May (June's stands on the 30th, after the
  // cut-off); 2025's two months count only in the balance sheet
  const json& lr = r["laba_rugi"];
  EXPECT_EQ(lr["pendapatan"], 50000000.0);
  EXPECT_EQ(lr["beban"], 2000000.0 + 3000000 + 500000 + 500000);
  EXPECT_EQ(lr["laba"], 50000000.0 - 6000000);
  EXPECT_EQ(baris(lr["baris"], "6-2000")["saldo"], 500000.0);
  EXPECT_EQ(r["neraca"]["laba_berjalan"], 50000000.0 - 6000000 - 200000);
  EXPECT_EQ(baris(r["neraca_saldo"], "6-2000")["saldo"], 700000.0);
  EXPECT_EQ(baris(r["neraca_saldo"], "1-1100:rek-b")["nama"], "Kas & bank — Bank BRI");
  EXPECT_EQ(baris(r["neraca_saldo"], "1-1100:rek-b")["saldo"],
            100000000.0 + 55500000 - 2000000 - 3000000 - 1000000 - 9600000 - 500000);
  EXPECT_EQ(baris(r["neraca"]["aset"], "1-2200")["saldo"], -700000.0);
  EXPECT_EQ(r["neraca"]["total_aset"].get<double>(),
            r["neraca"]["total_kewajiban"].get<double>() + r["neraca"]["total_ekuitas"].get<double>());

  // naming another report kind changes nothing
  EXPECT_EQ(laporan({{"jenis", "neraca"}}), r);
  EXPECT_EQ(laporan({{"jenis", "laba_rugi"}, {"proyek_id", ""}}), r);
}

TEST_F(Laporan, TanggalArgumen) {
  struct Kasus {
    json args;
    std::string dari, sd;
  };
  const std::vector<Kasus> kasus = {
      {{{"sd", "2024-06-30"}}, "2024-01-01", "2024-06-30"},
      {{{"sd", "2026-13-01"}}, "2026-01-01", "2026-06-15"},
      {{{"sd", 20260101}}, "2026-01-01", "2026-06-15"},
      // short forms are read in full, so that "2026-3-5" does not take in
      // entries up to September as text
      {{{"sd", "2026-3-5"}, {"dari", "2026-2-1"}}, "2026-02-01", "2026-03-05"},
      {{{"dari", "kemarin"}, {"sd", "2025-12-31"}}, "2025-01-01", "2025-12-31"},
  };
  for (const auto& k : kasus) {
    const json r = laporan(k.args);
    EXPECT_EQ(r["dari"], k.dari) << k.args.dump();
    EXPECT_EQ(r["sd"], k.sd) << k.args.dump();
  }
  const json r = laporan({{"sd", "2026-3-5"}});
  // the March bill (2026-03-31) is after the cut-off
  EXPECT_TRUE(baris(r["neraca_saldo"], "4-1000").is_null());
}

TEST_F(Laporan, DariSesudahSd) {
  const json biasa = laporan({{"sd", "2026-04-30"}, {"jenis", "jurnal"}});
  const json r = laporan({{"sd", "2026-04-30"}, {"dari", "2026-05-01"}, {"jenis", "jurnal"}});
  EXPECT_EQ(r["laba_rugi"], (json{{"baris", json::array()}, {"pendapatan", 0.0}, {"beban", 0.0}, {"laba", 0.0}}));
  EXPECT_EQ(r["jurnal"], json::array());
  EXPECT_EQ(r["neraca"], biasa["neraca"]);
  EXPECT_EQ(r["neraca_saldo"], biasa["neraca_saldo"]);
  EXPECT_EQ(r["tidak_imbang"], biasa["tidak_imbang"]);
}

TEST_F(Laporan, JurnalDanSaringanAkun) {
  const json semua = laporan({{"jenis", "jurnal"}, {"dari", "2026-04-01"}, {"sd", "2026-04-30"}});
  EXPECT_EQ(uraian(semua["jurnal"]), (std::vector<std::string>{"Kas: ",
                                                               "Penyusutan: Penyusutan Truk 2026-04 (garis lurus 8 th, PMK 72/2023)"}));
  const json& terima = semua["jurnal"][0];
  EXPECT_EQ(terima["proyek_id"], "p1");
  EXPECT_EQ(terima["baris"][0], (json{{"akun", "1-1100:rek-b"}, {"nama", "Kas & bank — Bank BRI"}, {"debet", 55500000.0},
                                      {"kredit", 0.0}}));
  EXPECT_TRUE(semua["jurnal"][1]["proyek_id"].is_null());

  struct Kasus {
    std::string akun;
    size_t jumlah;
  };
  const std::vector<Kasus> kasus = {
      {"1-1100", 5},        // every cash account: rent, p2, transfer, journal, receipt; the opening is before `dari`
      {"1-1100:rek-a", 1},  // one account: the transfer in
      {"1-11", 0},          // the start of a code is no code
      {"", 0},
      {"6-1000", 2},  // rent and the manual journal
  };
  for (const auto& k : kasus) {
    const json r = laporan({{"akun", k.akun}, {"dari", "2026-01-01"}});
    ASSERT_TRUE(r.contains("jurnal")) << k.akun;
    EXPECT_EQ(r["jurnal"].size(), k.jumlah) << k.akun;
  }
  // an entry that touches the account is listed with all of its lines
  const json r = laporan({{"akun", "6-1000"}});
  for (const auto& e : r["jurnal"]) EXPECT_EQ(e["baris"].size(), 2u);
}

// The reply is written as text: byte for byte what the sorted tree of the
// same value dumps, with or without the journal list, for texts that need
// escaping and for codes outside the chart.
TEST_F(Laporan, TeksSamaDenganPohon) {
  kas("k-kutip", {{"nilai", 1250.5}, {"rekening_id", "rek-b"}, {"tanggal", "2026-05-03"},
                  {"keterangan", "bon \"kecil\"\n\u00e9 \x01"}});
  jurnal("j-asing", "2026-05-04",
         json::array({{{"akun", "9-9999"}, {"debet", 0.125}, {"kredit", 0}},
                      {{"akun", "1-1100:"}, {"debet", 0}, {"kredit", 0.125}}}));
  for (const json& args : {json::object(), json{{"jenis", "jurnal"}}, json{{"akun", "1-1100"}, {"dari", "2025-01-01"}},
                           json{{"akun", "tidak-ada"}}}) {
    auto t = akun_laporan_teks(db, args);
    ASSERT_TRUE(t) << t.error();
    const json pohon = json::parse(t->isi);
    EXPECT_EQ(t->isi, pohon.dump()) << args.dump();
    EXPECT_EQ(pohon.contains("jurnal"), args.contains("jenis") || args.contains("akun")) << args.dump();
  }
}

TEST_F(Laporan, ProyekDanLingkup) {
  // p1 alone: the bill, its receipt and the transfer; the transfer moves
  // money between two accounts, so p1's sheet balances
  const json p1 = laporan({{"proyek_id", "p1"}, {"jenis", "jurnal"}});
  EXPECT_EQ(p1["jurnal"].size(), 3u);
  EXPECT_TRUE(p1["neraca"]["seimbang"]);
  EXPECT_EQ(p1["laba_rugi"]["pendapatan"], 50000000.0);
  EXPECT_TRUE(baris(p1["neraca_saldo"], "3-1000").is_null());

  struct Kasus {
    json boleh;
    std::optional<std::string> proyek;
    size_t jumlah;
  };
  // Company entries: opening, rent, truck and its 7 months, journal (11);
  // an entry of a project out of sight that moves a company account stays,
  // summed (p1's receipt and transfer, p2's expense), its bill does not.
  const std::vector<Kasus> kasus = {
      {json::array(), std::nullopt, 14},
      {json::array({"p1"}), std::nullopt, 15},     // p1's three in full, p2's expense summed
      {json::array({"p1", 7}), std::nullopt, 15},  // elements that are not texts are ignored
      {json::array({"p1"}), "p2", 0},              // a project outside the list gives empty reports
      {"p1", std::nullopt, 15},                    // not an array: no limit
  };
  for (const auto& k : kasus) {
    json args = {{"_proyek_boleh", k.boleh}, {"jenis", "jurnal"}, {"dari", "2025-01-01"}};
    if (k.proyek) args["proyek_id"] = *k.proyek;
    EXPECT_EQ(laporan(args)["jurnal"].size(), k.jumlah) << args.dump();
  }
}

// A caller limited to some projects sees every company account at its true
// balance (the one a caller who sees everything sees), the petty cash of projects in sight likewise,
// and nothing named of the others: what of their entries moved a company
// account is balanced by one line "Proyek lain"; the sheet balances for
// every scope.
TEST_F(Laporan, LingkupSaldoRekeningBenar) {
  kas("k-pindah-5", {{"arah", "pindah"}, {"rekening_id", "rek-b"}, {"rekening_ke", "rek-a"}, {"nilai", 5000000},
                     {"proyek_id", "p1"}, {"tanggal", "2026-05-20"}, {"keterangan", "isi kas proyek A"}});
  kas("k-p2-b", {{"nilai", 750000}, {"rekening_id", "rek-b"}, {"proyek_id", "p2"}, {"tanggal", "2026-05-21"},
                 {"keterangan", "beli paku proyek B"}});
  const json args_jurnal = {{"jenis", "jurnal"}, {"dari", "2025-01-01"}};
  const json semua = laporan(args_jurnal);
  const double bri = 100000000.0 + 55500000 - 2000000 - 3000000 - 1000000 - 9600000 - 500000 - 5000000 - 750000;
  ASSERT_EQ(baris(semua["neraca_saldo"], "1-1100:rek-b")["saldo"], bri);
  const json kas_a = baris(semua["neraca_saldo"], "1-1100:rek-a");
  ASSERT_EQ(kas_a["saldo"], 6000000.0);

  struct Kasus {
    json boleh;
    bool p1, p2;
    double proyek_lain;  // the "Proyek lain" balance; 0: no such row
  };
  const std::vector<Kasus> kasus = {
      // p1's receipt (55.5m in) and transfers (6m out), p2's expenses (3.75m out)
      {json::array(), false, false, -55500000.0 + 6000000 + 3750000},
      {json::array({"p2"}), false, true, -55500000.0 + 6000000},
      {json::array({"p1"}), true, false, 3750000.0},
      {json::array({"p1", "p2"}), true, true, 0},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.boleh.dump());
    json args = args_jurnal;
    args["_proyek_boleh"] = k.boleh;
    const json r = laporan(args);
    EXPECT_EQ(baris(r["neraca_saldo"], "1-1100:rek-b")["saldo"], bri);
    EXPECT_EQ(baris(r["neraca_saldo"], "1-1100:rek-a"), k.p1 ? kas_a : json());
    const json lain = baris(r["neraca_saldo"], "1-9000");
    if (k.proyek_lain == 0) {
      EXPECT_TRUE(lain.is_null()) << lain;
    } else {
      EXPECT_EQ(lain["saldo"], k.proyek_lain);
      EXPECT_EQ(lain["nama"], "Proyek lain");
      EXPECT_EQ(lain["jenis"], "aset");
    }
    EXPECT_TRUE(r["neraca"]["seimbang"]);
    EXPECT_EQ(r["neraca"]["total_aset"].get<double>(),
              r["neraca"]["total_kewajiban"].get<double>() + r["neraca"]["total_ekuitas"].get<double>());
    EXPECT_EQ(r["tidak_imbang"], json::array());
    // Out of sight: no project, no description, no line of its own.
    for (const auto& e : r["jurnal"]) {
      const std::string p = e["proyek_id"].is_string() ? e["proyek_id"].get<std::string>() : "";
      if (p == "p1") EXPECT_TRUE(k.p1) << e;
      if (p == "p2") EXPECT_TRUE(k.p2) << e;
      const std::string u = e["uraian"];
      if (!k.p1) EXPECT_EQ(u.find("proyek A"), std::string::npos) << e;
      if (!k.p2) EXPECT_EQ(u.find("proyek B"), std::string::npos) << e;
      for (const auto& b : e["baris"]) {
        if (!k.p1) EXPECT_NE(b["akun"], "1-1100:rek-a") << e;
        if (!k.p2) EXPECT_NE(b["akun"], "5-1500") << e;
      }
    }
  }

  // The transfer into p1's petty cash as a clerk of p2 reads it.
  json args = args_jurnal;
  args["_proyek_boleh"] = json::array({"p2"});
  args["akun"] = "1-1100:rek-b";
  bool ada = false;
  const json r = laporan(args);
  for (const auto& e : r["jurnal"])
    if (e["tanggal"] == "2026-05-20") {
      ada = true;
      EXPECT_EQ(e, (json{{"tanggal", "2026-05-20"},
                         {"sumber", "Proyek lain"},
                         {"uraian", "Rincian proyek lain tidak ditampilkan."},
                         {"proyek_id", nullptr},
                         {"baris", {{{"akun", "1-1100:rek-b"}, {"nama", "Kas & bank — Bank BRI"}, {"debet", 0.0},
                                     {"kredit", 5000000.0}},
                                    {{"akun", "1-9000"}, {"nama", "Proyek lain"}, {"debet", 5000000.0},
                                     {"kredit", 0.0}}}}}));
    }
  EXPECT_TRUE(ada);
}

TEST_F(Laporan, EntriTidakImbang) {
  struct Kasus {
    double kredit;
    bool disebut;
  };
  for (const auto& k : std::vector<Kasus>{{100.02, false}, {100.03, true}}) {
    sql("DELETE FROM jurnal");
    jurnal("j-x", "2025-06-01",
           json::array({{{"akun", "6-9000"}, {"debet", 100.0}, {"kredit", 0}}, {{"akun", "3-1000"}, {"debet", 0}, {"kredit", k.kredit}}}),
           {{"uraian", "Salah ketik"}});
    const json r = laporan();
    // dated before `dari`, it is still named
    EXPECT_EQ(r["tidak_imbang"], k.disebut ? json::array({"2025-06-01 Jurnal umum JU-0001/2026 Salah ketik"}) : json::array())
        << k.kredit;
    EXPECT_TRUE(r["neraca"]["seimbang"]);
  }
  sql("DELETE FROM jurnal");
  jurnal("j-y", "2026-02-01", json::array({{{"akun", "6-9000"}, {"debet", 5.0}}}));
  const json r = laporan();
  EXPECT_EQ(r["tidak_imbang"].size(), 1u);
  EXPECT_FALSE(r["neraca"]["seimbang"]);
}

TEST_F(Laporan, RugiDanGalatSusunan) {
  sql("DELETE FROM termin; DELETE FROM kas WHERE id = 'k-terima'");
  EXPECT_LT(laporan()["laba_rugi"]["laba"].get<double>(), 0);
  EXPECT_TRUE(laporan()["neraca"]["seimbang"]);
  termin("t-2", {{"jenis", "uang_muka"}, {"nomor", 0}, {"nilai", 1000}});
  sql("DELETE FROM kontrak");
  EXPECT_EQ(galat(teks_ke_json<akun_laporan_teks>(db, json::object())), "Kontrak belum dicatat.");
}

TEST_F(Laporan, GerbangMembacaProyekJurnal) {
  jurnal("j-p2", "2026-01-20", json::array(), {{"proyek_id", "p2"}});
  auto r = proyek_operasi(db, baris_uji("akun.jurnal_batal"), {{"id", "j-p2"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, std::optional<std::string>("p2"));
  r = proyek_operasi(db, baris_uji("akun.jurnal_batal"), {{"id", "j-1"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, std::optional<std::string>(""));
}

// One company with every kind of source the journal is derived from: bills
// frozen in their row and apart from it with their lines, a down payment
// and a retention release, receipts of each; wage vouchers of several
// workers, without lines and deleted; piecework claims frozen, live and
// deleted; money in, out and between accounts; reversals before and after
// what they undo; petty cash of both projects; payables, assets and manual
// journals.
class SemuaSumber : public UjiAkun {
 protected:
  void SetUp() override {
    UjiAkun::SetUp();
    rekening("rek-b", "Bank BRI", {{"saldo_awal", 500000000}, {"saldo_tanggal", "2025-12-31"}});
    rekening("rek-k1", "Kas kecil P1", {{"proyek_id", "p1"}});
    rekening("rek-k2", "Kas kecil P2", {{"proyek_id", "p2"}, {"saldo_awal", 1000000}, {"saldo_tanggal", "2026-01-02"}});

    const json pajak = {{"ppn_tagihan", 8250000}, {"ppn_dipungut", 8250000}, {"pph", 1987500}};
    termin("t-1", {{"hitung", json({{"tagihan", 83250000}, {"bruto", 111000000}, {"angsuran_um", 22200000},
                                    {"retensi", 5550000}, {"eskalasi", 0}, {"pajak", pajak}})
                                  .dump()},
                   {"ba_tanggal", "2026-03-31"}, {"status", "dibayar"}});
    termin("t-2", {{"nomor", 2}, {"status", "dikirim"}, {"kirim_tanggal", "2026-05-20"}});
    sql("INSERT INTO termin_beku(termin_id, hitung) VALUES ('t-2', '{\"item\":[{\"item_id\":\"i-1\",\"volume\":3,"
        "\"uraian\":\"kolom [beton]\"}],\"tagihan\":10000000.5,\"bruto\":12000000,\"angsuran_um\":1000000,"
        "\"retensi\":600000,\"eskalasi\":250000,\"pajak\":{\"ppn_tagihan\":990990.05,\"pph\":0}}')");
    termin("t-um", {{"jenis", "uang_muka"}, {"nomor", 0}, {"nilai", 22200000}, {"setuju_waktu", "1770000000000"}});
    termin("t-ret", {{"proyek_id", "p2"}, {"jenis", "retensi"}, {"nomor", 0}, {"nilai", 300000},
                     {"retensi_rinci", json({{"ditahan", 350000}}).dump()}, {"status", "dibayar"},
                     {"ba_tanggal", "2026-06-01"}});
    termin("t-draf", {{"nomor", 3}, {"status", "draf"}});

    sql("INSERT INTO tukang(id, proyek_id, nama, keahlian, dibuat) VALUES ('tk-2', 'p1', 'Agus', 'Tukang batu', '1'),"
        " ('tk-3', 'p1', 'Cecep', 'Kenek', '1');"
        "INSERT INTO bon_upah(id, proyek_id, nomor, sd, status, dibuat) VALUES ('bon-1', 'p1', 1, '2026-05-31',"
        " 'dibayar', '1'), ('bon-0', 'p1', 2, '2026-06-07', 'dibayar', '1');"
        "INSERT INTO bon_upah_baris(bon_id, tukang_id, hari, lembur_jam, upah_harian, upah_pokok, lembur_nilai,"
        " tambahan, potongan, pph) VALUES ('bon-1', 'tk-1', 25, 3, 200000, 5000000, 5202.31, 100000, 300000, 25000),"
        " ('bon-1', 'tk-2', 12.5, 0, 150000, 1875000, 0, 0, 0, 0),"
        " ('bon-1', 'tk-3', 20, 1.5, 120000, 2400000, 1560.69, 0, 50000.5, 0);"
        "INSERT INTO borongan(id, proyek_id, nomor, judul, tanggal, dibuat) VALUES ('bor-1', 'p1', 'SPK-1',"
        " 'Pasangan bata', '2026-03-01', '1');"
        "INSERT INTO opname_bor(id, borongan_id, proyek_id, nomor, sd, status, hitung, dibuat) VALUES"
        " ('op-1', 'bor-1', 'p1', 1, '2026-05-31', 'dibayar',"
        " '{\"bruto\":10000000,\"retensi\":500000,\"pph\":175000,\"item\":[]}', '1'),"
        " ('op-2', 'bor-1', 'p1', 2, '2026-06-10', 'diajukan', NULL, '1')");

    const json keluar_k1 = {{"rekening_id", "rek-k1"}, {"proyek_id", "p1"}};
    auto dengan = [](json a, const json& b) {
      a.update(b);
      return a;
    };
    kas("k-t1", {{"arah", "masuk"}, {"sumber", "termin"}, {"kategori", "termin"}, {"ref_id", "t-1"}, {"nilai", 73012500},
                 {"rekening_id", "rek-b"}, {"proyek_id", "p1"}, {"tanggal", "2026-04-15"}, {"keterangan", "Termin 1"}});
    kas("k-t2", {{"arah", "masuk"}, {"sumber", "termin"}, {"kategori", "termin"}, {"ref_id", "t-2"}, {"nilai", 9000000},
                 {"rekening_id", "rek-b"}, {"proyek_id", "p1"}, {"tanggal", "2026-06-02"}, {"keterangan", "Termin 2"}});
    kas("k-um", {{"arah", "masuk"}, {"sumber", "termin"}, {"kategori", "termin"}, {"ref_id", "t-um"}, {"nilai", 22200000},
                 {"rekening_id", "rek-b"}, {"proyek_id", "p1"}, {"tanggal", "2026-02-10"}, {"keterangan", "Uang muka"}});
    kas("k-lain", {{"arah", "masuk"}, {"kategori", "lain_masuk"}, {"nilai", 150000}, {"rekening_id", "rek-b"},
                   {"tanggal", "2026-03-03"}, {"keterangan", "bunga \"bank\""}});
    kas("k-pindah1", {{"arah", "pindah"}, {"rekening_id", "rek-b"}, {"rekening_ke", "rek-k1"}, {"nilai", 20000000},
                      {"proyek_id", "p1"}, {"tanggal", "2026-03-01"}, {"keterangan", "isi kas kecil"}});
    kas("k-pindah2", {{"arah", "pindah"}, {"rekening_id", "rek-b"}, {"rekening_ke", "rek-k2"}, {"nilai", 5000000},
                      {"proyek_id", "p2"}, {"tanggal", "2026-03-01"}});
    kas("k-pindah2-b", {{"arah", "pindah"}, {"sumber", "balik"}, {"balik_dari", "k-pindah2"}, {"rekening_id", "rek-k2"},
                        {"rekening_ke", "rek-b"}, {"nilai", 5000000}, {"proyek_id", "p2"}, {"tanggal", "2026-03-02"}});
    kas("k-sewa", {{"nilai", 2000000}, {"rekening_id", "rek-b"}, {"tanggal", "2026-02-01"}, {"keterangan", "sewa kantor"}});
    kas("k-sewa-b", {{"arah", "masuk"}, {"sumber", "balik"}, {"balik_dari", "k-sewa"}, {"nilai", 2000000},
                     {"rekening_id", "rek-b"}, {"tanggal", "2026-02-03"}, {"keterangan", "salah catat"}});
    kas("k-bahan", dengan(keluar_k1, {{"kategori", "bahan"}, {"nilai", 1250000.5}, {"tanggal", "2026-03-05"}}));
    kas("k-p2", {{"kategori", "alat"}, {"nilai", 400000}, {"rekening_id", "rek-k2"}, {"proyek_id", "p2"},
                 {"tanggal", "2026-03-06"}, {"keterangan", "sewa molen"}});
    kas("k-utang", {{"kategori", "bahan"}, {"nilai", 11100000}, {"rekening_id", "rek-b"}, {"proyek_id", "p1"},
                    {"utang_id", "u-po"}, {"tanggal", "2026-05-15"}});
    kas("k-upah", dengan(keluar_k1, {{"sumber", "bon_upah"}, {"kategori", "upah"}, {"ref_id", "bon-1"},
                                     {"nilai", 9006000}, {"tanggal", "2026-06-01"}}));
    kas("k-upah-b", dengan(keluar_k1, {{"arah", "masuk"}, {"sumber", "balik"}, {"balik_dari", "k-upah"},
                                       {"kategori", "upah"}, {"ref_id", "bon-1"}, {"nilai", 9006000},
                                       {"tanggal", "2026-06-03"}}));
    kas("k-upah-lagi", dengan(keluar_k1, {{"sumber", "upah"}, {"kategori", "upah"}, {"ref_id", "bon-1"},
                                          {"nilai", 9006000}, {"tanggal", "2026-06-04"}}));
    kas("k-upah-0", dengan(keluar_k1, {{"sumber", "bon_upah"}, {"kategori", "upah"}, {"ref_id", "bon-0"},
                                       {"nilai", 700}, {"tanggal", "2026-06-08"}}));
    kas("k-upah-hilang", dengan(keluar_k1, {{"sumber", "bon_upah"}, {"kategori", "upah"}, {"ref_id", "bon-hapus"},
                                            {"nilai", 800}, {"tanggal", "2026-06-08"}}));
    kas("k-op1", dengan(keluar_k1, {{"sumber", "borongan"}, {"kategori", "subkon"}, {"ref_id", "op-1"},
                                    {"nilai", 9325000}, {"tanggal", "2026-06-05"}}));
    kas("k-op2", dengan(keluar_k1, {{"sumber", "borongan"}, {"kategori", "subkon"}, {"ref_id", "op-2"}, {"nilai", 1000},
                                    {"tanggal", "2026-06-11"}}));
    kas("k-op-hilang", dengan(keluar_k1, {{"sumber", "borongan"}, {"kategori", "subkon"}, {"ref_id", "op-hapus"},
                                          {"nilai", 900}, {"tanggal", "2026-06-11"}}));
    // a reversal dated before the row it reverses stands alone
    kas("k-awal-b", dengan(keluar_k1, {{"arah", "masuk"}, {"sumber", "balik"}, {"balik_dari", "k-awal"},
                                       {"kategori", "alat"}, {"nilai", 300}, {"tanggal", "2026-06-10"}}));
    kas("k-awal", dengan(keluar_k1, {{"kategori", "alat"}, {"nilai", 300}, {"tanggal", "2026-06-12"}}));
    kas("k-truk", {{"kategori", "aset"}, {"nilai", 9600000}, {"rekening_id", "rek-b"}, {"tanggal", "2025-11-10"}});
    kas("k-draf", {{"nilai", 5}, {"rekening_id", "rek-b"}, {"status", "draf"}});

    utang("u-po", {{"jenis", "po"}, {"nilai", 11100000}, {"ppn", 1100000}, {"rekanan_id", "sup-1"}, {"nomor", "INV-9"}});
    utang("u-sewa", {{"jenis", "sewa"}, {"nilai", 3000000}, {"proyek_id", "p2"}, {"tanggal", "2026-04-01"}});
    utang("u-lain", {{"kategori", "bahan"}, {"nilai", 777777.77}});
    utang("u-batal", {{"nilai", 5000}, {"status", "batal"}});

    aset("a-truk", {{"nama", "Truk"}, {"kelompok", "2"}, {"harga", 9600000}, {"tanggal", "2025-11-10"}, {"kas_id", "k-truk"}});
    aset("a-modal", {{"nama", "Laptop"}, {"tanggal", "2026-01-15"}});
    aset("a-jual", {{"nama", "Genset"}, {"kelompok", "1"}, {"harga", 12000000}, {"residu", 1000000},
                    {"tanggal", "2025-12-20"}, {"lepas_tanggal", "2026-04-18"}});

    const json baris = json::array({{{"akun", "6-1000"}, {"debet", 500000}, {"kredit", 0}},
                                    {{"akun", "1-1100:rek-b"}, {"debet", 0}, {"kredit", 500000}}});
    jurnal("j-1", "2026-01-20", baris);
    jurnal("j-p2", "2026-02-20", baris, {{"proyek_id", "p2"}, {"nomor", "JU-0002/2026"}});
    jurnal("j-batal", "2026-02-21", baris, {{"status", "batal"}, {"nomor", "JU-0003/2026"}});

    // Progress bills booked without a readable frozen record: none at all
    // (dated by its approval time), a broken text and one not an object.
    termin("t-3", {{"nomor", 4}, {"setuju_waktu", "1779000000000"}});
    termin("t-rusak", {{"nomor", 5}, {"hitung", "{rusak"}, {"status", "dikirim"}, {"kirim_tanggal", "2026-06-20"}});
    termin("t-larik", {{"nomor", 6}, {"hitung", "[]"}, {"ba_tanggal", "2026-06-21"}});
    // Depreciation across a leap February, a month-end purchase, a group not
    // known (16 years) with a date that is no date, a purchase after the
    // report date, one disposed of in its own month, and a name to escape.
    aset("a-kabisat", {{"nama", "Server \"Rak\" ½"}, {"harga", 4800000}, {"tanggal", "2023-11-30"}});
    aset("a-aneh", {{"nama", "Meja"}, {"kelompok", "x"}, {"tanggal", "2026-1-5"}});
    aset("a-asing", {{"nama", "Lemari"}, {"kelompok", "x"}, {"harga", 1920000}, {"tanggal", "2026-02-28"}});
    aset("a-nanti", {{"nama", "Crane"}, {"kelompok", "4"}, {"tanggal", "2026-08-01"}});
    aset("a-sebulan", {{"nama", "Bor"}, {"tanggal", "2026-02-03"}, {"lepas_tanggal", "2026-02-25"}});
  }
};

// The reply held byte for byte, one case a line of the reference file: the
// whole journal, the reports without it, one project, a scope that hides
// p2 (its entries on the company bank summed as "Proyek lain"), one
// account's entries, and the journal from 2023 cut the day before an asset
// is disposed of.
TEST_F(SemuaSumber, BalasanTetap) {
  const std::vector<json> kasus = {
      {{"jenis", "jurnal"}, {"dari", "2025-01-01"}, {"sd", "2026-06-30"}},
      {{"sd", "2026-06-30"}},
      {{"proyek_id", "p1"}, {"jenis", "jurnal"}, {"sd", "2026-06-30"}},
      {{"_proyek_boleh", {"p1"}}, {"jenis", "jurnal"}, {"dari", "2025-01-01"}, {"sd", "2026-06-30"}},
      {{"akun", "1-1100"}, {"dari", "2026-03-01"}, {"sd", "2026-06-30"}},
      {{"jenis", "jurnal"}, {"dari", "2023-01-01"}, {"sd", "2026-04-17"}},
  };
  std::ifstream f(std::string(KESTROVA_SUMBER) + "/inti/src/akuntansi/uji/laporan_semua_sumber.txt");
  ASSERT_TRUE(f) << "berkas acuan tidak terbaca";
  for (const json& args : kasus) {
    std::string acuan;
    ASSERT_TRUE(std::getline(f, acuan)) << args.dump();
    auto t = akun_laporan_teks(db, args);
    ASSERT_TRUE(t) << t.error();
    EXPECT_EQ(t->isi, acuan) << args.dump();
  }
}

}  // namespace
}  // namespace kestrova::uji
