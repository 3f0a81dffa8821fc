// The list of a project's change orders: the contract value now against
// the initial one, the history of the addenda in force per item.
#include <gtest/gtest.h>

#include "inti/src/cco/cco.hpp"
#include "inti/src/cco/uji_cco.hpp"

namespace kestrova {
namespace {

class Daftar : public uji::RuangCco {
 protected:
  json daftar() {
    auto r = cco_daftar(db, {{"proyek_id", "p1"}});
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  std::string gagal(const json& args) {
    auto r = cco_daftar(db, args);
    return r ? std::string("<berhasil>") : r.error();
  }
};

TEST_F(Daftar, TanpaUsulan) {
  // The estimate moved past the value recorded with the contract.
  sql("UPDATE kontrak SET nilai_awal = 2000000, mulai = '2026-01-05'");
  json d = daftar();
  EXPECT_EQ(d["cco"], json::array());
  EXPECT_EQ(d["riwayat"], json::object());
  EXPECT_NEAR(d["nilai_kontrak"].get<double>(), uji::TOTAL_AWAL, 1e-6);
  EXPECT_EQ(d["sub"], 2000000.0);
  EXPECT_EQ(d["kontrak_awal"], 2000000.0);
  EXPECT_NEAR(d["persen_dari_awal"].get<double>(), 11, 1e-9);
  EXPECT_EQ(d["waktu_hari"], 180);
  EXPECT_EQ(d["mulai"], "2026-01-05");

  sql("UPDATE kontrak SET waktu_hari = NULL, nilai_awal = 0");
  d = daftar();
  EXPECT_TRUE(d["waktu_hari"].is_null());
  EXPECT_EQ(d["persen_dari_awal"], 0.0);
}

TEST_F(Daftar, Penolakan) {
  EXPECT_EQ(gagal(json::object()), "Proyek wajib diisi.");
  EXPECT_EQ(gagal({{"proyek_id", "  "}}), "Proyek wajib diisi.");
  EXPECT_EQ(gagal({{"proyek_id", "tidak-ada"}}), "Perubahan kontrak dibuat setelah kontrak dicatat (tab Kontrak).");
  proyek("p2", 10, 11, 0, "penawaran");
  EXPECT_EQ(gagal({{"proyek_id", "p2"}}), "Perubahan kontrak dibuat setelah kontrak dicatat (tab Kontrak).");
  // One order that cannot be read fails the whole list.
  buat();
  simpan("cco-000000000000000000000001", {{"baris", json::array({{{"item_id", "i1"}, {"vol_baru", 120}}})}});
  sql("UPDATE cco_item SET vol_baru = 'banyak'");
  EXPECT_EQ(gagal({{"proyek_id", "p1"}}), "Galat database: tipe kolom vol_baru tidak cocok (TEXT)");
  sql("DELETE FROM cco_item; DELETE FROM kontrak");
  EXPECT_NE(gagal({{"proyek_id", "p1"}}).find("Galat database"), std::string::npos);
}

TEST_F(Daftar, RiwayatAddendumBerlaku) {
  // CCO-1 in force: i1 100 → 120, new work "Pagar".
  std::string c1 = buat("cco-000000000000000000000001");
  simpan(c1, {{"baris", json::array({{{"item_id", "i1"}, {"vol_baru", 120}},
                                     {{"baru", true}, {"uraian", "Pagar"}, {"satuan", "m"}, {"volume", 40},
                                      {"hs", 5000}, {"bagian_id", "b2"}}})}});
  berlakukan(c1);
  // CCO-2 rejected, though it names i1.
  std::string c2 = buat("cco-000000000000000000000002");
  simpan(c2, {{"baris", json::array({{{"item_id", "i1"}, {"vol_baru", 999}}})}});
  status(c2, "ditolak");
  // CCO-3 in force: i1 120 → 90.
  std::string c3 = buat("cco-000000000000000000000003");
  simpan(c3, {{"baris", json::array({{{"item_id", "i1"}, {"vol_baru", 90}}})}});
  berlakukan(c3);
  // CCO-4 still a draft on i2.
  std::string c4 = buat("cco-000000000000000000000004");
  simpan(c4, {{"baris", json::array({{{"item_id", "i2"}, {"vol_baru", 10}}})}});

  json d = daftar();
  ASSERT_EQ(d["cco"].size(), 4u);
  std::vector<std::pair<int, std::string>> urut;
  for (const auto& c : d["cco"]) urut.emplace_back(c["nomor"].get<int>(), c["status"].get<std::string>());
  EXPECT_EQ(urut, (std::vector<std::pair<int, std::string>>{
                      {1, "berlaku"}, {2, "ditolak"}, {3, "berlaku"}, {4, "draf"}}));
  // Each element is the order's full view.
  EXPECT_EQ(d["cco"][3], baca(c4));

  const std::string pagar = satu("SELECT item_baru_id FROM cco_item WHERE uraian = 'Pagar'")["item_baru_id"];
  EXPECT_EQ(d["riwayat"],
            (json{{"i1", {{{"cco", 1}, {"vol_lama", 100.0}, {"vol_baru", 120.0}},
                          {{"cco", 3}, {"vol_lama", 120.0}, {"vol_baru", 90.0}}}},
                  {pagar, {{{"cco", 1}, {"vol_lama", 0.0}, {"vol_baru", 40.0}}}}}));

  // The contract now holds both addenda: i1 at 90, the fence at 200,000.
  const double sub = 90 * 10000 + 50 * 20000 + 40 * 5000;
  EXPECT_NEAR(d["sub"].get<double>(), sub, 1e-6);
  EXPECT_NEAR(d["nilai_kontrak"].get<double>(), sub * 1.11, 1e-6);
  EXPECT_NEAR(d["persen_dari_awal"].get<double>(), (sub * 1.11 - uji::TOTAL_AWAL) / uji::TOTAL_AWAL * 100, 1e-9);
}

}  // namespace
}  // namespace kestrova
