// Starting the embedded server of the desktop program.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "server/src/lib/kantor.hpp"
#include "server/src/lib/router.hpp"

namespace kestrova {

struct ServerDesktop {
  std::shared_ptr<KeadaanServer> keadaan;
  std::shared_ptr<ServerBerjalan> loopback;
  uint16_t port = 0;
};

// Opens and prepares the database, builds the shared state, serves the
// loopback listener, starts the automatic backup (unless
// KESTROVA_TANPA_CADANGAN is set) and, in office-server mode, the LAN
// listener (its failure is only reported on standard error).
Bantu<ServerDesktop> mulai_server_desktop(const std::string& jalur_db, const std::string& token,
                                          const std::string& jalur_pengaturan, const PengaturanServer& p);

}  // namespace kestrova
