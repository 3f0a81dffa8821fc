// Equipment: the rental charge rule, saving a unit, the list with what
// reports name but nobody registered, and the performance view.
#include <gtest/gtest.h>

#include <set>

#include "inti/src/keuangan/alat.hpp"
#include "inti/src/keuangan/alat_dalam.hpp"
#include "inti/src/keuangan/utang.hpp"
#include "inti/src/lapangan/uji_lapangan.hpp"
#include "inti/src/lib/tanggal.hpp"

namespace kestrova::uji {
namespace {

// Builds a rented unit whose identity is fixed and whose terms alone vary, so a table row states
// just what the charge rule depends on. It goes straight to hitung_sewa_alat without a database;
// the tests on UjiAlat save their units through alat_simpan instead.
BarisAlat unit(std::string cara, double tarif, double jam_min = 0, double mob = 0,
               std::optional<std::string> mulai = std::nullopt, std::optional<std::string> selesai = std::nullopt) {
  BarisAlat a;
  a.id = "alat-0001";
  a.nama = "Excavator";
  a.milik = "sewa";
  a.rekanan_id = "sup-0001";
  a.cara = std::move(cara);
  a.tarif = tarif;
  a.jam_min = jam_min;
  a.mob = mob;
  a.mulai = std::move(mulai);
  a.selesai = std::move(selesai);
  return a;
}

// The texts are literals: the line only views them.
PakaiAlat pakai(std::string_view tanggal, double jam, double jumlah = 1, std::string_view lap = "lap-x") {
  return PakaiAlat{tanggal, jam, jumlah, lap};
}

// Today 2025-02-15 for the open-ended monthly rent.
struct HariUji {
  // The clock is set to the date's day number in milliseconds plus one hour. The date is
  // dereferenced unchecked, so it has to be a valid one; the destructor withdraws the setting,
  // which keeps one test's day out of the next.
  explicit HariUji(const char* t) { atur_jam_uji(*tanggal_ke_hari(t) * 86'400'000 + 3'600'000); }
  ~HariUji() { atur_jam_uji(std::nullopt); }
};

TEST(HitungSewaAlat, TabelCara) {
  // The object needs a name: a temporary would be destroyed at the end of this statement and take
  // the fixed day with it before the first case runs.
  HariUji hari("2025-02-15");
  // biaya is the whole charge with mobilisation and biaya_pakai the part without it. bulan is JSON
  // so that it can be null for the ways of charging that count no months, and rincian is the
  // number of per-line charges expected.
  struct Kasus {
    const char* nama;
    BarisAlat alat;
    std::vector<PakaiAlat> pakai;
    double biaya, biaya_pakai, jam, jam_tagih;
    int64_t hari;
    json bulan;
    size_t rincian;
  };
  // Worked hours are 8 + 3 + 0 + 5 × 2 = 21. With a minimum of 8 the billed hours are 8 + 8 + 0 +
  // 8 × 2 = 32: the minimum applies to each unit, and a line of 0 hours is not raised. At 250,000
  // that makes 8,000,000 over four dates.
  const std::vector<PakaiAlat> empat = {pakai("2025-01-02", 8), pakai("2025-01-03", 3), pakai("2025-01-04", 0, 2),
                                        pakai("2025-01-05", 5, 2)};
  // A daily rent charges per line, while hari counts distinct dates: two lines of one date cost
  // 200,000 with hari 1. A monthly rent charges started blocks of 30 days with both end dates
  // counted, so 30 days are one month and 31 are two; before its start it charges no month but
  // still the mobilisation. A lump sum falls due whole once there is a usage line or a start date,
  // and until then only the mobilisation is charged.
  const std::vector<Kasus> kasus = {
      {"jam dengan jam minimum", unit("jam", 250000, 8), empat, 8000000, 8000000, 21, 32, 4, nullptr, 3},
      {"hari menagih baris 0 jam", unit("hari", 100000), {pakai("2025-01-02", 0)}, 100000, 100000, 0, 0, 1, nullptr, 1},
      {"tanggal sama dua kali", unit("hari", 100000), {pakai("2025-01-02", 4), pakai("2025-01-02", 4)}, 200000, 200000,
       8, 8, 1, nullptr, 2},
      {"tanggal tidak urut", unit("hari", 100000), {pakai("2025-01-03", 1), pakai("2025-01-02", 1), pakai("2025-01-03", 1)},
       300000, 300000, 3, 3, 2, nullptr, 3},
      {"bulan 30 hari", unit("bulan", 1000000, 0, 0, "2025-01-01", "2025-01-30"), {}, 1000000, 1000000, 0, 0, 0, 1, 0},
      {"bulan 31 hari", unit("bulan", 1000000, 0, 0, "2025-01-01", "2025-01-31"), {}, 2000000, 2000000, 0, 0, 0, 2, 0},
      // 2025-01-01 to today 2025-02-15: 46 days, two started months.
      {"bulan tanpa selesai", unit("bulan", 1000000, 0, 0, "2025-01-01"), {}, 2000000, 2000000, 0, 0, 0, 2, 0},
      {"bulan belum mulai", unit("bulan", 1000000, 0, 300000.4, "2025-03-01"), {}, 300000, 0, 0, 0, 0, 0, 0},
      {"bulan selesai sebelum mulai", unit("bulan", 1000000, 0, 0, "2025-01-10", "2025-01-09"), {}, 0, 0, 0, 0, 0, 0, 0},
      {"lumsum tanpa pakai dan mulai", unit("lumsum", 5000000, 0, 250000), {}, 250000, 0, 0, 0, 0, nullptr, 0},
      {"lumsum dengan pakai", unit("lumsum", 5000000), {pakai("2025-01-02", 2)}, 5000000, 5000000, 2, 2, 1, nullptr, 0},
      {"lumsum dengan mulai", unit("lumsum", 5000000, 0, 0, "2025-01-01"), {}, 5000000, 5000000, 0, 0, 0, nullptr, 0},
      {"pembulatan dengan mob", unit("jam", 1250.4, 0, 0.2), {pakai("2025-01-02", 1)}, 1251, 1250, 1, 1, 1, nullptr, 1},
      {"setengah dibulatkan naik", unit("jam", 1250.5), {pakai("2025-01-02", 1)}, 1251, 1251, 1, 1, 1, nullptr, 1},
  };
  for (const auto& k : kasus) {
    // Names the row in a failure message, since all rows share the same expectations.
    SCOPED_TRACE(k.nama);
    auto s = hitung_sewa_alat(k.alat, k.pakai);
    EXPECT_DOUBLE_EQ(s.biaya, k.biaya);
    // The two amounts are rounded separately: 1250.4 alone gives 1250, while 1250.4 + 0.2 = 1250.6
    // gives a biaya of 1251. Adding the mobilisation to the rounded part would lose that rupiah.
    EXPECT_EQ(s.pakai["biaya_pakai"], k.biaya_pakai);
    EXPECT_EQ(s.pakai["jam"], k.jam);
    EXPECT_EQ(s.pakai["jam_tagih"], k.jam_tagih);
    EXPECT_EQ(s.pakai["hari"], k.hari);
    EXPECT_EQ(s.pakai["bulan"], k.bulan);
    // The mobilisation is reported as agreed, without rounding: 300000.4 stays so here although
    // biaya shows 300000.
    EXPECT_EQ(s.pakai["mob"], k.alat.mob);
    EXPECT_EQ(s.rincian.size(), k.rincian);
  }
  // The per-line charges the profit report spreads: 8, 8 (3 raised to the
  // minimum) and 2 × 5 hours.
  auto s = hitung_sewa_alat(unit("jam", 250000, 8), empat);
  // The line of 4 January with 0 hours has no entry, so index 2 is 5 January. The size is asserted
  // because the lines below index into the vector.
  ASSERT_EQ(s.rincian.size(), 3u);
  EXPECT_EQ(s.rincian[1].tanggal, "2025-01-03");
  EXPECT_DOUBLE_EQ(s.rincian[1].nilai, 2000000);
  EXPECT_DOUBLE_EQ(s.rincian[2].nilai, 4000000) << "5 hours raised to 8, two units";
}

TEST(AngkaTakNegatif, Tabel) {
  // An empty hasil stands for a refusal, which keeps it apart from an accepted 0.
  struct Kasus {
    json nilai;
    std::optional<double> hasil;
  };
  // A blank text counts as not filled in and gives 0, while a word is refused. Dots in a typed
  // number separate thousands, so "1.250.000" is 1250000. A boolean is refused instead of being
  // taken as 1.
  const std::vector<Kasus> kasus = {{nullptr, 0}, {"   ", 0}, {"0", 0}, {"1.250.000", 1250000}, {2.5, 2.5},
                                    {-5, std::nullopt}, {"lima", std::nullopt}, {true, std::nullopt},
                                    {json::array(), std::nullopt}};
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.nilai.dump());
    auto r = angka_tak_negatif(json{{"tarif", k.nilai}}, "tarif", "Tarif");
    if (k.hasil) {
      ASSERT_TRUE(r) << r.error();
      EXPECT_DOUBLE_EQ(*r, *k.hasil);
    } else {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), "Tarif harus angka tidak negatif.");
    }
  }
  // The object has no such key, which counts as absent.
  EXPECT_EQ(*angka_tak_negatif(json{{"x", 1}}, "tarif", "Tarif"), 0);
  // Arguments that are no object at all have no members either, so the answer is 0 and not an
  // error.
  EXPECT_EQ(*angka_tak_negatif(json::array(), "tarif", "Tarif"), 0);
}

