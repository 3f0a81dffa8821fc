// Strict Base64 as uploads and downloads carry file contents.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "inti/src/lib/db.hpp"

namespace kestrova {

// RFC 4648 with "+" "/" and the "=" fill required; no white space.
std::optional<std::string> base64_dekode(std::string_view teks);
// The same decoding of the `n` characters of `teks` from `awal`, written
// over `teks` itself (which then holds just the bytes), so that a large
// upload is never held twice; false, `teks` then unspecified, when they
// do not decode.
bool base64_dekode_di_tempat(std::string& teks, std::size_t awal, std::size_t n);
std::string base64_enkode(std::string_view data);
// The length of that text, and the text written at `ke`, which must have
// room for one more character (the library ends the text with a NUL);
// where it stopped.
std::size_t panjang_base64(std::size_t n_bita);
char* base64_enkode_ke(char* ke, std::string_view data);

// The Base64 of bytes that come in pieces, appended to `ke` as they come:
// the same text as of the pieces joined, without joining them. The caller
// makes room in `ke` first when it knows the size (panjang_base64).
class Base64Bertahap {
 public:
  explicit Base64Bertahap(std::string& ke) : ke_(ke) {}
  void tambah(std::string_view bita);
  // The last one or two bytes held back, with the "=" fill.
  void akhiri();

 private:
  void tulis(std::string_view bita);
  std::string& ke_;
  unsigned char sisa_[2] = {};
  std::size_t n_sisa_ = 0;
};

// A photo's bytes from its Base64 text, or "Foto rusak." when the text does
// not decode.
inline Bantu<std::string> galat_foto_rusak(std::optional<std::string> dekode) {
  if (!dekode) return std::unexpected(std::string("Foto rusak."));
  return std::move(*dekode);
}

}  // namespace kestrova
