#include "inti/src/boq/periksa.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <tuple>

#include "inti/src/format/baca_lembar.hpp"
#include "inti/src/rab/uji_bantu.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {
namespace {

// The reply of BalasanUtuhDenganBanyakKandidat, written by the check before
// its rows were moved instead of copied; since then a full match in another
// unit (row 5) stays a proposal and every suggestion in another unit than
// its row's is marked; and since an excavation no longer offers a fill
// (another kind of work), nor a hard or rocky ground at the plain one's
// score.
const char* const BALASAN =
    R"j({"bagian":2,"baris":[{"baris":2,"cek":[],"jenis":"bagian","no":"I","uraian":"PEKERJAAN TANAH"},)j"
    R"j({"baris":3,"cek":[],"jenis":"pekerjaan","no":"1","pilih":"A.2.3.1.1","satuan":"m3","uraian":"Galian tanah","usulan":[{"cocok":100,"kode":"A.2.3.1.1","satuan":"m3","uraian":"Galian tanah biasa sedalam s.d. 1 m"},{"cocok":100,"kode":"A.2.3.1.6","satuan":"m3","uraian":"Buang tanah bekas galian"},{"cocok":88,"kode":"A.2.3.1.3","satuan":"m3","uraian":"Galian tanah berbatu"},{"cocok":88,"kode":"A.2.3.1.2","satuan":"m3","uraian":"Galian tanah keras sedalam s.d. 1 m"}],"volume":10.0},)j"
    R"j({"baris":4,"cek":[],"jenis":"pekerjaan","no":"2","pilih":"A.4.1.1.5","satuan":"m3","uraian":"Beton K-225 untuk kolom","usulan":[{"cocok":100,"kode":"A.4.1.1.5","satuan":"m3","uraian":"Beton mutu fc 20 MPa"},{"cocok":44,"kode":"A.4.1.1.7","satuan":"m3","uraian":"Beton mutu fc 25 MPa"}],"volume":4.5},)j"
    R"j({"baris":5,"beda_satuan":true,"cek":["volume 0","nomor loncat dari 2 ke 4 — ada baris terlewat?"],"jenis":"pekerjaan","no":"4","pilih":null,"satuan":"m2","uraian":"Pasangan batu kali 1 pc : 4 ps","usulan":[{"cocok":100,"kode":"A.4.4.1.2","satuan":"m3","satuan_lain":true,"uraian":"Pasangan batu kali 1 pc : 4 ps"}],"volume":0.0},)j"
    R"j({"baris":6,"cek":["uraian & satuan sama dengan baris 3"],"jenis":"pekerjaan","no":"","pilih":"A.2.3.1.1","satuan":"M3","uraian":"galian TANAH","usulan":[{"cocok":100,"kode":"A.2.3.1.1","satuan":"m3","uraian":"Galian tanah biasa sedalam s.d. 1 m"},{"cocok":100,"kode":"A.2.3.1.6","satuan":"m3","uraian":"Buang tanah bekas galian"},{"cocok":88,"kode":"A.2.3.1.3","satuan":"m3","uraian":"Galian tanah berbatu"},{"cocok":88,"kode":"A.2.3.1.2","satuan":"m3","uraian":"Galian tanah keras sedalam s.d. 1 m"}],"volume":2.0},)j"
    R"j({"baris":7,"cek":[],"jenis":"pekerjaan","no":"","pilih":null,"satuan":"zak","uraian":"Semen","usulan":[],"volume":3.0},)j"
    R"j({"baris":9,"cek":["kolom volume berisi \"ls\" (bukan angka) sehingga dianggap judul bagian — bila ini pekerjaan, betulkan volumenya di sumber"],"jenis":"bagian","no":"II","uraian":"PEKERJAAN LAIN"},)j"
    R"j({"baris":10,"cek":[],"jenis":"pekerjaan","no":"1","pilih":"A.4.4.2.1","satuan":"m2","uraian":"Plesteran dinding 1 pc : 4 ps tebal 15 mm","usulan":[{"cocok":64,"kode":"A.4.4.2.1","satuan":"m2","uraian":"Plesteran dinding"},{"cocok":36,"kode":"A.4.4.1.2","satuan":"m3","satuan_lain":true,"uraian":"Pasangan batu kali 1 pc : 4 ps"}],"volume":12.0}],"beda_satuan":1,"berusulan":4,"dilewati":[{"baris":8,"uraian":"Jumlah Pekerjaan I"}],"pekerjaan":6,"pustaka":"Uji 2026","ragu":3,"tersembunyi":0})j";

