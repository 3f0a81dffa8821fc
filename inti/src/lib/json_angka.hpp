// nlohmann/json as the engine includes it: every number it writes in plain
// decimal notation. The library writes a float of 1e16 or more, or below
// 1e-4, with an exponent (1e+17, 1e-05); a reply, a stored record or a
// file is read by people and by spreadsheet programs, and both want the
// digits. Every other number keeps the library's exact bytes: only the
// notation of the exponent forms changes, never their digits.
//
// Include this header, never <nlohmann/json.hpp> itself: a file that sees
// the library without the declarations below writes exponents again.
#pragma once

#include <cstddef>

#include <nlohmann/json.hpp>

namespace kestrova {

// The longest number tulis_angka_json writes: the largest double has 309
// digits, the smallest subnormal 324 decimals.
inline constexpr size_t PANJANG_ANGKA_JSON = 340;

// The finite `x` as the JSON library writes it (shortest round-trip digits,
// ".0" after a whole number), in plain notation: 1e17 →
// "100000000000000000.0", 1e-5 → "0.00001". Writes at most
// PANJANG_ANGKA_JSON bytes at `awal` and answers their end.
char* tulis_angka_json(char* awal, double x);

}  // namespace kestrova

NLOHMANN_JSON_NAMESPACE_BEGIN
namespace detail {
template <>
void serializer<nlohmann::json>::dump_float(double x, std::true_type);
template <>
void serializer<nlohmann::ordered_json>::dump_float(double x, std::true_type);
}  // namespace detail
NLOHMANN_JSON_NAMESPACE_END
