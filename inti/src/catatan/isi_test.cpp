// Contents by kind, the test verdict against typed or planned limits, and
// the NCR that a failing test opens.
#include <gtest/gtest.h>

#include "inti/src/catatan/uji_catatan.hpp"

namespace kestrova::uji {
namespace {

// Adds two test plans to the shared register fixture: one in p1 with a minimum of 20 MPa and no
// maximum, and one in p2 that serves to show that a plan of another project is refused.
class Isi : public Register {
 protected:
  void SetUp() override {
    Register::SetUp();
    rencana("ru-00001", "p1", "i1", "Kuat tekan beton (silinder)", 5, 1, 20, nullptr, "MPa");
    rencana("ru-00002", "p2", "j1", "Kepadatan", nullptr, 0, 95, nullptr, "%");
  }
  // Returns the stored object or the refusal as one text, so a single table can list both
  // outcomes. The project is fixed to p1, which makes ru-00002 a foreign plan.
  std::string sah(const std::string& jenis, const json& isi) {
    auto r = isi_catatan_sah(db, "p1", jenis, isi);
    return r ? r->dump() : r.error();
  }
};

// Runs isi_catatan_sah directly, without saving a note, so that only the checking and normalising
// of the contents is under test.
TEST_F(Isi, PerJenis) {
  struct Kasus {
    std::string jenis;
    json isi;
    std::string hasil;  // the stored object as JSON text, or the refusal
  };
  // The expected texts have their keys in alphabetical order because that is how the JSON library
  // writes objects. Normalised numbers appear as 20.0, whereas a field that was not checked keeps
  // its form, such as the -1 in the toolbox case.
  const std::vector<Kasus> kasus = {
      // not an object, and nulls dropped
      {"rfi", "teks", "{}"},
      {"rfi", json::array({1}), "{}"},
      {"ncr", nullptr, "{}"},
      {"instruksi", {{"dari", "Pengawas"}, {"no_surat", nullptr}}, R"({"dari":"Pengawas"})"},
      {"lain", {{"x", 1}, {"y", nullptr}}, R"({"x":1})"},
      {"k3", "teks", "Pilih kategori K3 (induksi, toolbox, inspeksi, insiden)."},
      {"uji", json::array(), "Isi jenis uji (atau pilih dari rencana uji)."},
      // drawing revision never below 0
      {"gambar", {{"revisi", -3}}, R"({"revisi":0.0})"},
      {"gambar", {{"revisi", "2,5"}}, R"({"revisi":2.5})"},
      {"gambar", {{"revisi", 0}}, R"({"revisi":0.0})"},
      {"gambar", {{"revisi", "A"}}, "Nomor revisi harus angka."},
      {"gambar", {{"revisi", nullptr}}, "{}"},
      // SCM stage 1 to 3
      {"scm", {{"tahap", "2"}}, R"({"tahap":2.0})"},
      {"scm", {{"tahap", 1.5}}, R"({"tahap":1.5})"},
      {"scm", {{"tahap", 4}}, "SCM tahap I, II, atau III."},
      {"scm", {{"tahap", "II"}}, "SCM tahap I, II, atau III."},
      {"scm", {{"tahap", 0}}, "SCM tahap I, II, atau III."},
      {"scm", {{"target", "Progres 40%"}}, R"({"target":"Progres 40%"})"},
      // safety: category, participants, incident severity and counts
      {"k3", {{"kategori", "Toolbox"}}, "Pilih kategori K3 (induksi, toolbox, inspeksi, insiden)."},
      {"k3", {{"kategori", "toolbox"}, {"peserta", "12"}}, R"({"kategori":"toolbox","peserta":12.0})"},
      {"k3", {{"kategori", "induksi"}, {"peserta", "dua"}}, "Jumlah peserta harus angka."},
      {"k3", {{"kategori", "inspeksi"}, {"peserta", -1}}, "Jumlah peserta tidak boleh negatif."},
      {"k3", {{"kategori", "toolbox"}, {"tingkat", "parah"}, {"korban", -1}},
       R"({"kategori":"toolbox","korban":-1,"tingkat":"parah"})"},
      {"k3", {{"kategori", "insiden"}, {"tingkat", "parah"}, {"korban", -1}},
       "Insiden: pilih tingkat (nyaris celaka sampai fatal)."},
      {"k3", {{"kategori", "insiden"}, {"tingkat", "berat"}, {"korban", -1}}, "korban tidak boleh negatif."},
      {"k3", {{"kategori", "insiden"}, {"tingkat", "berat"}, {"hari_hilang", "x"}}, "hari_hilang harus angka."},
      {"k3", {{"kategori", "insiden"}, {"tingkat", "sedang"}, {"korban", "1"}, {"hari_hilang", 2}},
       R"({"hari_hilang":2.0,"kategori":"insiden","korban":1.0,"tingkat":"sedang"})"},
      // tests: limits typed, both inclusive
      {"uji", {{"uji", "Slump"}, {"nilai", 18.5}, {"syarat_min", 20}},
       R"({"lulus":false,"lulus_dihitung":true,"nilai":18.5,"syarat_maks":null,"syarat_min":20.0,"uji":"Slump"})"},
      {"uji", {{"uji", "Slump"}, {"nilai", "20"}, {"syarat_min", 20}, {"syarat_maks", "25,0"}},
       R"({"lulus":true,"lulus_dihitung":true,"nilai":20.0,"syarat_maks":25.0,"syarat_min":20.0,"uji":"Slump"})"},
      {"uji", {{"uji", "Slump"}, {"nilai", 25}, {"syarat_maks", 25}, {"lulus", false}},
       R"({"lulus":true,"lulus_dihitung":true,"nilai":25.0,"syarat_maks":25.0,"syarat_min":null,"uji":"Slump"})"},
      {"uji", {{"uji", "Slump"}, {"nilai", 25.01}, {"syarat_maks", 25}},
       R"({"lulus":false,"lulus_dihitung":true,"nilai":25.01,"syarat_maks":25.0,"syarat_min":null,"uji":"Slump"})"},
      // no limits: the laboratory's verdict, or nothing to decide by
      {"uji", {{"uji", "Slump"}, {"nilai", 12}},
       "Isi nilai hasil dan syaratnya, atau pilih lulus / tidak lulus menurut laporan lab."},
      {"uji", {{"uji", "Slump"}, {"nilai", 12}, {"lulus", "false"}},
       "Isi nilai hasil dan syaratnya, atau pilih lulus / tidak lulus menurut laporan lab."},
      {"uji", {{"uji", "Slump"}, {"nilai", 12}, {"lulus", false}},
       R"({"lulus":false,"lulus_dihitung":false,"nilai":12.0,"syarat_maks":null,"syarat_min":null,"uji":"Slump"})"},
      {"uji", {{"uji", "Slump"}, {"syarat_min", 20}, {"lulus", true}, {"umur", "28"}},
       R"({"lulus":true,"lulus_dihitung":false,"syarat_maks":null,"syarat_min":20.0,"uji":"Slump","umur":28.0})"},
      {"uji", {{"uji", "Slump"}, {"nilai", "  "}, {"syarat_min", ""}, {"lulus", true}},
       R"({"lulus":true,"lulus_dihitung":false,"nilai":"  ","syarat_maks":null,"syarat_min":null,"uji":"Slump"})"},
      {"uji", {{"uji", "Slump"}, {"nilai", "abc"}}, "Nilai hasil uji harus angka."},
      {"uji", {{"uji", "Slump"}, {"syarat_min", "x"}}, "Syarat minimum harus angka."},
      {"uji", {{"uji", "Slump"}, {"syarat_maks", true}}, "Syarat maksimum harus angka."},
      {"uji", {{"uji", "Slump"}, {"umur", "lama"}, {"lulus", true}}, "Umur benda uji harus angka (hari)."},
      {"uji", {{"uji", "   "}, {"lulus", true}}, "Isi jenis uji (atau pilih dari rencana uji)."},
      // from the plan: its name, limits and unit unless the note has its own
      {"uji", {{"rencana_id", "ru-00001"}, {"nilai", 17.8}},
       R"j({"lulus":false,"lulus_dihitung":true,"nilai":17.8,"rencana_id":"ru-00001","satuan_nilai":"MPa",)j"
       R"j("syarat_maks":null,"syarat_min":20.0,"uji":"Kuat tekan beton (silinder)"})j"},
      {"uji", {{"rencana_id", "ru-00001"}, {"uji", "Kuat tekan kubus"}, {"nilai", 15}, {"syarat_maks", 16}},
       R"({"lulus":true,"lulus_dihitung":true,"nilai":15.0,"rencana_id":"ru-00001","satuan_nilai":"MPa",)"
       R"("syarat_maks":16.0,"syarat_min":null,"uji":"Kuat tekan kubus"})"},
      {"uji", {{"rencana_id", "ru-00001"}, {"uji", " "}, {"nilai", 25}},
       "Isi jenis uji (atau pilih dari rencana uji)."},
      {"uji", {{"rencana_id", "ru-00001"}, {"satuan_nilai", "kg/cm2"}, {"nilai", 25}},
       R"j({"lulus":true,"lulus_dihitung":true,"nilai":25.0,"rencana_id":"ru-00001","satuan_nilai":"kg/cm2",)j"
       R"j("syarat_maks":null,"syarat_min":20.0,"uji":"Kuat tekan beton (silinder)"})j"},
      {"uji", {{"rencana_id", "ru-tidak-ada"}, {"nilai", 25}}, "Rencana uji tidak ditemukan."},
      {"uji", {{"rencana_id", "ru-00002"}, {"nilai", 25}}, "Rencana uji bukan milik proyek ini."},
      {"uji", {{"rencana_id", ""}, {"uji", "Slump"}, {"lulus", true}},
       R"({"lulus":true,"lulus_dihitung":false,"rencana_id":"","syarat_maks":null,"syarat_min":null,"uji":"Slump"})"},
  };
  // The kind and input are printed on failure, as the cases carry no names of their own.
  for (const auto& k : kasus) EXPECT_EQ(sah(k.jenis, k.isi), k.hasil) << k.jenis << " " << k.isi.dump();
}

// Follows one failing test through repeated saves: the first opens its NCR, and neither saving it
// again nor a pass followed by another failure may add a second.
TEST_F(Isi, UjiGagalMembukaSatuNcr) {
  // One NCR entered by hand and three passing tests first.
  catat("mutu", "ncr", {{"judul", "Bekisting miring"}});
  // These use up UJI-001 to UJI-003, and the NCR entered by hand takes NCR-001. The numbers
  // expected below therefore prove that each kind is counted separately.
  for (int i = 0; i < 3; ++i) uji({{"uji", "Slump"}, {"lulus", true}}, {{"tanggal", "2026-03-01"}});
  // "17,8" is typed with a decimal comma and read as 17.8, below the plan's minimum of 20, so the
  // verdict is computed as a failure.
  json u = uji({{"rencana_id", "ru-00001"}, {"nilai", "17,8"}, {"lokasi", "Kolom K1"}}, {{"item_id", "i1"}});
  ASSERT_EQ(u["status"], "tidak lulus");
  ASSERT_EQ(u["nomor"], "UJI-004");
  // Saving it again, still failing, opens no second one.
  json u2 = ok("mutu.catatan_simpan", {{"proyek_id", "p1"}, {"id", u["id"]}, {"tanggal", "2026-03-05"},
                                        {"item_id", "i1"}, {"isi", u["isi"]}, {"_oleh", "Rina"}});
  json d = ok("mutu.catatan_daftar", {{"proyek_id", "p1"}, {"jenis", "ncr"}})["catatan"];
  // The one entered by hand and the one opened by the test.
  ASSERT_EQ(d.size(), 2u);
  // The list is ordered by date first, so the opened NCR is picked by its number rather than by
  // its position.
  const json& n = d[0]["nomor"] == "NCR-002" ? d[0] : d[1];
  EXPECT_EQ(n["nomor"], "NCR-002");
  // Name, unit and limit come from the plan, the value and place from the note; the number is
  // written back with a decimal comma.
  EXPECT_EQ(n["judul"], "UJI-004 Kuat tekan beton (silinder): 17,8 MPa (syarat ≥ 20) — Kolom K1");
  EXPECT_EQ(n["status"], "terbuka");
  EXPECT_EQ(n["terkait_id"], u["id"]);
  EXPECT_EQ(n["item_id"], "i1");
  // The date of the test, not the day on which the NCR was opened.
  EXPECT_EQ(n["tanggal"], "2026-03-05");
  EXPECT_EQ(n["isi"], json::object());
  EXPECT_EQ(n["pembuat"], "Rina");
  // The time in the history entry must equal the creation time, so the expected JSON is put
  // together from the note's own `dibuat`.
  EXPECT_EQ(n["riwayat"], json::parse(R"([{"catatan":"dibuka otomatis dari hasil uji tidak lulus","ke":"terbuka",
    "oleh":"Rina","waktu":")" + n["dibuat"].get<std::string>() + R"("}])"));
  EXPECT_EQ(u2["status"], "tidak lulus");

