#include "inti/src/laporan/excel.hpp"

#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <string>

#include "inti/src/format/uji_xlsx.hpp"
#include "inti/src/rab/jadwal.hpp"
#include "inti/src/rab/kebutuhan.hpp"
#include "inti/src/rab/proyek.hpp"
#include "inti/src/rab/uji_bantu.hpp"

namespace kestrova {
namespace {

using namespace uji_xlsx;

// ---- payloads -------------------------------------------------------------

json laporan_kosong() {
  return {{"proyek", {{"nama", "Gudang"}, {"lokasi", "Kab. Bogor"}, {"tahun", nullptr}}},
          {"perusahaan", {{"nama", ""}}},
          {"rab",
           {{"bagian", json::array()},
            {"sub", 0},
            {"ppn_persen", 11},
            {"ppn", 0},
            {"total", 0},
            {"dibulatkan", 0},
            {"terbilang", "Nol rupiah"}}},
          {"analisa", json::array()},
          {"harga", json::array()},
          {"rincian", json::array()},
          {"kebutuhan", {{"komponen", json::array()}}},
          {"jadwal", {{"jumlah_minggu", 0}, {"item", json::array()}, {"minggu", json::array()}, {"kumulatif", json::array()}}}};
}

json laporan_lengkap() {
  json p = laporan_kosong();
  p["proyek"] = {{"nama", "Gedung A/B: Tahap 1"}, {"lokasi", "Kota Bandung"}, {"tahun", 2025}};
  p["perusahaan"] = {{"nama", "CV Maju"}};
  p["rab"]["bagian"] = json::array(
      {{{"no", "I"},
        {"nama", "Pekerjaan persiapan"},
        {"jumlah", 1500000.5},
        {"item", json::array({{{"no", 1}, {"uraian", "Pembersihan"}, {"kode", "A.2.2.1"}, {"volume", 12.5},
                               {"satuan", "m2"}, {"hs", 10000}, {"jumlah", 125000}},
                              {{"no", 2}, {"uraian", "Papan nama"}, {"kode", nullptr}, {"volume", 1},
                               {"satuan", "ls"}, {"hs", 500000}, {"jumlah", 500000}},
                              {{"no", 3}, {"uraian", "Lain"}, {"kode", ""}, {"volume", 1},
                               {"satuan", "ls"}, {"hs", 0}, {"jumlah", 0}}})}}});
  p["rab"]["sub"] = 1500000.5;
  p["rab"]["ppn_persen"] = 12.5;
  p["analisa"] = json::array(
      {{{"kode", "A.2.2.1"}, {"uraian", "Pembersihan"}, {"satuan", "m2"}, {"sumber", "pupr"}, {"hs", 10000},
        {"dasar", 9000}, {"oh_persen", 12.5}, {"oh", 1125},
        {"komponen", json::array({{{"jenis", "A"}, {"nama", "Pekerja"}, {"satuan", "OH"}, {"koef", 0.1},
                                   {"harga", 90000}, {"jumlah", 9000}}})}},
       {{"kode", "AS.001"}, {"uraian", "Kosong"}, {"satuan", "ls"}, {"sumber", "proyek"}, {"hs", 0},
        {"dasar", 0}, {"oh_persen", 10}, {"oh", 0}, {"komponen", json::array()}}});
  p["rincian"] = json::array(
      {{{"judul", "SMKK"}, {"kode", "R.1"}, {"total", 300},
        {"baris", json::array({{{"kelompok", "APD"}, {"uraian", "Helm"}, {"satuan", "bh"}, {"volume", 3},
                                {"harga", 100}}})}}});
  p["jadwal"] = {{"jumlah_minggu", 10},
                 {"item", json::array({{{"no", 1}, {"uraian", "Galian"}, {"bobot", 40}, {"mulai", 3}, {"durasi", 2}},
                                       {{"no", 2}, {"uraian", "Urug"}, {"bobot", 60}, {"mulai", nullptr},
                                        {"durasi", 1}}})},
                 {"minggu", json::array({20, 20, "x"})},
                 {"kumulatif", json::array({20, 40})}};
  return p;
}

Buku buat(const json& p) {
  auto r = buat_excel_rab(p);
  EXPECT_TRUE(r) << r.error();
  if (!r) return {};
  return baca_buku((*r)["data"].get<std::string>());
}

// ---- tests ----------------------------------------------------------------

TEST(NamaBerkasAman, SembilanKarakterMenjadiStrip) {
  const std::pair<std::string, std::string> kasus[] = {
      {"Gedung A/B: Tahap 1", "Gedung A-B- Tahap 1"},
      {"a\\b*c?d\"e<f>g|h", "a-b-c-d-e-f-g-h"},
      {"Rumah · TA 2025 (revisi) #2.", "Rumah · TA 2025 (revisi) #2."},
      {"", ""},
  };
  for (const auto& [masuk, keluar] : kasus) EXPECT_EQ(nama_berkas_aman(masuk), keluar) << masuk;
}

TEST(TeksNilai, NilaiJsonMenjadiTeksSel) {
  const std::pair<json, std::string> kasus[] = {
      {nullptr, ""}, {"abc", "abc"}, {2025, "2025"}, {3.0, "3"}, {12.5, "12.5"}, {true, "true"},
  };
  for (const auto& [v, t] : kasus) EXPECT_EQ(teks_nilai(&v), t) << v.dump();
  EXPECT_EQ(teks_nilai(nullptr), "");
  EXPECT_EQ(angka_nilai(json{{"x", "5"}}, "x"), 0);
}

TEST(LabelJenis, HanyaADanCYangBerbeda) {
  const std::pair<json, std::string> kasus[] = {
      {{{"jenis", "A"}}, "Upah"}, {{{"jenis", "C"}}, "Alat"}, {{{"jenis", "B"}}, "Bahan"},
      {json::object(), "Bahan"},  {{{"jenis", "AC"}}, "Bahan"},
  };
  for (const auto& [v, t] : kasus) EXPECT_EQ(label_jenis(v), t) << v.dump();
}

TEST(GalatExcel, NamaLembarDitolakDenganAlasannya) {
  BukuExcel buku;
  ASSERT_TRUE(buku.lembar("RAB"));
  const std::pair<std::string, std::string> kasus[] = {
      {"", "nama lembar kosong."},
      {"Nama lembar ini jauh lebih panjang dari tiga puluh satu", "nama lembar lebih dari 31 karakter."},
      {"Rekap 1/2", "nama lembar tidak boleh memuat [ ] : * ? / \\."},
      {"[x]", "nama lembar tidak boleh memuat [ ] : * ? / \\."},
      {"'Rekap", "nama lembar tidak boleh diawali atau diakhiri tanda petik."},
      {"rab", "nama lembar \"rab\" sudah dipakai."},
  };
  for (const auto& [nama, alasan] : kasus) {
    auto r = buku.lembar(nama);
    ASSERT_FALSE(r) << nama;
    EXPECT_EQ(r.error(), "Gagal membuat Excel: " + alasan) << nama;
  }
  // 31 characters, counted as characters rather than bytes, is allowed.
  EXPECT_TRUE(buku.lembar("Analisa harga satuan pekerjaan—"));
  EXPECT_TRUE(buku.lembar("Rekap (2)"));
}

TEST(EksporExcel, ProyekKosongTujuhLembarDanRekapNol) {
  auto r = buat_excel_rab(laporan_kosong());
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["nama"], "RAB - Gudang.xlsx");
  Buku b = baca_buku((*r)["data"]);
  EXPECT_EQ(b.nama, (std::vector<std::string>{"Rekap", "RAB", "Harga satuan", "Analisa", "Harga dasar",
                                              "Kebutuhan", "Jadwal"}));
  const Lembar& l = b.lembar["Rekap"];
  EXPECT_EQ(teks(l, "A1"), "REKAPITULASI RENCANA ANGGARAN BIAYA");
  EXPECT_EQ(teks(l, "A2"), "Pekerjaan : Gudang");
  EXPECT_EQ(teks(l, "A3"), "Lokasi    : Kab. Bogor");
  EXPECT_EQ(teks(l, "A4"), "Penyedia  : (isi di Pengaturan perusahaan)");
  EXPECT_EQ(teks(l, "C6"), "Jumlah harga (Rp)");
  const std::pair<std::string, std::string> total[] = {
      {"7", "Jumlah"}, {"8", "PPN 11%"}, {"9", "Total"}, {"10", "Dibulatkan"}};
  for (const auto& [baris, label] : total) {
    EXPECT_EQ(teks(l, "B" + baris), label);
    ASSERT_TRUE(l.sel.count("C" + baris));
    EXPECT_TRUE(l.sel.at("C" + baris).angka);
    EXPECT_EQ(l.sel.at("C" + baris).nilai, 0);
    EXPECT_EQ(l.sel.at("C" + baris).format, "#,##0");
  }
  EXPECT_FALSE(l.sel.count("A11") || l.sel.count("B11") || l.sel.count("C11"));
  EXPECT_EQ(teks(l, "A12"), "Terbilang: Nol rupiah");
  EXPECT_EQ(lebar_asli(l, 1), 8);
  EXPECT_EQ(lebar_asli(l, 2), 60);
  EXPECT_EQ(lebar_asli(l, 3), 22);
  // No week columns: the schedule sets only A and B.
  EXPECT_EQ(b.lembar["Jadwal"].lebar.size(), 2u);
}

TEST(EksporExcel, LembarRabBagianDigabungDanKodeKosong) {
  auto r = buat_excel_rab(laporan_lengkap());
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["nama"], "RAB - Gedung A-B- Tahap 1.xlsx");
  Buku b = baca_buku((*r)["data"]);
  ASSERT_EQ(b.nama.size(), 8u);
  EXPECT_EQ(b.nama[5], "Rincian");
  const Lembar& rekap = b.lembar["Rekap"];
  EXPECT_EQ(teks(rekap, "A3"), "Lokasi    : Kota Bandung · TA 2025");
  EXPECT_EQ(teks(rekap, "A4"), "Penyedia  : CV Maju");
  EXPECT_EQ(teks(rekap, "B9"), "PPN 12.5%");
  EXPECT_EQ(rekap.sel.at("C7").format, "#,##0.00");

