// An open progress bill's whole reply (`termin.baca`) and the register's
// (`termin.daftar`) held byte for byte against a reference file, while the
// previous approved bill's record takes every shape a database may hold:
// none (computed), frozen apart from the row through the workflow, kept in
// the row with its lines (older storage), totals only, odd lines and
// repeated members, two line arrays, not an object, broken, a bill number
// that is no integer, and no approved bill before at all. The open bills
// carry material on site, a volume past contract, a change order's item
// and remarks with quotes and non-ASCII. One case a line of the reference;
// the bill's reply written as text holds the same line.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "inti/src/akses/uji_gerbang.hpp"
#include "inti/src/lib/rekaman_padat.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/termin/dalam.hpp"
#include "inti/src/termin/uji_termin.hpp"

namespace kestrova::uji {
namespace {

class BalasanTermin : public UjiTermin {
 protected:
  void SetUp() override {
    UjiTermin::SetUp();
    proyek_p1_cco({{"mos_persen", 80}});
    sql("UPDATE item SET uraian = 'Galian \"tanah\" ½ m³' WHERE id = 'B'");

    tagihan("t-um", "p1", {{"jenis", "uang_muka"}, {"nomor", 0}, {"status", "dibayar"}, {"nilai", 7700},
                           {"bayar_nilai", 7700}, {"bayar_tanggal", "2024-01-10"}});
    tagihan("t-1", "p1", {{"tanggal_sd", "2024-02-29"}});
    for (auto [item, vol] : std::vector<std::pair<std::string, double>>{{"A", 4}, {"B", 5}}) baris("t-1", item, vol);
    setujui("t-1");
    // Approved before approval froze its calculation.
    tagihan("t-2", "p1", {{"nomor", 2}, {"tanggal_sd", "2024-03-31"}, {"status", "disetujui"}});
    for (auto [item, vol] : std::vector<std::pair<std::string, double>>{{"A", 8}, {"B", 10}, {"C", 3}, {"G", 1}})
      baris("t-2", item, vol);
    tagihan("t-3", "p1", {{"nomor", 3}, {"tanggal_sd", "2024-05-31"}});
    for (auto [item, vol] : std::vector<std::pair<std::string, double>>{{"A", 10}, {"B", 22}, {"C", 6}, {"G", 2}})
      baris("t-3", item, vol, item == "C" ? 2 : 0, "semen \"PCC\" di gudang é");
    sql("UPDATE termin_item SET keterangan = 'sisi \"utara\" ½' WHERE termin_id = 't-3' AND item_id = 'A'");
  }

