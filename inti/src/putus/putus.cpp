// Reading and recording a contract's termination.
#include "inti/src/putus/putus.hpp"

#include <cmath>
#include <string>

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/termin/termin.hpp"

namespace kestrova {

namespace {

constexpr std::string_view SUDAH_DIPUTUS = "Pemutusan sudah ditetapkan. Untuk mengubah, batalkan dulu (alasan wajib).";
constexpr std::string_view KETERANGAN =
    "SSUK 43.5: PPK membayar prestasi yang diterima dikurangi denda. Bila diputus karena kesalahan penyedia pada "
    "masa pelaksanaan: jaminan pelaksanaan dicairkan dan sisa uang muka dilunasi (44.2). Buat tagihan prestasi "
    "terakhir di tab Termin (centang terakhir) — sisa uang muka ikut dipotong.";

// Gives the card the choices from the same tables that simpan_pihak checks against, so what is
// offered and what is accepted stay in step.
json tabel_json(std::span<const KodeNama> daftar) {
  json d = json::array();
  for (const auto& k : daftar) d.push_back({{"kode", k.kode}, {"nama", k.nama}});
  return d;
}

// The stored letter list; none when the text is no JSON array.
std::optional<nlohmann::ordered_json> daftar_surat(std::string_view teks) {
  // Text that does not parse yields a discarded value, which is no array either, so one test
  // covers both. The ordered type keeps the keys of each letter in the order they were written
  // when the list is saved again.
  auto d = nlohmann::ordered_json::parse(teks, nullptr, false);
  if (!d.is_array()) return std::nullopt;
  return d;
}

// A date argument of the record: trimmed, and in its stored form.
std::optional<std::string> tanggal_arg(const json& args, std::string_view kunci) {
  return tanggal_baku(pangkas(teks_opsional(args, kunci).value_or("")));
}

// A fixed-choice text: its default when absent or null, the text as sent
// otherwise; any other kind is no choice at all.
std::string pilihan_arg(const json& args, const char* kunci, const char* bawaan) {
  // A number 5 comes back as "5" and so fails the caller's check of known choices, instead of
  // passing silently as the default.
  auto it = args.find(kunci);
  if (it == args.end() || it->is_null()) return bawaan;
  return it->is_string() ? it->get<std::string>() : it->dump();
}

std::string pangkas_arg(const json& args, std::string_view kunci) {
  return std::string(pangkas(teks_opsional(args, kunci).value_or("")));
}

// Builds the whole card without writing anything. Reading returns it directly and saving returns
// it after its change, so both answers have the same shape. A project without a record still gets
// its phase, choices and position.
Bantu<json> baca_putus(Db& db, const std::string& proyek_id) {
  auto baris = COBA(db.satu(
      "SELECT pihak, alasan, alasan_ket, peringatan, beritahu_nomor, beritahu_tanggal, putus_nomor, putus_tanggal, "
      "status, jaminan_cair, catatan, oleh, diubah FROM putus WHERE proyek_id = ?1",
      proyek_id));

  // The position's money figures are the bill list's own summary, so the
  // card never disagrees with the billing tab; the summary alone, from the
  // light estimate (the rows of the register are not shown here).
  const json ringkas = COBA(termin_ringkas_dengan(db, proyek_id, hitung_rab_ringan(db, proyek_id)));

  auto kontrak = COBA(db.satu("SELECT jaminan_nilai, jaminan_nomor FROM kontrak WHERE proyek_id = ?1", proyek_id));
  // Stays null unless the contract holds a usable figure. The column may give a number or text;
  // text goes through baca_angka, and if that finds no number the value remains null rather than
  // 0.
  json jaminan_nilai;
  std::string jaminan_nomor;
  if (kontrak) {
    const json& v = (*kontrak)["jaminan_nilai"];
    if (v.is_number()) jaminan_nilai = angka_json(v.get<double>());
    else if (auto n = v.is_string() ? baca_angka(v.get_ref<const std::string&>()) : std::nullopt) jaminan_nilai = *n;
    jaminan_nomor = teks_di(*kontrak, "jaminan_nomor");
  }
  auto pho = COBA(db.satu(
      "SELECT ba_tanggal FROM serah_terima WHERE proyek_id = ?1 AND jenis = 'pho' AND status = 'disetujui'",
      proyek_id));
  // An approved 'pho' handover moves the project to the maintenance phase, which decides both
  // "fase" and the consequences listed below.
  const bool pelihara = pho.has_value();

  json cek = json::array();
  json akibat = json::array();
  json putus;
  json jaminan_cair;
  if (baris) {
    json& p = *baris;
    auto surat = daftar_surat(teks_di(p, "peringatan"));
    const size_t jumlah = surat ? surat->size() : 0;
    // A list that cannot be read is shown as empty here, while tambah_surat refuses to touch it.
    // The round trip through text turns the ordered JSON into the plain kind used by the card.
    p["peringatan"] = surat ? json::parse(surat->dump()) : json::array();
    if (p["jaminan_cair"].is_number()) p["jaminan_cair"] = angka_json(p["jaminan_cair"].get<double>());
    // Copied now because `p` is moved into `putus` at the end of this block, while posisi_putus
    // needs the value afterwards.
    jaminan_cair = p["jaminan_cair"];

    const std::string pihak = teks_di(p, "pihak"), alasan = teks_di(p, "alasan");
    // These checks add notices to the card and block nothing. With two letters on record, reason
    // "e" reports that 2 are recorded; a third makes the notice go away.
    if (pihak == "ppk" && alasan == "e" && jumlah < 3)
      cek.push_back(isi_pesan(
          "Alasan 44.1e mensyaratkan 3 surat peringatan kontrak kritis berturut-turut; baru {} tercatat.",
          {std::to_string(jumlah)}));
    // Reasons "c" and "d" are the exempt ones. Reason "e" without any letter gets this notice as
    // well as the one above.
    if (pihak == "ppk" && jumlah == 0 && alasan != "c" && alasan != "d")
      cek.push_back(
          "SSUK 43.2: pemutusan didahului surat peringatan (3 kali), kecuali pelanggaran berdampak pada kerugian "
          "konstruksi, jiwa manusia, keselamatan publik, atau lingkungan.");
    auto beritahu = tanggal_ke_hari(teks_di(p, "beritahu_tanggal"));
    auto diputus = tanggal_ke_hari(teks_di(p, "putus_tanggal"));
    // Counted in whole days and skipped unless both dates can be read. Notice on 1 March and
    // termination on 14 March is 13 days and is reported; 15 March makes 14 and is not.
    if (beritahu && diputus && *diputus - *beritahu <= 13)
      cek.push_back(isi_pesan("SSUK 43.4: pemutusan paling cepat 14 hari kalender setelah pemberitahuan; tercatat {} hari.",
                              {std::to_string(*diputus - *beritahu)}));

    // Consequences are listed only once the termination is set. A termination by the provider has
    // its own single line; one by the PPK depends on the phase.
    if (p["status"] == "diputus") {
      if (pihak != "ppk") {
        akibat.push_back("PPK membayar prestasi yang diterima (43.5)");
      } else if (pelihara) {
        akibat.push_back("Retensi tidak dibayar / jaminan pemeliharaan dicairkan untuk perbaikan (44.3)");
        akibat.push_back("Sanksi daftar hitam (44.3)");
      } else {
        akibat.push_back("Jaminan pelaksanaan dicairkan (44.2a)");
        akibat.push_back("Sisa uang muka dilunasi / jaminan uang muka dicairkan (44.2b)");
        akibat.push_back("Denda dibayar (44.2c)");
        akibat.push_back("Sanksi daftar hitam (44.2d)");
      }
    }
    putus = std::move(p);
  }

  // Two lists share a name: "peringatan" at this level holds the notices built above, while the
  // one inside "putus" holds the recorded warning letters.
  return json{
      {"putus", std::move(putus)},
      {"fase", pelihara ? "pemeliharaan" : "pelaksanaan"},
      {"alasan_ppk", tabel_json(ALASAN_PPK)},
      {"alasan_penyedia", tabel_json(ALASAN_PENYEDIA)},
      {"posisi", posisi_putus(&ringkas, jaminan_nilai, jaminan_nomor, jaminan_cair)},
      {"peringatan", std::move(cek)},
      {"akibat", std::move(akibat)},
  };
}

// The common gate of both operations: it requires the project and checks its stage before anything
// is read or written, then hands back the project id.
Bantu<std::string> mulai_putus(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(wajib_tahap_kontrak(db, proyek_id));
  return proyek_id;
}

// Creates the record or updates the one there is; a project has a single row, keyed by proyek_id.
// Everything is checked before the one statement that writes.
Bantu<void> simpan_pihak(Db& db, const std::string& proyek_id, const json& args, const std::string& oleh,
                         const std::string& waktu) {
  const std::string pihak = pilihan_arg(args, "pihak", "ppk");
  if (pihak != "ppk" && pihak != "penyedia") return galat_bantu("Pihak yang memutus: PPK atau penyedia.");
  const std::string alasan = teks_opsional(args, "alasan").value_or("");
  // The list depends on the side that terminates, so a reason is accepted only if it belongs to
  // that side.
  if (!ada_di_daftar(pihak == "ppk" ? std::span<const KodeNama>(ALASAN_PPK) : std::span<const KodeNama>(ALASAN_PENYEDIA),
                     alasan))
    return galat_bantu("Pilih alasan pemutusan sesuai SSUK 44.1 / 45.");
  const std::string ket = pangkas_arg(args, "alasan_ket");
  if (alasan == "lain" && ket.empty()) return galat_bantu("Tulis alasan dan pasal SSKK/perjanjiannya.");
  std::string beritahu = pangkas_arg(args, "beritahu_tanggal");
  // A blank notice date is allowed and stored blank. Any other text must be a valid date, and it
  // is the normalised form that gets stored.
  if (!beritahu.empty()) {
    auto baku = tanggal_arg(args, "beritahu_tanggal");
    if (!baku) return galat_bantu("Tanggal pemberitahuan tidak valid.");
    beritahu = *baku;
  }
  // A save that does not mention the note keeps it (the card never sends
  // one); null or a blank text clears it.
  std::optional<std::string> catatan;
  if (args.contains("catatan")) catatan = pangkas_arg(args, "catatan");
  // The update reads ?7 and not excluded.catatan: the insert part has already turned a NULL into
  // '', so the excluded value would wipe the stored note. Saving also brings a cancelled record
  // back to 'proses'; any other status stays as it is.
  return db.ubah(
      "INSERT INTO putus(proyek_id, pihak, alasan, alasan_ket, beritahu_nomor, beritahu_tanggal, catatan, oleh, "
      "diubah) VALUES (?1,?2,?3,?4,?5,?6,coalesce(?7,''),?8,?9) ON CONFLICT(proyek_id) DO UPDATE SET "
      "pihak = excluded.pihak, alasan = excluded.alasan, alasan_ket = excluded.alasan_ket, "
      "beritahu_nomor = excluded.beritahu_nomor, beritahu_tanggal = excluded.beritahu_tanggal, "
      "catatan = coalesce(?7, putus.catatan), oleh = excluded.oleh, diubah = excluded.diubah, "
      "status = CASE WHEN putus.status = 'batal' THEN 'proses' ELSE putus.status END",
      proyek_id, pihak, alasan, ket, pangkas_arg(args, "beritahu_nomor"), beritahu, catatan, oleh, waktu);
}

// Appends one warning letter; {"sudah": true} when its number is on record.
Bantu<std::optional<json>> tambah_surat(Db& db, const std::string& proyek_id, const json& args,
                                        const std::string& oleh, const std::string& waktu) {
  auto nomor = COBA(teks_wajib(args, "nomor", "Nomor surat peringatan"));
  // Called for its error alone: a missing date and an invalid one get different messages. The
  // value itself is read again below in its stored form.
  PASTIKAN(teks_wajib(args, "tanggal", "Tanggal surat"));
  auto tanggal = tanggal_arg(args, "tanggal");
  if (!tanggal) return galat_bantu("Tanggal surat tidak valid.");
  const std::string isi = pangkas_arg(args, "isi");
  // The letter is saved by an UPDATE further down, which needs a row. A letter may come before
  // side and reason are chosen, so a bare row is made here; an existing one is left alone.
  PASTIKAN(db.ubah("INSERT INTO putus(proyek_id, oleh, diubah) VALUES (?1,?2,?3) ON CONFLICT(proyek_id) DO NOTHING",
                   proyek_id, oleh, waktu));
  auto tersimpan = COBA(db.nilai<std::string>("SELECT peringatan FROM putus WHERE proyek_id = ?1", proyek_id));
  // A damaged list is refused rather than replaced: appending to it as if
  // it were empty would overwrite the letters it still holds.
  auto surat = daftar_surat(tersimpan.value_or("[]"));
  if (!surat)
    return galat_bantu(
        "Daftar surat peringatan yang tersimpan tidak terbaca; surat baru tidak ditambahkan agar catatan lama tidak "
        "tertimpa.");
  // Sending the same letter twice adds nothing and is no error. Entries that are not objects or
  // have no text number are passed over, not treated as matches.
  for (const auto& s : *surat)
    if (s.is_object() && s.contains("nomor") && s["nomor"].is_string() && s["nomor"] == nomor)
      return std::optional<json>(json{{"sudah", true}});
  // Comparing with the last letter is enough as long as letters are appended in date order. The
  // same day is accepted, and a last entry without a readable date skips the check.
  if (!surat->empty() && surat->back().is_object()) {
    const auto& akhir = surat->back();
    auto sebelum = akhir.contains("tanggal") && akhir["tanggal"].is_string()
                       ? tanggal_ke_hari(akhir["tanggal"].get<std::string>())
                       : std::nullopt;
    if (sebelum && *tanggal_ke_hari(*tanggal) < *sebelum)
      return galat_bantu("Tanggal surat peringatan lebih awal dari surat sebelumnya.");
  }
  nlohmann::ordered_json entri;
  // Numbered by position: with two letters stored, the new one gets 3. This relies on letters
  // being appended and not removed.
  entri["ke"] = surat->size() + 1;
  entri["nomor"] = nomor;
  entri["tanggal"] = *tanggal;
  entri["isi"] = isi;
  entri["oleh"] = oleh;
  surat->push_back(std::move(entri));
  // The row's `oleh` is left as it was; who added the letter is kept in the letter itself.
  PASTIKAN(db.ubah("UPDATE putus SET peringatan = ?2, diubah = ?3 WHERE proyek_id = ?1", proyek_id, surat->dump(),
                   waktu));
  // An empty optional means that the letter was added, and the caller goes on to read the card.
  return std::optional<json>{};
}

// Sets the termination on a record that already has a reason, so "simpan" must come before it. A
// row created by a warning letter alone does not get past the first check.
Bantu<void> tetapkan(Db& db, const std::string& proyek_id, const json& args, const std::string& oleh,
                     const std::string& waktu) {
  auto baris = COBA(db.satu("SELECT alasan, beritahu_tanggal FROM putus WHERE proyek_id = ?1", proyek_id));
  if (!baris || teks_di(*baris, "alasan").empty()) return galat_bantu("Isi dulu pihak & alasan pemutusan.");
  auto nomor = COBA(teks_wajib(args, "putus_nomor", "Nomor surat pemutusan"));
  PASTIKAN(teks_wajib(args, "putus_tanggal", "Tanggal pemutusan"));
  auto tanggal = tanggal_arg(args, "putus_tanggal");
  if (!tanggal) return galat_bantu("Tanggal pemutusan tidak valid.");
  // Dereferenced without a test because `tanggal` has just been normalised. Today is accepted,
  // tomorrow is refused.
  const int64_t hari = *tanggal_ke_hari(*tanggal);
  if (hari > hari_ini()) return galat_bantu("Tanggal pemutusan tidak boleh di masa depan.");
  // Only a termination before the notice is refused. A gap of 0 to 13 days is stored, and
  // baca_putus then reports it as a notice.
  if (auto beritahu = tanggal_ke_hari(teks_di(*baris, "beritahu_tanggal")); beritahu && hari < *beritahu)
    return galat_bantu("Tanggal pemutusan sebelum tanggal pemberitahuan.");

  std::optional<double> cair;
  auto it = args.find("jaminan_cair");
  // An absent argument is treated as null and leaves `cair` unset, which differs from an explicit
  // 0: that is accepted and stored as an amount.
  const json jc = it == args.end() ? json() : *it;
  if (!json_kosong(jc)) {
    if (jc.is_number())
      cair = jc.get<double>();
    else if (jc.is_string())
      cair = baca_angka(jc.get_ref<const std::string&>());
    // Reached with `cair` unset by text that is no number and also by other kinds, such as an
    // object, so both get the same message.
    if (!cair) return galat_bantu("Nilai jaminan dicairkan harus angka.");
    if (*cair < 0) return galat_bantu("Nilai tidak boleh negatif.");
  }
  return db.ubah(
      "UPDATE putus SET status = 'diputus', putus_nomor = ?2, putus_tanggal = ?3, jaminan_cair = ?4, oleh = ?5, "
      "diubah = ?6 WHERE proyek_id = ?1",
      proyek_id, nomor, *tanggal, cair, oleh, waktu);
}

}  // namespace

// Gathers the money figures of the card from the billing summary and the contract's guarantee. It
// touches no database, and `ringkas` may be null: the keys are all still there, with null for the
// figures that come from the summary.
json posisi_putus(const json* ringkas, const json& jaminan_nilai, const std::string& jaminan_nomor,
                  const json& jaminan_cair) {
  json p = json::object();
  auto salin = [&](const char* dari) -> json {
    if (!ringkas || !ringkas->is_object()) return nullptr;
    auto it = ringkas->find(dari);
    if (it == ringkas->end()) return nullptr;
    // Fractional numbers go through angka_json as the other amounts on the card do; other kinds
    // are copied unchanged.
    if (it->is_number_float()) return angka_json(it->get<double>());
    return *it;
  };
  for (const char* k : {"nilai_kontrak", "prestasi_fisik", "bruto_ditagih", "diterima", "belum_dibayar",
                        "retensi_ditahan"})
    p[k] = salin(k);
  if (!ringkas || !ringkas->is_object()) {
    p["sisa_uang_muka"] = nullptr;
  } else {
    // With a summary at hand, a missing or non-numeric "sisa_um" counts as 0, meaning no advance
    // left to settle. Null is kept for the case without a summary, where the figure is not known.
    json um = salin("sisa_um");
    p["sisa_uang_muka"] = um.is_number() ? um : json(0);
  }
  p["jaminan_pelaksanaan"] = jaminan_nilai;
  p["jaminan_nomor"] = jaminan_nomor;
  p["jaminan_cair"] = jaminan_cair;
  p["keterangan"] = KETERANGAN;
  return p;
}

HasilOperasi putus_baca(Db& db, const json& args) {
  auto proyek_id = COBA(mulai_putus(db, args));
  return baca_putus(db, proyek_id);
}

// Runs one action on the record and answers with the fresh card. The action defaults to "simpan";
// the lock on a set termination is checked before any of them runs.
HasilOperasi putus_simpan(Db& db, const json& args) {
  auto proyek_id = COBA(mulai_putus(db, args));
  const std::string aksi = pilihan_arg(args, "aksi", "simpan");
  // Without a row there is no status, the comparison below is false, and a first save goes
  // through.
  auto status = COBA(db.nilai<std::string>("SELECT status FROM putus WHERE proyek_id = ?1", proyek_id));
  if (status == "diputus" && aksi != "batal") return galat_pesan(SUDAH_DIPUTUS);
  const std::string waktu = waktu_teks();
  const std::string oleh = teks_opsional(args, "_oleh").value_or("");

  if (aksi == "batal") {
    auto alasan = pangkas_arg(args, "alasan");
    if (alasan.empty()) return galat_pesan("Tulis alasan membatalkan catatan pemutusan.");
    // Cancelling keeps the row with its letters, dates and numbers; only the status changes and
    // the reason is added to the note. For an empty note trim drops the leading space: "salah
    // input" gives "Dibatalkan: salah input".
    PASTIKAN(db.ubah(
        "UPDATE putus SET status = 'batal', catatan = trim(catatan || ' Dibatalkan: ' || ?2), oleh = ?3, "
        "diubah = ?4 WHERE proyek_id = ?1",
        proyek_id, alasan, oleh, waktu));
  } else if (aksi == "simpan") {
    PASTIKAN(simpan_pihak(db, proyek_id, args, oleh, waktu));
  } else if (aksi == "peringatan") {
    // For a letter already on record the short answer {"sudah": true} is returned in place of the
    // card.
    if (auto sudah = COBA(tambah_surat(db, proyek_id, args, oleh, waktu))) return *sudah;
  } else if (aksi == "tetapkan") {
    PASTIKAN(tetapkan(db, proyek_id, args, oleh, waktu));
  } else {
    return galat_pesan("Aksi \"" + aksi + "\" tidak dikenal.");
  }
  // Read again after the write, so notices, consequences and figures reflect what is now stored.
  return baca_putus(db, proyek_id);
}

}  // namespace kestrova