// A contracted project with a lessor and reports sent and approved through
// the daily-report operations.
class UjiAlat : public Lapangan {
 protected:
  // The base set-up comes first because the two steps after it work on the fixture's database. The
  // lessor has to exist before a unit can refer to it, and p2 serves the checks that units are
  // kept apart by project.
  void SetUp() override {
    Lapangan::SetUp();
    sql("INSERT INTO pemasok(id, nama, dibuat) VALUES ('sup-0001', 'CV Sewa Jaya', '1')");
    proyek("p2");
  }
  // Lays the given arguments over a valid rented unit, the given value winning for a key in both,
  // so a test names only what it is about. A refusal comes back as a JSON text holding the message
  // and does not fail the test; success gives the operation's own reply. With no cara given the
  // unit is charged by the hour.
  json simpan(json args) {
    json a = {{"proyek_id", "p1"}, {"milik", "sewa"}, {"rekanan_id", "sup-0001"}, {"tarif", 250000}};
    a.update(args);
    auto r = alat_simpan(db, a);
    return r ? *r : json(r.error());
  }
  // Tells the outcomes apart by type: a text is the refusal message, anything else is a success,
  // shown as a marker that no message equals.
  std::string tolakan(json args) {
    json r = simpan(std::move(args));
    return r.is_string() ? r.get<std::string>() : "(berhasil)";
  }
  // One approved report of the date with these equipment lines.
  void lapor(const std::string& id, const std::string& tanggal, const json& alat, bool setujui = true) {
    kirim(laporan(id, {{"tanggal", tanggal}, {"absen", json::array()}, {"catatan", "kerja tanah"}, {"alat", alat}}));
    // Without this step the report stays pending, and the equipment readers take approved reports
    // only.
    if (setujui) periksa(id, "setujui");
  }
  // Lays extra arguments over project p1. A refusal is recorded as a failure without stopping the
  // test, and null is returned so that the caller's own checks still run.
  json daftar(json tambahan = json::object()) {
    json a = {{"proyek_id", "p1"}};
    a.update(tambahan);
    auto r = alat_daftar(db, a);
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  // Hands back the rows alone, without the object around them, in the order of the name keys.
  json kinerja() {
    auto r = alat_kinerja(db, {{"proyek_id", "p1"}});
    EXPECT_TRUE(r) << r.error();
    return r ? (*r)["alat"] : json();
  }
};

TEST_F(UjiAlat, SimpanMenolakDenganPesanLangkahnya) {
  // The name has two inner blanks, yet the rows below that spell it with one blank or a tab must
  // still collide with it.
  ASSERT_EQ(simpan({{"id", "alat-0001"}, {"nama", "Excavator  PC200"}}), json({{"id", "alat-0001"}}));
  // The same name is accepted in another project, so names are unique per project only. This unit
  // is also what the row with alat-0099 needs: an id that exists but belongs to p2.
  ASSERT_EQ(tolakan({{"proyek_id", "p2"}, {"id", "alat-0099"}, {"nama", "Excavator PC200"}}), "(berhasil)");
  struct Kasus {
    json args;
    std::string pesan;
  };
  // Most rows change one thing on valid defaults, so the message shows which check refused. The
  // first row has neither project nor name and must name the project, which fixes the order of
  // those checks. A tariff of "" is read as 0 and then refused as missing, while "mahal" is
  // refused as no number. The quoted name loses its outer blanks but keeps its inner tab as typed.
  const std::vector<Kasus> kasus = {
      {{{"proyek_id", " "}, {"id", "alat-0002"}}, "Proyek wajib diisi."},
      {{{"id", "alat 2"}, {"nama", "Dump"}}, "Nomor alat tidak valid."},
      {{{"id", "alat-0099"}, {"nama", "Dump"}}, "Data alat tidak cocok dengan proyeknya."},
      {{{"id", "alat-0002"}}, "Nama alat wajib diisi."},
      // The same name key: inner blanks, case, and a non-ASCII capital.
      {{{"id", "alat-0002"}, {"nama", "excavator pc200"}},
       "Alat \"excavator pc200\" sudah ada di daftar. Beri nama pembeda (mis. \"excavator pc200 2\")."},
      {{{"id", "alat-0002"}, {"nama", " EXCAVATOR\tPC200 "}},
       "Alat \"EXCAVATOR\tPC200\" sudah ada di daftar. Beri nama pembeda (mis. \"EXCAVATOR\tPC200 2\")."},
      {{{"id", "alat-0002"}, {"nama", "Dump"}, {"milik", "pinjam"}}, "Kepemilikan: sewa atau milik sendiri."},
      {{{"id", "alat-0002"}, {"nama", "Dump"}, {"rekanan_id", "  "}}, "Alat sewa: pilih pemilik/penyewa (rekanan)."},
      {{{"id", "alat-0002"}, {"nama", "Dump"}, {"cara", "minggu"}}, "Cara tarif: per jam, per hari, per bulan, atau lumsum."},
      {{{"id", "alat-0002"}, {"nama", "Dump"}, {"tarif", "mahal"}}, "Tarif harus angka tidak negatif."},
      {{{"id", "alat-0002"}, {"nama", "Dump"}, {"tarif", ""}},
       "Isi tarif dari perjanjian sewa (atau tarif internal untuk alat milik sendiri)."},
      {{{"id", "alat-0002"}, {"nama", "Dump"}, {"jam_min", 25}}, "Jam minimum per hari paling banyak 24."},
      {{{"id", "alat-0002"}, {"nama", "Dump"}, {"mob", -1}}, "Mobilisasi harus angka tidak negatif."},
      {{{"id", "alat-0002"}, {"nama", "Dump"}, {"solar_jam", "x"}}, "Konsumsi solar harus angka tidak negatif."},
      {{{"id", "alat-0002"}, {"nama", "Dump"}, {"mulai", "2025-02-30"}}, "Tanggal sewa tidak valid (TTTT-BB-HH)."},
      {{{"id", "alat-0002"}, {"nama", "Dump"}, {"cara", "bulan"}, {"selesai", "2025-03-01"}},
       "Sewa bulanan: isi tanggal mulai sewa."},
      // As texts "2025-10-01" sorts before "2025-2-1"; stored in normal form
      // the two compare as dates.
      {{{"id", "alat-0002"}, {"nama", "Dump"}, {"mulai", "2025-10-01"}, {"selesai", "2025-2-1"}},
       "Tanggal selesai sewa sebelum tanggal mulai."},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.args.dump());
    EXPECT_EQ(tolakan(k.args), k.pesan);
  }
  // Just the two units saved at the top: no refused call may leave a row behind.
  EXPECT_EQ(hitung("SELECT count(*) FROM alat"), 2);
  // The comparison leaves out the unit being saved; otherwise no unit could be saved twice under
  // its own name.
  EXPECT_EQ(tolakan({{"id", "alat-0001"}, {"nama", "excavator pc200"}}), "(berhasil)") << "own name again";
  // The pair differs only in the case of its letters, the accented one included, so the key has to
  // fold case beyond ASCII for the next call to be refused.
  EXPECT_EQ(tolakan({{"id", "alat-0002"}, {"nama", "Ëxcavator"}}), "(berhasil)");
  EXPECT_EQ(tolakan({{"id", "alat-0003"}, {"nama", "ëXCAVATOR"}}),
            "Alat \"ëXCAVATOR\" sudah ada di daftar. Beri nama pembeda (mis. \"ëXCAVATOR 2\").");
}

