#include "inti/src/lib/penulis_json.hpp"

#include "inti/src/lib/base64.hpp"
#include "inti/src/lib/ruang_balasan.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kestrova {
namespace {

// What the reply writer makes of the same value.
std::string dump(const json& v) { return v.dump(-1, ' ', false, json::error_handler_t::replace); }

TEST(PenulisJson, AngkaSepertiPustaka) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> kasus = {
      0.0, -0.0, 1.0, -1.0, 0.1, 1.0 / 3, -1234.5, 1100, 2.5e-5, 1e-4, 0.001, 123456789012345.0,
      1e15, 1e16, 1.5e17, 1e21, 4.9e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
      -9007199254740993.0, 999999999999999.0, -999999999999999.0, -1e14, 42.0, 1e15 - 0.5, 1e300 * 1e10, std::nan(""), inf, -inf,
  };
  for (double x : kasus) {
    std::string s;
    PenulisJson(s).angka(x);
    EXPECT_EQ(s, dump(x)) << x;
  }
  for (int64_t n : {int64_t{0}, int64_t{-7}, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()}) {
    std::string s;
    PenulisJson(s).bulat(n);
    EXPECT_EQ(s, dump(n)) << n;
  }
}

TEST(PenulisJson, TeksSepertiPustaka) {
  using namespace std::string_literals;
  const std::vector<std::string> kasus = {
      "",
      "Galian tanah biasa",
      "m\xC2\xB2 dan m\xC2\xB3",             // two-byte UTF-8
      "Beton \xE2\x80\x94 K-250 \xE2\x82\xAC", // three-byte
      "\xF0\x9F\x8F\x97 gedung",              // four-byte
      "\xEF\xBF\xBF dan \xF4\x8F\xBF\xBF",    // the highest of their lengths
      "pipa 4\" dan C:\\data",
      "tab\tbaris\nCR\rFF\fBS\b",
      "\x01\x1F\x7F",
      "nol\0tengah"s,
      "\x80 lepas",
      "\xE2\x82 terpotong",
      "terpotong di akhir \xE2\x82",
      "\xC0\xAF lewat panjang",
      "\xE0\x80\xAF lewat panjang",
      "\xED\xA0\x80 pengganti",
      "\xF4\x90\x80\x80 di atas U+10FFFF",
      "\xF5\x80\x80\x80",
      "\xFF\xFE",
      // the same past the first eight bytes, where whole words are checked
      "Pekerjaan \"persiapan\"",
      "Pekerjaan persiapan\\",
      "Pekerjaan pe\x1Frsiapan",
      "Pekerjaan persiapan\x7F",
      "Pekerjaan pondasi m\xC2\xB3",
      "Pekerjaan pondasi \xE2\x82",
      "Pekerjaan pondasi\n",
      "01234567\x80",
      "0123456789abcdef",
  };
  for (const auto& t : kasus) {
    std::string s;
    PenulisJson(s).teks(t);
    EXPECT_EQ(s, dump(t)) << t;
  }
}

TEST(PenulisJson, SusunanDanPemisah) {
  std::string s;
  PenulisJson w(s);
  w.buka_objek();
  w.kunci("a").buka_larik();
  w.tutup_larik();
  w.kunci("b").buka_larik();
  w.buka_objek();
  w.tutup_objek();
  w.logika(true);
  w.kosong();
  w.atau_kosong(std::optional<double>{});
  w.atau_kosong(std::optional<double>{2.5});
  w.atau_kosong(std::optional<int64_t>{3});
  w.atau_kosong(std::optional<std::string_view>{"x"});
  w.tutup_larik();
  w.kunci("c").nilai(json{{"z", 1}, {"y", {nullptr, false}}});
  w.kunci("d").buka_objek();
  w.kunci("e").logika(false);
  w.tutup_objek();
  w.tutup_objek();
  const json harap = {{"a", json::array()},
                      {"b", {json::object(), true, nullptr, nullptr, 2.5, 3, "x"}},
                      {"c", {{"y", {nullptr, false}}, {"z", 1}}},
                      {"d", {{"e", false}}}};
  EXPECT_EQ(s, dump(harap));
}

// A value copied from a tree, scalars by the writer's own hands, written as
// the library writes it, comma and all.
TEST(PenulisJson, NilaiSepertiPustaka) {
  const json kasus[] = {"", "a\"b\\\n", "\xC3\xA9 ½", std::string("\xFF\xFE", 2), 0.0, -0.0, 1.0, 0.1, 1e300, -2.5e-7,
                        std::numeric_limits<double>::infinity(), int64_t{0}, int64_t{-9007199254740993},
                        std::numeric_limits<uint64_t>::max(), true, false, nullptr, json::array(), json{{"k", 1}}};
  for (const json& v : kasus) {
    std::string s;
    PenulisJson w(s);
    w.buka_larik();
    w.nilai(v);
    w.nilai(v);
    w.tutup_larik();
    EXPECT_EQ(s, dump(json::array({v, v}))) << dump(v);
  }
}

