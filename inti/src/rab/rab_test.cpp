#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "inti/src/rab/jadwal.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/rab/uji_bantu.hpp"

namespace kestrova {
namespace {

using uji::RuangKerja;

class HitungRab : public RuangKerja {
 protected:
  json rab(const std::string& id) {
    auto r = hitung_rab(db, id);
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
};

// ---- the pricing rule -------------------------------------------------------

struct KasusHarga {
  const char* nama;
  double oh, rhs;
  json kode, hs_manual, hs_kontrak;
  double hs;
  bool lengkap;
};

// Analysis "A" has dasar 1000 (complete), "B" has dasar 1250 (complete),
// "NEG" has dasar -1250 (incomplete), "KURANG" has a line without a price row, "KOSONG"
// has no lines, "HILANG" is not in the project at all.
TEST_F(HitungRab, AturanHargaSatuan) {
  const std::vector<KasusHarga> kasus = {
      {"overhead tanpa pembulatan", 10, 0, "A", nullptr, nullptr, 1100, true},
      {"overhead lalu pembulatan ke 250", 10, 250, "A", nullptr, nullptr, 1000, true},
      {"setengah dibulatkan menjauhi nol", 0, 500, "B", nullptr, nullptr, 1500, true},
      {"setengah negatif menjauhi nol", 0, 500, "NEG", nullptr, nullptr, -1500, false},
      {"1375 ke kelipatan 1000", 10, 1000, "B", nullptr, nullptr, 1000, true},
      {"komponen tanpa harga", 0, 0, "KURANG", nullptr, nullptr, 500, false},
      {"analisa tanpa baris", 10, 0, "KOSONG", nullptr, nullptr, 0, false},
      {"analisa tidak ada", 10, 0, "HILANG", nullptr, nullptr, 0, false},
      {"item bebas tanpa harga", 10, 0, nullptr, nullptr, nullptr, 0, false},
      {"harga manual apa adanya", 10, 1000, nullptr, 1234.5, nullptr, 1234.5, true},
      {"manual mengalahkan analisa", 10, 0, "A", 700, nullptr, 700, true},
      {"manual nol belum berharga", 10, 0, "A", 0, nullptr, 0, false},
      {"kontrak mengalahkan manual dan analisa", 10, 250, "A", 700, 333.3, 333.3, true},
      {"kontrak nol tetap nol", 10, 0, "A", 700, 0, 0, false},
  };
  int i = 0;
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.nama);
    std::string p = "p" + std::to_string(++i);
    proyek(p, k.oh, 11, k.rhs);
    harga(p, "L.01", 100);
    harga(p, "L.02", 50);
    harga(p, "L.NEG", -125);
    ahsp(p, "A");
    komp(p, "A", 0, "L.01", 8);
    komp(p, "A", 1, "L.02", 4);
    ahsp(p, "B");
    komp(p, "B", 0, "L.01", 12.5);
    ahsp(p, "NEG");
    komp(p, "NEG", 0, "L.NEG", 10);
    ahsp(p, "KURANG");
    komp(p, "KURANG", 0, "L.02", 10);
    komp(p, "KURANG", 1, "L.TANPA", 3);
    ahsp(p, "KOSONG");
    bagian(p + "b", p, 1);
    item(p + "i", p, p + "b", 1, k.kode, 2, k.hs_manual, k.hs_kontrak);

    json r = rab(p);
    const json& it = r["bagian"][0]["item"][0];
    EXPECT_DOUBLE_EQ(it["hs"].get<double>(), k.hs);
    EXPECT_DOUBLE_EQ(it["jumlah"].get<double>(), k.hs * 2);
    EXPECT_EQ(it["lengkap"], k.lengkap);
    EXPECT_EQ(r["belum_berharga"], k.lengkap ? 0 : 1);
    EXPECT_EQ(it["manual"], !k.hs_manual.is_null());
    EXPECT_EQ(it["dibekukan"], !k.hs_kontrak.is_null());
  }
}

TEST_F(HitungRab, KomponenNegatifIkutDijumlahTapiTidakLengkap) {
  proyek("p", 0, 0, 0);
  harga("p", "U", 1000);
  harga("p", "N", -200);
  harga("p", "Z", 0);
  ahsp("p", "X");
  komp("p", "X", 0, "U", 1);
  komp("p", "X", 1, "N", 2);
  komp("p", "X", 2, "Z", 5);
  auto t = harga_ahsp(db, "p");
  ASSERT_TRUE(t) << t.error();
  ASSERT_EQ(t->size(), 1u);
  ASSERT_TRUE(t->cari("X"));
  EXPECT_DOUBLE_EQ(t->cari("X")->dasar, 600);
  EXPECT_FALSE(t->cari("X")->lengkap);
}

TEST_F(HitungRab, HargaAnalisaHanyaDariProyekSendiri) {
  proyek("p", 0, 0, 0);
  proyek("q", 0, 0, 0);
  harga("q", "U", 1000);  // the other project's price must not leak in
  ahsp("p", "X");
  komp("p", "X", 0, "U", 1);
  auto t = harga_ahsp(db, "p");
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->cari("X"));
  EXPECT_DOUBLE_EQ(t->cari("X")->dasar, 0);
  EXPECT_FALSE(t->cari("X")->lengkap);
}

