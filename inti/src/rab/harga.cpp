// Setting one base price of a project by hand.
#include "inti/src/rab/harga.hpp"

#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/tanggal.hpp"

namespace kestrova {

Bantu<double> harga_wajib_angka(const std::optional<double>& harga) {
  if (!harga) return galat_bantu("Harga harus angka.");
  return *harga;
}

// The row is looked up before the write because an UPDATE that matches nothing is no SQL error: a
// wrong project or code would otherwise end in `ok`.
HasilOperasi harga_ubah(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto kode = COBA(teks_wajib(args, "kode", "Kode"));
  double harga = COBA(harga_wajib_angka(angka_opsional(args, "harga")));
  // Zero is a valid price and is stored; -0.01 is already refused.
  if (harga < 0) return galat_pesan("Harga tidak boleh negatif.");

  auto baris = COBA(db.satu("SELECT sumber FROM harga WHERE proyek_id = ?1 AND kode = ?2", proyek_id, kode));
  if (!baris) return galat_pesan("Komponen harga tidak ditemukan.");
  if ((*baris)["sumber"] == "Rincian")
    return galat_pesan("Harga ini dihitung dari rincian — ubah lewat tombol Rincian.");

  // The price and the project's touch share one transaction, so they are stored together. All
  // refusals come before it, so a rejected call writes nothing.
  auto tx = COBA(Tx::mulai(db));
  PASTIKAN(db.ubah(
      "UPDATE harga SET harga = ?3, otomatis = 0, sumber = 'Diisi pengguna', diubah = ?4 "
      "WHERE proyek_id = ?1 AND kode = ?2",
      proyek_id, kode, harga, waktu_teks()));
  PASTIKAN(sentuh_proyek(db, proyek_id));
  PASTIKAN(tx.selesai());
  return json{{"ok", true}};
}

}  // namespace kestrova
