/*
 * Turns the bytes of a spreadsheet or delimited text into named sheets of text cells, and offers
 * the small text and index helpers that go with such input. A name ending in .csv or .txt takes
 * the text path, where bytes are repaired to valid UTF-8, cut into lines and split at a guessed
 * delimiter. Other names take the workbook path, which picks the format by content, lays the cells
 * out at their absolute positions and can fill merged regions. The sheets of one workbook share a
 * single cell budget, and a sheet that would pass it is left out while the others are kept.
 */
#include "inti/src/rap/excel.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/rap/buku.hpp"

namespace kestrova {

using namespace rap_dalam;

namespace {

// One code point of `s` at byte `i`, advancing `i`; an ill-formed sequence
// comes back negative. Works on a small window, so offsets never overflow.
UChar32 titik_kode(std::string_view s, std::size_t& i) {
  UChar32 c;
  int32_t pos = 0;
  // Four bytes are enough because no UTF-8 sequence is longer. The caller must pass i below
  // s.size(), since U8_NEXT reads one byte before it checks the length; it also consumes at least
  // that byte, so loops over a text end.
  int32_t n = static_cast<int32_t>(std::min<std::size_t>(s.size() - i, 4));
  U8_NEXT(s.data() + i, pos, n, c);
  i += static_cast<std::size_t>(pos);
  return c;
}

// ---- cell texts ------------------------------------------------------------

std::string teks_sel(const Sel& s) {
  switch (s.jenis) {
    case Jenis::teks:
      return std::string(pangkas(s.teks));
    case Jenis::iso:
    case Jenis::galat:
      return s.teks;
    case Jenis::logika:
      return s.angka != 0 ? "true" : "false";
    case Jenis::tanggal:
      // A date cell is handed on as its number in text form, not as a calendar date.
      return angka_titik(s.angka);
    case Jenis::angka:
      // Whole numbers print without a fraction, so 12.0 gives "12". The 1e15 bound keeps the cast
      // to long long in range, and NaN or infinity fails the test and goes on to angka_koma.
      if (std::fabs(s.angka) < 1e15 && s.angka == std::trunc(s.angka))
        return std::to_string(static_cast<long long>(s.angka));
      return angka_koma(s.angka);
  }
  return {};
}

// ---- the workbook path -----------------------------------------------------

// The sheet's rows at absolute positions, or nothing when they would pass
// the workbook's remaining cell budget (`sisa`, lowered by what they take).
// Leading rows count one each, since even an empty row costs memory.
std::optional<std::vector<std::vector<std::string>>> susun_baris(const IsiLembar& isi, std::uint64_t& sisa) {
  std::vector<std::vector<std::string>> baris;
  // A sheet without cells is kept as a sheet with no rows and costs nothing.
  if (isi.sel.empty()) return baris;
  std::uint32_t r0 = BARIS_MAKS, c0 = KOLOM_MAKS, r1 = 0, c1 = 0;
  for (const Sel& s : isi.sel) {
    r0 = std::min(r0, s.baris);
    c0 = std::min(c0, s.kolom);
    r1 = std::max(r1, s.baris);
    c1 = std::max(c1, s.kolom);
  }
  // Cells in rows 2 to 4 with 3 as the last column cost 2 + 3 * 4 = 14. The product is taken in 64
  // bits and compared before the resize, so one far-off cell cannot force a huge allocation.
  std::uint64_t biaya = r0 + std::uint64_t(r1 - r0 + 1) * (c1 + 1);
  if (biaya > sisa) return std::nullopt;
  sisa -= biaya;
  baris.resize(r1 + 1);
  // Rows above the first used one stay empty vectors, which keeps an index in the list equal to
  // the row number in the sheet.
  for (std::uint32_t r = r0; r <= r1; ++r) baris[r].resize(c1 + 1);
  for (const Sel& s : isi.sel) baris[s.baris][s.kolom] = teks_sel(s);
  return baris;
}

// Merged regions filled with their top-left text, never below the last row;
// false when the filling would pass the cell budget.
bool isi_gabungan(std::vector<std::vector<std::string>>& baris, const std::vector<Gabungan>& daftar,
                  std::uint64_t& sisa) {
  for (const Gabungan& g : daftar) {
    // The top-left cell must lie inside the grid. This also guarantees at least one row, so the
    // subtraction for the last row below cannot wrap.
    if (g.r0 >= baris.size() || g.c0 >= baris[g.r0].size()) continue;
    if (g.r1 < g.r0 || g.c1 < g.c0) continue;
    std::string v = baris[g.r0][g.c0];
    if (v.empty()) continue;
    std::size_t akhir = std::min<std::size_t>(g.r1, baris.size() - 1);
    // Counts the cells the region would add before touching a row: columns 0 to 3 over two rows
    // that are 3 wide need 2 more. After a refusal, regions handled earlier are already filled and
    // charged, so the caller has to discard both the rows and this budget.
    std::uint64_t tambah = 0;
    for (std::size_t r = g.r0; r <= akhir; ++r)
      if (baris[r].size() < g.c1 + 1ull) tambah += g.c1 + 1ull - baris[r].size();
    if (tambah > sisa) return false;
    sisa -= tambah;
    for (std::size_t r = g.r0; r <= akhir; ++r) {
      auto& b = baris[r];
      if (b.size() < g.c1 + 1ull) b.resize(g.c1 + 1ull);
      // Cells with text of their own keep it, so where regions overlap the earlier one in the list
      // wins.
      for (std::size_t c = g.c0; c <= g.c1; ++c)
        if (b[c].empty()) b[c] = v;
    }
  }
  return true;
}

// The content decides the format, not the file name. Each opener is tried in turn until one gives
// a workbook; a null from the last one reaches baca_buku, which reports it as unreadable.
std::unique_ptr<BukuKerja> buka_buku(std::string_view isi) {
  if (auto b = buka_xlsx(isi)) return b;
  if (auto b = buka_ods(isi)) return b;
  return buka_xls(isi);
}

Bantu<std::vector<LembarExcel>> baca_buku(std::string_view isi, bool gabungan) {
  auto buku = buka_buku(isi);
  if (!buku) return std::unexpected(std::string(PESAN_EXCEL_TIDAK_TERBACA));
  std::vector<LembarExcel> hasil;
  std::uint64_t sisa = BATAS_SEL;
  const auto& nama = buku->nama_lembar();
  for (std::size_t i = 0; i < nama.size(); ++i) {
    auto isi_lembar = buku->baca_lembar(i, sisa);
    if (!isi_lembar) continue;
    // Layout and merge filling draw on a copy that is written back only once the sheet is kept, so
    // the cells of a sheet dropped in these steps are not charged to the sheets after it.
    std::uint64_t sisa_lembar = sisa;
    auto baris = susun_baris(*isi_lembar, sisa_lembar);
    if (!baris) continue;
    if (gabungan && buku->gabungan_diisi() && !isi_gabungan(*baris, isi_lembar->gabungan, sisa_lembar)) continue;
    sisa = sisa_lembar;
    hasil.push_back({nama[i], std::move(*baris)});
  }
  // Skipped sheets are not reported one by one; the call fails only when no sheet is left.
  if (hasil.empty()) return std::unexpected(std::string(PESAN_EXCEL_TANPA_LEMBAR));
  return hasil;
}

// ---- the text path ---------------------------------------------------------

// Valid UTF-8, each ill-formed sequence replaced by U+FFFD.
std::string utf8_diganti(std::string_view s) {
  std::string keluar;
  // Only a starting size: an ill-formed sequence of one byte grows to the three bytes of U+FFFD.
  keluar.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t awal = i;
    if (titik_kode(s, i) < 0)
      keluar += "\xEF\xBF\xBD";
    else
      keluar.append(s.substr(awal, i - awal));
  }
  return keluar;
}

LembarExcel baca_csv(std::string_view isi) {
  // The repaired copy must live until the fields are split, because t and the collected lines are
  // views into it.
  std::string teks = utf8_diganti(isi);
  std::string_view t = teks;
  while (t.starts_with("\xEF\xBB\xBF")) t.remove_prefix(3);
  // Lines are cut before quotes are looked at, so a quoted field cannot run over a line break.
  std::vector<std::string_view> baris;
  while (!t.empty()) {
    std::size_t lf = t.find('\n');
    std::string_view b = t.substr(0, lf);
    // A CR is removed only as part of a CR LF pair, not when the text ends in a lone CR.
    if (lf != std::string_view::npos && b.ends_with('\r')) b.remove_suffix(1);
    baris.push_back(b);
    // Text after the last LF forms a row, but a final LF adds none: "a\nb" gives two rows and
    // "a\n" gives one.
    if (lf == std::string_view::npos) break;
    t.remove_prefix(lf + 1);
  }
  // The delimiter that occurs most in the first five lines; a tie goes to
  // the later of ";", tab, ",".
  char pilih = ';';
  std::size_t jumlah_pilih = 0;
  for (char calon : {';', '\t', ','}) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < std::min<std::size_t>(5, baris.size()); ++i)
      n += std::count(baris[i].begin(), baris[i].end(), calon);
    // With 2 semicolons, no tab and 2 commas the comma wins, because an equal count replaces the
    // earlier choice. Text with none of the three also ends on the comma, so each line becomes one
    // field.
    if (calon == ';' || n >= jumlah_pilih) {
      pilih = calon;
      jumlah_pilih = n;
    }
  }
  LembarExcel lembar{"CSV", {}};
  lembar.baris.reserve(baris.size());
  for (auto b : baris) lembar.baris.push_back(pecah_baris_csv(b, pilih));
  return lembar;
}

}  // namespace

