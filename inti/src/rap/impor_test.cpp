// Budget import from CSV sheets and the confidential workbook, read back by
// the tests' own reader.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "inti/src/format/uji_xlsx.hpp"
#include "inti/src/lib/base64.hpp"
#include "inti/src/rap/rap.hpp"
#include "inti/src/rap/uji_rap.hpp"

namespace kestrova {
namespace {

class ImporRap : public uji::ProyekRap {
 protected:
  void SetUp() override {
    uji::ProyekRap::SetUp();
    // two items described alike, as the spreadsheet repeats them
    sql("UPDATE item SET uraian = 'Galian Tanah Biasa' WHERE id IN ('i1', 'i2')");
    sql("UPDATE item SET uraian = 'Sewa excavator' WHERE id = 'i3'");
  }
  json periksa(const std::string& csv, json peta, bool terapkan = false, json tambahan = json::object()) {
    json a = {{"proyek_id", "p1"}, {"isi", base64_enkode(csv)}, {"nama_file", "rap.csv"}, {"peta", std::move(peta)},
              {"terapkan", terapkan}};
    a.update(tambahan);
    return jalan(rap_impor_terapkan, a);
  }
};

const std::string CSV =
    "No;Uraian;Volume;Upah;Bahan;Jumlah\n"
    "1;PEKERJAAN PERSIAPAN;;;;\n"
    "2;Galian tanah biasa;8;Rp 1.000;-;\n"
    "3;Galian tanah, biasa;;2000;;\n"
    "4;galian TANAH biasa;5;3000;;\n"
    "5;Pasangan batu;1;1;;\n"
    "6;Sewa excavator;10;;;Rp 15.000.000\n"
    "7;Sub Total;;100;;\n"
    "8;JUMLAH;;100;;\n"
    "9;PPN 11%;;100;;\n"
    "10;Dibulatkan;;100;;\n"
    "11;Terbilang: seratus;;100;;\n";

TEST_F(ImporRap, PencocokanUraianBerulangRingkasanDanJumlahDibagiVolume) {
  json peta = {{"kol_kunci", 1}, {"kol_volume", 2}, {"kol_upah", 3}, {"kol_bahan", 4},
               {"kol_jumlah", 5}, {"jenis_total", "subkon"}, {"kol_lain", -1}};
  auto r = periksa(CSV, peta);
  EXPECT_EQ(r["diterapkan"], false);
  const auto& c = r["cocok"];
  ASSERT_EQ(c.size(), 4u) << r.dump();
  // repeated descriptions go to the items of that description in turn,
  // the third back to the first
  EXPECT_EQ(c[0]["baris"], 3);
  EXPECT_EQ(c[0]["id"], "i1");
  EXPECT_EQ(c[0]["upah"], 1000.0);
  EXPECT_EQ(c[0]["bahan"], 0.0);  // "-" is no number
  EXPECT_EQ(c[1]["id"], "i2");
  EXPECT_EQ(c[1]["volume"], 4.0);  // the item's volume without a volume cell
  EXPECT_EQ(c[2]["id"], "i1");
  EXPECT_EQ(c[3]["id"], "i3");
  EXPECT_EQ(c[3]["subkon"], 1500000.0);
  EXPECT_EQ(c[3]["rap"], 15000000.0);
  EXPECT_EQ(r["tidak_cocok"], (json::array({{{"baris", 6}, {"kunci", "Pasangan batu"}}})));
  EXPECT_EQ(r["pekerjaan_tanpa_baris"], json::array());
  EXPECT_EQ(baris("i1"), json());  // a check writes nothing

  // the apply writes in turn: the later row of i1 remains
  sql("INSERT INTO rap_item(item_id, proyek_id, catatan, sumber, diubah) VALUES ('i1', 'p1', 'tetap', 'manual', '1')");
  r = periksa(CSV, peta, true);
  EXPECT_EQ(r["diterapkan"], true);
  EXPECT_EQ(baris("i1"), (json{{"volume", 5.0}, {"upah", 3000.0}, {"bahan", 0.0}, {"alat", 0.0}, {"subkon", 0.0},
                               {"lain", 0.0}, {"sumber", "excel"}, {"catatan", "tetap"}}));
  EXPECT_EQ(baris("i3")["subkon"], 1500000.0);
}

TEST_F(ImporRap, NomorBarisMulaiLembarDanTerapkanTeks) {
  const std::string csv = "I.1;100\nI 2;200\nI.3;abc\nII.1;\n";
  // by number: "I 2" and "I.2" reduce to the same key
  auto r = periksa(csv, {{"kunci", "no"}, {"kol_kunci", 0}, {"kol_satuan_total", 1}, {"baris_mulai", 0}}, false,
                   {{"lembar", "tidak ada"}, {"terapkan", "true"}});
  EXPECT_EQ(r["diterapkan"], false);
  ASSERT_EQ(r["cocok"].size(), 2u);
  EXPECT_EQ(r["cocok"][0]["baris"], 1);
  EXPECT_EQ(r["cocok"][0]["lain"], 100.0);  // jenis_total absent: lain
  EXPECT_EQ(r["cocok"][1]["no"], "I.2");
  EXPECT_EQ(r["pekerjaan_tanpa_baris"], (json::array({{{"no", "I.3"}, {"uraian", "Sewa excavator"}}})));
  // the default skips the first row as the header
  r = periksa(csv, {{"kunci", "no"}, {"kol_kunci", 0}, {"kol_satuan_total", 1}, {"jenis_total", "Upah"}});
  ASSERT_EQ(r["cocok"].size(), 1u);
  EXPECT_EQ(r["cocok"][0]["baris"], 2);
  EXPECT_EQ(r["cocok"][0]["lain"], 200.0);  // misspelt kind: lain
  // volume 0: still matched, the amount ignored
  json peta = {{"kol_kunci", 1}, {"kol_volume", 2}, {"kol_jumlah", 3}, {"baris_mulai", 0}};
  r = periksa("x;Sewa excavator;0;Rp1.250,50\n", peta);
  ASSERT_EQ(r["cocok"].size(), 1u);
  EXPECT_EQ(r["cocok"][0]["rap"], 0.0);
  EXPECT_EQ(r["cocok"][0]["lain"], 0.0);
  r = periksa("x;Sewa excavator;1;Rp1.250,50\n", peta);
  EXPECT_EQ(r["cocok"][0]["lain"], 1250.5);
}

// Every number of a row within its bound, and the row's amount too; a row
// past it refuses the whole import, so nothing is written.
TEST_F(ImporRap, AngkaDiLuarBatasMenolakImpor) {
  const std::string UANG = "100.000.000.000.000";
  json peta = {{"kol_kunci", 0}, {"kol_volume", 1}, {"kol_upah", 2}, {"baris_mulai", 0}};
  struct Kasus {
    const char* volume;
    const char* upah;
    std::string galat;  // "" when taken
  } kasus[] = {
      {"1", "100.000.000.000.000", ""},
      {"1.000.000.000", "100.000", ""},
      {"1", "100.000.000.000.001", "Baris 1: Upah terlalu besar: paling besar " + UANG + "."},
      {"1", "1e308", "Baris 1: Upah terlalu besar: paling besar " + UANG + "."},
      {"1.000.000.001", "1", "Baris 1: Volume terlalu besar: paling besar 1.000.000.000."},
      {"1.000.000.000", "100.001",
       "Baris 1: Jumlah RAP (volume × harga satuan) terlalu besar: paling besar " + UANG + "."},
  };
  for (const auto& k : kasus) {
    const std::string csv = std::string("Sewa excavator;") + k.volume + ";" + k.upah + "\n";
    json a = {{"proyek_id", "p1"}, {"isi", base64_enkode(csv)}, {"nama_file", "rap.csv"}, {"peta", peta},
              {"terapkan", true}};
    if (k.galat.empty()) {
      auto r = jalan(rap_impor_terapkan, a);
      ASSERT_EQ(r["cocok"].size(), 1u) << csv;
      EXPECT_TRUE(std::isfinite(r["cocok"][0]["rap"].get<double>())) << csv;
    } else {
      sql("DELETE FROM rap_item");
      EXPECT_EQ(tolak(rap_impor_terapkan, a), k.galat) << csv;
      EXPECT_EQ(baris("i3"), json()) << csv;
    }
  }
}

TEST_F(ImporRap, PenolakanImpor) {
  struct Kasus {
    json args;
    std::string galat;
  };
  const std::string b64 = base64_enkode("a;1\n");
  const std::vector<Kasus> kasus = {
      {{{"isi", b64}}, "Proyek wajib diisi."},
      {{{"proyek_id", "p1"}}, "Isi file wajib diisi."},
      {{{"proyek_id", "p1"}, {"isi", "bukan base64!"}}, "Isi file tidak valid."},
      {{{"proyek_id", "p1"}, {"isi", b64}}, "File Excel tidak bisa dibaca (gunakan .xlsx, .xls, .ods, atau .csv)."},
      {{{"proyek_id", "p1"}, {"isi", b64}, {"nama_file", "a.csv"}, {"peta", {{"kol_kunci", -1}}}},
       "Pilih kolom untuk mencocokkan pekerjaan."},
      {{{"proyek_id", "p1"}, {"isi", b64}, {"nama_file", "a.csv"}, {"peta", {{"kol_kunci", 0}, {"kol_volume", 1}}}},
       "Pilih minimal satu kolom biaya (upah/bahan/alat/subkon/lain, harga satuan RAP, atau jumlah RAP)."},
  };
  for (const auto& k : kasus) EXPECT_EQ(tolak(rap_impor_terapkan, k.args), k.galat) << k.args.dump();
  // the check still answers while the budget is submitted; the apply not
  status("diajukan");
  json a = {{"proyek_id", "p1"}, {"isi", b64}, {"nama_file", "a.csv"}, {"peta", {{"kol_kunci", 0}, {"kol_lain", 1}}}};
  EXPECT_TRUE(rap_impor_terapkan(db, a));
  a["terapkan"] = true;
  EXPECT_NE(tolak(rap_impor_terapkan, a).find("diajukan"), std::string::npos);
}

TEST_F(ImporRap, BacaMengirimLembarDenganBatasBaris) {
  std::string csv;
  for (int i = 0; i < 450; ++i) csv += "x;" + std::to_string(i) + "\n";
  auto r = jalan(rap_impor_baca, {{"proyek_id", "p1"}, {"isi", base64_enkode(csv)}, {"nama_file", "a.CSV"}});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0]["nama"], "CSV");
  EXPECT_EQ(r[0]["jumlah_baris"], 450);
  EXPECT_EQ(r[0]["baris"].size(), 400u);
  EXPECT_EQ(r[0]["baris"][399], (json::array({"x", "399"})));
}

