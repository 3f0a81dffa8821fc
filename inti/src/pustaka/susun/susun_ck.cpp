// Build tool: turns the published buildings AHSP file (data/ck/ck-*.json,
// the government's table as published) and its completion file (what the
// published table leaves open: version label, division names, the units of
// analyses printed without one, which work items a line names) into the
// library text the program carries (sd, divisi, ahsp).
//
// The published file stays exactly as it came, so a later edition drops in
// beside a completion file of its own. Every question the table leaves open
// is answered in the completion file, never guessed here: an analysis with
// no unit and no completion, or a labour code the completion does not name,
// stops the build.
//
//   susun_ck <published.json> <completion.json> <out.json>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "inti/src/lib/json_angka.hpp"

using json = nlohmann::ordered_json;

namespace {

[[noreturn]] void gagal(const std::string& pesan) {
  std::cerr << "susun_ck: " << pesan << "\n";
  std::exit(1);
}

json baca(const char* jalur) {
  std::ifstream f(jalur, std::ios::binary);
  if (!f) gagal(std::string("tidak bisa membaca ") + jalur);
  json d = json::parse(f, nullptr, false);
  if (d.is_discarded()) gagal(std::string(jalur) + ": JSON tidak sah");
  return d;
}

std::string huruf_kecil_ascii(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

void ganti_semua(std::string& s, const std::string& dari, const std::string& ke) {
  for (std::size_t i = s.find(dari); i != std::string::npos; i = s.find(dari, i + ke.size()))
    s.replace(i, dari.size(), ke);
}

// The published units are one spelling per unit: "Unit"/"unit", "Bh"/"buah",
// "m’"/"m'", "M3"/"m3" are the same unit typed two ways. Labour units
// (orang-hari, orang-jam) keep their capitals.
std::string satuan_seragam(std::string s) {
  if (s == "OH" || s == "OJ") return s;
  s = huruf_kecil_ascii(s);
  ganti_semua(s, "\xE2\x80\x99", "'");  // m’
  ganti_semua(s, "\xC2\xB2", "2");      // m²
  ganti_semua(s, "\xC2\xB3", "3");      // m³
  if (s == "bh") s = "buah";
  return s;
}

// Two spellings of one labour name ("KepalaTukang", "Tukang cat/pelitur*)")
// compare equal when letters alone are compared.
std::string inti_nama(const std::string& s) {
  std::string r;
  for (char c : huruf_kecil_ascii(s))
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) r += c;
  return r;
}

// Products of two published coefficients carry binary noise in their last
// digits (0.013 × 1.65 = 0.021449999999999997); twelve significant digits
// are far beyond what any coefficient is published with.
double bulat(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.12g", v);
  return std::strtod(buf, nullptr);
}

std::string nomor(int n, int lebar) {
  std::string s = std::to_string(n);
  while (static_cast<int>(s.size()) < lebar) s = "0" + s;
  return s;
}

struct Komp {
  std::string kode, nama, satuan;
};

struct Baris {
  std::size_t sd;
  double koef;
  std::optional<std::string> nama_alt;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) gagal("pakai: susun_ck <terbitan.json> <pelengkap.json> <keluar.json>");
  const json terbit = baca(argv[1]);
  const json lengkap = baca(argv[2]);

