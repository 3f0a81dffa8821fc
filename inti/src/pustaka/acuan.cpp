// Reference prices and the regional cost index: the built-in documents loaded once, and their lookups.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "inti/src/pustaka/acuan.hpp"

#include <pcre2.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/operasi.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/pustaka/data_tanam.hpp"
#include "inti/src/pustaka/wilayah.hpp"

namespace kestrova {

namespace {

pcre2_code* kode_pcre(void* p) { return static_cast<pcre2_code*>(p); }

// Works in one pass from left to right and does not look again at text it has put in. `dari` must
// not be empty: an empty text is found at the same place each time and the loop would not end.
std::string ganti_semua(std::string teks, std::string_view dari, std::string_view ke) {
  std::string keluar;
  std::size_t awal = 0;
  for (;;) {
    std::size_t p = teks.find(dari, awal);
    if (p == std::string::npos) break;
    keluar.append(teks, awal, p - awal);
    keluar += ke;
    awal = p + dari.size();
  }
  keluar.append(teks, awal, std::string::npos);
  return keluar;
}

// Parses without exceptions; broken text gives a discarded value, which the callers have to test
// before they look inside.
json urai_json(std::string_view teks) {
  return json::parse(teks.begin(), teks.end(), nullptr, false);
}

// Ends the program, for built-in data that cannot be used. The stream is flushed first because
// abort need not do it.
[[noreturn]] void gagal_fatal(const std::string& pesan) {
  std::fprintf(stderr, "kestrova: data bawaan rusak: %s\n", pesan.c_str());
  std::fflush(stderr);
  std::abort();
}

std::string_view teks_bawaan(std::string_view nama) {
  auto t = berkas_tanam(nama);
  if (!t) gagal_fatal(std::string(nama) + " tidak tertanam di program");
  return *t;
}


}  // namespace

// ---- PolaAcuan ----------------------------------------------------------------

Bantu<std::shared_ptr<const PolaAcuan>> PolaAcuan::susun(std::string_view pola) {
  int err = 0;
  PCRE2_SIZE off = 0;
  // Compiled for UTF-8 with Unicode properties, so classes such as \w and \d cover letters and
  // digits beyond ASCII. On failure `err` and `off` give the reason and the place for the message.
  pcre2_code* k = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pola.data()), pola.size(),
                                PCRE2_UTF | PCRE2_UCP, &err, &off, nullptr);
  if (!k) {
    PCRE2_UCHAR buf[256];
    pcre2_get_error_message(err, buf, sizeof buf);
    return std::unexpected(std::string(pola) + " (posisi " + std::to_string(off) + "): " +
                           reinterpret_cast<const char*>(buf));
  }
  pcre2_jit_compile(k, PCRE2_JIT_COMPLETE);  // without JIT the interpreter serves
  std::shared_ptr<PolaAcuan> p(new PolaAcuan());
  // From here the object owns the compiled pattern, and its destructor frees it. Rows hold it
  // through a shared pointer, so copies of a row share one compiled pattern.
  p->kode_ = k;
  p->sumber_ = std::string(pola);
  return std::shared_ptr<const PolaAcuan>(std::move(p));
}

PolaAcuan::~PolaAcuan() { pcre2_code_free(kode_pcre(kode_)); }

bool PolaAcuan::cocok(std::string_view teks) const {
  // Match data is made for each call, not kept in the object, so calls do not share any state that
  // a match writes to.
  pcre2_match_data* md = pcre2_match_data_create_from_pattern(kode_pcre(kode_), nullptr);
  if (!md) return false;
  int rc = pcre2_match(kode_pcre(kode_), reinterpret_cast<PCRE2_SPTR>(teks.data()), teks.size(), 0,
                       0, md, nullptr);
  pcre2_match_data_free(md);
  // The pattern may match anywhere in the text unless it anchors itself. Negative results cover
  // both no match and errors such as broken UTF-8, so an unreadable name simply finds nothing.
  return rc >= 0;
}

// ---- reading the documents ---------------------------------------------------

