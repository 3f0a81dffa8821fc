// The state that the HTTP server shares for the life of the process, and
// the small pair each router hands to its handlers.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inti/src/lib/db.hpp"
#include "server/src/lib/balasan.hpp"
#include "server/src/lib/giliran.hpp"
#include "server/src/lib/pembaca.hpp"

namespace kestrova {

struct BarisOperasi;

// Failed logins, kept in memory only: per client address (every login
// operation), per account (the password login from a device the account
// does not know), per known device (the password login from it: a device
// past its limit is, until its lock ends, one the account does not know),
// and the recovery code per account it may reset (the names of no such
// account share one entry). The window
// on the server computer counts only its own attempts: its token proves
// that someone sits at that computer, so guesses from the network (the
// server computer's own browsers among them) never lock the owner out
// there. An attempt counts the moment it starts, as a
// failure until it ends, so that attempts running at the same time cannot
// get past the limit; one that succeeds gives its count back (and the
// failures before it go), and an attempt that would only be refused because
// of attempts still running waits for them instead, so that a burst of
// right logins from one address is never refused. The clock is passed in so
// that tests can step it.
class TabelGagalMasuk {
 public:
  using Jam = std::chrono::steady_clock;
  struct Aturan {
    uint32_t batas_gagal;
    std::chrono::seconds jendela;
    std::chrono::seconds lama_kunci;
  };
  static constexpr Aturan PER_ALAMAT{5, std::chrono::seconds{600}, std::chrono::seconds{300}};
  // Wider than one address's, so that a colleague's few mistakes never lock
  // the account, and narrow enough that guesses spread over many addresses
  // stay few. The recovery code is limited the same way.
  static constexpr Aturan PER_AKUN{10, std::chrono::seconds{900}, std::chrono::seconds{900}};
  // A known device's wrong passwords: as many as an account's, so that the
  // device and then the account give a guesser twice the account's count
  // at most.
  static constexpr Aturan PER_PERANGKAT = PER_AKUN;
  // The keys of the recovery code's entries among the accounts' (theirs
  // are digests, which never begin so): this, then a space and the
  // account's digest; alone, for names of no account the code may reset.
  static constexpr std::string_view KUNCI_PEMULIHAN = "kode-pemulihan";
  static bool kunci_pemulihan(std::string_view k) { return k.starts_with(KUNCI_PEMULIHAN); }
  // The keys of the known devices' entries: this, then a space and the
  // device token's digest.
  static constexpr std::string_view KUNCI_PERANGKAT = "perangkat";
  static bool kunci_perangkat(std::string_view k) { return k.starts_with(KUNCI_PERANGKAT); }

  // pemulihan: an account's recovery code; pemulihan_lain: the one entry of
  // the names the code cannot reset; perangkat: a known device's own entry.
  enum class Jenis { alamat, akun, pemulihan, pemulihan_lain, perangkat };

  // One login attempt: the address, the entry it counts against besides
  // (an account's key or KUNCI_PEMULIHAN; none from the window), the
  // account whose password lock a success frees, and the login as typed
  // (for the record of a lock-out). From a known device, its entry: counted
  // instead of the account's while that device is not locked, and then a
  // success frees that entry only (mulai says which it was).
  struct Percobaan {
    std::string alamat;
    std::optional<std::string> akun;
    std::optional<std::string> bebaskan;
    std::string login;
    // Made in the window: counted apart from the office listener's
    // attempts from the same address (the server computer's own browsers).
    bool jendela = false;
    std::optional<std::string> perangkat;
    std::string kunci_alamat() const { return jendela ? "jendela " + alamat : alamat; }
  };

  struct Entri {
    Jam::time_point mulai;
    std::optional<Jam::time_point> kunci;
    uint32_t jumlah = 0;    // attempts counted in the window (those running among them)
    uint32_t berjalan = 0;  // counted attempts still running
    // Who took part, for the record: the addresses and the logins named,
    // each once, a few at most.
    std::vector<std::string> alamat, login;
  };
  // What refused an attempt, and the remaining lock time in whole seconds.
  struct Tolak {
    Jenis jenis = Jenis::alamat;
    int64_t sisa_detik = 0;
  };
  // A lock-out that has just come into force, with who took part in it.
  struct Penguncian {
    Jenis jenis = Jenis::alamat;
    std::vector<std::string> alamat, login;
    int64_t lama_detik = 0;
  };