TEST_F(UjiAlat, SimpanMenyimpanBentukBakuDanSolar) {
  // A rental that starts and ends on one day is valid. The dates come without leading zeros and
  // the fuel norm with a decimal comma, to show that the stored form differs from the typed one.
  simpan({{"id", "alat-0001"}, {"nama", " Dump Truck "}, {"cara", "bulan"}, {"mulai", "2025-2-1"},
          {"selesai", "2025-2-1"}, {"solar_jam", "12,5"}, {"catatan", "  unit B  "}});
  json a = satu("SELECT nama, mulai, selesai, solar_jam, catatan, aktif FROM alat WHERE id = 'alat-0001'");
  EXPECT_EQ(a, json({{"nama", "Dump Truck"}, {"mulai", "2025-02-01"}, {"selesai", "2025-02-01"}, {"solar_jam", 12.5},
                     {"catatan", "unit B"}, {"aktif", 1}}));
  // Without the key the fuel norm stays; an own unit drops its lessor.
  simpan({{"id", "alat-0001"}, {"nama", "Dump Truck"}, {"milik", "sendiri"}, {"aktif", false}});
  // The helper still sends sup-0001, so the null lessor comes from the ownership alone. The rental
  // dates are treated unlike the fuel norm: left out of the call, mulai is cleared while solar_jam
  // keeps 12.5.
  a = satu("SELECT solar_jam, rekanan_id, aktif, mulai FROM alat WHERE id = 'alat-0001'");
  EXPECT_EQ(a, json({{"solar_jam", 12.5}, {"rekanan_id", nullptr}, {"aktif", 0}, {"mulai", nullptr}}));
  // A blank text, unlike a missing key, clears the norm. The two cases have to stay distinct, or a
  // caller that does not know the field would erase it.
  simpan({{"id", "alat-0001"}, {"nama", "Dump Truck"}, {"solar_jam", ""}});
  EXPECT_EQ(satu("SELECT solar_jam FROM alat WHERE id = 'alat-0001'")["solar_jam"], nullptr);
  // A lessor that does not exist is the database's refusal, nothing written.
  auto r = alat_simpan(db, {{"proyek_id", "p1"}, {"id", "alat-0002"}, {"nama", "Crane"}, {"rekanan_id", "sup-hilang"},
                            {"tarif", 1}});
  ASSERT_FALSE(r);
  // Only the prefix is compared, because the rest is the database's own wording.
  EXPECT_TRUE(r.error().starts_with("Galat database: ")) << r.error();
  EXPECT_EQ(hitung("SELECT count(*) FROM alat"), 1);
}

