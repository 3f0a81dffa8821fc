#include "inti/src/pustaka/cocok.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

constexpr std::string_view KATA_HENTI[] = {
    "pekerjaan", "pek", "untuk", "dan", "dengan", "yang", "di", "ke", "dari", "m", "m2",
    "m3",        "kg",  "bh",    "buah", "unit",  "ls",  "titik", "1",  "tebal", "t"};

struct Sinonim {
  std::string_view kata;
  std::initializer_list<std::string_view> kelompok;
};

const Sinonim SINONIM[] = {
    {"urugan", {"urug", "uruk", "timbun"}},
    {"urug", {"urug", "uruk", "timbun"}},
    {"urukan", {"uruk", "urug", "timbun"}},
    {"uruk", {"uruk", "urug", "timbun"}},
    {"timbunan", {"timbun", "uruk", "urug"}},
    {"timbun", {"timbun", "uruk", "urug"}},
    {"kedalaman", {"kedalaman", "sedalam"}},
    {"dalam", {"dalam", "sedalam"}},
    {"pondasi", {"pondasi", "fondasi"}},
    {"fondasi", {"fondasi", "pondasi"}},
    {"kali", {"kali", "belah"}},
    {"pembesian", {"penulangan", "tulangan", "besi"}},
    {"besi", {"besi", "tulangan", "bjt"}},
    {"tulangan", {"tulangan", "penulangan"}},
    {"polos", {"polos", "bjtp"}},
    {"ulir", {"ulir", "bjts"}},
    {"kloset", {"kloset", "closet"}},
    {"closet", {"closet", "kloset"}},
    {"wc", {"closet", "kloset"}},
    {"plafon", {"plafon"}},
    {"plafond", {"plafon"}},
    {"gypsum", {"gypsum", "gipsum"}},
    {"gipsum", {"gypsum", "gipsum"}},
    {"septictank", {"septi", "biofil"}},
    {"septic", {"septi", "biofil"}},
    {"septik", {"septi", "biofil"}},
    {"genteng", {"genteng", "genting"}},
    {"genting", {"genteng", "genting"}},
    {"kusen", {"kusen", "kosen"}},
    {"kosen", {"kusen", "kosen"}},
    {"begisting", {"bekisting"}},
    {"bekesting", {"bekisting"}},
    {"cetakan", {"bekisting", "cetakan"}},
    {"rabat", {"rabat", "lantai kerja"}},
    {"anstamping", {"aanstamping", "batu kosong"}},
    {"aanstamping", {"aanstamping", "batu kosong"}},
    {"lapangan", {"lapangan", "lahan", "permukaan", "lokasi"}},
    {"cor", {"cor", "beton"}},
    {"pengecoran", {"beton", "cor"}},
    {"pengecatan", {"cat"}},
    {"keramik", {"keramik", "ubin"}},
    {"galian", {"gali"}},
    {"pasangan", {"pasang"}},
    {"pas", {"pasang"}},
    {"plesteran", {"plester"}},
    {"bata", {"bata"}},
    {"hebel", {"ringan", "hebel", "aac"}},
    {"bataringan", {"ringan"}},
};

bool memuat(std::string_view teks, std::string_view bagian) { return teks.find(bagian) != std::string_view::npos; }

bool kelompok_kena(const KataCari& k, std::string_view teks) {
  for (const auto& g : k.kelompok)
    if (memuat(teks, g)) return true;
  return false;
}

// The whole text as a finite decimal number ("225", "14.5").
std::optional<double> baca_desimal(std::string_view s) {
  if (s.empty()) return std::nullopt;
  double x = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), x, std::chars_format::general);
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(x)) return std::nullopt;
  return x;
}

// The pieces of a text split on single blanks (empty pieces skipped).
std::vector<std::string_view> pisah_blank(std::string_view teks) {
  std::vector<std::string_view> hasil;
  std::size_t i = 0;
  while (i <= teks.size()) {
    auto j = teks.find(' ', i);
    if (j == std::string_view::npos) j = teks.size();
    if (j > i) hasil.push_back(teks.substr(i, j - i));
    i = j + 1;
  }
  return hasil;
}

}  // namespace

