/*
 * Builds offer workbooks with buat_excel_penawaran, reads the returned bytes back and compares
 * sheet names, cells, merged ranges, widths and print settings. The workbook tests share the fixed
 * payload() and hand in the BoQ check and number maps themselves, so they need no database. The
 * BoqCek tests instead store rows and run boq_cek on them. Cell references such as A7 depend on
 * the letterhead height and on the two sections of the payload, so a change to either moves the
 * expected rows.
 */
#include "inti/src/laporan/penawaran.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inti/src/format/uji_xlsx.hpp"
#include "inti/src/rab/uji_bantu.hpp"

namespace kestrova {
namespace {

using namespace uji_xlsx;

// The amount is derived from volume and price, so an item is consistent with itself: 2.5 × 100
// gives 250.
json item_rab(const std::string& id, const std::string& no, const std::string& uraian, double vol, double hs) {
  return {{"id", id}, {"no", no}, {"uraian", uraian}, {"satuan", "m3"},
          {"volume", vol}, {"hs", hs}, {"jumlah", vol * hs}};
}

// The figures agree with each other: 250 + 2000 = 2250, 11.5% of that is 258.75, and together they
// make 2508.75. The first section has no items on purpose, and the colon in the project name
// exercises the file name cleaning.
json payload() {
  return {{"proyek", {{"nama", "Jalan: Ruas 1"}, {"lokasi", "Kab. Garut"}, {"tahun", 2026}}},
          {"perusahaan", {{"nama", "CV Maju"}}},
          {"rab",
           {{"bagian", json::array({{{"id", "b1"}, {"no", "I"}, {"nama", "Persiapan"}, {"jumlah", 0},
                                     {"item", json::array()}},
                                    {{"id", "b2"}, {"no", "II"}, {"nama", "Tanah"}, {"jumlah", 2250},
                                     {"item", json::array({item_rab("i1", "II.1", "Galian", 2.5, 100),
                                                           item_rab("i2", "II.4", "Urugan", 10, 200)})}}})},
            {"sub", 2250},
            {"ppn_persen", 11.5},
            {"ppn", 258.75},
            {"total", 2508.75},
            {"dibulatkan", 2500},
            {"terbilang", "Dua ribu lima ratus rupiah"}}}};
}

// On failure it records the error and returns an empty book, so the caller's own checks fail
// instead of reading a missing answer. `jawab` receives the whole answer when the caller also
// wants its other keys.
Buku buat(const json& k, const NomorBoq& nb = {}, const NomorBoq& ni = {}, json* jawab = nullptr) {
  auto r = buat_excel_penawaran(payload(), k, nb, ni);
  EXPECT_TRUE(r) << (r ? "" : r.error());
  if (!r) return {};
  if (jawab) *jawab = *r;
  return baca_buku((*r)["data"].get<std::string>());
}

// A missing cell reads as an empty one. The shared static object keeps the returned reference
// valid, and the lookup does not add cells to the sheet under test.
const Sel& sel(const Lembar& l, const std::string& ref) {
  static const Sel kosong;
  auto it = l.sel.find(ref);
  return it == l.sel.end() ? kosong : it->second;
}

TEST(Penawaran, TanpaBoqDuaLembarDanNomorRab) {
  json k = {{"ada_boq", false}}, jawab;
  Buku b = buat(k, {}, {}, &jawab);
  EXPECT_EQ(b.nama, (std::vector<std::string>{"Penawaran", "Isian SPSE"}));
  // The colon is not kept in the file name; it becomes a hyphen.
  EXPECT_EQ(jawab["nama"], "Penawaran sesuai BoQ - Jalan- Ruas 1.xlsx");
  EXPECT_EQ(jawab["cek"], k);

  const Lembar& l = b.lembar["Penawaran"];
  EXPECT_EQ(teks(l, "A1"), "DAFTAR KUANTITAS DAN HARGA (PENAWARAN)");
  const std::vector<std::string> kepala = {"No", "Uraian pekerjaan", "Satuan", "Volume", "Harga satuan (Rp)",
                                           "Jumlah harga (Rp)"};
  const double lebar[] = {8, 62, 9, 12, 18, 20};
  for (int c = 0; c < 6; ++c) {
    std::string kol(1, static_cast<char>('A' + c));
    // The header is on row 6, so the letterhead takes the five rows above it. Columns are letters
    // here but 1-based numbers for lebar_asli.
    EXPECT_EQ(teks(l, kol + "6"), kepala[c]);
    EXPECT_EQ(lebar_asli(l, c + 1), lebar[c]) << kol;
  }
  // A section without items: its row, then its subtotal with 0.
  EXPECT_EQ(teks(l, "A7"), "I");
  EXPECT_EQ(teks(l, "B7"), "Persiapan");
  EXPECT_EQ(teks(l, "A8"), "Jumlah Persiapan");
  EXPECT_TRUE(sel(l, "F8").angka);
  EXPECT_EQ(sel(l, "F8").nilai, 0);
  EXPECT_EQ(sel(l, "F8").format, "#,##0");
  EXPECT_EQ(teks(l, "A9"), "II");
  EXPECT_EQ(teks(l, "A10"), "II.1");
  EXPECT_EQ(sel(l, "D10").nilai, 2.5);
  EXPECT_EQ(sel(l, "D10").format, "#,##0.0000");
  EXPECT_EQ(sel(l, "E10").format, "#,##0.00");
  EXPECT_EQ(sel(l, "F11").nilai, 2000);
  EXPECT_EQ(teks(l, "A12"), "Jumlah Tanah");
  EXPECT_EQ(sel(l, "F12").nilai, 2250);
  // Section II's subtotal is on row 12, so the four totals take rows 13 to 16; row 17 stays blank
  // before the words on row 18.
  const std::pair<const char*, double> total[] = {
      {"Jumlah", 2250}, {"PPN 11.5%", 258.75}, {"Total", 2508.75}, {"Dibulatkan", 2500}};
  for (int i = 0; i < 4; ++i) {
    std::string baris = std::to_string(13 + i);
    EXPECT_EQ(teks(l, "A" + baris), total[i].first);
    EXPECT_EQ(sel(l, "F" + baris).nilai, total[i].second);
  }
  EXPECT_EQ(teks(l, "A18"), "Terbilang: Dua ribu lima ratus rupiah");
  // Section names merge B to F, while subtotals and totals merge A to E. Item rows 10 and 11 must
  // not appear.
  std::vector<std::string> gabung = {"B7:F7", "A8:E8", "B9:F9", "A12:E12", "A13:E13", "A14:E14", "A15:E15",
                                     "A16:E16"};
  EXPECT_EQ(l.gabungan, gabung);
}

TEST(Penawaran, IsianSpseHanyaItemTanpaGaya) {
  // A matching BoQ adds no third sheet. Item i1 takes its number from the map, while the null for
  // i2 falls back to "II.4" from the payload.
  Buku b = buat({{"ada_boq", true}, {"sesuai", true}}, {}, {{"i1", "2.3"}, {"i2", nullptr}});
  EXPECT_EQ(b.nama.size(), 2u);
  const Lembar& s = b.lembar["Isian SPSE"];
  EXPECT_EQ(teks(s, "A1"),
            "Urutan, nomor, uraian, satuan, dan volume sama dengan BoQ. Salin kolom Harga satuan ke rincian "
            "penawaran di SPSE, lalu cocokkan total.");
  EXPECT_EQ(teks(s, "E3"), "Harga satuan (Rp)");
  EXPECT_EQ(teks(s, "A4"), "2.3");
  EXPECT_EQ(teks(s, "A5"), "II.4");
  EXPECT_EQ(teks(s, "B5"), "Urugan");
  EXPECT_EQ(sel(s, "E5").nilai, 200);
  EXPECT_EQ(sel(s, "E5").format, "");
  // The two items end the sheet: no subtotal or total row may follow the copied column.
  EXPECT_EQ(s.sel.count("A6"), 0u);
  EXPECT_TRUE(s.gabungan.empty());
  const double lebar[] = {8, 62, 9, 12, 18};
  for (int c = 0; c < 5; ++c) EXPECT_EQ(lebar_asli(s, c + 1), lebar[c]);
}

TEST(NomorBoq, NomorImporMenggantiNomorRab) {
  NomorBoq peta = {{"a", "2.3"}, {"b", nullptr}, {"c", ""}};
  const std::pair<json, std::string> kasus[] = {
      {{{"id", "a"}, {"no", "II.1"}}, "2.3"},
      {{{"id", "b"}, {"no", "II.4"}}, "II.4"},  // added after the import
      {{{"id", "c"}, {"no", "II.5"}}, ""},      // imported with an empty number
      {{{"id", "x"}, {"no", "III"}}, "III"},
  };
  for (const auto& [baris, harap] : kasus) EXPECT_EQ(nomor_boq(peta, baris), harap) << baris.dump();
}

TEST(Penawaran, LembarPemeriksaan) {
  json berubah = json::array({{{"no", "2.1"}, {"uraian", "Galian"}, {"beda", {"satuan BoQ \"m2\"", "volume BoQ 3"}}}});
  json tambahan = json::array({{{"uraian", "Urugan"}, {"volume", 2.5}, {"satuan", "m3"}}});
  struct Kasus {
    json hilang;
    std::vector<std::string> baris;
  };
  // The cases differ in the lost count alone. With 0 that line disappears and the changed item
  // moves up to the first message row.
  const Kasus kasus[] = {
      {2,
       {"2 pekerjaan BoQ tidak ada lagi di RAB (dihapus).", "Berubah dari BoQ: 2.1 Galian — satuan BoQ \"m2\"; volume BoQ 3",
        "Bukan dari BoQ: Urugan (2,5 m3)"}},
      {0, {"Berubah dari BoQ: 2.1 Galian — satuan BoQ \"m2\"; volume BoQ 3", "Bukan dari BoQ: Urugan (2,5 m3)"}},
  };
  for (const auto& k : kasus) {
    Buku b = buat({{"ada_boq", true}, {"sesuai", false}, {"hilang", k.hilang}, {"berubah", berubah},
                   {"tambahan", tambahan}});
    ASSERT_EQ(b.nama.size(), 3u);
    EXPECT_EQ(b.nama[2], "Pemeriksaan");
    const Lembar& l = b.lembar["Pemeriksaan"];
    EXPECT_EQ(teks(l, "A1"), "RAB BERBEDA DENGAN BOQ YANG DIIMPOR — periksa sebelum penawaran dikirim");
    EXPECT_EQ(l.sel.count("A2"), 0u);
    // Messages start at A3, under the title and one blank row; the cell after the last expected
    // message must not exist.
    for (size_t i = 0; i < k.baris.size(); ++i) EXPECT_EQ(teks(l, "A" + std::to_string(3 + i)), k.baris[i]);
    EXPECT_EQ(l.sel.count("A" + std::to_string(3 + k.baris.size())), 0u);
    EXPECT_EQ(lebar_asli(l, 1), 120);
  }
}

class BoqCek : public uji::RuangKerja {};

TEST_F(BoqCek, TanpaImporAtauProyek) {
  proyek("p1");
  EXPECT_EQ(*boq_cek(db, {{"proyek_id", "p1"}}), json({{"ada_boq", false}}));
  // A snapshot that is not valid JSON must give the same answer as no snapshot at all.
  sql("INSERT INTO meta(k, v) VALUES ('boq:p1', 'bukan json')");
  EXPECT_EQ(*boq_cek(db, {{"proyek_id", "p1"}}), json({{"ada_boq", false}}));
  EXPECT_EQ(boq_cek(db, json::object()).error(), "Proyek wajib diisi.");
  EXPECT_EQ(boq_cek(db, {{"proyek_id", "tidak-ada"}}).error(), "Proyek tidak ditemukan.");
}

TEST_F(BoqCek, PerbedaanDenganBoq) {
  proyek("p1");
  bagian("b1", "p1", 1);
  item("i1", "p1", "b1", 1, nullptr, 10);
  item("i2", "p1", "b1", 2, nullptr, 10);
  item("i3", "p1", "b1", 3, nullptr, 10);
  item("i4", "p1", "b1", 4, nullptr, 2.5);
  item("i5", "p1", "b1", 5, nullptr, 1420);
  // i1: only spaces (a no-break space among them) and a tiny volume drift; i2: case, unit and volume; i3 matches; i4 added.
  sql("UPDATE item SET no_boq = '1.1', boq_uraian = ' \u00a0Uraian i1\t\u00a0', boq_satuan = 'm3', "
      "boq_volume = 10.000000001 WHERE id = 'i1';"
      "UPDATE item SET no_boq = '1.2', boq_uraian = 'uraian i2', boq_satuan = NULL, boq_volume = 10.01 "
      "WHERE id = 'i2';"
      "UPDATE item SET boq_uraian = 'Uraian i3', boq_satuan = 'm3' WHERE id = 'i3';"
      // i5: a volume of thousands, read as the user reads it
      "UPDATE item SET no_boq = '1.5', boq_uraian = 'Uraian i5', boq_satuan = 'm3', boq_volume = 1420.25 "
      "WHERE id = 'i5';"
      "INSERT INTO meta(k, v) VALUES ('boq:p1', '{\"pekerjaan\": 6}');");
  auto k = boq_cek(db, {{"proyek_id", "p1"}});
  ASSERT_TRUE(k) << k.error();
  // Items i1, i2, i3 and i5 have a BoQ text and are counted; i4 has none. Six were imported, so 6
  // − 4 = 2 are lost.
  EXPECT_EQ((*k)["dari_boq"], 4);
  EXPECT_EQ((*k)["hilang"], 2);
  EXPECT_EQ((*k)["sesuai"], false);
  EXPECT_EQ((*k)["impor"], json({{"pekerjaan", 6}}));
  // Only i2 and i5 are listed. The drift of i1 is about 1e-9, below the tolerance of 1e-8 for a
  // volume of 10.
  ASSERT_EQ((*k)["berubah"].size(), 2u);
  EXPECT_EQ((*k)["berubah"][0]["no"], "1.2");
  // A unit stored as NULL reads as empty text and still counts as a difference from the item's own
  // unit.
  EXPECT_EQ((*k)["berubah"][0]["beda"],
            json({"uraian BoQ \"uraian i2\"", "satuan BoQ \"\"", "volume BoQ 10,01"}));
  EXPECT_EQ((*k)["berubah"][1]["beda"], json({"volume BoQ 1.420,25"}));
  ASSERT_EQ((*k)["tambahan"].size(), 1u);
  EXPECT_EQ((*k)["tambahan"][0]["id"], "i4");
  EXPECT_EQ((*k)["tambahan"][0]["volume"], 2.5);
}

// The offer prints one page wide with its header row on every page; the
// copying sheet too; large prices fit their columns.
TEST(Penawaran, DicetakSelebarHalamanTanpaPagar) {
  json p = payload();
  // Replaces the first item of the second section with one whose amount is about 1.2e16, far wider
  // than the payload's usual figures. The workbook is built directly below because buat() takes no
  // payload of its own.
  p["rab"]["bagian"][1]["item"][0] = item_rab("i1", "II.1", "Galian", 123456.789, 98765432109.5);
  p["rab"]["dibulatkan"] = 1e17;
  json k = {{"ada_boq", true}, {"sesuai", false}, {"hilang", 1}, {"berubah", json::array()},
            {"tambahan", json::array()}};
  auto r = buat_excel_penawaran(p, k, {}, {});
  ASSERT_TRUE(r) << r.error();
  Buku b = baca_buku((*r)["data"].get<std::string>());
  ASSERT_EQ(b.nama.size(), 3u);
  // The repeated print rows must be the header rows: row 6 on the offer sheet and row 3 on the
  // copying sheet.
  periksa_cetak(b, {{"Penawaran", "$6:$6"}, {"Isian SPSE", "$3:$3"}});
  EXPECT_NE(b.lembar["Penawaran"].xml.find("orientation=\"landscape\""), std::string::npos);
  // The writer asks for a width of 20 in column F; the large amounts must have widened it.
  EXPECT_GT(lebar_asli(b.lembar["Penawaran"], 6), 20);
}

}  // namespace
}  // namespace kestrova
