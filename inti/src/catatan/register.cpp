// The seven actions that every register group shares: list, save, status,
// delete, and attach, download, remove a file.
#include <algorithm>

#include "inti/src/catatan/catatan.hpp"
#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/base64.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

// The limit applies to the decoded bytes, not to the longer Base64 text, and a file of exactly
// 15,728,640 bytes is still accepted.
constexpr size_t BERKAS_MAKS = 15 * 1024 * 1024;

// An optional text argument; the empty text counts as absent.
std::optional<std::string> opsional(const json& args, std::string_view kunci) {
  auto t = teks_opsional(args, kunci);
  if (t && t->empty()) t.reset();
  return t;
}

// A date as stored: its normalised form, or the refusal naming the text.
Bantu<std::string> tanggal_catatan(std::string_view teks) {
  auto b = tanggal_baku(teks);
  if (!b) return galat_bantu(isi_pesan("Tanggal \"{}\" tidak valid (TTTT-BB-HH).", {std::string(teks)}));
  return *b;
}

// The result keeps the order of jenis_catatan(), which becomes the order of the summary rows in
// catatan_daftar. A group without kinds gives an empty list.
std::vector<std::string> jenis_grup(std::string_view grup) {
  std::vector<std::string> d;
  for (const auto& j : jenis_catatan())
    if (j.grup == grup) d.emplace_back(j.jenis);
  return d;
}

}  // namespace

HasilOperasi catatan_daftar(Db& db, std::string_view grup, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  std::vector<std::string> daftar = jenis_grup(grup);
  // The filter narrows the notes and the summary, but not the kind table built further down. A
  // kind of another group is refused here, before any note is read.
  if (auto j = opsional(args, "jenis")) {
    auto row = COBA(cek_jenis_grup(grup, *j));
    daftar = {std::string(row->jenis)};
  }
  json catatan = COBA(daftar_catatan_jenis(db, proyek_id, daftar));
  json ringkas = json::array();
  // Looping over the kinds rather than the notes gives a kind without notes its own row of zeros.
  for (const auto& j : daftar) {
    int64_t jumlah = 0, terbuka = 0, lewat = 0;
    for (const auto& c : catatan) {
      if (c["jenis"] != j) continue;
      ++jumlah;
      // Open and overdue are counted independently: a note can be in a status that is not final
      // and yet not be overdue, as an answered RFI is.
      if (!status_akhir(c["status"].get_ref<const std::string&>())) ++terbuka;
      if (c["lewat_tenggat"].get<bool>()) ++lewat;
    }
    ringkas.push_back({{"jenis", j}, {"jumlah", jumlah}, {"terbuka", terbuka}, {"lewat_tenggat", lewat}});
  }
  json jenis = json::array();
  for (const auto& j : jenis_catatan()) {
    // This walks the whole group even when a filter is set, so a caller still receives every kind
    // of the group with its statuses.
    if (j.grup != grup) continue;
    json status = json::array();
    for (auto s : j.status) status.push_back(s);
    jenis.push_back({{"id", j.jenis}, {"label", j.label}, {"status", std::move(status)}});
  }
  return json{{"catatan", std::move(catatan)},
              {"ringkas", std::move(ringkas)},
              {"jenis", std::move(jenis)},
              {"k3_kategori", k3_kategori()},
              {"k3_tingkat", k3_tingkat()}};
}