namespace {

// The IKK table of the buildings document.
Bantu<std::vector<ProvinsiIkk>> muat_ikk(const json& v) {
  if (!v.is_array()) return galat_bantu("acuan CK rusak: ikk bukan larik");
  std::vector<ProvinsiIkk> tabel;
  for (const auto& p : v) {
    if (!p.is_array() || p.size() < 2 || !p[0].is_string() || !p[1].is_array())
      return galat_bantu("acuan CK rusak: provinsi ikk " + p.dump());
    ProvinsiIkk prov{p[0].get<std::string>(), {}};
    for (const auto& t : p[1]) {
      if (!t.is_array() || t.size() < 2 || !t[0].is_string() || !t[1].is_number())
        return galat_bantu("acuan CK rusak: tempat ikk " + t.dump());
      prov.tempat.push_back({t[0].get<std::string>(), t[1].get<double>()});
    }
    tabel.push_back(std::move(prov));
  }
  return tabel;
}

}  // namespace

// Rows have the form [name, unit, price, pattern] and keep their order, because the lookup takes
// the first that fits. One bad row refuses the whole document, with its position counted from 1 in
// the message.
Bantu<AcuanCk> muat_acuan_ck(std::string_view teks) {
  json d = urai_json(teks);
  if (d.is_discarded() || !d.is_object()) return galat_bantu("acuan CK rusak: JSON tidak sah");
  auto a = d.find("acuan");
  if (a == d.end() || !a->is_array()) return galat_bantu("acuan CK rusak: acuan bukan larik");
  AcuanCk hasil;
  std::size_t no = 0;
  for (const auto& r : *a) {
    ++no;
    // The size is tested first: reading a missing element of a const array is undefined behaviour
    // in the JSON library.
    if (!r.is_array() || r.size() < 4 || !r[0].is_string() || !r[1].is_string() ||
        !r[2].is_number() || !r[3].is_string())
      return galat_bantu("acuan CK rusak: baris " + std::to_string(no));
    BarisAcuan b;
    b.nama = r[0].get<std::string>();
    b.satuan = r[1].get<std::string>();
    b.harga = r[2].get<double>();
    // Reduced once at loading by the same function that the lookup applies to the requested unit,
    // so the two can be compared directly.
    b.satuan_ringkas = ringkas_satuan(b.satuan);
    // The stored patterns escape the slash as in script literals; the
    // engine wants it plain.
    std::string pola = ganti_semua(r[3].get<std::string>(), "\\/", "/");
    auto p = PolaAcuan::susun(pola);
    if (!p) return galat_bantu("pola acuan: baris " + std::to_string(no) + ": " + p.error());
    b.pola = std::move(*p);
    hasil.baris.push_back(std::move(b));
  }
  auto i = d.find("ikk");
  if (i == d.end()) return galat_bantu("acuan CK rusak: ikk tidak ada");
  hasil.ikk = COBA(muat_ikk(*i));
  return hasil;
}

// Like the loader above, with a fifth element: a row holds either a pattern in the fourth place or
// a list of codes in the fifth, and null in the other.
Bantu<AcuanBm> muat_acuan_bm(std::string_view teks) {
  json d = urai_json(teks);
  if (d.is_discarded() || !d.is_object()) return galat_bantu("acuan BM rusak: JSON tidak sah");
  auto a = d.find("acuan");
  if (a == d.end() || !a->is_array()) return galat_bantu("acuan BM rusak: acuan bukan larik");
  AcuanBm hasil;
  std::size_t no = 0;
  for (const auto& r : *a) {
    ++no;
    const std::string salah = "acuan BM rusak: baris " + std::to_string(no);
    if (!r.is_array() || r.size() < 5 || !r[0].is_string() || !r[1].is_string() || !r[2].is_number())
      return galat_bantu(salah);
    BarisAcuan b;
    b.nama = r[0].get<std::string>();
    b.satuan = r[1].get<std::string>();
    b.harga = r[2].get<double>();
    b.satuan_ringkas = ringkas_satuan(b.satuan);
    // A pattern with null codes gives true and false in the comparison below and passes. Both
    // present gives true twice and both null gives false twice, so those rows are refused; the
    // remaining tests let nothing but null stand for the absent one.
    const json& pola = r[3];
    const json& kode = r[4];
    // A row is priced either by its codes or by its pattern, never both.
    if (pola.is_string() == kode.is_array() || !(pola.is_string() || pola.is_null()) ||
        !(kode.is_array() || kode.is_null()))
      return galat_bantu(salah);
    if (pola.is_string()) {
      auto p = PolaAcuan::susun(pola.get<std::string>());
      if (!p) return galat_bantu("pola acuan BM: baris " + std::to_string(no) + ": " + p.error());
      b.pola = std::move(*p);
    } else {
      // `pola` stays empty for such a row, which is how the lookup later tells it from a pattern
      // row. An empty list loads, but the row then matches no code.
      for (const auto& k : kode) {
        if (!k.is_string()) return galat_bantu(salah);
        b.kode.push_back(k.get<std::string>());
      }
    }
    hasil.baris.push_back(std::move(b));
  }
  return hasil;
}

