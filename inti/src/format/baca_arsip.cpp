// The spreadsheet reader's zip container with its inflation budget, and its streaming XML parser.
#include "inti/src/format/baca_arsip.hpp"

#include <expat.h>
#include <zip.h>

#include <utility>

#include "inti/src/format/baca_lembar.hpp"

namespace kestrova::baca_dalam {

// Opens a zip held in memory and feeds its parts, in pieces of at most 64 KiB, either into one
// string or through expat into the virtual handlers of a parser subclass. Both routes run through
// one inflate loop, which draws on a budget shared by the whole file, so bytes spent on one part
// are gone for the next. The container borrows both the input bytes and the budget, and both must
// outlive it. Handlers may already have seen data when a part turns out bad, so results count only
// once the call returns true.
std::optional<Zip> Zip::buka(std::string_view isi, AnggaranBerkas& anggaran) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(isi.data(), isi.size(), 0, &err);
  zip_error_fini(&err);
  if (!src) return std::nullopt;
  zip_error_init(&err);
  ::zip* z = zip_open_from_source(src, ZIP_RDONLY, &err);
  zip_error_fini(&err);
  if (!z) {
    // A failed open leaves the source with the caller; after a successful one the archive owns it.
    zip_source_free(src);
    return std::nullopt;
  }
  // Takes ownership before the size check, so the early return below still discards the archive.
  Zip hasil;
  hasil.z_ = z;
  hasil.anggaran_ = &anggaran;
  zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    if (zip_stat_index(z, i, 0, &st) != 0) continue;
    if ((st.valid & ZIP_STAT_SIZE) && st.size > BATAS_INFLASI) return std::nullopt;
  }
  return hasil;
}

// The emptied source keeps no handle, so the archive is discarded once.
Zip::Zip(Zip&& o) noexcept : z_(std::exchange(o.z_, nullptr)), anggaran_(o.anggaran_) {}

Zip::~Zip() {
  if (z_) zip_discard(z_);
}

std::int64_t Zip::jumlah() const { return z_ ? zip_get_num_entries(z_, 0) : 0; }

bool Zip::ada(const std::string& nama) const { return z_ && zip_name_locate(z_, nama.c_str(), 0) >= 0; }

namespace {

// Calls `terima` with the inflated part in pieces; false when the part is
// missing or damaged, inflates past what it declared, or past what is left
// of the file's budget (which is then marked spent).
template <class F>
bool alirkan(::zip* z, AnggaranBerkas& anggaran, const std::string& nama, F&& terima) {
  zip_stat_t st;
  // Without a declared size there would be no limit to hold the running total against.
  if (zip_stat(z, nama.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return false;
  zip_file_t* f = zip_fopen(z, nama.c_str(), 0);
  if (!f) return false;
  std::uint64_t total = 0;
  char buf[1 << 16];
  bool baik = true;
  while (true) {
    zip_int64_t n = zip_fread(f, buf, sizeof buf);
    if (n < 0) {
      baik = false;
      break;
    }
    if (n == 0) break;
    total += static_cast<std::uint64_t>(n);
    if (!AnggaranBerkas::ambil(anggaran.inflasi, static_cast<std::uint64_t>(n))) {
      // Lets callers tell a file that is too big from a damaged part, since both return false.
      anggaran.inflasi_habis = true;
      baik = false;
      break;
    }
    // With 70000 bytes declared, a first piece of 65536 passes; a second of 5000 makes 70536 and
    // fails.
    if (total > st.size || !terima(std::string_view(buf, static_cast<std::size_t>(n)))) {
      baik = false;
      break;
    }
  }
  zip_fclose(f);
  return baik;
}

}  // namespace

std::optional<std::string> Zip::baca(const std::string& nama) const {
  std::string isi;
  if (!z_ || !alirkan(z_, *anggaran_, nama, [&](std::string_view s) {
        isi.append(s);
        return true;
      }))
    return std::nullopt;
  return isi;
}

struct XmlPanggil {
  static void XMLCALL mulai(void* d, const XML_Char* nama, const XML_Char** atr) {
    static_cast<XmlAlir*>(d)->mulai(nama, atr);
    cek(d);
  }
  static void XMLCALL akhir(void* d, const XML_Char* nama) {
    static_cast<XmlAlir*>(d)->akhir(nama);
    cek(d);
  }
  static void XMLCALL teks(void* d, const XML_Char* s, int n) {
    static_cast<XmlAlir*>(d)->teks(std::string_view(s, static_cast<std::size_t>(n)));
    cek(d);
  }
  // Office files never carry a DOCTYPE; one here can only be an attempt at
  // entity expansion or at reaching outside the file.
  static void XMLCALL doctype(void* d, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    auto* x = static_cast<XmlAlir*>(d);
    x->gagal_ = true;
    cek(d);
  }
  // Handlers only set the flag; this turns it into a stop that cannot be resumed, which makes the
  // running XML_Parse report an error.
  static void cek(void* d) {
    auto* x = static_cast<XmlAlir*>(d);
    if (x->gagal_) XML_StopParser(static_cast<XML_Parser>(x->parser_), XML_FALSE);
  }
};

bool XmlAlir::urai(const Zip& z, const std::string& nama) {
  if (!z.z_) return false;
  XML_Parser p = XML_ParserCreateNS("UTF-8", '|');
  if (!p) return false;
  parser_ = p;
  // Cleared so one object can parse several parts in turn; state held by a subclass is not reset
  // here.
  gagal_ = false;
  XML_SetUserData(p, this);
  XML_SetElementHandler(p, XmlPanggil::mulai, XmlPanggil::akhir);
  XML_SetCharacterDataHandler(p, XmlPanggil::teks);
  XML_SetStartDoctypeDeclHandler(p, XmlPanggil::doctype);
  XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);
  bool baik = alirkan(z.z_, *z.anggaran_, nama, [&](std::string_view s) {
    return !gagal_ && XML_Parse(p, s.data(), static_cast<int>(s.size()), XML_FALSE) == XML_STATUS_OK;
  });
  // The empty final call makes expat reject a document that ends early, such as one with an
  // unclosed root.
  baik = baik && !gagal_ && XML_Parse(p, nullptr, 0, XML_TRUE) == XML_STATUS_OK && !gagal_;
  XML_ParserFree(p);
  parser_ = nullptr;
  return baik;
}

std::string_view lokal(std::string_view nama) {
  // Searches from the end because a namespace URI may itself contain the separator.
  auto p = nama.rfind('|');
  return p == std::string_view::npos ? nama : nama.substr(p + 1);
}

const char* atribut(const char** atr, std::string_view nama) {
  bool penuh = nama.find('|') != std::string_view::npos;
  // Names and values alternate up to a null; the first match wins, so a bare "id" also matches
  // "uri|id" if that comes earlier.
  for (std::size_t i = 0; atr[i]; i += 2) {
    std::string_view n = atr[i];
    if (penuh ? n == nama : lokal(n) == nama) return atr[i + 1];
  }
  return nullptr;
}

}  // namespace kestrova::baca_dalam
