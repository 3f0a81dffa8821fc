// XML text: markup characters as entities, and what XML 1.0 cannot hold
// left out or escaped.
#include "inti/src/format/teks_xml.hpp"

namespace kestrova {

namespace {

// Length of the well-formed UTF-8 sequence at s[i]; minus its length when
// it encodes what XML 1.0 cannot hold (a surrogate, U+FFFE or U+FFFF); 0
// when there is none.
int utf8_sah(std::string_view s, size_t i) {
  // Past the end this yields 0, which is no continuation byte, so a sequence cut short by the end
  // of the text fails the checks below.
  auto u = [&](size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
  auto lanjut = [&](size_t k) { return (u(k) & 0xC0) == 0x80; };
  unsigned c = u(i);
  if (c >= 0xC2 && c <= 0xDF) return lanjut(i + 1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    unsigned d = u(i + 1);
    if (!lanjut(i + 1) || !lanjut(i + 2)) return 0;
    // After E0 a second byte under A0 would be an overlong form, a longer spelling of a smaller
    // code point; F0 below 90 is refused likewise.
    if (c == 0xE0 && d < 0xA0) return 0;
    // ED A0 80 is U+D800, the first surrogate: its three bytes are dropped or replaced as one
    // unit.
    if (c == 0xED && d >= 0xA0) return -3;
    if (c == 0xEF && d == 0xBF && u(i + 2) >= 0xBE) return -3;
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    unsigned d = u(i + 1);
    if (!lanjut(i + 1) || !lanjut(i + 2) || !lanjut(i + 3)) return 0;
    // F4 90 would start past U+10FFFF, the last code point.
    if ((c == 0xF0 && d < 0x90) || (c == 0xF4 && d >= 0x90)) return 0;
    return 4;
  }
  return 0;
}

constexpr std::string_view GANTI = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

// Bytes from awal up to i are valid but not yet copied. Each replacement first appends that run,
// then moves awal past what it replaced, so plain stretches go over in one append.
void tambah_xml(std::string& o, std::string_view s, TerlarangXml terlarang) {
  const bool lembar = terlarang == TerlarangXml::lembar;
  size_t awal = 0, i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c < 0x80 && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'') {
      ++i;
      continue;
    }
    if (c >= 0x80) {
      int n = utf8_sah(s, i);
      if (n > 0) {
        i += static_cast<size_t>(n);
        continue;
      }
      if (n < 0) {
        o.append(s.data() + awal, i - awal);
        if (lembar) o += GANTI;
        i += static_cast<size_t>(-n);
        awal = i;
        continue;
      }
    }
    if (c == '\t' || c == '\n' || c == '\r') {
      ++i;
      continue;
    }
    o.append(s.data() + awal, i - awal);
    switch (c) {
      case '&': o += "&amp;"; break;
      case '<': o += "&lt;"; break;
      case '>': o += "&gt;"; break;
      case '"': o += "&quot;"; break;
      case '\'': o += "&apos;"; break;
      default:
        // Only a byte of 0x80 or more without a valid sequence gets here. It alone is consumed, so
        // in C3 followed by "(" the bracket survives.
        if (c >= 0x20) {
          o += GANTI;
        } else if (lembar) {
          static constexpr char HEKS[] = "0123456789ABCDEF";
          // Here c is below 0x20, so two digits after the fixed 00 suffice: 0x1F gives _x001F_.
          o += "_x00";
          o += HEKS[c >> 4];
          o += HEKS[c & 15];
          o += '_';
        }
    }
    awal = ++i;
  }
  o.append(s.data() + awal, s.size() - awal);
}

std::string teks_xml(std::string_view s, TerlarangXml terlarang) {
  std::string o;
  o.reserve(s.size());
  tambah_xml(o, s, terlarang);
  return o;
}

}  // namespace kestrova