const BarisSel JUDUL = {{"No", "Uraian Pekerjaan", "Sat", "Vol"}};
const PetaBoq PETA{0, 1, 2, 3, 1};

BarisSel dengan_judul(BarisSel isi) {
  BarisSel b = JUDUL;
  b.insert(b.end(), isi.begin(), isi.end());
  return b;
}

json periksa(const BarisSel& b, const PetaBoq& p = PETA, const Pustaka* pustaka = nullptr) {
  auto r = periksa_baris_boq(b, p, pustaka);
  EXPECT_TRUE(r) << r.error();
  return r ? json::parse(*r) : json();
}

// The operation's reply read back as the tree the client gets.
Bantu<json> periksa_operasi(Db& db, const json& args) {
  auto r = impor_periksa(db, args);
  if (!r) return std::unexpected(r.error());
  return json::parse(r->isi);
}

// A library put together here, so that no test depends on the built-in
// sample entries.
void tambah_entri(Pustaka& p, std::string kode, std::string uraian, std::string satuan) {
  p.uraian_normal.push_back(normalisasi_uraian(uraian));
  p.ahsp.push_back({std::move(kode), std::move(uraian), std::move(satuan), "", {}});
}

Pustaka pustaka_uji() {
  Pustaka p;
  p.sektor = "ck";
  p.versi = "Uji 2026";
  auto entri = [&](std::string kode, std::string uraian, std::string satuan) {
    tambah_entri(p, std::move(kode), std::move(uraian), std::move(satuan));
  };
  entri("A.2.3.1.1", "Galian tanah biasa sedalam s.d. 1 m", "m3");
  entri("A.2.3.1.4", "Urugan pasir", "m3");
  entri("A.4.1.1.5", "Beton mutu fc 20 MPa", "m3");
  entri("A.4.1.1.7", "Beton mutu fc 25 MPa", "m3");
  entri("A.4.4.1.1", "Pemasangan dinding bata merah", "m2");
  entri("A.4.4.2.1", "Plesteran dinding", "m2");
  return p;
}

