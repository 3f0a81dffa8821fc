// Small pieces the workbook writers share: reading the report payload
// leniently, the cell texts and numbers of its JSON values, and writing a
// sheet's header row and widths.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "inti/src/format/tulis_xlsx.hpp"

namespace kestrova {

// Cell text: missing or null → "", a string → itself, a number → its
// shortest text (2025 → "2025"), anything else → its JSON text.
std::string teks_nilai(const json* v);
std::string teks_nilai(const json& obj, std::string_view kunci);
// Cell number: a JSON number, anything else 0.
double angka_nilai(const json* v);
double angka_nilai(const json& obj, std::string_view kunci);

namespace lembar {

inline const json KOSONG = json::array();

inline const json* ambil(const json& obj, std::string_view kunci) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(kunci);
  return it == obj.end() ? nullptr : &*it;
}

// The array under `kunci`; any other shape reads as an empty list.
inline const json& daftar(const json& obj, std::string_view kunci) {
  const json* v = ambil(obj, kunci);
  return v && v->is_array() ? *v : KOSONG;
}

inline const json& anak(const json& obj, std::string_view kunci) {
  static const json kosong = json::object();
  const json* v = ambil(obj, kunci);
  return v ? *v : kosong;
}

// One writer of cells on one sheet; rows and columns 0-based.
struct Penulis {
  LembarTulis* ws;

  Bantu<void> teks(BarisXl r, KolomXl c, std::string_view s, const FormatExcel* f) { return ws->teks(r, c, s, f); }
  Bantu<void> angka(BarisXl r, KolomXl c, double x, const FormatExcel* f) { return ws->angka(r, c, x, f); }
  Bantu<void> gabung(BarisXl r, KolomXl c1, KolomXl c2, std::string_view s, const FormatExcel* f) {
    return ws->gabung(r, c1, c2, s, f);
  }
  // A row of column headers from column A.
  Bantu<void> kepala(BarisXl r, const std::vector<std::string>& judul, const FormatExcel* f) {
    for (size_t i = 0; i < judul.size(); ++i) PASTIKAN(ws->kepala(r, static_cast<KolomXl>(i), judul[i], f));
    return {};
  }
  // The sheet's one row of column headers, printed again on every page.
  Bantu<void> kepala_tiap_halaman(BarisXl r, const std::vector<std::string>& judul, const FormatExcel* f) {
    PASTIKAN(kepala(r, judul, f));
    return ws->ulangi_baris(r, r);
  }
  // The widths of the first columns, set before the rows: a row that
  // wraps text takes its height from them.
  Bantu<void> lebar(const std::vector<double>& w) {
    for (size_t i = 0; i < w.size(); ++i)
      PASTIKAN(ws->lebar(static_cast<KolomXl>(i), static_cast<KolomXl>(i), w[i]));
    return {};
  }
  // The sheet is complete.
  Bantu<void> tutup() {
    ws->akhiri();
    return {};
  }
};

// A sheet that goes on as "Nama (2)", "Nama (3)" … where its rows would
// pass a spreadsheet's row limit, its header written again at the top of
// each. `t` writes on the sheet at hand and `r` is its next row; both
// follow the sheet when it changes, so the writer keeps references to them.
class LembarBersambung {
 public:
  // Writes a new sheet's widths and header rows; answers the first row
  // after them.
  using Kepala = std::function<Bantu<BarisXl>(LembarTulis*)>;

  LembarBersambung(BukuExcel& buku, std::string nama, Kepala kepala, BarisXl batas = BARIS_MAKS_XL)
      : buku_(buku), nama_(std::move(nama)), kepala_(std::move(kepala)), batas_(batas) {}
  LembarBersambung(const LembarBersambung&) = delete;
  LembarBersambung& operator=(const LembarBersambung&) = delete;

  // The first sheet, with its header.
  Bantu<void> mulai() { return buka(nama_, nullptr); }
  // Room for `n` rows from `r` on: on this sheet when they stay within the
  // limit, else on the next one (this one ended). Answers whether the
  // sheet changed.
  Bantu<bool> sediakan(BarisXl n) {
    if (uint64_t{r} + n <= batas_) return false;
    t.ws->akhiri();
    PASTIKAN(buka(nama_ + " (" + std::to_string(++nomor_) + ")", t.ws));
    if (uint64_t{r} + n > batas_) return std::unexpected(galat_excel("baris melewati batas 1.048.576 baris."));
    return true;
  }
  // The sheet at hand is complete.
  Bantu<void> tutup() { return t.tutup(); }

  Penulis t{nullptr};
  BarisXl r = 0;

 private:
  // The next sheet right after the one it goes on from.
  Bantu<void> buka(const std::string& nama, const LembarTulis* setelah) {
    t.ws = COBA(buku_.lembar(nama, setelah));
    r = COBA(kepala_(t.ws));
    return {};
  }

  BukuExcel& buku_;
  std::string nama_;
  Kepala kepala_;
  BarisXl batas_;
  int nomor_ = 1;
};

}  // namespace lembar

}  // namespace kestrova
