// Build tool: turns the water-resources annex of the circular (Lampiran IV:
// its analyses as one published snapshot lists them, and their lines as the
// published tables print them, with coefficient and, where the annex prints
// them, example price and amount) into the library text the program
// carries and the Lampiran IV reference prices of a water-resources project
// (the annex's example price of each component code).
//
// Three files come in, each as it was read: the snapshot of the analyses
// (code, description, unit, division, and a first reading of the lines),
// the lines of every analysis as the published tables print them, and the
// completion file, which answers what the two readings leave open (division
// names, one name and unit per component code where no printed one is
// whole, which codeless line is which component, the pages an analysis's
// lines stand on where a reading swallowed more, the analyses whose lines
// cannot be completed). Nothing is guessed here: every analysis is checked
// against what a published one always satisfies, and one that fails
// without a word of the completion file stops the build, named with every
// other such analysis:
//  - the two readings give the same coefficients;
//  - each priced line's amount is its coefficient × price, to the rounding
//    of the printed coefficient (a line the annex prints without a price
//    has no amount to check);
//  - no component twice, no line without a component.
// A word of the completion file that no longer applies (an analysis listed
// as incomplete that now passes) stops the build too.
//
//   susun_sda <snapshot.json> <rincian.tsv> <pelengkap.json> <pustaka.json> <harga.json>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "inti/src/pustaka/susun/susun_umum.hpp"

