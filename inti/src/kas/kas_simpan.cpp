// Recording a voucher typed by a user: income and transfers are paid and
// numbered at once, expenses are submitted for approval.
#include <cmath>

#include "inti/src/kas/kas_nomor.hpp"
#include "inti/src/kas/rekening.hpp"
#include "inti/src/kas/cek.hpp"
#include "inti/src/kas/kas.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

// One Voucher is filled in stages: simpan reads the shared fields, the jalan_ function for the
// direction checks the accounts and sets category and status, and simpan writes the row. The order
// matters, because those functions rely on the amount, project and description already being set.
// The status they leave decides the rest: "dibayar" draws a voucher number and records who paid
// and when, "diajukan" leaves these empty. kas_simpan runs the whole sequence inside one
// savepoint.
struct Voucher {
  std::string id, arah, tanggal, kategori, status = "diajukan", pihak, keterangan, bukti, pembuat_id, pembuat;
  double nilai = 0;
  std::optional<std::string> rekening_id, rekening_ke, proyek_id, item_id, utang_id;
  std::optional<std::string> peringatan;
};

Bantu<void> jalan_pindah(Db& db, const json& args, Voucher& v) {
  v.rekening_id = COBA(teks_wajib(args, "rekening_id", "Rekening asal"));
  v.rekening_ke = COBA(teks_wajib(args, "rekening_ke", "Rekening tujuan"));
  // kas_per_rekening would read such a row as incoming only, so moving 100000 from an account to
  // itself would raise its balance by 100000.
  if (*v.rekening_id == *v.rekening_ke) return galat_bantu("Rekening asal dan tujuan sama.");
  auto tujuan = COBA(cek_rekening_aktif(db, *v.rekening_ke));
  // The text that comes back is a warning carried into the reply, not a refusal; only the error
  // side stops the transfer.
  v.peringatan = COBA(cek_saldo_pembayar(db, *v.rekening_id, v.nilai));
  // The category is derived, not taken from the arguments: a destination tied to a project makes
  // this a petty-cash top-up.
  v.kategori = tujuan.proyek_id ? "isi_kas_kecil" : "pindah";
  v.status = "dibayar";
  return {};
}

Bantu<void> jalan_masuk(Db& db, const json& args, Voucher& v) {
  v.rekening_id = COBA(teks_wajib(args, "rekening_id", "Rekening"));
  // Only the refusal matters here; the account's details are not used.
  PASTIKAN(cek_rekening_aktif(db, *v.rekening_id));
  v.kategori = COBA(teks_wajib(args, "kategori", "Kategori"));
  // Tested before the list because "termin" is in it and would pass.
  if (v.kategori == "termin")
    return galat_bantu(
        "Pembayaran termin/uang muka dicatat di tab Termin (tombol \"Catat dibayar\"); kas masuknya tercatat "
        "otomatis.");
  if (!ada_di_daftar(kategori_masuk(), v.kategori)) return galat_bantu("Kategori kas masuk tidak dikenal.");
  if (v.keterangan.empty()) return galat_bantu("Tulis keterangan (dari siapa / untuk apa).");
  v.status = "dibayar";
  return {};
}

// A payable's payment may not exceed what is still open on it.
Bantu<void> cek_sisa_tagihan(Db& db, const json& args, Voucher& v) {
  v.utang_id = COBA(teks_wajib(args, "utang_id", "Tagihan yang dibayar"));
  auto t = COBA(tagihan_dibayar(db, *v.utang_id));
  // A voucher without a project is refused here too, since the payable's project must be named.
  if (!v.proyek_id || *v.proyek_id != t.proyek_id) return galat_bantu("Tagihan dari proyek lain.");
  if (t.status != "aktif") return galat_bantu("Tagihan sudah dibatalkan.");
  auto b = COBA(pembayaran_utang(db, *v.utang_id));
  // Waiting vouchers count as spent, so several submitted together cannot exceed the bill. For a
  // bill of 10000000 with 6000000 paid and 1500000 in process, 2500000 is open; the half rupiah of
  // tolerance admits 2500000.50 and refuses 2500001.
  const double sisa = t.nilai - b.dibayar - b.proses;
  if (v.nilai > sisa + 0.5)
    return galat_bantu(isi_pesan("Melebihi sisa tagihan {}: sisa Rp {} (sudah dibayar Rp {}, sedang diproses Rp {}).",
                                 {t.nomor, format_rupiah(sisa), format_rupiah(b.dibayar), format_rupiah(b.proses)}));
  return {};
}