// Each item names the source of its own analysis, however many analyses
// share a source and in whatever order they were made (an empty source stays
// an empty text); a missing analysis and no analysis give none.
TEST_F(HitungRab, SumberAnalisaSetiapItem) {
  proyek("p", 0, 0, 0);
  bagian("b1", "p", 1);
  bagian("b2", "p", 2);
  harga("p", "U", 1000);
  const std::vector<std::pair<const char*, json>> kasus = {
      {"AS.002", "proyek"}, {"P.1", "pupr"}, {"AS.001", "proyek"}, {"PT.1", "perusahaan"},
      {"S.KOSONG", ""},     {"HILANG", nullptr},  {nullptr, nullptr},
  };
  int n = 0;
  for (const auto& [kode, sumber] : kasus) {
    if (sumber.is_string()) {
      ahsp("p", kode, sumber.get<std::string>());
      komp("p", kode, 0, "U", 1);
    }
    ++n;
    item("i" + std::to_string(n), "p", n % 2 ? "b1" : "b2", n, kode ? json(kode) : json(nullptr), 1);
  }
  const json pohon = rab("p");
  const auto teks = hitung_rab_teks(db, "p");
  ASSERT_TRUE(teks) << teks.error();
  const json dari_teks = json::parse(*teks);
  n = 0;
  for (const auto& [kode, sumber] : kasus) {
    const std::string id = "i" + std::to_string(++n);
    SCOPED_TRACE(kode ? kode : "(tanpa analisa)");
    for (const json* r : {&pohon, &dari_teks}) {
      json ketemu;
      for (const auto& b : (*r)["bagian"])
        for (const auto& it : b["item"])
          if (it["id"] == id) ketemu = it;
      ASSERT_TRUE(ketemu.is_object());
      EXPECT_EQ(ketemu["sumber"], sumber);
    }
  }
}

// ---- the recapitulation -----------------------------------------------------

struct KasusRekap {
  const char* nama;
  double sub, ppn_persen;
  double ppn, total, dibulatkan;
  const char* terbilang;
};

TEST_F(HitungRab, RekapitulasiPpnDanPembulatan) {
  const std::vector<KasusRekap> kasus = {
      {"contoh umum", 1234567, 11, 135802.37, 1370369.37, 1370000,
       "Satu juta tiga ratus tujuh puluh ribu rupiah"},
      {"setengah ribu naik", 1500, 0, 0, 1500, 2000, "Dua ribu rupiah"},
      {"setengah ribu negatif menjauhi nol", -1500, 0, 0, -1500, -2000, "Minus dua ribu rupiah"},
      {"di bawah setengah ribu", 499.99, 0, 0, 499.99, 0, "Nol rupiah"},
      {"dua setengah ribu", 2500, 0, 0, 2500, 3000, "Tiga ribu rupiah"},
      {"ppn menaikkan ke ribuan berikutnya", 1000000, 10, 100000, 1100000, 1100000,
       "Satu juta seratus ribu rupiah"},
      {"nol", 0, 11, 0, 0, 0, "Nol rupiah"},
  };
  int i = 0;
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.nama);
    std::string p = "r" + std::to_string(++i);
    proyek(p, 10, k.ppn_persen, 0);
    bagian(p + "b", p, 1);
    item(p + "i", p, p + "b", 1, nullptr, 1, k.sub);
    json r = rab(p);
    EXPECT_DOUBLE_EQ(r["sub"].get<double>(), k.sub);
    EXPECT_DOUBLE_EQ(r["ppn_persen"].get<double>(), k.ppn_persen);
    EXPECT_NEAR(r["ppn"].get<double>(), k.ppn, 1e-6);
    EXPECT_NEAR(r["total"].get<double>(), k.total, 1e-6);
    EXPECT_DOUBLE_EQ(r["dibulatkan"].get<double>(), k.dibulatkan);
    EXPECT_EQ(r["terbilang"], k.terbilang);
  }
}

TEST_F(HitungRab, PpnDariSubtotalTanpaPembulatan) {
  // Three items of 333.35: the subtotal 1000.05 is not rounded before VAT,
  // and neither is the total before the thousand.
  proyek("p", 0, 10, 0);
  bagian("b", "p", 1);
  item("i1", "p", "b", 1, nullptr, 1, 333.35);
  item("i2", "p", "b", 2, nullptr, 1, 333.35);
  item("i3", "p", "b", 3, nullptr, 1, 333.35);
  json r = rab("p");
  EXPECT_NEAR(r["sub"].get<double>(), 1000.05, 1e-9);
  EXPECT_NEAR(r["ppn"].get<double>(), 100.005, 1e-9);
  EXPECT_NEAR(r["total"].get<double>(), 1100.055, 1e-9);
  EXPECT_DOUBLE_EQ(r["dibulatkan"].get<double>(), 1000);
}

TEST_F(HitungRab, PembulatanRibuanSetengahMenjauhiNol) {
  struct {
    double total, hasil;
  } kasus[] = {{499.999, 0}, {500, 1000}, {-500, -1000}, {-499.999, 0}, {1499.999, 1000},
               {1370369.37, 1370000}, {2500, 3000}, {-2500, -3000}};
  for (auto k : kasus) EXPECT_DOUBLE_EQ(bulat_ribuan(k.total), k.hasil) << k.total;
}

