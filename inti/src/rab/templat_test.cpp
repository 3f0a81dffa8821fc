#include "inti/src/rab/templat.hpp"

#include <gtest/gtest.h>

#include "inti/src/analisa/analisa.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/rab/uji_bantu.hpp"
#include "inti/src/pustaka/templat_data.hpp"

namespace kestrova {
namespace {

class PasangTemplat : public uji::RuangKerja {
 protected:
  // The project already holds every analysis the template names, so the
  // test sees only what the template adds.
  void siapkan_analisa(const std::string& proyek_id, const ContohProyek& c) {
    for (const auto& b : c.bagian)
      for (const auto& it : b.item) {
        if (it.kode.empty()) continue;
        auto r = db.ubah("INSERT OR IGNORE INTO ahsp(proyek_id, kode, uraian, satuan) VALUES (?1, ?2, 'Analisa', 'm3')",
                         proyek_id, it.kode);
        ASSERT_TRUE(r) << r.error();
      }
  }
  int64_t hitung(const std::string& sql) { return db.nilai<int64_t>(sql)->value_or(-1); }
};

TEST_F(PasangTemplat, R1MemberiDuaBelasBagianDan71Item) {
  proyek("p-templat-1");
  const auto* r1 = cari_contoh_proyek("r1");
  ASSERT_NE(r1, nullptr);
  siapkan_analisa("p-templat-1", *r1);
  auto r = pasang_templat(db, "p-templat-1", "r1");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, (json{{"bagian", 12}, {"item", 71}}));

  auto bagian = *db.semua("SELECT id, nama FROM bagian WHERE proyek_id = 'p-templat-1' ORDER BY urut");
  ASSERT_EQ(bagian.size(), 12u);
  std::size_t n = 0;
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(bagian[i]["nama"], r1->bagian[i].nama);
    auto item = *db.semua("SELECT ahsp_kode, uraian, volume FROM item WHERE bagian_id = ?1 ORDER BY urut",
                          bagian[i]["id"].get<std::string>());
    ASSERT_EQ(item.size(), r1->bagian[i].item.size()) << r1->bagian[i].nama;
    for (std::size_t k = 0; k < item.size(); ++k, ++n) {
      const auto& t = r1->bagian[i].item[k];
      EXPECT_EQ(item[k]["ahsp_kode"], t.kode.empty() ? json(nullptr) : json(t.kode));
      EXPECT_EQ(item[k]["uraian"], *t.uraian);  // the template's own words, not the analysis's
      EXPECT_DOUBLE_EQ(item[k]["volume"].get<double>(), t.volume);
    }
  }
  EXPECT_EQ(n, 71u);
  EXPECT_EQ(hitung("SELECT count(*) FROM item WHERE proyek_id = 'p-templat-1'"), 71);
  EXPECT_EQ(bagian[3]["nama"], "Pekerjaan Beton Bertulang");
}

TEST_F(PasangTemplat, KunciTakDikenalTidakMenulis) {
  proyek("p-templat-2");
  for (auto k : {"R1", "", "rumah"}) {
    auto r = pasang_templat(db, "p-templat-2", k);
    ASSERT_FALSE(r) << k;
    EXPECT_EQ(r.error(), "Contoh proyek tidak ditemukan.");
  }
  EXPECT_EQ(hitung("SELECT count(*) FROM bagian"), 0);
  auto r = pasang_templat(db, "tidak-ada-proyek", "r1");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Proyek tidak ditemukan.");
}

