// The one database layer: errors and their kinds, statements and their cache, connections, savepoints.
#include "inti/src/lib/db.hpp"

#include "inti/src/lib/jejak_padat.hpp"
#include "inti/src/lib/rekaman_padat.hpp"
#include "inti/src/lib/teks.hpp"

#include <sqlite3.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <ostream>
#include <unordered_map>
#include <unordered_set>

namespace kestrova {

std::string_view pesan_sqlite(const Galat& g) {
  std::string_view t = g;
  const bool db = g.jenis == JenisGalat::database || g.jenis == JenisGalat::tidak_ada;
  if (db && t.starts_with(AWALAN_GALAT_DB)) t.remove_prefix(AWALAN_GALAT_DB.size());
  return t;
}

Galat galat_sqlite(int kode, std::string_view pesan) {
  // A refusal the schema's own triggers raise for the user is its text.
  if (kode == SQLITE_CONSTRAINT_TRIGGER && pesan.starts_with(AWALAN_TOLAK_SKEMA))
    return Galat(pesan.substr(AWALAN_TOLAK_SKEMA.size()));
  switch (kode & 0xff) {
    case SQLITE_FULL: return Galat(PESAN_DISK_PENUH, JenisGalat::disk);
    case SQLITE_READONLY: return Galat(PESAN_DISK_BACA_SAJA, JenisGalat::disk);
    case SQLITE_IOERR:
      switch (kode) {
        case SQLITE_IOERR_WRITE:
        case SQLITE_IOERR_FSYNC:
        case SQLITE_IOERR_DIR_FSYNC:
        case SQLITE_IOERR_TRUNCATE:
        case SQLITE_IOERR_SHMSIZE:
          return Galat(PESAN_DISK_BACA_SAJA, JenisGalat::disk);
        default: break;
      }
      break;
    default: break;
  }
  return galat_db(pesan);
}

namespace {
// The text of the last failure on a connection.
Galat galat_koneksi(sqlite3* h) { return galat_sqlite(sqlite3_extended_errcode(h), sqlite3_errmsg(h)); }
}  // namespace

// ---- the statement cache ---------------------------------------------------

// Preparing is most of the cost of a short statement, and the engine runs
// the same few hundred SQL texts over and over; so each connection keeps its
// statements per SQL text. Only this file touches it, on the thread that
// holds the connection.
struct SimpananPernyataan {
  struct HashTeks {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  struct Entri {
    sqlite3_stmt* s = nullptr;
    bool dipakai = false;
    uint64_t terakhir = 0;  // tick of the last hand-out, for eviction
  };

  // Enough for every fixed text of the engine; texts built at run time
  // (lists of placeholders) push out the least recently used.
  static constexpr size_t BATAS = 512;

  std::unordered_map<std::string, Entri, HashTeks, std::equal_to<>> peta;
  uint64_t detak = 0;
  uint64_t generasi = 1;  // raised when everything is dropped
  size_t dipinjam = 0;    // cached statements handed out, not yet back
  bool yatim = false;     // the connection is closed: the last one back frees this
  bool asing = false;     // an outside file's connection: its texts are not recorded
  bool tulis_ditolak = false;  // a reader refused a statement that writes

  // Finalizes every idle statement; those in use are finalized when they
  // come back, since their generation no longer matches.
  void buang_semua() {
    for (auto& [sql, e] : peta)
      if (!e.dipakai) sqlite3_finalize(e.s);
    // Entries in use stay reachable only through their Pernyataan.
    peta.clear();
    ++generasi;
  }

