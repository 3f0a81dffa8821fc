// The Base64 file an operation carries, and the hand-over of an upload read before the operation's turn.
#include "inti/src/lib/unggahan.hpp"

#include <cstring>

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

struct Pindaian {
  bool terlalu_dalam = false;
  // The characters of the one top-level `isi` text, when it is plain
  // printable ASCII without escapes (as Base64 is); none otherwise, or when
  // the member may come more than once.
  std::size_t awal = std::string::npos, akhir = std::string::npos;
};

// One pass over the body as JSON text: the nesting depth outside strings,
// and where a top-level object's `isi` text lies. The JSON itself is
// checked by the parser that follows.
Pindaian pindai(std::string_view s) {
  Pindaian p;
  int dalam = 0, jumlah_isi = 0;
  bool objek = false;          // the body is an object
  bool sesudah_titik_dua = false;  // at depth 1: a member's value comes next
  bool tunggu_isi = false;     // the value just after ':' of the key "isi"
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
          // A key written with escapes might spell "isi" too.
          if (!polos || t == "isi") ++jumlah_isi;
          tunggu_isi = polos && t == "isi";
        } else if (tunggu_isi && polos) {
          p.awal = mulai;
          p.akhir = i;
        }
      }
      tunggu_isi = tunggu_isi && !sesudah_titik_dua;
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
    if (dalam == 1) tunggu_isi = false;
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
  if (jumlah_isi != 1) p.awal = p.akhir = std::string::npos;
  return p;
}

}  // namespace

std::optional<json> urai_badan(std::string& badan) {
  std::string s = std::move(badan);
  badan.clear();
  Pindaian p = pindai(s);
  if (p.terlalu_dalam) return std::nullopt;
  if (p.awal == std::string::npos) {
    json args = json::parse(s, nullptr, false);
    if (args.is_discarded()) return std::nullopt;
    return args;
  }
  // The rest of the body with an empty text in the upload's place.
  std::string sisa;
  sisa.reserve(s.size() - (p.akhir - p.awal));
  sisa.append(s, 0, p.awal).append(s, p.akhir);
  json args = json::parse(sisa, nullptr, false);
  if (args.is_discarded() || !args.is_object()) return std::nullopt;
  std::string().swap(sisa);
  std::memmove(s.data(), s.data() + p.awal, p.akhir - p.awal);
  s.resize(p.akhir - p.awal);
  args["isi"].get_ref<std::string&>() = std::move(s);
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