  const Lembar& l = b.lembar["RAB"];
  EXPECT_EQ(teks(l, "A1"), "RENCANA ANGGARAN BIAYA");
  EXPECT_EQ(teks(l, "G6"), "Jumlah (Rp)");
  EXPECT_EQ(teks(l, "B7"), "Pekerjaan persiapan");
  EXPECT_EQ(l.sel.at("G7").nilai, 1500000.5);
  EXPECT_EQ(l.sel.at("G7").format, "#,##0");
  EXPECT_EQ(teks(l, "C8"), "A.2.2.1");
  EXPECT_EQ(l.sel.at("D8").nilai, 12.5);
  EXPECT_EQ(l.sel.at("D8").format, "#,##0.0000");
  EXPECT_EQ(l.sel.at("F8").format, "#,##0.00");
  EXPECT_EQ(teks(l, "C9"), "—");
  EXPECT_EQ(teks(l, "C10"), "");
  EXPECT_EQ(teks(l, "A8"), "1");
  const std::pair<std::string, std::string> total[] = {{"11", "Jumlah"}, {"12", "PPN"}, {"13", "Total"}};
  for (const auto& [baris, label] : total) EXPECT_EQ(teks(l, "B" + baris), label);
  EXPECT_FALSE(l.sel.count("B14"));
  EXPECT_EQ(l.gabungan, (std::vector<std::string>{"B7:F7", "B11:F11", "B12:F12", "B13:F13"}));
  const double lebar[] = {8, 55, 12, 12, 8, 18, 20};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(lebar_asli(l, k + 1), lebar[k]) << k;
}

