// The account record of every account list, the payer's balance check, and a user's petty cash in a project.
#include "inti/src/kas/rekening.hpp"

#include "inti/src/kas/kas.hpp"
#include "inti/src/kas/kas_nomor.hpp"
#include "inti/src/kas/saldo.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {


// Answers questions about accounts with read-only queries and shapes the rows into JSON, a list or
// a decision. daftar_rekening and cek_saldo_pembayar both take the balance from saldo_rekening, so
// the figure shown and the figure a payment is tested against agree. The petty cash queries return
// a project's list and the holder's own id in the shapes that pilih_kas_kecil decides on without
// touching the database. A failed read returns early as an error, which keeps it apart from an
// empty result.
Bantu<json> daftar_rekening(Db& db, std::string_view rekening_id, bool dengan_saldo) {
  auto st = COBA(db.siapkan(
      "SELECT r.id, r.nama, r.jenis, r.bank, r.nomor, r.proyek_id, r.pemegang_id, coalesce(u.nama, '') AS pemegang,"
      " r.saldo_awal, r.saldo_tanggal, r.aktif, coalesce(p.nama, '') AS proyek"
      " FROM rekening r LEFT JOIN pengguna u ON u.id = r.pemegang_id LEFT JOIN proyek p ON p.id = r.proyek_id"
      " WHERE r.id = ?1"));
  PASTIKAN(st.ikat(1, rekening_id));
  if (!COBA(st.langkah())) return std::unexpected(std::string("Rekening tidak ditemukan."));
  const KolomBernama k(st);
  auto teks = [&](const char* n) { return st.kolom_teks(k[n]); };
  // The index is kept because the column is read twice: a null counts as inactive, and so does a
  // number other than 1.
  const int aktif = k["aktif"];
  json r = {{"id", teks("id")},
            {"nama", teks("nama")},
            {"jenis", teks("jenis")},
            {"bank", teks("bank")},
            {"nomor", teks("nomor")},
            {"proyek_id", st.kolom_teks_atau_null(k["proyek_id"])},
            {"pemegang_id", st.kolom_teks_atau_null(k["pemegang_id"])},
            {"pemegang", teks("pemegang")},
            {"saldo_tanggal", st.kolom_teks_atau_null(k["saldo_tanggal"])},
            {"aktif", !st.kolom_null(aktif) && st.kolom_int(aktif) == 1},
            {"proyek", teks("proyek")}};
  // The opening balance is left out together with the balance, so a caller without the balance
  // right gets no money figure. Only this branch pays for the extra saldo_rekening call.
  if (dengan_saldo) {
    r["saldo_awal"] = angka_json(st.kolom_real(k["saldo_awal"]));
    r["saldo"] = angka_json(COBA(saldo_rekening(db, rekening_id)));
  }
  return r;
}

Bantu<std::optional<std::unordered_set<std::string>>> rekening_proyek_lain(Db& db, const json& args) {
  auto it = args.is_object() ? args.find("_proyek_boleh") : args.end();
  // No list means no restriction, which differs from an empty list: `[]` goes on and returns every
  // account that has a project.
  if (it == args.end() || !it->is_array()) return std::nullopt;
  std::unordered_set<std::string> boleh;
  for (auto& p : kumpulkan_teks_json(*it)) boleh.insert(std::move(p));
  std::unordered_set<std::string> lain;
  // Accounts without a project, such as a bank account, never enter the set, so a caller who
  // filters by it keeps them.
  auto st = COBA(db.siapkan("SELECT id, proyek_id FROM rekening WHERE proyek_id IS NOT NULL"));
  // With `p1` allowed, an account of `p1` is skipped and one of `p2` is inserted.
  while (COBA(st.langkah()))
    if (!boleh.contains(st.kolom_teks(1))) lain.insert(st.kolom_teks(0));
  return lain;
}

Bantu<std::optional<std::string>> cek_saldo_pembayar(Db& db, std::string_view rekening_id, double nilai) {
  // Runs first so that a closed account fails whatever its balance; the record also gives the type
  // that decides below between warning and refusal.
  auto rek = COBA(cek_rekening_aktif(db, rekening_id));
  const double saldo = COBA(saldo_rekening(db, rekening_id));
  // At a balance of 100000 a payment of 100000.5 still passes and 100000.6 does not. The empty
  // optional means there is nothing to say.
  if (nilai <= saldo + 0.5) return std::optional<std::string>{};
  auto nama = COBA(db.nilai<std::string>("SELECT nama FROM rekening WHERE id = ?1", rekening_id)).value_or("");
  // The warning travels as a successful value, so a caller that looks only for an error would drop
  // it.
  if (rek.jenis == "bank")
    return std::optional<std::string>{
        isi_pesan("Saldo {} tercatat {} — setelah transaksi ini minus. Periksa saldo awal atau transaksi yang "
                  "belum dicatat.",
                  {nama, teks_rupiah(saldo)})};
  // The amount asked is rounded for display, so 100000.6 reads as Rp 100.001. teks_rupiah brings
  // its own "Rp", format_rupiah does not.
  return std::unexpected(isi_pesan(
      "Saldo {} hanya {} (kurang dari Rp {}). Kas fisik tidak bisa minus: isi dulu lewat \"Pindah kas\", atau "
      "periksa saldo awal.",
      {nama, teks_rupiah(saldo), format_rupiah(nilai)}));
}

