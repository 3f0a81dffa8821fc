// Matching a work description against a sector library's entries: search words, grades, the weighted score.
#include "inti/src/pustaka/cocok.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>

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
    // The reinforcement as committees name it: the library says
    // "penulangan" and the steel's grade.
    {"besi beton", {"penulangan", "tulangan", "besi beton", "bjt"}},
    {"penulangan", {"penulangan", "tulangan"}},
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
    // "Psg." and "pasang" install: the analyses say "pemasangan".
    {"psg", {"masang", "pasang"}},
    {"pasang", {"masang", "pasang"}},
    // A slab is a "plat" or "pelat" lantai in a BoQ, a slab in the
    // reinforcement analyses.
    {"plat", {"plat", "pelat", "slab"}},
    {"pelat", {"pelat", "plat", "slab"}},
    {"dinding", {"dinding", "tembok"}},
    {"tembok", {"tembok", "dinding"}},
    {"plesteran", {"plester"}},
    {"bata", {"bata"}},
    {"hebel", {"ringan", "hebel", "aac"}},
    {"bataringan", {"ringan"}},
};

// The kind of work a text names by its verb or its work noun: painting,
// demolition, compaction, excavation, fill, carting, reinforcement, road
// paving; installing and making name no kind of their own (most analyses
// begin with them, a BoQ line mostly leaves them out).
enum KelasKerja : uint8_t {
  TANPA_KELAS, PASANG, BUAT, CAT, BONGKAR, PADAT, GALI, URUG, ANGKUT, TULANG, JALAN, SALURAN
};
// The works of a road or a drain, wherever the text names them: a
// building's concrete is not a road's pavement nor a culvert's base.
constexpr uint32_t KELAS_RANAH = (uint32_t{1} << JALAN) | (uint32_t{1} << SALURAN);

struct KataKelas {
  std::string_view kata;
  KelasKerja kelas;
};

constexpr KataKelas KATA_KELAS[] = {
    {"pemasangan", PASANG}, {"memasang", PASANG},     {"pasang", PASANG},       {"pembuatan", BUAT},
    {"membuat", BUAT},      {"cat", CAT},             {"pengecatan", CAT},      {"dicat", CAT},
    {"mengecat", CAT},      {"pelaburan", CAT},       {"pelituran", CAT},       {"pelitur", CAT},
    {"vernis", CAT},        {"bongkar", BONGKAR},     {"pembongkaran", BONGKAR}, {"membongkar", BONGKAR},
    {"bongkaran", BONGKAR}, {"pemadatan", PADAT},     {"dipadatkan", PADAT},    {"memadatkan", PADAT},
    {"gali", GALI},         {"galian", GALI},         {"penggalian", GALI},     {"menggali", GALI},
    {"urug", URUG},         {"urugan", URUG},         {"uruk", URUG},           {"urukan", URUG},
    {"timbun", URUG},       {"timbunan", URUG},       {"menimbun", URUG},       {"pengurugan", URUG},
    {"angkut", ANGKUT},     {"mengangkut", ANGKUT},   {"pengangkutan", ANGKUT}, {"tulangan", TULANG},
    {"penulangan", TULANG}, {"pembesian", TULANG},    {"besi beton", TULANG},   {"wiremesh", TULANG},
    {"perkerasan", JALAN},  {"jalan", JALAN},         {"paving", JALAN},        {"saluran", SALURAN},
    {"culvert", SALURAN},   {"ditch", SALURAN}};

bool kelas_netral(uint8_t k) { return k == PASANG || k == BUAT; }

bool memuat(std::string_view teks, std::string_view bagian) { return teks.find(bagian) != std::string_view::npos; }

bool digit(char c) { return c >= '0' && c <= '9'; }

// A number's digit or its decimal sign at place i of the text (a "," or
// "." only between digits).
bool bagian_angka(std::string_view t, std::size_t i) {
  if (digit(t[i])) return true;
  return (t[i] == ',' || t[i] == '.') && i > 0 && i + 1 < t.size() && digit(t[i - 1]) && digit(t[i + 1]);
}

}  // namespace

bool kena_teks(std::string_view teks, std::string_view g, bool angka_utuh) {
  if (g.empty()) return false;
  const bool angka_awal = angka_utuh && digit(g.front()), angka_akhir = angka_utuh && digit(g.back());
  const bool tanpa = g.starts_with("tanpa ");
  for (std::size_t pos = teks.find(g); pos != std::string_view::npos; pos = teks.find(g, pos + 1)) {
    const std::size_t akhir = pos + g.size();
    // "10" is not in "100" nor in "7,5".
    if (angka_awal && pos > 0 && bagian_angka(teks, pos - 1)) continue;
    if (angka_akhir && akhir < teks.size() && bagian_angka(teks, akhir)) continue;
    if (!tanpa) {
      // A word said after "tanpa" is what the work goes without.
      const auto awal_kata = teks.rfind(' ', pos);
      const std::size_t a = awal_kata == std::string_view::npos ? 0 : awal_kata + 1;
      if (a >= 6 && teks.substr(a - 6, 6) == "tanpa ") continue;
    }
    return true;
  }
  return false;
}

