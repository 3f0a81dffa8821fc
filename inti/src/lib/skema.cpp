// Opening the workspace database and bringing its schema up to date, one migration step at a time.
#include "inti/src/lib/skema.hpp"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/skema_langkah.hpp"
#include "inti/src/lib/tanggal.hpp"

namespace kestrova {

namespace {

int gagal_langkah_uji = 0;

// The opening reports SQL failures with the library's own message, not as
// galat_db words it.
template <class T>
Bantu<T> mentah(Bantu<T> r) {
  if (!r) r.error().erase(0, r.error().size() - pesan_sqlite(r.error()).size());
  return r;
}

// One plain (deferred) transaction; rolled back unless committed. The steps
// use BEGIN rather than the savepoint guard so that a step never nests in
// whatever the caller holds open by mistake: BEGIN refuses instead.
class Transaksi {
 public:
  static Bantu<Transaksi> mulai(Db& db) {
    PASTIKAN(db.jalankan_mentah("BEGIN"));
    return Transaksi(db);
  }
  Transaksi(Transaksi&& o) noexcept : db_(std::exchange(o.db_, nullptr)) {}
  Transaksi(const Transaksi&) = delete;
  Transaksi& operator=(const Transaksi&) = delete;
  ~Transaksi() {
    if (db_ && db_->dalam_transaksi()) (void)db_->jalankan_mentah("ROLLBACK");
  }
  Bantu<void> selesai() {
    PASTIKAN(db_->jalankan_mentah("COMMIT"));
    db_ = nullptr;
    return {};
  }

 private:
  explicit Transaksi(Db& db) : db_(&db) {}
  Db* db_;
};

// The stored version text as a signed 64-bit number: an optional sign and
// decimal digits, nothing else. Anything that is not such a number counts
// as version 1.
int64_t baca_versi(std::string_view t) {
  std::string_view angka = t;
  if (!angka.empty() && (angka[0] == '+' || angka[0] == '-')) angka.remove_prefix(1);
  if (angka.empty()) return 1;
  for (char c : angka)
    if (c < '0' || c > '9') return 1;
  // from_chars takes a leading '-' but not a '+'.
  std::string_view teks = t[0] == '+' ? angka : t;
  int64_t v = 0;
  auto [p, ec] = std::from_chars(teks.data(), teks.data() + teks.size(), v);
  if (ec != std::errc() || p != teks.data() + teks.size()) return 1;
  return v;
}

Bantu<void> buat_skema_dasar(Db& db) {
  auto tx = COBA(Transaksi::mulai(db));
  PASTIKAN(db.jalankan_mentah(SKEMA_DASAR));
  PASTIKAN(mentah(db.ubah("INSERT INTO meta(k, v) VALUES ('skema', '1')")));
  PASTIKAN(mentah(db.ubah("INSERT INTO meta(k, v) VALUES ('ruang_id', ?1)", uuid_v4())));
  return tx.selesai();
}

const LangkahMigrasi* cari_langkah(int nomor) {
  for (auto daftar : {langkah_awal(), langkah_akhir()})
    for (const auto& l : daftar)
      if (l.nomor == nomor) return &l;
  return nullptr;
}

Bantu<void> jalankan_langkah(Db& db, const LangkahMigrasi& l) {
  auto tx = COBA(Transaksi::mulai(db));
  PASTIKAN(db.jalankan_mentah(l.sql));
  if (l.kerja) PASTIKAN(l.kerja(db));
  if (l.nomor == gagal_langkah_uji)
    return std::unexpected("kegagalan uji pada langkah " + std::to_string(l.nomor));
  PASTIKAN(mentah(db.ubah("UPDATE meta SET v = ?1 WHERE k = 'skema'", std::to_string(l.nomor))));
  return tx.selesai();
}

}  // namespace

void atur_gagal_langkah_uji(int nomor) { gagal_langkah_uji = nomor; }

Bantu<void> buka_database(Db& db) {
  // FULL: a commit that carries an operation's writes reaches the disk
  // before the operation is answered.
  PASTIKAN(db.jalankan_mentah("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"));

  auto ada_meta = COBA(mentah(
      db.nilai<int64_t>("SELECT count(*) FROM sqlite_master WHERE name = 'meta'")));
  if (ada_meta.value_or(0) == 0) PASTIKAN(buat_skema_dasar(db));

  std::string teks;
  {
    auto st = COBA(mentah(db.siapkan("SELECT v FROM meta WHERE k = 'skema'")));
    if (!COBA(mentah(st.langkah())))
      return std::unexpected(std::string("Versi skema tidak ada di tabel meta"));
    teks = st.kolom_teks(0);
  }
  const int64_t versi = baca_versi(teks);
  if (versi > SKEMA_SEKARANG)
    return std::unexpected(
        "Database ini dibuat oleh versi Kestrova ERP Zozidazize yang lebih baru (skema " +
        std::to_string(versi) + ", versi ini skema " + std::to_string(SKEMA_SEKARANG) +
        "). Pasang versi terbaru.");

  for (int n = 2; n <= SKEMA_SEKARANG; ++n) {
    if (versi >= n) continue;
    const LangkahMigrasi* l = cari_langkah(n);
    if (!l) return std::unexpected("Langkah migrasi skema " + std::to_string(n) + " tidak ada");
    PASTIKAN(jalankan_langkah(db, *l));
  }

  // The company zone is optional: without it, or when it cannot be read,
  // the process keeps the zone it has.
  if (auto zona = db.nilai<std::string>("SELECT v FROM meta WHERE k = 'pt.zona'"); zona && *zona)
    atur_zona(**zona);
  return {};
}

}  // namespace kestrova
