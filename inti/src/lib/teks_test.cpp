#include "inti/src/lib/teks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace kestrova {
namespace {

TEST(Pangkas, SpasiUnicodeDiKeduaUjung) {
  struct Kasus {
    const char* teks;
    const char* hasil;
  } kasus[] = {
      {"  Budi  ", "Budi"},
      {"\t\n Budi Santoso \r", "Budi Santoso"},
      {"\u00a0\u2003Budi\u3000\u2028", "Budi"},
      {"   ", ""},
      {"", ""},
      {"a", "a"},
      {"\u200bBudi", "\u200bBudi"},  // zero-width space is no white space
  };
  for (const auto& k : kasus) EXPECT_EQ(pangkas(k.teks), k.hasil) << k.teks;
}

// Well-formed UTF-8 wherever a sequence falls: at the start, inside or
// across the eight bytes read at once, and at the very end.
TEST(Utf8Sah, UrutanBaikDanRusakDiSetiapTempat) {
  const struct {
    std::string_view sisip;
    bool sah;
  } kasus[] = {
      {"", true},
      {"\xC3\xA9", true},
      {"\xE2\x82\xAC", true},
      {"\xF0\x9F\x98\x80", true},
      {"\xC0\x80", false},          // an overlong NUL
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xF5", false},
      {"\x80", false},
      {"\xC3", false},
      {"\xE2\x82", false},
  };
  for (const auto& k : kasus)
    for (std::size_t depan : {0, 1, 7, 8, 13})
      for (std::size_t belakang : {0, 1, 9}) {
        const std::string t = std::string(depan, 'a') + std::string(k.sisip) + std::string(belakang, 'b');
        EXPECT_EQ(utf8_sah(t), k.sah) << depan << " " << belakang << " " << k.sisip.size();
      }
}

TEST(HurufKecil, PemetaanUnicode) {
  EXPECT_EQ(huruf_kecil("BETON K-225"), "beton k-225");
  EXPECT_EQ(huruf_kecil("ÇÀ ÉTÉ ΣΟΦΙΑ"), "çà été σοφια");
  EXPECT_EQ(huruf_kecil("İ"), "i\u0307");
  EXPECT_EQ(huruf_kecil(""), "");
  // Plain ASCII takes a shorter way: every one of its bytes, NUL and the
  // controls included, comes out as the Unicode mapping makes it.
  std::string ascii;
  for (int c = 0; c < 0x80; ++c) ascii += static_cast<char>(c);
  EXPECT_EQ(huruf_kecil(ascii) + "é", huruf_kecil(ascii + "É"));
}

// Of ASCII, tab to carriage return and the blank are white space, as in
// Unicode; the other controls are not.
TEST(PisahSpasi, SpasiAscii) {
  for (int c = 1; c < 0x80; ++c) {
    const bool spasi = c == ' ' || (c >= '\t' && c <= '\r');
    EXPECT_EQ(pisah_spasi(std::string("a") + static_cast<char>(c) + "b").size(), spasi ? 2u : 1u) << c;
  }
}

TEST(PisahSpasi, TanpaPotonganKosong) {
  auto p = pisah_spasi("  a\t\tbc \u00a0d  ");
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0], "a");
  EXPECT_EQ(p[1], "bc");
  EXPECT_EQ(p[2], "d");
  EXPECT_TRUE(pisah_spasi(" \t ").empty());
}

