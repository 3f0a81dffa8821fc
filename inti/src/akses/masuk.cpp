// The operations that prove who a user is: workspace status, the first
// owner account, login, the reset with the recovery code and the change of
// one's own password.
#include <optional>
#include <string>
#include <string_view>

#include "inti/src/akses/jejak.hpp"
#include "inti/src/akses/perangkat.hpp"
#include "inti/src/akses/sesi.hpp"
#include "inti/src/akses/sesi_teks.hpp"
#include "inti/src/arahkan/daftar_operasi.hpp"
#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

constexpr std::string_view VERSI = "1.1.0";
constexpr std::string_view SALAH_MASUK = "Nama pengguna atau kata sandi salah.";
constexpr std::string_view SALAH_KODE = "Kode pemulihan salah.";

std::string teks_kolom(const json& baris, const char* kolom) {
  auto it = baris.find(kolom);
  return it != baris.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The code as the user may type it: any case, with or without hyphens and
// spaces, and trimmed.
std::string normal_kode(std::string_view kode) {
  std::string besar = akun::huruf_besar(pangkas(kode));
  std::string hasil;
  for (char c : besar)
    if (c != '-' && c != ' ') hasil += c;
  return hasil;
}

std::string tanpa_tanda_hubung(std::string_view kode) {
  std::string hasil;
  for (char c : kode)
    if (c != '-') hasil += c;
  return hasil;
}

Bantu<void> simpan_kode_pemulihan(Db& db, std::string_view kode) {
  std::string phc = COBA(hash_sandi(tanpa_tanda_hubung(kode)));
  PASTIKAN(db.ubah(
      "INSERT INTO meta(k, v) VALUES ('pemulihan', ?1) ON CONFLICT(k) DO UPDATE SET v = excluded.v", phc));
  return {};
}

HasilOperasi sesi_status(Db& db) {
  long long n = COBA(hitung_pengguna(db));
  return json{{"ada_pengguna", n > 0}, {"versi", VERSI}};
}

HasilOperasi sesi_siapkan(Db& db, const json& args) {
  if (COBA(hitung_pengguna(db)) > 0) return galat_pesan("Akun pemilik sudah dibuat. Silakan masuk.");
  std::string nama = COBA(teks_wajib(args, "nama", "Nama lengkap"));
  std::string login = huruf_kecil(COBA(teks_wajib(args, "login", "Nama pengguna")));
  std::string sandi = teks_opsional(args, "sandi").value_or("");
  PASTIKAN(cek_login(login));
  PASTIKAN(cek_sandi(sandi));

  std::string id = uuid_v4();
  std::string sekarang = waktu_teks();
  std::string kode = buat_kode_pemulihan();

  auto tx = COBA(Tx::mulai(db));
  std::string phc = COBA(hash_sandi(sandi));
  PASTIKAN(db.ubah(
      "INSERT INTO pengguna(id, nama, login, sandi, aktif, dibuat, diubah) VALUES (?1, ?2, ?3, ?4, 1, ?5, ?5)",
      id, nama, login, phc, sekarang));
  PASTIKAN(db.ubah("INSERT INTO pengguna_peran(pengguna_id, peran) VALUES (?1, 'direktur')", id));
  PASTIKAN(db.ubah("INSERT INTO pengguna_peran(pengguna_id, peran) VALUES (?1, 'pm')", id));
  PASTIKAN(simpan_kode_pemulihan(db, kode));
  PASTIKAN(catat_jejak(db, PelakuJejak{id, nama}, "sesi.siapkan", std::nullopt,
                       json{{"nama", nama}, {"login", login}}, std::nullopt));
  // The licence acceptance the set-up page sends as text is kept as sent.
  if (auto eula = teks_opsional(args, "setuju_eula"))
    PASTIKAN(db.ubah("INSERT INTO meta(k, v) VALUES ('eula', ?1) ON CONFLICT(k) DO UPDATE SET v = excluded.v",
                     *eula));
  std::string token = COBA(buat_sesi(db, id));
  PASTIKAN(tx.selesai());

  auto profil = COBA(muat_pengguna(db, id));
  json jawab = COBA(profil_sesi(db, profil, token));
  jawab["kode_pemulihan"] = kode;
  return jawab;
}

HasilOperasi sesi_masuk(Db& db, const json& args) {
  CalonMasuk calon = COBA(calon_masuk(db, args));
  return selesaikan_masuk(db, calon, cek_calon_masuk(calon));
}

HasilOperasi sesi_pulihkan(Db& db, const json& args) {
  CalonPulih calon = COBA(calon_pulihkan(db, args));
  return selesaikan_pulihkan(db, calon, cek_calon_pulihkan(calon));
}

}  // namespace