TEST_F(ImporRap, BukuKerjaRahasia) {
  using namespace uji_xlsx;
  sql("UPDATE proyek SET nama = 'Gedung A/B (2025)'");
  bagian("b2", "p1", 2, "Atap");
  item("i4", "p1", "b2", 1, nullptr, 1);
  sql("UPDATE item SET satuan = '' WHERE id = 'i4'");
  sql("INSERT INTO rap_item(item_id, proyek_id, volume, upah, sumber, diubah) VALUES ('i1', 'p1', 10, 56000, 'manual', '1')");
  auto r = jalan(ekspor_rap, {{"proyek_id", "p1"}});
  EXPECT_EQ(r["nama"], "RAP-RAHASIA-Gedung-A-B--2025-.xlsx");
  auto buku = baca_buku(r["data"].get<std::string>());
  ASSERT_EQ(buku.nama, (std::vector<std::string>{"RAP"}));
  const auto& l = buku.lembar["RAP"];
  EXPECT_EQ(teks(l, "A1"), "RAHASIA — RENCANA ANGGARAN PELAKSANAAN (internal, tidak untuk pihak luar)");
  EXPECT_EQ(teks(l, "A2"), "Gedung A/B (2025)");
  EXPECT_EQ(teks(l, "A4"), "No");
  EXPECT_EQ(teks(l, "P4"), "Margin %");
  // section rows 5 and 9, items 6–8 and 10, empty row 11, totals 12–15
  EXPECT_EQ(teks(l, "A5"), "I");
  EXPECT_EQ(teks(l, "B9"), "Atap");
  EXPECT_EQ(teks(l, "A6"), "I.1");
  EXPECT_EQ(l.sel.at("N6").nilai, 560000);
  EXPECT_EQ(l.sel.at("N6").format, "#,##0.00");
  EXPECT_NEAR(l.sel.at("P6").nilai, 20, 1e-9);
  EXPECT_EQ(l.sel.at("E10").nilai, 0);  // no contract unit price
  EXPECT_TRUE(teks(l, "C10") == "" || teks(l, "C10") == "<tidak ada>");  // no unit: empty
  EXPECT_EQ(l.sel.count("A11"), 0u);
  EXPECT_EQ(teks(l, "B12"), "Nilai kontrak (sebelum PPN)");
  EXPECT_EQ(l.sel.at("N12").nilai, 1280000);
  EXPECT_EQ(teks(l, "B15"), "Margin %");
  EXPECT_EQ(lebar_asli(l, 2), 50);
  // It prints one page wide across the page, its header row on every page;
  // every header is read whole (they do not wrap) and every figure fits.
  periksa_cetak(buku, {{"RAP", "$4:$4"}});
  EXPECT_NE(l.xml.find("orientation=\"landscape\""), std::string::npos);
  for (int c = 1; c <= 16; ++c) {
    const std::string ref = std::string(1, static_cast<char>('A' + c - 1)) + "4";
    EXPECT_LE(static_cast<double>(karakter(teks(l, ref))), lebar_isi(l, c)) << ref;
  }
  EXPECT_TRUE(l.gabungan.empty());

  // no sections: headers, one empty row, totals on rows 6 to 9
  sql("DELETE FROM bagian");
  auto kosong = baca_buku(jalan(ekspor_rap, {{"proyek_id", "p1"}})["data"].get<std::string>());
  EXPECT_EQ(teks(kosong.lembar["RAP"], "B6"), "Nilai kontrak (sebelum PPN)");
  EXPECT_EQ(teks(kosong.lembar["RAP"], "B9"), "Margin %");
}

