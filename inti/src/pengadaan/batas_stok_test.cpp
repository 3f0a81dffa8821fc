// The material sums at their bound: the stock on hand at its price and the
// cost of the material used, as the profit report shows them, reach
// Rp 1.000.000.000.000.000 exactly; a receipt, stock-take, use or transfer
// that would carry one past it is refused through the gate and leaves
// nothing behind.
#include <gtest/gtest.h>

#include "inti/src/akses/gerbang.hpp"
#include "inti/src/akses/sesi.hpp"
#include "inti/src/bahan/bahan.hpp"
#include "inti/src/keuangan/laba_proyek.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/pengadaan/stok.hpp"
#include "inti/src/pengadaan/uji_stok.hpp"

namespace kestrova {
namespace {

// Cement at Rp 100.000.000 a kg in p and q: ten million kg are the bound.
class BatasStok : public uji::Stok {
 protected:
  void SetUp() override {
    Stok::SetUp();
    sql("UPDATE harga SET harga = 100000000 WHERE kode = 'S1';"
        "INSERT INTO pengguna(id, nama, login, sandi, aktif, dibuat, diubah) VALUES ('dir-id', 'Bu Dir', 'dir', 'x', 1,"
        " '1', '1');"
        "INSERT INTO pengguna_peran(pengguna_id, peran) VALUES ('dir-id', 'direktur');"
        "INSERT OR REPLACE INTO hak(peran, bagian, lihat, isi, setujui) VALUES ('direktur', 'stok', 1, 1, 1)");
    terima_baris("tr-q-awal", {{"S1", 5}}, "2026-01-06", "Semen Portland", "q");
    auto tok = buat_sesi(db, "dir-id");
    ASSERT_TRUE(tok) << tok.error();
    sesi = *tok;
  }
  HasilOperasi gerbang(std::string_view op, const json& args) {
    std::optional<int64_t> rev;
    return jalankan_operasi(db, sesi, op, args, rev);
  }
  static json baris(const std::string& kode, const std::string& nama, double jumlah) {
    return json::array({{{"kode", kode}, {"nama", nama}, {"satuan", "kg"}, {"jumlah", jumlah}}});
  }
  MaterialProyek material() {
    auto m = biaya_material(db, "p", true);
    EXPECT_TRUE(m) << m.error();
    return m ? *m : MaterialProyek{};
  }
  // One receipt (or use) of project p holding `n` lines of `jumlah` of `kunci`.
  void baris_banyak(bool terima, const std::string& kunci, int n, double jumlah, const std::string& nama = "Bahan") {
    const std::string id = (terima ? "tr-" : "pk-") + kunci;
    sql((terima ? "INSERT INTO terima(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, alasan_tanpa_po) VALUES ('" +
                      id + "', 'p', '2026-01-06', 'u', 'Udin', '1', 'beli tunai');"
                : "INSERT INTO pakai(id, proyek_id, tanggal, item_id, pembuat_id, pembuat, dibuat, catatan) VALUES ('" +
                      id + "', 'p', '2026-01-07', 'i-p', 'u', 'Udin', '1', 'cor');") +
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(n) +
        ") INSERT INTO " + (terima ? "terima_baris(id, terima_id" : "pakai_baris(id, pakai_id") +
        ", kode, kunci, nama, satuan, jumlah) SELECT '" + id + "-' || i, '" + id + "', '" + kunci + "', '" + kunci +
        "', '" + nama + "', 'kg', " + angka_titik(jumlah) + " FROM n;");
  }
  int64_t catatan_stok() {
    return hitung("SELECT (SELECT count(*) FROM terima_baris) + (SELECT count(*) FROM pakai_baris) +"
                  " (SELECT count(*) FROM opname)");
  }
  std::string sesi;
};

TEST_F(BatasStok, JumlahNilaiSampaiBatas) {
  auto r = gerbang("stok.terima", catatan("tr-batas-0001", {{"alasan_tanpa_po", "beli tunai"},
                                                            {"baris", baris("S1", "Semen Portland", 1e7)}}));
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(material().material_on_site, 1e15);

  const std::string stok = *tolak_jumlah(2e15, "nilai stok proyek ini");
  const std::string biaya = *tolak_jumlah(2e15, "biaya material proyek ini");
  EXPECT_EQ(stok,
            "Jumlah nilai stok proyek ini akan melebihi Rp 1.000.000.000.000.000, batas jumlah yang masih dihitung "
            "tepat sampai rupiah: perubahan ini tidak disimpan.");
  struct Kasus {
    const char* operasi;
    json args;
    std::string galat;
  } kasus[] = {
      // One rupiah of nails more.
      {"stok.terima",
       catatan("tr-batas-0002", {{"alasan_tanpa_po", "beli tunai"}, {"baris", baris("P9", "Paku", 1)}}), stok},
      {"stok.opname",
       catatan("op-batas-0001",
               {{"baris", {{{"kunci", "S1"}, {"fisik", 10000000.01}, {"alasan", "salah catat"}}}}}),
       stok},
      // Used beyond the stock: the cost passes, the stock goes below 0.
      {"stok.pakai",
       catatan("pk-batas-0001", {{"item_id", "i-p"}, {"baris", baris("S1", "Semen Portland", 10000001)}}), biaya},
      {"stok.pindah",
       catatan("pindah-batas-0001", {{"proyek_id", "q"}, {"ke_proyek_id", "p"}, {"keterangan", "sisa cor"},
                                     {"baris", {{{"kunci", "S1"}, {"jumlah", 1}}}}}),
       *tolak_jumlah(2e15, "nilai stok proyek tujuan")},
  };
  const int64_t awal = catatan_stok();
  for (const auto& k : kasus) {
    auto t = gerbang(k.operasi, k.args);
    ASSERT_FALSE(t) << k.operasi << " " << t->dump();
    EXPECT_EQ(t.error(), k.galat) << k.operasi;
  }
  EXPECT_EQ(catatan_stok(), awal);
  EXPECT_EQ(material().material_on_site, 1e15);

  // All of it used: the cost is at the bound, the stock empty, and the one
  // rupiah of nails now fits.
  r = gerbang("stok.pakai", catatan("pk-batas-0002", {{"item_id", "i-p"}, {"baris", baris("S1", "Semen Portland", 1e7)}}));
  ASSERT_TRUE(r) << r.error();
  r = gerbang("stok.terima", kasus[0].args);
  ASSERT_TRUE(r) << r.error();
  const MaterialProyek m = material();
  EXPECT_EQ(m.material_on_site, 1);
  double jumlah = 0;
  for (const auto& [item, nilai] : m.baris_pakai) jumlah += nilai;
  EXPECT_EQ(format_rupiah(jumlah), "1.000.000.000.000.000");
}


// Past the project-wide ceiling (its dearest price times everything it
// moved), each key counts at the highest price it can take itself. Next to
// the bound, on either side, a receipt (the stock value) and a use (the
// cost) are decided as the whole report prices them, whichever source
// gives the key its price.
TEST_F(BatasStok, PerKunciSesuaiHargaLaporan) {
  // What the project moves of a material with no price: it lifts the
  // project-wide ceiling past the bound and nothing else.
  sql("INSERT INTO terima(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, alasan_tanpa_po) VALUES"
      " ('tr-isi', 'p', '2026-01-06', 'u', 'Udin', '1', 'beli tunai');"
      "INSERT INTO terima_baris(id, terima_id, kode, kunci, nama, satuan, jumlah) VALUES"
      " ('tr-isi-0', 'tr-isi', 'ZZ', 'ZZ', 'Tanpa harga', 'kg', 1000)");
  struct Kasus {
    const char* apa;
    const char* siapkan;  // gives the key its highest price, above its other sources'
    const char* kode;     // as the line is sent
    const char* kunci;    // the key it is stocked under
  } kasus[] = {
      {"an order's landed price (its freight share; the project charges VAT, so none)",
       "INSERT INTO po(id, proyek_id, nomor, tanggal, status, ongkir, ppn_persen, pembuat_id, pembuat, dibuat)"
       " VALUES ('po-m', 'p', 'PO-M', '2026-01-05', 'disetujui', 200000000, 11, 'u', 'U', '1');"
       "INSERT INTO po_baris(id, po_id, urut, kode, kunci, nama, satuan, jumlah, harga) VALUES"
       " ('po-m-1', 'po-m', 1, 'S1', 'S1', 'Semen Portland', 'kg', 10, 200000000),"
       " ('po-m-2', 'po-m', 2, 'P9', 'P9', 'Paku', 'kg', 10, 1)",
       "S1", "S1"},
      {"a budget price", "INSERT INTO rap_harga(proyek_id, kode, harga, diubah) VALUES ('p', 'P9', 300000000, '1')", "P9",
       "P9"},
      {"a base price", "", "S1", "S1"},
      {"a rebar price per kg", "UPDATE varian SET harga_kg = 400000000 WHERE proyek_id = 'p' AND kode = 'D13'", "BU#D13",
       "BU#D13"},
      {"a diameter priced by its parent's code",
       "INSERT INTO rap_harga(proyek_id, kode, harga, diubah) VALUES ('p', 'BU', 500000000, '1')", "BU#D13", "BU#D13"},
  };
  const std::string galat_stok = *tolak_jumlah(2e15, "nilai stok proyek ini");
  const std::string galat_biaya = *tolak_jumlah(2e15, "biaya material proyek ini");
  int nomor = 0;
  for (const auto& k : kasus) {
    sql("SAVEPOINT kasus");
    sql(k.siapkan);
    // The key's price as the report gives it: one kg of it on hand.
    sql("SAVEPOINT satu");
    // A line keeps the code it was sent under without its diameter.
    baris_banyak(true, "satu", 1, 1);
    sql("UPDATE terima_baris SET kode = '" + kunci_induk(k.kode) + "', kunci = '" + k.kunci + "' WHERE id = 'tr-satu-1'");
    const double harga = material().material_on_site;
    sql("ROLLBACK TO satu; RELEASE satu");
    ASSERT_GE(harga, 1e8) << k.apa;
    // The most whole thousandths whose value stays within the bound.
    auto ribuan = static_cast<int64_t>(BATAS_JUMLAH / harga * 1000);
    while (static_cast<double>(ribuan) / 1000 * harga > BATAS_JUMLAH) --ribuan;
    const double bawah = static_cast<double>(ribuan) / 1000;
    for (const char* operasi : {"stok.terima", "stok.pakai"}) {
      const bool terima = std::string_view(operasi) == "stok.terima";
      for (const double jumlah : {bawah + 1, bawah}) {
        char id[32];
        std::snprintf(id, sizeof id, "%s-kasus-%04d", terima ? "tr" : "pk", ++nomor);
        json args = catatan(id, {{"baris", {{{"kode", k.kode}, {"nama", "Bahan"}, {"satuan", "kg"}, {"jumlah", jumlah}}}}});
        if (terima) args["alasan_tanpa_po"] = "beli tunai";
        else args["item_id"] = "i-p";
        const int64_t awal = catatan_stok();
        auto r = gerbang(operasi, args);
        if (jumlah > bawah) {
          ASSERT_FALSE(r) << k.apa << " " << operasi << " " << r->dump();
          EXPECT_EQ(r.error(), terima ? galat_stok : galat_biaya) << k.apa << " " << operasi;
          EXPECT_EQ(catatan_stok(), awal) << k.apa << " " << operasi;
          continue;
        }
        ASSERT_TRUE(r) << k.apa << " " << operasi << ": " << r.error();
        const MaterialProyek m = material();
        double biaya = 0;
        for (const auto& [item, nilai] : m.baris_pakai) biaya += nilai;
        EXPECT_EQ(terima ? m.material_on_site : biaya, jumlah * harga) << k.apa << " " << operasi;
        EXPECT_EQ(hitung("SELECT count(*) FROM stok_kode WHERE proyek_id = 'p' AND kunci = '" + std::string(k.kunci) + "'"),
                  1)
            << k.apa;
        // Undone, so that the use meets the key without this stock.
        sql(std::string("DELETE FROM ") + (terima ? "terima" : "pakai") + " WHERE id = '" + std::string(id) + "'");
      }
    }
    sql("ROLLBACK TO kasus; RELEASE kasus");
  }
}

// A use line is priced at its quantity as written, which may carry more
// places than the thousandths the ledger adds (a purchase unit's factor):
// 24,000 lines of 0,0004 kg round to nothing there, yet cost
// Rp 960.000.000.000.000 at Rp 100.000.000.000.000 a kg. Half a kilogram
// more passes the bound and is refused; a tenth of one fits.
TEST_F(BatasStok, PakaiDiBawahSeperseribuTetapTerhitung) {
  sql("UPDATE harga SET harga = 100000000000000 WHERE proyek_id = 'p' AND kode = 'S1'");
  baris_banyak(false, "S1", 24000, 0.0004, "Semen Portland");
  auto r = gerbang("stok.pakai", catatan("pk-sisa-0001", {{"item_id", "i-p"}, {"baris", baris("S1", "Semen Portland", 0.5)}}));
  ASSERT_FALSE(r) << r->dump();
  EXPECT_EQ(r.error(), *tolak_jumlah(2e15, "biaya material proyek ini"));
  r = gerbang("stok.pakai", catatan("pk-sisa-0002", {{"item_id", "i-p"}, {"baris", baris("S1", "Semen Portland", 0.1)}}));
  ASSERT_TRUE(r) << r.error();
  double biaya = 0;
  for (const auto& [item, nilai] : material().baris_pakai) biaya += nilai;
  EXPECT_NEAR(biaya, 9.7e14, 1);
}

// A project far below the bound that moves more than the project-wide
// ceiling allows (a dear material bought a little, a cheap one by the
// thousand tonnes) is settled by the ceiling per key: the write is kept,
// as the whole pricing keeps it, and the pricing's own statements are met
// by the workspace's connection for the first time after it.
TEST_F(BatasStok, PerKunciTanpaHargaSeluruhnya) {
  auto r = gerbang("stok.terima", catatan("tr-murah-0001", {{"alasan_tanpa_po", "beli tunai"},
                                                            {"baris", baris("P9", "Paku", 1e8)}}));
  ASSERT_TRUE(r) << r.error();
  r = gerbang("stok.terima", catatan("tr-mahal-0001", {{"alasan_tanpa_po", "beli tunai"},
                                                       {"baris", baris("S1", "Semen Portland", 1e6)}}));
  ASSERT_TRUE(r) << r.error();
  // Everything moved times the dearest price: far past the bound.
  EXPECT_GT(hitung("SELECT sum(ribuan) FROM stok_gerak WHERE proyek_id = 'p'") / 1000.0 * 1e8, 10 * BATAS_JUMLAH);
  const size_t sebelum = db.pernyataan_tersimpan();
  const MaterialProyek m = material();
  EXPECT_GT(db.pernyataan_tersimpan(), sebelum);
  EXPECT_EQ(m.material_on_site, 1e6 * 1e8 + 1e8);
}


// Stock figures against the exact decimal sums of their rows, quantities
// written to three decimals up to the largest single quantity: each
// figure is the sum in whole thousandths, whatever the number of rows, up
// to the bound of a key's sums.
TEST_F(BatasStok, JumlahBanyakTepatSampaiRibuan) {
  struct Kasus {
    const char* kunci;
    double masuk, keluar;  // a receipt's and a use's quantity
    int n_masuk, n_keluar;
    int64_t masuk_r, keluar_r;  // the same in thousandths
  };
  const std::vector<Kasus> kasus = {
      {"K1", 600000000.001, 0, 1000, 0, 600000000001, 0},
      {"K2", 999999999.999, 0.001, 666, 999, 999999999999, 1},
      {"K3", 0.001, 0.003, 9000, 1000, 1, 3},
      {"K4", 1e9, 999999999.999, 500, 499, 1000000000000, 999999999999},
  };
  for (const auto& k : kasus) {
    baris_banyak(true, k.kunci, k.n_masuk, k.masuk);
    if (k.n_keluar) baris_banyak(false, k.kunci, k.n_keluar, k.keluar);
  }
  auto peta = hitung_stok(db, "p");
  ASSERT_TRUE(peta) << peta.error();
  std::vector<std::string> semua;
  for (const auto& k : kasus) semua.push_back(k.kunci);
  auto per_kunci = stok_kunci(db, "p", semua);
  ASSERT_TRUE(per_kunci) << per_kunci.error();
  for (const auto& k : kasus) {
    const int64_t masuk = k.masuk_r * k.n_masuk, keluar = k.keluar_r * k.n_keluar;
    const StokBahan& s = peta->at(k.kunci);
    EXPECT_EQ(s.diterima, JumlahRibuan::ke_angka(masuk)) << k.kunci;
    EXPECT_EQ(s.terpakai, JumlahRibuan::ke_angka(keluar)) << k.kunci;
    EXPECT_EQ(s.stok, JumlahRibuan::ke_angka(masuk - keluar)) << k.kunci;
    EXPECT_EQ(per_kunci->at(k.kunci), s.stok) << k.kunci;
    // As the screens and the printouts write it, to the thousandth.
    EXPECT_EQ(format_angka(s.stok), format_angka(JumlahRibuan::ke_angka(masuk - keluar))) << k.kunci;
  }
  // The figures of the issue, written out.
  EXPECT_EQ(format_angka(peta->at("K1").stok), "600.000.000.001");
  EXPECT_EQ(peta->at("K1").stok, 600000000001.0);
  EXPECT_EQ(format_angka(peta->at("K2").diterima), "665.999.999.999,334");
  EXPECT_EQ(format_angka(peta->at("K4").stok), "1.000.000.000,499");
}


// A key's rows may move 1.000.000.000.000 in all, where every thousandth of
// its figures still shows; the write that would pass it is refused, with
// nothing kept, whatever the material's price (here none).
TEST_F(BatasStok, JumlahBanyakSampaiBatas) {
  baris_banyak(true, "Z1", 999, 1e9, "Pasir urug");
  auto r = gerbang("stok.terima", catatan("tr-z-1000", {{"alasan_tanpa_po", "beli tunai"},
                                                        {"baris", baris("Z1", "Pasir urug", 999999999.999)}}));
  ASSERT_TRUE(r) << r.error();
  const std::string galat =
      "Jumlah stok Pasir urug proyek ini akan melebihi 1.000.000.000.000, batas jumlah yang masih dihitung tepat "
      "sampai seperseribu: perubahan ini tidak disimpan.";
  EXPECT_EQ(*tolak_jumlah_banyak(1e12 + 0.001, "stok Pasir urug proyek ini"), galat);
  const int64_t awal = catatan_stok();
  for (const auto& [operasi, args] : std::vector<std::pair<const char*, json>>{
           {"stok.terima", catatan("tr-z-1001", {{"alasan_tanpa_po", "beli tunai"}, {"baris", baris("Z1", "Pasir urug", 0.002)}})},
           // A use counts too: it moves the stock as much.
           {"stok.pakai", catatan("pk-z-0001", {{"item_id", "i-p"}, {"baris", baris("Z1", "Pasir urug", 0.002)}})},
       }) {
    auto t = gerbang(operasi, args);
    ASSERT_FALSE(t) << operasi;
    EXPECT_EQ(t.error(), galat) << operasi;
  }
  EXPECT_EQ(catatan_stok(), awal);
  auto peta = hitung_stok(db, "p");
  ASSERT_TRUE(peta) << peta.error();
  EXPECT_EQ(format_angka(peta->at("Z1").stok), "999.999.999.999,999");
  // One thousandth more still fits.
  r = gerbang("stok.terima", catatan("tr-z-1002", {{"alasan_tanpa_po", "beli tunai"}, {"baris", baris("Z1", "Pasir urug", 0.001)}}));
  ASSERT_TRUE(r) << r.error();
}

// What the bound and a use record keep per key as the stock moves (the
// quantity moved, the stock on hand) is, after every kind of movement
// (through the gate or around it, a receipt or use deleted with its lines,
// a line changed, a project deleted), what the rows add up to.
TEST_F(BatasStok, GerakTersimpanSamaDenganBarisnya) {
  auto dari_baris = [&] {
    return *db.semua(
        "SELECT proyek_id, kunci, sum(q) AS ribuan FROM ("
        " SELECT t.proyek_id AS proyek_id, b.kunci AS kunci, abs(CAST(round(b.jumlah * 1000) AS INTEGER)) AS q"
        "  FROM terima_baris b JOIN terima t ON t.id = b.terima_id"
        " UNION ALL SELECT p.proyek_id, b.kunci, abs(CAST(round(b.jumlah * 1000) AS INTEGER))"
        "  FROM pakai_baris b JOIN pakai p ON p.id = b.pakai_id"
        " UNION ALL SELECT proyek_id, kunci, abs(CAST(round(selisih * 1000) AS INTEGER)) FROM opname)"
        " GROUP BY proyek_id, kunci ORDER BY 1, 2");
  };
  // The stock kept per key is the ledger's own figure, added up from every
  // row: each key the ledger knows, and one it does not (stock 0).
  auto stok_sama = [&](const char* apa) {
    for (const char* p : {"p", "q"}) {
      auto peta = hitung_stok(db, p);
      ASSERT_TRUE(peta) << peta.error();
      std::vector<std::string> kunci{"tak-ada"};
      for (const auto& [k, s] : *peta) kunci.push_back(k);
      auto kept = stok_kunci(db, p, kunci);
      ASSERT_TRUE(kept) << kept.error();
      EXPECT_EQ(kept->at("tak-ada"), 0) << apa << " " << p;
      for (const auto& [k, s] : *peta) EXPECT_EQ(kept->at(k), s.stok) << apa << " " << p << " " << k;
    }
  };
  // Each key's codes with a quantity at least what their rows move, to
  // the last place a line is written to.
  auto kode_dari_baris = [&] {
    return *db.semua(
        "SELECT proyek_id, kunci, kode, sum(q) AS atas FROM ("
        " SELECT t.proyek_id AS proyek_id, b.kunci AS kunci, b.kode AS kode, CAST(abs(b.jumlah) * 1000 AS INTEGER) + 1 AS q"
        "  FROM terima_baris b JOIN terima t ON t.id = b.terima_id"
        " UNION ALL SELECT p.proyek_id, b.kunci, b.kode, CAST(abs(b.jumlah) * 1000 AS INTEGER) + 1"
        "  FROM pakai_baris b JOIN pakai p ON p.id = b.pakai_id"
        " UNION ALL SELECT proyek_id, kunci, kode, CAST(abs(selisih) * 1000 AS INTEGER) + 1 FROM opname)"
        " GROUP BY proyek_id, kunci, kode ORDER BY 1, 2, 3");
  };
  auto sama = [&](const char* apa) {
    EXPECT_EQ(*db.semua("SELECT proyek_id, kunci, ribuan FROM stok_gerak WHERE ribuan <> 0 ORDER BY 1, 2"),
              dari_baris())
        << apa;
    EXPECT_EQ(*db.semua("SELECT proyek_id, kunci, kode, atas FROM stok_kode ORDER BY 1, 2, 3"), kode_dari_baris())
        << apa;
    stok_sama(apa);
  };
  sama("the first receipt");
  struct Langkah {
    const char* operasi;
    json args;
  } langkah[] = {
      {"stok.terima", catatan("tr-g-0001", {{"alasan_tanpa_po", "beli tunai"}, {"baris", baris("S1", "Semen Portland", 12.3456)}})},
      {"stok.pakai", catatan("pk-g-0001", {{"item_id", "i-p"}, {"baris", baris("S1", "Semen Portland", 2.5)}})},
      {"stok.opname", catatan("op-g-0001", {{"baris", {{{"kunci", "S1"}, {"fisik", 7.125}, {"alasan", "susut"}}}}})},
      {"stok.pindah", catatan("pindah-g-0001", {{"proyek_id", "q"}, {"ke_proyek_id", "p"}, {"keterangan", "sisa cor"},
                                                {"baris", {{{"kunci", "S1"}, {"jumlah", 1.75}}}}})},
  };
  for (const auto& l : langkah) {
    auto r = gerbang(l.operasi, l.args);
    ASSERT_TRUE(r) << l.operasi << ": " << r.error();
    sama(l.operasi);
  }
  baris_banyak(true, "K7", 3, 0.0015, "Kawat");
  baris_banyak(false, "K7", 2, 0.001, "Kawat");
  sama("rows written around the gate");
  sql("UPDATE terima_baris SET jumlah = 4.25, kunci = 'K8' WHERE id = 'tr-K7-1'");
  sama("a line changed");
  sql("UPDATE pakai_baris SET kode = 'K9' WHERE id = 'pk-K7-1'; UPDATE opname SET kode = 'S9', selisih = -3");
  sama("the code of a use line and of the stock takes changed");
  sql("DELETE FROM pakai WHERE id = 'pk-K7'; DELETE FROM terima WHERE id = 'tr-K7'; DELETE FROM opname");
  sama("a use, a receipt and the stock takes deleted");
  sql("DELETE FROM proyek WHERE id = 'q'");
  sama("a project deleted");
  EXPECT_EQ(hitung("SELECT count(*) FROM stok_gerak WHERE proyek_id = 'q'"), 0);
}

// The highest price kept beside each key and code is, after every change
// of a price the report may take (a base price, a budget price, a rebar
// price, an order's line or terms) and after a new key moves, what those
// sources give it now.
TEST_F(BatasStok, HargaPerKunciTersimpanSamaDenganSumbernya) {
  auto sama = [&](const char* apa) {
    EXPECT_EQ(*db.semua("SELECT proyek_id, kunci, kode, harga FROM stok_kode ORDER BY 1, 2, 3"),
              *db.semua("SELECT s.proyek_id, s.kunci, s.kode, max("
                        " coalesce((SELECT abs(coalesce(r.harga, h.harga)) FROM harga h LEFT JOIN rap_harga r"
                        "  ON r.proyek_id = h.proyek_id AND r.kode = h.kode WHERE h.proyek_id = s.proyek_id"
                        "  AND h.kode = s.kode), 0),"
                        " coalesce((SELECT max(harga) FROM po_plafon_kunci p WHERE p.proyek_id = s.proyek_id"
                        "  AND p.kunci = s.kunci), 0),"
                        " coalesce((SELECT max(abs(harga_kg)) FROM varian v WHERE v.proyek_id = s.proyek_id"
                        "  AND v.induk || '#' || v.kode = s.kunci), 0)) AS harga"
                        " FROM stok_kode s ORDER BY 1, 2, 3"))
        << apa;
  };
  baris_banyak(true, "P9", 2, 3, "Paku");
  baris_banyak(false, "S1", 1, 2);
  sql("INSERT INTO terima(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, alasan_tanpa_po) VALUES"
      " ('tr-besi', 'p', '2026-01-06', 'u', 'Udin', '1', 'beli tunai');"
      "INSERT INTO terima_baris(id, terima_id, kode, kunci, nama, satuan, jumlah) VALUES"
      " ('tr-besi-0', 'tr-besi', 'BU', 'BU#D13', 'Besi ulir D13', 'kg', 50)");
  sama("keys that moved");
  struct Langkah {
    const char* apa;
    const char* sql;
  } langkah[] = {
      {"a base price", "UPDATE harga SET harga = 250000000 WHERE proyek_id = 'p' AND kode = 'S1'"},
      {"a budget price added", "INSERT INTO rap_harga(proyek_id, kode, harga, diubah) VALUES ('p', 'S1', 300000000, '1')"},
      {"a budget price of a parent code",
       "INSERT INTO rap_harga(proyek_id, kode, harga, diubah) VALUES ('p', 'BU', 7000, '1')"},
      {"a budget price changed", "UPDATE rap_harga SET harga = 5 WHERE proyek_id = 'p' AND kode = 'S1'"},
      {"a budget price deleted", "DELETE FROM rap_harga WHERE proyek_id = 'p' AND kode = 'S1'"},
      {"a rebar price", "UPDATE varian SET harga_kg = 12000 WHERE proyek_id = 'p' AND kode = 'D13'"},
      {"an order line", "INSERT INTO po(id, proyek_id, nomor, tanggal, status, ongkir, pembuat_id, pembuat, dibuat)"
                        " VALUES ('po-h', 'p', 'PO-H', '2026-01-05', 'disetujui', 1000, 'u', 'U', '1');"
                        "INSERT INTO po_baris(id, po_id, urut, kode, kunci, nama, satuan, jumlah, harga) VALUES"
                        " ('po-h-1', 'po-h', 1, 'P9', 'P9', 'Paku', 'kg', 4, 400000000)"},
      {"an order's terms", "UPDATE po SET ongkir = 0, ppn_persen = 11 WHERE id = 'po-h'"},
      {"an order line's price", "UPDATE po_baris SET harga = 3 WHERE id = 'po-h-1'"},
      {"a new key moves, dear at once",
       "UPDATE varian SET harga_kg = 9e8 WHERE proyek_id = 'p' AND kode = 'D16';"
       "INSERT INTO terima_baris(id, terima_id, kode, kunci, nama, satuan, jumlah) VALUES"
       " ('tr-besi-1', 'tr-besi', 'BU', 'BU#D16', 'Besi ulir D16', 'kg', 5)"},
      {"a line moved to another key", "UPDATE terima_baris SET kunci = 'BU#D10' WHERE id = 'tr-besi-0'"},
      {"an order deleted", "DELETE FROM po WHERE id = 'po-h'"},
      {"a variant deleted", "DELETE FROM varian WHERE proyek_id = 'p' AND kode = 'D16'"},
      {"a base price deleted", "DELETE FROM harga WHERE proyek_id = 'p' AND kode = 'P9'"},
  };
  for (const auto& l : langkah) {
    sql(l.sql);
    sama(l.apa);
  }
  EXPECT_EQ(hitung("SELECT count(*) FROM stok_kode WHERE harga IS NULL"), 0);
}

// The highest landed unit price kept per order is, after every change of
// an order's lines or terms, what the project's order lines give when all
// are priced again: the bound's ceiling must never fall below it.
TEST_F(BatasStok, HargaPesananTersimpanSamaDenganBarisnya) {
  auto dari_baris = [&](const char* p) {
    return *db.nilai<double>(
        "SELECT coalesce(max(CASE WHEN j > 0 THEN abs(w) / j * (1 + CASE WHEN s > 0 THEN abs(ongkir) / s ELSE 0 END)"
        " * (1 + abs(ppn) / 100.0) WHEN w = 0 THEN 0 ELSE 1e300 END), 0)"
        " FROM (SELECT pb.jumlah AS j, coalesce(pb.jumlah_beli, pb.jumlah) * pb.harga AS w, o.ongkir AS ongkir,"
        " o.ppn_persen AS ppn, sum(coalesce(pb.jumlah_beli, pb.jumlah) * pb.harga) OVER (PARTITION BY pb.po_id) AS s"
        " FROM po_baris pb JOIN po o ON o.id = pb.po_id WHERE o.proyek_id = ?1)",
        p);
  };
  // The same per order and key, line by line.
  auto per_kunci = [&] {
    return *db.semua(
        "SELECT po_id, kunci, proyek_id, max(CASE WHEN j > 0 THEN abs(w) / j * (1 + CASE WHEN s > 0 THEN abs(ongkir) / s"
        " ELSE 0 END) * (1 + abs(ppn) / 100.0) WHEN w = 0 THEN 0 ELSE 1e300 END) AS harga"
        " FROM (SELECT pb.po_id AS po_id, pb.kunci AS kunci, o.proyek_id AS proyek_id, pb.jumlah AS j,"
        " coalesce(pb.jumlah_beli, pb.jumlah) * pb.harga AS w, o.ongkir AS ongkir, o.ppn_persen AS ppn,"
        " sum(coalesce(pb.jumlah_beli, pb.jumlah) * pb.harga) OVER (PARTITION BY pb.po_id) AS s"
        " FROM po_baris pb JOIN po o ON o.id = pb.po_id) GROUP BY po_id, kunci ORDER BY 1, 2");
  };
  auto sama = [&](const char* apa) {
    for (const char* p : {"p", "q"})
      EXPECT_EQ(*db.nilai<double>("SELECT coalesce(max(harga), 0) FROM po_plafon WHERE proyek_id = ?1", p),
                dari_baris(p))
          << apa << " " << p;
    EXPECT_EQ(*db.semua("SELECT po_id, kunci, proyek_id, harga FROM po_plafon_kunci ORDER BY 1, 2"), per_kunci())
        << apa;
  };
  po("po-1", "disetujui");
  po("po-2", "disetujui");
  po("po-q", "disetujui", "q");
  sama("orders without lines");
  po_baris("po-1", 1, "S1", "Semen Portland", 10);
  po_baris("po-1", 2, "P9", "Paku", 4, 2.5, "dus");
  po_baris("po-2", 1, "S1", "Semen Portland", 3);
  po_baris("po-q", 1, "S1", "Semen Portland", 7);
  sama("lines added");
  struct Langkah {
    const char* apa;
    const char* sql;
  } langkah[] = {
      {"freight and VAT of an order", "UPDATE po SET ongkir = 250000, ppn_persen = 11 WHERE id = 'po-1'"},
      {"a line's price", "UPDATE po_baris SET harga = 1250000 WHERE id = 'po-2-1'"},
      {"a line's purchase quantity", "UPDATE po_baris SET jumlah_beli = 0.5 WHERE id = 'po-1-2'"},
      {"a line's key, as the grouping moves it", "UPDATE po_baris SET kunci = 'P9' WHERE id = 'po-1-1'"},
      {"a line of no quantity but a value", "UPDATE po_baris SET jumlah = 0 WHERE id = 'po-1-1'"},
      {"a line moved to another order", "UPDATE po_baris SET po_id = 'po-2' WHERE id = 'po-1-1'"},
      {"an order moved to another project", "UPDATE po SET proyek_id = 'q' WHERE id = 'po-2'"},
      {"a line deleted", "DELETE FROM po_baris WHERE id = 'po-1-2'"},
      {"an order deleted with its lines", "DELETE FROM po WHERE id = 'po-2'"},
      {"a project deleted", "DELETE FROM proyek WHERE id = 'q'"},
  };
  for (const auto& l : langkah) {
    sql(l.sql);
    sama(l.apa);
  }
  EXPECT_EQ(hitung("SELECT count(*) FROM po_plafon WHERE po_id NOT IN (SELECT id FROM po)"), 0);
}

}  // namespace
}  // namespace kestrova
