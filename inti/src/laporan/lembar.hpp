// Small pieces the workbook writers share: reading the report payload
// leniently and writing cells with the writer's failures as values.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <xlsxwriter.h>

#include "inti/src/laporan/excel.hpp"

namespace kestrova::lembar {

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

inline Bantu<void> cek(lxw_error e) {
  if (e != LXW_NO_ERROR) return std::unexpected(galat_excel(e));
  return {};
}


// One writer of cells on one sheet; rows and columns 0-based.
struct Penulis {
  lxw_worksheet* ws;

  Bantu<void> teks(lxw_row_t r, lxw_col_t c, const std::string& s, lxw_format* f) {
    return cek(worksheet_write_string(ws, r, c, s.c_str(), f));
  }
  Bantu<void> angka(lxw_row_t r, lxw_col_t c, double x, lxw_format* f) {
    return cek(worksheet_write_number(ws, r, c, x, f));
  }
  Bantu<void> gabung(lxw_row_t r, lxw_col_t c1, lxw_col_t c2, const std::string& s, lxw_format* f) {
    return cek(worksheet_merge_range(ws, r, c1, r, c2, s.c_str(), f));
  }
  Bantu<void> kepala(lxw_row_t r, const std::vector<std::string>& judul, lxw_format* f) {
    for (size_t i = 0; i < judul.size(); ++i) PASTIKAN(teks(r, static_cast<lxw_col_t>(i), judul[i], f));
    return {};
  }
  Bantu<void> lebar(const std::vector<double>& w) {
    for (size_t i = 0; i < w.size(); ++i)
      PASTIKAN(cek(worksheet_set_column(ws, static_cast<lxw_col_t>(i), static_cast<lxw_col_t>(i), w[i], nullptr)));
    return {};
  }
};

}  // namespace kestrova::lembar
