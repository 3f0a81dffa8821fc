/*
 * Checks the stock summary and the movement history against a small project whose figures can be
 * worked out by hand. The fixture books receipts, a use and a count through the real operations
 * and writes orders and a transfer straight into the tables. The tests then read the replies as
 * JSON and compare them by material key. Some add records of their own on top of the fixture's, so
 * their expected numbers build on what SetUp left behind, such as 3 kg of Kapur. The history tests
 * also hold the sum of the movements against the ledger's stock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "inti/src/pengadaan/uji_stok.hpp"

namespace kestrova {
namespace {

// One project's movements: cement received in bags against an order and
// without one, used in bags, counted; a D13 receipt and use; a free
// material; an outgoing transfer; orders in every status.
class Ringkas : public uji::Stok {
 protected:
  // The base fixture has to run first, since project, items and the bag unit used here come from
  // it. The order of the operations matters for the figures: the count comes last of the cement
  // movements.
  void SetUp() override {
    Stok::SetUp();
    po("po-semen", "disetujui");
    po_baris("po-semen", 0, "S1", "Semen Portland", 10, 50, "zak");
    // Ties the order line to the bag unit, so that a receipt against it is listed under that
    // unit's name and not under the text on the receipt line.
    sql("UPDATE po_baris SET satuan_beli_id = '" + zak + "' WHERE id = 'po-semen-0'");
    for (auto s : {"diajukan", "disetujui", "dikirim", "selesai", "draf", "ditolak", "batal"}) {
      po(std::string("po-") + s + "-x", s);
      // The submitted order has 1 and the others 1000, so a wrong total tells which kind of status
      // was miscounted: off by 1 for the submitted one, by thousands for the rest.
      po_baris(std::string("po-") + s + "-x", 0, "S1", "Semen", std::string(s) == "diajukan" ? 1 : 1000);
    }
    po_baris("po-dikirim-x", 1, "ZZ", "", 7);  // ordered only: no name, no row

    // Books a receipt without an order, which comes with a reason for that. The lambda returns
    // nothing, as ASSERT_TRUE requires of the function it stands in.
    auto tunai = [&](const std::string& id, const std::string& tanggal, json baris) {
      auto r = jalan(stok_terima, catatan(id, {{"tanggal", tanggal}, {"alasan_tanpa_po", "beli tunai"},
                                               {"nomor_sj", "SJ-" + id}, {"baris", std::move(baris)}}));
      ASSERT_TRUE(r) << r.error();
    };
    // 2 bags of 50 kg, so 100 kg of S1.
    tunai("tr-semen-1", "2026-01-03", {{{"kode", "S1"}, {"nama", "Semen"}, {"satuan", "kg"}, {"jumlah", 2},
                                        {"satuan_beli_id", zak}}});
    // 125.03 kg is ten D13 bars of 12.503 kg. Kapur has no code and is therefore kept under a key
    // made of name and unit, X-kapur|kg.
    tunai("tr-besi-1", "2026-01-04", {{{"kode", "BU#D13"}, {"nama", "Besi"}, {"satuan", "kg"}, {"jumlah", 125.03}},
                                      {{"nama", "Kapur"}, {"satuan", "kg"}, {"jumlah", 5}}});
    // One more bag, this time against the order line: 50 kg.
    auto r = jalan(stok_terima, catatan("tr-po-semen", {{"tanggal", "2026-01-05"}, {"po_id", "po-semen"},
                                                        {"baris", {{{"po_baris_id", "po-semen-0"}, {"jumlah", 1}}}}}));
    ASSERT_TRUE(r) << r.error();
    // Uses one bag, 50 kg, and exactly one D13 bar.
    r = jalan(stok_pakai, catatan("pk-semen-1", {{"tanggal", "2026-01-05"}, {"item_id", "i-p"}, {"catatan", "cor"},
                                                 {"baris", {{{"kode", "S1"}, {"nama", "Semen"}, {"satuan", "kg"},
                                                             {"jumlah", 1}, {"satuan_beli_id", zak}},
                                                            {{"kode", "BU#D13"}, {"nama", "Besi"}, {"satuan", "kg"},
                                                             {"jumlah", 12.503}}}}}));
    ASSERT_TRUE(r) << r.error();
    // The books stand at 100 + 50 - 50 = 100 kg, so counting 97 makes an adjustment of -3.
    r = jalan(stok_opname, catatan("op-semen-1", {{"tanggal", "2026-01-05"},
                                                  {"baris", {{{"kunci", "S1"}, {"fisik", 97}, {"alasan", "susut"}}}}}));
    ASSERT_TRUE(r) << r.error();
    // Moves 2 of the 5 kg of Kapur to project q. The length of 0 gives D22 a bar weight of 0, for
    // the case where bars cannot be worked out.
    sql("INSERT INTO pakai(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, catatan, jenis, ke_proyek) VALUES "
        "('pk-pindah-1', 'p', '2026-01-06', 'u1', 'Udin', '1', 'Pindah ke proyek Q.', 'pindah', 'q');"
        "INSERT INTO pakai_baris(id, pakai_id, kode, kunci, nama, satuan, jumlah) VALUES "
        "('pk-pindah-1-0', 'pk-pindah-1', '', 'X-kapur|kg', 'Kapur', 'kg', 2);"
        "UPDATE varian SET panjang = 0 WHERE proyek_id = 'p' AND kode = 'D22'");
  }
  json ringkas() { return hasil(stok_ringkas, {{"proyek_id", "p"}}); }
  // Gives null when the key has no row.
  json baris(const json& r, const std::string& kunci) {
    for (const auto& b : r["material"])
      if (b["kunci"] == kunci) return b;
    return nullptr;
  }
};

TEST_F(Ringkas, RantaiAngkaPerKunci) {
  auto r = ringkas();
  std::vector<std::string> urut;
  for (const auto& b : r["material"]) urut.push_back(b["kunci"]);
  // A parent stands directly before its diameters and the free material comes last. D10, D16 and
  // D19 have no movements and are listed because BU is needed; ZZ is missing because it has no
  // name.
  EXPECT_EQ(urut, (std::vector<std::string>{"BU", "BU#D10", "BU#D13", "BU#D16", "BU#D19", "BU#D22", "P3", "S1",
                                            "X-kapur|kg"}));

  auto s = baris(r, "S1");
  // 2 bags without an order, 1 against it, 1 used, counted 97 of 100.
  EXPECT_EQ(s["kebutuhan"], 100.0);
  // The first 500 are the 10 bags of 50 kg in po-semen; the 1 is the submitted order. Together
  // 3501.
  EXPECT_EQ(s["dipesan"], 500.0 + 1 + 1000 + 1000 + 1000);  // not draf, ditolak, batal
  EXPECT_EQ(s["diterima"], 150.0);
  EXPECT_EQ(s["terpakai"], 50.0);
  EXPECT_EQ(s["penyesuaian"], -3.0);
  EXPECT_EQ(s["stok"], 97.0);
  EXPECT_EQ(s["di_luar_rab"], false);
  EXPECT_EQ(s["kode"], "S1");
  // The cash receipt and the use go by the unit text on their own lines, while the receipt against
  // the order takes the name of the order line's unit. Hence two entries for one kind of bag.
  EXPECT_EQ(s["rincian_beli"], (json{{{"nama", "zak"}, {"diterima", 2.0}, {"terpakai", 1.0}},
                                     {{"nama", "zak 50 kg"}, {"diterima", 1.0}, {"terpakai", 0.0}}}));
  EXPECT_EQ(std::count_if(s["satuan_beli"].begin(), s["satuan_beli"].end(), [&](const json& u) { return u["id"] == zak; }), 1);
  EXPECT_FALSE(s.contains("punya_varian"));
  EXPECT_FALSE(s.contains("berat_batang"));

  auto d13 = baris(r, "BU#D13");
  EXPECT_EQ(d13["nama"], "Besi ulir D13");
  EXPECT_EQ(d13["satuan"], "kg");
  EXPECT_EQ(d13["induk"], "BU");
  EXPECT_EQ(d13["varian"], "D13");
  EXPECT_EQ(d13["kode"], "BU");
  // D13 has no need here, yet counts as part of the estimate because it is a diameter.
  EXPECT_EQ(d13["di_luar_rab"], false);
  EXPECT_EQ(d13["berat_batang"], 12.503);
  EXPECT_DOUBLE_EQ(d13["diterima_batang"].get<double>(), 10);
  // (125.03 - 12.503) / 12.503 = 9 bars left of the ten.
  EXPECT_DOUBLE_EQ(d13["stok_batang"].get<double>(), 9);
  EXPECT_EQ(d13["kebutuhan_batang"], 0.0);
  auto d22 = baris(r, "BU#D22");
  EXPECT_EQ(d22["berat_batang"], 0.0);
  // The weights are 0 here, so each bar figure is 0 / 0 and has to reach the reply as null.
  for (auto f : {"kebutuhan", "diminta", "dipesan", "diterima", "terpakai", "penyesuaian", "stok"})
    EXPECT_EQ(d22[std::string(f) + "_batang"], nullptr) << f;

  auto bu = baris(r, "BU");
  EXPECT_EQ(bu["punya_varian"], true);
  // D13 is the only diameter with movements, so the parent's totals equal its figures.
  EXPECT_DOUBLE_EQ(bu["total_varian"]["stok"].get<double>(), 125.03 - 12.503);
  EXPECT_DOUBLE_EQ(bu["total_varian"]["diterima"].get<double>(), 125.03);
  EXPECT_EQ(bu["total_varian"]["dipesan"], 0.0);
  EXPECT_FALSE(bu["total_varian"].contains("kebutuhan"));

  auto kapur = baris(r, "X-kapur|kg");
  EXPECT_EQ(kapur["kode"], "");
  EXPECT_EQ(kapur["nama"], "Kapur");
  // Neither a need nor a diameter stands behind this key, which is what marks it as outside the
  // estimate.
  EXPECT_EQ(kapur["di_luar_rab"], true);
  EXPECT_EQ(kapur["kebutuhan"], 0.0);
  EXPECT_EQ(kapur["stok"], 3.0);
  EXPECT_EQ(kapur["rincian_beli"], json::array());

  // With the project back at the tender stage the reply is a message instead of the summary.
  sql("UPDATE proyek SET tahap = 'penawaran' WHERE id = 'p'");
  EXPECT_EQ(hasil(stok_ringkas, {{"proyek_id", "p"}}), json("Pengadaan dimulai setelah kontrak dicatat (tab Kontrak)."));
}

// The rebar takeoff in force adds the weight to obtain to its diameters'
// need, which the bar figures then show in whole bars.
TEST_F(Ringkas, KebutuhanBesiDariVersiBerlaku) {
  sql("INSERT INTO besi_versi(id, proyek_id, nomor, jenis, status, dibuat) VALUES ('v1', 'p', 1, 'gambar', "
      "'berlaku', '1');"
      "INSERT INTO besi_potong(id, versi_id, item_id, urut, elemen, jumlah_elemen, varian, batang, panjang) "
      "VALUES ('bp1', 'v1', 'i-p', 0, 'K1', 1, 'D13', 4, 5)");
  auto d13 = baris(ringkas(), "BU#D13");
  auto berat = kebutuhan_besi_versi(db, "p");
  ASSERT_TRUE(berat) << berat.error();
  // The estimate brings no need for D13, so the row has to show exactly the takeoff's weight to
  // obtain.
  EXPECT_DOUBLE_EQ(d13["kebutuhan"].get<double>(), berat->at({"i-p", "BU#D13"}).beli);
  // Dividing that weight by the weight of a bar has to lead back to the takeoff's own number of
  // bars.
  EXPECT_DOUBLE_EQ(d13["kebutuhan_batang"].get<double>(), berat->at({"i-p", "BU#D13"}).batang);
  EXPECT_EQ(d13["di_luar_rab"], false);
  EXPECT_EQ(baris(ringkas(), "BU#D16")["kebutuhan"], 0.0);
}

// A contracted project with no procurement yet: its estimate's materials
// with their need, and the diameters of its steel with zeros.
TEST_F(Ringkas, ProyekTanpaPengadaan) {
  proyek_bahan({{"BX", "Besi beton ulir", "kg"}, {"SX", "Semen", "kg"}}, "r");
  susun("r");
  auto r = hasil(stok_ringkas, {{"proyek_id", "r"}});
  ASSERT_TRUE(r.is_object()) << r;
  // BX, its five diameters and SX.
  ASSERT_EQ(r["material"].size(), 7u) << r;
  auto bx = r["material"][0];
  EXPECT_EQ(bx["kunci"], "BX");
  // No diameter has moved, and still every total is present as 0, without kebutuhan.
  EXPECT_EQ(bx["total_varian"], (json{{"diminta", 0.0}, {"dipesan", 0.0}, {"diterima", 0.0}, {"terpakai", 0.0},
                                      {"retur", 0.0}, {"pindah", 0.0}, {"penyesuaian", 0.0}, {"stok", 0.0}}));
  EXPECT_EQ(r["material"][1]["kunci"], "BX#D10");
  EXPECT_EQ(r["material"][6]["kunci"], "SX");
  EXPECT_EQ(r["material"][6]["kebutuhan"], 1.0);
}

// What went back to the supplier or to another project left the stock
// but was not used: the summary counts each as what it is, and the
// history names it so.
TEST_F(Ringkas, ReturDanPindahBukanPemakaian) {
  sql("INSERT INTO pakai(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, catatan, jenis, ke_proyek) VALUES "
      "('pk-kapur', 'p', '2026-01-07', 'u1', 'Udin', '1', '', 'pakai', NULL),"
      "('pk-retur', 'p', '2026-01-08', 'u1', 'Udin', '1', 'Retur ke pemasok: TB Jaya', 'retur', NULL),"
      "('pk-pindah-2', 'p', '2026-01-09', 'u1', 'Udin', '1', 'Pindah ke proyek Q.', 'pindah', 'q');"
      "INSERT INTO pakai_baris(id, pakai_id, kode, kunci, nama, satuan, jumlah) VALUES "
      "('pk-kapur-0', 'pk-kapur', '', 'X-kapur|kg', 'Kapur', 'kg', 5),"
      "('pk-retur-0', 'pk-retur', '', 'X-kapur|kg', 'Kapur', 'kg', 10),"
      "('pk-pindah-2-0', 'pk-pindah-2', '', 'X-kapur|kg', 'Kapur', 'kg', 6)");
  auto kapur = baris(ringkas(), "X-kapur|kg");
  EXPECT_EQ(kapur["terpakai"], 5.0);
  EXPECT_EQ(kapur["retur"], 10.0);
  // The 2 kg moved in SetUp plus the 6 kg moved here.
  EXPECT_EQ(kapur["pindah"], 8.0);
  // The stock may fall below zero: 3 - 5 - 10 - 6 = -18, shown as it is and not cut off at 0.
  EXPECT_EQ(kapur["stok"], 3.0 - 5 - 10 - 6);
  std::vector<std::string> gerak;
  for (const auto& m : hasil(stok_riwayat, {{"proyek_id", "p"}, {"kunci", "X-kapur|kg"}}))
    gerak.push_back(m["jenis"].get<std::string>() + " " + m["jumlah"].dump());
  // Newest first, with what leaves the stock as a negative amount. The last two come from SetUp.
  EXPECT_EQ(gerak, (std::vector<std::string>{"pindah -6.0", "retur -10.0", "pakai -5.0", "pindah -2.0", "terima 5.0"}));
}

TEST_F(Ringkas, RiwayatTandaUrutanDanJumlahPerKunci) {
  // The spaces around the project id are accepted.
  auto h = hasil(stok_riwayat, {{"proyek_id", " p "}});
  ASSERT_TRUE(h.is_array()) << h;
  std::vector<std::string> urut;
  for (const auto& m : h) urut.push_back(m["jenis"].get<std::string>() + " " + m["tanggal"].get<std::string>());
  // Latest date first; the four movements of 5 January stand as receipt, uses, count.
  EXPECT_EQ(urut, (std::vector<std::string>{"pindah 2026-01-06", "terima 2026-01-05", "pakai 2026-01-05",
                                            "pakai 2026-01-05", "opname 2026-01-05", "terima 2026-01-04",
                                            "terima 2026-01-04", "terima 2026-01-03"}));
  // The whole movement is compared so that an extra or missing member shows up. The project name
  // is filled in from the reply itself and checked on its own right after.
  EXPECT_EQ(h[0], (json{{"jenis", "pindah"}, {"id", "pk-pindah-1"}, {"tanggal", "2026-01-06"}, {"nama", "Kapur"},
                        {"satuan", "kg"}, {"jumlah", -2.0}, {"oleh", "Udin"}, {"po", ""}, {"nomor_sj", ""},
                        {"ke_proyek", h[0]["ke_proyek"]}, {"keterangan", "Pindah ke proyek Q."}, {"item_id", nullptr},
                        {"pekerjaan", nullptr}, {"kunci", "X-kapur|kg"}}));
  EXPECT_EQ(h[0]["ke_proyek"], *db.nilai<std::string>("SELECT nama FROM proyek WHERE id = 'q'").value());
  EXPECT_FALSE(h[1].contains("ke_proyek"));
  EXPECT_EQ(h[1]["po"], "PO-po-semen");
  EXPECT_EQ(h[1]["keterangan"], "");
  EXPECT_EQ(h[2]["pekerjaan"], "Beton K-225");
  // One bag, given in the material's own unit and negative because it was used.
  EXPECT_EQ(h[2]["jumlah"], -50.0);
  EXPECT_EQ(h[4]["jumlah"], -3.0);
  EXPECT_EQ(h[4]["id"], "op-semen-1-0");
  EXPECT_EQ(h[7]["po"], "");
  EXPECT_EQ(h[7]["nomor_sj"], "SJ-tr-semen-1");
  EXPECT_EQ(h[7]["keterangan"], "beli tunai");

  // Per key the movements add up to the ledger's stock.
  std::map<std::string, double> jumlah;
  // For S1 that is 100 + 50 - 50 - 3 = 97, for BU#D13 125.03 - 12.503.
  for (const auto& m : h) jumlah[m["kunci"]] += m["jumlah"].get<double>();
  for (const auto& [k, q] : jumlah) EXPECT_DOUBLE_EQ(q, stok(k)) << k;

  // 99 stands for a reply that is not a list; no expectation below uses that count.
  auto saring = [&](json kunci) {
    auto r = hasil(stok_riwayat, {{"proyek_id", "p"}, {"kunci", kunci}});
    return r.is_array() ? r.size() : 99u;
  };
  // Two receipts, one use and one count.
  EXPECT_EQ(saring("S1"), 4u);
  EXPECT_EQ(saring("BU"), 0u);  // the parent brings none of its diameters
  EXPECT_EQ(saring("BU#D13"), 2u);
  // Unlike the project id, the key is matched as given, spaces included.
  EXPECT_EQ(saring(" S1"), 0u);
  // An empty key, like one that is not text, means no filter, so the movements of every material
  // come back.
  EXPECT_EQ(saring(""), 8u);
  EXPECT_EQ(saring(7), 8u);
  // The reply is written as text: byte for byte what the sorted tree of
  // the same value is written as (member order, numbers, escapes).
  sql("UPDATE pakai SET catatan = 'Pindah ke \"gudang\" Q\n½' WHERE id = 'pk-pindah-1'");
  // Covers a filled list, with quotes, a line break and a non-ASCII character in a note, and an
  // empty one. Parsing and dumping again sorts the members, so the text must already have them in
  // that order.
  for (const json& args : {json{{"proyek_id", "p"}}, json{{"proyek_id", "tidak-ada"}}}) {
    auto t = stok_riwayat_teks(db, args);
    ASSERT_TRUE(t) << t.error();
    EXPECT_EQ(t->isi, json::parse(t->isi).dump());
  }
  EXPECT_EQ(hasil(stok_riwayat, {{"proyek_id", "p"}})[0]["keterangan"], "Pindah ke \"gudang\" Q\n½");
  // An unknown project gives an empty list, while leaving the project out gives a message.
  EXPECT_EQ(hasil(stok_riwayat, {{"proyek_id", "tidak-ada"}}), json::array());
  EXPECT_EQ(hasil(stok_riwayat, json::object()), json("Proyek wajib diisi."));
}

}  // namespace
}  // namespace kestrova
