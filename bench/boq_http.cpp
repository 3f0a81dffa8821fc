// rab.impor_periksa on the running program: a pasted tender BoQ (the
// paste path's `teks`, tab-separated) of 2,000, 20,000 and 60,000 work
// items checked against the built-in buildings library of a buildings
// project, the whole call over HTTP (the request read, the sheet split,
// the check, the reply written and sent), beside its floor from the same
// run: the same reply written here, in the engine, with every line's
// suggestions worked out beforehand (the sheet as the program splits it,
// the same library). Beside them, the check called here in the engine.
// The reply over HTTP must be the floor's, byte for byte. Every figure is
// that of a later check (the library's word index made by a first call,
// as in a running program). Prints a Markdown table.
//
// The program is build/kestrova-erp beside this benchmark, or the one
// KESTROVA_PROGRAM names (an earlier build, for its figures beside these;
// the floor is this build's either way). The data folder is made under
// $TMPDIR.
//
//   bench_boq_http [rounds]   rounds per size, 5 unless told
#include <unistd.h>

#include <cstdlib>

#include "bench/impor_http.hpp"
#include "bench/lembar_boq.hpp"
#include "inti/src/boq/unggah.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

std::string sebagai_tempelan(const BarisSel& lembar) {
  std::string t;
  for (const auto& b : lembar) {
    for (std::size_t i = 0; i < b.size(); ++i) t += (i ? "\t" : "") + b[i];
    t += '\n';
  }
  return t;
}

std::string beban() {
  double l[3] = {};
  if (getloadavg(l, 3) != 3) return "?";
  char b[64];
  std::snprintf(b, sizeof b, "%.1f %.1f %.1f", l[0], l[1], l[2]);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  const int ulang = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const fs::path dir = fs::temp_directory_path() / ("bench-boq-http-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const Pustaka* ck = pasti(pustaka_sektor("ck"), "pustaka ck");
  if (!ck) gagal("pustaka ck tidak termuat");
  const PetaBoq peta{0, 1, 2, 3, 1};
  const json arg_peta = {{"kol_no", 0}, {"kol_uraian", 1}, {"kol_satuan", 2}, {"kol_volume", 3}, {"baris_mulai", 1}};

  std::printf("load average at start: %s\n\n", beban().c_str());
  std::printf(
      "| items | request MB | reply MB | rab.impor_periksa over HTTP ms | engine check ms | suggestions known "
      "ms (floor) | × floor | program's peak MiB |\n|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  {
    Program p(dir);
    Klien k{p, siapkan_pemilik(p), {}};
    p.mulai(false);
    k.sambung();
    const std::string proyek = k.api("proyek.buat", {{"nama", "Tender Bench"}, {"sektor", "ck"}})["id"];
    for (int n : {2'000, 20'000, 60'000}) {
      const std::string teks = sebagai_tempelan(lembar_boq(n));
      const std::string minta = k.minta("rab.impor_periksa", {{"proyek_id", proyek},
                                                              {"teks", teks},
                                                              {"lembar", "Tempelan"},
                                                              {"peta", arg_peta}});
      // The sheet as the program splits the pasted text.
      const BarisSel lembar = baca_tabel_tempel(teks, PemisahTempel::tab);
      std::vector<std::vector<UsulAhsp>> dikenal;
      PencocokAhsp pencocok(*ck);
      const SumberUsulan rekam = [&](std::string_view uraian, std::string_view satuan) {
        dikenal.push_back(pencocok.usul(uraian, satuan, 4));
        return std::span<const UsulAhsp>(dikenal.back());
      };
      const std::string rekaman = pasti(periksa_baris_boq(lembar, peta, &rekam, &ck->versi), "rekam");
      std::size_t ke = 0;
      const SumberUsulan putar = [&](std::string_view, std::string_view) {
        return std::span<const UsulAhsp>(dikenal[ke++]);
      };

      // The first call makes the program's word index of the library.
      std::string badan = panggil(*k.s, minta, "rab.impor_periksa");
      p.reset_puncak();
      const double http = median_ms(ulang, [&] { badan = panggil(*k.s, minta, "rab.impor_periksa"); });
      const long puncak = p.kib("VmHWM:");
      std::string dari_mesin, dari_lantai;
      const double mesin = median_ms(ulang, [&] { dari_mesin = pasti(periksa_baris_boq(lembar, peta, ck), "periksa"); });
      const double lantai = median_ms(ulang, [&] {
        ke = 0;
        dari_lantai = pasti(periksa_baris_boq(lembar, peta, &putar, &ck->versi), "lantai");
      });
      if (dari_mesin != rekaman || dari_lantai != rekaman)
        gagal("balasan dengan usulan yang sudah dikenal berbeda dari balasan pemeriksaan");
      if (badan != "{\"hasil\":" + rekaman + "}") gagal("balasan HTTP berbeda dari balasan pemeriksaan di mesin");
      std::printf("| %d | %.2f | %.2f | %.1f | %.1f | %.1f | %.2f | %.0f |\n", n, minta.size() / 1e6, badan.size() / 1e6,
                  http, mesin, lantai, http / lantai, puncak / 1024.0);
      std::fflush(stdout);
    }
  }
  std::printf("\nload average at end: %s\n", beban().c_str());
  fs::remove_all(dir);
  return 0;
}
