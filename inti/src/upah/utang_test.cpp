#include <gtest/gtest.h>

#include "inti/src/upah/uji_borongan.hpp"

namespace kestrova::uji {
namespace {

// Attendance of p1, Pekerja at 100,000 while two vouchers were made, then
// 150,000; Tukang batu (Budi) has no rate.
//   lap-00 2026-04-27  Joko 1                      in voucher bon-lunas (paid, addition 1,000)
//   lap-0  2026-05-01  Slamet 1                    in voucher bon-draf (draft, addition 25,000)
//   lap-1  2026-05-04  Slamet 1 + 3 h, Budi 1
//   lap-2  2026-05-05  Joko 1 + 0.5 h, Budi 0.5
//   lap-4  2026-05-06  Budi 1
//   lap-3  2026-05-07  Joko 1                      report not approved
class Utang : public Borongan {
 protected:
  void SetUp() override {
    Borongan::SetUp();
    tarif("Pekerja", 100000);
    absen("lap-00", "2026-04-27", "tk-joko");
    bon("bon-lunas-01", "2026-04-27");
    absen("lap-0", "2026-05-01", "tk-slamet");
    bon("bon-draf-001", "2026-05-01");
    sql("UPDATE bon_upah SET status = 'dibayar' WHERE id = 'bon-lunas-01';"
        "UPDATE bon_upah_baris SET tambahan = 1000, tambahan_ket = 'makan' WHERE bon_id = 'bon-lunas-01';"
        "UPDATE bon_upah_baris SET tambahan = 25000, tambahan_ket = 'makan' WHERE bon_id = 'bon-draf-001'");
    tarif("Pekerja", 150000);
    absen("lap-1", "2026-05-04", "tk-slamet", 1, 3);
    absen("lap-1", "2026-05-04", "tk-budi");
    absen("lap-2", "2026-05-05", "tk-joko", 1, 0.5);
    absen("lap-2", "2026-05-05", "tk-budi", 0.5);
    absen("lap-4", "2026-05-06", "tk-budi");
    absen("lap-3", "2026-05-07", "tk-joko", 1, 0, "diajukan");
  }
  NilaiAbsensi nilai() {
    auto r = nilai_absensi(db, "p1");
    EXPECT_TRUE(r) << r.error();
    return r ? *r : NilaiAbsensi{};
  }
};

// The 6-day week values overtime at 25/173 of the daily wage per hour,
// the 5-day week at 21/173; a voucher's frozen value stands whatever the
// rate is now.
TEST_F(Utang, NilaiAbsensi) {
  const double slamet6 = 269219.65317919076, slamet5 = 250144.5086705202, joko6 = 166257.225433526;
  NilaiAbsensi n = nilai();
  ASSERT_EQ(n.per_laporan.size(), 5u);
  const char* urut[] = {"lap-0", "lap-00", "lap-1", "lap-2", "lap-4"};
  const double harap[] = {100000, 100000, slamet6, joko6, 0};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(n.per_laporan[i].first, urut[i]);
    EXPECT_NEAR(n.per_laporan[i].second, harap[i], 1e-6) << urut[i];
  }
  const json& s = n.ringkasan;
  EXPECT_EQ(s["dibon"], 200000.0);
  EXPECT_NEAR(s["belum_dibon"].get<double>(), slamet6 + joko6, 1e-6);
  EXPECT_EQ(s["hari_orang"], 6.5);
  EXPECT_EQ(s["tanpa_tarif"], json::array({"Tukang batu"}));
  EXPECT_EQ(s["tambahan"], 26000.0);

  sql("INSERT INTO keu_atur(proyek_id, hari_kerja) VALUES ('p1', 5)");
  n = nilai();
  EXPECT_NEAR(n.per_laporan[2].second, slamet5, 1e-6);
  // A typed overtime rate is used whatever the week.
  sql("UPDATE upah_keahlian SET lembur = 25000");
  n = nilai();
  EXPECT_NEAR(n.per_laporan[2].second, 150000 + 3 * 25000, 1e-6);
  EXPECT_NEAR(n.per_laporan[3].second, 150000 + 0.5 * 25000, 1e-6);

