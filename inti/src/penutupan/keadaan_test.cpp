/*
 * Checks the small readers that the hand-over and archive operations share: the archive date with
 * its refusal of writes, the planned FHO day, and the optional date argument. Each test puts rows
 * into the fixture's `db`, calls one reader and compares the answer. The case tables fold an
 * error, a value and "none" into one text, so that a single comparison tells them apart.
 */
#include <gtest/gtest.h>

#include "inti/src/penutupan/uji_penutupan.hpp"

namespace kestrova::uji {
namespace {

class Keadaan : public UjiPenutupan {};

TEST_F(Keadaan, ArsipProyek) {
  EXPECT_EQ(*baca_tutup_arsip(db, "tidak-ada"), std::nullopt);
  EXPECT_TRUE(cek_belum_diarsipkan(db, "p1"));
  sql("UPDATE proyek SET tutup_arsip = '2026-09-01' WHERE id = 'p1'");
  EXPECT_EQ(*baca_tutup_arsip(db, "p1"), "2026-09-01");
  auto r = cek_belum_diarsipkan(db, "p1");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(),
            "Proyek sudah diarsipkan (selesai). Direktur dapat membuka arsip di tab Penutupan bila perlu diubah.");
}

TEST_F(Keadaan, RencanaFho) {
  // The first row adds 180 + 10 days to 1 March and lands on 7 September. In the row with two huge
  // numbers the sum, 8e18, still fits int64_t, so it tests the calendar limit.
  struct Kasus {
    std::string status, ba;
    json pelihara, kontrak;
    int64_t perpanjang;
    std::string hasil;  // "" for none
  } kasus[] = {
      {"disetujui", "2025-03-01", nullptr, 180, 10, "2025-09-07"},  // 190 days on
      {"disetujui", "2025-03-01", 0, 180, 10, "2025-03-11"},        // the record's 0 stands
      {"disetujui", "2025-03-01", -5, 180, 0, "2025-02-24"},
      {"disetujui", "2025-03-01", nullptr, 0, 3, "2025-03-04"},
      {"disetujui", "2025-03-01", nullptr, nullptr, 0, "2025-03-01"},
      {"diajukan", "2025-03-01", 90, 180, 0, ""},
      {"disetujui", "", 90, 180, 0, ""},
      {"disetujui", "2025-03-01", int64_t{4'000'000'000'000'000'000}, 180, int64_t{4'000'000'000'000'000'000}, ""},
      {"disetujui", "9999-12-01", 90, 180, 0, ""},  // past the calendar
  };
  for (const auto& k : kasus) {
    // The previous case's record goes first, so the reader finds just this case's PHO.
    sql("DELETE FROM serah_terima");
    serah("pho", {{"status", k.status}, {"ba_tanggal", k.ba}, {"pelihara_hari", k.pelihara},
                  {"perpanjang_hari", k.perpanjang}});
    atur("kontrak", "proyek_id", "p1", {{"pemeliharaan_hari", k.kontrak}});
    auto r = hitung_rencana_fho(db, "p1");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r ? tanggal_dari_hari(**r) : std::string(), k.hasil) << k.status << " " << k.ba << " " << k.pelihara;
  }
  sql("DELETE FROM serah_terima");
  // No record at all is "none", not an error.
  EXPECT_EQ(*hitung_rencana_fho(db, "p1"), std::nullopt);
}

TEST_F(Keadaan, TanggalOpsional) {
  struct Kasus {
    json nilai;
    std::string hasil;  // "(tidak ada)" for none
  } kasus[] = {
      {nullptr, "(tidak ada)"},
      {20260101, "(tidak ada)"},
      {"", ""},
      {"   ", ""},
      {" 2026-3-5 ", "2026-03-05"},
      {"2026-13-01", "Tanggal BA tidak valid (format TTTT-BB-HH)."},
      {"2026-02-30", "Tanggal BA tidak valid (format TTTT-BB-HH)."},
      {"5 Maret 2026", "Tanggal BA tidak valid (format TTTT-BB-HH)."},
  };
  for (const auto& k : kasus) {
    json args = {{"t", k.nilai}};
    auto r = tanggal_opsional(args, "t", "Tanggal BA");
    // "(tidak ada)" keeps an absent argument apart from an empty text, which callers store.
    std::string dapat = !r ? r.error() : *r ? **r : "(tidak ada)";
    EXPECT_EQ(dapat, k.hasil) << k.nilai.dump();
  }
  EXPECT_EQ(*tanggal_opsional(json::object(), "t", "x"), std::nullopt);
}

}  // namespace
}  // namespace kestrova::uji