TEST(EksporExcel, AnalisaTanpaKomponenLangsungKeTotal) {
  Buku b = buat(laporan_lengkap());
  const Lembar& hs = b.lembar["Harga satuan"];
  EXPECT_EQ(teks(hs, "E7"), "AHSP PUPR");
  EXPECT_EQ(teks(hs, "E8"), "Analisa sendiri");
  const Lembar& l = b.lembar["Analisa"];
  // Block 1 from row 6: title, header, one component, three totals, empty.
  EXPECT_EQ(teks(l, "A6"), "A.2.2.1 — Pembersihan (per 1 m2)");
  EXPECT_EQ(teks(l, "D7"), "Koefisien");
  EXPECT_EQ(teks(l, "A8"), "Upah");
  EXPECT_EQ(l.sel.at("D8").format, "#,##0.0000");
  EXPECT_EQ(teks(l, "A10"), "Biaya umum dan keuntungan 12.5%");
  EXPECT_EQ(l.sel.at("F10").nilai, 1125);
  EXPECT_EQ(teks(l, "A11"), "Harga satuan pekerjaan");
  // Block 2 from row 13: its totals follow its header directly.
  EXPECT_EQ(teks(l, "A13"), "AS.001 — Kosong (per 1 ls)");
  EXPECT_EQ(teks(l, "A14"), "Jenis");
  EXPECT_EQ(teks(l, "A15"), "Jumlah upah, bahan, alat");
  EXPECT_EQ(teks(l, "A16"), "Biaya umum dan keuntungan 10%");
  EXPECT_EQ(l.gabungan, (std::vector<std::string>{"A6:F6", "A9:E9", "A10:E10", "A11:E11", "A13:F13", "A15:E15",
                                                  "A16:E16", "A17:E17"}));
}

// A coefficient's cell shows as many decimals as the coefficient has, at
// least four, and stays a number: the shown coefficient times the shown
// price is the shown amount (Kepala tukang 0.00008 × 169,500 = 13.56, not
// 0.0001 × 169,500).
TEST(EksporExcel, KoefisienAnalisaSepanjangDesimalnya) {
  struct {
    double koef;
    const char* format;
    const char* tampil;
  } kasus[] = {{0.00008, "#,##0.00000", "0.00008"},     {0.00016, "#,##0.00000", "0.00016"},
               {0.00025, "#,##0.00000", "0.00025"},     {0.1, "#,##0.0000", "0.1000"},
               {1.5, "#,##0.0000", "1.5000"},           {0.3333333, "#,##0.0000000", "0.3333333"},
               {1234.123456, "#,##0.000000", "1,234.123456"}, {0, "#,##0.0000", "0.0000"},
               {1e-7, "#,##0.0000000", "0.0000001"}};
  json p = laporan_kosong();
  json k = json::array();
  for (const auto& c : kasus)
    k.push_back({{"jenis", "A"}, {"nama", "Kepala tukang"}, {"satuan", "OH"}, {"koef", c.koef}, {"harga", 169500},
                 {"jumlah", c.koef * 169500}});
  p["analisa"] = json::array({{{"kode", "2.2.1.1.4a"}, {"uraian", "Beton"}, {"satuan", "m3"}, {"sumber", "pupr"},
                               {"hs", 0}, {"dasar", 0}, {"oh_persen", 10}, {"oh", 0}, {"komponen", k}}});
  Buku b = buat(p);
  const Lembar& l = b.lembar["Analisa"];
  for (size_t i = 0; i < std::size(kasus); ++i) {
    const Sel& s = l.sel.at("D" + std::to_string(8 + i));
    EXPECT_EQ(s.format, kasus[i].format) << kasus[i].koef;
    EXPECT_EQ(s.nilai, kasus[i].koef);
    EXPECT_EQ(tampil(s.nilai, s.format), kasus[i].tampil);
  }
  // A sum that floating point leaves long keeps all its digits; a format
  // holds at most 30.
  EXPECT_EQ(desimal_tepat(0.30000000000000004, 4), 17);
  EXPECT_EQ(desimal_tepat(1e-300, 4), 30);
  EXPECT_EQ(desimal_tepat(12, 4), 4);
}

