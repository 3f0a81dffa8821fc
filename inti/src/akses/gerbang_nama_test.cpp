// Every operation name, through the gate, with ids that name nothing: no
// reply may show the database's own words in place of a refusal a user can
// read.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "inti/src/akses/gerbang.hpp"
#include "inti/src/akses/uji_gerbang.hpp"
#include "inti/src/akses/sesi.hpp"
#include "inti/src/arahkan/arahkan.hpp"
#include "inti/src/arahkan/daftar_operasi.hpp"
#include "inti/src/lib/skema.hpp"
#include "inti/src/lib/skema_peran.hpp"
#include "inti/src/lib/tanggal.hpp"

namespace kestrova {
namespace {

constexpr std::string_view TIDAK_ADA = "tidak-ada-1";
constexpr std::string_view PROYEK_ADA = "proyek-ada-1";
// A project under contract, so that the calls of the later stages get past
// their "after the contract" guards.
constexpr std::string_view PROYEK_KONTRAK = "proyek-kontrak-1";

// Words of SQLite's messages that must never reach a user.
constexpr std::array<std::string_view, 12> KATA_SQLITE = {
    "Galat database", "FOREIGN KEY", "constraint", "interrupted", "no such", "datatype mismatch",
    "UNIQUE",         "NOT NULL",    "syntax error", "misuse",    "SQL logic", "database is locked"};

// Every name the engine answers, from the register of operations: the
// dispatch's names in its lookup order, then the rows the gate answers. `sesi.keluar` is left out: it would end the session the
// walk runs on; the server's and the window's own operations never reach
// the gate.
std::vector<std::string> semua_nama() {
  std::vector<std::string> nama;
  for (auto n : uji::nama_dispatch()) nama.emplace_back(n);
  for (const auto& b : semua_operasi())
    if (b.penjawab == Penjawab::gerbang && b.nama != "sesi.keluar")
      nama.emplace_back(b.nama);
  return nama;
}

// Every key an operation reads a record id from, set to `nilai`.
json semua_kunci(std::string_view proyek) {
  json a = json::object();
  for (const char* k : {"id", "bagian_id", "item_id", "versi_id", "termin_id", "kas_id", "lap_id", "cacat_id",
                        "catatan_id", "borongan_id", "po_id", "alat_id", "rekening_id", "ke_rekening_id",
                        "dari_rekening_id", "tukang_id", "pemasok_id", "mr_id", "mc_id", "cco_id", "faktur_id",
                        "bupot_id", "utang_id", "bon_id", "opname_id", "serah_id", "rencana_id", "pengguna_id",
                        "pemegang_id", "ke_proyek_id", "diperbaiki", "kode", "bahan", "kunci", "peran"})
    a[k] = TIDAK_ADA;
  a["proyek_id"] = proyek;
  a["nama"] = "Uji";
  a["uraian"] = "Uji";
  a["satuan"] = "m3";
  a["tanggal"] = "2026-01-05";
  a["bulan"] = "2026-01";
  a["volume"] = 1;
  a["jumlah"] = 1;
  a["nilai"] = 1000;
  a["harga"] = 1000;
  a["minggu"] = 4;
  return a;
}

// The same with one line of each list an operation reads (order lines,
// volumes, workers …), the line naming records that do not exist.
json dengan_baris(std::string_view proyek) {
  json a = semua_kunci(proyek);
  json baris = semua_kunci(proyek);
  baris.erase("proyek_id");
  for (const char* k : {"baris", "item", "bagian", "volume", "tukang", "komponen", "keahlian", "potongan",
                        "potongan_manual", "dikeluarkan", "jadwal_termin", "kumulatif"})
    a[k] = json::array({baris});
  return a;
}

struct NamaOperasi : ::testing::Test {
  Db db;
  std::string token;

