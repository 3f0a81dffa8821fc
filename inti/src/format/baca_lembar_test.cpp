#include "inti/src/format/baca_lembar.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "inti/src/format/baca_buku.hpp"
#include "inti/src/format/tabel_impor.hpp"
#include "inti/src/format/uji_zip.hpp"

namespace kestrova {
namespace {

using namespace uji_zip;
using Baris = std::vector<std::string>;

std::string berkas(const std::string& nama) {
  std::ifstream f(std::string(KESTROVA_SUMBER) + "/inti/src/format/uji/" + nama, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::vector<LembarBaca> baca(const std::string& isi, const std::string& nama, bool gabungan = false) {
  auto h = baca_lembar(isi, nama, gabungan);
  EXPECT_TRUE(h) << nama << ": " << (h ? "" : h.error());
  return h ? *h : std::vector<LembarBaca>{};
}

std::string galat(const std::string& isi, const std::string& nama = "x.xlsx", bool gabungan = false) {
  auto h = baca_lembar(isi, nama, gabungan);
  return h ? "(terbaca)" : h.error();
}

// ---- workbooks a spreadsheet program saved ------------------------------------

struct Contoh {
  std::string berkas;
  std::string tanggal, jam;  // how each kind gives a date and a time
  bool diisi;                // whether merged regions are filled on request
};

const Contoh CONTOH[] = {
    {"contoh.xlsx", "45306", "0.5", true},
    {"contoh.xls", "45306", "0.5", true},
    {"contoh.ods", "2024-01-15", "PT12H00M00S", true},
};

TEST(BacaExcel, NilaiSelTiapJenisBerkas) {
  for (const auto& c : CONTOH) {
    SCOPED_TRACE(c.berkas);
    auto lembar = baca(berkas(c.berkas), c.berkas);
    ASSERT_EQ(lembar.size(), 3u);
    EXPECT_EQ(lembar[0].nama, "Nilai");
    const auto& b = lembar[0].baris;
    ASSERT_EQ(b.size(), 7u);
    EXPECT_EQ(b[0], (Baris{"1500", "2,5", "-0,25", "1234567,891", c.tanggal, c.jam, "true", "#DIV/0!", "6,5",
                           "Beton K-250"}));
    // Rows inside the used range are as wide as the range, even empty ones.
    EXPECT_EQ(b[1], Baris(10));
    EXPECT_EQ(b[4][0], "Pekerjaan Tanah");
    EXPECT_EQ(b[5], (Baris{"", "Urugan", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(b[6][1], "-3");

    // A sheet that starts at C3: two rows with no cells, then rows padded
    // from column A.
    EXPECT_EQ(lembar[1].nama, "Geser");
    EXPECT_EQ(lembar[1].baris, (std::vector<Baris>{{}, {}, {"", "", "Mulai", ""}, {"", "", "", "7"}}));
    EXPECT_EQ(lembar[2].nama, "Kosong");
    EXPECT_TRUE(lembar[2].baris.empty());

    // A5:A7 is merged.
    auto isi = baca(berkas(c.berkas), c.berkas, true);
    ASSERT_EQ(isi.size(), 3u);
    std::string a6 = c.diisi ? "Pekerjaan Tanah" : "";
    EXPECT_EQ(isi[0].baris[5][0], a6);
    EXPECT_EQ(isi[0].baris[6][0], a6);
    EXPECT_EQ(isi[0].baris[6][1], "-3");
  }
}

TEST(BacaExcel, PengisianGabungan) {
  auto buku = buat_xlsx({{"L",
                          data("<row r=\"1\">" + sel_teks("A1", "Atas") + sel_teks("C1", "x") + "</row>" +
                               "<row r=\"3\">" + sel_teks("B3", "isi") + "</row>") +
                              "<mergeCells><mergeCell ref=\"A1:B9\"/><mergeCell ref=\"C2:C3\"/>"
                              "<mergeCell ref=\"E1:F2\"/></mergeCells>"}});
  auto l = baca(buku, "b.xlsx", true);
  ASSERT_EQ(l.size(), 1u);
  // Filled down to the sheet's last row only; a cell that holds text keeps
  // it; an empty top-left cell (C2) and one beyond the row (E1) fill nothing.
  EXPECT_EQ(l[0].baris, (std::vector<Baris>{{"Atas", "Atas", "x"}, {"Atas", "Atas", ""}, {"Atas", "isi", ""}}));
}

// ---- choosing the path ------------------------------------------------------------

TEST(BacaExcel, JalurMenurutNama) {
  const std::string csv = "No;Uraian\n1;Galian\n";
  for (std::string nama : {"data.CSV", "data.txt", "DATA.Txt"}) {
    auto l = baca(csv, nama);
    ASSERT_EQ(l.size(), 1u) << nama;
    EXPECT_EQ(l[0].nama, "CSV");
    EXPECT_EQ(l[0].baris.size(), 2u);
  }
  EXPECT_EQ(galat(csv, "data.xlsx"), PESAN_EXCEL_TIDAK_TERBACA);
  EXPECT_EQ(galat(csv, "x.xlsx"), PESAN_EXCEL_TIDAK_TERBACA);
  // The content decides the workbook kind, whatever the extension says.
  EXPECT_EQ(baca(berkas("contoh.ods"), "laporan.xls").size(), 3u);
  EXPECT_EQ(baca(berkas("contoh.xls"), "tanpa_akhiran").size(), 3u);
  // A workbook under a text name is read as the workbook it is.
  EXPECT_EQ(baca(berkas("contoh.xlsx"), "buku.csv").size(), 3u);
  for (std::string rusak : {std::string(), berkas("contoh.xlsx").substr(0, 3000), berkas("contoh.xls").substr(0, 1500)})
    EXPECT_EQ(galat(rusak), PESAN_EXCEL_TIDAK_TERBACA);
  EXPECT_EQ(galat("%PDF-1.4 ..."), PESAN_BERKAS_PDF);
}

TEST(BacaExcel, LembarYangTidakTerbaca) {
  auto baik = data("<row r=\"1\">" + sel_teks("A1", "ada") + "</row>");
  auto rusak = data("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c></row>");  // no such shared string
  auto l = baca(buat_xlsx({{"Rusak", rusak}, {"Baik", baik}}), "x.xlsx");
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].nama, "Baik");
  EXPECT_EQ(galat(buat_xlsx({{"Rusak", rusak}})), PESAN_EXCEL_TANPA_LEMBAR);
  // The sheet name is kept exactly, spaces included.
  EXPECT_EQ(baca(buat_xlsx({{" RAB 1 ", baik}}), "x.xlsx")[0].nama, " RAB 1 ");
}

// ---- limits against hostile files ---------------------------------------------------

// The inflated size that a zip's directory declares for its part `nama`,
// overwritten (in the central and the local header), as a bomb would claim.
std::string ukuran_palsu(std::string z, const std::string& nama, std::uint32_t ukuran) {
  for (auto [tanda, posisi] : {std::pair<std::string, std::size_t>{"PK\x01\x02", 24}, {"PK\x03\x04", 22}}) {
    std::size_t p = z.find(tanda);
    for (; p != std::string::npos; p = z.find(tanda, p + 1)) {
      std::size_t ln = static_cast<unsigned char>(z[p + (posisi == 24 ? 28 : 26)]);
      std::size_t awal_nama = p + (posisi == 24 ? 46 : 30);
      if (z.compare(awal_nama, ln, nama) != 0) continue;
      for (int k = 0; k < 4; ++k) z[p + posisi + k] = static_cast<char>(ukuran >> (8 * k));
    }
  }
  return z;
}

TEST(BacaExcel, BatasBagianZip) {
  auto ods = buat_ods("<table:table table:name=\"L\"><table:table-row><table:table-cell office:value-type=\"string\">"
                      "<text:p>a</text:p></table:table-cell></table:table-row></table:table>");
  ASSERT_EQ(baca(ods, "x.ods").size(), 1u);
  // A part that claims to inflate past the limit: the workbook cannot be
  // opened. One that inflates past what it claims is refused as well.
  EXPECT_EQ(galat(ukuran_palsu(ods, "content.xml", BATAS_INFLASI + 1)), PESAN_EXCEL_TIDAK_TERBACA);
  EXPECT_EQ(galat(ukuran_palsu(ods, "content.xml", 100)), PESAN_EXCEL_TIDAK_TERBACA);
}

TEST(BacaExcel, BatasSel) {
  auto baik = data("<row r=\"1\">" + sel_teks("A1", "ada") + "</row>");
  auto ujung = data("<row r=\"1\">" + sel_teks("A1", "a") + "</row><row r=\"1048576\">" +
                    sel_teks("XFD1048576", "z") + "</row>");
  auto penuh = data("<row r=\"1\">" + sel_teks("A1", "a") + "</row><row r=\"300\">" + sel_teks("A300", "b") +
                    "</row>") + "<mergeCells><mergeCell ref=\"A1:XFD1048576\"/></mergeCells>";
  auto l = baca(buat_xlsx({{"Ujung", ujung}, {"Baik", baik}}), "x.xlsx");
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].nama, "Baik");
  EXPECT_EQ(galat(buat_xlsx({{"Ujung", ujung}})), PESAN_EXCEL_TANPA_LEMBAR);
  // A merge over the whole sheet: harmless unfilled, too big filled.
  EXPECT_EQ(baca(buat_xlsx({{"Penuh", penuh}}), "x.xlsx")[0].baris.size(), 300u);
  EXPECT_EQ(galat(buat_xlsx({{"Penuh", penuh}}), "x.xlsx", true), PESAN_EXCEL_TANPA_LEMBAR);
  // A position past XFD1048576 is damage.
  EXPECT_EQ(galat(buat_xlsx({{"L", data("<row r=\"1\">" + sel_teks("XFE1", "a") + "</row>")}})),
            PESAN_EXCEL_TANPA_LEMBAR);
}

// Every part inflates out of one budget for the whole file: many entries
// pointing at one modest part are refused together, however small each is
// and however few bytes the file takes.
TEST(BacaExcel, InflasiSeluruhBerkas) {
  constexpr std::size_t BAGIAN = 16 << 20;
  auto empat = baca(buku_berbagi(4, BAGIAN, "<row r=\"1\">" + sel_teks("A1", "a") + "</row>"), "x.xlsx");
  ASSERT_EQ(empat.size(), 4u);
  EXPECT_EQ(empat[3].baris, (std::vector<Baris>{{"a"}}));
  auto bom = buku_berbagi(BATAS_INFLASI / BAGIAN + 1, BAGIAN);
  EXPECT_LT(bom.size(), 1u << 20);
  EXPECT_EQ(galat(bom), PESAN_EXCEL_TERLALU_BESAR);
  // As many distinct parts of the same size: the same sum, the same refusal.
  EXPECT_EQ(galat(buku_berbagi(BATAS_INFLASI / BAGIAN + 1, BAGIAN, "", true)), PESAN_EXCEL_TERLALU_BESAR);
}

// Cells cost memory whether a value or padding fills them; the file's
// budget is a fixed allowance plus its own size, so a tiny file cannot
// expand into millions of empty cells, a shared-string table of millions
// of entries, or one huge text.
TEST(BacaExcel, MemoriSebandingBerkas) {
  auto kecil = data("<row r=\"1\">" + sel_teks("A1", "ada") + "</row>");
  // A1 and XFD237: 3.9 million cells, under the cell limit.
  auto bantal = data("<row r=\"1\">" + sel_teks("A1", "a") + "</row><row r=\"237\">" + sel_teks("XFD237", "z") +
                     "</row>");
  auto l = baca(buat_xlsx({{"Bantal", bantal}, {"Kecil", kecil}}), "x.xlsx");
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].nama, "Kecil");
  // The same width over a few rows is an ordinary wide sheet.
  auto lebar = data("<row r=\"1\">" + sel_teks("A1", "a") + "</row><row r=\"3\">" + sel_teks("XFD3", "z") + "</row>");
  auto w = baca(buat_xlsx({{"Lebar", lebar}}), "x.xlsx");
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].baris[2].size(), 16384u);
  EXPECT_EQ(w[0].baris[2].back(), "z");

  std::string si;
  for (int i = 0; i < 2'000'000; ++i) si += "<si><t>a</t></si>";
  auto z = buat_zip(
      {{"_rels/.rels", "<Relationships><Relationship Id=\"rId1\" Target=\"xl/workbook.xml\"/></Relationships>"},
       {"xl/workbook.xml", "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                           "<sheets><sheet name=\"L\" r:id=\"rId1\"/></sheets></workbook>"},
       {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
                                      "<Relationship Id=\"rId2\" Target=\"sharedStrings.xml\"/></Relationships>"},
       {"xl/sharedStrings.xml", "<sst>" + si + "</sst>"},
       {"xl/worksheets/sheet1.xml", "<worksheet>" + kecil + "</worksheet>"}});
  EXPECT_EQ(galat(z), PESAN_EXCEL_TIDAK_TERBACA);

  auto panjang = data("<row r=\"1\">" + sel_teks("A1", std::string(MEMORI_DASAR + (4 << 20), 'x')) + "</row>");
  EXPECT_EQ(galat(buat_xlsx({{"Panjang", panjang}})), PESAN_EXCEL_TANPA_LEMBAR);
}

