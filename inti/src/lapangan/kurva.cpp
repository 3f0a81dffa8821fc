// The realised S-curve from approved reports, and the critical-contract
// check of the current week against it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "inti/src/lapangan/lapangan.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/peta_teks.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/rab/jadwal.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

constexpr std::string_view ACUAN =
    "SSUK (Peraturan LKPP 12/2021): periode I terlambat > 10%, periode II terlambat > 5%; kondisi melampaui "
    "tahun anggaran diperiksa sendiri.";

// Week 1 starts on `mulai`; the six days before it also give week 1.
int64_t minggu_ke(int64_t mulai, int64_t hari) { return (hari - mulai) / 7 + 1; }

std::vector<double> daftar_angka(const json& v) {
  std::vector<double> d;
  if (!v.is_array()) return d;
  d.reserve(v.size());
  for (const auto& x : v) d.push_back(x.is_number() ? x.get<double>() : 0.0);
  return d;
}

}  // namespace

HasilOperasi lapangan_kurva(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto ml = COBA(mulai_lapangan(db, proyek_id));

  // The approved lines with a date that reads, first: the items they name
  // are the only ones whose weight the curve needs.
  struct Baris {
    int64_t hari;
    size_t item;  // its place in `dilapor`, then in `timbang`
    double volume;
  };
  struct Dilapor {
    size_t ke = SIZE_MAX;  // its place in the schedule; SIZE_MAX: not in the estimate
    double jumlah = 0, kontrak = 0;
  };
  std::vector<Baris> baris;
  PetaTeks<size_t> nomor;  // 1 + the item's place in `dilapor`
  std::vector<Dilapor> dilapor;
  std::optional<int64_t> terakhir;
  {
    auto st = COBA(db.siapkan(
        "SELECT v.item_id, v.volume, h.tanggal FROM lap_volume v JOIN lap_harian h ON h.id = v.lap_id "
        "WHERE h.proyek_id = ?1 AND h.status = 'disetujui'"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) {
      auto hari = tanggal_ke_hari(st.kolom_teks_lihat(2));
      if (!hari) continue;
      if (!terakhir || *hari > *terakhir) terakhir = hari;
      size_t& n = nomor[st.kolom_teks_lihat(0)];
      if (n == 0) {
        dilapor.emplace_back();
        n = dilapor.size();
      }
      baris.push_back({*hari, n - 1, st.kolom_real(1)});
    }
  }
  // The plan, and the weight and contract volume of each reported item.
  size_t ke = 0;
  const RencanaJadwal jadwal = COBA(rencana_jadwal(db, proyek_id, [&](const ItemRabLihat& it) {
    if (const size_t* n = nomor.cari(it.id)) dilapor[*n - 1] = {ke, it.jumlah, it.vol_kontrak.value_or(it.volume)};
    ++ke;
  }));

  // An item without a contract volume, or outside the estimate, realises
  // nothing; an item no approved line names adds nothing to any week. The
  // rest are weighed in schedule order, so a week's value is summed as the
  // recap sums its period (every item left out would add a zero).
  struct Timbang {
    double bobot, kontrak;
  };
  std::vector<size_t> urut;
  for (size_t i = 0; i < dilapor.size(); ++i)
    if (dilapor[i].ke != SIZE_MAX && !(dilapor[i].kontrak <= 0)) urut.push_back(i);
  std::sort(urut.begin(), urut.end(), [&](size_t a, size_t b) { return dilapor[a].ke < dilapor[b].ke; });
  std::vector<Timbang> timbang;
  std::vector<size_t> tempat(dilapor.size(), SIZE_MAX);
  for (size_t i : urut) {
    const double bobot = bobot_item(dilapor[i].jumlah, jadwal.sub);
    tempat[i] = timbang.size();
    timbang.push_back({std::isfinite(bobot) ? bobot : 0.0, dilapor[i].kontrak});
  }
  std::erase_if(baris, [&](Baris& b) { return (b.item = tempat[b.item]) == SIZE_MAX; });
  std::sort(baris.begin(), baris.end(), [](const Baris& a, const Baris& b) { return a.hari < b.hari; });

  const int64_t kini = hari_ini();
  const int64_t akhir = std::max(kini, terakhir.value_or(ml.mulai));
  const int64_t n = std::max<int64_t>(0, minggu_ke(ml.mulai, akhir));

  std::vector<double> terpasang(timbang.size(), 0.0);
  json realisasi = json::array();
  size_t p = 0;
  for (int64_t k = 1; k <= n; ++k) {
    const int64_t batas = ml.mulai + 7 * k - 1;
    for (; p < baris.size() && baris[p].hari <= batas; ++p) terpasang[baris[p].item] += baris[p].volume;
    double nilai = 0;
    for (size_t i = 0; i < timbang.size(); ++i)
      nilai += timbang[i].bobot * std::min(1.0, terpasang[i] / timbang[i].kontrak);
    realisasi.push_back(angka_json(nilai));
  }
  return json{{"mulai", tanggal_dari_hari(ml.mulai)},
              {"rencana", jadwal.kumulatif},
              {"realisasi", std::move(realisasi)},
              {"minggu_berjalan", minggu_ke(ml.mulai, kini)}};
}

json nilai_kritis(const json& kurva) {
  const json tidak = {{"ada", false}};
  const auto rencana = daftar_angka(kurva.value("rencana", json()));
  const auto realisasi = daftar_angka(kurva.value("realisasi", json()));
  const json mb = kurva.value("minggu_berjalan", json());
  if (!mb.is_number_integer() || mb.get<int64_t>() < 1 || rencana.empty() || realisasi.empty()) return tidak;
  const size_t i = std::min<size_t>(realisasi.size() - 1, static_cast<size_t>(mb.get<int64_t>() - 1));
  const double w = i < rencana.size() ? rencana[i] : rencana.back();
  const double y = realisasi[i];
  const double telat = w - y;
  const bool periode_satu = w <= 70;
  const std::string periode = periode_satu ? "I (rencana 0–70%)" : "II (rencana 70–100%)";
  const int batas = periode_satu ? 10 : 5;
  const std::string minggu = std::to_string(i + 1), b = std::to_string(batas);
  std::string tingkat, keterangan;
  if (telat > batas) {
    tingkat = "kritis";
    keterangan = isi_pesan(
        "Kontrak kritis: minggu ke-{} rencana {}% realisasi {}%, terlambat {}% (batas periode {} {}%). PPK dapat "
        "memanggil rapat pembuktian (SCM); catat di register SCM.",
        {minggu, format_dua_desimal(w), format_dua_desimal(y), format_dua_desimal(telat), periode, b});
  } else if (telat > 0.5 * batas) {
    tingkat = "waspada";
    keterangan = isi_pesan(
        "Waspada (peringatan dini aplikasi): minggu ke-{} terlambat {}% dari rencana; batas kontrak kritis periode "
        "{} {}%.",
        {minggu, format_dua_desimal(telat), periode, b});
  } else {
    tingkat = "normal";
    keterangan = isi_pesan("Minggu ke-{} rencana {}%, realisasi {}%.",
                           {minggu, format_dua_desimal(w), format_dua_desimal(y)});
  }
  return {{"ada", true},
          {"minggu", static_cast<int64_t>(i + 1)},
          {"rencana", angka_json(w)},
          {"realisasi", angka_json(y)},
          {"deviasi", angka_json(y - w)},
          {"periode", periode},
          {"batas", batas},
          {"tingkat", tingkat},
          {"keterangan", keterangan}};
}

HasilOperasi scm_kritis(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  if (COBA(baca_tahap(db, proyek_id)) != "kontrak") return json{{"ada", false}};
  json kurva = COBA(lapangan_kurva(db, args));
  json hasil = nilai_kritis(kurva);
  if (!hasil["ada"].get<bool>()) return hasil;
  hasil["scm"] = COBA(db.nilai<int64_t>("SELECT count(*) FROM catatan WHERE proyek_id = ?1 AND jenis = 'scm'",
                                        proyek_id))
                     .value_or(0);
  hasil["acuan"] = ACUAN;
  return hasil;
}

}  // namespace kestrova
