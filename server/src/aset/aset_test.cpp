/*
 * Tests the asset tree built into the program and the functions that serve it. The tree is
 * compared with the sources under ui/, its compressed copies are inflated again and compared with
 * the plain bytes, and the client's modules are scanned for imports that the tree lacks. Request
 * paths, Accept-Encoding values and extensions are run through tables of cases. The tests share no
 * state; they read the tree through akar_aset and cari_entri, and the source comparison also needs
 * the source directory at run time.
 */
#include "server/src/aset/aset.hpp"

#include <brotli/decode.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace kestrova {
namespace {

// Opened in binary mode so that the bytes arrive unchanged. A file that cannot be opened reads as
// an empty string, which then shows up as a difference from the asset.
std::string baca_sumber(const std::string& rel) {
  std::ifstream in(std::string(KESTROVA_SUMBER) + "/ui/" + rel, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(AsetTree, RootHoldsTheElevenEntriesInOrder) {
  std::vector<std::string> nama;
  for (const auto& e : akar_aset()) nama.emplace_back(e.jalur);
  // The whole list is compared, order included, so adding, renaming or removing a top-level entry
  // under ui/ means changing it here too.
  EXPECT_EQ(nama, (std::vector<std::string>{"app.js", "gaya.css", "index.html", "inti", "layar", "logo.svg", "panduan",
                                            "perjanjian", "salinan.js", "sw.js", "vendor"}));
  const EntriAset* panduan = cari_entri("panduan");
  ASSERT_NE(panduan, nullptr);
  EXPECT_TRUE(panduan->direktori);
  // Children carry their path from the root, not just their own name; cari_di depends on that when
  // it compares full paths at every level.
  for (const auto& a : panduan->anak) EXPECT_TRUE(std::string_view(a.jalur).starts_with("panduan/"));
}

TEST(AsetTree, FilesAreTheSourceBytes) {
  for (const char* rel : {"index.html", "app.js", "inti/api.js", "layar/keuangan.js", "gaya.css", "sw.js",
                          "panduan/index.html", "perjanjian/privasi.html"}) {
    const EntriAset* e = cari_entri(rel);
    ASSERT_NE(e, nullptr) << rel;
    EXPECT_EQ(e->isi, baca_sumber(rel)) << rel;
  }
  // The manual's PDF is printed by the build, not taken from the tree.
  const EntriAset* pdf = cari_entri("panduan/buku-panduan.pdf");
  ASSERT_NE(pdf, nullptr);
  EXPECT_TRUE(std::string_view(pdf->isi).starts_with("%PDF-"));
  EXPECT_GT(pdf->isi.size(), 100000u);  // the pictures are in it
  // The browser tests never ship with the program.
  EXPECT_EQ(cari_entri("uji"), nullptr);
}

// One request and its expected answer. For a 404 row `berkas` and `tipe` are null and are not
// read.
struct Kasus {
  const char* uri;
  int status;
  const char* berkas;  // resolved asset, when found
  const char* tipe;
};

TEST(KirimAset, ResolvesPaths) {
  const Kasus kasus[] = {
      {"/", 200, "index.html", "text/html"},
      {"", 200, "index.html", "text/html"},
      {"/?x=1", 200, "index.html", "text/html"},
      {"/panduan/", 200, "panduan/index.html", "text/html"},
      {"/panduan", 404, nullptr, nullptr},
      {"///app.js", 200, "app.js", "text/javascript"},
      {"/app.js?v=3", 200, "app.js", "text/javascript"},
      {"/APP.JS", 404, nullptr, nullptr},
      {"/panduan//index.html", 200, "panduan/index.html", "text/html"},
      {"/panduan/./index.html", 200, "panduan/index.html", "text/html"},
      {"/gaya.css", 200, "gaya.css", "text/css"},
      {"/logo.svg", 200, "logo.svg", "image/svg+xml"},
      {"/sw.js", 200, "sw.js", "text/javascript"},
      {"/perjanjian/privasi.html", 200, "perjanjian/privasi.html", "text/html"},
      {"/panduan/buku-panduan.pdf", 200, "panduan/buku-panduan.pdf", "application/pdf"},
      {"/vendor/pdfjs/LICENSE", 200, "vendor/pdfjs/LICENSE", "application/octet-stream"},
      {"/vendor/pdfjs/BACA.txt", 200, "vendor/pdfjs/BACA.txt", "text/plain"},
      {"/vendor/pdfjs/pdf.min.js", 200, "vendor/pdfjs/pdf.min.js", "text/javascript"},
      {"/vendor/pdfjs/pdf.worker.min.js", 200, "vendor/pdfjs/pdf.worker.min.js", "text/javascript"},
      {"/vendor/pdfjs/", 404, nullptr, nullptr},
      {"/vendor", 404, nullptr, nullptr},
      {"/tidak-ada.js", 404, nullptr, nullptr},
      {"/../app.js", 404, nullptr, nullptr},
      {"/panduan/../app.js", 404, nullptr, nullptr},
      {"/app.js..", 404, nullptr, nullptr},
      {"/..", 404, nullptr, nullptr},
      {"/panduan/%2e%2e/app.js", 404, nullptr, nullptr},
      {"/%61pp.js", 404, nullptr, nullptr},
      {"/api", 404, nullptr, nullptr},
  };
  // The body is compared with the entry that `berkas` names, so a 200 row must name a file that is
  // in the tree and not empty. A 404 must carry neither headers nor body.
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.uri);
    JawabanAset j = kirim_aset(k.uri);
    EXPECT_EQ(j.status, k.status);
    if (k.status == 200) {
      using H = std::vector<std::pair<std::string, std::string>>;
      EXPECT_EQ(j.header, (H{{"content-type", k.tipe}, {"cache-control", "no-store"}}));
      EXPECT_EQ(j.isi, cari_entri(k.berkas)->isi);
      EXPECT_FALSE(j.isi.empty());
    } else {
      EXPECT_TRUE(j.header.empty());
      EXPECT_TRUE(j.isi.empty());
    }
  }
}

// Replacing the vendored library means updating its note and the version expected here together.
TEST(KirimAset, VendorNoteNamesVersionAndUse) {
  auto j = kirim_aset("/vendor/pdfjs/BACA.txt");
  EXPECT_NE(j.isi.find("3.11.174"), std::string_view::npos);
  EXPECT_NE(j.isi.find("Dipakai layar impor BoQ untuk membaca teks PDF tanpa internet."), std::string_view::npos);
  EXPECT_NE(kirim_aset("/vendor/pdfjs/LICENSE").isi.find("Apache License"), std::string_view::npos);
}

TEST(KirimAset, PlaceDataServedWithItsLicencesAndAttribution) {
  auto baca = kirim_aset("/vendor/wilayah/BACA.txt");
  EXPECT_NE(baca.isi.find("idn-area-data 4.0.1"), std::string_view::npos);
  EXPECT_NE(baca.isi.find("Open Database License"), std::string_view::npos);
  EXPECT_NE(kirim_aset("/vendor/wilayah/LICENSE.md").isi.find("Open Database License"), std::string_view::npos);
  EXPECT_NE(kirim_aset("/vendor/wilayah/LICENSE").isi.find("MIT License"), std::string_view::npos);
  // The header rows are checked to the line feed, so an extra column or a CRLF line end would
  // fail.
  EXPECT_TRUE(kirim_aset("/vendor/wilayah/regencies.csv").isi.starts_with("code,province_code,name\n"));
  EXPECT_TRUE(kirim_aset("/vendor/wilayah/provinces.csv").isi.starts_with("code,name\n"));
}

std::string buka_gzip(std::string_view z) {
  z_stream s{};
  // 15 is the largest window, and adding 16 makes zlib expect a gzip header and trailer instead of
  // its own format.
  EXPECT_EQ(inflateInit2(&s, 15 + 16), Z_OK);
  std::string keluar;
  char buf[65536];
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(z.data()));
  s.avail_in = static_cast<uInt>(z.size());
  int rc = Z_OK;
  // Each round empties into buf and appends only the part that inflate filled. Z_OK means there
  // may be more; a complete stream ends in Z_STREAM_END, while a cut or damaged one leaves the
  // loop with another code and fails the check below.
  while (rc == Z_OK) {
    s.next_out = reinterpret_cast<Bytef*>(buf);
    s.avail_out = sizeof buf;
    rc = inflate(&s, Z_NO_FLUSH);
    keluar.append(buf, sizeof buf - s.avail_out);
  }
  EXPECT_EQ(rc, Z_STREAM_END);
  inflateEnd(&s);
  return keluar;
}

