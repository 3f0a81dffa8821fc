// The devices that have signed in to an account over the office network (a
// browser, a client copy of the program): each keeps a random token, of
// which the database holds only the digest, bound to the account. Guesses
// at the account from other devices never lock them out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "inti/src/lib/db.hpp"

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

// Whether one of the tokens names a known device of the account with this
// login (as typed: normalised here).
Bantu<bool> perangkat_dikenal(Db& db, const std::vector<std::string>& token, std::string_view login);

// After the account with this login has signed in from the device: the
// token it keeps, the one it had for the account (its use written now) or
// a new one. None when no account has the login.
Bantu<std::optional<std::string>> catat_perangkat(Db& db, const std::vector<std::string>& token,
                                                  std::string_view login);

}  // namespace kestrova
