// The RAB computation: priced sections and items, subtotal, VAT, the rounded total and its words.
#include "inti/src/rab/rab.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <charconv>
#include <cstdint>
#include <functional>
#include <span>
#include <type_traits>

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/jumlah_tepat.hpp"
#include "inti/src/lib/penulis_json.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/lib/tanggal.hpp"

namespace kestrova {

namespace {

// An analysis's unit price from its base price: overhead `oh` percent on
// it, rounded half away from zero to a multiple of `rhs` when `rhs` > 0.
double harga_analisa(double dasar, double oh, double rhs) {
  double hs = (oh / 100 + 1) * dasar;
  if (rhs > 0) hs = std::round(hs / rhs) * rhs;
  return hs;
}

}  // namespace

HargaItem harga_item(const SumberHarga& s, const TabelHargaAhsp& tabel, double oh, double rhs) {
  return harga_item(s, s.ahsp_kode ? tabel.cari(*s.ahsp_kode) : nullptr, oh, rhs);
}

HargaItem harga_item(const SumberHarga& s, const HargaDasar* dasar, double oh, double rhs) {
  if (s.hs_kontrak) return {*s.hs_kontrak, *s.hs_kontrak > 0};
  if (s.hs_manual) return {*s.hs_manual, *s.hs_manual > 0};
  if (!s.ahsp_kode) return {0, false};
  const HargaDasar e = dasar ? *dasar : HargaDasar{0, false};
  return {harga_analisa(e.dasar, oh, rhs), e.lengkap};
}

double bulat_ribuan(double total) { return std::round(total / 1000) * 1000; }

void tulis_nomor_item(std::string& ke, std::string_view romawi, uint64_t n) {
  ke.assign(romawi);
  ke += '.';
  char d[24];
  ke.append(d, std::to_chars(d, d + sizeof d, n).ptr - d);
}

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
  bool dibekukan, manual;
  std::optional<bool> lengkap;  // none: priced at its analysis's kept price
  std::string_view romawi;  // the section's numeral; `no` is romawi.n
  uint64_t n;
};

using TotalRab = JumlahRabLihat;

// VAT on the unrounded subtotal; only the grand total is rounded.
TotalRab total_rab(double sub, double ppn_persen, int64_t jumlah_item, std::optional<int64_t> belum_berharga) {
  const double ppn = (sub * ppn_persen) / 100;
  const double total = sub + ppn;
  return TotalRab{.sub = sub,
                  .ppn_persen = ppn_persen,
                  .total = total,
                  .ppn = ppn,
                  .dibulatkan = bulat_ribuan(total),
                  .jumlah_item = jumlah_item,
                  .belum_berharga = belum_berharga};
}

RingkasRab ringkas_dari(const TotalRab& t) { return RingkasRab{t.total, t.jumlah_item, t.sub, t.dibulatkan, t.ppn_persen}; }

// The kept analyses of a project lie in blocks, an analysis's block fixed by
// its code: a price that moves forty thousand analyses rewrites four
// thousand rows, where one row each cost more than the rest of the change
// (and a block of a 50,000-item project stays short of the size SQLite
// moves off its page).
constexpr uint32_t BLOK_ANALISA = 4096;

uint32_t blok_analisa(std::string_view kode) {
  uint32_t h = 2166136261u;  // FNV-1a: the same block on every machine
  for (unsigned char c : kode) h = (h ^ c) * 16777619u;
  return h & (BLOK_ANALISA - 1);
}

