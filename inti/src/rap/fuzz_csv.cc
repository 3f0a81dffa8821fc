// Fuzz target of the delimited-text path of the spreadsheet reader: any
// bytes under a text name give exactly one sheet with a row per line, or
// one of its refusals of a file too big or a line too long; never a crash,
// a hang or runaway memory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "inti/src/rap/excel.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view isi(reinterpret_cast<const char*>(data), size);
  auto h = kestrova::baca_excel(isi, size > 0 && (data[0] & 1) ? "x.CSV" : "x.txt", false);
  if (!h) {
    if (h.error() != kestrova::PESAN_EXCEL_TERLALU_BESAR && !h.error().starts_with("Baris ")) std::abort();
    return 0;
  }
  if (h->size() != 1 || h->front().nama != "CSV") std::abort();
  // One row per line: every LF ends one, and text after the last starts one
  // more (byte-order marks at the start are no line).
  std::string_view t = isi;
  while (t.starts_with("\xEF\xBB\xBF")) t.remove_prefix(3);
  std::size_t baris = std::count(t.begin(), t.end(), '\n') + (!t.empty() && !t.ends_with('\n'));
  if (h->front().baris.size() != baris) std::abort();
  for (const auto& b : h->front().baris)
    if (b.empty()) std::abort();
  return 0;
}
