// The procurement tests' workspace: a contracted project "p" (and "q")
// whose item "i-p" needs cement and sand by its analysis, and the calls of
// the operations inside a savepoint as the gate runs them.
#pragma once

#include <string>

#include "inti/src/lib/operasi.hpp"
#include "inti/src/pengadaan/pengadaan.hpp"
#include "inti/src/pengadaan/uji_pengadaan.hpp"

namespace kestrova::uji {

class Operasi : public Pengadaan {
 protected:
  void SetUp() override {
    Pengadaan::SetUp();
    proyek_bahan({{"S1", "Semen Portland", "kg"}, {"P3", "Pasir beton", "m3"}});
    proyek_bahan({{"S1", "Semen Portland", "kg"}}, "q");
    sql("INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES ('p', 'P9', 'Paku', 'kg', 'B', 1, '1');"
        "UPDATE item SET volume = 100, uraian = 'Beton K-225' WHERE id = 'i-p'");
    susun();
    susun("q");
    zak = satu_teks("SELECT id FROM satuan_beli WHERE proyek_id = 'p' AND kunci = 'S1' AND nama = 'zak 50 kg'");
  }

  // The handler in its own savepoint, released on success and rolled back
  // on a refusal, as the gate does.
  HasilOperasi jalan(Penangan f, json args) {
    return dalam_savepoint(db, [&] { return f(db, args); });
  }
  // The result, or the refusal text as a JSON string.
  json hasil(Penangan f, json args) {
    auto r = jalan(f, std::move(args));
    return r ? *r : json(r.error());
  }
  int64_t hitung(const std::string& q) {
    auto r = db.nilai<int64_t>(q);
    EXPECT_TRUE(r) << r.error();
    return r && *r ? **r : -1;
  }

  // A request sent by user "u1" from project p.
  json mr_args(const std::string& id, json baris, const std::string& tanggal = "2026-01-05") {
    return {{"proyek_id", "p"}, {"id", id}, {"tanggal", tanggal}, {"baris", std::move(baris)},
            {"_oleh", "Udin"},  {"_oleh_id", "u1"}};
  }
  // A request of one cement line for the item, approved when asked.
  std::string kirim_semen(const std::string& id, double jumlah, bool setujui = true,
                          const std::string& tanggal = "2026-01-05") {
    auto r = jalan(permintaan_kirim,
                   mr_args(id, {{{"kode", "S1"}, {"nama", "Semen Portland"}, {"satuan", "kg"}, {"jumlah", jumlah},
                                 {"item_id", "i-p"}}},
                           tanggal));
    EXPECT_TRUE(r) << r.error();
    if (setujui) {
      auto s = jalan(permintaan_periksa, {{"id", id}, {"aksi", "setujui"}});
      EXPECT_TRUE(s) << s.error();
    }
    return id + "-0";
  }
  void pemasok(const std::string& id, const std::string& nama = "Toko Bangunan") {
    auto r = db.ubah("INSERT INTO pemasok(id, nama, dibuat) VALUES (?1, ?2, '1')", id, nama);
    ASSERT_TRUE(r) << r.error();
  }

  std::string zak;
};

}  // namespace kestrova::uji
