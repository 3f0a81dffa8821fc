// skema.sql, the schema of the current version in one file, against what
// the migration steps build; and the writer that keeps that file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "inti/src/lib/db.hpp"
#include "inti/src/lib/skema.hpp"
#include "inti/src/lib/skema_langkah.hpp"

namespace kestrova {
namespace {

const std::string JALUR_BERKAS = std::string(KESTROVA_SUMBER) + "/inti/src/lib/skema.sql";
constexpr const char* PERINTAH_TULIS = "KESTROVA_TULIS_SKEMA=1 build/uji_inti_lib --gtest_filter='BerkasSkema.*'";

// One entry of sqlite_master.
struct Objek {
  std::string jenis, nama, tabel, sql;
};

// The SQL text as its tokens one space apart: layout and comments do not
// count; words, names, literals and signs do.
std::string normal(std::string_view s) {
  std::string hasil;
  auto tambah = [&](std::string_view t) {
    if (!hasil.empty()) hasil += ' ';
    hasil += t;
  };
  auto kata = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (c & 0x80); };
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (s.substr(i, 2) == "--") {
      i = s.find('\n', i);
      if (i == std::string_view::npos) break;
    } else if (s.substr(i, 2) == "/*") {
      const size_t j = s.find("*/", i + 2);
      i = j == std::string_view::npos ? s.size() : j + 2;
    } else if (c == '\'' || c == '"' || c == '`' || c == '[') {
      const char tutup = c == '[' ? ']' : c;
      size_t j = i + 1;
      // A doubled quote stands for itself inside its literal.
      while (j < s.size() && (s[j] != tutup || (tutup != ']' && j + 1 < s.size() && s[j + 1] == tutup)))
        j += s[j] == tutup ? 2 : 1;
      tambah(s.substr(i, j + 1 - i));
      i = j + 1;
    } else if (kata(c)) {
      size_t j = i;
      while (j < s.size() && kata(s[j])) ++j;
      tambah(s.substr(i, j - i));
      i = j;
    } else {
      tambah(s.substr(i, 1));
      ++i;
    }
  }
  return hasil;
}

// The schema objects of a database in the order they were made; SQLite's
// own (automatic indexes, its bookkeeping tables, the tables a full-text
// index makes for itself) are not the schema's.
std::vector<Objek> baca_objek(Db& db) {
  std::vector<Objek> hasil;
  auto st = db.siapkan(
      "SELECT type, name, tbl_name, sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite\\_%' "
      "ESCAPE '\\' AND name NOT IN (SELECT name FROM pragma_table_list WHERE type = 'shadow') ORDER BY rowid");
  EXPECT_TRUE(st) << st.error();
  if (!st) return hasil;
  while (true) {
    auto ada = st->langkah();
    EXPECT_TRUE(ada) << ada.error();
    if (!ada || !*ada) break;
    hasil.push_back({st->kolom_teks(0), st->kolom_teks(1), st->kolom_teks(2), st->kolom_teks(3)});
  }
  return hasil;
}

std::string kunci(const Objek& o) { return o.jenis + " " + o.nama; }

