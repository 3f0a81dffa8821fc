// A contracted project for the certificate and document tests: three items
// at frozen prices, a contract row with its signing parties, and daily
// reports written directly.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "inti/src/rab/uji_bantu.hpp"
#include "inti/src/mc/mc.hpp"

namespace kestrova::uji {

// Call `proyek_kontrak` first, then `laporan` for an MC-100, then `buat`. Item ids are built from
// the project id, such as p1-i1, so a second project does not clash with the first.
class UjiMc : public RuangKerja {
 protected:
  // Items i1 (10 × 1.000), i2 (4 × 2.500) and i3 (vol_kontrak NULL, volume
  // 2 × 500); PPN 11 %, no overhead.
  void proyek_kontrak(const std::string& id = "p1") {
    proyek(id, 0, 11, 0, "kontrak");
    sql("UPDATE proyek SET lokasi = 'Kab. Sleman' WHERE id = '" + id + "'");
    bagian(id + "-b", id, 1, "Pekerjaan Utama");
    item(id + "-i1", id, id + "-b", 1, nullptr, 10, nullptr, 1000);
    item(id + "-i2", id, id + "-b", 2, nullptr, 4, nullptr, 2500);
    item(id + "-i3", id, id + "-b", 3, nullptr, 2, nullptr, 500);
    // i3 is left out so that its contract volume stays NULL and the fallback to the estimate
    // volume gets tested.
    sql("UPDATE item SET vol_kontrak = volume WHERE id IN ('" + id + "-i1', '" + id + "-i2')");
    // The supervisor columns are not filled, so certificates start with a blank supervisor unless
    // a test sets them.
    auto r = db.ubah(
        "INSERT INTO kontrak(proyek_id, nomor, tanggal, penyedia_nama, penyedia_jabatan, pihak_nama, pihak_instansi, "
        "dibuat, diubah) VALUES (?1, 'K-1', '2024-01-01', 'PT Bangun', 'Direktur', 'Ir. Sari', 'Dinas PU', '1', '1')",
        id);
    ASSERT_TRUE(r) << r.error();
  }
  void laporan(const std::string& id, const std::string& proyek_id, const std::string& status,
               const std::vector<std::pair<std::string, double>>& vol) {
    auto r = db.ubah(
        "INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, status) VALUES "
        "(?1, ?2, '2024-03-01', 'u1', 'Mandor', '1', ?3)",
        id, proyek_id, status);
    ASSERT_TRUE(r) << r.error();
    for (const auto& [item, v] : vol) {
      auto s = db.ubah("INSERT INTO lap_volume(lap_id, item_id, volume) VALUES (?1, ?2, ?3)", id, item, v);
      ASSERT_TRUE(s) << s.error();
    }
  }
  std::string buat(const std::string& jenis = "mc0", const std::string& proyek_id = "p1") {
    auto r = mc_buat(db, {{"proyek_id", proyek_id}, {"jenis", jenis}});
    // EXPECT, not ASSERT: GoogleTest's ASSERT macros return without a value and cannot be used in
    // a function that returns one.
    EXPECT_TRUE(r) << r.error();
    return r ? (*r)["id"].get<std::string>() : std::string();
  }
  json satu(const std::string& q) {
    auto r = db.satu(q);
    EXPECT_TRUE(r) << r.error();
    // The result has two layers: the query may fail, or succeed without a row. Just the failure is
    // reported; no row gives null.
    return r && *r ? **r : json();
  }
  // The error text, or "(berhasil)".
  static std::string galat(const HasilOperasi& r) { return r ? std::string("(berhasil)") : std::string(r.error()); }
};

}  // namespace kestrova::uji
