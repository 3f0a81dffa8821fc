// An approved bill's frozen record as it is kept: compact bytes instead of
// its JSON text. The record is an object whose member "item" holds one line
// per item of the contract, every line an object with the same members;
// written out, each line repeats every member's name. Kept, the names stand
// once and the lines' values follow member by member (the values of one
// member lie together, which deflates far better), and the whole is
// deflated. Reading it back gives the very text that was kept, byte for
// byte; a text of another shape, or no JSON, is deflated as it is.
//
// The database reads it back with the SQL function beku_teks(x): the text
// of the record kept as `x`, `x` itself when it is text (a record kept
// before, or written as text by hand), NULL for NULL; a record that does
// not read back is an error of the statement.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>
#include <string_view>

#include "inti/src/lib/db.hpp"

namespace kestrova {

// The record text `teks` as kept.
std::string padatkan_rekaman(std::string_view teks);
// The text of a record kept by padatkan_rekaman; an error when the bytes
// are none or damaged.
Bantu<std::string> bentangkan_rekaman(std::string_view padat);
// The values of a few members of every line of a record kept in the line
// form, for a reader of those only: the record's line array is not
// written back. None when the record is kept whole (read it back with
// bentangkan_rekaman); an error when the bytes are damaged.
struct KolomRekaman {
  std::vector<char> isi;  // the inflated form, which the views below point into
  // The record's text with an empty line array.
  std::string luar;
  size_t baris = 0;
  // Per name asked (a plain member name, matched as its JSON text without
  // escapes), the value's JSON text in each line; empty when the lines
  // have no such member.
  std::vector<std::vector<std::string_view>> kolom;
};
Bantu<std::optional<KolomRekaman>> kolom_rekaman(std::string_view padat, std::span<const std::string_view> nama);
// Whether `isi` starts like bytes padatkan_rekaman gives.
bool rekaman_padat(std::string_view isi);

// A text read a newline-ended line at a time, as the compact forms are
// laid out: each line without its newline, none once no whole line is left.
struct BacaBaris {
  std::string_view s;
  size_t p = 0;
  std::optional<std::string_view> operator()() {
    const size_t e = s.find('\n', p);
    if (e == std::string_view::npos) return std::nullopt;
    std::string_view r = s.substr(p, e - p);
    p = e + 1;
    return r;
  }
};

// Where the JSON value starting at `i` of `t` ends (one past it), or npos
// when the text breaks off. Only strings and brackets matter for finding
// the end: a number or word runs to the next comma or closing bracket.
size_t akhir_nilai_json(std::string_view t, size_t i);

}  // namespace kestrova
