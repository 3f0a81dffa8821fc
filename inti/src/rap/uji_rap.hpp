// A contracted project for the budget tests: one section, two items of one
// analysis (labour, material, equipment lines), one free rental item.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "inti/src/rab/uji_bantu.hpp"
#include "inti/src/rap/rap.hpp"

namespace kestrova::uji {

// Each test starts with a contracted budget that has no status change yet; SetUp writes no
// rap_item row, so a test has to fill the budget before baris() can find one.
class ProyekRap : public RuangKerja {
 protected:
  void SetUp() override {
    RuangKerja::SetUp();
    proyek("p1", 10, 11, 0, "kontrak");
    // status() only updates this row; without it the UPDATE would match nothing and raise no
    // error.
    sql("INSERT INTO rap_status(proyek_id) VALUES ('p1')");
    bagian("b1", "p1", 1);
    harga_jenis("L.01", "A", 100000);  // labour per day
    harga_jenis("M.01", "B", 1000);    // material per kg
    harga_jenis("E.01", "C", 50000);   // equipment per hour
    ahsp("p1", "A.1");
    komp("p1", "A.1", 1, "L.01", 0.5);
    komp("p1", "A.1", 2, "M.01", 10);
    komp("p1", "A.1", 3, "E.01", 0.1);
    // 0.5 × 100,000 + 10 × 1,000 + 0.1 × 50,000 = 50,000 + 10,000 + 5,000
    item("i1", "p1", "b1", 1, "A.1", 10, nullptr, 70000);
    item("i2", "p1", "b1", 2, "A.1", 4, nullptr, 70000);
    item("i3", "p1", "b1", 3, nullptr, 2, nullptr, 150000);
    // Runs after the three inserts, because it copies the volumes those rows already hold.
    sql("UPDATE item SET vol_kontrak = volume WHERE proyek_id = 'p1'");
    sql("UPDATE item SET jenis_biaya = 'sewa' WHERE id = 'i3'");
  }
  // ?2 is bound once and used twice, so code L.01 gets the name "Nama L.01".
  void harga_jenis(const std::string& kode, const std::string& jenis, double h, const std::string& p = "p1") {
    auto r = db.ubah(
        "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES (?1, ?2, 'Nama ' || ?2, "
        "'kg', ?3, ?4, '1')",
        p, kode, jenis, h);
    ASSERT_TRUE(r) << r.error();
  }
  // A missing row gives a null json without failing the test; only a failed query does.
  json baris(const std::string& item_id) {
    auto r = db.satu(
        "SELECT volume, upah, bahan, alat, subkon, lain, sumber, catatan FROM rap_item WHERE item_id = ?1", item_id);
    EXPECT_TRUE(r) << r.error();
    return r && *r ? **r : json();
  }
  void status(const std::string& s) { sql("UPDATE rap_status SET status = '" + s + "' WHERE proyek_id = 'p1'"); }
};

}  // namespace kestrova::uji
