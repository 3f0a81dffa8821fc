// The settings and the version in force as every computation reads them,
// the estimate steel per item, and the weights of a version.
#include <gtest/gtest.h>

#include <cmath>

#include "inti/src/besi/besi.hpp"
#include "inti/src/besi/uji_besi.hpp"

namespace kestrova {
namespace {

class Berat : public uji::ProyekBesi {
 protected:
  PetaBeratBesi hitung(const std::string& versi = "v1") {
    auto r = hitung_berat_besi(db, "p", versi);
    EXPECT_TRUE(r) << r.error();
    return r ? *r : PetaBeratBesi{};
  }
  // A cut-list line written directly: batang, panjang, kg as JSON (null = none).
  void potong(const std::string& item, int urut, const std::string& kode, const json& batang, const json& panjang,
              const json& kg, double jumlah_elemen = 1, const std::string& versi = "v1") {
    auto r = db.ubah(
        "INSERT INTO besi_potong(id, versi_id, item_id, urut, elemen, jumlah_elemen, varian, batang, panjang, kg) "
        "VALUES (?1, ?2, ?3, ?4, 'K1', ?5, ?6, ?7, ?8, ?9)",
        "bp-" + item + "-" + std::to_string(urut), versi, item, urut, jumlah_elemen, kode, batang, panjang, kg);
    ASSERT_TRUE(r) << r.error();
  }
  void persen(const std::string& item, const std::string& kode, double p, const std::string& versi = "v1") {
    auto r = db.ubah("INSERT INTO besi_persen(versi_id, item_id, varian, persen) VALUES (?1, ?2, ?3, ?4)", versi, item,
                     kode, p);
    ASSERT_TRUE(r) << r.error();
  }
  static constexpr double W13 = 12.503;  // one 12 m bar of 13 mm
};

TEST_F(Berat, PengaturanDanVersiBerlaku) {
  EXPECT_EQ(*baca_sisa_potong(db, "p"), 5.0);
  EXPECT_EQ(*baca_lewatan_d(db, "p"), 40.0);
  sql("INSERT OR IGNORE INTO besi_atur(proyek_id) VALUES ('p'); UPDATE besi_atur SET sisa_potong = 7.5");
  EXPECT_EQ(*baca_sisa_potong(db, "p"), 7.5);
  EXPECT_EQ(*baca_lewatan_d(db, "p"), 40.0);

  EXPECT_EQ(*versi_besi_berlaku(db, "p"), std::nullopt);
  versi("a", 1, "lama");
  versi("b", 2, "draf");
  EXPECT_EQ(*versi_besi_berlaku(db, "p"), std::nullopt);
  // two in force against the rule: the higher number holds
  versi("c", 4, "berlaku");
  versi("d", 3, "berlaku");
  EXPECT_EQ(*versi_besi_berlaku(db, "p"), std::optional<std::string>("c"));
}

TEST_F(Berat, BeratBatangDanNamaVarian) {
  EXPECT_DOUBLE_EQ(berat_batang(13, 12), 12.503);
  EXPECT_NEAR(berat_besi_m(13), 1.0419526, 1e-15);
  varian("d19", 19);
  varian("Ø8", 8);
  auto peta = *peta_varian_kode(db, "p");
  EXPECT_EQ(peta.at("D13").nama, "Besi ulir D13");
  EXPECT_EQ(peta.at("d19").nama, "Besi polos d19");
  EXPECT_FALSE(peta.at("d19").ulir);
  EXPECT_EQ(peta.at("Ø8").nama, "Besi polos Ø8");
}

TEST_F(Berat, KebutuhanBesiDariAnalisa) {
  // a second steel code grouped under BU at half weight, a non-steel line,
  // a manual price that takes the item out, a contract volume that counts
  sql("INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES "
      "('p', 'BX', 'Besi lain', 'kg', 'B', 1, '1'), ('p', 'SM', 'Semen', 'kg', 'B', 1, '1');"
      "INSERT INTO bahan_induk(proyek_id, kode, induk, faktor) VALUES ('p', 'BX', 'BU', 0.5);"
      "INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) VALUES ('p', 'X', 2, 'BX', 20), "
      "('p', 'X', 3, 'SM', 300);"
      "UPDATE item SET vol_kontrak = 4 WHERE id = 'i2'");
  auto k = kebutuhan_besi(db, "p");
  ASSERT_TRUE(k) << k.error();
  EXPECT_EQ(*k, (KebutuhanBesi{{"i1", {{"BU", 1100}}}, {"i2", {{"BU", 440}}}}));
  sql("UPDATE item SET hs_manual = 5 WHERE id = 'i1'");
  EXPECT_FALSE(kebutuhan_besi(db, "p")->contains("i1"));
}

TEST_F(Berat, PersenDariBesiRab) {
  versi("v1", 1, "draf");
  persen("i1", "D13", 60);
  persen("i1", "D16", 40);
  persen("i3", "D13", 100);  // no analysis: no estimate steel
  auto h = hitung();
  ASSERT_EQ(h.size(), 2u);
  const auto& i1 = h.at("i1");
  EXPECT_EQ(i1.cara, "persen");
  EXPECT_EQ(i1.persen, (std::vector<std::pair<std::string, double>>{{"D13", 60}, {"D16", 40}}));
  const auto& d13 = i1.per_varian.at("D13");
  EXPECT_DOUBLE_EQ(d13.kg_beli, 600);
  EXPECT_DOUBLE_EQ(d13.kg_bersih, 600 / 1.05);
  EXPECT_DOUBLE_EQ(d13.kg_tanpa_potong, 600);
  EXPECT_EQ(d13.batang, std::ceil(600 / W13));
  EXPECT_EQ(i1.per_varian.at("D16").batang, std::ceil(400 / berat_batang(16, 12)));
  EXPECT_EQ(h.at("i3").per_varian.at("D13").kg_beli, 0);
  EXPECT_EQ(h.at("i3").per_varian.at("D13").batang, 0);
}

TEST_F(Berat, DaftarPotong) {
  versi("v1", 1, "draf");
  // 3 elements × 4 bars of 5 m of D13, a 100 kg line of D10, and bars of a
  // code the project does not know
  potong("i1", 0, "D13", 4, 5, nullptr, 3);
  potong("i1", 1, "D10", nullptr, nullptr, 100);
  potong("i1", 2, "D99", 2, 3, nullptr);
  auto h = hitung();
  const auto& i1 = h.at("i1");
  EXPECT_EQ(i1.cara, "potong");
  ASSERT_EQ(i1.baris.size(), 3u);
  EXPECT_DOUBLE_EQ(i1.baris[0].kg_hitung, 4 * 3 * 5 * berat_besi_m(13));
  EXPECT_EQ(i1.baris[0].jumlah_potong, 12);
  EXPECT_EQ(i1.baris[1].jumlah_potong, std::nullopt);
  EXPECT_EQ(i1.baris[1].kg_hitung, 100.0);
  EXPECT_EQ(i1.baris[2].kg_hitung, 0.0);

  const auto& d13 = i1.per_varian.at("D13");
  EXPECT_EQ(d13.potongan.size(), 1u);
  // 12 pieces of 5 m: two to a bar
  EXPECT_EQ(d13.batang, 6);
  EXPECT_DOUBLE_EQ(d13.kg_beli, 6 * W13);
  // by weight: 105 kg with the waste, bought as whole bars
  const auto& d10 = i1.per_varian.at("D10");
  EXPECT_DOUBLE_EQ(d10.kg_tanpa_potong, 105);
  EXPECT_EQ(d10.batang, std::ceil(105 / berat_batang(10, 12)));
  EXPECT_DOUBLE_EQ(d10.kg_bersih, 100);
  // an unknown code: its piece is planned by no one
  const auto& d99 = i1.per_varian.at("D99");
  EXPECT_EQ(d99.potongan.size(), 1u);
  EXPECT_EQ(d99.batang, 0);
  EXPECT_EQ(d99.kg_beli, 0);
}

// A stirrup line stored under an earlier count is weighed with the bars it
// holds, not counted again from its span and spacing.
TEST_F(Berat, SengkangTersimpanTidakDihitungUlang) {
  versi("v1", 1, "berlaku");
  potong("i1", 0, "D10", 27, 1.2, nullptr);
  sql("UPDATE besi_potong SET bentang = 4, jarak = 0.15");
  auto h = hitung();
  EXPECT_EQ(h.at("i1").baris[0].batang, 27);
  EXPECT_DOUBLE_EQ(h.at("i1").per_varian.at("D10").kg_bersih, 27 * 1.2 * berat_besi_m(10));
}

TEST_F(Berat, DuaBentukDalamSatuPekerjaan) {
  versi("v1", 1, "draf");
  persen("i1", "D13", 100);
  potong("i1", 0, "D13", 2, 6, nullptr);
  auto d13 = hitung().at("i1").per_varian.at("D13");
  // the estimate's 1,000 kg bought by weight beside one bar for two 6 m pieces
  EXPECT_DOUBLE_EQ(d13.kg_tanpa_potong, 1000);
  EXPECT_DOUBLE_EQ(d13.kg_bersih, 1000 / 1.05 + 2 * 6 * berat_besi_m(13));
  EXPECT_EQ(d13.batang, std::ceil(1 + 1000 / W13));
  EXPECT_DOUBLE_EQ(d13.kg_beli, d13.batang * W13);
}

TEST_F(Berat, VersiKosongDanRencanaTerlaluBesar) {
  versi("v1", 1, "draf");
  EXPECT_TRUE(hitung().empty());
  // lines that passed no save (an old file): a plan past the limit
  potong("i1", 0, "D10", 1500000, 3, nullptr);
  potong("i1", 1, "D10", 1500000, 3, nullptr);
  auto r = hitung_berat_besi(db, "p", "v1");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "D10: Rencana potong terlalu besar: lebih dari 2.000.000 potongan satu diameter.");
}

}  // namespace
}  // namespace kestrova
