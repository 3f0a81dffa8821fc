// Recording, reading, editing and cancelling a contract on a small priced
// estimate: one item priced by hand, one from an analysis.
#include "inti/src/kontrak/kontrak.hpp"

#include <gtest/gtest.h>

#include <map>

#include "inti/src/arahkan/arahkan.hpp"
#include "inti/src/rab/jadwal.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/rab/uji_bantu.hpp"

namespace kestrova {
namespace {

// Runs the contract operations against real tables and checks both the JSON they answer and the
// rows they leave. The Kontrak fixture builds project p1; most tests then record a contract
// through catat, change something by an operation or by plain SQL, and look again through baca or
// satu. Refusals are checked by their exact message, and several also by comparing a snapshot of
// the affected rows taken before and after. KUNCI is the refusal that the estimate-editing
// operations give once the contract is recorded. SUB and TOTAL are the sums that the fixture's two
// items come to, so changing the fixture's prices means recomputing both.
const std::string KUNCI =
    "RAB sudah menjadi kontrak dan dikunci. Perubahan isi kontrak dicatat lewat addendum/CCO; bila kontrak salah "
    "catat, direktur bisa membatalkannya di tab Kontrak.";

// 10 × 1,000 by hand + 2 × (2 × 50,000 + 10 %) = 230,000; with 11 % VAT
// 255,300.
constexpr double SUB = 230000, TOTAL = 255300;

// Fixture shared by the tests below. Its helpers report a failure with EXPECT and then return a
// null JSON, because the ASSERT macros cannot be used in a function that returns a value; the
// comparison in the calling test then fails too.
class Kontrak : public uji::RuangKerja {
 protected:
  // The base SetUp runs first because the later calls write through the database it provides. The
  // rows then build on each other: the project, its section, the price, the analysis with its
  // component, and last the items that refer to them.
  void SetUp() override {
    uji::RuangKerja::SetUp();
    proyek("p1", 10, 11);
    sql("UPDATE proyek SET jenis = 'pemerintah' WHERE id = 'p1'");
    bagian("b1", "p1", 1);
    harga("p1", "L.01", 50000);
    ahsp("p1", "A.1");
    komp("p1", "A.1", 1, "L.01", 2);
    item("i1", "p1", "b1", 1, nullptr, 10, 1000);
    // No hand price is passed here, so the unit price comes from A.1: 2 × 50,000 = 100,000, plus
    // 10 % = 110,000. With a volume of 2 that gives 220,000 of SUB; i1 gives the other 10,000.
    item("i2", "p1", "b1", 2, "A.1", 2);
  }
  // Fields in `tambahan` replace the defaults of the same name, so a test can send its own `nomor`
  // or add any other contract field.
  json catat(json tambahan = json::object()) {
    json a = {{"proyek_id", "p1"}, {"nomor", "HK.02/123"}, {"tanggal", "2026-01-05"}};
    a.update(tambahan);
    auto r = kontrak_catat(db, a);
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  json baca() {
    auto r = kontrak_baca(db, {{"proyek_id", "p1"}});
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  // The first row of a query, or a null JSON when the query fails or finds nothing. Indexing that
  // null by column name gives null again, so a missing row shows up as a failed comparison and not
  // as a crash.
  json satu(const std::string& q) {
    auto r = db.satu(q);
    EXPECT_TRUE(r) << r.error();
    return r && *r ? **r : json();
  }
  // Everything a refused recording must leave as it was.
  json keadaan() {
    // The four tables are stacked into one list, padded with NULL to four columns because UNION
    // ALL needs equal widths. The column names come from the first SELECT only, so the project's
    // stage appears under `id`. Including `diubah` means that even a touched timestamp counts as a
    // change.
    auto r = db.semua(
        "SELECT id, hs_kontrak, vol_kontrak, diubah FROM item UNION ALL "
        "SELECT tahap, diubah, NULL, NULL FROM proyek UNION ALL "
        "SELECT proyek_id, nomor, denda_maks, diubah FROM kontrak UNION ALL "
        "SELECT proyek_id, status, NULL, NULL FROM rap_status");
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
};

// Each case is refused at a different check, and none may leave a trace. The last one gets
// furthest: \"Ya\" is compared exactly with \"ya\" and so is not recognised, by which time prices
// have already been written and must be undone.
TEST_F(Kontrak, CatatDitolakTanpaMeninggalkanApaPun) {
  struct Kasus {
    std::string nama;
    json args;
    std::string galat;
  };
  const std::vector<Kasus> kasus = {
      {"proyek", {{"nomor", "K"}, {"tanggal", "2026-01-05"}}, "Proyek wajib diisi."},
      {"tak ada", {{"proyek_id", "p9"}, {"nomor", "K"}, {"tanggal", "2026-01-05"}}, "Proyek tidak ditemukan."},
      {"nomor", {{"proyek_id", "p1"}, {"nomor", "  "}, {"tanggal", "2026-01-05"}}, "Nomor kontrak / SPK wajib diisi."},
      {"tanggal kosong", {{"proyek_id", "p1"}, {"nomor", "K"}, {"tanggal", " "}}, "Tanggal kontrak wajib diisi."},
      {"tanggal salah", {{"proyek_id", "p1"}, {"nomor", "K"}, {"tanggal", "2026-13-01"}},
       "Tanggal \"2026-13-01\" tidak valid (format TTTT-BB-HH)."},
      // a refusal of the payment terms, after the prices were frozen
      {"syarat", {{"proyek_id", "p1"}, {"nomor", "K"}, {"tanggal", "2026-01-05"}, {"pemungut_ppn", "Ya"}},
       "Pemungut PPN: ya / tidak."},
  };
  // One snapshot serves the whole loop, since every case has to leave the rows exactly as the one
  // before it found them.
  json awal = keadaan();
  for (const auto& k : kasus) {
    auto r = kontrak_catat(db, k.args);
    ASSERT_FALSE(r) << k.nama;
    EXPECT_EQ(r.error(), k.galat) << k.nama;
    EXPECT_EQ(keadaan(), awal) << k.nama;
  }

  // An item whose analysis has a component without a price.
  harga("p1", "M.99", 0);
  ahsp("p1", "A.2");
  komp("p1", "A.2", 1, "M.99", 1);
  // A.2 rests only on M.99, whose price is 0, so i3 is the single item counted in the message; i1
  // and i2 stay fully priced.
  item("i3", "p1", "b1", 3, "A.2", 1);
  // The snapshot is taken again because i3 has added a row since the first one.
  awal = keadaan();
  auto r = kontrak_catat(db, {{"proyek_id", "p1"}, {"nomor", "K"}, {"tanggal", "2026-01-05"}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "1 pekerjaan belum berharga lengkap. Lengkapi harga dasar dulu sebelum menjadi kontrak.");
  EXPECT_EQ(keadaan(), awal);
  // The same with the estimate's sum kept, as the gate keeps it: the kept
  // prices do not say which lines are priced.
  ASSERT_TRUE(perbarui_ringkas_rab(db, "p1"));
  r = kontrak_catat(db, {{"proyek_id", "p1"}, {"nomor", "K"}, {"tanggal", "2026-01-05"}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "1 pekerjaan belum berharga lengkap. Lengkapi harga dasar dulu sebelum menjadi kontrak.");

  // A project without sections or items reaches the empty-estimate refusal, which differs from the
  // one for incomplete prices.
  proyek("p2");
  r = kontrak_catat(db, {{"proyek_id", "p2"}, {"nomor", "K"}, {"tanggal", "2026-01-05"}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "RAB masih kosong; kontrak dibuat dari RAB penawaran yang menang.");
}

// The budget fill leaves the manual row for i1 at volume 3 although the item has 10. For i2 it
// adds a row with volume 2 and labour of 2 × 50,000 = 100,000 per unit, which is the cost before
// the 10 % overhead.
TEST_F(Kontrak, CatatMengisiRapDariAnalisa) {
  // a row typed in before an earlier cancellation survives the new fill
  sql("INSERT INTO rap_item(item_id, proyek_id, volume, lain, sumber, diubah) VALUES ('i1', 'p1', 3, 9, 'manual', '1')");
  catat();
  auto rows = db.semua("SELECT item_id, volume, upah, lain, sumber FROM rap_item ORDER BY item_id");
  ASSERT_TRUE(rows) << rows.error();
  EXPECT_EQ(*rows, json::array({{{"item_id", "i1"}, {"volume", 3.0}, {"upah", 0.0}, {"lain", 9.0}, {"sumber", "manual"}},
                                {{"item_id", "i2"}, {"volume", 2.0}, {"upah", 100000.0}, {"lain", 0.0},
                                 {"sumber", "analisa"}}}));
}

// With a budget status other than draft, recording still succeeds but adds no budget rows and
// leaves the status alone.
TEST_F(Kontrak, CatatTanpaIsiRapBilaRapTidakDraf) {
  sql("INSERT INTO rap_status(proyek_id, status) VALUES ('p1', 'disetujui')");
  catat();
  EXPECT_EQ(satu("SELECT count(*) AS n FROM rap_item")["n"], 0);
  EXPECT_EQ(satu("SELECT status FROM rap_status")["status"], "disetujui");
}

TEST_F(Kontrak, IsiRapGagalMembatalkanPencatatan) {
  // priced rebar with a takeoff in force whose cut list is too large to
  // plan: the budget fill fails
  sql("INSERT INTO varian(id, proyek_id, induk, kode, ukuran, harga_kg, dibuat) "
      "VALUES ('v1', 'p1', 'L.01', 'D10', 10, 13000, '1')");
  sql("INSERT INTO besi_versi(id, proyek_id, nomor, jenis, status, dibuat) VALUES ('bv', 'p1', 1, 'x', 'berlaku', '1')");
  sql("INSERT INTO besi_potong(id, versi_id, item_id, urut, varian, batang, panjang) "
      "VALUES ('bp', 'bv', 'i2', 0, 'D10', 3000000, 3)");
  json awal = keadaan();
  // Called by operation name through the dispatcher. The failure comes late, in the budget fill,
  // so the equal snapshot below shows that the frozen prices, the stage and the contract row are
  // all undone with it.
  auto r = arahkan_operasi(db, "kontrak.catat", {{"proyek_id", "p1"}, {"nomor", "K"}, {"tanggal", "2026-01-05"}});
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().find("Rencana potong terlalu besar"), std::string::npos) << r.error();
  EXPECT_EQ(keadaan(), awal);
}

TEST_F(Kontrak, CatatMembekukanDanMengunciRab) {
  // The price frozen is the one the estimate computed, to the last bit.
  auto rab = hitung_rab(db, "p1");
  ASSERT_TRUE(rab) << rab.error();
  // Copied before the recording, so that the frozen price can be compared with what the estimate
  // gave while it was still open. The check against 110,000 allows a tiny difference because the
  // 10 % is binary floating point; the later check against `hs2` allows none.
  const json hs2 = (*rab)["bagian"][0]["item"][1]["hs"];
  EXPECT_NEAR(hs2.get<double>(), 110000, 1e-6);
  // The advance is sent as the text \"20\" because number-like text is accepted wherever a number
  // is.
  json j = catat({{"pihak_nama", "Ir. Siti"}, {"uang_muka", "20"}});
  EXPECT_EQ(j["tahap"], "kontrak");
  EXPECT_DOUBLE_EQ(j["nilai"].get<double>(), TOTAL);
  EXPECT_EQ(j["kontrak"]["pihak_nama"], "Ir. Siti");
  EXPECT_FALSE(j["kontrak"].contains("jadwal_dasar"));
  EXPECT_EQ(j["kontrak"]["denda_maks"], 0.0);  // a new row has no penalty limit

  auto items = db.semua("SELECT id, hs_kontrak, vol_kontrak FROM item ORDER BY id");
  ASSERT_TRUE(items);
  EXPECT_EQ(*items, json::array({{{"id", "i1"}, {"hs_kontrak", 1000.0}, {"vol_kontrak", 10.0}},
                                 {{"id", "i2"}, {"hs_kontrak", hs2}, {"vol_kontrak", 2.0}}}));
  // The baseline schedule sits in its own table, and the answer above must not contain it, so it
  // is fetched here with a subquery. A missing baseline would come back as null and fail the text
  // comparison below.
  json k = satu("SELECT nilai_awal, (SELECT jadwal FROM kontrak_jadwal_dasar d WHERE d.proyek_id = kontrak.proyek_id) "
                "AS jadwal_dasar FROM kontrak");
  EXPECT_DOUBLE_EQ(k["nilai_awal"].get<double>(), TOTAL);
  // the baseline is the schedule as read once the items are frozen
  auto jadwal = baca_jadwal(db, {{"proyek_id", "p1"}});
  ASSERT_TRUE(jadwal) << jadwal.error();
  EXPECT_EQ(k["jadwal_dasar"].get<std::string>(), jadwal->dump());
  EXPECT_EQ(satu("SELECT status FROM rap_status WHERE proyek_id = 'p1'")["status"], "draf");

  // A new number and date make no difference: a project already at the contract stage cannot be
  // recorded a second time.
  auto lagi = kontrak_catat(db, {{"proyek_id", "p1"}, {"nomor", "K-2"}, {"tanggal", "2026-01-06"}});
  ASSERT_FALSE(lagi);
  EXPECT_EQ(lagi.error(), "Proyek ini sudah tercatat sebagai kontrak.");

  // Every estimate-editing operation is now refused before it runs.
  const std::vector<std::pair<std::string, json>> ubah_rab = {
      {"item.tambah", {{"proyek_id", "p1"}, {"bagian_id", "b1"}, {"uraian", "Baru"}}},
      {"bagian.tambah", {{"proyek_id", "p1"}, {"nama", "Baru"}}},
      {"harga.ubah", {{"proyek_id", "p1"}, {"kode", "L.01"}, {"harga", 1}}},
      {"harga.otomatis", {{"proyek_id", "p1"}}},
      {"harga.rincian_simpan", {{"proyek_id", "p1"}, {"kode", "L.01"}, {"baris", json::array()}}},
      {"analisa.ubah", {{"proyek_id", "p1"}, {"kode", "A.1"}}},
      {"analisa.hapus", {{"proyek_id", "p1"}, {"kode", "A.1"}}},
      {"analisa.buat", {{"proyek_id", "p1"}, {"alihkan", true}}},
      {"komponen.buat", {{"proyek_id", "p1"}, {"nama", "Baru"}}},
      {"rab.impor_terapkan", {{"proyek_id", "p1"}}},
      {"item.ubah", {{"id", "i1"}, {"volume", 99}}},
      {"item.hapus", {{"id", "i1"}}},
      {"item.pindah", {{"id", "i1"}}},
      {"item.pasang_ahsp", {{"id", "i1"}, {"kode", "A.1"}}},
      {"bagian.ubah", {{"id", "b1"}, {"nama", "Lain"}}},
      {"bagian.hapus", {{"id", "b1"}}},
      {"bagian.pindah", {{"id", "b1"}}},
      {"proyek.ubah", {{"id", "p1"}, {"ppn", 12}}},
  };
  // Some operations name the project and others only an item or section, such as i1 or b1, so the
  // lock has to find the project from either. The exact message matters, because several argument
  // sets are incomplete and would otherwise be refused for another reason.
  for (const auto& [nama, args] : ubah_rab) {
    auto r = arahkan_operasi(db, nama, args);
    ASSERT_FALSE(r) << nama;
    EXPECT_EQ(r.error(), KUNCI) << nama;
  }
}

// The freeze writes every item's price as the estimate computed it, to the
// last bit, on estimates whose prices do not come out round: overhead of
// 12.5 % on coefficients of a third, unrounded and rounded up to 250, two
// sections, a lump sum priced by hand, and ids
// that JSON must escape. Another project's items are left alone.
TEST_F(Kontrak, BekuSamaDenganHargaRab) {
  // One round without rounding and one rounding up to 250, each on its own project.
  for (const double rhs : {0.0, 250.0}) {
    SCOPED_TRACE(rhs);
    // The project id prefixes every section and item id, so the second round does not collide with
    // the rows the first one left behind.
    const std::string p = rhs > 0 ? "p-bulat" : "p-mentah";
    proyek(p, 12.5, 11, rhs);
    bagian(p + "-b1", p, 1);
    bagian(p + "-b2", p, 2, "Pekerjaan Struktur");
    harga(p, "L.01", 123457.89);
    harga(p, "L.02", 98765.4321);
    ahsp(p, "A.1");
    komp(p, "A.1", 1, "L.01", 1.0 / 3);
    komp(p, "A.1", 2, "L.02", 0.0175);
    ahsp(p, "A.2");
    komp(p, "A.2", 1, "L.02", 2.0 / 7);
    item(p + "-a", p, p + "-b1", 1, "A.1", 12.345);
    // The id holds quotes, a backslash and a non-ASCII letter. The volume 0.1 + 0.2 is stored as
    // slightly more than 0.3, so a value that passed through shortened text would no longer be
    // equal.
    item(p + "-\"kutip\"\\é", p, p + "-b1", 2, "A.2", 0.1 + 0.2);
    item(p + "-ls", p, p + "-b2", 1, nullptr, 1, 1234567.891);
    sql("UPDATE item SET satuan = 'ls' WHERE id = '" + p + "-ls'");
    item(p + "-c", p, p + "-b2", 2, "A.1", 7.77);
    // Computed before the recording and keyed by item id, so the expected prices do not depend on
    // the order in which rows are read back.
    auto rab = hitung_rab_ringan(db, p, nullptr, Kelengkapan::perlu);
    ASSERT_TRUE(rab) << rab.error();
    std::map<std::string, double> harap;
    for (const auto& b : rab->bagian)
      for (const auto& it : b.item) harap[it.id] = it.hs;
    ASSERT_EQ(harap.size(), 4u);
    auto r = kontrak_catat(db, {{"proyek_id", p}, {"nomor", "K-" + p}, {"tanggal", "2026-01-05"}});
    ASSERT_TRUE(r) << r.error();
    // The comparison of volumes is done in SQL on the stored values: 1 when equal, 0 when
    // different and NULL when nothing was frozen. Only 1 passes below.
    auto st = db.siapkan("SELECT id, hs_kontrak, vol_kontrak = volume, diubah FROM item WHERE proyek_id = ?1");
    ASSERT_TRUE(st);
    ASSERT_TRUE(st->ikat(1, p));
    size_t n = 0;
    while (*st->langkah()) {
      ++n;
      const std::string id = st->kolom_teks(0);
      ASSERT_TRUE(harap.contains(id)) << id;
      EXPECT_EQ(st->kolom_real(1), harap[id]) << id;  // bit for bit, not near
      EXPECT_EQ(st->kolom_int(2), 1) << id;
      // The fixture's items start with `diubah` at \"1\", so any other value shows that the freeze
      // also stamped the row.
      EXPECT_NE(st->kolom_teks(3), "1") << id;
    }
    // Without this count the loop would pass on an empty result, or with an item missing.
    EXPECT_EQ(n, harap.size());
  }
  // p1 was never recorded here, so its items must have no frozen values and still carry their
  // first timestamp.
  EXPECT_EQ(satu("SELECT count(*) AS n FROM item WHERE proyek_id = 'p1' AND (hs_kontrak IS NOT NULL OR "
                 "vol_kontrak IS NOT NULL OR diubah <> '1')")["n"], 0);
}

// Cancelling returns the project to the offer stage and clears the frozen values but keeps the
// contract row. The next recording takes that row up again: the new number replaces the old, while
// the party, the penalty limit of 5 and the creation time survive. A fresh row would have had a
// limit of 0.
TEST_F(Kontrak, BatalLaluCatatLagiMemakaiBarisLama) {
  catat({{"pihak_nama", "Ir. Siti"}});
  std::string dibuat = satu("SELECT dibuat FROM kontrak")["dibuat"];
  ASSERT_TRUE(kontrak_ubah(db, {{"proyek_id", "p1"}, {"denda_maks", "5"}}));

  auto tanpa_alasan = kontrak_batal(db, {{"proyek_id", "p1"}, {"alasan", " "}});
  ASSERT_FALSE(tanpa_alasan);
  EXPECT_EQ(tanpa_alasan.error(), "Alasan pembatalan wajib diisi.");

  auto b = kontrak_batal(db, {{"proyek_id", "p1"}, {"alasan", "Salah catat nomor"}});
  ASSERT_TRUE(b) << b.error();
  EXPECT_EQ(*b, json({{"ok", true}}));
  EXPECT_EQ(satu("SELECT count(*) AS n FROM item WHERE hs_kontrak IS NOT NULL OR vol_kontrak IS NOT NULL")["n"], 0);
  json j = baca();
  EXPECT_EQ(j["tahap"], "penawaran");
  EXPECT_EQ(j["kontrak"]["pihak_nama"], "Ir. Siti");

  // The contract row is still there at this point, so it is the stage of the project, and not the
  // presence of a row, that decides whether it can be edited or cancelled.
  auto ubah = kontrak_ubah(db, {{"proyek_id", "p1"}, {"catatan", "x"}});
  ASSERT_FALSE(ubah);
  EXPECT_EQ(ubah.error(), "Proyek ini belum tercatat sebagai kontrak.");
  auto batal2 = kontrak_batal(db, {{"proyek_id", "p1"}, {"alasan", "lagi"}});
  ASSERT_FALSE(batal2);
  EXPECT_EQ(batal2.error(), "Proyek ini belum tercatat sebagai kontrak.");

  j = catat({{"nomor", "HK.02/124"}});
  EXPECT_EQ(j["kontrak"]["nomor"], "HK.02/124");
  EXPECT_EQ(j["kontrak"]["pihak_nama"], "Ir. Siti");
  EXPECT_EQ(j["kontrak"]["denda_maks"], 5.0);
  EXPECT_EQ(j["kontrak"]["dibuat"], dibuat);
}

// An approved MC-0 blocks the cancellation. Once its status is back to draft the same call
// succeeds and the frozen price of i1 becomes null.
TEST_F(Kontrak, BatalDitolakSelamaBaMcDisetujui) {
  catat();
  sql("INSERT INTO mc(id, proyek_id, jenis, status, dibuat, diubah) VALUES ('mc-1', 'p1', 'mc0', 'disetujui', '1', '1')");
  auto r = kontrak_batal(db, {{"proyek_id", "p1"}, {"alasan", "Salah catat"}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "BA MC-0 sudah disetujui; buka ulang BA MC-0 dulu sebelum membatalkan kontrak.");
  EXPECT_EQ(baca()["tahap"], "kontrak");
  sql("UPDATE mc SET status = 'draf'");
  ASSERT_TRUE(kontrak_batal(db, {{"proyek_id", "p1"}, {"alasan", "Salah catat"}}));
  EXPECT_EQ(satu("SELECT hs_kontrak FROM item WHERE id = 'i1'")["hs_kontrak"], nullptr);
}

// Without a contract row the answer has exactly two keys and none of the derived values. An
// unknown project is an error, not an empty answer.
TEST_F(Kontrak, BacaTanpaBaris) {
  EXPECT_EQ(baca(), json({{"tahap", "penawaran"}, {"kontrak", nullptr}}));
  auto r = kontrak_baca(db, {{"proyek_id", "p9"}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Proyek tidak ditemukan.");
}

TEST_F(Kontrak, BacaTanggalDanUang) {
  struct Kasus {
    json isi;
    json selesai, akhir;
  };
  // The start date counts as the first day: 10 January plus 29 days is 8 February for a duration
  // of 30. Maintenance is added to that end date, so 180 days more gives 7 August. A zero or blank
  // duration, or a blank start, leaves both dates null. The cases edit one row in turn, so the
  // last two still have the 180 days stored and get no maintenance end all the same.
  const std::vector<Kasus> kasus = {
      {{{"mulai", "2026-01-10"}, {"waktu_hari", 30}, {"pemeliharaan_hari", ""}}, "2026-02-08", nullptr},
      {{{"mulai", "2026-01-10"}, {"waktu_hari", 30}, {"pemeliharaan_hari", 180}}, "2026-02-08", "2026-08-07"},
      {{{"mulai", "2026-01-10"}, {"waktu_hari", 0}, {"pemeliharaan_hari", 180}}, nullptr, nullptr},
      {{{"mulai", "2026-01-10"}, {"waktu_hari", ""}}, nullptr, nullptr},
      {{{"mulai", ""}, {"waktu_hari", 30}}, nullptr, nullptr},
  };
  catat();
  for (const auto& k : kasus) {
    json a = k.isi;
    a["proyek_id"] = "p1";
    auto r = kontrak_ubah(db, a);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ((*r)["selesai"], k.selesai) << k.isi.dump();
    EXPECT_EQ((*r)["akhir_pemeliharaan"], k.akhir) << k.isi.dump();
  }

  // No advance and no written value have been stored yet, so the amounts derived from them are
  // null and not zero. The total of 255,300 is answered as 255,000 in `dibulatkan`.
  json j = baca();
  EXPECT_EQ(j["uang_muka_rp"], nullptr);
  EXPECT_EQ(j["selisih_tertulis"], nullptr);
  EXPECT_DOUBLE_EQ(j["sub"].get<double>(), SUB);
  EXPECT_EQ(j["ppn_persen"], 11.0);
  EXPECT_EQ(j["dibulatkan"], 255000.0);
  EXPECT_TRUE(j["terbilang"].is_string());

  // From the total of 255,300, an advance of 20 % is 51,060 and a retention of 5 % is 12,765. The
  // difference is the written value minus the computed one, here -300.
  auto r = kontrak_ubah(db, {{"proyek_id", "p1"}, {"uang_muka", 20}, {"retensi", 5}, {"nilai_tertulis", 255000}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_DOUBLE_EQ((*r)["uang_muka_rp"].get<double>(), TOTAL * 0.2);
  EXPECT_DOUBLE_EQ((*r)["retensi_rp"].get<double>(), TOTAL * 0.05);
  EXPECT_NEAR((*r)["selisih_tertulis"].get<double>(), 255000 - TOTAL, 1e-6);

  // An applied change order raises the volume: the advance follows the
  // current value, the recorded value stays.
  sql("UPDATE item SET volume = 20 WHERE id = 'i1'");
  // Ten more units at 1,000 add 10,000, or 11,100 with VAT, so the value becomes 266,400 and the
  // advance 53,280.
  j = baca();
  EXPECT_DOUBLE_EQ(j["nilai"].get<double>(), TOTAL + 10000 * 1.11);
  EXPECT_DOUBLE_EQ(j["uang_muka_rp"].get<double>(), (TOTAL + 10000 * 1.11) * 0.2);
  EXPECT_DOUBLE_EQ(j["kontrak"]["nilai_awal"].get<double>(), TOTAL);
}

TEST_F(Kontrak, PeringatanHanyaProyekPemerintah) {
  const std::string um40 =
      "Uang muka 40% melebihi batas 30% untuk usaha non-kecil kontrak tahun tunggal (20% tahun jamak) — Peraturan "
      "LKPP 3/2024 Pasal 36A. Pastikan sesuai SSKK (usaha kecil diatur tersendiri).";
  const std::string mos =
      "Pembayaran material on site 75,5% melebihi batas 70% dari harga satuan pekerjaan (SSUK pasal 71.3 huruf d). "
      "Pastikan sesuai SSKK.";
  const std::string dasar =
      "Dasar denda yang dipilih bukan pilihan SSUK pemerintah (pasal 71.4c: harga kontrak atau harga bagian "
      "kontrak, sebelum PPN). Pastikan memang ditulis begitu di SSKK.";
  struct Kasus {
    std::string jenis;
    json isi;
    json peringatan;
  };
  // The private project gets no warning for the very values that give three on a government one.
  // Exactly 30 and 70 are still within the limits. The case with `bagian_dpp` sends `denda_bagian`
  // along, since that base is refused without a section value.
  const std::vector<Kasus> kasus = {
      {"swasta", {{"uang_muka", 40}, {"mos_persen", "75,5"}, {"denda_dasar", "sisa"}}, json::array()},
      {"pemerintah", {{"uang_muka", 40}, {"mos_persen", "75,5"}, {"denda_dasar", "sisa"}}, {um40, mos, dasar}},
      {"pemerintah", {{"uang_muka", 30}, {"mos_persen", 70}, {"denda_dasar", "bagian_dpp"}, {"denda_bagian", 1}},
       json::array()},
      {"pemerintah", {{"uang_muka", "32,5"}, {"denda_dasar", "kontrak_dpp"}},
       {"Uang muka 32,5% melebihi batas 30% untuk usaha non-kecil kontrak tahun tunggal (20% tahun jamak) — "
        "Peraturan LKPP 3/2024 Pasal 36A. Pastikan sesuai SSKK (usaha kecil diatur tersendiri)."}},
  };
  catat();
  for (const auto& k : kasus) {
    auto st = db.ubah("UPDATE proyek SET jenis = ?1 WHERE id = 'p1'", k.jenis);
    ASSERT_TRUE(st);
    json a = k.isi;
    a["proyek_id"] = "p1";
    // A case without this field sends it blank, which clears the column, so the percentage of an
    // earlier case cannot cause a warning in a later one.
    a["mos_persen"] = a.value("mos_persen", json(""));
    auto r = kontrak_ubah(db, a);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ((*r)["peringatan"], k.peringatan) << k.jenis << " " << k.isi.dump();
  }
}

TEST_F(Kontrak, UbahDitolakUtuh) {
  catat({{"catatan", "awal"}});
  // All columns are kept, so the comparison also covers the timestamp of the row.
  json sebelum = satu("SELECT * FROM kontrak");
  // The note passes before the percent is refused: the whole edit goes.
  auto r = kontrak_ubah(db, {{"proyek_id", "p1"}, {"catatan", "baru"}, {"retensi", 150}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Persentase harus antara 0 dan 100.");
  EXPECT_EQ(satu("SELECT * FROM kontrak"), sebelum);
  // simpan_data_kontrak has no check for a blank number, so this refusal has to come from the edit
  // operation itself.
  r = kontrak_ubah(db, {{"proyek_id", "p1"}, {"nomor", " "}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Nomor kontrak / SPK wajib diisi.");
}

// Documents are counted by `ref_jenis`: d1 and d2 refer to the contract, while d3 belongs to an MC
// and is left out.
TEST_F(Kontrak, DokumenDihitungHanyaMilikKontrak) {
  catat();
  sql("INSERT INTO dokumen(id, proyek_id, kategori, judul, nama_file, ukuran, isi, ref_jenis, dibuat) VALUES "
      "('d1', 'p1', 'Kontrak', 'Kontrak', 'k.pdf', 1, x'00', 'kontrak', '1'), "
      "('d2', 'p1', 'Kontrak', 'SPMK', 's.pdf', 1, x'00', 'kontrak', '1'), "
      "('d3', 'p1', 'MC', 'MC-0', 'm.pdf', 1, x'00', 'mc', '1')");
  EXPECT_EQ(baca()["dokumen"], 2);
}

TEST_F(Kontrak, BarisPertamaJson) {
  // SQLite reads 9e999 as infinity, which JSON cannot express, so column `e` has to come back as
  // null.
  sql("CREATE TABLE t (k TEXT, a INTEGER, b REAL, c TEXT, d BLOB, e REAL); "
      "INSERT INTO t VALUES ('x', 7, 1.5, 'teks', x'0102', 9e999)");
  auto r = baris_pertama_json(db, "SELECT * FROM t WHERE k = ?1", "x");
  ASSERT_TRUE(r && *r);
  EXPECT_EQ(**r, json::parse(R"x({"k": "x", "a": 7, "b": 1.5, "c": "teks", "d": "(blob)", "e": null})x"));
  auto kosong = baris_pertama_json(db, "SELECT * FROM t WHERE k = ?1", "y");
  ASSERT_TRUE(kosong);
  // No row is a successful call with an empty result; only a query that cannot run is an error.
  EXPECT_FALSE(*kosong);
  auto salah = baris_pertama_json(db, "SELECT * FROM tidak_ada WHERE k = ?1", "x");
  ASSERT_FALSE(salah);
  // A match at position 0 means the message starts with this prefix; the text after it is left
  // unchecked.
  EXPECT_EQ(salah.error().rfind("Galat database: ", 0), 0u);
}

}  // namespace
}  // namespace kestrova
