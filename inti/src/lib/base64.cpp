#include "inti/src/lib/base64.hpp"

#include <sodium.h>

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

std::string base64_enkode(std::string_view data) {
  (void)sodium_init();
  size_t n = sodium_base64_encoded_len(data.size(), sodium_base64_VARIANT_ORIGINAL);
  std::string out(n, '\0');
  sodium_bin2base64(out.data(), n, reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(n - 1);
  return out;
}

}  // namespace kestrova
