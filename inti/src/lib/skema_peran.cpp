// Seeding a new workspace's rights sections and roles.
#include "inti/src/lib/skema_peran.hpp"

namespace kestrova {

// Fills peran and hak from the constant lists, running two prepared inserts again for each role
// and section.
Bantu<void> tanam_peran_bawaan(Db& db) {
  auto peran = COBA(db.siapkan(
      "INSERT OR IGNORE INTO peran(kode, nama, semua_proyek, urut) VALUES (?1,?2,?3,?4)"));
  auto hak = COBA(db.siapkan(
      "INSERT OR IGNORE INTO hak(peran, bagian, lihat, isi, setujui) VALUES (?1,?2,?3,?4,?5)"));
  // Turns a level into 0/1 flags: "LS" gives lihat 1, isi 0, setujui 1; "" gives three zeros.
  auto punya = [](std::string_view level, char huruf) {
    return level.find(huruf) != std::string_view::npos ? 1 : 0;
  };
  for (const auto& p : PERAN_BAWAAN) {
    peran.ulang();
    PASTIKAN(peran.ikat_semua(p.kode, p.nama, p.semua_proyek, p.urut));
    PASTIKAN(peran.langkah());
    for (std::size_t i = 0; i < JUMLAH_BAGIAN; ++i) {
      // Position alone ties a level to its section, so PERAN_BAWAAN and BAGIAN_HAK must keep the
      // same order.
      const auto level = p.level[i];
      hak.ulang();
      PASTIKAN(hak.ikat_semua(p.kode, BAGIAN_HAK[i].kode, punya(level, 'L'),
                              punya(level, 'I'), punya(level, 'S')));
      PASTIKAN(hak.langkah());
    }
  }
  return {};
}

}  // namespace kestrova
