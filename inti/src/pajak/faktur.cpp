// The VAT invoice register: invoices typed by hand or filled from an
// approved progress bill or a supplier bill, priced by the 12 % rule on an
// other-value base of 11/12, numbered by copying the number back from the
// tax office's system, deleted while unnumbered and cancelled once numbered.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/pajak/dalam.hpp"
#include "inti/src/pajak/pajak.hpp"
#include "inti/src/termin/termin.hpp"

namespace kestrova {

using namespace pajak_dalam;

namespace {

// Codes are matched as exact text, so " 04" is not found. The refusal message in
// pajak_faktur_simpan spells out the same six codes by hand, so a change here must be made there
// too.
constexpr std::array<std::string_view, 6> KODE_TRANSAKSI{"01", "02", "03", "04", "07", "08"};


// Sending and payment come after approval, so those statuses still count as approved. Any other
// text, including an empty one, does not.
bool tagihan_disetujui(std::string_view status) {
  return status == "disetujui" || status == "dikirim" || status == "dibayar";
}

// Whether a source already has an invoice that is not cancelled.
Bantu<bool> ada_faktur_hidup(Db& db, std::string_view sumber, std::string_view ref_id) {
  // A draft counts as well as a numbered invoice, so either one blocks a second invoice for the
  // same source. Cancelling or deleting the invoice frees the source again.
  auto n = COBA(db.nilai<int64_t>(
      "SELECT count(*) FROM faktur WHERE sumber = ?1 AND ref_id = ?2 AND status != 'batal'", sumber, ref_id));
  return n.value_or(0) > 0;
}

// The default description of an invoice from a bill.
std::string uraian_tagihan(const json& t) {
  // Only an ordinary bill uses its number in the text: number 3 gives "Termin 3". The type check
  // comes before get, which would throw on a text value.
  const std::string jenis = teks_json(t.value("jenis", json()));
  if (jenis == "uang_muka") return "Uang muka";
  if (jenis == "retensi") return "Pencairan retensi";
  auto n = t.find("nomor");
  std::string nomor = n != t.end() && n->is_number() ? std::to_string(n->get<int64_t>()) : "";
  return "Termin " + nomor;
}


}  // namespace

// Looks up each column position by name once, so rows are then read by index and the order of
// columns in the query does not matter. A query read through this must yield every name used here,
// including proyek, the project's name.
KolomFaktur::KolomFaktur(const Pernyataan& st) {
  const KolomBernama k(st);
  id = k["id"], proyek_id = k["proyek_id"], arah = k["arah"], sumber = k["sumber"], ref_id = k["ref_id"];
  nomor = k["nomor"], tanggal = k["tanggal"], masa = k["masa"], kode = k["kode"], lawan_nama = k["lawan_nama"];
  lawan_npwp = k["lawan_npwp"], lawan_alamat = k["lawan_alamat"], uraian = k["uraian"], harga = k["harga"];
  dpp_lain = k["dpp_lain"], ppn = k["ppn"], status = k["status"], keterangan = k["keterangan"];
  pembuat = k["pembuat"], proyek = k["proyek"];
}

// Builds the answer object from the row the statement stands on, so a step must have succeeded
// first. The key names are what callers and tests read.
json json_ppn(const Pernyataan& st, const KolomFaktur& k) {
  json f = json::object();
  const std::pair<const char*, int> teks[] = {{"id", k.id}, {"proyek_id", k.proyek_id}, {"arah", k.arah},
      {"sumber", k.sumber}, {"nomor", k.nomor}, {"tanggal", k.tanggal}, {"masa", k.masa}, {"kode", k.kode},
      {"lawan_nama", k.lawan_nama}, {"lawan_npwp", k.lawan_npwp}, {"lawan_alamat", k.lawan_alamat},
      {"uraian", k.uraian}, {"status", k.status}, {"keterangan", k.keterangan}, {"pembuat", k.pembuat},
      {"proyek", k.proyek}};
  for (auto [n, i] : teks) f[n] = st.kolom_teks(i);
  const std::pair<const char*, int> angka[] = {{"harga", k.harga}, {"dpp_lain", k.dpp_lain}, {"ppn", k.ppn}};
  for (auto [n, i] : angka) f[n] = angka_json(st.kolom_real(i));
  // Kept out of the text table above so that an invoice without a source record answers null, not
  // an empty text.
  f["ref_id"] = st.kolom_teks_atau_null(k.ref_id);
  return f;
}

// Binds param to ?1 and reads at most the first row. No matching row is a successful empty
// optional, while a database failure travels in the error branch, so callers must test both.
Bantu<std::optional<json>> baca_faktur(Db& db, std::string_view sql, std::string_view param) {
  auto st = COBA(db.siapkan(sql));
  PASTIKAN(st.ikat(1, param));
  if (!COBA(st.langkah())) return std::optional<json>{};
  return std::optional<json>{json_ppn(st, KolomFaktur(st))};
}

// Chooses the code from the owner and the contract's collector flag: a non-collector gives 04, a
// collecting government owner 02 and any other collector 03. The left join keeps a project that
// has no contract, whose flag then reads as null.
Bantu<std::string> kode_transaksi_bawaan(Db& db, std::string_view proyek_id) {
  auto st = COBA(db.siapkan(
      "SELECT p.jenis, k.pemungut_ppn FROM proyek p LEFT JOIN kontrak k ON k.proyek_id = p.id WHERE p.id = ?1"));
  PASTIKAN(st.ikat(1, proyek_id));
  if (!COBA(st.langkah())) return std::unexpected(std::string("Proyek tidak ditemukan."));
  const bool pemerintah = !st.kolom_null(0) && st.kolom_teks_lihat(0) == "pemerintah";
  // A recorded flag wins over the kind of owner, so a government project with 0 gets 04. Only a
  // null flag falls back to treating government as collector and everyone else as not.
  const bool pungut = st.kolom_null(1) ? pemerintah : st.kolom_int(1) == 1;
  if (!pungut) return std::string("04");
  return std::string(pemerintah ? "02" : "03");
}

// Returns the base first and the VAT second, both in whole rupiah. Outside code 01 the VAT is
// taken from the already rounded base: 1000 gives 916.67, stored as 917, then 110.04, stored as
// 110. Under 01 the same price gives 1000 and 120.
std::pair<double, double> hitung_ppn_faktur(double harga, std::string_view kode) {
  if (kode == "01") return {std::round(harga), std::round(0.12 * harga)};
  const double dpp_lain = std::round(harga * 11 / 12);
  return {dpp_lain, std::round(dpp_lain * 0.12)};
}

// Creates or edits an invoice and answers the stored row, or sudah when the source already has a
// live one. Every refusal comes before the single write, so a refused call changes nothing. The
// order of the checks decides which message a call with several errors gets, and the tests pin it.
HasilOperasi pajak_faktur_simpan(Db& db, const json& args) {
  // 1. Edit or create. An edited invoice keeps its project and source.
  const std::string id = teks_opsional(args, "id").value_or("");
  const bool ubah = !id.empty();
  std::string proyek_id, arah, sumber;
  std::optional<std::string> ref_id;
  double harga_lama = 0;
  if (ubah) {
    auto st = COBA(db.siapkan("SELECT proyek_id, status, sumber, ref_id, arah, harga FROM faktur WHERE id = ?1"));
    PASTIKAN(st.ikat(1, id));
    if (!COBA(st.langkah())) return galat_pesan("Faktur tidak ditemukan.");
    // A cancelled invoice is final: without this stop, an edit would overwrite its status with
    // draf or terbit and bring it back to life.
    if (st.kolom_teks_lihat(1) == "batal")
      return galat_pesan("Faktur ini sudah dibatalkan; buat faktur baru (faktur pengganti).");
    // On an edit these come from the row, so a proyek_id, arah, sumber or ref_id in the arguments
    // has no effect.
    proyek_id = st.kolom_teks(0);
    sumber = st.kolom_teks(2);
    if (!st.kolom_null(3)) ref_id = st.kolom_teks(3);
    arah = st.kolom_teks(4);
    harga_lama = st.kolom_real(5);
  } else {
    proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
    arah = teks_opsional(args, "arah").value_or("keluaran");
    sumber = teks_opsional(args, "sumber").value_or("manual");
    ref_id = teks_opsional(args, "ref_id");
    // An empty reference becomes none, so the source branches below are skipped and the column is
    // written as null.
    if (ref_id && ref_id->empty()) ref_id.reset();
  }

  // 2. to 5. Direction, date, number and the counterparty's number.
  if (arah != "keluaran" && arah != "masukan") return galat_pesan("Arah faktur: keluaran atau masukan.");
  // Stored in its normal form, so that the first seven characters are the
  // period (2025-7-1 would give "2025-7-").
  auto tanggal = tanggal_baku(teks_rapi(args, "tanggal"));
  if (!tanggal) return galat_pesan("Tanggal faktur wajib diisi (format TTTT-BB-HH).");
  const std::string nomor = teks_rapi(args, "nomor");
  // Only digits are counted, but the number is stored as typed apart from trimming.
  // "010.000-24.1234" holds 12 digits and is refused.
  if (!nomor.empty() && hanya_angka(nomor).size() < 13)
    return galat_pesan(
        "Nomor faktur terlalu pendek. Salin nomor faktur dari Coretax (setelah faktur diunggah & ditandatangani), "
        "atau kosongkan dulu.");
  const std::string npwp = hanya_angka(teks_opsional(args, "lawan_npwp").value_or(""));
  if (!npwp.empty() && npwp.size() != 16)
    return galat_pesan(
        tolak_npwp("NPWP lawan transaksi harus 16 digit (NIK/NPWP 16 digit sesuai Coretax).", npwp.size()));

  // 6. The price and the defaults come from the source while it has one.
  double harga = harga_lama;
  std::string uraian_bawaan, kode_bawaan;
  // A source with a record sets the price itself and ignores the harga argument, on edits too, so
  // each save picks up the supplier bill's current dpp.
  if (sumber == "utang" && ref_id) {
    auto st = COBA(db.siapkan("SELECT proyek_id, dpp, ppn FROM utang WHERE id = ?1"));
    PASTIKAN(st.ikat(1, *ref_id));
    if (!COBA(st.langkah())) return galat_pesan("Tagihan pemasok tidak ditemukan.");
    if (st.kolom_teks_lihat(0) != proyek_id) return galat_pesan("Tagihan pemasok itu milik proyek lain.");
    harga = st.kolom_real(1);
    // Checked only on creation, because an edit would find the very invoice being edited.
    if (!ubah && COBA(ada_faktur_hidup(db, "utang", *ref_id))) return json{{"sudah", true}};
    uraian_bawaan = "Pembelian";
    kode_bawaan = "04";
  } else if (sumber == "termin" && ref_id) {
    auto milik = COBA(db.nilai<std::string>("SELECT proyek_id FROM termin WHERE id = ?1", *ref_id));
    if (!milik) return galat_pesan("Tagihan tidak ditemukan.");
    if (*milik != proyek_id) return galat_pesan("Tagihan itu milik proyek lain.");
    // Tested before the approval check, so asking again for a bill that already has a live invoice
    // answers sudah whatever the bill's status is now.
    if (!ubah && COBA(ada_faktur_hidup(db, "termin", *ref_id))) return json{{"sudah", true}};
    const json t = COBA(termin_baca(db, json{{"id", *ref_id}}));
    // Applies to edits as well: once a bill goes back to draft, its invoice cannot be saved until
    // the bill is approved again.
    if (!tagihan_disetujui(teks_json(t.value("status", json()))))
      return galat_pesan("Faktur dibuat dari tagihan yang sudah disetujui.");
    uraian_bawaan = uraian_tagihan(t);
    harga = dpp_tagihan(t);
    kode_bawaan = COBA(kode_transaksi_bawaan(db, proyek_id));
  } else {
    constexpr std::string_view TOLAK_HARGA = "Harga jual / penggantian (sebelum PPN) harus angka lebih dari 0.";
    // The contains test must come first, because indexing a constant object by a missing key is
    // undefined. A null price counts as not given.
    const bool ada = args.is_object() && args.contains("harga") && !args["harga"].is_null();
    if (ada || !ubah) {
      auto h = angka_opsional(args, "harga");
      // Written as a negated comparison so that NaN is refused along with zero and negatives;
      // infinity passes that test and is caught by isfinite.
      if (!h || !(*h > 0) || !std::isfinite(*h)) return galat_pesan(TOLAK_HARGA);
      harga = *h;
    }
    kode_bawaan = arah == "masukan" ? std::string("04") : COBA(kode_transaksi_bawaan(db, proyek_id));
  }

  // 8. to 10. Code, base and VAT; an input invoice may carry the supplier's
  // own VAT figure within a 2 % band plus Rp 2.
  std::string kode = teks_opsional(args, "kode").value_or("");
  // Also runs on edits, so leaving the code out replaces the stored one with the default, and the
  // base and VAT follow it.
  if (kode.empty()) kode = kode_bawaan;
  if (std::find(KODE_TRANSAKSI.begin(), KODE_TRANSAKSI.end(), kode) == KODE_TRANSAKSI.end())
    return galat_pesan("Kode transaksi tidak dikenal (01, 02, 03, 04, 07, 08).");
  auto [dpp_lain, ppn] = hitung_ppn_faktur(harga, kode);
  if (arah == "masukan") {
    if (auto p = angka_opsional(args, "ppn"); p && std::isfinite(*p)) {
      // For a computed VAT of 1,320,000 the allowed difference is 26,400 + 2 = 26,402, limit
      // included. The fixed Rp 2 leaves room for rounding on tiny invoices, where 2 % is less than
      // one rupiah.
      if (std::fabs(*p - ppn) > 0.02 * std::fabs(ppn) + 2)
        return galat_pesan(isi_pesan("PPN {} jauh berbeda dari 12% × 11/12 × DPP = {}. Periksa faktur pemasok.",
                                     {teks_rupiah(*p), teks_rupiah(ppn)}));
      ppn = std::round(*p);
    }
  }

  // 11. to 15. Write and read back.
  std::string uraian = teks_rapi(args, "uraian");
  if (uraian.empty()) uraian = uraian_bawaan;
  // The status follows from the number alone, so an edit that leaves the number out turns a
  // numbered invoice back into a draft, which pajak_faktur_batal then deletes instead of marking.
  const std::string status = nomor.empty() ? "draf" : "terbit";
  const std::string masa = tanggal->substr(0, 7);
  const std::string lawan_nama = teks_rapi(args, "lawan_nama");
  const std::string lawan_alamat = teks_rapi(args, "lawan_alamat");
  const std::string keterangan = teks_rapi(args, "keterangan");
  std::string simpan_id = id;
  if (ubah) {
    // Every field listed here is overwritten from this call, so a text left out of the arguments
    // is emptied. Project, direction, source, creator and creation time are not in the list and
    // stay.
    PASTIKAN(db.ubah(
        "UPDATE faktur SET nomor=?2, tanggal=?3, masa=?4, kode=?5, lawan_nama=?6, lawan_npwp=?7, lawan_alamat=?8, "
        "uraian=?9, harga=?10, dpp_lain=?11, ppn=?12, status=?13, keterangan=?14 WHERE id=?1",
        id, nomor, *tanggal, masa, kode, lawan_nama, npwp, lawan_alamat, uraian, harga, dpp_lain, ppn, status,
        keterangan));
  } else {
    const std::string baru = teks_opsional(args, "id_baru").value_or("");
    // Lets the caller choose the id; anything under 8 bytes is ignored in favour of a fresh UUID.
    // A chosen id already in use makes the insert fail.
    simpan_id = baru.size() >= 8 ? baru : uuid_v4();
    // The values bind by position, so the column list, the placeholders and the arguments must
    // keep the same order.
    PASTIKAN(db.ubah(
        "INSERT INTO faktur(id, proyek_id, arah, sumber, ref_id, nomor, tanggal, masa, kode, lawan_nama, lawan_npwp, "
        "lawan_alamat, uraian, harga, dpp_lain, ppn, status, keterangan, pembuat, dibuat) VALUES "
        "(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?20)",
        simpan_id, proyek_id, arah, sumber, ref_id, nomor, *tanggal, masa, kode, lawan_nama, npwp, lawan_alamat,
        uraian, harga, dpp_lain, ppn, status, keterangan, teks_opsional(args, "_oleh").value_or(""),
        waktu_teks()));
  }
  // Read back through the register's own query, so the answer has the same shape as a listed
  // invoice, project name included.
  auto f = COBA(baca_faktur(db, std::string(SQL_FAKTUR) + " WHERE f.id = ?1", simpan_id));
  if (!f) return galat_pesan("Faktur tidak ditemukan.");
  return std::move(*f);
}

// The stored status decides the outcome: a draft is deleted, a numbered invoice is marked and
// kept, and a cancelled one answers sudah. A reason is demanded only for the numbered case, which
// is why that check comes last.
HasilOperasi pajak_faktur_batal(Db& db, const json& args) {
  const std::string id = COBA(teks_wajib(args, "id", "Faktur"));
  const std::string alasan = teks_rapi(args, "alasan");
  auto status = COBA(db.nilai<std::string>("SELECT status FROM faktur WHERE id = ?1", id));
  if (!status) return galat_pesan("Faktur tidak ditemukan.");
  // Answering here keeps a repeated call from appending a second reason to the note.
  if (*status == "batal") return json{{"sudah", true}};
  if (*status == "draf") {
    PASTIKAN(db.ubah("DELETE FROM faktur WHERE id = ?1", id));
    return json{{"dihapus", true}};
  }
  if (alasan.empty())
    return galat_pesan(
        "Faktur yang sudah bernomor tidak dihapus: tulis alasan pembatalan (pembatalan juga harus dilakukan di "
        "Coretax).");
  // The reason is added after any existing note: "uang muka" becomes "uang muka Dibatalkan:
  // dobel". With an empty note, trim removes the leading space.
  PASTIKAN(db.ubah(
      "UPDATE faktur SET status = 'batal', keterangan = trim(keterangan || ' Dibatalkan: ' || ?2) WHERE id = ?1", id,
      alasan));
  return json{{"ok", true}};
}

}  // namespace kestrova
