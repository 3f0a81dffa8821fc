// Fuzz target of the delimited-text path of the spreadsheet reader: any
// bytes under a text name give exactly one sheet with at most a row per
// line, or one of its refusals of a file too big, a line too long or text
// that is not UTF-8 (bytes that begin as a workbook, PDF or archive are
// read or refused as what they are); never a crash,
// a hang or runaway memory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "inti/src/format/baca_lembar.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view isi(reinterpret_cast<const char*>(data), size);
  auto h = kestrova::baca_lembar(isi, size > 0 && (data[0] & 1) ? "x.CSV" : "x.txt", false);
  // A workbook, PDF or archive is read or refused as what it is.
  if (kestrova::isi_bukan_teks(isi)) {
    if (h ? h->empty() : !kestrova::tolakan_buku(h.error()) && h.error() != kestrova::PESAN_EXCEL_TERLALU_BESAR)
      std::abort();
    return 0;
  }
  if (!h) {
    if (h.error() != kestrova::PESAN_EXCEL_TERLALU_BESAR && !h.error().starts_with("Baris ") &&
        !h.error().starts_with("File CSV ini bukan teks UTF-8"))
      std::abort();
    return 0;
  }
  if (h->size() != 1 || h->front().nama != "CSV") std::abort();
  // At most one row per line: every record ends at an LF (a cell may hold
  // more), and text after the last starts one more. A UTF-16 LF holds an
  // LF byte too.
  std::size_t baris = std::count(isi.begin(), isi.end(), '\n') + 1;
  if (h->front().baris.size() > baris) std::abort();
  for (const auto& b : h->front().baris)
    if (b.empty()) std::abort();
  return 0;
}