// A value's opening put in after what follows it, in a room shorter or
// longer than it or exactly its size, and a room dropped with what follows.
TEST(PenulisJson, SisaUntukAwalNanti) {
  const std::string awal = R"({"a":1,"item":[)";
  for (size_t ruang : {size_t{0}, size_t{4}, awal.size(), size_t{64}}) {
    std::string s;
    PenulisJson w(s);
    w.buka_objek();
    w.kunci("h");
    const size_t di = w.sisakan(ruang);
    w.bulat(1);
    w.bulat(2);
    w.tutup_larik();
    w.kunci("z").logika(true);
    w.tutup_objek();
    w.isi_sisa(di, ruang, awal);
    w.kunci("k").kosong();
    w.tutup_objek();
    EXPECT_EQ(s, dump(json{{"h", {{"a", 1}, {"item", {1, 2}}, {"z", true}}}, {"k", nullptr}})) << ruang;

    std::string t;
    PenulisJson v(t);
    v.buka_objek();
    v.kunci("a").bulat(1);
    v.kunci("h");
    const size_t dj = v.sisakan(ruang);
    v.bulat(7);
    v.batalkan_sisa(dj);
    v.bulat(3);
    v.tutup_objek();
    EXPECT_EQ(t, dump(json{{"a", 1}, {"h", 3}})) << ruang;
  }
}

// Room kept from a longer reply carries none of its bytes into a shorter
// one written after it, whatever the writer does at its start.
TEST(PenulisJson, RuangBalasanLaluTanpaSisaIsinya) {
  lepas_ruang_balasan();
  constexpr size_t BESAR = size_t{3} << 20;
  {
    std::string lalu;
    PenulisJson w(lalu);
    w.cadangkan(BESAR);
    w.buka_larik();
    for (int i = 0; i < 20000; ++i) w.teks("baris yang panjang sekali \"lama\" ½ m³ nomor " + std::to_string(i));
    w.tutup_larik();
    ASSERT_GT(lalu.size(), size_t{1} << 20);
    kembalikan_ruang_balasan(std::move(lalu));
  }
  ASSERT_GE(ruang_balasan_ditahan(), BESAR);
  std::string s;
  PenulisJson w(s);
  w.buka_objek();
  w.kunci("a").bulat(1);
  w.cadangkan(BESAR - 100);  // the held room, the opening copied in
  EXPECT_EQ(ruang_balasan_ditahan(), 0u);
  EXPECT_GE(s.capacity(), BESAR);
  w.kunci("h");
  const size_t di = w.sisakan(64);
  w.bulat(2);
  w.tutup_larik();
  w.tutup_objek();
  w.isi_sisa(di, 64, R"({"item":[)");
  w.kunci("k");
  const size_t dj = w.sisakan(16);
  w.teks("dibatalkan");
  w.batalkan_sisa(dj);
  w.teks("é");
  w.tutup_objek();
  EXPECT_EQ(s, dump(json{{"a", 1}, {"h", {{"item", {2}}}}, {"k", "é"}}));
  lepas_ruang_balasan();
}

// Every length modulo 3 (the fill), in a list after another value (the
// comma), and at a size where the text must grow while it is written.
TEST(PenulisJson, Base64SepertiTeksnya) {
  std::string besar(300'001, '\0');
  for (size_t i = 0; i < besar.size(); ++i) besar[i] = static_cast<char>(i * 131 % 251);
  for (const std::string& bita : {std::string(), std::string("a"), std::string("ab"), std::string("abc"),
                                  std::string("\x00\xff\x10 isi", 7), besar}) {
    std::string s;
    PenulisJson w(s);
    w.buka_larik();
    w.bulat(1);
    w.base64(bita);
    w.tutup_larik();
    EXPECT_EQ(s, dump(json{1, base64_enkode(bita)})) << bita.size();
  }
}

// Bytes handed over in pieces of every size around the three a group
// holds, empty pieces among them: the text of the bytes whole.
TEST(PenulisJson, Base64BertahapSepertiSekaligus) {
  std::string besar(300'001, '\0');
  for (size_t i = 0; i < besar.size(); ++i) besar[i] = static_cast<char>(i * 131 % 251);
  for (const std::string& bita : {std::string(), std::string("a"), std::string("ab"), std::string("abcd"),
                                  std::string("\x00\xff\x10 isi", 7), besar}) {
    for (size_t potong : {1, 2, 3, 4, 5, 7, 65'536}) {
      std::string s;
      PenulisJson w(s);
      w.buka_larik();
      w.bulat(1);
      w.base64_bertahap([&](Base64Bertahap& ke) {
        for (size_t i = 0; i < bita.size(); i += potong) {
          ke.tambah({});
          ke.tambah(std::string_view(bita).substr(i, potong));
        }
      });
      w.tutup_larik();
      EXPECT_EQ(s, dump(json{1, base64_enkode(bita)})) << bita.size() << " in pieces of " << potong;
    }
  }
}

}  // namespace
}  // namespace kestrova
