// The web client's compiled-in files and their static-file handler.
#include "server/src/aset/aset.hpp"

#include <algorithm>
#include <array>
#include <optional>

namespace kestrova {
namespace {

// The parts of a path that count: empty parts (doubled "/") and "." parts
// are dropped.
std::vector<std::string_view> bagian_jalur(std::string_view p) {
  std::vector<std::string_view> hasil;
  std::size_t awal = 0;
  // The bound is "<=" because a path ending in "/" has one last empty part at p.size(), which is
  // dropped like the others. Without a further "/" gm is p.size(), so awal passes the end and the
  // loop stops: "a//b/" gives "a" and "b".
  while (awal <= p.size()) {
    auto gm = p.find('/', awal);
    if (gm == std::string_view::npos) gm = p.size();
    auto b = p.substr(awal, gm - awal);
    if (!b.empty() && b != ".") hasil.push_back(b);
    awal = gm + 1;
  }
  return hasil;
}

// Depth first, in the tree's order. Each entry's jalur is its full path from the root, so `mau`
// goes down unchanged instead of losing a part per level. The pointer returned is into the tree
// itself.
const EntriAset* cari_di(std::span<const EntriAset> daftar, const std::vector<std::string_view>& mau) {
  for (const auto& e : daftar) {
    if (bagian_jalur(e.jalur) == mau) return &e;
    if (e.direktori) {
      if (auto* k = cari_di(e.anak, mau)) return k;
    }
  }
  return nullptr;
}

struct Tipe {
  std::string_view ext, tipe;
};

// Extensions and media types (the first type registered for each).
constexpr std::array<Tipe, 40> TIPE{{
    {"avif", "image/avif"},     {"bmp", "image/bmp"},
    {"css", "text/css"},        {"csv", "text/csv"},
    {"gif", "image/gif"},       {"gz", "application/gzip"},
    {"htm", "text/html"},       {"html", "text/html"},
    {"ico", "image/x-icon"},    {"jpeg", "image/jpeg"},
    {"jpg", "image/jpeg"},      {"js", "text/javascript"},
    {"json", "application/json"}, {"map", "application/json"},
    {"md", "text/markdown"},    {"mjs", "text/javascript"},
    {"mp3", "audio/mpeg"},      {"mp4", "video/mp4"},
    {"otf", "font/otf"},        {"pdf", "application/pdf"},
    {"png", "image/png"},       {"svg", "image/svg+xml"},
    {"tif", "image/tiff"},      {"tiff", "image/tiff"},
    {"ttf", "font/ttf"},        {"txt", "text/plain"},
    {"wasm", "application/wasm"}, {"wav", "audio/wav"},
    {"webm", "video/webm"},     {"webmanifest", "application/manifest+json"},
    {"webp", "image/webp"},     {"woff", "font/woff"},
    {"woff2", "font/woff2"},    {"xhtml", "application/xhtml+xml"},
    {"xls", "application/vnd.ms-excel"},
    {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    {"xml", "text/xml"},        {"zip", "application/zip"},
    {"7z", "application/x-7z-compressed"}, {"bcmap", "application/octet-stream"},
}};

}  // namespace

std::string tipe_konten(std::string_view jalur) {
  // Only the last part of the path is searched for a dot: "dir.d/berkas" has no extension, while
  // "a.b.css" has "css".
  auto gm = jalur.rfind('/');
  auto nama = gm == std::string_view::npos ? jalur : jalur.substr(gm + 1);
  auto titik = nama.rfind('.');
  if (titik == std::string_view::npos) return "application/octet-stream";
  std::string ext(nama.substr(titik + 1));
  // Lowers ASCII letters only, whatever the locale; other bytes stay as they are and match nothing
  // in TIPE, whose extensions are lower case.
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const auto& t : TIPE) {
    if (t.ext == ext) return std::string(t.tipe);
  }
  return "application/octet-stream";
}

namespace {

std::string_view tanpa_spasi(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool sama_huruf(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters of b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto kecil = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return kecil(x) == kecil(y);
         });
}

// The weight of one Accept-Encoding item: 1 without "q=", 0 for "q=0",
// "q=0.0" … and for a weight that does not read.
bool bobot_positif(std::string_view param) {
  param = tanpa_spasi(param);
  // A parameter that is not a weight refuses nothing, and neither does the empty one left by a
  // stray ";".
  if (param.size() < 2 || (param[0] != 'q' && param[0] != 'Q') ) return true;
  auto sama = param.find('=');
  // Only blanks may stand between "q" and "=", so a longer name that starts with q is no weight.
  // The subtraction cannot wrap: param[0] is the "q", so sama is at least 1.
  if (sama == std::string_view::npos || tanpa_spasi(param.substr(1, sama - 1)) != "") return true;
  auto v = tanpa_spasi(param.substr(sama + 1));
  if (v.empty()) return false;
  // The number is not parsed, one digit from 1 to 9 is enough: "0.001" is positive, "0.000" is
  // not.
  for (char c : v)
    if (c >= '1' && c <= '9') return true;
  return false;
}

}  // namespace