// ---- sections, numbering and item fields -----------------------------------

TEST_F(HitungRab, ProyekKosong) {
  proyek("p");
  json r = rab("p");
  EXPECT_EQ(r["bagian"], json::array());
  EXPECT_EQ(r["sub"], 0.0);
  EXPECT_EQ(r["ppn"], 0.0);
  EXPECT_EQ(r["total"], 0.0);
  EXPECT_EQ(r["dibulatkan"], 0.0);
  EXPECT_EQ(r["terbilang"], "Nol rupiah");
  EXPECT_TRUE(r["jumlah_item"].is_number_integer());
  EXPECT_EQ(r["jumlah_item"], 0);
  EXPECT_TRUE(r["belum_berharga"].is_number_integer());
  EXPECT_EQ(r["belum_berharga"], 0);
}

TEST_F(HitungRab, NomorRomawiDanUrutan) {
  proyek("p", 0, 0, 0);
  // Inserted out of order: the urut column decides, gaps included.
  for (int k = 10; k >= 1; --k) bagian("b" + std::to_string(k), "p", k * 3, "Bagian " + std::to_string(k));
  item("c", "p", "b10", 9, nullptr, 1, 3);
  item("a", "p", "b10", 2.5, nullptr, 1, 1);
  item("b", "p", "b10", 4, nullptr, 1, 2);
  item("z", "p", "b4", 1, nullptr, 2, 5);
  json r = rab("p");
  ASSERT_EQ(r["bagian"].size(), 10u);
  const char* romawi[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X"};
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(r["bagian"][k]["no"], romawi[k]);
    EXPECT_EQ(r["bagian"][k]["id"], "b" + std::to_string(k + 1));
  }
  const json& x = r["bagian"][9];
  ASSERT_EQ(x["item"].size(), 3u);
  EXPECT_EQ(x["item"][0]["id"], "a");
  EXPECT_EQ(x["item"][0]["no"], "X.1");
  EXPECT_EQ(x["item"][2]["id"], "c");
  EXPECT_EQ(x["item"][2]["no"], "X.3");
  EXPECT_DOUBLE_EQ(x["jumlah"].get<double>(), 6);
  EXPECT_EQ(r["bagian"][3]["item"][0]["no"], "IV.1");
  EXPECT_DOUBLE_EQ(r["bagian"][3]["jumlah"].get<double>(), 10);
  // Empty sections are listed, with their number and a zero sum.
  EXPECT_EQ(r["bagian"][0]["item"], json::array());
  EXPECT_EQ(r["bagian"][0]["jumlah"], 0.0);
  EXPECT_DOUBLE_EQ(r["sub"].get<double>(), 16);
  EXPECT_EQ(r["jumlah_item"], 4);
}

TEST_F(HitungRab, IsiItem) {
  proyek("p", 10, 11, 0);
  harga("p", "L", 1000);
  ahsp("p", "AS.001", "proyek");
  komp("p", "AS.001", 0, "L", 1);
  bagian("b", "p", 1);
  item("bebas", "p", "b", 1, nullptr, 2, 150000);
  item("analisa", "p", "b", 2, "AS.001", 3);
  item("hilang", "p", "b", 3, "X.9", 1);
  item("beku", "p", "b", 4, "AS.001", 1.5, 10, 2000);
  ahsp("p", "AS.002", "proyek");  // no lines yet
  item("tanpa-baris", "p", "b", 5, "AS.002", 1);
  ASSERT_TRUE(db.ubah("UPDATE item SET jenis_biaya = 'sewa', mulai = 2, durasi = 3, vol_kontrak = 1.5 "
                      "WHERE id = 'beku'"));

  json r = rab("p");
  const json& it = r["bagian"][0]["item"];
  ASSERT_EQ(it.size(), 5u);

  EXPECT_EQ(it[0]["kode"], nullptr);
  EXPECT_EQ(it[0]["sumber"], nullptr);
  EXPECT_EQ(it[0]["hs"], 150000.0);
  EXPECT_EQ(it[0]["jumlah"], 300000.0);
  EXPECT_EQ(it[0]["manual"], true);
  EXPECT_EQ(it[0]["uraian"], "Uraian bebas");
  EXPECT_EQ(it[0]["satuan"], "m3");
  EXPECT_EQ(it[0]["volume"], 2.0);
  EXPECT_EQ(it[0]["jenis_biaya"], nullptr);
  EXPECT_EQ(it[0]["mulai"], nullptr);
  EXPECT_EQ(it[0]["durasi"], nullptr);
  EXPECT_EQ(it[0]["vol_kontrak"], nullptr);

  EXPECT_EQ(it[1]["kode"], "AS.001");
  EXPECT_EQ(it[1]["sumber"], "proyek");
  EXPECT_NEAR(it[1]["hs"].get<double>(), 1100, 1e-9);
  EXPECT_EQ(it[1]["manual"], false);

  EXPECT_EQ(it[2]["kode"], "X.9");
  EXPECT_EQ(it[2]["sumber"], nullptr);
  EXPECT_EQ(it[2]["lengkap"], false);

  EXPECT_EQ(it[3]["hs"], 2000.0);
  EXPECT_EQ(it[3]["manual"], true);
  EXPECT_EQ(it[3]["dibekukan"], true);
  EXPECT_EQ(it[3]["jenis_biaya"], "sewa");
  EXPECT_TRUE(it[3]["mulai"].is_number_integer());
  EXPECT_EQ(it[3]["mulai"], 2);
  EXPECT_EQ(it[3]["durasi"], 3);
  EXPECT_EQ(it[3]["vol_kontrak"], 1.5);

  // An analysis without lines prices nothing but is still the item's source.
  EXPECT_EQ(it[4]["sumber"], "proyek");
  EXPECT_EQ(it[4]["hs"], 0.0);
  EXPECT_EQ(it[4]["lengkap"], false);

  EXPECT_EQ(r["belum_berharga"], 2);
  EXPECT_EQ(r["jumlah_item"], 5);
  EXPECT_NEAR(r["sub"].get<double>(), 300000 + 3300 + 3000, 1e-6);

  // Members are sorted, as every reply of the server.
  std::vector<std::string> kunci;
  for (auto& [k, v] : it[0].items()) kunci.push_back(k);
  EXPECT_TRUE(std::is_sorted(kunci.begin(), kunci.end()));
  EXPECT_EQ(kunci.size(), 16u);
  std::vector<std::string> kunci_rab;
  for (auto& [k, v] : r.items()) kunci_rab.push_back(k);
  EXPECT_EQ(kunci_rab, (std::vector<std::string>{"bagian", "belum_berharga", "dibulatkan", "jumlah_item", "ppn",
                                                 "ppn_persen", "sub", "terbilang", "total"}));
}