bool sama_bit(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

// One block's analyses in the order of their codes, over the block's bytes
// as they were read: an entry names where its code and its exact sum lie,
// so reading a block allocates its bytes and its list of entries, not a
// text per analysis. What is kept of an analysis is the unit price it gave
// the counted items and the exact sum of its lines' amounts that price came
// from (as JumlahEksak::tulis_ringkas writes it; none: a price change
// prices it again from its lines). Beside it an entry holds the price
// worked out now, until the pass writes the block back; a sum worked out
// now is appended to the bytes.
class BlokAnalisa {
 public:
  enum Baru : uint8_t { BELUM = 0, DENGAN_JUMLAH, TANPA_JUMLAH };
  struct Entri {
    uint32_t kode_di = 0, kode_n = 0, dasar_di = 0, baru_di = 0;
    uint16_t dasar_n = 0, baru_n = 0;  // dasar_n 0: no sum kept
    Baru baru = BELUM;
    double hs = 0, hs_baru = 0;
  };

  std::string_view kode(const Entri& e) const {
    return {reinterpret_cast<const char*>(bita_.data()) + e.kode_di, e.kode_n};
  }
  // The kept sum's bytes (empty: none), valid until the next sum is set.
  std::span<const unsigned char> dasar(const Entri& e) const { return {bita_.data() + e.dasar_di, e.dasar_n}; }

  Entri* cari(std::string_view k) {
    auto it = tempat(k);
    return it != isi_.end() && kode(*it) == k ? &*it : nullptr;
  }
  // The price worked out now for entry `e`, with the exact sum it came
  // from, or without one (`j` none).
  void atur(Entri& e, double hs, const JumlahEksak* j) {
    e.hs_baru = hs;
    e.baru = j ? DENGAN_JUMLAH : TANPA_JUMLAH;
    if (j) {
      const size_t di = bita_.size();
      j->tulis_ringkas(bita_);
      e.baru_di = static_cast<uint32_t>(di);
      e.baru_n = static_cast<uint16_t>(bita_.size() - di);
    }
  }
  // The same from a sum's bytes.
  void atur(Entri& e, double hs, const std::optional<std::string>& dasar) {
    e.hs_baru = hs;
    e.baru = dasar ? DENGAN_JUMLAH : TANPA_JUMLAH;
    if (dasar) {
      e.baru_di = static_cast<uint32_t>(bita_.size());
      e.baru_n = static_cast<uint16_t>(dasar->size());
      bita_.insert(bita_.end(), dasar->begin(), dasar->end());
    }
  }
  // A new analysis in its place, with no price kept yet.
  Entri& tambah(std::string_view k) {
    Entri e;
    e.kode_di = static_cast<uint32_t>(bita_.size());
    e.kode_n = static_cast<uint32_t>(k.size());
    bita_.insert(bita_.end(), k.begin(), k.end());
    return *isi_.insert(tempat(k), e);
  }
  // Every price worked out now made the kept one; whether any moved. A
  // price without its sum keeps the sum only when it is the kept price.
  bool terapkan() {
    bool berubah = false;
    for (Entri& e : isi_) {
      if (e.baru == BELUM) continue;
      const bool dengan = e.baru == DENGAN_JUMLAH;
      e.baru = BELUM;
      const std::span<const unsigned char> baru(bita_.data() + e.baru_di, dengan ? e.baru_n : 0);
      if (sama_bit(e.hs, e.hs_baru) && (!dengan || std::ranges::equal(dasar(e), baru))) continue;
      e.hs = e.hs_baru;
      e.dasar_di = dengan ? e.baru_di : 0;
      e.dasar_n = dengan ? e.baru_n : 0;
      berubah = true;
    }
    return berubah;
  }
  void lupakan_baru() {
    for (Entri& e : isi_) e.baru = BELUM;
  }
  std::span<Entri> entri() { return isi_; }
  std::span<const Entri> entri() const { return isi_; }

  // A block as stored: each analysis in the order of the codes, its code's
  // length (two bytes) and code, its price (eight), whether a sum follows
  // (one) and the sum. None when the bytes are not a block.
  static std::optional<BlokAnalisa> baca(std::span<const unsigned char> b) {
    BlokAnalisa blok;
    // Room for a new sum of each analysis without moving the bytes.
    blok.bita_.reserve(b.size() * 2);
    blok.bita_.assign(b.begin(), b.end());
    std::span<const unsigned char> sisa = b;
    while (!sisa.empty()) {
      if (sisa.size() < 2) return std::nullopt;
      const size_t n = sisa[0] | (size_t{sisa[1]} << 8);
      if (sisa.size() < 2 + n + 9) return std::nullopt;
      Entri e;
      e.kode_di = static_cast<uint32_t>(b.size() - sisa.size() + 2);
      e.kode_n = static_cast<uint32_t>(n);
      uint64_t u = 0;
      for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(sisa[2 + n + i]) << (8 * i);
      e.hs = std::bit_cast<double>(u);
      const bool ada = sisa[2 + n + 8] != 0;
      sisa = sisa.subspan(2 + n + 9);
      if (ada) {
        const size_t awal = sisa.size();
        e.dasar_di = static_cast<uint32_t>(b.size() - awal);
        if (!JumlahEksak::lewati_ringkas(sisa)) return std::nullopt;
        e.dasar_n = static_cast<uint16_t>(awal - sisa.size());
      }
      // In order as stored: appended at the end while it stays so.
      if (blok.isi_.empty() || blok.kode(blok.isi_.back()) < blok.kode(e)) {
        blok.isi_.push_back(e);
      } else {
        auto it = blok.tempat(blok.kode(e));
        if (it != blok.isi_.end() && blok.kode(*it) == blok.kode(e)) *it = e;
        else blok.isi_.insert(it, e);
      }
    }
    return blok;
  }
  // The block as stored, into `ke` (emptied first).
  void tulis(std::vector<unsigned char>& ke) const {
    ke.clear();
    for (const Entri& e : isi_) {
      const std::string_view k = kode(e);
      const size_t n = std::min<size_t>(k.size(), 0xFFFF);
      ke.push_back(static_cast<unsigned char>(n));
      ke.push_back(static_cast<unsigned char>(n >> 8));
      ke.insert(ke.end(), k.begin(), k.begin() + static_cast<std::ptrdiff_t>(n));
      const auto u = std::bit_cast<uint64_t>(e.hs);
      for (int i = 0; i < 8; ++i) ke.push_back(static_cast<unsigned char>(u >> (8 * i)));
      const auto d = dasar(e);
      ke.push_back(d.empty() ? 0 : 1);
      ke.insert(ke.end(), d.begin(), d.end());
    }
  }

 private:
  std::vector<Entri>::iterator tempat(std::string_view k) {
    return std::lower_bound(isi_.begin(), isi_.end(), k,
                            [this](const Entri& e, std::string_view x) { return kode(e) < x; });
  }
  std::vector<unsigned char> bita_;
  std::vector<Entri> isi_;
};
// What an item needs of its analysis, found with one look-up per item.
struct AnalisaItem {
  HargaDasar harga;
  double hs_tersimpan = 0;
  uint32_t sumber = 0;     // 1 + its source's place among the texts; 0: not a row of the analysis table
  bool berbaris = false;   // it has lines, so `harga` is its base price
  bool tersimpan = false;  // `hs_tersimpan` is its kept unit price
};

// The analyses' prices, read the first time an item needs one: an
// estimate whose every item stands at its contract price or a price by
// hand (every estimate under contract) reads none. A reader of prices
// alone takes each analysis's kept unit price, in one read of the
// project's range, where what is kept is current in this same read: the
// sum kept and nothing noted since. The gate made each of those prices
// from these same lines by hs_analisa (harga_item), so the number is the
// one the lines give, to the bit. Otherwise, and for an analysis the kept
// prices lack, every line of every analysis, as before.
class HargaAnalisa {
 public:
  HargaAnalisa(Db& db, std::string_view proyek_id, const ParameterProyek& p, PetaTeks<AnalisaItem>& analisa,
               Kelengkapan kelengkapan)
      : db_(db), id_(proyek_id), p_(p), analisa_(analisa), kelengkapan_(kelengkapan) {}

  // The price of an item priced by its analysis `a` (looked up in the
  // table, or none) under the code `s.ahsp_kode`.
  Bantu<HargaItem> harga(const SumberHarga& s, const AnalisaItem*& a) {
    if (!dimuat_) {
      dimuat_ = true;
      if (kelengkapan_ == Kelengkapan::tidak_perlu && COBA(tersimpan_kini())) {
        PASTIKAN(muat_tersimpan());
      } else {
        PASTIKAN(muat_baris());
      }
      a = analisa_.cari(*s.ahsp_kode);
    }
    if (dari_tersimpan(a)) return HargaItem{a->hs_tersimpan, false};
    if (!baris_) {
      PASTIKAN(muat_baris());
      a = analisa_.cari(*s.ahsp_kode);
    }
    return harga_item(s, a && a->berbaris ? &a->harga : nullptr, p_.oh, p_.rhs);
  }
  // Whether the price of an item of analysis `a` comes from the kept
  // prices (its `lengkap` unknown).
  bool dari_tersimpan(const AnalisaItem* a) const { return !baris_ && a && a->tersimpan; }

 private:
  Bantu<bool> tersimpan_kini() {
    return COBA(db_.nilai<int64_t>(
                    "SELECT EXISTS (SELECT 1 FROM rab_jumlah WHERE proyek_id = ?1) "
                    "AND NOT EXISTS (SELECT 1 FROM rab_kotor WHERE proyek_id = ?1)",
                    id_))
               .value_or(0) != 0;
  }
  Bantu<void> muat_tersimpan() {
    auto st = COBA(db_.siapkan("SELECT isi FROM rab_jumlah_analisa WHERE proyek_id = ?1"));
    PASTIKAN(st.ikat(1, id_));
    while (COBA(st.langkah())) {
      // A block that does not read leaves its analyses to their lines.
      const std::optional<BlokAnalisa> blok = BlokAnalisa::baca(st.kolom_blob(0));
      if (!blok) continue;
      for (const BlokAnalisa::Entri& e : blok->entri()) {
        AnalisaItem& a = analisa_[blok->kode(e)];
        a.hs_tersimpan = e.hs;
        a.tersimpan = true;
      }
    }
    return {};
  }
  // Every line, and from then on every analysis is priced from them.
  Bantu<void> muat_baris() {
    baris_ = true;
    size_t berikut = 0;
    PASTIKAN(jumlahkan_harga_ahsp(db_, id_, [this, &berikut](std::string_view kode) -> HargaDasar& {
      AnalisaItem& a = analisa_.ambil_berikut(kode, berikut);
      a.berbaris = true;
      return a.harga;
    }));
    return {};
  }

  Db& db_;
  std::string_view id_;
  const ParameterProyek& p_;
  PetaTeks<AnalisaItem>& analisa_;
  Kelengkapan kelengkapan_;
  bool dimuat_ = false, baris_ = false;
};

// The computation itself, once for every form of its result: `tujuan`
// hears the count of items first (mulai), then each section as it begins
// (bagian_mulai), each of its items (item), its end with its sum
// (bagian_selesai), then the totals (selesai). `tujuan.kelengkapan` says
// whether it needs `lengkap`; Tujuan::PERLU_SUMBER whether each item's
// analysis's `sumber`, which also sizes it by the count of items.
template <class Tujuan>
Bantu<void> jalani_rab(Db& db, std::string_view proyek_id, Tujuan& tujuan) {
  auto proyek = COBA(baca_proyek(db, proyek_id));

  PetaTeks<AnalisaItem> analisa;
  // An analysis's source is one of a few texts: each entry names its text
  // among them, which keeps an entry of the table (one per analysis, looked
  // up at random once per item) short of a cache line.
  std::vector<std::string> sumber;
  if constexpr (Tujuan::PERLU_SUMBER) {
    // The counts of items and of analyses size what grows with them, made
    // once: the reply, and the table of analyses (a table that grows while
    // it fills is copied anew at each doubling). The plain forms grow as
    // they go: counting costs a twentieth of them.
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
    analisa.reserve(jumlah_analisa);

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
  HargaAnalisa harga(db, proyek_id, proyek, analisa, tujuan.kelengkapan);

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
  bool belum_tahu = false;  // an item's `lengkap` unknown: so the count
  uint64_t k = 0;
  SumberHarga s;
  size_t analisa_berikut = 0;
  for (const auto& b : bagian) {
    ++k;
    const std::string romawi = angka_romawi(k);
    const std::string bagian_id = b.at("id").is_string() ? b.at("id").get<std::string>() : b.at("id").dump();
    if constexpr (requires { tujuan.ambil(std::string_view{}); })
      if (!tujuan.ambil(bagian_id)) continue;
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
      const AnalisaItem* a = s.ahsp_kode ? analisa.cari_berikut(*s.ahsp_kode, analisa_berikut) : nullptr;
      std::optional<bool> lengkap;
      double hs = 0;
      if (s.ahsp_kode && !s.hs_kontrak && !s.hs_manual) {
        const HargaItem h = COBA(harga.harga(s, a));
        hs = h.hs;
        if (!harga.dari_tersimpan(a)) lengkap = h.lengkap;
      } else {
        const HargaItem h = harga_item(s, nullptr, proyek.oh, proyek.rhs);
        hs = h.hs;
        lengkap = h.lengkap;
      }
      double volume = st.kolom_real(4);
      double jumlah = hs * volume;
      jumlah_bagian.tambah(jumlah);
      sub.tambah(jumlah);
      ++jumlah_item;
      if (!lengkap) belum_tahu = true;
      else if (!*lengkap) ++belum_berharga;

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
          .hs = hs,
          .jumlah = jumlah,
          .dibekukan = s.hs_kontrak.has_value(),
          .manual = s.hs_manual.has_value(),
          .lengkap = lengkap,
          .romawi = romawi,
          .n = n,
      });
    }
    tujuan.bagian_selesai(b, romawi, jumlah_bagian.nilai());
  }

  tujuan.selesai(total_rab(sub.nilai(), proyek.ppn, jumlah_item,
                           belum_tahu ? std::nullopt : std::optional<int64_t>(belum_berharga)));
  return {};
}