std::string buka_br(std::string_view b, size_t ukuran) {
  // One byte more than expected, so that a copy one byte too long is decoded and compares unequal,
  // and an empty file still has a buffer. n goes in as the room available and comes out as the
  // length decoded.
  std::string keluar(ukuran + 1, '\0');
  size_t n = keluar.size();
  EXPECT_EQ(BrotliDecoderDecompress(b.size(), reinterpret_cast<const uint8_t*>(b.data()), &n,
                                    reinterpret_cast<uint8_t*>(keluar.data())),
            BROTLI_DECODER_RESULT_SUCCESS);
  keluar.resize(n);
  return keluar;
}

// Calls f for each file, depth first in the tree's order; directories are entered but not passed
// to f.
void setiap_berkas(std::span<const EntriAset> daftar, const std::function<void(const EntriAset&)>& f) {
  for (const auto& e : daftar) {
    if (e.direktori) setiap_berkas(e.anak, f);
    else f(e);
  }
}

// The copies compressed at build time are the file itself once inflated;
// the text files have them, files compressed already (pictures, the
// manual's PDF) have none.
TEST(AsetTree, CompressedCopiesAreTheFile) {
  // Counts the files with a Brotli copy, because the checks on copies are skipped where there is
  // none and would pass on a tree without any.
  size_t dengan = 0;
  setiap_berkas(akar_aset(), [&](const EntriAset& e) {
    SCOPED_TRACE(std::string(e.jalur));
    const std::string tipe = tipe_konten(e.jalur);
    if (tipe.starts_with("image/jpeg") || tipe.starts_with("image/png") || tipe == "application/pdf") {
      EXPECT_TRUE(e.isi_gzip.empty() && e.isi_br.empty());
    }
    if (!e.isi_gzip.empty()) {
      // Compared inside EXPECT_TRUE, so a difference does not print two whole files.
      EXPECT_TRUE(buka_gzip(e.isi_gzip) == e.isi);
    }
    if (!e.isi_br.empty()) {
      EXPECT_TRUE(buka_br(e.isi_br, e.isi.size()) == e.isi);
    }
    dengan += !e.isi_br.empty();
  });
  EXPECT_GT(dengan, 3u);
  for (const char* rel : {"layar/info-cetak.js", "gaya.css", "vendor/pdfjs/pdf.worker.min.js"}) {
    const EntriAset* e = cari_entri(rel);
    ASSERT_NE(e, nullptr) << rel;
    // The Brotli copy must be under a third of the file and the gzip copy under half: for 90,000
    // bytes, below 30,000 and below 45,000.
    EXPECT_LT(e->isi_br.size() * 3, e->isi.size()) << rel;
    EXPECT_LT(e->isi_gzip.size() * 2, e->isi.size()) << rel;
    auto j = kirim_aset(std::string("/") + rel);
    EXPECT_EQ(j.isi_br, e->isi_br);
    EXPECT_EQ(j.isi_gzip, e->isi_gzip);
  }
}

