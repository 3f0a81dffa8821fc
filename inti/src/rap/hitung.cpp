// The budget's cost computation: the price table, the rebar price of each
// work item from its diameter composition, the unit costs of an item from
// its analysis, and the recomputation of every analysed row.
#include <unordered_set>

#include "inti/src/bahan/bahan.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/rap/rap.hpp"
#include "inti/src/rap/rap_dalam.hpp"

namespace kestrova {

// Reads the base prices first and the own purchase prices second, so the later assignment wins:
// base 15000 and own 14000 leave 14000. Reversing the two queries would undo the own prices.
Bantu<TabelHargaRap> harga_rap(Db& db, std::string_view proyek_id) {
  TabelHargaRap t;
  for (std::string_view sql : {"SELECT kode, harga FROM harga WHERE proyek_id = ?1",
                               "SELECT kode, harga FROM rap_harga WHERE proyek_id = ?1"}) {
    auto st = COBA(db.siapkan(sql));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) t[st.kolom_teks(0)] = st.kolom_real(1);
  }
  return t;
}

// Gives each pair of item and rebar component a price averaged by weight over the diameters used.
// A pair that cannot be priced this way is left out of the map, which tells the callers to use the
// ordinary price table.
PetaHargaItem susun_harga_besi(const DataHargaBesi& d, const TabelHargaRap& harga) {
  PetaHargaItem hasil;
  using Komposisi = std::map<std::string, double>;
  // Project-wide compositions, per parent and over all rebar, of known
  // variants only.
  std::unordered_map<std::string, Komposisi> per_induk;
  Komposisi semua;
  for (const auto& [item, kom] : d.berat) {
    for (const auto& [kode, kg] : kom) {
      auto v = d.varian.find(kode);
      if (v == d.varian.end()) continue;
      per_induk[v->second.induk][kode] += kg;
      semua[kode] += kg;
    }
  }
  std::unordered_set<std::string> induk_besi(d.induk_besi.begin(), d.induk_besi.end());
  const Komposisi kosong;
  for (const auto& pasang : d.pasangan) {
    const auto& [item_id, kode] = pasang;
    std::string induk = kode;
    double faktor = 1;
    // A component without an entry is its own parent, at factor 1.
    if (auto it = d.induk.find(kode); it != d.induk.end()) {
      induk = it->second.induk;
      faktor = it->second.faktor;
    }
    // Components whose parent is not a rebar parent keep their table price.
    if (!induk_besi.contains(induk)) continue;
    // A factor not above 0 would price the steel at nothing or below it.
    if (!(faktor > 0)) faktor = 1;

    auto sendiri_it = d.berat.find(item_id);
    const Komposisi& sendiri = sendiri_it == d.berat.end() ? kosong : sendiri_it->second;
    // The part of the item's own composition whose variants belong to the same parent as this
    // component.
    Komposisi terbatas;
    for (const auto& [k, kg] : sendiri) {
      auto v = d.varian.find(k);
      if (v != d.varian.end() && v->second.induk == induk) terbatas[k] = kg;
    }
    // Goes from the most specific composition to the least: the item's own weights under this
    // parent, all its own weights, the project's weights under this parent, then all rebar of the
    // project. The last may be empty; the weight test below catches that.
    const Komposisi* pilih = nullptr;
    if (!terbatas.empty())
      pilih = &terbatas;
    else if (!sendiri.empty())
      pilih = &sendiri;
    else if (auto p = per_induk.find(induk); p != per_induk.end() && !p->second.empty())
      pilih = &p->second;
    else
      pilih = &semua;

    double w = 0;
    bool ada_harga = false;
    for (const auto& [k, kg] : *pilih) {
      w += kg;
      auto v = d.varian.find(k);
      if (v != d.varian.end() && v->second.harga_kg) ada_harga = true;
    }
    // Guards the division by w. It also skips compositions in which no variant has a price per
    // kilogram, since the average would only repeat the table price.
    if (!(w > 0) || !ada_harga) continue;
    auto h = harga.find(kode);
    // The component's table price is per unit, so dividing by the factor brings it to the same
    // base as the variants' prices per kilogram. It stands in for variants without a price.
    double bawaan = (h == harga.end() ? 0.0 : h->second) / faktor;
    double s = 0;
    for (const auto& [k, kg] : *pilih) {
      auto v = d.varian.find(k);
      s += kg * (v != d.varian.end() && v->second.harga_kg ? *v->second.harga_kg : bawaan);
    }
    hasil[pasang] = faktor * s / w;
  }
  return hasil;
}

