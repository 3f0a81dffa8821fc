// What the equipment usage and the performance view share: the one pass
// over the equipment lines of a project's approved daily reports.
#pragma once

#include <string>
#include <string_view>

#include "inti/src/lib/operasi.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova::alat_dalam {

// The `nama` of a report line: its text, "" for any other value or a line
// that is no object.
inline std::string nama_baris(const json& el) {
  if (!el.is_object()) return {};
  auto it = el.find("nama");
  return it != el.end() && it->is_string() ? it->get<std::string>() : std::string();
}

inline double jam_baris(const json& el, std::string_view kunci) {
  auto v = angka_opsional(el, kunci);
  return v && *v > 0 ? *v : 0;
}

inline double jumlah_baris(const json& el) {
  auto v = angka_opsional(el, "jumlah");
  return v && *v > 0 ? *v : 1;
}

// Each line of every approved report of the project, in report order, with
// its name key; lines whose key is empty are left out. One query, one pass.
template <class F>
Bantu<void> tiap_baris_alat(Db& db, std::string_view proyek_id, F&& f) {
  auto st = COBA(db.siapkan(
      "SELECT id, tanggal, alat FROM lap_harian WHERE proyek_id = ?1 AND status = 'disetujui' ORDER BY tanggal"));
  PASTIKAN(st.ikat(1, proyek_id));
  while (COBA(st.langkah())) {
    json daftar = json::parse(st.kolom_teks_lihat(2), nullptr, false);
    if (!daftar.is_array()) continue;
    const std::string lap_id = st.kolom_teks(0), tanggal = st.kolom_teks(1);
    for (const auto& el : daftar) {
      std::string nama = nama_baris(el);
      std::string kunci = rapikan_teks(nama);
      if (kunci.empty()) continue;
      f(kunci, nama, el, lap_id, tanggal);
    }
  }
  return {};
}

}  // namespace kestrova::alat_dalam
