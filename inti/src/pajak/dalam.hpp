// Argument and bill readers that the two registers share.
#pragma once

#include <string>
#include <string_view>

#include "inti/src/lib/operasi.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova::pajak_dalam {

// The taxable value `hitung`.`pajak`.`dpp` of a bill as termin.baca gives
// it; 0 when it is missing or no number.
inline double dpp_tagihan(const json& t) {
  auto h = t.find("hitung");
  if (h == t.end() || !h->is_object()) return 0;
  auto p = h->find("pajak");
  if (p == h->end() || !p->is_object()) return 0;
  auto d = p->find("dpp");
  return d != p->end() && d->is_number() ? d->get<double>() : 0;
}

}  // namespace kestrova::pajak_dalam
