// Equipment units, their usage from approved daily reports and their
// rental charge. The charge is never stored: every read recomputes it from
// the reports and the terms of that moment.
#include "inti/src/keuangan/alat.hpp"
#include "inti/src/keuangan/alat_dalam.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "inti/src/kas/kas.hpp"
#include "inti/src/kas/cek.hpp"
#include "inti/src/keuangan/keuangan.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

using namespace alat_dalam;

namespace alat_dalam {

namespace {

// A cursor over the text of the quick reader; every step that meets
// something outside its subset fails.
struct Kursor {
  const char* p;
  const char* akhir;

  void spasi() {
    while (p < akhir && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
  }
  bool lihat(char c) {
    spasi();
    return p < akhir && *p == c;
  }
  bool makan(char c) {
    if (!lihat(c)) return false;
    ++p;
    return true;
  }
  // A text of printable ASCII without escapes, its quotes taken.
  std::optional<std::string_view> teks() {
    if (!makan('"')) return std::nullopt;
    const char* awal = p;
    const auto* ujung = static_cast<const char*>(std::memchr(p, '"', static_cast<size_t>(akhir - p)));
    if (!ujung) return std::nullopt;
    // Every byte before the closing quote checked without a branch each.
    bool buruk = false;
    for (const char* i = awal; i < ujung; ++i) {
      const auto c = static_cast<unsigned char>(*i);
      buruk |= (c < 0x20) | (c >= 0x80) | (c == '\\');
    }
    if (buruk) return std::nullopt;
    p = ujung + 1;
    return std::string_view(awal, static_cast<size_t>(ujung - awal));
  }
  static bool angka_p(char c) { return c >= '0' && c <= '9'; }
  // A number by the JSON grammar, as the full parser reads it: an integer
  // is that integer as a double (so -0 is 0), any other the nearest double;
  // one that is not finite fails, as it fails there.
  //
  // `perlu` false: the caller reads no value, only whether the number
  // passes; one without an exponent and with at most 300 integer digits is
  // finite, so its value is not worked out.
  bool angka(bool perlu, double& x) {
    const char* awal = p;
    const bool minus = p < akhir && *p == '-';
    if (minus) ++p;
    if (p == akhir) return false;
    const char* awal_bulat = p;
    if (*p == '0') {
      ++p;
    } else if (angka_p(*p)) {
      while (p < akhir && angka_p(*p)) ++p;
    } else {
      return false;
    }
    const size_t digit_bulat = static_cast<size_t>(p - awal_bulat);
    bool pecahan = false, eksponen = false;
    if (p < akhir && *p == '.') {
      pecahan = true;
      ++p;
      if (p == akhir || !angka_p(*p)) return false;
      while (p < akhir && angka_p(*p)) ++p;
    }
    if (p < akhir && (*p == 'e' || *p == 'E')) {
      eksponen = true;
      ++p;
      if (p < akhir && (*p == '+' || *p == '-')) ++p;
      if (p == akhir || !angka_p(*p)) return false;
      while (p < akhir && angka_p(*p)) ++p;
    }
    const bool bulat = !pecahan && !eksponen;
    // An integer of at most 15 digits is that integer exactly.
    if (bulat && digit_bulat <= 15) {
      x = static_cast<double>(bulat_dari(std::string_view(awal_bulat, digit_bulat)));
      if (minus && x != 0) x = -x;
      return true;
    }
    x = 0;
    if (!perlu && !eksponen && digit_bulat <= 300) return true;
    auto [q, ec] = std::from_chars(awal, p, x);
    if (ec != std::errc() || q != p || !std::isfinite(x)) return false;
    if (bulat && x == 0) x = 0;
    return true;
  }
  // Up to 15 ASCII digits as their integer.
  static uint64_t bulat_dari(std::string_view d) {
    uint64_t n = 0;
    for (char c : d) n = n * 10 + static_cast<uint64_t>(c - '0');
    return n;
  }
  bool kata(std::string_view w) {
    if (static_cast<size_t>(akhir - p) < w.size() || std::string_view(p, w.size()) != w) return false;
    p += w.size();
    return true;
  }
  // A plain value: a text, a number, true, false or null. Only a text or
  // a number is kept; the others are no number to any reader.
  struct Nilai {
    enum { teks, angka, lain } jenis = lain;
    std::string_view t;
    double x = 0;
  };
  bool nilai(bool perlu, Nilai& v) {
    spasi();
    if (p == akhir) return false;
    v.jenis = Nilai::lain;
    if (*p == '"') {
      auto t = teks();
      if (!t) return false;
      v.jenis = Nilai::teks;
      v.t = *t;
      return true;
    }
    if (*p == 't') return kata("true");
    if (*p == 'f') return kata("false");
    if (*p == 'n') return kata("null");
    if (!angka(perlu, v.x)) return false;
    v.jenis = Nilai::angka;
    return true;
  }
};

// A text as baca_angka reads it, into `x`; a plain count of up to 15
// digits (the usual hours typed on site) is that integer without the
// general reader.
bool angka_teks(std::string_view t, double& x) {
  if (!t.empty() && t.size() <= 15 && (t[0] != '0' || t.size() == 1) &&
      std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    x = static_cast<double>(Kursor::bulat_dari(t));
    return true;
  }
  const auto y = baca_angka(t);
  if (y) x = *y;
  return y.has_value();
}

}  // namespace

std::vector<KunciBaris> kunci_baris(std::span<const std::string_view> kunci) {
  std::vector<KunciBaris> hasil;
  for (auto k : kunci) hasil.push_back({k, batas_jenis(jenis_angka(k))});
  return hasil;
}

bool baca_baris_ringkas(std::string_view teks, std::span<const KunciBaris> kunci, std::vector<BarisRingkas>& keluar) {
  // The lines of the previous report are written over, not made anew.
  size_t n = 0;
  Kursor k{teks.data(), teks.data() + teks.size()};
  auto selesai = [&](bool baik) {
    keluar.resize(baik ? n : 0);
    return baik;
  };
  if (kunci.size() > MAKS_KUNCI) return selesai(false);
  if (!k.makan('[')) return selesai(false);
  if (!k.makan(']')) {
    do {
      if (!k.makan('{')) return selesai(false);
      if (n == keluar.size()) keluar.emplace_back();
      BarisRingkas& b = keluar[n++];
      b.nama = {};
      for (auto& v : b.angka) v.reset();
      if (!k.makan('}')) {
        do {
          auto nama = k.teks();
          if (!nama || !k.makan(':')) return selesai(false);
          const bool nama_p = *nama == "nama";
          size_t i = 0;
          while (i < kunci.size() && kunci[i].nama != *nama) ++i;
          Kursor::Nilai v;
          if (!k.nilai(nama_p || i < kunci.size(), v)) return selesai(false);
          if (nama_p) {
            b.nama = v.jenis == Kursor::Nilai::teks ? v.t : std::string_view();
            continue;
          }
          // The same member asked twice is read once, into each place.
          for (; i < kunci.size(); ++i) {
            if (kunci[i].nama != *nama) continue;
            // As angka_opsional: a number, or a text baca_angka reads, within
            // the member's bound.
            double x = 0;
            bool ada = false;
            if (v.jenis == Kursor::Nilai::angka) {
              x = v.x;
              ada = true;
            } else if (v.jenis == Kursor::Nilai::teks) {
              ada = angka_teks(v.t, x);
            }
            if (ada && std::isfinite(x) && std::fabs(x) <= kunci[i].batas) b.angka[i].emplace(x);
            else b.angka[i].reset();
          }
        } while (k.makan(','));
        if (!k.makan('}')) return selesai(false);
      }
    } while (k.makan(','));
    if (!k.makan(']')) return selesai(false);
  }
  k.spasi();
  return selesai(k.p == k.akhir);
}

size_t NomorKunci::nomor(std::string_view nama) {
  if (auto it = nama_.find(nama); it != nama_.end()) return it->second;
  std::string kunci = rapikan_teks(nama);
  size_t no = KOSONG;
  if (!kunci.empty()) {
    auto [it, baru] = no_kunci_.try_emplace(kunci, kunci_.size());
    if (baru) kunci_.push_back(std::move(kunci));
    no = it->second;
  }
  nama_.emplace(std::string(nama), no);
  return no;
}

}  // namespace alat_dalam

std::string_view SimpananTeks::simpan(std::string_view t) {
  if (t.size() > sisa_) {
    const size_t besar = std::max<size_t>(t.size(), 16 * 1024);
    blok_.push_back(std::make_unique<char[]>(besar));
    ujung_ = blok_.back().get();
    sisa_ = besar;
  }
  char* awal = ujung_;
  std::copy(t.begin(), t.end(), awal);
  ujung_ += t.size();
  sisa_ -= t.size();
  return {awal, t.size()};
}

namespace {

constexpr std::string_view KUNCI_PAKAI[] = {"jam", "jumlah"};

}  // namespace

Bantu<PetaPakaiAlat> pemakaian_alat(Db& db, std::string_view proyek_id) {
  PetaPakaiAlat peta;
  // Each key's lines by its number, each report's id and date kept once.
  std::vector<std::vector<PakaiAlat>*> tempat;
  size_t laporan = NomorKunci::KOSONG;
  std::string_view lap_id, tanggal;
  PASTIKAN(tiap_baris_alat(db, proyek_id, KUNCI_PAKAI, [&](const BarisLaporan& b) {
    if (b.laporan != laporan) {
      laporan = b.laporan;
      lap_id = peta.teks.simpan(b.lap_id);
      if (b.tanggal != tanggal) tanggal = peta.teks.simpan(b.tanggal);
    }
    if (b.no >= tempat.size()) tempat.resize(b.no + 1, nullptr);
    if (!tempat[b.no]) tempat[b.no] = &peta[b.kunci];
    tempat[b.no]->push_back(PakaiAlat{tanggal, jam_dari(b.angka[0]), jumlah_dari(b.angka[1]), lap_id});
  }));
  return peta;
}

Bantu<std::vector<BarisAlat>> daftar_alat_proyek(Db& db, std::string_view proyek_id) {
  auto st = COBA(db.siapkan(
      "SELECT a.id, a.nama, a.milik, a.rekanan_id, coalesce(p.nama, '') AS rekanan, a.cara, a.tarif, a.jam_min,"
      " a.mob, a.mulai, a.selesai, a.aktif, a.catatan FROM alat a LEFT JOIN pemasok p ON p.id = a.rekanan_id"
      " WHERE a.proyek_id = ?1 ORDER BY a.aktif DESC, a.nama"));
  PASTIKAN(st.ikat(1, proyek_id));
  const KolomBernama k(st);
  const int c_id = k["id"], c_nama = k["nama"], c_milik = k["milik"], c_rekanan_id = k["rekanan_id"],
            c_rekanan = k["rekanan"], c_cara = k["cara"], c_tarif = k["tarif"], c_jam_min = k["jam_min"],
            c_mob = k["mob"], c_mulai = k["mulai"], c_selesai = k["selesai"], c_aktif = k["aktif"],
            c_catatan = k["catatan"];
  auto opsional = [&](int i) { return st.kolom_null(i) ? std::nullopt : std::optional<std::string>(st.kolom_teks(i)); };
  std::vector<BarisAlat> hasil;
  while (COBA(st.langkah()))
    hasil.push_back(BarisAlat{st.kolom_teks(c_id), st.kolom_teks(c_nama), st.kolom_teks(c_milik),
                              opsional(c_rekanan_id), st.kolom_teks(c_rekanan), st.kolom_teks(c_cara),
                              st.kolom_real(c_tarif), st.kolom_real(c_jam_min), st.kolom_real(c_mob),
                              opsional(c_mulai), opsional(c_selesai), st.kolom_int(c_aktif) != 0,
                              st.kolom_teks(c_catatan)});
  return hasil;
}

SewaAlat hitung_sewa_alat(const BarisAlat& a, const std::vector<PakaiAlat>& pakai) {
  SewaAlat s;
  // Distinct dates: the map's lines come in date order, so a change of date
  // is a new day; lines in any other order are counted through a set.
  int64_t hari = 0;
  bool urut = true;
  double jam = 0, jam_tagih = 0, jumlah_rincian = 0;
  for (size_t i = 0; i < pakai.size(); ++i) {
    const auto& p = pakai[i];
    if (i == 0 || p.tanggal != pakai[i - 1].tanggal) {
      ++hari;
      if (i > 0 && p.tanggal < pakai[i - 1].tanggal) urut = false;
    }
    jam += p.jam * p.jumlah;
    const double tagih = p.jam > 0 ? std::max(p.jam, a.jam_min) * p.jumlah : 0;
    jam_tagih += tagih;
    double nilai = 0;
    if (a.cara == "jam") nilai = tagih * a.tarif;
    else if (a.cara == "hari") nilai = p.jumlah * a.tarif;
    if (nilai > 0) {
      s.rincian.push_back(RincianSewa{p.tanggal, p.lap_id, nilai});
      jumlah_rincian += nilai;
    }
  }
  if (!urut) {
    std::unordered_set<std::string_view> ada;
    for (const auto& p : pakai) ada.insert(p.tanggal);
    hari = static_cast<int64_t>(ada.size());
  }
  double biaya = 0;
  json bulan = nullptr;
  if (a.cara == "jam") {
    biaya = a.tarif * jam_tagih;
  } else if (a.cara == "hari") {
    biaya = jumlah_rincian;
  } else if (a.cara == "bulan") {
    auto mulai = a.mulai ? tanggal_ke_hari(*a.mulai) : std::nullopt;
    auto selesai = a.selesai ? tanggal_ke_hari(*a.selesai) : std::nullopt;
    const int64_t akhir = selesai ? *selesai : hari_ini();
    int64_t n = 0;
    if (mulai && akhir >= *mulai) n = (akhir - *mulai + 1 + 29) / 30;
    biaya = a.tarif * static_cast<double>(n);
    bulan = n;
  } else {
    biaya = pakai.empty() && !a.mulai ? 0 : a.tarif;
  }
  s.biaya = std::round(biaya + a.mob);
  s.pakai = {{"jam", angka_json(jam)},
             {"jam_tagih", angka_json(jam_tagih)},
             {"hari", hari},
             {"bulan", bulan},
             {"biaya_pakai", angka_json(std::round(biaya))},
             {"mob", angka_json(a.mob)}};
  return s;
}

namespace {

// The detail of a unit whose lessor's active bills hold `ditagih` (DPP) and
// whose fuel norm is `solar_jam` (null without one).
json susun_detail_alat(const BarisAlat& a, const PetaPakaiAlat& peta, double ditagih, json solar_jam) {
  static const std::vector<PakaiAlat> KOSONG;
  auto it = peta.find(rapikan_teks(a.nama));
  const auto& pakai = it == peta.end() ? KOSONG : it->second;
  SewaAlat sewa = hitung_sewa_alat(a, pakai);
  const double sisa = sewa.biaya - ditagih;
  json riwayat = json::array();
  for (const auto& p : pakai)
  {
    // One per report line: built in place.
    json r(json::value_t::object);
    auto& o = r.get_ref<json::object_t&>();
    o.emplace("tanggal", std::string(p.tanggal));
    o.emplace("jam", angka_json(p.jam));
    o.emplace("unit", angka_json(p.jumlah));
    riwayat.push_back(std::move(r));
  }
  auto teks_atau_null = [](const std::optional<std::string>& t) { return t ? json(*t) : json(nullptr); };
  return json{{"id", a.id},
              {"nama", a.nama},
              {"milik", a.milik},
              {"rekanan_id", teks_atau_null(a.rekanan_id)},
              {"rekanan", a.rekanan},
              {"cara", a.cara},
              {"tarif", angka_json(a.tarif)},
              {"jam_min", angka_json(a.jam_min)},
              {"mob", angka_json(a.mob)},
              {"mulai", teks_atau_null(a.mulai)},
              {"selesai", teks_atau_null(a.selesai)},
              {"aktif", a.aktif},
              {"catatan", a.catatan},
              {"solar_jam", solar_jam},
              {"pakai", std::move(sewa.pakai)},
              {"biaya", angka_json(sewa.biaya)},
              {"ditagih", angka_json(ditagih)},
              {"belum_ditagih", angka_json(a.rekanan_id && sisa > 0 ? sisa : 0)},
              {"riwayat", std::move(riwayat)}};
}

// What the lessors' active bills hold (DPP) and the fuel norm, per unit of
// the project, read for all of them at once.
struct TagihSolar {
  std::unordered_map<std::string, double> ditagih, solar;
};
Bantu<TagihSolar> baca_tagih_solar(Db& db, std::string_view proyek_id) {
  TagihSolar t;
  {
    auto st = COBA(db.siapkan("SELECT alat_id, coalesce(sum(dpp),0) FROM utang WHERE alat_id IN (SELECT id FROM alat"
                              " WHERE proyek_id = ?1) AND status = 'aktif' GROUP BY alat_id"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) t.ditagih[st.kolom_teks(0)] = st.kolom_real(1);
  }
  // The fuel norm is an extra of the view: an unreadable one is no failure.
  if (auto st = db.siapkan("SELECT id, solar_jam FROM alat WHERE proyek_id = ?1 AND solar_jam IS NOT NULL");
      st && st->ikat(1, proyek_id)) {
    for (auto ada = st->langkah(); ada && *ada; ada = st->langkah()) t.solar[st->kolom_teks(0)] = st->kolom_real(1);
  }
  return t;
}

std::optional<double> cari(const std::unordered_map<std::string, double>& peta, const std::string& id) {
  auto it = peta.find(id);
  return it == peta.end() ? std::nullopt : std::optional<double>(it->second);
}

// The details of the project's units (`daftar`), their bills and fuel
// norms read for all of them at once.
Bantu<json> rinci_dengan(Db& db, std::string_view proyek_id, const std::vector<BarisAlat>& daftar,
                         const PetaPakaiAlat& peta) {
  const auto t = COBA(baca_tagih_solar(db, proyek_id));
  json hasil = json::array();
  for (const auto& a : daftar) {
    const auto s = cari(t.solar, a.id);
    hasil.push_back(susun_detail_alat(a, peta, cari(t.ditagih, a.id).value_or(0), s ? angka_json(*s) : json(nullptr)));
  }
  return hasil;
}

}  // namespace

Bantu<json> detail_alat(Db& db, const BarisAlat& a, const PetaPakaiAlat& peta) {
  const double ditagih =
      COBA(db.nilai<double>("SELECT coalesce(sum(dpp),0) FROM utang WHERE alat_id = ?1 AND status = 'aktif'", a.id))
          .value_or(0);
  json solar_jam = nullptr;
  if (auto s = db.nilai<double>("SELECT solar_jam FROM alat WHERE id = ?1", a.id); s && *s) solar_jam = angka_json(**s);
  return susun_detail_alat(a, peta, ditagih, std::move(solar_jam));
}

Bantu<json> daftar_alat_rinci(Db& db, std::string_view proyek_id) {
  auto peta = COBA(pemakaian_alat(db, proyek_id));
  auto daftar = COBA(daftar_alat_proyek(db, proyek_id));
  return rinci_dengan(db, proyek_id, daftar, peta);
}

Bantu<void> tulis_alat_belum_ditagih(Db& db, std::string_view proyek_id, PenulisJson& w) {
  auto peta = COBA(pemakaian_alat(db, proyek_id));
  auto daftar = COBA(daftar_alat_proyek(db, proyek_id));
  const auto t = COBA(baca_tagih_solar(db, proyek_id));
  static const std::vector<PakaiAlat> KOSONG;
  w.buka_larik();
  for (const auto& a : daftar) {
    if (!a.rekanan_id) continue;
    auto it = peta.find(rapikan_teks(a.nama));
    const auto& pakai = it == peta.end() ? KOSONG : it->second;
    const SewaAlat sewa = hitung_sewa_alat(a, pakai);
    const double ditagih = cari(t.ditagih, a.id).value_or(0), sisa = sewa.biaya - ditagih;
    const double belum = sisa > 0 ? sisa : 0;
    if (!(std::isfinite(belum) && belum > 0.5)) continue;
    // Members in the sorted order of the detail's json object.
    w.buka_objek();
    w.kunci("aktif").logika(a.aktif);
    w.kunci("belum_ditagih").angka(belum);
    w.kunci("biaya").angka(sewa.biaya);
    w.kunci("cara").teks(a.cara);
    w.kunci("catatan").teks(a.catatan);
    w.kunci("ditagih").angka(ditagih);
    w.kunci("id").teks(a.id);
    w.kunci("jam_min").angka(a.jam_min);
    w.kunci("milik").teks(a.milik);
    w.kunci("mob").angka(a.mob);
    w.kunci("mulai").atau_kosong(a.mulai);
    w.kunci("nama").teks(a.nama);
    w.kunci("pakai").nilai(sewa.pakai);
    w.kunci("rekanan").teks(a.rekanan);
    w.kunci("rekanan_id").atau_kosong(a.rekanan_id);
    w.kunci("riwayat").buka_larik();
    for (const auto& p : pakai) {
      w.buka_objek();
      w.kunci("jam").angka(p.jam);
      w.kunci("tanggal").teks(p.tanggal);
      w.kunci("unit").angka(p.jumlah);
      w.tutup_objek();
    }
    w.tutup_larik();
    w.kunci("selesai").atau_kosong(a.selesai);
    w.kunci("solar_jam").atau_kosong(cari(t.solar, a.id));
    w.kunci("tarif").angka(a.tarif);
    w.tutup_objek();
  }
  w.tutup_larik();
  return {};
}

Bantu<int64_t> hitung_nama_alat_sama(Db& db, std::string_view proyek_id, std::string_view kunci,
                                     std::string_view alat_id) {
  // Compared by the same key the reports are matched with, not by SQL's
  // lower(trim()): names that differ in inner blanks or in non-ASCII case
  // would otherwise both register and both take the same hours.
  auto st = COBA(db.siapkan("SELECT nama FROM alat WHERE proyek_id = ?1 AND id != ?2"));
  PASTIKAN(st.ikat_semua(proyek_id, alat_id));
  int64_t n = 0;
  while (COBA(st.langkah()))
    if (rapikan_teks(st.kolom_teks_lihat(0)) == kunci) ++n;
  return n;
}

Bantu<double> angka_tak_negatif(const json& args, std::string_view kunci, std::string_view label) {
  if (!args.is_object()) return 0.0;
  auto it = args.find(kunci);
  if (it == args.end() || json_kosong(*it)) return 0.0;
  auto v = angka_opsional(args, kunci);
  if (v && *v >= 0) return *v;
  return galat_bantu(std::string(label) + " harus angka tidak negatif.");
}

Bantu<int64_t> galat_tanggal_sewa(std::optional<int64_t> hari) {
  if (!hari) return galat_bantu("Tanggal sewa tidak valid (TTTT-BB-HH).");
  return *hari;
}

namespace {

HasilOperasi simpan(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto id = COBA(teks_wajib(args, "id", "Nomor alat"));
  if (!id_sah(id)) return galat_pesan("Nomor alat tidak valid.");
  auto milik_lama = COBA(db.nilai<std::string>("SELECT proyek_id FROM alat WHERE id = ?1", id));
  if (milik_lama && *milik_lama != proyek_id) return galat_pesan("Data alat tidak cocok dengan proyeknya.");
  auto nama = COBA(teks_wajib(args, "nama", "Nama alat"));
  if (COBA(hitung_nama_alat_sama(db, proyek_id, rapikan_teks(nama), id)) > 0)
    return galat_pesan(isi_pesan("Alat \"{}\" sudah ada di daftar. Beri nama pembeda (mis. \"{} 2\").", {nama, nama}));
  const std::string milik = teks_opsional(args, "milik").value_or("sewa");
  if (milik != "sewa" && milik != "sendiri") return galat_pesan("Kepemilikan: sewa atau milik sendiri.");
  auto rekanan_id = teks_terisi(args, "rekanan_id");
  if (milik == "sewa" && !rekanan_id) return galat_pesan("Alat sewa: pilih pemilik/penyewa (rekanan).");
  const std::string cara = teks_opsional(args, "cara").value_or("jam");
  if (cara != "jam" && cara != "hari" && cara != "bulan" && cara != "lumsum")
    return galat_pesan("Cara tarif: per jam, per hari, per bulan, atau lumsum.");
  const double tarif = COBA(angka_tak_negatif(args, "tarif", "Tarif"));
  if (!(tarif > 0)) return galat_pesan("Isi tarif dari perjanjian sewa (atau tarif internal untuk alat milik sendiri).");
  const double jam_min = COBA(angka_tak_negatif(args, "jam_min", "Jam minimum"));
  if (jam_min > 24) return galat_pesan("Jam minimum per hari paling banyak 24.");
  const double mob = COBA(angka_tak_negatif(args, "mob", "Mobilisasi"));
  const bool ada_solar = args.contains("solar_jam");
  std::optional<double> solar_jam;
  if (ada_solar && !json_kosong(args["solar_jam"])) solar_jam = COBA(angka_tak_negatif(args, "solar_jam", "Konsumsi solar"));
  // Dates are stored in their normal form, so that the text comparison
  // below and every later sort see 2025-02-01, never 2025-2-1.
  auto tanggal = [&](const char* kunci) -> Bantu<std::optional<std::string>> {
    auto t = teks_terisi(args, kunci);
    if (!t) return std::optional<std::string>{};
    PASTIKAN(galat_tanggal_sewa(tanggal_ke_hari(*t)));
    auto baku = tanggal_baku(*t);
    if (!baku) return galat_bantu("Tanggal sewa tidak valid (TTTT-BB-HH).");
    return baku;
  };
  auto mulai = COBA(tanggal("mulai"));
  auto selesai = COBA(tanggal("selesai"));
  if (cara == "bulan" && !mulai) return galat_pesan("Sewa bulanan: isi tanggal mulai sewa.");
  if (mulai && selesai && *selesai < *mulai) return galat_pesan("Tanggal selesai sewa sebelum tanggal mulai.");
  if (milik == "sendiri") rekanan_id.reset();
  const bool aktif = !(args.contains("aktif") && args["aktif"].is_boolean()) || args["aktif"].get<bool>();
  const std::string catatan = teks_terisi(args, "catatan").value_or("");
  PASTIKAN(db.ubah(
      "INSERT INTO alat(id, proyek_id, nama, milik, rekanan_id, cara, tarif, jam_min, mob, mulai, selesai, aktif,"
      " catatan, dibuat) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14)"
      " ON CONFLICT(id) DO UPDATE SET nama = excluded.nama, milik = excluded.milik, rekanan_id = excluded.rekanan_id,"
      " cara = excluded.cara, tarif = excluded.tarif, jam_min = excluded.jam_min, mob = excluded.mob,"
      " mulai = excluded.mulai, selesai = excluded.selesai, aktif = excluded.aktif, catatan = excluded.catatan",
      id, proyek_id, nama, milik, rekanan_id, cara, tarif, jam_min, mob, mulai, selesai, aktif ? 1 : 0, catatan,
      waktu_teks()));
  if (ada_solar) PASTIKAN(db.ubah("UPDATE alat SET solar_jam = ?2 WHERE id = ?1", id, solar_jam));
  return json{{"id", id}};
}

}  // namespace

HasilOperasi alat_simpan(Db& db, const json& args) {
  return dalam_savepoint(db, [&] { return simpan(db, args); });
}

HasilOperasi alat_daftar(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  // One pass over the reports serves both the details and the names that
  // match no unit.
  auto peta = COBA(pemakaian_alat(db, proyek_id));
  auto daftar = COBA(daftar_alat_proyek(db, proyek_id));
  json alat = COBA(rinci_dengan(db, proyek_id, daftar, peta));
  std::unordered_set<std::string> terdaftar;
  for (const auto& a : daftar) terdaftar.insert(rapikan_teks(a.nama));
  json belum = json::array();
  for (const auto& [kunci, baris] : peta)  // the map is in byte order of the key
    if (!terdaftar.contains(kunci)) belum.push_back({{"nama", kunci}, {"laporan", static_cast<int64_t>(baris.size())}});
  if (boolean_opsional(args, "_tanpa_tarif").value_or(false)) {
    json ringkas = json::array();
    for (const auto& d : alat) {
      const json& p = d["pakai"];
      ringkas.push_back({{"id", d["id"]},
                         {"nama", d["nama"]},
                         {"milik", d["milik"]},
                         {"aktif", d["aktif"]},
                         {"pakai", {{"jam", p.value("jam", json(nullptr))}, {"hari", p.value("hari", json(nullptr))}}}});
    }
    alat = std::move(ringkas);
  }
  return json{{"alat", std::move(alat)}, {"belum_terdaftar", std::move(belum)}};
}

}  // namespace kestrova
