/*
 * Runs the certificate operations against a database and checks replies, error texts and raw table
 * rows. Most tests seed the contracted project p1, create a certificate with `buat`, then call the
 * operations directly. The order of seeding matters: the contract must exist before a certificate
 * is created, and reports must be in place before an MC-100, whose volumes are stored in `mc_item`
 * at creation. Where a test needs a certain status, it is often written straight into `mc`, so a
 * refusal can be checked without walking the whole approval flow.
 */
#include <gtest/gtest.h>

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/mc/uji_mc.hpp"

namespace kestrova::uji {
namespace {

class Mc : public UjiMc {
 protected:
  // Reads the stored rows, not the reply of `mc_baca`. The ORDER BY is needed because JSON arrays
  // compare by position with the expected literals. A failed query is reported and gives null, so
  // the caller's comparison fails too.
  json volume_mc(const std::string& id) {
    auto vol = db.semua("SELECT item_id, volume FROM mc_item WHERE mc_id = ?1 ORDER BY item_id", id);
    EXPECT_TRUE(vol) << vol.error();
    return vol ? *vol : json();
  }
};

// Searches the items directly under each section of a read reply and gives null when the id is
// absent. The reply must hold `bagian`, so it is meant for a project that has the certificate, not
// for the short reply that carries just the stage.
json item_baca(const json& baca, const std::string& id) {
  for (const auto& b : baca["bagian"])
    for (const auto& it : b["item"])
      if (it["id"] == id) return it;
  return json();
}

TEST_F(Mc, JenisDibacaPersisDanKosongBerartiMc0) {
  struct Kasus {
    json args;
    // Either the accepted kind or the refusal text; one column serves both outcomes.
    std::string hasil;
  } kasus[] = {
      {json::object(), "mc0"},
      {{{"jenis", ""}}, "mc0"},
      {{{"jenis", 5}}, "mc0"},
      {{{"jenis", "mc100"}}, "mc100"},
      {{{"jenis", "MC0"}}, "Jenis BA MC tidak dikenal."},
      {{{"jenis", " mc0"}}, "Jenis BA MC tidak dikenal."},
      {{{"jenis", "mc50"}}, "Jenis BA MC tidak dikenal."},
  };
  for (const auto& k : kasus) {
    auto r = jenis_mc(k.args);
    EXPECT_EQ(r ? *r : r.error(), k.hasil) << k.args.dump();
  }
}

// Creation is refused while there is no contract row, and an unknown project gets that same
// message, not one of its own.
TEST_F(Mc, BuatSebelumKontrakDitolakDanProyekTakDikenalSama) {
  proyek("p0");
  EXPECT_EQ(galat(mc_buat(db, {{"proyek_id", "p0"}, {"jenis", "mc100"}})),
            "BA MC-100 dibuat setelah kontrak dicatat (tab Kontrak).");
  // No `jenis` is passed, so the default kind decides the name in the message: MC-0 here, MC-100
  // above.
  EXPECT_EQ(galat(mc_buat(db, {{"proyek_id", "tidak-ada"}})), "BA MC-0 dibuat setelah kontrak dicatat (tab Kontrak).");
  // Blanks count as an empty project id, so this stops at the required-field check instead of the
  // contract check.
  EXPECT_EQ(galat(mc_buat(db, {{"proyek_id", "  "}})), "Proyek wajib diisi.");
}

TEST_F(Mc, Mc0MulaiDariVolumeKontrakDenganPihakDanLokasi) {
  proyek_kontrak();
  auto id = buat();
  EXPECT_EQ(id.size(), 36u);
  auto mc = satu("SELECT * FROM mc WHERE id = '" + id + "'");
  EXPECT_EQ(mc["status"], "draf");
  EXPECT_EQ(mc["lokasi"], "Kab. Sleman");
  // The parties are kept as JSON text in one column, so they must be parsed before they can be
  // compared by key.
  json pihak = json::parse(mc["pihak"].get<std::string>());
  EXPECT_EQ(pihak["penyedia"], (json{{"nama", "PT Bangun"}, {"jabatan", "Direktur"}}));
  EXPECT_EQ(pihak["ppk"]["instansi"], "Dinas PU");
  // The seeded contract names no supervisor. The key is still written, with three empty texts, so
  // the structure stays the same as for a named one.
  EXPECT_EQ(pihak["pengawas"], (json{{"instansi", ""}, {"nama", ""}, {"jabatan", ""}}));
  // i3 has no frozen contract volume: it starts from its estimate volume.
  EXPECT_EQ(volume_mc(id), json::parse(R"([{"item_id":"p1-i1","volume":10.0},{"item_id":"p1-i2","volume":4.0},
                                  {"item_id":"p1-i3","volume":2.0}])"));
}

// The supervisor the contract names is the certificate's default, as on
// the other minutes.
TEST_F(Mc, PengawasDariKontrak) {
  proyek_kontrak();
  // Must run before the certificates are made, because the parties are written into the `mc` row
  // at creation.
  sql("UPDATE kontrak SET pengawas_instansi = 'CV Awas Konsultan', pengawas_nama = 'Ir. Agus Salim', "
      "pengawas_jabatan = 'Team Leader'");
  // Both kinds can be created in the same project, so the second round makes a new certificate and
  // does not get the first one back.
  for (const char* jenis : {"mc0", "mc100"}) {
    auto r = mc_buat(db, {{"proyek_id", "p1"}, {"jenis", jenis}});
    ASSERT_TRUE(r) << r.error();
    json pihak = json::parse(satu("SELECT pihak FROM mc WHERE id = '" + (*r)["id"].get<std::string>() + "'")["pihak"]
                                 .get<std::string>());
    EXPECT_EQ(pihak["pengawas"],
              (json{{"instansi", "CV Awas Konsultan"}, {"nama", "Ir. Agus Salim"}, {"jabatan", "Team Leader"}}))
        << jenis;
  }
}

TEST_F(Mc, BuatLagiMenjawabYangPertamaTanpaMengubahnya) {
  proyek_kontrak();
  auto id = buat();
  // The volume and number are changed first so that a second creation which reset them would show.
  // Both edits must come before `ajukan`, since a submitted certificate refuses changes.
  ASSERT_TRUE(mc_ubah_item(db, {{"id", id}, {"item_id", "p1-i1"}, {"volume", 12}}));
  ASSERT_TRUE(mc_ubah(db, {{"id", id}, {"nomor", "BA-01"}}));
  ASSERT_TRUE(mc_status(db, {{"id", id}, {"aksi", "ajukan"}}));
  EXPECT_EQ(buat(), id);
  // The join gives a single row because the MC-0 is still the sole certificate here; the MC-100 is
  // created further down.
  auto mc = satu("SELECT m.nomor, m.status, i.volume FROM mc m JOIN mc_item i ON i.mc_id = m.id "
                 "WHERE i.item_id = 'p1-i1'");
  EXPECT_EQ(mc, (json{{"nomor", "BA-01"}, {"status", "diajukan"}, {"volume", 12.0}}));
  // The other kind is a certificate of its own.
  EXPECT_NE(buat("mc100"), id);
}

TEST_F(Mc, Mc100DariLaporanDisetujuiSaja) {
  proyek_kontrak();
  laporan("l1", "p1", "disetujui", {{"p1-i1", 3}, {"p1-i2", 4.5}});
  laporan("l2", "p1", "disetujui", {{"p1-i1", 2.5}});
  // Submitted but not approved, so its 100 must not reach the certificate: i1 becomes 3 + 2.5 =
  // 5.5. The 4.5 of i2 is above its contract volume of 4 and is not capped, and i3, which has no
  // report, still gets a row with 0.
  laporan("l3", "p1", "diajukan", {{"p1-i1", 100}});
  auto id = buat("mc100");
  EXPECT_EQ(volume_mc(id), json::parse(R"([{"item_id":"p1-i1","volume":5.5},{"item_id":"p1-i2","volume":4.5},
                                  {"item_id":"p1-i3","volume":0.0}])"));
}

TEST_F(Mc, BacaTanpaSertifikatHanyaTahap) {
  proyek_kontrak();
  auto r = mc_baca(db, {{"proyek_id", "p1"}, {"jenis", "mc100"}});
  ASSERT_TRUE(r) << r.error();
  // Comparing the whole object also proves that no totals or sections are sent when there is no
  // certificate. The stage is the one the fixture gave the project.
  EXPECT_EQ(*r, (json{{"mc", nullptr}, {"tahap", "kontrak"}}));
}

TEST_F(Mc, BacaMenjumlahTambahKurangDanSelisih) {
  proyek_kontrak();
  // Approved work shows up as `terpasang` in the MC-0 reply but does not change its volumes, which
  // come from the contract.
  laporan("l1", "p1", "disetujui", {{"p1-i1", 7}});
  auto id = buat();
  ASSERT_TRUE(mc_ubah_item(db, {{"id", id}, {"item_id", "p1-i1"}, {"volume", 12}, {"keterangan", "  tambah  "}}));
  ASSERT_TRUE(mc_ubah_item(db, {{"id", id}, {"item_id", "p1-i2"}, {"volume", 3}}));
  auto r = mc_baca(db, {{"proyek_id", "p1"}});
  ASSERT_TRUE(r) << r.error();
  const json& b = *r;
  // 10×1000 + 4×2500 + 2×500; +2×1000; −1×2500.
  EXPECT_DOUBLE_EQ(b["nilai_awal"], 21000);
  // Additions and reductions are summed apart and do not cancel out: i1 goes from 10 to 12
  // (+2000), i2 from 4 to 3 (−2500), so the final value is 21000 + 2000 − 2500 = 20500.
  EXPECT_DOUBLE_EQ(b["tambah"], 2000);
  EXPECT_DOUBLE_EQ(b["kurang"], 2500);
  EXPECT_DOUBLE_EQ(b["nilai_akhir"], 20500);
  EXPECT_DOUBLE_EQ(b["nilai_akhir_ppn"], 20500 * 1.11);
  // The net change of −500 against the starting value, about −2.38 %. `tambah_persen` below takes
  // the additions alone, about 9.52 %.
  EXPECT_NEAR(b["perubahan_persen"].get<double>(), -500.0 / 21000 * 100, 1e-9);
  EXPECT_NEAR(b["tambah_persen"].get<double>(), 2000.0 / 21000 * 100, 1e-9);
  EXPECT_EQ(b["berbeda"], 2);
  EXPECT_EQ(b["jenis"], "mc0");
  EXPECT_EQ(b["dokumen"], 0);
  EXPECT_EQ(b["mc"]["status"], "draf");
  EXPECT_TRUE(b["mc"]["pihak"].is_object());
  auto i1 = item_baca(b, "p1-i1");
  EXPECT_DOUBLE_EQ(i1["selisih"], 2);
  EXPECT_DOUBLE_EQ(i1["nilai_selisih"], 2000);
  EXPECT_DOUBLE_EQ(i1["terpasang"], 7);
  EXPECT_EQ(i1["keterangan"], "tambah");
  // The item's own `vol_kontrak` is NULL; the reply falls back to the estimate volume of 2.
  EXPECT_DOUBLE_EQ(item_baca(b, "p1-i3")["vol_kontrak"], 2);
}

// Entered volumes may carry rounding noise. A difference of 0.0000000005 on i1 is taken as equal,
// while 0.000002 on i2 counts, so the tolerance must stay between these two.
TEST_F(Mc, SelisihSangatKecilTidakDihitungBerbeda) {
  proyek_kontrak();
  auto id = buat();
  ASSERT_TRUE(mc_ubah_item(db, {{"id", id}, {"item_id", "p1-i1"}, {"volume", 10.0000000005}}));
  ASSERT_TRUE(mc_ubah_item(db, {{"id", id}, {"item_id", "p1-i2"}, {"volume", 4.000002}}));
  auto r = mc_baca(db, {{"proyek_id", "p1"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["berbeda"], 1);
}

TEST_F(Mc, Mc100TanpaLaporanSeluruhNilaiKurangDanItemBaruTanpaSelisih) {
  proyek_kontrak();
  // Without approved reports the three items start at 0, so the whole contract value of 10000 +
  // 10000 + 1000 becomes a reduction. This must run before i4 is added, or i4 would get a row of
  // its own.
  buat("mc100");
  // An item that entered after the certificate: no row, no difference.
  item("p1-i4", "p1", "p1-b", 4, nullptr, 1, nullptr, 300);
  sql("UPDATE item SET vol_kontrak = 1 WHERE id = 'p1-i4'");
  auto r = mc_baca(db, {{"proyek_id", "p1"}, {"jenis", "mc100"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_DOUBLE_EQ((*r)["kurang"], 21000);
  // What is left is i4 at its contract volume, 1 × 300. Lacking a row it is read as unchanged, not
  // as 0, and is left out of the count of differing items below.
  EXPECT_DOUBLE_EQ((*r)["nilai_akhir"], 300);
  EXPECT_DOUBLE_EQ(item_baca(*r, "p1-i4")["selisih"], 0);
  EXPECT_EQ((*r)["berbeda"], 3);
}

TEST_F(Mc, NilaiAwalNolPersenNolDanPihakRusakObjekKosong) {
  proyek_kontrak();
  // Zero prices make the starting value 0, the divisor of both percentages; they must come out as
  // 0 instead of an undefined ratio.
  sql("UPDATE item SET hs_kontrak = 0");
  auto id = buat();
  // Party text that cannot be parsed must not make the certificate unreadable; it is read as an
  // empty object.
  sql("UPDATE mc SET pihak = 'bukan json' WHERE id = '" + id + "'");
  ASSERT_TRUE(mc_ubah_item(db, {{"id", id}, {"item_id", "p1-i1"}, {"volume", 20}}));
  auto r = mc_baca(db, {{"proyek_id", "p1"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["perubahan_persen"], 0.0);
  EXPECT_EQ((*r)["tambah_persen"], 0.0);
  EXPECT_EQ((*r)["mc"]["pihak"], json::object());
}

TEST_F(Mc, UbahKepalaMenyimpanRapiDanTanggalBaku) {
  proyek_kontrak();
  auto id = buat();
  ASSERT_TRUE(mc_ubah(db, {{"id", id},
                           {"nomor", "  BA/01  "},
                           {"lokasi", " Desa "},
                           {"tanggal", " 2024-3-5 "},
                           {"pihak", {{"pengawas", {{"nama", "CV Awas"}}}}}}));
  auto mc = satu("SELECT nomor, lokasi, tanggal, pihak FROM mc WHERE id = '" + id + "'");
  // The texts are trimmed and the date is padded to its full form. The given `pihak` replaces the
  // stored one as a whole: the `penyedia` and `ppk` entries written at creation are gone, not
  // merged.
  EXPECT_EQ(mc, (json{{"nomor", "BA/01"}, {"lokasi", "Desa"}, {"tanggal", "2024-03-05"},
                      {"pihak", R"({"pengawas":{"nama":"CV Awas"}})"}}));

  // pihak as a text is ignored; an empty date clears it.
  ASSERT_TRUE(mc_ubah(db, {{"id", id}, {"pihak", "teks"}, {"tanggal", ""}, {"catatan", "c"}}));
  mc = satu("SELECT tanggal, pihak, catatan FROM mc WHERE id = '" + id + "'");
  EXPECT_EQ(mc, (json{{"tanggal", ""}, {"pihak", R"({"pengawas":{"nama":"CV Awas"}})"}, {"catatan", "c"}}));
}

TEST_F(Mc, TanggalSalahMembatalkanSeluruhPanggilan) {
  proyek_kontrak();
  auto id = buat();
  {
    // Nothing commits this transaction, so the end of the block undoes whatever the refused call
    // had written. The check on `nomor` therefore has to stand after the block.
    auto tx = Tx::mulai(db);  // the gate's savepoint
    ASSERT_TRUE(tx);
    EXPECT_EQ(galat(mc_ubah(db, {{"id", id}, {"nomor", "BA-9"}, {"tanggal", "2024-13-01"}})),
              "Tanggal tidak valid (format TTTT-BB-HH).");
  }
  EXPECT_EQ(satu("SELECT nomor FROM mc WHERE id = '" + id + "'")["nomor"], "");
  EXPECT_EQ(galat(mc_ubah(db, {{"id", "tidak-ada"}})), "BA MC tidak ditemukan.");
}

TEST_F(Mc, UbahItemMembacaVolume) {
  proyek_kontrak();
  // An MC-100 without reports starts at 0 for each item.
  auto id = buat("mc100");
  struct Kasus {
    json volume;
    // Text is read in the Indonesian way, with a point for thousands and a comma for decimals, so
    // "1.234,5" is 1234.5; yet a lone point as in "12.5" is a decimal point. A null volume is
    // refused, unlike a missing key.
    std::string hasil;  // the stored volume, or the error
  } kasus[] = {
      {"1.234,5", "1234.5"},    {"12.5", "12.5"},  {0, "0"},
      {"abc", "Volume harus angka."}, {"", "Volume harus angka."}, {nullptr, "Volume harus angka."},
      {true, "Volume harus angka."},  {-1, "Volume tidak boleh negatif."},
  };
  for (const auto& k : kasus) {
    auto r = mc_ubah_item(db, {{"id", id}, {"item_id", "p1-i1"}, {"volume", k.volume}});
    std::string dapat = r ? angka_titik(satu("SELECT volume FROM mc_item WHERE item_id = 'p1-i1'")["volume"].get<double>())
                          : r.error();
    EXPECT_EQ(dapat, k.hasil) << k.volume.dump();
  }
  // Without a volume key only the remark changes.
  ASSERT_TRUE(mc_ubah_item(db, {{"id", id}, {"item_id", "p1-i1"}, {"keterangan", "ok"}}));
  // The 0 comes from the last accepted case above; the refused volumes after it left the row as it
  // was.
  EXPECT_EQ(satu("SELECT volume, keterangan FROM mc_item WHERE item_id = 'p1-i1'"),
            (json{{"volume", 0.0}, {"keterangan", "ok"}}));
  EXPECT_EQ(galat(mc_ubah_item(db, {{"id", id}, {"item_id", "p9-x"}, {"volume", 1}})),
            "Pekerjaan tidak ada di BA MC-100 ini.");
}

// Each action from each status: the new status, or the refusal.
TEST_F(Mc, AlurStatus) {
  proyek_kontrak();
  auto id = buat();
  // Puts the certificate in a known state before each case, so the cases do not depend on each
  // other's order. The note is reset to "lama" to show whether an action replaced it. The ASSERT
  // inside leaves just this lambda, not the test.
  auto atur = [&](const std::string& status, const std::string& nomor, const std::string& tanggal) {
    auto r = db.ubah("UPDATE mc SET status = ?2, nomor = ?3, tanggal = ?4, catatan = 'lama' WHERE id = ?1", id,
                     status, nomor, tanggal);
    ASSERT_TRUE(r) << r.error();
  };
  const std::string tolak_aksi = "BA MC-0 berstatus {}; aksi ini tidak bisa dilakukan.";
  struct Kasus {
    // `hasil` is the new status when the action is allowed, otherwise the refusal text. A `nomor`
    // of blanks counts as not filled in when approving.
    std::string status, aksi, catatan, nomor, hasil;
  } kasus[] = {
      {"draf", "ajukan", "", "BA-1", "diajukan"},
      {"ditolak", "ajukan", "", "BA-1", "diajukan"},
      {"diajukan", "tarik", "", "BA-1", "draf"},
      {"diajukan", "tolak", "", "BA-1", "Tulis alasan penolakan dari pengawas/PPK."},
      {"diajukan", "tolak", "Volume salah", "BA-1", "ditolak"},
      {"diajukan", "setujui", "", "BA-1", "disetujui"},
      {"diajukan", "setujui", "", "   ", "Isi nomor dan tanggal BA MC-0 yang ditandatangani dulu."},
      {"disetujui", "buka", "", "BA-1", "Tulis alasan membuka ulang BA yang sudah disetujui."},
      {"disetujui", "buka", "Salah ukur", "BA-1", "draf"},
      {"disetujui", "ajukan", "", "BA-1", "BA MC-0 berstatus disetujui; aksi ini tidak bisa dilakukan."},
      {"draf", "setujui", "", "BA-1", "BA MC-0 berstatus draf; aksi ini tidak bisa dilakukan."},
      {"draf", "tarik", "", "BA-1", "BA MC-0 berstatus draf; aksi ini tidak bisa dilakukan."},
      {"ditolak", "tolak", "x", "BA-1", "BA MC-0 berstatus ditolak; aksi ini tidak bisa dilakukan."},
      {"diajukan", "hapus", "", "BA-1", "BA MC-0 berstatus diajukan; aksi ini tidak bisa dilakukan."},
  };
  for (const auto& k : kasus) {
    atur(k.status, k.nomor, "2024-04-01");
    auto r = mc_status(db, {{"id", id}, {"aksi", k.aksi}, {"catatan", k.catatan}});
    std::string dapat = r ? (*r)["status"].get<std::string>() : r.error();
    EXPECT_EQ(dapat, k.hasil) << k.status << " × " << k.aksi;
    auto baris = satu("SELECT status, catatan FROM mc WHERE id = '" + id + "'");
    if (r) {
      EXPECT_EQ(baris["status"], k.hasil);
      // A given note replaces the stored one; an empty one keeps it.
      EXPECT_EQ(baris["catatan"], k.catatan.empty() ? "lama" : k.catatan) << k.status << " × " << k.aksi;
    } else {
      // A refused action must leave the status alone.
      EXPECT_EQ(baris["status"], k.status);
    }
  }
  // A certificate can be submitted without a date, but approval needs both number and date. The
  // submission also brings it to "diajukan", the status from which approval is possible.
  atur("draf", "BA-1", "");
  ASSERT_TRUE(mc_status(db, {{"id", id}, {"aksi", "ajukan"}}));
  EXPECT_EQ(galat(mc_status(db, {{"id", id}, {"aksi", "setujui"}})),
            "Isi nomor dan tanggal BA MC-0 yang ditandatangani dulu.");
  EXPECT_EQ(galat(mc_status(db, {{"id", id}})), "Aksi wajib diisi.");
}

TEST_F(Mc, SertifikatDiajukanAtauDisetujuiTidakBisaDiubah) {
  proyek_kontrak();
  auto id = buat("mc100");
  struct Kasus {
    std::string status, pesan;
  } kasus[] = {
      {"diajukan", "BA MC-100 sedang diajukan ke pengawas. Tarik kembali ke draf untuk mengubahnya."},
      {"disetujui", "BA MC-100 sudah disetujui dan dikunci. Buka ulang dulu (hak setujui) untuk mengubahnya."},
      {"ditolak", "(berhasil)"},
  };
  for (const auto& k : kasus) {
    // Has no WHERE because the test holds a single certificate.
    sql("UPDATE mc SET status = '" + k.status + "'");
    // Header and item edits share one status check, so each status must give both the same answer.
    EXPECT_EQ(galat(mc_ubah(db, {{"id", id}, {"nomor", "X"}})), k.pesan);
    EXPECT_EQ(galat(mc_ubah_item(db, {{"id", id}, {"item_id", "p1-i1"}, {"volume", 1}})), k.pesan);
  }
}

}  // namespace
}  // namespace kestrova::uji
