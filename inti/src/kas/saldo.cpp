// An account's balance: its opening balance and the sums the triggers keep of its paid rows.
#include "inti/src/kas/saldo.hpp"

#include "inti/src/lib/angka.hpp"

namespace kestrova {

Bantu<double> saldo_rekening(Db& db, std::string_view rekening_id) {
  // In whole sen, as the kept sums are: the sum of the rows to the sen
  // whatever their history. Callers round when they format,
  // and the payer checks compare with a half-rupiah tolerance.
  const double awal =
      COBA(db.nilai<double>("SELECT saldo_awal FROM rekening WHERE id = ?1", rekening_id)).value_or(0);
  const int64_t awal_sen = JumlahSen::satuan(awal);
  auto st = COBA(db.siapkan("SELECT gerak_sen + masuk_sen FROM rekening_saldo WHERE rekening_id = ?1"));
  PASTIKAN(st.ikat(1, rekening_id));
  const int64_t gerak_sen = COBA(st.langkah()) ? st.kolom_int(0) : 0;
  return JumlahSen::ke_angka(awal_sen + gerak_sen);
}

}  // namespace kestrova
