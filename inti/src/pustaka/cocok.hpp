// Matching a work description against the entries of a sector library: the
// search words (stop words dropped, synonyms grouped), old K concrete grades
// rewritten to the library's f'c grades, the weighted score that suggests
// analyses for a description, and the word-hit test of the AHSP search.
// Every function is pure: texts and library entries in, new values out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "inti/src/pustaka/pustaka.hpp"

namespace kestrova {

// One meaningful word of a search text: the word as written and the words
// that count as a hit for it, its main word first.
struct KataCari {
  std::string kata;
  std::vector<std::string> kelompok;
};

// The pieces a normalised text is read in: its words, with "tanpa" and the
// word after it one piece ("tanpa pemadatan"), and so "besi beton".
std::vector<std::string> potong_kata(std::string_view teks);
// A group word `g` stands in a normalised text: as a substring, but not in
// the word after "tanpa" (unless it says "tanpa" itself), and with
// `angka_utuh` a number not inside a longer one ("10" is not in "100" nor
// in "7,5").
bool kena_teks(std::string_view teks, std::string_view g, bool angka_utuh);
// Nothing for a stop word, else the word with its synonym group (or alone).
// A trailing point or comma of a word of letters ("pek.") is dropped; "t"
// and a number ("t10", from "t = 10 cm") is the number.
std::optional<KataCari> kata_penting(std::string_view kata);
// The search words of a normalised text, in text order, repeats kept.
std::vector<KataCari> kata_cari(std::string_view teks);

// ---- concrete grades ---------------------------------------------------------

// "fc20" → 20, "fc14,5" → 14.5; nothing for any other word.
std::optional<double> baca_mutu_fc(std::string_view kata);
// The grades named in the library texts, ascending, each once.
std::vector<double> daftar_mutu_fc(std::span<const std::string> teks_pustaka);
// A K grade from 100 to 600 ("k225") as the nearest library grade ("fc20";
// of two equally near the lower); any other word, and every word when the
// library has no grades, unchanged.
std::string mutu_k_ke_fc(std::string_view kata, std::span<const double> mutu);
// The place in `mutu` (not empty) of the grade a K grade of `x` becomes.
std::size_t mutu_k_terdekat(double x, std::span<const double> mutu);
// Every word through mutu_k_ke_fc, joined by single blanks.
std::string ganti_mutu_k_teks(std::string_view teks, std::span<const double> mutu);

// ---- weighted score ----------------------------------------------------------

// One weight per search word: ln((N + 1) / (df + 1)) + 0.1, where df is the
// number of library texts holding a word of its group; 0 when df is 0.
std::vector<double> bobot_kata(std::span<const KataCari> kata, std::span<const std::string> teks_pustaka);
// The entry carries a qualifier that the search text does not ask for, or
// leaves out ("tanpa pemadatan") what the search asks for.
bool beda_keterangan(std::string_view teks_entri, std::string_view teks_cari);
// The entry is a demolition or removal work that the search does not ask for.
bool bongkar_tak_diminta(std::string_view teks_entri, std::string_view teks_cari);
// Search words whose main word occurs in the entry's text.
std::size_t hitung_kata_utama(std::span<const KataCari> kata, std::string_view teks_entri);
// Both units normalise to the same non-empty key.
bool satuan_setara(std::string_view a, std::string_view b);

struct KandidatAhsp {
  double skor = 0;
  bool satuan_cocok = false;
  uint8_t peringkat = 0;
  std::size_t indeks = 0;
  // The entry prices another kind of work than the description names
  // (painting asked, a door's making offered): scored lower, never chosen
  // on its own.
  bool lain_jenis = false;
  uint32_t panjang = 0;  // the words the entry says: of equals, the shorter first
};

// The score of an entry whose matched weight `cocok` is known (the sum of
// the weights of the search words that hit it, in word order);
// `kena_jenis`: a search word naming the description's kind of work hits it.
std::optional<KandidatAhsp> skor_dari_cocok(const EntriPustaka& entri, std::string_view teks_entri, std::size_t indeks,
                                            std::span<const KataCari> kata, double cocok, double total,
                                            std::string_view teks_cari, std::string_view satuan, bool kena_jenis);
std::optional<KandidatAhsp> skor_kandidat_ahsp(const EntriPustaka& entri, std::string_view teks_entri,
                                               std::size_t indeks, std::span<const KataCari> kata,
                                               std::span<const double> bobot, double total,
                                               std::string_view teks_cari, std::string_view satuan);
std::vector<KandidatAhsp> kumpul_kandidat_ahsp(const Pustaka& pustaka, std::span<const KataCari> kata,
                                               std::span<const double> bobot, double total,
                                               std::string_view teks_cari, std::string_view satuan);
// Higher score, then lower peringkat, then matching unit, then the shorter
// entry, then library order.
void urutkan_kandidat_ahsp(std::vector<KandidatAhsp>& kandidat);

struct UsulAhsp {
  std::string kode;
  std::string uraian;
  std::string satuan;
  uint32_t cocok = 0;  // score × 100
  bool lain_jenis = false;
  // Its unit is the description's (satuan_setara), as the matcher found
  // when it ordered the candidates.
  bool satuan_sama = false;
};
// {"kode", "uraian", "satuan", "cocok"} in that order.
nlohmann::ordered_json usul_json(const UsulAhsp& u);

// The first n ordered candidates as suggestions.
std::vector<UsulAhsp> susun_usul_ahsp(std::span<const KandidatAhsp> kandidat, const Pustaka& pustaka,
                                      std::size_t n);
// What the matcher reads of a library's texts, worked out once per library
// content and shared by every matcher of it (every sheet, every later
// check, every thread): its words with the texts that hold them, and what
// the scoring tests of each entry. Kept beside a copy of what it was made
// from, so that a library changed since (or another one at the same
// address) is never answered from it.
struct IndeksPustaka;

// A word of a normalised description as the matcher reads it: a stop word,
// or the texts it hits as a search word (a word of its group in them; as
// positions and as one bit per library text), the texts holding its main
// word (bits), and its weight. Worked out once per word and library and
// kept in the library's index, unchanged from then on.
struct KenaKataCari {
  bool henti = false;
  std::vector<uint32_t> teks;
  std::vector<uint64_t> bit, bit_utama;
  double bobot = 0;
  uint8_t kelas = 0;  // the kind of work the word names, if any
};

// A hash of texts that looks up a std::string key by std::string_view.
struct HashTeks {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The suggestion chain for many descriptions against one library. Which
// library texts hold a search word is found from the library's word index
// (its distinct words, a fraction of its texts' length) once per word and
// library and kept in the index, so each description costs its words' hits
// instead of a scan of the whole library per word: a BoQ of thousands of
// lines shares a few hundred words, and later checks share them too. One
// matcher serves one thread; matchers of the same library may run on
// several. The library must outlive it and not change while it is used.
class PencocokAhsp {
 public:
  explicit PencocokAhsp(const Pustaka& pustaka);
  ~PencocokAhsp();
  std::vector<UsulAhsp> usul(std::string_view uraian, std::string_view satuan, std::size_t n);
  // The same suggestions, kept by the matcher: valid until its next call.
  std::span<const UsulAhsp> usulkan(std::string_view uraian, std::string_view satuan, std::size_t n);

