// Office-server mode: the settings file, the four `server.` operations, the
// LAN addresses of this computer, and forwarding a window's operations to
// the office server it is a client of.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inti/src/lib/versi.hpp"
#include "server/src/lib/keadaan.hpp"

namespace kestrova {

inline constexpr uint16_t PORT_BAWAAN = 8787;

struct PengaturanServer {
  bool kantor = false;
  uint16_t port = PORT_BAWAAN;
  std::string klien;
};

// Never fails: a missing or unreadable file gives the defaults.
PengaturanServer baca_pengaturan_server(const std::string& jalur);
// "Pengaturan tidak bisa disimpan: {}" on failure.
Bantu<void> simpan_pengaturan_server(const std::string& jalur, const PengaturanServer& p);

// "http://host:port", or none when the typed text is not acceptable.
std::optional<std::string> rapikan_alamat_server(std::string_view teks);

// Up to three local IPv4 addresses as the system routes towards the
// probes; no packet is sent.
std::vector<std::string> cari_ip_lan();

// Blocking calls to another copy of the program.
Bantu<json> kirim_ke_server_kantor(const std::string& url);
std::optional<std::string> cek_versi_server_kantor(const std::string& url);
struct BalasanKantor {
  int status;
  std::string isi;
};
Bantu<BalasanKantor> teruskan_ke_server_kantor(const std::string& url, std::string_view token,
                                               const std::string& isi);

// The forwarded reply as it goes back to the window (502 when unreachable).
Jawaban teruskan_operasi(const std::string& alamat, std::string_view nama, std::string_view token,
                         const std::string& isi);

// `server.mode`, `server.klien`, `server.status`, `server.atur`; none for
// every other name.
std::optional<Jawaban> operasi_server(const KeadaanRouter& r, bool lokal, std::string_view nama,
                                      const json& args, std::string_view token);

}  // namespace kestrova
