// The report payload: everything the printed offer documents and the
// estimate workbooks need for one project, gathered from the answers of the
// operations that the screens use, so that every document shows the same
// figures as the screens.
#pragma once

#include <string_view>

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// The road to another operation's handler (the operation dispatch in the
// program), called without the access layer.
using JalanOperasi = HasilOperasi (*)(Db&, std::string_view, const json&);

// The payload of `proyek_id` with the inner operations reached through
// `jalan`: {"perusahaan", "proyek", "rab", "ikk_efektif", "analisa", "harga",
// "rincian", "kebutuhan", "jadwal"}. The first failing step's text is the
// answer.
HasilOperasi susun_laporan(Db& db, const json& args, JalanOperasi jalan);

// One part of that payload, read as susun_laporan reads it: "perusahaan",
// "harga", "rincian", "kebutuhan" or "jadwal". A writer that uses each part
// in turn asks for it when it needs it and drops it after; the analyses come
// one at a time from tiap_rinci_ahsp_dipakai, "proyek" and "rab" from
// `proyek.buka`.
Bantu<json> bagian_laporan(Db& db, std::string_view proyek_id, std::string_view kunci, JalanOperasi jalan);

// laporan: susun_laporan through the operation dispatch.
HasilOperasi laporan(Db& db, const json& args);

}  // namespace kestrova
