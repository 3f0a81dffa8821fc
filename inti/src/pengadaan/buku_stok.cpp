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
  // The stock of each key is kept as its rows move (stok_gerak.sisa, in
  // thousandths as the ledger adds them), so a use record reads one row per
  // key whatever the key's history.
  std::map<std::string, double, std::less<>> hasil;
  for (const auto& k : kunci) hasil.try_emplace(k, 0.0);
  auto st = COBA(db.siapkan(
      "SELECT kunci, sisa FROM stok_gerak WHERE proyek_id = ?1 AND kunci IN (SELECT value FROM json_each(?2))"));
  PASTIKAN(st.ikat_semua(proyek_id, json(kunci).dump()));
  while (COBA(st.langkah()))
    if (auto it = hasil.find(st.kolom_teks_lihat(0)); it != hasil.end())
      it->second = JumlahRibuan::ke_angka(st.kolom_int(1));
  return hasil;
}

}  // namespace kestrova