TEST(PeriksaBoq, JenisDanPeringatanTiapBaris) {
  const BarisSel lembar = dengan_judul({
      {"I", "PEKERJAAN PERSIAPAN", "", ""},                          // 2
      {"1.", "Pembersihan lapangan", "m2", "1.250,5"},               // 3
      {"2", "Pengukuran dan bouwplank", "ls", "1"},                  // 4
      {"4)", "Papan nama proyek", "", "0"},                          // 5
      {"", "Jumlah Pekerjaan I", "", "12.000.000"},                  // 6
      {"II.", "Sub Total", "", ""},                                  // 7
      {"II", "PEKERJAAN TANAH", "", "-"},                            // 8
      {"A-1", "Galian tanah", "m3", "10"},                           // 9
      {"", "Urugan pasir", "m3", "2"},                               // 10
      {"A-2", "  galian TANAH ", "M3", "5"},                         // 11
      {"IV", "Pemadatan tanah", "m3", "3"},                          // 12
      {"3", "Buang tanah", "m3", "3,5"},                             // 13
      {"20240", "Timbunan", "m3", "1"},                              // 14
      {"1.5", "Perataan", "m2", "1"},                                // 15
      {"III", "PEKERJAAN LAIN", "", "ls"},                           // 16
      {"", "Pembersihan lapangan", "m2", "3"},                       // 17
      {"", "Total station survey", "hari", "2"},                     // 18
      {"", "", "m2", "5"},                                           // 19
      {"9", "-- PPN 11%", "", "1.000"},                              // 20
      {"1"},                                                         // 21 (short row)
  });
  json r = periksa(lembar);

  struct Kasus {
    int baris;
    std::string jenis, no, uraian;
    json cek;
  };
  const std::string loncat = " — ada baris terlewat?";
  std::vector<Kasus> kasus = {
      {2, "bagian", "I", "PEKERJAAN PERSIAPAN", json::array()},
      {3, "pekerjaan", "1.", "Pembersihan lapangan", json::array()},
      {4, "pekerjaan", "2", "Pengukuran dan bouwplank", json::array()},
      {5, "pekerjaan", "4)", "Papan nama proyek", {"satuan kosong", "volume 0", "nomor loncat dari 2 ke 4" + loncat}},
      {8, "bagian", "II", "PEKERJAAN TANAH",
       {"kolom volume berisi \"-\" (bukan angka) sehingga dianggap judul bagian — bila ini pekerjaan, betulkan "
        "volumenya di sumber"}},
      // Numbering restarts after a heading; a row without number keeps the sequence.
      {9, "pekerjaan", "A-1", "Galian tanah", json::array()},
      {10, "pekerjaan", "", "Urugan pasir", json::array()},
      {11, "pekerjaan", "A-2", "galian TANAH", {"uraian & satuan sama dengan baris 9"}},
      {12, "pekerjaan", "IV", "Pemadatan tanah", json::array()},
      {13, "pekerjaan", "3", "Buang tanah", json::array()},
      {14, "pekerjaan", "20240", "Timbunan", json::array()},
      {15, "pekerjaan", "1.5", "Perataan", {"nomor loncat dari 3 ke 5" + loncat}},
      {16, "bagian", "III", "PEKERJAAN LAIN",
       {"kolom volume berisi \"ls\" (bukan angka) sehingga dianggap judul bagian — bila ini pekerjaan, betulkan "
        "volumenya di sumber"}},
      // The same pair under another heading is no duplicate.
      {17, "pekerjaan", "", "Pembersihan lapangan", json::array()},
      {21, "bagian", "1", "", json::array()},
  };
  kasus.pop_back();  // row 21 has no description: ignored (checked by the count below)
  ASSERT_EQ(r["baris"].size(), kasus.size()) << r.dump(1);
  for (std::size_t i = 0; i < kasus.size(); ++i) {
    const json& b = r["baris"][i];
    SCOPED_TRACE("baris " + std::to_string(kasus[i].baris));
    EXPECT_EQ(b["baris"], kasus[i].baris);
    EXPECT_EQ(b["jenis"], kasus[i].jenis);
    EXPECT_EQ(b["no"], kasus[i].no);
    EXPECT_EQ(b["uraian"], kasus[i].uraian);
    EXPECT_EQ(b["cek"], kasus[i].cek);
  }
  EXPECT_EQ(r["baris"][1]["volume"], 1250.5);
  EXPECT_EQ(r["baris"][1]["satuan"], "m2");
  EXPECT_EQ(r["baris"][7]["satuan"], "M3");  // case kept
  EXPECT_EQ(r["baris"][3]["volume"], 0);
  EXPECT_EQ(r["pekerjaan"], 11);
  EXPECT_EQ(r["bagian"], 3);
  EXPECT_EQ(r["ragu"], 5);
  EXPECT_EQ(r["berusulan"], 0);
  EXPECT_EQ(r["pustaka"], nullptr);
  // Total words are tested on the first letters only: the survey goes too.
  EXPECT_EQ(r["dilewati"], json::parse(R"([{"baris":6,"uraian":"Jumlah Pekerjaan I"},{"baris":7,"uraian":"Sub Total"},
    {"baris":18,"uraian":"Total station survey"},{"baris":20,"uraian":"-- PPN 11%"}])"));
  for (const auto& b : r["baris"])
    if (b["jenis"] == "pekerjaan") {
      EXPECT_EQ(b["usulan"], json::array());
      EXPECT_EQ(b["pilih"], nullptr);
    }
}

// A volume past its bound is shown on its row already; applying the rows
// is refused with the same words.
TEST(PeriksaBoq, VolumeDiLuarBatasDitandai) {
  json r = periksa(dengan_judul({{"1", "Galian tanah", "m3", "1.000.000.000"},
                                 {"2", "Urugan pasir", "m3", "1.000.000.001"},
                                 {"3", "Beton", "m3", "1e308"}}));
  ASSERT_EQ(r["baris"].size(), 3u) << r.dump();
  EXPECT_EQ(r["baris"][0]["cek"], json::array());
  for (int i : {1, 2}) {
    EXPECT_EQ(r["baris"][i]["jenis"], "pekerjaan");
    EXPECT_EQ(r["baris"][i]["cek"], json::array({"Volume terlalu besar: paling besar 1.000.000.000"})) << i;
  }
}

