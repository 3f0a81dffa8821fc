// The estimate workbook of a project and the pieces that every report
// workbook shares: the cell styles, the title block, safe file names and the
// answer {"nama", "data"} with the file's bytes in Base64. The writer itself
// is format/tulis_xlsx.hpp, the cell values of JSON format/tulis_lembar.hpp.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "inti/src/format/tulis_lembar.hpp"
#include "inti/src/laporan/laporan.hpp"
#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// "A" → "Upah", "C" → "Alat", anything else → "Bahan".
std::string label_jenis(const json& obj);
std::string label_jenis_kode(std::string_view jenis);

// The nine characters that file systems refuse, each replaced by "-".
std::string nama_berkas_aman(std::string_view teks);

struct GayaExcel {
  const FormatExcel* judul = nullptr;
  const FormatExcel* kepala = nullptr;
  const FormatExcel* teks = nullptr;
  const FormatExcel* bagian = nullptr;
  const FormatExcel* uang = nullptr;
  const FormatExcel* total = nullptr;
  const FormatExcel* koef = nullptr;
  const FormatExcel* persen = nullptr;
  const FormatExcel* batang = nullptr;  // the schedule's bars
  const FormatExcel* bulat = nullptr;   // whole numbers (the schedule's weeks)

  // An analysis coefficient's style: as many decimals as the number has
  // (its shortest decimal that reads back as it), at least four, so that
  // the cell shows 0.00008 rather than 0.0001. One style per count of
  // decimals, made when first asked for.
  const FormatExcel* koef_tepat(double x) const;
  BukuExcel* buku = nullptr;
  mutable std::map<int, const FormatExcel*> koef_desimal;
};

// The decimals of the shortest decimal text that reads back as `x`, at
// least `paling_sedikit` and at most the 30 a spreadsheet's number format
// holds.
int desimal_tepat(double x, int paling_sedikit);

// The label of the estimate's VAT row: "PPN 11%".
std::string label_ppn(double ppn_persen);

// The estimate's closing totals in the order every workbook prints them:
// each row's label and its amount.
std::array<std::pair<std::string, double>, 4> baris_total_rab(double sub, double ppn_persen, double ppn,
                                                              double total, double dibulatkan);

// The shared styles, owned by `buku`.
GayaExcel buat_gaya_excel(BukuExcel& buku);

// Rows 1–5 of a sheet (0-based rows 0–4): title, project, location and year,
// contractor, an empty row. Answers the 0-based index of the header row (5).
Bantu<BarisXl> tulis_kop_lembar(LembarTulis* ws, std::string_view judul, const json& laporan,
                                const FormatExcel* gaya_judul);

// The answer {"nama", "data"} of the estimate workbook of `proyek_id`,
// read from the database part by part as its sheets are written (the
// needs and breakdowns through the readers of `jalan`; the estimate as
// plain values rather than a json object per item, the schedule as its
// plan beside it; the analyses as plain rows, the base prices without
// their usage counts), never holding the whole payload: the memory it
// needs is that of the largest part, the estimate with its schedule,
// however many analyses the project has. A sheet whose rows would pass
// `batas_baris` (a spreadsheet's row limit) goes on as "Nama (2)",
// "Nama (3)" … with its header again; an analysis and a sheet's closing
// totals are never cut by the change of sheet.
HasilOperasi buat_excel_proyek(Db& db, const json& args, const JalanLaporan& jalan,
                               BarisXl batas_baris = BARIS_MAKS_XL);

// The same reply written as text, the file encoded into it as its parts
// are put together: the file is never held whole, nor its Base64 apart
// from the reply.
HasilTeks buat_excel_proyek_teks(Db& db, const json& args, const JalanLaporan& jalan,
                                 BarisXl batas_baris = BARIS_MAKS_XL);

// ekspor.excel: buat_excel_proyek through the estimate's own readers, as
// the tree and as the reply's text.
HasilOperasi ekspor_excel(Db& db, const json& args);
HasilTeks ekspor_excel_teks(Db& db, const json& args);

}  // namespace kestrova
