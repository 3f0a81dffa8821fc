// The cumulative volume per work item of a computed line list.
#include "inti/src/upah/vol_sd.hpp"

namespace kestrova {

std::unordered_map<std::string, double> peta_vol_sd(const nlohmann::json& baris) {
  std::unordered_map<std::string, double> peta;
  if (!baris.is_array()) return peta;
  for (const auto& b : baris) {
    std::string id;
    double vol = 0;
    if (b.is_object()) {
      auto i = b.find("item_id");
      if (i != b.end() && i->is_string()) id = i->get<std::string>();
      auto v = b.find("vol_sd");
      if (v != b.end() && v->is_number()) vol = v->get<double>();
    }
    peta[id] = vol;
  }
  return peta;
}

}  // namespace kestrova