// What differs between the objects a file holds and those of a migrated
// workspace, one line per object; empty when they are equal.
std::string beda(const std::vector<Objek>& berkas, const std::vector<Objek>& migrasi) {
  std::map<std::string, const Objek*> a, b;
  for (const auto& o : berkas) a[kunci(o)] = &o;
  for (const auto& o : migrasi) b[kunci(o)] = &o;
  std::set<std::string> semua;
  for (const auto& [k, _] : a) semua.insert(k);
  for (const auto& [k, _] : b) semua.insert(k);
  std::string hasil;
  for (const auto& k : semua) {
    auto ia = a.find(k), ib = b.find(k);
    if (ia == a.end()) {
      hasil += "  hanya di ruang kerja: " + k + "\n";
    } else if (ib == b.end()) {
      hasil += "  hanya di skema.sql: " + k + "\n";
    } else if (ia->second->tabel != ib->second->tabel) {
      hasil += "  " + k + " pada tabel " + ia->second->tabel + " di skema.sql, " + ib->second->tabel +
               " di ruang kerja\n";
    } else if (const std::string sa = normal(ia->second->sql), sb = normal(ib->second->sql); sa != sb) {
      size_t p = 0;
      while (p < sa.size() && p < sb.size() && sa[p] == sb[p]) ++p;
      size_t dari = p > 40 ? sa.find(' ', p - 40) + 1 : 0;
      if (dari > p) dari = p;
      hasil += "  " + k + " berbeda mulai \"" + sa.substr(dari, p - dari) + "\":\n    skema.sql:   …" +
               sa.substr(p, 80) + "\n    ruang kerja: …" + sb.substr(p, 80) + "\n";
    }
  }
  return hasil;
}

// The objects that a text of SQL statements creates in an empty database.
std::vector<Objek> objek_teks(const std::string& isi) {
  auto db = Db::buka(":memory:");
  EXPECT_TRUE(db) << db.error();
  if (!db) return {};
  auto r = db->jalankan_mentah(isi);
  EXPECT_TRUE(r) << "skema.sql tidak bisa dijalankan: " << r.error();
  return baca_objek(*db);
}

// ---- the writer --------------------------------------------------------------
//
// The file is a header, then lines that are comments or blank, and
// statements that begin at a line starting with CREATE and end at the line
// that ends with ";" (a trigger's at its "END;" line). Writing it again keeps
// every comment and blank line and the order of the statements, puts each
// statement's current text in its place, drops what the schema no longer
// has, puts a new index or trigger after the last statement of its table
// and a new table at the end.

std::string rapatkan(std::string_view s) {
  std::string hasil;
  char kutip = 0;
  for (char c : s) {
    if (kutip) {
      hasil += c;
      if (c == kutip) kutip = 0;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      if (!hasil.empty() && hasil.back() != ' ') hasil += ' ';
    } else {
      if (c == '\'' || c == '"') kutip = c;
      hasil += c;
    }
  }
  while (!hasil.empty() && hasil.back() == ' ') hasil.pop_back();
  return hasil;
}

// A table one column or constraint a line; an index on one line; a
// trigger or view as it was written.
std::string susun_pernyataan(const Objek& o) {
  if (o.jenis == "table") {
    const size_t buka = o.sql.find('(');
    std::vector<std::string> bagian;
    std::string kini;
    int dalam = 0;
    char kutip = 0;
    size_t tutup = std::string::npos;
    for (size_t i = buka + 1; i < o.sql.size() && tutup == std::string::npos; ++i) {
      const char c = o.sql[i];
      if (kutip) {
        if (c == kutip) kutip = 0;
      } else if (c == '\'' || c == '"') {
        kutip = c;
      } else if (c == '(') {
        ++dalam;
      } else if (c == ')' && dalam == 0) {
        tutup = i;
        break;
      } else if (c == ')') {
        --dalam;
      } else if (c == ',' && dalam == 0) {
        bagian.push_back(rapatkan(kini));
        kini.clear();
        continue;
      }
      kini += c;
    }
    bagian.push_back(rapatkan(kini));
    std::string hasil = rapatkan(o.sql.substr(0, buka)) + " (\n";
    for (size_t i = 0; i < bagian.size(); ++i) hasil += "  " + bagian[i] + (i + 1 < bagian.size() ? ",\n" : "\n");
    const std::string ekor = rapatkan(o.sql.substr(tutup + 1));
    return hasil + ")" + (ekor.empty() ? "" : " " + ekor) + ";";
  }
  if (o.jenis == "index") return rapatkan(o.sql) + ";";
  std::string hasil;
  size_t awal = 0;
  while (awal <= o.sql.size()) {
    size_t akhir = o.sql.find('\n', awal);
    if (akhir == std::string::npos) akhir = o.sql.size();
    std::string baris = o.sql.substr(awal, akhir - awal);
    while (!baris.empty() && std::isspace(static_cast<unsigned char>(baris.back()))) baris.pop_back();
    hasil += (hasil.empty() ? "" : "\n") + baris;
    awal = akhir + 1;
  }
  return hasil + ";";
}

