/*
 * Tests the place list in two ways. The first two tests read the built-in list and hold it against
 * the built-in IKK table, checking counts, order, spelling and indexes, with a lookup by province
 * and place name as their shared helper. The other two call the builder directly with small texts
 * held in constants, one to trace a merge from input to result and one to check the exact error
 * text for damaged input. The builder takes its inputs as arguments, so those cases do not depend
 * on the built-in files.
 */
#include "inti/src/pustaka/wilayah.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>


namespace kestrova {
namespace {

// Matches both names exactly and returns a pointer into `t`, so the list must outlive it; null
// means that the province or the place is not there.
const TempatLokasi* cari(const std::vector<ProvinsiLokasi>& t, std::string_view prov, std::string_view nama) {
  for (const auto& p : t)
    if (p.nama == prov)
      for (const auto& x : p.tempat)
        if (x.nama == nama) return &x;
  return nullptr;
}

TEST(TabelLokasi, SemuaProvinsiDanKabupatenKota) {
  const auto& t = tabel_lokasi();
  const auto& ikk = tabel_ikk();
  ASSERT_EQ(t.size(), 38u);
  ASSERT_EQ(ikk.size(), 38u);
  std::size_t jumlah = 0;
  // One set for the whole country: a name that turns up in two provinces fails as well as one
  // repeated within a province.
  std::set<std::string> nama;
  for (std::size_t i = 0; i < t.size(); ++i) {
    EXPECT_EQ(t[i].nama, ikk[i].nama);  // the table's order of provinces
    EXPECT_FALSE(t[i].tempat.empty()) << t[i].nama;
    jumlah += t[i].tempat.size();
    for (const auto& x : t[i].tempat) {
      EXPECT_TRUE(x.nama.starts_with("Kab. ") || x.nama.starts_with("Kota ")) << x.nama;
      EXPECT_TRUE(nama.insert(x.nama).second) << x.nama;
    }
  }
  EXPECT_EQ(jumlah, 514u);

  // Places that must be listed but carry no index. They include both Semarangs, which differ in
  // nothing but the "Kota" or "Kab." before the name, and provinces with a short or long spelling.
  struct {
    const char *prov, *nama;
  } ada[] = {{"Jawa Tengah", "Kota Semarang"},       {"Jawa Tengah", "Kab. Semarang"},
             {"Papua Selatan", "Kab. Merauke"},      {"DKI Jakarta", "Kab. Kepulauan Seribu"},
             {"DI Yogyakarta", "Kota Yogyakarta"},   {"Papua Barat Daya", "Kota Sorong"},
             {"Kepulauan Bangka Belitung", "Kota Pangkal Pinang"}};
  for (const auto& k : ada) {
    const auto* x = cari(t, k.prov, k.nama);
    ASSERT_NE(x, nullptr) << k.prov << " / " << k.nama;
    EXPECT_EQ(x->ikk, std::nullopt) << k.nama;
  }
  // Places in code order: Jawa Tengah starts with 33.01 and ends with 33.76.
  const auto& jateng = *std::find_if(t.begin(), t.end(), [](const auto& p) { return p.nama == "Jawa Tengah"; });
  ASSERT_EQ(jateng.tempat.size(), 35u);
  EXPECT_EQ(jateng.tempat.front().nama, "Kab. Cilacap");
  EXPECT_EQ(jateng.tempat.back().nama, "Kota Tegal");
}

TEST(TabelLokasi, TempatBertabelMemakaiIndeksnya) {
  // Every indexed place of the table is one of the country's places, in its
  // province, with the table's index, and no other place has one.
  const auto& t = tabel_lokasi();
  // The loop proves that the table's places are found with their own index; the equal totals then
  // prove that no further place has one. Neither check would be enough alone.
  std::size_t berindeks = 0;
  for (const auto& p : tabel_ikk())
    for (const auto& x : p.tempat) {
      const auto* l = cari(t, p.nama, x.nama);
      ASSERT_NE(l, nullptr) << x.nama;
      EXPECT_EQ(l->ikk, x.ikk) << x.nama;
      ++berindeks;
    }
  std::size_t dengan = 0;
  for (const auto& p : t)
    for (const auto& x : p.tempat) dengan += x.ikk.has_value();
  EXPECT_EQ(dengan, berindeks);
  EXPECT_EQ(cari(t, "Jawa Barat", "Kota Bandung")->ikk, 119.75);
  EXPECT_EQ(cari(t, "DKI Jakarta", "Kota Jakarta Pusat")->ikk, 119.26);
  EXPECT_EQ(cari(t, "Papua Tengah", "Kab. Puncak")->ikk, 361.36);
}

// A small package and mapping for the cases below.
constexpr std::string_view PROV = "code,name\n33,Jawa Tengah\n31,Daerah Khusus Ibukota Jakarta\n93,Papua Selatan\n";
// Built to strain the reader: the lines end in CRLF, 33.74 stands before 33.22 so the sort has
// work to do, and the last name holds a comma inside quotes.
constexpr std::string_view KAB =
    "code,province_code,name\r\n"
    "33.74,33,Kota Semarang\r\n"
    "33.22,33,Kabupaten Semarang\r\n"
    "31.71,31,Kota Administrasi Jakarta Pusat\r\n"
    "93.01,93,\"Kabupaten Merauke, Lama\"\r\n";
// Both entries are needed for Jakarta: one lets the province match the table by name, the other
// does the same for its place.
constexpr std::string_view PADANAN = R"({"provinsi": {"31": "DKI Jakarta"}, "kabkota": {"31.71": "Kota Jakarta Pusat"}})";

TEST(SusunLokasi, TabelTerbitanMenggantiNilaiDanMenambahTempatnya) {
  // A published table dropped in: its values are kept, a place the package
  // lacks stays with its index after the package's places, and a province it
  // does not name comes after its provinces.
  std::vector<ProvinsiIkk> ikk = {
      {"DKI Jakarta", {{"Kota Jakarta Pusat", 121.5}}},
      {"Jawa Tengah", {{"Kota Semarang", 104.25}, {"Kab. Lama Sekali", 88}}},
  };
  // PROV lists 33 before 31, yet DKI Jakarta comes first because the table's order wins; Papua
  // Selatan, unknown to the table, goes last.
  auto t = susun_lokasi(ikk, PROV, KAB, PADANAN);
  ASSERT_TRUE(t) << t.error();
  ASSERT_EQ(t->size(), 3u);
  EXPECT_EQ((*t)[0].nama, "DKI Jakarta");
  ASSERT_EQ((*t)[0].tempat.size(), 1u);
  EXPECT_EQ((*t)[0].tempat[0].nama, "Kota Jakarta Pusat");
  EXPECT_EQ((*t)[0].tempat[0].ikk, 121.5);
  EXPECT_EQ((*t)[1].nama, "Jawa Tengah");
  // Two places from the package in code order, 33.22 without an index and 33.74 with 104.25, then
  // the table's own place with 88.
  ASSERT_EQ((*t)[1].tempat.size(), 3u);
  EXPECT_EQ((*t)[1].tempat[0].nama, "Kab. Semarang");
  EXPECT_EQ((*t)[1].tempat[0].ikk, std::nullopt);
  EXPECT_EQ((*t)[1].tempat[1].nama, "Kota Semarang");
  EXPECT_EQ((*t)[1].tempat[1].ikk, 104.25);
  EXPECT_EQ((*t)[1].tempat[2].nama, "Kab. Lama Sekali");
  EXPECT_EQ((*t)[1].tempat[2].ikk, 88);
  EXPECT_EQ((*t)[2].nama, "Papua Selatan");
  ASSERT_EQ((*t)[2].tempat.size(), 1u);
  EXPECT_EQ((*t)[2].tempat[0].nama, "Kab. Merauke, Lama");
}

// Each case damages one input and leaves the other two valid, so the expected message can come
// from one check alone. Texts are compared in full, including the line number or the code at
// fault.
TEST(SusunLokasi, BerkasRusakDitolak) {
  struct {
    std::string_view prov, kab, padanan, galat;
  } kasus[] = {
      {"kode,nama\n33,Jawa Tengah\n", KAB, PADANAN, "provinces.csv rusak: kepala bukan code,name"},
      {"", KAB, PADANAN, "provinces.csv kosong"},
      {PROV, "code,province_code,name\n33.74,33\n", PADANAN, "regencies.csv rusak: baris 2"},
      {PROV, "code,province_code,name\n33.74,33,\"Kota Semarang\n", PADANAN, "regencies.csv rusak: baris 2"},
      {PROV, "code,province_code,name\n11.01,11,Kabupaten Simeulue\n", PADANAN,
       "regencies.csv rusak: provinsi 11 tidak dikenal"},
      {PROV, "code,province_code,name\n33.74,33,Kota Semarang\n33.74,33,Kota Semarang\n", PADANAN,
       "regencies.csv rusak: kode 33.74 ganda"},
      {"code,name\n33,Jawa Tengah\n33,Jateng\n", KAB, PADANAN, "provinces.csv rusak: kode 33 ganda"},
      {PROV, KAB, "[]", "lokasi-padanan.json rusak: JSON tidak sah"},
      {PROV, KAB, R"({"kabkota": {"31.71": 5}})", "lokasi-padanan.json rusak: 31.71"},
  };
  for (const auto& k : kasus) {
    // An empty table will do, because the files are checked before the table is looked at.
    auto t = susun_lokasi({}, k.prov, k.kab, k.padanan);
    ASSERT_FALSE(t) << k.galat;
    EXPECT_EQ(t.error(), k.galat);
  }
}

}  // namespace
}  // namespace kestrova