// ---- the two logins in halves --------------------------------------------

Bantu<CalonMasuk> calon_masuk(Db& db, const json& args) {
  CalonMasuk c;
  c.login = normal_login(teks_opsional(args, "login").value_or(""));
  c.sandi = teks_opsional(args, "sandi").value_or("");
  auto phc = COBA(db.nilai<std::string>("SELECT sandi FROM pengguna WHERE login = ?1", c.login));
  c.dikenal = phc.has_value();
  // An unknown name costs the same check as a known one, so that timing
  // tells nothing.
  c.phc = phc ? std::move(*phc) : hash_tiruan();
  return c;
}

bool cek_calon_masuk(const CalonMasuk& calon) { return cocok_sandi(calon.sandi, calon.phc); }

HasilOperasi selesaikan_masuk(Db& db, const CalonMasuk& calon, bool cocok) {
  if (!calon.dikenal || !cocok) return galat_pesan(SALAH_MASUK);
  auto baris = COBA(db.satu("SELECT id, nama, sandi, aktif FROM pengguna WHERE login = ?1", calon.login));
  // The password checked is no longer the account's (changed, or the
  // account gone, meanwhile): it proves nothing.
  if (!baris || teks_kolom(*baris, "sandi") != calon.phc) return galat_pesan(SALAH_MASUK);
  const json& aktif = (*baris)["aktif"];
  if (aktif.is_number_integer() && aktif.get<int64_t>() == 0)
    return galat_pesan("Akun ini sudah dinonaktifkan. Hubungi direktur.");

  std::string id = teks_kolom(*baris, "id");
  std::string nama = teks_kolom(*baris, "nama");
  PASTIKAN(catat_jejak(db, PelakuJejak{id, nama}, "sesi.masuk", std::nullopt, json::object(), std::nullopt));
  std::string token = COBA(buat_sesi(db, id));
  auto profil = COBA(muat_pengguna(db, id));
  return profil_sesi(db, profil, token);
}

Bantu<CalonPulih> calon_pulihkan(Db& db, const json& args) {
  CalonPulih c;
  c.kode = normal_kode(teks_opsional(args, "kode").value_or(""));
  c.login = normal_login(teks_opsional(args, "login").value_or(""));
  c.sandi = teks_opsional(args, "sandi").value_or("");
  c.phc_kode = COBA(db.nilai<std::string>("SELECT v FROM meta WHERE k = 'pemulihan'"));
  return c;
}

CekPulih cek_calon_pulihkan(const CalonPulih& calon) {
  CekPulih cek;
  cek.kode_cocok = calon.phc_kode && cocok_sandi(calon.kode, *calon.phc_kode);
  // The new password's hash is made here too, once the code has proved
  // itself, so that no hashing waits in the database turn either.
  if (cek.kode_cocok && cek_sandi(calon.sandi)) cek.phc_sandi = hash_sandi(calon.sandi);
  return cek;
}