  void SetUp() override {
    atur_jam_uji(1'800'000'000'000);
    auto b = Db::buka(":memory:");
    ASSERT_TRUE(b) << b.error();
    db = std::move(*b);
    auto r = buka_database(db);
    ASSERT_TRUE(r) << r.error();
    // One role with every right on every section and every project, so that
    // each call passes the right checks and reaches its handler.
    ASSERT_TRUE(db.ubah("INSERT INTO peran(kode, nama, semua_proyek, urut) VALUES ('semua', 'Semua', 1, 99)"));
    for (const auto& bh : BAGIAN_HAK)
      ASSERT_TRUE(db.ubah("INSERT INTO hak(peran, bagian, lihat, isi, setujui) VALUES ('semua', ?1, 1, 1, 1)", bh.kode));
    ASSERT_TRUE(db.ubah("INSERT INTO pengguna(id, nama, login, sandi, aktif, dibuat, diubah) "
                        "VALUES ('penguji-1', 'Penguji', 'penguji', 'x', 1, '1', '1')"));
    ASSERT_TRUE(db.ubah("INSERT INTO pengguna_peran(pengguna_id, peran) VALUES ('penguji-1', 'semua')"));
    ASSERT_TRUE(db.ubah("INSERT INTO proyek(id, nama, dibuat, diubah) VALUES (?1, 'Proyek uji', '1', '1')",
                        PROYEK_ADA));
    auto t = buat_sesi(db, "penguji-1");
    ASSERT_TRUE(t) << t.error();
    token = *t;

    ASSERT_TRUE(db.ubah("INSERT INTO proyek(id, nama, dibuat, diubah) VALUES (?1, 'Proyek kontrak', '1', '1')",
                        PROYEK_KONTRAK));
    auto bagian = jalan("bagian.tambah", {{"proyek_id", PROYEK_KONTRAK}, {"nama", "Persiapan"}});
    ASSERT_TRUE(bagian) << bagian.error();
    auto i = jalan("item.tambah", {{"proyek_id", PROYEK_KONTRAK}, {"bagian_id", (*bagian)["id"]}, {"uraian", "Papan"},
                                   {"satuan", "bh"}, {"volume", 2}, {"hs_manual", 500000}});
    ASSERT_TRUE(i) << i.error();
    auto k = jalan("kontrak.catat", {{"proyek_id", PROYEK_KONTRAK}, {"nomor", "K-01"}, {"tanggal", "2026-01-05"}});
    ASSERT_TRUE(k) << k.error();
  }
  HasilOperasi jalan(std::string_view op, const json& args) {
    std::optional<int64_t> rev;
    return jalankan_operasi(db, token, op, args, rev);
  }
  void TearDown() override { atur_jam_uji(std::nullopt); }
};

TEST_F(NamaOperasi, TanpaKataDatabase) {
  const std::string proyek_ada(PROYEK_ADA), tidak_ada(TIDAK_ADA);
  const std::vector<std::pair<std::string, json>> bentuk = {
      {"kosong", json::object()},
      {"id dan proyek tak ada", {{"id", tidak_ada}, {"proyek_id", tidak_ada}}},
      {"id tak ada, proyek ada", {{"id", tidak_ada}, {"proyek_id", proyek_ada}}},
      {"semua kunci, proyek tak ada", semua_kunci(TIDAK_ADA)},
      {"semua kunci, proyek ada", semua_kunci(PROYEK_ADA)},
      {"baris rekaman tak ada", dengan_baris(PROYEK_ADA)},
      {"semua kunci, proyek kontrak", semua_kunci(PROYEK_KONTRAK)},
      {"baris rekaman tak ada, proyek kontrak", dengan_baris(PROYEK_KONTRAK)},
      {"bukan objek", json::array({tidak_ada})},
  };
  const auto nama = semua_nama();
  ASSERT_GT(nama.size(), 250u);
  for (const auto& op : nama) {
    for (const auto& [label, args] : bentuk) {
      std::optional<int64_t> rev;
      auto r = jalankan_operasi(db, token, op, args, rev);
      const std::string teks = r ? r->dump() : r.error();
      for (auto kata : KATA_SQLITE)
        EXPECT_EQ(teks.find(kata), std::string::npos) << op << " (" << label << "): " << teks;
    }
  }
  // Nothing of a refused call stays behind: no audit row names a project
  // that does not exist.
  auto yatim = db.nilai<int64_t>(
      "SELECT count(*) FROM jejak WHERE proyek_id IS NOT NULL AND proyek_id NOT IN (SELECT id FROM proyek)");
  ASSERT_TRUE(yatim) << yatim.error();
  EXPECT_EQ(**yatim, 0);
}

// Every row is answered where it says: no name of the register reaches the
// dispatch's "unknown" answer through the gate, and every name of the
// dispatch has one row (the dispatch has no names of its own).
TEST_F(NamaOperasi, SetiapBarisDijawab) {
  for (const auto& op : semua_nama()) {
    std::optional<int64_t> rev;
    auto r = jalankan_operasi(db, token, op, json::object(), rev);
    EXPECT_FALSE(!r && r.error().starts_with("Operasi tidak dikenal")) << op << ": " << r.error();
  }
  std::optional<int64_t> rev;
  EXPECT_EQ(jalankan_operasi(db, token, "tidak.ada", json::object(), rev).error(), "Operasi tidak dikenal: tidak.ada");
  for (auto n : uji::nama_dispatch()) {
    const BarisOperasi* b = baris_operasi(n);
    ASSERT_NE(b, nullptr) << n;
    EXPECT_EQ(b->nama, n);
  }
  EXPECT_EQ(semua_nama().size() + 1 + 4 + 9, semua_operasi().size());
}

// Each change that the issue met, first on a project that exists (it is
// carried out and audited), then with the same arguments naming a project
// that does not: refused before its handler runs, nothing written.
TEST_F(NamaOperasi, PerubahanProyekTakAdaDitolak) {
  struct Kasus {
    std::string operasi;
    json args;  // without proyek_id
  };
  const std::string tidak_ada(TIDAK_ADA);
  const Kasus kasus[] = {
      {"item.hapus", {{"id", tidak_ada}}},
      {"bagian.hapus", {{"id", tidak_ada}}},
      {"perusahaan.ubah", {{"nama", "PT Uji"}}},
      {"surat.catatan_simpan", {{"jenis", "rfi"}, {"tanggal", "2026-01-05"}, {"judul", "Klarifikasi"}}},
      {"besi.versi_baru", {{"jenis", "tender"}, {"gambar", "S-01 s.d. S-12"}}},
      {"besi.atur", {{"sisa_potong", 5}}},
      {"jadwal.waktu", {{"minggu", 10}}},
      {"libur.simpan", {{"tanggal", "2026-08-18"}, {"nama", "Hari uji"}, {"sumber", "Keputusan uji"}}},
      {"upah.atur_simpan", {{"hari_kerja", 6}}},
      {"otoritas.hapus", {{"id", tidak_ada}}},
  };
  auto jumlah = [&](const std::string& q) {
    auto n = db.nilai<int64_t>(q);
    EXPECT_TRUE(n) << n.error();
    return n && *n ? **n : -1;
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.operasi);
    std::optional<int64_t> rev;
    json ada = k.args;
    ada["proyek_id"] = PROYEK_ADA;
    auto r = jalankan_operasi(db, token, k.operasi, ada, rev);
    EXPECT_TRUE(r) << r.error();
    EXPECT_TRUE(rev.has_value());

    const int64_t jejak = jumlah("SELECT count(*) FROM jejak");
    json tak_ada = k.args;
    tak_ada["proyek_id"] = TIDAK_ADA;
    rev.reset();
    auto t = jalankan_operasi(db, token, k.operasi, tak_ada, rev);
    EXPECT_EQ(t ? t->dump() : t.error(), "Proyek tidak ditemukan.");
    EXPECT_FALSE(rev.has_value());
    EXPECT_EQ(jumlah("SELECT count(*) FROM jejak"), jejak);
  }
}

// Deleting a section or an item that is already gone (another window got
// there first) stays a success, as deleting it twice from one screen does;
// only a project that does not exist is refused.
TEST_F(NamaOperasi, HapusBagianItemYangSudahTiada) {
  std::optional<int64_t> rev;
  auto b = jalankan_operasi(db, token, "bagian.tambah", {{"proyek_id", PROYEK_ADA}, {"nama", "Persiapan"}}, rev);
  ASSERT_TRUE(b) << b.error();
  const std::string bagian = (*b)["id"];
  auto i = jalankan_operasi(db, token, "item.tambah",
                            {{"proyek_id", PROYEK_ADA}, {"bagian_id", bagian}, {"uraian", "Papan nama"}}, rev);
  ASSERT_TRUE(i) << i.error();
  const std::string item = (*i)["id"];
  const std::pair<std::string, std::string> hapus[] = {{"item.hapus", item}, {"bagian.hapus", bagian}};
  for (const auto& [op, id] : hapus) {
    SCOPED_TRACE(op);
    for (const json& args : {json{{"id", id}}, json{{"id", id}}, json{{"id", id}, {"proyek_id", PROYEK_ADA}}}) {
      auto r = jalankan_operasi(db, token, op, args, rev);
      ASSERT_TRUE(r) << r.error();
      EXPECT_EQ(*r, (json{{"ok", true}}));
    }
  }
  auto sisa = db.nilai<int64_t>(
      "SELECT (SELECT count(*) FROM item WHERE proyek_id = ?1) + (SELECT count(*) FROM bagian WHERE proyek_id = ?1)",
      PROYEK_ADA);
  ASSERT_TRUE(sisa) << sisa.error();
  EXPECT_EQ(**sisa, 0);
}

}  // namespace
}  // namespace kestrova