TEST(PeriksaBoq, BarisJudulDanPetaKolom) {
  const BarisSel lembar = {{"DAFTAR KUANTITAS", "", "", ""},
                           {"Galian", "m3", "", "7"},
                           {"No", "Uraian", "Sat", "Vol"},
                           {"", "", "Urugan", "m3", "2"}};
  // Everything up to the header row is never read; rows keep their sheet numbers.
  PetaBoq p{-1, 2, 3, 4, 3};
  json r = periksa(lembar, p);
  ASSERT_EQ(r["baris"].size(), 1u);
  EXPECT_EQ(r["baris"][0]["baris"], 4);
  EXPECT_EQ(r["baris"][0]["uraian"], "Urugan");
  EXPECT_EQ(r["baris"][0]["no"], "");
  // baris_mulai 0 reads from the first row.
  EXPECT_EQ(periksa(lembar, {-1, 0, 1, 3, 0})["baris"][1]["baris"], 2);

  const std::string tidak_ada =
      "Tidak ada baris pekerjaan (berisi volume angka) dengan pemetaan kolom ini. Periksa kolom volume dan baris "
      "judul.";
  EXPECT_EQ(periksa_baris_boq(lembar, {-1, 2, 3, 4, 4}, nullptr).error(), tidak_ada);  // header past the end
  EXPECT_EQ(periksa_baris_boq(lembar, {-1, 2, 3, 4, 40}, nullptr).error(), tidak_ada);
  EXPECT_EQ(periksa_baris_boq(lembar, {-1, 0, 1, 2, 1}, nullptr).error(), tidak_ada);  // only headings

  struct {
    json peta;
    int64_t no, uraian, satuan, volume, mulai;
  } ok[] = {
      {{{"kol_no", 0}, {"kol_uraian", 1}, {"kol_satuan", 2}, {"kol_volume", 3}, {"baris_mulai", 2}}, 0, 1, 2, 3, 2},
      {{{"kol_no", -1}, {"kol_uraian", 1}, {"kol_satuan", 2.0}, {"kol_volume", 3}, {"baris_mulai", "2"}}, -1, 1, -1, 3, 1},
      {{{"kol_no", "0"}, {"kol_uraian", 1}, {"kol_satuan", nullptr}, {"kol_volume", 3}, {"baris_mulai", -4}}, -1, 1, -1, 3, 1},
  };
  for (const auto& k : ok) {
    auto r2 = baca_peta_boq(k.peta);
    ASSERT_TRUE(r2) << k.peta.dump();
    EXPECT_EQ(std::tuple(r2->kol_no, r2->kol_uraian, r2->kol_satuan, r2->kol_volume, r2->baris_mulai),
              std::tuple(k.no, k.uraian, k.satuan, k.volume, k.mulai))
        << k.peta.dump();
  }
  for (json salah : {json{{"kol_uraian", 1}}, json{{"kol_uraian", 1.0}, {"kol_volume", 3}},
                     json{{"kol_uraian", -1}, {"kol_volume", 3}}, json{{"kol_uraian", "1"}, {"kol_volume", 3}}, json()})
    EXPECT_EQ(baca_peta_boq(salah).error(), "Pilih kolom uraian pekerjaan dan kolom volume.") << salah.dump();
}

TEST(PeriksaBoq, NomorUrutDanBarisJumlah) {
  struct {
    const char* no;
    std::optional<int> n;
  } nomor[] = {{"1.", 1}, {"1.2", 2}, {"A-3", 3}, {"4)", 4}, {" 12.) ", 12}, {"2.1.10", 10}, {"B 7", 7},
               {"IV", std::nullopt}, {"", std::nullopt}, {"20240", std::nullopt}, {"1.a", std::nullopt},
               {"9999", 9999}, {"3a", 3}};
  for (const auto& k : nomor) EXPECT_EQ(nomor_urut_boq(k.no), k.n) << k.no;

  struct {
    const char* uraian;
    bool jumlah;
  } total[] = {{"JUMLAH PEKERJAAN I", true}, {"Subtotal", true}, {"sub total bagian", true},
               {"1. Pajak", true},          {"(Rekapitulasi)", true}, {"Dibulatkan", true},
               {"Pembulatan", true},        {"Terbilang: satu juta", true}, {"ÉTotal", false},
               {"Jumlahan", true},          {"Pekerjaan jumlah", false},   {"Subkon", false},
               {"Tot al", false},           {"PPN", true},                 {"12345", false}};
  for (const auto& k : total) EXPECT_EQ(baris_jumlah(k.uraian), k.jumlah) << k.uraian;
}

