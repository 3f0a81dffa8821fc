// The query-plan check of the test run. Every unit-test program (and the
// real program the server tests start) appends the SQL texts it prepares to
// a folder; this program reads them all, makes a fresh workspace with the
// full schema, asks SQLite how it would run each of the engine's statements,
// and fails on any that reads the whole of a table that grows with use.
//
//   rencana_sql --kosongkan <folder>   empty the folder before the run
//   rencana_sql <folder>               check what the run recorded
//
// A statement that means to read a whole table says why in its text with a
// comment /* seluruh: … */. Plans are made without ANALYZE statistics, as
// the program itself runs.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "inti/src/lib/db.hpp"
#include "inti/src/lib/skema.hpp"

namespace fs = std::filesystem;
using namespace kestrova;

namespace {

// Small tables that do not grow with the work: settings and the schema
// version, roles and rights, users, the company's bank accounts, the
// decreed holidays.
const std::set<std::string> TABEL_TETAP = {"meta",           "peran",          "hak",      "pengguna",
                                           "pengguna_peran", "batas_otoritas", "rekening", "libur"};

// Statements with no plan of their own to check.
bool tanpa_rencana(std::string_view sql) {
  size_t i = 0;
  while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
  std::string awal;
  while (i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])))
    awal += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i++])));
  static const std::set<std::string> KATA = {"CREATE",  "DROP",   "ALTER",  "PRAGMA", "BEGIN",   "COMMIT",
                                             "END",     "ROLLBACK", "SAVEPOINT", "RELEASE", "ATTACH", "DETACH",
                                             "VACUUM",  "ANALYZE", "REINDEX", "EXPLAIN"};
  return awal.empty() || KATA.contains(awal);
}

// A file of a test program or of a test helper: its statements check what
// a test wrote and are not the engine's.
bool berkas_uji(std::string_view berkas) {
  const std::string nama = fs::path(std::string(berkas)).filename().string();
  return nama.ends_with("_test.cpp") || nama.starts_with("uji_") || berkas.empty();
}

struct Tercatat {
  std::string berkas;  // the engine's file that asked for it first
  bool mesin = false;
};

Bantu<std::map<std::string, Tercatat>> baca_folder(const fs::path& folder) {
  std::map<std::string, Tercatat> hasil;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    if (e.path().extension() != ".jsonl") continue;
    std::ifstream f(e.path());
    std::string baris;
    while (std::getline(f, baris)) {
      json j = json::parse(baris, nullptr, false);
      // A program stopped mid-write leaves half a line: nothing to check.
      if (!j.is_object() || !j["sql"].is_string() || !j["berkas"].is_string()) continue;
      auto& t = hasil[j["sql"].get<std::string>()];
      const std::string berkas = j["berkas"].get<std::string>();
      if (!t.mesin && !berkas_uji(berkas)) t = {berkas, true};
    }
  }
  if (ec) return std::unexpected("folder " + folder.string() + " tidak terbaca: " + ec.message());
  return hasil;
}

// The table a plan's "SCAN <name>" stands for: the name itself, or the
// table the statement gave that alias; none for a subquery, a CTE or a
// table-valued function.
std::optional<std::string> tabel_dari(const std::string& nama, const std::string& sql,
                                      const std::set<std::string>& tabel) {
  // The words and marks of the text in order: an alias follows its table
  // name, with or without AS, and neither is a column after a dot.
  std::vector<std::string> kata;
  std::string k;
  for (char c : sql + " ") {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      continue;
    }
    if (!k.empty()) kata.push_back(std::move(k));
    k.clear();
    if (!std::isspace(static_cast<unsigned char>(c))) kata.emplace_back(1, c);
  }
  // A common table expression ("nama AS (") is no table, whatever its name.
  auto cte = [&](const std::string& n) {
    for (size_t i = 0; i + 2 < kata.size(); ++i)
      if (kata[i] == n && kata[i + 1] == "as" && kata[i + 2] == "(") return true;
    return false;
  };
  if (cte(nama)) return std::nullopt;
  if (tabel.contains(nama)) return nama;
  auto tabel_di = [&](size_t j) {
    return tabel.contains(kata[j]) && !cte(kata[j]) && (j == 0 || kata[j - 1] != ".");
  };
  for (size_t i = 1; i < kata.size(); ++i) {
    if (kata[i] != nama || (i + 1 < kata.size() && kata[i + 1] == ".")) continue;
    if (tabel_di(i - 1)) return kata[i - 1];
    if (i >= 2 && kata[i - 1] == "as" && tabel_di(i - 2)) return kata[i - 2];
  }
  return std::nullopt;
}

