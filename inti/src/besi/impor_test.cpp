// The cut-list import: refusals in their order, bar marks, the row walk
// (work items, headings, units, totals, refused rows) over small CSV and
// .xlsx sheets, and a save that goes through whole or not at all.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <tuple>

#include "inti/src/besi/besi.hpp"
#include "inti/src/besi/uji_besi.hpp"
#include "inti/src/format/uji_zip.hpp"
#include "inti/src/lib/base64.hpp"

namespace kestrova {
namespace {

const std::string TETAP =
    "Versi ini sudah ditetapkan dan tidak bisa diubah. Buat versi baru (mis. gambar kerja atau addendum) — versi lama "
    "tetap tersimpan sebagai pembanding.";

std::string csv(const std::vector<std::string>& baris) {
  std::string s;
  for (const auto& b : baris) s += b + "\n";
  return base64_enkode(s);
}

// Columns of the CSV sheets below: A work item, B element, C element count,
// D diameter, E bars, F length, G kg.
const json PETA_PENUH = {{"kol_pekerjaan", 0}, {"kol_elemen", 1}, {"kol_jumlah_elemen", 2}, {"kol_diameter", 3},
                         {"kol_batang", 4},    {"kol_panjang", 5}, {"kol_berat", 6}};

class Impor : public uji::ProyekBesi {
 protected:
  void SetUp() override {
    uji::ProyekBesi::SetUp();
    versi("v1", 1, "draf");
    // Sections II and III are empty; IV holds "Balok lantai 2" as IV.1 and
    // "Kolom K1" as IV.2.
    bagian("s2", "p", 2, "Kosong");
    bagian("s3", "p", 3, "Kosong");
    bagian("s4", "p", 4, "Beton");
    item("iv1", "p", "s4", 1, "X", 1);
    item("iv2", "p", "s4", 2, "X", 1);
    sql("UPDATE item SET uraian = 'Balok lantai 2' WHERE id = 'iv1'; UPDATE item SET uraian = 'Kolom K1' WHERE id = "
        "'iv2'");
  }
  json args(const std::string& isi, json peta, json lain = json::object()) {
    json a = {{"versi_id", "v1"}, {"isi", isi}, {"nama_file", "bestat.csv"}, {"peta", std::move(peta)}};
    a.update(lain);
    return a;
  }
  json pratinjau(const std::vector<std::string>& baris, json peta, json lain = json::object()) {
    return jalan(besi_impor_terapkan, args(csv(baris), std::move(peta), std::move(lain)));
  }
  static json peta(json ubah) {
    json p = PETA_PENUH;
    p.update(ubah);
    return p;
  }
  json potong(const std::string& item) {
    return semua("SELECT urut, elemen, jumlah_elemen, varian, batang, panjang, kg FROM besi_potong WHERE versi_id = "
                 "'v1' AND item_id = '" + item + "' ORDER BY urut");
  }
  static std::vector<std::string> alasan(const json& r) {
    std::vector<std::string> v;
    for (const auto& s : r["salah"]) v.push_back(std::to_string(s["baris"].get<int>()) + ": " + s["alasan"].get<std::string>());
    return v;
  }
};

TEST_F(Impor, PenolakanBerurutan) {
  versi("v2", 2, "berlaku");
  const std::string isi = csv({"No;Elemen;Jml;Dia;Btg;Pjg;Kg", "I.1;K1;1;D13;4;3;"});
  struct Kasus {
    json args;
    std::string harap;
  } kasus[] = {
      {{{"versi_id", " "}}, "Versi wajib diisi."},
      {{{"versi_id", "tidak-ada"}, {"terapkan", true}}, "Versi rincian besi tidak ditemukan."},
      {{{"versi_id", "tidak-ada"}}, "Versi rincian besi tidak ditemukan."},
      {{{"versi_id", "v2"}, {"terapkan", true}}, TETAP},
      {{{"versi_id", "v2"}}, "Isi file wajib diisi."},
      {args("bukan base64!", PETA_PENUH), "Isi file tidak valid."},
      {args(isi, PETA_PENUH, {{"nama_file", "bestat.xlsx"}}),
       "File Excel tidak bisa dibaca (gunakan .xlsx, .xls, .ods, atau .csv)."},
      // a diameter column of -1 is no column, whatever else is mapped
      {args(isi, peta({{"kol_diameter", -1}})), "Pilih kolom diameter."},
      {args(isi, peta({{"kol_diameter", "3"}})), "Pilih kolom diameter."},
      {args(isi, peta({{"kol_diameter", 3.5}})), "Pilih kolom diameter."},
      {args(isi, {{"kol_diameter", 3}, {"kol_batang", 4}, {"kol_pekerjaan", 0}}),
       "Pilih kolom jumlah batang dan panjang potong, atau kolom berat (kg)."},
      {args(isi, {{"kol_diameter", 3}, {"kol_panjang", 5}, {"kol_pekerjaan", 0}}),
       "Pilih kolom jumlah batang dan panjang potong, atau kolom berat (kg)."},
      {args(isi, {{"kol_diameter", 3}, {"kol_berat", 6}}), "Pilih pekerjaan tujuan, atau kolom pekerjaan di Excel."},
      {args(isi, {{"kol_diameter", 3}, {"kol_berat", 6}}, {{"item_id", ""}}),
       "Pilih pekerjaan tujuan, atau kolom pekerjaan di Excel."},
      {args(isi, {{"kol_diameter", 3}, {"kol_berat", 6}}, {{"item_id", "i1-q"}}), "Pekerjaan tidak ada di proyek ini."},
      // past the end of the sheet nothing is read, and nothing can be saved
      {args(isi, peta({{"baris_mulai", 2}}), {{"terapkan", true}}), "Tidak ada baris yang bisa diimpor."},
  };
  proyek_besi("q");
  for (const auto& k : kasus) EXPECT_EQ(tolak_tx(besi_impor_terapkan, k.args), k.harap) << k.args.dump();
  // the weight column alone is enough; so is a target item without a work-item column
  EXPECT_EQ(tolak_tx(besi_impor_terapkan, args(isi, {{"kol_diameter", 3}, {"kol_berat", 6}}, {{"item_id", "i1"}})),
            "(diterima)");
  EXPECT_EQ(semua("SELECT count(*) AS n FROM besi_potong")[0]["n"], 0);
}

TEST_F(Impor, BacaLembar) {
  const std::string xlsx = uji_zip::buat_xlsx(
      {{"Bestat", uji_zip::data("<row r=\"1\">" + uji_zip::sel_teks("A1", "Kolom") + "</row><row r=\"2\">" +
                                uji_zip::sel_teks("A2", "K1") + uji_zip::sel_teks("B2", "D13") + "</row><row r=\"3\">" +
                                uji_zip::sel_teks("B3", "D10") + "</row>") +
                      "<mergeCells><mergeCell ref=\"A2:A3\"/></mergeCells>"},
       {"Kosong", uji_zip::data("")}});
  json r = jalan(besi_impor_baca, {{"proyek_id", "p"}, {"isi", base64_enkode(xlsx)}, {"nama_file", "b.xlsx"}});
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0]["nama"], "Bestat");
  // the merged block fills its second row too
  EXPECT_EQ(r[0]["jumlah_baris"], 3);
  EXPECT_EQ(r[0]["baris"][2][0], "K1");
  EXPECT_EQ(r[1]["nama"], "Kosong");
  EXPECT_EQ(tolak(besi_impor_baca, {{"proyek_id", "p"}, {"isi", ""}}), "Isi file wajib diisi.");
  EXPECT_EQ(tolak(besi_impor_baca, {{"isi", "%%%"}}), "Isi file tidak valid.");
  // without a name the upload is taken for a workbook
  EXPECT_EQ(tolak(besi_impor_baca, {{"isi", csv({"a;b"})}}),
            "File Excel tidak bisa dibaca (gunakan .xlsx, .xls, .ods, atau .csv).");
}