std::string nomor_item(const ItemRab& it) {
  std::string no;
  tulis_nomor_item(no, it.romawi, it.n);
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
  static constexpr bool PERLU_SUMBER = true;
  const Kelengkapan kelengkapan = Kelengkapan::perlu;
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
    isi("lengkap", *it.lengkap);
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
    hasil["belum_berharga"] = *t.belum_berharga;
  }
};

// The same result written as JSON text as it goes, members in the sorted
// order of the tree: no tree, no copy of a row's texts.
struct KeTeks {
  static constexpr bool PERLU_SUMBER = true;
  const Kelengkapan kelengkapan = Kelengkapan::perlu;
  PenulisJson& w;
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
  size_t ke = 0, awal_bagian = 0, jumlah_bagian = 0, jumlah_semua = 0, awal_item = 0;
  PenulisJson& t() { return rentang ? *wb : w; }

  // Room for the whole reply at once (an item takes about 300 bytes):
  // growing a reply of megabytes by doubling copies it again and again into
  // fresh memory, which costs more than counting the items first.
  void mulai(size_t jumlah_item) {
    jumlah_semua = jumlah_item;
    const size_t n = rentang ? std::min(jumlah_item, rentang->sampai - std::min(rentang->sampai, rentang->dari)) : jumlah_item;
    w.cadangkan(n * 320 + 1024);
    awal_item = w.ukuran();
  }
  // The guess above, checked against the first items written: items with
  // longer texts (or the longer numbers of thousands of sections) outgrow
  // it near the end, and the whole reply is then copied into room twice its
  // size. Made good now, while only those first items would move. Room not
  // written to is never touched, so a margin costs no memory.
  static constexpr size_t CONTOH_ITEM = 256;
  void perkirakan_sisa() {
    const size_t per_item = (w.ukuran() - awal_item) / CONTOH_ITEM;
    const size_t sisa = jumlah_semua - CONTOH_ITEM;
    w.cadangkan(sisa * per_item + sisa * per_item / 8 + 1024);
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
    w.kunci("lengkap").logika(*it.lengkap);
    w.kunci("manual").logika(it.manual);
    w.kunci("mulai").atau_kosong(it.mulai);
    tulis_nomor_item(no, it.romawi, it.n);
    w.kunci("no").teks(no);
    w.kunci("satuan").teks(it.satuan);
    if (it.sumber) w.kunci("sumber").teks(*it.sumber);
    else w.kunci("sumber").kosong();
    w.kunci("uraian").teks(it.uraian);
    w.kunci("vol_kontrak").atau_kosong(it.vol_kontrak);
    w.kunci("volume").angka(it.volume);
    w.tutup_objek();
    if (!rentang && ke == CONTOH_ITEM && jumlah_semua > CONTOH_ITEM) perkirakan_sisa();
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
    w.kunci("belum_berharga").bulat(*t.belum_berharga);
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
  static constexpr bool PERLU_SUMBER = false;
  Kelengkapan kelengkapan = Kelengkapan::tidak_perlu;
  RabRingan hasil;
  const std::unordered_set<std::string>* hanya = nullptr;
  std::string kunci;  // the id looked up, one buffer for every item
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

// What a reader asks of the walk (BacaRab): the sections it takes, each
// item handed on as it is read with no copy kept, and the totals.
struct KeLihat {
  static constexpr bool PERLU_SUMBER = false;
  const BacaRab& baca;
  const Kelengkapan kelengkapan = baca.kelengkapan;
  const json* nama = nullptr;
  TotalRab jumlah{};
  bool ambil(std::string_view bagian_id) const { return !baca.bagian || baca.bagian(bagian_id); }
  void bagian_mulai(const json& b) { nama = &b.at("nama"); }
  void item(const ItemRab& it) {
    if (!baca.item) return;
    baca.item(ItemRabLihat{.id = it.id,
                           .uraian = it.uraian,
                           .satuan = it.satuan,
                           .bagian = *nama,
                           .romawi = it.romawi,
                           .n = it.n,
                           .mulai = it.mulai,
                           .durasi = it.durasi,
                           .vol_kontrak = it.vol_kontrak,
                           .volume = it.volume,
                           .hs = it.hs,
                           .jumlah = it.jumlah});
  }
  void bagian_selesai(const json&, const std::string&, double) {}
  void selesai(const TotalRab& t) { jumlah = t; }
};

}  // namespace

HasilOperasi hitung_rab(Db& db, std::string_view proyek_id) {
  KePohon pohon;
  PASTIKAN(jalani_rab(db, proyek_id, pohon));
  return std::move(pohon.hasil);
}

Bantu<void> tulis_rab_teks(PenulisJson& w, Db& db, std::string_view proyek_id,
                           const std::optional<RentangBaris>& rentang) {
  KeTeks teks{.w = w, .rentang = rentang};
  if (rentang) teks.revisi = COBA(revisi_proyek(db, proyek_id));
  w.buka_objek();
  w.kunci("bagian").buka_larik();
  return jalani_rab(db, proyek_id, teks);
}

Bantu<std::string> hitung_rab_teks(Db& db, std::string_view proyek_id, const std::optional<RentangBaris>& rentang) {
  std::string isi;
  PenulisJson w(isi);
  PASTIKAN(tulis_rab_teks(w, db, proyek_id, rentang));
  return isi;
}

Bantu<RabRingan> hitung_rab_ringan(Db& db, std::string_view proyek_id, const std::unordered_set<std::string>* hanya,
                                   Kelengkapan kelengkapan) {
  KeRingan r;
  r.hanya = hanya;
  r.kelengkapan = kelengkapan;
  PASTIKAN(jalani_rab(db, proyek_id, r));
  return std::move(r.hasil);
}

Bantu<JumlahRabLihat> baca_rab(Db& db, std::string_view proyek_id, const BacaRab& baca) {
  KeLihat k{.baca = baca};
  PASTIKAN(jalani_rab(db, proyek_id, k));
  return k.jumlah;
}

Bantu<RingkasRab> ringkas_rab(Db& db, std::string_view proyek_id) {
  return ringkas_dari(COBA(baca_rab(db, proyek_id, {})));
}

namespace {

// What the triggers noted for a project since its sum was last brought up
// to date: items, analyses whose lines changed, component prices, and the
// project's overhead or rounding (every analysis).
struct Catatan {
  std::unordered_set<std::string> item, analisa;
  // A component whose price changed, with the price it had when the sum was
  // last made (none: no price then, which counts as 0).
  std::unordered_map<std::string, std::optional<double>> harga;
  bool semua_analisa = false;
};

Bantu<Catatan> baca_catatan(Db& db, std::string_view proyek_id) {
  Catatan c;
  auto st = COBA(db.siapkan("SELECT jenis, kunci, lama FROM rab_kotor WHERE proyek_id = ?1"));
  PASTIKAN(st.ikat(1, proyek_id));
  while (COBA(st.langkah())) {
    const std::string_view jenis = st.kolom_teks_lihat(0);
    if (jenis == "p") c.semua_analisa = true;
    else if (jenis == "h") c.harga.emplace(st.kolom_teks_lihat(1), st.kolom_real_opsional(2));
    else (jenis == "i" ? c.item : c.analisa).emplace(st.kolom_teks_lihat(1));
  }
  return c;
}

// An item's amount from what prices it: a contract price, else a price by
// hand, else (with an analysis code) its analysis's unit price.
double jumlah_masukan(bool berkode, double volume, const std::optional<double>& hs_manual,
                      const std::optional<double>& hs_kontrak, double hs_analisa) {
  const double hs = hs_kontrak ? *hs_kontrak : hs_manual ? *hs_manual : berkode ? hs_analisa : 0.0;
  return hs * volume;
}

// What prices one item: its analysis's unit price when neither a contract
// price nor a price by hand stands before it. The same branches and the
// same product as harga_item(…).hs × volume, so the same number.
struct Masukan {
  std::optional<std::string> kode;
  double volume = 0;
  std::optional<double> hs_manual, hs_kontrak;
  bool pakai_analisa() const { return kode && !hs_kontrak && !hs_manual; }
  double jumlah(double hs_analisa) const { return jumlah_masukan(kode.has_value(), volume, hs_manual, hs_kontrak, hs_analisa); }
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
double hs_analisa(const HargaDasar* dasar, const ParameterProyek& p) {
  return harga_analisa(dasar ? dasar->dasar : 0.0, p.oh, p.rhs);
}

// The base price of one analysis, its lines added as the whole estimate adds
// them (jumlahkan_dasar_ahsp), a component without a price at 0; none for an
// analysis without lines.
Bantu<std::optional<DasarAnalisa>> harga_dasar_satu(Db& db, std::string_view proyek_id, std::string_view kode) {
  auto st = COBA(db.siapkan(
      "SELECT k.koef, h.harga FROM ahsp_komp k LEFT JOIN harga h ON h.proyek_id = ?1 AND h.kode = k.kode "
      "WHERE k.proyek_id = ?1 AND k.ahsp_kode = ?2 ORDER BY k.urut"));
  PASTIKAN(st.ikat_semua(proyek_id, kode));
  std::optional<DasarAnalisa> e;
  while (COBA(st.langkah())) {
    if (!e) e.emplace();
    e->tambah(st.kolom_real(0), st.kolom_null(1) ? 0.0 : st.kolom_real(1));
  }
  return e;
}


// An exact sum's bytes as a block holds them.
std::string bita_dasar(const JumlahEksak& j) {
  std::vector<unsigned char> b;
  j.tulis_ringkas(b);
  return std::string(b.begin(), b.end());
}

// The kept state of one project's sum: the exact sum and count of its
// counted items, what priced each item when it was last counted
// (rab_jumlah_item) and, per analysis, the unit price it gave then and the
// exact sum of its lines that price came from (rab_jumlah_analisa, in
// blocks). An item's kept amount is never stored: it follows from what
// priced it and its analysis's kept price, so a new price of an analysis
// moves the sum by its items without writing any of them. The price an
// analysis gives now is held in its block's entry beside the kept one when
// it is kept, else in a map of its own, until the pass writes it back.
class JumlahKept {
 public:
  using Entri = BlokAnalisa::Entri;
  JumlahKept(Db& db, std::string_view proyek_id, const ParameterProyek& p) : db_(db), id_(proyek_id), p_(p) {}