// Entries are keyed by their code and need only a numeric price. The other fields are optional,
// and one of the wrong type is left at its default without an error.
Bantu<HargaLampiranIV> muat_harga_lampiran_iv(std::string_view teks) {
  json d = urai_json(teks);
  if (d.is_discarded() || !d.is_object()) return galat_bantu("harga Lampiran IV rusak: JSON tidak sah");
  auto h = d.find("harga");
  if (h == d.end() || !h->is_object()) return galat_bantu("harga Lampiran IV rusak: harga bukan objek");
  HargaLampiranIV hasil;
  for (const auto& [kode, v] : h->items()) {
    if (!v.is_object() || !v.contains("harga") || !v["harga"].is_number())
      return galat_bantu("harga Lampiran IV rusak: " + kode);
    EntriLampiranIV e;
    e.harga = v["harga"].get<double>();
    if (auto k = v.find("kode_a4"); k != v.end() && k->is_string()) e.kode_a4 = k->get<std::string>();
    if (auto k = v.find("asal"); k != v.end() && k->is_string()) e.asal = k->get<std::string>();
    // Only a whole number is taken as the page; a value written as text or with decimals leaves it
    // unset.
    if (auto k = v.find("hal"); k != v.end() && k->is_number_integer()) e.hal = k->get<int64_t>();
    if (auto k = v.find("konversi"); k != v.end() && k->is_string()) e.konversi = k->get<std::string>();
    hasil.emplace(kode, std::move(e));
  }
  return hasil;
}

// ---- the built-in tables --------------------------------------------------------

const AcuanCk& acuan_ck() {
  static const AcuanCk tabel = [] {
    auto h = muat_acuan_ck(teks_bawaan("acuan-ck.json"));
    if (!h) gagal_fatal(h.error());
    return std::move(*h);
  }();
  return tabel;
}

const AcuanBm& acuan_bm() {
  static const AcuanBm tabel = [] {
    auto h = muat_acuan_bm(teks_bawaan("acuan-bm.json"));
    if (!h) gagal_fatal(h.error());
    return std::move(*h);
  }();
  return tabel;
}

const HargaLampiranIV& harga_lampiran_iv() {
  static const HargaLampiranIV tabel = [] {
    auto h = muat_harga_lampiran_iv(teks_bawaan("harga-lampiran-iv-sda.json"));
    if (!h) gagal_fatal(h.error());
    return std::move(*h);
  }();
  return tabel;
}

// The index table is part of the buildings document, so the first use of it also compiles that
// document's patterns.
const std::vector<ProvinsiIkk>& tabel_ikk() { return acuan_ck().ikk; }

// Building this table calls for the index table first, so the buildings document must load before
// the places can be put together.
const std::vector<ProvinsiLokasi>& tabel_lokasi() {
  static const std::vector<ProvinsiLokasi> tabel = [] {
    auto h = susun_lokasi(tabel_ikk(), teks_bawaan("provinces.csv"), teks_bawaan("regencies.csv"),
                          teks_bawaan("lokasi-padanan.json"));
    if (!h) gagal_fatal(h.error());
    return std::move(*h);
  }();
  return tabel;
}

// Unlike the tables above, broken JSON here becomes an error that is kept and handed to every
// caller; a missing document still ends the program. Only the syntax is tested, so callers have to
// check the shape themselves.
const Bantu<json>& lampiran_iv_sda() {
  static const Bantu<json> dok = []() -> Bantu<json> {
    json d = urai_json(teks_bawaan("lampiran-iv-sda.json"));
    if (d.is_discarded()) return galat_bantu("lampiran-iv-sda.json rusak");
    return d;
  }();
  return dok;
}

