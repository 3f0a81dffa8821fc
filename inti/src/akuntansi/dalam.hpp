// Small readers shared by the ledger's own files.
#pragma once

#include <string>

#include "inti/src/akuntansi/akuntansi.hpp"

namespace kestrova::akun_dalam {

// A number member of an object: its value when it is a JSON number, else 0
// (also when the container is not an object).
inline double angka(const json& o, const char* kunci) {
  if (!o.is_object()) return 0;
  auto it = o.find(kunci);
  return it != o.end() && it->is_number() ? it->get<double>() : 0;
}
// A text member of an object, or the empty text.
inline std::string teks(const json& o, const char* kunci) {
  if (!o.is_object()) return {};
  auto it = o.find(kunci);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}
// A member of an object, or null.
inline const json& anggota(const json& o, const char* kunci) {
  static const json kosong;
  if (!o.is_object()) return kosong;
  auto it = o.find(kunci);
  return it != o.end() ? *it : kosong;
}

// Every paid cash voucher's entry added to `j`, in the order of date and
// creation; the caller reserves its room (the vouchers' last rowid).
Bantu<void> posting_kas_ke(Db& db, const DaftarTagihan& tagihan, JurnalRapat& j);

}  // namespace kestrova::akun_dalam
