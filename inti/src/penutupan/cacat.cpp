// The defect list with its repair workflow and photos, and the maintenance
// log. Photos and log entries carry ids of the phone's making, so a resent
// request is stored once.
#include <string>

#include "inti/src/catatan/catatan.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/base64.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/penutupan/penutupan.hpp"

namespace kestrova {

namespace {

// 3 x 1024 x 1024 bytes, measured on the decoded photo; a photo of exactly this size is still
// accepted.
constexpr int64_t FOTO_MAKS = 3'145'728;
constexpr std::string_view DAFTAR_DITUTUP = "BA FHO sudah dicatat; daftar perbaikan ditutup.";
constexpr std::string_view URAIAN_WAJIB = "Uraian cacat / kekurangan wajib diisi.";

// The part of a stored defect that the operations below need to decide: its project for the
// archive and hand-over checks, its status for the allowed steps, and its last change stamp for
// spotting a concurrent edit.
struct Cacat {
  std::string proyek_id, fase, status, diubah;
};

// An unknown id is an empty optional and not an error, because saving uses the absence of a row to
// choose creation. Callers that need an existing defect go through cacat_ada.
Bantu<std::optional<Cacat>> baca_cacat(Db& db, std::string_view id) {
  auto r = COBA(db.satu("SELECT proyek_id, fase, status, diubah FROM cacat WHERE id = ?1", id));
  if (!r) return std::optional<Cacat>();
  json& b = *r;
  return std::optional<Cacat>(
      Cacat{teks_json(b["proyek_id"]), teks_json(b["fase"]), teks_json(b["status"]), teks_json(b["diubah"])});
}

Bantu<Cacat> cacat_ada(Db& db, std::string_view id) {
  auto c = COBA(baca_cacat(db, id));
  if (!c) return galat_bantu("Catatan cacat tidak ditemukan.");
  return std::move(*c);
}

// A project with no hand-over record of this kind counts as not approved, the same as one whose
// record is still a draft.
Bantu<bool> disetujui(Db& db, std::string_view proyek_id, std::string_view jenis) {
  auto s = COBA(baca_serah_terima(db, proyek_id, jenis));
  return s && s->disetujui();
}

// Creating, editing and every status action pass through this gate. Adding a photo does not, so
// photos can still be added after the FHO is approved.
Bantu<void> daftar_terbuka(Db& db, std::string_view proyek_id) {
  if (COBA(disetujui(db, proyek_id, "fho"))) return galat_bantu(DAFTAR_DITUTUP);
  return {};
}

// Absent and blank text both come back as an empty string. Where the difference matters, callers
// ask teks_opsional first and use this only for the trimmed value.
std::string rapi(const json& args, std::string_view kunci) {
  return std::string(pangkas(teks_opsional(args, kunci).value_or(std::string())));
}

// The cost argument: none when not given (absent, null, boolean, array,
// object); a given one as the value to store (null for the empty text).
Bantu<std::optional<json>> baca_biaya(const json& args) {
  auto it = args.find("biaya");
  if (it == args.end() || it->is_null()) return std::optional<json>();
  // The right is checked after the absent and null cases but before the value is read. A user
  // without it can therefore save a defect by leaving the cost out, while even an empty text,
  // which would clear the cost, is refused.
  if (!boolean_opsional(args, "_uang_isi").value_or(true))
    return galat_bantu("Anda tidak berhak mengisi biaya perbaikan (bagian \"Opname, termin, tagihan\").");
  double nilai = 0;
  if (it->is_string()) {
    auto t = pangkas(it->get_ref<const std::string&>());
    // The outer optional says whether to write and the inner JSON what to write: a blank text is a
    // set optional holding null, so an edit clears the stored cost instead of keeping it.
    if (t.empty()) return std::optional<json>(json(nullptr));
    auto a = baca_angka(t);
    if (!a) return galat_bantu("Perkiraan biaya perbaikan harus angka (Rp).");
    nilai = *a;
  } else if (it->is_number()) {
    nilai = it->get<double>();
  } else {
    return std::optional<json>();
  }
  // Covers numbers sent as text and as JSON numbers alike; zero is accepted.
  if (nilai < 0) return galat_bantu("Biaya perbaikan tidak boleh negatif.");
  return std::optional<json>(json(nilai));
}

// The match is exact and case-sensitive, so "Mayor" is refused. Callers trim the text before
// passing it in.
Bantu<std::string> cek_tingkat(const std::string& t) {
  if (t != "mayor" && t != "minor") return galat_bantu("Tingkat cacat: mayor atau minor.");
  return t;
}

// Every check runs before the single INSERT, so a refused request leaves no row and the phone can
// use the same id again.
HasilOperasi buat_cacat(Db& db, const json& args, const std::string& id) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(wajib_tahap_kontrak(db, proyek_id));
  PASTIKAN(cek_belum_diarsipkan(db, proyek_id));
  PASTIKAN(daftar_terbuka(db, proyek_id));
  const std::string uraian = rapi(args, "uraian");
  if (uraian.empty()) return galat_pesan(URAIAN_WAJIB);
  std::string tingkat = "minor";
  // Only a missing tingkat falls back to minor; one that is present but empty reaches cek_tingkat
  // and is refused.
  if (teks_opsional(args, "tingkat")) tingkat = COBA(cek_tingkat(rapi(args, "tingkat")));
  auto batas = COBA(tanggal_opsional(args, "batas", "Batas waktu perbaikan"));
  auto biaya = COBA(baca_biaya(args));
  std::optional<std::string> item_id;
  if (std::string t = rapi(args, "item_id"); !t.empty()) {
    if (COBA(item_di_proyek(db, t, proyek_id)) == 0) return galat_pesan("Pekerjaan tidak ada di proyek ini.");
    item_id = t;
  }
  // The phase is decided once, by whether the PHO is approved at this moment. ubah_cacat never
  // writes it, so a defect found before the PHO stays in that phase afterwards.
  const std::string fase = COBA(disetujui(db, proyek_id, "pho")) ? "pemeliharaan" : "pho";
  // Numbers run per project and per phase. With three defects in phase pho the next one there gets
  // 4, while the first in pemeliharaan gets 1. Because it is the highest number plus one, deleting
  // the last defect makes its number available again.
  auto nomor = COBA(db.nilai<int64_t>(
      "SELECT coalesce(max(nomor), 0) + 1 FROM cacat WHERE proyek_id = ?1 AND fase = ?2", proyek_id, fase));
  const std::string kini = waktu_teks();
  // ?13 fills both dibuat and diubah, so a new row starts with equal stamps. The status is not
  // listed and comes from the table's default.
  PASTIKAN(db.ubah(
      "INSERT INTO cacat(id, proyek_id, fase, nomor, uraian, lokasi, item_id, tingkat, batas, biaya, catatan, pembuat, "
      "dibuat, diubah) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?13)",
      id, proyek_id, fase, nomor.value_or(1), uraian, rapi(args, "lokasi"), item_id, tingkat,
      batas.value_or(std::string()), biaya.value_or(json(nullptr)), rapi(args, "catatan"),
      teks_opsional(args, "_oleh").value_or(std::string()), kini));
  return json{{"id", id}, {"nomor", nomor.value_or(1)}, {"fase", fase}};
}

// A column name cannot be bound as a parameter, so kolom is joined into the statement text. It
// must be a fixed name from the code, as in every call below, and never a request value.
Bantu<void> tulis_cacat(Db& db, std::string_view kolom, std::string_view id, const json& nilai) {
  return db.ubah("UPDATE cacat SET " + std::string(kolom) + " = ?2 WHERE id = ?1", id, nilai);
}

// All arguments are checked before the first write, because the columns are then updated one
// statement at a time and a refusal in between would come after some had already changed. The
// project is taken from the stored row, so a proyek_id in the request has no effect.
HasilOperasi ubah_cacat(Db& db, const json& args, const std::string& id, const Cacat& c) {
  PASTIKAN(wajib_tahap_kontrak(db, c.proyek_id));
  PASTIKAN(cek_belum_diarsipkan(db, c.proyek_id));
  PASTIKAN(daftar_terbuka(db, c.proyek_id));
  if (c.status == "diterima") return galat_pesan("Perbaikan ini sudah diterima; catatan dikunci.");
  // The caller may send back the diubah it loaded. If the row has been saved since, the stamps
  // differ and the edit is refused instead of overwriting the other person's work. Without
  // _diubah_awal the comparison is skipped.
  if (auto awal = teks_opsional(args, "_diubah_awal"); awal && *awal != c.diubah)
    return galat_bentrok("catatan cacat ini baru saja diubah orang lain. Muat ulang, periksa, lalu ulangi.");
  const bool ada_uraian = teks_opsional(args, "uraian").has_value();
  if (ada_uraian && rapi(args, "uraian").empty()) return galat_pesan(URAIAN_WAJIB);
  std::optional<std::string> tingkat;
  if (teks_opsional(args, "tingkat")) tingkat = COBA(cek_tingkat(rapi(args, "tingkat")));
  auto batas = COBA(tanggal_opsional(args, "batas", "Batas waktu perbaikan"));
  auto biaya = COBA(baca_biaya(args));
  // The presence of the key is kept apart from its value: a missing item_id leaves the link to the
  // work item as it is, a blank one removes it.
  const bool ada_item = args.contains("item_id");
  const std::string item_id = rapi(args, "item_id");
  if (!item_id.empty() && COBA(item_di_proyek(db, item_id, c.proyek_id)) == 0)
    return galat_pesan("Pekerjaan tidak ada di proyek ini.");

  if (ada_uraian) PASTIKAN(tulis_cacat(db, "uraian", id, rapi(args, "uraian")));
  // Unlike uraian, these two may be emptied: a blank value is written as empty text, and only a
  // missing key keeps the old one.
  for (const char* k : {"lokasi", "catatan"})
    if (teks_opsional(args, k)) PASTIKAN(tulis_cacat(db, k, id, rapi(args, k)));
  if (ada_item) PASTIKAN(tulis_cacat(db, "item_id", id, item_id.empty() ? json(nullptr) : json(item_id)));
  if (tingkat) PASTIKAN(tulis_cacat(db, "tingkat", id, *tingkat));
  // An empty but present batas is written too and so removes the deadline; tanggal_opsional gives
  // no value at all when the key is missing.
  if (batas) PASTIKAN(tulis_cacat(db, "batas", id, *batas));
  if (biaya) PASTIKAN(tulis_cacat(db, "biaya", id, *biaya));
  // Stamped on every successful edit, even one that changed no other column, so that a
  // _diubah_awal loaded earlier by someone else stops matching.
  PASTIKAN(tulis_cacat(db, "diubah", id, waktu_teks()));
  return json{{"id", id}};
}

}  // namespace

