// Escalation on a small contract: terms and indices as saved, and the
// month-by-month adjustment from approved daily volumes.
#include "inti/src/eskalasi/eskalasi.hpp"

#include <gtest/gtest.h>

#include "inti/src/rab/uji_bantu.hpp"

namespace kestrova {
namespace {

// Expected from both eskalasi_atur and eskalasi_baca. A project id that was never created gets
// this same text, not a separate "not found" message.
const std::string BELUM_KONTRAK = "Perubahan kontrak dibuat setelah kontrak dicatat (tab Kontrak).";
// hitung_eskalasi puts this text in masalah and returns normally, so tests look for it in the list
// of problems and not in r.error().
const std::string SPMK = "Tanggal mulai kerja (SPMK) belum diisi di tab Kontrak.";
// Expected from eskalasi_ke_termin both when a project has no saved terms and when its terms are
// switched off.
const std::string TIDAK_AKTIF = "Penyesuaian harga belum diaktifkan (Kontrak › Penyesuaian harga).";

// The day count is part of the message. A contract without a duration is reported as 0 days, so
// that case expects waktu_pendek(0).
std::string waktu_pendek(int hari) {
  return "Waktu pelaksanaan " + std::to_string(hari) +
         " hari: SSUK 38.6(b) — penyesuaian harga hanya untuk kontrak tahun jamak dengan masa pelaksanaan lebih "
         "dari 18 bulan. Pastikan SSKK memang mengaturnya.";
}
// The default base month is the one atur_contoh saves. A test that changes bulan_dasar must pass
// it here as well.
std::string belum_lengkap(const std::string& bulan, const std::string& dasar = "2023-06") {
  return "Indeks bulan " + bulan + " atau bulan dasar " + dasar +
         " belum lengkap — penyesuaian bulan itu belum dihitung.";
}

// Each test starts with p1 at the contract stage and p2 still an offer. No terms, indices or
// volumes exist yet; a test adds them through the helpers, usually in the order atur_contoh,
// indeks_dasar, indeks, volume.
class Eskalasi : public uji::RuangKerja {
 protected:
  void SetUp() override {
    uji::RuangKerja::SetUp();
    proyek("p1", 10, 11, 0, "kontrak");
    proyek("p2");  // still an offer
    bagian("b1", "p1", 1);
    // The last argument is the contract unit price used for Ho: 10 units of i1 are worth
    // 10,000,000 and 10 units of i2 are worth 5,000,000.
    item("i1", "p1", "b1", 1, nullptr, 100, nullptr, 1000000);
    item("i2", "p1", "b1", 2, nullptr, 100, nullptr, 500000);
    // This start makes 2025-03 the thirteenth month, and 720 days is above the 548-day limit.
    // Tests that expect an empty masalah depend on both.
    kontrak("2024-03-10", 720);
  }
  // Replaces the contract, so a test may call it again halfway through with other dates. The
  // arguments are json so that a null duration can be stored too.
  void kontrak(const json& mulai, const json& waktu) {
    sql("DELETE FROM kontrak");
    auto r = db.ubah("INSERT INTO kontrak(proyek_id, mulai, waktu_hari, dibuat, diubah) VALUES ('p1', ?1, ?2, '1', '1')",
                     mulai, waktu);
    ASSERT_TRUE(r) << r.error();
  }
  // The worked terms: a 0.15, b 0.35, c 0.50, base month 2023-06.
  void atur_contoh(json tambahan = json::object()) {
    // The weights add up to 1, which an active save requires. With b at 110 against 100 and c at
    // 210 against 200, P = 0.15 + 0.385 + 0.525 = 1.06, so every unit of i1 earns 60,000. Most
    // expected amounts below are multiples of that.
    json a = {{"proyek_id", "p1"},
              {"aktif", true},
              {"koef_tetap", 0.15},
              {"bulan_dasar", "2023-06"},
              {"komponen", {{{"kode", "b"}, {"nama", "Tenaga kerja"}, {"koef", 0.35}},
                            {{"kode", "c"}, {"nama", "Bahan"}, {"koef", 0.5}}}}};
    // Only top-level keys are replaced: passing komponen swaps the whole list, while passing just
    // aktif leaves the weights and the base month as they are.
    a.update(tambahan);
    auto r = eskalasi_atur(db, a);
    ASSERT_TRUE(r) << r.error();
  }
  // Goes through the real operation, so the value must pass its checks. An index of 0 can only be
  // set up with plain SQL, as BulanBelumLengkap does.
  void indeks(const std::string& komponen, const std::string& bulan, double nilai) {
    auto r = eskalasi_indeks(db, {{"proyek_id", "p1"}, {"komponen", komponen}, {"bulan", bulan}, {"nilai", nilai}});
    ASSERT_TRUE(r) << r.error();
  }
  // The base values are the divisors Bo = 100 and Co = 200. Without them no month can be complete.
  void indeks_dasar() {
    indeks("b", "2023-06", 100);
    indeks("c", "2023-06", 200);
  }
  // An approved (or other) daily report with one volume.
  void volume(const std::string& item_id, const std::string& tanggal, double v,
              const std::string& status = "disetujui") {
    // A fresh report id on every call lets one test record several reports, even on the same date.
    std::string lap = "lap-" + std::to_string(++lap_);
    auto r = db.ubah(
        "INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, status) "
        "VALUES (?1, 'p1', ?2, 'u', 'U', '1', ?3)",
        lap, tanggal, status);
    ASSERT_TRUE(r) << r.error();
    r = db.ubah("INSERT INTO lap_volume(lap_id, item_id, volume) VALUES (?1, ?2, ?3)", lap, item_id, v);
    ASSERT_TRUE(r) << r.error();
  }
  // Uses EXPECT because a gtest ASSERT cannot return from a function that yields a value. After a
  // failure the caller gets a null json.
  json baca() {
    auto r = eskalasi_baca(db, {{"proyek_id", "p1"}});
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  // Calls the computation directly, without the aktif check that eskalasi_baca makes. This lets
  // tests compute with terms that could only be saved while switched off.
  HasilEskalasi hitung(std::optional<std::string_view> batas = std::nullopt) {
    auto a = baca_atur_eskalasi(db, "p1");
    EXPECT_TRUE(a) << a.error();
    auto h = hitung_eskalasi(db, "p1", *a, batas);
    EXPECT_TRUE(h) << h.error();
    return h ? *h : HasilEskalasi{};
  }
  // Reads the row as stored, with flags as 0 or 1 and komponen as JSON text. A null json means
  // that no terms were saved.
  json baris_eskalasi() {
    auto r = db.satu("SELECT * FROM eskalasi WHERE proyek_id = 'p1'");
    EXPECT_TRUE(r) << r.error();
    return r && *r ? **r : json();
  }
  // gtest builds a new fixture object for each test, so the numbering starts again every time.
  int lap_ = 0;
};

TEST(BulanEskalasi, AturanBulan) {
  // The month must be exactly four digits, a hyphen and two digits from 01 to 12. A missing
  // leading zero, a slash or a full date is refused.
  for (auto [t, sah] : std::vector<std::pair<std::string, bool>>{
           {"2025-07", true}, {"2025-12", true}, {"2025-01", true}, {"2025-7", false}, {"2025/07", false},
           {"2025-13", false}, {"2025-00", false}, {"25-07-1", false}, {"2025-07-01", false}, {"", false}})
    EXPECT_EQ(bulan_sah(t), sah) << t;
  // The thirteenth month is the same month one year later. Unreadable parts do not fail: here an
  // unreadable year ends up as 2027 and an unreadable month as January.
  for (auto [awal, ke13] : std::vector<std::pair<std::string, std::string>>{
           {"2024-03", "2025-03"}, {"2024-01", "2025-01"}, {"2024-12", "2025-12"}, {"xxxx-05", "2027-05"},
           {"2024-xx", "2025-01"}})
    EXPECT_EQ(bulan_ke_13(awal), ke13) << awal;
}

// ---- terms ------------------------------------------------------------------------

TEST_F(Eskalasi, TanpaBarisBerartiBawaan) {
  // With no saved row the defaults apply: switched off, a = 0.15, and the lowest-index rule for
  // late work switched on.
  auto a = baca_atur_eskalasi(db, "p1");
  ASSERT_TRUE(a) << a.error();
  EXPECT_FALSE(a->aktif);
  EXPECT_DOUBLE_EQ(a->koef_tetap, 0.15);
  EXPECT_TRUE(a->komponen.empty());
  EXPECT_EQ(a->bulan_dasar, "");
  EXPECT_TRUE(a->telat_penyedia);
  // While the terms are off the read view skips the computation, so it lists no problems even
  // though the base month is empty. bulan_13 comes from the contract and is filled in regardless.
  json e = baca();
  EXPECT_EQ(e["aktif"], false);
  EXPECT_EQ(e["rincian"], json::array());
  EXPECT_EQ(e["masalah"], json::array());
  EXPECT_EQ(e["total"], 0);
  EXPECT_EQ(e["bulan_13"], "2025-03");
}

// The first failing check decides the message, so each case passes the earlier checks and breaks a
// later one.
TEST_F(Eskalasi, AturDitolakTanpaMenulis) {
  // These weights and the default a make 0.35 + 0.5 + 0.15 = 1, which takes the cases using them
  // past the sum check and on to the base month.
  const json b2 = {{{"nama", "Tenaga kerja"}, {"koef", 0.35}}, {{"nama", "Bahan"}, {"koef", 0.5}}};
  struct Kasus {
    json args;
    std::string galat;
  };
  // Range checks apply even when aktif is not sent. A component weight must lie strictly between 0
  // and 1, so both 0 and "1" fail. The sums in the messages include the default a: 0.15 + 0.3
  // gives 0,45. The text "ya" counts as switched on, since that case reaches the base month check.
  const std::vector<Kasus> kasus = {
      {{{"aktif", true}}, "Proyek wajib diisi."},
      {{{"proyek_id", "p2"}}, BELUM_KONTRAK},
      {{{"proyek_id", "p9"}}, BELUM_KONTRAK},
      {{{"proyek_id", "p1"}, {"koef_tetap", 1}}, "Koefisien tetap a harus angka 0–1 (mis. 0,15)."},
      {{{"proyek_id", "p1"}, {"koef_tetap", -0.1}}, "Koefisien tetap a harus angka 0–1 (mis. 0,15)."},
      {{{"proyek_id", "p1"}, {"koef_tetap", "abc"}}, "Koefisien tetap a harus angka 0–1 (mis. 0,15)."},
      {{{"proyek_id", "p1"}, {"komponen", {{{"nama", "  Bahan  "}, {"koef", 0}}}}},
       "Koefisien Bahan harus angka antara 0 dan 1."},
      {{{"proyek_id", "p1"}, {"komponen", {{{"nama", "Alat"}, {"koef", "1"}}}}},
       "Koefisien Alat harus angka antara 0 dan 1."},
      {{{"proyek_id", "p1"}, {"komponen", {{{"nama", "Alat"}}}}}, "Koefisien Alat harus angka antara 0 dan 1."},
      // weights checked before the sum, the sum before the base month
      {{{"proyek_id", "p1"}, {"aktif", true}, {"komponen", {{{"nama", "Bahan"}, {"koef", 0.3}}}}},
       "Jumlah koefisien a + b + c + … harus 1,00 (sekarang 0,45)."},
      {{{"proyek_id", "p1"},
        {"aktif", true},
        {"komponen", {{{"nama", "Tenaga"}, {"koef", 0.35}}, {{"nama", "Bahan"}, {"koef", 0.45}}}}},
       "Jumlah koefisien a + b + c + … harus 1,00 (sekarang 0,95)."},
      {{{"proyek_id", "p1"}, {"aktif", "ya"}, {"komponen", b2}},
       "Bulan dasar = bulan penyampaian penawaran (format TTTT-BB)."},
      {{{"proyek_id", "p1"}, {"aktif", true}, {"komponen", b2}, {"bulan_dasar", "2023-6"}},
       "Bulan dasar = bulan penyampaian penawaran (format TTTT-BB)."},
  };
  for (const auto& k : kasus) {
    auto r = eskalasi_atur(db, k.args);
    ASSERT_FALSE(r) << k.args.dump();
    EXPECT_EQ(r.error(), k.galat) << k.args.dump();
  }
  // All cases share one database, so a single look after the loop shows that none of the refused
  // calls left a row for p1.
  EXPECT_EQ(baris_eskalasi(), json());
}

// Covers how input is normalised: numbers as text with a decimal comma, names with spaces around
// them, a blank code, and an element without a name.
TEST_F(Eskalasi, AturMenyimpanKomponenDanKoefisien) {
  // The dropped second element still uses up the letter c.
  auto r = eskalasi_atur(db, {{"proyek_id", "p1"},
                              {"koef_tetap", "0,15"},
                              {"komponen",
                               {{{"kode", ""}, {"nama", "  Tenaga kerja "}, {"koef", "0,35"}},
                                {{"nama", ""}, {"koef", 0.1}},
                                {{"nama", "Bahan"}, {"koef", 0.5}}}}});
  ASSERT_TRUE(r) << r.error();
  json baris = baris_eskalasi();
  // Both sides are parsed, so spacing and key order in the stored text do not matter. Codes follow
  // the position in the input, starting at b: the third element becomes d although only two are
  // kept.
  EXPECT_EQ(json::parse(baris["komponen"].get<std::string>()),
            json::parse(R"([{"kode":"b","nama":"Tenaga kerja","koef":0.35},{"kode":"d","nama":"Bahan","koef":0.5}])"));
  EXPECT_DOUBLE_EQ(baris["koef_tetap"].get<double>(), 0.15);
  // Neither flag was sent: the late-work rule then defaults to on, and the adjustment itself to
  // off.
  EXPECT_EQ(baris["telat_penyedia"], 1);
  EXPECT_EQ(baris["aktif"], 0);
  EXPECT_EQ((*r)["komponen"][1]["kode"], "d");

  // a as a number, 0, and blank; an own code is kept untrimmed.
  for (auto [a, tersimpan] : std::vector<std::pair<json, double>>{{0.15, 0.15}, {0, 0}, {"", 0.15}, {nullptr, 0.15}}) {
    // A blank or null a falls back to 0.15, but an explicit 0 is a real value and must not be
    // mistaken for "not filled in".
    ASSERT_TRUE(eskalasi_atur(db, {{"proyek_id", "p1"}, {"koef_tetap", a}, {"telat_penyedia", false},
                                   {"komponen", {{{"kode", " X1"}, {"nama", "Aspal"}, {"koef", 0.2}}}}}));
    json b = baris_eskalasi();
    EXPECT_DOUBLE_EQ(b["koef_tetap"].get<double>(), tersimpan) << a.dump();
    EXPECT_EQ(b["telat_penyedia"], 0);
    EXPECT_EQ(json::parse(b["komponen"].get<std::string>())[0]["kode"], " X1");
  }
  // Inactive: weights that do not add up and an empty base month pass.
  ASSERT_TRUE(eskalasi_atur(db, {{"proyek_id", "p1"}, {"aktif", false}, {"komponen", {{{"nama", "A"}, {"koef", 0.1}}}}}));
  // A sum within 0.0001 of 1 passes.
  ASSERT_TRUE(eskalasi_atur(db, {{"proyek_id", "p1"}, {"aktif", true}, {"bulan_dasar", " 2023-06 "},
                                 {"komponen", {{{"nama", "A"}, {"koef", 0.35}}, {{"nama", "B"}, {"koef", 0.50005}}}}}));
  // The save above has weights of 0.15 + 0.35 + 0.50005 = 1.00005, which is 0.00005 off and within
  // the tolerance. The spaces around its base month are trimmed before the format check and before
  // storing.
  EXPECT_EQ(baris_eskalasi()["bulan_dasar"], "2023-06");
}

// A missing catatan key and a null one mean different things: missing keeps the stored note, null
// clears it. A caller that does not know about the note therefore cannot erase it.
TEST_F(Eskalasi, CatatanTetapBilaTidakDikirim) {
  atur_contoh({{"catatan", "  SSKK pasal 12  "}});
  EXPECT_EQ(baris_eskalasi()["catatan"], "SSKK pasal 12");
  atur_contoh();  // the panel's save: no note
  EXPECT_EQ(baris_eskalasi()["catatan"], "SSKK pasal 12");
  atur_contoh({{"catatan", nullptr}});
  EXPECT_EQ(baris_eskalasi()["catatan"], "");
}

// Covers one index cell, identified by project, component and month: refusals first, then writing,
// overwriting and emptying it.
TEST_F(Eskalasi, IndeksSatuSel) {
  struct Kasus {
    json args;
    std::string galat;
  };
  // Leaves nilai out on purpose. Used as it stands, it is the case for "Isi nilai indeks.",
  // because a missing value is an error while a null one empties the cell.
  const json dasar = {{"proyek_id", "p1"}, {"komponen", "b"}, {"bulan", "2025-05"}};
  // Works on a copy, so the changes for one case do not reach the next.
  auto dengan = [&](json tambahan) {
    json a = dasar;
    a.update(tambahan);
    return a;
  };
  const std::vector<Kasus> kasus = {
      {{{"komponen", "b"}, {"bulan", "2025-05"}, {"nilai", 1}}, "Proyek wajib diisi."},
      {{{"proyek_id", "p1"}, {"bulan", "2025-05"}, {"nilai", 1}}, "Komponen wajib diisi."},
      {{{"proyek_id", "p1"}, {"komponen", "b"}, {"nilai", 1}}, "Bulan wajib diisi."},
      {dengan({{"bulan", "2025-13"}, {"nilai", 1}}), "Bulan indeks: format TTTT-BB."},
      {dasar, "Isi nilai indeks."},
      {dengan({{"nilai", 0}}), "Indeks harus angka lebih dari 0 (mis. 112,35)."},
      {dengan({{"nilai", -5}}), "Indeks harus angka lebih dari 0 (mis. 112,35)."},
      {dengan({{"nilai", "dua"}}), "Indeks harus angka lebih dari 0 (mis. 112,35)."},
  };
  for (const auto& k : kasus) {
    auto r = eskalasi_indeks(db, k.args);
    ASSERT_FALSE(r) << k.args.dump();
    EXPECT_EQ(r.error(), k.galat) << k.args.dump();
  }
  // The query result can fail, and a successful one can still hold no value. The lambda reports a
  // failure and passes on the inner optional, so nullopt means an empty cell.
  auto nilai = [&]() {
    auto n = db.nilai<double>("SELECT nilai FROM eskalasi_indeks WHERE proyek_id = 'p1' AND komponen = 'b' AND bulan = '2025-05'");
    EXPECT_TRUE(n);
    return n ? *n : std::nullopt;
  };
  // The refused calls above must not have stored anything in this cell.
  EXPECT_EQ(nilai(), std::nullopt);
  ASSERT_TRUE(eskalasi_indeks(db, dengan({{"nilai", "112,35"}})));
  EXPECT_DOUBLE_EQ(*nilai(), 112.35);
  // A second write to the same cell replaces the first value, with a number accepted as well as
  // text.
  ASSERT_TRUE(eskalasi_indeks(db, dengan({{"nilai", 120}})));
  EXPECT_DOUBLE_EQ(*nilai(), 120);
  // A project still in the offer stage takes indices too.
  ASSERT_TRUE(eskalasi_indeks(db, dengan({{"proyek_id", "p2"}, {"nilai", 99}})));
  // Writes 120 first in each round, so that there is something to remove. Otherwise the second
  // round would pass on a cell that the first had already emptied.
  for (json kosong : {json(nullptr), json(" ")}) {
    ASSERT_TRUE(eskalasi_indeks(db, dengan({{"nilai", 120}})));
    auto r = eskalasi_indeks(db, dengan({{"nilai", kosong}}));
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r, json({{"ok", true}}));
    EXPECT_EQ(nilai(), std::nullopt);
  }
}

// ---- computation --------------------------------------------------------------------

TEST_F(Eskalasi, BulanContoh) {
  // The worked example: P = 0.15 + 0.35 × 110/100 + 0.50 × 210/200 = 1.06. Approved work is 4 + 6
  // = 10 units at 1,000,000, so Ho is 10,000,000 and the adjustment 600,000.
  atur_contoh();
  indeks_dasar();
  indeks("b", "2025-05", 110);
  indeks("c", "2025-05", 210);
  volume("i1", "2025-05-12", 4);
  volume("i1", "2025-05-20", 6);
  volume("i1", "2025-05-21", 50, "diajukan");  // not approved: not counted
  json e = baca();
  // Two approved reports in one month give one row. Had the submitted one counted, Ho would be
  // 60,000,000.
  ASSERT_EQ(e["rincian"].size(), 1u) << e.dump();
  const json& m = e["rincian"][0];
  EXPECT_EQ(m["bulan"], "2025-05");
  EXPECT_EQ(m["nilai_ho"], 10000000);
  EXPECT_EQ(m["penyesuaian"], 600000);
  EXPECT_EQ(m["lengkap"], true);
  EXPECT_EQ(e["total"], 600000);
  // Nothing has been billed yet, so the whole total is still due.
  EXPECT_EQ(e["sisa"], 600000);
  EXPECT_EQ(e["sudah_ditagih"], 0);
  EXPECT_EQ(e["masalah"], json::array());
  EXPECT_EQ(e["indeks"].size(), 4u);
  // Indices come sorted by month and then component, which puts b of the base month first and c of
  // May last.
  EXPECT_EQ(e["indeks"][0], json({{"komponen", "b"}, {"bulan", "2023-06"}, {"nilai", 100.0}}));
  EXPECT_EQ(e["indeks"][3], json({{"komponen", "c"}, {"bulan", "2025-05"}, {"nilai", 210.0}}));
}

// Separates the problems that stop the computation (no start date, no base month, weights not
// adding up to 1) from the short duration, which only warns.
TEST_F(Eskalasi, SyaratSebelumMenghitung) {
  struct Kasus {
    std::string nama;
    json mulai, waktu;
    json atur;  // changes to the worked terms
    std::vector<std::string> masalah;
    // Expected number of month rows: 0 when the computation stops early, 1 when May is computed.
    size_t bulan;
  };
  // The limit is 548 days: 548 still warns, 549 does not, and the amount is the same for both. The
  // 400-day case collects the warning and then the message that stops it, in that order. The last
  // two cases save with aktif false, because an active save would refuse those terms.
  const std::vector<Kasus> kasus = {
      {"tanpa mulai", "", 720, json::object(), {SPMK}, 0},
      {"mulai pendek", "2024-3", 720, json::object(), {SPMK}, 0},
      {"548 hari", "2024-03-10", 548, json::object(), {waktu_pendek(548)}, 1},
      {"549 hari", "2024-03-10", 549, json::object(), {}, 1},
      {"tanpa waktu", "2024-03-10", nullptr, json::object(), {waktu_pendek(0)}, 1},
      {"tanpa bulan dasar", "2024-03-10", 400, {{"aktif", false}, {"bulan_dasar", ""}},
       {waktu_pendek(400), "Bulan dasar (bulan penyampaian penawaran) belum diisi."}, 0},
      {"jumlah 0,95", "2024-03-10", 720,
       {{"aktif", false}, {"komponen", {{{"kode", "b"}, {"nama", "T"}, {"koef", 0.3}}, {{"kode", "c"}, {"nama", "B"}, {"koef", 0.5}}}}},
       {"Jumlah koefisien a + b + c + … = 0,95 — harus 1,00."}, 0},
  };
  indeks_dasar();
  indeks("b", "2025-05", 110);
  indeks("c", "2025-05", 210);
  volume("i1", "2025-05-12", 10);
  for (const auto& k : kasus) {
    // Contract and terms are both written anew for each case, so no case inherits changes from the
    // one before.
    kontrak(k.mulai, k.waktu);
    atur_contoh(k.atur);
    auto h = hitung();
    EXPECT_EQ(h.masalah, k.masalah) << k.nama;
    EXPECT_EQ(h.rincian.size(), k.bulan) << k.nama;
    EXPECT_EQ(h.total, k.bulan ? 600000 : 0) << k.nama;
  }
  // Without a usable start date the read view gives null for bulan_13 and not an empty text.
  kontrak("", 720);
  EXPECT_EQ(baca()["bulan_13"], json());
}

TEST_F(Eskalasi, BulanKe13DanBatasTagihan) {
  atur_contoh();
  indeks_dasar();
  // February gets indices too, so its absence from the result can only come from the month-13 rule
  // and not from a missing index.
  for (std::string b : {"2025-02", "2025-03", "2025-06", "2025-07"}) {
    indeks("b", b, 110);
    indeks("c", b, 210);
  }
  volume("i1", "2025-02-28", 10);  // before month 13 (2025-03)
  // The contract started on the 10th, yet work on 1 March counts: the rule compares whole months,
  // not days.
  volume("i1", "2025-03-01", 1);
  volume("i1", "2025-06-30", 2);
  volume("i1", "2025-07-01", 3);
  auto semua = hitung();
  ASSERT_EQ(semua.rincian.size(), 3u);
  EXPECT_EQ(semua.rincian[0].bulan, "2025-03");
  // March, June and July hold 1 + 2 + 3 = 6 units, each worth 60,000.
  EXPECT_EQ(semua.total, 60000 * 6);
  // The limit month itself is included, so June counts and July drops out: 1 + 2 = 3 units.
  auto s_d_juni = hitung("2025-06");
  ASSERT_EQ(s_d_juni.rincian.size(), 2u);
  EXPECT_EQ(s_d_juni.rincian.back().bulan, "2025-06");
  EXPECT_EQ(s_d_juni.total, 60000 * 3);
}

TEST_F(Eskalasi, BulanBelumLengkap) {
  atur_contoh();
  indeks_dasar();
  indeks("b", "2025-05", 110);
  indeks("c", "2025-05", 210);
  indeks("b", "2025-06", 110);  // c of June missing
  volume("i1", "2025-05-12", 10);
  volume("i1", "2025-06-12", 10);
  volume("i2", "2025-06-13", 10);
  json e = baca();
  ASSERT_EQ(e["rincian"].size(), 2u);
  // An incomplete month still reports its work value, 10 × 1,000,000 + 10 × 500,000, but its
  // adjustment stays 0 until the index is filled in.
  const json& juni = e["rincian"][1];
  EXPECT_EQ(juni["lengkap"], false);
  EXPECT_EQ(juni["penyesuaian"], 0);
  EXPECT_EQ(juni["nilai_ho"], 15000000);
  // Two items were worked on in June, but the message appears once per month and not once per
  // item.
  EXPECT_EQ(e["masalah"], json::array({belum_lengkap("2025-06")}));
  EXPECT_EQ(e["total"], 600000);

  // A base index of 0 leaves every month incomplete.
  indeks("c", "2025-06", 210);
  // Set with SQL because eskalasi_indeks refuses 0. The computation has to guard its own division
  // by the base index.
  sql("UPDATE eskalasi_indeks SET nilai = 0 WHERE komponen = 'b' AND bulan = '2023-06'");
  e = baca();
  EXPECT_EQ(e["masalah"], json::array({belum_lengkap("2025-05"), belum_lengkap("2025-06")}));
  EXPECT_EQ(e["total"], 0);
}

// Checks that late work takes the lower of two indices for each component separately: the one of
// the planned month or the one of the month the work was done.
TEST_F(Eskalasi, PekerjaanTerlambatMemakaiIndeksTerendah) {
  // Start 2024-01-08; planned from week 60 for 4 weeks: last planned day
  // 2025-03-23, planned month 2025-03.
  kontrak("2024-01-08", 720);
  sql("UPDATE item SET mulai = 60, durasi = 4, uraian = 'Galian tanah' WHERE id = 'i1'");
  atur_contoh();
  indeks_dasar();
  indeks("b", "2025-03", 105);  // lower than May
  indeks("c", "2025-03", 220);  // higher than May
  indeks("b", "2025-05", 110);
  indeks("c", "2025-05", 210);
  volume("i1", "2025-05-12", 10);
  // The note names the planned month, 2025-03, and not May, when the work was done.
  const std::string catatan = "Galian tanah: terlambat dari jadwal (2025-03) — indeks terendah (38.6h)";

  // P = 0.15 + 0.35 × 105/100 + 0.50 × 210/200 = 1.0425
  auto h = hitung();
  // b takes March's 105 and c keeps May's 210. Using March for both would give a c index of 220
  // and a higher amount. Ho of 10,000,000 × 0.0425 = 425,000.
  ASSERT_EQ(h.rincian.size(), 1u);
  EXPECT_NEAR(h.rincian[0].penyesuaian, 425000, 0.001);
  EXPECT_EQ(h.rincian[0].catatan, std::vector<std::string>{catatan});

  // With the rule off, May's own indices apply again and the note disappears, although the item is
  // just as late.
  atur_contoh({{"telat_penyedia", false}});
  h = hitung();
  EXPECT_NEAR(h.rincian[0].penyesuaian, 600000, 0.001);
  EXPECT_TRUE(h.rincian[0].catatan.empty());

  // No index in the planned month: the month's own, and still the note;
  // a second late item with the same description and plan adds no note.
  atur_contoh();
  // The terms were just saved without telat_penyedia, which turns the rule back on: unlike the
  // note, this flag is not kept when left out.
  sql("DELETE FROM eskalasi_indeks WHERE bulan = '2025-03'");
  sql("UPDATE item SET mulai = 60, durasi = 4, uraian = 'Galian tanah' WHERE id = 'i2'");
  volume("i2", "2025-05-13", 10);
  h = hitung();
  // i1 gives 10,000,000 × 0.06 and i2 gives 5,000,000 × 0.06. The amounts add up while the
  // identical notes merge into one.
  EXPECT_NEAR(h.rincian[0].penyesuaian, 600000 + 300000, 0.001);
  EXPECT_EQ(h.rincian[0].catatan, std::vector<std::string>{catatan});
}

// Covers plans that must not trigger the lowest-index rule: absent, below one week, beyond the
// calendar, or ending in the month of the work.
TEST_F(Eskalasi, JadwalYangTidakMembuatTerlambat) {
  atur_contoh();
  indeks_dasar();
  indeks("b", "2025-05", 110);
  indeks("c", "2025-05", 210);
  volume("i1", "2025-05-12", 10);
  // Missing or zero weeks are never late; weeks so large that the planned
  // day leaves the calendar count as planned far ahead, not as late (and
  // the arithmetic does not overflow); a row planned for its own month is
  // on time.
  for (auto [mulai, durasi] : std::vector<std::pair<json, json>>{{nullptr, 4},
                                                                {60, nullptr},
                                                                {0, 4},
                                                                {60, 0},
                                                                {INT64_MAX, INT64_MAX},
                                                                {4611686018427387904LL, 1},
                                                                {62, 1}}) {
    // For the last pair, week 62 for one week ends 7 × 63 − 8 = 433 days after 2024-03-10, on
    // 2025-05-17. That is the month of the work, so the item is on time.
    auto r = db.ubah("UPDATE item SET mulai = ?1, durasi = ?2 WHERE id = 'i1'", mulai, durasi);
    ASSERT_TRUE(r) << r.error();
    auto h = hitung();
    ASSERT_EQ(h.rincian.size(), 1u);
    // Only the base month and May have indices here, so a late item would reach 600,000 as well.
    // The empty note list is what tells the two apart.
    EXPECT_TRUE(h.rincian[0].catatan.empty()) << mulai << " " << durasi;
    EXPECT_NEAR(h.rincian[0].penyesuaian, 600000, 0.001);
  }
}

TEST_F(Eskalasi, HargaKosongDanIndeksTurun) {
  atur_contoh();
  indeks_dasar();
  indeks("b", "2025-05", 90);
  indeks("c", "2025-05", 190);
  // A missing contract price counts as 0, so the item adds nothing to Ho or to the adjustment, and
  // the month still counts as complete.
  sql("UPDATE item SET hs_kontrak = NULL WHERE id = 'i2'");
  volume("i1", "2025-05-12", 10);
  volume("i2", "2025-05-12", 10);
  // P = 0.15 + 0.315 + 0.475 = 0.94 → −600,000; the unpriced item adds 0.
  json e = baca();
  EXPECT_EQ(e["rincian"][0]["nilai_ho"], 10000000);
  // Falling indices give a negative total, which is shown as it is. Only the amount still due
  // stops at 0.
  EXPECT_EQ(e["total"], -600000);
  EXPECT_EQ(e["sisa"], 0);
}

// ---- into a bill --------------------------------------------------------------------

class EskalasiTermin : public Eskalasi {
 protected:
  // The base SetUp must run first, since the terms, indices and volumes belong to its project and
  // items. The totals build up to 600,000 through May, 900,000 through June and 960,000 through
  // July.
  void SetUp() override {
    Eskalasi::SetUp();
    atur_contoh();
    indeks_dasar();
    for (std::string b : {"2025-05", "2025-06", "2025-07"}) {
      indeks("b", b, 110);
      indeks("c", b, 210);
    }
    volume("i1", "2025-05-12", 10);  // 600,000
    volume("i1", "2025-06-12", 5);   // 300,000
    volume("i1", "2025-07-12", 1);   //  60,000
    // At the contract stage but without saved terms, so a bill of p3 meets the "not activated"
    // refusal.
    proyek("p3", 10, 11, 0, "kontrak");
  }
  // Inserts the bill directly, so a test can start from any kind, status and amount already billed
  // without going through earlier steps.
  void termin(const std::string& id, const std::string& jenis, const std::string& status, const json& tanggal_sd,
              double eskalasi = 0, const std::string& proyek_id = "p1") {
    auto r = db.ubah(
        "INSERT INTO termin(id, proyek_id, jenis, nomor, tanggal_sd, tanggal, status, eskalasi, dibuat) "
        "VALUES (?1, ?2, ?3, 1, ?4, '2025-07-01', ?5, ?6, '1')",
        id, proyek_id, jenis, tanggal_sd, status, eskalasi);
    ASSERT_TRUE(r) << r.error();
  }
  // Returns just the two columns eskalasi_ke_termin writes, so a test can compare the whole
  // object.
  json tagihan(const std::string& id) {
    auto r = db.satu("SELECT eskalasi, eskalasi_ket FROM termin WHERE id = ?1", id);
    EXPECT_TRUE(r && *r);
    return r && *r ? **r : json();
  }
};

// Fixes the order of the checks: bill found, right project, right kind, still a draft, terms
// active.
TEST_F(EskalasiTermin, PenolakanMenurutUrutan) {
  termin("t-um", "uang_muka", "draf", nullptr);
  termin("t-aju", "termin", "diajukan", nullptr);
  termin("t-p3", "termin", "draf", nullptr, 0, "p3");
  termin("t-ok", "termin", "draf", "2025-06-30");
  struct Kasus {
    json args;
    std::string galat;
  };
  // t-um sent with p3 breaks two rules, project and kind, and the project is reported. Without
  // proyek_id the same bill gets as far as the check on its kind.
  const std::vector<Kasus> kasus = {
      {{{"proyek_id", "p1"}}, "Termin wajib diisi."},
      {{{"termin_id", "t-tidak-ada"}}, "Termin tidak ditemukan."},
      {{{"termin_id", "t-um"}, {"proyek_id", "p3"}}, "Termin itu milik proyek lain."},
      {{{"termin_id", "t-um"}}, "Penyesuaian harga dimasukkan ke termin prestasi."},
      {{{"termin_id", "t-aju"}}, "Termin sudah diajukan — penyesuaian harga hanya bisa dimasukkan ke termin draf."},
      {{{"termin_id", "t-p3"}}, TIDAK_AKTIF},
  };
  for (const auto& k : kasus) {
    auto r = eskalasi_ke_termin(db, k.args);
    ASSERT_FALSE(r) << k.args.dump();
    EXPECT_EQ(r.error(), k.galat) << k.args.dump();
  }
  // t-ok passes every check on the bill itself, so the only reason left to refuse it is that the
  // terms are now off.
  atur_contoh({{"aktif", false}});
  auto r = eskalasi_ke_termin(db, {{"termin_id", "t-ok"}, {"proyek_id", "p1"}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), TIDAK_AKTIF);
  EXPECT_EQ(tagihan("t-ok")["eskalasi"], 0.0);
}

// Follows a series of bills: each one receives the total up to its own month, less what the other
// progress bills already carry.
TEST_F(EskalasiTermin, JumlahSetelahTerminLain) {
  termin("t1", "termin", "dibayar", "2025-05-31", 250000);
  termin("t-tolak", "termin", "ditolak", "2025-05-31", 400000);  // left out of later bills
  termin("t-um", "uang_muka", "dibayar", nullptr, 1000);           // not a progress bill
  termin("t2", "termin", "draf", "2025-06-30");
  auto r = eskalasi_ke_termin(db, {{"termin_id", "t2"}});
  ASSERT_TRUE(r) << r.error();
  // Through June the total is 600,000 + 300,000 = 900,000. Less the 250,000 on t1 that leaves
  // 650,000; the rejected bill and the advance do not reduce it.
  EXPECT_EQ((*r)["eskalasi"], 650000.0);
  EXPECT_EQ((*r)["masalah"], json::array());
  EXPECT_EQ(tagihan("t2"), json({{"eskalasi", 650000.0},
                                 {"eskalasi_ket",
                                  "Penyesuaian harga s.d. 2025-06 (SSUK 38.6) — total Rp 900000 dikurangi termin "
                                  "sebelumnya Rp 250000"}}));
  // Run again: replaced, not added to.
  ASSERT_TRUE(eskalasi_ke_termin(db, {{"termin_id", "t2"}}));
  // The bill's own amount is left out of the deduction. If it were counted, the second run would
  // give 900,000 − 900,000 = 0.
  EXPECT_EQ(tagihan("t2")["eskalasi"], 650000.0);
  json e = baca();
  // The read view deducts every progress bill that is not rejected: 250,000 + 650,000. It has no
  // month limit, so July's 60,000 is what remains of 960,000.
  EXPECT_EQ(e["sudah_ditagih"], 900000.0);
  EXPECT_EQ(e["sisa"], 60000.0);

  // Without a claim date every month counts; bills holding more than the
  // total leave this one at 0.
  termin("t3", "termin", "draf", nullptr);
  r = eskalasi_ke_termin(db, {{"termin_id", "t3"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["eskalasi"], 60000.0);
  // A missing claim date appears as "-" in the description.
  EXPECT_EQ(tagihan("t3")["eskalasi_ket"],
            "Penyesuaian harga s.d. - (SSUK 38.6) — total Rp 960000 dikurangi termin sebelumnya Rp 900000");
  // The other bills now carry 2,650,000 against a total of 960,000. The result is 0 and not a
  // negative amount.
  sql("UPDATE termin SET eskalasi = 2000000 WHERE id = 't1'");
  r = eskalasi_ke_termin(db, {{"termin_id", "t3"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["eskalasi"], 0.0);
}

// Reading has the same stage rule as saving terms: an offer is refused outright and does not get
// an empty view.
TEST_F(Eskalasi, BacaHanyaSetelahKontrak) {
  auto r = eskalasi_baca(db, {{"proyek_id", "p2"}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), BELUM_KONTRAK);
  r = eskalasi_baca(db, json::object());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Proyek wajib diisi.");
}

}  // namespace
}  // namespace kestrova