std::optional<KataCari> kata_penting(std::string_view kata) {
  for (auto h : KATA_HENTI)
    if (kata == h) return std::nullopt;
  KataCari k{std::string(kata), {}};
  for (const auto& s : SINONIM)
    if (kata == s.kata) {
      for (auto g : s.kelompok) k.kelompok.emplace_back(g);
      return k;
    }
  k.kelompok.emplace_back(kata);
  return k;
}

std::vector<KataCari> kata_cari(std::string_view teks) {
  std::vector<KataCari> hasil;
  for (auto w : pisah_spasi(teks))
    if (auto k = kata_penting(w)) hasil.push_back(std::move(*k));
  return hasil;
}

std::optional<double> baca_mutu_fc(std::string_view kata) {
  if (kata.size() < 2 || !kata.starts_with("fc")) return std::nullopt;
  std::string sisa(kata.substr(2));
  std::replace(sisa.begin(), sisa.end(), ',', '.');
  return baca_desimal(sisa);
}

std::vector<double> daftar_mutu_fc(std::span<const std::string> teks_pustaka) {
  std::vector<double> mutu;
  for (const auto& t : teks_pustaka)
    for (auto w : pisah_blank(t))
      if (auto m = baca_mutu_fc(w)) mutu.push_back(*m);
  std::sort(mutu.begin(), mutu.end());
  mutu.erase(std::unique(mutu.begin(), mutu.end()), mutu.end());
  return mutu;
}

std::string mutu_k_ke_fc(std::string_view kata, std::span<const double> mutu) {
  if (mutu.empty() || kata.empty() || kata[0] != 'k') return std::string(kata);
  auto x = baca_desimal(kata.substr(1));
  if (!x || *x < 100 || *x > 600) return std::string(kata);
  const double sasaran = *x * 0.083;
  double pilih = mutu[0];
  for (double m : mutu)
    if (std::fabs(m - sasaran) < std::fabs(pilih - sasaran)) pilih = m;
  return "fc" + angka_koma(pilih);
}

std::string ganti_mutu_k_teks(std::string_view teks, std::span<const double> mutu) {
  std::string hasil;
  for (auto w : pisah_spasi(teks)) {
    if (!hasil.empty()) hasil += ' ';
    hasil += mutu_k_ke_fc(w, mutu);
  }
  return hasil;
}

std::vector<double> bobot_kata(std::span<const KataCari> kata, std::span<const std::string> teks_pustaka) {
  const double n = static_cast<double>(teks_pustaka.size());
  std::vector<double> bobot;
  bobot.reserve(kata.size());
  for (const auto& k : kata) {
    std::size_t df = 0;
    for (const auto& t : teks_pustaka)
      if (kelompok_kena(k, t)) ++df;
    bobot.push_back(df == 0 ? 0.0 : std::log((n + 1) / (static_cast<double>(df) + 1)) + 0.1);
  }
  return bobot;
}

namespace {

// What the qualifier and demolition tests look for in an entry's text, and
// in the search text: worked out once per text, compared per pair.
struct TandaEntri {
  bool setiap_tambah, tebal_1_batu, mekanis, bongkar;
};
struct TandaCari {
  bool tambah, satu_batu, mekanis, minta_bongkar;
};

constexpr std::string_view AWAL_BONGKAR[] = {"pembongkaran", "pengikisan", "pencucian",
                                             "mengangkut",   "menaikkan",  "membongkar"};

TandaEntri tanda_entri(std::string_view e) {
  TandaEntri t{memuat(e, "setiap tambah"), memuat(e, "tebal 1 batu"), memuat(e, "mekanis"), false};
  auto kata = pisah_spasi(e);
  if (!kata.empty())
    for (auto a : AWAL_BONGKAR)
      if (kata[0] == a) t.bongkar = true;
  return t;
}

TandaCari tanda_cari(std::string_view q) {
  TandaCari t{memuat(q, "tambah"), memuat(q, "1 batu") || memuat(q, "satu batu"),
              memuat(q, "mekanis") || memuat(q, "alat"), memuat(q, "bongkar")};
  for (auto a : AWAL_BONGKAR)
    if (memuat(q, a.substr(0, 6))) t.minta_bongkar = true;
  return t;
}

bool beda(const TandaEntri& e, const TandaCari& q) {
  return (e.setiap_tambah && !q.tambah) || (e.tebal_1_batu && !q.satu_batu) || (e.mekanis && !q.mekanis);
}

bool bongkar_tak(const TandaEntri& e, const TandaCari& q) { return e.bongkar && !q.minta_bongkar; }

}  // namespace

