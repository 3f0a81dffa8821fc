// Helpers the files of this module share; not for other modules.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "inti/src/lib/operasi.hpp"
#include "inti/src/lib/proyek_baca.hpp"

namespace kestrova::analisa_dalam {

// An estimated base price and the text that says where it comes from.
struct Perkiraan {
  double harga = 0;
  std::string label;
};

// The reference price of a component scaled to the project's IKK; none
// when the component has no reference price or the project no IKK.
std::optional<Perkiraan> perkiraan_harga(const ParameterProyek& proyek, std::string_view kode,
                                         std::string_view nama, std::string_view satuan);

// Stamps the project's `diubah` with now.
Bantu<void> tandai_proyek(Db& db, std::string_view proyek_id);

// Number of the project's analyses with this code (0 or 1).
Bantu<int64_t> jumlah_ahsp(Db& db, std::string_view proyek_id, std::string_view kode);

struct DasarAnalisa {
  double dasar = 0;
  bool lengkap = true;
};
// Analysis code → sum of coefficient × base price and whether every line is
// priced above 0; an analysis without lines has no entry.
Bantu<std::unordered_map<std::string, DasarAnalisa>> dasar_analisa(Db& db, std::string_view proyek_id);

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
