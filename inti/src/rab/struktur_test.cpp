/*
 * Runs the section and item operations against a database workspace and reads the rows back with
 * plain SQL, so that both the answer and the stored state are checked. The base fixture adds query
 * helpers and checks for success and failure; a second fixture builds on it with one priced item
 * ready to be changed. Refused calls are followed by a look at what they left behind. The
 * project's `diubah` is seeded as "1", so a different value shows that an operation marked the
 * project as changed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inti/src/rab/rab.hpp"
#include "inti/src/rab/struktur.hpp"
#include "inti/src/rab/uji_bantu.hpp"

namespace kestrova {
namespace {

// The database and the seeding calls used below, such as `proyek`, `bagian` and `item`, are
// inherited from the workspace.
class Struktur : public uji::RuangKerja {
 protected:
  // The first row of the query. No row gives a null json without recording a failure; indexing it
  // yields null, so the comparison that follows is what fails.
  json baris(const std::string& sql) {
    auto r = db.satu(sql);
    EXPECT_TRUE(r) << r.error();
    return r && *r ? **r : json();
  }
  // Gives -1 when the query fails or has no value, which a real count can't equal.
  int64_t hitung(const std::string& sql) {
    auto n = db.nilai<int64_t>(sql);
    EXPECT_TRUE(n) << n.error();
    return n && *n ? **n : -1;
  }
  std::string diubah_proyek(const std::string& id = "p") {
    return baris("SELECT diubah FROM proyek WHERE id = '" + id + "'")["diubah"].get<std::string>();
  }
  std::vector<std::string> urutan_bagian(const std::string& proyek_id = "p") {
    // The id breaks ties in `urut`, so the expected order stays fixed even when two sections share
    // a position.
    auto r = db.semua("SELECT id FROM bagian WHERE proyek_id = ?1 ORDER BY urut, id", proyek_id);
    std::vector<std::string> ids;
    for (auto& b : *r) ids.push_back(b["id"]);
    return ids;
  }
  // ASSERT macros return only from the function they stand in, so a failure here ends this helper
  // and is recorded while the calling test goes on.
  void berhasil(HasilOperasi r) { ASSERT_TRUE(r) << r.error(); }
  void gagal(HasilOperasi r, const std::string& pesan) {
    ASSERT_FALSE(r) << r->dump();
    // The whole message is compared, so changing the wording of an error means changing the tests
    // too.
    EXPECT_EQ(r.error(), pesan);
  }
};

// ---- sections ------------------------------------------------------------------

TEST_F(Struktur, BagianBaruKeAkhir) {
  proyek("p");
  auto a = tambah_bagian(db, "p", "Persiapan");
  ASSERT_TRUE(a) << a.error();
  // A UUID in text form is 32 hex digits and four hyphens.
  EXPECT_EQ(a->size(), 36u);
  // Without siblings the position starts at 1.
  EXPECT_EQ(baris("SELECT urut FROM bagian WHERE id = '" + *a + "'")["urut"], 1.0);
  // Seeding 2 and 7 beside the first section leaves a gap, so the next position must be 8, from
  // the largest value and not from the number of rows.
  bagian("b2", "p", 2);
  bagian("b7", "p", 7);
  auto r = bagian_tambah(db, json{{"proyek_id", "p"}, {"nama", "  Struktur "}});
  ASSERT_TRUE(r) << r.error();
  json b = baris("SELECT urut, nama, dibuat, diubah FROM bagian WHERE id = '" + (*r)["id"].get<std::string>() + "'");
  EXPECT_EQ(b["urut"], 8.0);
  EXPECT_EQ(b["nama"], "Struktur");
  // Both times come from one bound value, so they are equal to the last character.
  EXPECT_EQ(b["dibuat"], b["diubah"]);
  EXPECT_NE(diubah_proyek(), "1");  // the project is marked changed
}

TEST_F(Struktur, BagianTambahDitolak) {
  proyek("p");
  // The project is checked first, then its existence, then the name; a name of blanks counts as
  // missing.
  gagal(bagian_tambah(db, json{{"nama", "A"}}), "Proyek wajib diisi.");
  gagal(bagian_tambah(db, json{{"proyek_id", "x"}, {"nama", "A"}}), "Proyek tidak ditemukan.");
  gagal(bagian_tambah(db, json{{"proyek_id", "p"}, {"nama", " "}}), "Nama bagian wajib diisi.");
  EXPECT_EQ(hitung("SELECT count(*) FROM bagian"), 0);
}

TEST_F(Struktur, BagianUbahDanHapus) {
  proyek("p");
  bagian("b", "p", 1);
  // Gives the section an item, so that the deletion at the end can be seen to take it along.
  item("i", "p", "b", 1, nullptr, 1, 10);
  berhasil(bagian_ubah(db, json{{"id", "b"}, {"nama", " Atap "}}));
  EXPECT_EQ(baris("SELECT nama FROM bagian WHERE id = 'b'")["nama"], "Atap");
  EXPECT_EQ(diubah_proyek(), "1");  // renaming leaves the project's time alone
  gagal(bagian_ubah(db, json{{"id", "x"}, {"nama", "Atap"}}), "Bagian tidak ditemukan.");
  gagal(bagian_ubah(db, json{{"id", "b"}}), "Nama bagian wajib diisi.");
  gagal(bagian_hapus(db, json::object()), "Bagian wajib diisi.");

  // Deleting an unknown section succeeds, while renaming one is refused above.
  berhasil(bagian_hapus(db, json{{"id", "x"}}));
  berhasil(bagian_hapus(db, json{{"id", "b"}}));
  EXPECT_EQ(hitung("SELECT count(*) FROM bagian"), 0);
  EXPECT_EQ(hitung("SELECT count(*) FROM item"), 0);  // the items go with their section
}

// ---- moving ----------------------------------------------------------------------

TEST_F(Struktur, PindahBagian) {
  struct Kasus {
    const char* nama;
    const char* id;
    json arah;  // null: key absent
    std::vector<std::string> hasil;
  };
  // Each case starts from a at 1, b at 2 and c at 7. The gap shows that a move looks for the
  // nearest sibling and not for `urut` plus or minus one.
  const std::vector<Kasus> kasus = {
      {"naik", "b", -1, {"b", "a", "c"}},
      {"teks -1 naik", "b", "-1", {"b", "a", "c"}},
      {"turun", "b", 1, {"a", "c", "b"}},
      {"tanpa arah turun", "b", nullptr, {"a", "c", "b"}},
      {"-0,5 dihitung 0 turun", "b", -0.5, {"a", "c", "b"}},
      {"teks bukan angka turun", "b", "atas", {"a", "c", "b"}},
      {"pertama tidak bisa naik", "a", -1, {"a", "b", "c"}},
      {"terakhir tidak bisa turun", "c", 5, {"a", "b", "c"}},
      {"angka sangat kecil naik", "c", -1e300, {"a", "c", "b"}},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.nama);
    // Each case seeds the same ids again, so the rows of the case before have to go first.
    ASSERT_TRUE(db.jalankan("DELETE FROM proyek"));
    proyek("p");
    bagian("a", "p", 1);
    bagian("b", "p", 2);
    bagian("c", "p", 7);
    json args{{"id", k.id}};
    // The key is left out altogether for a null, which tests a missing `arah` and not an explicit
    // null.
    if (!k.arah.is_null()) args["arah"] = k.arah;
    berhasil(bagian_pindah(db, args));
    EXPECT_EQ(urutan_bagian(), k.hasil);
  }
  gagal(bagian_pindah(db, json{{"id", "tidak-ada"}}), "Data tidak ditemukan.");
  gagal(bagian_pindah(db, json::object()), "Bagian wajib diisi.");
}

TEST_F(Struktur, PindahMenukarUrutDanSeriTidakDitukar) {
  proyek("p");
  bagian("a", "p", 1);
  bagian("b", "p", 3);
  bagian("c", "p", 3);
  bagian("d", "p", 9);
  // "b" and "c" share 3: neither is the other's neighbour.
  berhasil(bagian_pindah(db, json{{"id", "b"}, {"arah", 1}}));
  EXPECT_EQ(baris("SELECT urut FROM bagian WHERE id = 'b'")["urut"], 9.0);
  EXPECT_EQ(baris("SELECT urut FROM bagian WHERE id = 'd'")["urut"], 3.0);
  EXPECT_EQ(baris("SELECT urut FROM bagian WHERE id = 'c'")["urut"], 3.0);
  // Now "c" and "d" share 3; "c" moving up swaps with "a".
  berhasil(bagian_pindah(db, json{{"id", "c"}, {"arah", -1}}));
  EXPECT_EQ(baris("SELECT urut FROM bagian WHERE id = 'c'")["urut"], 1.0);
  EXPECT_EQ(baris("SELECT urut FROM bagian WHERE id = 'a'")["urut"], 3.0);
  EXPECT_EQ(baris("SELECT urut FROM bagian WHERE id = 'd'")["urut"], 3.0);
}

TEST_F(Struktur, PindahItemTetapDalamBagiannya) {
  proyek("p");
  bagian("b1", "p", 1);
  bagian("b2", "p", 2);
  // x and y both stand at 1 in different sections; x must keep its position through the moves in
  // b2.
  item("x", "p", "b1", 1, nullptr, 1, 1);
  item("y", "p", "b2", 1, nullptr, 1, 1);
  item("z", "p", "b2", 2, nullptr, 1, 1);
  berhasil(item_pindah(db, json{{"id", "y"}, {"arah", -1}}));  // first of its section
  // Compares the section as well as the position: y has no neighbour above it in b2 and must not
  // slip into b1.
  EXPECT_EQ(baris("SELECT bagian_id, urut FROM item WHERE id = 'y'"), (json{{"bagian_id", "b2"}, {"urut", 1.0}}));
  berhasil(item_pindah(db, json{{"id", "z"}, {"arah", -1}}));
  EXPECT_EQ(baris("SELECT urut FROM item WHERE id = 'z'")["urut"], 1.0);
  EXPECT_EQ(baris("SELECT urut FROM item WHERE id = 'y'")["urut"], 2.0);
  EXPECT_EQ(baris("SELECT urut FROM item WHERE id = 'x'")["urut"], 1.0);
  // The id belongs to a section, so the lookup in the item table finds nothing.
  gagal(item_pindah(db, json{{"id", "b1"}}), "Data tidak ditemukan.");
  // Only the two orderings are accepted as names in the SQL text.
  auto r = pindah_urut(db, "item; DROP TABLE item; --", "x", "bagian_id", 1);
  ASSERT_FALSE(r);
  // Here the table is a known one and only the column is not: the check is on the pair.
  r = pindah_urut(db, "bagian", "b1", "nama", 1);
  ASSERT_FALSE(r);
  EXPECT_EQ(hitung("SELECT count(*) FROM item"), 3);
}

// ---- adding items ------------------------------------------------------------------

TEST_F(Struktur, ItemBebas) {
  proyek("p");
  bagian("b", "p", 1);
  // An empty code counts as none, so the description makes this a free item. Cost kind, price,
  // unit and volume are left out to show their defaults.
  auto r = item_tambah(db, json{{"proyek_id", "p"}, {"bagian_id", "b"}, {"uraian", "Sewa crane"}, {"kode", ""}});
  ASSERT_TRUE(r) << r.error();
  std::string id = (*r)["id"];
  json it = baris("SELECT * FROM item WHERE id = '" + id + "'");
  EXPECT_EQ(it["hs_manual"], 0.0);
  EXPECT_EQ(it["jenis_biaya"], "lain");
  EXPECT_EQ(it["satuan"], "");
  EXPECT_EQ(it["ahsp_kode"], nullptr);
  EXPECT_EQ(it["urut"], 1.0);
  EXPECT_EQ(it["dibuat"], it["diubah"]);
  EXPECT_NE(diubah_proyek(), "1");
  auto rab = hitung_rab(db, "p");
  ASSERT_TRUE(rab);
  // A free item with a price of 0 is counted as not yet priced.
  EXPECT_EQ((*rab)["belum_berharga"], 1);
  EXPECT_EQ((*rab)["bagian"][0]["item"][0]["hs"], 0.0);

  struct Kasus {
    json args;
    json jenis, hs_manual, volume;
    const char* satuan;
  };
  // Covers how loosely typed input is read: an unknown or non-text kind becomes "lain",
  // "1.500.000" is 1500000 with dots as thousands separators, "2,5" is 2.5, and "abc" leaves the
  // price at 0. The unit is stored with its blanks.
  const std::vector<Kasus> kasus = {
      {{{"jenis_biaya", "borongan"}}, "lain", 0.0, 0.0, ""},
      {{{"jenis_biaya", "sewa"}, {"hs_manual", "1.500.000"}, {"satuan", " ls "}, {"volume", 2}},
       "sewa", 1500000.0, 2.0, " ls "},
      {{{"jenis_biaya", 3}, {"hs_manual", "abc"}, {"volume", "2,5"}}, "lain", 0.0, 2.5, ""},
  };
  for (const auto& k : kasus) {
    json args = k.args;
    // Adds the arguments common to all cases; `update` would overwrite a case's own value under
    // the same key.
    args.update(json{{"proyek_id", "p"}, {"bagian_id", "b"}, {"uraian", "Pekerjaan lain"}});
    auto t = item_tambah(db, args);
    ASSERT_TRUE(t) << t.error();
    json row = baris("SELECT jenis_biaya, hs_manual, volume, satuan FROM item WHERE id = '" +
                     (*t)["id"].get<std::string>() + "'");
    EXPECT_EQ(row["jenis_biaya"], k.jenis) << args.dump();
    EXPECT_EQ(row["hs_manual"], k.hs_manual) << args.dump();
    EXPECT_EQ(row["volume"], k.volume) << args.dump();
    EXPECT_EQ(row["satuan"], k.satuan) << args.dump();
  }
  // One item from the first call and three from the table, placed at 1 to 4.
  EXPECT_EQ(hitung("SELECT max(urut) FROM item"), 4);
}

TEST_F(Struktur, ItemTambahDitolakTanpaSisa) {
  proyek("p");
  // The second project supplies a section that exists but belongs elsewhere, which must be refused
  // like an unknown one.
  proyek("q");
  bagian("b", "p", 1);
  bagian("bq", "q", 1);
  // Project, section and volume are refused before the transaction opens. A missing description or
  // an unknown code is refused inside it, so those cases depend on the early return undoing the
  // work.
  struct {
    json args;
    const char* galat;
  } kasus[] = {
      {{{"bagian_id", "b"}, {"uraian", "x"}}, "Proyek wajib diisi."},
      {{{"proyek_id", "z"}, {"bagian_id", "b"}, {"uraian", "x"}}, "Proyek tidak ditemukan."},
      {{{"proyek_id", "p"}, {"uraian", "x"}}, "Bagian wajib diisi."},
      {{{"proyek_id", "p"}, {"bagian_id", "bq"}, {"uraian", "x"}}, "Bagian tidak ditemukan."},
      {{{"proyek_id", "p"}, {"bagian_id", "b"}}, "Uraian pekerjaan wajib diisi."},
      {{{"proyek_id", "p"}, {"bagian_id", "b"}, {"uraian", "  "}, {"kode", nullptr}},
       "Uraian pekerjaan wajib diisi."},
      {{{"proyek_id", "p"}, {"bagian_id", "b"}, {"kode", "9.9.9.9"}},
       "Kode AHSP 9.9.9.9 tidak ada di pustaka CK-2025."},
      {{{"proyek_id", "p"}, {"bagian_id", "b"}, {"kode", "AP.009"}},
       "Analisa AP.009 tidak ada di pustaka perusahaan."},
      {{{"proyek_id", "p"}, {"bagian_id", "b"}, {"uraian", "x"}, {"volume", -2}}, "Volume tidak boleh negatif."},
      {{{"proyek_id", "p"}, {"bagian_id", "b"}, {"uraian", "x"}, {"volume", "-0,5"}},
       "Volume tidak boleh negatif."},
  };
  for (const auto& k : kasus) gagal(item_tambah(db, k.args), k.galat);
  // Checked once after all cases: a single row left by one of them would show here.
  EXPECT_EQ(hitung("SELECT count(*) FROM item"), 0);
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp"), 0);
  EXPECT_EQ(diubah_proyek(), "1");
}

TEST_F(Struktur, ItemDenganAnalisaProyek) {
  proyek("p");
  bagian("b", "p", 1);
  ahsp("p", "AS.001", "proyek", "m2");
  // Stands at 4, so the first item added below must land at 5.
  item("ada", "p", "b", 4, nullptr, 1, 1);
  struct Kasus {
    json tambahan;
    const char* uraian;
  };
  // A blank description falls back to the analysis's own, and a given one is stored trimmed.
  const std::vector<Kasus> kasus = {
      {json::object(), "Analisa AS.001"},
      {{{"uraian", "  "}}, "Analisa AS.001"},
      {{{"uraian", " Plester dinding "}}, "Plester dinding"},
      // On this path the unit, manual price and cost kind are not taken.
      {{{"satuan", "bh"}, {"hs_manual", 500}, {"jenis_biaya", "sewa"}}, "Analisa AS.001"},
  };
  // Compared and then raised by one in each round, so the four cases must land at 5, 6, 7 and 8.
  double urut = 5;
  for (const auto& k : kasus) {
    json args = k.tambahan;
    args.update(json{{"proyek_id", "p"}, {"bagian_id", "b"}, {"kode", "AS.001"}, {"volume", 3}});
    auto r = item_tambah(db, args);
    ASSERT_TRUE(r) << r.error();
    json row = baris("SELECT * FROM item WHERE id = '" + (*r)["id"].get<std::string>() + "'");
    EXPECT_EQ(row["uraian"], k.uraian);
    EXPECT_EQ(row["satuan"], "m2");
    EXPECT_EQ(row["ahsp_kode"], "AS.001");
    EXPECT_EQ(row["volume"], 3.0);
    EXPECT_EQ(row["hs_manual"], nullptr);
    EXPECT_EQ(row["jenis_biaya"], nullptr);
    EXPECT_EQ(row["urut"], urut++);
  }
}

TEST_F(Struktur, ItemMengambilAnalisaPerusahaan) {
  proyek("p");
  bagian("b", "p", 1);
  harga("p", "L.01", 90000);  // kept as it is
  // The three components cover the three sources of a price: L.01 is already priced in the
  // project, KU.001 is found among the company's components, and X.9 is in neither place.
  sql("INSERT INTO komponen_pt(kode, nama, satuan, jenis, harga, dibuat, diubah) "
      "VALUES ('KU.001', 'Cat tembok', 'kg', 'B', 25000, '1', '1');"
      "INSERT INTO analisa_pt(kode, uraian, satuan, asal, dibuat, diubah) "
      "VALUES ('AP.001', 'Pengecatan dinding', 'm2', 'A.4.7', '1', '1');"
      "INSERT INTO analisa_pt_komp(analisa_kode, urut, kode, nama, satuan, jenis, koef) VALUES "
      "('AP.001', 2, 'L.01', 'Pekerja', 'OH', 'A', 0.02),"
      "('AP.001', 5, 'KU.001', 'Cat', 'kg', 'B', 0.3),"
      "('AP.001', 7, 'X.9', 'Kuas', 'bh', 'C', 0.1);");
  auto r = item_tambah(db, json{{"proyek_id", "p"}, {"bagian_id", "b"}, {"kode", "AP.001"}, {"volume", 10}});
  ASSERT_TRUE(r) << r.error();
  // The project gets its own copy of the analysis, marked as coming from the company library and
  // keeping the `asal` recorded there.
  EXPECT_EQ(baris("SELECT uraian, satuan, divisi, sumber, asal FROM ahsp WHERE kode = 'AP.001'"),
            (json{{"uraian", "Pengecatan dinding"}, {"satuan", "m2"}, {"divisi", "Pustaka perusahaan"},
                  {"sumber", "perusahaan"}, {"asal", "A.4.7"}}));
  auto komp = db.semua("SELECT urut, kode FROM ahsp_komp WHERE ahsp_kode = 'AP.001' ORDER BY urut");
  ASSERT_TRUE(komp);
  // The copy keeps the library's positions 2, 5 and 7 instead of numbering them anew.
  EXPECT_EQ(*komp, json::parse(R"([{"kode":"L.01","urut":2},{"kode":"KU.001","urut":5},{"kode":"X.9","urut":7}])"));
  EXPECT_EQ(baris("SELECT harga, sumber FROM harga WHERE kode = 'L.01'"),
            (json{{"harga", 90000.0}, {"sumber", ""}}));
  // The price of 25000 and the name "Cat tembok" come from the company's component, not from the
  // analysis line, which calls it "Cat".
  EXPECT_EQ(baris("SELECT nama, harga, otomatis, sumber, kustom FROM harga WHERE kode = 'KU.001'"),
            (json{{"nama", "Cat tembok"}, {"harga", 25000.0}, {"otomatis", 0}, {"sumber", "Pustaka perusahaan"},
                  {"kustom", 1}}));
  // Without a price anywhere, the component is still added, at 0 and with the name, unit and kind
  // of the analysis line.
  EXPECT_EQ(baris("SELECT nama, satuan, jenis, harga, sumber, kustom FROM harga WHERE kode = 'X.9'"),
            (json{{"nama", "Kuas"}, {"satuan", "bh"}, {"jenis", "C"}, {"harga", 0.0}, {"sumber", ""},
                  {"kustom", 1}}));
  json row = baris("SELECT uraian, satuan FROM item WHERE id = '" + (*r)["id"].get<std::string>() + "'");
  EXPECT_EQ(row, (json{{"uraian", "Pengecatan dinding"}, {"satuan", "m2"}}));

  // The second item with the same code reuses the project's copy.
  berhasil(item_tambah(db, json{{"proyek_id", "p"}, {"bagian_id", "b"}, {"kode", "AP.001"}}));
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp"), 1);
  EXPECT_EQ(hitung("SELECT count(*) FROM item"), 2);
}

TEST_F(Struktur, ItemTambahGagalDiAkhirTidakMeninggalkanSalinan) {
  proyek("p");
  bagian("b", "p", 1);
  // The trigger refuses the item insert, which comes after the analysis has been copied, so the
  // failure strikes once there is something to undo.
  sql("INSERT INTO analisa_pt(kode, uraian, satuan, dibuat, diubah) VALUES ('AP.002', 'Urugan', 'm3', '1', '1');"
      "INSERT INTO analisa_pt_komp(analisa_kode, urut, kode, nama, satuan, jenis, koef) "
      "VALUES ('AP.002', 1, 'L.01', 'Pekerja', 'OH', 'A', 0.5);"
      "CREATE TRIGGER tolak_item BEFORE INSERT ON item BEGIN SELECT RAISE(ABORT, 'item ditolak'); END;");
  auto r = item_tambah(db, json{{"proyek_id", "p"}, {"bagian_id", "b"}, {"kode", "AP.002"}});
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().find("item ditolak"), std::string::npos) << r.error();
  // `rfind` with position 0 can only match at the start, so this tests the prefix.
  EXPECT_EQ(r.error().rfind("Galat database: ", 0), 0u) << r.error();
  // The copied analysis, its components and its prices must all be gone with the refused item.
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp"), 0);
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp_komp"), 0);
  EXPECT_EQ(hitung("SELECT count(*) FROM harga"), 0);
  // The transaction must be closed after the failure, or it would still be open for the next
  // operation.
  EXPECT_FALSE(db.dalam_transaksi());
}

TEST_F(Struktur, HapusDitolakSelamaMasihDirujuk) {
  proyek("p");
  bagian("b", "p", 1);
  item("i", "p", "b", 1, nullptr, 1, 1);
  item("j", "p", "b", 2, nullptr, 1, 1);
  // The reference has no ON DELETE action, so SQLite refuses to delete an item that is still
  // referred to.
  sql("CREATE TABLE rujukan(item_id TEXT REFERENCES item(id)); INSERT INTO rujukan VALUES ('j');");
  auto a = item_hapus(db, json{{"id", "j"}});
  ASSERT_FALSE(a);
  EXPECT_EQ(a.error().rfind("Galat database: ", 0), 0u) << a.error();
  // Deleting the section would take j along. That is refused, and the statement fails as a whole:
  // i, which nothing refers to, stays as well.
  auto b = bagian_hapus(db, json{{"id", "b"}});
  ASSERT_FALSE(b);
  EXPECT_EQ(hitung("SELECT count(*) FROM item"), 2);
  EXPECT_EQ(hitung("SELECT count(*) FROM bagian"), 1);
}

// ---- changing items ----------------------------------------------------------------

class UbahItem : public Struktur {
 protected:
  // The base set-up has to run first, because the seeding calls need the workspace it prepares.
  // The item gets both an analysis and a typed price of 5000, so tests can drop either one.
  // Analysis B has another unit, which makes a change of code visible.
  void SetUp() override {
    Struktur::SetUp();
    proyek("p", 10, 11, 0);
    harga("p", "L", 1000);
    ahsp("p", "A", "pupr", "m3");
    komp("p", "A", 0, "L", 1);
    ahsp("p", "B", "pupr", "kg");
    bagian("b", "p", 1);
    item("i", "p", "b", 1, "A", 2, 5000);
  }
  json item_ini() { return baris("SELECT * FROM item WHERE id = 'i'"); }
};

TEST_F(UbahItem, Ditolak) {
  struct {
    json args;
    const char* galat;
  } kasus[] = {
      {json::object(), "Item wajib diisi."},
      {{{"id", "x"}}, "Item tidak ditemukan."},
      {{{"volume", nullptr}}, "Volume harus angka."},
      {{{"volume", ""}}, "Volume harus angka."},
      {{{"volume", "dua"}}, "Volume harus angka."},
      {{{"volume", true}}, "Volume harus angka."},
      {{{"volume", -0.01}}, "Volume tidak boleh negatif."},
      {{{"volume", "-1"}}, "Volume tidak boleh negatif."},
      {{{"uraian", "  "}}, "Uraian pekerjaan wajib diisi."},
      {{{"kode", "ZZ"}}, "Analisa tidak ada di proyek ini."},
      {{{"jenis_biaya", "borongan"}}, "Jenis biaya tidak dikenal."},
      // The earlier fields of a refused change are undone.
      {{{"volume", 9}, {"uraian", "Baru"}, {"satuan", "bh"}, {"jenis_biaya", "Sewa"}}, "Jenis biaya tidak dikenal."},
  };
  // The whole row is kept, `diubah` included, so that even a changed time on a refused call would
  // be noticed.
  json awal = item_ini();
  for (auto& k : kasus) {
    json args = k.args;
    // The empty case must stay without an id, and the one for an unknown item brings its own; the
    // others are aimed at the seeded item.
    if (!args.contains("id") && !k.args.empty()) args["id"] = "i";
    gagal(item_ubah(db, args), k.galat);
    EXPECT_EQ(item_ini(), awal) << args.dump();
  }
  EXPECT_EQ(diubah_proyek(), "1");
}

TEST_F(UbahItem, Diterapkan) {
  // "1.234,5" is read with a dot for thousands and a comma for decimals, giving 1234.5.
  // Description and unit are both stored trimmed.
  berhasil(item_ubah(db, json{{"id", "i"}, {"volume", "1.234,5"}, {"uraian", " Galian "}, {"satuan", " m2 "},
                              {"jenis_biaya", "sewa"}}));
  json it = item_ini();
  EXPECT_EQ(it["volume"], 1234.5);
  EXPECT_EQ(it["uraian"], "Galian");
  EXPECT_EQ(it["satuan"], "m2");
  EXPECT_EQ(it["jenis_biaya"], "sewa");
  EXPECT_EQ(it["hs_manual"], 5000.0);  // untouched without its key

  // An empty text has its own meaning in each field: it clears the cost kind to NULL, while the
  // unit is stored as empty text.
  berhasil(item_ubah(db, json{{"id", "i"}, {"jenis_biaya", ""}, {"satuan", ""}, {"uraian", 5}}));
  it = item_ini();
  EXPECT_EQ(it["jenis_biaya"], nullptr);
  EXPECT_EQ(it["satuan"], "");
  EXPECT_EQ(it["uraian"], "Galian");  // a non-text counts as absent
}

TEST_F(UbahItem, KodeMengambilSatuanAnalisaDanMenghapusHargaManual) {
  // Sends a unit and a code together: the analysis's "kg" must win over "ls", and the seeded price
  // of 5000 must go.
  berhasil(item_ubah(db, json{{"id", "i"}, {"satuan", "ls"}, {"kode", "B"}}));
  json it = item_ini();
  EXPECT_EQ(it["ahsp_kode"], "B");
  EXPECT_EQ(it["satuan"], "kg");
  EXPECT_EQ(it["hs_manual"], nullptr);
  berhasil(item_ubah(db, json{{"id", "i"}, {"kode", ""}}));
  EXPECT_EQ(item_ini()["ahsp_kode"], "B");  // an empty code changes nothing
}

TEST_F(UbahItem, HargaManualNullKembaliKeAnalisa) {
  // Works the estimate out anew at each call, so it shows the item as it stands after the latest
  // change.
  auto harga_rab = [&] { return (*hitung_rab(db, "p"))["bagian"][0]["item"][0]; };
  EXPECT_EQ(harga_rab()["hs"], 5000.0);
  berhasil(item_ubah(db, json{{"id", "i"}, {"hs_manual", nullptr}}));
  EXPECT_EQ(item_ini()["hs_manual"], nullptr);
  // One L at 1000 plus the project's 10 percent gives 1100, now that the typed price no longer
  // stands in front of the analysis.
  EXPECT_NEAR(harga_rab()["hs"].get<double>(), 1100, 1e-9);
  EXPECT_EQ(harga_rab()["manual"], false);
  berhasil(item_ubah(db, json{{"id", "i"}, {"hs_manual", "-250"}}));
  EXPECT_EQ(item_ini()["hs_manual"], -250.0);  // the sign is not checked
}

TEST_F(UbahItem, HanyaIdMenyentuhWaktu) {
  json awal = item_ini();
  // The blanks around the id are trimmed before the lookup.
  berhasil(item_ubah(db, json{{"id", " i "}}));
  json it = item_ini();
  EXPECT_NE(it["diubah"], awal["diubah"]);
  // The time is set back to its old value so that the next comparison covers the rest of the row
  // in one go.
  it["diubah"] = awal["diubah"];
  EXPECT_EQ(it, awal);
  EXPECT_NE(diubah_proyek(), "1");
}

TEST_F(UbahItem, Hapus) {
  gagal(item_hapus(db, json::object()), "Item wajib diisi.");
  berhasil(item_hapus(db, json{{"id", "tidak-ada"}}));
  berhasil(item_hapus(db, json{{"id", "i"}}));
  EXPECT_EQ(hitung("SELECT count(*) FROM item"), 0);
  // Deleting an item leaves the project's time as it was.
  EXPECT_EQ(diubah_proyek(), "1");
}

}  // namespace
}  // namespace kestrova
