// The weekly and monthly recap: its periods, progress against the
// schedule, the reports counted, workforce and rain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inti/src/lapangan/uji_lapangan.hpp"
#include "inti/src/rab/jadwal.hpp"

namespace kestrova {
namespace {

class Rekap : public uji::Lapangan {
 protected:
  void SetUp() override {
    uji::Lapangan::SetUp();
    // i1 in weeks 1-2, i2 in weeks 3-4: the plan reaches 100 in week 4.
    sql("UPDATE item SET mulai = 1, durasi = 2 WHERE id = 'i1'; UPDATE item SET mulai = 3, durasi = 2 WHERE id = "
        "'i2'");
  }
  json rekap(json args) {
    args["proyek_id"] = "p1";
    auto r = teks_ke_json<lapangan_rekap_teks>(db, args);
    EXPECT_TRUE(r) << r.error() << " " << args.dump();
    return r ? *r : json();
  }
  std::string tolakan(json args) {
    args["proyek_id"] = "p1";
    auto r = teks_ke_json<lapangan_rekap_teks>(db, args);
    return r ? "(diterima) " + r->dump() : r.error();
  }
  json item_rekap(const json& r, const std::string& id) {
    for (const auto& b : r["bagian"])
      for (const auto& i : b["item"])
        if (i["id"] == id) return i;
    return json();
  }
  json jadwal() { return *baca_jadwal(db, {{"proyek_id", "p1"}}); }
};

TEST_F(Rekap, Periode) {
  struct Kasus {
    std::string hari_ini;  // empty: the fixture's 11 March 2026
    json args;
    json ke;
    std::string judul, dari, sampai, galat;
  };
  const std::string MULAI_1 = "Minggu ke- mulai dari 1.";
  const std::vector<Kasus> kasus = {
      {"", {{"ke", 1}}, 1, "Minggu ke-1", "2026-03-02", "2026-03-08", ""},
      {"2026-02-27", json::object(), 1, "Minggu ke-1", "2026-03-02", "2026-03-08", ""},
      {"2026-01-01", json::object(), 1, "Minggu ke-1", "2026-03-02", "2026-03-08", ""},
      {"2026-03-09", json::object(), 2, "Minggu ke-2", "2026-03-09", "2026-03-15", ""},
      {"", json::object(), 2, "Minggu ke-2", "2026-03-09", "2026-03-15", ""},
      {"", {{"ke", 0}}, nullptr, "", "", "", MULAI_1},
      {"", {{"ke", -3}}, nullptr, "", "", "", MULAI_1},
      {"", {{"ke", 0.9}}, nullptr, "", "", "", MULAI_1},
      {"", {{"ke", 2.7}}, 2, "Minggu ke-2", "2026-03-09", "2026-03-15", ""},
      {"", {{"ke", "3"}}, 3, "Minggu ke-3", "2026-03-16", "2026-03-22", ""},
      {"", {{"ke", "abc"}}, 2, "Minggu ke-2", "2026-03-09", "2026-03-15", ""},
      {"", {{"ke", 520}}, 520, "Minggu ke-520", "2036-02-11", "2036-02-17", ""},
      // every other jenis is a week
      {"", {{"jenis", "Bulan"}, {"ke", 1}}, 1, "Minggu ke-1", "2026-03-02", "2026-03-08", ""},
      // a huge week number saturates and is refused, never wrapped around
      {"", {{"ke", 1e300}}, nullptr, "", "", "",
       "Minggu ke-9223372036854775807 jatuh di luar tanggal yang bisa dihitung (tahun 0000–9999)."},
      {"", {{"ke", 600000}}, nullptr, "", "", "",
       "Minggu ke-600000 jatuh di luar tanggal yang bisa dihitung (tahun 0000–9999)."},
      {"", {{"ke", -1e300}}, nullptr, "", "", "", MULAI_1},
      // months
      {"", {{"jenis", "bulan"}, {"ke", "2027-02"}}, "2027-02", "Bulan Februari 2027", "2027-02-01", "2027-02-28", ""},
      {"", {{"jenis", "bulan"}, {"ke", "2028-02"}}, "2028-02", "Bulan Februari 2028", "2028-02-01", "2028-02-29", ""},
      {"", {{"jenis", "bulan"}, {"ke", "2026-12"}}, "2026-12", "Bulan Desember 2026", "2026-12-01", "2026-12-31", ""},
      {"", {{"jenis", "bulan"}, {"ke", "9999-12"}}, "9999-12", "Bulan Desember 9999", "9999-12-01", "9999-12-31", ""},
      // the start month begins on the start day; before the start the
      // period is empty
      {"", {{"jenis", "bulan"}, {"ke", "2026-03"}}, "2026-03", "Bulan Maret 2026", "2026-03-02", "2026-03-31", ""},
      {"", {{"jenis", "bulan"}, {"ke", "2026-01"}}, "2026-01", "Bulan Januari 2026", "2026-03-02", "2026-01-31", ""},
      // no month text: the month of today, or of the start while before it
      {"2026-05-20", {{"jenis", "bulan"}}, "2026-05", "Bulan Mei 2026", "2026-05-01", "2026-05-31", ""},
      {"2026-01-10", {{"jenis", "bulan"}, {"ke", 5}}, "2026-03", "Bulan Maret 2026", "2026-03-02", "2026-03-31", ""},
      {"", {{"jenis", "bulan"}, {"ke", "2024-13"}}, nullptr, "", "", "", "Tanggal \"2024-13-01\" tidak valid."},
      {"", {{"jenis", "bulan"}, {"ke", "2024-05-15"}}, nullptr, "", "", "", "Tanggal \"2024-05-15-01\" tidak valid."},
      {"", {{"jenis", "bulan"}, {"ke", "2024-5"}}, nullptr, "", "", "",
       "Bulan \"2024-5\" tidak valid; tulis TTTT-BB (misalnya 2024-05)."},
      {"", {{"jenis", "bulan"}, {"ke", "024-05"}}, nullptr, "", "", "",
       "Bulan \"024-05\" tidak valid; tulis TTTT-BB (misalnya 2024-05)."},
  };
  for (const auto& k : kasus) {
    if (!k.hari_ini.empty()) hari_ini_tanggal(k.hari_ini);
    std::string arti = k.hari_ini + " " + k.args.dump();
    if (!k.galat.empty()) {
      EXPECT_EQ(tolakan(k.args), k.galat) << arti;
    } else {
      json r = rekap(k.args);
      EXPECT_EQ(r["ke"], k.ke) << arti;
      EXPECT_EQ(r["judul"], k.judul) << arti;
      EXPECT_EQ(r["dari"], k.dari) << arti;
      EXPECT_EQ(r["sampai"], k.sampai) << arti;
      EXPECT_EQ(r["mulai"], "2026-03-02") << arti;
      EXPECT_EQ(r["jenis"], k.args.value("jenis", "minggu")) << arti;
    }
    atur_jam_uji(*tanggal_ke_hari("2026-03-10") * 86'400'000 + 20 * 3'600'000);
  }
}

TEST_F(Rekap, Penolakan) {
  EXPECT_EQ(teks_ke_json<lapangan_rekap_teks>(db, json::object()).error(), "Proyek wajib diisi.");
  EXPECT_EQ(teks_ke_json<lapangan_rekap_teks>(db, {{"proyek_id", "  "}}).error(), "Proyek wajib diisi.");
  sql("UPDATE kontrak SET mulai = ''");
  EXPECT_EQ(tolakan({{"ke", 1}}),
            "Tanggal mulai kerja (SPMK) belum diisi di tab Kontrak. Minggu ke- dihitung dari tanggal itu.");
  sql("UPDATE proyek SET tahap = 'penawaran'");
  EXPECT_EQ(tolakan({{"ke", 1}}), "Laporan lapangan dimulai setelah kontrak dicatat (tab Kontrak).");
}

TEST_F(Rekap, ProgresDanLaporanYangDihitung) {
  const json j = jadwal();
  const double b1 = j["item"][0]["bobot"], b2 = j["item"][1]["bobot"];
  ASSERT_GT(b1, 0);
  ASSERT_GT(b2, 0);
  // i1 (contract 10): 4 before week 2, 8 in week 2, so 12 > 10 at its end.
  lap("lap-a", "2026-03-04");
  vol("lap-a", "i1", 4);
  lap("lap-b", "2026-03-10");
  vol("lap-b", "i1", 8);
  vol("lap-b", "i2", 1);
  // Waiting, rejected and replaced reports of week 2 add no volume.
  lap("lap-c", "2026-03-11", "diajukan");
  vol("lap-c", "i2", 3);
  lap("lap-d", "2026-03-12", "ditolak", "{}", nullptr, 1);
  vol("lap-d", "i2", 3);
  lap("lap-e", "2026-03-13", "ditolak");
  vol("lap-e", "i2", 2);
  // Outside week 2.
  lap("lap-f", "2026-03-16");
  vol("lap-f", "i2", 1);

  json r = rekap({{"ke", 2}});
  EXPECT_EQ(r["laporan"], json({{"jumlah", 3}, {"disetujui", 1}, {"menunggu", 1}, {"ditolak", 1}}));
  json i1 = item_rekap(r, "i1"), i2 = item_rekap(r, "i2");
  EXPECT_EQ(i1["vol_kontrak"], 10.0);
  EXPECT_EQ(i1["vol_lalu"], 4.0);
  EXPECT_EQ(i1["vol_periode"], 8.0);
  EXPECT_EQ(i1["vol_kumulatif"], 12.0);
  EXPECT_EQ(i1["progres"], 100.0);
  EXPECT_EQ(i1["bobot_realisasi"], b1);
  EXPECT_EQ(i2["vol_kontrak"], 5.0);  // no contract volume: the estimate's
  EXPECT_EQ(i2["vol_kumulatif"], 1.0);
  EXPECT_DOUBLE_EQ(i2["progres"].get<double>(), 20.0);
  EXPECT_DOUBLE_EQ(r["realisasi"].get<double>(), b1 + 0.2 * b2);
  EXPECT_DOUBLE_EQ(r["realisasi_lalu"].get<double>(), 0.4 * b1);
  EXPECT_DOUBLE_EQ(r["realisasi_periode"].get<double>(), r["realisasi"].get<double>() - 0.4 * b1);
  // The plan of week 2 is i1's whole weight; the day before is week 1's.
  EXPECT_DOUBLE_EQ(r["rencana"].get<double>(), j["kumulatif"][1].get<double>());
  EXPECT_DOUBLE_EQ(r["rencana_lalu"].get<double>(), j["kumulatif"][0].get<double>());
  EXPECT_DOUBLE_EQ(r["deviasi"].get<double>(), r["realisasi"].get<double>() - r["rencana"].get<double>());
  EXPECT_EQ(r["lebih_kontrak"],
            json::parse(R"([{"no":"I.1","uraian":"Uraian i1","kumulatif":12.0,"vol_kontrak":10.0}])"))
      << r["lebih_kontrak"].dump();
  EXPECT_EQ(r["jadwal_lengkap"], true);
  EXPECT_EQ(r["bagian"][0]["nama"], "Struktur");

  // Week 1: nothing before the start day, no plan before it either.
  json w1 = rekap({{"ke", 1}});
  EXPECT_EQ(w1["rencana_lalu"], 0.0);
  EXPECT_EQ(w1["realisasi_lalu"], 0.0);
  EXPECT_DOUBLE_EQ(w1["realisasi"].get<double>(), 0.4 * b1);

  // A contract volume of 0 gives no progress and is flagged with any volume.
  sql("UPDATE item SET vol_kontrak = 0 WHERE id = 'i2'");
  r = rekap({{"ke", 2}});
  EXPECT_EQ(item_rekap(r, "i2")["progres"], 0.0);
  EXPECT_EQ(item_rekap(r, "i2")["bobot_realisasi"], 0.0);
  ASSERT_EQ(r["lebih_kontrak"].size(), 2u);
  EXPECT_EQ(r["lebih_kontrak"][1]["vol_kontrak"], 0.0);
  EXPECT_DOUBLE_EQ(r["realisasi"].get<double>(), b1);

  // A week beyond the schedule is judged against its last cumulative value;
  // a month at the week holding its last day.
  r = rekap({{"ke", 9}});
  EXPECT_EQ(r["rencana"], j["kumulatif"].back());
  EXPECT_EQ(r["rencana_lalu"], j["kumulatif"].back());
  r = rekap({{"jenis", "bulan"}, {"ke", "2026-03"}});
  EXPECT_EQ(r["rencana_lalu"], 0.0);
  EXPECT_EQ(r["rencana"], j["kumulatif"].back());  // 31 March lies in week 5
}

TEST_F(Rekap, JumlahMingguDanJadwalLengkap) {
  struct Kasus {
    json waktu_hari;
    json waktu_minggu;
    int64_t jumlah;
  };
  // The schedule here ends in week 4 unless the project's time is longer.
  const std::vector<Kasus> kasus = {
      {90, nullptr, 13}, {120, nullptr, 18}, {91, nullptr, 13}, {92, nullptr, 14},
      {90, 20, 20},      {0, nullptr, 4},    {nullptr, nullptr, 4}, {-5, 3, 4},
  };
  for (const auto& k : kasus) {
    ASSERT_TRUE(db.ubah("UPDATE kontrak SET waktu_hari = ?1", k.waktu_hari));
    ASSERT_TRUE(db.ubah("UPDATE proyek SET waktu_minggu = ?1", k.waktu_minggu));
    EXPECT_EQ(rekap({{"ke", 1}})["jumlah_minggu"], k.jumlah) << k.waktu_hari << " " << k.waktu_minggu;
  }
  sql("UPDATE item SET durasi = NULL WHERE id = 'i2'");
  EXPECT_EQ(rekap({{"ke", 1}})["jadwal_lengkap"], false);
}

TEST_F(Rekap, TenagaDanHujan) {
  sql("INSERT INTO tukang(id, proyek_id, nama, keahlian, dibuat) VALUES "
      "('tk-00000003', 'p1', 'Agus', 'Operator', '1'), ('tk-00000004', 'p1', 'Dedi', 'Tukang las', '1'), "
      "('tk-00000005', 'p1', 'Eko', 'Sopir', '1'), ('tk-00000006', 'p1', 'Fajar', 'Juru ukur', '1'), "
      "('tk-00000007', 'p1', 'Gani', 'Mandor', '1')");
  // Two approved reports of 9 March by different authors, both rainy.
  lap("lap-1", "2026-03-09", "disetujui", R"({"pagi":"cerah","siang":"hujan"})", nullptr, 0, "u1");
  absen("lap-1", "tk-00000002", 1, 2);
  absen("lap-1", "tk-00000003", 1);
  lap("lap-2", "2026-03-09", "disetujui", R"({"sore":"hujan"})", 1.5, 0, "u2");
  absen("lap-2", "tk-00000001", 1);
  absen("lap-2", "tk-00000004", 0.5, 1.5);
  absen("lap-2", "tk-00000005", 1);
  absen("lap-2", "tk-00000006", 1);
  // All clear but rain hours: a rain day.
  lap("lap-3", "2026-03-10", "disetujui", R"({"pagi":"cerah","siang":"cerah","sore":"cerah"})", 2);
  absen("lap-3", "tk-00000002", 0.5);
  absen("lap-3", "tk-00000007", 1);
  // Unreadable weather, no hours: dry.
  lap("lap-4", "2026-03-11", "disetujui", "hujan", nullptr);
  absen("lap-4", "tk-00000002", 1);
  // Rain of a waiting report does not count; nor its attendance.
  lap("lap-5", "2026-03-12", "diajukan", R"({"pagi":"hujan"})", 3);
  absen("lap-5", "tk-00000002", 1, 4);
  // Zero hours and "Hujan" in capitals are no rain.
  lap("lap-6", "2026-03-13", "disetujui", R"({"pagi":"Hujan"})", 0);

  json r = rekap({{"ke", 2}});
  EXPECT_EQ(r["hari_hujan"], 2);
  EXPECT_EQ(r["tanggal_hujan"], json({"2026-03-09", "2026-03-10"}));
  EXPECT_EQ(r["jam_hujan"], 3.5);
  EXPECT_EQ(r["lembur_jam"], 3.5);
  std::vector<std::string> urutan;
  for (const auto& t : r["tenaga"]) urutan.push_back(t["keahlian"]);
  EXPECT_EQ(urutan, (std::vector<std::string>{"Mandor", "Tukang batu", "Tukang las", "Pekerja", "Operator",
                                              "Juru ukur", "Sopir"}));
  json pekerja = r["tenaga"][3];
  EXPECT_EQ(pekerja["per_tanggal"], json({{"2026-03-09", 1.0}, {"2026-03-10", 0.5}, {"2026-03-11", 1.0}}));
  EXPECT_EQ(pekerja["jumlah"], 2.5);
  EXPECT_EQ(r["tenaga"][2]["jumlah"], 0.5);
  EXPECT_EQ(r["laporan"]["menunggu"], 1);

  // A week without approved attendance.
  r = rekap({{"ke", 1}});
  EXPECT_EQ(r["tenaga"], json::array());
  EXPECT_EQ(r["hari_hujan"], 0);
  EXPECT_EQ(r["tanggal_hujan"], json::array());
}

TEST(RencanaPadaHari, Kasus) {
  const int64_t m = 1000;
  const json k = {10, 40, 100};
  struct {
    json kumulatif;
    int64_t hari;
    double hasil;
  } kasus[] = {
      {k, m - 1, 0},           {k, m, 10},          {k, m + 6, 10}, {k, m + 7, 40}, {k, m + 20, 100},
      {k, m + 21, 100},        {k, m + 5000, 100},  {json::array(), m + 3, 0},
      {json({10, "x"}), m + 8, 0}, {json({10, nullptr}), m + 30, 0}, {json(nullptr), m, 0},
  };
  for (const auto& c : kasus) EXPECT_EQ(rencana_pada_hari(m, c.kumulatif, c.hari), c.hasil) << c.hari;
}

}  // namespace
}  // namespace kestrova
