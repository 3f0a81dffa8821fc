#include "inti/src/keuangan/saldo.hpp"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kestrova
