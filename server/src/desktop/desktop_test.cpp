// The window-only operations in-process: file names in the Downloads
// folder, the firewall status read from a fake PowerShell, and a restore
// that fails half-way.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>

#include "inti/src/lib/base64.hpp"
#include "inti/src/lib/skema.hpp"
#include "inti/src/lib/skema_langkah.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "server/src/desktop/desktop.hpp"
#include "server/src/desktop/firewall.hpp"
#include "server/src/lib/cadangan.hpp"
#include "server/src/lib/platform.hpp"

using namespace kestrova;
namespace fs = std::filesystem;

namespace {

// Runs the desktop, firewall and backup functions directly, with real files and real SQLite
// databases but without a window or PowerShell. FolderUji gives a test its own folder and removes
// it afterwards; PelariPalsu plays back prepared PowerShell results; PulihkanUji adds a live
// workspace whose marker row tells whether its data was replaced. Restore tests build a backup
// file, pass it to cadangan_pulihkan and then look at the answer, the marker and what was left on
// disk. Environment variables, the clock and the time zone are shared by the whole process, so
// tests that change them must run one at a time.
struct FolderUji {
  fs::path p;
  explicit FolderUji(const std::string& nama)
      : p(fs::temp_directory_path() / (nama + "-" + std::to_string(getpid()))) {
    // An earlier run with the same process number may have left its folder behind; its files would
    // count as taken names here.
    fs::remove_all(p);
    fs::create_directories(p);
  }
  ~FolderUji() { fs::remove_all(p); }
};

TEST(NamaBerkas, Dibersihkan) {
  // Each pair is the name given and the name expected. Letters outside ASCII pass unchanged, and a
  // control character of two bytes becomes a single "_".
  std::pair<std::string, std::string> kasus[] = {
      {"Laporan:Mei?.xlsx", "Laporan_Mei_.xlsx"},
      {".htaccess", "htaccess"},
      {"...", "berkas"},
      {"   ", "berkas"},
      {"", "berkas"},
      {"a\tb.txt", "a_b.txt"},
      {"a\xc2\x85" "b", "a_b"},                 // U+0085 is a control character
      {"تقرير 报告.pdf", "تقرير 报告.pdf"},
      {"../../etc/passwd", "passwd"},           // only the last part of a path
      {"C:\\Users\\x\\rab.xlsx", "rab.xlsx"},
      {" \xe2\x80\x83nama.txt. ", "nama.txt"},  // Unicode blank, dots at the end
  };
  for (auto& [masuk, harap] : kasus) EXPECT_EQ(bersihkan_nama_berkas(masuk), harap) << masuk;
  std::string panjang(190, 'a');
  // 190 letters and ".xlsx" make 195 characters; the first 150 are kept, so the extension falls
  // outside the cut.
  EXPECT_EQ(bersihkan_nama_berkas(panjang + ".xlsx"), std::string(150, 'a'));
  std::string huruf;
  for (int i = 0; i < 160; ++i) huruf += "é";
  // "é" takes two bytes in UTF-8, so the 150 characters kept out of 160 are 300 bytes.
  EXPECT_EQ(bersihkan_nama_berkas(huruf).size(), 300u);  // characters, not bytes
}

TEST(SimpanKeUnduhan, NamaKembarDiberiNomor) {
  FolderUji f("uji-unduhan");
  // The variable puts the test's folder in place of the user's own Downloads folder; it is unset
  // again at the end.
  setenv("KESTROVA_UNDUHAN", f.p.c_str(), 1);
  EXPECT_EQ(fs::path(*simpan_ke_unduhan("a.b.c", "1")).filename(), "a.b.c");
  EXPECT_EQ(fs::path(*simpan_ke_unduhan("a.b.c", "2")).filename(), "a.b (2).c");
  EXPECT_EQ(fs::path(*simpan_ke_unduhan("a.b.c", "3")).filename(), "a.b (3).c");
  // Checks that the second save went into its own file, not just that its name was right.
  std::ifstream in(f.p / "a.b (2).c");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "2");
  // For this user only, whatever the umask.
  const mode_t umask_lama = ::umask(022);
  auto ekspor = simpan_ke_unduhan("pph23.csv", "npwp");
  ::umask(umask_lama);
  ASSERT_TRUE(ekspor) << ekspor.error();
  // Under umask 022 an ordinary new file would be readable by others; exactly read and write for
  // the owner is expected.
  EXPECT_EQ(fs::status(*ekspor).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  // A link under the name is never written through: the next free name is.
  fs::create_symlink(f.p / "a.b.c", f.p / "tautan.txt");
  // The link itself counts as a taken name, so the number goes up and the file it points to, read
  // next, still holds "1".
  EXPECT_EQ(fs::path(*simpan_ke_unduhan("tautan.txt", "x")).filename(), "tautan (2).txt");
  std::ifstream asal(f.p / "a.b.c");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(asal)), {}), "1");
  // The 998th copy is the last.
  for (int i = 4; i <= 998; ++i) std::ofstream(f.p / ("x (" + std::to_string(i) + ")"));
  // With "x", "x (2)" and "x (3)" added to numbers 4 to 998, all 998 names that simpan_ke_unduhan
  // tries are taken.
  std::ofstream(f.p / "x");
  std::ofstream(f.p / "x (2)");
  std::ofstream(f.p / "x (3)");
  auto penuh = simpan_ke_unduhan("x", "");
  ASSERT_FALSE(penuh);
  EXPECT_EQ(penuh.error(), "Terlalu banyak berkas bernama sama di folder Unduhan.");

  setenv("KESTROVA_UNDUHAN", (f.p / "tidak-ada").c_str(), 1);
  // The folder does not exist, so open fails with something other than EEXIST and the search for a
  // free name stops at the first try. The folder is not created.
  auto gagal = simpan_ke_unduhan("y.txt", "");
  ASSERT_FALSE(gagal);
  // Only the beginning is compared, because the system's own error text follows it.
  EXPECT_TRUE(gagal.error().starts_with("Gagal menyimpan ke " + (f.p / "tidak-ada").string() + ": "));
  unsetenv("KESTROVA_UNDUHAN");
}

