// Editing draft bills cell by cell, with the conflict checks against what
// the screen showed, and refilling volumes from the daily reports.
#include <gtest/gtest.h>

#include "inti/src/akses/jejak.hpp"
#include "inti/src/akses/uji_gerbang.hpp"
#include "inti/src/termin/termin.hpp"
#include "inti/src/termin/uji_termin.hpp"

namespace kestrova {
namespace {

class Ubah : public uji::UjiTermin {
 protected:
  void SetUp() override {
    UjiTermin::SetUp();
    proyek_kontrak("p1", 11, "pemerintah", {{"i1", 100000, 1000}, {"i2", 50000, 2000}}, {{"retensi", 5}});
    proyek_kontrak("p2", 11, "swasta", {{"j1", 1000, 10}});
    tagihan("tm-00000001", "p1", {{"tanggal_sd", "2024-05-31"}});
    baris("tm-00000001", "i1", 10);
    sql("UPDATE termin_item SET keterangan = 'opname bersama' WHERE item_id = 'i1'");
  }
  HasilOperasi ubah(json args) {
    args["id"] = "tm-00000001";
    return termin_ubah(db, args);
  }
  std::string galat(json args) {
    auto r = ubah(std::move(args));
    return r ? "(berhasil)" : r.error();
  }
  json item(const std::string& id) {
    return satu("SELECT volume, keterangan, mos_vol, mos_ket FROM termin_item WHERE termin_id = 'tm-00000001' AND "
                "item_id = '" + id + "'");
  }
  json termin() { return satu("SELECT * FROM termin WHERE id = 'tm-00000001'"); }
};

TEST_F(Ubah, VolumeDanKeterangan) {
  struct Kasus {
    json elemen;
    std::string galat;
  };
  const std::vector<Kasus> tolak = {
      {{{"item_id", "j1"}, {"volume", 1}}, "Pekerjaan tidak ada di proyek ini."},
      {{{"volume", 1}}, "Pekerjaan tidak ada di proyek ini."},
      {{{"item_id", "i1"}, {"volume", "sepuluh"}}, "I.1 \"Uraian i1\": volume harus angka."},
      {{{"item_id", "i1"}, {"volume", true}}, "I.1 \"Uraian i1\": volume harus angka."},
      {{{"item_id", "i1"}, {"volume", "-1"}}, "I.1 \"Uraian i1\": volume tidak boleh negatif."},
      {{{"item_id", "i1"}, {"mos_vol", -2}}, "I.1 \"Uraian i1\": volume material di lokasi harus angka tidak negatif."},
      {{{"item_id", "i2"}, {"mos_vol", 5}, {"mos_ket", " "}},
       "I.2 \"Uraian i2\": tulis keterangan material di lokasi (jenis, jumlah, sertifikat uji mutu / persetujuan PPK)."},
  };
  for (const auto& k : tolak) EXPECT_EQ(galat({{"volume", {k.elemen}}}), k.galat) << k.elemen.dump();

  // Indonesian grouping; an absent remark keeps the stored one.
  ASSERT_TRUE(ubah({{"volume", {{{"item_id", "i1"}, {"volume", "1.234,5"}}}}}));
  EXPECT_EQ(item("i1"), json({{"volume", 1234.5}, {"keterangan", "opname bersama"}, {"mos_vol", 0.0}, {"mos_ket", ""}}));
  // An empty text is 0 and keeps the row; an empty remark clears it.
  ASSERT_TRUE(ubah({{"volume", {{{"item_id", "i1"}, {"volume", ""}, {"keterangan", ""}}}}}));
  EXPECT_EQ(item("i1"), json({{"volume", 0.0}, {"keterangan", ""}, {"mos_vol", 0.0}, {"mos_ket", ""}}));

  // Material first: the row is made with volume 0 and needs a remark;
  // later changes may leave the remark out and keep it.
  ASSERT_TRUE(ubah({{"volume", {{{"item_id", "i2"}, {"mos_vol", 5}, {"mos_ket", " besi D13 "}}}}}));
  EXPECT_EQ(item("i2"), json({{"volume", 0.0}, {"keterangan", ""}, {"mos_vol", 5.0}, {"mos_ket", "besi D13"}}));
  ASSERT_TRUE(ubah({{"volume", {{{"item_id", "i2"}, {"mos_vol", 3}}}}}));
  EXPECT_EQ(item("i2")["mos_ket"], "besi D13");
  ASSERT_TRUE(ubah({{"volume", {{{"item_id", "i2"}, {"volume", 7}}}}}));
  EXPECT_EQ(item("i2"), json({{"volume", 7.0}, {"keterangan", ""}, {"mos_vol", 3.0}, {"mos_ket", "besi D13"}}));
  ASSERT_TRUE(ubah({{"volume", {{{"item_id", "i2"}, {"mos_vol", 4}, {"mos_awal", "tiga"}}}}}));  // not compared

  // Only an `id`: nothing is written.
  json awal = termin();
  ASSERT_TRUE(ubah(json::object()));
  EXPECT_EQ(termin(), awal);
}

// The lines run in the edit's order, each against what the ones before it
// wrote: an item named twice is checked the second time against the first
// line's volume. A line refused anywhere leaves none of the lines before it
// written.
TEST_F(Ubah, BarisBerurutanDanTolakUtuh) {
  ASSERT_TRUE(ubah({{"volume", {{{"item_id", "i1"}, {"volume", 20}}, {{"item_id", "i1"}, {"volume", 30}, {"awal", 20}}}}}));
  EXPECT_EQ(item("i1")["volume"], 30.0);
  EXPECT_EQ(galat({{"volume", {{{"item_id", "i1"}, {"volume", 40}, {"awal", 30}},
                               {{"item_id", "i1"}, {"volume", 50}, {"awal", 30}}}}}),
            "Volume I.1 \"Uraian i1\" baru saja diubah menjadi 40, bukan 30 seperti di layar Anda. Perubahan Anda "
            "belum disimpan. Klik Muat ulang, periksa, lalu isi lagi bila perlu.");
  EXPECT_EQ(item("i1")["volume"], 30.0);

  struct Kasus {
    json akhir;  // the line after a valid one on i2
    std::string galat;
  };
  const std::vector<Kasus> tolak = {
      {{{"item_id", "j1"}, {"volume", 1}}, "Pekerjaan tidak ada di proyek ini."},
      {{{"item_id", "tidak-ada"}, {"volume", 1}}, "Pekerjaan tidak ada di proyek ini."},
      {{{"item_id", 7}, {"volume", 1}}, "Pekerjaan tidak ada di proyek ini."},
      {"i1", "Pekerjaan tidak ada di proyek ini."},
      {{{"item_id", "i2"}, {"volume", -1}}, "I.2 \"Uraian i2\": volume tidak boleh negatif."},
  };
  for (const auto& k : tolak) {
    EXPECT_EQ(galat({{"volume", {{{"item_id", "i2"}, {"volume", 9}}, k.akhir}}}), k.galat) << k.akhir.dump();
    EXPECT_TRUE(item("i2").is_null()) << k.akhir.dump();
  }
}

TEST_F(Ubah, BentrokMenyebutPengubahTerakhir) {
  ASSERT_TRUE(ubah({{"volume", {{{"item_id", "i1"}, {"volume", 11}, {"awal", 10.0000000001}}}}}));
  const std::string tanpa_nama =
      "Volume I.1 \"Uraian i1\" baru saja diubah menjadi 11, bukan 10,999 seperti di layar Anda. Perubahan Anda "
      "belum disimpan. Klik Muat ulang, periksa, lalu isi lagi bila perlu.";
  EXPECT_EQ(galat({{"volume", {{{"item_id", "i1"}, {"volume", 12}, {"awal", 10.999}}}}}), tanpa_nama);
  sql("INSERT INTO jejak(id, waktu, pengguna_nama, operasi, data) VALUES "
      "('j1', '100', 'Pak Lama', 'termin.ubah', '{\"item_id\":\"i1\"}'), "
      "('j2', '200', 'Bu Baru', 'termin.ubah', '{\"volume\":[{\"item_id\":\"i1\",\"volume\":11}]}'), "
      "('j3', '300', 'Orang Lain', 'termin.ubah', '{\"item_id\":\"i2\"}')");
  EXPECT_EQ(galat({{"volume", {{{"item_id", "i1"}, {"volume", 12}, {"awal", 10.5}}}}}),
            "Volume I.1 \"Uraian i1\" baru saja diubah oleh Bu Baru menjadi 11, bukan 10,5 seperti di layar "
            "Anda. Perubahan Anda belum disimpan. Klik Muat ulang, periksa, lalu isi lagi bila perlu.");

  ASSERT_TRUE(ubah({{"volume", {{{"item_id", "i2"}, {"mos_vol", 2}, {"mos_ket", "pasir"}}}}}));
  EXPECT_EQ(galat({{"volume", {{{"item_id", "i2"}, {"mos_vol", 3}, {"mos_awal", 1}}}}}),
            "Material di lokasi I.2 \"Uraian i2\" baru saja diubah menjadi 2, bukan 1 seperti di layar Anda. Klik "
            "Muat ulang, periksa, lalu isi lagi bila perlu.");
}

// The audit row of an edit keeps the lines that change something, not the
// whole bill sent again; a line that would change nothing is left out.
TEST_F(Ubah, JejakMenyimpanYangBerubah) {
  ASSERT_TRUE(ubah({{"volume", {{{"item_id", "i2"}, {"mos_vol", 2}, {"mos_ket", "pasir"}}}}}));
  struct Kasus {
    json elemen;
    bool disimpan;
  };
  const std::vector<Kasus> kasus = {
      {{{"item_id", "i1"}, {"volume", 10}, {"awal", 10}}, false},
      {{{"item_id", "i1"}, {"volume", "10,0"}, {"keterangan", "opname bersama"}}, false},
      {{{"item_id", "i1"}, {"volume", 10.5}, {"awal", 10}}, true},
      {{{"item_id", "i1"}, {"keterangan", "opname ulang"}}, true},
      {{{"item_id", "i1"}, {"volume", "sepuluh"}}, true},  // refused by the call, kept as it came
      {{{"item_id", "i2"}, {"volume", ""}, {"mos_vol", 2}, {"mos_ket", " pasir "}}, false},
      {{{"item_id", "i2"}, {"mos_vol", 3}}, true},
      {{{"item_id", "i2"}, {"mos_ket", "pasir cor"}}, true},
      {{{"item_id", "tidak-di-tagihan"}, {"volume", 0}}, false},
      {{{"item_id", "tidak-di-tagihan"}, {"volume", 1}}, true},
  };
  for (const auto& k : kasus) {
    auto r = termin_ubah_jejak(db, {{"id", "tm-00000001"}, {"volume", {k.elemen}}});
    ASSERT_TRUE(r && r->data && r->sebelum) << k.elemen.dump();
    EXPECT_TRUE(r->padat);
    EXPECT_FALSE(r->data->contains("volume")) << k.elemen.dump();
    EXPECT_EQ((*r->data)["baris_diubah"], k.disimpan ? 1 : 0) << k.elemen.dump();
    const json& lama = (*r->sebelum)["volume"];
    ASSERT_EQ(lama.size(), k.disimpan ? 1u : 0u) << k.elemen.dump();
    if (k.disimpan) EXPECT_EQ(lama[0]["item_id"], k.elemen["item_id"]);
  }

  // A whole bill sent again for one change: the row names that one line.
  json semua = json::array();
  for (int i = 0; i < 5000; ++i) semua.push_back({{"item_id", "i1"}, {"volume", 10}, {"awal", 10}});
  semua.push_back({{"item_id", "i2"}, {"volume", 4}, {"awal", 0}});
  json args = {{"id", "tm-00000001"}, {"volume", semua}, {"catatan", "revisi opname"}};
  auto r = termin_ubah_jejak(db, args);
  ASSERT_TRUE(r && r->data && r->sebelum);
  EXPECT_EQ(*r->data, json({{"id", "tm-00000001"}, {"baris_diubah", 1}, {"catatan", "revisi opname"}}));
  EXPECT_EQ(*r->sebelum, json({{"volume", {{{"item_id", "i2"}, {"volume", 0.0}}}}, {"catatan", ""}}));
  // Without a list of lines the arguments are kept as they are.
  for (const json& a : {json{{"id", "tm-00000001"}, {"denda", 5}}, json{{"volume", semua}}, json::array()}) {
    auto t = termin_ubah_jejak(db, a);
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->data) << a.dump().substr(0, 80);
  }
}

// Through the gate: the row written names who changed which line and to
// what, and the conflict message still finds that editor by the item.
TEST_F(Ubah, JejakLewatGerbang) {
  const std::string pm = uji::akun_gerbang(db, "pm", "pm", "p1");
  json semua = json::array();
  for (int i = 0; i < 2000; ++i) semua.push_back({{"item_id", "i1"}, {"volume", 10}, {"awal", 10}});
  semua.push_back({{"item_id", "i2"}, {"volume", 4}, {"awal", 0}});
  auto r = uji::lewat_gerbang(db, pm, "termin.ubah", {{"id", "tm-00000001"}, {"volume", semua}});
  ASSERT_TRUE(r) << r.error();
  json b = satu("SELECT pengguna_nama, data, length(data) + length(sebelum) AS n, typeof(sebelum) AS jenis FROM jejak "
                "WHERE operasi = 'termin.ubah'");
  EXPECT_EQ(b["pengguna_nama"], "Nama pm");
  EXPECT_EQ(json::parse(b["data"].get<std::string>())["baris_diubah"], 1);
  EXPECT_EQ(b["jenis"], "blob");
  EXPECT_LT(b["n"].get<int64_t>(), 300);
  EXPECT_EQ(item("i2")["volume"], 4.0);
  EXPECT_TRUE(galat({{"volume", {{{"item_id", "i2"}, {"volume", 5}, {"awal", 3}}}}}).starts_with(
      "Volume I.2 \"Uraian i2\" baru saja diubah oleh Nama pm menjadi 4"));
}

// Every edit's audit row says what it changed from and to: the first edit
// of a line whose volume came from the site reports, the second and a
// later one, a line the bill had no row for, and the bill's own members.
TEST_F(Ubah, JejakMenyimpanNilaiLama) {
  const std::string pm = uji::akun_gerbang(db, "pm", "pm", "p1");
  auto ubah_gerbang = [&](json args) {
    args["id"] = "tm-00000001";
    auto r = uji::lewat_gerbang(db, pm, "termin.ubah", args);
    EXPECT_TRUE(r) << (r ? "" : r.error());
    // As the register reads it back.
    auto d = jejak_daftar(db, {{"batas", 1}});
    EXPECT_TRUE(d && d->size() == 1) << (d ? d->dump() : d.error());
    return d && d->size() == 1 ? (*d)[0] : json();
  };
  struct Kasus {
    json args, sebelum;
  };
  // `volume` as a list of lines: one line, or the list itself.
  auto v = [](json baris) { return json{{"volume", baris.is_array() ? baris : json::array({baris})}}; };
  const json air = json::parse(R"([{"nama":"Air","nilai":1000}])");
  const std::vector<Kasus> kasus = {
      // i1's 10 came from the site reports: no edit before says it.
      {v({{"item_id", "i1"}, {"volume", 12}, {"awal", 10}}), v({{"item_id", "i1"}, {"volume", 10.0}})},
      {v({{"item_id", "i1"}, {"volume", 13}, {"awal", 12}}), v({{"item_id", "i1"}, {"volume", 12.0}})},
      {v({{"item_id", "i1"}, {"volume", "14,5"}, {"keterangan", "opname ulang"}}),
       v({{"item_id", "i1"}, {"volume", 13.0}, {"keterangan", "opname bersama"}})},
      // A line with no row yet held nothing.
      {v({{"item_id", "i2"}, {"mos_vol", 2}, {"mos_ket", "pasir"}}),
       v({{"item_id", "i2"}, {"mos_vol", 0.0}, {"mos_ket", ""}})},
      // Of a whole bill sent again, the one line that changes.
      {v(json::array({{{"item_id", "i1"}, {"volume", 14.5}}, {{"item_id", "i2"}, {"volume", 3}}})),
       v({{"item_id", "i2"}, {"volume", 0.0}})},
      {json{{"denda", 2500000}, {"denda_ket", "surat PPK 12"}, {"catatan", "revisi"}},
       json{{"denda", 0.0}, {"denda_manual", 0}, {"denda_ket", ""}, {"catatan", ""}}},
      {json{{"denda_otomatis", true}}, json{{"denda", 2500000.0}, {"denda_manual", 1}}},
      {json{{"potongan_manual", air}}, json{{"potongan_manual", json::array()}}},
      {json{{"potongan_manual", json::array()}}, json{{"potongan_manual", air}}},
  };
  for (const auto& k : kasus) {
    const json r = ubah_gerbang(k.args);
    EXPECT_EQ(r["sebelum"], k.sebelum) << k.args.dump();
    if (k.args.contains("volume")) EXPECT_EQ(r["data"]["baris_diubah"], k.sebelum["volume"].size()) << k.args.dump();
  }
  EXPECT_EQ(item("i1")["volume"], 14.5);
  // A row kept before, its lines' old values as JSON text, reads as it did.
  sql("INSERT INTO jejak(id, waktu, pengguna_nama, operasi, data, sebelum) VALUES ('j-lama', '9999999999999', 'Pak "
      "Lama', 'termin.ubah', '{\"id\":\"tm-00000001\",\"volume\":[{\"item_id\":\"i1\",\"volume\":2}]}', "
      "'{\"volume\":[{\"item_id\":\"i1\",\"volume\":1.0}]}')");
  auto d = jejak_daftar(db, {{"batas", 1}});
  ASSERT_TRUE(d) << d.error();
  EXPECT_EQ((*d)[0]["data"]["volume"], json::parse(R"([{"item_id":"i1","volume":2}])"));
  EXPECT_EQ((*d)[0]["sebelum"], json::parse(R"({"volume":[{"item_id":"i1","volume":1.0}]})"));
}

TEST_F(Ubah, DendaSelesaiPotonganDanTanda) {
  struct Kasus {
    json args;
    std::string galat;
  };
  const std::vector<Kasus> tolak = {
      {{{"denda", "-5"}}, "Denda harus angka tidak negatif (Rp)."},
      {{{"denda", "banyak"}}, "Denda harus angka tidak negatif (Rp)."},
      {{{"denda", 2500000}}, "Tulis dasar denda yang diketik sendiri (mis. sesuai surat PPK nomor …)."},
      {{{"denda", 2500000}, {"denda_ket", "  "}}, "Tulis dasar denda yang diketik sendiri (mis. sesuai surat PPK nomor …)."},
      {{{"selesai_tanggal", "2024-06-01"}}, "Tanggal pekerjaan selesai tidak boleh setelah tanggal s.d. periode ini."},
      {{{"selesai_tanggal", "1 Juni"}}, "Tanggal pekerjaan selesai tidak valid (TTTT-BB-HH)."},
      {{{"potongan_manual", R"([{"nama":"","nilai":0}])"_json}},
       "Tulis nama potongan (mis. material dari kontraktor utama)."},
      {{{"potongan_manual", R"([{"nama":"Air","nilai":0}])"_json}}, "Potongan \"Air\": nilai harus angka lebih dari 0 (Rp)."},
  };
  for (const auto& k : tolak) EXPECT_EQ(galat(k.args), k.galat) << k.args.dump();

  ASSERT_TRUE(ubah({{"denda", "2.500.000"}, {"denda_ket", " Surat PPK 12 "}, {"selesai_tanggal", "2024-5-31"},
                    {"potongan_manual", R"([{"nama":" Air ","nilai":"1.500,5"},{"nama":"","nilai":""},{"nama":" "}])"_json},
                    {"terakhir", true}, {"catatan", " cek "}}));
  json t = termin();
  EXPECT_EQ(t["denda"], 2500000.0);
  EXPECT_EQ(t["denda_manual"], 1);
  EXPECT_EQ(t["denda_ket"], "Surat PPK 12");
  EXPECT_EQ(t["selesai_tanggal"], "2024-05-31");
  EXPECT_EQ(json::parse(t["potongan_manual"].get<std::string>()), json::parse(R"([{"nama":"Air","nilai":1500.5}])"));
  EXPECT_EQ(t["terakhir"], 1);
  EXPECT_EQ(t["catatan"], "cek");

  // The basis already stored is enough; an empty penalty is a typed 0.
  ASSERT_TRUE(ubah({{"denda", 3000000}}));
  ASSERT_TRUE(ubah({{"denda", ""}, {"selesai_tanggal", ""}}));
  t = termin();
  EXPECT_EQ(t["denda"], 0.0);
  EXPECT_EQ(t["denda_manual"], 1);
  EXPECT_TRUE(t["selesai_tanggal"].is_null());
  // Back to the computed penalty; a penalty sent with it is ignored.
  ASSERT_TRUE(ubah({{"denda_otomatis", true}, {"denda", 5}}));
  t = termin();
  EXPECT_EQ(t["denda"], 0.0);
  EXPECT_EQ(t["denda_manual"], 0);
  EXPECT_EQ(t["denda_ket"], "");
}

TEST_F(Ubah, HanyaDrafDanIsiUlangDariLaporan) {
  EXPECT_EQ(termin_ubah(db, {{"id", ""}}).error(), "Tagihan wajib diisi.");
  EXPECT_EQ(termin_ubah(db, {{"id", "tm-tidak-ada"}}).error(), "Tagihan tidak ditemukan.");

  laporan("lap-0001", "p1", "2024-05-01", {{"i1", 40}});
  laporan("lap-0002", "p1", "2024-06-01", {{"i2", 40}});  // after the closing date
  ASSERT_TRUE(ubah({{"volume", {{{"item_id", "i2"}, {"volume", 9}, {"mos_vol", 2}, {"mos_ket", "semen"}}}}}));
  auto r = termin_isi_lapangan(db, {{"id", "tm-00000001"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, json({{"item", 1}}));
  auto rows = db.semua("SELECT item_id, volume, keterangan, mos_vol FROM termin_item ORDER BY item_id");
  EXPECT_EQ(*rows, json::parse(R"([{"item_id":"i1","volume":40.0,"keterangan":"","mos_vol":0.0},
                                   {"item_id":"i2","volume":0.0,"keterangan":"","mos_vol":2.0}])"));

  sql("UPDATE termin SET status = 'diajukan'");
  const std::string beku =
      "Tagihan ini sudah diajukan/disetujui. Tarik ke draf (atau buka ulang dengan alasan) untuk mengubah.";
  EXPECT_EQ(galat({{"catatan", "x"}}), beku);
  EXPECT_EQ(termin_isi_lapangan(db, {{"id", "tm-00000001"}}).error(), beku);
}

TEST_F(Ubah, PencairanRetensiDanUangMuka) {
  // 5 % of an approved bill of 55.5 M gross = 2,775,000 deducted, of which
  // another (per-part) release holds 775,000.
  sql("DELETE FROM termin");
  tagihan("t1-00001", "p1", {{"tanggal_sd", "2024-03-31"}});
  baris("t1-00001", "i1", 500);
  setujui("t1-00001");
  tagihan("ret-0001", "p1", {{"jenis", "retensi"}, {"tanggal_sd", nullptr}, {"nilai", 1},
                             {"retensi_rinci", R"({"ditahan":5,"potongan":[],"bagian":null})"}});
  tagihan("ret-0002", "p1", {{"jenis", "retensi"}, {"nomor", 2}, {"tanggal_sd", nullptr}, {"status", "disetujui"},
                             {"retensi_rinci", R"({"ditahan":775000,"potongan":[],"bagian":"A"})"}});
  auto r = termin_ubah(db, {{"id", "ret-0001"}, {"potongan", R"([{"nama":"Perbaikan","nilai":500000}])"_json}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, json({{"ok", true}, {"nilai", 1500000.0}}));
  r = termin_ubah(db, {{"id", "ret-0001"}});
  EXPECT_EQ((*r)["nilai"], 2000000.0);
  EXPECT_EQ(json::parse(satu("SELECT retensi_rinci FROM termin WHERE id = 'ret-0001'")["retensi_rinci"].get<std::string>()),
            json({{"ditahan", 2000000.0}, {"potongan", json::array()}, {"bagian", nullptr}}));
  r = termin_ubah(db, {{"id", "ret-0001"}, {"potongan", R"([{"nama":"Besar","nilai":2000001}])"_json}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Potongan Rp 2.000.001 melebihi retensi yang ditahan Rp 2.000.000.");

  // A per-part release keeps what it held at creation.
  sql("UPDATE termin SET status = 'draf' WHERE id = 'ret-0002'");
  r = termin_ubah(db, {{"id", "ret-0002"}, {"potongan", R"([{"nama":"Perbaikan","nilai":75000}])"_json}});
  EXPECT_EQ((*r)["nilai"], 700000.0);

  tagihan("um-00001", "p1", {{"jenis", "uang_muka"}, {"nomor", 0}, {"tanggal_sd", nullptr}, {"nilai", 100}});
  ASSERT_TRUE(termin_ubah(db, {{"id", "um-00001"}, {"jaminan", " JUM-1 "}, {"nilai", 5}}));
  json um = satu("SELECT jaminan, nilai FROM termin WHERE id = 'um-00001'");
  EXPECT_EQ(um["jaminan"], "JUM-1");
  EXPECT_EQ(um["nilai"], 100.0);
}

}  // namespace
}  // namespace kestrova
