// The stock history: every receipt line, use line and stock-take row of a
// project as one signed movement, newest first; the same rows the ledger
// adds up, so one key's movements sum to its stock.
#include <algorithm>
#include <unordered_map>

#include "inti/src/lib/angka.hpp"
#include "inti/src/pengadaan/pengadaan_dalam.hpp"
#include "inti/src/pengadaan/stok.hpp"

namespace kestrova {

namespace {

using PetaItem = std::unordered_map<std::string, std::string>;

// One movement from a row of id, tanggal, nama, satuan, jumlah, oleh, po,
// nomor_sj, keterangan, item_id (may be NULL), kunci.
json baris_mutasi_stok(const Pernyataan& st, std::string_view jenis, const PetaItem& item) {
  json item_id = teks_atau_null(st, 9), pekerjaan = nullptr;
  if (item_id.is_string())
    if (auto u = item.find(item_id.get<std::string>()); u != item.end()) pekerjaan = u->second;
  return {{"jenis", jenis},
          {"id", st.kolom_teks(0)},
          {"tanggal", st.kolom_teks(1)},
          {"nama", st.kolom_teks(2)},
          {"satuan", st.kolom_teks(3)},
          {"jumlah", angka_json(st.kolom_real(4))},
          {"oleh", st.kolom_teks(5)},
          {"po", st.kolom_teks(6)},
          {"nomor_sj", st.kolom_teks(7)},
          {"keterangan", st.kolom_teks(8)},
          {"item_id", std::move(item_id)},
          {"pekerjaan", std::move(pekerjaan)},
          {"kunci", st.kolom_teks(10)}};
}

}  // namespace

HasilOperasi stok_riwayat(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  const std::optional<std::string> saring = teks_opsional(args, "kunci");
  const bool pakai_saring = saring && !saring->empty();
  const PetaItem item = COBA(uraian_item_proyek(db, proyek_id));
  constexpr std::pair<std::string_view, std::string_view> BACAAN[] = {
      {"terima",
       "SELECT t.id, t.tanggal, b.nama, b.satuan, b.jumlah, t.pembuat, coalesce(o.nomor, ''), t.nomor_sj, "
       "t.alasan_tanpa_po, NULL, b.kunci FROM terima_baris b JOIN terima t ON t.id = b.terima_id "
       "LEFT JOIN po o ON o.id = t.po_id WHERE t.proyek_id = ?1"},
      {"pakai",
       "SELECT p.id, p.tanggal, b.nama, b.satuan, -b.jumlah, p.pembuat, '', '', p.catatan, p.item_id, b.kunci "
       "FROM pakai_baris b JOIN pakai p ON p.id = b.pakai_id WHERE p.proyek_id = ?1"},
      {"opname",
       "SELECT id, tanggal, nama, satuan, selisih, pembuat, '', '', alasan, NULL, kunci FROM opname "
       "WHERE proyek_id = ?1"},
  };
  struct Mutasi {
    std::string tanggal;
    json baris;
  };
  std::vector<Mutasi> daftar;
  for (const auto& [jenis, sql] : BACAAN) {
    auto st = COBA(db.siapkan(sql));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) {
      if (pakai_saring && st.kolom_teks_lihat(10) != *saring) continue;
      daftar.push_back({st.kolom_teks(1), baris_mutasi_stok(st, jenis, item)});
    }
  }
  // Stored dates are in one form, so their text sorts as the dates do.
  std::stable_sort(daftar.begin(), daftar.end(), [](const Mutasi& a, const Mutasi& b) { return a.tanggal > b.tanggal; });
  json hasil = json::array();
  for (auto& d : daftar) hasil.push_back(std::move(d.baris));
  return hasil;
}

}  // namespace kestrova
