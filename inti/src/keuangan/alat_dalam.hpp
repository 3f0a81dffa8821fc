// What the equipment usage and the performance view share: the one pass
// over the equipment lines of a project's approved daily reports.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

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

// One line of a report's equipment list as the quick reader gives it: its
// `nama` ("" when it is no text) and the values of the asked members (null
// when absent), in the order they were asked.
struct BarisRingkas {
  std::string nama;
  std::vector<json> nilai;
};

// The lines of a report's equipment list without building the document:
// true with `keluar` filled when the text is an array of objects whose
// members are plain ASCII texts without escapes, numbers, true, false or
// null; false for anything else (also invalid JSON), which the caller then
// reads with the full parser. Where it answers, it answers as that parser
// would: a later duplicate member wins, a number is the same double.
bool baca_baris_ringkas(std::string_view teks, std::span<const std::string_view> kunci,
                        std::vector<BarisRingkas>& keluar);

// Each line of every approved report of the project, in report order, with
// its name key; lines whose key is empty are left out. One query, one pass.
// `el` holds at least the members named in `kunci` as the line has them
// (any other member may be missing): the readers look at no others.
template <class F>
Bantu<void> tiap_baris_alat(Db& db, std::string_view proyek_id, std::span<const std::string_view> kunci, F&& f) {
  auto st = COBA(db.siapkan(
      "SELECT id, tanggal, alat FROM lap_harian WHERE proyek_id = ?1 AND status = 'disetujui' ORDER BY tanggal"));
  PASTIKAN(st.ikat(1, proyek_id));
  // The same few names come back on every report: each is keyed once.
  std::unordered_map<std::string, std::string> kunci_nama;
  auto kunci_dari = [&](const std::string& nama) -> const std::string& {
    auto it = kunci_nama.find(nama);
    if (it == kunci_nama.end()) it = kunci_nama.emplace(nama, rapikan_teks(nama)).first;
    return it->second;
  };
  json el = json::object();
  std::vector<json*> tempat;
  for (auto k : kunci) tempat.push_back(&el[std::string(k)]);
  std::vector<BarisRingkas> baris;
  while (COBA(st.langkah())) {
    const std::string_view teks = st.kolom_teks_lihat(2);
    if (baca_baris_ringkas(teks, kunci, baris)) {
      if (baris.empty()) continue;
      const std::string lap_id = st.kolom_teks(0), tanggal = st.kolom_teks(1);
      for (auto& b : baris) {
        const std::string& k = kunci_dari(b.nama);
        if (k.empty()) continue;
        for (size_t i = 0; i < tempat.size(); ++i) *tempat[i] = std::move(b.nilai[i]);
        f(k, b.nama, std::as_const(el), lap_id, tanggal);
      }
      continue;
    }
    json daftar = json::parse(teks, nullptr, false);
    if (!daftar.is_array()) continue;
    const std::string lap_id = st.kolom_teks(0), tanggal = st.kolom_teks(1);
    for (const auto& x : daftar) {
      std::string nama = nama_baris(x);
      const std::string& k = kunci_dari(nama);
      if (k.empty()) continue;
      f(k, nama, x, lap_id, tanggal);
    }
  }
  return {};
}

}  // namespace kestrova::alat_dalam
