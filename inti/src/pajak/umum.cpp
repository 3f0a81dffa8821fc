// Small helpers that the registers, the summary and the exports share.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "inti/src/lib/angka.hpp"
#include "inti/src/pajak/pajak.hpp"

namespace kestrova {

std::string hanya_angka(std::string_view teks) {
  std::string s;
  for (char c : teks)
    if (c >= '0' && c <= '9') s += c;
  return s;
}

Bantu<std::string> baca_meta_pt(Db& db, std::string_view nama) {
  std::string k = "pt.";
  k += nama;
  auto v = COBA(db.nilai<std::string>("SELECT v FROM meta WHERE k = ?1", k));
  return v.value_or(std::string());
}

ProyekBoleh baca_proyek_boleh(const json& args) {
  if (!args.is_object()) return std::nullopt;
  auto it = args.find("_proyek_boleh");
  if (it == args.end() || !it->is_array()) return std::nullopt;
  return kumpulkan_teks_json(*it);
}

namespace {

// Length of the UTF-8 sequence that starts with byte `c` (1 for a stray
// continuation byte, so that the walk always moves on).
size_t panjang_utf8(unsigned char c) {
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string teks_xml(std::string_view teks) {
  std::string s;
  s.reserve(teks.size());
  for (size_t i = 0; i < teks.size();) {
    const auto c = static_cast<unsigned char>(teks[i]);
    const size_t n = std::min(panjang_utf8(c), teks.size() - i);
    if (n == 1) {
      switch (c) {
        case '&': s += "&amp;"; break;
        case '<': s += "&lt;"; break;
        case '>': s += "&gt;"; break;
        case '"': s += "&quot;"; break;
        case '\'': s += "&apos;"; break;
        default:
          // A control character other than tab, LF and CR is no XML 1.0
          // character: one of them in a name would make the whole file
          // unreadable to the importer.
          if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') s += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    const std::string_view urut = teks.substr(i, n);
    // U+FFFE and U+FFFF (EF BF BE, EF BF BF) are no XML characters either.
    const bool bukan_karakter = n == 3 && c == 0xEF && static_cast<unsigned char>(urut[1]) == 0xBF &&
                                (static_cast<unsigned char>(urut[2]) == 0xBE ||
                                 static_cast<unsigned char>(urut[2]) == 0xBF);
    if (!bukan_karakter) s += urut;
    i += n;
  }
  return s;
}

bool faktur_draf_keluaran(const json& f) {
  if (!f.is_object()) return false;
  auto a = f.find("arah");
  auto s = f.find("status");
  return a != f.end() && s != f.end() && a->is_string() && s->is_string() && *a == "keluaran" && *s == "draf";
}

}  // namespace kestrova
