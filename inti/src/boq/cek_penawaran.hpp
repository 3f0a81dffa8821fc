// The priced offer set against the owner's estimate (HPS) under the
// public-procurement rules: void above HPS, a price clarification and a bond
// on HPS below 80 %, incomplete while items lack a unit price.
#pragma once

#include <string_view>

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// Appends one finding {tingkat, teks}, members in that order, to `daftar`;
// tingkat is "galat", "peringatan", "ok" or "info".
void tambah_temuan(ordered_json& daftar, std::string_view tingkat, std::string_view teks);

// rab.cek_penawaran: `proyek_id`. Reads only. {acuan, belum_berharga, hps,
// jaminan_pelaksanaan, nilai, persen, temuan}, members in that (sorted)
// order like every reply, each finding {tingkat, teks}; hps, persen and the
// bond are null without HPS, the bond also when the offer is void.
HasilUrut rab_cek_penawaran(Db& db, const json& args);

}  // namespace kestrova
