// The water-resources library's build tool on a small annex of its own: a
// priced line that is not coefficient × price, a component twice at two
// prices, a line without a component or two readings that disagree stop
// the build, naming the analysis, and nothing is written; what the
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
  json pustaka, harga;  // null where nothing was written
};

// One run of the tool on a snapshot, the printed lines (TSV rows as the
// annex was read) and a completion file.
Hasil susun(const json& snapshot, const std::string& rincian, const json& lengkap) {
  auto h = uji::jalankan_susun(KESTROVA_SUSUN_SDA,
                               {{"snapshot.json", snapshot.dump()}, {"rincian.tsv", rincian}, {"lengkap.json", lengkap.dump()}},
                               {"pustaka.json", "harga.json"});
  return {h.kode, h.galat, h.keluar[0], h.keluar[1]};
}

std::string ganti(std::string s, const std::string& dari, const std::string& ke) {
  const std::size_t i = s.find(dari);
  EXPECT_NE(i, std::string::npos) << dari;
  if (i != std::string::npos) s.replace(i, dari.size(), ke);
  return s;
}

json analisa(const char* id, const char* kode, const char* nama, const char* satuan, const char* sub) {
  return {{"id", id}, {"code", kode}, {"name", nama}, {"unit", satuan}, {"subdivision", sub}, {"sourcePage", 52},
          {"laborComponents", json::array()}, {"materialComponents", json::array()}, {"equipmentComponents", json::array()}};
}

json pelengkap() {
  return {{"versi", "SDA-UJI"},
          {"label", "Uji"},
          {"sumber", "Lampiran uji"},
          {"sumber_harga", "harga uji"},
          {"aturan_harga", "aturan uji"},
          {"divisi", {{"A.1", "Pekerjaan Manual"}, {"A.3", ""}, {"A.1.01", "Pekerjaan Tanah"}}},
          {"satuan", json::object()},
          {"halaman", json::object()},
          {"komponen", json::object()},
          {"tanpa_kode", json::object()},
          {"hitungan_lampiran", json::object()},
          {"kode_id", json::object()},
          {"tidak_lengkap", json::object()}};
}

// A manual analysis (labour per day, no prices printed) and a mechanical
// one (labour per hour, every line priced, the equipment code inside its
// name), as the annex prints them on pages 52 and 83.
const char* RINCIAN =
    "A\tAHSP-2026-SMKK-000001\tKECIL-1\tBuah\tSMKK\t\n"
    "A\tAHSP-1\tA.1.01.a.1\tm2\tSDA\t\n"
    "L\tl\tL.01\tPekerja\tOH\t0.05\t52\t1 Pekerja L.01 OH 0,050\n"
    "L\tl\tL.04\tMandor\tOH\t0.005\t52\t2 Mandor L.04 OH 0,005 25,\n"
    "L\te\t\tJack Hammer Drill + E.19.c\tHari\t0.1062\t52\tJack Hammer Drill + \xE2\x8F\x8E 1   E.19.c Hari 0,1062\n"
    "A\tAHSP-2\tA.3.01.1a.2\tm3\tSDA\t\n"
    "L\tl\tL.01\tPekerja\tOJ\t0.03346\t83\t1 Pekerja L.01 OJ 0,03346 21.428,57 717,00\n"
    "L\tl\tL.04\tMandor\tOJ\t0.00335\t83\t2 Mandor L.04 OJ 0,00335 32.142,86 107,55\n"
    "L\te\t\tJack Hammer Drill E.19.c\tjam\t0.01673\t83\tJack Hammer Drill E.19.c jam 0,01673 226.736,40 3.793,30\n";

json snapshot() {
  return {{"items",
           {analisa("AHSP-1", "A.1.01.a.1", "1 m2 Pembersihan lahan Harga satuan Jumlah", "m2", "A.1.01 Pekerjaan Tanah"),
            analisa("AHSP-2", "A.3.01.1a.2", "1 m3 Pengerukan sedimen", "m3", "A.3.01")}}};
}

