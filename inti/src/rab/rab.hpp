// The RAB computation: the priced sections and items of a project, the
// subtotal, VAT, the total rounded to the thousand and that amount in words.
// Every screen, document and workbook of the estimate, and the modules that
// need a project's totals or item prices, read them from hitung_rab.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "inti/src/lib/operasi.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/lib/rentang_baris.hpp"

namespace kestrova {

class PenulisJson;

// What prices one item, straight from its row.
struct SumberHarga {
  std::optional<double> hs_kontrak;
  std::optional<double> hs_manual;
  std::optional<std::string> ahsp_kode;
};

struct HargaItem {
  double hs = 0;
  bool lengkap = false;
};

// The unit price of one item: the frozen contract price, else the price
// typed by hand, else 0 for a free item, else the analysed price with
// overhead `oh` percent, rounded half away from zero to a multiple of `rhs`
// when `rhs` > 0.
HargaItem harga_item(const SumberHarga& s, const TabelHargaAhsp& tabel, double oh, double rhs);
// The same with the item's analysis already looked up: `dasar` is its base
// price, none when the analysis has no lines or does not exist.
HargaItem harga_item(const SumberHarga& s, const HargaDasar* dasar, double oh, double rhs);

// round(total / 1000) × 1000, halves away from zero.
double bulat_ribuan(double total);

// The RAB result of the project (reads only; inside or outside a
// savepoint). "Proyek tidak ditemukan." when there is no such project.
HasilOperasi hitung_rab(Db& db, std::string_view proyek_id);

// The same result as JSON text, byte for byte what the reply writer makes
// of hitung_rab's tree, without building the tree. With `rentang` only
// those items (counted through the sections in order) and the sections
// that hold them, each section with its `item_jumlah`, the estimate with
// `bagian_jumlah` and the revision it was read at (`item_revisi`); the
// totals are the whole estimate's.
Bantu<std::string> hitung_rab_teks(Db& db, std::string_view proyek_id,
                                   const std::optional<RentangBaris>& rentang = std::nullopt);
// The same written by `w` as its next value, into the text it writes: a
// reply that holds the estimate among its members (proyek.buka) gets it in
// place, not as a text of its own copied in. On a failure part of it may
// have been written.
Bantu<void> tulis_rab_teks(PenulisJson& w, Db& db, std::string_view proyek_id,
                           const std::optional<RentangBaris>& rentang = std::nullopt);

// The same result as plain values, for the reports that read the estimate
// item by item: the same numbers as the tree's members, without a json
// object per item (which took most of a large report's time and memory),
// and without the analysis's `sumber`, which no report reads.
struct ItemRabRingan {
  std::string id, no, uraian, satuan;
  std::optional<std::string> kode, jenis_biaya;
  std::optional<int64_t> mulai, durasi;
  std::optional<double> vol_kontrak;
  double volume = 0, hs = 0, jumlah = 0;
  bool dibekukan = false, manual = false;
  // None where the reader did not ask for it (Kelengkapan::tidak_perlu)
  // and the item's price came from its analysis's kept price.
  std::optional<bool> lengkap;
  // The contract volume, else the estimate's volume.
  double volume_kontrak() const { return vol_kontrak.value_or(volume); }
};
struct BagianRabRingan {
  json id, nama;  // as the tree holds them
  std::string no;
  double jumlah = 0;
  std::vector<ItemRabRingan> item;
};
struct RabRingan {
  std::vector<BagianRabRingan> bagian;
  double sub = 0, ppn_persen = 0, ppn = 0, total = 0, dibulatkan = 0;
  int64_t jumlah_item = 0;
  std::optional<int64_t> belum_berharga;  // none: some item's `lengkap` is
};
// Whether a reader needs to know which items are priced in full (every
// line of their analysis priced: `lengkap`, `belum_berharga`) or only
// their prices. An analysis's price alone is kept after every change
// (rab_jumlah_analisa), so a reader of prices is spared its lines; whether
// each line is priced is not kept.
enum class Kelengkapan { tidak_perlu, perlu };
// With `hanya`, a section keeps only the items it names (the totals and
// the sections still count every item): a reader of a few items is
// spared a copy of every other. The prices are those of hitung_rab to the
// last bit, wherever they are read from.
Bantu<RabRingan> hitung_rab_ringan(Db& db, std::string_view proyek_id,
                                   const std::unordered_set<std::string>* hanya = nullptr,
                                   Kelengkapan kelengkapan = Kelengkapan::tidak_perlu);

// One item of the estimate as a walk hands it on: its texts and its
// section's name are views into what is being read, valid only during the
// call. `no` is romawi.n.
struct ItemRabLihat {
  std::string_view id, uraian, satuan;
  const json& bagian;  // the section's name, as the tree holds it
  std::string_view romawi;
  uint64_t n;
  std::optional<int64_t> mulai, durasi;
  std::optional<double> vol_kontrak;
  double volume, hs, jumlah;
};
// An item's number ("II.5": its section's numeral, a dot, its place in
// the section), written over `ke`, whose room is reused item after item.
void tulis_nomor_item(std::string& ke, std::string_view romawi, uint64_t n);
// The estimate's totals as hitung_rab_ringan gives them.
struct JumlahRabLihat {
  double sub = 0, ppn_persen = 0, total = 0;
};
// Every item of the estimate, priced as hitung_rab_ringan prices it (the
// same figures to the last bit), handed to `f` in the estimate's order
// with no copy kept, then the estimate's totals. For a reader that needs
// every item's figures but only a few items' texts.
Bantu<JumlahRabLihat> jalani_item_rab(Db& db, std::string_view proyek_id,
                                      const std::function<void(const ItemRabLihat&)>& f);
// The same walk of only the sections `ambil` takes: it hears each
// section's id in the estimate's order, the numerals counting every
// section. No totals: those of the estimate are kept apart (its kept sum),
// and a reader of a few sections' items is spared pricing the rest.
Bantu<void> jalani_item_rab_bagian(Db& db, std::string_view proyek_id,
                                   const std::function<bool(std::string_view bagian_id)>& ambil,
                                   const std::function<void(const ItemRabLihat&)>& f);

// nilai_kontrak from the light estimate: the same figures as from the tree
// of the same project, its error text passed on unchanged.
inline Bantu<NilaiKontrak> nilai_kontrak(Db& db, std::string_view proyek_id, const Bantu<RabRingan>& rab) {
  if (!rab) return galat_bantu(rab.error());
  return nilai_kontrak(db, proyek_id, rab->sub, rab->total, rab->ppn_persen);
}

// The two figures the project list shows, from the same computation.
struct RingkasRab {
  double total = 0;
  int64_t jumlah_item = 0;
  double sub = 0, dibulatkan = 0;
  double ppn_persen = 0;
};
Bantu<RingkasRab> ringkas_rab(Db& db, std::string_view proyek_id);
// The same figures from the project's kept sum, brought up to date with
// what changed since it was kept (only those items are priced again; a
// project whose sum is not kept yet has every item priced once). Writes:
// inside a savepoint.
Bantu<RingkasRab> perbarui_ringkas_rab(Db& db, std::string_view proyek_id);
// The same figures read from the kept sum alone, writing nothing (on a
// reader): none when the sum is not kept or something changed since it
// was brought up to date.
Bantu<std::optional<RingkasRab>> ringkas_rab_tersimpan(Db& db, std::string_view proyek_id);
// The refusal of a change that would carry the estimate's subtotal or its
// total with VAT past BATAS_JUMLAH, where its sums are no longer exact;
// within it, the summary (perbarui_ringkas_rab's, kept for the project
// list).
Bantu<RingkasRab> cek_jumlah_rab(Db& db, std::string_view proyek_id);
// The project list's kept totals of a project at its revision `revisi`.
Bantu<void> simpan_ringkas_rab(Db& db, std::string_view proyek_id, int64_t revisi, const RingkasRab& rab);

// proyek.hitung: argument `id`; the RAB result unchanged. The engine's
// callers take the tree; the reply is written as text.
HasilOperasi proyek_hitung(Db& db, const json& args);
HasilTeks proyek_hitung_teks(Db& db, const json& args);

}  // namespace kestrova
