// Helpers the files of this module share; not for other modules.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "inti/src/lib/operasi.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/pustaka/acuan.hpp"

namespace kestrova::analisa_dalam {

// Number of the project's analyses with this code (0 or 1).
Bantu<int64_t> jumlah_ahsp(Db& db, std::string_view proyek_id, std::string_view kode);

// Search words: every word of the normalised query is a prefix of the
// lower-cased code or a substring of the normalised name.
struct Pencarian {
  std::vector<std::string> kata;
  explicit Pencarian(const json& args);
  bool cocok(std::string_view kode, std::string_view nama) const;
};

inline constexpr std::string_view PESAN_KUNCI_KONTRAK =
    "RAB sudah menjadi kontrak dan dikunci. Perubahan isi kontrak dicatat lewat "
    "addendum/CCO; bila kontrak salah catat, direktur bisa membatalkannya di tab Kontrak.";

}  // namespace kestrova::analisa_dalam
