// A bill row in its JSON form, and a project's payment terms.
#include <algorithm>
#include <array>
#include <cstring>

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/rekaman_padat.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/termin/dalam.hpp"
#include "inti/src/termin/termin.hpp"

namespace kestrova {

using namespace termin_rinci;

namespace {

enum class Bentuk { teks, teks_null, bulat, angka, angka_null, bendera, json_larik, json_objek, json_null };

struct Kolom {
  std::string_view kolom;
  std::string_view kunci;
  Bentuk bentuk;
};

constexpr std::array<Kolom, 34> KOLOM{{
    {"id", "id", Bentuk::teks},
    {"proyek_id", "proyek_id", Bentuk::teks},
    {"jenis", "jenis", Bentuk::teks},
    {"nomor", "nomor", Bentuk::bulat},
    {"tanggal_sd", "tanggal_sd", Bentuk::teks_null},
    {"tanggal", "tanggal", Bentuk::teks},
    {"status", "status", Bentuk::teks},
    {"persen_bayar", "persen_bayar", Bentuk::angka_null},
    {"denda", "denda", Bentuk::angka},
    {"denda_ket", "denda_ket", Bentuk::teks},
    {"potongan_manual", "potongan_manual", Bentuk::json_larik},
    {"terakhir", "terakhir", Bentuk::bendera},
    {"hitung", "hitung_simpan", Bentuk::json_null},
    {"tagihan", "tagihan_simpan", Bentuk::angka_null},
    {"ba_nomor", "ba_nomor", Bentuk::teks},
    {"ba_tanggal", "ba_tanggal", Bentuk::teks},
    {"kirim_tanggal", "kirim_tanggal", Bentuk::teks_null},
    {"bayar_tanggal", "bayar_tanggal", Bentuk::teks_null},
    {"bayar_nilai", "bayar_nilai", Bentuk::angka_null},
    {"bayar_catatan", "bayar_catatan", Bentuk::teks},
    {"catatan", "catatan", Bentuk::teks},
    {"pembuat", "pembuat", Bentuk::teks},
    {"dibuat", "dibuat", Bentuk::teks},
    {"setuju_oleh", "setuju_oleh", Bentuk::teks_null},
    {"setuju_waktu", "setuju_waktu", Bentuk::teks_null},
    {"status_catatan", "status_catatan", Bentuk::teks},
    {"jaminan", "jaminan", Bentuk::teks},
    {"nilai", "nilai_um", Bentuk::angka_null},
    {"denda_manual", "denda_manual", Bentuk::bendera},
    {"selesai_tanggal", "selesai_tanggal", Bentuk::teks_null},
    {"retensi_rinci", "retensi_rinci", Bentuk::json_objek},
    {"eskalasi", "eskalasi", Bentuk::angka},
    {"eskalasi_ket", "eskalasi_ket", Bentuk::teks},
    {"retensi_bagian", "retensi_bagian", Bentuk::teks_null},
}};

// `hitung` selects the calculation column: by default the frozen record with
// its line per item where it lies apart, else what the row holds (the
// totals, or a record frozen otherwise). Without it (empty) it is not
// selected at all: the whole record runs to megabytes. `awal` opens the
// statement, `sisa` follows the columns.
std::string susun_select(std::string_view hitung, std::string_view awal = "SELECT ",
                         std::string_view sisa = " FROM termin WHERE id = ?1") {
  std::string sql(awal);
  for (size_t i = 0; i < KOLOM.size(); ++i) {
    if (i) sql += ", ";
    if (KOLOM[i].kunci != "hitung_simpan") sql += KOLOM[i].kolom;
    else if (!hitung.empty()) sql += hitung;
    else sql += "NULL";
  }
  sql += sisa;
  return sql;
}

bool angka_tersimpan(const Pernyataan& st, int i) {
  auto t = st.tipe_kolom(i);
  return t == Pernyataan::Tipe::bulat || t == Pernyataan::Tipe::real;
}

json nilai_kolom(const Pernyataan& st, int i, Bentuk b) {
  bool null = st.kolom_null(i);
  switch (b) {
    case Bentuk::teks:
      return null ? std::string() : st.kolom_teks(i);
    case Bentuk::teks_null:
      return st.kolom_teks_atau_null(i);
    case Bentuk::bulat:
      return st.tipe_kolom(i) == Pernyataan::Tipe::bulat ? json(st.kolom_int(i)) : json(nullptr);
    case Bentuk::angka:
    case Bentuk::angka_null:
      return angka_tersimpan(st, i) ? angka_json(st.kolom_real(i)) : json(nullptr);
    case Bentuk::bendera:
      return angka_tersimpan(st, i) && st.kolom_real(i) == 1.0;
    case Bentuk::json_larik: {
      auto v = null ? std::nullopt : urai(st.kolom_teks_lihat(i));
      return v && v->is_array() ? std::move(*v) : json::array();
    }
    case Bentuk::json_objek: {
      auto v = null ? std::nullopt : urai(st.kolom_teks_lihat(i));
      return v && v->is_object() ? std::move(*v) : json::object();
    }
    case Bentuk::json_null: {
      // A frozen record runs to megabytes: moved out, not copied.
      auto v = null ? std::nullopt : urai(st.kolom_teks_lihat(i));
      return v ? std::move(*v) : json(nullptr);
    }
  }
  return nullptr;
}

std::optional<double> angka_positif(const json& v) {
  if (!v.is_number() || !(v.get<double>() > 0)) return std::nullopt;
  return v.get<double>();
}

// How the current row's frozen record is taken: left out, parsed whole, or
// parsed without its line per item.
enum class Beku { tanpa, utuh, tanpa_baris };

json rekaman_baris(const Pernyataan& st, Beku beku) {
  json::object_t o;
  for (size_t i = 0; i < KOLOM.size(); ++i) {
    const int k = static_cast<int>(i);
    if (KOLOM[i].kunci != "hitung_simpan" || beku == Beku::utuh) {
      o.emplace(std::string(KOLOM[i].kunci), nilai_kolom(st, k, KOLOM[i].bentuk));
    } else if (beku == Beku::tanpa_baris) {
      auto v = st.kolom_null(k) ? std::nullopt : urai_tanpa_baris(st.kolom_teks_lihat(k));
      o.emplace(std::string(KOLOM[i].kunci), v ? std::move(*v) : json(nullptr));
    }
  }
  return json(std::move(o));
}

}  // namespace

Bantu<json> baca_termin(Db& db, std::string_view termin_id) { return baca_termin_rinci(db, termin_id, true); }

namespace termin_rinci {

Bantu<json> baca_termin_rinci(Db& db, std::string_view termin_id, bool urai_hitung) {
  static const std::string SQL = susun_select(HITUNG_BEKU), SQL_TANPA_HITUNG = susun_select({});
  auto st = COBA(db.siapkan(urai_hitung ? SQL : SQL_TANPA_HITUNG));
  PASTIKAN(st.ikat(1, termin_id));
  if (!COBA(st.langkah())) return std::unexpected(std::string(TIDAK_DITEMUKAN));
  return rekaman_baris(st, urai_hitung ? Beku::utuh : Beku::tanpa);
}

namespace {

// Every counted bill's row in table order. `baca` reads the frozen text of a
// progress bill that carries one and answers what it took of it: then the
// row needs nothing else, and `tambah` gets only the members `kunci` beside
// that answer. An empty answer (and any other bill) has the whole row
// handed on, for computing it.
template <class Baca, class Tambah>
Bantu<void> tiap_termin_dibukukan(Db& db, std::span<const std::string_view> kunci, Baca baca, Tambah tambah) {
  // The totals the row keeps since approval are all a booked bill needs:
  // the frozen record beside it carries a line per item, megabytes of
  // them per bill, and is read only where the row has no totals.
  static const std::string SQL =
      susun_select(HITUNG_RINGKAS, "SELECT /* seluruh: tagihan yang dibukukan perusahaan */ ",
                   " FROM termin WHERE status IN ('disetujui', 'dikirim', 'dibayar')");
  static constexpr int JENIS = 2, HITUNG = 12;
  static_assert(KOLOM[JENIS].kunci == "jenis" && KOLOM[HITUNG].kunci == "hitung_simpan");
  auto st = COBA(db.siapkan(SQL));
  while (COBA(st.langkah())) {
    decltype(baca(std::string_view())) beku;
    if (!kunci.empty() && st.kolom_teks_lihat(JENIS) == "termin" && !st.kolom_null(HITUNG))
      beku = baca(st.kolom_teks_lihat(HITUNG));
    if (!beku) {
      tambah(rekaman_baris(st, Beku::tanpa_baris), std::move(beku));
      continue;
    }
    json::object_t o;
    for (size_t i = 0; i < KOLOM.size(); ++i)
      if (std::find(kunci.begin(), kunci.end(), KOLOM[i].kunci) != kunci.end())
        o.emplace(std::string(KOLOM[i].kunci), nilai_kolom(st, static_cast<int>(i), KOLOM[i].bentuk));
    tambah(json(std::move(o)), std::move(beku));
  }
  return {};
}

}  // namespace

Bantu<std::vector<json>> baca_termin_dibukukan(Db& db, std::span<const std::string_view> kunci) {
  // A progress bill with its frozen record needs nothing else to be
  // booked: only the members asked for. Any other is read whole, for
  // computing it.
  std::vector<json> hasil;
  PASTIKAN(tiap_termin_dibukukan(
      db, kunci,
      [](std::string_view teks) { return termin_hitung_tersimpan(teks); },
      [&](json r, std::optional<json> beku) {
        if (beku) r["hitung_simpan"] = std::move(*beku);
        hasil.push_back(std::move(r));
      }));
  return hasil;
}

namespace {

size_t lewati_spasi(std::string_view t, size_t i) {
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
  return i;
}

// The top-level member "item" cut out of an object's text, or none when the
// text is not an object of that shape (the caller then parses it whole).
std::optional<std::string> tanpa_item(std::string_view t) {
  size_t i = lewati_spasi(t, 0);
  if (i >= t.size() || t[i] != '{') return std::nullopt;
  ++i;
  while (true) {
    i = lewati_spasi(t, i);
    if (i >= t.size() || t[i] != '"') return std::nullopt;
    size_t awal_kunci = i;
    size_t akhir_kunci = akhir_nilai_json(t, i);
    if (akhir_kunci == std::string_view::npos) return std::nullopt;
    size_t titik2 = lewati_spasi(t, akhir_kunci);
    if (titik2 >= t.size() || t[titik2] != ':') return std::nullopt;
    size_t awal = lewati_spasi(t, titik2 + 1);
    size_t akhir = akhir_nilai_json(t, awal);
    if (akhir == std::string_view::npos || akhir == awal) return std::nullopt;
    size_t sesudah = lewati_spasi(t, akhir);
    if (sesudah >= t.size()) return std::nullopt;
    if (t.substr(awal_kunci, akhir_kunci - awal_kunci) == "\"item\"") {
      std::string hasil(t.substr(0, awal_kunci));
      if (t[sesudah] == ',') {
        hasil += t.substr(sesudah + 1);
      } else {
        // The last member: drop the comma before it instead.
        size_t k = hasil.find_last_not_of(" \t\n\r");
        if (k != std::string::npos && hasil[k] == ',') hasil.erase(k);
        hasil += t.substr(sesudah);
      }
      return hasil;
    }
    if (t[sesudah] == '}') return std::string(t);
    if (t[sesudah] != ',') return std::nullopt;
    i = sesudah + 1;
  }
}

}  // namespace

std::optional<json> urai_tanpa_baris(std::string_view teks) {
  // A frozen bill carries one line per item; the lists want its totals only.
  // Cutting the line array out by its brackets is far cheaper than lexing it.
  auto ringkas = tanpa_item(teks);
  json v = json::parse(ringkas ? std::string_view(*ringkas) : teks, nullptr, false);
  if (v.is_discarded()) return std::nullopt;
  if (!ringkas && v.is_object()) v.erase("item");
  return v;
}

namespace {

// The numbers at a few paths of a JSON object read in one pass, as its
// parsed tree would hold them: a value under a member replaces whatever an
// earlier member of the same name held (and everything below it).
class BacaAngka : public nlohmann::json_sax<json> {
 public:
  explicit BacaAngka(std::span<const JalurAngka> jalur) : angka(jalur.size()), jalur_(jalur) {}
  AngkaJalur angka;
  bool objek = false;

