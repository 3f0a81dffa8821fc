// The project's test plan: one row per test and work item (or per test for
// the project as a whole), and the sub-dispatch of the `mutu.` actions.
#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/mutu/mutu.hpp"

namespace kestrova {

namespace {

// Built on the first call and then shared by reference. Each inner array is a pair in fixed order,
// test name first and its standard second; mutu_rencana_daftar copies the whole list into its
// reply.
const json& usulan_uji() {
  static const json t = json::array({json::array({"Slump beton segar", "SNI 1972:2008"}),
                                     json::array({"Kuat tekan beton (silinder)", "SNI 1974:2011"}),
                                     json::array({"Kepadatan lapangan (sand cone)", "SNI 2828:2011"}),
                                     json::array({"Pemadatan standar (proctor) laboratorium", "SNI 1742:2008"}),
                                     json::array({"Campuran beraspal (Marshall)", "SNI 06-2489-1991"})});
  return t;
}

// Checks every field before the first write, then lets the id decide: a filled one updates that
// row, an absent or empty one inserts a new row. Both ways answer with the id of the row written.
HasilOperasi simpan_rencana(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto uji = COBA(teks_wajib(args, "uji", "Jenis uji"));
  auto item_id = teks_opsional(args, "item_id");
  // An empty item counts as none: the membership check below is skipped and the row stands for the
  // project as a whole.
  if (item_id && item_id->empty()) item_id.reset();
  if (item_id && COBA(item_di_proyek(db, *item_id, proyek_id)) < 1)
    return galat_pesan("Pekerjaan tidak ada di proyek ini.");
  auto per = COBA(angka_isian(args, "per", "Frekuensi"));
  // Written as a negated comparison so that NaN is refused too; `*per <= 0` would let it through.
  // An absent frequency passes and stays absent, whereas an absent minimum becomes 0 below.
  if (per && !(*per > 0)) return galat_pesan("Frekuensi harus lebih dari 0 (kosongkan bila tidak ditetapkan).");
  double minimum = COBA(angka_isian(args, "minimum", "Jumlah minimum")).value_or(0);
  if (minimum < 0) return galat_pesan("Jumlah minimum tidak boleh negatif.");
  auto syarat_min = COBA(angka_isian(args, "syarat_min", "Syarat minimum"));
  auto syarat_maks = COBA(angka_isian(args, "syarat_maks", "Syarat maksimum"));
  // The bounds are compared only when both are given, so a one-sided requirement is allowed. Equal
  // bounds pass: 25 and 25 is accepted, 30 and 25 is refused.
  if (syarat_min && syarat_maks && *syarat_min > *syarat_maks)
    return galat_pesan("Syarat minimum lebih besar dari maksimum.");
  // value() throws when called on JSON that is not an object, hence the test first. A missing key
  // reaches teks_json as null.
  auto teks = [&](std::string_view k) { return teks_json(args.is_object() ? args.value(k, json()) : json()); };
  const std::string acuan = teks("acuan"), satuan_acuan = teks("satuan_acuan"), syarat_satuan = teks("syarat_satuan"),
                    catatan = teks("catatan");

  auto id = teks_opsional(args, "id");
  if (id && !id->empty()) {
    // The UPDATE below selects by id alone, so this comparison is what keeps a plan of another
    // project from being changed under this project's id.
    auto milik = COBA(proyek_rencana_uji(db, *id));
    if (!milik) return galat_pesan("Rencana uji tidak ditemukan.");
    if (*milik != proyek_id) return galat_pesan("Rencana uji bukan milik proyek ini.");
    // Rewrites every editable column, so a field left out of the call loses its old value. The
    // project, the position (urut) and asal are not touched.
    PASTIKAN(db.ubah(
        "UPDATE mutu_rencana SET item_id = ?2, uji = ?3, acuan = ?4, per = ?5, satuan_acuan = ?6, minimum = ?7, "
        "syarat_min = ?8, syarat_maks = ?9, syarat_satuan = ?10, catatan = ?11 WHERE id = ?1",
        *id, item_id, uji, acuan, per, satuan_acuan, minimum, syarat_min, syarat_maks, syarat_satuan, catatan));
    return json{{"id", *id}};
  }
  const std::string baru = uuid_v4();
  // The new row goes to the end of its project's list: the subquery takes the highest urut plus
  // one, or 1 for the first row. With 1, 2 and 5 stored the next is 6; gaps are not filled.
  PASTIKAN(db.ubah(
      "INSERT INTO mutu_rencana(id, proyek_id, urut, item_id, uji, acuan, per, satuan_acuan, minimum, syarat_min, "
      "syarat_maks, syarat_satuan, catatan, asal) VALUES (?1, ?2, "
      "(SELECT coalesce(max(urut), 0) + 1 FROM mutu_rencana WHERE proyek_id = ?2), ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
      "?10, ?11, ?12, '')",
      baru, proyek_id, item_id, uji, acuan, per, satuan_acuan, minimum, syarat_min, syarat_maks, syarat_satuan,
      catatan));
  return json{{"id", baru}};
}

HasilOperasi hapus_rencana(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Rencana uji"));
  // Test results keep the plan's id inside their JSON text. The CASE keeps json_extract away from
  // malformed text, where it would raise an error and fail the whole query; such rows give NULL,
  // which never equals the id, so they are not counted.
  auto n = COBA(db.nilai<int64_t>(
                    "SELECT count(*) FROM catatan WHERE jenis = 'uji' AND "
                    "CASE WHEN json_valid(isi) THEN json_extract(isi, '$.rencana_id') END = ?1",
                    id))
               .value_or(0);
  if (n > 0) return galat_pesan(isi_pesan("Rencana ini sudah punya {} hasil uji; tidak bisa dihapus.", {std::to_string(n)}));
  PASTIKAN(db.ubah("DELETE FROM mutu_rencana WHERE id = ?1", id));
  return json{{"ok", true}};
}

}  // namespace

// The two layers mean different things: the outer one carries a database failure, the inner one is
// empty when no plan has this id. simpan_rencana relies on that to answer "not found".
Bantu<std::optional<std::string>> proyek_rencana_uji(Db& db, std::string_view id) {
  return db.nilai<std::string>("SELECT proyek_id FROM mutu_rencana WHERE id = ?1", id);
}

HasilOperasi mutu_rencana_daftar(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  // The LEFT JOIN keeps plans without a work item, whose description and unit become empty text.
  // rowid settles the order of rows that share an urut.
  json rencana = COBA(db.semua(
      "SELECT r.id, r.item_id, coalesce(i.uraian, '') AS uraian, coalesce(i.satuan, '') AS satuan, r.uji, r.acuan, "
      "r.per, r.satuan_acuan, r.minimum, r.syarat_min, r.syarat_maks, r.syarat_satuan, r.catatan, r.asal "
      "FROM mutu_rencana r LEFT JOIN item i ON i.id = r.item_id WHERE r.proyek_id = ?1 ORDER BY r.urut, r.rowid",
      proyek_id));
  // REAL columns that hold a whole number come back as SQLite stored them;
  // the reply keeps them numbers either way.
  for (auto& r : rencana)
    for (const char* k : {"per", "minimum", "syarat_min", "syarat_maks"})
      if (r[k].is_number()) r[k] = r[k].get<double>();
  return json{{"rencana", std::move(rencana)}, {"usulan_uji", usulan_uji()}};
}

// The checks and the write of simpan_rencana run inside one savepoint.
HasilOperasi mutu_rencana_simpan(Db& db, const json& args) {
  return dalam_savepoint(db, [&] { return simpan_rencana(db, args); });
}

// The count of results and the delete share one savepoint, as the delete relies on that count.
HasilOperasi mutu_rencana_hapus(Db& db, const json& args) {
  return dalam_savepoint(db, [&] { return hapus_rencana(db, args); });
}

}  // namespace kestrova