  JumlahEksak sub;
  int64_t jumlah_item = 0;

  // What is kept of an analysis; none when nothing is. Its block is read
  // when it was not yet.
  Bantu<const Entri*> kept(std::string_view kode) {
    BlokAnalisa& blok = COBA(blok_ke(blok_analisa(kode)));
    return static_cast<const Entri*>(blok.cari(kode));
  }
  // One block, read when it was not yet.
  Bantu<std::reference_wrapper<BlokAnalisa>> blok_ke(uint32_t b) {
    if (blok_.empty()) blok_.resize(BLOK_ANALISA);
    std::optional<BlokAnalisa>& isi = blok_[b];
    if (!isi) {
      isi.emplace();
      // After every block was read, a block not among them is not kept.
      if (!semua_lama) {
        auto st = COBA(db_.siapkan("SELECT isi FROM rab_jumlah_analisa WHERE proyek_id = ?1 AND blok = ?2"));
        PASTIKAN(st.ikat_semua(id_, static_cast<int64_t>(b)));
        if (COBA(st.langkah())) *isi = blok_dari(st.kolom_blob(0));
      }
    }
    return std::ref(*isi);
  }
  // Every block of the project in one read of its range.
  Bantu<void> muat_semua() {
    if (semua_lama) return {};
    auto st = COBA(db_.siapkan("SELECT blok, isi FROM rab_jumlah_analisa WHERE proyek_id = ?1"));
    PASTIKAN(st.ikat(1, id_));
    if (blok_.empty()) blok_.resize(BLOK_ANALISA);
    while (COBA(st.langkah())) {
      const auto b = static_cast<uint64_t>(st.kolom_int(0));
      if (b >= BLOK_ANALISA) continue;  // not a block this writes
      if (blok_[b]) continue;           // read before, perhaps changed since
      blok_[b] = blok_dari(st.kolom_blob(1));
    }
    semua_lama = true;
    return {};
  }

