#include "inti/src/pustaka/pustaka.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <thread>

#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/pustaka/acuan.hpp"
#include "inti/src/pustaka/cocok.hpp"
#include "inti/src/pustaka/data_tanam.hpp"

namespace kestrova {
namespace {

const Pustaka& bawaan(const char* sektor) {
  auto p = pustaka_sektor(sektor);
  EXPECT_TRUE(p) << (p ? "" : p.error());
  EXPECT_NE(*p, nullptr);
  return **p;
}

// The code of the component a line points at.
std::string kode_baris(const Pustaka& p, const EntriPustaka& e, std::size_t i) {
  return p.sd.at(e.komponen.at(i).sd).kode;
}

// A library text from its parts.
std::string teks_pustaka(const json& sd, const json& divisi, const json& ahsp) {
  return json{{"sektor", "uji"}, {"nama", "Uji"}, {"versi", "U-1"},
              {"sd", sd},       {"divisi", divisi}, {"ahsp", ahsp}}
      .dump();
}

TEST(PustakaSektor, HanyaKodeSektorPersis) {
  for (auto s : {"BM", " ck", "", "sda ", "cipta karya"}) {
    auto p = pustaka_sektor(s);
    ASSERT_TRUE(p) << s;
    EXPECT_EQ(*p, nullptr) << s;
  }
  struct {
    const char* sektor;
    const char* nama;
    const char* versi_terbit;
    const char* versi;
    const char* label;
  } kasus[] = {{"bm", "Bina Marga", "BM-2026.2", "BM-2026.2", "AHSP Bina Marga 2026, SE Dirjen Bina Konstruksi No. 47/SE/Dk/2026"},
               {"ck", "Cipta Karya", "CK-2025", "CK-2025", "AHSP Cipta Karya 2025, Permen PUPR 8/2023"},
               {"sda", "Sumber Daya Air", "SDA-SE47-2026-r4", "SDA-SE47-2026-r4",
                "AHSP Sumber Daya Air 2026 (SE 47/SE/Dk/2026 Lampiran IV)"}};
  for (const auto& k : kasus) {
    const auto& p = bawaan(k.sektor);
    EXPECT_EQ(p.sektor, k.sektor);
    EXPECT_EQ(p.nama, k.nama);
    // All three libraries are the published editions: none says "contoh".
    EXPECT_EQ(p.versi_terbit, k.versi_terbit);
    EXPECT_EQ(p.versi, k.versi);
    EXPECT_EQ(p.label, k.label);
    EXPECT_EQ(nama_sektor(k.sektor), k.nama);
    // Every line of every built-in entry points at a component.
    for (const auto& e : p.ahsp)
      for (const auto& b : e.komponen) EXPECT_LT(b.sd, p.sd.size()) << k.sektor << " " << e.kode;
    EXPECT_EQ(p.uraian_normal.size(), p.ahsp.size());
  }
  EXPECT_EQ(nama_sektor("xyz"), "xyz");
  EXPECT_EQ(nama_sektor("BM"), "BM");
}

// Only a text marked as a sample gets the sample label; a published file
// keeps the label it brings.
TEST(PustakaSektor, LabelContohHanyaBilaDitandai) {
  struct {
    json contoh;  // the value of "contoh", or null for a text without the key
    const char* versi;
  } kasus[] = {{nullptr, "U-1"}, {true, "contoh-U-1"}, {false, "U-1"}, {"ya", "U-1"}, {1, "U-1"}};
  for (const auto& k : kasus) {
    json d = json::parse(teks_pustaka(json::array(), json::array(), json::array()));
    if (!k.contoh.is_null()) d["contoh"] = k.contoh;
    auto p = muat_pustaka(d.dump());
    ASSERT_TRUE(p) << p.error();
    EXPECT_EQ(p->versi, k.versi) << k.contoh;
    EXPECT_EQ(p->versi_terbit, "U-1") << k.contoh;
  }
}

TEST(PustakaSektor, SerentakDimuatSekali) {
  std::vector<const Pustaka*> alamat(8, nullptr);
  std::vector<std::thread> t;
  for (int i = 0; i < 8; ++i)
    t.emplace_back([&, i] {
      auto p = pustaka_sektor("sda");
      if (p) alamat[i] = *p;
    });
  for (auto& x : t) x.join();
  for (auto* a : alamat) {
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(a, alamat[0]);
  }
  EXPECT_EQ(*pustaka_sektor("sda"), alamat[0]);
}

// The entries and components whose text, unit, division or lines are known
// from the published libraries. Where only the code is known the entry must
// be there; its sample text is not checked.
TEST(PustakaBawaan, EntriDanKomponenYangDiketahui) {
  struct Baris {
    const char* kode;  // the line's component
    double koef;
  };
  struct {
    const char* sektor;
    const char* kode;
    std::optional<std::string> uraian, satuan, divisi;
    std::optional<std::vector<Baris>> baris;
  } entri[] = {
      // As the roads annex prints it (page 49): labour, then equipment, each
      // coefficient with the decimals its printed amount shows (0,0486 is
      // printed; 1.617,97 is 0,04857 of the foreman's 33.312,62); the hand
      // tools of no amount are no line.
      {"bm", "2.1.(1)", "Galian untuk Selokan Drainase dan Saluran Air", "m3", "Divisi 2 Drainase · 2.1",
       std::vector<Baris>{{"L01", 0.2914}, {"L03", 0.04857}, {"E10a", 0.04857}, {"E08", 0.11374}}},
      {"bm", "3.1.(1)", "Galian Biasa", "m3", "Divisi 3 Pekerjaan Tanah dan Geosintetik · 3.1", {}},
      // As the water annex prints them (pages 52 and 83): manual work in
      // man-days, mechanical work in man-hours, the hourly labour under
      // its own code.
      {"sda", "A.1.01.a.1", "1 m2 Pembersihan dan pengupasan permukaan tanah (striping) s.d. tanaman Ø 2 cm", "m2",
       "A.1 Pekerjaan Manual · A.1.01 Pekerjaan Tanah", std::vector<Baris>{{"L.01", 0.05}, {"L.04", 0.005}}},
      {"sda", "A.3.01.1a.2", "1 m3 Pengerukan sampah/lumpur/sedimen di saluran/ sungai", "m3", "A.3 · A.3.01",
       // (its excavator at Rp 322.310,08 an hour, where most analyses print
       // 562.993,50: a component of its own at that price)
       std::vector<Baris>{{"L.01.j", 0.03346}, {"L.04.j", 0.00335}, {"E.15.c-2", 0.01673}}},
  };
  for (const auto& k : entri) {
    const auto& p = bawaan(k.sektor);
    const auto* e = cari_entri_pustaka(p, k.kode);
    ASSERT_NE(e, nullptr) << k.sektor << " " << k.kode;
    if (k.uraian) { EXPECT_EQ(e->uraian, *k.uraian) << k.kode; }
    if (k.satuan) { EXPECT_EQ(e->satuan, *k.satuan) << k.kode; }
    if (k.divisi) { EXPECT_EQ(e->divisi, *k.divisi) << k.kode; }
    if (k.baris) {
      ASSERT_EQ(e->komponen.size(), k.baris->size()) << k.kode;
      for (std::size_t i = 0; i < k.baris->size(); ++i) {
        EXPECT_EQ(p.sd.at(e->komponen[i].sd).kode, (*k.baris)[i].kode) << k.kode;
        EXPECT_EQ(e->komponen[i].koef, (*k.baris)[i].koef) << k.kode;
        EXPECT_FALSE(e->komponen[i].nama_alt) << k.kode;
      }
    }
    // Codes are looked up exactly as written.
    EXPECT_EQ(cari_entri_pustaka(p, std::string(k.kode) + " "), nullptr) << k.kode;
  }

  // Kinds are given only where they follow from the code (the buildings
  // components carry none of their own).
  struct {
    const char* sektor;
    const char* kode;
    std::optional<std::string> nama, satuan, jenis;
  } komponen[] = {
      {"ck", "L.01", "Pekerja", "OH", "A"},
      {"ck", "L.02", "Tukang", "OH", "A"},
      {"ck", "L.04.j", "Mandor", "OJ", "A"},
      {"ck", "M.0007", "Pasir Beton", "kg", "B"},
      {"ck", "E.040", "Cutter baja beton", "hari", "C"},
      {"bm", "L01", "Pekerja", "jam", "A"},
      {"bm", "M02", "Batu Kali", "m3", "B"},
      {"bm", "E08", "DUMP TRUCK 4 TON; 134 HP", "jam", "C"},
      {"bm", "ALB", "Alat bantu", "Rp", "C"},
      // One code printed per day and per hour is two components, the
      // hourly one with ".j"; one printed in two other units has the
      // second unit after its code.
      {"sda", "L.01", "Pekerja", "OH", "A"},
      {"sda", "L.01.j", "Pekerja", "OJ", "A"},
      {"sda", "E.19.c", "Jack Hammer Drill", "hari", "C"},
      {"sda", "E.19.c.j", "Jack Hammer Drill", "jam", "C"},
      {"sda", "M.23", "Portland Cement", "kg", "B"},
      {"sda", "M.23-m3", {}, "m3", "B"},
      {"sda", "To.24.b", {}, {}, "B"},
  };
  for (const auto& k : komponen) {
    const auto* c = cari_komponen_pustaka(bawaan(k.sektor), k.kode);
    ASSERT_NE(c, nullptr) << k.sektor << " " << k.kode;
    if (k.nama) { EXPECT_EQ(c->nama, *k.nama) << k.kode; }
    if (k.satuan) { EXPECT_EQ(c->satuan, *k.satuan) << k.kode; }
    if (k.jenis) { EXPECT_EQ(c->jenis, *k.jenis) << k.kode; }
  }
}

json baca_data_ck(const std::string& nama) {
  std::ifstream f(std::string(KESTROVA_SUMBER) + "/inti/src/pustaka/data/ck/" + nama);
  EXPECT_TRUE(f) << nama;
  return json::parse(f);
}

// The workbook entries whose lines price to their own unit price (1,1 × Σ
// coefficient × price, to the rupiah), and those the completion file takes
// although they do not; keyed by the library's code.
std::map<std::string, json> banding_diambil() {
  const json banding = baca_data_ck("ck-2025-banding.json");
  const json cb = baca_data_ck("ck-2025-pelengkap.json")["banding"];
  std::map<std::string, json> r;
  for (const auto& b : banding["analisa"]) {
    double jumlah = 0;
    for (const auto& l : b["baris"]) jumlah += l["koef"].get<double>() * l["harga"].get<double>();
    const std::string kode_b = b["kode"];
    const bool berharga = std::fabs(1.1 * jumlah - b["harga_satuan"].get<double>()) <= 1.0;
    bool diputus = cb["tambal"].contains(kode_b);
    for (const auto& t : cb["terima"]) diputus = diputus || t == kode_b;
    if (berharga || diputus) r[cb["kode"].value(kode_b, kode_b)] = b;
  }
  return r;
}

// A labour line's name and unit as the library's component and line name:
// the published code by the trade's name, the line keeping a trade's own
// name ("Tukang besi" on L.02).
struct TenagaBaris {
  std::string kode;
  std::optional<std::string> nama_alt;
};
TenagaBaris tenaga_dari_nama(const std::string& nama, const std::string& satuan) {
  std::string k;
  for (unsigned char ch : nama)
    if (std::isalnum(ch)) k += static_cast<char>(std::tolower(ch));
  const std::string j = satuan == "OJ" ? ".j" : "";
  if (k == "pekerja") return {"L.01" + j, std::nullopt};
  if (k == "kepalatukang") return {"L.03" + j, std::nullopt};
  if (k == "mandor") return {"L.04" + j, std::nullopt};
  if (k == "tukang") return {"L.02" + j, std::nullopt};
  if (k.starts_with("tukang")) return {"L.02" + j, nama};
  return {"?", nama};
}

// The buildings library beside the published table it is made from: every
// published analysis is there with its code, description and unit, and
// every published line of a coefficient other than 0 stands, in order, as a
// line of the same coefficient on a component of the published name (the
// labour of one published code shares one component, the line keeping the
// published name) and unit. Analyses served from the ministry's workbook
// are compared with it in CkLembarKerjaBarisDemiBaris; a description the
// completion file corrects (one that named a merged neighbour's steel) and
// a line its decisions leave out are as it says.
TEST(PustakaBawaan, CkSamaDenganTabelTerbitan) {
  const auto& ck = bawaan("ck");
  const json terbit = baca_data_ck("ck-2025.json");
  const json lengkap = baca_data_ck("ck-2025-pelengkap.json");
  const auto diambil = banding_diambil();
  std::map<std::string, json> komponen;
  for (const auto& k : terbit["komponen"]) komponen[k["kode"]] = k;
  std::set<std::string> kode_terbit;
  for (const auto& a : terbit["analisa"]) kode_terbit.insert(a["kode"].get<std::string>());
  std::size_t baru = 0;
  for (const auto& [kode, b] : diambil) baru += kode_terbit.count(kode) ? 0 : 1;
  EXPECT_EQ(baru, 17u);
  ASSERT_EQ(ck.ahsp.size(), terbit["analisa"].size() + baru);
  auto satuan = [](std::string s) {
    if (s == "OH" || s == "OJ") return s;
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (s == "bh") return std::string("buah");
    if (s == "m\xE2\x80\x99") return std::string("m'");
    if (s == "m\xC2\xB2") return std::string("m2");
    return s;
  };
  std::size_t baris_nol = 0, baris_rujuk = 0, dibanding = 0;
  for (const auto& a : terbit["analisa"]) {
    const std::string kode = a["kode"];
    const auto* e = cari_entri_pustaka(ck, kode);
    ASSERT_NE(e, nullptr) << kode;
    EXPECT_EQ(e->uraian, lengkap["banding"]["uraian"].value(kode, a["uraian"].get<std::string>())) << kode;
    EXPECT_FALSE(e->satuan.empty()) << kode;
    if (!a["satuan"].get<std::string>().empty()) { EXPECT_EQ(e->satuan, satuan(a["satuan"])) << kode; }
    EXPECT_TRUE(e->divisi.starts_with("Divisi " + kode.substr(0, kode.find('.')) + " ")) << kode << " " << e->divisi;
    for (const auto& b : a["baris"]) {
      baris_nol += b["koef"].get<double>() == 0;
      baris_rujuk += b["koef"].get<double>() != 0 && komponen.at(b["komponen"])["jenis"] == "L";
    }
    if (diambil.count(kode)) {
      ++dibanding;
      continue;
    }
    std::set<std::string> dibuang;
    if (lengkap["putusan"].contains(kode))
      for (const auto& k : lengkap["putusan"][kode]["buang"]) dibuang.insert(k.get<std::string>());
    bool ada_rujuk = false;
    std::size_t i = 0;
    for (const auto& b : a["baris"]) {
      const json& k = komponen.at(b["komponen"]);
      if (b["koef"].get<double>() == 0) continue;
      if (k["jenis"] == "L") {
        ada_rujuk = true;
        continue;
      }
      if (ada_rujuk || dibuang.count(b["komponen"].get<std::string>())) continue;  // positions after an expanded line shift
      ASSERT_LT(i, e->komponen.size()) << kode;
      const auto& br = e->komponen[i++];
      const auto& c = ck.sd.at(br.sd);
      EXPECT_EQ(br.koef, b["koef"].get<double>()) << kode << " baris " << i;
      // A labour name spelt another way ("KepalaTukang") is that name.
      auto huruf = [](const std::string& t) {
        std::string r;
        for (unsigned char ch : t)
          if (std::isalnum(ch)) r += static_cast<char>(std::tolower(ch));
        return r;
      };
      EXPECT_EQ(huruf(br.nama_alt.value_or(c.nama)), huruf(k["nama"])) << kode << " baris " << i;
      if (k["jenis"] != "A") { EXPECT_EQ(c.nama, k["nama"].get<std::string>()) << kode << " baris " << i; }
      const std::string su = satuan(k["satuan"]);
      if (!su.empty()) { EXPECT_EQ(c.satuan, su) << kode << " baris " << i; }
      EXPECT_EQ(c.jenis, k["jenis"] == "C" ? "C" : k["jenis"] == "A" ? "A" : "B") << kode << " baris " << i;
    }
    if (!ada_rujuk) { EXPECT_EQ(i, e->komponen.size()) << kode; }
  }
  // What the data's README counts.
  EXPECT_EQ(dibanding, 99u);
  EXPECT_EQ(baris_nol, 373u);
  EXPECT_EQ(baris_rujuk, 37u);
}

// Every workbook entry that prices to its own unit price is served line for
// line as the workbook has it, under its code (two formwork entries under
// ours, whose numbering runs one behind from 2.2.1.3.3): each line's kind,
// coefficient and unit, labour under its published code by the trade's
// name, every other line on a component of the workbook's name, or on the
// one our copy of that analysis carried at the same coefficient (the
// workbook names it otherwise: "Kerikil" for "Batu split 1/2"); a steel on
// the one of its name wherever the library has it.
TEST(PustakaBawaan, CkLembarKerjaBarisDemiBaris) {
  const auto& ck = bawaan("ck");
  const json terbit = baca_data_ck("ck-2025.json");
  const json cb = baca_data_ck("ck-2025-pelengkap.json")["banding"];
  auto kunci = [](std::string s) {
    for (auto [dari, ke] : {std::pair{"\xE2\x89\xA5", ">"}, {"\xE2\x89\xA4", "<"}, {"\xC2\xB2", "2"}})
      for (auto i = s.find(dari); i != std::string::npos; i = s.find(dari)) s.replace(i, std::strlen(dari), ke);
    std::string r;
    for (unsigned char ch : s)
      if (std::isalnum(ch) || ch == '<' || ch == '>') r += static_cast<char>(std::tolower(ch));
    return r;
  };
  auto seragam = [](std::string s) {
    if (s == "OH" || s == "OJ") return s;
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (s == "m\xE2\x80\x99") s = "m'";
    return s;
  };
  std::set<std::pair<std::string, std::string>> nama_ada;  // (name key, unit) of every component
  for (const auto& k : ck.sd) nama_ada.insert({kunci(k.nama), k.satuan});
  std::map<std::string, std::vector<std::pair<std::string, double>>> terbit_baris;  // published lines by analysis
  std::map<std::string, std::string> kode_lib;                                       // published code -> library code
  for (const auto& k : terbit["komponen"]) {
    const std::string kode = k["kode"], jenis = k["jenis"];
    const int n = std::stoi(kode.substr(kode.rfind('-') + 1));
    char buf[16];
    std::snprintf(buf, sizeof buf, jenis == "C" ? "E.%03d" : "M.%04d", n);
    kode_lib[kode] = buf;
  }
  for (const auto& a : terbit["analisa"])
    for (const auto& b : a["baris"]) terbit_baris[a["kode"]].emplace_back(kode_lib[b["komponen"]], b["koef"]);
  // The unit the published table pays each analysis's labour in.
  std::map<std::string, std::string> satuan_komponen, satuan_tenaga_terbit;
  for (const auto& k : terbit["komponen"])
    if (k["jenis"] == "A") satuan_komponen[k["kode"]] = k["satuan"];
  for (const auto& a : terbit["analisa"])
    for (const auto& b : a["baris"])
      if (auto t = satuan_komponen.find(b["komponen"]); t != satuan_komponen.end() && !t->second.empty())
        satuan_tenaga_terbit[a["kode"]] = t->second;
  // Lines whose name our copy and the description decide (the data README
  // lists them): the doubled Mandor of two variants is their Tukang besi,
  // and four materials the workbook names as another size or grade.
  const std::map<std::pair<std::string, std::size_t>, std::string> diputus = {
      {{"2.2.1.1.2a", 1}, "L.02"}, {{"2.2.1.1.4a", 1}, "L.02"}, {{"2.2.1.2.3", 4}, "M.0112"},
      {{"3.13.4", 4}, "M.0556"},   {{"5.3.1.2", 4}, "M.1208"}};
  // The workbook numbers the formwork one ahead of ours from 2.2.1.3.3: its
  // shearwall and stair formwork are ours under the next code.
  const std::map<std::string, std::string> unsur = {{"2.2.1.3.6", "shearwall"}, {"2.2.1.3.7", "tangga"}};
  std::size_t n = 0;
  for (const auto& [kode, b] : banding_diambil()) {
    const std::string kode_b = b["kode"];
    const auto* e = cari_entri_pustaka(ck, kode);
    ASSERT_NE(e, nullptr) << kode;
    if (auto u = unsur.find(kode_b); u != unsur.end()) {
      EXPECT_NE(e->uraian.find(u->second), std::string::npos) << kode_b << " served as " << kode << ": " << e->uraian;
    }
    // A line of coefficient 0 (6.6.1.1's "Tutup Beton Bertulang") is left
    // out as the published ones are; a line of our copy stands for one the
    // workbook lacks where the completion file says so (3.13.3).
    std::size_t nol = 0;
    for (const auto& l : b["baris"]) nol += l["koef"].get<double>() == 0;
    const std::size_t tambalan = cb["tambal"].contains(kode_b) ? cb["tambal"][kode_b].size() : 0;
    ASSERT_EQ(e->komponen.size(), b["baris"].size() - nol + tambalan) << kode;
    std::vector<std::pair<std::string, double>> sumber = terbit_baris[kode];
    if (cb["gabungan"].contains(kode_b)) {
      const auto& g = terbit_baris[cb["gabungan"][kode_b]];
      sumber.insert(sumber.end(), g.begin(), g.end());
    }
    for (std::size_t i = 0, j = 0; i < b["baris"].size(); ++i) {
      const json& l = b["baris"][i];
      if (l["koef"].get<double>() == 0) continue;
      ++n;
      const auto& br = e->komponen[j++];
      const auto& c = ck.sd.at(br.sd);
      const std::string pesan = kode + " baris " + std::to_string(i + 1) + " " + l["nama"].get<std::string>();
      EXPECT_EQ(br.koef, l["koef"].get<double>()) << pesan;
      if (auto d = diputus.find({kode, i}); d != diputus.end()) {
        EXPECT_EQ(c.kode, d->second) << pesan;
        continue;
      }
      if (l["jenis"] == "A") {
        // by the day or by the hour as the published table pays it
        const auto st = satuan_tenaga_terbit.find(kode);
        const std::string satuan_tenaga = st != satuan_tenaga_terbit.end() ? st->second : l["satuan"].get<std::string>();
        const auto t = tenaga_dari_nama(l["nama"], satuan_tenaga);
        EXPECT_EQ(c.kode, t.kode) << pesan;
        EXPECT_EQ(br.nama_alt, t.nama_alt) << pesan;
        continue;
      }
      EXPECT_EQ(c.jenis, l["jenis"].get<std::string>() == "C" ? "C" : "B") << pesan;
      const std::string su = seragam(l["satuan"]);
      if (kunci(c.nama) == kunci(l["nama"])) continue;  // its name (a spelling of it)
      // A steel is told from another only by its name: where the library
      // has one of the workbook's name, the line is on it.
      const std::string nb = l["nama"];
      if (nb.find("BjT") != std::string::npos || nb.find("Wiremesh") != std::string::npos) {
        EXPECT_FALSE(nama_ada.count({kunci(nb), su})) << pesan << ": the library has a steel of that name";
      }
      EXPECT_EQ(c.satuan, su) << pesan;
      bool di_salinan = false;
      for (const auto& [k, koef] : sumber) di_salinan = di_salinan || (k == c.kode && koef == br.koef);
      EXPECT_TRUE(di_salinan) << pesan << " on " << c.kode << " " << c.nama;
    }
  }
  EXPECT_EQ(n, 876u);
}

// Analyses read line by line as an estimator reads them in the published
// annex, with the two kinds of line the table leaves open: a work item of
// the library spelt out into its lines (the concrete, excavation, formwork
// and rebar of a survey marker), and one the library lacks kept as a
// material of its own name.
TEST(PustakaBawaan, CkAnalisaTerbitBarisDemiBaris) {
  const auto& ck = bawaan("ck");
  struct Baris {
    const char* kode;
    double koef;
    std::optional<std::string> nama_alt;
  };
  struct {
    const char* kode;
    const char* uraian;
    const char* satuan;
    const char* divisi;
    std::vector<Baris> baris;
  } kasus[] = {
      {"1.1.1.1", "Pembuatan 1 m’ pagar sementara dari kayu tinggi 2 meter", "m'",
       "Divisi 1 Pekerjaan Persiapan dan Tanah",
       {{"L.04", 0.013},     {"L.03", 0.04},      {"L.02", 0.2, "Tukang Kayu"}, {"L.02", 0.2, "Tukang batu"},
        {"L.01", 0.6},       {"M.0001", 0.0387},  {"M.0002", 0.0396},           {"M.0003", 0.4},
        {"M.0004", 0.5872},  {"M.0005", 17.415},  {"M.0006", 26.406},           {"M.0007", 61.56},
        {"M.0008", 83.349}}},
      {"1.2.1.1.1", "Penggalian 1 m3 tanah biasa sedalam s.d. 1 m untuk volume s.d. 200 m3 cara manual", "m3",
       "Divisi 1 Pekerjaan Persiapan dan Tanah", {{"L.04", 0.038}, {"L.01", 0.75}}},
      // No unit in the table: a tree stump is counted.
      {"1.1.3.8", nullptr, "buah", nullptr, {}},
      // The rebar of the marker is 2,3 kg of 2.2.1.1.3 as the workbook has it:
      // one steel at 1,05, the manual labour of 0,016 per kg.
      {"1.1.4.5", "Patok Tetap Bantu (PTB)", "buah", nullptr,
       {{"M.0064", 1.05},    {"M.0065", 1.05},   {"L.01", 0.5279},   {"L.04", 0.018616},
        {"M.0067", 0.0036},  {"L.03", 0.017244}, {"L.02", 0.003575, "Tukang batu/tembok"},
        {"M.0005", 2.626},   {"M.0121", 3.978},  {"M.0007", 10.816}, {"M.0008", 13.117},
        {"L.02", 0.132, "Tukang Kayu"},          {"M.0092", 0.00186}, {"M.0116", 0.05082},
        {"M.0114", 0.08},    {"M.0117", 0.16},   {"M.0118", 0.26},
        {"L.02", 0.0368, "Tukang besi"},         {"M.0100", 2.415},   {"M.0097", 0.0644}}},
      {"1.1.2.6", "Pembuatan 1 m2 Jalan sementara (Jalan Tanah)", "m2", nullptr,
       {{"M.2194", 0.2048}, {"M.2195", 1.0476}, {"M.2196", 1.0476}, {"M.2197", 1.0476}}},
      // Per hour labour has its own components.
      {"1.4.2.1", nullptr, nullptr, nullptr, {{"L.04.j", 0.0455}, {"L.01.j", 0.9103}}},
  };
  for (const auto& k : kasus) {
    const auto* e = cari_entri_pustaka(ck, k.kode);
    ASSERT_NE(e, nullptr) << k.kode;
    if (k.uraian) { EXPECT_EQ(e->uraian, k.uraian) << k.kode; }
    if (k.satuan) { EXPECT_EQ(e->satuan, k.satuan) << k.kode; }
    if (k.divisi) { EXPECT_EQ(e->divisi, k.divisi) << k.kode; }
    const std::size_t n = std::min(k.baris.size(), e->komponen.size());
    if (k.baris.size() > 2 || k.kode == std::string("1.2.1.1.1")) { ASSERT_EQ(e->komponen.size(), k.baris.size()) << k.kode; }
    for (std::size_t i = 0; i < n; ++i) {
      EXPECT_EQ(kode_baris(ck, *e, i), k.baris[i].kode) << k.kode << " baris " << i;
      EXPECT_DOUBLE_EQ(e->komponen[i].koef, k.baris[i].koef) << k.kode << " baris " << i;
      EXPECT_EQ(e->komponen[i].nama_alt, k.baris[i].nama_alt) << k.kode << " baris " << i;
    }
  }
  const auto* bahan = cari_komponen_pustaka(ck, "M.2194");
  ASSERT_NE(bahan, nullptr);
  EXPECT_EQ(bahan->nama, "Timbunan Pilihan (CBR > 10%)");
  EXPECT_EQ(bahan->satuan, "m3");
  EXPECT_EQ(bahan->jenis, "B");
}

// 2.2.1.1.4 (columns and beams, BjTP ≥ 12 mm, semi-mechanical) priced by
// hand at the workbook's own base prices: 1,1 × (0,0016 × 100.000 +
// 0,0008 × 145.000 + 0,0008 × 175.000 + 0,00016 × 200.000 + 1,05 × 16.000
// + 0,028 × 18.800 + 0,0004 × 800.000 + 0,0004 × 850.000) = 1,1 × 18.434,4
// = Rp 20.277,84 per kg, the workbook's Rp 20.277 (the merged copy carried
// five steels: Rp 92.230).
TEST(PustakaBawaan, HargaPenulanganKolomDihitungTangan) {
  const auto& ck = bawaan("ck");
  const auto* e = cari_entri_pustaka(ck, "2.2.1.1.4");
  ASSERT_NE(e, nullptr);
  const std::map<std::string, double> harga = {{"L.01", 100000}, {"L.02", 145000}, {"L.03", 175000},
                                               {"L.04", 200000}, {"M.0103", 16000}, {"M.0111", 18800},
                                               {"E.040", 800000}, {"E.041", 850000}};
  double jumlah = 0;
  for (const auto& l : e->komponen) {
    const auto& kode = ck.sd.at(l.sd).kode;
    ASSERT_TRUE(harga.count(kode)) << kode;
    jumlah += l.koef * harga.at(kode);
  }
  EXPECT_EQ(e->komponen.size(), 8u);
  EXPECT_NEAR(1.1 * jumlah, 20277.84, 0.005);
  EXPECT_EQ(ck.sd.at(e->komponen[4].sd).nama, "Baja Tulangan Polos (BjTP) diameter \xE2\x89\xA5 12 mm");
}

// The concrete grades of the buildings library turn old K grades into the
// grades its analyses are written in.
TEST(PustakaBawaan, MutuBetonCk) {
  const auto& ck = bawaan("ck");
  auto mutu = mutu_fc_pustaka(ck);
  for (double m : {14.5, 15.0, 17.0, 20.0, 25.0})
    EXPECT_NE(std::find(mutu.begin(), mutu.end(), m), mutu.end()) << m;
  EXPECT_EQ(ganti_mutu_k_teks(normalisasi_uraian("Beton K-175"), mutu), "beton fc14,5");
  EXPECT_EQ(ganti_mutu_k_teks(normalisasi_uraian("Beton K-225"), mutu), "beton fc20");
  EXPECT_EQ(ganti_mutu_k_teks(normalisasi_uraian("Beton K-300"), mutu), "beton fc25");
  EXPECT_EQ(ganti_mutu_k_teks(normalisasi_uraian("Beton K-700"), mutu), "beton k700");
}

// The work descriptions that estimators type or tender bills of quantities
// carry find an analysis of the buildings library good enough to be chosen
// at once (60 or more), and the one whose words they share.
// One matcher answering many descriptions in turn (its kept word hits and
// the scores of the previous description must not leak into the next) gives
// what a scan of the whole library gives for each.
TEST(PustakaBawaan, PencocokSamaDenganPindaiPenuh) {
  const auto& ck = bawaan("ck");
  auto pindai = [&](std::string_view uraian, std::string_view satuan, std::size_t n) {
    const auto q = ganti_mutu_k_teks(normalisasi_uraian(uraian), mutu_fc_pustaka(ck));
    const auto kata = kata_cari(q);
    const auto bobot = bobot_kata(kata, ck.uraian_normal);
    double total = 0;
    for (double b : bobot) total += b;
    if (kata.empty() || !(total > 0)) return std::vector<UsulAhsp>{};
    auto k = kumpul_kandidat_ahsp(ck, kata, bobot, total, q, satuan);
    urutkan_kandidat_ahsp(k);
    return susun_usul_ahsp(k, ck, n);
  };
  PencocokAhsp pencocok(ck);
  const std::pair<const char*, const char*> kasus[] = {
      {"Pasangan batu kali 1 pc : 4 ps", "m3"}, {"Beton K-225 untuk kolom", "m3"},
      {"Galian tanah", "m3"},                   {"Pembongkaran pasangan bata", "m2"},
      {"Pasangan batu kali 1 pc : 4 ps", "m2"}, {"Urugan pasir bawah pondasi", "m3"},
      {"Semen", "zak"},                         {"Pekerjaan 1 m3", "m3"},
      {"Plesteran dinding 1 pc : 4 ps tebal 15 mm", "m2"}, {"Galian tanah", "m3"},
  };
  // The matcher orders only the first n: one, the four the check shows,
  // and more than any description here has.
  for (std::size_t n : {1, 4, 500})
    for (const auto& [uraian, satuan] : kasus) {
      auto a = pencocok.usul(uraian, satuan, n), b = pindai(uraian, satuan, n);
      ASSERT_EQ(a.size(), b.size()) << uraian << " n=" << n;
      for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].kode, b[i].kode) << uraian << " n=" << n;
        EXPECT_EQ(a[i].cocok, b[i].cocok) << uraian << " n=" << n;
      }
    }
}

