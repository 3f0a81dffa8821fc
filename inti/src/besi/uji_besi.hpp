// A contracted project for the rebar tests: deformed steel BU priced per
// kg, analysis X asking 100 kg of it per m³, items i1 (10 m³, 1,000 kg of
// steel), i2 (5 m³, 500 kg) and i3 without analysis, and the diameters D10,
// D13 and D16 of 12 m bars under BU.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "inti/src/besi/besi.hpp"
#include "inti/src/rab/uji_bantu.hpp"

namespace kestrova::uji {

class ProyekBesi : public RuangKerja {
 protected:
  void SetUp() override {
    RuangKerja::SetUp();
    proyek_besi("p");
  }
  void proyek_besi(const std::string& p) {
    proyek(p, 10, 11, 0, "kontrak");
    sql("INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES ('" + p +
        "', 'BU', 'Besi beton ulir', 'kg', 'B', 12000, '1')");
    ahsp(p, "X");
    komp(p, "X", 1, "BU", 100);
    bagian("s-" + p, p, 1, "Struktur");
    item("i1" + akhiran(p), p, "s-" + p, 1, "X", 10);
    item("i2" + akhiran(p), p, "s-" + p, 2, "X", 5);
    item("i3" + akhiran(p), p, "s-" + p, 3, nullptr, 2);
    for (auto [kode, d] : {std::pair{"D10", 10}, {"D13", 13}, {"D16", 16}}) varian(kode, d, 12, p);
  }
  // Items of project "p" are i1, i2, i3; of any other project i1-q …
  static std::string akhiran(const std::string& p) { return p == "p" ? "" : "-" + p; }
  void varian(const std::string& kode, double ukuran, double panjang = 12, const std::string& p = "p",
              const std::string& induk = "BU") {
    auto r = db.ubah(
        "INSERT INTO varian(id, proyek_id, induk, kode, jenis, ukuran, panjang, dibuat) "
        "VALUES (?1, ?2, ?3, ?4, 'besi', ?5, ?6, '1')",
        "v-" + p + "-" + kode, p, induk, kode, ukuran, panjang);
    ASSERT_TRUE(r) << r.error();
  }
  // A version row written directly.
  void versi(const std::string& id, int nomor, const std::string& status, const std::string& p = "p") {
    auto r = db.ubah(
        "INSERT INTO besi_versi(id, proyek_id, nomor, jenis, judul, gambar, status, dibuat) "
        "VALUES (?1, ?2, ?3, 'tender', 'Gambar tender', 'S-01', ?4, '1')",
        id, p, nomor, status);
    ASSERT_TRUE(r) << r.error();
  }
  // The operation inside a savepoint that a refusal rolls back, as the gate
  // runs it; the refusal's text, or "(diterima)".
  std::string tolak_tx(HasilOperasi (*op)(Db&, const json&), const json& args) {
    auto tx = Tx::mulai(db);
    EXPECT_TRUE(tx) << tx.error();
    auto r = op(db, args);
    if (!r) return r.error();
    EXPECT_TRUE(tx->selesai());
    return "(diterima)";
  }
  json semua(const std::string& q) {
    auto r = db.semua(q);
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  json satu(const std::string& q) {
    auto r = db.satu(q);
    EXPECT_TRUE(r) << r.error();
    return r && *r ? **r : json();
  }
};

}  // namespace kestrova::uji
