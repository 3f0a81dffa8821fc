#include "inti/src/format/tabel_impor.hpp"

#include <gtest/gtest.h>

#include <tuple>

namespace kestrova {
namespace {

using Baris = std::vector<std::string>;

// The header rows a later row is compared with: the header and the title
// rows of two cells or more right above it.
TEST(JudulBerulang, Tabel) {
  const std::vector<Baris> lembar = {
      {"DAFTAR KUANTITAS"},
      {"No", "Uraian", "", "Harga (Rp)"},
      {"", "", "Volume", "Satuan", "Jumlah"},
      {"1", "Galian", "3", "", ""},
  };
  const std::tuple<std::uint64_t, Baris, bool> kasus[] = {
      {3, {"", "", "Volume", "Satuan", "Jumlah"}, true},
      {3, {"", "", "VOLUME", "satuan ", "Jumlah", ""}, true},  // case, blanks and trailing cells aside
      {3, {"No.", "Uraian", "", "Harga (Rp)"}, true},          // the title row the header continues
      {3, {"", "", "Volume", "Satuan"}, false},
      {3, {"DAFTAR KUANTITAS"}, false},                        // one cell says too little
      {3, {"1", "Galian", "3"}, false},
      {2, {"", "", "Volume", "Satuan", "Jumlah"}, false},      // a row below the header is not one of it
      {0, {"No", "Uraian", "", "Harga (Rp)"}, false},
      {9, {"No", "Uraian", "", "Harga (Rp)"}, false},
  };
  for (const auto& [judul, baris, hasil] : kasus) {
    std::string t;
    for (const auto& s : baris) t += s + "|";
    EXPECT_EQ(JudulBerulang(lembar, judul).ulang(baris), hasil) << judul << ": " << t;
  }
}

// The column numbers printed under a header, and rows that only look
// like them.
TEST(BarisNomorKolom, Tabel) {
  const std::pair<Baris, bool> kasus[] = {
      {{"1", "2", "3", "4", "5", "6 = 4 x 5"}, true},
      {{"", "(1)", "(2)", "", "(3)", "(4)", "(5)=(3)\xC3\x97(4)"}, true},
      {{"1", "2", "3", "4", "5", "6", "7", "8", "9 = 4+5+6+7+8", "10 = 3 x 9"}, true},
      {{"[1]", "[2]", "[3]"}, true},
      // A merged title's ordinal filled over its columns.
      {{"1", "2", "2", "3"}, true},
      {{"1", "2"}, false},
      {{"2", "3", "4"}, false},
      {{"1", "2", "4"}, false},
      {{"1", "Galian tanah", "m3", "4"}, false},
      {{"1", "2", "3", "4,5"}, false},
      {{"1", "2", "3", "6 = volume x harga"}, false},
      {{}, false},
  };
  for (const auto& [baris, hasil] : kasus) {
    std::string t;
    for (const auto& s : baris) t += s + "|";
    EXPECT_EQ(baris_nomor_kolom(baris), hasil) << t;
  }
}

TEST(BacaIndeksKolom, Tabel) {
  const std::pair<std::string, std::optional<std::int64_t>> kasus[] = {
      {R"({"k": 1})", 1},
      {R"({"k": 0})", 0},
      {R"({"k": 9223372036854775807})", 9223372036854775807LL},
      {R"({"k": 9223372036854775808})", std::nullopt},
      {R"({"k": -1})", std::nullopt},
      {R"({"k": 1.0})", std::nullopt},
      {R"({"k": 1e2})", std::nullopt},
      {R"({"k": "1"})", std::nullopt},
      {R"({"k": null})", std::nullopt},
      {R"({})", std::nullopt},
      {R"([1])", std::nullopt},
      {R"(1)", std::nullopt},
  };
  for (const auto& [teks, hasil] : kasus) EXPECT_EQ(baca_indeks_kolom(json::parse(teks), "k"), hasil) << teks;
}

}  // namespace
}  // namespace kestrova
