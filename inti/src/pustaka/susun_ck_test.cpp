// The buildings library's build tool on small tables of its own: what no
// published analysis does stops the build, naming the analysis, and nothing
// is written; what the completion file decides passes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "inti/src/lib/json_angka.hpp"

namespace kestrova {
namespace {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

struct Hasil {
  int kode;
  std::string galat;
  bool tertulis;
};

// One run of the tool on a published table, a completion file and a
// workbook extraction, each written as given.
Hasil susun(const json& terbit, const json& lengkap, const json& banding, const fs::path& simpan = {}) {
  static int ke = 0;
  const fs::path dir = fs::temp_directory_path() / ("susun_ck_uji_" + std::to_string(::getpid()) + "_" + std::to_string(++ke));
  fs::create_directories(dir);
  auto tulis = [&](const char* nama, const json& isi) {
    std::ofstream(dir / nama) << isi.dump();
    return (dir / nama).string();
  };
  const std::string a = tulis("terbit.json", terbit), b = tulis("lengkap.json", lengkap), c = tulis("banding.json", banding);
  const fs::path keluar = dir / "keluar.json", galat = dir / "galat.txt";
  const std::string perintah = std::string("'") + KESTROVA_SUSUN_CK + "' '" + a + "' '" + b + "' '" + c + "' '" +
                               keluar.string() + "' >/dev/null 2>'" + galat.string() + "'";
  const int st = std::system(perintah.c_str());
  std::ifstream g(galat);
  std::stringstream ss;
  ss << g.rdbuf();
  Hasil h{WIFEXITED(st) ? WEXITSTATUS(st) : -1, ss.str(), fs::exists(keluar)};
  if (!simpan.empty() && h.tertulis) fs::copy_file(keluar, simpan, fs::copy_options::overwrite_existing);
  fs::remove_all(dir);
  return h;
}

json komponen(const char* kode, const char* nama, const char* satuan, const char* jenis, const char* terbit = nullptr) {
  json k = {{"kode", kode}, {"nama", nama}, {"satuan", satuan}, {"jenis", jenis}};
  if (terbit) k["kode_terbit"] = terbit;
  return k;
}

json analisa(const char* kode, const char* uraian, const char* satuan, json baris) {
  return {{"kode", kode}, {"uraian", uraian}, {"satuan", satuan}, {"rujukan", ""}, {"baris", std::move(baris)}};
}

json baris(const char* komponen, double koef) { return {{"komponen", komponen}, {"koef", koef}}; }

json tabel(json analisa_) {
  return {{"sektor", "ck"},
          {"nama", "Cipta Karya"},
          {"komponen",
           {komponen("CK-A-0001", "Mandor", "OH", "A", "L.04"), komponen("CK-A-0002", "Pekerja", "OH", "A", "L.01"),
            komponen("CK-A-0003", "Tukang besi", "OH", "A", "L.02"),
            komponen("CK-B-0001", "Baja Tulangan Sirip (BjTS) diameter < 12 mm", "kg", "B"),
            komponen("CK-B-0002", "Baja Tulangan Polos (BjTP) diameter < 12 mm", "kg", "B"),
            komponen("CK-B-0003", "Kawat beton", "kg", "B"), komponen("CK-B-0004", "Keramik uk. 40 x 40 cm", "buah", "B"),
            komponen("CK-B-0005", "Keramik uk. 30 x 30 cm", "buah", "B"),
            komponen("CK-B-0006", "Semen Portland", "kg", "B"), komponen("CK-B-0007", "Pasir", "m3", "B"),
            komponen("CK-B-0008", "Pasir", "M3", "B"), komponen("CK-A-0004", "Pekerja", "OJ", "A", "L.01"),
            komponen("CK-C-0001", "Excavator", "jam", "C")}},
          {"analisa", std::move(analisa_)}};
}

json pelengkap() {
  return {{"versi", "CK-UJI"},
          {"label", "Uji"},
          {"divisi", {"Divisi 1", "Divisi 2", "Divisi 3"}},
          {"tenaga", {{"L.01", "Pekerja"}, {"L.02", "Tukang"}, {"L.04", "Mandor"}}},
          {"satuan_analisa", json::object()},
          {"pekerjaan", json::object()},
          {"banding",
           {{"kode", json::object()},
            {"gabungan", json::object()},
            {"terima", json::array()},
            {"tambal", json::object()},
            {"ganti_nama", json::object()},
            {"padanan", json::object()},
            {"uraian", json::object()}}},
          {"putusan", json::object()},
          {"keluarga",
           {{{"nama", "baja tulangan"}, {"memuat", {"bjts", "bjtp"}}}, {{"nama", "keramik"}, {"awal", {"keramik"}}}}},
          {"penulangan", {{"keluarga", "baja tulangan"}, {"koef_min", 1.02}, {"koef_maks", 1.05}}}};
}

// A kg of slab reinforcement as the workbook has it: one steel at 1,05.
json tulangan_sah() {
  return analisa("2.1.1", "1 kg Penulangan slab untuk BjTS diameter < 12 mm", "kg",
                 {baris("CK-A-0002", 0.007), baris("CK-A-0003", 0.007), baris("CK-A-0001", 0.0007),
                  baris("CK-B-0001", 1.05), baris("CK-B-0003", 0.015)});
}

json banding_kosong() { return {{"analisa", json::array()}}; }

TEST(SusunCk, AnalisaYangTakPernahTerbitMenghentikanSusunan) {
  struct {
    const char* apa;
    json analisa;
    const char* galat;
  } kasus[] = {
      {"a component listed twice",
       analisa("2.1.2", "1 kg Penulangan balok untuk BjTS diameter < 12 mm", "kg",
               {baris("CK-A-0003", 0.0016), baris("CK-A-0003", 0.0016), baris("CK-B-0001", 1.05)}),
       "susun_ck: analisa 2.1.2: komponen L.02 \"Tukang besi\" tercantum dua kali\n"},
      {"one material under two codes, named and measured alike",
       analisa("3.4.1", "Pengolahan 1 m3 tanah", "m3",
               {baris("CK-A-0002", 0.36), baris("CK-B-0007", 0.15), baris("CK-B-0008", 0.15)}),
       "susun_ck: analisa 3.4.1: komponen M.0008 \"Pasir\" tercantum dua kali\n"},
      {"two steels summed in one kg",
       analisa("2.1.3", "1 kg Penulangan slab untuk BjTS diameter < 12 mm", "kg",
               {baris("CK-A-0002", 0.007), baris("CK-B-0001", 1.02), baris("CK-B-0002", 1.02)}),
       "susun_ck: analisa 2.1.3: 2 bahan sekeluarga baja tulangan dijumlahkan (Baja Tulangan Sirip (BjTS) diameter < "
       "12 mm; Baja Tulangan Polos (BjTP) diameter < 12 mm); putuskan menurut uraiannya di berkas pelengkap\n"},
      {"two tile sizes at full cover",
       analisa("3.1.1", "Pemasangan 1 m2 lantai keramik 40 x 40 cm", "m2",
               {baris("CK-A-0002", 0.15), baris("CK-B-0004", 6.563), baris("CK-B-0005", 11.667),
                baris("CK-B-0006", 13.6)}),
       "susun_ck: analisa 3.1.1: 2 bahan sekeluarga keramik dijumlahkan (Keramik uk. 40 x 40 cm; Keramik uk. 30 x 30 "
       "cm); putuskan menurut uraiannya di berkas pelengkap\n"},
      {"a kg of reinforcement with 1,2 kg of steel",
       analisa("2.1.4", "1 kg Penulangan kolom untuk BjTP diameter < 12 mm", "kg",
               {baris("CK-A-0002", 0.016), baris("CK-B-0002", 1.2)}),
       "susun_ck: analisa 2.1.4: 1 kg penulangan harus memakai satu baris baja 1,02–1,05 kg, ada 1 baris (1,2)\n"},
      {"a kg of reinforcement without steel",
       analisa("2.1.5", "1 kg Penulangan kolom untuk BjTP diameter < 12 mm", "kg",
               {baris("CK-A-0002", 0.016), baris("CK-B-0003", 0.028)}),
       "susun_ck: analisa 2.1.5: 1 kg penulangan harus memakai satu baris baja 1,02–1,05 kg, ada 0 baris ()\n"},
  };
  for (const auto& k : kasus) {
    const auto h = susun(tabel({tulangan_sah(), k.analisa}), pelengkap(), banding_kosong());
    EXPECT_EQ(h.kode, 1) << k.apa;
    EXPECT_EQ(h.galat, k.galat) << k.apa;
    EXPECT_FALSE(h.tertulis) << k.apa;
  }
  // The sound table alone is built.
  const auto h = susun(tabel({tulangan_sah()}), pelengkap(), banding_kosong());
  EXPECT_EQ(h.kode, 0) << h.galat;
  EXPECT_TRUE(h.tertulis);
}

// What the completion file decides passes: a line of the published table
// left out by the analysis's description, and two materials of one family
// that the work uses both of.
TEST(SusunCk, PutusanPelengkapMeluluskan) {
  const json keramik = analisa("3.1.1", "Pemasangan 1 m2 lantai keramik 40 x 40 cm", "m2",
                               {baris("CK-A-0002", 0.15), baris("CK-B-0004", 6.563), baris("CK-B-0005", 11.667)});
  json p = pelengkap();
  p["putusan"]["3.1.1"] = {{"buang", {"CK-B-0005"}}};
  auto h = susun(tabel({keramik}), p, banding_kosong());
  EXPECT_EQ(h.kode, 0) << h.galat;
  p = pelengkap();
  p["keluarga"][1]["bukan_alternatif"] = {{"3.1.1", "dinding dan lantai"}};
  h = susun(tabel({keramik}), p, banding_kosong());
  EXPECT_EQ(h.kode, 0) << h.galat;
  // A decision about a line the analysis does not have is itself refused.
  p = pelengkap();
  p["putusan"]["3.1.1"] = {{"buang", {"CK-B-0006"}}};
  h = susun(tabel({keramik}), p, banding_kosong());
  EXPECT_EQ(h.galat, "susun_ck: putusan 3.1.1: analisa tidak memuat CK-B-0006\n");
}

// The workbook's entries go through the same checks: one that prices to its
// own unit price but lists Mandor twice is refused until the completion file
// names the line's trade; one that does not price, with no analysis of ours
// to stand for it, is refused until the completion file decides it.
TEST(SusunCk, EntriLembarKerjaDiperiksaSama) {
  auto l = [](const char* jenis, const char* nama, const char* satuan, double koef, double harga) {
    return json{{"jenis", jenis}, {"nama", nama}, {"satuan", satuan}, {"koef", koef}, {"harga", harga}};
  };
  // 1,1 × (0,0008 × 100.000 + 0,0004 × 200.000 + 0,00008 × 200.000 + 1,05 × 14.500) = 16.941,1
  json entri = {{"kode", "2.1.1a"},
                {"uraian", "1 kg penulangan slab untuk BjTS"},
                {"satuan", "kg"},
                {"harga_satuan", 16941.0},
                {"baris",
                 {l("A", "Pekerja", "OH", 0.0008, 100000), l("A", "Mandor", "OH", 0.0004, 200000),
                  l("A", "Mandor", "OH", 0.00008, 200000),
                  l("B", "Baja Tulangan Sirip (BjTS) diameter < 12 mm", "kg", 1.05, 14500)}}};
  const json banding = {{"analisa", {entri}}};
  auto h = susun(tabel({tulangan_sah()}), pelengkap(), banding);
  EXPECT_EQ(h.galat, "susun_ck: analisa 2.1.1a: komponen L.04 \"Mandor\" tercantum dua kali\n");
  json p = pelengkap();
  p["banding"]["ganti_nama"]["2.1.1a"] = {{"2", "Tukang besi"}};
  h = susun(tabel({tulangan_sah()}), p, banding);
  EXPECT_EQ(h.kode, 0) << h.galat;

  entri["harga_satuan"] = 20000.0;
  h = susun(tabel({tulangan_sah()}), p, json{{"analisa", {entri}}});
  EXPECT_EQ(h.galat, "susun_ck: analisa banding 2.1.1a tidak menghasilkan harga satuannya dan tidak diputus\n");
  EXPECT_FALSE(h.tertulis);
}

// Whether labour is paid by the day or by the hour is the published
// table's: the workbook prices its own figures, so a workbook entry that
// counts per day what the table prints per hour (the labour's coefficient
// equal to the hours of the machine beside it) is served per hour.
TEST(SusunCk, SatuanTenagaMenurutTabelTerbitan) {
  const json terbit = analisa("3.5.1", "1 m' Buis beton", "m'", {baris("CK-A-0004", 0.0459), baris("CK-C-0001", 0.0459)});
  const json entri = {{"kode", "3.5.1"},
                      {"uraian", "1 m' Buis beton"},
                      {"satuan", "m'"},
                      {"harga_satuan", 1.1 * (0.0459 * 100000 + 0.0459 * 500000)},
                      {"baris",
                       {{{"jenis", "A"}, {"nama", "Pekerja"}, {"satuan", "OH"}, {"koef", 0.0459}, {"harga", 100000}},
                        {{"jenis", "C"}, {"nama", "Excavator"}, {"satuan", "jam"}, {"koef", 0.0459}, {"harga", 500000}}}}};
  const fs::path keluar = fs::temp_directory_path() / ("susun_ck_tenaga_" + std::to_string(::getpid()) + ".json");
  const auto h = susun(tabel({tulangan_sah(), terbit}), pelengkap(), json{{"analisa", {entri}}}, keluar);
  ASSERT_EQ(h.kode, 0) << h.galat;
  std::ifstream f(keluar);
  const json pustaka = json::parse(f);
  fs::remove(keluar);
  for (const auto& e : pustaka["ahsp"])
    if (e[0] == "3.5.1") {
      ASSERT_EQ(e[5].size(), 2u);
      EXPECT_EQ(pustaka["sd"][e[5][0][0].get<std::size_t>()], json::array({"L.01.j", "Pekerja", "OJ"}));
    }
}

// A completion file without a part the checks need stops the build with
// what was missing, and writes nothing.
TEST(SusunCk, BerkasTakBerbentukDitolak) {
  json p = pelengkap();
  p.erase("keluarga");
  const auto h = susun(tabel({tulangan_sah()}), p, banding_kosong());
  EXPECT_EQ(h.kode, 1);
  EXPECT_TRUE(h.galat.starts_with("susun_ck: berkas masukan tidak sesuai bentuknya: ")) << h.galat;
  EXPECT_NE(h.galat.find("keluarga"), std::string::npos) << h.galat;
  EXPECT_FALSE(h.tertulis);
}

}  // namespace
}  // namespace kestrova