int kosongkan(const fs::path& folder) {
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "folder %s tidak bisa dibuat: %s\n", folder.c_str(), ec.message().c_str());
    return 1;
  }
  return 0;
}

int periksa(const fs::path& folder) {
  auto tercatat = baca_folder(folder);
  if (!tercatat) {
    std::fprintf(stderr, "%s\n", tercatat.error().c_str());
    return 1;
  }
  auto db = Db::buka(":memory:");
  if (!db) {
    std::fprintf(stderr, "database: %s\n", db.error().c_str());
    return 1;
  }
  if (auto r = buka_database(*db); !r) {
    std::fprintf(stderr, "skema: %s\n", r.error().c_str());
    return 1;
  }
  std::set<std::string> tabel;
  {
    auto daftar = db->semua("SELECT name FROM sqlite_schema WHERE type = 'table'");
    if (!daftar) return std::fprintf(stderr, "%s\n", daftar.error().c_str()), 1;
    for (const auto& t : *daftar) tabel.insert(t["name"].get<std::string>());
  }

  int diperiksa = 0, tak_terbaca = 0, gagal = 0;
  for (const auto& [sql, t] : *tercatat) {
    if (!t.mesin || tanpa_rencana(sql) || sql.find("/* seluruh:") != std::string::npos) continue;
    // Tables of a test's own, temporary tables and outside files are not in
    // the fresh schema: nothing to plan there.
    auto st = db->siapkan("EXPLAIN QUERY PLAN " + sql);
    if (!st) {
      ++tak_terbaca;
      continue;
    }
    ++diperiksa;
    std::vector<std::string> rencana, tersapu;
    while (true) {
      auto ada = st->langkah();
      if (!ada || !*ada) break;
      const std::string detail = st->kolom_teks(3);
      rencana.push_back(detail);
      if (!detail.starts_with("SCAN ")) continue;
      const std::string sisa = detail.substr(5);
      std::string nama = sisa.substr(0, sisa.find(' '));
      for (char& c : nama) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      auto tb = tabel_dari(nama, sql, tabel);
      if (tb && !TABEL_TETAP.contains(*tb)) tersapu.push_back(*tb);
    }
    if (tersapu.empty()) continue;
    ++gagal;
    std::printf("\nMEMBACA SELURUH TABEL %s\n  dari %s\n  %s\n", tersapu.front().c_str(), t.berkas.c_str(),
                sql.c_str());
    for (const auto& r : rencana) std::printf("    | %s\n", r.c_str());
  }
  std::printf("\n%zu teks tercatat, %d pernyataan mesin diperiksa, %d tak terbaca di skema baru, %d membaca seluruh tabel\n",
              tercatat->size(), diperiksa, tak_terbaca, gagal);
  if (diperiksa == 0) {
    std::printf("tidak ada pernyataan yang tercatat di %s\n", folder.c_str());
    return 1;
  }
  return gagal == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--kosongkan") return kosongkan(argv[2]);
  if (argc == 2) return periksa(argv[1]);
  std::fprintf(stderr, "pakai: %s [--kosongkan] <folder>\n", argv[0]);
  return 2;
}
