#include "inti/src/pustaka/templat_data.hpp"

#include <gtest/gtest.h>

#include "inti/src/pustaka/pustaka.hpp"

namespace kestrova {
namespace {

TEST(ContohProyek, DaftarUntukDialog) {
  json d = daftar_contoh_proyek();
  json harap = json::array();
  const std::pair<const char*, const char*> nama[] = {
      {"r1", "Rumah Tinggal 1 Lantai Tipe 45"},
      {"r2", "Rumah Tinggal 2 Lantai ±90 m²"},
      {"gk2", "Gedung Kantor 2 Lantai ±300 m²"},
      {"rkb", "Ruang Kelas Baru 2 Lokal (±170 m²)"},
      {"rhb", "Rehabilitasi Gedung ±150 m² (Atap, Plafon, Lantai, Cat)"},
      {"mck", "Toilet Umum / MCK 4 Bilik (±24 m²)"},
      {"pgr", "Pagar Keliling 100 m dan Paving Halaman 400 m²"}};
  const int item[] = {71, 96, 93, 53, 39, 51, 20};
  for (std::size_t i = 0; i < 7; ++i)
    harap.push_back({{"id", nama[i].first}, {"nama", nama[i].second}, {"item", item[i]}});
  EXPECT_EQ(d, harap);
}

TEST(ContohProyek, BagianSetiapContoh) {
  const std::pair<const char*, std::vector<int>> bagian[] = {
      {"r1", {4, 6, 2, 11, 3, 9, 5, 3, 6, 12, 6, 4}},
      {"r2", {4, 7, 6, 13, 7, 9, 3, 9, 5, 3, 6, 14, 6, 4}},
      {"gk2", {4, 6, 6, 13, 7, 9, 3, 9, 5, 3, 6, 12, 6, 4}},
      {"rkb", {4, 6, 2, 12, 3, 7, 4, 3, 3, 5, 4}},
      {"rhb", {2, 7, 5, 3, 2, 5, 8, 3, 4}},
      {"mck", {2, 7, 9, 4, 3, 6, 3, 10, 7}},
      {"pgr", {2, 11, 7}}};
  auto ck = pustaka_sektor("ck");
  ASSERT_TRUE(ck && *ck);
  for (const auto& [kunci, n] : bagian) {
    const auto* c = cari_contoh_proyek(kunci);
    ASSERT_NE(c, nullptr) << kunci;
    std::vector<int> ada;
    for (const auto& b : c->bagian) {
      ada.push_back(static_cast<int>(b.item.size()));
      for (const auto& it : b.item) {
        // Every item names an analysis that the buildings library holds.
        EXPECT_NE(cari_entri_pustaka(**ck, it.kode), nullptr) << kunci << " " << it.kode;
        ASSERT_TRUE(it.uraian) << kunci << " " << it.kode;
        EXPECT_FALSE(it.uraian->empty());
        EXPECT_GT(it.volume, 0);
      }
    }
    EXPECT_EQ(ada, n) << kunci;
  }
  const auto* r1 = cari_contoh_proyek("r1");
  EXPECT_EQ(r1->bagian.front().nama, "Pekerjaan Persiapan");
  EXPECT_EQ(r1->bagian[5].nama, "Pekerjaan Kusen, Pintu, Jendela, dan Kunci");
  EXPECT_EQ(r1->bagian.back().nama, "Pekerjaan Pengecatan");
  EXPECT_EQ(r1->bagian[3].item[0].kode, "2.2.1.4.5");
  EXPECT_EQ(r1->bagian[3].item[0].uraian, "Beton sloof 15/20, f'c 20 MPa");
  EXPECT_EQ(r1->bagian[3].item[3].uraian, "Beton kolom 15/15, f'c 20 MPa");
  EXPECT_EQ(r1->bagian[1].item[0].volume, 21.6);
}

TEST(ContohProyek, KunciPersis) {
  EXPECT_EQ(cari_contoh_proyek("R1"), nullptr);
  EXPECT_EQ(cari_contoh_proyek(""), nullptr);
  EXPECT_EQ(cari_contoh_proyek("r1 "), nullptr);
  EXPECT_NE(cari_contoh_proyek("pgr"), nullptr);
}

TEST(ContohProyek, BacaLonggarDanUrutan) {
  json d = json::parse(R"({
    "zz": {"n": "Lain", "bag": []},
    "aa": {"n": 5, "bag": [["Bagian", [["1.1", "x"], [7, 2, 3], ["2.2", 1.5, "Uraian"]]], [3]]},
    "pgr": {"n": "Pagar", "ls": 1, "bag": "bukan larik"},
    "r1": {"n": "Rumah"}
  })");
  auto daftar = muat_contoh_proyek(d);
  ASSERT_EQ(daftar.size(), 4u);
  EXPECT_EQ(daftar[0].kunci, "r1");
  EXPECT_EQ(daftar[1].kunci, "pgr");
  EXPECT_EQ(daftar[2].kunci, "aa");  // unknown keys last, in byte order
  EXPECT_EQ(daftar[3].kunci, "zz");
  EXPECT_TRUE(daftar[1].bagian.empty());
  const auto& aa = daftar[2];
  EXPECT_EQ(aa.nama, "");
  ASSERT_EQ(aa.bagian.size(), 2u);
  EXPECT_EQ(aa.bagian[1].nama, "");
  EXPECT_TRUE(aa.bagian[1].item.empty());
  const auto& it = aa.bagian[0].item;
  ASSERT_EQ(it.size(), 3u);
  EXPECT_EQ(it[0].kode, "1.1");
  EXPECT_EQ(it[0].volume, 0);
  EXPECT_FALSE(it[0].uraian);
  EXPECT_EQ(it[1].kode, "");
  EXPECT_EQ(it[1].volume, 2);
  EXPECT_FALSE(it[1].uraian);
  EXPECT_EQ(it[2].uraian, "Uraian");
  EXPECT_EQ(aa.jumlah_item(), 3u);
}

}  // namespace
}  // namespace kestrova
