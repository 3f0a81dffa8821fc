// The few facts about a project that many handlers need: its pricing
// parameters, its JSON form for screens, its stage and the value of its
// contract, the base price of its analyses, each one read with fixed
// failure texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "inti/src/lib/db.hpp"
#include "inti/src/lib/jumlah_tepat.hpp"
#include "inti/src/lib/peta_teks.hpp"

namespace kestrova {

// The pricing parameters of one project, as the estimate, analysis, price
// and import handlers read them.
struct ParameterProyek {
  std::string id;
  std::string sektor;
  std::string lokasi;
  std::optional<double> ikk;
  double oh = 0;
  double ppn = 0;
  double rhs = 0;
};

// The value summary of a contract.
struct NilaiKontrak {
  double sub = 0;         // estimate total before VAT
  double total = 0;       // estimate total including VAT
  double nilai_awal = 0;  // value recorded with the contract; 0 without one
  double ppn_persen = 0;  // VAT percentage of the estimate
};

// The 17 columns of a project row in the order json_proyek reads them.
inline constexpr std::string_view KOLOM_PROYEK =
    "id, nama, jenis, sektor, provinsi, lokasi, ikk, pemilik, tahun, oh, ppn, "
    "rhs, pustaka, dibuat, diubah, tahap, hps";

// "Proyek tidak ditemukan." when there is no such project.
Bantu<ParameterProyek> baca_proyek(Db& db, std::string_view proyek_id);
// About how many items the project's estimate holds, for what sizes a read
// before it runs: the count its kept sum was last made with, else the
// items counted (a pass of the project's index, a few milliseconds at
// 50,000 items, where the kept count is one row).
Bantu<int64_t> perkiraan_jumlah_item(Db& db, std::string_view proyek_id);

// The current row of a statement that selected KOLOM_PROYEK, as the project
// object. A column whose stored type does not fit its member fails the whole
// row with galat_db's text.
Bantu<json> json_proyek(const Pernyataan& st);
// The rows of "SELECT KOLOM_PROYEK FROM proyek {sisa}" as project objects,
// `sisa` the program's own clause, its values bound.
template <class... A>
Bantu<json> baris_proyek(Db& db, std::string_view sisa, A&&... a) {
  std::string sql = "SELECT ";
  sql += KOLOM_PROYEK;
  sql += " FROM proyek ";
  sql += sisa;
  auto st = COBA(db.siapkan(sql));
  PASTIKAN(st.ikat_semua(std::forward<A>(a)...));
  json hasil = json::array();
  while (COBA(st.langkah())) hasil.push_back(COBA(json_proyek(st)));
  return hasil;
}

// The project's stage ("penawaran", "kontrak"); the empty text when the
// project does not exist.
Bantu<std::string> baca_tahap(Db& db, std::string_view proyek_id);

// Refuses unless the project's contract is recorded (stage "kontrak").
Bantu<void> wajib_tahap_kontrak(Db& db, std::string_view proyek_id);

// The contract value from the project's estimate (the result of hitung_rab
// for the same project, passed in by the caller: the estimate lives in a
// module built on top of this one) and the contract row. The estimate's
// error text passes on unchanged; a missing or non-number `sub`, `total` or
// `ppn_persen` counts as 0; no contract row gives `nilai_awal` 0.
Bantu<NilaiKontrak> nilai_kontrak(Db& db, std::string_view proyek_id, const Bantu<json>& rab);
// The same from the estimate's own totals (the readers of the light
// estimate pass them, see rab.hpp).
Bantu<NilaiKontrak> nilai_kontrak(Db& db, std::string_view proyek_id, double sub, double total, double ppn_persen);

// Whether a change request touches a stored number: yes when `kunci` is
// present and its value is no number (as angka_opsional reads it) or differs
// from `tersimpan` by more than 1e-9 (a key holding null is present, and no
// number); no when the key is absent or `args` is no object.
bool arg_angka_berbeda(const json& args, std::string_view kunci, double tersimpan);

// The base price of one analysis in a project.
struct HargaDasar {
  double dasar = 0;     // sum of coefficient × base price over its lines
  bool lengkap = true;  // every line has a base price above 0
};

// The base price of one analysis made from its lines: each line's amount
// (koef × price, rounded once as a double) summed exactly and the sum rounded
// once. The price is then the same in whatever order its lines are added, and
// a sum kept of them moves by one line's old amount out and its new one in to
// the very number a pricing from nothing gives. A component without a price
// counts at 0.
class DasarAnalisa {
 public:
  void tambah(double koef, double harga) {
    jumlah_.tambah(koef * harga);
    // A line priced 0 or below still enters the sum, it only makes the
    // analysis incomplete.
    if (!(harga > 0)) lengkap_ = false;
  }
  HargaDasar hasil() const { return {jumlah_.nilai(), lengkap_}; }
  const JumlahEksak& eksak() const { return jumlah_; }

