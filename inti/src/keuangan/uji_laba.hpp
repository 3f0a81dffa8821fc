// A contracted project for the profit tests, with writers of the records
// the report reads (orders, receipts, use, reports, equipment, claims, cash
// and bills) as the tables hold them. The clock stands on 15 June 2026.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "inti/src/keuangan/laba_proyek.hpp"
#include "inti/src/rab/uji_bantu.hpp"
#include "inti/src/lib/tanggal.hpp"

namespace kestrova::uji {

class UjiLaba : public RuangKerja {
 protected:
  void SetUp() override {
    RuangKerja::SetUp();
    atur_zona("WIB");
    atur_jam_uji(1781499600000);  // 2026-06-15 12:00 WIB
    proyek("p1", 0, 11, 0, "kontrak");
    bagian("b1", "p1", 1);
    sql("INSERT INTO kontrak(proyek_id, dibuat, diubah) VALUES ('p1', '1', '1')");
  }
  void TearDown() override {
    atur_jam_uji(std::nullopt);
    RuangKerja::TearDown();
  }

  // A work item of p1 at a frozen contract price.
  void pekerjaan(const std::string& id, double volume, double hs, int urut) {
    item(id, "p1", "b1", urut, nullptr, volume, nullptr, hs);
  }
  // Its budget: volume and cost per unit of upah, bahan, alat, subkon, lain.
  void rap(const std::string& item_id, double volume, std::array<double, 5> satuan) {
    jalan_sql("INSERT INTO rap_item(item_id, proyek_id, volume, upah, bahan, alat, subkon, lain, diubah)"
              " VALUES (?1, 'p1', ?2, ?3, ?4, ?5, ?6, ?7, '1')",
              item_id, volume, satuan[0], satuan[1], satuan[2], satuan[3], satuan[4]);
  }
  // A daily report of p1 (made when new) with its installed volumes and
  // equipment lines.
  void laporan(const std::string& id, const std::string& tanggal, const std::vector<std::pair<std::string, double>>& vol,
               const json& alat = json::array(), const std::string& status = "disetujui") {
    jalan_sql("INSERT OR IGNORE INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, status, alat)"
              " VALUES (?1, 'p1', ?2, 'u1', 'Mandor', '1', ?3, ?4)",
              id, tanggal, status, alat.dump());
    for (const auto& [item_id, v] : vol)
      jalan_sql("INSERT INTO lap_volume(lap_id, item_id, volume) VALUES (?1, ?2, ?3)", id, item_id, v);
  }
  // One day of a worker of the given trade on a report.
  void hadir(const std::string& lap_id, const std::string& tukang_id, const std::string& keahlian, double harian) {
    jalan_sql("INSERT OR IGNORE INTO tukang(id, proyek_id, nama, keahlian, dibuat) VALUES (?1, 'p1', ?1, ?2, '1')",
              tukang_id, keahlian);
    jalan_sql("INSERT OR REPLACE INTO upah_keahlian(proyek_id, keahlian, harian) VALUES ('p1', ?1, ?2)", keahlian,
              harian);
    jalan_sql("INSERT INTO lap_absen(lap_id, tukang_id, hadir) VALUES (?1, ?2, 1)", lap_id, tukang_id);
  }
  // A paid expense of p1; `kolom` overrides columns.
  void kas(const std::string& id, double nilai, const std::string& kategori, const json& kolom = json::object()) {
    jalan_sql("INSERT INTO kas(id, arah, tanggal, nilai, kategori, proyek_id, status, dibuat)"
              " VALUES (?1, 'keluar', '2026-06-01', ?2, ?3, 'p1', 'dibayar', ?1)",
              id, nilai, kategori);
    for (const auto& [k, v] : kolom.items()) jalan_sql("UPDATE kas SET " + k + " = ?2 WHERE id = ?1", id, v);
  }

  // A bill of p1 dated 10 June 2026 with its frozen record (none: null);
  // `kolom` overrides columns.
  void termin(const std::string& id, const std::string& jenis, int nomor, const std::string& status,
              const json& hitung, const json& kolom = json::object()) {
    jalan_sql("INSERT INTO termin(id, proyek_id, jenis, nomor, tanggal, status, hitung, dibuat)"
              " VALUES (?1, 'p1', ?2, ?3, '2026-06-10', ?4, ?5, '1')",
              id, jenis, nomor, status, hitung.is_null() ? json(nullptr) : json(hitung.dump()));
    for (const auto& [k, v] : kolom.items()) jalan_sql("UPDATE termin SET " + k + " = ?2 WHERE id = ?1", id, v);
  }

  template <class... A>
  void jalan_sql(const std::string& q, A&&... a) {
    auto r = db.ubah(q, std::forward<A>(a)...);
    ASSERT_TRUE(r) << r.error() << "\n" << q;
  }
  json laba() {
    auto r = dalam_savepoint(db, [&] { return keu_laba(db, {{"proyek_id", "p1"}}); });
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  static std::string galat(const HasilOperasi& r) { return r ? "(berhasil) " + r->dump() : std::string(r.error()); }
};

}  // namespace kestrova::uji
