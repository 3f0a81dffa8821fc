/*
 * Runs buka_database against real SQLite files in a temporary directory and checks the version it
 * reaches, the data it keeps and the messages it refuses with. Each test opens the file through
 * the fixture, calls buka_database, then queries the same connection or compares file bytes. Old
 * or half-migrated files come from two sources: the base schema with a chosen version text, or a
 * step made to fail by atur_gagal_langkah_uji. That step number and the time zone are shared by
 * the whole process, so they have to be put back before another test runs.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "inti/src/lib/db.hpp"
#include "inti/src/lib/skema.hpp"
#include "inti/src/lib/skema_langkah.hpp"
#include "inti/src/lib/tanggal.hpp"

namespace kestrova {
namespace {

// Gives a test its own directory and database path. Db objects live in the test bodies, so they
// are gone before TearDown removes the directory under them.
class BukaDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time in different
    // processes out of each other's files.
    dir_ = std::filesystem::temp_directory_path() /
           ("skema-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    jalur_ = (dir_ / "ruang-kerja.db").string();
  }
  void TearDown() override {
    // 0 means that no step fails. A test that stops early at an ASSERT would otherwise leave its
    // failing step set for the next one.
    atur_gagal_langkah_uji(0);
    std::filesystem::remove_all(dir_);
  }
  // Opens the file without touching the schema; buka_database is left to the caller. The message
  // after EXPECT_TRUE is evaluated only on failure, so error() is not asked of a successful
  // result.
  Db buka() {
    auto d = Db::buka(jalur_);
    EXPECT_TRUE(d) << d.error();
    // ASSERT macros need a void function, so a failed opening is recorded by EXPECT_TRUE and an
    // empty Db is handed back.
    return d ? std::move(*d) : Db();
  }
  // A file as the first release left it: the base schema at version `skema`.
  void buat_versi_1(const std::string& skema) {
    // This connection ends with the helper, so the caller opens the file afresh. A failing ASSERT
    // here leaves the helper but not the calling test.
    Db db = buka();
    ASSERT_TRUE(db.jalankan(SKEMA_DASAR));
    ASSERT_TRUE(db.ubah("INSERT INTO meta(k, v) VALUES ('skema', ?1)", skema));
    ASSERT_TRUE(db.ubah("INSERT INTO meta(k, v) VALUES ('ruang_id', 'lama')"));
  }
  // Reads the main file only, not its "-wal" companion. Callers let their Db go out of scope
  // first, since SQLite normally folds the log into the main file when the last connection closes.
  std::string isi_file() {
    std::ifstream f(jalur_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  static std::string skema(Db& db) {
    // Two levels are unwrapped: whether the query worked, then whether it gave a value. If either
    // is missing the answer is "?", which equals no expected version.
    auto v = db.nilai<std::string>("SELECT v FROM meta WHERE k = 'skema'");
    return v && *v ? **v : "?";
  }
  static bool ada_tabel(Db& db, const char* nama) {
    auto n = db.nilai<int64_t>("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?1", nama);
    return n && *n && **n == 1;
  }
  static int64_t hitung(Db& db, const std::string& sql) {
    auto n = db.nilai<int64_t>(sql);
    EXPECT_TRUE(n) << sql;
    // A count is never negative, so -1 cannot pass for a real result.
    return n && *n ? **n : -1;
  }
  std::filesystem::path dir_;
  std::string jalur_;
};

// An empty file must reach version 53 in one call, with its starting rows and connection settings
// in place. A new step that raises the version or adds such rows changes the numbers expected here
// and in the tests below.
TEST_F(BukaDatabase, FileBaruLangsungVersiTerkini) {
  Db db = buka();
  auto r = buka_database(db);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(skema(db), "53");
  auto id = db.nilai<std::string>("SELECT v FROM meta WHERE k = 'ruang_id'");
  ASSERT_TRUE(id && *id);
  // The shape of a random (version 4) UUID in lower case: the third group starts with 4 and the
  // fourth with 8, 9, a or b.
  EXPECT_TRUE(std::regex_match(**id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
      << **id;
  EXPECT_EQ(hitung(db, "SELECT count(*) FROM peran"), 8);
  EXPECT_EQ(hitung(db, "SELECT count(*) FROM hak"), 104);
  EXPECT_EQ(hitung(db, "SELECT count(*) FROM libur"), 51);
  // SQLite keeps foreign key enforcement per connection, not in the file, so it has to be switched
  // on at each opening.
  EXPECT_EQ(hitung(db, "PRAGMA foreign_keys"), 1);
  auto mode = db.nilai<std::string>("PRAGMA journal_mode");
  ASSERT_TRUE(mode && *mode);
  EXPECT_EQ(**mode, "wal");
  EXPECT_FALSE(db.dalam_transaksi());
}

TEST_F(BukaDatabase, MembukaUlangTidakMengubahApaPun) {
  std::string id;
  {
    Db db = buka();
    ASSERT_TRUE(buka_database(db));
    id = **db.nilai<std::string>("SELECT v FROM meta WHERE k = 'ruang_id'");
  }
  // Taken after the first connection has closed, so that the bytes compared are those at rest.
  const std::string sebelum = isi_file();
  for (int i = 0; i < 2; ++i) {
    Db db = buka();
    auto r = buka_database(db);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(skema(db), "53");
    EXPECT_EQ(**db.nilai<std::string>("SELECT v FROM meta WHERE k = 'ruang_id'"), id);
  }
  // Compared inside EXPECT_TRUE, so a mismatch does not print two binary files.
  EXPECT_TRUE(isi_file() == sebelum);
}

TEST_F(BukaDatabase, VersiLebihBaruDitolakTanpaPerubahan) {
  struct Kasus {
    const char* teks;
    // The version as the message shows it: the parsed number, so "+54" and "0054" both appear as
    // 54.
    const char* disebut;
  };
  const Kasus kasus[] = {{"54", "54"}, {"+54", "54"}, {"0054", "54"},
                         {"9223372036854775807", "9223372036854775807"}};
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.teks);
    // The cases share one test name and so one directory; it is emptied to start each from a new
    // file.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    {
      Db db = buka();
      ASSERT_TRUE(buka_database(db));
      // The file is otherwise a complete version 53 workspace, so the refusal can come only from
      // the stored version.
      ASSERT_TRUE(db.ubah("UPDATE meta SET v = ?1 WHERE k = 'skema'", k.teks));
      ASSERT_TRUE(db.ubah("INSERT INTO meta(k, v) VALUES ('pt.nama', 'CV Maju')"));
    }
    const std::string sebelum = isi_file();
    {
      Db db = buka();
      auto r = buka_database(db);
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), std::string("Database ini dibuat oleh versi Kestrova ERP Zozidazize yang lebih baru (skema ") +
                               k.disebut + ", versi ini skema 53). Pasang versi terbaru.");
      EXPECT_FALSE(db.dalam_transaksi());
    }
    EXPECT_TRUE(isi_file() == sebelum);
  }
}

// How the stored version text is read: what does not parse counts as 1
// (every step runs on a base-schema file), zero and below run every step,
// and a parsed 32 runs none.
TEST_F(BukaDatabase, TeksVersi) {
  struct Kasus {
    const char* teks;
    bool jalan;  // steps 2 to 32 run
  };
  // The two long numbers lie just outside or far beyond the 64-bit range, so they do not parse and
  // count as 1, like "abc". "+-3" carries two signs and " 5" a blank, which are refused too.
  const Kasus kasus[] = {
      {"", true},     {"abc", true},    {"+", true},     {"-", true},
      {" 5", true},   {"5 ", true},     {"1.0", true},   {"+-3", true},
      {"99999999999999999999", true},   {"-9223372036854775809", true},
      {"0", true},    {"-7", true},     {"1", true},     {"+53", false},
      {"53", false},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(std::string("'") + k.teks + "'");
    // The log and shared-memory files go with the database; a log left from the previous case
    // could otherwise be met by the new file.
    std::filesystem::remove(jalur_);
    std::filesystem::remove(jalur_ + "-wal");
    std::filesystem::remove(jalur_ + "-shm");
    buat_versi_1(k.teks);
    Db db = buka();
    auto r = buka_database(db);
    ASSERT_TRUE(r) << r.error();
    // The base schema has no komponen_pt, so its presence tells whether the steps ran.
    EXPECT_EQ(ada_tabel(db, "komponen_pt"), k.jalan);
    // When nothing runs, the version text is not rewritten either: "+53" stays "+53" and does not
    // become "53".
    EXPECT_EQ(skema(db), k.jalan ? "53" : k.teks);
  }
}

TEST_F(BukaDatabase, FileVersi1Dimigrasikan) {
  buat_versi_1("1");
  {
    Db db = buka();
    // Rows are written while the file is still at version 1, so they name base columns only and
    // the later columns must be filled by the migration.
    ASSERT_TRUE(db.jalankan(
        "INSERT INTO proyek(id, nama, dibuat, diubah) VALUES ('p1', 'Jalan desa', '1', '1');"
        "INSERT INTO ahsp(proyek_id, kode, uraian, satuan) VALUES ('p1', 'A.1', 'Galian', 'm3');"));
  }
  Db db = buka();
  auto r = buka_database(db);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(skema(db), "53");
  // Old rows take the defaults of the columns added since, and keep their
  // workspace identity.
  auto p = db.satu("SELECT tahap, jenis FROM proyek WHERE id = 'p1'");
  ASSERT_TRUE(p && *p);
  EXPECT_EQ((**p)["tahap"], "penawaran");
  auto a = db.satu("SELECT sumber, catatan FROM ahsp");
  ASSERT_TRUE(a && *a);
  EXPECT_EQ((**a)["sumber"], "pupr");
  EXPECT_EQ((**a)["catatan"], "");
  EXPECT_EQ(**db.nilai<std::string>("SELECT v FROM meta WHERE k = 'ruang_id'"), "lama");
  EXPECT_EQ(hitung(db, "SELECT count(*) FROM peran"), 8);
}

// A meta table with no version row is an error, unlike a row whose text does not parse, which
// counts as version 1.
TEST_F(BukaDatabase, MetaTanpaVersiGagalTanpaMenulis) {
  {
    Db db = buka();
    ASSERT_TRUE(db.jalankan("CREATE TABLE meta (k TEXT PRIMARY KEY, v TEXT NOT NULL);"
                            "INSERT INTO meta VALUES ('pt.zona', 'WIT');"));
  }
  Db db = buka();
  auto r = buka_database(db);
  ASSERT_FALSE(r);
  EXPECT_FALSE(r.error().empty());
  EXPECT_EQ(hitung(db, "SELECT count(*) FROM sqlite_master"), 2);  // meta and its key index
  EXPECT_EQ(hitung(db, "SELECT count(*) FROM meta"), 1);
}

// What is not a workspace is refused with the library's message and left
// as it was: a file that is no database at all, and a database whose
// tables clash with the base schema.
TEST_F(BukaDatabase, BukanRuangKerjaDitolakUtuh) {
  {
    std::ofstream f(jalur_, std::ios::binary);
    f << std::string(4096, 'x');
  }
  const std::string sampah = isi_file();
  {
    // Opening succeeds even on this file: SQLite reads the header at first use, so the refusal
    // comes from buka_database.
    Db db = buka();
    auto r = buka_database(db);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "file is not a database");
  }
  EXPECT_TRUE(isi_file() == sampah);

  std::filesystem::remove(jalur_);
  {
    Db db = buka();
    ASSERT_TRUE(db.jalankan("CREATE TABLE item (x); INSERT INTO item VALUES (1);"));
  }
  Db db = buka();
  auto r = buka_database(db);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "table item already exists");
  EXPECT_FALSE(db.dalam_transaksi());
  // One entry is the item table made above; nothing of the base schema may stay behind after the
  // clash.
  EXPECT_EQ(hitung(db, "SELECT count(*) FROM sqlite_master"), 1);
  EXPECT_EQ(hitung(db, "SELECT count(*) FROM item"), 1);
}

// With step n failing, the file must rest at n - 1 (10 leaves "9"), and the next opening must go
// on from there to 53.
TEST_F(BukaDatabase, LangkahGagalBerhentiDiVersiSebelumnyaLaluDilanjutkan) {
  for (int n : {2, 4, 10, 11, 16, 23, 24, 25}) {
    SCOPED_TRACE(n);
    std::filesystem::remove(jalur_);
    std::filesystem::remove(jalur_ + "-wal");
    std::filesystem::remove(jalur_ + "-shm");
    atur_gagal_langkah_uji(n);
    {
      Db db = buka();
      auto r = buka_database(db);
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), "kegagalan uji pada langkah " + std::to_string(n));
      EXPECT_EQ(skema(db), std::to_string(n - 1));
      EXPECT_FALSE(db.dalam_transaksi());
    }
    atur_gagal_langkah_uji(0);
    Db db = buka();
    auto r = buka_database(db);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(skema(db), "53");
    // The same count as in a new file, so resuming neither skips nor repeats the steps that add
    // these rows.
    EXPECT_EQ(hitung(db, "SELECT count(*) FROM hak"), 104);
  }
}

TEST_F(BukaDatabase, Langkah10GagalTidakMeninggalkanSisa) {
  atur_gagal_langkah_uji(10);
  Db db = buka();
  ASSERT_FALSE(buka_database(db));
  EXPECT_EQ(skema(db), "9");
  EXPECT_FALSE(ada_tabel(db, "bahan_induk"));
  EXPECT_FALSE(ada_tabel(db, "satuan_beli"));
  EXPECT_EQ(hitung(db, "SELECT count(*) FROM pragma_table_info('mr_baris') WHERE name = 'satuan_beli'"), 0);
  EXPECT_EQ(hitung(db, "SELECT count(*) FROM sqlite_master WHERE name = 'satuan_beli_proyek'"), 0);
}

// A failing SQL statement of a step (here a table that the step creates is
// already there) ends the opening with the library's own message.
TEST_F(BukaDatabase, GalatSqlLangkahMemakaiPesanPustaka) {
  // Stops the file at version 4, so that a kontrak table can be put in the way before step 5
  // creates its own.
  atur_gagal_langkah_uji(5);
  {
    Db db = buka();
    ASSERT_FALSE(buka_database(db));
    ASSERT_TRUE(db.jalankan("CREATE TABLE kontrak (x)"));
  }
  atur_gagal_langkah_uji(0);
  Db db = buka();
  auto r = buka_database(db);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "table kontrak already exists");
  EXPECT_EQ(skema(db), "4");
  EXPECT_FALSE(ada_tabel(db, "rap_harga"));
}

// Lines written before purchase units existed read as bought in their own
// unit once step 10 has run.
TEST_F(BukaDatabase, Langkah10MengisiSatuanBeli) {
  atur_gagal_langkah_uji(10);
  {
    Db db = buka();
    ASSERT_FALSE(buka_database(db));
    ASSERT_EQ(skema(db), "9");
    // Parent rows come before their lines, as foreign keys require: proyek, then mr, then
    // mr_baris, and likewise for the other three.
    auto r = db.jalankan(R"(
      INSERT INTO proyek(id, nama, dibuat, diubah) VALUES ('p1', 'Gedung', '1', '1');
      INSERT INTO mr(id, proyek_id, nomor, tanggal, pembuat_id, pembuat, dibuat) VALUES ('mr1', 'p1', 'MR-1', '2026-01-05', 'u', 'A', '1');
      INSERT INTO mr_baris(id, mr_id, urut, kunci, nama, satuan, jumlah) VALUES ('mb1', 'mr1', 1, 'semen', 'Semen', 'zak', 40);
      INSERT INTO po(id, proyek_id, nomor, tanggal, pembuat_id, pembuat, dibuat) VALUES ('po1', 'p1', 'PO-1', '2026-01-06', 'u', 'A', '1');
      INSERT INTO po_baris(id, po_id, urut, kunci, nama, satuan, jumlah, harga) VALUES ('pb1', 'po1', 1, 'semen', 'Semen', 'zak', 40, 65000);
      INSERT INTO terima(id, proyek_id, po_id, tanggal, pembuat_id, pembuat, dibuat) VALUES ('t1', 'p1', 'po1', '2026-01-07', 'u', 'A', '1');
      INSERT INTO terima_baris(id, terima_id, kunci, nama, satuan, jumlah) VALUES ('tb1', 't1', 'semen', 'Semen', 'zak', 38.5);
      INSERT INTO pakai(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat) VALUES ('k1', 'p1', '2026-01-08', 'u', 'A', '1');
      INSERT INTO pakai_baris(id, pakai_id, kunci, nama, satuan, jumlah) VALUES ('kb1', 'k1', 'semen', 'Semen', 'zak', 12);
    )");
    ASSERT_TRUE(r) << r.error();
  }
  atur_gagal_langkah_uji(0);
  Db db = buka();
  ASSERT_TRUE(buka_database(db));
  struct Kasus {
    const char* tabel;
    double jumlah;
  };
  // With a factor of 1 the bought amount equals the stored one; 38.5 shows that fractions survive.
  for (auto [tabel, jumlah] : {Kasus{"mr_baris", 40}, Kasus{"po_baris", 40},
                               Kasus{"terima_baris", 38.5}, Kasus{"pakai_baris", 12}}) {
    // SQL parameters cannot stand for a table name, so it is joined into the text.
    auto b = db.satu(std::string("SELECT satuan_beli, jumlah_beli, faktor FROM ") + tabel);
    ASSERT_TRUE(b && *b) << tabel;
    EXPECT_EQ((**b)["satuan_beli"], "zak") << tabel;
    EXPECT_EQ((**b)["jumlah_beli"], jumlah) << tabel;
    EXPECT_EQ((**b)["faktor"], 1.0) << tabel;
  }
}

TEST_F(BukaDatabase, ZonaDariPengaturanPerusahaan) {
  // The zone belongs to the process, so the test starts from a known one.
  atur_zona("WIB");
  {
    Db db = buka();
    ASSERT_TRUE(buka_database(db));
    EXPECT_EQ(zona_jam(), 7);
    // Written after the opening, so it takes effect at the next one.
    ASSERT_TRUE(db.ubah("INSERT INTO meta(k, v) VALUES ('pt.zona', 'WITA')"));
  }
  {
    Db db = buka();
    ASSERT_TRUE(buka_database(db));
    EXPECT_EQ(zona_jam(), 8);
    ASSERT_TRUE(db.ubah("DELETE FROM meta WHERE k = 'pt.zona'"));
  }
  {
    // Without the setting the zone stays as it was.
    Db db = buka();
    ASSERT_TRUE(buka_database(db));
    EXPECT_EQ(zona_jam(), 8);
  }
  atur_zona("WIB");
}

}  // namespace
}  // namespace kestrova
