// The project's list of daily reports, one report in full, and the site
// manager's review.
#include <string>
#include <unordered_map>

#include "inti/src/lapangan/lapangan.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

// The columns of a report with its three counts, as the summary reads them.
constexpr std::string_view KOLOM_LAPORAN =
    "SELECT h.id, h.tanggal, h.pembuat, h.pembuat_id, h.status, h.cuaca, h.periksa_catatan, h.periksa_oleh, "
    "h.ganti_id, h.diganti, h.dibuat, h.kendala, h.proyek_id, h.jam_hujan, h.catatan, h.alat, h.bahan, "
    "h.periksa_waktu, "
    "(SELECT coalesce(sum(hadir), 0) FROM lap_absen WHERE lap_id = h.id) AS tenaga, "
    "(SELECT count(*) FROM lap_volume WHERE lap_id = h.id) AS pekerjaan, "
    "(SELECT count(*) FROM lap_foto WHERE lap_id = h.id) AS foto "
    "FROM lap_harian h ";

// The positions of KOLOM_LAPORAN's columns, found once per statement.
struct KolomLaporan {
  // Columns are looked up by result name, so the SELECT list can be reordered without touching the
  // readers. A name used here must still match one there, and the three subqueries get theirs from
  // AS. The positions hold for any row of that statement, so one lookup serves the whole loop.
  explicit KolomLaporan(const Pernyataan& st) {
    const KolomBernama k(st);
    id = k["id"], tanggal = k["tanggal"], pembuat = k["pembuat"], pembuat_id = k["pembuat_id"];
    status = k["status"], cuaca = k["cuaca"], periksa_catatan = k["periksa_catatan"];
    periksa_oleh = k["periksa_oleh"], ganti_id = k["ganti_id"], diganti = k["diganti"], dibuat = k["dibuat"];
    kendala = k["kendala"], proyek_id = k["proyek_id"], jam_hujan = k["jam_hujan"], catatan = k["catatan"];
    alat = k["alat"], bahan = k["bahan"], periksa_waktu = k["periksa_waktu"], tenaga = k["tenaga"];
    pekerjaan = k["pekerjaan"], foto = k["foto"];
  }
  int id, tanggal, pembuat, pembuat_id, status, cuaca, periksa_catatan, periksa_oleh, ganti_id, diganti, dibuat,
      kendala, proyek_id, jam_hujan, catatan, alat, bahan, periksa_waktu, tenaga, pekerjaan, foto;
};

// A stored JSON text as a value of the expected kind; anything that does
// not parse, or parses to another kind, is the empty value of that kind.
json json_tersimpan(std::string_view teks, bool objek) {
  // The last argument turns off exceptions: unreadable text gives a discarded value, which is
  // neither object nor array and so takes the fallback below. A stored "[1]" read with `objek`
  // true likewise comes back as {}.
  json v = json::parse(teks, nullptr, false);
  if (objek ? v.is_object() : v.is_array()) return v;
  return objek ? json::object() : json::array();
}


// The summary of the current row of a KOLOM_LAPORAN statement.
json json_laporan_harian(const Pernyataan& st, const KolomLaporan& k) {
  // The row's text is copied into the JSON, so the summary outlives the statement's next step.
  // `tenaga` is the sum of `hadir`, not a number of rows: two workers with 1 and 0.5 give 1.5.
  return {{"id", st.kolom_teks(k.id)},
          {"tanggal", st.kolom_teks(k.tanggal)},
          {"pembuat", st.kolom_teks(k.pembuat)},
          {"pembuat_id", st.kolom_teks(k.pembuat_id)},
          {"status", st.kolom_teks(k.status)},
          {"cuaca", json_tersimpan(st.kolom_teks_lihat(k.cuaca), true)},
          {"periksa_catatan", st.kolom_teks(k.periksa_catatan)},
          {"periksa_oleh", st.kolom_teks_atau_null(k.periksa_oleh)},
          {"ganti_id", st.kolom_teks_atau_null(k.ganti_id)},
          {"diganti", st.kolom_int(k.diganti) == 1},
          {"dibuat", st.kolom_teks(k.dibuat)},
          {"kendala", st.kolom_teks(k.kendala)},
          {"tenaga", st.kolom_real(k.tenaga)},
          {"pekerjaan", st.kolom_real(k.pekerjaan)},
          {"foto", st.kolom_real(k.foto)}};
}

}  // namespace

