/*
 * Runs the calendar's list, save and delete against an in-memory database holding the seeded
 * holidays of 2026 and 2027, 51 rows in all. A fixture builds that database afresh for each test
 * and pins the clock and time zone, on which the missing-year warning and the stored creation
 * times depend. Tests call the operations directly, then check both the reply and the rows left in
 * the table, so a refused call is also shown to have changed nothing. Row counts run on through a
 * test, so its steps depend on their order.
 */
#include "inti/src/libur/libur.hpp"

#include <gtest/gtest.h>

#include "inti/src/lib/skema.hpp"
#include "inti/src/lib/tanggal.hpp"

namespace kestrova {
namespace {

constexpr int64_t HARI_MS = 86'400'000;

// A fresh workspace, migrated as the program opens it; the clock stands at
// moment 1000 while the seed rows are written.
struct Libur : ::testing::Test {
  // Starts as an empty handle; SetUp moves the opened database in, and the tests use it only after
  // the migration has succeeded.
  Db db;
  void SetUp() override {
    atur_jam_uji(1000);
    auto buka = Db::buka(":memory:");
    ASSERT_TRUE(buka) << buka.error();
    db = std::move(*buka);
    auto r = buka_database(db);
    ASSERT_TRUE(r) << r.error();
    // Moved on only after the seeding, so seed rows carry 1000 as `dibuat` and can be told from
    // rows a test writes. In mid-2026 next year is 2027, which is seeded, so no warning shows by
    // default.
    pada("2026-06-15");
  }
  // Clock and zone are set through free functions, not held by the fixture, so they are put back
  // here lest one test's setting leak into the next.
  void TearDown() override {
    atur_jam_uji(std::nullopt);
    atur_zona("WIB");
  }
  // Sets the clock to 01:00 UTC of the given day, which is 08:00 in WIB and 09:00 in WITA, so the
  // local date is the one named. The date must be valid, as the result is dereferenced unchecked.
  void pada(std::string_view tanggal) { atur_jam_uji(*tanggal_ke_hari(tanggal) * HARI_MS + 3'600'000); }

