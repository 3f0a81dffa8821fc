// The profit report's steps that read no database.
#include <gtest/gtest.h>

#include "inti/src/keuangan/laba.hpp"
#include "inti/src/lib/penulis_json.hpp"

namespace kestrova {
namespace {

// Checks the database-free helpers of the profit report: indexing item rows, weighting a day's
// volumes, summing cash by direction, and writing cost kinds and materials as JSON. The row
// builder sets only an id, a unit price and the first budget cost, so each test names just the
// figures it depends on. Results are compared exactly, whole JSON strings included, so member
// order and number format count as behaviour too.
BarisLabaItem baris(std::string id, double hs, double rap_upah = 0) {
  BarisLabaItem b;
  b.id = std::move(id);
  b.hs = hs;
  b.rap[0] = rap_upah;
  return b;
}

// A repeated id resolves to its last row: A stands at 0 and 2 and yields 2. The second argument
// shifts every position, so a single row indexed from 5 is found at 5.
TEST(IndeksItem, BarisKemudianMenang) {
  auto i = indeks_item({baris("A", 1), baris("B", 1), baris("A", 1)}, 0);
  EXPECT_EQ(i.size(), 2u);
  ASSERT_TRUE(i.cari("A") && i.cari("B"));
  EXPECT_EQ(*i.cari("A"), 2u);
  EXPECT_EQ(*i.cari("B"), 1u);
  EXPECT_EQ(i.cari("C"), nullptr);
  EXPECT_EQ(i.cari(""), nullptr);
  EXPECT_EQ(*indeks_item({baris("A", 1)}, 5).cari("A"), 5u);
}

TEST(BobotAlokasi, SaringDanUrutan) {
  const std::vector<BarisLabaItem> rows = {baris("A", 50000, 2000), baris("B", 80000, 3000), baris("C", 10000, 0),
                                           baris("N", -10, -5)};
  constexpr size_t A = 0, B_ = 1, C = 2, N = 3, X = TANPA_BARIS;
  using P = std::vector<PasanganAlokasi>;
  using B = Bobot;
  // An item the estimate does not hold, a row past the end, zero volume of
  // B, and a negative weight give nothing.
  EXPECT_EQ(bobot_alokasi_jenis(P{{A, 10}, {X, 5}, {7, 5}, {B_, 0}, {N, 2}}, rows, 0), (B{{A, 20000}}));
  EXPECT_EQ(bobot_alokasi_jenis(P{{B_, 1}, {A, 2}}, rows, 0), (B{{B_, 3000}, {A, 4000}})) << "pair order";
  // Items without a budget cost of the kind fall to volume × unit price.
  EXPECT_EQ(bobot_alokasi_jenis(P{{C, 4}, {A, 1}}, rows, 2), B{});
  // C weighs 4 × 10000 and A 1 × 50000, while N's 3 × -10 is negative and drops out.
  EXPECT_EQ(bobot_alokasi_item(P{{C, 4}, {A, 1}, {N, 3}}, rows), (B{{C, 40000}, {A, 50000}}));
  EXPECT_EQ(bobot_alokasi_jenis(P{}, rows, 0), B{});
  EXPECT_EQ(bobot_alokasi_item(P{}, rows), B{});
  std::vector<BarisLabaItem> r2 = {baris("Z", std::nan(""))};
  EXPECT_EQ(bobot_alokasi_item(P{{0, 1}}, r2), B{}) << "a weight that is no number";
}

TEST(JumlahKas, PerArah) {
  // The keys "masukan" and "keluarga" begin with the two directions, so a prefix match would
  // wrongly add 7 and 9.
  PetaKas peta = {{{"keluar", "alat"}, 100}, {{"keluar", "upah"}, 50}, {{"masuk", "termin"}, 300},
                  {{"masukan", "x"}, 7}, {{"keluarga", "x"}, 9}};
  EXPECT_EQ(jumlah_masuk(peta), 300) << "the direction must match exactly";
  EXPECT_EQ(jumlah_keluar(peta), 150);
  EXPECT_EQ(jumlah_masuk(PetaKas{{{"keluar", "alat"}, 100}}), 0);
}

TEST(BarisPerKategori, LimaAnggotaTerurut) {
  BarisLabaItem b = baris("A", 1);
  // Members come out in alphabetical order, not array order, and NaN is written as null.
  b.real = {10, 20, 0, 0, std::nan("")};
  const std::array<double, 5> rap = {1, 2, 3, 0, 0};
  std::string r;
  PenulisJson w{r};
  tulis_per_kategori(w, rap, b);
  EXPECT_EQ(r,
            R"({"alat":{"rap":3.0,"real":0.0},"bahan":{"rap":2.0,"real":20.0},"lain":{"rap":0.0,"real":null},)"
            R"("subkon":{"rap":0.0,"real":0.0},"upah":{"rap":1.0,"real":10.0}})");
}

TEST(BarisMaterialLaba, UrutKunciDanAnggota) {
  EXPECT_EQ(baris_material_laba({}), ordered_json::array());
  std::map<std::string, BiayaMaterial> m;
  // The initialiser puts cost before price (40000, then 1000), whereas the JSON writes the price
  // first.
  m["semen"] = {"Semen", "zak", 50, 40000, 1000, "PO"};
  m["besi"] = {"Besi", "kg", 10, 0, 0, "tanpa harga"};
  m["besi#10"] = {"Besi D10", "kg", 5, std::numeric_limits<double>::infinity(), 12000, "RAP"};
  auto r = baris_material_laba(std::move(m));
  EXPECT_EQ(r.dump(),
            R"([{"kunci":"besi","nama":"Besi","satuan":"kg","terpakai":10.0,"harga":0.0,"sumber_harga":"tanpa harga",)"
            R"("biaya":0.0},{"kunci":"besi#10","nama":"Besi D10","satuan":"kg","terpakai":5.0,"harga":12000.0,)"
            R"("sumber_harga":"RAP","biaya":null},{"kunci":"semen","nama":"Semen","satuan":"zak","terpakai":50.0,)"
            R"("harga":1000.0,"sumber_harga":"PO","biaya":40000.0}])");
}

}  // namespace
}  // namespace kestrova
