// The monthly safety recap: months from attendance and notes, severity
// counts, and the days without a serious incident.
#include <gtest/gtest.h>

#include "inti/src/catatan/uji_catatan.hpp"

namespace kestrova::uji {
namespace {

class K3 : public Register {
 protected:
  // Notes go in through the register's own save action, so the recap is tested on contents that
  // have passed its checks.
  json k3(const std::string& tanggal, const json& isi) {
    return catat("k3", "k3", {{"tanggal", tanggal}, {"isi", isi}});
  }
  json bulanan() { return jalan(k3_bulanan, {{"proyek_id", "p1"}}); }
};

TEST_F(K3, TanpaApaApa) {
  // An empty start date must act like a missing one, giving null instead of a day count.
  sql("UPDATE kontrak SET mulai = ''");
  json r = bulanan();
  EXPECT_EQ(r["bulan"], json::array());
  EXPECT_TRUE(r["hari_tanpa_insiden_serius"].is_null());
  EXPECT_TRUE(r["insiden_serius_terakhir"].is_null());
  EXPECT_EQ(r["tingkat"], json::parse(R"j([["nyaris","Nyaris celaka"],["ringan","Ringan (P3K)"],
    ["sedang","Sedang (perawatan medis)"],["berat","Berat (hilang hari kerja)"],["fatal","Fatal"]])j"));
  EXPECT_EQ(tolak(k3_bulanan, json::object()), "Proyek wajib diisi.");
  // Without a contract there is no start day to count from.
  sql("DELETE FROM kontrak");
  EXPECT_TRUE(bulanan()["hari_tanpa_insiden_serius"].is_null());
}

// Three months come from three different sources: attendance alone, notes alone, and a note whose
// category is not counted.
TEST_F(K3, BulanDariAbsensiDanCatatan) {
  // Today is pinned because the expected day count at the end depends on it.
  hari_ini_tanggal("2026-06-10");
  // April: approved attendance only (a waiting and a rejected report do not count).
  lap("lap-a1", "2026-04-02");
  // A full day and a half day add up to the 1.5 expected for April; the other two reports would
  // make it 3.5 if their status were ignored.
  absen("lap-a1", "tk-00000001", 1);
  absen("lap-a1", "tk-00000002", 0.5);
  lap("lap-a2", "2026-04-03", "diajukan");
  absen("lap-a2", "tk-00000001", 1);
  lap("lap-a3", "2026-04-04", "ditolak");
  absen("lap-a3", "tk-00000001", 1);
  // May: notes only.
  k3("2026-05-02", {{"kategori", "induksi"}, {"peserta", 12}});
  // No participant number: the induction is counted but adds nothing, so May has 2 inductions with
  // 12 participants.
  k3("2026-05-03", {{"kategori", "induksi"}});
  // The recap sums JSON numbers only, so the 8 expected below also shows that saving turned this
  // text into a number.
  k3("2026-05-04", {{"kategori", "toolbox"}, {"peserta", "8"}});
  k3("2026-05-05", {{"kategori", "inspeksi"}});
  k3("2026-05-06", {{"kategori", "insiden"}, {"tingkat", "ringan"}, {"korban", 1}});
  k3("2026-05-20", {{"kategori", "insiden"}, {"tingkat", "berat"}, {"korban", 2}, {"hari_hilang", 5}});
  k3("2026-05-07", {{"kategori", "insiden"}, {"tingkat", "ringan"}});
  // March: a category the recap does not know, stored before the check existed.
  json x = k3("2026-03-15", {{"kategori", "inspeksi"}});
  // Written straight to the table, since this category has to get past the checks made on saving.
  sql("UPDATE catatan SET isi = '{\"kategori\":\"lain\"}' WHERE id = '" + x["id"].get<std::string>() + "'");

  json r = bulanan();
  // March appears although nothing in it is counted, because reading a note's month is enough to
  // create it.
  ASSERT_EQ(r["bulan"].size(), 3u);
  const json& mar = r["bulan"][0];
  const json& apr = r["bulan"][1];
  const json& mei = r["bulan"][2];
  EXPECT_EQ(mar["bulan"], "2026-03");
  EXPECT_EQ(mar["nama"], "Maret 2026");
  EXPECT_EQ(mar["orang_hari"], 0);
  EXPECT_EQ(mar["inspeksi"], 0);
  EXPECT_EQ(apr["orang_hari"], 1.5);
  EXPECT_EQ(apr["insiden"], json::object());
  EXPECT_EQ(apr["induksi"], 0);
  EXPECT_EQ(mei["nama"], "Mei 2026");
  EXPECT_EQ(mei["orang_hari"], 0);
  EXPECT_EQ(mei["induksi"], 2);
  EXPECT_EQ(mei["induksi_peserta"], 12);
  EXPECT_EQ(mei["toolbox"], 1);
  EXPECT_EQ(mei["toolbox_peserta"], 8);
  EXPECT_EQ(mei["inspeksi"], 1);
  EXPECT_EQ(mei["insiden"], json({{"ringan", 2}, {"berat", 1}}));
  EXPECT_EQ(mei["korban"], 3);
  EXPECT_EQ(mei["hari_hilang"], 5);
  EXPECT_EQ(r["insiden_serius_terakhir"], "2026-05-20");
  // From 20 May to 10 June is 11 + 10 = 21 days. The minor incidents do not restart the count.
  EXPECT_EQ(r["hari_tanpa_insiden_serius"], 21);
}

// Each case pairs a day with at most one incident. From 2 March to 11 April is 40 days, which
// minor incidents and near misses leave alone, while a serious one on 1 April cuts it to 10. A day
// before the contract start, or an incident dated after today, gives 0.
TEST_F(K3, HariTanpaInsidenSerius) {
  struct Kasus {
    std::string hari_ini;
    json insiden;  // [date, severity] or null
    json hasil;
  };
  // The contract starts 2026-03-02.
  const std::vector<Kasus> kasus = {
      {"2026-04-11", nullptr, 40},
      {"2026-03-01", nullptr, 0},
      {"2026-04-11", json::array({"2026-04-01", "ringan"}), 40},
      {"2026-04-11", json::array({"2026-04-01", "nyaris"}), 40},
      {"2026-04-11", json::array({"2026-04-01", "sedang"}), 10},
      {"2026-04-11", json::array({"2026-04-01", "fatal"}), 10},
      {"2026-04-11", json::array({"2026-05-01", "berat"}), 0},
  };
  for (const auto& k : kasus) {
    // Without this, the incident of an earlier case would still set the reference date of the
    // next.
    sql("DELETE FROM catatan");
    hari_ini_tanggal(k.hari_ini);
    if (k.insiden.is_array())
      k3(k.insiden[0], {{"kategori", "insiden"}, {"tingkat", k.insiden[1]}});
    EXPECT_EQ(bulanan()["hari_tanpa_insiden_serius"], k.hasil) << k.hari_ini << " " << k.insiden.dump();
  }
}

}  // namespace
}  // namespace kestrova::uji
