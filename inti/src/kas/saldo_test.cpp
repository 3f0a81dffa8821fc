#include "inti/src/kas/saldo.hpp"

#include <gtest/gtest.h>

#include "inti/src/kas/kas.hpp"

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/skema.hpp"

namespace kestrova {
namespace {

struct Saldo : ::testing::Test {
  Db db;
  void SetUp() override {
    auto buka = Db::buka(":memory:");
    ASSERT_TRUE(buka) << buka.error();
    db = std::move(*buka);
    auto r = buka_database(db);
    ASSERT_TRUE(r) << r.error();
    sql("INSERT INTO rekening(id, nama, jenis, saldo_awal, dibuat) VALUES"
        " ('A', 'Kas kantor', 'kas', 1000000, '0'), ('B', 'Bank', 'bank', 0, '0'), ('C', 'Bank 2', 'bank', 0, '0')");
  }
  void sql(const std::string& s) { ASSERT_TRUE(db.jalankan(s)) << s; }
  void kas(const std::string& id, const std::string& arah, const char* dari, const char* ke, double nilai,
           const std::string& status) {
    auto r = db.ubah("INSERT INTO kas(id, arah, rekening_id, rekening_ke, tanggal, nilai, kategori, status, dibuat)"
                     " VALUES (?1, ?2, ?3, ?4, '2026-05-01', ?5, 'lain', ?6, '0')",
                     id, arah, dari ? std::optional<std::string>(dari) : std::nullopt,
                     ke ? std::optional<std::string>(ke) : std::nullopt, nilai, status);
    ASSERT_TRUE(r) << r.error();
  }
  double saldo(std::string_view id) {
    auto s = saldo_rekening(db, id);
    EXPECT_TRUE(s) << s.error();
    return s.value_or(-1);
  }
};

// Only paid rows move money; a transfer counts out of one account and into
// the other, and a row carrying a receiving account without being a
// transfer counts only where it was paid.
TEST_F(Saldo, HanyaBarisDibayarDanPindahDuaArah) {
  kas("k1", "masuk", "A", nullptr, 250000, "dibayar");
  kas("k2", "keluar", "A", nullptr, 400000, "dibayar");
  kas("k3", "pindah", "A", "B", 100000, "dibayar");
  kas("k4", "pindah", "C", "A", 50000, "dibayar");
  kas("k5", "keluar", "A", nullptr, 900000, "diajukan");
  kas("k6", "keluar", "B", "C", 20000, "dibayar");
  EXPECT_DOUBLE_EQ(saldo("A"), 800000);
  EXPECT_DOUBLE_EQ(saldo("B"), 100000 - 20000);
  EXPECT_DOUBLE_EQ(saldo("C"), -50000);
  EXPECT_DOUBLE_EQ(saldo("tidak-ada"), 0);

  // A paid row and its reversal mirror net to zero.
  kas("k7", "keluar", "A", nullptr, 300000, "dibayar");
  kas("k7-b", "masuk", "A", nullptr, 300000, "dibayar");
  EXPECT_DOUBLE_EQ(saldo("A"), 800000);
}

// The kept sums follow every change a writer can make, row by row or by a
// project's deletion, and always equal the paid rows summed afresh: to the
// sen, each row counted at its value in sen. One income of a hundred trillion among
// four hundred of one sen leaves exactly the small ones behind when its
// project goes (in floating point the kept sum kept the rounding of every
// addition: 6,25 where the rows sum to 4,00).
TEST_F(Saldo, JumlahTersimpanMengikutiSetiapPerubahan) {
  auto sen = [&](std::string_view id) {
    auto awal = db.nilai<int64_t>("SELECT CAST(round(saldo_awal * 100) AS INTEGER) FROM rekening WHERE id = ?1", id);
    auto gerak = db.nilai<int64_t>(
        "SELECT coalesce(sum(CASE WHEN arah = 'masuk' THEN 1 ELSE -1 END * CAST(round(nilai * 100) AS INTEGER)), 0)"
        " FROM kas WHERE rekening_id = ?1 AND status = 'dibayar'", id);
    auto masuk = db.nilai<int64_t>(
        "SELECT coalesce(sum(CAST(round(nilai * 100) AS INTEGER)), 0) FROM kas"
        " WHERE rekening_ke = ?1 AND arah = 'pindah' AND status = 'dibayar'", id);
    return awal->value_or(0) + gerak->value_or(0) + masuk->value_or(0);
  };
  auto polos = [&](std::string_view id) {
    return db.nilai<double>(
                 "SELECT (SELECT coalesce(saldo_awal, 0) FROM rekening WHERE id = ?1)"
                 " + (SELECT coalesce(sum(CASE WHEN arah = 'masuk' THEN nilai ELSE -nilai END), 0) FROM kas"
                 "    WHERE rekening_id = ?1 AND status = 'dibayar')"
                 " + (SELECT coalesce(sum(nilai), 0) FROM kas WHERE rekening_ke = ?1 AND arah = 'pindah'"
                 "    AND status = 'dibayar')", id)
        ->value_or(0);
  };
  auto sama = [&](const char* langkah) {
    for (const char* id : {"A", "B", "C"}) {
      const int64_t awal =
          db.nilai<int64_t>("SELECT CAST(round(saldo_awal * 100) AS INTEGER) FROM rekening WHERE id = ?1", id)
              .value()
              .value_or(0);
      const int64_t simpan =
          db.nilai<int64_t>("SELECT gerak_sen + masuk_sen FROM rekening_saldo WHERE rekening_id = ?1", id)
              .value()
              .value_or(0);
      EXPECT_EQ(awal + simpan, sen(id)) << langkah << " " << id;
      EXPECT_EQ(saldo(id), JumlahSen::ke_angka(sen(id))) << langkah << " " << id;
    }
    // The sum that bounds the cash book: every voucher's value, in sen.
    EXPECT_EQ(db.nilai<int64_t>("SELECT kotor_sen FROM kas_jumlah").value(),
              db.nilai<int64_t>("SELECT coalesce(sum(abs(CAST(round(nilai * 100) AS INTEGER))), 0) FROM kas").value())
        << langkah;
  };
  sql("INSERT INTO proyek(id, nama, dibuat, diubah) VALUES ('P1', 'Gedung', '0', '0'),"
      " ('P2', 'Jalan', '0', '0')");
  kas("k1", "masuk", "A", nullptr, 250000, "dibayar");
  kas("k2", "keluar", "A", nullptr, 400000, "diajukan");
  kas("k3", "pindah", "A", "B", 100000, "dibayar");
  sql("INSERT INTO kas(id, arah, rekening_id, tanggal, nilai, kategori, proyek_id, status, dibuat)"
      " VALUES ('k4', 'keluar', 'B', '2026-05-02', 7500.25, 'bahan', 'P1', 'dibayar', '0'),"
      " ('besar', 'masuk', 'C', '2026-05-02', 100000000000000, 'termin', 'P2', 'dibayar', '0')");
  sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)"
      " INSERT INTO kas(id, arah, rekening_id, tanggal, nilai, kategori, status, dibuat)"
      " SELECT 'sen' || i, 'masuk', 'C', '2026-05-03', 0.01, 'lain', 'dibayar', '0' FROM n");
  sama("tambah");
  struct {
    const char* langkah;
    const char* sql;
  } kasus[] = {
      {"dibayar", "UPDATE kas SET status = 'dibayar' WHERE id = 'k2'"},
      {"nilai", "UPDATE kas SET nilai = 125000.5 WHERE id = 'k3'"},
      {"rekening", "UPDATE kas SET rekening_id = 'C' WHERE id = 'k1'"},
      {"tujuan", "UPDATE kas SET rekening_ke = 'C' WHERE id = 'k3'"},
      {"pindah baru", "INSERT INTO kas(id, arah, rekening_id, rekening_ke, tanggal, nilai, kategori, status, dibuat)"
                      " VALUES ('k5', 'pindah', 'C', 'B', '2026-05-04', 0.07, 'pindah', 'dibayar', '0')"},
      {"dibalik", "INSERT INTO kas(id, arah, rekening_id, tanggal, nilai, kategori, proyek_id, status, sumber,"
                  " balik_dari, dibuat) VALUES ('k4-b', 'masuk', 'B', '2026-05-05', 7500.25, 'bahan', 'P1',"
                  " 'dibayar', 'balik', 'k4', '0')"},
      {"arah", "UPDATE kas SET arah = 'masuk', rekening_ke = NULL WHERE id = 'k3'"},
      {"ditolak", "UPDATE kas SET status = 'ditolak' WHERE id = 'k2'"},
      {"lain", "UPDATE kas SET keterangan = 'x', nomor = 'BKK-0001/2026' WHERE id = 'k1'"},
      {"hapus", "DELETE FROM kas WHERE id = 'k1'"},
      {"proyek dihapus", "DELETE FROM proyek WHERE id = 'P1'"},
      {"proyek besar dihapus", "DELETE FROM proyek WHERE id = 'P2'"},
      {"rekening dihapus", "INSERT INTO rekening(id, nama, jenis, dibuat) VALUES ('D', 'Baru', 'kas', '0');"
                           " DELETE FROM rekening WHERE id = 'D'"},
  };
  for (const auto& k : kasus) {
    sql(k.sql);
    sama(k.langkah);
  }
  EXPECT_EQ(saldo("C"), 3.93);  // the sen incomes, less the transfer out
  // The stored values summed plainly agree, now that no large one is left.
  for (const char* id : {"A", "B", "C"}) EXPECT_NEAR(saldo(id), polos(id), 0.005) << id;
  EXPECT_EQ(saldo("B"), 0.07);
  EXPECT_EQ(saldo("A"), 1000000 + 125000.5);  // k3 turned income; k2 rejected
}


