// The cumulative volume per work item of a computed line list (a progress
// bill's or a piecework claim's `item` array).
#pragma once

#include <string>
#include <unordered_map>

#include "inti/src/lib/json_angka.hpp"

namespace kestrova {

// item_id (a text, else "") → vol_sd (a number, else 0); a later line with
// the same item replaces an earlier one. Lines need not be objects.
std::unordered_map<std::string, double> peta_vol_sd(const nlohmann::json& baris);

}  // namespace kestrova
