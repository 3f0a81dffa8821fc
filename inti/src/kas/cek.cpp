// The small checks the cash, petty-cash and account operations share, each giving a value or a refusal.
#include "inti/src/kas/cek.hpp"

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/operasi.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

// These helpers keep absence and refusal apart: an empty optional says there was nothing to find
// and leaves the decision to the caller, while the error side of Bantu carries a refusal or a
// failed query outward through COBA and PASTIKAN. The row checks prepare, bind, step once and copy
// the columns out, so nothing of the statement outlives the call. No state is kept between calls
// and no transaction is opened here; a check and the write that relies on it are grouped by the
// caller, as kas_simpan does with its savepoint.
std::optional<std::string> teks_terisi(const json& args, std::string_view kunci) {
  auto t = teks_opsional(args, kunci);
  if (!t) return std::nullopt;
  std::string_view p = pangkas(*t);
  if (p.empty()) return std::nullopt;
  return std::string(p);
}

Bantu<double> nilai_positif(std::optional<double> angka) {
  // The negated comparison also refuses NaN, for which every comparison is false; `*angka <= 0`
  // would let it through.
  if (!angka || !(*angka > 0)) return std::unexpected(std::string("Nilai harus angka lebih dari 0 (Rp)."));
  return *angka;
}

Bantu<double> saldo_awal_angka(std::optional<double> angka) {
  // Only a missing number is refused, so an account may open at 0 or below it.
  if (!angka) return std::unexpected(std::string("Saldo awal harus angka (Rp)."));
  return *angka;
}

Bantu<int64_t> tanggal_saldo_awal(std::optional<int64_t> hari) {
  if (!hari) return std::unexpected(std::string("Tanggal saldo awal tidak valid."));
  return *hari;
}

Bantu<std::optional<json>> cek_nomor_transaksi(Db& db, std::string_view id, std::string_view oleh_id,
                                                const std::optional<std::string>& proyek_id) {
  if (!id_sah(id)) return std::unexpected(std::string("Nomor transaksi tidak valid."));
  auto st = COBA(db.siapkan("SELECT pembuat_id, proyek_id FROM kas WHERE id = ?1"));
  PASTIKAN(st.ikat(1, id));
  // The ordinary first send: success outside, an empty optional inside.
  if (!COBA(st.langkah())) return std::optional<json>{};
  std::optional<std::string> proyek_lama;
  if (!st.kolom_null(1)) proyek_lama = st.kolom_teks(1);
  // Owner and project must both match. If user A stored this id for project P1, A resending for P1
  // gets the finished reply; A sending it for P2, or user B for P1, is refused. Amount and text
  // are not compared.
  if (st.kolom_teks(0) != oleh_id || teks_opsional_beda(proyek_lama, proyek_id))
    return std::unexpected(std::string("Nomor transaksi sudah dipakai."));
  return std::optional<json>{json{{"id", std::string(id)}, {"sudah", true}}};
}

Bantu<int64_t> foto_kas_ada(Db& db, std::string_view foto_id) {
  // An aggregate gives one row even when nothing matches, so the fallback to 0 only unwraps the
  // optional.
  return COBA(db.nilai<int64_t>("SELECT count(*) FROM kas_foto WHERE id = ?1", foto_id)).value_or(0);
}

Bantu<std::string> rekening_pembayar(const std::optional<std::string>& argumen, const json& kas) {
  if (argumen) return *argumen;
  auto it = kas.is_object() ? kas.find("rekening_id") : kas.end();
  // A voucher submitted without an account holds no text here and falls through to the refusal.
  if (kas.is_object() && it != kas.end() && it->is_string()) return it->get<std::string>();
  return std::unexpected(std::string("Pilih rekening pembayar."));
}

Bantu<std::optional<RekeningLama>> jenis_rekening_lama(Db& db, std::string_view rekening_id) {
  // There is no filter on `aktif`, so a deactivated account is found too, unlike in
  // cek_rekening_aktif.
  auto st = COBA(db.siapkan("SELECT jenis, proyek_id FROM rekening WHERE id = ?1"));
  PASTIKAN(st.ikat(1, rekening_id));
  if (!COBA(st.langkah())) return std::optional<RekeningLama>{};
  RekeningLama r{st.kolom_teks(0), std::nullopt};
  if (!st.kolom_null(1)) r.proyek_id = st.kolom_teks(1);
  return std::optional<RekeningLama>{std::move(r)};
}

Bantu<int64_t> pengguna_aktif(Db& db, std::string_view pengguna_id) {
  return COBA(db.nilai<int64_t>("SELECT count(*) FROM pengguna WHERE id = ?1 AND aktif = 1", pengguna_id))
      .value_or(0);
}

