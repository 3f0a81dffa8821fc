// Known devices of an account: made at a login over the office network,
// kept while they sign in at least every half year and the account's
// password stays the same.
#include "inti/src/akses/perangkat.hpp"

#include <sodium.h>

#include <charconv>
#include <optional>

#include "inti/src/akses/sesi.hpp"
#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/tanggal.hpp"

namespace kestrova {

namespace {

int64_t ms_dari(const std::string& teks) {
  int64_t n = 0;
  auto [p, ec] = std::from_chars(teks.data(), teks.data() + teks.size(), n);
  return ec == std::errc() && p == teks.data() + teks.size() ? n : 0;
}

// Whether the token is a known device of the account still.
Bantu<bool> token_akun(Db& db, const std::string& token, const std::string& pengguna_id, int64_t sekarang) {
  if (!token_perangkat_sah(token)) return false;
  auto baris = COBA(db.satu("SELECT pengguna_id, terakhir FROM perangkat_dikenal WHERE token_hash = ?1",
                            hash_token(token)));
  if (!baris || (*baris)["pengguna_id"] != pengguna_id) return false;
  const int64_t terakhir = ms_dari((*baris)["terakhir"].get<std::string>());
  return sekarang - terakhir <= BATAS_DIAM_PERANGKAT_MS;
}

Bantu<std::optional<std::string>> id_akun(Db& db, std::string_view login) {
  return db.nilai<std::string>("SELECT id FROM pengguna WHERE login = ?1", normal_login(login));
}

// The first of the tokens that is a known device of the account.
Bantu<std::optional<std::string>> token_dikenal(Db& db, const std::vector<std::string>& token,
                                                const std::string& pengguna_id) {
  const int64_t sekarang = waktu_ms();
  for (const auto& t : token)
    if (COBA(token_akun(db, t, pengguna_id, sekarang))) return std::optional<std::string>{t};
  return std::optional<std::string>{};
}

// The account whose devices the call names: the caller's own unless it
// names another, which only a user manager may.
bool boleh_akun(const ProfilPengguna& pemanggil, std::string_view pengguna_id) {
  return pengguna_id == pemanggil.id || periksa_hak(pemanggil, "pengguna", 'I');
}

}  // namespace

bool token_perangkat_sah(std::string_view token) {
  return token.size() == 64 && token.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

Bantu<std::optional<std::string>> perangkat_dikenal(Db& db, const std::vector<std::string>& token,
                                                    std::string_view login) {
  if (token.empty()) return std::optional<std::string>{};
  auto id = COBA(id_akun(db, login));
  if (!id) return std::optional<std::string>{};
  return token_dikenal(db, token, *id);
}

Bantu<std::optional<std::string>> catat_perangkat(Db& db, const std::vector<std::string>& token,
                                                  std::string_view login, std::string_view dari) {
  auto id = COBA(id_akun(db, login));
  if (!id) return std::optional<std::string>{};
  const int64_t sekarang = waktu_ms();
  const std::string kini = waktu_teks();
  if (auto t = COBA(token_dikenal(db, token, *id))) {
    PASTIKAN(db.ubah("UPDATE perangkat_dikenal SET terakhir = ?2, dari_akhir = ?3 WHERE token_hash = ?1",
                     hash_token(*t), kini, dari));
    return t;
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
  PASTIKAN(db.ubah("INSERT INTO perangkat_dikenal(token_hash, pengguna_id, dibuat, terakhir, id, dari_awal, "
                   "dari_akhir) VALUES (?1, ?2, ?3, ?3, ?4, ?5, ?5)",
                   hash_token(baru), *id, kini, uuid_v4_hex(), dari));
  // The account's devices long unused, and those past the most it keeps.
  PASTIKAN(db.ubah("DELETE FROM perangkat_dikenal WHERE pengguna_id = ?1 AND CAST(terakhir AS INTEGER) < ?2", *id,
                   sekarang - BATAS_DIAM_PERANGKAT_MS));
  PASTIKAN(db.ubah("DELETE FROM perangkat_dikenal WHERE pengguna_id = ?1 AND token_hash NOT IN (SELECT token_hash "
                   "FROM perangkat_dikenal WHERE pengguna_id = ?1 ORDER BY terakhir DESC LIMIT ?2)",
                   *id, PERANGKAT_PER_AKUN));
  PASTIKAN(tx.selesai());
  return std::optional<std::string>{baru};
}

Bantu<void> hapus_perangkat_akun(Db& db, std::string_view pengguna_id) {
  return db.ubah("DELETE FROM perangkat_dikenal WHERE pengguna_id = ?1", pengguna_id);
}

HasilOperasi perangkat_daftar(Db& db, const ProfilPengguna& pemanggil, const json& args) {
  const std::string akun = teks_opsional(args, "pengguna_id").value_or(pemanggil.id);
  if (!boleh_akun(pemanggil, akun)) return galat_pesan("Anda hanya bisa melihat perangkat akun Anda sendiri.");
  if (!COBA(db.nilai<std::string>("SELECT id FROM pengguna WHERE id = ?1", akun)))
    return galat_pesan("Pengguna tidak ditemukan.");
  return db.semua("SELECT id, dibuat, terakhir, dari_awal, dari_akhir FROM perangkat_dikenal "
                  "WHERE pengguna_id = ?1 AND CAST(terakhir AS INTEGER) >= ?2 ORDER BY CAST(terakhir AS INTEGER) DESC, id",
                  akun, waktu_ms() - BATAS_DIAM_PERANGKAT_MS);
}

HasilOperasi perangkat_hapus(Db& db, const ProfilPengguna& pemanggil, const json& args) {
  const std::string id = COBA(teks_wajib(args, "id", "Perangkat"));
  // Another account's device is, to whoever may not remove it, no device.
  auto akun = COBA(db.nilai<std::string>("SELECT pengguna_id FROM perangkat_dikenal WHERE id = ?1", id));
  if (!akun || !boleh_akun(pemanggil, *akun)) return galat_pesan("Perangkat tidak ditemukan.");
  PASTIKAN(db.ubah("DELETE FROM perangkat_dikenal WHERE id = ?1", id));
  return json{{"ok", true}};
}

}  // namespace kestrova
