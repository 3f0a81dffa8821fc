// The RAB computation: priced sections and items, subtotal, VAT, the rounded total and its words.
#include "inti/src/rab/rab.hpp"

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
  uint32_t sumber = 0;    // 1 + its source's place among the texts; 0: a row of lines alone
  bool berbaris = false;  // it has lines, so `harga` is its base price
};

// The computation itself, once for every form of its result: `tujuan`
// hears the count of items first (mulai), then each section as it begins
// (bagian_mulai), each of its items (item), its end with its sum
// (bagian_selesai), then the totals (selesai).
template <class Tujuan>
Bantu<void> jalani_rab(Db& db, std::string_view proyek_id, Tujuan& tujuan) {
  auto proyek = COBA(baca_proyek(db, proyek_id));

  // The counts of items and of analyses size what grows with them, made
  // once: the reply, and the table of analyses (a table that grows while
  // it fills is copied anew at each doubling).
  size_t jumlah = 0, jumlah_analisa = 0;
  {
    auto st = COBA(db.siapkan(
        "SELECT (SELECT count(*) FROM item WHERE proyek_id = ?1), (SELECT count(*) FROM ahsp WHERE proyek_id = ?1)"));
    PASTIKAN(st.ikat(1, proyek_id));
    if (COBA(st.langkah())) {
      jumlah = static_cast<size_t>(std::max<int64_t>(st.kolom_int(0), 0));
      jumlah_analisa = static_cast<size_t>(std::max<int64_t>(st.kolom_int(1), 0));
    }
  }
  tujuan.mulai(jumlah);
  PetaTeks<AnalisaItem> analisa;
  analisa.reserve(jumlah_analisa);
  // An analysis's source is one of a few texts: each entry names its text
  // among them, which keeps an entry of the table (one per analysis, looked
  // up at random once per item) to 56 bytes, less than a cache line.
  std::vector<std::string> sumber;
  {
    PetaTeks<uint32_t> nomor_sumber;
    auto st = COBA(db.siapkan("SELECT kode, sumber FROM ahsp WHERE proyek_id = ?1"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) {
      const std::string_view s = st.kolom_teks_lihat(1);
      uint32_t& nomor = nomor_sumber[s];
      if (nomor == 0) {
        sumber.emplace_back(s);
        nomor = static_cast<uint32_t>(sumber.size());
      }
      AnalisaItem& a = analisa[st.kolom_teks_lihat(0)];
      a.sumber = nomor;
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
  JumlahEksak sub, jumlah_bagian;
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

      const std::string* sumber_item = a && a->sumber ? &sumber[a->sumber - 1] : nullptr;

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
  // A part of the estimate (the rows a screen draws first, or the rest):
  // only the items in the range, and the sections that hold any of them
  // (an empty section goes with the part its place falls in, the last
  // part when it stands at the end). Each section of a part is written
  // into `bagian` first, and joins the reply if it belongs there.
  std::optional<RentangBaris> rentang;
  int64_t revisi = 0;
  std::string bagian;
  std::optional<PenulisJson> wb;
  size_t ke = 0, awal_bagian = 0, jumlah_bagian = 0, jumlah_semua = 0;
  PenulisJson& t() { return rentang ? *wb : w; }

  // Room for the whole reply at once (an item takes about 300 bytes):
  // growing a reply of megabytes by doubling copies it again and again into
  // fresh memory, which costs more than counting the items first.
  void mulai(size_t jumlah_item) {
    jumlah_semua = jumlah_item;
    const size_t n = rentang ? std::min(jumlah_item, rentang->sampai - std::min(rentang->sampai, rentang->dari)) : jumlah_item;
    isi.reserve(n * 320 + 1024);
  }
  void bagian_mulai(const json& b) {
    ++jumlah_bagian;
    awal_bagian = ke;
    if (rentang) {
      bagian.clear();
      wb.emplace(bagian);
    }
    t().buka_objek();
    t().kunci("id").nilai(b.at("id"));
    t().kunci("item").buka_larik();
  }
  void item(const ItemRab& it) {
    const size_t i = ke++;
    if (rentang && (i < rentang->dari || i >= rentang->sampai)) return;
    PenulisJson& w = t();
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
    PenulisJson& w = t();
    w.tutup_larik();
    // In a part, a section split between two parts says how many items it
    // has in all.
    if (rentang) w.kunci("item_jumlah").bulat(static_cast<int64_t>(ke - awal_bagian));
    w.kunci("jumlah").angka(jumlah);
    w.kunci("nama").nilai(b.at("nama"));
    w.kunci("no").teks(romawi);
    w.tutup_objek();
    if (!rentang) return;
    const size_t a = awal_bagian, z = ke, dari = rentang->dari, sampai = rentang->sampai;
    const bool masuk = a < z ? a < sampai && z > dari : dari <= a && (a < sampai || sampai >= jumlah_semua);
    if (masuk) this->w.mentah(bagian);
  }
  void selesai(const TotalRab& t) {
    w.tutup_larik();
    if (rentang) w.kunci("bagian_jumlah").bulat(static_cast<int64_t>(jumlah_bagian));
    w.kunci("belum_berharga").bulat(t.belum_berharga);
    w.kunci("dibulatkan").angka(t.dibulatkan);
    if (rentang) w.kunci("item_revisi").bulat(revisi);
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

Bantu<std::string> hitung_rab_teks(Db& db, std::string_view proyek_id, const std::optional<RentangBaris>& rentang) {
  KeTeks teks;
  teks.rentang = rentang;
  if (rentang) teks.revisi = COBA(revisi_proyek(db, proyek_id));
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
// to date: items, analyses whose lines changed, component prices, and the
// project's overhead or rounding (every analysis).
struct Catatan {
  std::unordered_set<std::string> item, analisa, harga;
  bool semua_analisa = false;
};

Bantu<Catatan> baca_catatan(Db& db, std::string_view proyek_id) {
  Catatan c;
  auto st = COBA(db.siapkan("SELECT jenis, kunci FROM rab_kotor WHERE proyek_id = ?1"));
  PASTIKAN(st.ikat(1, proyek_id));
  while (COBA(st.langkah())) {
    const std::string_view jenis = st.kolom_teks_lihat(0);
    if (jenis == "p") c.semua_analisa = true;
    else (jenis == "i" ? c.item : jenis == "a" ? c.analisa : c.harga).emplace(st.kolom_teks_lihat(1));
  }
  return c;
}

bool sama_bit(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

// What prices one item: its analysis's unit price when neither a contract
// price nor a price by hand stands before it. The same branches and the
// same product as harga_item(…).hs × volume, so the same number.
struct Masukan {
  std::optional<std::string> kode;
  double volume = 0;
  std::optional<double> hs_manual, hs_kontrak;
  bool pakai_analisa() const { return kode && !hs_kontrak && !hs_manual; }
  double jumlah(double hs_analisa) const {
    const double hs = hs_kontrak ? *hs_kontrak : hs_manual ? *hs_manual : kode ? hs_analisa : 0.0;
    return hs * volume;
  }
  bool operator==(const Masukan& o) const {
    auto sama = [](const std::optional<double>& a, const std::optional<double>& b) {
      return a.has_value() == b.has_value() && (!a || sama_bit(*a, *b));
    };
    return kode == o.kode && sama_bit(volume, o.volume) && sama(hs_manual, o.hs_manual) && sama(hs_kontrak, o.hs_kontrak);
  }
};

// Columns `k`… of a row: analysis code, volume, price by hand, contract price.
Masukan baca_masukan(const Pernyataan& st, int k) {
  Masukan m;
  if (auto kode = st.kolom_teks_lihat_opsional(k)) m.kode = std::string(*kode);
  m.volume = st.kolom_real(k + 1);
  m.hs_manual = st.kolom_real_opsional(k + 2);
  m.hs_kontrak = st.kolom_real_opsional(k + 3);
  return m;
}

// The unit price an analysis gives its items, from its base price (none:
// an analysis without lines).
double hs_analisa(const HargaDasar* dasar, const ParameterProyek& p, std::string_view kode) {
  SumberHarga s;
  s.ahsp_kode = std::string(kode);
  return harga_item(s, dasar, p.oh, p.rhs).hs;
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

// The kept state of one project's sum: the exact sum and count of its
// counted items, what priced each item when it was last counted
// (rab_jumlah_item) and the unit price each analysis gave then
// (rab_jumlah_analisa). An item's kept amount is never stored: it follows
// from what priced it and its analysis's kept price, so a new price of an
// analysis moves the sum by its items without writing any of them.
class JumlahKept {
 public:
  JumlahKept(Db& db, std::string_view proyek_id, const ParameterProyek& p) : db_(db), id_(proyek_id), p_(p) {}

  JumlahEksak sub;
  int64_t jumlah_item = 0;

  // The kept unit price of an analysis; none when none is kept.
  Bantu<std::optional<double>> hs_lama(const std::string& kode) {
    if (auto it = lama_.find(kode); it != lama_.end()) return it->second;
    if (semua_lama) return std::nullopt;
    auto v = COBA(db_.nilai<double>("SELECT hs FROM rab_jumlah_analisa WHERE proyek_id = ?1 AND kode = ?2", id_, kode));
    lama_[kode] = v;
    return v;
  }
  // Its unit price now: computed once (and kept when it differs).
  Bantu<double> hs_baru(const std::string& kode) {
    if (auto it = baru_.find(kode); it != baru_.end()) return it->second;
    const auto dasar = COBA(harga_dasar_satu(db_, id_, kode));
    const double h = hs_analisa(dasar ? &*dasar : nullptr, p_, kode);
    baru_[kode] = h;
    return h;
  }
  void atur_baru(const std::string& kode, double h) { baru_[kode] = h; }
  // The unit price now already worked out for an analysis; none yet.
  const double* baru_ada(const std::string& kode) const {
    auto it = baru_.find(kode);
    return it == baru_.end() ? nullptr : &it->second;
  }
  void atur_lama(const std::string& kode, double h) { lama_[kode] = h; }
  // The price now of an analysis whose lines or prices did not change: the
  // kept one, else computed.
  Bantu<double> hs_kini(const std::string& kode, bool berubah) {
    if (!berubah)
      if (auto h = COBA(hs_lama(kode))) return *h;
    return hs_baru(kode);
  }

  // Every kept price in one read of the project's range, and the prices
  // now of `kode` from one read of every line: for a change that reaches
  // many analyses, where a look-up of each would cost more.
  Bantu<void> muat_banyak(const std::unordered_set<std::string>& kode) {
    {
      auto st = COBA(db_.siapkan("SELECT kode, hs FROM rab_jumlah_analisa WHERE proyek_id = ?1"));
      PASTIKAN(st.ikat(1, id_));
      while (COBA(st.langkah())) lama_[std::string(st.kolom_teks_lihat(0))] = st.kolom_real(1);
      semua_lama = true;
    }
    const TabelHargaAhsp dasar = COBA(harga_ahsp(db_, id_));
    for (const std::string& k : kode)
      if (!baru_.contains(k)) baru_[k] = hs_analisa(dasar.cari(k), p_, k);
    return {};
  }

  // Every analysis priced anew written back where its price moved. After
  // the kept prices were read whole (semua_lama), one missing is not kept.
  bool semua_lama = false;
  Bantu<void> simpan_analisa() {
    auto tambah = COBA(db_.siapkan("INSERT INTO rab_jumlah_analisa(proyek_id, kode, hs) VALUES (?1, ?2, ?3)"));
    auto ganti = COBA(db_.siapkan("UPDATE rab_jumlah_analisa SET hs = ?3 WHERE proyek_id = ?1 AND kode = ?2"));
    struct Tulis {
      std::string_view kode;
      double h;
      bool ada;  // a kept price stands: replaced in place
    };
    std::vector<Tulis> tulis;
    for (const auto& [kode, h] : baru_) {
      const auto lama = COBA(hs_lama(kode));
      if (!lama || !sama_bit(*lama, h)) tulis.push_back({kode, h, lama.has_value()});
    }
    // In the order of their key: a price that moves thousands of analyses
    // writes one run of pages.
    std::sort(tulis.begin(), tulis.end(), [](const Tulis& a, const Tulis& b) { return a.kode < b.kode; });
    for (const Tulis& t : tulis) {
      Pernyataan& st = t.ada ? ganti : tambah;
      st.ulang();
      PASTIKAN(st.ikat_semua(id_, t.kode, t.h));
      while (COBA(st.langkah())) {
      }
    }
    return {};
  }

  // An item's kept inputs replaced (or dropped).
  Bantu<void> simpan_item(std::string_view item_id, const std::optional<Masukan>& m) {
    if (!m) return db_.ubah("DELETE FROM rab_jumlah_item WHERE proyek_id = ?1 AND item_id = ?2", id_, item_id);
    return db_.ubah(
        "INSERT INTO rab_jumlah_item(proyek_id, item_id, kode, volume, hs_manual, hs_kontrak) VALUES (?1, ?2, ?3, ?4, "
        "?5, ?6) ON CONFLICT (proyek_id, item_id) DO UPDATE SET kode = excluded.kode, volume = excluded.volume, "
        "hs_manual = excluded.hs_manual, hs_kontrak = excluded.hs_kontrak",
        id_, item_id, m->kode, m->volume, m->hs_manual, m->hs_kontrak);
  }

 private:
  Db& db_;
  std::string_view id_;
  const ParameterProyek& p_;
  std::unordered_map<std::string, std::optional<double>> lama_;
  std::unordered_map<std::string, double> baru_;
};

constexpr std::string_view KOLOM_KINI =
    "b.id IS NOT NULL, i.ahsp_kode, i.volume, i.hs_manual, i.hs_kontrak, "
    "s.item_id IS NOT NULL, s.kode, s.volume, s.hs_manual, s.hs_kontrak ";
constexpr std::string_view SAMBUNG_KINI =
    "LEFT JOIN bagian b ON b.id = i.bagian_id AND b.proyek_id = ?1 "
    "LEFT JOIN rab_jumlah_item s ON s.proyek_id = ?1 AND s.item_id = ";

// Every item priced afresh in one read, every analysis's price from one
// read of the lines, as the whole estimate reads them: the sum made again
// from nothing, the kept inputs written only where they moved.
Bantu<void> hitung_semua(Db& db, std::string_view proyek_id, const ParameterProyek& p, JumlahKept& k) {
  const TabelHargaAhsp dasar = COBA(harga_ahsp(db, proyek_id));
  k.sub.kosongkan();
  k.jumlah_item = 0;
  {
    auto st = COBA(db.siapkan("SELECT kode, hs FROM rab_jumlah_analisa WHERE proyek_id = ?1"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) {
      const std::string kode(st.kolom_teks_lihat(0));
      k.atur_lama(kode, st.kolom_real(1));
      k.atur_baru(kode, hs_analisa(dasar.cari(kode), p, kode));
    }
    k.semua_lama = true;
  }
  // What is kept and the project's sections, each in one read of its own
  // range in stored order, then the items along their sections: looked up
  // item by item in the kept rows and the sections, each read was a random
  // search in a table of every project's.
  PetaTeks<Masukan> kept;
  {
    auto st = COBA(db.siapkan(
        "SELECT item_id, kode, volume, hs_manual, hs_kontrak FROM rab_jumlah_item WHERE proyek_id = ?1"));
    PASTIKAN(st.ikat(1, proyek_id));
    kept.reserve(static_cast<size_t>(std::max<int64_t>(k.jumlah_item, 0)));
    while (COBA(st.langkah())) kept[st.kolom_teks_lihat(0)] = baca_masukan(st, 1);
  }
  PetaTeks<bool> bagian;
  {
    auto st = COBA(db.siapkan("SELECT id FROM bagian WHERE proyek_id = ?1"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) bagian[st.kolom_teks_lihat(0)] = true;
  }
  auto st = COBA(db.siapkan(
      "SELECT id, bagian_id, ahsp_kode, volume, hs_manual, hs_kontrak FROM item INDEXED BY item_proyek "
      "WHERE proyek_id = ?1"));
  PASTIKAN(st.ikat(1, proyek_id));
  std::vector<std::pair<std::string, std::optional<Masukan>>> tulis;
  size_t dibaca = 0;  // items whose kept row was found
  while (COBA(st.langkah())) {
    const std::string_view id = st.kolom_teks_lihat(0);
    const Masukan* lama = kept.cari(id);
    dibaca += lama != nullptr;
    if (!bagian.cari(st.kolom_teks_lihat(1))) {
      if (lama) tulis.emplace_back(id, std::nullopt);
      continue;
    }
    Masukan m = baca_masukan(st, 2);
    double h = 0;
    if (m.pakai_analisa()) {
      // Once per analysis, however many items it prices.
      if (const double* ada = k.baru_ada(*m.kode)) {
        h = *ada;
      } else {
        h = hs_analisa(dasar.cari(*m.kode), p, *m.kode);
        k.atur_baru(*m.kode, h);
      }
    }
    k.sub.tambah(m.jumlah(h));
    ++k.jumlah_item;
    if (!lama || !(*lama == m)) tulis.emplace_back(id, std::move(m));
  }
  // Written after the read, in the order of the ids: the kept inputs' own
  // order, so a sum made afresh writes one growing run of pages.
  std::sort(tulis.begin(), tulis.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [id, m] : tulis) PASTIKAN(k.simpan_item(id, m));
  // Kept inputs of items no longer the project's: the kept rows that no
  // item of the project found.
  if (kept.size() > dibaca) {
    std::vector<std::string> hilang;
    auto s = COBA(db.siapkan(
        "SELECT s.item_id FROM rab_jumlah_item s LEFT JOIN item i ON i.id = s.item_id AND i.proyek_id = ?1 "
        "WHERE s.proyek_id = ?1 AND i.id IS NULL"));
    PASTIKAN(s.ikat(1, proyek_id));
    while (COBA(s.langkah())) hilang.emplace_back(s.kolom_teks_lihat(0));
    for (const auto& id : hilang) PASTIKAN(k.simpan_item(id, std::nullopt));
  }
  return k.simpan_analisa();
}

// Only what the notes reach: each analysis priced anew moves the sum by its
// kept items (read, not written), each noted item is priced anew against
// what priced it when it was kept. None when the notes reach too many items
// (an eighth of the estimate): the whole estimate is priced then. A price
// that many analyses use (a foreman's wage) prices them all from one read
// of the lines and moves the kept items in one read of their range.
Bantu<bool> hitung_sebagian(Db& db, std::string_view proyek_id, Catatan& c, JumlahKept& k, size_t batas) {
  if (c.semua_analisa || c.item.size() > batas) return false;
  {
    auto st = COBA(db.siapkan("SELECT ahsp_kode FROM ahsp_komp WHERE proyek_id = ?1 AND kode = ?2"));
    for (const auto& h : c.harga) {
      st.ulang();
      PASTIKAN(st.ikat_semua(proyek_id, h));
      while (COBA(st.langkah())) c.analisa.emplace(st.kolom_teks_lihat(0));
    }
  }
  // An analysis looked up alone costs about as much as reading the lines
  // of thirty items in one pass.
  if (c.analisa.size() > std::max<size_t>(32, static_cast<size_t>(std::max<int64_t>(k.jumlah_item, 0)) / 32))
    PASTIKAN(k.muat_banyak(c.analisa));
  // Analyses priced anew: their kept items that the notes do not name, at
  // the old price out and the new one in.
  {
    struct Geser {
      double lama, baru;
    };
    PetaTeks<Geser> geser;
    std::vector<std::string_view> kode_geser;
    for (const auto& kode : c.analisa) {
      const auto lama = COBA(k.hs_lama(kode));
      const double baru = COBA(k.hs_baru(kode));
      if (!lama || sama_bit(*lama, baru)) continue;
      geser[kode] = Geser{*lama, baru};
      kode_geser.push_back(kode);
    }
    auto pindah = [&](std::string_view item_id, const Geser& g, double v) {
      if (!c.item.empty() && c.item.contains(std::string(item_id))) return;
      k.sub.kurang(g.lama * v);
      k.sub.tambah(g.baru * v);
    };
    // Read by their analysis, each kept item is a look-up of its row; past
    // an eighth of the estimate one read of every kept row in its stored
    // order costs less (a component every analysis uses: every item). The
    // count reads the index alone and stops at that eighth.
    int64_t dicapai = 0;
    if (!kode_geser.empty()) {
      auto st = COBA(db.siapkan(
          "SELECT count(*) FROM (SELECT 1 FROM rab_jumlah_item INDEXED BY rab_jumlah_item_kode WHERE proyek_id = ?1 "
          "AND kode = ?2 LIMIT ?3)"));
      for (std::string_view kode : kode_geser) {
        st.ulang();
        PASTIKAN(st.ikat_semua(proyek_id, kode, static_cast<int64_t>(batas) + 1 - dicapai));
        if (COBA(st.langkah())) dicapai += st.kolom_int(0);
        if (dicapai > static_cast<int64_t>(batas)) break;
      }
    }
    if (dicapai > static_cast<int64_t>(batas)) {
      // The sum made again from every kept row at its analysis's price now,
      // one addition a row where moving a row took two; a noted item counts
      // at what priced it when kept, which its own pricing below takes out.
      PetaTeks<double> kept;
      {
        auto st = COBA(db.siapkan("SELECT kode, hs FROM rab_jumlah_analisa WHERE proyek_id = ?1"));
        PASTIKAN(st.ikat(1, proyek_id));
        while (COBA(st.langkah())) kept[st.kolom_teks_lihat(0)] = st.kolom_real(1);
      }
      auto st = COBA(db.siapkan(
          "SELECT item_id, kode, volume, hs_manual, hs_kontrak FROM rab_jumlah_item WHERE proyek_id = ?1"));
      PASTIKAN(st.ikat(1, proyek_id));
      k.sub.kosongkan();
      int64_t baris = 0;
      while (COBA(st.langkah())) {
        const Masukan m = baca_masukan(st, 1);
        ++baris;
        double h = 0;
        if (m.pakai_analisa()) {
          const Geser* g = geser.cari(*m.kode);
          if (g && (c.item.empty() || !c.item.contains(std::string(st.kolom_teks_lihat(0))))) {
            h = g->baru;
          } else if (const double* l = kept.cari(*m.kode)) {
            h = *l;
          } else {
            return false;  // not as kept: made again whole
          }
        }
        k.sub.tambah(m.jumlah(h));
      }
      if (baris != k.jumlah_item) return false;
    } else if (dicapai > 0) {
      auto st = COBA(db.siapkan(
          "SELECT item_id, volume FROM rab_jumlah_item INDEXED BY rab_jumlah_item_kode WHERE proyek_id = ?1 AND kode = ?2 "
          "AND hs_manual IS NULL AND hs_kontrak IS NULL"));
      for (std::string_view kode : kode_geser) {
        const Geser& g = *geser.cari(kode);
        st.ulang();
        PASTIKAN(st.ikat_semua(proyek_id, kode));
        while (COBA(st.langkah())) pindah(st.kolom_teks_lihat(0), g, st.kolom_real(1));
      }
    }
  }
  // The noted items: what priced each when kept, out; what prices it now, in.
  auto st = COBA(db.siapkan(std::string("SELECT ") + std::string(KOLOM_KINI) +
                            "FROM (SELECT ?2 AS id) d LEFT JOIN item i ON i.id = d.id AND i.proyek_id = ?1 " +
                            std::string(SAMBUNG_KINI) + "d.id"));
  // In the order of their ids, the kept inputs' own order: the pages an
  // import of thousands of items writes are then in one run.
  std::vector<std::string_view> urut(c.item.begin(), c.item.end());
  std::sort(urut.begin(), urut.end());
  for (std::string_view id : urut) {
    st.ulang();
    PASTIKAN(st.ikat_semua(proyek_id, id));
    if (!COBA(st.langkah())) continue;
    std::optional<Masukan> lama, baru;
    if (st.kolom_int(5) != 0) lama = baca_masukan(st, 6);
    if (st.kolom_int(0) != 0) baru = baca_masukan(st, 1);
    if (lama) {
      double h = 0;
      if (lama->pakai_analisa()) {
        const auto kept = COBA(k.hs_lama(*lama->kode));
        if (!kept) return false;  // not as kept: made again whole
        h = *kept;
      }
      k.sub.kurang(lama->jumlah(h));
      --k.jumlah_item;
    }
    if (baru) {
      double h = 0;
      if (baru->pakai_analisa()) {
        h = COBA(k.hs_kini(*baru->kode, c.analisa.contains(*baru->kode)));
        k.atur_baru(*baru->kode, h);
      }
      k.sub.tambah(baru->jumlah(h));
      ++k.jumlah_item;
    }
    if (lama.has_value() != baru.has_value() || (lama && !(*lama == *baru))) PASTIKAN(k.simpan_item(id, baru));
  }
  PASTIKAN(k.simpan_analisa());
  return true;
}

}  // namespace

Bantu<RingkasRab> perbarui_ringkas_rab(Db& db, std::string_view proyek_id) {
  const auto proyek = COBA(baca_proyek(db, proyek_id));
  JumlahKept k(db, proyek_id, proyek);
  std::optional<JumlahEksak> tersimpan;
  {
    auto st = COBA(db.siapkan("SELECT jumlah, jumlah_item FROM rab_jumlah WHERE proyek_id = ?1"));
    PASTIKAN(st.ikat(1, proyek_id));
    if (COBA(st.langkah())) {
      tersimpan = JumlahEksak::dari_bita(st.kolom_blob(0));
      k.jumlah_item = st.kolom_int(1);
    }
  }
  Catatan catatan;
  bool ada = true;
  if (tersimpan) {
    k.sub = *tersimpan;
    catatan = COBA(baca_catatan(db, proyek_id));
    ada = catatan.semua_analisa || !catatan.item.empty() || !catatan.analisa.empty() || !catatan.harga.empty();
  } else {
    // Not kept yet: every item is priced once, and from now on the triggers
    // note what changes.
    PASTIKAN(db.ubah("DELETE FROM rab_jumlah_item WHERE proyek_id = ?1", proyek_id));
    PASTIKAN(db.ubah("DELETE FROM rab_jumlah_analisa WHERE proyek_id = ?1", proyek_id));
    PASTIKAN(db.ubah("DELETE FROM rab_kotor WHERE proyek_id = ?1", proyek_id));
    PASTIKAN(db.ubah("INSERT OR REPLACE INTO rab_jumlah(proyek_id, jumlah, jumlah_item) VALUES (?1, x'', 0)",
                     proyek_id));
  }
  if (ada) {
    // Past an eighth of the estimate, one read of every item costs less
    // than reading each by its id.
    const size_t batas = std::max<size_t>(1'000, static_cast<size_t>(std::max<int64_t>(k.jumlah_item, 0)) / 8);
    // A part that stops short (the notes reach too much) leaves what it
    // wrote to the whole pass, which makes the sum and what is kept again
    // from the items alone.
    const bool sebagian = tersimpan && COBA(hitung_sebagian(db, proyek_id, catatan, k, batas));
    if (!sebagian) PASTIKAN(hitung_semua(db, proyek_id, proyek, k));
    PASTIKAN(db.ubah("DELETE FROM rab_kotor WHERE proyek_id = ?1", proyek_id));
    PASTIKAN(db.ubah("UPDATE rab_jumlah SET jumlah = ?2, jumlah_item = ?3 WHERE proyek_id = ?1", proyek_id,
                     Blob(k.sub.bita()), k.jumlah_item));
  }
  const TotalRab t = total_rab(k.sub.nilai(), proyek.ppn, k.jumlah_item, 0);
  return RingkasRab{t.total, t.jumlah_item, t.sub, t.dibulatkan};
}

Bantu<std::optional<RingkasRab>> ringkas_rab_tersimpan(Db& db, std::string_view proyek_id) {
  auto st = COBA(db.siapkan(
      "SELECT jumlah, jumlah_item, EXISTS (SELECT 1 FROM rab_kotor WHERE proyek_id = ?1) FROM rab_jumlah "
      "WHERE proyek_id = ?1"));
  PASTIKAN(st.ikat(1, proyek_id));
  if (!COBA(st.langkah()) || st.kolom_int(2) != 0) return std::optional<RingkasRab>{};
  const std::optional<JumlahEksak> sub = JumlahEksak::dari_bita(st.kolom_blob(0));
  if (!sub) return std::optional<RingkasRab>{};
  const int64_t n = st.kolom_int(1);
  const auto proyek = COBA(baca_proyek(db, proyek_id));
  const TotalRab t = total_rab(sub->nilai(), proyek.ppn, n, 0);
  return std::optional<RingkasRab>{RingkasRab{t.total, t.jumlah_item, t.sub, t.dibulatkan}};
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
  const auto rentang = COBA(rentang_baris(args, "item"));
  return TeksJson{COBA(hitung_rab_teks(db, id, rentang))};
}

}  // namespace kestrova
