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

}  // namespace kestrova