bool sandi_diterima(std::string_view terima, std::string_view sandi) {
  // Kept apart so that an item naming the coding wins over "*" in either order: "*;q=0, br"
  // accepts br, and "gzip;q=0, *" refuses gzip. Unset means that no such item was seen, and with
  // both unset the answer is false.
  std::optional<bool> bintang, nama;
  while (!terima.empty()) {
    auto koma = terima.find(',');
    auto item = terima.substr(0, koma);
    terima = koma == std::string_view::npos ? std::string_view{} : terima.substr(koma + 1);
    auto titik_koma = item.find(';');
    auto token = tanpa_spasi(item.substr(0, titik_koma));
    bool positif = true;
    // Goes through the item's parameters one ";" at a time; a single zero weight among them
    // refuses the item.
    while (titik_koma != std::string_view::npos) {
      item = item.substr(titik_koma + 1);
      titik_koma = item.find(';');
      if (!bobot_positif(item.substr(0, titik_koma))) positif = false;
    }
    if (sama_huruf(token, sandi)) nama = positif;
    else if (token == "*") bintang = positif;
  }
  return nama ? *nama : bintang.value_or(false);
}

const EntriAset* cari_entri(std::string_view jalur) { return cari_di(akar_aset(), bagian_jalur(jalur)); }

JawabanAset kirim_aset(std::string_view uri) {
  JawabanAset j;
  auto jalur = uri.substr(0, uri.find_first_of("?#"));
  std::string p(jalur.empty() ? std::string_view("/") : jalur);
  // Paths in the tree have no leading "/", so all of them go: "///app.js" becomes "app.js", and a
  // path of slashes alone becomes empty and then the index page.
  auto awal = p.find_first_not_of('/');
  p.erase(0, awal == std::string::npos ? p.size() : awal);
  // Only a trailing "/" asks for a directory's index: "panduan/" becomes "panduan/index.html",
  // while "panduan" finds the directory entry and stays 404.
  if (p.empty() || p.back() == '/') p += "index.html";
  // Two dots anywhere give 404, even within a name such as "app.js..". Nothing is percent-decoded
  // here, so "%2e%2e" is an ordinary part that must match an entry's name literally.
  if (p.find("..") != std::string::npos) return j;
  const EntriAset* e = cari_entri(p);
  if (!e || e->direktori) return j;
  j.status = 200;
  j.tipe = tipe_konten(e->jalur);
  j.header = {{"content-type", j.tipe}, {"cache-control", "no-store"}};
  // The body and its compressed copies are views of the entry's bytes, not copies; which of them
  // to send is left to the caller.
  j.isi = e->isi;
  j.isi_gzip = e->isi_gzip;
  j.isi_br = e->isi_br;
  return j;
}

}  // namespace kestrova
