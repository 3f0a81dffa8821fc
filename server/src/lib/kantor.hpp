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
  // The office server's certificate authority (PEM), pinned when the
  // client first connected; empty in files of earlier versions.
  std::string otoritas;
  // The device cookie's value the office server at `klien` gave this
  // computer; empty in files of earlier versions and after a change of
  // server.
  std::string perangkat;
  // The address of the proxy on the office network whose X-Forwarded-For
  // (or CF-Connecting-IP) is believed; empty: none.
  std::string proksi;
};

// Never fails: a missing or unreadable file gives the defaults. An
// address of an earlier version ("http://…") is read as its HTTPS one; an
// `otoritas` that is no certificate authority is left out.
PengaturanServer baca_pengaturan_server(const std::string& jalur);
// "Pengaturan tidak bisa disimpan: {}" on failure.
Bantu<void> simpan_pengaturan_server(const std::string& jalur, const PengaturanServer& p);

// "https://host:port", or none when the typed text is not acceptable.
std::optional<std::string> rapikan_alamat_server(std::string_view teks);

// One IPv4 address of an interface, as the system lists it.
struct AlamatAntarmuka {
  std::string antarmuka;
  uint32_t ip = 0;  // host order
  bool menyala = false;
};
// The addresses of the interfaces that are up, as text, in the order given,
// no repeats; loopback ones (127/8) only when `dengan_loopback`.
std::vector<std::string> pilih_ip_antarmuka(const std::vector<AlamatAntarmuka>& daftar, bool dengan_loopback);
// The IPv4 addresses of every interface of this computer that is up
// (whatever the routes), loopback ones only when asked. Tests name them
// in KESTROVA_UJI_ALAMAT_LAN.
std::vector<std::string> cari_ip_lan(bool dengan_loopback = false);

// Blocking calls to another copy of the program, over HTTPS, its
// certificate checked against the pinned authority (`tujuan.otoritas`).
// A certificate that does not match it is refused with this text.
std::string pesan_sertifikat_berbeda(const TujuanKantor& tujuan);
struct BalasanKantor {
  int status;
  std::string isi;
  // The device cookie's value the reply sets; empty when it sets none.
  std::string perangkat;
};
// The device cookie goes with the call when `dengan_perangkat`.
Bantu<BalasanKantor> teruskan_ke_server_kantor(const TujuanKantor& tujuan, const std::string& jalur,
                                               std::string_view token, const std::string& isi,
                                               bool dengan_perangkat = false);

// The first contact with an office server at the address: its authority,
// as it gives it, then one call checked against that authority. The
// authority's PEM, or the Indonesian reason.
Bantu<std::string> sematkan_server_kantor(const std::string& alamat);

// The forwarded reply as it goes back to the window (502 when unreachable
// or when the certificate is not the pinned one). A settings file of an
// earlier version has no pin yet: the first call makes it and keeps it.
// `masuk`: a sign-in (its row flagged MASUK), which carries the device cookie.
Jawaban teruskan_operasi(KeadaanServer& k, std::string_view nama, bool masuk, std::string_view token,
                         const std::string& isi);

// The operations whose row in the register of operations the server
// answers (`server.mode`, `server.klien`, `server.status`, `server.atur`);
// none for every other row.
std::optional<Jawaban> operasi_server(const KeadaanRouter& r, bool lokal, const BarisOperasi& baris,
                                      const json& args, std::string_view token);
// The names bound to a handler here, for the test that holds them to the
// register's rows.
std::vector<std::string_view> nama_operasi_server();

}  // namespace kestrova
