// An audit row's compact before-image: what goes in comes back, in the
// items' order, for ids of either form; a whole bill of the usual ids
// fits in a megabyte; damaged bytes are refused.
#include "inti/src/lib/jejak_padat.hpp"

#include <gtest/gtest.h>

#include "inti/src/lib/acak.hpp"

namespace kestrova {
namespace {

// Round-trip tests: padatkan_jejak packs a JSON before-image, this helper unpacks it, and
// jejak_menyebut looks an id up in the packed bytes. Both readers return a result that is false
// when the bytes cannot be read, so a lookup has two layers: readable, then found. The helper
// records a failed unpack and returns null JSON, so the caller's comparison fails instead of
// dereferencing an error.
json bentang(const std::string& padat) {
  auto r = bentangkan_jejak(padat);
  EXPECT_TRUE(r) << r.error();
  return r ? *r : json();
}

TEST(JejakPadat, KembaliUtuhDalamUrutanItem) {
  // As text c < a < b, while the first case lists them b, a, c, b, so input order cannot pass for
  // sorted order.
  const std::string a = "0f3c2a10-9b1e-4c7d-8e2f-1a2b3c4d5e6f", b = "ffffffff-ffff-4fff-bfff-ffffffffffff",
                    c = "00000000-0000-4000-8000-000000000000";
  struct Kasus {
    const char* nama;
    json sebelum, harap;
  };
  // In the first case b's volume 1.25 and its empty keterangan arrive on separate lines and return
  // as one. The 0.0 and "" cells must survive, since they differ from absent ones. In the second,
  // "0F3C…" sorts before "0f3c…" because upper case precedes lower case in bytes.
  const std::vector<Kasus> kasus = {
      {"usual ids, sorted; a line sent twice merged; cells absent stay absent",
       {{"catatan", "lama"},
        {"volume",
         {{{"item_id", b}, {"volume", 1.25}},
          {{"item_id", a}, {"volume", 0.0}, {"keterangan", "opname\nbaris \"dua\""}},
          {{"item_id", c}, {"mos_vol", 3.0}, {"mos_ket", ""}},
          {{"item_id", b}, {"keterangan", ""}}}}},
       {{"catatan", "lama"},
        {"volume",
         {{{"item_id", c}, {"mos_vol", 3.0}, {"mos_ket", ""}},
          {{"item_id", a}, {"volume", 0.0}, {"keterangan", "opname\nbaris \"dua\""}},
          {{"item_id", b}, {"volume", 1.25}, {"keterangan", ""}}}}}},
      {"any other id as its text: upper case, short, escaped",
       {{"volume",
         {{{"item_id", "0F3C2A10-9B1E-4C7D-8E2F-1A2B3C4D5E6F"}, {"volume", 2.0}},
          {{"item_id", "i\"1\\é"}, {"volume", 1e-9}},
          {{"item_id", a}, {"volume", 123456789.125}}}}},
       {{"volume",
         {{{"item_id", "0F3C2A10-9B1E-4C7D-8E2F-1A2B3C4D5E6F"}, {"volume", 2.0}},
          {{"item_id", a}, {"volume", 123456789.125}},
          {{"item_id", "i\"1\\é"}, {"volume", 1e-9}}}}}},
      {"no line changed", {{"volume", json::array()}, {"denda", 0.0}}, {{"volume", json::array()}, {"denda", 0.0}}},
  };
  for (const auto& k : kasus) {
    auto padat = padatkan_jejak(k.sebelum);
    ASSERT_TRUE(padat) << k.nama;
    EXPECT_TRUE(jejak_padat(*padat)) << k.nama;
    EXPECT_EQ(bentang(*padat), k.harap) << k.nama;
    // k is const, and operator[] on const JSON requires the key to exist, so every case's harap
    // needs a "volume", even an empty one.
    for (const auto& l : k.harap["volume"]) {
      auto ada = jejak_menyebut(*padat, l["item_id"].get<std::string>());
      EXPECT_TRUE(ada && *ada) << k.nama << " " << l["item_id"];
    }
    // The first id differs from a only in its last digit, and "i1" is the escaped id stripped of
    // its special characters, so a near match must not count.
    for (const std::string& tidak : {std::string("0f3c2a10-9b1e-4c7d-8e2f-1a2b3c4d5e60"), std::string("i1"),
                                     std::string("")}) {
      auto ada = jejak_menyebut(*padat, tidak);
      // Absent means a successful answer of false, not a failed read.
      EXPECT_TRUE(ada && !*ada) << k.nama << " " << tidak;
    }
  }
  // Not a list of lines each naming its item by a text: kept as JSON.
  for (const json& lain : {json::parse(R"({"denda":1})"), json::parse(R"({"volume":{"a":1}})"),
                           json::parse(R"({"volume":[1]})"), json::parse(R"({"volume":[{"volume":1}]})"),
                           json::parse(R"({"volume":[{"item_id":7}]})"), json::array()})
    EXPECT_FALSE(padatkan_jejak(lain)) << lain.dump();
}

// A whole bill of 50,000 lines of the usual random ids, each with an old
// volume as a bill holds them, in a megabyte.
TEST(JejakPadat, TagihanUtuhDalamSatuMegabita) {
  json baris = json::array();
  // The volumes cycle through 97 values, from 0.045 to 2.925, so they repeat while the ids do not.
  for (int i = 0; i < 50'000; ++i) baris.push_back({{"item_id", uuid_v4()}, {"volume", (1.5 + i % 97) * 3 / 100}});
  const json sebelum = {{"volume", baris}};
  auto padat = padatkan_jejak(sebelum);
  ASSERT_TRUE(padat);
  // The limit leaves 20 bytes a line. An id takes 36 as text and 16 as raw bytes, so even raw ids
  // with 8-byte doubles, 24 a line, would not fit.
  EXPECT_LE(padat->size(), 1'000'000u);
  json kembali = bentang(*padat);
  ASSERT_EQ(kembali["volume"].size(), baris.size());
  // Unpacked lines come back ordered by id, so the expected list is sorted the same way before
  // comparing.
  std::sort(baris.begin(), baris.end(), [](const json& x, const json& y) { return x["item_id"] < y["item_id"]; });
  EXPECT_EQ(kembali["volume"], baris);
}

TEST(JejakPadat, RusakDitolak) {
  const std::string padat = *padatkan_jejak({{"volume", {{{"item_id", "i1"}, {"volume", 2.0}}}}});
  std::vector<std::string> rusak = {padat.substr(0, padat.size() - 3), padat.substr(0, 6), "KJS1", "bukan"};
  std::string ubah = padat;
  // XOR with a nonzero value is certain to change the byte while the length stays the same, so
  // this damage cannot be noticed by size alone.
  ubah[ubah.size() - 5] ^= 0x5a;
  rusak.push_back(ubah);
  for (const auto& r : rusak) {
    auto b = bentangkan_jejak(r);
    ASSERT_FALSE(b) << r.size();
    EXPECT_EQ(b.error(), "Jejak perubahan ini rusak.");
    // Here the outer result must be false: "i1" was in the intact row, and damaged bytes must give
    // an error rather than "not mentioned".
    EXPECT_FALSE(jejak_menyebut(r, "i1"));
  }
}

}  // namespace
}  // namespace kestrova
