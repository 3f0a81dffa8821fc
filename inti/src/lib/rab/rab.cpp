#include "inti/src/lib/rab/rab.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <charconv>
#include <cstdint>
#include <type_traits>

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/jumlah_tepat.hpp"
#include "inti/src/lib/penulis_json.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/lib/tanggal.hpp"

namespace kestrova {

HargaItem harga_item(const SumberHarga& s, const TabelHargaAhsp& tabel, double oh, double rhs) {
  return harga_item(s, s.ahsp_kode ? tabel.cari(*s.ahsp_kode) : nullptr, oh, rhs);
}

HargaItem harga_item(const SumberHarga& s, const HargaDasar* dasar, double oh, double rhs) {
  if (s.hs_kontrak) return {*s.hs_kontrak, *s.hs_kontrak > 0};
  if (s.hs_manual) return {*s.hs_manual, *s.hs_manual > 0};
  if (!s.ahsp_kode) return {0, false};
  const HargaDasar e = dasar ? *dasar : HargaDasar{0, false};
  double hs = (oh / 100 + 1) * e.dasar;
  if (rhs > 0) hs = std::round(hs / rhs) * rhs;
  return {hs, e.lengkap};
}

double bulat_ribuan(double total) { return std::round(total / 1000) * 1000; }

namespace {

// One priced item as the walk hands it on. The texts are views into the
// current row: valid only during the call.
struct ItemRab {
  std::string_view id, uraian, satuan;
  const std::optional<std::string>& kode;
  std::optional<std::string_view> jenis_biaya;
  const std::string* sumber;  // none: null
  std::optional<int64_t> mulai, durasi;
  std::optional<double> vol_kontrak;
  double volume, hs, jumlah;
  bool dibekukan, manual, lengkap;
  std::string_view romawi;  // the section's numeral; `no` is romawi.n
  uint64_t n;
};

struct TotalRab {
  double sub, ppn_persen, ppn, total, dibulatkan;
  int64_t jumlah_item, belum_berharga;
};

// VAT on the unrounded subtotal; only the grand total is rounded.
TotalRab total_rab(double sub, double ppn_persen, int64_t jumlah_item, int64_t belum_berharga) {
  const double ppn = (sub * ppn_persen) / 100;
  const double total = sub + ppn;
  return TotalRab{sub, ppn_persen, ppn, total, bulat_ribuan(total), jumlah_item, belum_berharga};
}

// What an item needs of its analysis, found with one look-up per item.
struct AnalisaItem {
  HargaDasar harga;
  std::string sumber;
  bool ada = false;      // a row of the analysis table (else: lines alone)
  bool berbaris = false;  // it has lines, so `harga` is its base price
};

// The computation itself, once for every form of its result: `tujuan`
// hears the count of items first (mulai), then each section as it begins
// (bagian_mulai), each of its items (item), its end with its sum
// (bagian_selesai), then the totals (selesai).
template <class Tujuan>
Bantu<void> jalani_rab(Db& db, std::string_view proyek_id, Tujuan& tujuan) {
  auto proyek = COBA(baca_proyek(db, proyek_id));

  // The count of items sizes what grows with them, made once: the reply,
  // and the table of analyses (a project has about one analysis per item;
  // the guess is capped, as many items may share few analyses).
  const auto jumlah = static_cast<size_t>(
      COBA(db.nilai<int64_t>("SELECT count(*) FROM item WHERE proyek_id = ?1", proyek_id)).value_or(0));
  tujuan.mulai(jumlah);
  PetaTeks<AnalisaItem> analisa;
  analisa.reserve(std::min<size_t>(jumlah, 1 << 16));
  {
    auto st = COBA(db.siapkan("SELECT kode, sumber FROM ahsp WHERE proyek_id = ?1"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) {
      AnalisaItem& a = analisa[st.kolom_teks_lihat(0)];
      a.sumber = st.kolom_teks_lihat(1);
      a.ada = true;
    }
  }
  PASTIKAN(jumlahkan_harga_ahsp(db, proyek_id, [&analisa](std::string_view kode) -> HargaDasar& {
    AnalisaItem& a = analisa[kode];
    a.berbaris = true;
    return a.harga;
  }));

  json bagian = COBA(db.semua("SELECT id, nama FROM bagian WHERE proyek_id = ?1 ORDER BY urut", proyek_id));

  // Naming the project too lets each section's items come straight off the
  // (proyek_id, bagian_id, urut) index; by section alone every section would
  // scan all items, and the cost would grow with sections × items.
  auto st = COBA(db.siapkan(
      "SELECT id, ahsp_kode, uraian, satuan, volume, hs_manual, jenis_biaya, mulai, durasi, "
      "hs_kontrak, vol_kontrak FROM item WHERE proyek_id = ?1 AND bagian_id = ?2 ORDER BY urut"));

  // Summed exactly and rounded once: the sum is then the same in whatever
  // order its items are added, so the summary kept by each change's own
  // items (perbarui_ringkas_rab) is this one to the last digit.
  JumlahTepat sub, jumlah_bagian;
  int64_t jumlah_item = 0;
  int64_t belum_berharga = 0;
  uint64_t k = 0;
  SumberHarga s;
  for (const auto& b : bagian) {
    ++k;
    const std::string romawi = angka_romawi(k);
    const std::string bagian_id = b.at("id").is_string() ? b.at("id").get<std::string>() : b.at("id").dump();
    st.ulang();
    PASTIKAN(st.ikat(1, proyek_id));
    PASTIKAN(st.ikat(2, bagian_id));
    tujuan.bagian_mulai(b);
    jumlah_bagian.kosongkan();
    uint64_t n = 0;
    while (COBA(st.langkah())) {
      ++n;
      if (auto k = st.kolom_teks_lihat_opsional(1)) s.ahsp_kode = *k;
      else s.ahsp_kode.reset();
      s.hs_manual = st.kolom_real_opsional(5);
      s.hs_kontrak = st.kolom_real_opsional(9);
      const AnalisaItem* a = s.ahsp_kode ? analisa.cari(*s.ahsp_kode) : nullptr;
      auto h = harga_item(s, a && a->berbaris ? &a->harga : nullptr, proyek.oh, proyek.rhs);
      double volume = st.kolom_real(4);
      double jumlah = h.hs * volume;
      jumlah_bagian.tambah(jumlah);
      sub.tambah(jumlah);
      ++jumlah_item;
      if (!h.lengkap) ++belum_berharga;

      const std::string* sumber_item = a && a->ada ? &a->sumber : nullptr;

      tujuan.item(ItemRab{
          .id = st.kolom_teks_lihat(0),
          .uraian = st.kolom_teks_lihat(2),
          .satuan = st.kolom_teks_lihat(3),
          .kode = s.ahsp_kode,
          .jenis_biaya = st.kolom_teks_lihat_opsional(6),
          .sumber = sumber_item,
          .mulai = st.kolom_int_opsional(7),
          .durasi = st.kolom_int_opsional(8),
          .vol_kontrak = st.kolom_real_opsional(10),
          .volume = volume,
          .hs = h.hs,
          .jumlah = jumlah,
          .dibekukan = s.hs_kontrak.has_value(),
          .manual = s.hs_manual.has_value(),
          .lengkap = h.lengkap,
          .romawi = romawi,
          .n = n,
      });
    }
    tujuan.bagian_selesai(b, romawi, jumlah_bagian.nilai());
  }

  tujuan.selesai(total_rab(sub.nilai(), proyek.ppn, jumlah_item, belum_berharga));
  return {};
}

std::string nomor_item(const ItemRab& it) {
  std::string no(it.romawi);
  no += '.';
  no += std::to_string(it.n);
  return no;
}

template <class T>
json atau_null(const std::optional<T>& v) {
  if (!v) return nullptr;
  if constexpr (std::is_same_v<T, std::string_view>) return std::string(*v);
  else return *v;
}

// The result as a json tree, for the engine's own readers of the estimate.
struct KePohon {
  json daftar_bagian = json::array();
  json items;
  json hasil = json::object();

  void mulai(size_t) {}
  void bagian_mulai(const json&) { items = json::array(); }
  void item(const ItemRab& it) {
    // Built in key order with a hint at the end: each member goes in
    // without a search of the object (this runs once per item of the
    // project on every recalculation).
    json::object_t o;
    auto isi = [&o](const char* kunci, json v) { o.emplace_hint(o.end(), kunci, std::move(v)); };
    isi("dibekukan", it.dibekukan);
    isi("durasi", atau_null(it.durasi));
    isi("hs", it.hs);
    isi("id", std::string(it.id));
    isi("jenis_biaya", atau_null(it.jenis_biaya));
    isi("jumlah", it.jumlah);
    isi("kode", atau_null(it.kode));
    isi("lengkap", it.lengkap);
    isi("manual", it.manual);
    isi("mulai", atau_null(it.mulai));
    isi("no", nomor_item(it));
    isi("satuan", std::string(it.satuan));
    isi("sumber", it.sumber ? json(*it.sumber) : json(nullptr));
    isi("uraian", std::string(it.uraian));
    isi("vol_kontrak", atau_null(it.vol_kontrak));
    isi("volume", it.volume);
    items.push_back(json(std::move(o)));
  }
  void bagian_selesai(const json& b, const std::string& romawi, double jumlah) {
    json o = json::object();
    o["id"] = b.at("id");
    o["no"] = romawi;
    o["nama"] = b.at("nama");
    o["item"] = std::move(items);
    o["jumlah"] = jumlah;
    daftar_bagian.push_back(std::move(o));
  }
  void selesai(const TotalRab& t) {
    hasil["bagian"] = std::move(daftar_bagian);
    hasil["sub"] = t.sub;
    hasil["ppn_persen"] = t.ppn_persen;
    hasil["ppn"] = t.ppn;
    hasil["total"] = t.total;
    hasil["dibulatkan"] = t.dibulatkan;
    hasil["terbilang"] = terbilang_rupiah(t.dibulatkan);
    hasil["jumlah_item"] = t.jumlah_item;
    hasil["belum_berharga"] = t.belum_berharga;
  }
};

// The same result written as JSON text as it goes, members in the sorted
// order of the tree: no tree, no copy of a row's texts.
struct KeTeks {
  std::string isi;
  PenulisJson w{isi};
  std::string no;  // kept: its room is reused item after item

  // Room for the whole reply at once (an item takes about 300 bytes):
  // growing a reply of megabytes by doubling copies it again and again into
  // fresh memory, which costs more than counting the items first.
  void mulai(size_t jumlah_item) { isi.reserve(jumlah_item * 320 + 1024); }
  void bagian_mulai(const json& b) {
    w.buka_objek();
    w.kunci("id").nilai(b.at("id"));
    w.kunci("item").buka_larik();
  }
  void item(const ItemRab& it) {
    w.buka_objek();
    w.kunci("dibekukan").logika(it.dibekukan);
    w.kunci("durasi").atau_kosong(it.durasi);
    w.kunci("hs").angka(it.hs);
    w.kunci("id").teks(it.id);
    w.kunci("jenis_biaya").atau_kosong(it.jenis_biaya);
    w.kunci("jumlah").angka(it.jumlah);
    w.kunci("kode").atau_kosong(it.kode);
    w.kunci("lengkap").logika(it.lengkap);
    w.kunci("manual").logika(it.manual);
    w.kunci("mulai").atau_kosong(it.mulai);
    no.assign(it.romawi);
    no += '.';
    char d[24];
    no.append(d, std::to_chars(d, d + sizeof d, it.n).ptr - d);
    w.kunci("no").teks(no);
    w.kunci("satuan").teks(it.satuan);
    if (it.sumber) w.kunci("sumber").teks(*it.sumber);
    else w.kunci("sumber").kosong();
    w.kunci("uraian").teks(it.uraian);
    w.kunci("vol_kontrak").atau_kosong(it.vol_kontrak);
    w.kunci("volume").angka(it.volume);
    w.tutup_objek();
  }
  void bagian_selesai(const json& b, const std::string& romawi, double jumlah) {
    w.tutup_larik();
    w.kunci("jumlah").angka(jumlah);
    w.kunci("nama").nilai(b.at("nama"));
    w.kunci("no").teks(romawi);
    w.tutup_objek();
  }
  void selesai(const TotalRab& t) {
    w.tutup_larik();
    w.kunci("belum_berharga").bulat(t.belum_berharga);
    w.kunci("dibulatkan").angka(t.dibulatkan);
    w.kunci("jumlah_item").bulat(t.jumlah_item);
    w.kunci("ppn").angka(t.ppn);
    w.kunci("ppn_persen").angka(t.ppn_persen);
    w.kunci("sub").angka(t.sub);
    w.kunci("terbilang").teks(terbilang_rupiah(t.dibulatkan));
    w.kunci("total").angka(t.total);
    w.tutup_objek();
  }
};

// Plain values, for the reports.
struct KeRingan {
  RabRingan hasil;
  const std::unordered_set<std::string>* hanya = nullptr;
  std::string kunci;  // the id looked up, one buffer for every item
  void mulai(size_t) {}
  void bagian_mulai(const json& b) {
    BagianRabRingan x;
    x.id = b.at("id");
    x.nama = b.at("nama");
    hasil.bagian.push_back(std::move(x));
  }
  void item(const ItemRab& it) {
    if (hanya && !hanya->contains(kunci.assign(it.id))) return;
    auto& d = hasil.bagian.back().item;
    ItemRabRingan& o = d.emplace_back();
    o.id = it.id;
    o.no = nomor_item(it);
    o.uraian = it.uraian;
    o.satuan = it.satuan;
    o.kode = it.kode;
    if (it.jenis_biaya) o.jenis_biaya = std::string(*it.jenis_biaya);
    if (it.sumber) o.sumber = *it.sumber;
    o.mulai = it.mulai;
    o.durasi = it.durasi;
    o.vol_kontrak = it.vol_kontrak;
    o.volume = it.volume;
    o.hs = it.hs;
    o.jumlah = it.jumlah;
    o.dibekukan = it.dibekukan;
    o.manual = it.manual;
    o.lengkap = it.lengkap;
  }
  void bagian_selesai(const json&, const std::string& romawi, double jumlah) {
    hasil.bagian.back().no = romawi;
    hasil.bagian.back().jumlah = jumlah;
  }
  void selesai(const TotalRab& t) {
    hasil.sub = t.sub;
    hasil.ppn_persen = t.ppn_persen;
    hasil.ppn = t.ppn;
    hasil.total = t.total;
    hasil.dibulatkan = t.dibulatkan;
    hasil.jumlah_item = t.jumlah_item;
    hasil.belum_berharga = t.belum_berharga;
  }
};

// Totals alone, for the list of projects.
struct KeRingkas {
  TotalRab t{};
  void mulai(size_t) {}
  void bagian_mulai(const json&) {}
  void item(const ItemRab&) {}
  void bagian_selesai(const json&, const std::string&, double) {}
  void selesai(const TotalRab& x) { t = x; }
};

}  // namespace

HasilOperasi hitung_rab(Db& db, std::string_view proyek_id) {
  KePohon pohon;
  PASTIKAN(jalani_rab(db, proyek_id, pohon));
  return std::move(pohon.hasil);
}

Bantu<std::string> hitung_rab_teks(Db& db, std::string_view proyek_id) {
  KeTeks teks;
  teks.w.buka_objek();
  teks.w.kunci("bagian").buka_larik();
  PASTIKAN(jalani_rab(db, proyek_id, teks));
  return std::move(teks.isi);
}

Bantu<RabRingan> hitung_rab_ringan(Db& db, std::string_view proyek_id, const std::unordered_set<std::string>* hanya) {
  KeRingan r;
  r.hanya = hanya;
  PASTIKAN(jalani_rab(db, proyek_id, r));
  return std::move(r.hasil);
}

Bantu<RingkasRab> ringkas_rab(Db& db, std::string_view proyek_id) {
  KeRingkas r;
  PASTIKAN(jalani_rab(db, proyek_id, r));
  return RingkasRab{r.t.total, r.t.jumlah_item, r.t.sub, r.t.dibulatkan};
}

namespace {

// What the triggers noted for a project since its sum was last brought up
// to date.
struct Catatan {
  std::unordered_set<std::string> item, analisa, harga;
};

Bantu<Catatan> baca_catatan(Db& db, std::string_view proyek_id) {
  Catatan c;
  auto st = COBA(db.siapkan("SELECT jenis, kunci FROM rab_kotor WHERE proyek_id = ?1"));
  PASTIKAN(st.ikat(1, proyek_id));
  while (COBA(st.langkah())) {
    const std::string_view jenis = st.kolom_teks_lihat(0);
    auto& ke = jenis == "i" ? c.item : jenis == "a" ? c.analisa : c.harga;
    ke.emplace(st.kolom_teks_lihat(1));
  }
  return c;
}

// The items the notes reach: those noted, and those priced by an analysis
// whose lines changed or that uses a component whose price changed; none
// when they (or those analyses) come to more than `batas`: the whole
// estimate is priced then.
Bantu<std::optional<std::unordered_set<std::string>>> item_tercapai(Db& db, std::string_view proyek_id, Catatan& c,
                                                                   size_t batas) {
  {
    auto st = COBA(db.siapkan("SELECT ahsp_kode FROM ahsp_komp WHERE proyek_id = ?1 AND kode = ?2"));
    for (const auto& h : c.harga) {
      st.ulang();
      PASTIKAN(st.ikat_semua(proyek_id, h));
      while (COBA(st.langkah())) {
        c.analisa.emplace(st.kolom_teks_lihat(0));
        if (c.analisa.size() > batas) return std::optional<std::unordered_set<std::string>>();
      }
    }
  }
  std::unordered_set<std::string> item = c.item;
  auto st = COBA(db.siapkan("SELECT id FROM item WHERE proyek_id = ?1 AND ahsp_kode = ?2"));
  for (const auto& a : c.analisa) {
    st.ulang();
    PASTIKAN(st.ikat_semua(proyek_id, a));
    while (COBA(st.langkah())) {
      item.emplace(st.kolom_teks_lihat(0));
      if (item.size() > batas) return std::optional<std::unordered_set<std::string>>();
    }
  }
  return std::optional(std::move(item));
}

// The base price of one analysis, added as the whole estimate adds it
// (jumlahkan_harga_ahsp): lines in their order, a component without a price
// at 0; none for an analysis without lines.
Bantu<std::optional<HargaDasar>> harga_dasar_satu(Db& db, std::string_view proyek_id, std::string_view kode) {
  auto st = COBA(db.siapkan(
      "SELECT k.koef, h.harga FROM ahsp_komp k LEFT JOIN harga h ON h.proyek_id = ?1 AND h.kode = k.kode "
      "WHERE k.proyek_id = ?1 AND k.ahsp_kode = ?2 ORDER BY k.urut"));
  PASTIKAN(st.ikat_semua(proyek_id, kode));
  std::optional<HargaDasar> e;
  while (COBA(st.langkah())) {
    if (!e) e.emplace();
    tambah_baris_harga(*e, st.kolom_real(0), st.kolom_null(1) ? 0.0 : st.kolom_real(1));
  }
  return e;
}

// The kept sum brought up to date item by item: each item read with its
// kept amount (if it was counted) and, if it still counts in the estimate
// (its project's item in one of its project's sections), priced again; the
// kept amount follows. Kept amounts are written only where they changed.
class Penghitung {
 public:
  Penghitung(Db& db, std::string_view proyek_id, const ParameterProyek& proyek, JumlahTepat& sub, int64_t& jumlah_item)
      : db_(db), proyek_id_(proyek_id), proyek_(proyek), sub_(sub), jumlah_item_(jumlah_item) {}