// ---- lookups ------------------------------------------------------------------------

std::optional<double> cari_ikk(const std::vector<ProvinsiIkk>& tabel, std::string_view tempat) {
  for (const auto& p : tabel)
    for (const auto& t : p.tempat)
      if (t.nama == tempat) return t.ikk;
  return std::nullopt;
}

std::optional<double> cari_ikk(std::string_view tempat) { return cari_ikk(tabel_ikk(), tempat); }

// The table takes precedence over the index stored in the project, which is used only when the
// place is not listed. The result is empty when neither gives a value.
std::optional<double> ikk_proyek(const std::vector<ProvinsiIkk>& tabel, const ParameterProyek& proyek) {
  if (auto v = cari_ikk(tabel, proyek.lokasi)) return v;
  return proyek.ikk;
}

std::optional<double> ikk_proyek(const ParameterProyek& proyek) { return ikk_proyek(tabel_ikk(), proyek); }

// Brings different spellings of a unit to one form. Lower case comes first so that "Unit" is
// caught as well. "M³ / Unit" becomes "m³ / unit", then "m3 / ", then "m3/" and at last "m3";
// "Unit" alone becomes an empty text.
std::string ringkas_satuan(std::string_view satuan) {
  std::string t = huruf_kecil(satuan);
  t = ganti_semua(std::move(t), "³", "3");
  t = ganti_semua(std::move(t), "²", "2");
  t = ganti_semua(std::move(t), "unit", "");
  std::string tanpa_spasi;
  for (auto potong : pisah_spasi(t)) tanpa_spasi += potong;
  // The curly apostrophe takes several bytes in UTF-8, so it is removed as a text; the loop below
  // looks at single bytes and can handle only the ASCII marks.
  tanpa_spasi = ganti_semua(std::move(tanpa_spasi), "’", "");
  std::string keluar;
  for (char c : tanpa_spasi)
    if (c != '\'' && c != '.' && c != '/') keluar += c;
  return keluar;
}

// Patterns are compiled without the option to ignore case, so the name is lowered to meet them,
// and runs of blanks shrink to one: "  Semen   Portland " becomes "semen portland".
std::string nama_untuk_pola(std::string_view nama) {
  std::string kecil = huruf_kecil(nama);
  std::string keluar;
  for (auto potong : pisah_spasi(kecil)) {
    if (!keluar.empty()) keluar += ' ';
    keluar += potong;
  }
  return keluar;
}

namespace {

// `nama` and `satuan` must already be normalised by the two functions above. The unit is compared
// before the pattern is run, which spares most of the costly matching, and rows without a pattern
// are ruled out first.
bool pola_melayani(const BarisAcuan& b, const std::string& nama, const std::string& satuan) {
  return b.pola && b.satuan_ringkas == satuan && b.pola->cocok(nama);
}

}  // namespace

// The first fitting row wins, so the order of the document matters where patterns overlap. The
// result holds a pointer into `tabel`, which must outlive it.
std::optional<AcuanKomponen> cari_acuan_ck(const AcuanCk& tabel, std::string_view nama,
                                           std::string_view satuan) {
  const std::string n = nama_untuk_pola(nama);
  const std::string s = ringkas_satuan(satuan);
  for (const auto& b : tabel.baris)
    if (pola_melayani(b, n, s)) return AcuanKomponen{b.harga, JenisAcuan::ck_pola, &b, nullptr};
  return std::nullopt;
}

std::optional<AcuanKomponen> cari_acuan_bm(const AcuanBm& tabel, std::string_view kode,
                                           std::string_view nama, std::string_view satuan) {
  const std::string n = nama_untuk_pola(nama);
  const std::string s = ringkas_satuan(satuan);
  // Code rows and pattern rows compete by position: a pattern that fits early in the table wins
  // over an exact code further down. A code row ignores name and unit, and its code must match
  // exactly.
  for (const auto& b : tabel.baris) {
    if (!b.pola) {
      for (const auto& k : b.kode)
        if (k == kode) return AcuanKomponen{b.harga, JenisAcuan::bm_kode, &b, nullptr};
    } else if (pola_melayani(b, n, s)) {
      return AcuanKomponen{b.harga, JenisAcuan::bm_pola, &b, nullptr};
    }
  }
  return std::nullopt;
}

