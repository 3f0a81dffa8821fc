// The project's document store: files kept as BLOBs inside the workspace,
// so that a backup of the database file carries them.
#include <algorithm>
#include <array>
#include <string>

#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/base64.hpp"
#include "inti/src/lib/penulis_json.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/mc/mc.hpp"

namespace kestrova {

namespace {

// In the order of the list and of the client's choices.
constexpr std::array<std::string_view, 8> KATEGORI{"Kontrak", "SPMK", "Jaminan", "Berita acara",
                                                   "Gambar",  "Surat", "Foto",   "Lainnya"};

// Every column but the content, in the order baris_dokumen reads them.
constexpr std::string_view KOLOM_DAFTAR =
    "id, kategori, judul, nomor, tanggal, nama_file, mime, ukuran, ref_jenis, ref_id, oleh, dibuat";

// Built from the same array that dokumen_unggah checks against, so the client is never offered a
// category that an upload would refuse.
json daftar_kategori() {
  json k = json::array();
  for (auto n : KATEGORI) k.push_back(n);
  return k;
}

}  // namespace

// Reads by position from the row st stands on. A column put into the middle of KOLOM_DAFTAR shifts
// each one after it, and ukuran, at index 7, is the only one read as a number.
json baris_dokumen(const Pernyataan& st) {
  return {
      {"id", st.kolom_teks(0)},       {"kategori", st.kolom_teks(1)},  {"judul", st.kolom_teks(2)},
      {"nomor", st.kolom_teks(3)},    {"tanggal", st.kolom_teks(4)},   {"nama_file", st.kolom_teks(5)},
      {"mime", st.kolom_teks(6)},     {"ukuran", st.kolom_int(7)},     {"ref_jenis", st.kolom_teks(8)},
      {"ref_id", st.kolom_teks(9)},   {"oleh", st.kolom_teks(10)},     {"dibuat", st.kolom_teks(11)},
  };
}

// Only the encoding is judged here. Emptiness and size are left to dokumen_unggah, which applies
// them to the decoded bytes.
Bantu<std::string> cek_isi_file(std::string_view isi_b64) {
  auto isi = base64_dekode(isi_b64);
  if (!isi) return galat_bantu("Isi file tidak valid.");
  return std::move(*isi);
}

// Matching on both ids makes a certificate of another project count as 0, the same as one that
// does not exist.
Bantu<int64_t> cek_mc_proyek(Db& db, std::string_view mc_id, std::string_view proyek_id) {
  auto n = COBA(db.nilai<int64_t>("SELECT count(*) FROM mc WHERE id = ?1 AND proyek_id = ?2", mc_id, proyek_id));
  return n.value_or(0);
}

HasilOperasi dokumen_daftar(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  // dibuat holds a number as text, so it is cast before sorting: as text '999' would come out
  // newer than '1000'. The rowid puts the later of two rows with an equal time first.
  auto st = COBA(db.siapkan("SELECT " + std::string(KOLOM_DAFTAR) +
                            " FROM dokumen WHERE proyek_id = ?1 ORDER BY CAST(dibuat AS INTEGER) DESC, rowid DESC"));
  PASTIKAN(st.ikat(1, proyek_id));
  json daftar = json::array();
  while (COBA(st.langkah())) daftar.push_back(baris_dokumen(st));
  // A project without documents, or an unknown one, gives an empty list and still the categories.
  return json{{"dokumen", std::move(daftar)}, {"kategori", daftar_kategori()}};
}

// The INSERT is the last step, after every check, so a refused upload leaves no row behind.
HasilOperasi dokumen_unggah(Db& db, const json& args, std::string_view oleh) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(baca_proyek(db, proyek_id));
  auto kategori = COBA(teks_wajib(args, "kategori", "Kategori"));
  // The match is exact once the text is trimmed: " Foto " passes, "foto" does not.
  if (std::find(KATEGORI.begin(), KATEGORI.end(), kategori) == KATEGORI.end())
    return galat_pesan("Kategori dokumen tidak dikenal.");
  auto nama_file = COBA(teks_wajib(args, "nama_file", "Nama file"));
  // Decoded before the turn when the server's upload stage ran; else read
  // in place: the content is the one large value of the call.
  Bantu<std::string> dibaca;
  // Points at the content decoded earlier, or is null when there is none. Below it is aimed at
  // `dibaca` instead, which is declared outside the branch so that it outlives it. From then on
  // both ways share the same checks.
  const Bantu<std::string>* titipan = ambil_titipan<Bantu<std::string>>(args);
  if (!titipan) {
    auto b64 = args.find("isi");
    // The view looks into the string inside args, so the large Base64 text is not copied. A value
    // that is no string counts as missing.
    std::string_view isi_b64 =
        b64 != args.end() && b64->is_string() ? pangkas(b64->get_ref<const std::string&>()) : "";
    if (isi_b64.empty()) return galat_pesan("Isi file wajib diisi.");
    dibaca = cek_isi_file(isi_b64);
    titipan = &dibaca;
  }
  // A decoding error from either way surfaces here, after the project, category and file name have
  // been checked.
  if (!*titipan) return std::unexpected(titipan->error());
  const std::string& isi = **titipan;
  if (isi.empty()) return galat_pesan("File kosong.");
  // The limit applies to the decoded bytes, not to the Base64 text, which is a third longer.
  // Exactly DOKUMEN_MAKS bytes still pass.
  if (static_cast<int64_t>(isi.size()) > DOKUMEN_MAKS)
    return galat_pesan(
        "File terlalu besar (maksimal 25 MB). Kecilkan pindaian (mis. 150–200 dpi) atau pisah per bagian.");

