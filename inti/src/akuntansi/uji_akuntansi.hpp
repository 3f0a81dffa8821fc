// A small company for the ledger tests: two contracted projects (p1 with
// 11 % VAT, p2 with none), rows of every source table written directly, and
// a fixed clock on 15 June 2026. Journal lines are compared as short texts
// "D 1-1200 83250000" / "K 4-1000 100000000".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inti/src/akuntansi/akuntansi.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/rab/uji_bantu.hpp"
#include "inti/src/lib/tanggal.hpp"

namespace kestrova::uji {

// 2026-06-15 05:00 UTC = 12:00 WIB.
inline constexpr int64_t JAM_AKUN = 1781499600000;

// A line with a nonzero kredit is written as K with that amount alone, so a debet on the same line
// would not show. All other lines, those with zero on both sides included, are written as D.
inline std::vector<std::string> teks_baris(const std::vector<BarisJurnal>& baris) {
  std::vector<std::string> t;
  for (const auto& b : baris)
    t.push_back(b.kredit != 0 ? "K " + b.akun + " " + angka_titik(b.kredit) : "D " + b.akun + " " + angka_titik(b.debet));
  return t;
}

// Each row helper inserts a row with default columns, then has `isi` overwrite those named in
// `kolom`, so a test states only what differs. Fixtures built on this one call its SetUp before
// adding their own rows.
class UjiAkun : public RuangKerja {
 protected:
  void SetUp() override {
    RuangKerja::SetUp();
    atur_zona("WIB");
    // Reports asked for without dates depend on this clock: they end on 2026-06-15 and start on
    // 2026-01-01.
    atur_jam_uji(JAM_AKUN);
    proyek("p1", 10, 11, 0, "kontrak");
    proyek("p2", 10, 0, 0, "kontrak");
    sql("INSERT INTO kontrak(proyek_id, nomor, tanggal, dibuat, diubah) VALUES ('p1', 'K-1', '2026-01-01', '1', '1'),"
        " ('p2', 'K-2', '2026-01-01', '1', '1');"
        "INSERT INTO pemasok(id, nama, dibuat) VALUES ('sup-1', 'Toko Bangunan Jaya', '1');"
        "INSERT INTO tukang(id, proyek_id, nama, keahlian, dibuat) VALUES ('tk-1', 'p1', 'Budi', 'Tukang batu', '1')");
  }
  void TearDown() override {
    // The clock is set through a free function, not held by the fixture, so it is released here to
    // keep it from reaching later tests.
    atur_jam_uji(std::nullopt);
    RuangKerja::TearDown();
  }

  // Runs one UPDATE per column. Table, key and column names are joined into the SQL text and must
  // be plain identifiers; only the id and the value are bound. A failed assertion leaves this
  // helper but not the test that called it.
  void isi(const std::string& tabel, const std::string& kunci, const std::string& id, const json& kolom) {
    for (const auto& [k, v] : kolom.items()) {
      auto u = db.ubah("UPDATE " + tabel + " SET " + k + " = ?2 WHERE " + kunci + " = ?1", id, v);
      ASSERT_TRUE(u) << tabel << "." << k << ": " << u.error();
    }
  }
  void rekening(const std::string& id, const std::string& nama, const json& kolom = json::object()) {
    auto r = db.ubah("INSERT INTO rekening(id, nama, jenis, dibuat) VALUES (?1, ?2, 'bank', '1')", id, nama);
    ASSERT_TRUE(r) << r.error();
    isi("rekening", "id", id, kolom);
  }
  // A paid office expense of 1000 on 2026-06-01, changed by `kolom`; rows
  // are created in the order of the calls.
  void kas(const std::string& id, const json& kolom = json::object()) {
    // The counter gives each row a later creation time: the first gets 1781000000001, the second
    // 1781000000002.
    auto r = db.ubah("INSERT INTO kas(id, arah, tanggal, nilai, kategori, status, dibuat) VALUES"
                     " (?1, 'keluar', '2026-06-01', 1000, 'lain', 'dibayar', ?2)",
                     id, std::to_string(1781000000000 + ++urut_));
    ASSERT_TRUE(r) << r.error();
    isi("kas", "id", id, kolom);
  }
  // An approved progress bill of p1 dated 2026-05-31, changed by `kolom`.
  void termin(const std::string& id, const json& kolom = json::object()) {
    auto r = db.ubah("INSERT INTO termin(id, proyek_id, jenis, nomor, tanggal, status, dibuat) VALUES"
                     " (?1, 'p1', 'termin', 1, '2026-05-31', 'disetujui', '1')",
                     id);
    ASSERT_TRUE(r) << r.error();
    isi("termin", "id", id, kolom);
  }
  void utang(const std::string& id, const json& kolom = json::object()) {
    auto r = db.ubah("INSERT INTO utang(id, proyek_id, jenis, nomor, tanggal, nilai, dibuat) VALUES"
                     " (?1, 'p1', 'lain', 'F-1', '2026-05-10', 1000, '1')",
                     id);
    ASSERT_TRUE(r) << r.error();
    isi("utang", "id", id, kolom);
  }
  void aset(const std::string& id, const json& kolom = json::object()) {
    auto r = db.ubah("INSERT INTO aset(id, nama, kelompok, tanggal, harga, dibuat) VALUES"
                     " (?1, 'Laptop', '1', '2026-01-15', 48000000, '1')",
                     id);
    ASSERT_TRUE(r) << r.error();
    isi("aset", "id", id, kolom);
  }
  // A string in `baris` is stored as it stands, so a test can supply text that is not valid JSON;
  // other values are dumped first. Entries share one number unless `kolom` sets `nomor`.
  void jurnal(const std::string& id, const std::string& tanggal, const json& baris, const json& kolom = json::object()) {
    auto r = db.ubah("INSERT INTO jurnal(id, nomor, tanggal, uraian, baris, dibuat) VALUES (?1, 'JU-0001/2026', ?2,"
                     " 'Koreksi', ?3, '1')",
                     id, tanggal, baris.is_string() ? baris.get<std::string>() : baris.dump());
    ASSERT_TRUE(r) << r.error();
    isi("jurnal", "id", id, kolom);
  }

  // On an error the test is marked failed and gets an empty list, so it can run on without reading
  // a missing result.
  std::vector<EntriJurnal> susun(const std::string& sd = "2026-12-31") {
    auto r = susun_jurnal(db, sd);
    EXPECT_TRUE(r) << r.error();
    return r ? *r : std::vector<EntriJurnal>{};
  }
  // The entries of one source label, in journal order.
  static std::vector<EntriJurnal> dari(const std::vector<EntriJurnal>& j, std::string_view sumber) {
    std::vector<EntriJurnal> h;
    for (const auto& e : j)
      if (e.sumber == sumber) h.push_back(e);
    return h;
  }
  json laporan(json args = json::object()) {
    auto r = teks_ke_json<akun_laporan_teks>(db, args);
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  // A success is returned with a prefix and its reply, so a test expecting an error text fails
  // with the reply in view.
  static std::string galat(const HasilOperasi& r) { return r ? "(berhasil) " + r->dump() : std::string(r.error()); }

 private:
  // GoogleTest builds a new fixture object for each test, so the count restarts at zero.
  int urut_ = 0;
};

}  // namespace kestrova::uji