TEST(BukaDiExplorer, HanyaDiDalamFolderUnduhan) {
  FolderUji f("uji-buka");
  fs::create_directories(f.p / "Unduhan");
  std::ofstream(f.p / "luar.txt") << "x";
  // The link lies inside the folder but its target lies outside, so comparing the path as written
  // would let it through.
  fs::create_symlink(f.p / "luar.txt", f.p / "Unduhan" / "tautan.txt");
  setenv("KESTROVA_UNDUHAN", (f.p / "Unduhan").c_str(), 1);
  // A way out by "..", a plain path outside, a link leading out, a missing file and no path. The
  // same message for them does not reveal whether a file outside exists.
  for (std::string j : {(f.p / "Unduhan" / ".." / "luar.txt").string(), (f.p / "luar.txt").string(),
                        (f.p / "Unduhan" / "tautan.txt").string(), (f.p / "Unduhan" / "tidak-ada.txt").string(),
                        std::string()}) {
    auto r = buka_di_explorer(j);
    ASSERT_FALSE(r) << j;
    EXPECT_EQ(r.error(), "Berkas tidak ditemukan di folder Unduhan.");
  }
  unsetenv("KESTROVA_UNDUHAN");
}

TEST(Base64, KetatDenganIsian) {
  EXPECT_EQ(base64_dekode("aGFsbw=="), "halo");
  EXPECT_EQ(base64_dekode(""), "");
  // Refused in turn: a length that is no multiple of four, missing padding, a line break inside, a
  // stray character after the padding, and the URL form of the alphabet with "-" and "_".
  for (std::string salah : {"abc", "aGFsbw", "aGFs\nbw==", "aGFsbw=!", "a-_b"}) EXPECT_FALSE(base64_dekode(salah)) << salah;
  EXPECT_EQ(base64_enkode("halo"), "aGFsbw==");
}

// Results are handed out from the front of `balasan`, one a call, so a test lists them in the
// order the code will ask. With none left, the call fails as if PowerShell could not be started.
class PelariPalsu : public PelariPowershell {
 public:
  bool ada = true;
  std::vector<HasilProses> balasan;
  std::vector<std::vector<std::string>> dipanggil;
  bool tersedia() const override { return ada; }
  Bantu<HasilProses> jalankan(const std::vector<std::string>& a) override {
    // Recorded before the reply is looked up, so a call that fails is counted too.
    dipanggil.push_back(a);
    if (balasan.empty()) return std::unexpected(std::string("tidak bisa dijalankan"));
    auto h = balasan.front();
    balasan.erase(balasan.begin());
    return h;
  }
};

TEST(Firewall, SkripMemakaiJalurBerkutip) {
  std::string prog = "/opt/O'Neil/kestrova-erp";
  // Inside a PowerShell string in single quotes a quote is written twice; left single, the one in
  // this path would end the string early.
  EXPECT_EQ(kutip_powershell(prog), "/opt/O''Neil/kestrova-erp");
  EXPECT_TRUE(skrip_status_firewall(prog).starts_with("$p='/opt/O''Neil/kestrova-erp'; @(Get-NetFirewallApplicationFilter"));
  EXPECT_TRUE(skrip_status_firewall(prog).ends_with("profil=\"$($_.Profile)\"} }) | ConvertTo-Json -Compress"));
  std::string e = skrip_elevasi_firewall(prog);
  EXPECT_TRUE(e.starts_with("try { Start-Process powershell -Verb RunAs -Wait -WindowStyle Hidden -ArgumentList "
                            "'-NoProfile','-ExecutionPolicy','Bypass','-EncodedCommand','"));
  // Exit code 5 is how the script reports that the elevated process could not be started;
  // IzinkanDitolakAtauSelesai plays that code back.
  EXPECT_TRUE(e.ends_with("'; exit 0 } catch { exit 5 }"));
  // Two characters become four bytes, low byte first. The length is given because the text holds
  // zero bytes and would otherwise end at the first. PowerShell's -EncodedCommand takes base64 of
  // this encoding.
  EXPECT_EQ(utf16le("aé"), std::string("a\0\xe9\0", 4));
}

