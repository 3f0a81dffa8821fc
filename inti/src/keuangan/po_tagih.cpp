// The billing position of a purchase order: the goods received valued at the
// order's prices with their share of the shipping cost, what its bills
// already hold, and the next bill it proposes.
#include <charconv>
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "inti/src/keuangan/dalam.hpp"
#include "inti/src/keuangan/utang.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/arahkan/arahkan.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

using kas_dalam::angka_di;

namespace {

json apa_adanya(const json& o, const char* k) {
  if (!o.is_object()) return nullptr;
  auto it = o.find(k);
  return it == o.end() ? json(nullptr) : *it;
}

}  // namespace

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
      if (ec == std::errc() && p == t.data() + j) return n;
    }
    i = j;
  }
  return std::nullopt;
}

json hitung_po_rekaman(std::string_view po_id, const json& po, double ditagih_dpp, double ditagih_nilai,
                       double diretur) {
  const double subtotal = angka_di(po, "subtotal"), ongkir = angka_di(po, "ongkir"),
               ppn_persen = angka_di(po, "ppn_persen");
  double diterima = 0;
  if (po.is_object() && po.contains("baris") && po["baris"].is_array())
    for (const auto& b : po["baris"]) diterima += angka_di(b, "diterima") * angka_di(b, "harga_dasar");
  // The goods kept: a return takes its share of the shipping cost with it.
  diretur = std::clamp(diretur, 0.0, std::max(diterima, 0.0));
  diterima -= diretur;
  const double bagian = subtotal > 0 ? std::min(diterima / subtotal, 1.0) : 0;
  const double diterima_dpp = std::round(diterima + ongkir * bagian);
  const double diterima_nilai = diterima_dpp + std::round(ppn_persen * diterima_dpp / 100);
  const double total = std::round(angka_di(po, "total"));
  const double usul_dpp = std::max(diterima_dpp - ditagih_dpp, 0.0);
  const std::string syarat =
      po.is_object() && po.contains("syarat") && po["syarat"].is_string() ? po["syarat"].get<std::string>() : "";
  auto tempo = tempo_hari(syarat);
  return json{{"po_id", std::string(po_id)},
              {"po_nomor", apa_adanya(po, "nomor")},
              {"pemasok_id", apa_adanya(po, "pemasok_id")},
              {"pemasok", apa_adanya(po, "pemasok")},
              {"po_status", apa_adanya(po, "status")},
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
              // Bills recorded beyond the goods kept: the supplier owes it back.
              {"lebih_tagih", angka_json(std::max(ditagih_nilai - diterima_nilai, 0.0))},
              {"tempo_hari", tempo ? json(*tempo) : json(nullptr)}};
}

// The value at the order's prices of what was returned against it: each
// material's returned quantity goes back through the order's lines that
// received it, in line order, at each line's price per base unit.
Bantu<double> nilai_retur_po(Db& db, std::string_view po_id, const json& po) {
  std::unordered_map<std::string, double> retur;
  {
    auto st = COBA(db.siapkan(
        "SELECT b.kunci, sum(b.jumlah) FROM pakai p JOIN pakai_baris b ON b.pakai_id = p.id "
        "WHERE p.po_id = ?1 AND p.jenis = 'retur' GROUP BY b.kunci"));
    PASTIKAN(st.ikat(1, po_id));
    while (COBA(st.langkah())) retur[st.kolom_teks(0)] = st.kolom_real(1);
  }
  if (retur.empty()) return 0.0;
  std::unordered_map<std::string, double> harga;
  if (po.is_object() && po.contains("baris") && po["baris"].is_array())
    for (const auto& b : po["baris"])
      if (b.is_object() && b.value("id", json()).is_string()) harga[b["id"].get<std::string>()] = angka_di(b, "harga_dasar");
  auto st = COBA(db.siapkan(
      "SELECT t.kunci, t.po_baris_id, sum(t.jumlah) FROM terima_baris t JOIN po_baris b ON b.id = t.po_baris_id "
      "WHERE b.po_id = ?1 GROUP BY t.kunci, t.po_baris_id ORDER BY min(b.urut), t.po_baris_id"));
  PASTIKAN(st.ikat(1, po_id));
  double nilai = 0;
  while (COBA(st.langkah())) {
    auto r = retur.find(st.kolom_teks(0));
    if (r == retur.end() || !(r->second > 0)) continue;
    const double bagian = std::min(r->second, st.kolom_real(2));
    r->second -= bagian;
    if (auto h = harga.find(st.kolom_teks(1)); h != harga.end()) nilai += bagian * h->second;
  }
  return nilai;
}

Bantu<json> hitung_po(Db& db, std::string_view po_id) {
  json po = COBA(arahkan_operasi(db, "po.baca", json{{"id", std::string(po_id)}}));
  auto st = COBA(db.siapkan(
      "SELECT coalesce(sum(dpp),0), coalesce(sum(nilai),0) FROM utang WHERE po_id = ?1 AND status = 'aktif'"));
  PASTIKAN(st.ikat(1, po_id));
  double dpp = 0, nilai = 0;
  if (COBA(st.langkah())) dpp = st.kolom_real(0), nilai = st.kolom_real(1);
  const double retur = COBA(nilai_retur_po(db, po_id, po));
  return hitung_po_rekaman(po_id, po, dpp, nilai, retur);
}

Bantu<double> tagihan_po_lain(Db& db, std::string_view po_id, std::string_view utang_id) {
  return COBA(db.nilai<double>(
                  "SELECT coalesce(sum(nilai),0) FROM utang WHERE po_id = ?1 AND status = 'aktif' AND id != ?2", po_id,
                  utang_id))
      .value_or(0);
}

Bantu<std::optional<ProyekRekanan>> proyek_rekanan_alat(Db& db, std::string_view alat_id) {
  auto st = COBA(db.siapkan("SELECT proyek_id, rekanan_id FROM alat WHERE id = ?1"));
  PASTIKAN(st.ikat(1, alat_id));
  if (!COBA(st.langkah())) return std::optional<ProyekRekanan>{};
  ProyekRekanan r{st.kolom_teks(0), std::nullopt};
  if (!st.kolom_null(1)) r.rekanan_id = st.kolom_teks(1);
  return std::optional<ProyekRekanan>{std::move(r)};
}

Bantu<std::optional<ProyekStatus>> proyek_status_po(Db& db, std::string_view po_id) {
  auto st = COBA(db.siapkan("SELECT proyek_id, status FROM po WHERE id = ?1"));
  PASTIKAN(st.ikat(1, po_id));
  if (!COBA(st.langkah())) return std::optional<ProyekStatus>{};
  return std::optional<ProyekStatus>{ProyekStatus{st.kolom_teks(0), st.kolom_teks(1)}};
}

}  // namespace kestrova