// The client's modules load one another by their imports, and a page
// opened without a network loads them from the service worker's copy: every
// file a module imports is in the tree, and every module is in the list of
// files that the service worker keeps (KERANGKA in sw.js).
TEST(AsetTree, ModulesImportServedFilesAndAreKeptOffline) {
  namespace fs = std::filesystem;
  const EntriAset* sw = cari_entri("sw.js");
  ASSERT_NE(sw, nullptr);
  // Everything up to the first "];" of sw.js is taken as the list, so KERANGKA has to be the first
  // array closed that way.
  const std::string_view kerangka = sw->isi.substr(0, sw->isi.find("];"));
  size_t modul = 0;
  setiap_berkas(akar_aset(), [&](const EntriAset& e) {
    const std::string jalur(e.jalur);
    // Only app.js and the scripts under inti/ and layar/ are held to this; sw.js itself,
    // salinan.js and vendor/ are passed over.
    const bool klien = jalur == "app.js" || ((jalur.starts_with("inti/") || jalur.starts_with("layar/")) &&
                                             jalur.ends_with(".js"));
    if (!klien) return;
    SCOPED_TRACE(jalur);
    ++modul;
    // The list must write the path with a leading "/" in single quotes, as in '/inti/api.js'. The
    // closing quote keeps a longer name from matching.
    EXPECT_NE(kerangka.find("'/" + jalur + "'"), std::string_view::npos) << "tidak ada di KERANGKA sw.js";
    // import … from './x.js'; and import './x.js';
    const std::string_view isi = e.isi;
    for (size_t i = isi.find("import "); i != std::string_view::npos; i = isi.find("import ", i + 1)) {
      // An import counts only at the start of a line, which passes over the word inside comments
      // and strings further along.
      if (i > 0 && isi[i - 1] != '\n') continue;
      const size_t akhir = isi.find(';', i);
      const std::string_view pernyataan = isi.substr(i, akhir - i);
      // The path lies between the last two single quotes before the ";", so names imported over
      // several lines do not matter. An import in double quotes fails the assertion below, which
      // ends the checks of this module only; the walk goes on to the next file.
      const size_t kutip = pernyataan.rfind('\'');
      const size_t buka = pernyataan.rfind('\'', kutip - 1);
      ASSERT_TRUE(kutip != std::string_view::npos && buka != std::string_view::npos) << pernyataan;
      const std::string sasaran(pernyataan.substr(buka + 1, kutip - buka - 1));
      // Resolved against the importing module's directory, without touching the disk:
      // '../inti/api.js' in layar/keuangan.js gives "inti/api.js". The ".." has to be folded here
      // because cari_entri compares it as a plain name.
      const std::string rel = (fs::path(jalur).parent_path() / sasaran).lexically_normal().string();
      EXPECT_NE(cari_entri(rel), nullptr) << jalur << " mengimpor " << sasaran;
    }
  });
  // Keeps the test from passing when the filter above matches few modules or none.
  EXPECT_GT(modul, 40u);
}