namespace {

// Creates a note, or replaces the editable part of an existing one when an id is given. All checks
// come before the first write, and catatan_simpan runs the whole of it in one savepoint, because a
// failed quality test writes a second note, its NCR.
HasilOperasi simpan_catatan(Db& db, std::string_view grup, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  const std::string oleh = teks_opsional(args, "_oleh").value_or("");
  auto id = opsional(args, "id");
  std::string jenis, status_lama;
  // On an edit the kind comes from the stored row and a "jenis" in the arguments is ignored, so a
  // note cannot change kind and keep a number that belongs to the old one.
  if (id) {
    auto c = COBA(db.satu("SELECT proyek_id, jenis, status FROM catatan WHERE id = ?1", *id));
    if (!c) return galat_pesan("Catatan tidak ditemukan.");
    if ((*c)["proyek_id"] != proyek_id) return galat_pesan("Catatan bukan milik proyek ini.");
    jenis = (*c)["jenis"];
    status_lama = (*c)["status"];
  } else {
    jenis = COBA(teks_wajib(args, "jenis", "Jenis catatan"));
  }
  // For an edit this tests the stored kind, which keeps one group's action from changing a note of
  // another group.
  const JenisCatatan* j = COBA(cek_jenis_grup(grup, jenis));
  auto tanggal = COBA(tanggal_catatan(COBA(teks_wajib(args, "tanggal", "Tanggal"))));
  std::string judul(pangkas(teks_opsional(args, "judul").value_or("")));
  // Only a test result may go without a subject. The text is trimmed first, so blanks alone count
  // as empty.
  if (judul.empty() && jenis != "uji") return galat_pesan("Isi uraian / perihal catatan.");
  std::optional<std::string> tenggat;
  if (auto t = opsional(args, "tenggat")) tenggat = COBA(tanggal_catatan(*t));
  auto item_id = opsional(args, "item_id");
  // The work item must belong to the same project as the note; a count below 1 means it does not.
  if (item_id && COBA(item_di_proyek(db, *item_id, proyek_id)) < 1)
    return galat_pesan("Pekerjaan tidak ada di proyek ini.");
  auto terkait_id = opsional(args, "terkait_id");
  // A missing "isi" is passed on as null, so isi_catatan_sah decides what absent contents mean for
  // each kind.
  auto it = args.is_object() ? args.find("isi") : args.end();
  json isi = COBA(isi_catatan_sah(db, proyek_id, jenis, it != args.end() ? *it : json()));

  std::string status;
  // A test's status is worked out from its contents at each save, and contents without "lulus"
  // count as passed. Other kinds begin at the first status in their list and keep their current
  // one on an edit.
  if (jenis == "uji")
    status = isi.value("lulus", true) ? "lulus" : "tidak lulus";
  else
    status = id ? status_lama : std::string(j->status.front());
  const std::string kini = waktu_teks();
  std::string catatan_id;
  if (id) {
    catatan_id = *id;
    // An edit replaces the note as a whole: a due date or work item left out of the arguments is
    // cleared. Only terkait_id survives being left out, through the ?9 flag. Number, creator and
    // history are not in the statement, so they stay as they were.
    PASTIKAN(db.ubah(
        "UPDATE catatan SET tanggal = ?2, judul = ?3, isi = ?4, tenggat = ?5, item_id = ?6, status = ?7, "
        "diubah = ?8, terkait_id = CASE WHEN ?9 THEN ?10 ELSE terkait_id END WHERE id = ?1",
        catatan_id, tanggal, judul, isi.dump(), tenggat, item_id, status, kini, terkait_id.has_value(), terkait_id));
  } else {
    catatan_id = uuid_v4();
    // The number is taken just before the insert, after all checks, and counts within the project
    // and kind.
    auto nomor = COBA(nomor_catatan_baru(db, proyek_id, jenis, j->awalan));
    // The history starts with exactly one entry, which has no "dari". hapus_catatan relies on this
    // when it takes a longer history as proof that the note has moved.
    json riwayat = json::array({{{"waktu", kini}, {"oleh", oleh}, {"ke", status}, {"catatan", "dicatat"}}});
    PASTIKAN(db.ubah(
        "INSERT INTO catatan(id, proyek_id, jenis, nomor, tanggal, judul, isi, status, tenggat, item_id, "
        "terkait_id, pembuat, dibuat, diubah, riwayat) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
        "?13, ?13, ?14)",
        catatan_id, proyek_id, jenis, nomor, tanggal, judul, isi.dump(), status, tenggat, item_id, terkait_id, oleh,
        kini, riwayat.dump()));
  }
  // This must follow the write, since the NCR refers to the note by its id. It also applies to an
  // edit that turns a passed test into a failed one.
  if (jenis == "uji" && status == "tidak lulus") PASTIKAN(simpan_ncr(db, proyek_id, catatan_id, oleh));
  return COBA(baca_catatan(db, catatan_id));
}

// The explanation a move needs, as the refusal when it is missing.
std::optional<std::string_view> wajib_keterangan(std::string_view jenis, std::string_view ke) {
  // Moves that match no rule here need no explanation. The returned views point at string
  // literals, so they stay valid after the call.
  if (jenis == "ncr" && ke == "ditutup")
    return "Menutup NCR: tulis tindakan perbaikan dan bukti (mis. nomor uji ulang yang lulus).";
  if (jenis == "rfi" && ke == "dijawab") return "Tulis jawaban / klarifikasi pengawas.";
  if (jenis == "gambar" && (ke == "revisi" || ke == "ditolak"))
    return "Tulis catatan revisi / alasan penolakan dari pengawas.";
  return std::nullopt;
}

// Moves a note to another status of its kind and appends the move to its history. The order
// matters: the unchanged status returns before an explanation is demanded, and the drawing's
// revision is raised only once the move itself is written.
HasilOperasi pindah_status(Db& db, std::string_view grup, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Catatan"));
  auto ke = COBA(teks_wajib(args, "status", "Status"));
  auto c = COBA(db.satu("SELECT jenis, status, riwayat FROM catatan WHERE id = ?1", id));
  if (!c) return galat_pesan("Catatan tidak ditemukan.");
  const std::string jenis = (*c)["jenis"], dari = (*c)["status"];
  const JenisCatatan* j = COBA(cek_jenis_grup(grup, jenis));
  // simpan_catatan derives this status from the contents, so a move by hand would make the two
  // disagree.
  if (jenis == "uji") return galat_pesan("Status hasil uji mengikuti nilai hasil dan syaratnya; ubah isian hasil uji.");
  // The comparison is exact, so "Dijawab" is refused where "dijawab" is accepted.
  if (std::find(j->status.begin(), j->status.end(), ke) == j->status.end())
    return galat_pesan(isi_pesan("Status \"{}\" tidak dikenal untuk {}.", {ke, std::string(j->label)}));
  // Repeating the current status adds no history entry and leaves the time of change alone.
  if (ke == dari) return COBA(baca_catatan(db, id));
  std::string keterangan(pangkas(teks_opsional(args, "catatan").value_or("")));
  if (auto wajib = wajib_keterangan(jenis, ke); wajib && keterangan.empty()) return galat_pesan(*wajib);
  // Parsing with exceptions off gives a discarded value for broken text. That is no array, so the
  // history starts afresh instead of making the note impossible to move.
  json riwayat = json::parse((*c)["riwayat"].get<std::string>(), nullptr, false);
  if (!riwayat.is_array()) riwayat = json::array();
  const std::string kini = waktu_teks();
  riwayat.push_back({{"waktu", kini},
                     {"oleh", teks_opsional(args, "_oleh").value_or("")},
                     {"dari", dari},
                     {"ke", ke},
                     {"catatan", keterangan}});
  PASTIKAN(db.ubah("UPDATE catatan SET status = ?2, riwayat = ?3, diubah = ?4 WHERE id = ?1", id, ke,
                   riwayat.dump(), kini));
  // Each move to "revisi" raises the drawing's revision by one: 1 becomes 2, and a missing number
  // becomes 1. json_valid is asked first because SQLite's json_type raises an error on malformed
  // text. Contents that are not an object are replaced by one holding only the counter.
  if (jenis == "gambar" && ke == "revisi")
    PASTIKAN(db.ubah(
        "UPDATE catatan SET isi = CASE WHEN json_valid(isi) AND json_type(isi) = 'object' "
        "THEN json_set(isi, '$.revisi', coalesce(json_extract(isi, '$.revisi'), 0) + 1) "
        "ELSE json_object('revisi', 1) END WHERE id = ?1",
        id));
  return COBA(baca_catatan(db, id));
}

// A note may go only while its history holds no move and no NCR of its project points at it. Both
// checks share a savepoint with the delete through catatan_hapus.
HasilOperasi hapus_catatan(Db& db, std::string_view grup, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Catatan"));
  auto c = COBA(db.satu("SELECT proyek_id, jenis, riwayat FROM catatan WHERE id = ?1", id));
  if (!c) return galat_pesan("Catatan tidak ditemukan.");
  PASTIKAN(cek_jenis_grup(grup, (*c)["jenis"].get<std::string>()));
  json riwayat = json::parse((*c)["riwayat"].get<std::string>(), nullptr, false);
  // One entry is the creation itself, so deletion is blocked from two on. A history that does not
  // parse does not block it.
  if (riwayat.is_array() && riwayat.size() > 1)
    return galat_pesan("Catatan yang sudah berpindah status tidak bisa dihapus (riwayat harus tetap ada).");
  // Only an NCR of the note's own project holds it.
  auto ncr = COBA(db.nilai<int64_t>(
                      "SELECT count(*) FROM catatan WHERE jenis = 'ncr' AND terkait_id = ?1 AND proyek_id = ?2", id,
                      (*c)["proyek_id"].get<std::string>()))
                 .value_or(0);
  if (ncr > 0) return galat_pesan("Hasil uji ini sudah punya NCR; tutup NCR-nya, jangan hapus hasil uji.");
  // Attachments have no delete statement of their own here, though the tests expect them to vanish
  // with the note, so that part is left to the database schema.
  PASTIKAN(db.ubah("DELETE FROM catatan WHERE id = ?1", id));
  return json{{"ok", true}};
}

// The type follows from the lower-cased text after the last dot, not from the bytes.
// "arsip.pdf.zip" is therefore judged as "zip" and gets the general type, while a name without a
// dot is taken whole, so "pdf" counts as a PDF.
std::string mime_berkas(std::string_view nama) {
  auto titik = nama.rfind('.');
  std::string ext = huruf_kecil(titik == std::string_view::npos ? nama : nama.substr(titik + 1));
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "png") return "image/png";
  if (ext == "pdf") return "application/pdf";
  if (ext == "dwg") return "application/acad";
  if (ext == "xlsx") return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
  if (ext == "docx") return "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
  return "application/octet-stream";
}

