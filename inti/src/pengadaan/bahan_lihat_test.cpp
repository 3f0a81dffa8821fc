#include <gtest/gtest.h>

#include <set>
#include <unordered_map>
#include <unordered_set>

#include "inti/src/bahan/induk.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/pengadaan/satuan.hpp"
#include "inti/src/pengadaan/uji_stok.hpp"

namespace kestrova {
namespace {

// pengadaan.bahan built as a tree from the estimate's tree, the way it was
// before its reply was written as text, its rows' purchase units given once
// per key and its items named from the plain estimate: what the text must
// equal byte for byte once those units are moved.
namespace pohon {

struct InfoItem {
  std::string id;
  json no, uraian, bagian;
};
// Every work item of an estimate (hitung_rab's reply), in its order: id, no,
// description and section name as the estimate gives them.
std::vector<InfoItem> daftar_info_item(const json& rab) {
  std::vector<InfoItem> hasil;
  for (const auto& b : rab.at("bagian"))
    for (const auto& it : b.at("item")) hasil.push_back({it.at("id"), it.at("no"), it.at("uraian"), b.at("nama")});
  return hasil;
}
std::unordered_map<std::string, InfoItem> peta_info_item(const std::vector<InfoItem>& daftar) {
  std::unordered_map<std::string, InfoItem> hasil;
  for (const auto& i : daftar) hasil.try_emplace(i.id, i);
  return hasil;
}

// The work items to book material use on: every item of the contract, not
// only those whose analyses hold materials (a free item may take ready-mix).
json json_item(const std::vector<InfoItem>& daftar) {
  json hasil = json::array();
  for (const auto& i : daftar)
    hasil.push_back({{"item_id", i.id}, {"no", i.no.is_null() ? json("") : i.no},
                     {"uraian", i.uraian.is_null() ? json("") : i.uraian},
                     {"bagian", i.bagian.is_null() ? json("") : i.bagian}});
  return hasil;
}

// What every row of the view reads, each read once for the whole project.
struct DataBahan {
  PetaDiminta diminta;
  PetaStok stok;
  std::unordered_map<std::string, json> satuan_beli;
  std::vector<VarianBesi> varian;
  std::set<std::string> induk_besi;
  PetaBesi besi;
};

json satuan_kunci(const DataBahan& d, const std::string& kunci) {
  auto it = d.satuan_beli.find(kunci);
  return it == d.satuan_beli.end() ? json::array() : it->second;
}
double diminta_item(const DataBahan& d, const std::string& item_id, const std::string& kunci) {
  auto it = d.diminta.find({item_id, kunci});
  return it == d.diminta.end() ? 0 : it->second;
}

// The row of one rebar variant for one work item; `rab_induk` is the
// item's analysis need of the parent, or null for a row of the takeoff alone.
json baris_bahan_proyek(const DataBahan& d, const std::string& item_id, const VarianBesi& v, const json& rab_induk) {
  const std::string kunci = v.kunci();
  json b = {{"kode", v.induk},
            {"kunci", kunci},
            {"nama", v.nama},
            {"satuan", "kg"},
            {"varian", v.kode},
            {"berat_batang", angka_json(berat_batang_varian(v))},
            {"panjang", angka_json(v.panjang)},
            {"kebutuhan", nullptr},
            {"batang", nullptr},
            {"kg_bersih", nullptr},
            {"rab_induk", rab_induk},
            {"diminta", angka_json(diminta_item(d, item_id, kunci))},
            {"satuan_beli", satuan_kunci(d, kunci)}};
  if (auto it = d.besi.find({item_id, kunci}); it != d.besi.end()) {
    b["kebutuhan"] = angka_json(it->second.beli);
    b["batang"] = angka_json(it->second.batang);
    b["kg_bersih"] = angka_json(it->second.bersih);
  }
  return b;
}

// The rows of the work items, in the order each first received one.
class BarisPekerjaan {
 public:
  void tambah(const std::string& item_id, json baris, const std::string& kunci) {
    auto [it, baru] = urut_.try_emplace(item_id, item_.size());
    if (baru) item_.push_back({item_id, {}, {}});
    auto& p = item_[it->second];
    p.kunci.insert(kunci);
    p.baris.push_back(std::move(baris));
  }
  // Whether the item already holds a row of this key.
  bool punya(const std::string& item_id, const std::string& kunci) const {
    auto it = urut_.find(item_id);
    return it != urut_.end() && item_[it->second].kunci.contains(kunci);
  }
  json json_pekerjaan(const std::unordered_map<std::string, InfoItem>& info) {
    json hasil = json::array();
    for (auto& p : item_) {
      json no = "", uraian = "", bagian = "";
      if (auto it = info.find(p.id); it != info.end()) {
        no = it->second.no;
        uraian = it->second.uraian;
        bagian = it->second.bagian;
      }
      json bahan = json::array();
      for (auto& b : p.baris) bahan.push_back(std::move(b));
      hasil.push_back({{"item_id", p.id}, {"no", no}, {"uraian", uraian}, {"bagian", bagian}, {"bahan", std::move(bahan)}});
    }
    return hasil;
  }

