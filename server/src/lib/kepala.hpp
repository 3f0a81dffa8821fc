// The header fields of a request or a reply as the server holds them.
#pragma once

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

namespace kestrova {

// Header names are the same whatever their ASCII case: "Accept-Encoding"
// finds "accept-encoding". The order is that of the lower-case names.
struct UrutNamaKepala {
  bool operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
      return std::tolower(x) < std::tolower(y);
    });
  }
};

// Name to value; a name may come more than once.
using Kepala = std::multimap<std::string, std::string, UrutNamaKepala>;

}  // namespace kestrova