TEST(PustakaBawaan, UraianBoqMendapatUsulanCk) {
  const auto& ck = bawaan("ck");
  struct {
    const char* uraian;
    const char* satuan;
    std::vector<std::string> kata;  // in the first suggestion's normalised text
  } kasus[] = {
      {"Pasangan batu kali 1 pc : 4 ps", "m3", {"batu", "r1t4"}},
      {"Beton K-225 untuk kolom", "m3", {"beton", "fc20"}},
      {"Galian tanah", "m3", {"penggalian", "tanah biasa"}},
      {"Pagar sementara dari kayu tinggi 2 m", "m'", {"pagar sementara", "kayu"}},
  };
  for (const auto& k : kasus) {
    auto usul = usul_ahsp(k.uraian, k.satuan, ck, 4);
    ASSERT_FALSE(usul.empty()) << k.uraian;
    EXPECT_GE(usul[0].cocok, 60u) << k.uraian;
    auto teks = normalisasi_uraian(usul[0].uraian);
    for (const auto& w : k.kata) EXPECT_NE(teks.find(w), std::string::npos) << k.uraian << " / " << usul[0].uraian;
  }
}

// A roads project at IKK 100 prices the library's analyses to the annex's
// own unit prices, to the rounding of an estimated price (to the hundred, a
// line's error at most half of it × its coefficient): at least 95 % of the
// analyses the annex prints with lines, those the build left out as
// incomplete counted as not priced.
TEST(PustakaBawaan, BmBerhargaSepertiLampiran) {
  const auto& bm = bawaan("bm");
  const std::string dir = std::string(KESTROVA_SUMBER) + "/inti/src/pustaka/data/bm/";
  std::ifstream fa(dir + "bm-2026-analisa.json"), fl(dir + "bm-2026-pelengkap.json"), fh(dir + "bm-2026-halaman.tsv");
  const json daftar = json::parse(fa), lengkap = json::parse(fl);
  std::map<std::string, double> harga_lampiran;
  for (const auto& a : daftar["ahsp"])
    if (a["kode"].is_string() && a["harga_sumber"].is_number())
      harga_lampiran.emplace(a["kode"].get<std::string>(), a["harga_sumber"].get<double>());
  // The page's form decides where it was read.
  for (std::string baris; std::getline(fh, baris);) {
    if (!baris.starts_with("S\t")) continue;
    const std::string kode = baris.substr(2, baris.find('\t', 2) - 2);
    std::string f = baris.substr(baris.find("F=") + 2);
    f = f.substr(0, f.find(';'));
    std::erase(f, '.');
    std::replace(f.begin(), f.end(), ',', '.');
    harga_lampiran[kode] = std::stod(f);
  }
  ParameterProyek proyek;
  proyek.sektor = "bm";
  proyek.ikk = 100;
  std::size_t cocok = 0;
  std::vector<std::string> meleset;
  for (const auto& e : bm.ahsp) {
    double jumlah = 0, batas = 1;
    bool berharga = true;
    for (const auto& b : e.komponen) {
      const auto& k = bm.sd.at(b.sd);
      const auto h = harga_perkiraan(proyek, k.kode, k.nama, k.satuan);
      if (!h) {
        berharga = false;
        break;
      }
      jumlah += b.koef * h->harga;
      batas += 1.1 * std::fabs(b.koef) * (h->harga < 1000 ? 0.5 : 50);
    }
    ASSERT_TRUE(harga_lampiran.count(e.kode)) << e.kode;
    if (berharga && std::fabs(1.1 * jumlah - harga_lampiran[e.kode]) <= batas) ++cocok;
    else meleset.push_back(e.kode);
  }
  const std::size_t semua = bm.ahsp.size() + lengkap["tidak_lengkap"].size();
  std::string daftar_meleset;
  for (const auto& k : meleset) daftar_meleset += k + " ";
  EXPECT_GE(static_cast<double>(cocok), 0.95 * static_cast<double>(semua))
      << cocok << " dari " << semua << " berharga seperti lampiran; meleset: " << daftar_meleset;
  std::cout << "bm: " << cocok << " dari " << semua << " analisa berharga seperti Lampiran V\n";
}

