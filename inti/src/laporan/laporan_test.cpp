/*
 * Checks how susun_laporan assembles a report from the answers of four injected operations and
 * from rows in the test database. The fakes in JALAN_UJI go through jalan_uji, which logs the call
 * in panggilan and fails when its name equals gagal_pada, so a test can assert both the merged
 * payload and the order of calls. Both variables are shared by the tests here, and the fixture
 * empties them before a test body runs.
 */
#include "inti/src/laporan/laporan.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inti/src/rab/cari.hpp"
#include "inti/src/rab/uji_bantu.hpp"

namespace kestrova {
namespace {

// A road that stands in for the dispatch: it answers fixed objects and
// writes every call down. The analyses' details are read by the report
// itself, from the stored rows.
std::vector<std::string> panggilan;
// Name of the operation that must fail; while it is empty no operation name matches it, so the
// normal answers are given.
std::string gagal_pada;

// The call is logged before the failure check, so a step that fails still appears as the last
// entry of panggilan.
HasilOperasi jalan_uji(Db& db, std::string_view nama, const json& args) {
  panggilan.push_back(std::string(nama) + " " + args.dump());
  if (nama == gagal_pada) return galat_pesan("Gagal " + std::string(nama) + ".");
  if (nama == "proyek.buka") {
    if (args.value("id", "") == "tidak-ada") return galat_pesan("Proyek tidak ditemukan.");
    // The extra key "lain" proves that the report picks named parts of this answer: it must be
    // absent from the nine keys checked below.
    return json{{"proyek", {{"id", args["id"]}}}, {"rab", {{"total", 1000.0}}}, {"lain", 1}};
  }
  if (nama == "harga.daftar") return json{{"harga", json::array({{{"kode", "L.01"}}})}};
  if (nama == "kebutuhan") return json{{"bahan", json::array()}};
  if (nama == "jadwal") return json{{"minggu", 0}};
  return galat_pesan("Operasi tidak dikenal.");
}
const JalanLaporan JALAN_UJI{
    [](Db& db, const json& a) { return jalan_uji(db, "proyek.buka", a); },
    [](Db& db, const json& a) { return jalan_uji(db, "harga.daftar", a); },
    [](Db& db, const json& a) { return jalan_uji(db, "kebutuhan", a); },
    [](Db& db, const json& a) { return jalan_uji(db, "jadwal", a); },
};

class Laporan : public uji::RuangKerja {
 protected:
  void SetUp() override {
    uji::RuangKerja::SetUp();
    panggilan.clear();
    gagal_pada.clear();
  }
};

TEST_F(Laporan, SembilanKunciDanAnalisaYangDipakai) {
  proyek("p1");
  bagian("b1", "p1", 1);
  ahsp("p1", "A.1");
  ahsp("p1", "A.2");  // in the project, used by no item
  harga("p1", "L.01", 100);
  komp("p1", "A.1", 1, "L.01", 2);
  item("i1", "p1", "b1", 1, "A.1", 3);
  item("i2", "p1", "b1", 2, "A.1", 4);
  item("i3", "p1", "b1", 3, nullptr, 1, 500);
  auto r = susun_laporan(db, {{"proyek_id", "p1"}}, JALAN_UJI);
  ASSERT_TRUE(r) << r.error();
  std::vector<std::string> kunci;
  for (const auto& [k, v] : r->items()) kunci.push_back(k);
  EXPECT_EQ(kunci, (std::vector<std::string>{"analisa", "harga", "ikk_efektif", "jadwal", "kebutuhan",
                                             "perusahaan", "proyek", "rab", "rincian"}));
  ASSERT_EQ((*r)["analisa"].size(), 1u);
  EXPECT_EQ((*r)["analisa"][0]["kode"], "A.1");
  // Items i1 and i2 use A.1, hence 2; i3 has no analysis. The base cost is coefficient 2 times
  // price 100, so 200.
  EXPECT_EQ((*r)["analisa"][0]["dipakai"], 2);
  EXPECT_EQ((*r)["analisa"][0]["dasar"], 200.0);
  EXPECT_TRUE((*r)["ikk_efektif"].is_null());  // missing in the project answer
  EXPECT_EQ((*r)["proyek"], (json{{"id", "p1"}}));
  EXPECT_EQ((*r)["rab"], (json{{"total", 1000.0}}));
  EXPECT_EQ((*r)["harga"], json::array({{{"kode", "L.01"}}}));
  EXPECT_EQ((*r)["rincian"], json::array());
  EXPECT_EQ((*r)["kebutuhan"], (json{{"bahan", json::array()}}));
  EXPECT_EQ((*r)["jadwal"], (json{{"minggu", 0}}));
  EXPECT_TRUE((*r)["perusahaan"].is_object());
  // The project is opened first, under the key "id"; the other operations receive "proyek_id".
  EXPECT_EQ(panggilan, (std::vector<std::string>{
                           R"(proyek.buka {"id":"p1"})",
                           R"(harga.daftar {"proyek_id":"p1"})", R"(kebutuhan {"proyek_id":"p1"})",
                           R"(jadwal {"proyek_id":"p1"})"}));
}

TEST_F(Laporan, TanpaAnalisa) {
  proyek("p1");
  bagian("b1", "p1", 1);
  item("i1", "p1", "b1", 1, nullptr, 1, 500);
  auto r = susun_laporan(db, {{"proyek_id", "p1"}}, JALAN_UJI);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["analisa"], json::array());
}

TEST_F(Laporan, GalatLangkahPertamaMenghentikan) {
  auto r = susun_laporan(db, json::object(), JALAN_UJI);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Proyek wajib diisi.");
  EXPECT_TRUE(panggilan.empty());

  r = susun_laporan(db, {{"proyek_id", "tidak-ada"}}, JALAN_UJI);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Proyek tidak ditemukan.");
  // One logged call means that the steps after the failed opening were not started.
  EXPECT_EQ(panggilan.size(), 1u);

  proyek("p1");
  for (auto langkah : {"harga.daftar", "kebutuhan", "jadwal"}) {
    panggilan.clear();
    gagal_pada = langkah;
    r = susun_laporan(db, {{"proyek_id", "p1"}}, JALAN_UJI);
    ASSERT_FALSE(r) << langkah;
    EXPECT_EQ(r.error(), "Gagal " + std::string(langkah) + ".");
    // The failing step is the last one logged, so nothing ran after it.
    EXPECT_TRUE(panggilan.back().starts_with(langkah));
  }
}

}  // namespace
}  // namespace kestrova
