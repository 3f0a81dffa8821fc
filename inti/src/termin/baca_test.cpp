// Reading bills and payment terms as stored (also what older or damaged
// rows hold), one bill with its calculation, and the register's summary.
#include <gtest/gtest.h>

#include "inti/src/lib/angka.hpp"
#include "inti/src/termin/dalam.hpp"
#include "inti/src/termin/termin.hpp"
#include "inti/src/termin/uji_termin.hpp"

namespace kestrova {
namespace {

// A frozen calculation read for its totals: the top-level line array is cut
// out, everything else (a nested "item", brackets and quotes inside texts)
// stays as a full parse would give it.
TEST(UraiTanpaBaris, SamaDenganUraianPenuhTanpaItem) {
  const char* kasus[] = {
      R"({"item":[{"a":1,"b":[2,3]}],"total":5})",
      R"({"total":5,"item":[{"a":"x]}\"y"}],"pajak":{"item":7}})",
      R"({"total":5 , "item" : [ ] })",
      R"( { "item":[{"k":"{"}] } )",
      R"({"total":5,"teks":"\"item\":[1]"})",
      R"({"total":-1.5e3,"ok":true,"nol":null,"item":[1,[2,[3]]]})",
      R"({})",
      // runs of backslashes before a quote: even ones close the text
      R"({"item":["a\\",{"b":"\\\"]}"}],"total":5,"c":"\\\\"})",
  };
  for (const char* k : kasus) {
    json penuh = json::parse(k);
    penuh.erase("item");
    auto v = termin_rinci::urai_tanpa_baris(k);
    ASSERT_TRUE(v) << k;
    EXPECT_EQ(*v, penuh) << k;
  }
  for (const char* rusak : {"", "{", R"({"item":[1,2})", R"({"total":5,"item":)", "bukan json"})
    EXPECT_FALSE(termin_rinci::urai_tanpa_baris(rusak)) << rusak;
  EXPECT_EQ(*termin_rinci::urai_tanpa_baris("[1,2]"), json::parse("[1,2]"));
}

