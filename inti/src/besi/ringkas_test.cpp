// The summary: the version it shows, items against the estimate steel, and
// the project's bars per diameter cut from one pool against each item's own.
#include <gtest/gtest.h>

#include <cmath>

#include "inti/src/besi/besi.hpp"
#include "inti/src/besi/uji_besi.hpp"

namespace kestrova {
namespace {

class Ringkas : public uji::ProyekBesi {
 protected:
  json ringkas(json a = json::object()) {
    a["proyek_id"] = "p";
    return jalan(besi_ringkas, a);
  }
  void potong(const std::string& versi, const std::string& item, int urut, const std::string& kode, const json& batang,
              const json& panjang, const json& kg) {
    auto r = db.ubah(
        "INSERT INTO besi_potong(id, versi_id, item_id, urut, varian, batang, panjang, kg) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
        versi + item + std::to_string(urut), versi, item, urut, kode, batang, panjang, kg);
    ASSERT_TRUE(r) << r.error();
  }
  static const json& baris_item(const json& r, const std::string& id) {
    for (const auto& p : r["pekerjaan"])
      if (p["item_id"] == id) return p;
    static const json kosong;
    return kosong;
  }
  static const json& diameter(const json& r, const std::string& kode) {
    for (const auto& p : r["per_diameter"])
      if (p["varian"] == kode) return p;
    static const json kosong;
    return kosong;
  }
};

TEST_F(Ringkas, TanpaVersi) {
  json r = ringkas();
  EXPECT_EQ(r["versi"], json::array());
  EXPECT_EQ(r["versi_pilih"], nullptr);
  EXPECT_EQ(r["berlaku"], nullptr);
  EXPECT_EQ(r["per_diameter"], json::array());
  ASSERT_EQ(r["pekerjaan"].size(), 2u);  // i3 has no estimate steel
  const json& i1 = r["pekerjaan"][0];
  EXPECT_EQ(i1["item_id"], "i1");
  EXPECT_EQ(i1["cara"], "");
  EXPECT_EQ(i1["sidik"], "");
  EXPECT_EQ(i1["rab_kg"], 1000.0);
  EXPECT_EQ(i1["rab_per_induk"], json::parse(R"([{"induk":"BU","kg":1000.0}])"));
  EXPECT_EQ(i1["bagian"], "Struktur");
  EXPECT_EQ(i1["vol_kontrak"], 10.0);
  EXPECT_EQ(i1["selisih_persen"], nullptr);
  EXPECT_EQ(r["rab_kg"], 1500.0);
  EXPECT_EQ(r["varian"].size(), 3u);
  EXPECT_EQ(r["jenis_versi"][1], (json{{"kode", "kerja"}, {"nama", "Gambar kerja / shop drawing"}}));
  EXPECT_EQ(r["sisa_potong"], 5.0);
  EXPECT_EQ(r["lewatan_d"], 40.0);
}

TEST_F(Ringkas, VersiYangDitampilkan) {
  versi("a", 1, "lama");
  versi("b", 2, "berlaku");
  EXPECT_EQ(ringkas()["versi_pilih"]["id"], "b");
  versi("c", 3, "draf");
  json r = ringkas();
  EXPECT_EQ(r["versi_pilih"]["id"], "c");
  EXPECT_EQ(r["berlaku"], "b");
  EXPECT_EQ(r["versi"].size(), 3u);
  EXPECT_EQ(ringkas({{"versi_id", "b"}})["versi_pilih"]["id"], "b");
  EXPECT_EQ(ringkas({{"versi_id", ""}})["versi_pilih"]["id"], "c");
  sql("UPDATE besi_versi SET status = 'lama'");
  EXPECT_EQ(ringkas()["versi_pilih"]["id"], "c");  // the last one

  proyek_besi("q");
  versi("vq", 1, "draf", "q");
  for (std::string id : {"vq", "tidak-ada", " c"})
    EXPECT_EQ(tolak(besi_ringkas, {{"proyek_id", "p"}, {"versi_id", id}}), "Versi rincian besi bukan milik proyek ini.");
}

TEST_F(Ringkas, PekerjaanTerhadapRab) {
  versi("v", 1, "draf");
  // 980 kg net against the estimate's 1,000 kg: 1,029 with waste, 2.9 % over
  potong("v", "i1", 0, "D13", nullptr, nullptr, 980);
  // percentages on an item without analysis weigh nothing
  sql("INSERT INTO besi_persen(versi_id, item_id, varian, persen) VALUES ('v', 'i3', 'D10', 100)");
  json r = ringkas();
  const json& i1 = baris_item(r, "i1");
  EXPECT_EQ(i1["cara"], "potong");
  EXPECT_EQ(i1["sidik"], *sidik_rincian_besi(db, "v", "i1"));
  EXPECT_DOUBLE_EQ(i1["kg_banding"].get<double>(), 1029);
  EXPECT_NEAR(i1["selisih_persen"].get<double>(), 2.9, 1e-9);
  const json& i3 = baris_item(r, "i3");
  EXPECT_EQ(i3["rab_kg"], 0.0);
  EXPECT_EQ(i3["per_varian"][0]["kg_bersih"], 0.0);
  EXPECT_EQ(i3["selisih_persen"], nullptr);
  EXPECT_EQ(i3["persen"], json::parse(R"([{"varian":"D10","persen":100.0}])"));
  // i2 is listed by its estimate steel, with no rows in the version
  EXPECT_EQ(baris_item(r, "i2")["cara"], "");
  EXPECT_EQ(baris_item(r, "i2")["sidik"], "d1fba762150c532c");
  EXPECT_DOUBLE_EQ(r["kg_bersih"].get<double>(), 980);
}

TEST_F(Ringkas, DipoolkanTerhadapPerPekerjaan) {
  versi("v", 1, "draf");
  // 7,000 mm each in two items: one bar each and two pooled; 5,000 mm each
  // in two items: one bar each, one pooled
  potong("v", "i1", 0, "D13", 1, 7, nullptr);
  potong("v", "i2", 0, "D13", 1, 7, nullptr);
  potong("v", "i1", 1, "D16", 1, 5, nullptr);
  potong("v", "i2", 1, "D16", 1, 5, nullptr);
  json r = ringkas();
  const json& d13_i1 = baris_item(r, "i1")["per_varian"][0];
  EXPECT_EQ(d13_i1["varian"], "D13");
  EXPECT_EQ(d13_i1["batang"], 1.0);
  EXPECT_NEAR(d13_i1["sisa_potong"].get<double>(), 41.7, 0.05);
  EXPECT_EQ(diameter(r, "D13")["batang"], 2.0);
  const json& d16 = diameter(r, "D16");
  EXPECT_EQ(d16["batang"], 1.0);
  EXPECT_NEAR(d16["sisa_potong"].get<double>(), 16.7, 0.05);
  EXPECT_EQ(d16["kg_beli_per_pekerjaan"].get<double>(), 2 * berat_batang(16, 12));
  EXPECT_DOUBLE_EQ(d16["kg_beli"].get<double>(), berat_batang(16, 12));
  EXPECT_EQ(d16["dari_potong"], true);
}

TEST_F(Ringkas, PersenSajaDanKodeAsing) {
  versi("v", 1, "draf");
  sql("INSERT INTO besi_persen(versi_id, item_id, varian, persen) VALUES ('v', 'i1', 'D10', 100), "
      "('v', 'i2', 'D10', 100)");
  potong("v", "i3", 0, "D99", 2, 3, nullptr);
  // a 15 m piece of D16 on 12 m bars: one splice
  potong("v", "i3", 1, "D16", 1, 15, nullptr);
  json r = ringkas();
  const json& d10 = diameter(r, "D10");
  EXPECT_EQ(d10["sisa_potong"], nullptr);
  EXPECT_EQ(d10["dari_potong"], false);
  EXPECT_EQ(d10["sambungan"], 0);
  EXPECT_EQ(d10["batang"], std::ceil(1500 / berat_batang(10, 12)));
  const json& asing = diameter(r, "D99");
  EXPECT_EQ(asing["nama"], "D99");
  EXPECT_EQ(asing["berat_batang"], 0.0);
  EXPECT_EQ(asing["panjang"], nullptr);
  EXPECT_EQ(asing["batang"], 0.0);
  const json& i3 = baris_item(r, "i3");
  EXPECT_EQ(i3["per_varian"][1]["nama"], "D99 (tidak dikenal)");
  EXPECT_EQ(i3["per_varian"][0]["dipecah"], 1);
  EXPECT_EQ(i3["per_varian"][0]["sambungan"], 1);
  EXPECT_EQ(diameter(r, "D16")["sambungan"], 1);
}

TEST_F(Ringkas, RencanaGabunganDiAtasBatas) {
  versi("v", 1, "draf");
  // each item within the limit, the pool past it
  potong("v", "i1", 0, "D10", 1500000, 1, nullptr);
  potong("v", "i2", 0, "D10", 1500000, 1, nullptr);
  EXPECT_EQ(tolak(besi_ringkas, {{"proyek_id", "p"}}),
            "D10: Rencana potong terlalu besar: lebih dari 2.000.000 potongan satu diameter.");
}

}  // namespace
}  // namespace kestrova
