// The calculation of one progress bill: work measured up to its date,
// material on site, the gross amount under the payment scheme, advance
// repayment, retention, deductions, penalty, escalation, net amount and
// taxes, with the warnings that decide whether it may be submitted.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <deque>
#include <limits>
#include <unordered_map>

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/json_angka.hpp"
#include "inti/src/lib/rekaman_padat.hpp"
#include "inti/src/lib/ruang_balasan.hpp"
#include "inti/src/lib/penulis_json.hpp"
#include "inti/src/lib/peta_teks.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/mutu/kelengkapan.hpp"
#include "inti/src/termin/dalam.hpp"
#include "inti/src/termin/denda.hpp"
#include "inti/src/termin/termin.hpp"

namespace kestrova {

using namespace termin_rinci;

namespace {

constexpr double EPS_VOLUME = 0.000000001;
constexpr double PENUH = 99.999999999;

std::string koma_semua(std::string s) {
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

// What a bill's calculation takes of the previous approved progress bill:
// its number (null when it is no integer) and, of its frozen record, the
// cumulative volume per item and three totals, as the parsed record would
// give them (every member 0 and no volumes when the record is missing, no
// object or no JSON). Each item stands once, with the volume the parse
// keeps, in the order of the record's lines (the estimate's order when it
// was frozen), so that the next bill, walking the estimate, finds them in
// step.
//
// The items' names view `nama_bita` (one block, not one allocation per
// item; a vector's bytes stay where they are when it is moved): a
// TerminLalu is moved, never copied.
struct TerminLalu {
  json nomor = nullptr;
  std::vector<char> nama_bita;
  // Or the kept volumes' bytes inflated, the names among them: room taken
  // from the held room of large texts and given back with it
  // (ruang_balasan.hpp), whose pages are there already. Never a short text
  // (the bytes are at least 32), so its bytes too stay where they are when
  // it is moved.
  std::string nama_ruang;
  std::vector<std::pair<std::string_view, double>> vol_sd;
  double prestasi_sd = 0, mos_sd = 0, persen_bayar = 0;

  TerminLalu() = default;
  TerminLalu(TerminLalu&&) = default;
  TerminLalu& operator=(TerminLalu&&) = default;
  TerminLalu(const TerminLalu&) = delete;
  TerminLalu& operator=(const TerminLalu&) = delete;
  ~TerminLalu() { kembalikan_ruang_balasan(std::move(nama_ruang)); }
};

// Reads those members of a frozen record in one pass without building it:
// the record carries one line per item. As in the parsed tree a later
// member of the same name replaces an earlier one, and as peta_vol_sd reads
// the lines: a line that is no object, or a member that is no text or no
// number, counts as "" or 0.
class BacaLalu : public nlohmann::json_sax<json> {
 public:
  BacaLalu(TerminLalu& r, std::unordered_map<std::string, double>& vol) : r_(r), vol_(vol) {}
  bool objek = false;

  bool null() override { return nilai(std::nullopt, nullptr); }
  bool boolean(bool) override { return nilai(std::nullopt, nullptr); }
  bool number_integer(number_integer_t x) override { return nilai(static_cast<double>(x), nullptr); }
  bool number_unsigned(number_unsigned_t x) override { return nilai(static_cast<double>(x), nullptr); }
  bool number_float(number_float_t x, const string_t&) override { return nilai(x, nullptr); }
  bool string(string_t& s) override { return nilai(std::nullopt, &s); }
  bool binary(binary_t&) override { return nilai(std::nullopt, nullptr); }
  bool start_object(std::size_t) override {
    if (tumpuk_.empty()) {
      objek = true;
      tumpuk_.push_back(Bingkai::akar);
      return true;
    }
    if (tumpuk_.back() == Bingkai::item) {
      id_.clear();
      vol_baris_ = 0;
      tumpuk_.push_back(Bingkai::baris);
    } else {
      nilai(std::nullopt, nullptr);
      tumpuk_.push_back(Bingkai::lain);
    }
    return true;
  }
  bool start_array(std::size_t) override {
    if (tumpuk_.empty()) return false;  // no object: no record
    const bool larik_item = tumpuk_.back() == Bingkai::akar && kunci_ == "item";
    nilai(std::nullopt, nullptr);
    tumpuk_.push_back(larik_item ? Bingkai::item : Bingkai::lain);
    return true;
  }
  bool end_object() override {
    if (tumpuk_.back() == Bingkai::baris) vol_[id_] = vol_baris_;
    tumpuk_.pop_back();
    return true;
  }
  bool end_array() override {
    tumpuk_.pop_back();
    return true;
  }
  bool key(string_t& k) override {
    if (tumpuk_.back() == Bingkai::akar || tumpuk_.back() == Bingkai::baris) kunci_ = k;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  // The record, its line array, one of its lines, or anything else.
  enum class Bingkai : char { akar, item, baris, lain };
  TerminLalu& r_;
  std::unordered_map<std::string, double>& vol_;  // item → volume, a later line replacing an earlier one
  std::vector<Bingkai> tumpuk_;
  std::string kunci_;  // the current member of the record or of a line
  std::string id_;
  double vol_baris_ = 0;

  // A value (or the start of an object or array: `x` and `s` none) at the
  // current place.
  bool nilai(std::optional<double> x, const std::string* s) {
    if (tumpuk_.empty()) return false;  // a lone value: no object
    switch (tumpuk_.back()) {
      case Bingkai::akar:
        if (kunci_ == "item") vol_.clear();
        else if (kunci_ == "prestasi_sd") r_.prestasi_sd = x.value_or(0);
        else if (kunci_ == "mos_sd") r_.mos_sd = x.value_or(0);
        else if (kunci_ == "persen_bayar") r_.persen_bayar = x.value_or(0);
        break;
      case Bingkai::item:
        vol_[""] = 0;  // a line that is no object; an object one is counted at its end
        break;
      case Bingkai::baris:
        if (kunci_ == "item_id") id_ = s ? *s : std::string();
        else if (kunci_ == "vol_sd") vol_baris_ = x.value_or(0);
        break;
      case Bingkai::lain:
        break;
    }
    return true;
  }
};

// A bill's frozen record as its row gives it: the record frozen apart
// (compact bytes, or text), else the row's own text.
struct RekamanBaris {
  std::optional<std::string_view> beku;
  bool beku_padat = false;
  std::optional<std::string_view> baris;
};

// What TerminLalu takes of a record, read as above.
Bantu<TerminLalu> baca_rekaman_lalu(const RekamanBaris& k) {
  TerminLalu r;
  std::unordered_map<std::string, double> vol;
  std::vector<std::string> urut;  // the lines' items in order, where the lines are read apart
  auto baca_teks = [&](std::string_view teks) {
    BacaLalu baca(r, vol);
    if (!json::sax_parse(teks, &baca) || !baca.objek) {
      r = TerminLalu{};
      vol.clear();
      urut.clear();
    }
  };
  if (!k.beku) {
    if (k.baris) baca_teks(*k.baris);
  } else if (!k.beku_padat) {
    baca_teks(*k.beku);
  } else {
    const std::string_view padat = *k.beku;
    static constexpr std::string_view NAMA[] = {"item_id", "vol_sd"};
    auto kolom = COBA(kolom_rekaman(padat, NAMA));
    // Kept whole, or another member "item" after the lines, which would
    // replace them: the record read back and read through.
    if (!kolom || kolom->luar.find("\"item\"") != kolom->luar.rfind("\"item\"")) {
      baca_teks(COBA(bentangkan_rekaman(padat)));
    } else {
      // Kept in lines: the totals from the record without its lines, the
      // volumes straight from the two members' values, as BacaLalu reads them.
      baca_teks(kolom->luar);
      const auto& id = kolom->kolom[0];
      const auto& v = kolom->kolom[1];
      urut.reserve(kolom->baris);
      for (size_t i = 0; i < kolom->baris; ++i) {
        std::string nama;
        if (!id.empty() && id[i].starts_with('"')) {
          if (id[i].find('\\') == std::string_view::npos) nama = id[i].substr(1, id[i].size() - 2);
          else if (json j = json::parse(id[i], nullptr, false); j.is_string()) nama = j.get<std::string>();
        }
        double x = 0;
        if (!v.empty() && !v[i].empty() && (v[i][0] == '-' || (v[i][0] >= '0' && v[i][0] <= '9')))
          std::from_chars(v[i].data(), v[i].data() + v[i].size(), x);
        vol[nama] = x;
        urut.push_back(std::move(nama));
      }
    }
  }
  // Each item once with the volume kept, in the lines' order; what no
  // line order places (a record read as text) after them, by name. The
  // names' room is made first, so that their bytes never move.
  size_t bita = 0;
  for (const auto& [nama, x] : vol) bita += nama.size();
  r.nama_bita.reserve(bita);
  r.vol_sd.reserve(vol.size());
  auto tambah = [&r](std::string_view nama, double x) {
    const size_t di = r.nama_bita.size();
    r.nama_bita.insert(r.nama_bita.end(), nama.begin(), nama.end());
    r.vol_sd.emplace_back(std::string_view(r.nama_bita.data() + di, nama.size()), x);
  };
  for (const std::string& nama : urut)
    if (auto it = vol.find(nama); it != vol.end()) {
      tambah(nama, it->second);
      vol.erase(it);
    }
  std::vector<std::pair<std::string_view, double>> sisa(vol.begin(), vol.end());
  std::sort(sisa.begin(), sisa.end());
  for (const auto& [nama, x] : sisa) tambah(nama, x);
  return r;
}

// TerminLalu's members of a record (all but the number) as the next bill
// reads them, kept beside the record when it is frozen
// (termin_beku_vol): read back without inflating and lexing the record's
// every line. Little-endian: the three totals, the count of items, then
// per item its name's length, the name and its volume; deflated.
constexpr std::string_view RUSAK_LALU = "Volume termin sebelumnya yang tersimpan rusak.";

void tulis_u64(std::string& s, uint64_t x) {
  for (int i = 0; i < 8; ++i) s.push_back(static_cast<char>((x >> (8 * i)) & 0xff));
}
uint64_t baca_u64(std::string_view s, size_t i) {
  uint64_t x = 0;
  for (int k = 0; k < 8; ++k) x |= uint64_t(static_cast<unsigned char>(s[i + k])) << (8 * k);
  return x;
}

std::string kemas_lalu(const TerminLalu& r) {
  std::string isi;
  for (double x : {r.prestasi_sd, r.mos_sd, r.persen_bayar}) tulis_u64(isi, std::bit_cast<uint64_t>(x));
  tulis_u64(isi, r.vol_sd.size());
  for (const auto& [nama, x] : r.vol_sd) {
    tulis_u64(isi, nama.size());
    isi += nama;
    tulis_u64(isi, std::bit_cast<uint64_t>(x));
  }
  uLongf n = compressBound(isi.size());
  std::string s;
  tulis_u64(s, isi.size());
  s.resize(8 + n);
  compress2(reinterpret_cast<Bytef*>(s.data() + 8), &n, reinterpret_cast<const Bytef*>(isi.data()), isi.size(),
            Z_BEST_SPEED);
  s.resize(8 + n);
  return s;
}

Bantu<TerminLalu> urai_lalu(std::string_view s) {
  if (s.size() < 8) return galat_bantu(RUSAK_LALU);
  const uint64_t panjang = baca_u64(s, 0);
  if (panjang < 32 || panjang > (uint64_t{1} << 34)) return galat_bantu(RUSAK_LALU);
  // The names are read where they lie in the inflated bytes.
  TerminLalu r;
  r.nama_ruang = ambil_ruang_balasan(panjang);
  bool utuh = false;
  r.nama_ruang.resize_and_overwrite(panjang, [&](char* p, size_t) -> size_t {
    uLongf n = panjang;
    utuh = uncompress(reinterpret_cast<Bytef*>(p), &n, reinterpret_cast<const Bytef*>(s.data() + 8), s.size() - 8) ==
               Z_OK &&
           n == panjang;
    return utuh ? panjang : 0;
  });
  if (!utuh) return galat_bantu(RUSAK_LALU);
  const std::string_view isi = r.nama_ruang;
  r.prestasi_sd = std::bit_cast<double>(baca_u64(isi, 0));
  r.mos_sd = std::bit_cast<double>(baca_u64(isi, 8));
  r.persen_bayar = std::bit_cast<double>(baca_u64(isi, 16));
  const uint64_t jumlah = baca_u64(isi, 24);
  if (jumlah > panjang / 16) return galat_bantu(RUSAK_LALU);
  r.vol_sd.reserve(jumlah);
  size_t i = 32;
  for (uint64_t k = 0; k < jumlah; ++k) {
    if (isi.size() - i < 8) return galat_bantu(RUSAK_LALU);
    const uint64_t m = baca_u64(isi, i);
    i += 8;
    if (isi.size() - i < 8 || m > isi.size() - i - 8) return galat_bantu(RUSAK_LALU);
    r.vol_sd.emplace_back(isi.substr(i, m), std::bit_cast<double>(baca_u64(isi, i + m)));
    i += m;
    i += 8;
  }
  if (i != isi.size()) return galat_bantu(RUSAK_LALU);
  return r;
}

// The previous approved progress bill (one row), or none: its volumes kept
// beside its record when they are, else its record read as above.
Bantu<std::optional<TerminLalu>> termin_sebelumnya(Db& db, std::string_view proyek_id, int64_t nomor) {
  // The row found first, what it keeps read after: a record beside the
  // sort would be read for every earlier bill.
  static const std::string SQL =
      "SELECT id, nomor, (SELECT v.isi FROM termin_beku_vol v WHERE v.termin_id = termin.id) FROM termin WHERE id = "
      "(SELECT id FROM termin WHERE proyek_id = ?1 AND jenis = 'termin' AND nomor < ?2 AND status IN "
      "('disetujui','dikirim','dibayar') ORDER BY nomor DESC LIMIT 1)";
  auto st = COBA(db.siapkan(SQL));
  PASTIKAN(st.ikat_semua(proyek_id, nomor));
  if (!COBA(st.langkah())) return std::nullopt;
  json nomor_lalu = st.tipe_kolom(1) == Pernyataan::Tipe::bulat ? json(st.kolom_int(1)) : json(nullptr);
  TerminLalu r;
  if (!st.kolom_null(2)) {
    r = COBA(urai_lalu(st.kolom_blob_lihat(2)));
  } else {
    const std::string id(st.kolom_teks_lihat(0));
    // The frozen record as it is kept, beside the row's own.
    auto rk = COBA(db.siapkan(
        "SELECT (SELECT b.hitung FROM termin_beku b WHERE b.termin_id = termin.id), hitung FROM termin WHERE id = ?1"));
    PASTIKAN(rk.ikat(1, id));
    if (!COBA(rk.langkah())) return std::nullopt;
    RekamanBaris k;
    if (!rk.kolom_null(0)) {
      k.beku_padat = rk.tipe_kolom(0) == Pernyataan::Tipe::blob;
      k.beku = k.beku_padat ? rk.kolom_blob_lihat(0) : rk.kolom_teks_lihat(0);
    }
    if (!rk.kolom_null(1)) k.baris = rk.kolom_teks_lihat(1);
    r = COBA(baca_rekaman_lalu(k));
  }
  r.nomor = std::move(nomor_lalu);
  return r;
}

// Looks the estimate's items up in the previous record's volumes: in step
// while the estimate runs in the record's order, by name where it does not
// (an item added, moved or taken out since).
class CariLalu {
 public:
  explicit CariLalu(const std::vector<std::pair<std::string_view, double>>& vol) : vol_(vol) {}
  double operator()(std::string_view id) {
    if (j_ < vol_.size() && vol_[j_].first == id) return vol_[j_++].second;
    if (!indeks_) {
      indeks_.emplace();
      indeks_->reserve(vol_.size());
      for (size_t i = 0; i < vol_.size(); ++i) (*indeks_)[vol_[i].first] = i;
    }
    const size_t* i = indeks_->cari(id);
    if (!i) return 0;
    j_ = *i + 1;
    return vol_[*i].second;
  }

 private:
  const std::vector<std::pair<std::string_view, double>>& vol_;
  size_t j_ = 0;
  std::optional<PetaTeks<size_t>> indeks_;
};

// The frozen records of every earlier approved progress bill, without
// their line arrays (only totals are summed); a record that is not valid
// JSON is left out.
Bantu<std::vector<json>> daftar_hitung_lalu(Db& db, std::string_view proyek_id, int64_t nomor) {
  auto st = COBA(db.siapkan(
      "SELECT hitung FROM termin WHERE proyek_id = ?1 AND jenis = 'termin' AND nomor < ?2 AND status IN "
      "('disetujui','dikirim','dibayar')"));
  PASTIKAN(st.ikat_semua(proyek_id, nomor));
  std::vector<json> hasil;
  while (COBA(st.langkah())) {
    if (st.kolom_null(0)) continue;
    if (auto v = urai_tanpa_baris(st.kolom_teks_lihat(0))) hasil.push_back(std::move(*v));
  }
  return hasil;
}

double jumlah_anggota(const std::vector<json>& daftar, std::string_view kunci) {
  double s = 0;
  for (const auto& r : daftar) s += angka_di(r, kunci);
  return s;
}

int64_t jumlah_hari_denda_lalu(const std::vector<json>& daftar) {
  int64_t s = 0;
  for (const auto& r : daftar) {
    json h = anggota(anggota(r, "denda_info"), "hari");
    if (h.is_number_integer()) s += h.get<int64_t>();
  }
  return s;
}

json hitung_potongan_kontrak(const std::vector<SyaratBayar::Potongan>& potongan, double bruto) {
  json d = json::array();
  for (const auto& p : potongan)
    d.push_back({{"nama", p.nama}, {"persen", p.persen}, {"nilai", angka_json(bulat(p.persen / 100 * bruto))}});
  return d;
}

// f(section name, id, hs, volume, no, uraian, satuan) per item in order,
// then the estimate's totals. Of the light form the texts are the
// estimate's own, alive as long as it is; of the walked estimate they are
// the row's, alive only during the call (TEKS_SEMENTARA).
template <class F>
Bantu<JumlahRabLihat> tiap_item_rab(const RabRingan& rab, F&& f) {
  for (const auto& bag : rab.bagian)
    for (const auto& it : bag.item) f(bag.nama, it.id, it.hs, it.volume, it.no, it.uraian, it.satuan);
  return JumlahRabLihat{rab.sub, rab.ppn_persen, rab.total};
}
// f as the walk hands each item on, its number written in `no` (whose room
// is reused item after item).
template <class F>
auto lewat_item_lihat(F& f, std::string& no) {
  return [&f, &no](const ItemRabLihat& it) {
    tulis_nomor_item(no, it.romawi, it.n);
    f(it.bagian, it.id, it.hs, it.volume, no, it.uraian, it.satuan);
  };
}
template <class F>
Bantu<JumlahRabLihat> tiap_item_rab(const RabJalan& rab, F&& f) {
  std::string no;
  rab.jumlah = COBA(jalani_item_rab(rab.db, rab.proyek_id, lewat_item_lihat(f, no)));
  return *rab.jumlah;
}

// The estimate's totals from its kept sum, where it is kept and current in
// this read (the walk's to the bit), with its count of items.
Bantu<std::optional<std::pair<JumlahRabLihat, size_t>>> jumlah_tersimpan(const RabJalan& rab) {
  const auto r = COBA(ringkas_rab_tersimpan(rab.db, rab.proyek_id));
  if (!r) return std::nullopt;
  return std::pair{JumlahRabLihat{r->sub, r->ppn_persen, r->total},
                   static_cast<size_t>(std::max<int64_t>(r->jumlah_item, 0))};
}

// Whether an estimate's texts outlive the walk that hands them on.
template <class Rab>
inline constexpr bool TEKS_SEMENTARA = std::is_same_v<Rab, RabJalan>;

// The estimate a calculation walks, or the refusal it came with.
template <class Rab>
Bantu<const Rab*> estimasi(const Bantu<Rab>& rab) {
  if (!rab) return std::unexpected(rab.error());
  return &*rab;
}
inline Bantu<const RabJalan*> estimasi(const RabJalan& rab) { return &rab; }

}  // namespace

Bantu<VolumeTerminDisetujui> volume_termin_disetujui(Db& db, std::string_view proyek_id) {
  VolumeTerminDisetujui v;
  auto lalu = COBA(termin_sebelumnya(db, proyek_id, std::numeric_limits<int64_t>::max()));
  if (!lalu) return v;
  v.nomor = lalu->nomor.is_number_integer() ? lalu->nomor.get<int64_t>() : 0;
  v.vol_sd.reserve(lalu->vol_sd.size());
  for (auto& [item, x] : lalu->vol_sd)
    if (!item.empty()) v.vol_sd.emplace(item, x);  // "": the mark of a line that is no object
  return v;
}

Bantu<json> hitung_termin(Db& db, const json& t) {
  if (auto simpan = anggota(t, "hitung_simpan"); simpan.is_object()) return simpan;
  // The light estimate: the calculation reads of each item only a few
  // plain values, and a tree of the whole estimate is most of its time.
  return termin_rinci::hitung_termin_dengan(db, t, hitung_rab_ringan(db, teks_di(t, "proyek_id")));
}

namespace termin_rinci {

Bantu<std::unordered_map<std::string, double>> volume_awal_termin(Db& db, std::string_view proyek_id, int64_t nomor,
                                                                  std::string_view tanggal_sd) {
  auto vol = COBA(volume_lapangan_sd(db, proyek_id, tanggal_sd));
  auto lalu = COBA(termin_sebelumnya(db, proyek_id, nomor));
  if (!lalu) return vol;
  for (const auto& [item, v] : lalu->vol_sd) {
    if (item.empty()) continue;  // the mark of a line that is no object
    auto [it, baru] = vol.try_emplace(std::string(item), v);
    if (!baru && it->second < v) it->second = v;
  }
  return vol;
}

Bantu<void> simpan_volume_lalu(Db& db, std::string_view termin_id) {
  auto st = COBA(db.siapkan("SELECT hitung FROM termin_beku WHERE termin_id = ?1"));
  PASTIKAN(st.ikat(1, termin_id));
  if (!COBA(st.langkah())) return {};
  RekamanBaris k;
  k.beku_padat = st.tipe_kolom(0) == Pernyataan::Tipe::blob;
  k.beku = k.beku_padat ? st.kolom_blob_lihat(0) : st.kolom_teks_lihat(0);
  const std::string isi = kemas_lalu(COBA(baca_rekaman_lalu(k)));
  st.ulang();
  PASTIKAN(db.ubah("INSERT OR REPLACE INTO termin_beku_vol(termin_id, isi) VALUES (?1, ?2)", termin_id, Blob(isi)));
  return {};
}

Bantu<SyaratBayar::Jadwal> jadwal_termin_ke(const std::vector<SyaratBayar::Jadwal>& jadwal, int64_t nomor) {
  if (nomor < 1 || static_cast<uint64_t>(nomor) > jadwal.size())
    return std::unexpected(isi_pesan(
        "Jadwal termin di kontrak hanya {} termin; termin ke-{} tidak ada. Atur di tab Kontrak › Pembayaran.",
        {std::to_string(jadwal.size()), std::to_string(nomor)}));
  return jadwal[static_cast<size_t>(nomor - 1)];
}

namespace {

// One line of an open bill's calculation, as plain values: the lines are
// written into a tree only for a reader that wants them there, straight
// into a reply's text for termin.baca, and not at all for the register,
// which reads only the totals.
struct BarisHitung {
  const json* bagian;                            // the section's name, in the estimate
  std::string_view item_id, no, uraian, satuan;  // the estimate's texts
  std::string_view mos_ket, ket;                 // the bill line's, as read
  double hs, vk, mos_vol, mos_nilai, vl, vol_sd;
};

json baris_json(const BarisHitung& b, double sub) {
  const double nk = b.hs * b.vk;
  json::object_t o;
  o["item_id"] = b.item_id;
  o["no"] = b.no;
  o["uraian"] = b.uraian;
  o["satuan"] = b.satuan;
  o["bagian"] = *b.bagian;
  o["hs"] = angka_json(b.hs);
  o["vol_kontrak"] = angka_json(b.vk);
  o["nilai_kontrak"] = angka_json(nk);
  o["mos_vol"] = angka_json(b.mos_vol);
  o["mos_ket"] = b.mos_ket;
  o["mos_nilai"] = angka_json(b.mos_nilai);
  o["vol_lalu"] = angka_json(b.vl);
  o["vol_ini"] = angka_json(b.vol_sd - b.vl);
  o["vol_sd"] = angka_json(b.vol_sd);
  o["nilai_sd"] = angka_json(b.vol_sd * b.hs);
  o["nilai_ini"] = angka_json(b.hs * (b.vol_sd - b.vl));
  o["bobot"] = angka_json(sub > 0 ? nk / sub * 100 : 0);
  o["progres"] = angka_json(b.vk > 0 ? b.vol_sd / b.vk * 100 : 0);
  o["keterangan"] = b.ket;
  return json(std::move(o));
}

json larik_baris(const std::vector<BarisHitung>& baris, double sub) {
  json::array_t a;
  a.reserve(baris.size());
  for (const auto& b : baris) a.push_back(baris_json(b, sub));
  return json(std::move(a));
}

// The same line written as text, members in the sorted tree's order.
// A line whose texts need no escaping (nearly every one) is written in one
// step: its members' names, its texts and its numbers straight into room
// made once, instead of a call with its own check of room per member and
// value (a tenth of a large bill's read).
void tulis_baris(PenulisJson& w, const BarisHitung& b, double sub) {
  const double nk = b.hs * b.vk;
  const std::string_view bagian =
      b.bagian->is_string() ? std::string_view(b.bagian->get_ref<const std::string&>()) : std::string_view();
  const std::string_view teks[] = {bagian, b.item_id, b.ket, b.mos_ket, b.no, b.satuan, b.uraian};
  bool polos = b.bagian->is_string();
  size_t panjang = 0;
  for (std::string_view t : teks) {
    polos = polos && PenulisJson::teks_polos(t);
    panjang += t.size();
  }
  if (polos) {
    // The members' names with the punctuation between them, each before
    // its value; under 260 bytes in all.
    constexpr size_t NAMA = 260, ANGKA = 12;
    w.nilai_langsung(NAMA + panjang + ANGKA * PANJANG_ANGKA_JSON, [&](char* q) {
      auto salin = [&q](std::string_view t) {
        std::memcpy(q, t.data(), t.size());
        q += t.size();
      };
      auto angka = [&q](double x) { q = PenulisJson::angka_di(q, x); };
      salin(R"({"bagian":")"), salin(bagian);
      salin(R"(","bobot":)"), angka(sub > 0 ? nk / sub * 100 : 0);
      salin(R"(,"hs":)"), angka(b.hs);
      salin(R"(,"item_id":")"), salin(b.item_id);
      salin(R"(","keterangan":")"), salin(b.ket);
      salin(R"(","mos_ket":")"), salin(b.mos_ket);
      salin(R"(","mos_nilai":)"), angka(b.mos_nilai);
      salin(R"(,"mos_vol":)"), angka(b.mos_vol);
      salin(R"(,"nilai_ini":)"), angka(b.hs * (b.vol_sd - b.vl));
      salin(R"(,"nilai_kontrak":)"), angka(nk);
      salin(R"(,"nilai_sd":)"), angka(b.vol_sd * b.hs);
      salin(R"(,"no":")"), salin(b.no);
      salin(R"(","progres":)"), angka(b.vk > 0 ? b.vol_sd / b.vk * 100 : 0);
      salin(R"(,"satuan":")"), salin(b.satuan);
      salin(R"(","uraian":")"), salin(b.uraian);
      salin(R"(","vol_ini":)"), angka(b.vol_sd - b.vl);
      salin(R"(,"vol_kontrak":)"), angka(b.vk);
      salin(R"(,"vol_lalu":)"), angka(b.vl);
      salin(R"(,"vol_sd":)"), angka(b.vol_sd);
      *q++ = '}';
      return q;
    });
    return;
  }
  w.buka_objek();
  w.kunci("bagian").nilai(*b.bagian);
  w.kunci("bobot").angka(sub > 0 ? nk / sub * 100 : 0);
  w.kunci("hs").angka(b.hs);
  w.kunci("item_id").teks(b.item_id);
  w.kunci("keterangan").teks(b.ket);
  w.kunci("mos_ket").teks(b.mos_ket);
  w.kunci("mos_nilai").angka(b.mos_nilai);
  w.kunci("mos_vol").angka(b.mos_vol);
  w.kunci("nilai_ini").angka(b.hs * (b.vol_sd - b.vl));
  w.kunci("nilai_kontrak").angka(nk);
  w.kunci("nilai_sd").angka(b.vol_sd * b.hs);
  w.kunci("no").teks(b.no);
  w.kunci("progres").angka(b.vk > 0 ? b.vol_sd / b.vk * 100 : 0);
  w.kunci("satuan").teks(b.satuan);
  w.kunci("uraian").teks(b.uraian);
  w.kunci("vol_ini").angka(b.vol_sd - b.vl);
  w.kunci("vol_kontrak").angka(b.vk);
  w.kunci("vol_lalu").angka(b.vl);
  w.kunci("vol_sd").angka(b.vol_sd);
  w.tutup_objek();
}

// The bill's lines as read, per item; a line's material on site only
// where its volume is above 0, as SQL compares it. Its texts (mostly
// empty) are kept apart, beside the table: an entry stays small, and the
// table, looked up at random once per item, is read in fewer cache lines.
struct BarisTagihan {
  double vol = 0, mos = 0;
  std::string_view ket, mos_ket;
};

// The table of those lines by item. A look-up at random in a table larger
// than the cache waits on memory once per block it reads: here the item's
// key (an id of up to 40 bytes, as every id the program makes) lies in its
// entry beside its line, and a look-up reads the small table of slots and
// then the entry's two cache lines, instead of a slot, an entry and the
// key's bytes apart (which took most of the read's look-ups' time). A
// longer key is kept apart, its entry holding its first bytes. Entries sit
// in the order they were made.
class TabelBarisTagihan {
 public:
  // Room for `n` lines without growing.
  void reserve(size_t n) {
    size_t perlu = 16;
    while (perlu * 3 < n * 4 + 4) perlu *= 2;
    if (slot_.size() < perlu) tumbuh(perlu);
    entri_.reserve(n);
  }

  // The line of `id`, entered empty when it is not there yet.
  BarisTagihan& operator[](std::string_view id) {
    if (belum_ > 0) susun();
    if ((entri_.size() + 1) * 4 > slot_.size() * 3) tumbuh(slot_.empty() ? 16 : slot_.size() * 2);
    const uint64_t h = hash_kunci(id);
    size_t i = h & (slot_.size() - 1);
    for (; slot_[i].nomor != 0; i = (i + 1) & (slot_.size() - 1))
      if (slot_[i].tanda == tanda(h) && sama(entri_[slot_[i].nomor - 1], id)) return entri_[slot_[i].nomor - 1].v;
    Entri& e = entri_baru(id);
    slot_[i] = {tanda(h), static_cast<uint32_t>(entri_.size())};
    return e.v;
  }

  // The line of `id`, known not to be there yet (lines read off their
  // primary key): entered without a look-up, and placed in the table of
  // slots with the others entered so by `susun`, in one pass that brings
  // each slot into the cache a few entries ahead (a slot looked up at
  // random as each line comes waits on memory once per line).
  BarisTagihan& tambah_baru(std::string_view id) {
    ++belum_;
    return entri_baru(id).v;
  }
  void susun() {
    if (belum_ == 0) return;
    const size_t dari = entri_.size() - belum_;
    belum_ = 0;
    size_t ukuran = slot_.empty() ? 16 : slot_.size();
    while (entri_.size() * 4 > ukuran * 3) ukuran *= 2;
    if (ukuran != slot_.size()) return tumbuh(ukuran);
    tempatkan(dari);
  }

  // Of a table whose entries are all placed (`susun`).
  const BarisTagihan* cari(std::string_view id) const {
    if (entri_.empty()) return nullptr;
    const uint64_t h = hash_kunci(id);
    for (size_t i = h & (slot_.size() - 1);; i = (i + 1) & (slot_.size() - 1)) {
      const Slot s = slot_[i];
      if (s.nomor == 0) return nullptr;
      if (s.tanda == tanda(h) && sama(entri_[s.nomor - 1], id)) return &entri_[s.nomor - 1].v;
    }
  }

  // Each line's item in the order it was made.
  template <class F>
  void setiap(F&& f) const {
    for (const Entri& e : entri_) f(kunci(e));
  }

  // The lines of `n` items at once (at most SEKALIGUS; `hasil[i]` none
  // where the item has no line): each step over all of them before the
  // next, the slots, then the entries they name, then the keys' test, so
  // that their waits on memory overlap.
  static constexpr size_t SEKALIGUS = 32;
  void cari_sekaligus(const std::string_view* id, const BarisTagihan** hasil, size_t n) const {
    if (entri_.empty()) {
      std::fill(hasil, hasil + n, nullptr);
      return;
    }
    std::array<uint64_t, SEKALIGUS> h;
    std::array<uint32_t, SEKALIGUS> nomor;
    for (size_t i = 0; i < n; ++i) h[i] = hash_kunci(id[i]);
    for (size_t i = 0; i < n; ++i) nomor[i] = slot_[h[i] & (slot_.size() - 1)].nomor;
    uint32_t ada = 0;  // read so that the entries' loads are not left out
    for (size_t i = 0; i < n; ++i)
      if (nomor[i]) ada += entri_[nomor[i] - 1].panjang;
    asm volatile("" : : "r"(ada));
    for (size_t i = 0; i < n; ++i) {
      const Slot s = slot_[h[i] & (slot_.size() - 1)];
      if (s.nomor == 0) hasil[i] = nullptr;
      else if (s.tanda == tanda(h[i]) && sama(entri_[s.nomor - 1], id[i])) hasil[i] = &entri_[s.nomor - 1].v;
      else hasil[i] = cari(id[i]);
    }
  }

 private:
  struct Slot {
    uint32_t tanda = 0;  // the upper half of the key's hash
    uint32_t nomor = 0;  // 1 + the entry's place; 0: empty
  };
  struct Entri {
    char k[40];            // the key's first bytes
    uint32_t panjang = 0;  // the key's length
    uint32_t sisa = 0;     // 1 + its place in panjang_ when longer than k
    BarisTagihan v;
  };
  static uint64_t hash_kunci(std::string_view k) { return PetaTeks<char>::hash_kunci(k); }
  static uint32_t tanda(uint64_t h) { return static_cast<uint32_t>(h >> 32); }
  std::string_view kunci(const Entri& e) const {
    return e.sisa ? std::string_view(panjang_[e.sisa - 1]) : std::string_view(e.k, e.panjang);
  }
  bool sama(const Entri& e, std::string_view id) const {
    return e.panjang == id.size() && (e.sisa ? panjang_[e.sisa - 1] == id : std::memcmp(e.k, id.data(), id.size()) == 0);
  }
  Entri& entri_baru(std::string_view id) {
    Entri& e = entri_.emplace_back();
    e.panjang = static_cast<uint32_t>(id.size());
    std::memcpy(e.k, id.data(), std::min(id.size(), sizeof e.k));
    if (id.size() > sizeof e.k) {
      panjang_.emplace_back(id);
      e.sisa = static_cast<uint32_t>(panjang_.size());
    }
    return e;
  }
  void tumbuh(size_t ukuran) {
    slot_.assign(ukuran, Slot{});
    belum_ = 0;
    tempatkan(0);
  }
  // The entries from `dari` on put in their slots, each slot touched
  // JARAK entries before it is written.
  void tempatkan(size_t dari) {
    constexpr size_t JARAK = 16;
    const size_t n = entri_.size(), topeng = slot_.size() - 1;
    std::array<uint64_t, JARAK> hash{};
    for (size_t e = dari; e < std::min(n, dari + JARAK); ++e) {
      hash[e % JARAK] = hash_kunci(kunci(entri_[e]));
      __builtin_prefetch(&slot_[hash[e % JARAK] & topeng], 1);
    }
    for (size_t e = dari; e < n; ++e) {
      const uint64_t h = hash[e % JARAK];
      if (e + JARAK < n) {
        hash[e % JARAK] = hash_kunci(kunci(entri_[e + JARAK]));
        __builtin_prefetch(&slot_[hash[e % JARAK] & topeng], 1);
      }
      size_t i = h & topeng;
      while (slot_[i].nomor != 0) i = (i + 1) & topeng;
      slot_[i] = {tanda(h), static_cast<uint32_t>(e + 1)};
    }
  }

  std::vector<Slot> slot_;
  std::vector<Entri> entri_;
  std::deque<std::string> panjang_;  // the keys longer than an entry holds
  size_t belum_ = 0;                 // the last entries made, not placed yet
};

// Which of an open bill's lines a reader takes, by their place in the
// estimate: the totals are the same whichever, and a line not taken is
// never put together (a screen reads a hundred of fifty thousand).
struct PilihBaris {
  size_t dari = 0, sampai = std::numeric_limits<size_t>::max();
};
inline constexpr PilihBaris SEMUA_BARIS{}, TANPA_BARIS{0, 0};

// The walk of an open bill's calculation over only the estimate's sections
// that hold what it reads: the bill's lines, the previous bill's volumes
// and the lines a reader takes. An item outside them has neither a volume
// nor a previous one (an item below 0 has its section walked), so it adds
// nothing to the sums and raises no warning; the totals and the count
// of items are the estimate's kept ones. A screen that opens the bill reads
// a hundred lines and the items worked on, not the whole estimate.
//
// None, and the caller walks every item, where the kept sum is not current
// (a change not summed yet) or where the bill names so much of the
// estimate that one walk of it all costs less than finding the sections.
// `ke` is each item's place as the whole walk counts it, for the lines
// taken; past the last of those only the order of the places holds.
template <class F>
Bantu<std::optional<std::pair<JumlahRabLihat, size_t>>> tiap_item_jarang(const RabJalan& rab,
                                                                         const TabelBarisTagihan& baris,
                                                                         const TerminLalu& lalu, PilihBaris pilih,
                                                                         size_t& ke, F&& f) {
  using Hasil = std::optional<std::pair<JumlahRabLihat, size_t>>;
  const Hasil tersimpan = COBA(jumlah_tersimpan(rab));
  if (!tersimpan) return Hasil{};
  const size_t batas = std::max<size_t>(1'000, tersimpan->second / 8);

  // The items named, as one JSON array for one look-up of their sections.
  std::string nama;
  PenulisJson w(nama);
  w.buka_larik();
  size_t n = 0;
  baris.setiap([&](std::string_view id) { w.teks(id), ++n; });
  for (const auto& [id, v] : lalu.vol_sd)
    if (v > EPS_VOLUME && !baris.cari(id)) w.teks(id), ++n;
  if (n > batas) return Hasil{};
  w.tutup_larik();
  PetaTeks<char> perlu;
  {
    // Each named item looked up by its id: left to itself the planner
    // walks the project's items and tests each against the list.
    auto st = COBA(rab.db.siapkan(
        "SELECT DISTINCT i.bagian_id FROM json_each(?2) j CROSS JOIN item i ON i.id = j.value "
        "WHERE i.proyek_id = ?1"));
    PASTIKAN(st.ikat_semua(rab.proyek_id, nama));
    while (COBA(st.langkah())) perlu[st.kolom_teks_lihat(0)] = 1;
    // An item of a volume below 0 (no form makes one, an older file may
    // hold it) is past its contract with no line: its section is walked.
    auto minus = COBA(rab.db.siapkan(
        "SELECT DISTINCT bagian_id FROM item INDEXED BY item_volume_minus WHERE proyek_id = ?1 AND volume < 0"));
    PASTIKAN(minus.ikat(1, rab.proyek_id));
    while (COBA(minus.langkah())) perlu[minus.kolom_teks_lihat(0)] = 1;
  }
  // Lines taken from past the first: the sections before them are counted
  // (one pass of the index) so that each item keeps its place.
  const bool berhitung = pilih.dari > 0 && pilih.dari < pilih.sampai;
  PetaTeks<size_t> hitungan;
  if (berhitung) {
    auto st = COBA(rab.db.siapkan("SELECT bagian_id, count(*) FROM item WHERE proyek_id = ?1 GROUP BY bagian_id"));
    PASTIKAN(st.ikat(1, rab.proyek_id));
    while (COBA(st.langkah())) hitungan[st.kolom_teks_lihat(0)] = static_cast<size_t>(st.kolom_int(1));
  }
  ke = 0;
  size_t awal_bagian = 0, awal_berikut = 0;
  std::string no;
  auto per_item = lewat_item_lihat(f, no);
  PASTIKAN(jalani_item_rab_bagian(
      rab.db, rab.proyek_id,
      [&](std::string_view bagian_id) {
        const bool dibaca = perlu.cari(bagian_id) != nullptr;
        if (!berhitung) return dibaca || ke < pilih.sampai;
        const size_t* m = hitungan.cari(bagian_id);
        awal_bagian = awal_berikut;
        awal_berikut += m ? *m : 0;
        return dibaca || (awal_bagian < pilih.sampai && awal_berikut > pilih.dari);
      },
      [&](const ItemRabLihat& it) {
        if (berhitung) ke = awal_bagian + static_cast<size_t>(it.n) - 1;
        per_item(it);
      }));
  rab.jumlah = tersimpan->first;
  return tersimpan;
}

// An open bill's calculation without its `item` member, and the lines
// taken: `baris` from the `dari`th of `jumlah_baris`.
struct HitungTerbuka {
  json r;
  std::vector<BarisHitung> baris;
  size_t dari = 0, jumlah_baris = 0;
  double sub = 0;
  std::optional<json> item;  // every line's tree, when the calculation built it
  TabelBarisTagihan baris_tagihan;  // what the lines' texts view
  // The taken lines' texts and section names, where the estimate's are
  // gone after its walk: a deque never moves what it holds.
  std::deque<std::string> teks;
  std::deque<json> nama_bagian;
};

// `sumber`: the estimate (Bantu of its light form, or RabJalan).
// With `tulis`, each line taken is handed to it as the walk reaches it,
// while the walk's texts are there, and not kept (`baris` stays empty).
// `jumlah_baris`, where known, sizes the table of the bill's lines (about
// one per item) once instead of by doubling.
template <class Sumber, class Tulis = std::nullptr_t>
Bantu<HitungTerbuka> hitung_terbuka(Db& db, const json& t, const Sumber& sumber, PilihBaris pilih,
                                    Tulis&& tulis = nullptr, size_t jumlah_baris = 0) {
  const std::string proyek_id = teks_di(t, "proyek_id");
  const std::string id = teks_di(t, "id");
  json nomor_j = anggota(t, "nomor");
  const int64_t nomor = nomor_j.is_number_integer() ? nomor_j.get<int64_t>() : 1;

  const SyaratBayar s = COBA(muat_syarat_bayar(db, proyek_id));
  const auto& rab = *COBA(estimasi(sumber));
  using Rab = std::remove_cvref_t<decltype(rab)>;
  const bool skema_termin = s.skema_bayar == "termin";

  // The bill's lines in one pass, the material on site among them as SQL
  // compares it (a second query for it alone walked every line again), in
  // one table looked up once per item.
  HitungTerbuka h;
  TabelBarisTagihan& baris_tagihan = h.baris_tagihan;
  baris_tagihan.reserve(jumlah_baris);
  auto simpan_teks = [&h](std::string_view t) { return t.empty() ? std::string_view() : std::string_view(h.teks.emplace_back(t)); };
  {
    auto st = COBA(db.siapkan(
        "SELECT item_id, volume, keterangan, mos_vol, mos_ket, mos_vol > 0 FROM termin_item WHERE termin_id = ?1"));
    PASTIKAN(st.ikat(1, id));
    while (COBA(st.langkah())) {
      BarisTagihan& b = baris_tagihan.tambah_baru(st.kolom_teks_lihat(0));
      if (st.kolom_int(5) != 0) {
        b.mos = st.kolom_real(3);
        b.mos_ket = simpan_teks(st.kolom_teks_lihat(4));
      }
      b.vol = st.kolom_real(1);
      b.ket = simpan_teks(st.kolom_teks_lihat(2));
    }
    baris_tagihan.susun();
  }
  const double p_mos = s.mos_persen.value_or(0);

  const TerminLalu lalu = COBA(termin_sebelumnya(db, proyek_id, nomor)).value_or(TerminLalu{});
  CariLalu vol_lalu(lalu.vol_sd);

  static const BarisTagihan TANPA_BARIS_TAGIHAN;
  // An item's line, its texts viewing the bill's line and the estimate.
  // `f`: the bill's line for the item, none when it has none.
  auto baris_item = [&](const json& nama_bagian, std::string_view item_id, double hs, double vk, std::string_view no,
                        std::string_view uraian, std::string_view satuan, const BarisTagihan* f) {
    if (!f) f = &TANPA_BARIS_TAGIHAN;
    return BarisHitung{&nama_bagian, item_id, no, uraian, satuan, f->mos_ket, f->ket, hs, vk,
                       f->mos, hs * f->mos * p_mos / 100, vol_lalu(item_id), f->vol};
  };
  std::vector<BarisHitung>& baris = h.baris;
  h.dari = pilih.dari;
  json lebih = json::array(), kurang = json::array();
  json mos_masalah = json::array();
  double nilai_sd = 0, mos_sd_dpp = 0;
  bool ada_mos = false;
  size_t ke = 0;  // the item's place in the estimate
  // One item at its place `ke_item`, in the estimate's order.
  auto olah = [&](size_t ke_item, const json& nama_bagian, std::string_view item_id, double hs, double vk,
                  std::string_view no, std::string_view uraian, std::string_view satuan, const BarisTagihan* f) {
    const BarisHitung b = baris_item(nama_bagian, item_id, hs, vk, no, uraian, satuan, f);
    const double vl = b.vl;
    // The period's volume as typed volumes subtract: 60 − 62.4 is −2.4,
    // not the binary remainder's −2.3999999999999986.
    if (b.vol_sd < vl - EPS_VOLUME)
      kurang.push_back(isi_pesan("{} {} ({} < s.d. lalu {}, periode ini {})",
                                 {std::string(no), std::string(uraian), format_angka_lengkap(b.vol_sd),
                                  format_angka_lengkap(vl),
                                  format_angka_lengkap(std::round((b.vol_sd - vl) * 1e9) / 1e9)}));
    if (b.vol_sd > vk + EPS_VOLUME)
      lebih.push_back(isi_pesan("{} {} ({} > kontrak {})", {std::string(no), std::string(uraian),
                                                            format_angka_lengkap(b.vol_sd), format_angka_lengkap(vk)}));
    const double mos_nilai = b.mos_nilai;
    if (b.mos_vol > 0) {
      ada_mos = true;
      if (b.vol_sd + b.mos_vol > vk + EPS_VOLUME)
        mos_masalah.push_back(isi_pesan("{} {}: terpasang {} + material di lokasi {} melebihi volume kontrak {}",
                                        {std::string(no), std::string(uraian), format_angka_lengkap(b.vol_sd),
                                         format_angka_lengkap(b.mos_vol), format_angka_lengkap(vk)}));
      mos_sd_dpp += mos_nilai;
    }
    if (ke_item >= pilih.dari && ke_item < pilih.sampai) {
      if constexpr (!std::is_same_v<std::remove_cvref_t<Tulis>, std::nullptr_t>) {
        tulis(b);
      } else {
        baris.push_back(b);
        if constexpr (TEKS_SEMENTARA<Rab>) {
          // A line taken keeps its texts: the walk's are gone after it (its
          // section's name is kept already).
          BarisHitung& x = baris.back();
          for (std::string_view* p : {&x.item_id, &x.no, &x.uraian, &x.satuan}) *p = h.teks.emplace_back(*p);
        }
      }
    }
    nilai_sd += b.vol_sd * hs;
  };
  // The items are taken up in batches: the bill's line for each is looked
  // up in a table of one entry per item, at random, and a look-up waits on
  // memory for its slot and then its entry. A batch's slots are read one
  // after another, then its entries, so that their waits overlap instead of
  // following each other, item after item (a software prefetch a few items
  // ahead did not hide them). The items go through in their order all the
  // same; the last batch after the walk. Of the walked estimate the item's
  // texts are kept meanwhile (its own are gone after the call), in room
  // reused batch after batch, and its section's name once per section (the
  // walk's is gone after it).
  struct Tunda {
    const json* bagian;
    std::string_view item_id, no, uraian, satuan;
    std::string teks[4];
    double hs, vk;
    size_t ke;
  };
  constexpr size_t ANTRE = TabelBarisTagihan::SEKALIGUS;
  std::array<Tunda, ANTRE> antre{};
  std::array<std::string_view, ANTRE> id_antre;
  std::array<const BarisTagihan*, ANTRE> baris_antre;
  size_t masuk = 0;
  const json* bagian_walk = nullptr;  // the walk's section whose name was kept last
  auto habiskan = [&] {
    for (size_t i = 0; i < masuk; ++i) id_antre[i] = antre[i].item_id;
    baris_tagihan.cari_sekaligus(id_antre.data(), baris_antre.data(), masuk);
    for (size_t i = 0; i < masuk; ++i) {
      const Tunda& x = antre[i];
      olah(x.ke, *x.bagian, x.item_id, x.hs, x.vk, x.no, x.uraian, x.satuan, baris_antre[i]);
    }
    masuk = 0;
  };
  auto per_item = [&](const json& nama_bagian, std::string_view item_id, double hs, double vk, std::string_view no,
                      std::string_view uraian, std::string_view satuan) {
    if (masuk == ANTRE) habiskan();
    Tunda& x = antre[masuk];
    x.bagian = &nama_bagian;
    if constexpr (TEKS_SEMENTARA<Rab>) {
      if (bagian_walk != &nama_bagian) {
        bagian_walk = &nama_bagian;
        h.nama_bagian.push_back(nama_bagian);
      }
      x.bagian = &h.nama_bagian.back();
    }
    x.item_id = item_id, x.no = no, x.uraian = uraian, x.satuan = satuan;
    if constexpr (TEKS_SEMENTARA<Rab>) {
      size_t i = 0;
      for (std::string_view* p : {&x.item_id, &x.no, &x.uraian, &x.satuan}) *p = x.teks[i++].assign(*p);
    }
    x.hs = hs, x.vk = vk;
    x.ke = ke++;
    ++masuk;
  };
  // Of the walked estimate a reader of some lines or none walks only what
  // the bill names; a reader of every line walks every item anyway.
  std::optional<std::pair<JumlahRabLihat, size_t>> jarang;
  if constexpr (TEKS_SEMENTARA<Rab>)
    if (pilih.dari != SEMUA_BARIS.dari || pilih.sampai != SEMUA_BARIS.sampai)
      jarang = COBA(tiap_item_jarang(rab, baris_tagihan, lalu, pilih, ke, per_item));
  const JumlahRabLihat jumlah_rab = jarang ? jarang->first : COBA(tiap_item_rab(rab, per_item));
  habiskan();
  h.jumlah_baris = jarang ? jarang->second : ke;
  const double ppn = jumlah_rab.ppn_persen, sub = jumlah_rab.sub, total = jumlah_rab.total;
  const double k = ppn / 100 + 1;

  const double fisik = sub > 0 ? nilai_sd / sub * 100 : 0;
  const double prestasi_sd = bulat(k * nilai_sd);
  const double prestasi_lalu = lalu.prestasi_sd, mos_lalu = lalu.mos_sd;
  const double persen_lalu = lalu.persen_bayar;
  const double mos_sd = skema_termin ? 0 : bulat(k * mos_sd_dpp);
  if (ada_mos && !s.mos_persen)
    mos_masalah.push_back(
        "Material on site diisi, tetapi persen pembayaran MOS belum diatur di Kontrak › Pembayaran (dari SSKK).");
  if (mos_sd_dpp > 0 && skema_termin)
    mos_masalah.push_back(
        "Cara bayar termin tetap (persen): material on site tidak dihitung. Kosongkan isian material di lokasi.");

  const auto lalu_semua = COBA(daftar_hitung_lalu(db, proyek_id, nomor));
  const double bruto_lalu = jumlah_anggota(lalu_semua, "bruto");
  const NilaiKontrak nk = COBA(nilai_kontrak(db, proyek_id, sub, total, ppn));

  const bool tandai_terakhir = boolean_opsional(t, "terakhir").value_or(false);
  json persen_bayar = nullptr, syarat = nullptr, syarat_kurang = nullptr;
  double bruto = 0;
  bool persen_penuh = false;
  if (skema_termin) {
    auto j = COBA(jadwal_termin_ke(s.jadwal_termin, nomor));
    persen_bayar = j.persen;
    syarat = j.syarat;
    if (j.syarat > fisik + EPS_VOLUME)
      syarat_kurang = koma_semua(isi_pesan("Prestasi fisik {}% belum memenuhi syarat termin {} (≥ {}%).",
                                           {angka_dua_desimal(fisik), std::to_string(nomor), angka_titik(j.syarat)}));
    persen_penuh = j.persen >= PENUH;
    const double dasar = s.termin_dasar == "awal" ? nk.nilai_awal : total;
    const double kumulatif = persen_penuh || tandai_terakhir ? total : j.persen / 100 * dasar;
    bruto = bulat(kumulatif) - bruto_lalu;
  } else {
    bruto = prestasi_sd + mos_sd - prestasi_lalu - mos_lalu;
  }

  const double uang_muka = COBA(db.nilai<double>(
                                    "SELECT coalesce(sum(coalesce(nilai, 0)), 0) FROM termin WHERE proyek_id = ?1 "
                                    "AND jenis = 'uang_muka' AND status = 'dibayar'",
                                    proyek_id))
                               .value_or(0);
  const double um_lalu = jumlah_anggota(lalu_semua, "angsuran_um");
  const bool terakhir = tandai_terakhir || fisik >= PENUH || (skema_termin && persen_penuh);
  if (terakhir && mos_sd_dpp > 0)
    mos_masalah.push_back("Tagihan terakhir: semua material harus sudah terpasang (material on site = 0).");

  const double sisa_um = std::max(uang_muka - um_lalu, 0.0);
  double angsuran = 0;
  if (!(uang_muka > 0)) {
    angsuran = 0;
  } else if (terakhir) {
    angsuran = sisa_um;
  } else if (!(s.um_mulai > 0) && s.um_lunas >= 100) {
    angsuran = std::min(bulat(bruto * uang_muka / total), sisa_um);
  } else {
    double tt = std::clamp((fisik - s.um_mulai) / (s.um_lunas - s.um_mulai), 0.0, 1.0);
    angsuran = std::clamp(bulat(tt * uang_muka) - um_lalu, 0.0, sisa_um);
  }

  const double retensi_persen = s.retensi_potong ? s.retensi : 0;
  const double retensi = s.retensi_potong ? bulat(s.retensi / 100 * bruto) : 0;

  json potongan = hitung_potongan_kontrak(s.potongan, bruto);
  if (json manual = anggota(t, "potongan_manual"); manual.is_array()) {
    for (const auto& e : manual) {
      json nilai = anggota(e, "nilai");
      potongan.push_back({{"nama", e.is_object() ? anggota(e, "nama") : json(nullptr)},
                          {"nilai", nilai.is_number() ? angka_json(bulat(nilai.get<double>())) : json(0.0)}});
    }
  }
  const double potongan_total = jumlah_nilai(potongan);

  const double denda_lalu = jumlah_anggota(lalu_semua, "denda");
  auto dn = COBA(hitung_denda_termin(db, t, s, sub, total, k, nilai_sd, jumlah_hari_denda_lalu(lalu_semua)));
  const double denda_kumulatif = denda_lalu + dn.denda;
  json ht = anggota(dn.info, "hari_total");
  const int64_t n_telat = ht.is_number_integer() && ht.get<int64_t>() > 0 ? ht.get<int64_t>() : 0;

  const double eskalasi = bulat(k * angka_di(t, "eskalasi"));
  const double tagihan = bruto - angsuran - retensi - potongan_total - dn.denda + eskalasi;
  json pajak = hitung_pajak_termin(dn.denda + tagihan, ppn, s.pph_persen, s.pemungut_ppn, tagihan);

  // The closing warnings compare the lines with the final certificate:
  // only a last bill's lines are put in a tree for them.
  std::optional<json> item;
  if (terakhir && s.jenis != "subkon") {
    if (h.dari == 0 && baris.size() == h.jumlah_baris) {
      item = larik_baris(baris, sub);
    } else {
      // Every line put together again for these warnings alone, each
      // written into the tree while its texts are there.
      json::array_t semua;
      semua.reserve(h.jumlah_baris);
      PASTIKAN(tiap_item_rab(rab, [&](const json& nama_bagian, std::string_view item_id, double hs, double vk,
                                      std::string_view no, std::string_view uraian, std::string_view satuan) {
        semua.push_back(
            baris_json(baris_item(nama_bagian, item_id, hs, vk, no, uraian, satuan, baris_tagihan.cari(item_id)), sub));
      }));
      item = json(std::move(semua));
    }
  }
  json akhir = COBA(peringatan_akhir_termin(db, proyek_id, s, item ? *item : json::array(), terakhir));
  json mutu = json::array();
  if (s.jenis != "subkon")
    for (auto& w : COBA(kelengkapan_uji(db, proyek_id))) mutu.push_back(std::move(w));

  json r = json::object();
  r["sub_kontrak"] = angka_json(sub);
  r["nilai_kontrak"] = angka_json(total);
  r["ppn_persen"] = angka_json(ppn);
  r["nilai_sd"] = angka_json(nilai_sd);
  r["fisik"] = angka_json(fisik);
  r["prestasi_sd"] = angka_json(prestasi_sd);
  r["prestasi_lalu"] = angka_json(prestasi_lalu);
  r["skema"] = s.skema_bayar;
  r["persen_bayar"] = persen_bayar;
  r["persen_lalu"] = angka_json(persen_lalu);
  r["syarat"] = syarat;
  r["syarat_kurang"] = syarat_kurang;
  r["bruto_lalu"] = angka_json(bruto_lalu);
  r["bruto"] = angka_json(bruto);
  r["terakhir"] = terakhir;
  r["mos_persen"] = s.mos_persen ? json(*s.mos_persen) : json(nullptr);
  r["mos_sd_dpp"] = angka_json(mos_sd_dpp);
  r["mos_sd"] = angka_json(mos_sd);
  r["mos_lalu"] = angka_json(mos_lalu);
  r["mos_masalah"] = std::move(mos_masalah);
  r["uang_muka"] = angka_json(uang_muka);
  r["um_lalu"] = angka_json(um_lalu);
  r["sisa_um_sebelum"] = angka_json(sisa_um);
  r["angsuran_um"] = angka_json(angsuran);
  r["um_mulai"] = angka_json(s.um_mulai);
  r["um_lunas"] = angka_json(s.um_lunas);
  r["retensi_persen"] = angka_json(retensi_persen);
  r["retensi"] = angka_json(retensi);
  r["potongan"] = std::move(potongan);
  r["potongan_total"] = angka_json(potongan_total);
  r["eskalasi"] = angka_json(eskalasi);
  r["eskalasi_dpp"] = anggota(t, "eskalasi");
  r["eskalasi_ket"] = anggota(t, "eskalasi_ket");
  r["tagihan"] = angka_json(tagihan);
  // The words state the figure the letter prints, a negative one included.
  r["terbilang"] = terbilang_rupiah(tagihan);
  r["denda"] = angka_json(dn.denda);
  r["denda_info"] = std::move(dn.info);
  r["denda_lalu"] = angka_json(denda_lalu);
  r["denda_kumulatif"] = angka_json(denda_kumulatif);
  r["denda_peringatan"] = peringatan_denda_maks(denda_kumulatif, s.denda_maks, total);
  r["kesempatan"] = n_telat >= 1 && s.jenis != "subkon" ? masa_kesempatan(n_telat) : json(nullptr);
  r["ppn_tagihan"] = pajak["ppn_tagihan"];
  r["pph"] = pajak["pph"];
  r["bersih_perkiraan"] = pajak["bersih_perkiraan"];
  r["pajak"] = std::move(pajak);
  r["pph_persen"] = s.pph_persen ? json(*s.pph_persen) : json(nullptr);
  r["termin_dasar"] = s.termin_dasar;
  r["nilai_awal"] = angka_json(nk.nilai_awal);
  r["lebih_kontrak"] = std::move(lebih);
  r["kurang_lalu"] = std::move(kurang);
  r["akhir_peringatan"] = std::move(akhir);
  r["mutu_peringatan"] = std::move(mutu);
  r["termin_lalu"] = lalu.nomor;
  r["label"] = label_termin(s.jenis);
  h.r = std::move(r);
  h.sub = sub;
  h.item = std::move(item);
  return h;
}

template <class Sumber>
Bantu<json> hitung_dengan(Db& db, const json& t, const Sumber& rab) {
  if (auto simpan = anggota(t, "hitung_simpan"); simpan.is_object()) return simpan;
  HitungTerbuka h = COBA(hitung_terbuka(db, t, rab, SEMUA_BARIS));
  h.r["item"] = h.item ? std::move(*h.item) : larik_baris(h.baris, h.sub);
  return std::move(h.r);
}

}  // namespace

Bantu<json> hitung_termin_dengan(Db& db, const json& t, const Bantu<RabRingan>& rab) {
  return hitung_dengan(db, t, rab);
}

Bantu<json> hitung_termin_dengan(Db& db, const json& t, const RabJalan& rab) { return hitung_dengan(db, t, rab); }

namespace {

template <class Sumber>
Bantu<json> totalnya(Db& db, const json& t, const Sumber& rab) {
  if (auto simpan = anggota(t, "hitung_simpan"); simpan.is_object()) return simpan;
  return COBA(hitung_terbuka(db, t, rab, TANPA_BARIS)).r;
}

// The estimate's sub-total as its walk will give it, known before the walk:
// the light form's own, or the walked estimate's kept sum where it is
// current (the walk's to the bit), with its count of items; none otherwise.
std::optional<std::pair<double, size_t>> sub_sebelum(const Bantu<RabRingan>& rab) {
  if (!rab) return std::nullopt;
  size_t n = 0;
  for (const auto& b : rab->bagian) n += b.item.size();
  return std::pair{rab->sub, n};
}
std::optional<std::pair<double, size_t>> sub_sebelum(const RabJalan& rab) {
  auto t = jumlah_tersimpan(rab);
  if (!t || !*t) return std::nullopt;
  return std::pair{(*t)->first.sub, (*t)->second};
}

// An open bill's calculation written as text, its members in the sorted
// tree's order, the lines at their place.
template <class Sumber>
Bantu<void> tulis_hitung(Db& db, const json& t, const Sumber& rab, PenulisJson& w,
                         const std::optional<RentangBaris>& rentang) {
  if (const json& simpan = anggota(t, "hitung_simpan"); simpan.is_object()) {
    w.nilai(simpan);
    return {};
  }
  const PilihBaris pilih = rentang ? PilihBaris{rentang->dari, rentang->sampai} : SEMUA_BARIS;
  // A part carries the moment it was read at: the client joins only parts
  // of one revision.
  auto revisi = [&]() -> Bantu<int64_t> {
    if (!rentang) return 0;
    return revisi_proyek(db, teks_di(t, "proyek_id"));
  };
  // The members before the lines, and the opening of the lines.
  auto tulis_kepala = [](PenulisJson& k, const HitungTerbuka& h) {
    const auto& r = h.r.get_ref<const json::object_t&>();
    k.buka_objek();
    for (auto it = r.begin(); it != r.lower_bound("item"); ++it) k.kunci(it->first).nilai(it->second);
    k.kunci("item").buka_larik();
  };
  // What follows the lines: their count and revision in a part, then the
  // members after "item".
  auto tulis_ekor = [&](const HitungTerbuka& h, int64_t rev) {
    w.tutup_larik();
    if (rentang) {
      w.kunci("item_jumlah").bulat(static_cast<int64_t>(h.jumlah_baris));
      w.kunci("item_revisi").bulat(rev);
    }
    const auto& r = h.r.get_ref<const json::object_t&>();
    for (auto it = r.upper_bound("item"); it != r.end(); ++it) w.kunci(it->first).nilai(it->second);
    w.tutup_objek();
  };

  if (const auto awal = sub_sebelum(rab)) {
    // The sub-total each line's weight divides by is known before the walk:
    // each line is written as the walk reaches it, into the reply where it
    // stands, and nothing of it is kept. The members before the lines sum
    // them, and are put in the room left before them once the walk is done.
    const auto [sub, jumlah] = *awal;
    const size_t n = std::min(jumlah, pilih.sampai - std::min(pilih.sampai, pilih.dari));
    // Each line about 440 bytes (members' names, numbers and the texts of
    // an item); the members before the lines under a few kilobytes.
    constexpr size_t RUANG = 16 << 10;
    w.cadangkan(n * 440 + RUANG + 4096);
    const size_t di = w.sisakan(RUANG);
    HitungTerbuka h = COBA(hitung_terbuka(db, t, rab, pilih, [&](const BarisHitung& b) { tulis_baris(w, b, sub); }, jumlah));
    if (std::bit_cast<uint64_t>(h.sub) == std::bit_cast<uint64_t>(sub)) {
      const int64_t rev = COBA(revisi());
      std::string kepala;
      PenulisJson k(kepala);
      tulis_kepala(k, h);
      w.isi_sisa(di, RUANG, kepala);
      tulis_ekor(h, rev);
      return {};
    }
    // The walk summed otherwise than the kept sum said: the lines again,
    // kept and weighed by the walk's own sum.
    w.batalkan_sisa(di);
  }
  const HitungTerbuka h = COBA(hitung_terbuka(db, t, rab, pilih));
  const int64_t rev = COBA(revisi());
  // The lines are most of the text: each about its members' names and
  // numbers (under 400 bytes) and its texts.
  size_t perkiraan = 0;
  for (const BarisHitung& b : h.baris)
    perkiraan += 400 + b.item_id.size() + b.no.size() + b.uraian.size() + b.satuan.size() + b.ket.size() +
                 b.mos_ket.size() + (b.bagian->is_string() ? b.bagian->get_ref<const std::string&>().size() : 0);
  w.cadangkan(perkiraan + 4096);
  tulis_kepala(w, h);
  for (const BarisHitung& b : h.baris) tulis_baris(w, b, h.sub);
  tulis_ekor(h, rev);
  return {};
}

}  // namespace

Bantu<json> hitung_termin_totalnya(Db& db, const json& t, const Bantu<RabRingan>& rab) { return totalnya(db, t, rab); }
Bantu<json> hitung_termin_totalnya(Db& db, const json& t, const RabJalan& rab) { return totalnya(db, t, rab); }

Bantu<void> tulis_hitung_termin(Db& db, const json& t, const Bantu<RabRingan>& rab, PenulisJson& w,
                                const std::optional<RentangBaris>& rentang) {
  return tulis_hitung(db, t, rab, w, rentang);
}
Bantu<void> tulis_hitung_termin(Db& db, const json& t, const RabJalan& rab, PenulisJson& w,
                                const std::optional<RentangBaris>& rentang) {
  return tulis_hitung(db, t, rab, w, rentang);
}

Bantu<NilaiKontrak> nilai_kontrak(Db& db, std::string_view proyek_id, const Bantu<RabJalan>& rab) {
  if (!rab) return galat_bantu(rab.error());
  // No bill walked it: the kept sum's totals, else a walk for them.
  if (!rab->jumlah) rab->jumlah = COBA(baca_jumlah_rab(rab->db, rab->proyek_id));
  return nilai_kontrak(db, proyek_id, rab->jumlah->sub, rab->jumlah->total, rab->jumlah->ppn_persen);
}

}  // namespace termin_rinci

}  // namespace kestrova