// A budget that a spreadsheet program saved with the five cost kinds, their
// unit price "Harga Satuan RAP" and amount "Jumlah RAP", and the column
// numbers under the header (rap-total.xlsx, see uji/README.md).
TEST_F(ImporRap, KolomTotalMemeriksaRincianTidakDitambahkan) {
  sql("UPDATE item SET uraian = 'Mobilisasi' WHERE id = 'i1'");
  sql("UPDATE item SET uraian = 'Galian tanah' WHERE id = 'i2'");
  sql("UPDATE item SET uraian = 'Urugan pasir' WHERE id = 'i3'");
  item("i4", "p1", "b1", 4, nullptr, 20, nullptr, 80000);
  sql("UPDATE item SET uraian = 'Pagar sementara', vol_kontrak = volume WHERE id = 'i4'");
  std::ifstream f(std::string(KESTROVA_SUMBER) + "/inti/src/format/uji/rap-total.xlsx", std::ios::binary);
  std::stringstream isi;
  isi << f.rdbuf();
  auto impor = [&](json peta) {
    return jalan(rap_impor_terapkan, {{"proyek_id", "p1"}, {"isi", base64_enkode(isi.str())},
                                      {"nama_file", "RAP.xlsx"}, {"peta", std::move(peta)}});
  };
  const json jenis = {{"kol_kunci", 1}, {"kol_volume", 2}, {"kol_upah", 3}, {"kol_bahan", 4},
                      {"kol_alat", 5},  {"kol_subkon", 6}, {"kol_lain", 7}};
  auto dengan = [&](json tambah) {
    json p = jenis;
    p.update(tambah);
    return p;
  };
  // unit cost of each matched row: {row, upah, bahan, alat, subkon, lain}
  using Biaya = std::vector<std::array<double, 6>>;
  struct Kasus {
    std::string nama;
    json peta;
    Biaya biaya;
    std::vector<int> tidak_sesuai;
    std::vector<std::string> tanpa = {};  // items without a row, by number
  };
  const Kasus kasus[] = {
      {"rincian dan kedua total: total hanya memeriksa",
       dengan({{"kol_satuan_total", 8}, {"kol_jumlah", 9}, {"baris_mulai", 2}}),
       {{4, 0, 0, 0, 9500000, 0}, {5, 50000, 0, 10000, 0, 0}, {7, 0, 0, 0, 0, 75000}},
       {6}},
      {"judul ditebak di bawah baris nomor kolom",
       dengan({{"kol_satuan_total", 8}, {"kol_jumlah", 9}, {"baris_mulai", 3}}),
       {{4, 0, 0, 0, 9500000, 0}, {5, 50000, 0, 10000, 0, 0}, {7, 0, 0, 0, 0, 75000}},
       {6}},
      {"rincian saja", dengan({{"baris_mulai", 2}}),
       {{4, 0, 0, 0, 9500000, 0}, {5, 50000, 0, 10000, 0, 0}, {6, 40000, 150000, 0, 0, 0}},
       {},
       {"I.4"}},
      {"kedua total saja: jumlah memeriksa harga satuan",
       {{"kol_kunci", 1}, {"kol_volume", 2}, {"kol_satuan_total", 8}, {"kol_jumlah", 9}, {"jenis_total", "subkon"}},
       {{4, 0, 0, 0, 9500000, 0}, {5, 0, 0, 0, 60000, 0}, {6, 0, 0, 0, 200000, 0}, {7, 0, 0, 0, 75000, 0}},
       {}},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.nama);
    auto r = impor(k.peta);
    Biaya biaya;
    for (const auto& c : r["cocok"])
      biaya.push_back({c["baris"].get<double>(), c["upah"].get<double>(), c["bahan"].get<double>(),
                       c["alat"].get<double>(), c["subkon"].get<double>(), c["lain"].get<double>()});
    EXPECT_EQ(biaya, k.biaya) << r.dump();
    std::vector<int> beda;
    for (const auto& t : r["tidak_sesuai"]) beda.push_back(t["baris"].get<int>());
    EXPECT_EQ(beda, k.tidak_sesuai);
    // Neither the column numbers nor the total line match anything; an
    // item whose row disagrees is not one without a row.
    EXPECT_EQ(r["tidak_cocok"], json::array());
    std::vector<std::string> tanpa;
    for (const auto& t : r["pekerjaan_tanpa_baris"]) tanpa.push_back(t["no"]);
    EXPECT_EQ(tanpa, k.tanpa);
  }
  auto r = impor(kasus[0].peta);
  EXPECT_EQ(r["cocok"][0]["rap"], 9500000.0);
  EXPECT_EQ(r["tidak_sesuai"][0], (json{{"baris", 6}, {"kunci", "Urugan pasir"}, {"rincian", 190000.0},
                                       {"harga_satuan", 200000.0}, {"jumlah", 1000000.0}, {"volume", 5.0}}));
}

}  // namespace
}  // namespace kestrova
