/*
 * Runs the saving, workflow and listing of project parts against a real database seeded by the
 * shared closing fixture, with today fixed at 2026-09-10. Helpers fill in the usual arguments, so
 * each test states only what it varies, and results are checked both in the answer and in the
 * stored row. Many tests walk one part through several states, so their steps depend on the order
 * in which they stand. The last test covers the text-list reader on its own.
 */
#include "inti/src/phosebagian/phosebagian.hpp"

#include <gtest/gtest.h>

#include "inti/src/penutupan/uji_penutupan.hpp"

namespace kestrova::uji {
namespace {

// Project p1 has two items, 100 × 1,000 and 10 × 5,000, and a contract starting 2026-01-05 with
// 180 maintenance days. The expected values and dates below derive from these.
class Phos : public UjiPenutupan {
 protected:
  void SetUp() override {
    UjiPenutupan::SetUp();
    // A second project whose item no part of p1 may take.
    proyek("p2", 0, 11, 0, "kontrak");
    bagian("p2-b", "p2", 1);
    item("p2-i1", "p2", "p2-b", 1, nullptr, 1, nullptr, 1);
  }
  // The project is sent only for a new part, so edits also prove that it is read from the stored
  // row. An edit that gives no name sends "Gedung A" again.
  HasilOperasi simpan(json a) {
    if (!a.contains("id")) a["proyek_id"] = "p1";
    if (!a.contains("nama")) a["nama"] = "Gedung A";
    a["_oleh"] = "Bu Estimator";
    return phos_simpan(db, a);
  }
  // Failure is reported here and gives an empty id, so the test goes on and later checks may fail
  // as a consequence.
  std::string baru(const json& items, json tambahan = json::object()) {
    tambahan["item_ids"] = items;
    auto r = simpan(tambahan);
    EXPECT_TRUE(r) << r.error();
    return r ? (*r)["id"].get<std::string>() : "";
  }
  HasilOperasi status(const std::string& id, const std::string& aksi, json a = json::object()) {
    a["id"] = id;
    a["aksi"] = aksi;
    return phos_status(db, a);
  }
  // The alias `v` lets one key read whichever column is asked for.
  json kolom(const std::string& id, const std::string& k) {
    return satu("SELECT " + k + " AS v FROM serah_bagian WHERE id = '" + id + "'")["v"];
  }
  json daftar(json tambahan = json::object()) {
    tambahan["proyek_id"] = "p1";
    auto r = phos_daftar(db, tambahan);
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  // A part with its BA PHO recorded on the date.
  std::string disetujui(const std::string& ba, json tambahan = json::object()) {
    // No completion date is sent, so this also covers approval without one. The part takes p1-i1,
    // which is then closed to other parts.
    auto id = baru({"p1-i1"}, tambahan);
    auto r = status(id, "ba", {{"ba_nomor", "BA-1"}, {"ba_tanggal", ba}});
    EXPECT_TRUE(r) << r.error();
    return id;
  }
};

// Follows one part through creation, refused saves and edits. The first part keeps p1-i1
// throughout, which the overlap case needs.
TEST_F(Phos, SimpanMenghitungNilaiDanMenjagaPekerjaanSatuBagian) {
  sql("UPDATE item SET hs_kontrak = 1000000, vol_kontrak = 2.5 WHERE id = 'p1-i1'");
  // A repeated id counts once; other elements than texts are skipped.
  auto id = baru({"p1-i1", 7, "p1-i1"});
  EXPECT_EQ(kolom(id, "item_ids"), R"(["p1-i1"])");
  // 1,000,000 × 2.5 is 2,500,000, and 11 percent VAT makes it 2,775,000.
  EXPECT_EQ(kolom(id, "nilai"), 2500000.0);
  EXPECT_EQ(kolom(id, "nilai_ppn"), 2775000.0);
  EXPECT_EQ(kolom(id, "nomor"), 1);
  EXPECT_EQ(kolom(id, "pembuat"), "Bu Estimator");
  // Without a contract price an item counts 0.
  sql("UPDATE item SET hs_kontrak = NULL WHERE id = 'p1-i2'");
  // A price of NULL still makes a valid part, and its number follows the first part's 1.
  auto kedua = baru({"p1-i2"}, {{"nama", "Pagar"}});
  EXPECT_EQ(kolom(kedua, "nilai"), 0.0);
  EXPECT_EQ(kolom(kedua, "nomor"), 2);

  struct Kasus {
    json args;
    std::string galat;
  } kasus[] = {
      {{{"item_ids", {"p1-i1"}}}, "Pekerjaan I.1 \"Uraian p1-i1\" sudah masuk bagian lain yang diserahterimakan."},
      {{{"item_ids", {"p2-i1"}}}, "Pekerjaan itu milik proyek lain."},
      {{{"item_ids", {"tidak-ada-1"}}}, "Pekerjaan tidak ditemukan."},
      {{{"item_ids", json::array()}}, "Pilih pekerjaan yang termasuk bagian ini."},
      {{{"item_ids", {1, 2}}}, "Pilih pekerjaan yang termasuk bagian ini."},
      {{{"item_ids", "p1-i1"}}, "Pilih pekerjaan yang termasuk bagian ini."},
      {{{"item_ids", {"p1-i2"}}, {"nama", "  "}}, "Nama bagian pekerjaan wajib diisi."},
      {{{"item_ids", {"p1-i2"}}, {"pelihara_hari", "abc"}}, "Lama pemeliharaan harus angka (hari)."},
      {{{"id", "tidak-ada-1"}, {"item_ids", {"p1-i2"}}}, "Data serah terima sebagian tidak ditemukan."},
  };
  // The second part has to go first: while it holds p1-i2, the case with the period "abc" would be
  // refused for the overlap, which is checked before the period.
  sql("DELETE FROM serah_bagian WHERE id = '" + kedua + "'");
  for (const auto& k : kasus) EXPECT_EQ(galat(simpan(k.args)), k.galat) << k.args.dump();
  // Only the first part is left, so none of the refused saves wrote a row.
  EXPECT_EQ(satu("SELECT count(*) AS n FROM serah_bagian")["n"], 1);

  // Saving the part again with its own items passes; the note is replaced.
  auto r = simpan({{"id", id}, {"nama", "Gedung A1"}, {"item_ids", {"p1-i2", "p1-i1"}}, {"catatan", " x "}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, json({{"id", id}}));
  EXPECT_EQ(kolom(id, "catatan"), "x");
  // With no note in the arguments the stored "x" is cleared, and the helper's default name
  // replaces "Gedung A1".
  ASSERT_TRUE(simpan({{"id", id}, {"item_ids", {"p1-i1"}}}));
  EXPECT_EQ(kolom(id, "catatan"), "");
  EXPECT_EQ(kolom(id, "nama"), "Gedung A");

  // The contract is checked before the name and the items, so even a complete request is refused.
  sql("DELETE FROM kontrak");
  EXPECT_EQ(galat(simpan({{"item_ids", {"p1-i2"}}})), "Catat kontrak dulu.");
}

// Covers the types a period can arrive in. Numbers and texts share one range, the dot in " 1.000 "
// separates thousands, and blank text, a fractional number or a boolean stores NULL.
TEST_F(Phos, LamaPemeliharaanBagian) {
  struct Kasus {
    json nilai;
    json tersimpan;  // the column, or the error text
  } kasus[] = {
      {90, 90},
      {"90", 90},
      {" 1.000 ", 1000},
      {"", nullptr},
      {"   ", nullptr},
      {90.5, nullptr},
      {0, 0},
      {36500, 36500},
      {-30, "Lama pemeliharaan bagian harus 0 sampai 36.500 hari."},
      {36501, "Lama pemeliharaan bagian harus 0 sampai 36.500 hari."},
      {"1e30", "Lama pemeliharaan bagian harus 0 sampai 36.500 hari."},
      {true, nullptr},
  };
  // Every case edits this one part, so a value left by the case before would show. The empty text
  // follows 1000, which proves that the old period is really cleared.
  auto id = baru({"p1-i1"}, {{"pelihara_hari", 7}});
  for (const auto& k : kasus) {
    auto r = simpan({{"id", id}, {"item_ids", {"p1-i1"}}, {"pelihara_hari", k.nilai}});
    // A text as the expectation means the save must be refused with it; anything else is compared
    // with the column.
    if (k.tersimpan.is_string() && !k.tersimpan.is_number()) {
      EXPECT_EQ(galat(r), k.tersimpan.get<std::string>()) << k.nilai.dump();
    } else {
      ASSERT_TRUE(r) << r.error() << " " << k.nilai.dump();
      EXPECT_EQ(kolom(id, "pelihara_hari"), k.tersimpan) << k.nilai.dump();
    }
  }
}

// Refusals come first while the part is a draft, then the missing period, then approval and what
// it locks.
TEST_F(Phos, BaPhoBagian) {
  auto id = baru({"p1-i1"});
  struct Kasus {
    json args;
    std::string galat;
  } kasus[] = {
      {{{"ba_tanggal", "2026-09-10"}}, "Nomor BA PHO bagian wajib diisi."},
      {{{"ba_nomor", "B"}}, "Tanggal BA wajib diisi."},
      {{{"ba_nomor", "B"}, {"ba_tanggal", "2026-02-30"}}, "Tanggal BA tidak valid."},
      {{{"ba_nomor", "B"}, {"ba_tanggal", "2026-09-11"}}, "Tanggal BA tidak boleh di masa depan."},
      {{{"ba_nomor", "B"}, {"ba_tanggal", "2026-09-01"}, {"selesai_tanggal", "kemarin"}},
       "Tanggal selesai bagian tidak valid."},
      {{{"ba_nomor", "B"}, {"ba_tanggal", "2026-09-01"}, {"selesai_tanggal", "2026-09-02"}},
       "Tanggal selesai bagian tidak boleh sesudah tanggal BA."},
      {{{"ba_nomor", "B"}, {"ba_tanggal", "2026-09-01"}, {"selesai_tanggal", "2026-01-04"}},
       "Tanggal selesai sebelum tanggal mulai kerja (SPMK)."},
  };
  // Each case is valid up to the check it aims at. The last one is a day before the contract
  // starts on 2026-01-05.
  for (const auto& k : kasus) EXPECT_EQ(galat(status(id, "ba", k.args)), k.galat) << k.args.dump();
  // The message names draf, which also shows that the refused attempts above did not change the
  // status.
  EXPECT_EQ(galat(status(id, "tolak")), "Aksi \"tolak\" tidak bisa dilakukan pada status draf.");
  EXPECT_EQ(galat(status(id, "fho")), "Aksi \"fho\" tidak bisa dilakukan pada status draf.");
  EXPECT_EQ(galat(status("tidak-ada-1", "ba")), "Data tidak ditemukan.");

  // Neither the part nor the contract has a period; a part period of 0 counts.
  sql("UPDATE kontrak SET pemeliharaan_hari = NULL");
  // The BA date is today, the latest one allowed. The missing zeros and the spaces around the
  // number are there to be normalised. The same arguments are refused first and accepted once the
  // part has its own period.
  const json ba = {{"ba_nomor", " BA-7 "}, {"ba_tanggal", "2026-9-10"}, {"selesai_tanggal", "2026-9-1"}};
  EXPECT_EQ(galat(status(id, "ba", ba)), "Lama masa pemeliharaan belum diisi (di bagian ini atau tab Kontrak).");
  ASSERT_TRUE(simpan({{"id", id}, {"item_ids", {"p1-i1"}}, {"pelihara_hari", 0}}));
  auto r = status(id, "ba", ba);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, json({{"ok", true}}));
  // Dates are stored in their normal form.
  EXPECT_EQ(satu("SELECT status, ba_nomor, ba_tanggal, selesai_tanggal FROM serah_bagian"),
            json({{"status", "disetujui"},
                  {"ba_nomor", "BA-7"},
                  {"ba_tanggal", "2026-09-10"},
                  {"selesai_tanggal", "2026-09-01"}}));
  // With 0 days the planned end is the BA date, which is today, so FHO is already allowed on that
  // day.
  auto b = daftar()["bagian"][0];
  EXPECT_EQ(b["rencana_fho"], "2026-09-10");
  EXPECT_EQ(b["fho_boleh"], true);
  // The second ba answers `sudah` instead of the final refusal for a wrong status.
  EXPECT_EQ(*status(id, "ba", ba), json({{"sudah", true}}));
  // An approved part is left as it is by a save.
  ASSERT_TRUE(simpan({{"id", id}, {"nama", "Lain"}, {"item_ids", {"p1-i2"}}}));
  EXPECT_EQ(kolom(id, "nama"), "Gedung A");
  EXPECT_EQ(galat(status(id, "hapus")), "Aksi \"hapus\" tidak bisa dilakukan pada status disetujui.");
}

// The steps build on each other: FHO is recorded, a bill blocks reopening, the bill is removed,
// the part is reopened and then deleted.
TEST_F(Phos, FhoBukaDanHapusBagian) {
  // BA on 2026-03-01 with the contract's 180 days: maintenance ends 2026-08-28.
  auto id = disetujui("2026-03-01");
  struct Kasus {
    json args;
    std::string galat;  // empty: passes
  } kasus[] = {
      {{{"fho_tanggal", "2026-09-01"}}, "Nomor BA FHO bagian wajib diisi."},
      {{{"fho_nomor", "F"}, {"fho_tanggal", "28-08-2026"}}, "Tanggal BA FHO tidak valid."},
      {{{"fho_nomor", "F"}, {"fho_tanggal", "2026-08-27"}},
       "Masa pemeliharaan bagian ini baru berakhir 28 Agustus 2026 (SSUK 33.17)."},
      {{{"fho_nomor", "F"}, {"fho_tanggal", "2026-09-11"}}, "Tanggal BA tidak boleh di masa depan."},
      {{{"fho_nomor", "F-1"}, {"fho_tanggal", "2026-08-28"}}, ""},
      {{{"fho_nomor", "F-2"}, {"fho_tanggal", "2026-09-01"}}, "Aksi \"fho\" tidak bisa dilakukan pada status disetujui."},
  };
  // The order counts: the fifth case records FHO on the exact last day, so the sixth meets a
  // filled date and is refused although its own date is valid.
  for (const auto& k : kasus) {
    auto r = status(id, "fho", k.args);
    EXPECT_EQ(r ? "" : r.error(), k.galat) << k.args.dump();
  }
  EXPECT_EQ(kolom(id, "fho_tanggal"), "2026-08-28");

  // Reopening: a reason, and no bill that releases the part's retention.
  EXPECT_EQ(galat(status(id, "buka", {{"alasan", " "}})), "Tulis alasan membuka BA (salah catat).");
  // The bill is only a draft, yet it is listed for the part and blocks reopening.
  tagihan("t-ret-1", "retensi", 1, {{"retensi_bagian", id}, {"status", "draf"}});
  EXPECT_EQ(daftar()["bagian"][0]["retensi_termin"], "t-ret-1");
  EXPECT_EQ(galat(status(id, "buka", {{"alasan", "salah tanggal"}})),
            "Retensi bagian ini sudah ditagih — BA tidak bisa dibuka.");
  sql("DELETE FROM termin");
  ASSERT_TRUE(simpan({{"id", id}, {"item_ids", {"p1-i1"}}}));  // approved: ignored
  // A note is set so that the appended reason can be seen to follow it.
  sql("UPDATE serah_bagian SET catatan = 'awal'");
  ASSERT_TRUE(status(id, "buka", {{"alasan", " salah tanggal "}}));
  // The BA fields survive reopening while both FHO fields are emptied; the spaces around the
  // reason are gone.
  EXPECT_EQ(satu("SELECT status, ba_nomor, ba_tanggal, fho_nomor, fho_tanggal, catatan FROM serah_bagian"),
            json({{"status", "draf"},
                  {"ba_nomor", "BA-1"},
                  {"ba_tanggal", "2026-03-01"},
                  {"fho_nomor", ""},
                  {"fho_tanggal", ""},
                  {"catatan", "awal Dibuka: salah tanggal"}}));
  // The reopened part still shows its planned FHO.
  EXPECT_EQ(daftar()["bagian"][0]["rencana_fho"], "2026-08-28");

  // Deleting the highest number frees it; deleting another leaves a gap.
  auto kedua = baru({"p1-i2"}, {{"nama", "Pagar"}});
  EXPECT_EQ(*status(kedua, "hapus"), json({{"dihapus", true}}));
  // The deleted part held the highest number, so 2 is given out again.
  EXPECT_EQ(kolom(baru({"p1-i2"}, {{"nama", "Pagar"}}), "nomor"), 2);
  ASSERT_TRUE(status(id, "hapus"));
  // The part deleted here was number 1 while 2 still exists, so the next one is 3 and the gap
  // stays.
  EXPECT_EQ(kolom(baru({"p1-i1"}), "nomor"), 3);
}

// The first part has a BA and its own 30 days, which end on 2026-10-01, after today; the second
// stays a draft for contrast.
TEST_F(Phos, DaftarTanpaUangDanPekerjaanYangHilang) {
  auto a = disetujui("2026-09-01", {{"pelihara_hari", 30}});
  baru({"p1-i2"}, {{"nama", "Pagar"}});
  auto d = daftar({{"_uang", false}});
  EXPECT_EQ(d["pelihara_kontrak"], 180);
  // The length is in bytes, so a dash in the text counts as more than one.
  EXPECT_EQ(d["aturan"].get<std::string>().size(), 300u);
  ASSERT_EQ(d["bagian"].size(), 2u);
  const auto& p = d["bagian"][0];
  EXPECT_EQ(p["id"], a);
  EXPECT_FALSE(p.contains("nilai"));
  EXPECT_FALSE(p.contains("nilai_ppn"));
  // Comparing the whole array proves that the item carries no `nilai` when money is hidden.
  EXPECT_EQ(p["pekerjaan"], json::parse(R"([{"id":"p1-i1","uraian":"Uraian p1-i1"}])"));
  EXPECT_EQ(p["rencana_fho"], "2026-10-01");
  EXPECT_EQ(p["fho_boleh"], false);
  // A draft without a BA date has no planned FHO.
  EXPECT_FALSE(d["bagian"][1].contains("rencana_fho"));
  // 10 × 5,000 is 50,000, and with 11 percent VAT 55,500. Leaving out `_uang` shows the amounts.
  EXPECT_EQ(daftar()["bagian"][1]["pekerjaan"][0]["nilai"], 50000.0);
  EXPECT_EQ(daftar()["bagian"][1]["nilai_ppn"], 55500.0);

  // The part still names the deleted item, so the whole list is refused even though the other part
  // is intact.
  sql("DELETE FROM item WHERE id = 'p1-i2'");
  EXPECT_EQ(galat(phos_daftar(db, {{"proyek_id", "p1"}})), "Pekerjaan tidak ditemukan.");
}

// Needs no database. Empty texts and repeats are kept, which is why phos_simpan removes repeats
// itself.
TEST(KumpulkanTeks, HanyaTeksDenganUrutanDanUlangan) {
  EXPECT_EQ(kumpulkan_teks_json(json::parse(R"(["b", 1, "", "b", null, ["x"]])")),
            (std::vector<std::string>{"b", "", "b"}));
  // A bare text is not taken as a list of one, which is why saving with "p1-i1" instead of an
  // array is refused.
  EXPECT_TRUE(kumpulkan_teks_json(json("a")).empty());
}

}  // namespace
}  // namespace kestrova::uji