// Walks the line once, with kutip telling whether the position is inside quotes, where the
// delimiter is plain text. With ";" as delimiter, a;"b;c";"d""e" gives the fields a, b;c and d"e.
std::vector<std::string> pecah_baris_csv(std::string_view baris, char pemisah) {
  std::vector<std::string> medan;
  std::string kini;
  bool kutip = false;
  for (std::size_t i = 0; i < baris.size(); ++i) {
    char c = baris[i];
    if (kutip) {
      if (c != '"') {
        kini += c;
      } else if (i + 1 < baris.size() && baris[i + 1] == '"') {
        kini += '"';
        // Skips the second quote of the pair, which would otherwise be read as the closing one.
        ++i;
      } else {
        kutip = false;
      }
      continue;
    }
    // A quote opens a quoted stretch anywhere in a field, not just at its start: ab"c;d" is the
    // single field abc;d.
    if (c == '"') {
      kutip = true;
    } else if (c == pemisah) {
      medan.emplace_back(pangkas(kini));
      kini.clear();
    } else {
      kini += c;
    }
  }
  // The last field has no delimiter after it, so it is added here even when empty. An empty line
  // therefore gives one empty field, "a;" gives two, and a row is never without fields.
  medan.emplace_back(pangkas(kini));
  return medan;
}

