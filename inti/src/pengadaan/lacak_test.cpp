#include <gtest/gtest.h>

#include "inti/src/pengadaan/uji_stok.hpp"

namespace kestrova {
namespace {

// Item i-p of the stock workspace (volume 100; per unit 1 of cement S1,
// sand P3 and steel BU) with its paper trail: requests in every state,
// orders of its request lines in every state with receipts against them,
// a receipt without an order, use on the item and a transfer away.
class Lacak : public uji::Stok {
 protected:
  void SetUp() override {
    Stok::SetUp();
    const std::string hidup = kirim_semen("mr-uji-a", 1234.5, false, "2026-01-06");  // diajukan
    const std::string setuju = kirim_semen("mr-uji-b", 10, true, "2026-01-02");
    kirim_semen("mr-uji-c", 500, false, "2026-01-03");
    ASSERT_TRUE(jalan(permintaan_periksa, {{"id", "mr-uji-c"}, {"aksi", "tolak"}, {"catatan", "terlalu banyak"}}));
    kirim_semen("mr-uji-d", 700, true, "2026-01-03");
    sql("UPDATE mr SET diganti = 1 WHERE id = 'mr-uji-d'");
    // Orders: every status, each line ordering a request line of the item.
    struct {
      const char *id, *status, *tanggal;
      double jumlah;
    } pesan[] = {{"po-draf", "draf", "2026-01-06"}, {"po-kirim", "dikirim", "2026-01-04"},
                 {"po-batal", "batal", "2026-01-04"}, {"po-tolak", "ditolak", "2026-01-04"}};
    for (const auto& p : pesan) {
      po(p.id, p.status, "p", p.tanggal);
      po_baris(p.id, 0, "S1", "Semen Portland", 5);
      sql(std::string("UPDATE po_baris SET mr_baris_id = '") + setuju + "' WHERE po_id = '" + p.id + "'");
    }
    po_baris("po-kirim", 1, "S1", "Semen Portland", 2);
    sql("UPDATE po_baris SET mr_baris_id = '" + hidup + "' WHERE id = 'po-kirim-1'");
    po_baris("po-kirim", 2, "S1", "Semen Portland", 9);  // a line outside the requests
    // Receipts: against the live order (both lines), the cancelled one, none.
    sql("INSERT INTO terima(id, proyek_id, po_id, tanggal, nomor_sj, pembuat_id, pembuat, dibuat) VALUES "
        "('tr-kirim', 'p', 'po-kirim', '2026-01-06', 'SJ-77', 'u', 'Udin', '1'),"
        "('tr-batal', 'p', 'po-batal', '2026-01-05', 'SJ-78', 'u', 'Udin', '1');"
        "INSERT INTO terima_baris(id, terima_id, po_baris_id, kode, kunci, nama, satuan, jumlah) VALUES "
        "('tr-kirim-0', 'tr-kirim', 'po-kirim-0', 'S1', 'S1', 'Semen Portland', 'kg', 4),"
        "('tr-kirim-1', 'tr-kirim', 'po-kirim-1', 'S1', 'S1', 'Semen Portland', 'kg', 2),"
        "('tr-kirim-2', 'tr-kirim', 'po-kirim-2', 'S1', 'S1', 'Semen Portland', 'kg', 9),"
        "('tr-batal-0', 'tr-batal', 'po-batal-0', 'S1', 'S1', 'Semen Portland', 'kg', 5)");
    terima_baris("tr-tunai", {{"S1", 50}}, "2026-01-06");
    pakai_baris("pk-1", {{"S1", 3}}, "2026-01-06", "Semen Portland");
    pakai_baris("pk-2", {{"P9", 1.5}}, "2026-01-07", "Paku");
    sql("INSERT INTO pakai(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, catatan, jenis, ke_proyek) VALUES "
        "('pk-pindah', 'p', '2026-01-06', 'u1', 'Udin', '1', 'Pindah.', 'pindah', 'q');"
        "INSERT INTO pakai_baris(id, pakai_id, kode, kunci, nama, satuan, jumlah) VALUES "
        "('pk-pindah-0', 'pk-pindah', 'S1', 'S1', 'Semen', 'kg', 8)");
  }
  // A daily report of the item in the given status with an installed volume.
  void laporan(const std::string& id, const std::string& status, double volume, const std::string& item = "i-p") {
    auto r = db.ubah("INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, status) "
                     "VALUES (?1, 'p', '2026-01-06', 'u', 'Udin', '1', ?2)",
                     id, status);
    ASSERT_TRUE(r) << r.error();
    r = db.ubah("INSERT INTO lap_volume(lap_id, item_id, volume) VALUES (?1, ?2, ?3)", id, item, volume);
    ASSERT_TRUE(r) << r.error();
  }
  void versi_d13(int batang) {
    sql("INSERT INTO besi_versi(id, proyek_id, nomor, jenis, status, dibuat) VALUES ('v1', 'p', 1, 'gambar', "
        "'berlaku', '1');"
        "INSERT INTO besi_potong(id, versi_id, item_id, urut, elemen, jumlah_elemen, varian, batang, panjang) "
        "VALUES ('bp1', 'v1', 'i-p', 0, 'K1', 1, 'D13', " + std::to_string(batang) + ", 12)");
  }
  json lacak(const std::string& item = "i-p") { return hasil(pengadaan_lacak, {{"proyek_id", "p"}, {"item_id", item}}); }
  static json baris(const json& r, const std::string& kunci) {
    for (const auto& b : r["material"])
      if (b["kunci"] == kunci) return b;
    return nullptr;
  }
};

// What counts where: live requests only, orders not cancelled or rejected
// (a draft counts), receipts only through those orders, use on the item.
TEST_F(Lacak, AlurBahan) {
  auto r = lacak();
  ASSERT_TRUE(r.is_object()) << r;
  EXPECT_EQ(r["item_id"], "i-p");
  EXPECT_EQ(r["uraian"], "Beton K-225");
  EXPECT_EQ(r["vol_kontrak"], 100.0);
  EXPECT_EQ(r["sisa_potong"], 5.0);

  auto semen = baris(r, "S1");
  EXPECT_EQ(semen["kebutuhan"], 100.0);
  EXPECT_EQ(semen["diminta"], 1244.5);
  EXPECT_EQ(semen["dipesan"], 5.0 + 5.0 + 2.0) << "draft and sent orders of its request lines";
  EXPECT_EQ(semen["diterima"], 6.0) << "receipts of the counted order lines only";
  EXPECT_EQ(semen["terpakai"], 3.0) << "the transfer carries no work item";

  // Nails are used on the item without being in its analysis; steel is in
  // the analysis under its parent key.
  auto paku = baris(r, "P9");
  EXPECT_EQ(paku, (json{{"kunci", "P9"}, {"nama", "Paku"}, {"satuan", "kg"}, {"kebutuhan", 0}, {"wajar_terpasang", 0},
                        {"diminta", 0}, {"dipesan", 0}, {"diterima", 0}, {"terpakai", 1.5}}));
  EXPECT_EQ(baris(r, "BU")["kebutuhan"], 100.0);
  std::vector<std::string> k;
  for (const auto& b : r["material"]) k.push_back(b["kunci"]);
  EXPECT_EQ(k, (std::vector<std::string>{"BU", "P3", "P9", "S1"}));
}

// Documents oldest first; one date keeps requests, orders, receipts, uses;
// two lines of one order are two rows of the same order.
TEST_F(Lacak, Dokumen) {
  auto r = lacak();
  ASSERT_TRUE(r.is_object()) << r;
  std::vector<std::string> urutan;
  for (const auto& d : r["dokumen"]) urutan.push_back(d["tanggal"].get<std::string>() + " " + d["jenis"].get<std::string>() + " " + d["id"].get<std::string>());
  EXPECT_EQ(urutan, (std::vector<std::string>{
                        "2026-01-02 permintaan mr-uji-b",
                        "2026-01-04 po po-kirim",
                        "2026-01-04 po po-kirim",
                        "2026-01-06 permintaan mr-uji-a",
                        "2026-01-06 po po-draf",
                        "2026-01-06 terima tr-kirim",
                        "2026-01-06 terima tr-kirim",
                        "2026-01-06 pakai pk-1",
                        "2026-01-07 pakai pk-2",
                    }));
  const auto& d = r["dokumen"];
  EXPECT_EQ(d[3]["uraian"], "Semen Portland 1.234,5 kg");
  EXPECT_EQ(d[3]["status"], "diajukan");
  EXPECT_EQ(d[1]["nomor"], "PO-po-kirim");
  EXPECT_EQ(d[1]["status"], "dikirim");
  EXPECT_EQ(d[5]["nomor"], "SJ-77");
  EXPECT_EQ(d[5]["status"], "");
  EXPECT_EQ(d[7]["nomor"], "");
  EXPECT_EQ(d[7]["status"], "Udin");
}

// The justified quantity: coefficient × installed volume for an analysis
// material (not capped), the net takeoff weight × installed share for a
// diameter (capped at the whole item, 0 for an item of volume 0).
TEST_F(Lacak, WajarTerpasang) {
  versi_d13(10);
  laporan("lap-1", "disetujui", 20);
  laporan("lap-2", "diajukan", 50);
  laporan("lap-3", "ditolak", 50);
  auto r = lacak();
  ASSERT_TRUE(r.is_object()) << r;
  EXPECT_EQ(r["terpasang"], 20.0);
  EXPECT_EQ(baris(r, "S1")["wajar_terpasang"], 20.0);
  auto d13 = baris(r, "BU#D13");
  ASSERT_TRUE(d13.is_object()) << r["material"];
  EXPECT_EQ(d13["induk"], "BU");
  EXPECT_EQ(d13["varian"], "D13");
  EXPECT_EQ(d13["batang"], 10.0);
  EXPECT_EQ(d13["berat_batang"], 12.503);
  const double bersih = d13["rincian"].get<double>();
  EXPECT_NEAR(d13["wajar_terpasang"].get<double>(), bersih * 0.2, 1e-9);
  EXPECT_NEAR(d13["kebutuhan"].get<double>(), 10 * 12.503, 1e-9) << "whole stock bars";

  struct {
    double terpasang, volume, wajar_semen, bagian_besi;
  } kasus[] = {
      {20 + 130, 100, 150, 1},  // installed beyond the item: the material grows, the steel stops
      {20, 0, 20, 0},           // item volume 0: no steel justified
  };
  for (const auto& k : kasus) {
    sql("DELETE FROM lap_volume WHERE lap_id = 'lap-9'; DELETE FROM lap_harian WHERE id = 'lap-9'");
    if (k.terpasang > 20) laporan("lap-9", "disetujui", k.terpasang - 20);
    sql("UPDATE item SET volume = " + std::to_string(k.volume) + " WHERE id = 'i-p'");
    r = lacak();
    EXPECT_EQ(r["terpasang"], k.terpasang);
    EXPECT_EQ(baris(r, "S1")["wajar_terpasang"], k.wajar_semen) << k.volume;
    EXPECT_NEAR(baris(r, "BU#D13")["wajar_terpasang"].get<double>(), bersih * k.bagian_besi, 1e-9) << k.volume;
  }
}

// Flows on a diameter that the takeoff does not name still get its name
// and bar weight, but no takeoff figures.
TEST_F(Lacak, DiameterTanpaRincian) {
  pakai_baris("pk-besi", {{"BU#D16", 30}}, "2026-01-07", "besi");
  auto d16 = baris(lacak(), "BU#D16");
  ASSERT_TRUE(d16.is_object());
  EXPECT_EQ(d16["nama"], "Besi ulir D16");
  EXPECT_EQ(d16["terpakai"], 30.0);
  EXPECT_TRUE(d16.contains("berat_batang"));
  EXPECT_FALSE(d16.contains("rincian"));
  EXPECT_FALSE(d16.contains("batang"));
}

TEST_F(Lacak, TolakDanTahap) {
  struct {
    json args;
    json harap;
  } kasus[] = {
      {{{"item_id", "i-p"}}, "Proyek wajib diisi."},
      {{{"proyek_id", "p"}}, "Pekerjaan wajib diisi."},
      {{{"proyek_id", "p"}, {"item_id", " "}}, "Pekerjaan wajib diisi."},
      {json::object(), "Proyek wajib diisi."},
      {{{"proyek_id", "q"}, {"item_id", "i-p"}}, "Pekerjaan tidak ditemukan di proyek ini."},
      {{{"proyek_id", "p"}, {"item_id", "tidak-ada"}}, "Pekerjaan tidak ditemukan di proyek ini."},
  };
  for (const auto& k : kasus) EXPECT_EQ(hasil(pengadaan_lacak, k.args), k.harap) << k.args;
  // No contract guard, and the project's own cutting allowance.
  sql("UPDATE proyek SET tahap = 'penawaran' WHERE id = 'p';"
      "INSERT INTO besi_atur(proyek_id, sisa_potong) VALUES ('p', 7.5)");
  auto r = hasil(pengadaan_lacak, {{"proyek_id", "p"}, {"item_id", " i-p "}});
  ASSERT_TRUE(r.is_object()) << r;
  EXPECT_EQ(r["item_id"], "i-p");
  EXPECT_EQ(r["sisa_potong"], 7.5);
}

}  // namespace
}  // namespace kestrova