TEST(SusunSda, AnalisaDisusunDanHargaAcuannya) {
  const auto h = susun(snapshot(), RINCIAN, pelengkap());
  ASSERT_EQ(h.kode, 0) << h.galat;
  const json& sd = h.pustaka["sd"];
  auto komponen = [&](const json& baris) { return sd[baris[0].get<std::size_t>()]; };
  const json& manual = h.pustaka["ahsp"][0];
  EXPECT_EQ(manual[0], "A.1.01.a.1");
  EXPECT_EQ(manual[1], "1 m2 Pembersihan lahan");  // the table's headings are no description
  EXPECT_EQ(h.pustaka["divisi"][manual[3].get<std::size_t>()], "A.1 Pekerjaan Manual \xC2\xB7 A.1.01 Pekerjaan Tanah");
  ASSERT_EQ(manual[5].size(), 3u);
  EXPECT_EQ(komponen(manual[5][0]), json::array({"L.01", "Pekerja", "OH", "A"}));
  EXPECT_EQ(komponen(manual[5][2]), json::array({"E.19.c", "Jack Hammer Drill", "hari", "C"}));  // the code from the name
  // Per hour the same codes are other components, never priced per day.
  const json& mekanis = h.pustaka["ahsp"][1];
  EXPECT_EQ(h.pustaka["divisi"][mekanis[3].get<std::size_t>()], "A.3 \xC2\xB7 A.3.01");
  EXPECT_EQ(komponen(mekanis[5][0]), json::array({"L.01.j", "Pekerja", "OJ", "A"}));
  EXPECT_EQ(komponen(mekanis[5][2]), json::array({"E.19.c.j", "Jack Hammer Drill", "jam", "C"}));
  EXPECT_EQ(mekanis[5][2][1], 0.01673);

  // The printed prices, and the daily ones worked from them where no
  // daily price is printed.
  const json& harga = h.harga["harga"];
  EXPECT_EQ(harga["L.01.j"], json({{"harga", 21428.57}, {"kode_a4", "L.01"}, {"asal", "analisa A.3.01.1a.2"}, {"hal", 83}}));
  EXPECT_EQ(harga["L.01"]["harga"], 150000.0);  // 21.428,57 × 7 is 150.000 to the printed cent
  EXPECT_EQ(harga["L.01"]["konversi"], "OJ → OH × 7");
  EXPECT_EQ(harga["E.19.c"]["harga"], 1587154.8);
  EXPECT_EQ(harga["E.19.c"]["konversi"], "jam → hari × 7");
  EXPECT_EQ(h.pustaka["versi"], "SDA-UJI");
  EXPECT_EQ(h.pustaka["sumber"], "Lampiran uji");
}

TEST(SusunSda, YangTakPernahTerbitMenghentikanSusunan) {
  struct {
    const char* apa;
    std::string dari, ke;
    const char* galat;
  } kasus[] = {
      {"an amount that is not coefficient × price", "0,03346 21.428,57 717,00", "0,03346 21.428,57 817,00",
       "A.3.01.1a.2 (hal. 83): baris L.01: 0,03346 × 21428,57 bukan 817"},
      {"a component twice at two prices", "L\tl\tL.04\tMandor\tOJ\t0.00335\t83\t2 Mandor L.04 OJ 0,00335 32.142,86",
       "L\tl\tL.01\tMandor\tOJ\t0.00335\t83\t2 Mandor L.01 OJ 0,00335 32.142,86",
       "A.3.01.1a.2 (hal. 83): komponen L.01 tercantum dua kali dengan harga atau satuan lain"},
      {"a line without a component", "\tJack Hammer Drill E.19.c\tjam\t0.01673\t83\tJack Hammer Drill E.19.c jam",
       "\tJack Hammer Drill\tjam\t0.01673\t83\tJack Hammer Drill jam", "baris tanpa komponen \"Jack Hammer Drill\""},
      {"a coefficient read otherwise than printed", "\t0.03346\t83\t", "\t0.03364\t83\t",
       "baris L.01: koefisien terbaca 0,03364 lain dengan cetakannya 0,03346"},
  };
  for (const auto& k : kasus) {
    const auto h = susun(snapshot(), ganti(RINCIAN, k.dari, k.ke), pelengkap());
    EXPECT_EQ(h.kode, 1) << k.apa;
    EXPECT_NE(h.galat.find(k.galat), std::string::npos) << k.apa << "\n" << h.galat;
    EXPECT_TRUE(h.pustaka.is_null()) << k.apa;
  }

  // The snapshot's own reading of the lines must give the same
  // coefficients.
  json snap = snapshot();
  snap["items"][0]["laborComponents"] = {{{"code", "L.01"}, {"name", "Pekerja"}, {"unit", "OH"}, {"coefficient", 0.5},
                                          {"sourcePage", 52}, {"rawLine", "1 Pekerja L.01 OH 0,500"}}};
  const auto h = susun(snap, RINCIAN, pelengkap());
  EXPECT_NE(h.galat.find("A.1.01.a.1: koefisien rincian lain dengan snapshot"), std::string::npos) << h.galat;
}

