// The journal entries of paid cash vouchers.
#include <gtest/gtest.h>

#include "inti/src/akuntansi/dalam.hpp"
#include "inti/src/akuntansi/uji_akuntansi.hpp"
#include "inti/src/keuangan/laba_proyek.hpp"
#include "inti/src/upah/upah.hpp"

namespace kestrova::uji {
namespace {

using Baris = std::vector<std::string>;

// Every paid cash voucher's entry, in the order of date and creation, as
// the journal takes them in.
Bantu<std::vector<EntriJurnal>> posting_kas(Db& db, const DaftarTagihan& tagihan) {
  JurnalRapat j;
  PASTIKAN(akun_dalam::posting_kas_ke(db, tagihan, j));
  std::vector<EntriJurnal> hasil;
  for (size_t i = 0; i < j.entri().size(); ++i) hasil.push_back(j.salin(i));
  return hasil;
}

class PostingKas : public UjiAkun {
 protected:
  void SetUp() override {
    UjiAkun::SetUp();
    rekening("rek-a", "Kas kantor");
    rekening("rek-b", "Bank BRI");
    // A wage voucher of 5,000,000 gross with 300,000 of advances repaid,
    // and a piecework claim with 500,000 of retention.
    sql("INSERT INTO bon_upah(id, proyek_id, nomor, sd, status, dibuat) VALUES ('bon-1', 'p1', 1, '2026-05-31', 'dibayar', '1');"
        "INSERT INTO bon_upah_baris(bon_id, tukang_id, hari, lembur_jam, upah_harian, upah_pokok, lembur_nilai, potongan)"
        " VALUES ('bon-1', 'tk-1', 25, 0, 200000, 5000000, 0, 300000);"
        "INSERT INTO borongan(id, proyek_id, nomor, judul, tanggal, dibuat) VALUES ('bor-1', 'p1', 'SPK-1', 'Pasangan bata',"
        " '2026-03-01', '1');"
        "INSERT INTO opname_bor(id, borongan_id, proyek_id, nomor, sd, status, hitung, dibuat) VALUES ('op-1', 'bor-1', 'p1',"
        " 1, '2026-05-31', 'dibayar', '{\"bruto\":10000000,\"retensi\":500000,\"item\":[]}', '1')");
  }
  std::vector<EntriJurnal> posting(const DaftarTagihan& tagihan = {}) {
    auto r = posting_kas(db, tagihan);
    EXPECT_TRUE(r) << r.error();
    return r ? *r : std::vector<EntriJurnal>{};
  }
  // The entry of each named voucher, by id (ids are the keterangan here).
  std::map<std::string, EntriJurnal> per_kas(const DaftarTagihan& tagihan = {}) {
    std::map<std::string, EntriJurnal> m;
    for (auto& e : posting(tagihan)) m[e.uraian.substr(e.uraian.rfind(' ') + 1)] = e;
    return m;
  }
};

TEST_F(PostingKas, PenerimaanTagihan) {
  const DaftarTagihan daftar = {{"t-1", {.tagihan = 83250000, .ppn_dipungut = 8250000, .pph = 1987500}}};
  const json masuk = {{"arah", "masuk"}, {"sumber", "termin"}, {"kategori", "termin"}, {"rekening_id", "rek-b"}};
  struct Kasus {
    std::string id;
    json kolom;
    Baris baris;
  };
  const std::vector<Kasus> kasus = {
      {"pas", {{"nilai", 73012500}, {"ref_id", "t-1"}},
       {"D 1-1100:rek-b 73012500", "D 2-1300 10237500", "K 1-1200 83250000"}},
      {"kurang", {{"nilai", 70000000}, {"ref_id", "t-1"}},
       {"D 1-1100:rek-b 70000000", "D 2-1300 10237500", "D 6-9000 3012500", "K 1-1200 83250000"}},
      {"lebih", {{"nilai", 84000000}, {"ref_id", "t-1"}},
       {"D 1-1100:rek-b 84000000", "K 6-9000 750000", "K 1-1200 83250000"}},
      {"tanpa-ref", {{"nilai", 5000000}}, {"D 1-1100:rek-b 5000000", "K 1-1200 5000000"}},
      {"tagihan-draf", {{"nilai", 5000000}, {"ref_id", "t-draf"}}, {"D 1-1100:rek-b 5000000", "K 1-1200 5000000"}},
  };
  for (const auto& k : kasus) {
    json kolom = masuk;
    kolom.update(k.kolom);
    kolom["keterangan"] = "Bayar " + k.id;
    kas(k.id, kolom);
  }
  auto m = per_kas(daftar);
  for (const auto& k : kasus) {
    EXPECT_EQ(teks_baris(m[k.id].baris), k.baris) << k.id;
    // a receipt of a bill is described by its text alone
    EXPECT_EQ(m[k.id].uraian, "Bayar " + k.id);
    EXPECT_EQ(m[k.id].sumber, "Kas");
  }
}

TEST_F(PostingKas, MasukPindahKeluar) {
  struct Kasus {
    std::string id;
    json kolom;
    Baris baris;
    std::string awalan;
  };
  const std::vector<Kasus> kasus = {
      {"modal", {{"arah", "masuk"}, {"kategori", "modal"}, {"rekening_id", "rek-a"}}, {"D 1-1100:rek-a 1000", "K 3-1000 1000"}, "Kas masuk: "},
      {"pinjam", {{"arah", "masuk"}, {"kategori", "pinjaman"}, {"rekening_id", "rek-a"}}, {"D 1-1100:rek-a 1000", "K 2-1500 1000"}, "Kas masuk: "},
      {"lainmasuk", {{"arah", "masuk"}, {"kategori", "lain_masuk"}, {"rekening_id", "rek-a"}}, {"D 1-1100:rek-a 1000", "K 4-9000 1000"}, "Kas masuk: "},
      {"terminmanual", {{"arah", "masuk"}, {"kategori", "termin"}, {"rekening_id", "rek-a"}}, {"D 1-1100:rek-a 1000", "K 4-9000 1000"}, "Kas masuk: "},
      {"pindah", {{"arah", "pindah"}, {"kategori", "pindah"}, {"rekening_id", "rek-a"}, {"rekening_ke", "rek-b"}, {"nilai", 2000000}},
       {"D 1-1100:rek-b 2000000", "K 1-1100:rek-a 2000000"}, "Pindah kas "},
      {"utang", {{"kategori", "alat"}, {"utang_id", "u-1"}, {"proyek_id", "p1"}, {"rekening_id", "rek-a"}},
       {"D 2-1100 1000", "K 1-1100:rek-a 1000"}, "Kas keluar: "},
      {"lainproyek", {{"proyek_id", "p1"}, {"rekening_id", "rek-a"}}, {"D 5-1500 1000", "K 1-1100:rek-a 1000"}, "Kas keluar: "},
      {"lainkantor", {{"rekening_id", "rek-a"}}, {"D 6-1000 1000", "K 1-1100:rek-a 1000"}, "Kas keluar: "},
      {"kasbon", {{"kategori", "kasbon"}, {"rekening_id", "rek-a"}}, {"D 1-1400 1000", "K 1-1100:rek-a 1000"}, "Kas keluar: "},
      {"beliaset", {{"kategori", "aset"}, {"rekening_id", "rek-a"}}, {"D 1-2100 1000", "K 1-1100:rek-a 1000"}, "Kas keluar: "},
      {"tanparekening", {{"kategori", "alat"}, {"proyek_id", "p1"}}, {"D 5-1300 1000", "K 1-1100: 1000"}, "Kas keluar: "},
      // the advances and tax of the voucher, and the 50,000 it was underpaid
      {"upah", {{"sumber", "bon_upah"}, {"kategori", "upah"}, {"ref_id", "bon-1"}, {"nilai", 4700000}, {"rekening_id", "rek-a"}},
       {"D 5-1100 5000000", "K 1-1400 300000", "K 1-1100:rek-a 4700000"}, "Kas keluar: "},
      {"upahkurang", {{"sumber", "upah"}, {"kategori", "upah"}, {"ref_id", "bon-1"}, {"nilai", 4650000}, {"rekening_id", "rek-a"}},
       {"D 5-1100 5000000", "K 1-1400 300000", "K 6-9000 50000", "K 1-1100:rek-a 4650000"}, "Kas keluar: "},
      {"upahlebih", {{"sumber", "bon_upah"}, {"kategori", "upah"}, {"ref_id", "bon-1"}, {"nilai", 4800000}, {"rekening_id", "rek-a"}},
       {"D 5-1100 5000000", "K 1-1400 300000", "D 6-9000 100000", "K 1-1100:rek-a 4800000"}, "Kas keluar: "},
      {"borongan", {{"sumber", "borongan"}, {"kategori", "borongan"}, {"ref_id", "op-1"}, {"nilai", 9500000}, {"rekening_id", "rek-a"}},
       {"D 5-1400 10000000", "K 2-1400 500000", "K 1-1100:rek-a 9500000"}, "Kas keluar: "},
      // a wage or claim payment whose record is gone posts by its category
      {"bonhilang", {{"sumber", "bon_upah"}, {"kategori", "upah"}, {"ref_id", "bon-hapus"}, {"nilai", 700}, {"rekening_id", "rek-a"}},
       {"D 5-1100 700", "K 1-1100:rek-a 700"}, "Kas keluar: "},
      {"opnamehilang", {{"sumber", "borongan"}, {"kategori", "borongan"}, {"ref_id", "op-hapus"}, {"nilai", 800}, {"rekening_id", "rek-a"}},
       {"D 5-1400 800", "K 1-1100:rek-a 800"}, "Kas keluar: "},
  };
  for (const auto& k : kasus) {
    json kolom = k.kolom;
    kolom["keterangan"] = k.id;
    kas(k.id, kolom);
  }
  for (const char* s : {"diajukan", "disetujui", "ditolak"}) kas(std::string("st-") + s, {{"status", s}, {"keterangan", s}});
  auto m = per_kas();
  EXPECT_EQ(m.size(), kasus.size());
  for (const auto& k : kasus) {
    EXPECT_EQ(teks_baris(m[k.id].baris), k.baris) << k.id;
    EXPECT_EQ(m[k.id].uraian, k.awalan + k.id);
  }
  EXPECT_EQ(m["lainproyek"].proyek_id, std::optional<std::string>("p1"));
  EXPECT_FALSE(m["lainkantor"].proyek_id);
}

TEST_F(PostingKas, PembalikMeniadakanBarisAsalnya) {
  // reversals written as the cash book writes them: opposite direction,
  // same value, category, project and reference, dated the day of reversing
  kas("alat", {{"kategori", "alat"}, {"proyek_id", "p1"}, {"rekening_id", "rek-a"}, {"nilai", 1000000}, {"keterangan", "alat"}});
  kas("alat-b", {{"arah", "masuk"}, {"sumber", "balik"}, {"balik_dari", "alat"}, {"kategori", "alat"}, {"proyek_id", "p1"},
                 {"rekening_id", "rek-a"}, {"nilai", 1000000}, {"tanggal", "2026-06-10"}, {"keterangan", "alat-b"}});
  kas("pindah", {{"arah", "pindah"}, {"rekening_id", "rek-a"}, {"rekening_ke", "rek-b"}, {"nilai", 2000000}, {"keterangan", "pindah"}});
  kas("pindah-b", {{"arah", "pindah"}, {"sumber", "balik"}, {"balik_dari", "pindah"}, {"rekening_id", "rek-b"},
                   {"rekening_ke", "rek-a"}, {"nilai", 2000000}, {"tanggal", "2026-06-10"}, {"keterangan", "pindah-b"}});
  kas("upah", {{"sumber", "bon_upah"}, {"kategori", "upah"}, {"ref_id", "bon-1"}, {"nilai", 4700000}, {"rekening_id", "rek-a"},
               {"keterangan", "upah"}});
  kas("upah-b", {{"arah", "masuk"}, {"sumber", "balik"}, {"balik_dari", "upah"}, {"kategori", "upah"}, {"ref_id", "bon-1"},
                 {"nilai", 4700000}, {"rekening_id", "rek-a"}, {"tanggal", "2026-06-10"}, {"keterangan", "upah-b"}});
  // reversed row dated after its reversal: the reversal stands alone
  kas("awal-b", {{"arah", "masuk"}, {"sumber", "balik"}, {"balik_dari", "awal"}, {"kategori", "alat"}, {"proyek_id", "p1"},
                 {"rekening_id", "rek-a"}, {"nilai", 300}, {"tanggal", "2026-06-10"}, {"keterangan", "awal-b"}});
  kas("awal", {{"kategori", "alat"}, {"proyek_id", "p1"}, {"rekening_id", "rek-a"}, {"nilai", 300}, {"tanggal", "2026-06-12"},
               {"keterangan", "awal"}});
  // a wage payment whose voucher was reversed, reopened and deleted
  kas("hilang", {{"sumber", "bon_upah"}, {"kategori", "upah"}, {"ref_id", "bon-hapus"}, {"nilai", 700}, {"rekening_id", "rek-a"},
                 {"keterangan", "hilang"}});
  kas("hilang-b", {{"arah", "masuk"}, {"sumber", "balik"}, {"balik_dari", "hilang"}, {"kategori", "upah"}, {"ref_id", "bon-hapus"},
                   {"nilai", 700}, {"rekening_id", "rek-a"}, {"tanggal", "2026-06-10"}, {"keterangan", "hilang-b"}});
  auto m = per_kas();
  EXPECT_EQ(teks_baris(m["alat-b"].baris), (Baris{"D 5-1300 -1000000", "K 1-1100:rek-a -1000000"}));
  EXPECT_EQ(m["alat-b"].sumber, "Kas (dibalik)");
  EXPECT_EQ(m["alat-b"].uraian, "Kas masuk: alat-b");
  EXPECT_EQ(m["alat-b"].proyek_id, std::optional<std::string>("p1"));
  EXPECT_EQ(teks_baris(m["pindah-b"].baris), (Baris{"D 1-1100:rek-b -2000000", "K 1-1100:rek-a -2000000"}));
  EXPECT_EQ(m["pindah-b"].uraian, "Pindah kas pindah-b");
  EXPECT_EQ(teks_baris(m["upah-b"].baris),
            (Baris{"D 5-1100 -5000000", "K 1-1400 -300000", "K 1-1100:rek-a -4700000"}));
  EXPECT_EQ(teks_baris(m["awal-b"].baris), (Baris{"D 5-1300 -300", "K 1-1100:rek-a -300"}));
  EXPECT_EQ(teks_baris(m["awal"].baris), (Baris{"D 5-1300 300", "K 1-1100:rek-a 300"}));
  EXPECT_EQ(teks_baris(m["hilang-b"].baris), (Baris{"D 5-1100 -700", "K 1-1100:rek-a -700"}));

  // the entries of each pair together leave every account where it was
  std::map<std::string, double> sisa;
  for (const auto& e : posting())
    for (const auto& b : e.baris) sisa[b.akun] += b.debet - b.kredit;
  for (const auto& [akun, s] : sisa) EXPECT_NEAR(s, 0, 1e-6) << akun;
}

// A claim of 3,500,000 through its whole workflow: the income tax its
// contract withholds comes off the payment and stays owed to the state,
// so the cost is still the gross.
TEST_F(PostingKas, OpnameDenganPphDipotong) {
  bagian("s1", "p1", 1);
  item("i-bata", "p1", "s1", 1, nullptr, 100);
  struct Kasus {
    std::string nomor;
    json pph_persen;
    double dibayar;
    Baris baris;
  } kasus[] = {
      {"SPK-tanpa", json(), 3500000, {"D 5-1400 3500000", "K 1-1100:rek-b 3500000"}},
      {"SPK-nol", 0, 3500000, {"D 5-1400 3500000", "K 1-1100:rek-b 3500000"}},
      {"SPK-175", "1,75", 3438750, {"D 5-1400 3500000", "K 2-1300 61250", "K 1-1100:rek-b 3438750"}},
  };
  for (const auto& k : kasus) {
    const std::string spk = "spk-" + k.nomor, op = "opb-" + k.nomor;
    jalan(borongan_simpan, {{"proyek_id", "p1"}, {"id", spk}, {"nomor", k.nomor}, {"rekanan_id", "sup-1"},
                            {"judul", "Pasangan bata"}, {"tanggal", "2026-06-01"}, {"pph_persen", k.pph_persen},
                            {"item", {{{"item_id", "i-bata"}, {"harga", 35000}}}}});
    jalan(borongan_opname_buat, {{"borongan_id", spk}, {"id", op}, {"sd", "2026-06-10"}});
    jalan(borongan_opname_ubah, {{"id", op}, {"volume", {{{"item_id", "i-bata"}, {"volume", 100}}}}});
    for (const char* aksi : {"ajukan", "setujui"}) jalan(borongan_opname_status, {{"id", op}, {"aksi", aksi}});
    jalan(borongan_opname_status, {{"id", op}, {"aksi", "bayar"}, {"rekening_id", "rek-b"},
                                   {"tanggal", "2026-06-12"}, {"_boleh_kas", true}});
  }
  auto m = per_kas();
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.nomor);
    EXPECT_EQ(jalan(hitung_opname_borongan, {{"id", "opb-" + k.nomor}})["kas"]["nilai"], k.dibayar);
    EXPECT_EQ(teks_baris(m["(" + k.nomor + ")"].baris), k.baris);
  }
}

