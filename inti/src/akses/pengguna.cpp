// The users-and-roles screens: list and save users, list roles with their
// rights matrix, change one role, and the rule that someone active can
// always still manage users.
#include <charconv>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inti/src/akses/otoritas.hpp"
#include "inti/src/akses/perangkat.hpp"
#include "inti/src/akses/sesi.hpp"
#include "inti/src/akses/sesi_teks.hpp"
#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

// Lists and changes user accounts, roles and the rights matrix. The listings run one query per
// kind of data and join the rows in memory, reading columns through tolerant helpers that turn a
// missing or wrongly typed value into an empty text or 0. Both writing operations follow one
// order: open a transaction, change the rows, call cek_pengelola_tersisa on the changed state, and
// then call selesai. A refusal along the way returns before selesai, so new writes belong between
// the opening and that check.
std::string teks_kolom(const json& baris, const char* kolom) {
  auto it = baris.find(kolom);
  return it != baris.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A missing, null or non-numeric column reads as 0, so a flag in that state counts as off. Looking
// the key up with find matters because operator[] on a const json requires the key to exist.
int64_t int_kolom(const json& baris, const char* kolom) {
  auto it = baris.find(kolom);
  return it != baris.end() && it->is_number() ? it->get<int64_t>() : 0;
}

// The text elements of an array argument; none when it is no array.
std::optional<std::vector<std::string>> daftar_teks(const json& args, const char* kunci) {
  if (!args.is_object()) return std::nullopt;
  auto it = args.find(kunci);
  // No array and an empty array stay distinct: for the project list in pengguna_simpan, the first
  // leaves assignments alone and the second clears them.
  if (it == args.end() || !it->is_array()) return std::nullopt;
  return kumpulkan_teks_json(*it);
}

// Gives the id of the account holding the login rather than a yes or no, so that an account being
// edited can be recognised as the holder of its own login.
Bantu<std::optional<std::string>> login_terpakai(Db& db, std::string_view login) {
  return db.nilai<std::string>("SELECT id FROM pengguna WHERE login = ?1", login);
}

// The letters come out in the fixed order L, I, S: lihat 1, isi 0, setujui 1 gives "LS".
// peran_ubah turns such a text back into the three flags.
std::string huruf_hak(const json& baris) {
  std::string h;
  if (int_kolom(baris, "lihat") > 0) h += 'L';
  if (int_kolom(baris, "isi") > 0) h += 'I';
  if (int_kolom(baris, "setujui") > 0) h += 'S';
  return h;
}

}  // namespace

Bantu<void> cek_pengelola_tersisa(Db& db) {
  // Must run after the writes and before the commit, because it counts the state those writes
  // leave. A manager is an active user with at least one role whose right on section 'pengguna'
  // has isi = 1; the view right alone does not count.
  auto n = COBA(db.nilai<int64_t>(
      "SELECT count(DISTINCT u.id) FROM pengguna u "
      "JOIN pengguna_peran pp ON pp.pengguna_id = u.id "
      "JOIN hak h ON h.peran = pp.peran AND h.bagian = 'pengguna' AND h.isi = 1 "
      "WHERE u.aktif = 1"));
  if (n.value_or(0) == 0)
    return galat_bantu(
        "Harus tetap ada minimal satu pengguna aktif yang bisa mengelola pengguna (mis. direktur).");
  return {};
}