// .ods repeats: empty ones at the end are not used cells; a value repeated
// millions of times is refused.
TEST(BacaExcel, BatasUlangOds) {
  auto tabel = [](const std::string& nama, const std::string& baris) {
    return "<table:table table:name=\"" + nama + "\">" + baris + "</table:table>";
  };
  std::string nilai = "<table:table-cell office:value-type=\"string\"><text:p>a</text:p></table:table-cell>";
  std::string ekor = "<table:table-row table:number-rows-repeated=\"1048570\"><table:table-cell "
                     "table:number-columns-repeated=\"16384\"/></table:table-row>";
  auto o = baca(buat_ods(tabel("Ekor", "<table:table-row>" + nilai +
                                           "<table:table-cell table:number-columns-repeated=\"16383\"/>"
                                           "</table:table-row>" + ekor)),
                "x.ods");
  ASSERT_EQ(o.size(), 1u);
  EXPECT_EQ(o[0].baris, (std::vector<Baris>{{"a"}}));
  std::string banjir = "<table:table-row table:number-rows-repeated=\"1000000\">"
                       "<table:table-cell office:value-type=\"float\" office:value=\"1\" "
                       "table:number-columns-repeated=\"1000\"/></table:table-row>";
  EXPECT_EQ(galat(buat_ods(tabel("Banjir", banjir)), "x.ods"), PESAN_EXCEL_TANPA_LEMBAR);
  auto dua = baca(buat_ods(tabel("Banjir", banjir) + tabel("Kecil", "<table:table-row>" + nilai + "</table:table-row>")),
                  "x.ods");
  ASSERT_EQ(dua.size(), 1u);
  EXPECT_EQ(dua[0].nama, "Kecil");
}

