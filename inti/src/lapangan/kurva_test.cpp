// The realised S-curve and the critical-contract check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inti/src/lapangan/uji_lapangan.hpp"
#include "inti/src/rab/jadwal.hpp"

namespace kestrova {
namespace {

class Kurva : public uji::Lapangan {
 protected:
  void SetUp() override {
    uji::Lapangan::SetUp();
    sql("UPDATE item SET mulai = 1, durasi = 2 WHERE id = 'i1'; UPDATE item SET mulai = 3, durasi = 2 WHERE id = "
        "'i2'");
  }
  json kurva() {
    auto r = lapangan_kurva(db, {{"proyek_id", "p1"}});
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  json kritis() {
    auto r = scm_kritis(db, {{"proyek_id", "p1"}});
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  json jadwal() { return *baca_jadwal(db, {{"proyek_id", "p1"}}); }
};

TEST_F(Kurva, MingguBerjalanDiSekitarHariMulai) {
  struct Kasus {
    std::string hari_ini;
    int64_t minggu;
    size_t nilai;
  };
  const std::vector<Kasus> kasus = {
      // before the start the curve runs to the start day's week
      {"2026-02-10", -1, 1}, {"2026-02-20", 0, 1}, {"2026-02-23", 0, 1}, {"2026-02-24", 1, 1}, {"2026-02-27", 1, 1},
      {"2026-03-02", 1, 1},  {"2026-03-08", 1, 1}, {"2026-03-09", 2, 2}, {"2026-04-20", 8, 8},
  };
  for (const auto& k : kasus) {
    hari_ini_tanggal(k.hari_ini);
    json r = kurva();
    EXPECT_EQ(r["minggu_berjalan"], k.minggu) << k.hari_ini;
    EXPECT_EQ(r["realisasi"].size(), k.nilai) << k.hari_ini;
    EXPECT_EQ(r["mulai"], "2026-03-02");
    EXPECT_EQ(r["rencana"], jadwal()["kumulatif"]);
  }
  // Before week 1 there is nothing to judge.
  hari_ini_tanggal("2026-02-20");
  EXPECT_EQ(kritis(), json({{"ada", false}}));
  // Three days before the start, week 1 is judged with its whole plan.
  hari_ini_tanggal("2026-02-27");
  json k = kritis();
  EXPECT_EQ(k["minggu"], 1);
  EXPECT_EQ(k["realisasi"], 0.0);
  EXPECT_EQ(k["rencana"], jadwal()["kumulatif"][0]);
}

TEST_F(Kurva, RealisasiDariLaporanDisetujui) {
  const json j = jadwal();
  const double b1 = j["item"][0]["bobot"], b2 = j["item"][1]["bobot"];
  lap("lap-a", "2026-03-03");
  vol("lap-a", "i1", 4);
  lap("lap-b", "2026-03-10");
  vol("lap-b", "i1", 8);  // 12 of 10: no more than its whole weight
  vol("lap-b", "i2", 1);
  lap("lap-c", "2026-03-10", "diajukan");
  vol("lap-c", "i2", 4);
  lap("lap-d", "2026-03-10", "ditolak");
  vol("lap-d", "i2", 4);
  // A report dated after today reaches week 5; its date is the last day.
  lap("lap-e", "2026-03-30");
  vol("lap-e", "i2", 1);
  // A date that does not read never counts.
  lap("lap-f", "2026-03-xx");
  vol("lap-f", "i2", 3);

  json r = kurva();
  ASSERT_EQ(r["realisasi"].size(), 5u) << r.dump();
  EXPECT_EQ(r["minggu_berjalan"], 2);
  const std::vector<double> harap = {0.4 * b1, b1 + 0.2 * b2, b1 + 0.2 * b2, b1 + 0.2 * b2, b1 + 0.4 * b2};
  for (size_t i = 0; i < harap.size(); ++i) EXPECT_DOUBLE_EQ(r["realisasi"][i].get<double>(), harap[i]) << i;

  // Each week's value is the weekly recap's, to the last bit.
  for (int k = 1; k <= 5; ++k) {
    auto w = teks_ke_json<lapangan_rekap_teks>(db, {{"proyek_id", "p1"}, {"ke", k}});
    ASSERT_TRUE(w) << w.error();
    EXPECT_EQ((*w)["realisasi"], r["realisasi"][k - 1]) << k;
  }

  // Without a positive contract volume, or outside the schedule's items,
  // an item adds nothing.
  sql("UPDATE item SET vol_kontrak = 0 WHERE id = 'i1'");
  EXPECT_DOUBLE_EQ(kurva()["realisasi"][4].get<double>(), 0.4 * b2);

  // scm.kritis judges today's week, not the later one.
  EXPECT_EQ(kritis()["minggu"], 2);
}

// The curve weighs only the items a report names, in schedule order
// whatever order the reports name them in; every week is still the weekly
// recap's (which weighs every item) to the last bit.
TEST_F(Kurva, HanyaItemDilaporDalamUrutanJadwal) {
  // A section ahead of b1, so its items come first in the schedule; prices
  // whose weights are no short fractions, so that a sum in another order
  // would show in the last bits.
  bagian("b0", "p1", 0, "Persiapan");
  item("i3", "p1", "b0", 1, nullptr, 7, 333.3, 333.3);
  item("i4", "p1", "b0", 2, nullptr, 3, 77.7, 77.7);  // never reported
  item("i5", "p1", "b1", 3, nullptr, 9, 1111.1, 1111.1);
  item("i6", "p1", "b1", 4, nullptr, 2, 55.5, 55.5);
  sql("UPDATE item SET vol_kontrak = 0 WHERE id = 'i6'");  // reported, but no contract volume
  sql("UPDATE item SET mulai = 1, durasi = 3 WHERE id IN ('i3', 'i4', 'i5', 'i6')");
  proyek("p2", 10, 11, 0, "kontrak");
  bagian("b9", "p2", 1);
  item("lain", "p2", "b9", 1, nullptr, 5, 100, 100);
  lap("lap-a", "2026-03-02");
  vol("lap-a", "i5", 1.3);
  vol("lap-a", "i1", 2.9);
  vol("lap-a", "lain", 4);  // an item of another project's estimate
  lap("lap-b", "2026-03-09");
  vol("lap-b", "i3", 0.7);
  vol("lap-b", "i6", 1);
  vol("lap-b", "i1", 3.1);
  lap("lap-c", "2026-03-10");
  vol("lap-c", "i3", 2.2);
  vol("lap-c", "i5", 0);

  const json r = kurva();
  ASSERT_EQ(r["realisasi"].size(), 2u) << r.dump();
  for (int k = 1; k <= 2; ++k) {
    auto w = teks_ke_json<lapangan_rekap_teks>(db, {{"proyek_id", "p1"}, {"ke", k}});
    ASSERT_TRUE(w) << w.error();
    EXPECT_EQ((*w)["realisasi"].dump(), r["realisasi"][k - 1].dump()) << k;
  }
  const json j = jadwal();
  EXPECT_EQ(r["rencana"], j["kumulatif"]);
  auto bobot = [&](const char* id) {
    for (const auto& it : j["item"])
      if (it["id"] == id) return it["bobot"].get<double>();
    return -1.0;
  };
  // Week 2, in schedule order: i3 (2.9 of 7), i1 (6 of 10), i5 (1.3 of 9).
  EXPECT_EQ(r["realisasi"][1].get<double>(),
            bobot("i3") * (2.9 / 7) + bobot("i1") * (6.0 / 10) + bobot("i5") * (1.3 / 9));
}

TEST(NilaiKritis, Ambang) {
  struct Kasus {
    json rencana, realisasi, minggu_berjalan;
    std::string tingkat;  // empty: nothing to judge
    int64_t minggu = 0;
    double w = 0, y = 0;
    int batas = 0;
  };
  const std::vector<Kasus> kasus = {
      {{60}, {49.5}, 1, "kritis", 1, 60, 49.5, 10},
      {{60}, {54}, 1, "waspada", 1, 60, 54, 10},
      {{60}, {55}, 1, "normal", 1, 60, 55, 10},  // late by exactly half the limit
      {{60}, {50}, 1, "waspada", 1, 60, 50, 10},  // late by exactly the limit
      {{80}, {74.9}, 1, "kritis", 1, 80, 74.9, 5},
      {{80}, {77}, 1, "waspada", 1, 80, 77, 5},
      {{80}, {77.5}, 1, "normal", 1, 80, 77.5, 5},
      {{70}, {61}, 1, "waspada", 1, 70, 61, 10},  // 70 is still period I
      {{70.0001}, {61}, 1, "kritis", 1, 70.0001, 61, 5},
      {{50}, {60}, 1, "normal", 1, 50, 60, 10},
      // the week beyond the plan takes its last value; the current week
      // beyond the actual values the last of them
      {{10, 40}, {5, 10, 20}, 3, "kritis", 3, 40, 20, 10},
      {{10, 40, 60}, {5, 30}, 6, "waspada", 2, 40, 30, 10},
      {{10, 40, 60}, {5, 30, 55}, 2, "waspada", 2, 40, 30, 10},
      {{"x", 40}, {5, "y"}, 1, "normal", 1, 0, 5, 10},
      {{10}, {0}, 0, ""},
      {{10}, {0}, -2, ""},
      {{10}, {0}, 1.5, ""},
      {{10}, {0}, "1", ""},
      {json::array(), {0}, 1, ""},
      {nullptr, {0}, 1, ""},
      {{10}, json::array(), 1, ""},
  };
  for (const auto& k : kasus) {
    json r = nilai_kritis({{"rencana", k.rencana}, {"realisasi", k.realisasi}, {"minggu_berjalan", k.minggu_berjalan}});
    const std::string arti = k.rencana.dump() + " " + k.realisasi.dump() + " " + k.minggu_berjalan.dump();
    if (k.tingkat.empty()) {
      EXPECT_EQ(r, json({{"ada", false}})) << arti;
      continue;
    }
    EXPECT_EQ(r["ada"], true) << arti;
    EXPECT_EQ(r["tingkat"], k.tingkat) << arti;
    EXPECT_EQ(r["minggu"], k.minggu) << arti;
    EXPECT_EQ(r["rencana"], k.w) << arti;
    EXPECT_EQ(r["realisasi"], k.y) << arti;
    EXPECT_EQ(r["deviasi"], k.y - k.w) << arti;
    EXPECT_EQ(r["batas"], k.batas) << arti;
    EXPECT_EQ(r["periode"], k.batas == 10 ? "I (rencana 0–70%)" : "II (rencana 70–100%)") << arti;
  }
}

TEST(NilaiKritis, Keterangan) {
  auto teks = [](double w, double y) {
    return nilai_kritis({{"rencana", {1, w}}, {"realisasi", {0, y}}, {"minggu_berjalan", 2}})["keterangan"];
  };
  EXPECT_EQ(teks(60, 49.5),
            "Kontrak kritis: minggu ke-2 rencana 60,00% realisasi 49,50%, terlambat 10,50% (batas periode I "
            "(rencana 0–70%) 10%). PPK dapat memanggil rapat pembuktian (SCM); catat di register SCM.");
  EXPECT_EQ(teks(80, 77),
            "Waspada (peringatan dini aplikasi): minggu ke-2 terlambat 3,00% dari rencana; batas kontrak kritis "
            "periode II (rencana 70–100%) 5%.");
  EXPECT_EQ(teks(33.333, 40.126), "Minggu ke-2 rencana 33,33%, realisasi 40,13%.");
}

TEST_F(Kurva, ScmKritisDiProyek) {
  EXPECT_EQ(scm_kritis(db, json::object()).error(), "Proyek wajib diisi.");
  EXPECT_EQ(lapangan_kurva(db, json::object()).error(), "Proyek wajib diisi.");
  sql("INSERT INTO catatan(id, proyek_id, jenis, nomor, tanggal, status, dibuat, diubah) VALUES "
      "('c1', 'p1', 'scm', 'SCM-1', '2026-03-05', 'terbuka', '1', '1'), "
      "('c2', 'p1', 'scm', 'SCM-2', '2026-03-06', 'selesai', '1', '1'), "
      "('c3', 'p1', 'k3', 'K3-1', '2026-03-06', 'terbuka', '1', '1')");
  // Week 2 plans i1's whole weight; nothing is installed.
  json k = kritis();
  const double w = jadwal()["kumulatif"][1];
  EXPECT_EQ(k["minggu"], 2);
  EXPECT_EQ(k["rencana"], w);
  EXPECT_EQ(k["realisasi"], 0.0);
  EXPECT_EQ(k["tingkat"], w > 10 ? "kritis" : "normal");
  EXPECT_EQ(k["scm"], 2);
  EXPECT_EQ(k["acuan"],
            "SSUK (Peraturan LKPP 12/2021): periode I terlambat > 10%, periode II terlambat > 5%; kondisi melampaui "
            "tahun anggaran diperiksa sendiri.");
  lap("lap-a", "2026-03-05");
  vol("lap-a", "i1", 10);
  EXPECT_EQ(kritis()["tingkat"], "normal");

  // Without a start day: the curve's refusal; before the contract: nothing.
  sql("UPDATE kontrak SET mulai = ''");
  EXPECT_EQ(scm_kritis(db, {{"proyek_id", "p1"}}).error(),
            "Tanggal mulai kerja (SPMK) belum diisi di tab Kontrak. Minggu ke- dihitung dari tanggal itu.");
  sql("UPDATE proyek SET tahap = 'penawaran'");
  EXPECT_EQ(kritis(), json({{"ada", false}}));
  EXPECT_EQ(lapangan_kurva(db, {{"proyek_id", "p1"}}).error(),
            "Laporan lapangan dimulai setelah kontrak dicatat (tab Kontrak).");
}

}  // namespace
}  // namespace kestrova
