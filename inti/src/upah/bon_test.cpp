/*
 * Drives the wage voucher operations through create, read, list, refill and delete, and checks
 * both the refusals and the stored rows. The tests record attendance, make vouchers from it with
 * `bon`, then compare what the operations answer with what SQL finds in the tables. Statuses and
 * amounts that are awkward to reach through the operations are written straight into the tables.
 * Vouchers take unpaid attendance, so the order in which a test adds attendance, creates and
 * deletes decides the numbers and counts it expects.
 */
#include <gtest/gtest.h>

#include "inti/src/lib/angka.hpp"
#include "inti/src/upah/uji_upah.hpp"

namespace kestrova::uji {
namespace {

// Adds day rates for two trades to the shared wage fixture; the base setup runs first, then the
// rates.
class Bon : public Upah {
 protected:
  void SetUp() override {
    Upah::SetUp();
    // One day of tk-slamet is paid at this rate, and DaftarTerbaruDulu expects exactly 100000
    // gross from it.
    tarif("Pekerja", 100000);
    tarif("Tukang batu", 150000);
  }
};

// Each case spoils one key of a request that is accepted unchanged further down, so a refusal can
// only come from that key.
TEST_F(Bon, BuatTolakanDanKirimUlang) {
  // The only attendance, on 4 May: a cutoff of 3 May finds nothing to pay, while the base cutoff
  // of 20 May finds this one row.
  absen("lap-1", "2026-05-04", "tk-slamet");
  const json dasar = {{"proyek_id", "p1"}, {"id", "bon-00000001"}, {"sd", "2026-05-20"}};
  struct Kasus {
    json ubah;
    std::string tolakan;
  };
  // A lone space counts as missing. The ids "bon-1" and "bon_00000001" fail the form that
  // "bon-00000001" passes.
  const Kasus kasus[] = {
      {{{"proyek_id", " "}}, "Proyek wajib diisi."},
      {{{"id", nullptr}}, "Nomor bon wajib diisi."},
      {{{"id", "bon-1"}}, "Nomor bon tidak valid."},
      {{{"id", "bon_00000001"}}, "Nomor bon tidak valid."},
      {{{"proyek_id", "p-tidak-ada"}}, "Perubahan kontrak dibuat setelah kontrak dicatat (tab Kontrak)."},
      {{{"sd", nullptr}}, "Absensi s.d. tanggal wajib diisi."},
      {{{"sd", "20-05-2026"}}, "Absensi s.d. tanggal tidak valid (TTTT-BB-HH)."},
      {{{"sd", "2026-05-21"}}, "Absensi s.d. tanggal tidak boleh di masa depan."},
      {{{"sd", "2026-05-03"}},
       "Tidak ada absensi yang belum dibayar s.d. 3 Mei 2026 (dari laporan harian yang sudah disetujui site "
       "manager)."},
  };
  for (const auto& k : kasus) {
    json a = dasar;
    // A null in `ubah` overwrites the key instead of removing it, so those cases send an explicit
    // null.
    a.update(k.ubah);
    SCOPED_TRACE(a.dump());
    EXPECT_EQ(tolak(upah_bon_buat, a), k.tolakan);
  }
  EXPECT_EQ(hitung("SELECT count(*) FROM bon_upah"), 0);  // no empty voucher is left

  // The first voucher of the project gets number 1 and takes the single attendance row.
  EXPECT_EQ(ok(upah_bon_buat, dasar), (json{{"id", "bon-00000001"}, {"nomor", 1}, {"absensi", 1}}));
  // A resend answers at once, whatever else it carries now.
  EXPECT_EQ(ok(upah_bon_buat, {{"proyek_id", "p1"}, {"id", "bon-00000001"}, {"sd", "rusak"}}),
            (json{{"id", "bon-00000001"}, {"sudah", true}}));
  // An id belongs to one project: the same id sent for p2 is a clash, not a resend.
  EXPECT_EQ(tolak(upah_bon_buat, {{"proyek_id", "p2"}, {"id", "bon-00000001"}, {"sd", "2026-05-20"}}),
            "Nomor bon sudah dipakai.");
  // The cutoff is still that of the first call, so the resend with "rusak" changed nothing. No
  // request named a maker, hence the empty text.
  EXPECT_EQ(satu("SELECT pembuat, status, sd FROM bon_upah"),
            (json{{"pembuat", ""}, {"status", "draf"}, {"sd", "2026-05-20"}}));
}

// A new voucher takes the highest number still present plus one, so only the number of a deleted
// last draft comes back.
TEST_F(Bon, NomorSetelahHapusDraf) {
  for (int i = 1; i <= 3; ++i) {
    // Each round adds a fresh day, 4 to 6 May, because the voucher before it has already taken the
    // earlier ones.
    absen("lap-" + std::to_string(i), "2026-05-0" + std::to_string(i + 3), "tk-slamet");
    bon("bon-0000000" + std::to_string(i));
  }
  EXPECT_EQ(hitung("SELECT max(nomor) FROM bon_upah"), 3);
  ok(upah_bon_hapus, {{"id", "bon-00000003"}});
  // No new attendance is needed here: deleting voucher 3 freed its day. The highest number left is
  // 2, so this one becomes 3.
  bon("bon-00000004");
  EXPECT_EQ(hitung("SELECT nomor FROM bon_upah WHERE id = 'bon-00000004'"), 3);
  // A lower draft leaves a gap.
  ok(upah_bon_hapus, {{"id", "bon-00000001"}});
  absen("lap-9", "2026-05-11", "tk-slamet");
  bon("bon-00000005");
  EXPECT_EQ(hitung("SELECT nomor FROM bon_upah WHERE id = 'bon-00000005'"), 4);
}

// Deleting a draft gives its attendance back to the unpaid pool; a voucher in another status
// refuses both deletion and refilling.
TEST_F(Bon, HapusMembebaskanAbsensiDanHanyaDraf) {
  absen("lap-1", "2026-05-04", "tk-slamet", 1);
  absen("lap-1", "2026-05-04", "tk-budi", 0.5);
  // This report is still awaiting approval, so it shows up in `laporan_belum_diperiksa` and its
  // attendance stays out of the unpaid figures.
  absen("lap-2", "2026-05-05", "tk-slamet", 1, 0, "diajukan");
  std::string id = bon("bon-00000001");
  json d = ok(upah_bon_daftar, {{"proyek_id", "p1"}});
  EXPECT_EQ(d["absensi_belum_dibon"], 0);
  EXPECT_EQ(d["laporan_belum_diperiksa"], 1);
  EXPECT_EQ(d["hari_ini"], "2026-05-20");

  // Set by SQL so that the status guard is tested without the submission step.
  sql("UPDATE bon_upah SET status = 'diajukan'");
  for (auto f : {upah_bon_hapus, upah_bon_isi_ulang})
    EXPECT_EQ(tolak(f, {{"id", id}}), "Bon upah berstatus diajukan; hanya draf yang bisa diubah.");
  EXPECT_EQ(tolak(upah_bon_hapus, {{"id", "bon-tidak-ada"}}), "Bon upah tidak ditemukan.");
  EXPECT_EQ(tolak(upah_bon_hapus, json::object()), "Bon upah wajib diisi.");
  sql("UPDATE bon_upah SET status = 'draf'");
  EXPECT_EQ(ok(upah_bon_hapus, {{"id", id}}), (json{{"ok", true}}));
  d = ok(upah_bon_daftar, {{"proyek_id", "p1"}});
  // Two rows are free again, for 1 + 0.5 = 1.5 person-days; the unapproved report adds nothing.
  EXPECT_EQ(d["absensi_belum_dibon"], 2);
  EXPECT_EQ(d["hari_orang_belum"], 1.5);
  // Counts cannot be negative, so a sum of 0 means both child tables are empty.
  EXPECT_EQ(hitung("SELECT count(*) FROM bon_absen") + hitung("SELECT count(*) FROM bon_upah_baris"), 0);
}

// The record's figures from stored lines: the average per distinct date
// against the 2,500,000 mark, negative pay in words, no cash key unpaid.
TEST_F(Bon, RekamanDanBatasTer) {
  // The lines are stored by hand and need not match days times rate. Budi has 10000000 + 4 over
  // four dates, just above the mark; Slamet has four attendance rows on three dates; Joko's
  // deduction exceeds his pay.
  sql("INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, status) VALUES "
      "('lap-1', 'p1', '2026-05-04', 'u', 'u', '1', 'disetujui'), ('lap-2', 'p1', '2026-05-05', 'u', 'u', '1', "
      "'disetujui'), ('lap-3', 'p1', '2026-05-06', 'u', 'u', '1', 'disetujui'), ('lap-4', 'p1', '2026-05-07', 'u', "
      "'u', '1', 'disetujui'), ('lap-5', 'p1', '2026-05-07', 'u', 'u', '1', 'disetujui');"
      "INSERT INTO bon_upah(id, proyek_id, nomor, sd, dibuat) VALUES ('bon-00000001', 'p1', 7, '2026-05-10', '1');"
      "INSERT INTO bon_upah_baris(bon_id, tukang_id, hari, lembur_jam, upah_harian, upah_pokok, lembur_nilai, "
      "potongan, potongan_ket, pph, tambahan) VALUES "
      "('bon-00000001', 'tk-budi', 4, 0, 1, 10000000, 0, 0, '', 50000, 4),"
      "('bon-00000001', 'tk-slamet', 4, 0, 1, 10000000, 0, 0, '', 50000, 0),"
      "('bon-00000001', 'tk-joko', 1, 2, 1, 100000, 0, 200000, 'kasbon', 0, 0);"
      "INSERT INTO bon_absen(bon_id, lap_id, tukang_id, tanggal, hadir, lembur, nilai) VALUES "
      "('bon-00000001', 'lap-2', 'tk-budi', '2026-05-05', 1, 0, 1), ('bon-00000001', 'lap-1', 'tk-budi', "
      "'2026-05-04', 1, 0, 1), ('bon-00000001', 'lap-3', 'tk-budi', '2026-05-06', 1, 0, 1),"
      "('bon-00000001', 'lap-4', 'tk-budi', '2026-05-07', 1, 0, 1),"
      "('bon-00000001', 'lap-1', 'tk-slamet', '2026-05-04', 1, 0, 1), ('bon-00000001', 'lap-2', 'tk-slamet', "
      "'2026-05-05', 1, 0, 1), ('bon-00000001', 'lap-4', 'tk-slamet', '2026-05-07', 1, 0, 1),"
      "('bon-00000001', 'lap-5', 'tk-slamet', '2026-05-07', 1, 0, 1), ('bon-00000001', 'lap-3', 'tk-joko', "
      "'2026-05-06', 1, 2, 1)");
  json r = baca("bon-00000001");
  ASSERT_EQ(r["baris"].size(), 3u);
  // Ordered by trade, then name: Pekerja Joko, Pekerja Slamet, Tukang batu Budi.
  EXPECT_EQ(r["baris"][0]["nama"], "Joko");
  EXPECT_EQ(r["baris"][2]["nama"], "Budi");
  const json& budi = r["baris"][2];
  EXPECT_EQ(budi["hari_kerja"], 4);
  EXPECT_EQ(budi["rata_harian"], 2500001.0);
  EXPECT_EQ(budi["di_atas_ter"], true);
  const json& slamet = r["baris"][1];
  EXPECT_EQ(slamet["hari_kerja"], 3);  // two reports of 7 May are one date
  EXPECT_NEAR(slamet["rata_harian"].get<double>(), 10000000.0 / 3, 1e-6);
  const json& joko = r["baris"][0];
  EXPECT_EQ(joko["rata_harian"], 100000.0);  // one date: the gross itself
  EXPECT_EQ(joko["dibayar"], -100000.0);
  // The period runs from the first to the last attendance date, not to the voucher's cutoff of 10
  // May.
  EXPECT_EQ(r["dari"], "2026-05-04");
  EXPECT_EQ(r["sampai"], "2026-05-07");
  EXPECT_EQ(r["nomor"], 7);
  // The voucher's own figure is not a count of attendance: the rows cover 4 distinct dates and
  // number 9.
  EXPECT_EQ(r["hari_kerja"], 6);
  EXPECT_FALSE(r.contains("kas"));
  EXPECT_EQ(r["total"]["bruto"], 20100004.0);
  // Gross 10000004 + 10000000 + 100000, less Joko's deduction of 200000 and two taxes of 50000,
  // leaves 19800004.
  EXPECT_EQ(r["total"]["dibayar"], 20100004.0 - 200000 - 100000);
  EXPECT_EQ(r["absen"].size(), 9u);

  // 4 dates at exactly 2,500,000 a day is not above the mark.
  sql("UPDATE bon_upah_baris SET tambahan = 0");
  EXPECT_EQ(baca("bon-00000001")["baris"][2]["di_atas_ter"], false);
  // Deductions above the pay: the words state the negative figure shown.
  sql("UPDATE bon_upah_baris SET potongan = 30000000 WHERE tukang_id = 'tk-budi'");
  r = baca("bon-00000001");
  // Gross is now 20100000; deductions of 30200000 and tax of 100000 bring it to -10200000.
  EXPECT_LT(r["total"]["dibayar"].get<double>(), 0);
  EXPECT_TRUE(r["total"]["terbilang"].get<std::string>().starts_with("Minus ")) << r["total"]["terbilang"];
  EXPECT_EQ(r["total"]["terbilang"], terbilang_rupiah(r["total"]["dibayar"].get<double>()));
  // Two lines of 0.375 and one of 1250000 add up to 1250000.75, shown as 1.250.001. Rounding each
  // line first would lose both fractions and give 1.250.000.
  sql("UPDATE bon_upah_baris SET potongan = 0, pph = 0; UPDATE bon_upah_baris SET upah_pokok = 0.375 WHERE "
      "tukang_id != 'tk-joko'; UPDATE bon_upah_baris SET potongan = 0, upah_pokok = 1250000 WHERE tukang_id = "
      "'tk-joko'");
  // Fractions of a rupiah round as the figure beside the words does.
  r = baca("bon-00000001");
  EXPECT_EQ(format_rupiah(r["total"]["dibayar"].get<double>()), "1.250.001");
  EXPECT_EQ(r["total"]["terbilang"], "Satu juta dua ratus lima puluh ribu satu rupiah");

  json d = ok(upah_bon_daftar, {{"proyek_id", "p1"}});
  ASSERT_EQ(d["bon"].size(), 1u);
  EXPECT_EQ(d["bon"][0]["tukang"], 3);
  EXPECT_EQ(d["bon"][0]["kas_nomor"], nullptr);
  EXPECT_EQ(d["bon"][0]["dari"], "2026-05-04");
}

// Vouchers are listed by number, highest first. Each is made right after its own day is recorded,
// so each holds one day.
TEST_F(Bon, DaftarTerbaruDulu) {
  absen("lap-1", "2026-05-04", "tk-slamet");
  bon("bon-00000001", "2026-05-04");
  absen("lap-2", "2026-05-05", "tk-slamet");
  bon("bon-00000002", "2026-05-05");
  absen("lap-3", "2026-05-06", "tk-slamet");
  bon("bon-00000003", "2026-05-06");
  // The middle voucher gets a different status to show that status does not affect the order.
  sql("UPDATE bon_upah SET status = 'disetujui' WHERE nomor = 2");
  json d = ok(upah_bon_daftar, {{"proyek_id", "p1"}});
  ASSERT_EQ(d["bon"].size(), 3u);
  EXPECT_EQ(d["bon"][0]["nomor"], 3);
  EXPECT_EQ(d["bon"][1]["status"], "disetujui");
  EXPECT_EQ(d["bon"][2]["nomor"], 1);
  EXPECT_EQ(d["bon"][2]["bruto"], 100000.0);
  // A project without vouchers answers an empty array, not null.
  EXPECT_EQ(ok(upah_bon_daftar, {{"proyek_id", "p2"}})["bon"], json::array());
}

}  // namespace
}  // namespace kestrova::uji