TEST(NormalisasiUraian, Tabel) {
  struct Kasus {
    const char* teks;
    const char* kunci;
  } kasus[] = {
      {"", ""},
      {"   ", ""},
      {"Plester 1 : 4 tebal 15 mm", "plester r1t4 tebal 15 mm"},
      {"Beton K-225", "beton k225"},
      {"Pas. bata merah ½ bata", "pas. bata merah ½ bata"},
      {"Galian tanah 2,5 x 3 m", "galian tanah 2,5x3m"},
      {"kolom 30 x 40 cm", "kolom 30x40"},
      {"Balok 15cm×20cm", "balok 15x20"},
      {"Kolom 30X40", "kolom 30x40"},
      {"pelat 1.5 x 2.25 mm tebal", "pelat 1.5x2.25 tebal"},
      {"adukan 1 pc : 4 ps", "adukan r1t4"},
      {"1:3", "r1t3"},
      {"spesi 1sp:3pasir", "spesi r1t3"},
      {"campuran 1 : 2 : 3", "campuran r1t2 3"},
      {"besi d 13", "besi d13"},
      {"beton k 225 k 250", "beton k225 k250"},
      {"f'c 25 MPa", "fc25 mpa"},
      {"f`c 25", "fc25"},
      {"f’c 25", "fc25"},
      {"besi d 13 14", "besi d13 14"},
      {"tiga 13", "tiga 13"},
      {"é 5", "é5"},     // one letter of two bytes
      {"ék 5", "ék 5"},  // three bytes
      {"pipa Ø 3\" (PVC)", "pipa ø3 pvc"},
      {"Cat_tembok/dinding; 2 lapis", "cat tembok dinding 2 lapis"},
      {"Lantai  keramik\t40x40", "lantai keramik 40x40"},
      {"pekerjaan ① tahap", "pekerjaan ① tahap"},
      {"Ⅻ tiang", "ⅻ tiang"},
      // Halves and quarters as the libraries write them; not inside a
      // longer number, size or ratio.
      {"Kran air 1/2\"", "kran air ½"},
      {"kran 0,5 inch", "kran ½ inch"},
      {"pipa DN. 1-1/2\" (40 mm)", "pipa dn. 1 ½ 40 mm"},
      {"pipa 3/4 dan 1/4", "pipa ¾ dan ¼"},
      {"tebal 0.75", "tebal ¾"},
      {"kaso 5/7 panjang 10,5 m", "kaso 5 7 panjang 10,5 m"},
      {"11/2 1/25 0,55 2,5 1/2/3", "11 2 1 25 0,55 2,5 1 2 3"},
  };
  for (const auto& k : kasus) EXPECT_EQ(normalisasi_uraian(k.teks), k.kunci) << k.teks;
}

TEST(NormalisasiUraian, AmanDariBanyakUtas) {
  // The compiled patterns are shared; concurrent use must agree.
  std::vector<std::thread> utas;
  std::vector<std::string> hasil(8);
  for (size_t i = 0; i < hasil.size(); ++i)
    utas.emplace_back([&, i] {
      for (int n = 0; n < 200; ++n) hasil[i] = normalisasi_uraian("Plester 1 : 4 kolom 30 x 40");
    });
  for (auto& t : utas) t.join();
  for (const auto& h : hasil) EXPECT_EQ(h, "plester r1t4 kolom 30x40");
}

TEST(NormalisasiUraian, TeksPanjangTidakTerpotong) {
  std::string panjang;
  for (int i = 0; i < 500; ++i) panjang += "kolom 30 x 40 cm 1:2 ";
  std::string harap;
  for (int i = 0; i < 500; ++i) harap += (i ? " " : "") + std::string("kolom 30x40 r1t2");
  EXPECT_EQ(normalisasi_uraian(panjang), harap);
}

TEST(NormalisasiSatuan, Tabel) {
  struct Kasus {
    const char* teks;
    const char* kunci;
  } kasus[] = {
      {"M²", "m2"},        {"m 2", "m2"},           {"m2", "m2"},
      {"meter persegi", "m2"}, {"Kg.", "kg"},       {"zak", "zak"},
      {"m¹", "m¹"},        {"Unit", "bh"},          {"M'", "m"},
      {"m’", "m"},         {"m-3", "m3"},           {"M³", "m3"},
      {"Ltr", "ltr"},      {"meter lari", "m"},     {"m`", "m"},
      {"Kubik", "m3"},     {"Pcs", "bh"},           {"titik", "titik"},
      {"TTK", "titik"},    {"Lump Sum", "ls"},      {"L.S.", "ls"},
      {"Lembar", "lbr"},   {"kilogram", "kg"},      {"", ""},
      {"   ", ""},         {"m\t2", "m\t2"},        {"unit2", "unit2"},
  };
  for (const auto& k : kasus) EXPECT_EQ(normalisasi_satuan(k.teks), k.kunci) << k.teks;
}

TEST(RapikanTeks, Tabel) {
  EXPECT_EQ(rapikan_teks("\t Excavator  PC 200 \n"), "excavator pc 200");
  EXPECT_EQ(rapikan_teks(""), "");
  EXPECT_EQ(rapikan_teks("A\u00a0B"), "a b");
  EXPECT_EQ(rapikan_teks("Ölçer"), "ölçer");
}