 private:
  struct Pekerjaan {
    std::string id;
    std::unordered_set<std::string> kunci;
    std::vector<json> baris;
  };
  std::unordered_map<std::string, size_t> urut_;
  std::vector<Pekerjaan> item_;
};

struct TotalBahan {
  std::string nama, satuan;
  double jumlah = 0;
};

HasilOperasi bahan_pohon(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(cek_kontrak_pengadaan(db, proyek_id));
  const auto daftar_item = daftar_info_item(COBA(hitung_rab(db, proyek_id)));
  const auto info = peta_info_item(daftar_item);

  PASTIKAN(susun_bahan_induk(db, proyek_id));
  DataBahan d;
  d.diminta = COBA(jumlah_diminta(db, proyek_id));
  d.stok = COBA(hitung_stok(db, proyek_id));
  d.satuan_beli = COBA(daftar_satuan_beli(db, proyek_id));
  d.varian = COBA(daftar_varian_besi(db, proyek_id));
  d.induk_besi = COBA(induk_varian_besi(db, proyek_id));
  d.besi = COBA(kebutuhan_besi_versi(db, proyek_id));
  const auto perlu = COBA(kebutuhan_bahan(db, proyek_id));

  BarisPekerjaan pekerjaan;
  std::map<std::string, TotalBahan> total;  // by key, byte order
  for (const auto& k : perlu) {
    if (d.induk_besi.contains(k.kunci)) {
      // The takeoff in force names the diameters of this item; without it
      // every active diameter of the parent stands for the analysis need.
      std::vector<const VarianBesi*> pilih;
      for (const auto& v : d.varian)
        if (d.besi.contains({k.item_id, v.kunci()})) pilih.push_back(&v);
      if (pilih.empty())
        for (const auto& v : d.varian)
          if (v.aktif && v.induk == k.kunci) pilih.push_back(&v);
      for (const VarianBesi* v : pilih)
        if (!pekerjaan.punya(k.item_id, v->kunci()))
          pekerjaan.tambah(k.item_id, baris_bahan_proyek(d, k.item_id, *v, angka_json(k.jumlah)), v->kunci());
    } else {
      pekerjaan.tambah(k.item_id,
                       {{"kode", k.kunci},
                        {"kunci", k.kunci},
                        {"nama", k.nama},
                        {"satuan", k.satuan},
                        {"kebutuhan", angka_json(k.jumlah)},
                        {"diminta", angka_json(diminta_item(d, k.item_id, k.kunci))},
                        {"satuan_beli", satuan_kunci(d, k.kunci)}},
                       k.kunci);
    }
    auto [it, baru] = total.try_emplace(k.kunci, TotalBahan{k.nama, k.satuan, 0});
    it->second.jumlah += k.jumlah;
  }

  // Items that only the takeoff names, and diameters the analysis did not
  // bring: rows of the takeoff alone.
  std::unordered_map<std::string, const VarianBesi*> varian_kunci;
  for (const auto& v : d.varian) varian_kunci.try_emplace(v.kunci(), &v);
  std::unordered_map<std::string, double> beli_varian;
  for (const auto& [kunci, berat] : d.besi) {
    const auto& [item_id, vk] = kunci;
    beli_varian[vk] += berat.beli;
    auto v = varian_kunci.find(vk);
    if (v == varian_kunci.end() || pekerjaan.punya(item_id, vk)) continue;
    pekerjaan.tambah(item_id, baris_bahan_proyek(d, item_id, *v->second, nullptr), vk);
  }

  auto stok_kunci = [&](const std::string& kunci) {
    auto it = d.stok.find(kunci);
    return angka_json(it == d.stok.end() ? 0 : it->second.stok);
  };
  json material = json::array();
  for (const auto& [kunci, t] : total) {
    if (!d.induk_besi.contains(kunci)) {
      material.push_back({{"kode", kunci},
                          {"kunci", kunci},
                          {"nama", t.nama},
                          {"satuan", t.satuan},
                          {"kebutuhan", angka_json(t.jumlah)},
                          {"stok", stok_kunci(kunci)},
                          {"satuan_beli", satuan_kunci(d, kunci)}});
      continue;
    }
    for (const auto& v : d.varian) {
      if (!v.aktif || v.induk != kunci) continue;
      const std::string vk = v.kunci();
      json kebutuhan = nullptr;
      if (auto b = beli_varian.find(vk); b != beli_varian.end() && b->second > 0) kebutuhan = angka_json(b->second);
      material.push_back({{"kode", v.induk},
                          {"kunci", vk},
                          {"nama", v.nama},
                          {"satuan", "kg"},
                          {"varian", v.kode},
                          {"berat_batang", angka_json(berat_batang_varian(v))},
                          {"kebutuhan", kebutuhan},
                          {"stok", stok_kunci(vk)},
                          {"satuan_beli", satuan_kunci(d, vk)}});
    }
  }
  return json{{"pekerjaan", pekerjaan.json_pekerjaan(info)}, {"material", std::move(material)}, {"item", json_item(daftar_item)}};
}

}  // namespace pohon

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
  json bahan() { return hasil(teks_ke_json<pengadaan_bahan_teks>, {{"proyek_id", "p"}}); }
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
  // Each row carries its key's active purchase units, the map beside the
  // rows the same; a key without any has an empty array in both.
  ASSERT_TRUE(semen["satuan_beli"].is_array() && !semen["satuan_beli"].empty()) << semen;
  EXPECT_EQ(semen["satuan_beli"][0]["id"], zak);
  EXPECT_EQ(r["satuan_beli"]["S1"], semen["satuan_beli"]);
  EXPECT_EQ(baris_kunci(ip["bahan"], "P3")["satuan_beli"], json::array());
  EXPECT_EQ(r["satuan_beli"]["P3"], json::array());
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
  for (const auto& k : kasus) EXPECT_EQ(hasil(teks_ke_json<pengadaan_bahan_teks>, k.args), k.harap) << k.args;
  sql("UPDATE proyek SET tahap = 'penawaran' WHERE id = 'p'");
  EXPECT_EQ(bahan(), json("Pengadaan dimulai setelah kontrak dicatat (tab Kontrak)."));

