// The stock tests' workspace: the procurement projects p and q, p's
// analysis also using deformed steel (diameters BU#D10 … BU#D22), a fixed
// clock on 2026-01-10 (company time), and small writers of order, receipt
// and use rows as the tables hold them.
#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "inti/src/lib/tanggal.hpp"
#include "inti/src/pengadaan/stok.hpp"
#include "inti/src/pengadaan/uji_operasi.hpp"

namespace kestrova::uji {

// 2026-01-10 12:00 WIB.
inline constexpr int64_t JAM_STOK = 1'768'021'200'000;

class Stok : public Operasi {
 protected:
  void SetUp() override {
    Operasi::SetUp();
    atur_jam_uji(JAM_STOK);
    sql("INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) "
        "VALUES ('p', 'BU', 'Besi beton ulir', 'kg', 'B', 1, '1')");
    komp("p", "X", 9, "BU", 1);
    susun();
  }
  void TearDown() override {
    atur_jam_uji(std::nullopt);
    Operasi::TearDown();
  }

  // An order of project p (or another) in the given status.
  void po(const std::string& id, const std::string& status, const std::string& p = "p",
          const std::string& tanggal = "2026-01-06") {
    auto r = db.ubah("INSERT INTO po(id, proyek_id, nomor, tanggal, status, pembuat_id, pembuat, dibuat) "
                     "VALUES (?1, ?2, 'PO-' || ?1, ?4, ?3, 'u', 'U', '1')",
                     id, p, status, tanggal);
    ASSERT_TRUE(r) << r.error();
  }
  // Line `urut` of the order ("<po>-<urut>"): `beli` purchase units of
  // `faktor` stock units each.
  void po_baris(const std::string& po_id, int urut, const std::string& kunci, const std::string& nama, double beli,
                double faktor = 1, const std::string& satuan_beli = "kg") {
    auto r = db.ubah("INSERT INTO po_baris(id, po_id, urut, kode, kunci, nama, satuan, jumlah, harga, satuan_beli, "
                     "jumlah_beli, faktor) VALUES (?1 || '-' || ?2, ?1, ?2, ?3, ?3, ?4, 'kg', ?5 * ?6, 1000, ?7, ?5, ?6)",
                     po_id, urut, kunci, nama, beli, faktor, satuan_beli);
    ASSERT_TRUE(r) << r.error();
  }
  using Baris = std::vector<std::pair<std::string, double>>;
  // A receipt head of project p with one line per (key, quantity).
  void terima_baris(const std::string& id, const Baris& baris, const std::string& tanggal = "2026-01-06",
                    const std::string& nama = "Semen Portland", const std::string& p = "p") {
    catat("INSERT INTO terima(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, alasan_tanpa_po) "
          "VALUES (?1, ?2, ?3, 'u', 'Udin', '1', 'beli tunai')",
          "INSERT INTO terima_baris(id, terima_id, kode, kunci, nama, satuan, jumlah) VALUES (?1, ?2, ?3, ?3, ?4, 'kg', ?5)",
          id, baris, tanggal, nama, p);
  }
  // A use record of project p on its item.
  void pakai_baris(const std::string& id, const Baris& baris, const std::string& tanggal = "2026-01-07",
                   const std::string& nama = "Semen", const std::string& p = "p") {
    catat("INSERT INTO pakai(id, proyek_id, tanggal, item_id, pembuat_id, pembuat, dibuat, catatan) "
          "VALUES (?1, ?2, ?3, 'i-' || ?2, 'u', 'Udin', '1', 'cor')",
          "INSERT INTO pakai_baris(id, pakai_id, kode, kunci, nama, satuan, jumlah) VALUES (?1, ?2, ?3, ?3, ?4, 'kg', ?5)",
          id, baris, tanggal, nama, p);
  }
  void catat(std::string_view kepala, std::string_view sql_baris, const std::string& id, const Baris& baris,
             const std::string& tanggal, const std::string& nama, const std::string& p) {
    auto r = db.ubah(kepala, id, p, tanggal);
    ASSERT_TRUE(r) << r.error();
    for (size_t i = 0; i < baris.size(); ++i) {
      auto b = db.ubah(sql_baris, id + "-" + std::to_string(i), id, baris[i].first, nama, baris[i].second);
      ASSERT_TRUE(b) << b.error();
    }
  }
  // The stock of one key of project p; NAN when it has no record.
  double stok(const std::string& kunci, const std::string& p = "p") {
    auto r = dalam_savepoint(db, [&]() -> HasilOperasi {
      auto peta = COBA(hitung_stok(db, p));
      auto it = peta.find(kunci);
      return it == peta.end() ? json(nullptr) : json(it->second.stok);
    });
    EXPECT_TRUE(r) << r.error();
    return r && r->is_number() ? r->get<double>() : NAN;
  }
  // The arguments of a record of user u1 in project p dated 2026-01-10.
  json catatan(const std::string& id, json lain = json::object()) {
    json a = {{"proyek_id", "p"}, {"id", id}, {"tanggal", "2026-01-10"}, {"_oleh", "Udin"}, {"_oleh_id", "u1"}};
    a.update(lain);
    return a;
  }
};

}  // namespace kestrova::uji