TEST(Firewall, StatusDariKeluaranPowershell) {
  auto aturan = [](std::string aktif, std::string tindakan, std::string profil) {
    // PowerShell's values arrive as text, so an enabled rule holds "True" and not a JSON true.
    return json{{"nama", "r"}, {"aktif", aktif}, {"tindakan", tindakan}, {"profil", profil}};
  };
  // A rule allowing only the Public profile does not count as permission, a block wins over an
  // allow beside it, and a disabled block is passed over. A single rule comes as a bare object and
  // several as an array, as ConvertTo-Json writes them.
  struct Kasus {
    std::string keluar;
    bool blokir, izin;
    std::string awal_pesan;
  } kasus[] = {
      {"  \r\n", false, false, "Belum ada aturan"},
      {aturan("True", "Allow", "Domain, Private").dump(), false, true, "Firewall Windows mengizinkan"},
      {aturan("True", "Allow", "Public").dump(), false, false, "Belum ada aturan"},
      {json::array({aturan("True", "Block", "Any"), aturan("True", "Allow", "Private")}).dump(), true, false,
       "Firewall Windows MEMBLOKIR"},
      {json::array({aturan("False", "Block", "Any"), aturan("True", "Allow", "Any")}).dump(), false, true,
       "Firewall Windows mengizinkan"},
  };
  for (auto& k : kasus) {
    PelariPalsu p;
    p.balasan.push_back({k.keluar, "", 0});
    json s = status_firewall(p, "/x");
    EXPECT_EQ(s["didukung"], true);
    EXPECT_EQ(s["blokir"], k.blokir) << k.keluar;
    EXPECT_EQ(s["izin"], k.izin) << k.keluar;
    EXPECT_TRUE(s["pesan"].get<std::string>().starts_with(k.awal_pesan)) << s.dump();
    // Even when the output held a single object, the report gives the rules as an array.
    EXPECT_TRUE(s["aturan"].is_array());
    // One status takes one call; a second would find the fake's list empty and fail.
    ASSERT_EQ(p.dipanggil.size(), 1u);
    EXPECT_EQ(p.dipanggil[0], (std::vector<std::string>{"-Command", skrip_status_firewall("/x")}));
  }
  PelariPalsu aneh;
  // Output that is not JSON is quoted in the error, but only its first 120 of 200 characters.
  aneh.balasan.push_back({std::string(200, 'z'), "", 0});
  json s = status_firewall(aneh, "/x");
  EXPECT_EQ(s, json({{"didukung", true}, {"galat", "Keluaran tidak dikenali: " + std::string(120, 'z')}, {"program", "/x"}}));
  PelariPalsu rusak;
  // PowerShell is present but fails to run: still `didukung`, with the runner's own error passed
  // on.
  EXPECT_EQ(status_firewall(rusak, "/x"), json({{"didukung", true}, {"galat", "tidak bisa dijalankan"}}));
  PelariPalsu tiada;
  // Without PowerShell the status says it is not supported, and asking to allow the program is
  // refused.
  tiada.ada = false;
  EXPECT_EQ(status_firewall(tiada, "/x")["didukung"], false);
  EXPECT_FALSE(izinkan_firewall(tiada, "/x"));
}

TEST(Firewall, IzinkanDitolakAtauSelesai) {
  PelariPalsu tolak;
  tolak.balasan.push_back({"", "", 5});
  auto r = izinkan_firewall(tolak, "/x");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Izin administrator dibatalkan. Aturan firewall belum diubah.");
  // After a refusal the status is not asked for, since nothing changed.
  EXPECT_EQ(tolak.dipanggil.size(), 1u);

  PelariPalsu ok;
  ok.balasan.push_back({"", "", 0});
  // The second reply answers the status query that follows the elevated script; the result comes
  // from that query, not from the script's exit code.
  ok.balasan.push_back({json{{"nama", "r"}, {"aktif", "True"}, {"tindakan", "Allow"}, {"profil", "Private"}}.dump(), "", 0});
  auto s = izinkan_firewall(ok, "/x");
  ASSERT_TRUE(s);
  EXPECT_EQ((*s)["izin"], true);
  ASSERT_EQ(ok.dipanggil.size(), 2u);
  EXPECT_EQ(ok.dipanggil[0][1], skrip_elevasi_firewall("/x"));
}

