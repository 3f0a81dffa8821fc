#include "inti/src/format/teks_xml.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kestrova {
namespace {

using namespace std::string_literals;

// The same texts as a tax file and as a workbook part: markup and valid
// characters alike, what XML cannot hold left out of the one and escaped in
// the other, broken bytes U+FFFD in both so that neither file is malformed.
TEST(TeksXml, TerlarangDibuangAtauDilambangkan) {
  struct Kasus {
    std::string masuk, buang, lembar;
  };
  const Kasus kasus[] = {
      {"A & <b> \"c\" 'd'", "A &amp; &lt;b&gt; &quot;c&quot; &apos;d&apos;",
       "A &amp; &lt;b&gt; &quot;c&quot; &apos;d&apos;"},
      {"Tab\tLF\nCR\r m² — 日 𝄞", "Tab\tLF\nCR\r m² — 日 𝄞", "Tab\tLF\nCR\r m² — 日 𝄞"},
      {"a\x01" "b\x1f" "c\0d"s, "abcd", "a_x0001_b_x001F_c_x0000_d"},
      {"x\xEF\xBF\xBE" "y\xEF\xBF\xBF" "z\xED\xA0\x80.", "xyz.",
       "x\xEF\xBF\xBD" "y\xEF\xBF\xBD" "z\xEF\xBF\xBD."},
      {"rusak \xC3( \xFF \x80 akhir", "rusak \xEF\xBF\xBD( \xEF\xBF\xBD \xEF\xBF\xBD akhir",
       "rusak \xEF\xBF\xBD( \xEF\xBF\xBD \xEF\xBF\xBD akhir"},
      {"", "", ""},
  };
  for (const auto& k : kasus) {
    EXPECT_EQ(teks_xml(k.masuk, TerlarangXml::buang), k.buang) << k.masuk;
    EXPECT_EQ(teks_xml(k.masuk, TerlarangXml::lembar), k.lembar) << k.masuk;
  }
}

}  // namespace
}  // namespace kestrova
