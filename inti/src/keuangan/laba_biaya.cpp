// Material and piecework cost of a project, line by line, for the profit
// report. Material is costed when used, at what the company actually paid
// for that key on this project; piecework when a claim is approved, from the
// calculation frozen with the claim.
#include <cmath>
#include <unordered_map>

#include "inti/src/bahan/bahan.hpp"
#include "inti/src/bahan/induk.hpp"
#include "inti/src/keuangan/laba_proyek.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/peta_teks.hpp"
#include "inti/src/pengadaan/stok.hpp"
#include "inti/src/upah/upah.hpp"

namespace kestrova {

namespace {

// Below this a quantity counts as none: sums of decimal quantities leave
// dust that must not decide a share or a stock value.
constexpr double DEBU = 1e-9;

// Landed value and quantity of every key ordered, and the average from them.
Bantu<std::unordered_map<std::string, double>> harga_rata_po(Db& db, std::string_view proyek_id, bool pkp) {
  auto st = COBA(db.siapkan(
      "SELECT pb.kunci, pb.jumlah, coalesce(pb.jumlah_beli, pb.jumlah) * pb.harga, p.ongkir, p.ppn_persen,"
      " sum(coalesce(pb.jumlah_beli, pb.jumlah) * pb.harga) OVER (PARTITION BY pb.po_id)"
      " FROM po_baris pb JOIN po p ON p.id = pb.po_id"
      " WHERE p.proyek_id = ?1 AND p.status IN ('disetujui','dikirim','selesai')"));
  PASTIKAN(st.ikat(1, proyek_id));
  std::unordered_map<std::string, std::pair<double, double>> jumlah;  // key → (landed value, quantity)
  while (COBA(st.langkah())) {
    const double v = st.kolom_real(2), ongkir = st.kolom_real(3), ppn = st.kolom_real(4), s = st.kolom_real(5);
    // Freight is shared over the order's lines by value; an order priced 0
    // throughout has nothing to share it by.
    double w = v + (s > 0 ? v * ongkir / s : 0);
    if (!pkp) w *= 1 + ppn / 100;
    auto& j = jumlah[st.kolom_teks(0)];
    j.first += w;
    j.second += st.kolom_real(1);
  }
  std::unordered_map<std::string, double> rata;
  rata.reserve(jumlah.size());
  for (const auto& [kunci, j] : jumlah)
    if (j.second > 0) rata.emplace(kunci, j.first / j.second);
  return rata;
}

// The execution-budget price of each code, else its base price (0 counts).
Bantu<PetaTeks<double>> harga_rap(Db& db, std::string_view proyek_id) {
  auto st = COBA(db.siapkan("SELECT h.kode, coalesce(r.harga, h.harga) FROM harga h LEFT JOIN rap_harga r"
                            " ON r.proyek_id = h.proyek_id AND r.kode = h.kode WHERE h.proyek_id = ?1"));
  PASTIKAN(st.ikat(1, proyek_id));
  PetaTeks<double> hasil;
  while (COBA(st.langkah())) hasil[st.kolom_teks_lihat(0)] = st.kolom_real(1);
  return hasil;
}

template <class M>
const typename M::mapped_type* cari(const M& peta, const std::string& kunci) {
  auto it = peta.find(kunci);
  return it == peta.end() ? nullptr : &it->second;
}

}  // namespace

Bantu<MaterialProyek> biaya_material(Db& db, std::string_view proyek_id, bool pkp) {
  // Orders are read before the grouping is brought up to date, the rebar
  // variants after it (it may add some); the ledger below then reads the
  // receipts and the use lines once, for the stock and for the cost.
  const auto rata = COBA(harga_rata_po(db, proyek_id, pkp));
  PASTIKAN(susun_bahan_induk(db, proyek_id));
  const auto rap = COBA(harga_rap(db, proyek_id));
  const auto varian = COBA(peta_varian_kunci(db, proyek_id));
  auto harga_besi = [&](const std::string& kunci) -> std::optional<double> {
    auto v = cari(varian, kunci);
    return v ? v->harga_kg : std::nullopt;
  };

  // Per key, what does not change from line to line: the order price with
  // the share received against orders, else the rebar price; else each
  // line's budget price by its code.
  struct Kunci {
    std::string kunci;
    BiayaMaterial m;
    std::optional<double> po, besi;
    double f = 1;
    JumlahRibuan terpakai;  // in whole thousandths, as the stock ledger adds
  };
  std::vector<Kunci> per_kunci;
  PetaTeks<size_t> nomor_kunci;
  MaterialProyek hasil;
  auto stok = COBA(baca_stok(db, proyek_id, [&](const BarisPakaiStok& b, const StokBahan& s) {
    size_t& nomor = nomor_kunci[b.kunci];
    const bool baru = nomor == 0;
    if (baru) {
      Kunci& k = per_kunci.emplace_back();
      k.kunci = b.kunci;
      if (auto po = cari(rata, k.kunci)) {
        k.po = *po;
        // Material that also came without an order (bought for cash, moved
        // in from another project) is costed elsewhere for its part.
        if (s.diterima > 0 && s.diterima - s.diterima_po > DEBU) k.f = s.diterima_po / s.diterima;
      } else {
        k.besi = harga_besi(k.kunci);
      }
      nomor = per_kunci.size();
    }
    Kunci& k = per_kunci[nomor - 1];
    double harga = 0, f = 1;
    std::string_view sumber = "tanpa harga";
    if (k.po) {
      harga = *k.po;
      sumber = "PO";
      f = k.f;
    } else if (k.besi) {
      harga = *k.besi;
      sumber = "RAP";
    } else if (auto r = rap.cari(b.kode)) {
      harga = *r;
      sumber = "RAP";
    }
    const double biaya = b.jumlah * harga * f;
    hasil.baris_pakai.emplace_back(b.item_id ? std::optional<std::string>(*b.item_id) : std::nullopt, biaya);
    if (baru) {
      k.m.nama = b.nama;
      k.m.satuan = b.satuan;
      k.m.harga = harga;
      k.m.sumber_harga = sumber;
    }
    k.terpakai += b.jumlah;
    k.m.biaya += biaya;
  }));
  for (const auto& [kunci, s] : stok) {
    if (!(s.stok > DEBU)) continue;
    double harga = 0;
    if (auto po = cari(rata, kunci)) harga = *po;
    else if (auto besi = harga_besi(kunci)) harga = *besi;
    else if (auto r = rap.cari(s.kode)) harga = *r;
    hasil.material_on_site += s.stok * harga;
  }
  std::map<std::string, BiayaMaterial> urut;
  for (auto& k : per_kunci) {
    k.m.terpakai = k.terpakai.nilai();
    urut.emplace(std::move(k.kunci), std::move(k.m));
  }
  hasil.bahan = baris_material_laba(std::move(urut));
  return hasil;
}

namespace {

// A ceiling over both material sums, from one query: every quantity the
// ledger moves (in thousandths, as the ledger adds them, kept per key as
// the stock moves: stok_gerak), and the highest unit price any source can
// give one of the project's keys (an order line landed with its share of
// freight and its VAT, kept per order: po_plafon; a budget or base price, a
// rebar price). An order line of no quantity has no unit price: it sends
// the check to the full pricing. The quantity alone bounds every stock
// figure of every key. A use line is priced at its quantity as written,
// which may have more places than the thousandths the ledger adds: the
// price is applied to a quantity kept rounded up per row (stok_kode.atas).
constexpr const char* PLAFON_MATERIAL =
    "SELECT (SELECT coalesce(sum(ribuan), 0) FROM stok_gerak WHERE proyek_id = ?1),"
    " max((SELECT coalesce(max(abs(harga)), 0) FROM harga WHERE proyek_id = ?1),"
    "   (SELECT coalesce(max(abs(harga)), 0) FROM rap_harga WHERE proyek_id = ?1),"
    "   (SELECT coalesce(max(abs(harga_kg)), 0) FROM varian WHERE proyek_id = ?1),"
    "   (SELECT coalesce(max(harga), 0) FROM po_plafon WHERE proyek_id = ?1)),"
    " (SELECT coalesce(sum(atas), 0) FROM stok_kode WHERE proyek_id = ?1)";

// The ceilings' products carry a double's rounding, the report's sums one
// per line: a ceiling this much above its exact value stays above them.
constexpr double LONGGAR = 1 + 1e-9;

// A tighter ceiling, read per key from the project's kept rows (one row
// per key and code): each key's quantity bound (stok_kode.atas, in
// thousandths, never below what its rows move, to the last place they are
// written to) times the highest unit price the report can give that key,
// kept beside it as prices change (stok_kode.harga): an order's landed
// price (the average of the key's order lines cannot pass the highest of
// them), its rebar price, the budget or else base price of any code its
// rows carry (a use line is priced by its own code, the stock by the key's
// first row's). A line of no quantity but a value gives 1e300, and so does
// a price not kept: the full pricing decides.
constexpr const char* PLAFON_PER_KUNCI =
    "SELECT sum(atas * harga) FROM (SELECT sum(atas) AS atas, max(coalesce(harga, 1e300)) AS harga"
    " FROM stok_kode WHERE proyek_id = ?1 GROUP BY kunci)";

// The key whose rows move the most, and how much: every stock figure of a
// key (received, used, adjusted, on hand) is at most that sum.
constexpr const char* BANYAK_TERBESAR =
    "SELECT nama, ribuan FROM stok_gerak WHERE proyek_id = ?1 ORDER BY ribuan DESC LIMIT 1";

}  // namespace

Bantu<void> cek_jumlah_material(Db& db, std::string_view proyek_id, std::string_view apa) {
  // Most projects stay far below the bound: the ceilings settle them
  // without pricing every line.
  double banyak = INFINITY, harga = INFINITY, atas = INFINITY;
  {
    auto st = COBA(db.siapkan(PLAFON_MATERIAL));
    PASTIKAN(st.ikat(1, proyek_id));
    if (COBA(st.langkah()) && !st.kolom_null(0) && !st.kolom_null(1) && !st.kolom_null(2)) {
      banyak = JumlahRibuan::ke_angka(st.kolom_int(0)), harga = st.kolom_real(1);
      atas = JumlahRibuan::ke_angka(st.kolom_int(2));
    }
  }
  // The stock figures are summed in thousandths: exact while each stays
  // within its bound.
  if (!(banyak <= BATAS_JUMLAH_BANYAK)) {
    auto st = COBA(db.siapkan(BANYAK_TERBESAR));
    PASTIKAN(st.ikat(1, proyek_id));
    if (COBA(st.langkah()))
      if (auto t = tolak_jumlah_banyak(JumlahRibuan::ke_angka(st.kolom_int(1)),
                                       "stok " + st.kolom_teks(0) + " " + std::string(apa)))
        return galat_bantu(std::move(*t));
  }
  const double plafon = atas * harga * LONGGAR;
  if (std::isfinite(plafon) && plafon <= BATAS_JUMLAH) return {};
  // Past it, the tighter ceiling per key, on the grouping the report would
  // price (bringing it up to date may move rows to another key).
  PASTIKAN(susun_bahan_induk(db, proyek_id));
  {
    auto st = COBA(db.siapkan(PLAFON_PER_KUNCI));
    PASTIKAN(st.ikat(1, proyek_id));
    if (COBA(st.langkah())) {
      const double per_kunci = st.kolom_null(0) ? 0 : st.kolom_real(0) / 1000 * LONGGAR;
      if (std::isfinite(per_kunci) && per_kunci <= BATAS_JUMLAH) return {};
    }
  }
  // Priced as the report prices them: purchase VAT is a cost unless the
  // project charges VAT.
  const double ppn = COBA(db.nilai<double>("SELECT ppn FROM proyek WHERE id = ?1", proyek_id)).value_or(0);
  const MaterialProyek m = COBA(biaya_material(db, proyek_id, ppn > 0));
  double biaya = 0;
  for (const auto& [item_id, nilai] : m.baris_pakai) biaya += std::fabs(nilai);
  const std::string nama(apa);
  if (auto t = tolak_jumlah(biaya, "biaya material " + nama)) return galat_bantu(std::move(*t));
  if (auto t = tolak_jumlah(m.material_on_site, "nilai stok " + nama)) return galat_bantu(std::move(*t));
  return {};
}

namespace {

// One pass over a claim's frozen calculation, no tree built: its amount due
// as TagihanBeku reads it, and each element of its lines (the last
// top-level "item", when that is an array) with the item and value its tree
// would give (the last member of each name; a string id, a number value; a
// line that is no object names neither).
class BacaKlaim : public TagihanBeku {
 public:
  bool ada_item = false;
  std::vector<std::pair<std::string, double>> baris;
  double retensi = 0;  // the top-level retensi when it is a number