TEST_F(Impor, TandaDiameter) {
  varian("Ø8", 8, 12, "p", "BP");
  varian("D19", 19);
  varian("Ø19", 19, 12, "p", "BP");
  varian("Ø13", 13, 12, "p", "BP");
  varian("D25", 25);
  sql("UPDATE varian SET aktif = 0 WHERE kode IN ('D25', 'Ø13')");
  auto peta = *peta_varian_kode(db, "p");
  struct Kasus {
    const char* teks;
    const char* bawaan;
    std::optional<std::string> harap;
  } kasus[] = {
      {"D13", "", "D13"},        {"d 13", "", "D13"},      {"S13", "", "D13"},      {"sirip 13", "", "D13"},
      {"  D13-150 ", "", "D13"}, {"2D13", "", {}},         {"SK13", "", "D13"},  // no letter: the only active 13
      {"Ø8", "", "Ø8"},          {"ø8", "", "Ø8"},         {"P8", "", "Ø8"},        {"phi 8", "", "Ø8"},
      {"φ8", "", "Ø8"},          {"Φ8", "", "Ø8"},         {"o8", "", "Ø8"},        {"∅8", "", "Ø8"},
      {"8", "ulir", "Ø8"},       {"D8", "", {}},           {"19", "", {}},          {"19", "ulir", "D19"},
      {"19", "polos", "Ø19"},    {"Ø 19", "ulir", "Ø19"},  {"16", "polos", "D16"},  {"13,0", "", "D13"},
      {"x13", "", "D13"},        {"d 25", "", {}},         {"D25", "", "D25"},  // its own code, though inactive
      {"Diameter", "", {}},      {"", "ulir", {}},         {"D", "", {}},
  };
  for (const auto& k : kasus)
    EXPECT_EQ(cocokkan_diameter(k.teks, peta, k.bawaan), k.harap) << k.teks << " / " << k.bawaan;
}

