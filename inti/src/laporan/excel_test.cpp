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

// ---- workspaces ------------------------------------------------------------

// The operations the workbook reads, without the dispatch.
const JalanLaporan jalan_uji{buka_proyek, daftar_harga, kebutuhan, baca_jadwal};

// The estimate workbook of project "p1" of a small workspace.
class EksporExcel : public uji::RuangKerja {
 protected:
  // A project as a new one is made: no sections, no year, no contractor.
  void kosong() {
    auto r = db.ubah(
        "INSERT INTO proyek(id, nama, lokasi, oh, ppn, dibuat, diubah) "
        "VALUES ('p1', 'Gudang', 'Kab. Bogor', 10, 11, '1', '1')");
    ASSERT_TRUE(r) << r.error();
  }
  void komponen(const std::string& kode, const std::string& nama, const std::string& satuan,
                const std::string& jenis, double h, const std::string& sumber = "") {
    auto r = db.ubah(
        "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, sumber, diubah) "
        "VALUES ('p1', ?1, ?2, ?3, ?4, ?5, ?6, '1')",
        kode, nama, satuan, jenis, h, sumber);
    ASSERT_TRUE(r) << r.error();
  }
  void analisa(const std::string& kode, const std::string& uraian, const std::string& satuan,
               const std::string& sumber) {
    auto r = db.ubah("INSERT INTO ahsp(proyek_id, kode, uraian, satuan, sumber) VALUES ('p1', ?1, ?2, ?3, ?4)",
                     kode, uraian, satuan, sumber);
    ASSERT_TRUE(r) << r.error();
  }
  // An item of section "b1"; `kode`, `hs`, `mulai` and `durasi` JSON null
  // for none.
  void pekerjaan(const std::string& id, double urut, const json& kode, const std::string& uraian,
                 const std::string& satuan, double volume, const json& hs = nullptr, const json& mulai = nullptr,
                 const json& durasi = nullptr) {
    auto r = db.ubah(
        "INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, satuan, volume, hs_manual, mulai, "
        "durasi, dibuat, diubah) VALUES (?1, 'p1', 'b1', ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, '1', '1')",
        id, urut, kode, uraian, satuan, volume, hs, mulai, durasi);
    ASSERT_TRUE(r) << r.error();
  }
  // An analysis `kode` of the project's own with `n` lines, `nama` the
  // lines' own names (components of 90,000 a day), and an item using it.
  void analisa_uji(const std::string& kode, int n, const std::string& nama = "Pekerja") {
    analisa(kode, "Uraian " + kode, "m2", "proyek");
    for (int i = 0; i < n; ++i) {
      const std::string k = "U." + nama.substr(0, 12) + "." + std::to_string(i + 1);
      auto ada = db.nilai<int64_t>("SELECT count(*) FROM harga WHERE proyek_id = 'p1' AND kode = ?1", k);
      ASSERT_TRUE(ada) << ada.error();
      if (ada->value_or(0) == 0) komponen(k, nama + " " + std::to_string(i + 1), "OH", "A", 90000);
      komp("p1", kode, i + 1, k, 0.1);
    }
    ++urut_;
    pekerjaan("i-" + kode, urut_, kode, "Item " + std::to_string(urut_), "m2", 1);
  }
  // A project with every sheet: one section of three items (an analysis
  // of the standard's, one priced by hand without an analysis, one of an
  // analysis of the project's own without lines), a price breakdown, a
  // schedule of ten weeks.
  void lengkap() {
    auto r = db.ubah(
        "INSERT INTO proyek(id, nama, lokasi, tahun, oh, ppn, waktu_minggu, dibuat, diubah) "
        "VALUES ('p1', 'Gedung A/B: Tahap 1', 'Kota Bandung', 2025, 12.5, 12.5, 10, '1', '1')");
    ASSERT_TRUE(r) << r.error();
    sql("INSERT INTO meta(k, v) VALUES ('pt.nama', 'CV Maju')");
    bagian("b1", "p1", 1, "Pekerjaan persiapan");
    komponen("L.01", "Pekerja", "OH", "A", 90000);
    analisa("A.2.2.1", "Pembersihan", "m2", "pupr");
    komp("p1", "A.2.2.1", 1, "L.01", 0.1);
    analisa("AS.001", "Kosong", "ls", "proyek");
    pekerjaan("i1", 1, "A.2.2.1", "Pembersihan", "m2", 12.5, nullptr, 3, 2);
    pekerjaan("i2", 2, nullptr, "Papan nama", "ls", 1, 500000, nullptr, 1);
    pekerjaan("i3", 3, "AS.001", "Lain", "ls", 1);
    komponen("R.1", "SMKK", "ls", "B", 300);
    sql("INSERT INTO harga_rincian(id, proyek_id, kode, urut, kelompok, uraian, satuan, volume, harga) "
        "VALUES ('r1', 'p1', 'R.1', 0, 'APD', 'Helm', 'bh', 3, 100)");
    sql("INSERT INTO harga_rincian_atur(proyek_id, kode, judul, termasuk_bu) VALUES ('p1', 'R.1', 'SMKK', 0)");
  }
  HasilOperasi excel(BarisXl batas = BARIS_MAKS_XL) {
    return buat_excel_proyek(db, {{"proyek_id", "p1"}}, jalan_uji, batas);
  }
  Buku buat(BarisXl batas = BARIS_MAKS_XL) {
    auto r = excel(batas);
    EXPECT_TRUE(r) << r.error();
    if (!r) return {};
    return baca_buku((*r)["data"].get<std::string>());
  }