  // The kept unit price of an analysis; none when none is kept.
  Bantu<std::optional<double>> hs_lama(std::string_view kode) {
    const Entri* a = COBA(kept(kode));
    return a ? std::optional<double>(a->hs) : std::nullopt;
  }
  // Its unit price now: computed once from its lines (and kept when it
  // differs).
  Bantu<double> hs_baru(const std::string& kode) {
    if (const double* h = baru_ada(kode)) return *h;
    const auto dasar = COBA(harga_dasar_satu(db_, id_, kode));
    return atur_dasar(kode, dasar ? *dasar : DasarAnalisa{}, dasar.has_value());
  }
  // The price an analysis gives now from the exact sum of its lines.
  double atur_dasar(const std::string& kode, const DasarAnalisa& e, bool berbaris) {
    const HargaDasar h = e.hasil();
    const double hs = hs_analisa(berbaris ? &h : nullptr, p_);
    atur(kode, hs, &e.eksak());
    return hs;
  }
  // The price a kept analysis gives now from the exact sum `j`, set in its
  // entry `e` of `blok`.
  double atur_eksak(BlokAnalisa& blok, Entri& e, const JumlahEksak& j) {
    const HargaDasar h{j.nilai(), true};
    const double hs = hs_analisa(&h, p_);
    blok.atur(e, hs, &j);
    return hs;
  }
  // A price worked out elsewhere, with no sum of its own: the kept sum
  // stays when the price is the kept one, else it is let go.
  void atur_baru(const std::string& kode, double h) {
    if (const double* ada = baru_ada(kode); ada && sama_bit(*ada, h)) return;
    atur(kode, h, nullptr);
  }
  void lupakan_baru() {
    baru_lain_.clear();
    for (auto& blok : blok_)
      if (blok) blok->lupakan_baru();
  }
  // The unit price now already worked out for an analysis; none yet.
  const double* baru_ada(const std::string& kode) {
    if (BlokAnalisa* blok = blok_dimuat(blok_analisa(kode)))
      if (const Entri* e = blok->cari(kode); e && e->baru != BlokAnalisa::BELUM) return &e->hs_baru;
    if (baru_lain_.empty()) return nullptr;
    auto it = baru_lain_.find(kode);
    return it == baru_lain_.end() ? nullptr : &it->second.hs;
  }
  // The price now of an analysis: the one worked out already; else, when
  // its lines or prices did not change, the kept one; else computed.
  Bantu<double> hs_kini(const std::string& kode, bool berubah) {
    if (const double* h = baru_ada(kode)) return *h;
    if (!berubah)
      if (auto h = COBA(hs_lama(kode))) return *h;
    return hs_baru(kode);
  }