TEST_F(UjiAlat, DaftarMenghitungDariLaporanDisetujui) {
  // No cara is given, so this unit is charged by the hour, with the 250,000 of the helper as its
  // rate.
  simpan({{"id", "alat-0001"}, {"nama", "Excavator PC200"}, {"jam_min", 8}, {"mob", 1000000}});
  simpan({{"id", "alat-0002"}, {"nama", "Stamper"}, {"milik", "sendiri"}, {"cara", "hari"}, {"tarif", 50000}});
  // The names are typed with other case and blanks than the registered ones, so the lines reach
  // their units only through the name key.
  lapor("lap-00000001", "2026-03-03", {{{"nama", "excavator  pc200"}, {"jam", 6}}, {{"nama", "Stamper"}, {"jam", 4}}});
  lapor("lap-00000002", "2026-03-04",
        {{{"nama", "EXCAVATOR PC200"}, {"jam", "10"}, {"jumlah", 2}}, {{"nama", "Molen"}, {"jam", 3}},
         {{"nama", "molen"}, {"jam", 2}}});
  // Its 9 hours would turn the 26 expected below into 35 if pending reports were counted.
  lapor("lap-00000003", "2026-03-05", {{{"nama", "Excavator PC200"}, {"jam", 9}}}, false);  // waiting for review
  // Tax is given apart from dpp so that the two can be told apart: the amount billed must come out
  // as 3,000,000 and not as the 3,330,000 of nilai.
  sql("INSERT INTO utang(id, proyek_id, rekanan_id, jenis, alat_id, nomor, tanggal, dpp, ppn, nilai, kategori, dibuat)"
      " VALUES ('tg-00000001', 'p1', 'sup-0001', 'sewa', 'alat-0001', 'INV-1', '2026-03-05', 3000000, 330000, 3330000,"
      " 'alat', '1'), ('tg-00000002', 'p1', 'sup-0001', 'sewa', 'alat-0001', 'INV-2', '2026-03-05', 9000000, 0,"
      " 9000000, 'alat', '1')");
  sql("UPDATE utang SET status = 'batal' WHERE id = 'tg-00000002'");
  json d = daftar();
  // Molen appears in a report but is not registered, so it adds no third unit here; it is expected
  // in belum_terdaftar instead.
  ASSERT_EQ(d["alat"].size(), 2u);
  const json& ex = d["alat"][0];
  EXPECT_EQ(ex["id"], "alat-0001");
  // 8 (6 raised to the minimum) + 2 × 10 billed hours at 250,000 + mobilisation.
  EXPECT_EQ(ex["pakai"]["jam"], 26);
  // Only the 6 hour line is raised: 8 + 10 × 2 = 28, against 6 + 10 × 2 = 26 worked. The charge is
  // 28 × 250,000 = 7,000,000 plus the 1,000,000 of mobilisation.
  EXPECT_EQ(ex["pakai"]["jam_tagih"], 28);
  EXPECT_EQ(ex["biaya"], 8000000);
  EXPECT_EQ(ex["ditagih"], 3000000) << "the cancelled bill does not count";
  // The charge of 8,000,000 less the 3,000,000 billed before tax.
  EXPECT_EQ(ex["belum_ditagih"], 5000000);
  EXPECT_EQ(ex["rekanan"], "CV Sewa Jaya");
  // The history keeps the hours of each unit beside the number of units; the second day reads 10
  // and 2, not 20.
  EXPECT_EQ(ex["riwayat"], json::parse(R"([{"tanggal":"2026-03-03","jam":6,"unit":1},
                                           {"tanggal":"2026-03-04","jam":10,"unit":2}])"));
  const json& st = d["alat"][1];
  // One report line at the daily rate of 50,000; its 4 hours play no part in the charge.
  EXPECT_EQ(st["biaya"], 50000);
  EXPECT_EQ(st["belum_ditagih"], 0) << "an own unit has nothing to bill";
  EXPECT_EQ(st["rekanan_id"], nullptr);
  // Entries, not reports: two lines of one report under one key.
  EXPECT_EQ(d["belum_terdaftar"], json::parse(R"([{"nama":"molen","laporan":2}])"));

  // The flag drops the terms and the money. The whole object is compared, so any further member
  // that slips into the reduced form fails the test.
  json ringkas = daftar({{"_tanpa_tarif", true}});
  EXPECT_EQ(ringkas["alat"][0], json::parse(R"({"id":"alat-0001","nama":"Excavator PC200","milik":"sewa",
                                                 "aktif":true,"pakai":{"jam":26,"hari":2}})"));

  // Billing beyond the charge leaves nothing unbilled, never a negative.
  sql("UPDATE utang SET dpp = 9000000 WHERE id = 'tg-00000001'");
  // 8,000,000 less 9,000,000 would be minus 1,000,000; the reply stops at 0.
  EXPECT_EQ(daftar()["alat"][0]["belum_ditagih"], 0);
  // A rename detaches the unit from what was typed under the old name.
  simpan({{"id", "alat-0001"}, {"nama", "Excavator PC300"}, {"jam_min", 8}});
  d = daftar();
  // No report was changed. The usage is matched by name key on every read, so the new name simply
  // finds no lines.
  EXPECT_EQ(d["alat"][0]["pakai"]["jam"], 0);
  // The old spelling now belongs to no unit and is listed under its key, in front of molen by key
  // order.
  EXPECT_EQ(d["belum_terdaftar"][0]["nama"], "excavator pc200");
}