TEST_F(HitungRab, HanyaBagianProyekItu) {
  proyek("p", 0, 0, 0);
  proyek("q", 0, 0, 0);
  bagian("bp", "p", 1);
  bagian("bq", "q", 1);
  item("iq", "q", "bq", 1, nullptr, 1, 999);
  json r = rab("p");
  ASSERT_EQ(r["bagian"].size(), 1u);
  EXPECT_EQ(r["sub"], 0.0);
}

TEST_F(HitungRab, BilanganTakHinggaDitulisNull) {
  proyek("p", 0, 0, 0);
  bagian("b", "p", 1);
  item("i", "p", "b", 1, nullptr, 1, 1e308);
  item("j", "p", "b", 2, nullptr, 10, 1e308);
  auto r = hitung_rab(db, "p");
  ASSERT_TRUE(r);
  json kembali = json::parse(r->dump());
  EXPECT_EQ(kembali["sub"], nullptr);
  EXPECT_EQ(kembali["bagian"][0]["item"][0]["jumlah"], 1e308);
}

// ---- the result written as text ---------------------------------------------

// The reply writer's form of the tree: compact, invalid UTF-8 replaced.
std::string tulis(const json& v) { return v.dump(-1, ' ', false, json::error_handler_t::replace); }

// The light estimate in the tree's members (it has no words of its own:
// `terbilang` is the caller's); what it does not know, null.
json json_ringan(const RabRingan& r, const json& terbilang) {
  auto atau_null = [](const auto& v) { return v ? json(*v) : json(nullptr); };
  json o = {{"sub", r.sub}, {"ppn_persen", r.ppn_persen}, {"ppn", r.ppn}, {"total", r.total},
            {"dibulatkan", r.dibulatkan}, {"terbilang", terbilang}, {"jumlah_item", r.jumlah_item},
            {"belum_berharga", atau_null(r.belum_berharga)}, {"bagian", json::array()}};
  for (const auto& b : r.bagian) {
    json item = json::array();
    for (const auto& i : b.item)
      item.push_back({{"id", i.id}, {"no", i.no}, {"uraian", i.uraian}, {"satuan", i.satuan},
                      {"kode", atau_null(i.kode)}, {"jenis_biaya", atau_null(i.jenis_biaya)},
                      {"mulai", atau_null(i.mulai)}, {"durasi", atau_null(i.durasi)},
                      {"vol_kontrak", atau_null(i.vol_kontrak)}, {"volume", i.volume}, {"hs", i.hs},
                      {"jumlah", i.jumlah}, {"dibekukan", i.dibekukan}, {"manual", i.manual},
                      {"lengkap", atau_null(i.lengkap)}});
    o["bagian"].push_back({{"id", b.id}, {"no", b.no}, {"nama", b.nama}, {"jumlah", b.jumlah}, {"item", item}});
  }
  return o;
}

// The same without what only the analyses' lines tell.
json tanpa_kelengkapan(json rab) {
  rab.erase("belum_berharga");
  for (auto& b : rab["bagian"])
    for (auto& i : b["item"]) i.erase("lengkap");
  return rab;
}

