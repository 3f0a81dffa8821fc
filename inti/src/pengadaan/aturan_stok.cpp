// The two checks every receipt, use record and stock-take passes before its
// lines are read: the client's record id (a resend is answered as stored)
// and the record's date within the period of the work.
#include "inti/src/lapangan/lapangan.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/pengadaan/pengadaan.hpp"
#include "inti/src/pengadaan/pengadaan_dalam.hpp"
#include "inti/src/pengadaan/stok.hpp"

namespace kestrova {

Bantu<std::optional<json>> cek_nomor_catatan(Db& db, CatatanStok tabel, const json& args, std::string_view proyek_id) {
  auto id = COBA(teks_wajib(args, "id", "Nomor catatan"));
  if (!id_sah(id)) return galat_bantu("Nomor catatan tidak valid.");
  std::string_view sql;
  std::string cari = id;
  switch (tabel) {
    case CatatanStok::terima: sql = "SELECT proyek_id, pembuat_id FROM terima WHERE id = ?1"; break;
    case CatatanStok::pakai: sql = "SELECT proyek_id, pembuat_id FROM pakai WHERE id = ?1"; break;
    case CatatanStok::opname:
      // Every row of a stock-take carries "<id>-<n>"; the first stands for
      // the whole count, so a resend never adjusts the stock a second time.
      sql = "SELECT proyek_id, pembuat_id FROM opname WHERE id = ?1";
      cari += "-0";
      break;
  }
  auto st = COBA(db.siapkan(sql));
  PASTIKAN(st.ikat(1, cari));
  if (!COBA(st.langkah())) return std::optional<json>{};
  const std::string oleh_id = teks_opsional(args, "_oleh_id").value_or("");
  if (st.kolom_teks_lihat(0) == proyek_id && st.kolom_teks_lihat(1) == oleh_id)
    return std::optional<json>{json{{"id", id}, {"sudah", true}}};
  return galat_bantu("Nomor catatan sudah dipakai.");
}

Bantu<std::string> cek_tanggal_stok(Db& db, std::string_view proyek_id, std::string_view tanggal) {
  const int64_t hari = COBA(periksa_tanggal(tanggal));
  if (hari > hari_ini() + 1) return galat_bantu("Tanggal tidak boleh di masa depan.");
  auto mulai = COBA(db.nilai<std::string>("SELECT mulai FROM kontrak WHERE proyek_id = ?1", proyek_id));
  if (mulai && !mulai->empty() && hari < COBA(periksa_tanggal(*mulai)) - 30)
    return galat_bantu("Tanggal terlalu jauh sebelum mulai kerja.");
  return tanggal_dokumen(tanggal);
}

Bantu<BukaCatatan> buka_catatan_stok(Db& db, CatatanStok tabel, const json& args) {
  KepalaCatatan k;
  k.proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(cek_kontrak_pengadaan(db, k.proyek_id));
  if (auto sudah = COBA(cek_nomor_catatan(db, tabel, args, k.proyek_id))) return BukaCatatan{std::move(*sudah)};
  k.id = COBA(teks_wajib(args, "id", "Nomor catatan"));
  k.tanggal = COBA(cek_tanggal_stok(db, k.proyek_id, COBA(teks_wajib(args, "tanggal", "Tanggal"))));
  k.oleh_id = teks_opsional(args, "_oleh_id").value_or("");
  k.oleh = teks_opsional(args, "_oleh").value_or("");
  return BukaCatatan{std::move(k)};
}

}  // namespace kestrova
