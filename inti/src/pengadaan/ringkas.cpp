// The stock summary: per material key the whole chain from the need of the
// estimate (and the rebar takeoff) to requested, ordered, received, used,
// returned to the supplier, moved to another project, adjusted and in stock; rebar diameters also in bars, and their parent
// with the totals of its diameters.
#include <array>
#include <cmath>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "inti/src/lib/angka.hpp"
#include "inti/src/pengadaan/pengadaan.hpp"
#include "inti/src/pengadaan/satuan.hpp"
#include "inti/src/pengadaan/stok.hpp"

namespace kestrova {

namespace {

// The name and unit come from whichever source brings the key first; later needs of the same key
// only add to jumlah.
struct Perlu {
  std::string nama, satuan;
  double jumlah = 0;
};
// Counted in the purchase unit itself: 2 bags of 50 kg are 2 here, but 100 in the stock figures.
struct RincianBeli {
  double diterima = 0, terpakai = 0;
};

// Every figure of the summary, each read once into a map by key.
struct AngkaRingkas {
  PetaStok stok;
  std::map<std::string, Perlu> perlu;
  std::map<std::string, double> diminta, dipesan;
  std::unordered_map<std::string, json> satuan_beli;
  std::unordered_map<std::string, std::map<std::string, RincianBeli>> rincian;
  // May hold inactive diameters too, so a loop over it has to look at aktif.
  std::map<std::string, VarianBesi> varian;
  std::set<std::string> induk;
};

// Each name must already be a member of the row when the bars are worked out, because b[f] on a
// missing member would add a null.
constexpr const char* FIGUR[] = {"kebutuhan", "diminta", "dipesan",     "diterima", "terpakai",
                                 "retur",     "pindah",  "penyesuaian", "stok"};
// The position in this list is also the slot in TotalVarian. The need is left out, so a parent's
// totals carry no kebutuhan.
constexpr const char* FIGUR_TOTAL[] = {"diminta", "dipesan", "diterima", "terpakai",
                                       "retur",   "pindah",  "penyesuaian", "stok"};

// A key without an entry counts as 0, and the lookup adds nothing to the map.
template <class M>
double dari(const M& peta, const std::string& kunci) {
  auto it = peta.find(kunci);
  return it == peta.end() ? 0 : it->second;
}

// One row, or none when the key has no name.
std::optional<json> ringkas_stok_bahan(const AngkaRingkas& a, const std::string& kunci) {
  auto s = a.stok.find(kunci);
  auto p = a.perlu.find(kunci);
  auto v = a.varian.find(kunci);
  // Stands in for a key without movements. rec may refer to it, so it has to live as long as the
  // row is being built.
  const StokBahan kosong;
  const StokBahan& rec = s == a.stok.end() ? kosong : s->second;
  const bool ada_perlu = p != a.perlu.end();
  std::string nama, satuan;
  if (v != a.varian.end()) {
    nama = v->second.nama;
    satuan = "kg";
  } else {
    // The estimate's name and unit win over those of the stock record, which fills in only where
    // the estimate leaves them empty.
    nama = ada_perlu && !p->second.nama.empty() ? p->second.nama : rec.nama;
    satuan = ada_perlu ? p->second.satuan : rec.satuan;
    if (satuan.empty()) satuan = rec.satuan;
  }
  // A key known only from an order line or a request has no source for a name here, so it gets no
  // row.
  if (nama.empty()) return std::nullopt;
  // Free materials, with keys starting X-, have an empty code; a diameter shows its parent's, BU
  // for BU#D13. A diameter is not marked as outside the estimate even when it has no need of its
  // own.
  json b = {{"kunci", kunci},
            {"kode", kunci.starts_with("X-") ? std::string() : kunci_induk(kunci)},
            {"nama", nama},
            {"satuan", satuan},
            {"kebutuhan", angka_json(ada_perlu ? p->second.jumlah : 0)},
            {"diminta", angka_json(dari(a.diminta, kunci))},
            {"dipesan", angka_json(dari(a.dipesan, kunci))},
            {"diterima", angka_json(rec.diterima)},
            {"terpakai", angka_json(rec.terpakai)},
            {"retur", angka_json(rec.retur)},
            {"pindah", angka_json(rec.pindah)},
            {"penyesuaian", angka_json(rec.penyesuaian)},
            {"stok", angka_json(rec.stok)},
            {"di_luar_rab", !ada_perlu && v == a.varian.end()}};
  auto sb = a.satuan_beli.find(kunci);
  b["satuan_beli"] = sb == a.satuan_beli.end() ? json::array() : sb->second;
  json rincian = json::array();
  if (auto r = a.rincian.find(kunci); r != a.rincian.end())
    for (const auto& [unit, j] : r->second)
      rincian.push_back({{"nama", unit}, {"diterima", angka_json(j.diterima)}, {"terpakai", angka_json(j.terpakai)}});
  b["rincian_beli"] = std::move(rincian);
  if (v != a.varian.end()) {
    const double berat = berat_batang_varian(v->second);
    b["induk"] = v->second.induk;
    b["varian"] = v->second.kode;
    b["berat_batang"] = angka_json(berat);
    for (const char* f : FIGUR) {
      const json& x = b[f];
      // 125.03 kg at 12.503 kg a bar gives 10 bars. A figure that is not a number goes on as NAN,
      // and a bar weight of 0 makes 0 / 0, NaN as well.
      b[std::string(f) + "_batang"] = angka_json((x.is_number() ? x.get<double>() : NAN) / berat);
    }
  }
  if (a.induk.contains(kunci)) b["punya_varian"] = true;
  return b;
}

std::vector<json> kumpulkan_ringkas_stok(const AngkaRingkas& a, const std::vector<std::string>& kunci) {
  std::vector<json> hasil;
  hasil.reserve(kunci.size());
  for (const auto& k : kunci)
    if (auto b = ringkas_stok_bahan(a, k)) hasil.push_back(std::move(*b));
  return hasil;
}

void urutkan_ringkas_stok(std::vector<std::string>& kunci, const std::map<std::string, VarianBesi>& varian) {
  urutan_kunci_stok(kunci, varian);
}

// Parent key → the sums of its diameters' rows, in FIGUR_TOTAL's order.
using TotalVarian = std::array<double, std::size(FIGUR_TOTAL)>;
// Only diameter rows carry induk, so the parent's own figures stay out of its totals. A figure
// that is null in the row counts as 0.
std::unordered_map<std::string, TotalVarian> kelompok_per_induk(const std::vector<json>& baris) {
  std::unordered_map<std::string, TotalVarian> total;
  for (const auto& b : baris) {
    auto i = b.find("induk");
    if (i == b.end() || !i->is_string()) continue;
    auto [it, baru] = total.try_emplace(i->get<std::string>(), TotalVarian{});
    for (size_t f = 0; f < std::size(FIGUR_TOTAL); ++f) {
      const json& x = b[FIGUR_TOTAL[f]];
      it->second[f] += x.is_number() ? x.get<double>() : 0;
    }
  }
  return total;
}

}  // namespace

// Fills the maps first, then collects the keys, builds the rows and last adds the parents' totals.
// The diameters have to be loaded before the takeoff, which takes names from them, and the need
// has to be complete before the keys are collected.
HasilOperasi stok_ringkas(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(cek_kontrak_pengadaan(db, proyek_id));
  AngkaRingkas a;
  a.stok = COBA(hitung_stok(db, proyek_id));
  for (auto& k : COBA(kebutuhan_bahan(db, proyek_id))) {
    auto [it, baru] = a.perlu.try_emplace(k.kunci, Perlu{k.nama, k.satuan, 0});
    it->second.jumlah += k.jumlah;
  }
  // The map is keyed by a pair whose second part is the material key; what differs only in the
  // first part is summed into one figure.
  for (const auto& [kunci, q] : COBA(jumlah_diminta(db, proyek_id))) a.diminta[kunci.second] += q;
  {
    // Submitted orders count as ordered too; only cancelled, rejected and draft ones are left out.
    // The grouping yields one record per key, so a plain assignment is enough.
    auto st = COBA(db.siapkan(
        "SELECT pb.kunci, sum(pb.jumlah) FROM po_baris pb JOIN po o ON o.id = pb.po_id "
        "WHERE o.proyek_id = ?1 AND o.status NOT IN ('batal', 'ditolak', 'draf') GROUP BY pb.kunci"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) a.dipesan[st.kolom_teks(0)] = st.kolom_real(1);
  }
  a.satuan_beli = COBA(daftar_satuan_beli(db, proyek_id));
  {
    // Lines in a purchase unit only; a receipt against an order names the
    // unit the order line chose.
    auto st = COBA(db.siapkan(
        "SELECT b.kunci, coalesce(s.nama, b.satuan_beli), sum(coalesce(b.jumlah_beli, 0)), 0 FROM terima_baris b "
        "JOIN terima t ON t.id = b.terima_id LEFT JOIN po_baris pb ON pb.id = b.po_baris_id "
        "LEFT JOIN satuan_beli s ON s.id = pb.satuan_beli_id WHERE t.proyek_id = ?1 AND b.faktor <> 1 "
        "GROUP BY 1, 2 UNION ALL "
        "SELECT b.kunci, b.satuan_beli, sum(coalesce(b.jumlah_beli, 0)), 1 FROM pakai_baris b "
        "JOIN pakai p ON p.id = b.pakai_id WHERE p.proyek_id = ?1 AND b.faktor <> 1 GROUP BY 1, 2"));
    // Both halves of the union use ?1, so one binding serves them.
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) {
      // Receipts and uses of the same key and unit come as separate records, told apart by the
      // last column, and meet here in one entry.
      auto& r = a.rincian[st.kolom_teks(0)][st.kolom_teks(1)];
      (st.kolom_int(3) == 0 ? r.diterima : r.terpakai) += st.kolom_real(2);
    }
  }
  a.varian = COBA(peta_varian_kunci(db, proyek_id));
  a.induk = COBA(induk_varian_besi(db, proyek_id));
  for (const auto& [kunci, berat] : COBA(kebutuhan_besi_versi(db, proyek_id))) {
    const std::string& k = kunci.second;
    auto it = a.perlu.find(k);
    // The takeoff may need a diameter the estimate does not list. It then gets an entry of its
    // own, named after the diameter or, failing that, by its key.
    if (it == a.perlu.end()) {
      auto v = a.varian.find(k);
      it = a.perlu.emplace(k, Perlu{v != a.varian.end() ? v->second.nama : k, "kg", 0}).first;
    }
    it->second.jumlah += berat.beli;
  }

  std::vector<std::string> kunci;
  std::unordered_set<std::string> diambil;
  // Takes a key at its first appearance only, so a material that is needed, stocked and ordered
  // still gets one row.
  auto ambil = [&](const std::string& k) {
    if (diambil.insert(k).second) kunci.push_back(k);
  };
  for (const auto& [k, p] : a.perlu) ambil(k);
  for (const auto& [k, s] : a.stok) ambil(k);
  for (const auto& [k, q] : a.diminta) ambil(k);
  for (const auto& [k, q] : a.dipesan) ambil(k);
  // An active diameter is listed, even with zeros, once its parent is needed. An inactive one
  // shows up only if one of the maps above brought it.
  for (const auto& [k, v] : a.varian)
    if (v.aktif && a.perlu.contains(v.induk)) ambil(k);
  urutkan_ringkas_stok(kunci, a.varian);

  auto baris = kumpulkan_ringkas_stok(a, kunci);
  auto total = kelompok_per_induk(baris);
  for (auto& b : baris) {
    if (!b.contains("punya_varian")) continue;
    // Starts from zeros, so a parent without any diameter row still gets a full total_varian.
    TotalVarian jumlah{};
    if (auto it = total.find(b["kunci"].get<std::string>()); it != total.end()) jumlah = it->second;
    json t = json::object();
    for (size_t f = 0; f < std::size(FIGUR_TOTAL); ++f) t[FIGUR_TOTAL[f]] = angka_json(jumlah[f]);
    b["total_varian"] = std::move(t);
  }
  json material = json::array();
  // Moving empties the rows, so this has to come after the totals are written into them.
  for (auto& b : baris) material.push_back(std::move(b));
  return json{{"material", std::move(material)}};
}

}  // namespace kestrova
