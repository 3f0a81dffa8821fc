// pengadaan.bahan: a contracted project's material needs per work item
// (what each item needs and what live requests already ask for) and per
// material (the total need beside the stock). Reinforcing steel is shown
// per diameter: a parent with rebar variants gives way to its variants,
// with the figures of the rebar takeoff in force. Records nothing; the only
// write is the refresh of the parent grouping.
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/rab/rab.hpp"
#include "inti/src/pengadaan/induk.hpp"
#include "inti/src/pengadaan/pengadaan.hpp"
#include "inti/src/pengadaan/satuan.hpp"
#include "inti/src/pengadaan/stok.hpp"

namespace kestrova {

namespace {

struct InfoItem {
  std::string id;
  json no, uraian, bagian;
};

const json& anggota_json(const json& o, const char* kunci) {
  static const json kosong;
  if (!o.is_object()) return kosong;
  auto it = o.find(kunci);
  return it == o.end() ? kosong : *it;
}

// Every work item of the estimate, in its order: id, no, description and
// section name as the estimate gives them.
std::vector<InfoItem> daftar_info_item(const json& rab) {
  std::vector<InfoItem> hasil;
  const json& bagian = anggota_json(rab, "bagian");
  if (!bagian.is_array()) return hasil;
  for (const auto& b : bagian) {
    const json& item = anggota_json(b, "item");
    if (!item.is_array()) continue;
    for (const auto& it : item) {
      const json& id = anggota_json(it, "id");
      if (!id.is_string()) continue;
      hasil.push_back({id.get<std::string>(), anggota_json(it, "no"), anggota_json(it, "uraian"), anggota_json(b, "nama")});
    }
  }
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

}  // namespace

HasilOperasi pengadaan_bahan(Db& db, const json& args) {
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

}  // namespace kestrova