TEST_F(UjiAlat, KinerjaDariLaporan) {
  // With no reports the reply holds an empty list, not null.
  EXPECT_EQ(kinerja(), json::array());
  simpan({{"id", "alat-0001"}, {"nama", "Excavator PC200"}, {"solar_jam", 10}});
  // A norm of 0 is a stored value, unlike the missing norm of the Crane; it has to show in the
  // reply but cannot serve as a divisor.
  simpan({{"id", "alat-0002"}, {"nama", "Genset"}, {"solar_jam", 0}});
  simpan({{"id", "alat-0003"}, {"nama", "Crane"}});  // named by no report
  // The quantity is sent as text and must still multiply the hours: 8 × 2 = 16 worked and 1.5 × 2
  // = 3 idle. The Genset line has fuel but no hours, which leaves its rate without a divisor.
  lapor("lap-00000001", "2026-03-03",
        {{{"nama", "excavator pc200"}, {"jam", 8}, {"jumlah", "2"}, {"jam_idle", 1.5}, {"solar", 192},
          {"hm_awal", 1200}, {"hm_akhir", 1209}},
         {{"nama", "Dump  Truck"}, {"jam", 5}}, {{"nama", "Genset"}, {"jam", 0}, {"solar", 20}}});
  lapor("lap-00000002", "2026-03-04", {{{"nama", "EXCAVATOR PC200"}, {"jam", 6}, {"jam_rusak", 2}, {"solar", 54},
                                        {"hm_akhir", 3000}},
                                       {{"nama", "dump truck"}, {"jam", 7}}});
  lapor("lap-00000003", "2026-03-05", {{{"nama", "Dump truck"}, {"jam", 1}}}, false);
  // Written as the table holds it: what the form never sends.
  lap("lap-00000004", "2026-03-04");
  // The hours of -3 count as 0 and the quantity of 0 as 1, so this line adds no time. The meter
  // falls from 1200 to 1195, which still counts as a reading. The bare 7 and the blank name have
  // no key and are passed over without losing the line in front of them.
  sql("UPDATE lap_harian SET alat = '[{\"nama\":\"DUMP TRUCK\",\"jam\":-3,\"jumlah\":0,\"hm_awal\":1200,"
      "\"hm_akhir\":1195}, 7, {\"nama\":\"  \"}]' WHERE id = 'lap-00000004'");
  lap("lap-00000005", "2026-03-06");
  // Valid JSON that is no list, followed by a text that is no JSON: both give no lines, and
  // neither may make the whole view fail.
  sql("UPDATE lap_harian SET alat = '{}' WHERE id = 'lap-00000005'");
  lap("lap-00000006", "2026-03-06");
  sql("UPDATE lap_harian SET alat = 'bukan json' WHERE id = 'lap-00000006'");

  json k = kinerja();
  // The Crane has no row, because rows come from names in reports and not from the register. By
  // key order the rest are the dump truck, the excavator and the Genset.
  ASSERT_EQ(k.size(), 3u);
  const json& dump = k[0];
  EXPECT_EQ(dump["nama"], "Dump  Truck") << "unregistered: the name as first typed";
  EXPECT_EQ(dump["terdaftar"], false);
  EXPECT_EQ(dump["hari"], 2) << "two reports of 4 March count one day";
  // 5 + 7 from the first two reports; the -3 adds 0 and the pending report's hour is left out.
  EXPECT_EQ(dump["jam_kerja"], 12);
  EXPECT_EQ(dump["hm"], 0) << "a meter running backwards adds 0 but is given";
  EXPECT_EQ(dump["selisih_hm"], -12);
  // With no idle or broken hours the 12 worked hours are the whole total.
  EXPECT_EQ(dump["utilisasi"], 100);
  EXPECT_EQ(dump["solar"], nullptr);

  const json& ex = k[1];
  EXPECT_EQ(ex["nama"], "Excavator PC200");
  EXPECT_EQ(ex["terdaftar"], true);
  EXPECT_EQ(ex["hari"], 2);
  // 8 hours on two units plus 6 on one, the default when no quantity is given.
  EXPECT_EQ(ex["jam_kerja"], 22);
  EXPECT_EQ(ex["jam_idle"], 3);
  EXPECT_EQ(ex["jam_rusak"], 2);
  // Worked hours over worked, idle and broken hours together: 22 / (22 + 3 + 2), about 81.5
  // percent.
  EXPECT_DOUBLE_EQ(ex["utilisasi"].get<double>(), 22.0 / 27 * 100);
  EXPECT_EQ(ex["hm"], 9) << "not multiplied by the units; a lone HM akhir is ignored";
  // The meter's 9 less the 22 worked hours; the difference keeps its sign.
  EXPECT_EQ(ex["selisih_hm"], -13);
  // (192 + 54) litres over (16 + 6) fuelled hours = 11.18 l/h against 10.
  EXPECT_EQ(ex["solar"], 246);
  EXPECT_DOUBLE_EQ(ex["solar_per_jam"].get<double>(), 246.0 / 22);
  EXPECT_EQ(ex["solar_standar"], 10);
  // 11.18 litres an hour against the norm of 10 is about 11.8 percent too much.
  EXPECT_DOUBLE_EQ(ex["solar_lebih_persen"].get<double>(), (246.0 / 22 / 10 - 1) * 100);

  const json& genset = k[2];
  // Its hours are all 0, so the share has no divisor and is null rather than 0 percent.
  EXPECT_EQ(genset["utilisasi"], nullptr);
  EXPECT_EQ(genset["solar"], 20);
  EXPECT_EQ(genset["solar_per_jam"], nullptr) << "fuel on a day without working hours";
  EXPECT_EQ(genset["solar_standar"], 0);
  // Both the missing rate and the norm of 0 rule out a percentage here.
  EXPECT_EQ(genset["solar_lebih_persen"], nullptr);

  auto tanpa = alat_kinerja(db, {{"proyek_id", ""}});
  ASSERT_FALSE(tanpa);
  EXPECT_EQ(tanpa.error(), "Proyek wajib diisi.");
}

// The quick reader of a report's equipment lines answers as the full
// parser does wherever it answers, and leaves the rest to it.
TEST(BacaBarisRingkas, SamaDenganPenguraiPenuh) {
  // The order asked is the order of the answers: angka[0] is jam, angka[1] jumlah and angka[2]
  // solar, which the comparison below relies on.
  static constexpr std::string_view kunci[] = {"jam", "jumlah", "solar"};
  // The flag says whether the quick reader should answer at all. False is no verdict on the text:
  // some of these are valid JSON with escapes, nested values or a byte-order mark, which the full
  // parser reads, and others are broken, which it refuses as well. An unasked member still has to
  // be well formed and in range, as the row with 1e400 under another name shows.
  const std::vector<std::pair<std::string, bool>> kasus = {
      {R"([])", true},
      {R"( [ { "nama" : "Molen" , "jam" : 8 } , {} ] )", true},
      {"[{\"nama\":\"Molen\",\t\"jam\":\"7,5\"}]\r\n", true},
      {R"([{"nama":"A","jam":2,"jam":"3","nama":"B"}])", true},          // the later member wins
      {R"([{"nama":5,"jam":true,"jumlah":null,"solar":false}])", true},  // no text, no numbers
      {R"([{"nama":"A","jam":-0,"jumlah":-0.0,"solar":1E2}])", true},
      {R"([{"nama":"A","jam":12345678901234567890123,"jumlah":0.1e-5,"solar":2.5e+1}])", true},
      {R"([{"nama":"A","jam":-9223372036854775809,"jumlah":18446744073709551615}])", true},
      // Past the bound of the member's kind, at it, and texts as users type them.
      {R"([{"nama":"A","jam":1000000001,"jumlah":-1e9,"solar":"1.000.000.001"}])", true},
      {R"([{"nama":"A","jam":"1.000.000.000","jumlah":"2,5","solar":" 1 234,5 "}])", true},
      {R"([{"nama":"A","jam":"inf","jumlah":"1e309","solar":"abc"}])", true},
      {R"([{"nama":"","jam":"","jumlah":"-","solar":"0x10"}])", true},
      {R"([{"nama":"A","jam":"007","jumlah":"0","solar":"000"}])", true},
      {R"([{"nama":"A","jam":123456789,"jumlah":-123456789,"solar":"123456789"}])", true},
      {R"([{"nama":"A","jam":1234567890123456,"jumlah":"1234567890123456","solar":-0.0e0}])", true},
      // Members no reader asks for are checked, not read.
      {R"([{"nama":"A","lain":0.1,"lagi":-12345678901234567890.5,"x":"y"}])", true},
      {R"([{"nama":"A","lain":1e400}])", false},
      {R"([{"nama":"A~\u007f","lain":"x"}])", false},
      {"[{\"nama\":\"A\x7f\"}]", true},
      {R"([{"nama":"Stamper \"besar\""}])", false},  // escapes: the full parser
      {"[{\"nama\":\"Beko \xc3\xa9\"}]", false},       // beyond ASCII: the full parser
      {R"([{"nama":"A","jam":{"x":1}}])", false},
      {R"([{"nama":"A","catatan":[1]}])", false},
      {R"([7,{"nama":"A"}])", false},
      {"\xef\xbb\xbf[{\"nama\":\"A\"}]", false},
      {R"([{"nama":"A","jam":1e400}])", false},
      {R"([{"nama":"A","jam":1e-400}])", false},
      {R"([{"nama":"A","jam":01}])", false},
      {R"([{"nama":"A","jam":.5}])", false},
      {R"([{"nama":"A","jam":1.}])", false},
      {R"([{"nama":"A","jam":+1}])", false},
      {R"([{"nama":"A",}])", false},
      {R"([{"nama":"A"},])", false},
      {R"([{"nama":"A"}] x)", false},
      {R"([{"nama":"A"})", false},
      {R"([{"nama" "A"}])", false},
      {R"([{"nama":"A","jam":tru}])", false},
      {R"({"nama":"A"})", false},
      {"", false},
      {"[{\"nama\":\"A\nB\"}]", false},
  };
  const auto kb = alat_dalam::kunci_baris(kunci);
  // One vector serves all cases, so the size check below also shows that lines of an earlier text
  // do not linger: the second case leaves two lines, the third must give one.
  std::vector<alat_dalam::BarisRingkas> baris;
  for (const auto& [teks, dibaca] : kasus) {
    SCOPED_TRACE(teks);
    ASSERT_EQ(alat_dalam::baca_baris_ringkas(teks, kb, baris), dibaca);
    // There is nothing to compare for a text left to the full parser, and json::parse throws on
    // the broken ones.
    if (!dibaca) continue;
    const json penuh = json::parse(teks);
    ASSERT_EQ(baris.size(), penuh.size());
    for (size_t i = 0; i < baris.size(); ++i) {
      EXPECT_EQ(baris[i].nama, alat_dalam::nama_baris(penuh[i]));
      for (size_t k = 0; k < std::size(kunci); ++k) {
        SCOPED_TRACE(kunci[k]);
        const auto a = baris[i].angka[k], b = angka_opsional(penuh[i], kunci[k]);
        ASSERT_EQ(a.has_value(), b.has_value());
        if (a) {
          // 0.0 and -0.0 compare equal, so the sign is checked separately; the rows with -0 and
          // -0.0 depend on it.
          EXPECT_EQ(std::signbit(*a), std::signbit(*b));
          // Exact equality and not a tolerance, because the quick reader promises the same double.
          EXPECT_EQ(*a, *b);
        }
      }
    }
  }
  // More members asked than a line has room for: left to the full parser.
  const std::vector<std::string_view> banyak(alat_dalam::MAKS_KUNCI + 1, "jam");
  // Nine members against room for eight. The text itself is one the reader otherwise takes, so
  // only the count can be the reason for refusing.
  EXPECT_FALSE(alat_dalam::baca_baris_ringkas(R"([{"nama":"A"}])", alat_dalam::kunci_baris(banyak), baris));
}

