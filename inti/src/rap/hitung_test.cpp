// The budget's computation: rebar compositions, unit costs from analyses,
// the recomputation, and the status guards.
#include <gtest/gtest.h>

#include "inti/src/rap/rap.hpp"
#include "inti/src/rap/uji_rap.hpp"

namespace kestrova {
namespace {

// Two rebar parents: plain bars (polos, D8 priced, D10 not) and deformed
// bars (ulir, D13 priced); the resource BESI is priced per kg under polos.
DataHargaBesi dasar_besi() {
  DataHargaBesi d;
  d.varian["D8"] = {"polos", 13000};
  d.varian["D10"] = {"polos", std::nullopt};
  d.varian["D13"] = {"ulir", 15000};
  d.induk["BESI"] = {"polos", 1};
  d.induk_besi = {"polos", "ulir"};
  return d;
}

TEST(HargaBesi, KomposisiYangDipilih) {
  struct Kasus {
    std::string nama;
    BeratBesi berat;
    IndukBahan induk;
    double harga_dasar;
    std::optional<double> hasil;
  };
  const std::vector<Kasus> kasus = {
      // 100 kg at 13,000 and 300 kg unpriced at the base 12,000 per kg
      {"sebagian berharga", {{"i1", {{"D8", 100}, {"D10", 300}}}}, {"polos", 1}, 12000, 12250},
      // the item's own diameters of this parent win over its other ones
      {"dibatasi induk", {{"i1", {{"D8", 100}, {"D13", 900}}}}, {"polos", 1}, 12000, 13000},
      // none of this parent in the item: its whole own composition
      {"seluruh milik sendiri", {{"i1", {{"D13", 100}}}}, {"polos", 1}, 12000, 15000},
      // no weights of its own: the project-wide composition of the parent
      {"komposisi proyek", {{"i9", {{"D8", 100}, {"D10", 100}, {"D13", 500}}}}, {"polos", 1}, 12000, 12500},
      // priced per ton, parent in kg: default 12,000,000 / 1000 per kg
      {"faktor 1000", {{"i1", {{"D8", 100}, {"D10", 300}}}}, {"polos", 1000}, 12000000, 12250000},
      // a factor not above 0 counts as 1, never prices the steel at 0
      {"faktor nol", {{"i1", {{"D8", 100}, {"D10", 300}}}}, {"polos", 0}, 12000, 12250},
      {"faktor negatif", {{"i1", {{"D8", 100}, {"D10", 300}}}}, {"polos", -2}, 12000, 12250},
      // only unpriced diameters: no item price
      {"tanpa harga kg", {{"i1", {{"D10", 300}}}}, {"polos", 1}, 12000, std::nullopt},
      // no weights anywhere: no item price
      {"tanpa berat", {}, {"polos", 1}, 12000, std::nullopt},
      {"berat nol", {{"i1", {{"D8", 0}}}}, {"polos", 1}, 12000, std::nullopt},
      // a parent that is not rebar
      {"bukan besi", {{"i1", {{"D8", 100}}}}, {"semen", 1}, 12000, std::nullopt},
  };
  for (const auto& k : kasus) {
    auto d = dasar_besi();
    d.berat = k.berat;
    d.induk["BESI"] = k.induk;
    d.pasangan = {{"i1", "BESI"}};
    auto peta = susun_harga_besi(d, {{"BESI", k.harga_dasar}});
    auto h = cari_kunci_peta(peta, {"i1", "BESI"});
    ASSERT_EQ(h.has_value(), k.hasil.has_value()) << k.nama;
    if (h) EXPECT_DOUBLE_EQ(*h, *k.hasil) << k.nama;
  }
}

TEST(HargaBesi, SumberTanpaBarisIndukAdalahIndukSendiri) {
  auto d = dasar_besi();
  d.induk.clear();
  d.varian["D16"] = {"BESI", 14000};
  d.induk_besi.push_back("BESI");
  d.berat = {{"i1", {{"D16", 50}}}};
  d.pasangan = {{"i1", "BESI"}, {"i2", "BESI"}};
  auto peta = susun_harga_besi(d, {});
  EXPECT_EQ(cari_kunci_peta(peta, {"i1", "BESI"}), 14000);
  // another item without weights takes the parent's project composition
  EXPECT_EQ(cari_kunci_peta(peta, {"i2", "BESI"}), 14000);
  EXPECT_EQ(cari_kunci_peta(peta, {"i1", "D16"}), std::nullopt);
}

class HitungRap : public uji::ProyekRap {};

TEST_F(HitungRap, BiayaSatuanDariAnalisa) {
  auto harga = harga_rap(db, "p1");
  ASSERT_TRUE(harga);
  auto b = koef_efektif(db, "p1", "A.1", *harga, "i1", {});
  ASSERT_TRUE(b) << b.error();
  EXPECT_DOUBLE_EQ(b->upah, 50000);
  EXPECT_DOUBLE_EQ(b->bahan, 10000);
  EXPECT_DOUBLE_EQ(b->alat, 5000);

  // An internal price replaces the base price; a code with only an
  // internal price is in the table too.
  sql("INSERT INTO rap_harga(proyek_id, kode, harga, diubah) VALUES ('p1', 'M.01', 800, '1'), ('p1', 'X', 5, '1')");
  harga = harga_rap(db, "p1");
  EXPECT_EQ(harga->at("M.01"), 800);
  EXPECT_EQ(harga->at("X"), 5);
  // An item price wins over the table for that item only.
  PetaHargaItem peta{{{"i1", "M.01"}, 2000}};
  EXPECT_DOUBLE_EQ(koef_efektif(db, "p1", "A.1", *harga, "i1", peta)->bahan, 20000);
  EXPECT_DOUBLE_EQ(koef_efektif(db, "p1", "A.1", *harga, "i2", peta)->bahan, 8000);
}

TEST_F(HitungRap, JenisSelainAdanCTerhitungBahanDanTanpaHargaDasarTidakDihitung) {
  harga_jenis("L.02", "A ", 1000);
  harga_jenis("L.03", "a", 1000);
  harga_jenis("E.02", "c", 1000);
  ahsp("p1", "B.1");
  komp("p1", "B.1", 1, "L.02", 1);
  komp("p1", "B.1", 2, "L.03", 2);
  komp("p1", "B.1", 3, "E.02", 3);
  komp("p1", "B.1", 4, "TANPA.HARGA", 100);
  auto harga = harga_rap(db, "p1");
  sql("INSERT INTO rap_harga(proyek_id, kode, harga, diubah) VALUES ('p1', 'TANPA.HARGA', 99, '1')");
  harga = harga_rap(db, "p1");
  auto b = koef_efektif(db, "p1", "B.1", *harga, "ix", {});
  ASSERT_TRUE(b);
  EXPECT_EQ(b->upah, 0);
  EXPECT_EQ(b->alat, 0);
  EXPECT_DOUBLE_EQ(b->bahan, 6000);
}

TEST_F(HitungRap, KoefisienSendiriMenjangkauSemuaBarisDanPekerjaanAnalisanya) {
  komp("p1", "A.1", 4, "M.01", 5);  // the same code on a second line
  sql("INSERT INTO rap_item(item_id, proyek_id, volume, sumber, diubah) VALUES "
      "('i1', 'p1', 10, 'analisa', '1'), ('i2', 'p1', 4, 'analisa', '1')");
  sql("INSERT INTO rap_koef(proyek_id, ahsp_kode, kode, koef, diubah) VALUES ('p1', 'A.1', 'M.01', 2, '1')");
  auto n = hitung_ulang_rap(db, "p1");
  ASSERT_TRUE(n) << n.error();
  EXPECT_EQ(*n, 2);
  for (auto id : {"i1", "i2"}) EXPECT_DOUBLE_EQ(baris(id)["bahan"].get<double>(), 2 * 1000 + 2 * 1000) << id;
}

TEST_F(HitungRap, HitungUlangHanyaBarisAnalisa) {
  item("i4", "p1", "b1", 4, "A.1", 1, 90000);  // priced by hand later
  sql("INSERT INTO rap_item(item_id, proyek_id, volume, upah, bahan, alat, subkon, lain, sumber, catatan, diubah) "
      "VALUES ('i1', 'p1', 12.5, 1, 1, 1, 7, 8, 'analisa', 'catat', '1'), "
      "('i2', 'p1', 4, 1, 1, 1, 0, 0, 'manual', '', '1'), ('i3', 'p1', 2, 0, 0, 9, 0, 0, 'excel', '', '1'), "
      "('i4', 'p1', 1, 3, 3, 3, 0, 0, 'analisa', '', '1')");
  auto n = hitung_ulang_rap(db, "p1");
  ASSERT_TRUE(n);
  EXPECT_EQ(*n, 1);
  EXPECT_EQ(baris("i1"), (json{{"volume", 12.5}, {"upah", 50000.0}, {"bahan", 10000.0}, {"alat", 5000.0},
                               {"subkon", 7.0}, {"lain", 8.0}, {"sumber", "analisa"}, {"catatan", "catat"}}));
  EXPECT_EQ(baris("i2")["upah"], 1.0);
  EXPECT_EQ(baris("i3")["alat"], 9.0);
  EXPECT_EQ(baris("i4")["upah"], 3.0);

  sql("UPDATE rap_item SET sumber = 'manual' WHERE item_id IN ('i1', 'i4')");
  EXPECT_EQ(hitung_ulang_rap(db, "p1").value_or(-1), 0);
}

TEST_F(HitungRap, BesiDihargaiDariBeratTakeoffBerlaku) {
  harga_jenis("BESI", "B", 12000);
  komp("p1", "A.1", 4, "BESI", 10);
  sql("INSERT INTO varian(id, proyek_id, induk, kode, ukuran, dibuat) VALUES ('v1', 'p1', 'BESI', 'D10', 10, '1'), "
      "('v2', 'p1', 'BESI', 'D13', 13, '1')");
  // no diameter price: the table is empty and the base price counts
  auto harga = harga_rap(db, "p1");
  auto peta = hitung_rap_item(db, "p1", *harga);
  ASSERT_TRUE(peta) << peta.error();
  EXPECT_TRUE(peta->empty());
  // priced diameters but no takeoff in force: no item gets a rebar price
  sql("UPDATE varian SET harga_kg = 13000 WHERE kode = 'D10'");
  peta = hitung_rap_item(db, "p1", *harga);
  ASSERT_TRUE(peta);
  EXPECT_TRUE(peta->empty());
  // a takeoff in force splitting i1's 100 kg 25/75: its net weights weigh
  // 13,000 against the unpriced D13 at the base price; i2, without rows of
  // its own, takes the project's composition
  sql("INSERT INTO besi_versi(id, proyek_id, nomor, jenis, status, dibuat) VALUES ('bv', 'p1', 1, 'x', 'berlaku', '1');"
      "INSERT INTO besi_persen(versi_id, item_id, varian, persen) VALUES ('bv', 'i1', 'D10', 25), "
      "('bv', 'i1', 'D13', 75)");
  peta = hitung_rap_item(db, "p1", *harga);
  ASSERT_TRUE(peta) << peta.error();
  EXPECT_DOUBLE_EQ(*cari_kunci_peta(*peta, {"i1", "BESI"}), 12250);
  EXPECT_DOUBLE_EQ(*cari_kunci_peta(*peta, {"i2", "BESI"}), 12250);
}

TEST_F(HitungRap, PenjagaStatus) {
  struct Kasus {
    std::string tahap, status;
    std::string galat;  // "" passes
  };
  const std::vector<Kasus> kasus = {
      {"kontrak", "draf", ""},
      {"kontrak", "diajukan", "RAP sedang diajukan untuk persetujuan. Tarik kembali ke draf untuk mengubahnya."},
      {"kontrak", "disetujui",
       "RAP sudah disetujui dan dikunci. Buka ulang dulu (hak setujui RAP) untuk mengubahnya."},
      // not under contract: the contract refusal, not the status one
      {"penawaran", "disetujui", "RAP dibuat setelah kontrak dicatat (tab Kontrak)."},
  };
  for (const auto& k : kasus) {
    sql("UPDATE proyek SET tahap = '" + k.tahap + "'");
    status(k.status);
    auto r = cek_status_rap(db, "p1");
    EXPECT_EQ(r ? "" : r.error(), k.galat) << k.tahap << " " << k.status;
  }
  EXPECT_EQ(cek_status_rap(db, "tidak-ada").error(), "RAP dibuat setelah kontrak dicatat (tab Kontrak).");
  sql("DELETE FROM rap_status");
  auto s = riwayat_status_rap(db, "p1");
  EXPECT_EQ(s->status, "draf");
  EXPECT_EQ(s->oleh + s->waktu + s->catatan, "");
}

}  // namespace
}  // namespace kestrova