namespace {

// The search finds a number's digits inside a longer one, as typed; the
// matching of a description does not (angka_utuh).
bool kelompok_kena(const KataCari& k, std::string_view teks, bool angka_utuh = true) {
  for (const auto& g : k.kelompok)
    if (kena_teks(teks, g, angka_utuh)) return true;
  return false;
}

std::size_t kata_utama_kena(std::span<const KataCari> kata, std::string_view e, bool angka_utuh) {
  std::size_t n = 0;
  for (const auto& k : kata)
    if (!k.kelompok.empty() && kena_teks(e, k.kelompok.front(), angka_utuh)) ++n;
  return n;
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


// A word of letters with a point or comma after it ("pek.", "psg.",
// "tanah,") as the word itself; a code ("2.2.") or a number keeps it.
std::string_view tanpa_tanda_akhir(std::string_view kata) {
  std::size_t n = kata.size();
  while (n > 0 && (kata[n - 1] == '.' || kata[n - 1] == ',')) --n;
  if (n == kata.size() || n == 0) return kata;
  for (std::size_t i = 0; i < n; ++i)
    if (digit(kata[i]) || kata[i] == '.' || kata[i] == ',') return kata;
  return kata.substr(0, n);
}


uint8_t kelas_kata(std::string_view kata) {
  kata = tanpa_tanda_akhir(kata);
  for (const auto& k : KATA_KELAS)
    if (kata == k.kata) return k.kelas;
  return TANPA_KELAS;
}

}  // namespace

std::optional<KataCari> kata_penting(std::string_view kata) {
  kata = tanpa_tanda_akhir(kata);
  // "t = 10 cm" is normalised "t10": the thickness, whose number is what
  // an analysis names ("tebal 10 cm").
  if (kata.size() > 1 && kata[0] == 't' && digit(kata[1]) && std::all_of(kata.begin() + 1, kata.end(), [](char c) {
        return digit(c) || c == ',' || c == '.';
      }))
    kata.remove_prefix(1);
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

namespace {

// A short word and a size that normalising joined ("kelas ii 6 x 15" is
// "ii6x15", "KM 20 x 20" "km20x20"): where the size begins, or 0.
std::size_t kata_dan_ukuran(std::string_view w) {
  std::size_t r = 0;
  while (r < w.size() && r < 2 && w[r] >= 'a' && w[r] <= 'z') ++r;
  if (r == 0 || r == w.size() || !digit(w[r]) || w.find('x', r) == std::string_view::npos) return 0;
  return r;
}

}  // namespace

std::vector<std::string> potong_kata(std::string_view teks) {
  const auto w = pisah_spasi(teks);
  std::vector<std::string> hasil;
  hasil.reserve(w.size());
  for (std::size_t i = 0; i < w.size(); ++i) {
    const auto a = tanpa_tanda_akhir(w[i]);
    // "tanpa pemadatan" is asked as a whole: not a compaction.
    if (i + 1 < w.size() && (a == "tanpa" || (a == "besi" && tanpa_tanda_akhir(w[i + 1]) == "beton"))) {
      hasil.push_back(std::string(a) + ' ' + std::string(tanpa_tanda_akhir(w[i + 1])));
      ++i;
    } else if (auto r = kata_dan_ukuran(w[i])) {
      hasil.emplace_back(w[i].substr(0, r));
      hasil.emplace_back(w[i].substr(r));
    } else {
      hasil.emplace_back(w[i]);
    }
  }
  return hasil;
}

std::vector<KataCari> kata_cari(std::string_view teks) {
  std::vector<KataCari> hasil;
  for (const auto& w : potong_kata(teks))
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

std::size_t mutu_k_terdekat(double x, std::span<const double> mutu) {
  const double sasaran = x * 0.083;
  std::size_t pilih = 0;
  for (std::size_t i = 0; i < mutu.size(); ++i)
    if (std::fabs(mutu[i] - sasaran) < std::fabs(mutu[pilih] - sasaran)) pilih = i;
  return pilih;
}

std::string mutu_k_ke_fc(std::string_view kata, std::span<const double> mutu) {
  const auto x = mutu.empty() ? std::nullopt : angka_mutu_k(kata);
  if (!x) return std::string(kata);
  return "fc" + angka_koma(mutu[mutu_k_terdekat(*x, mutu)]);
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
struct JenisKerja {
  uint8_t kepala = TANPA_KELAS;  // the kind its first kind word names
  uint8_t khusus = TANPA_KELAS;  // the first kind that is not installing or making
  uint32_t ada = 0;              // every kind it names (a bit each)
};

JenisKerja jenis_kerja(std::string_view teks) {
  JenisKerja j;
  for (const auto& w : potong_kata(teks)) {
    const uint8_t k = kelas_kata(w);
    if (k == TANPA_KELAS) continue;
    j.ada |= uint32_t{1} << k;
    if (j.kepala == TANPA_KELAS) j.kepala = k;
    if (j.khusus == TANPA_KELAS && !kelas_netral(k)) j.khusus = k;
  }
  return j;
}

// The entry prices another kind of work than the description asks: it
// lacks the kind the description names first, begins with another (an
// installation where a painting is asked), or is of a kind the
// description does not name at all.
bool jenis_lain(const JenisKerja& e, const JenisKerja& q) {
  if (e.ada & KELAS_RANAH & ~q.ada) return true;
  if (q.khusus != TANPA_KELAS) {
    if (!(e.ada & (uint32_t{1} << q.khusus))) return true;
    if (e.kepala != TANPA_KELAS && e.kepala != q.khusus) return true;
  }
  return e.kepala != TANPA_KELAS && !kelas_netral(e.kepala) && !(q.ada & (uint32_t{1} << e.kepala));
}

// The words of letters only, stop words aside: what an entry says.
uint32_t panjang_entri(std::span<const std::string_view> kata) {
  uint32_t n = 0;
  for (auto w : kata) {
    w = tanpa_tanda_akhir(w);
    if (std::any_of(w.begin(), w.end(), [](char c) { return digit(c) || c == '.' || c == ','; })) continue;
    if (std::find(std::begin(KATA_HENTI), std::end(KATA_HENTI), w) != std::end(KATA_HENTI)) continue;
    ++n;
  }
  return n;
}

struct TandaEntri {
  bool setiap_tambah, tebal_1_batu, mekanis, bongkar;
  bool tanah_berat;  // a rocky, hard or fertile ground: the plain ground is meant unless named
  JenisKerja jenis;
  uint32_t panjang;  // its words
  // The words the entry says it is without ("tanpa pemadatan"): a search
  // that asks for one of them, not saying "tanpa", asks for another entry.
  std::vector<std::string> tanpa;
};
struct TandaCari {
  bool tambah, satu_batu, mekanis, minta_bongkar, tanpa, tanah_berat;
  JenisKerja jenis;
  std::string_view teks;  // the search text, alive while the pair is compared
};

// The published buildings annex begins its demolitions with the bare verb
// ("Bongkar 1 m3 pasangan bata merah …") as often as with the noun.
constexpr std::string_view AWAL_BONGKAR[] = {"pembongkaran", "pengikisan", "pencucian", "mengangkut",
                                             "menaikkan",    "membongkar", "bongkar"};

// `lengkap`: with the kind of work and the length, which the scoring
// reads and the search's qualifier tests do not.
TandaEntri tanda_entri(std::string_view e, bool lengkap = false) {
  auto kata = pisah_spasi(e);
  TandaEntri t{memuat(e, "setiap tambah"),
               memuat(e, "tebal 1 batu"),
               memuat(e, "mekanis"),
               false,
               memuat(e, "tanah berbatu") || memuat(e, "cadas") || memuat(e, "tanah keras") ||
                   memuat(e, "tanah subur"),
               lengkap ? jenis_kerja(e) : JenisKerja{},
               lengkap ? panjang_entri(kata) : 0,
               {}};
  if (!kata.empty())
    for (auto a : AWAL_BONGKAR)
      if (kata[0] == a) t.bongkar = true;
  for (std::size_t i = 0; i + 1 < kata.size(); ++i)
    if (kata[i] == "tanpa") t.tanpa.emplace_back(kata[i + 1]);
  return t;
}

TandaCari tanda_cari(std::string_view q, bool lengkap = false) {
  TandaCari t{memuat(q, "tambah"),
              memuat(q, "1 batu") || memuat(q, "satu batu"),
              memuat(q, "mekanis") || memuat(q, "alat"),
              memuat(q, "bongkar"),
              memuat(q, "tanpa"),
              memuat(q, "batu") || memuat(q, "cadas") || memuat(q, "keras") || memuat(q, "subur"),
              lengkap ? jenis_kerja(q) : JenisKerja{},
              q};
  for (auto a : AWAL_BONGKAR)
    if (memuat(q, a.substr(0, 6))) t.minta_bongkar = true;
  return t;
}

bool beda(const TandaEntri& e, const TandaCari& q) {
  if ((e.setiap_tambah && !q.tambah) || (e.tebal_1_batu && !q.satu_batu) || (e.mekanis && !q.mekanis) ||
      (e.tanah_berat && !q.tanah_berat))
    return true;
  if (q.tanpa) return false;
  for (const auto& w : e.tanpa)
    if (memuat(q.teks, w)) return true;
  return false;
}

bool bongkar_tak(const TandaEntri& e, const TandaCari& q) { return e.bongkar && !q.minta_bongkar; }

// A candidate's least score, and what it loses for being another kind of
// work: below the least score of any entry that shares at most the
// description's other words.
constexpr double SKOR_MIN = 0.35;
constexpr double PENALTI_JENIS_LAIN = 0.4;

// An entry of the kind of work the description names, in its unit, is a
// candidate whatever its score: where the description's other words
// (where the work is, "pondasi telapak") are in no analysis of that kind,
// the analyses of the kind are what the estimator picks from.
bool keluarga(bool lain, bool kena_jenis, const TandaCari& q) {
  return kena_jenis && !lain && q.jenis.khusus != TANPA_KELAS;
}

}  // namespace

bool beda_keterangan(std::string_view e, std::string_view q) { return beda(tanda_entri(e), tanda_cari(q)); }

bool bongkar_tak_diminta(std::string_view e, std::string_view q) {
  return bongkar_tak(tanda_entri(e), tanda_cari(q));
}

std::size_t hitung_kata_utama(std::span<const KataCari> kata, std::string_view e) {
  return kata_utama_kena(kata, e, true);
}

bool satuan_setara(std::string_view a, std::string_view b) {
  auto x = normalisasi_satuan(a);
  return !x.empty() && x == normalisasi_satuan(b);
}

std::optional<KandidatAhsp> skor_dari_cocok(const EntriPustaka& entri, std::string_view e, std::size_t indeks,
                                            std::span<const KataCari> kata, double cocok, double total,
                                            std::string_view q, std::string_view satuan, bool kena_jenis) {
  if (!(cocok > 0)) return std::nullopt;
  const TandaEntri te = tanda_entri(e, true);
  const TandaCari tq = tanda_cari(q, true);
  if (beda(te, tq)) {
    cocok -= 0.12 * total;
    if (!(cocok > 0)) return std::nullopt;
  }
  const bool lain = jenis_lain(te.jenis, tq.jenis);
  if (lain) {
    cocok -= PENALTI_JENIS_LAIN * total;
    if (!(cocok > 0)) return std::nullopt;
  }
  const double skor = cocok / total;
  const bool satuan_cocok = satuan_setara(entri.satuan, satuan);
  if (!(skor >= SKOR_MIN) && !(satuan_cocok && keluarga(lain, kena_jenis, tq))) return std::nullopt;
  KandidatAhsp k;
  k.skor = skor;
  k.satuan_cocok = satuan_cocok;
  k.lain_jenis = lain;
  k.panjang = te.panjang;
  std::size_t kurang = std::min<std::size_t>(kata.size() - hitung_kata_utama(kata, e), 99);
  k.peringkat = static_cast<uint8_t>(kurang + (bongkar_tak(te, tq) ? 100 : 0));
  k.indeks = indeks;
  return k;
}

std::optional<KandidatAhsp> skor_kandidat_ahsp(const EntriPustaka& entri, std::string_view e, std::size_t indeks,
                                               std::span<const KataCari> kata, std::span<const double> bobot,
                                               double total, std::string_view q, std::string_view satuan) {
  double cocok = 0;
  const uint8_t kelas_q = tanda_cari(q, true).jenis.khusus;
  bool kena_jenis = false;
  for (std::size_t j = 0; j < kata.size() && j < bobot.size(); ++j)
    if (kelompok_kena(kata[j], e)) {
      cocok += bobot[j];
      if (kelas_q != TANPA_KELAS && bobot[j] > 0 && kelas_kata(kata[j].kata) == kelas_q) kena_jenis = true;
    }
  return skor_dari_cocok(entri, e, indeks, kata, cocok, total, q, satuan, kena_jenis);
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
  // Of two entries the same words hit, the one that says less besides
  // ("atap genteng beton" before "rangka atap genteng beton, kayu kelas ii").
  if (a.panjang != b.panjang) return a.panjang < b.panjang;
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

namespace {

// A score as the whole percent shown.
uint32_t cocok_persen(double skor) {
  double c = std::round(skor * 100);
  return c <= 0 ? 0u : c >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(c);
}

}  // namespace

std::vector<UsulAhsp> susun_usul_ahsp(std::span<const KandidatAhsp> kandidat, const Pustaka& pustaka,
                                      std::size_t n) {
  std::vector<UsulAhsp> hasil;
  for (const auto& k : kandidat) {
    if (hasil.size() >= n) break;
    if (k.indeks >= pustaka.ahsp.size()) continue;
    const auto& e = pustaka.ahsp[k.indeks];
    hasil.push_back({e.kode, e.uraian, e.satuan, cocok_persen(k.skor), k.lain_jenis, k.satuan_cocok});
  }
  return hasil;
}

// What the scoring reads of one library entry.
struct EntriIndeks {
  TandaEntri tanda;
  bool tanpa;  // its text says "tanpa": a hit in it is checked word by word
  uint32_t satuan;  // its normalised unit's number in IndeksPustaka::nomor_satuan; 0 when empty
};

struct IndeksPustaka {
  // What the index was made from: the normalised texts and the entries'
  // units. A library whose texts or units differ gets an index of its own.
  std::vector<std::string> teks;
  std::vector<std::string> satuan;
  std::vector<EntriIndeks> entri;  // one per entry that has a text
  // The entries' normalised units, numbered from 1: a unit is compared
  // once per description, not once per candidate.
  std::unordered_map<std::string, uint32_t> nomor_satuan;
  // The distinct blank-separated words of the texts, each followed by a
  // NUL, and where each begins (one more at the end). A search word
  // without blank or NUL is in a text exactly when it is in one of the
  // text's words.
  std::string kata;
  std::vector<uint32_t> awal;
  std::vector<std::vector<uint32_t>> pemuat;  // per word, the texts holding it, ascending
  // The description words that matchers have met, shared by every matcher
  // of the library (every sheet, every later check, every thread): made
  // outside the lock by the first matcher that needs one, never changed
  // after. At most KATA_DISIMPAN, so that the words of every BoQ ever
  // checked do not pile up; past that a matcher keeps its own.
  static constexpr std::size_t KATA_DISIMPAN = 20000;
  mutable std::mutex kunci_kata;
  mutable std::unordered_map<std::string, std::unique_ptr<const KenaKataCari>, HashTeks, std::equal_to<>> kata_dikenal;
};

namespace {

constexpr char PEMISAH_KATA = '\0';

bool indeks_berlaku(const IndeksPustaka& x, const Pustaka& p) {
  const std::size_t batas = std::min(p.ahsp.size(), p.uraian_normal.size());
  if (x.teks.size() != p.uraian_normal.size() || x.satuan.size() != batas) return false;
  for (std::size_t i = 0; i < batas; ++i)
    if (x.satuan[i] != p.ahsp[i].satuan) return false;
  return std::equal(x.teks.begin(), x.teks.end(), p.uraian_normal.begin());
}

std::shared_ptr<const IndeksPustaka> buat_indeks(const Pustaka& p) {
  auto x = std::make_shared<IndeksPustaka>();
  x->teks = p.uraian_normal;
  const std::size_t batas = std::min(p.ahsp.size(), p.uraian_normal.size());
  x->satuan.reserve(batas);
  x->entri.reserve(batas);
  for (std::size_t i = 0; i < batas; ++i) {
    x->satuan.push_back(p.ahsp[i].satuan);
    std::string satuan = normalisasi_satuan(p.ahsp[i].satuan);
    uint32_t nomor = 0;
    if (!satuan.empty())
      nomor = x->nomor_satuan.try_emplace(std::move(satuan), static_cast<uint32_t>(x->nomor_satuan.size() + 1))
                  .first->second;
    x->entri.push_back({tanda_entri(p.uraian_normal[i], true), memuat(p.uraian_normal[i], "tanpa "), nomor});
  }
  std::unordered_map<std::string_view, uint32_t> nomor;
  for (std::size_t i = 0; i < x->teks.size(); ++i)
    for (auto w : pisah_blank(x->teks[i])) {
      auto [it, baru] = nomor.try_emplace(w, static_cast<uint32_t>(x->pemuat.size()));
      if (baru) x->pemuat.emplace_back();
      auto& v = x->pemuat[it->second];
      if (v.empty() || v.back() != i) v.push_back(static_cast<uint32_t>(i));
    }
  std::vector<std::string_view> urut(nomor.size());
  for (const auto& [w, k] : nomor) urut[k] = w;
  for (auto w : urut) {
    x->awal.push_back(static_cast<uint32_t>(x->kata.size()));
    x->kata.append(w);
    x->kata += PEMISAH_KATA;
  }
  x->awal.push_back(static_cast<uint32_t>(x->kata.size()));
  return x;
}

// The libraries' indexes, by address, the latest first: a handful of
// libraries are in use in a process (the built-in ones), but a library
// freed and another made at its address must not inherit its index, hence
// the content check on every use.
constexpr std::size_t INDEKS_DISIMPAN = 8;
std::mutex kunci_indeks;
std::vector<std::pair<const Pustaka*, std::shared_ptr<const IndeksPustaka>>> indeks_disimpan;

std::shared_ptr<const IndeksPustaka> indeks_pustaka(const Pustaka& p) {
  std::shared_ptr<const IndeksPustaka> ada;
  {
    std::lock_guard<std::mutex> g(kunci_indeks);
    for (const auto& [alamat, x] : indeks_disimpan)
      if (alamat == &p) ada = x;
  }
  // Compared outside the lock: the index never changes once made, and the
  // library is only read.
  if (ada && indeks_berlaku(*ada, p)) return ada;
  auto baru = buat_indeks(p);
  std::lock_guard<std::mutex> g(kunci_indeks);
  std::erase_if(indeks_disimpan, [&](const auto& e) { return e.first == &p; });
  indeks_disimpan.insert(indeks_disimpan.begin(), {&p, baru});
  if (indeks_disimpan.size() > INDEKS_DISIMPAN) indeks_disimpan.pop_back();
  return baru;
}

}  // namespace

PencocokAhsp::PencocokAhsp(const Pustaka& pustaka)
    : pustaka_(pustaka),
      indeks_(indeks_pustaka(pustaka)),
      mutu_(mutu_fc_pustaka(pustaka)),
      tanda_(pustaka.uraian_normal.size(), 0) {}

PencocokAhsp::~PencocokAhsp() = default;

const std::vector<uint32_t>& PencocokAhsp::pemuat(const std::string& kata) {
  auto [it, baru] = pemuat_.try_emplace(kata);
  if (!baru) return it->second;
  auto& hasil = it->second;
  const IndeksPustaka& x = *indeks_;
  if (kata.empty() || kata.find(' ') != std::string::npos || kata.find(PEMISAH_KATA) != std::string::npos) {
    // Across words (a synonym of two words): the texts themselves.
    for (std::size_t i = 0; i < x.teks.size(); ++i)
      if (memuat(x.teks[i], kata)) hasil.push_back(static_cast<uint32_t>(i));
    return hasil;
  }
  const std::string_view semua(x.kata);
  std::size_t kata_hit = 0;
  for (std::size_t pos = semua.find(kata); pos != std::string_view::npos;) {
    // The word the hit lies in; the search goes on from the next word.
    const auto k = static_cast<std::size_t>(std::upper_bound(x.awal.begin(), x.awal.end(), pos) - x.awal.begin()) - 1;
    const auto& v = x.pemuat[k];
    hasil.insert(hasil.end(), v.begin(), v.end());
    ++kata_hit;
    pos = semua.find(kata, x.awal[k + 1]);
  }
  // A text holding two of the words hit is listed twice.
  if (kata_hit > 1) {
    std::sort(hasil.begin(), hasil.end());
    hasil.erase(std::unique(hasil.begin(), hasil.end()), hasil.end());
  }
  return hasil;
}

const KenaKataCari& PencocokAhsp::kena_kata(std::string_view w) {
  if (auto it = kena_kata_.find(w); it != kena_kata_.end()) return *it->second;
  const IndeksPustaka& x = *indeks_;
  {
    std::lock_guard<std::mutex> g(x.kunci_kata);
    if (auto it = x.kata_dikenal.find(w); it != x.kata_dikenal.end())
      return *kena_kata_.emplace(std::string(w), it->second.get()).first->second;
  }
  auto baru = std::make_unique<KenaKataCari>();
  isi_kena_kata(w, *baru);
  const KenaKataCari* h = baru.get();
  {
    std::lock_guard<std::mutex> g(x.kunci_kata);
    if (auto it = x.kata_dikenal.find(w); it != x.kata_dikenal.end()) {
      h = it->second.get();  // another matcher made it meanwhile: the same
    } else if (x.kata_dikenal.size() < IndeksPustaka::KATA_DISIMPAN) {
      x.kata_dikenal.emplace(std::string(w), std::move(baru));
    } else {
      kena_sendiri_.push_back(std::move(baru));
    }
  }
  return *kena_kata_.emplace(std::string(w), h).first->second;
}

void PencocokAhsp::isi_kena_kata(std::string_view w, KenaKataCari& h) {
  h.kelas = kelas_kata(w);
  const auto penting = kata_penting(w);
  if (!penting) {
    h.henti = true;
    return;
  }
  const KataCari& k = *penting;
  // A text counts once per search word however many of its group it holds.
  ++giliran_;
  if (giliran_ == 0) {  // wrapped: no mark of an earlier word may stand
    std::fill(tanda_.begin(), tanda_.end(), 0);
    giliran_ = 1;
  }
  const IndeksPustaka& x = *indeks_;
  // The word index finds a group word inside any word; a number inside a
  // longer one, or a word after "tanpa", is no hit (kena_teks).
  auto kena = [&](uint32_t i, std::string_view g) {
    const bool periksa = digit(g.front()) || digit(g.back()) || (i < x.entri.size() && x.entri[i].tanpa);
    return !periksa || kena_teks(x.teks[i], g, true);
  };
  for (const auto& g : k.kelompok)
    for (uint32_t i : pemuat(g))
      if (tanda_[i] != giliran_ && kena(i, g)) {
        tanda_[i] = giliran_;
        h.teks.push_back(i);
      }
  if (h.teks.empty()) return;
  const double jumlah_teks = static_cast<double>(pustaka_.uraian_normal.size());
  h.bobot = std::log((jumlah_teks + 1) / (static_cast<double>(h.teks.size()) + 1)) + 0.1;
  const std::size_t kata_bit = (pustaka_.uraian_normal.size() + 63) / 64;
  h.bit.assign(kata_bit, 0);
  h.bit_utama.assign(kata_bit, 0);
  for (uint32_t i : h.teks) h.bit[i / 64] |= uint64_t{1} << (i % 64);
  // The texts holding the main word are among those hit.
  for (uint32_t i : pemuat(k.kelompok.front()))
    if (kena(i, k.kelompok.front())) h.bit_utama[i / 64] |= uint64_t{1} << (i % 64);
}

uint32_t PencocokAhsp::nomor_satuan(std::string_view satuan) {
  // A sheet has a handful of units: each is normalised and looked up once.
  if (auto it = satuan_baris_.find(satuan); it != satuan_baris_.end()) return it->second;
  uint32_t nomor = UINT32_MAX;
  if (auto it = indeks_->nomor_satuan.find(normalisasi_satuan(satuan)); it != indeks_->nomor_satuan.end())
    nomor = it->second;
  satuan_baris_.emplace(std::string(satuan), nomor);
  return nomor;
}

std::vector<UsulAhsp> PencocokAhsp::usul(std::string_view uraian, std::string_view satuan, std::size_t n) {
  const auto u = usulkan(uraian, satuan, n);
  return {u.begin(), u.end()};
}

std::span<const UsulAhsp> PencocokAhsp::usulkan(std::string_view uraian, std::string_view satuan, std::size_t n) {
  // The row's unit as the number of the same library unit (none: no entry
  // has it, or it is empty, so no entry's unit matches): the answer
  // depends on the unit through that number alone.
  const uint32_t satuan_q = nomor_satuan(satuan);
  // The description's bytes and then the number's four: no two pairs make
  // the same key.
  kunci_ingat_.assign(uraian);
  kunci_ingat_.append(reinterpret_cast<const char*>(&satuan_q), sizeof satuan_q);
  if (auto it = ingat_.find(kunci_ingat_); it != ingat_.end() && it->second.n == n) return dari_ingat(it->second.usul);
  const std::vector<UsulIngat>& baru = usulkan_baru(uraian, satuan_q, n);
  if (ingat_.size() < INGAT_MAKS) {
    JawabanIngat& j = ingat_[kunci_ingat_];
    j.n = n;
    j.usul = baru;
  }
  return dari_ingat(baru);
}

// As susun_usul_ahsp, into the texts of the previous description's
// suggestions: their room is reused, not allocated anew.
std::span<const UsulAhsp> PencocokAhsp::dari_ingat(std::span<const UsulIngat> usul) {
  if (usulan_.size() < usul.size()) usulan_.resize(usul.size());
  for (std::size_t j = 0; j < usul.size(); ++j) {
    const auto& e = pustaka_.ahsp[usul[j].indeks];
    UsulAhsp& u = usulan_[j];
    u.kode.assign(e.kode);
    u.uraian.assign(e.uraian);
    u.satuan.assign(e.satuan);
    u.cocok = usul[j].cocok;
    u.lain_jenis = usul[j].lain_jenis;
    u.satuan_sama = usul[j].satuan_sama;
  }
  return {usulan_.data(), usul.size()};
}

// The same weights, sums, scores and order as bobot_kata,
// kumpul_kandidat_ahsp and urutkan_kandidat_ahsp over the whole library: a
// text that no search word hits, or only words too light to reach the bar
// together, is never a candidate, so only the texts a heavier word hits
// are visited, and what a test reads of a library text is worked out once
// for it, in the library's index.
const std::vector<PencocokAhsp::UsulIngat>& PencocokAhsp::usulkan_baru(std::string_view uraian, uint32_t satuan_q,
                                                                      std::size_t n) {
  std::vector<UsulIngat>& hasil = usul_baru_;
  hasil.clear();
  // A normalised text is its words joined by single blanks, and a word
  // holds no space of any kind: ganti_mutu_k_teks gives it back unchanged
  // unless a word begins with "k", and its words are its blank-separated
  // pieces.
  std::string q = normalisasi_uraian(uraian);
  if (!mutu_.empty() && (q.starts_with('k') || q.find(" k") != std::string::npos)) q = ganti_mutu_k_teks(q, mutu_);
  // The search words of kata_cari(q), each looked up as written: the stop
  // words and the groups are those of kata_penting, worked out once per word.
  std::size_t jumlah_kata = 0;
  std::vector<const KenaKataCari*>& kena = kena_;
  kena.clear();
  double total = 0;
  // The kind of work from the words' kinds, kept with them (as
  // jenis_kerja reads them).
  TandaCari tq = tanda_cari(q);
  for (const auto& w : potong_kata(q)) {
    const KenaKataCari& h = kena_kata(w);
    if (h.kelas != TANPA_KELAS) {
      tq.jenis.ada |= uint32_t{1} << h.kelas;
      if (tq.jenis.kepala == TANPA_KELAS) tq.jenis.kepala = h.kelas;
      if (tq.jenis.khusus == TANPA_KELAS && !kelas_netral(h.kelas)) tq.jenis.khusus = h.kelas;
    }
    if (h.henti) continue;
    ++jumlah_kata;
    if (h.teks.empty()) continue;  // weight 0: adds nothing anywhere
    total += h.bobot;
    kena.push_back(&h);
  }
  if (jumlah_kata == 0 || !(total > 0)) return hasil;  // none
  // cocok / total >= 0.35 exactly when cocok >= bar: a correctly rounded
  // quotient never falls as the dividend grows, so the smallest dividend
  // that passes is found once per description instead of a division per
  // text.
  double bar = 0.35 * total;
  while (bar > 0 && bar / total >= 0.35) bar = std::nextafter(bar, 0.0);
  while (!(bar / total >= 0.35)) bar = std::nextafter(bar, INFINITY);
  // A text that only the lightest words hit, whose weights together stay
  // below the bar (with room for rounding), can pass on no account: only
  // the texts that a heavier word hits are visited, and a common word (in
  // much of the library, so light) is then read only as a bit of each of
  // those texts.
  std::vector<std::size_t>& ringan = urut_;
  ringan.resize(kena.size());
  for (std::size_t j = 0; j < kena.size(); ++j) ringan[j] = j;
  std::sort(ringan.begin(), ringan.end(), [&](std::size_t a, std::size_t b) { return kena[a]->bobot < kena[b]->bobot; });
  std::vector<uint8_t>& perlu = perlu_;
  perlu.assign(kena.size(), 1);
  double bawah = 0;
  // The texts of the kind of work the description names are visited
  // whatever their score (keluarga).
  const uint8_t kelas_q = tq.jenis.khusus;
  for (std::size_t j : ringan) {
    if (kelas_q != TANPA_KELAS && kena[j]->kelas == kelas_q) continue;
    if (!(bawah + kena[j]->bobot < bar * (1 - 1e-9))) break;
    bawah += kena[j]->bobot;
    perlu[j] = 0;
  }
  ++giliran_;
  if (giliran_ == 0) {  // wrapped: no mark of an earlier word may stand
    std::fill(tanda_.begin(), tanda_.end(), 0);
    giliran_ = 1;
  }
  std::vector<uint32_t>& teks = tersentuh_;
  teks.clear();
  for (std::size_t j = 0; j < kena.size(); ++j)
    if (perlu[j])
      for (uint32_t i : kena[j]->teks)
        if (tanda_[i] != giliran_) {
          tanda_[i] = giliran_;
          teks.push_back(i);
        }
  // Written by place into room for every text visited: a push per
  // candidate was a call of its own.
  std::vector<KandidatAhsp>& kandidat = kandidat_;
  if (kandidat.size() < teks.size()) kandidat.resize(teks.size());
  std::size_t jumlah_kandidat = 0;
  const std::size_t batas = std::min(pustaka_.ahsp.size(), pustaka_.uraian_normal.size());
  // The matched weight of each text visited, summed in word order as the
  // full scan sums it (adding 0 for a word that misses leaves a sum
  // unchanged), word by word over all the texts: the sums of different
  // texts do not wait for each other.
  std::vector<double>& jumlah = jumlah_;
  std::vector<uint32_t>& utama = utama_;
  jumlah.assign(teks.size(), 0.0);
  utama.assign(teks.size(), 0);
  const std::size_t jumlah_teks = teks.size();
  const uint32_t* const daftar = teks.data();
  double* const sum = jumlah.data();
  uint32_t* const sum_utama = utama.data();
  for (const KenaKataCari* h : kena) {
    const uint64_t* const bit = h->bit.data();
    const uint64_t* const bit_utama = h->bit_utama.data();
    // Chosen by the bit, not by a branch: whether a word hits a text is
    // a guess.
    const double pilih[2] = {0.0, h->bobot};
    for (std::size_t t = 0; t < jumlah_teks; ++t) {
      const uint32_t i = daftar[t];
      sum[t] += pilih[(bit[i / 64] >> (i % 64)) & 1];
      sum_utama[t] += static_cast<uint32_t>((bit_utama[i / 64] >> (i % 64)) & 1);
    }
  }
  for (std::size_t t = 0; t < teks.size(); ++t) {
    const uint32_t i = teks[t];
    if (i >= batas) continue;
    double cocok = jumlah[t];
    const EntriIndeks& e = indeks_->entri[i];
    const bool satuan_cocok = e.satuan == satuan_q;
    bool kena_jenis = false;
    if (kelas_q != TANPA_KELAS)
      for (const KenaKataCari* h : kena)
        if (h->kelas == kelas_q && ((h->bit[i / 64] >> (i % 64)) & 1)) kena_jenis = true;
    // The penalties only lower the score: below the bar without them,
    // below with them, unless the entry may be of the kind asked.
    if (!(cocok >= bar) && !(satuan_cocok && kena_jenis)) continue;
    if (!(cocok > 0)) continue;
    if (beda(e.tanda, tq)) {
      cocok -= 0.12 * total;
      if (!(cocok > 0)) continue;
    }
    const bool lain = jenis_lain(e.tanda.jenis, tq.jenis);
    if (lain) {
      cocok -= PENALTI_JENIS_LAIN * total;
      if (!(cocok > 0)) continue;
    }
    const double skor = cocok / total;
    if (!(skor >= SKOR_MIN) && !(satuan_cocok && keluarga(lain, kena_jenis, tq))) continue;
    KandidatAhsp c;
    c.skor = skor;
    c.satuan_cocok = satuan_cocok;
    c.lain_jenis = lain;
    c.panjang = e.tanda.panjang;
    const std::size_t kurang = std::min<std::size_t>(jumlah_kata - utama[t], 99);
    c.peringkat = static_cast<uint8_t>(kurang + (bongkar_tak(e.tanda, tq) ? 100 : 0));
    c.indeks = i;
    kandidat[jumlah_kandidat++] = c;
  }
  kandidat.resize(jumlah_kandidat);
  // The order is total (library position last): the order the candidates
  // were found in does not matter, and the first n of a partial sort are
  // the first n of the whole sort (a common word can leave many
  // candidates for the four shown).
  const std::size_t m = std::min(n, kandidat.size());
  std::partial_sort(kandidat.begin(), kandidat.begin() + static_cast<std::ptrdiff_t>(m), kandidat.end(),
                    [](const KandidatAhsp& a, const KandidatAhsp& b) { return kandidat_dulu(a, b); });
  for (std::size_t j = 0; j < m; ++j) {
    const auto& c = kandidat[j];
    if (c.indeks >= pustaka_.ahsp.size()) continue;
    hasil.push_back({static_cast<uint32_t>(c.indeks), cocok_persen(c.skor), c.lain_jenis, c.satuan_cocok});
  }
  return hasil;
}

std::vector<UsulAhsp> usul_ahsp(std::string_view uraian, std::string_view satuan, const Pustaka& pustaka,
                                std::size_t n) {
  return PencocokAhsp(pustaka).usul(uraian, satuan, n);
}

bool mirip_kode(std::string_view kata) {
  return !kata.empty() &&
         (memuat(kata, ".") || std::all_of(kata.begin(), kata.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

KenaKata hitung_kena(std::span<const KataCari> kata, std::string_view kode, std::string_view e) {
  KenaKata h;
  std::string kode_kecil;
  bool kode_siap = false;
  for (const auto& k : kata) {
    bool kena = kelompok_kena(k, e, false);
    if (!kena && mirip_kode(k.kata)) {
      if (!kode_siap) {
        kode_kecil = huruf_kecil(kode);
        kode_siap = true;
      }
      kena = std::string_view(kode_kecil).starts_with(k.kata);
    }
    if (kena) ++h.kena;
  }
  h.semua = !kata.empty() && h.kena == kata.size();
  return h;
}

uint8_t peringkat_cari(std::span<const KataCari> kata, std::string_view e, std::string_view q) {
  std::size_t kurang = std::min<std::size_t>(kata.size() - kata_utama_kena(kata, e, false), 99);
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