TEST_F(Impor, PekerjaanDanAlasanBaris) {
  varian("D19", 19);
  varian("Ø19", 19, 12, "p", "BP");
  const json r = pratinjau(
      {
          "Pekerjaan;Elemen;Jml;Diameter;Btg;Pjg;Kg",
          "iv.2;K1;2;D13;4;3;",        // 2: by number
          ";K1 sengkang;2;D10;10;1,2;",  // 3: the current item goes on
          "IV-1;;;;;;",                // 4: changes the item
          ";B1;1;D16;2;5;",            // 5
          "Pondasi;;;;;;",             // 6: a miss without a diameter clears it
          ";B2;1;D16;2;5;",            // 7: pekerjaan belum diketahui
          "Atap;X;1;D13;1;1;",         // 8: a miss with a diameter is refused, the item stays none
          "I.1;Diameter;;Diameter;;;",  // 9: a repeated heading, ignored
          ";P;1;19;1;1;",              // 10: both kinds of 19
          ";P;1;D22;1;1;",             // 11
          ";P;1;D13;2;;",              // 12: bars without length or weight
          ";P;1;D13;;3;",              // 13: a length without bars or weight
          ";P;1;D13;;;",               // 14: no figures: a total line
      },
      peta({{"kunci_pekerjaan", "no"}}));
  EXPECT_EQ(alasan(r), (std::vector<std::string>{
                           "7: pekerjaan belum diketahui",
                           "8: pekerjaan \"Atap\" tidak ditemukan",
                           "10: diameter \"19\" ada sebagai polos dan ulir — pilih cara membaca diameter tanpa huruf "
                           "(ulir D / polos Ø)",
                           "11: diameter \"D22\" tidak dikenal (tambahkan diameternya dulu)",
                           "12: jumlah batang/panjang atau berat kosong",
                           "13: jumlah batang/panjang atau berat kosong",
                       }));
  std::vector<std::pair<int, std::string>> terima;
  for (const auto& b : r["baris"]) terima.push_back({b["baris"].get<int>(), b["item_id"].get<std::string>()});
  EXPECT_EQ(terima, (std::vector<std::pair<int, std::string>>{{2, "iv2"}, {3, "iv2"}, {5, "iv1"}}));
  EXPECT_EQ(r["dilewati"], 1);
  EXPECT_EQ(r["pekerjaan"], json::parse(R"([{"item_id":"iv1","no":"IV.1","uraian":"Balok lantai 2","baris":1},
                                            {"item_id":"iv2","no":"IV.2","uraian":"Kolom K1","baris":2}])"));
  // the stirrup row: 2 × 10 × 1.2 m of 10 mm
  EXPECT_NEAR(r["baris"][1]["kg_hitung"].get<double>(), 2 * 10 * 1.2 * 0.0061654 * 100, 1e-9);
  EXPECT_EQ(r["diterapkan"], false);
  EXPECT_EQ(r["panjang_maks"], 5);

  // by description (any other key), with a target item for rows before the first work-item cell
  const json u = pratinjau({"x;y;z;d;b;p;k", ";A;1;D13;1;2;", " kolom  k1 ;B;1;D13;1;2;", "iv.2;C;1;D13;1;2;"},
                           peta({{"kunci_pekerjaan", "uraian"}}), {{"item_id", "i1"}});
  EXPECT_EQ(alasan(u), (std::vector<std::string>{"4: pekerjaan \"iv.2\" tidak ditemukan"}));
  ASSERT_EQ(u["baris"].size(), 2u);
  EXPECT_EQ(u["baris"][0]["item_id"], "i1");
  EXPECT_EQ(u["baris"][1]["item_id"], "iv2");
}

