// An error as the engine returns it: the Indonesian text the user reads, with
// its kind beside it, and the helpers that pass one on. Errors are values,
// never exceptions; this header needs nothing of the database, so that code
// that only refuses or passes a failure on does not depend on SQLite's layer.
#pragma once

#include <cstddef>
#include <expected>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "inti/src/lib/json_angka.hpp"

namespace kestrova {

// What kind of failure an error is, so that a caller acts on it without
// reading its text.
enum class JenisGalat : unsigned char {
  tolak,      // a plain refusal: its text says what to change
  tidak_ada,  // a row the call names or needs is not there (deleted since, or never was)
  database,   // a database failure no handler expects ("Galat database: …")
  program,    // a fault of the program itself (code asking for what it never defined)
  disk,       // the disk is full or takes no writes
  sesi,       // the session is gone: the client signs in again
  bentrok,    // the screen is older than the data it would change
  tunggu,     // no answer yet: a large reply waits for `ukuran` bytes of room
};

// An error: the Indonesian text the user reads, with its kind beside it. It
// is that text (a std::string), so that the many callers that only pass an
// error on, compare it or put words before it read it as any text; only the
// kind says what it means.
struct Galat : std::string {
  JenisGalat jenis = JenisGalat::tolak;
  std::size_t ukuran = 0;  // of JenisGalat::tunggu

  Galat() = default;
  Galat(std::string teks, JenisGalat j = JenisGalat::tolak) : std::string(std::move(teks)), jenis(j) {}
  Galat(std::string_view teks, JenisGalat j = JenisGalat::tolak) : std::string(teks), jenis(j) {}
  Galat(const char* teks, JenisGalat j = JenisGalat::tolak) : std::string(teks), jenis(j) {}
  static Galat menunggu(std::size_t ukuran) {
    Galat g("Menunggu ruang jawaban.", JenisGalat::tunggu);
    g.ukuran = ukuran;
    return g;
  }
};
// A JSON value and a test's failure message show it as its text.
void to_json(nlohmann::json& j, const Galat& g);
void PrintTo(const Galat& g, std::ostream* o);
// The same failure with words before its text: a disk that is full stays a
// disk failure when a caller says what it was doing.
Galat awali(std::string_view awal, Galat g);
// A failure of the machine (the database, the disk or the program itself),
// not a refusal that the user's input caused.
inline bool gagal_sistem(const Galat& g) {
  return g.jenis == JenisGalat::database || g.jenis == JenisGalat::disk || g.jenis == JenisGalat::program;
}

// A helper that can fail returns a value or an Indonesian error.
template <class T>
using Bantu = std::expected<T, Galat>;

// Propagate the error of a Bantu<T> expression, else yield its value.
// (GCC statement expression: keeps handler code flat without exceptions.)
#define COBA(expr)                                                         \
  ({                                                                       \
    auto _coba_r = (expr);                                                 \
    if (!_coba_r) return std::unexpected(std::move(_coba_r.error()));      \
    std::move(*_coba_r);                                                   \
  })
// The same for expressions whose value is not needed (Bantu<void> included).
#define PASTIKAN(expr)                                                     \
  do {                                                                     \
    auto _coba_r = (expr);                                                 \
    if (!_coba_r) return std::unexpected(std::move(_coba_r.error()));      \
  } while (0)

inline constexpr std::string_view AWALAN_GALAT_DB = "Galat database: ";
// AWALAN_GALAT_DB + the library's message: the one text for every
// database failure that a handler does not expect.
Galat galat_db(std::string_view pesan);
// A row that a query needed and did not find. Its text begins as a database
// failure's does, since that is the text the user has always read; its kind
// says that the machine did not fail: someone removed the row, or never
// made it.
Galat galat_tidak_ada(std::string_view pesan);
// A fault of the program: code that asks for something it never defined.
// The text is for the server's log; no user can act on it.
Galat galat_program(std::string_view pesan);

// A full disk and a disk that refuses writes are no database fault a user
// can act on as such: they get one text each that says what happened and
// what to do. Nothing stored is lost; writes resume once the disk takes them.
inline constexpr std::string_view PESAN_DISK_PENUH =
    "Ruang disk komputer server penuh: perubahan ini tidak tersimpan, data yang sudah tersimpan tetap aman — "
    "kosongkan ruang lalu coba lagi.";
inline constexpr std::string_view PESAN_DISK_BACA_SAJA =
    "Disk komputer server tidak bisa ditulisi (hanya-baca): perubahan ini tidak tersimpan, data yang sudah "
    "tersimpan tetap aman — pastikan folder data bisa ditulisi lalu coba lagi.";
// The disk error for a file-system error (ENOSPC, EDQUOT, EROFS), if it is one.
std::optional<Galat> galat_disk_sistem(const std::error_code& ec);
// Whether an error is one of the disk failures.
inline bool galat_disk(const Galat& g) { return g.jenis == JenisGalat::disk; }

}  // namespace kestrova
