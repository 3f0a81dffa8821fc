/*
 * Checks how a stored project is read back: its price settings, JSON form, stage and contract
 * values, and the numbers its items carry. Each fixture test starts from its own in-memory
 * database with two projects, one filled in and one with empty texts and NULLs, so changes made by
 * one test never reach another. The comparison of a number argument with a stored one needs no
 * database and is tested alone.
 */
#include "inti/src/lib/proyek_baca.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inti/src/lib/operasi.hpp"
#include "inti/src/lib/skema.hpp"

namespace kestrova {
namespace {

class ProyekBaca : public ::testing::Test {
 protected:
  // The order matters: the insert needs the tables that buka_database prepares. A fatal failure
  // here makes googletest skip the test body.
  void SetUp() override {
    auto d = Db::buka(":memory:");
    ASSERT_TRUE(d) << d.error();
    db = std::move(*d);
    auto r = buka_database(db);
    ASSERT_TRUE(r) << r.error();
    auto s = db.jalankan(R"(
      INSERT INTO proyek(id, nama, jenis, sektor, provinsi, lokasi, ikk, pemilik, tahun,
                         oh, ppn, rhs, pustaka, dibuat, diubah, tahap, hps) VALUES
        ('p-kontrak', 'Gedung', 'swasta', 'bm', 'Bali', 'Kab. Badung', 1.12, 'PT A', 2026,
         12.5, 11, 100, 'v1', '10', '20', 'kontrak', 950000000),
        ('p-tawar', 'Jalan', 'pemerintah', 'ck', '', '', NULL, '', NULL,
         10, 12, 0, '', '1', '2', 'penawaran', NULL);
    )");
    ASSERT_TRUE(s) << s.error();
  }

  // A missing row gives an error without the "Galat database: " prefix, so it cannot pass for the
  // column type errors tested below.
  Bantu<json> baris(const std::string& id) {
    auto st = COBA(db.siapkan("SELECT " + std::string(KOLOM_PROYEK) + " FROM proyek WHERE id = ?1"));
    PASTIKAN(st.ikat(1, id));
    if (!COBA(st.langkah())) return galat_bantu("tidak ada baris");
    return json_proyek(st);
  }

