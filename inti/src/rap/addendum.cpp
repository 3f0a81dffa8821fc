// The budget after an addendum: rows that budgeted the contract volume
// follow the new one, added work gets its row as contracted work does, and
// rows the user had set apart keep their own volume.
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "inti/src/lib/tanggal.hpp"
#include "inti/src/rap/rap.hpp"
#include "inti/src/rap/rap_dalam.hpp"

namespace kestrova {

bool volume_sama(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b)); }

Bantu<void> rap_ikut_addendum(Db& db, std::string_view proyek_id, const std::vector<VolumeAddendum>& ubah,
                              const std::vector<std::string>& item_baru) {
  std::unordered_map<std::string, double> baris;
  {
    auto st = COBA(db.siapkan("SELECT item_id, volume FROM rap_item WHERE proyek_id = ?1"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) baris.emplace(st.kolom_teks(0), st.kolom_real(1));
  }
  const std::string waktu = waktu_teks();
  if (!ubah.empty()) {
    auto tulis = COBA(db.siapkan("UPDATE rap_item SET volume = ?2, diubah = ?3 WHERE item_id = ?1"));
    for (const auto& u : ubah) {
      auto r = baris.find(u.item_id);
      if (r == baris.end() || !volume_sama(r->second, u.lama)) continue;
      PASTIKAN(tulis.ikat_semua(u.item_id, u.baru, waktu));
      while (COBA(tulis.langkah())) {
      }
      tulis.ulang();
      r->second = u.baru;
    }
  }
  if (item_baru.empty()) return {};
  std::unordered_set<std::string> baru(item_baru.begin(), item_baru.end());
  auto hitung = COBA(rap_dalam::Penghitung::buat(db, proyek_id));
  rap_dalam::IsianRap tulis;
  for (const auto& it : COBA(rap_dalam::baca_item_isian(db, proyek_id))) {
    if (!baru.contains(it.id)) continue;
    bool kira = false;
    tulis.tambah(it, COBA(rap_dalam::biaya_isian(hitung, it, kira)));
  }
  return tulis.tulis(db, proyek_id, waktu);
}

}  // namespace kestrova
