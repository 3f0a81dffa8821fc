// A contracted project for the change-order tests: two sections, two items
// priced by hand and frozen into the contract, a contract row of 180 days.
//   I.1  "Uraian i1"  100 m3 × 10,000 = 1,000,000
//   II.1 "Uraian i2"   50 m3 × 20,000 = 1,000,000
// Subtotal 2,000,000; with 11 % PPN 2,220,000, also the contract's initial
// value.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "inti/src/cco/cco.hpp"
#include "inti/src/rab/uji_bantu.hpp"
#include "inti/src/lib/tanggal.hpp"

namespace kestrova::uji {

inline constexpr double TOTAL_AWAL = 2220000;

class RuangCco : public RuangKerja {
 protected:
  void SetUp() override {
    RuangKerja::SetUp();
    proyek("p1", 10, 11, 0, "kontrak");
    bagian("b1", "p1", 1, "Pekerjaan Persiapan");
    bagian("b2", "p1", 2, "Pekerjaan Struktur");
    item("i1", "p1", "b1", 1, nullptr, 100, 10000, 10000);
    item("i2", "p1", "b2", 1, nullptr, 50, 20000, 20000);
    sql("UPDATE item SET vol_kontrak = volume;"
        "INSERT INTO kontrak(proyek_id, nomor, waktu_hari, nilai_awal, dibuat, diubah, denda_maks) "
        "VALUES ('p1', 'K-1', 180, 2220000, '1', '1', 0)");
  }

  // A new draft order of p1; its id.
  std::string buat(const std::string& id = "cco-000000000000000000000001") {
    auto r = cco_buat(db, {{"proyek_id", "p1"}, {"id", id}, {"judul", "Perubahan " + id}, {"_oleh", "Budi"}});
    EXPECT_TRUE(r) << r.error();
    return id;
  }
  void simpan(const std::string& id, json args) {
    args["id"] = id;
    auto r = cco_simpan(db, args);
    ASSERT_TRUE(r) << r.error();
  }
  std::string gagal_simpan(const std::string& id, json args) {
    args["id"] = id;
    auto r = cco_simpan(db, args);
    return r ? std::string("<berhasil>") : r.error();
  }
  json baca(const std::string& id) {
    auto r = cco_baca(db, {{"id", id}});
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  // Moves an order straight to a status (the workflow has its own tests).
  void status(const std::string& id, const std::string& s) {
    auto r = db.ubah("UPDATE cco SET status = ?2 WHERE id = ?1", id, s);
    ASSERT_TRUE(r) << r.error();
  }
  void berlakukan(const std::string& id) {
    status(id, "disetujui");
    auto r = cco_status(db, {{"id", id}, {"aksi", "berlaku"}, {"addendum_nomor", "ADD-1"},
                             {"addendum_tanggal", "2026-03-01"}});
    ASSERT_TRUE(r) << r.error();
  }
  json semua(const std::string& q) {
    auto r = db.semua(q);
    EXPECT_TRUE(r) << r.error() << "\n" << q;
    return r ? *r : json();
  }
  json satu(const std::string& q) {
    auto r = db.satu(q);
    EXPECT_TRUE(r) << r.error() << "\n" << q;
    return r && *r ? **r : json();
  }
  int64_t hitung(const std::string& q) {
    auto n = db.nilai<int64_t>(q);
    EXPECT_TRUE(n) << n.error();
    return n && *n ? **n : -1;
  }
};

}  // namespace kestrova::uji
