// A part of a long list that a screen asks for first (the rows it draws
// first), the rest read after it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// The rows [dari, sampai) of a list; the end left out is the list's end.
struct RentangBaris {
  size_t dari = 0;
  size_t sampai = SIZE_MAX;
};

// `<nama>_dari` and `<nama>_sampai`, whole numbers from 0. None when
// neither is sent; a value that is no such number is refused.
inline Bantu<std::optional<RentangBaris>> rentang_baris(const json& args, std::string_view nama) {
  if (!args.is_object()) return std::nullopt;
  RentangBaris r;
  bool ada = false;
  for (auto [ujung, sisi] : {std::pair{&r.dari, "_dari"}, std::pair{&r.sampai, "_sampai"}}) {
    auto it = args.find(std::string(nama) + sisi);
    if (it == args.end() || it->is_null()) continue;
    // A count of rows: a whole number as JSON writes it, never a text.
    if (!it->is_number_integer() || it->get<int64_t>() < 0)
      return galat_bantu("Rentang baris harus bilangan bulat mulai 0.");
    *ujung = static_cast<size_t>(it->get<int64_t>());
    ada = true;
  }
  if (!ada) return std::nullopt;
  return r;
}

// The revision a part was read at: the project's revision counter, read in
// the read's own transaction (0 before the project's first change). Every
// reply read in parts carries it beside its count (`<nama>_revisi`), so
// that a client joins only parts of one moment and reads again otherwise.
inline Bantu<int64_t> revisi_proyek(Db& db, std::string_view proyek_id) {
  return COBA(db.nilai<int64_t>("SELECT n FROM revisi WHERE proyek_id = ?1", proyek_id)).value_or(0);
}

}  // namespace kestrova
