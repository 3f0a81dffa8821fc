// The quality recap (per plan row: tests required by the installed volume,
// tests recorded, passed and lacking) and the warnings a progress bill
// carries from it.
#include "inti/src/mutu/kelengkapan.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/mutu/mutu.hpp"

namespace kestrova {

namespace {

using PetaVolume = std::unordered_map<std::string, double>;

Bantu<PetaVolume> baca_peta(Db& db, std::string_view sql, std::string_view proyek_id) {
  PetaVolume p;
  auto st = COBA(db.siapkan(sql));
  PASTIKAN(st.ikat(1, proyek_id));
  while (COBA(st.langkah())) p[st.kolom_teks(0)] = st.kolom_null(1) ? 0.0 : st.kolom_real(1);
  return p;
}

double dari_peta(const PetaVolume& p, const std::string& k) {
  auto it = p.find(k);
  return it == p.end() ? 0.0 : it->second;
}

// Tests a volume asks for: one per `per`, never fewer than the minimum once
// there is volume. The small subtraction keeps an exact multiple from
// asking for one more through rounding noise.
double butuh(double volume, double per, double minimum) {
  if (volume <= 0) return 0;
  return std::max(minimum, std::ceil(volume / per - 0.000000001));
}

}  // namespace

HasilOperasi mutu_rekap(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  json rencana = COBA(mutu_rencana_daftar(db, args))["rencana"];
  // Every item's volumes, read only when a plan row names an item (a bill
  // of a project without such rows reads none of its 50,000 items here).
  PetaVolume terpasang, kontrak;
  if (std::any_of(rencana.begin(), rencana.end(), [](const json& r) { return r["item_id"].is_string(); })) {
    terpasang = COBA(baca_peta(db,
                               "SELECT v.item_id, total(v.volume) FROM lap_volume v JOIN lap_harian h ON h.id = v.lap_id "
                               "WHERE h.proyek_id = ?1 AND h.status = 'disetujui' GROUP BY v.item_id",
                               proyek_id));
    kontrak = COBA(baca_peta(db, "SELECT id, coalesce(vol_kontrak, volume) FROM item WHERE proyek_id = ?1", proyek_id));
  }

  // Tests per plan row and the open NCRs, from the two columns the recap
  // counts: the notes' whole details (parsed contents, history and
  // attachments) are the register list's, not the recap's.
  std::unordered_map<std::string, std::pair<int64_t, int64_t>> hasil;  // row → (recorded, passed)
  int64_t uji_jumlah = 0, gagal_semua = 0, ncr_terbuka = 0;
  {
    auto st = COBA(db.siapkan(
        "SELECT jenis, status, CASE WHEN json_valid(isi) AND json_type(isi, '$.rencana_id') = 'text' "
        "THEN json_extract(isi, '$.rencana_id') END FROM catatan WHERE proyek_id = ?1 AND jenis IN ('uji', 'ncr')"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) {
      const auto status = st.kolom_teks_lihat(1);
      if (st.kolom_teks_lihat(0) == "ncr") {
        if (status != "ditutup") ++ncr_terbuka;
        continue;
      }
      ++uji_jumlah;
      if (status == "tidak lulus") ++gagal_semua;
      if (st.kolom_null(2)) continue;
      auto& h = hasil[st.kolom_teks(2)];
      ++h.first;
      if (status == "lulus") ++h.second;
    }
  }

  json baris = json::array();
  double kurang_total = 0;
  int64_t tanpa_frekuensi = 0;
  for (auto& r : rencana) {
    auto h = hasil[r["id"].get<std::string>()];
    const bool ada_item = r["item_id"].is_string();
    const bool ada_per = r["per"].is_number();
    const double minimum = r["minimum"].is_number() ? r["minimum"].get<double>() : 0.0;
    double vk = 0, vt = 0;
    if (ada_item) {
      vk = dari_peta(kontrak, r["item_id"]);
      vt = dari_peta(terpasang, r["item_id"]);
    }
    json rencana_jumlah = nullptr, butuh_sd_kini = nullptr;
    double kurang = 0;
    if (ada_per && ada_item) {
      const double per = r["per"].get<double>();
      rencana_jumlah = angka_json(vk <= 0 ? 0 : butuh(vk, per, minimum));
      const double b = butuh(vt, per, minimum);
      butuh_sd_kini = angka_json(b);
      kurang = std::max(0.0, b - static_cast<double>(h.first));
    } else if (ada_per) {
      rencana_jumlah = minimum;
    } else {
      ++tanpa_frekuensi;
    }
    kurang_total += kurang;
    baris.push_back({{"rencana", r},
                     {"volume_kontrak", vk},
                     {"volume_terpasang", vt},
                     {"rencana_jumlah", rencana_jumlah},
                     {"butuh_sd_kini", butuh_sd_kini},
                     {"terlaksana", h.first},
                     {"lulus", h.second},
                     {"gagal", h.first - h.second},
                     {"kurang", angka_json(kurang)}});
  }
  return json{{"baris", std::move(baris)},
              {"kurang", angka_json(kurang_total)},
              {"tanpa_frekuensi", tanpa_frekuensi},
              {"ncr_terbuka", ncr_terbuka},
              {"uji_jumlah", uji_jumlah},
              {"uji_gagal", gagal_semua}};
}

Bantu<std::vector<std::string>> kelengkapan_uji(Db& db, std::string_view proyek_id) {
  json rekap = COBA(mutu_rekap(db, json{{"proyek_id", proyek_id}}));
  std::vector<std::string> teks;
  auto angka = [](const json& v) { return v.is_number() ? angka_koma(v.get<double>()) : std::string(); };
  auto kata = [](const json& v) { return v.is_string() ? v.get<std::string>() : std::string(); };
  for (const auto& b : rekap["baris"]) {
    if (!b["kurang"].is_number() || !(b["kurang"].get<double>() > 0)) continue;
    const json& r = b["rencana"];
    teks.push_back(isi_pesan(
        "Uji mutu kurang {} untuk \"{}\" ({}): volume terpasang {} {} membutuhkan {} uji, tercatat {}.",
        {angka(b["kurang"]), kata(r["uraian"]), kata(r["uji"]), angka(b["volume_terpasang"]), kata(r["satuan"]),
         angka(b["butuh_sd_kini"]), std::to_string(b["terlaksana"].get<int64_t>())}));
  }
  if (int64_t n = rekap["ncr_terbuka"].get<int64_t>(); n > 0)
    teks.push_back(isi_pesan(
        "{} ketidaksesuaian (NCR) mutu masih terbuka — pengawas biasanya meminta perbaikan selesai sebelum volume "
        "itu dibayar.",
        {std::to_string(n)}));
  return teks;
}

}  // namespace kestrova
