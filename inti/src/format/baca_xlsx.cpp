// Office Open XML workbooks (.xlsx): the package's relationships lead to the
// workbook, its sheets, the shared strings and the number formats that say
// which numbers are dates.
#include <charconv>
#include <map>

#include "inti/src/format/baca_arsip.hpp"
#include "inti/src/format/baca_buku.hpp"

namespace kestrova::baca_dalam {

namespace {

// What one kept entry (a map node or a pair of texts) costs beside its
// texts, as the budget counts it.
constexpr std::uint64_t BIAYA_ENTRI = 96;

// The lookup key is the namespace URI, then "|", then the local name, so the prefix a workbook
// binds to that namespace does not matter.
constexpr std::string_view NS_REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships|id";

// The relationships of a part: Id → target resolved against `folder`.
std::map<std::string, std::string> baca_relasi(const Zip& z, const std::string& jalur, const std::string& folder) {
  struct Relasi : XmlAlir {
    std::map<std::string, std::string> peta;
    std::string folder;
    AnggaranBerkas* a;
    void mulai(std::string_view nama, const char** atr) override {
      if (lokal(nama) != "Relationship") return;
      const char* id = atribut(atr, "Id");
      const char* target = atribut(atr, "Target");
      if (!id || !target) return;
      // Charged before the strings are built, and with the folder's length even when an absolute
      // target will not use it, so the charge covers both forms.
      if (!AnggaranBerkas::ambil(a->memori, BIAYA_ENTRI + std::string_view(id).size() + folder.size() +
                                                std::string_view(target).size()))
        return hentikan();
      std::string t = target;
      // With folder "xl/", "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", while
      // "/xl/styles.xml" counts from the package root and only loses its slash.
      t = t.starts_with('/') ? t.substr(1) : folder + t;
      peta[id] = t;
    }
  } r;
  r.folder = folder;
  r.a = &z.anggaran();
  // A part that cannot be read gives an empty map, the same as one without relationships; callers
  // must cope with ids that are not found.
  if (!r.urai(z, jalur)) return {};
  return r.peta;
}

// Keeps the trailing slash so that a relative target can be appended directly: "xl/workbook.xml"
// gives "xl/", and a name without a slash gives "".
std::string folder_dari(const std::string& jalur) {
  auto p = jalur.rfind('/');
  return p == std::string::npos ? std::string() : jalur.substr(0, p + 1);
}

// A text run collector for <t> elements, skipping phonetic hints.
struct Teks {
  // Text counts only inside a <t> that has no <rPh> around it. The owner must pass on every start
  // and end tag to keep both depths balanced, and must clear `isi` itself between values.
  int dalam_t = 0, dalam_rph = 0;
  std::string isi;
  void mulai(std::string_view l) {
    if (l == "t") ++dalam_t;
    if (l == "rPh") ++dalam_rph;
  }
  void akhir(std::string_view l) {
    if (l == "t") --dalam_t;
    if (l == "rPh") --dalam_rph;
  }
  void tambah(std::string_view s) {
    if (dalam_t > 0 && dalam_rph == 0) isi.append(s);
  }
};

// from_chars takes neither a leading plus nor blanks, hence the trimming. The whole rest must be a
// number: " +1.5 " gives 1.5, while "1,5" fails although x may already hold 1.
bool baca_angka_xml(std::string_view s, double& x) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '+')) s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), x);
  return ec == std::errc() && p == s.data() + s.size();
}

// Null, "", "-1", "1.0" and overflowing numbers all fail. Since "12x" fails after storing 12, `n`
// may be used only when the result is true.
bool baca_bulat(const char* s, std::uint64_t& n) {
  if (!s) return false;
  std::string_view v = s;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  return ec == std::errc() && p == v.data() + v.size();
}

// siapkan must succeed before baca_lembar is called: it fills the sheet paths, shared strings and
// date flags that cells are resolved against. Sheets themselves are parsed only when asked for.
class Xlsx : public BukuKerja {
 public:
  Xlsx(Zip z, AnggaranBerkas& a) : z_(std::move(z)), a_(a) {}

