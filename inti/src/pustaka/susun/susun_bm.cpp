// Build tool: turns the roads annex of the circular (its analyses as the
// published tables print them, line by line with coefficient, example price
// and amount) into the library text the program carries and the reference
// prices of a roads project (the annex's example price of each component
// code).
//
// Four files come in, each as it was read: the list of analyses (code,
// description, unit, page and the annex's unit price), the lines of every
// analysis as the published tables print them, the price forms read from
// the annex's pages where that list lost lines, and the completion file,
// which answers what the tables leave open (division names, one name and
// unit per component code, which codeless line is which component, the
// analyses the annex's own arithmetic gets wrong, those whose lines cannot
// be completed). Nothing is guessed here: a published analysis always adds
// up, so every analysis is checked against what one always satisfies, and
// one that fails without a word of the completion file stops the build,
// named with every other such analysis:
//  - each line's amount is its coefficient × price, to the rounding of the
//    printed coefficient;
//  - Σ amounts × (1 + overhead) is the annex's unit price within Rp 1;
//  - no component twice, no line without a component.
// A word of the completion file that no longer applies (an analysis listed
// as incomplete that now adds up) stops the build too.
//
//   susun_bm <analisa.json> <rincian.tsv> <halaman.tsv> <pelengkap.json> <acuan-pola.json> <pustaka.json> <acuan.json>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <tuple>

#include "inti/src/pustaka/susun/susun_umum.hpp"