TEST(PustakaBawaan, TinjauanDanKoreksiSda) {
  const auto& sda = bawaan("sda");
  auto keluar = kode_dikeluarkan(*berkas_tanam("sda-dikeluarkan.json"));
  ASSERT_TRUE(keluar);
  ASSERT_EQ(keluar->size(), 11u);
  for (const auto& k : *keluar) EXPECT_EQ(cari_entri_pustaka(sda, k), nullptr) << k;
  // The annex's water data carries no copies of the buildings analyses:
  // every entry of the text is kept, none of them a "CK." code.
  auto teks = json::parse(*berkas_tanam("pustaka-sda.json"));
  EXPECT_EQ(sda.ahsp.size(), teks["ahsp"].size());
  for (const auto& e : sda.ahsp) EXPECT_FALSE(e.kode.starts_with("CK.")) << e.kode;

  // The annex's own lines already point at the labour they price: the
  // built-in renames and corrections are empty and the load keeps the
  // lines as printed ("Kepala tukang" priced at L.02's hourly rate).
  const auto* e = cari_entri_pustaka(sda, "A.3.04.1a.1");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(kode_baris(sda, *e, 4), "L.02.j");
  EXPECT_EQ(e->komponen[4].koef, 0.0769);
}

// The water library prices its analyses as the annex does: for every
// analysis whose lines the annex prints with price and amount, the
// library's lines at the Lampiran IV reference prices add up to the
// printed amounts. A line printed at another price than its code's usual
// one (L.01 at 21.785,71 per hour beside its usual 21.428,57) keeps the
// analysis off by that difference: most analyses price exactly.
TEST(PustakaBawaan, SdaBerhargaSepertiLampiran) {
  const auto& sda = bawaan("sda");
  const auto& harga = harga_lampiran_iv();
  std::ifstream f(std::string(KESTROVA_SUMBER) + "/inti/src/pustaka/data/sda/sda-2026-rincian.tsv");
  ASSERT_TRUE(f);
  // Rupiah as the annex prints them, with their cents ("1.158.250,00").
  auto rupiah = [](const std::string& t) -> std::optional<double> {
    const std::size_t koma = t.find(',');
    if (koma == std::string::npos || koma == 0 || t.size() - koma != 3) return std::nullopt;
    std::string angka;
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (t[i] >= '0' && t[i] <= '9') angka += t[i];
      else if (t[i] == ',') angka += '.';
      else if (t[i] != '.') return std::nullopt;
    }
    return std::stod(angka);
  };
  std::map<std::string, std::optional<double>> sigma;  // analysis code -> Σ printed amounts, none if a line has none
  std::string kode, baris;
  while (std::getline(f, baris)) {
    std::vector<std::string> k;
    for (std::size_t a = 0, b; a <= baris.size(); a = b + 1) {
      b = std::min(baris.find('\t', a), baris.size());
      k.push_back(baris.substr(a, b - a));
    }
    if (k[0] == "A") {
      kode = k.size() > 4 && k[4] == "SDA" ? k[2] : "";
      if (!kode.empty()) sigma[kode] = 0.0;
    } else if (k[0] == "L" && !kode.empty() && k.size() > 7) {
      std::string cetak = k[7];
      if (auto putus = cetak.rfind("\xE2\x8F\x8E"); putus != std::string::npos) cetak = cetak.substr(putus + 3);
      std::vector<std::string> w;
      for (std::size_t a = 0, b; a < cetak.size(); a = b + 1) {
        b = std::min(cetak.find(' ', a), cetak.size());
        if (b > a) w.push_back(cetak.substr(a, b - a));
      }
      auto jumlah = w.size() >= 2 ? rupiah(w.back()) : std::nullopt;
      if (jumlah && rupiah(w[w.size() - 2]) && sigma[kode]) *sigma[kode] += *jumlah;
      else sigma[kode] = std::nullopt;
    }
  }
  int dibanding = 0, cocok = 0;
  std::set<std::string> contoh_cocok;
  for (const auto& [k, s] : sigma) {
    const auto* e = cari_entri_pustaka(sda, k);
    if (!s || !e) continue;
    double hitung = 0;
    for (const auto& b : e->komponen) {
      auto h = harga.find(sda.sd.at(b.sd).kode);
      if (h != harga.end()) hitung += b.koef * h->second.harga;
    }
    ++dibanding;
    if (std::fabs(hitung - *s) <= std::max(1.0, 0.0005 * *s)) {
      ++cocok;
      contoh_cocok.insert(k);
    }
  }
  // Dredging, clearing, excavation and loading, each fully printed.
  for (auto k : {"A.3.01.1a.2", "A.3.01.1a.4.b", "A.3.01.1e.1", "A.3.01.1h.1.a"}) EXPECT_TRUE(contoh_cocok.count(k)) << k;
  EXPECT_EQ(dibanding, 418);
  std::cout << "sda: " << cocok << " dari " << dibanding << " analisa berharga seperti Lampiran IV\n";
  EXPECT_GE(cocok, 389);  // 93 %
}

