// Small readers of other records' JSON that the wage module's views share.
#pragma once

#include "inti/src/lib/json_angka.hpp"

namespace kestrova {

// The member `kunci` of an object; null when it is missing or `obj` is no
// object.
inline nlohmann::json kunci_atau_null(const nlohmann::json& obj, const char* kunci) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(kunci);
  return it == obj.end() ? nlohmann::json(nullptr) : *it;
}
// A number that is absent or no number counts as 0.
inline double angka_atau_nol(const nlohmann::json& v) { return v.is_number() ? v.get<double>() : 0; }

}  // namespace kestrova
