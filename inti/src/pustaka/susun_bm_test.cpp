// The roads library's build tool on a small annex of its own: an analysis
// whose lines do not give its unit price, whose line is not coefficient ×
// price, that lists a component twice or has a line without a component
// stops the build, naming the analysis, and nothing is written; what the
// completion file decides passes, and a decision that no longer applies is
// refused too.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "inti/src/lib/json_angka.hpp"
#include "inti/src/pustaka/susun_uji.hpp"

namespace kestrova {
namespace {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

struct Hasil {
  int kode;
  std::string galat;
  json pustaka, acuan;  // null where nothing was written
};

// One run of the tool on a list of analyses, their printed lines (TSV rows
// as the annex was read), a completion file and the annex's forms.
Hasil susun(const json& daftar, const std::string& rincian, const json& lengkap, const std::string& halaman = "") {
  const json pola = {{"catatan", "pola"}, {"acuan", json::array({json::array({"Pekerja", "jam", 27644, "^pekerja\\b", nullptr})})}};
  auto h = uji::jalankan_susun(KESTROVA_SUSUN_BM,
                               {{"daftar.json", daftar.dump()}, {"rincian.tsv", rincian}, {"halaman.tsv", halaman},
                                {"lengkap.json", lengkap.dump()}, {"pola.json", pola.dump()}},
                               {"pustaka.json", "acuan.json"});
  return {h.kode, h.galat, h.keluar[0], h.keluar[1]};
}

json analisa(const char* kode, const char* uraian, const char* satuan, int halaman, double harga) {
  return {{"kode", kode}, {"uraian", uraian}, {"satuan", satuan}, {"halaman", halaman}, {"harga_sumber", harga}};
}

json pelengkap() {
  return {{"versi", "BM-UJI"},
          {"label", "Uji"},
          {"sumber", "Lampiran uji"},
          {"overhead", 10},
          {"divisi", {{"2", "Drainase"}, {"3", "Pekerjaan Tanah"}}},
          {"satuan", {{"ltr", "liter"}}},
          {"ganti_kode", json::object()},
          {"baca_ulang", json::object()},
          {"satu_bahan", json::object()},
          {"komponen", json::object()},
          {"tanpa_kode", {{"Alat Bantu", "ALB"}}},
          {"hitungan_lampiran", json::object()},
          {"tidak_lengkap", json::object()}};
}

// 2.1.(1) as the annex prints it: Σ 72.623,20 × 1,10 = 79.885,52. The
// dump truck's amount is worked from its unrounded coefficient.
const char* GALIAN =
    "A\tAHSP-1\t2.1.(1)\tMeter Kubik\tBINA_MARGA\t\n"
    "L\tl\tL01\tPekerja\tjam\t0.2914\t49\t1. Pekerja L01 jam 0,2914 27.643,54 8.055,76\n"
    "L\tl\tL03\tMandor -\tjam\t0.0486\t49\t2. Mandor L03 jam 0,0486 33.312,62 1.617,97 \xE2\x8F\x8E -\n"
    "L\te\tE10a\tMini Excavator\tjam\t0.0486\t49\t1. Mini Excavator E10a jam 0,0486 281.237,82 13.659,52\n"
    "L\te\tE08\tDump Truck\tjam\t0.1137\t49\t2. Dump Truck E08 jam 0,1137 433.363,61 49.289,95\n"
    "L\te\t\tAlat Bantu\tLs\t1\t49\t3. Alat Bantu Ls 1,0000 0,00 0,00\n";

json daftar_galian() { return {{"ahsp", {analisa("2.1.(1)", "Galian untuk Selokan", "m3", 49, 79885.51)}}}; }

TEST(SusunBm, AnalisaYangBerjumlahDisusun) {
  const auto h = susun(daftar_galian(), GALIAN, pelengkap());
  ASSERT_EQ(h.kode, 0) << h.galat;
  const json& e = h.pustaka["ahsp"][0];
  EXPECT_EQ(e[0], "2.1.(1)");
  EXPECT_EQ(e[2], "m3");
  EXPECT_EQ(h.pustaka["divisi"][e[3].get<std::size_t>()], "Divisi 2 Drainase \xC2\xB7 2.1");
  ASSERT_EQ(e[5].size(), 4u);  // the line of no amount names nothing to buy
  const json& sd = h.pustaka["sd"];
  EXPECT_EQ(sd[e[5][0][0].get<std::size_t>()], json::array({"L01", "Pekerja", "jam", "A"}));
  EXPECT_EQ(sd[e[5][1][0].get<std::size_t>()], json::array({"L03", "Mandor", "jam", "A"}));  // the wrapped "-" is no name
  EXPECT_EQ(sd[e[5][3][0].get<std::size_t>()], json::array({"E08", "Dump Truck", "jam", "C"}));
  // 0,1137 × 433.363,61 misses the annex's 49.289,95 by Rp 16: the
  // coefficient carries the decimal its amount shows; 0,2914 stays as
  // printed (Rp 0,43 off).
  EXPECT_EQ(e[5][3][1], 0.11374);
  EXPECT_EQ(e[5][0][1], 0.2914);
  // Each code's example price leads the reference rows, the name patterns follow.
  EXPECT_EQ(h.acuan["acuan"][0], json::array({"Dump Truck (E08)", "jam", 433363.61, nullptr, json::array({"E08"})}));
  EXPECT_EQ(h.acuan["acuan"][2], json::array({"Pekerja (L01)", "jam", 27643.54, nullptr, json::array({"L01"})}));
  EXPECT_EQ(h.acuan["acuan"].back()[0], "Pekerja");
  EXPECT_EQ(h.pustaka["versi"], "BM-UJI");
}

TEST(SusunBm, YangTakPernahTerbitMenghentikanSusunan) {
  struct {
    const char* apa;
    std::string dari, ke;
    const char* galat;
  } kasus[] = {
      {"a line missing, so Σ × 1,10 is not the unit price",
       "L\tl\tL03\tMandor -\tjam\t0.0486\t49\t2. Mandor L03 jam 0,0486 33.312,62 1.617,97 \xE2\x8F\x8E -\n", "",
       "2.1.(1) (hal. 49): Σ 71005,23 × 1,1 = 78105,753 bukan harga satuan 79885,51"},
      {"an amount that is not coefficient × price", "0,2914 27.643,54 8.055,76", "0,2914 27.643,54 9.055,76",
       "2.1.(1) (hal. 49): baris L01: 0,2914 × 27643,54 bukan 9055,76"},
      {"a component twice at two prices", "L\tl\tL03\tMandor -\tjam\t0.0486\t49\t2. Mandor L03",
       "L\tl\tL01\tPekerja\tjam\t0.0486\t49\t2. Pekerja L01",
       "2.1.(1) (hal. 49): komponen L01 tercantum dua kali dengan harga atau satuan lain (Pekerja; Pekerja)"},
      {"a line without a component", "L\tl\tL03\tMandor -\tjam\t0.0486\t49\t2. Mandor L03",
       "L\tl\t\tMandor -\tjam\t0.0486\t49\t2. Mandor", "2.1.(1) (hal. 49): baris tanpa komponen \"Mandor\": 2. Mandor jam"},
  };
  for (const auto& k : kasus) {
    std::string rincian = GALIAN;
    rincian.replace(rincian.find(k.dari), k.dari.size(), k.ke);
    const auto h = susun(daftar_galian(), rincian, pelengkap());
    EXPECT_EQ(h.kode, 1) << k.apa;
    EXPECT_NE(h.galat.find(k.galat), std::string::npos) << k.apa << "\n" << h.galat;
    EXPECT_TRUE(h.pustaka.is_null()) << k.apa;
  }
}

// Where the list of lines lost one, the form read from the annex's page
// stands for the analysis.
TEST(SusunBm, HalamanLampiranMenentukan) {
  std::string rincian = GALIAN;
  const std::string mandor = "L\tl\tL03\tMandor -\tjam\t0.0486\t49\t2. Mandor L03 jam 0,0486 33.312,62 1.617,97 \xE2\x8F\x8E -\n";
  rincian.erase(rincian.find(mandor), mandor.size());
  EXPECT_EQ(susun(daftar_galian(), rincian, pelengkap()).kode, 1);
  std::string halaman = GALIAN;
  halaman.replace(0, halaman.find('\t', 2), "A\tHAL-2.1.(1)");
  halaman += "S\t2.1.(1)\tA=9673,73;B=0;C=62949,47;D=72623,20;E=7262,32;F=79885,52\n";
  const auto h = susun(daftar_galian(), rincian, pelengkap(), halaman);
  ASSERT_EQ(h.kode, 0) << h.galat;
  EXPECT_EQ(h.pustaka["ahsp"][0][5].size(), 4u);
}

// A printed line the reading garbled is read again from the completion
// file; a code printed at another price than its other analyses' is a
// component of its own, so that the analysis keeps its printed price.
TEST(SusunBm, BacaUlangDanHargaLain) {
  std::string rincian = GALIAN;
  const std::string rusak = "1. Pekerja L01 jam 0. 27643. 8055.";
  rincian.replace(rincian.find("1. Pekerja L01 jam 0,2914 27.643,54 8.055,76"), 44, rusak);
  auto h = susun(daftar_galian(), rincian, pelengkap());
  EXPECT_NE(h.galat.find("baris L01 tanpa harga dan jumlah"), std::string::npos) << h.galat;
  json p = pelengkap();
  p["baca_ulang"]["2.1.(1)"] = {{rusak, "1. Pekerja L01 jam 0,2914 27.643,54 8.055,76"}};
  h = susun(daftar_galian(), rincian, p);
  ASSERT_EQ(h.kode, 0) << h.galat;

  rincian = GALIAN;
  rincian += "A\tAHSP-2\t3.1.(1)\tMeter Kubik\tBINA_MARGA\t\n"
             "L\tl\tL01\tPekerja\tjam\t0.2\t60\t1. Pekerja L01 jam 0,2000 30.000,00 6.000,00\n";
  json daftar = daftar_galian();
  daftar["ahsp"].push_back(analisa("3.1.(1)", "Galian Biasa", "m3", 60, 6600));
  h = susun(daftar, rincian, pelengkap());
  ASSERT_EQ(h.kode, 0) << h.galat;
  const json& sd = h.pustaka["sd"];
  EXPECT_EQ(sd[h.pustaka["ahsp"][0][5][0][0].get<std::size_t>()][0], "L01");
  EXPECT_EQ(sd[h.pustaka["ahsp"][1][5][0][0].get<std::size_t>()][0], "L01-2");
  bool ada = false;
  for (const auto& r : h.acuan["acuan"])
    if (r[4] == json::array({"L01-2"})) ada = r[2] == 30000.0;
  EXPECT_TRUE(ada);
}

TEST(SusunBm, PutusanPelengkapDanYangTakBerlakuLagi) {
  // The annex's own subtotal leaves the foreman out: served with every
  // line and the note that says so; refused without the note.
  json daftar = daftar_galian();
  daftar["ahsp"][0]["harga_sumber"] = 78105.75;
  json p = pelengkap();
  auto h = susun(daftar, GALIAN, p);
  EXPECT_EQ(h.kode, 1);
  p["hitungan_lampiran"]["2.1.(1)"] = "Subtotal upah Lampiran V hal. 49 tidak memuat L03.";
  h = susun(daftar, GALIAN, p);
  ASSERT_EQ(h.kode, 0) << h.galat;
  EXPECT_EQ(h.pustaka["ahsp"][0][4], "Subtotal upah Lampiran V hal. 49 tidak memuat L03.");
  EXPECT_EQ(h.pustaka["ahsp"][0][5].size(), 4u);

  // An analysis whose lines cannot be completed stays out of the library.
  p = pelengkap();
  p["tidak_lengkap"]["2.1.(1)"] = "baris bahan utama tidak tercetak";
  h = susun(daftar, GALIAN, p);
  ASSERT_EQ(h.kode, 0) << h.galat;
  EXPECT_TRUE(h.pustaka["ahsp"].empty());

  // A decision that no longer applies is refused.
  h = susun(daftar_galian(), GALIAN, p);
  EXPECT_NE(h.galat.find("2.1.(1): tercatat tidak_lengkap tetapi lolos semua pemeriksaan"), std::string::npos) << h.galat;
  p = pelengkap();
  p["hitungan_lampiran"]["2.1.(1)"] = "x";
  h = susun(daftar_galian(), GALIAN, p);
  EXPECT_NE(h.galat.find("tercatat di hitungan_lampiran tetapi Σ cocok"), std::string::npos) << h.galat;
}

TEST(SusunBm, SatuKomponenSatuNamaDanAlatBantu) {
  // Two analyses spell E08 two ways: one component, named by the fuller
  // spelling; the same labour printed twice at one price is one line; hand
  // tools as a lump of rupiah are that many rupiah at Rp 1.
  std::string rincian = GALIAN;
  rincian += "A\tAHSP-2\t3.1.(1)\tMeter Kubik\tBINA_MARGA\t\n"
             "L\te\tE08\tjam DUMP TRUCK 3-4 M3\tjam\t0.1\t60\t1. DUMP TRUCK 3-4 M3 E08 jam 0,1000 433.363,61 43.336,36\n"
             "L\tl\tL01\tPekerja\tjam\t0.2\t60\t1. Pekerja L01 jam 0,2000 27.643,54 5.528,71\n"
             "L\tl\tL01\tPekerja\tjam\t0.1\t60\t2. Pekerja L01 jam 0,1000 27.643,54 2.764,35\n"
             "L\te\t\tAlat Bantu\tLs\t1\t60\t3. Alat Bantu Ls 1,0000 15.000,00 15.000,00\n";
  json daftar = daftar_galian();
  daftar["ahsp"].push_back(analisa("3.1.(1)", "Galian Biasa", "m3", 60, 73292.36));  // 1,1 × 66.629,42
  auto h = susun(daftar, rincian, pelengkap());
  ASSERT_EQ(h.kode, 0) << h.galat;
  const json& sd = h.pustaka["sd"];
  {
    const json& e = h.pustaka["ahsp"][1];
    EXPECT_EQ(sd[e[5][0][0].get<std::size_t>()][1], "DUMP TRUCK 3-4 M3");
    EXPECT_EQ(e[5][0].size(), 2u);  // a spelling of the component's name is no name of its own
    ASSERT_EQ(e[5].size(), 3u);
    EXPECT_EQ(e[5][1][1], 0.3);
    EXPECT_EQ(sd[e[5][2][0].get<std::size_t>()], json::array({"ALB", "Alat bantu", "Rp", "C"}));
    EXPECT_EQ(e[5][2][1], 15000.0);
    EXPECT_EQ(h.acuan["acuan"].back()[0], "Pekerja");  // the name patterns after the code rows
    EXPECT_EQ(h.acuan["acuan"][h.acuan["acuan"].size() - 2],
              json::array({"Alat bantu (nilai rupiah langsung)", "Rp", 1.0, nullptr, json::array({"ALB"})}));
  }

  // A line printed under the code of another thing keeps its own name.
  std::string lain = rincian;
  lain.replace(lain.find("jam DUMP TRUCK 3-4 M3"), 21, "Flat Bed Truck");
  h = susun(daftar, lain, pelengkap());
  ASSERT_EQ(h.kode, 0) << h.galat;
  auto tampil = [&](const json& b) { return b.size() > 2 ? b[2] : h.pustaka["sd"][b[0].get<std::size_t>()][1]; };
  EXPECT_EQ(tampil(h.pustaka["ahsp"][0][5][3]), "Dump Truck");
  EXPECT_EQ(tampil(h.pustaka["ahsp"][1][5][0]), "Flat Bed Truck");
  EXPECT_EQ(h.pustaka["ahsp"][0][5][3][0], h.pustaka["ahsp"][1][5][0][0]);  // one component

  // A code whose every printed name is a broken reading needs its name
  // from the completion file.
  lain = rincian;
  lain.replace(lain.find("jam DUMP TRUCK 3-4 M3"), 21, "/ mnt; 2,92 HP");
  lain.replace(lain.find("\tDump Truck\t"), 12, "\tx 2 sisi\t");
  h = susun(daftar, lain, pelengkap());
  EXPECT_NE(h.galat.find("komponen E08 tanpa nama yang terbaca utuh"), std::string::npos) << h.galat;
  json p = pelengkap();
  p["komponen"]["E08"] = {"Dump Truck 3-4 m3", "jam"};
  h = susun(daftar, lain, p);
  ASSERT_EQ(h.kode, 0) << h.galat;
  EXPECT_EQ(h.acuan["acuan"][0][0], "Dump Truck 3-4 m3 (E08)");
}

}  // namespace
}  // namespace kestrova