  int urut_ = 0;
};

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

TEST_F(EksporExcel, ProyekKosongTujuhLembarDanRekapNol) {
  kosong();
  auto r = excel();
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
  // A schedule has at least one week: A, B and that week's column.
  const Lembar& jd = b.lembar["Jadwal"];
  EXPECT_EQ(jd.lebar.size(), 3u);
  EXPECT_EQ(teks(jd, "F6"), "M1");
  EXPECT_FALSE(jd.sel.count("G6"));
  // Every list sheet has its header row and nothing under it.
  for (const char* nama : {"RAB", "Harga satuan", "Harga dasar", "Kebutuhan"}) {
    EXPECT_TRUE(b.lembar[nama].sel.count("A6")) << nama;
    EXPECT_FALSE(b.lembar[nama].sel.count("A7")) << nama;
  }
  EXPECT_FALSE(b.lembar["Analisa"].sel.count("A6"));
}

TEST_F(EksporExcel, LembarRabBagianDigabungDanKodeKosong) {
  lengkap();
  auto r = excel();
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

  // 12.5 × (9,000 + 12.5 %) + 500,000 + 0.
  const Lembar& l = b.lembar["RAB"];
  EXPECT_EQ(teks(l, "A1"), "RENCANA ANGGARAN BIAYA");
  EXPECT_EQ(teks(l, "G6"), "Jumlah (Rp)");
  EXPECT_EQ(teks(l, "B7"), "Pekerjaan persiapan");
  EXPECT_EQ(l.sel.at("G7").nilai, 626562.5);
  EXPECT_EQ(l.sel.at("G7").format, "#,##0");
  EXPECT_EQ(teks(l, "C8"), "A.2.2.1");
  EXPECT_EQ(l.sel.at("D8").nilai, 12.5);
  EXPECT_EQ(l.sel.at("D8").format, "#,##0.0000");
  EXPECT_EQ(l.sel.at("F8").format, "#,##0.00");
  EXPECT_EQ(teks(l, "C9"), "—");
  EXPECT_EQ(teks(l, "C10"), "AS.001");
  EXPECT_EQ(teks(l, "A8"), "I.1");
  const std::pair<std::string, std::string> total[] = {{"11", "Jumlah"}, {"12", "PPN"}, {"13", "Total"}};
  for (const auto& [baris, label] : total) EXPECT_EQ(teks(l, "B" + baris), label);
  EXPECT_FALSE(l.sel.count("B14"));
  EXPECT_EQ(l.gabungan, (std::vector<std::string>{"B7:F7", "B11:F11", "B12:F12", "B13:F13"}));
  const double lebar[] = {8, 55, 12, 12, 8, 18, 20};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(lebar_asli(l, k + 1), lebar[k]) << k;
}

