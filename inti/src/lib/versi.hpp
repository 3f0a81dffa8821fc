// The program's version: the information screen, the diagnosis, and the
// office server's answer to its clients all show this one text.
#pragma once

#include <string_view>

namespace kestrova {

inline constexpr std::string_view VERSI_PROGRAM = "1.1.0";

}  // namespace kestrova
