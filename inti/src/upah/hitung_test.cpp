#include <gtest/gtest.h>

#include "inti/src/upah/uji_upah.hpp"

namespace kestrova::uji {
namespace {

using Hitung = Upah;

constexpr double W6 = 150000.0 * 25 / 173;  // hourly wage of 150,000 a day, 6-day week
constexpr double W5 = 150000.0 * 21 / 173;

// One attendance record of Budi (150,000 a day) priced under each rule.
// 2026-05-05 is a Tuesday, 05-09 a Saturday, 05-10 and 05-17 Sundays,
// 05-13 a Wednesday, 05-14 a Thursday.
TEST_F(Hitung, HargaSatuHari) {
  struct Kasus {
    const char* nama;
    int hari_kerja;
    int libur_otomatis;  // -1: no settings row
    json lembur_ketik;
    const char* tanggal;
    double hadir, lembur;
    double nilai;
    const char* label;
  };
  const Kasus kasus[] = {
      {"lembur 0,5 jam", 6, -1, nullptr, "2026-05-05", 1, 0.5, 150000 + 0.75 * W6, ""},
      {"lembur 1 jam", 6, -1, nullptr, "2026-05-05", 1, 1, 150000 + 1.5 * W6, ""},
      {"lembur 2 jam", 6, -1, nullptr, "2026-05-05", 1, 2, 150000 + 3.5 * W6, ""},
      {"lembur 3 jam", 6, -1, nullptr, "2026-05-05", 1, 3, 150000 + 5.5 * W6, ""},
      {"setengah hari biasa", 6, 1, nullptr, "2026-05-05", 0.5, 0, 75000, ""},
      {"Minggu + 2 jam", 6, -1, nullptr, "2026-05-10", 1, 2, 21 * W6, "Minggu (istirahat mingguan)"},
      {"Minggu setengah hari", 6, 1, nullptr, "2026-05-10", 0.5, 0, 7 * W6, "Minggu (istirahat mingguan)"},
      {"Minggu 5 hari kerja", 5, 1, nullptr, "2026-05-10", 1, 0, 16 * W5, "Minggu (istirahat mingguan)"},
      {"Sabtu 6 hari kerja", 6, 1, nullptr, "2026-05-09", 1, 0, 150000, ""},
      {"Sabtu 5 hari kerja + 3 jam", 5, 1, nullptr, "2026-05-09", 1, 3, (16 + 3 + 8) * W5,
       "Sabtu (istirahat mingguan, 5 hari kerja)"},
      {"libur nasional Rabu", 6, 1, nullptr, "2026-05-13", 1, 0, 14 * W6, "Kenaikan Isa Almasih"},
      {"cuti bersama Kamis", 6, 1, nullptr, "2026-05-14", 1, 0, 150000, ""},
      {"libur nasional pada Minggu", 6, 1, nullptr, "2026-05-17", 1, 0, 14 * W6, "Hari Raya Uji"},
      {"sakelar mati, Minggu", 6, 0, nullptr, "2026-05-10", 1, 2, 150000 + 3.5 * W6, ""},
      {"tarif lembur diketik, Minggu", 6, 1, 30000, "2026-05-10", 1, 2, 210000, ""},
      {"tarif lembur diketik, hari biasa", 6, 1, 30000, "2026-05-05", 1, 0.5, 165000, ""},
  };
  sql("INSERT INTO libur(tanggal, nama, jenis, dibuat) VALUES ('2026-05-13', 'Kenaikan Isa Almasih', 'libur', '1'),"
      "('2026-05-14', 'Cuti bersama', 'cuti', '1'), ('2026-05-17', 'Hari Raya Uji', 'libur', '1')");
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.nama);
    sql("DELETE FROM bon_upah; DELETE FROM lap_absen; DELETE FROM lap_harian; DELETE FROM keu_atur;"
        "DELETE FROM upah_keahlian");
    tarif("Tukang batu", 150000, k.lembur_ketik);
    if (k.libur_otomatis >= 0)
      sql("INSERT INTO keu_atur(proyek_id, hari_kerja, libur_otomatis) VALUES ('p1', " +
          std::to_string(k.hari_kerja) + ", " + std::to_string(k.libur_otomatis) + ")");
    absen("lap-1", k.tanggal, "tk-budi", k.hadir, k.lembur);
    bon("bon-00000001");
    json a = satu("SELECT nilai, libur FROM bon_absen");
    EXPECT_NEAR(a["nilai"].get<double>(), k.nilai, 1e-6);
    EXPECT_EQ(a["libur"], k.label);
    json b = satu("SELECT upah_pokok, lembur_nilai, libur_hari, lembur_tarif FROM bon_upah_baris");
    const bool istirahat = *k.label != '\0';
    EXPECT_EQ(b["libur_hari"].get<double>(), istirahat ? k.hadir : 0);
    // A rest day pays overtime only; each part is rounded on its own.
    const double pokok = istirahat ? 0 : 150000 * k.hadir;
    EXPECT_EQ(b["upah_pokok"].get<double>(), pokok);
    EXPECT_EQ(b["lembur_nilai"].get<double>(), std::round(k.nilai - pokok));
    EXPECT_EQ(b["lembur_tarif"], k.lembur_ketik.is_null() ? json(nullptr) : json(30000.0));
  }
}

