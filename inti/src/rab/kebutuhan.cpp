// The labour, material and equipment an estimate needs, and the estimate split by kind of cost.
#include "inti/src/rab/kebutuhan.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/peta_teks.hpp"
#include "inti/src/lib/proyek_baca.hpp"

namespace kestrova {

namespace {

struct Komponen {
  std::string kode, nama, satuan, jenis;
  double harga = 0;
  double jumlah = 0;
};

struct Bebas {
  double nilai = 0;
  int64_t item = 0;
};

}  // namespace

HasilOperasi kebutuhan(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto proyek = COBA(baca_proyek(db, proyek_id));
  std::optional<std::string> bagian_id = teks_opsional(args, "bagian_id");
  if (bagian_id && bagian_id->empty()) bagian_id.reset();

  // Items priced through their analysis: volume × coefficient of every
  // line whose component has a price row in the project. The lines are read
  // once per analysis and applied item by item, in the items' order and each
  // analysis's line order: the same sums, added in the same order, as
  // joining every item to its lines, without sorting that product. Each
  // line's row of the price list comes from the list read once; a line
  // without one counts for nothing.
  const PetaTeks<BarisHarga> harga = COBA(daftar_harga_komponen(db, proyek_id));
  std::vector<Komponen> daftar;
  PetaTeks<size_t> posisi;  // 1 + the component's place in `daftar`; 0: not yet there
  struct Baris {
    size_t komponen;
    double koef;
  };
  PetaTeks<std::vector<Baris>> baris_analisa;
  {
    auto st = COBA(db.siapkan(
        "SELECT k.ahsp_kode, k.kode, k.koef FROM ahsp_komp k "
        "WHERE k.proyek_id = ?1 AND k.ahsp_kode IN (SELECT i.ahsp_kode FROM item i JOIN bagian b ON b.id = i.bagian_id "
        "WHERE i.proyek_id = ?1 AND i.hs_manual IS NULL AND (?2 IS NULL OR i.bagian_id = ?2)) "
        "ORDER BY k.ahsp_kode, k.urut"));
    PASTIKAN(st.ikat_semua(proyek_id, bagian_id));
    std::vector<Baris>* isi = nullptr;
    std::string kode_analisa;
    while (COBA(st.langkah())) {
      const std::string_view kode = st.kolom_teks_lihat(1);
      const BarisHarga* h = harga.cari(kode);
      if (!h) continue;
      if (!isi || st.kolom_teks_lihat(0) != kode_analisa) {
        kode_analisa = st.kolom_teks(0);
        isi = &baris_analisa[kode_analisa];
      }
      size_t& tempat = posisi[kode];
      if (tempat == 0) {
        daftar.push_back({std::string(kode), h->nama, h->satuan, h->jenis, h->harga, 0});
        tempat = daftar.size();
      }
      isi->push_back({tempat - 1, st.kolom_real(2)});
    }
  }
  {
    auto st = COBA(db.siapkan(
        "SELECT i.ahsp_kode, i.volume FROM item i JOIN bagian b ON b.id = i.bagian_id "
        "WHERE i.proyek_id = ?1 AND i.hs_manual IS NULL AND i.ahsp_kode IS NOT NULL "
        "AND (?2 IS NULL OR i.bagian_id = ?2) ORDER BY b.urut, i.urut"));
    PASTIKAN(st.ikat_semua(proyek_id, bagian_id));
    while (COBA(st.langkah())) {
      const std::vector<Baris>* baris = baris_analisa.cari(st.kolom_teks_lihat(0));
      if (!baris) continue;
      const double volume = st.kolom_real(1);
      for (const auto& b : *baris) daftar[b.komponen].jumlah += volume * b.koef;
    }
  }
  double upah = 0, bahan = 0, alat = 0;
  for (const auto& k : daftar) {
    double nilai = k.jumlah * k.harga;
    if (k.jenis == "A")
      upah += nilai;
    else if (k.jenis == "C")
      alat += nilai;
    else
      bahan += nilai;
  }
  std::sort(daftar.begin(), daftar.end(),
            [](const Komponen& a, const Komponen& b) { return std::tie(a.jenis, a.kode) < std::tie(b.jenis, b.kode); });
  json komponen = json::array();
  for (const auto& k : daftar)
    komponen.push_back({{"kode", k.kode},
                        {"nama", k.nama},
                        {"satuan", k.satuan},
                        {"jenis", k.jenis},
                        {"harga", k.harga},
                        {"jumlah", k.jumlah},
                        {"nilai", k.jumlah * k.harga}});

  // Items priced by hand, by cost kind; one without a kind counts as "lain".
  std::map<std::string, Bebas> kelompok;
  {
    auto st = COBA(db.siapkan(
        "SELECT coalesce(nullif(jenis_biaya, ''), 'lain'), volume, hs_manual FROM item "
        "WHERE proyek_id = ?1 AND hs_manual IS NOT NULL AND (?2 IS NULL OR bagian_id = ?2)"));
    PASTIKAN(st.ikat_semua(proyek_id, bagian_id));
    while (COBA(st.langkah())) {
      auto& g = kelompok[st.kolom_teks(0)];
      g.nilai += st.kolom_real(1) * st.kolom_real(2);
      ++g.item;
    }
  }
  json bebas = json::array();
  for (const auto& [jenis, g] : kelompok)
    bebas.push_back({{"jenis_biaya", jenis}, {"nilai", g.nilai}, {"item", g.item}});
  const double nilai_bebas = jumlah_nilai(bebas);

  const double dasar = upah + bahan + alat;
  json hasil = json::object();
  hasil["komponen"] = std::move(komponen);
  hasil["upah"] = upah;
  hasil["bahan"] = bahan;
  hasil["alat"] = alat;
  hasil["dasar"] = dasar;
  hasil["oh_persen"] = proyek.oh;
  hasil["oh"] = proyek.oh * dasar / 100;
  hasil["bebas"] = std::move(bebas);
  hasil["nilai_bebas"] = nilai_bebas;
  hasil["jumlah"] = nilai_bebas + dasar * (proyek.oh / 100 + 1);
  hasil["rhs"] = proyek.rhs;
  return hasil;
}

}  // namespace kestrova
