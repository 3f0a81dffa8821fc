/*
 * Walks the built-in holiday table once, checking each row's form, order, kind and decree by year,
 * then pins the yearly counts and the two end rows.
 */
#include "inti/src/lib/libur_bawaan.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "inti/src/lib/tanggal.hpp"

namespace kestrova {
namespace {

TEST(LiburBawaan, BarisSahDanUrut) {
  auto baris = libur_bawaan();
  // Fatal on a mismatch, so front() and back() below never run on an empty span.
  ASSERT_EQ(baris.size(), 51u);
  int n2026 = 0, n2027 = 0;
  std::string_view sebelum;
  for (const auto& b : baris) {
    // stored form, one row per day, ascending
    EXPECT_EQ(tanggal_baku(b.tanggal), std::string(b.tanggal)) << b.tanggal;
    // Strictly less, so a repeated date fails too; the first row passes because an empty view
    // sorts before any text.
    EXPECT_LT(sebelum, b.tanggal);
    sebelum = b.tanggal;
    EXPECT_TRUE(b.jenis == "libur" || b.jenis == "cuti") << b.tanggal;
    EXPECT_FALSE(b.nama.empty());
    if (b.tanggal.starts_with("2026")) {
      ++n2026;
      EXPECT_EQ(b.sumber, "SKB 3 Menteri No. 1497/2/5 Tahun 2025");
    } else {
      // Counts every row outside 2026, so the prefix check below must catch a stray year.
      ++n2027;
      EXPECT_TRUE(b.tanggal.starts_with("2027")) << b.tanggal;
      EXPECT_EQ(b.sumber, "SKB 3 Menteri No. 1205/3/2 Tahun 2026");
    }
    // a collective leave day says so in its name, and only then
    EXPECT_EQ(b.nama.starts_with("Cuti bersama"), b.jenis == "cuti") << b.tanggal;
  }
  EXPECT_EQ(n2026, 25);
  EXPECT_EQ(n2027, 26);
  EXPECT_EQ(baris.front().tanggal, "2026-01-01");
  EXPECT_EQ(baris.front().nama, "Tahun Baru 2026 Masehi");
  EXPECT_EQ(baris.back().tanggal, "2027-12-26");
  EXPECT_EQ(baris.back().nama, "Isra Mikraj Nabi Muhammad SAW 1449 H");
}

}  // namespace
}  // namespace kestrova
