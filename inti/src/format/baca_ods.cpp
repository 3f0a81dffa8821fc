// OpenDocument spreadsheets (.ods): one pass over content.xml collects every
// sheet, with row and column repeats expanded only where they hold a value.
#include <charconv>
#include <utility>

#include "inti/src/format/baca_arsip.hpp"
#include "inti/src/format/baca_buku.hpp"

namespace kestrova::baca_dalam {

namespace {

// Names are compared as the namespace URI, a '|' and the local name, so the prefix a document
// picks for a namespace plays no part. The '|' belongs to each constant, so cutting
// NS_TABLE.size() characters off a name leaves exactly the local part, such as "table-row".
constexpr std::string_view NS_TABLE = "urn:oasis:names:tc:opendocument:xmlns:table:1.0|";
constexpr std::string_view NS_OFFICE = "urn:oasis:names:tc:opendocument:xmlns:office:1.0|";
constexpr std::string_view NS_TEXT = "urn:oasis:names:tc:opendocument:xmlns:text:1.0|";
constexpr std::string_view NS_CALCEXT = "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0|";

// The full names of the elements and attributes read, built once.
const std::string N_CALCEXT_VALUE_TYPE = std::string(NS_CALCEXT) + "value-type";
const std::string N_OFFICE_ANNOTATION = std::string(NS_OFFICE) + "annotation";
const std::string N_OFFICE_SPREADSHEET = std::string(NS_OFFICE) + "spreadsheet";
const std::string N_OFFICE_VALUE_TYPE = std::string(NS_OFFICE) + "value-type";
const std::string N_OFFICE_VALUE = std::string(NS_OFFICE) + "value";
const std::string N_OFFICE_DATE_VALUE = std::string(NS_OFFICE) + "date-value";
const std::string N_OFFICE_TIME_VALUE = std::string(NS_OFFICE) + "time-value";
const std::string N_OFFICE_BOOLEAN_VALUE = std::string(NS_OFFICE) + "boolean-value";
const std::string N_OFFICE_STRING_VALUE = std::string(NS_OFFICE) + "string-value";
const std::string N_TABLE_NAME = std::string(NS_TABLE) + "name";
const std::string N_TABLE_VISIBILITY = std::string(NS_TABLE) + "visibility";
const std::string N_TABLE_NUMBER_COLUMNS_REPEATED = std::string(NS_TABLE) + "number-columns-repeated";
const std::string N_TABLE_NUMBER_ROWS_REPEATED = std::string(NS_TABLE) + "number-rows-repeated";
const std::string N_TABLE_NUMBER_COLUMNS_SPANNED = std::string(NS_TABLE) + "number-columns-spanned";
const std::string N_TABLE_NUMBER_ROWS_SPANNED = std::string(NS_TABLE) + "number-rows-spanned";
const std::string N_TEXT_C = std::string(NS_TEXT) + "c";
const std::string N_TEXT_LINE_BREAK = std::string(NS_TEXT) + "line-break";
const std::string N_TEXT_P = std::string(NS_TEXT) + "p";
const std::string N_TEXT_S = std::string(NS_TEXT) + "s";
const std::string N_TEXT_TAB = std::string(NS_TEXT) + "tab";

// A run of spaces in a cell is written as one element with a count; a
// hostile count must not turn into gigabytes.
constexpr std::uint64_t SPASI_MAKS = 1000;

// A missing, malformed, zero or overflowing count reads as 1, so callers can multiply by the
// result or subtract 1 from it without a case for zero. The whole attribute must be digits: "3"
// gives 3, "3x" gives 1.
std::uint64_t ulang(const char* s) {
  if (!s) return 1;
  std::uint64_t n = 0;
  std::string_view v = s;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc() || p != v.data() + v.size() || n == 0) return 1;
  return n;
}

// A position moved on by a repeat; past the largest one it stays just
// beyond, where every later cell is refused, instead of wrapping round.
std::uint64_t maju(std::uint64_t posisi, std::uint64_t ulang, std::uint64_t maks) {
  // With maks 9, position 8 and a repeat of 1 give 9, while a repeat of 2 or more gives 10, the
  // one value past the end. The repeat is compared with the room left because adding first could
  // overflow.
  return ulang > maks + 1 - std::min(posisi, maks + 1) ? maks + 1 : posisi + ulang;
}

// One sheet as parsed. A damaged one stays in the list with rusak set, so names and indexes keep
// the document's order and only reading that sheet fails.
struct Lembar {
  std::string nama;
  SusunLembar susun;
  bool rusak = false;
};

// Placing is put off twice. A cell's text follows its attributes, so mulai_sel only prepares sel_
// and akhir_sel completes it; a row's repeat applies to all its cells, so they wait in sel_baris_
// until akhir_baris hands them to the sheet. The open sheet is lembar.back(), which exists
// whenever dalam_tabel_ is 1 and rows or cells are handled.
class Isi : public XmlAlir {
 public:
  explicit Isi(AnggaranBerkas& a) : a_(a) {}
  std::vector<Lembar> lembar;
  bool ada_spreadsheet = false;

