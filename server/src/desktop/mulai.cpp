// Starting the embedded server of the desktop program.
#include "server/src/desktop/mulai.hpp"

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <iostream>

#include "inti/src/lib/skema.hpp"
#include "server/src/desktop/desktop.hpp"
#include "server/src/lib/cadangan.hpp"
#include "server/src/lib/platform.hpp"

namespace kestrova {

// Tests shorten the hour between automatic backups with
// KESTROVA_UJI_INTERVAL_CADANGAN_MS.
static std::chrono::milliseconds jeda_cadangan() {
  if (const char* v = std::getenv("KESTROVA_UJI_INTERVAL_CADANGAN_MS")) {
    char* akhir = nullptr;
    long long ms = std::strtoll(v, &akhir, 10);
    if (akhir && *akhir == '\0' && ms > 0) return std::chrono::milliseconds(ms);
  }
  return std::chrono::seconds(3600);
}

Bantu<ServerDesktop> mulai_server_desktop(const std::string& jalur_db, const std::string& token,
                                          const std::string& jalur_pengaturan, const PengaturanServer& p) {
  auto k = std::make_shared<KeadaanServer>();
  // Password hashes and every record: the file (and with it its -wal and
  // -shm, which SQLite makes with the file's own mode) for this user only.
  if (auto f = siapkan_berkas_pribadi(jalur_db); !f) return std::unexpected(awali("Database tidak bisa dibuka: ", f.error()));
  auto db = Db::buka(jalur_db);
  if (!db) return std::unexpected(awali("Database tidak bisa dibuka: ", db.error()));
  if (auto r = buka_database(*db); !r) return std::unexpected(awali("Database tidak bisa dibuka: ", r.error()));

  k->jalur_db = jalur_db;
  k->token_desktop = token;
  k->jalur_pengaturan = jalur_pengaturan;
  k->db = std::move(*db);
  // Readers beside the writer need the file in WAL mode (buka_database
  // sets it; a file that could not take it keeps every call on the writer).
  // More of them than cores: a light call must find one free while long
  // reports run on the others.
  if (auto mode = k->db.nilai<std::string>("PRAGMA journal_mode"); mode && *mode == "wal")
    k->pembaca.atur(jalur_db, std::clamp(2 * std::thread::hardware_concurrency(), 4u, 16u));
  k->klien = p.klien;
  k->klien_otoritas = p.otoritas;
  k->proksi = p.proksi;
  k->klien_perangkat = p.perangkat;
  k->operasi_desktop = &operasi_desktop;

  auto lb = buka_server_loopback(k);
  if (!lb) return std::unexpected(lb.error());

  if (!std::getenv("KESTROVA_TANPA_CADANGAN")) cadangan_otomatis(k, jeda_cadangan());

  if (p.kantor) {
    if (auto r = buka_server_lan(k, p.port); !r) std::cerr << r.error() << std::endl;
  }
  ServerDesktop s;
  s.keadaan = k;
  s.port = (*lb)->port;
  s.loopback = std::move(*lb);
  return s;
}

}  // namespace kestrova
