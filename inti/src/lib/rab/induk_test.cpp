/*
 * Runs the grouping of a project's materials on a database and compares the rows it leaves.
 * proyek_bahan builds project p, whose single item uses analysis X, then susun runs the grouping,
 * and induk and satuan_beli read the parent rows and purchase units back as JSON. Some tests add
 * rows by hand between building and grouping, to show what is left out, kept or passed on as an
 * error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inti/src/lib/rab/induk.hpp"
#include "inti/src/lib/rab/uji_bantu.hpp"

namespace kestrova {
namespace {

// The unnamed namespace keeps this apart from the struct of the same name in induk.cpp.
struct Bahan {
  std::string kode, nama, satuan;
};

class Induk : public uji::RuangKerja {
 protected:
  // A project whose one item uses analysis X, with one line per material.
  void proyek_bahan(const std::vector<Bahan>& bahan) {
    // The readers below have no project filter, so when cases run in a loop, the rows of the case
    // before must go along with its project.
    ASSERT_TRUE(db.jalankan("DELETE FROM proyek"));
    proyek("p");
    ahsp("p", "X");
    bagian("s", "p", 1);
    item("i", "p", "s", 1, "X", 1);
    int urut = 0;
    for (const auto& b : bahan) {
      auto r = db.ubah(
          "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES ('p', ?1, ?2, ?3, 'B', 1, '1')",
          b.kode, b.nama, b.satuan);
      ASSERT_TRUE(r) << r.error();
      komp("p", "X", ++urut, b.kode, 1);
    }
  }
  void susun() {
    auto r = susun_bahan_induk(db, "p");
    ASSERT_TRUE(r) << r.error();
  }
  // ASSERT needs a function that returns void, so a failed query is recorded with EXPECT and gives
  // JSON null, which equals no expected array.
  json semua(const std::string& q) {
    auto r = db.semua(q);
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  json induk() { return semua("SELECT kode, induk, faktor, catatan, otomatis FROM bahan_induk ORDER BY kode"); }
  json satuan_beli() {
    return semua("SELECT kunci, nama, satuan, faktor, catatan, otomatis FROM satuan_beli ORDER BY kunci, faktor DESC");
  }
};

// The grouping's insert does not name otomatis, so the 1 expected here is the column's default.
json baris_induk(const char* kode, const char* induk, double faktor, const char* catatan) {
  return {{"kode", kode}, {"induk", induk}, {"faktor", faktor}, {"catatan", catatan}, {"otomatis", 1}};
}
json baris_beli(const char* kunci, const char* nama, const char* satuan, double faktor, const char* catatan) {
  return {{"kunci", kunci}, {"nama", nama},         {"satuan", satuan},
          {"faktor", faktor}, {"catatan", catatan}, {"otomatis", 1}};
}

// Cubic-metre materials are placed first: Z.M3 becomes the parent although A.KG has the lower
// code, and A.KG gets the factor 1/1400. Only a new parent gets purchase units, so the sand under
// its twin has none. In "Kerikil (pecah (mesin)) )" the depth goes 1, 2, 1, 0 and the stray
// bracket is dropped, which leaves "kerikil". "Pasir besi beton" begins like sand but also names
// rebar, so it gets no cubic-metre unit.
TEST_F(Induk, Pengelompokan) {
  struct {
    const char* nama;
    std::vector<Bahan> bahan;
    json induk, beli;
  } kasus[] = {
      {"pasir m3 menjadi induk pasir kg",
       {{"A.KG", "Pasir beton", "kg"}, {"Z.M3", "Pasir beton", "m3"}},
       {baris_induk("A.KG", "Z.M3", 1.0 / 1400, "berat isi ± 1.400 kg/m³ (perkiraan, sesuaikan)"),
        baris_induk("Z.M3", "Z.M3", 1, "")},
       json::array()},
      {"pasir kg tanpa kembaran m3",
       {{"P", "Pasir", "kg"}},
       {baris_induk("P", "P", 1, "")},
       {baris_beli("P", "m³ (berat isi ± 1.400 kg/m³)", "m3", 1400, "perkiraan, sesuaikan")}},
      // Case and blanks do not matter; the first name in byte order becomes
      // the parent.
      {"semen sama nama dan satuan",
       {{"S.1", "semen  portland", "Kg"}, {"S.2", "Semen Portland", "kg"}},
       {baris_induk("S.1", "S.2", 1, "nama & satuan sama"), baris_induk("S.2", "S.2", 1, "")},
       {baris_beli("S.2", "zak 50 kg", "zak", 50, ""), baris_beli("S.2", "zak 40 kg", "zak", 40, "")}},
      {"kurung dan bintang diabaikan",
       {{"PC", "Semen Portland (PC)*", "kg"}, {"SP", "Semen Portland", "kg"}},
       {baris_induk("PC", "SP", 1, "nama & satuan sama"), baris_induk("SP", "SP", 1, "")},
       {baris_beli("SP", "zak 50 kg", "zak", 50, ""), baris_beli("SP", "zak 40 kg", "zak", 40, "")}},
      {"kurung bersarang dan kurung tutup lepas",
       {{"K1", "Kerikil (pecah (mesin)) )", "m3"}, {"K2", "kerikil", "M³"}},
       {baris_induk("K1", "K1", 1, ""), baris_induk("K2", "K1", 1, "nama & satuan sama")},
       json::array()},
      {"besi beton tanpa satuan beli", {{"BB", "Besi beton polos", "kg"}}, {baris_induk("BB", "BB", 1, "")}, json::array()},
      {"nama agregat yang besi beton tanpa satuan beli",
       {{"PB", "Pasir besi beton", "kg"}},
       {baris_induk("PB", "PB", 1, "")},
       json::array()},
      {"kerikil m3 tanpa satuan beli", {{"K", "Kerikil", "m3"}}, {baris_induk("K", "K", 1, "")}, json::array()},
      {"semen dalam zak bukan kg", {{"SZ", "Semen", "zak"}}, {baris_induk("SZ", "SZ", 1, "")}, json::array()},
      {"nama berbeda tidak dikelompokkan",
       {{"BP", "Batu pecah 2/3", "m3"}, {"KR", "Kerikil", "kg"}},
       {baris_induk("BP", "BP", 1, ""), baris_induk("KR", "KR", 1, "")},
       {baris_beli("KR", "m³ (berat isi ± 1.350 kg/m³)", "m3", 1350, "perkiraan, sesuaikan")}},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.nama);
    proyek_bahan(k.bahan);
    susun();
    // The expected 1.0 / 1400 is the same division the grouping makes, so the factor can be
    // compared exactly.
    EXPECT_EQ(induk(), k.induk);
    EXPECT_EQ(satuan_beli(), k.beli);
  }
}

// A price row counts only when it is of kind B and an item's analysis has a line with its code;
// each row added here misses one of these.
TEST_F(Induk, HanyaBahanYangDipakaiItem) {
  proyek_bahan({{"S", "Semen Portland", "kg"}});
  sql("INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES "
      "('p', 'L', 'Pekerja', 'OH', 'A', 1, '1'),"       // labour, used
      "('p', 'T', 'Semen putih', 'kg', 'B', 1, '1'),"   // material, used by no item
      "('p', 'U', 'Pasir', 'kg', 'B', 1, '1');");       // only in an analysis no item uses
  komp("p", "X", 10, "L", 1);
  ahsp("p", "Y");
  komp("p", "Y", 1, "U", 1);
  susun();
  EXPECT_EQ(induk(), json::array({baris_induk("S", "S", 1, "")}));
}

TEST_F(Induk, PanggilanKeduaTidakMenulis) {
  proyek_bahan({{"S", "Semen", "kg"}, {"P", "Pasir", "kg"}, {"P3", "Pasir", "m3"}});
  susun();
  const json induk1 = induk();
  // Ids are random, so equal ids after the second call show that the rows were kept, not deleted
  // and written again.
  const json beli1 = semua("SELECT * FROM satuan_beli ORDER BY id");
  ASSERT_EQ(induk1.size(), 3u);
  ASSERT_EQ(beli1.size(), 2u);  // the cement's two bags; the kg sand went under its m³ twin
  susun();
  EXPECT_EQ(induk(), induk1);
  EXPECT_EQ(semua("SELECT * FROM satuan_beli ORDER BY id"), beli1);
}

// B already stands for its cleaned name and unit, so A joins it, although A has the name that
// sorts first. C is not its own parent and stands for nothing; its row keeps factor 2.5 and is not
// moved under D, which becomes a new parent.
TEST_F(Induk, BarisYangAdaTetapDanMenjadiAcuan) {
  proyek_bahan({{"A", "Semen Portland", "kg"}, {"B", "Semen Portland (PC)", "kg"}, {"C", "Pasir", "kg"},
                {"D", "Pasir", "m3"}});
  // B is an existing parent and stands for its key; C was set by hand.
  sql("INSERT INTO bahan_induk(proyek_id, kode, induk, faktor, catatan, otomatis) VALUES "
      "('p', 'B', 'B', 1, '', 1), ('p', 'C', 'Z', 2.5, 'diatur', 0);");
  susun();
  EXPECT_EQ(induk(), json::array({baris_induk("A", "B", 1, "nama & satuan sama"), baris_induk("B", "B", 1, ""),
                                  json{{"kode", "C"}, {"induk", "Z"}, {"faktor", 2.5}, {"catatan", "diatur"},
                                       {"otomatis", 0}},
                                  baris_induk("D", "D", 1, "")}));
  EXPECT_EQ(satuan_beli(), json::array());  // no new cement or kg aggregate parent
}

TEST_F(Induk, GagalDatabaseDiteruskan) {
  proyek_bahan({{"S", "Semen", "kg"}});
  // S is cement in kg, so its parent row is written first and the insert of its 50 kg bag then
  // fails: the error comes from the middle of a grouping.
  sql("CREATE TRIGGER tolak BEFORE INSERT ON satuan_beli BEGIN SELECT RAISE(ABORT, 'ditolak'); END;");
  auto r = susun_bahan_induk(db, "p");
  ASSERT_FALSE(r);
  // A search with rfind from position 0 can match only at the start, so the result 0 means that
  // the text begins with the prefix.
  EXPECT_EQ(r.error().rfind("Galat database: ", 0), 0u) << r.error();
}

}  // namespace
}  // namespace kestrova
