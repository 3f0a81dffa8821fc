// Generated sector libraries of the published size, shared by the
// benchmarks that match descriptions against a library.
#pragma once

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "inti/src/pustaka/pustaka.hpp"

namespace kestrova::bench {

// ---- generated libraries of the published size ------------------------------
// Same shape as the loader tests' full-size texts (components by kind,
// divisions, entries, lines, own names), but with descriptions drawn from
// templates of real work descriptions, so that word searches find a realistic
// share of the entries.

struct Ukuran {
  // Compared by content with "bm" in teks_penuh to choose the component code format, and written
  // out as the library's sector.
  const char* sektor;
  // How many components of kind A, B and C to make. Their sum must be above zero when there are
  // lines, since line references are taken modulo that sum.
  int a, b, c;
  // Must be above zero when there are entries, because entries are dealt out modulo this number.
  int divisi;
  int entri;
  // Total over all entries, not per entry.
  int baris;
  // How many lines, counted from the first one, carry a name of their own as a third element.
  int nama_sendiri;
  // When true, each component gets its kind letter as a fourth element.
  bool empat_elemen;
};

// The fixed parts carry their own spaces, since the four pieces are joined as they stand.
struct Templat {
  const char* awal;
  // Neither choice list may be empty, as uraian_acak takes a random number modulo its size.
  std::vector<const char*> isi1;
  const char* tengah;
  std::vector<const char*> isi2;
};

inline const std::vector<Templat>& daftar_templat() {
  // Built on the first call and kept, so the returned reference stays valid. Adding, removing or
  // reordering templates or choices changes the descriptions drawn from a given seed.
  static const std::vector<Templat> t = {
      {"Galian tanah ", {"biasa", "keras", "berbatu", "cadas", "lumpur", "pasir"}, " sedalam ", {"1 m", "2 m", "3 m", "0,5 m"}},
      {"Urugan ", {"tanah kembali", "pasir urug", "sirtu padat", "tanah pilihan"}, " dipadatkan ", {"manual", "dengan stamper", "dengan vibro roller"}},
      {"Beton mutu f'c ", {"7,4", "10", "14,5", "17", "19,3", "20", "21,7", "25", "26,4", "30", "35"}, " MPa ",
       {"untuk lantai kerja", "slump (12 ± 2) cm", "dengan pompa", "site mix", "ready mix"}},
      {"Pembesian 10 kg dengan besi ", {"polos", "ulir", "wiremesh"}, " untuk ", {"pondasi", "kolom", "balok", "plat lantai"}},
      {"Bekisting ", {"pondasi", "sloof", "kolom", "balok", "plat lantai", "dinding"}, " dengan ",
       {"kayu kelas III", "multiplek 12 mm", "baja"}},
      {"Pemasangan 1 m2 dinding bata merah ", {"tebal 1/2 bata", "tebal 1 bata"}, " campuran ",
       {"1 SP : 2 PP", "1 SP : 3 PP", "1 SP : 4 PP", "1 SP : 5 PP", "1 SP : 6 PP", "1 SP : 8 PP"}},
      {"Pemasangan dinding bata ringan tebal ", {"7,5 cm", "10 cm", "12,5 cm"}, " dengan ", {"perekat instan", "mortar"}},
      {"Plesteran tebal ", {"15 mm", "20 mm"}, " campuran ", {"1:2", "1:3", "1:4", "1:5", "1:6"}},
      {"Acian ", {"dinding", "beton", "bata ringan"}, " ", {"semen", "instan"}},
      {"Pengecatan ", {"tembok baru", "tembok lama", "plafon", "kayu", "besi"}, " ",
       {"1 lapis plamir 1 lapis cat dasar 2 lapis cat penutup", "2 lapis cat penutup", "dengan cat emulsi"}},
      {"Pemasangan keramik ", {"lantai", "dinding"}, " ukuran ", {"30x30 cm", "40x40 cm", "60x60 cm", "20x25 cm"}},
      {"Pemasangan ", {"kusen pintu", "kusen jendela", "daun pintu panel", "daun jendela kaca"}, " kayu ",
       {"kamper", "meranti", "bengkirai"}},
      {"Pemasangan rangka atap ", {"baja ringan", "kayu"}, " bentang ", {"6 m", "8 m", "10 m"}},
      {"Pemasangan penutup atap ", {"genteng keramik", "genteng beton", "seng gelombang", "metal pasir"}, " ", {"", "dengan nok"}},
      {"Pembongkaran ", {"pasangan bata", "beton bertulang", "penutup atap genteng", "plafon", "keramik lantai"}, " ",
       {"", "dan membuang puing"}},
      {"Pemasangan pipa ", {"PVC", "HDPE", "galvanis"}, " diameter ", {"1/2 inci", "3/4 inci", "1 inci", "2 inci", "4 inci"}},
      {"Lapis pondasi agregat kelas ", {"A", "B", "S"}, " ", {"", "tebal 15 cm"}},
      {"Laston lapis ", {"aus (AC-WC)", "antara (AC-BC)", "pondasi (AC-Base)"}, " tebal ", {"4 cm", "5 cm", "6 cm"}},
      {"Pasangan batu ", {"kali", "belah"}, " campuran ", {"1 SP : 3 PP", "1 SP : 4 PP", "1 SP : 5 PP"}},
      {"Timbunan ", {"biasa", "pilihan"}, " dari sumber ", {"galian", "luar lokasi"}},
      {"Pemancangan tiang ", {"pancang beton", "pancang baja", "kayu gelam"}, " ukuran ", {"20x20 cm", "25x25 cm", "30x30 cm"}},
      {"Pemasangan ", {"plafon gypsum", "plafon GRC", "rangka plafon hollow"}, " ", {"", "tebal 9 mm"}},
      {"Pemasangan ", {"closet duduk", "wastafel", "kran air", "floor drain"}, " ", {"", "lengkap"}},
  };
  return t;
}

inline std::string uraian_acak(std::mt19937& acak) {
  const auto& t = daftar_templat();
  const auto& p = t[acak() % t.size()];
  // An empty last choice leaves the space of the middle part at the end, which the loop below
  // strips: "Pemasangan ", "wastafel", " " and "" give "Pemasangan wastafel".
  std::string s = std::string(p.awal) + p.isi1[acak() % p.isi1.size()] + p.tengah + p.isi2[acak() % p.isi2.size()];
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

inline std::string teks_penuh(const Ukuran& u) {
  // The fixed seed makes repeated runs of a build search the same text, while the entry count
  // gives each size its own sequence.
  std::mt19937 acak(20260101u + static_cast<unsigned>(u.entri));
  json sd = json::array();
  // Runs on across the three kinds, so code numbers never repeat: for "bm", L1000 to L1005, then
  // M1006 to M1711, then E1712 to E1814.
  int i = 0;
  const bool titik = std::string_view(u.sektor) != "bm";
  for (auto [jenis, n] : {std::pair{'A', u.a}, {'B', u.b}, {'C', u.c}})
    for (int k = 0; k < n; ++k, ++i) {
      char huruf = jenis == 'A' ? 'L' : jenis == 'B' ? 'M' : 'E';
      json c = json::array({std::string(1, huruf) + (titik ? "." : "") + std::to_string(1000 + i),
                            "Komponen " + std::to_string(i), "OH"});
      if (u.empat_elemen) c.push_back(std::string(1, jenis));
      sd.push_back(c);
    }
  json divisi = json::array();
  for (int d = 0; d < u.divisi; ++d) divisi.push_back("Divisi " + std::to_string(d + 1));
  json ahsp = json::array();
  int baris = 0, nama = 0;
  // Equals the size of sd, so a remainder by it is always a valid position there.
  const int jumlah_sd = u.a + u.b + u.c;
  for (int e = 0; e < u.entri; ++e) {
    // Remainder and quotient together make each code unique. With 77 divisions, entry 0 is "1.1",
    // entry 76 is "77.1" and entry 77 is "1.2".
    std::string kode = std::to_string(e % u.divisi + 1) + "." + std::to_string(e / u.divisi + 1);
    // The remainder goes to the first entries one line each, so the total is exact: 9619 lines
    // over 1136 entries give 9 lines to the first 531 and 8 to the rest.
    int n = u.baris / u.entri + (e < u.baris % u.entri ? 1 : 0);
    json b = json::array();
    for (int k = 0; k < n; ++k, ++baris) {
      json l = json::array({(baris * 7) % jumlah_sd, 0.001 * (k + 1)});
      if (nama < u.nama_sendiri) l.push_back("Nama sendiri " + std::to_string(nama++));
      b.push_back(l);
    }
    // The division is a zero-based position in divisi, one less than the number that starts the
    // code.
    ahsp.push_back(json::array({kode, uraian_acak(acak), "m3", e % u.divisi, "", b, 0, 0}));
  }
  return json{{"sektor", u.sektor}, {"nama", nama_sektor(u.sektor)}, {"versi", "V"},
              {"sd", sd}, {"divisi", divisi}, {"ahsp", ahsp}}
      .dump();
}

// The published sizes of the three sector libraries.
inline constexpr Ukuran UKURAN_PENUH[] = {{"bm", 6, 706, 103, 77, 1136, 9619, 0, true},
                                          {"ck", 10, 2585, 149, 11, 2814, 16288, 3347, false},
                                          {"sda", 14, 539, 324, 26, 1734, 10079, 1063, true}};

}  // namespace kestrova::bench