TEST(PeriksaBoq, AmbangPilihanUsulan) {
  // Only a first suggestion in the line's own unit is chosen; one that
  // would be chosen but for its unit is held back as a proposal.
  struct {
    uint32_t cocok;
    const char *satuan_usul, *satuan_baris;
    bool dipilih, tertahan;
  } kasus[] = {
      {44, "m3", "m3", false, false}, {45, "m3", "m3", true, false},  {45, "m2", "m3", false, true},
      {59, "M³", "m3", true, false},  {59, "m2", "m3", false, true},  {59, "", "", false, true},
      {60, "m2", "m3", false, true},  {60, "", "", false, true},      {100, "ls", "", false, true},
      {73, "m2", "kg", false, true},  {100, "m3", "m3", true, false}, {100, "m'", "m", true, false},
      {100, "unit", "bh", true, false}, {100, "buah", "m'", false, true}, {0, "m3", "m3", false, false},
      {44, "m2", "kg", false, false},
  };
  for (const auto& k : kasus) {
    std::vector<UsulAhsp> u = {{"A.1", "Galian", k.satuan_usul, k.cocok}, {"A.2", "Lain", k.satuan_baris, 99}};
    auto p = pilih_usulan(u, k.satuan_baris);
    EXPECT_EQ(p.has_value(), k.dipilih) << k.cocok << " " << k.satuan_usul << "/" << k.satuan_baris;
    if (p) EXPECT_EQ(*p, "A.1");  // only the first suggestion counts
    EXPECT_EQ(tertahan_satuan(u, k.satuan_baris), k.tertahan) << k.cocok << " " << k.satuan_usul << "/" << k.satuan_baris;
  }
  EXPECT_EQ(pilih_usulan({}, "m3"), std::nullopt);
  EXPECT_FALSE(tertahan_satuan({}, "m3"));
}

TEST(PeriksaBoq, UsulanDariPustaka) {
  const Pustaka p = pustaka_uji();
  json r = periksa(dengan_judul({{"1", "Galian tanah biasa sedalam s.d. 1 m", "m3", "10"},
                                 {"2", "Beton K-225", "m3", "4"},
                                 {"3", "Pemasangan dinding bata merah", "m3", "8"},
                                 {"4", "Pengadaan genset kantor", "unit", "1"}}),
                   PETA, &p);
  EXPECT_EQ(r["pustaka"], "Uji 2026");
  const json& galian = r["baris"][0];
  ASSERT_FALSE(galian["usulan"].empty());
  EXPECT_EQ(galian["usulan"][0],
            json({{"kode", "A.2.3.1.1"}, {"uraian", "Galian tanah biasa sedalam s.d. 1 m"}, {"satuan", "m3"},
                  {"cocok", 100}}));
  EXPECT_EQ(galian["pilih"], "A.2.3.1.1");
  // The old K grade is looked up as the nearest f'c grade of the library.
  ASSERT_FALSE(r["baris"][1]["usulan"].empty());
  EXPECT_EQ(r["baris"][1]["usulan"][0]["kode"], "A.4.1.1.5");
  // A full match in another unit stays a proposal, marked as such; the
  // BoQ's unit stays in the row.
  const json& bata = r["baris"][2];
  EXPECT_EQ(bata["pilih"], nullptr);
  EXPECT_EQ(bata["beda_satuan"], true);
  EXPECT_EQ(bata["satuan"], "m3");
  ASSERT_FALSE(bata["usulan"].empty());
  EXPECT_EQ(bata["usulan"][0]["kode"], "A.4.4.1.1");
  EXPECT_EQ(bata["usulan"][0]["satuan"], "m2");
  EXPECT_EQ(bata["usulan"][0]["satuan_lain"], true);
  EXPECT_FALSE(galian["usulan"][0].contains("satuan_lain"));
  EXPECT_FALSE(galian.contains("beda_satuan"));
  EXPECT_EQ(r["baris"][3]["usulan"], json::array());
  EXPECT_EQ(r["baris"][3]["pilih"], nullptr);
  EXPECT_EQ(r["berusulan"], 2);
  EXPECT_EQ(r["beda_satuan"], 1);
  for (const auto& b : r["baris"]) EXPECT_LE(b["usulan"].size(), 4u);
}

