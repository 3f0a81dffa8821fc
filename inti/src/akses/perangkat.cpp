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
#include "inti/src/lib/teks.hpp"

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
                                                  std::string_view login, std::string_view dari,
                                                  std::string_view keterangan, std::string_view sesi) {
  auto id = COBA(id_akun(db, login));
  if (!id) return std::optional<std::string>{};
  const int64_t sekarang = waktu_ms();
  const std::string kini = waktu_teks();
  auto tx = COBA(Tx::mulai(db));
  auto ikat_sesi = [&](const std::string& perangkat_id) {
    return db.ubah("UPDATE sesi SET perangkat_id = ?2 WHERE token_hash = ?1", hash_token(sesi), perangkat_id);
  };
  if (auto t = COBA(token_dikenal(db, token, *id))) {
    PASTIKAN(db.ubah("UPDATE perangkat_dikenal SET terakhir = ?2, dari_akhir = ?3 WHERE token_hash = ?1",
                     hash_token(*t), kini, dari));
    auto perangkat_id =
        COBA(db.nilai<std::string>("SELECT id FROM perangkat_dikenal WHERE token_hash = ?1", hash_token(*t)));
    if (perangkat_id) PASTIKAN(ikat_sesi(*perangkat_id));
    PASTIKAN(tx.selesai());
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
  const std::string perangkat_id = uuid_v4_hex();
  PASTIKAN(db.ubah("INSERT INTO perangkat_dikenal(token_hash, pengguna_id, dibuat, terakhir, id, dari_awal, "
                   "dari_akhir, keterangan) VALUES (?1, ?2, ?3, ?3, ?4, ?5, ?5, ?6)",
                   hash_token(baru), *id, kini, perangkat_id, dari, keterangan));
  PASTIKAN(ikat_sesi(perangkat_id));
  // The account's devices long unused, and those past the most it keeps.
  PASTIKAN(db.ubah("DELETE FROM perangkat_dikenal WHERE pengguna_id = ?1 AND CAST(terakhir AS INTEGER) < ?2", *id,
                   sekarang - BATAS_DIAM_PERANGKAT_MS));
  PASTIKAN(db.ubah("DELETE FROM perangkat_dikenal WHERE pengguna_id = ?1 AND token_hash NOT IN (SELECT token_hash "
                   "FROM perangkat_dikenal WHERE pengguna_id = ?1 ORDER BY terakhir DESC LIMIT ?2)",
                   *id, PERANGKAT_PER_AKUN));
  PASTIKAN(tx.selesai());
  return std::optional<std::string>{baru};
}

namespace {

// The version after `nama` in the header ("Chrome/126.0.6478.122" gives
// "126"), as far as its first dot.
std::string versi_setelah(std::string_view agen, std::string_view nama) {
  auto i = agen.find(nama);
  if (i == std::string_view::npos) return "";
  std::string_view v = agen.substr(i + nama.size());
  return std::string(v.substr(0, v.find_first_not_of("0123456789")));
}

// The system's version after `nama` ("Android 14", "iPhone OS 17_5"), its
// major and minor as people write them.
std::string versi_sistem(std::string_view agen, std::string_view nama) {
  auto i = agen.find(nama);
  if (i == std::string_view::npos) return "";
  std::string_view v = agen.substr(i + nama.size());
  std::string hasil(v.substr(0, v.find_first_not_of("0123456789._")));
  for (char& c : hasil)
    if (c == '_') c = '.';
  while (!hasil.empty() && hasil.back() == '.') hasil.pop_back();
  // The third part ("17.5.1") tells devices apart no better.
  if (auto a = hasil.find('.'); a != std::string::npos)
    if (auto b = hasil.find('.', a + 1); b != std::string::npos) hasil.resize(b);
  return hasil;
}

// The phone's model an Android browser announces after its version
// ("Android 14; SM-A546E)"), unless it is the fixed "K" of a browser that
// hides it.
std::string model_android(std::string_view agen) {
  auto i = agen.find("Android");
  if (i == std::string_view::npos) return "";
  auto titik_koma = agen.find(';', i);
  auto tutup = agen.find(')', i);
  if (titik_koma == std::string_view::npos || tutup == std::string_view::npos || titik_koma > tutup) return "";
  std::string model(pangkas(agen.substr(titik_koma + 1, tutup - titik_koma - 1)));
  if (auto b = model.find(" Build/"); b != std::string::npos) model.resize(b);
  if (model.empty() || model == "K" || model == "wv" || model.size() > 32) return "";
  for (char c : model)
    if (c < 32 || c > 126) return "";
  return model;
}

}  // namespace

std::string keterangan_perangkat(std::string_view agen) {
  if (agen.size() > 1024) agen = agen.substr(0, 1024);
  auto ada = [&](std::string_view s) { return agen.find(s) != std::string_view::npos; };
  if (auto i = agen.find("Kestrova-ERP/"); i != std::string_view::npos) {
    std::string_view v = agen.substr(i + 13);
    return std::string(pangkas("Program Kestrova ERP " + std::string(v.substr(0, v.find_first_not_of("0123456789.")))));
  }
  // In the order that tells them apart: every Chromium names Chrome and
  // Safari too, and Chrome on an iPhone names Safari.
  struct Peramban {
    std::string_view tanda, nama;
  };
  static constexpr Peramban PERAMBAN[] = {
      {"Edg/", "Edge"},           {"EdgA/", "Edge"},   {"EdgiOS/", "Edge"},
      {"OPR/", "Opera"},          {"SamsungBrowser/", "Samsung Internet"},
      {"Firefox/", "Firefox"},    {"FxiOS/", "Firefox"}, {"CriOS/", "Chrome"},
      {"Chrome/", "Chrome"},      {"Version/", "Safari"},
  };
  std::string peramban;
  for (const auto& p : PERAMBAN)
    if (ada(p.tanda)) {
      peramban = std::string(p.nama);
      if (std::string v = versi_setelah(agen, p.tanda); !v.empty()) peramban += " " + v;
      break;
    }
  std::string sistem;
  if (ada("iPhone")) sistem = "iPhone", sistem += " iOS " + versi_sistem(agen, "iPhone OS ");
  else if (ada("iPad")) sistem = "iPad", sistem += " iOS " + versi_sistem(agen, "CPU OS ");
  else if (ada("Android")) {
    sistem = "Android " + versi_sistem(agen, "Android ");
    if (std::string m = model_android(agen); !m.empty()) sistem += " (" + m + ")";
  } else if (ada("Windows")) sistem = "Windows";
  else if (ada("CrOS")) sistem = "ChromeOS";
  else if (ada("Mac OS X") || ada("Macintosh")) sistem = "macOS";
  else if (ada("Linux")) sistem = "Linux";
  auto rapi = [](std::string t) {
    t = std::string(pangkas(t));
    if (t.ends_with(" iOS")) t.resize(t.size() - 4);
    return t;
  };
  peramban = rapi(peramban);
  sistem = rapi(sistem);
  if (peramban.empty()) return sistem;
  if (sistem.empty()) return peramban;
  return peramban + " di " + sistem;
}

Bantu<void> hapus_perangkat_akun(Db& db, std::string_view pengguna_id) {
  return db.ubah("DELETE FROM perangkat_dikenal WHERE pengguna_id = ?1", pengguna_id);
}

HasilOperasi perangkat_daftar(Db& db, const ProfilPengguna& pemanggil, const json& args) {
  const std::string akun = teks_opsional(args, "pengguna_id").value_or(pemanggil.id);
  if (!boleh_akun(pemanggil, akun)) return galat_pesan("Anda hanya bisa melihat perangkat akun Anda sendiri.");
  if (!COBA(db.nilai<std::string>("SELECT id FROM pengguna WHERE id = ?1", akun)))
    return galat_pesan("Pengguna tidak ditemukan.");
  return db.semua("SELECT id, dibuat, terakhir, dari_awal, dari_akhir, keterangan FROM perangkat_dikenal "
                  "WHERE pengguna_id = ?1 AND CAST(terakhir AS INTEGER) >= ?2 ORDER BY CAST(terakhir AS INTEGER) DESC, id",
                  akun, waktu_ms() - BATAS_DIAM_PERANGKAT_MS);
}

HasilOperasi perangkat_hapus(Db& db, const ProfilPengguna& pemanggil, const json& args) {
  const std::string id = COBA(teks_wajib(args, "id", "Perangkat"));
  // Another account's device is, to whoever may not remove it, no device.
  auto akun = COBA(db.nilai<std::string>("SELECT pengguna_id FROM perangkat_dikenal WHERE id = ?1", id));
  if (!akun || !boleh_akun(pemanggil, *akun)) return galat_pesan("Perangkat tidak ditemukan.");
  // A lost phone signed in stays signed in through its session: the
  // sessions it opened end with it.
  auto tx = COBA(Tx::mulai(db));
  PASTIKAN(db.ubah("DELETE FROM sesi WHERE perangkat_id = ?1", id));
  PASTIKAN(db.ubah("DELETE FROM perangkat_dikenal WHERE id = ?1", id));
  PASTIKAN(tx.selesai());
  return json{{"ok", true}};
}

}  // namespace kestrova