std::string kepala(int versi) {
  return "-- The workspace schema at version " + std::to_string(versi) +
         ": every table, index and trigger that\n"
         "-- the migration steps leave in a workspace, grouped by what they hold.\n"
         "-- It is documentation: the program builds its schema from the steps\n"
         "-- (skema_awal.cpp, skema_akhir.cpp) and never reads this file. A test\n"
         "-- (skema_sql_test.cpp) checks that a workspace migrated from nothing and\n"
         "-- one migrated from version 1 both equal it, so after adding a step\n"
         "-- write it again with\n"
         "--   " + PERINTAH_TULIS + "\n"
         "-- which keeps the groups and their comments, puts a new index or trigger\n"
         "-- after its table and a new table at the end, to be moved into its group.";
}

struct Butir {
  std::string teks;                   // a comment or blank line, or a statement's text
  std::optional<std::string> kunci;   // the statement's object
  std::string tabel;                  // the statement's table
};

std::vector<Butir> urai_berkas(const std::string& isi) {
  static const std::regex CREATE(
      R"(^CREATE\s+(?:UNIQUE\s+|VIRTUAL\s+)?(TABLE|INDEX|TRIGGER|VIEW)\s+(?:IF\s+NOT\s+EXISTS\s+)?([A-Za-z_][A-Za-z0-9_]*))",
      std::regex::icase);
  std::vector<Butir> hasil;
  std::vector<std::string> baris;
  for (size_t awal = 0; awal < isi.size();) {
    size_t akhir = isi.find('\n', awal);
    if (akhir == std::string::npos) akhir = isi.size();
    baris.push_back(isi.substr(awal, akhir - awal));
    awal = akhir + 1;
  }
  size_t i = 0;
  while (i < baris.size() && !baris[i].empty()) ++i;  // the header, written anew
  for (; i < baris.size(); ++i) {
    std::smatch m;
    if (!std::regex_search(baris[i], m, CREATE)) {
      hasil.push_back({baris[i], std::nullopt, ""});
      continue;
    }
    std::string jenis = m[1];
    for (char& c : jenis) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    Butir b{"", jenis + " " + m[2].str(), ""};
    for (; i < baris.size(); ++i) {
      std::string ujung = rapatkan(baris[i]);
      for (char& c : ujung) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (ujung.ends_with(jenis == "trigger" ? "END;" : ";")) break;
    }
    hasil.push_back(std::move(b));
  }
  return hasil;
}

std::string susun_berkas(const std::vector<Objek>& objek, const std::string& lama) {
  std::map<std::string, const Objek*> menurut_kunci;
  for (const auto& o : objek) menurut_kunci[kunci(o)] = &o;
  std::vector<Butir> butir;
  std::set<std::string> ada;
  for (auto& b : urai_berkas(lama)) {
    if (!b.kunci) {
      butir.push_back(std::move(b));
      continue;
    }
    auto it = menurut_kunci.find(*b.kunci);
    if (it == menurut_kunci.end() || !ada.insert(*b.kunci).second) continue;
    butir.push_back({susun_pernyataan(*it->second), b.kunci, it->second->tabel});
  }
  for (const auto& o : objek) {
    if (ada.contains(kunci(o))) continue;
    ada.insert(kunci(o));
    Butir baru{susun_pernyataan(o), kunci(o), o.tabel};
    size_t sesudah = 0;
    if (o.jenis != "table")
      for (size_t i = 0; i < butir.size(); ++i)
        if (butir[i].kunci && butir[i].tabel == o.tabel) sesudah = i + 1;
    // A new table (or an object whose table the file does not hold) goes at
    // the end, in a paragraph of its own.
    if (sesudah == 0) {
      if (butir.empty() || !butir.back().teks.empty()) butir.push_back({"", std::nullopt, ""});
      sesudah = butir.size();
    }
    butir.insert(butir.begin() + static_cast<std::ptrdiff_t>(sesudah), std::move(baru));
  }
  while (!butir.empty() && !butir.back().kunci && butir.back().teks.empty()) butir.pop_back();
  std::string hasil = kepala(SKEMA_SEKARANG);
  for (const auto& b : butir) hasil += "\n" + b.teks;
  return hasil + "\n";
}

