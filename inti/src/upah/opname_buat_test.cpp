#include <gtest/gtest.h>

#include "inti/src/upah/uji_borongan.hpp"

namespace kestrova::uji {
namespace {

// Contract spk-buat-0001 over Galian tanah (contract volume 10) and
// Urugan pasir (estimate volume 5).
class BuatOpname : public Borongan {
 protected:
  void SetUp() override {
    Borongan::SetUp();
    spk(SPK, {{{"item_id", "i-galian"}, {"harga", 1000}}, {{"item_id", "i-urug"}, {"harga", 500}}});
  }
  static constexpr const char* SPK = "spk-buat-0001";
};

// Which daily-report volumes a new claim takes: approved reports up to and
// including `sd`, every author, each item's total cut to its contract
// volume.
TEST_F(BuatOpname, IsiDariLaporanDisetujui) {
  volume("lap-01", "2026-05-04", "i-galian", 7.5);
  volume("lap-02", "2026-05-10", "i-galian", 5);      // dated sd: counts; the total 12.5 is cut to 10
  volume("lap-02", "2026-05-10", "i-urug", 1.25);
  volume("lap-03", "2026-05-11", "i-urug", 100);      // after sd
  volume("lap-04", "2026-05-05", "i-urug", 50, "diajukan");
  volume("lap-05", "2026-05-06", "i-urug", 50, "ditolak");
  volume("lap-06", "2026-05-06", "i-plester", 3);     // not in the contract
  sql("INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, status) VALUES "
      "('lap-p2', 'p2', '2026-05-06', 'u1', 'X', '1', 'disetujui');"
      "INSERT INTO lap_volume(lap_id, item_id, volume) VALUES ('lap-p2', 'i-urug', 40)");  // another project's report

  EXPECT_EQ(ok(borongan_opname_buat, {{"borongan_id", SPK}, {"id", "opb-00000001"}, {"sd", " 2026-05-10 "},
                                      {"_oleh", "Admin"}}),
            (json{{"id", "opb-00000001"}, {"nomor", 1}}));
  EXPECT_EQ(semua("SELECT item_id, vol_sd, keterangan FROM opname_bor_item ORDER BY item_id"),
            (json{{{"item_id", "i-galian"}, {"vol_sd", 10.0}, {"keterangan", "dari laporan harian"}},
                  {{"item_id", "i-urug"}, {"vol_sd", 1.25}, {"keterangan", "dari laporan harian"}}}));
  EXPECT_EQ(satu("SELECT proyek_id, nomor, sd, status, potongan, potongan_ket, hitung, pembuat, status_catatan "
                 "FROM opname_bor"),
            (json{{"proyek_id", "p1"}, {"nomor", 1}, {"sd", "2026-05-10"}, {"status", "draf"}, {"potongan", 0.0},
                  {"potongan_ket", ""}, {"hitung", nullptr}, {"pembuat", "Admin"}, {"status_catatan", ""}}));

  // No approved volume up to sd: a claim without lines.
  sql("DELETE FROM opname_bor");
  opname("opb-00000002", SPK, "2026-05-03");
  EXPECT_EQ(hitung("SELECT count(*) FROM opname_bor_item"), 0);
}

// An item that two active contracts hold is left for the user to type in
// either; once one of them is finished the other's claims take it again.
TEST_F(BuatOpname, ItemDuaSpkAktifTidakDiisi) {
  volume("lap-01", "2026-05-04", "i-galian", 4);
  volume("lap-01", "2026-05-04", "i-urug", 2);
  spk("spk-buat-0002", {{{"item_id", "i-galian"}, {"harga", 900}}});
  opname("opb-00000001", SPK);
  EXPECT_EQ(vol_sd("opb-00000001", "i-galian"), -1);
  EXPECT_EQ(vol_sd("opb-00000001", "i-urug"), 2);
  sql("DELETE FROM opname_bor; UPDATE borongan SET status = 'selesai' WHERE id = 'spk-buat-0002'");
  opname("opb-00000001", SPK);
  EXPECT_EQ(vol_sd("opb-00000001", "i-galian"), 4);
}

// The checks in their order, a resend answered as done before any of
// them, one open claim per contract, numbering.
TEST_F(BuatOpname, PemeriksaanDanNomor) {
  struct Kasus {
    json args;
    const char* galat;
  };
  const Kasus kasus[] = {
      {{{"id", "opb-00000009"}, {"sd", "2026-05-20"}}, "SPK borongan wajib diisi."},
      {{{"borongan_id", "spk-tidak-ada"}, {"sd", "x"}}, "SPK borongan tidak ditemukan."},
      {{{"borongan_id", SPK}, {"id", " "}}, "Nomor opname wajib diisi."},
      {{{"borongan_id", SPK}, {"id", "opb_0000001"}}, "Nomor opname tidak valid."},
      {{{"borongan_id", SPK}, {"id", "opb-00000009"}}, "Volume s.d. tanggal wajib diisi."},
      {{{"borongan_id", SPK}, {"id", "opb-00000009"}, {"sd", "20-05-2026"}},
       "Volume s.d. tanggal tidak valid (TTTT-BB-HH)."},
      {{{"borongan_id", SPK}, {"id", "opb-00000009"}, {"sd", "2026-05-21"}},
       "Volume s.d. tanggal tidak boleh di masa depan."},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.args.dump());
    EXPECT_EQ(tolak(borongan_opname_buat, k.args), k.galat);
  }
  EXPECT_EQ(hitung("SELECT count(*) FROM opname_bor"), 0);