// The same call creates and edits, and the existence of the id decides which. A creation that is
// sent twice therefore becomes an edit with the same values and not a second defect.
HasilOperasi penutupan_cacat_simpan(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Nomor catatan"));
  if (!id_sah(id)) return galat_pesan("Nomor catatan tidak valid.");
  auto c = COBA(baca_cacat(db, id));
  return c ? ubah_cacat(db, args, id, *c) : buat_cacat(db, args, id);
}

// Moves a defect through its states: perbaiki takes terbuka to diperbaiki, terima takes diperbaiki
// to diterima, and tolak sends diperbaiki back to terbuka. Deleting is possible only from terbuka.
// The archive and FHO checks come first, so they also refuse a repeated step.
HasilOperasi penutupan_cacat_status(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Catatan cacat"));
  auto aksi = COBA(teks_wajib(args, "aksi", "Aksi"));
  auto c = COBA(cacat_ada(db, id));
  PASTIKAN(cek_belum_diarsipkan(db, c.proyek_id));
  PASTIKAN(daftar_terbuka(db, c.proyek_id));
  auto t = COBA(tanggal_opsional(args, "tanggal", "Tanggal"));
  const int64_t kini = hari_ini();
  std::string tanggal = t && !t->empty() ? *t : tanggal_dari_hari(kini);
  // One day of slack is allowed: if today is 2026-09-10, 2026-09-11 passes and 2026-09-12 is
  // refused. The dereference relies on tanggal being either a date already normalised by
  // tanggal_opsional or one made from today's day number. The check applies to every action,
  // deletion included.
  if (*tanggal_ke_hari(tanggal) > kini + 1) return galat_pesan("Tanggal tidak boleh di masa depan.");
  const std::string oleh = teks_opsional(args, "_oleh").value_or(std::string());
  const bool boleh_terima = boolean_opsional(args, "_boleh_terima").value_or(true);
  const std::string sekarang = waktu_teks();

  if (aksi == "perbaiki" && c.status == "terbuka") {
    PASTIKAN(db.ubah(
        "UPDATE cacat SET status = 'diperbaiki', perbaiki_tanggal = ?2, perbaiki_oleh = ?3, perbaiki_ket = ?4, "
        "diubah = ?5 WHERE id = ?1",
        id, tanggal, oleh, rapi(args, "keterangan"), sekarang));
  } else if ((aksi == "perbaiki" && c.status == "diperbaiki") || (aksi == "terima" && c.status == "diterima")) {
    // A step that has already been taken is answered as done without writing, so the date and name
    // recorded the first time are kept.
    return json{{"status", c.status}, {"sudah", true}};
  } else if (aksi == "terima" && c.status == "diperbaiki") {
    if (!boleh_terima) return galat_pesan("Anda tidak berhak menerima hasil perbaikan (site manager / PM).");
    PASTIKAN(db.ubah(
        "UPDATE cacat SET status = 'diterima', terima_tanggal = ?2, terima_oleh = ?3, diubah = ?4 WHERE id = ?1", id,
        tanggal, oleh, sekarang));
  } else if (aksi == "tolak" && c.status == "diperbaiki") {
    if (!boleh_terima) return galat_pesan("Anda tidak berhak menolak hasil perbaikan (site manager / PM).");
    const std::string alasan = rapi(args, "catatan");
    if (alasan.empty()) return galat_pesan("Tulis alasan perbaikan belum diterima.");
    // The repair date is cleared because the defect is open again. The reason replaces whatever
    // catatan held, so "Masih retak" from Bu PM is stored as "Perbaikan belum diterima (Bu PM):
    // Masih retak".
    PASTIKAN(db.ubah(
        "UPDATE cacat SET status = 'terbuka', perbaiki_tanggal = NULL, catatan = ?2, diubah = ?3 WHERE id = ?1", id,
        "Perbaikan belum diterima (" + oleh + "): " + alasan, sekarang));
  } else if (aksi == "hapus" && c.status == "terbuka") {
    if (!boleh_terima) return galat_pesan("Anda tidak berhak menghapus catatan cacat.");
    // Photos go before the defect they belong to, so none remains under an id that no longer
    // exists.
    PASTIKAN(db.ubah("DELETE FROM cacat_foto WHERE cacat_id = ?1", id));
    PASTIKAN(db.ubah("DELETE FROM cacat WHERE id = ?1", id));
    return json{{"dihapus", true}};
  } else {
    // Reached by unknown actions as well as by known ones that do not fit the current status, such
    // as terima on an open defect.
    return galat_pesan("Catatan cacat berstatus " + c.status + "; aksi \"" + aksi + "\" tidak bisa dilakukan.");
  }
  auto s = COBA(db.nilai<std::string>("SELECT status FROM cacat WHERE id = ?1", id));
  return json{{"status", s.value_or(std::string())}};
}

