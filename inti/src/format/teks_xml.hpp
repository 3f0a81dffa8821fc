// XML text of every file the engine writes: the workbook's parts and the
// tax office's import files.
#pragma once

#include <string>
#include <string_view>

namespace kestrova {

// What becomes of a character an XML 1.0 document may not hold: a control
// character other than tab, LF and CR, a surrogate, U+FFFE or U+FFFF.
enum class TerlarangXml {
  // Left out: the file is read by a program that takes its text as it is.
  buang,
  // A control character as the spreadsheet's _xHHHH_ escape (what
  // spreadsheet programs show as the character), the others as U+FFFD.
  lembar,
};

// `s` appended to `o` as XML text: the five markup characters as entities,
// what XML cannot hold as `terlarang` says, bytes that are not UTF-8 as
// U+FFFD.
void tambah_xml(std::string& o, std::string_view s, TerlarangXml terlarang);
// The same as a new text.
std::string teks_xml(std::string_view s, TerlarangXml terlarang);

}  // namespace kestrova
