// Editing a draft wage voucher (its date, deductions and additions) and
// moving a voucher through submission, approval and payment.
#include <cmath>
#include <string>

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/upah/upah.hpp"

namespace kestrova {

namespace {

// The value the user's screen showed differs from the stored one: someone
// else changed it in between.
Bantu<void> cek_awal(const json& el, std::string_view kunci, double tersimpan, std::string_view apa,
                     const std::string& nama) {
  // When the request carries no such number there is nothing to compare and the check passes. A
  // difference of up to half a rupiah is ignored, since amounts are shown in whole rupiah; a
  // stored 50,000 against a shown 0 is refused.
  auto awal = angka_opsional(el, kunci);
  if (awal && std::fabs(*awal - tersimpan) > 0.5)
    return galat_bentrok(isi_pesan("{} {} baru saja diubah orang lain menjadi Rp {}, bukan Rp {} seperti di "
                                 "layar Anda. Klik Muat ulang, periksa, lalu isi lagi bila perlu.",
                                 {std::string(apa), nama, format_rupiah(tersimpan), format_rupiah(*awal)}));
  return {};
}

// A typed deduction or addition: blank is 0, else a number not below 0.
Bantu<double> nominal_tak_negatif(const json& el, std::string_view kunci, std::string_view apa,
                                  const std::string& nama) {
  // Blank has to be settled first, because the test below refuses a value that yields no number.
  if (json_kosong(el.value(std::string(kunci), json()))) return 0.0;
  auto x = angka_opsional(el, kunci);
  // Written as a negated >= so that NaN is refused too; a plain < 0 would let it through.
  if (!x || !(*x >= 0)) return galat_bantu(isi_pesan("{} {}: harus angka tidak negatif (Rp).", {std::string(apa), nama}));
  return *x;
}

// Changes one worker's line in the voucher. Values the request leaves out are taken from the
// stored row, everything is checked, and a single update at the end writes the result, so a
// refusal leaves this line as it was.
Bantu<void> ubah_potongan(Db& db, std::string_view bon_id, const json& el_mentah) {
  // An element that is not an object turns into an empty one, finds no worker and ends in the
  // refusal below.
  const json el = el_mentah.is_object() ? el_mentah : json::object();
  const std::string tukang_id = teks_opsional(el, "tukang_id").value_or("");
  auto baris = COBA(db.satu(
      "SELECT b.potongan, b.potongan_ket, b.upah_pokok, b.lembur_nilai, b.tambahan, b.tambahan_ket, t.nama "
      "FROM bon_upah_baris b JOIN tukang t ON t.id = b.tukang_id WHERE b.bon_id = ?1 AND b.tukang_id = ?2",
      bon_id, tukang_id));
  if (!baris) return galat_bantu("Tukang tidak ada di bon ini.");
  const json& b = *baris;
  const std::string nama = b["nama"].get<std::string>();

  double potongan = b["potongan"].get<double>();
  // Must compare with the stored amount before the next line replaces it.
  PASTIKAN(cek_awal(el, "awal", potongan, "Potongan", nama));
  // A missing key keeps the stored deduction, while a blank value sets it to 0.
  if (el.contains("nilai")) potongan = COBA(nominal_tak_negatif(el, "nilai", "Potongan", nama));
  std::string potongan_ket = el.contains("keterangan") && el["keterangan"].is_string()
                                 ? teks_json(el["keterangan"])
                                 : b["potongan_ket"].get<std::string>();
  // Checks the combined result, so clearing only the note of an existing deduction is refused as
  // well.
  if (potongan > 0 && potongan_ket.empty())
    return galat_bantu(isi_pesan("Potongan {}: tulis keterangannya (mis. kasbon tanggal …).", {nama}));

  double tambahan = b["tambahan"].get<double>();
  std::string tambahan_ket = b["tambahan_ket"].get<std::string>();
  // Amount and note of an addition travel together: once the amount is sent, the note comes from
  // the same request and the stored one is not kept.
  if (el.contains("tambahan")) {
    PASTIKAN(cek_awal(el, "awal_tambahan", tambahan, "Tambahan", nama));
    tambahan = COBA(nominal_tak_negatif(el, "tambahan", "Tambahan", nama));
    tambahan_ket = teks_json(el.value("tambahan_ket", json()));
    if (tambahan > 0 && tambahan_ket.empty())
      return galat_bantu(isi_pesan(
          "Tambahan {}: tulis keterangannya (mis. lembur hari Minggu 4 jam, uang makan).", {nama}));
  }

  // Gross pay including the addition. The deduction is left out, so it does not lower the amount
  // the tax is based on.
  const double G = b["upah_pokok"].get<double>() + b["lembur_nilai"].get<double>() + tambahan;
  // Counts distinct dates, so two attendance rows on one day make one day for the tax.
  auto hari = COBA(db.nilai<int64_t>(
      "SELECT count(DISTINCT tanggal) FROM bon_absen WHERE bon_id = ?1 AND tukang_id = ?2", bon_id, tukang_id));
  const double pph = pph_upah_harian(G, hari.value_or(0));
  // The deduction may use up the pay after tax, with half a rupiah of slack. If 1,000,000 remains
  // after tax, 1,000,000.5 passes and 1,000,000.6 is refused.
  if (potongan > G - pph + 0.5)
    return galat_bantu(isi_pesan("Potongan {} (Rp {}) melebihi upah bersihnya (Rp {}).",
                                 {nama, format_rupiah(potongan), format_rupiah(G - pph)}));
  // The tax is stored with the rest because a changed addition changes the gross it was worked out
  // from.
  return db.ubah(
      "UPDATE bon_upah_baris SET potongan = ?3, potongan_ket = ?4, tambahan = ?5, tambahan_ket = ?6, pph = ?7 "
      "WHERE bon_id = ?1 AND tukang_id = ?2",
      bon_id, tukang_id, potongan, potongan_ket, tambahan, tambahan_ket, pph);
}

}  // namespace

// Works on drafts only. The date is handled before the deductions because the recalculation may
// change the pay that each deduction is checked against.
HasilOperasi upah_bon_ubah(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Bon upah"));
  json h = COBA(cek_bon_draf(db, id));
  // An unchanged date skips the recalculation.
  if (auto sd = args.find("sd"); sd != args.end() && sd->is_string() && *sd != h["sd"]) {
    auto baru = COBA(ambil_tanggal(args, "sd", "Absensi s.d. tanggal"));
    PASTIKAN(db.ubah("UPDATE bon_upah SET sd = ?2 WHERE id = ?1", id, baru));
    PASTIKAN(hitung_bon_upah(db, id, h["proyek_id"].get<std::string>(), baru));
  }
  // Elements are applied in order and the first refusal ends the call. A worker listed twice is
  // checked the second time against what the first element stored.
  if (auto p = args.find("potongan"); p != args.end() && p->is_array())
    for (const auto& el : *p) PASTIKAN(ubah_potongan(db, id, el));
  return json{{"ok", true}};
}

// Each branch is one allowed pair of action and current status. The way forward is draf, diajukan,
// disetujui, dibayar; tarik, tolak and buka lead back to draf, and no branch leaves dibayar.
HasilOperasi upah_bon_status(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Bon upah"));
  auto aksi = COBA(teks_wajib(args, "aksi", "Aksi"));
  json r = COBA(baca_bon_upah(db, json{{"id", id}}));
  const std::string status = r["status"].is_string() ? r["status"].get<std::string>() : "";
  const std::string catatan = teks_json(args.value("catatan", json()));
  const std::string oleh = teks_opsional(args, "_oleh").value_or("");
  const json& total = r["total"];
  // A voucher without a usable total counts as 0, which the submit branch refuses.
  const double dibayar = total.is_object() && total["dibayar"].is_number() ? total["dibayar"].get<double>() : 0;

  json peringatan = nullptr;
  // The voucher id is bound as ?1 each time, so further values start at ?2.
  auto ke = [&](std::string_view sql, auto&&... nilai) { return db.ubah(sql, id, nilai...); };
  if (aksi == "ajukan" && status == "draf") {
    if (!(dibayar > 0)) return galat_pesan("Bon upah Rp 0 — tidak ada yang dibayar.");
    PASTIKAN(ke("UPDATE bon_upah SET status = 'diajukan', status_catatan = '' WHERE id = ?1"));
  } else if (aksi == "tarik" && status == "diajukan") {
    // Withdrawing leaves the status note alone, whereas submitting clears it.
    PASTIKAN(ke("UPDATE bon_upah SET status = 'draf' WHERE id = ?1"));
  } else if (aksi == "tolak" && status == "diajukan") {
    if (catatan.empty()) return galat_pesan("Tulis alasan penolakan.");
    PASTIKAN(ke("UPDATE bon_upah SET status = 'draf', status_catatan = ?2 WHERE id = ?1",
                isi_pesan("Ditolak {}: {}", {oleh, catatan})));
  } else if (aksi == "setujui" && status == "diajukan") {
    PASTIKAN(ke("UPDATE bon_upah SET status = 'disetujui', setuju_oleh = ?2, setuju_waktu = ?3, "
                "status_catatan = ?4 WHERE id = ?1",
                oleh, waktu_teks(), catatan));
  } else if (aksi == "buka" && status == "disetujui") {
    if (catatan.empty()) return galat_pesan("Tulis alasan membuka ulang (tercatat).");
    // The reason replaces the status note, and the approver columns are not touched.
    PASTIKAN(ke("UPDATE bon_upah SET status = 'draf', status_catatan = ?2 WHERE id = ?1",
                isi_pesan("Dibuka ulang {}: {}", {oleh, catatan})));
  } else if (aksi == "bayar" && status == "disetujui") {
    const size_t tukang = r["baris"].is_array() ? r["baris"].size() : 0;
    std::string nomor = r["nomor"].is_number() ? r["nomor"].dump() : teks_json(r["nomor"]);
    std::string ket = isi_pesan("Bon upah {} ({} tukang, s.d. {})",
                                {nomor, std::to_string(tukang), tanggal_indonesia(teks_json(r["sd"]))});
    // The payment runs before the status changes: it supplies the cash row's id, and a refusal
    // returns here with the voucher still approved. The voucher's own approval is handed on for
    // the cash row.
    auto bayar = COBA(bayar_dari_rekening(db, args, teks_json(r["proyek_id"]), "bon_upah", id, "upah", dibayar,
                                          ket, "", persetujuan_rekaman(r)));
    PASTIKAN(ke("UPDATE bon_upah SET status = 'dibayar', kas_id = ?2 WHERE id = ?1", bayar.kas_id));
    if (bayar.peringatan) peringatan = *bayar.peringatan;
  } else {
    // Unknown actions end up here too, not just known ones in the wrong status.
    return galat_pesan(isi_pesan("Aksi \"{}\" tidak bisa untuk bon upah berstatus {}.", {aksi, status}));
  }
  // Read again so that the reply shows the stored status. The warning stays null unless a payment
  // gave one.
  json h = COBA(detail_bon_upah(db, id));
  return json{{"status", h["status"]}, {"peringatan", peringatan}};
}

}  // namespace kestrova