  // The lock in force on the address (as Percobaan::kunci_alamat gives it)
  // or (when given) the account that ends last.
  std::optional<Tolak> sisa_kunci(const std::string& alamat, const std::optional<std::string>& akun,
                                  Jam::time_point sekarang);
  // A login attempt starts: refused while a lock is in force; else counted
  // at once against the address and the account (when given), or instead
  // of the account against the known device when it is not locked. `p` is
  // left as counted: from a device past its limit without the device,
  // from one within it with the device's entry as its account and nothing
  // else to free.
  std::optional<Tolak> mulai(Percobaan& p, Jam::time_point sekarang);
  // The attempt has ended: a success gives its count back; a failure may
  // bring the locks it started into force, which are returned.
  std::vector<Penguncian> selesai(const Percobaan& p, bool berhasil);
  std::optional<Entri> entri(const std::string& alamat);
  std::optional<Entri> entri_akun(const std::string& akun);
  // Attempts waiting now on others still running.
  size_t menunggu_sekarang();

 private:
  using Tabel = std::map<std::string, Entri, std::less<>>;
  // The rule and the kind of an entry of the accounts' table.
  static const Aturan& aturan_entri(std::string_view kunci);
  static Jenis jenis_entri(std::string_view kunci);
  static std::optional<int64_t> sisa(const Tabel& t, const std::string& kunci, const Aturan& a,
                                     Jam::time_point sekarang);
  static void hitung(Tabel& t, const std::string& kunci, const Aturan& a, const Percobaan& p,
                     Jam::time_point sekarang);
  static void sapu(Tabel& t, const Aturan& a, Jam::time_point sekarang);
  // A lock that waits on attempts still running.
  static bool menunggu(const Tabel& t, const std::string& kunci);
  // The lock in force for the address or the account, with kunci_ held.
  std::optional<Tolak> terkunci(const std::string& alamat, const std::optional<std::string>& akun,
                                Jam::time_point sekarang) const;

  std::mutex kunci_;
  std::condition_variable berubah_;
  size_t menunggu_ = 0;
  Tabel alamat_, akun_;
};

// A running HTTP listener (its server and serving thread); defined with the
// router.
struct ServerBerjalan;
class SertifikatKantor;

struct ServerLan {
  std::shared_ptr<ServerBerjalan> server;
  uint16_t port = 0;
  std::shared_ptr<SertifikatKantor> sertifikat;
};

struct KeadaanServer;

// The office server a window is a client of: its address, and the PEM of
// the certificate authority pinned for it (empty until the first call
// pins it, for a settings file of an earlier version).
struct TujuanKantor {
  std::string alamat;
  std::string otoritas;
  // The device cookie's value the office server gave this computer (its
  // tokens for the accounts signed in from here); empty before.
  std::string perangkat;
};

// The window-only operations; the desktop module installs its handler when
// it builds the state, so the server library does not depend on it.
using PenanganDesktop = Jawaban (*)(const BarisOperasi& baris, const json& args, KeadaanServer& k);

struct KeadaanServer {
  std::string jalur_db;
  std::optional<std::string> token_desktop;
  std::optional<std::string> folder_ui;
  std::optional<std::string> jalur_pengaturan;

  // The one connection; held for the whole of one operation. Requests take
  // their turns through `giliran_db`.
  std::mutex db_kunci;
  Db db;
  GiliranDb giliran_db{db_kunci};
  // The operations that only read run on these, beside the writer.
  KolamPembaca pembaca;

  TabelGagalMasuk gagal_masuk;

  std::mutex server_lan_kunci;
  std::optional<ServerLan> server_lan;

  std::mutex klien_kunci;
  std::string klien;
  std::string klien_otoritas;
  std::string klien_perangkat;
  // The proxy whose forwarding headers name the client on the office
  // listener (an IP address; empty: none is believed).
  std::string proksi;

  PenanganDesktop operasi_desktop = nullptr;

  std::string baca_klien() {
    std::lock_guard g(klien_kunci);
    return klien;
  }
  std::string baca_proksi() {
    std::lock_guard g(klien_kunci);
    return proksi;
  }
  TujuanKantor baca_tujuan() {
    std::lock_guard g(klien_kunci);
    return {klien, klien_otoritas, klien_perangkat};
  }
};

struct KeadaanRouter {
  std::shared_ptr<KeadaanServer> keadaan;
  bool desktop = false;
};

}  // namespace kestrova