  // Components: the published neutral codes become the library's own
  // style, whose first letter gives the kind (L. labour, E. equipment,
  // anything else material).
  std::vector<Komp> sd;
  std::map<std::string, std::size_t> posisi;           // code in the library -> position
  std::map<std::string, std::size_t> dari_terbit;      // published code -> position
  std::map<std::string, std::string> nama_terbit;      // published code -> published name
  std::map<std::string, std::string> jenis_terbit;     // published code -> A/B/C/L
  std::map<std::string, std::string> satuan_terbit;    // published code -> unit
  auto tambah = [&](const std::string& kode, const std::string& nama, const std::string& satuan) {
    auto [it, baru] = posisi.emplace(kode, sd.size());
    if (baru) sd.push_back({kode, nama, satuan});
    return it->second;
  };
  const json& tenaga = lengkap.at("tenaga");
  std::vector<const json*> pekerjaan_lain;
  int bahan_terakhir = 0;
  for (const auto& k : terbit.at("komponen")) {
    const std::string kode = k.at("kode");
    const std::string jenis = k.at("jenis");
    const std::string nama = k.at("nama");
    std::string satuan = satuan_seragam(k.at("satuan"));
    nama_terbit[kode] = nama;
    jenis_terbit[kode] = jenis;
    satuan_terbit[kode] = satuan;
    const int n = std::stoi(kode.substr(kode.rfind('-') + 1));
    if (jenis == "A") {
      if (!k.contains("kode_terbit") || !k["kode_terbit"].is_string()) gagal("tenaga " + kode + " tanpa kode_terbit");
      const std::string kt = k["kode_terbit"];
      if (!tenaga.contains(kt)) gagal("kode tenaga " + kt + " tidak bernama di berkas pelengkap");
      // A labour line without a unit is paid per day like every other.
      if (satuan.empty()) satuan = "OH";
      dari_terbit[kode] = tambah(satuan == "OJ" ? kt + ".j" : kt, tenaga[kt].get<std::string>(), satuan);
    } else if (jenis == "B") {
      bahan_terakhir = std::max(bahan_terakhir, n);
      dari_terbit[kode] = tambah("M." + nomor(n, 4), nama, satuan);
    } else if (jenis == "C") {
      dari_terbit[kode] = tambah("E." + nomor(n, 3), nama, satuan);
    } else if (jenis == "L") {
      pekerjaan_lain.push_back(&k);
    } else {
      gagal("jenis komponen " + jenis + " tidak dikenal (" + kode + ")");
    }
  }

  // Analyses in published order, their lines translated; lines naming
  // another work item are resolved once every analysis is read.
  struct Entri {
    std::string kode, uraian, satuan, rujukan;
    std::size_t divisi;
    std::vector<Baris> baris;
    std::vector<std::pair<std::string, double>> rujuk;  // (work item named, coefficient), in order
    std::vector<std::size_t> letak_rujuk;               // where in `baris` each stood
  };
  const json& satuan_analisa = lengkap.at("satuan_analisa");
  const json& divisi = lengkap.at("divisi");
  std::vector<Entri> ahsp;
  std::map<std::string, std::size_t> indeks;
  int nol = 0;
  for (const auto& a : terbit.at("analisa")) {
    Entri e;
    e.kode = a.at("kode");
    e.uraian = a.at("uraian");
    e.satuan = satuan_seragam(a.at("satuan"));
    if (e.satuan.empty()) {
      if (!satuan_analisa.contains(e.kode)) gagal("analisa " + e.kode + " tanpa satuan, tidak ada di satuan_analisa");
      e.satuan = satuan_analisa[e.kode];
    }
    if (auto r = a.find("rujukan"); r != a.end() && r->is_string()) e.rujukan = *r;
    const int nd = std::stoi(e.kode.substr(0, e.kode.find('.')));
    if (nd < 1 || nd > static_cast<int>(divisi.size())) gagal("analisa " + e.kode + ": divisi tidak bernama");
    e.divisi = static_cast<std::size_t>(nd - 1);
    for (const auto& b : a.at("baris")) {
      const std::string k = b.at("komponen");
      const double koef = b.at("koef");
      if (!jenis_terbit.count(k)) gagal("analisa " + e.kode + ": komponen " + k + " tidak ada");
      // A coefficient of 0 is a placeholder row of the source sheet: it
      // adds nothing to a price and only crowds the analysis.
      if (koef == 0) {
        ++nol;
        continue;
      }
      if (jenis_terbit[k] == "L") {
        e.rujuk.emplace_back(k, koef);
        e.letak_rujuk.push_back(e.baris.size());
        continue;
      }
      Baris br{dari_terbit.at(k), koef, std::nullopt};
      if (jenis_terbit[k] == "A" && inti_nama(nama_terbit[k]) != inti_nama(sd[br.sd].nama)) br.nama_alt = nama_terbit[k];
      e.baris.push_back(br);
    }
    if (!indeks.emplace(e.kode, ahsp.size()).second) gagal("kode analisa ganda " + e.kode);
    ahsp.push_back(std::move(e));
  }

