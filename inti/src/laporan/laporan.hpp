// The report payload: everything the printed offer documents and the
// estimate workbooks need for one project, gathered from the answers of the
// operations that the screens use, so that every document shows the same
// figures as the screens.
#pragma once

#include <string_view>

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// The readers of the answers the payload is made of, the ones the screens
// show: the project opened ({"id"}), its base prices, its material needs
// and its schedule ({"proyek_id"} each). The program hands in the
// estimate's own (laporan_operasi.cpp), a test readers of its own.
struct JalanLaporan {
  Penangan buka;
  Penangan harga;
  Penangan kebutuhan;
  Penangan jadwal;
};

// The payload of `proyek_id` with the inner answers read through `jalan`:
// {"perusahaan", "proyek", "rab", "ikk_efektif", "analisa", "harga",
// "rincian", "kebutuhan", "jadwal"}. The first failing step's text is the
// answer.
HasilOperasi susun_laporan(Db& db, const json& args, const JalanLaporan& jalan);

// One part of that payload, read as susun_laporan reads it: "perusahaan",
// "harga", "rincian", "kebutuhan" or "jadwal". A writer that uses each part
// in turn asks for it when it needs it and drops it after; the analyses come
// one at a time from tiap_rinci_ahsp_dipakai, "proyek" and "rab" from
// `proyek.buka`.
Bantu<json> bagian_laporan(Db& db, std::string_view proyek_id, std::string_view kunci, const JalanLaporan& jalan);

// laporan: susun_laporan through the estimate's own readers.
HasilOperasi laporan(Db& db, const json& args);

}  // namespace kestrova
