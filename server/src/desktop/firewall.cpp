// The office-server mode's firewall rule, read and changed through PowerShell.
#include "server/src/desktop/firewall.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "inti/src/lib/teks.hpp"
#include "server/src/lib/platform.hpp"

extern char** environ;

namespace kestrova {

namespace {

// Returns the first PATH entry that holds an executable of this name, or "" when PATH is unset or
// nothing matches. Empty PATH segments are skipped, so they never stand for the current directory.
std::string cari_di_path(const char* nama) {
  const char* path = std::getenv("PATH");
  if (!path) return "";
  std::stringstream ss(path);
  std::string dir;
  while (std::getline(ss, dir, ':')) {
    if (dir.empty()) continue;
    std::string p = dir + "/" + nama;
    if (access(p.c_str(), X_OK) == 0) return p;
  }
  return "";
}

class PelariPwsh : public PelariPowershell {
 public:
  bool tersedia() const override { return !cari_di_path("pwsh").empty(); }

  // An error comes back only when pwsh is missing or a system call fails. A script that exits
  // non-zero still gives a HasilProses, with its exit code in kode for the caller to judge.
  Bantu<HasilProses> jalankan(const std::vector<std::string>& argumen) override {
    std::string prog = cari_di_path("pwsh");
    if (prog.empty()) return std::unexpected(std::string("PowerShell (pwsh) tidak ada di sistem ini."));
    std::vector<std::string> semua = {prog, "-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass"};
    semua.insert(semua.end(), argumen.begin(), argumen.end());
    // These pointers refer to the strings inside semua, so semua must not grow or go away between
    // here and posix_spawn.
    std::vector<char*> argv;
    for (auto& a : semua) argv.push_back(a.data());
    argv.push_back(nullptr);

    int keluar[2], galat[2];
    // Close-on-exec keeps the pipe ends out of other programs started meanwhile; a stray write end
    // would hold back end-of-file. The dup2 actions below give the child copies on 1 and 2 without
    // that flag.
    if (pipe2(keluar, O_CLOEXEC) != 0) return std::unexpected(pesan_sistem(errno));
    if (pipe2(galat, O_CLOEXEC) != 0) {
      int e = errno;
      close(keluar[0]), close(keluar[1]);
      return std::unexpected(pesan_sistem(e));
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, keluar[1], 1);
    posix_spawn_file_actions_adddup2(&fa, galat[1], 2);
    pid_t pid;
    int rc = posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // The parent must drop its write ends, or read would never report end-of-file and the loop
    // below would not finish.
    close(keluar[1]);
    close(galat[1]);
    // posix_spawn returns the error number itself, so rc is used here and not errno.
    if (rc != 0) {
      close(keluar[0]), close(galat[0]);
      return std::unexpected(pesan_sistem(rc));
    }
    HasilProses h;
    pollfd fds[2] = {{keluar[0], POLLIN, 0}, {galat[0], POLLIN, 0}};
    std::string* tujuan[2] = {&h.keluaran, &h.galat};
    int terbuka = 2;
    char buf[65536];
    // Both pipes are drained together: reading one to its end first could deadlock once the child
    // fills the other and blocks.
    while (terbuka > 0) {
      if (poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        ssize_t n = read(fds[i].fd, buf, sizeof buf);
        if (n > 0) {
          tujuan[i]->append(buf, (size_t)n);
        } else if (n == 0 || errno != EINTR) {
          close(fds[i].fd);
          // poll ignores a negative descriptor, which retires this slot while the other pipe is
          // still open.
          fds[i].fd = -1;
          --terbuka;
        }
      }
    }
    for (auto& f : fds)
      if (f.fd >= 0) close(f.fd);
    int st = 0;
    while (waitpid(pid, &st, 0) < 0)
      if (errno != EINTR) return std::unexpected(pesan_sistem(errno));
    // A child that did not exit normally, such as one killed by a signal, is reported as -1.
    h.kode = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return h;
  }
};

// The first n characters (code points) of UTF-8 text.
std::string potong_karakter(const std::string& s, size_t n) {
  size_t i = 0, hitung = 0;
  while (i < s.size() && hitung < n) {
    unsigned char c = s[i];
    // The lead byte gives the sequence length: 0xC3 >> 5 is 6, so 2 bytes; 0xE2 >> 4 is 14, so 3
    // bytes.
    i += c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    ++hitung;
  }
  // A sequence cut off at the end of s can push i past the size, hence the min.
  return s.substr(0, std::min(i, s.size()));
}

}  // namespace

PelariPowershell& pelari_bawaan() {
  static PelariPwsh p;
  return p;
}

// Doubles each single quote, as a single-quoted PowerShell string requires: O'Brien becomes
// O''Brien. The caller adds the surrounding quotes.
std::string kutip_powershell(const std::string& program) {
  std::string q;
  for (char c : program) {
    q += c;
    if (c == '\'') q += '\'';
  }
  return q;
}

// Enum values are placed in strings so the JSON carries names such as "True" and "Block", which
// status_firewall compares. The pipeline unrolls the array, so one rule prints as a bare object
// and no rules print nothing.
std::string skrip_status_firewall(const std::string& program) {
  return "$p='" + kutip_powershell(program) +
         "'; @(Get-NetFirewallApplicationFilter -Program $p -ErrorAction SilentlyContinue | "
         "Get-NetFirewallRule | Where-Object { \"$($_.Direction)\" -eq 'Inbound' } | ForEach-Object { "
         "[pscustomobject]@{nama=$_.DisplayName; aktif=\"$($_.Enabled)\"; tindakan=\"$($_.Action)\"; "
         "profil=\"$($_.Profile)\"} }) | ConvertTo-Json -Compress";
}

// Block rules are removed first because Windows Firewall lets a block win over an allow. The new
// rule leaves out the Public profile.
std::string skrip_izin_firewall(const std::string& program) {
  return "$p='" + kutip_powershell(program) +
         "'; Get-NetFirewallApplicationFilter -Program $p -ErrorAction SilentlyContinue | Get-NetFirewallRule | "
         "Where-Object { \"$($_.Action)\" -eq 'Block' } | Remove-NetFirewallRule; New-NetFirewallRule "
         "-DisplayName 'Kestrova ERP - server kantor' -Direction Inbound -Program $p -Action Allow -Profile "
         "Domain,Private | Out-Null";
}

std::string utf16le(const std::string& s) {
  std::string out;
  auto tulis = [&](uint32_t u) {
    out += (char)(u & 0xff);
    out += (char)(u >> 8);
  };
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    uint32_t cp;
    int n;
    if (c < 0x80) cp = c, n = 0;
    else if ((c >> 5) == 6) cp = c & 0x1f, n = 1;
    else if ((c >> 4) == 14) cp = c & 0x0f, n = 2;
    else cp = c & 0x07, n = 3;
    for (int j = 1; j <= n && i + j < s.size(); ++j) cp = (cp << 6) | (s[i + j] & 0x3f);
    i += n + 1;
    // Code points above 0xFFFF need a surrogate pair: U+1F600 minus 0x10000 is 0xF600, giving
    // 0xD83D and 0xDE00, written as bytes 3D D8 00 DE.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      tulis(0xd800 + (cp >> 10));
      tulis(0xdc00 + (cp & 0x3ff));
    } else {
      tulis(cp);
    }
  }
  return out;
}

