// The one database layer of the engine. Everything that talks to SQLite goes
// through here: prepared statements with bound parameters, rows as JSON, and
// the savepoint guard. Nothing else in the engine includes <sqlite3.h>.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <expected>
#include <memory>
#include <optional>
#include <source_location>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "inti/src/lib/galat.hpp"
#include "inti/src/lib/json_angka.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace kestrova {

using json = nlohmann::json;

// Bytes bound as a BLOB (a plain string binds as TEXT). Bound where they
// lie, not copied (a stored file is megabytes): the bytes must stay until
// the statement is done with, as they do for every argument of ubah().
struct Blob {
  std::span<const unsigned char> isi;
  Blob() = default;
  explicit Blob(std::span<const unsigned char> s) : isi(s) {}
  explicit Blob(const std::vector<unsigned char>& v) : isi(v) {}
  explicit Blob(std::string_view s)
      : isi(reinterpret_cast<const unsigned char*>(s.data()), s.size()) {}
};

// Numbers bound as one BLOB, for a statement that writes many rows at once:
// SQL's angka_paket(b, i) gives the i-th of them back as the very double
// (a number written out as text and read back by SQLite could differ in
// its last bit). The vector must outlive the statement, as Blob's bytes do.
inline Blob paket_angka(const std::vector<double>& v) {
  return Blob(std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(v.data()), v.size() * sizeof(double)));
}
// The library's own message of a database failure, without that beginning
// (for a message that says it in its own words); any other error as it is.
std::string_view pesan_sqlite(const Galat& g);
// The error for a failure with SQLite's (extended) result code `kode`: one of
// the disk texts for SQLITE_FULL, SQLITE_READONLY and a failed write or sync,
// else galat_db(pesan). A refusal that one of the schema's triggers
// raises for the user begins with AWALAN_TOLAK_SKEMA: it is a plain refusal,
// its text without that beginning.
inline constexpr std::string_view AWALAN_TOLAK_SKEMA = "TOLAK: ";
Galat galat_sqlite(int kode, std::string_view pesan);
// An SQL text with the place in the source that asked for it. Every
// statement helper takes one, so that the place travels with the text
// without a change at any caller: the query-plan check tells the engine's
// own statements from those a test writes for itself.
struct TeksSql {
  std::string_view teks;
  const char* berkas;
  TeksSql(const char* s, std::source_location l = std::source_location::current())
      : teks(s), berkas(l.file_name()) {}
  TeksSql(std::string_view s, std::source_location l = std::source_location::current())
      : teks(s), berkas(l.file_name()) {}
  TeksSql(const std::string& s, std::source_location l = std::source_location::current())
      : teks(s), berkas(l.file_name()) {}
};

class Db;
struct SimpananPernyataan;  // the connection's statement cache (db.cpp)

// A prepared statement. One taken from the connection's cache goes back to
// it, reset and unbound, when this object ends; the caller sees no
// difference from a freshly prepared one.
class Pernyataan {
 public:
  Pernyataan() = default;
  Pernyataan(const Pernyataan&) = delete;
  Pernyataan& operator=(const Pernyataan&) = delete;
  Pernyataan(Pernyataan&& o) noexcept;
  Pernyataan& operator=(Pernyataan&& o) noexcept;
  ~Pernyataan();

  // Parameters are numbered from 1, as in the SQL text (?1, ?2 …).
  Bantu<void> ikat(int i, std::nullptr_t);
  Bantu<void> ikat(int i, bool v);
  Bantu<void> ikat(int i, int v);
  Bantu<void> ikat(int i, long v);
  Bantu<void> ikat(int i, long long v);
  Bantu<void> ikat(int i, unsigned v);
  Bantu<void> ikat(int i, double v);
  Bantu<void> ikat(int i, std::string_view v);
  Bantu<void> ikat(int i, const std::string& v) { return ikat(i, std::string_view(v)); }
  Bantu<void> ikat(int i, const char* v) { return ikat(i, std::string_view(v)); }
  Bantu<void> ikat(int i, const Blob& v);
  // JSON null/bool/number/string bind as themselves; arrays and objects as
  // their JSON text.
  Bantu<void> ikat(int i, const json& v);
  template <class T>
  Bantu<void> ikat(int i, const std::optional<T>& v) {
    if (!v) return ikat(i, nullptr);
    return ikat(i, *v);
  }

  template <class... A>
  Bantu<void> ikat_semua(A&&... a) {
    int i = 0;
    Bantu<void> r;
    ((r = r ? ikat(++i, std::forward<A>(a)) : r), ...);
    return r;
  }

