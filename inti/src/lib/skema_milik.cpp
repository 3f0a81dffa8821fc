// The schema objects this program makes, and those of a file from outside that are not among them.
#include "inti/src/lib/skema_milik.hpp"

#include <set>
#include <tuple>

#include "inti/src/lib/skema_langkah.hpp"

namespace kestrova {

namespace {

constexpr std::string_view BACA_SKEMA = "SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY rowid";

// One object: type, name, table, statement text evened out.
using Objek = std::tuple<std::string, std::string, std::string, std::string>;

bool kata(char c) {
  auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || c == '_' ||
         c == '$';
}

// The statement with comments dropped and each run of white space cut to
// one space, or to nothing where it does not part two words; quoted text
// is kept as it is.
std::string ratakan(std::string_view sql) {
  std::string hasil;
  bool jeda = false;  // white space or a comment since the last character kept
  for (size_t i = 0; i < sql.size();) {
    char c = sql[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      jeda = true;
      ++i;
      continue;
    }
    if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      while (i < sql.size() && sql[i] != '\n') ++i;
      jeda = true;
      continue;
    }
    if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      auto akhir = sql.find("*/", i + 2);
      i = akhir == std::string_view::npos ? sql.size() : akhir + 2;
      jeda = true;
      continue;
    }
    if (jeda && !hasil.empty() && kata(hasil.back()) && kata(c)) hasil += ' ';
    jeda = false;
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      const char tutup = c == '[' ? ']' : c;
      size_t j = i + 1;
      for (;;) {
        if (j >= sql.size()) break;
        if (sql[j] == tutup) {
          // A doubled quote stays inside the text.
          if (tutup != ']' && j + 1 < sql.size() && sql[j + 1] == tutup) {
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        ++j;
      }
      hasil.append(sql.substr(i, j - i));
      i = j;
      continue;
    }
    hasil += c;
    ++i;
  }
  return hasil;
}

Bantu<std::vector<std::pair<Objek, std::string>>> baca_objek(Db& db) {
  auto st = COBA(db.siapkan(BACA_SKEMA));
  std::vector<std::pair<Objek, std::string>> hasil;
  while (COBA(st.langkah())) {
    std::string jenis = st.kolom_teks(0), nama = st.kolom_teks(1);
    std::string label = jenis + " " + nama;
    hasil.push_back({{std::move(jenis), std::move(nama), st.kolom_teks(2), ratakan(st.kolom_teks_lihat(3))},
                     std::move(label)});
  }
  return hasil;
}

// Every object that the base schema and each migration step leave in a new
// file, gathered once from an in-memory database built by those batches.
// The steps' data work adds no object, so the batches alone are replayed.
const std::set<Objek>& objek_milik() {
  static const std::set<Objek> semua = [] {
    std::set<Objek> s;
    auto db = Db::buka(":memory:");
    if (!db) return s;
    auto catat = [&] {
      if (auto o = baca_objek(*db))
        for (auto& [objek, label] : *o) s.insert(objek);
    };
    if (!db->jalankan_mentah(SKEMA_DASAR)) return s;
    catat();
    for (auto daftar : {langkah_awal(), langkah_akhir()})
      for (const auto& l : daftar) {
        if (!db->jalankan_mentah(l.sql)) return s;
        // A step's own work may make objects too (a table rebuilt).
        if (l.kerja && !l.kerja(*db)) return s;
        catat();
      }
    return s;
  }();
  return semua;
}

}  // namespace

Bantu<std::vector<std::string>> objek_skema_asing(Db& berkas) {
  const auto& milik = objek_milik();
  std::vector<std::string> asing;
  for (auto& [objek, label] : COBA(baca_objek(berkas)))
    if (!milik.contains(objek)) asing.push_back(std::move(label));
  return asing;
}

}  // namespace kestrova