  Bantu<void> siapkan() {
    simpan_ = COBA(db_.siapkan(
        "INSERT INTO rab_jumlah_item(proyek_id, item_id, jumlah) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (proyek_id, item_id) DO UPDATE SET jumlah = excluded.jumlah"));
    buang_ = COBA(db_.siapkan("DELETE FROM rab_jumlah_item WHERE proyek_id = ?1 AND item_id = ?2"));
    return {};
  }

  // The current row of a statement whose columns from `k` are the kept
  // amount, whether the item counts, its analysis code, volume, price by
  // hand and contract price.
  Bantu<void> hitung(const Pernyataan& st, int k, std::string_view id, const HargaDasar* dasar) {
    const std::optional<double> lama = st.kolom_real_opsional(k);
    std::optional<double> baru;
    if (st.kolom_int(k + 1) != 0) {
      if (auto kode = st.kolom_teks_lihat_opsional(k + 2)) s_.ahsp_kode = std::string(*kode);
      else s_.ahsp_kode.reset();
      s_.hs_manual = st.kolom_real_opsional(k + 4);
      s_.hs_kontrak = st.kolom_real_opsional(k + 5);
      baru = harga_item(s_, dasar, proyek_.oh, proyek_.rhs).hs * st.kolom_real(k + 3);
    }
    if (lama) {
      sub_.kurang(*lama);
      --jumlah_item_;
    }
    if (baru) {
      sub_.tambah(*baru);
      ++jumlah_item_;
    }
    if (baru && !(lama && std::bit_cast<uint64_t>(*lama) == std::bit_cast<uint64_t>(*baru))) {
      simpan_.ulang();
      PASTIKAN(simpan_.ikat_semua(proyek_id_, id, *baru));
      while (COBA(simpan_.langkah())) {
      }
    } else if (!baru && lama) {
      buang_.ulang();
      PASTIKAN(buang_.ikat_semua(proyek_id_, id));
      while (COBA(buang_.langkah())) {
      }
    }
    return {};
  }

