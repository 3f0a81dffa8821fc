// Projects, bills with a frozen calculation, supplier bills, piecework
// claims and wage vouchers written straight into the tables, for the tax
// tests.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "inti/src/rab/uji_bantu.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/pajak/pajak.hpp"

namespace kestrova::uji {

// Writes rows straight into the source tables of the tax code, on the database that RuangKerja
// sets up, with the clock fixed for each test. proyek_pajak comes first, since the other row
// helpers mostly take the id of its project. Inserts made through db.ubah are checked with
// ASSERT_TRUE, which reports the database's error but ends only the helper, so the calling test
// runs on after a refused row.
class UjiPajak : public RuangKerja {
 protected:
  void SetUp() override {
    RuangKerja::SetUp();
    // Noon in WIB is 05:00 UTC, so both zones agree on the date, and the June dates fixed in the
    // helpers below lie earlier in the same month.
    atur_jam_uji(1718427600000);  // 2024-06-15 12:00 WIB
  }
  void TearDown() override {
    atur_jam_uji(std::nullopt);
    RuangKerja::TearDown();
  }

  // A contracted project of an owner type; `pemungut` null leaves the
  // contract's collector flag unset, and no contract row at all with
  // `kontrak` false.
  void proyek_pajak(const std::string& id, const std::string& nama, const std::string& jenis = "pemerintah",
                    const json& pemungut = nullptr, bool kontrak = true) {
    auto r = db.ubah(
        "INSERT INTO proyek(id, nama, jenis, tahap, dibuat, diubah) VALUES (?1, ?2, ?3, 'kontrak', '1', '1')", id,
        nama, jenis);
    ASSERT_TRUE(r) << r.error();
    // Even without a contract row the project keeps the stage 'kontrak' written above.
    if (!kontrak) return;
    auto k = db.ubah(
        "INSERT INTO kontrak(proyek_id, nomor, tanggal, pemungut_ppn, pph_persen, dibuat, diubah) "
        "VALUES (?1, 'K-1', '2024-01-01', ?2, 2.65, '1', '1')",
        id, pemungut);
    ASSERT_TRUE(k) << k.error();
  }

  // A progress bill whose calculation is frozen with the given tax block.
  void tagihan(const std::string& id, const std::string& proyek_id, int nomor, const std::string& status,
               const json& pajak, const json& kolom = json::object()) {
    // The billed amount is a fixed 1 whatever the tax block says, so the two do not add up.
    json hitung = {{"tagihan", 1}, {"pajak", pajak}};
    auto r = db.ubah(
        "INSERT INTO termin(id, proyek_id, jenis, nomor, tanggal, status, hitung, dibuat) "
        "VALUES (?1, ?2, 'termin', ?3, '2024-06-01', ?4, ?5, '1')",
        id, proyek_id, nomor, status, hitung.dump());
    ASSERT_TRUE(r) << r.error();
    for (const auto& [k, v] : kolom.items()) {
      // A column name cannot be bound, so each key of `kolom` is joined into the statement and
      // must be a column of termin; the value is bound.
      auto u = db.ubah("UPDATE termin SET " + k + " = ?2 WHERE id = ?1", id, v);
      ASSERT_TRUE(u) << k << ": " << u.error();
    }
  }
  static json pajak_tagihan(double dpp, double ppn, const json& pph = nullptr) {
    // The rate follows the presence of `pph`: null gives a null rate, an amount gives 2.65, the
    // rate proyek_pajak writes. The amount itself is not checked against `dpp`.
    return {{"dpp", dpp}, {"ppn_tagihan", ppn}, {"pph", pph}, {"pph_persen", pph.is_null() ? json() : json(2.65)},
            {"ppn_dipungut", 0}};
  }

  void pemasok(const std::string& id, const std::string& nama) {
    auto r = db.ubah("INSERT INTO pemasok(id, nama, dibuat) VALUES (?1, ?2, '1')", id, nama);
    ASSERT_TRUE(r) << r.error();
  }
  void utang(const std::string& id, const std::string& proyek_id, double dpp, double ppn,
             const json& rekanan = nullptr, const std::string& nomor = "", const std::string& status = "aktif") {
    // The total is summed in SQL: dpp 1000 and ppn 110 store nilai 1110.
    auto r = db.ubah(
        "INSERT INTO utang(id, proyek_id, rekanan_id, jenis, nomor, tanggal, dpp, ppn, nilai, status, dibuat) "
        "VALUES (?1, ?2, ?3, 'lain', ?4, '2024-06-10', ?5, ?6, ?5 + ?6, ?7, '1')",
        id, proyek_id, rekanan, nomor, dpp, ppn, status);
    ASSERT_TRUE(r) << r.error();
  }

