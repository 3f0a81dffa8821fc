// The contract guard, the material needs of the work items, what the live
// requests already ask for, and the document numbers of requests and orders.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <unordered_map>

#include "inti/src/besi/besi.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/pengadaan/bahan.hpp"
#include "inti/src/pengadaan/induk.hpp"
#include "inti/src/pengadaan/pengadaan.hpp"
#include "inti/src/rap/rap.hpp"

namespace kestrova {

Bantu<void> cek_kontrak_pengadaan(Db& db, std::string_view proyek_id) {
  if (COBA(baca_tahap(db, proyek_id)) != "kontrak")
    return galat_bantu("Pengadaan dimulai setelah kontrak dicatat (tab Kontrak).");
  return {};
}

Bantu<std::vector<KebutuhanBahan>> kebutuhan_bahan(Db& db, std::string_view proyek_id) {
  PASTIKAN(susun_bahan_induk(db, proyek_id));
  auto induk = COBA(faktor_bahan_induk(db, proyek_id));
  std::unordered_map<std::string, std::pair<std::string, std::string>> harga;
  {
    auto st = COBA(db.siapkan("SELECT kode, nama, satuan FROM harga WHERE proyek_id = ?1"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) harga[st.kolom_teks(0)] = {st.kolom_teks(1), st.kolom_teks(2)};
  }
  auto st = COBA(db.siapkan(
      "SELECT i.id, k.kode, coalesce(i.vol_kontrak, i.volume) * k.koef FROM item i "
      "LEFT JOIN bagian b ON b.id = i.bagian_id "
      "JOIN ahsp_komp k ON k.proyek_id = i.proyek_id AND k.ahsp_kode = i.ahsp_kode "
      "JOIN harga h ON h.proyek_id = i.proyek_id AND h.kode = k.kode AND h.jenis = 'B' "
      "WHERE i.proyek_id = ?1 AND i.ahsp_kode IS NOT NULL AND i.hs_manual IS NULL "
      "ORDER BY b.urut, i.urut, i.id, k.urut"));
  PASTIKAN(st.ikat(1, proyek_id));
  std::vector<KebutuhanBahan> hasil;
  std::map<std::pair<std::string, std::string>, size_t> posisi;
  while (COBA(st.langkah())) {
    std::string item_id = st.kolom_teks(0), kode = st.kolom_teks(1);
    double jumlah = st.kolom_null(2) ? 0 : st.kolom_real(2);
    std::string kunci = kode;
    double faktor = 1;
    if (auto f = induk.find(kode); f != induk.end()) {
      kunci = f->second.induk;
      faktor = f->second.faktor;
    }
    auto [it, baru] = posisi.try_emplace({item_id, kunci}, hasil.size());
    if (!baru) {
      hasil[it->second].jumlah += jumlah * faktor;
      continue;
    }
    KebutuhanBahan k{item_id, kunci, "", "", jumlah * faktor};
    if (auto h = harga.find(kunci); h != harga.end()) {
      k.nama = h->second.first;
      k.satuan = h->second.second;
    }
    hasil.push_back(std::move(k));
  }
  return hasil;
}

Bantu<PetaDiminta> jumlah_diminta(Db& db, std::string_view proyek_id) {
  auto st = COBA(db.siapkan(
      "SELECT coalesce(b.item_id, ''), b.kunci, b.jumlah FROM mr_baris b JOIN mr m ON m.id = b.mr_id "
      "WHERE m.proyek_id = ?1 AND m.status IN ('diajukan', 'disetujui') AND m.diganti = 0"));
  PASTIKAN(st.ikat(1, proyek_id));
  PetaDiminta hasil;
  while (COBA(st.langkah())) hasil[{st.kolom_teks(0), st.kolom_teks(1)}] += st.kolom_real(2);
  return hasil;
}

Bantu<PetaBesi> kebutuhan_besi_versi(Db& db, std::string_view proyek_id) {
  const auto versi = COBA(versi_besi_berlaku(db, proyek_id));
  if (!versi) return PetaBesi{};
  const auto varian = COBA(peta_varian_kode(db, proyek_id));
  const auto berat = COBA(hitung_berat_besi(db, proyek_id, *versi));
  PetaBesi hasil;
  // A code of the takeoff that names none of the project's diameters has
  // no material key to request under: it is left out, not guessed.
  for (const auto& [item_id, item] : berat)
    for (const auto& [kode, b] : item.per_varian)
      if (auto v = varian.find(kode); v != varian.end())
        hasil[{item_id, v->second.kunci()}] = {b.kg_bersih, b.kg_beli, b.batang};
  return hasil;
}

Bantu<std::string> nomor_dokumen_baru(Db& db, std::string_view tabel, std::string_view proyek_id,
                                      std::string_view awalan, std::string_view tanggal) {
  std::string_view sql;
  if (tabel == "mr")
    sql = "SELECT count(*) FROM mr WHERE proyek_id = ?1";
  else if (tabel == "po")
    sql = "SELECT count(*) FROM po WHERE proyek_id = ?1";
  else
    return galat_bantu(galat_db("tabel dokumen tidak dikenal"));
  const int64_t urut = COBA(db.nilai<int64_t>(sql, proyek_id)).value_or(0) + 1;
  unsigned bulan = 1;
  if (tanggal.size() >= 7 && std::isdigit(static_cast<unsigned char>(tanggal[5])) &&
      std::isdigit(static_cast<unsigned char>(tanggal[6])))
    bulan = unsigned(tanggal[5] - '0') * 10 + unsigned(tanggal[6] - '0');
  bulan = std::clamp(bulan, 1u, 12u);
  char seq[32];
  std::snprintf(seq, sizeof seq, "%03lld", static_cast<long long>(urut));
  return std::string(awalan) + "-" + seq + "/" + angka_romawi(bulan) + "/" +
         std::string(tanggal.substr(0, tanggal.size() >= 4 ? 4 : 0));
}

}  // namespace kestrova