 protected:
  void mulai(std::string_view nama, const char** atr) override {
    // Inside a note, elements only change the depth: a note holding a paragraph holding a span
    // counts 1, 2, 3 and is back at 0 on the note's own end tag. Without this the note's
    // paragraphs would join the cell's text.
    if (dalam_catatan_ > 0) {
      ++dalam_catatan_;
      return;
    }
    // buka_ods refuses a package whose content never has this element, such as a text document.
    if (nama == N_OFFICE_SPREADSHEET) ada_spreadsheet = true;
    if (nama.starts_with(NS_TABLE)) {
      auto l = nama.substr(NS_TABLE.size());
      if (l == "table") {
        // Nested tables raise the counter too, so that akhir can pair their end tags with it.
        if (dalam_tabel_++ > 0) return;  // a table inside a cell is not a sheet
        const char* n = atribut(atr, N_TABLE_NAME);
        std::string_view nama_tabel = n ? n : "";
        // The name is paid for twice because it is kept here and copied again into Ods::nama_.
        if (!AnggaranBerkas::ambil(a_.memori, sizeof(Lembar) + 2 * nama_tabel.size())) return hentikan();
        lembar.push_back({std::string(nama_tabel), SusunLembar(a_)});
        baris_ = 0;
      } else if (dalam_tabel_ != 1) {
        // Rows and cells of a nested table are ignored, but dalam_sel_ still belongs to the outer
        // cell, so the nested paragraphs are added to that cell's text.
        return;
      } else if (l == "table-row") {
        ulang_baris_ = ulang(atribut(atr, N_TABLE_NUMBER_ROWS_REPEATED));
        // Rows hidden by hand ("collapse") and by a filter alike.
        const char* tampak = atribut(atr, N_TABLE_VISIBILITY);
        sembunyi_ = tampak && std::string_view(tampak) != "visible";
        kolom_ = 0;
        sel_baris_.clear();
        gabungan_baris_.clear();
      } else if (l == "table-cell" || l == "covered-table-cell") {
        mulai_sel(atr);
        // A merged cell spans the cells covered after it and in the rows
        // below; those are written as covered cells.
        rentang_baris_ = l == "table-cell" ? ulang(atribut(atr, N_TABLE_NUMBER_ROWS_SPANNED)) : 1;
        rentang_kolom_ = l == "table-cell" ? ulang(atribut(atr, N_TABLE_NUMBER_COLUMNS_SPANNED)) : 1;
      }
      return;
    }
    if (dalam_sel_) {
      if (nama == N_OFFICE_ANNOTATION) {
        dalam_catatan_ = 1;
      } else if (nama == N_TEXT_P) {
        // The break goes before each paragraph but the first, so "a" and "b" give two lines with
        // no trailing break. The counter also opens teks() to characters: what comes before the
        // first paragraph is dropped.
        if (paragraf_++ > 0) teks_ += '\n';
      } else if (nama == N_TEXT_S) {
        teks_.append(std::min(ulang(atribut(atr, N_TEXT_C)), SPASI_MAKS), ' ');
      } else if (nama == N_TEXT_TAB) {
        teks_ += '\t';
      } else if (nama == N_TEXT_LINE_BREAK) {
        teks_ += '\n';
      }
    }
  }

  void akhir(std::string_view nama) override {
    if (dalam_catatan_ > 0) {
      --dalam_catatan_;
      return;
    }
    if (!nama.starts_with(NS_TABLE)) return;
    auto l = nama.substr(NS_TABLE.size());
    if (l == "table") {
      --dalam_tabel_;
    } else if (dalam_tabel_ != 1) {
      return;
    } else if (l == "table-cell" || l == "covered-table-cell") {
      akhir_sel();
    } else if (l == "table-row") {
      akhir_baris();
    }
  }

  void teks(std::string_view s) override {
    if (dalam_sel_ && dalam_catatan_ == 0 && paragraf_ > 0) {
      // The text is only compared with the budget here. akhir_sel charges it, once for each column
      // the cell repeats over.
      if (teks_.size() + s.size() > a_.memori) return hentikan();
      teks_.append(s);
    }
  }

