/*
 * Checks that a frozen bill's JSON text survives being packed into fewer bytes and read back.
 * rekaman_tagihan builds realistic input, padatkan_rekaman packs it, and the tests read the result
 * by three routes: the whole text through bentangkan_rekaman, chosen members of the lines through
 * kolom_rekaman, and the SQL function beku_teks. Damaged bytes must end in an error on each route,
 * not in a shortened or altered record.
 */
#include "inti/src/lib/rekaman_padat.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace kestrova {
namespace {

// A frozen bill's record of `n` lines as the approval writes it.
std::string rekaman_tagihan(int n) {
  json item = json::array();
  for (int i = 0; i < n; ++i)
    item.push_back({{"item_id", "it-" + std::to_string(i)},
                    {"uraian", "Beton K-225 \"kolom\", lantai " + std::to_string(i % 7)},
                    {"satuan", "m3"},
                    {"vol_sd", i * 0.37},
                    {"hs", 1250000.5},
                    {"bagian", {{"id", "b-1"}, {"nama", "Struktur"}}},
                    {"keterangan", ""}});
  return json({{"bruto", 1.5e8}, {"item", item}, {"tagihan", 83250000}, {"pajak", {{"pph", 0}}}}).dump();
}

// The comparison is on the text, not on parsed JSON, so spacing, member order and the way numbers
// are written must all come back.
TEST(RekamanPadat, KembaliPersisSeperti) {
  struct Kasus {
    const char* nama;
    std::string teks;
  };
  const Kasus kasus[] = {
      {"tagihan 300 baris", rekaman_tagihan(300)},
      {"satu baris", rekaman_tagihan(1)},
      {"tanpa item", R"({"bruto":1,"tagihan":2})"},
      {"item kosong", R"({"item":[],"tagihan":2})"},
      {"item terakhir", R"({"a":1,"item":[{"x":1,"y":"a,b"},{"x":2,"y":"}"}]})"},
      {"anggota baris berbeda", R"({"item":[{"x":1},{"x":2,"y":3}],"z":0})"},
      {"urutan anggota berbeda", R"({"item":[{"x":1,"y":2},{"y":3,"x":4}]})"},
      {"baris bukan objek", R"({"item":[1,{"x":2}]})"},
      {"item bukan larik", R"({"item":{"x":1}})"},
      {"item di dalam anggota lain", R"({"a":{"item":[{"x":1},{"x":2}]},"b":[]})"},
      {"nama berisi tanda kutip dan koma", R"({"item":[{"a\",b":"\\","c":null},{"a\",b":"\\\"","c":[1,{"d":2}]}]})"},
      {"dengan spasi", R"({ "item": [ {"x": 1}, {"x": 2} ] })"},
      {"baris baru di dalamnya", "{\"item\":[{\"x\":1},\n{\"x\":2}]}"},
      {"bukan JSON", "rusak {\"item\":[{"},
      {"kosong", ""},
  };
  for (const auto& k : kasus) {
    const std::string padat = padatkan_rekaman(k.teks);
    // Holds for input that is not JSON and for the empty text too: packing refuses nothing here.
    EXPECT_TRUE(rekaman_padat(padat)) << k.nama;
    auto t = bentangkan_rekaman(padat);
    ASSERT_TRUE(t) << k.nama << ": " << t.error();
    EXPECT_EQ(*t, k.teks) << k.nama;
  }
}

// Multiplying instead of dividing keeps the bound exact: a text of 800,000 bytes must pack into
// fewer than 100,000.
TEST(RekamanPadat, NamaAnggotaSekaliLaluDikempis) {
  const std::string teks = rekaman_tagihan(5000);
  const std::string padat = padatkan_rekaman(teks);
  // Every line's names and repeated texts are most of the record.
  EXPECT_LT(padat.size() * 8, teks.size()) << padat.size() << " dari " << teks.size();
}