// Collects variants, weights, parents and pairs from the database and leaves the arithmetic to
// susun_harga_besi, which needs no database.
Bantu<PetaHargaItem> hitung_rap_item(Db& db, std::string_view proyek_id, const TabelHargaRap& harga) {
  DataHargaBesi d;
  bool ada_harga_kg = false;
  for (auto& v : COBA(daftar_varian_besi(db, proyek_id))) {
    ada_harga_kg = ada_harga_kg || v.harga_kg.has_value();
    d.varian[v.kode] = HargaVarianBesi{std::move(v.induk), v.harga_kg};
  }
  // Without a single price per kilogram no pair could be priced, so the costlier weight
  // computation is skipped.
  if (!ada_harga_kg) return PetaHargaItem{};
  // The item's own composition: the net kilograms per diameter of the
  // takeoff in force, waste left out.
  if (auto versi = COBA(versi_besi_berlaku(db, proyek_id)))
    for (const auto& [item_id, item] : COBA(hitung_berat_besi(db, proyek_id, *versi)))
      for (const auto& [kode, bv] : item.per_varian) d.berat[item_id][kode] = bv.kg_bersih;
  {
    auto st = COBA(db.siapkan("SELECT kode, induk, faktor FROM bahan_induk WHERE proyek_id = ?1"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) d.induk[st.kolom_teks(0)] = IndukBahan{st.kolom_teks(1), st.kolom_real(2)};
  }
  for (auto& induk : COBA(induk_varian_besi(db, proyek_id))) d.induk_besi.push_back(induk);
  // DISTINCT keeps one pair per item and component even if an analysis lists the component twice.
  // Items without an analysis drop out in the join.
  auto st = COBA(db.siapkan(
      "SELECT DISTINCT i.id, k.kode FROM item i JOIN ahsp_komp k ON k.proyek_id = i.proyek_id "
      "AND k.ahsp_kode = i.ahsp_kode WHERE i.proyek_id = ?1"));
  PASTIKAN(st.ikat(1, proyek_id));
  while (COBA(st.langkah())) d.pasangan.emplace_back(st.kolom_teks(0), st.kolom_teks(1));
  return susun_harga_besi(d, harga);
}

// No value means that the composition gives no price and the caller should look further; it is not
// the same as a price of 0.
std::optional<double> cari_kunci_peta(const PetaHargaItem& peta, const KunciPeta& kunci) {
  auto it = peta.find(kunci);
  if (it == peta.end()) return std::nullopt;
  return it->second;
}

namespace rap_dalam {

// An own coefficient replaces that of the analysis already in the query. The inner join on harga
// leaves out components that have no base price row in the project.
Bantu<std::vector<BarisKomponen>> baca_komponen(Db& db, std::string_view proyek_id, std::string_view ahsp_kode) {
  auto st = COBA(db.siapkan(
      "SELECT k.kode, COALESCE(r.koef, k.koef), h.jenis FROM ahsp_komp k "
      "JOIN harga h ON h.proyek_id = k.proyek_id AND h.kode = k.kode "
      "LEFT JOIN rap_koef r ON r.proyek_id = k.proyek_id AND r.ahsp_kode = k.ahsp_kode AND r.kode = k.kode "
      "WHERE k.proyek_id = ?1 AND k.ahsp_kode = ?2"));
  PASTIKAN(st.ikat_semua(proyek_id, ahsp_kode));
  std::vector<BarisKomponen> v;
  while (COBA(st.langkah())) v.push_back({st.kolom_teks(0), st.kolom_real(1), st.kolom_teks(2)});
  return v;
}

BiayaSatuan jumlahkan(const std::vector<BarisKomponen>& baris, const TabelHargaRap& harga, std::string_view item_id,
                      const PetaHargaItem& peta) {
  BiayaSatuan b;
  KunciPeta kunci{std::string(item_id), std::string()};
  for (const auto& k : baris) {
    // Stays 0 when neither the rebar map nor the price table knows the component, which then adds
    // nothing to the cost.
    double h = 0;
    kunci.second = k.kode;
    if (auto p = peta.find(kunci); p != peta.end())
      h = p->second;
    else if (auto t = harga.find(k.kode); t != harga.end())
      h = t->second;
    double jumlah = k.koef * h;
    // Type A counts as labour, C as equipment and everything else as material; rap_analisa splits
    // its amounts the same way.
    if (k.jenis == "A")
      b.upah += jumlah;
    else if (k.jenis == "C")
      b.alat += jumlah;
    else
      b.bahan += jumlah;
  }
  return b;
}

// The price table has to be loaded before the map, which uses it for unpriced variants. The object
// keeps a pointer to db, so db must outlive it.
Bantu<Penghitung> Penghitung::buat(Db& db, std::string_view proyek_id) {
  Penghitung p;
  p.db_ = &db;
  p.proyek_id_ = std::string(proyek_id);
  p.harga = COBA(harga_rap(db, proyek_id));
  p.peta = COBA(hitung_rap_item(db, proyek_id, p.harga));
  return p;
}

// Reads the components of an analysis once and reuses them for further items. The cost itself is
// not kept, because rebar prices differ between items. A coefficient changed after the first read
// is not seen; that takes a new Penghitung.
Bantu<BiayaSatuan> Penghitung::biaya(std::string_view ahsp_kode, std::string_view item_id) {
  auto it = komponen_.find(std::string(ahsp_kode));
  if (it == komponen_.end())
    it = komponen_.emplace(std::string(ahsp_kode), COBA(baca_komponen(*db_, proyek_id_, ahsp_kode))).first;
  return jumlahkan(it->second, harga, item_id, peta);
}

}  // namespace rap_dalam

// The variant for a single item: it reads the components on each call and relies on the caller for
// matching prices and map. For many items Penghitung saves the repeated reads.
Bantu<BiayaSatuan> koef_efektif(Db& db, std::string_view proyek_id, std::string_view ahsp_kode,
                                const TabelHargaRap& harga, std::string_view item_id, const PetaHargaItem& peta) {
  auto baris = COBA(rap_dalam::baca_komponen(db, proyek_id, ahsp_kode));
  return rap_dalam::jumlahkan(baris, harga, item_id, peta);
}

// Recomputes the rows that come from an analysis and whose item has a code and no manual price.
// Rows from another source keep their figures.
Bantu<int64_t> hitung_ulang_rap(Db& db, std::string_view proyek_id) {
  auto hitung = COBA(rap_dalam::Penghitung::buat(db, proyek_id));
  // The rows are gathered first and the SELECT ends with its block, so rap_item is not being read
  // while it is updated.
  std::vector<std::pair<std::string, std::string>> baris;
  {
    auto st = COBA(db.siapkan(
        "SELECT r.item_id, i.ahsp_kode FROM rap_item r JOIN item i ON i.id = r.item_id "
        "WHERE r.proyek_id = ?1 AND r.sumber = 'analisa' AND i.ahsp_kode IS NOT NULL AND i.hs_manual IS NULL"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) baris.emplace_back(st.kolom_teks(0), st.kolom_teks(1));
  }
  std::string waktu = waktu_teks();
  // Only labour, material and equipment follow from the analysis; the volume, subcontract and
  // other costs of the row are left untouched.
  auto ubah = COBA(db.siapkan("UPDATE rap_item SET upah = ?2, bahan = ?3, alat = ?4, diubah = ?5 WHERE item_id = ?1"));
  for (const auto& [item_id, kode] : baris) {
    auto b = COBA(hitung.biaya(kode, item_id));
    PASTIKAN(ubah.ikat_semua(item_id, b.upah, b.bahan, b.alat, waktu));
    while (COBA(ubah.langkah())) {
    }
    // Readies the one prepared statement for the next row's values.
    ubah.ulang();
  }
  // Counts the rows gone through, whether or not their costs changed.
  return static_cast<int64_t>(baris.size());
}

// ---- status ----------------------------------------------------------------

Bantu<void> wajib_kontrak_rap(Db& db, std::string_view proyek_id) {
  if (COBA(baca_tahap(db, proyek_id)) != "kontrak") return galat_bantu(PESAN_RAP_BELUM_KONTRAK);
  return {};
}

// A project without a status row gets a StatusRap with its default values, not an error.
Bantu<StatusRap> riwayat_status_rap(Db& db, std::string_view proyek_id) {
  auto st = COBA(db.siapkan("SELECT status, oleh, waktu, catatan FROM rap_status WHERE proyek_id = ?1"));
  PASTIKAN(st.ikat(1, proyek_id));
  StatusRap s;
  if (COBA(st.langkah())) {
    s.status = st.kolom_teks(0);
    s.oleh = st.kolom_teks(1);
    s.waktu = st.kolom_teks(2);
    s.catatan = st.kolom_teks(3);
  }
  return s;
}

// The gate for changes to the budget: the project must be at the contract stage, and the budget
// neither submitted nor approved. Any other status passes, including the default of a project
// without a status row.
Bantu<void> cek_status_rap(Db& db, std::string_view proyek_id) {
  PASTIKAN(wajib_kontrak_rap(db, proyek_id));
  auto s = COBA(riwayat_status_rap(db, proyek_id));
  if (s.status == "diajukan")
    return galat_bantu("RAP sedang diajukan untuk persetujuan. Tarik kembali ke draf untuk mengubahnya.");
  if (s.status == "disetujui")
    return galat_bantu("RAP sudah disetujui dan dikunci. Buka ulang dulu (hak setujui RAP) untuk mengubahnya.");
  return {};
}

}  // namespace kestrova
