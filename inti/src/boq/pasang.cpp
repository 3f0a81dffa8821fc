// Attaching an analysis to an existing work item, which keeps its description, unit and volume.
#include "inti/src/boq/pasang.hpp"

#include "inti/src/analisa/analisa.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/rab/struktur.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/pustaka/cocok.hpp"

namespace kestrova {

Bantu<std::string> baca_satuan_item(Db& db, std::string_view item_id) {
  auto s = COBA(db.nilai<std::string>("SELECT coalesce(satuan,'') FROM item WHERE id = ?1", item_id));
  return s.value_or(std::string());
}

std::string baca_satuan_ahsp(Db& db, std::string_view proyek_id, std::string_view kode) {
  auto s = satuan_ahsp_proyek(db, proyek_id, kode);
  if (!s || !*s) return {};
  return **s;
}

HasilOperasi item_pasang_ahsp(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Pekerjaan"));
  auto kode = COBA(teks_wajib(args, "kode", "Kode AHSP"));
  auto proyek_id = COBA(db.nilai<std::string>("SELECT proyek_id FROM item WHERE id = ?1", id));
  if (!proyek_id) return galat_pesan("Pekerjaan tidak ditemukan.");
  auto proyek = COBA(baca_proyek(db, *proyek_id));

  // Taking the analysis in writes analyses, lines and prices; a refusal
  // after that must leave none of them behind.
  auto tx = COBA(Tx::mulai(db));
  PASTIKAN(pastikan_analisa_proyek(db, proyek, kode));
  auto satuan_item = COBA(baca_satuan_item(db, id));
  auto satuan_ahsp = baca_satuan_ahsp(db, proyek.id, kode);
  PASTIKAN(db.ubah("UPDATE item SET ahsp_kode = ?2, hs_manual = NULL, jenis_biaya = NULL, diubah = ?3 WHERE id = ?1",
                   id, kode, waktu_teks()));
  PASTIKAN(sentuh_proyek(db, proyek.id));
  PASTIKAN(tx.selesai());

  const bool beda = !satuan_item.empty() && !satuan_ahsp.empty() && !satuan_setara(satuan_item, satuan_ahsp);
  return json{{"ok", true}, {"satuan_item", satuan_item}, {"satuan_ahsp", satuan_ahsp}, {"satuan_beda", beda}};
}

}  // namespace kestrova