// The owning note is looked up first, because its kind decides whether this group may attach to
// it. The note's own row is not touched, so its time of change stays.
HasilOperasi tambah_berkas(Db& db, std::string_view grup, const json& args) {
  auto catatan_id = COBA(teks_wajib(args, "catatan_id", "Catatan"));
  auto jenis = COBA(db.nilai<std::string>("SELECT jenis FROM catatan WHERE id = ?1", catatan_id));
  if (!jenis) return galat_pesan("Catatan tidak ditemukan.");
  PASTIKAN(cek_jenis_grup(grup, *jenis));
  auto nama = COBA(teks_wajib(args, "nama", "Nama berkas"));
  // Broken Base64, an empty result and an oversized one get separate refusals, so the user learns
  // what to correct.
  auto data = base64_dekode(COBA(teks_wajib(args, "data", "Isi berkas")));
  if (!data) return galat_pesan("Isi berkas tidak valid.");
  if (data->empty()) return galat_pesan("Berkas kosong.");
  if (data->size() > BERKAS_MAKS)
    return galat_pesan(
        "Berkas lebih dari 15 MB; perkecil (mis. foto diperkecil, PDF dipindai ulang dengan resolusi lebih rendah).");
  const std::string id = uuid_v4();
  // Blob is built on a view of the decoded bytes, so data has to stay alive until the insert has
  // run.
  PASTIKAN(db.ubah(
      "INSERT INTO catatan_berkas(id, catatan_id, nama, mime, data, ukuran, dibuat) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
      id, catatan_id, nama, mime_berkas(nama), Blob(std::string_view(*data)), static_cast<int64_t>(data->size()),
      waktu_teks()));
  return json{{"id", id}};
}

}  // namespace

