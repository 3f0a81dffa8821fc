// Filling the budget's rows: the whole budget from the analyses, one item
// back to its analysis, and values typed in by hand.
#include <array>
#include <unordered_map>

#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/rap/rap.hpp"
#include "inti/src/rap/rap_dalam.hpp"

namespace kestrova {

namespace {

// The unit costs of an item that is not priced from its analysis: its
// whole unit price in the one column its cost kind names.
std::array<double, 5> biaya_perkiraan(const std::optional<std::string>& jenis, std::optional<double> hs_kontrak,
                                      std::optional<double> hs_manual) {
  // Presence decides, not size: a contract price of 0 still wins over hs_manual. With neither
  // price the item costs 0 and still gets a row.
  double hs = hs_kontrak ? *hs_kontrak : hs_manual ? *hs_manual : 0.0;
  std::array<double, 5> b{};
  // The slots run upah, bahan, alat, subkon, lain, so "sewa" goes to alat. The match is exact:
  // "Sewa", an unknown kind or no kind ends up in lain.
  if (jenis && *jenis == "sewa")
    b[2] = hs;
  else if (jenis && *jenis == "subkon")
    b[3] = hs;
  else
    b[4] = hs;
  return b;
}

// Keeps NULL apart from a stored 0, because the pricing rules ask whether a price exists and not
// how large it is.
std::optional<double> real_kolom(const Pernyataan& st, int i) {
  if (st.kolom_null(i)) return std::nullopt;
  return st.kolom_real(i);
}

std::optional<std::string> teks_kolom(const Pernyataan& st, int i) {
  if (st.kolom_null(i)) return std::nullopt;
  return st.kolom_teks(i);
}

}  // namespace

namespace rap_dalam {

// An analysis code alone is not enough: a hand price on the same item turns the analysis off. The
// costs are per unit of work, and an analysis fills only the first three slots.
Bantu<std::array<double, 5>> biaya_isian(Penghitung& hitung, const ItemIsian& it, bool& perkiraan) {
  perkiraan = !(it.ahsp_kode && !it.hs_manual);
  if (perkiraan) return biaya_perkiraan(it.jenis_biaya, it.hs_kontrak, it.hs_manual);
  auto u = COBA(hitung.biaya(*it.ahsp_kode, it.id));
  return std::array<double, 5>{u.upah, u.bahan, u.alat, 0, 0};
}

Bantu<std::vector<ItemIsian>> baca_item_isian(Db& db, std::string_view proyek_id) {
  // The volume frozen at the contract comes first; an item without one falls back to its current
  // volume. The column order must match the field order of ItemIsian, which is filled by position
  // below.
  auto st = COBA(db.siapkan(
      "SELECT id, ahsp_kode, COALESCE(vol_kontrak, volume), hs_kontrak, hs_manual, jenis_biaya FROM item "
      "WHERE proyek_id = ?1"));
  PASTIKAN(st.ikat(1, proyek_id));
  std::vector<ItemIsian> v;
  while (COBA(st.langkah()))
    v.push_back({st.kolom_teks(0), teks_kolom(st, 1), st.kolom_real(2), real_kolom(st, 3), real_kolom(st, 4),
                 teks_kolom(st, 5)});
  return v;
}

// Packs six numbers per item, the volume first, so item k owns positions 6k to 6k+5. The SQL in
// tulis counts on this stride and on id_ and angka_ growing together.
void IsianRap::tambah(const ItemIsian& it, const std::array<double, 5>& b) {
  id_.push_back(it.id);
  angka_.push_back(it.volume);
  angka_.insert(angka_.end(), b.begin(), b.end());
}

Bantu<void> IsianRap::tulis(Db& db, std::string_view proyek_id, const std::string& waktu) const {
  if (id_.empty()) return {};
  // One statement writes all rows. j.key is the index of an id in the JSON array, so the third id
  // (key 2) reads numbers 12 to 17. SQLite needs the WHERE true to tell the upsert's ON CONFLICT
  // from a join condition. Columns not listed, such as catatan, keep their value on an existing
  // row.
  return db.ubah(
      "INSERT INTO rap_item(item_id, proyek_id, volume, upah, bahan, alat, subkon, lain, sumber, diubah) "
      "SELECT j.value, ?2, angka_paket(?3, 6 * j.key), angka_paket(?3, 6 * j.key + 1), angka_paket(?3, 6 * j.key + 2), "
      "angka_paket(?3, 6 * j.key + 3), angka_paket(?3, 6 * j.key + 4), angka_paket(?3, 6 * j.key + 5), 'analisa', ?4 "
      "FROM json_each(?1) j WHERE true ON CONFLICT(item_id) DO UPDATE SET "
      "volume = excluded.volume, upah = excluded.upah, bahan = excluded.bahan, alat = excluded.alat, "
      "subkon = excluded.subkon, lain = excluded.lain, sumber = 'analisa', diubah = excluded.diubah",
      id_.dump(-1, ' ', false, json::error_handler_t::replace), proyek_id, paket_angka(angka_), waktu);
}

}  // namespace rap_dalam

// Collects every row in memory and writes once at the end. Rows whose source is not "analisa" are
// left alone unless timpa is set.
HasilOperasi rap_isi_analisa(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(cek_status_rap(db, proyek_id));
  bool timpa = false;
  // Only a real JSON boolean counts: "true" as text or the number 1 leaves timpa off, so typed
  // rows are not overwritten by a loosely typed request.
  if (auto it = args.find("timpa"); it != args.end() && it->is_boolean()) timpa = it->get<bool>();
  auto hitung = COBA(rap_dalam::Penghitung::buat(db, proyek_id));

  std::unordered_map<std::string, std::string> sumber;
  {
    // The enclosing block ends this statement's life before the items are read and the rows are
    // written.
    auto st = COBA(db.siapkan("SELECT item_id, sumber FROM rap_item WHERE proyek_id = ?1"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) sumber.emplace(st.kolom_teks(0), st.kolom_teks(1));
  }
  auto items = COBA(rap_dalam::baca_item_isian(db, proyek_id));
  rap_dalam::IsianRap tulis;
  std::string waktu = waktu_teks();
  int64_t diisi = 0, dilewati = 0, perkiraan = 0;
  for (const auto& it : items) {
    // An item missing from the map has no row yet and is always filled.
    if (auto s = sumber.find(it.id); s != sumber.end() && s->second != "analisa" && !timpa) {
      ++dilewati;
      continue;
    }
    bool kira = false;
    auto b = COBA(rap_dalam::biaya_isian(hitung, it, kira));
    // Counted after the skip, so perkiraan is a part of diisi and never includes a skipped item.
    if (kira) ++perkiraan;
    tulis.tambah(it, b);
    ++diisi;
  }
  PASTIKAN(tulis.tulis(db, proyek_id, waktu));
  return json{{"diisi", diisi}, {"dilewati", dilewati}, {"perkiraan", perkiraan}};
}

HasilOperasi rap_pakai_analisa(Db& db, const json& args) {
  auto item = COBA(rap_dalam::item_rap_wajib(db, args));
  PASTIKAN(cek_status_rap(db, item.proyek_id));
  // The same condition as in biaya_isian, so an item that a full fill would only estimate is
  // refused here.
  if (!item.ahsp_kode || item.hs_manual)
    return galat_pesan(
        "Pekerjaan ini tidak memakai analisa; isi biayanya langsung (mis. harga penawaran subkon).");
  auto harga = COBA(harga_rap(db, item.proyek_id));
  auto peta = COBA(hitung_rap_item(db, item.proyek_id, harga));
  auto b = COBA(koef_efektif(db, item.proyek_id, *item.ahsp_kode, harga, item.id, peta));
  // The update leaves volume out: an existing row keeps its own volume, while a new row takes the
  // item's. The full fill differs, as it resets the volume too. subkon and lain go to 0 because an
  // analysis has no such parts.
  PASTIKAN(db.ubah(
      "INSERT INTO rap_item(item_id, proyek_id, volume, upah, bahan, alat, subkon, lain, sumber, diubah) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0, 0, 'analisa', ?7) ON CONFLICT(item_id) DO UPDATE SET "
      "upah = excluded.upah, bahan = excluded.bahan, alat = excluded.alat, subkon = 0, lain = 0, "
      "sumber = 'analisa', diubah = excluded.diubah",
      item.id, item.proyek_id, item.volume, b.upah, b.bahan, b.alat, waktu_teks()));
  return json{{"ok", true}};
}

HasilOperasi rap_ubah(Db& db, const json& args) {
  auto item = COBA(rap_dalam::item_rap_wajib(db, args));
  PASTIKAN(cek_status_rap(db, item.proyek_id));
  // A row an addendum left apart from its contract volume: "ikut" takes the
  // contract volume, "tetap" keeps the row's own; neither changes where its
  // costs come from.
  const auto addendum = teks_opsional(args, "addendum");
  if (addendum && *addendum != "ikut" && *addendum != "tetap")
    return galat_pesan("Pilihan volume addendum harus \"ikut\" atau \"tetap\".");
  // Makes sure there is a row for the updates below to hit. An existing row is untouched, source
  // included, while a new one starts as "manual" even when the request carries no value.
  PASTIKAN(db.ubah(
      "INSERT OR IGNORE INTO rap_item(item_id, proyek_id, volume, sumber, diubah) VALUES (?1, ?2, ?3, 'manual', ?4)",
      item.id, item.proyek_id, item.volume, waktu_teks()));
  // The column names come from this fixed list only, never from the request.
  static constexpr std::pair<const char*, std::string_view> KOLOM[] = {
      {"volume", "UPDATE rap_item SET volume = ?2, sumber = 'manual' WHERE item_id = ?1"},
      {"upah", "UPDATE rap_item SET upah = ?2, sumber = 'manual' WHERE item_id = ?1"},
      {"bahan", "UPDATE rap_item SET bahan = ?2, sumber = 'manual' WHERE item_id = ?1"},
      {"alat", "UPDATE rap_item SET alat = ?2, sumber = 'manual' WHERE item_id = ?1"},
      {"subkon", "UPDATE rap_item SET subkon = ?2, sumber = 'manual' WHERE item_id = ?1"},
      {"lain", "UPDATE rap_item SET lain = ?2, sumber = 'manual' WHERE item_id = ?1"},
  };
  for (const auto& [kunci, sql] : KOLOM) {
    auto it = args.find(kunci);
    if (it == args.end()) continue;
    double nilai = 0;
    // Blank text means 0. A JSON null is a key that is present without a number, so it is refused.
    if (!(it->is_string() && pangkas(it->get_ref<const std::string&>()).empty())) {
      auto n = angka_opsional(args, kunci);
      if (!n) return galat_pesan("Isian harus angka.");
      if (*n < 0) return galat_pesan("Isian tidak boleh negatif.");
      nilai = *n;
    }
    // Columns are written one by one, so a bad value later in the list fails after earlier ones
    // are stored. The caller's savepoint has to undo those.
    PASTIKAN(db.ubah(sql, item.id, nilai));
  }
  // Runs after the loop, so "ikut" wins over a volume sent in the same request.
  if (addendum && *addendum == "ikut")
    PASTIKAN(db.ubah("UPDATE rap_item SET volume = ?2 WHERE item_id = ?1", item.id, item.volume));
  // The contract volume the row's own volume was set or kept against.
  if (addendum || args.contains("volume"))
    PASTIKAN(db.ubah("UPDATE rap_item SET vol_tetap = ?2 WHERE item_id = ?1", item.id, item.volume));
  // A note does not touch sumber, so an "excel" row stays "excel" after a note-only change.
  if (auto c = teks_opsional(args, "catatan"))
    PASTIKAN(db.ubah("UPDATE rap_item SET catatan = ?2 WHERE item_id = ?1", item.id, std::string(pangkas(*c))));
  PASTIKAN(db.ubah("UPDATE rap_item SET diubah = ?2 WHERE item_id = ?1", item.id, waktu_teks()));
  return json{{"ok", true}};
}

}  // namespace kestrova
