// The CSV writer: guarded text fields, numbers with a decimal comma.
#include "inti/src/format/tulis_csv.hpp"

#include "inti/src/lib/angka.hpp"

namespace kestrova::csv {

namespace {

// What may start a formula (or a quoted field) at the start of a field.
bool pembuka_rumus(char c) { return std::string_view("=+-@\t\r\"").find(c) != std::string_view::npos; }
// Every separator a colleague may pick when opening the file.
bool pemisah_mana_pun(char c) { return c == ';' || c == ',' || c == '\t'; }

std::string tanpa_ganti_baris(std::string_view t) {
  std::string s;
  s.reserve(t.size());
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '\r') {
      s += ' ';
      if (i + 1 < t.size() && t[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      s += ' ';
    } else {
      s += c;
    }
  }
  return s;
}

}  // namespace

std::string medan_teks(std::string_view asli, char pemisah) {
  const std::string t = tanpa_ganti_baris(asli);
  std::string s;
  s.reserve(t.size() + 2);
  bool awal = true, kutip = false;
  for (size_t i = 0; i < t.size(); ++i) {
    if (awal) {
      // A spreadsheet program that trims the blanks around fields sees
      // what comes after them first.
      size_t j = t.find_first_not_of(' ', i);
      if (j != std::string::npos && pembuka_rumus(t[j])) {
        s += '\'';
        kutip = kutip || i == 0;
      }
    }
    s += t[i];
    awal = pemisah_mana_pun(t[i]);
  }
  if (!kutip && s.find(pemisah) == std::string::npos && s.find('"') == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + '"';
}

void Penulis::pisah() {
  if (!awal_baris_) isi_ += pemisah_;
  awal_baris_ = false;
}

Penulis& Penulis::teks(std::string_view t) {
  pisah();
  if (!t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos) {
    isi_ += "=\"";
    isi_ += t;
    isi_ += '"';
  } else {
    isi_ += medan_teks(t, pemisah_);
  }
  return *this;
}

Penulis& Penulis::angka(double x) {
  pisah();
  isi_ += angka_koma(x);
  return *this;
}

void Penulis::akhir_baris() {
  isi_ += '\n';
  awal_baris_ = true;
}

}  // namespace kestrova::csv