class Baca : public uji::UjiTermin {
 protected:
  void SetUp() override {
    UjiTermin::SetUp();
    proyek_kontrak("p1", 11, "pemerintah", {{"i1", 100000, 1000}, {"i2", 50000, 2000}},
                   {{"retensi", 5}, {"uang_muka", 10}});
  }
  json daftar(const std::string& proyek = "p1") {
    auto r = termin_daftar(db, {{"proyek_id", proyek}});
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
};

TEST_F(Baca, KolomTersimpanDibacaTanpaGagal) {
  tagihan("t-rusak-1", "p1",
          {{"potongan_manual", "bukan json"}, {"retensi_rinci", ""}, {"hitung", "{\"bruto\": 1"},
           {"terakhir", 2}, {"denda_manual", 2}, {"nilai", 5}, {"eskalasi", "x"}});
  auto b = baca_termin(db, "t-rusak-1");
  ASSERT_TRUE(b) << b.error();
  EXPECT_EQ((*b)["potongan_manual"], json::array());
  EXPECT_EQ((*b)["retensi_rinci"], json::object());
  EXPECT_TRUE((*b)["hitung_simpan"].is_null());
  EXPECT_EQ((*b)["terakhir"], false);
  EXPECT_EQ((*b)["denda_manual"], false);
  EXPECT_EQ((*b)["nilai_um"], 5.0);
  EXPECT_TRUE((*b)["eskalasi"].is_null());
  EXPECT_EQ(b->size(), 34u);

  tagihan("t-retensi", "p1", {{"jenis", "retensi"}, {"nilai", 9e6}, {"retensi_bagian", "sb-1"},
                              {"retensi_rinci", R"({"ditahan":1e7,"potongan":[],"bagian":"A"})"}});
  b = baca_termin(db, "t-retensi");
  EXPECT_EQ((*b)["nilai_um"], 9e6);
  EXPECT_EQ((*b)["retensi_bagian"], "sb-1");
  EXPECT_EQ((*b)["retensi_rinci"]["bagian"], "A");

  auto t = baca_termin(db, "tidak-ada-1");
  ASSERT_FALSE(t);
  EXPECT_EQ(t.error(), "Tagihan tidak ditemukan.");
}

TEST_F(Baca, SyaratBayarDariKontrak) {
  struct Kasus {
    std::string nama;
    std::string jenis;
    json kontrak;
    std::function<void(const SyaratBayar&)> periksa;
  };
  const std::vector<Kasus> kasus = {
      {"bawaan", "pemerintah", {{"uang_muka", nullptr}, {"retensi", nullptr}},
       [](const SyaratBayar& s) {
         EXPECT_EQ(s.uang_muka, 0);
         EXPECT_EQ(s.retensi, 0);
         EXPECT_TRUE(s.retensi_potong);
         EXPECT_TRUE(s.pemungut_ppn);  // NULL on a government project
         EXPECT_FALSE(s.mulai);
         EXPECT_FALSE(s.waktu_hari);
         EXPECT_FALSE(s.mos_persen);
         EXPECT_FALSE(s.pph_persen);
         EXPECT_EQ(s.skema_bayar, "prestasi");
         EXPECT_EQ(s.denda_dasar, "kontrak_dpp");
         EXPECT_EQ(s.um_lunas, 100);
       }},
      {"swasta tanpa pemungut", "swasta", {}, [](const SyaratBayar& s) { EXPECT_FALSE(s.pemungut_ppn); }},
      {"pemungut 0", "pemerintah", {{"pemungut_ppn", 0}}, [](const SyaratBayar& s) { EXPECT_FALSE(s.pemungut_ppn); }},
      {"pemungut 2", "swasta", {{"pemungut_ppn", 2}}, [](const SyaratBayar& s) { EXPECT_FALSE(s.pemungut_ppn); }},
      {"pemungut 1", "swasta", {{"pemungut_ppn", 1}}, [](const SyaratBayar& s) { EXPECT_TRUE(s.pemungut_ppn); }},
      {"cara retensi kosong", "swasta", {{"retensi_cara", ""}},
       [](const SyaratBayar& s) { EXPECT_TRUE(s.retensi_potong); }},
      {"jaminan", "swasta", {{"retensi_cara", "jaminan"}}, [](const SyaratBayar& s) { EXPECT_FALSE(s.retensi_potong); }},
      {"nol berarti tidak ada", "swasta", {{"waktu_hari", 0}, {"denda_bagian", 0}, {"mos_persen", 0}, {"mulai", ""}},
       [](const SyaratBayar& s) {
         EXPECT_FALSE(s.waktu_hari);
         EXPECT_FALSE(s.denda_bagian);
         EXPECT_FALSE(s.mos_persen);
         EXPECT_FALSE(s.mulai);
       }},
      {"jadwal", "swasta", {{"jadwal_termin", R"([{"persen":30,"syarat":25},7,{"persen":"40","syarat":10}])"}},
       [](const SyaratBayar& s) {
         ASSERT_EQ(s.jadwal_termin.size(), 3u);
         EXPECT_EQ(s.jadwal_termin[0].persen, 30);
         EXPECT_EQ(s.jadwal_termin[0].syarat, 25);
         EXPECT_EQ(s.jadwal_termin[1].persen, 0);
         EXPECT_EQ(s.jadwal_termin[2].persen, 0);  // a number written as text counts 0
         EXPECT_EQ(s.jadwal_termin[2].syarat, 10);
       }},
      {"jadwal rusak", "swasta", {{"jadwal_termin", "{"}},
       [](const SyaratBayar& s) { EXPECT_TRUE(s.jadwal_termin.empty()); }},
      {"potongan", "subkon",
       {{"potongan", R"([{"nama":" Jasa ","persen":"2"},{"persen":1},{"nama":"X","persen":"dua"},{"nama":"Y","persen":1.5}])"}},
       [](const SyaratBayar& s) {
         ASSERT_EQ(s.potongan.size(), 2u);
         EXPECT_EQ(s.potongan[0].nama, " Jasa ");
         EXPECT_EQ(s.potongan[0].persen, 2);
         EXPECT_EQ(s.potongan[1].nama, "Y");
       }},
      {"jadwal dan tanggal", "swasta", {{"mulai", "2024-01-01"}, {"waktu_hari", 90}, {"mos_persen", 60}},
       [](const SyaratBayar& s) {
         EXPECT_EQ(s.mulai, tanggal_ke_hari("2024-01-01"));
         EXPECT_EQ(s.waktu_hari, 90);
         EXPECT_EQ(s.mos_persen, 60);
       }},
  };
  int n = 0;
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.nama);
    const std::string id = "s" + std::to_string(++n);
    proyek_kontrak(id, 11, k.jenis, {}, k.kontrak);
    auto s = muat_syarat_bayar(db, id);
    ASSERT_TRUE(s) << s.error();
    k.periksa(*s);
  }
  proyek("tanpa", 0, 11, 0, "kontrak");
  auto s = muat_syarat_bayar(db, "tanpa");
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error(), "Kontrak belum dicatat.");
}