TEST(JenisKomponen, DariKode) {
  struct {
    const char* kode;
    const char* jenis;
  } kasus[] = {{"L.01", "A"}, {"E.19.c", "C"}, {"M.0007", "B"}, {"L01", "B"}, {"l.01", "B"},
               {"L", "B"},    {"", "B"},       {"L.", "A"},     {"E01", "B"}, {"e.1", "B"}};
  for (const auto& k : kasus) EXPECT_EQ(jenis_komponen(k.kode), k.jenis) << k.kode;
}

TEST(MuatPustaka, KomponenEntriDanBaris) {
  json sd = json::array({json::array({"L.01", "Pekerja", "OH"}),
                         json::array({"L.02", "Tukang", "OH", "a"}),
                         json::array({"M.01", "Semen", "kg", "D"}),
                         json::array({"XE.07", "Alat", "jam", "C"}),
                         json::array({1, nullptr}), "bukan larik"});
  json divisi = json::array();
  for (int i = 0; i < 11; ++i) divisi.push_back("Divisi " + std::to_string(i));
  divisi[3] = 7;  // not a text: an empty division
  json ahsp = json::array({
      json::array({"1.1", "Galian  TANAH 30 x 40", "m3", 10, "catatan", json::array({
                       json::array({0, 0.5, "Pekerja galian"}),
                       json::array({1, "0,5", 7}),
                       json::array({2, 2}),
                       json::array({3.0}),
                       json::array({99, 1.25}),  // out of range: not checked here
                   }), 0, 0}),
      json::array({"1.2", "Dibuang", "m3", 0, "", json::array(), 0, 0}),
      json::array({"1.3", "Divisi 11", "m3", 11, "", json::array(), 0, 0, 4}),
      json::array({"1.4", "Divisi -1", "m3", -1, "", json::array(), 0, 0}),
      json::array({"1.5", "Divisi teks", "m3", "2", "", json::array(), 0, 0}),
      json::array({"1.6", "Divisi 3", "m3", 3, "", json::array(), 0, 0}),
      json::array({7, nullptr, 3, 1.0, "", json::array(), 0, 0}),
  });
  std::vector<std::string> keluar = {"1.2", "9.9"};
  auto p = muat_pustaka(teks_pustaka(sd, divisi, ahsp), keluar);
  ASSERT_TRUE(p) << p.error();
  EXPECT_EQ(p->sektor, "uji");
  EXPECT_EQ(p->versi, "U-1");

  ASSERT_EQ(p->sd.size(), 6u);
  EXPECT_EQ(p->sd[0].jenis, "A");
  EXPECT_EQ(p->sd[1].jenis, "A");  // "a" is no kind: from the code
  EXPECT_EQ(p->sd[2].jenis, "B");  // "D" likewise
  EXPECT_EQ(p->sd[3].jenis, "C");
  EXPECT_EQ(p->sd[4].kode, "");
  EXPECT_EQ(p->sd[4].nama, "");
  EXPECT_EQ(p->sd[5].jenis, "B");

  ASSERT_EQ(p->ahsp.size(), 6u);
  const auto& e = p->ahsp[0];
  EXPECT_EQ(e.divisi, "Divisi 10");
  ASSERT_EQ(e.komponen.size(), 5u);
  EXPECT_EQ(e.komponen[0].nama_alt, "Pekerja galian");
  EXPECT_EQ(e.komponen[0].koef, 0.5);
  EXPECT_EQ(e.komponen[1].koef, 0);  // a text is no coefficient
  EXPECT_FALSE(e.komponen[1].nama_alt);
  EXPECT_EQ(e.komponen[2].koef, 2.0);
  EXPECT_EQ(e.komponen[3].sd, 3u);
  EXPECT_EQ(e.komponen[3].koef, 0);
  EXPECT_EQ(e.komponen[4].sd, 99u);
  EXPECT_EQ(p->ahsp[1].kode, "1.3");
  EXPECT_EQ(p->ahsp[1].divisi, "");
  EXPECT_EQ(p->ahsp[2].divisi, "");
  EXPECT_EQ(p->ahsp[3].divisi, "");
  EXPECT_EQ(p->ahsp[4].divisi, "");
  EXPECT_EQ(p->ahsp[5].kode, "");
  EXPECT_EQ(p->ahsp[5].uraian, "");

  EXPECT_EQ(cari_entri_pustaka(*p, "1.2"), nullptr);
  ASSERT_NE(cari_entri_pustaka(*p, "1.3"), nullptr);
  EXPECT_EQ(cari_entri_pustaka(*p, "1.3")->uraian, "Divisi 11");
  for (std::size_t i = 0; i < p->ahsp.size(); ++i)
    EXPECT_EQ(p->uraian_normal[i], normalisasi_uraian(p->ahsp[i].uraian));
  EXPECT_EQ(cari_komponen_pustaka(*p, "M.01"), &p->sd[2]);
  EXPECT_EQ(cari_komponen_pustaka(*p, "m.01"), nullptr);
}

