// The active account and the next voucher number, which every writer of a paid cash row looks up.
#include "inti/src/kas/kas_nomor.hpp"

#include <string>

namespace kestrova {

Bantu<RekeningAktif> cek_rekening_aktif(Db& db, std::string_view rekening_id) {
  auto st = COBA(db.siapkan("SELECT jenis, proyek_id, pemegang_id FROM rekening WHERE id = ?1 AND aktif = 1"));
  PASTIKAN(st.ikat(1, rekening_id));
  if (!COBA(st.langkah())) return std::unexpected(std::string("Rekening tidak ditemukan atau sudah nonaktif."));
  RekeningAktif r;
  r.jenis = st.kolom_teks(0);
  if (!st.kolom_null(1)) r.proyek_id = st.kolom_teks(1);
  if (!st.kolom_null(2)) r.pemegang_id = st.kolom_teks(2);
  return r;
}

Bantu<std::string> nomor_kas_berikut(Db& db, std::string_view arah, std::string_view tanggal) {
  std::string_view tahun = tanggal.substr(0, 4);
  std::string_view awalan = arah == "masuk" ? "BKM" : arah == "keluar" ? "BKK" : "PK";
  // The highest sequence in use, not the count: once numbered rows are gone
  // (a deleted project takes its cash rows along) a count would hand out a
  // number that still stands. On a book without gaps the two agree. Only a
  // middle of digits is a sequence. The terms are those of the index
  // kas_nomor_urut (prefix before the first "-", compared without case as
  // a LIKE on "PREFIX-%/YEAR" would; year after the first "/"), so the
  // answer is the last entry of the series and year, not a walk over it.
  auto n = COBA(db.nilai<int64_t>(
                    "SELECT coalesce(max(CAST(substr(nomor, instr(nomor, '-') + 1,"
                    " instr(nomor, '/') - instr(nomor, '-') - 1) AS INTEGER)), 0) FROM kas"
                    " WHERE upper(substr(nomor, 1, instr(nomor, '-') - 1)) = ?1"
                    " AND substr(nomor, instr(nomor, '/') + 1) = ?2"
                    " AND substr(nomor, instr(nomor, '-') + 1, instr(nomor, '/') - instr(nomor, '-') - 1) != ''"
                    " AND substr(nomor, instr(nomor, '-') + 1, instr(nomor, '/') - instr(nomor, '-') - 1)"
                    " NOT GLOB '*[^0-9]*'",
                    awalan, tahun))
               .value_or(0);
  std::string urut = std::to_string(n + 1);
  if (urut.size() < 4) urut.insert(0, 4 - urut.size(), '0');
  return std::string(awalan) + "-" + urut + "/" + std::string(tahun);
}

}  // namespace kestrova