HasilOperasi pengguna_daftar(Db& db, const json&) {
  json pengguna = COBA(db.semua("SELECT id, nama, login, aktif, diubah FROM pengguna ORDER BY aktif DESC, nama"));

  // Keyed by user id and filled by one query each, which avoids queries per user. A new entry
  // starts as null and push_back turns it into an array.
  std::map<std::string, json> peran, proyek;
  std::map<std::string, std::string> masuk;
  for (const auto& r : COBA(db.semua("SELECT pp.pengguna_id AS u, pp.peran AS p FROM pengguna_peran pp "
                                     "JOIN peran r ON r.kode = pp.peran ORDER BY pp.pengguna_id, r.urut")))
    peran[teks_kolom(r, "u")].push_back(teks_kolom(r, "p"));
  for (const auto& r : COBA(db.semua("SELECT /* seluruh: daftar semua pengguna */ pengguna_id AS u, proyek_id AS p FROM akses_proyek")))
    proyek[teks_kolom(r, "u")].push_back(teks_kolom(r, "p"));
  for (const auto& r : COBA(db.semua("SELECT pengguna_id AS u, max(waktu) AS w FROM jejak "
                                     "WHERE operasi = 'sesi.masuk' AND pengguna_id IS NOT NULL "
                                     "GROUP BY pengguna_id")))
    masuk[teks_kolom(r, "u")] = teks_kolom(r, "w");
  // The last lock-out of each account's password (or of the recovery code
  // asked for it) while it lasts, when it ends, and the addresses the
  // guesses came from.
  std::map<std::string, json> dikunci;
  const int64_t sekarang = waktu_ms();
  // SQLite takes the bare j.data from the row that holds max(j.waktu), so time and data belong to
  // the same entry. json_each yields a row per login when the field is an array, and the CASE
  // keeps malformed data from failing the whole query. IS NOT, unlike <>, keeps entries without a
  // jenis.
  for (const auto& r : COBA(db.semua(
           "SELECT l.value AS login, max(j.waktu) AS waktu, j.data AS data FROM jejak j, "
           "json_each(CASE WHEN json_valid(j.data) THEN j.data ELSE '{}' END, '$.login') l "
           "WHERE j.operasi = 'sesi.dikunci' AND json_extract(l.json, '$.jenis') IS NOT 'alamat' "
           "AND json_extract(l.json, '$.jenis') IS NOT 'perangkat' "
           "GROUP BY l.value"))) {
    // Parsing without exceptions gives a discarded value for bad text, which is no object, so the
    // entry is skipped and the listing goes on.
    json d = json::parse(teks_kolom(r, "data"), nullptr, false);
    if (!d.is_object()) continue;
    const std::string waktu = teks_kolom(r, "waktu");
    int64_t mulai = 0;
    const auto [akhir, ec] = std::from_chars(waktu.data(), waktu.data() + waktu.size(), mulai);
    const json menit = d.value("menit", json());
    // The time must be a whole number to its last character and menit an integer; otherwise no end
    // can be computed and the entry is left out.
    if (ec != std::errc() || akhir != waktu.data() + waktu.size() || !menit.is_number_integer()) continue;
    // Milliseconds plus minutes: a start of 1000000 with menit 15 ends at 1000000 + 15 * 60000 =
    // 1900000.
    const int64_t sampai = mulai + menit.get<int64_t>() * 60'000;
    if (sampai <= sekarang) continue;
    dikunci[teks_kolom(r, "login")] = {{"waktu", r["waktu"]},
                                       {"sampai", std::to_string(sampai)},
                                       {"jenis", d.value("jenis", "")},
                                       {"alamat", d.value("alamat", json::array())}};
  }

  json hasil = json::array();
  for (const auto& r : pengguna) {
    std::string id = teks_kolom(r, "id");
    auto ambil = [&](std::map<std::string, json>& m) {
      auto it = m.find(id);
      // A user without rows gets an empty array, not null, so the field keeps one type.
      return it == m.end() ? json::array() : it->second;
    };
    auto w = masuk.find(id);
    hasil.push_back({
        {"id", id},
        {"nama", r["nama"]},
        {"login", r["login"]},
        {"aktif", int_kolom(r, "aktif") == 1},
        {"peran", ambil(peran)},
        {"proyek", ambil(proyek)},
        {"diubah", r["diubah"]},
        {"terakhir_masuk", w == masuk.end() ? json(nullptr) : json(w->second)},
    });
    // Matched by login, since the audit data carries no user id here. The key is absent for
    // accounts without a running lock-out.
    if (auto d = dikunci.find(teks_kolom(r, "login")); d != dikunci.end()) hasil.back()["terakhir_dikunci"] = d->second;
  }
  return hasil;
}

