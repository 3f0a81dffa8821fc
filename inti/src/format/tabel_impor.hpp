// What the importers of tables share beyond the reading of the file: the
// column indexes of a mapping, the column numbers a bill prints under its
// header, and a header a long table repeats on every printed page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inti/src/lib/db.hpp"

namespace kestrova {

// Whether a row holds nothing but the column ordinals that bills of
// quantities print under their header ("1 | 2 | 3 | 4 | 5 | 6 = 4 x 5",
// also "(1)", with at least three of them, counting up from 1): a
// continuation of the header, never a data row.
bool baris_nomor_kolom(const std::vector<std::string>& baris);

// The header of a sheet where a long table repeats it on every printed
// page: the header row (`baris_judul`, counted from 1, as the imports take
// it) and the rows of titles right above it that it continues (up to two,
// each of two cells or more). A later row that repeats one of them, cell
// for cell as kunci_teks reduces them, is no data row.
class JudulBerulang {
 public:
  JudulBerulang(const std::vector<std::vector<std::string>>& baris, std::uint64_t baris_judul);
  bool ulang(const std::vector<std::string>& baris) const;

 private:
  std::vector<std::vector<std::string>> kunci_;  // each header row's cell keys, trailing empty ones dropped
};

// The column index under `kunci` of a mapping object: only a JSON integer
// from 0 up (no fraction, no exponent); -1, null, 2.0 and "2" give nothing.
std::optional<std::int64_t> baca_indeks_kolom(const json& obj, std::string_view kunci);

}  // namespace kestrova