  void usir_satu() {
    auto tua = peta.end();
    for (auto it = peta.begin(); it != peta.end(); ++it)
      if (!it->second.dipakai && (tua == peta.end() || it->second.terakhir < tua->second.terakhir)) tua = it;
    if (tua == peta.end()) return;
    sqlite3_finalize(tua->second.s);
    peta.erase(tua);
  }
};

// ---- recording the texts prepared ------------------------------------------

namespace {

// The texts prepared in this process, each written once to this process's
// own file in the folder KESTROVA_CATAT_SQL names (several test programs
// write into one folder at once). Nothing is kept without the variable.
class CatatanSql {
 public:
  static CatatanSql& satu() {
    static CatatanSql c;
    return c;
  }
  void catat(std::string_view sql, const char* berkas) {
    if (!f_) return;
    // Once per text and file: a test may prepare a text of the engine's
    // before the engine does, and the check must still see the engine's.
    std::string kunci_catat(sql);
    kunci_catat += '\0';
    kunci_catat += berkas ? berkas : "";
    std::lock_guard kunci(mutex_);
    if (!sudah_.insert(std::move(kunci_catat)).second) return;
    const std::string baris =
        json{{"berkas", berkas ? berkas : ""}, {"sql", sql}}.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    std::fwrite(baris.data(), 1, baris.size(), f_);
    std::fflush(f_);
  }

