// The stock history: every receipt line, use line and stock-take row of a
// project as one signed movement, newest first; the same rows the ledger
// adds up, so one key's movements sum to its stock.
#include <algorithm>
#include <vector>

#include "inti/src/lib/penulis_json.hpp"
#include "inti/src/pengadaan/pengadaan_dalam.hpp"
#include "inti/src/pengadaan/stok.hpp"

namespace kestrova {

namespace {

// The positions of a movement's columns, found once per statement: id,
// tanggal, nama, satuan, jumlah, oleh, po, nomor_sj, keterangan, item_id,
// kunci, pekerjaan (the work item's description; it and item_id may be
// NULL), jenis (the kind) and ke_proyek (the target project's name, NULL
// but for a transfer).
struct KolomMutasi {
  explicit KolomMutasi(const Pernyataan& st) {
    const KolomBernama k(st);
    id = k["id"], tanggal = k["tanggal"], nama = k["nama"], satuan = k["satuan"], jumlah = k["jumlah"];
    oleh = k["oleh"], po = k["po"], nomor_sj = k["nomor_sj"], keterangan = k["keterangan"];
    item_id = k["item_id"], kunci = k["kunci"], pekerjaan = k["pekerjaan"], jenis = k["jenis"];
    ke_proyek = k["ke_proyek"];
  }
  int id, tanggal, nama, satuan, jumlah, oleh, po, nomor_sj, keterangan, item_id, kunci, pekerjaan, jenis, ke_proyek;
};

// One movement written as its JSON object (members in sorted order). A use
// record's kind is its own: a return to the supplier ("retur") or a
// transfer to another project ("pindah") is no use on site.
void tulis_mutasi(PenulisJson& w, const Pernyataan& st, const KolomMutasi& k) {
  const auto item_id = st.kolom_teks_lihat_opsional(k.item_id);
  const auto ke = st.kolom_teks_lihat_opsional(k.ke_proyek);
  w.buka_objek();
  w.kunci("id").teks(st.kolom_teks_lihat(k.id));
  w.kunci("item_id").atau_kosong(item_id);
  w.kunci("jenis").teks(st.kolom_teks_lihat(k.jenis));
  w.kunci("jumlah").angka(st.kolom_real(k.jumlah));
  if (ke) w.kunci("ke_proyek").teks(*ke);
  w.kunci("keterangan").teks(st.kolom_teks_lihat(k.keterangan));
  w.kunci("kunci").teks(st.kolom_teks_lihat(k.kunci));
  w.kunci("nama").teks(st.kolom_teks_lihat(k.nama));
  w.kunci("nomor_sj").teks(st.kolom_teks_lihat(k.nomor_sj));
  w.kunci("oleh").teks(st.kolom_teks_lihat(k.oleh));
  w.kunci("pekerjaan").atau_kosong(st.kolom_teks_lihat_opsional(k.pekerjaan));
  w.kunci("po").teks(st.kolom_teks_lihat(k.po));
  w.kunci("satuan").teks(st.kolom_teks_lihat(k.satuan));
  w.kunci("tanggal").teks(st.kolom_teks_lihat(k.tanggal));
  w.tutup_objek();
}

}  // namespace

Bantu<size_t> kerja_stok_riwayat(Db& db, const json& args) {
  // About 430 bytes a movement at a million of them (its rows being merged
  // and the reply's text), on a base of its statements.
  constexpr size_t DASAR = size_t{1} << 20, PER_BARIS = 512;
  const std::string proyek_id = teks_opsional(args, "proyek_id").value_or("");
  const int64_t n = COBA(db.nilai<int64_t>(
                             "SELECT (SELECT count(*) FROM terima_baris b JOIN terima t ON t.id = b.terima_id "
                             "WHERE t.proyek_id = ?1) + (SELECT count(*) FROM pakai_baris b JOIN pakai p ON p.id = "
                             "b.pakai_id WHERE p.proyek_id = ?1) + (SELECT count(*) FROM opname WHERE proyek_id = ?1)",
                             proyek_id))
                        .value_or(0);
  return DASAR + static_cast<size_t>(std::max<int64_t>(0, n)) * PER_BARIS;
}

HasilTeks stok_riwayat_teks(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  const std::optional<std::string> saring = teks_opsional(args, "kunci");
  const bool pakai_saring = saring && !saring->empty();
  // Each kind newest first, a day's rows in the order they were stored
  // (a stock-take's by material key), so that the three can be merged as
  // they are read: the reply is written once, with no copy of its rows
  // held beside it.
  constexpr std::string_view BACAAN[] = {
      "SELECT t.id, t.tanggal, b.nama, b.satuan, b.jumlah, t.pembuat AS oleh, coalesce(o.nomor, '') AS po, "
      "t.nomor_sj, t.alasan_tanpa_po AS keterangan, NULL AS item_id, b.kunci, NULL AS pekerjaan, 'terima' AS jenis, "
      "NULL AS ke_proyek FROM terima_baris b JOIN terima t ON t.id = "
      "b.terima_id LEFT JOIN po o ON o.id = t.po_id WHERE t.proyek_id = ?1 ORDER BY t.tanggal DESC, t.rowid, "
      "b.rowid",
      "SELECT p.id, p.tanggal, b.nama, b.satuan, -b.jumlah AS jumlah, p.pembuat AS oleh, '' AS po, '' AS nomor_sj, "
      "p.catatan AS keterangan, p.item_id, b.kunci, i.uraian AS pekerjaan, "
      "CASE WHEN p.jenis IN ('retur', 'pindah') THEN p.jenis ELSE 'pakai' END AS jenis, "
      "CASE WHEN p.jenis = 'pindah' THEN (SELECT k.nama FROM proyek k WHERE k.id = p.ke_proyek) END AS ke_proyek "
      "FROM pakai_baris b JOIN pakai p ON p.id = b.pakai_id "
      "LEFT JOIN item i ON i.id = p.item_id AND i.proyek_id = p.proyek_id WHERE p.proyek_id = ?1 "
      "ORDER BY p.tanggal DESC, p.rowid, b.rowid",
      "SELECT id, tanggal, nama, satuan, selisih AS jumlah, pembuat AS oleh, '' AS po, '' AS nomor_sj, "
      "alasan AS keterangan, NULL AS item_id, kunci, NULL AS pekerjaan, 'opname' AS jenis, NULL AS ke_proyek "
      "FROM opname WHERE proyek_id = ?1 ORDER BY tanggal DESC, kunci, rowid",
  };
  struct Aliran {
    Pernyataan st;
    KolomMutasi kolom;
    bool ada = false;  // holds a row not yet written
  };
  std::vector<Aliran> aliran;
  aliran.reserve(std::size(BACAAN));
  auto maju = [&](Aliran& a) -> Bantu<void> {
    do a.ada = COBA(a.st.langkah());
    while (a.ada && pakai_saring && a.st.kolom_teks_lihat(a.kolom.kunci) != *saring);
    return {};
  };
  for (const auto& sql : BACAAN) {
    auto st = COBA(db.siapkan(sql));
    const KolomMutasi kolom(st);
    auto& a = aliran.emplace_back(Aliran{std::move(st), kolom});
    PASTIKAN(a.st.ikat(1, proyek_id));
    PASTIKAN(maju(a));
  }
  // Stored dates are in one form, so their text sorts as the dates do.
  // On the same day receipts come before uses, uses before stock-takes.
  TeksJson hasil;
  PenulisJson w{hasil.isi};
  w.buka_larik();
  for (;;) {
    Aliran* pilih = nullptr;
    for (auto& a : aliran)
      if (a.ada &&
          (!pilih || a.st.kolom_teks_lihat(a.kolom.tanggal) > pilih->st.kolom_teks_lihat(pilih->kolom.tanggal)))
        pilih = &a;
    if (!pilih) break;
    tulis_mutasi(w, pilih->st, pilih->kolom);
    PASTIKAN(maju(*pilih));
  }
  w.tutup_larik();
  return hasil;
}

HasilOperasi stok_riwayat(Db& db, const json& args) {
  auto teks = COBA(stok_riwayat_teks(db, args));
  return json::parse(teks.isi);
}

}  // namespace kestrova
