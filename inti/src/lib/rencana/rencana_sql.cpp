// The query-plan check of the test run. Every unit-test program (and the
// real program the server tests start) appends the SQL texts it prepares to
// a folder; this program reads them all, makes a fresh workspace with the
// full schema, asks SQLite how it would run each of the engine's statements,
// and fails on any that reads the whole of a table that grows with use.
//
//   rencana_sql --kosongkan <folder>   empty the folder before the run
//   rencana_sql <folder>               check what the run recorded
//
// Three plans count as such a read: a SCAN of the table (not a full-text
// index's MATCH, which reads the rows holding the words); a SEARCH that
// uses no index (SQLite's plan for a LIKE or GLOB it cannot bound, which
// filters every row) or one bounded only by a LIKE or GLOB range (every row
// of the prefix, of every year); and a sum, count or other aggregate whose
// index search is keyed only by an account (rekening_id, rekening_ke),
// which reads the account's whole history however long it grows.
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

// Keys that name something kept for as long as the books are: an index
// search keyed only by one of them reads that thing's whole history.
const std::set<std::string> KUNCI_RIWAYAT = {"rekening_id", "rekening_ke"};

// The words and marks of a statement's text in order, lower-cased.
std::vector<std::string> kata_sql(const std::string& sql) {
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
  return kata;
}

// The columns the statement compares with LIKE or GLOB, and the SELECTs
// (numbered by the order they open; 0 is the statement itself) that
// aggregate with sum, total, count, avg or group_concat; `lingkup` gives
// the SELECT each word belongs to.
struct CiriSql {
  std::set<std::string> kolom_pola;
  std::set<int> agregat;
  std::vector<int> lingkup;
  bool rowid_ujung = false;  // max(rowid) or min(rowid): one step to the table's end
};
CiriSql ciri_sql(const std::vector<std::string>& kata) {
  CiriSql c;
  static const std::set<std::string> AGREGAT = {"sum", "total", "count", "avg", "group_concat"};
  std::vector<std::pair<int, int>> tumpuk = {{0, 0}};  // (SELECT, depth of parentheses it opened at)
  int dalam = 0, berikut = 1;
  for (size_t i = 0; i < kata.size(); ++i) {
    if (kata[i] == "(") {
      ++dalam;
      if (i + 1 < kata.size() && kata[i + 1] == "select") tumpuk.emplace_back(berikut++, dalam);
    } else if (kata[i] == ")") {
      if (tumpuk.size() > 1 && tumpuk.back().second == dalam) tumpuk.pop_back();
      --dalam;
    }
    c.lingkup.push_back(tumpuk.back().first);
    if ((kata[i] == "like" || kata[i] == "glob") && i > 0) {
      // "x NOT LIKE" compares x too.
      size_t j = i - 1;
      if (kata[j] == "not" && j > 0) --j;
      c.kolom_pola.insert(kata[j]);
    }
    if (AGREGAT.contains(kata[i]) && i + 1 < kata.size() && kata[i + 1] == "(") c.agregat.insert(c.lingkup.back());
    if ((kata[i] == "max" || kata[i] == "min") && i + 3 < kata.size() && kata[i + 1] == "(" &&
        kata[i + 2] == "rowid" && kata[i + 3] == ")")
      c.rowid_ujung = true;
  }
  return c;
}

// Whether the plan's table (its name or alias) is read by a SELECT that
// aggregates: an aggregate in a correlated subquery over another table
// does not make the outer listing one.
bool dijumlahkan(const std::string& nama, const std::vector<std::string>& kata, const CiriSql& ciri) {
  for (size_t i = 0; i < kata.size(); ++i)
    if (kata[i] == nama && (i == 0 || kata[i - 1] != ".") && (i + 1 == kata.size() || kata[i + 1] != ".") &&
        ciri.agregat.contains(ciri.lingkup[i]))
      return true;
  return false;
}

// The columns of an index search's constraints ("(a=? AND b>? AND b<?)"),
// each with whether it is an equality.
std::vector<std::pair<std::string, bool>> batas_cari(const std::string& detail) {
  std::vector<std::pair<std::string, bool>> hasil;
  const auto buka = detail.find(" (");
  if (buka == std::string::npos || detail.back() != ')') return hasil;
  std::string isi = detail.substr(buka + 2, detail.size() - buka - 3);
  size_t awal = 0;
  while (awal <= isi.size()) {
    size_t akhir = isi.find(" AND ", awal);
    std::string bagian = isi.substr(awal, akhir == std::string::npos ? std::string::npos : akhir - awal);
    size_t op = bagian.find_first_of("=<>");
    if (op != std::string::npos) {
      std::string kolom = bagian.substr(0, op);
      for (char& ch : kolom) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      hasil.emplace_back(kolom, bagian[op] == '=');
    }
    if (akhir == std::string::npos) break;
    awal = akhir + 5;
  }
  return hasil;
}

// Why a SEARCH step of the plan reads all of a growing table (its whole
// prefix or its whole history), or empty; `jumlah`: the step's table is
// aggregated.
std::string cari_seluruh(const std::string& detail, const CiriSql& ciri, bool jumlah) {
  if (detail.find(" USING ") == std::string::npos) return ciri.rowid_ujung ? "" : "tanpa indeks";
  if (detail.find(" USING INTEGER PRIMARY KEY") != std::string::npos ||
      detail.find(" USING PRIMARY KEY") != std::string::npos)
    return "";
  const auto batas = batas_cari(detail);
  if (batas.empty()) return "";
  bool ada_sama = false, semua_pola = true, semua_riwayat = true;
  for (const auto& [kolom, sama] : batas) {
    ada_sama = ada_sama || sama;
    semua_pola = semua_pola && !sama && ciri.kolom_pola.contains(kolom);
    semua_riwayat = semua_riwayat && sama && KUNCI_RIWAYAT.contains(kolom);
  }
  if (!ada_sama && semua_pola) return "rentang LIKE/GLOB";
  if (jumlah && semua_riwayat) return "seluruh riwayat rekening";
  return "";
}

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
  const std::vector<std::string> kata = kata_sql(sql);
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
    const std::vector<std::string> kata = kata_sql(sql);
    const CiriSql ciri = ciri_sql(kata);
    std::vector<std::string> rencana, tersapu;
    while (true) {
      auto ada = st->langkah();
      if (!ada || !*ada) break;
      const std::string detail = st->kolom_teks(3);
      rencana.push_back(detail);
      // A full-text index asked for its words (a MATCH, "M" in the index's
      // plan) reads the rows that hold them, not the table.
      const auto virtual_at = detail.find(" VIRTUAL TABLE INDEX ");
      if (virtual_at != std::string::npos &&
          detail.find('M', detail.find(':', virtual_at)) != std::string::npos)
        continue;
      const bool pindai = detail.starts_with("SCAN ");
      if (!pindai && !detail.starts_with("SEARCH ")) continue;
      const std::string sisa = detail.substr(pindai ? 5 : 7);
      std::string nama = sisa.substr(0, sisa.find(' '));
      for (char& c : nama) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      auto tb = tabel_dari(nama, sql, tabel);
      if (!tb || TABEL_TETAP.contains(*tb)) continue;
      if (pindai) tersapu.push_back(*tb);
      else if (auto why = cari_seluruh(detail, ciri, dijumlahkan(nama, kata, ciri)); !why.empty())
        tersapu.push_back(*tb + " (" + why + ")");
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