// Odd values in every member the reply carries: negative zero (a negative
// price times a zero volume), the largest and the smallest numbers, an
// overflow to infinity (null), texts with non-ASCII, control characters,
// quotes and bytes that are not UTF-8, every nullable member both null and
// set, an empty section between two full ones, and a project with no
// section at all.
TEST_F(HitungRab, TeksSamaDenganPohonByteDemiByte) {
  proyek("p", 12.5, 11, 0);
  proyek("q", 0, 0, 0);
  proyek("r", 10, 11, 250);
  proyek("kosong", 0, 0, 0);
  for (const char* p : {"p", "q", "r"}) {
    harga(p, "L.01", 187500);
    harga(p, "M.02", 0.1);
    ahsp(p, "A.1", "pupr");
    komp(p, "A.1", 0, "L.01", 0.333);
    komp(p, "A.1", 1, "M.02", 7);
    ahsp(p, "B.\xC3\xA9", "sendiri \"lama\"");
    komp(p, "B.\xC3\xA9", 0, "L.01", 1e-9);
  }
  bagian("pb1", "p", 1, "Pekerjaan \"Persiapan\"\n\xF0\x9F\x8F\x97");
  bagian("pb2", "p", 2, "");
  bagian("pb3", "p", 3, "Struktur \xC0\xAF");
  item("i1", "p", "pb1", 1, "A.1", -0.0);
  item("i2", "p", "pb1", 2, nullptr, 1e20, 1e-300);
  item("i3", "p", "pb1", 3, "B.\xC3\xA9", 4.9e-324);
  item("i4", "p", "pb3", 1, "HILANG", 3);
  item("i5", "p", "pb3", 2, "A.1", 2.5, 700, 333.3);
  item("i6", "p", "pb3", 3, nullptr, 1e308, 10);
  item("i7", "p", "pb3", 4, nullptr, 0, -12.5);
  sql("UPDATE item SET uraian = 'tab\t' || char(1) || 'pipa 4\" C:\\data', satuan = 'm' || char(179) WHERE id = 'i1'");
  sql("UPDATE item SET uraian = CAST(x'41C0AF42E282' AS TEXT), satuan = '', jenis_biaya = 'upah', mulai = 3, "
      "durasi = 0, vol_kontrak = -0.0 WHERE id = 'i2'");
  sql("UPDATE item SET mulai = -4, durasi = 9007199254740993, vol_kontrak = 1e300, jenis_biaya = '' WHERE id = 'i5'");
  bagian("qb1", "q", 1);
  item("j1", "q", "qb1", 1, nullptr, 1, 1e308);
  item("j2", "q", "qb1", 2, nullptr, 10, 1e308);
  bagian("rb1", "r", 1);
  item("k1", "r", "rb1", 1, "A.1", 12.75);
  item("k2", "r", "rb1", 2, "B.\xC3\xA9", 1);
  // The schedule's cases beside those above: items placed in weeks, one of
  // a weight that is no number, execution times as a number, a fraction, a
  // text and none.
  sql("UPDATE item SET mulai = 2, durasi = 3 WHERE id IN ('i6', 'k1')");
  sql("UPDATE item SET mulai = 1, durasi = 2 WHERE id = 'j1'");
  sql("UPDATE proyek SET waktu_minggu = 5 WHERE id = 'p'");
  sql("UPDATE proyek SET waktu_minggu = 'lama' WHERE id = 'q'");
  sql("UPDATE proyek SET waktu_minggu = 2.5 WHERE id = 'r'");

  for (const char* p : {"p", "q", "r", "kosong"}) {
    SCOPED_TRACE(p);
    json pohon = rab(p);
    auto teks = hitung_rab_teks(db, p);
    ASSERT_TRUE(teks) << teks.error();
    EXPECT_EQ(*teks, tulis(pohon));
    auto ringkas = ringkas_rab(db, p);
    ASSERT_TRUE(ringkas) << ringkas.error();
    EXPECT_EQ(tulis(ringkas->total), tulis(pohon["total"]));
    EXPECT_EQ(ringkas->jumlah_item, pohon["jumlah_item"]);
    // The light form carries every member of the tree but `sumber`, the
    // same values; where what is kept is current it prices the items from
    // the analyses' kept prices, to the same bits, and leaves their
    // completeness unknown.
    auto ringan = hitung_rab_ringan(db, p, nullptr, Kelengkapan::perlu);
    ASSERT_TRUE(ringan) << ringan.error();
    json tanpa_sumber = pohon;
    for (auto& b : tanpa_sumber["bagian"])
      for (auto& i : b["item"]) i.erase("sumber");
    EXPECT_EQ(tulis(json_ringan(*ringan, pohon["terbilang"])), tulis(tanpa_sumber));
    const std::string jadwal_baris = jadwal_teks(db, json{{"proyek_id", p}})->isi;
    ASSERT_TRUE(perbarui_ringkas_rab(db, p));
    auto kept = hitung_rab_ringan(db, p);
    ASSERT_TRUE(kept) << kept.error();
    EXPECT_EQ(tulis(tanpa_kelengkapan(json_ringan(*kept, pohon["terbilang"]))),
              tulis(tanpa_kelengkapan(tanpa_sumber)));
    EXPECT_EQ(kept->belum_berharga.has_value(), std::string(p) == "q" || std::string(p) == "kosong");
    EXPECT_EQ(jadwal_teks(db, json{{"proyek_id", p}})->isi, jadwal_baris);
    // Whoever asks for completeness still has it, from the lines.
    ringan = hitung_rab_ringan(db, p, nullptr, Kelengkapan::perlu);
    ASSERT_TRUE(ringan) << ringan.error();
    EXPECT_EQ(tulis(json_ringan(*ringan, pohon["terbilang"])), tulis(tanpa_sumber));
    // The schedule written from the light estimate is the tree's.
    auto jadwal = jadwal_teks(db, json{{"proyek_id", p}});
    ASSERT_TRUE(jadwal) << jadwal.error();
    auto jadwal_pohon = jadwal_dari_rab(db, p, pohon);
    ASSERT_TRUE(jadwal_pohon) << jadwal_pohon.error();
    EXPECT_EQ(jadwal->isi, tulis(*jadwal_pohon));
  }
  for (const auto& [p, potong] : std::vector<std::pair<const char*, const char*>>{
           {"p", "\"mulai\":null"}, {"p", "\"durasi\":0"}, {"p", "\"waktu_minggu\":5"}, {"q", "\"bobot\":null"},
           {"q", "\"waktu_minggu\":null"}, {"r", "\"belum_dijadwal\":1"}, {"kosong", "\"item\":[]"}})
    EXPECT_NE(jadwal_teks(db, json{{"proyek_id", p}})->isi.find(potong), std::string::npos) << p << " " << potong;
  for (const auto& [args, galat] : std::vector<std::pair<json, std::string>>{
           {json{{"proyek_id", "tidak-ada"}}, "Proyek tidak ditemukan."}, {json::object(), "Proyek wajib diisi."}})
    EXPECT_EQ(jadwal_teks(db, args).error(), galat) << args.dump();
  // The fixture does reach the odd cases it is meant to.
  const std::string p = *hitung_rab_teks(db, "p");
  for (const std::string& potong :
       {std::string("\"jumlah\":-0.0"), std::string("\"jumlah\":null"), "\"vol_kontrak\":" + json(1e300).dump(),
        "\"hs\":" + json(1e-300).dump(), "\"volume\":" + json(5e-324).dump(), std::string("\\u0001"),
        std::string("\xEF\xBF\xBD"), std::string("\"sumber\":null"), std::string("\"kode\":null"),
        std::string("\"bagian\":[{"), std::string("\"item\":[]"), std::string("\"mulai\":-4")})
    EXPECT_NE(p.find(potong), std::string::npos) << potong;
  EXPECT_EQ(*hitung_rab_teks(db, "kosong"),
            "{\"bagian\":[],\"belum_berharga\":0,\"dibulatkan\":0.0,\"jumlah_item\":0,\"ppn\":0.0,\"ppn_persen\":0.0,"
            "\"sub\":0.0,\"terbilang\":\"Nol rupiah\",\"total\":0.0}");

  for (const char* id : {"tidak-ada", ""}) {
    EXPECT_EQ(hitung_rab_teks(db, id).error(), "Proyek tidak ditemukan.");
    EXPECT_EQ(ringkas_rab(db, id).error(), "Proyek tidak ditemukan.");
    EXPECT_EQ(hitung_rab_ringan(db, id).error(), "Proyek tidak ditemukan.");
  }
  auto op = proyek_hitung_teks(db, json{{"id", " r "}});
  ASSERT_TRUE(op) << op.error();
  EXPECT_EQ(op->isi, tulis(rab("r")));
  EXPECT_EQ(proyek_hitung_teks(db, json{{"id", "  "}}).error(), "Proyek wajib diisi.");

  // Read in two parts cut after any item, the estimate joins to the whole:
  // a section cut in two comes in both, its items split, its count of
  // items and its sum the whole section's; the empty section goes with the
  // part its place falls in; both parts carry the whole estimate's totals
  // and the moment they were read at.
  const json semua = rab("p");
  sql("INSERT INTO revisi(proyek_id, n, waktu) VALUES ('p', 41, '2026-01-01')");
  auto bagian_tanpa = [](json b, const char* k) {
    for (auto& x : b) x.erase(k);
    return b;
  };
  for (int potong : {0, 1, 3, 4, 6, 7, 9}) {
    SCOPED_TRACE(potong);
    auto a = proyek_hitung_teks(db, json{{"id", "p"}, {"item_sampai", potong}});
    auto z = proyek_hitung_teks(db, json{{"id", "p"}, {"item_dari", potong}});
    ASSERT_TRUE(a && z);
    json ja = json::parse(a->isi), jz = json::parse(z->isi);
    json gabung = ja["bagian"];
    for (auto& b : jz["bagian"]) {
      if (!gabung.empty() && gabung.back()["id"] == b["id"]) {
        for (auto& it : b["item"]) gabung.back()["item"].push_back(it);
      } else {
        gabung.push_back(b);
      }
    }
    for (const auto& b : gabung) {
      const auto asli = std::find_if(semua["bagian"].begin(), semua["bagian"].end(), [&](const json& x) { return x["id"] == b["id"]; });
      ASSERT_NE(asli, semua["bagian"].end());
      EXPECT_EQ(b["item_jumlah"], (*asli)["item"].size());
    }
    EXPECT_EQ(tulis(bagian_tanpa(gabung, "item_jumlah")), tulis(semua["bagian"]));
    // The schedule's items in the same two parts, beside the whole plan.
    const json jadwal = json::parse(jadwal_teks(db, json{{"proyek_id", "p"}})->isi);
    json ta = json::parse(jadwal_teks(db, json{{"proyek_id", "p"}, {"item_sampai", potong}})->isi);
    json tz = json::parse(jadwal_teks(db, json{{"proyek_id", "p"}, {"item_dari", potong}})->isi);
    json item = ta["item"];
    for (auto& it : tz["item"]) item.push_back(it);
    EXPECT_EQ(tulis(item), tulis(jadwal["item"]));
    for (json* j : {&ta, &tz}) {
      EXPECT_EQ((*j)["item_jumlah"], 7);
      EXPECT_EQ((*j)["item_revisi"], 41);
      for (const char* k : {"kumulatif", "minggu", "belum_dijadwal", "jumlah_minggu", "sub"})
        EXPECT_EQ(tulis((*j)[k]), tulis(jadwal[k])) << k;
    }
    for (json* j : {&ja, &jz}) {
      EXPECT_EQ((*j)["bagian_jumlah"], 3);
      EXPECT_EQ((*j)["item_revisi"], 41);
      for (const char* k : {"sub", "total", "ppn", "jumlah_item", "belum_berharga", "terbilang"})
        EXPECT_EQ(tulis((*j)[k]), tulis(semua[k])) << k;
    }
  }
  EXPECT_EQ(proyek_hitung_teks(db, json{{"id", "p"}, {"item_dari", "10"}}).error(),
            "Rentang baris harus bilangan bulat mulai 0.");
}

