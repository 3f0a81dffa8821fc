// Site photos of a daily report: stored once per phone-made id, fetched one
// at a time.
#include <string>

#include "inti/src/catatan/catatan.hpp"
#include "inti/src/lapangan/dalam.hpp"
#include "inti/src/lapangan/lapangan.hpp"
#include "inti/src/lib/base64.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

// Stores a report's photo under the id the sender gives it and hands it back as base64 text.
// Saving goes from report to author, then to the resend check, and only then to the content, type
// and work item, all inside a savepoint. Content is kept as raw bytes and encoded again on
// reading.
constexpr size_t FOTO_MAKS = 4 * 1024 * 1024;

HasilOperasi simpan_foto(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Nomor foto"));
  if (!id_sah(id)) return galat_pesan("Nomor foto tidak valid.");
  auto lap_id = COBA(teks_wajib(args, "lap_id", "Laporan"));
  auto lap = COBA(db.satu("SELECT proyek_id, pembuat_id FROM lap_harian WHERE id = ?1", lap_id));
  if (!lap) return galat_pesan("Laporan tidak ditemukan.");
  // Checked ahead of the resend test, so someone other than the report's author gets this refusal
  // even for an id that is already stored.
  if ((*lap)["pembuat_id"] != teks_opsional(args, "_oleh_id").value_or(""))
    return galat_pesan("Foto hanya bisa ditambahkan oleh pembuat laporan.");
  // A resend is recognised before its content is looked at.
  if (COBA(db.nilai<int64_t>("SELECT count(*) FROM lap_foto WHERE id = ?1", id)).value_or(0) > 0)
    return json{{"id", id}, {"sudah", true}};

  auto isi_b64 = COBA(teks_wajib(args, "isi", "Isi foto"));
  auto isi = base64_dekode(isi_b64);
  if (!isi) return galat_pesan("Isi foto tidak valid.");
  // Measured on the decoded bytes: the limit of 4194304 bytes corresponds to about 5.59 million
  // base64 characters in the request.
  if (isi->size() > FOTO_MAKS) return galat_pesan("Foto terlalu besar (maks. 4 MB setelah dikecilkan).");
  std::string mime = teks_opsional(args, "mime").value_or("image/jpeg");
  if (!mime.starts_with("image/")) return galat_pesan("Hanya foto (gambar).");
  const std::string proyek_id = (*lap)["proyek_id"];
  std::optional<std::string> item_id = teks_opsional(args, "item_id");
  // An empty item_id counts as none given, which skips the project check below; a photo need not
  // belong to a work item.
  if (item_id && item_id->empty()) item_id.reset();
  if (item_id && COBA(item_di_proyek(db, *item_id, proyek_id)) == 0)
    return galat_pesan("Pekerjaan foto tidak ada di proyek ini.");
  std::string keterangan(pangkas(teks_opsional(args, "keterangan").value_or("")));

  PASTIKAN(db.ubah(
      "INSERT INTO lap_foto(id, lap_id, proyek_id, item_id, keterangan, mime, isi, ukuran, dibuat) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
      id, lap_id, proyek_id, item_id, keterangan, mime, Blob(std::string_view(*isi)),
      static_cast<int64_t>(isi->size()), waktu_teks()));
  return json{{"id", id}};
}

}  // namespace

HasilOperasi lapangan_foto(Db& db, const json& args) {
  return dalam_savepoint(db, [&] { return simpan_foto(db, args); });
}

HasilOperasi lapangan_foto_unduh(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Foto"));
  auto st = COBA(db.siapkan("SELECT mime, isi FROM lap_foto WHERE id = ?1"));
  PASTIKAN(st.ikat(1, id));
  if (!COBA(st.langkah())) return galat_pesan("Foto tidak ditemukan.");
  auto isi = st.kolom_blob(1);
  return json{{"mime", st.kolom_teks(0)},
              {"isi", base64_enkode(std::string_view(reinterpret_cast<const char*>(isi.data()), isi.size()))}};
}

}  // namespace kestrova
