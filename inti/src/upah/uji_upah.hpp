// Two contracted projects, three workers of p1 and a fixed clock
// (Wednesday 20 May 2026 in the company's zone), and no holidays, for the
// wage tests.
//   tk-budi   Budi    Tukang batu
//   tk-slamet Slamet  Pekerja
//   tk-joko   Joko    Pekerja
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "inti/src/rab/uji_bantu.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/upah/upah.hpp"

namespace kestrova::uji {

inline int64_t jam_uji(const std::string& tanggal) { return *tanggal_ke_hari(tanggal) * 86'400'000 + 5 * 3'600'000; }

class Upah : public RuangKerja {
 protected:
  void SetUp() override {
    RuangKerja::SetUp();
    proyek("p1", 10, 11, 0, "kontrak");
    proyek("p2", 10, 11, 0, "kontrak");
    sql("INSERT INTO tukang(id, proyek_id, nama, keahlian, dibuat) VALUES "
        "('tk-budi', 'p1', 'Budi', 'Tukang batu', '1'), ('tk-slamet', 'p1', 'Slamet', 'Pekerja', '1'),"
        "('tk-joko', 'p1', 'Joko', 'Pekerja', '1');"
        // The built-in calendar is emptied: each test names its own holidays.
        "DELETE FROM libur");
    atur_zona("WIB");
    atur_jam_uji(jam_uji("2026-05-20"));
  }
  void TearDown() override {
    atur_jam_uji(std::nullopt);
    RuangKerja::TearDown();
  }

  void tarif(const std::string& keahlian, double harian, const json& lembur = nullptr) {
    auto r = db.ubah("INSERT OR REPLACE INTO upah_keahlian(proyek_id, keahlian, harian, lembur) VALUES ('p1', ?1, ?2, ?3)",
                     keahlian, harian, lembur);
    ASSERT_TRUE(r) << r.error();
  }
  // One worker's attendance on report `lap` (made when new) of p1.
  void absen(const std::string& lap, const std::string& tanggal, const std::string& tukang, double hadir = 1,
             double lembur = 0, const std::string& status = "disetujui") {
    auto r = db.ubah("INSERT OR IGNORE INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, status) "
                     "VALUES (?1, 'p1', ?2, 'u1', 'Mandor', '1', ?3)",
                     lap, tanggal, status);
    ASSERT_TRUE(r) << r.error();
    r = db.ubah("INSERT INTO lap_absen(lap_id, tukang_id, hadir, lembur) VALUES (?1, ?2, ?3, ?4)", lap, tukang,
                hadir, lembur);
    ASSERT_TRUE(r) << r.error();
  }

  // Runs a handler in its own savepoint, as the gate does: a refusal leaves
  // nothing behind.
  HasilOperasi jalan(Penangan f, const json& args) {
    return dalam_savepoint(db, [&] { return f(db, args); });
  }
  json ok(Penangan f, const json& args) {
    auto r = jalan(f, args);
    EXPECT_TRUE(r) << r.error() << "\n" << args.dump();
    return r ? *r : json();
  }
  std::string tolak(Penangan f, const json& args) {
    auto r = jalan(f, args);
    return r ? "(diterima) " + r->dump() : r.error();
  }
  // A new voucher of p1 up to `sd`; its id.
  std::string bon(const std::string& id, const std::string& sd = "2026-05-20") {
    ok(upah_bon_buat, {{"proyek_id", "p1"}, {"id", id}, {"sd", sd}, {"_oleh", "Admin"}});
    return id;
  }
  json baca(const std::string& id) { return ok(baca_bon_upah, {{"id", id}}); }

  json satu(const std::string& q) {
    auto r = db.satu(q);
    EXPECT_TRUE(r) << r.error() << "\n" << q;
    return r && *r ? **r : json();
  }
  json semua(const std::string& q) {
    auto r = db.semua(q);
    EXPECT_TRUE(r) << r.error() << "\n" << q;
    return r ? *r : json();
  }
  int64_t hitung(const std::string& q) {
    auto r = db.nilai<int64_t>(q);
    EXPECT_TRUE(r) << r.error() << "\n" << q;
    return r && *r ? **r : -1;
  }
};

}  // namespace kestrova::uji
