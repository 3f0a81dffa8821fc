// The balance of an account: its opening balance and the sums of its paid
// rows, which the schema's triggers keep as the rows change, so that a
// balance costs one read whatever the account's history.
#pragma once

#include <string_view>

#include "inti/src/lib/db.hpp"

namespace kestrova {

// Opening balance + paid rows on the account ("masuk" adds, "keluar" and
// an outgoing "pindah" subtract) + paid transfers into it. An id that no
// account has gives 0 for the opening balance; rows that are not "dibayar"
// never count. Each value counts rounded to the sen: the balance is a whole
// number of sen, exactly the sum of its rows.
Bantu<double> saldo_rekening(Db& db, std::string_view rekening_id);

}  // namespace kestrova