 private:
  // The positions, ascending, of the library texts that hold `kata`.
  const std::vector<uint32_t>& pemuat(const std::string& kata);
  const KenaKataCari& kena_kata(std::string_view kata);
  void isi_kena_kata(std::string_view kata, KenaKataCari& h);
  // Made here when the library's index keeps no more words.
  std::vector<std::unique_ptr<KenaKataCari>> kena_sendiri_;

  // A row's unit as the number of the same normalised library unit
  // (IndeksPustaka::nomor_satuan); UINT32_MAX when no entry has it or it is
  // empty, so that no entry's unit matches.
  uint32_t nomor_satuan(std::string_view satuan);

  const Pustaka& pustaka_;
  std::shared_ptr<const IndeksPustaka> indeks_;
  std::vector<double> mutu_;
  std::unordered_map<std::string, std::vector<uint32_t>> pemuat_;
  // The words met so far, as kept in the index (or in kena_sendiri_).
  std::unordered_map<std::string, const KenaKataCari*, HashTeks, std::equal_to<>> kena_kata_;
  std::unordered_map<std::string, uint32_t, HashTeks, std::equal_to<>> satuan_baris_;
  // Per library text, the mark of the word or description it was last
  // listed for.
  std::vector<uint32_t> tanda_;
  uint32_t giliran_ = 0;
  // The working lists of one description, their room kept across
  // descriptions: its search words that hit, which of them must be
  // visited, their order by weight, the texts visited and their sums.
  std::vector<const KenaKataCari*> kena_;
  std::vector<uint8_t> perlu_;
  std::vector<std::size_t> urut_;
  std::vector<uint32_t> tersentuh_;
  std::vector<double> jumlah_;   // per text visited: its matched weight
  std::vector<uint32_t> utama_;  // per text visited: the search words whose main word it holds
  // The candidates of one description, their room kept across descriptions.
  std::vector<KandidatAhsp> kandidat_;
  // The suggestions last made; more may stand past those shown, for reuse.
  std::vector<UsulAhsp> usulan_;