TEST(EksporExcel, RincianHasilKaliVolumeDanHarga) {
  Buku b = buat(laporan_lengkap());
  const Lembar& l = b.lembar["Rincian"];
  EXPECT_EQ(teks(l, "A6"), "SMKK (R.1)");
  EXPECT_EQ(teks(l, "E7"), "Harga satuan (Rp)");
  EXPECT_EQ(l.sel.at("F8").nilai, 300);
  EXPECT_EQ(teks(l, "B9"), "JUMLAH");
  EXPECT_EQ(l.sel.at("F9").nilai, 300);
  EXPECT_EQ(lebar_asli(l, 1), 40);
}

TEST(EksporExcel, JadwalBatangHanyaDiMingguKerja) {
  Buku b = buat(laporan_lengkap());
  const Lembar& l = b.lembar["Jadwal"];
  EXPECT_EQ(teks(l, "F6"), "M1");
  EXPECT_EQ(teks(l, "O6"), "M10");
  EXPECT_FALSE(l.sel.count("P6"));
  // The weeks are figures, right-aligned beside the weight; a week not
  // planned stays empty.
  EXPECT_TRUE(l.sel.at("D7").angka);
  EXPECT_EQ(l.sel.at("D7").nilai, 3);
  EXPECT_EQ(l.sel.at("D7").format, "0");
  EXPECT_EQ(l.sel.at("E7").nilai, 2);
  EXPECT_EQ(l.sel.at("E8").nilai, 1);
  EXPECT_FALSE(l.sel.at("D8").angka);
  EXPECT_EQ(teks(l, "D8"), "");
  EXPECT_EQ(l.sel.at("C7").format, "0.00");
  std::vector<std::string> terisi;
  for (const auto& [ref, s] : l.sel)
    if ((ref.back() == '7' || ref.back() == '8') && ref.size() == 2 && ref[0] >= 'F') terisi.push_back(ref);
  EXPECT_EQ(terisi, (std::vector<std::string>{"H7", "I7"}));
  EXPECT_EQ(teks(l, "B9"), "Rencana per minggu (%)");
  EXPECT_EQ(l.sel.at("H9").nilai, 0);  // "x" is not a number
  EXPECT_TRUE(l.sel.at("H9").angka);
  EXPECT_EQ(teks(l, "B10"), "Kumulatif (%)");
  EXPECT_EQ(l.sel.at("G10").nilai, 40);
  EXPECT_FALSE(l.sel.count("H10"));
  EXPECT_EQ(lebar_asli(l, 1), 7);
  EXPECT_EQ(lebar_asli(l, 2), 44);
  EXPECT_EQ(lebar_asli(l, 3), 0);
  for (int k = 6; k <= 15; ++k) EXPECT_EQ(lebar_asli(l, k), 6) << k;
  EXPECT_EQ(lebar_asli(l, 16), 0);
}

TEST(EksporExcel, HargaDasarDanKebutuhanMemakaiLabelJenis) {
  json p = laporan_kosong();
  p["harga"] = json::array({{{"kode", "L.01"}, {"nama", "Pekerja"}, {"satuan", "OH"}, {"jenis", "A"},
                             {"harga", 90000}, {"sumber", "Diisi pengguna"}},
                            {{"kode", "M.01"}, {"nama", "Semen"}, {"satuan", "zak"}, {"harga", "?"}}});
  p["kebutuhan"]["komponen"] = json::array({{{"jenis", "C"}, {"kode", "E.01"}, {"nama", "Molen"}, {"jumlah", 0.25},
                                             {"satuan", "jam"}, {"harga", 50000}, {"nilai", 12500}}});
  Buku b = buat(p);
  const Lembar& h = b.lembar["Harga dasar"];
  EXPECT_EQ(teks(h, "A1"), "DAFTAR HARGA DASAR UPAH, BAHAN, DAN ALAT");
  EXPECT_EQ(teks(h, "D7"), "Upah");
  EXPECT_EQ(teks(h, "F7"), "Diisi pengguna");
  EXPECT_EQ(teks(h, "D8"), "Bahan");
  EXPECT_TRUE(h.sel.at("E8").angka);
  EXPECT_EQ(h.sel.at("E8").nilai, 0);
  EXPECT_EQ(teks(h, "F8"), "");
  EXPECT_EQ(lebar_asli(h, 6), 44);
  const Lembar& k = b.lembar["Kebutuhan"];
  EXPECT_EQ(teks(k, "A7"), "Alat");
  EXPECT_EQ(k.sel.at("D7").nilai, 0.25);
  EXPECT_EQ(k.sel.at("D7").format, "#,##0.0000");
  EXPECT_EQ(k.sel.at("G7").nilai, 12500);
  EXPECT_FALSE(k.sel.count("A8"));
  EXPECT_EQ(lebar_asli(k, 3), 46);
}