  // A line that names a work item of this library stands for that item's
  // lines times its coefficient; one the library lacks (the road items of
  // the temporary roads, the figures of a water-truck price sheet) becomes
  // a material of its own name for the user to price.
  const json& pekerjaan = lengkap.at("pekerjaan");
  int diurai = 0, jadi_bahan = 0;
  std::map<std::string, std::size_t> bahan_rujuk;
  for (auto& e : ahsp) {
    if (e.rujuk.empty()) continue;
    std::vector<Baris> hasil;
    std::vector<bool> urai;  // hasil[j] came from an expansion
    auto taruh = [&](const Baris& b, bool dari_urai) {
      hasil.push_back(b);
      urai.push_back(dari_urai);
    };
    std::size_t dari = 0;
    for (std::size_t i = 0; i < e.rujuk.size(); ++i) {
      for (; dari < e.letak_rujuk[i]; ++dari) taruh(e.baris[dari], false);
      const auto& [k, koef] = e.rujuk[i];
      const std::string& nama = nama_terbit[k];
      if (pekerjaan.contains(nama)) {
        const std::string tujuan = pekerjaan[nama];
        auto t = indeks.find(tujuan);
        if (t == indeks.end()) gagal("pekerjaan \"" + nama + "\" menunjuk " + tujuan + " yang tidak ada");
        const Entri& sub = ahsp[t->second];
        if (!sub.rujuk.empty()) gagal("pekerjaan " + tujuan + " sendiri merujuk pekerjaan lain");
        if (sub.satuan != satuan_terbit[k])
          gagal("pekerjaan \"" + nama + "\" dalam " + satuan_terbit[k] + ", analisa " + tujuan + " dalam " + sub.satuan);
        for (const auto& b : sub.baris) {
          // One component named twice by the expansions (the Mandor of the
          // concrete and of the excavation) is one line of their sum; the
          // analysis's own published lines stay as published.
          bool gabung = false;
          for (std::size_t j = 0; j < hasil.size(); ++j) {
            if (urai[j] && hasil[j].sd == b.sd && hasil[j].nama_alt == b.nama_alt) {
              hasil[j].koef = bulat(hasil[j].koef + b.koef * koef);
              gabung = true;
              break;
            }
          }
          if (!gabung) taruh({b.sd, bulat(b.koef * koef), b.nama_alt}, true);
        }
        ++diurai;
      } else {
        auto [it, baru] = bahan_rujuk.emplace(k, 0);
        if (baru) it->second = tambah("M." + nomor(++bahan_terakhir, 4), nama, satuan_terbit[k]);
        taruh({it->second, koef, std::nullopt}, false);
        ++jadi_bahan;
      }
    }
    for (; dari < e.baris.size(); ++dari) taruh(e.baris[dari], false);
    e.baris = std::move(hasil);
  }

  json keluar = json::object();
  keluar["sektor"] = terbit.value("sektor", "ck");
  keluar["nama"] = terbit.value("nama", "Cipta Karya");
  keluar["versi"] = lengkap.at("versi");
  keluar["label"] = lengkap.at("label");
  json jsd = json::array();
  for (const auto& k : sd) jsd.push_back(json::array({k.kode, k.nama, k.satuan}));
  keluar["sd"] = std::move(jsd);
  keluar["divisi"] = divisi;
  json jahsp = json::array();
  std::size_t jumlah_baris = 0;
  for (const auto& e : ahsp) {
    json baris = json::array();
    for (const auto& b : e.baris) {
      json x = json::array({b.sd, b.koef});
      if (b.nama_alt) x.push_back(*b.nama_alt);
      baris.push_back(std::move(x));
    }
    jumlah_baris += e.baris.size();
    jahsp.push_back(json::array({e.kode, e.uraian, e.satuan, e.divisi, e.rujukan, std::move(baris), 0, 0}));
  }
  keluar["ahsp"] = std::move(jahsp);

  std::ofstream f(argv[3], std::ios::binary | std::ios::trunc);
  f << keluar.dump();
  if (!f) gagal(std::string("tidak bisa menulis ") + argv[3]);
  std::cout << "susun_ck: " << ahsp.size() << " analisa, " << sd.size() << " komponen, " << jumlah_baris
            << " baris; " << nol << " baris koefisien 0 ditinggal, " << diurai << " baris pekerjaan diurai, "
            << jadi_bahan << " baris pekerjaan jadi bahan\n";
  return 0;
}
