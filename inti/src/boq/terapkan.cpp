// The BoQ import's last step: the reviewed rows appended to the estimate, all or none.
#include "inti/src/boq/terapkan.hpp"

#include <optional>
#include <string>

#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/rab/struktur.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

struct Hitungan {
  int64_t bagian = 0, dengan_ahsp = 0, tanpa_ahsp = 0;
};

// Walks the rows in order, carrying the current section and the next position from row to row. It
// writes as it goes and stops at the first error, so it relies on the transaction its caller has
// open to undo the rows already written.
Bantu<Hitungan> tulis_baris(Db& db, const ParameterProyek& proyek, const json& semua, const std::string& waktu) {
  Hitungan n;
  std::optional<std::string> bagian_kini;
  // Every section of this import is new, so its items are numbered from 1
  // here instead of asking the table for the section's largest position.
  double urut_kini = 0;
  for (const auto& b : semua) {
    std::string uraian = teks_rapi(b, "uraian");
    // This comes before the test of the kind, so a heading with a blank description opens no
    // section and the items after it stay in the previous one.
    if (uraian.empty()) continue;
    std::string no_teks = teks_rapi(b, "no");
    json no = no_teks.empty() ? json(nullptr) : json(no_teks);
    if (teks_di(b, "jenis") == "bagian") {
      bagian_kini = COBA(tambah_bagian(db, proyek.id, uraian));
      PASTIKAN(db.ubah("UPDATE bagian SET no_boq = ?2 WHERE id = ?1", *bagian_kini, no));
      urut_kini = 0;
      ++n.bagian;
      continue;
    }
    // Work listed before the first heading still needs a section, so one is made and counted; its
    // no_boq is left unset.
    if (!bagian_kini) {
      bagian_kini = COBA(tambah_bagian(db, proyek.id, "Pekerjaan"));
      urut_kini = 0;
      ++n.bagian;
    }
    double volume = angka_di(b, "volume");
    if (volume < 0) return galat_bantu("Volume negatif pada \"" + uraian + "\".");
    std::string satuan = teks_rapi(b, "satuan");
    if (const std::string kode = teks_di(b, "kode"); !kode.empty()) {
      auto id = COBA(tambah_item_ahsp(db, proyek, *bagian_kini, kode, volume, uraian));
      // The BoQ's unit replaces the analysis's, for example m3 over m2. An empty one leaves the
      // analysis's unit in place, while boq_satuan below records the empty text.
      if (!satuan.empty()) PASTIKAN(db.ubah("UPDATE item SET satuan = ?2 WHERE id = ?1", id, satuan));
      PASTIKAN(db.ubah("UPDATE item SET no_boq = ?2, boq_uraian = ?3, boq_satuan = ?4, boq_volume = ?5 WHERE id = ?1",
                       id, no, uraian, satuan, volume));
      // tambah_item_ahsp is given no position, so the counter is advanced here to keep the next
      // hand-priced item behind this one.
      ++urut_kini;
      ++n.dengan_ahsp;
      continue;
    }
    // ?5, ?6 and ?7 fill both the item's own columns and its boq_ columns, so the two start out
    // equal.
    PASTIKAN(db.ubah(
        "INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, satuan, volume, hs_manual, jenis_biaya, "
        "dibuat, diubah, no_boq, boq_uraian, boq_satuan, boq_volume) "
        "VALUES (?1, ?2, ?3, ?4, NULL, ?5, ?6, ?7, 0, 'lain', ?8, ?8, ?9, ?5, ?6, ?7)",
        uuid_v4(), proyek.id, *bagian_kini, ++urut_kini, uraian, satuan, volume, waktu, no));
    ++n.tanpa_ahsp;
  }
  return n;
}

}  // namespace

HasilOperasi impor_terapkan(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto proyek = COBA(baca_proyek(db, proyek_id));
  const json& semua = anggota(args, "baris");
  if (!semua.is_array()) return galat_pesan("Tidak ada baris untuk dimasukkan.");
  auto tx = COBA(Tx::mulai(db));
  const std::string waktu = waktu_teks();
  auto n = COBA(tulis_baris(db, proyek, semua, waktu));
  json potret = {{"tanggal", waktu},
                 {"berkas", teks_opsional(args, "nama_file").value_or(std::string())},
                 {"pekerjaan", n.dengan_ahsp + n.tanpa_ahsp},
                 {"bagian", n.bagian}};
  // The key holds the project's id, so each project keeps one snapshot and a later import replaces
  // it.
  PASTIKAN(db.ubah("INSERT INTO meta(k, v) VALUES (?1, ?2) ON CONFLICT(k) DO UPDATE SET v = excluded.v",
                   "boq:" + proyek_id, potret.dump()));
  PASTIKAN(sentuh_proyek(db, proyek_id));
  PASTIKAN(tx.selesai());
  return json{{"bagian", n.bagian}, {"dengan_ahsp", n.dengan_ahsp}, {"tanpa_ahsp", n.tanpa_ahsp}};
}

}  // namespace kestrova