  bool siapkan() {
    auto akar = baca_relasi(z_, "_rels/.rels", "");
    // The usual location stands in when no root relationship names a workbook; if several match,
    // the last in Id order wins.
    std::string buku = "xl/workbook.xml";
    for (const auto& [id, t] : akar)
      if (t.ends_with("workbook.xml") || t.ends_with(".bin")) buku = t;
    // The binary form (.xlsb) is not read.
    if (buku.ends_with(".bin") || !z_.ada(buku)) return false;
    std::string folder = folder_dari(buku);
    // For "xl/workbook.xml" this reads "xl/_rels/workbook.xml.rels", with targets resolved against
    // "xl/".
    auto rel = baca_relasi(z_, folder + "_rels/" + buku.substr(folder.size()) + ".rels", folder);

    struct Buku : XmlAlir {
      std::vector<std::pair<std::string, std::string>> lembar;  // name, rId
      AnggaranBerkas* a;
      void mulai(std::string_view nama, const char** atr) override {
        if (lokal(nama) != "sheet") return;
        const char* n = atribut(atr, "name");
        const char* id = atribut(atr, NS_REL);
        // The strict variant of the format puts the same attribute in a different namespace.
        if (!id) id = atribut(atr, "http://purl.oclc.org/ooxml/officeDocument/relationships|id");
        // Kept three times over: here, as the sheet's name and its path.
        if (!AnggaranBerkas::ambil(a->memori, 3 * BIAYA_ENTRI + 2 * (n ? std::string_view(n).size() : 0) +
                                                  (id ? std::string_view(id).size() : 0)))
          return hentikan();
        // A sheet lacking a name or id is still kept, so the numbering follows the workbook's
        // order.
        lembar.emplace_back(n ? n : "", id ? id : "");
      }
    } b;
    b.a = &a_;
    if (!b.urai(z_, buku)) return false;
    // Both vectors grow together, so one index serves name and path. An unknown id leaves an empty
    // path, which makes baca_lembar refuse that sheet without failing the whole workbook.
    for (auto& [n, id] : b.lembar) {
      nama_.push_back(n);
      auto it = rel.find(id);
      jalur_.push_back(it == rel.end() ? std::string() : it->second);
    }
    std::string sst, gaya;
    for (const auto& [id, t] : rel) {
      if (t.ends_with("sharedStrings.xml")) sst = t;
      if (t.ends_with("styles.xml")) gaya = t;
    }
    // Damaged shared strings fail the opening, because cells refer to them by index; damaged
    // styles merely leave date cells as plain numbers.
    if (!sst.empty() && z_.ada(sst) && !baca_sst(sst)) return false;
    if (!gaya.empty() && z_.ada(gaya)) baca_gaya(gaya);
    return true;
  }

  const std::vector<std::string>& nama_lembar() const override { return nama_; }
  bool gabungan_diisi() const override { return true; }

