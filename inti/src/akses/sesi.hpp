// Sessions, login, the first owner account, recovery, passwords, the user
// and role administration and the caller's own profile: everything the gate
// calls to learn who is calling and to answer the account operations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "inti/src/akses/profil.hpp"
#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// ---- sessions ------------------------------------------------------------

// A session unused for longer than this (milliseconds) is over.
inline constexpr long long BATAS_DIAM_SESI_MS = 43'200'000;

// SHA-256 of the token's bytes as sent, 64 lower-case hex digits.
std::string hash_token(std::string_view token);

// A new 64-hex token for the user; only its digest is stored.
Bantu<std::string> buat_sesi(Db& db, std::string_view pengguna_id);

// A last use younger than this (milliseconds) is not written again: the
// idle limit is twelve hours, and a call that only reads then needs no
// write at all, so it can run beside the writer.
inline constexpr long long SEGAR_SESI_MS = 60'000;

// The token (empty when the header was missing) to the caller's profile,
// refreshing the session's last use when it is older than SEGAR_SESI_MS (or
// lies ahead of the clock). On a read-only connection nothing is written:
// the caller refreshes first where it may write (sesi_perlu_dicatat).
// Refusals are of the kind JenisGalat::sesi; a database failure stays one.
Bantu<ProfilPengguna> periksa_sesi(Db& db, std::string_view token);

// Whether periksa_sesi would write for this token now: its last use is to
// be refreshed, or the session is over and to be removed. A token that
// names no session needs nothing.
Bantu<bool> sesi_perlu_dicatat(Db& db, std::string_view token);
// Whether the token names a session that is still open, by one indexed
// read that changes nothing (no refresh, no removal: the gate does both).
Bantu<bool> sesi_berlaku(Db& db, std::string_view token);

// `sesi.keluar`: ends the session of this token; {ok: true}.
HasilOperasi keluar_sesi(Db& db, std::string_view token);

// ---- passwords and login names --------------------------------------------

// Argon2id PHC string, or "Gagal menyimpan kata sandi: " + the library's text.
Bantu<std::string> hash_sandi(std::string_view sandi);
// Whether the password matches the stored PHC string (unparsable: no).
bool cocok_sandi(std::string_view sandi, std::string_view phc);
// How many password checks this process has run; a refused login must cost one
// whether or not the name exists, and counting says so without a stopwatch.
uint64_t jumlah_cek_sandi();
// The PHC string of a fixed filler, made once per process ("" on failure).
const std::string& hash_tiruan();
Bantu<void> cek_login(std::string_view login);
Bantu<void> cek_sandi(std::string_view sandi);
// A login name as stored: trimmed of Unicode white space, Unicode lower case.
std::string normal_login(std::string_view login);
// "XXXX-XXXX-XXXX-XXXX" from the 32-symbol alphabet.
std::string buat_kode_pemulihan();
Bantu<long long> hitung_pengguna(Db& db);

// ---- account operations ---------------------------------------------------

// The operations answered without a session whose row names one of this
// module's handlers (status, first run, sign-in, reset with the recovery
// code). Any other name: none, and nothing is touched.
std::optional<HasilOperasi> operasi_sesi(Db& db, const BarisOperasi& baris, const json& args);

// The password login and the reset with the recovery code, each in three
// steps around its Argon2 work, so that a caller holding the connection for
// one operation at a time (the server) runs that work in between, without
// it: read (connection), check (no connection, no database), finish
// (connection). operasi_sesi runs the three in a row.
struct CalonMasuk {
  std::string login;  // as stored
  std::string sandi;  // as typed
  std::string phc;    // the account's hash, or the filler for an unknown name
  bool dikenal = false;
};
Bantu<CalonMasuk> calon_masuk(Db& db, const json& args);
bool cek_calon_masuk(const CalonMasuk& calon);
// Refuses unless the check matched and the account still has the hash that
// was checked.
HasilOperasi selesaikan_masuk(Db& db, const CalonMasuk& calon, bool cocok);

struct CalonPulih {
  std::string kode;  // normalised
  std::string login;
  std::string sandi;
  std::optional<std::string> phc_kode;  // the stored recovery code's hash
};
struct CekPulih {
  bool kode_cocok = false;
  std::optional<Bantu<std::string>> phc_sandi;  // the new password's, once the code matched
};
Bantu<CalonPulih> calon_pulihkan(Db& db, const json& args);
CekPulih cek_calon_pulihkan(const CalonPulih& calon);
HasilOperasi selesaikan_pulihkan(Db& db, const CalonPulih& calon, const CekPulih& cek);
// Whether the login (as typed) names an account the recovery code may
// reset: one that manages users.
Bantu<bool> boleh_pulihkan(Db& db, std::string_view login);

// `sesi.ganti_sandi` of the caller; the caller's own session (token) stays.
HasilOperasi ganti_sandi(Db& db, const ProfilPengguna& pemanggil, const json& args,
                         std::string_view token);

// The login reply {sesi: token or null, pengguna: the description}.
HasilOperasi profil_sesi(Db& db, const ProfilPengguna& profil,
                         std::optional<std::string_view> token);
// `sesi.saya`: profil_sesi without a token, written as text.
HasilTeks sesi_saya(Db& db, const ProfilPengguna& pemanggil);

// ---- users and roles --------------------------------------------------------

HasilOperasi pengguna_daftar(Db& db, const json& args);
// Runs inside the gate's savepoint; a refusal after a write relies on the
// gate's roll-back (it also holds a savepoint of its own).
HasilOperasi pengguna_simpan(Db& db, const json& args, std::string_view pemanggil_id);
HasilOperasi peran_daftar(Db& db, const json& args);
HasilOperasi peran_ubah(Db& db, const json& args);

// At least one active user who may manage users (hak pengguna isi = 1).
Bantu<void> cek_pengelola_tersisa(Db& db);

}  // namespace kestrova