TEST(BacaExcel, EntitasXmlDitolak) {
  auto baik = data("<row r=\"1\">" + sel_teks("A1", "&e;") + "</row>");
  const std::string doctype[] = {
      "<!DOCTYPE workbook [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>",
      "<!DOCTYPE workbook [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>",
  };
  for (const auto& d : doctype) EXPECT_EQ(galat(buat_xlsx({{"L", baik}}, d)), PESAN_EXCEL_TIDAK_TERBACA) << d;
}

// ---- delimited text -------------------------------------------------------------------

TEST(BacaExcel, TeksBerpemisah) {
  struct Kasus {
    std::string isi;
    std::vector<Baris> baris;
  };
  const Kasus kasus[] = {
      // ";" wins four to two; the comma stays in its cell.
      {"No;Uraian;Volume\n1;Galian, tanah;2,5\n", {{"No", "Uraian", "Volume"}, {"1", "Galian, tanah", "2,5"}}},
      // A tie goes to the later candidate.
      {"a;b,c\n", {{"a;b", "c"}}},
      {"a;b\tc\n", {{"a;b", "c"}}},
      {"a\tb,c\n", {{"a\tb", "c"}}},
      {"satu\ndua\n", {{"satu"}, {"dua"}}},
      // Only the first five lines count.
      {"a,b\n1\n2\n3\n4\nx;y;z;w\n", {{"a", "b"}, {"1"}, {"2"}, {"3"}, {"4"}, {"x;y;z;w"}}},
      // Quotes: doubled, trimmed inside and out, the delimiter kept inside.
      {"\" Beton \"\"K-250\"\" \" ; \"a;b\";c;\n", {{"Beton \"K-250\"", "a;b", "c", ""}}},
      // A quote that never closes takes the rest of the line.
      {"1;\"Galian; tanah;2\n3;x;y\n", {{"1", "Galian; tanah;2"}, {"3", "x", "y"}}},
      // A closing quote followed by text: the text is outside quotes again.
      {"\"ab\"cd;e\n", {{"abcd", "e"}}},
      // A field that opens with a quote may hold line breaks (CR LF inside
      // becomes LF); a quote inside a field is a character of it.
      {"1;\"Beton sloof\r\nmutu K-225\";m3\r\n2;x\n", {{"1", "Beton sloof\nmutu K-225", "m3"}, {"2", "x"}}},
      {"1; \"a\n\n\"\"b\"\"\";c\n", {{"1", "a\n\n\"b\"", "c"}}},
      {"1;Pipa 3\" PVC;m\n2;\"x\ny\"\n", {{"1", "Pipa 3\" PVC", "m"}, {"2", "x\ny"}}},
      // A quote that opens a field but never closes spans no line.
      {"\"a\nb;c\n", {{"a"}, {"b", "c"}}},
      // BOMs, CR LF, an empty line in the middle, a lone CR.
      {"\xEF\xBB\xBF\xEF\xBB\xBFNo;A\r\n\r\n1;x\ry\r\n", {{"No", "A"}, {""}, {"1", "x\ry"}}},
      {"", {}},
      {"\n", {{""}}},
      // An invalid byte becomes U+FFFD.
      {"a\xFF;b\n", {{"a\xEF\xBF\xBD", "b"}}},
  };
  for (const auto& k : kasus) {
    auto l = baca(k.isi, "data.csv");
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].baris, k.baris) << k.isi;
  }
}