// The name is lowercased first, so ".CSV" counts too. The merge flag has no effect on text input,
// and within this function it hides the helper of the same name.
Bantu<std::vector<LembarExcel>> baca_excel(std::string_view isi, std::string_view nama_file, bool isi_gabungan) {
  std::string nama = huruf_kecil(nama_file);
  if (nama.ends_with(".csv") || nama.ends_with(".txt")) return std::vector<LembarExcel>{baca_csv(isi)};
  return baca_buku(isi, isi_gabungan);
}

std::optional<std::int64_t> baca_indeks_kolom(const json& obj, std::string_view kunci) {
  if (!obj.is_object()) return std::nullopt;
  auto it = obj.find(kunci);
  if (it == obj.end()) return std::nullopt;
  // The unsigned case must come first, because is_number_integer is also true for unsigned values.
  // Fractional numbers such as 2.0 and digits in a string match neither test and give no index.
  if (it->is_number_unsigned()) {
    auto v = it->get<std::uint64_t>();
    // A larger value would turn negative in the cast below.
    if (v > std::uint64_t(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(v);
  }
  if (it->is_number_integer()) {
    auto v = it->get<std::int64_t>();
    if (v < 0) return std::nullopt;
    return v;
  }
  return std::nullopt;
}

namespace {

// A letter or digit as matching keys and file names count them: the
// Alphabetic property or a numeric category.
bool huruf_atau_angka(UChar32 c) {
  // The numeric categories go beyond 0 to 9: the raised 2 of "m²" is in U_OTHER_NUMBER and is
  // therefore kept.
  auto jenis = u_charType(c);
  return u_isUAlphabetic(c) || jenis == U_DECIMAL_DIGIT_NUMBER || jenis == U_LETTER_NUMBER || jenis == U_OTHER_NUMBER;
}

}  // namespace

// Reduces a text to its lowercase letters and digits so that spacing and punctuation do not matter
// in a comparison: "Harga Satuan (Rp.)" becomes "hargasatuanrp". A text of punctuation alone gives
// an empty key.
std::string kunci_teks(std::string_view teks) {
  std::string kecil = huruf_kecil(teks);
  std::string kunci;
  std::size_t i = 0;
  while (i < kecil.size()) {
    std::size_t awal = i;
    UChar32 c = titik_kode(kecil, i);
    if (c < 0) continue;
    if (huruf_atau_angka(c)) kunci.append(kecil, awal, i - awal);
  }
  return kunci;
}

// Each other code point or ill-formed sequence becomes one "-", and runs are not merged: "A / B"
// gives "A---B". Letter case is kept, unlike in kunci_teks.
std::string nama_berkas_alnum(std::string_view teks) {
  std::string keluar;
  std::size_t i = 0;
  while (i < teks.size()) {
    std::size_t awal = i;
    UChar32 c = titik_kode(teks, i);
    if (c >= 0 && huruf_atau_angka(c))
      keluar.append(teks, awal, i - awal);
    else
      keluar += '-';
  }
  return keluar;
}

namespace rap_dalam {

bool format_tanggal(std::uint64_t id, std::string_view kode) {
  // These ids answer yes whatever kode holds; any other id is judged by its format code below.
  if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
    return true;
  // Only the first section decides; quoted and escaped characters, fill and
  // padding marks and colour or locale tags are not format letters, but
  // the elapsed-time tags [h], [mm], [ss] are.
  for (std::size_t i = 0; i < kode.size(); ++i) {
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(kode[i])));
    if (c == '"') {
      // The search starts after the opening quote; without a closing one the rest is literal text
      // and holds no format letter.
      auto tutup = kode.find('"', i + 1);
      if (tutup == std::string_view::npos) return false;
      i = tutup;
    } else if (c == '\\' || c == '_' || c == '*') {
      // Steps over the character that belongs to the mark, so the m in "_m" is not taken for a
      // month.
      ++i;
    } else if (c == '[') {
      auto tutup = kode.find(']', i + 1);
      if (tutup == std::string_view::npos) return false;
      auto isi = kode.substr(i + 1, tutup - i - 1);
      // "[h]:mm" is accepted here, while "[Red]0.00" is skipped as a whole; otherwise the d of Red
      // would count as a day. Both letter cases are listed because only c was lowercased, not the
      // slice.
      if (!isi.empty() && isi.find_first_not_of("hHmMsS") == std::string_view::npos) return true;
      i = tutup;
    } else if (c == ';') {
      return false;
    } else if (c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 's') {
      return true;
    }
  }
  return false;
}

// Reads letters as a base-26 number with A as 1, then the row digits, and returns both zero-based:
// "AB12" gives 1 * 26 + 2 = 28 and 12, so column 27 and row 11. The outputs are written only on
// success.
bool baca_referensi(std::string_view ref, std::uint32_t& baris, std::uint32_t& kolom) {
  std::size_t i = 0;
  std::uint64_t k = 0, r = 0;
  while (i < ref.size() && i < 3 && std::isupper(static_cast<unsigned char>(ref[i]))) k = k * 26 + (ref[i++] - 'A' + 1);
  if (k == 0 || k > KOLOM_MAKS + 1ull) return false;
  std::size_t awal = i;
  while (i < ref.size() && i - awal < 7 && std::isdigit(static_cast<unsigned char>(ref[i]))) r = r * 10 + (ref[i++] - '0');
  // Refuses leftovers after the digits, a missing row number and row 0. The caps of three letters
  // and seven digits also keep both sums far from overflow.
  if (i != ref.size() || i == awal || r == 0 || r > BARIS_MAKS + 1ull) return false;
  baris = static_cast<std::uint32_t>(r - 1);
  kolom = static_cast<std::uint32_t>(k - 1);
  return true;
}

}  // namespace rap_dalam

}  // namespace kestrova