  bool null() override {
    nilai(nullptr, nullptr);
    return TagihanBeku::null();
  }
  bool boolean(bool v) override {
    nilai(nullptr, nullptr);
    return TagihanBeku::boolean(v);
  }
  bool number_integer(number_integer_t x) override {
    const double d = static_cast<double>(x);
    nilai(nullptr, &d);
    return TagihanBeku::number_integer(x);
  }
  bool number_unsigned(number_unsigned_t x) override {
    const double d = static_cast<double>(x);
    nilai(nullptr, &d);
    return TagihanBeku::number_unsigned(x);
  }
  bool number_float(number_float_t x, const string_t& t) override {
    nilai(nullptr, &x);
    return TagihanBeku::number_float(x, t);
  }
  bool string(string_t& v) override {
    nilai(&v, nullptr);
    return TagihanBeku::string(v);
  }
  bool binary(binary_t& v) override {
    nilai(nullptr, nullptr);
    return TagihanBeku::binary(v);
  }
  bool start_object(std::size_t n) override {
    buka(true);
    return TagihanBeku::start_object(n);
  }
  bool start_array(std::size_t n) override {
    buka(false);
    return TagihanBeku::start_array(n);
  }
  bool end_object() override {
    tutup();
    return TagihanBeku::end_object();
  }
  bool end_array() override {
    tutup();
    return TagihanBeku::end_array();
  }
  bool key(string_t& k) override {
    if (dalam_ == 1) {
      kunci_item_ = k == "item";
      kunci_retensi_ = k == "retensi";
    }
    if (dalam_ == 3 && di_item_ && baris_objek_) kunci_baris_ = k == "item_id" ? 1 : k == "nilai_ini" ? 2 : 0;
    return TagihanBeku::key(k);
  }