// The buildings library holds every code of every template, so a template
// works on a fresh "ck" project.
TEST_F(PasangTemplat, SetiapKodeContohAdaDiPustakaCk) {
  proyek("p-templat-3");
  auto pp = baca_proyek(db, "p-templat-3");
  ASSERT_TRUE(pp) << pp.error();
  auto tx = Tx::mulai(db);  // one commit, not one per row
  ASSERT_TRUE(tx) << tx.error();
  for (const auto& c : contoh_proyek())
    for (const auto& b : c.bagian)
      for (const auto& it : b.item) {
        if (it.kode.empty()) continue;  // a free item
        auto r = pastikan_analisa_proyek(db, *pp, it.kode);
        ASSERT_TRUE(r) << c.kunci << " " << it.kode << ": " << r.error();
      }
  ASSERT_TRUE(tx->selesai());
  EXPECT_GT(hitung("SELECT count(*) FROM ahsp WHERE proyek_id = 'p-templat-3'"), 60);
  EXPECT_GT(hitung("SELECT count(*) FROM ahsp_komp WHERE proyek_id = 'p-templat-3'"), 0);
}

TEST_F(PasangTemplat, ProyekCkBaruMengambilAnalisaDariPustaka) {
  proyek("p-templat-5");
  auto r = pasang_templat(db, "p-templat-5", "r1");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, (json{{"bagian", 12}, {"item", 71}}));
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp WHERE proyek_id = 'p-templat-5'"), 66);  // distinct codes
  EXPECT_EQ(hitung("SELECT count(*) FROM item WHERE proyek_id = 'p-templat-5' AND uraian = "
                   "'Beton kolom 15/15, f''c 20 MPa' AND ahsp_kode = '2.2.1.4.5'"),
            1);
}

// A new project from any template, at a place with an IKK, is priced from
// the reference prices alone: every analysed item has a unit price, the free
// items (no published analysis) wait at 0 for the estimator's price.
TEST_F(PasangTemplat, SetiapContohMenjadiProyekBerharga) {
  for (const auto& c : contoh_proyek()) {
    const std::string id = "p-harga-" + c.kunci;
    proyek(id);
    sql("UPDATE proyek SET lokasi = 'Kota Surabaya' WHERE id = '" + id + "'");
    {
      // In one savepoint, as proyek.buat applies it.
      auto tx = Tx::mulai(db);
      ASSERT_TRUE(tx) << tx.error();
      auto r = pasang_templat(db, id, c.kunci);
      ASSERT_TRUE(r) << c.kunci << ": " << r.error();
      ASSERT_TRUE(tx->selesai());
    }
    auto rab = hitung_rab_ringan(db, id);
    ASSERT_TRUE(rab) << rab.error();
    EXPECT_EQ(rab->jumlah_item, static_cast<int64_t>(c.jumlah_item())) << c.kunci;
    EXPECT_GT(rab->total, 0) << c.kunci;
    std::size_t bebas = 0;
    for (const auto& b : rab->bagian)
      for (const auto& it : b.item) {
        if (!it.kode) {
          ++bebas;
          EXPECT_EQ(it.hs, 0) << c.kunci << " " << it.uraian;
          EXPECT_FALSE(it.satuan.empty()) << c.kunci << " " << it.uraian;
          continue;
        }
        EXPECT_GT(it.hs, 0) << c.kunci << " " << *it.kode << " " << it.uraian;
      }
    EXPECT_EQ(bebas, c.kunci == "rhb" ? 3u : 0u) << c.kunci;
  }
  // Estimated prices carry their label; none was typed.
  EXPECT_EQ(hitung("SELECT count(*) FROM harga WHERE proyek_id = 'p-harga-r1' AND otomatis = 1 AND harga > 0"),
            hitung("SELECT count(*) FROM harga WHERE proyek_id = 'p-harga-r1' AND harga > 0"));
}

TEST_F(PasangTemplat, ProyekBinaMargaGagalPadaItemPertama) {
  proyek("p-templat-4");
  sql("UPDATE proyek SET sektor = 'bm' WHERE id = 'p-templat-4'");
  auto r = pasang_templat(db, "p-templat-4", "r1");
  ASSERT_FALSE(r);
  EXPECT_EQ(hitung("SELECT count(*) FROM item WHERE proyek_id = 'p-templat-4'"), 0);
}

}  // namespace
}  // namespace kestrova
