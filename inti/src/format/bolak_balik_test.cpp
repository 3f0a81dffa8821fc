// The workbooks the program writes, read back by the reader its imports use
// and by libzip, which checks each member's CRC as it inflates.
#include <gtest/gtest.h>
#include <zip.h>

#include <string>

#include "inti/src/format/baca_lembar.hpp"
#include "inti/src/format/tulis_xlsx.hpp"
#include "inti/src/lib/angka.hpp"

namespace kestrova {
namespace {

constexpr int BARIS_BANYAK = 60'000;  // some 9 MB of sheet XML: several deflate pieces

std::string buat_buku() {
  BukuExcel buku;
  const FormatExcel* tebal = buku.gaya({.tebal = true, .isian = 0xF3F6FB, .garis = true});
  auto rab = buku.lembar("RAB");
  EXPECT_TRUE(rab);
  LembarTulis& l = **rab;
  EXPECT_TRUE(l.teks(0, 0, "Galian & urugan <tanah>", tebal));
  EXPECT_TRUE(l.teks(0, 1, "Ø 10 mm · m²", nullptr));
  // U+0002 is not allowed in XML 1.0, so the writer has to escape it; the import test expects it
  // back as "_x0002_".
  EXPECT_TRUE(l.teks(0, 2, std::string("kode\x02") + "x", nullptr));
  EXPECT_TRUE(l.gabung(1, 1, 3, "Pekerjaan persiapan", tebal));
  // 0.1 has no exact binary form, so it shows whether the written digits survive the round trip.
  EXPECT_TRUE(l.angka(2, 0, 0.1, nullptr));
  EXPECT_TRUE(l.angka(2, 1, 1500000.5, nullptr));
  EXPECT_TRUE(l.angka(2, 2, -3, nullptr));
  EXPECT_TRUE(l.lebar(0, 3, 20));
  auto isi = buku.lembar("Isi");
  EXPECT_TRUE(isi);
  for (int r = 0; r < BARIS_BANYAK; ++r) {
    EXPECT_TRUE((*isi)->teks(r, 0, "Pekerjaan galian tanah biasa " + std::to_string(r), nullptr));
    // Multiples of 1.25 mix whole and fractional values: row 4 gives 5, row 5 gives 6.25.
    EXPECT_TRUE((*isi)->angka(r, 1, r * 1.25, nullptr));
    EXPECT_TRUE((*isi)->teks(r, 2, r % 2 ? "m3" : "m2", nullptr));
  }
  auto b = buku.berkas();
  EXPECT_TRUE(b) << b.error();
  // A failed build returns an empty string, which then fails the opening checks of the calling
  // tests.
  return b ? *b : std::string();
}

TEST(BolakBalikXlsx, LibzipMembacaSemuaAnggotaDenganCrcBenar) {
  const std::string isi = buat_buku();
  zip_error_t err;
  zip_error_init(&err);
  // With 0 as the free flag, libzip neither copies nor frees the buffer, so `isi` must outlive the
  // archive.
  zip_source_t* src = zip_source_buffer_create(isi.data(), isi.size(), 0, &err);
  ASSERT_NE(src, nullptr);
  // ZIP_CHECKCONS adds stricter consistency checks on opening. On success the archive owns `src`,
  // which is why only `z` is closed at the end.
  zip_t* z = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
  ASSERT_NE(z, nullptr) << zip_error_strerror(&err);
  const zip_int64_t n = zip_get_num_entries(z, 0);
  EXPECT_EQ(n, 9);  // content types, two rels, two properties, workbook, styles, two sheets
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(z, i, 0, &st), 0);
    SCOPED_TRACE(st.name);
    EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
    zip_file_t* f = zip_fopen_index(z, i, 0);
    ASSERT_NE(f, nullptr);
    // The spare byte leaves room for one more read after the last data. That read has to reach the
    // end of the member, where the CRC is compared, and it would also expose a member longer than
    // its stated size.
    std::string data(st.size + 1, '\0');
    zip_uint64_t dibaca = 0;
    zip_int64_t k;
    while ((k = zip_fread(f, data.data() + dibaca, data.size() - dibaca)) > 0) dibaca += static_cast<zip_uint64_t>(k);
    EXPECT_EQ(k, 0) << zip_error_strerror(zip_file_get_error(f));  // a wrong CRC fails the read at its end
    EXPECT_EQ(dibaca, st.size);
    EXPECT_EQ(zip_fclose(f), 0);
    // Guards the test's own premise: the big sheet must inflate to more than 8 MiB (8,388,608
    // bytes), or it would no longer exercise output in several pieces.
    if (std::string(st.name) == "xl/worksheets/sheet2.xml") EXPECT_GT(st.size, 8u << 20);
  }
  zip_close(z);
}

// The final `true` asks for merged ranges to be filled, which the second row's expectation relies
// on.
TEST(BolakBalikXlsx, PembacaImporMelihatSelYangSama) {
  auto lembar = baca_lembar(buat_buku(), "ekspor.xlsx", true);
  ASSERT_TRUE(lembar) << lembar.error();
  ASSERT_EQ(lembar->size(), 2u);
  const LembarBaca& rab = (*lembar)[0];
  EXPECT_EQ(rab.nama, "RAB");
  ASSERT_EQ(rab.baris.size(), 3u);
  EXPECT_EQ(rab.baris[0], (std::vector<std::string>{"Galian & urugan <tanah>", "Ø 10 mm · m²", "kode_x0002_x"}));
  // The merged range filled with its first cell's text.
  EXPECT_EQ(rab.baris[1], (std::vector<std::string>{"", "Pekerjaan persiapan", "Pekerjaan persiapan",
                                                     "Pekerjaan persiapan"}));
  EXPECT_EQ(rab.baris[2], (std::vector<std::string>{angka_koma(0.1), angka_koma(1500000.5), "-3"}));
  const LembarBaca& isi = (*lembar)[1];
  EXPECT_EQ(isi.nama, "Isi");
  ASSERT_EQ(isi.baris.size(), static_cast<size_t>(BARIS_BANYAK));
  // Samples the first two rows, one in the middle and the last, so lost or shifted rows show up
  // without comparing all 60,000.
  for (int r : {0, 1, 12'345, BARIS_BANYAK - 1}) {
    SCOPED_TRACE(r);
    ASSERT_EQ(isi.baris[r].size(), 3u);
    EXPECT_EQ(isi.baris[r][0], "Pekerjaan galian tanah biasa " + std::to_string(r));
    double x = r * 1.25;
    // Whole values are expected without decimals: row 0 gives "0", whereas row 12,345 gives
    // 15431.25 and goes through angka_koma.
    EXPECT_EQ(isi.baris[r][1], x == static_cast<long long>(x) ? std::to_string(static_cast<long long>(x))
                                                               : angka_koma(x));
    EXPECT_EQ(isi.baris[r][2], r % 2 ? "m3" : "m2");
  }
}

}  // namespace
}  // namespace kestrova