// ---- the operation and its failures ----------------------------------------

// The light estimate priced from the analyses' kept prices against the
// same estimate from their lines, after each kind of change the gate
// keeps its sum through: every item's figure, every section's sum and the
// totals to the bit, and the schedule's reply byte for byte. Before the
// sum is brought up to date (a note pending) the lines price it, and the
// kept prices, now stale, must not; after, the kept prices do.
// Room for the text is guessed from the count of items, then checked
// against the first 256 written: items far longer after them (or far
// shorter) still give the tree's bytes.
TEST_F(HitungRab, TeksBesarSamaDenganPohonWalauItemnyaMemanjang) {
  proyek("p");
  harga("p", "L.01", 100);
  ahsp("p", "A");
  komp("p", "A", 1, "L.01", 1);
  for (int b = 1; b <= 3; ++b) bagian("b" + std::to_string(b), "p", b);
  for (int i = 1; i <= 700; ++i) item("i" + std::to_string(i), "p", "b" + std::to_string(1 + i / 300), i, "A", i);
  sql("UPDATE item SET uraian = uraian || ' ' || printf('%.*c', 1500, 'x') WHERE CAST(substr(id, 2) AS INTEGER) > 256");
  const auto teks = hitung_rab_teks(db, "p");
  ASSERT_TRUE(teks) << teks.error();
  EXPECT_GT(teks->size(), size_t{444 * 1500});
  EXPECT_EQ(*teks, tulis(rab("p")));
}