TEST_F(Baca, UangMukaDanRetensiDenganPajakNya) {
  atur_kontrak("p1", {{"pph_persen", 2}, {"pemungut_ppn", 0}});
  tagihan("ret-00001", "p1",
          {{"jenis", "retensi"}, {"tanggal_sd", nullptr}, {"nilai", 9000000},
           {"retensi_rinci", R"({"ditahan":10000000,"potongan":[{"nama":"Perbaikan","nilai":1000000}],"bagian":null})"}});
  auto r = termin_baca(db, {{"id", "ret-00001"}});
  ASSERT_TRUE(r) << r.error();
  const json& h = (*r)["hitung"];
  EXPECT_FALSE(r->contains("hitung_simpan"));
  EXPECT_EQ(h["tagihan"], 9000000.0);
  EXPECT_EQ(h["terbilang"], terbilang_rupiah(9000000));
  EXPECT_EQ(h["ppn_persen"], 11.0);
  EXPECT_EQ(h["retensi_rinci"]["ditahan"], 10000000);
  EXPECT_DOUBLE_EQ(h["pajak"]["dasar_pajak"].get<double>(), 10000000);  // the deductions do not lower it
  EXPECT_DOUBLE_EQ(h["pajak"]["ppn_tagihan"].get<double>(), 990991);
  EXPECT_DOUBLE_EQ(h["pajak"]["pph"].get<double>(), 180180);
  EXPECT_DOUBLE_EQ(h["pajak"]["diterima"].get<double>(), 9000000 - 180180);

  tagihan("um-00001", "p1", {{"jenis", "uang_muka"}, {"nomor", 0}, {"tanggal_sd", nullptr}});
  r = termin_baca(db, {{"id", "um-00001"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_TRUE((*r)["hitung"]["tagihan"].is_null());
  EXPECT_EQ((*r)["hitung"]["terbilang"], terbilang_rupiah(0));
  EXPECT_FALSE((*r)["hitung"].contains("retensi_rinci"));

  auto g = termin_baca(db, {{"id", " "}});
  ASSERT_FALSE(g);
  EXPECT_EQ(g.error(), "Tagihan wajib diisi.");
}

// The numbers a reader of a few figures takes of a calculation, read from
// its text in one pass, are what the parsed tree holds at the same paths:
// repeated members (the last kept, a later non-object emptying what an
// object before it held), members of the same name deeper down or inside
// arrays, numbers of every form; no answer for a text that is no JSON
// object.
TEST(AngkaHitungTeks, SamaDenganPohon) {
  constexpr std::string_view tagihan[] = {"tagihan"}, pph[] = {"pajak", "pph"}, ppn[] = {"pajak", "ppn"},
                             dalam[] = {"a", "b", "c"}, kosong[] = {"pajak"};
  const JalurAngka jalur[] = {tagihan, pph, ppn, dalam, kosong};
  const char* kasus[] = {
      R"({"tagihan":5,"pajak":{"pph":1,"ppn":2.5},"a":{"b":{"c":-3e2}}})",
      R"({"tagihan":5,"tagihan":"lima"})",
      R"({"tagihan":"lima","tagihan":7})",
      R"({"pajak":{"pph":1,"ppn":2},"pajak":{"ppn":3}})",
      R"({"pajak":{"pph":1},"pajak":4})",
      R"({"pajak":{"pph":1},"pajak":[{"pph":2}]})",
      R"({"pajak":{"pph":1,"pph":null}})",
      R"({"pajak":{"x":{"pph":9},"y":[{"pph":8}]},"tagihan":[5],"b":{"c":1}})",
      R"({"x":{"tagihan":9,"pajak":{"pph":9}}})",
      R"({"a":{"b":{"c":1},"b":{"d":2}},"tagihan":18446744073709551615})",
      R"({"a":{"b":{"c":true}},"tagihan":-9223372036854775808,"pajak":{"pph":1e-320}})",
      R"({"a":{"b":{"c":{"c":1}}},"pajak":{}})",
      R"( { "tagihan" : 1 , "item" : [ {"tagihan": 2} ] } )",
      R"({})",
      R"({"tagihan":5,"pajak":{"pph":1})",
      R"({"tagihan":5})x)",
      R"({"tagihan":1e400})",
      R"([{"tagihan":5}])",
      R"(5)",
      R"("teks")",
      R"(null)",
      "",
      R"({"tagihan":5,})",
  };
  for (const char* k : kasus) {
    const json pohon = json::parse(k, nullptr, false);
    std::optional<AngkaJalur> harap;
    if (pohon.is_object()) harap = angka_hitung(pohon, jalur);
    EXPECT_EQ(angka_hitung_teks(k, jalur), harap) << k;
  }
}

// The books read every counted bill in one go: each as termin.baca reads
// it, without the frozen line per item, drafts left out; a progress bill
// approved without a frozen record is computed as termin.baca computes it.
TEST_F(Baca, DibukukanSamaDenganBacaSatuSatu) {
  atur_kontrak("p1", {{"pph_persen", 2}});
  proyek_kontrak("p2", 0, "swasta", {{"j1", 1000, 10}}, {{"retensi", 5}});
  tagihan("um-00001", "p1", {{"jenis", "uang_muka"}, {"nomor", 0}, {"tanggal_sd", nullptr}, {"status", "dibayar"},
                             {"nilai", 22200000}});
  tagihan("t1-00001", "p1", {{"tanggal_sd", "2024-03-31"}});
  baris("t1-00001", "i1", 500);
  setujui("t1-00001");
  tagihan("t2-00001", "p1", {{"nomor", 2}, {"tanggal_sd", "2024-04-30"}});
  baris("t2-00001", "i1", 600);
  tagihan("ret-00001", "p2", {{"jenis", "retensi"}, {"tanggal_sd", nullptr}, {"nilai", 1e6}, {"status", "dikirim"},
                              {"retensi_rinci", R"({"ditahan":1000000,"potongan":[],"bagian":null})"}});
  tagihan("ret-00002", "p2", {{"jenis", "retensi"}, {"nomor", 2}, {"tanggal_sd", nullptr}, {"nilai", 5},
                              {"status", "disetujui"}});
  tagihan("t1-00002", "p2", {{"tanggal_sd", "2024-03-31"}, {"status", "disetujui"}});
  baris("t1-00002", "j1", 4);

  auto semua = termin_dibukukan(db);
  ASSERT_TRUE(semua) << semua.error();
  std::vector<std::string> ids;
  for (json b : *semua) {
    ids.push_back(b["id"]);
    json baca = jalan(termin_baca, {{"id", b["id"]}});
    EXPECT_EQ(b["hitung"].contains("item"), b["id"] == "t1-00002") << b["id"];  // only the live one has lines
    baca["hitung"].erase("item");
    b["hitung"].erase("item");
    EXPECT_EQ(b, baca) << b["id"];
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"um-00001", "t1-00001", "ret-00001", "ret-00002", "t1-00002"}));
  EXPECT_TRUE((*semua)[4]["hitung"].contains("bruto"));

  // Asked for a few members (as the ledger asks), each record is the whole
  // one cut to them, the frozen one read without the rest of its row.
  constexpr std::string_view kunci[] = {"id", "jenis", "nomor", "ba_tanggal", "setuju_waktu"};
  auto sedikit = termin_dibukukan(db, kunci);
  ASSERT_TRUE(sedikit) << sedikit.error();
  ASSERT_EQ(sedikit->size(), semua->size());
  for (size_t i = 0; i < semua->size(); ++i) {
    json harap = {{"hitung", (*semua)[i]["hitung"]}};
    for (std::string_view k : kunci) harap[std::string(k)] = (*semua)[i][std::string(k)];
    EXPECT_EQ((*sedikit)[i], harap) << harap["id"];
  }

  // A reader of a few numbers gets the same members and the numbers the
  // whole calculation holds at its paths, the frozen ones read from text.
  constexpr std::string_view tagihan_[] = {"tagihan"}, pph[] = {"pajak", "pph"}, ditahan[] = {"retensi_rinci", "ditahan"};
  const JalurAngka jalur[] = {tagihan_, pph, ditahan};
  auto angka = termin_dibukukan_angka(db, kunci, jalur);
  ASSERT_TRUE(angka) << angka.error();
  ASSERT_EQ(angka->size(), semua->size());
  for (size_t i = 0; i < semua->size(); ++i) {
    json harap = (*sedikit)[i];
    const json h = harap["hitung"];
    harap.erase("hitung");
    EXPECT_EQ((*angka)[i].rekaman, harap) << harap["id"];
    EXPECT_EQ((*angka)[i].angka, angka_hitung(h, jalur)) << harap["id"];
  }
  EXPECT_EQ((*angka)[1].angka[0], (*semua)[1]["hitung"]["tagihan"].get<double>());

  // a project whose contract is gone fails the whole read with its text
  sql("DELETE FROM kontrak WHERE proyek_id = 'p2'");
  semua = termin_dibukukan(db);
  ASSERT_FALSE(semua);
  EXPECT_EQ(semua.error(), "Kontrak belum dicatat.");
}

TEST_F(Baca, DaftarKosong) {
  json d = daftar();
  EXPECT_EQ(d["tagihan"], json::array());
  EXPECT_TRUE(d["ringkas"]["prestasi_fisik"].is_null());
  EXPECT_EQ(d["ringkas"]["retensi_ditahan"], 0.0);
  EXPECT_EQ(d["ringkas"]["sisa_um"], 0.0);
  EXPECT_EQ(d["ringkas"]["nilai_kontrak"], 222000000.0);
  EXPECT_EQ(d["ringkas"]["sisa_kontrak"], 222000000.0);
  EXPECT_EQ(d["label"], "Termin");
  EXPECT_EQ(d["uang_muka_persen"], 10.0);
  EXPECT_EQ(d["retensi_potong"], true);
  EXPECT_TRUE(d["pph_persen"].is_null());

  proyek("p-tawar");
  auto r = termin_daftar(db, {{"proyek_id", "p-tawar"}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Perubahan kontrak dibuat setelah kontrak dicatat (tab Kontrak).");
  r = termin_daftar(db, json::object());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Proyek wajib diisi.");
}

// One bill in every status; only the counted ones add to what was billed,
// only paid ones to what was received.
TEST_F(Baca, RingkasanSetiapStatus) {
  atur_kontrak("p1", {{"pph_persen", 2}});
  // Paid down payment without an amount received: its amount counts.
  tagihan("um-00001", "p1", {{"jenis", "uang_muka"}, {"nomor", 0}, {"tanggal_sd", nullptr}, {"status", "dibayar"},
                             {"nilai", 22200000}, {"tagihan", 22200000}});
  tagihan("t1-00001", "p1", {{"tanggal_sd", "2024-03-31"}});
  baris("t1-00001", "i1", 500);  // 55.5 M gross, 2.775 M retention, 5.55 M advance
  setujui("t1-00001");
  ASSERT_TRUE(status("t1-00001", "bayar", {{"bayar_tanggal", "2024-04-20"}, {"bayar_nilai", 40000000},
                                           {"catatan", "dipotong pajak"}}));
  tagihan("t2-00001", "p1", {{"nomor", 2}, {"tanggal_sd", "2024-04-30"}});
  baris("t2-00001", "i1", 600);  // 11.1 M more gross
  setujui("t2-00001");
  ASSERT_TRUE(status("t2-00001", "kirim", {{"ba_nomor", "BA-2"}, {"ba_tanggal", "2024-06-05"}}));
  tagihan("t3-00001", "p1", {{"nomor", 3}, {"tanggal_sd", "2024-05-31"}});
  baris("t3-00001", "i1", 700);
  tagihan("ret-00001", "p1", {{"jenis", "retensi"}, {"tanggal_sd", nullptr}, {"nilai", 1e6},
                              {"retensi_rinci", R"({"ditahan":1000000,"potongan":[],"bagian":null})"}});

  json d = daftar();
  std::vector<std::string> urutan;
  for (const auto& t : d["tagihan"]) urutan.push_back(t["id"]);
  EXPECT_EQ(urutan, (std::vector<std::string>{"um-00001", "t1-00001", "t2-00001", "t3-00001", "ret-00001"}));
  const json& t1 = d["tagihan"][1];
  const json& t2 = d["tagihan"][2];
  EXPECT_EQ(t2["umur_hari"], 10);
  EXPECT_TRUE(t1["umur_hari"].is_null());
  EXPECT_EQ(d["tagihan"][4]["retensi_dicairkan"], 1000000);
  EXPECT_FALSE(d["tagihan"][4].contains("retensi"));

  const json& r = d["ringkas"];
  const double tagihan1 = t1["tagihan"], tagihan2 = t2["tagihan"];
  EXPECT_DOUBLE_EQ(tagihan1, 55500000 - 2775000 - 5550000);
  EXPECT_DOUBLE_EQ(r["bruto_ditagih"].get<double>(), 55500000 + 11100000);
  EXPECT_DOUBLE_EQ(r["ditagih"].get<double>(), 22200000 + tagihan1 + tagihan2);
  EXPECT_DOUBLE_EQ(r["diterima"].get<double>(), 22200000 + 40000000);
  EXPECT_DOUBLE_EQ(r["belum_dibayar"].get<double>(), tagihan2);
  EXPECT_DOUBLE_EQ(r["retensi_dipotong"].get<double>(), 2775000 + 555000);
  EXPECT_DOUBLE_EQ(r["retensi_cair"].get<double>(), 0);  // the release is still a draft
  EXPECT_DOUBLE_EQ(r["retensi_ditahan"].get<double>(), 3330000);
  EXPECT_DOUBLE_EQ(r["uang_muka"].get<double>(), 22200000);
  EXPECT_DOUBLE_EQ(r["sisa_um"].get<double>(), 22200000 - 5550000 - 1110000);
  EXPECT_DOUBLE_EQ(r["sisa_kontrak"].get<double>(), 222000000 - 66600000);
  EXPECT_DOUBLE_EQ(r["prestasi_fisik"].get<double>(), 30);
  const double pajak_um = d["tagihan"][0]["tagihan"].get<double>() - d["tagihan"][0]["diterima_seharusnya"].get<double>();
  const double pajak_t1 = tagihan1 - t1["diterima_seharusnya"].get<double>();
  EXPECT_DOUBLE_EQ(r["pajak_dipotong"].get<double>(), pajak_um + pajak_t1);
  EXPECT_DOUBLE_EQ(r["selisih_bayar"].get<double>(), (tagihan1 - pajak_t1 - 40000000) + (-pajak_um));

  // An approved bill's row keeps its totals, its line per item lies apart:
  // the list and the bill read as they did when the row held the whole
  // record, and as a file of the older schema is split on opening.
  auto baca_t1 = [&] {
    auto b = termin_baca(db, {{"id", "t1-00001"}});
    EXPECT_TRUE(b) << b.error();
    return b ? *b : json();
  };
  const json t1_baca = baca_t1();
  ASSERT_EQ(t1_baca["hitung"]["item"].size(), 2u);
  EXPECT_EQ(hitung_baris("SELECT count(*) FROM termin_beku WHERE typeof(hitung) = 'blob'"), 2);
  EXPECT_EQ(hitung_baris("SELECT count(*) FROM termin WHERE instr(hitung, '\"item\"') > 0"), 0);
  sql("UPDATE termin SET hitung = (SELECT beku_teks(b.hitung) FROM termin_beku b WHERE b.termin_id = termin.id) "
      "WHERE id IN (SELECT termin_id FROM termin_beku); DELETE FROM termin_beku;");
  EXPECT_EQ(daftar(), d);
  EXPECT_EQ(baca_t1(), t1_baca);
  // Back to the schema before the split, the later step's objects too.
  sql("DROP TABLE termin_beku; DROP TRIGGER kas_jumlah_tambah; DROP TRIGGER kas_jumlah_hapus;"
      " DROP TRIGGER kas_jumlah_ubah; DROP TABLE kas_jumlah; DROP TABLE perangkat_dikenal;"
      " DROP INDEX sesi_perangkat; ALTER TABLE sesi DROP COLUMN perangkat_id;"
      " UPDATE meta SET v = '29' WHERE k = 'skema';");
  auto buka = buka_database(db);
  ASSERT_TRUE(buka) << buka.error();
  EXPECT_EQ(hitung_baris("SELECT count(*) FROM termin_beku"), 2);
  // Kept compact by the later step, as an approval keeps them now.
  EXPECT_EQ(hitung_baris("SELECT count(*) FROM termin_beku WHERE typeof(hitung) = 'blob'"), 2);
  EXPECT_EQ(hitung_baris("SELECT count(*) FROM termin WHERE instr(hitung, '\"item\"') > 0"), 0);
  EXPECT_EQ(daftar(), d);
  EXPECT_EQ(baca_t1(), t1_baca);
}

// Each line is found by its item whatever the length of the item's id: ids
// held whole in the table's entry, longer ones kept apart, and long ones
// alike in their first bytes, or one the start of another. The text reply
// and the tree both carry each line's own volume.
TEST_F(Baca, BarisDitemukanMenurutIdSepanjangApapun) {
  const std::string awal(40, 'x');
  const std::vector<std::string> id = {"a", std::string(39, 'y'), awal, awal + "1", awal + "2",
                                       awal + std::string(50, 'z'), std::string(120, 'q')};
  std::vector<uji::ItemUji> items;
  for (size_t i = 0; i < id.size(); ++i) items.push_back({id[i], 1000.0 + i, 100});
  proyek_kontrak("p9", 11, "pemerintah", items);
  tagihan("t9", "p9");
  for (size_t i = 0; i < id.size(); ++i) baris("t9", id[i], 1.0 + i);
  auto teks = termin_baca_teks(db, {{"id", "t9"}});
  ASSERT_TRUE(teks) << teks.error();
  auto pohon = termin_baca(db, {{"id", "t9"}});
  ASSERT_TRUE(pohon) << pohon.error();
  for (const json& b : {json::parse(teks->isi), *pohon}) {
    const json& item = b["hitung"]["item"];
    ASSERT_EQ(item.size(), id.size());
    for (size_t i = 0; i < id.size(); ++i) {
      EXPECT_EQ(item[i]["item_id"], id[i]);
      EXPECT_DOUBLE_EQ(item[i]["vol_sd"].get<double>(), 1.0 + i) << id[i];
    }
  }
}

}  // namespace
}  // namespace kestrova