// The equipment list and the performance view read the same from reports
// the quick reader takes as from the same reports left to the full parser
// (a byte-order mark in front turns the quick reader away).
TEST_F(UjiAlat, BacaanCepatSamaDenganPenguraiPenuh) {
  // A minimum of 8 hours and a fuel norm make the charge and the rates depend on the numbers read,
  // so a reading error shows in the replies compared below.
  simpan({{"id", "alat-0001"}, {"nama", "Excavator PC200"}, {"jam_min", 8}, {"solar_jam", 10}});
  simpan({{"id", "alat-0002"}, {"nama", "Molen"}, {"cara", "hari"}, {"tarif", 50000}});
  lapor("lap-00000001", "2026-03-03",
        {{{"nama", "excavator  pc200"}, {"jam", 6}, {"jumlah", "2"}, {"jam_idle", 1.5}, {"solar", 64.25},
          {"hm_awal", 1200}, {"hm_akhir", 1206.5}},
         {{"nama", "Molen"}, {"jam", "3,5"}}});
  // The escaped quotes and the accented letter already send this report to the full parser, so the
  // first reading mixes both ways.
  lapor("lap-00000002", "2026-03-04", {{{"nama", "Dump \"Truck\""}, {"jam", 5}}, {{"nama", "Molen \xc3\xa9"}}});
  // Kept as raw texts because a json value cannot hold the same member twice. In the first one the
  // later jam of -2 wins over 4 and counts as 0 hours, and its jumlah of 0 counts as one unit.
  const std::vector<std::pair<std::string, std::string>> mentah = {
      {"lap-00000003", R"([{"nama":"MOLEN","jam":4,"jam":-2,"jumlah":0},{"nama":"Excavator PC200","jam":1e1,)"
                       R"("jam_rusak":2,"solar":-0,"hm_awal":5,"hm_akhir":-0}])"},
      {"lap-00000004", R"( [ {"nama":"Excavator PC200" , "jam":"9","jumlah":2.5,"jam_idle":true} ] )"},
      {"lap-00000005", R"([{"nama":"Molen","jam":{"pagi":4}}])"},
      {"lap-00000006", R"([{"nama":"Molen","jam":3},5])"},
      {"lap-00000007", "bukan json"},
  };
  for (const auto& [id, teks] : mentah) {
    lap(id, "2026-03-05");
    auto r = db.ubah("UPDATE lap_harian SET alat = ?2 WHERE id = ?1", id, teks);
    ASSERT_TRUE(r) << r.error();
  }
  // Both replies are kept before the stored texts change, as the reference for the second reading.
  const json d = daftar(), k = kinerja();
  // 6 h raised to 8 on two units, 10 h, and 9 h on 2.5 units.
  EXPECT_EQ(d["alat"][0]["pakai"]["jam_tagih"], 8 * 2 + 10 + 9 * 2.5);
  // Code point 65279 is the byte-order mark. It is put in front of every report of the project, so
  // none of them is left to the quick reader in the second round.
  sql("UPDATE lap_harian SET alat = char(65279) || alat WHERE proyek_id = 'p1'");
  EXPECT_EQ(daftar(), d);
  EXPECT_EQ(kinerja(), k);
}