std::string baca(const std::string& jalur) {
  std::ifstream f(jalur, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// ---- the checks --------------------------------------------------------------

class BerkasSkema : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("skema-sql-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // A workspace migrated to the current version, from nothing or from a
  // file as the first release left it.
  std::vector<Objek> migrasi(bool dari_versi_1) {
    auto db = Db::buka((dir_ / (dari_versi_1 ? "versi-1.db" : "baru.db")).string());
    EXPECT_TRUE(db) << db.error();
    if (!db) return {};
    if (dari_versi_1) {
      EXPECT_TRUE(db->jalankan(SKEMA_DASAR));
      EXPECT_TRUE(db->ubah("INSERT INTO meta(k, v) VALUES ('skema', '1'), ('ruang_id', 'lama')"));
    }
    auto r = buka_database(*db);
    EXPECT_TRUE(r) << r.error();
    return baca_objek(*db);
  }

  // The message for a file that does not describe `migrasi`, else empty.
  static std::string periksa(const std::string& isi, const std::vector<Objek>& migrasi) {
    std::string pesan;
    static const std::regex VERSI(R"(^-- The workspace schema at version (\d+):)");
    std::smatch m;
    if (!std::regex_search(isi, m, VERSI) || std::stoi(m[1]) != SKEMA_SEKARANG)
      pesan += "skema.sql menggambarkan skema " + (m.empty() ? std::string("?") : m[1].str()) +
               ", migrasi kini sampai skema " + std::to_string(SKEMA_SEKARANG) + ".\n";
    pesan += beda(objek_teks(isi), migrasi);
    if (!pesan.empty()) pesan += "Tulis ulang berkas itu dengan:\n  " + std::string(PERINTAH_TULIS) + "\n";
    return pesan;
  }

  std::filesystem::path dir_;
};

TEST_F(BerkasSkema, SamaDenganRuangKerjaYangDimigrasikan) {
  const auto baru = migrasi(false);
  // Guards against a comparison of nothing with nothing.
  ASSERT_GT(baru.size(), 100u);
  if (std::getenv("KESTROVA_TULIS_SKEMA")) {
    const std::string isi = susun_berkas(baru, baca(JALUR_BERKAS));
    std::ofstream(JALUR_BERKAS, std::ios::binary) << isi;
  }
  const std::string isi = baca(JALUR_BERKAS);
  ASSERT_FALSE(isi.empty()) << JALUR_BERKAS << " tidak terbaca";
  for (bool dari_versi_1 : {false, true}) {
    const std::string pesan = periksa(isi, dari_versi_1 ? migrasi(true) : baru);
    EXPECT_TRUE(pesan.empty()) << "Ruang kerja dimigrasikan dari " << (dari_versi_1 ? "versi 1" : "kosong") << ":\n"
                               << pesan;
  }
  // The file is as the writer writes it, so that writing it again after a
  // step changes only what the step changed.
  EXPECT_TRUE(susun_berkas(baru, isi) == isi)
      << "skema.sql tidak tertulis seperti penulisnya menulis; tulis ulang dengan:\n  " << PERINTAH_TULIS;
}

// What a new step does to the file: a check that names each difference
// and the command, and a writing that puts each new object in its place
// and keeps the groups.
TEST_F(BerkasSkema, LangkahBaruTanpaBerkasDisebutDanDitulisUlang) {
  const std::string isi = baca(JALUR_BERKAS);
  ASSERT_FALSE(isi.empty());
  const auto sebelum = migrasi(false);
  auto db = Db::buka((dir_ / "baru.db").string());
  ASSERT_TRUE(db);
  ASSERT_TRUE(db->jalankan(
      "CREATE TABLE gudang (id TEXT PRIMARY KEY, proyek_id TEXT NOT NULL REFERENCES proyek(id), nama TEXT NOT NULL);"
      "CREATE INDEX gudang_proyek ON gudang(proyek_id);"
      "CREATE INDEX proyek_nama ON proyek(nama);"
      "ALTER TABLE proyek ADD COLUMN kode_pos TEXT NOT NULL DEFAULT '';"
      "DROP INDEX jejak_waktu;"));
  const auto sesudah = baca_objek(*db);

  // The version is still the old one's: the text says so once the file
  // claims another version, and names every object that changed.
  std::string lain = isi;
  lain.replace(lain.find(std::to_string(SKEMA_SEKARANG) + ":"), std::to_string(SKEMA_SEKARANG).size(), "33");
  const std::string pesan = periksa(lain, sesudah);
  for (const char* disebut :
       {"skema.sql menggambarkan skema 33, migrasi kini sampai skema ", "hanya di ruang kerja: table gudang\n",
        "hanya di ruang kerja: index gudang_proyek\n", "hanya di ruang kerja: index proyek_nama\n",
        "hanya di skema.sql: index jejak_waktu\n", "table proyek berbeda mulai ", "kode_pos TEXT NOT NULL",
        PERINTAH_TULIS})
    EXPECT_NE(pesan.find(disebut), std::string::npos) << disebut << "\n" << pesan;
  // A step that changes only data changes no object: the version alone.
  EXPECT_EQ(periksa(lain, sebelum).find("hanya di"), std::string::npos);
  EXPECT_NE(periksa(lain, sebelum), "");

  const std::string tulis = susun_berkas(sesudah, isi);
  EXPECT_EQ(periksa(tulis, sesudah), "");
  EXPECT_EQ(tulis.find("CREATE INDEX jejak_waktu"), std::string::npos);
  EXPECT_NE(tulis.find("  kode_pos TEXT NOT NULL DEFAULT ''\n);"), std::string::npos);
  // The new index of an old table follows that table's statements, the new
  // table and its index come last, and every comment of the file stays.
  const size_t indeks = tulis.find("CREATE INDEX proyek_nama"), tabel = tulis.find("CREATE TABLE gudang");
  ASSERT_NE(indeks, std::string::npos);
  ASSERT_NE(tabel, std::string::npos);
  EXPECT_LT(tulis.find("CREATE TABLE proyek ("), indeks);
  EXPECT_LT(indeks, tulis.find("CREATE TABLE", tulis.find("CREATE TABLE proyek (") + 1));
  EXPECT_TRUE(tulis.ends_with(";\n\nCREATE TABLE gudang (\n  id TEXT PRIMARY KEY,\n"
                              "  proyek_id TEXT NOT NULL REFERENCES proyek(id),\n  nama TEXT NOT NULL\n);\n"
                              "CREATE INDEX gudang_proyek ON gudang(proyek_id);\n"))
      << tulis.substr(tulis.size() - 300);
  for (size_t p = isi.find("\n--"); p != std::string::npos; p = isi.find("\n--", p + 1)) {
    const std::string komentar = isi.substr(p, isi.find('\n', p + 1) - p);
    if (komentar.find("version") == std::string::npos) {
      EXPECT_NE(tulis.find(komentar), std::string::npos) << komentar;
    }
  }
}

}  // namespace
}  // namespace kestrova
