// The argument readers, the project lookup result and a reply read as json.
#include <ostream>
#include <string>

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/operasi.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

// An explicit null counts as a missing key. The pointer is into args, so it holds only while args
// lives unchanged.
const json* nilai_kunci(const json& args, std::string_view kunci) {
  if (!args.is_object()) return nullptr;
  auto it = args.find(kunci);
  if (it == args.end() || it->is_null()) return nullptr;
  return &*it;
}

}  // namespace

json jawaban_json(const NilaiJawaban& nilai) {
  if (const json* j = std::get_if<json>(&nilai)) return *j;
  // Turning ordered_json into json sorts the members by key, so the fixed order of the reply is
  // lost here.
  if (const auto* u = std::get_if<ordered_json>(&nilai)) return json(*u);
  // With exceptions off, malformed text gives a discarded value instead of a throw.
  return json::parse(std::get<TeksJson>(nilai).isi, nullptr, false);
}

std::optional<std::string> teks_opsional(const json& args, std::string_view kunci) {
  const json* v = nilai_kunci(args, kunci);
  if (!v || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

// Returns a reference into o or to one shared null, so a caller can test the type at once without
// a presence check. Do not keep the result longer than o, nor pass a temporary o and hold on to
// it.
const json& anggota(const json& o, std::string_view kunci) {
  static const json kosong;
  if (!o.is_object()) return kosong;
  auto it = o.find(kunci);
  return it != o.end() ? *it : kosong;
}

std::string teks_di(const json& o, std::string_view kunci) {
  const json& v = anggota(o, kunci);
  return v.is_string() ? v.get<std::string>() : std::string();
}

std::string teks_rapi(const json& o, std::string_view kunci) { return teks_json(anggota(o, kunci)); }

// Only a JSON number counts: the text "12" gives bawaan, whereas angka_opsional would read it.
double angka_di(const json& o, std::string_view kunci, double bawaan) {
  const json& v = anggota(o, kunci);
  return v.is_number() ? v.get<double>() : bawaan;
}

bool ada_kunci(const json& o, std::string_view kunci) { return o.is_object() && o.contains(kunci); }

std::optional<bool> boolean_opsional(const json& o, std::string_view kunci) {
  const json& v = anggota(o, kunci);
  if (!v.is_boolean()) return std::nullopt;
  return v.get<bool>();
}

// A value of another type is refused like a missing one, so 12 gets the same "wajib diisi" as
// blank text. The view isi points into t, which must live until the copy is returned.
Bantu<std::string> teks_wajib(const json& args, std::string_view kunci, std::string_view label) {
  auto t = teks_opsional(args, kunci);
  std::string_view isi = t ? pangkas(*t) : std::string_view();
  if (isi.empty()) return galat_bantu(std::string(label) + " wajib diisi.");
  return std::string(isi);
}

std::string teks_json(const json& v) {
  if (!v.is_string()) return {};
  return std::string(pangkas(v.get_ref<const std::string&>()));
}

// Keeps "not given" apart from "given but blank": none stays none, while "  " becomes an empty
// string.
std::optional<std::string> salin_teks_rapi(const std::optional<std::string>& teks) {
  if (!teks) return std::nullopt;
  return std::string(pangkas(*teks));
}

std::optional<double> angka_atau_teks(const json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) return baca_angka(v.get_ref<const std::string&>());
  return std::nullopt;
}

namespace {

// The first number past its field's bound, at any depth (a row of a list
// is checked by its own field names).
std::optional<std::string> cari_di_luar_batas(const json& v, int dalam) {
  if (dalam > 64) return std::nullopt;
  if (v.is_array()) {
    // Elements carry no field name, so a bare number in a list such as [1e308] matches no branch
    // below and passes; only objects inside the list can be refused.
    for (const auto& e : v)
      if (auto t = cari_di_luar_batas(e, dalam + 1)) return t;
  } else if (v.is_object()) {
    for (const auto& [k, e] : v.items()) {
      // The gate's own keys (the screen's before-image among them) are no input.
      if (k.starts_with('_')) continue;
      // Tested before the field's kind, so a list or object under a bounded name is walked rather
      // than read as a number.
      if (e.is_structured()) {
        if (auto t = cari_di_luar_batas(e, dalam + 1)) return t;
      } else if (jenis_angka(k) != JenisAngka::bebas) {
        if (auto x = angka_atau_teks(e))
          if (auto t = tolak_angka(k, *x)) return t;
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<double> angka_opsional(const json& args, std::string_view kunci) {
  const json* v = nilai_kunci(args, kunci);
  if (!v) return std::nullopt;
  auto x = angka_atau_teks(*v);
  // Past the field's bound is no number this field can take; the dispatch
  // has already refused such a call naming the bound.
  if (x && tolak_angka(kunci, *x)) return std::nullopt;
  return x;
}

Bantu<void> periksa_batas_angka(const json& args) {
  if (auto t = cari_di_luar_batas(args, 0)) return galat_bantu(std::move(*t));
  return {};
}

bool apakah_angka(const json& v) {
  if (v.is_number()) return true;
  return v.is_string() && baca_angka(v.get_ref<const std::string&>()).has_value();
}

// Elements that are not text are dropped, so positions in the result may differ from those in
// daftar.
std::vector<std::string> kumpulkan_teks_json(const json& daftar) {
  std::vector<std::string> hasil;
  if (!daftar.is_array()) return hasil;
  for (const auto& v : daftar)
    if (v.is_string()) hasil.push_back(v.get<std::string>());
  return hasil;
}

bool json_kosong(const json& v) {
  return v.is_null() || (v.is_string() && pangkas(v.get_ref<const std::string&>()).empty());
}

// Returns the padded form, so " 2026-3-9 " comes back as "2026-03-09". Presence is tested first,
// then the calendar, then the future, and the first failure decides the message.
Bantu<std::string> ambil_tanggal(const json& args, std::string_view kunci, std::string_view label) {
  auto t = COBA(teks_wajib(args, kunci, label));
  auto hari = tanggal_ke_hari(pangkas(t));
  auto baku = hari ? tanggal_baku(pangkas(t)) : std::nullopt;
  if (!baku) return galat_bantu(std::string(label) + " tidak valid (TTTT-BB-HH).");
  // Strictly greater, so today itself is accepted.
  if (*hari > hari_ini()) return galat_bantu(std::string(label) + " tidak boleh di masa depan.");
  return *baku;
}

// Length is counted in bytes, 8 to 64 inclusive: "abcd-123" just fits and "abc-123" is one short.
// Bytes of a non-ASCII letter lie outside the ranges and are refused.
bool id_sah(std::string_view id) {
  if (id.size() < 8 || id.size() > 64) return false;
  for (unsigned char c : id) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace kestrova
