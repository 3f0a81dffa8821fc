// Strict Base64 decoding and encoding of file contents, in place where the caller wants it.
#include "inti/src/lib/base64.hpp"

#include <sodium.h>

#include <algorithm>
#include <cstring>

namespace kestrova {

std::optional<std::string> base64_dekode(std::string_view teks) {
  if (sodium_init() < 0) return std::nullopt;
  if (teks.size() % 4 != 0) return std::nullopt;
  std::string out(teks.size() / 4 * 3 + 3, '\0');
  size_t n = 0;
  const char* akhir = nullptr;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), teks.data(), teks.size(),
                        nullptr, &n, &akhir, sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  if (akhir != teks.data() + teks.size()) return std::nullopt;
  out.resize(n);
  return out;
}

bool base64_dekode_di_tempat(std::string& teks, std::size_t awal, std::size_t n) {
  if (sodium_init() < 0 || n % 4 != 0 || awal > teks.size() || n > teks.size() - awal) return false;
  // Piece by piece through a small buffer: each piece's bytes land before
  // the characters still to be read, since 3 bytes come of 4 characters.
  constexpr std::size_t POTONG = 4096;
  unsigned char buf[POTONG / 4 * 3 + 3];
  std::size_t tulis = 0;
  for (std::size_t i = 0; i < n; i += POTONG) {
    std::string_view bagian(teks.data() + awal + i, std::min(POTONG, n - i));
    // Fill is allowed only at the very end of the whole text.
    if (i + bagian.size() < n && bagian.find('=') != std::string_view::npos) return false;
    std::size_t k = 0;
    const char* akhir = nullptr;
    if (sodium_base642bin(buf, sizeof buf, bagian.data(), bagian.size(), nullptr, &k, &akhir,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        akhir != bagian.data() + bagian.size())
      return false;
    std::memcpy(teks.data() + tulis, buf, k);
    tulis += k;
  }
  teks.resize(tulis);
  return true;
}

std::size_t panjang_base64(std::size_t n_bita) {
  return sodium_base64_encoded_len(n_bita, sodium_base64_VARIANT_ORIGINAL) - 1;
}

char* base64_enkode_ke(char* ke, std::string_view data) {
  (void)sodium_init();
  const size_t n = panjang_base64(data.size());
  sodium_bin2base64(ke, n + 1, reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  return ke + n;
}

void Base64Bertahap::tulis(std::string_view bita) {
  const size_t n = ke_.size(), m = panjang_base64(bita.size());
  // The encoder ends its text with a NUL: room for it, then cut.
  ke_.resize_and_overwrite(n + m + 1, [&](char* p, size_t) {
    return static_cast<size_t>(base64_enkode_ke(p + n, bita) - p);
  });
}

void Base64Bertahap::tambah(std::string_view bita) {
  // Whole groups of three bytes encode without fill, so the texts of the
  // groups joined are the text of the bytes joined; up to two bytes wait
  // for the next piece.
  if (n_sisa_ > 0) {
    unsigned char g[3];
    std::memcpy(g, sisa_, n_sisa_);
    const size_t ambil = std::min(3 - n_sisa_, bita.size());
    std::memcpy(g + n_sisa_, bita.data(), ambil);
    bita.remove_prefix(ambil);
    if (n_sisa_ + ambil < 3) {
      std::memcpy(sisa_, g, n_sisa_ + ambil);
      n_sisa_ += ambil;
      return;
    }
    n_sisa_ = 0;
    tulis({reinterpret_cast<const char*>(g), 3});
  }
  const size_t utuh = bita.size() / 3 * 3;
  if (utuh > 0) tulis(bita.substr(0, utuh));
  n_sisa_ = bita.size() - utuh;
  std::memcpy(sisa_, bita.data() + utuh, n_sisa_);
}

void Base64Bertahap::akhiri() {
  if (n_sisa_ > 0) tulis({reinterpret_cast<const char*>(sisa_), n_sisa_});
  n_sisa_ = 0;
}

std::string base64_enkode(std::string_view data) {
  std::string out(panjang_base64(data.size()) + 1, '\0');
  out.resize(static_cast<size_t>(base64_enkode_ke(out.data(), data) - out.data()));
  return out;
}

}  // namespace kestrova
