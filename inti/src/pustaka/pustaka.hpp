// The built-in unit-price analysis libraries of the three public-works
// sectors: "bm" (roads), "ck" (buildings), "sda" (water resources). Each is
// loaded once, on first use, and read-only afterwards; readers keep
// references into it for the life of the process.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "inti/src/lib/db.hpp"

namespace kestrova {

struct KomponenPustaka {
  std::string kode;
  std::string nama;
  std::string satuan;
  std::string jenis;  // "A" labour, "B" material, "C" equipment
};

struct BarisKomponen {
  std::optional<std::string> nama_alt;  // the line's own name for the component
  std::size_t sd = 0;                   // position in Pustaka::sd (not range-checked)
  double koef = 0;
};

struct EntriPustaka {
  std::string kode;
  std::string uraian;
  std::string satuan;
  std::string divisi;  // the division's name, or empty
  std::vector<BarisKomponen> komponen;
};

struct Pustaka {
  std::string sektor;
  std::string nama;
  // The label the program reports and a new project records. A sample
  // library (its text marked "contoh": true) says so: "contoh-" before the
  // label of the published edition it stands in for, so that nothing priced
  // on sample lines passes for the published edition. A published file
  // brings its own label unchanged.
  std::string versi;
  // The label written in the text itself: the published edition's. Files of
  // the earlier version name their library by it.
  std::string versi_terbit;
  // What the library is, in words, wherever it is named ("AHSP Cipta Karya
  // 2025, Permen PUPR 8/2023"); empty for a text that gives none.
  std::string label;
  std::vector<KomponenPustaka> sd;
  std::vector<EntriPustaka> ahsp;
  std::vector<std::string> uraian_normal;  // normalisasi_uraian of ahsp[i].uraian
  // The concrete grades named in uraian_normal (daftar_mutu_fc), worked out
  // once at load: every search and suggestion needs them.
  std::optional<std::vector<double>> mutu_fc;
  std::unordered_map<std::string, std::size_t> indeks_kode;
};

// One library text; entries whose code is in `kode_keluar` are left out.
// Fails with a text beginning "pustaka rusak" when the text is not a library.
Bantu<Pustaka> muat_pustaka(std::string_view teks, std::span<const std::string> kode_keluar = {});
// The codes that the water-resources review text leaves out.
Bantu<std::vector<std::string>> kode_dikeluarkan(std::string_view teks_tinjauan);
// The renames (`nama`) and line corrections (`koreksi`) of the
// water-resources library, applied in order to a loaded library.
Bantu<void> terapkan_koreksi_sda(Pustaka& pustaka, const json& lampiran);
// The whole water-resources load: review list, library text, corrections.
Bantu<Pustaka> muat_pustaka_sda(std::string_view teks, std::string_view teks_tinjauan,
                                const Bantu<json>& lampiran);

// The library's concrete grades: the list made at load, or worked out now
// for a library put together by hand.
std::vector<double> mutu_fc_pustaka(const Pustaka& pustaka);

// "A" for a code beginning "L.", "C" for one beginning "E.", else "B".
std::string jenis_komponen(std::string_view kode);

// The built-in library of "bm", "ck" or "sda" (exactly so), loaded on first
// use; nullptr for any other sector. A library that fails to load fails
// every use with the same internal error text.
Bantu<const Pustaka*> pustaka_sektor(std::string_view sektor);
// The entry with exactly this code, or nullptr.
const EntriPustaka* cari_entri_pustaka(const Pustaka& pustaka, std::string_view kode);
// The first component with exactly this code, or nullptr.
const KomponenPustaka* cari_komponen_pustaka(const Pustaka& pustaka, std::string_view kode);
// "Cipta Karya", "Bina Marga", "Sumber Daya Air"; any other code as it is.
std::string nama_sektor(std::string_view sektor);

}  // namespace kestrova
