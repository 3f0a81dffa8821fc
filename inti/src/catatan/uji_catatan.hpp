// The daily-report fixture (contracted project p1 with items i1, i2, a fixed
// clock) with a second project and calls of the register actions.
#pragma once

#include <string>

#include "inti/src/arahkan/daftar_operasi.hpp"
#include "inti/src/catatan/catatan.hpp"
#include "inti/src/lapangan/uji_lapangan.hpp"

namespace kestrova::uji {

class Register : public Lapangan {
 protected:
  void SetUp() override {
    Lapangan::SetUp();
    proyek("p2", 10, 11, 0, "kontrak");
    bagian("b2", "p2", 1, "Jalan");
    item("j1", "p2", "b2", 1, nullptr, 100, 1000, 1000);
  }

  // An operation run by its row in the register, as the dispatch runs it.
  HasilOperasi reg(const std::string& nama, const json& args) {
    const BarisOperasi* b = baris_operasi(nama);
    if (!b || !b->penangan) return std::unexpected(std::string("(tidak ditangani)"));
    return b->penangan(db, args);
  }
  json ok(const std::string& nama, const json& args) {
    auto r = reg(nama, args);
    EXPECT_TRUE(r) << nama << " " << args.dump() << ": " << r.error();
    return r ? *r : json();
  }
  std::string tolakan(const std::string& nama, const json& args) {
    auto r = reg(nama, args);
    return r ? "(diterima)" : r.error();
  }
  // A new note of project p1 with a valid subject; `tambahan` overrides.
  json catat(const std::string& grup, const std::string& jenis, json tambahan = json::object()) {
    json a = {{"proyek_id", "p1"}, {"jenis", jenis}, {"tanggal", "2026-03-05"}, {"judul", "Catatan uji"},
              {"_oleh", "Rina"}};
    a.update(tambahan);
    return ok(grup + ".catatan_simpan", a);
  }
  json uji(const json& isi, json tambahan = json::object()) {
    tambahan["isi"] = isi;
    return catat("mutu", "uji", tambahan);
  }
  json status(const std::string& grup, const std::string& id, const std::string& ke, const std::string& ket = "") {
    return ok(grup + ".catatan_status", {{"id", id}, {"status", ke}, {"catatan", ket}, {"_oleh", "Rina"}});
  }
  void rencana(const std::string& id, const std::string& proyek_id, const json& item_id, const std::string& nama,
               const json& per, double minimum, const json& smin = nullptr, const json& smaks = nullptr,
               const std::string& satuan = "") {
    auto r = db.ubah(
        "INSERT INTO mutu_rencana(id, proyek_id, urut, item_id, uji, per, minimum, syarat_min, syarat_maks, "
        "syarat_satuan) VALUES (?1, ?2, (SELECT coalesce(max(urut), 0) + 1 FROM mutu_rencana), ?3, ?4, ?5, ?6, "
        "?7, ?8, ?9)",
        id, proyek_id, item_id, nama, per, minimum, smin, smaks, satuan);
    ASSERT_TRUE(r) << r.error();
  }
};

}  // namespace kestrova::uji