// A text that wraps gets a row as tall as its lines, in every sheet: long
// descriptions, a header wider than its column, a cell of two lines.
TEST(EksporExcel, BarisBerbungkusSetinggiIsinya) {
  json p = laporan_lengkap();
  const std::string panjang =
      "Pekerjaan pemasangan rangka atap baja ringan profil C75 termasuk reng, sekrup, angkur dan perapian "
      "sambungan, lengkap dengan pengukuran ulang di lapangan";
  p["rab"]["bagian"][0]["item"][0]["uraian"] = panjang;
  p["rab"]["bagian"][0]["item"][1]["uraian"] = "Papan nama\nproyek";
  p["rincian"][0]["baris"][0]["uraian"] = "Alat pelindung kerja (APK) dan alat pelindung diri (APD)";
  p["rincian"][0]["baris"][0]["kelompok"] = "Alat pelindung kerja (APK) dan alat pelindung diri (APD)";
  p["jadwal"]["item"][0]["uraian"] = panjang;
  p["analisa"][0]["uraian"] = panjang;
  Buku b = buat(p);
  for (const auto& nama : b.nama) {
    SCOPED_TRACE(nama);
    periksa_tinggi(b.lembar[nama]);
  }
  // The rows that need it have a height of their own, the others none.
  Lembar& rab = b.lembar["RAB"];
  EXPECT_GE(rab.tinggi[1], 13 * 1.25);  // the title's larger letters on one line
  EXPECT_EQ(rab.tinggi.count(7), 0u);   // a section name does not wrap
  EXPECT_GE(rab.tinggi[8], 42.0);
  EXPECT_GE(rab.tinggi[9], 28.0);  // two lines of its own
  EXPECT_EQ(rab.tinggi.count(10), 0u);
  EXPECT_GE(b.lembar["Jadwal"].tinggi[6], 28.0);  // "Bobot (%)" over two lines
  EXPECT_GE(b.lembar["Jadwal"].tinggi[7], 42.0);
}

// Every sheet prints one page wide with its header row on every page, and
// no column is narrower than its figures, however large they are.
TEST(EksporExcel, DicetakSelebarHalamanTanpaPagar) {
  json p = laporan_lengkap();
  auto& item = p["rab"]["bagian"][0]["item"][0];
  item["hs"] = 9876543210000.0;
  item["jumlah"] = 123456789012345.67;
  item["volume"] = 1e-5;
  p["rab"]["bagian"][0]["jumlah"] = 123456789012345.67;
  p["rab"]["sub"] = 123456789012345.67;
  p["rab"]["total"] = 1e17;
  p["rab"]["dibulatkan"] = -1.5e20;
  p["harga"] = json::array({{{"kode", "M.99"}, {"nama", "Baja"}, {"satuan", "kg"}, {"harga", 98765432109.875}}});
  p["jadwal"]["kumulatif"] = json::array({20, 40, 100});
  Buku b = buat(p);
  std::map<std::string, std::string> judul = {{"Rekap", "$6:$6"},       {"RAB", "$6:$6"},
                                              {"Harga satuan", "$6:$6"}, {"Harga dasar", "$6:$6"},
                                              {"Kebutuhan", "$6:$6"},    {"Jadwal", "$6:$6"}};
  periksa_cetak(b, judul);
  // The wide sheets across the page, the narrow recapitulation upright.
  EXPECT_NE(b.lembar["RAB"].xml.find("orientation=\"landscape\""), std::string::npos);
  EXPECT_NE(buat(laporan_lengkap()).lembar["Rekap"].xml.find("orientation=\"portrait\""), std::string::npos);
  // Widened only where a figure needs it; the set widths stand elsewhere.
  Lembar& rab = b.lembar["RAB"];
  EXPECT_EQ(lebar_asli(rab, 2), 55);
  EXPECT_GT(lebar_asli(rab, 6), 18);
  EXPECT_GT(lebar_asli(rab, 7), 20);
  EXPECT_EQ(lebar_asli(b.lembar["Rekap"], 2), 60);
  EXPECT_GT(lebar_asli(b.lembar["Rekap"], 3), 22);
  EXPECT_GT(lebar_asli(b.lembar["Jadwal"], 8), 6);  // 100.00 in a week column
  // The figures themselves in plain decimal notation.
  const std::string& x = b.lembar["Rekap"].xml;
  EXPECT_NE(x.find("<v>100000000000000000</v>"), std::string::npos);
  EXPECT_NE(x.find("<v>-150000000000000000000</v>"), std::string::npos);
  EXPECT_NE(rab.xml.find("<v>0.00001</v>"), std::string::npos);
  EXPECT_EQ(x.find("e+"), std::string::npos);
}

// An analysis `kode` with `n` lines, `nama` the lines' own names.
json analisa_uji(const std::string& kode, int n, const std::string& nama = "Pekerja") {
  json k = json::array();
  for (int i = 0; i < n; ++i)
    k.push_back({{"jenis", "A"}, {"nama", nama + " " + std::to_string(i + 1)}, {"satuan", "OH"}, {"koef", 0.1},
                 {"harga", 90000}, {"jumlah", 9000}});
  return {{"kode", kode}, {"uraian", "Uraian " + kode}, {"satuan", "m2"}, {"sumber", "proyek"}, {"hs", 10000},
          {"dasar", 9000}, {"oh_persen", 10}, {"oh", 900}, {"komponen", std::move(k)}};
}

