#include "inti/src/keuangan/saldo.hpp"

namespace kestrova {

Bantu<double> saldo_rekening(Db& db, std::string_view rekening_id) {
  // Added in this order and unrounded: callers round when they format, and
  // the payer checks compare with a half-rupiah tolerance.
  const double awal =
      COBA(db.nilai<double>("SELECT saldo_awal FROM rekening WHERE id = ?1", rekening_id)).value_or(0);
  auto st = COBA(db.siapkan("SELECT gerak, masuk FROM rekening_saldo WHERE rekening_id = ?1"));
  PASTIKAN(st.ikat(1, rekening_id));
  if (!COBA(st.langkah())) return awal;
  return (awal + st.kolom_real(0)) + st.kolom_real(1);
}

}  // namespace kestrova