// The code alone decides here; the result points at the entry in `tabel`, from which the label
// later takes its source and page.
std::optional<AcuanKomponen> cari_acuan_sda(const HargaLampiranIV& tabel, std::string_view kode) {
  auto it = tabel.find(std::string(kode));
  if (it == tabel.end()) return std::nullopt;
  return AcuanKomponen{it->second.harga, JenisAcuan::sda, nullptr, &it->second};
}

// Sector names are compared exactly, and an unknown one gives no price. Just the table of the
// requested sector gets loaded.
std::optional<AcuanKomponen> cari_acuan(std::string_view sektor, std::string_view kode,
                                        std::string_view nama, std::string_view satuan) {
  if (sektor == "ck") return cari_acuan_ck(acuan_ck(), nama, satuan);
  if (sektor == "bm") return cari_acuan_bm(acuan_bm(), kode, nama, satuan);
  if (sektor == "sda") return cari_acuan_sda(harga_lampiran_iv(), kode);
  return std::nullopt;
}

// ---- reference price × IKK ---------------------------------------------------------

double bulatkan_perkiraan(double x) {
  if (x < 1000) return std::round(x);
  return std::round(x / 100) * 100;
}

// Rounded once, after scaling. With an index of 105 over a base of 100, a price of 12345 becomes
// 12962.25 and then 13000.
double skala_harga(double harga, double ikk, double ikk_dasar) {
  return bulatkan_perkiraan((ikk / ikk_dasar) * harga);
}

// Gives nothing when the project has no index or the item has no reference price. The label spells
// out the calculation with the factors used, so it must change together with the formula.
std::optional<PerkiraanHarga> harga_perkiraan(const ParameterProyek& proyek, std::string_view kode,
                                              std::string_view nama, std::string_view satuan) {
  auto ikk = ikk_proyek(proyek);
  if (!ikk) return std::nullopt;
  auto acuan = cari_acuan(proyek.sektor, kode, nama, satuan);
  if (!acuan) return std::nullopt;
  const std::string tempat = proyek.lokasi.empty() ? std::string("lokasi proyek") : proyek.lokasi;
  const std::string ikk_teks = angka_koma(*ikk);
  PerkiraanHarga p;
  if (acuan->jenis == JenisAcuan::sda) {
    // These prices belong to one base place, so they are divided by that place's index from the
    // built-in table, where the other sectors divide by 100.
    auto dasar = cari_ikk(LOKASI_DASAR_SDA);
    if (!dasar || !acuan->lampiran) return std::nullopt;
    const auto& e = *acuan->lampiran;
    p.harga = skala_harga(acuan->harga, *ikk, *dasar);
    // A missing page or conversion becomes an empty text, so the label closes up without a gap.
    // The arguments below fill the placeholders strictly in order.
    std::string hal = e.hal ? " hlm. " + std::to_string(*e.hal) : std::string();
    std::string konversi = e.konversi ? ", " + *e.konversi : std::string();
    p.label = isi_pesan("Harga contoh Lampiran IV {} ({} {}{}{}) × IKK {} ({}) ÷ IKK {} ({})",
                        {e.asal, e.kode_a4, std::string(LOKASI_DASAR_SDA), hal, konversi, tempat, ikk_teks,
                         std::string(LOKASI_DASAR_SDA), angka_koma(*dasar)});
    return p;
  }
  p.harga = skala_harga(acuan->harga, *ikk, 100);
  if (acuan->jenis == JenisAcuan::ck_pola) {
    p.label = isi_pesan("Harga acuan × IKK {} ({}) ÷ 100", {tempat, ikk_teks});
  } else {
    // The label keeps an exact code match apart from a mere likeness of names, which the reader is
    // asked to check.
    std::string asal = acuan->jenis == JenisAcuan::bm_kode
                           ? "Harga contoh analisa Lampiran V"
                           : "Harga perkiraan (kemiripan nama, bukan kode Lampiran V; periksa)";
    p.label = isi_pesan("{} × IKK {} ({}) ÷ 100", {asal, tempat, ikk_teks});
  }
  return p;
}

}  // namespace kestrova
