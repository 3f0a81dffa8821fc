// Password hashing, the login-name and password rules and the recovery code.
#include <argon2.h>

#include <atomic>

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/unistr.h>
#include <unicode/locid.h>

#include "inti/src/akses/sesi.hpp"
#include "inti/src/akses/sesi_teks.hpp"
#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

// Argon2id, version 1.3: 19 MiB, two passes, one lane, 32-byte output.
constexpr uint32_t SANDI_T = 2;
// Counted in KiB: 19 × 1024 = 19456. These costs shape new hashes only, since cocok_sandi verifies
// with the parameters written in the stored string.
constexpr uint32_t SANDI_M = 19456;
constexpr uint32_t SANDI_P = 1;
constexpr size_t SANDI_PANJANG = 32;
// Must equal the byte count bytes_uuid returns: hash_sandi sizes its buffer from this constant but
// passes the salt's actual size.
constexpr size_t GARAM_PANJANG = 16;

// Exactly 32 symbols, because buat_kode_pemulihan picks one with a 5-bit mask; I, O, 0 and 1 are
// left out.
constexpr std::string_view ABJAD_PEMULIHAN = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

// The 16 random bytes of a fresh version-4 UUID.
std::vector<unsigned char> bytes_uuid() {
  std::string h = uuid_v4_hex();
  std::vector<unsigned char> b(16);
  auto nilai = [](char c) -> unsigned char {
    return c <= '9' ? static_cast<unsigned char>(c - '0') : static_cast<unsigned char>(c - 'a' + 10);
  };
  // Two hex digits make one byte: "a7" gives 10 << 4 | 7 = 167.
  for (size_t i = 0; i < 16; ++i) b[i] = static_cast<unsigned char>(nilai(h[2 * i]) << 4 | nilai(h[2 * i + 1]));
  return b;
}

}  // namespace

// ---- text helpers shared by the account operations -------------------------

namespace akun {

std::string huruf_besar(std::string_view s) {
  std::string hasil;
  // The root locale keeps the mapping independent of the machine's language; under Turkish rules
  // "i" would not become "I".
  icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())))
      .toUpper(icu::Locale::getRoot())
      .toUTF8String(hasil);
  return hasil;
}

}  // namespace akun

// cek_login accepts capitals; folding them here makes "Budi " and "budi" the same name.
std::string normal_login(std::string_view login) { return huruf_kecil(pangkas(login)); }

// ---- hashing -------------------------------------------------------------

Bantu<std::string> hash_sandi(std::string_view sandi) {
  // A new salt on each call, so one password gives different strings; compare with cocok_sandi,
  // not by equality.
  std::vector<unsigned char> garam = bytes_uuid();
  size_t panjang = argon2_encodedlen(SANDI_T, SANDI_M, SANDI_P, GARAM_PANJANG, SANDI_PANJANG, Argon2_id);
  std::string hasil(panjang, '\0');
  int rc = argon2id_hash_encoded(SANDI_T, SANDI_M, SANDI_P, sandi.data(), sandi.size(), garam.data(),
                                 garam.size(), SANDI_PANJANG, hasil.data(), hasil.size());
  if (rc != ARGON2_OK)
    return galat_bantu(std::string("Gagal menyimpan kata sandi: ") + argon2_error_message(rc));
  // The computed length includes the terminating NUL, which must not stay in the returned string.
  hasil.resize(hasil.find('\0') == std::string::npos ? hasil.size() : hasil.find('\0'));
  return hasil;
}

namespace {
std::atomic<uint64_t> cek_sandi_dijalankan{0};
}

uint64_t jumlah_cek_sandi() { return cek_sandi_dijalankan.load(); }

bool cocok_sandi(std::string_view sandi, std::string_view phc) {
  cek_sandi_dijalankan.fetch_add(1);
  // The variant is read from the stored string; version and parameters are
  // decoded from it by the library.
  argon2_type jenis;
  // The closing '$' is part of each prefix, so "$argon2i$" cannot match an "$argon2id$" string.
  if (phc.starts_with("$argon2id$"))
    jenis = Argon2_id;
  else if (phc.starts_with("$argon2i$"))
    jenis = Argon2_i;
  else if (phc.starts_with("$argon2d$"))
    jenis = Argon2_d;
  else
    return false;
  std::string tersimpan(phc);  // the library wants a terminated string
  return argon2_verify(tersimpan.c_str(), sandi.data(), sandi.size(), jenis) == ARGON2_OK;
}

const std::string& hash_tiruan() {
  static std::once_flag sekali;
  static std::string tiruan;
  // Concurrent first callers wait for the one hash. A failure is not retried: the filler stays "",
  // which cocok_sandi answers with false.
  std::call_once(sekali, [] {
    auto h = hash_sandi("bukan-sandi-siapa-pun");
    tiruan = h ? *h : std::string();
  });
  return tiruan;
}

// ---- rules -----------------------------------------------------------------

Bantu<void> cek_login(std::string_view login) {
  // Counts bytes, which equal characters here because the loop refuses anything outside ASCII.
  bool sah = login.size() >= 3 && login.size() <= 32;
  for (char c : login) {
    bool boleh = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                 c == '_' || c == '-';
    if (!boleh) sah = false;
  }
  if (!sah)
    return galat_bantu(
        "Nama pengguna 3–32 karakter: huruf, angka, titik, garis bawah, atau tanda hubung (tanpa spasi).");
  return {};
}

Bantu<void> cek_sandi(std::string_view sandi) {
  // Unicode scalar values: every byte that does not continue a sequence.
  size_t n = 0;
  // "é" is C3 A9: C3 counts, A9 is a continuation byte and does not, so "sandié" has 7 bytes but
  // passes as 6 characters.
  for (unsigned char c : sandi)
    if ((c & 0xC0) != 0x80) ++n;
  if (n < 6) return galat_bantu("Kata sandi minimal 6 karakter.");
  return {};
}

std::string buat_kode_pemulihan() {
  std::vector<unsigned char> b = bytes_uuid();
  std::string kode;
  for (size_t i = 0; i < 16; ++i) {
    if (i > 0 && i % 4 == 0) kode += '-';
    // The mask keeps the index within 0 to 31: byte 167 & 31 = 7, which is 'H'.
    kode += ABJAD_PEMULIHAN[b[i] & 31];
  }
  return kode;
}

Bantu<long long> hitung_pengguna(Db& db) {
  // No condition, so every row of pengguna counts, whatever its state.
  auto n = COBA(db.nilai<int64_t>("SELECT count(*) FROM pengguna"));
  return static_cast<long long>(n.value_or(0));
}

}  // namespace kestrova
