// A contracted project for the hand-over and closing tests: two items at
// frozen prices, a contract row with a start date and maintenance days,
// and hand-over records, defects, bills and reports written directly. The
// clock stands where each test puts it (noon in the company's zone).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "inti/src/rab/uji_bantu.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/penutupan/penutupan.hpp"

namespace kestrova::uji {

class UjiPenutupan : public RuangKerja {
 protected:
  void SetUp() override {
    RuangKerja::SetUp();
    jam("2026-09-10");
    proyek("p1", 0, 11, 0, "kontrak");
    bagian("p1-b", "p1", 1, "Pekerjaan Utama");
    // 100 × 1.000 and 10 × 5.000: a contract of 150.000 before PPN.
    item("p1-i1", "p1", "p1-b", 1, nullptr, 100, nullptr, 1000);
    item("p1-i2", "p1", "p1-b", 2, nullptr, 10, nullptr, 5000);
    sql("UPDATE item SET vol_kontrak = volume WHERE proyek_id = 'p1'");
    sql("INSERT INTO kontrak(proyek_id, nomor, tanggal, mulai, waktu_hari, pemeliharaan_hari, dibuat, diubah) "
        "VALUES ('p1', 'K-1', '2025-12-01', '2026-01-05', 60, 180, '1', '1')");
  }
  void TearDown() override {
    atur_jam_uji(std::nullopt);
    RuangKerja::TearDown();
  }

  // Today becomes the date (12:00 WIB).
  void jam(const std::string& tanggal) { atur_jam_uji((*tanggal_ke_hari(tanggal) * 86400 + 5 * 3600) * 1000); }

  void atur(const std::string& tabel, const std::string& kunci, const std::string& id, const json& kolom) {
    for (const auto& [k, v] : kolom.items()) {
      auto r = db.ubah("UPDATE " + tabel + " SET " + k + " = ?2 WHERE " + kunci + " = ?1", id, v);
      ASSERT_TRUE(r) << k << ": " << r.error();
    }
  }
  // A hand-over record with the given columns (default: a draft).
  void serah(const std::string& jenis, const json& kolom = json::object(), const std::string& proyek_id = "p1") {
    const std::string id = proyek_id + "-" + jenis;
    auto r = db.ubah("INSERT INTO serah_terima(id, proyek_id, jenis, dibuat, diubah) VALUES (?1, ?2, ?3, '1', '1')", id,
                     proyek_id, jenis);
    ASSERT_TRUE(r) << r.error();
    atur("serah_terima", "id", id, kolom);
  }
  // An approved PHO with its BA date (maintenance days from the contract).
  void pho_disetujui(const std::string& ba = "2026-03-02", const json& kolom = json::object()) {
    json k = {{"status", "disetujui"}, {"ba_nomor", "BA-PHO"}, {"ba_tanggal", ba}, {"selesai_tanggal", ba}};
    k.update(kolom);
    serah("pho", k);
  }
  void cacat(const std::string& id, const std::string& fase, int nomor, const json& kolom = json::object()) {
    auto r = db.ubah(
        "INSERT INTO cacat(id, proyek_id, fase, nomor, uraian, dibuat, diubah) VALUES (?1, 'p1', ?2, ?3, "
        "'Retak ' || ?1, '1', '1')",
        id, fase, nomor);
    ASSERT_TRUE(r) << r.error();
    atur("cacat", "id", id, kolom);
  }
  void tagihan(const std::string& id, const std::string& jenis, int nomor, const json& kolom) {
    auto r = db.ubah(
        "INSERT INTO termin(id, proyek_id, jenis, nomor, tanggal_sd, tanggal, dibuat) VALUES "
        "(?1, 'p1', ?2, ?3, '2026-05-31', '2026-06-01', '1')",
        id, jenis, nomor);
    ASSERT_TRUE(r) << r.error();
    atur("termin", "id", id, kolom);
  }
  void laporan(const std::string& id, const std::vector<std::pair<std::string, double>>& vol) {
    auto r = db.ubah(
        "INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, status) VALUES "
        "(?1, 'p1', '2026-02-01', 'u1', 'Mandor', '1', 'disetujui')",
        id);
    ASSERT_TRUE(r) << r.error();
    for (const auto& [item, v] : vol) {
      auto s = db.ubah("INSERT INTO lap_volume(lap_id, item_id, volume) VALUES (?1, ?2, ?3)", id, item, v);
      ASSERT_TRUE(s) << s.error();
    }
  }
  json satu(const std::string& q) {
    auto r = db.satu(q);
    EXPECT_TRUE(r) << r.error();
    return r && *r ? **r : json();
  }
  static std::string galat(const HasilOperasi& r) { return r ? std::string("(berhasil)") : std::string(r.error()); }
};

}  // namespace kestrova::uji
