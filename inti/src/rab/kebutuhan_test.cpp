/*
 * Runs the requirements calculation on small projects whose totals can be worked out by hand. The
 * fixture fills in a price list, two analyses that share a component, and items priced either
 * through an analysis or by hand; each test then calls the operation and compares the answer's
 * parts. Between them the tests cover the whole project, one section, an empty estimate, the
 * overhead and the refusals.
 */
#include <gtest/gtest.h>

#include <string>

#include "inti/src/rab/kebutuhan.hpp"
#include "inti/src/rab/uji_bantu.hpp"

namespace kestrova {
namespace {

// The helpers write to project "p", so a test has to create that project before it adds prices.
class Kebutuhan : public uji::RuangKerja {
 protected:
  // For calls that should succeed; a failure is recorded with its message and null is returned, so
  // the test goes on to its comparisons.
  json hitung(const json& args) {
    auto r = kebutuhan(db, args);
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  // Adds one row to the price list of "p". The kind `jenis` decides where the value goes: "A" is
  // labour, "C" is equipment, and any other kind counts as material.
  void harga_komponen(const std::string& kode, const std::string& jenis, double h, const std::string& satuan = "kg") {
    auto r = db.ubah(
        "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES ('p', ?1, 'Nama ' || ?1, ?2, "
        "?3, ?4, '1')",
        kode, satuan, jenis, h);
    ASSERT_TRUE(r) << r.error();
  }
  // Analysis A: L.01 × 0.2, B.01 × 2, ALAT × 0.5, TANPA (no price row) × 9.
  // Analysis B: L.01 × 1, D.01 (kind "D") × 1, AB.01 (kind "AB") × 1, B.00 (price 0) × 3.
  void isi() {
    proyek("p", 10, 11, 250);
    harga_komponen("L.01", "A", 100, "OH");
    harga_komponen("B.01", "B", 10);
    harga_komponen("ALAT", "C", 40, "jam");
    harga_komponen("D.01", "D", 1);
    harga_komponen("AB.01", "AB", 2);
    harga_komponen("B.00", "B", 0);
    ahsp("p", "A");
    komp("p", "A", 1, "L.01", 0.2);
    komp("p", "A", 2, "B.01", 2);
    komp("p", "A", 3, "ALAT", 0.5);
    // Has no row in the price list on purpose, so the component must vanish from the answer
    // without an error.
    komp("p", "A", 4, "TANPA", 9);
    ahsp("p", "B");
    komp("p", "B", 1, "L.01", 1);
    komp("p", "B", 2, "D.01", 1);
    komp("p", "B", 3, "AB.01", 1);
    // Priced at 0, unlike TANPA, which has no price at all: a row with price 0 keeps the component
    // in the list.
    komp("p", "B", 4, "B.00", 3);
    bagian("s1", "p", 1);
    bagian("s2", "p", 2);
    // Analysis A is used in both sections and L.01 occurs in both analyses, so its quantity has to
    // be added up across items, sections and analyses.
    item("a10", "p", "s1", 1, "A", 10);
    item("a5", "p", "s2", 1, "A", 5);
    item("b2", "p", "s2", 2, "B", 2);
    // Priced by hand: counted only among the hand-priced items.
    item("manual", "p", "s1", 2, "A", 100, 3);
    item("bebas1", "p", "s1", 3, nullptr, 2, 50);
    item("bebas2", "p", "s2", 3, nullptr, 1, 30);
    item("bebas3", "p", "s2", 4, nullptr, 4, 5);
    // Sets the cost kinds directly. The empty text on bebas2 must be grouped as "lain", and
    // `manual` gets a kind although it also names an analysis.
    sql("UPDATE item SET jenis_biaya = 'sewa' WHERE id = 'bebas1';"
        "UPDATE item SET jenis_biaya = '' WHERE id = 'bebas2';"
        "UPDATE item SET jenis_biaya = 'subkon' WHERE id = 'bebas3';"
        "UPDATE item SET jenis_biaya = 'lumsum' WHERE id = 'manual';");
  }
};

TEST_F(Kebutuhan, ProyekTanpaItem) {
  proyek("p", 10, 11, 500);
  json k = hitung(json{{"proyek_id", "p"}});
  EXPECT_EQ(k, (json{{"komponen", json::array()},
                     {"upah", 0.0},
                     {"bahan", 0.0},
                     {"alat", 0.0},
                     {"dasar", 0.0},
                     {"oh_persen", 10.0},
                     {"oh", 0.0},
                     {"bebas", json::array()},
                     {"nilai_bebas", 0.0},
                     {"jumlah", 0.0},
                     {"rhs", 500.0}}));
}

TEST_F(Kebutuhan, SeluruhProyek) {
  isi();
  // An empty section id means the whole project, the same as leaving it out.
  json k = hitung(json{{"proyek_id", "p"}, {"bagian_id", ""}});
  // Labour first, then the other kinds in byte order ("AB" < "B" < "C" <
  // "D"), by code within a kind; TANPA has no price row and is left out.
  json kode = json::array();
  for (const auto& c : k["komponen"]) kode.push_back(c["kode"]);
  EXPECT_EQ(kode, json::array({"L.01", "AB.01", "B.00", "B.01", "ALAT", "D.01"}));
  // 10 × 0.2 + 5 × 0.2 + 2 × 1: two analyses, three items, one code.
  EXPECT_EQ(k["komponen"][0], (json{{"kode", "L.01"},
                                    {"nama", "Nama L.01"},
                                    {"satuan", "OH"},
                                    {"jenis", "A"},
                                    {"harga", 100.0},
                                    {"jumlah", 5.0},
                                    {"nilai", 500.0}}));
  // Analysis B is used with volume 2 and needs 3 of B.00, so 2 × 3 = 6.
  EXPECT_EQ(k["komponen"][2]["jumlah"], 6.0);  // priced 0: listed, worth nothing
  EXPECT_EQ(k["komponen"][2]["nilai"], 0.0);
  // Volumes 10 and 5 with coefficient 2 give 30. Had `manual` been counted through its analysis as
  // well, its volume of 100 would add another 200.
  EXPECT_EQ(k["komponen"][3]["jumlah"], 30.0);
  EXPECT_EQ(k["komponen"][4]["jumlah"], 7.5);
  EXPECT_EQ(k["upah"], 500.0);
  // Kinds "D" and "AB" fall to material: the kind is compared whole, so "AB" is not labour
  // although it begins with "A".
  EXPECT_EQ(k["bahan"], 306.0);  // B.01 300, D.01 2, AB.01 4
  EXPECT_EQ(k["alat"], 300.0);
  EXPECT_EQ(k["dasar"], 1106.0);
  EXPECT_NEAR(k["oh"].get<double>(), 110.6, 1e-9);
  // Groups come in the order of their names, since they are collected in a sorted map. The 300 of
  // lumsum is 100 × 3, the volume times the hand price.
  EXPECT_EQ(k["bebas"], json::parse(R"([
    {"item": 1, "jenis_biaya": "lain", "nilai": 30.0},
    {"item": 1, "jenis_biaya": "lumsum", "nilai": 300.0},
    {"item": 1, "jenis_biaya": "sewa", "nilai": 100.0},
    {"item": 1, "jenis_biaya": "subkon", "nilai": 20.0}])"));
  EXPECT_EQ(k["nilai_bebas"], 450.0);
  // Overhead of 10 % is added to the 1106 from the analyses alone, and the 450 priced by hand goes
  // in unchanged, giving 1666.6.
  EXPECT_NEAR(k["jumlah"].get<double>(), 450 + 1106 * 1.1, 1e-9);
  EXPECT_EQ(k["oh_persen"], 10.0);
  EXPECT_EQ(k["rhs"], 250.0);
}

TEST_F(Kebutuhan, SatuBagian) {
  isi();
  json k = hitung(json{{"proyek_id", "p"}, {"bagian_id", "s1"}});
  json kode = json::array();
  for (const auto& c : k["komponen"]) kode.push_back(c["kode"]);
  EXPECT_EQ(kode, json::array({"L.01", "B.01", "ALAT"}));
  // Item a10 is the only one here priced through an analysis: 10 × 0.2 × 100 for labour, 10 × 2 ×
  // 10 for material and 10 × 0.5 × 40 for equipment, 200 each.
  EXPECT_EQ(k["upah"], 200.0);
  EXPECT_EQ(k["bahan"], 200.0);
  EXPECT_EQ(k["alat"], 200.0);
  EXPECT_EQ(k["bebas"], json::parse(R"([
    {"item": 1, "jenis_biaya": "lumsum", "nilai": 300.0},
    {"item": 1, "jenis_biaya": "sewa", "nilai": 100.0}])"));

  // A section of another project, or none at all, selects nothing.
  proyek("q");
  bagian("sq", "q", 1);
  // The section is a filter and is not looked up, so an unknown id gives an empty answer and no
  // error. The section "sq" exists, but the items must also belong to project "p".
  for (const char* b : {"sq", "tidak-ada"}) {
    k = hitung(json{{"proyek_id", "p"}, {"bagian_id", b}});
    EXPECT_EQ(k["komponen"], json::array()) << b;
    EXPECT_EQ(k["bebas"], json::array()) << b;
    EXPECT_EQ(k["jumlah"], 0.0) << b;
  }
}

TEST_F(Kebutuhan, TotalDenganOverhead) {
  proyek("p", 10);
  harga_komponen("L.01", "A", 100, "OH");
  ahsp("p", "A");
  komp("p", "A", 1, "L.01", 1);
  bagian("s", "p", 1);
  item("i", "p", "s", 1, "A", 10);
  item("j", "p", "s", 2, nullptr, 1, 300);
  item("k", "p", "s", 3, nullptr, 2, 100);
  json k = hitung(json{{"proyek_id", "p"}});
  EXPECT_EQ(k["dasar"], 1000.0);
  EXPECT_DOUBLE_EQ(k["oh"].get<double>(), 100);
  // Items without a cost kind share one group: 1 × 300 and 2 × 100 make 500 from 2 items.
  EXPECT_EQ(k["bebas"], json::parse(R"([{"item": 2, "jenis_biaya": "lain", "nilai": 500.0}])"));
  // 1000 plus 10 % overhead is 1100, and the 500 priced by hand makes 1600. Overhead on everything
  // would give 1650.
  EXPECT_DOUBLE_EQ(k["jumlah"].get<double>(), 1600);
}

TEST_F(Kebutuhan, Ditolak) {
  auto r = kebutuhan(db, json::object());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Proyek wajib diisi.");
  r = kebutuhan(db, json{{"proyek_id", "x"}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Proyek tidak ditemukan.");
}

}  // namespace
}  // namespace kestrova