  // true: a row is ready; false: done.
  Bantu<bool> langkah();
  void ulang();  // reset and clear bindings

  int jumlah_kolom() const;
  std::string nama_kolom(int i) const;
  bool kolom_null(int i) const;
  // The stored kind of the column's value (SQLite's dynamic typing).
  enum class Tipe { bulat = 1, real = 2, teks = 3, blob = 4, null = 5 };
  Tipe tipe_kolom(int i) const;
  bool kolom_blob_p(int i) const;  // the stored value is a BLOB
  int64_t kolom_int(int i) const;
  double kolom_real(int i) const;
  std::string kolom_teks(int i) const;
  // The same text without a copy: valid until the next langkah or ulang.
  std::string_view kolom_teks_lihat(int i) const;
  // The same three, none for NULL, with the column found once.
  std::optional<int64_t> kolom_int_opsional(int i) const;
  std::optional<double> kolom_real_opsional(int i) const;
  std::optional<std::string_view> kolom_teks_lihat_opsional(int i) const;
  // A nullable text column as JSON: its text, or null.
  json kolom_teks_atau_null(int i) const;
  std::vector<unsigned char> kolom_blob(int i) const;
  // The same bytes without a copy: valid until the next langkah or ulang.
  std::string_view kolom_blob_lihat(int i) const;
  // The column as JSON: INTEGER → integer, REAL → float, TEXT → string,
  // NULL → null, BLOB → string of its bytes.
  json kolom_json(int i) const;
  // The current row as an object keyed by column name.
  json baris_json() const;

 private:
  friend class Db;
  Pernyataan(sqlite3_stmt* s, sqlite3* db, SimpananPernyataan* asal = nullptr, uint64_t generasi = 0)
      : s_(s), db_(db), asal_(asal), generasi_(generasi) {}
  Bantu<void> cek(int rc);
  void lepas();  // back to the cache, or finalized
  sqlite3_stmt* s_ = nullptr;
  sqlite3* db_ = nullptr;
  SimpananPernyataan* asal_ = nullptr;  // none: finalized at the end
  uint64_t generasi_ = 0;               // the cache's generation when taken
};

// A statement's result columns by name, taken once, so that code reading a
// wide SELECT says which column it means instead of counting to it. A
// column is named as the SELECT names it: "f.id" is "id", "p.nama AS
// proyek" is "proyek".
class KolomBernama {
 public:
  explicit KolomBernama(const Pernyataan& st);
  // The position of the column called `nama`. A name that the SELECT does
  // not give is a fault of the code that asks, met by its first test: the
  // process stops rather than read another column.
  int operator[](std::string_view nama) const;

 private:
  std::vector<std::string> nama_;
};

class Db {
 public:
  Db() = default;
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;
  Db(Db&& o) noexcept : h_(std::exchange(o.h_, nullptr)), simpanan_(std::exchange(o.simpanan_, nullptr)) {}
  Db& operator=(Db&& o) noexcept;
  ~Db();

  // Opens read-write, creating the file, URI names allowed, no SQLite mutex
  // (the server serialises use of the one connection itself). The error is
  // SQLite's own message.
  static Bantu<Db> buka(const std::string& jalur);
  static Bantu<Db> buka_baca_saja(const std::string& jalur);
  // A read-only connection on the workspace beside its one writer, for the
  // operations that only read (in WAL mode a reader never waits for the
  // writer nor the writer for it). A statement that would change the file
  // is refused already when it is prepared, and the connection remembers
  // that, so that the caller can run the whole operation again where it may
  // write: a reading operation that writes after all is then only slower.
  static Bantu<Db> buka_pembaca(const std::string& jalur);
  // The main database of this connection cannot be written.
  bool baca_saja() const;
  // Whether a statement that writes was refused on this reader since the
  // last ask; asking clears it.
  bool ambil_tulis_ditolak();
  // A file that came from outside (an uploaded project file), read as
  // hostile input: read-only through an immutable URI (no lock, no side
  // file; a file saved in WAL mode opens from its main file alone),
  // defensive mode on, schema-defined code untrusted, and every statement
  // stopped with an "interrupted" failure once the connection has spent
  // `sisa_ribuan` thousand virtual-machine steps. The counter belongs to the
  // caller and must outlive the connection (BerkasAsing bundles the two).
  static Bantu<Db> buka_berkas_asing(const std::string& jalur, int64_t* sisa_ribuan);
  bool terbuka() const { return h_ != nullptr; }

  // Runs a batch of statements. jalankan's error is galat_sqlite's text;
  // jalankan_mentah's is SQLite's own message.
  Bantu<void> jalankan(std::string_view batch);
  Bantu<void> jalankan_mentah(std::string_view batch);

