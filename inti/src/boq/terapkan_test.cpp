/*
 * Runs impor_terapkan against a test database and compares the returned counts, the stored items
 * and the snapshot in meta. Small builders make the reviewed rows, and the fixture sets up project
 * p1 with analysis A.1. Its helpers record a failure and return an empty value instead of stopping
 * the test. Later tests carry an import on into boq_cek, and through jalankan_operasi, where a
 * stale revision or a project under contract refuses it.
 */
#include "inti/src/boq/terapkan.hpp"

#include <gtest/gtest.h>

#include "inti/src/akses/gerbang.hpp"
#include "inti/src/akses/jejak.hpp"
#include "inti/src/akses/sesi.hpp"
#include "inti/src/laporan/penawaran.hpp"
#include "inti/src/rab/struktur.hpp"
#include "inti/src/rab/uji_bantu.hpp"

namespace kestrova {
namespace {

// A heading carries null for volume and code, which tulis_baris does not read for a section.
json bag(const std::string& no, const std::string& uraian) {
  return {{"jenis", "bagian"}, {"no", no}, {"uraian", uraian}, {"satuan", ""}, {"volume", nullptr}, {"kode", nullptr}};
}
// volume and kode are json rather than plain types, so a test can pass null, a number or a text;
// without a code the item is priced by hand.
json kerja(const std::string& no, const std::string& uraian, const std::string& satuan, json volume,
           json kode = nullptr) {
  return {{"jenis", "pekerjaan"}, {"no", no}, {"uraian", uraian}, {"satuan", satuan}, {"volume", volume},
          {"kode", kode}};
}

struct TerapkanBoq : uji::RuangKerja {
  void SetUp() override {
    RuangKerja::SetUp();
    proyek("p1");
    ahsp("p1", "A.1", "pupr", "m2");  // priced per m2; the BoQ measures in m3
  }
  // tambahan is merged over the base arguments, so a test can add nama_file or override a key.
  json terapkan(const json& baris, const json& tambahan = json::object()) {
    json a = {{"proyek_id", "p1"}, {"baris", baris}};
    a.update(tambahan);
    auto r = impor_terapkan(db, a);
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  json semua(const std::string& q) {
    auto r = db.semua(q);
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  // The value is tested twice because a query that succeeds may still find no row; only a found
  // text is parsed.
  json potret() {
    auto v = db.nilai<std::string>("SELECT v FROM meta WHERE k = 'boq:p1'");
    EXPECT_TRUE(v);
    return v && *v ? json::parse(**v) : json();
  }
  json cek() {
    auto r = boq_cek(db, {{"proyek_id", "p1"}});
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  // Sections are ordered before items, so row indexes in the tests follow the estimate's order and
  // not the order of insertion.
  static constexpr const char* ISI =
      "SELECT b.nama AS bagian, b.no_boq AS bno, i.no_boq, i.uraian, i.satuan, i.volume, i.ahsp_kode, i.hs_manual, "
      "i.jenis_biaya, i.boq_uraian, i.boq_satuan, i.boq_volume FROM item i JOIN bagian b ON b.id = i.bagian_id "
      "ORDER BY b.urut, i.urut";
};

TEST_F(TerapkanBoq, BagianItemDanKolomBoq) {
  // One list mixes the row shapes that tulis_baris tells apart. The kind is compared exactly, so
  // "Bagian" with a capital is a work item, and its volume given as the text "7" is stored as 0.
  json r = terapkan(json::array({
      kerja("1", "  Mobilisasi ", "ls", 1),                       // before any heading
      bag("I", "PEKERJAAN TANAH"),
      kerja("1.", "Galian pondasi", " m3 ", 12.5, "A.1"),         // the BoQ unit wins
      kerja("", "Urugan pasir", "m3", 3, ""),                     // empty code: priced by hand
      {{"jenis", "Bagian"}, {"no", "x"}, {"uraian", "Bukan judul"}, {"volume", "7"}},  // a work item, volume 0
      bag("II", "   "),                                           // skipped: items stay in section I
      kerja("2", "Buang tanah", "", 2, "A.1"),                    // empty BoQ unit keeps the analysis's
      "bukan objek",
  }), {{"nama_file", "BoQ Gedung.xlsx"}});
  // The sections are the made-up "Pekerjaan" and "PEKERJAAN TANAH". Galian and Buang tanah have a
  // code; Mobilisasi, Urugan pasir and Bukan judul do not. The blank heading and the bare string
  // add nothing.
  EXPECT_EQ(r, json({{"bagian", 2}, {"dengan_ahsp", 2}, {"tanpa_ahsp", 3}}));

  json rows = semua(ISI);
  ASSERT_EQ(rows.size(), 5u) << rows.dump(1);
  auto baris = [&](std::size_t i) { return rows[i]; };
  EXPECT_EQ(baris(0)["bagian"], "Pekerjaan");
  EXPECT_EQ(baris(0)["bno"], nullptr);
  EXPECT_EQ(baris(0)["uraian"], "Mobilisasi");
  EXPECT_EQ(baris(0)["hs_manual"], 0.0);
  EXPECT_EQ(baris(0)["jenis_biaya"], "lain");
  EXPECT_EQ(baris(0)["ahsp_kode"], nullptr);
  EXPECT_EQ(baris(1)["bagian"], "PEKERJAAN TANAH");
  EXPECT_EQ(baris(1)["bno"], "I");
  EXPECT_EQ(baris(1)["satuan"], "m3");
  EXPECT_EQ(baris(1)["ahsp_kode"], "A.1");
  // An item with an analysis has no manual price, unlike the hand-priced one above, whose price is
  // 0 and not null.
  EXPECT_EQ(baris(1)["hs_manual"], nullptr);
  EXPECT_EQ(baris(1)["jenis_biaya"], nullptr);
  EXPECT_EQ(baris(1)["no_boq"], "1.");
  EXPECT_EQ(baris(1)["boq_uraian"], "Galian pondasi");
  EXPECT_EQ(baris(1)["boq_satuan"], "m3");
  EXPECT_EQ(baris(1)["boq_volume"], 12.5);
  EXPECT_EQ(baris(2)["no_boq"], nullptr);
  EXPECT_EQ(baris(2)["ahsp_kode"], nullptr);
  EXPECT_EQ(baris(3)["uraian"], "Bukan judul");
  EXPECT_EQ(baris(3)["volume"], 0.0);
  EXPECT_EQ(baris(3)["bagian"], "PEKERJAAN TANAH");
  EXPECT_EQ(baris(4)["satuan"], "m2");
  EXPECT_EQ(baris(4)["boq_satuan"], "");

  json p = potret();
  EXPECT_EQ(p["berkas"], "BoQ Gedung.xlsx");
  EXPECT_EQ(p["pekerjaan"], 5);
  EXPECT_EQ(p["bagian"], 2);
  EXPECT_TRUE(p["tanggal"].is_string());
  // Restricted to hand-priced items because tulis_baris writes their dibuat itself, from the same
  // waktu that goes into the snapshot.
  EXPECT_EQ(semua("SELECT dibuat FROM item WHERE ahsp_kode IS NULL LIMIT 1")[0]["dibuat"], p["tanggal"]);
  EXPECT_NE(semua("SELECT diubah FROM proyek")[0]["diubah"], "1");
}

// A second import appends its sections after those of the first, while the snapshot describes the
// last import alone: 2 items and 2 sections, not the 3 and 3 now in the project. Without nama_file
// the stored file name is an empty text.
TEST_F(TerapkanBoq, DuaImporBerurutanDanPotretTerakhir) {
  terapkan(json::array({bag("A", "PERSIAPAN"), kerja("1", "Pagar", "m", 20)}), {{"nama_file", "pertama.xlsx"}});
  json r = terapkan(json::array({kerja("1", "Bongkar", "m2", 4), bag("B", "TANAH"), kerja("1", "Galian", "m3", 5)}));
  EXPECT_EQ(r["bagian"], 2);
  json rows = semua(ISI);
  std::vector<std::string> urutan;
  for (const auto& b : rows) urutan.push_back(b["bagian"].get<std::string>() + "/" + b["uraian"].get<std::string>());
  EXPECT_EQ(urutan, (std::vector<std::string>{"PERSIAPAN/Pagar", "Pekerjaan/Bongkar", "TANAH/Galian"}));
  json p = potret();
  EXPECT_EQ(p["berkas"], "");
  EXPECT_EQ(p["pekerjaan"], 2);
  EXPECT_EQ(p["bagian"], 2);
  // An empty list is accepted and still leaves its snapshot.
  EXPECT_EQ(terapkan(json::array()), json({{"bagian", 0}, {"dengan_ahsp", 0}, {"tanpa_ahsp", 0}}));
  EXPECT_EQ(potret()["pekerjaan"], 0);
}

// Every case must leave the one old section, the one old item and the old snapshot as they were.
// The first two fail on their last row, after a section and an item were already written, so they
// test the rollback; the others are refused before the transaction starts.
TEST_F(TerapkanBoq, GagalTidakMeninggalkanApaPun) {
  terapkan(json::array({bag("A", "LAMA"), kerja("1", "Pagar", "m", 20)}), {{"nama_file", "lama.xlsx"}});
  const json sebelum = potret();
  // With this sector the unknown code X.9 ends in the library error, while the A.1 row before it
  // still goes through.
  sql("UPDATE proyek SET sektor = 'zz'");  // an unknown code cannot come from any library
  struct {
    json args;
    std::string galat;
  } kasus[] = {
      {{{"proyek_id", "p1"},
        {"baris", json::array({bag("I", "BARU"), kerja("1", "Galian", "m3", 3, "A.1"), kerja("2", "Urugan", "m3", -0.5)})}},
       "Volume negatif pada \"Urugan\"."},
      {{{"proyek_id", "p1"}, {"baris", json::array({bag("I", "BARU"), kerja("1", "Galian", "m3", 3, "X.9")})}},
       "Pustaka AHSP sektor zz belum tersedia."},
      {{{"proyek_id", "p1"}, {"baris", json::object()}}, "Tidak ada baris untuk dimasukkan."},
      {{{"proyek_id", "p1"}}, "Tidak ada baris untuk dimasukkan."},
      {{{"proyek_id", " "}, {"baris", json::array()}}, "Proyek wajib diisi."},
      {{{"proyek_id", "p9"}, {"baris", json::array()}}, "Proyek tidak ditemukan."},
  };
  // The cases share one database, so a row left behind by one would also show in the counts of the
  // next.
  for (const auto& k : kasus) {
    auto r = impor_terapkan(db, k.args);
    ASSERT_FALSE(r) << k.args.dump();
    EXPECT_EQ(r.error(), k.galat);
    EXPECT_EQ(semua("SELECT count(*) AS n FROM bagian")[0]["n"], 1);
    EXPECT_EQ(semua("SELECT count(*) AS n FROM item")[0]["n"], 1);
    EXPECT_EQ(potret(), sebelum);
  }
}

// Follows one import through an edit, a deletion and an addition, checking after each how boq_cek
// sorts the items. The steps build on each other and must stay in this order.
TEST_F(TerapkanBoq, CekBoqSetelahImporDanPerubahan) {
  terapkan(json::array({bag("I", "TANAH"), kerja("1", "Galian", "m3", 10, "A.1"), kerja("2", "Urugan", "m3", 4),
                        kerja("3", "Pemadatan", "m2", 6)}));
  json k = cek();
  // Galian agrees although A.1 is priced per m2, because the import put the BoQ's m3 on the item.
  EXPECT_EQ(k["sesuai"], true) << k.dump();
  EXPECT_EQ(k["dari_boq"], 3);

  // The ids are read once, before the changes: index 0 is Galian, 1 Urugan and 2 Pemadatan. One
  // section holds them all, so ordering by urut is enough.
  json items = semua("SELECT id, uraian FROM item ORDER BY urut");
  auto id = [&](std::size_t i) { return items[i]["id"].get<std::string>(); };
  ASSERT_TRUE(item_ubah(db, {{"id", id(1)}, {"volume", 4.5}, {"uraian", "Urugan pasir"}}));
  k = cek();
  EXPECT_EQ(k["sesuai"], false);
  ASSERT_EQ(k["berubah"].size(), 1u);
  EXPECT_EQ(k["berubah"][0]["no"], "2");
  // The differences quote the BoQ's side, 4 and not the new 4.5, which needs the boq_ columns to
  // survive item_ubah.
  EXPECT_EQ(k["berubah"][0]["beda"], json({"uraian BoQ \"Urugan\"", "volume BoQ 4"}));

  ASSERT_TRUE(item_hapus(db, {{"id", id(2)}}));
  k = cek();
  // The snapshot still says 3 items and 2 imported ones are left, so one is missing.
  EXPECT_EQ(k["hilang"], 1);

  auto b = semua("SELECT id FROM bagian")[0]["id"];
  ASSERT_TRUE(item_tambah(db, {{"proyek_id", "p1"}, {"bagian_id", b}, {"uraian", "Pekerjaan tambah"},
                               {"satuan", "ls"}, {"volume", 1}}));
  k = cek();
  ASSERT_EQ(k["tambahan"].size(), 1u);
  EXPECT_EQ(k["tambahan"][0]["uraian"], "Pekerjaan tambah");
  // The item added by hand counts as an addition and not as one from the BoQ, so this stays at 2.
  EXPECT_EQ(k["dari_boq"], 2);
}

// ---- through the gate --------------------------------------------------------

struct TerapkanGerbang : TerapkanBoq {
  // Session token of a user with the estimator role and access to p1, which jalan passes to the
  // gate.
  std::string tok;
  void SetUp() override {
    TerapkanBoq::SetUp();
    sql("INSERT INTO pengguna(id, nama, login, sandi, aktif, dibuat, diubah) VALUES "
        "('est-id', 'Estimator', 'est', 'x', 1, '1', '1');"
        "INSERT INTO pengguna_peran(pengguna_id, peran) VALUES ('est-id', 'estimator');"
        "INSERT INTO akses_proyek(pengguna_id, proyek_id) VALUES ('est-id', 'p1');");
    auto t = buat_sesi(db, "est-id");
    ASSERT_TRUE(t) << t.error();
    tok = *t;
  }
  HasilOperasi jalan(const json& args) {
    std::optional<int64_t> rev;
    return jalankan_operasi(db, tok, "rab.impor_terapkan", args, rev);
  }
};

// The same rows are sent three times and only the first call may write, so the item count stays at
// 1 through both refusals.
TEST_F(TerapkanGerbang, KunciKontrakDanBentrok) {
  const json baris = json::array({bag("I", "TANAH"), kerja("1", "Galian", "m3", 10)});
  auto ok = jalan({{"proyek_id", "p1"}, {"baris", baris}, {"_revisi", 0}});
  ASSERT_TRUE(ok) << ok.error();

  // Another user changed the project after the screen was loaded.
  ASSERT_TRUE(naikkan_revisi(db, "p1", "lain-id", "Budi", "item.ubah"));
  // Revision 1 is out of date once naikkan_revisi has run, and the refusal names the other user
  // and the operation.
  auto r = jalan({{"proyek_id", "p1"}, {"baris", baris}, {"_revisi", 1}});
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().starts_with("Proyek ini baru saja diubah oleh Budi (item.ubah)")) << r.error();
  EXPECT_EQ(semua("SELECT count(*) AS n FROM item")[0]["n"], 1);

  sql("UPDATE proyek SET tahap = 'kontrak'");
  // No _revisi is sent here, so the refusal comes from the contract stage and not from a revision
  // conflict.
  r = jalan({{"proyek_id", "p1"}, {"baris", baris}});
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().starts_with("RAB sudah menjadi kontrak dan dikunci.")) << r.error();
  EXPECT_EQ(semua("SELECT count(*) AS n FROM item")[0]["n"], 1);
}

}  // namespace
}  // namespace kestrova