  std::string baca(const std::string& id) {
    auto r = termin_baca(db, {{"id", id}});
    return r ? r->dump() : "galat: " + r.error();
  }
  // The reply as served: written as text, never a tree.
  std::string baca_teks(const std::string& id) {
    auto r = termin_baca_teks(db, {{"id", id}});
    return r ? r->isi : "galat: " + r.error();
  }
  std::string daftar() {
    auto r = termin_daftar(db, {{"proyek_id", "p1"}});
    return r ? r->dump() : "galat: " + r.error();
  }
  // t-2's record: the text in the frozen table, else in the row.
  void rekaman_t2(const std::string& teks, bool di_baris = false) {
    sql("DELETE FROM termin_beku WHERE termin_id = 't-2'");
    auto r = di_baris ? db.ubah("UPDATE termin SET hitung = ?1 WHERE id = 't-2'", teks)
                      : db.ubah("INSERT INTO termin_beku(termin_id, hitung) VALUES ('t-2', ?1)", teks);
    ASSERT_TRUE(r) << r.error();
  }
};

// An item priced by its analysis rather than frozen (no workflow leaves
// one so, but the estimate allows it): the open bill's reply is the same
// priced from the analyses' kept prices or from their lines, also with a
// change noted and not yet counted, and after it is.
TEST_F(BalasanTermin, HargaTersimpanSamaDenganDariBaris) {
  sql("UPDATE proyek SET oh = 12.5, rhs = 50 WHERE id = 'p1'");
  harga("p1", "L.01", 1234.5);
  ahsp("p1", "A.1");
  komp("p1", "A.1", 0, "L.01", 0.75);
  sql("UPDATE item SET hs_kontrak = NULL, ahsp_kode = 'A.1' WHERE id = 'C'");
  auto dari_baris = [&] {
    sql("SAVEPOINT baris; DELETE FROM rab_jumlah WHERE proyek_id = 'p1'");
    std::string r = baca_teks("t-3");
    sql("ROLLBACK TO baris; RELEASE baris");
    return r;
  };
  ASSERT_TRUE(perbarui_ringkas_rab(db, "p1"));
  const std::string awal = baca_teks("t-3");
  EXPECT_NE(awal.find("\"hs\":1050.0"), std::string::npos) << awal;
  EXPECT_EQ(awal, dari_baris());
  sql("UPDATE harga SET harga = 2000 WHERE proyek_id = 'p1' AND kode = 'L.01'");
  EXPECT_EQ(baca_teks("t-3"), dari_baris());
  ASSERT_TRUE(perbarui_ringkas_rab(db, "p1"));
  const std::string kini = baca_teks("t-3");
  EXPECT_NE(kini, awal);
  EXPECT_EQ(kini, dari_baris());

  // A kept sum that says it is current but is not (a price changed behind
  // its back): the lines already written by the kept sum's weights are
  // dropped and written again by the walk's own sum.
  sql("UPDATE item SET hs_kontrak = hs_kontrak + 1000 WHERE id = 'A'; DELETE FROM rab_kotor");
  ASSERT_TRUE(ringkas_rab_tersimpan(db, "p1").value());
  const std::string lain = baca_teks("t-3");
  EXPECT_NE(lain, kini);
  EXPECT_EQ(lain, dari_baris());
}

TEST_F(BalasanTermin, BalasanTetap) {
  std::vector<std::pair<std::string, std::function<void()>>> langkah = {
      {"t-2 tanpa rekaman", [] {}},
      {"t-2 dibekukan", [&] {
         sql("UPDATE termin SET status = 'draf' WHERE id = 't-2'");
         setujui("t-2");
       }},
      {"rekaman di baris dengan baris item", [&] {
         sql("UPDATE termin SET hitung = (SELECT beku_teks(hitung) FROM termin_beku WHERE termin_id = 't-2') WHERE id = 't-2'");
         sql("DELETE FROM termin_beku WHERE termin_id = 't-2'");
       }},
      {"rekaman di baris tanpa baris item", [&] {
         sql("UPDATE termin SET hitung = json_remove(hitung, '$.item') WHERE id = 't-2'");
       }},
      {"baris ganjil dan anggota berulang", [&] {
         rekaman_t2(R"({"prestasi_sd":1000,"item":[1,null,{"item_id":"A","vol_sd":3},{"item_id":"A","vol_sd":4.5},)"
                    R"({"item_id":"B","vol_sd":"7"},{"item_id":7,"vol_sd":2},{"vol_sd":9},)"
                    R"({"item_id":"C","vol_sd":2,"item_id":{"x":"C"}},{"item_id":"G","vol_sd":{"a":1},"vol_sd":1.25},)"
                    R"({"item_id":"A","lain":{"item_id":"B","vol_sd":99}}],"mos_sd":50,"persen_bayar":40,)"
                    R"("prestasi_sd":2000.5,"denda_info":{"prestasi_sd":7}})");
       }},
      {"baris seragam dengan anggota berulang", [&] {
         rekaman_t2(R"({"item":[{"item_id":"A","vol_sd":1,"vol_sd":3},{"item_id":"B\u00e9","vol_sd":2,"vol_sd":"x"},)"
                    R"({"item_id":"C","vol_sd":4,"vol_sd":-1.5e0},{"item_id":"A","vol_sd":7,"vol_sd":null}],)"
                    R"("mos_sd":10,"persen_bayar":20,"prestasi_sd":500})");
       }},
      {"dua larik item", [&] {
         rekaman_t2(R"({"item":[{"item_id":"A","vol_sd":1}],"prestasi_sd":{"x":1},"mos_sd":"9","item":{"A":1}})");
       }},
      {"item terakhir larik", [&] {
         rekaman_t2(R"({"item":{"A":1},"mos_sd":12345678901234567890,"item":[{"item_id":"B","vol_sd":-2}]})");
       }},
      {"di baris, bukan objek", [&] { rekaman_t2("[1,2]", true); }},
      {"bukan objek", [&] { rekaman_t2("[{\"item_id\":\"A\",\"vol_sd\":5}]"); }},
      {"rusak", [&] { rekaman_t2(R"({"item":[{"item_id":"A","vol_sd":5}],"prestasi_sd":100)"); }},
      {"bukan json", [&] { rekaman_t2("bukan json"); }},
      {"nomor bukan bulat", [&] {
         sql("UPDATE termin SET nomor = 2.5 WHERE id = 't-2'");
         rekaman_t2(R"({"item":[{"item_id":"A","vol_sd":6}],"prestasi_sd":100})");
       }},
      {"tanpa tagihan disetujui sebelumnya", [&] {
         sql("UPDATE termin SET nomor = 2 WHERE id = 't-2'");
         sql("UPDATE termin SET status = 'diajukan' WHERE id IN ('t-1', 't-2')");
       }},
  };
  std::ifstream f(std::string(KESTROVA_SUMBER) + "/inti/src/termin/uji/termin_balasan.txt");
  ASSERT_TRUE(f) << "berkas acuan tidak terbaca";
  const std::vector<std::pair<std::string, std::function<std::string()>>> bacaan = {
      {"baca t-3", [&] { return baca("t-3"); }},
      {"baca t-2", [&] { return baca("t-2"); }},
      {"daftar", [&] { return daftar(); }}};
  for (const auto& [nama, ubah] : langkah) {
    ubah();
    std::vector<std::string> acuan_langkah;
    for (const auto& [apa, isi] : bacaan) {
      std::string acuan;
      ASSERT_TRUE(std::getline(f, acuan)) << nama << " " << apa;
      EXPECT_EQ(isi(), acuan) << nama << " " << apa;
      if (apa != "daftar") EXPECT_EQ(baca_teks(apa.substr(5)), acuan) << nama << " " << apa << " (teks)";
      acuan_langkah.push_back(acuan);
    }
    // What the next bill reads of t-2's record, kept beside it as an
    // approval keeps it, reads the same as the record itself, whatever the
    // record's shape.
    sql("SAVEPOINT simpan");
    auto simpan = termin_rinci::simpan_volume_lalu(db, "t-2");
    ASSERT_TRUE(simpan) << simpan.error();
    for (size_t i = 0; i < bacaan.size(); ++i) {
      EXPECT_EQ(bacaan[i].second(), acuan_langkah[i]) << nama << " " << bacaan[i].first << " (tersimpan)";
      if (i < 2) EXPECT_EQ(baca_teks(bacaan[i].first.substr(5)), acuan_langkah[i]) << nama << " (tersimpan, teks)";
    }
    sql("ROLLBACK TO simpan; RELEASE simpan");
    // A record frozen apart as text reads the same once kept compact, as
    // an approval keeps it now (and the schema step rewrites it).
    auto teks = db.nilai<std::string>("SELECT hitung FROM termin_beku WHERE termin_id = 't-2' AND typeof(hitung) = 'text'");
    ASSERT_TRUE(teks) << teks.error();
    if (!*teks) continue;
    const std::string padat = padatkan_rekaman(**teks);
    ASSERT_TRUE(db.ubah("UPDATE termin_beku SET hitung = ?1 WHERE termin_id = 't-2'", Blob(padat)));
    for (size_t i = 0; i < bacaan.size(); ++i) {
      EXPECT_EQ(bacaan[i].second(), acuan_langkah[i]) << nama << " " << bacaan[i].first << " (padat)";
      if (i < 2) EXPECT_EQ(baca_teks(bacaan[i].first.substr(5)), acuan_langkah[i]) << nama << " (padat, teks)";
    }
  }
}

// The open bill reads the previous bill's volumes from what its approval
// kept beside the record: the reply is the one read from the record itself
// through every change that moves it. The bill's lines edited, the
// estimate walked in another order than the record's lines and an item
// added and one taken out (a change order), a deduction, the previous
// bill reopened (what was kept goes, the bill before it is read) and
// approved again, its record written by hand; a damaged kept form is
// refused, never read as volumes.
TEST_F(BalasanTermin, VolumeLaluTersimpanSamaDenganRekaman) {
  auto dari_rekaman = [&](const std::string& id) {
    sql("SAVEPOINT rekaman; DELETE FROM termin_beku_vol");
    std::string r = baca_teks(id) + "\n" + daftar();
    sql("ROLLBACK TO rekaman; RELEASE rekaman");
    return r;
  };
  auto tersimpan = [&](const std::string& id) {
    return hitung_baris("SELECT count(*) FROM termin_beku_vol WHERE termin_id = '" + id + "'");
  };
  EXPECT_EQ(tersimpan("t-1"), 1);
  const std::vector<std::tuple<std::string, std::function<void()>, std::string>> langkah = {
      {"t-2 dibekukan", [&] {
         sql("UPDATE termin SET status = 'draf' WHERE id = 't-2'");
         setujui("t-2");
       }, "t-2"},
      {"baris diubah", [&] { baris("t-3", "A", 9); baris("t-3", "C", 1, 4); }, "t-2"},
      {"urutan estimasi lain", [&] { sql("UPDATE item SET urut = 10 - urut WHERE proyek_id = 'p1'"); }, "t-2"},
      {"item ditambah dan dihapus", [&] {
         item("H", "p1", "p1-cco", 2, nullptr, 4, nullptr, 750);
         sql("UPDATE item SET vol_kontrak = volume WHERE id = 'H'");
         baris("t-3", "H", 1);
         sql("DELETE FROM item WHERE id = 'B'");
       }, "t-2"},
      {"potongan", [&] {
         sql(R"(UPDATE termin SET potongan_manual = '[{"nama":"Denda mutu","nilai":1250.4}]' WHERE id = 't-3')");
       }, "t-2"},
      {"t-2 dibuka ulang", [&] {
         sql("UPDATE termin SET status = 'ditolak' WHERE id = 't-3'");
         auto r = status("t-2", "buka", {{"catatan", "koreksi volume"}});
         ASSERT_TRUE(r) << r.error();
         sql("UPDATE termin SET status = 'draf' WHERE id = 't-3'");
       }, "t-1"},
      {"t-2 disetujui lagi", [&] {
         baris("t-2", "A", 9.25);
         baris("t-2", "C", 14.5);
         baris("t-2", "H", 4);
         setujui("t-2");
       }, "t-2"},
  };
  for (const auto& [nama, ubah, lalu] : langkah) {
    ubah();
    EXPECT_EQ(tersimpan(lalu), 1) << nama;
    const std::string r = baca_teks("t-3") + "\n" + daftar();
    EXPECT_EQ(r.find("galat"), std::string::npos) << nama << ": " << r;
    EXPECT_EQ(r, dari_rekaman("t-3")) << nama;
  }
  EXPECT_EQ(tersimpan("t-2"), 1);
  const std::string sebelum = baca_teks("t-3");
  // The record written otherwise than by an approval: what was kept goes.
  sql("UPDATE termin_beku SET hitung = beku_teks(hitung) WHERE termin_id = 't-2'");
  EXPECT_EQ(tersimpan("t-2"), 0);
  EXPECT_EQ(baca_teks("t-3"), sebelum);
  ASSERT_TRUE(termin_rinci::simpan_volume_lalu(db, "t-2"));
  sql("UPDATE termin_beku_vol SET isi = substr(isi, 1, 12) WHERE termin_id = 't-2'");
  EXPECT_EQ(baca_teks("t-3"), "galat: Volume termin sebelumnya yang tersimpan rusak.");
  sql("DELETE FROM termin_beku WHERE termin_id = 't-2'");
  EXPECT_EQ(tersimpan("t-2"), 0);
}

// A screen reads an open bill's first lines, then the rest: each part is
// the whole reply with only those lines and their count beside them, and
// the parts put together are the whole reply's lines; a last bill's part
// too, whose closing warnings compare every line with the final
// certificate, the lines outside the part among them. A frozen bill comes
// whole, as before.
TEST_F(BalasanTermin, BarisSebagian) {
  sql("INSERT INTO revisi(proyek_id, n, waktu) VALUES ('p1', 41, '1')");
  auto bagian = [&](json rentang) {
    rentang["id"] = "t-3";
    auto r = termin_baca_teks(db, rentang);
    return r ? json::parse(r->isi) : json("galat: " + r.error());
  };
  auto periksa_bagian = [&](const std::string& kasus) {
    const json utuh = json::parse(baca_teks("t-3"));
    const json& semua = utuh["hitung"]["item"];
    ASSERT_GE(semua.size(), 3u);
    const int64_t n = static_cast<int64_t>(semua.size());
    for (auto [dari, sampai] : std::vector<std::pair<int64_t, int64_t>>{{0, 2}, {2, n}, {0, 0}, {1, n + 5}, {n + 3, n + 9}}) {
      json diharap = utuh;
      json& item = diharap["hitung"]["item"];
      const int64_t a = std::min(dari, n), b = std::min(sampai, n);
      item = json(json::array_t(semua.begin() + a, semua.begin() + std::max(a, b)));
      diharap["hitung"]["item_jumlah"] = n;
      diharap["hitung"]["item_revisi"] = 41;
      EXPECT_EQ(bagian({{"item_dari", dari}, {"item_sampai", sampai}}), diharap) << kasus << " " << dari << ".." << sampai;
    }
  };
  periksa_bagian("terbuka");
  sql("INSERT INTO mc(id, proyek_id, jenis, status, dibuat, diubah) VALUES ('mc1', 'p1', 'mc100', 'disetujui', '1', '1')");
  sql("INSERT INTO mc_item(mc_id, item_id, volume) VALUES ('mc1', 'A', 10), ('mc1', 'B', 21), ('mc1', 'G', 2.5)");
  sql("UPDATE termin SET terakhir = 1 WHERE id = 't-3'");
  const std::string akhir = json::parse(baca_teks("t-3"))["hitung"]["akhir_peringatan"].dump();
  EXPECT_NE(akhir.find("tagihan 22 / MC-100 21"), std::string::npos) << akhir;
  EXPECT_NE(akhir.find("tagihan 6 / MC-100 0"), std::string::npos) << akhir;
  periksa_bagian("terakhir");
  sql("UPDATE termin SET terakhir = 0 WHERE id = 't-3'");
  const json utuh = json::parse(baca_teks("t-3"));
  const json& semua = utuh["hitung"]["item"];
  // The first part, then the rest to the end.
  const json awal = bagian({{"item_sampai", 2}}), sisa = bagian({{"item_dari", 2}});
  json baris = awal["hitung"]["item"];
  for (const auto& x : sisa["hitung"]["item"]) baris.push_back(x);
  EXPECT_EQ(baris, semua);
  EXPECT_FALSE(utuh["hitung"].contains("item_revisi"));
  // A part read after a change carries the change's revision: the screen
  // does not join it to a part read before.
  sql("UPDATE revisi SET n = 42 WHERE proyek_id = 'p1'");
  EXPECT_EQ(bagian({{"item_dari", 2}})["hitung"]["item_revisi"], 42);
  for (const json salah : {json(-1), json("2"), json(1.5)})
    EXPECT_EQ(bagian({{"item_dari", salah}}), json("galat: Rentang baris harus bilangan bulat mulai 0.")) << salah;
  // An approved bill: its frozen record as it is.
  auto beku = termin_baca_teks(db, {{"id", "t-1"}, {"item_sampai", 1}});
  ASSERT_TRUE(beku) << beku.error();
  EXPECT_EQ(beku->isi, baca_teks("t-1"));
}


// The open bill's reply as served, written as text, against the same
// bill computed as a tree from the light estimate and from the estimate's
// tree, whole and in a part as the screen reads it first, and the
// register's rows and contract value against those trees, through changes
// that move what the lines and warnings hold: the estimate walked in
// another order than the previous record's lines, a line naming an item
// no longer in the estimate, volumes past contract and below the previous
// bill, material on site without its percent, a second open bill, a last
// bill compared with the final certificate, and no approved bill before.
TEST_F(BalasanTermin, TeksSamaDenganPohon) {
  // Each change with what it must show in t-3's calculation (none: nothing
  // of its own), so the comparison passes over it.
  const std::vector<std::tuple<std::string, std::function<void()>, std::string>> langkah = {
      {"awal", [] {}, ""},
      {"t-2 dibekukan", [&] {
         sql("UPDATE termin SET status = 'draf' WHERE id = 't-2'");
         setujui("t-2");
       }, ""},
      {"urutan estimasi lain", [&] { sql("UPDATE item SET urut = 10 - urut WHERE proyek_id = 'p1'"); }, ""},
      {"baris item yang tidak ada", [&] {
         proyek_kontrak("p2", 11, "pemerintah", {{"X", 100, 3}});
         baris("t-3", "X", 3);
       }, ""},
      {"lebih kontrak dan kurang dari lalu", [&] {
         baris("t-3", "A", 12.5);
         baris("t-3", "C", 2, 1);
       }, "lebih_kontrak kurang_lalu"},
      {"material tanpa persen", [&] { sql("UPDATE kontrak SET mos_persen = NULL WHERE proyek_id = 'p1'"); }, "mos_masalah"},
      {"dua tagihan terbuka", [&] {
         tagihan("t-4", "p1", {{"nomor", 4}, {"tanggal_sd", "2024-06-10"}});
         baris("t-4", "A", 10);
         baris("t-4", "G", 3, 1, "besi");
       }, ""},
      {"tagihan terakhir", [&] {
         sql("INSERT INTO mc(id, proyek_id, jenis, status, dibuat, diubah) VALUES "
             "('mc1', 'p1', 'mc100', 'disetujui', '1', '1')");
         sql("INSERT INTO mc_item(mc_id, item_id, volume) VALUES ('mc1', 'A', 10), ('mc1', 'C', 6), ('mc1', 'G', 2.5)");
         sql("UPDATE termin SET terakhir = 1 WHERE id = 't-3'");
       }, "akhir_peringatan"},
      {"tanpa tagihan disetujui sebelumnya", [&] {
         sql("UPDATE termin SET status = 'diajukan' WHERE id IN ('t-1', 't-2')");
       }, ""},
  };
  for (const auto& [nama, ubah, tampak] : langkah) {
    ubah();
    const termin_rinci::RabJalan rab{db, "p1"};
    const Bantu<RabRingan> ringan = hitung_rab_ringan(db, "p1");
    ASSERT_TRUE(ringan) << ringan.error();
    const json kontrak = nilai_kontrak(db, "p1", ringan).value().total;
    const json daftar = json::parse(this->daftar());
    for (const std::string id : {"t-3", "t-4"}) {
      const std::string pohon = baca(id);
      if (pohon == "galat: Tagihan tidak ditemukan.") continue;
      ASSERT_EQ(pohon.find("galat"), std::string::npos) << nama << " " << id << ": " << pohon;
      EXPECT_EQ(baca_teks(id), pohon) << nama << " " << id;
      const json b = json::parse(pohon);
      const json& h = b["hitung"];
      std::istringstream kata(id == "t-3" ? tampak : "");
      for (std::string k; kata >> k;) EXPECT_FALSE(h[k].empty()) << nama << " " << k;
      // The estimate walked gives the light estimate's record.
      json dari_jalan = termin_rinci::hitung_termin_dengan(db, baca_termin(db, id).value(), rab).value();
      EXPECT_EQ(dari_jalan.dump(), h.dump()) << nama << " " << id << " (estimasi dijalani)";

      // The part the screen reads first: the whole reply with those lines.
      auto bagian = termin_baca_teks(db, {{"id", id}, {"item_dari", 1}, {"item_sampai", 3}});
      ASSERT_TRUE(bagian) << bagian.error();
      json diharap = b;
      const json& semua = h["item"];
      const size_t a = std::min<size_t>(1, semua.size()), z = std::min<size_t>(3, semua.size());
      diharap["hitung"]["item"] = json(json::array_t(semua.begin() + a, semua.begin() + z));
      diharap["hitung"]["item_jumlah"] = semua.size();
      diharap["hitung"]["item_revisi"] = json::parse(bagian->isi)["hitung"]["item_revisi"];
      EXPECT_EQ(bagian->isi, diharap.dump()) << nama << " " << id << " (bagian)";

      // The register's row of the bill reads its totals.
      const json* baris = nullptr;
      for (const auto& r : daftar["tagihan"])
        if (r["id"] == id) baris = &r;
      ASSERT_NE(baris, nullptr) << nama << " " << id;
      for (const char* k : {"tagihan", "bruto", "fisik", "syarat_kurang", "denda", "angsuran_um", "retensi"})
        EXPECT_EQ((*baris)[k].dump(), h[k].dump()) << nama << " " << id << " " << k;
      EXPECT_EQ((*baris)["diterima_seharusnya"], h["pajak"]["diterima"]) << nama << " " << id;
    }
    EXPECT_EQ(daftar["ringkas"]["nilai_kontrak"].dump(), angka_json(kontrak.get<double>()).dump()) << nama;
    EXPECT_EQ(daftar["ringkas"]["sub"].dump(), angka_json(ringan->sub).dump()) << nama;
  }
}

// A screen reads an open bill a part at a time, and the register reads its
// totals; with the estimate's sum kept and current neither needs every
// item. Sections without a line of the bill (one empty), an item only the
// previous bill measured (read as work undone), one only this bill names
// (past its contract) and one below 0 from an older file (past it too):
// every part, wherever it starts and ends, is the whole reply with the
// lines at those places, and the register's totals are the whole reply's.
TEST_F(BalasanTermin, BagianDenganJumlahTersimpanSamaDenganSemua) {
  bagian("p1-c", "p1", 3, "Pekerjaan Atap");
  for (int i = 0; i < 3; ++i) item("H" + std::to_string(i), "p1", "p1-c", i + 1, nullptr, 2, nullptr, 150);
  bagian("p1-k", "p1", 4, "Kosong");
  bagian("p1-m", "p1", 4.5, "Dari berkas lama");
  item("N", "p1", "p1-m", 1, nullptr, -2, nullptr, 80);  // below 0, as an older file may hold
  bagian("p1-d", "p1", 5, "Pekerjaan Pagar");
  item("K", "p1", "p1-d", 1, nullptr, 6, nullptr, 90);
  item("L", "p1", "p1-d", 2, nullptr, 3, nullptr, 70);
  bagian("p1-e", "p1", 6, "Pekerjaan Akhir");
  item("M", "p1", "p1-e", 1, nullptr, 4, nullptr, 110);
  sql("UPDATE item SET vol_kontrak = volume WHERE proyek_id = 'p1'");
  baris("t-2", "K", 4);
  sql("UPDATE termin SET status = 'draf' WHERE id = 't-2'");
  setujui("t-2");
  baris("t-3", "M", 5);
  ASSERT_TRUE(perbarui_ringkas_rab(db, "p1"));
  ASSERT_TRUE(ringkas_rab_tersimpan(db, "p1").value());

  const std::string teks = baca_teks("t-3");
  ASSERT_EQ(teks.find("galat"), std::string::npos) << teks;
  const json semua = json::parse(teks);
  const json& h = semua["hitung"];
  const json& item = h["item"];
  ASSERT_EQ(item.size(), 11u);
  EXPECT_NE(h["kurang_lalu"].dump().find("s.d. lalu 4"), std::string::npos) << h["kurang_lalu"];
  EXPECT_NE(h["lebih_kontrak"].dump().find("5 > kontrak 4"), std::string::npos) << h["lebih_kontrak"];
  EXPECT_NE(h["lebih_kontrak"].dump().find("0 > kontrak -2"), std::string::npos) << h["lebih_kontrak"];

  const std::vector<std::pair<size_t, size_t>> bagian_baca = {
      {0, 1}, {0, 2}, {1, 3}, {3, 5}, {4, 7}, {5, 6}, {7, 8}, {8, 10}, {9, 50}, {10, 20}, {0, 10}};
  for (const auto& [dari, sampai] : bagian_baca) {
    json args = {{"id", "t-3"}, {"item_sampai", sampai}};
    if (dari > 0) args["item_dari"] = dari;
    auto bagian = termin_baca_teks(db, args);
    ASSERT_TRUE(bagian) << bagian.error();
    json diharap = semua;
    const size_t a = std::min(dari, item.size()), z = std::min(sampai, item.size());
    diharap["hitung"]["item"] = json(json::array_t(item.begin() + a, item.begin() + z));
    diharap["hitung"]["item_jumlah"] = item.size();
    diharap["hitung"]["item_revisi"] = json::parse(bagian->isi)["hitung"]["item_revisi"];
    EXPECT_EQ(bagian->isi, diharap.dump()) << dari << "–" << sampai;
  }

  const json daftar = json::parse(this->daftar());
  const json* baris = nullptr;
  for (const auto& r : daftar["tagihan"])
    if (r["id"] == "t-3") baris = &r;
  ASSERT_NE(baris, nullptr);
  for (const char* k : {"tagihan", "bruto", "fisik", "angsuran_um", "retensi"})
    EXPECT_EQ((*baris)[k].dump(), h[k].dump()) << k;
  EXPECT_EQ(daftar["ringkas"]["sub"].dump(), h["sub_kontrak"].dump());
  EXPECT_EQ(daftar["ringkas"]["nilai_kontrak"].dump(), h["nilai_kontrak"].dump());

  // With no bill open the register's contract value is the same.
  sql("DELETE FROM termin WHERE id = 't-3'");
  const json tanpa_terbuka = json::parse(this->daftar());
  EXPECT_EQ(tanpa_terbuka["ringkas"]["sub"].dump(), h["sub_kontrak"].dump());
  EXPECT_EQ(tanpa_terbuka["ringkas"]["nilai_kontrak"].dump(), h["nilai_kontrak"].dump());
}

// A bill read in parts beside a writer that sets its first and its last
// line to the same volume in one change, each read on a reader of its own
// in one transaction, as the server reads: parts of one revision joined
// always show one moment (the first line's volume is the last line's), and
// parts of two are never joined (the bill is read again whole).
TEST_F(BalasanTermin, BagianSatuRevisiSatuSaat) {
  const std::string pm = akun_gerbang(db, "pm", "pm", "p1");
  // The first moment already one: the first line's volume the last's.
  baris("t-3", "G", 10);
  const std::string jalur = (dir_ / "ruang-kerja.db").string();
  auto pembaca = Db::buka_pembaca(jalur);
  ASSERT_TRUE(pembaca) << pembaca.error();
  // One read in one transaction, as the gate runs it on a reader.
  auto baca = [&](json args) {
    args["id"] = "t-3";
    EXPECT_TRUE(pembaca->jalankan("BEGIN"));
    auto r = termin_baca_teks(*pembaca, args);
    EXPECT_TRUE(pembaca->jalankan("COMMIT"));
    EXPECT_TRUE(r) << (r ? "" : r.error());
    return r ? json::parse(r->isi)["hitung"] : json::object();
  };
  auto satu_saat = [](const json& item) {
    return item.size() == 4 && item.front()["vol_sd"] == item.back()["vol_sd"];
  };

  std::atomic<bool> selesai{false};
  std::atomic<int> ditulis{0};
  std::thread penulis([&] {
    for (int i = 1; !selesai; ++i) {
      auto r = lewat_gerbang(db, pm, "termin.ubah",
                             {{"id", "t-3"}, {"volume", {{{"item_id", "A"}, {"volume", i}}, {{"item_id", "G"}, {"volume", i}}}}});
      EXPECT_TRUE(r) << (r ? "" : r.error());
      ++ditulis;
    }
  });
  int digabung = 0, dibaca_ulang = 0, salah = 0, beda_saat = 0;
  while (digabung + dibaca_ulang < 300 || ditulis < 20) {
    const json awal = baca({{"item_sampai", 2}});
    const json sisa = baca({{"item_dari", 2}});
    json item = awal["item"];
    for (const auto& x : sisa["item"]) item.push_back(x);
    if (!satu_saat(item)) ++beda_saat;
    if (awal["item_revisi"] == sisa["item_revisi"]) {
      ++digabung;
      if (!satu_saat(item)) ++salah;
    } else {
      ++dibaca_ulang;
      if (!satu_saat(baca(json::object())["item"])) ++salah;
    }
  }
  selesai = true;
  penulis.join();
  EXPECT_EQ(salah, 0) << digabung << " digabung, " << dibaca_ulang << " dibaca ulang";
  // Joined without the stamp, some of the pairs would have shown two moments.
  std::cout << digabung << " bagian digabung, " << dibaca_ulang << " dibaca ulang (" << beda_saat
            << " dari dua saat), " << ditulis << " perubahan\n";
}

}  // namespace
}  // namespace kestrova::uji
