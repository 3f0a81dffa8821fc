// A contracted project for the billing tests: frozen prices and volumes,
// a contract row with chosen payment terms, bills and their lines written
// directly, and approved daily reports. The clock stands on 15 June 2024.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inti/src/rab/uji_bantu.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/termin/termin.hpp"

namespace kestrova::uji {

// 2024-06-15 05:00 UTC = 12:00 WIB.
inline constexpr int64_t JAM_UJI = 1718427600000;

struct ItemUji {
  std::string id;
  double hs;
  double volume;
};

class UjiTermin : public RuangKerja {
 protected:
  void SetUp() override {
    RuangKerja::SetUp();
    atur_jam_uji(JAM_UJI);
  }
  void TearDown() override {
    atur_jam_uji(std::nullopt);
    RuangKerja::TearDown();
  }

  // Items priced at their frozen contract price; no overhead, so the
  // estimate's `sub` is Σ hs × volume.
  void proyek_kontrak(const std::string& id, double ppn, const std::string& jenis, const std::vector<ItemUji>& items,
                      const json& kontrak = json::object()) {
    proyek(id, 0, ppn, 0, "kontrak");
    sql("UPDATE proyek SET jenis = '" + jenis + "' WHERE id = '" + id + "'");
    bagian(id + "-b", id, 1, "Pekerjaan Utama");
    double urut = 0;
    for (const auto& it : items) {
      item(it.id, id, id + "-b", ++urut, nullptr, it.volume, nullptr, it.hs);
      sql("UPDATE item SET vol_kontrak = volume WHERE id = '" + it.id + "'");
    }
    ASSERT_TRUE(db.ubah("INSERT INTO kontrak(proyek_id, nomor, tanggal, dibuat, diubah) VALUES (?1, 'K-1', '2024-01-01', '1', '1')", id));
    atur_kontrak(id, kontrak);
  }
  // The contract the whole-reply references share: project p1 with three
  // items, a down payment, retention, a completion clock, income tax and a
  // deduction, `lain` for further terms, and a change order's section with
  // item G.
  void proyek_p1_cco(const json& lain = json::object()) {
    json kontrak = {{"uang_muka", 10},
                    {"retensi", 5},
                    {"mulai", "2024-01-01"},
                    {"waktu_hari", 100},
                    {"pph_persen", 2.65},
                    {"potongan", json::array({{{"nama", "Jaminan sosial"}, {"persen", 0.25}}}).dump()}};
    kontrak.update(lain);
    proyek_kontrak("p1", 11, "pemerintah", {{"A", 1000, 10}, {"B", 2500, 20}, {"C", 400, 15}}, kontrak);
    bagian("p1-cco", "p1", 2, "Pekerjaan Tambah (CCO-1)");
    item("G", "p1", "p1-cco", 1, nullptr, 5, nullptr, 300);
    sql("UPDATE item SET vol_kontrak = volume WHERE id = 'G'");
  }
  void atur_kontrak(const std::string& id, const json& kolom) {
    for (const auto& [k, v] : kolom.items()) {
      auto r = db.ubah("UPDATE kontrak SET " + k + " = ?2 WHERE proyek_id = ?1", id, v);
      ASSERT_TRUE(r) << k << ": " << r.error();
    }
  }

  // A bill row with the given columns (defaults: a draft progress bill).
  void tagihan(const std::string& id, const std::string& proyek_id, const json& kolom = json::object()) {
    auto r = db.ubah(
        "INSERT INTO termin(id, proyek_id, jenis, nomor, tanggal_sd, tanggal, dibuat) VALUES "
        "(?1, ?2, 'termin', 1, '2024-05-31', '2024-06-01', '1')",
        id, proyek_id);
    ASSERT_TRUE(r) << r.error();
    for (const auto& [k, v] : kolom.items()) {
      auto u = db.ubah("UPDATE termin SET " + k + " = ?2 WHERE id = ?1", id, v);
      ASSERT_TRUE(u) << k << ": " << u.error();
    }
  }
  void baris(const std::string& termin_id, const std::string& item_id, double volume, double mos_vol = 0,
             const std::string& mos_ket = "") {
    auto r = db.ubah(
        "INSERT INTO termin_item(termin_id, item_id, volume, mos_vol, mos_ket) VALUES (?1,?2,?3,?4,?5) "
        "ON CONFLICT(termin_id, item_id) DO UPDATE SET volume = excluded.volume, mos_vol = excluded.mos_vol",
        termin_id, item_id, volume, mos_vol, mos_ket);
    ASSERT_TRUE(r) << r.error();
  }
  // An approved daily report with installed volumes.
  void laporan(const std::string& id, const std::string& proyek_id, const std::string& tanggal,
               const std::vector<std::pair<std::string, double>>& vol, const std::string& status = "disetujui") {
    auto r = db.ubah(
        "INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, status) VALUES "
        "(?1,?2,?3,'u1','Mandor','1',?4)",
        id, proyek_id, tanggal, status);
    ASSERT_TRUE(r) << r.error();
    for (const auto& [item, v] : vol) {
      auto s = db.ubah("INSERT INTO lap_volume(lap_id, item_id, volume) VALUES (?1,?2,?3)", id, item, v);
      ASSERT_TRUE(s) << s.error();
    }
  }

  json hitung(const std::string& id) {
    auto b = baca_termin(db, id);
    EXPECT_TRUE(b) << b.error();
    if (!b) return json();
    auto h = hitung_termin(db, *b);
    EXPECT_TRUE(h) << h.error();
    return h ? *h : json();
  }
  std::string galat_hitung(const std::string& id) {
    auto b = baca_termin(db, id);
    if (!b) return b.error();
    auto h = hitung_termin(db, *b);
    return h ? std::string("(berhasil)") : h.error();
  }
  HasilOperasi status(const std::string& id, const std::string& aksi, json tambahan = json::object()) {
    json a = {{"id", id}, {"aksi", aksi}, {"_oleh", "Bu Keu"}};
    a.update(tambahan);
    return termin_status(db, a);
  }
  // Submitted and approved through the workflow.
  void setujui(const std::string& id) {
    auto a = status(id, "ajukan");
    ASSERT_TRUE(a) << a.error();
    auto s = status(id, "setujui");
    ASSERT_TRUE(s) << s.error();
  }
  json satu(const std::string& q) {
    auto r = db.satu(q);
    EXPECT_TRUE(r) << r.error();
    return r && *r ? **r : json();
  }
  int64_t hitung_baris(const std::string& q) {
    auto r = db.nilai<int64_t>(q);
    EXPECT_TRUE(r) << r.error();
    return r && *r ? **r : -1;
  }
};

}  // namespace kestrova::uji
