// Recording the cash receipt of a paid progress bill. The billing module
// owns how this is done; the schema migration only needs the one call, so
// it is declared here on its own.
#pragma once

#include <optional>
#include <string_view>

#include "inti/src/lib/db.hpp"

namespace kestrova {

// Writes the incoming cash row of bill `termin_id` (a `termin` row's id)
// unless a cash row of source "termin" already refers to it. With no
// `rekening_id` no account is checked or numbered for; `oleh` is the acting
// name, written as maker and payer. Gives success or an error text.
Bantu<void> terima_bayar_termin(Db& db, std::string_view termin_id,
                                std::optional<std::string_view> rekening_id,
                                std::string_view oleh);

}  // namespace kestrova