namespace kestrova::susun {
namespace {

// A water-resources component code: "L.01", "M.121.r", "M.05.b.3",
// "E.15.c", "To.24.b", "G.02.a", and another analysis's code standing as a
// material ("A.1.03.1b.2", "U.4.2.b.2"). A labour code is two digits with
// at most a letter: "L.40.40.4" in a name is a steel angle, not labour;
// "Q.1" and "Ts.2" are the production formulas' symbols.
bool kode_komponen_sda(std::string_view k) {
  static const std::set<std::string, std::less<>> awalan = {"L", "E", "M", "T", "To", "G", "B", "A", "U", "P", "La", "K", "S", "J"};
  const std::size_t titik = k.find('.');
  if (titik == std::string_view::npos || !awalan.count(k.substr(0, titik))) return false;
  std::size_t bagian = 0;
  std::string_view sisa = k.substr(titik + 1);
  for (;;) {
    const std::size_t t = sisa.find('.');
    const std::string_view b = sisa.substr(0, t);
    if (b.empty()) return false;
    for (char c : b)
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    if (bagian == 0 && !(b[0] >= '0' && b[0] <= '9')) return false;
    ++bagian;
    if (t == std::string_view::npos) break;
    sisa = sisa.substr(t + 1);
  }
  if (k.substr(0, titik) == "L") {
    const std::string_view no = k.substr(2, k.find('.', 2) == std::string_view::npos ? std::string_view::npos : k.find('.', 2) - 2);
    return no.size() == 2 && bagian <= 2;
  }
  return true;
}

// Where the code field was left empty the printed line holds the code
// inside the name ("0,90 m3; 155 HP; Dm E.15.e", "Jack Hammer Drill +
// E.19.c"): its last word that is a code, a trailing comma or semicolon
// aside.
std::string kode_dalam(const std::string& teks) {
  auto w = kata(teks);
  for (auto it = w.rbegin(); it != w.rend(); ++it) {
    std::string t = *it;
    while (!t.empty() && (t.back() == ',' || t.back() == ';')) t.pop_back();
    if (kode_komponen_sda(t)) return t;
  }
  return "";
}

// The name a printed line gives its component, without its code, the line
// number, the reader's footnote marks ("*1", "**2") and what a wrapped
// neighbour left ("Mandor -").
std::string nama_bersih(const std::string& nama, const std::string& kode) {
  auto w = kata(nama);
  std::vector<std::string> tetap;
  for (auto t : w) {
    std::string u = t;
    while (!u.empty() && (u.back() == ',' || u.back() == ';')) u.pop_back();
    if (!kode.empty() && (u == kode || u + ".j" == kode)) continue;
    if (!t.empty() && t[0] == '*') continue;
    tetap.push_back(t);
  }
  std::size_t awal = 0;
  while (awal + 1 < tetap.size() && std::all_of(tetap[awal].begin(), tetap[awal].end(), [](char c) { return c >= '0' && c <= '9'; }))
    ++awal;
  std::size_t akhir = tetap.size();
  while (akhir > awal && (inti_nama(tetap[akhir - 1]).empty() || tetap[akhir - 1] == "+")) --akhir;
  std::string r;
  for (std::size_t i = awal; i < akhir; ++i) r += (r.empty() ? "" : " ") + tetap[i];
  while (!r.empty() && (r.back() == ',' || r.back() == ';')) r.pop_back();
  return r;
}

// Table headings the snapshot's reader glued to the end of a description.
std::string uraian_bersih(const std::string& u) {
  std::string r;
  for (const auto& w : kata(u)) r += (r.empty() ? "" : " ") + w;
  static const char* ekor[] = {"Normatif / No Kode Item Pekerjaan Satuan Informatif", "Harga satuan Jumlah harga",
                               "Harga satuan Jumlah", "Harga satuan", "Jumlah harga", "Jumlah", "Harga"};
  for (bool lagi = true; lagi;) {
    lagi = false;
    for (const char* e : ekor) {
      const std::string t = std::string(" ") + e;
      if (r.size() > t.size() && r.ends_with(t)) {
        r.resize(r.size() - t.size());
        lagi = true;
      }
    }
  }
  return r;
}

char jenis_dari_kode(const std::string& k) {
  if (k.starts_with("L.")) return 'A';
  if (k.starts_with("E.")) return 'C';
  return 'B';
}

bool satuan_jam(const std::string& s) { return s == "jam" || s == "OJ"; }
bool satuan_hari(const std::string& s) { return s == "hari" || s == "OH"; }

// The shortest decimal that an hourly price × 7 can stand for: the annex
// prints an hourly price as the daily one ÷ 7 rounded to the cent
// (21.428,57 for 150.000), so the daily price lies within 7 × half a cent
// of the product, and the fewest decimals in that range are the ones it
// was published with.
double kali_tujuh(double per_jam) {
  const double x = per_jam * 7, batas = 0.035 + 1e-9;
  for (double skala : {1.0, 10.0, 100.0}) {
    const double r = std::round(x * skala) / skala;
    if (std::fabs(r - x) <= batas) return bulat(r);
  }
  return bulat(std::round(x * 100) / 100);
}

// Codes in the annex's order: by their letters, then each part by number
// where it is one (E.2 before E.10).
bool kode_sebelum(const std::string& a, const std::string& b) {
  auto pecah = [](const std::string& k) {
    std::vector<std::pair<long, std::string>> r;
    std::size_t i = 0;
    while (i <= k.size()) {
      const std::size_t j = std::min(k.find('.', i), k.size());
      const std::string p = k.substr(i, j - i);
      const bool angka = !p.empty() && std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; });
      r.push_back({angka ? std::stol(p) : -1L, angka ? std::string() : p});
      i = j + 1;
    }
    return r;
  };
  return pecah(a) < pecah(b);
}

struct Komponen {
  std::string kode, nama, satuan;
  char jenis;
};

