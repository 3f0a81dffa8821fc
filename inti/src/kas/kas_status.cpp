// Moving a voucher through its statuses: approval, rejection, cancellation,
// payment, the account of a bill receipt, and reversal by a mirror voucher.
#include <utility>

#include "inti/src/kas/kas_nomor.hpp"
#include "inti/src/kas/rekening.hpp"
#include "inti/src/kas/saldo.hpp"
#include "inti/src/kas/cek.hpp"
#include "inti/src/kas/kas.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {


// Carries one action from ubah_status into the single step function chosen for it, and brings a
// warning back for the reply in peringatan. Both args and v are references, so a Langkah must not
// outlive the caller's json. The time is taken once, so each column stamped in one step agrees.
struct Langkah {
  const json& args;
  const json& v;  // the voucher before the change
  std::string id, aksi, catatan, nama, oleh_id, sekarang;
  std::optional<std::string> peringatan;
};

// The table of allowed moves. A status without a row here, such as ditolak, is final, and an
// unknown action is false everywhere. The last else in ubah_status relies on that: it runs balik
// for whatever is left.
bool boleh(std::string_view aksi, std::string_view status) {
  if (status == "diajukan") return aksi == "setujui" || aksi == "tolak" || aksi == "batal";
  if (status == "disetujui") return aksi == "batal" || aksi == "bayar";
  if (status == "dibayar") return aksi == "rekening" || aksi == "balik";
  return false;
}

