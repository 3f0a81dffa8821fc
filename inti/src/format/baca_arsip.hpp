// Inside the spreadsheet reader: the zip container of .xlsx and .ods whose
// parts all inflate out of one budget per file, and a streaming XML parser that
// refuses document type declarations (entity expansion, external entities).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "inti/src/format/baca_lembar.hpp"
#include "inti/src/lib/db.hpp"

struct zip;

namespace kestrova::baca_dalam {

class Zip {
 public:
  // Nothing when the bytes are no zip or a part claims to inflate past
  // what a whole file may. Every byte any part inflates to is taken from
  // `anggaran.inflasi`, which must outlive the zip.
  static std::optional<Zip> buka(std::string_view isi, AnggaranBerkas& anggaran);
  Zip(Zip&&) noexcept;
  ~Zip();
  bool ada(const std::string& nama) const;
  // How many entries the zip's directory lists.
  std::int64_t jumlah() const;
  // The budget of the file the zip is part of.
  AnggaranBerkas& anggaran() const { return *anggaran_; }
  // A whole (small) part; nothing when it is missing or damaged.
  std::optional<std::string> baca(const std::string& nama) const;

 private:
  friend class XmlAlir;
  Zip() = default;
  ::zip* z_ = nullptr;
  AnggaranBerkas* anggaran_ = nullptr;
};

// Element and attribute names come as "namespace-uri|local" (or just
// "local" without a namespace).
class XmlAlir {
 public:
  virtual ~XmlAlir() = default;
  // Parses part `nama` of `z` as it inflates; false on a missing, damaged or
  // oversized part, malformed XML, a DOCTYPE, or when a handler stopped.
  bool urai(const Zip& z, const std::string& nama);

 protected:
  virtual void mulai(std::string_view nama, const char** atribut) {}
  virtual void akhir(std::string_view nama) {}
  virtual void teks(std::string_view s) {}
  // Ends the parse as failed (a cap reached, a value out of range).
  void hentikan() { gagal_ = true; }
  bool gagal_ = false;

 private:
  void* parser_ = nullptr;
  friend struct XmlPanggil;
};

// The local part of a namespaced name.
std::string_view lokal(std::string_view nama);
// The attribute whose name is exactly `nama` ("uri|local"), or whose local
// part is `nama` when `nama` holds no "|".
const char* atribut(const char** atr, std::string_view nama);

}  // namespace kestrova::baca_dalam
