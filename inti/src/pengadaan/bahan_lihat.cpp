// pengadaan.bahan: a contracted project's material needs per work item
// (what each item needs and what live requests already ask for) and per
// material (the total need beside the stock). Reinforcing steel is shown
// per diameter: a parent with rebar variants gives way to its variants,
// with the figures of the rebar takeoff in force. Records nothing; the only
// write is the refresh of the parent grouping. A project of 10,000 items whose
// analyses hold steel has 50,000 rows: their keys' purchase units are given
// once per key (`satuan_beli`, by key) instead of in every row, and the
// reply is written as text, not built as a tree first.
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/penulis_json.hpp"
#include "inti/src/lib/rab/rab.hpp"
#include "inti/src/pengadaan/induk.hpp"
#include "inti/src/pengadaan/pengadaan.hpp"
#include "inti/src/pengadaan/satuan.hpp"
#include "inti/src/pengadaan/stok.hpp"

namespace kestrova {

namespace bahan_lihat_dalam {

namespace {
const json& anggota_json(const json& o, const char* kunci) {
  static const json kosong;
  if (!o.is_object()) return kosong;
  auto it = o.find(kunci);
  return it == o.end() ? kosong : *it;
}
}  // namespace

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

}  // namespace bahan_lihat_dalam

namespace {

using bahan_lihat_dalam::InfoItem;

// The work items to book material use on: every item of the contract, not
// only those whose analyses hold materials (a free item may take ready-mix).
void tulis_item(PenulisJson& w, const std::vector<InfoItem>& daftar) {
  static const json kosong = "";
  w.buka_larik();
  for (const auto& i : daftar) {
    w.buka_objek();
    w.kunci("bagian").nilai(i.bagian.is_null() ? kosong : i.bagian);
    w.kunci("item_id").teks(i.id);
    w.kunci("no").nilai(i.no.is_null() ? kosong : i.no);
    w.kunci("uraian").nilai(i.uraian.is_null() ? kosong : i.uraian);
    w.tutup_objek();
  }
  w.tutup_larik();
}

// What every row of the view reads, each read once for the whole project.
struct DataBahan {
  PetaDiminta diminta;
  PetaStok stok;
  // Each key's purchase units, written once as JSON text for the materials.
  std::unordered_map<std::string, std::string> satuan_beli;
  std::vector<VarianBesi> varian;
  std::set<std::string> induk_besi;
  PetaBesi besi;
};

void tulis_satuan(PenulisJson& w, const DataBahan& d, const std::string& kunci) {
  auto it = d.satuan_beli.find(kunci);
  w.kunci("satuan_beli").mentah(it == d.satuan_beli.end() ? std::string_view("[]") : std::string_view(it->second));
}
double diminta_item(const DataBahan& d, const std::string& item_id, const std::string& kunci) {
  auto it = d.diminta.find({item_id, kunci});
  return it == d.diminta.end() ? 0 : it->second;
}
void angka_atau_kosong(PenulisJson& w, const double* x) {
  if (x) w.angka(*x);
  else w.kosong();
}

// The row of one rebar variant for one work item, as JSON text; `rab_induk`
// is the item's analysis need of the parent, or none for a row of the
// takeoff alone. Members in the order of their keys' bytes.
std::string baris_bahan_proyek(const DataBahan& d, const std::string& item_id, const VarianBesi& v, const double* rab_induk) {
  const std::string kunci = v.kunci();
  const auto it = d.besi.find({item_id, kunci});
  const BeratKebutuhanBesi* b = it == d.besi.end() ? nullptr : &it->second;
  std::string teks;
  PenulisJson w(teks);
  w.buka_objek();
  w.kunci("batang");
  angka_atau_kosong(w, b ? &b->batang : nullptr);
  w.kunci("berat_batang").angka(berat_batang_varian(v));
  w.kunci("diminta").angka(diminta_item(d, item_id, kunci));
  w.kunci("kebutuhan");
  angka_atau_kosong(w, b ? &b->beli : nullptr);
  w.kunci("kg_bersih");
  angka_atau_kosong(w, b ? &b->bersih : nullptr);
  w.kunci("kode").teks(v.induk);
  w.kunci("kunci").teks(kunci);
  w.kunci("nama").teks(v.nama);
  w.kunci("panjang").angka(v.panjang);
  w.kunci("rab_induk");
  angka_atau_kosong(w, rab_induk);
  w.kunci("satuan").teks("kg");
  w.kunci("varian").teks(v.kode);
  w.tutup_objek();
  return teks;
}

// The rows of the work items, in the order each first received one.
class BarisPekerjaan {
 public:
  void tambah(const std::string& item_id, std::string baris, const std::string& kunci) {
    auto [it, baru] = urut_.try_emplace(item_id, item_.size());
    if (baru) item_.push_back({item_id, {}, {}});
    auto& p = item_[it->second];
    p.kunci.insert(kunci);
    p.baris.push_back(std::move(baris));
    semua_kunci_.insert(kunci);
  }
  // The keys of every row, in byte order.
  const std::set<std::string>& semua_kunci() const { return semua_kunci_; }
  // Whether the item already holds a row of this key.
  bool punya(const std::string& item_id, const std::string& kunci) const {
    auto it = urut_.find(item_id);
    return it != urut_.end() && item_[it->second].kunci.contains(kunci);
  }
  void tulis(PenulisJson& w, const std::unordered_map<std::string, InfoItem>& info) const {
    static const json kosong = "";
    w.buka_larik();
    for (const auto& p : item_) {
      const auto it = info.find(p.id);
      const InfoItem* i = it == info.end() ? nullptr : &it->second;
      w.buka_objek();
      w.kunci("bagian").nilai(i ? i->bagian : kosong);
      w.kunci("bahan").buka_larik();
      for (const auto& b : p.baris) w.mentah(b);
      w.tutup_larik();
      w.kunci("item_id").teks(p.id);
      w.kunci("no").nilai(i ? i->no : kosong);
      w.kunci("uraian").nilai(i ? i->uraian : kosong);
      w.tutup_objek();
    }
    w.tutup_larik();
  }

