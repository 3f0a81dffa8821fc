// pengadaan.bahan: a contracted project's material needs per work item
// (what each item needs and what live requests already ask for) and per
// material (the total need beside the stock). Reinforcing steel is shown
// per diameter: a parent with rebar variants gives way to its variants,
// with the figures of the rebar takeoff in force. Records nothing; the only
// write is the refresh of the parent grouping. A project of 10,000 items whose
// analyses hold steel has 50,000 rows: their keys' purchase units are given
// written once per key as text and copied into each row (and into the map
// `satuan_beli` by key beside them), and the reply is written as text, not
// built as a tree first.
#include <algorithm>
#include <set>
#include <unordered_map>

#include "inti/src/bahan/induk.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/penulis_json.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/pengadaan/pengadaan.hpp"
#include "inti/src/pengadaan/satuan.hpp"
#include "inti/src/pengadaan/stok.hpp"

namespace kestrova {

namespace {

// One work item of the estimate as the view names it.
struct InfoItem {
  const ItemRabRingan* item;
  const json* bagian;  // the section's name
};

std::vector<InfoItem> daftar_info_item(const RabRingan& rab) {
  std::vector<InfoItem> hasil;
  for (const auto& b : rab.bagian)
    for (const auto& it : b.item) hasil.push_back({&it, &b.nama});
  return hasil;
}

void tulis_info(PenulisJson& w, const InfoItem* i) {
  static const json kosong = "";
  w.kunci("bagian").nilai(!i || i->bagian->is_null() ? kosong : *i->bagian);
}

// The work items to book material use on: every item of the contract, not
// only those whose analyses hold materials (a free item may take ready-mix).
void tulis_item(PenulisJson& w, const std::vector<InfoItem>& daftar) {
  w.buka_larik();
  for (const auto& i : daftar) {
    w.buka_objek();
    tulis_info(w, &i);
    w.kunci("item_id").teks(i.item->id);
    w.kunci("no").teks(i.item->no);
    w.kunci("uraian").teks(i.item->uraian);
    w.tutup_objek();
  }
  w.tutup_larik();
}

// Per work item, what a map by (item, key) holds of it: looked up by the
// item once, then among its few keys.
template <class T>
using PerItem = std::unordered_map<std::string_view, std::vector<std::pair<std::string_view, T>>>;
template <class T, class Peta>
PerItem<T> per_item(const Peta& peta, auto&& nilai) {
  PerItem<T> hasil;
  for (const auto& [k, v] : peta) hasil[k.first].emplace_back(k.second, nilai(v));
  return hasil;
}
template <class T>
const T* cari_item(const PerItem<T>& peta, std::string_view item_id, std::string_view kunci) {
  auto it = peta.find(item_id);
  if (it == peta.end()) return nullptr;
  for (const auto& [k, v] : it->second)
    if (k == kunci) return &v;
  return nullptr;
}

// What every row of the view reads, each read once for the whole project.
struct DataBahan {
  PetaDiminta diminta_peta;
  PerItem<double> diminta;
  PetaStok stok;
  // Each key's purchase units, written once as JSON text for the materials.
  std::unordered_map<std::string, std::string> satuan_beli;
  std::vector<VarianBesi> varian;
  std::vector<std::string> kunci_varian;  // each variant's key, in the same order
  // Each variant's members that are the same in every row, written once:
  // its bar weight, then code to length, then unit and variant code.
  struct TeksVarian {
    std::string berat, tengah, ekor;
  };
  std::vector<TeksVarian> teks_varian;
  std::set<std::string> induk_besi;
  PetaBesi besi_peta;
  PerItem<const BeratKebutuhanBesi*> besi;
};

void tulis_satuan(PenulisJson& w, const DataBahan& d, const std::string& kunci) {
  auto it = d.satuan_beli.find(kunci);
  w.kunci("satuan_beli").mentah(it == d.satuan_beli.end() ? std::string_view("[]") : std::string_view(it->second));
}
double diminta_item(const DataBahan& d, std::string_view item_id, std::string_view kunci) {
  const double* x = cari_item(d.diminta, item_id, kunci);
  return x ? *x : 0;
}
void angka_atau_kosong(PenulisJson& w, const double* x) {
  if (x) w.angka(*x);
  else w.kosong();
}

// What a variant's rows share, written once: its bar weight, its code to
// length, and its unit, purchase units and variant code.
DataBahan::TeksVarian teks_varian(const DataBahan& d, const VarianBesi& v, const std::string& kunci) {
  DataBahan::TeksVarian t;
  PenulisJson(t.berat).angka(berat_batang_varian(v));
  PenulisJson w(t.tengah);
  w.kunci("kode").teks(v.induk);
  w.kunci("kunci").teks(kunci);
  w.kunci("nama").teks(v.nama);
  w.kunci("panjang").angka(v.panjang);
  PenulisJson e(t.ekor);
  e.kunci("satuan").teks("kg");
  tulis_satuan(e, d, kunci);
  e.kunci("varian").teks(v.kode);
  return t;
}

// The row of variant `i` of the project for one work item, written at the
// end of `teks`; `rab_induk` is the item's analysis need of the parent, or
// none for a row of the takeoff alone. Members in the order of their keys'
// bytes.
void baris_bahan_proyek(std::string& teks, const DataBahan& d, std::string_view item_id, size_t i,
                        const double* rab_induk) {
  const std::string& kunci = d.kunci_varian[i];
  const DataBahan::TeksVarian& tv = d.teks_varian[i];
  const auto* pb = cari_item(d.besi, item_id, kunci);
  const BeratKebutuhanBesi* b = pb ? *pb : nullptr;
  PenulisJson w(teks);
  w.buka_objek();
  w.kunci("batang");
  angka_atau_kosong(w, b ? &b->batang : nullptr);
  w.kunci("berat_batang").mentah(tv.berat);
  w.kunci("diminta").angka(diminta_item(d, item_id, kunci));
  w.kunci("kebutuhan");
  angka_atau_kosong(w, b ? &b->beli : nullptr);
  w.kunci("kg_bersih");
  angka_atau_kosong(w, b ? &b->bersih : nullptr);
  // The writer owes a comma after the value just written: the members
  // written once go in with theirs, and it still owes one after them.
  teks += ',';
  teks += tv.tengah;
  w.kunci("rab_induk");
  angka_atau_kosong(w, rab_induk);
  teks += ',';
  teks += tv.ekor;
  w.tutup_objek();
}

// The rows of the work items, in the order each first received one, each
// item's rows written one after another into one text of its own. The
// views name texts that outlive it (the needs, the variants' keys, the
// takeoff's map).
class BarisPekerjaan {
 public:
  // The text to write the item's next row of `kunci` at the end of.
  std::string& tambah(std::string_view item_id, std::string_view kunci) {
    if (terakhir_ >= item_.size() || item_[terakhir_].id != item_id) {
      auto [it, baru] = urut_.try_emplace(item_id, item_.size());
      if (baru) item_.push_back({item_id, {}, {}});
      terakhir_ = it->second;
    }
    auto& p = item_[terakhir_];
    p.kunci.push_back(kunci);
    semua_kunci_.insert(kunci);
    if (!p.baris.empty()) p.baris += ',';
    return p.baris;
  }
  // The keys of every row, in byte order.
  const std::set<std::string_view>& semua_kunci() const { return semua_kunci_; }
  // Whether the item already holds a row of this key.
  bool punya(std::string_view item_id, std::string_view kunci) const {
    const Pekerjaan* p = nullptr;
    if (terakhir_ < item_.size() && item_[terakhir_].id == item_id) p = &item_[terakhir_];
    else if (auto it = urut_.find(item_id); it != urut_.end()) p = &item_[it->second];
    return p && std::find(p->kunci.begin(), p->kunci.end(), kunci) != p->kunci.end();
  }
  // The length of every item's rows together.
  size_t panjang_baris() const {
    size_t n = 0;
    for (const auto& p : item_) n += p.baris.size();
    return n;
  }
  void tulis(PenulisJson& w, const std::unordered_map<std::string_view, InfoItem>& info) const {
    w.buka_larik();
    for (const auto& p : item_) {
      const auto it = info.find(p.id);
      const InfoItem* i = it == info.end() ? nullptr : &it->second;
      w.buka_objek();
      tulis_info(w, i);
      w.kunci("bahan").buka_larik();
      w.sisipkan(p.baris);
      w.tutup_larik();
      w.kunci("item_id").teks(p.id);
      w.kunci("no").teks(i ? std::string_view(i->item->no) : std::string_view());
      w.kunci("uraian").teks(i ? std::string_view(i->item->uraian) : std::string_view());
      w.tutup_objek();
    }
    w.tutup_larik();
  }