// The usage map, the equipment list, the performance view and the units
// the payables list still bills for, each held to what the earlier
// computation gave: every report parsed whole, every member read by
// angka_opsional, the dates of a key gathered in a set. The fixture's lists
// are the odd ones a site form or an old import can leave: no name, a blank
// or non-text name, an empty list, an empty text, null, an object instead
// of a list, bad numbers, numbers past their bound, fractions typed both
// ways, names beyond ASCII in two spellings, escapes, a nested value, a
// number too large for the parser, a report still pending, several reports
// on one date and dates inserted out of order.
TEST_F(UjiAlat, PetaDanBalasanSamaDenganHitunganLama) {
  // The four units cover hourly, daily and own equipment, a name beyond ASCII and a rate with half
  // a rupiah. Genset is named by no report and has no lessor, so it has to be in the list but not
  // among the unbilled units.
  simpan({{"id", "alat-0001"}, {"nama", "Excavator PC200"}, {"jam_min", 8}, {"solar_jam", 10}});
  simpan({{"id", "alat-0002"}, {"nama", "Molen"}, {"cara", "hari"}, {"tarif", 50000}});
  simpan({{"id", "alat-0003"}, {"nama", "\xc3\x89kskavator Mini"}, {"tarif", 175000.5}});
  simpan({{"id", "alat-0004"}, {"nama", "Genset"}, {"milik", "sendiri"}, {"tarif", 1000}});
  // Bills only part of the excavator's rent, so its unbilled amount is a real difference and not
  // simply the charge.
  sql("INSERT INTO utang(id, proyek_id, rekanan_id, jenis, alat_id, nomor, tanggal, dpp, ppn, nilai, kategori, dibuat)"
      " VALUES ('tg-00000001', 'p1', 'sup-0001', 'sewa', 'alat-0001', 'INV-1', '2026-03-05', 1000000, 0, 1000000,"
      " 'alat', '1')");
  struct Laporan {
    const char *id, *tanggal, *status, *alat;
  };
  // The ids do not follow the dates, so a reader that took insertion order for date order would
  // differ. Only report 11 is pending.
  const Laporan laporan[] = {
      {"lap-00000001", "2026-03-05", "disetujui",
       R"([{"nama":"Excavator PC200","jam":"7,5","jumlah":2,"solar":64.25,"hm_awal":1200,"hm_akhir":1207.5},)"
       R"({"nama":"molen","jam":3}])"},
      {"lap-00000002", "2026-03-03", "disetujui",
       R"([{"nama":"EXCAVATOR  pc200","jam":2000000000,"jumlah":-3,"jam_idle":"1,5","solar":1e10},)"
       R"({"nama":"Molen","jam":"abc","jumlah":"0,5"}])"},
      {"lap-00000003", "2026-03-05", "disetujui", "[]"},
      {"lap-00000004", "2026-03-04", "disetujui", ""},
      {"lap-00000005", "2026-03-04", "disetujui", "null"},
      {"lap-00000006", "2026-03-04", "disetujui", R"({"nama":"Molen","jam":4})"},
      {"lap-00000007", "2026-03-06", "disetujui",
       R"([{"jam":5},{"nama":"   ","jam":5},{"nama":7,"jam":5},5,"Molen",null,[]])"},
      {"lap-00000008", "2026-03-06", "disetujui",
       "[{\"nama\":\"\xc3\x89KSKAVATOR  mini\",\"jam\":2.25,\"jam_rusak\":1,\"jumlah\":\"1.5\"},"
       "{\"nama\":\"\xc3\xa9kskavator mini\",\"jam\":\"1.234,5\",\"solar\":\"12,5\"}]"},
      {"lap-00000009", "2026-03-02", "disetujui", R"([{"nama":"Dump \"Truck\"","jam":5},{"nama":"Molen","jam":1e400}])"},
      {"lap-00000010", "2026-03-02", "disetujui", R"([{"nama":"Dump \"Truck\"","jam":5,"jam":"6","solar":"7"}])"},
      {"lap-00000011", "2026-03-07", "diajukan", R"([{"nama":"Molen","jam":9}])"},
      {"lap-00000012", "2026-03-07", "disetujui",
       R"([{"nama":"Molen","jam":-0,"jumlah":1e-5,"solar":"-4","hm_awal":"10","hm_akhir":"9"},)"
       R"({"nama":"Excavator PC200","jam":"1.000.000.001","jumlah":"2.5","jam_idle":true,"hm_awal":1}])"},
      {"lap-00000013", "2026-03-03", "disetujui",
       R"([{"nama":"Excavator PC200","jam":12345678901234567890,"jumlah":0.1e1,"jam_rusak":"0,25"}])"},
      {"lap-00000014", "2026-03-01", "disetujui", " [ {\"nama\":\"Molen\" , \"jam\": 8 } ]\n"},
      {"lap-00000015", "2026-03-08", "disetujui", R"([{"nama":"Molen","jam":4},{"nama":"Molen","jam":"3"}])"},
      {"lap-00000016", "2026-03-08", "disetujui", R"([{"nama":"Molen","jam":{"x":1},"jumlah":[2]}])"},
      {"lap-00000017", "2026-03-01", "disetujui", R"([{"nama":"Excavator PC200","jam":16,"jumlah":0.5}])"},
  };
  // The row is created first and its list then replaced by the raw text, since many of these lists
  // are not what the report operations would store.
  for (const auto& l : laporan) {
    lap(l.id, l.tanggal, l.status);
    auto r = db.ubah("UPDATE lap_harian SET alat = ?2 WHERE id = ?1", l.id, l.alat);
    ASSERT_TRUE(r) << r.error();
  }

  // The earlier computation: every report parsed whole, in the same order.
  struct BarisLama {
    // Owned texts: the statement's columns change with each row, and the lines of peta_dari_lama
    // later view these strings.
    std::string tanggal;
    double jam, jumlah;
    std::string lap_id;
  };
  std::map<std::string, std::vector<BarisLama>> peta_lama;
  std::map<std::string, TallyAlat> tally_lama;
  std::map<std::string, std::set<std::string>> hari_lama;
  std::unordered_map<std::string, AlatTerdaftar> terdaftar;
  const auto unit = daftar_alat_proyek(db, "p1");
  ASSERT_TRUE(unit) << unit.error();
  // The fuel norm is fetched by itself because BarisAlat does not carry it. The terms are keyed by
  // the same name key as the report lines.
  for (const auto& a : *unit)
    terdaftar[rapikan_teks(a.nama)] = {a.nama, *db.nilai<double>("SELECT solar_jam FROM alat WHERE id = ?1", a.id)};
  {
    // Same filter and order as the statement in tiap_baris_alat. Lines are compared position by
    // position and several reports share a date, so a change to one statement needs the same
    // change in the other.
    auto st = *db.siapkan("SELECT id, tanggal, alat FROM lap_harian WHERE proyek_id = 'p1' AND status = 'disetujui'"
                          " ORDER BY tanggal");
    while (*st.langkah()) {
      // With exceptions off, a broken text gives a discarded value, which is no array and is
      // skipped on the next line.
      const json d = json::parse(st.kolom_teks(2), nullptr, false);
      if (!d.is_array()) continue;
      for (const auto& x : d) {
        const std::string nama = alat_dalam::nama_baris(x), kunci = rapikan_teks(nama);
        if (kunci.empty()) continue;
        // One helper for both rules: a missing, zero or negative number gives kosong, which is 0
        // for hours and 1 for units. A quantity of -3 thus counts as one unit.
        auto angka = [&](const char* k, double kosong) {
          auto v = angka_opsional(x, k);
          return v && *v > 0 ? *v : kosong;
        };
        peta_lama[kunci].push_back({st.kolom_teks(1), angka("jam", 0), angka("jumlah", 1), st.kolom_teks(0)});
        auto [it, baru] = tally_lama.try_emplace(kunci);
        TallyAlat& t = it->second;
        // Only the first line of a key sets the name; later spellings of it do not replace it.
        if (baru) t.nama = terdaftar.contains(kunci) ? terdaftar[kunci].nama : nama;
        hari_lama[kunci].insert(st.kolom_teks(1));
        // Counts days by a set, independent of the order of the lines, whereas the view itself
        // counts changes of date and relies on the order.
        t.hari = static_cast<int64_t>(hari_lama[kunci].size());
        const double n = angka("jumlah", 1), jam = angka("jam", 0) * n;
        t.jam_kerja += jam;
        t.jam_idle += angka("jam_idle", 0) * n;
        t.jam_rusak += angka("jam_rusak", 0) * n;
        auto awal = angka_opsional(x, "hm_awal"), akhir = angka_opsional(x, "hm_akhir");
        if (awal && akhir) {
          // 1200 to 1207.5 adds 7.5; the texts "10" and "9" add 0 but still mark the meter as
          // given.
          t.hm += std::max(*akhir - *awal, 0.0);
          t.ada_hm = true;
        }
        if (auto solar = angka_opsional(x, "solar")) {
          // The fuel of "-4" adds 0 litres, yet it marks fuel as reported and brings in the hours
          // of its line.
          t.solar += std::max(*solar, 0.0);
          t.ada_solar = true;
          t.jam_solar += jam;
        }
      }
    }
  }
  // Guards the fixture itself: if the old way of reading found fewer keys, the comparisons below
  // would pass while covering less.
  ASSERT_EQ(peta_lama.size(), 4u) << "excavator, molen, the mini excavator under one key, dump truck";

  auto peta = pemakaian_alat(db, "p1");
  ASSERT_TRUE(peta) << peta.error();
  ASSERT_EQ(peta->size(), peta_lama.size());
  // Its own text store stays unused. The lines added below view strings inside peta_lama, which
  // therefore has to outlive every detail_alat call made with this map.
  PetaPakaiAlat peta_dari_lama;
  for (const auto& [kunci, lama] : peta_lama) {
    SCOPED_TRACE(kunci);
    ASSERT_TRUE(peta->contains(kunci));
    const auto& baru = peta->at(kunci);
    // Asserted because the loop indexes both vectors by the same position.
    ASSERT_EQ(baru.size(), lama.size());
    for (size_t i = 0; i < lama.size(); ++i) {
      EXPECT_EQ(baru[i].tanggal, lama[i].tanggal);
      EXPECT_EQ(baru[i].lap_id, lama[i].lap_id);
      EXPECT_EQ(baru[i].jam, lama[i].jam);
      // Hours of -0 become plain 0 in both ways of reading, a difference in sign that the
      // comparison above would not notice.
      EXPECT_EQ(std::signbit(baru[i].jam), std::signbit(lama[i].jam));
      EXPECT_EQ(baru[i].jumlah, lama[i].jumlah);
      peta_dari_lama[kunci].push_back({lama[i].tanggal, lama[i].jam, lama[i].jumlah, lama[i].lap_id});
    }
  }

  // The replies, byte for byte, against the same made from the earlier map.
  json rinci = json::array(), belum = json::array();
  for (const auto& a : *unit) {
    json d = *detail_alat(db, a, peta_dari_lama);
    // Days are distinct dates, not lines: the excavator has five approved lines on four dates, two
    // of them on 3 March. Genset has no key in the map and gets 0.
    EXPECT_EQ(d["pakai"]["hari"], peta_lama.contains(rapikan_teks(a.nama))
                                      ? static_cast<int64_t>(hari_lama[rapikan_teks(a.nama)].size())
                                      : 0)
        << a.nama;
    // The same condition as for the payables list, a lessor and more than half a rupiah open. The
    // copy has to be made here, before d is moved into rinci.
    if (a.rekanan_id && d["belum_ditagih"].get<double>() > 0.5) belum.push_back(d);
    rinci.push_back(std::move(d));
  }
  // The excavator, Molen and the mini excavator; Genset falls out because it has no lessor.
  ASSERT_EQ(belum.size(), 3u);
  // Compared as text, so the order of units and the way each number is written count, not just the
  // values.
  EXPECT_EQ(daftar()["alat"].dump(), rinci.dump());
  EXPECT_EQ(daftar()["belum_terdaftar"].dump(), R"([{"laporan":1,"nama":"dump \"truck\""}])")
      << "the report with a number too large for the parser is left out whole";
  auto teks = utang_daftar_teks(db, {{"proyek_id", "p1"}});
  ASSERT_TRUE(teks) << teks.error();
  // The member name in front and the next one behind pin the whole array; searching for the
  // array's text alone would not show where in the reply it stands.
  EXPECT_NE(teks->isi.find("{\"belum_ditagih_alat\":" + belum.dump() + ",\"belum_ditagih_po\":"), std::string::npos)
      << teks->isi;
  // Both tallies go through kinerja_alat, so a difference here lies in the reading or the summing
  // and not in the ratios.
  EXPECT_EQ(kinerja().dump(), kinerja_alat(tally_lama, terdaftar).dump());
}

