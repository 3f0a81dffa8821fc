// The estimate workbook of a project and the pieces that every workbook
// export shares: cell texts and numbers of JSON values, the cell styles, the
// title block, the writer's failures, safe file names and the answer
// {"nama", "data"} with the file's bytes in Base64.
#pragma once

#include <string>
#include <string_view>

#include <xlsxwriter.h>

#include "inti/src/laporan/laporan.hpp"
#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// Cell text: missing or null → "", a string → itself, a number → its
// shortest text (2025 → "2025"), anything else → its JSON text.
std::string teks_nilai(const json* v);
std::string teks_nilai(const json& obj, std::string_view kunci);
// Cell number: a JSON number, anything else 0.
double angka_nilai(const json* v);
double angka_nilai(const json& obj, std::string_view kunci);
// "A" → "Upah", "C" → "Alat", anything else → "Bahan".
std::string label_jenis(const json& obj);

// The nine characters that file systems refuse, each replaced by "-".
std::string nama_berkas_aman(std::string_view teks);

// "Gagal membuat Excel: " + the writer's description of `kode`.
std::string galat_excel(lxw_error kode);
// The same for a failure of producing the file bytes.
std::string galat_excel_isi(std::string_view keterangan);

struct GayaExcel {
  lxw_format* judul = nullptr;
  lxw_format* kepala = nullptr;
  lxw_format* teks = nullptr;
  lxw_format* bagian = nullptr;
  lxw_format* uang = nullptr;
  lxw_format* total = nullptr;
  lxw_format* koef = nullptr;
  lxw_format* persen = nullptr;
  lxw_format* batang = nullptr;  // the schedule's bars
};

// The shared styles, owned by `wb`.
GayaExcel buat_gaya_excel(lxw_workbook* wb);

// Rows 1–5 of a sheet (0-based rows 0–4): title, project, location and year,
// contractor, an empty row. Answers the 0-based index of the header row (5).
Bantu<lxw_row_t> tulis_kop_lembar(lxw_worksheet* ws, std::string_view judul, const json& laporan,
                                  lxw_format* gaya_judul);

// A workbook whose bytes live in an anonymous memory file; nothing touches
// the disk. `selesai` closes the workbook and answers its bytes in Base64.
// Row by row (`per_baris`): each sheet's rows must be written in order,
// every row goes out as soon as the next begins and strings are written
// inline, so memory stays flat however long the sheets are; a cell written
// to an earlier row fails.
class BukuExcel {
 public:
  explicit BukuExcel(bool per_baris = false);
  ~BukuExcel();
  BukuExcel(const BukuExcel&) = delete;
  BukuExcel& operator=(const BukuExcel&) = delete;

  lxw_workbook* wb() const { return wb_; }
  // Empty when the workbook was made; else the failure text.
  const std::string& galat() const { return galat_; }
  // A new sheet named `nama`, or the failure text.
  Bantu<lxw_worksheet*> lembar(std::string_view nama);
  Bantu<std::string> selesai();

 private:
  int fd_ = -1;
  lxw_workbook* wb_ = nullptr;
  std::string galat_;
};

// The answer {"nama", "data"} of the estimate workbook of report payload `p`.
HasilOperasi buat_excel_rab(const json& p);

// The same workbook of `proyek_id` read from the database part by part as
// its sheets are written (the operations reached through `jalan`), never
// holding the whole payload: the memory it needs is that of the largest
// part, the estimate, however many analyses the project has.
HasilOperasi buat_excel_proyek(Db& db, const json& args, JalanOperasi jalan);

// ekspor.excel: buat_excel_proyek through the operation dispatch.
HasilOperasi ekspor_excel(Db& db, const json& args);

}  // namespace kestrova
