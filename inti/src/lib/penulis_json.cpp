// JSON text written straight from values, byte for byte as the reply writer would dump the same tree.
#include "inti/src/lib/penulis_json.hpp"


#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "inti/src/lib/base64.hpp"
#include "inti/src/lib/ruang_balasan.hpp"

namespace kestrova {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `s` that the
// JSON library writes unchanged, or 0: a control character, a quote or a
// backslash (written escaped), or a byte sequence that is not UTF-8
// (replaced). Overlong forms, surrogates and code points above U+10FFFF are
// not UTF-8.
size_t panjang_polos(std::string_view s) {
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  auto lanjut = [&](size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) {
    return i < s.size() && b(i) >= lo && b(i) <= hi;
  };
  unsigned c = b(0);
  if (c < 0x80) return (c < 0x20 || c == '"' || c == '\\') ? 0 : 1;
  if (c >= 0xC2 && c <= 0xDF) return lanjut(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    return lanjut(1, lo, hi) && lanjut(2) ? 3 : 0;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    return lanjut(1, lo, hi) && lanjut(2) && lanjut(3) ? 4 : 0;
  }
  return 0;
}

void tulis_lewat_pustaka(std::string& ke, const json& v) {
  nlohmann::detail::serializer<json> s(nlohmann::detail::output_adapter<char>(ke), ' ',
                                       json::error_handler_t::replace);
  s.dump(v, false, false, 0);
}

}  // namespace

bool PenulisJson::teks_polos(std::string_view t) {
  for (size_t i = 0; i < t.size();) {
    // Eight bytes at a time while none is a control character, a quote, a
    // backslash or outside ASCII (each test below finds whether any byte of
    // the word is one).
    if (i + 8 <= t.size()) {
      constexpr uint64_t satu = 0x0101010101010101ull, tinggi = 0x8080808080808080ull;
      uint64_t w;
      std::memcpy(&w, t.data() + i, 8);
      auto ada_nol = [](uint64_t v) { return (v - satu) & ~v & tinggi; };
      const uint64_t khusus = (w & tinggi) | ((w - 0x20 * satu) & ~w & tinggi) | ada_nol(w ^ ('"' * satu)) |
                              ada_nol(w ^ ('\\' * satu));
      if (khusus == 0) {
        i += 8;
        continue;
      }
    }
    const auto c = static_cast<unsigned char>(t[i]);
    if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
      ++i;
      continue;
    }
    size_t n = panjang_polos(t.substr(i));
    if (n == 0) return false;
    i += n;
  }
  return true;
}

void PenulisJson::teks(std::string_view t) {
  pisah();
  koma_ = true;
  // Most texts are written as they are; anything to escape or replace goes
  // through the library's own writer, so the bytes stay exactly its.
  if (!teks_polos(t)) return tulis_lewat_pustaka(ke_, json(std::string(t)));
  tulis(t.size() + 2, [&](char* q) {
    *q++ = '"';
    if (!t.empty()) std::memcpy(q, t.data(), t.size());
    q += t.size();
    *q++ = '"';
    return q;
  });
}

void PenulisJson::base64(std::string_view bita) {
  // Two quotes, and room for the NUL the encoder ends with (overwritten by
  // the closing quote). Base64 needs no escaping.
  nilai_dengan(panjang_base64(bita.size()) + 3, [bita](char* q) {
    *q++ = '"';
    q = base64_enkode_ke(q, bita);
    *q++ = '"';
    return q;
  });
}

void PenulisJson::cadangkan(size_t n) {
  const size_t perlu = ke_.size() + n;
  if (ke_.capacity() >= perlu) return;
  if (perlu >= RUANG_BALASAN_MIN) {
    std::string ruang = ambil_ruang_balasan(perlu);
    ruang.append(ke_);
    ke_.swap(ruang);
    return;
  }
  ke_.reserve(perlu);
}

char* PenulisJson::angka_di(char* q, double x) {
  if (!std::isfinite(x)) {
    std::memcpy(q, "null", 4);
    return q + 4;
  }
  // A whole number below 10^15 is exact in a double, and its shortest
  // round-trip digits are its own: the library writes it as those digits
  // and ".0". Prices and totals often are whole; this skips the search
  // for the shortest digits.
  if (x == std::trunc(x) && std::fabs(x) < 1e15 && x != 0) {
    q = std::to_chars(q, q + 24, static_cast<int64_t>(x)).ptr;
    *q++ = '.';
    *q++ = '0';
    return q;
  }
  return tulis_angka_json(q, x);
}

void PenulisJson::angka(double x) {
  nilai_dengan(PANJANG_ANGKA_JSON, [x](char* q) { return angka_di(q, x); });
}

void PenulisJson::bulat(int64_t n) {
  nilai_dengan(24, [n](char* q) { return std::to_chars(q, q + 24, n).ptr; });
}

void PenulisJson::logika(bool b) {
  nilai_dengan(5, [b](char* q) {
    std::memcpy(q, b ? "true" : "false", b ? 4 : 5);
    return q + (b ? 4 : 5);
  });
}

void PenulisJson::kosong() {
  nilai_dengan(4, [](char* q) {
    std::memcpy(q, "null", 4);
    return q + 4;
  });
}

void PenulisJson::nilai(const json& v) {
  // The scalars by the writer's own hands, which write them as the library
  // does: most members copied from a tree are texts and numbers.
  switch (v.type()) {
    case json::value_t::string: return teks(v.get_ref<const std::string&>());
    case json::value_t::number_float: return angka(v.get<double>());
    case json::value_t::number_integer: return bulat(v.get<int64_t>());
    case json::value_t::boolean: return logika(v.get<bool>());
    case json::value_t::null: return kosong();
    default: break;
  }
  pisah();
  koma_ = true;
  tulis_lewat_pustaka(ke_, v);
}

}  // namespace kestrova
