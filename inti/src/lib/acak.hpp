// Randomness from the operating system (libsodium), for ids and tokens.
#pragma once

#include <string>

namespace kestrova {

// A version-4 UUID, hyphenated lower case (36 characters).
std::string uuid_v4();
// The same 128 bits written as 32 lower-case hexadecimal digits.
std::string uuid_v4_hex();

}  // namespace kestrova
