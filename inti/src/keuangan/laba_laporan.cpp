// The confidential profit and loss of a contracted project: revenue earned
// by approved installed work at contract prices before VAT, the costs so far
// by kind and by item against the execution budget, penalties and bill
// deductions, the final-tax estimate, the forecast to completion, the cash
// flow and the project's position. Computed afresh on every call.
#include <cmath>
#include <map>

#include "inti/src/kas/kas.hpp"
#include "inti/src/keuangan/keuangan.hpp"
#include "inti/src/keuangan/laba_proyek.hpp"
#include "inti/src/keuangan/utang.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/penulis_json.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/termin/termin.hpp"
#include "inti/src/upah/upah.hpp"

namespace kestrova {

namespace {

using Lima = std::array<double, 5>;

double jumlah(const Lima& x) {
  double n = 0;
  for (double v : x) n += v;
  return n;
}


// A member copied as the computation gave it; null when it is absent.
json salin(const json& o, const char* k) {
  if (!o.is_object()) return nullptr;
  auto it = o.find(k);
  return it != o.end() ? *it : json(nullptr);
}

// Penalties and deductions as the approved progress bills froze them.
struct DendaPotongan {
  double denda = 0, potongan = 0;
};
// The totals the bill's row keeps are read; a bill without a readable
// frozen record is read as termin.baca reads it.
Bantu<DendaPotongan> denda_potongan(Db& db, const std::string& proyek_id) {
  std::vector<std::pair<std::string, json>> tagihan;
  {
    auto st = COBA(db.siapkan("SELECT id, hitung FROM termin WHERE proyek_id = ?1 AND jenis = 'termin'"
                              " AND status IN ('disetujui','dikirim','dibayar')"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) {
      json h = st.kolom_null(1) ? json() : json::parse(st.kolom_teks_lihat(1), nullptr, false);
      tagihan.emplace_back(st.kolom_teks(0), h.is_object() ? std::move(h) : json());
    }
  }
  DendaPotongan h;
  for (auto& [id, hitung] : tagihan) {
    if (!hitung.is_object()) hitung = salin(COBA(termin_baca(db, json{{"id", id}})), "hitung");
    h.denda += angka_di(hitung, "denda");
    h.potongan += angka_di(hitung, "potongan_total");
  }
  return h;
}

struct ArusKas {
  PetaKas per_kategori;
  std::map<std::string, std::pair<double, double>> per_bulan;  // month → (in, out)
};
// Paid money of the project, transfers left out; a reversal is negated, so
// it lands in the direction of the voucher it reverses, in its own month.
Bantu<ArusKas> arus_kas(Db& db, const std::string& proyek_id) {
  auto st = COBA(db.siapkan("SELECT arah, kategori, substr(tanggal, 1, 7), CASE WHEN sumber = 'balik' THEN -nilai"
                            " ELSE nilai END FROM kas WHERE proyek_id = ?1 AND status = 'dibayar' AND arah != 'pindah'"));
  PASTIKAN(st.ikat(1, proyek_id));
  ArusKas a;
  while (COBA(st.langkah())) {
    const double nilai = st.kolom_real(3);
    std::string arah = st.kolom_teks(0);
    if (nilai < 0) arah = arah == "masuk" ? "keluar" : "masuk";
    auto& bulan = a.per_bulan[st.kolom_teks(2)];
    (arah == "masuk" ? bulan.first : bulan.second) += nilai;
    a.per_kategori[{std::move(arah), st.kolom_teks(1)}] += nilai;
  }
  return a;
}

json json_arus_kas(const ArusKas& a) {
  json kategori = json::array(), bulan = json::array();
  for (const auto& [k, nilai] : a.per_kategori)
    kategori.push_back(
        {{"arah", k.first}, {"kategori", k.second}, {"nama", label_kategori_kas(k.second)}, {"nilai", angka_json(nilai)}});
  for (const auto& [b, n] : a.per_bulan)
    bulan.push_back({{"bulan", b}, {"masuk", angka_json(n.first)}, {"keluar", angka_json(n.second)}});
  const double masuk = jumlah_masuk(a.per_kategori), keluar = jumlah_keluar(a.per_kategori);
  return {{"masuk", angka_json(masuk)},
          {"keluar", angka_json(keluar)},
          {"bersih", angka_json(masuk - keluar)},
          {"per_kategori", std::move(kategori)},
          {"per_bulan", std::move(bulan)}};
}

double bulat(double x) { return std::round(x); }  // std::round rounds halves away from zero

}  // namespace

HasilTeks keu_laba_teks(Db& db, const json& args) {
  const std::string proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(wajib_tahap_kontrak(db, proyek_id));
  // The estimate's plain rows: the costs, the bill register and the
  // contract value read only its figures, never a tree of it.
  const Bantu<RabRingan> rab = hitung_rab_ringan(db, proyek_id);
  if (!rab) return std::unexpected(rab.error());
  const double ppn_persen = rab->ppn_persen;
  const bool pkp = ppn_persen > 0;

  RealisasiBiaya r = COBA(realisasi_biaya(db, proyek_id, *rab, pkp));

  // One item's figures, for the totals first, then again for its row.
  struct Angka {
    double volume, p, nilai, realisasi;
    Lima rt, rj;
  };
  auto angka_item = [&r](size_t i) {
    const BarisLabaItem& b = r.baris[i];
    Angka a{.volume = r.vol_kontrak[i], .p = 0, .nilai = b.hs * b.volume, .realisasi = jumlah(b.real), .rt{}, .rj{}};
    a.p = a.volume > 0 ? b.volume / a.volume : 0;
    for (size_t k = 0; k < 5; ++k) {
      a.rt[k] = b.volume * b.rap[k];
      a.rj[k] = b.rap[k] * b.vol_rap;
    }
    return a;
  };
  double pendapatan = 0;
  Lima biaya{}, rap_terpasang{}, rap_total{}, perkiraan{};
  for (size_t i = 0; i < r.baris.size(); ++i) {
    const BarisLabaItem& b = r.baris[i];
    const Angka a = angka_item(i);
    const double sisa = std::max(1 - a.p, 0.0);
    for (size_t k = 0; k < 5; ++k) {
      biaya[k] += b.real[k];
      rap_terpasang[k] += a.rt[k];
      rap_total[k] += a.rj[k];
      perkiraan[k] += b.real[k] + sisa * a.rj[k];
    }
    pendapatan += a.nilai;
  }
  // The item rows, members in the sorted reply's order: a row for every
  // item at work, too many to build as a tree first.
  auto tulis_item = [&](PenulisJson& w) {
    w.buka_larik();
    for (size_t i = 0; i < r.baris.size(); ++i) {
      const BarisLabaItem& b = r.baris[i];
      const Angka a = angka_item(i);
      if (!(b.volume > 0) && !(std::fabs(a.realisasi) >= 1e-9)) continue;
      const double rt_jumlah = jumlah(a.rt);
      w.buka_objek();
      w.kunci("item_id").teks(b.id);
      w.kunci("no").teks(b.no);
      w.kunci("pendapatan").angka(a.nilai);
      w.kunci("progres").angka(a.p * 100);
      w.kunci("rap_terpasang").angka(rt_jumlah);
      w.kunci("rap_total").angka(jumlah(a.rj));
      w.kunci("realisasi").angka(a.realisasi);
      w.kunci("rinci");
      tulis_per_kategori(w, a.rt, b);
      w.kunci("satuan").teks(b.satuan);
      w.kunci("selisih").angka(rt_jumlah - a.realisasi);
      w.kunci("uraian").teks(b.uraian);
      w.kunci("vol_kontrak").angka(a.volume);
      w.kunci("vol_terpasang").angka(b.volume);
      w.tutup_objek();
    }
    w.tutup_larik();
  };
  for (size_t k = 0; k < 5; ++k) {
    biaya[k] += r.tidak_teralokasi[k];
    perkiraan[k] += r.tidak_teralokasi[k];
  }
  const double biaya_total = jumlah(biaya);

  // Of the bill register only its summary: an open bill's calculation with
  // its line per item is not made for it.
  const json ringkas_termin = COBA(termin_ringkas_dengan(db, proyek_id, rab));
  const DendaPotongan dp = COBA(denda_potongan(db, proyek_id));
  const auto pph_persen = COBA(db.nilai<double>("SELECT pph_persen FROM kontrak WHERE proyek_id = ?1", proyek_id));
  const NilaiKontrak kontrak = COBA(nilai_kontrak(db, proyek_id, rab));

  const double d = 1 + ppn_persen / 100;
  const double denda_dpp = dp.denda / d, potongan_dpp = dp.potongan / d;
  const double laba_kotor = pendapatan - biaya_total - denda_dpp - potongan_dpp;
  const double perkiraan_biaya_akhir = jumlah(perkiraan), rap_jumlah = jumlah(rap_total);
  std::optional<double> pph_final;
  if (pph_persen) pph_final = bulat(*pph_persen / 100 * pendapatan);

  const ArusKas kas = COBA(arus_kas(db, proyek_id));
  // The attendance was valued and the claims' frozen calculations read for
  // the costs above.
  const json upah_terutang = COBA(utang_upah_dengan(db, proyek_id, r.upah, &r.tagihan_klaim));
  const double utang_sisa = COBA(sisa_utang_proyek(db, proyek_id));
  // The claims' retention is owed to the subcontractors until a paid
  // voucher of its category releases it (less what reversals took back).
  const double retensi_dilepas = COBA(db.nilai<double>(
      "SELECT coalesce(sum(CASE arah WHEN 'keluar' THEN nilai WHEN 'masuk' THEN -nilai ELSE 0 END), 0) FROM kas"
      " WHERE proyek_id = ?1 AND kategori = 'retensi_borongan' AND status = 'dibayar'",
      proyek_id)).value_or(0);

  auto atau_null = [](const std::optional<double>& x) { return x ? angka_json(*x) : json(nullptr); };
  const json lain{
      {"pkp", pkp},
      {"ppn_persen", angka_json(ppn_persen)},
      {"nilai_kontrak_dpp", angka_json(kontrak.sub)},
      {"pendapatan", angka_json(pendapatan)},
      {"progres", angka_json(kontrak.sub > 0 ? pendapatan / kontrak.sub * 100 : 0)},
      {"biaya", objek_jenis_biaya(biaya)},
      {"biaya_total", angka_json(biaya_total)},
      {"tidak_teralokasi", objek_jenis_biaya(r.tidak_teralokasi)},
      {"rap_terpasang", objek_jenis_biaya(rap_terpasang)},
      {"rap_total", objek_jenis_biaya(rap_total)},
      {"rap_jumlah", angka_json(rap_jumlah)},
      {"perkiraan_akhir", objek_jenis_biaya(perkiraan)},
      {"perkiraan_biaya_akhir", angka_json(perkiraan_biaya_akhir)},
      {"perkiraan_laba_akhir", angka_json(kontrak.sub - perkiraan_biaya_akhir)},
      {"laba_rencana", angka_json(kontrak.sub - rap_jumlah)},
      {"denda", angka_json(dp.denda)},
      {"denda_dpp", angka_json(denda_dpp)},
      {"potongan_tagihan", angka_json(dp.potongan)},
      {"potongan_dpp", angka_json(potongan_dpp)},
      {"laba_kotor", angka_json(laba_kotor)},
      {"margin", angka_json(pendapatan > 0 ? laba_kotor / pendapatan * 100 : 0)},
      {"laba_rap_terpasang", angka_json(pendapatan - jumlah(rap_terpasang))},
      {"pph_persen", atau_null(pph_persen)},
      {"pph_final", atau_null(pph_final)},
      {"laba_setelah_pph", pph_final ? angka_json(laba_kotor - *pph_final) : json(nullptr)},
      {"bahan", json(r.bahan)},
      {"alat", std::move(r.alat)},
      {"alat_total", angka_json(r.alat_total)},
      {"upah", std::move(r.upah)},
      {"kas_langsung", objek_jenis_biaya(r.kas_langsung)},
      {"kas", json_arus_kas(kas)},
      {"posisi",
       {{"piutang_termin", salin(ringkas_termin, "belum_dibayar")},
        {"retensi_ditahan", salin(ringkas_termin, "retensi_ditahan")},
        {"sisa_uang_muka", salin(ringkas_termin, "sisa_um")},
        {"utang_rekanan", angka_json(std::isfinite(utang_sisa) ? utang_sisa : 0)},
        {"upah_terutang", salin(upah_terutang, "total")},
        {"retensi_borongan", angka_json(std::round((r.retensi_klaim - retensi_dilepas) * 100) / 100)},
        {"material_on_site", angka_json(r.material_on_site)},
        {"prestasi_ditagih_bruto", salin(ringkas_termin, "bruto_ditagih")}}}};
  // Every other member as the tree writes it, the item rows in their place
  // among them.
  TeksJson keluar;
  keluar.isi.reserve(r.baris.size() * 560 + 65536);
  PenulisJson w{keluar.isi};
  w.buka_objek();
  bool ada_item = false;
  for (const auto& [k, v] : lain.items()) {
    if (!ada_item && k > "item") {
      tulis_item(w.kunci("item"));
      ada_item = true;
    }
    w.kunci(k).nilai(v);
  }
  if (!ada_item) tulis_item(w.kunci("item"));
  w.tutup_objek();
  return keluar;
}

HasilOperasi keu_laba(Db& db, const json& args) { return teks_ke_json<keu_laba_teks>(db, args); }

}  // namespace kestrova
