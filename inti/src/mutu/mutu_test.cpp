// Test plans, the quality recap against approved installed volumes, and the
// warnings of a progress bill.
#include <gtest/gtest.h>

#include "inti/src/catatan/uji_catatan.hpp"
#include "inti/src/mutu/kelengkapan.hpp"
#include "inti/src/mutu/mutu.hpp"

namespace kestrova::uji {
namespace {

// Calls the operations by their full action name through the `Register` helpers, so the tests also
// cover how names are routed. Plans are often put in with `rencana` and not with `rencana_simpan`,
// which allows values that saving would refuse.
class Mutu : public Register {
 protected:
  json mutu(const std::string& aksi, const json& args) { return ok("mutu." + aksi, args); }
  std::string tolak_mutu(const std::string& aksi, const json& args) { return tolakan("mutu." + aksi, args); }
  json rekap() { return mutu("rekap", {{"proyek_id", "p1"}}); }
  // Approved (or other) volume of an item on one report.
  void terpasang(const std::string& lap_id, const std::string& item_id, double v,
                 const std::string& status = "disetujui") {
    // The report comes first because the volume row refers to it by id. The status decides whether
    // the recap counts the volume.
    lap(lap_id, "2026-03-05", status);
    vol(lap_id, item_id, v);
  }
  // A failing result also opens an NCR, which the recap counts apart from the tests.
  void hasil_uji(const std::string& rencana_id, bool lulus) { uji({{"rencana_id", rencana_id}, {"lulus", lulus}}); }
};

TEST_F(Mutu, RencanaSimpanMemeriksaIsian) {
  struct Kasus {
    json args;
    // The exact refusal text expected for the changed field.
    std::string hasil;
  };
  const std::vector<Kasus> kasus = {
      {{{"proyek_id", ""}}, "Proyek wajib diisi."},
      {{{"uji", "  "}}, "Jenis uji wajib diisi."},
      {{{"item_id", "j1"}}, "Pekerjaan tidak ada di proyek ini."},
      {{{"per", "lima"}}, "Frekuensi harus angka."},
      {{{"per", 0}}, "Frekuensi harus lebih dari 0 (kosongkan bila tidak ditetapkan)."},
      {{{"per", "-5"}}, "Frekuensi harus lebih dari 0 (kosongkan bila tidak ditetapkan)."},
      {{{"minimum", "x"}}, "Jumlah minimum harus angka."},
      {{{"minimum", -1}}, "Jumlah minimum tidak boleh negatif."},
      {{{"syarat_min", "x"}}, "Syarat minimum harus angka."},
      {{{"syarat_maks", "x"}}, "Syarat maksimum harus angka."},
      {{{"syarat_min", 30}, {"syarat_maks", "25"}}, "Syarat minimum lebih besar dari maksimum."},
      {{{"id", "ru-tidak-ada"}}, "Rencana uji tidak ditemukan."},
  };
  for (const auto& k : kasus) {
    // Starts from arguments that hold the required fields, and `update` lays the case's fields
    // over them, so each refusal comes from the case's own values.
    json a = {{"proyek_id", "p1"}, {"uji", "Slump"}};
    a.update(k.args);
    EXPECT_EQ(tolak_mutu("rencana_simpan", a), k.hasil) << k.args.dump();
  }
  // A plan of p2, to show that an id of another project is refused with its own message instead of
  // "not found".
  rencana("ru-lain", "p2", "j1", "Kepadatan", 100, 1);
  EXPECT_EQ(tolak_mutu("rencana_simpan", {{"proyek_id", "p1"}, {"uji", "Slump"}, {"id", "ru-lain"}}),
            "Rencana uji bukan milik proyek ini.");
  // No refused call may leave a row behind. The plan added above belongs to p2 and is not counted.
  EXPECT_EQ(hitung("SELECT count(*) FROM mutu_rencana WHERE proyek_id = 'p1'"), 0);
}

TEST_F(Mutu, RencanaUrutanDanUbah) {
  // The fields are given loosely on purpose: a number as text, an empty minimum, equal limits and
  // a reference that is a number. All of this must be accepted.
  std::string a = mutu("rencana_simpan", {{"proyek_id", "p1"}, {"uji", " Slump beton segar "}, {"item_id", "i1"},
                                          {"per", "5"}, {"satuan_acuan", " m3 "}, {"minimum", ""},
                                          {"syarat_min", 20}, {"syarat_maks", "20"}, {"acuan", 7}})["id"];
  std::string b = mutu("rencana_simpan", {{"proyek_id", "p1"}, {"uji", "Kuat tekan"}, {"item_id", ""}})["id"];
  // Set directly to give the row an origin that the next save could lose.
  sql("UPDATE mutu_rencana SET asal = 'impor' WHERE id = '" + a + "'");
  // Saving with an id rewrites the plan from the arguments given and does not merge: `per`, the
  // limits, the unit and the item were set before and are now empty, null or 0. The origin and the
  // place in the list are kept.
  mutu("rencana_simpan", {{"proyek_id", "p1"}, {"id", a}, {"uji", "Slump"}, {"catatan", "ubah"}});
  json d = mutu("rencana_daftar", {{"proyek_id", "p1"}});
  ASSERT_EQ(d["rencana"].size(), 2u);
  EXPECT_EQ(d["rencana"][0], json::parse(R"({"id":")" + a + R"(","item_id":null,"uraian":"","satuan":"",
    "uji":"Slump","acuan":"","per":null,"satuan_acuan":"","minimum":0.0,"syarat_min":null,"syarat_maks":null,
    "syarat_satuan":"","catatan":"ubah","asal":"impor"})"));
  EXPECT_EQ(d["rencana"][1]["id"], b);
  // The second plan was given the next place in order, and changing the first did not move either
  // of them.
  EXPECT_EQ(hitung("SELECT urut FROM mutu_rencana WHERE id = '" + b + "'"), 2);
  EXPECT_EQ(d["usulan_uji"].size(), 5u);
  EXPECT_EQ(d["usulan_uji"][1], json::array({"Kuat tekan beton (silinder)", "SNI 1974:2011"}));
  // Equal limits are accepted; the item's description and unit come along.
  mutu("rencana_simpan", {{"proyek_id", "p1"}, {"id", b}, {"uji", "Kuat tekan"}, {"item_id", "i1"},
                          {"syarat_min", 20}, {"syarat_maks", 20}});
  json r = mutu("rencana_daftar", {{"proyek_id", "p1"}})["rencana"][1];
  EXPECT_EQ(r["uraian"], "Uraian i1");
  EXPECT_EQ(r["satuan"], "m3");
  EXPECT_EQ(r["syarat_maks"], 20);
}

TEST_F(Mutu, RencanaHapusDijagaHasilUji) {
  rencana("ru-00001", "p1", "i1", "Slump", 5, 0);
  // One passed and one failed result: both count as a reason to keep the plan.
  hasil_uji("ru-00001", true);
  hasil_uji("ru-00001", false);
  EXPECT_EQ(tolak_mutu("rencana_hapus", {{"id", "ru-00001"}}),
            "Rencana ini sudah punya 2 hasil uji; tidak bisa dihapus.");
  EXPECT_EQ(tolak_mutu("rencana_hapus", json::object()), "Rencana uji wajib diisi.");
  // A note whose stored contents do not parse neither counts nor breaks it.
  rencana("ru-00002", "p1", nullptr, "Marshall", nullptr, 0);
  // Finding a plan's results means looking inside the contents of the notes, so one broken text
  // must not make the deletion of an unrelated plan fail.
  sql("UPDATE catatan SET isi = 'rusak' WHERE nomor = 'UJI-001'");
  EXPECT_EQ(mutu("rencana_hapus", {{"id", "ru-00002"}}), json({{"ok", true}}));
  // Deleting a plan that is already gone also answers ok, so a repeated call does no harm.
  EXPECT_EQ(mutu("rencana_hapus", {{"id", "ru-00002"}}), json({{"ok", true}}));
  EXPECT_EQ(hitung("SELECT count(*) FROM mutu_rencana"), 1);
}

TEST_F(Mutu, RekapMenurutVolumeTerpasang) {
  struct Kasus {
    double volume;
    double minimum;
    // The tests needed so far for an item with one test per 5 units.
    json butuh;
  };
  // 12 / 5 = 2.4 gives 3; 6 / 5 gives 2, raised to the minimum of 3; volume 0 needs 0, whatever
  // the minimum. 10.000000000001 / 5 is a hair above 2 and must stay 2, while 10.5 / 5 = 2.1
  // really needs a third test.
  const std::vector<Kasus> kasus = {
      {50, 3, 10}, {12, 3, 3}, {0, 3, 0}, {6, 3, 3}, {10, 0, 2}, {10.000000000001, 0, 2}, {10.5, 0, 3},
  };
  for (const auto& k : kasus) {
    // The same plan and report ids are used in each round, so the earlier rows have to go first.
    sql("DELETE FROM mutu_rencana; DELETE FROM lap_harian;");
    rencana("ru-00001", "p1", "i1", "Slump", 5, k.minimum);
    if (k.volume > 0) terpasang("lap-1", "i1", k.volume);
    const json b = rekap()["baris"][0];
    EXPECT_EQ(b["butuh_sd_kini"], k.butuh) << k.volume << " min " << k.minimum;
    // No results are recorded here, so everything needed is also lacking.
    EXPECT_EQ(b["kurang"], k.butuh) << k.volume;
  }
}

TEST_F(Mutu, RekapBarisDanJumlah) {
  // i1: contract volume 10, per 5 → 2 planned; 12 m3 approved, 3 needed.
  rencana("ru-00001", "p1", "i1", "Slump", 5, 0, 20, nullptr, "cm");
  // i2: 4 tests (1 failing) against 3 needed: nothing lacking.
  rencana("ru-00002", "p1", "i2", "Kuat tekan", 2, 0);
  // a general row with a frequency, and a row without one
  rencana("ru-00003", "p1", nullptr, "Marshall", 50, 2);
  // Has a minimum of 4 but no frequency. The minimum is not used then: the row has no planned or
  // needed number and is counted in `tanpa_frekuensi`.
  rencana("ru-00004", "p1", "i1", "Sand cone", nullptr, 4);
  // Two approved reports add up to 12. The two reports of 100 that follow are submitted and
  // rejected, and must not count.
  terpasang("lap-1", "i1", 7);
  terpasang("lap-2", "i1", 5);
  terpasang("lap-3", "i1", 100, "diajukan");
  terpasang("lap-4", "i1", 100, "ditolak");
  terpasang("lap-5", "i2", 5);
  for (bool l : {true, true, false, true}) hasil_uji("ru-00002", l);
  hasil_uji("ru-00003", false);
  hasil_uji("ru-00001", true);
  // Belongs to no plan, so it appears in no row but does count in `uji_jumlah` and `uji_gagal`.
  uji({{"uji", "Tanpa rencana"}, {"lulus", false}});
  json r = rekap();
  ASSERT_EQ(r["baris"].size(), 4u);
  const json& a = r["baris"][0];
  EXPECT_EQ(a["volume_kontrak"], 10);
  EXPECT_EQ(a["volume_terpasang"], 12);
  // Planned from the contract volume, 10 / 5 = 2, while the need below comes from the installed
  // volume, 12 / 5 = 2.4, so 3. With one test recorded, 2 are lacking.
  EXPECT_EQ(a["rencana_jumlah"], 2);
  EXPECT_EQ(a["butuh_sd_kini"], 3);
  EXPECT_EQ(a["terlaksana"], 1);
  EXPECT_EQ(a["kurang"], 2);
  EXPECT_EQ(a["rencana"]["uraian"], "Uraian i1");
  const json& b = r["baris"][1];
  EXPECT_EQ(b["volume_kontrak"], 5);
  EXPECT_EQ(b["butuh_sd_kini"], 3);
  EXPECT_EQ(b["terlaksana"], 4);
  EXPECT_EQ(b["lulus"], 3);
  EXPECT_EQ(b["gagal"], 1);
  // The lack compares the need with recorded tests, failed ones included, and never drops below 0:
  // 3 needed against 4 recorded gives 0, not −1.
  EXPECT_EQ(b["kurang"], 0);
  const json& c = r["baris"][2];
  // Without an item there is no volume to divide, so the planned number is the minimum itself and
  // the need so far stays unknown.
  EXPECT_EQ(c["rencana_jumlah"], 2);
  EXPECT_TRUE(c["butuh_sd_kini"].is_null());
  EXPECT_EQ(c["kurang"], 0);
  EXPECT_EQ(c["volume_kontrak"], 0);
  EXPECT_EQ(c["terlaksana"], 1);
  const json& d = r["baris"][3];
  EXPECT_TRUE(d["rencana_jumlah"].is_null());
  EXPECT_TRUE(d["butuh_sd_kini"].is_null());
  EXPECT_EQ(d["kurang"], 0);
  EXPECT_EQ(d["volume_terpasang"], 12);
  EXPECT_EQ(r["kurang"], 2);
  EXPECT_EQ(r["tanpa_frekuensi"], 1);
  // Four for i2, one each for the general row and i1, and one without a plan. Three of these seven
  // failed.
  EXPECT_EQ(r["uji_jumlah"], 7);
  EXPECT_EQ(r["uji_gagal"], 3);
  // Each failing test opened its NCR; one under repair still counts as open.
  EXPECT_EQ(r["ncr_terbuka"], 3);
  // Two of the three NCRs are closed; the one under repair must still count.
  sql("UPDATE catatan SET status = 'ditutup' WHERE jenis = 'ncr' AND nomor <> 'NCR-001'");
  sql("UPDATE catatan SET status = 'perbaikan' WHERE nomor = 'NCR-001'");
  EXPECT_EQ(rekap()["ncr_terbuka"], 1);

  // Rows that lack tests come first, in plan order, and the NCR line comes last. The other three
  // rows lack nothing and give no text.
  auto w = kelengkapan_uji(db, "p1");
  ASSERT_TRUE(w) << w.error();
  EXPECT_EQ(*w, (std::vector<std::string>{
                    "Uji mutu kurang 2 untuk \"Uraian i1\" (Slump): volume terpasang 12 m3 membutuhkan 3 uji, "
                    "tercatat 1.",
                    "1 ketidaksesuaian (NCR) mutu masih terbuka — pengawas biasanya meminta perbaikan selesai "
                    "sebelum volume itu dibayar."}));
}

// The recap counts from two columns of the notes; the counts are those the
// notes' whole details give, also for contents that are no object, a plan
// id that is no text, and another project's tests.
TEST_F(Mutu, RekapMenghitungSepertiDetailCatatan) {
  rencana("ru-00001", "p1", "i1", "Slump", 5, 0);
  rencana("ru-00002", "p1", "i2", "Kuat tekan", 2, 0);
  terpasang("lap-1", "i1", 12);
  for (bool l : {true, false, true}) hasil_uji("ru-00001", l);
  hasil_uji("ru-00002", false);
  uji({{"uji", "Tanpa rencana"}, {"lulus", true}});
  const json a = uji({{"rencana_id", "ru-00002"}, {"lulus", true}});
  const json b = uji({{"rencana_id", "ru-00001"}, {"lulus", true}});
  const json c = uji({{"rencana_id", "ru-00001"}, {"lulus", true}});
  ASSERT_TRUE(a["id"].is_string() && b["id"].is_string() && c["id"].is_string());
  // Three kinds of contents without a usable plan id: text that does not parse, an array, and a
  // number as the id. These tests still count in the total but belong to no plan.
  sql("UPDATE catatan SET isi = 'bukan json' WHERE id = '" + a["id"].get<std::string>() + "'");
  sql("UPDATE catatan SET isi = '[\"ru-00001\"]' WHERE id = '" + b["id"].get<std::string>() + "'");
  sql("UPDATE catatan SET isi = '{\"rencana_id\": 7}' WHERE id = '" + c["id"].get<std::string>() + "'");
  sql("UPDATE catatan SET status = 'perbaikan' WHERE jenis = 'ncr' AND nomor = 'NCR-001'");
  // Copies the notes to p2 after the changes above, so p2 holds the same odd contents. If the
  // project filter were lost, the counts would double.
  sql("INSERT INTO catatan(id, proyek_id, jenis, nomor, tanggal, judul, isi, status, pembuat, dibuat, diubah, riwayat)"
      " SELECT id || '-p2', 'p2', jenis, nomor, tanggal, judul, isi, status, pembuat, dibuat, diubah, riwayat"
      " FROM catatan WHERE proyek_id = 'p1'");

  // The full list is the yardstick: the same counts are worked out here from complete notes and
  // then compared with the recap.
  auto uji_semua = daftar_catatan_jenis(db, "p1", {"uji"});
  auto ncr_semua = daftar_catatan_jenis(db, "p1", {"ncr"});
  ASSERT_TRUE(uji_semua && ncr_semua);
  std::map<std::string, std::pair<int64_t, int64_t>> per_rencana;
  int64_t gagal = 0, terbuka = 0;
  for (const auto& u : *uji_semua) {
    if (u["status"] == "tidak lulus") ++gagal;
    // `value` throws on anything but an object, so this relies on the list handing back an object
    // even for the broken and array contents.
    const json r = u["isi"].value("rencana_id", json());
    if (!r.is_string()) continue;
    auto& h = per_rencana[r.get<std::string>()];
    ++h.first;
    if (u["status"] == "lulus") ++h.second;
  }
  for (const auto& n : *ncr_semua)
    if (n["status"] != "ditutup") ++terbuka;

  const json r = rekap();
  EXPECT_EQ(r["uji_jumlah"], uji_semua->size());
  EXPECT_EQ(r["uji_jumlah"], 8);
  EXPECT_EQ(r["uji_gagal"], gagal);
  EXPECT_EQ(r["ncr_terbuka"], terbuka);
  // Two failed tests opened two NCRs; moving NCR-001 to repair does not close it.
  EXPECT_EQ(r["ncr_terbuka"], 2);
  ASSERT_EQ(r["baris"].size(), 2u);
  for (const auto& b : r["baris"]) {
    const auto h = per_rencana[b["rencana"]["id"].get<std::string>()];
    EXPECT_EQ(b["terlaksana"], h.first) << b.dump();
    EXPECT_EQ(b["lulus"], h.second) << b.dump();
    EXPECT_EQ(b["gagal"], h.first - h.second) << b.dump();
  }
  // Fixed numbers as well, so that the recap and the yardstick cannot both be wrong in the same
  // way. Of the five results saved for the first plan two lost their id, and of the two for the
  // second plan one did.
  EXPECT_EQ(r["baris"][0]["terlaksana"], 3);
  EXPECT_EQ(r["baris"][1]["terlaksana"], 1);
}

TEST_F(Mutu, FrekuensiNolDariImporTidakTerhingga) {
  // Saving refuses a frequency of 0, so the rows are put in directly. 12 / 0 gives infinity, which
  // has no JSON number and is sent as null; the total it is added to becomes null as well.
  rencana("ru-00001", "p1", "i1", "Slump", 0, 0);
  rencana("ru-00002", "p1", "i2", "Slump", 0, 0);
  terpasang("lap-1", "i1", 12);
  json r = rekap();
  EXPECT_TRUE(r["baris"][0]["butuh_sd_kini"].is_null());
  EXPECT_TRUE(r["baris"][0]["kurang"].is_null());
  EXPECT_TRUE(r["baris"][0]["rencana_jumlah"].is_null());
  // No volume yet on i2: nothing to divide.
  EXPECT_EQ(r["baris"][1]["butuh_sd_kini"], 0);
  EXPECT_TRUE(r["kurang"].is_null());
  auto w = kelengkapan_uji(db, "p1");
  ASSERT_TRUE(w) << w.error();
  // A null lack is not a number above 0, so the row is passed over and no warning with an empty
  // figure is written.
  EXPECT_TRUE(w->empty());
}

TEST_F(Mutu, KelengkapanKosongDanGalat) {
  auto w = kelengkapan_uji(db, "p1");
  ASSERT_TRUE(w) << w.error();
  EXPECT_TRUE(w->empty());
  EXPECT_EQ(tolak_mutu("rekap", json::object()), "Proyek wajib diisi.");
  // With the table gone, reading the plans fails first, and the error must travel through the
  // recap to the caller instead of turning into an empty list of warnings.
  sql("ALTER TABLE mutu_rencana RENAME TO mr_lama");
  auto g = kelengkapan_uji(db, "p1");
  ASSERT_FALSE(g);
  EXPECT_TRUE(g.error().starts_with("Galat database: ")) << g.error();
}

TEST_F(Mutu, TindakanLainKeRegister) {
  // The refusal for a missing project shows that this name does reach an operation; the two names
  // below reach none, "Rekap" because names are matched by exact case.
  EXPECT_EQ(tolak_mutu("catatan_daftar", json::object()), "Proyek wajib diisi.");
  EXPECT_EQ(tolak_mutu("bulanan", json::object()), "(tidak ditangani)");
  EXPECT_EQ(tolak_mutu("Rekap", json::object()), "(tidak ditangani)");
  // An unknown id is a successful call with an empty result, so the two layers are checked one
  // after the other.
  auto p = proyek_rencana_uji(db, "ru-x");
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->has_value());
}

}  // namespace
}  // namespace kestrova::uji
