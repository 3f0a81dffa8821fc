// The estimate's sections and work items added, changed, deleted and moved one place at a time.
#include "inti/src/rab/struktur.hpp"

#include <array>
#include <cmath>
#include <limits>

#include "inti/src/analisa/analisa.hpp"
#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

// The `urut` after the largest one among the siblings, or 1 for the first.
template <class... A>
Bantu<double> urut_berikut(Db& db, std::string_view sql, A&&... a) {
  // SQL max over no rows is NULL, which arrives here as no value, hence the 1.0 below. Gaps are
  // not filled: siblings at 1, 2 and 7 give 8.
  auto maks = COBA(db.nilai<double>(sql, std::forward<A>(a)...));
  return maks ? *maks + 1 : 1.0;
}

Bantu<int64_t> hitung_baris(Db& db, std::string_view sql, std::string_view a, std::string_view b) {
  auto n = COBA(db.nilai<int64_t>(sql, a, b));
  return n.value_or(0);
}

// `arah` as a whole number: the fraction dropped, saturating, NaN 0, and 1
// when it is absent or no number.
int64_t arah_dari(const json& args) {
  auto a = angka_opsional(args, "arah");
  if (!a) return 1;
  // Truncation goes toward zero, so -0.5 becomes 0, and `pindah_urut`, which tests `arah < 0`,
  // moves the row toward the end.
  double x = std::trunc(*a);
  if (std::isnan(x)) return 0;
  // Casting a double outside the int64_t range is undefined behaviour, so both ends are clamped
  // first. The literal rounds to 2^63 as a double, one past the largest int64_t, hence `>=`. An
  // input of -1e300 becomes the minimum and still means toward the start.
  if (x >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (x <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(x);
}

// Compared exactly by `jenis_biaya_sah`, so "Sewa" with a capital is not accepted.
constexpr std::array<std::string_view, 4> JENIS_BIAYA{"subkon", "sewa", "lumsum", "lain"};

}  // namespace

// ---- shared functions --------------------------------------------------------

Bantu<std::string> tambah_bagian(Db& db, std::string_view proyek_id, std::string_view nama) {
  std::string id = uuid_v4();
  // The position is read here and used by a separate insert; `bagian_tambah` puts both into one
  // transaction.
  double urut = COBA(urut_berikut(db, "SELECT max(urut) FROM bagian WHERE proyek_id = ?1", proyek_id));
  // ?5 fills both `dibuat` and `diubah`, so a new row starts with two equal times.
  PASTIKAN(db.ubah("INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES (?1,?2,?3,?4,?5,?5)",
                   id, proyek_id, urut, nama, waktu_teks()));
  return id;
}

Bantu<std::string> tambah_item_ahsp(Db& db, const ParameterProyek& proyek, std::string_view bagian_id,
                                    std::string_view kode, double volume,
                                    const std::optional<std::string>& uraian) {
  // Has to come before the SELECT: this may copy the analysis into the project, and the SELECT
  // looks only at the project's own `ahsp` rows.
  PASTIKAN(pastikan_analisa_proyek(db, proyek, kode));
  auto a = COBA(db.satu("SELECT uraian, satuan FROM ahsp WHERE proyek_id = ?1 AND kode = ?2", proyek.id, kode));
  if (!a) return galat_bantu("Analisa tidak ada di proyek ini.");
  std::string id = uuid_v4();
  // With the project named the item index finds the section's last item;
  // a bulk import adds thousands of items one after another.
  double urut = COBA(urut_berikut(db, "SELECT max(urut) FROM item WHERE proyek_id = ?1 AND bagian_id = ?2",
                                  proyek.id, bagian_id));
  // Both arms are json so that the conditional has one type; without a caller's text the
  // analysis's column value is passed on as read.
  json teks = uraian ? json(*uraian) : (*a)["uraian"];
  // `hs_manual` and `jenis_biaya` are left out of the column list and stay NULL, so the price
  // comes from the analysis in `ahsp_kode`.
  PASTIKAN(db.ubah(
      "INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, satuan, volume, dibuat, diubah) "
      "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?9)",
      id, proyek.id, bagian_id, urut, kode, teks, (*a)["satuan"], volume, waktu_teks()));
  return id;
}

Bantu<std::string> tambah_item_bebas(Db& db, std::string_view proyek_id, std::string_view bagian_id,
                                     std::string_view uraian, std::string_view satuan, double volume,
                                     double hs_manual, std::string_view jenis) {
  std::string id = uuid_v4();
  double urut = COBA(urut_berikut(db, "SELECT max(urut) FROM item WHERE proyek_id = ?1 AND bagian_id = ?2",
                                  proyek_id, bagian_id));
  // With a NULL `ahsp_kode` the item's price rests on `hs_manual` alone. Neither `jenis` nor the
  // product of volume and price is checked here; `item_tambah` does both before calling.
  PASTIKAN(db.ubah(
      "INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, satuan, volume, hs_manual, "
      "jenis_biaya, dibuat, diubah) VALUES (?1,?2,?3,?4,NULL,?5,?6,?7,?8,?9,?10,?10)",
      id, proyek_id, bagian_id, urut, uraian, satuan, volume, hs_manual, jenis, waktu_teks()));
  return id;
}

// Reads the row's group and `urut`, looks up the closest sibling beyond it, then exchanges the two
// values with two updates. Run it inside a transaction, as `bagian_pindah` and `item_pindah` do: a
// failure between the updates would otherwise leave both rows with the same `urut`.
Bantu<void> pindah_urut(Db& db, std::string_view tabel, std::string_view id, std::string_view kolom,
                        int64_t arah) {
  // The names go into the SQL text, so only the known pairs pass.
  const bool dikenal = (tabel == "bagian" && kolom == "proyek_id") || (tabel == "item" && kolom == "bagian_id");
  if (!dikenal)
    return galat_bantu(isi_pesan("Urutan {} menurut {} tidak dikenal.", {std::string(tabel), std::string(kolom)}));
  const std::string t(tabel), g(kolom);

  auto st = COBA(db.siapkan(isi_pesan("SELECT {}, urut FROM {} WHERE id = ?1", {g, t})));
  PASTIKAN(st.ikat(1, id));
  if (!COBA(st.langkah())) return galat_bantu("Data tidak ditemukan.");
  // Kept as json because both values are only handed back to SQL as parameters.
  json grup = st.kolom_json(0);
  json urut = st.kolom_json(1);

  // The strict comparisons leave out the row itself and siblings with an equal `urut`. With a at
  // 1, b at 2 and c at 7, moving b picks a for -1 and c for 1; 0 takes the second form.
  const std::string sql =
      arah < 0 ? isi_pesan("SELECT id, urut FROM {} WHERE {} = ?1 AND urut < ?2 ORDER BY urut DESC LIMIT 1", {t, g})
               : isi_pesan("SELECT id, urut FROM {} WHERE {} = ?1 AND urut > ?2 ORDER BY urut ASC LIMIT 1", {t, g});
  auto tetangga = COBA(db.satu(sql, grup, urut));
  if (!tetangga) return {};
  const std::string ubah = isi_pesan("UPDATE {} SET urut = ?2 WHERE id = ?1", {t});
  // With b at 2 and c at 7, b gets 7 here and c then gets 2 from the saved `urut`. In between both
  // rows hold 7, so a unique index over group and `urut` would refuse the swap.
  PASTIKAN(db.ubah(ubah, id, (*tetangga)["urut"]));
  PASTIKAN(db.ubah(ubah, (*tetangga)["id"], urut));
  return {};
}

Bantu<int64_t> bagian_milik_proyek(Db& db, std::string_view bagian_id, std::string_view proyek_id) {
  return hitung_baris(db, "SELECT count(*) FROM bagian WHERE id = ?1 AND proyek_id = ?2", bagian_id, proyek_id);
}

Bantu<std::optional<std::string>> satuan_ahsp_proyek(Db& db, std::string_view proyek_id,
                                                     std::string_view kode) {
  return db.nilai<std::string>("SELECT satuan FROM ahsp WHERE proyek_id = ?1 AND kode = ?2", proyek_id, kode);
}

// Turns a missing unit into an error, so that `item_ubah` can leave through COBA with the message.
Bantu<std::string> wajib_analisa_ada(const std::optional<std::string>& satuan) {
  if (!satuan) return galat_bantu("Analisa tidak ada di proyek ini.");
  return *satuan;
}

// Absent and unknown text both give none. A caller that must tell them apart tests for absence
// first, as `item_ubah` does.
std::optional<std::string> jenis_biaya_sah(const std::optional<std::string>& teks) {
  if (!teks) return std::nullopt;
  for (auto j : JENIS_BIAYA)
    if (*teks == j) return teks;
  return std::nullopt;
}

// ---- operations --------------------------------------------------------------

HasilOperasi bagian_tambah(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  // Only the error matters: an unknown project ends the call before a transaction is opened.
  PASTIKAN(baca_proyek(db, proyek_id));
  auto nama = COBA(teks_wajib(args, "nama", "Nama bagian"));
  // The new section and the project's changed time are kept together or not at all; a return
  // before `selesai()` undoes both.
  auto tx = COBA(Tx::mulai(db));
  auto id = COBA(tambah_bagian(db, proyek_id, nama));
  PASTIKAN(sentuh_proyek(db, proyek_id));
  PASTIKAN(tx.selesai());
  return json{{"id", id}};
}

HasilOperasi bagian_ubah(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Bagian"));
  auto nama = COBA(teks_wajib(args, "nama", "Nama bagian"));
  PASTIKAN(db.ubah("UPDATE bagian SET nama = ?2, diubah = ?3 WHERE id = ?1", id, nama, waktu_teks()));
  // An UPDATE that matches no row is not an SQL error, so the number of changed rows is what
  // reveals an unknown id. Ask for it before running another statement.
  if (db.perubahan() == 0) return galat_pesan("Bagian tidak ditemukan.");
  return json{{"ok", true}};
}

HasilOperasi bagian_hapus(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Bagian"));
  // The database removes the section's items along with it. An unknown id deletes nothing and
  // still answers ok.
  PASTIKAN(db.ubah("DELETE FROM bagian WHERE id = ?1", id));
  return json{{"ok", true}};
}

HasilOperasi bagian_pindah(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Bagian"));
  // Holds the two updates of the swap together.
  auto tx = COBA(Tx::mulai(db));
  PASTIKAN(pindah_urut(db, "bagian", id, "proyek_id", arah_dari(args)));
  PASTIKAN(tx.selesai());
  return json{{"ok", true}};
}

namespace {
// Names the product in the refusal, with the same wording for adding and changing an item.
constexpr std::string_view PESAN_JUMLAH_ITEM = "Jumlah harga pekerjaan (volume × harga satuan)";
}  // namespace

HasilOperasi item_tambah(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto proyek = COBA(baca_proyek(db, proyek_id));
  auto bagian_id = COBA(teks_wajib(args, "bagian_id", "Bagian"));
  // The section must belong to this project, not merely exist; otherwise an item could carry one
  // project's id and another project's section.
  if (COBA(bagian_milik_proyek(db, bagian_id, proyek_id)) == 0) return galat_pesan("Bagian tidak ditemukan.");
  // No number counts as 0; a negative one is refused, as when it is changed.
  double volume = angka_opsional(args, "volume").value_or(0);
  if (volume < 0) return galat_pesan("Volume tidak boleh negatif.");

  auto tx = COBA(Tx::mulai(db));
  std::string id;
  // The code picks the path: a non-empty one gives an item priced by an analysis, while an absent,
  // empty or non-text one gives a free item.
  auto kode = teks_opsional(args, "kode");
  if (kode && !kode->empty()) {
    // Trimmed, as on every other road a description takes into an item.
    std::optional<std::string> uraian;
    if (auto u = teks_opsional(args, "uraian"); u && !pangkas(*u).empty()) uraian = std::string(pangkas(*u));
    id = COBA(tambah_item_ahsp(db, proyek, bagian_id, *kode, volume, uraian));
  } else {
    auto uraian = COBA(teks_wajib(args, "uraian", "Uraian pekerjaan"));
    // An unknown kind falls back to "lain" here, whereas `item_ubah` refuses it.
    std::string jenis = jenis_biaya_sah(teks_opsional(args, "jenis_biaya")).value_or("lain");
    std::string satuan = teks_opsional(args, "satuan").value_or("");
    double hs_manual = angka_opsional(args, "hs_manual").value_or(0);
    if (auto luar = tolak_hasil_kali(volume, hs_manual, PESAN_JUMLAH_ITEM)) return galat_pesan(*luar);
    id = COBA(tambah_item_bebas(db, proyek_id, bagian_id, uraian, satuan, volume, hs_manual, jenis));
  }
  PASTIKAN(sentuh_proyek(db, proyek_id));
  PASTIKAN(tx.selesai());
  return json{{"id", id}};
}

HasilOperasi item_ubah(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Item"));
  // Serves as the existence check and supplies the project for the analysis lookup and for marking
  // the project changed.
  auto proyek_id = COBA(db.nilai<std::string>("SELECT proyek_id FROM item WHERE id = ?1", id));
  if (!proyek_id) return galat_pesan("Item tidak ditemukan.");

  // A later refusal undoes the fields already written.
  auto tx = COBA(Tx::mulai(db));
  // The key's presence decides, so a null or empty volume is refused instead of being taken as
  // "leave it alone".
  if (ada_kunci(args, "volume")) {
    auto v = angka_opsional(args, "volume");
    if (!v) return galat_pesan("Volume harus angka.");
    if (*v < 0) return galat_pesan("Volume tidak boleh negatif.");
    PASTIKAN(db.ubah("UPDATE item SET volume = ?2 WHERE id = ?1", id, *v));
  }
  if (auto u = teks_opsional(args, "uraian")) {
    auto t = pangkas(*u);
    if (t.empty()) return galat_pesan("Uraian pekerjaan wajib diisi.");
    PASTIKAN(db.ubah("UPDATE item SET uraian = ?2 WHERE id = ?1", id, t));
  }
  if (auto s = teks_opsional(args, "satuan"))
    PASTIKAN(db.ubah("UPDATE item SET satuan = ?2 WHERE id = ?1", id, pangkas(*s)));
  // Runs after the unit so that the analysis's unit wins: "ls" sent together with code "B" ends as
  // B's "kg". The analysis must already be in the project; none is copied from a library here.
  if (auto k = teks_opsional(args, "kode"); k && !k->empty()) {
    auto satuan = COBA(wajib_analisa_ada(COBA(satuan_ahsp_proyek(db, *proyek_id, *k))));
    PASTIKAN(db.ubah("UPDATE item SET ahsp_kode = ?2, satuan = ?3, hs_manual = NULL WHERE id = ?1", id, *k,
                     satuan));
  }
  if (auto j = teks_opsional(args, "jenis_biaya")) {
    std::optional<std::string> nilai;
    // An empty text clears the kind to NULL.
    if (!j->empty()) {
      nilai = jenis_biaya_sah(j);
      if (!nilai) return galat_pesan("Jenis biaya tidak dikenal.");
    }
    PASTIKAN(db.ubah("UPDATE item SET jenis_biaya = ?2 WHERE id = ?1", id, nilai));
  }
  // A null or non-numeric value writes NULL, which returns the item to its analysis price. Coming
  // after the code, a price sent in the same call replaces the NULL written there.
  if (ada_kunci(args, "hs_manual"))
    PASTIKAN(db.ubah("UPDATE item SET hs_manual = ?2 WHERE id = ?1", id, angka_opsional(args, "hs_manual")));
  // The item's amount where this call forms it: its volume times the unit
  // price typed for it.
  if (ada_kunci(args, "volume") || ada_kunci(args, "hs_manual")) {
    // Read back from the row because the call may bring only one factor: a new volume is
    // multiplied by the stored price. With a NULL price there is no product to check.
    auto b = COBA(db.satu("SELECT volume, hs_manual FROM item WHERE id = ?1", id));
    if (b && (*b)["volume"].is_number() && (*b)["hs_manual"].is_number())
      if (auto luar = tolak_hasil_kali((*b)["volume"].get<double>(), (*b)["hs_manual"].get<double>(),
                                       PESAN_JUMLAH_ITEM))
        return galat_pesan(*luar);
  }
  // Written even when the call carried nothing but the id.
  PASTIKAN(db.ubah("UPDATE item SET diubah = ?2 WHERE id = ?1", id, waktu_teks()));
  PASTIKAN(sentuh_proyek(db, *proyek_id));
  PASTIKAN(tx.selesai());
  return json{{"ok", true}};
}

HasilOperasi item_hapus(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Item"));
  // An unknown id still answers ok, but an item that another table refers to is refused by the
  // database and comes back as an error.
  PASTIKAN(db.ubah("DELETE FROM item WHERE id = ?1", id));
  return json{{"ok", true}};
}

HasilOperasi item_pindah(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Item"));
  auto tx = COBA(Tx::mulai(db));
  // Neighbours are sought by `bagian_id`, so an item does not leave its section.
  PASTIKAN(pindah_urut(db, "item", id, "bagian_id", arah_dari(args)));
  PASTIKAN(tx.selesai());
  return json{{"ok", true}};
}

}  // namespace kestrova
