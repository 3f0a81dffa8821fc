// The provisional and final hand-over records (PHO, FHO): saving their data,
// their workflow with the checks of the conditions of contract, and the
// construction's service life.
#include <cmath>
#include <string>

#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/penutupan/penutupan.hpp"

namespace kestrova {

namespace {

// Arguments refused once the record is approved. The keys left out, such as "jaminan_kembali",
// "catatan" and "perpanjang_hari", stay open because they are still filled in after the BA. A new
// column that the approval must freeze has to be added here as well.
constexpr std::string_view KUNCI_TERKUNCI[] = {"mohon_nomor", "mohon_tanggal",   "periksa_tanggal", "ba_nomor",
                                               "ba_tanggal",  "selesai_tanggal", "pelihara_hari",   "jaminan_nomor",
                                               "jaminan_penerbit", "jaminan_nilai", "jaminan_sd"};

// `kolom` is both the argument's key and the column it is written to; `label` begins the error
// message for a date that does not read.
struct KolomTanggal {
  const char* kolom;
  const char* label;
};
constexpr KolomTanggal TANGGAL[] = {
    {"mohon_tanggal", "Tanggal surat permohonan"}, {"periksa_tanggal", "Tanggal pemeriksaan"},
    {"ba_tanggal", "Tanggal BA"},                  {"selesai_tanggal", "Tanggal selesai 100%"},
    {"jaminan_sd", "Masa berlaku jaminan"},        {"jaminan_kembali", "Tanggal jaminan dikembalikan"},
};

// The contract's maintenance days, when above 0.
Bantu<std::optional<int64_t>> pelihara_kontrak(Db& db, std::string_view proyek_id) {
  auto k = COBA(db.nilai<int64_t>("SELECT pemeliharaan_hari FROM kontrak WHERE proyek_id = ?1", proyek_id));
  if (k && *k > 0) return k;
  return std::optional<int64_t>();
}

// A number argument of the form: none for the empty text or a value that
// is neither number nor text (the caller stores NULL); `salah` when a text
// does not read as a number.
enum class Baca { kosong, angka, salah };
// `keluar` holds a usable number only when the result is Baca::angka, so callers must look at the
// result first.
Baca baca_angka_arg(const json& v, double& keluar) {
  if (v.is_number()) {
    keluar = v.get<double>();
    return std::isfinite(keluar) ? Baca::angka : Baca::salah;
  }
  if (!v.is_string()) return Baca::kosong;
  // Trimming comes before the empty check, so " " clears a field just as "" does.
  auto t = pangkas(v.get_ref<const std::string&>());
  if (t.empty()) return Baca::kosong;
  auto a = baca_angka(t);
  if (!a) return Baca::salah;
  keluar = *a;
  return Baca::angka;
}

bool hari_bulat(double x, double bawah) {
  return x >= bawah && x == std::floor(x) && x <= static_cast<double>(HARI_PELIHARA_MAKS);
}

// A column name cannot be a bound parameter, so it is joined into the SQL text. Pass only names
// fixed in the code, never one taken from the arguments.
Bantu<void> tulis(Db& db, std::string_view kolom, std::string_view id, const json& nilai) {
  return db.ubah("UPDATE serah_terima SET " + std::string(kolom) + " = ?2 WHERE id = ?1", id, nilai);
}

// "no. {} {}" of each row, joined by "; ".
Bantu<std::pair<int64_t, std::string>> daftar_nomor(Db& db, std::string_view sql, std::string_view proyek_id) {
  // The query must take the project as ?1 and give the number in column 0 and the text in column
  // 1. Two rows come back as 2 and "no. 1 Retak c1; no. 2 Retak c2"; no rows give 0 and an empty
  // text.
  auto st = COBA(db.siapkan(sql));
  PASTIKAN(st.ikat(1, proyek_id));
  int64_t n = 0;
  std::string teks;
  while (COBA(st.langkah())) {
    if (n++) teks += "; ";
    teks += "no. " + std::to_string(st.kolom_int(0)) + " " + st.kolom_teks(1);
  }
  return std::pair<int64_t, std::string>(n, std::move(teks));
}

std::string tanggal_hari(int64_t h) { return tanggal_indonesia(tanggal_dari_hari(h)); }

}  // namespace

// Creates or edits the project's one record of a kind, then writes the sent fields one column at a
// time. A field can be refused after the insert or after earlier columns were written, so the
// caller must run this in a transaction or savepoint and drop it on an error.
HasilOperasi penutupan_serah_simpan(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(wajib_tahap_kontrak(db, proyek_id));
  PASTIKAN(cek_belum_diarsipkan(db, proyek_id));
  auto jenis = COBA(teks_wajib(args, "jenis", "Jenis serah terima"));
  if (jenis != "pho" && jenis != "fho") return galat_pesan("Jenis serah terima tidak dikenal (pho / fho).");
  if (jenis == "fho") {
    // This holds for edits too: once the PHO is no longer approved, an existing FHO record cannot
    // be saved either.
    auto pho = COBA(baca_serah_terima(db, proyek_id, "pho"));
    if (!pho || !pho->disetujui())
      return galat_pesan("Serah terima akhir (FHO) diajukan setelah BA serah terima pertama (PHO) dicatat.");
  }
  const std::string kini = waktu_teks();
  const std::string oleh = teks_opsional(args, "_oleh").value_or(std::string());

  // The lookup goes by project and kind, so an id sent by the client matters only for the first
  // save.
  auto ada = COBA(db.satu("SELECT id, status FROM serah_terima WHERE proyek_id = ?1 AND jenis = ?2", proyek_id, jenis));
  std::string id;
  if (ada) {
    id = teks_json((*ada)["id"]);
    // The mere presence of a locked key refuses the save, even with null or an unchanged value. A
    // form must leave these keys out to edit the open fields.
    if ((*ada)["status"] == "disetujui")
      for (auto k : KUNCI_TERKUNCI)
        if (args.contains(k))
          return galat_pesan(
              "BA sudah dicatat dan dikunci. Buka ulang dulu (hak setujui, dengan alasan) untuk mengubahnya.");
  } else {
    auto diminta = teks_opsional(args, "id");
    id = diminta && id_sah(*diminta) ? *diminta : uuid_v4();
    std::optional<int64_t> hari;
    // The PHO takes its own copy of the contract's days, so a later change of the contract does
    // not move this record's period. Without a positive number the column stays NULL, and the
    // contract is consulted again at approval.
    if (jenis == "pho") hari = COBA(pelihara_kontrak(db, proyek_id));
    PASTIKAN(db.ubah(
        "INSERT INTO serah_terima(id, proyek_id, jenis, pelihara_hari, pembuat, dibuat, diubah) VALUES "
        "(?1,?2,?3,?4,?5,?6,?6)",
        id, proyek_id, jenis, hari, oleh, kini));
  }

  for (const auto& t : TANGGAL) {
    // None leaves the column as it was, while an empty text is written and so clears the date.
    // "2026-3-2" is stored as "2026-03-02".
    auto v = COBA(tanggal_opsional(args, t.kolom, t.label));
    if (v) PASTIKAN(tulis(db, t.kolom, id, *v));
  }
  for (const char* k : {"mohon_nomor", "ba_nomor", "jaminan_nomor", "jaminan_penerbit", "catatan"})
    if (auto v = teks_opsional(args, k)) PASTIKAN(tulis(db, k, id, std::string(pangkas(*v))));

  // Null and a missing key both keep the stored days; only an empty text sets them to NULL. After
  // 200 was saved, null leaves 200 and " " removes it.
  if (auto it = args.find("pelihara_hari"); it != args.end() && !it->is_null()) {
    double x = 0;
    switch (baca_angka_arg(*it, x)) {
      case Baca::kosong:
        PASTIKAN(tulis(db, "pelihara_hari", id, nullptr));
        break;
      case Baca::salah:
        return galat_pesan("Lama pemeliharaan harus angka (hari).");
      case Baca::angka:
        if (!hari_bulat(x, 1)) return galat_pesan("Lama pemeliharaan harus bilangan hari ≥ 1.");
        PASTIKAN(tulis(db, "pelihara_hari", id, static_cast<int64_t>(x)));
    }
  }
  if (auto it = args.find("jaminan_nilai"); it != args.end() && !it->is_null()) {
    double x = 0;
    switch (baca_angka_arg(*it, x)) {
      case Baca::kosong:
        PASTIKAN(tulis(db, "jaminan_nilai", id, nullptr));
        break;
      case Baca::salah:
        return galat_pesan("Nilai jaminan harus angka (Rp).");
      case Baca::angka:
        // Unlike the day counts, the amount may have a fraction, and 0 is accepted.
        if (x < 0) return galat_pesan("Nilai jaminan tidak boleh negatif.");
        PASTIKAN(tulis(db, "jaminan_nilai", id, x));
    }
  }
  if (auto it = args.find("perpanjang_hari"); it != args.end() && !it->is_null()) {
    if (jenis != "pho") return galat_pesan("Perpanjangan dicatat pada data PHO (masa pemeliharaan).");
    double x = 0;
    // An empty text is refused here, so an extension is taken back by sending 0.
    if (baca_angka_arg(*it, x) != Baca::angka) return galat_pesan("Perpanjangan harus angka (hari).");
    if (!hari_bulat(x, 0)) return galat_pesan("Perpanjangan harus bilangan hari ≥ 0.");
    // The reason is needed only above 0, but it is written with the number each time. Sending 0
    // without a reason therefore also blanks the old reason.
    const std::string alasan(pangkas(teks_opsional(args, "perpanjang_alasan").value_or(std::string())));
    if (x > 0 && alasan.empty())
      return galat_pesan("Tulis alasan / dasar perpanjangan masa pemeliharaan (mis. surat PPK, SSUK 78.8).");
    // The approved FHO was checked against the old end of maintenance; a longer period could put
    // that end after its BA date.
    auto fho = COBA(baca_serah_terima(db, proyek_id, "fho"));
    if (fho && fho->disetujui()) return galat_pesan("FHO sudah dicatat; masa pemeliharaan tidak bisa diperpanjang.");
    PASTIKAN(db.ubah("UPDATE serah_terima SET perpanjang_hari = ?2, perpanjang_alasan = ?3 WHERE id = ?1", id,
                     static_cast<int64_t>(x), alasan));
  }
  PASTIKAN(db.ubah("UPDATE serah_terima SET diubah = ?2 WHERE id = ?1", id, kini));
  return json{{"id", id}};
}

// Moves a record through its workflow: "ajukan" takes draf to diajukan, "setujui" takes diajukan
// to disetujui, "tarik" and "tolak" return it to draf, and "buka" reopens an approved one. Each
// branch only checks and picks the new status; the single UPDATE at the end writes it, so a
// refusal changes nothing. Entries in `info` are notices that do not stop the action.
HasilOperasi penutupan_serah_status(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Serah terima"));
  auto aksi = COBA(teks_wajib(args, "aksi", "Aksi"));
  auto baris = COBA(db.satu(
      "SELECT proyek_id, jenis, status, mohon_nomor, mohon_tanggal, ba_nomor, ba_tanggal, selesai_tanggal "
      "FROM serah_terima WHERE id = ?1",
      id));
  if (!baris) return galat_pesan("Data serah terima tidak ditemukan.");
  const json& r = *baris;
  const std::string proyek_id = teks_json(r["proyek_id"]);
  PASTIKAN(cek_belum_diarsipkan(db, proyek_id));
  const bool pho = r["jenis"] == "pho";
  const std::string nama = pho ? "serah terima pertama (PHO)" : "serah terima akhir (FHO)";
  const std::string status = teks_json(r["status"]);
  const std::string catatan(pangkas(teks_opsional(args, "catatan").value_or(std::string())));
  const std::string oleh = teks_opsional(args, "_oleh").value_or(std::string());
  json info = json::array();

  // None when the date is empty; the comparisons that use it are then skipped.
  auto mohon = tanggal_ke_hari(teks_json(r["mohon_tanggal"]));
  std::string baru, catatan_tulis;
  if (aksi == "ajukan" && status == "draf") {
    if (teks_json(r["mohon_nomor"]).empty() || teks_json(r["mohon_tanggal"]).empty())
      return galat_pesan("Isi nomor dan tanggal surat permohonan dulu.");
    if (pho) {
      // The physical progress comes from the closing overview, so this notice and that overview
      // show the same figure. A value that is not a number counts as 0.
      auto baca = COBA(penutupan_baca(db, json{{"proyek_id", proyek_id}}));
      const double fisik = baca["fisik"].is_number() ? baca["fisik"].get<double>() : 0;
      // The limit lies a little under 100 so that rounding in the sums does not raise the notice
      // for finished work. The text shows two decimals: 66.666… becomes "66,67".
      if (fisik < 99.999999)
        info.push_back(isi_pesan(
            "Prestasi fisik terverifikasi baru {}% — PHO diajukan setelah pekerjaan selesai 100% (SSUK 33.1).",
            {format_desimal(std::round(fisik * 100) / 100)}));
    } else {
      // A request dated after the planned day only gets a notice. The end of maintenance is
      // enforced at approval, against the BA date.
      auto rencana = COBA(hitung_rencana_fho(db, proyek_id));
      if (rencana && mohon && *mohon > *rencana)
        info.push_back(isi_pesan("Masa pemeliharaan berakhir {}.", {tanggal_hari(*rencana)}));
    }
    baru = "diajukan";
  } else if (aksi == "tarik" && status == "diajukan") {
    baru = "draf";
  } else if (aksi == "tolak" && status == "diajukan") {
    if (catatan.empty()) return galat_pesan("Tulis hasil pemeriksaan / alasan penolakan dari pengawas/PPK.");
    baru = "draf";
    catatan_tulis = isi_pesan("Ditolak {}: {}", {oleh, catatan});
  } else if (aksi == "setujui" && status == "diajukan") {
    if (teks_json(r["ba_nomor"]).empty() || teks_json(r["ba_tanggal"]).empty())
      return galat_pesan(isi_pesan("Isi nomor dan tanggal BA {} yang ditandatangani dulu.", {nama}));
    // Dates are stored in their checked form, so the BA date reads.
    const int64_t ba = tanggal_ke_hari(teks_json(r["ba_tanggal"])).value_or(0);
    // One day of leeway: on 10 March a BA dated 11 March passes and one dated 12 March is refused.
    if (ba > hari_ini() + 1) return galat_pesan("Tanggal BA tidak boleh di masa depan.");
    if (mohon && ba < *mohon) return galat_pesan("Tanggal BA tidak boleh sebelum tanggal surat permohonan.");
    if (pho) {
      const std::string selesai_t = teks_json(r["selesai_tanggal"]);
      if (selesai_t.empty()) return galat_pesan("Isi tanggal definitif pekerjaan selesai 100% (dimuat di BA PHO).");
      // Together with the checks around it this keeps the order start of work ≤ completion ≤ BA
      // date; equal days pass. A contract start that does not read skips its comparison, but a
      // missing contract row is an error.
      auto selesai = tanggal_ke_hari(selesai_t);
      if (selesai && *selesai > ba) return galat_pesan("Tanggal selesai 100% tidak boleh sesudah tanggal BA PHO.");
      auto mulai = COBA(db.satu("SELECT mulai FROM kontrak WHERE proyek_id = ?1", proyek_id));
      if (!mulai) return galat_pesan(galat_tidak_ada("kontrak tidak ditemukan"));
      auto hari_mulai = tanggal_ke_hari(teks_json((*mulai)["mulai"]));
      if (hari_mulai && selesai && *selesai < *hari_mulai)
        return galat_pesan("Tanggal selesai 100% tidak boleh sebelum tanggal mulai kerja (SPMK).");
      // Only 'diterima' closes a defect, so one that is repaired but not yet accepted still blocks
      // the PHO.
      auto [n_mayor, mayor] = COBA(daftar_nomor(
          db,
          "SELECT nomor, uraian FROM cacat WHERE proyek_id = ?1 AND fase = 'pho' AND tingkat = 'mayor' AND "
          "status != 'diterima' ORDER BY nomor",
          proyek_id));
      if (n_mayor > 0)
        return galat_pesan(isi_pesan(
            "Masih ada {} cacat mayor yang perbaikannya belum diterima ({}). Cacat mayor diperbaiki sebelum PHO (SSUK "
            "33.4; Modul 04 PUPR).",
            {std::to_string(n_mayor), mayor}));
      // The record's own number wins over the contract's, even when it is 0, and a 0 is then
      // refused. Approval needs a positive period because the planned FHO day is counted from it.
      auto sendiri = COBA(db.nilai<int64_t>("SELECT pelihara_hari FROM serah_terima WHERE id = ?1", id));
      auto berlaku = sendiri ? sendiri : COBA(pelihara_kontrak(db, proyek_id));
      if (!berlaku || !(*berlaku > 0))
        return galat_pesan("Lama masa pemeliharaan belum diisi (dari SSKK) — isi di data PHO atau tab Kontrak.");
      // No major PHO defect is open at this point, so what is counted here does not block; it must
      // be accepted before the FHO instead.
      auto n = COBA(db.nilai<int64_t>(
          "SELECT count(*) FROM cacat WHERE proyek_id = ?1 AND fase = 'pho' AND status != 'diterima'", proyek_id));
      if (n.value_or(0) > 0)
        info.push_back(isi_pesan("{} cacat minor dibawa ke masa pemeliharaan.", {std::to_string(*n)}));
    } else {
      auto rencana = COBA(hitung_rencana_fho(db, proyek_id));
      if (!rencana) return galat_pesan("BA PHO belum dicatat.");
      // The last day itself is allowed. A PHO of 2 March 2026 with 180 + 10 days ends on 8
      // September: a BA of the 7th is refused, one of the 8th passes.
      if (ba < *rencana)
        return galat_pesan(isi_pesan(
            "Masa pemeliharaan baru berakhir {} (PHO + lama pemeliharaan + perpanjangan). BA FHO dicatat setelah itu "
            "(SSUK 33.9).",
            {tanggal_hari(*rencana)}));
      // No filter on phase or severity, so minor defects carried over from the PHO block the FHO
      // too.
      auto [n, daftar] = COBA(daftar_nomor(
          db, "SELECT nomor, uraian FROM cacat WHERE proyek_id = ?1 AND status != 'diterima' ORDER BY fase, nomor",
          proyek_id));
      if (n > 0)
        return galat_pesan(isi_pesan(
            "Masih ada {} perbaikan yang belum diterima ({}). Semua kewajiban pemeliharaan dipenuhi dulu (SSUK 33.11).",
            {std::to_string(n), daftar}));
    }
    baru = "disetujui";
  } else if (aksi == "buka" && status == "disetujui") {
    if (catatan.empty()) return galat_pesan("Tulis alasan membuka ulang BA yang sudah dicatat.");
    if (pho) {
      // Even a draft FHO blocks the reopening, since its planned day rests on the approved PHO.
      if (COBA(baca_serah_terima(db, proyek_id, "fho")))
        return galat_pesan("Data FHO sudah dibuat; PHO tidak bisa dibuka ulang. Hapus/buka FHO dulu.");
    } else {
      // A retention bill that is still a draft or only submitted does not block; from approval on,
      // it relies on this FHO.
      auto n = COBA(db.nilai<int64_t>(
          "SELECT count(*) FROM termin WHERE proyek_id = ?1 AND jenis = 'retensi' AND status IN "
          "('disetujui','dikirim','dibayar')",
          proyek_id));
      if (n.value_or(0) > 0) return galat_pesan("Pencairan retensi sudah disetujui/dibayar; FHO tidak bisa dibuka ulang.");
    }
    baru = "draf";
    catatan_tulis = isi_pesan("Dibuka ulang {}: {}", {oleh, catatan});
  } else {
    // Unknown actions end here as well as known ones asked for in the wrong status.
    return galat_pesan(isi_pesan("Data {} berstatus {}; aksi \"{}\" tidak bisa dilakukan.", {nama, status, aksi}));
  }
  // A new note replaces the old one. With no new note, submitting clears it, so a past rejection
  // does not linger, and the other actions keep it. `setuju_oleh` changes only on approval, so the
  // last approver's name survives a reopening.
  PASTIKAN(db.ubah(
      "UPDATE serah_terima SET status = ?2, status_catatan = CASE WHEN ?3 = '' AND ?2 = 'diajukan' THEN '' WHEN ?3 = '' "
      "THEN status_catatan ELSE ?3 END, setuju_oleh = CASE WHEN ?2 = 'disetujui' THEN ?4 ELSE setuju_oleh END, "
      "diubah = ?5 WHERE id = ?1",
      id, baru, catatan_tulis, oleh, waktu_teks()));
  return json{{"status", baru}, {"info", std::move(info)}};
}

// Sets the construction's service life on the contract. Unlike the record's fields, a missing key,
// null or empty text stores NULL here, so a caller must send the value again to keep it.
HasilOperasi penutupan_atur(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(wajib_tahap_kontrak(db, proyek_id));
  PASTIKAN(cek_belum_diarsipkan(db, proyek_id));
  std::optional<int64_t> umur;
  if (auto it = args.find("umur_konstruksi"); it != args.end()) {
    double x = 0;
    switch (baca_angka_arg(*it, x)) {
      case Baca::kosong:
        break;
      case Baca::salah:
        return galat_pesan("Umur konstruksi harus angka (tahun).");
      case Baca::angka:
        // Whole years only: 1 and 10 pass, while 0, 2.5 and 11 are refused.
        if (!(x >= 1 && x <= 10 && x == std::floor(x)))
          return galat_pesan("Umur konstruksi 1–10 tahun (SSUK 79.2: paling lama 10 tahun).");
        umur = static_cast<int64_t>(x);
    }
  }
  PASTIKAN(db.ubah("UPDATE kontrak SET umur_konstruksi = ?2 WHERE proyek_id = ?1", proyek_id, umur));
  return json{{"ok", true}};
}

}  // namespace kestrova
