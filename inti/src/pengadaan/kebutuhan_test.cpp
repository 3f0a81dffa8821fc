#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include "inti/src/besi/besi.hpp"
#include "inti/src/pengadaan/pengadaan.hpp"
#include "inti/src/pengadaan/uji_pengadaan.hpp"

namespace kestrova {
namespace {

class Kebutuhan : public uji::Pengadaan {
 protected:
  void bahan(const std::string& kode, const std::string& nama, const std::string& satuan, const std::string& jenis = "B") {
    auto r = db.ubah("INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES ('p', ?1, ?2, ?3, ?4, 1, '1')",
                     kode, nama, satuan, jenis);
    ASSERT_TRUE(r) << r.error();
  }
  // Project p under contract, priced with cement and sand under two codes
  // each (the second cement and the kilogram sand grouped under the first)
  // and a labour price.
  void proyek_semen_pasir() {
    proyek("p", 10, 11, 0, "kontrak");
    bahan("S1", "Semen Portland", "kg");
    bahan("S2", "semen portland (PC)", "kg");
    bahan("P3", "Pasir beton", "m3");
    bahan("PK", "Pasir beton", "kg");
    bahan("L1", "Pekerja", "OH", "A");
  }
  // Requests of project p: one head per status, lines added by hand.
  void mr(const std::string& id, const std::string& status, int diganti = 0) {
    auto r = db.ubah("INSERT INTO mr(id, proyek_id, nomor, tanggal, pembuat_id, pembuat, dibuat, status, diganti) "
                     "VALUES (?1, 'p', 'PM', '2026-01-05', 'u', 'U', '1', ?2, ?3)",
                     id, status, diganti);
    ASSERT_TRUE(r) << r.error();
  }
  void mr_baris(const std::string& mr_id, int urut, const json& item, const std::string& kunci, double jumlah) {
    auto r = db.ubah("INSERT INTO mr_baris(id, mr_id, urut, kunci, nama, satuan, jumlah, item_id) "
                     "VALUES (?1 || '-' || ?2, ?1, ?2, ?3, 'n', 'kg', ?4, ?5)",
                     mr_id, urut, kunci, jumlah, item);
    ASSERT_TRUE(r) << r.error();
  }
};

TEST_F(Kebutuhan, PenjagaKontrak) {
  proyek("tawar");
  proyek("kontrak", 10, 11, 0, "kontrak");
  const std::string tolak = "Pengadaan dimulai setelah kontrak dicatat (tab Kontrak).";
  EXPECT_EQ(cek_kontrak_pengadaan(db, "tawar").error(), tolak);
  EXPECT_EQ(cek_kontrak_pengadaan(db, "tidak-ada").error(), tolak);
  EXPECT_TRUE(cek_kontrak_pengadaan(db, "kontrak"));
}

// Needs follow the estimate's order, sum under one parent per item, take
// the contract volume over the estimate volume and skip what is no
// analysed material.
TEST_F(Kebutuhan, KebutuhanPerPekerjaan) {
  proyek_semen_pasir();
  bahan("K1", "Kayu kelas II", "m3");
  ahsp("p", "X");
  komp("p", "X", 1, "S1", 2);
  komp("p", "X", 2, "P3", 0.5);
  komp("p", "X", 3, "S2", 3);
  komp("p", "X", 4, "PK", 700);
  komp("p", "X", 5, "L1", 1);    // labour
  komp("p", "X", 6, "ZZ", 1);    // no price row
  komp("p", "X", 7, "K1", 1);    // grouped by hand under a code without a price
  sql("INSERT INTO bahan_induk(proyek_id, kode, induk, faktor, otomatis) VALUES ('p', 'K1', 'HANTU', 2, 0)");
  bagian("s1", "p", 1);
  bagian("s0", "p", 0);
  item("i1", "p", "s1", 1, "X", 10);
  item("i2", "p", "s1", 2, "X", 5);
  item("i3", "p", "s1", 3, "X", 5, 100);  // price by hand
  item("i4", "p", "s1", 4, nullptr, 5);   // no analysis
  item("i5", "p", "s0", 1, "X", 4);
  sql("UPDATE item SET vol_kontrak = 0 WHERE id = 'i2'; UPDATE item SET vol_kontrak = 2 WHERE id = 'i5'");

  auto k = kebutuhan_bahan(db, "p");
  ASSERT_TRUE(k) << k.error();
  auto induk = faktor_bahan_induk(db, "p");
  ASSERT_TRUE(induk);
  ASSERT_EQ(induk->at("PK").induk, "P3");
  ASSERT_EQ(induk->at("S2").induk, "S1");
  const double f = induk->at("PK").faktor;  // m³ per kg of sand
  json dapat = json::array();
  for (const auto& b : *k) dapat.push_back({b.item_id, b.kunci, b.nama, b.satuan});
  EXPECT_EQ(dapat, json::parse(R"([["i5","S1","Semen Portland","kg"],["i5","P3","Pasir beton","m3"],["i5","HANTU","",""],
    ["i1","S1","Semen Portland","kg"],["i1","P3","Pasir beton","m3"],["i1","HANTU","",""],
    ["i2","S1","Semen Portland","kg"],["i2","P3","Pasir beton","m3"],["i2","HANTU","",""]])"));
  ASSERT_EQ(k->size(), 9u);
  EXPECT_DOUBLE_EQ((*k)[0].jumlah, 2 * (2 + 3));
  EXPECT_DOUBLE_EQ((*k)[1].jumlah, 2 * 0.5 + 2 * 700 * f);
  EXPECT_DOUBLE_EQ((*k)[2].jumlah, 2 * 2);
  EXPECT_DOUBLE_EQ((*k)[3].jumlah, 10 * 5);
  EXPECT_DOUBLE_EQ((*k)[4].jumlah, 10 * 0.5 + 10 * 700 * f);
  EXPECT_DOUBLE_EQ((*k)[6].jumlah, 0);  // contract volume 0 over estimate volume 5
}

// The needs as one joined query gave them, the way they were read before
// each analysis was worked out once for its items: what the new reading
// must equal exactly, figure for figure.
std::vector<KebutuhanBahan> kebutuhan_lama(Db& db, std::string_view proyek_id) {
  auto induk = faktor_bahan_induk(db, proyek_id).value();
  std::unordered_map<std::string, std::pair<std::string, std::string>> harga;
  auto h = db.siapkan("SELECT kode, nama, satuan FROM harga WHERE proyek_id = ?1").value();
  (void)h.ikat(1, proyek_id);
  while (h.langkah().value()) harga[h.kolom_teks(0)] = {h.kolom_teks(1), h.kolom_teks(2)};
  auto st = db.siapkan(
                  "SELECT i.id, k.kode, coalesce(i.vol_kontrak, i.volume) * k.koef FROM item i "
                  "LEFT JOIN bagian b ON b.id = i.bagian_id "
                  "JOIN ahsp_komp k ON k.proyek_id = i.proyek_id AND k.ahsp_kode = i.ahsp_kode "
                  "JOIN harga h ON h.proyek_id = i.proyek_id AND h.kode = k.kode AND h.jenis = 'B' "
                  "WHERE i.proyek_id = ?1 AND i.ahsp_kode IS NOT NULL AND i.hs_manual IS NULL "
                  "ORDER BY b.urut, i.urut, i.id, k.urut")
                .value();
  (void)st.ikat(1, proyek_id);
  std::vector<KebutuhanBahan> hasil;
  std::map<std::pair<std::string, std::string>, size_t> posisi;
  while (st.langkah().value()) {
    std::string item_id = st.kolom_teks(0), kode = st.kolom_teks(1);
    double jumlah = st.kolom_null(2) ? 0 : st.kolom_real(2);
    std::string kunci = kode;
    double faktor = 1;
    if (auto f = induk.find(kode); f != induk.end()) {
      kunci = f->second.induk;
      faktor = f->second.faktor;
    }
    auto [it, baru] = posisi.try_emplace({item_id, kunci}, hasil.size());
    if (!baru) {
      hasil[it->second].jumlah += jumlah * faktor;
      continue;
    }
    KebutuhanBahan k{item_id, kunci, "", "", jumlah * faktor};
    if (auto x = harga.find(kunci); x != harga.end()) {
      k.nama = x->second.first;
      k.satuan = x->second.second;
    }
    hasil.push_back(std::move(k));
  }
  return hasil;
}

// Two analyses, one shared by items of two sections whose order ties, a
// parent reached by three codes with factors, a material of no analysis,
// items priced by hand or by no analysis, volumes of the contract.
TEST_F(Kebutuhan, SamaDenganBacaanLama) {
  proyek_semen_pasir();
  bahan("B1", "Batu bata", "bh");
  const std::tuple<const char*, const char*, double> baris[] = {
      {"X", "PK", 0.37}, {"X", "S1", 0.1}, {"X", "P3", 0.7}, {"X", "L1", 1}, {"X", "S2", 0.3},
      {"X", "PK", 1.3},  {"Y", "B1", 70},  {"Y", "S2", 11.5}, {"Y", "ZZ", 1},
  };
  ahsp("p", "X");
  ahsp("p", "Y");
  int urut = 0;
  for (const auto& [analisa, kode, koef] : baris) komp("p", analisa, ++urut, kode, koef);
  bagian("s1", "p", 2);
  bagian("s2", "p", 2);
  bagian("s0", "p", 1);
  item("i1", "p", "s1", 1, "X", 10.1);
  item("i2", "p", "s2", 1, "Y", 3.3);
  item("i0", "p", "s2", 1, "X", 0.7);
  item("i3", "p", "s1", 2, "X", 5, 100);
  item("i4", "p", "s0", 5, nullptr, 5);
  item("i5", "p", "s0", 4, "Y", 4);
  item("i6", "p", "s0", 4, "X", 1.0 / 3);
  sql("UPDATE item SET vol_kontrak = 0.3 WHERE id = 'i2'; UPDATE item SET vol_kontrak = 7.77 WHERE id = 'i5'");
  auto baru = kebutuhan_bahan(db, "p");
  ASSERT_TRUE(baru) << baru.error();
  auto lama = kebutuhan_lama(db, "p");
  ASSERT_EQ(baru->size(), lama.size());
  ASSERT_EQ(lama.size(), 10u) << "five items of an analysis, two parents each";
  for (size_t i = 0; i < lama.size(); ++i) {
    const auto &a = (*baru)[i], &b = lama[i];
    EXPECT_EQ(std::tie(a.item_id, a.kunci, a.nama, a.satuan), std::tie(b.item_id, b.kunci, b.nama, b.satuan)) << i;
    EXPECT_EQ(a.jumlah, b.jumlah) << i << " " << a.item_id << " " << a.kunci;
  }
}

TEST_F(Kebutuhan, JumlahDimintaHanyaPermintaanHidup) {
  proyek_bahan({});
  mr("a", "diajukan");
  mr("b", "disetujui");
  mr("c", "ditolak");
  mr("d", "disetujui", 1);  // replaced
  mr_baris("a", 0, "i-p", "S1", 10);
  mr_baris("a", 1, "i-p", "S1", 2.5);
  mr_baris("a", 2, nullptr, "S1", 7);
  mr_baris("b", 0, "i-p", "S1", 1);
  mr_baris("b", 1, "i-p", "P3", 3);
  mr_baris("c", 0, "i-p", "S1", 100);
  mr_baris("d", 0, "i-p", "S1", 100);
  auto d = jumlah_diminta(db, "p");
  ASSERT_TRUE(d) << d.error();
  PetaDiminta harap{{{"i-p", "S1"}, 13.5}, {{"", "S1"}, 7}, {{"i-p", "P3"}, 3}};
  EXPECT_EQ(*d, harap);
  EXPECT_TRUE(jumlah_diminta(db, "lain")->empty());
}

// Only the version in force counts; its weights are filed under the
// diameter's material key, and a code the project has no diameter for is
// left out rather than requested under a made-up key.
TEST_F(Kebutuhan, BesiDariVersiBerlaku) {
  proyek("p", 10, 11, 0, "kontrak");
  bagian("s", "p", 1, "Struktur");
  item("i-p", "p", "s", 1, nullptr, 1);
  auto kosong = kebutuhan_besi_versi(db, "p");
  ASSERT_TRUE(kosong) << kosong.error();
  EXPECT_TRUE(kosong->empty());
  sql("INSERT INTO varian(id, proyek_id, induk, kode, jenis, ukuran, panjang, dibuat)"
      " VALUES ('v-d13', 'p', 'BU', 'D13', 'besi', 13, 12, '1')");
  sql("INSERT INTO besi_versi(id, proyek_id, nomor, jenis, status, dibuat) VALUES ('v1', 'p', 1, 'gambar', 'draf', '1')");
  // 4 bars of 5 m of D13 (two to a 12 m bar) and a line of an unknown code
  sql("INSERT INTO besi_potong(id, versi_id, item_id, urut, elemen, jumlah_elemen, varian, batang, panjang)"
      " VALUES ('bp1', 'v1', 'i-p', 0, 'K1', 1, 'D13', 4, 5), ('bp2', 'v1', 'i-p', 1, 'K1', 1, 'D99', 2, 3)");
  EXPECT_TRUE(kebutuhan_besi_versi(db, "p")->empty());
  sql("UPDATE besi_versi SET status = 'berlaku'");
  auto peta = kebutuhan_besi_versi(db, "p");
  ASSERT_TRUE(peta) << peta.error();
  ASSERT_EQ(peta->size(), 1u);
  const auto& b = peta->at({"i-p", "BU#D13"});
  EXPECT_DOUBLE_EQ(b.bersih, 4 * 5 * berat_besi_m(13));
  EXPECT_EQ(b.batang, 2);
  EXPECT_DOUBLE_EQ(b.beli, 2 * berat_batang(13, 12));
}

TEST_F(Kebutuhan, NomorDokumen) {
  proyek("p", 10, 11, 0, "kontrak");
  proyek("q", 10, 11, 0, "kontrak");
  auto nomor = [&](const std::string& tabel, const std::string& p, const std::string& awalan, const std::string& t) {
    auto r = nomor_dokumen_baru(db, tabel, p, awalan, t);
    return r ? *r : "galat: " + r.error();
  };
  auto isi_mr = [&](int n, const std::string& status) {
    sql("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " + std::to_string(n) +
        ") INSERT INTO mr(id, proyek_id, nomor, tanggal, pembuat_id, pembuat, dibuat, status) "
        "SELECT '" + status + "-' || x, 'p', 'PM', '2025-01-01', 'u', 'U', '1', '" + status + "' FROM n");
  };
  struct {
    const char *tabel, *awalan, *tanggal, *harap;
  } kasus[] = {
      {"mr", "PM", "2025-01-09", "PM-001/I/2025"},
      {"po", "PO", "2025-01-20", "PO-001/I/2025"},
      {"mr", "PM", "2025-12-30", "PM-001/XII/2025"},
      {"mr", "PM", "2025-3-05", "PM-001/I/2025"},  // fixed positions: the caller stores 2025-03-05
      {"mr", "PM", "2025-00-05", "PM-001/I/2025"},
      {"mr", "PM", "2025-13-05", "PM-001/XII/2025"},
      {"mr", "PM", "20", "PM-001/I/"},
  };
  for (const auto& k : kasus) EXPECT_EQ(nomor(k.tabel, "p", k.awalan, k.tanggal), k.harap) << k.tanggal;

  // Every stored request counts, whatever became of it, and orders apart.
  isi_mr(1, "ditolak");
  sql("UPDATE mr SET diganti = 1");
  isi_mr(12, "diajukan");
  EXPECT_EQ(nomor("mr", "p", "PM", "2026-01-02"), "PM-014/I/2026");
  EXPECT_EQ(nomor("po", "p", "PO", "2026-01-02"), "PO-001/I/2026");
  EXPECT_EQ(nomor("mr", "q", "PM", "2026-01-02"), "PM-001/I/2026");
  isi_mr(986, "batal");
  EXPECT_EQ(nomor("mr", "p", "PM", "2026-02-02"), "PM-1000/II/2026");
  EXPECT_TRUE(nomor("proyek", "p", "PM", "2026-02-02").starts_with("galat: Galat database"));
}

}  // namespace
}  // namespace kestrova