TEST(SusunSda, PutusanPelengkapDanYangTakBerlakuLagi) {
  // A codeless line is named by the completion file.
  const std::string rincian = ganti(ganti(RINCIAN, "\tJack Hammer Drill + E.19.c\tHari", "\tJack Hammer\tHari"),
                                    "Jack Hammer Drill + \xE2\x8F\x8E 1   E.19.c", "Jack Hammer");
  auto h = susun(snapshot(), rincian, pelengkap());
  EXPECT_NE(h.galat.find("A.1.01.a.1 (hal. 52): baris tanpa komponen \"Jack Hammer\""), std::string::npos) << h.galat;
  json p = pelengkap();
  p["tanpa_kode"]["A.1.01.a.1"] = {{"Jack Hammer", "E.19.c"}};
  h = susun(snapshot(), rincian, p);
  ASSERT_EQ(h.kode, 0) << h.galat;
  EXPECT_EQ(h.pustaka["ahsp"][0][5].size(), 3u);

  // An analysis whose lines cannot be completed stays out of the library;
  // listed while it passes, it is refused.
  p = pelengkap();
  p["tidak_lengkap"]["A.1.01.a.1"] = "baris alat tanpa kode";
  h = susun(snapshot(), rincian, p);
  ASSERT_EQ(h.kode, 0) << h.galat;
  ASSERT_EQ(h.pustaka["ahsp"].size(), 1u);
  EXPECT_EQ(h.pustaka["ahsp"][0][0], "A.3.01.1a.2");
  h = susun(snapshot(), RINCIAN, p);
  EXPECT_NE(h.galat.find("A.1.01.a.1: tercatat tidak_lengkap tetapi lolos semua pemeriksaan"), std::string::npos) << h.galat;

  // The annex's own wrong amount: served with the note that says so, and
  // the note refused once the amount is right.
  const std::string salah = ganti(RINCIAN, "0,03346 21.428,57 717,00", "0,03346 21.428,57 7.170,00");
  p = pelengkap();
  p["hitungan_lampiran"]["A.3.01.1a.2"] = "Jumlah baris L.01 tercetak 7.170,00.";
  h = susun(snapshot(), salah, p);
  ASSERT_EQ(h.kode, 0) << h.galat;
  EXPECT_EQ(h.pustaka["ahsp"][1][4], "Jumlah baris L.01 tercetak 7.170,00.");
  h = susun(snapshot(), RINCIAN, p);
  EXPECT_NE(h.galat.find("tercatat di hitungan_lampiran tetapi jumlah tiap barisnya cocok"), std::string::npos) << h.galat;

  // A reading that swallowed the next pages keeps the analysis's own.
  std::string telan = RINCIAN;
  telan += "L\tm\tM.08.b.3\tTanah liat\tm3\t1.62\t1627\tTanah liat M.08.b.3 m3 1,6200 71.528,82 115.876,69\n";
  p = pelengkap();
  p["halaman"]["A.3.01.1a.2"] = {83};
  h = susun(snapshot(), telan, p);
  ASSERT_EQ(h.kode, 0) << h.galat;
  EXPECT_EQ(h.pustaka["ahsp"][1][5].size(), 3u);

  // Two analyses under one printed code are told apart by the completion
  // file.
  json snap = snapshot();
  snap["items"].push_back(analisa("AHSP-3", "A.3.01.1a.2", "Pemuatan gulma", "m3", "A.3.01"));
  std::string dua = std::string(RINCIAN) + "A\tAHSP-3\tA.3.01.1a.2\tm3\tSDA\t\n" +
                    "L\tl\tL.01\tPekerja\tOJ\t0.1\t83\t1 Pekerja L.01 OJ 0,1000 21.428,57 2.142,86\n";
  h = susun(snap, dua, pelengkap());
  EXPECT_NE(h.galat.find("A.3.01.1a.2 (AHSP-3): kode analisa tercantum dua kali"), std::string::npos) << h.galat;
  p = pelengkap();
  p["kode_id"]["AHSP-3"] = "A.3.01.1a.2-2";
  h = susun(snap, dua, p);
  ASSERT_EQ(h.kode, 0) << h.galat;
  EXPECT_EQ(h.pustaka["ahsp"][2][0], "A.3.01.1a.2-2");
}

}  // namespace
}  // namespace kestrova
