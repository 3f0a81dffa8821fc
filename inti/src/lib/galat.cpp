// Errors as values: their texts and kinds.
#include "inti/src/lib/galat.hpp"

#include <cerrno>
#include <ostream>

namespace kestrova {

// The cast picks the JSON library's string conversion; assigning `g` itself would come back to
// this function without end. Kind and `ukuran` are not written.
void to_json(nlohmann::json& j, const Galat& g) { j = static_cast<const std::string&>(g); }

void PrintTo(const Galat& g, std::ostream* o) { *o << '"' << static_cast<const std::string&>(g) << '"'; }

Galat awali(std::string_view awal, Galat g) {
  // Inserting into the by-value copy changes only the text, so `jenis` and `ukuran` survive.
  g.insert(0, awal);
  return g;
}

Galat galat_db(std::string_view pesan) {
  std::string s(AWALAN_GALAT_DB);
  s += pesan;
  return Galat(std::move(s), JenisGalat::database);
}

Galat galat_tidak_ada(std::string_view pesan) {
  Galat g = galat_db(pesan);
  // Replaces the database kind galat_db set, so gagal_sistem is false for a missing row.
  g.jenis = JenisGalat::tidak_ada;
  return g;
}

Galat galat_program(std::string_view pesan) { return Galat("Galat program: " + std::string(pesan), JenisGalat::program); }

std::optional<Galat> galat_disk_sistem(const std::error_code& ec) {
  // std::errc has no member for an exceeded quota, hence the raw EDQUOT.
  if (ec == std::errc::no_space_on_device || ec.value() == EDQUOT) return Galat(PESAN_DISK_PENUH, JenisGalat::disk);
  if (ec == std::errc::read_only_file_system) return Galat(PESAN_DISK_BACA_SAJA, JenisGalat::disk);
  return std::nullopt;
}

}  // namespace kestrova
