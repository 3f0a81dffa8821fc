// The connection's statement cache: a statement handed out again must look
// exactly like a fresh one, and nothing cached may outlive the file it was
// prepared for.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "inti/src/lib/db.hpp"

namespace kestrova {
namespace {

class DbSimpanan : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("db-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  Db buka(const char* nama = "a.db") {
    auto d = Db::buka((dir_ / nama).string());
    EXPECT_TRUE(d) << d.error();
    return d ? std::move(*d) : Db();
  }
  std::filesystem::path dir_;
};

constexpr const char* PILIH = "SELECT ?1, ?2";

TEST_F(DbSimpanan, PernyataanKembaliTanpaIkatanDanTanpaKunci) {
  Db db = buka();
  ASSERT_TRUE(db.jalankan("CREATE TABLE t(x); INSERT INTO t VALUES (1), (2), (3)"));

  // Bound values of the last use are gone: an unbound parameter is NULL.
  ASSERT_TRUE(db.satu(PILIH, 1, "dua"));
  auto r = db.satu(PILIH, 7);
  ASSERT_TRUE(r && *r);
  EXPECT_EQ((**r)["?1"], 7);
  EXPECT_TRUE((**r)["?2"].is_null());

  // A statement left after its first row must not keep the table busy.
  {
    auto st = db.siapkan("SELECT x FROM t ORDER BY x");
    ASSERT_TRUE(st);
    ASSERT_TRUE(*st->langkah());
  }
  EXPECT_EQ(db.pernyataan_tersimpan(), 2u);
  auto hapus = db.jalankan("DROP TABLE t");
  EXPECT_TRUE(hapus) << hapus.error();

  // …and, handed out again, it starts from the first row, not the second.
  ASSERT_TRUE(db.jalankan("CREATE TABLE t(x); INSERT INTO t VALUES (1), (2), (3)"));
  auto semua = db.semua("SELECT x FROM t ORDER BY x");
  ASSERT_TRUE(semua);
  EXPECT_EQ(*semua, json::parse(R"([{"x":1},{"x":2},{"x":3}])"));
}

TEST_F(DbSimpanan, TeksSamaSelagiDipakaiDapatPernyataanSendiri) {
  Db db = buka();
  ASSERT_TRUE(db.jalankan("CREATE TABLE t(x); INSERT INTO t VALUES (1), (2)"));
  const char* sql = "SELECT x FROM t WHERE x >= ?1 ORDER BY x";
  auto luar = db.siapkan(sql);
  ASSERT_TRUE(luar && luar->ikat(1, 1));
  ASSERT_TRUE(*luar->langkah());
  EXPECT_EQ(luar->kolom_int(0), 1);
  // The inner read of the same text must not disturb the outer one.
  auto dalam = db.semua(sql, 2);
  ASSERT_TRUE(dalam);
  EXPECT_EQ(*dalam, json::parse(R"([{"x":2}])"));
  ASSERT_TRUE(*luar->langkah());
  EXPECT_EQ(luar->kolom_int(0), 2);
  EXPECT_FALSE(*luar->langkah());
}

TEST_F(DbSimpanan, PerubahanSkemaDanGagalLangkah) {
  Db db = buka();
  ASSERT_TRUE(db.jalankan("CREATE TABLE t(x UNIQUE)"));
  ASSERT_TRUE(db.ubah("INSERT INTO t VALUES (?1)", 1));
  // A failing step is reported, and the same cached statement works next time.
  auto dua = db.ubah("INSERT INTO t VALUES (?1)", 1);
  ASSERT_FALSE(dua);
  EXPECT_NE(dua.error().find("UNIQUE"), std::string::npos) << dua.error();
  EXPECT_TRUE(db.ubah("INSERT INTO t VALUES (?1)", 2));

  ASSERT_TRUE(db.satu("SELECT * FROM t"));
  ASSERT_TRUE(db.jalankan("ALTER TABLE t ADD COLUMN y DEFAULT 'baru'"));
  auto r = db.satu("SELECT * FROM t");
  ASSERT_TRUE(r && *r);
  EXPECT_EQ((**r)["y"], "baru");
}

TEST_F(DbSimpanan, TeksBerbedaTidakMenumpuk) {
  Db db = buka();
  for (int i = 0; i < 2000; ++i) ASSERT_TRUE(db.nilai<int64_t>("SELECT " + std::to_string(i)));
  EXPECT_LE(db.pernyataan_tersimpan(), 512u);
  // A text of two statements, or with trailing text, still runs its first.
  auto v = db.nilai<int64_t>("SELECT 5; SELECT 6");
  ASSERT_TRUE(v && *v);
  EXPECT_EQ(**v, 5);
}

TEST_F(DbSimpanan, PemulihanMembuangPernyataanLama) {
  Db db = buka();
  ASSERT_TRUE(db.jalankan("CREATE TABLE t(x); INSERT INTO t VALUES ('lama')"));
  ASSERT_TRUE(db.nilai<std::string>("SELECT x FROM t"));
  ASSERT_GT(db.pernyataan_tersimpan(), 0u);

  Db lain = buka("b.db");
  ASSERT_TRUE(lain.jalankan("CREATE TABLE t(x, y); INSERT INTO t VALUES ('baru', 1)"));
  ASSERT_TRUE(db.salin_dari(lain));
  EXPECT_EQ(db.pernyataan_tersimpan(), 0u);
  auto v = db.nilai<std::string>("SELECT x FROM t");
  ASSERT_TRUE(v && *v);
  EXPECT_EQ(**v, "baru");
}

TEST_F(DbSimpanan, PernyataanBolehHidupLebihLamaDariKoneksi) {
  // A statement of the cache still in a caller's hands when the connection
  // closes, or when the connection is replaced by another: finishing it
  // later must neither crash nor return it to a cache that is gone.
  std::optional<Pernyataan> sisa;
  {
    Db db = buka();
    ASSERT_TRUE(db.jalankan("CREATE TABLE t(x); INSERT INTO t VALUES (1)"));
    auto st = db.siapkan("SELECT x FROM t");
    ASSERT_TRUE(st);
    sisa.emplace(std::move(*st));
  }
  ASSERT_TRUE(*sisa->langkah());
  EXPECT_EQ(sisa->kolom_int(0), 1);
  sisa.reset();

  Db db = buka();
  auto st = db.siapkan("SELECT x FROM t");
  ASSERT_TRUE(st);
  db = buka("b.db");
  EXPECT_EQ(db.pernyataan_tersimpan(), 0u);
  Pernyataan p = std::move(*st);
  ASSERT_TRUE(*p.langkah());
}

// A reader beside the writer: it sees each commit once made, never holds
// the writer back, and any statement that would change the file is refused
// at prepare time and remembered (once) so the caller can run the call
// again on the writer; its own temporary tables stay writable.
TEST_F(DbSimpanan, PembacaMenolakTulisanDanMengingatnya) {
  Db w = buka();
  ASSERT_TRUE(w.jalankan("PRAGMA journal_mode = WAL; CREATE TABLE t(x); INSERT INTO t VALUES (1)"));
  auto r = Db::buka_pembaca((dir_ / "a.db").string());
  ASSERT_TRUE(r) << r.error();
  EXPECT_TRUE(r->baca_saja());
  EXPECT_FALSE(w.baca_saja());
  EXPECT_FALSE(r->ambil_tulis_ditolak());

  for (const char* tulis : {"INSERT INTO t VALUES (2)", "UPDATE t SET x = 3", "DELETE FROM t",
                            "CREATE TABLE u(y)", "DROP TABLE t", "CREATE INDEX i ON t(x)"}) {
    EXPECT_FALSE(r->ubah(tulis)) << tulis;
    EXPECT_TRUE(r->ambil_tulis_ditolak()) << tulis;
    EXPECT_FALSE(r->ambil_tulis_ditolak()) << tulis;  // asked once, cleared
  }
  EXPECT_TRUE(r->jalankan("CREATE TEMP TABLE s(z); INSERT INTO s VALUES (1); DELETE FROM s"));
  EXPECT_FALSE(r->ambil_tulis_ditolak());

  // A read transaction on the reader does not stop the writer; the reader
  // sees the writer's commit in its next transaction, not inside the one
  // it has open.
  ASSERT_TRUE(r->jalankan("SAVEPOINT baca"));
  EXPECT_EQ(r->nilai<int64_t>("SELECT count(*) FROM t").value(), 1);
  ASSERT_TRUE(w.ubah("INSERT INTO t VALUES (4)"));
  EXPECT_EQ(r->nilai<int64_t>("SELECT count(*) FROM t").value(), 1);
  ASSERT_TRUE(r->jalankan("RELEASE baca"));
  EXPECT_EQ(r->nilai<int64_t>("SELECT count(*) FROM t").value(), 2);
  EXPECT_FALSE(r->ambil_tulis_ditolak());
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

// The column readers that go through the column's value read what the ones
// asking SQLite twice read, with SQLite's conversions, and NULL as none.
TEST_F(DbSimpanan, KolomLewatNilaiSamaDenganBacaanBiasa) {
  Db db = buka();
  auto st = db.siapkan("SELECT NULL, 7, 2.5, 'teks', '', '12abc', x'6869', 'm\xC2\xB2'");
  ASSERT_TRUE(st) << st.error();
  auto r = st->langkah();
  ASSERT_TRUE(r && *r);
  EXPECT_EQ(st->kolom_int_opsional(0), std::nullopt);
  EXPECT_EQ(st->kolom_real_opsional(0), std::nullopt);
  EXPECT_EQ(st->kolom_teks_lihat_opsional(0), std::nullopt);
  EXPECT_EQ(st->kolom_teks_lihat(0), "");
  for (int i = 1; i < st->jumlah_kolom(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(st->kolom_int_opsional(i), st->kolom_int(i));
    EXPECT_EQ(st->kolom_real_opsional(i), st->kolom_real(i));
    EXPECT_EQ(st->kolom_teks_lihat_opsional(i), st->kolom_teks_lihat(i));
    EXPECT_EQ(st->kolom_teks(i), std::string(st->kolom_teks_lihat(i)));
  }
  EXPECT_EQ(st->kolom_teks_lihat(1), "7");
  EXPECT_EQ(st->kolom_teks_lihat(6), "hi");
  EXPECT_EQ(st->kolom_teks_lihat(7), "m\xC2\xB2");
  EXPECT_EQ(st->kolom_real_opsional(5), 12.0);
}

// A column is found by the name the SELECT gives it: a table's prefix is
// not part of it, an alias is; asking for another name stops the process.
TEST_F(DbSimpanan, KolomBernamaMenurutSelect) {
  Db db = buka();
  ASSERT_TRUE(db.jalankan("CREATE TABLE t(id, nama); CREATE TABLE u(id, t_id);"));
  auto st = db.siapkan("SELECT u.id, t.nama AS induk, t.id AS t_id FROM u JOIN t ON t.id = u.t_id");
  ASSERT_TRUE(st) << st.error();
  const KolomBernama kolom(*st);
  EXPECT_EQ(kolom["id"], 0);
  EXPECT_EQ(kolom["induk"], 1);
  EXPECT_EQ(kolom["t_id"], 2);
  EXPECT_DEATH((void)kolom["nama"], "");
}

}  // namespace
// A file from outside: nothing it defines runs through the connection, and
// an endless query stops at the step bound with the bound marked spent.
TEST_F(DbSimpanan, BerkasAsingTidakMenjalankanIsinyaSendiri) {
  {
    Db d = buka("asing.db");
    ASSERT_TRUE(d.jalankan("CREATE TABLE t(x); INSERT INTO t VALUES (1);"
                           "CREATE VIEW v AS SELECT x FROM t;"
                           "CREATE TRIGGER tr AFTER DELETE ON t BEGIN INSERT INTO t VALUES (2); END;"));
  }
  auto f = BerkasAsing::buka((dir_ / "asing.db").string());
  ASSERT_TRUE(f) << f.error();
  EXPECT_EQ(f->db.nilai<int64_t>("SELECT count(*) FROM t").value(), 1);
  auto v = f->db.nilai<int64_t>("SELECT count(*) FROM v");
  ASSERT_FALSE(v);
  EXPECT_NE(v.error().find("prohibited"), std::string::npos) << v.error();
  EXPECT_FALSE(f->db.jalankan("DELETE FROM t"));  // read-only
  EXPECT_GE(*f->sisa, 0);

  auto tanpa_ujung =
      f->db.nilai<int64_t>("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT count(*) FROM r");
  ASSERT_FALSE(tanpa_ujung);
  EXPECT_LT(*f->sisa, 0);  // the bound, not the file, stopped it

  // A generated column would compute the file's expression on each read.
  for (const char* kolom : {"y AS (x * 2)", "y AS (x * 2) STORED"}) {
    {
      std::filesystem::remove(dir_ / "hitung.db");
      Db d = buka("hitung.db");
      ASSERT_TRUE(d.jalankan(std::string("CREATE TABLE t(x, ") + kolom + "); INSERT INTO t(x) VALUES (1);"));
    }
    auto g = BerkasAsing::buka((dir_ / "hitung.db").string());
    ASSERT_FALSE(g) << kolom;
    EXPECT_EQ(g.error(), "berkas berisi kolom terhitung");
  }
  // What is not a database opens; its first read fails.
  { std::ofstream((dir_ / "teks.db").string()) << "bukan database"; }
  auto t = BerkasAsing::buka((dir_ / "teks.db").string());
  ASSERT_TRUE(t) << t.error();
  EXPECT_FALSE(t->db.nilai<int64_t>("SELECT count(*) FROM sqlite_schema"));
}

}  // namespace kestrova

namespace kestrova {
namespace {

// A disk that takes no write speaks one text of its own, whatever statement
// met it; every other failure keeps the library's words.
TEST(GalatDisk, KodeSqliteDanGalatSistem) {
  struct Kasus {
    int kode;
    std::string teks;
  } kasus[] = {
      {SQLITE_FULL, std::string(PESAN_DISK_PENUH)},
      {SQLITE_READONLY, std::string(PESAN_DISK_BACA_SAJA)},
      {SQLITE_READONLY_DBMOVED, std::string(PESAN_DISK_BACA_SAJA)},
      {SQLITE_IOERR_WRITE, std::string(PESAN_DISK_BACA_SAJA)},
      {SQLITE_IOERR_FSYNC, std::string(PESAN_DISK_BACA_SAJA)},
      {SQLITE_IOERR_READ, "Galat database: x"},
      {SQLITE_CONSTRAINT_NOTNULL, "Galat database: x"},
  };
  for (const auto& k : kasus) {
    EXPECT_EQ(galat_sqlite(k.kode, "x"), k.teks) << k.kode;
    EXPECT_EQ(galat_disk(galat_sqlite(k.kode, "x")), !k.teks.starts_with("Galat")) << k.kode;
  }
  EXPECT_EQ(galat_disk_sistem(std::make_error_code(std::errc::no_space_on_device)), PESAN_DISK_PENUH);
  EXPECT_EQ(galat_disk_sistem(std::make_error_code(std::errc::read_only_file_system)), PESAN_DISK_BACA_SAJA);
  EXPECT_EQ(galat_disk_sistem(std::make_error_code(std::errc::permission_denied)), std::nullopt);
  // Words put before it keep the kind; the words alone make no disk failure.
  EXPECT_TRUE(galat_disk(awali("Cadangan gagal: ", *galat_disk_sistem(std::make_error_code(std::errc::no_space_on_device)))));
  EXPECT_FALSE(galat_disk(Galat("Cadangan gagal: " + std::string(PESAN_DISK_PENUH))));
  // A trigger's refusal is its own text, a plain refusal and no database failure.
  auto pemicu = galat_sqlite(SQLITE_CONSTRAINT_TRIGGER, "TOLAK: Stok tidak cukup.");
  EXPECT_EQ(pemicu, "Stok tidak cukup.");
  EXPECT_EQ(pemicu.jenis, JenisGalat::tolak);
  EXPECT_FALSE(gagal_sistem(pemicu));
  // A row not found reads as it always has, and is no failure of the machine.
  auto hilang = galat_tidak_ada("tukang t1 tidak ditemukan");
  EXPECT_EQ(hilang, "Galat database: tukang t1 tidak ditemukan");
  EXPECT_EQ(hilang.jenis, JenisGalat::tidak_ada);
  EXPECT_FALSE(gagal_sistem(hilang));
  EXPECT_TRUE(gagal_sistem(galat_program("x")));
  EXPECT_EQ(galat_sqlite(SQLITE_CONSTRAINT_NOTNULL, "x").jenis, JenisGalat::database);
  EXPECT_EQ(pesan_sqlite(galat_sqlite(SQLITE_CONSTRAINT_NOTNULL, "x")), "x");
}

TEST_F(DbSimpanan, TulisanKeBerkasHanyaBacaBerpesanDisk) {
  {
    Db db = buka();
    ASSERT_TRUE(db.jalankan("CREATE TABLE t(x)"));
  }
  auto ro = Db::buka_baca_saja((dir_ / "a.db").string());
  ASSERT_TRUE(ro) << ro.error();
  auto r = ro->ubah("INSERT INTO t VALUES (1)");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), PESAN_DISK_BACA_SAJA);
  auto j = ro->jalankan("INSERT INTO t VALUES (2)");
  ASSERT_FALSE(j);
  EXPECT_EQ(j.error(), PESAN_DISK_BACA_SAJA);
  // Reading goes on.
  EXPECT_EQ(ro->nilai<int64_t>("SELECT count(*) FROM t").value(), 0);
}

}  // namespace
}  // namespace kestrova