HasilOperasi penutupan_cacat_foto(Db& db, const json& args) {
  auto cacat_id = COBA(teks_wajib(args, "cacat_id", "Catatan cacat"));
  auto c = COBA(cacat_ada(db, cacat_id));
  PASTIKAN(cek_belum_diarsipkan(db, c.proyek_id));
  auto id = COBA(teks_wajib(args, "id", "Nomor foto"));
  if (!id_sah(id)) return galat_pesan("Nomor foto tidak valid.");
  // A resend of the same photo is stored once; the id of another defect's
  // photo is not taken for a resend.
  auto milik = COBA(db.nilai<std::string>("SELECT cacat_id FROM cacat_foto WHERE id = ?1", id));
  // Settled before the stage, status and data checks, so a resend is still answered as stored
  // after the defect has been accepted. Only the ids are compared, not the image.
  if (milik) {
    if (*milik != cacat_id) return galat_pesan("Nomor foto sudah dipakai.");
    return json{{"id", id}, {"sudah", true}};
  }
  auto tahap = COBA(teks_wajib(args, "tahap", "Tahap foto"));
  if (tahap != "temuan" && tahap != "perbaikan") return galat_pesan("Tahap foto: temuan atau perbaikan.");
  if (c.status == "diterima") return galat_pesan("Perbaikan sudah diterima; foto tidak bisa ditambah.");
  auto mime = COBA(teks_wajib(args, "mime", "Jenis berkas"));
  if (mime.size() < 6 || !mime.starts_with("image/")) return galat_pesan("Berkas harus foto (JPG/PNG).");
  auto data_b64 = COBA(teks_wajib(args, "data", "Foto"));
  auto data = COBA(galat_foto_rusak(base64_dekode(data_b64)));
  // The limit applies to the decoded bytes. The base64 text is a third longer: the largest photo,
  // 3,145,728 bytes, arrives as 4,194,304 characters.
  if (static_cast<int64_t>(data.size()) > FOTO_MAKS) return galat_pesan("Foto terlalu besar (maks. 3 MB).");
  PASTIKAN(db.ubah("INSERT INTO cacat_foto(id, cacat_id, tahap, mime, data, dibuat) VALUES (?1,?2,?3,?4,?5,?6)", id,
                   cacat_id, tahap, mime, Blob(data), waktu_teks()));
  return json{{"id", id}};
}

