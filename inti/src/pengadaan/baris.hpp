// What a material line that a client sends (a request, order, receipt or
// use line) is, before it is stored: its material code, its key, its
// purchase unit and quantity in stock units, and for steel that it names
// one diameter. The writers call the four in this order for every line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "inti/src/lib/db.hpp"

namespace kestrova {

// The purchase unit of one line and its quantity in stock units.
struct SatuanBeliBaris {
  std::optional<std::string> satuan_beli_id;
  std::string satuan_beli;            // the unit word, or the line's own unit
  std::optional<std::string> kunci;   // the key the chosen unit buys
  double jumlah_beli = 0;             // as counted
  double faktor = 1;                  // stock units per counted unit
  double jumlah = 0;                  // jumlah_beli × faktor
};

// A code sent is taken as it is (trimmed). Without one, the first material
// price of the same name (lower case, single blanks) in an equivalent unit
// gives it, counted under its parent when it merely duplicates it (factor
// 1). The empty text when nothing matches.
Bantu<std::string> cocokkan_bahan(Db& db, std::string_view proyek_id, std::string_view kode, std::string_view nama,
                                  std::string_view satuan);
// The code, or the free key "X-<name>|<unit>" that the same material typed
// with other capitals, spacing or unit spelling shares.
std::string kunci_baris(std::string_view kode, std::string_view nama, std::string_view satuan);
// The purchase unit `satuan_beli_id` of the line object (a non-empty text),
// which must buy the key or one of its diameters; else the stock unit.
Bantu<SatuanBeliBaris> cek_satuan_beli(Db& db, std::string_view proyek_id, std::string_view kunci,
                                       std::string_view satuan, const json& baris, double jumlah);
// The key stored: that of the chosen unit, else the line's. A steel parent
// that has diameters is refused (the stock must be per diameter), and so is
// a diameter the project does not have. A free material's key is stored as
// typed, even when its name holds a "#".
Bantu<std::string> cek_diameter_baris(Db& db, std::string_view proyek_id, std::string_view kunci,
                                      std::string_view nama, const SatuanBeliBaris& beli);

}  // namespace kestrova
