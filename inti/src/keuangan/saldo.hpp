// The balance of an account. Balances are never stored: every list, check
// and payment computes them from the opening balance and the paid rows.
#pragma once

#include <string_view>

#include "inti/src/lib/db.hpp"

namespace kestrova {

// Opening balance + paid rows on the account ("masuk" adds, "keluar" and
// an outgoing "pindah" subtract) + paid transfers into it. An id that no
// account has gives 0; rows that are not "dibayar" never count.
Bantu<double> saldo_rekening(Db& db, std::string_view rekening_id);

}  // namespace kestrova