 private:
  Db& db_;
  std::string_view proyek_id_;
  const ParameterProyek& proyek_;
  JumlahTepat& sub_;
  int64_t& jumlah_item_;
  SumberHarga s_;
  Pernyataan simpan_, buang_;
};

constexpr std::string_view KOLOM_ITEM_KOTOR =
    "s.jumlah, b.id IS NOT NULL, i.ahsp_kode, i.volume, i.hs_manual, i.hs_kontrak ";
constexpr std::string_view SAMBUNG_ITEM_KOTOR =
    "LEFT JOIN bagian b ON b.id = i.bagian_id AND b.proyek_id = ?1 "
    "LEFT JOIN rab_jumlah_item s ON s.proyek_id = ?1 AND s.item_id = ";

// Every item of the project priced again in one read, the base prices of
// every analysis in another, as the whole estimate reads them; then the
// noted items that are no longer the project's. In the order of their ids,
// the kept amounts' own order: a kept sum made afresh is written as one
// growing run of pages, not scattered over the whole table.
Bantu<void> hitung_semua(Db& db, std::string_view proyek_id, Penghitung& h, const Catatan& c) {
  const TabelHargaAhsp dasar = COBA(harga_ahsp(db, proyek_id));
  std::unordered_set<std::string> terbaca;
  auto st = COBA(db.siapkan(std::string("SELECT i.id, ") + std::string(KOLOM_ITEM_KOTOR) + "FROM item i " +
                            std::string(SAMBUNG_ITEM_KOTOR) + "i.id WHERE i.proyek_id = ?1 ORDER BY i.id"));
  PASTIKAN(st.ikat(1, proyek_id));
  while (COBA(st.langkah())) {
    const std::string_view id = st.kolom_teks_lihat(0);
    auto kode = st.kolom_teks_lihat_opsional(3);
    PASTIKAN(h.hitung(st, 1, id, kode ? dasar.cari(*kode) : nullptr));
    if (c.item.contains(std::string(id))) terbaca.emplace(id);
  }
  for (const auto& id : c.item)
    if (!terbaca.contains(id)) {
      auto lain = COBA(db.siapkan(std::string("SELECT ") + std::string(KOLOM_ITEM_KOTOR) +
                                  "FROM (SELECT ?2 AS id) d LEFT JOIN item i ON i.id = d.id AND i.proyek_id = ?1 " +
                                  std::string(SAMBUNG_ITEM_KOTOR) + "d.id"));
      PASTIKAN(lain.ikat_semua(proyek_id, id));
      if (COBA(lain.langkah())) PASTIKAN(h.hitung(lain, 0, id, nullptr));
    }
  return {};
}

// Only the items the notes reach, each read by its id, the base price of
// each analysis they use read once.
Bantu<void> hitung_sebagian(Db& db, std::string_view proyek_id, Penghitung& h,
                            const std::unordered_set<std::string>& item) {
  PetaTeks<std::optional<HargaDasar>> dasar;
  auto st = COBA(db.siapkan(std::string("SELECT ") + std::string(KOLOM_ITEM_KOTOR) +
                            "FROM (SELECT ?2 AS id) d LEFT JOIN item i ON i.id = d.id AND i.proyek_id = ?1 " +
                            std::string(SAMBUNG_ITEM_KOTOR) + "d.id"));
  for (const auto& id : item) {
    st.ulang();
    PASTIKAN(st.ikat_semua(proyek_id, id));
    if (!COBA(st.langkah())) continue;
    const HargaDasar* d = nullptr;
    if (auto kode = st.kolom_teks_lihat_opsional(2); kode && st.kolom_int(1) != 0) {
      const std::optional<HargaDasar>* e = dasar.cari(*kode);
      if (!e) e = &(dasar[*kode] = COBA(harga_dasar_satu(db, proyek_id, *kode)));
      if (*e) d = &**e;
    }
    PASTIKAN(h.hitung(st, 0, id, d));
  }
  return {};
}

}  // namespace

Bantu<RingkasRab> perbarui_ringkas_rab(Db& db, std::string_view proyek_id) {
  const auto proyek = COBA(baca_proyek(db, proyek_id));
  JumlahTepat sub;
  int64_t jumlah_item = 0;
  std::optional<JumlahTepat> tersimpan;
  {
    auto st = COBA(db.siapkan("SELECT jumlah, jumlah_item FROM rab_jumlah WHERE proyek_id = ?1"));
    PASTIKAN(st.ikat(1, proyek_id));
    if (COBA(st.langkah())) {
      tersimpan = JumlahTepat::dari_bita(st.kolom_blob(0));
      jumlah_item = st.kolom_int(1);
    }
  }
  Catatan catatan;
  if (tersimpan) {
    sub = *tersimpan;
    catatan = COBA(baca_catatan(db, proyek_id));
  } else {
    // Not kept yet (or dropped): every item is priced once, and from now on
    // the triggers note what changes.
    jumlah_item = 0;
    PASTIKAN(db.ubah("DELETE FROM rab_jumlah_item WHERE proyek_id = ?1", proyek_id));
    PASTIKAN(db.ubah("DELETE FROM rab_kotor WHERE proyek_id = ?1", proyek_id));
    PASTIKAN(db.ubah("INSERT OR REPLACE INTO rab_jumlah(proyek_id, jumlah, jumlah_item) VALUES (?1, x'', 0)",
                     proyek_id));
  }
  const bool ada = !tersimpan || !catatan.item.empty() || !catatan.analisa.empty() || !catatan.harga.empty();
  if (ada) {
    Penghitung h(db, proyek_id, proyek, sub, jumlah_item);
    PASTIKAN(h.siapkan());
    // Past an eighth of the estimate, one read of every item costs less
    // than reading each by its id.
    std::optional<std::unordered_set<std::string>> item;
    if (tersimpan)
      item = COBA(item_tercapai(db, proyek_id, catatan, std::max<size_t>(1'000, static_cast<size_t>(jumlah_item) / 8)));
    if (item) PASTIKAN(hitung_sebagian(db, proyek_id, h, *item));
    else PASTIKAN(hitung_semua(db, proyek_id, h, catatan));
    PASTIKAN(db.ubah("DELETE FROM rab_kotor WHERE proyek_id = ?1", proyek_id));
    PASTIKAN(db.ubah("UPDATE rab_jumlah SET jumlah = ?2, jumlah_item = ?3 WHERE proyek_id = ?1", proyek_id,
                     Blob(sub.bita()), jumlah_item));
  }
  const TotalRab t = total_rab(sub.nilai(), proyek.ppn, jumlah_item, 0);
  return RingkasRab{t.total, t.jumlah_item, t.sub, t.dibulatkan};
}

Bantu<RingkasRab> cek_jumlah_rab(Db& db, std::string_view proyek_id) {
  RingkasRab r = COBA(perbarui_ringkas_rab(db, proyek_id));
  if (auto t = tolak_jumlah(std::max(std::fabs(r.sub), std::fabs(r.total)), "RAB proyek ini"))
    return galat_bantu(std::move(*t));
  return r;
}

Bantu<void> simpan_ringkas_rab(Db& db, std::string_view proyek_id, int64_t revisi, const RingkasRab& rab) {
  return db.ubah(
      "INSERT INTO rab_ringkas(proyek_id, revisi, total, jumlah_item) VALUES (?1, ?2, ?3, ?4) "
      "ON CONFLICT(proyek_id) DO UPDATE SET revisi = excluded.revisi, total = excluded.total, "
      "jumlah_item = excluded.jumlah_item",
      proyek_id, revisi, rab.total, rab.jumlah_item);
}

HasilOperasi proyek_hitung(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Proyek"));
  return hitung_rab(db, id);
}

HasilTeks proyek_hitung_teks(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Proyek"));
  return TeksJson{COBA(hitung_rab_teks(db, id))};
}

}  // namespace kestrova
