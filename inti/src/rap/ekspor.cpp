// The confidential budget workbook: the figures of rap.daftar on one sheet.
#include "inti/src/format/tulis_lembar.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/rap/rap.hpp"

namespace kestrova {

namespace {

using namespace lembar;

// A missing key and a value that is not a string, such as null, both come back as an empty text,
// so an incomplete row still exports.
std::string teks_saja(const json& o, std::string_view kunci) {
  const json* v = ambil(o, kunci);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

// The order must follow the headings from "Vol. kontrak" on: the first key lands in column 3 and
// the thirteenth, margin, in column 15.
constexpr const char* KOLOM_ANGKA[] = {"vol_kontrak", "hs_kontrak", "nilai_kontrak", "volume", "upah",
                                       "bahan",       "alat",       "subkon",        "lain",   "rap_satuan",
                                       "rap",         "selisih",    "margin"};

Bantu<void> tulis_rap(BukuExcel& buku, const json& d, const std::string& nama_proyek) {
  auto ws = COBA(buku.lembar("RAP"));
  const FormatExcel* spanduk = buku.gaya({.tebal = true, .warna_huruf = 0xB42318});
  const FormatExcel* tebal = buku.gaya({.tebal = true});
  const FormatExcel* angka = buku.gaya({.format_angka = "#,##0.00"});
  Penulis t{ws};
  PASTIKAN(ws->lebar(1, 1, 50));
  PASTIKAN(t.teks(0, 0, "RAHASIA — RENCANA ANGGARAN PELAKSANAAN (internal, tidak untuk pihak luar)", spanduk));
  PASTIKAN(t.teks(1, 0, nama_proyek, tebal));
  PASTIKAN(t.kepala_tiap_halaman(3,
                    {"No", "Uraian pekerjaan", "Sat.", "Vol. kontrak", "Harga satuan kontrak", "Nilai kontrak",
                     "Vol. RAP", "Upah/sat", "Bahan/sat", "Alat/sat", "Subkon/sat", "Lain/sat", "RAP/sat",
                     "Jumlah RAP", "Selisih", "Margin %"},
                    tebal));
  // Row 3 holds the headings, so data starts at 4; from here on r is the next free row.
  BarisXl r = 4;
  for (const auto& b : daftar(d, "bagian")) {
    PASTIKAN(t.teks(r, 0, teks_saja(b, "no"), tebal));
    PASTIKAN(t.teks(r, 1, teks_saja(b, "nama"), tebal));
    ++r;
    for (const auto& it : daftar(b, "item")) {
      PASTIKAN(t.teks(r, 0, teks_saja(it, "no"), nullptr));
      PASTIKAN(t.teks(r, 1, teks_saja(it, "uraian"), nullptr));
      PASTIKAN(t.teks(r, 2, teks_saja(it, "satuan"), nullptr));
      KolomXl c = 3;
      for (const char* k : KOLOM_ANGKA) PASTIKAN(t.angka(r, c++, angka_nilai(it, k), angka));
      ++r;
    }
  }
  // Leaves one empty row between the last item and the totals.
  ++r;
  const std::pair<const char*, const char*> total[] = {{"Nilai kontrak (sebelum PPN)", "nilai_kontrak"},
                                                       {"Jumlah RAP", "rap"},
                                                       {"Laba kotor rencana", "laba"},
                                                       {"Margin %", "margin"}};
  for (const auto& [label, kunci] : total) {
    PASTIKAN(t.teks(r, 1, label, tebal));
    // Column 13 is the one headed "Jumlah RAP"; all four totals stand there, the margin too,
    // although the items' margins are in column 15.
    PASTIKAN(t.angka(r, 13, angka_nilai(d, kunci), angka));
    ++r;
  }
  return {};
}

}  // namespace

// The listing from rap_daftar comes first, so its refusals end the export before a workbook is
// built.
HasilOperasi ekspor_rap(Db& db, const json& args) {
  auto d = COBA(rap_daftar(db, args));
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto nama = COBA(db.nilai<std::string>("SELECT nama FROM proyek WHERE id = ?1", proyek_id));
  // The query succeeds with no value when no project has this id, which is a different case from a
  // failed query.
  if (!nama) return galat_pesan(galat_tidak_ada("proyek tidak ada"));
  BukuExcel buku;
  PASTIKAN(tulis_rap(buku, d, *nama));
  auto data = COBA(buku.selesai());
  // The project name goes into the file name with everything but letters and digits turned into
  // "-": "Ruko 2/A" gives "RAP-RAHASIA-Ruko-2-A.xlsx".
  return json{{"nama", "RAP-RAHASIA-" + nama_berkas_alnum(*nama) + ".xlsx"}, {"data", std::move(data)}};
}

}  // namespace kestrova
