// What the library build tools share: reading their input files, the one
// spelling of a unit, numbers as the annexes print them, and the lines of
// an annex's analyses as they were read from its published tables.
//
// Each tool stops at the first thing it cannot take, naming it: a library
// is built whole or not at all.
#pragma once

#include <cctype>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "inti/src/lib/json_angka.hpp"

namespace kestrova::susun {

using json = nlohmann::ordered_json;

// The tool's name before every message, set once by its main().
inline const char* nama_alat = "susun";

[[noreturn]] inline void gagal(const std::string& pesan) {
  std::cerr << nama_alat << ": " << pesan << "\n";
  std::exit(1);
}

// A tool's main(): its name before every message, and a field missing or
// of another kind in one of the files stops the build with what the reader
// found, never half a library.
inline int jalankan_alat(const char* nama, int (*susun)(int, char**), int argc, char** argv) {
  nama_alat = nama;
  try {
    return susun(argc, argv);
  } catch (const std::exception& e) {
    gagal(std::string("berkas masukan tidak sesuai bentuknya: ") + e.what());
  }
}

inline json baca(const char* jalur) {
  std::ifstream f(jalur, std::ios::binary);
  if (!f) gagal(std::string("tidak bisa membaca ") + jalur);
  json d = json::parse(f, nullptr, false);
  if (d.is_discarded()) gagal(std::string(jalur) + ": JSON tidak sah");
  return d;
}

inline void tulis(const char* jalur, const json& isi) {
  std::ofstream f(jalur, std::ios::binary | std::ios::trunc);
  f << isi.dump();
  if (!f) gagal(std::string("tidak bisa menulis ") + jalur);
}

inline std::string huruf_kecil_ascii(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

inline void ganti_semua(std::string& s, const std::string& dari, const std::string& ke) {
  for (std::size_t i = s.find(dari); i != std::string::npos; i = s.find(dari, i + ke.size()))
    s.replace(i, dari.size(), ke);
}

// The published units are one spelling per unit: "Unit"/"unit", "Bh"/"buah",
// "m’"/"m'", "M3"/"m3" are the same unit typed two ways. Labour units
// (orang-hari, orang-jam) keep their capitals.
inline std::string satuan_seragam(std::string s) {
  if (s == "OH" || s == "OJ") return s;
  s = huruf_kecil_ascii(s);
  ganti_semua(s, "\xE2\x80\x99", "'");  // m’
  ganti_semua(s, "\xC2\xB2", "2");      // m²
  ganti_semua(s, "\xC2\xB3", "3");      // m³
  if (s == "bh") s = "buah";
  return s;
}

// Two spellings of one name ("KepalaTukang", "Tukang cat/pelitur*)")
// compare equal when letters and digits alone are compared.
inline std::string inti_nama(const std::string& s) {
  std::string r;
  for (char c : huruf_kecil_ascii(s))
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) r += c;
  return r;
}

inline std::string angka_id(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  std::string s = buf;
  for (auto& c : s)
    if (c == '.') c = ',';
  return s;
}

// Products and quotients of published figures carry binary noise in their
// last digits (0.013 × 1.65 = 0.021449999999999997); twelve significant
// digits are far beyond what any figure is published with.
inline double bulat(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.12g", v);
  return std::strtod(buf, nullptr);
}

// A number as the annexes print it: points between thousands, a comma
// before the decimals ("1.600,00", "0,0803", "27.643,54"). `desimal` is
// how many digits followed the comma.
struct AngkaCetak {
  double nilai = 0;
  int desimal = 0;
};

inline std::optional<AngkaCetak> angka_cetak(std::string_view t) {
  if (t.empty()) return std::nullopt;
  std::string bersih;
  int desimal = -1;
  std::size_t sejak_titik = 0;
  bool ada_titik = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      bersih += c;
      if (desimal >= 0) ++desimal;
      ++sejak_titik;
    } else if (c == '.' && desimal < 0 && i > 0) {
      // a thousands point stands before exactly three digits
      if (ada_titik && sejak_titik != 3) return std::nullopt;
      ada_titik = true;
      sejak_titik = 0;
    } else if (c == ',' && desimal < 0 && i > 0) {
      if (ada_titik && sejak_titik != 3) return std::nullopt;
      bersih += '.';
      desimal = 0;
    } else {
      return std::nullopt;
    }
  }
  if (ada_titik && desimal < 0 && sejak_titik != 3) return std::nullopt;
  if (desimal == 0) return std::nullopt;
  return AngkaCetak{std::strtod(bersih.c_str(), nullptr), std::max(desimal, 0)};
}

