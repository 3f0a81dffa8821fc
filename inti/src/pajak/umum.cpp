// Small helpers that the registers, the summary and the exports share.
#include <cmath>
#include <cstdint>

#include "inti/src/lib/angka.hpp"
#include "inti/src/pajak/pajak.hpp"

namespace kestrova {

// Small readers that keep only ASCII digits of a text, fetch company entries from meta, and
// inspect JSON whose fields may be missing or mistyped.
std::string hanya_angka(std::string_view teks) {
  std::string s;
  for (char c : teks)
    if (c >= '0' && c <= '9') s += c;
  return s;
}

Bantu<std::string> baca_meta_pt(Db& db, std::string_view nama) {
  std::string k = "pt.";
  k += nama;
  auto v = COBA(db.nilai<std::string>("SELECT v FROM meta WHERE k = ?1", k));
  // An entry never stored reads as empty text; only a database error is passed on.
  return v.value_or(std::string());
}

ProyekBoleh baca_proyek_boleh(const json& args) {
  if (!args.is_object()) return std::nullopt;
  auto it = args.find("_proyek_boleh");
  // No list gives nullopt, which stays distinct from an empty list.
  if (it == args.end() || !it->is_array()) return std::nullopt;
  return kumpulkan_teks_json(*it);
}

bool faktur_draf_keluaran(const json& f) {
  if (!f.is_object()) return false;
  auto a = f.find("arah");
  auto s = f.find("status");
  return a != f.end() && s != f.end() && a->is_string() && s->is_string() && *a == "keluaran" && *s == "draf";
}

}  // namespace kestrova
