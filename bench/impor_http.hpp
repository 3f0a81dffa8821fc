// An estimate built through the running program's own operations, as the
// estimate tab sends them: the owner's session on one kept connection, and
// BoQ imports of many rows at a time (`rab.impor_terapkan`).
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/program.hpp"

namespace kestrova::bench {

constexpr int IMPOR = 2'000;  // rows of one import

// The running program with its owner's session on one kept connection.
struct Klien {
  Program& p;
  std::string sesi;
  std::optional<uji::Soket> s;
  void sambung() { s.emplace(p.port, 600); }
  std::string minta(const char* op, const json& args) const {
    return permintaan_api(p.port, op, p.token, sesi, args.dump());
  }
  // The reply's body as it came (a workbook, a text reply).
  std::string mentah(const char* op, const json& args) { return panggil(*s, minta(op, args), op); }
  json api(const char* op, const json& args) { return json::parse(mentah(op, args))["hasil"]; }
};

// What the estimate is made of, kept by the benchmark as it builds it.
// Item k is priced by analysis k modulo their number.
struct Estimasi {
  std::string proyek, bagian, kp_sendiri, kp_umum, item_ubah;
  std::vector<std::string> analisa;
  std::vector<std::string> komponen;
  int item = 0, bagian_ke = 0;
  int ubah_ke = 0;
  int per_bagian = 250;                  // items to a section
  std::map<std::string, int> harga_ke;  // by component: each call changes its price
};

inline json baris_item(const Estimasi& e, int k) {
  return {{"jenis", "pekerjaan"},
          {"no", std::to_string(k % e.per_bagian + 1)},
          {"uraian", "Pekerjaan " + std::to_string(k)},
          {"satuan", "m3"},
          {"volume", 1 + (k % 97) * 0.25},
          {"kode", e.analisa[static_cast<size_t>(k) % e.analisa.size()]}};
}

// The arguments of one import of `n` rows, a section every `per_bagian`
// items, as the upload's check hands them on.
inline json arg_impor(Estimasi& e, int n) {
  json baris = json::array();
  for (int i = 0; i < n; ++i) {
    if (i % e.per_bagian == 0)
      baris.push_back({{"jenis", "bagian"}, {"no", std::to_string(++e.bagian_ke)},
                       {"uraian", "Blok " + std::to_string(e.bagian_ke)}, {"satuan", ""}, {"volume", nullptr},
                       {"kode", nullptr}});
    baris.push_back(baris_item(e, e.item + i));
  }
  return {{"proyek_id", e.proyek}, {"baris", baris}, {"nama_file", "BoQ.xlsx"}};
}

// Items imported IMPOR rows at a time until the project holds `sampai`;
// the time of each import.
inline std::vector<double> impor(Klien& k, Estimasi& e, int sampai) {
  std::vector<double> ms;
  while (e.item < sampai) {
    const int n = std::min(IMPOR, sampai - e.item);
    const json a = arg_impor(e, n);
    auto t = Jam::now();
    k.api("rab.impor_terapkan", a);
    ms.push_back(ms_sejak(t));
    e.item += n;
  }
  return ms;
}

}  // namespace kestrova::bench
