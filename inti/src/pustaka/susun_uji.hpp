// Running a library build tool in a test: its input files written as given
// into a folder of their own, its outputs read back (null where the tool
// wrote none), its exit code and what it said on stderr.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "inti/src/lib/json_angka.hpp"

namespace kestrova::uji {

struct HasilSusun {
  int kode;
  std::string galat;
  std::vector<nlohmann::ordered_json> keluar;
};

inline HasilSusun jalankan_susun(const std::string& alat, const std::vector<std::pair<std::string, std::string>>& masuk,
                                 const std::vector<std::string>& keluar) {
  namespace fs = std::filesystem;
  static int ke = 0;
  const fs::path dir = fs::temp_directory_path() /
                       ("susun_uji_" + std::to_string(::getpid()) + "_" + std::to_string(++ke));
  fs::create_directories(dir);
  std::string perintah = "'" + alat + "'";
  for (const auto& [nama, isi] : masuk) {
    std::ofstream(dir / nama) << isi;
    perintah += " '" + (dir / nama).string() + "'";
  }
  for (const auto& nama : keluar) perintah += " '" + (dir / nama).string() + "'";
  const fs::path galat = dir / "galat.txt";
  perintah += " >/dev/null 2>'" + galat.string() + "'";
  const int st = std::system(perintah.c_str());
  std::ifstream fg(galat);
  std::stringstream ss;
  ss << fg.rdbuf();
  HasilSusun h{WIFEXITED(st) ? WEXITSTATUS(st) : -1, ss.str(), {}};
  for (const auto& nama : keluar)
    h.keluar.push_back(fs::exists(dir / nama) ? nlohmann::ordered_json::parse(std::ifstream(dir / nama))
                                              : nlohmann::ordered_json());
  fs::remove_all(dir);
  return h;
}

}  // namespace kestrova::uji
