/*
 * Checks how wage settings are saved, displayed and resolved into a rate per worker, against the
 * database the fixture provides. Cases write through upah_atur_simpan or plain SQL, then read back
 * through SQL, upah_atur or tarif_upah_tukang. Refusals are compared as whole messages, so a
 * change of wording has to be made here too. Several counts include the three workers the fixture
 * itself puts in project p1, and shift if those change.
 */
#include <gtest/gtest.h>

#include "inti/src/upah/uji_upah.hpp"

namespace kestrova::uji {
namespace {

using Atur = Upah;

// Each case starts from no settings at all: the value sent, then either the
// refusal or what the database holds afterwards.
TEST_F(Atur, SimpanNilaiDisimpanAtauDitolak) {
  // One row of the table. args lacks the project, which the loop adds. For an accepted value,
  // tanya is the query that reads it back and harap its expected result; a refused row leaves both
  // unused.
  struct Kasus {
    json args;
    std::string tolakan;  // "" = accepted
    std::string tanya;
    json harap;
  };
  const std::string HK = "SELECT hari_kerja FROM keu_atur WHERE proyek_id = 'p1'";
  const std::string LO = "SELECT libur_otomatis FROM keu_atur WHERE proyek_id = 'p1'";
  const std::string MANDOR = "SELECT harian, lembur FROM upah_keahlian WHERE proyek_id = 'p1' AND keahlian = 'Mandor'";
  const std::string HK_SALAH = "Hari kerja per minggu: 5 atau 6 (PP 35/2021).";
  // The rows pin down how lenient each field is. Working days take text and cut fractions, the
  // holiday switch turns odd values into 0 without a refusal, and rates take "150.000" as 150000
  // while a blank overtime is stored as null.
  const Kasus kasus[] = {
      {{{"hari_kerja", "5"}}, "", HK, 5},
      {{{"hari_kerja", 5.5}}, "", HK, 5},
      {{{"hari_kerja", 6}}, "", HK, 6},
      {{{"hari_kerja", 4}}, HK_SALAH, "", nullptr},
      {{{"hari_kerja", 7}}, HK_SALAH, "", nullptr},
      {{{"hari_kerja", nullptr}}, HK_SALAH, "", nullptr},
      {{{"hari_kerja", true}}, HK_SALAH, "", nullptr},
      {{{"hari_kerja", "lima"}}, HK_SALAH, "", nullptr},
      {{{"libur_otomatis", "ya"}}, "", LO, 1},
      {{{"libur_otomatis", 1}}, "", LO, 1},
      {{{"libur_otomatis", true}}, "", LO, 1},
      {{{"libur_otomatis", 2}}, "", LO, 0},
      {{{"libur_otomatis", "Ya"}}, "", LO, 0},
      {{{"libur_otomatis", nullptr}}, "", LO, 0},
      // Saving one setting leaves the other at its default.
      {{{"libur_otomatis", 0}}, "", HK, 6},
      {{{"keahlian", {{{"keahlian", "Mandor"}, {"harian", "150.000"}, {"lembur", "20.000"}}}}}, "", MANDOR,
       {{"harian", 150000.0}, {"lembur", 20000.0}}},
      {{{"keahlian", {{{"keahlian", "Mandor"}, {"harian", 150000}, {"lembur", " "}}}}}, "", MANDOR,
       {{"harian", 150000.0}, {"lembur", nullptr}}},
      {{{"keahlian", {{{"keahlian", "mandor"}, {"harian", 150000}}}}}, "Keahlian tidak dikenal.", "", nullptr},
      {{{"keahlian", {"Mandor"}}}, "Keahlian tidak dikenal.", "", nullptr},
      {{{"keahlian", {{{"keahlian", "Mandor"}, {"harian", 0}}}}},
       "Upah harian Mandor harus angka lebih dari 0 (atau kosongkan).", "", nullptr},
      {{{"keahlian", {{{"keahlian", "Mandor"}, {"harian", true}}}}},
       "Upah harian Mandor harus angka lebih dari 0 (atau kosongkan).", "", nullptr},
      {{{"keahlian", {{{"keahlian", "Mandor"}, {"harian", 100}, {"lembur", -5}}}}},
       "Lembur per jam Mandor harus angka lebih dari 0 (atau kosongkan).", "", nullptr},
      {{{"keahlian", {{{"keahlian", "Mandor"}, {"harian", 100}, {"lembur", "banyak"}}}}},
       "Lembur per jam Mandor harus angka lebih dari 0 (atau kosongkan).", "", nullptr},
      // The later of two elements for one trade decides.
      {{{"keahlian", {{{"keahlian", "Mandor"}, {"harian", 100}}, {{"keahlian", "Mandor"}, {"harian", 200}}}}}, "",
       MANDOR, {{"harian", 200.0}, {"lembur", nullptr}}},
      {{{"keahlian", "Mandor"}}, "", MANDOR, nullptr},
      {{{"tukang", {{{"id", "tk-lain"}, {"upah", 100}}}}}, "Tukang tidak terdaftar di proyek ini.", "", nullptr},
      {{{"tukang", {{{"id", "tk-budi"}, {"upah", -1}}}}}, "Upah harian tukang harus angka lebih dari 0 (atau kosongkan).",
       "", nullptr},
      {{{"tukang", {{{"id", "tk-budi"}, {"lembur", "x"}}}}},
       "Lembur per jam tukang harus angka lebih dari 0 (atau kosongkan).", "", nullptr},
      {{{"tukang", {{{"id", "tk-budi"}, {"upah", "175.000"}, {"lembur", 25000}}}}}, "",
       "SELECT upah, lembur FROM tukang WHERE id = 'tk-budi'", {{"upah", 175000.0}, {"lembur", 25000.0}}},
  };
  for (const auto& k : kasus) {
    // Names the failing row in the test output, since the rows share one loop.
    SCOPED_TRACE(k.args.dump());
    // The saves are upserts, so without this reset a row could pass on what an earlier row left
    // behind.
    sql("DELETE FROM keu_atur; DELETE FROM upah_keahlian; UPDATE tukang SET upah = NULL, lembur = NULL");
    json args = k.args;
    args["proyek_id"] = "p1";
    if (!k.tolakan.empty()) {
      EXPECT_EQ(tolak(upah_atur_simpan, args), k.tolakan);
      // Counts cannot be negative, so a sum of 0 shows that both tables are empty.
      EXPECT_EQ(hitung("SELECT count(*) FROM keu_atur") + hitung("SELECT count(*) FROM upah_keahlian"), 0);
      continue;
    }
    EXPECT_EQ(ok(upah_atur_simpan, args), (json{{"ok", true}}));
    json r = satu(k.tanya);
    // A single column is unwrapped so that harap can be a bare number; two columns stay an object
    // keyed by column name. A null result has size 0 and passes through, which the row with
    // "Mandor" in place of an array relies on.
    if (r.size() == 1) r = r.begin().value();
    EXPECT_EQ(r, k.harap);
  }
  EXPECT_EQ(tolak(upah_atur_simpan, json::object()), "Proyek wajib diisi.");
}

// Runs in steps that build on each other: store rates, clear them with empty fields, set a known
// state, then send a save that is refused near its end and check that the known state is still
// there.
TEST_F(Atur, KosongkanMenghapusDanTolakanMembatalkanSemua) {
  ok(upah_atur_simpan, {{"proyek_id", "p1"},
                        {"keahlian", {{{"keahlian", "Pekerja"}, {"harian", 100000}}}},
                        {"tukang", {{{"id", "tk-budi"}, {"upah", 170000}, {"lembur", 20000}}}}});
  // An empty daily rate removes the trade's row without looking at the
  // overtime; empty fields clear the worker's own rates.
  ok(upah_atur_simpan, {{"proyek_id", "p1"},
                        {"keahlian", {{{"keahlian", "Pekerja"}, {"harian", ""}, {"lembur", "rusak"}}}},
                        {"tukang", {{{"id", "tk-budi"}, {"upah", ""}, {"lembur", nullptr}}}}});
  EXPECT_EQ(hitung("SELECT count(*) FROM upah_keahlian"), 0);
  EXPECT_EQ(satu("SELECT upah, lembur FROM tukang WHERE id = 'tk-budi'"), (json{{"upah", nullptr}, {"lembur", nullptr}}));

  // The starting state differs from the refused save in both settings (6 and on against 5 and
  // off), so a write that survived would show.
  ok(upah_atur_simpan, {{"proyek_id", "p1"}, {"hari_kerja", 6}, {"libur_otomatis", true}});
  // The bad value sits in the last of three trades. Both settings, Mandor and Pekerja pass their
  // checks before it, so the save has already written them when it is refused. "-" is neither
  // blank nor a number.
  EXPECT_EQ(tolak(upah_atur_simpan, {{"proyek_id", "p1"},
                                     {"hari_kerja", 5},
                                     {"libur_otomatis", false},
                                     {"keahlian",
                                      {{{"keahlian", "Mandor"}, {"harian", 200000}},
                                       {{"keahlian", "Pekerja"}, {"harian", 100000}},
                                       {{"keahlian", "Tukang las"}, {"harian", "-"}}}}}),
            "Upah harian Tukang las harus angka lebih dari 0 (atau kosongkan).");
  EXPECT_EQ(satu("SELECT hari_kerja, libur_otomatis FROM keu_atur"), (json{{"hari_kerja", 6}, {"libur_otomatis", 1}}));
  // The table was emptied by the clearing save above, so any row found here would be Mandor or
  // Pekerja from the refused one.
  EXPECT_EQ(hitung("SELECT count(*) FROM upah_keahlian"), 0);
}

// Picks a trade's entry out of the upah_atur result by its exact name; null when there is none.
json keahlian(const json& atur, const std::string& nama) {
  for (const auto& k : atur["keahlian"])
    if (k["keahlian"] == nama) return k;
  return nullptr;
}

TEST_F(Atur, TampilanUsulanDanLemburPp35) {
  // Each price row tests one rule of the proposal. L.01 begins with the trade's name but comes
  // before the equal name in L.03, and L.02 holds "operator" in mid-name. L.04 has a price of 0
  // and M.01 another jenis, so neither is proposed although their names are equal to a trade's.
  sql("INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES "
      "('p1', 'L.01', 'Tukang batu terampil', 'OH', 'A', 160000, '1'),"
      "('p1', 'L.02', 'Pembantu operator alat', 'OH', 'A', 140000, '1'),"
      "('p1', 'L.03', 'TUKANG BATU', 'OH', 'A', 150000, '1'),"
      "('p1', 'L.04', 'Pekerja', 'OH', 'A', 0, '1'),"
      "('p1', 'M.01', 'Mandor', 'OH', 'B', 999, '1');"
      "UPDATE tukang SET aktif = 0 WHERE id = 'tk-joko'");
  // 173000 keeps the figures whole: divided by 173 it is 1000, times 25 gives an hourly wage of
  // 25000, then 37500 and 50000 for the overtime hours.
  tarif("Tukang batu", 173000);
  json a = ok(upah_atur, {{"proyek_id", "p1"}});
  EXPECT_EQ(a["hari_kerja"], 6);
  EXPECT_EQ(a["libur_otomatis"], true);
  // The size and both ends pin the order of DAFTAR_KEAHLIAN; a trade added to that list changes
  // these expectations.
  ASSERT_EQ(a["keahlian"].size(), 10u);
  EXPECT_EQ(a["keahlian"][0]["keahlian"], "Mandor");
  EXPECT_EQ(a["keahlian"][9]["keahlian"], "Lainnya");

  json batu = keahlian(a, "Tukang batu");
  EXPECT_EQ(batu["usulan"], 150000.0);  // the equal name beats the earlier prefix
  EXPECT_EQ(batu["usulan_sumber"], "TUKANG BATU (L.03) harga dasar RAB");
  EXPECT_EQ(batu["lembur_pp35"], (json{{"sejam", 25000.0}, {"jam1", 37500.0}, {"jam2", 50000.0}}));
  EXPECT_EQ(keahlian(a, "Operator")["usulan_sumber"], "Pembantu operator alat (L.02) harga dasar RAB");
  // Mandor and Pekerja have price rows that the query filters out; Lainnya and Tukang besi match
  // no name. Without a stored daily rate there is no overtime figure either.
  for (const char* lain : {"Mandor", "Pekerja", "Lainnya", "Tukang besi"}) {
    SCOPED_TRACE(lain);
    EXPECT_EQ(keahlian(a, lain)["usulan"], nullptr);
    EXPECT_EQ(keahlian(a, lain)["lembur_pp35"], nullptr);
  }
  EXPECT_EQ(keahlian(a, "Pekerja")["tukang"], 1);  // the inactive worker is not counted
  ASSERT_EQ(a["tukang"].size(), 3u);
  EXPECT_EQ(a["tukang"][2]["id"], "tk-joko");  // … but listed, last
  EXPECT_EQ(a["tukang"][2]["aktif"], false);
  EXPECT_EQ(a["aturan"]["pph21"].get<std::string>().find("≤ Rp450.000") != std::string::npos, true);

  // A switch to five days changes the factor from 25 to 21 while the daily rate stays, so the
  // hourly wage falls from 25000 to 21000.
  ok(upah_atur_simpan, {{"proyek_id", "p1"}, {"hari_kerja", "5"}});
  a = ok(upah_atur, {{"proyek_id", "p1"}});
  EXPECT_EQ(a["hari_kerja"], 5);
  EXPECT_EQ(keahlian(a, "Tukang batu")["lembur_pp35"], (json{{"sejam", 21000.0}, {"jam1", 31500.0}, {"jam2", 42000.0}}));
}

TEST_F(Atur, TarifTiapTukang) {
  // The workers cover the mixes of own and trade rates: own daily rate only, own overtime only in
  // a trade without a rate, a trade name in the wrong case, an inactive worker with own overtime,
  // and a worker of another project.
  sql("INSERT INTO tukang(id, proyek_id, nama, keahlian, upah, lembur, aktif, dibuat) VALUES "
      "('tk-a', 'p1', 'A', 'Pekerja', 120000, NULL, 1, '1'),"
      "('tk-b', 'p1', 'B', 'Tukang las', NULL, 30000, 1, '1'),"
      "('tk-c', 'p1', 'C', 'pekerja', NULL, NULL, 1, '1'),"
      "('tk-d', 'p1', 'D', 'Pekerja', NULL, 15000, 0, '1'),"
      "('tk-e', 'p2', 'E', 'Pekerja', 100000, NULL, 1, '1')");
  tarif("Pekerja", 100000, 12000);
  auto t = tarif_upah_tukang(db, "p1");
  ASSERT_TRUE(t) << t.error();
  // Four workers added above and three from the fixture.
  EXPECT_EQ(t->size(), 7u);  // every worker of p1, none of p2
  // Stops the test here if the entry is empty, since the lines below read through it.
  ASSERT_TRUE(t->at("tk-a"));
  EXPECT_EQ(t->at("tk-a")->harian, 120000);
  EXPECT_EQ(t->at("tk-a")->lembur, 12000);  // own rate, the trade's overtime
  EXPECT_FALSE(t->at("tk-b"));              // own overtime alone is no rate
  EXPECT_FALSE(t->at("tk-c"));              // trades match case for case
  ASSERT_TRUE(t->at("tk-d"));               // inactive workers resolve too
  EXPECT_EQ(t->at("tk-d")->harian, 100000);
  // The worker's own 15000 goes before the trade's 12000, while the daily rate above still comes
  // from the trade.
  EXPECT_EQ(t->at("tk-d")->lembur, 15000);
  EXPECT_EQ(t->at("tk-d")->nama, "D");
  // at() throws for an unknown key, so this also shows that a worker without a rate keeps an
  // entry, an empty one.
  EXPECT_FALSE(t->at("tk-budi"));
}

}  // namespace
}  // namespace kestrova::uji
