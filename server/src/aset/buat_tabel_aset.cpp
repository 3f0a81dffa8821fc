// Build-time generator: turns the web client's files into a C++ source that
// holds them as one read-only tree, so the program serves them from memory.
// Usage: buat_tabel_aset OUTPUT relpath=abspath ...
// Entries of every directory are ordered by name (byte order).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Simpul {
  std::string jalur;  // full relative path
  std::string sumber; // file on disk (empty for a directory)
  std::map<std::string, std::unique_ptr<Simpul>> anak;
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
  o << "\"";
  std::size_t kol = 0;
  for (unsigned char c : isi) {
    if (kol > 200) {
      o << "\"\n\"";
      kol = 0;
    }
    if (c == '\\' || c == '"') {
      o << '\\' << c;
      kol += 2;
    } else if (c >= 32 && c < 127 && c != '?') {
      o << c;
      kol += 1;
    } else {
      char b[5];
      std::snprintf(b, sizeof b, "\\%03o", c);
      o << b;
      kol += 4;
    }
  }
  o << "\"";
}

int nomor = 0;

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
      std::string d = "d" + std::to_string(nomor++);
      std::string isi = baca(a->sumber);
      o << "// " << a->jalur << "\nconstexpr char " << d << "[] =\n";
      tulis_literal(o, isi);
      o << ";\n";
      baris.push_back("  {\"" + a->jalur + "\", false, {" + d + ", sizeof " + d + " - 1}, {}},\n");
    }
  }
  std::string larik = "a" + std::to_string(nomor++);
  o << "const EntriAset " << larik << "[] = {\n";
  for (auto& b : baris) o << b;
  o << "};\n";
  return larik;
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