// Which number formats make a number a date: built-in ones by number, the
// others by their letters outside quotes, escapes and tags.
// Delimited text counts its fields against the same budget as a workbook's
// cells and refuses a file past it, or a line past the line limit, naming
// the line; what fits is read whole.
TEST(BacaExcel, BatasTeksBerpemisah) {
  auto ulang = [](std::string_view s, std::size_t n) {
    std::string t;
    t.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i) t += s;
    return t;
  };
  // A million fields over a thousand lines.
  auto juta = ulang(ulang("a;", 999) + "a\n", 1000);
  auto l = baca(juta, "data.csv");
  ASSERT_EQ(l.size(), 1u);
  ASSERT_EQ(l[0].baris.size(), 1000u);
  EXPECT_EQ(l[0].baris[999].size(), 1000u);
  // 10.5 million empty fields in 10 MiB: far more than memory allows.
  EXPECT_EQ(galat(ulang(ulang(";", 10'499) + "\n", 1000), "data.csv"), PESAN_EXCEL_TERLALU_BESAR);
  // Lines of exactly the limit are read; one byte more is refused.
  std::string pas(BATAS_BARIS_CSV, 'x');
  EXPECT_EQ(baca("a\n" + pas + "\n" + pas, "data.csv")[0].baris[2][0].size(), BATAS_BARIS_CSV);
  EXPECT_EQ(galat("a\n" + pas + "x\n", "data.csv"),
            "Baris 2 file CSV lebih panjang dari 1024 KiB; periksa bahwa baris-barisnya dipisah dengan ganti baris.");
  // A line ending in CR LF is measured without its CR.
  EXPECT_EQ(baca(pas + "\r\n", "data.csv")[0].baris.size(), 1u);
  // A quoted field across lines counts all its lines together: past the
  // limit it opens no field that spans, and the lines are read one by one.
  std::string separuh(BATAS_BARIS_CSV / 2, 'x');
  auto lintas = baca("\"a\n" + separuh + "\n" + separuh + "\nb\"\n", "data.csv")[0].baris;
  EXPECT_EQ(lintas, (std::vector<Baris>{{"a"}, {separuh}, {separuh}, {"b\""}}));
  EXPECT_EQ(baca("\"a\n" + separuh + "\"\n", "data.csv")[0].baris.size(), 1u);
}

// Text saved as "Unicode text" is UTF-16 with a byte-order mark: read in
// either byte order; UTF-32 and UTF-16 that lost its mark are refused by
// name, never read as cells full of NUL characters.
TEST(BacaExcel, TeksUtf16) {
  using namespace std::string_literals;
  EXPECT_EQ(baca("\xFF\xFE" "a\0;\0\xE9\0\n\0" "=\xD8\x00\xDE"s, "x.csv")[0].baris,
            (std::vector<Baris>{{"a", "\xC3\xA9"}, {"\xF0\x9F\x98\x80"}}));
  EXPECT_EQ(baca("\xFE\xFF\0a\0;\0b\xD8\x00\0c"s, "x.txt")[0].baris, (std::vector<Baris>{{"a", "b\xEF\xBF\xBD" "c"}}));
  EXPECT_EQ(galat("\xFF\xFE\0\0a\0\0\0"s, "x.csv"),
            "File CSV ini bukan teks UTF-8 (UTF-32). Buka di program spreadsheet lalu simpan sebagai CSV UTF-8.");
  EXPECT_EQ(galat("N\0o\0;\0"s, "x.csv"),
            "File CSV ini bukan teks UTF-8 (UTF-16 tanpa penanda urutan bita). Buka di program spreadsheet lalu simpan "
            "sebagai CSV UTF-8.");
}

// One bill of quantities saved by a spreadsheet program in every form a
// user sends: each gives the same rows, the column-number row under the
// header included, and the description of two lines stays one cell.
TEST(BacaExcel, BoqDariProgramSpreadsheet) {
  const std::pair<std::string, std::string> kasus[] = {
      {"boq-nomor.xlsx", "4,5"},        {"boq-nomor.ods", "4,5"},          {"boq-nomor.csv", "4.5"},
      {"boq-nomor-unicode.txt", "4.5"}, {"boq-nomor-utf16be.csv", "4.5"},
  };
  for (const auto& [nama, volume] : kasus) {
    SCOPED_TRACE(nama);
    auto l = baca(berkas(nama), nama);
    ASSERT_EQ(l.size(), 1u);
    const auto& b = l[0].baris;
    ASSERT_EQ(b.size(), 11u);
    EXPECT_EQ(b[2][1], "Uraian Pekerjaan");
    EXPECT_EQ(b[3], (Baris{"1", "2", "3", "4", "5", "6 = 4 x 5"}));
    EXPECT_TRUE(baris_nomor_kolom(b[3]));
    ASSERT_GE(b[8].size(), 4u);
    EXPECT_EQ((Baris{b[8][0], b[8][1], b[8][2], b[8][3]}), (Baris{"3.1", "Beton sloof 15/20 cm,\nmutu K-225", "m3", volume}));
    EXPECT_EQ(b[10][1], "Jumlah Pekerjaan III");
  }
}

// A bill of two printed pages (uji/README.md): every workbook kind marks
// the row the file hides, the CSV has no such mark, and the header the
// second page repeats is known for what it is.
TEST(BacaExcel, BoqDuaHalaman) {
  for (std::string nama : {"boq-halaman.xlsx", "boq-halaman.xls", "boq-halaman.ods", "boq-halaman.csv"}) {
    SCOPED_TRACE(nama);
    auto l = baca(berkas(nama), nama);
    ASSERT_EQ(l.size(), 1u);
    ASSERT_EQ(l[0].baris.size(), 15u);
    bool csv = nama.ends_with(".csv");
    EXPECT_EQ(l[0].tersembunyi, (csv ? decltype(l[0].tersembunyi){} : decltype(l[0].tersembunyi){{6, 6}}));
    for (std::size_t r = 0; r < l[0].baris.size(); ++r) EXPECT_EQ(l[0].baris_tersembunyi(r), !csv && r == 6) << r;
    JudulBerulang judul(l[0].baris, 2);
    std::vector<std::size_t> ulang;
    for (std::size_t r = 2; r < l[0].baris.size(); ++r)
      if (judul.ulang(l[0].baris[r])) ulang.push_back(r);
    EXPECT_EQ(ulang, (std::vector<std::size_t>{9}));
  }
}

// The content decides how a file is read, whatever its name; files saved
// with a password are refused as such.
TEST(BacaExcel, IsiMenentukan) {
  const std::string bersandi(PESAN_EXCEL_BERSANDI);
  const std::string arsip_zip =
      "File ini arsip ZIP berisi file lain, bukan spreadsheet. Keluarkan (ekstrak) dulu file spreadsheet di "
      "dalamnya, lalu unggah file itu.";
  const std::pair<std::string, std::string> kasus[] = {
      {"boq-sandi.xlsx", bersandi}, {"boq-sandi.xls", bersandi}, {"boq-sandi.ods", bersandi},
  };
  for (const auto& [nama, pesan] : kasus)
    for (std::string sebagai : {nama, std::string("data.csv"), std::string("x.xlsx")})
      EXPECT_EQ(galat(berkas(nama), sebagai), pesan) << nama << " as " << sebagai;
  // Workbooks under a text name or another workbook's name read as what
  // they are.
  for (std::string nama : {"boq-halaman.ods", "boq-halaman.xlsx", "boq-halaman.xls"})
    for (std::string sebagai : {"boq.csv", "BOQ.TXT", "boq.xls", "boq.ods"}) {
      auto l = baca(berkas(nama), sebagai);
      ASSERT_EQ(l.size(), 1u) << nama << " as " << sebagai;
      EXPECT_EQ(l[0].baris[4][1], "Pembersihan lapangan") << nama << " as " << sebagai;
      EXPECT_EQ(l[0].tersembunyi.size(), 1u) << nama << " as " << sebagai;
    }
  using namespace std::string_literals;
  EXPECT_EQ(galat(buat_zip({{"catatan.txt", "isi"}}), "boq.csv"), arsip_zip);
  EXPECT_EQ(galat(buat_zip({{"catatan.txt", "isi"}}), "boq.xlsx"), arsip_zip);
  EXPECT_EQ(galat("%PDF-1.7\n...", "boq.csv"), std::string(PESAN_BERKAS_PDF));
  EXPECT_EQ(galat("Rar!\x1A\x07\x01\x00"s, "boq.csv"),
            "File ini arsip RAR berisi file lain, bukan spreadsheet. Keluarkan (ekstrak) dulu file spreadsheet di "
            "dalamnya, lalu unggah file itu.");
  EXPECT_EQ(galat("\x1F\x8B\x08\x00"s, "boq.txt").substr(0, 19), "File ini arsip gzip");
  // Text stays text under its own name, and is no workbook under another.
  EXPECT_EQ(baca("No;Uraian\n", "boq.csv")[0].baris.size(), 1u);
  EXPECT_EQ(galat("No;Uraian\n", "boq.xlsx"), std::string(PESAN_EXCEL_TIDAK_TERBACA));
}

TEST(BacaExcel, FormatTanggal) {
  const std::tuple<std::uint64_t, std::string, bool> kasus[] = {
      {14, "", true},           {22, "", true},         {0, "General", false},   {2, "0.00", false},
      {164, "DD/MM/YYYY", true}, {164, "[$-421]d mmmm yyyy", true}, {164, "[h]:mm", true},
      {164, "[Red]#,##0.00", false}, {164, "#,##0 \"m2\"", false}, {164, "0\\m", false},
      {164, "0.00_);(0.00)", false}, {164, "0;[Red]dd", false},     {164, "\"unclosed", false},
  };
  for (const auto& [id, kode, tanggal] : kasus) EXPECT_EQ(baca_dalam::format_tanggal(id, kode), tanggal) << kode;

  std::uint32_t r = 9, k = 9;
  EXPECT_TRUE(baca_dalam::baca_referensi("XFD1048576", r, k));
  EXPECT_EQ(std::pair(r, k), std::pair(1048575u, 16383u));
  for (std::string salah : {"XFE1", "A1048577", "A0", "a1", "1A", "A", "AAAA1", "A1 "})
    EXPECT_FALSE(baca_dalam::baca_referensi(salah, r, k)) << salah;
}

}  // namespace
}  // namespace kestrova