TEST(RekamanPadat, BaitRusakDitolak) {
  const std::string padat = padatkan_rekaman(rekaman_tagihan(50));
  const std::string pesan = "Rekaman tagihan yang dibekukan rusak.";
  std::string terpotong = padat.substr(0, padat.size() / 2);
  std::string diubah = padat;
  // XOR with a nonzero mask is sure to change the byte, whatever it held.
  diubah[diubah.size() / 2] ^= 0x55;
  std::string panjang_lain = padat;
  panjang_lain[4] ^= 1;  // the text's length as kept
  // Plain JSON is refused here, whereas beku_teks passes kept text through.
  for (const std::string& s : {terpotong, diubah, panjang_lain, std::string("KRB"), std::string("{\"a\":1}")}) {
    auto t = bentangkan_rekaman(s);
    ASSERT_FALSE(t) << s.size();
    EXPECT_EQ(t.error(), pesan);
  }
}

// A reader of a few members of the lines takes their values as the text
// writes them (of a repeated name the last), and the record without them.
TEST(RekamanPadat, KolomBaris) {
  const std::string teks = R"({"a":1,"item":[{"id":"x","v":1,"v":2},{"id":"y\"","v":3.5,"v":null}],"z":[]})";
  static constexpr std::string_view NAMA[] = {"v", "id", "tidak_ada"};
  // The packed bytes are a temporary that is gone after this statement, so the views read below
  // must not point into it.
  auto k = kolom_rekaman(padatkan_rekaman(teks), NAMA);
  ASSERT_TRUE(k) << k.error();
  ASSERT_TRUE(k->has_value());
  EXPECT_EQ((*k)->luar, R"({"a":1,"item":[],"z":[]})");
  EXPECT_EQ((*k)->baris, 2u);
  // Columns follow the order of NAMA, not of the text. The first line has v twice, 1 then 2, so
  // "2" is expected; a JSON null arrives as the text null.
  EXPECT_EQ((*k)->kolom[0], (std::vector<std::string_view>{"2", "null"}));
  EXPECT_EQ((*k)->kolom[1], (std::vector<std::string_view>{R"("x")", R"("y\"")"}));
  // A name found in no line gives an empty column, not one entry per line.
  EXPECT_TRUE((*k)->kolom[2].empty());
  // Kept whole (lines of different members, or no JSON): none.
  for (const char* lain : {R"({"item":[{"v":1},{"w":2}]})", R"({"item":[{"v":1},{"v":02}]})"}) {
    auto w = kolom_rekaman(padatkan_rekaman(lain), NAMA);
    // Success without a value: the record is sound but has no columns to give. 02 is not a valid
    // JSON number, so the second text counts as no JSON.
    ASSERT_TRUE(w) << lain;
    EXPECT_FALSE(w->has_value()) << lain;
  }
  std::string rusak = padatkan_rekaman(teks);
  rusak.resize(rusak.size() - 2);
  EXPECT_FALSE(kolom_rekaman(rusak, NAMA));
}

// The database reads it back as text: kept text as it is, NULL as NULL,
// damaged bytes as an error of the statement.
TEST(RekamanPadat, FungsiBekuTeks) {
  // The process id keeps test programs running at the same time off each other's file.
  const auto jalur = std::filesystem::temp_directory_path() / ("rekaman-padat-" + std::to_string(::getpid()) + ".db");
  std::filesystem::remove(jalur);
  {
    auto db = Db::buka(jalur.string());
    ASSERT_TRUE(db) << db.error();
    const std::string teks = rekaman_tagihan(20), padat = padatkan_rekaman(teks);
    std::string rusak = padat.substr(0, padat.size() - 3);
    // Generic, so one query can bind a blob, a text and NULL in turn.
    auto baca = [&](const auto& x) { return db->nilai<std::string>("SELECT beku_teks(?1)", x); };
    auto r = baca(Blob(padat));
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->value_or(""), teks);
    r = baca(std::string_view(teks));
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->value_or(""), teks);
    r = baca(nullptr);
    ASSERT_TRUE(r) << r.error();
    EXPECT_FALSE(r->has_value());
    r = baca(Blob(rusak));
    ASSERT_FALSE(r);
    // Searched for within the error, so wording added around the message does not matter.
    EXPECT_NE(r.error().find("Rekaman tagihan yang dibekukan rusak."), std::string::npos) << r.error();
  }
  std::filesystem::remove(jalur);
}

}  // namespace
}  // namespace kestrova