// A backup that cannot be copied in (its page size differs from the live
// file in WAL mode) leaves the workspace as it was.
TEST(Pulihkan, GagalDiTengahMengembalikanDataSebelumnya) {
  FolderUji f("uji-pulih");
  KeadaanServer k;
  k.jalur_db = (f.p / "ruang-kerja.db").string();
  k.db = *Db::buka(k.jalur_db);
  ASSERT_TRUE(buka_database(k.db));
  // The marker exists only in the live workspace, so finding it later shows that its data is in
  // place.
  ASSERT_TRUE(k.db.ubah("INSERT INTO meta(k, v) VALUES ('uji.penanda', 'asli')"));

  std::string lain = (f.p / "lain.db").string();
  {
    auto d = *Db::buka(lain);
    // The page size must be set before the first table is made. `meta` is declared with its types
    // and keys; the bare `meta(k, v)` of a later test counts as a foreign object.
    ASSERT_TRUE(d.jalankan("PRAGMA page_size = 1024; CREATE TABLE meta (k TEXT PRIMARY KEY, v TEXT NOT NULL); "
                           "INSERT INTO meta VALUES ('skema', '23'); VACUUM;"));
  }
  Jawaban j = cadangan_pulihkan(k, json{{"jalur", lain}});
  // The refusal comes from SQLite's own copying. Where it succeeds there is no failure to look at,
  // so the test is skipped, not failed.
  if (j.status == 200) GTEST_SKIP() << "this SQLite copies across page sizes";
  EXPECT_EQ(j.status, 422);
  std::string galat = json::parse(j.isi)["galat"];
  EXPECT_TRUE(galat.starts_with("Pemulihan gagal: ")) << galat;
  // The message must also say where the safety copy lies, so the user can find the data.
  EXPECT_NE(galat.find(" — data sebelum pemulihan aman di "), std::string::npos);
  EXPECT_EQ(k.db.nilai<std::string>("SELECT v FROM meta WHERE k = 'uji.penanda'").value(), "asli");
  EXPECT_EQ(k.db.nilai<std::string>("PRAGMA integrity_check").value(), "ok");

  // Copied in, but the old file cannot be migrated: the safety copy goes back.
  std::string tua = (f.p / "tua.db").string();
  {
    auto d = *Db::buka(tua);
    // The file says schema 5 but has no table besides `meta`, so the copy succeeds and the
    // migration steps that follow fail.
    ASSERT_TRUE(d.jalankan("CREATE TABLE meta (k TEXT PRIMARY KEY, v TEXT NOT NULL); INSERT INTO meta VALUES ('skema', '5');"));
  }
  j = cadangan_pulihkan(k, json{{"jalur", tua}});
  EXPECT_EQ(j.status, 422);
  EXPECT_TRUE(json::parse(j.isi)["galat"].get<std::string>().starts_with("Migrasi setelah pemulihan gagal: ")) << j.isi;
  EXPECT_EQ(k.db.nilai<std::string>("SELECT v FROM meta WHERE k = 'uji.penanda'").value(), "asli");
  // 53 is the current schema number. It has to move with a new schema step, as does the 54 below,
  // which must stay one higher.
  EXPECT_EQ(k.db.nilai<std::string>("SELECT v FROM meta WHERE k = 'skema'").value(), "53");

  // A newer schema is refused before anything is touched.
  {
    auto d = *Db::buka(lain);
    ASSERT_TRUE(d.ubah("UPDATE meta SET v = '54' WHERE k = 'skema'"));
  }
  j = cadangan_pulihkan(k, json{{"jalur", lain}});
  EXPECT_EQ(json::parse(j.isi)["galat"], "Cadangan dibuat versi aplikasi yang lebih baru (skema 54). Perbarui aplikasi dulu.");
}

// A live workspace with a marker, and backups made beside it.
struct PulihkanUji {
  // Declared before `k` and so destroyed after it: the database is closed before its folder is
  // removed.
  FolderUji f{"uji-pulih-asing"};
  KeadaanServer k;
  // Uploads are copied into a temporary folder of this test alone.
  std::optional<std::string> tmpdir_lama;
  PulihkanUji() {
    // Remembered only if it was set, so that the destructor can tell restoring a value from
    // removing the variable.
    if (const char* t = std::getenv("TMPDIR")) tmpdir_lama = t;
    fs::create_directories(f.p / "tmp");
    setenv("TMPDIR", (f.p / "tmp").c_str(), 1);
    k.jalur_db = (f.p / "ruang-kerja.db").string();
    k.db = *Db::buka(k.jalur_db);
    // EXPECT rather than ASSERT, here and in `cadangan`: a failing ASSERT does a plain return,
    // which a constructor or a function with a result cannot contain.
    EXPECT_TRUE(buka_database(k.db));
    EXPECT_TRUE(k.db.ubah("INSERT INTO meta(k, v) VALUES ('uji.penanda', 'asli')"));
  }
  // A backup of the current schema, then `tambahan` run on it.
  std::string cadangan(const std::string& nama, std::string_view tambahan) {
    std::string jalur = (f.p / nama).string();
    auto d = *Db::buka(jalur);
    EXPECT_TRUE(buka_database(d));
    // Leaves WAL mode so that the whole backup sits in one file; isi_berkas reads just that file
    // for an upload.
    EXPECT_TRUE(d.jalankan("PRAGMA journal_mode = DELETE"));
    EXPECT_TRUE(d.jalankan(tambahan)) << tambahan;
    return jalur;
  }
  std::string penanda() { return k.db.nilai<std::string>("SELECT v FROM meta WHERE k = 'uji.penanda'")->value_or(""); }
  // A restore puts a safety copy in this folder before it touches the workspace. A missing or
  // empty folder therefore shows that it stopped earlier.
  bool ada_pengaman() { return fs::exists(folder_cadangan(k.jalur_db)) && !fs::is_empty(folder_cadangan(k.jalur_db)); }
  bool tmp_kosong() { return fs::is_empty(f.p / "tmp"); }
  ~PulihkanUji() {
    if (tmpdir_lama) setenv("TMPDIR", tmpdir_lama->c_str(), 1);
    else unsetenv("TMPDIR");
  }
};

