// The holiday table as lookups by day number: the kind of each holiday and its name.
#include "inti/src/upah/libur.hpp"

#include "inti/src/lib/tanggal.hpp"

namespace kestrova {

namespace {

// One pass over the table, keeping the chosen column per valid date.
Bantu<std::unordered_map<int64_t, std::string>> peta_libur(Db& db, std::string_view sql) {
  std::unordered_map<int64_t, std::string> peta;
  auto st = COBA(db.siapkan(sql));
  while (COBA(st.langkah())) {
    auto hari = tanggal_ke_hari(st.kolom_teks_lihat(0));
    if (!hari) continue;
    peta[*hari] = st.kolom_teks(1);
  }
  return peta;
}

}  // namespace

Bantu<std::unordered_map<int64_t, std::string>> muat_libur(Db& db) {
  return peta_libur(db, "SELECT tanggal, jenis FROM libur");
}

Bantu<std::unordered_map<int64_t, std::string>> nama_libur(Db& db) {
  return peta_libur(db, "SELECT tanggal, nama FROM libur");
}

}  // namespace kestrova