// The analyses printed: on each page (rows between the manual breaks, at
// the heights the file gives them, 15 points where it gives none) no more
// than an A4 page on its side holds at the scale the sheet prints at; a
// block (title to its unit
// price) runs over a break only when it is taller than a page, and then
// the next page begins with its title marked "(lanjutan)" and the column
// headers. Answers the codes of the blocks that run over a break.
std::vector<std::string> periksa_halaman_analisa(const Lembar& l) {
  std::smatch m;
  EXPECT_TRUE(std::regex_search(l.xml, m, std::regex("orientation=\"landscape\" scale=\"(\\d+)\"")));
  const int skala = m.empty() ? 100 : std::stoi(m[1].str());
  EXPECT_LT(skala, 100);
  const double halaman = (210 / 25.4 * 72 - 1.5 * 72) * 100 / skala;
  auto tinggi = [&](int r) { return l.tinggi.count(r) ? l.tinggi.at(r) : 15.0; };
  int akhir = 0;
  for (const auto& [ref, sel] : l.sel) akhir = std::max(akhir, letak(ref).second);
  std::vector<int> putus = l.putus;
  EXPECT_TRUE(std::is_sorted(putus.begin(), putus.end()));
  putus.push_back(akhir);
  int dari = 1;
  for (int p : putus) {
    double t = 0;
    for (int r = dari; r <= p; ++r) t += tinggi(r);
    EXPECT_LE(t, halaman) << "halaman baris " << dari << "–" << p;
    dari = p + 1;
  }
  std::vector<std::string> terbelah;
  for (int r = 1; r <= akhir; ++r) {
    const std::string a = "A" + std::to_string(r);
    if (teks(l, "A" + std::to_string(r + 1)) != "Jenis" || teks(l, a).ends_with("(lanjutan)")) continue;
    const std::string judul = teks(l, a);
    int ujung = r;
    while (ujung <= akhir && teks(l, "A" + std::to_string(ujung)) != "Harga satuan pekerjaan") ++ujung;
    double t = 0;
    bool belah = false;
    for (int k = r; k <= ujung; ++k) {
      t += tinggi(k);
      if (k == ujung || std::find(l.putus.begin(), l.putus.end(), k) == l.putus.end()) continue;
      belah = true;
      EXPECT_EQ(teks(l, "A" + std::to_string(k + 1)), judul + " (lanjutan)") << judul;
      EXPECT_EQ(teks(l, "A" + std::to_string(k + 2)), "Jenis") << judul;
      EXPECT_EQ(teks(l, "F" + std::to_string(k + 2)), "Jumlah (Rp)") << judul;
    }
    if (belah) {
      EXPECT_GT(t, halaman) << judul << " terbelah padahal muat satu halaman";
      terbelah.push_back(judul.substr(0, judul.find(' ')));
    }
    r = ujung;
  }
  return terbelah;
}

// No analysis block is cut by a page unless it is longer than a page: a
// block that does not fit on what is left starts the next page; a block
// of 45 lines runs over pages, its title and headers again on each; a
// block of long names that wrap counts its taller rows.
TEST(EksporExcel, AnalisaTidakTerpotongHalaman) {
  json p = laporan_kosong();
  p["analisa"] = json::array();
  for (int i = 1; i <= 9; ++i) p["analisa"].push_back(analisa_uji("AS.00" + std::to_string(i), 3 + i % 4));
  p["analisa"].push_back(analisa_uji("AS.010", 45));
  p["analisa"].push_back(analisa_uji(
      "AS.011", 8, "Pemasangan rangka atap baja ringan profil C75 termasuk reng, sekrup, angkur dan perapian"));
  for (int i = 12; i <= 20; ++i) p["analisa"].push_back(analisa_uji("AS.0" + std::to_string(i), 2 + i % 5));
  Buku b = buat(p);
  const Lembar& l = b.lembar["Analisa"];
  EXPECT_GE(l.putus.size(), 4u);
  EXPECT_EQ(periksa_halaman_analisa(l), std::vector<std::string>{"AS.010"});
  // The pages are counted at the scale the sheet prints at, smaller than
  // full size: the fullest holds more rows than a page at 100 % would.
  {
    double paling = 0, t = 0;
    size_t p = 0;
    for (int r = 1; r <= 400; ++r) {
      t += l.tinggi.count(r) ? l.tinggi.at(r) : 15.0;
      if (p < l.putus.size() && l.putus[p] == r) {
        paling = std::max(paling, t);
        t = 0;
        ++p;
      }
    }
    EXPECT_GT(paling, 210 / 25.4 * 72 - 1.5 * 72);
  }
  // The wrapped names make their rows taller, and the pages count them.
  EXPECT_FALSE(l.tinggi.empty());
  periksa_tinggi(l);

  // Short blocks that all fit on the first page: no break at all.
  json kecil = laporan_kosong();
  kecil["analisa"] = json::array({analisa_uji("AS.001", 2), analisa_uji("AS.002", 3)});
  EXPECT_TRUE(buat(kecil).lembar["Analisa"].putus.empty());
}

