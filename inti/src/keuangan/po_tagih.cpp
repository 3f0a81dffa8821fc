// The billing position of a purchase order: the goods received valued at the
// order's prices with their share of the shipping cost, what its bills
// already hold, and the next bill it proposes.
#include <charconv>
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "inti/src/kas/kas.hpp"
#include "inti/src/keuangan/utang.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/pengadaan/pengadaan.hpp"

namespace kestrova {


namespace {

// Turns an order into one billing position, either for a single order or for all billable orders
// of a project. Both routes fill the same in-memory record, one from the order's JSON and the
// other from a few set-wide queries, then gather the active bills and the returns and pass
// everything to a single calculation. The bill and return queries take a subselect with one
// parameter, which is how they serve both routes. Pricing a return consumes the quantities read
// for that order, and the calculation consumes the record, so the return has to be priced first.
json apa_adanya(const json& o, const char* k) {
  if (!o.is_object()) return nullptr;
  auto it = o.find(k);
  return it == o.end() ? json(nullptr) : *it;
}

}  // namespace

// Finds the payment term as the first run of digits directly followed by "hari", in any letter
// case. "DP 20%, sisa 45 hari" gives 45, because 20 is followed by a percent sign. Text without
// such a pair gives no term, which is distinct from a term of 0.
std::optional<int64_t> tempo_hari(std::string_view syarat) {
  const std::string t = huruf_kecil(syarat);
  size_t i = 0;
  while (i < t.size()) {
    if (t[i] < '0' || t[i] > '9') {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j;
    if (pangkas(std::string_view(t).substr(j)).starts_with("hari")) {
      int64_t n = 0;
      auto [p, ec] = std::from_chars(t.data() + i, t.data() + j, n);
      // A run too long for int64 makes from_chars report an error instead of throwing, and the
      // scan moves on to the next run.
      if (ec == std::errc() && p == t.data() + j) return n;
    }
    // Continues after the whole run; stepping one character would test the tail of a number, such
    // as the 0 of 20, as a number of its own.
    i = j;
  }
  return std::nullopt;
}

namespace {

// Replaces NaN and infinity with 0, so one bad quotient or sum cannot spread through the totals of
// an order.
double terbatas(double x) { return std::isfinite(x) ? x : 0; }

// What the billing position reads of an order, as po.baca's record holds it
// (a number that is null there, or absent, is 0 here).
struct RekamanPo {
  json nomor, pemasok_id, pemasok, status;
  double subtotal = 0, ongkir = 0, ppn_persen = 0, total = 0;
  std::string syarat;
  struct Baris {
    // A line without an id still counts towards the goods received, but no return can be priced
    // against it.
    std::optional<std::string> id;
    double diterima = 0, harga_dasar = 0;
  };
  std::vector<Baris> baris;
};

RekamanPo dari_json(const json& po) {
  RekamanPo r{apa_adanya(po, "nomor"), apa_adanya(po, "pemasok_id"), apa_adanya(po, "pemasok"),
              apa_adanya(po, "status")};
  r.subtotal = angka_di(po, "subtotal");
  r.ongkir = angka_di(po, "ongkir");
  r.ppn_persen = angka_di(po, "ppn_persen");
  r.total = angka_di(po, "total");
  // Terms that are absent or not a string stay empty, which later yields no payment term.
  if (po.is_object() && po.contains("syarat") && po["syarat"].is_string()) r.syarat = po["syarat"].get<std::string>();
  if (po.is_object() && po.contains("baris") && po["baris"].is_array())
    for (const auto& b : po["baris"]) {
      RekamanPo::Baris x{std::nullopt, angka_di(b, "diterima"), angka_di(b, "harga_dasar")};
      if (b.is_object() && b.value("id", json()).is_string()) x.id = b["id"].get<std::string>();
      r.baris.push_back(std::move(x));
    }
  return r;
}

// Example: subtotal 1000, shipping 100, tax 10%, 600 received and 100 returned. The base before
// the return is 660; the 500 kept give 550, or 605 with tax. With bills of 220 base and 242 value,
// the proposal is base 330, tax 33 and value 363, and the return took 110 off the base.
json hitung_dari(std::string_view po_id, RekamanPo&& po, double ditagih_dpp, double ditagih_nilai, double diretur) {
  const double subtotal = po.subtotal, ongkir = po.ongkir, ppn_persen = po.ppn_persen;
  double diterima = 0;
  for (const auto& b : po.baris) diterima += b.diterima * b.harga_dasar;
  // The goods kept: a return takes its share of the shipping cost with it.
  diretur = std::clamp(diretur, 0.0, std::max(diterima, 0.0));
  auto dpp_barang = [&](double d) {
    // The share is capped at 1, so receiving more than was ordered never charges shipping beyond
    // its full amount: 1200 received on a subtotal of 1000 with shipping 100 gives 1300. A
    // subtotal of 0 leaves shipping out and avoids the division.
    const double bagian = subtotal > 0 ? std::min(d / subtotal, 1.0) : 0;
    return std::round(d + ongkir * bagian);
  };
  // Has to be taken before the return is subtracted, since the next step overwrites the received
  // value.
  const double dpp_sebelum_retur = dpp_barang(diterima);
  diterima -= diretur;
  const double diterima_dpp = dpp_barang(diterima);
  // Tax is worked out on the already rounded base and rounded itself, so the value is a whole
  // number.
  const double diterima_nilai = diterima_dpp + std::round(ppn_persen * diterima_dpp / 100);
  const double total = std::round(po.total);
  // The proposed base and the proposed value are separate differences, each held at 0 or above.
  // The value therefore need not equal the proposed base plus its tax when earlier bills carried a
  // different tax.
  const double usul_dpp = std::max(diterima_dpp - ditagih_dpp, 0.0);
  auto tempo = tempo_hari(po.syarat);
  return json{{"po_id", std::string(po_id)},
              {"po_nomor", std::move(po.nomor)},
              {"pemasok_id", std::move(po.pemasok_id)},
              {"pemasok", std::move(po.pemasok)},
              {"po_status", std::move(po.status)},
              {"total_po", angka_json(total)},
              {"ppn_persen", angka_json(ppn_persen)},
              {"diterima_dpp", angka_json(diterima_dpp)},
              {"diterima_nilai", angka_json(diterima_nilai)},
              {"sudah_ditagih", angka_json(ditagih_nilai)},
              {"usul_dpp", angka_json(usul_dpp)},
              {"usul_ppn", angka_json(std::round(ppn_persen * usul_dpp / 100))},
              {"usul_nilai", angka_json(std::max(diterima_nilai - ditagih_nilai, 0.0))},
              {"sisa_po", angka_json(total - ditagih_nilai)},
              {"diretur_dpp", angka_json(std::round(diretur))},
              // What the return took off the base: the goods with their
              // share of the shipping cost.
              {"diretur_dpp_total", angka_json(dpp_sebelum_retur - diterima_dpp)},
              // Bills recorded beyond the goods kept: the supplier owes it back.
              {"lebih_tagih", angka_json(std::max(ditagih_nilai - diterima_nilai, 0.0))},
              {"tempo_hari", tempo ? json(*tempo) : json(nullptr)}};
}

// What one material key received through one order line.
struct TerimaBaris {
  std::string kunci, po_baris_id;
  double jumlah = 0;
};

// The value at the order's prices of what was returned against it: each
// material's returned quantity (`retur`, by key) goes back through the
// order's lines that received it (`terima`, in line order), at each line's
// price per base unit.
double nilai_retur(std::unordered_map<std::string, double> retur, const std::vector<TerimaBaris>& terima,
                   const RekamanPo& po) {
  // The quantities are taken by value because they are used up line by line.
  if (retur.empty()) return 0;
  std::unordered_map<std::string, double> harga;
  for (const auto& b : po.baris)
    if (b.id) harga[*b.id] = b.harga_dasar;
  double nilai = 0;
  for (const auto& t : terima) {
    auto r = retur.find(t.kunci);
    // Written as a negated comparison so that NaN is skipped along with zero and negative
    // quantities.
    if (r == retur.end() || !(r->second > 0)) continue;
    // A line takes back at most what it received and the rest passes to the next line. Returning
    // 12 against lines of 10 at 500 and 5 at 600 gives 10 × 500 + 2 × 600 = 6200. Whatever exceeds
    // all receipts adds no value.
    const double bagian = std::min(r->second, t.jumlah);
    r->second -= bagian;
    // A line with no known price still uses up its quantity, but adds nothing to the value.
    if (auto h = harga.find(t.po_baris_id); h != harga.end()) nilai += bagian * h->second;
  }
  return nilai;
}

// The returns and the receipts per key and line of the orders that `pilih`
// selects (with one parameter), by order. Receipts are read only where
// something was returned.
struct ReturPo {
  // Order id, then material key, to the quantity returned.
  std::unordered_map<std::string, std::unordered_map<std::string, double>> retur;
  std::unordered_map<std::string, std::vector<TerimaBaris>> terima;
};
Bantu<ReturPo> baca_retur(Db& db, const std::string& pilih, std::string_view kunci) {
  ReturPo h;
  {
    // The subselect is spliced into the text while its parameter stays bound as ?1, so `pilih`
    // must use that one placeholder and yield order ids.
    auto st = COBA(db.siapkan(
        "SELECT p.po_id, b.kunci, sum(b.jumlah) FROM pakai p JOIN pakai_baris b ON b.pakai_id = p.id "
        "WHERE p.po_id IN (" + pilih + ") AND p.jenis = 'retur' GROUP BY p.po_id, b.kunci"));
    PASTIKAN(st.ikat(1, kunci));
    while (COBA(st.langkah())) h.retur[st.kolom_teks(0)][st.kolom_teks(1)] = st.kolom_real(2);
  }
  if (h.retur.empty()) return h;
  // The sort by line position matters: returns are drawn from the receipts in this sequence, so
  // another order would price them differently.
  auto st = COBA(db.siapkan(
      "SELECT b.po_id, t.kunci, t.po_baris_id, sum(t.jumlah) FROM terima_baris t JOIN po_baris b ON b.id = "
      "t.po_baris_id WHERE b.po_id IN (" + pilih + ") GROUP BY b.po_id, t.kunci, t.po_baris_id "
      "ORDER BY b.po_id, min(b.urut), t.po_baris_id"));
  PASTIKAN(st.ikat(1, kunci));
  while (COBA(st.langkah()))
    h.terima[st.kolom_teks(0)].push_back(TerimaBaris{st.kolom_teks(1), st.kolom_teks(2), st.kolom_real(3)});
  return h;
}

// Moves the order's returned quantities out of `r`, so a second call for the same order would not
// see them again. An order without returns gives 0.
double retur_po(ReturPo& r, const std::string& po_id, const RekamanPo& po) {
  auto x = r.retur.find(po_id);
  if (x == r.retur.end()) return 0;
  // A lasting empty list lets the conditional below refer to either list without copying.
  static const std::vector<TerimaBaris> kosong;
  auto t = r.terima.find(po_id);
  return nilai_retur(std::move(x->second), t == r.terima.end() ? kosong : t->second, po);
}

// The sums (DPP, value) of the active bills of the orders `pilih` selects.
Bantu<std::unordered_map<std::string, std::pair<double, double>>> tagihan_aktif(Db& db, const std::string& pilih,
                                                                               std::string_view kunci) {
  // Orders without an active bill produce no row, so callers must read a missing key as zero for
  // both sums.
  auto st = COBA(db.siapkan("SELECT po_id, coalesce(sum(dpp),0), coalesce(sum(nilai),0) FROM utang WHERE po_id IN (" +
                            pilih + ") AND status = 'aktif' GROUP BY po_id"));
  PASTIKAN(st.ikat(1, kunci));
  std::unordered_map<std::string, std::pair<double, double>> h;
  while (COBA(st.langkah())) h[st.kolom_teks(0)] = {st.kolom_real(1), st.kolom_real(2)};
  return h;
}

// Starts with the bare column name because one query puts the alias "o." directly in front of it;
// a condition starting otherwise would break that query.
constexpr std::string_view PO_DITAGIH = "status IN ('disetujui','dikirim','selesai')";

}  // namespace

// For callers that already hold the order's record and its sums; it reads no database.
json hitung_po_rekaman(std::string_view po_id, const json& po, double ditagih_dpp, double ditagih_nilai,
                       double diretur) {
  return hitung_dari(po_id, dari_json(po), ditagih_dpp, ditagih_nilai, diretur);
}

Bantu<json> hitung_po(Db& db, std::string_view po_id) {
  RekamanPo po = dari_json(COBA(po_baca(db, json{{"id", std::string(po_id)}})));
  // Makes a single id look like a selection of orders, so the shared queries need no variant of
  // their own. The order's status is not filtered here, unlike in the project list.
  const std::string pilih = "SELECT ?1";
  auto tagihan = COBA(tagihan_aktif(db, pilih, po_id));
  auto retur = COBA(baca_retur(db, pilih, po_id));
  const auto t = tagihan.find(std::string(po_id));
  const auto [dpp, nilai] = t == tagihan.end() ? std::pair(0.0, 0.0) : t->second;
  // Reads the order's line prices, so it must run before the record is moved into the calculation.
  const double diretur = retur_po(retur, std::string(po_id), po);
  return hitung_dari(po_id, std::move(po), dpp, nilai, diretur);
}

// Reads all orders with a fixed number of queries rather than a set per order. The maps are
// unordered, so the separate id list is what keeps the result sorted by order date.
Bantu<std::vector<json>> hitung_po_proyek(Db& db, std::string_view proyek_id) {
  const std::string pilih = "SELECT id FROM po WHERE proyek_id = ?1 AND " + std::string(PO_DITAGIH);
  std::vector<std::string> ids;
  std::unordered_map<std::string, RekamanPo> po;
  {
    auto st = COBA(db.siapkan("SELECT id FROM po WHERE proyek_id = ?1 AND " + std::string(PO_DITAGIH) +
                              " ORDER BY tanggal"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) ids.push_back(st.kolom_teks(0));
  }
  if (ids.empty()) return std::vector<json>{};
  // The same record po.baca gives: the heads, then the lines with what each
  // received, the subtotal and the total.
  {
    // The left join keeps orders whose supplier is not found; their supplier name is then empty.
    auto st = COBA(db.siapkan(
        "SELECT o.id, o.nomor, o.pemasok_id, coalesce(s.nama, ''), o.status, o.ppn_persen, o.ongkir, o.syarat "
        "FROM po o LEFT JOIN pemasok s ON s.id = o.pemasok_id WHERE o.proyek_id = ?1 AND o." +
        std::string(PO_DITAGIH)));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) {
      RekamanPo r{st.kolom_teks(1), st.kolom_teks_atau_null(2), st.kolom_teks(3), st.kolom_teks(4)};
      r.ppn_persen = st.kolom_real(5);
      r.ongkir = st.kolom_real(6);
      r.syarat = st.kolom_teks(7);
      po.emplace(st.kolom_teks(0), std::move(r));
    }
  }
  // Loaded before the order lines, which look up their received quantity here; a line with no
  // receipt counts as 0.
  std::unordered_map<std::string, double> diterima;
  {
    auto st = COBA(db.siapkan("SELECT po_baris_id, sum(jumlah) FROM terima_baris WHERE po_baris_id IN "
                              "(SELECT id FROM po_baris WHERE po_id IN (" + pilih + ")) GROUP BY po_baris_id"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) diterima[st.kolom_teks(0)] = st.kolom_real(1);
  }
  {
    auto st = COBA(db.siapkan("SELECT po_id, id, harga, coalesce(jumlah_beli, jumlah), faktor FROM po_baris "
                              "WHERE po_id IN (" + pilih + ") ORDER BY po_id, urut"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) {
      auto o = po.find(st.kolom_teks(0));
      if (o == po.end()) continue;
      std::string id = st.kolom_teks(1);
      const double harga = st.kolom_real(2), beli = st.kolom_real(3), faktor = st.kolom_real(4);
      auto d = diterima.find(id);
      // The price is per purchase unit and `faktor` converts it to the base unit in which receipts
      // are counted. At price 60000, factor 40 and 2 bought, the subtotal grows by 120000 and the
      // base price is 1500, so 40 received are worth 60000.
      o->second.subtotal += harga * beli;
      o->second.baris.push_back({std::move(id), terbatas(d == diterima.end() ? 0 : d->second), terbatas(harga / faktor)});
    }
  }
  // The total is taken from the raw sums before the parts are cleaned. An infinite subtotal thus
  // gives a total of 0, not one made of shipping alone.
  for (auto& [_, r] : po) {
    const double ppn = r.ppn_persen * (r.subtotal + r.ongkir) / 100;
    r.total = terbatas((r.subtotal + r.ongkir) + ppn);
    r.subtotal = terbatas(r.subtotal);
    r.ongkir = terbatas(r.ongkir);
    r.ppn_persen = terbatas(r.ppn_persen);
  }
  auto tagihan = COBA(tagihan_aktif(db, pilih, proyek_id));
  auto retur = COBA(baca_retur(db, pilih, proyek_id));
  std::vector<json> hasil;
  hasil.reserve(ids.size());
  for (const auto& id : ids) {
    auto o = po.find(id);
    // One listed order without a loaded record fails the whole call instead of being left out
    // silently.
    if (o == po.end()) return galat_bantu("PO tidak ditemukan.");
    const auto t = tagihan.find(id);
    const auto [dpp, nilai] = t == tagihan.end() ? std::pair(0.0, 0.0) : t->second;
    // Must come before the move below, for the prices are read from the same record.
    const double diretur = retur_po(retur, id, o->second);
    hasil.push_back(hitung_dari(id, std::move(o->second), dpp, nilai, diretur));
  }
  return hasil;
}

// Sums the order's active bills except the given one, and gives 0 when there are no others.
Bantu<double> tagihan_po_lain(Db& db, std::string_view po_id, std::string_view utang_id) {
  return COBA(db.nilai<double>(
                  "SELECT coalesce(sum(nilai),0) FROM utang WHERE po_id = ?1 AND status = 'aktif' AND id != ?2", po_id,
                  utang_id))
      .value_or(0);
}

// The two layers differ: an error means the query failed, an empty optional that no such row
// exists. A null partner stays an empty `rekanan_id` rather than becoming empty text.
Bantu<std::optional<ProyekRekanan>> proyek_rekanan_alat(Db& db, std::string_view alat_id) {
  auto st = COBA(db.siapkan("SELECT proyek_id, rekanan_id FROM alat WHERE id = ?1"));
  PASTIKAN(st.ikat(1, alat_id));
  if (!COBA(st.langkah())) return std::optional<ProyekRekanan>{};
  ProyekRekanan r{st.kolom_teks(0), std::nullopt};
  if (!st.kolom_null(1)) r.rekanan_id = st.kolom_teks(1);
  return std::optional<ProyekRekanan>{std::move(r)};
}

// An unknown order is a successful but empty result, so the caller decides whether that is an
// error.
Bantu<std::optional<ProyekStatus>> proyek_status_po(Db& db, std::string_view po_id) {
  auto st = COBA(db.siapkan("SELECT proyek_id, status FROM po WHERE id = ?1"));
  PASTIKAN(st.ikat(1, po_id));
  if (!COBA(st.langkah())) return std::optional<ProyekStatus>{};
  return std::optional<ProyekStatus>{ProyekStatus{st.kolom_teks(0), st.kolom_teks(1)}};
}

}  // namespace kestrova
