// The guards in front of site time and the installed volumes of a project.
#include <string>

#include "inti/src/lapangan/lapangan.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

// The refusal quotes the text as it was passed in. One-digit months and days are accepted, so
// 2025-1-5 gives the same day number as 2025-01-05.
Bantu<int64_t> periksa_tanggal(std::string_view teks) {
  auto hari = tanggal_ke_hari(teks);
  if (!hari) return galat_bantu(isi_pesan("Tanggal \"{}\" tidak valid.", {std::string(teks)}));
  return *hari;
}

// The stage is checked before the contract row is read, so a project still at tender hears about
// its stage and not about a missing start date. A NULL duration is returned as 0, which a caller
// cannot tell from a stored 0.
Bantu<MulaiLapangan> mulai_lapangan(Db& db, std::string_view proyek_id) {
  auto tahap = COBA(baca_tahap(db, proyek_id));
  if (tahap != "kontrak") return galat_bantu("Laporan lapangan dimulai setelah kontrak dicatat (tab Kontrak).");
  auto st = COBA(db.siapkan("SELECT mulai, waktu_hari FROM kontrak WHERE proyek_id = ?1"));
  PASTIKAN(st.ikat(1, proyek_id));
  if (!COBA(st.langkah())) return galat_bantu(galat_tidak_ada("proyek ini tidak punya baris kontrak"));
  std::string mulai = st.kolom_null(0) ? std::string() : st.kolom_teks(0);
  int64_t waktu = st.kolom_null(1) ? 0 : st.kolom_int(1);
  if (mulai.empty())
    return galat_bantu(
        "Tanggal mulai kerja (SPMK) belum diisi di tab Kontrak. Minggu ke- dihitung dari tanggal itu.");
  return MulaiLapangan{COBA(periksa_tanggal(mulai)), waktu};
}

namespace {

// Sums the rows (item id, volume, approved?, report date) of a statement.
Bantu<VolumeTerpasang> jumlahkan(Pernyataan& st, std::optional<int64_t> sampai) {
  VolumeTerpasang peta;
  while (COBA(st.langkah())) {
    if (sampai) {
      auto hari = tanggal_ke_hari(st.kolom_teks_lihat(3));
      // With a limit, a row whose date cannot be read is left out; without one its date is not
      // looked at and the row counts. The limit day itself is included.
      if (!hari || *hari > *sampai) continue;
    }
    // Approved volume goes to `first`, volume awaiting review to `second`: approved 5 and 3 with
    // submitted 2 give {8, 2}. An item without a counted row gets no entry.
    auto& p = peta[std::string(st.kolom_teks_lihat(0))];
    (st.kolom_int(2) ? p.first : p.second) += st.kolom_real(1);
  }
  return peta;
}

}  // namespace

Bantu<VolumeTerpasang> volume_terpasang(Db& db, std::string_view proyek_id, std::optional<int64_t> sampai) {
  auto st = COBA(db.siapkan(
      "SELECT v.item_id, v.volume, h.status = 'disetujui', h.tanggal FROM lap_volume v "
      "JOIN lap_harian h ON h.id = v.lap_id "
      "WHERE h.proyek_id = ?1 AND h.status IN ('disetujui', 'diajukan')"));
  PASTIKAN(st.ikat(1, proyek_id));
  return jumlahkan(st, sampai);
}

Bantu<std::unordered_map<std::string, double>> volume_kumulatif_item(Db& db, std::string_view proyek_id,
                                                                   const std::vector<std::string>& item_id) {
  // The ids travel as one JSON array in a single parameter, so the statement is the same for any
  // number of items. An item without a running total is missing from the result.
  auto st = COBA(db.siapkan(
      "SELECT item_id, volume FROM lap_kumulatif WHERE proyek_id = ?1 AND item_id IN (SELECT value FROM json_each(?2))"));
  PASTIKAN(st.ikat_semua(proyek_id, json(item_id).dump()));
  std::unordered_map<std::string, double> peta;
  while (COBA(st.langkah())) peta[st.kolom_teks(0)] = st.kolom_real(1);
  return peta;
}

std::optional<int64_t> hari_terakhir(const std::vector<BarisVolume>& baris) {
  std::optional<int64_t> akhir;
  for (const auto& b : baris) {
    auto hari = tanggal_ke_hari(b.tanggal);
    // Day numbers are compared, not texts, so 2026-3-9 ranks before 2026-03-10.
    if (hari && (!akhir || *hari > *akhir)) akhir = hari;
  }
  return akhir;
}

}  // namespace kestrova
