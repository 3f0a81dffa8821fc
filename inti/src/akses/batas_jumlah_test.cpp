// Sums at their bound: an estimate and a cash book whose sums reach
// Rp 1.000.000.000.000.000 are exact to the rupiah, and the change that would
// carry one past it is refused with its text and leaves nothing behind.
#include <gtest/gtest.h>

#include "inti/src/akses/gerbang.hpp"
#include "inti/src/akses/sesi.hpp"
#include "inti/src/keuangan/kas/saldo.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/arahkan/arahkan.hpp"
#include "inti/src/lib/skema.hpp"

namespace kestrova {
namespace {

struct BatasJumlah : ::testing::Test {
  Db db;
  std::string sesi;

  void SetUp() override {
    auto b = Db::buka(":memory:");
    ASSERT_TRUE(b) << b.error();
    db = std::move(*b);
    ASSERT_TRUE(buka_database(db));
    auto siap = operasi_sesi(db, "sesi.siapkan", json{{"nama", "Pemilik"}, {"login", "pemilik"}, {"sandi", "rahasia1"}});
    ASSERT_TRUE(siap && *siap);
    sesi = (**siap)["sesi"];
    sql("INSERT INTO proyek(id, nama, oh, ppn, rhs, tahap, dibuat, diubah)"
        " VALUES ('p1', 'Bendungan', 0, 0, 0, 'penawaran', '1', '1');"
        "INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES ('b1', 'p1', 1, 'Tubuh', '1', '1');");
  }
  void sql(const std::string& s) { ASSERT_TRUE(db.jalankan(s)) << s; }
  HasilOperasi jalan(std::string_view op, const json& args) {
    std::optional<int64_t> rev;
    return jalankan_operasi(db, sesi, op, args, rev);
  }
  int64_t hitung(const std::string& s) { return db.nilai<int64_t>(s).value().value_or(-1); }
};

// Twenty items at half the largest amount: the subtotal, the total rounded
// to the thousand and its words are exact; one more item, a larger volume
// or VAT on top would pass the bound and are refused.
TEST_F(BatasJumlah, RabSampaiBatas) {
  const std::string tolak = *tolak_jumlah(2e15, "RAB proyek ini");
  EXPECT_EQ(tolak,
            "Jumlah RAB proyek ini akan melebihi Rp 1.000.000.000.000.000, batas jumlah yang masih dihitung tepat "
            "sampai rupiah: perubahan ini tidak disimpan.");
  std::string pertama;
  for (int i = 0; i < 20; ++i) {
    auto r = jalan("item.tambah", {{"proyek_id", "p1"}, {"bagian_id", "b1"}, {"uraian", "Timbunan"},
                                   {"satuan", "ls"}, {"volume", 1}, {"hs_manual", "49.999.999.999.999"}});
    ASSERT_TRUE(r) << r.error();
    if (pertama.empty()) pertama = (*r)["id"];
  }
  auto h = jalan("proyek.hitung", {{"id", "p1"}});
  ASSERT_TRUE(h) << h.error();
  EXPECT_EQ((*h)["sub"].get<double>(), 999'999'999'999'980.0);
  EXPECT_EQ((*h)["total"].get<double>(), 999'999'999'999'980.0);
  EXPECT_EQ((*h)["dibulatkan"].get<double>(), 1e15);
  EXPECT_EQ((*h)["terbilang"], "Seribu triliun rupiah");
  EXPECT_EQ(format_rupiah((*h)["sub"].get<double>()), "999.999.999.999.980");

  struct Kasus {
    const char* nama;
    const char* operasi;
    json args;
  } kasus[] = {
      {"item lagi", "item.tambah",
       {{"proyek_id", "p1"}, {"bagian_id", "b1"}, {"uraian", "Timbunan"}, {"volume", 1}, {"hs_manual", 21}}},
      {"volume", "item.ubah", {{"id", pertama}, {"volume", 1.5}}},
      {"ppn", "proyek.ubah", {{"id", "p1"}, {"ppn", 11}}},
  };
  for (const auto& k : kasus) {
    auto r = jalan(k.operasi, k.args);
    ASSERT_FALSE(r) << k.nama << " " << r->dump();
    EXPECT_EQ(r.error(), tolak) << k.nama;
  }
  EXPECT_EQ(hitung("SELECT count(*) FROM item WHERE proyek_id = 'p1'"), 20);
  EXPECT_EQ(hitung("SELECT count(*) FROM item WHERE proyek_id = 'p1' AND volume != 1"), 0);
  EXPECT_EQ(hitung("SELECT CAST(ppn AS INTEGER) FROM proyek WHERE id = 'p1'"), 0);
  // Within the bound the same changes go through.
  auto r = jalan("item.ubah", {{"id", pertama}, {"volume", 1.0000000000001}});
  EXPECT_TRUE(r) << r.error();
}

// A cash book of ten incomes at the largest amount holds exactly
// Rp 1.000.000.000.000.000; one sen more, by any writer, is refused, and so
// is raising a voucher's value past it. Lowering one frees the room again.
TEST_F(BatasJumlah, BukuKasSampaiBatas) {
  sql("INSERT INTO rekening(id, nama, jenis, saldo_awal, dibuat) VALUES ('r1', 'Bank', 'bank', 0, '0');"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10)"
      " INSERT INTO kas(id, arah, rekening_id, tanggal, nilai, kategori, status, dibuat)"
      " SELECT 'k' || i, 'masuk', 'r1', '2026-05-01', 100000000000000, 'lain', 'dibayar', '0' FROM n;");
  EXPECT_EQ(saldo_rekening(db, "r1").value(), 1e15);
  const std::string tolak = *tolak_jumlah(2e15, "buku kas");
  auto tambah = db.ubah("INSERT INTO kas(id, arah, rekening_id, tanggal, nilai, kategori, status, dibuat)"
                        " VALUES ('k11', 'keluar', 'r1', '2026-05-02', 0.01, 'lain', 'diajukan', '0')");
  ASSERT_FALSE(tambah);
  EXPECT_EQ(tambah.error(), tolak);
  auto ubah = db.ubah("UPDATE kas SET nilai = 100000000000000.01 WHERE id = 'k1'");
  ASSERT_FALSE(ubah);
  EXPECT_EQ(ubah.error(), tolak);
  EXPECT_EQ(hitung("SELECT count(*) FROM kas"), 10);
  EXPECT_EQ(saldo_rekening(db, "r1").value(), 1e15);