TEST_F(Impor, AngkaSatuanDanRekap) {
  struct Kasus {
    const char* nama;
    std::vector<std::string> baris;  // after the heading row; columns as PETA_PENUH
    json peta;
    json harap;  // [jumlah_elemen, batang, panjang, kg] of each accepted row
    int dilewati;
  } kasus[] = {
      {"panjang otomatis",
       {"I.1;a;1;D13;1;12;", "I.1;a;1;D13;1;60;", "I.1;a;1;D13;1;60.5;", "I.1;a;1;D13;1;1200;", "I.1;a;1;D13;1;3,45;"},
       {},
       json::parse("[[1,1,12,null],[1,1,60,null],[1,1,0.0605,null],[1,1,1.2,null],[1,1,3.45,null]]"),
       0},
      {"satuan tertulis",
       {"I.1;a;1;D13;1;345;"},
       {{"satuan_panjang", "cm"}},
       json::parse("[[1,1,3.45,null]]"),
       0},
      {"meter tidak dibagi", {"I.1;a;1;D13;1;1200;"}, {{"satuan_panjang", "m"}}, json::parse("[[1,1,1200,null]]"), 0},
      {"milimeter", {"I.1;a;1;D13;1;12;"}, {{"satuan_panjang", "mm"}}, json::parse("[[1,1,0.012,null]]"), 0},
      // a weight-only line of a sheet that counts bars is a total
      {"rekap dilewati",
       {"I.1;a;2;D13;4;3;", "I.1;Jumlah D13;;D13;;;12,5", "I.1;a;;D13;0;3;", "I.1;a;0;D13;1;3;", "I.1;a;1;D13;1;0;",
        "I.1;a;1;D13;;0;1"},
       {},
       json::parse("[[2,4,3,null]]"),
       5},
      {"hanya berat",
       {"I.1;a;1;D13;;;12,5", "I.1;a;1;D13;;;0", "I.1;a;;D13;;;1"},
       {{"kol_batang", -1}, {"kol_panjang", -1}},
       json::parse("[[1,null,null,12.5],[1,null,null,1]]"),
       1},
      // bars beside a weight, and a length beside a weight, are lines too
      {"berat di samping", {"I.1;a;1;D13;2;;7", "I.1;a;1;D13;;3;7"}, {}, json::parse("[[1,2,null,7],[1,null,3,7]]"), 0},
  };
  for (const auto& k : kasus) {
    std::vector<std::string> baris = {"No;Elemen;Jml;Dia;Btg;Pjg;Kg"};
    baris.insert(baris.end(), k.baris.begin(), k.baris.end());
    json p = peta({{"kunci_pekerjaan", "no"}});
    if (k.peta.is_object()) p.update(k.peta);
    const json r = pratinjau(baris, p);
    json dapat = json::array();
    for (const auto& b : r["baris"]) dapat.push_back({b["jumlah_elemen"], b["batang"], b["panjang"], b["kg"]});
    EXPECT_EQ(dapat, k.harap) << k.nama;
    EXPECT_EQ(r["dilewati"], k.dilewati) << k.nama;
    EXPECT_TRUE(r["salah"].empty()) << k.nama << r["salah"].dump();
  }
  // kg_hitung: from bars and length when both are there, else the sheet weight
  const json r = pratinjau({"h", "I.1;a;2;D13;4;3;9", "I.1;b;1;D13;2;;7"}, peta({{"kunci_pekerjaan", "no"}}));
  EXPECT_NEAR(r["baris"][0]["kg_hitung"].get<double>(), 2 * 4 * 3 * 0.0061654 * 169, 1e-9);
  EXPECT_EQ(r["baris"][1]["kg_hitung"], 7);
}