 private:
  int dalam_ = 0;
  bool kunci_item_ = false, kunci_retensi_ = false, di_item_ = false, baris_objek_ = false;
  int kunci_baris_ = 0;  // 1 item_id, 2 nilai_ini

  // A value begins at the current depth: a string or a number is given.
  void nilai(const string_t* teks, const double* angka) {
    if (dalam_ == 1 && kunci_item_) {
      ada_item = false;
      baris.clear();
    } else if (di_item_ && dalam_ == 2) {
      baris.emplace_back();
    } else if (di_item_ && dalam_ == 3 && baris_objek_ && kunci_baris_) {
      if (kunci_baris_ == 1) baris.back().first = teks ? *teks : std::string();
      else baris.back().second = angka ? *angka : 0;
    }
    if (dalam_ == 1 && kunci_retensi_) retensi = angka ? *angka : 0;
    if (dalam_ == 1) kunci_item_ = kunci_retensi_ = false;
    if (dalam_ == 3) kunci_baris_ = 0;
  }
  void buka(bool objek) {
    const bool item = dalam_ == 1 && kunci_item_, elemen = di_item_ && dalam_ == 2;
    nilai(nullptr, nullptr);
    if (item && !objek) ada_item = di_item_ = true;
    if (elemen) baris_objek_ = objek;
    ++dalam_;
  }
  void tutup() {
    if (--dalam_ == 1) di_item_ = false;
  }
};

}  // namespace

Bantu<BoronganBeku> biaya_borongan(Db& db, std::string_view proyek_id) {
  auto st = COBA(db.siapkan("SELECT o.hitung, b.jenis_biaya, o.id, o.status = 'disetujui' FROM opname_bor o"
                            " JOIN borongan b ON b.id = o.borongan_id"
                            " WHERE o.proyek_id = ?1 AND o.status IN ('disetujui','dibayar')"));
  PASTIKAN(st.ikat(1, proyek_id));
  BoronganBeku hasil;
  while (COBA(st.langkah())) {
    // The snapshot is frozen at approval; one that cannot be read adds
    // nothing rather than stopping the whole report.
    BacaKlaim h;
    if (!json::sax_parse(st.kolom_null(0) ? std::string_view() : st.kolom_teks_lihat(0), &h) || !h.objek) continue;
    if (st.kolom_int(3)) hasil.tagihan.emplace(st.kolom_teks(2), h.tagihan);
    hasil.retensi += h.retensi;
    if (!h.ada_item) continue;
    const std::string jenis = st.kolom_teks(1);
    for (auto& [item_id, nilai] : h.baris)
      hasil.baris.push_back(BiayaBorongan{.item_id = std::move(item_id), .jenis_biaya = jenis, .nilai_ini = nilai});
  }
  return hasil;
}

}  // namespace kestrova