// Builds the list from one statement, with the counts computed per row in SQL. The optional
// `_hanya_milik` narrows both the list and the waiting count to one author; without it both cover
// the whole project.
HasilOperasi lapangan_daftar(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto milik = teks_opsional(args, "_hanya_milik");
  // Every waiting report, however old, and the 400 newest of the rest.
  auto st = COBA(db.siapkan(std::string(KOLOM_LAPORAN) +
                            "WHERE h.proyek_id = ?1 AND (?2 IS NULL OR h.pembuat_id = ?2) AND (h.status = 'diajukan' "
                            "OR h.id IN (SELECT id FROM lap_harian WHERE proyek_id = ?1 AND (?2 IS NULL OR "
                            "pembuat_id = ?2) ORDER BY tanggal DESC, dibuat DESC LIMIT 400)) "
                            "ORDER BY h.tanggal DESC, h.dibuat DESC"));
  // The 400 newest are ranked over every status, so a waiting report among them takes one of the
  // places. With 500 reports of which only the three oldest wait, the list holds 403.
  PASTIKAN(st.ikat_semua(proyek_id, milik));
  const KolomLaporan k(st);
  json laporan = json::array();
  while (COBA(st.langkah())) laporan.push_back(json_laporan_harian(st, k));
  // This repeats the owner filter of the list; the two must change together, or the count would no
  // longer match the waiting reports shown.
  auto tunggu = COBA(db.nilai<int64_t>(
      "SELECT count(*) FROM lap_harian WHERE proyek_id = ?1 AND (?2 IS NULL OR pembuat_id = ?2) AND status = "
      "'diajukan'",
      proyek_id, milik));
  return json{{"laporan", std::move(laporan)}, {"perlu_diperiksa", tunggu.value_or(0)}};
}

// Reads the report's own row first, then its attendance, photos and volume lines with separate
// queries, and adds them all to the summary object that the list also uses.
HasilOperasi lapangan_baca(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Laporan"));
  auto st = COBA(db.siapkan(std::string(KOLOM_LAPORAN) + "WHERE h.id = ?1"));
  PASTIKAN(st.ikat(1, id));
  if (!COBA(st.langkah())) return galat_pesan("Laporan tidak ditemukan.");
  const KolomLaporan k(st);
  json lap = json_laporan_harian(st, k);
  std::string proyek_id = st.kolom_teks(k.proyek_id);
  lap["proyek_id"] = proyek_id;
  // Null is kept apart from 0, so a report with no rain hours recorded differs from one that
  // recorded none.
  lap["jam_hujan"] = st.kolom_null(k.jam_hujan) ? json(nullptr) : json(st.kolom_real(k.jam_hujan));
  lap["catatan"] = st.kolom_teks(k.catatan);
  lap["alat"] = json_tersimpan(st.kolom_teks_lihat(k.alat), false);
  lap["bahan"] = json_tersimpan(st.kolom_teks_lihat(k.bahan), false);
  lap["periksa_waktu"] = st.kolom_teks_atau_null(k.periksa_waktu);
  // Kept for the volume loop below, where an approved report's own lines have to be taken out of
  // the installed total.
  const bool disetujui = lap["status"] == "disetujui";
  // Gives up the row before the next queries run. Everything needed from it must have been copied
  // into `lap` or `proyek_id` above this line.
  st = Pernyataan();

  // The author is known only once the row is read, so ownership is checked here, ahead of the
  // queries for the report's details.
  if (auto milik = teks_opsional(args, "_hanya_milik"); milik && *milik != lap["pembuat_id"])
    return galat_pesan("Anda hanya bisa melihat laporan Anda sendiri.");

  lap["absen"] = COBA(db.semua(
      "SELECT a.tukang_id, t.nama, t.keahlian, a.hadir, a.lembur FROM lap_absen a JOIN tukang t ON t.id = "
      "a.tukang_id WHERE a.lap_id = ?1 ORDER BY t.keahlian, t.nama",
      id));
  lap["foto_daftar"] = COBA(db.semua(
      "SELECT id, item_id, keterangan, ukuran FROM lap_foto WHERE lap_id = ?1 ORDER BY dibuat", id));

  // Each item's number, from the walk of the estimate: nothing else of it
  // is shown.
  std::unordered_map<std::string, std::string> nomor;
  std::string no;
  // `no` is one buffer reused for each item, and the map keeps its own copy of both the id and the
  // number.
  PASTIKAN(jalani_item_rab(db, proyek_id, [&](const ItemRabLihat& it) {
    tulis_nomor_item(no, it.romawi, it.n);
    nomor[std::string(it.id)] = no;
  }));
  // Called without a last day, so approved reports dated after this one count too.
  auto terpasang = COBA(volume_terpasang(db, proyek_id));

  // The contract volume falls back to the item's own volume only when it is null; a stored 0 stays
  // 0.
  auto sv = COBA(db.siapkan(
      "SELECT v.item_id, i.uraian, i.satuan, v.volume, v.catatan, coalesce(i.vol_kontrak, i.volume, 0) "
      "FROM lap_volume v JOIN item i ON i.id = v.item_id WHERE v.lap_id = ?1 ORDER BY i.rowid"));
  PASTIKAN(sv.ikat(1, id));
  json volume = json::array();
  while (COBA(sv.langkah())) {
    std::string item_id = sv.kolom_teks(0);
    double vol = sv.kolom_real(3);
    auto t = terpasang.find(item_id);
    // The total holds this report's volume only if it is approved, so only then is it subtracted.
    // With 12 approved in all and 4 on this line, an approved report shows 8 and a waiting one
    // shows 12.
    double sebelum = (t == terpasang.end() ? 0.0 : t->second.first) - (disetujui ? vol : 0.0);
    auto n = nomor.find(item_id);
    volume.push_back({{"item_id", item_id},
                      {"uraian", sv.kolom_teks(1)},
                      {"satuan", sv.kolom_teks(2)},
                      {"volume", vol},
                      {"catatan", sv.kolom_teks(4)},
                      {"no", n == nomor.end() ? std::string() : n->second},
                      {"vol_kontrak", sv.kolom_real(5)},
                      {"terpasang_sebelum", sebelum}});
  }
  lap["volume"] = std::move(volume);
  // The link is stored on the replacement, whose `ganti_id` names the report it replaces, so it is
  // searched for from that side.
  auto perbaikan = COBA(db.nilai<std::string>(
      "SELECT id FROM lap_harian WHERE proyek_id = ?1 AND ganti_id = ?2 LIMIT 1", proyek_id, id));
  lap["perbaikan"] = perbaikan ? json(*perbaikan) : json(nullptr);
  return lap;
}