// A word in a mapped number column refuses its row, naming the column and
// the text, in the preview and in the save alike; an empty cell keeps its
// meaning (one element, no bars, no length, no weight).
TEST_F(Impor, KataDiKolomAngka) {
  const json r = pratinjau(
      {
          "No;Elemen;Jml;Dia;Btg;Pjg;Kg",
          "I.1;a;dua;D13;4;3;",     // 2
          "I.1;b;2;D13;empat;3;",   // 3
          "I.1;c;2;D13;4;tiga m;",  // 4
          "I.1;d;2;D13;;;sepuluh",  // 5
          "I.1;e;;D13;4;3;",        // 6: an empty count is one element
          "I.1;f;2 ;D13; 4 ;3,5;",  // 7: numbers with blanks around them
          "I.1;g;x;D13;y;3;",       // 8: the first column that fails is named
      },
      peta({{"kunci_pekerjaan", "no"}}));
  EXPECT_EQ(alasan(r), (std::vector<std::string>{
                           "2: jumlah elemen \"dua\" bukan angka",
                           "3: jumlah batang \"empat\" bukan angka",
                           "4: panjang potong \"tiga m\" bukan angka",
                           "5: berat (kg) \"sepuluh\" bukan angka",
                           "8: jumlah elemen \"x\" bukan angka",
                       }));
  json dapat = json::array();
  for (const auto& b : r["baris"]) dapat.push_back({b["baris"], b["jumlah_elemen"], b["batang"], b["panjang"]});
  EXPECT_EQ(dapat, json::parse("[[6,1,4,3],[7,2,4,3.5]]"));

  // The save takes the same reading: the refused row is not saved as one element.
  const json s = jalan(besi_impor_terapkan,
                       args(csv({"h", "I.1;a;dua;D13;4;3;", "I.1;e;2;D13;4;3;"}), peta({{"kunci_pekerjaan", "no"}}),
                            {{"terapkan", true}}));
  EXPECT_EQ(alasan(s), (std::vector<std::string>{"2: jumlah elemen \"dua\" bukan angka"}));
  EXPECT_EQ(potong("i1"), json::parse(R"([{"urut":0,"elemen":"e","jumlah_elemen":2.0,"varian":"D13","batang":4.0,"panjang":3.0,"kg":null}])"));
}

// A count, a length or a weight past its bound refuses its row the same
// way, naming the column and the bound; at the bound the row is taken.
TEST_F(Impor, AngkaDiLuarBatasDitolak) {
  const json r = pratinjau(
      {
          "No;Elemen;Jml;Dia;Btg;Pjg;Kg",
          "I.1;a;1.000.000.000;D13;4;3;",  // 2
          "I.1;b;2;D13;1e308;3;",          // 3
          "I.1;c;2;D13;4;3;1.000.000.001", // 4
      },
      peta({{"kunci_pekerjaan", "no"}}));
  EXPECT_EQ(alasan(r), (std::vector<std::string>{
                           "3: jumlah batang terlalu besar: paling besar 1.000.000.000",
                           "4: berat (kg) terlalu besar: paling besar 1.000.000.000",
                       }));
  ASSERT_EQ(r["baris"].size(), 1u) << r.dump();
  EXPECT_EQ(r["baris"][0]["jumlah_elemen"], 1e9);
}