Bantu<int64_t> kas_kecil_ganda(Db& db, std::string_view proyek_id, std::string_view rekening_id,
                               std::string_view pemegang_id) {
  // Leaving out ?2 keeps an account that is saved again from counting as its own duplicate. The
  // placeholders are numbered, so the arguments follow ?1, ?2, ?3 and not their order in the text.
  return COBA(db.nilai<int64_t>("SELECT count(*) FROM rekening WHERE jenis = 'kas_kecil' AND proyek_id = ?1"
                                " AND pemegang_id = ?3 AND aktif = 1 AND id != ?2",
                                proyek_id, rekening_id, pemegang_id))
      .value_or(0);
}

Bantu<std::string> wajib_pemegang_kas_kecil(const std::optional<std::string>& rekening_id) {
  if (!rekening_id) return std::unexpected(std::string("Anda bukan pemegang kas kecil proyek ini."));
  return *rekening_id;
}

Bantu<BonDiperbaiki> bon_kk_diperbaiki(Db& db, std::string_view bon_id) {
  // The id of a voucher from another source gets the same "not found". The status is returned, not
  // tested.
  auto st = COBA(db.siapkan("SELECT status, rekening_id, ganti_id FROM kas WHERE id = ?1 AND sumber = 'bon_kk'"));
  PASTIKAN(st.ikat(1, bon_id));
  if (!COBA(st.langkah())) return std::unexpected(std::string("Bon yang diperbaiki tidak ditemukan."));
  BonDiperbaiki b{st.kolom_teks(0), std::nullopt, std::nullopt};
  if (!st.kolom_null(1)) b.rekening_id = st.kolom_teks(1);
  if (!st.kolom_null(2)) b.ganti_id = st.kolom_teks(2);
  return b;
}

Bantu<double> bon_kk_menunggu(Db& db, std::string_view rekening_id) {
  // In whole sen, as the balance it is set against.
  return JumlahSen::ke_angka(
      COBA(db.nilai<int64_t>("SELECT coalesce(sum(CAST(round(nilai * 100) AS INTEGER)),0) FROM kas"
                             " WHERE rekening_id = ?1 AND sumber = 'bon_kk' AND status = 'diajukan'",
                             rekening_id))
          .value_or(0));
}

std::optional<std::string> peringatan_bon_menunggu(bool peringatkan, double saldo) {
  // The caller has already made the comparison; `saldo` only fills in the message.
  if (!peringatkan) return std::nullopt;
  return isi_pesan("Bon menunggu melebihi saldo kas kecil (Rp {}). Minta keuangan mengisi ulang kas kecil.",
                   {format_rupiah(saldo)});
}

Bantu<int64_t> proyek_ada(Db& db, std::string_view proyek_id) {
  return COBA(db.nilai<int64_t>("SELECT count(*) FROM proyek WHERE id = ?1", proyek_id)).value_or(0);
}

Bantu<std::optional<std::string>> proyek_item(Db& db, std::string_view item_id) {
  return db.nilai<std::string>("SELECT proyek_id FROM item WHERE id = ?1", item_id);
}

Bantu<TagihanDibayar> tagihan_dibayar(Db& db, std::string_view utang_id) {
  // A cancelled payable is returned like an active one; cek_sisa_tagihan tests the status.
  auto st = COBA(db.siapkan("SELECT proyek_id, nilai, status, nomor FROM utang WHERE id = ?1"));
  PASTIKAN(st.ikat(1, utang_id));
  if (!COBA(st.langkah())) return std::unexpected(std::string("Tagihan tidak ditemukan."));
  return TagihanDibayar{st.kolom_teks(0), st.kolom_real(1), st.kolom_teks(2), st.kolom_teks(3)};
}

Bantu<std::string> status_utang(Db& db, std::string_view utang_id) {
  auto s = COBA(db.nilai<std::string>("SELECT status FROM utang WHERE id = ?1", utang_id));
  if (!s) return std::unexpected(galat_tidak_ada("tagihan tidak ada"));
  return *s;
}

Bantu<BayarUtang> pembayaran_utang(Db& db, std::string_view utang_id) {
  BayarUtang b;
  // With payments of 300000 and 200000, the second reversed, the second drops out by its
  // `ganti_id` and the reversal row by its `sumber`, leaving 300000.
  b.dibayar = COBA(db.nilai<double>("SELECT coalesce(sum(nilai), 0) FROM kas WHERE utang_id = ?1"
                                    " AND status = 'dibayar' AND ganti_id IS NULL AND sumber != 'balik'",
                                    utang_id))
                  .value_or(0);
  // Kept apart from `dibayar` because cek_sisa_tagihan subtracts both and names both in its
  // refusal. The statuses do not overlap, so no row counts twice.
  b.proses = COBA(db.nilai<double>("SELECT coalesce(sum(nilai), 0) FROM kas WHERE utang_id = ?1"
                                   " AND status IN ('diajukan','disetujui')",
                                   utang_id))
                 .value_or(0);
  return b;
}

}  // namespace kestrova