  // A contracted project whose analysis has no material: no needs, yet
  // its item is there to book material use on.
  proyek("r", 10, 11, 0, "kontrak");
  bagian("s-r", "r", 1);
  item("i-r", "r", "s-r", 1, nullptr, 1);
  EXPECT_EQ(hasil(teks_ke_json<pengadaan_bahan_teks>, {{"proyek_id", "r"}}),
            (json{{"pekerjaan", json::array()},
                  {"material", json::array()},
                  {"satuan_beli", json::object()},
                  {"item", json::parse(R"([{"item_id":"i-r","no":"I.1","uraian":"Uraian i-r","bagian":"Pekerjaan"}])")}}));
}

// The reply written as text is the old tree's dump, byte for byte, with the
// rows' purchase units gathered into a map by key beside them as well
// (the old rows of one key all carried the same array): without
// a takeoff, with one in force (rows of the takeoff alone, an item without
// an analysis among them), with a diameter made inactive, with names that
// need escaping, and for a project without needs.
TEST_F(BahanLihat, TeksSamaDenganPohon) {
  const auto sama = [&](const std::string& proyek, const char* keadaan) {
    const json args = {{"proyek_id", proyek}};
    auto t = pengadaan_bahan_teks(db, args);
    auto p = pohon::bahan_pohon(db, args);
    ASSERT_TRUE(t && p) << keadaan;
    json sb = json::object();
    for (const auto& pk : (*p)["pekerjaan"])
      for (const auto& b : pk["bahan"]) sb[b["kunci"].get<std::string>()] = b["satuan_beli"];
    (*p)["satuan_beli"] = sb;
    EXPECT_EQ(t->isi, p->dump(-1, ' ', false, json::error_handler_t::replace)) << keadaan;
  };
  sama("p", "tanpa versi");
  versi_berlaku({{"i-p", "D13", 4}, {"i-p", "D16", 2}, {"i-t", "D10", 3}});
  sama("p", "versi berlaku");
  sql("UPDATE varian SET aktif = 0 WHERE proyek_id = 'p' AND kode = 'D22'");
  sql("UPDATE harga SET nama = 'Semen \"PC\" 50 kg — Tiga Roda' WHERE proyek_id = 'p' AND kode = 'S1'");
  sql("UPDATE item SET uraian = 'Kolom \"K1\" lantai 2' WHERE id = 'i-p'");
  sama("p", "diameter tidak aktif, nama dengan tanda kutip");
  proyek("r", 10, 11, 0, "kontrak");
  bagian("s-r", "r", 1);
  item("i-r", "r", "s-r", 1, nullptr, 1);
  sama("r", "tanpa kebutuhan");
}

}  // namespace
}  // namespace kestrova