  // Nothing approved: empty, with the voucher additions still counted.
  sql("UPDATE lap_harian SET status = 'diajukan'");
  n = nilai();
  EXPECT_TRUE(n.per_laporan.empty());
  EXPECT_EQ(n.ringkasan, (json{{"dibon", 0.0}, {"belum_dibon", 0.0}, {"hari_orang", 0.0},
                               {"tanpa_tarif", json::array()}, {"tambahan", 26000.0}}));
}

// What is owed: unpaid vouchers at their gross, attendance in no voucher,
// approved claims at their amount due, a negative one lowering the total.
TEST_F(Utang, UtangUpah) {
  spk("spk-utang-001", {{{"item_id", "i-galian"}, {"harga", 1000}}}, {{"judul", "Galian"}, {"retensi", 5}});
  spk("spk-utang-002", {{{"item_id", "i-plester"}, {"harga", 100}}}, {{"judul", "Plester"}, {"rekanan_id", "rk-abadi"}});
  opname("opb-utang-001", "spk-utang-001");
  ubah_volume("opb-utang-001", {{{"item_id", "i-galian"}, {"volume", 4}}});
  setujui("opb-utang-001");  // due 4,000 less 200 retention
  opname("opb-utang-002", "spk-utang-002");
  ubah_volume("opb-utang-002", {{{"item_id", "i-plester"}, {"volume", 5}}});
  setujui("opb-utang-002");
  // Deductions written after approval into the frozen figure: due −700.
  sql("UPDATE opname_bor SET hitung = json_set(hitung, '$.tagihan', -700) WHERE id = 'opb-utang-002'");
  opname("opb-utang-003", "spk-utang-002");  // a draft is not owed yet
  ubah_volume("opb-utang-003", {{{"item_id", "i-plester"}, {"volume", 9}}});
  opname("opb-utang-004", "spk-utang-001");
  ubah_volume("opb-utang-004", {{{"item_id", "i-galian"}, {"volume", 5}}});
  setujui("opb-utang-004");
  sql("UPDATE opname_bor SET status = 'dibayar' WHERE id = 'opb-utang-004'");

  auto r = utang_upah(db, "p1");
  ASSERT_TRUE(r) << r.error();
  const double belum = 269219.65317919076 + 166257.225433526;
  EXPECT_EQ((*r)["bon"], (json{{{"id", "bon-draf-001"}, {"nomor", 2}, {"status", "draf"}, {"bruto", 125000.0},
                                {"dibayar", 125000.0}, {"sd", "2026-05-01"}}}));
  json o = (*r)["opname"];
  std::sort(o.begin(), o.end(), [](const json& a, const json& b) { return a["id"] < b["id"]; });
  EXPECT_EQ(o, (json{{{"id", "opb-utang-001"}, {"nomor", 1}, {"borongan", "Galian"}, {"rekanan", "Mandor Tono"},
                      {"tagihan", 3800.0}},
                     {{"id", "opb-utang-002"}, {"nomor", 1}, {"borongan", "Plester"}, {"rekanan", "CV Abadi"},
                      {"tagihan", -700.0}}}));
  EXPECT_NEAR((*r)["absensi_belum_dibon"].get<double>(), belum, 1e-6);
  EXPECT_NEAR((*r)["total"].get<double>(), 125000 + belum + 3800 - 700, 1e-6);

  // All paid, no claim approved, all attendance in vouchers: nothing owed.
  sql("UPDATE bon_upah SET status = 'dibayar'; UPDATE opname_bor SET status = 'dibayar';"
      "DELETE FROM lap_harian WHERE id NOT IN ('lap-00', 'lap-0')");
  r = utang_upah(db, "p1");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, (json{{"bon", json::array()}, {"opname", json::array()}, {"absensi_belum_dibon", 0.0},
                      {"total", 0.0}}));
  EXPECT_EQ(*utang_upah(db, "p2"), *r);
}

