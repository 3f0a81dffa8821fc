// Bringing an approved change order into force: contract volumes, new work
// as new items, the longer time, the values stored on the order, and a
// failure that leaves everything as it was.
#include <gtest/gtest.h>

#include "inti/src/cco/cco.hpp"
#include "inti/src/cco/uji_cco.hpp"
#include "inti/src/rap/rap.hpp"

namespace kestrova {
namespace {

class Terapkan : public uji::RuangCco {
 protected:
  // Everything an application may write.
  json keadaan() {
    return semua(
        "SELECT 'item' AS t, id, bagian_id AS a, urut AS b, volume AS c, vol_kontrak AS d, diubah AS e FROM item "
        "UNION ALL SELECT 'bagian', id, nama, urut, NULL, NULL, diubah FROM bagian "
        "UNION ALL SELECT 'kontrak', proyek_id, waktu_hari, NULL, NULL, NULL, diubah FROM kontrak "
        "UNION ALL SELECT 'cco', id, status, nilai_sebelum, nilai_sesudah, addendum_nomor, berlaku_waktu FROM cco "
        "UNION ALL SELECT 'cco_item', id, vol_lama, item_baru_id, NULL, NULL, NULL FROM cco_item "
        "UNION ALL SELECT 'proyek', id, diubah, NULL, NULL, NULL, NULL FROM proyek ORDER BY 1, 2");
  }
  HasilOperasi berlaku(const std::string& id) {
    return cco_status(db, {{"id", id}, {"aksi", "berlaku"}, {"addendum_nomor", "ADD-9"},
                           {"addendum_tanggal", "2026-04-01"}});
  }
};

TEST_F(Terapkan, HanyaTambahanWaktu) {
  std::string id = buat();
  simpan(id, {{"waktu_tambah", 14}});
  berlakukan(id);
  EXPECT_EQ(satu("SELECT waktu_hari FROM kontrak")["waktu_hari"], 194);
  json c = satu("SELECT status, nilai_sebelum, nilai_sesudah, addendum_nomor, addendum_tanggal FROM cco");
  EXPECT_EQ(c["status"], "berlaku");
  EXPECT_NEAR(c["nilai_sebelum"].get<double>(), uji::TOTAL_AWAL, 1e-6);
  EXPECT_EQ(c["nilai_sesudah"], c["nilai_sebelum"]);
  EXPECT_EQ(c["addendum_nomor"], "ADD-1");
  EXPECT_EQ(semua("SELECT volume, vol_kontrak FROM item ORDER BY id"),
            (json{{{"volume", 100.0}, {"vol_kontrak", 100.0}}, {{"volume", 50.0}, {"vol_kontrak", 50.0}}}));

  // A contract without a time gets the extension as its time.
  sql("UPDATE kontrak SET waktu_hari = NULL");
  std::string dua = buat("cco-000000000000000000000002");
  simpan(dua, {{"waktu_tambah", 30}});
  berlakukan(dua);
  EXPECT_EQ(satu("SELECT waktu_hari FROM kontrak")["waktu_hari"], 30);
}

TEST_F(Terapkan, VolumeBaruDanPekerjaanTambah) {
  std::string id = buat();
  auto baru = [](json tambah) {
    json b = {{"baru", true}, {"satuan", "m"}, {"volume", 10}, {"hs", 1000}};
    b.update(tambah);
    return b;
  };
  harga("p1", "L.01", 50000);
  ahsp("p1", "A.1");
  komp("p1", "A.1", 1, "L.01", 2);  // 110,000 with overhead, to the whole rupiah
  sql("UPDATE proyek SET rhs = 1");
  simpan(id, {{"baris", json::array({
                            {{"item_id", "i2"}, {"vol_baru", 0}},
                            baru({{"uraian", "Pagar"}, {"bagian_baru", "Pekerjaan Tambah"}, {"asal_id", "i1"}}),
                            baru({{"uraian", "Gerbang"}, {"bagian_baru", "Pekerjaan Tambah"}, {"hs", nullptr},
                                  {"ahsp_kode", "A.1"}, {"volume", 2}}),
                            baru({{"uraian", "Papan nama"}, {"bagian_baru", "pekerjaan persiapan"}}),
                            baru({{"uraian", "Bekisting"}, {"bagian_id", "b2"}}),
                        })}});
  berlakukan(id);

  // The dropped work keeps its item at volume 0.
  EXPECT_EQ(satu("SELECT volume, vol_kontrak FROM item WHERE id = 'i2'"),
            (json{{"volume", 0.0}, {"vol_kontrak", 0.0}}));
  // One new section after the last, holding both lines that named it.
  json bag = semua("SELECT id, nama, urut FROM bagian ORDER BY urut");
  ASSERT_EQ(bag.size(), 3u);
  EXPECT_EQ(bag[2]["nama"], "Pekerjaan Tambah");
  EXPECT_EQ(bag[2]["urut"], 3.0);
  json items = semua(
      "SELECT b.nama AS bagian, i.urut, i.uraian, i.ahsp_kode, i.hs_manual, i.jenis_biaya, i.hs_kontrak, i.volume, "
      "i.vol_kontrak, i.asal_id, i.cco_id IS NOT NULL AS dari_cco FROM item i JOIN bagian b ON b.id = i.bagian_id "
      "WHERE i.cco_id IS NOT NULL ORDER BY b.urut, i.urut");
  EXPECT_EQ(items, json::parse(R"([
    {"bagian":"Pekerjaan Persiapan","urut":2.0,"uraian":"Papan nama","ahsp_kode":null,"hs_manual":1000.0,
     "jenis_biaya":"lain","hs_kontrak":1000.0,"volume":10.0,"vol_kontrak":10.0,"asal_id":null,"dari_cco":1},
    {"bagian":"Pekerjaan Struktur","urut":2.0,"uraian":"Bekisting","ahsp_kode":null,"hs_manual":1000.0,
     "jenis_biaya":"lain","hs_kontrak":1000.0,"volume":10.0,"vol_kontrak":10.0,"asal_id":null,"dari_cco":1},
    {"bagian":"Pekerjaan Tambah","urut":1.0,"uraian":"Pagar","ahsp_kode":null,"hs_manual":1000.0,
     "jenis_biaya":"lain","hs_kontrak":1000.0,"volume":10.0,"vol_kontrak":10.0,"asal_id":"i1","dari_cco":1},
    {"bagian":"Pekerjaan Tambah","urut":2.0,"uraian":"Gerbang","ahsp_kode":"A.1","hs_manual":null,
     "jenis_biaya":null,"hs_kontrak":110000.0,"volume":2.0,"vol_kontrak":2.0,"asal_id":null,"dari_cco":1}
  ])"));
  EXPECT_EQ(hitung("SELECT count(*) FROM cco_item WHERE item_id IS NULL AND item_baru_id IS NULL"), 0);
  EXPECT_EQ(hitung("SELECT count(*) FROM cco_item c JOIN item i ON i.id = c.item_baru_id"), 4);

  // before 2,220,000; −1,000,000 + 30,000 + 220,000 before PPN.
  json c = satu("SELECT nilai_sebelum, nilai_sesudah FROM cco");
  EXPECT_NEAR(c["nilai_sebelum"].get<double>(), uji::TOTAL_AWAL, 1e-6);
  EXPECT_NEAR(c["nilai_sesudah"].get<double>(), uji::TOTAL_AWAL - 750000 * 1.11, 1e-6);
  json r = baca(id)["ringkas"];
  EXPECT_EQ(r["nilai_sesudah"], c["nilai_sesudah"]);
  // The frozen price holds whatever the analysis gives later.
  sql("UPDATE harga SET harga = 1 WHERE kode = 'L.01'");
  auto rab = cco_baca(db, {{"id", id}});
  ASSERT_TRUE(rab) << rab.error();
  EXPECT_EQ((*rab)["ringkas"]["sub_sekarang"].get<double>(), 2000000 - 750000);
}

// The line records the volume the addendum replaces, even when another
// addendum changed it after the line was saved; the order in force keeps
// its stored values while a draft follows the estimate.
TEST_F(Terapkan, VolumeLamaDitulisUlangDanNilaiTersimpan) {
  std::string satu_ = buat();
  simpan(satu_, {{"baris", json::array({{{"item_id", "i1"}, {"vol_baru", 90}}})}});
  EXPECT_EQ(satu("SELECT vol_lama FROM cco_item")["vol_lama"], 100.0);
  status(satu_, "ditolak");
  std::string dua = buat("cco-000000000000000000000002");
  simpan(dua, {{"baris", json::array({{{"item_id", "i1"}, {"vol_baru", 120}}})}});
  berlakukan(dua);
  const json nilai_dua = satu("SELECT nilai_sebelum, nilai_sesudah FROM cco WHERE nomor = 2");
  EXPECT_NEAR(nilai_dua["nilai_sesudah"].get<double>(), uji::TOTAL_AWAL + 222000, 1e-6);

  // Reopened and brought into force after the other.
  ASSERT_TRUE(cco_status(db, {{"id", satu_}, {"aksi", "buka"}, {"catatan", "dipakai lagi"}}));
  json draf = baca(satu_)["ringkas"];
  EXPECT_NEAR(draf["nilai_sebelum"].get<double>(), uji::TOTAL_AWAL + 222000, 1e-6);
  berlakukan(satu_);
  EXPECT_EQ(satu("SELECT vol_lama, vol_baru FROM cco_item WHERE cco_id = '" + satu_ + "'"),
            (json{{"vol_lama", 120.0}, {"vol_baru", 90.0}}));
  EXPECT_EQ(satu("SELECT volume, vol_kontrak FROM item WHERE id = 'i1'"),
            (json{{"volume", 90.0}, {"vol_kontrak", 90.0}}));

  // The first addendum still shows the values of its own moment.
  json r = baca(dua)["ringkas"];
  EXPECT_EQ(r["nilai_sebelum"], nilai_dua["nilai_sebelum"]);
  EXPECT_EQ(r["nilai_sesudah"], nilai_dua["nilai_sesudah"]);
  json v = baca(dua);
  EXPECT_EQ(v["nilai_sesudah_simpan"], nilai_dua["nilai_sesudah"]);
  EXPECT_EQ(v["status"], "berlaku");
}

TEST_F(Terapkan, GagalDiTengahTidakMeninggalkanApaPun) {
  std::string id = buat();
  simpan(id, {{"waktu_tambah", 10},
              {"baris", json::array({{{"item_id", "i1"}, {"vol_baru", 150}},
                                     {{"baru", true}, {"uraian", "Pagar"}, {"satuan", "m"}, {"volume", 1},
                                      {"hs", 10}, {"bagian_baru", "Baru"}}})}});
  // A last line whose section is gone: its item is refused by the database
  // after the others were written.
  sql("INSERT INTO cco_item(id, cco_id, urut, bagian_id, uraian, satuan, hs, vol_baru) VALUES "
      "('ci-rusak', '" + id + "', 9, 'bagian-hilang', 'Rusak', 'm', 1, 1)");
  status(id, "disetujui");
  const json awal = keadaan();
  auto r = berlaku(id);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Galat database: FOREIGN KEY constraint failed");
  EXPECT_EQ(keadaan(), awal);
  EXPECT_EQ(satu("SELECT status FROM cco")["status"], "disetujui");
}

TEST_F(Terapkan, TambahanWaktuTidakMelewatiBatasKontrak) {
  std::string id = buat();
  simpan(id, {{"waktu_tambah", 14}, {"baris", json::array({{{"item_id", "i1"}, {"vol_baru", 150}}})}});
  status(id, "disetujui");
  // The contract's time was lengthened since the order was saved.
  sql("UPDATE kontrak SET waktu_hari = 3640");
  const json awal = keadaan();
  auto r = berlaku(id);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Tambahan waktu membuat waktu pelaksanaan lebih dari 3650 hari.");
  EXPECT_EQ(keadaan(), awal);
  sql("UPDATE kontrak SET waktu_hari = 3636");
  ASSERT_TRUE(berlaku(id));
  EXPECT_EQ(satu("SELECT waktu_hari FROM kontrak")["waktu_hari"], 3650);
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

// The budget after an addendum: a row that budgeted the old contract volume
// follows, whatever the budget's status; a row set apart keeps its own and
// is listed until it is kept, follows by choice or is typed again; added
// work gets its row from its analysis.
class RapAddendum : public Terapkan {
 protected:
  json daftar() {
    auto r = rap_daftar(db, {{"proyek_id", "p1"}});
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  void ubah_rap(json args) {
    auto r = rap_ubah(db, args);
    ASSERT_TRUE(r) << r.error();
  }
  json baris(const std::string& item) {
    return satu("SELECT volume, sumber FROM rap_item WHERE item_id = '" + item + "'");
  }
  std::vector<std::string> beda() {
    std::vector<std::string> v;
    const json d = daftar();
    for (const auto& b : d["beda_addendum"]) v.push_back(b["id"].get<std::string>());
    return v;
  }
};

TEST_F(RapAddendum, AnggaranIkutAddendum) {
  item("i3", "p1", "b2", 2, nullptr, 20, 5000, 5000);
  item("i4", "p1", "b2", 3, nullptr, 30, 5000, 5000);
  harga("p1", "L.01", 50000);
  ahsp("p1", "A.1");
  komp("p1", "A.1", 1, "L.01", 2);
  sql("UPDATE item SET vol_kontrak = volume");
  ASSERT_TRUE(rap_isi_analisa(db, {{"proyek_id", "p1"}}));
  for (auto [id, v] : {std::pair{"i2", 45}, {"i3", 25}, {"i4", 35}}) ubah_rap({{"id", id}, {"volume", v}});
  EXPECT_TRUE(beda().empty());
  // Approved and locked: the addendum is the contract all the same.
  sql("INSERT INTO rap_status(proyek_id, status) VALUES ('p1', 'disetujui')");

  std::string id = buat();
  simpan(id, {{"baris", json::array({{{"item_id", "i1"}, {"vol_baru", 150}},
                                     {{"item_id", "i2"}, {"vol_baru", 60}},
                                     {{"item_id", "i3"}, {"vol_baru", 22}},
                                     {{"item_id", "i4"}, {"vol_baru", 33}},
                                     {{"baru", true}, {"uraian", "Gerbang"}, {"satuan", "m"}, {"volume", 2},
                                      {"ahsp_kode", "A.1"}, {"bagian_id", "b2"}},
                                     {{"baru", true}, {"uraian", "Pagar"}, {"satuan", "m"}, {"volume", 10},
                                      {"hs", 1000}, {"bagian_id", "b2"}}})}});
  berlakukan(id);

  EXPECT_EQ(baris("i1"), (json{{"volume", 150.0}, {"sumber", "analisa"}}));
  for (auto [item, v] : {std::pair{"i2", 45.0}, {"i3", 25.0}, {"i4", 35.0}})
    EXPECT_EQ(baris(item), (json{{"volume", v}, {"sumber", "manual"}})) << item;
  json tambah = semua(
      "SELECT i.uraian, r.volume, r.upah, r.lain, r.sumber FROM rap_item r JOIN item i ON i.id = r.item_id "
      "WHERE i.cco_id IS NOT NULL ORDER BY i.urut");
  EXPECT_EQ(tambah, json::parse(R"([
    {"uraian":"Gerbang","volume":2.0,"upah":100000.0,"lain":0.0,"sumber":"analisa"},
    {"uraian":"Pagar","volume":10.0,"upah":0.0,"lain":1000.0,"sumber":"analisa"}])"));

  json d = daftar();
  EXPECT_EQ(d["belum_diisi"], 0);
  ASSERT_EQ(d["beda_addendum"].size(), 3u);
  EXPECT_EQ(d["beda_addendum"][0], json::parse(R"({"id":"i2","no":"II.1","uraian":"Uraian i2","satuan":"m3",
    "volume":45.0,"vol_kontrak":60.0,"cco_nomor":1,"addendum_nomor":"ADD-1"})"));

  // Kept, followed by choice, typed again: each leaves the list; a choice
  // does not change where the costs come from.
  sql("UPDATE rap_status SET status = 'draf'");
  auto r = rap_ubah(db, {{"id", "i2"}, {"addendum", "abaikan"}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Pilihan volume addendum harus \"ikut\" atau \"tetap\".");
  ubah_rap({{"id", "i2"}, {"addendum", "tetap"}});
  ubah_rap({{"id", "i3"}, {"addendum", "ikut"}});
  EXPECT_EQ(beda(), (std::vector<std::string>{"i4"}));
  ubah_rap({{"id", "i4"}, {"volume", 40}});
  EXPECT_TRUE(beda().empty());
  EXPECT_EQ(baris("i2"), (json{{"volume", 45.0}, {"sumber", "manual"}}));
  EXPECT_EQ(baris("i3"), (json{{"volume", 22.0}, {"sumber", "manual"}}));

  // A row an earlier version left at the old volume is listed too; to
  // follow keeps it priced from its analysis.
  sql("UPDATE rap_item SET volume = 100 WHERE item_id = 'i1'");
  EXPECT_EQ(beda(), (std::vector<std::string>{"i1"}));
  ubah_rap({{"id", "i1"}, {"addendum", "ikut"}});
  EXPECT_EQ(baris("i1"), (json{{"volume", 150.0}, {"sumber", "analisa"}}));

  // A later addendum lists a kept row again against its new volume.
  std::string dua = buat("cco-000000000000000000000002");
  simpan(dua, {{"baris", json::array({{{"item_id", "i2"}, {"vol_baru", 70}}})}});
  berlakukan(dua);
  d = daftar();
  ASSERT_EQ(d["beda_addendum"].size(), 1u);
  EXPECT_EQ(d["beda_addendum"][0]["cco_nomor"], 2);
  EXPECT_EQ(d["beda_addendum"][0]["vol_kontrak"], 70.0);
}

}  // namespace
}  // namespace kestrova
