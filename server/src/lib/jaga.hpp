// What every request must show before anything runs for it: a Host that
// is this machine (so that no other site's name, rebound to this address,
// reaches the program), an Origin, when it has one, that is the origin it
// was sent to, and, for an operation, a JSON body as such.
#pragma once

#include <optional>

#include "server/src/lib/layan.hpp"

namespace kestrova {

inline constexpr std::string_view PESAN_HOST_ASING = "Alamat tujuan permintaan ini bukan alamat komputer ini.";
inline constexpr std::string_view PESAN_ASAL_ASING = "Permintaan dari situs lain ditolak.";
inline constexpr std::string_view PESAN_BUKAN_JSON =
    "Permintaan harus dikirim sebagai JSON (content-type: application/json).";

// The window's loopback listener (`desktop`) takes 127.0.0.1, localhost
// and [::1] with its own port; the office listener any IP literal and the
// machine's own host names, any port. Else 421.
std::optional<Respons> tolak_host(const Permintaan& req, bool desktop);
// An Origin other than the request's own scheme, Host and port: 403.
std::optional<Respons> tolak_asal(const Permintaan& req);
// A POST whose content-type is not application/json: 415.
std::optional<Respons> tolak_bukan_json(const Permintaan& req);

// A plain HTTP request on the office listener: 308 to the same path over
// HTTPS, once its Host has passed.
Respons alihkan_ke_https(Permintaan& req);

}  // namespace kestrova
