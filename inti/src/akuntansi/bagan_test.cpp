// The chart's names, classes and balance rows, and the category tables.
#include <gtest/gtest.h>

#include "inti/src/akuntansi/akuntansi.hpp"

namespace kestrova {
namespace {

// Checks how codes are named, how totals become balance rows and how voucher categories pick
// accounts, all without a database. These two cash accounts are the known names for the tests that
// resolve a cash code. Totals are built by hand, and the expected rows cover each side of a rule:
// codes inside and outside the chart, debit and credit classes, known and unknown categories.
const NamaRekening REKENING = {{"rek-a", "Kas proyek A"}, {"rek-b", "Bank BRI"}};

TEST(Bagan, NamaKodeAkun) {
  struct Kasus {
    std::string kode;
    NamaRekening rekening;
    std::string nama;
  };
  // The cash cases separate the bare code, which has the chart's own name, from the prefix with an
  // empty, a known or an unknown id. The last rows expect the code itself as the name.
  const std::vector<Kasus> kasus = {
      {"1-1100", REKENING, "Kas & bank"},
      {"1-1100:", REKENING, "Kas & bank — rekening belum ditentukan"},
      {"1-1100:rek-a", REKENING, "Kas & bank — Kas proyek A"},
      {"1-1100:rek-x", REKENING, "Kas & bank — rekening belum ditentukan"},
      {"1-1100:rek-a", {}, "Kas & bank — rekening belum ditentukan"},
      {"4-1000", REKENING, "Pendapatan jasa konstruksi"},
      {"6-9000", REKENING, "Selisih & beban lain"},
      // no colon after the chart code: not a cash account, and no chart row
      {"1-1100x", REKENING, "1-1100x"},
      {"9-9999", REKENING, "9-9999"},
      {"", REKENING, ""},
  };
  for (const auto& k : kasus) EXPECT_EQ(cari_akun(k.kode, k.rekening), k.nama) << k.kode;
}

TEST(Bagan, DuaPuluhTujuhAkunDalamUrutannya) {
  auto b = bagan_akun();
  ASSERT_EQ(b.size(), 27u);
  EXPECT_EQ(b.front().kode, "1-1100");
  EXPECT_EQ(b.back().kode, "6-9000");
  // Strictly ascending order also proves that no code appears twice.
  for (size_t i = 1; i < b.size(); ++i) EXPECT_LT(b[i - 1].kode, b[i].kode);
}

TEST(Bagan, BarisSaldoMenurutKelasDanUrutanKode) {
  TotalAkun t;
  // Fractions below one sen show that each figure is rounded by itself: the debit goes down to
  // 1,000,000.00, the credit up to 3,500,000.01, and the balance comes from the raw difference of
  // 2,500,000.002.
  t["2-1300"] = {1000000.004, 3500000.006};
  // An asset account with only a credit, so its balance must come out negative.
  t["1-2200"] = {0, 750000};
  // Not in the chart: it is expected as an asset with 10 - 4 = 6.
  t["9-9999"] = {10, 4};
  // The codes are inserted out of order, so the sequence checked below comes from the map's key
  // order.
  t["1-1100:rek-b"] = {200, 0};
  t["1-1100:rek-a"] = {100, 30};
  t["1-1100"] = {5, 0};
  t["1-1200"] = {1, 0};
  t["4-1000"] = {0, 2500};
  const json r = baris_saldo_akun(t, REKENING);
  std::vector<std::string> urut;
  for (const auto& b : r) urut.push_back(b["akun"]);
  // every "1-1100:" code after the bare code and before 1-1200, by id
  EXPECT_EQ(urut, (std::vector<std::string>{"1-1100", "1-1100:rek-a", "1-1100:rek-b", "1-1200", "1-2200", "2-1300",
                                            "4-1000", "9-9999"}));
  // A code without a row gives a null JSON, so the comparison fails with a message.
  auto baris = [&](const std::string& kode) {
    for (const auto& b : r)
      if (b["akun"] == kode) return b;
    return json();
  };
  EXPECT_EQ(baris("2-1300"), (json{{"akun", "2-1300"},
                                   {"nama", "Utang pajak (PPN keluaran & PPh dipotong)"},
                                   {"jenis", "kewajiban"},
                                   {"debet", 1000000.0},
                                   {"kredit", 3500000.01},
                                   {"saldo", 2500000.0}}));
  EXPECT_EQ(baris("1-2200")["saldo"], -750000.0);
  EXPECT_EQ(baris("9-9999")["jenis"], "aset");
  EXPECT_EQ(baris("9-9999")["saldo"], 6.0);
  EXPECT_EQ(baris("1-1100:rek-a")["jenis"], "aset");
  EXPECT_EQ(baris("1-1100:rek-a")["nama"], "Kas & bank — Kas proyek A");
  EXPECT_EQ(baris("1-1100:rek-a")["saldo"], 70.0);
  EXPECT_EQ(baris("4-1000")["saldo"], 2500.0);
}

TEST(Bagan, JumlahTakTerhinggaMenjadiNull) {
  TotalAkun t;
  // JSON has no number for infinity, so the infinite debit and the balance derived from it are
  // both expected as null.
  t["6-1000"] = {std::numeric_limits<double>::infinity(), 0};
  const json r = baris_saldo_akun(t, {});
  EXPECT_TRUE(r[0]["debet"].is_null());
  EXPECT_TRUE(r[0]["saldo"].is_null());
}

TEST(Bagan, AkunDariKategori) {
  struct Kasus {
    std::string kategori;
    bool proyek;
    std::string akun;
  };
  // "kasbon" appears with both project flags and keeps its account, while "lain" is not in the
  // table and changes with the flag.
  const std::vector<Kasus> kasus = {
      {"alat", true, "5-1300"},         {"sewa", false, "5-1300"},    {"upah", true, "5-1100"},
      {"bpjs", true, "5-1600"},         {"aset", false, "1-2100"},    {"po", true, "5-1200"},
      {"bahan", true, "5-1200"},        {"bahan_tunai", true, "5-1200"}, {"pajak", false, "2-1300"},
      {"utang", true, "2-1100"},        {"subkon", true, "5-1400"},   {"borongan", true, "5-1400"},
      {"kasbon", true, "1-1400"},       {"kasbon", false, "1-1400"},  {"retensi_borongan", true, "2-1400"},
      {"lain", true, "5-1500"},         {"lain", false, "6-1000"},
      // the whole text, letter case included
      {"Alat", true, "5-1500"},         {"Alat", false, "6-1000"},    {"alat ", true, "5-1500"},
      {"", false, "6-1000"},
  };
  for (const auto& k : kasus) EXPECT_EQ(akun_beban_kategori(k.kategori, k.proyek), k.akun) << k.kategori << k.proyek;

  // Income categories are matched by letter case as well: "Modal" is not "modal" and falls through
  // to other income.
  const std::vector<std::pair<std::string, std::string>> masuk = {
      {"modal", "3-1000"}, {"pinjaman", "2-1500"}, {"lain_masuk", "4-9000"}, {"termin", "4-9000"}, {"Modal", "4-9000"}};
  for (const auto& [kategori, akun] : masuk) EXPECT_EQ(akun_kredit_masuk(kategori), akun) << kategori;
}

}  // namespace
}  // namespace kestrova