  // The answers given so far, by description as written and the number
  // of its unit: a BoQ repeats its work items block after block and floor
  // after floor, and a repeat costs a look-up instead of the search. Kept
  // as library positions, not texts, so that a sheet of distinct lines
  // holds little; the unit's number, not its spelling, so that "m3" and
  // "M3" share an answer and "m2" never gets one of "m3".
  struct UsulIngat {
    uint32_t indeks;
    uint32_t cocok;
    bool lain_jenis;
    bool satuan_sama;
  };
  struct JawabanIngat {
    std::size_t n = 0;  // the number asked for
    std::vector<UsulIngat> usul;
  };
  // At most this many: past it, a description met again is searched again.
  static constexpr std::size_t INGAT_MAKS = 100'000;
  std::unordered_map<std::string, JawabanIngat, HashTeks, std::equal_to<>> ingat_;
  std::string kunci_ingat_;  // the look-up key, its room kept across descriptions
  std::vector<UsulIngat> usul_baru_;  // the answer of the search just made
  // The search itself, and its answer as the suggestions shown.
  const std::vector<UsulIngat>& usulkan_baru(std::string_view uraian, uint32_t satuan_q, std::size_t n);
  std::span<const UsulAhsp> dari_ingat(std::span<const UsulIngat> usul);
};

// The whole suggestion chain for one description and its unit.
std::vector<UsulAhsp> usul_ahsp(std::string_view uraian, std::string_view satuan, const Pustaka& pustaka,
                                std::size_t n);

// ---- the AHSP search -----------------------------------------------------------

struct KenaKata {
  std::size_t kena = 0;  // search words that hit
  bool semua = false;    // every search word hit (false without search words)
};
// The search word looks like a code: a "." in it, or digits only.
bool mirip_kode(std::string_view kata);
// A search word hits when a word of its group is in the entry's normalised
// text, or, looking like a code, when the lower-case code begins with it.
KenaKata hitung_kena(std::span<const KataCari> kata, std::string_view kode, std::string_view teks_entri);
// Missing main words (at most 99) + 50 for a qualifier mismatch + 100 for
// unasked demolition; lower is better.
uint8_t peringkat_cari(std::span<const KataCari> kata, std::string_view teks_entri, std::string_view teks_cari);

struct KandidatCari {
  std::size_t kena = 0;
  uint8_t peringkat = 0;
  std::size_t indeks = 0;
};
// The library entries, in library order, that miss at most one search word.
std::vector<KandidatCari> kandidat_cari_ahsp(const Pustaka& pustaka, std::span<const KataCari> kata,
                                             std::string_view teks_cari);

}  // namespace kestrova
