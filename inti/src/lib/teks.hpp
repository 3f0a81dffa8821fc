// Text helpers of the engine: Unicode white space and case (ICU), the
// canonical forms of work descriptions and units, the keys imported rows
// are matched on and the parts of file names, and the formatter of message
// templates.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// ---- Unicode basics (UTF-8 in, UTF-8 out) ----------------------------------

// Well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF): what a text from outside must be before it enters JSON.
bool utf8_sah(std::string_view teks);
// Code point `c` as UTF-8 at `w` (room for four bytes): where it ends.
char* tulis_utf8(char* w, uint32_t c);
// Code point `c` as UTF-8 at the end of `s`.
void tambah_utf8(std::string& s, uint32_t c);
// The code points of a text (an ill-formed byte counted as one).
std::size_t jumlah_titik_kode(std::string_view teks);
// The text without Unicode white space at either end.
std::string_view pangkas(std::string_view teks);
// Unicode lower-case mapping (full mapping, no locale rules).
std::string huruf_kecil(std::string_view teks);
// The pieces between runs of Unicode white space; no empty pieces.
std::vector<std::string_view> pisah_spasi(std::string_view teks);

// ---- canonical forms ---------------------------------------------------------

// The key under which a work description is matched against the libraries:
// lower case, dimensions written "30x40", mix ratios as the word "r1t4",
// punctuation other than "." and "," made blank, a one- or two-letter word
// joined to the number after it ("k 225" → "k225"), single blanks. The
// search's index holds the descriptions so (normal_uraian, an SQL function
// of the database layer): a change here needs a schema step that writes
// the index again.
std::string normalisasi_uraian(std::string_view teks);
// The search index's marks of the concrete grades a description, so
// normalised, may name: "=k=" where it has a word of "k" then a digit or
// "." (an old K grade, which the search turns into f'c) or "fc" then a
// digit anywhere; with it "=k225=" for each K grade from 100 to 600 (its
// whole number) and "=fc20=" for each f'c with the digits after it. Each
// mark after a blank; empty where none. More than the grades themselves,
// so that no description a grade search can find lacks its mark.
std::string tanda_mutu(std::string_view uraian);
// The words of the search's index of short pieces for an analysis of
// normalised description `normal`, code `kode` and grade marks `tanda`
// (tanda_mutu's): each character of each word of the description ("u" and
// the code point in hex) and each two characters side by side in a word
// ("b", the first's, "x", the second's), each once; the first character of
// the code in lower case and its first two ("a" and the same); "mutu"
// where the description may name a grade. Blank-separated. The index
// holds what this gives: a change of it (or of normalisasi_uraian, which
// the index's texts are) needs a schema step that writes the index again.
inline constexpr std::string_view HURUF_CARI_MUTU = "mutu";
std::string huruf_cari(std::string_view normal, std::string_view kode, std::string_view tanda);
// The words of huruf_cari that every description holding the piece (no
// blank in it) holds: its one character, or each two side by side.
std::vector<std::string> huruf_cari_potongan(std::string_view potongan);
// The word of huruf_cari that every code beginning, in lower case, with the
// non-empty `awal` holds.
std::string huruf_cari_awal_kode(std::string_view awal);
// The number of an old K grade word ("k225" → 225; its whole rest a finite
// decimal, "k.5" and "k1e2" too) from MUTU_K_TERKECIL to MUTU_K_TERBESAR,
// the grades the search turns into f'c; none for any other word.
inline constexpr int MUTU_K_TERKECIL = 100, MUTU_K_TERBESAR = 600;
std::optional<double> angka_mutu_k(std::string_view kata);
// The key under which two units are the same ("M²", "meter persegi" → "m2").
std::string normalisasi_satuan(std::string_view teks);
// Lower case, every run of white space one blank, none at the ends.
std::string rapikan_teks(std::string_view teks);

// " oleh " and the name, for a conflict message that names who changed the
// record; nothing without a name.
std::string sisipan_oleh(const std::optional<std::string>& nama);

// Whether two optional texts differ: exactly one absent, or both present
// and not byte for byte equal.
bool teks_opsional_beda(const std::optional<std::string>& a, const std::optional<std::string>& b);

// ---- matching keys and file names ------------------------------------------

// The key on which imported rows are matched: lower case, letters and
// digits only ("Galian tanah, biasa" → "galiantanahbiasa", "I.1" → "i1").
std::string kunci_teks(std::string_view teks);

// A file name part: every character that is not a letter or digit (as
// kunci_teks counts them) becomes one "-"; case and length otherwise kept
// ("Gedung A/B (2025)" → "Gedung-A-B--2025-").
std::string nama_berkas_alnum(std::string_view teks);

// ---- message templates -------------------------------------------------------

// Fills a template that may mix "{}" and numbered "{2}" placeholders:
// each "{}" takes the next value in order (its own counter, which numbered
// placeholders do not move); "{n}" takes value n counted from 0. "{{" and
// "}}" write a brace. A placeholder without a value writes nothing.
//   isi_pesan("{}: {} {} lebih dari {} {2}", {"Semen", "5", "zak", "3"})
//   → "Semen: 5 zak lebih dari 3 zak"
std::string isi_pesan(std::string_view tpl, std::span<const std::string> nilai);
inline std::string isi_pesan(std::string_view tpl, std::initializer_list<std::string> nilai) {
  return isi_pesan(tpl, std::span<const std::string>(nilai.begin(), nilai.size()));
}

}  // namespace kestrova