// -EncodedCommand expects base64 of UTF-16LE text, which also spares the inner script's quotes
// from a second round of escaping. Start-Process throws when elevation is refused, giving exit
// code 5, which izinkan_firewall checks. -Wait holds the outer script until the elevated one ends,
// so a later status read comes after it.
std::string skrip_elevasi_firewall(const std::string& program) {
  return "try { Start-Process powershell -Verb RunAs -Wait -WindowStyle Hidden -ArgumentList "
         "'-NoProfile','-ExecutionPolicy','Bypass','-EncodedCommand','" +
         base64_enkode(utf16le(skrip_izin_firewall(program))) + "'; exit 0 } catch { exit 5 }";
}

static json tanpa_powershell(const std::string& program) {
  return json{{"didukung", false},
              {"aturan", json::array()},
              {"blokir", false},
              {"izin", false},
              {"pesan",
               "Firewall Windows tidak ada di sistem ini (PowerShell tidak tersedia). Bila server kantor "
               "dinyalakan, izinkan port-nya di firewall sistem operasi."},
              {"program", program}};
}

// A missing or non-string field reads as "", so it fails the comparisons in status_firewall
// instead of throwing.
static std::string teks_field(const json& o, const char* k) {
  auto it = o.find(k);
  if (it == o.end() || !it->is_string()) return "";
  return it->get<std::string>();
}