TEST(KinerjaAlat, SolarLebihDanKurang) {
  std::map<std::string, TallyAlat> tally;
  // Over 10 hours the two give 12 and 9 litres an hour, one above and one below the norm of 10, so
  // the percentage is checked with both signs.
  for (auto [kunci, solar] : {std::pair{"a", 120.0}, std::pair{"b", 90.0}}) {
    TallyAlat& t = tally[kunci];
    t.nama = kunci;
    t.hari = 1;
    // All hours are fuelled here, so working hours and fuelled hours are the same.
    t.jam_kerja = t.jam_solar = 10;
    t.solar = solar;
    t.ada_solar = true;
  }
  // The registered names are capitals while the tally holds small letters, so the last check can
  // tell which of the two reaches the reply.
  std::unordered_map<std::string, AlatTerdaftar> terdaftar = {{"a", {"A", 10.0}}, {"b", {"B", 10.0}}};
  json r = kinerja_alat(tally, terdaftar);
  EXPECT_DOUBLE_EQ(r[0]["solar_lebih_persen"].get<double>(), 20);
  // 9 / 10 - 1 is -10 percent: saving is shown as a negative number and not cut off at 0.
  EXPECT_DOUBLE_EQ(r[1]["solar_lebih_persen"].get<double>(), -10);
  EXPECT_EQ(r[0]["nama"], "a") << "the tally's name is the caller's";
}

}  // namespace
}  // namespace kestrova::uji