TEST_F(HitungRab, HargaTersimpanSamaDenganDariBaris) {
  proyek("p", 12.5, 11, 50);
  bagian("b1", "p", 1);
  bagian("b2", "p", 2);
  harga("p", "L.01", 187500);
  harga("p", "M.02", 1234.567);
  harga("p", "M.03", 0);
  ahsp("p", "A");
  komp("p", "A", 0, "L.01", 0.333);
  komp("p", "A", 1, "M.02", 7.25);
  ahsp("p", "B");
  komp("p", "B", 0, "M.02", 0.1);
  komp("p", "B", 1, "M.03", 3);  // priced 0: B is not complete
  ahsp("p", "KOSONG");            // no lines
  item("i1", "p", "b1", 1, "A", 2.5);
  item("i2", "p", "b1", 2, "A", 0.125);
  item("i3", "p", "b1", 3, "B", 11);
  item("i4", "p", "b2", 1, "A", 3, 777.7);
  item("i5", "p", "b2", 2, nullptr, 4, 99.9);
  item("i6", "p", "b2", 3, "HILANG", 1);
  item("i7", "p", "b2", 4, "KOSONG", 6);

  // The two prices of the estimate, and whether the first came from the
  // kept prices (an analysed item's completeness unknown).
  auto banding = [&](bool dari_tersimpan) {
    auto kept = hitung_rab_ringan(db, "p");
    auto baris = hitung_rab_ringan(db, "p", nullptr, Kelengkapan::perlu);
    ASSERT_TRUE(kept && baris);
    EXPECT_EQ(tulis(tanpa_kelengkapan(json_ringan(*kept, nullptr))), tulis(tanpa_kelengkapan(json_ringan(*baris, nullptr))));
    EXPECT_EQ(!kept->belum_berharga.has_value(), dari_tersimpan);
    ASSERT_TRUE(baris->belum_berharga.has_value());
    // The tree (what the estimate screen shows) agrees with the lines.
    EXPECT_EQ(tulis(rab("p")["sub"]), tulis(json(baris->sub)));
  };
  auto jadwal = [&] {
    auto j = jadwal_teks(db, json{{"proyek_id", "p"}});
    EXPECT_TRUE(j) << j.error();
    return j ? j->isi : std::string();
  };
  // The schedule as the lines give it: in a savepoint where nothing is kept.
  auto jadwal_dari_baris = [&] {
    sql("SAVEPOINT baris; DELETE FROM rab_jumlah WHERE proyek_id = 'p'");
    std::string j = jadwal();
    sql("ROLLBACK TO baris; RELEASE baris");
    return j;
  };

  // Not kept yet: a project whose kept figures a schema step let go.
  banding(false);
  ASSERT_TRUE(perbarui_ringkas_rab(db, "p"));
  banding(true);
  EXPECT_EQ(jadwal(), jadwal_dari_baris());

  struct Ubah {
    const char* nama;
    const char* sql;
  };
  const Ubah ubah[] = {
      {"a component's price", "UPDATE harga SET harga = 200000.5 WHERE proyek_id = 'p' AND kode = 'L.01'"},
      {"a price from 0 (B complete)", "UPDATE harga SET harga = 15 WHERE proyek_id = 'p' AND kode = 'M.03'"},
      {"a line's coefficient", "UPDATE ahsp_komp SET koef = 0.5 WHERE proyek_id = 'p' AND ahsp_kode = 'A' AND urut = 1"},
      {"a line added", "INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) VALUES ('p', 'KOSONG', 0, 'M.02', 2)"},
      {"a line removed", "DELETE FROM ahsp_komp WHERE proyek_id = 'p' AND ahsp_kode = 'B' AND urut = 0"},
      {"an item's price by hand", "UPDATE item SET hs_manual = 5 WHERE id = 'i1'"},
      {"a price by hand dropped", "UPDATE item SET hs_manual = NULL WHERE id = 'i4'"},
      {"an item's contract price", "UPDATE item SET hs_kontrak = 1e6 WHERE id = 'i2'"},
      {"an item to another analysis", "UPDATE item SET ahsp_kode = 'B' WHERE id = 'i6'"},
      {"an item's volume", "UPDATE item SET volume = 1e-3 WHERE id = 'i3'"},
      {"an item added", "INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, satuan, volume, dibuat, "
                        "diubah) VALUES ('i8', 'p', 'b1', 4, 'KOSONG', 'Baru', 'm3', 2, '1', '1')"},
      {"an item removed", "DELETE FROM item WHERE id = 'i7'"},
      {"an analysis removed with its lines", "DELETE FROM ahsp WHERE proyek_id = 'p' AND kode = 'A'"},
      {"overhead and rounding", "UPDATE proyek SET oh = 7, rhs = 0 WHERE id = 'p'"},
  };
  for (const Ubah& u : ubah) {
    SCOPED_TRACE(u.nama);
    const std::string sebelum = jadwal();
    sql(u.sql);
    banding(false);  // the change noted, not yet counted
    EXPECT_EQ(jadwal(), jadwal_dari_baris());
    ASSERT_TRUE(perbarui_ringkas_rab(db, "p"));
    banding(true);
    const std::string sesudah = jadwal();
    EXPECT_EQ(sesudah, jadwal_dari_baris());
    EXPECT_NE(sesudah, sebelum) << "the change moved no price";
  }

  // An analysis the kept prices lack is priced from the lines: the block
  // that holds B (its code's FNV-1a, as the sum files it) let go.
  uint32_t blok = 2166136261u;
  blok = (blok ^ static_cast<unsigned char>('B')) * 16777619u;
  ASSERT_TRUE(db.ubah("DELETE FROM rab_jumlah_analisa WHERE proyek_id = 'p' AND blok = ?1",
                      static_cast<int64_t>(blok & 4095u)));
  ASSERT_EQ(db.perubahan(), 1);
  auto kept = hitung_rab_ringan(db, "p");
  auto baris = hitung_rab_ringan(db, "p", nullptr, Kelengkapan::perlu);
  ASSERT_TRUE(kept && baris);
  EXPECT_EQ(tulis(tanpa_kelengkapan(json_ringan(*kept, nullptr))), tulis(tanpa_kelengkapan(json_ringan(*baris, nullptr))));
  EXPECT_EQ(jadwal(), jadwal_dari_baris());
}

