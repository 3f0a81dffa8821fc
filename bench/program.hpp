// The built program, started headless on a data folder of its own, and its
// JSON operations called over loopback as a browser calls them: for the
// benchmarks that measure the running program from outside.
#pragma once

#include <malloc.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/bangkit.hpp"
#include "server/src/lib/uji_soket.hpp"

extern char** environ;

namespace kestrova::bench {

inline std::string program_dekat() {
  // Another build of the program (an earlier one, for its figures beside
  // these) when named.
  if (const char* lain = std::getenv("KESTROVA_PROGRAM"); lain && *lain) return lain;
  char diri[4096];
  ssize_t n = readlink("/proc/self/exe", diri, sizeof diri - 1);
  if (n <= 0) gagal("readlink /proc/self/exe");
  return (fs::path(std::string(diri, static_cast<size_t>(n))).parent_path() / "kestrova-erp").string();
}

using uji::port_bebas;

// The measuring client's own memory: glibc maps each block over 32 MiB on
// its own and unmaps it when freed, so every large reply it received was
// faulted in afresh, page by page, and counted in the program's time (a
// 150,000-item estimate's 48 MB, about a tenth of its call). Kept in the
// heap instead, a reply's room is the last one's.
inline const bool MEMORI_KLIEN = [] {
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  return true;
}();

inline long status_kib_dari(pid_t pid, const char* kunci) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  std::string baris;
  while (std::getline(f, baris))
    if (baris.rfind(kunci, 0) == 0) return std::atol(baris.c_str() + std::string(kunci).size());
  return -1;
}

// The program, headless, on its own data folder.
struct Program {
  fs::path dir;
  pid_t pid = -1;
  int port = 0;
  std::string token;
  Jam::time_point alamat_tercetak;

  explicit Program(fs::path d) : dir(std::move(d)) {}
  ~Program() { berhenti(); }
  fs::path data() const { return dir / "data" / "kestrova-erp"; }

  void mulai(bool cadangan) {
    fs::create_directories(data());
    fs::create_directories(dir / "tmp");
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string s = *e;
      auto eq = s.find('=');
      env[s.substr(0, eq)] = s.substr(eq + 1);
    }
    env.erase("DISPLAY");
    env.erase("WAYLAND_DISPLAY");
    env["XDG_DATA_HOME"] = (dir / "data").string();
    env["TMPDIR"] = (dir / "tmp").string();
    env["KESTROVA_UJI_IP_KANTOR"] = "127.0.0.1";
    if (cadangan) env.erase("KESTROVA_TANPA_CADANGAN");
    else env["KESTROVA_TANPA_CADANGAN"] = "";
    std::vector<std::string> es;
    for (auto& [k, v] : env) es.push_back(k + "=" + v);
    std::vector<char*> ep;
    for (auto& s : es) ep.push_back(s.data());
    ep.push_back(nullptr);
    const std::string program = program_dekat();
    int p[2];
    if (pipe(p) != 0) gagal("pipe");
    pid = fork();
    if (pid == 0) {
      dup2(p[1], 1);
      close(p[0]);
      close(p[1]);
      char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
      execve(program.c_str(), argv, ep.data());
      _exit(127);
    }
    close(p[1]);
    std::string baris;
    char c;
    while (read(p[0], &c, 1) == 1 && c != '\n') baris += c;
    alamat_tercetak = Jam::now();
    close(p[0]);
    if (!baris.starts_with("http://127.0.0.1:")) gagal("program tidak mencetak alamat: " + baris);
    auto garis = baris.find('/', 17);
    port = std::stoi(baris.substr(17, garis - 17));
    token = baris.substr(garis + 4);
  }

  void berhenti() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int st = 0;
    waitpid(pid, &st, 0);
    pid = -1;
  }

  long kib(const char* kunci) const { return status_kib_dari(pid, kunci); }
  void reset_puncak() const { std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5"; }
};

inline std::string permintaan_api(int port, const std::string& nama, const std::string& token, const std::string& sesi,
                           const std::string& isi) {
  std::string m = "POST /api/" + nama + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                  "\r\nContent-Type: application/json\r\nx-token: " + token + "\r\n";
  if (!sesi.empty()) m += "x-sesi: " + sesi + "\r\n";
  return m + "Content-Length: " + std::to_string(isi.size()) + "\r\n\r\n" + isi;
}

inline std::string badan_dari(std::string respons) {
  respons.erase(0, respons.find("\r\n\r\n") + 4);
  return respons;
}

// One call on a kept connection; the reply's body, 200 or the benchmark stops.
inline std::string panggil(uji::Soket& s, const std::string& minta, const char* apa) {
  if (!s.kirim(minta)) gagal(std::string(apa) + ": kirim gagal");
  auto r = s.baca_respons();
  if (!r || !r->starts_with("HTTP/1.1 200")) gagal(std::string(apa) + ": " + (r ? r->substr(0, 300) : "tanpa balasan"));
  return badan_dari(std::move(*r));
}

inline json panggil_json(int port, const std::string& minta, const char* apa) {
  uji::Soket s(port, 120);
  return json::parse(panggil(s, minta, apa))["hasil"];
}

// A workspace with its first owner signed in; the session token.
inline std::string siapkan_pemilik(Program& p) {
  p.mulai(false);
  auto h = panggil_json(p.port, permintaan_api(p.port, "sesi.siapkan", p.token, "",
                                               R"({"nama":"Bench","login":"bench","sandi":"rahasia-123"})"),
                        "sesi.siapkan");
  p.berhenti();
  return h.at("sesi").get<std::string>();
}

}  // namespace kestrova::bench
