#include "inti/src/lib/rab/rab.hpp"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <cstdint>
#include <type_traits>

#include "inti/src/lib/angka.hpp"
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

  double sub = 0;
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
    double jumlah_bagian = 0;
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
      jumlah_bagian += jumlah;
      sub += jumlah;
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
    tujuan.bagian_selesai(b, romawi, jumlah_bagian);
  }

  // VAT on the unrounded subtotal; only the grand total is rounded.
  double ppn = (sub * proyek.ppn) / 100;
  double total = sub + ppn;
  tujuan.selesai(TotalRab{sub, proyek.ppn, ppn, total, bulat_ribuan(total), jumlah_item, belum_berharga});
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

Bantu<RingkasRab> cek_jumlah_rab(Db& db, std::string_view proyek_id) {
  RingkasRab r = COBA(ringkas_rab(db, proyek_id));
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