// The whole reply, as the check
// wrote it before its rows were moved into the reply instead of copied and
// before the suggestions were cut to the first four without sorting the
// rest: every kind of row, lines with many candidates, a duplicate and one
// without suggestion.
TEST(PeriksaBoq, BalasanUtuhDenganBanyakKandidat) {
  Pustaka p = pustaka_uji();
  for (auto [kode, uraian, satuan] : {std::tuple{"A.2.3.1.2", "Galian tanah keras sedalam s.d. 1 m", "m3"},
                                      {"A.2.3.1.3", "Galian tanah berbatu", "m3"},
                                      {"A.2.3.1.5", "Urugan tanah kembali bekas galian", "m3"},
                                      {"A.2.3.1.6", "Buang tanah bekas galian", "m3"},
                                      {"A.2.3.1.7", "Galian tanah dengan alat mekanis", "m3"},
                                      {"A.4.4.1.2", "Pasangan batu kali 1 pc : 4 ps", "m3"}})
    tambah_entri(p, kode, uraian, satuan);
  auto r = periksa_baris_boq(dengan_judul({{"I", "PEKERJAAN TANAH", "", ""},
                                            {"1", "Galian tanah", "m3", "10"},
                                            {"2", "Beton K-225 untuk kolom", "m3", "4,5"},
                                            {"4", "Pasangan batu kali 1 pc : 4 ps", "m2", "0"},
                                            {"", "galian TANAH", "M3", "2"},
                                            {"", "Semen", "zak", "3"},
                                            {"", "Jumlah Pekerjaan I", "", "1.000"},
                                            {"II", "PEKERJAAN LAIN", "", "ls"},
                                            {"1", "Plesteran dinding 1 pc : 4 ps tebal 15 mm", "m2", "12"}}),
                              PETA, &p);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, BALASAN);
}

// The library's word index outlives one check: a check after an entry of
// the library was edited suggests from the edited entry.
TEST(PeriksaBoq, UsulanMengikutiPustakaYangDiubah) {
  Pustaka p = pustaka_uji();
  const BarisSel lembar = dengan_judul({{"1", "Urugan pasir", "m3", "5"}, {"2", "Pasangan batu kali", "m3", "2"}});
  json r = periksa(lembar, PETA, &p);
  EXPECT_EQ(r["baris"][0]["pilih"], "A.2.3.1.4");
  EXPECT_EQ(r["baris"][1]["usulan"], json::array());
  p.ahsp[1].uraian = "Pasangan batu kali 1 pc : 4 ps";
  p.ahsp[1].kode = "A.4.4.1.2";
  p.uraian_normal[1] = normalisasi_uraian(p.ahsp[1].uraian);
  r = periksa(lembar, PETA, &p);
  EXPECT_EQ(r["baris"][0]["usulan"], json::array());
  EXPECT_EQ(r["baris"][0]["pilih"], nullptr);
  EXPECT_EQ(r["baris"][1]["pilih"], "A.4.4.1.2");
}

struct PeriksaOperasi : uji::RuangKerja {};