  opname("opb-00000001", SPK, "2026-05-20");  // today is accepted
  const json ulang = {{"borongan_id", SPK}, {"id", "opb-00000001"}, {"sd", "2026-05-21"}};
  EXPECT_EQ(ok(borongan_opname_buat, ulang), (json{{"id", "opb-00000001"}, {"sudah", true}}));
  spk("spk-buat-0002", {{{"item_id", "i-plester"}, {"harga", 1}}});
  EXPECT_EQ(tolak(borongan_opname_buat, {{"borongan_id", "spk-buat-0002"}, {"id", "opb-00000001"}}),
            "Nomor opname sudah dipakai.");

  const std::string TERBUKA = "Masih ada opname draf/diajukan untuk SPK ini. Selesaikan dulu.";
  const json baru = {{"borongan_id", SPK}, {"id", "opb-00000002"}, {"sd", "2026-05-20"}};
  EXPECT_EQ(tolak(borongan_opname_buat, baru), TERBUKA);
  sql("UPDATE opname_bor SET status = 'diajukan'");
  EXPECT_EQ(tolak(borongan_opname_buat, baru), TERBUKA);
  sql("UPDATE opname_bor SET status = 'disetujui'");
  EXPECT_EQ(ok(borongan_opname_buat, baru)["nomor"], 2);
  sql("UPDATE opname_bor SET status = 'dibayar' WHERE id = 'opb-00000002'");
  EXPECT_EQ(opname("opb-00000003", SPK), "opb-00000003");
  EXPECT_EQ(ok(borongan_opname_hapus, {{"id", "opb-00000003"}}), (json{{"ok", true}}));
  // The number of a deleted last draft is taken again.
  EXPECT_EQ(ok(borongan_opname_buat, {{"borongan_id", SPK}, {"id", "opb-00000004"}, {"sd", "2026-05-20"}})["nomor"], 3);

  // A finished contract takes no claims, a resend still answers as done.
  sql("UPDATE borongan SET status = 'selesai' WHERE id = 'spk-buat-0002'");
  EXPECT_EQ(tolak(borongan_opname_buat, {{"borongan_id", "spk-buat-0002"}, {"id", "opb-00000005"}, {"sd", "2026-05-20"}}),
            "SPK borongan sudah selesai.");
  sql("UPDATE borongan SET status = 'selesai' WHERE id = 'spk-buat-0001'");
  EXPECT_EQ(ok(borongan_opname_buat, {{"borongan_id", SPK}, {"id", "opb-00000004"}})["sudah"], true);
}

TEST_F(BuatOpname, HapusHanyaDraf) {
  volume("lap-01", "2026-05-04", "i-galian", 4);
  opname("opb-00000001", SPK);
  EXPECT_EQ(tolak(borongan_opname_hapus, {{"id", ""}}), "Opname borongan wajib diisi.");
  EXPECT_EQ(tolak(borongan_opname_hapus, {{"id", "opb-tidak-ada"}}), "Opname borongan tidak ditemukan.");
  for (const char* st : {"diajukan", "disetujui", "dibayar"}) {
    sql(std::string("UPDATE opname_bor SET status = '") + st + "'");
    EXPECT_EQ(tolak(borongan_opname_hapus, {{"id", "opb-00000001"}}), "Hanya opname draf yang bisa dihapus.") << st;
  }
  sql("UPDATE opname_bor SET status = 'draf'");
  ok(borongan_opname_hapus, {{"id", " opb-00000001 "}});
  EXPECT_EQ(hitung("SELECT count(*) FROM opname_bor") + hitung("SELECT count(*) FROM opname_bor_item"), 0);
}

}  // namespace
}  // namespace kestrova::uji
