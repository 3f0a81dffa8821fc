// The company profile kept as "pt." settings: reading it, changing it, and the office's time zone.
#include "inti/src/rab/perusahaan.hpp"

#include <array>
#include <string>
#include <string_view>

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

constexpr std::array<std::string_view, 10> BIDANG{"nama",     "alamat",  "kota",  "telepon", "email",
                                                  "direktur", "jabatan", "zona",  "npwp",    "nitku"};

std::string kunci_meta(std::string_view bidang) {
  std::string k = "pt.";
  k += bidang;
  return k;
}

std::size_t jumlah_digit(std::string_view s) {
  std::size_t n = 0;
  for (char c : s)
    if (c >= '0' && c <= '9') ++n;
  return n;
}

}  // namespace

Bantu<json> baca_perusahaan(Db& db) {
  json pt = json::object();
  for (auto b : BIDANG)
    pt[std::string(b)] = COBA(db.nilai<std::string>("SELECT v FROM meta WHERE k = ?1", kunci_meta(b))).value_or("");
  return pt;
}

Bantu<void> segarkan_zona(Db& db) {
  if (db.dalam_transaksi()) return {};
  auto zona = COBA(db.nilai<std::string>("SELECT v FROM meta WHERE k = 'pt.zona'"));
  atur_zona(zona.value_or(""));
  return {};
}

HasilOperasi perusahaan_baca(Db& db, const json& args) { return baca_perusahaan(db); }

HasilOperasi ubah_perusahaan(Db& db, const json& args) {
  if (auto z = teks_opsional(args, "zona"); z && *z != "" && *z != "WIB" && *z != "WITA" && *z != "WIT")
    return galat_pesan("Zona waktu: WIB, WITA, atau WIT.");
  if (auto n = teks_opsional(args, "npwp")) {
    auto d = jumlah_digit(*n);
    if (d != 0 && d != 16) return galat_pesan(tolak_npwp("NPWP perusahaan harus 16 digit (format Coretax).", d));
  }
  if (auto n = teks_opsional(args, "nitku")) {
    auto d = jumlah_digit(*n);
    if (d != 0 && d != 22)
      return galat_pesan("NITKU harus 22 digit (NPWP 16 digit + 6 digit kode tempat usaha, pusat = 000000).");
  }

  auto tx = COBA(Tx::mulai(db));
  for (auto b : BIDANG)
    if (auto v = teks_opsional(args, b))
      PASTIKAN(db.ubah("INSERT INTO meta(k, v) VALUES (?1, ?2) ON CONFLICT(k) DO UPDATE SET v = excluded.v",
                       kunci_meta(b), std::string(pangkas(*v))));
  json hasil = COBA(baca_perusahaan(db));
  PASTIKAN(tx.selesai());

  // The running zone follows the stored one only once it is committed: a
  // caller's savepoint still open around this call may yet roll the change
  // back, and then it re-reads the setting itself when that savepoint ends.
  if (teks_opsional(args, "zona")) PASTIKAN(segarkan_zona(db));
  return hasil;
}

}  // namespace kestrova