// A sheet that would pass the row limit goes on as "Nama (2)", "Nama (3)"
// … right after it, each with the title block and the column headers
// (printed on every page) again: every item once and in order over the
// sheets, an analysis never cut by the change of sheet, the totals and the
// curve kept together on the last sheet; an analysis longer than a whole
// sheet is refused with the writer's reason.
TEST(EksporExcel, LembarMelewatiBatasBarisBersambung) {
  constexpr BarisXl BATAS = 40;
  json p = laporan_lengkap();
  json item = json::array();
  for (int i = 1; i <= 75; ++i)
    item.push_back({{"no", i}, {"uraian", "Item " + std::to_string(i)}, {"kode", "AS.001"}, {"volume", 1},
                    {"satuan", "m2"}, {"hs", 1000}, {"jumlah", 1000}});
  p["rab"]["bagian"][0]["item"] = item;
  p["analisa"] = json::array();
  for (int i = 1; i <= 12; ++i) p["analisa"].push_back(analisa_uji("AS.0" + std::to_string(10 + i), 1 + i % 4));
  p["jadwal"]["item"] = json::array();
  for (int i = 1; i <= 40; ++i)
    p["jadwal"]["item"].push_back({{"no", i}, {"uraian", "Item " + std::to_string(i)}, {"bobot", 2.5}, {"mulai", 1},
                                   {"durasi", 2}});
  auto r = buat_excel_rab(p, BATAS);
  ASSERT_TRUE(r) << r.error();
  Buku b = baca_buku((*r)["data"].get<std::string>());
  EXPECT_EQ(b.nama, (std::vector<std::string>{"Rekap", "RAB", "RAB (2)", "RAB (3)", "Harga satuan", "Analisa",
                                               "Analisa (2)", "Analisa (3)", "Harga dasar", "Rincian", "Kebutuhan",
                                               "Jadwal", "Jadwal (2)"}));
  std::map<std::string, std::string> judul;
  for (const auto& nama : b.nama)
    if (nama != "Rincian" && !nama.starts_with("Analisa")) judul[nama] = "$6:$6";
  periksa_cetak(b, judul);
  // The rows of a family of sheets after their headers, column by column.
  auto isi = [&](const std::string& nama, const std::string& kolom) {
    std::vector<std::string> semua;
    for (const auto& n : b.nama) {
      if (n != nama && !n.starts_with(nama + " (")) continue;
      const Lembar& l = b.lembar.at(n);
      SCOPED_TRACE(n);
      EXPECT_EQ(teks(l, "A1"), teks(b.lembar.at(nama), "A1"));
      EXPECT_EQ(teks(l, "A2"), "Pekerjaan : Gedung A/B: Tahap 1");
      for (const auto& [ref, sel] : l.sel) EXPECT_LE(letak(ref).second, static_cast<int>(BATAS)) << ref;
      for (int baris = 7; baris <= static_cast<int>(BATAS); ++baris)
        if (l.sel.count(kolom + std::to_string(baris))) semua.push_back(teks(l, kolom + std::to_string(baris)));
    }
    return semua;
  };
  for (const auto& nama : {"RAB", "RAB (2)", "RAB (3)", "Jadwal", "Jadwal (2)"})
    EXPECT_EQ(teks(b.lembar.at(nama), "B6"), "Uraian pekerjaan") << nama;
  std::vector<std::string> harap = {"Pekerjaan persiapan"};
  for (int i = 1; i <= 75; ++i) harap.push_back("Item " + std::to_string(i));
  for (const char* t : {"Jumlah", "PPN", "Total"}) harap.push_back(t);
  EXPECT_EQ(isi("RAB", "B"), harap);
  // 34 rows a sheet below the headers: the heading and items 1–33, items
  // 34–67, then items 68–75 and the totals.
  EXPECT_EQ(teks(b.lembar.at("RAB (2)"), "B7"), "Item 34");
  EXPECT_EQ(teks(b.lembar.at("RAB (3)"), "B14"), "Item 75");
  EXPECT_EQ(teks(b.lembar.at("RAB (3)"), "B17"), "Total");
  std::vector<std::string> minggu = isi("Jadwal", "B");
  ASSERT_EQ(minggu.size(), 42u);
  EXPECT_EQ(minggu.back(), "Kumulatif (%)");
  // Each analysis whole on one sheet, all of them in order.
  std::vector<std::string> kode;
  for (const auto& nama : {"Analisa", "Analisa (2)", "Analisa (3)"}) {
    const Lembar& l = b.lembar.at(nama);
    int buka = 0;
    for (int baris = 6; baris <= static_cast<int>(BATAS); ++baris) {
      const std::string a = teks(l, "A" + std::to_string(baris));
      if (teks(l, "A" + std::to_string(baris + 1)) == "Jenis") {
        EXPECT_EQ(buka, 0) << nama << " " << baris;
        buka = baris;
        kode.push_back(a.substr(0, a.find(' ')));
      } else if (a == "Harga satuan pekerjaan") {
        EXPECT_NE(buka, 0) << nama << " " << baris;
        buka = 0;
      }
    }
    EXPECT_EQ(buka, 0) << nama;
    EXPECT_EQ(teks(l, "A7"), "Jenis") << nama;  // the first block right below the title block
  }
  std::vector<std::string> harap_kode;
  for (int i = 1; i <= 12; ++i) harap_kode.push_back("AS.0" + std::to_string(10 + i));
  EXPECT_EQ(kode, harap_kode);

  p["analisa"].push_back(analisa_uji("AS.099", static_cast<int>(BATAS)));
  auto g = buat_excel_rab(p, BATAS);
  ASSERT_FALSE(g);
  EXPECT_EQ(g.error(), "Gagal membuat Excel: baris melewati batas 1.048.576 baris.");
}

// ---- from the database ------------------------------------------------------

// The operations the workbook reads, without the dispatch.
const JalanLaporan jalan_uji{buka_proyek, daftar_harga, kebutuhan, baca_jadwal};

class EksporDariDb : public uji::RuangKerja {};