  std::string judul = teks_rapi(args, "judul");
  // A missing or blank title falls back to the file name, so a stored title is never empty.
  if (judul.empty()) judul = nama_file;
  std::string tanggal = teks_rapi(args, "tanggal");
  if (!tanggal.empty()) {
    // The date is optional, but one that is given is stored in the full form: "2024-6-1" becomes
    // "2024-06-01".
    auto baku = tanggal_baku(tanggal);
    if (!baku) return galat_pesan("Tanggal tidak valid (format TTTT-BB-HH).");
    tanggal = std::move(*baku);
  }
  // Both references are taken untrimmed, so " mc" is refused below as an unknown kind.
  const std::string ref_jenis = teks_opsional(args, "ref_jenis").value_or(std::string());
  const std::string ref_id = teks_opsional(args, "ref_id").value_or(std::string());
  if (ref_jenis != "" && ref_jenis != "kontrak" && ref_jenis != "mc") return galat_pesan("Rujukan dokumen tidak dikenal.");
  // Only a certificate reference is looked up. With "kontrak" or no kind, ref_id is stored as it
  // came.
  if (ref_jenis == "mc" && COBA(cek_mc_proyek(db, ref_id, proyek_id)) < 1)
    return galat_pesan("BA yang dirujuk tidak ada di proyek ini.");

  const std::string id = uuid_v4();
  // ukuran is written from the decoded length so that the list can show it without touching isi.
  // Blob binds the content as a BLOB, which keeps length(isi) a count of bytes; for TEXT it would
  // count characters up to the first NUL.
  PASTIKAN(db.ubah(
      "INSERT INTO dokumen(id, proyek_id, kategori, judul, nomor, tanggal, nama_file, mime, ukuran, isi, ref_jenis, "
      "ref_id, oleh, dibuat) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)",
      id, proyek_id, kategori, judul, teks_rapi(args, "nomor"), tanggal, nama_file,
      teks_opsional(args, "mime").value_or(std::string()), static_cast<int64_t>(isi.size()), Blob(isi), ref_jenis,
      ref_id, oleh, waktu_teks()));
  return json{{"id", id}};
}

// Takes the content out of args ahead of the upload; dokumen_unggah then finds it through
// ambil_titipan on the same args.
Titipan titip_dokumen(json& args) { return Titipan::simpan(ambil_isi_unggahan(args), args); }

// Tells how long the Base64 text of a download will be: 7 stored bytes give 12 characters. A
// missing or unknown id gives 0, not an error; dokumen_unduh is the one that reports it.
Bantu<size_t> ukuran_dokumen_unduh(Db& db, const json& args) {
  auto id = teks_opsional(args, "id");
  if (!id) return size_t{0};
  // length() of a BLOB reads no content.
  auto n = COBA(db.nilai<int64_t>("SELECT length(isi) FROM dokumen WHERE id = ?1", std::string(pangkas(*id))));
  // The lower bound keeps a negative number from turning into a huge size_t.
  return panjang_base64(static_cast<size_t>(std::max<int64_t>(0, n.value_or(0))));
}

HasilTeks dokumen_unduh(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Dokumen"));
  auto st = COBA(db.siapkan("SELECT nama_file, mime, isi FROM dokumen WHERE id = ?1"));
  PASTIKAN(st.ikat(1, id));
  if (!COBA(st.langkah())) return std::unexpected(std::string("Dokumen tidak ditemukan."));
  // Encoded straight from the row's bytes into the reply's text: the file
  // is held once more as Base64, not twice. Room is left for the server's
  // envelope around it, so that goes on without moving the text elsewhere.
  const std::string_view isi = st.kolom_teks_lihat(2), nama = st.kolom_teks_lihat(0), mime = st.kolom_teks_lihat(1);
  TeksJson hasil;
  hasil.isi.reserve(panjang_base64(isi.size()) + 6 * (nama.size() + mime.size()) + 128);
  PenulisJson w(hasil.isi);
  w.buka_objek();
  // The keys go out in alphabetical order, which is how the json type would print the same object.
  w.kunci("data").base64(isi);
  w.kunci("mime").teks(mime);
  w.kunci("nama").teks(nama);
  w.tutup_objek();
  return hasil;
}

HasilOperasi dokumen_hapus(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Dokumen"));
  PASTIKAN(db.ubah("DELETE FROM dokumen WHERE id = ?1", id));
  // The change count belongs to the last statement, so it is read right after the DELETE. Zero
  // rows means the id was unknown or already deleted.
  if (db.perubahan() == 0) return galat_pesan("Dokumen tidak ditemukan.");
  return json{{"ok", true}};
}

}  // namespace kestrova