  Bantu<SusunLembar> baca_lembar(std::size_t i) override {
    struct Lembar : XmlAlir {
      explicit Lembar(const Xlsx* b) : buku(b), susun(b->a_) {}
      const Xlsx* buku;
      SusunLembar susun;
      // The position is zero-based. The two flags tell whether there is a previous row or cell to
      // count on from when the `r` attribute is absent.
      std::uint32_t baris = 0, kolom = 0;
      bool ada_baris = false, ada_kolom = false;
      std::string jenis, nilai;
      bool tanggal = false, ada_nilai = false, dalam_v = false;
      Teks t;
      void mulai(std::string_view nama, const char** atr) override {
        auto l = lokal(nama);
        if (l == "row") {
          std::uint64_t r;
          // BARIS_MAKS is the last zero-based row, so the one-based attribute may reach one more.
          // An unreadable or excessive number stops the parse, and only a missing one means "the
          // next row".
          if (baca_bulat(atribut(atr, "r"), r) && r >= 1 && r <= BARIS_MAKS + 1ull)
            baris = static_cast<std::uint32_t>(r - 1);
          else if (atribut(atr, "r"))
            return hentikan();
          else
            baris = ada_baris ? baris + 1 : 0;
          // Still needed for rows without a number, which can count past the limit one by one.
          if (baris > BARIS_MAKS) return hentikan();
          if (const char* h = atribut(atr, "hidden");
              h && (std::string_view(h) == "1" || std::string_view(h) == "true") && !susun.sembunyikan(baris, baris))
            return hentikan();
          ada_baris = true;
          ada_kolom = false;
        } else if (l == "c") {
          const char* ref = atribut(atr, "r");
          std::uint32_t r, k;
          if (ref) {
            if (!baca_referensi(ref, r, k)) return hentikan();
            baris = r;
          } else {
            // A cell without a reference follows its neighbour: after column 2 comes 3, and the
            // first of a row gets 0.
            k = ada_kolom ? kolom + 1 : 0;
            if (k > KOLOM_MAKS) return hentikan();
          }
          kolom = k;
          ada_kolom = true;
          const char* tj = atribut(atr, "t");
          jenis = tj ? tj : "n";
          std::uint64_t s = 0;
          // A missing, malformed or out-of-range style index means no date.
          tanggal = baca_bulat(atribut(atr, "s"), s) && s < buku->xf_tanggal_.size() && buku->xf_tanggal_[s];
          // Cleared at each cell start, or a cell would inherit its predecessor's text.
          nilai.clear();
          t.isi.clear();
          ada_nilai = false;
        } else if (l == "v") {
          dalam_v = true;
          ada_nilai = true;
        } else if (l == "is") {
          ada_nilai = true;
        } else if (l == "mergeCell") {
          const char* ref = atribut(atr, "ref");
          if (!ref) return;
          std::string_view v = ref;
          auto p = v.find(':');
          Gabungan g;
          if (p == std::string_view::npos) return;
          // A range that cannot be parsed is ignored; only one the sheet builder refuses stops the
          // parse.
          if (baca_referensi(v.substr(0, p), g.r0, g.c0) && baca_referensi(v.substr(p + 1), g.r1, g.c1) &&
              !susun.gabung(g))
            return hentikan();
        }
        t.mulai(l);
      }
      void akhir(std::string_view nama) override {
        auto l = lokal(nama);
        t.akhir(l);
        if (l == "v") dalam_v = false;
        // Cells that carry only a style have neither <v> nor <is> and are not placed.
        if (l != "c" || !ada_nilai) return;
        Sel s;
        s.baris = baris;
        s.kolom = kolom;
        if (jenis == "s") {
          std::uint64_t n;
          // The value is an index into the shared strings: "0" is the first. One beyond the table
          // makes the sheet unreadable instead of giving an empty cell.
          if (!baca_bulat(nilai.c_str(), n) || n >= buku->sst_.size()) return hentikan();
          s.teks = buku->sst_[n];
        } else if (jenis == "str") {
          s.teks = nilai;
        } else if (jenis == "inlineStr") {
          s.teks = t.isi;
        } else if (jenis == "b") {
          s.jenis = Jenis::logika;
          s.angka = nilai == "1" || nilai == "true";
        } else if (jenis == "e") {
          s.jenis = Jenis::galat;
          s.teks = nilai;
        } else if (jenis == "d") {
          s.jenis = Jenis::iso;
          s.teks = nilai;
        } else {
          // An empty <v> in a numeric cell counts as no cell, not as zero or an error.
          if (nilai.empty()) return;
          if (!baca_angka_xml(nilai, s.angka)) return hentikan();
          s.jenis = tanggal ? Jenis::tanggal : Jenis::angka;
        }
        if (!susun.taruh(s)) return hentikan();
      }
      void teks(std::string_view s) override {
        // One value as long as the whole budget cannot be kept anyway.
        if (!susun.muat_teks(nilai.size() + t.isi.size() + s.size())) return hentikan();
        // Formula text arrives here too, but lies outside <v> and <t> and so is dropped.
        if (dalam_v) nilai.append(s);
        t.tambah(s);
      }
    } l(this);
    if (jalur_[i].empty() || !l.urai(z_, jalur_[i])) return std::unexpected(std::string("lembar rusak"));
    return std::move(l.susun);
  }

