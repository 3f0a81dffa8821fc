// A project's two rebar settings, and its diameters: a new diameter under a
// steel parent, or a new bar length and in-use flag of one, with its
// purchase units kept in step.
#include "inti/src/bahan/induk.hpp"
#include "inti/src/besi/besi.hpp"
#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

// A number in [bawah, atas] under a key that is present (null included).
std::optional<double> angka_dalam(const json& args, std::string_view kunci, double bawah, double atas) {
  auto x = angka_opsional(args, kunci);
  // The range test is negated as a whole so that NaN, for which both comparisons are false, is
  // refused too. Both bounds are allowed.
  if (!x || !(*x >= bawah && *x <= atas)) return std::nullopt;
  return x;
}

}  // namespace

HasilOperasi besi_atur(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  // The updates below change nothing without a row, so one with default settings is created first;
  // an existing row keeps its values.
  PASTIKAN(db.ubah("INSERT OR IGNORE INTO besi_atur(proyek_id) VALUES (?1)", proyek_id));
  // An absent key leaves its setting as it is, while a key that is present must hold a valid
  // number.
  if (args.contains("sisa_potong")) {
    auto x = angka_dalam(args, "sisa_potong", 0, 30);
    if (!x) return galat_pesan("Faktor sisa potong harus angka 0–30 (%).");
    PASTIKAN(db.ubah("UPDATE besi_atur SET sisa_potong = ?2 WHERE proyek_id = ?1", proyek_id, *x));
  }
  if (args.contains("lewatan_d")) {
    auto x = angka_dalam(args, "lewatan_d", 0, 80);
    if (!x)
      return galat_pesan(
          "Panjang lewatan harus angka 0–80 (× diameter). Isi 0 bila sambungan sudah ditulis di daftar potong.");
    PASTIKAN(db.ubah("UPDATE besi_atur SET lewatan_d = ?2 WHERE proyek_id = ?1", proyek_id, *x));
  }
  return json{{"ok", true}};
}

// A non-empty id edits that diameter, and induk, ukuran and ulir are then not read; otherwise a
// new one is created. An edit writes both fields: without panjang it stores 12, without aktif it
// puts the diameter in use.
HasilOperasi besi_varian_simpan(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  // Runs first so that the parents and the diameter codes checked below are up to date.
  PASTIKAN(susun_bahan_induk(db, proyek_id));
  std::optional<double> panjang = 12;
  if (args.contains("panjang")) panjang = angka_dalam(args, "panjang", 1, 15);
  if (!panjang) return galat_pesan("Panjang batang 1–15 m (umumnya 12 m; SNI juga 6, 9, 10, 11 m).");
  const bool aktif = boolean_opsional(args, "aktif").value_or(true);

  if (auto id = teks_opsional(args, "id"); id && !id->empty()) {
    auto baris = COBA(db.satu("SELECT proyek_id, kode FROM varian WHERE id = ?1", *id));
    if (!baris) return galat_pesan("Diameter tidak ditemukan.");
    if ((*baris)["proyek_id"] != proyek_id) return galat_pesan("Diameter bukan milik proyek ini.");
    PASTIKAN(db.ubah("UPDATE varian SET panjang = ?2, aktif = ?3 WHERE id = ?1", *id, *panjang, aktif ? 1 : 0));
    // Read after the update, so weight and name follow the new length: D13 cut from 12 m to 6 m
    // drops from 12.503 kg to about 6.25 kg per bar.
    auto peta = COBA(peta_varian_kode(db, proyek_id));
    auto v = peta.find((*baris)["kode"].get<std::string>());
    if (v != peta.end()) {
      const std::string kunci = v->second.kunci();
      // Matches by key and unit only, so a bar unit made by hand also gets the computed weight and
      // the standard name.
      PASTIKAN(db.ubah(
          "UPDATE satuan_beli SET faktor = ?3, nama = ?4, aktif = ?5 WHERE proyek_id = ?1 AND kunci = ?2 "
          "AND satuan = 'batang'",
          proyek_id, kunci, berat_batang(v->second.ukuran, v->second.panjang),
          isi_pesan("batang {} × {} m", {v->second.kode, format_angka(v->second.panjang)}), aktif ? 1 : 0));
      // A weighed kilogram does not depend on the bar length, so only the in-use flag follows.
      PASTIKAN(db.ubah("UPDATE satuan_beli SET aktif = ?3 WHERE proyek_id = ?1 AND kunci = ?2 AND satuan = 'kg'",
                       proyek_id, kunci, aktif ? 1 : 0));
    }
    return json{{"id", *id}};
  }

  auto induk = COBA(teks_wajib(args, "induk", "Jenis besi (kode AHSP)"));
  if (!COBA(induk_varian_besi(db, proyek_id)).contains(induk)) return galat_pesan("Jenis besi tidak dikenal di proyek ini.");
  auto ukuran = angka_dalam(args, "ukuran", 4, 60);
  if (!ukuran) return galat_pesan("Diameter harus angka 4–60 mm.");
  const std::string kode = label_diameter(boolean_opsional(args, "ulir").value_or(false), *ukuran);
  // Counted over the whole project and not per parent, because a code such as D13 may belong to
  // one parent only.
  if (COBA(db.nilai<int64_t>("SELECT count(*) FROM varian WHERE proyek_id = ?1 AND kode = ?2", proyek_id, kode))
          .value_or(0) > 0)
    return galat_pesan(isi_pesan("Diameter {} sudah ada.", {kode}));
  const std::string id = uuid_v4();
  // Position 99 sorts the new diameter after the default ones, which are numbered from 0.
  PASTIKAN(db.ubah(
      "INSERT INTO varian(id, proyek_id, induk, kode, jenis, ukuran, panjang, urut, dibuat) "
      "VALUES (?1,?2,?3,?4,'besi',?5,?6,99,?7)",
      id, proyek_id, induk, kode, *ukuran, *panjang, waktu_teks()));
  // The map is read again because it has to contain the row just inserted before its units can be
  // made.
  auto peta = COBA(peta_varian_kode(db, proyek_id));
  if (auto v = peta.find(kode); v != peta.end()) PASTIKAN(pastikan_satuan_besi(db, proyek_id, v->second));
  return json{{"id", id}, {"kode", kode}};
}

}  // namespace kestrova