 private:
  // Leaves one of three states for akhir_sel. With ada_nilai_ alone the attributes gave the value;
  // with pakai_teks_ alone the cell has no known type and counts only if it has text; with both,
  // as for errors and strings without a string-value, the kind is settled and the words come from
  // the paragraphs.
  void mulai_sel(const char** atr) {
    dalam_sel_ = true;
    ulang_kolom_ = ulang(atribut(atr, N_TABLE_NUMBER_COLUMNS_REPEATED));
    teks_.clear();
    paragraf_ = 0;
    sel_ = Sel{};
    ada_nilai_ = false;
    pakai_teks_ = false;
    const char* ct = atribut(atr, N_CALCEXT_VALUE_TYPE);
    const char* vt = atribut(atr, N_OFFICE_VALUE_TYPE);
    // An error in the calcext attribute wins, whatever type the office attribute gives the same
    // cell.
    std::string_view jenis = ct && std::string_view(ct) == "error" ? "error" : vt ? vt : "";
    auto nilai = [&](const std::string& a) { return atribut(atr, a); };
    if (jenis == "float" || jenis == "percentage" || jenis == "currency") {
      const char* v = nilai(N_OFFICE_VALUE);
      std::string_view s = v ? v : "";
      auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), sel_.angka);
      // An empty or partly numeric value spoils the sheet instead of passing on a number that is
      // not what the document says.
      if (ec != std::errc() || p != s.data() + s.size()) return tandai_rusak();
      sel_.jenis = Jenis::angka;
      ada_nilai_ = true;
    } else if (jenis == "date" || jenis == "time") {
      const char* v = nilai(jenis == "date" ? N_OFFICE_DATE_VALUE : N_OFFICE_TIME_VALUE);
      if (!v) return tandai_rusak();
      sel_.jenis = Jenis::iso;
      sel_.teks = v;
      ada_nilai_ = true;
    } else if (jenis == "boolean") {
      const char* v = nilai(N_OFFICE_BOOLEAN_VALUE);
      std::string_view s = v ? v : "";
      sel_.jenis = Jenis::logika;
      sel_.angka = s == "true" || s == "1";
      ada_nilai_ = true;
    } else if (jenis == "error") {
      sel_.jenis = Jenis::galat;
      ada_nilai_ = true;
    } else if (jenis == "string") {
      if (const char* v = nilai(N_OFFICE_STRING_VALUE)) sel_.teks = v;
      else pakai_teks_ = true;
      ada_nilai_ = true;
    }
    // Error cells and plain text keep their words in the paragraphs.
    if (!ada_nilai_ || sel_.jenis == Jenis::galat) pakai_teks_ = true;
  }

  void akhir_sel() {
    dalam_sel_ = false;
    if (pakai_teks_) {
      // An empty cell only moves the column on, whatever its repeat, so a row's long blank tail
      // costs one step. Its merge, if it has one, is not recorded.
      if (!ada_nilai_ && teks_.empty()) {
        kolom_ = maju(kolom_, ulang_kolom_, KOLOM_MAKS);
        return;
      }
      sel_.teks = std::move(teks_);
      ada_nilai_ = true;
    }
    // The order of the tests below matters. The column is checked first so that the room left
    // cannot wrap, then the repeat is held to that room and to the cells left, and memory is drawn
    // last, so a refusal by the earlier tests takes nothing.
    if (ada_nilai_ && !lembar.back().rusak) {
      // The row's cells wait here for the row's repeat; each counts as a
      // cell and as memory until the row is placed.
      if (kolom_ > KOLOM_MAKS || ulang_kolom_ > KOLOM_MAKS + 1ull - kolom_ || ulang_kolom_ > a_.sel ||
          !AnggaranBerkas::ambil(a_.memori, ulang_kolom_ * (sizeof(Sel) + sel_.teks.size()))) {
        tandai_rusak();
      } else {
        // Must be the same amount as was just drawn, because lepas_tertahan gives back exactly
        // this sum.
        tertahan_ += ulang_kolom_ * (sizeof(Sel) + sel_.teks.size());
        for (std::uint64_t k = 0; k < ulang_kolom_; ++k) {
          sel_.kolom = static_cast<std::uint32_t>(kolom_ + k);
          sel_baris_.push_back(sel_);
          // Rows counted from this row; placed with the row's repeats.
          if (rentang_baris_ > 1 || rentang_kolom_ > 1)
            gabungan_baris_.push_back(
                {0, sel_.kolom, static_cast<std::uint32_t>(std::min<std::uint64_t>(rentang_baris_ - 1, BARIS_MAKS)),
                 static_cast<std::uint32_t>(std::min<std::uint64_t>(sel_.kolom + rentang_kolom_ - 1, KOLOM_MAKS))});
        }
      }
    }
    kolom_ = maju(kolom_, ulang_kolom_, KOLOM_MAKS);
  }

  void akhir_baris() {
    auto& l = lembar.back();
    if (!sel_baris_.empty() && !l.rusak) {
      // A repeat count past the cells left is refused before it spins.
      if (baris_ > BARIS_MAKS || ulang_baris_ > BARIS_MAKS + 1ull - baris_ ||
          sel_baris_.size() * (ulang_baris_ - 1) > a_.sel) {
        tandai_rusak();
      } else {
        // A row at position 10 repeated twice is placed as rows 10 and 11. A merge spanning 3 rows
        // was stored with r1 as 2, so it covers 10 to 12 and then 11 to 13.
        for (std::uint64_t r = 0; r < ulang_baris_ && !l.rusak; ++r) {
          for (Sel& s : sel_baris_) {
            s.baris = static_cast<std::uint32_t>(baris_ + r);
            if (!l.susun.taruh(s)) {
              // This call empties the row being walked, so the loop has to be left straight after
              // it.
              tandai_rusak();
              break;
            }
          }
          for (const Gabungan& g : gabungan_baris_) {
            if (l.rusak) break;
            std::uint64_t r0 = baris_ + r;
            if (!l.susun.gabung({static_cast<std::uint32_t>(r0), g.c0,
                                 static_cast<std::uint32_t>(std::min<std::uint64_t>(r0 + g.r1, BARIS_MAKS)), g.c1}))
              tandai_rusak();
          }
        }
      }
    }
    // Hidden rows are recorded as one range for the whole repeat, also when the row holds no
    // values.
    if (sembunyi_ && !l.rusak && baris_ <= BARIS_MAKS &&
        !l.susun.sembunyikan(static_cast<std::uint32_t>(baris_),
                             static_cast<std::uint32_t>(std::min<std::uint64_t>(baris_ + ulang_baris_ - 1, BARIS_MAKS))))
      tandai_rusak();
    lepas_tertahan();
    baris_ = maju(baris_, ulang_baris_, BARIS_MAKS);
  }

  void lepas_tertahan() {
    sel_baris_.clear();
    gabungan_baris_.clear();
    // Zeroing the sum makes a second call add nothing, which happens when a row is spoilt midway
    // and akhir_baris still reaches its end.
    a_.memori += std::exchange(tertahan_, 0);
  }

  // The sheet cannot be read; what it took goes back to the budget.
  void tandai_rusak() {
    auto& l = lembar.back();
    // Only the first damage does any work. Parsing goes on, since later sheets may be readable,
    // and the cells left in this one are skipped by the tests of rusak.
    if (l.rusak) return;
    l.rusak = true;
    l.susun = SusunLembar(a_);
    lepas_tertahan();
  }

  AnggaranBerkas& a_;
  std::uint64_t tertahan_ = 0;
  int dalam_tabel_ = 0, dalam_catatan_ = 0, paragraf_ = 0;
  bool dalam_sel_ = false, ada_nilai_ = false, pakai_teks_ = false, sembunyi_ = false;
  // Zero-based positions of the next row and cell. Either may stand one past its maximum, which is
  // why they are tested before use.
  std::uint64_t baris_ = 0, kolom_ = 0, ulang_baris_ = 1, ulang_kolom_ = 1;
  std::uint64_t rentang_baris_ = 1, rentang_kolom_ = 1;
  std::vector<Sel> sel_baris_;
  std::vector<Gabungan> gabungan_baris_;  // the merged cells of the row being read
  Sel sel_;
  std::string teks_;
};