Bantu<std::optional<std::string>> rekening_kas_kecil_pemegang(Db& db, std::string_view proyek_id,
                                                              std::string_view pengguna_id) {
  // The query sets no order, so it relies on a user holding at most one active petty cash per
  // project, the rule checked when accounts are saved.
  return db.nilai<std::string>(
      "SELECT id FROM rekening WHERE jenis = 'kas_kecil' AND proyek_id = ?1 AND pemegang_id = ?2 AND aktif = 1",
      proyek_id, pengguna_id);
}

Bantu<bool> bon_kas_kecil_pemegang(Db& db, std::string_view kas_id, std::string_view pengguna_id) {
  // The account and the voucher must name the same project; two null projects do not match in SQL.
  // Closing the account ends this access too.
  auto ada = COBA(db.nilai<int64_t>(
      "SELECT EXISTS (SELECT 1 FROM kas k JOIN rekening r ON r.id = k.rekening_id WHERE k.id = ?1"
      " AND k.sumber = 'bon_kk' AND r.jenis = 'kas_kecil' AND r.proyek_id = k.proyek_id AND r.pemegang_id = ?2"
      " AND r.aktif = 1)",
      kas_id, pengguna_id));
  return ada.value_or(0) != 0;
}

Bantu<std::vector<KasKecil>> kas_kecil_proyek(Db& db, std::string_view proyek_id) {
  // The columns are read by position into KasKecil, so their order here must follow its fields.
  auto st = COBA(db.siapkan(
      "SELECT r.id, r.nama, coalesce(p.nama,'') FROM rekening r LEFT JOIN pengguna p ON p.id = r.pemegang_id"
      " WHERE r.jenis = 'kas_kecil' AND r.proyek_id = ?1 AND r.aktif = 1 ORDER BY r.dibuat"));
  PASTIKAN(st.ikat(1, proyek_id));
  std::vector<KasKecil> hasil;
  while (COBA(st.langkah())) hasil.push_back({st.kolom_teks(0), st.kolom_teks(1), st.kolom_teks(2)});
  return hasil;
}

std::optional<std::string> pilih_kas_kecil(const std::optional<std::string>& diminta,
                                           const std::vector<KasKecil>& daftar,
                                           const std::optional<std::string>& milik_sendiri, const json& args) {
  if (!diminta) return std::nullopt;
  bool terdaftar = false;
  // An id outside the given list is refused before `_boleh_kas` is read, so that flag cannot open
  // a petty cash of another project.
  for (const auto& k : daftar) terdaftar = terdaftar || k.id == *diminta;
  if (!terdaftar) return std::nullopt;
  if (!milik_sendiri || *milik_sendiri == *diminta) return diminta;
  if (boolean_opsional(args, "_boleh_kas").value_or(false)) return diminta;
  return std::nullopt;
}

json json_daftar_kas_kecil(const std::vector<KasKecil>& daftar) {
  // Starts as an array so that an empty list gives `[]` and not null.
  json hasil = json::array();
  for (const auto& k : daftar) hasil.push_back({{"id", k.id}, {"nama", k.nama}, {"pemegang", k.pemegang}});
  return hasil;
}

json ringkas_kas_kecil(const json& jawaban) {
  if (!jawaban.is_object()) return nullptr;
  auto rek = jawaban.find("rekening");
  if (rek == jawaban.end() || !rek->is_object()) return nullptr;
  // The lookup is guarded because `[]` on a const json object with a missing key is undefined; a
  // missing field becomes null, so the result has the same four keys whenever an account is
  // present.
  auto salin = [&](const char* k) { return rek->contains(k) ? (*rek)[k] : json(nullptr); };
  return {{"nama", salin("nama")},
          {"pemegang", salin("pemegang")},
          {"saldo", salin("saldo")},
          {"menunggu", jawaban.contains("menunggu") ? jawaban["menunggu"] : json(nullptr)}};
}

Bantu<int64_t> hitung_kas_tanpa_rekening(Db& db, std::string_view proyek_id) {
  auto n = COBA(db.nilai<int64_t>(
      "SELECT count(*) FROM kas WHERE proyek_id = ?1 AND rekening_id IS NULL AND status = 'dibayar'", proyek_id));
  return n.value_or(0);
}

}  // namespace kestrova
