// Known devices of an account: made at a login over the office network,
// kept while they sign in at least every half year.
#include "inti/src/akses/perangkat.hpp"

#include <sodium.h>

#include <charconv>
#include <optional>

#include "inti/src/akses/sesi.hpp"
#include "inti/src/lib/tanggal.hpp"

namespace kestrova {

namespace {

int64_t ms_dari(const std::string& teks) {
  int64_t n = 0;
  auto [p, ec] = std::from_chars(teks.data(), teks.data() + teks.size(), n);
  return ec == std::errc() && p == teks.data() + teks.size() ? n : 0;
}

// The account's id of the token when it is a known device of it still.
Bantu<std::optional<std::string>> token_akun(Db& db, const std::string& token, const std::string& pengguna_id,
                                             int64_t sekarang) {
  if (!token_perangkat_sah(token)) return std::optional<std::string>{};
  auto baris = COBA(db.satu("SELECT pengguna_id, terakhir FROM perangkat_dikenal WHERE token_hash = ?1",
                            hash_token(token)));
  if (!baris || (*baris)["pengguna_id"] != pengguna_id) return std::optional<std::string>{};
  const int64_t terakhir = ms_dari((*baris)["terakhir"].get<std::string>());
  if (sekarang - terakhir > BATAS_DIAM_PERANGKAT_MS) return std::optional<std::string>{};
  return std::optional<std::string>{token};
}

Bantu<std::optional<std::string>> id_akun(Db& db, std::string_view login) {
  return db.nilai<std::string>("SELECT id FROM pengguna WHERE login = ?1", normal_login(login));
}

}  // namespace

bool token_perangkat_sah(std::string_view token) {
  return token.size() == 64 && token.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

Bantu<bool> perangkat_dikenal(Db& db, const std::vector<std::string>& token, std::string_view login) {
  if (token.empty()) return false;
  auto id = COBA(id_akun(db, login));
  if (!id) return false;
  const int64_t sekarang = waktu_ms();
  for (const auto& t : token)
    if (COBA(token_akun(db, t, *id, sekarang))) return true;
  return false;
}

Bantu<std::optional<std::string>> catat_perangkat(Db& db, const std::vector<std::string>& token,
                                                  std::string_view login) {
  auto id = COBA(id_akun(db, login));
  if (!id) return std::optional<std::string>{};
  const int64_t sekarang = waktu_ms();
  const std::string kini = waktu_teks();
  for (const auto& t : token)
    if (COBA(token_akun(db, t, *id, sekarang))) {
      PASTIKAN(db.ubah("UPDATE perangkat_dikenal SET terakhir = ?2 WHERE token_hash = ?1", hash_token(t), kini));
      return std::optional<std::string>{t};
    }
  unsigned char acak[32];
  randombytes_buf(acak, sizeof acak);
  static constexpr char HEKS[] = "0123456789abcdef";
  std::string baru;
  for (unsigned char b : acak) {
    baru += HEKS[b >> 4];
    baru += HEKS[b & 15];
  }
  auto tx = COBA(Tx::mulai(db));
  PASTIKAN(db.ubah("INSERT INTO perangkat_dikenal(token_hash, pengguna_id, dibuat, terakhir) VALUES (?1, ?2, ?3, ?3)",
                   hash_token(baru), *id, kini));
  // The account's devices long unused, and those past the most it keeps.
  PASTIKAN(db.ubah("DELETE FROM perangkat_dikenal WHERE pengguna_id = ?1 AND CAST(terakhir AS INTEGER) < ?2", *id,
                   sekarang - BATAS_DIAM_PERANGKAT_MS));
  PASTIKAN(db.ubah("DELETE FROM perangkat_dikenal WHERE pengguna_id = ?1 AND token_hash NOT IN (SELECT token_hash "
                   "FROM perangkat_dikenal WHERE pengguna_id = ?1 ORDER BY terakhir DESC LIMIT ?2)",
                   *id, PERANGKAT_PER_AKUN));
  PASTIKAN(tx.selesai());
  return std::optional<std::string>{baru};
}

}  // namespace kestrova
