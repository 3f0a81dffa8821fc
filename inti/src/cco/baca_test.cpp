// The value of a change order against the contract: the 10 % signals, the
// additions and deductions with PPN, the lines as the screens show them.
#include <gtest/gtest.h>

#include "inti/src/akses/otoritas.hpp"
#include "inti/src/cco/cco.hpp"
#include "inti/src/cco/uji_cco.hpp"

namespace kestrova {
namespace {

using Baca = uji::RuangCco;

// Each line is judged against its own contract volume, strictly beyond 10 % in either direction.
// From a contract volume of 100, both 90 and 110 stay unflagged while 89.999 and 110.001 are
// flagged. New work and an item contracted at 0 have no base to exceed, so they stay unflagged
// however large the volume.
TEST_F(Baca, TandaVolumeLebihSepuluhPersen) {
  item("i3", "p1", "b2", 2, nullptr, 0, 5000, 5000);
  // The contract volume must be a real 0 here, because the save falls back on the estimate volume
  // only when this column is NULL.
  sql("UPDATE item SET vol_kontrak = 0 WHERE id = 'i3'");
  struct Kasus {
    json baris;
    bool lebih;
  } kasus[] = {
      {{{"item_id", "i1"}, {"vol_baru", 110}}, false},  // exactly 10 %
      {{{"item_id", "i1"}, {"vol_baru", 110.001}}, true},
      {{{"item_id", "i1"}, {"vol_baru", 89.999}}, true},
      {{{"item_id", "i1"}, {"vol_baru", 90}}, false},
      {{{"item_id", "i1"}, {"vol_baru", 0}}, true},
      {{{"item_id", "i3"}, {"vol_baru", 50}}, false},  // nothing contracted before
      {{{"baru", true}, {"uraian", "Pagar"}, {"satuan", "m"}, {"volume", 1000}, {"hs", 10}, {"bagian_id", "b1"}},
       false},
  };
  std::string id = buat();
  for (const auto& k : kasus) {
    // A save replaces all lines of the order, so one draft serves every case and holds just the
    // line under test.
    simpan(id, {{"baris", json::array({k.baris})}});
    json v = baca(id);
    ASSERT_EQ(v["baris"].size(), 1u) << k.baris;
    EXPECT_EQ(v["baris"][0]["vol_lebih_10"], k.lebih) << k.baris;
    EXPECT_EQ(v["ringkas"]["item_vol_lebih_10"], k.lebih ? 1 : 0) << k.baris;
  }
}

// The contract flag looks at increases only: dropping i1 to 0 halves the value (-50 %) and raises
// no flag. A volume of 120.02 adds 200,200 before PPN, 222,222 with it, which is 10.01 % of
// 2,220,000 and just over the limit.
TEST_F(Baca, TandaNilaiKontrakLebihSepuluhPersen) {
  // +200,000 before PPN is +222,000 with it: exactly 10 % of 2,220,000.
  struct Kasus {
    json vol_i1;
    double persen;
    bool lebih;
  } kasus[] = {{120, 10, false}, {120.02, 10.01, true}, {0, -50, false}, {100.5, 0.25, false}};
  std::string id = buat();
  for (const auto& k : kasus) {
    simpan(id, {{"baris", json::array({{{"item_id", "i1"}, {"vol_baru", k.vol_i1}}})}});
    json r = baca(id)["ringkas"];
    EXPECT_NEAR(r["persen_dari_awal"].get<double>(), k.persen, 1e-9) << k.vol_i1;
    EXPECT_EQ(r["lebih_10"], k.lebih) << k.vol_i1;
  }

  // Without a contract row there is nothing to compare with.
  sql("DELETE FROM kontrak");
  json r = baca(id)["ringkas"];
  // The initial value falls to 0 and the percentage with it, although the order still holds its
  // line from the last case.
  EXPECT_EQ(r["kontrak_awal"], 0.0);
  EXPECT_EQ(r["persen_dari_awal"], 0.0);
  EXPECT_EQ(r["lebih_10"], false);
}

TEST_F(Baca, TambahKurangDenganPpn) {
  std::string id = buat();
  json kosong = baca(id);
  EXPECT_EQ(kosong["baris"], json::array());
  EXPECT_EQ(kosong["ringkas"]["tambah"], 0.0);
  EXPECT_EQ(kosong["ringkas"]["kurang"], 0.0);
  EXPECT_EQ(kosong["ringkas"]["perubahan_mutlak"], 0.0);
  EXPECT_EQ(kosong["ringkas"]["item_vol_lebih_10"], 0);
  // An order without lines must leave the value exactly as it was, so this compares without a
  // tolerance.
  EXPECT_EQ(kosong["ringkas"]["nilai_sesudah"], kosong["ringkas"]["nilai_sebelum"]);

  // +1,000,000 on i1, −400,000 on i2, PPN 11 %.
  simpan(id, {{"baris", json::array({{{"item_id", "i1"}, {"vol_baru", 200}},
                                      {{"item_id", "i2"}, {"vol_baru", 30}, {"keterangan", " hasil ukur "}}})}});
  json v = baca(id);
  json r = v["ringkas"];
  EXPECT_NEAR(r["nilai_sebelum"].get<double>(), uji::TOTAL_AWAL, 1e-6);
  // Additions and deductions are summed apart, each with PPN: 1,000,000 × 1.11 and 400,000 × 1.11.
  // The gross change adds the two (1,554,000), while the value afterwards moves by their
  // difference (666,000).
  EXPECT_NEAR(r["tambah"].get<double>(), 1110000, 1e-6);
  EXPECT_NEAR(r["kurang"].get<double>(), 444000, 1e-6);
  EXPECT_NEAR(r["perubahan_mutlak"].get<double>(), 1554000, 1e-6);
  EXPECT_NEAR(r["nilai_sesudah"].get<double>(), uji::TOTAL_AWAL + 666000, 1e-6);
  EXPECT_EQ(r["ppn_persen"], 11.0);
  // This is the contract before PPN as it stands now, 100 × 10,000 + 50 × 20,000; the draft's own
  // lines do not move it.
  EXPECT_EQ(r["sub_sekarang"], 2000000.0);

  // A line on a contract item shows the item as the estimate has it, though
  // its own unit is stored empty.
  json b = v["baris"][1];
  EXPECT_EQ(b["satuan"], "m3");
  EXPECT_EQ(b["bagian"], "Pekerjaan Struktur");
  EXPECT_EQ(b["no"], "II.1");
  EXPECT_EQ(b["uraian"], "Uraian i2");
  // The note was sent with blanks around it and comes back trimmed.
  EXPECT_EQ(b["keterangan"], "hasil ukur");
  EXPECT_EQ(b["baru"], false);
  // The old figures are the contract's: 50 × 20,000 gives 1,000,000, and the new volume at the
  // same price gives 30 × 20,000 = 600,000.
  EXPECT_EQ(b["vol_lama"], 50.0);
  EXPECT_EQ(b["nilai_lama"], 1000000.0);
  EXPECT_EQ(b["nilai_baru"], 600000.0);
  EXPECT_EQ(b["selisih"], -400000.0);
  EXPECT_FALSE(b.contains("asal_no"));
  // Positions count from 0, so this is the second line sent, the one on i2.
  EXPECT_EQ(satu("SELECT satuan FROM cco_item WHERE urut = 1")["satuan"], "");

  // Setting a volume to 0 takes the item's whole contract amount out.
  simpan(id, {{"baris", json::array({{{"item_id", "i2"}, {"vol_baru", 0}}})}});
  // The earlier line on i1 went with the replacement, leaving only i2's 50 × 20,000 × 1.11 as a
  // deduction.
  r = baca(id)["ringkas"];
  EXPECT_NEAR(r["kurang"].get<double>(), 1110000, 1e-6);
  EXPECT_NEAR(r["nilai_sesudah"].get<double>(), uji::TOTAL_AWAL - 1110000, 1e-6);

  // The gate's approval amount is the view's gross change.
  simpan(id, {{"baris", json::array({{{"item_id", "i1"}, {"vol_baru", 200}}, {{"item_id", "i2"}, {"vol_baru", 30}},
                                      {{"baru", true}, {"uraian", "Pagar"}, {"satuan", "m"}, {"volume", 3},
                                       {"hs", "12.345,67"}, {"bagian_baru", "Tambahan"}}})}});
  double mutlak = baca(id)["ringkas"]["perubahan_mutlak"].get<double>();
  // The price typed as "12.345,67" is read with a decimal comma. The fence adds 3 × 12,345.67 =
  // 37,037.01, or 41,111.0811 with PPN.
  EXPECT_NEAR(mutlak, 1554000 + 3 * 12345.67 * 1.11, 1e-6);
  auto gerbang = nilai_otoritas_cco(db, id);
  ASSERT_TRUE(gerbang) << gerbang.error();
  // Exact equality is intended: the amount weighed for approval has to be the very number the
  // screen shows, not one computed along another path.
  EXPECT_EQ(*gerbang, mutlak);
}

// New work carries no number or section of its own in the view, but shows the number and
// description of the item it came from. An origin that cannot be found yields nulls instead of
// failing the whole view.
TEST_F(Baca, BarisBaruDenganItemAsal) {
  std::string id = buat();
  simpan(id, {{"baris", json::array({{{"baru", true}, {"uraian", "Galian tambahan"}, {"satuan", "m3"},
                                      {"volume", 10}, {"hs", 5000}, {"bagian_id", "b2"}, {"asal_id", "i2"}}})}});
  // An origin that no longer names an item (written past the checks).
  sql("INSERT INTO cco_item(id, cco_id, urut, uraian, satuan, hs, vol_baru, asal_id, bagian_baru) VALUES "
      "('ci-x', 'cco-000000000000000000000001', 9, 'Lain', 'm', 1, 1, 'item-hilang', 'X')");
  json v = baca(id);
  ASSERT_EQ(v["baris"].size(), 2u);
  json b = v["baris"][0];
  EXPECT_EQ(b["baru"], true);
  EXPECT_TRUE(b["item_id"].is_null());
  EXPECT_FALSE(b.contains("no"));
  EXPECT_FALSE(b.contains("bagian"));
  EXPECT_EQ(b["asal_no"], "II.1");
  EXPECT_EQ(b["asal_uraian"], "Uraian i2");
  // New work starts from an old value of 0, so its full 10 × 5,000 counts as the difference.
  EXPECT_EQ(b["selisih"], 50000.0);
  EXPECT_TRUE(v["baris"][1]["asal_no"].is_null());
  EXPECT_TRUE(v["baris"][1]["asal_uraian"].is_null());
  // Both lines count, 50,000 plus 1 × 1, before PPN is applied.
  EXPECT_NEAR(v["ringkas"]["tambah"].get<double>(), 50001 * 1.11, 1e-6);
}

TEST_F(Baca, KepalaUsulanDanGalat) {
  std::string id = buat();
  json v = baca(id);
  EXPECT_EQ(v["nomor"], 1);
  EXPECT_EQ(v["status"], "draf");
  EXPECT_EQ(v["pembuat"], "Budi");
  EXPECT_EQ(v["waktu_tambah"], 0);
  // The stored value, the approver and the time of coming into force are null on a fresh draft.
  EXPECT_TRUE(v["nilai_sebelum_simpan"].is_null());
  EXPECT_TRUE(v["setuju_oleh"].is_null());
  EXPECT_TRUE(v["berlaku_waktu"].is_null());
  // The compared value sits under `ringkas`; the head carries only the stored one, under its own
  // key, so the two cannot be confused.
  EXPECT_FALSE(v.contains("nilai_sebelum"));

  EXPECT_EQ(cco_baca(db, {{"id", " "}}).error(), "CCO wajib diisi.");
  EXPECT_EQ(cco_baca(db, {{"id", "cco-lain"}}).error(), "Usulan perubahan (CCO) tidak ditemukan.");
  // A stored value of the wrong kind is a database fault, not a zero.
  simpan(id, {{"baris", json::array({{{"item_id", "i1"}, {"vol_baru", 120}}})}});
  // SQLite keeps text that is no number as TEXT, so the reader sees the wrong kind and names the
  // column in its refusal.
  sql("UPDATE cco_item SET hs = 'mahal'");
  EXPECT_EQ(cco_baca(db, {{"id", id}}).error(), "Galat database: tipe kolom hs tidak cocok (TEXT)");
}

}  // namespace
}  // namespace kestrova