// The tax looks at the gross per distinct date: exactly 450,000 a day is
// free, above it 0.5 % of the whole gross; two reports of one date are one
// day for the average but two records for the days worked.
TEST_F(Hitung, PphHarianDariRataRataPerTanggal) {
  struct Kasus {
    double harian;
    int tanggal;  // distinct weekdays from 4 May
    bool ganda;   // a second report on the first date
    double hari, pph;
  };
  const Kasus kasus[] = {
      {450000, 10, false, 10, 0},
      {500000, 10, false, 10, 25000},
      {450001, 1, false, 1, 2250},
      {300000, 1, true, 2, 3000},
      {240000, 2, true, 3, 0},
  };
  const char* hari_kerja[] = {"2026-05-04", "2026-05-05", "2026-05-06", "2026-05-07", "2026-05-08",
                              "2026-05-11", "2026-05-12", "2026-05-13", "2026-05-14", "2026-05-15"};
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.harian);
    sql("DELETE FROM bon_upah; DELETE FROM lap_absen; DELETE FROM lap_harian");
    tarif("Pekerja", k.harian);
    for (int i = 0; i < k.tanggal; ++i) absen("lap-" + std::to_string(i), hari_kerja[i], "tk-slamet");
    if (k.ganda) absen("lap-ganda", hari_kerja[0], "tk-slamet");
    bon("bon-00000001");
    json b = satu("SELECT hari, pph FROM bon_upah_baris");
    EXPECT_EQ(b["hari"].get<double>(), k.hari);
    EXPECT_EQ(b["pph"].get<double>(), k.pph);
  }
}

TEST_F(Hitung, IsiUlangMenyimpanIsianDanMenghitungPajakLagi) {
  tarif("Pekerja", 400000);
  absen("lap-1", "2026-05-04", "tk-slamet");
  absen("lap-1", "2026-05-04", "tk-joko");
  std::string id = bon("bon-00000001");
  sql("UPDATE bon_upah_baris SET potongan = 100000, potongan_ket = 'kasbon 2 Mei', tambahan = 100000, "
      "tambahan_ket = 'uang makan' WHERE tukang_id = 'tk-slamet';"
      "UPDATE bon_upah_baris SET potongan = 5000, potongan_ket = 'x' WHERE tukang_id = 'tk-joko';"
      "UPDATE upah_keahlian SET harian = 500000");
  // Slamet works again; Joko's attendance goes with his report's
  // withdrawal, and his typed values with it.
  absen("lap-2", "2026-05-05", "tk-slamet");
  sql("DELETE FROM lap_absen WHERE tukang_id = 'tk-joko'");
  EXPECT_EQ(ok(upah_bon_isi_ulang, {{"id", id}}), (json{{"absensi", 2}}));
  json b = semua("SELECT * FROM bon_upah_baris");
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0]["tukang_id"], "tk-slamet");
  EXPECT_EQ(b[0]["upah_pokok"], 1000000.0);  // today's rate
  EXPECT_EQ(b[0]["potongan"], 100000.0);
  EXPECT_EQ(b[0]["potongan_ket"], "kasbon 2 Mei");
  EXPECT_EQ(b[0]["tambahan_ket"], "uang makan");
  EXPECT_EQ(b[0]["pph"], 5500.0);  // (1,000,000 + 100,000) over 2 days

  // Nothing ready any more: the refill is refused and the voucher stays.
  sql("DELETE FROM lap_absen; DELETE FROM bon_absen");
  EXPECT_EQ(tolak(upah_bon_isi_ulang, {{"id", id}}),
            "Tidak ada absensi yang belum dibayar s.d. 20 Mei 2026 (dari laporan harian yang sudah disetujui site "
            "manager).");
  EXPECT_EQ(hitung("SELECT count(*) FROM bon_upah_baris"), 1);
}

TEST_F(Hitung, TarifKosongDisebutPerKeahlian) {
  tarif("Mandor", 200000);
  absen("lap-1", "2026-05-04", "tk-slamet");
  absen("lap-1", "2026-05-04", "tk-budi");
  absen("lap-2", "2026-05-05", "tk-joko");
  absen("lap-2", "2026-05-05", "tk-slamet");
  EXPECT_EQ(tolak(upah_bon_buat, {{"proyek_id", "p1"}, {"id", "bon-00000001"}, {"sd", "2026-05-20"}}),
            "Tarif upah belum diisi untuk: Pekerja (Slamet, Joko); Tukang batu (Budi). Isi di Keuangan › Upah › "
            "Tarif.");
  EXPECT_EQ(hitung("SELECT count(*) FROM bon_upah"), 0);
}

TEST_F(Hitung, AbsensiSiapHanyaLaporanDisetujuiYangBelumDibon) {
  tarif("Pekerja", 100000);
  absen("lap-1", "2026-05-04", "tk-slamet");
  absen("lap-2", "2026-05-05", "tk-slamet", 1, 0, "diajukan");
  absen("lap-3", "2026-05-06", "tk-slamet", 1, 0, "ditolak");
  absen("lap-4", "2026-05-19", "tk-slamet");
  bon("bon-00000001", "2026-05-10");
  // Approved late with an early date: the next voucher takes it.
  absen("lap-5", "2026-05-01", "tk-joko");
  auto siap = absensi_siap_bon(db, "p1", "2026-05-20");
  ASSERT_TRUE(siap) << siap.error();
  ASSERT_EQ(siap->size(), 2u);
  EXPECT_EQ((*siap)[0].lap_id, "lap-5");
  EXPECT_EQ((*siap)[1].lap_id, "lap-4");
}

}  // namespace
}  // namespace kestrova::uji