TEST_F(Impor, JudulBlokDanNamaElemen) {
  // A number, B name (heading rows), C element, D diameter, E bars, F length
  const std::string panjang(150, 'x');
  const std::string ganda = std::string(119, 'a') + "ØØ";  // 121 characters, 123 bytes
  const json r = pratinjau(
      {
          "No;Nama;Elemen;Dia;Btg;Pjg",
          "3;Balok B1;;;;",       // heading
          ";;a;D13;2;4",           // Balok B1 – a
          ";;;D13;2;4",            // Balok B1
          ";Catatan saja;;;;",     // no number: no heading
          ";;b;D13;2;4",           // Balok B1 – b
          "4;Kolom K2;;;;",
          ";;" + panjang + ";D13;1;1",
          "5;" + ganda + ";;;;",
          ";;;D13;1;1",
      },
      {{"kol_no_judul", 0}, {"kol_judul", 1}, {"kol_elemen", 2}, {"kol_diameter", 3}, {"kol_batang", 4}, {"kol_panjang", 5}},
      {{"item_id", "i1"}});
  std::vector<std::string> elemen;
  for (const auto& b : r["baris"]) elemen.push_back(b["elemen"]);
  ASSERT_EQ(elemen.size(), 5u);
  EXPECT_EQ(elemen[0], "Balok B1 – a");
  EXPECT_EQ(elemen[1], "Balok B1");
  EXPECT_EQ(elemen[2], "Balok B1 – b");
  EXPECT_EQ(elemen[3], "Kolom K2 – " + std::string(109, 'x'));
  // cut at 120 characters, not bytes
  EXPECT_EQ(elemen[4], std::string(119, 'a') + "Ø");

  // baris_mulai 0 reads the first row as data; without a heading column the name is the element alone
  const json s = pratinjau({"I.1;K1;1;D13;1;2;"}, peta({{"kunci_pekerjaan", "no"}, {"baris_mulai", 0}}));
  ASSERT_EQ(s["baris"].size(), 1u);
  EXPECT_EQ(s["baris"][0]["baris"], 1);
  EXPECT_EQ(s["baris"][0]["elemen"], "K1");
}

TEST_F(Impor, SelGabungDanLembar) {
  using namespace uji_zip;
  auto baris = [](int n, std::vector<std::string> sel) {
    std::string s = "<row r=\"" + std::to_string(n) + "\">";
    const char kol[] = "ABCDEF";
    for (std::size_t i = 0; i < sel.size(); ++i)
      if (!sel[i].empty()) s += sel_teks(std::string(1, kol[i]) + std::to_string(n), sel[i]);
    return s + "</row>";
  };
  // A work-item number and an element count written once over a merged block
  const std::string isi =
      data(baris(1, {"No RAB", "Elemen", "Jml", "Dia", "Btg", "Pjg"}) + baris(2, {"IV.2", "K1", "4", "D13", "4", "3"}) +
           baris(3, {"", "K1 sengkang", "", "D10", "12", "1,4"}) + baris(4, {"I.1", "B1", "1", "D16", "2", "6"})) +
      "<mergeCells><mergeCell ref=\"A2:A3\"/><mergeCell ref=\"C2:C3\"/></mergeCells>";
  const std::string xlsx = buat_xlsx({{"Sampul", data(baris(1, {"Daftar"}))}, {"Bestat", isi}});
  json a = args(base64_enkode(xlsx),
                {{"kol_pekerjaan", 0}, {"kunci_pekerjaan", "no"}, {"kol_elemen", 1}, {"kol_jumlah_elemen", 2},
                 {"kol_diameter", 3}, {"kol_batang", 4}, {"kol_panjang", 5}},
                {{"nama_file", "bestat.xlsx"}, {"lembar", "Bestat"}});
  const json r = jalan(besi_impor_terapkan, a);
  ASSERT_EQ(r["baris"].size(), 3u) << r.dump();
  EXPECT_EQ(r["baris"][1]["item_id"], "iv2");
  EXPECT_EQ(r["baris"][1]["jumlah_elemen"], 4);
  EXPECT_EQ(r["baris"][2]["item_id"], "i1");

  // a sheet name that names no sheet reads the first, here without a diameter
  a["lembar"] = "Tidak ada";
  EXPECT_TRUE(jalan(besi_impor_terapkan, a)["baris"].empty());
}

