// The material master's vocabulary: the material key, the name tests that
// tell cement, aggregates and reinforcing steel apart, the rebar diameters
// of a project and the readers every procurement and stock view shares.
//
// A material key (`kunci`) is one of
//   - a material code of the project's base prices (normally a parent),
//   - a rebar diameter "<parent code>#<variant code>" (D13, Ø10 …),
//   - a free material "X-<name>|<unit>" that the prices do not know.
// Keys compare byte for byte; the parent part is the text before the first
// "#".
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "inti/src/lib/db.hpp"

namespace kestrova {

// ---- names and keys ---------------------------------------------------------

// The base-price name without "*" and without anything in parentheses
// (nested ones counted, a stray ")" dropped), lower case, single blanks.
std::string nama_bahan_bersih(std::string_view nama);
// Bulk weight in kg/m³ of an aggregate, by how its clean name begins.
std::optional<double> bahan_agregat(std::string_view bersih);
// Reinforcing steel: the name says "besi beton" or "baja tulangan" and the
// unit is the kilogram.
bool nama_besi_beton(std::string_view nama, std::string_view satuan);
// The name marks deformed (ribbed) steel.
bool besi_ulir(std::string_view nama);
// "D13" for a 13 mm deformed bar, "Ø6,5" for a 6.5 mm plain one.
std::string label_diameter(bool ulir, double ukuran);
// Theoretical weight in kg of a bar of `ukuran` mm and `panjang` m,
// d × 0.0061654 × d × L rounded to three decimals (halves away from zero).
double berat_batang(double ukuran, double panjang);
// The text before the first "#", or the whole key.
std::string kunci_induk(std::string_view kunci);

// ---- rebar diameters ----------------------------------------------------------

struct VarianBesi {
  std::string id, induk, kode;
  double ukuran = 0, panjang = 12;
  bool aktif = true;
  std::optional<double> harga_kg;
  int64_t urut = 0;
  bool ulir = false;   // deformed: the code begins with "D"
  std::string nama;    // "Besi ulir D13", "Besi polos Ø8"
  std::string kunci() const { return induk + "#" + kode; }
};

// One variant from a row whose columns are, in order, id, induk, kode,
// ukuran, panjang, aktif, harga_kg, urut.
VarianBesi baris_varian_besi(const Pernyataan& st);

// The project's rebar variants by parent, diameter, code.
Bantu<std::vector<VarianBesi>> daftar_varian_besi(Db& db, std::string_view proyek_id);
// The same list by diameter key and by variant code.
Bantu<std::map<std::string, VarianBesi>> peta_varian_kunci(Db& db, std::string_view proyek_id);
Bantu<std::map<std::string, VarianBesi>> peta_varian_kode(Db& db, std::string_view proyek_id);
// The parents that have rebar variants.
Bantu<std::set<std::string>> induk_varian_besi(Db& db, std::string_view proyek_id);

// ---- grouping -------------------------------------------------------------------

struct IndukFaktor {
  std::string induk;
  double faktor = 1;
};
// Every grouping row of the project: code → (parent, factor).
Bantu<std::unordered_map<std::string, IndukFaktor>> faktor_bahan_induk(Db& db, std::string_view proyek_id);

// Inserts one automatic purchase unit (new id, made now); looks for no
// existing one.
Bantu<void> tambah_satuan_beli(Db& db, std::string_view proyek_id, std::string_view kunci, std::string_view nama,
                               std::string_view satuan, double faktor, std::string_view catatan);

// ---- list orders ------------------------------------------------------------------

struct BahanProyek {
  std::string kode, nama, satuan;
};
// Materials in cubic metres first, each group by code in byte order
// (stable), so a m³ material is a parent before its kilogram twin looks.
void urutkan_bahan(std::vector<BahanProyek>& bahan);

// Sorts the entries of the purchase-unit list (JSON objects): a plain
// material by its lower-cased `nama`; a diameter (an entry with a text
// `induk`) by the lower-cased name that `nama_induk` gives its parent, after
// the plain entries of that name, by `ukuran`. Stable.
void urutan_daftar_satuan(std::vector<nlohmann::json>& entri,
                          const std::unordered_map<std::string, std::string>& nama_induk);
// Sorts stock keys by their parent part, then by the diameter of the
// variant the key names (0 for a key that is no diameter). Stable.
void urutan_kunci_stok(std::vector<std::string>& kunci, const std::map<std::string, VarianBesi>& varian_kunci);

}  // namespace kestrova