 private:
  CatatanSql() {
    const char* folder = std::getenv("KESTROVA_CATAT_SQL");
    if (!folder || !*folder) return;
    const std::string jalur = std::string(folder) + "/sql-" + std::to_string(::getpid()) + ".jsonl";
    f_ = std::fopen(jalur.c_str(), "ae");
  }
  std::FILE* f_ = nullptr;
  std::mutex mutex_;
  std::unordered_set<std::string, SimpananPernyataan::HashTeks, std::equal_to<>> sudah_;
};

}  // namespace

// ---- Pernyataan ----------------------------------------------------------

Pernyataan::Pernyataan(Pernyataan&& o) noexcept
    : s_(std::exchange(o.s_, nullptr)),
      db_(std::exchange(o.db_, nullptr)),
      asal_(std::exchange(o.asal_, nullptr)),
      generasi_(o.generasi_) {}

Pernyataan& Pernyataan::operator=(Pernyataan&& o) noexcept {
  if (this != &o) {
    lepas();
    s_ = std::exchange(o.s_, nullptr);
    db_ = std::exchange(o.db_, nullptr);
    asal_ = std::exchange(o.asal_, nullptr);
    generasi_ = o.generasi_;
  }
  return *this;
}

Pernyataan::~Pernyataan() { lepas(); }

void Pernyataan::lepas() {
  if (!s_) return;
  sqlite3_stmt* s = std::exchange(s_, nullptr);
  SimpananPernyataan* c = std::exchange(asal_, nullptr);
  if (!c) {
    sqlite3_finalize(s);
    return;
  }
  --c->dipinjam;
  bool kembali = false;
  if (!c->yatim && c->generasi == generasi_) {
    // Found by the statement's own text: the entry in use is this one.
    if (auto it = c->peta.find(std::string_view(sqlite3_sql(s))); it != c->peta.end() && it->second.s == s) {
      // Reset ends any read it had open, so a statement left half-stepped
      // holds no lock while it waits in the cache.
      sqlite3_reset(s);
      sqlite3_clear_bindings(s);
      it->second.dipakai = false;
      kembali = true;
    }
  }
  if (!kembali) sqlite3_finalize(s);
  if (c->yatim && c->dipinjam == 0) delete c;
}

Bantu<void> Pernyataan::cek(int rc) {
  if (rc == SQLITE_OK) return {};
  return std::unexpected(galat_db(sqlite3_errmsg(db_)));
}

Bantu<void> Pernyataan::ikat(int i, std::nullptr_t) { return cek(sqlite3_bind_null(s_, i)); }
Bantu<void> Pernyataan::ikat(int i, bool v) { return cek(sqlite3_bind_int64(s_, i, v ? 1 : 0)); }
Bantu<void> Pernyataan::ikat(int i, int v) { return cek(sqlite3_bind_int64(s_, i, v)); }
Bantu<void> Pernyataan::ikat(int i, long v) { return cek(sqlite3_bind_int64(s_, i, v)); }
Bantu<void> Pernyataan::ikat(int i, long long v) { return cek(sqlite3_bind_int64(s_, i, v)); }
Bantu<void> Pernyataan::ikat(int i, unsigned v) { return cek(sqlite3_bind_int64(s_, i, v)); }
Bantu<void> Pernyataan::ikat(int i, double v) { return cek(sqlite3_bind_double(s_, i, v)); }
Bantu<void> Pernyataan::ikat(int i, std::string_view v) {
  return cek(sqlite3_bind_text64(s_, i, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}
Bantu<void> Pernyataan::ikat(int i, const Blob& v) {
  // A zero-length blob still binds as a BLOB, not as NULL. The statement
  // goes back unbound when it ends (lepas), so it never keeps the pointer.
  return cek(sqlite3_bind_blob64(s_, i, v.isi.empty() ? "" : (const void*)v.isi.data(),
                                 v.isi.size(), SQLITE_STATIC));
}
Bantu<void> Pernyataan::ikat(int i, const json& v) {
  switch (v.type()) {
    case json::value_t::null:
    case json::value_t::discarded:
      return ikat(i, nullptr);
    case json::value_t::boolean:
      return ikat(i, v.get<bool>());
    case json::value_t::number_integer:
      return ikat(i, (long long)v.get<int64_t>());
    case json::value_t::number_unsigned: {
      auto u = v.get<uint64_t>();
      if (u > (uint64_t)INT64_MAX) return ikat(i, (double)u);
      return ikat(i, (long long)u);
    }
    case json::value_t::number_float:
      return ikat(i, v.get<double>());
    case json::value_t::string:
      return ikat(i, std::string_view(v.get_ref<const std::string&>()));
    default:
      return ikat(i, std::string_view(v.dump()));
  }
}

Bantu<bool> Pernyataan::langkah() {
  int rc = sqlite3_step(s_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return std::unexpected(galat_koneksi(db_));
}

void Pernyataan::ulang() {
  sqlite3_reset(s_);
  sqlite3_clear_bindings(s_);
}

int Pernyataan::jumlah_kolom() const { return sqlite3_column_count(s_); }
std::string Pernyataan::nama_kolom(int i) const {
  const char* n = sqlite3_column_name(s_, i);
  return n ? n : "";
}
bool Pernyataan::kolom_null(int i) const { return sqlite3_column_type(s_, i) == SQLITE_NULL; }
Pernyataan::Tipe Pernyataan::tipe_kolom(int i) const { return static_cast<Tipe>(sqlite3_column_type(s_, i)); }
int64_t Pernyataan::kolom_int(int i) const { return sqlite3_column_int64(s_, i); }
double Pernyataan::kolom_real(int i) const { return sqlite3_column_double(s_, i); }
// A column read through its value: sqlite3_column_text and _bytes would
// each find the column and check for a failed allocation again, and the
// largest replies read several texts from every row. The value is ours to
// read alone: a connection is only ever used by one thread at a time.
static std::string_view teks_dari(sqlite3_value* v) {
  const unsigned char* t = sqlite3_value_text(v);
  return t ? std::string_view(reinterpret_cast<const char*>(t), sqlite3_value_bytes(v)) : std::string_view();
}
std::string_view Pernyataan::kolom_teks_lihat(int i) const { return teks_dari(sqlite3_column_value(s_, i)); }
std::string Pernyataan::kolom_teks(int i) const { return std::string(kolom_teks_lihat(i)); }
std::optional<int64_t> Pernyataan::kolom_int_opsional(int i) const {
  sqlite3_value* v = sqlite3_column_value(s_, i);
  if (sqlite3_value_type(v) == SQLITE_NULL) return std::nullopt;
  return sqlite3_value_int64(v);
}
std::optional<double> Pernyataan::kolom_real_opsional(int i) const {
  sqlite3_value* v = sqlite3_column_value(s_, i);
  if (sqlite3_value_type(v) == SQLITE_NULL) return std::nullopt;
  return sqlite3_value_double(v);
}
std::optional<std::string_view> Pernyataan::kolom_teks_lihat_opsional(int i) const {
  sqlite3_value* v = sqlite3_column_value(s_, i);
  if (sqlite3_value_type(v) == SQLITE_NULL) return std::nullopt;
  return teks_dari(v);
}

json Pernyataan::kolom_teks_atau_null(int i) const {
  auto t = kolom_teks_lihat_opsional(i);
  return t ? json(std::string(*t)) : json(nullptr);
}
std::string_view Pernyataan::kolom_blob_lihat(int i) const {
  const void* p = sqlite3_column_blob(s_, i);
  const int n = sqlite3_column_bytes(s_, i);
  if (!p || n <= 0) return {};
  return std::string_view(static_cast<const char*>(p), static_cast<size_t>(n));
}
std::vector<unsigned char> Pernyataan::kolom_blob(int i) const {
  const void* p = sqlite3_column_blob(s_, i);
  int n = sqlite3_column_bytes(s_, i);
  if (!p || n <= 0) return {};
  auto* b = static_cast<const unsigned char*>(p);
  return std::vector<unsigned char>(b, b + n);
}
bool Pernyataan::kolom_blob_p(int i) const { return sqlite3_column_type(s_, i) == SQLITE_BLOB; }

json Pernyataan::kolom_json(int i) const {
  switch (sqlite3_column_type(s_, i)) {
    case SQLITE_INTEGER:
      return sqlite3_column_int64(s_, i);
    case SQLITE_FLOAT:
      return sqlite3_column_double(s_, i);
    case SQLITE_TEXT:
    case SQLITE_BLOB:
      return kolom_teks(i);
    default:
      return nullptr;
  }
}
json Pernyataan::baris_json() const {
  json o = json::object();
  int n = jumlah_kolom();
  for (int i = 0; i < n; ++i) o[nama_kolom(i)] = kolom_json(i);
  return o;
}

KolomBernama::KolomBernama(const Pernyataan& st) {
  const int n = st.jumlah_kolom();
  nama_.reserve(n);
  for (int i = 0; i < n; ++i) nama_.push_back(st.nama_kolom(i));
}

int KolomBernama::operator[](std::string_view nama) const {
  for (size_t i = 0; i < nama_.size(); ++i)
    if (nama_[i] == nama) return static_cast<int>(i);
  std::abort();
}

// ---- Db ------------------------------------------------------------------

Db::Db(sqlite3* h) : h_(h), simpanan_(new SimpananPernyataan) {}

// A statement that a caller still holds may outlive its connection: the
// handle stays open as a zombie until the last of them ends
// (sqlite3_close_v2), and the cache, left orphaned, is freed by that one.
void Db::tutup() {
  if (simpanan_) {
    simpanan_->buang_semua();
    if (simpanan_->dipinjam == 0) delete simpanan_;
    else simpanan_->yatim = true;
    simpanan_ = nullptr;
  }
  if (h_) sqlite3_close_v2(h_);
  h_ = nullptr;
}

Db& Db::operator=(Db&& o) noexcept {
  if (this != &o) {
    tutup();
    h_ = std::exchange(o.h_, nullptr);
    simpanan_ = std::exchange(o.simpanan_, nullptr);
  }
  return *this;
}

Db::~Db() { tutup(); }

// SQLite counts every allocation under a process-wide mutex for its memory
// statistics, which nothing here reads; without the count a short
// statement costs noticeably less. Must run before the library starts.
static void atur_sqlite_sekali() {
  static const bool sekali = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
  }();
  (void)sekali;
}

// beku_teks(x): a frozen record's text from the bytes it is kept as
// (inti/src/lib/rekaman_padat.hpp).
static void fungsi_beku_teks(sqlite3_context* c, int, sqlite3_value** argv) {
  switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
      sqlite3_result_null(c);
      return;
    case SQLITE_BLOB: {
      const void* p = sqlite3_value_blob(argv[0]);
      const auto n = static_cast<size_t>(sqlite3_value_bytes(argv[0]));
      auto t = bentangkan_rekaman(std::string_view(static_cast<const char*>(p), n));
      if (!t) {
        sqlite3_result_error(c, t.error().c_str(), -1);
        return;
      }
      sqlite3_result_text64(c, t->data(), t->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      return;
    }
    default:
      sqlite3_result_value(c, argv[0]);
  }
}

// angka_paket(b, i): the i-th number of the doubles packed into BLOB b by
// paket_angka (db.hpp), exactly as they were; NULL past its end or for
// anything that is not such a BLOB.
static void fungsi_angka_paket(sqlite3_context* c, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) != SQLITE_BLOB || sqlite3_value_type(argv[1]) != SQLITE_INTEGER) {
    sqlite3_result_null(c);
    return;
  }
  const auto n = static_cast<uint64_t>(sqlite3_value_bytes(argv[0])) / sizeof(double);
  const sqlite3_int64 i = sqlite3_value_int64(argv[1]);
  if (i < 0 || static_cast<uint64_t>(i) >= n) {
    sqlite3_result_null(c);
    return;
  }
  double x;
  std::memcpy(&x, static_cast<const char*>(sqlite3_value_blob(argv[0])) + i * sizeof(double), sizeof x);
  sqlite3_result_double(c, x);
}

// jejak_menyebut(x, id): 1 when x is an audit row's compact before-image
// (jejak_padat.hpp) with a line of item id, else 0 (also for one that does
// not unpack: it names no one).
static void fungsi_jejak_menyebut(sqlite3_context* c, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) != SQLITE_BLOB) {
    sqlite3_result_int(c, 0);
    return;
  }
  const std::string_view b(static_cast<const char*>(sqlite3_value_blob(argv[0])),
                           static_cast<size_t>(sqlite3_value_bytes(argv[0])));
  const unsigned char* t = sqlite3_value_text(argv[1]);
  const std::string_view id = t ? std::string_view(reinterpret_cast<const char*>(t),
                                                   static_cast<size_t>(sqlite3_value_bytes(argv[1])))
                                : std::string_view();
  sqlite3_result_int(c, jejak_padat(b) && jejak_menyebut(b, id).value_or(false) ? 1 : 0);
}

