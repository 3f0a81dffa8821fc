// Hand-over in parts: named groups of contract work items that are handed
// over on their own, each with its own provisional hand-over minutes, its
// own maintenance period and its own final hand-over minutes. The value of
// a part lowers the late-completion penalty of a bill; the retention held
// on it is released by a bill of its own after its final hand-over.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// The value of a list of work items at the frozen contract prices and
// volumes: one row {id, uraian, nilai} per id in list order, and the totals
// before and with VAT in whole rupiah. The project's items are read in one
// query; an id of no item or of another project is refused.
struct NilaiSerahBagian {
  json pekerjaan = json::array();
  double nilai = 0;
  double nilai_ppn = 0;
};
Bantu<NilaiSerahBagian> hitung_serah_bagian(Db& db, std::string_view proyek_id, const std::vector<std::string>& ids);

// The rules text the part list answers as `aturan`.
extern const std::string_view ATURAN_SERAH_BAGIAN;

HasilOperasi phos_daftar(Db& db, const json& args);
HasilOperasi phos_simpan(Db& db, const json& args);
HasilOperasi phos_status(Db& db, const json& args);

}  // namespace kestrova
