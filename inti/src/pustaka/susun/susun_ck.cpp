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
// The dump the published file was taken from merged neighbouring analyses
// into one (two to five steels summed in one kg of reinforcement). The
// ministry's workbook, read as a third file, corrects it: an entry of the
// workbook whose lines price to its own unit price is served line for line,
// one that does not only as the completion file decides. Every analysis is
// then checked against what no published analysis does (a component twice,
// alternatives of one family summed, a kg of reinforcement that is not one
// steel line); an analysis that trips a check stops the build by name.
//
//   susun_ck <published.json> <completion.json> <workbook.json> <out.json>

#include <algorithm>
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

#include "inti/src/pustaka/susun/susun_umum.hpp"

using namespace kestrova::susun;

namespace {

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

// A component's name as two copies of one table compare it: letters,
// digits and the comparison signs of a size ("< 12", "≥ 12" and ">12" are
// what tells two steels apart), superscripts as digits (mm² = mm2).
std::string kunci_nama(const std::string& s) {
  std::string t = s;
  ganti_semua(t, "\xE2\x89\xA5", ">");  // ≥
  ganti_semua(t, "\xE2\x89\xA4", "<");  // ≤
  ganti_semua(t, "\xC2\xB2", "2");
  ganti_semua(t, "\xC2\xB3", "3");
  std::string r;
  for (char c : huruf_kecil_ascii(t))
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '<' || c == '>') r += c;
  return r;
}

std::size_t awalan_sama(const std::string& a, const std::string& b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

// Codes in the order the annex prints them: 2.2.1.1.1 < 2.2.1.1.1a <
// 2.2.1.1.2 < 2.2.1.1.10.
bool kode_sebelum(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    std::size_t ia = i, jb = j;
    while (ia < a.size() && a[ia] >= '0' && a[ia] <= '9') ++ia;
    while (jb < b.size() && b[jb] >= '0' && b[jb] <= '9') ++jb;
    const long na = ia > i ? std::stol(a.substr(i, ia - i)) : -1;
    const long nb = jb > j ? std::stol(b.substr(j, jb - j)) : -1;
    if (na != nb) return na < nb;
    std::size_t ea = a.find('.', ia), eb = b.find('.', jb);
    if (ea == std::string::npos) ea = a.size();
    if (eb == std::string::npos) eb = b.size();
    const std::string sa = a.substr(ia, ea - ia), sb = b.substr(jb, eb - jb);
    if (sa != sb) return sa < sb;
    i = ea + 1;
    j = eb + 1;
  }
  return a.size() - std::min(a.size(), i) < b.size() - std::min(b.size(), j);
}

char jenis_komponen_sd(const std::string& kode) {
  if (kode.starts_with("L.")) return 'A';
  if (kode.starts_with("E.")) return 'C';
  return 'B';
}

int susun(int argc, char** argv);

}  // namespace

int main(int argc, char** argv) { return jalankan_alat("susun_ck", susun, argc, argv); }

