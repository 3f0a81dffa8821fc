// The built-in analysis libraries of the three public-works sectors, loaded once and read-only after.
#include "inti/src/pustaka/pustaka.hpp"

#include <cmath>
#include <limits>

#include "inti/src/lib/operasi.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/pustaka/acuan.hpp"
#include "inti/src/pustaka/cocok.hpp"
#include "inti/src/pustaka/data_tanam.hpp"

namespace kestrova {

namespace {

// A value of another JSON type, null included, reads as empty text, where get<std::string>() on it
// would throw.
std::string teks_atau_kosong(const json& v) { return v.is_string() ? v.get<std::string>() : std::string(); }

// A JSON whole number of 0 or more (1 and 1.0 alike).
std::optional<std::size_t> bilangan_cacah(const json& v) {
  // Unsigned is tested first because is_number_integer() is true for unsigned values too, and a
  // number above the int64_t range would come out of the signed branch wrong.
  if (v.is_number_unsigned()) return v.get<std::size_t>();
  if (v.is_number_integer()) {
    auto n = v.get<int64_t>();
    if (n < 0) return std::nullopt;
    return static_cast<std::size_t>(n);
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    // The range is checked before the cast, since converting an out-of-range double to an integer
    // is undefined. The comparison is strict because the limit, as a double, rounds up to one past
    // the largest size_t. So 3.0 gives 3, while 1.5 and -1.0 give none.
    if (std::isfinite(d) && d >= 0 && d == std::floor(d) &&
        d < static_cast<double>(std::numeric_limits<std::size_t>::max()))
      return static_cast<std::size_t>(d);
  }
  return std::nullopt;
}

}  // namespace

// Uses the grades muat_pustaka worked out at load; a Pustaka put together without them has its
// texts scanned again on every call.
std::vector<double> mutu_fc_pustaka(const Pustaka& pustaka) {
  return pustaka.mutu_fc ? *pustaka.mutu_fc : daftar_mutu_fc(pustaka.uraian_normal);
}

// "L.01" gives A and "E.01" gives C; everything else, the empty code included, falls to B.
std::string jenis_komponen(std::string_view kode) {
  if (kode.size() < 2) return "B";
  if (kode.starts_with("L.")) return "A";
  if (kode.starts_with("E.")) return "C";
  return "B";
}

// Structural damage (bad JSON, a missing array, a component line without a valid position) fails
// the whole load, while a wrong-typed text field only becomes empty. Entries whose code is in
// kode_keluar are left out.
Bantu<Pustaka> muat_pustaka(std::string_view teks, std::span<const std::string> kode_keluar) {
  // The last argument turns exceptions off, so a syntax error comes back as a discarded value.
  json d = json::parse(teks.begin(), teks.end(), nullptr, false);
  if (d.is_discarded()) return galat_bantu("pustaka rusak: JSON tidak sah");
  if (!d.is_object()) return galat_bantu("pustaka rusak: bukan objek JSON");

  Pustaka p;
  auto sd = d.find("sd");
  if (sd == d.end() || !sd->is_array()) return galat_bantu("pustaka rusak: sd bukan larik");
  p.sd.reserve(sd->size());
  for (const auto& k : *sd) {
    KomponenPustaka kp;
    // A row that is not an array still takes its place in sd as a blank component: component lines
    // refer to sd by position, and skipping a row would shift all later ones.
    if (k.is_array()) {
      if (k.size() > 0) kp.kode = teks_atau_kosong(k[0]);
      if (k.size() > 1) kp.nama = teks_atau_kosong(k[1]);
      if (k.size() > 2) kp.satuan = teks_atau_kosong(k[2]);
      if (k.size() > 3 && k[3].is_string()) {
        const auto& j = k[3].get_ref<const std::string&>();
        if (j == "A" || j == "B" || j == "C") kp.jenis = j;
      }
    }
    // The row's own type counts only when it is exactly A, B or C; otherwise the code's prefix
    // decides.
    if (kp.jenis.empty()) kp.jenis = jenis_komponen(kp.kode);
    p.sd.push_back(std::move(kp));
  }

  auto dv = d.find("divisi");
  if (dv == d.end() || !dv->is_array()) return galat_bantu("pustaka rusak: divisi bukan larik");
  std::vector<std::string> divisi;
  for (const auto& x : *dv) divisi.push_back(teks_atau_kosong(x));

  auto ah = d.find("ahsp");
  if (ah == d.end() || !ah->is_array()) return galat_bantu("pustaka rusak: ahsp bukan larik");
  std::size_t no = 0;
  for (const auto& e : *ah) {
    // Counted from 1 and before any exclusion, so an error names the entry's place in the
    // document, not in p.ahsp.
    ++no;
    const std::string salah = "pustaka rusak: entri ke-" + std::to_string(no);
    if (!e.is_array() || e.size() < 6 || !e[5].is_array())
      return galat_bantu(salah + ": baris komponen bukan larik");
    EntriPustaka ep;
    ep.kode = teks_atau_kosong(e[0]);
    ep.uraian = teks_atau_kosong(e[1]);
    ep.satuan = teks_atau_kosong(e[2]);
    // A division number that is invalid or past the list leaves the division empty instead of
    // failing the load.
    if (auto i = bilangan_cacah(e[3]); i && *i < divisi.size()) ep.divisi = divisi[*i];
    for (const auto& b : e[5]) {
      std::optional<std::size_t> posisi;
      if (b.is_array() && !b.empty()) posisi = bilangan_cacah(b[0]);
      if (!posisi) return galat_bantu(salah + " (" + ep.kode + "): posisi komponen tidak sah");
      BarisKomponen bk;
      bk.sd = *posisi;
      if (b.size() > 1 && b[1].is_number()) bk.koef = b[1].get<double>();
      if (b.size() > 2 && b[2].is_string()) bk.nama_alt = b[2].get<std::string>();
      ep.komponen.push_back(std::move(bk));
    }
    // Exclusion comes after the component lines are read, so a malformed entry fails the load even
    // when its code is excluded.
    bool keluar = false;
    for (const auto& k : kode_keluar)
      if (k == ep.kode) keluar = true;
    if (!keluar) p.ahsp.push_back(std::move(ep));
  }

  // Built only after exclusions, because the index stores positions in the final p.ahsp.
  for (std::size_t i = 0; i < p.ahsp.size(); ++i) p.indeks_kode.emplace(p.ahsp[i].kode, i);
  p.uraian_normal.reserve(p.ahsp.size());
  // Runs parallel to p.ahsp: text i belongs to entry i, so whoever changes one must change the
  // other.
  for (const auto& e : p.ahsp) p.uraian_normal.push_back(normalisasi_uraian(e.uraian));
  p.mutu_fc = daftar_mutu_fc(p.uraian_normal);

  if (auto v = d.find("sektor"); v != d.end()) p.sektor = teks_atau_kosong(*v);
  if (auto v = d.find("nama"); v != d.end()) p.nama = teks_atau_kosong(*v);
  if (auto v = d.find("versi"); v != d.end()) p.versi_terbit = teks_atau_kosong(*v);
  if (auto v = d.find("label"); v != d.end()) p.label = teks_atau_kosong(*v);
  auto contoh = d.find("contoh");
  // Only the JSON boolean true marks a sample; 1 or "true" does not. A published version "7" then
  // becomes "contoh-7".
  p.versi = contoh != d.end() && *contoh == true ? "contoh-" + p.versi_terbit : p.versi_terbit;
  return p;
}

// Gives one code per listed item, in order; an item without a text "kode" gives an empty one.
Bantu<std::vector<std::string>> kode_dikeluarkan(std::string_view teks_tinjauan) {
  json d = json::parse(teks_tinjauan.begin(), teks_tinjauan.end(), nullptr, false);
  if (d.is_discarded()) return galat_bantu("tinjauan pustaka SDA rusak: JSON tidak sah");
  if (!d.is_object() || !d.contains("dikeluarkan") || !d["dikeluarkan"].is_array())
    return galat_bantu("tinjauan pustaka SDA rusak: dikeluarkan bukan larik");
  std::vector<std::string> kode;
  for (const auto& x : d["dikeluarkan"]) {
    std::string k;
    if (x.is_object())
      if (auto v = x.find("kode"); v != x.end()) k = teks_atau_kosong(*v);
    kode.push_back(std::move(k));
  }
  return kode;
}

namespace {

std::optional<std::size_t> posisi_komponen(const Pustaka& p, std::string_view kode) {
  for (std::size_t i = 0; i < p.sd.size(); ++i)
    if (p.sd[i].kode == kode) return i;
  return std::nullopt;
}

}  // namespace

// Changes p in place, names first and then component swaps, and stops at the first error with
// earlier changes kept, so a caller must drop p on failure. An attachment that is not an object,
// or has no "koreksi" array, is no error.
Bantu<void> terapkan_koreksi_sda(Pustaka& p, const json& lampiran) {
  if (!lampiran.is_object()) return {};
  if (auto nama = lampiran.find("nama"); nama != lampiran.end() && nama->is_object()) {
    for (const auto& [kode, v] : nama->items()) {
      auto i = posisi_komponen(p, kode);
      if (!i) return galat_bantu(isi_pesan("nama {}: tidak ada di pustaka", {kode}));
      if (!v.is_string()) return galat_bantu(isi_pesan("nama {}: bukan teks", {kode}));
      p.sd[*i].nama = v.get<std::string>();
    }
  }
  auto koreksi = lampiran.find("koreksi");
  if (koreksi == lampiran.end() || !koreksi->is_array()) return {};
  for (const auto& k : *koreksi) {
    std::string ahsp, dari, ke;
    std::optional<double> koef;
    if (k.is_object()) {
      if (auto v = k.find("ahsp"); v != k.end()) ahsp = teks_atau_kosong(*v);
      if (auto v = k.find("dari"); v != k.end()) dari = teks_atau_kosong(*v);
      if (auto v = k.find("ke"); v != k.end()) ke = teks_atau_kosong(*v);
      if (auto v = k.find("koef"); v != k.end() && v->is_number()) koef = v->get<double>();
    }
    auto tujuan = posisi_komponen(p, ke);
    if (!tujuan) return galat_bantu(isi_pesan("koreksi {}: {} tidak ada di pustaka", {ahsp, ke}));
    auto e = p.indeks_kode.find(ahsp);
    if (e == p.indeks_kode.end()) return galat_bantu(isi_pesan("koreksi: AHSP {} tidak ada", {ahsp}));
    auto& baris = p.ahsp[e->second].komponen;
    BarisKomponen* kena = nullptr;
    int jumlah = 0;
    for (auto& b : baris) {
      // A position past the end of sd is skipped before it can be used as an index.
      if (b.sd >= p.sd.size() || p.sd[b.sd].kode != dari) continue;
      // When a coefficient is given it narrows the match, with a tolerance for rounding: 0.25
      // matches 0.250004 but not 0.2501.
      if (koef && !(std::fabs(b.koef - *koef) < 0.00001)) continue;
      kena = &b;
      ++jumlah;
    }
    // None or several matching lines is an error, since the correction would then not say which
    // line to change.
    if (jumlah != 1)
      return galat_bantu(isi_pesan("koreksi {} {}: komponen tidak tunggal", {ahsp, dari}));
    // Only this line is pointed at another component; its coefficient and alternative name stay,
    // and other entries using the old component are untouched.
    kena->sd = *tujuan;
  }
  return {};
}

// Corrections run on the library after exclusions, so one that names an excluded entry fails as
// not found.
Bantu<Pustaka> muat_pustaka_sda(std::string_view teks, std::string_view teks_tinjauan,
                                const Bantu<json>& lampiran) {
  auto keluar = COBA(kode_dikeluarkan(teks_tinjauan));
  Pustaka p = COBA(muat_pustaka(teks, keluar));
  if (!lampiran) return std::unexpected(lampiran.error());
  PASTIKAN(terapkan_koreksi_sda(p, *lampiran));
  return p;
}

namespace {

Bantu<std::string_view> teks_bawaan(std::string_view nama) {
  auto t = berkas_tanam(nama);
  if (!t) return galat_bantu("pustaka rusak: " + std::string(nama) + " tidak tertanam di program");
  return *t;
}

Bantu<Pustaka> muat_bawaan(std::string_view berkas) {
  auto teks = COBA(teks_bawaan(berkas));
  return muat_pustaka(teks);
}

Bantu<Pustaka> muat_bawaan_sda() {
  auto teks = COBA(teks_bawaan("pustaka-sda.json"));
  auto tinjauan = COBA(teks_bawaan("sda-dikeluarkan.json"));
  return muat_pustaka_sda(teks, tinjauan, lampiran_iv_sda());
}

// The pointer leads into the argument itself, so the argument must outlive it; the callers pass
// function statics.
Bantu<const Pustaka*> alamat(const Bantu<Pustaka>& p) {
  if (!p) return std::unexpected(p.error());
  return &*p;
}

}  // namespace

// Each library is loaded on the first request for its sector, and the language makes that
// initialisation happen once even with several threads. A failed load is kept too, and every later
// call returns the same error. An unknown sector is a success holding nullptr, so callers must
// check for both.
Bantu<const Pustaka*> pustaka_sektor(std::string_view sektor) {
  if (sektor == "bm") {
    static const Bantu<Pustaka> p = muat_bawaan("pustaka-bm.json");
    return alamat(p);
  }
  if (sektor == "ck") {
    static const Bantu<Pustaka> p = muat_bawaan("pustaka-ck.json");
    return alamat(p);
  }
  if (sektor == "sda") {
    static const Bantu<Pustaka> p = muat_bawaan_sda();
    return alamat(p);
  }
  return nullptr;
}

// The pointer goes into pustaka.ahsp and is valid only while that vector is neither changed nor
// destroyed.
const EntriPustaka* cari_entri_pustaka(const Pustaka& pustaka, std::string_view kode) {
  auto it = pustaka.indeks_kode.find(std::string(kode));
  if (it == pustaka.indeks_kode.end()) return nullptr;
  return &pustaka.ahsp[it->second];
}

// Scans in order, so the first of several components with the same code is returned.
const KomponenPustaka* cari_komponen_pustaka(const Pustaka& pustaka, std::string_view kode) {
  for (const auto& k : pustaka.sd)
    if (k.kode == kode) return &k;
  return nullptr;
}

// An unknown sector code comes back unchanged.
std::string nama_sektor(std::string_view sektor) {
  if (sektor == "ck") return "Cipta Karya";
  if (sektor == "bm") return "Bina Marga";
  if (sektor == "sda") return "Sumber Daya Air";
  return std::string(sektor);
}

}  // namespace kestrova
