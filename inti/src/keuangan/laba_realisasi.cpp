// The cost side of the profit report: every cost the project has incurred,
// sorted into its kind and booked on a work item, directly where the record
// names one, spread over the day's installed work where it comes from a
// daily report, else kept per kind as unallocated. Each source is read once.
#include "inti/src/kas/kas.hpp"
#include "inti/src/keuangan/alat.hpp"
#include "inti/src/keuangan/laba_proyek.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/upah/upah.hpp"

namespace kestrova {

namespace {

constexpr size_t UPAH = 0, BAHAN = 1, ALAT = 2, LAIN = 4;


// Cash categories that are a project cost, by kind; the rest (advances,
// tax, fixed assets, transfers …) are money movements, not cost here.
std::optional<size_t> kategori_biaya_kas(std::string_view kategori) {
  if (kategori == "alat") return ALAT;
  if (kategori == "upah") return UPAH;
  if (kategori == "bpjs" || kategori == "lain") return LAIN;
  if (kategori == "bahan_tunai") return BAHAN;
  return std::nullopt;
}

class Pembukuan {
 public:
  explicit Pembukuan(RealisasiBiaya& r) : r_(r) {}

  void siapkan_indeks() { indeks_ = indeks_item(r_.baris, 0); }
  // The row of the item, or TANPA_BARIS.
  size_t baris(std::string_view item_id) const {
    const size_t* i = indeks_.cari(item_id);
    return i ? *i : TANPA_BARIS;
  }
  // Report id → its installed volume, each entry's item found once.
  PetaTeks<std::vector<PasanganAlokasi>> hari;

  void tambah(const std::optional<std::string>& item_id, size_t k, double nilai) {
    if (item_id && !item_id->empty())
      if (const size_t i = baris(*item_id); i != TANPA_BARIS) {
        r_.baris[i].real[k] += nilai;
        return;
      }
    r_.tidak_teralokasi[k] += nilai;
  }

  // Spread over the day's installed work by the budget of the kind, else
  // by its contract value; a day without either keeps it unallocated.
  void alokasi(std::string_view lap_id, size_t k, double nilai) {
    const auto* h = hari.cari(lap_id);
    if (!h) {
      r_.tidak_teralokasi[k] += nilai;
      return;
    }
    Bobot b = bobot_alokasi_jenis(*h, r_.baris, k);
    if (b.empty()) b = bobot_alokasi_item(*h, r_.baris);
    double w = 0;
    for (const auto& [_, x] : b) w += x;
    if (b.empty() || !(w > 0)) {
      r_.tidak_teralokasi[k] += nilai;
      return;
    }
    for (const auto& [i, x] : b) r_.baris[i].real[k] += nilai * x / w;
  }