namespace kestrova::susun {
namespace {

struct Komponen {
  std::string kode, nama, satuan;
  char jenis;
};

// A roads component code: L01, M12, M01a, E10a, M72-2, EI311 (another
// analysis's code standing as a material).
bool kode_komponen_bm(std::string_view k) {
  if (k.size() < 2) return false;
  std::size_t i = 0;
  while (i < k.size() && ((k[i] >= 'A' && k[i] <= 'Z'))) ++i;
  if (i > 0 && i < k.size() && k[i] == '-') ++i;  // EI-233a
  if (i == 0 || i > 4 || i == k.size() || k[i] < '0' || k[i] > '9') return false;
  for (; i < k.size(); ++i)
    if (!((k[i] >= '0' && k[i] <= '9') || (k[i] >= 'a' && k[i] <= 'z') || k[i] == '-' || k[i] == '.')) return false;
  return true;
}

// Where the code field was left empty the printed line often still holds
// the code: glued to the name ("Pipa Pralon Dia 2 InchM280"), in brackets
// ("Pekerja (L01)"), or as a word of its own.
std::string kode_dari_nama(const std::string& nama) {
  for (std::size_t buka = nama.rfind('('); buka != std::string::npos;
       buka = buka == 0 ? std::string::npos : nama.rfind('(', buka - 1)) {
    const std::size_t tutup = nama.find(')', buka);
    if (tutup == std::string::npos) continue;
    const std::string isi = nama.substr(buka + 1, tutup - buka - 1);
    if (kode_komponen_bm(isi)) return isi;
  }
  auto w = kata(nama);
  for (auto it = w.rbegin(); it != w.rend(); ++it) {
    if (kode_komponen_bm(*it)) return *it;
    // glued: the code's capital after a lower-case letter or a digit
    for (std::size_t i = it->size(); i-- > 1;) {
      const char c = (*it)[i], p = (*it)[i - 1];
      if ((c == 'M' || c == 'E' || c == 'L') && ((p >= 'a' && p <= 'z') || (p >= '0' && p <= '9') || p == ')')) {
        const std::string ekor = it->substr(i);
        if (kode_komponen_bm(ekor)) return ekor;
      }
    }
  }
  return "";
}

// The component the annex prints as a lump of rupiah for hand tools.
constexpr const char* KODE_ALAT_BANTU = "ALB";

char jenis_dari_kode(const std::string& k) {
  if (k == KODE_ALAT_BANTU) return 'C';
  if (k.size() > 1 && k[0] == 'L' && k[1] >= '0' && k[1] <= '9') return 'A';
  if (k.size() > 1 && k[0] == 'E' && k[1] >= '0' && k[1] <= '9') return 'C';
  return 'B';
}

// The name a printed line gives its component, without the code, the unit
// word or the line number the reading glued to it.
std::string nama_bersih(std::string nama, const std::string& kode) {
  // a subtotal the reading glued after the name ("Cat Waterproof Sub Total
  // Material 210.276,02")
  if (auto st = nama.find(" Sub Total"); st != std::string::npos) nama.resize(st);
  if (!kode.empty()) {
    ganti_semua(nama, "(" + kode + ")", " ");
    if (nama.size() > kode.size() && nama.ends_with(kode)) nama.resize(nama.size() - kode.size());
  }
  auto w = kata(nama);
  static const std::set<std::string> satuan_depan = {"jam", "kg", "m3", "m2", "ltr", "liter", "unit", "buah", "(rp.)"};
  std::size_t awal = 0;
  while (awal + 1 < w.size() && (satuan_depan.count(huruf_kecil_ascii(w[awal])) || angka_cetak(w[awal]) ||
                                 w[awal] == kode))
    ++awal;
  // words of no letter or digit ("Mandor -") are what a wrapped line left
  std::size_t akhir = w.size();
  while (akhir > awal + 1 && inti_nama(w[akhir - 1]).empty()) --akhir;
  std::string r;
  for (std::size_t i = awal; i < akhir; ++i)
    if (w[i] != kode) r += (r.empty() ? "" : " ") + w[i];
  return r;
}

// Codes in the annex's order: by their letters, then their number (E2 before
// E10), then what follows; the hand tools' lump of rupiah last.
bool kode_sebelum(const std::string& a, const std::string& b) {
  auto pecah = [](const std::string& k) {
    std::size_t i = 0;
    while (i < k.size() && !(k[i] >= '0' && k[i] <= '9')) ++i;
    std::size_t j = i;
    while (j < k.size() && k[j] >= '0' && k[j] <= '9') ++j;
    return std::make_tuple(k == KODE_ALAT_BANTU, k.substr(0, i), j > i ? std::stol(k.substr(i, j - i)) : -1L, k.substr(j));
  };
  return pecah(a) < pecah(b);
}

int susun(int argc, char** argv) {
  if (argc != 8)
    gagal("pakai: susun_bm <analisa.json> <rincian.tsv> <halaman.tsv> <pelengkap.json> <acuan-pola.json> <pustaka.json> "
          "<acuan.json>");
  const json daftar = baca(argv[1]);
  const auto rincian = baca_rincian(argv[2]);
  const auto halaman_cetak = baca_rincian(argv[3]);
  const json lengkap = baca(argv[4]);
  const json pola = baca(argv[5]);
  const double faktor = 1 + lengkap.at("overhead").get<double>() / 100;

  // The annex's lines by analysis code; a code printed twice in the annex
  // (two analyses under one number) is told apart by its page.
  std::map<std::string, std::vector<const AnalisaBaca*>> per_kode;
  for (const auto& a : rincian)
    if (a.bidang == "BINA_MARGA") per_kode[a.kode].push_back(&a);
  // Where the list of lines lost some, the analysis's price form was read
  // from the annex's page: the page decides, its lines and its unit price
  // (F, on the form's "S" row).
  for (const auto& a : halaman_cetak) per_kode[a.kode] = {&a};
  std::map<std::string, double> harga_halaman;
  {
    std::ifstream f(argv[3], std::ios::binary);
    std::string baris;
    while (std::getline(f, baris)) {
      auto k = pecah_tab(baris);
      if (k.size() < 3 || k[0] != "S") continue;
      const std::size_t i = k[2].find("F=");
      if (i == std::string::npos) gagal("halaman: baris S " + k[1] + " tanpa F");
      const std::string f_teks = k[2].substr(i + 2, k[2].find(';', i) - i - 2);
      auto v = angka_cetak(f_teks);
      if (!v) gagal("halaman: F " + k[1] + " tidak terbaca: " + f_teks);
      harga_halaman[k[1]] = v->nilai;
    }
  }

  const json& nama_komponen = lengkap.at("komponen");
  const json& tanpa_kode = lengkap.at("tanpa_kode");
  const json& hitungan_salah = lengkap.at("hitungan_lampiran");
  const json& tak_lengkap = lengkap.at("tidak_lengkap");
  const json& divisi_nama = lengkap.at("divisi");
  const json& sinonim_satuan = lengkap.at("satuan");
  const json& ganti_kode = lengkap.at("ganti_kode");
  const json& baca_ulang = lengkap.at("baca_ulang");
  const json& satu_bahan = lengkap.at("satu_bahan");

  struct Baris {
    std::string kode;
    double koef, harga, jumlah;
    std::string nama, satuan;
    std::optional<std::string> nama_alt;
  };
  struct Entri {
    std::string kode, uraian, satuan, catatan;
    std::string divisi;
    std::vector<Baris> baris;
  };
  std::vector<Entri> entri;
  std::vector<std::string> salah;  // every analysis that fails, named
  std::set<std::string> kode_dipakai;
  int ditinggal_nol = 0, tanpa_rincian = 0, dikeluarkan = 0, digabung = 0, dilengkapi = 0, berharga_lain = 0, dipertepat = 0;

  // Component names, units and prices as the lines print them, by code.
  std::map<std::string, std::map<std::string, int>> nama_per_kode, satuan_per_kode;
  std::map<std::string, std::map<double, int>> harga_per_kode;

  std::set<std::string> kode_terbaca;
  for (const auto& a : daftar.at("ahsp")) {
    if (!a.at("kode").is_string()) continue;
    const std::string kode = a.at("kode");
    const int halaman = a.at("halaman").is_number() ? a.at("halaman").get<int>() : 0;
    auto cari = per_kode.find(kode);
    const AnalisaBaca* baca_ini = nullptr;
    if (cari != per_kode.end()) {
      for (const auto* r : cari->second) {
        const int h = r->baris.empty() ? 0 : r->baris.front().halaman;
        if (cari->second.size() == 1 || std::abs(h - halaman) <= 2) baca_ini = r;
      }
    }
    const bool punya_baris = baca_ini && !baca_ini->baris.empty();
    if (!punya_baris || !a.at("harga_sumber").is_number()) {
      // Lump sums, provisional sums and headings: no breakdown to serve.
      ++tanpa_rincian;
      continue;
    }
    if (!kode_terbaca.insert(kode + "@" + std::to_string(halaman)).second) continue;
    Entri e;
    e.kode = kode;
    std::string uraian;
    for (const auto& w : kata(a.at("uraian").get<std::string>())) uraian += (uraian.empty() ? "" : " ") + w;
    e.uraian = uraian;
    e.satuan = satuan_seragam(a.at("satuan").is_string() ? a.at("satuan").get<std::string>() : baca_ini->satuan);
    const std::string nd = kode.substr(0, kode.find('.'));
    const std::string ds = kode.substr(0, kode.find('.', kode.find('.') + 1));
    if (!divisi_nama.contains(nd)) gagal("analisa " + kode + ": divisi " + nd + " tidak bernama di berkas pelengkap");
    e.divisi = "Divisi " + nd + " " + divisi_nama[nd].get<std::string>() + " \xC2\xB7 " + ds;
    const double harga_satuan = harga_halaman.count(kode) ? harga_halaman[kode] : a.at("harga_sumber").get<double>();

    std::vector<std::string> alasan;
    double sigma = 0;
    const json* dibaca_ulang = baca_ulang.contains(kode) ? &baca_ulang[kode] : nullptr;
    for (const auto& asli : baca_ini->baris) {
      // A printed line the reading garbled ("2. Tukang L02 Jam 0. 29050.
      // 140.") read again from the page, in the completion file.
      BarisBaca b = asli;
      if (dibaca_ulang && dibaca_ulang->contains(asli.cetak)) b = baca_baris_cetak(asli, (*dibaca_ulang)[asli.cetak]);
      std::string k = kode_komponen_bm(b.kode) ? b.kode : kode_dari_nama(b.nama);
      const std::string nama = nama_bersih(b.nama, k);
      // A code the annex printed on the wrong line (the NYY cable under
      // the NYM cable's code), set right for that analysis.
      if (auto g = ganti_kode.find(kode); g != ganti_kode.end() && g->contains(nama)) k = (*g)[nama].get<std::string>();
      // A line of no amount ("Alat Bantu Ls 1,0000 0,00 0,00", a concrete
      // pump the annex prices at 0) adds nothing to the price: the library
      // holds what the analysis costs.
      if (b.jumlah && b.jumlah->nilai == 0) k = "-";
      if (k.empty()) {
        // A codeless line is named in the completion file, for its
        // analysis alone (two moulds of two sizes both printed "Cetakan
        // gorong-gorong beton diameter") or wherever it stands.
        if (auto di = tanpa_kode.find(kode); di != tanpa_kode.end() && di->is_object() && di->contains(nama))
          k = (*di)[nama].get<std::string>();
        else if (tanpa_kode.contains(nama) && tanpa_kode[nama].is_string()) k = tanpa_kode[nama].get<std::string>();
      }
      if (k == "-") {
        if (b.jumlah && b.jumlah->nilai != 0) alasan.push_back("baris \"" + nama + "\" berjumlah tetapi ditinggal");
        ++ditinggal_nol;
        continue;
      }
      if (k.empty()) {
        alasan.push_back("baris tanpa komponen \"" + nama + "\": " + b.cetak);
        continue;
      }
      if (!b.jumlah) {
        alasan.push_back("baris " + k + " tanpa harga dan jumlah: " + b.cetak);
        continue;
      }
      double koef = b.koef_cetak ? b.koef_cetak->nilai : b.koef;
      // The annex's forms print four decimals; a reading that kept fewer
      // ("0,72" where the form prints 0,7229) is given its four back from
      // the amount, which the annex worked from the unrounded figure.
      if (b.koef_cetak && b.koef_cetak->desimal < 4 && b.harga->nilai > 0) {
        const double empat = std::round(b.jumlah->nilai / b.harga->nilai * 1e4) / 1e4;
        if (empat != 0 && std::fabs(empat - koef) <= 0.5 * std::pow(10.0, -b.koef_cetak->desimal) + 1e-9) {
          koef = empat;
          ++dilengkapi;
        }
      }
      // The decimals each amount shows where the printed ones miss it.
      if (auto tepat = koef_menurut_jumlah(koef, b.koef_cetak ? b.koef_cetak->desimal : 0, b.harga->nilai, b.jumlah->nilai)) {
        koef = *tepat;
        ++dipertepat;
      }
      if (std::fabs(b.koef_cetak->nilai - b.koef) > 1e-9) alasan.push_back("baris " + k + ": koefisien terbaca " + angka_id(b.koef) +
                                                           " lain dengan cetakannya " + angka_id(b.koef_cetak->nilai));
      // The amount is worked from the unrounded coefficient; the printed
      // one is rounded to its last decimal.
      const double setengah = 0.5 * std::pow(10.0, -std::max(b.koef_cetak->desimal, koef != b.koef_cetak->nilai ? 4 : 0));
      const double batas = std::max(1.0, (setengah * 1.2) * b.harga->nilai) + 0.0001 * b.jumlah->nilai;
      if (std::fabs(koef * b.harga->nilai - b.jumlah->nilai) > batas)
        alasan.push_back("baris " + k + ": " + angka_id(koef) + " × " + angka_id(b.harga->nilai) + " bukan " +
                         angka_id(b.jumlah->nilai));
      sigma += b.jumlah->nilai;
      std::string satuan = satuan_seragam(b.satuan);
      if (sinonim_satuan.contains(satuan)) satuan = sinonim_satuan[satuan].get<std::string>();
      if (k == KODE_ALAT_BANTU) {
        // Hand tools are printed as one lump of rupiah ("Alat Bantu Ls
        // 1,0000 15.000,00"): the library carries them as that many
        // rupiah of a component priced at Rp 1, so that the amount follows
        // the project's price index like every other line.
        e.baris.push_back({k, b.jumlah->nilai, 1, b.jumlah->nilai, "Alat bantu", "Rp"});
      } else {
        e.baris.push_back({k, koef, b.harga->nilai, b.jumlah->nilai, nama, satuan});
      }
      // One machine in two roles (a stamper for the bed and for the fill,
      // a dump truck per haul distance) is printed as two lines at one
      // price: the library holds it once, its coefficients added. At two
      // prices it is two things under one code, which the completion file
      // must set right.
      for (std::size_t i = 0; i + 1 < e.baris.size(); ++i) {
        Baris& x = e.baris[i];
        const Baris& y = e.baris.back();
        if (x.kode != y.kode) continue;
        // A unit printed otherwise at the code's price is one material only
        // where the names agree or the completion file says so ("Agg
        // Penutup (M92) Kg" at the m3 price of the macadam's other stones;
        // not "Batu Belah" at the price of water).
        const bool satu = x.satuan == y.satuan || seiring(inti_nama(x.nama), inti_nama(y.nama)) ||
                          (satu_bahan.contains(kode) && std::find(satu_bahan[kode].begin(), satu_bahan[kode].end(), k) !=
                                                                 satu_bahan[kode].end());
        if (x.harga != y.harga || !satu) {
          alasan.push_back("komponen " + k + " tercantum dua kali dengan harga atau satuan lain (" + x.nama + "; " +
                           y.nama + ")");
        } else {
          x.koef = bulat(x.koef + y.koef);
          x.jumlah = bulat(x.jumlah + y.jumlah);
          ++digabung;
        }
        e.baris.pop_back();
        break;
      }
    }
    if (e.baris.empty()) alasan.push_back("tidak ada baris yang berjumlah");
    const bool jumlah_cocok = std::fabs(sigma * faktor - harga_satuan) <= 1.0;
    if (!jumlah_cocok && !hitungan_salah.contains(kode))
      alasan.push_back("Σ " + angka_id(bulat(sigma)) + " × " + angka_id(faktor) + " = " + angka_id(bulat(sigma * faktor)) +
                       " bukan harga satuan " + angka_id(harga_satuan));
    if (jumlah_cocok && hitungan_salah.contains(kode))
      alasan.push_back("tercatat di hitungan_lampiran tetapi Σ cocok");
    if (tak_lengkap.contains(kode)) {
      if (alasan.empty()) salah.push_back(kode + ": tercatat tidak_lengkap tetapi lolos semua pemeriksaan");
      ++dikeluarkan;
      continue;
    }
    if (!alasan.empty()) {
      std::string t;
      for (const auto& x : alasan) t += (t.empty() ? "" : "; ") + x;
      salah.push_back(kode + " (hal. " + std::to_string(halaman) + "): " + t);
      continue;
    }
    if (hitungan_salah.contains(kode)) e.catatan = hitungan_salah[kode].get<std::string>();
    entri.push_back(std::move(e));
  }
  for (const auto& [kode, x] : tak_lengkap.items())
    if (!per_kode.count(kode)) salah.push_back(kode + ": tercatat tidak_lengkap tetapi tidak ada di rincian");

  // A code printed at another price than its usual one is a component of
  // its own, "-2" after its code (see beri_kode_harga_lain).
  berharga_lain = beri_kode_harga_lain(entri, [](const auto& b) { return std::optional<double>(b.harga); });
  for (const auto& e : entri)
    for (const auto& b : e.baris) {
      ++nama_per_kode[b.kode][b.nama];
      ++satuan_per_kode[b.kode][b.satuan];
      ++harga_per_kode[b.kode][b.harga];
      kode_dipakai.insert(b.kode);
    }

  // One component per code. Its name is the completion file's where it
  // gives one, otherwise the most printed clean spelling (spellings of one
  // name agree from their start or hold one another: "Water Tank truck",
  // "WATER TANKER 3000 - 4500 L"); its unit the most printed one; its
  // reference price the example price its analyses print most often.
  std::vector<Komponen> sd;
  std::map<std::string, std::size_t> posisi;
  std::map<std::string, double> harga_kode;
  json acuan = json::array();
  std::vector<std::string> urutan(kode_dipakai.begin(), kode_dipakai.end());
  std::sort(urutan.begin(), urutan.end(), kode_sebelum);
  for (const auto& kode : urutan) {
    Komponen k{kode, "", "", jenis_dari_kode(kode)};
    int paling = 0;
    for (const auto& [sat, c] : satuan_per_kode[kode])
      if (c > paling) k.satuan = sat, paling = c;
    if (nama_komponen.contains(kode)) {
      k.nama = nama_komponen[kode].at(0);
      k.satuan = nama_komponen[kode].at(1);
    } else {
      const std::string pilih = nama_terbanyak(nama_per_kode[kode]);
      if (pilih.empty()) {
        salah.push_back("komponen " + kode + " tanpa nama yang terbaca utuh; beri namanya di berkas pelengkap");
        continue;
      }
      k.nama = pilih;
    }
    if (k.jenis == 'A' || kode == KODE_ALAT_BANTU) {
      // labour and the hand tools' rupiah are what their code says
    }
    double harga = 0;
    paling = 0;
    for (const auto& [h, c] : harga_per_kode[kode])
      if (c > paling) harga = h, paling = c;
    harga_kode[kode] = harga;
    posisi[kode] = sd.size();
    sd.push_back(k);
    acuan.push_back(json::array({kode == KODE_ALAT_BANTU ? std::string("Alat bantu (nilai rupiah langsung)")
                                                         : k.nama + " (" + kode + ")",
                                 k.satuan, harga, nullptr, json::array({kode})}));
  }

  // A line whose printed name is another thing than its code's name (the
  // annex printed the pile driver's code, and its price, on the shotcrete
  // pump) keeps its own name, so that the estimator reads what it is.
  int nama_sendiri = 0;
  for (auto& e : entri)
    for (auto& b : e.baris) {
      const auto pos = posisi.find(b.kode);
      if (pos == posisi.end()) continue;  // a component without a name, refused above
      const Komponen& k = sd[pos->second];
      if (!nama_sampah(b.nama) && !seiring(inti_nama(b.nama), inti_nama(k.nama)) && b.kode != KODE_ALAT_BANTU) {
        b.nama_alt = b.nama;
        ++nama_sendiri;
      }
    }
  if (!salah.empty()) {
    for (const auto& s : salah) std::cerr << nama_alat << ": " << s << "\n";
    gagal(std::to_string(salah.size()) + " hal di atas belum diputus di berkas pelengkap");
  }
  for (const auto& b : pola.at("acuan")) acuan.push_back(b);

  std::size_t jumlah_baris = 0;
  const json keluar = teks_pustaka("bm", "Bina Marga", lengkap, sd, entri, posisi, jumlah_baris);
  tulis(argv[6], keluar);
  json dok = json::object();
  dok["catatan"] = pola.at("catatan");
  dok["acuan"] = std::move(acuan);
  tulis(argv[7], dok);
  std::cout << "susun_bm: " << entri.size() << " analisa, " << sd.size() << " komponen, " << jumlah_baris << " baris; "
            << tanpa_rincian << " tanpa rincian, " << dikeluarkan << " rinciannya tidak lengkap ditinggal, "
            << hitungan_salah.size() << " hitungan lampiran keliru, " << ditinggal_nol << " baris tanpa jumlah ditinggal, "
            << digabung << " baris komponen yang sama digabung, " << dilengkapi
            << " koefisien yang terbaca kurang dari empat desimal dilengkapi dari jumlahnya, " << berharga_lain
            << " baris berharga lain dari kodenya menjadi komponen sendiri, " << dipertepat
            << " koefisien diberi desimal yang ditunjukkan jumlahnya, " << nama_sendiri << " baris bernama sendiri\n";
  return 0;
}

}  // namespace
}  // namespace kestrova::susun

int main(int argc, char** argv) { return kestrova::susun::jalankan_alat("susun_bm", kestrova::susun::susun, argc, argv); }
