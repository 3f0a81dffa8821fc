#include "inti/src/keuangan/kas_nomor.hpp"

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
  std::string pola = std::string(awalan) + "-%/" + std::string(tahun);
  // The highest sequence in use, not the count: once numbered rows are gone
  // (a deleted project takes its cash rows along) a count would hand out a
  // number that still stands. On a book without gaps the two agree. Only a
  // middle of digits is a sequence.
  auto n = COBA(db.nilai<int64_t>(
                    "SELECT coalesce(max(CAST(urut AS INTEGER)), 0) FROM ("
                    " SELECT substr(nomor, ?2 + 2, length(nomor) - ?2 - 2 - ?3) AS urut FROM kas WHERE nomor LIKE ?1)"
                    " WHERE urut != '' AND urut NOT GLOB '*[^0-9]*'",
                    pola, static_cast<int64_t>(awalan.size()), static_cast<int64_t>(tahun.size())))
               .value_or(0);
  std::string urut = std::to_string(n + 1);
  if (urut.size() < 4) urut.insert(0, 4 - urut.size(), '0');
  return std::string(awalan) + "-" + urut + "/" + std::string(tahun);
}

}  // namespace kestrova
