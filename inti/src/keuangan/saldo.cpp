#include "inti/src/keuangan/saldo.hpp"

namespace kestrova {

Bantu<double> saldo_rekening(Db& db, std::string_view rekening_id) {
  // Three sums, added in this order and unrounded: callers round when they
  // format, and the payer checks compare with a half-rupiah tolerance.
  const double awal =
      COBA(db.nilai<double>("SELECT saldo_awal FROM rekening WHERE id = ?1", rekening_id)).value_or(0);
  const double gerak =
      COBA(db.nilai<double>("SELECT coalesce(sum(CASE WHEN arah = 'masuk' THEN nilai ELSE -nilai END), 0)"
                            " FROM kas WHERE rekening_id = ?1 AND status = 'dibayar'",
                            rekening_id))
          .value_or(0);
  const double masuk = COBA(db.nilai<double>("SELECT coalesce(sum(nilai), 0) FROM kas"
                                             " WHERE rekening_ke = ?1 AND arah = 'pindah' AND status = 'dibayar'",
                                             rekening_id))
                           .value_or(0);
  return (awal + gerak) + masuk;
}

}  // namespace kestrova
