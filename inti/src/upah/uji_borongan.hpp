// The wage fixture with work items, suppliers and piecework helpers.
//   p1 items (section b1, in this order):
//     i-galian  "Galian tanah"   m3  vol_kontrak 10 (estimate 12)
//     i-urug    "Urugan pasir"   m3  no contract volume, estimate 5
//     i-plester "Plesteran"      m2  vol_kontrak 200
//   p2 item i-lain; suppliers rk-tono "Mandor Tono", rk-abadi "CV Abadi".
#pragma once

#include <string>

#include "inti/src/upah/uji_upah.hpp"

namespace kestrova::uji {

class Borongan : public Upah {
 protected:
  void SetUp() override {
    Upah::SetUp();
    bagian("b1", "p1", 1);
    bagian("b2", "p2", 1);
    item("i-galian", "p1", "b1", 1, nullptr, 12);
    item("i-urug", "p1", "b1", 2, nullptr, 5);
    item("i-plester", "p1", "b1", 3, nullptr, 200);
    item("i-lain", "p2", "b2", 1, nullptr, 1);
    sql("UPDATE item SET uraian = 'Galian tanah', vol_kontrak = 10 WHERE id = 'i-galian';"
        "UPDATE item SET uraian = 'Urugan pasir' WHERE id = 'i-urug';"
        "UPDATE item SET uraian = 'Plesteran', satuan = 'm2', vol_kontrak = 200 WHERE id = 'i-plester';"
        "INSERT INTO pemasok(id, nama, dibuat) VALUES ('rk-tono', 'Mandor Tono', '1'), ('rk-abadi', 'CV Abadi', '1')");
  }

  // A contract of p1 with the given items [{item_id, harga}].
  std::string spk(const std::string& id, const json& item, json lain = json::object()) {
    json a = {{"proyek_id", "p1"}, {"id", id},           {"nomor", "SPK-01"},        {"rekanan_id", "rk-tono"},
              {"judul", "Galian"}, {"tanggal", "2026-05-01"}, {"item", item}, {"_oleh", "Admin"}};
    a.update(lain);
    ok(borongan_simpan, a);
    return id;
  }
  // A claim of the contract, prefilled up to `sd`; its id.
  std::string opname(const std::string& id, const std::string& spk_id, const std::string& sd = "2026-05-20") {
    ok(borongan_opname_buat, {{"borongan_id", spk_id}, {"id", id}, {"sd", sd}, {"_oleh", "Admin"}});
    return id;
  }
  // Installed volume of an item on report `lap` of p1 (made when new).
  void volume(const std::string& lap, const std::string& tanggal, const std::string& item_id, double vol,
              const std::string& status = "disetujui") {
    auto r = db.ubah("INSERT OR IGNORE INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, status) "
                     "VALUES (?1, 'p1', ?2, 'u1', 'Mandor', '1', ?3)",
                     lap, tanggal, status);
    ASSERT_TRUE(r) << r.error();
    r = db.ubah("INSERT INTO lap_volume(lap_id, item_id, volume) VALUES (?1, ?2, ?3)", lap, item_id, vol);
    ASSERT_TRUE(r) << r.error();
  }
  // The claim's measured volume of an item, or -1 without a line.
  double vol_sd(const std::string& opname_id, const std::string& item_id) {
    auto r = db.nilai<double>("SELECT vol_sd FROM opname_bor_item WHERE opname_id = ?1 AND item_id = ?2", opname_id,
                              item_id);
    EXPECT_TRUE(r) << r.error();
    return r && *r ? **r : -1;
  }
  void ubah_volume(const std::string& opname_id, const json& volume) {
    ok(borongan_opname_ubah, {{"id", opname_id}, {"volume", volume}});
  }
  json status_opname(const std::string& id, const std::string& aksi, json lain = json::object()) {
    json a = {{"id", id}, {"aksi", aksi}, {"_oleh", "Rina"}};
    a.update(lain);
    return ok(borongan_opname_status, a);
  }
  // Submitted and approved, as the workflow does it.
  void setujui(const std::string& id) {
    status_opname(id, "ajukan");
    status_opname(id, "setujui");
  }
  json baca_opname(const std::string& id) { return ok(hitung_opname_borongan, {{"id", id}}); }
};

}  // namespace kestrova::uji
