// The priced offer workbook that follows the tender's BoQ, and the BoQ check it reads the drift from.
#include "inti/src/laporan/penawaran.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "inti/src/format/tulis_lembar.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

using namespace lembar;

// Writes top to bottom with r as the next free 0-based row, so whatever writes a row must also
// advance r. A failed write leaves the function at once through PASTIKAN or COBA.
Bantu<void> lembar_penawaran(BukuExcel& buku, const GayaExcel& g, const json& p, const NomorBoq& nb,
                             const NomorBoq& ni) {
  auto ws = COBA(buku.lembar("Penawaran"));
  Penulis t{ws};
  // Set first: the rows that wrap take their heights from them.
  PASTIKAN(t.lebar({8, 62, 9, 12, 18, 20}));
  // The letterhead returns the row where the table header goes, so a longer letterhead moves the
  // whole table down without other changes here.
  BarisXl r = COBA(tulis_kop_lembar(ws, "DAFTAR KUANTITAS DAN HARGA (PENAWARAN)", p, g.judul));
  PASTIKAN(t.kepala_tiap_halaman(r++, {"No", "Uraian pekerjaan", "Satuan", "Volume", "Harga satuan (Rp)", "Jumlah harga (Rp)"},
                    g.kepala));
  const json& rab = anak(p, "rab");
  for (const auto& b : daftar(rab, "bagian")) {
    PASTIKAN(t.teks(r, 0, nomor_boq(nb, b), g.bagian));
    PASTIKAN(t.gabung(r, 1, 5, teks_nilai(b, "nama"), g.bagian));
    ++r;
    for (const auto& it : daftar(b, "item")) {
      PASTIKAN(t.teks(r, 0, nomor_boq(ni, it), g.teks));
      PASTIKAN(t.teks(r, 1, teks_nilai(it, "uraian"), g.teks));
      PASTIKAN(t.teks(r, 2, teks_nilai(it, "satuan"), g.teks));
      PASTIKAN(t.angka(r, 3, angka_nilai(it, "volume"), g.koef));
      PASTIKAN(t.angka(r, 4, angka_nilai(it, "hs"), g.uang));
      PASTIKAN(t.angka(r, 5, angka_nilai(it, "jumlah"), g.uang));
      ++r;
    }
    // Written for a section without items too; its label then directly follows the section row.
    // The label is merged over columns A to E, which leaves F for the amount.
    PASTIKAN(t.gabung(r, 0, 4, isi_pesan("Jumlah {}", {teks_nilai(b, "nama")}), g.bagian));
    PASTIKAN(t.angka(r, 5, angka_nilai(b, "jumlah"), g.total));
    ++r;
  }
  for (const auto& [label, nilai] :
       baris_total_rab(angka_nilai(rab, "sub"), angka_nilai(rab, "ppn_persen"), angka_nilai(rab, "ppn"),
                       angka_nilai(rab, "total"), angka_nilai(rab, "dibulatkan"))) {
    PASTIKAN(t.gabung(r, 0, 4, label, g.bagian));
    PASTIKAN(t.angka(r, 5, nilai, g.total));
    ++r;
  }
  // Leaves one blank row between the totals and the amount in words.
  ++r;
  PASTIKAN(t.teks(r, 0, isi_pesan("Terbilang: {}", {teks_nilai(rab, "terbilang")}), nullptr));
  return t.tutup();
}

// Lists the items in the same order as the offer sheet but without section rows, subtotals or cell
// formats, so that the price column can be copied as one unbroken block.
Bantu<void> lembar_spse(BukuExcel& buku, const GayaExcel& g, const json& p, const NomorBoq& ni) {
  auto ws = COBA(buku.lembar("Isian SPSE"));
  Penulis t{ws};
  // Set first: the rows that wrap take their heights from them.
  PASTIKAN(t.lebar({8, 62, 9, 12, 18}));
  PASTIKAN(t.teks(0, 0,
                  "Urutan, nomor, uraian, satuan, dan volume sama dengan BoQ. Salin kolom Harga satuan ke rincian "
                  "penawaran di SPSE, lalu cocokkan total.",
                  nullptr));
  // Row 2 is the third row on the sheet: the instruction stands in the first and the second stays
  // blank. Data therefore starts at row 3.
  PASTIKAN(t.kepala_tiap_halaman(2, {"No", "Uraian pekerjaan", "Satuan", "Volume", "Harga satuan (Rp)"}, g.kepala));
  BarisXl r = 3;
  for (const auto& b : daftar(anak(p, "rab"), "bagian")) {
    for (const auto& it : daftar(b, "item")) {
      PASTIKAN(t.teks(r, 0, nomor_boq(ni, it), nullptr));
      PASTIKAN(t.teks(r, 1, teks_nilai(it, "uraian"), nullptr));
      PASTIKAN(t.teks(r, 2, teks_nilai(it, "satuan"), nullptr));
      PASTIKAN(t.angka(r, 3, angka_nilai(it, "volume"), nullptr));
      PASTIKAN(t.angka(r, 4, angka_nilai(it, "hs"), nullptr));
      ++r;
    }
  }
  return t.tutup();
}