Bantu<void> jalan_keluar(Db& db, const json& args, Voucher& v) {
  v.kategori = COBA(teks_wajib(args, "kategori", "Kategori"));
  if (!ada_di_daftar(kategori_keluar(), v.kategori) || v.kategori == "borongan")
    return galat_bantu(
        "Kategori kas keluar tidak dikenal. (Upah dari bon upah dan borongan dari opname dibayar di menu "
        "Upah/Borongan.)");
  // The account is optional for an expense; rekening_pembayar accepts one as an argument when the
  // stored voucher has none.
  v.rekening_id = teks_terisi(args, "rekening_id");
  if (v.rekening_id) {
    auto rek = COBA(cek_rekening_aktif(db, *v.rekening_id));
    if (rek.jenis == "kas_kecil")
      return galat_bantu("Pengeluaran kas kecil dicatat sebagai bon oleh pemegangnya (menu Kas kecil).");
  }
  if (v.kategori == "utang") PASTIKAN(cek_sisa_tagihan(db, args, v));
  if (!v.proyek_id && (v.kategori == "utang" || v.kategori == "bahan_tunai" || v.kategori == "upah" ||
                       v.kategori == "kasbon"))
    return galat_bantu("Pilih proyeknya.");
  // A payable's payment may go without a description, as its `utang_id` already tells what it is
  // for.
  if (v.keterangan.empty() && v.kategori != "utang") return galat_bantu("Tulis keterangan pengeluaran.");
  v.status = "diajukan";
  return {};
}

HasilOperasi simpan(Db& db, const json& args) {
  Voucher v;
  v.id = COBA(teks_wajib(args, "id", "Nomor transaksi"));
  v.pembuat_id = teks_opsional(args, "_oleh_id").value_or("");
  v.proyek_id = teks_terisi(args, "proyek_id");
  // This precedes the other checks because the first send may have changed their outcome. If it
  // used up the last 500000 of a bill, a resend would otherwise be refused as exceeding the
  // remainder.
  if (auto sudah = COBA(cek_nomor_transaksi(db, v.id, v.pembuat_id, v.proyek_id))) return *sudah;
  v.arah = COBA(teks_wajib(args, "arah", "Jenis transaksi"));
  if (v.arah != "masuk" && v.arah != "keluar" && v.arah != "pindah")
    return galat_pesan("Jenis transaksi: masuk, keluar, atau pindah kas.");
  v.tanggal = COBA(ambil_tanggal(args, "tanggal", "Tanggal"));
  // Rounded to cents before the test, so an amount that rounds to nothing is
  // refused rather than booked as a numbered voucher of Rp 0.
  auto angka = angka_opsional(args, "nilai");
  // 0.004 becomes 0 and is refused; 0.006 becomes 0.01 and passes.
  if (angka) angka = std::round(*angka * 100) / 100;
  v.nilai = COBA(nilai_positif(angka));
  if (v.proyek_id && COBA(proyek_ada(db, *v.proyek_id)) == 0) return galat_pesan("Proyek tidak ditemukan.");
  v.item_id = teks_terisi(args, "item_id");
  if (v.item_id) {
    auto proyek = COBA(proyek_item(db, *v.item_id));
    if (!proyek || teks_opsional_beda(proyek, v.proyek_id)) return galat_pesan("Pekerjaan tidak ada di proyek ini.");
  }
  v.keterangan = teks_terisi(args, "keterangan").value_or("");
  v.pihak = teks_terisi(args, "pihak").value_or("");
  v.bukti = teks_terisi(args, "bukti").value_or("");
  v.pembuat = teks_opsional(args, "_oleh").value_or("");
  // Taken once, so a voucher paid at entry has the same time in `dibuat` and `bayar_waktu`.
  const std::string dibuat = waktu_teks();
  if (v.arah == "pindah") PASTIKAN(jalan_pindah(db, args, v));
  else if (v.arah == "masuk") PASTIKAN(jalan_masuk(db, args, v));
  else PASTIKAN(jalan_keluar(db, args, v));

  const bool dibayar = v.status == "dibayar";
  // Drawn after every check and just before the insert, because the next number is read from
  // stored rows: two draws with no insert between them would be equal. The year comes from the
  // voucher's date, so one dated 2025 joins the 2025 series whenever it is typed.
  const std::string nomor = dibayar ? COBA(nomor_kas_berikut(db, v.arah, v.tanggal)) : std::string();
  std::optional<std::string> bayar_oleh, bayar_waktu;
  if (dibayar) bayar_oleh = v.pembuat, bayar_waktu = dibuat;
  // The literal 'manual' sits between ?10 and ?11, so a column added here must keep columns,
  // placeholders and arguments in step.
  PASTIKAN(db.ubah(
      "INSERT INTO kas(id, nomor, arah, rekening_id, rekening_ke, tanggal, nilai, kategori, proyek_id, item_id, sumber,"
      " utang_id, pihak, keterangan, bukti, status, pembuat_id, pembuat, dibuat, bayar_oleh, bayar_waktu)"
      " VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,'manual',?11,?12,?13,?14,?15,?16,?17,?18,?19,?20)",
      v.id, nomor, v.arah, v.rekening_id, v.arah == "pindah" ? v.rekening_ke : std::nullopt, v.tanggal, v.nilai,
      v.kategori, v.proyek_id, v.item_id, v.utang_id, v.pihak, v.keterangan, v.bukti, v.status, v.pembuat_id,
      v.pembuat, dibuat, bayar_oleh, bayar_waktu));
  // The voucher is already written when `peringatan` is set.
  return json{{"id", v.id},
              {"status", v.status},
              {"nomor", nomor},
              {"peringatan", v.peringatan ? json(*v.peringatan) : json(nullptr)}};
}

}  // namespace

HasilOperasi kas_simpan(Db& db, const json& args) {
  return dalam_savepoint(db, [&] { return simpan(db, args); });
}

}  // namespace kestrova