// Besides weights, the rows fix that a coding must match as a whole word ("x-gzip" and "gzipx" are
// not gzip), that letter case and blanks do not count, that a named item outranks "*", and that
// empty items accept nothing.
TEST(SandiDiterima, AcceptEncoding) {
  struct Kasus {
    const char* terima;
    const char* sandi;
    bool boleh;
  } kasus[] = {
      {"gzip, deflate, br", "br", true},   {"gzip, deflate, br", "gzip", true},
      {"gzip", "br", false},               {"", "gzip", false},
      {"identity", "gzip", false},         {"x-gzip", "gzip", false},
      {"gzipx, brotli", "gzip", false},    {"gzipx, brotli", "br", false},
      {"BR", "br", true},                  {" gzip ; q=1 ", "gzip", true},
      {"br;q=0, gzip", "br", false},       {"br;q=0, gzip", "gzip", true},
      {"br; q=0.000", "br", false},        {"br;q=0.5", "br", true},
      {"br;Q=0.001", "br", true},          {"br;q=", "br", false},
      {"*", "br", true},                   {"*;q=0", "gzip", false},
      {"gzip;q=0, *", "gzip", false},      {"gzip;q=0, *", "br", true},
      {"*;q=0, br", "br", true},           {",,;,", "br", false},
  };
  for (const auto& k : kasus) EXPECT_EQ(sandi_diterima(k.terima, k.sandi), k.boleh) << k.terima << " / " << k.sandi;
}

// Covers upper case, a dot in a directory name only, a name ending in its dot, several dots, and a
// byte outside ASCII; whatever has no known extension falls back to application/octet-stream.
TEST(TipeKonten, ExtensionTable) {
  const std::pair<const char*, const char*> kasus[] = {
      {"a.HTML", "text/html"},           {"gambar/x.JPG", "image/jpeg"},
      {"x.jpeg", "image/jpeg"},          {"LICENSE", "application/octet-stream"},
      {"x.tak-dikenal", "application/octet-stream"}, {"dir.d/berkas", "application/octet-stream"},
      {"x.", "application/octet-stream"}, {"x.\xff", "application/octet-stream"},
      {"a.b.css", "text/css"},           {"x.png", "image/png"},
  };
  for (auto [jalur, tipe] : kasus) EXPECT_EQ(tipe_konten(jalur), tipe) << jalur;
}

}  // namespace
}  // namespace kestrova