TEST_F(PeriksaOperasi, UnggahanLembarDanGalat) {
  proyek("p1");
  sql("UPDATE proyek SET sektor = 'zz'");  // a sector without library
  const json peta = {{"kol_no", 0}, {"kol_uraian", 1}, {"kol_satuan", 2}, {"kol_volume", 3}, {"baris_mulai", 1}};
  auto r = periksa_operasi(db, {{"proyek_id", "p1"},
                              {"teks", "No\tUraian\tSat\tVol\n1\tGalian\tm3\t2,5\n"},
                              {"lembar", "Tidak ada"},
                              {"peta", peta}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["baris"][0]["volume"], 2.5);
  EXPECT_EQ((*r)["pustaka"], nullptr);
  EXPECT_EQ((*r)["baris"][0]["usulan"], json::array());

  struct {
    json args;
    std::string galat;
  } kasus[] = {
      {{{"teks", "a"}}, "Proyek wajib diisi."},
      {{{"proyek_id", "p9"}, {"teks", "a"}, {"peta", peta}}, "Proyek tidak ditemukan."},
      {{{"proyek_id", "p1"}, {"teks", "No\tUraian\n1\tGalian"}}, "Pilih kolom uraian pekerjaan dan kolom volume."},
      {{{"proyek_id", "p1"}, {"teks", "No\tUraian\tSat\tVol\n1\tI. PERSIAPAN\t\t"}, {"peta", peta}},
       "Tidak ada baris pekerjaan (berisi volume angka) dengan pemetaan kolom ini. Periksa kolom volume dan baris "
       "judul."},
  };
  for (const auto& k : kasus) {
    auto g = periksa_operasi(db, k.args);
    ASSERT_FALSE(g) << k.args.dump();
    EXPECT_EQ(g.error(), k.galat) << k.args.dump();
  }
  // A sheet is chosen by its exact name.
  json tabel = {{"proyek_id", "p1"},
                {"tabel", json::array({json::array({"Uraian", "Vol"}), json::array({"Galian", "3"})})},
                {"nama_lembar", "BoQ"},
                {"peta", {{"kol_uraian", 0}, {"kol_volume", 1}}}};
  tabel["lembar"] = "BoQ";
  auto t = periksa_operasi(db, tabel);
  ASSERT_TRUE(t) << t.error();
  EXPECT_EQ((*t)["baris"][0]["satuan"], "");
  EXPECT_EQ((*t)["baris"][0]["cek"], json({"satuan kosong"}));
}

// A sample file beside the reader (uji/README.md there), read as uploaded.
Bantu<std::vector<LembarBaca>> baca_contoh(const std::string& nama) {
  std::ifstream f(std::string(KESTROVA_SUMBER) + "/inti/src/format/uji/" + nama, std::ios::binary);
  std::stringstream isi;
  isi << f.rdbuf();
  return baca_lembar(isi.str(), nama, false);
}

// One bill of quantities as a spreadsheet program saves it in each form a
// user sends (uji/README.md beside the reader): the column-number row
// under the header is no work item, whether the header row given is the
// title row or the number row below it, and the description of two lines
// is one work item.
TEST(PeriksaBoq, BerkasProgramSpreadsheet) {
  for (std::string nama : {"boq-nomor.xlsx", "boq-nomor.ods", "boq-nomor.csv", "boq-nomor-unicode.txt",
                           "boq-nomor-utf16be.csv"})
    for (int64_t judul : {3, 4}) {
      SCOPED_TRACE(nama + " judul " + std::to_string(judul));
      auto lembar = baca_contoh(nama);
      ASSERT_TRUE(lembar) << lembar.error();
      auto r = periksa(lembar->front().baris, {0, 1, 2, 3, judul});
      std::vector<std::tuple<std::string, std::string, std::string, double>> baris;
      for (const auto& b : r["baris"])
        baris.emplace_back(b["jenis"], b["no"], b["uraian"], b.value("volume", 0.0));
      EXPECT_EQ(baris, (decltype(baris){{"bagian", "I", "PEKERJAAN PERSIAPAN", 0},
                                        {"pekerjaan", "1", "Pembersihan lapangan", 150},
                                        {"pekerjaan", "2", "Pengukuran dan pemasangan bouwplank", 60},
                                        {"bagian", "III", "PEKERJAAN BETON", 0},
                                        {"pekerjaan", "3.1", "Beton sloof 15/20 cm,\nmutu K-225", 4.5},
                                        {"pekerjaan", "3.2", "Beton kolom 20/20", 3}}));
      EXPECT_EQ(r["ragu"], 0);
      EXPECT_EQ(r["dilewati"].size(), 1u);
    }
}

// A bill of two printed pages as each program form holds it: the header
// and column numbers repeated on the second page are no section, and the
// hidden row of a cancelled item comes as hidden, counted nowhere, and
// leaves the numbering of the rows around it alone. The CSV cannot say that
// a row was hidden, so there it is an item like the others.
TEST(PeriksaBoq, HalamanBerulangDanBarisTersembunyi) {
  using Baris = std::tuple<std::string, std::string, std::string, double, bool>;
  for (std::string nama : {"boq-halaman.xlsx", "boq-halaman.xls", "boq-halaman.ods", "boq-halaman.csv"})
    for (int64_t judul : {2, 3}) {
      SCOPED_TRACE(nama + " judul " + std::to_string(judul));
      auto lembar = baca_contoh(nama);
      ASSERT_TRUE(lembar) << lembar.error();
      auto hasil = periksa_lembar_boq(lembar->front(), {0, 1, 2, 3, judul}, nullptr);
      ASSERT_TRUE(hasil) << hasil.error();
      const json r = json::parse(*hasil);
      const bool csv = nama.ends_with(".csv");
      std::vector<Baris> baris;
      for (const auto& b : r["baris"])
        baris.emplace_back(b["jenis"], b["no"], b["uraian"], b.value("volume", 0.0), b.value("tersembunyi", false));
      EXPECT_EQ(baris, (std::vector<Baris>{{"bagian", "I", "PEKERJAAN PERSIAPAN", 0, false},
                                           {"pekerjaan", "1", "Pembersihan lapangan", 150, false},
                                           {"pekerjaan", "2", "Pengukuran dan pemasangan bouwplank", 60, false},
                                           {"pekerjaan", "3", "Direksi keet (batal)", 12, !csv},
                                           {"pekerjaan", "3", "Direksi keet", 18, false},
                                           {"bagian", "II", "PEKERJAAN TANAH", 0, false},
                                           {"pekerjaan", "1", "Galian tanah pondasi", 24.5, false},
                                           {"pekerjaan", "2", "Urugan pasir bawah pondasi", 3.2, false}}));
      EXPECT_EQ(r["bagian"], 2);
      EXPECT_EQ(r["pekerjaan"], csv ? 6 : 5);
      EXPECT_EQ(r["tersembunyi"], csv ? 0 : 1);
      EXPECT_EQ(r["baris"][3]["cek"],
                csv ? json::array()
                    : json({"baris ini disembunyikan di file — tidak ikut dimasukkan kecuali dicentang"}));
      // Only the CSV, which shows the cancelled row, sees item 3 twice.
      EXPECT_EQ(r["ragu"], csv ? 1 : 0);
      EXPECT_EQ(r["dilewati"].size(), 2u);
    }
}

// The whole reply of a sheet with rows its file hides (an item with a
// suggestion in another unit, a section, a total), as the check wrote it
// when it still built the reply as a tree: the text written row by row is
// the same bytes.
TEST(PeriksaBoq, BalasanUtuhBarisTersembunyi) {
  Pustaka p = pustaka_uji();
  tambah_entri(p, "A.9.1", "Direksi keet papan", "m2");
  const LembarBaca lembar{"BoQ",
                          dengan_judul({{"1", "Galian tanah", "m3", "10"},
                                        {"2", "Direksi keet \"batal\"", "ls", "1,5"},
                                        {"", "PEKERJAAN TERSEMBUNYI", "", ""},
                                        {"", "Jumlah tersembunyi", "", "3"},
                                        {"2", "Urugan pasir", "m3", "2"},
                                        {"3", "Galian tanah biasa", "", "-3"}}),
                          {{2, 4}}};
  auto r = periksa_lembar_boq(lembar, PETA, &p);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r,
            R"j({"bagian":0,"baris":[{"baris":2,"cek":[],"jenis":"pekerjaan","no":"1","pilih":"A.2.3.1.1","satuan":"m3","uraian":"Galian tanah","usulan":[{"cocok":100,"kode":"A.2.3.1.1","satuan":"m3","uraian":"Galian tanah biasa sedalam s.d. 1 m"}],"volume":10.0},)j"
            R"j({"baris":3,"beda_satuan":true,"cek":["baris ini disembunyikan di file — tidak ikut dimasukkan kecuali dicentang"],"jenis":"pekerjaan","no":"2","pilih":null,"satuan":"ls","tersembunyi":true,"uraian":"Direksi keet \"batal\"","usulan":[{"cocok":100,"kode":"A.9.1","satuan":"m2","satuan_lain":true,"uraian":"Direksi keet papan"}],"volume":1.5},)j"
            R"j({"baris":4,"cek":["baris ini disembunyikan di file — tidak ikut dimasukkan kecuali dicentang"],"jenis":"bagian","no":"","tersembunyi":true,"uraian":"PEKERJAAN TERSEMBUNYI"},)j"
            R"j({"baris":6,"cek":[],"jenis":"pekerjaan","no":"2","pilih":"A.2.3.1.4","satuan":"m3","uraian":"Urugan pasir","usulan":[{"cocok":100,"kode":"A.2.3.1.4","satuan":"m3","uraian":"Urugan pasir"}],"volume":2.0},)j"
            R"j({"baris":7,"beda_satuan":true,"cek":["satuan kosong"],"jenis":"pekerjaan","no":"3","pilih":null,"satuan":"","uraian":"Galian tanah biasa","usulan":[{"cocok":100,"kode":"A.2.3.1.1","satuan":"m3","satuan_lain":true,"uraian":"Galian tanah biasa sedalam s.d. 1 m"}],"volume":-3.0}],"beda_satuan":1,"berusulan":2,"dilewati":[],"pekerjaan":3,"pustaka":"Uji 2026","ragu":1,"tersembunyi":2})j");
}

}  // namespace
}  // namespace kestrova
