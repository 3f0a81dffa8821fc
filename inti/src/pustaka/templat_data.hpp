// The built-in building templates: ready-made estimates of typical small
// buildings, each a list of sections of work items priced by analyses of the
// buildings ("ck") library. Read once, on first use, and shared read-only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inti/src/lib/db.hpp"

namespace kestrova {

struct ItemContoh {
  std::string kode;  // empty for a free item (no published analysis fits)
  std::optional<std::string> uraian;
  double volume = 0;
  std::string satuan;  // a free item's unit; an analysis item takes its analysis's
};
struct BagianContoh {
  std::string nama;
  std::vector<ItemContoh> item;
};
struct ContohProyek {
  std::string kunci;
  std::string nama;
  std::vector<BagianContoh> bagian;
  std::size_t jumlah_item() const;
};

// The built-in template document (compact JSON).
std::string_view teks_contoh_proyek();
// One template object of the document, read leniently: a name, code or unit
// that is no text becomes "", a volume that is no number 0, a description
// only when it is a text.
ContohProyek baca_contoh(std::string_view kunci, const json& templat);
// The templates of a document in their fixed order ("r1", "r2", "gk2",
// "rkb", "rhb", "mck", "pgr", then any other key in byte order).
std::vector<ContohProyek> muat_contoh_proyek(const json& dokumen);
// The built-in templates, parsed on the first call.
const std::vector<ContohProyek>& contoh_proyek();
// The first template whose key is exactly `kunci`, or nullptr.
const ContohProyek* cari_contoh_proyek(std::string_view kunci);
// [{"id", "nama", "item"}] for the new-project dialog, in list order.
json daftar_contoh_proyek();

}  // namespace kestrova