 private:
  struct Pekerjaan {
    std::string id;
    std::unordered_set<std::string> kunci;
    std::vector<std::string> baris;
  };
  std::unordered_map<std::string, size_t> urut_;
  std::vector<Pekerjaan> item_;
  std::set<std::string> semua_kunci_;
};

struct TotalBahan {
  std::string nama, satuan;
  double jumlah = 0;
};

}  // namespace

HasilTeks pengadaan_bahan_teks(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(cek_kontrak_pengadaan(db, proyek_id));
  const auto daftar_item = bahan_lihat_dalam::daftar_info_item(COBA(hitung_rab(db, proyek_id)));
  const auto info = bahan_lihat_dalam::peta_info_item(daftar_item);

  PASTIKAN(susun_bahan_induk(db, proyek_id));
  DataBahan d;
  d.diminta = COBA(jumlah_diminta(db, proyek_id));
  d.stok = COBA(hitung_stok(db, proyek_id));
  const auto satuan_beli = COBA(daftar_satuan_beli(db, proyek_id));
  for (const auto& [kunci, sb] : satuan_beli) PenulisJson(d.satuan_beli[kunci]).nilai(sb);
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
          pekerjaan.tambah(k.item_id, baris_bahan_proyek(d, k.item_id, *v, &k.jumlah), v->kunci());
    } else {
      std::string baris;
      PenulisJson w(baris);
      w.buka_objek();
      w.kunci("diminta").angka(diminta_item(d, k.item_id, k.kunci));
      w.kunci("kebutuhan").angka(k.jumlah);
      w.kunci("kode").teks(k.kunci);
      w.kunci("kunci").teks(k.kunci);
      w.kunci("nama").teks(k.nama);
      w.kunci("satuan").teks(k.satuan);
      w.tutup_objek();
      pekerjaan.tambah(k.item_id, std::move(baris), k.kunci);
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
    return it == d.stok.end() ? 0 : it->second.stok;
  };
  TeksJson hasil;
  PenulisJson w(hasil.isi);
  w.buka_objek();
  w.kunci("item");
  tulis_item(w, daftar_item);
  w.kunci("material").buka_larik();
  for (const auto& [kunci, t] : total) {
    if (!d.induk_besi.contains(kunci)) {
      w.buka_objek();
      w.kunci("kebutuhan").angka(t.jumlah);
      w.kunci("kode").teks(kunci);
      w.kunci("kunci").teks(kunci);
      w.kunci("nama").teks(t.nama);
      w.kunci("satuan").teks(t.satuan);
      tulis_satuan(w, d, kunci);
      w.kunci("stok").angka(stok_kunci(kunci));
      w.tutup_objek();
      continue;
    }
    for (const auto& v : d.varian) {
      if (!v.aktif || v.induk != kunci) continue;
      const std::string vk = v.kunci();
      w.buka_objek();
      w.kunci("berat_batang").angka(berat_batang_varian(v));
      w.kunci("kebutuhan");
      if (auto b = beli_varian.find(vk); b != beli_varian.end() && b->second > 0) w.angka(b->second);
      else w.kosong();
      w.kunci("kode").teks(v.induk);
      w.kunci("kunci").teks(vk);
      w.kunci("nama").teks(v.nama);
      w.kunci("satuan").teks("kg");
      tulis_satuan(w, d, vk);
      w.kunci("stok").angka(stok_kunci(vk));
      w.kunci("varian").teks(v.kode);
      w.tutup_objek();
    }
  }
  w.tutup_larik();
  w.kunci("pekerjaan");
  pekerjaan.tulis(w, info);
  // The purchase units of the rows' keys, each once.
  json sb = json::object();
  for (const auto& kunci : pekerjaan.semua_kunci()) {
    auto it = satuan_beli.find(kunci);
    sb[kunci] = it == satuan_beli.end() ? json::array() : it->second;
  }
  w.kunci("satuan_beli").nilai(sb);
  w.tutup_objek();
  return hasil;
}

HasilOperasi pengadaan_bahan(Db& db, const json& args) {
  auto r = COBA(pengadaan_bahan_teks(db, args));
  return jawaban_json(NilaiJawaban(std::move(r)));
}

}  // namespace kestrova