TEST(MuatPustaka, TeksRusakDitolak) {
  json sd = json::array({json::array({"L.01", "Pekerja", "OH"})});
  json div = json::array({"D"});
  auto entri = [](json baris) { return json::array({json::array({"1", "u", "m", 0, "", baris, 0, 0})}); };
  std::string kasus[] = {
      "{\"sd\": [",
      "[]",
      json{{"divisi", div}, {"ahsp", json::array()}}.dump(),
      teks_pustaka(json::object(), div, json::array()),
      teks_pustaka(sd, "D", json::array()),
      teks_pustaka(sd, div, nullptr),
      teks_pustaka(sd, div, json::array({json::array({"1", "u", "m", 0, ""})})),
      teks_pustaka(sd, div, entri(json::object())),
      teks_pustaka(sd, div, entri(json::array({json::array({-1, 1.0})}))),
      teks_pustaka(sd, div, entri(json::array({json::array({0.5, 1.0})}))),
      teks_pustaka(sd, div, entri(json::array({json::array({"0", 1.0})}))),
      teks_pustaka(sd, div, entri(json::array({json::array()}))),
      teks_pustaka(sd, div, entri(json::array({7}))),
  };
  for (const auto& t : kasus) {
    auto p = muat_pustaka(t);
    ASSERT_FALSE(p) << t;
    EXPECT_TRUE(p.error().starts_with("pustaka rusak")) << p.error();
  }
  EXPECT_FALSE(kode_dikeluarkan("{"));
  EXPECT_FALSE(kode_dikeluarkan(R"({"dikeluarkan": {}})"));
  auto k = kode_dikeluarkan(R"({"catatan": "", "dikeluarkan": [{"kode": "A"}, {"uraian": "x"}, 5]})");
  ASSERT_TRUE(k);
  EXPECT_EQ(*k, (std::vector<std::string>{"A", "", ""}));
}