// Claims of one subcontract paid through their workflow, with deductions.
// The ledger's cost of the project is the gross of the work, as the profit
// report counts it; what the claims kept back sits where it is owed; a
// deduction settles the advances the program paid out in the project and
// still open, and what no recorded advance covers (one paid outside the
// program, material the company supplied) is other income, so no
// receivable ever goes below zero.
class PotonganOpname : public PostingKas {
 protected:
  void SetUp() override {
    PostingKas::SetUp();
    // only the claims paid here, so the position and the ledger compare
    sql("DELETE FROM opname_bor WHERE id = 'op-1'");
    bagian("s1", "p1", 1);
    item("i-bata", "p1", "s1", 1, nullptr, 400);
    jalan(borongan_simpan, {{"proyek_id", "p1"}, {"id", "spk-subkon-cv"}, {"nomor", "SPK-CV"}, {"rekanan_id", "sup-1"},
                            {"judul", "Pasangan bata"}, {"tanggal", "2026-06-01"}, {"retensi", 5}, {"pph_persen", "1,75"},
                            {"jenis_biaya", "subkon"}, {"item", {{{"item_id", "i-bata"}, {"harga", 51000}}}}});
  }
  // A claim up to `vol_sd` with its deduction, approved and paid on
  // `tanggal`.
  void klaim(const std::string& id, double vol_sd, const json& potongan, const char* ket, const char* tanggal) {
    jalan(borongan_opname_buat, {{"borongan_id", "spk-subkon-cv"}, {"id", id}, {"sd", "2026-06-10"}});
    jalan(borongan_opname_ubah, {{"id", id},
                                 {"volume", {{{"item_id", "i-bata"}, {"volume", vol_sd}}}},
                                 {"potongan", potongan},
                                 {"potongan_ket", ket}});
    for (const char* aksi : {"ajukan", "setujui"}) jalan(borongan_opname_status, {{"id", id}, {"aksi", aksi}});
    jalan(borongan_opname_status,
          {{"id", id}, {"aksi", "bayar"}, {"rekening_id", "rek-b"}, {"tanggal", tanggal}, {"_boleh_kas", true}});
  }
  std::vector<Baris> klaim_dibukukan() {
    std::vector<Baris> hasil;
    for (const auto& e : posting())
      if (e.uraian.ends_with("(SPK-CV)")) hasil.push_back(teks_baris(e.baris));
    return hasil;
  }
  // The project's trial balance by account; the entries all balance.
  std::map<std::string, double> saldo_proyek() {
    const json buku = laporan({{"proyek_id", "p1"}});
    EXPECT_EQ(buku["tidak_imbang"], json::array());
    std::map<std::string, double> m;
    for (const auto& b : buku["neraca_saldo"]) m[b["akun"].get<std::string>()] = b["saldo"].get<double>();
    return m;
  }
};