// The same number printed the English way ("346,024.76", "1.2613"), as a
// few pages of the annex print it.
inline std::optional<AngkaCetak> angka_cetak_inggris(std::string_view t) {
  std::string tukar(t);
  for (auto& c : tukar) c = c == ',' ? '.' : c == '.' ? ',' : c;
  return angka_cetak(tukar);
}

// Where a printed coefficient misses the annex's amount by a rupiah or more
// (0,0393 of a Rp 734.421,88 truck is 28.862,78; the annex's 28.879,47 is
// 0,039323 of it: the annex works each amount from the unrounded figure),
// the coefficient with the decimals the amount shows, no more, and still
// the printed one to its printed decimals; none where the printed one
// gives the amount or no such figure does.
inline std::optional<double> koef_menurut_jumlah(double koef, int desimal, double harga, double jumlah) {
  if (harga <= 0 || std::fabs(koef * harga - jumlah) < 1.0) return std::nullopt;
  const int sejak = std::max(desimal, 4);
  for (int d = sejak + 1; d <= 8; ++d) {
    const double skala = std::pow(10.0, d);
    const double k_d = std::round(jumlah / harga * skala) / skala;
    if (std::fabs(k_d - koef) > 0.5 * std::pow(10.0, -sejak) + 1e-9) return std::nullopt;
    if (std::fabs(k_d * harga - jumlah) < 1.0) return bulat(k_d);
  }
  return std::nullopt;
}

// The words of a text, split at white space.
inline std::vector<std::string> kata(std::string_view t) {
  std::vector<std::string> hasil;
  std::string k;
  for (char c : t) {
    if (c == ' ' || c == '\t') {
      if (!k.empty()) hasil.push_back(std::move(k)), k.clear();
    } else {
      k += c;
    }
  }
  if (!k.empty()) hasil.push_back(std::move(k));
  return hasil;
}

// A name the reading broke: the words of a neighbouring line ("mm, tebal 10
// mm", "/ mnt; 2,92 HP Concrete Cutter (0,5-"), a subtotal glued on, or
// nothing but a unit.
inline bool nama_sampah(const std::string& n) {
  if (n.empty()) return true;
  const unsigned char c = static_cast<unsigned char>(n[0]);
  if (!(std::isalpha(c) || std::isdigit(c) || c >= 0x80)) return true;
  if (c >= 'a' && c <= 'z') return true;
  for (const char* t : {"Sub Total", "JUMLAH", "Jumlah Harga"})
    if (n.find(t) != std::string::npos) return true;
  return inti_nama(n).size() < 2;
}

// Two spellings of one name: one holds the other, or they begin alike.
inline bool seiring(const std::string& a, const std::string& b) {
  if (a.find(b) != std::string::npos || b.find(a) != std::string::npos) return true;
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n >= 6;
}

// The name a code's printed spellings give it: the spellings of one name
// count together (one holds the other or they begin alike: "Water Tank
// truck", "WATER TANKER 3000 - 4500 L"), and among them the most printed
// one, the fuller where two are printed as often; names the reading broke
// do not count. Empty where every printed name is broken.
inline std::string nama_terbanyak(const std::map<std::string, int>& nama_dicetak) {
  std::map<std::string, int> per_kunci;
  std::map<std::string, std::pair<int, std::string>> ejaan;  // key -> most printed spelling
  for (const auto& [n, c] : nama_dicetak) {
    if (nama_sampah(n)) continue;
    const std::string kc = inti_nama(n);
    per_kunci[kc] += c;
    if (c > ejaan[kc].first) ejaan[kc] = {c, n};
  }
  std::string pilih;
  std::tuple<int, int, std::size_t> terbaik{0, 0, 0};
  for (const auto& [kc, c] : per_kunci) {
    int n = 0;
    for (const auto& [kc2, c2] : per_kunci)
      if (seiring(kc, kc2)) n += c2;
    const std::tuple<int, int, std::size_t> nilai{n, c, kc.size()};
    if (nilai > terbaik) pilih = kc, terbaik = nilai;
  }
  return pilih.empty() ? "" : ejaan[pilih].second;
}