// A small water-resources library for the corrections.
Pustaka pustaka_koreksi() {
  json sd = json::array({json::array({"L.01", "Pekerja", "OH", "A"}), json::array({"L.02", "Tukang", "OH", "A"}),
                         json::array({"L.03", "Kepala tukang", "OH", "A"}),
                         json::array({"L.02", "Tukang ganda", "OH", "A"})});
  json ahsp = json::array({
      json::array({"X", "x", "m3", 0, "", json::array({json::array({2, 0.0174571, "Kepala"}),
                                                      json::array({1, 0.0109857})}), 0, 0}),
      json::array({"Y", "y", "m3", 0, "", json::array({json::array({1, 0.5}), json::array({1, 0.25})}), 0, 0}),
  });
  auto p = muat_pustaka(teks_pustaka(sd, json::array({"D"}), ahsp));
  EXPECT_TRUE(p);
  return std::move(*p);
}

json koreksi(std::string ahsp, std::string dari, json koef, std::string ke) {
  return {{"ahsp", ahsp}, {"dari", dari}, {"koef", koef}, {"ke", ke}, {"alasan", "uji"}};
}

TEST(KoreksiSda, BerurutanTiapKoreksiMelihatYangSebelumnya) {
  auto p = pustaka_koreksi();
  // The swap of "A.3.04.1d.1": L.03 → L.01 first, then L.02 → L.03.
  json lampiran = {{"koreksi", json::array({koreksi("X", "L.03", 0.017457, "L.01"),
                                            koreksi("X", "L.02", 0.010986, "L.03")})}};
  ASSERT_TRUE(terapkan_koreksi_sda(p, lampiran));
  EXPECT_EQ(kode_baris(p, p.ahsp[0], 0), "L.01");
  EXPECT_EQ(kode_baris(p, p.ahsp[0], 1), "L.03");
  EXPECT_EQ(p.ahsp[0].komponen[0].koef, 0.0174571);  // coefficient and own name stay
  EXPECT_EQ(p.ahsp[0].komponen[0].nama_alt, "Kepala");

  // Without a coefficient a later correction finds the line an earlier one
  // re-pointed.
  p = pustaka_koreksi();
  lampiran = {{"koreksi", json::array({koreksi("X", "L.02", nullptr, "L.03"),
                                       koreksi("X", "L.03", 0.010986, "L.01")})}};
  ASSERT_TRUE(terapkan_koreksi_sda(p, lampiran));
  EXPECT_EQ(kode_baris(p, p.ahsp[0], 0), "L.03");
  EXPECT_EQ(kode_baris(p, p.ahsp[0], 1), "L.01");

  // The coefficient picks one of two lines of the same component.
  p = pustaka_koreksi();
  lampiran = {{"koreksi", json::array({koreksi("Y", "L.02", 0.250009, "L.01")})}};
  ASSERT_TRUE(terapkan_koreksi_sda(p, lampiran));
  EXPECT_EQ(kode_baris(p, p.ahsp[1], 0), "L.02");
  EXPECT_EQ(kode_baris(p, p.ahsp[1], 1), "L.01");
}

