// The stock ledger: every figure of stock is added up afresh from the rows
// of receipts, use and stock-takes of the project.
#include "inti/src/bahan/induk.hpp"
#include "inti/src/pengadaan/stok.hpp"

namespace kestrova {

namespace {

// Each row of the query (kunci, kode, nama, satuan, quantity first) handed
// to `tambah` with its key's record, made from the row when it is the
// key's first, and its quantity.
template <class F>
Bantu<void> tiap_baris(Db& db, PetaStok& peta, std::string_view sql, std::string_view proyek_id, F&& tambah) {
  auto st = COBA(db.siapkan(sql));
  PASTIKAN(st.ikat(1, proyek_id));
  while (COBA(st.langkah())) {
    const std::string_view kunci = st.kolom_teks_lihat(0);
    auto it = peta.find(kunci);
    if (it == peta.end())
      it = peta.emplace(std::string(kunci), StokBahan{st.kolom_teks(1), st.kolom_teks(2), st.kolom_teks(3)}).first;
    tambah(st, it->second, st.kolom_real(4));
  }
  return {};
}

}  // namespace

Bantu<PetaStok> hitung_stok(Db& db, std::string_view proyek_id) {
  PASTIKAN(susun_bahan_induk(db, proyek_id));
  return baca_stok(db, proyek_id, nullptr);
}

Bantu<PetaStok> baca_stok(Db& db, std::string_view proyek_id,
                          const std::function<void(const BarisPakaiStok&, const StokBahan&)>& pakai) {
  PetaStok peta;
  PASTIKAN(tiap_baris(db, peta,
                      "SELECT b.kunci, b.kode, b.nama, b.satuan, b.jumlah, t.po_id IS NOT NULL FROM terima_baris b"
                      " JOIN terima t ON t.id = b.terima_id WHERE t.proyek_id = ?1",
                      proyek_id, [](const Pernyataan& st, StokBahan& s, double q) {
                        s.ribuan.diterima += q;
                        if (st.kolom_int(5) != 0) s.ribuan.diterima_po += q;
                      }));
  // The receipts are whole before the first use is handed on.
  for (auto& [kunci, s] : peta) s.segarkan();
  // Every kind of use leaves the site, each counted as what it is; for a
  // reader of the lines the work item is read too, so that the cost of the
  // use on site comes from this same read.
  PASTIKAN(tiap_baris(db, peta,
                      pakai ? "SELECT b.kunci, b.kode, b.nama, b.satuan, b.jumlah, p.jenis, p.item_id"
                              " FROM pakai_baris b JOIN pakai p ON p.id = b.pakai_id WHERE p.proyek_id = ?1"
                            : "SELECT b.kunci, b.kode, b.nama, b.satuan, b.jumlah, p.jenis"
                              " FROM pakai_baris b JOIN pakai p ON p.id = b.pakai_id WHERE p.proyek_id = ?1",
                      proyek_id, [&](const Pernyataan& st, StokBahan& s, double q) {
                        const std::string_view jenis = st.kolom_teks_lihat(5);
                        (jenis == "retur"    ? s.ribuan.retur
                         : jenis == "pindah" ? s.ribuan.pindah
                                             : s.ribuan.terpakai) += q;
                        if (!pakai || jenis != "pakai") return;
                        pakai(BarisPakaiStok{
                                  .item_id = st.kolom_null(6) ? std::nullopt : std::optional(st.kolom_teks_lihat(6)),
                                  .kunci = st.kolom_teks_lihat(0),
                                  .kode = st.kolom_teks_lihat(1),
                                  .nama = st.kolom_teks_lihat(2),
                                  .satuan = st.kolom_teks_lihat(3),
                                  .jumlah = q},
                              s);
                      }));
  PASTIKAN(tiap_baris(db, peta, "SELECT kunci, kode, nama, satuan, selisih FROM opname WHERE proyek_id = ?1",
                      proyek_id, [](const Pernyataan&, StokBahan& s, double q) { s.ribuan.penyesuaian += q; }));
  for (auto& [kunci, s] : peta) s.segarkan();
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
      auto& r = it->second.ribuan;
      (i == 0 ? r.diterima : i == 1 ? r.terpakai : r.penyesuaian) += q;
    }
  }
  std::map<std::string, double, std::less<>> hasil;
  for (auto& [k, s] : jumlah) {
    s.segarkan();
    hasil.emplace(k, s.stok);
  }
  return hasil;
}

}  // namespace kestrova
