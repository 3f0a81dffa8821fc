/*
 * Pins the built-in building templates to fixed figures and checks them against the buildings
 * library that prices them. The tests go from the dialog list to the sections and items of each
 * template, then resolve item codes to library entries and, for reinforcement, follow an entry's
 * lines through the library's component table to the reference prices. The last test leaves the
 * built-in document aside and feeds a small malformed one to muat_contoh_proyek. Names, counts and
 * the first template's items are written out here, so a change to those in the template document
 * needs the same change in these tables.
 */
#include "inti/src/pustaka/templat_data.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "inti/src/pustaka/acuan.hpp"
#include "inti/src/pustaka/pustaka.hpp"

namespace kestrova {
namespace {

TEST(ContohProyek, DaftarUntukDialog) {
  json d = daftar_contoh_proyek();
  json harap = json::array();
  const std::pair<const char*, const char*> nama[] = {
      {"r1", "Rumah Tinggal 1 Lantai Tipe 45"},
      {"r2", "Rumah Tinggal 2 Lantai ±90 m²"},
      {"gk2", "Gedung Kantor 2 Lantai ±300 m²"},
      {"rkb", "Ruang Kelas Baru 2 Lokal (±170 m²)"},
      {"rhb", "Rehabilitasi Gedung ±150 m² (Atap, Plafon, Lantai, Cat)"},
      {"mck", "Toilet Umum / MCK 4 Bilik (±24 m²)"},
      {"pgr", "Pagar Keliling 100 m dan Paving Halaman 400 m²"}};
  // Paired by index with the names above. Each figure is the sum of that template's section sizes
  // in the next test, such as 2 + 11 + 7 = 20 for "pgr", so adding an item means changing both
  // tables.
  const int item[] = {71, 96, 93, 53, 39, 51, 20};
  for (std::size_t i = 0; i < 7; ++i)
    harap.push_back({{"id", nama[i].first}, {"nama", nama[i].second}, {"item", item[i]}});
  // Comparing whole arrays makes the order of the templates count, and an extra template or an
  // extra field fails as well.
  EXPECT_EQ(d, harap);
}

// The numbers are items per section, in section order, so moving an item from one section to
// another fails here even though the template's total stays the same.
TEST(ContohProyek, BagianSetiapContoh) {
  const std::pair<const char*, std::vector<int>> bagian[] = {
      {"r1", {4, 6, 2, 11, 3, 9, 5, 3, 6, 12, 6, 4}},
      {"r2", {4, 7, 6, 13, 7, 9, 3, 9, 5, 3, 6, 14, 6, 4}},
      {"gk2", {4, 6, 6, 13, 7, 9, 3, 9, 5, 3, 6, 12, 6, 4}},
      {"rkb", {4, 6, 2, 12, 3, 7, 4, 3, 3, 5, 4}},
      {"rhb", {2, 7, 5, 3, 2, 5, 8, 3, 4}},
      {"mck", {2, 7, 9, 4, 3, 6, 3, 10, 7}},
      {"pgr", {2, 11, 7}}};
  auto ck = pustaka_sektor("ck");
  // Both levels are tested because the loop dereferences twice with **ck; a library that did not
  // load ends the test here.
  ASSERT_TRUE(ck && *ck);
  for (const auto& [kunci, n] : bagian) {
    const auto* c = cari_contoh_proyek(kunci);
    ASSERT_NE(c, nullptr) << kunci;
    // The sizes are gathered first and compared as one list after the loop, so a missing, extra or
    // swapped section shows up with all the counts side by side.
    std::vector<int> ada;
    for (const auto& b : c->bagian) {
      ada.push_back(static_cast<int>(b.item.size()));
      for (const auto& it : b.item) {
        // Every item names an analysis that the buildings library holds, or
        // is a free item with a unit of its own.
        if (it.kode.empty()) {
          EXPECT_FALSE(it.satuan.empty()) << kunci << " " << *it.uraian;
        } else {
          // A code that the library does not hold would leave the item without an analysis to
          // price it.
          EXPECT_NE(cari_entri_pustaka(**ck, it.kode), nullptr) << kunci << " " << it.kode;
          EXPECT_TRUE(it.satuan.empty()) << kunci << " " << it.kode;  // the analysis's unit serves
        }
        // Fatal, unlike the checks around it, because the lines below dereference the description.
        ASSERT_TRUE(it.uraian) << kunci << " " << it.kode;
        EXPECT_FALSE(it.uraian->empty());
        EXPECT_FALSE(it.uraian->starts_with("Contoh")) << kunci << " " << *it.uraian;
        // Counts the bytes that do not have the form 10xxxxxx, which in UTF-8 is one per
        // character: "½" is C2 BD, where C2 counts and BD does not. The mask also drops the
        // sign-extended bits of a negative char, so the result is the same whether char is signed
        // or not.
        EXPECT_LE(std::count_if(it.uraian->begin(), it.uraian->end(), [](char c) { return (c & 0xC0) != 0x80; }), 58)
            << *it.uraian;  // characters, not bytes
        // The lenient reader turns a volume that is no number into 0, so this also catches a
        // mistyped volume in the built-in document.
        EXPECT_GT(it.volume, 0);
      }
    }
    EXPECT_EQ(ada, n) << kunci;
  }
  // Not tested for null here, since the loop above has already asserted that "r1" is found.
  const auto* r1 = cari_contoh_proyek("r1");
  EXPECT_EQ(r1->bagian.front().nama, "Pekerjaan Persiapan");
  EXPECT_EQ(r1->bagian[5].nama, "Pekerjaan Kusen, Pintu, Jendela, dan Kunci");
  EXPECT_EQ(r1->bagian.back().nama, "Pekerjaan Pengecatan");
  EXPECT_EQ(r1->bagian[3].item[0].kode, "2.2.1.4.5");
  EXPECT_EQ(r1->bagian[3].item[0].uraian, "Beton sloof 15/20, f'c 20 MPa");
  EXPECT_EQ(r1->bagian[3].item[3].uraian, "Beton kolom 15/15, f'c 20 MPa");
  EXPECT_EQ(r1->bagian[1].item[0].volume, 21.6);
}

// Every item of the first template, as published, each under the published
// analysis its description names.
TEST(ContohProyek, ItemRumahTipe45) {
  struct {
    const char* bagian;
    const char* kode;
    // Compared exactly, without a tolerance. Several volumes hang together, though no check ties
    // them: the floor tiles are 41 + 4 = 45, and 45 × 0.30 = 13.5 of fill, 45 × 0.05 = 2.25 of
    // sand.
    double volume;
    const char* uraian;
  } harap[] = {
      {"Pekerjaan Persiapan", "1.1.3.1", 100, "Pembersihan lahan dan pengupasan permukaan tanah"},
      {"Pekerjaan Persiapan", "1.1.4.2", 40, "Pengukuran dan pemasangan bouwplank"},
      {"Pekerjaan Persiapan", "1.1.2.4", 4, "Gudang bahan dan alat"},
      {"Pekerjaan Persiapan", "1.1.1.2", 15, "Pagar sementara seng gelombang tinggi 2 m"},
      {"Pekerjaan Tanah", "1.2.1.1.1", 21.6, "Galian tanah pondasi"},
      {"Pekerjaan Tanah", "1.3.1.2", 2.7, "Urugan pasir bawah pondasi t = 10 cm"},
      {"Pekerjaan Tanah", "1.3.1.1", 7, "Urugan kembali bekas galian pondasi"},
      {"Pekerjaan Tanah", "1.3.1.4", 13.5, "Urugan tanah peninggian lantai t = 30 cm"},
      {"Pekerjaan Tanah", "1.3.2.1", 13.5, "Pemadatan tanah urugan lantai"},
      {"Pekerjaan Tanah", "1.3.1.2", 2.25, "Urugan pasir bawah lantai t = 5 cm"},
      {"Pekerjaan Pondasi", "2.2.2.1.1", 4.05, "Aanstamping batu kosong bawah pondasi"},
      {"Pekerjaan Pondasi", "2.2.2.1.6", 14.2, "Pondasi batu belah 1 SP : 4 PP"},
      {"Pekerjaan Beton Bertulang", "2.2.1.4.5", 1.35, "Beton sloof 15/20, f'c 20 MPa"},
      {"Pekerjaan Beton Bertulang", "2.2.1.1.3", 199, "Pembesian sloof 4Ø10, sengkang Ø8-15"},
      {"Pekerjaan Beton Bertulang", "2.2.1.3.3", 18, "Bekisting sloof"},
      {"Pekerjaan Beton Bertulang", "2.2.1.4.5", 0.95, "Beton kolom 15/15, f'c 20 MPa"},
      {"Pekerjaan Beton Bertulang", "2.2.1.1.3", 175, "Pembesian kolom 4Ø10, sengkang Ø8-15"},
      {"Pekerjaan Beton Bertulang", "2.2.1.3.4", 25.2, "Bekisting kolom"},
      {"Pekerjaan Beton Bertulang", "2.2.1.4.5", 0.99, "Beton ring balk 15/20, f'c 20 MPa"},
      {"Pekerjaan Beton Bertulang", "2.2.1.1.3", 146, "Pembesian ring balk 4Ø10, sengkang Ø8-15"},
      {"Pekerjaan Beton Bertulang", "2.2.1.3.5", 18.2, "Bekisting ring balk"},
      {"Pekerjaan Beton Bertulang", "2.2.1.10.1", 24, "Kolom praktis 11/11"},
      {"Pekerjaan Beton Bertulang", "2.2.1.10.2", 12, "Balok latei / praktis 10/15 di atas kusen"},
      {"Pekerjaan Dinding", "3.6.1.8", 120, "Pasangan dinding bata merah ½ batu"},
      {"Pekerjaan Dinding", "3.7.4", 240, "Plesteran 1 SP : 4 PP tebal 15 mm"},
      {"Pekerjaan Dinding", "3.7.8", 240, "Acian dinding"},
      {"Pekerjaan Kusen, Pintu, Jendela, dan Kunci", "3.11.3.1", 70, "Kusen aluminium pintu dan jendela"},
      {"Pekerjaan Kusen, Pintu, Jendela, dan Kunci", "3.11.1.11", 5, "Daun pintu panel kayu (3 unit)"},
      {"Pekerjaan Kusen, Pintu, Jendela, dan Kunci", "3.11.1.19", 1, "Pintu uPVC kamar mandi lebar 70 cm"},
      {"Pekerjaan Kusen, Pintu, Jendela, dan Kunci", "3.11.1.6", 6, "Jendela kaca 6 mm rangka aluminium"},
      {"Pekerjaan Kusen, Pintu, Jendela, dan Kunci", "3.11.4.2", 3, "Kunci tanam pintu"},
      {"Pekerjaan Kusen, Pintu, Jendela, dan Kunci", "3.11.4.3", 1, "Kunci tanam kamar mandi"},
      {"Pekerjaan Kusen, Pintu, Jendela, dan Kunci", "3.11.4.5", 9, "Engsel pintu"},
      {"Pekerjaan Kusen, Pintu, Jendela, dan Kunci", "3.11.4.15", 8, "Engsel jendela kupu-kupu"},
      {"Pekerjaan Kusen, Pintu, Jendela, dan Kunci", "3.11.4.14", 4, "Grendel jendela"},
      {"Pekerjaan Atap", "2.1.1.1", 70, "Rangka atap baja ringan"},
      {"Pekerjaan Atap", "3.1.1.4", 70, "Penutup atap genteng beton"},
      {"Pekerjaan Atap", "3.1.1.8", 8, "Nok / bubungan genteng beton"},
      {"Pekerjaan Atap", "3.3.6", 32, "Lisplank GRC lebar 20 cm"},
      {"Pekerjaan Atap", "3.3.2", 6, "Talang ½ lingkaran"},
      {"Pekerjaan Plafon", "3.10.6.3", 50, "Rangka plafon besi hollow"},
      {"Pekerjaan Plafon", "3.5.2.1", 50, "Plafon gypsum tebal 9 mm"},
      {"Pekerjaan Plafon", "3.5.2.6", 60, "List plafon gypsum"},
      {"Pekerjaan Lantai dan Keramik", "2.2.1.4.1", 2.25, "Lantai kerja beton f'c 7,5 MPa t = 5 cm"},
      {"Pekerjaan Lantai dan Keramik", "3.9.8.3", 41, "Lantai keramik 40×40 cm"},
      {"Pekerjaan Lantai dan Keramik", "3.9.8.1", 4, "Lantai keramik kamar mandi 20×20 cm"},
      {"Pekerjaan Lantai dan Keramik", "3.10.1.4", 12, "Dinding keramik kamar mandi 20×20 cm"},
      {"Pekerjaan Lantai dan Keramik", "3.9.8.7", 55, "Plint keramik"},
      {"Pekerjaan Lantai dan Keramik", "3.4.3", 4, "Waterproofing lantai kamar mandi"},
      {"Pekerjaan Sanitasi dan Plumbing", "3.18.3.2", 1, "Kloset jongkok"},
      {"Pekerjaan Sanitasi dan Plumbing", "3.18.6.1", 1, "Floor drain"},
      {"Pekerjaan Sanitasi dan Plumbing", "3.18.6.2.1", 3, "Kran air ½\""},
      {"Pekerjaan Sanitasi dan Plumbing", "3.18.6.9", 1, "Shower set"},
      {"Pekerjaan Sanitasi dan Plumbing", "3.18.1.1", 1, "Wastafel"},
      {"Pekerjaan Sanitasi dan Plumbing", "3.18.2.1", 1, "Bak cuci piring"},
      {"Pekerjaan Sanitasi dan Plumbing", "6.4.1.2", 20, "Pipa air bersih PVC ¾\""},
      {"Pekerjaan Sanitasi dan Plumbing", "6.4.1.9", 12, "Pipa air kotor PVC 4\""},
      {"Pekerjaan Sanitasi dan Plumbing", "6.3.2", 2, "Bak kontrol 45×45 cm"},
      {"Pekerjaan Sanitasi dan Plumbing", "6.2.4.1", 1, "Sumur resapan air limbah"},
      {"Pekerjaan Sanitasi dan Plumbing", "6.6.1.1", 1, "Sumur resapan air hujan"},
      {"Pekerjaan Sanitasi dan Plumbing", "6.1.1.7", 1, "Tangki air (toren) 0,7 m³"},
      {"Pekerjaan Mekanikal dan Elektrikal", "5.3.1.1", 10, "Titik lampu"},
      {"Pekerjaan Mekanikal dan Elektrikal", "5.1.5.1", 4, "Saklar tunggal"},
      {"Pekerjaan Mekanikal dan Elektrikal", "5.1.5.2", 3, "Saklar ganda"},
      {"Pekerjaan Mekanikal dan Elektrikal", "5.1.5.13", 6, "Titik stop kontak"},
      {"Pekerjaan Mekanikal dan Elektrikal", "5.1.5.9", 6, "Stop kontak"},
      {"Pekerjaan Mekanikal dan Elektrikal", "5.1.2.24", 1, "MCB box"},
      {"Pekerjaan Pengecatan", "3.8.10.1", 180, "Pengecatan tembok interior"},
      {"Pekerjaan Pengecatan", "3.8.10.2", 80, "Pengecatan tembok eksterior"},
      {"Pekerjaan Pengecatan", "3.8.20.1", 50, "Pengecatan plafon"},
      {"Pekerjaan Pengecatan", "3.8.4", 10, "Pengecatan bidang kayu"},
  };
  const auto* r1 = cari_contoh_proyek("r1");
  ASSERT_NE(r1, nullptr);
  std::size_t i = 0;
  for (const auto& b : r1->bagian)
    for (const auto& it : b.item) {
      // Stops at the first item beyond the table, before harap[i] would read past its end.
      ASSERT_LT(i, std::size(harap));
      // The index moves on here, so the messages below give the row counted from 1.
      const auto& h = harap[i++];
      EXPECT_EQ(b.nama, h.bagian) << i;
      EXPECT_EQ(it.kode, h.kode) << i;
      EXPECT_EQ(it.volume, h.volume) << i;
      EXPECT_EQ(it.uraian, h.uraian) << i;
    }
  // Catches a template shorter than the table; a longer one is stopped inside the loop.
  EXPECT_EQ(i, std::size(harap));
}

// Every template's reinforcement is priced from one steel per kg, of the
// kind its description names: plain bars "Ø" (BjTP), deformed bars "D"
// (BjTS), and the reference prices estimate each of its lines. The school
// template is the one an estimator tried.
TEST(ContohProyek, PembesianSatuBajaSesuaiUraian) {
  auto p = pustaka_sektor("ck");
  ASSERT_TRUE(p && *p);
  // Counts the items really checked, since the loop would also pass if no description began with
  // "Pembesian".
  std::size_t pembesian = 0;
  for (const auto& c : contoh_proyek())
    for (const auto& b : c.bagian)
      for (const auto& it : b.item) {
        if (!it.uraian || !it.uraian->starts_with("Pembesian")) continue;
        const auto* e = cari_entri_pustaka(**p, it.kode);
        ASSERT_NE(e, nullptr) << c.kunci << " " << it.kode;
        // The bounds on the steel coefficient below are kilograms of steel per kilogram of work,
        // so they hold only for an analysis measured in kg.
        EXPECT_EQ(e->satuan, "kg") << c.kunci << " " << it.kode;
        std::vector<std::pair<std::string, double>> baja;
        for (const auto& l : e->komponen) {
          // A line holds only an index into the library's component table; at() throws on a bad
          // index instead of reading outside the table.
          const auto& k = (**p).sd.at(l.sd);
          // "BjT" matches both BjTS and BjTP. Mesh counts as steel too, so an analysis adding mesh
          // to bars gives two entries and fails the size check.
          if (k.nama.find("BjT") != std::string::npos || k.nama.find("Wiremesh") != std::string::npos)
            baja.emplace_back(k.nama, l.koef);
        }
        ASSERT_EQ(baja.size(), 1u) << c.kunci << " " << it.kode << " " << *it.uraian;
        // The reference prices estimate every line of it.
        for (const auto& l : e->komponen) {
          const auto& k = (**p).sd.at(l.sd);
          // The reference price is looked up by name and unit, not by component code, so renaming
          // a component in the library can break this.
          EXPECT_TRUE(cari_acuan_ck(acuan_ck(), k.nama, k.satuan)) << c.kunci << " " << it.kode << " " << k.kode;
        }
        // Both ends are allowed; the range is the one the build tool's tests set as koef_min and
        // koef_maks.
        EXPECT_GE(baja[0].second, 1.02) << c.kunci << " " << it.kode;
        EXPECT_LE(baja[0].second, 1.05) << c.kunci << " " << it.kode;
        // "4D13, sengkang Ø8-15": the main bars name the steel.
        const bool ulir = it.uraian->find(" D1") != std::string::npos || it.uraian->find(" 4D") != std::string::npos ||
                          it.uraian->find(" 6D") != std::string::npos || it.uraian->find(" 8D") != std::string::npos;
        EXPECT_NE(baja[0].first.find(ulir ? "(BjTS)" : "(BjTP)"), std::string::npos)
            << c.kunci << " " << it.kode << " " << *it.uraian << ": " << baja[0].first;
        ++pembesian;
        if (c.kunci == "rkb") { EXPECT_TRUE(it.kode == "2.2.1.1.3" || it.kode == "2.2.1.1.4a") << it.kode; }
      }
  // Changes whenever a template gains or loses a reinforcement item; "r1" alone gives three, for
  // sloof, kolom and ring balk.
  EXPECT_EQ(pembesian, 26u);
}

// Neither case nor surrounding space is evened out, so a caller must pass the key just as the list
// gives it.
TEST(ContohProyek, KunciPersis) {
  EXPECT_EQ(cari_contoh_proyek("R1"), nullptr);
  EXPECT_EQ(cari_contoh_proyek(""), nullptr);
  EXPECT_EQ(cari_contoh_proyek("r1 "), nullptr);
  EXPECT_NE(cari_contoh_proyek("pgr"), nullptr);
}

TEST(ContohProyek, BacaLonggarDanUrutan) {
  // A template has its name under "n" and its sections under "bag"; a section is [name, items] and
  // an item is [code, volume, description, unit], read by position. The keys stand out of order on
  // purpose, and "aa" gathers the wrong types and short arrays.
  json d = json::parse(R"({
    "zz": {"n": "Lain", "bag": []},
    "aa": {"n": 5, "bag": [["Bagian", [["1.1", "x"], [7, 2, 3], ["2.2", 1.5, "Uraian"], ["", 4, "Bebas", "m2"]]], [3]]},
    "pgr": {"n": "Pagar", "ls": 1, "bag": "bukan larik"},
    "r1": {"n": "Rumah"}
  })");
  auto daftar = muat_contoh_proyek(d);
  // Only keys present in the document give a template; the fixed keys it lacks are not filled in.
  ASSERT_EQ(daftar.size(), 4u);
  EXPECT_EQ(daftar[0].kunci, "r1");
  EXPECT_EQ(daftar[1].kunci, "pgr");
  EXPECT_EQ(daftar[2].kunci, "aa");  // unknown keys last, in byte order
  EXPECT_EQ(daftar[3].kunci, "zz");
  // A "bag" that is no array leaves the template in the list, without sections.
  EXPECT_TRUE(daftar[1].bagian.empty());
  const auto& aa = daftar[2];
  EXPECT_EQ(aa.nama, "");
  // The section [3] is kept, with an empty name and no items, rather than dropped.
  ASSERT_EQ(aa.bagian.size(), 2u);
  EXPECT_EQ(aa.bagian[1].nama, "");
  EXPECT_TRUE(aa.bagian[1].item.empty());
  const auto& it = aa.bagian[0].item;
  ASSERT_EQ(it.size(), 4u);
  EXPECT_EQ(it[0].kode, "1.1");
  // From ["1.1", "x"]: the text is no number, and the description is absent because the array ends
  // before it.
  EXPECT_EQ(it[0].volume, 0);
  EXPECT_FALSE(it[0].uraian);
  // From [7, 2, 3]: the volume is still read, while the numeric code and description are not
  // turned into text.
  EXPECT_EQ(it[1].kode, "");
  EXPECT_EQ(it[1].volume, 2);
  EXPECT_FALSE(it[1].uraian);
  EXPECT_EQ(it[2].uraian, "Uraian");
  EXPECT_EQ(it[2].satuan, "");
  EXPECT_EQ(it[3].kode, "");
  EXPECT_EQ(it[3].satuan, "m2");
  // Sums over both sections, 4 + 0, so items with unreadable fields count as well.
  EXPECT_EQ(aa.jumlah_item(), 4u);
}

}  // namespace
}  // namespace kestrova
