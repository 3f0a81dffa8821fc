// Diameter prices: per bar or per kg, the budget's state, the weighted
// purchase-order price with weighed kilograms, and each item's steel price.
#include <gtest/gtest.h>

#include "inti/src/besi/besi.hpp"
#include "inti/src/besi/uji_besi.hpp"

namespace kestrova {
namespace {

const std::string PER_BATANG = "Harga per batang harus angka lebih dari 0.";

class Harga : public uji::ProyekBesi {
 protected:
  // For saves that should succeed, with project p and D13 filled in; refusals go through tolak_tx
  // instead.
  json ubah(json a) {
    a["proyek_id"] = "p";
    a["varian"] = a.value("varian", "D13");
    return jalan(besi_harga_ubah, a);
  }
  // Goes through besi_harga, so the tests check the computed reply and not the bare columns.
  json varian_harga(const std::string& kode) {
    json h = jalan(besi_harga, {{"proyek_id", "p"}});
    for (const auto& v : h["varian"])
      if (v["kode"] == kode) return v;
    return json();
  }
  void po(const std::string& id, const std::string& status) {
    sql("INSERT INTO po(id, proyek_id, nomor, tanggal, status, pembuat_id, pembuat, dibuat) VALUES ('" + id +
        "', 'p', '" + id + "', '2026-01-05', '" + status + "', 'u', 'U', '1')");
  }
  // q and h are in purchase units and f is the kilograms in one of them. The line stores q as
  // jumlah_beli and q × f as jumlah, so 100 bars of 12.503 are also kept as 1250.3 kg.
  void po_baris(const std::string& id, const std::string& po_id, const std::string& kunci, double q, double h,
                double f, const std::string& satuan) {
    auto r = db.ubah(
        "INSERT INTO po_baris(id, po_id, urut, kunci, nama, satuan, jumlah, harga, satuan_beli, jumlah_beli, faktor) "
        "VALUES (?1, ?2, 0, ?3, 'n', 'kg', ?4 * ?6, ?5, ?7, ?4, ?6)",
        id, po_id, kunci, q, h, f, satuan);
    ASSERT_TRUE(r) << r.error();
  }
  // Adds one receipt with a single D13 line. dibuat is the same for all of them, so only the date
  // can tell which sample is newest.
  void sampel(const std::string& terima, const std::string& tanggal, double berat) {
    sql("INSERT INTO terima(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat) VALUES ('" + terima + "', 'p', '" +
        tanggal + "', 'u', 'U', '1');"
        "INSERT INTO terima_baris(id, terima_id, kunci, nama, satuan, jumlah, berat_sampel) VALUES ('tb-" + terima +
        "', '" + terima + "', 'BU#D13', 'n', 'kg', 1, " + std::to_string(berat) + ")");
  }
};

TEST_F(Harga, PerBatangAtauPerKg) {
  // The text uses a point for thousands, and the price of 1 per kg beside it must lose to the bar
  // price. 12.503 is the weight of a 12 m D13 bar.
  json r = ubah({{"harga_batang", "150.000"}, {"harga_kg", 1}, {"catatan", " toko "}});
  EXPECT_DOUBLE_EQ(r["harga_kg"].get<double>(), 150000 / 12.503);
  json v = varian_harga("D13");
  // Near and not equal, because the price was divided by the bar weight and multiplied back.
  EXPECT_NEAR(v["harga_batang"].get<double>(), 150000, 1e-9);
  // The note is kept as typed, spaces included.
  EXPECT_EQ(satu("SELECT harga_catatan FROM varian WHERE kode = 'D13'")["harga_catatan"], " toko ");
  EXPECT_EQ(ubah({{"harga_batang", " "}, {"harga_kg", 12500}})["harga_kg"], 12500.0);
  // both blank, or both absent, clear the price
  EXPECT_EQ(ubah({{"harga_batang", nullptr}, {"harga_kg", ""}})["harga_kg"], nullptr);
  // The price was cleared just above, so it is set again first; otherwise the call with no price
  // at all would prove nothing.
  ubah({{"harga_kg", 12500}});
  EXPECT_EQ(ubah(json::object())["harga_kg"], nullptr);
  v = varian_harga("D13");
  EXPECT_EQ(v["harga_kg"], nullptr);
  EXPECT_EQ(v["harga_batang"], nullptr);

  // The first four cases carry a good price per kg as well: a bad bar price must be refused, not
  // passed over in favour of the other. "d13" shows that the code is matched by case.
  struct Kasus {
    json args;
    std::string harap;
  } kasus[] = {
      {{{"harga_batang", 0}, {"harga_kg", 12500}}, PER_BATANG},
      {{{"harga_batang", -5}, {"harga_kg", 12500}}, PER_BATANG},
      {{{"harga_batang", true}, {"harga_kg", 12500}}, PER_BATANG},
      {{{"harga_batang", "murah"}, {"harga_kg", 12500}}, PER_BATANG},
      {{{"harga_kg", 0}}, "Harga per kg harus angka lebih dari 0."},
      {{{"varian", " "}}, "Diameter wajib diisi."},
      {{{"varian", "d13"}}, "Diameter tidak ditemukan."},
  };
  for (const auto& k : kasus) {
    json a = k.args;
    a["proyek_id"] = "p";
    a["varian"] = a.value("varian", "D13");
    EXPECT_EQ(tolak_tx(besi_harga_ubah, a), k.harap) << a.dump();
  }
}

TEST_F(Harga, KeadaanRapDanHitungUlang) {
  // Two items come from the analysis and one is manual; the count of 2 below shows that the manual
  // one is not counted.
  sql("INSERT INTO rap_item(item_id, proyek_id, volume, sumber, diubah) VALUES ('i1', 'p', 10, 'analisa', '1'), "
      "('i2', 'p', 5, 'analisa', '1'), ('i3', 'p', 2, 'manual', '1')");
  EXPECT_EQ(ubah({{"harga_kg", 13000}})["dihitung_ulang"], 2);
  struct Kasus {
    std::string tahap, status, harap;
  } kasus[] = {
      {"penawaran", "", "RAP dibuat setelah kontrak dicatat (tab Kontrak)."},
      {"kontrak", "diajukan", "RAP sedang diajukan untuk persetujuan. Tarik kembali ke draf untuk mengubahnya."},
      {"kontrak", "disetujui", "RAP sudah disetujui dan dikunci. Buka ulang dulu (hak setujui RAP) untuk mengubahnya."},
  };
  for (const auto& k : kasus) {
    // The status row is removed before each case, so an empty status means that the project has
    // none at all.
    sql("UPDATE proyek SET tahap = '" + k.tahap + "'; DELETE FROM rap_status;" +
        (k.status.empty() ? "" : "INSERT INTO rap_status(proyek_id, status) VALUES ('p', '" + k.status + "')"));
    // the state comes before the arguments, a bad code included
    EXPECT_EQ(tolak_tx(besi_harga_ubah, {{"proyek_id", "p"}, {"varian", "tidak-ada"}, {"harga_kg", 1}}), k.harap);
    EXPECT_EQ(tolak_tx(besi_harga_ubah, {{"proyek_id", "p"}, {"varian", "D13"}, {"harga_kg", 1}}), k.harap);
  }
  // Still the 13000 saved at the start: none of the refused calls touched the price.
  EXPECT_EQ(satu("SELECT harga_kg FROM varian WHERE kode = 'D13'")["harga_kg"], 13000.0);
}

TEST_F(Harga, HargaPoDenganBeratSampel) {
  po("po1", "disetujui");
  po("po2", "selesai");
  po("po3", "draf");
  po_baris("a", "po1", "BU#D13", 100, 160000, 12.503, "batang");
  po_baris("b", "po2", "BU#D13", 2000, 12000, 1, "kg");
  po_baris("c", "po3", "BU#D13", 500, 1, 1, "kg");        // a draft order
  po_baris("d", "po1", "BU#D99", 5, 1, 1, "kg");          // no diameter of the project
  po_baris("e", "po1", "BU#D10", 0, 9000, 7.398, "batang");  // 0 kg
  po_baris("f", "po1", "BU#D16", 100, 11000, 1, "KG");    // not weighed kilograms
  // The newer sample is inserted first, so 11.9 is chosen only if the date decides and not the
  // order of insertion.
  sampel("t2", "2026-02-01", 11.9);
  sampel("t1", "2026-01-01", 12.2);
  json d13 = varian_harga("D13");
  // Money is 16,000,000 for the bars and 24,000,000 for the weighed steel. Kilograms are 1250.3
  // and about 2101.3 after the correction by the sample, which makes roughly 11,934 per kg.
  EXPECT_DOUBLE_EQ(d13["harga_po_kg"].get<double>(),
                   (100 * 160000.0 + 2000 * 12000.0) / (100 * 12.503 + 2000 * (12.503 / 11.9)));
  // The bar line and the weighed line; the draft order adds nothing.
  EXPECT_EQ(d13["jumlah_po"], 2);
  // The D10 line has quantity 0, so there are no kilograms to divide by and both purchase figures
  // are null instead of 0.
  EXPECT_EQ(varian_harga("D10")["harga_po_kg"], nullptr);
  EXPECT_EQ(varian_harga("D10")["jumlah_po"], nullptr);
  EXPECT_DOUBLE_EQ(varian_harga("D16")["harga_po_kg"].get<double>(), 11000);
  EXPECT_EQ(d13["harga_induk"], 12000.0);
  EXPECT_EQ(d13["induk_nama"], "Besi beton ulir");
  EXPECT_EQ(d13["kunci"], "BU#D13");
  EXPECT_DOUBLE_EQ(d13["berat_m"].get<double>(), berat_besi_m(13));
}

TEST_F(Harga, ToleransiDanPerPekerjaan) {
  // 9.5 already falls in the 6 % class, while 29 still belongs to the 5 % class.
  for (auto [d, t] : {std::pair{8.0, 7.0}, {9.0, 7.0}, {9.5, 6.0}, {13.0, 6.0}, {16.0, 5.0}, {29.0, 5.0}, {32.0, 4.0}})
    EXPECT_EQ(toleransi_berat(d), t) << d;
  // no diameter priced: no item rows
  EXPECT_EQ(jalan(besi_harga, {{"proyek_id", "p"}})["per_pekerjaan"], json::array());
  // Written straight to the table, without the operation and its recomputation. The item rows also
  // need the version in force that is added next.
  sql("UPDATE varian SET harga_kg = 13000 WHERE kode = 'D13'");
  versi("v1", 1, "berlaku");
  // Only D13 has a price of its own. D10 falls back on the 12000 of its parent, so the item's
  // steel costs 50 % × 13000 + 50 % × 12000 = 12500 per kg.
  sql("INSERT INTO besi_persen(versi_id, item_id, varian, persen) VALUES ('v1', 'i2', 'D13', 50), "
      "('v1', 'i2', 'D10', 50)");
  json rows = jalan(besi_harga, {{"proyek_id", "p"}})["per_pekerjaan"];
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["uraian"], "Uraian i1");
  EXPECT_EQ(rows[1]["item_id"], "i2");
  EXPECT_EQ(rows[1]["kode"], "BU");
  EXPECT_EQ(rows[1]["komponen"], "Besi beton ulir");
  EXPECT_EQ(rows[1]["harga_kode"], 12000.0);
  EXPECT_DOUBLE_EQ(rows[1]["harga_kg"].get<double>(), 12500);
}

}  // namespace
}  // namespace kestrova
