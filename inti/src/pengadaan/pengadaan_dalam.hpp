// What the request and order writers share inside the module.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "inti/src/bahan/bahan.hpp"
#include "inti/src/lib/operasi.hpp"
#include "inti/src/pengadaan/baris.hpp"

namespace kestrova {

// A document date checked as the site forms send it and returned in its
// stored form (2025-3-05 → 2025-03-05), so numbers, comparisons and lists
// all see the same text.
Bantu<std::string> tanggal_dokumen(std::string_view teks);

// A material line settled for storing.
struct BarisBahan {
  std::string kode;   // parent part of the resolved code
  std::string kunci;  // the key stored
  std::string nama;   // a diameter's own name, else the name sent
  SatuanBeliBaris beli;
};
// The key, purchase unit and diameter of one line whose code is resolved.
Bantu<BarisBahan> selesaikan_baris(Db& db, std::string_view proyek_id, const json& baris, double jumlah,
                                   const std::string& kode, const std::string& nama, const std::string& satuan,
                                   const std::map<std::string, VarianBesi>& varian);

}  // namespace kestrova