 private:
  JumlahEksak jumlah_;
  bool lengkap_ = true;
};

// Analysis code → its base price; an analysis without lines has no entry.
using TabelHargaAhsp = PetaTeks<HargaDasar>;

// A component's row of the project's price list.
struct BarisHarga {
  std::string nama, satuan, jenis;
  double harga = 0;
};
// The project's price list by component code, in one read: for a reader of
// every analysis line, which would otherwise find each line's row in the
// list's index (a search and a row read per line, most of such a read).
// A line whose code has no entry has no row in the list.
Bantu<PetaTeks<BarisHarga>> daftar_harga_komponen(Db& db, std::string_view proyek_id);

// The base price of every analysis of the project (reads only).
Bantu<TabelHargaAhsp> harga_ahsp(Db& db, std::string_view proyek_id);
// The same for the analyses whose codes the JSON array `kode_json` names,
// reading their lines alone.
Bantu<TabelHargaAhsp> harga_ahsp_terpilih(Db& db, std::string_view proyek_id, std::string_view kode_json);

// Every analysis of the project that has lines, made from one read of the
// prices and one of the lines: `selesai(kode, dasar)` once per analysis, in
// the order of the codes.
template <class Selesai>
Bantu<void> jumlahkan_dasar_ahsp(Db& db, std::string_view proyek_id, Selesai&& selesai) {
  PetaTeks<double> harga;
  {
    auto st = COBA(db.siapkan("SELECT kode, harga FROM harga WHERE proyek_id = ?1"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) harga[st.kolom_teks_lihat(0)] = st.kolom_real(1);
  }
  auto st = COBA(db.siapkan(
      "SELECT ahsp_kode, kode, koef FROM ahsp_komp WHERE proyek_id = ?1 ORDER BY ahsp_kode, urut"));
  PASTIKAN(st.ikat(1, proyek_id));
  // The lines come grouped by analysis.
  DasarAnalisa e;
  std::string kode_e;
  bool ada = false;
  while (COBA(st.langkah())) {
    std::string_view kode = st.kolom_teks_lihat(0);
    if (!ada || kode != kode_e) {
      if (ada) selesai(std::string_view(kode_e), e);
      kode_e = kode;
      e = DasarAnalisa{};
      ada = true;
    }
    const double* h = harga.cari(st.kolom_teks_lihat(1));
    e.tambah(st.kolom_real(2), h ? *h : 0.0);
  }
  if (ada) selesai(std::string_view(kode_e), e);
  return {};
}

// The same base prices into a table of the caller's, for a reader that
// keeps more about each analysis beside its price: `entri(kode)` gives the
// HargaDasar that takes the price of analysis `kode`, once per analysis
// that has lines.
template <class Entri>
Bantu<void> jumlahkan_harga_ahsp(Db& db, std::string_view proyek_id, Entri&& entri) {
  return jumlahkan_dasar_ahsp(db, proyek_id,
                              [&entri](std::string_view kode, const DasarAnalisa& e) { entri(kode) = e.hasil(); });
}

// Marks the project changed (its `diubah` becomes now); an unknown id
// changes nothing and is no error.
Bantu<void> sentuh_proyek(Db& db, std::string_view proyek_id);

// The descriptions of the project's items among the ids that the JSON array
// `id_json` names, by id; an id that is no item of the project is absent.
// Each is found by its id, so the read costs the ids named, not the
// project's size.
Bantu<std::unordered_map<std::string, std::string>> uraian_item_terpilih(Db& db, std::string_view proyek_id,
                                                                         std::string_view id_json);

// Every item's number as the estimate writes it ("III.1"), by item id:
// sections in their order (an empty one keeps its numeral), items in theirs
// within it. Two reads, whatever the project's size.
Bantu<std::unordered_map<std::string, std::string>> nomor_item_proyek(Db& db, std::string_view proyek_id);
// An item as a refusal names it, its number before its description in
// quotes (III.1 "Galian tanah"): a description alone may stand in two
// sections. Without a number the description alone.
std::string sebut_item(std::string_view no, std::string_view uraian);
// The same by item id from nomor_item_proyek's map.
std::string sebut_item(const std::unordered_map<std::string, std::string>& nomor, std::string_view item_id,
                       std::string_view uraian);

// Items named as sebut_item names them, each numbered only when a refusal
// or a warning names it: the project's sections are read then, and the
// items of that item's section, not every item of the project before it
// is known whether any is named at all. The numbers are nomor_item_proyek's.
class NomorItem {
 public:
  NomorItem(Db& db, std::string_view proyek_id) : db_(db), proyek_id_(proyek_id) {}
  Bantu<std::string> sebut(std::string_view item_id, std::string_view uraian);

 private:
  Db& db_;
  std::string proyek_id_;
  std::optional<std::unordered_map<std::string, std::string>> romawi_;  // section id → numeral
  std::unordered_map<std::string, std::string> nomor_;                  // item id → number, by section read
  std::unordered_map<std::string, bool> bagian_dibaca_;
};

}  // namespace kestrova
