// The stock history: every receipt line, use line and stock-take row of a
// project as one signed movement, newest first; the same rows the ledger
// adds up, so one key's movements sum to its stock.
#include <algorithm>

#include "inti/src/lib/penulis_json.hpp"
#include "inti/src/pengadaan/pengadaan_dalam.hpp"
#include "inti/src/pengadaan/stok.hpp"

namespace kestrova {

namespace {

// One movement from a row of id, tanggal, nama, satuan, jumlah, oleh, po,
// nomor_sj, keterangan, item_id, kunci, and the work item's description
// (item_id and the description may be NULL), written as its JSON object
// (members in sorted order).
void tulis_mutasi(PenulisJson& w, const Pernyataan& st, std::string_view jenis) {
  const auto item_id = st.kolom_teks_lihat_opsional(9);
  w.buka_objek();
  w.kunci("id").teks(st.kolom_teks_lihat(0));
  w.kunci("item_id").atau_kosong(item_id);
  w.kunci("jenis").teks(jenis);
  w.kunci("jumlah").angka(st.kolom_real(4));
  w.kunci("keterangan").teks(st.kolom_teks_lihat(8));
  w.kunci("kunci").teks(st.kolom_teks_lihat(10));
  w.kunci("nama").teks(st.kolom_teks_lihat(2));
  w.kunci("nomor_sj").teks(st.kolom_teks_lihat(7));
  w.kunci("oleh").teks(st.kolom_teks_lihat(5));
  w.kunci("pekerjaan").atau_kosong(st.kolom_teks_lihat_opsional(11));
  w.kunci("po").teks(st.kolom_teks_lihat(6));
  w.kunci("satuan").teks(st.kolom_teks_lihat(3));
  w.kunci("tanggal").teks(st.kolom_teks_lihat(1));
  w.tutup_objek();
}

}  // namespace

HasilTeks stok_riwayat_teks(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  const std::optional<std::string> saring = teks_opsional(args, "kunci");
  const bool pakai_saring = saring && !saring->empty();
  constexpr std::pair<std::string_view, std::string_view> BACAAN[] = {
      {"terima",
       "SELECT t.id, t.tanggal, b.nama, b.satuan, b.jumlah, t.pembuat, coalesce(o.nomor, ''), t.nomor_sj, "
       "t.alasan_tanpa_po, NULL, b.kunci, NULL FROM terima_baris b JOIN terima t ON t.id = b.terima_id "
       "LEFT JOIN po o ON o.id = t.po_id WHERE t.proyek_id = ?1"},
      {"pakai",
       "SELECT p.id, p.tanggal, b.nama, b.satuan, -b.jumlah, p.pembuat, '', '', p.catatan, p.item_id, b.kunci, "
       "i.uraian FROM pakai_baris b JOIN pakai p ON p.id = b.pakai_id "
       "LEFT JOIN item i ON i.id = p.item_id AND i.proyek_id = p.proyek_id WHERE p.proyek_id = ?1"},
      {"opname",
       "SELECT id, tanggal, nama, satuan, selisih, pembuat, '', '', alasan, NULL, kunci, NULL FROM opname "
       "WHERE proyek_id = ?1"},
  };
  // Each movement is written as its JSON text as it is read, one after
  // another in one buffer; only where each lies and its date are kept to
  // sort by. The reply is then those texts copied in date order: at most
  // twice the reply's bytes, where a tree of the rows takes many times it.
  struct Mutasi {
    size_t awal, panjang;      // its text in `teks`
    size_t t_awal, t_panjang;  // its date in `tanggal`
  };
  std::vector<Mutasi> daftar;
  std::string teks, tanggal;
  for (const auto& [jenis, sql] : BACAAN) {
    auto st = COBA(db.siapkan(sql));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) {
      if (pakai_saring && st.kolom_teks_lihat(10) != *saring) continue;
      const size_t awal = teks.size(), t_awal = tanggal.size();
      PenulisJson w{teks};
      tulis_mutasi(w, st, jenis);
      tanggal += st.kolom_teks_lihat(1);
      daftar.push_back({awal, teks.size() - awal, t_awal, tanggal.size() - t_awal});
    }
  }
  // Stored dates are in one form, so their text sorts as the dates do;
  // newest first, a day's movements in the order read.
  auto tgl = [&](const Mutasi& m) { return std::string_view(tanggal).substr(m.t_awal, m.t_panjang); };
  std::stable_sort(daftar.begin(), daftar.end(), [&](const Mutasi& a, const Mutasi& b) { return tgl(a) > tgl(b); });
  tanggal = std::string();
  TeksJson hasil;
  hasil.isi.reserve(teks.size() + daftar.size() + 2);
  hasil.isi += '[';
  for (size_t i = 0; i < daftar.size(); ++i) {
    if (i) hasil.isi += ',';
    hasil.isi.append(teks, daftar[i].awal, daftar[i].panjang);
  }
  hasil.isi += ']';
  return hasil;
}

HasilOperasi stok_riwayat(Db& db, const json& args) {
  auto teks = COBA(stok_riwayat_teks(db, args));
  return json::parse(teks.isi);
}

}  // namespace kestrova