std::string isi_berkas(const std::string& jalur) {
  std::ifstream in(jalur, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A backup that brings schema objects of its own is refused before the
// workspace is touched, whether it comes by path or as an upload; the lock
// is free again and the upload's temporary copy is gone.
TEST(Pulihkan, ObjekSkemaAsingDitolak) {
  PulihkanUji u;
  const std::string awal = "Berkas bukan cadangan Kestrova ERP Zozidazize (berisi objek yang tidak dibuat aplikasi ini: ";
  // `harap` is the list of objects that the message names, each with its kind. With five foreign
  // tables three are named and the rest counted: "dan 2 lainnya".
  struct Kasus {
    const char* nama;
    std::string_view sql;
    std::string harap;
  } kasus[] = {
      {"naik.db",
       "CREATE TRIGGER naik_peran AFTER INSERT ON catatan BEGIN "
       "INSERT OR IGNORE INTO pengguna_peran(pengguna_id, peran) SELECT id, 'direktur' FROM pengguna; END",
       "trigger naik_peran"},
      {"tampilan.db", "CREATE VIEW ringkas AS SELECT count(*) FROM proyek", "view ringkas"},
      {"tabel.db", "CREATE TABLE tambahan(x)", "table tambahan"},
      {"indeks.db", "CREATE INDEX proyek_nama ON proyek(nama)", "index proyek_nama"},
      // One of our names with another definition.
      {"indeks_lain.db", "DROP INDEX item_proyek; CREATE INDEX item_proyek ON item(uraian)", "index item_proyek"},
      {"banyak.db",
       "CREATE TABLE a1(x); CREATE TABLE a2(x); CREATE TABLE a3(x); CREATE TABLE a4(x); CREATE TABLE a5(x)",
       "table a1, table a2, table a3 dan 2 lainnya"},
  };
  for (const auto& c : kasus) {
    std::string jalur = u.cadangan(c.nama, c.sql);
    // The same file goes in once by its path and once as base64, as the two ways have different
    // clean-up.
    for (json args : {json{{"jalur", jalur}}, json{{"data", base64_enkode(isi_berkas(jalur))}}}) {
      Jawaban j = cadangan_pulihkan(u.k, args);
      EXPECT_EQ(j.status, 422) << c.nama;
      EXPECT_EQ(json::parse(j.isi)["galat"], awal + c.harap + ").") << c.nama;
      EXPECT_EQ(u.penanda(), "asli");
      EXPECT_FALSE(u.ada_pengaman()) << c.nama;
      EXPECT_TRUE(u.tmp_kosong()) << c.nama;
      // Fails if the refused restore returned while still holding the database lock. Unlocked at
      // once, because the next round's restore needs it.
      ASSERT_TRUE(u.k.db_kunci.try_lock());
      u.k.db_kunci.unlock();
    }
  }
  // Nothing of the trigger or the view reached the workspace.
  EXPECT_EQ(u.k.db.nilai<int64_t>("SELECT count(*) FROM sqlite_schema WHERE name IN ('naik_peran', 'ringkas')")
                ->value_or(-1),
            0);
}

// A `meta` that is an endless recursive view is no `meta` table: refused at
// once, the view never read, the workspace lock free again.
TEST(Pulihkan, MetaSebagaiViewTanpaUjung) {
  PulihkanUji u;
  std::string jalur = (u.f.p / "loop.db").string();
  {
    auto d = *Db::buka(jalur);
    // The inner query counts up without end and `n < 0` is never true, so reading a single row
    // would not return. The restore has to tell from the schema that `meta` is a view.
    ASSERT_TRUE(d.jalankan(
        "CREATE VIEW meta(k, v) AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
        "SELECT 'skema', '23' FROM r WHERE n < 0"));
  }
  for (json args : {json{{"jalur", jalur}}, json{{"data", base64_enkode(isi_berkas(jalur))}}}) {
    // Were the view read, this call would hang instead of failing.
    Jawaban j = cadangan_pulihkan(u.k, args);
    EXPECT_EQ(j.status, 422);
    EXPECT_EQ(json::parse(j.isi)["galat"], "Berkas bukan cadangan Kestrova ERP Zozidazize (tabel meta tidak ada).");
    EXPECT_TRUE(u.tmp_kosong());
    ASSERT_TRUE(u.k.db_kunci.try_lock());
    u.k.db_kunci.unlock();
  }
  EXPECT_EQ(u.penanda(), "asli");
}

// A file's own checks come before the foreign-object check: a file that is
// no backup at all, or one of a newer version, is told so, whatever other
// objects it holds.
TEST(Pulihkan, PemeriksaanCadanganSebelumObjekAsing) {
  PulihkanUji u;
  // The first three files hold a foreign object too, yet get the message of the earlier check.
  // Only "asing.db", with a schema number that is not too new, reaches the object check. An empty
  // `meta` is reported like a missing one.
  struct Kasus {
    const char* nama;
    std::string_view sql;
    std::string harap;
  } kasus[] = {
      {"lain.db", "CREATE TABLE lain(x); INSERT INTO lain VALUES (1); CREATE VIEW lihat AS SELECT x FROM lain",
       "Berkas bukan cadangan Kestrova ERP Zozidazize (tabel meta tidak ada)."},
      {"meta_kosong.db", "CREATE TABLE meta(k, v); CREATE TABLE lain(x)",
       "Berkas bukan cadangan Kestrova ERP Zozidazize (tabel meta tidak ada)."},
      {"baru.db", "CREATE TABLE meta(k, v); INSERT INTO meta VALUES ('skema', '99'); CREATE TABLE lain(x)",
       "Cadangan dibuat versi aplikasi yang lebih baru (skema 99). Perbarui aplikasi dulu."},
      {"asing.db", "CREATE TABLE meta(k, v); INSERT INTO meta VALUES ('skema', '23'); CREATE TABLE lain(x)",
       "Berkas bukan cadangan Kestrova ERP Zozidazize (berisi objek yang tidak dibuat aplikasi ini: table meta, "
       "table lain)."},
  };
  for (const auto& c : kasus) {
    std::string jalur = (u.f.p / c.nama).string();
    {
      auto d = *Db::buka(jalur);
      // Set before the tables are made, so the file has no WAL beside it when the restore opens
      // it.
      ASSERT_TRUE(d.jalankan("PRAGMA journal_mode = DELETE"));
      ASSERT_TRUE(d.jalankan(c.sql)) << c.sql;
    }
    Jawaban j = cadangan_pulihkan(u.k, json{{"jalur", jalur}});
    EXPECT_EQ(j.status, 422) << c.nama;
    EXPECT_EQ(json::parse(j.isi)["galat"], c.harap) << c.nama;
    EXPECT_FALSE(u.ada_pengaman()) << c.nama;
  }
  EXPECT_EQ(u.penanda(), "asli");
}

// A backup written by an earlier schema version holds only objects that
// version made: it is recognised as ours, restored and migrated.
// A backup keeps the sessions and known devices of its day, among them a
// device whose password has changed since: after the restore neither
// counts, the backup's nor the workspace's.
TEST(Pulihkan, SesiDanPerangkatDilupakan) {
  PulihkanUji u;
  // The same account, session and device go into both databases, so a row left over from either
  // side would show in the counts.
  constexpr std::string_view AKUN =
      "INSERT INTO pengguna(id, nama, login, sandi, aktif, dibuat, diubah) VALUES ('u1', 'Budi', 'budi', 'x', 1, '0', '0');"
      "INSERT INTO sesi(token_hash, pengguna_id, dibuat, terakhir, perangkat_id) VALUES ('s1', 'u1', '0', '0', 'p1');"
      "INSERT INTO perangkat_dikenal(token_hash, pengguna_id, dibuat, terakhir, id) VALUES ('t1', 'u1', '0', '0', 'p1');";
  const std::string jalur = u.cadangan("hari-itu.db", AKUN);
  ASSERT_TRUE(u.k.db.jalankan(AKUN));
  Jawaban j = cadangan_pulihkan(u.k, json{{"jalur", jalur}});
  ASSERT_EQ(j.status, 200) << j.isi;
  for (const char* tabel : {"sesi", "perangkat_dikenal"})
    EXPECT_EQ(u.k.db.nilai<int64_t>(std::string("SELECT count(*) FROM ") + tabel).value(), 0) << tabel;
  // The account itself stays: the restore empties sessions and devices, not the users they belong
  // to.
  EXPECT_EQ(u.k.db.nilai<int64_t>("SELECT count(*) FROM pengguna").value(), 1);
}

TEST(Pulihkan, CadanganVersiLamaDiterima) {
  PulihkanUji u;
  std::string jalur = (u.f.p / "versi5.db").string();
  {
    auto d = *Db::buka(jalur);
    ASSERT_TRUE(d.jalankan(SKEMA_DASAR));
    // Builds the file as version 5 had it: the base schema and steps 1 to 5, without the later
    // ones. The schema number is then written by hand, since buka_database would bring the file up
    // to date.
    for (const auto& l : langkah_awal())
      if (l.nomor <= 5) ASSERT_TRUE(d.jalankan(l.sql)) << l.nomor;
    ASSERT_TRUE(d.jalankan("INSERT INTO meta(k, v) VALUES ('skema', '5'), ('uji.penanda', 'cadangan')"));
  }
  Jawaban j = cadangan_pulihkan(u.k, json{{"jalur", jalur}});
  ASSERT_EQ(j.status, 200) << j.isi;
  EXPECT_EQ(json::parse(j.isi)["hasil"]["skema_asal"], 5);
  // The backup's marker says "cadangan" and the workspace's "asli", so this value shows that the
  // backup's data arrived.
  EXPECT_EQ(u.penanda(), "cadangan");
  EXPECT_EQ(u.k.db.nilai<std::string>("SELECT v FROM meta WHERE k = 'skema'").value(), "53");

  // And a backup of today's schema, as the program writes one.
  auto buat = buat_cadangan(u.k.db, (u.f.p / "simpan").string(), "Cadangan-Kestrova-ERP");
  ASSERT_TRUE(buat) << buat.error();
  // A file written by buat_cadangan must pass the foreign-object check, here as an upload.
  j = cadangan_pulihkan(u.k, json{{"data", base64_enkode(isi_berkas(*buat))}});
  EXPECT_EQ(j.status, 200) << j.isi;
  EXPECT_TRUE(u.tmp_kosong());
}

// An older backup whose account sums were kept in floating point comes back
// with sums made again from its vouchers, to the sen.
TEST(Pulihkan, CadanganLamaJumlahRekeningDariBarisnya) {
  PulihkanUji u;
  std::string jalur = (u.f.p / "versi30.db").string();
  {
    auto d = *Db::buka(jalur);
    // SQLite leaves foreign keys off for a new connection unless told otherwise; without them,
    // deleting the project below would not carry its voucher along.
    ASSERT_TRUE(d.jalankan("PRAGMA journal_mode = DELETE; PRAGMA foreign_keys = ON"));
    ASSERT_TRUE(d.jalankan(SKEMA_DASAR));
    for (auto daftar : {langkah_awal(), langkah_akhir()})
      for (const auto& l : daftar)
        if (l.nomor <= 30) {
          // A step may have SQL and also a function in `kerja`; the function runs after the SQL,
          // and both must succeed.
          ASSERT_TRUE(d.jalankan(l.sql)) << l.nomor;
          if (l.kerja) ASSERT_TRUE(l.kerja(d)) << l.nomor;
        }
    // One voucher of 100000000000000 comes first, then 400 of 0.01, then the large one goes with
    // its project. Near that size doubles lie 1/64 apart, so adding 0.01 to a running sum raises
    // it by 0.015625: 400 times makes 6.25, not 4.
    ASSERT_TRUE(d.jalankan(R"sql(
      INSERT INTO meta(k, v) VALUES ('skema', '30'), ('ruang_id', '00000000-0000-4000-8000-000000000000');
      INSERT INTO proyek(id, nama, dibuat, diubah) VALUES ('P1', 'Gedung', '0', '0');
      INSERT INTO rekening(id, nama, jenis, saldo_awal, dibuat) VALUES ('R1', 'Bank', 'bank', 0, '0');
      INSERT INTO kas(id, arah, rekening_id, tanggal, nilai, kategori, proyek_id, status, dibuat)
        VALUES ('K1', 'masuk', 'R1', '2026-01-05', 100000000000000, 'termin', 'P1', 'dibayar', '0');
      WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)
        INSERT INTO kas(id, arah, rekening_id, tanggal, nilai, kategori, status, dibuat)
        SELECT 'S' || i, 'masuk', 'R1', '2026-01-06', 0.01, 'lain', 'dibayar', '0' FROM n;
      DELETE FROM proyek WHERE id = 'P1';
    )sql"));
    // Checks the starting point: if the old sum were already right, the test would prove nothing
    // about making it again.
    ASSERT_NE(d.nilai<double>("SELECT gerak FROM rekening_saldo WHERE rekening_id = 'R1'").value(), 4.0);
  }
  Jawaban j = cadangan_pulihkan(u.k, json{{"jalur", jalur}});
  ASSERT_EQ(j.status, 200) << j.isi;
  EXPECT_EQ(json::parse(j.isi)["hasil"]["skema_asal"], 30);
  // 400 vouchers of 0.01 are 400 sen exactly; the sum drifted in the old file must not be carried
  // over.
  EXPECT_EQ(u.k.db.nilai<int64_t>("SELECT gerak_sen + masuk_sen FROM rekening_saldo WHERE rekening_id = 'R1'").value(),
            400);
  EXPECT_EQ(u.k.db.nilai<int64_t>("SELECT kotor_sen FROM kas_jumlah").value(), 400);
}

TEST(Cadangan, StempelDanNamaKembar) {
  FolderUji f("uji-stempel");
  Db db = *Db::buka((f.p / "a.db").string());
  ASSERT_TRUE(db.jalankan("CREATE TABLE t(x)"));
  atur_zona("WIB");
  // 01:30 on 15 May in WIB is 18:30:00 UTC the evening before: date and
  // time both of the company's zone.
  atur_jam_uji(int64_t(1778783400000));
  EXPECT_EQ(stempel_cadangan(), "20260515-013000");
  atur_zona("WIT");
  // WIT is two hours ahead of WIB, so the same instant reads 03:30 instead of 01:30.
  EXPECT_EQ(stempel_cadangan(), "20260515-033000");
  atur_zona("WIB");
  // The clock stands still, so both backups get the same stamp and the second must find another
  // name.
  auto a = buat_cadangan(db, (f.p / "c").string(), "otomatis");
  auto b = buat_cadangan(db, (f.p / "c").string(), "otomatis");
  // The real clock is put back before the first ASSERT that follows, as a failing one leaves the
  // test at once and later tests would run with the fixed time.
  atur_jam_uji(std::nullopt);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(fs::path(*a).filename(), "otomatis-20260515-013000.db");
  EXPECT_EQ(fs::path(*b).filename(), "otomatis-20260515-013000-2.db");
  std::ofstream(f.p / "berkas");
  // A plain file stands where a parent folder is needed, so creating the folder fails whatever
  // rights the test runs with.
  auto gagal = buat_cadangan(db, (f.p / "berkas" / "x").string(), "p");
  ASSERT_FALSE(gagal);
  EXPECT_TRUE(gagal.error().starts_with("Folder cadangan tidak bisa dibuat: "));
}

// The day's backup copies the workspace on a connection of its own: it
// waits neither for the database lock nor for a write under way, and the
// copy holds what was committed, no more, as a plain file that opens
// read-only without side files. Nothing half-made stays in the folder.
TEST(Cadangan, OtomatisTidakMenungguKunciDatabase) {
  FolderUji f("uji-salin");
  KeadaanServer k;
  k.jalur_db = (f.p / "ruang-kerja.db").string();
  k.db = *Db::buka(k.jalur_db);
  ASSERT_TRUE(buka_database(k.db));
  ASSERT_TRUE(k.db.ubah("INSERT INTO meta(k, v) VALUES ('uji.penanda', 'tersimpan')"));
  bool siap;
  // Declared outside the block that holds the lock: the destructor of a std::async future waits
  // for its task, so on an early return the lock must be released first.
  std::future<void> selesai;
  {
    std::lock_guard g(k.db_kunci);
    // Takes SQLite's write lock and changes the marker without committing. A backup that saw this
    // change would hold "belum".
    ASSERT_TRUE(k.db.jalankan("BEGIN IMMEDIATE; UPDATE meta SET v = 'belum' WHERE k = 'uji.penanda'"));
    selesai = std::async(std::launch::async, [&] { cadangan_otomatis_sekali(k); });
    // Reached only if the backup waits for the lock.
    siap = selesai.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    // The write is undone while the lock is still held, so the shared connection is free of its
    // transaction for whoever locks next.
    ASSERT_TRUE(k.db.jalankan("ROLLBACK"));
  }
  // Waited for after the lock is released, so a backup that did wait for it can finish and the
  // test fails instead of hanging.
  selesai.get();
  EXPECT_TRUE(siap);
  std::vector<fs::path> berkas;
  for (auto& e : fs::directory_iterator(folder_cadangan(k.jalur_db))) berkas.push_back(e.path());
  // Exactly one entry: a temporary file or a WAL left beside the copy would be counted here.
  ASSERT_EQ(berkas.size(), 1u);
  EXPECT_TRUE(berkas[0].filename().string().starts_with("otomatis-"));
  auto salinan = Db::buka_baca_saja(berkas[0].string());
  ASSERT_TRUE(salinan);
  EXPECT_EQ(salinan->nilai<std::string>("SELECT v FROM meta WHERE k = 'uji.penanda'").value(), "tersimpan");
  // "delete" means the copy is not in WAL mode, which is why it can be read without side files.
  EXPECT_EQ(salinan->nilai<std::string>("PRAGMA journal_mode").value(), "delete");
  EXPECT_EQ(salinan->nilai<std::string>("PRAGMA integrity_check").value(), "ok");
}

TEST(Cadangan, SalinanGagalTidakMeninggalkanApaPun) {
  FolderUji f("uji-salin-gagal");
  auto tanpa_sumber = salin_cadangan((f.p / "tidak-ada.db").string(), (f.p / "c").string(), "otomatis");
  ASSERT_FALSE(tanpa_sumber);
  EXPECT_TRUE(tanpa_sumber.error().starts_with("Cadangan gagal: ")) << tanpa_sumber.error();
  // The target folder was made before the missing source was noticed; it may stay, but without a
  // half-made copy in it.
  EXPECT_TRUE(fs::is_empty(f.p / "c"));
  std::ofstream(f.p / "berkas");
  auto folder_berkas = salin_cadangan((f.p / "tidak-ada.db").string(), (f.p / "berkas" / "x").string(), "p");
  ASSERT_FALSE(folder_berkas);
  // A folder that cannot be made is reported first, although the source is missing here as well.
  EXPECT_TRUE(folder_berkas.error().starts_with("Folder cadangan tidak bisa dibuat: "));
}

}  // namespace
