// Lookups of the project registers that other modules share.
#include "inti/src/catatan/catatan.hpp"

namespace kestrova {

Bantu<int64_t> item_di_proyek(Db& db, std::string_view item_id, std::string_view proyek_id) {
  auto n = COBA(db.nilai<int64_t>("SELECT count(*) FROM item WHERE id = ?1 AND proyek_id = ?2", item_id, proyek_id));
  return n.value_or(0);
}

Bantu<std::optional<std::string>> uraian_item(Db& db, std::string_view item_id) {
  return db.nilai<std::string>("SELECT uraian FROM item WHERE id = ?1", item_id);
}

}  // namespace kestrova