 private:
  bool baca_sst(const std::string& jalur) {
    struct Sst : XmlAlir {
      std::vector<std::string>* keluar;
      AnggaranBerkas* a;
      Teks t;
      std::uint64_t byte = 0;
      void mulai(std::string_view nama, const char**) override {
        auto l = lokal(nama);
        if (l == "si") t.isi.clear();
        t.mulai(l);
      }
      void akhir(std::string_view nama) override {
        auto l = lokal(nama);
        t.akhir(l);
        if (l != "si") return;
        // Kept for the whole read: a table of repeated strings inflates
        // from very few bytes.
        if (keluar->size() >= BATAS_SEL ||
            !AnggaranBerkas::ambil(a->memori, sizeof(std::string) + t.isi.size()))
          return hentikan();
        // Even an empty <si> is pushed, since cells refer to entries by position. Rich text runs
        // "Gal" and "ian" have by now joined into "Galian".
        keluar->push_back(std::move(t.isi));
        t.isi.clear();
      }
      void teks(std::string_view s) override {
        // Bounds a single entry while it grows, as the budget is charged only at its end.
        if (t.isi.size() + s.size() > a->memori) return hentikan();
        t.tambah(s);
      }
    } s;
    s.keluar = &sst_;
    s.a = &a_;
    return s.urai(z_, jalur);
  }

  void baca_gaya(const std::string& jalur) {
    struct Gaya : XmlAlir {
      AnggaranBerkas* a;
      std::map<std::uint64_t, std::string> format;
      std::vector<std::uint64_t> xf;
      // Other style lists hold <xf> elements too; a cell's style index counts only those within
      // <cellXfs>.
      int dalam_xf = 0;
      void mulai(std::string_view nama, const char** atr) override {
        auto l = lokal(nama);
        std::uint64_t id = 0;
        if (l == "numFmt") {
          const char* kode = atribut(atr, "formatCode");
          if (!baca_bulat(atribut(atr, "numFmtId"), id) || !kode) return;
          if (!AnggaranBerkas::ambil(a->memori, 64 + std::string_view(kode).size())) return hentikan();
          format[id] = kode;
        } else if (l == "cellXfs") {
          dalam_xf = 1;
        } else if (l == "xf" && dalam_xf) {
          if (xf.size() >= BATAS_SEL || !AnggaranBerkas::ambil(a->memori, 2 * sizeof(std::uint64_t))) return hentikan();
          // An unreadable format id becomes 0 rather than being skipped, which would shift every
          // later style.
          xf.push_back(baca_bulat(atribut(atr, "numFmtId"), id) ? id : 0);
        }
      }
      void akhir(std::string_view nama) override {
        if (lokal(nama) == "cellXfs") dalam_xf = 0;
      }
    } g;
    g.a = &a_;
    if (!g.urai(z_, jalur)) return;
    // Resolved only after parsing, so it does not matter whether a format's definition comes
    // before its use. An id without its own code is judged by number alone.
    for (auto id : g.xf) {
      auto it = g.format.find(id);
      xf_tanggal_.push_back(format_tanggal(id, it == g.format.end() ? std::string_view() : it->second));
    }
  }

  Zip z_;
  // Only a reference: the caller's budget must outlive this object.
  AnggaranBerkas& a_;
  std::vector<std::string> nama_, jalur_, sst_;
  std::vector<bool> xf_tanggal_;
};

}  // namespace

std::unique_ptr<BukuKerja> buka_xlsx(std::string_view isi, AnggaranBerkas& anggaran) {
  auto z = Zip::buka(isi, anggaran);
  if (!z || !z->ada("_rels/.rels")) return nullptr;
  auto b = std::make_unique<Xlsx>(std::move(*z), anggaran);
  if (!b->siapkan()) return nullptr;
  return b;
}

}  // namespace kestrova::baca_dalam
