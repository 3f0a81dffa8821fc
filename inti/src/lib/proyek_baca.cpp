// The project facts many handlers read: pricing parameters, its JSON form, its stage, its contract's value.
#include "inti/src/lib/proyek_baca.hpp"

#include "inti/src/lib/tanggal.hpp"

#include <array>
#include <cmath>

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/operasi.hpp"

namespace kestrova {

namespace {

// What json_proyek accepts from a column: teks takes text, angka takes whole or fractional numbers
// but no NULL, angka_null takes NULL as well, and bulat_null takes NULL or an integer.
enum class Jenis { teks, angka, angka_null, bulat_null };

// Pairs a member name with the kind of value it must hold. An entry's position in KOLOM is also
// the column index read from the statement, so the two lists must change together.
struct Kolom {
  std::string_view nama;
  Jenis jenis;
};

// Same order as KOLOM_PROYEK.
constexpr std::array<Kolom, 17> KOLOM{{
    {"id", Jenis::teks},
    {"nama", Jenis::teks},
    {"jenis", Jenis::teks},
    {"sektor", Jenis::teks},
    {"provinsi", Jenis::teks},
    {"lokasi", Jenis::teks},
    {"ikk", Jenis::angka_null},
    {"pemilik", Jenis::teks},
    {"tahun", Jenis::bulat_null},
    {"oh", Jenis::angka},
    {"ppn", Jenis::angka},
    {"rhs", Jenis::angka},
    {"pustaka", Jenis::teks},
    {"dibuat", Jenis::teks},
    {"diubah", Jenis::teks},
    {"tahap", Jenis::teks},
    {"hps", Jenis::angka_null},
}};

// The SQLite type name for the mismatch message. The integer test has to come before is_number,
// which is true for integers too and would report them as REAL.
std::string_view nama_tipe(const json& v) {
  if (v.is_null()) return "NULL";
  if (v.is_number_integer()) return "INTEGER";
  if (v.is_number()) return "REAL";
  return "TEXT";
}

// An integer passes as angka, because a rate of 10 may arrive without a fraction, but 2024.0 does
// not pass as bulat_null.
bool cocok(Jenis j, const json& v) {
  switch (j) {
    case Jenis::teks: return v.is_string();
    case Jenis::angka: return v.is_number();
    case Jenis::angka_null: return v.is_null() || v.is_number();
    case Jenis::bulat_null: return v.is_null() || v.is_number_integer();
  }
  return false;
}

}  // namespace

// coalesce evaluates the count only when the first subquery yields NULL, so a project with a kept
// count never pays for the pass over its items.
Bantu<int64_t> perkiraan_jumlah_item(Db& db, std::string_view proyek_id) {
  return COBA(db.nilai<int64_t>("SELECT coalesce((SELECT jumlah_item FROM rab_jumlah WHERE proyek_id = ?1), "
                                "(SELECT count(*) FROM item WHERE proyek_id = ?1))",
                                proyek_id))
      .value_or(0);
}

Bantu<ParameterProyek> baca_proyek(Db& db, std::string_view proyek_id) {
  auto st = COBA(db.siapkan("SELECT id, sektor, lokasi, ikk, oh, ppn, rhs FROM proyek WHERE id = ?1"));
  PASTIKAN(st.ikat(1, proyek_id));
  // No first row means that no project has this id. The columns below are read by their position
  // in the SELECT list.
  if (!COBA(st.langkah())) return galat_bantu("Proyek tidak ditemukan.");
  ParameterProyek p;
  p.id = st.kolom_teks(0);
  p.sektor = st.kolom_teks(1);
  p.lokasi = st.kolom_teks(2);
  // NULL stays an empty optional, so a reader can tell an index that was never set from one stored
  // as 0.
  if (!st.kolom_null(3)) p.ikk = st.kolom_real(3);
  p.oh = st.kolom_real(4);
  p.ppn = st.kolom_real(5);
  p.rhs = st.kolom_real(6);
  return p;
}

Bantu<json> json_proyek(const Pernyataan& st) {
  json o = json::object();
  for (int i = 0; i < static_cast<int>(KOLOM.size()); ++i) {
    const auto& k = KOLOM[i];
    json v = st.kolom_json(i);
    // The type is checked before the conversion below, so text in a numeric column ends as a
    // message such as "tipe kolom oh tidak cocok (TEXT)" instead of reaching get<double>.
    if (!cocok(k.jenis, v)) {
      std::string pesan = "tipe kolom ";
      pesan += k.nama;
      pesan += " tidak cocok (";
      pesan += nama_tipe(v);
      pesan += ")";
      return galat_bantu(galat_db(pesan));
    }
    // Numbers stored as whole values in a REAL column still reach the
    // client as numbers; the integer column stays an integer.
    if (k.jenis == Jenis::angka || k.jenis == Jenis::angka_null) {
      // A stored 10 becomes 10.0, while NULL in a nullable column is left as JSON null.
      if (!v.is_null()) v = v.get<double>();
    }
    o[std::string(k.nama)] = std::move(v);
  }
  return o;
}

Bantu<std::string> baca_tahap(Db& db, std::string_view proyek_id) {
  auto t = COBA(db.nilai<std::string>("SELECT tahap FROM proyek WHERE id = ?1", proyek_id));
  return t.value_or(std::string());
}

Bantu<void> wajib_tahap_kontrak(Db& db, std::string_view proyek_id) {
  auto tahap = COBA(baca_tahap(db, proyek_id));
  // An unknown project reads as an empty stage, so it is refused here with the same text.
  if (tahap != "kontrak")
    return galat_bantu("Perubahan kontrak dibuat setelah kontrak dicatat (tab Kontrak).");
  return {};
}

Bantu<NilaiKontrak> nilai_kontrak(Db& db, std::string_view proyek_id, const Bantu<json>& rab) {
  // Checked before anything else: the lambda below dereferences `rab`, and a failed estimate
  // returns without reading the contract.
  if (!rab) return galat_bantu(rab.error());
  auto angka = [&](const char* kunci) {
    if (!rab->is_object()) return 0.0;
    auto it = rab->find(kunci);
    return it != rab->end() && it->is_number() ? it->get<double>() : 0.0;
  };
  // Three doubles in a row: the compiler would not notice two of them swapped.
  return nilai_kontrak(db, proyek_id, angka("sub"), angka("total"), angka("ppn_persen"));
}

Bantu<NilaiKontrak> nilai_kontrak(Db& db, std::string_view proyek_id, double sub, double total, double ppn_persen) {
  auto awal = COBA(db.nilai<double>("SELECT nilai_awal FROM kontrak WHERE proyek_id = ?1", proyek_id));
  NilaiKontrak n;
  n.sub = sub;
  n.total = total;
  n.ppn_persen = ppn_persen;
  n.nilai_awal = awal.value_or(0.0);
  return n;
}

bool arg_angka_berbeda(const json& args, std::string_view kunci, double tersimpan) {
  if (!args.is_object() || !args.contains(kunci)) return false;
  auto baru = angka_opsional(args, kunci);
  if (!baru) return true;
  // The tolerance is absolute. Against a stored 10, a sent 10.0000000001 counts as unchanged and
  // 10.001 as changed.
  return std::fabs(*baru - tersimpan) > 1e-9;
}

Bantu<PetaTeks<BarisHarga>> daftar_harga_komponen(Db& db, std::string_view proyek_id) {
  PetaTeks<BarisHarga> daftar;
  auto st = COBA(db.siapkan("SELECT kode, nama, satuan, jenis, harga FROM harga WHERE proyek_id = ?1"));
  PASTIKAN(st.ikat(1, proyek_id));
  while (COBA(st.langkah())) {
    // The reference holds only until the next entry is made, so it is filled and dropped within
    // one row. The map keeps its own copy of the code, which lets the key be a view into the row.
    BarisHarga& b = daftar[st.kolom_teks_lihat(0)];
    b.nama = st.kolom_teks(1);
    b.satuan = st.kolom_teks(2);
    b.jenis = st.kolom_teks(3);
    b.harga = st.kolom_real(4);
  }
  return daftar;
}

Bantu<TabelHargaAhsp> harga_ahsp(Db& db, std::string_view proyek_id) {
  TabelHargaAhsp tabel;
  // The lambda hands out a reference into the table, and it is assigned before the next code is
  // asked for, so growth of the table cannot leave it dangling.
  PASTIKAN(jumlahkan_harga_ahsp(db, proyek_id, [&tabel](std::string_view kode) -> HargaDasar& { return tabel[kode]; }));
  return tabel;
}

// Works by group change: lines are added to `e` while the code stays the same, and the sum is
// stored when another code begins. Ordering by j.key, the place in the array, keeps the lines of
// one analysis together.
Bantu<TabelHargaAhsp> harga_ahsp_terpilih(Db& db, std::string_view proyek_id, std::string_view kode_json) {
  // Each analysis's lines together, a component without a price at 0, as
  // jumlahkan_dasar_ahsp adds them.
  auto st = COBA(db.siapkan(
      "SELECT k.ahsp_kode, k.koef, h.harga FROM json_each(?2) j "
      "JOIN ahsp_komp k ON k.proyek_id = ?1 AND k.ahsp_kode = j.value "
      "LEFT JOIN harga h ON h.proyek_id = ?1 AND h.kode = k.kode ORDER BY j.key, k.urut"));
  PASTIKAN(st.ikat_semua(proyek_id, kode_json));
  TabelHargaAhsp tabel;
  DasarAnalisa e;
  std::string kode_e;
  bool ada = false;
  while (COBA(st.langkah())) {
    const std::string_view kode = st.kolom_teks_lihat(0);
    // `ada` says that a group is open, so the first row starts one without storing a sum that does
    // not exist yet.
    if (!ada || kode != kode_e) {
      if (ada) tabel[kode_e] = e.hasil();
      // An owned copy, because it is compared with later rows and `kode` only views the current
      // one.
      kode_e = kode;
      e = DasarAnalisa{};
      ada = true;
    }
    // With a coefficient of 0.5 and a price of 100000 the line adds 50000. A missing price adds 0,
    // which also makes the analysis incomplete.
    e.tambah(st.kolom_real(1), st.kolom_null(2) ? 0.0 : st.kolom_real(2));
  }
  // No further row closes the last group, so it is stored here. With no rows at all the table
  // stays empty.
  if (ada) tabel[kode_e] = e.hasil();
  return tabel;
}

Bantu<void> sentuh_proyek(Db& db, std::string_view proyek_id) {
  return db.ubah("UPDATE proyek SET diubah = ?2 WHERE id = ?1", proyek_id, waktu_teks());
}

Bantu<std::unordered_map<std::string, std::string>> uraian_item_terpilih(Db& db, std::string_view proyek_id,
                                                                         std::string_view id_json) {
  // "+" keeps the project's index out of the plan: on it SQLite would walk
  // every item of the project instead of looking up the few named.
  auto st = COBA(db.siapkan(
      "SELECT id, uraian FROM item WHERE id IN (SELECT value FROM json_each(?2)) AND +proyek_id = ?1"));
  PASTIKAN(st.ikat_semua(proyek_id, id_json));
  std::unordered_map<std::string, std::string> hasil;
  while (COBA(st.langkah())) hasil.emplace(st.kolom_teks(0), st.kolom_teks(1));
  return hasil;
}

Bantu<std::unordered_map<std::string, std::string>> nomor_item_proyek(Db& db, std::string_view proyek_id) {
  std::unordered_map<std::string, std::string> romawi;
  {
    auto st = COBA(db.siapkan("SELECT id FROM bagian WHERE proyek_id = ?1 ORDER BY urut"));
    PASTIKAN(st.ikat(1, proyek_id));
    uint64_t k = 0;
    while (COBA(st.langkah())) romawi.emplace(st.kolom_teks(0), angka_romawi(++k));
  }
  std::unordered_map<std::string, std::string> nomor;
  // Items counted so far in each section. A new counter starts at 0 and is raised before use, so
  // the first item gets 1.
  std::unordered_map<std::string, uint64_t> n;
  // Ordering by bagian_id groups the items without following the order of the sections. That does
  // no harm, since the numeral comes from `romawi` and each section has its own counter.
  auto st = COBA(db.siapkan("SELECT id, bagian_id FROM item WHERE proyek_id = ?1 ORDER BY bagian_id, urut"));
  PASTIKAN(st.ikat(1, proyek_id));
  while (COBA(st.langkah())) {
    auto b = romawi.find(st.kolom_teks(1));
    // An item whose section is not among the project's sections gets no number and is absent from
    // the result.
    if (b == romawi.end()) continue;
    // The second item of the third section becomes "III.2".
    nomor.emplace(st.kolom_teks(0), b->second + "." + std::to_string(++n[b->first]));
  }
  return nomor;
}

// Goes from cheap to costly: a number already known, then the section numerals, read once, then
// the items of this item's section, also read once. Numbers stay as first read for the life of the
// object, so items moved later keep the old ones here.
Bantu<std::string> NomorItem::sebut(std::string_view item_id, std::string_view uraian) {
  if (auto it = nomor_.find(std::string(item_id)); it != nomor_.end()) return sebut_item(it->second, uraian);
  if (!romawi_) {
    romawi_.emplace();
    auto st = COBA(db_.siapkan("SELECT id FROM bagian WHERE proyek_id = ?1 ORDER BY urut"));
    PASTIKAN(st.ikat(1, proyek_id_));
    uint64_t k = 0;
    while (COBA(st.langkah())) romawi_->emplace(st.kolom_teks(0), angka_romawi(++k));
  }
  const auto bagian = COBA(db_.nilai<std::string>("SELECT bagian_id FROM item WHERE id = ?1 AND proyek_id = ?2",
                                                  item_id, proyek_id_));
  // Ends at end() both for an item that is not in the project and for one whose section has no
  // numeral.
  const auto r = bagian ? romawi_->find(*bagian) : romawi_->end();
  // A section already read that did not yield this item is not read again; the item is named by
  // its description alone. Indexing the map enters false the first time a section is asked for.
  if (r == romawi_->end() || bagian_dibaca_[*bagian]) return sebut_item(std::string_view(), uraian);
  bagian_dibaca_[*bagian] = true;
  // The order nomor_item_proyek numbers in, within the one section.
  auto st = COBA(db_.siapkan("SELECT id FROM item WHERE proyek_id = ?1 AND bagian_id = ?2 ORDER BY urut"));
  PASTIKAN(st.ikat_semua(proyek_id_, *bagian));
  uint64_t n = 0;
  while (COBA(st.langkah())) nomor_.emplace(st.kolom_teks(0), r->second + "." + std::to_string(++n));
  auto it = nomor_.find(std::string(item_id));
  return sebut_item(it == nomor_.end() ? std::string_view() : std::string_view(it->second), uraian);
}

std::string sebut_item(std::string_view no, std::string_view uraian) {
  std::string s;
  if (!no.empty()) {
    s += no;
    s += ' ';
  }
  s += '"';
  s += uraian;
  s += '"';
  return s;
}

// An id that the map lacks passes an empty number on, which leaves the quoted description alone.
std::string sebut_item(const std::unordered_map<std::string, std::string>& nomor, std::string_view item_id,
                       std::string_view uraian) {
  auto it = nomor.find(std::string(item_id));
  return sebut_item(it == nomor.end() ? std::string_view() : std::string_view(it->second), uraian);
}

}  // namespace kestrova