TEST_F(EksporExcel, AnalisaTanpaKomponenLangsungKeTotal) {
  lengkap();
  Buku b = buat();
  // The project's own analysis first.
  const Lembar& hs = b.lembar["Harga satuan"];
  EXPECT_EQ(teks(hs, "E7"), "Analisa sendiri");
  EXPECT_EQ(teks(hs, "E8"), "AHSP PUPR");
  const Lembar& l = b.lembar["Analisa"];
  // Block 1 from row 6: its totals follow its header directly.
  EXPECT_EQ(teks(l, "A6"), "AS.001 — Kosong (per 1 ls)");
  EXPECT_EQ(teks(l, "A7"), "Jenis");
  EXPECT_EQ(teks(l, "A8"), "Jumlah upah, bahan, alat");
  EXPECT_EQ(teks(l, "A9"), "Biaya umum dan keuntungan 12.5%");
  // Block 2 from row 12: title, header, one component, three totals.
  EXPECT_EQ(teks(l, "A12"), "A.2.2.1 — Pembersihan (per 1 m2)");
  EXPECT_EQ(teks(l, "D13"), "Koefisien");
  EXPECT_EQ(teks(l, "A14"), "Upah");
  EXPECT_EQ(l.sel.at("D14").format, "#,##0.0000");
  EXPECT_EQ(teks(l, "A16"), "Biaya umum dan keuntungan 12.5%");
  EXPECT_EQ(l.sel.at("F16").nilai, 1125);
  EXPECT_EQ(teks(l, "A17"), "Harga satuan pekerjaan");
  EXPECT_EQ(l.gabungan, (std::vector<std::string>{"A6:F6", "A8:E8", "A9:E9", "A10:E10", "A12:F12", "A15:E15",
                                                  "A16:E16", "A17:E17"}));
}