class Ods : public BukuKerja {
 public:
  explicit Ods(std::vector<Lembar> l) : lembar_(std::move(l)) {
    // Walks lembar_ and not l, which has already been moved from.
    for (const auto& x : lembar_) nama_.push_back(x.nama);
  }
  const std::vector<std::string>& nama_lembar() const override { return nama_; }
  bool gabungan_diisi() const override { return true; }
  Bantu<SusunLembar> baca_lembar(std::size_t i) override {
    auto& l = lembar_[i];
    if (l.rusak) return std::unexpected(std::string("lembar rusak"));
    // The cells are moved out, so each sheet can be read once. The index is not checked and must
    // be one of nama_lembar().
    return std::move(l.susun);
  }

 private:
  std::vector<Lembar> lembar_;
  std::vector<std::string> nama_;
};

}  // namespace

std::unique_ptr<BukuKerja> buka_ods(std::string_view isi, AnggaranBerkas& anggaran) {
  auto z = Zip::buka(isi, anggaran);
  if (!z || !z->ada("content.xml")) return nullptr;
  Isi x(anggaran);
  // An encrypted part does not parse as XML, so the manifest is looked at only after a failure.
  // The caller gets nullptr either way, and bersandi tells a password from damage.
  if (!x.urai(*z, "content.xml") || !x.ada_spreadsheet) {
    // A document saved with a password lists how each part is encrypted.
    auto manifes = z->baca("META-INF/manifest.xml");
    if (manifes && manifes->find("encryption-data") != std::string::npos) anggaran.bersandi = true;
    return nullptr;
  }
  return std::make_unique<Ods>(std::move(x.lembar));
}

}  // namespace kestrova::baca_dalam