bool beda_keterangan(std::string_view e, std::string_view q) { return beda(tanda_entri(e), tanda_cari(q)); }

bool bongkar_tak_diminta(std::string_view e, std::string_view q) {
  return bongkar_tak(tanda_entri(e), tanda_cari(q));
}

std::size_t hitung_kata_utama(std::span<const KataCari> kata, std::string_view e) {
  std::size_t n = 0;
  for (const auto& k : kata)
    if (!k.kelompok.empty() && memuat(e, k.kelompok.front())) ++n;
  return n;
}

bool satuan_setara(std::string_view a, std::string_view b) {
  auto x = normalisasi_satuan(a);
  return !x.empty() && x == normalisasi_satuan(b);
}

std::optional<KandidatAhsp> skor_dari_cocok(const EntriPustaka& entri, std::string_view e, std::size_t indeks,
                                            std::span<const KataCari> kata, double cocok, double total,
                                            std::string_view q, std::string_view satuan) {
  if (!(cocok > 0)) return std::nullopt;
  if (beda_keterangan(e, q)) {
    cocok -= 0.12 * total;
    if (!(cocok > 0)) return std::nullopt;
  }
  const double skor = cocok / total;
  if (!(skor >= 0.35)) return std::nullopt;
  KandidatAhsp k;
  k.skor = skor;
  k.satuan_cocok = satuan_setara(entri.satuan, satuan);
  std::size_t kurang = std::min<std::size_t>(kata.size() - hitung_kata_utama(kata, e), 99);
  k.peringkat = static_cast<uint8_t>(kurang + (bongkar_tak_diminta(e, q) ? 100 : 0));
  k.indeks = indeks;
  return k;
}

std::optional<KandidatAhsp> skor_kandidat_ahsp(const EntriPustaka& entri, std::string_view e, std::size_t indeks,
                                               std::span<const KataCari> kata, std::span<const double> bobot,
                                               double total, std::string_view q, std::string_view satuan) {
  double cocok = 0;
  for (std::size_t j = 0; j < kata.size() && j < bobot.size(); ++j)
    if (kelompok_kena(kata[j], e)) cocok += bobot[j];
  return skor_dari_cocok(entri, e, indeks, kata, cocok, total, q, satuan);
}

std::vector<KandidatAhsp> kumpul_kandidat_ahsp(const Pustaka& pustaka, std::span<const KataCari> kata,
                                               std::span<const double> bobot, double total,
                                               std::string_view q, std::string_view satuan) {
  std::vector<KandidatAhsp> hasil;
  for (std::size_t i = 0; i < pustaka.ahsp.size() && i < pustaka.uraian_normal.size(); ++i)
    if (auto k = skor_kandidat_ahsp(pustaka.ahsp[i], pustaka.uraian_normal[i], i, kata, bobot, total, q, satuan))
      hasil.push_back(*k);
  return hasil;
}

namespace {

bool kandidat_dulu(const KandidatAhsp& a, const KandidatAhsp& b) {
  if (a.skor != b.skor) return a.skor > b.skor;
  if (a.peringkat != b.peringkat) return a.peringkat < b.peringkat;
  if (a.satuan_cocok != b.satuan_cocok) return a.satuan_cocok;
  return a.indeks < b.indeks;
}

}  // namespace

void urutkan_kandidat_ahsp(std::vector<KandidatAhsp>& kandidat) {
  std::stable_sort(kandidat.begin(), kandidat.end(), kandidat_dulu);
}