// The text of an argument, the empty text for NULL.
static std::string_view teks_argumen(sqlite3_value* v) {
  const unsigned char* t = sqlite3_value_text(v);
  const auto n = static_cast<size_t>(sqlite3_value_bytes(v));
  return t ? std::string_view(reinterpret_cast<const char*>(t), n) : std::string_view();
}

// A text function of the search index (teks.hpp): tanda_mutu(x) the marks
// of the grades description x may name, normal_uraian(x) its normalised
// form; huruf_cari(x, kode, tanda) the short pieces' words of normalised
// description x, code kode and grade marks tanda.
template <std::string (*F)(std::string_view)>
static void fungsi_teks_cari(sqlite3_context* c, int, sqlite3_value** argv) {
  const std::string r = F(teks_argumen(argv[0]));
  sqlite3_result_text64(c, r.data(), r.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

static void fungsi_huruf_cari(sqlite3_context* c, int, sqlite3_value** argv) {
  const std::string r = huruf_cari(teks_argumen(argv[0]), teks_argumen(argv[1]), teks_argumen(argv[2]));
  sqlite3_result_text64(c, r.data(), r.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

static Bantu<Db*> buka_dengan(const std::string& jalur, int flags, sqlite3** out) {
  atur_sqlite_sekali();
  int rc = sqlite3_open_v2(jalur.c_str(), out, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string pesan = *out ? sqlite3_errmsg(*out) : sqlite3_errstr(rc);
    if (*out) sqlite3_close_v2(*out);
    *out = nullptr;
    return std::unexpected(pesan);
  }
  sqlite3_extended_result_codes(*out, 1);
  if (sqlite3_create_function_v2(*out, "beku_teks", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                 fungsi_beku_teks, nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_create_function_v2(*out, "tanda_mutu", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                 fungsi_teks_cari<tanda_mutu>, nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_create_function_v2(*out, "normal_uraian", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                 nullptr, fungsi_teks_cari<normalisasi_uraian>, nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_create_function_v2(*out, "angka_paket", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                 nullptr, fungsi_angka_paket, nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_create_function_v2(*out, "jejak_menyebut", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                 nullptr, fungsi_jejak_menyebut, nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_create_function_v2(*out, "huruf_cari", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                 fungsi_huruf_cari, nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::string pesan = sqlite3_errmsg(*out);
    sqlite3_close_v2(*out);
    *out = nullptr;
    return std::unexpected(pesan);
  }
  return nullptr;
}

Bantu<Db> Db::buka(const std::string& jalur) {
  sqlite3* h = nullptr;
  PASTIKAN(buka_dengan(jalur, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, &h));
  return Db(h);
}

Bantu<Db> Db::buka_baca_saja(const std::string& jalur) {
  sqlite3* h = nullptr;
  PASTIKAN(buka_dengan(jalur, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, &h));
  return Db(h);
}

// Every change of the main file is denied at prepare time on a reader;
// the temporary database stays writable (a handler may sort in a temp
// table), and so do transactions and savepoints, which only read here.
static int tolak_tulis(void* simpanan, int aksi, const char*, const char*, const char* basis, const char*) {
  switch (aksi) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_ALTER_TABLE:
      if (basis && std::string_view(basis) == "temp") return SQLITE_OK;
      static_cast<SimpananPernyataan*>(simpanan)->tulis_ditolak = true;
      return SQLITE_DENY;
    default:
      return SQLITE_OK;
  }
}

Bantu<Db> Db::buka_pembaca(const std::string& jalur) {
  sqlite3* h = nullptr;
  PASTIKAN(buka_dengan(jalur, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, &h));
  Db db(h);
  sqlite3_set_authorizer(h, tolak_tulis, db.simpanan_);
  // The writer's checkpoint may hold the WAL index for a moment.
  sqlite3_busy_timeout(h, 5000);
  return db;
}

bool Db::baca_saja() const { return h_ && sqlite3_db_readonly(h_, "main") == 1; }

bool Db::ambil_tulis_ditolak() {
  if (!simpanan_) return false;
  return std::exchange(simpanan_->tulis_ditolak, false);
}

static int batas_langkah_habis(void* sisa) { return --*static_cast<int64_t*>(sisa) < 0 ? 1 : 0; }

Bantu<Db> Db::buka_berkas_asing(const std::string& jalur, int64_t* sisa_ribuan) {
  // Characters with a meaning in a URI are escaped; the rest of the path
  // goes in as it is.
  std::string uri = "file:";
  for (unsigned char c : jalur) {
    if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) {
      static constexpr char HEX[] = "0123456789ABCDEF";
      uri += '%';
      uri += HEX[c >> 4];
      uri += HEX[c & 15];
    } else {
      uri += static_cast<char>(c);
    }
  }
  uri += "?immutable=1";
  sqlite3* h = nullptr;
  PASTIKAN(buka_dengan(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, &h));
  Db db(h);
  db.simpanan_->asing = true;
  // The file's own code never runs: its views cannot be read and its
  // triggers cannot fire, so a view named like a table we read is refused
  // rather than expanded.
  if (sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr) != SQLITE_OK ||
      sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr) != SQLITE_OK ||
      sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr) != SQLITE_OK ||
      sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr) != SQLITE_OK)
    return std::unexpected(std::string(sqlite3_errmsg(h)));
  sqlite3_progress_handler(h, 1000, batas_langkah_habis, sisa_ribuan);
  return db;
}

// Besides the step bound, a file whose tables have generated columns is
// refused: reading those would compute the file's own expressions.
Bantu<BerkasAsing> BerkasAsing::buka(const std::string& jalur, int64_t batas_langkah) {
  BerkasAsing b;
  b.sisa = std::make_unique<int64_t>(batas_langkah / 1000);
  b.db = COBA(Db::buka_berkas_asing(jalur, b.sisa.get()));
  // A generated column computes the file's own expression on every read.
  // A file that cannot be read as a database is left to the first read.
  auto terhitung = b.db.nilai<int64_t>(
      "SELECT count(*) FROM sqlite_schema s, pragma_table_xinfo(s.name) x "
      "WHERE s.type = 'table' AND x.hidden IN (2, 3)");
  if (terhitung && terhitung->value_or(0) > 0)
    return std::unexpected(std::string("berkas berisi kolom terhitung"));
  return b;
}

Bantu<void> Db::jalankan_mentah(std::string_view batch) {
  std::string s(batch);
  char* err = nullptr;
  int rc = sqlite3_exec(h_, s.c_str(), nullptr, nullptr, &err);
  if (rc == SQLITE_OK) return {};
  std::string pesan = err ? err : sqlite3_errmsg(h_);
  sqlite3_free(err);
  return std::unexpected(pesan);
}

Bantu<void> Db::jalankan(std::string_view batch) {
  auto r = jalankan_mentah(batch);
  if (!r) return std::unexpected(galat_sqlite(sqlite3_extended_errcode(h_), r.error()));
  return {};
}

Bantu<Pernyataan> Db::siapkan(TeksSql teks) {
  const std::string_view sql = teks.teks;
  SimpananPernyataan* c = simpanan_;
  if (c) {
    auto it = c->peta.find(sql);
    if (it != c->peta.end() && !it->second.dipakai) {
      it->second.dipakai = true;
      it->second.terakhir = ++c->detak;
      ++c->dipinjam;
      return Pernyataan(it->second.s, h_, c, c->generasi);
    }
    if (it != c->peta.end()) c = nullptr;  // in use (a nested read): a fresh one of its own
  }
  sqlite3_stmt* s = nullptr;
  const char* sisa = nullptr;
  int rc = sqlite3_prepare_v3(h_, sql.data(), (int)sql.size(), c ? SQLITE_PREPARE_PERSISTENT : 0, &s, &sisa);
  if (rc != SQLITE_OK) return std::unexpected(galat_koneksi(h_));
  if (s && !(simpanan_ && simpanan_->asing)) CatatanSql::satu().catat(std::string_view(sql.data(), sisa - sql.data()), teks.berkas);
  // Only a text that is one whole statement is kept: then the statement's
  // own text (sqlite3_sql) is the key, which is how it finds its way back.
  // An empty text prepares to no statement, which is handed out uncached.
  if (!s || !c || sisa != sql.data() + sql.size()) return Pernyataan(s, h_);
  if (c->peta.size() >= SimpananPernyataan::BATAS) c->usir_satu();
  auto baru = c->peta.try_emplace(std::string(sql)).first;
  baru->second = {s, true, ++c->detak};
  ++c->dipinjam;
  return Pernyataan(s, h_, c, c->generasi);
}

size_t Db::pernyataan_tersimpan() const { return simpanan_ ? simpanan_->peta.size() : 0; }

void Db::lepas_cache() {
  if (h_) sqlite3_db_release_memory(h_);
}

int64_t Db::perubahan() const { return sqlite3_changes64(h_); }
bool Db::dalam_transaksi() const { return sqlite3_get_autocommit(h_) == 0; }

Bantu<void> Db::salin_dari(Db& sumber) {
  if (simpanan_) simpanan_->buang_semua();
  sqlite3_backup* b = sqlite3_backup_init(h_, "main", sumber.h_, "main");
  if (!b) return std::unexpected(galat_koneksi(h_));
  int rc = sqlite3_backup_step(b, -1);
  int rc2 = sqlite3_backup_finish(b);
  if (rc != SQLITE_DONE) return std::unexpected(galat_sqlite(rc, sqlite3_errstr(rc)));
  if (rc2 != SQLITE_OK) return std::unexpected(galat_koneksi(h_));
  return {};
}

// ---- Tx ------------------------------------------------------------------

Bantu<Tx> Tx::mulai(Db& db) {
  PASTIKAN(db.jalankan("SAVEPOINT tx"));
  return Tx(db);
}

Bantu<void> Tx::selesai() {
  if (!db_ || selesai_) return {};
  PASTIKAN(db_->jalankan("RELEASE tx"));
  selesai_ = true;
  return {};
}

Tx::~Tx() {
  if (db_ && !selesai_) (void)db_->jalankan_mentah("ROLLBACK TO tx; RELEASE tx");
}

}  // namespace kestrova
