/*
 * Runs rab_cek_penawaran on projects built in a test workspace and compares its findings,
 * percentage and bond with values worked out by hand. The fixture's siapkan turns an HPS, a list
 * of prices and a number of unpriced items into a fresh project and returns its id, which the
 * tests pass straight to the operation. One table walks the HPS thresholds, one test pins the
 * whole reply as text, and the last covers the refusals.
 */
#include "inti/src/boq/cek_penawaran.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "inti/src/rab/uji_bantu.hpp"

namespace kestrova {
namespace {

// This text and the next repeat constants that cek_penawaran.cpp keeps in its unnamed namespace,
// out of reach from here. A change of wording there has to be made here too.
const std::string TIMPANG =
    "Harga satuan timpang: harga satuan yang lebih dari 110% harga satuan rincian HPS. Rincian HPS tidak "
    "diumumkan, jadi dinilai Pokja; bila timpang, harga itu hanya berlaku untuk volume kontrak awal (penambahan "
    "volume memakai harga rincian HPS).";
const std::string HPS_KOSONG =
    "Isi nilai HPS yang diumumkan Pokja (Info proyek) untuk memeriksa penawaran terhadap HPS.";

class CekPenawaran : public uji::RuangKerja {
 protected:
  // A project without VAT, so that the offer is the sum of its priced free
  // items rounded to the thousand, plus `tanpa_harga` items without a price.
  std::string siapkan(const std::optional<double>& hps, const std::vector<double>& harga, int tanpa_harga) {
    // A new id for every call lets the cases of one test share a database without meeting each
    // other's rows.
    const std::string p = "p" + std::to_string(++n_);
    proyek(p, 10, 0);
    auto h = db.ubah("UPDATE proyek SET hps = ?2 WHERE id = ?1", p, hps);
    EXPECT_TRUE(h) << h.error();
    // Without items not even a section is made, which gives the empty RAB whose offer is 0.
    if (harga.empty() && tanpa_harga == 0) return p;
    bagian(p + "-b", p, 1);
    int i = 0;
    // No analysis, volume 1 and a hand price of x: the item adds exactly x to the offer.
    for (double x : harga) item(p + "-i" + std::to_string(++i), p, p + "-b", i, nullptr, 1, x);
    // The price argument is left out, so these items raise belum_berharga and add nothing to the
    // offer. The counter runs on from the priced items to keep the ids distinct.
    for (int k = 0; k < tanpa_harga; ++k) item(p + "-i" + std::to_string(++i), p, p + "-b", i, nullptr, 2);
    return p;
  }
  int n_ = 0;
};

// The levels in list order, so that one comparison checks the number, the severity and the
// sequence of the findings.
std::vector<std::string> tingkat(const json& temuan) {
  std::vector<std::string> t;
  for (const auto& f : temuan) t.push_back(f["tingkat"].get<std::string>());
  return t;
}

TEST_F(CekPenawaran, TemuanPersenDanJaminanMenurutHps) {
  struct Kasus {
    std::string nama;
    std::optional<double> hps;
    std::vector<double> harga;
    int tanpa_harga;
    std::vector<std::string> tingkat;
    std::string teks_utama;   // the finding about the offer against HPS
    json persen, jaminan;     // null: expected null
  };
  // The cases sit on the edges of the rule: equal to HPS, one rupiah above it, exactly 80 %
  // (1,000,000 of 1,250,000) and a hair below. The last one adds three unpriced items to a 90 %
  // offer, whose bond is 5 % of 900,000 = 45,000.
  const std::vector<Kasus> kasus = {
      {"tanpa HPS", std::nullopt, {1e6}, 0, {"info", "info"}, HPS_KOSONG, nullptr, nullptr},
      {"sama dengan HPS", 1e6, {1e6}, 0, {"ok", "info"},
       "Penawaran 100,00% dari HPS. Bila menang, jaminan pelaksanaan 5% dari nilai kontrak = Rp 50.000.", 100.0,
       50000.0},
      {"satu rupiah di atas HPS", 999999, {1e6}, 0, {"galat", "info"},
       "Penawaran Rp 1.000.000 melebihi HPS Rp 999.999 (100,00%): penawaran yang melebihi HPS dinyatakan gugur.",
       1e6 / 999999 * 100, nullptr},
      {"tepat 80 persen", 1.25e6, {1e6}, 0, {"ok", "info"},
       "Penawaran 80,00% dari HPS. Bila menang, jaminan pelaksanaan 5% dari nilai kontrak = Rp 50.000.", 80.0,
       50000.0},
      // 79.999 % shows as 80,00 but is below 80: the bond is on HPS.
      {"79,999 persen", 1e6 / 0.79999, {1e6}, 0, {"peringatan", "info"},
       "Penawaran 80,00% dari HPS (di bawah 80%): Pokja melakukan klarifikasi kewajaran harga; siapkan rincian "
       "analisa harga. Bila menang, jaminan pelaksanaan 5% dari nilai total HPS = Rp 62.501.",
       1e6 / (1e6 / 0.79999) * 100, 0.05 * (1e6 / 0.79999)},
      {"RAB kosong", 5e8, {}, 0, {"peringatan", "info"},
       "Penawaran 0,00% dari HPS (di bawah 80%): Pokja melakukan klarifikasi kewajaran harga; siapkan rincian "
       "analisa harga. Bila menang, jaminan pelaksanaan 5% dari nilai total HPS = Rp 25.000.000.",
       0.0, 2.5e7},
      {"tiga belum berharga pada 90 persen", 1e6, {9e5}, 3, {"galat", "ok", "info"},
       "Penawaran 90,00% dari HPS. Bila menang, jaminan pelaksanaan 5% dari nilai kontrak = Rp 45.000.", 90.0,
       45000.0},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.nama);
    auto r = rab_cek_penawaran(db, json{{"proyek_id", siapkan(k.hps, k.harga, k.tanpa_harga)}});
    ASSERT_TRUE(r) << r.error();
    // The reply is an ordered_json, so this reference binds to a converted copy that lives as long
    // as the reference. The conversion sorts the members; their order is checked by the next test,
    // not here.
    const json& t = (*r)["temuan"];
    EXPECT_EQ(tingkat(t), k.tingkat);
    // The finding about unpriced items, when there is one, takes index 0 and moves the HPS finding
    // to 1.
    const std::size_t utama = k.tanpa_harga > 0 ? 1 : 0;
    // Has to stop the test: indexing a const array past its end is undefined.
    ASSERT_GT(t.size(), utama);
    EXPECT_EQ(t[utama]["teks"], k.teks_utama);
    EXPECT_EQ(t.back()["teks"], TIMPANG);
    // Null is tested apart because get<double>() throws on it.
    if (k.persen.is_null()) EXPECT_TRUE((*r)["persen"].is_null());
    else EXPECT_DOUBLE_EQ((*r)["persen"].get<double>(), k.persen.get<double>());
    if (k.jaminan.is_null()) EXPECT_TRUE((*r)["jaminan_pelaksanaan"].is_null());
    else EXPECT_DOUBLE_EQ((*r)["jaminan_pelaksanaan"].get<double>(), k.jaminan.get<double>());
    EXPECT_EQ((*r)["hps"].is_null(), !k.hps);
    EXPECT_EQ((*r)["belum_berharga"], k.tanpa_harga);
  }
}

TEST_F(CekPenawaran, BelumBerhargaLebihDuluDanTanpaHpsTetapDiberitahu) {
  auto r = rab_cek_penawaran(db, json{{"proyek_id", siapkan(std::nullopt, {2.5e6}, 2)}});
  ASSERT_TRUE(r) << r.error();
  // Written member by member: the answer's own members sorted, each finding
  // {tingkat, teks} in that order.
  const ordered_json harap = {
      {"acuan",
       "Perpres 16/2018 jo. 12/2021 Pasal 33 (jaminan pelaksanaan); Peraturan LKPP 12/2021 (evaluasi harga, harga "
       "satuan timpang)"},
      {"belum_berharga", 2},
      {"hps", nullptr},
      {"jaminan_pelaksanaan", nullptr},
      {"nilai", 2.5e6},
      {"persen", nullptr},
      {"temuan",
       {{{"tingkat", "galat"}, {"teks", "2 pekerjaan belum berharga satuan — penawaran tidak lengkap."}},
        {{"tingkat", "info"}, {"teks", HPS_KOSONG}},
        {{"tingkat", "info"}, {"teks", TIMPANG}}}},
  };
  // Comparing the dumped text pins the member order along with the values.
  EXPECT_EQ(r->dump(), harap.dump());
}

TEST_F(CekPenawaran, PenolakanDanProyekAsing) {
  struct Kasus {
    json args;
    std::string galat;
  };
  // An id of blanks counts as missing, while a well-formed id that matches no project gets a
  // message of its own.
  const std::vector<Kasus> kasus = {
      {json::object(), "Proyek wajib diisi."},
      {{{"proyek_id", "   "}}, "Proyek wajib diisi."},
      {{{"proyek_id", "p-tidak-ada"}}, "Proyek tidak ditemukan."},
  };
  for (const auto& k : kasus) {
    auto r = rab_cek_penawaran(db, k.args);
    ASSERT_FALSE(r) << k.args.dump();
    EXPECT_EQ(r.error(), k.galat);
  }
}

}  // namespace
}  // namespace kestrova