TEST_F(PotonganOpname, TanpaKasbonTercatatBukanPiutang) {
  // "Kasbon mandor" of 250,000 with no advance ever paid through the program
  klaim("opb-subkon-1", 100, 250000, "Kasbon mandor", "2026-06-12");
  klaim("opb-subkon-2", 347.99, nullptr, "", "2026-06-12");
  // 5,100,000 and 12,647,490 gross; 5 % retention, 1.75 % tax
  const double bruto = 5100000 + 12647490;
  EXPECT_EQ(klaim_dibukukan(),
            (std::vector<Baris>{
                {"D 5-1400 5100000", "K 2-1400 255000", "K 4-9000 250000", "K 2-1300 89250", "K 1-1100:rek-b 4505750"},
                {"D 5-1400 12647490", "K 2-1400 632375", "K 2-1300 221331", "K 1-1100:rek-b 11793784"}}));

  auto laba = dalam_savepoint(db, [&] { return keu_laba(db, {{"proyek_id", "p1"}}); });
  ASSERT_TRUE(laba) << laba.error();
  EXPECT_EQ((*laba)["biaya"]["subkon"], bruto);
  // the claims are paid; what they kept back is still owed, on the
  // project's position as in the ledger
  EXPECT_EQ((*laba)["posisi"]["upah_terutang"], 0);
  EXPECT_EQ((*laba)["posisi"]["retensi_borongan"], 887375);
  auto saldo = saldo_proyek();
  EXPECT_EQ(saldo["5-1400"], bruto);
  EXPECT_EQ(saldo["2-1400"], 255000 + 632375);
  EXPECT_EQ(saldo["2-1300"], 89250 + 221331);
  EXPECT_FALSE(saldo.contains("1-1400"));
  EXPECT_EQ(saldo["4-9000"], 250000);
  EXPECT_EQ(saldo["6-9000"], 0);
}