// Returns the file as Base64 inside the JSON, the same form berkas_tambah accepts. It only reads,
// so unlike the writing actions it needs no savepoint.
HasilOperasi berkas_unduh(Db& db, std::string_view grup, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Berkas"));
  auto st = COBA(db.siapkan(
      "SELECT c.jenis, b.nama, b.mime, b.data FROM catatan_berkas b JOIN catatan c ON c.id = b.catatan_id "
      "WHERE b.id = ?1"));
  PASTIKAN(st.ikat(1, id));
  if (!COBA(st.langkah())) return galat_pesan("Berkas tidak ditemukan.");
  // The group is checked on the owning note's kind before any content is handed out.
  PASTIKAN(cek_jenis_grup(grup, st.kolom_teks(0)));
  // Encode while the statement still stands on this row: SQLite keeps column bytes only until the
  // next step or reset.
  auto data = st.kolom_blob(3);
  return json{{"nama", st.kolom_teks(1)},
              {"mime", st.kolom_teks(2)},
              {"data", base64_enkode(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()))}};
}

namespace {

// The attachment's group is found through its note. The note's status plays no part, so a file can
// be removed after the note has moved.
HasilOperasi hapus_berkas(Db& db, std::string_view grup, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Berkas"));
  auto jenis = COBA(db.nilai<std::string>(
      "SELECT c.jenis FROM catatan_berkas b JOIN catatan c ON c.id = b.catatan_id WHERE b.id = ?1", id));
  if (!jenis) return galat_pesan("Berkas tidak ditemukan.");
  PASTIKAN(cek_jenis_grup(grup, *jenis));
  PASTIKAN(db.ubah("DELETE FROM catatan_berkas WHERE id = ?1", id));
  return json{{"ok", true}};
}

}  // namespace

// The writing actions are exposed only through wrappers like this one, which put their checks and
// writes into a single savepoint.
HasilOperasi catatan_simpan(Db& db, std::string_view grup, const json& args) {
  return dalam_savepoint(db, [&] { return simpan_catatan(db, grup, args); });
}
HasilOperasi catatan_status(Db& db, std::string_view grup, const json& args) {
  return dalam_savepoint(db, [&] { return pindah_status(db, grup, args); });
}
HasilOperasi catatan_hapus(Db& db, std::string_view grup, const json& args) {
  return dalam_savepoint(db, [&] { return hapus_catatan(db, grup, args); });
}
HasilOperasi berkas_tambah(Db& db, std::string_view grup, const json& args) {
  return dalam_savepoint(db, [&] { return tambah_berkas(db, grup, args); });
}
HasilOperasi berkas_hapus(Db& db, std::string_view grup, const json& args) {
  return dalam_savepoint(db, [&] { return hapus_berkas(db, grup, args); });
}

}  // namespace kestrova
