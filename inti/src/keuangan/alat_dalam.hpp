// What the equipment usage and the performance view share: the one pass
// over the equipment lines of a project's approved daily reports.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "inti/src/lib/angka.hpp"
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

// Working hours from a member as angka_opsional reads it: at least 0.
inline double jam_dari(std::optional<double> v) { return v && *v > 0 ? *v : 0; }
// Units from a member as angka_opsional reads it: above 0, else 1.
inline double jumlah_dari(std::optional<double> v) { return v && *v > 0 ? *v : 1; }

// A member the readers ask for, with the bound of its kind (angka_opsional
// takes no number past it), looked up once for the whole pass.
struct KunciBaris {
  std::string_view nama;
  double batas;
};
std::vector<KunciBaris> kunci_baris(std::span<const std::string_view> kunci);

// The most members one pass asks for.
inline constexpr size_t MAKS_KUNCI = 8;

// One line of a report's equipment list as the quick reader gives it: its
// `nama` ("" when it is no text; a view of the report's text) and each asked
// member as angka_opsional reads it from the parsed line, in the order
// asked.
struct BarisRingkas {
  std::string_view nama;
  std::array<std::optional<double>, MAKS_KUNCI> angka;
};

// The lines of a report's equipment list without building the document:
// true with `keluar` filled when the text is an array of objects whose
// members are plain ASCII texts without escapes, numbers, true, false or
// null; false for anything else (also invalid JSON, or more than MAKS_KUNCI
// members asked), which the caller then reads with the full parser. Where
// it answers, it answers as that parser and angka_opsional would: a later
// duplicate member wins, a number is the same double, a text is read by
// baca_angka, a number past its bound is none.
bool baca_baris_ringkas(std::string_view teks, std::span<const KunciBaris> kunci, std::vector<BarisRingkas>& keluar);

// Numbers the name keys in the order they are first met: the same few
// names come back on every report, so each is keyed once and the readers
// index their tallies by number instead of looking the key up per line.
class NomorKunci {
 public:
  static constexpr size_t KOSONG = static_cast<size_t>(-1);
  // The number of the name's key; KOSONG for a name whose key is empty.
  size_t nomor(std::string_view nama);
  const std::string& kunci(size_t no) const { return kunci_[no]; }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, size_t, Hash, std::equal_to<>> nama_;
  std::unordered_map<std::string, size_t> no_kunci_;
  std::vector<std::string> kunci_;
};

// One equipment line of an approved report as the readers are given it.
// The views hold for the call only.
struct BarisLaporan {
  size_t no;                  // the key's number (NomorKunci)
  const std::string& kunci;   // the name key, never empty
  std::string_view nama;      // the name as typed
  std::span<const std::optional<double>> angka;  // each asked member, as angka_opsional reads it
  size_t laporan;             // the report's row number in the pass
  std::string_view lap_id, tanggal;
};

// Each line of every approved report of the project, in report order (by
// date, so each key's lines are too); lines whose key is empty are left
// out. One query, one pass; a report the quick reader turns away is read
// with the full parser.
template <class F>
Bantu<void> tiap_baris_alat(Db& db, std::string_view proyek_id, std::span<const std::string_view> kunci, F&& f) {
  auto st = COBA(db.siapkan(
      "SELECT id, tanggal, alat FROM lap_harian WHERE proyek_id = ?1 AND status = 'disetujui' ORDER BY tanggal"));
  PASTIKAN(st.ikat(1, proyek_id));
  const std::vector<KunciBaris> kb = kunci_baris(kunci);
  NomorKunci nomor;
  std::vector<BarisRingkas> baris;
  std::vector<std::optional<double>> angka(kunci.size());
  for (size_t laporan = 0; COBA(st.langkah()); ++laporan) {
    const std::string_view teks = st.kolom_teks_lihat(2);
    if (baca_baris_ringkas(teks, kb, baris)) {
      if (baris.empty()) continue;
      const std::string_view lap_id = st.kolom_teks_lihat(0), tanggal = st.kolom_teks_lihat(1);
      for (const auto& b : baris) {
        const size_t no = nomor.nomor(b.nama);
        if (no == NomorKunci::KOSONG) continue;
        f(BarisLaporan{no, nomor.kunci(no), b.nama, std::span(b.angka.data(), kunci.size()), laporan, lap_id,
                       tanggal});
      }
      continue;
    }
    const json daftar = json::parse(teks, nullptr, false);
    if (!daftar.is_array()) continue;
    const std::string_view lap_id = st.kolom_teks_lihat(0), tanggal = st.kolom_teks_lihat(1);
    for (const auto& x : daftar) {
      const std::string nama = nama_baris(x);
      const size_t no = nomor.nomor(nama);
      if (no == NomorKunci::KOSONG) continue;
      for (size_t i = 0; i < kunci.size(); ++i) angka[i] = angka_opsional(x, kunci[i]);
      f(BarisLaporan{no, nomor.kunci(no), nama, angka, laporan, lap_id, tanggal});
    }
  }
  return {};
}

}  // namespace kestrova::alat_dalam
