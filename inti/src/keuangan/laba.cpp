// The profit report's steps that read no database.
#include "inti/src/keuangan/laba.hpp"

#include <algorithm>
#include <cmath>

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/penulis_json.hpp"

namespace kestrova {

// The values are offset by mulai, not places in baris: with mulai 10, rows x, y, x give x 12 and y
// 11.
PetaTeks<size_t> indeks_item(const std::vector<BarisLabaItem>& baris, size_t mulai) {
  PetaTeks<size_t> indeks;
  indeks.reserve(baris.size());
  for (size_t i = 0; i < baris.size(); ++i) indeks[baris[i].id] = mulai + i;
  return indeks;
}

namespace {

// The pairs whose item is known and whose weight is a number above 0; a
// negative volume or cost, or a weight that is no number, gives none.
template <class F>
Bobot bobot(std::span<const PasanganAlokasi> pasangan, const std::vector<BarisLabaItem>& baris, F&& per_unit) {
  Bobot hasil;
  for (const auto& p : pasangan) {
    // TANPA_BARIS is the largest size_t, so this one bound also drops unknown items before baris
    // is indexed.
    if (p.baris >= baris.size()) continue;
    const double w = p.volume * per_unit(baris[p.baris]);
    // Entries are not merged: volumes 4 and 6 on one row at cost 100 stay two weights, 400 and
    // 600.
    if (w > 0) hasil.emplace_back(p.baris, w);
  }
  return hasil;
}

double jumlah_arah(const PetaKas& peta, std::string_view arah) {
  double n = 0;
  // Keys sort by direction first and the empty category sorts before any other, so the scan starts
  // at the direction's first entry and can stop at the first foreign one.
  for (auto it = peta.lower_bound({std::string(arah), std::string()}); it != peta.end() && it->first.first == arah; ++it)
    n += it->second;
  return n;
}

}  // namespace

Bobot bobot_alokasi_jenis(std::span<const PasanganAlokasi> pasangan, const std::vector<BarisLabaItem>& baris,
                          size_t jenis) {
  // jenis is not range-checked here; it must be below 5.
  return bobot(pasangan, baris, [&](const BarisLabaItem& b) { return b.rap[jenis]; });
}

Bobot bobot_alokasi_item(std::span<const PasanganAlokasi> pasangan, const std::vector<BarisLabaItem>& baris) {
  return bobot(pasangan, baris, [](const BarisLabaItem& b) { return b.hs; });
}

double jumlah_masuk(const PetaKas& peta) { return jumlah_arah(peta, "masuk"); }
double jumlah_keluar(const PetaKas& peta) { return jumlah_arah(peta, "keluar"); }

void tulis_per_kategori(PenulisJson& w, const std::array<double, 5>& rap, const BarisLabaItem& baris) {
  // The kinds' places in byte order of their names.
  static const auto urut = [] {
    std::array<size_t, JENIS_BIAYA.size()> u{};
    for (size_t i = 0; i < u.size(); ++i) u[i] = i;
    // Gives alat, bahan, lain, subkon, upah, so urut holds 2, 1, 4, 3, 0; sorted once and kept.
    std::sort(u.begin(), u.end(), [](size_t a, size_t b) { return JENIS_BIAYA[a] < JENIS_BIAYA[b]; });
    return u;
  }();
  w.buka_objek();
  for (const size_t k : urut) {
    w.kunci(JENIS_BIAYA[k]).buka_objek();
    // baris.rap is a cost per unit and is not used here; the caller supplies the budget figures.
    w.kunci("rap").angka(rap[k]);
    w.kunci("real").angka(baris.real[k]);
    w.tutup_objek();
  }
  w.tutup_objek();
}

ordered_json baris_material_laba(std::map<std::string, BiayaMaterial>&& per_kunci) {
  ordered_json hasil = ordered_json::array();
  hasil.get_ref<ordered_json::array_t&>().reserve(per_kunci.size());
  // JSON has no NaN or infinity, so such a figure becomes null.
  auto angka = [](double x) { return std::isfinite(x) ? ordered_json(x) : ordered_json(nullptr); };
  for (auto& [kunci, m] : per_kunci) {
    ordered_json baris = ordered_json::object();
    baris["kunci"] = kunci;
    baris["nama"] = std::move(m.nama);
    baris["satuan"] = std::move(m.satuan);
    baris["terpakai"] = angka(m.terpakai);
    baris["harga"] = angka(m.harga);
    baris["sumber_harga"] = std::move(m.sumber_harga);
    baris["biaya"] = angka(m.biaya);
    hasil.push_back(std::move(baris));
  }
  // The strings were moved out above; clearing keeps the caller from reading the emptied entries.
  per_kunci.clear();
  return hasil;
}

}  // namespace kestrova
