// Build-time generator: turns the web client's files into a C++ source that
// holds them as one read-only tree, so the program serves them from memory.
// Usage: buat_tabel_aset OUTPUT relpath=abspath ...
// Entries of every directory are ordered by name (byte order). Every text
// file also gets a gzip copy (zlib, level 9) and a brotli copy (libbrotlienc,
// quality 11), made here once, so that the office listener can send a
// compressed file to a browser that offers it without compressing anything
// per request. The files are compressed on every core at once: brotli's top
// quality is most of this step, and the step stands alone near the end of a
// first build.
#include <brotli/encode.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

struct Simpul {
  std::string jalur;  // full relative path
  std::string sumber; // file on disk (empty for a directory)
  std::map<std::string, std::unique_ptr<Simpul>> anak;
  std::string isi, gz, br;  // a file's bytes and its compressed copies
  bool kompres = false;
};

std::string baca(const std::string& f) {
  std::ifstream in(f, std::ios::binary);
  if (!in) {
    std::cerr << "buat_tabel_aset: tidak bisa membaca " << f << "\n";
    std::exit(1);
  }
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A C++ string literal in adjacent pieces; octal escapes are always three
// digits so a following digit is never taken into the escape.
void tulis_literal(std::ostream& o, const std::string& isi) {
  // Built in one buffer: the table is about 100 MB of text, mostly escapes
  // of compressed bytes, and a stream call per byte was a second of it.
  std::string t;
  t.reserve(isi.size() * 3 + isi.size() / 64 + 8);
  t += '"';
  std::size_t kol = 0;
  for (unsigned char c : isi) {
    if (kol > 200) {
      t += "\"\n\"";
      kol = 0;
    }
    if (c == '\\' || c == '"') {
      t += '\\';
      t += static_cast<char>(c);
      kol += 2;
    } else if (c >= 32 && c < 127 && c != '?') {
      t += static_cast<char>(c);
      kol += 1;
    } else {
      t += '\\';
      t += static_cast<char>('0' + (c >> 6));
      t += static_cast<char>('0' + ((c >> 3) & 7));
      t += static_cast<char>('0' + (c & 7));
      kol += 4;
    }
  }
  t += '"';
  o.write(t.data(), static_cast<std::streamsize>(t.size()));
}

// The types that compress well; images, fonts, PDFs and archives are
// compressed already.
bool layak_kompres(const std::string& jalur) {
  static const char* AKHIRAN[] = {".js", ".mjs", ".css", ".html", ".htm", ".svg", ".json", ".map",
                                  ".txt", ".xml", ".webmanifest", ".md", ".csv"};
  for (const char* a : AKHIRAN) {
    std::string_view x(a);
    if (jalur.size() > x.size() && jalur.compare(jalur.size() - x.size(), x.size(), x) == 0) return true;
  }
  return false;
}

std::string gzip(const std::string& isi) {
  z_stream z{};
  // 15 + 16: a gzip wrapper, not a bare zlib stream.
  if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) std::exit(1);
  std::string keluar(deflateBound(&z, isi.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(isi.data()));
  z.avail_in = static_cast<uInt>(isi.size());
  z.next_out = reinterpret_cast<Bytef*>(keluar.data());
  z.avail_out = static_cast<uInt>(keluar.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::exit(1);
  keluar.resize(z.total_out);
  deflateEnd(&z);
  return keluar;
}

std::string brotli(const std::string& isi) {
  std::string keluar(BrotliEncoderMaxCompressedSize(isi.size()), '\0');
  size_t n = keluar.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, isi.size(),
                             reinterpret_cast<const uint8_t*>(isi.data()), &n,
                             reinterpret_cast<uint8_t*>(keluar.data())))
    std::exit(1);
  keluar.resize(n);
  return keluar;
}

int nomor = 0;

// One file's bytes as a named array; "{name, size}" for its entry.
std::string tulis_data(std::ostream& o, const std::string& catatan, const std::string& isi) {
  std::string d = "d" + std::to_string(nomor++);
  o << "// " << catatan << "\nconstexpr char " << d << "[] =\n";
  tulis_literal(o, isi);
  o << ";\n";
  return "{" + d + ", sizeof " + d + " - 1}";
}