// The approved claims are read together from their frozen calculations;
// a claim without a readable one is computed as the claim view computes it.
// Either way each row is what that view says of the claim.
TEST_F(Utang, OpnameSamaDenganBacaanTiapKlaim) {
  spk("spk-utang-001", {{{"item_id", "i-galian"}, {"harga", 1000}}}, {{"judul", "Galian"}, {"retensi", 5}});
  spk("spk-utang-002", {{{"item_id", "i-plester"}, {"harga", 100}}}, {{"judul", "Plester"}, {"rekanan_id", "rk-abadi"}});
  const std::vector<std::pair<std::string, std::string>> klaim = {
      {"opb-beku-001", "spk-utang-001"}, {"opb-rusak-01", "spk-utang-002"}, {"opb-kosong-1", "spk-utang-001"},
      {"opb-larik-01", "spk-utang-002"}, {"opb-draf-001", "spk-utang-001"}};
  double volume = 2;
  int hari = 10;
  for (const auto& [id, spk_id] : klaim) {
    opname(id, spk_id, "2026-05-" + std::to_string(++hari));
    ubah_volume(id, {{{"item_id", spk_id == "spk-utang-001" ? "i-galian" : "i-plester"}, {"volume", volume += 1.5}}});
    if (id != "opb-draf-001") setujui(id);
  }
  sql("UPDATE opname_bor SET hitung = '{\"tagihan\":' WHERE id = 'opb-rusak-01';"
      "UPDATE opname_bor SET hitung = NULL WHERE id = 'opb-kosong-1';"
      "UPDATE opname_bor SET hitung = '[1]' WHERE id = 'opb-larik-01';"
      "UPDATE opname_bor SET hitung = json_set(hitung, '$.tagihan', 1234.5) WHERE id = 'opb-beku-001'");
  auto lama = [&] {
    json hasil = json::array();
    auto ids = db.semua("SELECT id FROM opname_bor WHERE proyek_id = 'p1' AND status = 'disetujui'");
    EXPECT_TRUE(ids) << ids.error();
    for (const auto& k : *ids) {
      auto r = hitung_opname_borongan(db, {{"id", k["id"]}});
      EXPECT_TRUE(r) << r.error();
      const json& h = (*r)["hitung"];
      hasil.push_back({{"id", k["id"]},
                       {"nomor", (*r)["nomor"]},
                       {"borongan", (*r)["borongan"]["judul"]},
                       {"rekanan", (*r)["borongan"]["rekanan"]},
                       {"tagihan", h.is_object() && h.value("tagihan", json()).is_number() ? h["tagihan"] : json(0.0)}});
    }
    return hasil;
  };
  auto r = utang_upah(db, "p1");
  ASSERT_TRUE(r) << r.error();
  const json harap = lama();
  ASSERT_EQ(harap.size(), 4u);
  EXPECT_EQ((*r)["opname"], harap);
  EXPECT_EQ((*r)["opname"][0]["tagihan"], 1234.5);
  // Frozen figures of odd shapes read as their parsed tree reads.
  for (const char* hitung : {R"({"tagihan":{"x":1},"item":[{"tagihan":9}]})", R"({"tagihan":"5","tagihan":7})",
                             R"({"tagihan":7,"tagihan":null})", R"({"item":[],"tagihan":-0})", R"({"tagihan":1e999})"}) {
    SCOPED_TRACE(hitung);
    sql("UPDATE opname_bor SET hitung = '" + std::string(hitung) + "' WHERE id = 'opb-larik-01'");
    auto u = utang_upah(db, "p1");
    ASSERT_TRUE(u) << u.error();
    EXPECT_EQ((*u)["opname"], lama());
  }

  // A claim whose contract is gone fails the figure as its own view fails.
  sql("PRAGMA foreign_keys = OFF; UPDATE opname_bor SET borongan_id = 'spk-hilang' WHERE id = 'opb-beku-001';"
      "PRAGMA foreign_keys = ON");
  r = utang_upah(db, "p1");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), hitung_opname_borongan(db, {{"id", "opb-beku-001"}}).error());
}

// An attendance row whose worker row is gone fails the whole figure.
TEST_F(Utang, AbsensiTanpaTukangMenggagalkan) {
  sql("PRAGMA foreign_keys = OFF; DELETE FROM tukang WHERE id = 'tk-budi'; PRAGMA foreign_keys = ON");
  auto r = utang_upah(db, "p1");
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().starts_with("Galat database")) << r.error();
}

}  // namespace
}  // namespace kestrova::uji