// A coefficient's cell shows as many decimals as the coefficient has, at
// least four, and stays a number: the shown coefficient times the shown
// price is the shown amount (Kepala tukang 0.00008 × 169,500 = 13.56, not
// 0.0001 × 169,500).
TEST_F(EksporExcel, KoefisienAnalisaSepanjangDesimalnya) {
  struct {
    double koef;
    const char* format;
    const char* tampil;
  } kasus[] = {{0.00008, "#,##0.00000", "0.00008"},     {0.00016, "#,##0.00000", "0.00016"},
               {0.00025, "#,##0.00000", "0.00025"},     {0.1, "#,##0.0000", "0.1000"},
               {1.5, "#,##0.0000", "1.5000"},           {0.3333333, "#,##0.0000000", "0.3333333"},
               {1234.123456, "#,##0.000000", "1,234.123456"}, {0, "#,##0.0000", "0.0000"},
               {1e-7, "#,##0.0000000", "0.0000001"}};
  kosong();
  bagian("b1", "p1", 1);
  komponen("L.04", "Kepala tukang", "OH", "A", 169500);
  analisa("2.2.1.1.4a", "Beton", "m3", "pupr");
  for (size_t i = 0; i < std::size(kasus); ++i) komp("p1", "2.2.1.1.4a", static_cast<int>(i + 1), "L.04", kasus[i].koef);
  pekerjaan("i1", 1, "2.2.1.1.4a", "Beton", "m3", 1);
  Buku b = buat();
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

TEST_F(EksporExcel, RincianHasilKaliVolumeDanHarga) {
  lengkap();
  Buku b = buat();
  const Lembar& l = b.lembar["Rincian"];
  EXPECT_EQ(teks(l, "A6"), "SMKK (R.1)");
  EXPECT_EQ(teks(l, "E7"), "Harga satuan (Rp)");
  EXPECT_EQ(l.sel.at("F8").nilai, 300);
  EXPECT_EQ(teks(l, "B9"), "JUMLAH");
  EXPECT_EQ(l.sel.at("F9").nilai, 300);
  EXPECT_EQ(lebar_asli(l, 1), 40);
}

TEST_F(EksporExcel, JadwalBatangHanyaDiMingguKerja) {
  lengkap();
  Buku b = buat();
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
  EXPECT_NEAR(l.sel.at("C7").nilai, 126562.5 / 626562.5 * 100, 1e-9);
  std::vector<std::string> terisi;
  for (const auto& [ref, s] : l.sel)
    if ((ref.back() == '7' || ref.back() == '8' || ref.back() == '9') && ref.size() == 2 && ref[0] >= 'F')
      terisi.push_back(ref);
  EXPECT_EQ(terisi, (std::vector<std::string>{"H7", "I7"}));
  EXPECT_EQ(teks(l, "B10"), "Rencana per minggu (%)");
  EXPECT_EQ(l.sel.at("G10").nilai, 0);
  EXPECT_NEAR(l.sel.at("H10").nilai, 126562.5 / 626562.5 * 50, 1e-9);
  EXPECT_TRUE(l.sel.at("H10").angka);
  EXPECT_EQ(teks(l, "B11"), "Kumulatif (%)");
  EXPECT_NEAR(l.sel.at("I11").nilai, 126562.5 / 626562.5 * 100, 1e-9);
  EXPECT_EQ(lebar_asli(l, 1), 7);
  EXPECT_EQ(lebar_asli(l, 2), 44);
  EXPECT_EQ(lebar_asli(l, 3), 0);
  for (int k = 6; k <= 15; ++k) EXPECT_EQ(lebar_asli(l, k), 6) << k;
  EXPECT_EQ(lebar_asli(l, 16), 0);
}

TEST_F(EksporExcel, HargaDasarDanKebutuhanMemakaiLabelJenis) {
  kosong();
  bagian("b1", "p1", 1);
  komponen("L.01", "Pekerja", "OH", "A", 90000, "Diisi pengguna");
  komponen("M.01", "Semen", "zak", "B", 0);
  komponen("E.01", "Molen", "jam", "C", 50000);
  analisa("K.1", "Adukan", "m3", "proyek");
  komp("p1", "K.1", 1, "E.01", 0.25);
  pekerjaan("i1", 1, "K.1", "Adukan", "m3", 1);
  Buku b = buat();
  const Lembar& h = b.lembar["Harga dasar"];
  EXPECT_EQ(teks(h, "A1"), "DAFTAR HARGA DASAR UPAH, BAHAN, DAN ALAT");
  EXPECT_EQ(teks(h, "D7"), "Upah");
  EXPECT_EQ(teks(h, "F7"), "Diisi pengguna");
  EXPECT_EQ(teks(h, "D8"), "Bahan");
  EXPECT_TRUE(h.sel.at("E8").angka);
  EXPECT_EQ(h.sel.at("E8").nilai, 0);
  EXPECT_EQ(teks(h, "F8"), "");
  EXPECT_EQ(teks(h, "D9"), "Alat");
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
TEST_F(EksporExcel, BarisBerbungkusSetinggiIsinya) {
  lengkap();
  const std::string panjang =
      "Pekerjaan pemasangan rangka atap baja ringan profil C75 termasuk reng, sekrup, angkur dan perapian "
      "sambungan, lengkap dengan pengukuran ulang di lapangan";
  const std::string apd = "Alat pelindung kerja (APK) dan alat pelindung diri (APD)";
  // The first item is the schedule's first row too.
  ASSERT_TRUE(db.ubah("UPDATE item SET uraian = ?1 WHERE id = 'i1'", panjang));
  ASSERT_TRUE(db.ubah("UPDATE item SET uraian = ?1 WHERE id = 'i2'", "Papan nama\nproyek"));
  ASSERT_TRUE(db.ubah("UPDATE harga_rincian SET uraian = ?1, kelompok = ?1", apd));
  ASSERT_TRUE(db.ubah("UPDATE ahsp SET uraian = ?1 WHERE kode = 'A.2.2.1'", panjang));
  Buku b = buat();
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
TEST_F(EksporExcel, DicetakSelebarHalamanTanpaPagar) {
  lengkap();
  {
    Buku biasa = buat();
    EXPECT_NE(biasa.lembar["Rekap"].xml.find("orientation=\"portrait\""), std::string::npos);
  }
  // An item of a tiny volume at a huge price by hand (all of the weight,
  // in week 1), a base price of billions; no VAT.
  ASSERT_TRUE(db.ubah("UPDATE proyek SET ppn = 0 WHERE id = 'p1'"));
  ASSERT_TRUE(db.ubah("UPDATE item SET volume = 1e-5, hs_manual = 1e22, mulai = 1 WHERE id = 'i2'"));
  komponen("M.99", "Baja", "kg", "B", 98765432109.875);
  Buku b = buat();
  std::map<std::string, std::string> judul = {{"Rekap", "$6:$6"},       {"RAB", "$6:$6"},
                                              {"Harga satuan", "$6:$6"}, {"Harga dasar", "$6:$6"},
                                              {"Kebutuhan", "$6:$6"},    {"Jadwal", "$6:$6"}};
  periksa_cetak(b, judul);
  // The wide sheets across the page, the narrow recapitulation upright.
  EXPECT_NE(b.lembar["RAB"].xml.find("orientation=\"landscape\""), std::string::npos);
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
  EXPECT_TRUE(std::regex_search(x, std::regex("<v>1\\d{17}</v>")));  // the total, some 10^17
  EXPECT_NE(rab.xml.find("<v>0.00001</v>"), std::string::npos);
  EXPECT_NE(rab.xml.find("<v>10000000000000000000000</v>"), std::string::npos);
  EXPECT_EQ(x.find("e+"), std::string::npos);
  EXPECT_EQ(rab.xml.find("e+"), std::string::npos);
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
TEST_F(EksporExcel, AnalisaTidakTerpotongHalaman) {
  kosong();
  bagian("b1", "p1", 1);
  for (int i = 1; i <= 9; ++i) analisa_uji("AS.00" + std::to_string(i), 3 + i % 4);
  analisa_uji("AS.010", 45);
  analisa_uji("AS.011", 8, "Pemasangan rangka atap baja ringan profil C75 termasuk reng, sekrup, angkur dan perapian");
  for (int i = 12; i <= 20; ++i) analisa_uji("AS.0" + std::to_string(i), 2 + i % 5);
  Buku b = buat();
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
  ASSERT_TRUE(db.ubah("DELETE FROM item WHERE ahsp_kode NOT IN ('AS.001', 'AS.002')"));
  const Lembar& kecil = buat().lembar["Analisa"];
  EXPECT_TRUE(kecil.putus.empty());
}

// A sheet that would pass the row limit goes on as "Nama (2)", "Nama (3)"
// … right after it, each with the title block and the column headers
// (printed on every page) again: every item once and in order over the
// sheets, an analysis never cut by the change of sheet, the totals and the
// curve kept together on the last sheet; an analysis longer than a whole
// sheet is refused with the writer's reason.
TEST_F(EksporExcel, LembarMelewatiBatasBarisBersambung) {
  constexpr BarisXl BATAS = 40;
  lengkap();
  ASSERT_TRUE(db.ubah("DELETE FROM item"));
  // 75 items over twelve analyses of a few lines each.
  for (int i = 1; i <= 12; ++i) analisa_uji("AS.0" + std::to_string(10 + i), 1 + i % 4);
  for (int i = 13; i <= 75; ++i)
    pekerjaan("i" + std::to_string(i), i, "AS.0" + std::to_string(10 + i % 12 + 1), "Item " + std::to_string(i),
              "m2", 1, nullptr, 1, 2);
  ASSERT_TRUE(db.ubah("UPDATE item SET mulai = 1, durasi = 2"));
  Buku b = buat(BATAS);
  // The schedule has a row for each of the 75 items.
  EXPECT_EQ(b.nama, (std::vector<std::string>{"Rekap", "RAB", "RAB (2)", "RAB (3)", "Harga satuan", "Analisa",
                                               "Analisa (2)", "Analisa (3)", "Harga dasar", "Rincian", "Kebutuhan",
                                               "Jadwal", "Jadwal (2)", "Jadwal (3)"}));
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
  for (const auto& nama : {"RAB", "RAB (2)", "RAB (3)", "Jadwal", "Jadwal (2)", "Jadwal (3)"})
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
  ASSERT_EQ(minggu.size(), 77u);
  EXPECT_EQ(minggu[74], "Item 75");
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

  analisa_uji("AS.099", static_cast<int>(BATAS));
  auto g = excel(BATAS);
  ASSERT_FALSE(g);
  EXPECT_EQ(g.error(), "Gagal membuat Excel: baris melewati batas 1.048.576 baris.");
}

// ---- from the database ------------------------------------------------------

class EksporDariDb : public uji::RuangKerja {};

// Read part by part while the sheets are written, the workbook shows the
// estimate and the schedule the screens show, figure for figure.
TEST_F(EksporDariDb, SamaDenganRabDanJadwalLayar) {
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
  sql("UPDATE item SET mulai = 2, durasi = 3 WHERE id IN ('i1', 'i3')");

  const json args = {{"proyek_id", "p1"}};
  auto buka = buka_proyek(db, {{"id", "p1"}});
  auto jadwal = baca_jadwal(db, args);
  auto r = buat_excel_proyek(db, args, jalan_uji);
  ASSERT_TRUE(buka) << buka.error();
  ASSERT_TRUE(jadwal) << jadwal.error();
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["nama"], "RAB - Gedung uji.xlsx");
  Buku b = baca_buku((*r)["data"]);
  const json& rab = (*buka)["rab"];
  auto angka = [](const Lembar& l, const std::string& ref) { return l.sel.count(ref) ? l.sel.at(ref).nilai : -1; };
  // The recapitulation: each section's amount, then the totals.
  const Lembar& rekap = b.lembar["Rekap"];
  int baris = 7;
  for (const auto& bg : rab["bagian"]) {
    EXPECT_EQ(teks(rekap, "B" + std::to_string(baris)), bg["nama"]);
    EXPECT_EQ(angka(rekap, "C" + std::to_string(baris)), bg["jumlah"].get<double>());
    ++baris;
  }
  for (const char* k : {"sub", "ppn", "total", "dibulatkan"})
    EXPECT_EQ(angka(rekap, "C" + std::to_string(baris++)), rab[k].get<double>()) << k;
  EXPECT_EQ(teks(rekap, "A" + std::to_string(baris + 1)), "Terbilang: " + rab["terbilang"].get<std::string>());
  // The estimate: each item's figures under its section.
  const Lembar& l = b.lembar["RAB"];
  baris = 7;
  for (const auto& bg : rab["bagian"]) {
    EXPECT_EQ(angka(l, "G" + std::to_string(baris++)), bg["jumlah"].get<double>());
    for (const auto& it : bg["item"]) {
      const std::string n = std::to_string(baris++);
      SCOPED_TRACE(n);
      EXPECT_EQ(teks(l, "A" + n), teks_nilai(it, "no"));
      EXPECT_EQ(teks(l, "C" + n), it["kode"].is_null() ? "—" : it["kode"].get<std::string>());
      EXPECT_EQ(angka(l, "D" + n), it["volume"].get<double>());
      EXPECT_EQ(angka(l, "F" + n), it["hs"].get<double>());
      EXPECT_EQ(angka(l, "G" + n), it["jumlah"].get<double>());
    }
  }
  for (const char* k : {"sub", "ppn", "total"}) EXPECT_EQ(angka(l, "G" + std::to_string(baris++)), rab[k].get<double>()) << k;
  // The schedule: each item's weight and weeks, the plan per week and its
  // running sum.
  const Lembar& jd = b.lembar["Jadwal"];
  EXPECT_EQ(teks(jd, "F6"), "M1");
  ASSERT_EQ((*jadwal)["jumlah_minggu"], 4);
  EXPECT_EQ(teks(jd, "I6"), "M4");
  EXPECT_FALSE(jd.sel.count("J6"));
  baris = 7;
  for (const auto& it : (*jadwal)["item"]) {
    const std::string n = std::to_string(baris++);
    SCOPED_TRACE(n);
    EXPECT_EQ(teks(jd, "B" + n), it["uraian"]);
    EXPECT_NEAR(angka(jd, "C" + n), it["bobot"].get<double>(), 1e-9);
    EXPECT_EQ(jd.sel.count("D" + n) && jd.sel.at("D" + n).angka, it["mulai"].is_number());
  }
  for (const char* k : {"minggu", "kumulatif"}) {
    const json& isi = (*jadwal)[k];
    ASSERT_EQ(isi.size(), 4u) << k;
    for (size_t i = 0; i < isi.size(); ++i)
      EXPECT_NEAR(angka(jd, std::string(1, static_cast<char>('F' + i)) + std::to_string(baris)), isi[i].get<double>(),
                  1e-9)
          << k << " " << i;
    ++baris;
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
  const std::pair<const char*, const char*> isi_analisa[] = {
      {"A6", "S.1 — Analisa S.1 (per 1 ls)"}, {"B8", "M.01"}, {"B9", "L.01"}, {"A10", "Jumlah upah, bahan, alat"},
      {"A14", "A.10 — Analisa A.10 (per 1 m3)"}, {"B16", "L.01"}, {"A17", "Jumlah upah, bahan, alat"},
      {"A21", "A.2 — Analisa A.2 (per 1 m3)"}, {"B23", "L.01"}, {"B24", "M.01"}, {"A25", "Jumlah upah, bahan, alat"},
  };
  for (const auto& [ref, isi] : isi_analisa) EXPECT_EQ(teks(an, ref), isi) << ref;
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
