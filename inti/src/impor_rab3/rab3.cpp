// Opening a project file of the sibling estimator: its tables read by name and kind and copied into a new project.
#include "inti/src/impor_rab3/rab3.hpp"
#include "inti/src/lib/angka.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <set>
#include <span>
#include <vector>

#include "inti/src/lib/acak.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/pustaka/pustaka.hpp"
#include "inti/src/rincian/rincian.hpp"

namespace kestrova {

namespace {

// Copies one project out of the sibling estimator's SQLite file into a new project of the
// workspace. Reading and writing are separate phases that meet only in BacaanRab3:
// baca_berkas_rab3 fills it from the file and touches no workspace table, then tulis_berkas_rab3
// consumes it, inserts the rows and answers a JSON summary. Table rows travel as plain value
// vectors in query order, so each SELECT and its Kolom list must name the same columns in the same
// order. Problems that would spoil the estimate refuse the import with a message for the user,
// while lesser differences become warnings or lines of what was left behind.
constexpr std::string_view FORMAT_PROYEK = "kestrova-rab-3";

// What a stored value of the file must be; anything else fails the read.
enum class Jenis { teks, teks_null, angka, angka_null, bulat, bulat_null };

// Describes one column of a SELECT by its position in the list. The name is used for lookups and
// in error texts, and is not compared with the name SQLite reports.
struct Kolom {
  const char* nama;
  Jenis jenis;
};


// Turns column `i` of the current row into JSON, or into an error that names the column. The
// stored type decides, not the declared one, because SQLite lets a cell hold a type other than its
// column's. An integer 12 in an `angka` column becomes 12.0, while a real 3.0 in a `bulat` column
// is refused and not rounded.
Bantu<json> nilai_berjenis(const Pernyataan& st, int i, const Kolom& k) {
  using T = Pernyataan::Tipe;
  const T t = st.tipe_kolom(i);
  const bool boleh_null = k.jenis == Jenis::teks_null || k.jenis == Jenis::angka_null || k.jenis == Jenis::bulat_null;
  // Null passes here or not at all: none of the branches below accepts it, so a null in a column
  // that must have a value ends in the error at the bottom.
  if (t == T::null && boleh_null) return json(nullptr);
  switch (k.jenis) {
    case Jenis::teks:
    case Jenis::teks_null:
      if (t == T::teks) {
        std::string s = st.kolom_teks(i);
        // Text that is not valid UTF-8 falls through to the error. Let in, it would make the JSON
        // library throw later, when the value is serialised.
        if (utf8_sah(s)) return json(std::move(s));
      }
      break;
    case Jenis::angka:
    case Jenis::angka_null:
      if (t == T::bulat || t == T::real) {
        const double x = st.kolom_real(i);
        // A value in `luar` is the reason for refusing the number, so the number is used only when
        // it is empty.
        if (auto luar = tolak_angka(k.nama, x)) {
          luar->pop_back();  // it goes inside the read message
          return galat_bantu(std::string("kolom ") + k.nama + ": " + *luar);
        }
        return json(x);
      }
      break;
    case Jenis::bulat:
    case Jenis::bulat_null:
      if (t == T::bulat) return json(st.kolom_int(i));
      break;
  }
  return galat_bantu(std::string("kolom ") + k.nama + " berisi nilai yang tidak sesuai jenisnya");
}

// Every row of one query as its values in column order, each checked
// against its kind. The error is SQLite's description or the kind check's.
Bantu<std::vector<std::vector<json>>> baca_nilai(Db& berkas, std::string_view sql, std::span<const Kolom> kolom,
                                                 std::optional<std::string_view> proyek_id) {
  auto st = berkas.siapkan(sql);
  if (!st) return galat_bantu(pesan_sqlite(st.error()));
  // Only queries with a ?1 placeholder get an id. The query that finds the project itself has none
  // and passes nullopt.
  if (proyek_id) {
    auto r = st->ikat(1, *proyek_id);
    if (!r) return galat_bantu(pesan_sqlite(r.error()));
  }
  std::vector<std::vector<json>> hasil;
  for (;;) {
    auto ada = st->langkah();
    if (!ada) return galat_bantu(pesan_sqlite(ada.error()));
    if (!*ada) break;
    std::vector<json> baris;
    baris.reserve(kolom.size());
    // The first unfit value ends the whole read. No row is skipped or patched, so a table arrives
    // complete or the import is refused.
    for (int i = 0; i < static_cast<int>(kolom.size()); ++i) baris.push_back(COBA(nilai_berjenis(*st, i, kolom[i])));
    hasil.push_back(std::move(baris));
  }
  return hasil;
}

// The same rows as objects keyed by column, for the few rows kept whole.
Bantu<std::vector<json>> baca_baris(Db& berkas, std::string_view sql, std::span<const Kolom> kolom,
                                    std::optional<std::string_view> proyek_id) {
  std::vector<json> hasil;
  for (auto& nilai : COBA(baca_nilai(berkas, sql, kolom, proyek_id))) {
    json baris = json::object();
    for (size_t i = 0; i < kolom.size(); ++i) baris[kolom[i].nama] = std::move(nilai[i]);
    hasil.push_back(std::move(baris));
  }
  return hasil;
}

// One row of a copied table read by column name.
struct Baris {
  // Both members only point at data held elsewhere, so a Baris must not outlive the row it was
  // made from.
  const std::vector<json>& nilai;
  std::span<const Kolom> kolom;
  // Looks a value up by column name with a linear search over a short list. The writers therefore
  // do not depend on column positions, and a column can be moved as long as the query and its list
  // move together.
  const json& operator[](std::string_view nama) const {
    for (size_t i = 0; i < kolom.size(); ++i)
      if (kolom[i].nama == nama) return nilai[i];
    std::abort();  // a column the table's query does not read: a fault of this file
  }
};

std::string pesan_baca(const std::string& keterangan) {
  return isi_pesan(
      "Isi berkas Kestrova RAB tidak bisa dibaca ({}). Simpan ulang berkas di Kestrova RAB lalu coba lagi.",
      {keterangan});
}

// A read stopped by the file's step budget is no fault SQLite can name to a
// user: its own word for it is "interrupted". Once the budget is spent every
// later statement may fail or come back short, so the import is refused
// whatever the failure it met, or none at all.
bool anggaran_habis(const BerkasAsing& b) { return b.sisa && *b.sisa < 0; }

std::string pesan_terlalu_berat() {
  return pesan_baca("pembacaan dihentikan karena berkas terlalu berat untuk diolah");
}

// The budget is tested before the error text is looked at, because once it is spent the reported
// error may be a mere consequence. The comparison with "interrupted" catches a stopped statement
// when the counter itself does not show it.
std::string pesan_gagal_baca(const BerkasAsing& b, const std::string& galat) {
  if (anggaran_habis(b) || pesan_sqlite(galat) == "interrupted") return pesan_terlalu_berat();
  return pesan_baca(galat);
}

// Follows the SELECT on proyek in baca_berkas_rab3. Only ikk, tahun and waktu_minggu may be null;
// a null in another of these columns refuses the file.
constexpr Kolom KOLOM_PROYEK_BERKAS[] = {
    {"id", Jenis::teks},        {"nama", Jenis::teks},    {"jenis", Jenis::teks},      {"sektor", Jenis::teks},
    {"provinsi", Jenis::teks},  {"lokasi", Jenis::teks},  {"ikk", Jenis::angka_null},  {"pemilik", Jenis::teks},
    {"tahun", Jenis::bulat_null}, {"oh", Jenis::angka},   {"ppn", Jenis::angka},       {"rhs", Jenis::angka},
    {"pustaka", Jenis::teks},   {"waktu_minggu", Jenis::bulat_null},
};

// Keeps a query beside the list that describes its result, since the two are only correct
// together.
struct Tabel {
  std::string_view sql;
  std::span<const Kolom> kolom;
};

constexpr Kolom KOLOM_BAGIAN[] = {{"id", Jenis::teks}, {"urut", Jenis::angka}, {"nama", Jenis::teks}};
constexpr Kolom KOLOM_ITEM[] = {
    {"id", Jenis::teks},          {"bagian_id", Jenis::teks},       {"urut", Jenis::angka},
    {"ahsp_kode", Jenis::teks_null}, {"uraian", Jenis::teks},       {"satuan", Jenis::teks},
    {"volume", Jenis::angka},     {"hs_manual", Jenis::angka_null}, {"jenis_biaya", Jenis::teks_null},
    {"mulai", Jenis::bulat_null}, {"durasi", Jenis::bulat_null},
};
constexpr Kolom KOLOM_HARGA[] = {
    {"kode", Jenis::teks},  {"nama", Jenis::teks},      {"satuan", Jenis::teks}, {"jenis", Jenis::teks},
    {"harga", Jenis::angka}, {"otomatis", Jenis::bulat}, {"sumber", Jenis::teks}, {"kustom", Jenis::bulat},
};
constexpr Kolom KOLOM_AHSP[] = {
    {"kode", Jenis::teks},  {"uraian", Jenis::teks},   {"satuan", Jenis::teks},  {"divisi", Jenis::teks},
    {"sumber", Jenis::teks}, {"asal", Jenis::teks_null}, {"catatan", Jenis::teks},
};
constexpr Kolom KOLOM_KOMP[] = {
    {"ahsp_kode", Jenis::teks}, {"urut", Jenis::bulat}, {"kode", Jenis::teks},
    {"koef", Jenis::angka},     {"nama_alt", Jenis::teks_null},
};
constexpr Kolom KOLOM_RINCIAN[] = {
    {"kode", Jenis::teks},   {"urut", Jenis::bulat},   {"kelompok", Jenis::teks}, {"uraian", Jenis::teks},
    {"satuan", Jenis::teks}, {"volume", Jenis::angka}, {"harga", Jenis::angka},
};
constexpr Kolom KOLOM_ATUR[] = {{"kode", Jenis::teks}, {"judul", Jenis::teks}, {"termasuk_bu", Jenis::bulat}};
// Not part of TABEL_SALIN: baca_uji_mutu reads these columns with its own query. A null item_id is
// a test that is not tied to one item.
constexpr Kolom KOLOM_MUTU[] = {
    {"item_id", Jenis::teks_null}, {"uraian", Jenis::teks},  {"uji", Jenis::teks},   {"per", Jenis::angka_null},
    {"satuan_acuan", Jenis::teks}, {"minimum", Jenis::angka}, {"catatan", Jenis::teks},
};

// Indexes both TABEL_SALIN and the `tabel` array of BacaanRab3. T_JUMLAH must stay last, since its
// value is the number of tables.
enum { T_BAGIAN, T_ITEM, T_HARGA, T_AHSP, T_KOMP, T_RINCIAN, T_ATUR, T_JUMLAH };

// The entries stand in the order of the enum above; swapping two of them would read rows under the
// wrong column list. Every query takes the file's project id as ?1, so rows of other projects in
// the same file stay out.
constexpr Tabel TABEL_SALIN[T_JUMLAH] = {
    {"SELECT id, urut, nama FROM bagian WHERE proyek_id = ?1 ORDER BY urut", KOLOM_BAGIAN},
    {"SELECT id, bagian_id, urut, ahsp_kode, uraian, satuan, volume, hs_manual, jenis_biaya, mulai, durasi "
     "FROM item WHERE proyek_id = ?1 ORDER BY urut",
     KOLOM_ITEM},
    {"SELECT kode, nama, satuan, jenis, harga, otomatis, sumber, kustom FROM harga WHERE proyek_id = ?1 ORDER BY kode",
     KOLOM_HARGA},
    {"SELECT kode, uraian, satuan, divisi, sumber, asal, catatan FROM ahsp WHERE proyek_id = ?1 ORDER BY kode",
     KOLOM_AHSP},
    {"SELECT ahsp_kode, urut, kode, koef, nama_alt FROM ahsp_komp WHERE proyek_id = ?1 ORDER BY ahsp_kode, urut",
     KOLOM_KOMP},
    {"SELECT kode, urut, kelompok, uraian, satuan, volume, harga FROM harga_rincian WHERE proyek_id = ?1 "
     "ORDER BY kode, urut",
     KOLOM_RINCIAN},
    {"SELECT kode, judul, termasuk_bu FROM harga_rincian_atur WHERE proyek_id = ?1", KOLOM_ATUR},
};

// Only real tables count, so a view of the same name reads as absent. A query that fails also
// answers false, and the optional data is then passed over without an error.
bool tabel_ada(Db& berkas, std::string_view nama) {
  auto n = berkas.nilai<int64_t>("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?1", nama);
  return n && n->value_or(0) > 0;
}

// A count over the file's project; a failing query counts 0. The project id
// is bound, never written into the SQL text.
int64_t hitung_berkas(Db& berkas, std::string_view sql, std::string_view proyek_id) {
  auto n = berkas.nilai<int64_t>(sql, proyek_id);
  // Callers add a line only for a positive count, so a table that lacks an expected column leaves
  // its line out and does not stop the import.
  return n ? n->value_or(0) : 0;
}

// What the planning side of the file holds that has no place here, as the
// texts of `tidak_dibawa`; the latest frozen revision, when there is one.
void data_tertinggal(Db& berkas, std::string_view pid, BacaanRab3& b) {
  // Each table is looked for before it is queried, so a file without it simply adds no line.
  // Nothing here can refuse the import by itself, but the steps spent count towards the budget
  // checked at the end of the read.
  json& tidak_dibawa = b.tidak_dibawa;
  const auto n = [](int64_t x) { return std::to_string(x); };
  if (tabel_ada(berkas, "volume_rinci")) {
    // Counts items and not rows: three back-up rows for one item are reported as 1.
    int64_t c = hitung_berkas(berkas, "SELECT count(DISTINCT item_id) FROM volume_rinci WHERE proyek_id = ?1", pid);
    if (c > 0) tidak_dibawa.push_back(isi_pesan("back-up volume {} pekerjaan (yang dibawa volume totalnya)", {n(c)}));
  }
  if (tabel_ada(berkas, "harga_sumber")) {
    int64_t c = hitung_berkas(berkas, "SELECT count(DISTINCT kode) FROM harga_sumber WHERE proyek_id = ?1", pid);
    if (c > 0)
      tidak_dibawa.push_back(isi_pesan("sumber & bukti harga {} komponen (harga hasilnya tetap dibawa)", {n(c)}));
  }
  if (tabel_ada(berkas, "revisi")) {
    static constexpr Kolom K[] = {{"nomor", Jenis::bulat}, {"nama", Jenis::teks}};
    auto r = baca_baris(berkas, "SELECT nomor, nama FROM revisi WHERE proyek_id = ?1 ORDER BY nomor DESC LIMIT 1", K,
                        pid);
    // An unreadable revision row is treated like none, which leaves `b.revisi` unset and later
    // leaves out the warning about the latest revision.
    if (r && !r->empty()) {
      const int64_t nomor = (*r)[0]["nomor"].get<int64_t>();
      b.revisi = nomor;
      b.nama_revisi = (*r)[0]["nama"].get<std::string>();
      // The count is derived from the highest number, with numbering from 0: a latest revision 3
      // gives "4 revisi beku (Rev. 0–3)". Revision 0 alone gets its own text, as a range would
      // read "Rev. 0–0".
      if (nomor == 0)
        tidak_dibawa.push_back("1 revisi beku (Rev. 0)");
      else
        tidak_dibawa.push_back(isi_pesan("{} revisi beku (Rev. 0–{})", {n(nomor + 1), n(nomor)}));
    }
  }
  if (tabel_ada(berkas, "koreksi")) {
    int64_t semua = hitung_berkas(berkas, "SELECT count(*) FROM koreksi WHERE proyek_id = ?1", pid);
    int64_t buka =
        hitung_berkas(berkas, "SELECT count(*) FROM koreksi WHERE proyek_id = ?1 AND status = 'terbuka'", pid);
    if (semua > 0)
      tidak_dibawa.push_back(buka < 1 ? isi_pesan("{} catatan koreksi PPK", {n(semua)})
                                      : isi_pesan("{} catatan koreksi PPK ({} masih terbuka)", {n(semua), n(buka)}));
  }
  if (tabel_ada(berkas, "rks_pasal")) {
    int64_t c = hitung_berkas(berkas, "SELECT count(*) FROM rks_pasal WHERE proyek_id = ?1", pid);
    if (c > 0) tidak_dibawa.push_back(isi_pesan("spesifikasi teknis {} pasal", {n(c)}));
  }
  if (tabel_ada(berkas, "tkdn")) {
    int64_t c = hitung_berkas(berkas, "SELECT count(*) FROM tkdn WHERE proyek_id = ?1", pid);
    if (c > 0) tidak_dibawa.push_back(isi_pesan("perkiraan TKDN ({} isian)", {n(c)}));
  }
  if (tabel_ada(berkas, "ifc_model")) {
    int64_t model = hitung_berkas(berkas, "SELECT count(*) FROM ifc_model WHERE proyek_id = ?1", pid);
    if (model > 0) {
      // The item table is tested on its own, because a file may hold a model without it. A count
      // of 0 then selects the short text with no number of items.
      int64_t item = tabel_ada(berkas, "ifc_item")
                         ? hitung_berkas(berkas, "SELECT count(*) FROM ifc_item WHERE proyek_id = ?1", pid)
                         : 0;
      tidak_dibawa.push_back(
          item > 0 ? isi_pesan("model IFC (volume {} pekerjaan berasal dari model; volumenya dibawa)", {n(item)})
                   : std::string("model IFC"));
    }
  }
  if (tabel_ada(berkas, "penampang")) {
    int64_t c = hitung_berkas(berkas, "SELECT count(*) FROM penampang WHERE proyek_id = ?1", pid);
    if (c > 0) tidak_dibawa.push_back(isi_pesan("data penampang {} ruas (volume hasilnya dibawa)", {n(c)}));
  }
}

// One prepared insert run once per row.
struct Sisip {
  Pernyataan st;
  // Binds the arguments to ?1, ?2 and so on in the order given, which makes the placeholder
  // numbers in the SQL the order to follow at each call.
  template <class... A>
  Bantu<void> jalankan(A&&... a) {
    // SQLite refuses to bind to a statement that has been stepped and not reset, so the reset must
    // come before the binding, on every row after the first.
    st.ulang();
    PASTIKAN(st.ikat_semua(std::forward<A>(a)...));
    // An insert yields no rows, so the loop normally ends after one step. A broken constraint
    // appears as an error of that step and leaves through COBA.
    while (COBA(st.langkah())) {
    }
    return {};
  }
};

Bantu<Sisip> siapkan_sisip(Db& db, std::string_view sql) { return Sisip{COBA(db.siapkan(sql))}; }

// For whole-row objects, returning a copy. Both overloads throw on a null value, so use them only
// for columns of kind `teks`.
std::string teks(const json& baris, const char* k) { return baris[k].get<std::string>(); }
// Returns a reference into the row's own vector and not into the Baris, so it stays valid when the
// Baris is a temporary, for as long as the row is kept unchanged.
const std::string& teks(const Baris& baris, const char* k) { return baris[k].get_ref<const std::string&>(); }

// The active quality-test rows of the file's project; a file without a
// readable plan has none.
Bantu<std::vector<json>> baca_uji_mutu(Db& berkas, std::string_view proyek_berkas) {
  std::vector<json> baris;
  auto ada = berkas.nilai<int64_t>("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'uji_mutu'");
  if (!ada || ada->value_or(0) == 0) return baris;
  auto st = berkas.siapkan(
      "SELECT item_id, uraian, uji, per, satuan_acuan, minimum, catatan FROM uji_mutu "
      "WHERE proyek_id = ?1 AND aktif = 1 ORDER BY urut");
  // A table whose columns do not fit the query counts as no plan.
  if (!st) return baris;
  // Errors count from here on: the plan exists and has the expected columns, so a failed step or a
  // value of the wrong kind refuses the import and does not shorten the plan unnoticed.
  PASTIKAN(st->ikat(1, proyek_berkas));
  while (COBA(st->langkah())) {
    json r = json::object();
    for (int i = 0; i < static_cast<int>(std::size(KOLOM_MUTU)); ++i) {
      auto v = nilai_berjenis(*st, i, KOLOM_MUTU[i]);
      if (!v) return std::unexpected(galat_db(v.error()));
      r[KOLOM_MUTU[i].nama] = std::move(*v);
    }
    baris.push_back(std::move(r));
  }
  return baris;
}

// The plan's rows into mutu_rencana of the new project, items re-pointed
// through `peta_item`; the rows written.
Bantu<int64_t> tulis_uji_mutu(Db& db, const std::vector<json>& baris, std::string_view proyek_baru,
                              const std::unordered_map<std::string, std::string>& peta_item) {
  // The reference and the pass limits are written empty or null, since the query on the file does
  // not read them. The user is told to complete the limits by a warning in tulis_berkas_rab3.
  auto sisip = COBA(siapkan_sisip(
      db, "INSERT INTO mutu_rencana(id, proyek_id, urut, item_id, uji, acuan, per, satuan_acuan, minimum, "
          "syarat_min, syarat_maks, syarat_satuan, catatan, asal) "
          "VALUES (?1,?2,?3,?4,?5,'',?6,?7,?8,NULL,NULL,'',?9,'Kestrova RAB')"));
  int64_t urut = 0;
  for (const json& r : baris) {
    // Stays null when the file names no item, and also when the named item was not copied for want
    // of a section. The test row is kept in both cases.
    json item_id = nullptr;
    if (r["item_id"].is_string()) {
      auto it = peta_item.find(r["item_id"].get<std::string>());
      if (it != peta_item.end()) item_id = it->second;
    }
    const std::string uraian = teks(r, "uraian");
    std::string catatan = teks(r, "catatan");
    // The insert has no column for the description, so it goes in front of the note: "Beton" and
    // "umur 28 hari" become "Beton. umur 28 hari".
    if (!uraian.empty()) catatan = std::string(pangkas(uraian + ". " + catatan));
    // Rows are renumbered from 1 in the order read, whatever numbers the file used. The last
    // number is therefore also the count returned, and 0 for an empty plan.
    PASTIKAN(sisip.jalankan(uuid_v4(), proyek_baru, ++urut, item_id, r["uji"], r["per"], r["satuan_acuan"],
                            r["minimum"], catatan));
  }
  return urut;
}

struct HasilTulis {
  int64_t tanpa_bagian = 0;
  int64_t baris_mutu = 0;
  // Filled by tulis_berkas_rab3 once all rows are written; tulis_proyek leaves it at its default.
  JumlahRabLihat rab;  // with its count of items not priced in full
};

// The writes of one import, inside the caller's savepoint.
Bantu<HasilTulis> tulis_proyek(Db& db, const std::string& id, const BacaanRab3& b) {
  const json& p = b.proyek;
  // A reference to an array of exactly T_JUMLAH tables: if the enum and the array in BacaanRab3
  // ever differ in size, this does not compile.
  const std::vector<std::vector<json>>(&t)[T_JUMLAH] = b.tabel;
  const std::string& jenis = b.jenis;
  // Taken once, so all rows of one import carry the same creation and change time.
  const std::string now = waktu_teks();
  std::string nama(pangkas(teks(p, "nama")));
  if (nama.empty()) nama = "Proyek dari Kestrova RAB";
  // ?14 serves both `dibuat` and `diubah`, which is why waktu_minggu is ?15. The kind comes from
  // `b.jenis`, already limited to the known values, and not from the raw row.
  PASTIKAN(db.ubah(
      "INSERT INTO proyek(id, nama, jenis, sektor, provinsi, lokasi, ikk, pemilik, tahun, oh, ppn, rhs, pustaka, "
      "dibuat, diubah, waktu_minggu) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?14,?15)",
      id, nama, jenis, p["sektor"], p["provinsi"], p["lokasi"], p["ikk"], p["pemilik"], p["tahun"], p["oh"], p["ppn"],
      p["rhs"], p["pustaka"], now, p["waktu_minggu"]));

  auto harga = COBA(siapkan_sisip(
      db, "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, otomatis, sumber, diubah, kustom) "
          "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10)"));
  for (const auto& v : t[T_HARGA]) {
    const Baris r{v, KOLOM_HARGA};
    PASTIKAN(harga.jalankan(id, r["kode"], r["nama"], r["satuan"], r["jenis"], r["harga"], r["otomatis"], r["sumber"],
                            now, r["kustom"]));
  }

  auto ahsp = COBA(siapkan_sisip(
      db, "INSERT INTO ahsp(proyek_id, kode, uraian, satuan, divisi, sumber, asal, catatan) "
          "VALUES (?1,?2,?3,?4,?5,?6,?7,?8)"));
  for (const auto& v : t[T_AHSP]) {
    const Baris r{v, KOLOM_AHSP};
    std::string sumber = teks(r, "sumber");
    // A source other than these three is stored as "proyek", so an unfamiliar label does not cost
    // the analysis.
    if (sumber != "pupr" && sumber != "proyek" && sumber != "perusahaan") sumber = "proyek";
    PASTIKAN(ahsp.jalankan(id, r["kode"], r["uraian"], r["satuan"], r["divisi"], sumber, r["asal"], r["catatan"]));
  }

  auto komp = COBA(siapkan_sisip(
      db, "INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef, nama_alt) VALUES (?1,?2,?3,?4,?5,?6)"));
  for (const auto& v : t[T_KOMP]) {
    const Baris r{v, KOLOM_KOMP};
    PASTIKAN(komp.jalankan(id, r["ahsp_kode"], r["urut"], r["kode"], r["koef"], r["nama_alt"]));
  }

  // Sections and items get new ids, so two imports of one file share none of them. These maps lead
  // from the file's id to the new one. Codes of prices and analyses are kept as they are, being
  // stored beside the new project id.
  std::unordered_map<std::string, std::string> peta_bagian, peta_item;
  auto bagian = COBA(siapkan_sisip(
      db, "INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES (?1,?2,?3,?4,?5,?5)"));
  for (const auto& v : t[T_BAGIAN]) {
    const Baris r{v, KOLOM_BAGIAN};
    std::string baru = uuid_v4();
    PASTIKAN(bagian.jalankan(baru, id, r["urut"], r["nama"], now));
    // Recorded after the insert, which still needs `baru`. If the file repeats a section id, the
    // last one wins and receives the items.
    peta_bagian[teks(r, "id")] = std::move(baru);
  }

  HasilTulis hasil;
  auto item = COBA(siapkan_sisip(
      db, "INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, satuan, volume, hs_manual, "
          "jenis_biaya, mulai, durasi, dibuat, diubah) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?13)"));
  for (const auto& v : t[T_ITEM]) {
    const Baris r{v, KOLOM_ITEM};
    // Inside this loop `b` is the map iterator and hides the parameter of the same name.
    auto b = peta_bagian.find(teks(r, "bagian_id"));
    if (b == peta_bagian.end()) {
      // The item is skipped and counted for a warning. It also never enters peta_item, so a
      // quality test that names it loses the link.
      ++hasil.tanpa_bagian;
      continue;
    }
    std::string baru = uuid_v4();
    PASTIKAN(item.jalankan(baru, id, b->second, r["urut"], r["ahsp_kode"], r["uraian"], r["satuan"], r["volume"],
                           r["hs_manual"], r["jenis_biaya"], r["mulai"], r["durasi"], now));
    peta_item[teks(r, "id")] = std::move(baru);
  }

  // Must follow the item loop: with peta_item still empty, every test would be written without its
  // item.
  hasil.baris_mutu = COBA(tulis_uji_mutu(db, b.mutu, id, peta_item));

  auto rincian = COBA(siapkan_sisip(
      db, "INSERT INTO harga_rincian(id, proyek_id, kode, urut, kelompok, uraian, satuan, volume, harga) "
          "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9)"));
  for (const auto& v : t[T_RINCIAN]) {
    const Baris r{v, KOLOM_RINCIAN};
    PASTIKAN(rincian.jalankan(uuid_v4(), id, r["kode"], r["urut"], r["kelompok"], r["uraian"], r["satuan"],
                              r["volume"], r["harga"]));
  }
  auto atur = COBA(siapkan_sisip(
      db, "INSERT INTO harga_rincian_atur(proyek_id, kode, judul, termasuk_bu) VALUES (?1,?2,?3,?4)"));
  for (const auto& v : t[T_ATUR]) {
    const Baris r{v, KOLOM_ATUR};
    PASTIKAN(atur.jalankan(id, r["kode"], r["judul"], r["termasuk_bu"]));
  }

  return hasil;
}

}  // namespace

// Accepts an optional sign followed by digits and nothing else: "+7" gives 7 and "-12" gives -12,
// while "", "+", " 7" and "7a" give nullopt.
std::optional<int64_t> bulat_desimal(std::string_view t) {
  std::string_view angka = t;
  bool negatif = false;
  // from_chars does not accept a leading plus, so the sign is taken off here and only a minus is
  // put back.
  if (!angka.empty() && (angka[0] == '+' || angka[0] == '-')) {
    negatif = angka[0] == '-';
    angka.remove_prefix(1);
  }
  if (angka.empty()) return std::nullopt;
  for (char c : angka)
    if (c < '0' || c > '9') return std::nullopt;
  // Read with the sign so that the smallest 64-bit value still fits.
  std::string s = (negatif ? "-" : "") + std::string(angka);
  int64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Digits alone can still be too large: 9223372036854775808 is one past the 64-bit maximum and
  // gives nullopt, not a wrapped value.
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// Reads the first column of the first row as text, with `kunci` bound to ?1. A failed query, no
// row, a value that is not text and invalid UTF-8 all give nullopt, so a caller can only fall back
// to a default and cannot tell the user why.
std::optional<std::string> teks_berkas(Db& berkas, std::string_view sql, std::string_view kunci) {
  auto st = berkas.siapkan(sql);
  if (!st || !st->ikat(1, kunci)) return std::nullopt;
  auto ada = st->langkah();
  if (!ada || !*ada || st->tipe_kolom(0) != Pernyataan::Tipe::teks) return std::nullopt;
  std::string v = st->kolom_teks(0);
  if (!utf8_sah(v)) return std::nullopt;
  return v;
}

// An unknown edition gets the same name as "ck", the value assumed when the file names none.
std::string nama_edisi(std::string_view edisi) {
  if (edisi == "bm") return "Kestrova Bina Marga";
  if (edisi == "sda") return "Kestrova Sumber Daya Air";
  return "Kestrova Cipta Karya";
}

// Runs in a fixed order: open, refuse views, read the settings, find the project, load all tables,
// check how they fit together, count what stays behind, and test the step budget last. The result
// holds copies only, so the file can be closed on return.
Bantu<BacaanRab3> baca_berkas_rab3(const std::string& jalur, std::string_view format) {
  if (format != FORMAT_PROYEK)
    return galat_bantu(
        "Ini berkas pustaka pengguna Kestrova RAB (analisa & komponen sendiri), bukan berkas proyek. "
        "Buka berkas proyeknya (.kestrova).");
  // Owns the connection. `berkas` and `asing` refer into it, so it has to live until the last
  // read.
  auto buka = BerkasAsing::buka(jalur);
  if (!buka) return galat_bantu("Berkas Kestrova RAB rusak atau tidak bisa dibuka.");
  Db& berkas = buka->db;
  const BerkasAsing& asing = *buka;
  // The file's views are never expanded: one standing where a table the
  // project is read from should be would otherwise read as a missing table,
  // or quietly as no settings at all. The data only counted as left behind
  // may be anything, a view too.
  if (auto v = berkas.nilai<int64_t>(
          "SELECT count(*) FROM sqlite_schema WHERE type = 'view' AND name IN ('meta', 'proyek', 'bagian', 'item', "
          "'ahsp', 'ahsp_komp', 'harga', 'harga_sumber', 'harga_rincian', 'harga_rincian_atur')");
      v && v->value_or(0) > 0)
    return galat_bantu(pesan_baca("berkas berisi view yang tidak dibuat Kestrova RAB"));

  BacaanRab3 b;
  constexpr std::string_view META = "SELECT v FROM meta WHERE k = ?1";
  // A missing or non-numeric version is no error; `skema` then keeps its initial value.
  if (auto s = teks_berkas(berkas, META, "skema"))
    if (auto v = bulat_desimal(*s)) b.skema = *v;
  b.edisi = teks_berkas(berkas, META, "edisi").value_or("ck");
  // With these arguments the parser reports bad JSON as a discarded value and does not throw. The
  // next line turns that into null, so a damaged summary counts as no summary.
  if (auto s = teks_berkas(berkas, META, "ringkas")) b.ringkas = json::parse(*s, nullptr, false);
  if (b.ringkas.is_discarded()) b.ringkas = nullptr;

  // A newer layout is only a warning, since the queries below still refuse the file if a table or
  // column they need is gone.
  if (b.skema > 8)
    b.peringatan.push_back(isi_pesan(
        "Berkas dibuat Kestrova RAB yang lebih baru (skema {}); data proyek dasar dibawa, data tambahan versi baru "
        "diabaikan.",
        {std::to_string(b.skema)}));

  // Takes the project created first when the file holds several; the others are not read.
  auto baris_proyek = baca_baris(
      berkas,
      "SELECT id, nama, jenis, sektor, provinsi, lokasi, ikk, pemilik, tahun, oh, ppn, rhs, pustaka, waktu_minggu "
      "FROM proyek ORDER BY dibuat LIMIT 1",
      KOLOM_PROYEK_BERKAS, std::nullopt);
  if (!baris_proyek) return galat_bantu(pesan_gagal_baca(asing, baris_proyek.error()));
  if (baris_proyek->empty()) return galat_bantu("Berkas Kestrova RAB tidak berisi proyek.");
  // An optional hook, called once the project row is read and before the other tables are.
  if (saat_membaca_rab3) saat_membaca_rab3();
  b.proyek = std::move((*baris_proyek)[0]);
  const json& p = b.proyek;
  const std::string pid = teks(p, "id");
  const std::string sektor = teks(p, "sektor");
  // An unknown sector is refused, while an unknown kind, just below, falls back to "pemerintah".
  if (sektor != "ck" && sektor != "bm" && sektor != "sda")
    return galat_bantu("Sektor proyek \"" + sektor + "\" di berkas belum dikenal Kestrova ERP Zozidazize.");
  b.jenis = teks(p, "jenis");
  if (b.jenis != "pemerintah" && b.jenis != "subkon" && b.jenis != "swasta") b.jenis = "pemerintah";

  const std::string pustaka = teks(p, "pustaka");
  // Warns only when both versions are known and differ. A failed library lookup or an empty
  // version in the file passes without a message, because the analyses come from the file either
  // way.
  if (auto lib = pustaka_sektor(sektor); lib && *lib && !pustaka.empty() && pustaka != (*lib)->versi)
    b.peringatan.push_back(isi_pesan(
        "Proyek disusun dengan pustaka {}; Kestrova ERP Zozidazize memakai {}. AHSP proyek ikut tersalin dari "
        "berkas, jadi angkanya tidak berubah.",
        {pustaka, (*lib)->versi}));

  std::vector<std::vector<json>>(&t)[T_JUMLAH] = b.tabel;
  // All tables are loaded before any is checked, because the checks below compare one table with
  // another.
  for (int i = 0; i < T_JUMLAH; ++i) {
    auto r = baca_nilai(berkas, TABEL_SALIN[i].sql, TABEL_SALIN[i].kolom, pid);
    if (!r) return galat_bantu(pesan_gagal_baca(asing, r.error()));
    t[i] = std::move(*r);
  }

  // A component line belongs to an analysis of the same file: one without
  // it cannot be carried, and the import would end on the workspace's own
  // rule instead of naming what the file lacks.
  std::set<std::string> kode_ahsp;
  for (const auto& v : t[T_AHSP]) kode_ahsp.insert(teks(Baris{v, KOLOM_AHSP}, "kode"));
  std::set<std::string> tanpa_analisa;
  for (const auto& v : t[T_KOMP])
    if (const std::string& k = teks(Baris{v, KOLOM_KOMP}, "ahsp_kode"); !kode_ahsp.contains(k)) tanpa_analisa.insert(k);
  if (!tanpa_analisa.empty()) {
    // The set is sorted, so the message names the smallest code and counts the rest: with A, B and
    // C missing it reads "A" dan 2 analisa lain.
    std::string kode = "\"" + *tanpa_analisa.begin() + "\"";
    if (tanpa_analisa.size() > 1) kode += isi_pesan(" dan {} analisa lain", {std::to_string(tanpa_analisa.size() - 1)});
    return galat_bantu(pesan_baca("komponen analisa " + kode + " ada, tetapi analisanya sendiri tidak ada di berkas"));
  }

  data_tertinggal(berkas, pid, b);

  // Breakdowns are carried only for components the file prices; the rest
  // is counted as left behind.
  std::set<std::string> kode_harga;
  for (const auto& v : t[T_HARGA]) kode_harga.insert(teks(Baris{v, KOLOM_HARGA}, "kode"));
  int64_t smkk_yatim = 0, lain_yatim = 0;
  // Counts the rows that the erase below will remove, so it has to run first.
  for (const auto& v : t[T_RINCIAN]) {
    const std::string& kode = teks(Baris{v, KOLOM_RINCIAN}, "kode");
    if (kode_harga.contains(kode)) continue;
    ++(kode == "SMKK" ? smkk_yatim : lain_yatim);
  }
  if (smkk_yatim > 0)
    b.tidak_dibawa.push_back(isi_pesan("rincian {} kegiatan SMKK (nilai per komponen ada di bagian ",
                                       {std::to_string(smkk_yatim)}) +
                             "\"Biaya Penerapan SMKK\")");
  if (lain_yatim > 0)
    b.tidak_dibawa.push_back(isi_pesan("{} baris rincian harga tanpa komponen", {std::to_string(lain_yatim)}));
  // Settings go together with the breakdown rows they belong to. Only the breakdown rows were
  // counted, so a setting dropped here adds no line of its own.
  for (int i : {T_RINCIAN, T_ATUR})
    std::erase_if(t[i], [&](const std::vector<json>& v) {
      // The two tables have different columns, so the lookup uses the list of the table at hand;
      // both have a `kode`.
      return !kode_harga.contains(teks(Baris{v, TABEL_SALIN[i].kolom}, "kode"));
    });

  b.mutu = COBA(baca_uji_mutu(berkas, pid));
  // The last read of the file: a spent budget refuses the import, whatever
  // a statement past it answered.
  if (anggaran_habis(asing)) return galat_bantu(pesan_terlalu_berat());
  return b;
}

// Takes the reading by value because it uses it up: tables are freed and lists moved into the
// answer along the way.
HasilOperasi tulis_berkas_rab3(Db& db, BacaanRab3 b) {
  const std::string id = uuid_v4();
  HasilTulis tulis;
  {
    // Covers the inserts and the first computation of the estimate, so a project whose estimate
    // cannot be computed leaves before selesai() is reached.
    auto tx = COBA(Tx::mulai(db));
    tulis = COBA(tulis_proyek(db, id, b));
    // The rows are in the workspace now: their memory goes before the
    // estimate is computed.
    for (auto& baris : b.tabel) std::vector<std::vector<json>>().swap(baris);
    // Swapping with an empty vector gives the memory back at once, where clear() would keep the
    // capacity.
    std::vector<json>().swap(b.mutu);
    // Computed from the rows just written and not from the file's figures, so the total answered
    // is the workspace's own. The option asks for the count of items not fully priced, used for a
    // warning below.
    tulis.rab = COBA(baca_rab(db, id, {.kelengkapan = Kelengkapan::perlu}));
    PASTIKAN(tx.selesai());
  }
  json& peringatan = b.peringatan;
  if (tulis.tanpa_bagian > 0)
    peringatan.push_back(
        isi_pesan("{} pekerjaan tanpa bagian di berkas tidak dibawa.", {std::to_string(tulis.tanpa_bagian)}));
  if (tulis.baris_mutu > 0)
    peringatan.push_back(isi_pesan(
        "Rencana pengujian mutu {} baris dibawa ke tab Mutu sebagai titik awal; lengkapi syarat lulus dari "
        "spesifikasi kontrak.",
        {std::to_string(tulis.baris_mutu)}));

  const JumlahRabLihat& rab = tulis.rab;
  const int64_t belum = std::max<int64_t>(0, rab.belum_berharga.value_or(0));
  if (belum > 0)
    peringatan.push_back(isi_pesan(
        "{} pekerjaan belum berharga (harga satuan 0) — sama seperti di berkas; lengkapi di Harga dasar atau Analisa.",
        {std::to_string(belum)}));
  // Tests whether a revision exists, not its number, so revision 0 is reported too. Revision 2
  // named "Awal" reads "Rev. 2 (Awal)", and without a name the brackets are left out.
  if (b.revisi)
    peringatan.push_back(isi_pesan("Revisi terakhir di Kestrova RAB: Rev. {}{}. Yang dibuka adalah RAB terakhir di berkas.",
                                   {std::to_string(*b.revisi), b.nama_revisi.empty() ? std::string() : " (" + b.nama_revisi + ")"}));

  // Runs after the inner savepoint has been completed, so if this fails, taking the project back
  // depends on the caller's own transaction.
  auto daftar_rincian = COBA(hitung_rincian_harga(db, id));

  const double total = rab.total;
  // Null means the file recorded nothing to compare, which differs from a `cocok` of false, where
  // a recorded total exists and does not match.
  json tercatat = nullptr, cocok = nullptr, aplikasi = nama_edisi(b.edisi), versi_app = "", jumlah_tercatat = nullptr;
  const json& ringkas = b.ringkas;
  if (ringkas.is_object()) {
    if (ringkas.contains("total") && ringkas["total"].is_number()) {
      tercatat = ringkas["total"].get<double>();
      // Differences below 0.01 count as equal: a recorded 1000.004 matches a computed 1000, and
      // 1000.02 does not.
      cocok = std::fabs(tercatat.get<double>() - total) < 0.01;
    }
    if (ringkas.contains("aplikasi") && ringkas["aplikasi"].is_string()) aplikasi = ringkas["aplikasi"];
    if (ringkas.contains("versi") && ringkas["versi"].is_string()) versi_app = ringkas["versi"];
    // Passed on as the file has it, without a type check, unlike the fields above, so a reader of
    // the answer must not assume a number.
    if (ringkas.contains("jumlah_item")) jumlah_tercatat = ringkas["jumlah_item"];
  }
  // Name and sector come from the file's project row, which is still held because only the tables
  // and the quality plan were freed. The lists are moved out here, after their last use.
  return json{{"id", id},
              {"nama", b.proyek["nama"]},
              {"total", angka_json(total)},
              {"jumlah_item", rab.jumlah_item},
              {"sektor", b.proyek["sektor"]},
              {"peringatan", std::move(peringatan)},
              {"rincian", ringkas_rincian(daftar_rincian)},
              {"tercatat", tercatat},
              {"cocok", cocok},
              {"asal", "rab3"},
              {"aplikasi", aplikasi},
              {"versi_app", versi_app},
              {"skema", b.skema},
              {"tidak_dibawa", std::move(b.tidak_dibawa)},
              {"jumlah_item_tercatat", jumlah_tercatat}};
}

}  // namespace kestrova
