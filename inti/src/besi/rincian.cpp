// The rebar detail of one work item in a draft version: percentages per
// diameter or a cut list, checked line by line, and the fingerprint that
// turns away a save made over a detail that changed since it was read.
#include <cmath>
#include <cstring>
#include <set>

#include "inti/src/besi/besi.hpp"
#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

// Tells a cell left blank from one filled in wrongly: blanks fall back to a default or skip the
// line, wrong text is refused.
bool isian_kosong(const json& baris, std::string_view kunci) { return json_kosong(anggota(baris, kunci)); }

// Three outcomes: a blank cell succeeds with no value, a number comes back as is, and other text
// is refused with the line's label and the key, as in "K1: panjang harus angka."
Bantu<std::optional<double>> angka_baris_opsional(const json& baris, std::string_view kunci, std::string_view label) {
  if (isian_kosong(baris, kunci)) return std::optional<double>{};
  // Blanks have already returned above, so no number here means the cell holds something
  // unreadable.
  auto x = angka_opsional(baris, kunci);
  if (!x) return galat_bantu(isi_pesan("{}: {} harus angka.", {std::string(label), std::string(kunci)}));
  return x;
}

// Accepts a count that is whole to within 1e-6 and returns it rounded: 2.0000001 gives 2, while
// 2.5 is refused with the figure quoted.
Bantu<double> bilangan_bulat_positif(double x, std::string_view label) {
  // Written as a negated comparison so that NaN is refused as well.
  if (!(x > 0)) return galat_bantu(std::string(label) + " harus lebih dari 0.");
  const double bulat = std::round(x);
  if (std::fabs(x - bulat) > 1e-6)
    return galat_bantu(isi_pesan("{} harus bilangan bulat (tertulis {}).", {std::string(label), format_angka(x)}));
  return bulat;
}

// Finds a diameter by its trimmed code with letter case kept, so " D10 " matches D10 but "d13"
// does not match D13. The code returned is the project list's own spelling, which is what gets
// stored.
Bantu<std::string> kode_varian_aktif(const std::map<std::string, VarianBesi>& peta, std::string_view teks) {
  const std::string kode(pangkas(teks));
  auto v = peta.find(kode);
  if (v == peta.end()) return galat_bantu(isi_pesan("Diameter \"{}\" belum ada di daftar diameter proyek.", {kode}));
  if (!v->second.aktif) return galat_bantu(isi_pesan("Diameter {} dinonaktifkan di proyek ini.", {kode}));
  return v->second.kode;
}

// Puts the line's label in front of an error from a helper that does not know which line it is
// checking; a good result passes through unchanged.
template <class T>
Bantu<T> galat_berlabel(Bantu<T> r, std::string_view label) {
  if (!r) return std::unexpected(awali(std::string(label) + ": ", r.error()));
  return r;
}

// Inserts each share as it is checked and tests the sum only at the end. A refusal can therefore
// come after rows were written, and undoing them is left to the caller's transaction.
HasilOperasi simpan_persen(Db& db, const json& args, const std::map<std::string, VarianBesi>& peta,
                           const std::string& versi_id, const std::string& item_id) {
  const json& daftar = anggota(args, "persen");
  std::set<std::string> terlihat;
  int64_t ditulis = 0;
  double total = 0;
  if (daftar.is_array()) {
    for (const auto& e : daftar) {
      auto persen = angka_opsional(e, "persen");
      // This comes before the diameter lookup, so a switched-off diameter listed with 0 does not
      // block the save.
      if (!persen || *persen == 0) continue;
      if (*persen < 0) return galat_pesan("Persentase tidak boleh negatif.");
      auto kode = COBA(kode_varian_aktif(peta, teks_rapi(e, "varian")));
      // Compares the codes after lookup, so "D13" and "D13 " count as the same diameter.
      if (!terlihat.insert(kode).second) return galat_pesan(isi_pesan("Diameter {} tertulis dua kali.", {kode}));
      PASTIKAN(db.ubah("INSERT INTO besi_persen(versi_id, item_id, varian, persen) VALUES (?1,?2,?3,?4)", versi_id,
                       item_id, kode, *persen));
      ++ditulis;
      total += *persen;
    }
  }
  if (ditulis == 0) return galat_pesan("Isi persentase minimal satu diameter.");
  // Leaves room for rounded shares: 60 + 40.04 passes, 60 + 39.9 does not. The shares are stored
  // as entered, not scaled to make exactly 100.
  if (std::fabs(total - 100) > 0.05)
    return galat_pesan(
        isi_pesan("Jumlah persentase {}%, harus 100%.", {format_angka(std::round(total * 100) / 100)}));
  return json{{"ok", true}};
}

