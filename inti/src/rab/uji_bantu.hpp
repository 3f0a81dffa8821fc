// A workspace database in a temporary file and small fixture projects for
// the estimate tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "inti/src/lib/db.hpp"
#include "inti/src/lib/operasi.hpp"
#include "inti/src/lib/skema.hpp"

namespace kestrova::uji {

// Gives each test its own database on disk, prepared by `buka_database` in SetUp and deleted in
// TearDown. The fixture helpers insert rows with plain SQL instead of going through the program's
// operations, so a test controls the stored values directly. `jalan` and `tolak` then run an
// operation against that same `db` and reduce its result to a reply or an error text.
class RuangKerja : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test processes running side by side out of each
    // other's directory.
    dir_ = std::filesystem::temp_directory_path() /
           ("rab-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A crashed run may have left a directory under the same name; starting from it would bring
    // old rows into the test.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    auto d = Db::buka((dir_ / "ruang-kerja.db").string());
    // A fatal failure in SetUp makes the framework skip the test body, so no test runs on a
    // database that did not open.
    ASSERT_TRUE(d) << d.error();
    db = std::move(*d);
    auto r = buka_database(db);
    ASSERT_TRUE(r) << r.error();
  }
  void TearDown() override {
    // The open database is replaced by an empty one first, so that its file is no longer in use
    // when the directory goes.
    db = Db();
    std::filesystem::remove_all(dir_);
  }

  void sql(const std::string& batch) {
    auto r = db.jalankan(batch);
    // ASSERT returns only from this helper: the test is marked failed, but its body carries on
    // after the call. The insert helpers below behave the same way.
    ASSERT_TRUE(r) << r.error() << "\n" << batch;
  }
  void proyek(const std::string& id, double oh = 10, double ppn = 11, double rhs = 0,
              const std::string& tahap = "penawaran") {
    auto r = db.ubah(
        "INSERT INTO proyek(id, nama, oh, ppn, rhs, tahap, dibuat, diubah) "
        "VALUES (?1, 'Gedung uji', ?2, ?3, ?4, ?5, '1', '1')",
        id, oh, ppn, rhs, tahap);
    ASSERT_TRUE(r) << r.error();
  }
  void bagian(const std::string& id, const std::string& proyek_id, double urut,
              const std::string& nama = "Pekerjaan") {
    auto r = db.ubah(
        "INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES (?1, ?2, ?3, ?4, '1', '1')",
        id, proyek_id, urut, nama);
    ASSERT_TRUE(r) << r.error();
  }
  void harga(const std::string& proyek_id, const std::string& kode, double h) {
    // The code is bound once and serves as the name too, through the repeated ?2.
    auto r = db.ubah(
        "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) "
        "VALUES (?1, ?2, ?2, 'oh', 'A', ?3, '1')",
        proyek_id, kode, h);
    ASSERT_TRUE(r) << r.error();
  }
  void ahsp(const std::string& proyek_id, const std::string& kode, const std::string& sumber = "pupr",
            const std::string& satuan = "m3") {
    auto r = db.ubah(
        "INSERT INTO ahsp(proyek_id, kode, uraian, satuan, sumber) VALUES (?1, ?2, 'Analisa ' || ?2, ?3, ?4)",
        proyek_id, kode, satuan, sumber);
    ASSERT_TRUE(r) << r.error();
  }
  void komp(const std::string& proyek_id, const std::string& ahsp_kode, int urut, const std::string& kode,
            double koef) {
    auto r = db.ubah(
        "INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) VALUES (?1, ?2, ?3, ?4, ?5)",
        proyek_id, ahsp_kode, urut, kode, koef);
    ASSERT_TRUE(r) << r.error();
  }

  // kode, hs_manual, hs_kontrak: JSON null for none.
  void item(const std::string& id, const std::string& proyek_id, const std::string& bagian_id, double urut,
            const json& kode, double volume, const json& hs_manual = nullptr,
            const json& hs_kontrak = nullptr) {
    // The description is built from the id, so item "T1" reads "Uraian T1"; the unit is fixed at
    // m3.
    auto r = db.ubah(
        "INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, satuan, volume, hs_manual, "
        "hs_kontrak, dibuat, diubah) VALUES (?1, ?2, ?3, ?4, ?5, 'Uraian ' || ?1, 'm3', ?6, ?7, ?8, '1', '1')",
        id, proyek_id, bagian_id, urut, kode, volume, hs_manual, hs_kontrak);
    ASSERT_TRUE(r) << r.error();
  }

  // The projects a contract's reports must answer for without work: one
  // contracted with nothing in it ("p-kosong"), one whose contract row was
  // never written ("p-tanpa"), one still at tender ("p-tawar").
  void proyek_tanpa_pekerjaan() {
    proyek("p-kosong", 0, 11, 0, "kontrak");
    bagian("bk", "p-kosong", 1);
    sql("INSERT INTO kontrak(proyek_id, dibuat, diubah) VALUES ('p-kosong', '1', '1')");
    proyek("p-tanpa", 0, 11, 0, "kontrak");
    bagian("bt", "p-tanpa", 1);
    // No analysis code and no manual price: the contract price of 100 is the only price this item
    // has.
    item("T1", "p-tanpa", "bt", 1, nullptr, 2, nullptr, 100);
    proyek("p-tawar", 0, 11, 0, "penawaran");
  }

  // An operation expected to pass, and one expected to refuse (its text).
  json jalan(HasilOperasi (*op)(Db&, const json&), const json& args) {
    auto r = op(db, args);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // After a failure the caller goes on with a null JSON.
    EXPECT_TRUE(r) << r.error() << " " << args.dump();
    return r ? *r : json();
  }
  std::string tolak(HasilOperasi (*op)(Db&, const json&), const json& args) {
    auto r = op(db, args);
    // An operation that unexpectedly succeeds yields "(diterima)", so comparing with the expected
    // error text fails with a readable difference.
    return r ? "(diterima)" : r.error();
  }
  // The same for an operation that writes its reply as text.
  json jalan(HasilTeks (*op)(Db&, const json&), const json& args) {
    auto r = op(db, args);
    EXPECT_TRUE(r) << r.error() << " " << args.dump();
    // The reply text is parsed, so tests compare JSON values and not their formatting; malformed
    // text throws and fails the test.
    return r ? json::parse(r->isi) : json();
  }
  std::string tolak(HasilTeks (*op)(Db&, const json&), const json& args) {
    auto r = op(db, args);
    return r ? "(diterima)" : r.error();
  }

  Db db;
  std::filesystem::path dir_;
};

}  // namespace kestrova::uji
