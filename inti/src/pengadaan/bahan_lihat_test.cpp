#include <gtest/gtest.h>

#include "inti/src/pengadaan/uji_stok.hpp"

namespace kestrova {
namespace {

// Project p of the stock workspace (item i-p: 100 of analysis X, which asks
// 1 each of cement S1, sand P3 and deformed steel BU, diameters BU#D10 …
// BU#D22), with a second item i-t that has no analysis, a live request of
// cement, cement in stock and nails (P9) in stock that no item needs.
class BahanLihat : public uji::Stok {
 protected:
  void SetUp() override {
    Stok::SetUp();
    item("i-t", "p", "s-p", 2, nullptr, 4);
    kirim_semen("mr-semen-1", 30, false);
    terima_baris("tr-1", {{"S1", 40}, {"P9", 3}});
  }
  // A rebar takeoff in force: per (item, diameter code) a count of 12 m bars.
  void versi_berlaku(const std::vector<std::tuple<std::string, std::string, int>>& potong) {
    sql("INSERT INTO besi_versi(id, proyek_id, nomor, jenis, status, dibuat) VALUES ('v1', 'p', 1, 'gambar', "
        "'berlaku', '1')");
    int urut = 0;
    for (const auto& [item_id, kode, batang] : potong) {
      auto r = db.ubah("INSERT INTO besi_potong(id, versi_id, item_id, urut, elemen, jumlah_elemen, varian, batang, "
                       "panjang) VALUES (?1, 'v1', ?2, ?3, 'K1', 1, ?4, ?5, 12)",
                       "bp" + std::to_string(urut), item_id, urut, kode, batang);
      ASSERT_TRUE(r) << r.error();
      ++urut;
    }
  }
  json bahan() { return hasil(pengadaan_bahan, {{"proyek_id", "p"}}); }
  static json item_dari(const json& r, const std::string& id) {
    for (const auto& p : r["pekerjaan"])
      if (p["item_id"] == id) return p;
    return nullptr;
  }
  static std::vector<std::string> kunci(const json& baris) {
    std::vector<std::string> k;
    for (const auto& b : baris) k.push_back(b["kunci"]);
    return k;
  }
  static json baris_kunci(const json& baris, const std::string& k) {
    for (const auto& b : baris)
      if (b["kunci"] == k) return b;
    return nullptr;
  }
};

const std::vector<std::string> SEMUA_DIAMETER = {"BU#D10", "BU#D13", "BU#D16", "BU#D19", "BU#D22"};

// Without a takeoff in force the analysis need of the steel stands against
// every active diameter; the other materials are plain rows with what the
// live requests ask and their purchase units; stock without need is absent.
TEST_F(BahanLihat, TanpaVersiBerlaku) {
  auto r = bahan();
  ASSERT_TRUE(r.is_object()) << r;
  ASSERT_EQ(r["pekerjaan"].size(), 1u) << "i-t has neither analysis nor takeoff";
  auto ip = r["pekerjaan"][0];
  EXPECT_EQ(ip["item_id"], "i-p");
  EXPECT_EQ(ip["uraian"], "Beton K-225");
  EXPECT_EQ(ip["bagian"], "Pekerjaan");
  EXPECT_TRUE(ip["no"].is_string() && !ip["no"].get<std::string>().empty()) << ip["no"];

  std::vector<std::string> harap = {"S1", "P3"};
  harap.insert(harap.end(), SEMUA_DIAMETER.begin(), SEMUA_DIAMETER.end());
  auto k = kunci(ip["bahan"]);
  std::sort(harap.begin(), harap.end());
  std::sort(k.begin(), k.end());
  EXPECT_EQ(k, harap) << "the parent BU itself gets no row";

  auto semen = baris_kunci(ip["bahan"], "S1");
  EXPECT_EQ(semen["kebutuhan"], 100.0);
  EXPECT_EQ(semen["diminta"], 30.0);
  EXPECT_EQ(semen["nama"], "Semen Portland");
  EXPECT_EQ(semen["satuan_beli"][0]["id"], zak);
  EXPECT_EQ(baris_kunci(ip["bahan"], "P3")["diminta"], 0.0);

  for (const auto& d : SEMUA_DIAMETER) {
    auto b = baris_kunci(ip["bahan"], d);
    EXPECT_EQ(b["rab_induk"], 100.0) << d;
    EXPECT_EQ(b["satuan"], "kg") << d;
    EXPECT_EQ(b["kode"], "BU") << d;
    for (auto f : {"kebutuhan", "batang", "kg_bersih"}) EXPECT_EQ(b[f], nullptr) << d << " " << f;
  }
  auto d10 = baris_kunci(ip["bahan"], "BU#D10");
  EXPECT_EQ(d10["berat_batang"], 7.398);  // 0.0061654 × 10 × 10 × 12 = 7.39848
  EXPECT_EQ(d10["panjang"], 12.0);
  EXPECT_EQ(d10["varian"], "D10");

  // Material view: byte order of the key, the parent replaced by its
  // diameters; the nails in stock have no need and no row.
  std::vector<std::string> mat;
  for (const auto& m : r["material"]) mat.push_back(m["kunci"]);
  std::vector<std::string> harap_mat = SEMUA_DIAMETER;
  harap_mat.insert(harap_mat.end(), {"P3", "S1"});
  EXPECT_EQ(mat, harap_mat);
  EXPECT_EQ(baris_kunci(r["material"], "S1")["stok"], 40.0);
  EXPECT_EQ(baris_kunci(r["material"], "S1")["kebutuhan"], 100.0);
  EXPECT_EQ(baris_kunci(r["material"], "P3")["stok"], 0.0);
  EXPECT_EQ(baris_kunci(r["material"], "BU#D10")["kebutuhan"], nullptr);
  EXPECT_FALSE(baris_kunci(r["material"], "BU#D10").contains("panjang"));

  // Material use may be booked on any item of the contract, also one whose
  // analysis holds no material: every item, in the estimate's order.
  ASSERT_EQ(r["item"].size(), 2u) << r["item"];
  EXPECT_EQ(r["item"][0]["item_id"], "i-p");
  EXPECT_EQ(r["item"][0]["no"], ip["no"]);
  EXPECT_EQ(r["item"][0]["uraian"], "Beton K-225");
  EXPECT_EQ(r["item"][1]["item_id"], "i-t");
  EXPECT_EQ(r["item"][1]["bagian"], "Pekerjaan");
  EXPECT_FALSE(r["item"][1].contains("bahan"));
}

// A version in force names the diameters of each item: only those rows,
// with the takeoff's figures; an item only the takeoff names comes after
// the items with analysis needs, its rows without an analysis need.
TEST_F(BahanLihat, VersiBerlaku) {
  versi_berlaku({{"i-p", "D10", 10}, {"i-p", "D13", 4}, {"i-t", "D16", 2}, {"i-t", "D99", 5}});
  auto r = bahan();
  ASSERT_TRUE(r.is_object()) << r;
  ASSERT_EQ(r["pekerjaan"].size(), 2u) << r["pekerjaan"];
  auto ip = r["pekerjaan"][0], it = r["pekerjaan"][1];
  EXPECT_EQ(ip["item_id"], "i-p");
  EXPECT_EQ(it["item_id"], "i-t");
  EXPECT_EQ(kunci(ip["bahan"]), (std::vector<std::string>{"S1", "P3", "BU#D10", "BU#D13"}));
  EXPECT_EQ(kunci(it["bahan"]), (std::vector<std::string>{"BU#D16"})) << "a code without a diameter is skipped";

  auto d10 = baris_kunci(ip["bahan"], "BU#D10");
  EXPECT_EQ(d10["rab_induk"], 100.0);
  EXPECT_EQ(d10["batang"], 10.0);
  EXPECT_NEAR(d10["kg_bersih"].get<double>(), 10 * 7.39848, 0.01);
  EXPECT_NEAR(d10["kebutuhan"].get<double>(), 10 * 7.398, 1e-9) << "whole stock bars";
  auto d16 = it["bahan"][0];
  EXPECT_EQ(d16["rab_induk"], nullptr);
  EXPECT_EQ(d16["batang"], 2.0);

  auto m = r["material"];
  EXPECT_EQ(baris_kunci(m, "BU#D10")["kebutuhan"], d10["kebutuhan"]);
  EXPECT_EQ(baris_kunci(m, "BU#D16")["kebutuhan"], d16["kebutuhan"]);
  EXPECT_EQ(baris_kunci(m, "BU#D19")["kebutuhan"], nullptr) << "no weight to obtain";
}

// Inactive diameters: without a takeoff naming them they give no row, and
// a parent whose diameters are all inactive gives no item row and no
// material row.
TEST_F(BahanLihat, DiameterTidakAktif) {
  sql("UPDATE varian SET aktif = 0 WHERE proyek_id = 'p' AND kode IN ('D19', 'D22')");
  auto r = bahan();
  ASSERT_TRUE(r.is_object()) << r;
  auto k = kunci(item_dari(r, "i-p")["bahan"]);
  EXPECT_EQ(std::count(k.begin(), k.end(), "BU#D19"), 0);
  EXPECT_EQ(std::count(k.begin(), k.end(), "BU#D10"), 1);
  EXPECT_EQ(baris_kunci(r["material"], "BU#D22"), nullptr);

  // A takeoff in force still shows an inactive diameter it names.
  versi_berlaku({{"i-p", "D22", 1}});
  r = bahan();
  EXPECT_EQ(kunci(item_dari(r, "i-p")["bahan"]), (std::vector<std::string>{"S1", "P3", "BU#D22"}));

  sql("DELETE FROM besi_versi; UPDATE varian SET aktif = 0 WHERE proyek_id = 'p'");
  r = bahan();
  EXPECT_EQ(kunci(item_dari(r, "i-p")["bahan"]), (std::vector<std::string>{"S1", "P3"}));
  std::vector<std::string> mat;
  for (const auto& m : r["material"]) mat.push_back(m["kunci"]);
  EXPECT_EQ(mat, (std::vector<std::string>{"P3", "S1"}));
}

TEST_F(BahanLihat, TolakDanKosong) {
  struct {
    json args;
    json harap;
  } kasus[] = {
      {json::object(), "Proyek wajib diisi."},
      {{{"proyek_id", "  "}}, "Proyek wajib diisi."},
      {{{"proyek_id", "tidak-ada"}}, "Pengadaan dimulai setelah kontrak dicatat (tab Kontrak)."},
  };
  for (const auto& k : kasus) EXPECT_EQ(hasil(pengadaan_bahan, k.args), k.harap) << k.args;
  sql("UPDATE proyek SET tahap = 'penawaran' WHERE id = 'p'");
  EXPECT_EQ(bahan(), json("Pengadaan dimulai setelah kontrak dicatat (tab Kontrak)."));

  // A contracted project whose analysis has no material: no needs, yet
  // its item is there to book material use on.
  proyek("r", 10, 11, 0, "kontrak");
  bagian("s-r", "r", 1);
  item("i-r", "r", "s-r", 1, nullptr, 1);
  EXPECT_EQ(hasil(pengadaan_bahan, {{"proyek_id", "r"}}),
            (json{{"pekerjaan", json::array()},
                  {"material", json::array()},
                  {"item", json::parse(R"([{"item_id":"i-r","no":"I.1","uraian":"Uraian i-r","bagian":"Pekerjaan"}])")}}));
}

}  // namespace
}  // namespace kestrova
