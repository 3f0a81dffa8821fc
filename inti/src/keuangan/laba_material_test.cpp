// Material cost per use line and the material left on site: the price a key
// cost on this project's orders (freight shared by value, VAT only where it
// is not credited), else the budget's price, and the order's share of what
// was received.
#include <gtest/gtest.h>

#include "inti/src/keuangan/uji_laba.hpp"

namespace kestrova {
namespace {

class Material : public uji::UjiLaba {
 protected:
  void SetUp() override {
    UjiLaba::SetUp();
    pekerjaan("i1", 10, 1000, 1);
  }
  void po(const std::string& id, const std::string& status, double ppn, double ongkir,
          const std::vector<std::tuple<std::string, double, double>>& baris) {
    jalan_sql("INSERT INTO po(id, proyek_id, nomor, tanggal, status, ppn_persen, ongkir, pembuat_id, pembuat, dibuat)"
              " VALUES (?1, 'p1', ?1, '2026-06-01', ?2, ?3, ?4, 'u', 'U', '1')",
              id, status, ppn, ongkir);
    int i = 0;
    for (const auto& [kunci, jumlah, harga] : baris)
      jalan_sql("INSERT INTO po_baris(id, po_id, urut, kode, kunci, nama, satuan, jumlah, harga)"
                " VALUES (?1 || '-' || ?2, ?1, ?2, ?3, ?3, ?3, 'bh', ?4, ?5)",
                id, ++i, kunci, jumlah, harga);
  }
  void terima(const std::string& id, const json& po_id, const std::string& kunci, double jumlah) {
    jalan_sql("INSERT INTO terima(id, proyek_id, po_id, tanggal, pembuat_id, pembuat, dibuat)"
              " VALUES (?1, 'p1', ?2, '2026-06-02', 'u', 'U', '1')",
              id, po_id);
    jalan_sql("INSERT INTO terima_baris(id, terima_id, kode, kunci, nama, satuan, jumlah) VALUES (?1, ?1, ?2, ?2, ?2,"
              " 'bh', ?3)",
              id, kunci, jumlah);
  }
  // One use record with one line per (key, code, quantity).
  void pakai(const std::string& id, const json& item_id, const std::string& jenis,
             const std::vector<std::tuple<std::string, std::string, double>>& baris) {
    jalan_sql("INSERT INTO pakai(id, proyek_id, tanggal, item_id, pembuat_id, pembuat, dibuat, jenis)"
              " VALUES (?1, 'p1', '2026-06-03', ?2, 'u', 'U', '1', ?3)",
              id, item_id, jenis);
    int i = 0;
    for (const auto& [kunci, kode, jumlah] : baris)
      jalan_sql("INSERT INTO pakai_baris(id, pakai_id, kode, kunci, nama, satuan, jumlah)"
                " VALUES (?1 || '-' || ?2, ?1, ?3, ?4, 'Nama ' || ?4, 'bh', ?5)",
                id, ++i, kode, kunci, jumlah);
  }
  void harga_dasar(const std::string& kode, double h) {
    jalan_sql("INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES ('p1', ?1, ?1, 'bh', 'B',"
              " ?2, '1')",
              kode, h);
  }
  MaterialProyek hitung(bool pkp) {
    MaterialProyek m;
    auto r = dalam_savepoint(db, [&]() -> HasilOperasi {
      m = COBA(biaya_material(db, "p1", pkp));
      return json();
    });
    EXPECT_TRUE(r) << r.error();
    return m;
  }
};

TEST_F(Material, HargaPerKunci) {
  // SEMEN and PASIR share one order: 10 × 100 each, subtotal 2,000, freight
  // 200, VAT 11 %. Orders not approved do not count.
  po("po-1", "disetujui", 11, 200, {{"SEMEN", 10, 100}, {"PASIR", 10, 100}});
  po("po-draf", "draf", 0, 0, {{"SEMEN", 1000, 1}});
  po("po-batal", "batal", 0, 0, {{"SEMEN", 1000, 1}});
  // BATA: 10 landed at 1,100 and 30 at 2,700 → 95; 60 of 100 received
  // came against an order.
  po("po-2", "dikirim", 0, 100, {{"BATA", 10, 100}});
  po("po-3", "selesai", 0, 300, {{"BATA", 30, 80}});
  terima("tr-1", "po-2", "BATA", 60);
  terima("tr-2", nullptr, "BATA", 40);
  // PAKU: an order priced 0 shares no freight but halves the average.
  po("po-4", "disetujui", 0, 50, {{"PAKU", 10, 0}});
  po("po-5", "disetujui", 0, 0, {{"PAKU", 10, 100}});
  // Budget prices: a base price of 0 still counts; the execution budget's
  // price wins over the base price; a rebar diameter's price wins over the
  // code's.
  harga_dasar("CAT", 0);
  harga_dasar("K1", 10);
  harga_dasar("K2", 20);
  harga_dasar("BU", 9000);
  jalan_sql("INSERT INTO rap_harga(proyek_id, kode, harga, diubah) VALUES ('p1', 'K1', 15, '1')");
  jalan_sql("INSERT INTO varian(id, proyek_id, induk, kode, jenis, ukuran, harga_kg, dibuat)"
            " VALUES ('v-d13', 'p1', 'BU', 'D13', 'besi', 13, 12000, '1')");

  pakai("pk-1", "i1", "pakai",
        {{"SEMEN", "SEMEN", 1}, {"BATA", "BATA", 10}, {"PAKU", "PAKU", 2}, {"CAT", "CAT", 4}, {"LEM", "LEM", 3},
         {"BU#D13", "BU", 5}, {"KAYU", "K1", 2}, {"KAYU", "K2", 3}});
  pakai("pk-2", nullptr, "pakai", {{"PASIR", "PASIR", 1}});
  // Moved out and returned material is no cost.
  pakai("pk-3", "i1", "pindah", {{"BATA", "BATA", 20}});
  pakai("pk-4", "i1", "retur", {{"BATA", "BATA", 5}});

  struct Kasus {
    std::string kunci;
    double harga;
    std::string sumber;
    double terpakai, biaya;
  };
  const Kasus kasus[] = {
      {"BATA", 95, "PO", 10, 570},
      {"BU#D13", 12000, "RAP", 5, 60000},
      {"CAT", 0, "RAP", 4, 0},
      {"KAYU", 15, "RAP", 5, 2 * 15 + 3 * 20},
      {"LEM", 0, "tanpa harga", 3, 0},
      {"PAKU", 50, "PO", 2, 100},
      {"PASIR", 110, "PO", 1, 110},
      {"SEMEN", 110, "PO", 1, 110},
  };
  const MaterialProyek m = hitung(true);
  ASSERT_EQ(m.bahan.size(), std::size(kasus)) << m.bahan.dump();
  for (size_t i = 0; i < std::size(kasus); ++i) {
    const auto& k = kasus[i];
    const auto& b = m.bahan[i];
    EXPECT_EQ(b["kunci"], k.kunci);
    EXPECT_NEAR(b["harga"].get<double>(), k.harga, 1e-9) << k.kunci;
    EXPECT_EQ(b["sumber_harga"], k.sumber) << k.kunci;
    EXPECT_NEAR(b["terpakai"].get<double>(), k.terpakai, 1e-9) << k.kunci;
    EXPECT_NEAR(b["biaya"].get<double>(), k.biaya, 1e-9) << k.kunci;
  }
  EXPECT_EQ(m.bahan[0]["nama"], "Nama BATA");
  // One entry per line costed, the line without a work item none.
  ASSERT_EQ(m.baris_pakai.size(), 9u);
  EXPECT_EQ(m.baris_pakai[0].first, std::optional<std::string>("i1"));
  EXPECT_EQ(m.baris_pakai[8].first, std::nullopt);
  EXPECT_NEAR(m.baris_pakai[8].second, 110, 1e-9);

  // Without VAT credit the order's 11 % is part of the price: (1,000 + 100)
  // × 1.11 = 1,221 for ten.
  const MaterialProyek tanpa_pkp = hitung(false);
  EXPECT_NEAR(tanpa_pkp.bahan[7]["harga"].get<double>(), 122.1, 1e-9);
  EXPECT_NEAR(tanpa_pkp.bahan[0]["harga"].get<double>(), 95, 1e-9);  // an order without VAT stays
}

// On hand: BATA 100 received − 10 used − 20 moved − 5 returned = 65 at 95;
// the diameter at its own price; a key only received at its code's price;
// a key used before any receipt has nothing on hand.
TEST_F(Material, MaterialDiLokasi) {
  po("po-2", "dikirim", 0, 100, {{"BATA", 10, 100}});
  po("po-3", "selesai", 0, 300, {{"BATA", 30, 80}});
  terima("tr-1", "po-2", "BATA", 60);
  terima("tr-2", nullptr, "BATA", 40);
  harga_dasar("PIPA", 250);
  terima("tr-3", nullptr, "PIPA", 4);
  jalan_sql("INSERT INTO varian(id, proyek_id, induk, kode, jenis, ukuran, harga_kg, dibuat)"
            " VALUES ('v-d13', 'p1', 'BU', 'D13', 'besi', 13, 12000, '1')");
  terima("tr-4", nullptr, "BU#D13", 10);
  pakai("pk-1", "i1", "pakai", {{"BATA", "BATA", 10}, {"BU#D13", "BU", 4}, {"SEMEN", "SEMEN", 3}});
  pakai("pk-3", "i1", "pindah", {{"BATA", "BATA", 20}});
  pakai("pk-4", "i1", "retur", {{"BATA", "BATA", 5}});
  EXPECT_NEAR(hitung(true).material_on_site, 65 * 95 + 4 * 250 + 6 * 12000, 1e-6);
}

TEST_F(Material, TanpaPemakaian) {
  harga_dasar("PIPA", 250);
  terima("tr-3", nullptr, "PIPA", 4);
  const MaterialProyek m = hitung(true);
  EXPECT_TRUE(m.baris_pakai.empty());
  EXPECT_TRUE(m.bahan.empty());
  EXPECT_EQ(m.material_on_site, 1000);
}

}  // namespace
}  // namespace kestrova
