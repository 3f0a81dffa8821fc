// Base64 as the API carries file contents (RFC 4648, standard alphabet).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

// RFC 4648 with "+" "/" and the "=" fill required; no white space.
std::optional<std::string> base64_dekode(std::string_view teks);
std::string base64_enkode(std::string_view data);

}  // namespace kestrova
