// The devices that have signed in to an account over the office network (a
// browser, a client copy of the program): each keeps a random token, of
// which the database holds only the digest, bound to the account. Guesses
// at the account from other devices never lock them out; their own wrong
// passwords count against the token (the server's login throttle). An
// account's tokens go when its password changes or is reset and when it is
// disabled; its owner or a user manager may remove one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "inti/src/akses/profil.hpp"
#include "inti/src/lib/db.hpp"
#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// A device unused for longer than this (milliseconds) is known no more.
inline constexpr int64_t BATAS_DIAM_PERANGKAT_MS = 180LL * 24 * 3600 * 1000;
// The devices an account keeps at most; those used least recently go.
inline constexpr int64_t PERANGKAT_PER_AKUN = 20;

// Whether a token is one of the 64 hex digits a device is given.
bool token_perangkat_sah(std::string_view token);

// The cookie that carries a browser's device tokens, and how many tokens it
// keeps (the accounts signed in from that browser), as the office listener
// writes it and a client copy hands it on.
inline constexpr std::string_view KUKI_PERANGKAT = "kestrova_perangkat";
inline constexpr size_t KUKI_PALING_BANYAK = 8;

// The one of the tokens that names a known device of the account with this
// login (as typed: normalised here), if any.
Bantu<std::optional<std::string>> perangkat_dikenal(Db& db, const std::vector<std::string>& token,
                                                    std::string_view login);

// After the account with this login has signed in from the device at the
// address `dari`, in the same database turn that checked its password and
// opened the session `sesi` (so that a change of password or a disable in
// between cannot leave a token of the old one): the token it keeps, the
// one it had for the account (its use written now) or a new one, which
// `keterangan` describes; the session is bound to it. None when no account
// has the login.
Bantu<std::optional<std::string>> catat_perangkat(Db& db, const std::vector<std::string>& token,
                                                  std::string_view login, std::string_view dari,
                                                  std::string_view keterangan, std::string_view sesi);

// The browser and system a User-Agent header announces, in a few words
// ("Chrome 126 di Android 14 (SM-A546E)"); empty when it names neither.
std::string keterangan_perangkat(std::string_view agen);

// Every known device of the account: its password changed or was reset, or
// it was disabled.
Bantu<void> hapus_perangkat_akun(Db& db, std::string_view pengguna_id);

// `perangkat.daftar` {pengguna_id (optional: the caller's own)}: the known
// devices of the account, last used first, each {id, dibuat, terakhir,
// dari_awal, dari_akhir, keterangan}. `perangkat.hapus` {id}: removes one
// and ends the sessions it opened. Either only for the account itself or a
// user manager.
HasilOperasi perangkat_daftar(Db& db, const ProfilPengguna& pemanggil, const json& args);
HasilOperasi perangkat_hapus(Db& db, const ProfilPengguna& pemanggil, const json& args);

}  // namespace kestrova
