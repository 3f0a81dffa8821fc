// Random ids and tokens from the operating system (libsodium).
#include "inti/src/lib/acak.hpp"

#include <sodium.h>

#include <cstdio>

namespace kestrova {

static void uuid_bytes(unsigned char b[16]) {
  // sodium_init is idempotent and thread-safe; randombytes falls back to it.
  if (sodium_init() < 0) {
  }
  randombytes_buf(b, 16);
  b[6] = (b[6] & 0x0f) | 0x40;  // version 4
  b[8] = (b[8] & 0x3f) | 0x80;  // RFC variant
}

std::string uuid_v4_hex() {
  unsigned char b[16];
  uuid_bytes(b);
  char s[33];
  for (int i = 0; i < 16; ++i) std::snprintf(s + 2 * i, 3, "%02x", b[i]);
  return std::string(s, 32);
}

std::string uuid_v4() {
  std::string h = uuid_v4_hex();
  return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" +
         h.substr(20, 12);
}

}  // namespace kestrova
