// Small readers shared by the ledger's own files.
#pragma once

#include <string>

#include "inti/src/akuntansi/akuntansi.hpp"

namespace kestrova::akun_dalam {

// Every paid cash voucher's entry added to `j`, in the order of date and
// creation; the caller reserves its room (the vouchers' last rowid).
Bantu<void> posting_kas_ke(Db& db, const DaftarTagihan& tagihan, JurnalRapat& j);

}  // namespace kestrova::akun_dalam
