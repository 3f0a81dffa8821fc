#include "inti/src/format/tulis_xlsx.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "inti/src/format/uji_xlsx.hpp"

namespace kestrova {
namespace {

using namespace uji_xlsx;

Buku baca(BukuExcel& buku) {
  auto b64 = buku.selesai();
  EXPECT_TRUE(b64) << b64.error();
  return b64 ? baca_buku(*b64) : Buku{};
}

// What a cell text becomes in the file, as a reader that decodes the XML
// entities sees it: markup characters survive, characters XML cannot hold
// become the spreadsheet's _xHHHH_ escape or U+FFFD, never a broken file.
TEST(TulisXlsx, TeksSelDiloloskan) {
  const std::pair<std::string, std::string> kasus[] = {
      {"Pasir & batu <m3> \"urug\" 'ex'", "Pasir & batu <m3> \"urug\" 'ex'"},
      {"baris 1\nbaris 2\tkolom", "baris 1\nbaris 2\tkolom"},
      {std::string("a\x01") + "b\x1f" + std::string(1, '\0') + "c", "a_x0001_b_x001F__x0000_c"},
      {"rusak \xC3( \xFF akhir", "rusak \xEF\xBF\xBD( \xEF\xBF\xBD akhir"},
      {"bukan karakter \xEF\xBF\xBF, surrogate \xED\xA0\x80", "bukan karakter \xEF\xBF\xBD, surrogate \xEF\xBF\xBD"},
      {"m² · ½ — 𝄞", "m² · ½ — 𝄞"},
      {"  spasi di tepi  ", "  spasi di tepi  "},
  };
  BukuExcel buku;
  auto ws = buku.lembar("Teks & <uji>");
  ASSERT_TRUE(ws) << ws.error();
  BarisXl r = 0;
  for (const auto& [masuk, keluar] : kasus) ASSERT_TRUE((*ws)->teks(r++, 0, masuk, nullptr));
  Buku b = baca(buku);
  ASSERT_EQ(b.nama, std::vector<std::string>{"Teks & <uji>"});
  const Lembar& l = b.lembar["Teks & <uji>"];
  r = 1;
  for (const auto& [masuk, keluar] : kasus) EXPECT_EQ(teks(l, "A" + std::to_string(r++)), keluar) << masuk;
}

TEST(TulisXlsx, AngkaKosongGabunganDanLebar) {
  BukuExcel buku;
  const FormatExcel* uang = buku.gaya({.format_angka = "#,##0.00"});
  const FormatExcel* koef = buku.gaya({.format_angka = "#,##0.0000", .garis = true});
  auto ws = buku.lembar("L");
  ASSERT_TRUE(ws);
  LembarTulis& l = **ws;
  ASSERT_TRUE(l.angka(0, 0, 0.1, uang));
  ASSERT_TRUE(l.angka(0, 1, 1e21, nullptr));
  ASSERT_TRUE(l.angka(0, 2, -1.5e-7, koef));
  ASSERT_TRUE(l.angka(0, 3, std::numeric_limits<double>::infinity(), nullptr));
  ASSERT_TRUE(l.teks(1, 0, "", nullptr));  // nothing at all
  ASSERT_TRUE(l.teks(1, 1, "", koef));     // a styled blank
  ASSERT_TRUE(l.gabung(2, 1, 4, "judul", koef));
  ASSERT_TRUE(l.gabung(3, 0, 0, "satu sel", nullptr));
  // Widths may come after the rows; a range of columns, and a later width
  // of the same column replacing the earlier.
  ASSERT_TRUE(l.lebar(0, 0, 10));
  ASSERT_TRUE(l.lebar(5, 9, 6));
  ASSERT_TRUE(l.lebar(0, 0, 12));
  Buku b = baca(buku);
  const Lembar& s = b.lembar["L"];
  EXPECT_EQ(s.sel.at("A1").nilai, 0.1);
  EXPECT_EQ(s.sel.at("A1").format, "#,##0.00");
  EXPECT_EQ(s.sel.at("B1").nilai, 1e21);
  EXPECT_EQ(s.sel.at("C1").nilai, -1.5e-7);
  EXPECT_EQ(s.sel.at("C1").format, "#,##0.0000");
  EXPECT_FALSE(s.sel.at("D1").angka);  // no infinity in a spreadsheet
  EXPECT_FALSE(s.sel.count("A2"));
  EXPECT_EQ(s.sel.at("B2").format, "#,##0.0000");
  EXPECT_EQ(teks(s, "B3"), "judul");
  for (const char* ref : {"C3", "D3", "E3"}) EXPECT_EQ(s.sel.at(ref).format, "#,##0.0000") << ref;
  EXPECT_FALSE(s.sel.count("F3"));
  EXPECT_EQ(s.gabungan, (std::vector<std::string>{"B3:E3"}));  // one cell is no range
  EXPECT_EQ(teks(s, "A4"), "satu sel");
  EXPECT_EQ(lebar_asli(s, 1), 12);
  for (int k = 6; k <= 10; ++k) EXPECT_EQ(lebar_asli(s, k), 6) << k;
  // A General number past 11 characters shows 11: its column widened to them.
  EXPECT_EQ(lebar_asli(s, 2), 12);
  EXPECT_EQ(s.lebar.size(), 7u);
  // Plain decimal notation in the file, whatever the magnitude.
  EXPECT_NE(s.xml.find("<v>1000000000000000000000</v>"), std::string::npos);
  EXPECT_NE(s.xml.find("<v>-0.00000015</v>"), std::string::npos);
}

// The print names: a sheet's name quoted (its apostrophes doubled) and
// escaped for XML; an empty sheet has no print area; the repeated rows as
// given, a later call replacing an earlier one.
TEST(TulisXlsx, NamaCetakTiapLembar) {
  BukuExcel buku;
  auto a = buku.lembar("Ana's & <b>");
  auto kosong = buku.lembar("Kosong");
  auto c = buku.lembar("C");
  ASSERT_TRUE(a && kosong && c);
  ASSERT_TRUE((*a)->teks(0, 0, "judul", nullptr));
  ASSERT_TRUE((*a)->kepala(2, 3, "Harga satuan", nullptr));
  ASSERT_TRUE((*a)->ulangi_baris(0, 0));
  ASSERT_TRUE((*a)->ulangi_baris(1, 2));
  ASSERT_TRUE((*a)->angka(41, 1, 5, nullptr));
  ASSERT_TRUE((*c)->angka(0, 0, 1, nullptr));
  EXPECT_FALSE((*c)->ulangi_baris(3, 2));
  Buku b = baca(buku);
  EXPECT_EQ(b.area["Ana's & <b>"], "'Ana''s & <b>'!$A$1:$D$42");
  EXPECT_EQ(b.judul["Ana's & <b>"], "'Ana''s & <b>'!$2:$3");
  EXPECT_FALSE(b.area.count("Kosong"));
  EXPECT_FALSE(b.judul.count("Kosong") || b.judul.count("C"));
  EXPECT_EQ(b.area["C"], "'C'!$A$1:$A$1");
  // A header without wrapping keeps its whole text in view.
  EXPECT_GE(lebar_asli(b.lembar["Ana's & <b>"], 4), 12);
  for (const auto& n : b.nama)
    EXPECT_NE(b.lembar[n].xml.find("<pageSetup paperSize=\"9\" orientation=\"portrait\" fitToWidth=\"1\" "
                                   "fitToHeight=\"0\"/>"),
              std::string::npos)
        << n;
}

// A page's rows in points: an A4 page inside its margins, a little short
// of it, upright for narrow columns and on its side for wide ones, and
// taller in rows where the sheet prints smaller to fit the page's width
// with room for a font a third wider; the sheet is printed at that scale.
TEST(TulisXlsx, TinggiHalamanMenurutLebarLembar) {
  const double tegak = (297 / 25.4 - 1.5) * 72, rebah = (210 / 25.4 - 1.5) * 72;
  struct {
    double lebar;  // characters, over six columns
    double halaman;
    const char* arah;
    int skala;
  } kasus[] = {// 6 × 75 pixels, 612 with the wider font: upright at 100 %
               {10, tegak * 0.97, "portrait", 100},
               // 6 × 145 = 870 pixels, 1,183 with the wider font, on a page of 988
               {20, rebah * 0.97 * 100 / 83, "landscape", 83},
               {40, rebah * 0.97 * 100 / 42, "landscape", 42}};
  for (const auto& k : kasus) {
    BukuExcel buku;
    LembarTulis& l = **buku.lembar("L");
    ASSERT_TRUE(l.lebar(0, 5, k.lebar));
    EXPECT_NEAR(l.tinggi_halaman(), k.halaman, 0.01) << k.lebar;
    // The side it was measured on stays, though a figure widens a column.
    ASSERT_TRUE(l.angka(0, 0, 1e40, nullptr));
    Buku b = baca(buku);
    EXPECT_NE(b.lembar["L"].xml.find(std::string("orientation=\"") + k.arah + "\" scale=\"" + std::to_string(k.skala) +
                                     "\"/>"),
              std::string::npos)
        << k.lebar;
  }
}

// The rows of the page so far: 15 points a row not written or written on
// one line, its own height for a taller one; a new page starts the count
// again and is written as a manual break, at most as many as a spreadsheet
// program keeps.
TEST(TulisXlsx, BarisHalamanDanPemutus) {
  BukuExcel buku;
  const FormatExcel* bungkus = buku.gaya({.bungkus = true});
  LembarTulis& l = **buku.lembar("L");
  ASSERT_TRUE(l.lebar(0, 0, 10));
  EXPECT_EQ(l.tinggi_terpakai(0), 0);
  EXPECT_EQ(l.tinggi_terpakai(3), 45);
  const std::string panjang = "satu dua tiga empat lima enam tujuh delapan sembilan sepuluh";
  const double tiga_baris = l.tinggi_teks(0, 0, panjang, bungkus);
  EXPECT_GT(tiga_baris, 40);
  EXPECT_EQ(l.tinggi_teks(0, 0, "satu", bungkus), 15);
  ASSERT_TRUE(l.teks(2, 0, panjang, bungkus));
  EXPECT_EQ(l.tinggi_terpakai(2), 30);
  EXPECT_EQ(l.tinggi_terpakai(3), 30 + tiga_baris);  // the open row counts as it is
  EXPECT_EQ(l.tinggi_terpakai(5), 60 + tiga_baris);
  ASSERT_TRUE(l.halaman_baru(5));
  EXPECT_EQ(l.tinggi_terpakai(5), 0);
  EXPECT_EQ(l.tinggi_terpakai(7), 30);
  ASSERT_TRUE(l.teks(6, 0, "x", nullptr));
  EXPECT_EQ(l.tinggi_terpakai(8), 45);
  for (BarisXl r = 10; r < 10 + 1100; ++r) ASSERT_TRUE(l.halaman_baru(r));
  Buku b = baca(buku);
  const Lembar& x = b.lembar["L"];
  ASSERT_EQ(x.putus.size(), 1026u);
  EXPECT_EQ(x.putus.front(), 5);  // the page before ends at row 5, counted from 1
  EXPECT_EQ(x.putus[1], 10);
  EXPECT_NE(x.xml.find("<rowBreaks count=\"1026\" manualBreakCount=\"1026\"><brk id=\"5\" max=\"16383\" man=\"1\"/>"),
            std::string::npos);
}

// A sheet asked to stand right after another one is listed there.
TEST(TulisXlsx, LembarSesudahLembarLain) {
  BukuExcel buku;
  LembarTulis* a = *buku.lembar("A");
  ASSERT_TRUE(buku.lembar("B"));
  ASSERT_TRUE(buku.lembar("A (2)", a));
  ASSERT_TRUE(buku.lembar("C"));
  EXPECT_EQ(baca(buku).nama, (std::vector<std::string>{"A", "A (2)", "B", "C"}));
}

TEST(TulisXlsx, SelDiLuarBatasAtauUrutanDitolak) {
  const std::string panjang(TEKS_MAKS_XL + 1, 'x');
  struct Kasus {
    const char* nama;
    std::function<Bantu<void>(LembarTulis&)> tulis;
    std::string alasan;
  };
  const Kasus kasus[] = {
      {"baris terakhir + 1", [](LembarTulis& l) { return l.angka(BARIS_MAKS_XL, 0, 1, nullptr); },
       "baris melewati batas 1.048.576 baris."},
      {"kolom terakhir + 1", [](LembarTulis& l) { return l.teks(0, KOLOM_MAKS_XL, "x", nullptr); },
       "kolom melewati batas 16.384 kolom."},
      {"lebar di luar kolom", [](LembarTulis& l) { return l.lebar(5, KOLOM_MAKS_XL, 6); },
       "kolom melewati batas 16.384 kolom."},
      {"teks terlalu panjang", [&](LembarTulis& l) { return l.teks(9, 0, panjang, nullptr); },
       "teks sel lebih dari 32.767 karakter."},
      {"baris yang sudah lewat", [](LembarTulis& l) { return l.angka(3, 0, 1, nullptr); },
       "sel ditulis sebelum sel yang sudah ditulis."},
      {"kolom yang sudah lewat", [](LembarTulis& l) { return l.angka(4, 1, 1, nullptr); },
       "sel ditulis sebelum sel yang sudah ditulis."},
      {"sel yang sama", [](LembarTulis& l) { return l.angka(4, 2, 1, nullptr); },
       "sel ditulis sebelum sel yang sudah ditulis."},
      {"gabungan terbalik", [](LembarTulis& l) { return l.gabung(9, 3, 2, "x", nullptr); },
       "rentang gabungan terbalik."},
      {"halaman baru di baris yang sudah ditulis", [](LembarTulis& l) { return l.halaman_baru(4); },
       "halaman baru sebelum baris yang sudah ditulis."},
  };
  BukuExcel buku;
  auto ws = buku.lembar("L");
  ASSERT_TRUE(ws);
  ASSERT_TRUE((*ws)->angka(4, 2, 1, nullptr));
  for (const auto& k : kasus) {
    auto r = k.tulis(**ws);
    ASSERT_FALSE(r) << k.nama;
    EXPECT_EQ(r.error(), "Gagal membuat Excel: " + k.alasan) << k.nama;
  }
  // The last row and column themselves are allowed, as is the longest text
  // (checked apart: the tests' reader is not made for cells that long).
  ASSERT_TRUE((*ws)->teks(4, KOLOM_MAKS_XL - 1, "akhir", nullptr));
  ASSERT_TRUE((*ws)->angka(BARIS_MAKS_XL - 1, 0, 7, nullptr));
  // A sheet once complete takes nothing more, and its rows stay as written.
  auto tutup = buku.lembar("Tutup");
  ASSERT_TRUE(tutup);
  ASSERT_TRUE((*tutup)->teks(0, 0, "isi", nullptr));
  (*tutup)->akhiri();
  for (auto r : {(*tutup)->teks(1, 0, "lagi", nullptr), (*tutup)->lebar(0, 0, 9)}) {
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "Gagal membuat Excel: lembar sudah ditutup.");
  }
  Buku b = baca(buku);
  EXPECT_EQ(b.lembar["L"].sel.at("A1048576").nilai, 7);
  EXPECT_EQ(teks(b.lembar["Tutup"], "A1"), "isi");
  EXPECT_FALSE(b.lembar["Tutup"].sel.count("A2"));
  EXPECT_EQ(teks(b.lembar["L"], "XFD5"), "akhir");
  BukuExcel panjang_boleh;
  auto l = panjang_boleh.lembar("L");
  ASSERT_TRUE(l);
  EXPECT_TRUE((*l)->teks(0, 0, std::string(TEKS_MAKS_XL, 'x'), nullptr));
  EXPECT_TRUE(panjang_boleh.selesai());
}

}  // namespace
}  // namespace kestrova