// The cash book's running balance against the exact decimal sum of its
// rows, at the bound of the sums and with sen that a double cannot hold:
// every balance on the way, and the last one equals the account's.
TEST_F(Saldo, BukuKasSamaDenganJumlahTepat) {
  struct Kasus {
    const char* nama;
    double awal, nilai;
    int n;
    bool selang;  // incomes and expenses by turns
    int64_t awal_sen, nilai_sen;
  };
  const std::vector<Kasus> kasus = {
      {"seribu hampir batas", 0, 999999999999.99, 1000, false, 0, 99999999999999},
      {"sen", 0, 0.07, 1000, false, 0, 7},
      {"sen bergantian", 0.1, 0.1, 999, true, 10, 10},
      {"saldo awal besar", 999999999999.99, 0.03, 3000, false, 99999999999999, 3},
  };
  for (const auto& k : kasus) {
    sql("DELETE FROM kas; UPDATE rekening SET saldo_awal = " + angka_titik(k.awal) + " WHERE id = 'B'");
    sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(k.n) +
        ") INSERT INTO kas(id, arah, rekening_id, tanggal, nilai, kategori, status, dibuat) SELECT 'k' || i, " +
        (k.selang ? "CASE i % 2 WHEN 1 THEN 'masuk' ELSE 'keluar' END" : "'masuk'") + ", 'B', '2026-05-01', " +
        angka_titik(k.nilai) + ", 'lain', 'dibayar', printf('%08d', i) FROM n");
    auto r = kas_daftar(db, {{"rekening_id", "B"}});
    ASSERT_TRUE(r) << r.error();
    const json& daftar = (*r)["kas"];
    ASSERT_EQ(daftar.size(), size_t(k.n)) << k.nama;
    int64_t sen = k.awal_sen;
    int salah = 0;
    for (int i = 0; i < k.n; ++i) {
      sen += (k.selang && i % 2 == 1 ? -1 : 1) * k.nilai_sen;
      if (daftar[i]["saldo"].get<double>() != JumlahSen::ke_angka(sen)) ++salah;
    }
    EXPECT_EQ(salah, 0) << k.nama;
    EXPECT_EQ(daftar.back()["saldo"].get<double>(), saldo("B")) << k.nama;
    EXPECT_EQ(format_rupiah(saldo("B")), format_rupiah(JumlahSen::ke_angka(sen))) << k.nama;
  }
  // The issue's own figure, written out: Rp 999.999.999.999.990.
  sql("DELETE FROM kas; UPDATE rekening SET saldo_awal = 0 WHERE id = 'B'");
  sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) INSERT INTO kas(id, arah,"
      " rekening_id, tanggal, nilai, kategori, status, dibuat) SELECT 'k' || i, 'masuk', 'B', '2026-05-01',"
      " 999999999999.99, 'lain', 'dibayar', printf('%08d', i) FROM n");
  auto r = kas_daftar(db, {{"rekening_id", "B"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["kas"].back()["saldo"].get<double>(), 999999999999990.0);
  EXPECT_EQ(format_rupiah((*r)["kas"].back()["saldo"].get<double>()), "999.999.999.999.990");
}

}  // namespace
}  // namespace kestrova
