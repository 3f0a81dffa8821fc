// The CSV writer every table the program writes as CSV goes through: texts
// a spreadsheet program opens as the same texts, whichever of ";", "," or
// tab a colleague picks as the separator, never as a formula it runs.
#pragma once

#include <string>
#include <string_view>

namespace kestrova::csv {

// A text as one field of a file separated by `pemisah`, with its line
// breaks as blanks. Wherever a field could start under any of the three
// separators (its beginning, and after each ";", "," or tab in it) and the
// text goes on, after blanks, with "=", "+", "-", "@", a tab, a carriage
// return or a quote, an apostrophe comes first, so that no spreadsheet
// program takes what follows for a formula (nor for a quoted field, which
// it would evaluate too). The field is quoted, its quotes doubled, when it
// holds `pemisah` or a quote, or begins with the apostrophe.
std::string medan_teks(std::string_view t, char pemisah);

// Rows of fields, each row ended by a line feed.
class Penulis {
 public:
  explicit Penulis(char pemisah) : pemisah_(pemisah) {}

  // A text (medan_teks). One of digits alone, which a spreadsheet program
  // reads as a number losing its leading zeros (an NPWP, a NIK, a document
  // number), is written as the formula ="0012…", which every spreadsheet
  // program evaluates into a text cell holding exactly those digits.
  Penulis& teks(std::string_view t);
  // A number with a decimal comma and no grouping (1234,5): the form of the
  // comma-decimal settings, Indonesian among them, where it reads as a number.
  Penulis& angka(double x);
  void akhir_baris();

  const std::string& isi() const { return isi_; }
  std::string ambil() && { return std::move(isi_); }

 private:
  void pisah();
  char pemisah_;
  bool awal_baris_ = true;
  std::string isi_;
};

}  // namespace kestrova::csv