TEST(IsiPesan, Tabel) {
  struct Kasus {
    const char* tpl;
    std::vector<std::string> nilai;
    const char* hasil;
  } kasus[] = {
      {"{}: diminta total {} {}, kebutuhan RAB {} {2} untuk {4}",
       {"Semen", "12,5", "zak", "10", "Plester 1:4"},
       "Semen: diminta total 12,5 zak, kebutuhan RAB 10 zak untuk Plester 1:4"},
      {"{}: diterima {} {} melebihi sisa PO {} {2}",
       {"Besi", "5", "batang", "3", "batang"},
       "Besi: diterima 5 batang melebihi sisa PO 3 batang"},
      {"{0} dan {0}", {"a"}, "a dan a"},
      {"{1}{}{}", {"x", "y"}, "yxy"},
      {"Port {} tidak bisa dibuka ({}).", {"8787", "dipakai"}, "Port 8787 tidak bisa dibuka (dipakai)."},
      {"tanpa tempat", {"a"}, "tanpa tempat"},
      {"{} {} {}", {"a"}, "a  "},
      {"{9}", {"a"}, ""},
      {"{{}} {{1}}", {"a"}, "{} {1}"},
      {"{a} {", {"x"}, "{a} {"},
      {"} {}", {"x"}, "} x"},
      {"{99999999999999999999}", {"x"}, "{99999999999999999999}"},
      {"{}", {"{1}"}, "{1}"},  // values are not read as templates
  };
  for (const auto& k : kasus) EXPECT_EQ(isi_pesan(k.tpl, k.nilai), k.hasil) << k.tpl;
}

// Absent and empty are different texts; only equal bytes are the same.
TEST(Teks, TeksOpsionalBeda) {
  using T = std::optional<std::string>;
  struct Kasus { T a, b; bool beda; };
  const Kasus kasus[] = {
      {std::nullopt, std::nullopt, false}, {T(""), std::nullopt, true}, {std::nullopt, T("x"), true},
      {T("p1"), T("p1"), false},           {T("p1"), T("P1"), true},    {T("a"), T("a "), true},
  };
  for (const auto& k : kasus) EXPECT_EQ(teks_opsional_beda(k.a, k.b), k.beda);
}

TEST(KunciTeks, Tabel) {
  const std::pair<std::string, std::string> kasus[] = {
      {"Galian tanah, biasa", "galiantanahbiasa"},
      {"I.1", "i1"},
      {"1.1", "11"},
      {"11", "11"},
      {"  PEKERJAAN Beton (K-250)  ", "pekerjaanbetonk250"},
      {"", ""},
      {"Ø 10 mm² – ½", "ø10mm²½"},  // superscript and fraction are numbers (No)
      {"İ", "i"},                   // lowers to i and a combining dot, which is dropped
      {"e\xCC\x81", "e"},
      {"Ⅻ·٣", "ⅻ٣"},                  // letter numbers and other digits stay
  };
  for (const auto& [teks, kunci] : kasus) EXPECT_EQ(kunci_teks(teks), kunci) << teks;
  // Of ASCII, the digits and the letters alone.
  std::string ascii;
  for (int c = 1; c < 0x80; ++c) ascii += static_cast<char>(c);
  EXPECT_EQ(kunci_teks(ascii), "0123456789abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz");
}

// One, two, three and four bytes, each at its boundaries.
TEST(Teks, TambahUtf8) {
  const std::pair<uint32_t, std::string_view> kasus[] = {
      {0x41, "A"},          {0x7F, "\x7F"},         {0x80, "\xC2\x80"},         {0xE9, "\xC3\xA9"},
      {0x7FF, "\xDF\xBF"},  {0x800, "\xE0\xA0\x80"}, {0x20AC, "\xE2\x82\xAC"}, {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"}, {0x1F600, "\xF0\x9F\x98\x80"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& [c, harap] : kasus) {
    std::string s = "x";
    tambah_utf8(s, c);
    EXPECT_EQ(s, "x" + std::string(harap)) << c;
  }
}

}  // namespace
}  // namespace kestrova