// Checks and inserts line by line, stopping at the first fault; as with percentages, earlier
// inserts are undone only by the caller's transaction.
HasilOperasi simpan_potong(Db& db, const json& args, const std::map<std::string, VarianBesi>& peta,
                           const std::string& versi_id, const std::string& item_id) {
  const json& daftar = anggota(args, "potong");
  int64_t ditulis = 0;
  // Advances for skipped lines too, so the stored order and the "baris N" label both follow the
  // position in the list as sent.
  int64_t p = -1;
  for (const auto& e : daftar.is_array() ? daftar : json::array()) {
    ++p;
    const std::string elemen = teks_rapi(e, "elemen");
    const std::string varian = teks_rapi(e, "varian");
    std::string label = elemen;
    if (elemen.empty()) {
      // Only these four cells decide whether an unnamed line is blank; an element count, span,
      // spacing or remark alone does not keep it.
      if (varian.empty() && isian_kosong(e, "batang") && isian_kosong(e, "panjang") && isian_kosong(e, "kg")) continue;
      label = "baris " + std::to_string(p + 1);
    }
    auto kode = COBA(galat_berlabel(kode_varian_aktif(peta, varian), label));

    double jumlah_elemen = 1;
    if (!isian_kosong(e, "jumlah_elemen")) {
      auto j = angka_opsional(e, "jumlah_elemen");
      if (!j) return galat_pesan(label + ": jumlah elemen harus angka.");
      jumlah_elemen = COBA(bilangan_bulat_positif(*j, label + ": jumlah elemen"));
    }
    auto bentang = COBA(angka_baris_opsional(e, "bentang", label));
    auto jarak = COBA(angka_baris_opsional(e, "jarak", label));
    auto batang = COBA(angka_baris_opsional(e, "batang", label));
    // With both span and spacing the bar count is worked out and replaces a typed one: 0.6 m at
    // 0.2 m stores 4 even if 9 was typed. With only one of them the typed count stands.
    if (bentang && jarak) {
      if (!(*bentang > 0) || !(*jarak > 0))
        return galat_pesan(label + ": bentang dan jarak sengkang harus lebih dari 0.");
      // Catches mixed units, such as a spacing of 15 meant as centimetres against a span of 4 m,
      // which would otherwise quietly give 2 bars.
      if (*jarak > *bentang)
        return galat_pesan(isi_pesan("{}: jarak sengkang ({} m) lebih besar dari bentang ({} m) — periksa satuan (meter).",
                                     {label, format_angka(*jarak), format_angka(*bentang)}));
      batang = jumlah_sengkang(*bentang, *jarak);
    }
    auto panjang = COBA(angka_baris_opsional(e, "panjang", label));
    auto kg = COBA(angka_baris_opsional(e, "kg", label));
    if (panjang && !(*panjang > 0)) return galat_pesan(label + ": panjang potong harus lebih dari 0.");
    // Exactly 60 passes. A length typed in centimetres, such as 345, is stopped here.
    if (panjang && *panjang > 60)
      return galat_pesan(isi_pesan("{}: panjang potong {} m terlalu besar — isi dalam meter (mis. 3,45).",
                                   {label, format_angka(*panjang)}));
    if (kg && !(*kg > 0)) return galat_pesan(label + ": berat harus lebih dari 0.");
    if (batang) batang = COBA(bilangan_bulat_positif(*batang, label + ": jumlah batang per elemen"));
    // A line needs one full basis for its weight: count with length, or a typed weight.
    if (!kg && (!batang || !panjang))
      return galat_pesan(label + ": isi jumlah batang dan panjang potong (atau berat kg).");
    // Every piece of a line is a leaf of the cutting plan: a line may not ask
    // for more than one plan holds.
    if (batang && !(*batang * jumlah_elemen <= static_cast<double>(BATAS_POTONGAN)))
      return galat_pesan(isi_pesan("{}: {} potongan dalam satu baris, paling banyak {}.",
                                   {label, format_angka(*batang * jumlah_elemen),
                                    format_angka(static_cast<double>(BATAS_POTONGAN))}));

    // When count and length are both there the typed weight is dropped, so a stored line never
    // holds two competing bases.
    const bool lengkap = batang && panjang;
    PASTIKAN(db.ubah(
        "INSERT INTO besi_potong(id, versi_id, item_id, urut, elemen, jumlah_elemen, varian, batang, panjang, bentang, "
        "jarak, kg, catatan) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13)",
        uuid_v4(), versi_id, item_id, p, elemen, jumlah_elemen, kode, batang, panjang, bentang, jarak,
        lengkap ? std::optional<double>{} : kg, teks_rapi(e, "catatan")));
    ++ditulis;
  }
  if (ditulis == 0) return galat_pesan("Daftar potong masih kosong.");
  return json{{"ok", true}};
}

}  // namespace

