// The contract guard, the material needs of the work items, what the live
// requests already ask for, and the document numbers of requests and orders.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <unordered_map>

#include "inti/src/bahan/bahan.hpp"
#include "inti/src/bahan/induk.hpp"
#include "inti/src/besi/besi.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/peta_teks.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/pengadaan/pengadaan.hpp"
#include "inti/src/rap/rap.hpp"

namespace kestrova {

Bantu<void> cek_kontrak_pengadaan(Db& db, std::string_view proyek_id) {
  if (COBA(baca_tahap(db, proyek_id)) != "kontrak")
    return galat_bantu("Pengadaan dimulai setelah kontrak dicatat (tab Kontrak).");
  return {};
}

namespace {

// One parent material of an analysis: the parent's name and unit, and the
// analysis's components grouped under it, in their order.
struct KebutuhanAnalisa {
  const std::string* kunci;
  const std::pair<std::string, std::string>* harga;  // none: no price of the parent
  std::vector<std::pair<double, double>> koef_faktor;
};

}  // namespace

Bantu<std::vector<KebutuhanBahan>> kebutuhan_bahan(Db& db, std::string_view proyek_id) {
  PASTIKAN(susun_bahan_induk(db, proyek_id));
  auto induk = COBA(faktor_bahan_induk(db, proyek_id));
  std::unordered_map<std::string, std::pair<std::string, std::string>> harga;
  std::vector<std::string_view> kode_bahan;  // the codes priced as materials
  {
    auto st = COBA(db.siapkan("SELECT kode, nama, satuan, jenis = 'B' FROM harga WHERE proyek_id = ?1"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) {
      auto [it, baru] = harga.try_emplace(st.kolom_teks(0), st.kolom_teks(1), st.kolom_teks(2));
      if (st.kolom_int(3)) kode_bahan.push_back(it->first);
    }
  }
  // Each material code's parent and factor, looked up once.
  struct Induk {
    const std::string* kunci;
    double faktor;
  };
  std::unordered_map<std::string_view, Induk> bahan;
  for (std::string_view kode : kode_bahan) {
    const std::string& k = harga.find(std::string(kode))->first;
    auto f = induk.find(k);
    bahan.try_emplace(kode, f == induk.end() ? Induk{&k, 1} : Induk{&f->second.induk, f->second.faktor});
  }
  // Each analysis's needs per parent, worked out once for all the items
  // that share it (a project may price thousands of items by one analysis):
  // the components in their order, each under its parent with its factor.
  PetaTeks<std::vector<KebutuhanAnalisa>> analisa;
  {
    auto st = COBA(db.siapkan("SELECT ahsp_kode, kode, koef FROM ahsp_komp WHERE proyek_id = ?1 ORDER BY ahsp_kode, urut"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) {
      auto b = bahan.find(st.kolom_teks_lihat(1));
      if (b == bahan.end()) continue;
      const std::string* kunci = b->second.kunci;
      auto& daftar = analisa[st.kolom_teks_lihat(0)];
      auto k = std::find_if(daftar.begin(), daftar.end(), [&](const KebutuhanAnalisa& x) { return *x.kunci == *kunci; });
      if (k == daftar.end()) {
        auto hk = harga.find(*kunci);
        k = daftar.insert(daftar.end(), {kunci, hk == harga.end() ? nullptr : &hk->second, {}});
      }
      k->koef_faktor.emplace_back(st.kolom_real(2), b->second.faktor);
    }
  }
  auto st = COBA(db.siapkan(
      "SELECT i.id, i.ahsp_kode, coalesce(i.vol_kontrak, i.volume) FROM item i LEFT JOIN bagian b ON b.id = i.bagian_id "
      "WHERE i.proyek_id = ?1 AND i.ahsp_kode IS NOT NULL AND i.hs_manual IS NULL ORDER BY b.urut, i.urut, i.id"));
  PASTIKAN(st.ikat(1, proyek_id));
  std::vector<KebutuhanBahan> hasil;
  while (COBA(st.langkah())) {
    const auto* daftar = analisa.cari(st.kolom_teks_lihat(1));
    if (!daftar || daftar->empty()) continue;
    const std::string_view item_id = st.kolom_teks_lihat(0);
    const double volume = st.kolom_null(2) ? 0 : st.kolom_real(2);
    for (const auto& k : *daftar) {
      KebutuhanBahan& b = hasil.emplace_back();
      b.item_id = item_id;
      b.kunci = *k.kunci;
      if (k.harga) {
        b.nama = k.harga->first;
        b.satuan = k.harga->second;
      }
      // The component's need in its own unit, then in the parent's, summed
      // in the analysis's order.
      b.jumlah = 0;
      for (size_t i = 0; i < k.koef_faktor.size(); ++i) {
        const double x = volume * k.koef_faktor[i].first * k.koef_faktor[i].second;
        b.jumlah = i == 0 ? x : b.jumlah + x;
      }
    }
  }
  return hasil;
}

Bantu<PetaDiminta> jumlah_diminta(Db& db, std::string_view proyek_id) {
  auto st = COBA(db.siapkan(
      "SELECT coalesce(b.item_id, ''), b.kunci, b.jumlah FROM mr_baris b JOIN mr m ON m.id = b.mr_id "
      "WHERE m.proyek_id = ?1 AND m.status IN ('diajukan', 'disetujui') AND m.diganti = 0"));
  PASTIKAN(st.ikat(1, proyek_id));
  PetaDiminta hasil;
  while (COBA(st.langkah())) hasil[{st.kolom_teks(0), st.kolom_teks(1)}] += st.kolom_real(2);
  return hasil;
}

Bantu<PetaBesi> kebutuhan_besi_versi(Db& db, std::string_view proyek_id) {
  const auto versi = COBA(versi_besi_berlaku(db, proyek_id));
  if (!versi) return PetaBesi{};
  const auto varian = COBA(peta_varian_kode(db, proyek_id));
  const auto berat = COBA(hitung_berat_besi(db, proyek_id, *versi));
  PetaBesi hasil;
  // A code of the takeoff that names none of the project's diameters has
  // no material key to request under: it is left out, not guessed.
  for (const auto& [item_id, item] : berat)
    for (const auto& [kode, b] : item.per_varian)
      if (auto v = varian.find(kode); v != varian.end())
        hasil[{item_id, v->second.kunci()}] = {b.kg_bersih, b.kg_beli, b.batang};
  return hasil;
}

Bantu<std::string> nomor_dokumen_baru(Db& db, std::string_view tabel, std::string_view proyek_id,
                                      std::string_view awalan, std::string_view tanggal) {
  std::string_view sql;
  if (tabel == "mr")
    sql = "SELECT count(*) FROM mr WHERE proyek_id = ?1";
  else if (tabel == "po")
    sql = "SELECT count(*) FROM po WHERE proyek_id = ?1";
  else
    return galat_bantu(galat_db("tabel dokumen tidak dikenal"));
  const int64_t urut = COBA(db.nilai<int64_t>(sql, proyek_id)).value_or(0) + 1;
  unsigned bulan = 1;
  if (tanggal.size() >= 7 && std::isdigit(static_cast<unsigned char>(tanggal[5])) &&
      std::isdigit(static_cast<unsigned char>(tanggal[6])))
    bulan = unsigned(tanggal[5] - '0') * 10 + unsigned(tanggal[6] - '0');
  bulan = std::clamp(bulan, 1u, 12u);
  char seq[32];
  std::snprintf(seq, sizeof seq, "%03lld", static_cast<long long>(urut));
  return std::string(awalan) + "-" + seq + "/" + angka_romawi(bulan) + "/" +
         std::string(tanggal.substr(0, tanggal.size() >= 4 ? 4 : 0));
}

}  // namespace kestrova
