// A contracted project with two work items, two workers and a fixed clock,
// for the daily-report tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "inti/src/lapangan/lapangan.hpp"
#include "inti/src/rab/uji_bantu.hpp"
#include "inti/src/lib/tanggal.hpp"

namespace kestrova::uji {

class Lapangan : public RuangKerja {
 protected:
  void SetUp() override {
    RuangKerja::SetUp();
    proyek("p1", 10, 11, 0, "kontrak");
    bagian("b1", "p1", 1, "Struktur");
    // i1: contract volume 10 (estimate since raised to 12); i2: no contract
    // volume recorded, its estimate volume 5 counts.
    item("i1", "p1", "b1", 1, nullptr, 12, 1000, 1000);
    item("i2", "p1", "b1", 2, nullptr, 5, 2000, 2000);
    sql("UPDATE item SET vol_kontrak = 10 WHERE id = 'i1'");
    sql("INSERT INTO kontrak(proyek_id, nomor, tanggal, mulai, waktu_hari, dibuat, diubah) VALUES "
        "('p1', 'K-1', '2026-02-20', '2026-03-02', 120, '1', '1')");
    sql("INSERT INTO tukang(id, proyek_id, nama, keahlian, dibuat) VALUES "
        "('tk-00000001', 'p1', 'Budi', 'Tukang batu', '1'), ('tk-00000002', 'p1', 'Slamet', 'Pekerja', '1')");
    // 2026-03-10 20:00 UTC: already 11 March in the company's zone (UTC+7).
    atur_zona("WIB");
    atur_jam_uji(*tanggal_ke_hari("2026-03-10") * 86'400'000 + 20 * 3'600'000);
  }
  void TearDown() override {
    atur_jam_uji(std::nullopt);
    RuangKerja::TearDown();
  }

  // A valid report of user u1 for 5 March with one worker present.
  json laporan(const std::string& id, json tambahan = json::object()) {
    json a = {{"proyek_id", "p1"},
              {"id", id},
              {"tanggal", "2026-03-05"},
              {"_oleh_id", "u1"},
              {"_oleh", "Mandor A"},
              {"absen", json::array({{{"tukang_id", "tk-00000001"}}})}};
    a.update(tambahan);
    return a;
  }
  json kirim(const json& args) {
    auto r = lapangan_kirim(db, args);
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  std::string tolakan_kirim(const json& args) {
    auto r = lapangan_kirim(db, args);
    return r ? "(diterima)" : r.error();
  }
  json periksa(const std::string& id, const std::string& aksi, const std::string& catatan = "") {
    auto r = lapangan_periksa(db, {{"id", id}, {"aksi", aksi}, {"catatan", catatan}, {"_oleh", "SM Rina"}});
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  json baca(const std::string& id) {
    auto r = lapangan_baca(db, {{"id", id}});
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  json satu(const std::string& q) {
    auto r = db.satu(q);
    EXPECT_TRUE(r) << r.error();
    return r && *r ? **r : json();
  }
  // A report written as the tables hold it.
  void lap(const std::string& id, const std::string& tanggal, const std::string& status = "disetujui",
           const std::string& cuaca = "{}", const json& jam_hujan = nullptr, int diganti = 0,
           const std::string& oleh = "u1") {
    auto r = db.ubah(
        "INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, cuaca, jam_hujan, status, "
        "diganti) VALUES (?1, 'p1', ?2, ?6, 'Mandor', '1', ?3, ?4, ?5, ?7)",
        id, tanggal, cuaca, jam_hujan, status, oleh, diganti);
    ASSERT_TRUE(r) << r.error();
  }
  void vol(const std::string& lap_id, const std::string& item_id, double v) {
    auto r = db.ubah("INSERT INTO lap_volume(lap_id, item_id, volume) VALUES (?1, ?2, ?3)", lap_id, item_id, v);
    ASSERT_TRUE(r) << r.error();
  }
  void absen(const std::string& lap_id, const std::string& tukang_id, double hadir, double lembur = 0) {
    auto r = db.ubah("INSERT INTO lap_absen(lap_id, tukang_id, hadir, lembur) VALUES (?1, ?2, ?3, ?4)", lap_id,
                     tukang_id, hadir, lembur);
    ASSERT_TRUE(r) << r.error();
  }
  // Today set to that date (an hour past midnight UTC, the same date in
  // every company zone).
  void hari_ini_tanggal(const std::string& t) { atur_jam_uji(*tanggal_ke_hari(t) * 86'400'000 + 3'600'000); }
  int64_t hitung(const std::string& q) {
    auto r = db.nilai<int64_t>(q);
    EXPECT_TRUE(r) << r.error();
    return r && *r ? **r : -1;
  }
};

}  // namespace kestrova::uji