  ASSERT_TRUE(db.ubah("UPDATE kas SET nilai = 99999999999999 WHERE id = 'k1'"));
  ASSERT_TRUE(db.ubah("INSERT INTO kas(id, arah, rekening_id, tanggal, nilai, kategori, status, dibuat)"
                      " VALUES ('k11', 'keluar', 'r1', '2026-05-02', 0.01, 'lain', 'dibayar', '0')"));
  // 999.999.999.999.998,99: exact to the rupiah.
  EXPECT_EQ(format_rupiah(saldo_rekening(db, "r1").value()), "999.999.999.999.999");
}

// Counts go through the same bounds as amounts: a participant count past
// them is refused by name, before anything is kept (two such records used
// to leave the month's participants without a number).
TEST_F(BatasJumlah, JumlahPesertaDibatasi) {
  auto r = arahkan_operasi(db, "k3.catatan_simpan",
                           {{"proyek_id", "p1"}, {"jenis", "k3"}, {"tanggal", "2026-05-01"}, {"judul", "Induksi"},
                            {"isi", {{"kategori", "induksi"}, {"peserta", 1.7e308}}}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Peserta terlalu besar: paling besar 1.000.000.000.");
  EXPECT_EQ(hitung("SELECT count(*) FROM catatan"), 0);
}

}  // namespace
}  // namespace kestrova
