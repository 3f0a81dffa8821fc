// The one shape of every operation, its two kinds of failure value and the
// argument readers that every handler uses.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "inti/src/lib/db.hpp"

namespace kestrova {

// The result of an operation: the value the server sends as `hasil`, or the
// Indonesian error it sends as `galat`, whose kind (db.hpp) says how the
// reply answers it.
using HasilOperasi = std::expected<json, Galat>;

// Every handler: the open connection (held exclusively for the call) and the
// argument object. Handlers never throw across this boundary.
using Penangan = HasilOperasi (*)(Db&, const json&);

// The few replies whose member order is fixed (a finding is {tingkat, teks},
// in that order) are built as ordered_json and written as built; every other
// reply is the sorted json above.
using ordered_json = nlohmann::ordered_json;
using HasilUrut = std::expected<ordered_json, Galat>;
using PenanganUrut = HasilUrut (*)(Db&, const json&);
// A reply already written as JSON text, byte for byte what the sorted json
// of the same value would be written as (for replies too large to build as
// a tree first).
struct TeksJson {
  std::string isi;
  // The reply's share of the budget for large replies, when it took one:
  // held by the reply until it has been written (jatah_balasan.hpp).
  std::shared_ptr<void> jatah;
};
using HasilTeks = std::expected<TeksJson, Galat>;
using PenanganTeks = HasilTeks (*)(Db&, const json&);
// What the gate hands the reply writer: any of the three kinds of value.
using NilaiJawaban = std::variant<json, ordered_json, TeksJson>;

using HasilJawaban = std::expected<NilaiJawaban, Galat>;
// The reply as sorted json, for a reader inside the engine (a copy, or the
// text read back; the reply itself stays as it is).
json jawaban_json(const NilaiJawaban& nilai);
// A reply written as text, read back as the tree for the engine's callers.
template <PenanganTeks F>
HasilOperasi teks_ke_json(Db& db, const json& args) {
  auto r = F(db, args);
  if (!r) return std::unexpected(std::move(r.error()));
  return jawaban_json(NilaiJawaban(std::move(*r)));
}

// A refusal with its text; an error passed on keeps its kind.
inline HasilOperasi galat_pesan(Galat galat) { return std::unexpected(std::move(galat)); }
inline std::unexpected<Galat> galat_bantu(Galat galat) { return std::unexpected(std::move(galat)); }
// A session that is gone or never was: the client signs in again.
inline std::unexpected<Galat> galat_sesi(std::string_view teks) {
  return std::unexpected(Galat(teks, JenisGalat::sesi));
}
// A screen older than the data it would change: the client says so and
// offers to load it again.
inline std::unexpected<Galat> galat_bentrok(std::string_view teks) {
  return std::unexpected(Galat(teks, JenisGalat::bentrok));
}

// What a change's audit row keeps, when its operation reads it itself
// before the change runs: of the arguments only what changes (none: the
// arguments as they are), and of the stored record the old value of each
// thing it changes (none: the gate's before-image). `padat`: the
// before-image lists many lines and is kept compact (jejak_padat.hpp).
struct IsiJejak {
  std::optional<json> data, sebelum;
  bool padat = false;
};

// Runs a changing handler inside its own savepoint, so a refusal after a
// write leaves nothing behind even where no caller opened one (the gate's
// savepoint of the same name encloses it).
template <class F>
HasilOperasi dalam_savepoint(Db& db, F&& f) {
  auto tx = Tx::mulai(db);
  if (!tx) return std::unexpected(tx.error());
  HasilOperasi r = f();
  if (r) {
    auto s = tx->selesai();
    if (!s) return std::unexpected(s.error());
  }
  return r;
}

// ---- argument readers ----------------------------------------------------
// An absent key and a key holding JSON null are alike to every reader.

// The string under `kunci`, exactly as sent.
std::optional<std::string> teks_opsional(const json& args, std::string_view kunci);
// The members of an object as the engine reads them wherever a missing or
// mistyped member means "none" (also when the value is no object): the
// member itself (a reference, never a copy: it may be a whole estimate's
// sections) or null, its text exactly as sent or "", its text trimmed of
// Unicode white space or "", its number or `bawaan`, and whether it is
// there at all (null included).
const json& anggota(const json& o, std::string_view kunci);
std::string teks_di(const json& o, std::string_view kunci);
std::string teks_rapi(const json& o, std::string_view kunci);
double angka_di(const json& o, std::string_view kunci, double bawaan = 0);
bool ada_kunci(const json& o, std::string_view kunci);
// The member's JSON boolean; none for anything else (absent, null, the text
// "true", 1). A switch reads it with its default: `.value_or(false)`.
std::optional<bool> boolean_opsional(const json& o, std::string_view kunci);
// teks_opsional trimmed of Unicode white space; missing or empty fails with
// label + " wajib diisi.".
Bantu<std::string> teks_wajib(const json& args, std::string_view kunci, std::string_view label);
// A JSON string trimmed; any other value gives "".
std::string teks_json(const json& v);
// A copy of the text trimmed of Unicode white space; none stays none.
std::optional<std::string> salin_teks_rapi(const std::optional<std::string>& teks);
// A JSON number as it is, or a string that baca_angka reads; anything else
// none. The one reader of "a number or a number-like text": the readers
// below add their field's bound, a caller that needs more (a finite number,
// null read as 0) says so around it.
std::optional<double> angka_atau_teks(const json& v);
// A JSON number, or a string that baca_angka reads; none past the bound of
// the field's kind (jenis_angka).
std::optional<double> angka_opsional(const json& args, std::string_view kunci);
// Every number of the arguments, at any depth, under a field name the bounds
// table knows, within its bound; the refusal names the field and the bound.
// The dispatch runs it before any handler, whichever way that handler then
// reads its numbers.
Bantu<void> periksa_batas_angka(const json& args);
bool apakah_angka(const json& v);
// Null, or a string that is empty once trimmed: the "blank" that clears an
// optional value. Numbers, booleans, arrays and objects are not blank.
bool json_kosong(const json& v);
// A required date, not in the future (company time zone), returned in its
// stored form "TTTT-BB-HH" (2026-1-5 → 2026-01-05).
Bantu<std::string> ambil_tanggal(const json& args, std::string_view kunci, std::string_view label);
// 8 to 64 ASCII letters, digits or hyphens.
bool id_sah(std::string_view id);
// The elements of a JSON array that are strings, in order and as sent
// (duplicates and empty texts kept); other elements, and anything that is
// not an array, give nothing.
std::vector<std::string> kumpulkan_teks_json(const json& daftar);

}  // namespace kestrova
