// The priced offer workbook that follows the tender's bill of quantities
// (sheets Penawaran, Isian SPSE and, when the estimate drifted from the
// imported BoQ, Pemeriksaan), and the BoQ check it reads the drift from.
#pragma once

#include <map>
#include <string>

#include "inti/src/laporan/excel.hpp"
#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// rab.boq_cek: how the project's items drifted from the imported BoQ;
// {"ada_boq": false} when the project has no import snapshot.
HasilOperasi boq_cek(Db& db, const json& args);

// id → no_boq (null when the row has none).
using NomorBoq = std::map<std::string, json>;

// The number shown for a section or item `baris`: its no_boq when the map
// holds a non-null one for its id, else the cell text of its own "no".
std::string nomor_boq(const NomorBoq& nomor, const json& baris);

// The answer {"nama", "data", "cek"} of payload `p` and BoQ check `k`.
HasilOperasi buat_excel_penawaran(const json& p, const json& k, const NomorBoq& bagian, const NomorBoq& item);

// id → no_boq of one table ("bagian" or "item") of the project.
Bantu<NomorBoq> baca_nomor_boq(Db& db, const std::string& proyek_id, bool tabel_item);

// ekspor.penawaran_boq.
inline HasilOperasi ekspor_penawaran_boq(Db& db, const json& args) {
  auto p = laporan(db, args);
  if (!p) return p;
  auto id = teks_wajib(args, "proyek_id", "Proyek");
  if (!id) return galat_pesan(id.error());
  auto k = boq_cek(db, json{{"proyek_id", *id}});
  if (!k) return k;
  auto nb = baca_nomor_boq(db, *id, false);
  if (!nb) return galat_pesan(nb.error());
  auto ni = baca_nomor_boq(db, *id, true);
  if (!ni) return galat_pesan(ni.error());
  return buat_excel_penawaran(*p, *k, *nb, *ni);
}

}  // namespace kestrova