// Moves a report from `diajukan` to `disetujui` or `ditolak`, or from `disetujui` to `ditolak`.
// The status is read and written inside one transaction, and each refusal returns before the
// update.
HasilOperasi lapangan_periksa(Db& db, const json& args) {
  auto tx = COBA(Tx::mulai(db));
  auto id = COBA(teks_wajib(args, "id", "Laporan"));
  auto lap = COBA(db.satu("SELECT status, diganti, pembuat_id FROM lap_harian WHERE id = ?1", id));
  if (!lap) return galat_pesan("Laporan tidak ditemukan.");
  if ((*lap)["diganti"] == 1) return galat_pesan("Laporan ini sudah diganti laporan perbaikan.");
  auto aksi = COBA(teks_wajib(args, "aksi", "Aksi"));
  std::string catatan(pangkas(teks_opsional(args, "catatan").value_or("")));
  std::string oleh = teks_opsional(args, "_oleh").value_or("");
  const std::string status = (*lap)["status"];

  // Tested before the action is looked at, so a rejected report gets this answer whatever was
  // asked.
  if (status == "ditolak") return galat_pesan("Laporan sudah ditolak; tunggu laporan perbaikan.");
  // Past this check only two statuses and two actions remain, which is why the choice of `baru`
  // needs no third case.
  if ((status != "diajukan" && status != "disetujui") || (aksi != "setujui" && aksi != "tolak"))
    return galat_pesan("Aksi tidak dikenal.");
  if (aksi == "setujui" && status == "disetujui") return galat_pesan("Laporan sudah disetujui.");
  if (aksi == "tolak") {
    if (catatan.empty()) return galat_pesan("Tulis alasan penolakan agar pembuat tahu apa yang diperbaiki.");
    // A waiting report skips the voucher lookup; only withdrawing an approval asks whether its
    // attendance is already on one.
    if (status == "disetujui") {
      // Reopening would pull attendance out from under a wage voucher.
      auto bon = COBA(db.nilai<int64_t>(
          "SELECT b.nomor FROM bon_absen a JOIN bon_upah b ON b.id = a.bon_id WHERE a.lap_id = ?1 LIMIT 1", id));
      if (bon)
        return galat_pesan(isi_pesan(
            "Absensi laporan ini sudah masuk bon upah {}. Batalkan/buka bon upah itu dulu (Keuangan › Upah), baru "
            "laporan bisa dibuka ulang.",
            {std::to_string(*bon)}));
    }
  }
  const std::string baru = aksi == "setujui" ? "disetujui" : "ditolak";
  // Reviewer, time and note are overwritten together, so a rejection after an approval leaves no
  // trace of the approval in this row.
  PASTIKAN(db.ubah(
      "UPDATE lap_harian SET status = ?2, periksa_oleh = ?3, periksa_waktu = ?4, periksa_catatan = ?5 WHERE id = ?1",
      id, baru, oleh, waktu_teks(), catatan));
  PASTIKAN(tx.selesai());
  return json{{"status", baru}};
}

}  // namespace kestrova
