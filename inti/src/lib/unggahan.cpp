// The Base64 file an operation carries, and the hand-over of an upload read before the operation's turn.
#include "inti/src/lib/unggahan.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/base64.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

constexpr std::string_view WAJIB = "Isi file wajib diisi.";
constexpr std::string_view TIDAK_VALID = "Isi file tidak valid.";
// ":" is no Base64 character, so no upload is ever taken for a name.
constexpr std::string_view AWALAN = "titipan:";

struct Gudang {
  std::mutex kunci;
  std::unordered_map<std::string, std::any> isi;
};

Gudang& gudang() {
  static Gudang g;
  return g;
}

// Deeply nested input would overflow the stack of the recursive writers
// (the audit row dumps the arguments); no request of the client nests
// anywhere near this.
constexpr int KEDALAMAN_BADAN = 512;

// A top-level text at least this long is read here, not by the parser: the
// parser copies each character into a token buffer of its own first, and a
// pasted BoQ's megabyte of cells cost more to parse than to split.
constexpr std::size_t TEKS_BESAR = 64 * 1024;

// A top-level member's text taken out of the body before it is parsed.
struct TeksLepas {
  std::string_view kunci;
  std::size_t awal, akhir;  // the characters between its quotes
};

struct Pindaian {
  bool terlalu_dalam = false;
  // The top-level object's `isi` text (an upload's Base64) and every other
  // long text, each under a plain key written once; none when a key is
  // written with escapes (it might spell any of them).
  std::vector<TeksLepas> teks;
};

// One pass over the body as JSON text: the nesting depth outside strings,
// and where a top-level object's texts to take out lie. The JSON itself is
// checked by the parser that follows, and the texts as they are read.
Pindaian pindai(std::string_view s) {
  Pindaian p;
  int dalam = 0;
  bool objek = false;              // the body is an object
  bool sesudah_titik_dua = false;  // at depth 1: a member's value comes next
  bool tunggu_nilai = false;       // the value just after ':' of a plain key
  bool kunci_lain = false;         // a key at depth 1 is written with escapes
  std::string_view kunci;
  std::vector<std::string_view> semua_kunci;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      std::size_t mulai = i + 1;
      bool polos = true;
      for (++i; i < s.size() && s[i] != '"'; ++i) {
        unsigned char d = static_cast<unsigned char>(s[i]);
        if (d == '\\') {
          polos = false;
          ++i;
        } else if (d < 0x20 || d > 0x7E) {
          polos = false;
        }
      }
      if (i >= s.size()) break;
      if (objek && dalam == 1) {
        std::string_view t = s.substr(mulai, i - mulai);
        if (!sesudah_titik_dua) {
          if (!polos) kunci_lain = true;
          semua_kunci.push_back(t);
          kunci = t;
          tunggu_nilai = polos;
        } else if (tunggu_nilai && (kunci == "isi" || t.size() >= TEKS_BESAR)) {
          p.teks.push_back({kunci, mulai, i});
        }
      }
      tunggu_nilai = tunggu_nilai && !sesudah_titik_dua;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    if (dalam == 1 && objek) {
      if (c == ':') {
        sesudah_titik_dua = true;
        continue;
      }
      if (c == ',') sesudah_titik_dua = false;
    }
    if (dalam == 1) tunggu_nilai = false;
    if (c == '[' || c == '{') {
      if (dalam == 0 && i == s.find_first_not_of(" \t\n\r")) objek = c == '{';
      if (++dalam > KEDALAMAN_BADAN) {
        p.terlalu_dalam = true;
        return p;
      }
    } else if (c == ']' || c == '}') {
      --dalam;
    }
  }
  // A key written twice is the parser's to settle (the last one wins).
  std::erase_if(p.teks, [&](const TeksLepas& t) { return std::count(semua_kunci.begin(), semua_kunci.end(), t.kunci) != 1; });
  if (kunci_lain) p.teks.clear();
  return p;
}