  // A statement for the first SQL statement of the text. Statements are
  // kept per SQL text on this connection and handed out again, reset and
  // unbound; the same text asked for while its statement is still in use
  // gets a fresh one. With KESTROVA_CATAT_SQL naming a folder, every text
  // prepared for the first time in the process is appended, with the source
  // file that asked for it, to a file of this process in that folder (one
  // JSON object a line), for the query-plan check of the test run.
  Bantu<Pernyataan> siapkan(TeksSql sql);
  // Statements held in the cache now (for diagnosis and tests).
  size_t pernyataan_tersimpan() const;
  // Gives back what the connection's page cache holds now (after a read
  // that went through many pages, on a reader that may sit idle a while).
  void lepas_cache();

  // A statement that returns no rows (INSERT, UPDATE, DELETE …).
  template <class... A>
  Bantu<void> ubah(TeksSql sql, A&&... a) {
    auto st = COBA(siapkan(sql));
    PASTIKAN(st.ikat_semua(std::forward<A>(a)...));
    while (COBA(st.langkah())) {
    }
    return {};
  }

  // The first row as a JSON object, or none.
  template <class... A>
  Bantu<std::optional<json>> satu(TeksSql sql, A&&... a) {
    auto st = COBA(siapkan(sql));
    PASTIKAN(st.ikat_semua(std::forward<A>(a)...));
    if (!COBA(st.langkah())) return std::optional<json>{};
    return std::optional<json>{st.baris_json()};
  }

  // Every row as an array of JSON objects.
  template <class... A>
  Bantu<json> semua(TeksSql sql, A&&... a) {
    auto st = COBA(siapkan(sql));
    PASTIKAN(st.ikat_semua(std::forward<A>(a)...));
    json hasil = json::array();
    while (COBA(st.langkah())) hasil.push_back(st.baris_json());
    return hasil;
  }

  // The first column of the first row; none when there is no row or the
  // value is NULL. T: int64_t, double, std::string, json.
  template <class T, class... A>
  Bantu<std::optional<T>> nilai(TeksSql sql, A&&... a) {
    auto st = COBA(siapkan(sql));
    PASTIKAN(st.ikat_semua(std::forward<A>(a)...));
    if (!COBA(st.langkah()) || st.kolom_null(0)) return std::optional<T>{};
    if constexpr (std::is_same_v<T, std::string>)
      return std::optional<T>{st.kolom_teks(0)};
    else if constexpr (std::is_same_v<T, double>)
      return std::optional<T>{st.kolom_real(0)};
    else if constexpr (std::is_same_v<T, json>)
      return std::optional<T>{st.kolom_json(0)};
    else
      return std::optional<T>{static_cast<T>(st.kolom_int(0))};
  }

  int64_t perubahan() const;  // rows changed by the last statement
  bool dalam_transaksi() const;

  // Online backup: copies the whole of `sumber` into this database. The
  // cached statements are dropped first: they belong to the file that is
  // being replaced.
  Bantu<void> salin_dari(Db& sumber);

 private:
  explicit Db(sqlite3* h);
  void tutup();
  sqlite3* h_ = nullptr;
  SimpananPernyataan* simpanan_ = nullptr;
};

// A connection on an outside file together with its step budget.
struct BerkasAsing {
  // Bound in virtual-machine steps for everything read through the
  // connection; an endless view or recursive query stops there.
  static Bantu<BerkasAsing> buka(const std::string& jalur, int64_t batas_langkah = 200'000'000);
  std::unique_ptr<int64_t> sisa;  // declared before db: freed after it closes
  Db db;
};

// Savepoint guard. mulai() runs "SAVEPOINT tx"; selesai() runs "RELEASE tx".
// A guard that ends without a successful selesai() runs
// "ROLLBACK TO tx; RELEASE tx" and drops any failure of that batch, so a
// handler that returns early never leaves half a change behind. Nested
// guards act on the innermost savepoint of that name, as SQLite does.
class Tx {
 public:
  static Bantu<Tx> mulai(Db& db);
  Tx(Tx&& o) noexcept : db_(std::exchange(o.db_, nullptr)), selesai_(o.selesai_) {}
  Tx(const Tx&) = delete;
  Tx& operator=(const Tx&) = delete;
  Tx& operator=(Tx&&) = delete;
  ~Tx();
  Bantu<void> selesai();

 private:
  explicit Tx(Db& db) : db_(&db) {}
  Db* db_;
  bool selesai_ = false;
};

}  // namespace kestrova
