/*
 * Runs the analysis functions and operations against a real SQLite database held in memory. A test
 * inserts its rows through the fixture's helpers, calls the code under test, often with JSON
 * arguments, and reads the tables back to see what was written or, after a refusal, that nothing
 * was. The project row comes first, since the operations look it up by id. Several expected names,
 * prices and counts come from the sector library's own data, so a change to that data changes them
 * too.
 */
#include "inti/src/analisa/analisa.hpp"

#include <gtest/gtest.h>

#include <set>

#include "inti/src/lib/skema.hpp"
#include "inti/src/pustaka/pustaka.hpp"

namespace kestrova {
namespace {

// GoogleTest builds a new fixture object for every test, so no rows carry over and code numbering
// starts again from 001.
class Analisa : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test runs against a
  // half-opened database.
  void SetUp() override {
    auto d = Db::buka(":memory:");
    ASSERT_TRUE(d) << d.error();
    db = std::move(*d);
    auto r = buka_database(db);
    ASSERT_TRUE(r) << r.error();
  }

  // ASSERT leaves only this helper, not the test that called it. The failure is recorded and the
  // test runs on.
  void sql(const std::string& batch) {
    auto r = db.jalankan(batch);
    ASSERT_TRUE(r) << r.error() << "\n" << batch;
  }
  // The defaults give a sector that has a library, a location the price estimate knows, 10 for oh
  // and no rounding step (rhs 0). Tests override only what they are about.
  void proyek(const std::string& id, const std::string& sektor = "ck", const std::string& lokasi = "Kota Bandung",
              const std::string& tahap = "penawaran", double oh = 10, double rhs = 0) {
    auto r = db.ubah(
        "INSERT INTO proyek(id, nama, sektor, lokasi, oh, rhs, tahap, dibuat, diubah) "
        "VALUES (?1, 'Gedung uji', ?2, ?3, ?4, ?5, ?6, '1', '1')",
        id, sektor, lokasi, oh, rhs, tahap);
    ASSERT_TRUE(r) << r.error();
  }
  // The name is derived from the code, the unit is 'oh' and the kind 'A'. The library tests expect
  // exactly these values in the rows copied from here.
  void harga(const std::string& p, const std::string& kode, double h, const std::string& sumber = "Diisi pengguna",
             int kustom = 0) {
    auto r = db.ubah(
        "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, otomatis, sumber, diubah, kustom) "
        "VALUES (?1, ?2, 'Nama ' || ?2, 'oh', 'A', ?3, 0, ?4, '1', ?5)",
        p, kode, h, sumber, kustom);
    ASSERT_TRUE(r) << r.error();
  }
  // Description and unit are fixed as "Analisa " plus the code and 'm2'. No lines are added, so an
  // analysis made with this alone has no price.
  void ahsp(const std::string& p, const std::string& kode, const std::string& sumber, const json& asal = nullptr) {
    auto r = db.ubah(
        "INSERT INTO ahsp(proyek_id, kode, uraian, satuan, sumber, asal) VALUES (?1, ?2, 'Analisa ' || ?2, 'm2', ?3, ?4)",
        p, kode, sumber, asal);
    ASSERT_TRUE(r) << r.error();
  }
  // Adds no price row for the component; a test that needs one calls harga as well.
  void komp(const std::string& p, const std::string& a, int urut, const std::string& kode, double koef) {
    auto r = db.ubah("INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) VALUES (?1, ?2, ?3, ?4, ?5)", p, a,
                     urut, kode, koef);
    ASSERT_TRUE(r) << r.error();
  }
  // All items of a project share one section, which is why its insert ignores an existing row. The
  // unit 'm3' differs from the 'm2' of the ahsp helper, so a unit carried over to the items shows.
  void item(const std::string& id, const std::string& p, const std::string& kode) {
    sql("INSERT OR IGNORE INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES ('bag-" + p + "', '" + p +
        "', 1, 'Bagian', '1', '1')");
    auto r = db.ubah(
        "INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, satuan, volume, dibuat, diubah) "
        "VALUES (?1, ?2, 'bag-' || ?2, 1, ?3, 'Item', 'm3', 1, '1', '1')",
        id, p, kode);
    ASSERT_TRUE(r) << r.error();
  }
  // EXPECT is used because ASSERT works only in functions returning void. On a failure the caller
  // gets a null JSON, which matches no expected rows.
  json semua(const std::string& q) {
    auto r = db.semua(q);
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  // The first dereference opens the result, the second the optional value in it. -1 can never be a
  // row count, so a failed query cannot pass for one.
  int64_t hitung(const std::string& q) {
    auto r = db.nilai<int64_t>(q);
    EXPECT_TRUE(r) << r.error();
    return r && *r ? **r : -1;
  }
  ParameterProyek baca(const std::string& id) {
    auto p = baca_proyek(db, id);
    EXPECT_TRUE(p) << p.error();
    return p ? *p : ParameterProyek{};
  }

  Db db;
};

// ---- codes ---------------------------------------------------------------------

TEST_F(Analisa, KodeBaruMengambilAngkaTerbesarDanMengabaikanYangBukanAngka) {
  struct Kasus {
    std::vector<std::string> ada;
    std::string harap;
  };
  // In the second row only KU.7 and KU.009 count: the remainders "12a", "-5" and "" are not digits
  // only, and AP.999 has another prefix. The largest is 9, so the next code is KU.010.
  const Kasus kasus[] = {
      {{}, "KU.001"},
      {{"KU.7", "KU.009", "KU.12a", "KU.-5", "KU.", "AP.999"}, "KU.010"},
      {{"KU.999"}, "KU.1000"},
      {{"KU.+41"}, "KU.042"},
      {{"KU.4294967296", "KU.3"}, "KU.004"},  // beyond 32 bits: ignored
      {{"ku.050", "KU.002"}, "KU.003"},        // the prefix is byte for byte
      {{"KU.4294967295"}, "KU.4294967296"},    // the largest that counts
      {{"KU.000000000000000000000007"}, "KU.008"},  // leading zeros, however many
      {{"KU.99999999999999999999", "KU.5"}, "KU.006"},  // beyond 64 bits: ignored too
      {{"KU.+", "KU.++3", "KU. 4", "KU.4 ", "KU.٣", "KU.2"}, "KU.003"},
      {{"KU.1000", "KU.999", "KU.99"}, "KU.1001"},  // by number, not as text
  };
  for (const auto& k : kasus) {
    // Each case starts from an empty table; otherwise KU.999 from one case would decide the result
    // of the next.
    sql("DELETE FROM komponen_pt");
    for (const auto& c : k.ada)
      ASSERT_TRUE(db.ubah("INSERT INTO komponen_pt VALUES (?1, 'n', 's', 'B', 0, '1', '1')", c));
    // No project id is passed, since komponen_pt is not kept per project.
    auto r = kode_baru(db, "KU.", {"komponen_pt"});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r, k.harap);
  }
}

// Within p1 the numbers are 7 and 12, so the next is 013. The 500 in p2 must not count, and in the
// same way both projects get KP.001 for their first own component.
TEST_F(Analisa, KodeAnalisaSendiriDihitungPerProyek) {
  proyek("p1");
  proyek("p2");
  ahsp("p1", "AS.007", "proyek");
  ahsp("p1", "AS.12", "proyek");
  ahsp("p2", "AS.500", "proyek");
  auto r = analisa_buat(db, {{"proyek_id", "p1"}, {"uraian", "Baru"}, {"satuan", "m"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["kode"], "AS.013");
  auto r2 = komponen_buat(db, {{"proyek_id", "p1"}, {"nama", "Batu"}, {"satuan", "m3"}});
  auto r3 = komponen_buat(db, {{"proyek_id", "p2"}, {"nama", "Batu"}, {"satuan", "m3"}});
  ASSERT_TRUE(r2 && r3);
  EXPECT_EQ((*r2)["kode"], "KP.001");
  EXPECT_EQ((*r3)["kode"], "KP.001");
}

// ---- taking analyses into a project --------------------------------------------

TEST_F(Analisa, AnalisaSektorMasukDenganKomponenDanHarganya) {
  proyek("p1");
  // A component priced by hand keeps its price and source.
  harga("p1", "M.0007", 12345, "Diisi pengguna");
  // pasang_ahsp_proyek takes the project's parameters, not its id, because it needs the sector for
  // the library and the rest for the price estimate.
  auto p = baca("p1");
  ASSERT_TRUE(pasang_ahsp_proyek(db, p, "1.1.1.1"));
  ASSERT_TRUE(pasang_ahsp_proyek(db, p, "1.1.1.1"));  // the second take changes nothing

  auto a = semua("SELECT kode, uraian, satuan, sumber, asal FROM ahsp WHERE proyek_id = 'p1'");
  ASSERT_EQ(a.size(), 1u);
  // The insert in pasang_ahsp_proyek names no sumber, so this value comes from the column's
  // default in the schema.
  EXPECT_EQ(a[0]["sumber"], "pupr");
  EXPECT_EQ(a[0]["uraian"], "Pembuatan 1 m’ pagar sementara dari kayu tinggi 2 meter");
  EXPECT_EQ(a[0]["satuan"], "m'");
  // The origin is filled only for copies; an analysis straight from the sector library has none.
  EXPECT_TRUE(a[0]["asal"].is_null());

  // Ordered by urut, so the index in k equals the stored position.
  auto k = semua("SELECT urut, kode, koef, nama_alt FROM ahsp_komp WHERE proyek_id = 'p1' ORDER BY urut");
  ASSERT_EQ(k.size(), 13u);
  EXPECT_EQ(k[0]["kode"], "L.04");
  EXPECT_TRUE(k[0]["nama_alt"].is_null());
  // Two lines of the general labour component, each under its own name.
  EXPECT_EQ(k[2]["kode"], "L.02");
  EXPECT_EQ(k[2]["nama_alt"], "Tukang Kayu");
  EXPECT_EQ(k[3]["kode"], "L.02");
  EXPECT_EQ(k[3]["nama_alt"], "Tukang batu");
  EXPECT_EQ(k[11]["kode"], "M.0007");
  EXPECT_DOUBLE_EQ(k[11]["koef"].get<double>(), 61.56);
  // Positions start at 0, so the last of thirteen lines is 12.
  EXPECT_EQ(k[12]["urut"], 12);

  auto h = semua("SELECT kode, nama, satuan, jenis, harga, otomatis, sumber, kustom FROM harga WHERE proyek_id = 'p1' "
                 "ORDER BY kode");
  // One price row per component: L.02 serves two lines.
  ASSERT_EQ(h.size(), 12u);
  // L.01: labour priced from the reference at the project's IKK; M.0007:
  // the hand-entered price untouched.
  EXPECT_EQ(h[0]["kode"], "L.01");
  EXPECT_EQ(h[0]["nama"], "Pekerja");
  EXPECT_EQ(h[0]["jenis"], "A");
  // otomatis 1 marks a price that came from the estimate; the label checked below says how it was
  // reached.
  EXPECT_EQ(h[0]["otomatis"], 1);
  EXPECT_DOUBLE_EQ(h[0]["harga"].get<double>(), 167700);
  EXPECT_EQ(h[0]["sumber"], "Harga acuan × IKK Kota Bandung (119,75) ÷ 100");
  // The column is left out of the insert in pasang_ahsp_proyek, so 0 is the schema's default.
  EXPECT_EQ(h[0]["kustom"], 0);
  EXPECT_EQ(h[1]["kode"], "L.02");
  EXPECT_EQ(h[1]["nama"], "Tukang");
  // Rows are sorted by code as text, which puts M.0007 second to last of the twelve.
  EXPECT_EQ(h[10]["kode"], "M.0007");
  EXPECT_DOUBLE_EQ(h[10]["harga"].get<double>(), 12345);
  EXPECT_EQ(h[10]["sumber"], "Diisi pengguna");
}

TEST_F(Analisa, AnalisaSektorGagalDenganPesannya) {
  proyek("p1");
  // A sector without a library; its code appears unchanged in the message.
  proyek("p2", "xx");
  // The library exists but has no such code, so the message names the library's version instead of
  // the sector.
  auto e = pasang_ahsp_proyek(db, baca("p1"), "9.9.9");
  ASSERT_FALSE(e);
  EXPECT_EQ(e.error(), "Kode AHSP 9.9.9 tidak ada di pustaka CK-2025.");
  e = pasang_ahsp_proyek(db, baca("p2"), "1.1.1.1");
  ASSERT_FALSE(e);
  EXPECT_EQ(e.error(), "Pustaka AHSP sektor xx belum tersedia.");
}

TEST_F(Analisa, AnalisaPerusahaanMasukDenganUrutanAsliDanCadangan) {
  proyek("p1");
  // The three lines take the three ways to a price row: KU.001 through the company component, L.01
  // through the sector library and KP.009, known to neither, through the fallback. Their positions
  // 0, 2 and 5 leave gaps on purpose.
  sql("INSERT INTO komponen_pt VALUES ('KU.001', 'Cat khusus', 'kg', 'B', 75000, '1', '1');"
      "INSERT INTO analisa_pt(kode, uraian, satuan, asal, dibuat, diubah) VALUES ('AP.003', 'Cat dinding', 'm2', "
      "'1.1.1.1', '1', '1');"
      "INSERT INTO analisa_pt_komp VALUES ('AP.003', 0, 'KU.001', 'Cat khusus', 'kg', 'B', 0.3),"
      " ('AP.003', 2, 'L.01', 'Pekerja', 'OH', 'A', 0.1),"
      " ('AP.003', 5, 'KP.009', 'Kuas buatan proyek lain', 'bh', 'C', 1)");
  auto r = analisa_ambil(db, {{"proyek_id", "p1"}, {"kode", "AP.003"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, json({{"kode", "AP.003"}}));

  auto a = semua("SELECT divisi, sumber, asal FROM ahsp WHERE proyek_id = 'p1'");
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0], json({{"divisi", "Pustaka perusahaan"}, {"sumber", "perusahaan"}, {"asal", "1.1.1.1"}}));
  auto k = semua("SELECT urut FROM ahsp_komp WHERE proyek_id = 'p1' ORDER BY urut");
  // The positions are copied, not renumbered, so the gaps are still there.
  EXPECT_EQ(k, json::parse(R"([{"urut":0},{"urut":2},{"urut":5}])"));
  auto h = semua("SELECT kode, harga, otomatis, sumber, kustom, nama FROM harga WHERE proyek_id = 'p1' ORDER BY kode");
  ASSERT_EQ(h.size(), 3u);
  EXPECT_EQ(h[0]["kode"], "KP.009");  // from the line itself
  EXPECT_EQ(h[0]["nama"], "Kuas buatan proyek lain");
  // The fallback carries name, unit and kind but no price.
  EXPECT_DOUBLE_EQ(h[0]["harga"].get<double>(), 0);
  EXPECT_EQ(h[0]["kustom"], 1);
  EXPECT_EQ(h[1]["kode"], "KU.001");  // from the company component
  EXPECT_DOUBLE_EQ(h[1]["harga"].get<double>(), 75000);
  EXPECT_EQ(h[1]["sumber"], "Pustaka perusahaan");
  EXPECT_EQ(h[2]["kode"], "L.01");  // the sector library comes first
  EXPECT_EQ(h[2]["kustom"], 0);
  EXPECT_EQ(h[2]["otomatis"], 1);

  auto dua = analisa_ambil(db, {{"proyek_id", "p1"}, {"kode", "AP.003"}});
  ASSERT_FALSE(dua);
  EXPECT_EQ(dua.error(), "Analisa ini sudah ada di proyek.");
  // A valid sector code is refused as well, because analisa_ambil searches the company library
  // only.
  auto sektor = analisa_ambil(db, {{"proyek_id", "p1"}, {"kode", "1.1.1.1"}});
  ASSERT_FALSE(sektor);
  EXPECT_EQ(sektor.error(), "Analisa 1.1.1.1 tidak ada di pustaka perusahaan.");
  // Neither refusal added a row.
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp WHERE proyek_id = 'p1'"), 1);
}

// ---- project analyses ------------------------------------------------------------

TEST_F(Analisa, SalinanDariAnalisaSektorDanPengalihanItem) {
  proyek("p1");
  // With neither description nor unit sent, both come from the source analysis, which the project
  // does not have yet.
  auto r = analisa_buat(db, {{"proyek_id", "p1"}, {"dari", "1.1.1.1"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, json({{"kode", "AS.001"}, {"dialihkan", 0}}));
  auto a = semua("SELECT kode, uraian, satuan, sumber, asal, divisi FROM ahsp WHERE proyek_id = 'p1' ORDER BY kode DESC");
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[1]["sumber"], "pupr");  // taken in first
  EXPECT_EQ(a[0]["uraian"], "Pembuatan 1 m’ pagar sementara dari kayu tinggi 2 meter (modifikasi)");
  EXPECT_EQ(a[0]["satuan"], "m'");
  EXPECT_EQ(a[0]["asal"], "1.1.1.1");
  EXPECT_EQ(a[0]["sumber"], "proyek");
  EXPECT_EQ(a[0]["divisi"], "Analisa sendiri");
  // The copy has the library's thirteen lines, in order.
  auto salin = semua("SELECT urut, kode, koef FROM ahsp_komp WHERE ahsp_kode = 'AS.001' ORDER BY urut");
  // Comparing against the source rows in the same table shows that the copy keeps order, codes and
  // coefficients, all thirteen lines of it.
  EXPECT_EQ(salin, semua("SELECT urut, kode, koef FROM ahsp_komp WHERE ahsp_kode = '1.1.1.1' ORDER BY urut"));
  ASSERT_EQ(salin.size(), 13u);
  EXPECT_EQ(salin[12], json::parse(R"({"urut":12,"kode":"M.0008","koef":83.349})"));

  // Added after the first copy, so that the three items are there for the calls that follow.
  item("i1", "p1", "1.1.1.1");
  item("i2", "p1", "1.1.1.1");
  item("i3", "p1", "1.1.1.1");
  // The text "true" is not the value true: the copy is made, as AS.002, but no item moves.
  auto teks = analisa_buat(db, {{"proyek_id", "p1"}, {"dari", "1.1.1.1"}, {"alihkan", "true"}});
  ASSERT_TRUE(teks);
  EXPECT_EQ((*teks)["dialihkan"], 0);
  // The third copy, hence AS.003. It combines three overrides: the items move, the unit is
  // replaced and the null list drops the copied lines.
  auto pindah = analisa_buat(
      db, {{"proyek_id", "p1"}, {"dari", "1.1.1.1"}, {"alihkan", true}, {"satuan", "m2"}, {"komponen", nullptr}});
  ASSERT_TRUE(pindah) << pindah.error();
  EXPECT_EQ(*pindah, json({{"kode", "AS.003"}, {"dialihkan", 3}}));
  // The items were created with 'm3', so 'm2' proves that they took over the new analysis's unit
  // along with its code.
  EXPECT_EQ(hitung("SELECT count(*) FROM item WHERE ahsp_kode = 'AS.003' AND satuan = 'm2'"), 3);
  // Moving the items leaves the source analysis in the project.
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp WHERE kode = '1.1.1.1'"), 1);
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp_komp WHERE ahsp_kode = 'AS.003'"), 0);  // komponen null: no lines
}

TEST_F(Analisa, BuatDanUbahMenolakMasukanBuruk) {
  proyek("p1");
  // L.01 has a price row already, so the cases with a bad coefficient for it fail on the
  // coefficient alone.
  harga("p1", "L.01", 100000);
  struct Kasus {
    json args;
    std::string pesan;
  };
  // The cases follow the order of the checks in analisa_buat. The four with a faulty component
  // line fail after the ahsp row has been inserted, so they also show that the transaction takes
  // it back.
  const Kasus kasus[] = {
      {{{"proyek_id", "p1"}}, "Uraian analisa wajib diisi."},
      {{{"proyek_id", "p1"}, {"uraian", "  x "}}, "Satuan analisa wajib diisi."},
      {{{"proyek_id", "p1"}, {"uraian", "x"}, {"satuan", "m"}, {"komponen", {{{"kode", ""}, {"koef", 1}}}}},
       "Komponen baris 1 tidak punya kode."},
      {{{"proyek_id", "p1"}, {"uraian", "x"}, {"satuan", "m"}, {"komponen", {{{"kode", "L.01"}, {"koef", "abc"}}}}},
       "Koefisien L.01 harus angka."},
      {{{"proyek_id", "p1"}, {"uraian", "x"}, {"satuan", "m"}, {"komponen", {{{"kode", "L.01"}, {"koef", -1}}}}},
       "Koefisien L.01 tidak boleh negatif."},
      {{{"proyek_id", "p1"}, {"uraian", "x"}, {"satuan", "m"}, {"komponen", {{{"kode", "ZZ.9"}, {"koef", 1}}}}},
       "Komponen ZZ.9 tidak dikenal."},
      {{{"proyek_id", "nope"}}, "Proyek tidak ditemukan."},
  };
  for (const auto& k : kasus) {
    auto r = analisa_buat(db, k.args);
    ASSERT_FALSE(r) << k.args.dump();
    EXPECT_EQ(r.error(), k.pesan);
  }
  // Nothing was left behind, and no code was used up.
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp"), 0);
  // Covers the lenient side of the input: a code with spaces around it is trimmed, "0,5" is read
  // with a decimal comma as 0.5, and a coefficient of 0 is accepted.
  auto r = analisa_buat(db, {{"proyek_id", "p1"},
                             {"uraian", "x"},
                             {"satuan", "m"},
                             {"komponen", {{{"kode", " L.01 "}, {"koef", "0,5"}}, {{"kode", "M.0007"}, {"koef", 0}}}}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["kode"], "AS.001");
  EXPECT_EQ(semua("SELECT kode, koef FROM ahsp_komp ORDER BY urut"),
            json::parse(R"([{"kode":"L.01","koef":0.5},{"kode":"M.0007","koef":0.0}])"));
  EXPECT_EQ(hitung("SELECT count(*) FROM harga WHERE kode = 'M.0007'"), 1);  // priced from the sector library
}

TEST_F(Analisa, UbahAnalisa) {
  proyek("p1");
  // One analysis of each source, because analisa_ubah treats 'pupr' differently from the other
  // two.
  ahsp("p1", "1.1.1.1", "pupr");
  ahsp("p1", "AP.002", "perusahaan");
  ahsp("p1", "AS.001", "proyek");
  komp("p1", "AS.001", 0, "L.01", 1);
  harga("p1", "L.01", 1);
  item("i1", "p1", "AS.001");
  auto pupr = analisa_ubah(db, {{"proyek_id", "p1"}, {"kode", "1.1.1.1"}, {"uraian", "baru"}});
  ASSERT_FALSE(pupr);
  EXPECT_EQ(pupr.error(), "AHSP PUPR tidak bisa diubah. Salin dulu menjadi analisa sendiri.");
  EXPECT_EQ(analisa_ubah(db, {{"proyek_id", "p1"}, {"kode", "AS.404"}}).error(), "Analisa tidak ditemukan.");
  // An analysis taken from the company library can be edited inside the project.
  EXPECT_TRUE(analisa_ubah(db, {{"proyek_id", "p1"}, {"kode", "AP.002"}, {"uraian", "Ubahan"}}));

  // Gives the note a value first, so that the empty text below visibly clears it.
  sql("UPDATE ahsp SET catatan = 'lama' WHERE kode = 'AS.001'");
  // The unit is trimmed, the empty note is stored as sent, and the empty list removes the
  // analysis's only line.
  auto r = analisa_ubah(db, {{"proyek_id", "p1"}, {"kode", "AS.001"}, {"satuan", " m2 "}, {"catatan", ""},
                             {"komponen", json::array()}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(semua("SELECT satuan, catatan FROM ahsp WHERE kode = 'AS.001'"),
            json::parse(R"([{"satuan":"m2","catatan":""}])"));
  // The item started with 'm3' and follows the analysis's new unit.
  EXPECT_EQ(hitung("SELECT count(*) FROM item WHERE satuan = 'm2'"), 1);
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp_komp WHERE ahsp_kode = 'AS.001'"), 0);

  // A blank description rolls back what came before it.
  auto gagal = analisa_ubah(db, {{"proyek_id", "p1"}, {"kode", "AS.001"}, {"catatan", "x"}, {"satuan", " "}});
  ASSERT_FALSE(gagal);
  EXPECT_EQ(gagal.error(), "Satuan analisa wajib diisi.");
  // analisa_ubah deals with satuan before catatan, so it returns before the note 'x' is written.
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp WHERE catatan = 'x'"), 0);
}

TEST_F(Analisa, HapusAnalisa) {
  proyek("p1");
  ahsp("p1", "AS.001", "proyek");
  komp("p1", "AS.001", 0, "L.01", 1);
  harga("p1", "L.01", 1);
  item("i1", "p1", "AS.001");
  item("i2", "p1", "AS.001");
  // Two items still use the analysis, and the message gives that number.
  auto r = analisa_hapus(db, {{"proyek_id", "p1"}, {"kode", "AS.001"}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Analisa masih dipakai di 2 pekerjaan. Hapus atau alihkan pekerjaan itu dulu.");
  sql("DELETE FROM item");
  EXPECT_TRUE(analisa_hapus(db, {{"proyek_id", "p1"}, {"kode", "AS.001"}}));
  // analisa_hapus deletes only from ahsp, so the line disappears through the schema's own rule
  // between the two tables.
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp_komp"), 0);
  // Price rows belong to the project, not to one analysis, and therefore stay.
  EXPECT_EQ(hitung("SELECT count(*) FROM harga"), 1);
  // Deleting a code that is not there counts as success.
  EXPECT_TRUE(analisa_hapus(db, {{"proyek_id", "p1"}, {"kode", "tidak-ada"}}));
}

TEST_F(Analisa, DaftarAnalisaDenganHargaSatuan) {
  // Sets oh to 10 and the rounding step rhs to 100, so that both steps of the price calculation
  // show in the result.
  proyek("p1", "ck", "Kota Bandung", "penawaran", 10, 100);
  ahsp("p1", "1.1.1.1", "pupr");
  ahsp("p1", "AS.002", "proyek");
  ahsp("p1", "AP.001", "perusahaan");
  // The two lines add up to 1 × 12000 + 0.5 × 690 = 12345, the base for the rounded price checked
  // below.
  komp("p1", "AS.002", 0, "L.01", 1);
  komp("p1", "AS.002", 1, "M.1", 0.5);
  harga("p1", "L.01", 12000);
  harga("p1", "M.1", 690);
  item("i1", "p1", "AS.002");
  auto r = analisa_daftar(db, {{"proyek_id", "p1"}});
  ASSERT_TRUE(r) << r.error();
  ASSERT_EQ(r->size(), 3u);
  EXPECT_EQ((*r)[0]["kode"], "AP.001");
  EXPECT_EQ((*r)[1]["kode"], "AS.002");
  EXPECT_EQ((*r)[2]["kode"], "1.1.1.1");
  // 12,345 × 1.1 = 13,579.5 → 13,600 at a step of 100.
  EXPECT_DOUBLE_EQ((*r)[1]["hs"].get<double>(), 13600);
  EXPECT_EQ((*r)[1]["lengkap"], true);
  EXPECT_EQ((*r)[1]["dipakai"], 1);
  // An analysis without lines is listed at price 0 and as incomplete.
  EXPECT_DOUBLE_EQ((*r)[0]["hs"].get<double>(), 0);
  EXPECT_EQ((*r)[0]["lengkap"], false);
  EXPECT_EQ((*r)[0]["dipakai"], 0);
}

// ---- company library ----------------------------------------------------------------

TEST_F(Analisa, KePustakaMenggantiKodeKomponenDiSemuaTabel) {
  proyek("p1");
  ahsp("p1", "AS.001", "proyek", "1.1.1.1");
  ahsp("p1", "AS.002", "proyek");
  // The 1 marks KP.003 as the project's own component, the kind that has to get a library code
  // when its analysis is sent.
  harga("p1", "KP.003", 5000, "Diisi pengguna", 1);
  // L.01 is not marked so, and keeps its code through the whole test.
  harga("p1", "L.01", 100000);
  komp("p1", "AS.001", 0, "L.01", 0.5);
  komp("p1", "AS.001", 1, "KP.003", 2);
  komp("p1", "AS.001", 2, "X.404", 1);  // no price row: not copied
  // A second analysis uses the same component, to show that the new code reaches lines outside the
  // analysis being sent.
  komp("p1", "AS.002", 0, "KP.003", 4);
  // The breakdown of a price and its settings refer to the component by code as well, so they must
  // follow the change.
  sql("INSERT INTO harga_rincian(id, proyek_id, kode, urut, uraian, volume, harga) VALUES ('r1', 'p1', 'KP.003', 0, "
      "'Sewa', 1, 5000);"
      "INSERT INTO harga_rincian_atur(proyek_id, kode, judul, termasuk_bu) VALUES ('p1', 'KP.003', 'Rincian saya', 0)");

  auto r = analisa_ke_pustaka(db, {{"proyek_id", "p1"}, {"kode", "AS.001"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, json({{"kode", "AP.001"}}));

  EXPECT_EQ(semua("SELECT kode, nama, satuan, jenis, harga FROM komponen_pt"),
            json::parse(R"([{"kode":"KU.001","nama":"Nama KP.003","satuan":"oh","jenis":"A","harga":5000.0}])"));
  // Both directions are checked in each table: the old code is gone and the new one is there, so
  // the rows were renamed and not deleted.
  for (const char* tabel : {"harga", "ahsp_komp", "harga_rincian", "harga_rincian_atur"}) {
    SCOPED_TRACE(tabel);
    EXPECT_EQ(hitung(std::string("SELECT count(*) FROM ") + tabel + " WHERE kode = 'KP.003'"), 0);
    EXPECT_GT(hitung(std::string("SELECT count(*) FROM ") + tabel + " WHERE kode = 'KU.001'"), 0);
  }
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp_komp WHERE kode = 'KU.001'"), 2);  // AS.002 too
  EXPECT_EQ(semua("SELECT uraian, satuan, asal FROM analisa_pt"),
            json::parse(R"([{"uraian":"Analisa AS.001","satuan":"m2","asal":"1.1.1.1"}])"));
  // Only two lines arrive, because X.404 has no price row. The expected text is patched at the
  // second line: the component got a new code but kept its name, "Nama KP.003".
  EXPECT_EQ(semua("SELECT urut, kode, nama, koef FROM analisa_pt_komp ORDER BY urut"),
            json::parse(R"([{"urut":0,"kode":"L.01","nama":"Nama L.01","koef":0.5},
                            {"urut":1,"kode":"KU.001","nama":"Nama KU.001","koef":2.0}])")
                .patch(json::parse(R"([{"op":"replace","path":"/1/nama","value":"Nama KP.003"}])")));
  // The project analysis itself keeps its code and source.
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp WHERE kode = 'AS.001' AND sumber = 'proyek'"), 1);

  // Sending it again makes another library analysis.
  auto lagi = analisa_ke_pustaka(db, {{"proyek_id", "p1"}, {"kode", "AS.001"}});
  ASSERT_TRUE(lagi);
  // AS.001 is no library code, so each sending takes the next free number instead of replacing
  // AP.001.
  EXPECT_EQ((*lagi)["kode"], "AP.002");
}

TEST_F(Analisa, KePustakaMenolakPuprDanRabKontrak) {
  // The project is at the 'kontrak' stage, where its contents are locked.
  proyek("p1", "ck", "Kota Bandung", "kontrak");
  ahsp("p1", "1.1.1.1", "pupr");
  ahsp("p1", "AS.001", "proyek");
  ahsp("p1", "AS.002", "proyek");
  // Marked as the project's own, so sending AS.001 would have to rewrite KP.001 in the project,
  // which the lock forbids.
  harga("p1", "KP.001", 5000, "Diisi pengguna", 1);
  harga("p1", "L.01", 1);
  komp("p1", "AS.001", 0, "KP.001", 1);
  // AS.002 uses only L.01, whose code stays as it is, so nothing in the project would change.
  komp("p1", "AS.002", 0, "L.01", 1);

  auto pupr = analisa_ke_pustaka(db, {{"proyek_id", "p1"}, {"kode", "1.1.1.1"}});
  ASSERT_FALSE(pupr);
  EXPECT_EQ(pupr.error(),
            "AHSP PUPR sudah tersedia di pustaka sektor; salin dulu menjadi analisa sendiri bila ingin diubah.");
  auto kunci = analisa_ke_pustaka(db, {{"proyek_id", "p1"}, {"kode", "AS.001"}});
  ASSERT_FALSE(kunci);
  EXPECT_EQ(kunci.error(),
            "RAB sudah menjadi kontrak dan dikunci. Perubahan isi kontrak dicatat lewat addendum/CCO; bila kontrak "
            "salah catat, direktur bisa membatalkannya di tab Kontrak.");
  // Counts cannot be negative, so a sum of 0 means that both library tables are empty after the
  // two refusals.
  EXPECT_EQ(hitung("SELECT count(*) FROM komponen_pt") + hitung("SELECT count(*) FROM analisa_pt"), 0);
  // The component also kept its old code in the project.
  EXPECT_EQ(hitung("SELECT count(*) FROM harga WHERE kode = 'KP.001'"), 1);
  // An analysis whose send rewrites nothing in the project still goes.
  auto r = analisa_ke_pustaka(db, {{"proyek_id", "p1"}, {"kode", "AS.002"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["kode"], "AP.001");
}

TEST_F(Analisa, KePustakaKembaliKeKodeAsalAtauKodeBaru) {
  proyek("p1");
  // The old dates '100' and the coefficient 9 differ from anything the project holds, so what gets
  // replaced and what is kept can be told apart.
  sql("INSERT INTO analisa_pt(kode, uraian, satuan, kelompok, asal, dibuat, diubah) VALUES "
      "('AP.004', 'Lama', 'm', 'Grup', '1.1.1.1', '100', '100');"
      "INSERT INTO analisa_pt_komp VALUES ('AP.004', 0, 'L.01', 'Pekerja', 'OH', 'A', 9)");
  ahsp("p1", "AP.004", "perusahaan");
  ahsp("p1", "AP.009", "perusahaan");  // brought from another workspace
  harga("p1", "L.01", 1);
  // Position 3 and coefficient 0.25 both differ from the library's line, 0 and 9.
  komp("p1", "AP.004", 3, "L.01", 0.25);
  komp("p1", "AP.009", 0, "L.01", 7);

  auto r = analisa_ke_pustaka(db, {{"proyek_id", "p1"}, {"kode", "AP.004"}});
  ASSERT_TRUE(r) << r.error();
  // The library knows AP.004, so the analysis goes back under its own code and no new number is
  // used.
  EXPECT_EQ((*r)["kode"], "AP.004");
  auto a = semua("SELECT uraian, satuan, kelompok, asal, dibuat, diubah FROM analisa_pt WHERE kode = 'AP.004'");
  ASSERT_EQ(a.size(), 1u);
  // Description and unit are overwritten from the project's copy.
  EXPECT_EQ(a[0]["uraian"], "Analisa AP.004");
  EXPECT_EQ(a[0]["satuan"], "m2");
  // The group and the origin stay as the library had them; the project row here has no origin of
  // its own.
  EXPECT_EQ(a[0]["kelompok"], "Grup");
  EXPECT_EQ(a[0]["asal"], "1.1.1.1");
  EXPECT_EQ(a[0]["dibuat"], "100");
  // The creation date is kept and only the date of change moves on.
  EXPECT_NE(a[0]["diubah"], "100");
  EXPECT_EQ(semua("SELECT urut, koef FROM analisa_pt_komp WHERE analisa_kode = 'AP.004'"),
            json::parse(R"([{"urut":3,"koef":0.25}])"));

  // The library has no AP.009: a new code, the existing analysis untouched.
  auto asing = analisa_ke_pustaka(db, {{"proyek_id", "p1"}, {"kode", "AP.009"}});
  ASSERT_TRUE(asing) << asing.error();
  // The highest number in the library is 4, so the new code is AP.005. The 9 exists only in the
  // project and does not count.
  EXPECT_EQ((*asing)["kode"], "AP.005");
  EXPECT_EQ(hitung("SELECT count(*) FROM analisa_pt WHERE kode = 'AP.009'"), 0);
  EXPECT_EQ(semua("SELECT koef FROM analisa_pt_komp WHERE analisa_kode = 'AP.005'"),
            json::parse(R"([{"koef":7.0}])"));
  EXPECT_EQ(semua("SELECT koef FROM analisa_pt_komp WHERE analisa_kode = 'AP.004'"),
            json::parse(R"([{"koef":0.25}])"));
}

TEST_F(Analisa, KomponenBaruDiProyekDanPustaka) {
  proyek("p1");
  struct Kasus {
    json args;
    std::string pesan;
  };
  // The kind is compared exactly: a lowercase "b" is refused just like the unknown "D". The last
  // two cases send no kind and fail on other checks.
  const Kasus kasus[] = {
      {{{"proyek_id", "p1"}, {"nama", "Batu"}, {"satuan", "m3"}, {"jenis", "D"}},
       "Jenis komponen harus Upah, Bahan, atau Alat."},
      {{{"proyek_id", "p1"}, {"nama", "Batu"}, {"satuan", "m3"}, {"jenis", "b"}},
       "Jenis komponen harus Upah, Bahan, atau Alat."},
      {{{"proyek_id", "p1"}, {"nama", "Batu"}, {"satuan", "m3"}, {"harga", -1}}, "Harga tidak boleh negatif."},
      {{{"proyek_id", "p1"}, {"satuan", "m3"}}, "Nama komponen wajib diisi."},
  };
  for (const auto& k : kasus) {
    auto r = komponen_buat(db, k.args);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), k.pesan);
  }
  // No kind is sent and 'B' is stored. "1.500" is read with the dot as thousands separator, giving
  // 1500, and ke_pustaka puts the component in the library as well, hence a KU code.
  auto r = komponen_buat(db, {{"proyek_id", "p1"}, {"nama", "Batu"}, {"satuan", "m3"}, {"ke_pustaka", true},
                              {"harga", "1.500"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["kode"], "KU.001");
  EXPECT_EQ(semua("SELECT kode, jenis, harga FROM komponen_pt"),
            json::parse(R"([{"kode":"KU.001","jenis":"B","harga":1500.0}])"));
  // The same code is also priced in the project, as the user's own entry and not as an estimate.
  EXPECT_EQ(semua("SELECT kode, kustom, sumber, otomatis FROM harga"),
            json::parse(R"([{"kode":"KU.001","kustom":1,"sumber":"Diisi pengguna","otomatis":0}])"));
}

TEST_F(Analisa, CariKomponenDanDaftarPustaka) {
  proyek("p1");
  harga("p1", "L.01", 1);  // the sector component the project already prices
  // KU.002 is in the project and in the company library; the result offers it once, as the
  // project's row.
  harga("p1", "KU.002", 2, "Pustaka perusahaan", 1);
  sql("INSERT INTO komponen_pt VALUES ('KU.001', 'Semen putih', 'kg', 'B', 3000, '1', '1'),"
      " ('KU.002', 'Kuas', 'bh', 'C', 9, '1', '1');"
      "INSERT INTO analisa_pt(kode, uraian, satuan, dibuat, diubah) VALUES ('AP.001', 'Plester halus', 'm2', '1', '2'),"
      " ('AP.002', 'Cat tembok', 'm2', '1', '3');"
      "INSERT INTO analisa_pt_komp VALUES ('AP.001', 0, 'L.01', 'Pekerja', 'OH', 'A', 1)");
  // Without q and batas nothing is filtered and the default limit applies.
  auto r = komponen_cari(db, {{"proyek_id", "p1"}});
  ASSERT_TRUE(r) << r.error();
  std::vector<std::string> kode, sumber;
  for (const auto& h : (*r)["hasil"]) {
    kode.push_back(h["kode"]);
    sumber.push_back(h["sumber"]);
  }
  // The project's own first, then the company's, then the library's, where
  // L.01, priced in the project already, is not offered twice.
  ASSERT_GE(kode.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(kode.begin(), kode.begin() + 4),
            (std::vector<std::string>{"KU.002", "L.01", "KU.001", "L.04"}));
  // A project row marked kustom is reported as "sendiri", an unmarked one as "proyek".
  EXPECT_EQ(std::vector<std::string>(sumber.begin(), sumber.begin() + 4),
            (std::vector<std::string>{"sendiri", "proyek", "perusahaan", "pupr"}));
  // The first dereference opens the result, the second follows the pointer to the library.
  const auto& ck = **pustaka_sektor("ck");
  // Three rows come from outside the sector library: KU.002 and L.01 from the project and KU.001
  // from the company. One is taken off because L.01 is also in the library and counts once.
  const int jumlah = static_cast<int>(ck.sd.size()) + 3 - 1;
  EXPECT_EQ((*r)["jumlah"], jumlah);

  // A limit of 0 returns no rows, yet jumlah still counts all the matches.
  auto nol = komponen_cari(db, {{"proyek_id", "p1"}, {"batas", 0}});
  EXPECT_EQ((*nol)["hasil"], json::array());
  EXPECT_EQ((*nol)["jumlah"], jumlah);
  // Equipment only: the library's, each once.
  auto alat = komponen_cari(db, {{"proyek_id", "p1"}, {"jenis", "C"}, {"batas", 1000}});
  ASSERT_TRUE(alat) << alat.error();
  std::set<std::string> kode_alat;
  for (const auto& h : (*alat)["hasil"]) {
    EXPECT_EQ(h["jenis"], "C") << h;
    // KU.002 has kind C in the company library, but the project's row for it has kind A and stands
    // in its place, so only sector components are left.
    EXPECT_EQ(h["sumber"], "pupr") << h;
    kode_alat.insert(h["kode"].get<std::string>());
  }
  // The set drops repeated codes, so equal sizes mean that no component was returned twice.
  EXPECT_EQ(kode_alat.size(), (*alat)["hasil"].size());
  EXPECT_EQ((*alat)["jumlah"], 137);
  // Found by name whatever the case, the company's among the library's.
  auto semen = komponen_cari(db, {{"proyek_id", "p1"}, {"q", "SEMEN"}, {"batas", 1000}});
  ASSERT_TRUE(semen) << semen.error();
  bool ada_ku = false;
  for (const auto& h : (*semen)["hasil"]) {
    std::string n = h["nama"];
    // The cast is needed because tolower is undefined for negative values, which the bytes of
    // non-ASCII letters can have where char is signed.
    for (auto& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(n.find("semen"), std::string::npos) << n;
    ada_ku = ada_ku || h["kode"] == "KU.001";
  }
  EXPECT_TRUE(ada_ku);
  // Found through the start of the code, whatever its case: KU.001 and KU.002 match.
  auto ku = komponen_cari(db, {{"proyek_id", "p1"}, {"q", "ku.00"}});
  EXPECT_EQ((*ku)["jumlah"], 2);

  // Both codes begin with AP, so both analyses are returned although neither description contains
  // the word.
  auto d = pustaka_daftar(db, {{"q", "AP"}});
  ASSERT_TRUE(d) << d.error();
  ASSERT_EQ(d->size(), 2u);
  EXPECT_EQ((*d)[0], json({{"kode", "AP.001"},
                           {"uraian", "Plester halus"},
                           {"satuan", "m2"},
                           {"asal", nullptr},
                           {"diubah", "2"},
                           {"komponen", 1}}));
  // The two words are matched separately, "tem" inside "tembok"; "Plester halus" contains neither.
  auto cat = pustaka_daftar(db, {{"q", "cat tem"}});
  ASSERT_EQ(cat->size(), 1u);
  EXPECT_EQ((*cat)[0]["kode"], "AP.002");
}

}  // namespace
}  // namespace kestrova