  // A pass later leaves the NCR; failing again opens no second one.
  json isi = u["isi"];
  // The stored contents still carry the minimum of 20, so 21 turns the verdict into a pass
  // although the old `lulus` is sent along as false.
  isi["nilai"] = 21;
  ok("mutu.catatan_simpan", {{"proyek_id", "p1"}, {"id", u["id"]}, {"tanggal", "2026-03-05"}, {"isi", isi}});
  // Below the minimum again. The NCR from the first failure still names this test, so simpan_ncr
  // returns without inserting.
  isi["nilai"] = 10;
  ok("mutu.catatan_simpan", {{"proyek_id", "p1"}, {"id", u["id"]}, {"tanggal", "2026-03-05"}, {"isi", isi}});
  // Counted in the table itself across all projects, so an NCR that had landed elsewhere would
  // show up too.
  EXPECT_EQ(hitung("SELECT count(*) FROM catatan WHERE jenis = 'ncr'"), 2);
}

// Checks the title for each form of the limit text that applies here: none, a range, and a maximum
// alone. The minimum alone is covered by the test above.
TEST_F(Isi, JudulNcr) {
  struct Kasus {
    json isi;
    std::string judul;
  };
  // The titles contain the test numbers, so the order of the cases matters: the first one saved
  // becomes UJI-001. The double space in the first title stands where the unit is missing.
  const std::vector<Kasus> kasus = {
      {{{"uji", "Slump"}, {"lulus", false}}, "UJI-001 Slump: tidak memenuhi  (syarat menurut laporan lab)"},
      {{{"uji", "Slump"}, {"nilai", 14}, {"syarat_min", 8}, {"syarat_maks", 12}, {"satuan_nilai", "cm"}},
       "UJI-002 Slump: 14 cm (syarat 8–12)"},
      {{{"uji", "Kadar air"}, {"nilai", 9.5}, {"syarat_maks", 8}, {"satuan_nilai", "%"}, {"lokasi", "STA 1+200"}},
       "UJI-003 Kadar air: 9,5 % (syarat ≤ 8) — STA 1+200"},
  };
  // Each case has to fail, or it opens no NCR: the first by the laboratory's verdict, the others
  // because 14 exceeds 12 and 9.5 exceeds 8.
  for (const auto& k : kasus) EXPECT_EQ(uji(k.isi)["status"], "tidak lulus");
  json d = ok("mutu.catatan_daftar", {{"proyek_id", "p1"}, {"jenis", "ncr"}})["catatan"];
  // Equal counts together with finding each distinct title below mean that there are no extra
  // NCRs, without relying on the order of the list.
  ASSERT_EQ(d.size(), kasus.size());
  std::vector<std::string> judul;
  for (const auto& n : d) judul.push_back(n["judul"]);
  for (const auto& k : kasus) EXPECT_NE(std::find(judul.begin(), judul.end(), k.judul), judul.end()) << k.judul;
}

TEST_F(Isi, NcrProyekLainTidakMenghalangi) {
  // A note of project p2 that names the test must not stop its NCR.
  json u = uji({{"uji", "Slump"}, {"lulus", true}});
  // Entered while the test still passes, so this note of p2 is the only one that names the test
  // when it later fails.
  catat("mutu", "ncr", {{"proyek_id", "p2"}, {"terkait_id", u["id"]}});
  json isi = u["isi"];
  // The contents hold no measured value, so the verdict is taken from this field and the save
  // counts as a failure.
  isi["lulus"] = false;
  ok("mutu.catatan_simpan", {{"proyek_id", "p1"}, {"id", u["id"]}, {"tanggal", "2026-03-05"}, {"isi", isi}});
  // Only p1 is counted, because the note in p2 is an NCR as well and would hide a missing one.
  EXPECT_EQ(hitung("SELECT count(*) FROM catatan WHERE jenis = 'ncr' AND proyek_id = 'p1'"), 1);
}

// A failing test and its NCR are saved together or not at all.
TEST_F(Isi, UjiYangNcrnyaGagalTidakTersimpan) {
  // Makes the database refuse NCR rows alone; the test's own row can still be inserted, so the
  // failure comes in the second half of the save.
  sql("CREATE TEMP TRIGGER tolak_ncr BEFORE INSERT ON catatan WHEN NEW.jenis = 'ncr' "
      "BEGIN SELECT RAISE(ABORT, 'ncr ditolak'); END");
  auto r = reg("mutu.catatan_simpan",
               {{"proyek_id", "p1"}, {"jenis", "uji"}, {"tanggal", "2026-03-05"}, {"isi", {{"uji", "Slump"}, {"lulus", false}}}});
  ASSERT_FALSE(r);
  // The trigger's message has to reach the caller, which shows that the save failed for this
  // reason and not because of its input.
  EXPECT_NE(r.error().find("ncr ditolak"), std::string::npos) << r.error();
  // No row at all may remain: the test's note has to be undone along with the refused NCR.
  EXPECT_EQ(hitung("SELECT count(*) FROM catatan"), 0);
}

}  // namespace
}  // namespace kestrova::uji
