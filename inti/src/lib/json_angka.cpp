// The JSON library's floating-point writer replaced by one that never writes an exponent.
#include "inti/src/lib/json_angka.hpp"

#include <cstring>

namespace kestrova {

char* tulis_angka_json(char* awal, double x) {
  // Written where it goes (the library writes at most 25 bytes): only a
  // number with an exponent is copied out and written again.
  char* const akhir_awal = nlohmann::detail::to_chars(awal, awal + 64, x);
  // The library's exponent is its last two or three digits after "e+" or
  // "e-": only those two places can hold the 'e' (this runs for every
  // number of the largest replies, and a search of the whole text costs).
  const ptrdiff_t n_b = akhir_awal - awal;
  const ptrdiff_t di_e = n_b >= 4 && akhir_awal[-4] == 'e' ? n_b - 4 : n_b >= 5 && akhir_awal[-5] == 'e' ? n_b - 5 : -1;
  if (di_e < 0) return akhir_awal;
  char b[64];
  std::memcpy(b, awal, static_cast<size_t>(n_b));
  char* const akhir = b + n_b;
  char* const e = b + di_e;
  // "-d.ddde+XX": the digits without the point, and where the point goes.
  char* q = awal;
  const char* p = b;
  if (*p == '-') *q++ = *p++;
  char angka[24];
  int n = 0;
  for (; p < e; ++p)
    if (*p != '.') angka[n++] = *p;
  int pangkat = 0;
  bool minus = e[1] == '-';
  for (const char* k = e + 2; k < akhir; ++k) pangkat = pangkat * 10 + (*k - '0');
  if (minus) pangkat = -pangkat;
  // The value is 0.d1d2…dn × 10^titik.
  const int titik = pangkat + 1;
  if (titik >= n) {
    std::memcpy(q, angka, static_cast<size_t>(n));
    q += n;
    std::memset(q, '0', static_cast<size_t>(titik - n));
    q += titik - n;
    *q++ = '.';
    *q++ = '0';
  } else if (titik > 0) {
    std::memcpy(q, angka, static_cast<size_t>(titik));
    q += titik;
    *q++ = '.';
    std::memcpy(q, angka + titik, static_cast<size_t>(n - titik));
    q += n - titik;
  } else {
    *q++ = '0';
    *q++ = '.';
    std::memset(q, '0', static_cast<size_t>(-titik));
    q += -titik;
    std::memcpy(q, angka, static_cast<size_t>(n));
    q += n;
  }
  return q;
}

}  // namespace kestrova

NLOHMANN_JSON_NAMESPACE_BEGIN
namespace detail {

template <>
void serializer<nlohmann::json>::dump_float(double x, std::true_type) {
  char b[kestrova::PANJANG_ANGKA_JSON];
  o->write_characters(b, static_cast<size_t>(kestrova::tulis_angka_json(b, x) - b));
}

template <>
void serializer<nlohmann::ordered_json>::dump_float(double x, std::true_type) {
  char b[kestrova::PANJANG_ANGKA_JSON];
  o->write_characters(b, static_cast<size_t>(kestrova::tulis_angka_json(b, x) - b));
}

}  // namespace detail
NLOHMANN_JSON_NAMESPACE_END