TEST_F(Impor, SimpanUtuhAtauTidakSamaSekali) {
  sql("INSERT INTO besi_persen(versi_id, item_id, varian, persen) VALUES ('v1', 'i1', 'D13', 100), ('v1', 'i3', 'D10', "
      "100)");
  const std::vector<std::string> baik = {
      "Pekerjaan;Elemen;Jml;Dia;Btg;Pjg;Kg",
      "Uraian i2;B1;1;D16;2;5;",
      "Uraian i1;K1;2;D13;4;3;",
      ";K2;1;D10;3;;8",
      "Uraian i1;;;D22;1;1;",
  };
  json a = args(csv(baik), PETA_PENUH, {{"terapkan", true}});
  ASSERT_EQ(tolak_tx(besi_impor_terapkan, a), "(diterima)");
  const json r = jalan(besi_impor_terapkan, a);  // again: the same lines replace the same lines
  EXPECT_EQ(r["diterapkan"], true);
  EXPECT_EQ(alasan(r).size(), 1u);
  EXPECT_EQ(r["pekerjaan"][0]["item_id"], "i1");
  EXPECT_EQ(potong("i1"), json::parse(R"([
      {"urut":0,"elemen":"K1","jumlah_elemen":2.0,"varian":"D13","batang":4.0,"panjang":3.0,"kg":null},
      {"urut":1,"elemen":"K2","jumlah_elemen":1.0,"varian":"D10","batang":3.0,"panjang":null,"kg":8.0}])"));
  EXPECT_EQ(potong("i2").size(), 1u);
  // the imported item's percentages gave way; an item without lines keeps its own
  EXPECT_EQ(semua("SELECT item_id FROM besi_persen"), json::parse(R"([{"item_id":"i3"}])"));

  // one item's line check refuses the whole save, naming the line by its element
  const json sebelum = {potong("i1"), potong("i2")};
  a["isi"] = csv({"h", "Uraian i1;K9;1;D13;1;1;", "Uraian i2;B7;1;D16;2,5;4;"});
  const json pra = jalan(besi_impor_terapkan, {{"versi_id", "v1"}, {"isi", a["isi"]}, {"nama_file", "b.csv"},
                                               {"peta", PETA_PENUH}});
  EXPECT_EQ(pra["baris"].size(), 2u);  // the preview does not check lines
  EXPECT_EQ(tolak_tx(besi_impor_terapkan, a), "B7: jumlah batang per elemen harus bilangan bulat (tertulis 2,5).");
  EXPECT_EQ((json{potong("i1"), potong("i2")}), sebelum);

  // a fixed version previews but takes no save
  sql("UPDATE besi_versi SET status = 'berlaku'");
  a["isi"] = csv(baik);
  a["terapkan"] = false;
  EXPECT_EQ(jalan(besi_impor_terapkan, a)["baris"].size(), 3u);
  a["terapkan"] = true;
  EXPECT_EQ(tolak_tx(besi_impor_terapkan, a), TETAP);
}

// A schedule that a spreadsheet program saved with the block's number,
// element name and element count merged over its three rows and the column
// numbers under the header (besi-gabung, see uji/README.md beside the
// reader): every bar row of the block counts the block's elements, in
// either workbook kind, and the column numbers are no bar row.
TEST_F(Impor, GabunganDariProgramSpreadsheet) {
  for (std::string nama : {"besi-gabung.ods", "besi-gabung.xlsx"}) {
    SCOPED_TRACE(nama);
    std::ifstream f(std::string(KESTROVA_SUMBER) + "/inti/src/format/uji/" + nama, std::ios::binary);
    std::stringstream isi;
    isi << f.rdbuf();
    const json r = jalan(besi_impor_terapkan,
                         args(base64_enkode(isi.str()),
                              {{"kol_elemen", 1}, {"kol_jumlah_elemen", 2}, {"kol_diameter", 3}, {"kol_batang", 4},
                               {"kol_panjang", 5}, {"baris_mulai", 1}},
                              {{"nama_file", nama}, {"item_id", "iv1"}}));
    EXPECT_EQ(r["salah"], json::array());
    std::vector<std::tuple<int, std::string, double, std::string>> baris;
    for (const auto& b : r["baris"])
      baris.emplace_back(b["baris"].get<int>(), b["elemen"].get<std::string>(), b["jumlah_elemen"].get<double>(),
                         b["varian"].get<std::string>());
    EXPECT_EQ(baris, (decltype(baris){{3, "Sloof S1", 12, "D13"},
                                      {4, "Sloof S1", 12, "D10"},
                                      {5, "Sloof S1", 12, "D10"},
                                      {6, "Kolom K1", 8, "D13"}}));
    // 12 elements × 30 stirrups × 0,9 m × 0,0061654 × 10²
    ASSERT_EQ(r["baris"].size(), 4u);
    EXPECT_NEAR(r["baris"][1]["kg_hitung"].get<double>(), 12 * 30 * 0.9 * 0.61654, 1e-6);
  }
}

}  // namespace
}  // namespace kestrova