// One component line of an annex's analysis as it was read from the
// published table: the section it stands in (m materials, l labour, e
// equipment, with "!kind" where the reader filed it under another kind),
// the code and name as read, the unit, the coefficient, the page, and the
// printed line (number, name, code, unit, coefficient, price, amount).
struct BarisBaca {
  std::string bagian, kode, nama, satuan;
  double koef = 0;
  int halaman = 0;
  std::string cetak;
  // From the printed line's end: coefficient, price and amount where it
  // ends in three numbers (a line without a price ends in fewer).
  std::optional<AngkaCetak> koef_cetak, harga, jumlah;
};

// The figures at the end of a printed line: coefficient, price and amount
// where it ends in three numbers (a line without a price ends in fewer).
// A printed line that ran over a break of the table ("⏎") carries the
// wrapped words of a neighbour after its own figures: the figures are the
// last three numbers of the piece that ends in them.
inline void baca_angka_cetak(BarisBaca& b) {
  std::string_view sisa = b.cetak;
  while (!b.jumlah) {
    const std::size_t putus = sisa.rfind("\xE2\x8F\x8E");  // ⏎
    auto w = kata(putus == std::string_view::npos ? sisa : sisa.substr(putus + 3));
    std::vector<AngkaCetak> akhir;
    for (auto baca_angka : {angka_cetak, angka_cetak_inggris}) {
      akhir.clear();
      for (auto it = w.rbegin(); it != w.rend() && akhir.size() < 3; ++it) {
        auto a = baca_angka(*it);
        if (!a) break;
        akhir.insert(akhir.begin(), *a);
      }
      if (akhir.size() == 3) break;
    }
    if (akhir.size() == 3) b.koef_cetak = akhir[0], b.harga = akhir[1], b.jumlah = akhir[2];
    if (putus == std::string_view::npos) break;
    sisa = sisa.substr(0, putus);
  }
}

struct AnalisaBaca {
  std::string id, kode, satuan, bidang;
  std::vector<BarisBaca> baris;
};

inline std::vector<std::string> pecah_tab(const std::string& s) {
  std::vector<std::string> kolom;
  std::size_t awal = 0;
  for (;;) {
    const std::size_t i = s.find('\t', awal);
    kolom.push_back(s.substr(awal, i == std::string::npos ? std::string::npos : i - awal));
    if (i == std::string::npos) return kolom;
    awal = i + 1;
  }
}

// The analyses of a transcription: "A" rows open an analysis (id, code,
// unit, sector), "L" rows are its lines; "S" (a form's printed subtotals),
// "N" (what the form's own arithmetic gets wrong) and "X" (a form not
// found) are notes for the people who read the file. A record read twice (where two
// readings of the file overlapped) is kept once, the first reading.
inline std::vector<AnalisaBaca> baca_rincian(const char* jalur) {
  std::ifstream f(jalur, std::ios::binary);
  if (!f) gagal(std::string("tidak bisa membaca ") + jalur);
  std::vector<AnalisaBaca> hasil;
  std::map<std::string, bool> sudah;
  bool lewati = false;
  std::string s;
  int no = 0;
  while (std::getline(f, s)) {
    ++no;
    if (!s.empty() && s.back() == '\r') s.pop_back();
    if (s.empty()) continue;
    auto k = pecah_tab(s);
    if (k[0] == "A") {
      if (k.size() < 5) gagal(std::string(jalur) + " baris " + std::to_string(no) + ": baris A kurang kolom");
      lewati = sudah[k[1]];
      sudah[k[1]] = true;
      if (!lewati) hasil.push_back({k[1], k[2], k[3], k[4], {}});
    } else if (k[0] == "L") {
      if (k.size() < 8) gagal(std::string(jalur) + " baris " + std::to_string(no) + ": baris L kurang kolom");
      if (hasil.empty()) gagal(std::string(jalur) + " baris " + std::to_string(no) + ": baris L sebelum analisa");
      if (lewati) continue;
      BarisBaca b;
      b.bagian = k[1];
      b.kode = k[2];
      b.nama = k[3];
      b.satuan = k[4];
      b.koef = k[5].empty() ? 0 : std::strtod(k[5].c_str(), nullptr);
      b.halaman = k[6].empty() ? 0 : std::atoi(k[6].c_str());
      b.cetak = k[7];
      baca_angka_cetak(b);
      hasil.back().baris.push_back(std::move(b));
    } else if (k[0] != "H" && k[0] != "S" && k[0] != "N" && k[0] != "X") {
      gagal(std::string(jalur) + " baris " + std::to_string(no) + ": jenis baris " + k[0] + " tidak dikenal");
    }
  }
  return hasil;
}

