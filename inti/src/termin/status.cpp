// The approval workflow of a bill (submit, withdraw, reject, approve with
// its calculation frozen, send, pay, reopen), deleting an unfinished bill,
// and the payment receipt that writes the bill's one cash-book row.
#include <cmath>

#include "inti/src/kas/kas_nomor.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/rekaman_padat.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/termin/dalam.hpp"
#include "inti/src/termin/termin.hpp"

namespace kestrova {

using namespace termin_rinci;

namespace {

// A required date argument in its stored form: label + " wajib diisi." or
// label + " tidak valid.".
Bantu<std::string> tanggal_wajib(const json& args, std::string_view kunci, std::string_view label) {
  // An empty argument fails inside teks_wajib, which builds its message from the label. What
  // passes is normalised, so "2024-6-9" is stored as "2024-06-09", while "9 Juni" is refused.
  auto t = COBA(teks_wajib(args, kunci, label));
  auto baku = tanggal_baku(t);
  if (!baku) return std::unexpected(std::string(label) + " tidak valid.");
  return *baku;
}

// The four checks a progress bill's calculation must pass to be submitted,
// and again to be approved.
Bantu<void> cek_pengajuan(const json& h) {
  // The checks run in this order and the first that fails is the one reported, so a bill with
  // several problems names them one at a time.
  if (json s = anggota(h, "syarat_kurang"); s.is_string())
    return std::unexpected(isi_pesan("{} Termin belum bisa diajukan.", {s.get<std::string>()}));
  // Any non-empty array refuses the bill. Entries that are not strings are skipped in the message
  // but still count as a problem.
  if (json m = anggota(h, "mos_masalah"); m.is_array() && !m.empty()) {
    std::string teks;
    for (const auto& e : m) {
      if (!e.is_string()) continue;
      if (!teks.empty()) teks += ' ';
      teks += e.get<std::string>();
    }
    return std::unexpected("Material on site: " + teks);
  }
  // Written as !(x > 0) so that NaN is refused along with zero and negatives. A missing or
  // non-numeric gross counts as nothing to bill.
  if (json b = anggota(h, "bruto"); !b.is_number() || !(b.get<double>() > 0))
    return std::unexpected(
        std::string("Prestasi periode ini Rp 0 — tidak ada yang ditagih. Periksa volume s.d. periode ini."));
  // Zero passes: deductions may use up the whole bill, but not go beyond it.
  if (json t = anggota(h, "tagihan"); t.is_number() && t.get<double>() < 0)
    return std::unexpected(std::string("Tagihan negatif (potongan melebihi prestasi). Periksa potongan dan denda."));
  return {};
}

// The transition table of the workflow. An unknown action answers false, so the if chain in
// termin_status_isi needs no final else. Nothing leads out of 'dibayar' or 'ditolak'.
bool boleh(std::string_view aksi, std::string_view status) {
  if (aksi == "ajukan") return status == "draf";
  if (aksi == "tarik" || aksi == "tolak" || aksi == "setujui") return status == "diajukan";
  if (aksi == "kirim") return status == "disetujui";
  if (aksi == "bayar" || aksi == "buka") return status == "disetujui" || status == "dikirim";
  return false;
}

// Checks the receipt against the bill, stores it on the bill's row, then has terima_bayar_termin
// book it. It relies on the savepoint opened by termin_status, since the booking can still fail
// after the row has changed.
Bantu<void> bayar(Db& db, const json& b, const json& args, const std::string& catatan, const std::string& oleh) {
  const std::string id = teks_di(b, "id");
  auto tanggal = COBA(tanggal_wajib(args, "bayar_tanggal", "Tanggal diterima"));
  std::optional<double> nilai = angka_opsional(args, "bayar_nilai");
  if (!nilai || !std::isfinite(*nilai) || !(*nilai > 0))
    return std::unexpected(
        std::string("Nilai diterima harus angka lebih dari 0 (Rp, sesuai rekening koran / SP2D)."));
  // The amount fixed at approval, not a fresh calculation, is what the receipt is compared with.
  const double w = angka_di(b, "tagihan_simpan");
  json dibaca = COBA(termin_baca(db, json{{"id", id}}));
  // The client may withhold tax before paying, so the amount after tax is accepted too. Where the
  // calculation holds no such figure it falls back to w, and both comparisons below test the same
  // amount.
  const double bersih = angka_di(anggota(anggota(dibaca, "hitung"), "pajak"), "diterima", w);
  // A note is demanded only when the receipt is more than half a rupiah away from both amounts.
  // Against a bill of 1,000,000 a receipt of 1,000,000.40 passes without one and 1,000,000.60 does
  // not.
  if (std::abs(*nilai - w) > 0.5 && std::abs(*nilai - bersih) > 0.5 && catatan.empty())
    return std::unexpected(isi_pesan(
        "Nilai diterima (Rp {}) berbeda dengan tagihan (Rp {}) dan dengan tagihan setelah pajak dipotong (Rp {}). "
        "Tulis keterangannya.",
        {format_rupiah(*nilai), format_rupiah(w), format_rupiah(bersih)}));
  // This must come before the booking: terima_bayar_termin takes date and amount from the row, not
  // from arguments.
  PASTIKAN(db.ubah(
      "UPDATE termin SET status = 'dibayar', bayar_tanggal = ?2, bayar_nilai = ?3, bayar_catatan = ?4 WHERE id = ?1",
      id, tanggal, *nilai, catatan));
  // A missing or empty account is passed on as none, which books the receipt without an account
  // and without a cash-book number.
  std::string rekening = teks_json(anggota(args, "rekening_id"));
  return terima_bayar_termin(db, id, rekening.empty() ? std::nullopt : std::optional<std::string_view>(rekening),
                             oleh);
}

}  // namespace

namespace {

// Reads the bill, checks the transition, runs one branch and answers with the status found
// afterwards. Approval, payment and reopening write more than once, so call it only inside a
// savepoint.
HasilOperasi termin_status_isi(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Tagihan"));
  auto aksi = COBA(teks_wajib(args, "aksi", "Aksi"));
  json b = COBA(baca_termin(db, id));
  const std::string catatan = teks_json(anggota(args, "catatan"));
  const std::string oleh = teks_opsional(args, "_oleh").value_or("");
  const std::string waktu = waktu_teks();
  const std::string status = teks_di(b, "status");
  const std::string jenis = teks_di(b, "jenis");
  const bool progres = jenis == "termin";
  // Checked before the arguments of the single action, so a wrong status is reported even when a
  // note or date is missing as well.
  if (!boleh(aksi, status))
    return galat_pesan(isi_pesan("Aksi \"{}\" tidak bisa untuk tagihan berstatus {}.", {aksi, status}));

  json peringatan = json::array();
  if (aksi == "ajukan") {
    if (progres) {
      // This calculation serves the checks and the warning only. Nothing of it is stored, and
      // approval computes its own.
      json h = COBA(hitung_termin(db, b));
      PASTIKAN(cek_pengajuan(h));
      // A period volume below 0 may be a correction the joint check made;
      // it goes on, but named, so that nobody submits it unseen.
      if (json k = anggota(h, "kurang_lalu"); k.is_array() && !k.empty()) {
        std::string daftar;
        for (const auto& e : k)
          if (e.is_string()) daftar += (daftar.empty() ? "" : "; ") + e.get<std::string>();
        peringatan.push_back(isi_pesan(
            "Volume periode ini di bawah 0: {}. Volume s.d. sekarang lebih kecil dari s.d. {} {} yang disetujui.",
            {daftar, teks_di(h, "label"), anggota(h, "termin_lalu").dump()}));
      }
    }
    // Clears the reason left by an earlier rejection or reopening, which no longer applies once
    // the bill is submitted again.
    PASTIKAN(db.ubah("UPDATE termin SET status = 'diajukan', status_catatan = '' WHERE id = ?1", id));
  } else if (aksi == "tarik") {
    PASTIKAN(db.ubah("UPDATE termin SET status = 'draf' WHERE id = ?1", id));
  } else if (aksi == "tolak") {
    if (catatan.empty()) return galat_pesan("Tulis alasan penolakan.");
    // A rejected bill returns to 'draf', not to 'ditolak', so it can be corrected and submitted
    // again. The reason stays in the note until then.
    PASTIKAN(db.ubah("UPDATE termin SET status = 'draf', status_catatan = ?2 WHERE id = ?1", id,
                     isi_pesan("Ditolak {}: {}", {oleh, catatan})));
  } else if (aksi == "setujui") {
    // A bill that is not a progress bill has no calculation to freeze: both texts stay empty and
    // its entered amount becomes the billed amount.
    std::optional<std::string> hitung, ringkas;
    double tagihan = angka_di(b, "nilai_um");
    if (progres) {
      // Approval computes afresh, so what changed since submission must
      // pass the same checks before it is frozen.
      json h = COBA(hitung_termin(db, b));
      PASTIKAN(cek_pengajuan(h));
      tagihan = angka_di(h, "tagihan");
      // The bill's row keeps the totals, the whole record with its line per
      // item lies apart: the lists read the rows, and a column read past a
      // record of megabytes would walk through all of it.
      hitung = h.dump();
      // Must follow the first dump: the full record needs the item lines that are dropped here for
      // the summary.
      h.erase("item");
      ringkas = h.dump();
      const std::string padat = padatkan_rekaman(*hitung);
      PASTIKAN(db.ubah("INSERT OR REPLACE INTO termin_beku(termin_id, hitung) VALUES (?1, ?2)", id, Blob(padat)));
      PASTIKAN(simpan_volume_lalu(db, id));
    }
    // The row gets the summary, not the full record. The billed amount is also kept in its own
    // column, where payment reads it.
    PASTIKAN(db.ubah(
        "UPDATE termin SET status = 'disetujui', setuju_oleh = ?2, setuju_waktu = ?3, hitung = ?4, tagihan = ?5, "
        "status_catatan = ?6 WHERE id = ?1",
        id, oleh, waktu, ringkas, tagihan, catatan));
  } else if (aksi == "kirim") {
    auto nomor = COBA(teks_wajib(args, "ba_nomor", progres ? "Nomor BA / surat permohonan" : "Nomor surat permohonan"));
    auto tanggal = COBA(tanggal_wajib(args, "ba_tanggal", "Tanggal BA"));
    // Parameter 3 fills two columns: the sending date is the date given for the document, not the
    // current day.
    PASTIKAN(db.ubah(
        "UPDATE termin SET status = 'dikirim', ba_nomor = ?2, ba_tanggal = ?3, kirim_tanggal = ?3 WHERE id = ?1", id,
        nomor, tanggal));
  } else if (aksi == "bayar") {
    PASTIKAN(bayar(db, b, args, catatan, oleh));
  } else if (aksi == "buka") {
    if (catatan.empty()) return galat_pesan("Tulis alasan membuka ulang (tercatat).");
    if (progres) {
      // Later bills build on this one's volumes, so any later progress bill that is not rejected
      // blocks reopening. Without an integer number NULL is bound, and a comparison with NULL
      // matches no row.
      json nomor = anggota(b, "nomor");
      auto n = COBA(db.nilai<int64_t>(
                        "SELECT count(*) FROM termin WHERE proyek_id = ?1 AND jenis = 'termin' AND nomor > ?2 AND "
                        "status != 'ditolak'",
                        teks_di(b, "proyek_id"),
                        nomor.is_number_integer() ? std::optional<int64_t>(nomor.get<int64_t>()) : std::nullopt))
                   .value_or(0);
      if (n > 0)
        return galat_pesan(
            "Sudah ada termin berikutnya; termin ini tidak bisa dibuka ulang (urutan prestasi berubah). Koreksi di "
            "termin berikutnya.");
    }
    // The record lying apart takes precedence when a bill is read, so a leftover would hide the
    // cleared columns.
    PASTIKAN(db.ubah("DELETE FROM termin_beku WHERE termin_id = ?1", id));
    // Number and dates of an earlier sending stay on the row; only the calculation, the amount and
    // the note change.
    PASTIKAN(db.ubah(
        "UPDATE termin SET status = 'draf', hitung = NULL, tagihan = NULL, status_catatan = ?2 WHERE id = ?1", id,
        isi_pesan("Dibuka ulang {}: {}", {oleh, catatan})));
  }
  auto baru = COBA(db.nilai<std::string>("SELECT status FROM termin WHERE id = ?1", id));
  json jawab{{"status", baru.value_or("")}};
  if (!peringatan.empty()) jawab["peringatan"] = std::move(peringatan);
  return jawab;
}

}  // namespace

// The savepoint makes an action all or nothing: a payment refused for its account leaves the bill
// in its former status.
HasilOperasi termin_status(Db& db, const json& args) {
  return dalam_savepoint(db, [&] { return termin_status_isi(db, args); });
}

HasilOperasi termin_hapus(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Tagihan"));
  json b = COBA(baca_termin(db, id));
  const std::string status = teks_di(b, "status");
  if (status != "draf" && status != "ditolak") return galat_pesan("Hanya tagihan draf/ditolak yang bisa dihapus.");
  PASTIKAN(db.ubah("DELETE FROM termin WHERE id = ?1", id));
  return json{{"ok", true}};
}

// Books the receipt of a bill whose payment is already on its row. Calling it again for the same
// bill succeeds without a second row.
Bantu<void> terima_bayar_termin(Db& db, std::string_view termin_id, std::optional<std::string_view> rekening_id,
                                std::string_view oleh) {
  auto st = COBA(db.siapkan("SELECT proyek_id, jenis, nomor, bayar_tanggal, bayar_nilai FROM termin WHERE id = ?1"));
  PASTIKAN(st.ikat(1, termin_id));
  if (!COBA(st.langkah())) return std::unexpected(galat_tidak_ada("tagihan tidak ada"));
  // Without a stored payment date or amount there is nothing to book, so an unpaid bill ends here
  // with a database error.
  for (int i = 0; i < 5; ++i)
    if (st.kolom_null(i)) return std::unexpected(galat_db("kolom pembayaran tagihan kosong"));
  const std::string proyek_id = st.kolom_teks(0), jenis = st.kolom_teks(1), nomor = st.kolom_teks(2);
  const std::string tanggal = st.kolom_teks(3);
  const double nilai = st.kolom_real(4);

  // Runs before the look for an existing cash row, so an unusable account is refused even for a
  // bill already booked.
  if (rekening_id) {
    auto r = COBA(cek_rekening_aktif(db, *rekening_id));
    if (r.jenis == "kas_kecil")
      return std::unexpected(std::string("Pembayaran termin masuk ke bank / kas kantor, bukan kas kecil."));
  }
  if (COBA(db.nilai<int64_t>("SELECT count(*) FROM kas WHERE sumber = 'termin' AND ref_id = ?1", termin_id))
          .value_or(0) > 0)
    return {};
  std::string label = jenis == "uang_muka" ? "Uang muka" : jenis == "retensi" ? "Pencairan retensi" : "Termin " + nomor;
  // A number is drawn only when an account is named, following the payment date; otherwise the
  // column holds an empty text.
  const std::string nomor_kas = rekening_id ? COBA(nomor_kas_berikut(db, "masuk", tanggal)) : std::string();
  const std::string waktu = waktu_teks();
  std::string kas_id = "km-";
  kas_id += termin_id;
  // Parameters 9 and 10 are used twice: whoever records the receipt is both creator and payer, at
  // the same moment, because the row is born as 'dibayar'.
  return db.ubah(
      "INSERT INTO kas(id, nomor, arah, rekening_id, tanggal, nilai, kategori, proyek_id, sumber, ref_id, "
      "keterangan, status, pembuat, dibuat, bayar_oleh, bayar_waktu) VALUES (?1,?2,'masuk',?3,?4,?5,'termin',?6,"
      "'termin',?7,?8,'dibayar',?9,?10,?9,?10)",
      kas_id, nomor_kas, rekening_id, tanggal, nilai, proyek_id, termin_id, label + " diterima", oleh, waktu);
}

}  // namespace kestrova
