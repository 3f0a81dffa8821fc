// Versions of a project's rebar schedule: a draft opened from a set of
// drawings (a copy of the version in force unless another is named),
// described, fixed as the version in force, or deleted while a draft.
#include "inti/src/bahan/induk.hpp"
#include "inti/src/besi/besi.hpp"
#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/rap/rap.hpp"

namespace kestrova {

namespace {

// Shared by the single read and the detail read, so an unknown id gets the same words from either.
// The tests compare the text exactly.
constexpr std::string_view PESAN_TIDAK_ADA = "Versi rincian besi tidak ditemukan.";
constexpr std::string_view PESAN_DOKUMEN = "Dokumen gambar tidak ada di proyek ini.";

// A document id as sent (not trimmed); none when absent or empty. Refuses an
// id of no document of the project.
Bantu<std::optional<std::string>> dokumen_versi(Db& db, const json& args, std::string_view proyek_id) {
  auto d = teks_opsional(args, "dokumen_id");
  if (!d || d->empty()) return std::optional<std::string>{};
  // The count is zero both for an id that does not exist and for a document of another project, so
  // both get one message.
  if (COBA(dokumen_milik_proyek(db, *d, proyek_id)) == 0) return galat_bantu(PESAN_DOKUMEN);
  return d;
}

// Falls back to the name of the drawing kind: an empty title with "tender" becomes "Gambar
// tender". The view returned may point into the title passed in, so that string must stay alive
// while the result is used.
std::string_view judul_versi_bawaan(std::string_view judul, std::string_view jenis) {
  if (!judul.empty()) return judul;
  for (const auto& j : JENIS_VERSI_BESI)
    if (j.kode == jenis) return j.nama;
  return judul;
}

}  // namespace

// Reads only the owner and status. It does not know which project the caller means, so a caller
// that was given a project must compare proyek_id itself, as besi_versi_baru does for its source.
Bantu<VersiBesi> baca_versi_besi(Db& db, std::string_view id) {
  auto b = COBA(db.satu("SELECT proyek_id, status FROM besi_versi WHERE id = ?1", id));
  if (!b) return galat_bantu(PESAN_TIDAK_ADA);
  return VersiBesi{(*b)["proyek_id"].get<std::string>(), (*b)["status"].get<std::string>()};
}

// The gate before each change to an existing version here. Every status other than "draf" is
// refused, old versions included. It returns the owning project, so callers take it from the
// stored row and not from the request.
Bantu<std::string> wajib_versi_draf(Db& db, std::string_view id) {
  auto v = COBA(baca_versi_besi(db, id));
  if (v.status != "draf")
    return galat_bantu(
        "Versi ini sudah ditetapkan dan tidak bisa diubah. Buat versi baru (mis. gambar kerja atau addendum) — versi "
        "lama tetap tersimpan sebagai pembanding.");
  return v.proyek_id;
}

// Highest number plus one, not a count: with only version 7 left the next is 8. Deleting the
// highest version frees its number again, and a project with no versions starts at 1.
Bantu<int64_t> nomor_versi_besi_berikut(Db& db, std::string_view proyek_id) {
  auto n = COBA(db.nilai<int64_t>("SELECT coalesce(max(nomor),0) + 1 FROM besi_versi WHERE proyek_id = ?1", proyek_id));
  return n.value_or(1);
}

Bantu<int64_t> dokumen_milik_proyek(Db& db, std::string_view dokumen_id, std::string_view proyek_id) {
  auto n = COBA(db.nilai<int64_t>("SELECT count(*) FROM dokumen WHERE id = ?1 AND proyek_id = ?2", dokumen_id,
                                  proyek_id));
  return n.value_or(0);
}

// Details come back in the order of the ids given, through one statement prepared once and bound
// again for each id. A single unknown id fails the whole call, and an empty list gives an empty
// result.
Bantu<std::vector<json>> detail_versi_besi(Db& db, const std::vector<std::string>& ids) {
  // The left join keeps a version whose document has been deleted: dokumen_id stays and the name
  // becomes an empty string. The file name is used only when the title is NULL, not when it is
  // empty.
  auto st = COBA(db.siapkan(
      "SELECT v.id, v.proyek_id, v.nomor, v.jenis, v.judul, v.gambar, v.dokumen_id, v.status, v.catatan, "
      "v.pembuat, v.dibuat, v.tetap_oleh, v.tetap_waktu, v.dari_id,\n"
      "coalesce(d.judul, d.nama_file, '') AS dokumen FROM besi_versi v LEFT JOIN dokumen d ON d.id = v.dokumen_id "
      "WHERE v.id = ?1"));
  const KolomBernama k(st);
  // Positions are looked up by name once, before the loop, so the select list can be reordered
  // without touching the reads below.
  const int c_id = k["id"], c_proyek_id = k["proyek_id"], c_nomor = k["nomor"], c_jenis = k["jenis"],
            c_judul = k["judul"], c_gambar = k["gambar"], c_dokumen_id = k["dokumen_id"], c_status = k["status"],
            c_catatan = k["catatan"], c_pembuat = k["pembuat"], c_dibuat = k["dibuat"], c_tetap_oleh = k["tetap_oleh"],
            c_tetap_waktu = k["tetap_waktu"], c_dari_id = k["dari_id"], c_dokumen = k["dokumen"];
  std::vector<json> hasil;
  hasil.reserve(ids.size());
  for (const auto& id : ids) {
    PASTIKAN(st.ikat(1, id));
    if (!COBA(st.langkah())) return galat_bantu(PESAN_TIDAK_ADA);
    hasil.push_back({{"id", st.kolom_teks(c_id)},
                     {"proyek_id", st.kolom_teks(c_proyek_id)},
                     {"nomor", st.kolom_int(c_nomor)},
                     {"jenis", st.kolom_teks(c_jenis)},
                     {"judul", st.kolom_teks(c_judul)},
                     {"gambar", st.kolom_teks(c_gambar)},
                     {"dokumen_id", st.kolom_teks_atau_null(c_dokumen_id)},
                     {"status", st.kolom_teks(c_status)},
                     {"catatan", st.kolom_teks(c_catatan)},
                     {"pembuat", st.kolom_teks(c_pembuat)},
                     {"dibuat", st.kolom_teks(c_dibuat)},
                     {"tetap_oleh", st.kolom_teks_atau_null(c_tetap_oleh)},
                     {"tetap_waktu", st.kolom_teks_atau_null(c_tetap_waktu)},
                     {"dari_id", st.kolom_teks_atau_null(c_dari_id)},
                     {"dokumen", st.kolom_teks(c_dokumen)}});
    // The row is already built into json, so the statement can be rewound here, ready for the next
    // id to be bound.
    st.ulang();
  }
  return hasil;
}

// Recounts the budget only for a project in the contract stage whose budget is still a draft. In
// other cases it returns 0 and changes nothing, which callers treat as success.
Bantu<int64_t> hitung_ulang_rap_besi(Db& db, std::string_view proyek_id) {
  if (COBA(baca_tahap(db, proyek_id)) != "kontrak") return int64_t{0};
  if (COBA(riwayat_status_rap(db, proyek_id)).status != "draf") return int64_t{0};
  return hitung_ulang_rap(db, proyek_id);
}

// Checks run from cheap to specific, and the order decides which message the user sees. The source
// version is checked only after the insert, so the caller must run this in a transaction that a
// refusal rolls back.
HasilOperasi besi_versi_baru(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(susun_bahan_induk(db, proyek_id));
  auto jenis = COBA(teks_wajib(args, "jenis", "Jenis gambar"));
  bool dikenal = false;
  // The kind must match a known code exactly: "Tender" with a capital is refused.
  for (const auto& j : JENIS_VERSI_BESI) dikenal = dikenal || j.kode == jenis;
  if (!dikenal) return galat_pesan("Jenis gambar tidak dikenal.");
  if (auto draf = COBA(db.nilai<int64_t>("SELECT nomor FROM besi_versi WHERE proyek_id = ?1 AND status = 'draf'",
                                         proyek_id)))
    return galat_pesan(isi_pesan("Masih ada versi {} berstatus draf. Selesaikan (tetapkan berlaku) atau hapus dulu.",
                                 {std::to_string(*draf)}));
  const std::string gambar = teks_rapi(args, "gambar");
  if (gambar.empty())
    return galat_pesan(
        "Tulis nomor/tanggal lembar gambar yang dipakai (mis. \"S-01 s.d. S-12, 3 Mar 2026\"), agar rincian bisa "
        "ditelusuri ke gambarnya.");
  auto dokumen = COBA(dokumen_versi(db, args, proyek_id));
  // Taken before the insert, while the highest stored number still belongs to another version.
  const int64_t nomor = COBA(nomor_versi_besi_berikut(db, proyek_id));

  std::optional<std::string> sumber;
  auto berlaku = COBA(versi_besi_berlaku(db, proyek_id));
  // An empty salin_dari means the same as none: copy the version in force. If there is none in
  // force either, sumber stays empty and the draft starts without rows.
  if (auto s = teks_opsional(args, "salin_dari"); s && !s->empty())
    sumber = *s;
  else
    sumber = berlaku;

  const std::string id = uuid_v4();
  const std::string judul = teks_rapi(args, "judul");
  PASTIKAN(db.ubah(
      "INSERT INTO besi_versi(id, proyek_id, nomor, jenis, judul, gambar, dokumen_id, status, catatan, pembuat, "
      "dibuat, dari_id) VALUES (?1,?2,?3,?4,?5,?6,?7,'draf',?8,?9,?10,?11)",
      id, proyek_id, nomor, jenis, judul_versi_bawaan(judul, jenis), gambar, dokumen, teks_rapi(args, "catatan"),
      teks_opsional(args, "_oleh").value_or(""), waktu_teks(), sumber));

  if (sumber) {
    auto asal = COBA(baca_versi_besi(db, *sumber));
    if (asal.proyek_id != proyek_id) return galat_pesan("Versi asal bukan milik proyek ini.");
    // Percentages have no id of their own, so one statement can copy them all under the new
    // version id.
    PASTIKAN(db.ubah(
        "INSERT INTO besi_persen(versi_id, item_id, varian, persen) SELECT ?1, item_id, varian, persen "
        "FROM besi_persen WHERE versi_id = ?2",
        id, *sumber));
    // Each copied cut row needs its own new id, so the source ids are collected first. The inner
    // block ends the reading statement before inserts into the same table begin.
    std::vector<std::string> baris;
    {
      auto st = COBA(db.siapkan("SELECT id FROM besi_potong WHERE versi_id = ?1"));
      PASTIKAN(st.ikat(1, *sumber));
      while (COBA(st.langkah())) baris.push_back(st.kolom_teks(0));
    }
    for (const auto& b : baris)
      PASTIKAN(db.ubah(
          "INSERT INTO besi_potong(id, versi_id, item_id, urut, elemen, jumlah_elemen, varian, batang, panjang, "
          "bentang, jarak, kg, catatan)\n"
          "SELECT ?1, ?2, item_id, urut, elemen, jumlah_elemen, varian, batang, panjang, bentang, jarak, kg, catatan "
          "FROM besi_potong WHERE id = ?3",
          uuid_v4(), id, b));
  }
  return json{{"id", id}, {"nomor", nomor}};
}

HasilOperasi besi_versi_ubah(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Versi"));
  auto proyek_id = COBA(wajib_versi_draf(db, id));
  const std::string gambar = teks_rapi(args, "gambar");
  if (gambar.empty()) return galat_pesan("Nomor/tanggal lembar gambar wajib diisi.");
  auto dokumen = COBA(dokumen_versi(db, args, proyek_id));
  // An empty title keeps the stored one, but the remark and document are overwritten on each call.
  // A caller that omits dokumen_id therefore unlinks the document.
  PASTIKAN(db.ubah(
      "UPDATE besi_versi SET judul = coalesce(nullif(?2,''), judul), gambar = ?3, dokumen_id = ?4, catatan = ?5 "
      "WHERE id = ?1",
      id, teks_rapi(args, "judul"), gambar, dokumen, teks_rapi(args, "catatan")));
  return json{{"ok", true}};
}

HasilOperasi besi_versi_tetapkan(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Versi"));
  auto proyek_id = COBA(wajib_versi_draf(db, id));
  // Percentage rows and cut rows are added together, so a single row of either kind is enough to
  // fix the version.
  auto isi = COBA(db.nilai<int64_t>(
      "SELECT (SELECT count(*) FROM besi_persen WHERE versi_id = ?1) + "
      "(SELECT count(*) FROM besi_potong WHERE versi_id = ?1)",
      id));
  if (isi.value_or(0) == 0)
    return galat_pesan(
        "Rincian masih kosong. Isi minimal satu pekerjaan (persentase atau daftar potong) sebelum ditetapkan.");
  // The old version must be retired before the new one is promoted. In the reverse order this
  // update would match the new version as well and leave the project with none in force.
  PASTIKAN(db.ubah("UPDATE besi_versi SET status = 'lama' WHERE proyek_id = ?1 AND status = 'berlaku'", proyek_id));
  PASTIKAN(db.ubah("UPDATE besi_versi SET status = 'berlaku', tetap_oleh = ?2, tetap_waktu = ?3 WHERE id = ?1", id,
                   teks_opsional(args, "_oleh").value_or(""), waktu_teks()));
  // Runs after both status changes, so the recount sees the new version in force.
  const int64_t n = COBA(hitung_ulang_rap_besi(db, proyek_id));
  return json{{"ok", true}, {"rap_dihitung_ulang", n}};
}

HasilOperasi besi_versi_hapus(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Versi"));
  PASTIKAN(wajib_versi_draf(db, id));
  // Only the version row is deleted by name. Its detail rows are expected to go with it, and
  // NomorSetelahHapus checks that for the cut rows.
  PASTIKAN(db.ubah("DELETE FROM besi_versi WHERE id = ?1", id));
  return json{{"ok", true}};
}

}  // namespace kestrova