nlohmann::ordered_json usul_json(const UsulAhsp& u) {
  nlohmann::ordered_json j;
  j["kode"] = u.kode;
  j["uraian"] = u.uraian;
  j["satuan"] = u.satuan;
  j["cocok"] = u.cocok;
  return j;
}

std::vector<UsulAhsp> susun_usul_ahsp(std::span<const KandidatAhsp> kandidat, const Pustaka& pustaka,
                                      std::size_t n) {
  std::vector<UsulAhsp> hasil;
  for (const auto& k : kandidat) {
    if (hasil.size() >= n) break;
    if (k.indeks >= pustaka.ahsp.size()) continue;
    const auto& e = pustaka.ahsp[k.indeks];
    double c = std::round(k.skor * 100);
    uint32_t cocok = c <= 0 ? 0u : c >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(c);
    hasil.push_back({e.kode, e.uraian, e.satuan, cocok});
  }
  return hasil;
}

struct PencocokAhsp::Entri {
  TandaEntri tanda;
  std::string satuan;  // normalised
};

PencocokAhsp::PencocokAhsp(const Pustaka& pustaka)
    : pustaka_(pustaka),
      mutu_(mutu_fc_pustaka(pustaka)),
      tanda_(pustaka.uraian_normal.size(), 0),
      cocok_(pustaka.uraian_normal.size(), 0.0),
      utama_(pustaka.uraian_normal.size(), 0),
      entri_(pustaka.uraian_normal.size()) {}

PencocokAhsp::~PencocokAhsp() = default;

const std::vector<uint32_t>& PencocokAhsp::pemuat(const std::string& kata) {
  auto [it, baru] = pemuat_.try_emplace(kata);
  if (baru)
    for (std::size_t i = 0; i < pustaka_.uraian_normal.size(); ++i)
      if (memuat(pustaka_.uraian_normal[i], kata)) it->second.push_back(static_cast<uint32_t>(i));
  return it->second;
}

const PencocokAhsp::Entri& PencocokAhsp::entri(uint32_t i) {
  auto& e = entri_[i];
  if (!e) e = std::make_unique<Entri>(
              Entri{tanda_entri(pustaka_.uraian_normal[i]), normalisasi_satuan(pustaka_.ahsp[i].satuan)});
  return *e;
}

// The same weights, sums, scores and order as bobot_kata,
// kumpul_kandidat_ahsp and urutkan_kandidat_ahsp over the whole library: a
// text no search word hits has weight 0 and is never a candidate, so only
// the texts hit are visited, and what a test reads of a library text is
// worked out once for it.
std::vector<UsulAhsp> PencocokAhsp::usul(std::string_view uraian, std::string_view satuan, std::size_t n) {
  const std::string normal = normalisasi_uraian(uraian);
  const std::string q = ganti_mutu_k_teks(normal, mutu_);
  const auto kata = kata_cari(q);
  if (kata.empty()) return {};
  const double jumlah_teks = static_cast<double>(pustaka_.uraian_normal.size());
  for (uint32_t i : tersentuh_) cocok_[i] = 0, utama_[i] = 0;
  tersentuh_.clear();
  // Kept across descriptions: their room is grown once, not per call.
  std::vector<uint32_t>& kena = kena_;
  double total = 0;
  for (const auto& k : kata) {
    // A text counts once per search word however many of its group it holds.
    ++giliran_;
    if (giliran_ == 0) {  // wrapped: no mark of an earlier word may stand
      std::fill(tanda_.begin(), tanda_.end(), 0);
      giliran_ = 1;
    }
    kena.clear();
    for (const auto& g : k.kelompok)
      for (uint32_t i : pemuat(g))
        if (tanda_[i] != giliran_) {
          tanda_[i] = giliran_;
          kena.push_back(i);
        }
    if (kena.empty()) continue;  // weight 0: adds nothing anywhere
    const double bobot = std::log((jumlah_teks + 1) / (static_cast<double>(kena.size()) + 1)) + 0.1;
    total += bobot;
    for (uint32_t i : kena) {
      if (cocok_[i] == 0) tersentuh_.push_back(i);  // every weight is 0.1 or more
      cocok_[i] += bobot;
    }
    // The texts holding the main word are among those just hit.
    if (!k.kelompok.empty())
      for (uint32_t i : pemuat(k.kelompok.front())) ++utama_[i];
  }
  if (!(total > 0)) return {};
  const TandaCari tq = tanda_cari(q);
  const std::string satuan_q = normalisasi_satuan(satuan);
  std::vector<KandidatAhsp>& kandidat = kandidat_;
  kandidat.clear();
  const std::size_t batas = std::min(pustaka_.ahsp.size(), pustaka_.uraian_normal.size());
  for (uint32_t i : tersentuh_) {
    if (i >= batas) continue;
    double cocok = cocok_[i];
    // The qualifier's penalty only lowers the score: below the bar without
    // it, below with it.
    if (!(cocok / total >= 0.35)) continue;
    const Entri& e = entri(i);
    if (beda(e.tanda, tq)) {
      cocok -= 0.12 * total;
      if (!(cocok > 0)) continue;
    }
    const double skor = cocok / total;
    if (!(skor >= 0.35)) continue;
    KandidatAhsp c;
    c.skor = skor;
    c.satuan_cocok = !e.satuan.empty() && e.satuan == satuan_q;
    const std::size_t kurang = std::min<std::size_t>(kata.size() - utama_[i], 99);
    c.peringkat = static_cast<uint8_t>(kurang + (bongkar_tak(e.tanda, tq) ? 100 : 0));
    c.indeks = i;
    kandidat.push_back(c);
  }
  // The order is total (library position last): the order the candidates
  // were found in does not matter, and the first n of a partial sort are
  // the first n of the whole sort (a common word can leave many
  // candidates for the four shown).
  const std::size_t m = std::min(n, kandidat.size());
  std::partial_sort(kandidat.begin(), kandidat.begin() + static_cast<std::ptrdiff_t>(m), kandidat.end(),
                    kandidat_dulu);
  kandidat.resize(m);
  return susun_usul_ahsp(kandidat, pustaka_, n);
}