TEST(KoreksiSda, KesalahanDataDilaporkan) {
  struct {
    json lampiran;
    const char* galat;
  } kasus[] = {
      {{{"nama", {{"L.99", "Baru"}}}}, "nama L.99: tidak ada di pustaka"},
      {{{"koreksi", json::array({koreksi("X", "L.03", nullptr, "L.09")})}}, "koreksi X: L.09 tidak ada di pustaka"},
      {{{"koreksi", json::array({koreksi("Z", "L.03", nullptr, "L.01")})}}, "koreksi: AHSP Z tidak ada"},
      {{{"koreksi", json::array({koreksi("Y", "L.02", nullptr, "L.01")})}}, "koreksi Y L.02: komponen tidak tunggal"},
      {{{"koreksi", json::array({koreksi("Y", "L.02", 0.25001, "L.01")})}}, "koreksi Y L.02: komponen tidak tunggal"},
      {{{"koreksi", json::array({koreksi("X", "L.01", nullptr, "L.02")})}}, "koreksi X L.01: komponen tidak tunggal"},
  };
  for (const auto& k : kasus) {
    auto p = pustaka_koreksi();
    auto h = terapkan_koreksi_sda(p, k.lampiran);
    ASSERT_FALSE(h) << k.lampiran.dump();
    EXPECT_EQ(h.error(), k.galat);
  }
  auto p = pustaka_koreksi();
  EXPECT_FALSE(terapkan_koreksi_sda(p, {{"nama", {{"L.01", 5}}}}));
  // The rename takes the first component of that code.
  p = pustaka_koreksi();
  ASSERT_TRUE(terapkan_koreksi_sda(p, {{"nama", {{"L.02", "Tukang batu"}}}, {"koreksi", "bukan larik"}}));
  EXPECT_EQ(p.sd[1].nama, "Tukang batu");
  EXPECT_EQ(p.sd[3].nama, "Tukang ganda");
  // Nothing to apply is no failure.
  EXPECT_TRUE(terapkan_koreksi_sda(p, json::array()));
}

TEST(KoreksiSda, LampiranRusakMenggagalkanMuat) {
  auto teks = *berkas_tanam("pustaka-sda.json");
  auto tinjauan = *berkas_tanam("sda-dikeluarkan.json");
  Bantu<json> rusak = std::unexpected(std::string("lampiran-iv-sda.json rusak"));
  auto p = muat_pustaka_sda(teks, tinjauan, rusak);
  ASSERT_FALSE(p);
  EXPECT_EQ(p.error(), "lampiran-iv-sda.json rusak");
  p = muat_pustaka_sda(teks, "[1]", json::object());
  ASSERT_FALSE(p);
}

