// Messages of the access layer filled from a template with "{}" places.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "inti/src/lib/teks.hpp"

namespace kestrova::akses_rinci {

inline std::string jadi_teks(std::string_view s) { return std::string(s); }
inline std::string jadi_teks(const std::string& s) { return s; }
inline std::string jadi_teks(const char* s) { return std::string(s); }
inline std::string jadi_teks(int64_t n) { return std::to_string(n); }

template <class... A>
std::string susun(std::string_view tpl, const A&... a) {
  return isi_pesan(tpl, {jadi_teks(a)...});
}

}  // namespace kestrova::akses_rinci