json status_firewall(PelariPowershell& p, const std::string& program) {
  if (!p.tersedia()) return tanpa_powershell(program);
  auto h = p.jalankan({"-Command", skrip_status_firewall(program)});
  if (!h) return json{{"didukung", true}, {"galat", h.error()}};
  std::string keluar(pangkas(h->keluaran));
  json aturan = json::array();
  if (!keluar.empty()) {
    // With exceptions off, bad JSON yields a discarded value that is neither array nor object and
    // ends in the error branch below.
    json j = json::parse(keluar, nullptr, false);
    if (j.is_array()) {
      aturan = j;
    } else if (j.is_object()) {
      aturan.push_back(j);
    } else {
      return json{{"didukung", true},
                  {"galat", "Keluaran tidak dikenali: " + potong_karakter(keluar, 120)},
                  {"program", program}};
    }
  }
  bool blokir = false, izin_ada = false;
  for (auto& a : aturan) {
    if (!a.is_object()) continue;
    std::string profil = teks_field(a, "profil");
    // Only enabled rules that cover the Private profile count: "Domain, Private" matches, "Public"
    // alone does not.
    bool berlaku = teks_field(a, "aktif") == "True" && (profil == "Any" || profil.find("Private") != std::string::npos);
    if (!berlaku) continue;
    if (teks_field(a, "tindakan") == "Block") blokir = true;
    if (teks_field(a, "tindakan") == "Allow") izin_ada = true;
  }
  // One applicable block rule outweighs any number of allow rules.
  bool izin = !blokir && izin_ada;
  std::string pesan =
      blokir ? "Firewall Windows MEMBLOKIR aplikasi ini — komputer lain tidak bisa tersambung."
      : izin ? "Firewall Windows mengizinkan aplikasi ini di jaringan Private."
             : "Belum ada aturan firewall untuk aplikasi ini (Windows akan bertanya saat server kantor dinyalakan).";
  return json{{"didukung", true}, {"aturan", aturan}, {"blokir", blokir},
              {"izin", izin},     {"pesan", pesan},   {"program", program}};
}

Bantu<json> izinkan_firewall(PelariPowershell& p, const std::string& program) {
  if (program.empty()) return std::unexpected(std::string("Jalur program tidak diketahui."));
  if (!p.tersedia())
    return std::unexpected(std::string("Aturan firewall tidak bisa diubah di sistem ini: PowerShell tidak tersedia."));
  auto h = p.jalankan({"-Command", skrip_elevasi_firewall(program)});
  if (!h) return std::unexpected(h.error());
  if (h->kode == 5) return std::unexpected(std::string("Izin administrator dibatalkan. Aturan firewall belum diubah."));
  // Exit code 0 only shows that the elevated process was started, so the answer comes from reading
  // the rules again.
  return status_firewall(p, program);
}

}  // namespace kestrova
