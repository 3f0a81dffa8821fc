// The one handler behind POST /api/{nama}: desktop token, arguments, client
// address, login throttle, the server's own operations, forwarding to an
// office server, and the gate, then the reply envelope.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "inti/src/lib/jatah_balasan.hpp"
#include "inti/src/lib/operasi.hpp"
#include "server/src/lib/keadaan.hpp"
#include "server/src/lib/kepala.hpp"

namespace kestrova {

inline constexpr std::string_view PESAN_TOKEN_SALAH = "Sesi tidak sah. Tutup lalu buka ulang aplikasi.";
inline constexpr std::string_view PESAN_DATA_SALAH = "Data tidak valid.";
inline constexpr std::string_view PESAN_PROKSI_TANPA_ALAMAT =
    "Proksi tidak menyebut alamat perangkat ini (header X-Forwarded-For), jadi masuk ditolak. Periksa pengaturan "
    "proksinya, atau buka alamat server kantor secara langsung.";

// For tests: called while a login's password is checked, outside the
// database turn.
inline std::function<void()> saat_cek_sandi_masuk;

// `isi`, the request body, is taken over: a large upload is never copied.
// `tempat`: the request's place in the line of large reads, once it waited
// there (its turn is then its own).
Jawaban jawab_api(const KeadaanRouter& r, const std::string& ip_peer, std::string_view nama,
                  const Kepala& header, std::string& isi, const TempatAntre& tempat = {});

// The last part of a forwarded-address header (after its last comma): the
// address the proxy itself saw. What comes before it is whatever the client
// sent, which anyone can write.
std::optional<std::string> ip_diteruskan(const std::optional<std::string>& nilai);

// A header value that is visible ASCII (or tab) throughout; else none.
std::optional<std::string> header_sah(const Kepala& h, const char* nama);

// The address as an IPv4 or IPv6 literal in its canonical text; none when it
// does not parse.
std::optional<std::string> baca_ip(std::string_view teks);
bool ip_loopback(std::string_view ip);

// The address whose failed logins are counted, as the request handler
// works it out. The forwarding headers count only from `proksi`, the
// proxy's address the owner named in the office settings (empty: none);
// from it, a request whose header is there but names no usable address
// gives none.
std::optional<std::string> alamat_klien(bool desktop, const std::string& ip_peer, const Kepala& h,
                                        const std::string& proksi);

// The result of the gate as the reply envelope.
Jawaban amplop(HasilJawaban hasil, const std::optional<int64_t>& revisi);

// Checks the session and right `pengguna` I for the server's and the
// window's own operations, under the database lock. None: allowed.
std::optional<Jawaban> cek_pengelola(KeadaanServer& k, std::string_view token,
                                     std::string_view pesan_tanpa_hak);

}  // namespace kestrova
