// Finance beside the cash book: listing and saving its accounts, the site
// petty cash as the holder's phone uses it, and the construction-services
// social-security contribution. The vouchers themselves are the cash book's
// (kas.hpp), the company ledger the accounting module's; payables,
// equipment and the profit report have headers of their own here. Every
// operation takes the open connection and the argument object and answers
// JSON or an Indonesian error text.
#pragma once

#include <span>
#include <string_view>

#include "inti/src/kas/kas.hpp"
#include "inti/src/lib/daftar_kode.hpp"
#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// ---- accounts ----------------------------------------------------------------

HasilOperasi kas_rekening(Db& db, const json& args);
HasilOperasi kas_rekening_simpan(Db& db, const json& args);

// ---- site petty cash -------------------------------------------------------------

HasilOperasi kaskecil_baca(Db& db, const json& args);
HasilOperasi kaskecil_kirim(Db& db, const json& args);
HasilOperasi kaskecil_foto(Db& db, const json& args);

// ---- social-security contribution ---------------------------------------------------

// The JKK + JKM contribution on a contract value before VAT (rounded to the
// rupiah first), layer by layer: `nilai_kontrak_dpp`, `lapis`, `jkk`, `jkm`,
// `total`, `acuan`.
json iuran_bpjs(double nilai_dpp);
// iuran_bpjs of the project's contract value, with `sudah_dicatat`.
HasilOperasi keu_bpjs(Db& db, const json& args);

}  // namespace kestrova
