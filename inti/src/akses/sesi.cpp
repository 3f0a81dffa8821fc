// Session tokens: made at login, checked and refreshed on every call, ended
// by logout or twelve idle hours. The database holds only their digests.
#include <sodium.h>

#include <optional>
#include <string>
#include <string_view>

#include "inti/src/akses/sesi.hpp"
#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/tanggal.hpp"

namespace kestrova {

namespace {

using u128 = unsigned __int128;

// An unsigned decimal number of at most 128 bits; anything else counts as 0.
u128 baca_u128(std::string_view s) {
  if (s.empty()) return 0;
  u128 n = 0;
  constexpr u128 MAKS = ~static_cast<u128>(0);
  for (char c : s) {
    if (c < '0' || c > '9') return 0;
    unsigned d = static_cast<unsigned>(c - '0');
    if (n > (MAKS - d) / 10) return 0;
    n = n * 10 + d;
  }
  return n;
}

// The session's last use, in a transaction of its own. Outside any other
// transaction it commits with synchronous = NORMAL: in WAL mode that commit
// survives a crash of the program and becomes durable with the next FULL
// commit, so only a power cut could lose last-use times since then, never
// business data. Inside a caller's transaction the commit is the caller's.
Bantu<void> catat_pemakaian(Db& db, const std::string& digest, const std::string& sekarang) {
  constexpr std::string_view UBAH = "UPDATE sesi SET terakhir = ?2 WHERE token_hash = ?1";
  if (db.dalam_transaksi()) return db.ubah(UBAH, digest, sekarang);
  PASTIKAN(db.ubah("PRAGMA synchronous = NORMAL"));
  // Every other commit of the connection stays FULL, whatever happens here.
  struct KembaliPenuh {
    Db& db;
    ~KembaliPenuh() { (void)db.ubah("PRAGMA synchronous = FULL"); }
  } kembali{db};
  return db.ubah(UBAH, digest, sekarang);
}

}  // namespace

std::string hash_token(std::string_view token) {
  unsigned char h[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(h, reinterpret_cast<const unsigned char*>(token.data()), token.size());
  static constexpr char HEX[] = "0123456789abcdef";
  std::string s(2 * sizeof h, '\0');
  for (size_t i = 0; i < sizeof h; ++i) {
    s[2 * i] = HEX[h[i] >> 4];
    s[2 * i + 1] = HEX[h[i] & 15];
  }
  return s;
}

Bantu<std::string> buat_sesi(Db& db, std::string_view pengguna_id) {
  std::string token = uuid_v4_hex() + uuid_v4_hex();
  std::string sekarang = waktu_teks();
  PASTIKAN(db.ubah("INSERT INTO sesi(token_hash, pengguna_id, dibuat, terakhir) VALUES (?1, ?2, ?3, ?3)",
                   hash_token(token), pengguna_id, sekarang));
  return token;
}

namespace {

// The stored session of a digest: its user and last use; none when no
// session has that digest.
struct SesiTersimpan {
  std::string pengguna_id, terakhir;
};
Bantu<std::optional<SesiTersimpan>> baca_sesi(Db& db, const std::string& digest) {
  auto st = COBA(db.siapkan("SELECT pengguna_id, terakhir FROM sesi WHERE token_hash = ?1"));
  PASTIKAN(st.ikat(1, digest));
  if (!COBA(st.langkah())) return std::optional<SesiTersimpan>{};
  auto teks = [&st](int i) {
    return st.tipe_kolom(i) == Pernyataan::Tipe::teks ? st.kolom_teks(i) : std::string();
  };
  return std::optional<SesiTersimpan>{SesiTersimpan{teks(0), teks(1)}};
}

enum class Pemakaian { segar, catat, berakhir };

Pemakaian nilai_pemakaian(const std::string& terakhir, const std::string& sekarang) {
  u128 kini = baca_u128(sekarang);
  u128 lalu = baca_u128(terakhir);
  u128 diam = kini > lalu ? kini - lalu : 0;
  if (diam > static_cast<u128>(BATAS_DIAM_SESI_MS)) return Pemakaian::berakhir;
  // A last use ahead of the clock (it was put back) is brought back to now.
  if (lalu > kini || diam >= static_cast<u128>(SEGAR_SESI_MS)) return Pemakaian::catat;
  return Pemakaian::segar;
}

}  // namespace

Bantu<bool> sesi_perlu_dicatat(Db& db, std::string_view token) {
  auto sesi = COBA(baca_sesi(db, hash_token(token)));
  return sesi && nilai_pemakaian(sesi->terakhir, waktu_teks()) != Pemakaian::segar;
}

Bantu<ProfilPengguna> periksa_sesi(Db& db, std::string_view token) {
  std::string digest = hash_token(token);
  auto sesi = COBA(baca_sesi(db, digest));
  if (!sesi) return galat_sesi("Silakan masuk dulu.");
  std::string pengguna_id = std::move(sesi->pengguna_id);

  std::string sekarang = waktu_teks();
  const bool boleh_tulis = !db.baca_saja();
  // A disk that takes no write keeps the session readable: its last use
  // is not recorded then (an idle session may end a little early), the
  // expired one is refused all the same, and the call goes on to answer.
  auto tulis = [](Bantu<void> r) -> Bantu<void> {
    if (!r && !galat_disk(r.error())) return r;
    return {};
  };
  switch (nilai_pemakaian(sesi->terakhir, sekarang)) {
    case Pemakaian::berakhir:
      if (boleh_tulis) PASTIKAN(tulis(db.ubah("DELETE FROM sesi WHERE token_hash = ?1", digest)));
      return galat_sesi("Sesi berakhir karena lama tidak dipakai. Silakan masuk lagi.");
    case Pemakaian::catat:
      if (boleh_tulis) PASTIKAN(tulis(catat_pemakaian(db, digest, sekarang)));
      break;
    case Pemakaian::segar:
      break;
  }

  auto profil = muat_pengguna(db, pengguna_id);
  if (!profil) {
    // A database failure stays a plain operation error, not a sign-in prompt.
    if (gagal_sistem(profil.error())) return std::unexpected(profil.error());
    return galat_sesi(profil.error());
  }
  return std::move(*profil);
}

Bantu<bool> sesi_berlaku(Db& db, std::string_view token) {
  if (token.empty()) return false;
  auto sesi = COBA(baca_sesi(db, hash_token(token)));
  return sesi && nilai_pemakaian(sesi->terakhir, waktu_teks()) != Pemakaian::berakhir;
}

HasilOperasi keluar_sesi(Db& db, std::string_view token) {
  PASTIKAN(db.ubah("DELETE FROM sesi WHERE token_hash = ?1", hash_token(token)));
  return json{{"ok", true}};
}

}  // namespace kestrova
