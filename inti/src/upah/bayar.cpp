// Paying an approved wage voucher or piecework claim: one paid outgoing row
// of the cash book, numbered in the cash book's own BKK sequence.
#include <string>

#include "inti/src/kas/kas_nomor.hpp"
#include "inti/src/kas/saldo.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/upah/upah.hpp"

namespace kestrova {

namespace {

// The id of the record's payment row. The first payment is "kb-" and the
// record id; a payment after a reversal needs another id, one that differs
// within the first 60 characters, since the reversal's mirror row is named
// by those: "kb2-", "kb3-" … and the start of the record id.
Bantu<std::string> id_baris_bayar(Db& db, std::string_view ref_id) {
  for (int n = 1;; ++n) {
    std::string awal = n == 1 ? "kb-" : "kb" + std::to_string(n) + "-";
    std::string id = awal + std::string(ref_id.substr(0, 61 - awal.size()));
    auto ada = COBA(db.nilai<int64_t>("SELECT count(*) FROM kas WHERE id = ?1", id));
    if (ada.value_or(0) == 0) return id;
  }
}

}  // namespace

Persetujuan persetujuan_rekaman(const json& r) {
  auto teks = [&](const char* k) {
    auto it = r.is_object() ? r.find(k) : r.end();
    return r.is_object() && it != r.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  return {teks("setuju_oleh"), teks("setuju_waktu")};
}

Bantu<HasilBayar> bayar_dari_rekening(Db& db, const json& args, std::string_view proyek_id,
                                      std::string_view sumber, std::string_view ref_id, std::string_view kategori,
                                      double nilai, std::string_view keterangan, std::string_view pihak,
                                      const Persetujuan& setuju) {
  auto rekening_id = COBA(teks_wajib(args, "rekening_id", "Dibayar dari rekening"));
  auto rek = cek_rekening_aktif(db, rekening_id);
  if (!rek) {
    if (gagal_sistem(rek.error())) return std::unexpected(rek.error());
    return galat_bantu("Rekening tidak ditemukan atau nonaktif.");
  }
  const bool boleh_kas = args.is_object() && args.value("_boleh_kas", json()) == json(true);
  const auto oleh_id = teks_opsional(args, "_oleh_id");
  if (rek->jenis != "kas_kecil") {
    if (!boleh_kas)
      return galat_bantu(
          "Pembayaran dari bank / kas kantor dicatat oleh keuangan (hak isi \"Kas, utang pemasok, pembayaran\").");
  } else {
    if (!rek->proyek_id || *rek->proyek_id != proyek_id) return galat_bantu("Kas kecil itu milik proyek lain.");
    if (rek->pemegang_id != oleh_id && !boleh_kas)
      return galat_bantu("Hanya pemegang kas kecil yang membayar dari kas kecil.");
  }
  auto tanggal = COBA(ambil_tanggal(args, "tanggal", "Tanggal dibayar"));

  HasilBayar hasil;
  const double saldo = COBA(saldo_rekening(db, rekening_id));
  if (nilai > saldo + 0.5) {
    if (rek->jenis == "bank")
      hasil.peringatan = isi_pesan("Saldo bank tercatat {} — setelah pembayaran ini minus.", {teks_rupiah(saldo)});
    else
      return galat_bantu(isi_pesan(
          "Saldo rekening hanya {} (kurang dari Rp {}). Kas fisik tidak bisa minus: isi dulu lewat Pindah kas.",
          {teks_rupiah(saldo), format_rupiah(nilai)}));
  }
  // A payment still standing (paid, not reversed) blocks another; a
  // reversed one lets the record be paid again.
  auto hidup = COBA(db.nilai<int64_t>(
      "SELECT count(*) FROM kas WHERE sumber = ?1 AND ref_id = ?2 AND status = 'dibayar' AND ganti_id IS NULL",
      sumber, ref_id));
  if (hidup.value_or(0) > 0) return galat_bantu("Sudah tercatat dibayar.");
  hasil.kas_id = COBA(id_baris_bayar(db, ref_id));
  auto nomor = COBA(nomor_kas_berikut(db, "keluar", tanggal));

  const std::string oleh = teks_opsional(args, "_oleh").value_or("");
  const std::string bukti = salin_teks_rapi(teks_opsional(args, "bukti")).value_or("");
  const std::string kini = waktu_teks();
  const bool ada_setuju = !setuju.oleh.empty();
  PASTIKAN(db.ubah(
      "INSERT INTO kas(id, nomor, arah, rekening_id, tanggal, nilai, kategori, proyek_id, sumber, ref_id, pihak, "
      "keterangan, bukti, status, pembuat_id, pembuat, dibuat, setuju_oleh, setuju_waktu, bayar_oleh, bayar_waktu) "
      "VALUES (?1, ?2, 'keluar', ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, 'dibayar', ?13, ?14, ?15, ?16, ?17, ?14, "
      "?15)",
      hasil.kas_id, nomor, rekening_id, tanggal, nilai, kategori, proyek_id, sumber, ref_id, pihak, keterangan, bukti,
      oleh_id.value_or(""), oleh, kini, ada_setuju ? setuju.oleh : oleh,
      ada_setuju && !setuju.waktu.empty() ? setuju.waktu : kini));
  return hasil;
}

}  // namespace kestrova
