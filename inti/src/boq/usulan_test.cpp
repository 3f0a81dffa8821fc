// The suggestions and automatic choices of a tender BoQ against the
// buildings library, on lines worded as tender committees word them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "inti/src/boq/periksa.hpp"
#include "inti/src/pustaka/pustaka.hpp"

namespace kestrova {
namespace {

struct BarisUji {
  std::string uraian, satuan;
  // The analyses that price the line rightly (the first the best); none
  // for a line the library does not hold.
  std::vector<std::string> benar;
  // The code part shared by every analysis of the line's kind of work: a
  // choice outside it prices the line as another work.
  std::string jenis;
};

// Sixty lines the library holds, across its divisions, and three it does not.
const std::vector<BarisUji> BOQ = {
    {"Pek. Pembersihan lokasi dan perataan tanah", "m2", {"1.1.3.1"}, "1.1.3."},
    {"Pek. Pengukuran dan pemasangan bouwplank", "m'", {"1.1.4.2"}, "1.1.4."},
    {"Pek. Galian tanah pondasi sedalam 1 m", "m3", {"1.2.1.1.1"}, "1.2."},
    {"Galian tanah biasa kedalaman s/d 1 m", "m3", {"1.2.1.1.1"}, "1.2."},
    {"Pek. Urugan tanah kembali bekas galian", "m3", {"1.3.1.1"}, "1.3.1."},
    {"Pek. Urugan pasir bawah pondasi t = 10 cm", "m3", {"1.3.1.2", "1.3.1.3"}, "1.3.1."},
    {"Pek. Pemadatan tanah urugan", "m3", {"1.3.2.1", "1.3.3.1"}, "1.3."},
    {"Urugan sirtu dipadatkan", "m3", {"1.3.2.2"}, "1.3."},
    {"Pek. Urugan tanah peninggian lantai", "m3", {"1.3.1.4", "1.3.1.1"}, "1.3.1."},
    {"Angkut tanah sisa galian jarak 50 m", "m3", {"1.4.1.5"}, "1.4.1."},
    {"Psg. Pondasi batu kali 1 : 4", "m3", {"2.2.2.1.6", "2.2.2.1.7"}, "2.2.2.1."},
    {"Pasangan batu kosong (aanstamping)", "m3", {"2.2.2.1.1"}, "2.2.2.1."},
    {"Lantai kerja beton K-100 t = 5 cm", "m3", {"2.2.1.4.1"}, "2.2.1."},
    {"Beton K-250 untuk plat lantai t = 12 cm", "m3", {"2.2.1.4.5", "2.2.1.5.4", "2.2.1.4.6", "2.2.1.5.5"}, "2.2.1."},
    {"Pek. Beton sloof K-225", "m3", {"2.2.1.4.5", "2.2.1.5.4"}, "2.2.1."},
    {"Beton kolom f'c 25 MPa", "m3", {"2.2.1.5.6"}, "2.2.1."},
    {"Pengecoran beton ready mix K-300", "m3", {"2.2.1.6.1"}, "2.2.1."},
    {"Pembesian pondasi telapak", "kg",
     {"2.2.1.1.1", "2.2.1.1.1a", "2.2.1.1.2", "2.2.1.1.2a", "2.2.1.1.3", "2.2.1.1.3a", "2.2.1.1.4", "2.2.1.1.4a"},
     "2.2.1.1."},
    {"Pek. Besi tulangan plat lantai wiremesh M8", "kg",
     {"2.2.1.1.5", "2.2.1.1.6", "2.2.1.1", "2.2.1.1.10", "2.2.1.1.11"}, "2.2.1.1"},
    {"Pembesian sloof besi ulir D13", "kg", {"2.2.1.1.4a", "2.2.1.1.3a"}, "2.2.1.1."},
    {"Penulangan kolom besi polos Ø 10", "kg", {"2.2.1.1.3"}, "2.2.1.1."},
    {"Pek. Bekisting sloof", "m2", {"2.2.1.3.3"}, "2.2.1.3."},
    {"Bekisting kolom", "m2", {"2.2.1.3.4"}, "2.2.1.3."},
    {"Bekisting plat lantai", "m2", {"2.2.1.3.6"}, "2.2.1.3."},
    {"Pek. Bekisting pondasi telapak", "m2", {"2.2.1.3.1"}, "2.2.1.3."},
    {"Kolom praktis beton 11x11", "m'", {"2.2.1.10.1"}, "2.2.1.10."},
    {"Bongkar bekisting", "m2", {"2.2.1.3.10"}, "2.2.1.3."},
    {"Rangka atap baja ringan", "m2", {"2.1.1.1", "2.1.1.2"}, "2.1.1."},
    {"Psg. Genteng beton", "m2", {"3.1.1.4"}, "3.1.1."},
    {"Pek. Pasang nok genteng beton", "m'", {"3.1.1.8"}, "3.1.1."},
    {"Lisplank papan kayu 3 x 20 cm", "m'", {"3.3.3"}, "3.3."},
    {"Talang 1/2 lingkaran seng BJLS 30", "m'", {"3.3.2"}, "3.3."},
    {"Rangka plafon kayu 60 x 60 cm", "m2", {"3.5.3.3"}, "3.5.3."},
    {"Plafon gypsum board 9 mm", "m2", {"3.5.2.1"}, "3.5.2."},
    {"List plafon gypsum", "m'", {"3.5.2.6"}, "3.5.2."},
    {"Pas. dinding bata merah 1/2 batu 1 : 4", "m2", {"3.6.1.8"}, "3.6.1."},
    {"Psg. Dinding bata ringan t = 10 cm", "m2", {"3.6.4.2"}, "3.6.4."},
    {"Pek. Plesteran dinding 1 : 4 t = 15 mm", "m2", {"3.7.4"}, "3.7."},
    {"Pek. Acian dinding", "m2", {"3.7.8"}, "3.7."},
    {"Pas. dinding batako 1 : 4", "m2", {"3.6.5.2"}, "3.6.5."},
    {"Pas. Keramik lantai 40 x 40", "m2", {"3.9.8.3"}, "3.9.8."},
    {"Pasang keramik dinding KM 20 x 20", "m2", {"3.10.1.4"}, "3.10.1."},
    {"Pas. Plint keramik 15 x 40 cm", "m'", {"3.9.8.7"}, "3.9.8."},
    {"Lantai granit 60 x 60", "m2", {"3.9.5.3"}, "3.9.5."},
    {"Pengecatan kusen dan daun pintu kayu", "m2", {"3.8.4", "3.8.5"}, "3.8."},
    {"Pengecatan dinding interior", "m2", {"3.8.10.1"}, "3.8."},
    {"Pek. Cat tembok eksterior", "m2", {"3.8.10.2"}, "3.8."},
    {"Pengecatan plafon", "m2", {"3.8.20.1"}, "3.8."},
    {"Cat besi dengan menie", "m2", {"3.8.16"}, "3.8."},
    {"Pek. Kusen pintu dan jendela kayu kelas II 6 x 15", "m'", {"3.11.3.5"}, "3.11.3."},
    {"Daun pintu panel kayu", "m2", {"3.11.1.11"}, "3.11.1."},
    {"Jendela kaca rangka aluminium", "m2", {"3.11.1.6"}, "3.11."},
    {"Pasang kunci tanam biasa", "bh", {"3.11.4.2"}, "3.11.4."},
    {"Engsel pintu", "bh", {"3.11.4.5"}, "3.11.4."},
    {"Kaca polos t = 5 mm", "m2", {"3.12.3"}, "3.12."},
    {"Psg. Kloset duduk", "bh", {"3.18.3.1"}, "3.18.3."},
    {"Kran air 1/2\"", "bh", {"3.18.6.2.1"}, "3.18.6."},
    {"Pipa PVC AW 3/4\"", "m'", {"6.4.1.2"}, "6.4.1."},
    {"Instalasi titik lampu", "titik", {"5.3.1.1"}, "5.3.1."},
    {"Instalasi stop kontak", "titik", {"5.1.5.13"}, "5.1.5."},
    {"Mobilisasi dan demobilisasi", "ls", {}, ""},
    {"Dokumentasi dan pelaporan", "ls", {}, ""},
    {"Pengujian slump test", "ls", {}, ""},
};

// Sends the whole table through periksa_baris_boq as one sheet and judges two things differently.
// An automatic choice must be right on every line where one is made, since it prices the line
// without being asked for. The suggestions only have to contain a right code on 95 percent of the
// lines the library holds.
TEST(UsulanBoqCk, PilihanOtomatisDanUsulanBaris) {
  const Pustaka* ck = *pustaka_sektor("ck");
  ASSERT_NE(ck, nullptr);
  // The sheet starts with a heading row, so BOQ[i] sits at lembar[i + 1].
  BarisSel lembar = {{"No", "Uraian Pekerjaan", "Sat", "Vol"}};
  // Every line gets the same volume, so the lines differ only in number, description and unit.
  for (std::size_t i = 0; i < BOQ.size(); ++i)
    lembar.push_back({std::to_string(i + 1), BOQ[i].uraian, BOQ[i].satuan, "10"});
  // The first four numbers match the places of No, Uraian Pekerjaan, Sat and Vol in the heading
  // row.
  auto r = periksa_baris_boq(lembar, PetaBoq{0, 1, 2, 3, 1}, ck);
  ASSERT_TRUE(r) << r.error();
  const json balasan = json::parse(*r);
  const json& baris = balasan["baris"];
  // Results are paired with the table by index below, so a dropped or extra row has to stop the
  // test here. The heading row must not come back as a result either.
  ASSERT_EQ(baris.size(), BOQ.size());
  // Setting the variable to whatever value, even an empty one, turns on the printed list; it
  // changes no expectation.
  const bool cetak = std::getenv("KESTROVA_CETAK_USULAN") != nullptr;
  // dipegang counts the lines the library holds, ada those with a right code among the
  // suggestions, pertama those with a right code in first place, and dipilih the automatic choices
  // over all lines.
  std::size_t dipegang = 0, ada = 0, pertama = 0, dipilih = 0;
  for (std::size_t i = 0; i < BOQ.size(); ++i) {
    const BarisUji& u = BOQ[i];
    const json& b = baris[i];
    std::vector<std::string> usul;
    // The order of the reply is kept, because the first suggestion is looked at on its own further
    // down.
    for (const auto& s : b["usulan"]) usul.push_back(s["kode"]);
    // A line without an automatic choice has no text here and becomes an empty string, which skips
    // the checks on the choice.
    const std::string pilih = b["pilih"].is_string() ? b["pilih"].get<std::string>() : "";
    const auto benar = [&](const std::string& k) { return std::find(u.benar.begin(), u.benar.end(), k) != u.benar.end(); };
    if (cetak) {
      std::cout << (i + 1) << ". " << u.uraian << " [" << u.satuan << "] pilih=" << pilih << " :";
      for (const auto& s : b["usulan"])
        std::cout << " " << s["kode"].get<std::string>() << "(" << s["cocok"] << ")";
      std::cout << "\n";
    }
    if (!pilih.empty()) {
      ++dipilih;
      // Separates a wrong kind of work from a wrong variant. For "Pek. Bekisting sloof", 2.2.1.3.4
      // passes here and fails only the next check, while 3.7.4 fails both.
      EXPECT_TRUE(u.benar.empty() || pilih.starts_with(u.jenis)) << u.uraian << ": another work, " << pilih;
      // For a line the library does not hold, benar is empty and each choice fails here:
      // Mobilisasi must be left without one. Making no choice is never a failure.
      EXPECT_TRUE(benar(pilih)) << u.uraian << ": chosen " << pilih;
    }
    // Lines without a right code leave the loop here, after their choice was checked, so that they
    // do not weigh on the suggestion rate.
    if (u.benar.empty()) continue;
    ++dipegang;
    if (std::any_of(usul.begin(), usul.end(), benar)) ++ada;
    // Counted for the printed summary only; no expectation rests on how often the best suggestion
    // comes first.
    if (!usul.empty() && benar(usul.front())) ++pertama;
  }
  if (cetak) std::cout << "held " << dipegang << " among " << ada << " first " << pertama << " chosen " << dipilih << "\n";
  // Guards the table itself: adding or removing a held line means changing this number too, and
  // with it the number of misses the next check allows.
  EXPECT_EQ(dipegang, 60u);
  // Multiplying both sides avoids a rounded division. With 60 held lines the bound is 5700, so 57
  // hits pass and 56, giving 5600, fail: at most three lines may lack a right suggestion.
  EXPECT_GE(ada * 100, dipegang * 95) << ada << " of " << dipegang;
}

}  // namespace
}  // namespace kestrova
