// The workbook writers' lenient readers of the report payload's texts and numbers.
#include "inti/src/format/tulis_lembar.hpp"

#include <cmath>

#include "inti/src/lib/angka.hpp"

namespace kestrova {

using lembar::ambil;

std::string teks_nilai(const json* v) {
  if (!v || v->is_null()) return "";
  if (v->is_string()) return v->get<std::string>();
  // Integers, booleans, arrays, objects and floats that are not finite go on to dump() below.
  if (v->is_number_float()) {
    double x = v->get<double>();
    if (std::isfinite(x)) return angka_titik(x);
  }
  return v->dump();
}

// A missing key, or an obj that is no object, arrives as a null pointer and so reads as "".
std::string teks_nilai(const json& obj, std::string_view kunci) { return teks_nilai(ambil(obj, kunci)); }

// Strings are not parsed: "12" gives 0.
double angka_nilai(const json* v) { return v && v->is_number() ? v->get<double>() : 0.0; }

double angka_nilai(const json& obj, std::string_view kunci) { return angka_nilai(ambil(obj, kunci)); }

}  // namespace kestrova