std::vector<UsulAhsp> usul_ahsp(std::string_view uraian, std::string_view satuan, const Pustaka& pustaka,
                                std::size_t n) {
  return PencocokAhsp(pustaka).usul(uraian, satuan, n);
}

KenaKata hitung_kena(std::span<const KataCari> kata, std::string_view kode, std::string_view e) {
  KenaKata h;
  std::string kode_kecil;
  bool kode_siap = false;
  for (const auto& k : kata) {
    bool kena = kelompok_kena(k, e);
    if (!kena) {
      const bool mirip_kode =
          !k.kata.empty() && (memuat(k.kata, ".") || std::all_of(k.kata.begin(), k.kata.end(), [](char c) {
                                return c >= '0' && c <= '9';
                              }));
      if (mirip_kode) {
        if (!kode_siap) {
          kode_kecil = huruf_kecil(kode);
          kode_siap = true;
        }
        kena = std::string_view(kode_kecil).starts_with(k.kata);
      }
    }
    if (kena) ++h.kena;
  }
  h.semua = !kata.empty() && h.kena == kata.size();
  return h;
}

uint8_t peringkat_cari(std::span<const KataCari> kata, std::string_view e, std::string_view q) {
  std::size_t kurang = std::min<std::size_t>(kata.size() - hitung_kata_utama(kata, e), 99);
  return static_cast<uint8_t>(kurang + (beda_keterangan(e, q) ? 50 : 0) + (bongkar_tak_diminta(e, q) ? 100 : 0));
}

std::vector<KandidatCari> kandidat_cari_ahsp(const Pustaka& pustaka, std::span<const KataCari> kata,
                                             std::string_view q) {
  std::vector<KandidatCari> hasil;
  for (std::size_t i = 0; i < pustaka.ahsp.size() && i < pustaka.uraian_normal.size(); ++i) {
    auto h = hitung_kena(kata, pustaka.ahsp[i].kode, pustaka.uraian_normal[i]);
    if (h.kena + 1 >= kata.size())
      hasil.push_back({h.kena, peringkat_cari(kata, pustaka.uraian_normal[i], q), i});
  }
  return hasil;
}

}  // namespace kestrova