  // A failed call is recorded as a test failure and yields a null JSON value, so the caller's own
  // checks still run.
  json daftar(const json& a = json::object()) {
    auto r = libur_daftar(db, a);
    EXPECT_TRUE(r) << (r ? "" : r.error());
    return r ? *r : json();
  }
  int64_t jumlah() { return db.nilai<int64_t>("SELECT count(*) FROM libur")->value_or(-1); }
  // Gives the whole row including `dibuat`, which the list operation leaves out; null when the day
  // has no row.
  json baris(std::string_view tanggal) {
    return db.satu("SELECT * FROM libur WHERE tanggal = ?1", tanggal)->value_or(json());
  }
};

// 25 days of 2026 and 26 of 2027 make the 51 that the other tests count from.
TEST_F(Libur, DaftarPerTahun) {
  EXPECT_EQ(daftar({{"tahun", "2026"}})["libur"].size(), 25u);
  EXPECT_EQ(daftar({{"tahun", "2027"}})["libur"].size(), 26u);
  // The year is matched without trimming, so one trailing space finds nothing.
  EXPECT_EQ(daftar({{"tahun", "2026 "}})["libur"].size(), 0u);
  EXPECT_EQ(daftar({{"tahun", "2025"}})["libur"].size(), 0u);
  EXPECT_EQ(daftar({{"tahun", 2026}})["libur"].size(), 51u);  // not a text: all rows

  auto d = daftar();
  EXPECT_EQ(d["libur"].size(), 51u);
  EXPECT_EQ(d["tahun"], json::array({"2026", "2027"}));
  EXPECT_EQ(d["libur"][0], (json{{"tanggal", "2026-01-01"},
                                 {"nama", "Tahun Baru 2026 Masehi"},
                                 {"jenis", "libur"},
                                 {"sumber", "SKB 3 Menteri No. 1497/2/5 Tahun 2025"}}));
  EXPECT_TRUE(d["keterangan"].get<std::string>().starts_with("Sumber: SKB Menteri Agama"));
  // ascending by date
  for (size_t i = 1; i < d["libur"].size(); ++i)
    EXPECT_LT(d["libur"][i - 1]["tanggal"], d["libur"][i]["tanggal"]);
}

TEST_F(Libur, PeringatanTahunDepan) {
  struct Kasus {
    const char* hari;
    const char* zona;
    bool ada;
    const char* tahun;
  } kasus[] = {
      {"2026-01-01", "WIB", false, ""},
      {"2026-12-31", "WIB", false, ""},
      {"2027-01-01", "WIB", true, "2028"},
      {"2027-09-01", "WIB", true, "2028"},
  };
  // The last day of 2026 still looks ahead to 2027, which is seeded; one day later the year looked
  // for is 2028, and the warning appears.
  for (const auto& k : kasus) {
    pada(k.hari);
    atur_zona(k.zona);
    auto p = daftar()["peringatan"];
    // Stops the test on a wrong size, since the text check below reads the first element.
    ASSERT_EQ(p.size(), k.ada ? 1u : 0u) << k.hari;
    if (k.ada) {
      std::string t = k.tahun;
      EXPECT_EQ(p[0], "Daftar libur tahun " + t + " belum ada. Bila SKB 3 Menteri tahun " + t +
                          " sudah terbit (biasanya September), tambahkan di sini agar lembur & "
                          "hari kerja tepat.");
    }
  }
  // once 2028 is entered the warning goes
  pada("2027-10-01");
  // A single day is enough to make a year count as present; the list does not judge whether the
  // year is complete.
  ASSERT_TRUE(libur_simpan(db, {{"tanggal", "2028-01-01"}, {"nama", "Tahun Baru"}, {"sumber", "SKB"}}));
  EXPECT_TRUE(daftar()["peringatan"].empty());
}

TEST_F(Libur, PeringatanMenurutZonaPerusahaan) {
  // 2026-12-31 16:00 UTC: still 2026 in WIB, already 2027 in WITA
  atur_jam_uji(*tanggal_ke_hari("2026-12-31") * HARI_MS + 16 * 3'600'000);
  atur_zona("WIB");
  EXPECT_TRUE(daftar()["peringatan"].empty());
  atur_zona("WITA");
  EXPECT_EQ(daftar()["peringatan"].size(), 1u);
}

TEST_F(Libur, SimpanBaruDanGanti) {
  // A known instant, so that `dibuat` can be compared exactly; it is stored as the text of the
  // milliseconds.
  atur_jam_uji(1'790'000'000'000);
  auto r = libur_simpan(db, {{"tanggal", " 2028-1-1 "}, {"nama", "  Tahun Baru 2028 Masehi "},
                             {"sumber", " SKB 3 Menteri No. 1/2/3 Tahun 2027 "}});
  ASSERT_TRUE(r) << r.error();
  // stored in its one zero-padded form, so it sorts and cuts by year as text
  EXPECT_EQ(*r, (json{{"ok", true}, {"tanggal", "2028-01-01"}}));
  EXPECT_EQ(baris("2028-01-01"), (json{{"tanggal", "2028-01-01"},
                                       {"nama", "Tahun Baru 2028 Masehi"},
                                       {"jenis", "libur"},
                                       {"sumber", "SKB 3 Menteri No. 1/2/3 Tahun 2027"},
                                       {"dibuat", "1790000000000"}}));
  EXPECT_EQ(daftar({{"tahun", "2028"}})["libur"].size(), 1u);

  // the same day again, typed differently: replaced, one row, dibuat kept
  atur_jam_uji(1'790'000'999'999);
  // The clock has moved on by 999,999 ms, so a replacement that rewrote `dibuat` would show in the
  // row below.
  ASSERT_TRUE(libur_simpan(db, {{"tanggal", "2028-01-01"}, {"nama", "Tahun Baru"},
                                {"jenis", "cuti"}, {"sumber", "Lain"}}));
  EXPECT_EQ(baris("2028-01-01"), (json{{"tanggal", "2028-01-01"},
                                       {"nama", "Tahun Baru"},
                                       {"jenis", "cuti"},
                                       {"sumber", "Lain"},
                                       {"dibuat", "1790000000000"}}));
  EXPECT_EQ(jumlah(), 52);

  // Replacing a seeded day: its `dibuat` stays at the seeding clock's 1000 and the count stays at
  // 52, the 51 seeded rows plus the one added above.
  ASSERT_TRUE(libur_simpan(db, {{"tanggal", "2026-01-01"}, {"nama", "Tahun Baru (ganti)"},
                                {"sumber", "Keputusan baru"}}));
  EXPECT_EQ(baris("2026-01-01")["nama"], "Tahun Baru (ganti)");
  EXPECT_EQ(baris("2026-01-01")["dibuat"], "1000");
  EXPECT_EQ(jumlah(), 52);
}

TEST_F(Libur, SimpanDitolak) {
  // A request that would be accepted as it stands. Each case changes or removes one key of a copy,
  // so the refusal can only come from that key.
  const json sah = {{"tanggal", "2028-05-01"}, {"nama", "Hari Buruh"}, {"jenis", "libur"}, {"sumber", "SKB"}};
  struct Kasus {
    const char* kunci;
    json nilai;  // null: the key removed
    const char* pesan;
  } kasus[] = {
      {"tanggal", nullptr, "Tanggal wajib diisi."},
      {"tanggal", "  ", "Tanggal wajib diisi."},
      {"tanggal", 20280501, "Tanggal wajib diisi."},
      {"tanggal", "2028-02-30", "Tanggal tidak valid (format TTTT-BB-HH)."},
      {"tanggal", "2028-13-01", "Tanggal tidak valid (format TTTT-BB-HH)."},
      {"tanggal", "01-05-2028", "Tanggal tidak valid (format TTTT-BB-HH)."},
      {"tanggal", "12028-05-01", "Tanggal tidak valid (format TTTT-BB-HH)."},
      {"nama", nullptr, "Nama hari libur wajib diisi."},
      {"nama", " \t", "Nama hari libur wajib diisi."},
      {"jenis", "Libur", "Jenis harus libur nasional atau cuti bersama."},
      {"jenis", " cuti", "Jenis harus libur nasional atau cuti bersama."},
      {"jenis", "", "Jenis harus libur nasional atau cuti bersama."},
      {"sumber", nullptr, "Tulis sumbernya (mis. SKB 3 Menteri No. … Tahun …), agar orang lain bisa memeriksa."},
      {"sumber", "   ", "Tulis sumbernya (mis. SKB 3 Menteri No. … Tahun …), agar orang lain bisa memeriksa."},
      {"sumber", 5, "Tulis sumbernya (mis. SKB 3 Menteri No. … Tahun …), agar orang lain bisa memeriksa."},
  };
  // A JSON null in the table means the key is erased, not sent as null, which tests the missing
  // member.
  for (const auto& k : kasus) {
    json a = sah;
    if (k.nilai.is_null())
      a.erase(k.kunci);
    else
      a[k.kunci] = k.nilai;
    auto r = libur_simpan(db, a);
    ASSERT_FALSE(r) << a.dump();
    EXPECT_EQ(r.error(), k.pesan) << a.dump();
  }
  EXPECT_EQ(jumlah(), 51);
  // the order of the checks: the date is refused before the name
  auto r = libur_simpan(db, {{"tanggal", "x"}});
  // Name and source are missing here too, so the message shows which check comes first.
  EXPECT_EQ(r.error(), "Tanggal tidak valid (format TTTT-BB-HH).");
}

TEST_F(Libur, JenisTanpaNilaiMenjadiLibur) {
  // The request has no `jenis` at all; an empty one is refused instead, as the cases above show.
  ASSERT_TRUE(libur_simpan(db, {{"tanggal", "2028-05-01"}, {"nama", "Hari Buruh"}, {"sumber", "SKB"}}));
  EXPECT_EQ(baris("2028-05-01")["jenis"], "libur");
  ASSERT_TRUE(libur_simpan(db, {{"tanggal", "2028-05-02"}, {"nama", "Cuti"}, {"jenis", "cuti"},
                                {"sumber", "SKB"}}));
  EXPECT_EQ(baris("2028-05-02")["jenis"], "cuti");
}

TEST_F(Libur, Hapus) {
  ASSERT_TRUE(libur_hapus(db, {{"tanggal", "2026-01-01"}}));
  EXPECT_EQ(jumlah(), 50);
  EXPECT_TRUE(baris("2026-01-01").is_null());
  // typed without zeros it still names the stored day
  auto r = libur_hapus(db, {{"tanggal", " 2026-1-16 "}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, (json{{"ok", true}}));
  EXPECT_EQ(jumlah(), 49);

  // The first case is the day deleted above, so deleting twice is an error, not a silent success.
  // Text that is no date is reported as not listed, while blank and null are caught earlier as a
  // missing field.
  struct Kasus {
    json tanggal;
    const char* pesan;
  } kasus[] = {
      {"2026-01-01", "Tanggal itu tidak ada di daftar libur."},
      {"2030-01-01", "Tanggal itu tidak ada di daftar libur."},
      {"bukan tanggal", "Tanggal itu tidak ada di daftar libur."},
      {"  ", "Tanggal wajib diisi."},
      {nullptr, "Tanggal wajib diisi."},
  };
  for (const auto& k : kasus) {
    auto h = libur_hapus(db, {{"tanggal", k.tanggal}});
    ASSERT_FALSE(h) << k.tanggal.dump();
    EXPECT_EQ(h.error(), k.pesan);
  }
  EXPECT_EQ(jumlah(), 49);
}

TEST_F(Libur, GalatDatabaseMenjadiTeks) {
  // With the table gone, each operation fails at its first statement. The arguments below are
  // valid so that save and delete get past their own checks and reach the database.
  ASSERT_TRUE(db.jalankan("DROP TABLE libur"));
  // The three calls run once each, in order, while the list is built; the loop then only inspects
  // their results.
  for (auto r : {libur_daftar(db, json::object()),
                 libur_simpan(db, {{"tanggal", "2028-05-01"}, {"nama", "x"}, {"sumber", "y"}}),
                 libur_hapus(db, {{"tanggal", "2028-05-01"}})}) {
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().starts_with("Galat database: ")) << r.error();
    EXPECT_NE(r.error().find("no such table"), std::string::npos) << r.error();
  }
}

}  // namespace
}  // namespace kestrova
