// Internal purchase prices and own coefficients, and the view of how one
// item's budget follows from its analysis.
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/rap/rap.hpp"
#include "inti/src/rap/rap_dalam.hpp"

namespace kestrova {

namespace {

// An optional number argument that clears when blank: none for absent,
// null or a blank text; else the number, or `tidak_angka` / `negatif`.
Bantu<std::optional<double>> angka_hapus_bila_kosong(const json& args, const char* kunci,
                                                     std::string_view tidak_angka, std::string_view negatif) {
  auto it = args.find(kunci);
  if (it == args.end() || json_kosong(*it)) return std::optional<double>{};
  // Blank input was handled above, so an empty result here means the value is not a number. Zero
  // passes both checks and is stored as a value; it does not clear.
  auto n = angka_opsional(args, kunci);
  if (!n) return galat_bantu(tidak_angka);
  if (*n < 0) return galat_bantu(negatif);
  return std::optional<double>{*n};
}

// Keeps NULL apart from 0. The difference matters for hs_manual: an item without a manual price is
// costed from its analysis, one with a manual price of 0 is not.
std::optional<double> real_opsional(const Pernyataan& st, int i) {
  if (st.kolom_null(i)) return std::nullopt;
  return st.kolom_real(i);
}
std::optional<std::string> teks_opsional_kolom(const Pernyataan& st, int i) {
  if (st.kolom_null(i)) return std::nullopt;
  return st.kolom_teks(i);
}

}  // namespace

namespace rap_dalam {

// An unknown id gives an empty optional, not an error, and leaves the wording to the caller. The
// id field of the result is not filled here.
Bantu<std::optional<ItemRapPokok>> baca_item_rap(Db& db, std::string_view id) {
  auto st = COBA(db.siapkan(
      "SELECT proyek_id, ahsp_kode, uraian, satuan, COALESCE(vol_kontrak, volume), hs_kontrak, hs_manual, "
      "jenis_biaya FROM item WHERE id = ?1"));
  PASTIKAN(st.ikat(1, id));
  if (!COBA(st.langkah())) return std::optional<ItemRapPokok>{};
  ItemRapPokok it;
  it.proyek_id = st.kolom_teks(0);
  it.ahsp_kode = teks_opsional_kolom(st, 1);
  it.uraian = st.kolom_teks(2);
  it.satuan = st.kolom_teks(3);
  // The contract volume where one is stored, otherwise the item's own volume, as the COALESCE in
  // the query chooses.
  it.volume = st.kolom_real(4);
  it.hs_kontrak = real_opsional(st, 5);
  it.hs_manual = real_opsional(st, 6);
  it.jenis_biaya = teks_opsional_kolom(st, 7);
  return std::optional<ItemRapPokok>{std::move(it)};
}

Bantu<ItemRapPokok> item_rap_wajib(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Pekerjaan"));
  auto it = COBA(baca_item_rap(db, id));
  if (!it) return galat_bantu("Pekerjaan tidak ditemukan.");
  // Completes the record with the id that was looked up; rap_analisa needs it for its queries and
  // for the keys of the rebar price map.
  it->id = std::move(id);
  return std::move(*it);
}

}  // namespace rap_dalam

using rap_dalam::ItemRapPokok;

// Lists the project's components with the base price and, beside it, the purchase price in force.
// The LEFT JOIN keeps components that have no own price; for those the base price stands in and
// diisi is false.
HasilOperasi rap_harga(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto st = COBA(db.siapkan(
      "SELECT h.kode, h.nama, h.satuan, h.jenis, h.harga, r.harga, r.catatan FROM harga h "
      "LEFT JOIN rap_harga r ON r.proyek_id = h.proyek_id AND r.kode = h.kode "
      "WHERE h.proyek_id = ?1 ORDER BY h.jenis, h.kode"));
  PASTIKAN(st.ikat(1, proyek_id));
  json hasil = json::array();
  while (COBA(st.langkah())) {
    // Column 5 is null when no own price matched. A stored price of 0 still counts as filled in.
    bool diisi = !st.kolom_null(5);
    double dasar = st.kolom_real(4);
    hasil.push_back({{"kode", st.kolom_teks(0)},
                     {"nama", st.kolom_teks(1)},
                     {"satuan", st.kolom_teks(2)},
                     {"jenis", st.kolom_teks(3)},
                     {"harga_dasar", dasar},
                     {"harga_beli", diisi ? st.kolom_real(5) : dasar},
                     {"diisi", diisi},
                     {"catatan", diisi ? st.kolom_teks(6) : std::string()}});
  }
  return hasil;
}

// Sets or clears the own purchase price of one component, then recomputes the project's analysed
// rows. The stage and status are checked before anything is written, so a submitted or approved
// budget stays as it is.
HasilOperasi rap_harga_ubah(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(cek_status_rap(db, proyek_id));
  auto kode = COBA(teks_wajib(args, "kode", "Kode komponen"));
  auto ada = COBA(db.nilai<int64_t>("SELECT count(*) FROM harga WHERE proyek_id = ?1 AND kode = ?2", proyek_id, kode));
  // Only components in the project's base price table can get an own price, since rap_harga lists
  // from that table and would not show any other.
  if (ada.value_or(0) == 0) return galat_pesan("Komponen tidak ada di proyek ini.");
  auto harga = COBA(angka_hapus_bila_kosong(args, "harga", "Harga harus angka.", "Harga tidak boleh negatif."));
  // A blank price removes the row, and with it the note, so the base price applies again.
  if (!harga) {
    PASTIKAN(db.ubah("DELETE FROM rap_harga WHERE proyek_id = ?1 AND kode = ?2", proyek_id, kode));
  } else {
    // The upsert replaces the note as well, so a call that carries only a price empties the stored
    // note.
    std::string catatan = teks_opsional(args, "catatan").value_or(std::string());
    PASTIKAN(db.ubah(
        "INSERT INTO rap_harga(proyek_id, kode, harga, catatan, diubah) VALUES (?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT(proyek_id, kode) DO UPDATE SET harga = excluded.harga, catatan = excluded.catatan, "
        "diubah = excluded.diubah",
        proyek_id, kode, *harga, catatan, waktu_teks()));
  }
  // Must follow the write, because the recomputation reads the prices back from the database. The
  // count it returns is the number of rows recomputed.
  auto n = COBA(hitung_ulang_rap(db, proyek_id));
  return json{{"ok", true}, {"dihitung_ulang", n}};
}

// The own coefficient is stored per project, analysis and component, not per item. A change made
// through one item therefore applies to all items of the project that use the same analysis.
HasilOperasi rap_koef_ubah(Db& db, const json& args) {
  auto item = COBA(rap_dalam::item_rap_wajib(db, args));
  PASTIKAN(cek_status_rap(db, item.proyek_id));
  if (!item.ahsp_kode) return galat_pesan("Pekerjaan ini tidak memakai analisa.");
  auto komponen = COBA(teks_wajib(args, "komponen", "Komponen"));
  auto ada = COBA(db.nilai<int64_t>(
      "SELECT count(*) FROM ahsp_komp WHERE proyek_id = ?1 AND ahsp_kode = ?2 AND kode = ?3", item.proyek_id,
      *item.ahsp_kode, komponen));
  // The component must be part of this item's analysis; an own coefficient for any other would
  // never be joined in.
  if (ada.value_or(0) == 0) return galat_pesan("Komponen tidak ada di analisa pekerjaan ini.");
  auto koef = COBA(angka_hapus_bila_kosong(args, "koef", "Koefisien harus angka.", "Koefisien tidak boleh negatif."));
  if (!koef)
    PASTIKAN(db.ubah("DELETE FROM rap_koef WHERE proyek_id = ?1 AND ahsp_kode = ?2 AND kode = ?3", item.proyek_id,
                     *item.ahsp_kode, komponen));
  else
    PASTIKAN(db.ubah(
        "INSERT INTO rap_koef(proyek_id, ahsp_kode, kode, koef, diubah) VALUES (?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT(proyek_id, ahsp_kode, kode) DO UPDATE SET koef = excluded.koef, diubah = excluded.diubah",
        item.proyek_id, *item.ahsp_kode, komponen, *koef, waktu_teks()));
  // The whole project is recomputed, not just this item, because other items may share the
  // analysis.
  PASTIKAN(hitung_ulang_rap(db, item.proyek_id));
  return json{{"ok", true}};
}

// Works the unit cost out afresh, component by component, and returns it together with the stored
// budget row. It requires the contract stage but not an editable status, so a submitted or
// approved budget can still be viewed.
HasilOperasi rap_analisa(Db& db, const json& args) {
  auto item = COBA(rap_dalam::item_rap_wajib(db, args));
  PASTIKAN(wajib_kontrak_rap(db, item.proyek_id));
  auto harga = COBA(harga_rap(db, item.proyek_id));
  auto peta = COBA(hitung_rap_item(db, item.proyek_id, harga));

  // Stays null when the item has no row in rap_item yet.
  json rap = nullptr;
  {
    auto st = COBA(db.siapkan("SELECT volume, upah, bahan, alat, subkon, lain, sumber FROM rap_item WHERE item_id = ?1"));
    PASTIKAN(st.ikat(1, item.id));
    if (COBA(st.langkah())) {
      rap = {{"volume", st.kolom_real(0)}, {"sumber", st.kolom_teks(6)}};
      // Columns 1 to 5 are read by position, so the order in the SELECT and the order of
      // JENIS_BIAYA have to agree.
      for (int k = 0; k < 5; ++k) rap[std::string(rap_dalam::JENIS_BIAYA[k])] = st.kolom_real(1 + k);
    }
  }
  // A manual price takes the place of the analysis, even when the item has a code. The component
  // list is then empty and the costs below stay 0, which matches hitung_ulang_rap leaving such
  // rows alone.
  bool ada_analisa = item.ahsp_kode && !item.hs_manual;
  json komponen = json::array();
  BiayaSatuan b;
  int64_t dipakai = 0;
  if (item.ahsp_kode) {
    // Counts the items that share the analysis, this one included, and so how many a coefficient
    // change may touch.
    dipakai = COBA(db.nilai<int64_t>("SELECT count(*) FROM item WHERE proyek_id = ?1 AND ahsp_kode = ?2",
                                     item.proyek_id, *item.ahsp_kode))
                  .value_or(0);
  }
  if (ada_analisa) {
    auto st = COBA(db.siapkan(
        "SELECT k.kode, COALESCE(NULLIF(k.nama_alt, ''), h.nama), h.satuan, h.jenis, k.koef, r.koef, h.harga "
        "FROM ahsp_komp k JOIN harga h ON h.proyek_id = k.proyek_id AND h.kode = k.kode "
        "LEFT JOIN rap_koef r ON r.proyek_id = k.proyek_id AND r.ahsp_kode = k.ahsp_kode AND r.kode = k.kode "
        "WHERE k.proyek_id = ?1 AND k.ahsp_kode = ?2 ORDER BY h.jenis, k.urut"));
    PASTIKAN(st.ikat_semua(item.proyek_id, *item.ahsp_kode));
    // The item half of the key stays fixed; only the component half changes from row to row.
    KunciPeta kunci{item.id, std::string()};
    while (COBA(st.langkah())) {
      kunci.second = st.kolom_teks(0);
      double koef_analisa = st.kolom_real(4);
      bool sendiri = !st.kolom_null(5);
      // An own coefficient of 0 is used as it stands, because only NULL falls back to that of the
      // analysis.
      double koef = sendiri ? st.kolom_real(5) : koef_analisa;
      double dasar = st.kolom_real(6);
      // The price from the item's rebar composition comes first, then the project table, in which
      // own purchase prices already replace base prices, and last the base price. This order has
      // to match jumlahkan, or the view would disagree with the stored costs.
      auto besi = cari_kunci_peta(peta, kunci);
      double beli = dasar;
      if (besi)
        beli = *besi;
      else if (auto t = harga.find(kunci.second); t != harga.end())
        beli = t->second;
      std::string jenis = st.kolom_teks(3);
      // A coefficient of 0.25 at a price of 120000 adds 30000 to the cost of one unit.
      double jumlah = koef * beli;
      if (jenis == "A")
        b.upah += jumlah;
      else if (jenis == "C")
        b.alat += jumlah;
      else
        b.bahan += jumlah;
      komponen.push_back({{"kode", kunci.second},
                          {"nama", st.kolom_teks(1)},
                          {"satuan", st.kolom_teks(2)},
                          {"jenis", std::move(jenis)},
                          {"koef_analisa", koef_analisa},
                          {"koef", koef},
                          {"koef_sendiri", sendiri},
                          {"harga_dasar", dasar},
                          {"harga_beli", beli},
                          {"harga_besi_komposisi", besi.has_value()},
                          {"jumlah", jumlah}});
    }
  }
  auto status = COBA(riwayat_status_rap(db, item.proyek_id));
  json hs = nullptr;
  // The contract unit price goes before the manual one; with neither, the field stays null.
  if (item.hs_kontrak)
    hs = *item.hs_kontrak;
  else if (item.hs_manual)
    hs = *item.hs_manual;
  // The amounts upah, bahan, alat and jumlah are those just worked out, while rap carries the
  // stored row. That row also has subcontract and other costs, which jumlah leaves out.
  return json{{"id", item.id},
              {"kode", item.ahsp_kode ? json(*item.ahsp_kode) : json(nullptr)},
              {"uraian", item.uraian},
              {"satuan", item.satuan},
              {"volume_kontrak", item.volume},
              {"hs_kontrak", hs},
              {"jenis_biaya", item.jenis_biaya ? json(*item.jenis_biaya) : json(nullptr)},
              {"ada_analisa", ada_analisa},
              {"komponen", std::move(komponen)},
              {"upah", b.upah},
              {"bahan", b.bahan},
              {"alat", b.alat},
              {"jumlah", b.upah + b.bahan + b.alat},
              {"analisa_dipakai", dipakai},
              {"rap", std::move(rap)},
              {"status", status.status}};
}

}  // namespace kestrova
