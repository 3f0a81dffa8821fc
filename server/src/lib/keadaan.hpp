// The state that the HTTP server shares for the life of the process, and
// the small pair each router hands to its handlers.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "inti/src/lib/db.hpp"
#include "server/src/lib/balasan.hpp"
#include "server/src/lib/giliran.hpp"
#include "server/src/lib/pembaca.hpp"

namespace kestrova {

// Failed logins per client address, kept in memory only. The clock is
// passed in so that tests can step it.
class TabelGagalMasuk {
 public:
  using Jam = std::chrono::steady_clock;
  static constexpr std::chrono::seconds JENDELA{600};
  static constexpr std::chrono::seconds LAMA_KUNCI{300};
  static constexpr uint32_t BATAS_GAGAL = 5;

  struct Entri {
    Jam::time_point mulai;
    std::optional<Jam::time_point> kunci;
    uint32_t jumlah = 0;
  };

  // Remaining lock time in whole seconds when the address is locked.
  std::optional<int64_t> sisa_kunci(const std::string& alamat, Jam::time_point sekarang);
  // After a login attempt from the address has run.
  void catat(const std::string& alamat, bool berhasil, Jam::time_point sekarang);
  std::optional<Entri> entri(const std::string& alamat);

 private:
  std::mutex kunci_;
  std::map<std::string, Entri> tabel_;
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
};

// The window-only operations; the desktop module installs its handler when
// it builds the state, so the server library does not depend on it.
using PenanganDesktop = Jawaban (*)(std::string_view nama, const json& args, KeadaanServer& k);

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

  PenanganDesktop operasi_desktop = nullptr;

  std::string baca_klien() {
    std::lock_guard g(klien_kunci);
    return klien;
  }
  TujuanKantor baca_tujuan() {
    std::lock_guard g(klien_kunci);
    return {klien, klien_otoritas};
  }
};

struct KeadaanRouter {
  std::shared_ptr<KeadaanServer> keadaan;
  bool desktop = false;
};

}  // namespace kestrova
