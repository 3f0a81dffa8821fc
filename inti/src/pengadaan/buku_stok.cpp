// The stock ledger: every figure of stock is added up afresh from the rows
// of receipts, use and stock-takes of the project.
#include "inti/src/pengadaan/induk.hpp"
#include "inti/src/pengadaan/stok.hpp"

namespace kestrova {

namespace {

enum class Arah { masuk, keluar, sesuai };

// Folds one query's rows (kunci, kode, nama, satuan, quantity) into the map.
Bantu<void> tambahkan(Db& db, PetaStok& peta, std::string_view sql, std::string_view proyek_id, Arah arah) {
  auto st = COBA(db.siapkan(sql));
  PASTIKAN(st.ikat(1, proyek_id));
  while (COBA(st.langkah())) {
    const std::string_view kunci = st.kolom_teks_lihat(0);
    auto it = peta.find(kunci);
    if (it == peta.end())
      it = peta.emplace(std::string(kunci), StokBahan{st.kolom_teks(1), st.kolom_teks(2), st.kolom_teks(3)}).first;
    const double q = st.kolom_real(4);
    switch (arah) {
      case Arah::masuk: it->second.diterima += q; break;
      case Arah::keluar: it->second.terpakai += q; break;
      case Arah::sesuai: it->second.penyesuaian += q; break;
    }
  }
  return {};
}

}  // namespace

Bantu<PetaStok> hitung_stok(Db& db, std::string_view proyek_id) {
  PASTIKAN(susun_bahan_induk(db, proyek_id));
  PetaStok peta;
  PASTIKAN(tambahkan(db, peta,
                     "SELECT b.kunci, b.kode, b.nama, b.satuan, b.jumlah FROM terima_baris b "
                     "JOIN terima t ON t.id = b.terima_id WHERE t.proyek_id = ?1",
                     proyek_id, Arah::masuk));
  PASTIKAN(tambahkan(db, peta,
                     "SELECT b.kunci, b.kode, b.nama, b.satuan, b.jumlah FROM pakai_baris b "
                     "JOIN pakai p ON p.id = b.pakai_id WHERE p.proyek_id = ?1",
                     proyek_id, Arah::keluar));
  PASTIKAN(tambahkan(db, peta, "SELECT kunci, kode, nama, satuan, selisih FROM opname WHERE proyek_id = ?1",
                     proyek_id, Arah::sesuai));
  for (auto& [kunci, s] : peta) s.stok = s.diterima - s.terpakai + s.penyesuaian;
  return peta;
}

Bantu<std::map<std::string, double, std::less<>>> stok_kunci(Db& db, std::string_view proyek_id,
                                                              const std::vector<std::string>& kunci) {
  // CROSS JOIN keeps the lines, found through their key index, outside: the
  // project's receipts and uses grow with every day of work.
  static constexpr std::string_view SQL[] = {
      "SELECT b.kunci, b.jumlah FROM terima_baris b CROSS JOIN terima t ON t.id = b.terima_id "
      "WHERE b.kunci IN (SELECT value FROM json_each(?2)) AND t.proyek_id = ?1",
      "SELECT b.kunci, b.jumlah FROM pakai_baris b CROSS JOIN pakai p ON p.id = b.pakai_id "
      "WHERE b.kunci IN (SELECT value FROM json_each(?2)) AND p.proyek_id = ?1",
      "SELECT kunci, selisih FROM opname WHERE proyek_id = ?1 AND kunci IN (SELECT value FROM json_each(?2))",
  };
  const std::string daftar = json(kunci).dump();
  std::map<std::string, StokBahan, std::less<>> jumlah;
  for (const auto& k : kunci) jumlah.try_emplace(k);
  for (size_t i = 0; i < std::size(SQL); ++i) {
    auto st = COBA(db.siapkan(SQL[i]));
    PASTIKAN(st.ikat_semua(proyek_id, daftar));
    while (COBA(st.langkah())) {
      auto it = jumlah.find(st.kolom_teks_lihat(0));
      if (it == jumlah.end()) continue;
      const double q = st.kolom_real(1);
      (i == 0 ? it->second.diterima : i == 1 ? it->second.terpakai : it->second.penyesuaian) += q;
    }
  }
  std::map<std::string, double, std::less<>> hasil;
  for (const auto& [k, s] : jumlah) hasil.emplace(k, s.diterima - s.terpakai + s.penyesuaian);
  return hasil;
}

}  // namespace kestrova
