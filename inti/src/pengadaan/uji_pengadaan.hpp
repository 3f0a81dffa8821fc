// A workspace with one contracted project whose single item uses one
// analysis of the given materials, and the few record rows the material
// master tests need.
#pragma once

#include <string>
#include <vector>

#include "inti/src/bahan/induk.hpp"
#include "inti/src/rab/uji_bantu.hpp"

namespace kestrova::uji {

// Writes the rows that material master and procurement tests start from, and reads them back for
// comparison. A test first creates a project with its materials, then runs susun_bahan_induk
// through `susun`. Document lines need `kepala` for the same project beforehand, since their
// parent ids are built from the project id. Most rows go straight into the tables, past the
// operations, with fixed people, dates and times.
struct Bahan {
  std::string kode, nama, satuan;
};

// Helpers without a result use ASSERT, which leaves only the helper, not the test that called it.
// Those that return a value use EXPECT and fall back to an empty value, so the test runs on after
// a failure.
class Pengadaan : public RuangKerja {
 protected:
  // Project `p` (or another id) whose item uses analysis X with one line per
  // material.
  void proyek_bahan(const std::vector<Bahan>& bahan, const std::string& p = "p") {
    // The ids follow from the project id, "s-p" and "i-p" for "p", so tests can name the item
    // without looking it up.
    proyek(p, 10, 11, 0, "kontrak");
    ahsp(p, "X");
    bagian("s-" + p, p, 1);
    item("i-" + p, p, "s-" + p, 1, "X", 1);
    int urut = 0;
    for (const auto& b : bahan) {
      auto r = db.ubah(
          "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES (?1, ?2, ?3, ?4, 'B', 1, '1')",
          p, b.kode, b.nama, b.satuan);
      ASSERT_TRUE(r) << r.error();
      // Lines are numbered from 1 in the order given, each naming a code whose price row was just
      // inserted.
      komp(p, "X", ++urut, b.kode, 1);
    }
  }
  void susun(const std::string& p = "p") {
    auto r = susun_bahan_induk(db, p);
    ASSERT_TRUE(r) << r.error();
  }
  json semua(const std::string& q) {
    auto r = db.semua(q);
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  std::string satu_teks(const std::string& q) {
    auto r = db.nilai<std::string>(q);
    EXPECT_TRUE(r) << r.error();
    // An empty result is no test failure here: it gives an empty string just as a failed query
    // does, but only the failed query is reported.
    return r && *r ? **r : std::string();
  }

  // One head of each kind for project p, so lines can be added to them.
  void kepala(const std::string& p = "p") {
    // The receipt head names no order, so a link to one exists only through the `po_baris_id`
    // given to a receipt line.
    sql("INSERT INTO mr(id, proyek_id, nomor, tanggal, pembuat_id, pembuat, dibuat) VALUES ('mr-" + p + "', '" + p +
        "', 'PM-1', '2026-01-05', 'u', 'U', '1');"
        "INSERT INTO po(id, proyek_id, nomor, tanggal, pembuat_id, pembuat, dibuat) VALUES ('po-" + p + "', '" + p +
        "', 'PO-1', '2026-01-05', 'u', 'U', '1');"
        "INSERT INTO terima(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat) VALUES ('tr-" + p + "', '" + p +
        "', '2026-01-06', 'u', 'U', '1');"
        "INSERT INTO pakai(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat) VALUES ('pk-" + p + "', '" + p +
        "', '2026-01-07', 'u', 'U', '1');");
  }
  // A line of table `tabel` (mr_baris, po_baris, terima_baris, pakai_baris)
  // under project p's head.
  void baris(const std::string& tabel, const std::string& id, const std::string& kunci, const std::string& satuan_beli,
             double faktor, const json& satuan_beli_id = nullptr, const json& po_baris_id = nullptr,
             const std::string& p = "p") {
    // Each line buys one unit, so the same value serves as `jumlah` and `faktor`: 50 means 1 x 50
    // kg. `satuan_beli_id` is used only for request and order lines, `po_baris_id` only for
    // receipt lines. Any other table name ends up in pakai_baris.
    Bantu<void> r;
    if (tabel == "mr_baris")
      r = db.ubah("INSERT INTO mr_baris(id, mr_id, urut, kunci, nama, satuan, jumlah, satuan_beli_id, satuan_beli, "
                  "jumlah_beli, faktor) VALUES (?1, ?2, 0, ?3, 'n', 'kg', ?4, ?5, ?6, 1, ?4)",
                  id, "mr-" + p, kunci, faktor, satuan_beli_id, satuan_beli);
    else if (tabel == "po_baris")
      r = db.ubah("INSERT INTO po_baris(id, po_id, urut, kunci, nama, satuan, jumlah, harga, satuan_beli_id, "
                  "satuan_beli, jumlah_beli, faktor) VALUES (?1, ?2, 0, ?3, 'n', 'kg', ?4, 1, ?5, ?6, 1, ?4)",
                  id, "po-" + p, kunci, faktor, satuan_beli_id, satuan_beli);
    else if (tabel == "terima_baris")
      r = db.ubah("INSERT INTO terima_baris(id, terima_id, po_baris_id, kunci, nama, satuan, jumlah, satuan_beli, "
                  "jumlah_beli, faktor) VALUES (?1, ?2, ?3, ?4, 'n', 'kg', ?5, ?6, 1, ?5)",
                  id, "tr-" + p, po_baris_id, kunci, faktor, satuan_beli);
    else
      r = db.ubah("INSERT INTO pakai_baris(id, pakai_id, kunci, nama, satuan, jumlah, satuan_beli, jumlah_beli, "
                  "faktor) VALUES (?1, ?2, ?3, 'n', 'kg', ?4, ?5, 1, ?4)",
                  id, "pk-" + p, kunci, faktor, satuan_beli);
    ASSERT_TRUE(r) << r.error();
  }
  void opname(const std::string& id, const std::string& kunci, const std::string& p = "p") {
    // The figures agree with each other: 1 recorded, 2 counted, a difference of 1.
    auto r = db.ubah("INSERT INTO opname(id, proyek_id, tanggal, kunci, nama, satuan, tercatat, fisik, selisih, alasan, "
                     "pembuat_id, pembuat, dibuat) VALUES (?1, ?2, '2026-01-08', ?3, 'n', 'kg', 1, 2, 1, 'a', 'u', 'U', '1')",
                     id, p, kunci);
    ASSERT_TRUE(r) << r.error();
  }
  // A hand-made purchase unit; gives its id.
  std::string satuan_tangan(const std::string& kunci, const std::string& nama, const std::string& satuan, double faktor,
                            const std::string& p = "p") {
    // The counter runs on across all tests of the process, so the number depends on what ran
    // before; use the returned id rather than a written one. The row is stored with `otomatis` 0,
    // which marks it as hand-made.
    static int n = 0;
    std::string id = "sb-tangan-" + std::to_string(++n);
    auto r = db.ubah("INSERT INTO satuan_beli(id, proyek_id, kunci, nama, satuan, faktor, otomatis, dibuat) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0, '1')",
                     id, p, kunci, nama, satuan, faktor);
    EXPECT_TRUE(r) << r.error();
    return id;
  }

  // Everything the master and the lines hold, random ids and times left out
  // where they are made by the code under test.
  json isi_master() {
    // Two snapshots can be compared directly because each query fixes its row order. The numbers
    // in ORDER BY are positions in the SELECT list: varian sorts by project and `kode`, not
    // `induk`, so a column inserted further left changes the sorting. Of the document lines only
    // the id and `kunci` are kept, so a change to their quantities doesn't show.
    return {
        {"bahan_induk", semua("SELECT proyek_id, kode, induk, faktor, catatan, otomatis FROM bahan_induk ORDER BY 1, 2")},
        {"varian", semua("SELECT proyek_id, induk, kode, jenis, ukuran, panjang, aktif, urut FROM varian ORDER BY 1, 3")},
        {"satuan_beli", semua("SELECT proyek_id, kunci, nama, satuan, faktor, catatan, otomatis, aktif, varian "
                              "FROM satuan_beli ORDER BY 1, 2, 3")},
        {"mr_baris", semua("SELECT id, kunci FROM mr_baris ORDER BY id")},
        {"po_baris", semua("SELECT id, kunci FROM po_baris ORDER BY id")},
        {"terima_baris", semua("SELECT id, kunci FROM terima_baris ORDER BY id")},
        {"pakai_baris", semua("SELECT id, kunci FROM pakai_baris ORDER BY id")},
        {"opname", semua("SELECT id, kunci FROM opname ORDER BY id")},
    };
  }
};

}  // namespace kestrova::uji