int susun(int argc, char** argv) {
  if (argc != 6) gagal("pakai: susun_sda <snapshot.json> <rincian.tsv> <pelengkap.json> <pustaka.json> <harga.json>");
  const json snapshot = baca(argv[1]);
  const auto rincian = baca_rincian(argv[2]);
  const json lengkap = baca(argv[3]);

  const json& nama_komponen = lengkap.at("komponen");
  const json& tanpa_kode = lengkap.at("tanpa_kode");
  const json& tak_lengkap = lengkap.at("tidak_lengkap");
  const json& divisi_nama = lengkap.at("divisi");
  const json& sinonim_satuan = lengkap.at("satuan");
  const json& halaman_saja = lengkap.at("halaman");
  const json& hitungan_salah = lengkap.at("hitungan_lampiran");
  const json& kode_id = lengkap.at("kode_id");

  // The transcription's water-resources records by the snapshot's ids; its
  // "SMKK" records (the safety items of another annex) are not analyses of
  // this one.
  std::map<std::string, const AnalisaBaca*> per_id;
  for (const auto& a : rincian)
    if (a.bidang == "SDA") per_id[a.id] = &a;

  struct Baris {
    std::string kode;  // as printed; ".j" is added once every unit is known
    double koef;
    std::optional<double> harga;
    std::string nama, satuan;
    int halaman;
    std::optional<std::string> nama_alt;
  };
  struct Entri {
    std::string kode, uraian, satuan, divisi, catatan;
    std::vector<Baris> baris;
  };
  std::vector<Entri> entri;
  std::vector<std::string> salah;  // every analysis that fails, named
  std::vector<std::string> tanpa_rincian, tanpa_kode_analisa;
  int dikeluarkan = 0, digabung = 0, dari_snapshot = 0, dicek = 0, dipotong = 0, dipertepat = 0;
  std::set<std::string> kode_terbaca;
  std::map<std::string, std::size_t> sidik;
  std::map<std::string, std::string> nama_pertama;
  int dibaca_dua_kali = 0;

  for (const auto& it : snapshot.at("items")) {
    std::string kode = it.at("code").is_string() ? it.at("code").get<std::string>() : "";
    const std::string id = it.at("id");
    if (kode.empty()) {
      tanpa_kode_analisa.push_back(id);
      continue;
    }
    // Two analyses printed under one code (the annex numbered four works
    // on one page "A.3.03.6a") are told apart by the completion file.
    if (auto k = kode_id.find(id); k != kode_id.end()) kode = k->get<std::string>();
    if (!kode_terbaca.insert(kode).second) {
      if (sidik.count(kode) && sidik[kode] == it.dump(-1, ' ', false, json::error_handler_t::replace).size() &&
          it.value("name", "") == nama_pertama[kode]) {
        ++dibaca_dua_kali;  // the same analysis read twice
        continue;
      }
      salah.push_back(kode + " (" + id + "): kode analisa tercantum dua kali di snapshot; beri kodenya di berkas pelengkap (kode_id)");
      continue;
    }
    sidik[kode] = it.dump(-1, ' ', false, json::error_handler_t::replace).size();
    nama_pertama[kode] = it.value("name", "");
    // The snapshot's own reading of the lines, for the cross-check and
    // where the transcription has none.
    std::vector<BarisBaca> dari_snap;
    for (const char* bagian : {"laborComponents", "materialComponents", "equipmentComponents"}) {
      if (!it.contains(bagian) || !it[bagian].is_array()) continue;
      for (const auto& c : it[bagian]) {
        BarisBaca b;
        b.bagian = bagian[0] == 'l' ? "l" : bagian[0] == 'm' ? "m" : "e";
        b.kode = c.value("code", "");
        b.nama = c.value("name", "");
        b.satuan = c.value("unit", "");
        b.koef = c.at("coefficient").is_number() ? c.at("coefficient").get<double>() : 0;
        b.halaman = c.at("sourcePage").is_number() ? c.at("sourcePage").get<int>() : 0;
        b.cetak = c.value("rawLine", "");
        baca_angka_cetak(b);
        dari_snap.push_back(std::move(b));
      }
    }
    auto cari = per_id.find(id);
    std::vector<BarisBaca> baris_baca;
    if (cari != per_id.end() && !cari->second->baris.empty()) {
      baris_baca = cari->second->baris;
      if (!dari_snap.empty()) {
        std::multiset<double> a, b;
        for (const auto& x : baris_baca) a.insert(bulat(x.koef));
        for (const auto& x : dari_snap) b.insert(bulat(x.koef));
        ++dicek;
        if (a != b) salah.push_back(kode + ": koefisien rincian lain dengan snapshot");
      }
    } else {
      baris_baca = dari_snap;
      if (!baris_baca.empty()) ++dari_snapshot;
    }
    // A reading that swallowed the pages after an analysis (the price
    // lists after the last one) keeps the lines of its own pages.
    if (auto h = halaman_saja.find(kode); h != halaman_saja.end()) {
      std::set<int> boleh(h->begin(), h->end());
      const std::size_t n = baris_baca.size();
      std::erase_if(baris_baca, [&](const BarisBaca& b) { return !boleh.count(b.halaman); });
      dipotong += static_cast<int>(n - baris_baca.size());
    }
    if (baris_baca.empty()) {
      // Headings and analyses whose table neither reading holds: they
      // cannot be completed, and the completion file says so for each.
      tanpa_rincian.push_back(kode);
      if (!tak_lengkap.contains(kode))
        salah.push_back(kode + ": tanpa baris di kedua bacaan; catat di tidak_lengkap beserta alasannya");
      continue;
    }
    Entri e;
    e.kode = kode;
    e.uraian = uraian_bersih(it.value("name", ""));
    e.satuan = satuan_seragam(it.value("unit", cari != per_id.end() ? cari->second->satuan : ""));
    // "A.1.01 Pekerjaan Tanah": the subdivision code begins the field.
    const auto sub_kata = kata(it.value("subdivision", ""));
    const std::string sub = sub_kata.empty() ? "" : sub_kata[0];
    const std::string atas = sub.substr(0, sub.find('.', 2));
    if (sub.empty() || !divisi_nama.contains(atas)) gagal("analisa " + kode + ": divisi " + atas + " tidak bernama di berkas pelengkap");
    e.divisi = atas;
    if (const std::string n = divisi_nama[atas]; !n.empty()) e.divisi += " " + n;
    e.divisi += " \xC2\xB7 " + sub;
    if (divisi_nama.contains(sub)) e.divisi += " " + divisi_nama[sub].get<std::string>();

    std::vector<std::string> alasan, salah_hitung;
    for (const auto& b : baris_baca) {
      std::string k = kode_komponen_sda(b.kode) ? b.kode : kode_dalam(b.nama);
      if (k.empty()) k = kode_dalam(b.cetak);
      const std::string nama = nama_bersih(b.nama, k);
      if (k.empty()) {
        // A codeless line is named in the completion file, for its
        // analysis alone or wherever it stands.
        if (auto di = tanpa_kode.find(kode); di != tanpa_kode.end() && di->is_object() && di->contains(nama))
          k = (*di)[nama].get<std::string>();
        else if (tanpa_kode.contains(nama) && tanpa_kode[nama].is_string())
          k = tanpa_kode[nama].get<std::string>();
      }
      if (k.empty()) {
        alasan.push_back("baris tanpa komponen \"" + nama + "\": " + b.cetak);
        continue;
      }
      std::string satuan = satuan_seragam(b.satuan);
      if (sinonim_satuan.contains(satuan)) satuan = sinonim_satuan[satuan].get<std::string>();
      // Labour is counted in man-days or man-hours whatever the column
      // says ("Jam" on a few labour lines).
      if (jenis_dari_kode(k) == 'A') satuan = satuan_jam(satuan) ? "OJ" : satuan_hari(satuan) ? "OH" : satuan;
      Baris x{k, b.koef, std::nullopt, nama, satuan, b.halaman, std::nullopt};
      // The annex prints money with its cents ("282.500,00"): figures
      // without them after a coefficient ("0,2750 0 5") are the page's
      // noise, not a price.
      if (b.jumlah && b.harga->desimal >= 2 && b.jumlah->desimal >= 2) {
        if (std::fabs(b.koef_cetak->nilai - b.koef) > 1e-9)
          alasan.push_back("baris " + k + ": koefisien terbaca " + angka_id(b.koef) + " lain dengan cetakannya " +
                           angka_id(b.koef_cetak->nilai));
        // The amount is worked from the unrounded coefficient; the
        // printed one is rounded to its last decimal.
        const double setengah = 0.5 * std::pow(10.0, -b.koef_cetak->desimal);
        const double batas = std::max(1.0, (setengah * 1.2) * b.harga->nilai) + 0.0001 * b.jumlah->nilai;
        if (std::fabs(b.koef_cetak->nilai * b.harga->nilai - b.jumlah->nilai) > batas)
          salah_hitung.push_back("baris " + k + ": " + angka_id(b.koef_cetak->nilai) + " × " + angka_id(b.harga->nilai) + " bukan " +
                           angka_id(b.jumlah->nilai));
        x.harga = b.harga->nilai;
        // The decimals the amount shows where the printed ones miss it.
        if (!hitungan_salah.contains(kode))
          if (auto kt = koef_menurut_jumlah(x.koef, b.koef_cetak->desimal, b.harga->nilai, b.jumlah->nilai)) {
            x.koef = *kt;
            ++dipertepat;
          }
      }
      e.baris.push_back(std::move(x));
      // One component in two roles printed as two lines at one price and
      // unit is held once, its coefficients added; at two prices or units
      // it is two things under one code, which the completion file must
      // set right.
      for (std::size_t i = 0; i + 1 < e.baris.size(); ++i) {
        Baris& p = e.baris[i];
        const Baris& q = e.baris.back();
        if (p.kode != q.kode) continue;
        if (p.harga != q.harga || p.satuan != q.satuan) {
          alasan.push_back("komponen " + k + " tercantum dua kali dengan harga atau satuan lain (" + p.nama + "; " + q.nama + ")");
        } else {
          p.koef = bulat(p.koef + q.koef);
          ++digabung;
        }
        e.baris.pop_back();
        break;
      }
    }
    // A line whose printed amount the annex itself got wrong (a shifted
    // decimal, a neighbour's amount) is served as its coefficient and code
    // print it, with the completion file's note that says so.
    if (hitungan_salah.contains(kode)) {
      if (salah_hitung.empty()) alasan.push_back("tercatat di hitungan_lampiran tetapi jumlah tiap barisnya cocok");
      e.catatan = hitungan_salah[kode].get<std::string>();
    } else {
      alasan.insert(alasan.end(), salah_hitung.begin(), salah_hitung.end());
    }
    if (tak_lengkap.contains(kode)) {
      if (alasan.empty()) salah.push_back(kode + ": tercatat tidak_lengkap tetapi lolos semua pemeriksaan");
      ++dikeluarkan;
      continue;
    }
    if (!alasan.empty()) {
      std::string t;
      for (const auto& x : alasan) t += (t.empty() ? "" : "; ") + x;
      salah.push_back(kode + " (hal. " + std::to_string(baris_baca.front().halaman) + "): " + t);
      continue;
    }
    entri.push_back(std::move(e));
  }
  for (const auto& [kode, x] : tak_lengkap.items())
    if (!kode_terbaca.count(kode)) salah.push_back(kode + ": tercatat tidak_lengkap tetapi tidak ada di snapshot");

  // A code printed per day and per hour (L.01 in OH and OJ, a jack hammer
  // per day in manual work and per hour in mechanical work) is two
  // components, the hourly one with ".j" after the code, so that a
  // coefficient is never priced in the wrong unit. A code printed in two
  // other units (cement in kg and in m3) is two components too: the unit
  // most printed keeps the code, the other one has its unit after it
  // ("M.23-m3").
  // The hourly units count apart: they never are a code's main unit.
  const std::string per_jam = "\x01";
  std::map<std::string, std::map<std::string, int>> satuan_kode;
  for (const auto& e : entri)
    for (const auto& b : e.baris) ++satuan_kode[b.kode][satuan_jam(b.satuan) ? per_jam : b.satuan];
  std::map<std::string, std::string> satuan_utama;
  for (const auto& [kode, s] : satuan_kode) {
    std::string utama;
    int paling = 0;
    for (const auto& [u, c] : s)
      if (u != per_jam && c > paling) utama = u, paling = c;
    satuan_utama[kode] = utama;
  }
  for (auto& e : entri)
    for (auto& b : e.baris) {
      const std::string& utama = satuan_utama[b.kode];
      if (satuan_jam(b.satuan)) {
        if (!utama.empty() && satuan_hari(utama)) b.kode += ".j";
        else if (!utama.empty()) b.kode += "-" + b.satuan;
      } else if (b.satuan != utama) {
        b.kode += "-" + b.satuan;
      }
    }

  // A code printed at another price than its usual one is a component of
  // its own (see beri_kode_harga_lain).
  const int berharga_lain = beri_kode_harga_lain(entri, [](const auto& b) { return b.harga; });

  // Component names, units and prices as the lines print them, by code.
  std::map<std::string, std::map<std::string, int>> nama_per_kode;
  std::map<std::string, std::string> satuan_per_kode;
  std::map<std::string, std::map<double, int>> harga_per_kode;
  std::map<std::string, std::map<double, std::pair<std::string, int>>> contoh_harga;  // code -> price -> analysis, page
  for (const auto& e : entri)
    for (const auto& b : e.baris) {
      ++nama_per_kode[b.kode][b.nama];
      satuan_per_kode[b.kode] = b.satuan;
      if (b.harga) {
        ++harga_per_kode[b.kode][*b.harga];
        contoh_harga[b.kode].emplace(*b.harga, std::make_pair(e.kode, b.halaman));
      }
    }

  // One component per code: its name the completion file's where it gives
  // one, otherwise the most printed clean spelling; a code whose printed
  // names are all broken takes its twin's in another unit (one code is
  // one thing in every unit).
  auto nama_terbaca = [&](const std::string& kode) { return nama_terbanyak(nama_per_kode[kode]); };

  // the code without its unit, hour or price mark ("E.20.b.j-2" → "E.20.b")
  auto kode_dasar = [](const std::string& k) {
    const std::size_t m = k.find('-');
    std::string d = m == std::string::npos ? k : k.substr(0, m);
    if (d.ends_with(".j")) d.resize(d.size() - 2);
    return d;
  };
  std::map<std::string, std::string> nama_dasar;
  std::map<std::string, std::string> nama_kode;
  for (const auto& [k, x] : satuan_per_kode) {
    nama_kode[k] = nama_komponen.contains(k) ? nama_komponen[k].get<std::string>() : nama_terbaca(k);
    if (!nama_kode[k].empty() && k == kode_dasar(k)) nama_dasar[k] = nama_kode[k];
  }
  for (const auto& [k, n] : nama_kode)
    if (!n.empty() && !nama_dasar.count(kode_dasar(k))) nama_dasar[kode_dasar(k)] = n;
  std::vector<Komponen> sd;
  std::map<std::string, std::size_t> posisi;
  std::vector<std::string> urutan;
  for (const auto& [k, x] : satuan_per_kode) urutan.push_back(k);
  std::sort(urutan.begin(), urutan.end(), kode_sebelum);
  for (const auto& kode : urutan) {
    Komponen k{kode, nama_kode[kode], satuan_per_kode[kode], jenis_dari_kode(kode)};
    if (k.nama.empty() && nama_dasar.count(kode_dasar(kode))) k.nama = nama_dasar[kode_dasar(kode)];
    if (k.nama.empty()) {
      salah.push_back("komponen " + kode + " tanpa nama yang terbaca utuh; beri namanya di berkas pelengkap");
      continue;
    }
    posisi[kode] = sd.size();
    sd.push_back(k);
  }

  // A line whose printed name is another thing than its code's name keeps
  // its own name, so that the estimator reads what it is.
  int nama_sendiri = 0;
  for (auto& e : entri)
    for (auto& b : e.baris) {
      const auto pos = posisi.find(b.kode);
      if (pos == posisi.end()) continue;  // a component without a name, refused above
      if (!nama_sampah(b.nama) && !seiring(inti_nama(b.nama), inti_nama(sd[pos->second].nama))) {
        b.nama_alt = b.nama;
        ++nama_sendiri;
      }
    }
  if (!salah.empty()) {
    for (const auto& s : salah) std::cerr << nama_alat << ": " << s << "\n";
    gagal(std::to_string(salah.size()) + " hal di atas belum diputus di berkas pelengkap");
  }

  // Reference prices: each code's example price as its analyses print it
  // most often; a daily component whose analyses print no price takes its
  // hourly twin's × 7, and the other way round.
  auto harga_terbanyak = [&](const std::string& kode) -> std::optional<std::pair<double, std::pair<std::string, int>>> {
    auto h = harga_per_kode.find(kode);
    if (h == harga_per_kode.end()) return std::nullopt;
    double pilih = 0;
    int paling = 0;
    for (const auto& [v, c] : h->second)
      if (c > paling) pilih = v, paling = c;
    return std::make_pair(pilih, contoh_harga[kode][pilih]);
  };
  json harga = json::object();
  json tidak_diisi = json::array();
  int dikonversi = 0;
  for (const auto& k : sd) {
    const bool per_jam = k.kode.ends_with(".j");
    const std::string dasar = per_jam ? k.kode.substr(0, k.kode.size() - 2) : k.kode;
    json v = json::object();
    if (auto h = harga_terbanyak(k.kode)) {
      v["harga"] = h->first;
      v["kode_a4"] = kode_dasar(k.kode);  // the annex's code, without our unit, hour or price marks
      v["asal"] = "analisa " + h->second.first;
      v["hal"] = h->second.second;
    } else if (auto t = harga_terbanyak(per_jam ? dasar : dasar + ".j"); t && (per_jam || posisi.count(dasar + ".j"))) {
      v["harga"] = per_jam ? bulat(std::round(t->first / 7 * 100) / 100) : kali_tujuh(t->first);
      v["kode_a4"] = dasar;
      v["asal"] = "analisa " + t->second.first;
      v["hal"] = t->second.second;
      const bool upah = k.jenis == 'A';
      v["konversi"] = per_jam ? (upah ? "OH → OJ ÷ 7" : "hari → jam ÷ 7") : (upah ? "OJ → OH × 7" : "jam → hari × 7");
      ++dikonversi;
    } else {
      tidak_diisi.push_back({{"kode", k.kode}, {"nama", k.nama}, {"satuan", k.satuan},
                             {"alasan", "Lampiran IV tidak mencetak harga contohnya pada baris analisa mana pun."}});
      continue;
    }
    harga[k.kode] = std::move(v);
  }

  std::size_t jumlah_baris = 0;
  const json keluar = teks_pustaka("sda", "Sumber Daya Air", lengkap, sd, entri, posisi, jumlah_baris);
  tulis(argv[4], keluar);

  json dok = json::object();
  dok["sumber"] = lengkap.at("sumber_harga");
  dok["lokasi_dasar"] = "Kota Bandung";
  dok["jam_per_hari"] = 7.0;
  dok["aturan"] = lengkap.at("aturan_harga");
  dok["harga"] = std::move(harga);
  dok["tidak_diisi"] = std::move(tidak_diisi);
  tulis(argv[5], dok);
  std::cout << "susun_sda: " << entri.size() << " analisa, " << sd.size() << " komponen, " << jumlah_baris << " baris, "
            << nama_sendiri << " baris bernama sendiri; " << tanpa_rincian.size() << " tanpa rincian, "
            << tanpa_kode_analisa.size() << " tanpa kode, " << dibaca_dua_kali << " terbaca dua kali, " << dikeluarkan << " rinciannya tidak lengkap ditinggal; "
            << dicek << " analisa dibandingkan dengan snapshot, " << dari_snapshot << " dari snapshot saja, " << dipotong
            << " baris di luar halamannya dibuang, " << digabung << " baris komponen yang sama digabung, "
            << berharga_lain << " baris berharga lain dari kodenya menjadi komponen sendiri, " << dipertepat
            << " koefisien diberi desimal yang ditunjukkan jumlahnya; " << dok["harga"].size() << " harga acuan (" << dikonversi << " dikonversi jam/hari), " << dok["tidak_diisi"].size()
            << " komponen tanpa harga\n";
  return 0;
}

}  // namespace
}  // namespace kestrova::susun

int main(int argc, char** argv) { return kestrova::susun::jalankan_alat("susun_sda", kestrova::susun::susun, argc, argv); }
