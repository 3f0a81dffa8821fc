/*
 * Checks the week proposal and the rounding as plain functions, then runs the schedule operations
 * against the fixture's database. Operation tests build a project, call an operation, and read the
 * outcome back either from the tables or through baca_jadwal. A helper writes start and duration
 * straight into the item table, so the reading side can also be given values that the editing
 * operation refuses. Refusal tests look at the stored rows afterwards as well as at the message,
 * because a refused call must leave the old schedule and the project's time stamp as they were.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "inti/src/rab/jadwal.hpp"
#include "inti/src/rab/uji_bantu.hpp"

namespace kestrova {
namespace {

// ---- the proposal on its own -------------------------------------------------------

TEST(UsulanJadwal, Kasus) {
  using R = RentangMinggu;
  // One row per proposal. The expected ranges can be followed by hand: in the first row section 1
  // takes weeks 1 to 8, section 2 starts 4 weeks later in week 5, and section 3 starts half of 5
  // weeks after that, 2.5 rounded up to 3, in week 8, ending in week 10.
  struct {
    const char* nama;
    std::vector<double> bobot;
    int64_t n;
    std::vector<R> hasil;
  } kasus[] = {
      // Three passes: largest end 7, then 9, then 10.
      {"50/30/20 dalam 10 minggu", {0.5, 0.3, 0.2}, 10, {{1, 8}, {5, 5}, {8, 3}}},
      {"satu bagian mengisi semua minggu", {1}, 7, {{1, 7}}},
      {"satu bagian satu minggu", {1}, 1, {{1, 1}}},
      // Every duration stays 1 and the end stays 10: all 50 passes run, then
      // the starts past week 4 are pulled back into it.
      {"sepuluh bagian sama dalam 4 minggu",
       std::vector<double>(10, 0.1),
       4,
       {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 1}, {4, 1}, {4, 1}, {4, 1}, {4, 1}, {4, 1}}},
      {"dua bagian sama dalam 3 minggu", {0.5, 0.5}, 3, {{1, 2}, {2, 2}}},
      // Pass 1 ends in week 2; the scale grows by 3/2 and pass 2 ends in 3.
      {"70/30 dalam 3 minggu", {0.7, 0.3}, 3, {{1, 3}, {3, 1}}},
      {"60/20/20 dalam 3 minggu", {0.6, 0.2, 0.2}, 3, {{1, 2}, {2, 1}, {3, 1}}},
      // A section worth less than nothing still takes one week.
      {"bobot negatif", {1.5, -0.5}, 4, {{1, 4}, {3, 1}}},
      {"tanpa bagian", {}, 5, {}},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the row's name
  // tells which one failed.
  for (const auto& k : kasus) EXPECT_EQ(usulan_jadwal(k.bobot, k.n), k.hasil) << k.nama;
}

// With NaN or infinite weights no particular split is expected. What must hold is the range: start
// and duration at least 1 and the last week no later than 12, since callers store these numbers as
// they come.
TEST(UsulanJadwal, BobotBukanAngkaTetapDalamRentang) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const auto& bobot : {std::vector<double>{nan, 0.5}, std::vector<double>{inf, 1, -inf}}) {
    for (const auto& r : usulan_jadwal(bobot, 12)) {
      EXPECT_GE(r.mulai, 1);
      EXPECT_GE(r.durasi, 1);
      EXPECT_LE(r.mulai + r.durasi - 1, 12);
    }
  }
}

// Halves go away from zero on both sides, so 2.5 gives 3 and -2.5 gives -3. Values beyond 64 bits
// must land on the limits, because converting such a double to an integer directly is undefined in
// C++.
TEST(UsulanJadwal, BulatMinggu) {
  EXPECT_EQ(bulat_minggu(2.5), 3);
  EXPECT_EQ(bulat_minggu(0.4), 0);
  EXPECT_EQ(bulat_minggu(-2.5), -3);
  EXPECT_EQ(bulat_minggu(std::nan("")), 0);
  EXPECT_EQ(bulat_minggu(1e300), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(bulat_minggu(-1e300), std::numeric_limits<int64_t>::min());
}

// ---- the operations ----------------------------------------------------------------------

class Jadwal : public uji::RuangKerja {
 protected:
  // First row of a query as an object. The result has two layers, a database failure outside and
  // "no row" inside; both record a test failure and yield null, so the caller carries on and its
  // own comparison fails too.
  json baris(const std::string& q) {
    auto r = db.satu(q);
    EXPECT_TRUE(r && *r) << q;
    return r && *r ? **r : json();
  }
  json rentang(const std::string& id) { return baris("SELECT mulai, durasi FROM item WHERE id = '" + id + "'"); }
  // Reads the schedule where success is expected; tests of refusals call baca_jadwal themselves to
  // get at the error.
  json baca(const std::string& proyek_id = "p") {
    auto r = baca_jadwal(db, json{{"proyek_id", proyek_id}});
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  // Stores the values unchecked and leaves `diubah` alone, so a test can set up a start of 0, half
  // a schedule or a huge duration and still use the stamp to see whether an operation wrote. The
  // ASSERT leaves this helper only, not the test that called it.
  void jadwalkan(const std::string& id, const json& mulai, const json& durasi) {
    auto r = db.ubah("UPDATE item SET mulai = ?2, durasi = ?3 WHERE id = ?1", id, mulai, durasi);
    ASSERT_TRUE(r) << r.error();
  }
  // Sections a (50), b (30, two items), an empty one, and c (20), priced by
  // hand so that the subtotal is 100.
  void tiga_bagian() {
    proyek("p");
    bagian("a", "p", 1, "Persiapan");
    bagian("b", "p", 2, "Struktur");
    bagian("kosong", "p", 3);
    bagian("c", "p", 4, "Finishing");
    // Volume times hand price gives the amounts: a1 is 1 × 50, b1 is 1 × 10, b2 is 2 × 10 and c1
    // is 4 × 5. With a subtotal of 100 an amount is also its weight in percent.
    item("a1", "p", "a", 1, nullptr, 1, 50);
    item("b1", "p", "b", 1, nullptr, 1, 10);
    item("b2", "p", "b", 2, nullptr, 2, 10);
    item("c1", "p", "c", 1, nullptr, 4, 5);
  }
};

TEST_F(Jadwal, OtomatisPerBagian) {
  tiga_bagian();
  // The number of weeks is passed as text on purpose: numeric text must count as a number. The
  // section shares are 0.5, 0.3 and 0.2, so the ranges expected below are those of the first
  // proposal case.
  auto r = jadwal_otomatis(db, json{{"proyek_id", "p"}, {"minggu", "10"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, (json{{"ok", true}}));
  EXPECT_EQ(rentang("a1"), (json{{"mulai", 1}, {"durasi", 8}}));
  // Items take the range of their section and do not divide it: b1 and b2 differ in amount, yet
  // both get weeks 5 to 9.
  EXPECT_EQ(rentang("b1"), (json{{"mulai", 5}, {"durasi", 5}}));
  EXPECT_EQ(rentang("b2"), (json{{"mulai", 5}, {"durasi", 5}}));
  EXPECT_EQ(rentang("c1"), (json{{"mulai", 8}, {"durasi", 3}}));
  json p = baris("SELECT waktu_minggu, diubah FROM proyek WHERE id = 'p'");
  EXPECT_EQ(p["waktu_minggu"], 10);
  // Rows from the fixture carry the stamp "1", so any other value shows that the operation touched
  // the project.
  EXPECT_NE(p["diubah"], "1");
  EXPECT_EQ(baris("SELECT count(*) AS n FROM item WHERE diubah <> '1'")["n"], 0);  // items' own time stays

  // The plan now covers the whole subtotal.
  json j = baca();
  EXPECT_EQ(j["jumlah_minggu"], 10);
  EXPECT_EQ(j["belum_dijadwal"], 0);
  // Compared with a tolerance because the total is built up from weekly fractions in floating
  // point.
  EXPECT_NEAR(j["kumulatif"].back().get<double>(), 100, 1e-9);
}

// A subtotal of 0 gives no shares to work from, so the sections count equally. The result is that
// of two equal sections in 3 weeks, and the volumes 3 and 1 have no influence.
TEST_F(Jadwal, OtomatisTanpaHargaMembagiRata) {
  proyek("p");
  bagian("a", "p", 1);
  bagian("b", "p", 2);
  item("a1", "p", "a", 1, nullptr, 3);  // free items priced 0
  item("b1", "p", "b", 1, nullptr, 1);
  ASSERT_TRUE(jadwal_otomatis(db, json{{"proyek_id", "p"}, {"minggu", 3}}));
  EXPECT_EQ(rentang("a1"), (json{{"mulai", 1}, {"durasi", 2}}));
  EXPECT_EQ(rentang("b1"), (json{{"mulai", 2}, {"durasi", 2}}));
}

TEST_F(Jadwal, OtomatisDitolakTanpaPerubahan) {
  tiga_bagian();
  proyek("kosong-p");
  bagian("k", "kosong-p", 1);
  // Gives a1 a schedule beforehand; otherwise a refused call that cleared the old values would
  // look the same as one that left them.
  jadwalkan("a1", 2, 3);
  struct {
    json args;
    const char* galat;
  } kasus[] = {
      {{{"minggu", 10}}, "Proyek wajib diisi."},
      {{{"proyek_id", "p"}}, "Isi waktu pelaksanaan dalam minggu (1–520)."},
      {{{"proyek_id", "p"}, {"minggu", "sepuluh"}}, "Isi waktu pelaksanaan dalam minggu (1–520)."},
      {{{"proyek_id", "p"}, {"minggu", 0.4}}, "Isi waktu pelaksanaan dalam minggu (1–520)."},
      {{{"proyek_id", "p"}, {"minggu", 520.5}}, "Isi waktu pelaksanaan dalam minggu (1–520)."},
      {{{"proyek_id", "x"}, {"minggu", 10}}, "Proyek tidak ditemukan."},
      {{{"proyek_id", "kosong-p"}, {"minggu", 10}}, "RAB masih kosong."},
  };
  // The limits apply after rounding: 0.4 becomes 0 and 520.5 becomes 521, both outside 1 to 520.
  // The project `kosong-p` does have a section, but no item, and that still counts as an empty
  // estimate.
  for (const auto& k : kasus) {
    auto r = jadwal_otomatis(db, k.args);
    ASSERT_FALSE(r) << k.args.dump();
    EXPECT_EQ(r.error(), k.galat);
  }
  EXPECT_EQ(rentang("a1"), (json{{"mulai", 2}, {"durasi", 3}}));
  EXPECT_EQ(rentang("b1"), (json{{"mulai", nullptr}, {"durasi", nullptr}}));
  EXPECT_EQ(baris("SELECT waktu_minggu, diubah FROM proyek WHERE id = 'p'"),
            (json{{"waktu_minggu", nullptr}, {"diubah", "1"}}));

  // Half a week rounds up to one.
  ASSERT_TRUE(jadwal_otomatis(db, json{{"proyek_id", "p"}, {"minggu", 0.5}}));
  // The last section shows the fitting best: with one week available it cannot start after the
  // others and shares week 1 with them.
  EXPECT_EQ(rentang("c1"), (json{{"mulai", 1}, {"durasi", 1}}));
}

TEST_F(Jadwal, OtomatisGagalDiTengahMengembalikanJadwalLama) {
  tiga_bagian();
  jadwalkan("a1", 2, 3);
  // Makes the database refuse the update of c1 alone, so the operation fails although its
  // arguments are valid and the other items can be written.
  sql("CREATE TRIGGER tolak BEFORE UPDATE OF mulai ON item WHEN NEW.id = 'c1' "
      "BEGIN SELECT RAISE(ABORT, 'ditolak'); END;");
  auto r = jadwal_otomatis(db, json{{"proyek_id", "p"}, {"minggu", 10}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().rfind("Galat database: ", 0), 0u) << r.error();
  // Both the earlier schedule of a1 and the empty one of b1 must be back, so the item updates have
  // to stand or fall together.
  EXPECT_EQ(rentang("a1"), (json{{"mulai", 2}, {"durasi", 3}}));
  EXPECT_EQ(rentang("b1"), (json{{"mulai", nullptr}, {"durasi", nullptr}}));
  // A transaction left open here would hold up later writes on the same connection.
  EXPECT_FALSE(db.dalam_transaksi());
}

TEST_F(Jadwal, BacaRencanaMingguan) {
  tiga_bagian();
  jadwalkan("a1", 1, 2);   // 50 % over weeks 1–2
  jadwalkan("b1", 2, 1);   // 10 % in week 2
  jadwalkan("b2", 0, 6);   // not scheduled, yet reaches week 5
  jadwalkan("c1", 3, nullptr);
  json j = baca();
  // The furthest week comes from b2: start 0 plus 6 weeks ends in week 5. An item can thus
  // lengthen the view while adding nothing to the plan.
  EXPECT_EQ(j["jumlah_minggu"], 5);
  EXPECT_EQ(j["waktu_minggu"], nullptr);
  // Counts b2, whose start is below 1, and c1, which has no duration. An item needs both values,
  // each at least 1, to enter the plan.
  EXPECT_EQ(j["belum_dijadwal"], 2);
  EXPECT_EQ(j["sub"], 100.0);
  // a1 spreads 50 % evenly, 25 a week, and b1 adds its 10 % to week 2, making 35.
  EXPECT_EQ(j["minggu"], (json{25.0, 35.0, 0.0, 0.0, 0.0}));
  // The curve stays at 60 because the other 40 % belongs to the two unscheduled items; the running
  // total is not scaled up to 100.
  EXPECT_EQ(j["kumulatif"], (json{25.0, 60.0, 60.0, 60.0, 60.0}));
  ASSERT_EQ(j["item"].size(), 4u);
  EXPECT_EQ(j["item"][0], (json{{"id", "a1"},
                                {"no", "I.1"},
                                {"uraian", "Uraian a1"},
                                {"jumlah", 50.0},
                                {"bagian", "Persiapan"},
                                {"bobot", 50.0},
                                {"mulai", 1},
                                {"durasi", 2}}));
  EXPECT_EQ(j["item"][2]["bagian"], "Struktur");
  EXPECT_EQ(j["item"][2]["mulai"], 0);
  EXPECT_EQ(j["item"][3]["no"], "IV.1");  // the empty section keeps its number
  EXPECT_EQ(j["item"][3]["durasi"], nullptr);
}

// The view is as long as the larger of the execution time and the last week an item reaches, and
// at least 1 week.
TEST_F(Jadwal, JumlahMingguDariWaktuDanItem) {
  tiga_bagian();
  ASSERT_TRUE(jadwal_waktu(db, json{{"proyek_id", "p"}, {"minggu", 16}}));
  json j = baca();
  EXPECT_EQ(j["jumlah_minggu"], 16);
  EXPECT_EQ(j["waktu_minggu"], 16);
  EXPECT_EQ(j["minggu"], json(std::vector<double>(16, 0.0)));
  EXPECT_EQ(j["belum_dijadwal"], 4);

  jadwalkan("c1", 15, 6);
  // Weeks 15 to 20 run past the execution time of 16, so the item decides: 15 + 6 - 1 = 20.
  EXPECT_EQ(baca()["jumlah_minggu"], 20);

  ASSERT_TRUE(jadwal_waktu(db, json{{"proyek_id", "p"}, {"minggu", nullptr}}));
  jadwalkan("c1", nullptr, nullptr);
  j = baca();
  EXPECT_EQ(j["jumlah_minggu"], 1);
  EXPECT_EQ(j["waktu_minggu"], nullptr);
}

TEST_F(Jadwal, BacaTanpaSubtotalDanDataRusak) {
  proyek("p");
  bagian("a", "p", 1);
  item("a1", "p", "a", 1, nullptr, 1);
  item("a2", "p", "a", 2, nullptr, 1);
  jadwalkan("a1", 1, 2);
  // A value no operation writes, as a damaged file could hold: the view
  // stops at the furthest week the limits allow.
  jadwalkan("a2", 3, std::numeric_limits<int64_t>::max());
  json j = baca();
  EXPECT_EQ(j["sub"], 0.0);
  // Items without a price leave a subtotal of 0, and the weight must then be 0 and not the NaN of
  // 0 / 0.
  EXPECT_EQ(j["item"][0]["bobot"], 0.0);
  // A start of at most 520 with a duration of at most 520 ends no later than 520 + 520 - 1 = 1039.
  // Adding the stored duration to the start unbounded would overflow, and the week arrays are
  // sized by this number.
  EXPECT_EQ(j["jumlah_minggu"], 1039);
  EXPECT_EQ(j["minggu"].size(), 1039u);
  EXPECT_EQ(j["kumulatif"].back(), 0.0);
  auto r = baca_jadwal(db, json::object());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Proyek wajib diisi.");
  r = baca_jadwal(db, json{{"proyek_id", "x"}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Proyek tidak ditemukan.");
}

TEST_F(Jadwal, UbahSatuItem) {
  tiga_bagian();
  ASSERT_TRUE(ubah_jadwal(db, json{{"id", "a1"}, {"mulai", 2.5}, {"durasi", "4"}}));
  EXPECT_EQ(rentang("a1"), (json{{"mulai", 3}, {"durasi", 4}}));
  // Editing one item renews the stamp of the item and of its project, whereas jadwal_otomatis
  // renews the project's alone.
  EXPECT_NE(baris("SELECT diubah FROM item WHERE id = 'a1'")["diubah"], "1");
  EXPECT_NE(baris("SELECT diubah FROM proyek WHERE id = 'p'")["diubah"], "1");
  ASSERT_TRUE(ubah_jadwal(db, json{{"id", "a1"}, {"durasi", 520}}));
  // An absent value keeps what is stored. The limit of 520 holds for each value by itself and not
  // for the end: weeks 3 to 522 are accepted.
  EXPECT_EQ(rentang("a1"), (json{{"mulai", 3}, {"durasi", 520}}));
  // Nothing numeric: nothing changes (there is no clearing here).
  ASSERT_TRUE(ubah_jadwal(db, json{{"id", "a1"}, {"mulai", nullptr}, {"durasi", "lama"}}));
  EXPECT_EQ(rentang("a1"), (json{{"mulai", 3}, {"durasi", 520}}));
}

TEST_F(Jadwal, UbahDitolakTanpaPerubahan) {
  tiga_bagian();
  jadwalkan("a1", 2, 3);
  struct {
    json args;
    const char* galat;
  } kasus[] = {
      {{{"mulai", 1}}, "Pekerjaan wajib diisi."},
      {{{"id", "x"}, {"mulai", 1}}, "Pekerjaan tidak ditemukan."},
      {{{"id", "a1"}, {"mulai", 0}}, "Minggu mulai dan durasi minimal 1."},
      {{{"id", "a1"}, {"mulai", 4}, {"durasi", 0.4}}, "Minggu mulai dan durasi minimal 1."},
      {{{"id", "a1"}, {"durasi", 521}}, "Jadwal maksimal 520 minggu."},
      {{{"id", "a1"}, {"mulai", 520.5}, {"durasi", 1}}, "Jadwal maksimal 520 minggu."},
      // Both bounds are checked on both values, the lower bound first.
      {{{"id", "a1"}, {"mulai", 600}, {"durasi", -1}}, "Minggu mulai dan durasi minimal 1."},
  };
  // Rounding comes before the bounds here too: a duration of 0.4 is refused as 0, and a start of
  // 520.5 as 521.
  for (const auto& k : kasus) {
    auto r = ubah_jadwal(db, k.args);
    ASSERT_FALSE(r) << k.args.dump();
    EXPECT_EQ(r.error(), k.galat);
  }
  EXPECT_EQ(rentang("a1"), (json{{"mulai", 2}, {"durasi", 3}}));
  EXPECT_EQ(baris("SELECT diubah FROM proyek WHERE id = 'p'")["diubah"], "1");
}

TEST_F(Jadwal, WaktuPelaksanaan) {
  proyek("p");
  struct {
    json minggu;  // null: key absent
    bool ok;
    // What the column holds after this step. The rows share one project and build on each other,
    // so their order matters: the two refused values must leave the 520 of the first row in place.
    json tersimpan;
  } kasus[] = {
      {520.4, true, 520}, {0.4, false, 520}, {520.5, false, 520}, {"12", true, 12},
      {nullptr, true, nullptr}, {1, true, 1}, {"dua", true, nullptr},
  };
  for (const auto& k : kasus) {
    json args{{"proyek_id", "p"}};
    if (!k.minggu.is_null()) args["minggu"] = k.minggu;
    auto r = jadwal_waktu(db, args);
    // A number out of range is an error, but text that is no number clears the field, as "dua"
    // does after 1 was stored. jadwal_otomatis refuses the same kind of text.
    EXPECT_EQ(r.has_value(), k.ok) << k.minggu.dump();
    if (!r) {
      EXPECT_EQ(r.error(), "Waktu pelaksanaan 1–520 minggu.");
    }
    EXPECT_EQ(baris("SELECT waktu_minggu FROM proyek WHERE id = 'p'")["waktu_minggu"], k.tersimpan)
        << k.minggu.dump();
  }
  // Setting the execution time leaves the project's stamp alone, unlike the other two writing
  // operations.
  EXPECT_EQ(baris("SELECT diubah FROM proyek WHERE id = 'p'")["diubah"], "1");
  auto r = jadwal_waktu(db, json{{"minggu", 3}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Proyek wajib diisi.");
}

}  // namespace
}  // namespace kestrova
