// A text helper of the account operations that the engine core lacks.
#pragma once

#include <string>
#include <string_view>

namespace kestrova::akun {

// Unicode upper case (root locale): recovery codes and rights letters.
std::string huruf_besar(std::string_view s);

}  // namespace kestrova::akun
