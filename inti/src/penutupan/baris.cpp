// The row forms in which the closing overview shows defects, log entries
// and hand-over records.
#include <cmath>
#include <string>

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/operasi.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/penutupan/dalam.hpp"

namespace kestrova::penutupan_dalam {

// A value that is not text, such as null from an empty column, gives no day, so callers can pass
// optional fields directly.
std::optional<int64_t> hari_dari(const json& v) {
  return v.is_string() ? tanggal_ke_hari(v.get_ref<const std::string&>()) : std::nullopt;
}

namespace {

// States which storage types a column may hold. The names ending in _null also accept null; the
// others treat it as a mismatch.
enum class Jenis { teks, teks_null, bulat, bulat_null, angka_null };

// The name serves both as the SQL column and as the key in the answer, so changing it changes
// both.
struct Kolom {
  const char* nama;
  Jenis jenis;
};

// The 20 columns of a hand-over record, in the order they are selected.
constexpr Kolom KOLOM_SERAH[] = {
    {"id", Jenis::teks},
    {"status", Jenis::teks},
    {"mohon_nomor", Jenis::teks},
    {"mohon_tanggal", Jenis::teks},
    {"periksa_tanggal", Jenis::teks},
    {"ba_nomor", Jenis::teks},
    {"ba_tanggal", Jenis::teks},
    {"selesai_tanggal", Jenis::teks},
    {"pelihara_hari", Jenis::bulat_null},
    {"perpanjang_hari", Jenis::bulat},
    {"perpanjang_alasan", Jenis::teks},
    {"jaminan_nomor", Jenis::teks},
    {"jaminan_penerbit", Jenis::teks},
    {"jaminan_nilai", Jenis::angka_null},
    {"jaminan_sd", Jenis::teks},
    {"jaminan_kembali", Jenis::teks},
    {"catatan", Jenis::teks},
    {"status_catatan", Jenis::teks},
    {"setuju_oleh", Jenis::teks_null},
    {"diubah", Jenis::teks},
};

// A numeric column accepts integers as well as reals, because SQLite may store a whole amount as
// either.
bool cocok(Jenis j, Pernyataan::Tipe t) {
  using T = Pernyataan::Tipe;
  switch (j) {
    case Jenis::teks: return t == T::teks;
    case Jenis::teks_null: return t == T::teks || t == T::null;
    case Jenis::bulat: return t == T::bulat;
    case Jenis::bulat_null: return t == T::bulat || t == T::null;
    case Jenis::angka_null: return t == T::bulat || t == T::real || t == T::null;
  }
  return false;
}

}  // namespace

// Days late and penalty for one defect, both zero in the PHO phase or without a usable limit or a
// positive cost. With a cost of 2500000 and 4 days, the penalty is 2500000 * 0.004 = 10000.
TelatDenda telat_denda_cacat(const json& b, int64_t hari_ini) {
  if (b.value("fase", "") == "pho") return {};
  auto batas = hari_dari(b.value("batas", json()));
  const json biaya = b.value("biaya", json());
  // Written as a negated comparison so that NaN is turned away together with zero and negative
  // costs.
  if (!batas || !biaya.is_number() || !(biaya.get<double>() > 0)) return {};
  // A recorded repair date stops the count; until then it grows with each day.
  const int64_t akhir = hari_dari(b.value("perbaiki_tanggal", json())).value_or(hari_ini);
  // A repair before the limit gives a negative difference, which must not become a credit.
  const int64_t telat = std::max<int64_t>(akhir - *batas, 0);
  // One per mille of the estimated repair cost for each day of delay.
  return {telat, std::round(biaya.get<double>() * (static_cast<double>(telat) / 1000))};
}

// Photos are counted per defect in a subquery before the join, which keeps one row per defect
// however many photos it has. Defects without photos find no match there, so coalesce turns their
// null into 0.
Bantu<json> daftar_cacat(Db& db, std::string_view proyek_id, int64_t hari_ini) {
  auto st = COBA(db.siapkan(
      "SELECT c.id, c.fase, c.nomor, c.uraian, c.lokasi, c.item_id, c.tingkat, c.batas, c.biaya, c.status, "
      "c.perbaiki_tanggal, c.perbaiki_oleh, c.perbaiki_ket, c.terima_tanggal, c.terima_oleh, c.catatan, c.pembuat, "
      "c.diubah, coalesce(f.temuan, 0) AS foto_temuan, coalesce(f.perbaikan, 0) AS foto_perbaikan "
      "FROM cacat c LEFT JOIN (SELECT cacat_id, sum(tahap = 'temuan') AS temuan, sum(tahap = 'perbaikan') AS perbaikan "
      "FROM cacat_foto WHERE cacat_id IN (SELECT id FROM cacat WHERE proyek_id = ?1) GROUP BY cacat_id) f "
      "ON f.cacat_id = c.id WHERE c.proyek_id = ?1 "
      "ORDER BY CASE c.fase WHEN 'pho' THEN 0 ELSE 1 END, c.nomor"));
  PASTIKAN(st.ikat(1, proyek_id));
  json daftar = json::array();
  while (COBA(st.langkah())) {
    json b = st.baris_json();
    auto td = telat_denda_cacat(b, hari_ini);
    b["telat_hari"] = td.telat_hari;
    b["denda"] = td.denda;
    daftar.push_back(std::move(b));
  }
  return daftar;
}

Bantu<json> daftar_catatan_pelihara(Db& db, std::string_view proyek_id) {
  return db.semua(
      "SELECT id, tanggal, uraian, pembuat FROM pelihara_catatan WHERE proyek_id = ?1 ORDER BY tanggal DESC, dibuat DESC",
      proyek_id);
}

// Reads one hand-over record of the given kind. KOLOM_SERAH drives both the SELECT list and the
// loop below, so index i means the same column in each.
Bantu<json> baca_json_penutupan(Db& db, std::string_view proyek_id, std::string_view jenis) {
  std::string sql = "SELECT ";
  for (const auto& k : KOLOM_SERAH) {
    // 7 is the length of "SELECT ", so the comma is skipped only before the first column.
    if (sql.size() > 7) sql += ", ";
    sql += k.nama;
  }
  sql += " FROM serah_terima WHERE proyek_id = ?1 AND jenis = ?2";
  auto st = COBA(db.siapkan(sql));
  PASTIKAN(st.ikat_semua(proyek_id, jenis));
  // No such record is a normal state and gives null, not an error.
  if (!COBA(st.langkah())) return json(nullptr);
  json o = json::object();
  for (int i = 0; i < static_cast<int>(std::size(KOLOM_SERAH)); ++i) {
    const auto& k = KOLOM_SERAH[i];
    // SQLite does not enforce column types by default, so an unexpected one is reported with the
    // column's name instead of reaching the answer.
    if (!cocok(k.jenis, st.tipe_kolom(i)))
      return galat_bantu(galat_db(std::string("tipe kolom ") + k.nama + " tidak cocok"));
    json v = st.kolom_json(i);
    // Integers and reals both pass through double, so an amount looks the same however it was
    // stored.
    if (k.jenis == Jenis::angka_null && !v.is_null()) v = angka_json(v.get<double>());
    o[k.nama] = std::move(v);
  }
  return o;
}

}  // namespace kestrova::penutupan_dalam