// Counts the gaps along the span, rounded up, plus the one bar that closes the last gap: 4.5 /
// 0.15 is 30 gaps and 31 bars.
double jumlah_sengkang(double bentang, double jarak) {
  const double bagi = bentang / jarak;
  // The tiny relative cut absorbs division noise: a quotient a hair above 20 would otherwise round
  // up to 21 gaps and give 22 bars.
  return std::ceil(bagi - bagi * 1e-9) + 1;
}

// Hashes the percentages in code order, then the cut lines in list order, so the result does not
// depend on the order rows were inserted. An item without rows still has a fingerprint, that of an
// empty stream.
Bantu<std::string> sidik_rincian_besi(Db& db, std::string_view versi_id, std::string_view item_id) {
  std::string aliran;
  {
    auto st = COBA(db.siapkan(
        "SELECT varian, persen FROM besi_persen WHERE versi_id = ?1 AND item_id = ?2 ORDER BY varian"));
    PASTIKAN(st.ikat_semua(versi_id, item_id));
    while (COBA(st.langkah())) tambah_sidik_persen(aliran, st.kolom_teks_lihat(0), st.kolom_real(1));
  }
  {
    auto st = COBA(db.siapkan("SELECT " + std::string(SQL_SIDIK_POTONG) +
                              " FROM besi_potong WHERE versi_id = ?1 AND item_id = ?2 ORDER BY urut"));
    PASTIKAN(st.ikat_semua(versi_id, item_id));
    while (COBA(st.langkah())) {
      aliran += st.kolom_teks_lihat(0);
      // The byte 0xFF never occurs in valid UTF-8, so it marks where one line ends without being
      // mistaken for its text.
      aliran += '\xff';
    }
  }
  return hex16(siphash13(aliran));
}

// Looks for the item id inside the logged data of the two operations named here and takes the
// latest entry. No match gives no name, and the conflict message then leaves it out.
Bantu<std::optional<std::string>> pengubah_terakhir_besi(Db& db, std::string_view item_id) {
  return db.nilai<std::string>(
      "SELECT pengguna_nama FROM jejak WHERE operasi IN ('besi.item_simpan','besi.impor_terapkan') AND data LIKE ?1 "
      "ORDER BY waktu DESC LIMIT 1",
      "%" + std::string(item_id) + "%");
}

// Replaces the item's whole detail in the version rather than merging into it.
HasilOperasi besi_item_simpan(Db& db, const json& args) {
  auto versi_id = COBA(teks_wajib(args, "versi_id", "Versi"));
  auto proyek_id = COBA(wajib_versi_draf(db, versi_id));
  auto item_id = COBA(teks_wajib(args, "item_id", "Pekerjaan"));
  // The version and the item arrive as separate ids; this ties the item to the project that owns
  // the version.
  if (COBA(db.nilai<int64_t>("SELECT count(*) FROM item WHERE id = ?1 AND proyek_id = ?2", item_id, proyek_id))
          .value_or(0) == 0)
    return galat_pesan("Pekerjaan tidak ada di proyek ini.");
  auto peta = COBA(peta_varian_kode(db, proyek_id));
  auto cara = COBA(teks_wajib(args, "cara", "Cara isi"));

  // A caller that sends no fingerprint, or an empty one, saves without the conflict check.
  if (auto awal = teks_opsional(args, "sidik_awal"); awal && !awal->empty()) {
    // Must run before the deletes below, which would leave only the fingerprint of an empty detail
    // to compare with.
    if (COBA(sidik_rincian_besi(db, versi_id, item_id)) != *awal) {
      auto oleh = COBA(pengubah_terakhir_besi(db, item_id));
      return galat_bentrok(isi_pesan(
          "Rincian besi pekerjaan ini baru saja diubah{} sejak Anda membukanya. Isian Anda belum disimpan. "
          "Klik Muat ulang, buka lagi pekerjaannya, lalu ulangi bila masih perlu.",
          {sisipan_oleh(oleh)}));
    }
  }

  // Both tables are cleared whichever form is saved, so an item saved here ends with percentages
  // or cut lines, not both.
  PASTIKAN(db.ubah("DELETE FROM besi_persen WHERE versi_id = ?1 AND item_id = ?2", versi_id, item_id));
  PASTIKAN(db.ubah("DELETE FROM besi_potong WHERE versi_id = ?1 AND item_id = ?2", versi_id, item_id));
  if (cara == "kosong") return json{{"ok", true}};
  if (cara == "persen") return simpan_persen(db, args, peta, versi_id, item_id);
  if (cara == "potong") return simpan_potong(db, args, peta, versi_id, item_id);
  // Reached after the deletes, so this refusal too counts on the caller's transaction to bring the
  // old rows back.
  return galat_pesan("Cara isi tidak dikenal (persen / potong / kosong).");
}

}  // namespace kestrova
