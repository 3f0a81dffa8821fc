// The workspace's suppliers and subcontractors: one list, saved whole,
// retired instead of deleted so old orders and payables keep their partner.
#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/pengadaan/pengadaan.hpp"

namespace kestrova {

// Retired suppliers are returned as well, sorted after the active ones, so a caller offering a
// choice has to look at `aktif`.
HasilOperasi pengadaan_pemasok(Db& db, const json&) {
  auto st = COBA(db.siapkan(
      "SELECT /* seluruh: daftar pemasok perusahaan */ id, nama, alamat, telp, kontak, npwp, catatan, aktif "
      "FROM pemasok ORDER BY aktif DESC, nama"));
  json hasil = json::array();
  // `aktif` is true only for a stored integer 1; a null or a value of another type reads as
  // retired.
  while (COBA(st.langkah()))
    hasil.push_back({{"id", st.kolom_teks(0)},
                     {"nama", st.kolom_teks(1)},
                     {"alamat", st.kolom_teks(2)},
                     {"telp", st.kolom_teks(3)},
                     {"kontak", st.kolom_teks(4)},
                     {"npwp", st.kolom_teks(5)},
                     {"catatan", st.kolom_teks(6)},
                     {"aktif", st.tipe_kolom(7) == Pernyataan::Tipe::bulat && st.kolom_int(7) == 1}});
  return hasil;
}

// Insert and update share one statement keyed by id, and an id that matches no row is inserted as
// given. An update keeps no old field: one left out of `args` is still overwritten.
HasilOperasi pengadaan_pemasok_simpan(Db& db, const json& args) {
  auto nama = COBA(teks_wajib(args, "nama", "Nama pemasok"));
  std::string id = teks_opsional(args, "id").value_or("");
  if (id.empty()) id = uuid_v4();
  // Needs the final id: excluding it lets a supplier be saved again under its own name. Retired
  // suppliers count too, so their names stay taken.
  auto bentrok = COBA(db.nilai<int64_t>("SELECT count(*) FROM pemasok WHERE lower(nama) = lower(?1) AND id <> ?2", nama, id));
  if (bentrok.value_or(0) > 0) return galat_pesan("Pemasok \"" + nama + "\" sudah ada.");
  auto teks = [&](const char* k) { return teks_json(args.value(k, json())); };
  const auto& aktif = args.contains("aktif") ? args["aktif"] : json();
  // Only a JSON false retires; a missing flag, 0 or "false" stores 1, so saving a retired supplier
  // without the flag reactivates it. `dibuat` is not in the update list, so the first save's time
  // stays.
  PASTIKAN(db.ubah(
      "INSERT INTO pemasok(id, nama, alamat, telp, kontak, npwp, catatan, aktif, dibuat) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) ON CONFLICT(id) DO UPDATE SET nama = excluded.nama, "
      "alamat = excluded.alamat, telp = excluded.telp, kontak = excluded.kontak, npwp = excluded.npwp, "
      "catatan = excluded.catatan, aktif = excluded.aktif",
      id, nama, teks("alamat"), teks("telp"), teks("kontak"), teks("npwp"), teks("catatan"),
      aktif.is_boolean() && !aktif.get<bool>() ? 0 : 1, waktu_teks()));
  return json{{"id", id}};
}

}  // namespace kestrova
