// A small cash book for the tests: a project with one work item, users,
// accounts and cash rows written directly. The clock stands on 15 June 2026.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "inti/src/keuangan/keuangan.hpp"
#include "inti/src/rab/uji_bantu.hpp"
#include "inti/src/lib/tanggal.hpp"

namespace kestrova::uji {

// 2026-06-15 05:00 UTC = 12:00 WIB.
inline constexpr int64_t JAM_KAS = 1781499600000;

// Fixture whose helpers write rows straight into the tables, past the checks of the operations, so
// a test can also set up states those would refuse. A failed ASSERT inside a helper marks the test
// as failed but ends only the helper.
class UjiKas : public RuangKerja {
 protected:
  void SetUp() override {
    RuangKerja::SetUp();
    atur_jam_uji(JAM_KAS);
    proyek("p1");
    proyek("p2");
    bagian("p1-b", "p1", 1);
    item("p1-i1", "p1", "p1-b", 1, nullptr, 10);
    // The two roles differ in semua_proyek. Budi and Sari hold the one with 0 and are assigned to
    // p1; Dina holds the one with 1 and has no assignment. Nobody is assigned to p2.
    sql("INSERT INTO peran(kode, nama, semua_proyek, urut) VALUES ('uji_lapangan', 'Lapangan', 0, 90),"
        " ('uji_kantor', 'Kantor', 1, 91)");
    pengguna("u-budi01", "Budi", "uji_lapangan");
    pengguna("u-sari01", "Sari", "uji_lapangan");
    pengguna("u-dina01", "Dina", "uji_kantor");
    sql("INSERT INTO akses_proyek(pengguna_id, proyek_id) VALUES ('u-budi01', 'p1'), ('u-sari01', 'p1')");
  }
  void TearDown() override {
    // The clock setting outlives the fixture object, so it is released here; otherwise the fixed
    // time would carry over into later tests.
    atur_jam_uji(std::nullopt);
    RuangKerja::TearDown();
  }

  void pengguna(const std::string& id, const std::string& nama, const std::string& peran, int aktif = 1) {
    auto r = db.ubah("INSERT INTO pengguna(id, nama, login, sandi, aktif, dibuat, diubah) VALUES (?1, ?2, ?1, 'x', ?3,"
                     " '1', '1')",
                     id, nama, aktif);
    ASSERT_TRUE(r) << r.error();
    r = db.ubah("INSERT INTO pengguna_peran(pengguna_id, peran) VALUES (?1, ?2)", id, peran);
    ASSERT_TRUE(r) << r.error();
  }
  // An account row; petty cash names its project and holder.
  void rekening(const std::string& id, const std::string& nama, const std::string& jenis, double saldo_awal = 0,
                const json& proyek_id = nullptr, const json& pemegang_id = nullptr, int aktif = 1,
                const std::string& dibuat = "1") {
    auto r = db.ubah("INSERT INTO rekening(id, nama, jenis, saldo_awal, proyek_id, pemegang_id, aktif, dibuat)"
                     " VALUES (?1,?2,?3,?4,?5,?6,?7,?8)",
                     id, nama, jenis, saldo_awal, proyek_id, pemegang_id, aktif, dibuat);
    ASSERT_TRUE(r) << r.error();
  }
  // A cash row with the given columns over a paid office expense of 1000.
  void kas(const std::string& id, const json& kolom = json::object()) {
    // The counter gives each row its own dibuat: the first gets 10001, the second 10002.
    auto r = db.ubah("INSERT INTO kas(id, arah, tanggal, nilai, kategori, status, dibuat) VALUES"
                     " (?1, 'keluar', '2026-06-01', 1000, 'lain', 'dibayar', ?2)",
                     id, "1000" + std::to_string(++urut_));
    ASSERT_TRUE(r) << r.error();
    for (const auto& [k, v] : kolom.items()) {
      // One update per column, so the row must satisfy the table's constraints after each. A
      // status of diajukan turns the paid expense into a proposed one. The column name goes into
      // the SQL as text; only the value is bound.
      auto u = db.ubah("UPDATE kas SET " + k + " = ?2 WHERE id = ?1", id, v);
      ASSERT_TRUE(u) << k << ": " << u.error();
    }
  }
  json baris(const std::string& sql_teks) {
    auto r = db.satu(sql_teks);
    EXPECT_TRUE(r && *r) << sql_teks;
    // No row or a failed query marks the test as failed and yields a null json.
    return r && *r ? **r : json();
  }
  int64_t hitung(const std::string& sql_teks) {
    auto n = db.nilai<int64_t>(sql_teks);
    EXPECT_TRUE(n) << n.error();
    // A NULL result gives -1 without failing the test; a failed query gives -1 and fails it.
    return n ? n->value_or(-1) : -1;
  }
  // The error text, or "(berhasil) " and the reply.
  static std::string galat(const HasilOperasi& r) { return r ? "(berhasil) " + r->dump() : std::string(r.error()); }

 private:
  int urut_ = 0;
};

}  // namespace kestrova::uji