 private:
  RealisasiBiaya& r_;
  PetaTeks<size_t> indeks_;
};

}  // namespace

size_t indeks_jenis_biaya(std::string_view nama) {
  for (size_t i = 0; i < JENIS_BIAYA.size(); ++i)
    if (JENIS_BIAYA[i] == nama) return i;
  return LAIN;
}

json objek_jenis_biaya(const std::array<double, 5>& nilai) {
  json o = json::object();
  for (size_t i = 0; i < JENIS_BIAYA.size(); ++i) o[std::string(JENIS_BIAYA[i])] = angka_json(nilai[i]);
  return o;
}

Bantu<RealisasiBiaya> realisasi_biaya(Db& db, std::string_view proyek_id, const RabRingan& rab, bool pkp) {
  RealisasiBiaya r;
  Pembukuan buku(r);

  r.baris.reserve(static_cast<size_t>(rab.jumlah_item));
  r.vol_kontrak.reserve(static_cast<size_t>(rab.jumlah_item));
  for (const auto& b : rab.bagian)
    for (const auto& it : b.item) {
      BarisLabaItem baris;
      baris.id = it.id;
      baris.no = it.no;
      baris.uraian = it.uraian;
      baris.satuan = it.satuan;
      baris.hs = it.hs;
      baris.vol_rap = it.volume;  // unless the budget has its own
      r.baris.push_back(std::move(baris));
      r.vol_kontrak.push_back(it.volume);
    }
  buku.siapkan_indeks();

  // The budget of each item, onto its row (an item has one budget row).
  {
    auto st =
        COBA(db.siapkan("SELECT item_id, volume, upah, bahan, alat, subkon, lain FROM rap_item WHERE proyek_id = ?1"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) {
      const size_t i = buku.baris(st.kolom_teks_lihat(0));
      if (i == TANPA_BARIS) continue;
      r.baris[i].vol_rap = st.kolom_real(1);
      for (int k = 0; k < 5; ++k) r.baris[i].rap[k] = st.kolom_real(2 + k);
    }
  }

  // The installed volume, each line's item found once: summed per item, and
  // kept per report for the costs spread over its day's work.
  {
    std::vector<double> terpasang(r.baris.size());
    auto st = COBA(db.siapkan("SELECT h.id, v.item_id, v.volume FROM lap_volume v JOIN lap_harian h"
                              " ON h.id = v.lap_id WHERE h.proyek_id = ?1 AND h.status = 'disetujui'"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) {
      const size_t i = buku.baris(st.kolom_teks_lihat(1));
      const double v = st.kolom_real(2);
      if (i != TANPA_BARIS) terpasang[i] += v;
      buku.hari[st.kolom_teks_lihat(0)].push_back({i, v});
    }
    // A row whose id a later row repeats reads that row's sum, as its item.
    for (size_t i = 0; i < r.baris.size(); ++i)
      r.baris[i].volume = std::max(std::min(terpasang[buku.baris(r.baris[i].id)], r.vol_kontrak[i]), 0.0);
  }

  // Labour: each approved report's attendance over that day's work; the
  // additions on voucher lines belong to no day.
  auto absensi = COBA(nilai_absensi(db, proyek_id));
  for (const auto& [lap_id, nilai] : absensi.per_laporan) buku.alokasi(lap_id, UPAH, nilai);
  r.tidak_teralokasi[UPAH] += angka_di(absensi.ringkasan, "tambahan");
  r.upah = std::move(absensi.ringkasan);

  // Equipment: per-use charges over the day's work; monthly and lump-sum
  // rent, mobilisation and rounding stay unallocated.
  const auto pakai = COBA(pemakaian_alat(db, proyek_id));
  const auto daftar = COBA(daftar_alat_proyek(db, proyek_id));
  static const std::vector<PakaiAlat> tanpa_pakai;
  for (const auto& a : daftar) {
    auto p = pakai.find(rapikan_teks(a.nama));
    SewaAlat sewa = hitung_sewa_alat(a, p == pakai.end() ? tanpa_pakai : p->second);
    double dibagi = 0;
    for (const auto& x : sewa.rincian) {
      buku.alokasi(x.lap_id, ALAT, x.nilai);
      dibagi += x.nilai;
    }
    r.tidak_teralokasi[ALAT] += sewa.biaya - dibagi;
    r.alat.push_back({{"nama", a.nama}, {"cara", a.cara}, {"biaya", angka_json(sewa.biaya)}, {"pakai", sewa.pakai}});
    r.alat_total += sewa.biaya;
  }

  auto material = COBA(biaya_material(db, proyek_id, pkp));
  for (const auto& [item_id, biaya] : material.baris_pakai) buku.tambah(item_id, BAHAN, biaya);
  r.bahan = std::move(material.bahan);
  r.material_on_site = material.material_on_site;

  BoronganBeku borongan = COBA(biaya_borongan(db, proyek_id));
  for (const auto& b : borongan.baris) buku.tambah(b.item_id, indeks_jenis_biaya(b.jenis_biaya), b.nilai_ini);
  r.tagihan_klaim = std::move(borongan.tagihan);
  r.retensi_klaim = borongan.retensi;

  // Direct cash exists only once paid; a corrected voucher counts once (the
  // replaced one carries ganti_id) and a payable's payment is the payable.
  {
    auto st = COBA(db.siapkan("SELECT item_id, kategori, nilai, sumber FROM kas WHERE proyek_id = ?1 AND arah = 'keluar'"
                              " AND status = 'dibayar' AND ganti_id IS NULL AND sumber IN ('manual','bon_kk')"
                              " AND utang_id IS NULL"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) {
      auto k = kategori_biaya_kas(st.kolom_teks_lihat(1));
      if (!k) continue;
      const double nilai = st.kolom_real(2);
      r.kas_langsung[*k] += nilai;
      buku.tambah(st.kolom_null(0) ? std::nullopt : std::optional(st.kolom_teks(0)), *k, nilai);
    }
  }
  // Other bills; purchase orders and rentals enter through use and charge.
  {
    auto st = COBA(db.siapkan("SELECT item_id, kategori, dpp, ppn FROM utang WHERE proyek_id = ?1 AND status = 'aktif'"
                              " AND jenis = 'lain'"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) {
      const double nilai = pkp ? st.kolom_real(2) : st.kolom_real(2) + st.kolom_real(3);
      buku.tambah(st.kolom_null(0) ? std::nullopt : std::optional(st.kolom_teks(0)),
                  indeks_jenis_biaya(st.kolom_teks_lihat(1)), nilai);
    }
  }
  return r;
}

}  // namespace kestrova