int nilai_heks(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The four hex digits at `p` (within `akhir`), or -1.
int32_t empat_heks(const char* p, const char* akhir) {
  if (akhir - p < 4) return -1;
  int32_t v = 0;
  for (int k = 0; k < 4; ++k) {
    const int d = nilai_heks(p[k]);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

// The characters of a JSON text between its quotes, decoded where they lie
// (the decoded form is never longer): its new end, or nullptr for what the
// parser refuses too (a control character, an unknown escape, a lone
// surrogate, bytes that are no UTF-8).
char* urai_teks(char* awal, char* akhir) {
  char* w = awal;
  for (const char* r = awal; r < akhir;) {
    const char c = *r;
    if (static_cast<unsigned char>(c) < 0x20) return nullptr;
    if (c != '\\') {
      *w++ = *r++;
      continue;
    }
    if (akhir - r < 2) return nullptr;
    const char e = r[1];
    r += 2;
    switch (e) {
      case '"': *w++ = '"'; break;
      case '\\': *w++ = '\\'; break;
      case '/': *w++ = '/'; break;
      case 'b': *w++ = '\b'; break;
      case 'f': *w++ = '\f'; break;
      case 'n': *w++ = '\n'; break;
      case 'r': *w++ = '\r'; break;
      case 't': *w++ = '\t'; break;
      case 'u': {
        int32_t c1 = empat_heks(r, akhir);
        if (c1 < 0) return nullptr;
        r += 4;
        uint32_t kode = static_cast<uint32_t>(c1);
        if (c1 >= 0xDC00 && c1 <= 0xDFFF) return nullptr;
        if (c1 >= 0xD800 && c1 <= 0xDBFF) {
          // A pair's second half must follow at once.
          if (akhir - r < 6 || r[0] != '\\' || r[1] != 'u') return nullptr;
          const int32_t c2 = empat_heks(r + 2, akhir);
          if (c2 < 0xDC00 || c2 > 0xDFFF) return nullptr;
          r += 6;
          kode = 0x10000 + ((static_cast<uint32_t>(c1) - 0xD800) << 10) + (static_cast<uint32_t>(c2) - 0xDC00);
        }
        // "\u0041" is six bytes for at most four written.
        w = tulis_utf8(w, kode);
        break;
      }
      default: return nullptr;
    }
  }
  return utf8_sah(std::string_view(awal, static_cast<std::size_t>(w - awal))) ? w : nullptr;
}

}  // namespace

std::optional<json> urai_badan(std::string& badan) {
  std::string s = std::move(badan);
  badan.clear();
  Pindaian p = pindai(s);
  if (p.terlalu_dalam) return std::nullopt;
  if (p.teks.empty()) {
    json args = json::parse(s, nullptr, false);
    if (args.is_discarded()) return std::nullopt;
    return args;
  }
  // The rest of the body with an empty text in each one's place.
  std::string sisa;
  std::size_t lepas = 0;
  for (const auto& t : p.teks) lepas += t.akhir - t.awal;
  sisa.reserve(s.size() - lepas);
  std::size_t dari = 0;
  for (const auto& t : p.teks) {
    sisa.append(s, dari, t.awal - dari);
    dari = t.akhir;
  }
  sisa.append(s, dari);
  json args = json::parse(sisa, nullptr, false);
  if (args.is_discarded() || !args.is_object()) return std::nullopt;
  std::string().swap(sisa);
  // Each text decoded where it lies; the longest then becomes the body's
  // own buffer, the others are copied out of it.
  std::vector<std::size_t> akhir(p.teks.size());
  std::size_t terpanjang = 0;
  for (std::size_t k = 0; k < p.teks.size(); ++k) {
    char* e = urai_teks(s.data() + p.teks[k].awal, s.data() + p.teks[k].akhir);
    if (!e) return std::nullopt;
    akhir[k] = static_cast<std::size_t>(e - s.data());
    if (akhir[k] - p.teks[k].awal > akhir[terpanjang] - p.teks[terpanjang].awal) terpanjang = k;
  }
  for (std::size_t k = 0; k < p.teks.size(); ++k)
    if (k != terpanjang)
      args[std::string(p.teks[k].kunci)] = s.substr(p.teks[k].awal, akhir[k] - p.teks[k].awal);
  const TeksLepas& t = p.teks[terpanjang];
  json& tempat = args[std::string(t.kunci)];  // its key lies in the body too
  std::memmove(s.data(), s.data() + t.awal, akhir[terpanjang] - t.awal);
  s.resize(akhir[terpanjang] - t.awal);
  tempat.get_ref<std::string&>() = std::move(s);
  return args;
}

Bantu<std::string> isi_unggahan(const json& args) {
  auto isi = COBA(teks_wajib(args, "isi", "Isi file"));
  auto bita = base64_dekode(isi);
  if (!bita) return galat_bantu(TIDAK_VALID);
  return std::move(*bita);
}

Bantu<std::string> ambil_isi_unggahan(json& args) {
  auto it = args.is_object() ? args.find("isi") : args.end();
  if (it == args.end() || !it->is_string()) return galat_bantu(WAJIB);
  std::string teks = std::move(it->get_ref<std::string&>());
  args.erase(it);
  std::string_view inti = pangkas(teks);
  if (inti.empty()) return galat_bantu(WAJIB);
  if (!base64_dekode_di_tempat(teks, static_cast<std::size_t>(inti.data() - teks.data()), inti.size()))
    return galat_bantu(TIDAK_VALID);
  return teks;
}

Titipan Titipan::simpan_any(std::any isi, json& args) {
  Titipan t;
  t.nama_ = std::string(AWALAN) + uuid_v4();
  {
    Gudang& g = gudang();
    std::lock_guard kunci(g.kunci);
    g.isi.emplace(t.nama_, std::move(isi));
  }
  if (args.is_object()) args["isi"] = t.nama_;
  return t;
}

Titipan::~Titipan() {
  if (nama_.empty()) return;
  std::any lepas;
  {
    Gudang& g = gudang();
    std::lock_guard kunci(g.kunci);
    auto it = g.isi.find(nama_);
    if (it == g.isi.end()) return;
    lepas = std::move(it->second);
    g.isi.erase(it);
  }
  // Freed outside the lock: a large reading takes a while to free.
}

namespace titipan_dalam {

std::any* cari(std::string_view nama) {
  if (!nama.starts_with(AWALAN)) return nullptr;
  Gudang& g = gudang();
  std::lock_guard kunci(g.kunci);
  auto it = g.isi.find(std::string(nama));
  return it == g.isi.end() ? nullptr : &it->second;
}

}  // namespace titipan_dalam

}  // namespace kestrova