  // Every kept block in one read of the project's range, and the prices
  // now of `kode` from one read of every line: for a change that reaches
  // many analyses, where a look-up of each would cost more.
  Bantu<void> muat_banyak(const std::unordered_set<std::string>& kode) {
    PASTIKAN(muat_semua());
    PASTIKAN(hitung_dasar([&kode](std::string_view k) { return kode.contains(std::string(k)); }));
    for (const std::string& k : kode)
      if (!baru_ada(k)) atur_dasar(k, DasarAnalisa{}, false);
    return {};
  }
  // Every analysis with lines priced now from one read of every line
  // (those `pilih` takes and not priced yet).
  template <class Pilih>
  Bantu<void> hitung_dasar(Pilih&& pilih) {
    std::string kode_s;
    return jumlahkan_dasar_ahsp(db_, id_, [&](std::string_view kode, const DasarAnalisa& e) {
      kode_s.assign(kode);
      if (!baru_ada(kode_s) && pilih(kode)) atur_dasar(kode_s, e, true);
    });
  }
  // Every kept analysis not priced now, at 0: after every line was read,
  // one not priced has none.
  void kept_tanpa_baris() {
    const DasarAnalisa kosong;
    const double hs = hs_analisa(nullptr, p_);
    for (auto& blok : blok_)
      if (blok)
        for (Entri& e : blok->entri())
          if (e.baru == BlokAnalisa::BELUM) blok->atur(e, hs, &kosong.eksak());
  }

