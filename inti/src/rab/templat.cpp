// Applying a built-in building template to a new project.
#include "inti/src/rab/templat.hpp"

#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/rab/struktur.hpp"
#include "inti/src/pustaka/templat_data.hpp"

namespace kestrova {

// Copies an example's sections and items into project rows through the shared add functions. The
// example and then the project are looked up before the first insert, so an unknown key or project
// writes nothing.
Bantu<json> pasang_templat(Db& db, std::string_view proyek_id, std::string_view templat) {
  const ContohProyek* c = cari_contoh_proyek(templat);
  if (!c) return galat_bantu("Contoh proyek tidak ditemukan.");
  auto proyek = COBA(baca_proyek(db, proyek_id));
  int64_t bagian = 0, item = 0;
  for (const auto& b : c->bagian) {
    auto bagian_id = COBA(tambah_bagian(db, proyek.id, b.nama));
    ++bagian;
    for (const auto& it : b.item) {
      // A free item carries its own unit, starts at price 0, and gets empty text when its
      // description is absent.
      if (it.kode.empty())
        PASTIKAN(tambah_item_bebas(db, proyek.id, bagian_id, it.uraian.value_or(""), it.satuan, it.volume, 0, "lain"));
      else
        PASTIKAN(tambah_item_ahsp(db, proyek, bagian_id, it.kode, it.volume, it.uraian));
      ++item;
    }
  }
  return json{{"bagian", bagian}, {"item", item}};
}

}  // namespace kestrova