// ---- libraries of the published size ------------------------------------
// The shipped texts are a sample; these generated texts have the size and
// shape of the published libraries, so that the loader is shown to keep every
// component, entry and line of them.

struct Ukuran {
  const char* sektor;
  int a, b, c;            // components by kind
  int divisi;
  int entri;              // entries in the text
  int baris;              // component lines
  int nama_sendiri;       // lines with an own name
  bool empat_elemen;      // components carry their kind
};

std::string kode_komponen(const Ukuran& u, char jenis, int i) {
  bool titik = std::string_view(u.sektor) != "bm";
  char huruf = jenis == 'A' ? 'L' : jenis == 'B' ? 'M' : 'E';
  return std::string(1, huruf) + (titik ? "." : "") + std::to_string(1000 + i);
}

json komponen_penuh(const Ukuran& u) {
  json sd = json::array();
  int i = 0;
  for (auto [jenis, n] : {std::pair{'A', u.a}, {'B', u.b}, {'C', u.c}})
    for (int k = 0; k < n; ++k, ++i) {
      json c = json::array({kode_komponen(u, jenis, i), "Komponen " + std::to_string(i), "OH"});
      if (u.empat_elemen) c.push_back(std::string(1, jenis));
      sd.push_back(c);
    }
  return sd;
}

json entri_penuh(const Ukuran& u, int jumlah_sd, std::vector<std::string> kode_awal) {
  json ahsp = json::array();
  int baris = 0, nama = 0;
  for (int e = 0; e < u.entri; ++e) {
    std::string kode = e < static_cast<int>(kode_awal.size()) ? kode_awal[e] : "G." + std::to_string(e);
    int n = u.baris / u.entri + (e < u.baris % u.entri ? 1 : 0);
    json b = json::array();
    for (int k = 0; k < n; ++k, ++baris) {
      json l = json::array({(baris * 7) % jumlah_sd, 0.001 * (k + 1)});
      if (nama < u.nama_sendiri) {
        l.push_back("Nama sendiri " + std::to_string(nama));
        ++nama;
      }
      b.push_back(l);
    }
    ahsp.push_back(json::array({kode, "Pekerjaan uji " + std::to_string(e), "m3", e % u.divisi, "", b, 0, 0}));
  }
  return ahsp;
}

void periksa_ukuran(const Pustaka& p, const Ukuran& u, int entri_setelah) {
  EXPECT_EQ(p.sd.size(), static_cast<std::size_t>(u.a + u.b + u.c)) << u.sektor;
  int a = 0, b = 0, c = 0;
  for (const auto& k : p.sd) (k.jenis == "A" ? a : k.jenis == "B" ? b : c)++;
  EXPECT_EQ(a, u.a) << u.sektor;
  EXPECT_EQ(b, u.b) << u.sektor;
  EXPECT_EQ(c, u.c) << u.sektor;
  EXPECT_EQ(p.ahsp.size(), static_cast<std::size_t>(entri_setelah)) << u.sektor;
  EXPECT_EQ(p.indeks_kode.size(), p.ahsp.size());
  EXPECT_EQ(p.uraian_normal.size(), p.ahsp.size());
  std::size_t baris = 0, nama = 0;
  for (const auto& e : p.ahsp) {
    EXPECT_FALSE(e.divisi.empty());
    for (const auto& l : e.komponen) {
      ++baris;
      nama += l.nama_alt.has_value();
    }
  }
  if (entri_setelah == u.entri) {
    EXPECT_EQ(baris, static_cast<std::size_t>(u.baris)) << u.sektor;
    EXPECT_EQ(nama, static_cast<std::size_t>(u.nama_sendiri)) << u.sektor;
  }
}

TEST(PustakaUkuranPenuh, BmDanCk) {
  const Ukuran ukuran[] = {{"bm", 6, 706, 103, 77, 1136, 9619, 0, true},
                           {"ck", 10, 2585, 149, 11, 2814, 16288, 3347, false}};
  for (const auto& u : ukuran) {
    json sd = komponen_penuh(u);
    json divisi = json::array();
    for (int i = 0; i < u.divisi; ++i) divisi.push_back("Divisi " + std::to_string(i + 1));
    std::string teks = json{{"sektor", u.sektor}, {"nama", nama_sektor(u.sektor)}, {"versi", "V"},
                            {"sd", sd}, {"divisi", divisi}, {"ahsp", entri_penuh(u, sd.size(), {})}}
                           .dump();
    auto p = muat_pustaka(teks);
    ASSERT_TRUE(p) << p.error();
    periksa_ukuran(*p, u, u.entri);
  }
}

TEST(PustakaUkuranPenuh, SdaDenganTinjauanDanKoreksiBawaan) {
  const Ukuran u{"sda", 14, 539, 324, 26, 1734, 10079, 1063, true};
  json sd = komponen_penuh(u);
  // The components and entries that the built-in review and corrections name.
  sd[0] = json::array({"L.01", "Pekerja", "OH", "A"});
  sd[1] = json::array({"L.02", "Tukang", "OH", "A"});
  sd[2] = json::array({"L.03", "Kepala tukang", "OH", "A"});
  sd[3] = json::array({"L.12.p", "Penyelia (0,75 × Manajer puncak L.12)", "OH", "A"});
  auto keluar = *kode_dikeluarkan(*berkas_tanam("sda-dikeluarkan.json"));
  std::vector<std::string> kode = keluar;
  for (auto k : {"A.3.04.1a.1", "A.3.04.1a.2", "A.3.04.1b.2", "A.3.04.1d.1", "A.3.06.1a",
                 "A.3.06.1b", "A.3.06.3a", "CK.1.1.1.1"})
    kode.push_back(k);
  json ahsp = entri_penuh(u, sd.size(), kode);
  // Lines as the published analyses hold them.
  auto tulis = [&](std::size_t i, std::initializer_list<std::pair<int, double>> baris) {
    json b = json::array();
    for (auto [sd_, koef] : baris) b.push_back(json::array({sd_, koef}));
    for (std::size_t k = baris.size(); k < ahsp[i][5].size(); ++k) b.push_back(ahsp[i][5][k]);
    ahsp[i][5] = b;
  };
  for (std::size_t i = 11; i < 14; ++i) tulis(i, {{1, 0.0174571}, {2, 0.0109857}});
  tulis(14, {{2, 0.0174571}, {1, 0.0109857}});
  for (std::size_t i = 15; i < 18; ++i) tulis(i, {{2, 0.02}});
  // No other line of these entries may use L.01 to L.03.
  for (std::size_t i = 11; i < 18; ++i)
    for (std::size_t k = (i == 14 || i < 14 ? 2 : 1); k < ahsp[i][5].size(); ++k) ahsp[i][5][k][0] = 10;

  json divisi = json::array();
  for (int i = 0; i < u.divisi; ++i) divisi.push_back("Divisi " + std::to_string(i + 1));
  std::string teks = json{{"sektor", "sda"}, {"nama", "Sumber Daya Air"}, {"versi", "V"},
                          {"sd", sd}, {"divisi", divisi}, {"ahsp", ahsp}}
                         .dump();
  auto p = muat_pustaka_sda(teks, *berkas_tanam("sda-dikeluarkan.json"), lampiran_iv_sda());
  ASSERT_TRUE(p) << p.error();
  periksa_ukuran(*p, u, 1723);
  EXPECT_EQ(cari_entri_pustaka(*p, "CK.1.6.1"), nullptr);
  EXPECT_NE(cari_entri_pustaka(*p, "CK.1.1.1.1"), nullptr);
  // The built-in corrections are empty: the lines stay as the text has them.
  EXPECT_EQ(cari_komponen_pustaka(*p, "L.12.p")->nama, "Penyelia (0,75 × Manajer puncak L.12)");
  const auto* d = cari_entri_pustaka(*p, "A.3.04.1d.1");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->komponen[0].koef, 0.0174571);
  EXPECT_EQ(kode_baris(*p, *d, 0), "L.03");
}

}  // namespace
}  // namespace kestrova