// The same line with its printed text read again (a reading that garbled
// the figures, set right from the page).
inline BarisBaca baca_baris_cetak(BarisBaca b, const std::string& cetak) {
  b.cetak = cetak;
  b.koef_cetak.reset();
  b.harga.reset();
  b.jumlah.reset();
  baca_angka_cetak(b);
  if (b.koef_cetak) b.koef = b.koef_cetak->nilai;
  return b;
}

// The annex prices a code alike in most of its analyses; where one prints
// it at another price (labour at another place's rate, an older figure of
// a material, another grade under the same number), that price is a
// component of its own, the code with "-2", "-3" … by how often each price
// is printed, so that a project prices every analysis as the annex does.
// Prices within a rupiah (433.364 and 433.363,61) are one price; a line
// without a price (`harga_baris` gives none) stays on its code. Answers how
// many lines moved.
template <class Entri, class HargaBaris>
int beri_kode_harga_lain(std::vector<Entri>& entri, HargaBaris harga_baris) {
  std::map<std::string, std::vector<std::pair<double, int>>> kelompok;  // code -> (price, lines)
  for (const auto& e : entri)
    for (const auto& b : e.baris) {
      const std::optional<double> h = harga_baris(b);
      if (!h) continue;
      auto& k = kelompok[b.kode];
      auto it = std::find_if(k.begin(), k.end(), [&](const auto& x) { return std::fabs(x.first - *h) <= 1.0; });
      if (it == k.end()) k.emplace_back(*h, 1);
      else ++it->second;
    }
  for (auto& [kode, k] : kelompok)
    std::stable_sort(k.begin(), k.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  int pindah = 0;
  for (auto& e : entri)
    for (auto& b : e.baris) {
      const std::optional<double> h = harga_baris(b);
      if (!h) continue;
      const auto& k = kelompok[b.kode];
      for (std::size_t i = 1; i < k.size(); ++i)
        if (std::fabs(k[i].first - *h) <= 1.0) {
          b.kode += "-" + std::to_string(i + 1);
          ++pindah;
          break;
        }
    }
  return pindah;
}

// The library text the program embeds: the components with their kinds,
// the divisions in the order the analyses meet them, and each analysis with
// its lines (component position, coefficient, the line's own name where it
// has one). `jumlah_baris` counts the lines written.
template <class Komp, class Entri>
json teks_pustaka(std::string_view sektor, std::string_view nama, const json& lengkap, const std::vector<Komp>& sd,
                  const std::vector<Entri>& entri, const std::map<std::string, std::size_t>& posisi,
                  std::size_t& jumlah_baris) {
  json divisi = json::array();
  std::map<std::string, std::size_t> no_divisi;
  json jahsp = json::array();
  jumlah_baris = 0;
  for (const auto& e : entri) {
    auto [it, baru] = no_divisi.emplace(e.divisi, divisi.size());
    if (baru) divisi.push_back(e.divisi);
    json baris = json::array();
    for (const auto& b : e.baris) {
      json x = json::array({posisi.at(b.kode), b.koef});
      if (b.nama_alt) x.push_back(*b.nama_alt);
      baris.push_back(std::move(x));
    }
    jumlah_baris += e.baris.size();
    jahsp.push_back(json::array({e.kode, e.uraian, e.satuan, it->second, e.catatan, std::move(baris), 0, 0}));
  }
  json keluar = json::object();
  keluar["sektor"] = sektor;
  keluar["nama"] = nama;
  keluar["versi"] = lengkap.at("versi");
  keluar["label"] = lengkap.at("label");
  keluar["sumber"] = lengkap.at("sumber");
  json jsd = json::array();
  for (const auto& k : sd) jsd.push_back(json::array({k.kode, k.nama, k.satuan, std::string(1, k.jenis)}));
  keluar["sd"] = std::move(jsd);
  keluar["divisi"] = std::move(divisi);
  keluar["ahsp"] = std::move(jahsp);
  return keluar;
}

}  // namespace kestrova::susun
