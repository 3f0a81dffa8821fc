// Listing and saving the cash and bank accounts.
#include <cmath>

#include "inti/src/kas/kas.hpp"
#include "inti/src/kas/rekening.hpp"
#include "inti/src/kas/saldo.hpp"
#include "inti/src/kas/cek.hpp"
#include "inti/src/keuangan/keuangan.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/pengguna.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

// The opening balance: absent, null or blank is 0; anything else must read
// as a number.
Bantu<double> baca_saldo_awal(const json& args) {
  if (!args.is_object() || !args.contains("saldo_awal") || json_kosong(args["saldo_awal"])) return 0.0;
  const json& v = args["saldo_awal"];
  // Missing values have already returned 0, so an empty optional here stands for a value that was
  // sent but does not read as a number.
  return saldo_awal_angka(apakah_angka(v) ? angka_opsional(args, "saldo_awal") : std::nullopt);
}

}  // namespace

// Reads the ids in display order (active first, then banks, office cash and the rest, by name) and
// builds each record through daftar_rekening. _tanpa_saldo asks for the short reply, without
// balances and users.
HasilOperasi kas_rekening(Db& db, const json& args) {
  const bool tanpa_saldo = boolean_opsional(args, "_tanpa_saldo").value_or(false);
  auto proyek_id = teks_opsional(args, "proyek_id");
  auto st = COBA(db.siapkan("SELECT id FROM rekening ORDER BY aktif DESC,"
                            " CASE jenis WHEN 'bank' THEN 0 WHEN 'kas' THEN 1 ELSE 2 END, nama"));
  const auto lain = COBA(rekening_proyek_lain(db, args));
  std::vector<std::string> ids;
  // When lain has a value it holds ids to leave out; without one every account goes on.
  while (COBA(st.langkah()))
    if (!lain || !lain->contains(st.kolom_teks(0))) ids.push_back(st.kolom_teks(0));
  json rekening = json::array();
  for (const auto& id : ids) {
    json r = COBA(daftar_rekening(db, id, !tanpa_saldo));
    // The project filter touches petty cash only: with proyek_id p1, the petty cash of p2 is
    // dropped while banks and office cash stay in the list.
    if (proyek_id && r["jenis"] == "kas_kecil" && !(r["proyek_id"].is_string() && r["proyek_id"] == *proyek_id))
      continue;
    rekening.push_back(std::move(r));
  }
  json pengguna = json::array();
  if (!tanpa_saldo)
    pengguna = COBA(db.semua("SELECT id, nama FROM pengguna WHERE aktif = 1 ORDER BY nama"));
  return json{{"rekening", std::move(rekening)}, {"pengguna", std::move(pengguna)}};
}

// Creates the account or, when the id exists, updates it. The checks all come before the single
// write at the end, so a refused call leaves the row as it was.
HasilOperasi kas_rekening_simpan(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Nomor rekening"));
  if (!id_sah(id)) return galat_pesan("Nomor rekening tidak valid.");
  auto nama = COBA(teks_wajib(args, "nama", "Nama rekening"));
  auto jenis = COBA(teks_wajib(args, "jenis", "Jenis rekening"));
  if (jenis != "kas" && jenis != "bank" && jenis != "kas_kecil")
    return galat_pesan("Jenis rekening: kas kantor, bank, atau kas kecil proyek.");
  auto lama = COBA(jenis_rekening_lama(db, id));
  // An omitted flag counts as active, on an edit too.
  const bool aktif = boolean_opsional(args, "aktif").value_or(true);

  // Both stay empty for office cash and banks, so saving one of those stores no project or holder
  // even if the caller sent them.
  std::optional<std::string> proyek_id, pemegang_id;
  if (jenis == "kas_kecil") {
    proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek kas kecil"));
    pemegang_id = COBA(teks_wajib(args, "pemegang_id", "Pemegang kas kecil"));
    // The gate checks the caller only against the project sent: moving an
    // existing petty cash, history and all, to another project is refused.
    if (lama && lama->jenis == "kas_kecil" && teks_opsional_beda(lama->proyek_id, proyek_id))
      return galat_pesan("Proyek kas kecil tidak bisa diubah; buat rekening baru.");
    if (COBA(pengguna_aktif(db, *pemegang_id)) == 0)
      return galat_pesan("Pemegang kas kecil harus pengguna yang aktif.");
    auto profil = COBA(muat_pengguna(db, *pemegang_id));
    if (!COBA(cek_akses_proyek(db, profil, *proyek_id)))
      return galat_pesan(
          isi_pesan("{} belum ditugaskan di proyek ini (Pengguna & peran › akses proyek).", {profil.nama}));
    // Only an account saved as active is held to one per person and project.
    if (aktif && COBA(kas_kecil_ganda(db, *proyek_id, id, *pemegang_id)) > 0)
      return galat_pesan(isi_pesan(
          "{} sudah memegang kas kecil aktif di proyek ini. Satu orang satu kas kecil per proyek.", {profil.nama}));
  }
  // The upsert below leaves jenis out of its update list, so without this refusal a changed type
  // would be dropped silently while the reply reports success.
  if (lama && lama->jenis != jenis) return galat_pesan("Jenis rekening tidak bisa diubah; buat rekening baru.");
  const double saldo_awal = COBA(baca_saldo_awal(args));
  // Applies to new accounts only; saving an existing petty cash may still carry an opening
  // balance.
  if (!lama && jenis == "kas_kecil" && saldo_awal != 0)
    return galat_pesan(
        "Kas kecil diisi lewat \"Pindah kas\" dari bank/kas kantor (agar tercatat), bukan saldo awal.");
  std::optional<std::string> saldo_tanggal;
  if (auto t = teks_terisi(args, "saldo_tanggal")) {
    PASTIKAN(tanggal_saldo_awal(tanggal_ke_hari(*t)));
    // Stored in the one form every date column has, so it sorts and
    // compares with the rest.
    saldo_tanggal = tanggal_baku(*t);
    if (!saldo_tanggal) return galat_pesan("Tanggal saldo awal tidak valid.");
  }
  if (lama && !aktif) {
    const double saldo = COBA(saldo_rekening(db, id));
    // The limit is the same on either side of zero: a balance of 0.4 lets the account be closed,
    // 0.5 or -0.5 does not.
    if (std::fabs(saldo) >= 0.5)
      return galat_pesan(isi_pesan(
          "Saldo rekening masih {}. Pindahkan dulu saldonya ke rekening lain, baru nonaktifkan.",
          {teks_rupiah(saldo)}));
  }
  const std::string bank = teks_terisi(args, "bank").value_or("");
  const std::string nomor = teks_terisi(args, "nomor").value_or("");
  // On a conflict jenis and dibuat keep their first values. The other columns are replaced, so an
  // edit that omits bank or nomor clears them.
  PASTIKAN(db.ubah(
      "INSERT INTO rekening(id, nama, jenis, bank, nomor, proyek_id, pemegang_id, saldo_awal, saldo_tanggal, aktif,"
      " dibuat) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11) ON CONFLICT(id) DO UPDATE SET nama = excluded.nama,"
      " bank = excluded.bank, nomor = excluded.nomor, proyek_id = excluded.proyek_id,"
      " pemegang_id = excluded.pemegang_id, saldo_awal = excluded.saldo_awal,"
      " saldo_tanggal = excluded.saldo_tanggal, aktif = excluded.aktif",
      id, nama, jenis, bank, nomor, proyek_id, pemegang_id, saldo_awal, saldo_tanggal, aktif ? 1 : 0,
      waktu_teks()));
  return json{{"id", id}};
}

}  // namespace kestrova
