/*
 * Attaches analyses to items through item_pasang_ahsp and then reads the database and the computed
 * RAB to see what changed and what did not. The tests seed rows with a change stamp of '1', so a
 * later rewrite shows as a different value. They cover a hand-priced item taking a library
 * analysis, the unit comparison, a code the project already holds, a code from the company
 * library, and refusals that must leave the tables as they were.
 */
#include "inti/src/boq/pasang.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inti/src/rab/rab.hpp"
#include "inti/src/rab/uji_bantu.hpp"

namespace kestrova {
namespace {

// A tender project of the built-in building library with one section.
class Pasang : public uji::RuangKerja {
 protected:
  // The base set-up runs first, before rows are written through its helpers. The tests then find
  // project p1 with section b1 in place.
  void SetUp() override {
    uji::RuangKerja::SetUp();
    proyek("p1");
    bagian("b1", "p1", 1);
  }

  // The first row of the query as an object. A failed query or an empty result marks the test as
  // failed but does not stop it, and gives a null json.
  json baris(const std::string& q) {
    auto r = db.satu(q);
    EXPECT_TRUE(r && *r) << q;
    return r && *r ? **r : json();
  }
  // Gives -1 on failure, a value no count can equal, so the caller's own comparison fails as well.
  int64_t hitung(const std::string& q) {
    auto r = db.nilai<int64_t>(q);
    EXPECT_TRUE(r) << q;
    return r && *r ? **r : -1;
  }
  HasilOperasi pasang(const std::string& id, const std::string& kode) {
    return item_pasang_ahsp(db, json{{"id", id}, {"kode", kode}});
  }
  // The item as the RAB prices it.
  json item_rab(const std::string& id) {
    // Prices the whole of p1 and searches its sections for the item; an id that is not there gives
    // a null json. Items of other projects cannot be found this way.
    auto r = hitung_rab(db, "p1");
    EXPECT_TRUE(r) << r.error();
    for (const auto& b : (*r)["bagian"])
      for (const auto& it : b["item"])
        if (it["id"] == id) return it;
    return json();
  }

