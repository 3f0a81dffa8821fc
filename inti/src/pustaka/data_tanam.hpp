// The JSON documents of inti/src/pustaka/data/ as the build compiled them
// into the program (see cmake/pustaka.cmake).
#pragma once

#include <optional>
#include <string_view>

namespace kestrova {

// The text of the built-in document with this file name ("pustaka-ck.json"),
// valid for the life of the process; none for a name that was not built in.
std::optional<std::string_view> berkas_tanam(std::string_view nama);

}  // namespace kestrova
