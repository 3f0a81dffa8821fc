// The HTTP side: the router of one listener (the API route and the web
// client's files), the security headers of every reply, serving a bound
// listener, and starting, moving and stopping the LAN listener.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "server/src/lib/keadaan.hpp"
#include "server/src/lib/layan.hpp"

namespace kestrova {

inline constexpr size_t BATAS_BADAN = 83'886'080;  // 80 MiB

struct ServerBerjalan {
  std::unique_ptr<ServerHttp> server;
  uint16_t port = 0;
  // Closes the listening socket at once; operations still running on its
  // workers are waited for.
  ~ServerBerjalan();
};

// Where the authority's certificate is downloaded, on both listeners.
inline constexpr std::string_view ALAMAT_UNDUH_OTORITAS = "/otoritas-kantor.crt";

// The folder of the office listener's certificates: the data folder.
std::string folder_sertifikat(const KeadaanServer& k);

// The router of one listener. desktop: on for the window's loopback
// listener, off for the LAN listener.
std::unique_ptr<ServerHttp> buat_router(std::shared_ptr<KeadaanServer> k, bool desktop);

// x-content-type-options, x-frame-options and referrer-policy, each once.
void pasang_header_aman(Respons& res);

// Serves a bound server on threads of its own.
std::shared_ptr<ServerBerjalan> jalankan_server(std::unique_ptr<ServerHttp> s, uint16_t port);

// The loopback listener on 127.0.0.1 at a port the system chooses.
// "Port tidak bisa dibuka: {}" on failure.
Bantu<std::shared_ptr<ServerBerjalan>> buka_server_loopback(std::shared_ptr<KeadaanServer> k);

// Starts the LAN listener on 0.0.0.0:port or moves it there.
Bantu<void> buka_server_lan(const std::shared_ptr<KeadaanServer>& k, uint16_t port);
// Stops the LAN listener when one runs; requests in flight are not waited for.
void hentikan_server_lan(KeadaanServer& k);

}  // namespace kestrova