  bool null() override { return nilai(std::nullopt); }
  bool boolean(bool) override { return nilai(std::nullopt); }
  bool number_integer(number_integer_t x) override { return nilai(static_cast<double>(x)); }
  bool number_unsigned(number_unsigned_t x) override { return nilai(static_cast<double>(x)); }
  bool number_float(number_float_t x, const string_t&) override { return nilai(x); }
  bool string(string_t&) override { return nilai(std::nullopt); }
  bool binary(binary_t&) override { return nilai(std::nullopt); }
  bool start_object(std::size_t) override {
    if (bingkai_.empty()) {
      objek = true;
      bingkai_.push_back(Bingkai::cocok);
      return true;
    }
    const bool lanjut = tiba(std::nullopt) && dilalui();
    if (lanjut) jalan_.push_back(kunci_);
    bingkai_.push_back(lanjut ? Bingkai::cocok : Bingkai::lain);
    return true;
  }
  bool start_array(std::size_t) override {
    if (bingkai_.empty()) return false;  // no object: nothing to read
    tiba(std::nullopt);
    bingkai_.push_back(Bingkai::lain);
    return true;
  }
  bool end_object() override { return tutup(); }
  bool end_array() override { return tutup(); }
  bool key(string_t& k) override {
    if (bingkai_.back() == Bingkai::cocok) kunci_ = k;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  enum class Bingkai : char { cocok, lain };  // an object on a wanted path, or anything else
  std::span<const JalurAngka> jalur_;
  std::vector<Bingkai> bingkai_;
  std::vector<std::string> jalan_;  // the member names down to the innermost object on a path
  std::string kunci_;

  // Whether path `p` runs through (or ends at) the current member.
  bool lewat(const JalurAngka& p) const {
    return p.size() > jalan_.size() && std::equal(jalan_.begin(), jalan_.end(), p.begin()) &&
           p[jalan_.size()] == kunci_;
  }
  // Whether a wanted path goes on below the current member.
  bool dilalui() const {
    return std::any_of(jalur_.begin(), jalur_.end(),
                       [&](const JalurAngka& p) { return p.size() > jalan_.size() + 1 && lewat(p); });
  }
  // A value arrives at the current member: a number ends a path there; it
  // empties every path through the member (an object fills them anew).
  // False outside the objects on a path.
  bool tiba(std::optional<double> x) {
    if (bingkai_.back() != Bingkai::cocok) return false;
    for (size_t i = 0; i < jalur_.size(); ++i)
      if (lewat(jalur_[i])) angka[i] = jalur_[i].size() == jalan_.size() + 1 ? x : std::nullopt;
    return true;
  }
  bool nilai(std::optional<double> x) {
    if (bingkai_.empty()) return false;  // a lone value: no object
    tiba(x);
    return true;
  }
  bool tutup() {
    if (bingkai_.back() == Bingkai::cocok && bingkai_.size() > 1) jalan_.pop_back();
    bingkai_.pop_back();
    return true;
  }
};

}  // namespace

Bantu<std::vector<std::pair<json, std::optional<AngkaJalur>>>> baca_termin_dibukukan_angka(
    Db& db, std::span<const std::string_view> kunci, std::span<const JalurAngka> jalur) {
  std::vector<std::pair<json, std::optional<AngkaJalur>>> hasil;
  PASTIKAN(tiap_termin_dibukukan(
      db, kunci,
      [&](std::string_view teks) {
        // The item lines cut out first, as urai_tanpa_baris does.
        auto ringkas = tanpa_item(teks);
        return angka_hitung_teks(ringkas ? std::string_view(*ringkas) : teks, jalur);
      },
      [&](json r, std::optional<AngkaJalur> angka) { hasil.emplace_back(std::move(r), std::move(angka)); }));
  return hasil;
}

}  // namespace termin_rinci

AngkaJalur angka_hitung(const json& hitung, std::span<const JalurAngka> jalur) {
  AngkaJalur hasil;
  hasil.reserve(jalur.size());
  for (const JalurAngka& p : jalur) {
    const json* o = &hitung;
    for (size_t i = 0; i + 1 < p.size(); ++i) o = &anggota(*o, p[i]);
    hasil.push_back(p.empty() ? std::nullopt : angka_ada(*o, p.back()));
  }
  return hasil;
}

std::optional<AngkaJalur> angka_hitung_teks(std::string_view teks, std::span<const JalurAngka> jalur) {
  termin_rinci::BacaAngka baca(jalur);
  if (!json::sax_parse(teks, &baca) || !baca.objek) return std::nullopt;
  return std::move(baca.angka);
}

Bantu<SyaratBayar> muat_syarat_bayar(Db& db, std::string_view proyek_id) {
  auto p = COBA(db.satu("SELECT jenis FROM proyek WHERE id = ?1", proyek_id));
  if (!p) return std::unexpected(galat_tidak_ada("proyek tidak ada"));
  auto k = COBA(db.satu(
      "SELECT uang_muka, retensi, retensi_cara, skema_bayar, jadwal_termin, potongan, pph_persen, um_mulai, "
      "um_lunas, termin_dasar, denda_permil, denda_dasar, denda_maks, pemungut_ppn, mulai, waktu_hari, "
      "denda_bagian, mos_persen FROM kontrak WHERE proyek_id = ?1",
      proyek_id));
  if (!k) return std::unexpected(std::string("Kontrak belum dicatat."));
  const json& r = *k;
  SyaratBayar s;
  s.jenis = teks_di(*p, "jenis");
  s.uang_muka = angka_di(r, "uang_muka");
  s.retensi = angka_di(r, "retensi");
  s.retensi_potong = teks_di(r, "retensi_cara") != "jaminan";
  s.skema_bayar = teks_di(r, "skema_bayar");
  if (auto j = urai(teks_di(r, "jadwal_termin")); j && j->is_array())
    for (const auto& e : *j) s.jadwal_termin.push_back({angka_di(e, "persen"), angka_di(e, "syarat")});
  if (auto d = urai(teks_di(r, "potongan")); d && d->is_array()) {
    for (const auto& e : *d) {
      if (!e.is_object() || !anggota(e, "nama").is_string()) continue;
      json persen = anggota(e, "persen");
      std::optional<double> n;
      if (persen.is_number()) n = persen.get<double>();
      else if (persen.is_string()) n = baca_angka(persen.get_ref<const std::string&>());
      if (n) s.potongan.push_back({e["nama"].get<std::string>(), *n});
    }
  }
  s.pph_persen = angka_ada(r, "pph_persen");
  s.um_mulai = angka_di(r, "um_mulai", 0);
  s.um_lunas = angka_di(r, "um_lunas", 100);
  s.termin_dasar = teks_di(r, "termin_dasar");
  s.denda_permil = angka_di(r, "denda_permil", 1);
  s.denda_dasar = teks_di(r, "denda_dasar");
  s.denda_maks = angka_di(r, "denda_maks", 5);
  json pungut = anggota(r, "pemungut_ppn");
  s.pemungut_ppn = pungut.is_null() ? s.jenis == "pemerintah" : pungut.is_number() && pungut.get<double>() == 1.0;
  s.mulai = tanggal_ke_hari(teks_di(r, "mulai"));
  if (auto w = angka_positif(anggota(r, "waktu_hari"))) s.waktu_hari = static_cast<int64_t>(*w);
  s.denda_bagian = angka_positif(anggota(r, "denda_bagian"));
  s.mos_persen = angka_positif(anggota(r, "mos_persen"));
  return s;
}

}  // namespace kestrova