HasilOperasi penutupan_cacat_foto_unduh(Db& db, const json& args) {
  auto cacat_id = COBA(teks_wajib(args, "cacat_id", "Catatan cacat"));
  // dibuat is compared as a number because as text "10" would sort before "9"; rowid settles equal
  // stamps by order of insertion. The defect itself is not looked up, so an unknown id yields an
  // empty list.
  auto st = COBA(db.siapkan(
      "SELECT id, tahap, mime, data FROM cacat_foto WHERE cacat_id = ?1 ORDER BY CAST(dibuat AS INTEGER), rowid"));
  PASTIKAN(st.ikat(1, cacat_id));
  json daftar = json::array();
  while (COBA(st.langkah()))
    daftar.push_back({{"id", st.kolom_teks(0)},
                      {"tahap", st.kolom_teks(1)},
                      {"mime", st.kolom_teks(2)},
                      {"data", base64_enkode(st.kolom_teks_lihat(3))}});
  return daftar;
}

HasilOperasi penutupan_catatan_simpan(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(cek_belum_diarsipkan(db, proyek_id));
  auto id = COBA(teks_wajib(args, "id", "Nomor catatan"));
  if (!id_sah(id)) return galat_pesan("Nomor catatan tidak valid.");
  // Read before the lookup because the writer is part of what identifies a resend.
  const std::string oleh = teks_opsional(args, "_oleh").value_or(std::string());
  // A resend is the same project's and the same writer's entry; another
  // entry's id is not taken for one.
  auto ada = COBA(db.satu("SELECT proyek_id, pembuat FROM pelihara_catatan WHERE id = ?1", id));
  if (ada) {
    if ((*ada)["proyek_id"] != proyek_id || (*ada)["pembuat"] != oleh) return galat_pesan("Nomor catatan sudah dipakai.");
    return json{{"id", id}, {"sudah", true}};
  }
  // Asked only for new entries: a resend has already been answered above, even if the PHO is no
  // longer approved.
  if (!COBA(disetujui(db, proyek_id, "pho"))) return galat_pesan("Catatan pemeliharaan dimulai setelah BA PHO dicatat.");
  auto tanggal = COBA(tanggal_opsional(args, "tanggal", "Tanggal"));
  // tanggal_opsional lets both a missing and a blank date through, in two different forms, so both
  // have to be refused here.
  if (!tanggal || tanggal->empty()) return galat_pesan("Tanggal wajib diisi.");
  auto uraian = COBA(teks_wajib(args, "uraian", "Uraian"));
  PASTIKAN(db.ubah(
      "INSERT INTO pelihara_catatan(id, proyek_id, tanggal, uraian, pembuat, dibuat) VALUES (?1,?2,?3,?4,?5,?6)", id,
      proyek_id, *tanggal, uraian, oleh, waktu_teks()));
  return json{{"id", id}};
}

}  // namespace kestrova