HasilOperasi pengguna_simpan(Db& db, const json& args, std::string_view pemanggil_id) {
  std::string nama = COBA(teks_wajib(args, "nama", "Nama lengkap"));
  // Lowercased before the format and uniqueness checks, so "Budi" and "budi" are the same login.
  std::string login = huruf_kecil(COBA(teks_wajib(args, "login", "Nama pengguna")));
  PASTIKAN(cek_login(login));
  std::string id = teks_opsional(args, "id").value_or("");
  bool baru = id.empty();
  bool aktif = true;
  bool nonaktifkan = false;
  if (args.is_object()) {
    auto it = args.find("aktif");
    if (it != args.end() && it->is_boolean()) {
      // Without a boolean here the account is saved as active, on an edit too. nonaktifkan is set
      // by an explicit false, and that is what ends sessions below.
      aktif = it->get<bool>();
      nonaktifkan = !aktif;
    }
  }
  auto peran = daftar_teks(args, "peran");
  if (!peran || peran->empty()) return galat_pesan("Pilih minimal satu peran.");
  for (const auto& kode : *peran) {
    auto ada = COBA(db.nilai<int64_t>("SELECT count(*) FROM peran WHERE kode = ?1", kode));
    if (ada.value_or(0) == 0) return galat_pesan("Peran tidak dikenal: " + kode);
  }
  // Without a project list the user's assignments stay as they are.
  auto proyek = daftar_teks(args, "proyek");
  std::string sandi = teks_opsional(args, "sandi").value_or("");

  auto pemilik = COBA(login_terpakai(db, login));
  // An edit may keep its own login: the holder found is then the same id. For a new account any
  // holder is a conflict.
  if (pemilik && (baru || *pemilik != id))
    return galat_pesan("Nama pengguna \"" + login + "\" sudah dipakai.");
  std::string sekarang = waktu_teks();

  auto tx = COBA(Tx::mulai(db));
  if (baru) {
    PASTIKAN(cek_sandi(sandi));
    id = uuid_v4();
    std::string phc = COBA(hash_sandi(sandi));
    PASTIKAN(db.ubah("INSERT INTO pengguna(id, nama, login, sandi, aktif, dibuat, diubah) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6)",
                     id, nama, login, phc, aktif ? 1 : 0, sekarang));
  } else {
    PASTIKAN(db.ubah("UPDATE pengguna SET nama = ?2, login = ?3, aktif = ?4, diubah = ?5 WHERE id = ?1", id,
                     nama, login, aktif ? 1 : 0, sekarang));
    // perubahan must be read straight after the UPDATE, before another statement replaces the
    // count; 0 means the id matched no user.
    if (db.perubahan() == 0) return galat_pesan("Pengguna tidak ditemukan.");
    if (id == pemanggil_id && nonaktifkan) return galat_pesan("Anda tidak bisa menonaktifkan akun sendiri.");
    // An empty password on an edit keeps the stored one, whereas a new account always goes through
    // cek_sandi.
    if (!sandi.empty()) {
      PASTIKAN(cek_sandi(sandi));
      std::string phc = COBA(hash_sandi(sandi));
      PASTIKAN(db.ubah("UPDATE pengguna SET sandi = ?2 WHERE id = ?1", id, phc));
    }
    // A new password, or the account disabled: its sessions end and the
    // devices it knew are known no more.
    if (!sandi.empty() || nonaktifkan) {
      // This removes all of the account's sessions, including the caller's own when they change
      // their own password here.
      PASTIKAN(db.ubah("DELETE FROM sesi WHERE pengguna_id = ?1", id));
      PASTIKAN(hapus_perangkat_akun(db, id));
    }
  }

  // Roles are replaced as a whole, so the list sent must be complete; a role left out is
  // withdrawn.
  PASTIKAN(db.ubah("DELETE FROM pengguna_peran WHERE pengguna_id = ?1", id));
  for (const auto& kode : *peran)
    PASTIKAN(db.ubah("INSERT INTO pengguna_peran(pengguna_id, peran) VALUES (?1, ?2)", id, kode));

  if (proyek) {
    PASTIKAN(db.ubah("DELETE FROM akses_proyek WHERE pengguna_id = ?1", id));
    // Selecting from proyek makes an unknown project id insert nothing, and OR IGNORE skips a
    // project listed twice.
    for (const auto& p : *proyek)
      PASTIKAN(db.ubah("INSERT OR IGNORE INTO akses_proyek(pengguna_id, proyek_id) "
                       "SELECT ?1, id FROM proyek WHERE id = ?2",
                       id, p));
  }

  PASTIKAN(cek_pengelola_tersisa(db));
  PASTIKAN(tx.selesai());
  return json{{"id", id}};
}

