// The firewall rule of the office-server mode, read and changed through
// PowerShell's firewall cmdlets. The runner is an interface so that the
// reading of PowerShell's output can be tested without PowerShell, and so
// that a system without it says so.
#pragma once

#include <string>
#include <vector>

#include "inti/src/lib/db.hpp"

namespace kestrova {

struct HasilProses {
  std::string keluaran;  // standard output
  std::string galat;     // standard error
  int kode = 0;          // exit code
};

class PelariPowershell {
 public:
  virtual ~PelariPowershell() = default;
  // Whether PowerShell can be run on this system at all.
  virtual bool tersedia() const = 0;
  // Runs PowerShell with "-NoProfile", "-NonInteractive", "-ExecutionPolicy",
  // "Bypass" and then the given arguments, standard input closed, both
  // outputs captured; waits for it. The error is the system's description.
  virtual Bantu<HasilProses> jalankan(const std::vector<std::string>& argumen) = 0;
};

// `pwsh` found on PATH: the runner the desktop operations use (tests hand
// the functions below a fake instead).
PelariPowershell& pelari_bawaan();

inline constexpr const char* NAMA_ATURAN_FIREWALL = "Kestrova ERP - server kantor";

std::string kutip_powershell(const std::string& program);
std::string skrip_status_firewall(const std::string& program);
std::string skrip_izin_firewall(const std::string& program);
// The elevation wrapper with the allow script as -EncodedCommand.
std::string skrip_elevasi_firewall(const std::string& program);
// UTF-8 to UTF-16LE bytes.
std::string utf16le(const std::string& s);

// The status object of `desktop.firewall`; never fails.
json status_firewall(PelariPowershell& p, const std::string& program);
// `desktop.firewall_izinkan`: the status after the change, or the refusal.
Bantu<json> izinkan_firewall(PelariPowershell& p, const std::string& program);

}  // namespace kestrova