  // The columns an attach must leave alone, read before and after it. The id is fixed, so a test
  // that uses this has to name its item i1.
  static constexpr const char* KOLOM_TETAP =
      "SELECT uraian, satuan, volume, no_boq, boq_uraian, boq_satuan, boq_volume FROM item WHERE id = 'i1'";
};

TEST_F(Pasang, ItemHargaSendiriMenerimaAnalisaSatuanLain) {
  // An imported BoQ line in m3, priced by hand as "lain", gets a plastering
  // analysis per m2 of the sector library.
  sql("INSERT INTO item(id, proyek_id, bagian_id, urut, uraian, satuan, volume, hs_manual, jenis_biaya, no_boq, "
      "boq_uraian, boq_satuan, boq_volume, dibuat, diubah) VALUES ('i1', 'p1', 'b1', 1, 'Plesteran dinding', 'm3', "
      "12.5, 250000, 'lain', '3.1', 'Plesteran dinding', 'm3', 12.5, '1', '1');");
  const json tetap = baris(KOLOM_TETAP);

  // The blanks around both values must be trimmed: the id still finds the item, and the code is
  // stored as "3.7.4" below.
  auto r = item_pasang_ahsp(db, json{{"id", " i1 "}, {"kode", " 3.7.4 "}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, (json{{"ok", true}, {"satuan_item", "m3"}, {"satuan_ahsp", "m2"}, {"satuan_beda", true}}));

  EXPECT_EQ(baris(KOLOM_TETAP), tetap);
  json i = baris("SELECT ahsp_kode, hs_manual, jenis_biaya, diubah FROM item WHERE id = 'i1'");
  EXPECT_EQ(i["ahsp_kode"], "3.7.4");
  EXPECT_TRUE(i["hs_manual"].is_null());
  EXPECT_TRUE(i["jenis_biaya"].is_null());
  EXPECT_NE(i["diubah"], "1");
  EXPECT_NE(baris("SELECT diubah FROM proyek WHERE id = 'p1'")["diubah"], "1");
  // The project had no analyses before, so this one row is the copy taken in by the attach.
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp WHERE proyek_id = 'p1' AND kode = '3.7.4'"), 1);

  // The price now comes from the analysis, not from the hand price.
  json it = item_rab("i1");
  EXPECT_EQ(it["manual"], false);
  EXPECT_EQ(it["kode"], "3.7.4");
  EXPECT_NE(it["hs"], 250000);
}

TEST_F(Pasang, SatuanBedaHanyaBilaKeduanyaAdaDanTidakSetara) {
  struct Kasus {
    std::string satuan_item, satuan_ahsp;
    std::string harap_item, harap_ahsp;
    bool beda;
  };
  // A difference is reported when both units are present and satuan_setara tells them apart. The
  // reply gives the units as stored: "M²" comes back unchanged although it equals "m2".
  const std::vector<Kasus> kasus = {
      {"m3", "m2", "m3", "m2", true},
      {"", "m2", "", "m2", false},  // an item without unit
      {"m2", "", "m2", "", false},  // an analysis without unit
      {"M²", "m2", "M²", "m2", false},    // written differently, the same unit
      {"ls", "m2", "ls", "m2", true},
  };
  int n = 0;
  for (const auto& k : kasus) {
    const std::string id = "i-" + std::to_string(++n), kode = "AS.00" + std::to_string(n);
    // The analysis is put straight into the project under a code of its own, so its unit can be
    // chosen freely, even empty, without the library having a say.
    auto a = db.ubah("INSERT INTO ahsp(proyek_id, kode, uraian, satuan, sumber) VALUES ('p1', ?1, 'Analisa', ?2, 'proyek')",
                     kode, k.satuan_ahsp);
    ASSERT_TRUE(a) << a.error();
    auto i = db.ubah("INSERT INTO item(id, proyek_id, bagian_id, urut, uraian, satuan, volume, dibuat, diubah) "
                     "VALUES (?1, 'p1', 'b1', ?2, 'Pekerjaan', ?3, 1, '1', '1')",
                     id, n, k.satuan_item);
    ASSERT_TRUE(i) << i.error();
    auto r = pasang(id, kode);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ((*r)["satuan_item"], k.harap_item) << n;
    EXPECT_EQ((*r)["satuan_ahsp"], k.harap_ahsp) << n;
    EXPECT_EQ((*r)["satuan_beda"], k.beda) << n;
  }
}

TEST_F(Pasang, KodeYangSudahDipakaiTidakDisalinLagi) {
  // The project already holds the code, with one line and a price of its own. If the attach took
  // the library's analysis in again, the counts below would be expected to move.
  ahsp("p1", "3.7.4", "pupr", "m2");
  harga("p1", "L.01", 100000);
  komp("p1", "3.7.4", 0, "L.01", 0.5);
  item("i1", "p1", "b1", 1, "3.7.4", 4);
  auto r = pasang("i1", "3.7.4");
  ASSERT_TRUE(r) << r.error();
  // The project's own copy (one line, its own price) is the one that stays.
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp WHERE proyek_id = 'p1'"), 1);
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp_komp WHERE proyek_id = 'p1'"), 1);
  EXPECT_EQ(hitung("SELECT count(*) FROM harga WHERE proyek_id = 'p1'"), 1);
  // The item already carried this code, yet attaching it again still renews its stamp.
  EXPECT_NE(baris("SELECT diubah FROM item WHERE id = 'i1'")["diubah"], "1");
}

TEST_F(Pasang, KodePerusahaanDiambilDariPustakaPerusahaanDulu) {
  // A company analysis with a single component, and an item of the same unit priced by hand at
  // 120,000, which the attach must replace.
  sql("INSERT INTO analisa_pt(kode, uraian, satuan, dibuat, diubah) VALUES ('AP.007', 'Waterproofing atap', 'm2', '1', '1');"
      "INSERT INTO analisa_pt_komp(analisa_kode, urut, kode, nama, satuan, jenis, koef) VALUES "
      "('AP.007', 0, 'KU.001', 'Membran bakar', 'm2', 'B', 1.1);"
      "INSERT INTO komponen_pt(kode, nama, satuan, jenis, harga, dibuat, diubah) VALUES "
      "('KU.001', 'Membran bakar', 'm2', 'B', 85000, '1', '1');"
      "INSERT INTO item(id, proyek_id, bagian_id, urut, uraian, satuan, volume, hs_manual, dibuat, diubah) "
      "VALUES ('i1', 'p1', 'b1', 1, 'Lapisan kedap air dak', 'm2', 40, 120000, '1', '1');");
  auto r = pasang("i1", "AP.007");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["satuan_beda"], false);
  json a = baris("SELECT uraian, sumber FROM ahsp WHERE proyek_id = 'p1' AND kode = 'AP.007'");
  // The source recorded on the project's copy shows that the company library supplied it.
  EXPECT_EQ(a["sumber"], "perusahaan");
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp_komp WHERE proyek_id = 'p1' AND ahsp_kode = 'AP.007'"), 1);
  json it = item_rab("i1");
  EXPECT_EQ(it["kode"], "AP.007");
  // 1.1 × 85,000 = 93,500 for the material, and with the overhead 102,850. The item's volume of 40
  // has no part in the unit price.
  EXPECT_DOUBLE_EQ(it["hs"].get<double>(), 1.1 * 85000 * 1.10);  // 10 % overhead of the fixture project
}

TEST_F(Pasang, PenolakanMembiarkanItemSepertiSemula) {
  // A hand price and a cost kind are set because a successful attach clears both; a refusal that
  // got that far would show.
  sql("INSERT INTO item(id, proyek_id, bagian_id, urut, uraian, satuan, volume, hs_manual, jenis_biaya, dibuat, "
      "diubah) VALUES ('i1', 'p1', 'b1', 1, 'Mobilisasi', 'ls', 1, 15000000, 'lumsum', '1', '1');");
  // A project whose sector has no library, with an item of its own, so that the refusal comes from
  // the sector and not from a missing item.
  sql("INSERT INTO proyek(id, nama, sektor, oh, ppn, rhs, tahap, dibuat, diubah) "
      "VALUES ('p-xx', 'Sektor asing', 'xx', 10, 11, 0, 'penawaran', '1', '1');"
      "INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES ('b-xx', 'p-xx', 1, 'A', '1', '1');"
      "INSERT INTO item(id, proyek_id, bagian_id, urut, uraian, dibuat, diubah) "
      "VALUES ('i-xx', 'p-xx', 'b-xx', 1, 'Galian', '1', '1');");
  // Every column of every item, in a fixed order, so the comparison at the end catches a change in
  // any of them.
  const std::string semua_item = "SELECT * FROM item ORDER BY id";
  auto sebelum = db.semua(semua_item);
  ASSERT_TRUE(sebelum);

  struct Kasus {
    json args;
    std::string galat;
  };
  // The first five are refused before the transaction begins. The unknown codes 9.9.9 and AP.999
  // are refused inside it, while the analysis is being taken in, so they also test that nothing
  // stays behind.
  const std::vector<Kasus> kasus = {
      {json::object(), "Pekerjaan wajib diisi."},
      {{{"id", "  "}, {"kode", "3.7.4"}}, "Pekerjaan wajib diisi."},
      {{{"id", "i1"}}, "Kode AHSP wajib diisi."},
      {{{"id", "i1"}, {"kode", " "}}, "Kode AHSP wajib diisi."},
      {{{"id", "i-tidak-ada"}, {"kode", "3.7.4"}}, "Pekerjaan tidak ditemukan."},
      {{{"id", "i1"}, {"kode", "9.9.9"}}, "Kode AHSP 9.9.9 tidak ada di pustaka CK-2025."},
      {{{"id", "i1"}, {"kode", "AP.999"}}, "Analisa AP.999 tidak ada di pustaka perusahaan."},
      {{{"id", "i-xx"}, {"kode", "3.7.4"}}, "Pustaka AHSP sektor xx belum tersedia."},
  };
  for (const auto& k : kasus) {
    auto r = item_pasang_ahsp(db, k.args);
    ASSERT_FALSE(r) << k.args.dump();
    EXPECT_EQ(r.error(), k.galat) << k.args.dump();
  }
  EXPECT_EQ(*db.semua(semua_item), *sebelum);
  // Counts over all projects, so a copy left in p-xx would show too.
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp"), 0);
  EXPECT_EQ(baris("SELECT diubah FROM proyek WHERE id = 'p1'")["diubah"], "1");
}

}  // namespace
}  // namespace kestrova