TEST_F(PotonganOpname, KasbonTerbukaDilunasiSisanyaPendapatan) {
  // 400,000 advanced in p1 and 900,000 in p2 before the claims; a third
  // advance of p1, reversed, counts for nothing
  kas("kb-1", {{"kategori", "kasbon"}, {"proyek_id", "p1"}, {"rekening_id", "rek-a"}, {"nilai", 400000}});
  kas("kb-2", {{"kategori", "kasbon"}, {"proyek_id", "p2"}, {"rekening_id", "rek-a"}, {"nilai", 900000}});
  kas("kb-3", {{"kategori", "kasbon"}, {"proyek_id", "p1"}, {"rekening_id", "rek-a"}, {"nilai", 500000}});
  kas("kb-3b", {{"arah", "masuk"}, {"sumber", "balik"}, {"balik_dari", "kb-3"}, {"kategori", "kasbon"},
                {"proyek_id", "p1"}, {"rekening_id", "rek-a"}, {"nilai", 500000}, {"tanggal", "2026-06-05"}});
  // material supplied does not settle an advance; the next claim settles
  // 250,000 of the advance, the last the 150,000 left of it and no more
  klaim("opb-bahan", 20, 60000, "Material semen 10 zak", "2026-06-11");
  klaim("opb-kasbon-1", 60, 250000, "Kasbon mandor", "2026-06-12");
  klaim("opb-kasbon-2", 100, 300000, "kasbon", "2026-06-13");
  // 100,000 of the retention released, a second release reversed
  kas("ret-1", {{"kategori", "retensi_borongan"}, {"proyek_id", "p1"}, {"rekening_id", "rek-a"}, {"nilai", 100000},
                {"tanggal", "2026-06-14"}});
  kas("ret-2", {{"kategori", "retensi_borongan"}, {"proyek_id", "p1"}, {"rekening_id", "rek-a"}, {"nilai", 40000},
                {"tanggal", "2026-06-14"}});
  kas("ret-2b", {{"arah", "masuk"}, {"sumber", "balik"}, {"balik_dari", "ret-2"}, {"kategori", "retensi_borongan"},
                 {"proyek_id", "p1"}, {"rekening_id", "rek-a"}, {"nilai", 40000}, {"tanggal", "2026-06-15"}});
  EXPECT_EQ(klaim_dibukukan(),
            (std::vector<Baris>{
                {"D 5-1400 1020000", "K 2-1400 51000", "K 4-9000 60000", "K 2-1300 17850", "K 1-1100:rek-b 891150"},
                {"D 5-1400 2040000", "K 2-1400 102000", "K 1-1400 250000", "K 2-1300 35700", "K 1-1100:rek-b 1652300"},
                {"D 5-1400 2040000", "K 2-1400 102000", "K 1-1400 150000", "K 4-9000 150000", "K 2-1300 35700",
                 "K 1-1100:rek-b 1602300"}}));
  auto laba = dalam_savepoint(db, [&] { return keu_laba(db, {{"proyek_id", "p1"}}); });
  ASSERT_TRUE(laba) << laba.error();
  EXPECT_EQ((*laba)["biaya"]["subkon"], 5100000);
  EXPECT_EQ((*laba)["posisi"]["retensi_borongan"], 51000 + 102000 + 102000 - 100000);
  auto saldo = saldo_proyek();
  EXPECT_EQ(saldo["2-1400"], 51000 + 102000 + 102000 - 100000);
  EXPECT_EQ(saldo["5-1400"], 5100000);
  EXPECT_EQ(saldo["1-1400"], 0);
  EXPECT_EQ(saldo["4-9000"], 60000 + 150000);
  // p2's advance is untouched
  const json semua = laporan();
  for (const auto& b : semua["neraca_saldo"])
    if (b["akun"] == "1-1400") EXPECT_EQ(b["saldo"], 900000);
}

TEST_F(PostingKas, UrutanTanggalLaluWaktuDibuat) {
  kas("b", {{"tanggal", "2026-06-02"}, {"keterangan", "b"}});
  kas("a", {{"tanggal", "2026-06-02"}, {"keterangan", "a"}});
  kas("c", {{"tanggal", "2026-06-01"}, {"keterangan", "c"}});
  std::vector<std::string> urut;
  for (const auto& e : posting()) urut.push_back(e.uraian);
  EXPECT_EQ(urut, (std::vector<std::string>{"Kas keluar: c", "Kas keluar: b", "Kas keluar: a"}));
}

TEST_F(PostingKas, BonTakTerbacaMenghentikanSusunan) {
  // a voucher that is there but whose lines cannot be read is not guessed
  // at: the reports fail with the reader's text
  sql("DROP TABLE bon_upah_baris");
  kas("upah", {{"sumber", "bon_upah"}, {"kategori", "upah"}, {"ref_id", "bon-1"}, {"rekening_id", "rek-a"}});
  auto r = posting_kas(db, {});
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().starts_with("Galat database: ")) << r.error();
}

}  // namespace
}  // namespace kestrova::uji
