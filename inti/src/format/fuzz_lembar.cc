// Fuzz target of the spreadsheet reader: any bytes, under a workbook name
// and a text name, with and without merge filling, must give sheets or one
// of the reader's refusals, never a crash, a hang or runaway memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "inti/src/format/baca_lembar.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view isi(reinterpret_cast<const char*>(data), size);
  bool isi_gabungan = size > 0 && (data[size - 1] & 1);
  auto h = kestrova::baca_lembar(isi, "x.xlsx", isi_gabungan);
  if (h ? h->empty() : !kestrova::tolakan_buku(h.error())) std::abort();
  // Text never fails, unless it is UTF-16 without its mark or UTF-32; a
  // workbook, PDF or archive is read or refused as what it is.
  auto awal = isi.substr(0, 4096);
  auto csv = kestrova::baca_lembar(awal, "x.csv", false);
  if (kestrova::isi_bukan_teks(awal)) {
    if (csv ? csv->empty() : !kestrova::tolakan_buku(csv.error())) std::abort();
  } else if (csv ? csv->size() != 1 : !csv.error().starts_with("File CSV ini bukan teks UTF-8")) {
    std::abort();
  }
  return 0;
}