HasilOperasi peran_daftar(Db& db, const json&) {
  json peran = json::array();
  for (const auto& r : COBA(db.semua("SELECT kode, nama, semua_proyek FROM peran ORDER BY urut")))
    peran.push_back({{"kode", r["kode"]}, {"nama", r["nama"]}, {"semua_proyek", int_kolom(r, "semua_proyek") == 1}});

  json bagian = json::array();
  for (const auto& b : daftar_bagian()) bagian.push_back({{"kode", b.kode}, {"nama", b.nama}});

  // Nested as role, then section, then letters. A pair without a row is absent, while a row with
  // three zero flags gives an empty text.
  json hak = json::object();
  for (const auto& r : COBA(db.semua("SELECT peran, bagian, lihat, isi, setujui FROM hak")))
    hak[teks_kolom(r, "peran")][teks_kolom(r, "bagian")] = huruf_hak(r);

  json jenis = json::array();
  for (const auto& j : daftar_jenis_otoritas()) jenis.push_back({{"kode", j.kode}, {"nama", j.nama}});

  return json{{"peran", peran}, {"bagian", bagian}, {"hak", hak}, {"jenis_otoritas", jenis}};
}

HasilOperasi peran_ubah(Db& db, const json& args) {
  std::string kode = COBA(teks_wajib(args, "peran", "Peran"));
  auto ada = COBA(db.nilai<int64_t>("SELECT count(*) FROM peran WHERE kode = ?1", kode));
  if (ada.value_or(0) == 0) return galat_pesan("Peran tidak dikenal.");

  auto tx = COBA(Tx::mulai(db));
  if (args.is_object()) {
    // Independent of the section change below: one call may carry either, both or neither.
    auto it = args.find("semua_proyek");
    if (it != args.end() && it->is_boolean())
      PASTIKAN(db.ubah("UPDATE peran SET semua_proyek = ?2 WHERE kode = ?1", kode, it->get<bool>() ? 1 : 0));
  }
  if (auto bagian = teks_opsional(args, "bagian")) {
    bool dikenal = false;
    for (const auto& b : daftar_bagian())
      if (b.kode == *bagian) dikenal = true;
    if (!dikenal) return galat_pesan("Bagian tidak dikenal.");
    // The letters sent replace the whole right: "ls" becomes "LS" and stores lihat 1, isi 0,
    // setujui 1. A missing text stores three zeros, and other letters are ignored.
    std::string huruf = akun::huruf_besar(teks_opsional(args, "hak").value_or(""));
    auto punya = [&](char c) { return huruf.find(c) != std::string::npos ? 1 : 0; };
    PASTIKAN(db.ubah("INSERT INTO hak(peran, bagian, lihat, isi, setujui) VALUES (?1, ?2, ?3, ?4, ?5) "
                     "ON CONFLICT(peran, bagian) DO UPDATE SET lihat = excluded.lihat, isi = excluded.isi, "
                     "setujui = excluded.setujui",
                     kode, *bagian, punya('L'), punya('I'), punya('S')));
  }
  // Taking 'I' on section 'pengguna' from the last role through which an active user holds it is
  // refused here.
  PASTIKAN(cek_pengelola_tersisa(db));
  PASTIKAN(tx.selesai());
  return json{{"ok", true}};
}

}  // namespace kestrova