 private:
  struct Pekerjaan {
    std::string_view id;
    std::vector<std::string_view> kunci;
    std::string baris;
  };
  std::unordered_map<std::string_view, size_t> urut_;
  std::vector<Pekerjaan> item_;
  size_t terakhir_ = SIZE_MAX;  // the item of the last row, which the next row likely shares
  std::set<std::string_view> semua_kunci_;
};

struct TotalBahan {
  std::string_view nama, satuan;
  double jumlah = 0;
};

}  // namespace

HasilTeks pengadaan_bahan_teks(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(cek_kontrak_pengadaan(db, proyek_id));
  const RabRingan rab = COBA(hitung_rab_ringan(db, proyek_id));
  const auto daftar_item = daftar_info_item(rab);
  std::unordered_map<std::string_view, InfoItem> info;
  for (const auto& i : daftar_item) info.try_emplace(i.item->id, i);

  PASTIKAN(susun_bahan_induk(db, proyek_id));
  DataBahan d;
  d.diminta_peta = COBA(jumlah_diminta(db, proyek_id));
  d.diminta = per_item<double>(d.diminta_peta, [](double x) { return x; });
  d.stok = COBA(hitung_stok(db, proyek_id));
  const auto satuan_beli = COBA(daftar_satuan_beli(db, proyek_id));
  for (const auto& [kunci, sb] : satuan_beli) PenulisJson(d.satuan_beli[kunci]).nilai(sb);
  d.varian = COBA(daftar_varian_besi(db, proyek_id));
  for (const auto& v : d.varian) {
    d.kunci_varian.push_back(v.kunci());
    d.teks_varian.push_back(teks_varian(d, v, d.kunci_varian.back()));
  }
  d.induk_besi = COBA(induk_varian_besi(db, proyek_id));
  d.besi_peta = COBA(kebutuhan_besi_versi(db, proyek_id));
  d.besi = per_item<const BeratKebutuhanBesi*>(d.besi_peta, [](const BeratKebutuhanBesi& b) { return &b; });
  const auto perlu = COBA(kebutuhan_bahan(db, proyek_id));

  BarisPekerjaan pekerjaan;
  std::unordered_map<std::string_view, TotalBahan> total;
  std::vector<const VarianBesi*> pilih;
  for (const auto& k : perlu) {
    if (d.induk_besi.contains(k.kunci)) {
      // The takeoff in force names the diameters of this item; without it
      // every active diameter of the parent stands for the analysis need.
      pilih.clear();
      for (size_t i = 0; i < d.varian.size(); ++i)
        if (cari_item(d.besi, k.item_id, d.kunci_varian[i])) pilih.push_back(&d.varian[i]);
      if (pilih.empty())
        for (const auto& v : d.varian)
          if (v.aktif && v.induk == k.kunci) pilih.push_back(&v);
      for (const VarianBesi* v : pilih) {
        const size_t i = size_t(v - d.varian.data());
        if (!pekerjaan.punya(k.item_id, d.kunci_varian[i]))
          baris_bahan_proyek(pekerjaan.tambah(k.item_id, d.kunci_varian[i]), d, k.item_id, i, &k.jumlah);
      }
    } else {
      PenulisJson w(pekerjaan.tambah(k.item_id, k.kunci));
      w.buka_objek();
      w.kunci("diminta").angka(diminta_item(d, k.item_id, k.kunci));
      w.kunci("kebutuhan").angka(k.jumlah);
      w.kunci("kode").teks(k.kunci);
      w.kunci("kunci").teks(k.kunci);
      w.kunci("nama").teks(k.nama);
      w.kunci("satuan").teks(k.satuan);
      tulis_satuan(w, d, k.kunci);
      w.tutup_objek();
    }
    auto [it, baru] = total.try_emplace(k.kunci, TotalBahan{k.nama, k.satuan, 0});
    it->second.jumlah += k.jumlah;
  }

  // Items that only the takeoff names, and diameters the analysis did not
  // bring: rows of the takeoff alone.
  std::unordered_map<std::string_view, size_t> varian_kunci;
  for (size_t i = 0; i < d.varian.size(); ++i) varian_kunci.try_emplace(d.kunci_varian[i], i);
  std::unordered_map<std::string_view, double> beli_varian;
  for (const auto& [kunci, berat] : d.besi_peta) {
    const auto& [item_id, vk] = kunci;
    beli_varian[vk] += berat.beli;
    auto v = varian_kunci.find(vk);
    if (v == varian_kunci.end() || pekerjaan.punya(item_id, vk)) continue;
    baris_bahan_proyek(pekerjaan.tambah(item_id, vk), d, item_id, v->second, nullptr);
  }

  auto stok_kunci = [&](std::string_view kunci) {
    auto it = d.stok.find(kunci);
    return it == d.stok.end() ? 0 : it->second.stok;
  };
  // The materials by key, byte order.
  std::vector<std::pair<std::string_view, const TotalBahan*>> urut_total;
  for (const auto& [kunci, t] : total) urut_total.emplace_back(kunci, &t);
  std::sort(urut_total.begin(), urut_total.end());
  TeksJson hasil;
  // Room for the whole reply at once (rows, then about 200 bytes an item
  // twice over): growing ten megabytes by doubling copies them again and
  // again.
  hasil.isi.reserve(pekerjaan.panjang_baris() + 400 * daftar_item.size() + 4096);
  PenulisJson w(hasil.isi);
  w.buka_objek();
  w.kunci("item");
  tulis_item(w, daftar_item);
  w.kunci("material").buka_larik();
  for (const auto& [kunci_lihat, t] : urut_total) {
    const std::string kunci(kunci_lihat);
    if (!d.induk_besi.contains(kunci)) {
      w.buka_objek();
      w.kunci("kebutuhan").angka(t->jumlah);
      w.kunci("kode").teks(kunci);
      w.kunci("kunci").teks(kunci);
      w.kunci("nama").teks(t->nama);
      w.kunci("satuan").teks(t->satuan);
      tulis_satuan(w, d, kunci);
      w.kunci("stok").angka(stok_kunci(kunci));
      w.tutup_objek();
      continue;
    }
    for (size_t i = 0; i < d.varian.size(); ++i) {
      const VarianBesi& v = d.varian[i];
      if (!v.aktif || v.induk != kunci) continue;
      const std::string& vk = d.kunci_varian[i];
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
  for (std::string_view kunci : pekerjaan.semua_kunci()) {
    auto it = satuan_beli.find(std::string(kunci));
    sb[std::string(kunci)] = it == satuan_beli.end() ? json::array() : it->second;
  }
  w.kunci("satuan_beli").nilai(sb);
  w.tutup_objek();
  return hasil;
}

}  // namespace kestrova