// Writes one line per difference found by boq_cek: lost items first, then changed ones, then added
// ones. Keys that are absent or have another shape add no lines.
Bantu<void> lembar_pemeriksaan(BukuExcel& buku, const GayaExcel& g, const json& k) {
  auto ws = COBA(buku.lembar("Pemeriksaan"));
  Penulis t{ws};
  // Set first: the rows that wrap take their heights from them.
  PASTIKAN(t.lebar({120}));
  PASTIKAN(t.teks(0, 0, "RAB BERBEDA DENGAN BOQ YANG DIIMPOR — periksa sebelum penawaran dikirim", g.judul));
  BarisXl r = 2;
  const json* hilang = ambil(k, "hilang");
  // A count of zero, or a value that is not an integer, writes nothing and does not use up a row,
  // so the next message moves up.
  if (hilang && hilang->is_number_integer() && hilang->get<long long>() > 0)
    PASTIKAN(t.teks(r++, 0, isi_pesan("{} pekerjaan BoQ tidak ada lagi di RAB (dihapus).", {hilang->dump()}),
                    nullptr));
  for (const auto& e : daftar(k, "berubah")) {
    std::string beda;
    // Joins the differences of one item with "; " and puts no separator before the first.
    for (const auto& d : daftar(e, "beda")) beda += (beda.empty() ? "" : "; ") + teks_nilai(&d);
    PASTIKAN(t.teks(r++, 0,
                    isi_pesan("Berubah dari BoQ: {} {} — {}", {teks_nilai(e, "no"), teks_nilai(e, "uraian"), beda}),
                    nullptr));
  }
  for (const auto& e : daftar(k, "tambahan")) {
    PASTIKAN(t.teks(r++, 0,
                    isi_pesan("Bukan dari BoQ: {} ({} {})", {teks_nilai(e, "uraian"),
                                                             angka_koma(angka_nilai(e, "volume")),
                                                             teks_nilai(e, "satuan")}),
                    nullptr));
  }
  return t.tutup();
}

// Unicode white space at both ends does not count as a difference.
std::string rapikan(std::string_view s) { return std::string(pangkas(s)); }

}  // namespace

std::string nomor_boq(const NomorBoq& nomor, const json& baris) {
  const json* id = ambil(baris, "id");
  if (id && !id->is_null()) {
    auto it = nomor.find(teks_nilai(id));
    // An empty string counts as a number here: an item imported with a blank number stays blank
    // instead of taking the RAB's own number. A null falls through to "no".
    if (it != nomor.end() && !it->second.is_null()) return teks_nilai(&it->second);
  }
  return teks_nilai(baris, "no");
}

// A table name cannot be a bound parameter in SQL, so the flag picks between two fixed statements
// and only the project id is bound.
Bantu<NomorBoq> baca_nomor_boq(Db& db, const std::string& proyek_id, bool tabel_item) {
  auto baris = COBA(db.semua(tabel_item ? "SELECT id, no_boq FROM item WHERE proyek_id = ?1"
                                        : "SELECT id, no_boq FROM bagian WHERE proyek_id = ?1",
                             proyek_id));
  NomorBoq peta;
  // Rows without a number are kept with a null value, which nomor_boq treats like an id that is
  // not in the map.
  for (const auto& b : baris) peta[teks_nilai(b, "id")] = b.value("no_boq", json());
  return peta;
}

// Sheets appear in the workbook in the order they are written here, and the first failure ends the
// export with its message. The check `k` is passed back unchanged as "cek", so the caller can show
// the drift without running the check again.
HasilOperasi buat_excel_penawaran(const json& p, const json& k, const NomorBoq& bagian, const NomorBoq& item) {
  BukuExcel buku;
  GayaExcel g = buat_gaya_excel(buku);
  auto r = lembar_penawaran(buku, g, p, bagian, item);
  if (!r) return galat_pesan(r.error());
  r = lembar_spse(buku, g, p, item);
  if (!r) return galat_pesan(r.error());
  const json* ada = ambil(k, "ada_boq");
  const json* sesuai = ambil(k, "sesuai");
  // The check sheet is added when a BoQ was imported and "sesuai" is not exactly true; a missing
  // "sesuai" therefore counts as drift. Without an import there is nothing to compare and the
  // workbook has two sheets.
  if (ada && *ada == true && !(sesuai && *sesuai == true)) {
    r = lembar_pemeriksaan(buku, g, k);
    if (!r) return galat_pesan(r.error());
  }
  auto data = buku.selesai();
  if (!data) return galat_pesan(data.error());
  std::string nama = nama_berkas_aman(teks_nilai(anak(p, "proyek"), "nama"));
  return json{{"nama", isi_pesan("Penawaran sesuai BoQ - {}.xlsx", {nama})}, {"data", *data}, {"cek", k}};
}