  Db db;
};

TEST_F(ProyekBaca, BacaProyekMembacaSetelanHarga) {
  auto p = baca_proyek(db, "p-kontrak");
  ASSERT_TRUE(p) << p.error();
  EXPECT_EQ(p->id, "p-kontrak");
  EXPECT_EQ(p->sektor, "bm");
  EXPECT_EQ(p->lokasi, "Kab. Badung");
  EXPECT_EQ(p->ikk, 1.12);
  EXPECT_EQ(p->oh, 12.5);
  EXPECT_EQ(p->ppn, 11);
  EXPECT_EQ(p->rhs, 100);

  auto t = baca_proyek(db, "p-tawar");
  ASSERT_TRUE(t) << t.error();
  EXPECT_FALSE(t->ikk.has_value());

  // An id matches only exactly: the last one differs from a stored id in case alone and is still
  // refused.
  for (std::string id : {"p-tidak-ada", "", "P-KONTRAK"}) {
    auto x = baca_proyek(db, id);
    ASSERT_FALSE(x) << id;
    EXPECT_EQ(x.error(), "Proyek tidak ditemukan.");
  }
}

TEST_F(ProyekBaca, JsonProyekMemakaiTipeKolomnya) {
  auto k = baris("p-kontrak");
  ASSERT_TRUE(k) << k.error();
  EXPECT_EQ(*k, json::parse(R"({
    "id": "p-kontrak", "nama": "Gedung", "jenis": "swasta", "sektor": "bm",
    "provinsi": "Bali", "lokasi": "Kab. Badung", "ikk": 1.12, "pemilik": "PT A",
    "tahun": 2026, "oh": 12.5, "ppn": 11.0, "rhs": 100.0, "pustaka": "v1",
    "dibuat": "10", "diubah": "20", "tahap": "kontrak", "hps": 950000000.0})"));
  // JSON equality treats 2026 and 2026.0 as the same number, so the comparison above would accept
  // a floating point year; this asks for the type itself.
  EXPECT_TRUE((*k)["tahun"].is_number_integer());

  auto t = baris("p-tawar");
  ASSERT_TRUE(t) << t.error();
  EXPECT_TRUE((*t)["tahun"].is_null());
  EXPECT_TRUE((*t)["hps"].is_null());
  EXPECT_TRUE((*t)["ikk"].is_null());
  EXPECT_EQ((*t)["oh"], 10.0);
  EXPECT_EQ(t->size(), 17u);
}

TEST_F(ProyekBaca, JsonProyekGagalBilaTipeKolomTidakCocok) {
  // SQLite stores a text that is no number, or a fraction in an integer column, as it is given.
  // These updates therefore succeed, and the mismatch shows only when the row is read.
  const std::vector<std::string> rusak = {
      "UPDATE proyek SET oh = 'sepuluh' WHERE id = 'p-tawar'",
      "UPDATE proyek SET tahun = 'dua ribu' WHERE id = 'p-tawar'",
      "UPDATE proyek SET tahun = 2026.5 WHERE id = 'p-tawar'",
      "UPDATE proyek SET hps = 'banyak' WHERE id = 'p-tawar'",
  };
  for (const auto& sql : rusak) {
    // Each damage is undone before the next; otherwise the text left in oh by the first update
    // could make every later case fail for the wrong reason.
    ASSERT_TRUE(db.jalankan("SAVEPOINT uji"));
    ASSERT_TRUE(db.jalankan(sql)) << sql;
    auto r = baris("p-tawar");
    ASSERT_FALSE(r) << sql;
    EXPECT_TRUE(r.error().starts_with("Galat database: ")) << r.error();
    // ROLLBACK TO undoes the update but leaves the savepoint open; RELEASE ends it, so the next
    // round does not nest inside it.
    ASSERT_TRUE(db.jalankan("ROLLBACK TO uji; RELEASE uji"));
  }
}

TEST_F(ProyekBaca, TahapDanPenjagaTahapKontrak) {
  const std::string tolak = "Perubahan kontrak dibuat setelah kontrak dicatat (tab Kontrak).";
  struct Kasus {
    std::string id;
    std::string tahap;
    bool lolos;
  };
  // An unknown project is no error for baca_tahap, which gives an empty stage; the guard then
  // refuses it with the same text as a project at another stage.
  for (const auto& k : std::vector<Kasus>{{"p-kontrak", "kontrak", true},
                                          {"p-tawar", "penawaran", false},
                                          {"p-tidak-ada", "", false}}) {
    auto t = baca_tahap(db, k.id);
    ASSERT_TRUE(t) << t.error();
    EXPECT_EQ(*t, k.tahap) << k.id;
    auto w = wajib_tahap_kontrak(db, k.id);
    EXPECT_EQ(w.has_value(), k.lolos) << k.id;
    if (!w) {
      EXPECT_EQ(w.error(), tolak);
    }
  }
  // Only the exact stage counts as recorded.
  ASSERT_TRUE(db.jalankan("UPDATE proyek SET tahap = 'Kontrak' WHERE id = 'p-tawar'"));
  EXPECT_FALSE(wajib_tahap_kontrak(db, "p-tawar"));
}

TEST_F(ProyekBaca, NilaiKontrakDariRabDanBarisKontrak) {
  const json rab = {{"sub", 1000.0}, {"total", 1110.0}, {"ppn_persen", 11}, {"bagian", json::array()}};

  auto tanpa = nilai_kontrak(db, "p-tawar", rab);
  ASSERT_TRUE(tanpa) << tanpa.error();
  EXPECT_EQ(tanpa->nilai_awal, 0);
  EXPECT_EQ(tanpa->sub, 1000);
  EXPECT_EQ(tanpa->total, 1110);
  EXPECT_EQ(tanpa->ppn_persen, 11);

  // 1221.5 differs from both sums of the estimate, so a value taken from the wrong source would
  // show.
  ASSERT_TRUE(db.jalankan(
      "INSERT INTO kontrak(proyek_id, nilai_awal, dibuat, diubah) VALUES ('p-kontrak', 1221.5, '1', '1')"));
  auto ada = nilai_kontrak(db, "p-kontrak", rab);
  ASSERT_TRUE(ada) << ada.error();
  EXPECT_EQ(ada->nilai_awal, 1221.5);

  // Members missing or of another kind count as 0.
  auto aneh = nilai_kontrak(db, "p-kontrak", json{{"sub", "1000"}, {"total", nullptr}});
  ASSERT_TRUE(aneh) << aneh.error();
  EXPECT_EQ(aneh->sub, 0);
  EXPECT_EQ(aneh->total, 0);
  EXPECT_EQ(aneh->ppn_persen, 0);
  EXPECT_EQ(aneh->nilai_awal, 1221.5);

  // The estimate's own failure is passed on unchanged.
  auto gagal = nilai_kontrak(db, "p-tidak-ada", Bantu<json>(std::unexpected("Proyek tidak ditemukan.")));
  ASSERT_FALSE(gagal);
  EXPECT_EQ(gagal.error(), "Proyek tidak ditemukan.");
}

TEST(ArgAngkaBerbeda, KunciAdaDanNilainyaBukanAngkaAtauBerbeda) {
  struct Kasus {
    json args;
    double tersimpan;
    bool beda;
  };
  // At a stored 10, a difference of 0.0000000005 still counts as equal and 0.000000002 does not. A
  // text may use a dot for thousands and a comma for decimals, so "1.234,5" equals 1234.5. An
  // empty text does not stand for 0, nor true for 1. A missing key, or arguments that are no
  // object, gives false.
  const std::vector<Kasus> kasus = {
      {json::object(), 10, false},
      {{{"ppn", 5}}, 10, false},  // another key
      {json::array({10}), 10, false},
      {json("oh"), 10, false},
      {{{"oh", 10}}, 10, false},
      {{{"oh", 10.0000000005}}, 10, false},
      {{{"oh", 10.000000002}}, 10, true},
      {{{"oh", 9.99}}, 10, true},
      {{{"oh", "10"}}, 10, false},
      {{{"oh", "1.234,5"}}, 1234.5, false},
      {{{"oh", "abc"}}, 10, true},
      {{{"oh", ""}}, 0, true},
      {{{"oh", true}}, 1, true},
      {{{"oh", nullptr}}, 10, true},
      {{{"oh", json::array()}}, 10, true},
  };
  for (const auto& k : kasus)
    EXPECT_EQ(arg_angka_berbeda(k.args, "oh", k.tersimpan), k.beda) << k.args.dump() << " vs " << k.tersimpan;
}

// Items are numbered as the estimate numbers them: sections in their order
// (an empty one keeps its numeral), items in theirs; a refusal names both
// the number and the description, which two sections may share.
TEST_F(ProyekBaca, NomorItemSepertiRab) {
  // Rows go in out of order, b3 before b1 and i-b before i-a, so the order of insertion cannot
  // give the expected numbers.
  auto s = db.jalankan(R"(
    INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES
      ('b3', 'p-kontrak', 3, 'Halaman', '1', '1'), ('b1', 'p-kontrak', 1, 'Persiapan', '1', '1'),
      ('b2', 'p-kontrak', 2, 'Kosong', '1', '1'), ('bx', 'p-tawar', 1, 'Lain', '1', '1');
    INSERT INTO item(id, proyek_id, bagian_id, urut, uraian, volume, dibuat, diubah) VALUES
      ('i-b', 'p-kontrak', 'b1', 2, 'Pengukuran', 1, '1', '1'),
      ('i-a', 'p-kontrak', 'b1', 1, 'Pembersihan lahan', 1, '1', '1'),
      ('i-c', 'p-kontrak', 'b3', 1, 'Pembersihan lahan', 1, '1', '1'),
      ('i-x', 'p-tawar', 'bx', 1, 'Lain', 1, '1', '1');
  )");
  ASSERT_TRUE(s) << s.error();
  auto n = nomor_item_proyek(db, "p-kontrak");
  ASSERT_TRUE(n) << n.error();
  // b2 has no items but still takes II, so the item of b3 gets III.1. i-x belongs to the other
  // project and is absent.
  EXPECT_EQ(*n, (std::unordered_map<std::string, std::string>{{"i-a", "I.1"}, {"i-b", "I.2"}, {"i-c", "III.1"}}));
  EXPECT_EQ(sebut_item(*n, "i-a", "Pembersihan lahan"), "I.1 \"Pembersihan lahan\"");
  EXPECT_EQ(sebut_item(*n, "i-c", "Pembersihan lahan"), "III.1 \"Pembersihan lahan\"");
  EXPECT_EQ(sebut_item(*n, "i-x", "Lain"), "\"Lain\"");

  // Numbered only when named, one section at a time, the same numbers:
  // also for items sharing a place in their section, asked in any order,
  // and for an item of another project or none at all.
  ASSERT_TRUE(db.jalankan(R"(
    INSERT INTO item(id, proyek_id, bagian_id, urut, uraian, volume, dibuat, diubah) VALUES
      ('i-e', 'p-kontrak', 'b3', 2, 'Taman', 1, '1', '1'), ('i-d', 'p-kontrak', 'b3', 2, 'Pagar', 1, '1', '1'),
      ('i-f', 'p-kontrak', 'b3', 0, 'Gerbang', 1, '1', '1');
  )"));
  // i-f has urut 0 and now comes first in b3, so i-c moves from III.1 to III.2 and the earlier map
  // is out of date.
  n = nomor_item_proyek(db, "p-kontrak");
  ASSERT_TRUE(n) << n.error();
  // One object answers the whole loop while the ids jump between b3 and b1, so what it keeps of
  // one section must not number an item of another.
  NomorItem nomor(db, "p-kontrak");
  for (const char* id : {"i-d", "i-b", "i-x", "i-f", "i-a", "i-e", "i-c", "tidak-ada"}) {
    auto s = nomor.sebut(id, "U");
    ASSERT_TRUE(s) << s.error();
    // i-d and i-e share urut 2; whichever comes first, both ways of numbering must break the tie
    // alike. An id outside the project succeeds with "U" in quotes and no number.
    EXPECT_EQ(*s, sebut_item(*n, id, "U")) << id;
  }
}

}  // namespace
}  // namespace kestrova