// Read part by part while the sheets are written, the workbook is the one
// made from the whole payload, cell for cell.
TEST_F(EksporDariDb, SamaDenganBukuDariPayload) {
  proyek("p1", 10, 11, 0);
  bagian("b1", "p1", 1, "Persiapan");
  bagian("b2", "p1", 2, "Struktur");
  harga("p1", "L.01", 90000);
  harga("p1", "M.01", 0);  // unpriced: its analysis is incomplete
  ahsp("p1", "A.2");
  ahsp("p1", "A.10");
  ahsp("p1", "A.7");  // used by no item
  ahsp("p1", "S.1", "proyek", "ls");
  komp("p1", "A.2", 1, "L.01", 0.5);
  komp("p1", "A.2", 2, "M.01", 3);
  komp("p1", "A.10", 1, "L.01", 1.25);
  komp("p1", "A.7", 1, "L.01", 9);
  item("i1", "p1", "b1", 1, "A.2", 10);
  item("i2", "p1", "b1", 2, "S.1", 1);
  item("i3", "p1", "b2", 1, "A.10", 4.5);
  item("i4", "p1", "b2", 2, "A.2", 2);
  item("i5", "p1", "b2", 3, nullptr, 1, 750000);
  // The project's own analysis has its lines written last, out of order.
  komp("p1", "S.1", 2, "L.01", 2);
  komp("p1", "S.1", 1, "M.01", 1);

  const json args = {{"proyek_id", "p1"}};
  auto payload = susun_laporan(db, args, jalan_uji);
  ASSERT_TRUE(payload) << payload.error();
  auto utuh = buat_excel_rab(*payload);
  auto bertahap = buat_excel_proyek(db, args, jalan_uji);
  ASSERT_TRUE(utuh) << utuh.error();
  ASSERT_TRUE(bertahap) << bertahap.error();
  EXPECT_EQ((*bertahap)["nama"], (*utuh)["nama"]);
  Buku a = baca_buku((*utuh)["data"]);
  Buku b = baca_buku((*bertahap)["data"]);
  ASSERT_EQ(b.nama, a.nama);
  for (const auto& n : a.nama) {
    SCOPED_TRACE(n);
    const Lembar& la = a.lembar[n];
    const Lembar& lb = b.lembar[n];
    EXPECT_EQ(lb.gabungan, la.gabungan);
    EXPECT_EQ(lb.lebar, la.lebar);
    ASSERT_EQ(lb.sel.size(), la.sel.size());
    for (const auto& [ref, sel] : la.sel) {
      ASSERT_TRUE(lb.sel.count(ref)) << ref;
      const Sel& s = lb.sel.at(ref);
      EXPECT_EQ(s.angka, sel.angka) << ref;
      EXPECT_EQ(s.teks, sel.teks) << ref;
      EXPECT_EQ(s.nilai, sel.nilai) << ref;
      EXPECT_EQ(s.format, sel.format) << ref;
    }
  }
  // The used analyses in the list's order: the project's own first.
  const Lembar& hs = b.lembar["Harga satuan"];
  EXPECT_EQ(teks(hs, "A7"), "S.1");
  EXPECT_EQ(teks(hs, "A8"), "A.10");
  EXPECT_EQ(teks(hs, "A9"), "A.2");
  EXPECT_FALSE(hs.sel.count("A10"));
  // Each analysis with its own lines in their order, whatever order they
  // were written in.
  const Lembar& an = b.lembar["Analisa"];
  const std::pair<const char*, const char*> baris[] = {
      {"A6", "S.1 — Analisa S.1 (per 1 ls)"}, {"B8", "M.01"}, {"B9", "L.01"}, {"A10", "Jumlah upah, bahan, alat"},
      {"A14", "A.10 — Analisa A.10 (per 1 m3)"}, {"B16", "L.01"}, {"A17", "Jumlah upah, bahan, alat"},
      {"A21", "A.2 — Analisa A.2 (per 1 m3)"}, {"B23", "L.01"}, {"B24", "M.01"}, {"A25", "Jumlah upah, bahan, alat"},
  };
  for (const auto& [ref, isi] : baris) EXPECT_EQ(teks(an, ref), isi) << ref;
  EXPECT_NEAR(an.sel.at("F12").nilai, 198000, 1e-6);  // 2 × 90,000 and 10% over it
}

// The reply written as text is the tree's reply byte for byte, the file
// in it too (both written within one second: the file keeps the time it
// was made).
TEST_F(EksporDariDb, TeksSamaDenganPohon) {
  proyek("p1", 10, 11, 0);
  bagian("b1", "p1", 1, "Persiapan");
  harga("p1", "L.01", 90000);
  ahsp("p1", "A.2");
  komp("p1", "A.2", 1, "L.01", 0.5);
  for (int i = 1; i <= 40; ++i) item("i" + std::to_string(i), "p1", "b1", i, "A.2", i * 1.5);
  const json args = {{"proyek_id", "p1"}};
  for (int coba = 0; coba < 5; ++coba) {
    const std::time_t awal = std::time(nullptr);
    auto pohon = buat_excel_proyek(db, args, jalan_uji);
    auto teks = buat_excel_proyek_teks(db, args, jalan_uji);
    if (std::time(nullptr) != awal) continue;
    ASSERT_TRUE(pohon) << pohon.error();
    ASSERT_TRUE(teks) << teks.error();
    EXPECT_EQ(teks->isi, pohon->dump());
    // Room was made once for the whole reply, the server's envelope too.
    EXPECT_GE(teks->isi.capacity(), teks->isi.size() + 32);
    return;
  }
  GTEST_SKIP() << "tidak ada satu detik yang memuat kedua ekspor";
}

TEST_F(EksporDariDb, ProyekTidakAdaAtauTanpaId) {
  auto r = buat_excel_proyek(db, json::object(), jalan_uji);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Proyek wajib diisi.");
  r = buat_excel_proyek(db, {{"proyek_id", "tidak-ada"}}, jalan_uji);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Proyek tidak ditemukan.");
  auto t = buat_excel_proyek_teks(db, {{"proyek_id", "tidak-ada"}}, jalan_uji);
  ASSERT_FALSE(t);
  EXPECT_EQ(t.error(), "Proyek tidak ditemukan.");
}

}  // namespace
}  // namespace kestrova
