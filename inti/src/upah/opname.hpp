// What the claim workflow needs of the claim computation beyond its reply.
#pragma once

#include <optional>
#include <string>

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

struct OpnameDihitung {
  // The reply of borongan.opname_baca.
  json rekam;
  // The live calculation as the compact text approval freezes, its members
  // in their stored order; none when the claim's calculation is frozen.
  std::optional<std::string> hitung_teks;
};
// hitung_opname_borongan's computation for the claim `id` (trimmed by the
// caller).
Bantu<OpnameDihitung> hitung_opname(Db& db, std::string_view id);

}  // namespace kestrova