TEST_F(HitungRab, OperasiProyekHitung) {
  proyek("p", 10, 11, 0);
  bagian("b", "p", 1);
  item("i", "p", "b", 1, nullptr, 1, 1000);
  auto r = proyek_hitung(db, json{{"id", "  p "}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, *hitung_rab(db, "p"));

  struct {
    json args;
    const char* galat;
  } gagal[] = {
      {json::object(), "Proyek wajib diisi."},
      {json{{"id", "   "}}, "Proyek wajib diisi."},
      {json{{"id", 5}}, "Proyek wajib diisi."},
      {json{{"id", "tidak-ada"}}, "Proyek tidak ditemukan."},
  };
  for (const auto& g : gagal) {
    auto e = proyek_hitung(db, g.args);
    ASSERT_FALSE(e) << g.args.dump();
    EXPECT_EQ(e.error(), g.galat);
  }
}

TEST_F(HitungRab, SentuhProyek) {
  proyek("p");
  ASSERT_TRUE(sentuh_proyek(db, "p"));
  auto d = db.nilai<std::string>("SELECT diubah FROM proyek WHERE id = 'p'");
  ASSERT_TRUE(d && *d);
  EXPECT_NE(**d, "1");
  EXPECT_GT(std::stoll(**d), 1'600'000'000'000LL);
  EXPECT_TRUE(sentuh_proyek(db, "tidak-ada"));
}

}  // namespace
}  // namespace kestrova