  // After the kept blocks were read whole (muat_semua), one missing is not
  // kept.
  bool semua_lama = false;
  // Every analysis priced anew written back where its price or its sum
  // moved, block by block in the order of their key.
  Bantu<void> simpan_analisa() {
    std::vector<uint32_t> kotor;
    for (const auto& [kode, b] : baru_lain_) {
      const uint32_t n = blok_analisa(kode);
      BlokAnalisa& blok = COBA(blok_ke(n));
      Entri* e = blok.cari(kode);
      if (!e) {
        e = &blok.tambah(kode);
        kotor.push_back(n);
      }
      blok.atur(*e, b.hs, b.dasar);
    }
    baru_lain_.clear();
    for (uint32_t n = 0; n < blok_.size(); ++n)
      if (blok_[n] && blok_[n]->terapkan()) kotor.push_back(n);
    std::sort(kotor.begin(), kotor.end());
    kotor.erase(std::unique(kotor.begin(), kotor.end()), kotor.end());
    auto st = COBA(db_.siapkan(
        "INSERT INTO rab_jumlah_analisa(proyek_id, blok, isi) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (proyek_id, blok) DO UPDATE SET isi = excluded.isi"));
    std::vector<unsigned char> isi;
    for (uint32_t n : kotor) {
      blok_[n]->tulis(isi);
      st.ulang();
      PASTIKAN(st.ikat_semua(id_, static_cast<int64_t>(n), Blob(isi)));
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
  // The price now of an analysis with no kept entry in a block read.
  struct Baru {
    double hs;
    std::optional<std::string> dasar;  // none: the price came without its sum
  };
  static BlokAnalisa blok_dari(std::span<const unsigned char> b) {
    auto blok = BlokAnalisa::baca(b);
    // A block this did not write: nothing of it is kept, the whole estimate
    // is priced again.
    if (!blok) return BlokAnalisa{};
    return std::move(*blok);
  }
  BlokAnalisa* blok_dimuat(uint32_t b) { return blok_.empty() || !blok_[b] ? nullptr : &*blok_[b]; }
  // The price now of `kode` and its sum (none: without one): in its entry
  // when its block was read and holds it, else in the map.
  void atur(const std::string& kode, double hs, const JumlahEksak* j) {
    if (BlokAnalisa* blok = blok_dimuat(blok_analisa(kode)))
      if (Entri* e = blok->cari(kode)) {
        blok->atur(*e, hs, j);
        if (!baru_lain_.empty()) baru_lain_.erase(kode);
        return;
      }
    baru_lain_[kode] = Baru{hs, j ? std::optional<std::string>(bita_dasar(*j)) : std::nullopt};
  }

  Db& db_;
  std::string_view id_;
  const ParameterProyek& p_;
  std::vector<std::optional<BlokAnalisa>> blok_;  // by block, once read
  std::unordered_map<std::string, Baru> baru_lain_;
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
Bantu<void> hitung_semua(Db& db, std::string_view proyek_id, JumlahKept& k) {
  k.sub.kosongkan();
  k.jumlah_item = 0;
  // Every analysis priced afresh, whatever a part that stopped short
  // worked out: the kept ones and every one that has lines.
  k.lupakan_baru();
  PASTIKAN(k.muat_semua());
  PASTIKAN(k.hitung_dasar([](std::string_view) { return true; }));
  k.kept_tanpa_baris();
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
      // Once per analysis, however many items it prices; one not priced
      // yet has no lines.
      if (const double* ada = k.baru_ada(*m.kode)) h = *ada;
      else h = k.atur_dasar(*m.kode, DasarAnalisa{}, false);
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

// A moved analysis's unit price: the one it gave its kept items, and the
// one it gives now.
struct Geser {
  double lama, baru;
};

// A component's new price moves each analysis that uses it by those lines
// alone: each line's amount at the price the kept sum was made with out, at
// the price now in, as the pricing from nothing adds a line; the analysis's
// price then follows from its sum. The lines are taken in the order the
// blocks hold their analyses (by block, then by code), so that moving them
// is one walk of each block beside its lines, no analysis looked up. The
// moved analyses whose price changed go to `geser`; one whose lines changed
// too, or whose sum is not kept, joins the noted ones, to be priced from its
// lines.
Bantu<void> geser_harga(Db& db, std::string_view proyek_id, Catatan& c, JumlahKept& k, PetaTeks<Geser>& geser) {
  struct Baris {
    uint32_t blok, kode_di, kode_n;
    double koef, lama, baru;
  };
  std::string kode;  // the lines' analysis codes, one after another
  std::vector<Baris> baris;
  {
    auto harga = COBA(db.siapkan("SELECT harga FROM harga WHERE proyek_id = ?1 AND kode = ?2"));
    // The lines of one component, in the order of their analyses: one range
    // of the index, which holds the coefficient too.
    auto st = COBA(db.siapkan(
        "SELECT ahsp_kode, koef FROM ahsp_komp INDEXED BY ahsp_komp_kode WHERE proyek_id = ?1 AND kode = ?2"));
    for (const auto& [komponen, lama] : c.harga) {
      harga.ulang();
      PASTIKAN(harga.ikat_semua(proyek_id, komponen));
      const double baru = COBA(harga.langkah()) ? harga.kolom_real(0) : 0.0;
      st.ulang();
      PASTIKAN(st.ikat_semua(proyek_id, komponen));
      while (COBA(st.langkah())) {
        const std::string_view a = st.kolom_teks_lihat(0);
        baris.push_back({blok_analisa(a), static_cast<uint32_t>(kode.size()), static_cast<uint32_t>(a.size()),
                         st.kolom_real(1), lama.value_or(0.0), baru});
        kode.append(a);
      }
    }
  }
  const auto kode_baris = [&kode](const Baris& b) { return std::string_view(kode).substr(b.kode_di, b.kode_n); };
  // By block, counted into place: each block's lines keep the order they
  // came in, one component's the order of their analyses.
  std::vector<uint32_t> awal(BLOK_ANALISA + 1, 0);
  for (const Baris& b : baris) ++awal[b.blok + 1];
  size_t dicapai = 0;  // blocks reached
  for (uint32_t n = 0; n < BLOK_ANALISA; ++n) {
    dicapai += awal[n + 1] != 0;
    awal[n + 1] += awal[n];
  }
  std::vector<Baris> urut(baris.size());
  {
    std::vector<uint32_t> isi(awal.begin(), awal.end() - 1);
    for (const Baris& b : baris) urut[isi[b.blok]++] = b;
  }
  // Past an eighth of the blocks, one read of them all.
  if (dicapai > BLOK_ANALISA / 8) PASTIKAN(k.muat_semua());
  geser.reserve(baris.size());
  const auto menurut_kode = [&](const Baris& a, const Baris& b) { return kode_baris(a) < kode_baris(b); };
  for (uint32_t n = 0; n < BLOK_ANALISA; ++n) {
    const auto mulai = urut.begin() + awal[n], akhir = urut.begin() + awal[n + 1];
    if (mulai == akhir) continue;
    // Several components' lines meet in a block out of order.
    if (!std::is_sorted(mulai, akhir, menurut_kode)) std::stable_sort(mulai, akhir, menurut_kode);
    BlokAnalisa& blok = COBA(k.blok_ke(n));
    const std::span<BlokAnalisa::Entri> entri = blok.entri();
    size_t e = 0;
    for (auto i = mulai; i != akhir;) {
      const std::string_view a = kode_baris(*i);
      auto j = i;
      while (j != akhir && kode_baris(*j) == a) ++j;
      while (e < entri.size() && blok.kode(entri[e]) < a) ++e;
      BlokAnalisa::Entri* kept = e < entri.size() && blok.kode(entri[e]) == a ? &entri[e] : nullptr;
      std::optional<JumlahEksak> jumlah;
      if (kept && (c.analisa.empty() || !c.analisa.contains(std::string(a)))) {
        std::span<const unsigned char> bita = blok.dasar(*kept);
        if (!bita.empty()) jumlah = JumlahEksak::baca_ringkas(bita);
      }
      if (jumlah) {
        for (auto x = i; x != j; ++x) {
          jumlah->kurang(x->koef * x->lama);
          jumlah->tambah(x->koef * x->baru);
        }
        const double hs = k.atur_eksak(blok, *kept, *jumlah);
        if (!sama_bit(kept->hs, hs)) geser[a] = Geser{kept->hs, hs};
      } else {
        c.analisa.emplace(a);
      }
      i = j;
    }
  }
  return {};
}

// Only what the notes reach: each analysis priced anew moves the sum by its
// kept items (read, not written), each noted item is priced anew against
// what priced it when it was kept. None when the notes reach too many items
// (an eighth of the estimate): the whole estimate is priced then. A price
// that many analyses use (a foreman's wage) moves each by its own lines of
// that component (geser_harga) and the kept items in one read of their
// range.
Bantu<bool> hitung_sebagian(Db& db, std::string_view proyek_id, Catatan& c, JumlahKept& k, size_t batas) {
  if (c.semua_analisa || c.item.size() > batas) return false;
  // The analyses the price moved by their sums, with their prices kept and
  // now where those differ; every other analysis reached is in c.analisa.
  PetaTeks<Geser> geser;
  if (!c.harga.empty()) PASTIKAN(geser_harga(db, proyek_id, c, k, geser));
  // An analysis looked up alone costs about as much as reading the lines
  // of thirty items in one pass.
  if (c.analisa.size() > std::max<size_t>(32, static_cast<size_t>(std::max<int64_t>(k.jumlah_item, 0)) / 32))
    PASTIKAN(k.muat_banyak(c.analisa));
  // Analyses priced anew: their kept items that the notes do not name, at
  // the old price out and the new one in.
  {
    geser.reserve(geser.size() + c.analisa.size());
    for (const auto& kode : c.analisa) {
      const auto lama = COBA(k.hs_lama(kode));
      const double baru = COBA(k.hs_baru(kode));
      if (!lama || sama_bit(*lama, baru)) continue;
      geser[kode] = Geser{*lama, baru};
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
    // Past an eighth of that many analyses moved, counting their items costs
    // more than the one read of every kept row it could spare.
    std::vector<std::string_view> kode_geser;  // views of the map's keys: nothing enters it from here on
    if (geser.size() > batas / 8) {
      dicapai = static_cast<int64_t>(batas) + 1;
    } else if (geser.size() > 0) {
      geser.setiap([&kode_geser](std::string_view kode, const Geser&) { kode_geser.push_back(kode); });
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
      PASTIKAN(k.muat_semua());
      auto st = COBA(db.siapkan(
          "SELECT item_id, kode, volume, hs_manual, hs_kontrak FROM rab_jumlah_item WHERE proyek_id = ?1"));
      PASTIKAN(st.ikat(1, proyek_id));
      k.sub.kosongkan();
      int64_t baris = 0;
      while (COBA(st.langkah())) {
        // The code as a view of the row: no copy of it per item.
        const std::optional<std::string_view> kode = st.kolom_teks_lihat_opsional(1);
        const std::optional<double> hs_manual = st.kolom_real_opsional(3), hs_kontrak = st.kolom_real_opsional(4);
        ++baris;
        double h = 0;
        if (kode && !hs_manual && !hs_kontrak) {
          const Geser* g = geser.cari(*kode);
          if (g && (c.item.empty() || !c.item.contains(std::string(st.kolom_teks_lihat(0))))) {
            h = g->baru;
          } else if (const BlokAnalisa::Entri* a = COBA(k.kept(*kode))) {
            h = a->hs;
          } else {
            return false;  // not as kept: made again whole
          }
        }
        k.sub.tambah(jumlah_masukan(kode.has_value(), st.kolom_real(2), hs_manual, hs_kontrak, h));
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
    if (!sebagian) PASTIKAN(hitung_semua(db, proyek_id, k));
    PASTIKAN(db.ubah("DELETE FROM rab_kotor WHERE proyek_id = ?1", proyek_id));
    PASTIKAN(db.ubah("UPDATE rab_jumlah SET jumlah = ?2, jumlah_item = ?3 WHERE proyek_id = ?1", proyek_id,
                     Blob(k.sub.bita()), k.jumlah_item));
  }
  return ringkas_dari(total_rab(k.sub.nilai(), proyek.ppn, k.jumlah_item, 0));
}

namespace {

// The totals from the project's kept sum, when it is kept and nothing
// changed since it was brought up to date.
Bantu<std::optional<TotalRab>> jumlah_tersimpan(Db& db, std::string_view proyek_id) {
  auto st = COBA(db.siapkan(
      "SELECT jumlah, jumlah_item, EXISTS (SELECT 1 FROM rab_kotor WHERE proyek_id = ?1) FROM rab_jumlah "
      "WHERE proyek_id = ?1"));
  PASTIKAN(st.ikat(1, proyek_id));
  if (!COBA(st.langkah()) || st.kolom_int(2) != 0) return std::optional<TotalRab>{};
  const std::optional<JumlahEksak> sub = JumlahEksak::dari_bita(st.kolom_blob(0));
  if (!sub) return std::optional<TotalRab>{};
  const int64_t n = st.kolom_int(1);
  const auto proyek = COBA(baca_proyek(db, proyek_id));
  return std::optional<TotalRab>{total_rab(sub->nilai(), proyek.ppn, n, std::nullopt)};
}

}  // namespace

Bantu<std::optional<RingkasRab>> ringkas_rab_tersimpan(Db& db, std::string_view proyek_id) {
  const auto t = COBA(jumlah_tersimpan(db, proyek_id));
  if (!t) return std::optional<RingkasRab>{};
  return std::optional<RingkasRab>{ringkas_dari(*t)};
}

Bantu<JumlahRabLihat> baca_jumlah_rab(Db& db, std::string_view proyek_id) {
  if (auto t = COBA(jumlah_tersimpan(db, proyek_id))) return *t;
  auto t = COBA(baca_rab(db, proyek_id, {}));
  t.belum_berharga.reset();
  return t;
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
