// The social-security contribution: the layers a contract value reaches,
// the rounding of the sums, and which cash rows count as recorded.
#include <gtest/gtest.h>

#include <functional>

#include "inti/src/keuangan/uji_kas.hpp"

namespace kestrova {
namespace {

// Checks iuran_bpjs on plain numbers first, then keu_bpjs against a database. The pure cases need
// no fixture; the others run through one whose baca() calls the operation and hands back its JSON.
// Database cases arrange their rows with sql() and kas() before reading, so the figures expected
// there follow from the same layer arithmetic as the pure ones.
TEST(IuranBpjs, LapisDanPembulatan) {
  // For 750,000,000 the JKK is 100,000,000 × 0.21 % + 400,000,000 × 0.17 % + 250,000,000 × 0.13 %
  // = 210,000 + 680,000 + 325,000 = 1,215,000. Zero and negative values reach no layer, because
  // the loop stops before the first one.
  struct Kasus {
    double nilai;
    double dpp;
    size_t lapis;
    double jkk, jkm;
    double nilai_lapis_akhir;
  } kasus[] = {
      {750'000'000, 750'000'000, 3, 1'215'000, 160'000, 250'000'000},
      {100'000'000, 100'000'000, 1, 210'000, 30'000, 100'000'000},
      // One rupiah in the second layer: 0.0017 and 0.0002 vanish in the sums.
      {100'000'001, 100'000'001, 2, 210'000, 30'000, 1},
      // A fraction of a rupiah is rounded before the layers are cut.
      {100'000'000.5, 100'000'001, 2, 210'000, 30'000, 1},
      {6'000'000'000, 6'000'000'000, 5, 6'840'000, 710'000, 1'000'000'000},
      {0, 0, 0, 0, 0, 0},
      {-5'000'000, -5'000'000, 0, 0, 0, 0},
  };
  for (const auto& k : kasus) {
    const json r = iuran_bpjs(k.nilai);
    SCOPED_TRACE(k.nilai);
    EXPECT_EQ(r["nilai_kontrak_dpp"], k.dpp);
    ASSERT_EQ(r["lapis"].size(), k.lapis);
    EXPECT_EQ(r["jkk"], k.jkk);
    EXPECT_EQ(r["jkm"], k.jkm);
    EXPECT_EQ(r["total"], k.jkk + k.jkm);
    // With no layers the array is empty and back() would have no element to return.
    if (k.lapis) {
      EXPECT_EQ(r["lapis"].back()["nilai"], k.nilai_lapis_akhir);
    }
    EXPECT_TRUE(r["acuan"].get<std::string>().starts_with("Permenaker 44/2015 Ps. 9–11"));
  }
}

TEST(IuranBpjs, IsiSetiapLapis) {
  const json r = iuran_bpjs(6'000'000'000);
  const json harap = json::parse(R"([
    {"dari": 0, "sampai": 100000000, "nilai": 100000000, "jkk_persen": 0.21, "jkm_persen": 0.03},
    {"dari": 100000000, "sampai": 500000000, "nilai": 400000000, "jkk_persen": 0.17, "jkm_persen": 0.02},
    {"dari": 500000000, "sampai": 1000000000, "nilai": 500000000, "jkk_persen": 0.13, "jkm_persen": 0.02},
    {"dari": 1000000000, "sampai": 5000000000, "nilai": 4000000000, "jkk_persen": 0.11, "jkm_persen": 0.01},
    {"dari": 5000000000, "sampai": null, "nilai": 1000000000, "jkk_persen": 0.09, "jkm_persen": 0.01}
  ])");
  // A fatal check, since the loop below indexes both arrays by the same i.
  ASSERT_EQ(r["lapis"].size(), harap.size());
  for (size_t i = 0; i < harap.size(); ++i) {
    json l = r["lapis"][i];
    // Each layer's own contributions stay unrounded.
    EXPECT_DOUBLE_EQ(l["jkk"].get<double>(), harap[i]["nilai"].get<double>() * harap[i]["jkk_persen"].get<double>() / 100);
    EXPECT_DOUBLE_EQ(l["jkm"].get<double>(), harap[i]["nilai"].get<double>() * harap[i]["jkm_persen"].get<double>() / 100);
    // The products were compared with a floating-point tolerance above; they are taken out of this
    // copy so that the remaining fields can be compared exactly with the table.
    l.erase("jkk");
    l.erase("jkm");
    EXPECT_EQ(l, harap[i]) << i;
  }
  EXPECT_DOUBLE_EQ(iuran_bpjs(100'000'001)["lapis"][1]["jkk"].get<double>(), 0.0017);
}

class Bpjs : public uji::UjiKas {
 protected:
  json baca(const std::string& proyek_id = "p1") {
    auto r = keu_bpjs(db, {{"proyek_id", proyek_id}});
    // The error text is evaluated only when the check fails, that is, when r really holds an
    // error. The check is not fatal, so a null JSON is returned and the test goes on.
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
};

TEST_F(Bpjs, NilaiKontrakDariRabTanpaPpn) {
  // 10 × 75,000,000 before VAT; the 11 % VAT is not assessed.
  sql("UPDATE item SET hs_manual = 75000000 WHERE id = 'p1-i1'");
  const json r = baca();
  // 1,375,000 is 1,215,000 JKK plus 160,000 JKM.
  EXPECT_EQ(r["nilai_kontrak_dpp"], 750'000'000);
  EXPECT_EQ(r["total"], 1'375'000);
  EXPECT_EQ(r["sudah_dicatat"], 0);
  EXPECT_EQ(baca("p2")["lapis"], json::array());
}

TEST_F(Bpjs, SudahDicatat) {
  const json p1 = {{"proyek_id", "p1"}, {"kategori", "bpjs"}};
  auto baris = [&](const std::string& id, json kolom) {
    // Puts every row of this helper in project p1 under category bpjs, overwriting those keys if
    // the caller set them.
    kolom.update(p1);
    kas(id, kolom);
  };
  struct Langkah {
    const char* keterangan;
    std::function<void()> ubah;
    double sudah;
  } langkah[] = {
      {"hanya ditolak", [&] { baris("k-tolak-1", {{"status", "ditolak"}, {"nilai", 500}}); }, 0},
      {"diajukan ikut dihitung", [&] { baris("k-aju-01", {{"status", "diajukan"}, {"nilai", 1200}}); }, 1200},
      {"disetujui dan dibayar",
       [&] {
         baris("k-setuju1", {{"status", "disetujui"}, {"nilai", 300}});
         baris("k-bayar01", {{"nilai", 40}});
       },
       1540},
      {"yang dibalik dan cerminnya tidak",
       [&] {
         sql("UPDATE kas SET ganti_id = 'k-bayar01-b' WHERE id = 'k-bayar01'");
         // The query sums nilai without looking at arah, so a mirror row that counted would add 40
         // instead of cancelling it.
         baris("k-bayar01-b", {{"arah", "masuk"}, {"sumber", "balik"}, {"balik_dari", "k-bayar01"}, {"nilai", 40}});
       },
       1500},
      {"kategori lain dan proyek lain tidak",
       [&] {
         // Calls kas() directly because baris() would force the project and category that these
         // two rows must not both have.
         kas("k-lain-01", {{"proyek_id", "p1"}, {"status", "diajukan"}});
         kas("k-p2-bpjs", {{"proyek_id", "p2"}, {"kategori", "bpjs"}});
       },
       1500},
  };
  // The steps share one database and are not reset, so each expected sum builds on the rows before
  // it: 0, 1200, then 1200 + 300 + 40 = 1540, then 1500 once the 40 is reversed. Reordering them
  // changes the expected figures.
  for (const auto& l : langkah) {
    l.ubah();
    EXPECT_EQ(baca()["sudah_dicatat"], l.sudah) << l.keterangan;
  }
}

TEST_F(Bpjs, ProyekWajib) {
  // A missing key, a blank string and a null must all end in the same message.
  for (const json& a : {json::object(), json{{"proyek_id", "  "}}, json{{"proyek_id", nullptr}}})
    EXPECT_EQ(galat(keu_bpjs(db, a)), "Proyek wajib diisi.") << a.dump();
}

}  // namespace
}  // namespace kestrova