HasilOperasi selesaikan_pulihkan(Db& db, const CalonPulih& calon, const CekPulih& cek) {
  if (!cek.kode_cocok) return galat_pesan(SALAH_KODE);
  // The code checked must still be the workspace's: a reset meanwhile made
  // a new one.
  auto tersimpan = COBA(db.nilai<std::string>("SELECT v FROM meta WHERE k = 'pemulihan'"));
  if (tersimpan != calon.phc_kode) return galat_pesan(SALAH_KODE);
  const std::string& login = calon.login;

  auto id = COBA(db.nilai<std::string>("SELECT id FROM pengguna WHERE login = ?1", login));
  if (!id) return galat_pesan("Nama pengguna tidak ditemukan.");
  auto dimuat = muat_pengguna(db, *id);
  ProfilPengguna profil;
  if (dimuat) {
    profil = std::move(*dimuat);
  } else {
    profil.id = *id;
    profil.login = login;
  }
  if (!periksa_hak(profil, "pengguna", 'I'))
    return galat_pesan("Kode pemulihan hanya untuk akun yang mengelola pengguna (mis. direktur).");
  PASTIKAN(cek_sandi(calon.sandi));
  std::string phc = COBA(cek.phc_sandi ? *cek.phc_sandi : hash_sandi(calon.sandi));

  std::string kode_baru = buat_kode_pemulihan();
  auto tx = COBA(Tx::mulai(db));
  PASTIKAN(db.ubah("UPDATE pengguna SET sandi = ?2, aktif = 1, diubah = ?3 WHERE id = ?1", *id, phc,
                   waktu_teks()));
  PASTIKAN(db.ubah("DELETE FROM sesi WHERE pengguna_id = ?1", *id));
  PASTIKAN(hapus_perangkat_akun(db, *id));
  PASTIKAN(simpan_kode_pemulihan(db, kode_baru));
  PASTIKAN(catat_jejak(db, PelakuJejak{profil.id, profil.nama}, "sesi.pulihkan", std::nullopt,
                       json{{"login", login}}, std::nullopt));
  // The reset signs the owner in at once: the new password need not be
  // typed again while guesses at the account may still be locking it.
  std::string token = COBA(buat_sesi(db, *id));
  PASTIKAN(tx.selesai());
  auto dimuat_baru = COBA(muat_pengguna(db, *id));
  json jawab = COBA(profil_sesi(db, dimuat_baru, token));
  jawab["ok"] = true;
  jawab["kode_pemulihan"] = kode_baru;
  return jawab;
}

Bantu<bool> boleh_pulihkan(Db& db, std::string_view login) {
  auto id = COBA(db.nilai<std::string>("SELECT id FROM pengguna WHERE login = ?1", normal_login(login)));
  if (!id) return false;
  auto profil = muat_pengguna(db, *id);
  return profil && periksa_hak(*profil, "pengguna", 'I');
}

std::optional<HasilOperasi> operasi_sesi(Db& db, const BarisOperasi& baris, const json& args) {
  switch (baris.gerbang) {
    case PenanganGerbang::sesi_status: return sesi_status(db);
    case PenanganGerbang::sesi_siapkan: return sesi_siapkan(db, args);
    case PenanganGerbang::sesi_masuk: return sesi_masuk(db, args);
    case PenanganGerbang::sesi_pulihkan: return sesi_pulihkan(db, args);
    default: return std::nullopt;
  }
}

HasilOperasi ganti_sandi(Db& db, const ProfilPengguna& pemanggil, const json& args, std::string_view token) {
  auto tersimpan = COBA(db.nilai<std::string>("SELECT sandi FROM pengguna WHERE id = ?1", pemanggil.id));
  if (!tersimpan) return galat_pesan(galat_tidak_ada("pengguna tidak ada"));
  if (!cocok_sandi(teks_opsional(args, "lama").value_or(""), *tersimpan))
    return galat_pesan("Kata sandi lama salah.");
  std::string baru = teks_opsional(args, "baru").value_or("");
  PASTIKAN(cek_sandi(baru));
  std::string phc = COBA(hash_sandi(baru));

  // The writes stand or fall together. The devices the account knew,
  // this one too, are known no more: a guesser's stolen cookie goes with
  // the old password.
  auto tx = COBA(Tx::mulai(db));
  PASTIKAN(db.ubah("UPDATE pengguna SET sandi = ?2, diubah = ?3 WHERE id = ?1", pemanggil.id, phc, waktu_teks()));
  PASTIKAN(db.ubah("DELETE FROM sesi WHERE pengguna_id = ?1 AND token_hash <> ?2", pemanggil.id,
                   hash_token(token)));
  PASTIKAN(hapus_perangkat_akun(db, pemanggil.id));
  PASTIKAN(catat_jejak(db, PelakuJejak{pemanggil.id, pemanggil.nama}, "sesi.ganti_sandi", std::nullopt,
                       json::object(), std::nullopt));
  PASTIKAN(tx.selesai());
  return json{{"ok", true}};
}

}  // namespace kestrova