namespace {

int susun(int argc, char** argv) {
  if (argc != 5) gagal("pakai: susun_ck <terbitan.json> <pelengkap.json> <banding.json> <keluar.json>");
  const json terbit = baca(argv[1]);
  const json lengkap = baca(argv[2]);
  const json banding = baca(argv[3]);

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
  int bahan_terakhir = 0, alat_terakhir = 0;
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
      alat_terakhir = std::max(alat_terakhir, n);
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

  // Families of alternatives (grades and sizes of steel, tile sizes, lamp
  // types …), told apart only by their names.
  struct Keluarga {
    std::string nama;
    std::vector<std::string> memuat, awal;
    std::set<std::string> bukan_alternatif;
    bool cocok(const std::string& nama_komponen) const {
      const std::string n = huruf_kecil_ascii(nama_komponen);
      for (const auto& m : memuat)
        if (n.find(m) != std::string::npos) return true;
      for (const auto& a : awal)
        if (n.starts_with(a)) return true;
      return false;
    }
  };
  std::vector<Keluarga> keluarga;
  for (const auto& k : lengkap.at("keluarga")) {
    Keluarga x{k.at("nama"), {}, {}, {}};
    if (auto m = k.find("memuat"); m != k.end())
      for (const auto& t : *m) x.memuat.push_back(huruf_kecil_ascii(t.get<std::string>()));
    if (auto m = k.find("awal"); m != k.end())
      for (const auto& t : *m) x.awal.push_back(huruf_kecil_ascii(t.get<std::string>()));
    if (auto m = k.find("bukan_alternatif"); m != k.end())
      for (const auto& [kode, alasan] : m->items()) x.bukan_alternatif.insert(kode);
    keluarga.push_back(std::move(x));
  }
  auto sekeluarga = [&](const std::string& a, const std::string& b) {
    for (const auto& k : keluarga)
      if (k.cocok(a) && k.cocok(b)) return true;
    return false;
  };

  // The workbook's entries. One whose lines price to its own unit price
  // (1,1 × Σ coefficient × price, to the rupiah) is served line for line
  // under its code; one that does not is taken only as the completion file
  // says (as it is, or with our copy's lines for what it lacks), otherwise
  // our copy's analysis stands. A component is ours where a line of our
  // copy of the analysis (or of the one our copy merged it into) has its
  // name, else where such a line has its unit and coefficient (the same
  // material named otherwise: "Kerikil" for "Batu split 1/2"), else where
  // any component has its name and unit, else it is a new component; the
  // members of a family of alternatives, told apart only by their names,
  // are taken by name first.
  const json& cb = lengkap.at("banding");
  const json& kode_ganti = cb.at("kode");
  const json& gabungan = cb.at("gabungan");
  const json& tambal = cb.at("tambal");
  const json& ganti_nama = cb.at("ganti_nama");
  const json& padanan = cb.at("padanan");
  const json& uraian_baru = cb.at("uraian");
  std::set<std::string> terima;
  for (const auto& k : cb.at("terima")) terima.insert(k.get<std::string>());
  std::map<std::pair<std::string, std::string>, std::size_t> menurut_nama;  // (name key, unit) -> position
  for (const auto& [kode, pos] : dari_terbit)
    if (jenis_terbit[kode] == "B" || jenis_terbit[kode] == "C")
      menurut_nama.emplace(std::make_pair(kunci_nama(nama_terbit[kode]), satuan_terbit[kode]), pos);
  std::map<std::string, std::string> tenaga_kunci;  // labour name key -> published labour code
  for (const auto& [kt, nama] : tenaga.items()) tenaga_kunci[kunci_nama(nama.get<std::string>())] = kt;
  std::map<std::string, std::vector<Baris>> baris_asli;
  for (const auto& e : ahsp) baris_asli[e.kode] = e.baris;
  std::vector<std::pair<std::size_t, char>> komponen_baru;  // (position in sd, 'B' or 'C'), coded at the end
  std::map<std::pair<std::string, std::string>, std::size_t> baru_menurut_nama;
  std::vector<Entri> entri_baru;
  int dari_banding = 0, ditambah = 0, tak_berharga = 0;
  for (const auto& b : banding.at("analisa")) {
    const std::string kode_b = b.at("kode");
    const std::string kode = kode_ganti.contains(kode_b) ? kode_ganti[kode_b].get<std::string>() : kode_b;
    double jumlah = 0;
    for (const auto& br : b.at("baris")) jumlah += br.at("koef").get<double>() * br.at("harga").get<double>();
    const bool berharga = std::fabs(1.1 * jumlah - b.at("harga_satuan").get<double>()) <= 1.0;
    auto ada = indeks.find(kode);
    if (!berharga && !terima.count(kode_b) && !tambal.contains(kode_b)) {
      if (ada == indeks.end()) gagal("analisa banding " + kode_b + " tidak menghasilkan harga satuannya dan tidak diputus");
      ++tak_berharga;
      continue;
    }
    std::vector<const std::vector<Baris>*> kumpulan;
    if (auto a = baris_asli.find(kode); a != baris_asli.end()) kumpulan.push_back(&a->second);
    if (gabungan.contains(kode_b)) {
      auto a = baris_asli.find(gabungan[kode_b].get<std::string>());
      if (a == baris_asli.end()) gagal("analisa banding " + kode_b + ": gabungan " + gabungan[kode_b].dump() + " tidak ada");
      kumpulan.push_back(&a->second);
    }
    // Whether labour is paid per day or per hour is the published table's
    // where it has the analysis: the workbook prices its own figures, so
    // its check cannot tell a day from an hour (8.2.4: Tukang 0,0459 beside
    // an excavator's 0,0459 hours, printed OJ in the table, OH in the
    // workbook).
    std::string satuan_tenaga_terbit;
    if (auto a = baris_asli.find(kode); a != baris_asli.end())
      for (const auto& x : a->second)
        if (jenis_komponen_sd(sd[x.sd].kode) == 'A') {
          if (satuan_tenaga_terbit.empty()) satuan_tenaga_terbit = sd[x.sd].satuan;
          else if (satuan_tenaga_terbit != sd[x.sd].satuan) satuan_tenaga_terbit = "-";
        }
    if (satuan_tenaga_terbit == "-") satuan_tenaga_terbit.clear();
    const json* pad = padanan.contains(kode_b) ? &padanan[kode_b] : nullptr;
    const json* nama_lain = ganti_nama.contains(kode_b) ? &ganti_nama[kode_b] : nullptr;
    std::vector<Baris> hasil;
    std::set<std::size_t> terpakai;
    std::size_t no = 0;
    for (const auto& br : b.at("baris")) {
      ++no;
      std::string nama = br.at("nama");
      if (nama_lain && nama_lain->contains(std::to_string(no))) nama = (*nama_lain)[std::to_string(no)];
      std::string satuan = satuan_seragam(br.at("satuan"));
      if (br.at("jenis") == "A" && !satuan_tenaga_terbit.empty()) satuan = satuan_tenaga_terbit;
      const double koef = br.at("koef");
      const std::string kunci = kunci_nama(nama);
      if (koef == 0) continue;
      if (br.at("jenis") == "A") {
        if (satuan != "OH" && satuan != "OJ") gagal("analisa banding " + kode_b + ": tenaga \"" + nama + "\" dalam " + satuan);
        std::string kt;
        std::size_t terpanjang = 0;
        for (const auto& [k, t] : tenaga_kunci)
          if (kunci.starts_with(k) && k.size() > terpanjang) kt = t, terpanjang = k.size();
        if (kt.empty()) gagal("analisa banding " + kode_b + ": tenaga \"" + nama + "\" tidak bernama di berkas pelengkap");
        const std::size_t pos = tambah(satuan == "OJ" ? kt + ".j" : kt, tenaga[kt].get<std::string>(), satuan);
        Baris x{pos, koef, std::nullopt};
        if (inti_nama(nama) != inti_nama(sd[pos].nama)) x.nama_alt = nama;
        hasil.push_back(x);
        continue;
      }
      std::optional<std::size_t> pos;
      if (pad && pad->contains(br.at("nama").get<std::string>())) {
        const std::string k = (*pad)[br.at("nama").get<std::string>()];
        if (!dari_terbit.count(k)) gagal("padanan " + kode_b + ": komponen " + k + " tidak ada");
        pos = dari_terbit.at(k);
      }
      for (const auto* kb : kumpulan)
        for (const auto& x : *kb)
          if (!pos && !terpakai.count(x.sd) && jenis_komponen_sd(sd[x.sd].kode) != 'A' && kunci_nama(sd[x.sd].nama) == kunci)
            pos = x.sd;
      // A grade or size of a family (a steel, a lamp) is the component of
      // its name where the library has one; our copy's line at the same
      // coefficient only where it is the one member of the family there or
      // the names begin alike ("Lampu TLED 1 x 14 Watt" is ours "… (Dust
      // Proof) dan aksesoris"; "BjTP > 12" is not ours "BjTP < 12").
      const bool anggota = sekeluarga(nama, nama);
      auto menurut_namanya = [&] {
        if (auto m = menurut_nama.find({kunci, satuan}); m != menurut_nama.end()) pos = m->second;
      };
      if (!pos && anggota) menurut_namanya();
      if (!pos) {
        // Same unit and coefficient; among several, the name closest from
        // its start, which must be closer than any other.
        std::vector<std::size_t> calon;
        for (const auto* kb : kumpulan)
          for (const auto& x : *kb)
            if (!terpakai.count(x.sd) && jenis_komponen_sd(sd[x.sd].kode) != 'A' && sd[x.sd].satuan == satuan &&
                std::fabs(x.koef - koef) <= 1e-9 && (!anggota || sekeluarga(nama, sd[x.sd].nama)) &&
                std::find(calon.begin(), calon.end(), x.sd) == calon.end())
              calon.push_back(x.sd);
        std::size_t terbaik = 0;
        int sama = 0;
        for (std::size_t c : calon) {
          const std::string kx = kunci_nama(sd[c].nama);
          const std::size_t n = awalan_sama(kx, kunci);
          if (anggota && calon.size() > 1 && n < std::min(kx.size(), kunci.size())) continue;
          if (!pos || n > terbaik) pos = c, terbaik = n, sama = 1;
          else if (n == terbaik) ++sama;
        }
        if (sama > 1) pos.reset();
      }
      if (!pos) menurut_namanya();
      if (!pos) {
        auto [it, baru] = baru_menurut_nama.emplace(std::make_pair(kunci, satuan), sd.size());
        if (baru) {
          sd.push_back({"", nama, satuan});
          komponen_baru.emplace_back(it->second, br.at("jenis") == "C" ? 'C' : 'B');
        }
        pos = it->second;
      }
      terpakai.insert(*pos);
      hasil.push_back({*pos, koef, std::nullopt});
    }
    if (tambal.contains(kode_b)) {
      if (ada == indeks.end()) gagal("tambal " + kode_b + ": analisa kita tidak ada");
      for (const auto& k : tambal[kode_b]) {
        const std::string kk = k;
        if (!dari_terbit.count(kk)) gagal("tambal " + kode_b + ": komponen " + kk + " tidak ada");
        bool ketemu = false;
        for (const auto& x : baris_asli[kode])
          if (x.sd == dari_terbit.at(kk)) hasil.push_back(x), ketemu = true;
        if (!ketemu) gagal("tambal " + kode_b + ": analisa kita tidak memuat " + kk);
      }
    }
    if (ada != indeks.end()) {
      Entri& e = ahsp[ada->second];
      if (!e.rujuk.empty()) gagal("analisa banding " + kode_b + ": analisa kita merujuk pekerjaan lain");
      e.baris = std::move(hasil);
      if (uraian_baru.contains(kode)) e.uraian = uraian_baru[kode];
      ++dari_banding;
    } else {
      Entri e;
      e.kode = kode;
      e.uraian = uraian_baru.contains(kode) ? uraian_baru[kode].get<std::string>() : b.at("uraian").get<std::string>();
      ganti_semua(e.uraian, "\n", " ");
      e.satuan = satuan_seragam(b.at("satuan"));
      const int nd = std::stoi(kode.substr(0, kode.find('.')));
      if (nd < 1 || nd > static_cast<int>(divisi.size())) gagal("analisa " + kode + ": divisi tidak bernama");
      e.divisi = static_cast<std::size_t>(nd - 1);
      e.baris = std::move(hasil);
      entri_baru.push_back(std::move(e));
      ++ditambah;
    }
  }
  for (auto& e : entri_baru) {
    // After the last analysis printed before it.
    std::size_t di = 0;
    for (std::size_t i = 0; i < ahsp.size(); ++i)
      if (kode_sebelum(ahsp[i].kode, e.kode)) di = i + 1;
    ahsp.insert(ahsp.begin() + static_cast<std::ptrdiff_t>(di), std::move(e));
  }
  indeks.clear();
  for (std::size_t i = 0; i < ahsp.size(); ++i)
    if (!indeks.emplace(ahsp[i].kode, i).second) gagal("kode analisa ganda " + ahsp[i].kode);

  // What the workbook does not decide, decided from the analysis's own
  // description in the completion file: lines of our copy left out.
  int diputus = 0;
  for (const auto& [kode, p] : lengkap.at("putusan").items()) {
    if (kode == "_") continue;
    auto a = indeks.find(kode);
    if (a == indeks.end()) gagal("putusan " + kode + ": analisa tidak ada");
    auto& baris = ahsp[a->second].baris;
    for (const auto& k : p.at("buang")) {
      const std::string kk = k;
      if (!dari_terbit.count(kk)) gagal("putusan " + kode + ": komponen " + kk + " tidak ada");
      const auto sebelum = baris.size();
      std::erase_if(baris, [&](const Baris& x) { return x.sd == dari_terbit.at(kk); });
      if (baris.size() == sebelum) gagal("putusan " + kode + ": analisa tidak memuat " + kk);
    }
    ++diputus;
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

  // Components new to the library (the workbook's Wiremesh M12) are
  // numbered after every published one, as the materials of the lines
  // naming another work item are.
  for (auto [pos, jenis] : komponen_baru) {
    sd[pos].kode = jenis == 'C' ? "E." + nomor(++alat_terakhir, 3) : "M." + nomor(++bahan_terakhir, 4);
    if (!posisi.emplace(sd[pos].kode, pos).second) gagal("kode komponen ganda " + sd[pos].kode);
  }

  // What no published analysis does stops the build, naming the analysis:
  // a component listed twice; two or more materials of one family of
  // alternatives (grades and sizes of steel, tile sizes, lamp types …)
  // summed; a kg of reinforcement whose steel is not one line of the
  // completion file's range.
  const json& penulangan = lengkap.at("penulangan");
  const Keluarga* baja = nullptr;
  for (const auto& k : keluarga)
    if (k.nama == penulangan.at("keluarga")) baja = &k;
  if (!baja) gagal("keluarga penulangan " + penulangan.at("keluarga").dump() + " tidak ada di keluarga");
  const double koef_min = penulangan.at("koef_min"), koef_maks = penulangan.at("koef_maks");
  for (const auto& e : ahsp) {
    // Twice is twice whether under one component or two: the same shown
    // name in the same unit ("Pasir" 0,15 m3 under two material codes).
    auto nama_tampil = [&](const Baris& b) { return inti_nama(b.nama_alt.value_or(sd[b.sd].nama)); };
    for (std::size_t i = 0; i < e.baris.size(); ++i)
      for (std::size_t j = 0; j < i; ++j)
        if ((e.baris[i].sd == e.baris[j].sd && e.baris[i].nama_alt == e.baris[j].nama_alt) ||
            (nama_tampil(e.baris[i]) == nama_tampil(e.baris[j]) && sd[e.baris[i].sd].satuan == sd[e.baris[j].sd].satuan))
          gagal("analisa " + e.kode + ": komponen " + sd[e.baris[i].sd].kode + " \"" +
                e.baris[i].nama_alt.value_or(sd[e.baris[i].sd].nama) + "\" tercantum dua kali");
    for (const auto& k : keluarga) {
      if (k.bukan_alternatif.count(e.kode)) continue;
      std::vector<std::string> anggota;
      for (const auto& b : e.baris)
        if (jenis_komponen_sd(sd[b.sd].kode) == 'B' && k.cocok(sd[b.sd].nama)) anggota.push_back(sd[b.sd].nama);
      if (anggota.size() > 1) {
        std::string daftar;
        for (const auto& n : anggota) daftar += (daftar.empty() ? "" : "; ") + n;
        gagal("analisa " + e.kode + ": " + std::to_string(anggota.size()) + " bahan sekeluarga " + k.nama +
              " dijumlahkan (" + daftar + "); putuskan menurut uraiannya di berkas pelengkap");
      }
    }
    if (e.satuan == "kg" && huruf_kecil_ascii(e.uraian).find("penulangan") != std::string::npos) {
      std::vector<double> koef;
      for (const auto& b : e.baris)
        if (jenis_komponen_sd(sd[b.sd].kode) == 'B' && baja->cocok(sd[b.sd].nama)) koef.push_back(b.koef);
      if (koef.size() != 1 || koef[0] < koef_min - 1e-9 || koef[0] > koef_maks + 1e-9) {
        std::string daftar;
        for (double k : koef) daftar += (daftar.empty() ? "" : ", ") + angka_id(k);
        gagal("analisa " + e.kode + ": 1 kg penulangan harus memakai satu baris baja " + angka_id(koef_min) + "–" +
              angka_id(koef_maks) + " kg, ada " + std::to_string(koef.size()) + " baris (" + daftar + ")");
      }
    }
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

  std::ofstream f(argv[4], std::ios::binary | std::ios::trunc);
  f << keluar.dump();
  if (!f) gagal(std::string("tidak bisa menulis ") + argv[4]);
  std::cout << "susun_ck: " << ahsp.size() << " analisa, " << sd.size() << " komponen, " << jumlah_baris
            << " baris; " << nol << " baris koefisien 0 ditinggal, " << diurai << " baris pekerjaan diurai, "
            << jadi_bahan << " baris pekerjaan jadi bahan; dari lembar kerja " << dari_banding << " analisa diganti, "
            << ditambah << " ditambah, " << tak_berharga << " tak berharga ditinggal, " << komponen_baru.size()
            << " komponen baru; " << diputus << " diputus menurut uraiannya\n";
  return 0;
}

}  // namespace
