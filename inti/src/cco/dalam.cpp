// The change-order files' column readers that refuse a stored value of the wrong kind, and the contract time check.
#include "inti/src/cco/dalam.hpp"

#include <algorithm>

namespace kestrova::cco_dalam {

namespace {

using Tipe = Pernyataan::Tipe;

std::unexpected<Galat> tipe_salah(const Pernyataan& st, int i) {
  // The names are indexed by SQLite's type codes, which run from 1 (INTEGER) to 5 (NULL); the
  // empty entry fills 0.
  static constexpr std::string_view NAMA[] = {"", "INTEGER", "REAL", "TEXT", "BLOB", "NULL"};
  std::string pesan = "tipe kolom " + st.nama_kolom(i) + " tidak cocok (";
  pesan += NAMA[static_cast<int>(st.tipe_kolom(i))];
  pesan += ")";
  return std::unexpected(galat_db(pesan));
}

// A whole number may be stored as INTEGER, so both kinds count as numbers.
bool angka_p(Tipe t) { return t == Tipe::bulat || t == Tipe::real; }

}  // namespace

Bantu<void> cek_waktu_kontrak(Db& db, std::string_view proyek_id, int64_t tambah) {
  if (tambah <= 0) return {};
  auto st = COBA(db.siapkan("SELECT coalesce(waktu_hari, 0) FROM kontrak WHERE proyek_id = ?1"));
  PASTIKAN(st.ikat(1, proyek_id));
  if (!COBA(st.langkah())) return {};  // no contract row: no time to extend
  int64_t sekarang = st.kolom_int(0);
  // Subtracting from the limit avoids the overflow that adding could cause when `tambah` is the
  // largest int64. With 180 days stored, up to 3470 pass; a stored time beyond the limit leaves
  // room for none.
  if (tambah > WAKTU_MAKS - std::min<int64_t>(sekarang, WAKTU_MAKS)) return galat_bantu(WAKTU_LEBIH);
  return {};
}

Bantu<std::string> kolom_teks(const Pernyataan& st, int i) {
  // NULL is refused here too; nullable columns go through the variant below.
  if (st.tipe_kolom(i) != Tipe::teks) return tipe_salah(st, i);
  return st.kolom_teks(i);
}

Bantu<json> kolom_teks_atau_null(const Pernyataan& st, int i) {
  if (st.kolom_null(i)) return json(nullptr);
  return json(COBA(kolom_teks(st, i)));
}

Bantu<double> kolom_angka(const Pernyataan& st, int i) {
  if (!angka_p(st.tipe_kolom(i))) return tipe_salah(st, i);
  return st.kolom_real(i);
}

Bantu<json> kolom_angka_atau_null(const Pernyataan& st, int i) {
  if (st.kolom_null(i)) return json(nullptr);
  return angka_json(COBA(kolom_angka(st, i)));
}

Bantu<int64_t> kolom_bulat(const Pernyataan& st, int i) {
  // A REAL is refused even when its value is whole.
  if (st.tipe_kolom(i) != Tipe::bulat) return tipe_salah(st, i);
  return st.kolom_int(i);
}

}  // namespace kestrova::cco_dalam