// A missing key, a null and a non-string all give nullopt, which keeps "no value" apart from an
// empty string.
std::optional<std::string> teks_atau_none(const json& v, const char* k) {
  auto it = v.find(k);
  if (it == v.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// An ordinary voucher only becomes disetujui and gets no number until bayar; a bon_kk goes
// straight to dibayar.
Bantu<void> setujui(Db& db, Langkah& l) {
  if (teks_di(l.v, "sumber") != "bon_kk")
    return db.ubah("UPDATE kas SET status = 'disetujui', setuju_oleh = ?2, setuju_waktu = ?3, status_catatan = ?4"
                   " WHERE id = ?1",
                   l.id, l.nama, l.sekarang, l.catatan);
  // A petty-cash bon was spent already: approving it pays it from its own
  // account, whatever the balance, and says when the petty cash went short.
  const std::string nomor = COBA(nomor_kas_berikut(db, "keluar", teks_di(l.v, "tanggal")));
  PASTIKAN(db.ubah("UPDATE kas SET status = 'dibayar', nomor = ?2, setuju_oleh = ?3, setuju_waktu = ?4,"
                   " bayar_oleh = ?3, bayar_waktu = ?4, status_catatan = ?5 WHERE id = ?1",
                   l.id, nomor, l.nama, l.sekarang, l.catatan));
  // Read after the update, so the balance already counts this bon: 100,000 held less a bon of
  // 300,000 gives -200,000, shown as 200.000.
  const double saldo = COBA(saldo_rekening(db, teks_di(l.v, "rekening_id")));
  // Half a rupiah is tolerated as rounding: -0.40 gives no warning, -0.60 does.
  if (saldo < -0.5)
    l.peringatan = isi_pesan("Saldo kas kecil sekarang minus Rp {} — perlu diisi ulang.", {format_rupiah(-saldo)});
  return {};
}

// A refusal fills the same setuju_oleh and setuju_waktu columns as an approval; the status tells
// which it was.
Bantu<void> tolak(Db& db, Langkah& l) {
  if (l.catatan.empty()) return galat_bantu("Tulis alasan penolakan.");
  return db.ubah("UPDATE kas SET status = 'ditolak', status_catatan = ?2, setuju_oleh = ?3, setuju_waktu = ?4"
                 " WHERE id = ?1",
                 l.id, isi_pesan("Ditolak {}: {}", {l.nama, l.catatan}), l.nama, l.sekarang);
}

// Ends in ditolak like tolak, so only the note's first word tells them apart. The setuju columns
// are left alone, since the voucher may already have been approved.
Bantu<void> batal(Db& db, Langkah& l) {
  if (l.catatan.empty()) return galat_bantu("Tulis alasan pembatalan.");
  return db.ubah("UPDATE kas SET status = 'ditolak', status_catatan = ?2 WHERE id = ?1", l.id,
                 isi_pesan("Dibatalkan {}: {}", {l.nama, l.catatan}));
}

Bantu<void> bayar(Db& db, Langkah& l) {
  // An account given with the action comes first; when it is blank the voucher's own is used.
  const std::string rekening = COBA(rekening_pembayar(teks_terisi(l.args, "rekening_id"), l.v));
  auto rek = COBA(cek_rekening_aktif(db, rekening));
  if (rek.jenis == "kas_kecil")
    return galat_bantu("Pembayaran tagihan dari bank / kas kantor (kas kecil hanya untuk bon lapangan).");
  const std::string tanggal = COBA(ambil_tanggal(l.args, "tanggal", "Tanggal dibayar"));
  const double nilai = l.v["nilai"].is_number() ? l.v["nilai"].get<double>() : 0;
  // A short balance either stops the payment here or only leaves a warning, depending on the
  // account.
  l.peringatan = COBA(cek_saldo_pembayar(db, rekening, nilai));
  // The payable can be cancelled between approval and payment, so its status is read again before
  // a number is drawn.
  if (auto utang_id = teks_atau_none(l.v, "utang_id"))
    if (COBA(status_utang(db, *utang_id)) != "aktif")
      return galat_bantu("Tagihan sudah dibatalkan; batalkan pengajuan ini.");
  // Numbered by the payment date, not the submission's: submitted in December 2025 and paid in
  // June 2026, it gets a 2026 number.
  const std::string nomor = COBA(nomor_kas_berikut(db, "keluar", tanggal));
  auto bukti_arg = teks_opsional(l.args, "bukti");
  const std::string bukti(pangkas(bukti_arg ? *bukti_arg : teks_di(l.v, "bukti")));
  return db.ubah("UPDATE kas SET status = 'dibayar', rekening_id = ?2, tanggal = ?3, bukti = ?4, nomor = ?5,"
                 " bayar_oleh = ?6, bayar_waktu = ?7 WHERE id = ?1",
                 l.id, rekening, tanggal, bukti, nomor, l.nama, l.sekarang);
}

Bantu<void> ganti_rekening(Db& db, Langkah& l) {
  if (teks_di(l.v, "sumber") != "termin")
    return galat_bantu("Ubah rekening hanya untuk kas masuk termin. Transaksi lain: balik lalu catat ulang.");
  const std::string rekening = COBA(teks_wajib(l.args, "rekening_id", "Rekening"));
  auto rek = COBA(cek_rekening_aktif(db, rekening));
  if (rek.jenis == "kas_kecil") return galat_bantu("Pembayaran termin masuk ke bank / kas kantor.");
  // A number once given is kept, so moving the receipt to another account again does not use up a
  // second one.
  std::string nomor = teks_di(l.v, "nomor");
  if (nomor.empty()) nomor = COBA(nomor_kas_berikut(db, "masuk", teks_di(l.v, "tanggal")));
  return db.ubah("UPDATE kas SET rekening_id = ?2, nomor = ?3 WHERE id = ?1", l.id, rekening, nomor);
}

// Nothing is deleted: a second paid voucher of the same amount runs the other way, and the two
// point at each other through ganti_id and balik_dari. The balance is not tested, so an account
// may go negative.
Bantu<void> balik(Db& db, Langkah& l) {
  if (l.catatan.empty()) return galat_bantu("Tulis alasan pembalikan (tercatat).");
  if (l.v["ganti_id"].is_string()) return galat_bantu("Transaksi ini sudah dibalik.");
  const std::string sumber = teks_di(l.v, "sumber");
  if (sumber == "balik")
    return galat_bantu("Transaksi pembalik tidak bisa dibalik lagi; catat transaksi baru yang benar.");
  if (sumber == "termin")
    return galat_bantu(
        "Kas masuk dari termin mengikuti tab Termin. Bila rekeningnya salah, pakai \"Ubah rekening\".");
  // Income and expense keep their account and swap direction. A transfer stays a transfer and
  // swaps its two accounts: exchange puts the old source in ke and the old destination in dari.
  const std::string arah = teks_di(l.v, "arah");
  std::string arah_cermin = "pindah";
  std::optional<std::string> dari = teks_atau_none(l.v, "rekening_id"), ke;
  if (arah == "masuk") arah_cermin = "keluar";
  else if (arah == "keluar") arah_cermin = "masuk";
  else ke = std::exchange(dari, teks_atau_none(l.v, "rekening_ke"));
  // Cutting at 60 bounds the new id: one of 64 characters gives 60 + 2 = 62.
  const std::string cermin = l.id.substr(0, 60) + "-b";
  // The mirror is dated and numbered today, so the original's day keeps its figures.
  const std::string hari = tanggal_dari_hari(hari_ini());
  const std::string nomor = COBA(nomor_kas_berikut(db, arah_cermin, hari));
  PASTIKAN(db.ubah(
      "INSERT INTO kas(id, nomor, arah, rekening_id, rekening_ke, tanggal, nilai, kategori, proyek_id, item_id,"
      " sumber, ref_id, pihak, keterangan, status, pembuat_id, pembuat, dibuat, bayar_oleh, bayar_waktu, balik_dari)"
      " VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,'balik',?11,?12,?13,'dibayar',?14,?15,?16,?15,?16,?17)",
      cermin, nomor, arah_cermin, dari, ke, hari, l.v["nilai"], teks_di(l.v, "kategori"),
      teks_atau_none(l.v, "proyek_id"), teks_atau_none(l.v, "item_id"), teks_atau_none(l.v, "ref_id"),
      teks_atau_none(l.v, "pihak"), isi_pesan("Pembalik {}: {}", {teks_di(l.v, "nomor"), l.catatan}), l.oleh_id,
      l.nama, l.sekarang, l.id));
  PASTIKAN(db.ubah("UPDATE kas SET ganti_id = ?2, status_catatan = ?3 WHERE id = ?1", l.id, cermin,
                   isi_pesan("Dibalik {}: {}", {l.nama, l.catatan})));
  // A reversed wage or piecework payment puts its record back to approved
  // and unpaid, so it can be paid again.
  auto ref = teks_atau_none(l.v, "ref_id");
  if (sumber == "bon_upah")
    PASTIKAN(db.ubah("UPDATE bon_upah SET status = 'disetujui', kas_id = NULL WHERE id = ?1", ref));
  else if (sumber == "borongan")
    PASTIKAN(db.ubah("UPDATE opname_bor SET status = 'disetujui' WHERE id = ?1", ref));
  return {};
}

HasilOperasi ubah_status(Db& db, const json& args) {
  const std::string id = COBA(teks_wajib(args, "id", "Transaksi"));
  const std::string aksi = COBA(teks_wajib(args, "aksi", "Aksi"));
  const json v = COBA(baca_kas(db, id));
  const std::string status = teks_di(v, "status");
  Langkah l{args, v, id, aksi, std::string(pangkas(teks_opsional(args, "catatan").value_or(""))),
            teks_opsional(args, "_oleh").value_or(""), teks_opsional(args, "_oleh_id").value_or(""), waktu_teks(),
            std::nullopt};
  if (!boleh(aksi, status))
    return galat_pesan(isi_pesan("Aksi \"{}\" tidak bisa untuk transaksi berstatus {}.", {aksi, status}));
  if (aksi == "setujui") PASTIKAN(setujui(db, l));
  else if (aksi == "tolak") PASTIKAN(tolak(db, l));
  else if (aksi == "batal") PASTIKAN(batal(db, l));
  else if (aksi == "bayar") PASTIKAN(bayar(db, l));
  else if (aksi == "rekening") PASTIKAN(ganti_rekening(db, l));
  else PASTIKAN(balik(db, l));
  // Read again because the result depends on more than the action: setujui may end in disetujui or
  // dibayar, and balik leaves the original at dibayar.
  const json baru = COBA(baca_kas(db, id));
  return json{{"status", baru["status"]}, {"peringatan", l.peringatan ? json(*l.peringatan) : json(nullptr)}};
}

}  // namespace

// One savepoint spans the whole action, as balik alone makes up to three writes that belong
// together.
HasilOperasi kas_status(Db& db, const json& args) {
  return dalam_savepoint(db, [&] { return ubah_status(db, args); });
}

}  // namespace kestrova