  // A piecework contract with one approved claim whose frozen gross value
  // is `bruto`, withholding `pph` at `tarif` percent (none: frozen before
  // contracts withheld tax, without the two keys).
  void opname(const std::string& id, const std::string& proyek_id, double bruto, const json& rekanan = nullptr,
              const std::string& status = "disetujui", int nomor = 1,
              std::optional<std::pair<double, double>> pph = std::nullopt) {
    // The contract id comes from the claim id, so claims with different ids land on different
    // contracts, even within one project.
    const std::string spk = "spk-" + id;
    auto b = db.ubah(
        "INSERT OR IGNORE INTO borongan(id, proyek_id, nomor, rekanan_id, judul, tanggal, dibuat) "
        "VALUES (?1, ?2, 'SPK-1', ?3, 'Pasangan bata', '2024-05-01', '1')",
        spk, proyek_id, rekanan);
    ASSERT_TRUE(b) << b.error();
    json hitung = {{"bruto", bruto}, {"retensi", 0}, {"item", json::array()}, {"tagihan", bruto}};
    // A bruto of 1000 with the pair {20, 2} stores tagihan 980; without a pair tagihan stays equal
    // to bruto.
    if (pph) {
      hitung["pph"] = pph->first;
      hitung["pph_persen"] = pph->second;
      hitung["tagihan"] = bruto - pph->first;
    }
    auto r = db.ubah(
        "INSERT INTO opname_bor(id, borongan_id, proyek_id, nomor, sd, status, hitung, dibuat) "
        "VALUES (?1, ?2, ?3, ?4, '2024-06-08', ?5, ?6, '1')",
        id, spk, proyek_id, nomor, status, hitung.dump());
    ASSERT_TRUE(r) << r.error();
  }

  // A wage voucher whose lines withhold `pph` in all.
  void bon(const std::string& id, const std::string& proyek_id, const std::string& sd, const std::string& status,
           double pph) {
    auto r = db.ubah(
        "INSERT INTO bon_upah(id, proyek_id, nomor, sd, status, dibuat) VALUES (?1, ?2, 1, ?3, ?4, '1')", id,
        proyek_id, sd, status);
    ASSERT_TRUE(r) << r.error();
    // One worker per project, with an id made from the project's; a second voucher there reuses
    // the row.
    auto t = db.ubah(
        "INSERT OR IGNORE INTO tukang(id, proyek_id, nama, keahlian, dibuat) VALUES ('tk-' || ?1, ?1, 'Darto', "
        "'Pekerja', '1')",
        proyek_id);
    ASSERT_TRUE(t) << t.error();
    // Six days at 150000 make the 900000 base wage; `pph` is stored as given, on this single line.
    auto l = db.ubah(
        "INSERT INTO bon_upah_baris(bon_id, tukang_id, hari, lembur_jam, upah_harian, upah_pokok, lembur_nilai, pph) "
        "VALUES (?1, 'tk-' || ?2, 6, 0, 150000, 900000, 0, ?3)",
        id, proyek_id, pph);
    ASSERT_TRUE(l) << l.error();
  }

  void npwp_pt(const std::string& npwp, const std::string& nitku = "") {
    // Both values are joined into the SQL text, so they must hold no single quote. A repeat call
    // replaces both, and leaving out `nitku` blanks the stored one.
    sql("INSERT INTO meta(k, v) VALUES ('pt.npwp', '" + npwp + "'), ('pt.nitku', '" + nitku +
        "') ON CONFLICT(k) DO UPDATE SET v = excluded.v");
  }

  int64_t jumlah(const std::string& q) {
    auto r = db.nilai<int64_t>(q);
    EXPECT_TRUE(r) << r.error();
    // A failed query or an absent value gives -1, which no count can equal.
    return r && *r ? **r : -1;
  }
};

}  // namespace kestrova::uji