// Compares the present text, unit and volume of the items with the copies in their boq_ columns.
// The snapshot under the meta key "boq:<id>" tells whether there was an import and how many items
// it had.
HasilOperasi boq_cek(Db& db, const json& args) {
  auto id = teks_wajib(args, "proyek_id", "Proyek");
  if (!id) return galat_pesan(id.error());
  auto pr = baca_proyek(db, *id);
  if (!pr) return galat_pesan(pr.error());
  auto v = db.nilai<std::string>("SELECT v FROM meta WHERE k = ?1", "boq:" + *id);
  if (!v) return galat_pesan(v.error());
  // Parsing without exceptions turns broken JSON into a discarded value, the same value used for a
  // missing row, so both cases answer that there is no BoQ.
  json impor = v->has_value() ? json::parse(**v, nullptr, false) : json(json::value_t::discarded);
  if (impor.is_discarded()) return json{{"ada_boq", false}};
  auto items = db.semua(
      "SELECT i.id, i.no_boq, i.uraian, i.satuan, i.volume, i.boq_uraian, i.boq_satuan, i.boq_volume "
      "FROM item i JOIN bagian b ON b.id = i.bagian_id WHERE i.proyek_id = ?1 ORDER BY b.urut, i.urut",
      *id);
  if (!items) return galat_pesan(items.error());
  json berubah = json::array(), tambahan = json::array();
  long long dari_boq = 0;
  for (const auto& it : *items) {
    json vol = it.value("volume", json());
    // JSON has no notation for infinity or NaN, so such a volume is reported as null.
    if (vol.is_number() && !std::isfinite(vol.get<double>())) vol = nullptr;
    const json& bu = it["boq_uraian"];
    // A null boq_uraian marks an item that did not come from the import. It goes to "tambahan" and
    // is left out of the comparison and of dari_boq.
    if (bu.is_null()) {
      tambahan.push_back({{"id", it["id"]}, {"uraian", it["uraian"]}, {"satuan", it["satuan"]}, {"volume", vol}});
      continue;
    }
    ++dari_boq;
    json beda = json::array();
    std::string bu_teks = teks_nilai(&bu);
    if (rapikan(teks_nilai(it, "uraian")) != rapikan(bu_teks)) beda.push_back("uraian BoQ \"" + bu_teks + "\"");
    std::string bs = teks_nilai(it, "boq_satuan");
    if (rapikan(teks_nilai(it, "satuan")) != rapikan(bs)) beda.push_back("satuan BoQ \"" + bs + "\"");
    const json& bv = it["boq_volume"];
    // An item imported without a numeric volume is not compared on volume.
    if (bv.is_number()) {
      double b = bv.get<double>(), x = angka_nilai(it, "volume");
      // The tolerance is relative, with a floor of 1 for small volumes. For a BoQ volume of 10 it
      // is 1e-8: 10.000000001 against 10 passes, while 10.01 is reported.
      if (std::fabs(b - x) > 1e-9 * std::max(std::fabs(b), 1.0)) beda.push_back("volume BoQ " + format_angka_lengkap(b));
    }
    if (!beda.empty())
      berubah.push_back({{"id", it["id"]}, {"no", it["no_boq"]}, {"uraian", it["uraian"]}, {"satuan", it["satuan"]},
                         {"volume", vol}, {"beda", beda}});
  }
  long long pekerjaan = 0;
  const json* pk = ambil(impor, "pekerjaan");
  if (pk && pk->is_number_integer()) pekerjaan = pk->get<long long>();
  // Six imported items with four still present give 2 lost. The lower limit of 0 covers a snapshot
  // without a usable count, where pekerjaan stays 0 and the difference would be negative.
  long long hilang = std::max(0LL, pekerjaan - dari_boq);
  bool sesuai = hilang == 0 && berubah.empty() && tambahan.empty();
  return json{{"ada_boq", true},   {"impor", impor},     {"dari_boq", dari_boq}, {"berubah", berubah},
              {"tambahan", tambahan}, {"hilang", hilang}, {"sesuai", sesuai}};
}

}  // namespace kestrova