// Emits the data of every file and the child arrays (children before their
// parents); returns the name of the array that holds this node's children.
std::string tulis_simpul(std::ostream& o, Simpul& s) {
  std::vector<std::string> baris;
  for (auto& [nama, a] : s.anak) {
    if (a->sumber.empty()) {
      std::string larik = tulis_simpul(o, *a);
      baris.push_back("  {\"" + a->jalur + "\", true, {}, {" + larik + ", " +
                      std::to_string(a->anak.size()) + "}},\n");
    } else {
      const std::string& isi = a->isi;
      std::string entri = "  {\"" + a->jalur + "\", false, " + tulis_data(o, a->jalur, isi) + ", {}";
      if (a->kompres) {
        // A copy only where it saves something worth a header.
        const std::string &g = a->gz, &b = a->br;
        entri += ", " + (g.size() + 64 < isi.size() ? tulis_data(o, a->jalur + " (gzip)", g) : "{}");
        entri += ", " + (b.size() + 64 < isi.size() ? tulis_data(o, a->jalur + " (br)", b) : "{}");
      }
      baris.push_back(entri + "},\n");
    }
  }
  std::string larik = "a" + std::to_string(nomor++);
  o << "const EntriAset " << larik << "[] = {\n";
  for (auto& b : baris) o << b;
  o << "};\n";
  return larik;
}

// Every file read, and the text files compressed, before anything is
// written: the tree's order decides only where each one is written.
void baca_semua(Simpul& s, std::vector<Simpul*>& kompres) {
  for (auto& [nama, a] : s.anak) {
    if (a->sumber.empty()) {
      baca_semua(*a, kompres);
    } else {
      a->isi = baca(a->sumber);
      if (layak_kompres(a->jalur) && !a->isi.empty()) {
        a->kompres = true;
        kompres.push_back(a.get());
      }
    }
  }
}

void kompres_semua(std::vector<Simpul*>& berkas) {
  std::atomic<std::size_t> berikut{0};
  auto kerja = [&] {
    for (std::size_t i; (i = berikut++) < berkas.size();) {
      berkas[i]->gz = gzip(berkas[i]->isi);
      berkas[i]->br = brotli(berkas[i]->isi);
    }
  };
  unsigned n = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(), berkas.size()));
  std::vector<std::thread> pekerja;
  for (unsigned i = 1; i < n; ++i) pekerja.emplace_back(kerja);
  kerja();
  for (auto& t : pekerja) t.join();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "pakai: buat_tabel_aset KELUARAN jalur=berkas ...\n";
    return 2;
  }
  Simpul akar;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    auto sama = a.find('=');
    if (sama == std::string::npos || sama == 0) {
      std::cerr << "buat_tabel_aset: argumen salah: " << a << "\n";
      return 2;
    }
    std::string rel = a.substr(0, sama), src = a.substr(sama + 1);
    Simpul* s = &akar;
    std::string jalur;
    std::size_t awal = 0;
    while (true) {
      auto gm = rel.find('/', awal);
      std::string bag = rel.substr(awal, gm == std::string::npos ? std::string::npos : gm - awal);
      jalur += (jalur.empty() ? "" : "/") + bag;
      auto& anak = s->anak[bag];
      if (!anak) {
        anak = std::make_unique<Simpul>();
        anak->jalur = jalur;
      }
      s = anak.get();
      if (gm == std::string::npos) break;
      awal = gm + 1;
    }
    s->sumber = src;
  }
  std::vector<Simpul*> kompres;
  baca_semua(akar, kompres);
  kompres_semua(kompres);
  std::ostringstream o;
  o << "// Generated from the ui/ folder at build time. Do not edit.\n"
       "#include \"server/src/aset/aset.hpp\"\n\nnamespace kestrova {\nnamespace {\n\n";
  std::string larik = tulis_simpul(o, akar);
  o << "\n}  // namespace\n\nstd::span<const EntriAset> akar_aset() { return {" << larik << ", "
    << akar.anak.size() << "}; }\n\n}  // namespace kestrova\n";
  std::string baru = o.str();
  // Leave the file alone when nothing changed, so nothing recompiles.
  {
    std::ifstream lama(argv[1], std::ios::binary);
    if (lama) {
      std::ostringstream s;
      s << lama.rdbuf();
      if (s.str() == baru) return 0;
    }
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << baru;
  return out ? 0 : 1;
}
