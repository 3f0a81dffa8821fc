// The CSV writer: hostile texts as fields, read back under the file's own
// separator and split under every other one a colleague might pick.
#include "inti/src/format/tulis_csv.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inti/src/format/baca_lembar.hpp"

namespace kestrova::csv {
namespace {

// The pieces a spreadsheet program could take for fields when it splits a
// line at `c`, whatever the quotes: each place a field may start.
std::vector<std::string> potong(const std::string& baris, char c) {
  std::vector<std::string> hasil(1);
  for (char x : baris) {
    if (x == c) hasil.emplace_back();
    else hasil.back() += x;
  }
  return hasil;
}

// Whether a field starting so would open a formula, once a spreadsheet
// program has trimmed its blanks and taken off a quote that opens it.
bool buka_rumus(std::string f) {
  f.erase(0, f.find_first_not_of(' '));
  if (f.starts_with('"')) f.erase(0, 1);
  f.erase(0, f.find_first_not_of(' '));
  return !f.empty() && std::string_view("=+-@\t\r").find(f.front()) != std::string_view::npos;
}

TEST(TulisCsv, TeksBermusuhanTidakPernahMembukaRumus) {
  struct Kasus {
    std::string teks, tulis;  // the text, its field in a ";" file
  } kasus[] = {
      // Formulas hidden after another separator than the file's.
      {"Budi,=1000+9,x", "Budi,'=1000+9,x"},
      {"Budi\t=1000+11\tx", "Budi\t'=1000+11\tx"},
      {"Budi;=1000+9;x", "\"Budi;'=1000+9;x\""},
      {"x,,=1", "x,,'=1"},
      {"x\t\t=1", "x\t'\t'=1"},
      // Behind blanks, which a spreadsheet program may trim.
      {"a, =1", "a,' =1"},
      {"  @SUM(1)", "\"'  @SUM(1)\""},
      // At the start: quoted with an apostrophe first.
      {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",'\"\"y\"\")\""},
      {"+cmd|' /C calc'!A0", "\"'+cmd|' /C calc'!A0\""},
      {"@SUM(1)", "\"'@SUM(1)\""},
      {"-1+1", "\"'-1+1\""},
      {"\t=1", "\"'\t'=1\""},
      {"\r=1", "\"' =1\""},
      // A quote opening a field would make a quoted field of what follows.
      {"a,\"=1+1\"", "\"a,'\"\"=1+1\"\"\""},
      {"\"Maju\" CV", "\"'\"\"Maju\"\" CV\""},
      // Harmless texts as they are; the file's separator and quotes inside
      // quoted, line breaks as blanks.
      {"CV Maju-Jaya", "CV Maju-Jaya"},
      {"'=1", "'=1"},
      {"PT \"Abadi\"", "\"PT \"\"Abadi\"\"\""},
      {"CV Maju; Jaya\r\nCabang 2", "\"CV Maju; Jaya Cabang 2\""},
      {"Baris\nkedua\r", "Baris kedua "},
      {"", ""},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.teks);
    const std::string f = medan_teks(k.teks, ';');
    EXPECT_EQ(f, k.tulis);
    // In a row between two others: one field under ";", read back whole.
    const std::string baris = "a;" + f + ";b";
    auto dibaca = pecah_baris_csv(baris, ';');
    ASSERT_EQ(dibaca.size(), 3u) << baris;
    // Under every separator, no place a field may start opens a formula.
    for (char c : {';', ',', '\t'})
      for (const auto& p : potong(baris, c)) EXPECT_FALSE(buka_rumus(p)) << "[" << p << "] di " << int(c);
  }
}

TEST(TulisCsv, BarisTeksAngkaDanKode) {
  Penulis t(';');
  t.teks("Masa").teks("NPWP").teks("DPP");
  t.akhir_baris();
  t.teks("2025-07").teks("0012345678901234").angka(1234.5);
  t.akhir_baris();
  t.teks("").teks("12a").angka(-0.25);
  t.akhir_baris();
  // Digits alone stay text in a spreadsheet program, their zeros kept;
  // numbers with a decimal comma, no grouping.
  EXPECT_EQ(t.isi(), "Masa;NPWP;DPP\n2025-07;=\"0012345678901234\";1234,5\n;12a;-0,25\n");
}

}  // namespace
}  // namespace kestrova::csv
