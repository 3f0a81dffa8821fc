// Edit conflicts and the small text helpers of their message.
#include "inti/src/akses/bentrok.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <charconv>

#include "inti/src/lib/angka.hpp"
#include "inti/src/arahkan/daftar_operasi.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/akses/susun_pesan.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

// A number read from one side of a comparison: null is 0, a text counts
// when it reads as a number.
std::optional<double> angka_sisi(const json& v) {
  if (v.is_null()) return 0.0;
  return angka_atau_teks(v);
}

bool angka_sama(double a, double b) {
  double skala = std::max({std::fabs(a), std::fabs(b), 1.0});
  return std::fabs(a - b) <= 1e-9 * skala;  // NaN compares false
}

// Two texts compare as numbers when both read as one, otherwise as trimmed text. For other pairs
// null stands for 0, so a field left null matches a stored 0. What cannot be read as a number on
// both sides goes to the strict nilai_sama.
bool sama_di_layar(const json& a, const json& b) {
  if (a.is_string() && b.is_string()) {
    const auto& sa = a.get_ref<const std::string&>();
    const auto& sb = b.get_ref<const std::string&>();
    auto na = baca_angka(sa), nb = baca_angka(sb);
    if (na && nb) return angka_sama(*na, *nb);
    return pangkas(sa) == pangkas(sb);
  }
  auto na = angka_sisi(a), nb = angka_sisi(b);
  if (na && nb) return angka_sama(*na, *nb);
  return nilai_sama(a, b);
}

// Signed 64-bit decimal: optional sign, digits only; anything else is 0.
int64_t baca_i64(std::string_view t) {
  if (t.empty()) return 0;
  bool neg = false;
  size_t i = 0;
  if (t[0] == '+' || t[0] == '-') {
    neg = t[0] == '-';
    i = 1;
  }
  if (i == t.size()) return 0;
  // The 128-bit accumulator lets the bound be tested after each digit: it is at most 2^63 before
  // the next multiplication by ten, so it cannot overflow however long the text is.
  __int128 v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return 0;
    v = v * 10 + (t[i] - '0');
    // One above INT64_MAX is let through here because -9223372036854775808 has that magnitude; the
    // check after the sign is applied turns the positive one into 0.
    if (v > (static_cast<__int128>(INT64_MAX) + 1)) return 0;
  }
  if (neg) v = -v;
  if (v > INT64_MAX || v < INT64_MIN) return 0;
  return static_cast<int64_t>(v);
}

}  // namespace

bool operasi_besar(const BarisOperasi& baris) { return baris.punya(Sifat::BESAR); }

bool operasi_baca_besar(const BarisOperasi& baris) { return baris.punya(Sifat::BACA_BESAR); }

// Compares the revision the caller's screen was loaded with, sent as _revisi, with the project's
// current one. Loaded at 12 with 15 now stored by someone else, the operation is refused; with 15
// stored by the caller it goes on. Without a project, a usable _revisi or a stored revision there
// is nothing to compare, and the operation passes.
Bantu<void> cek_revisi_besar(Db& db, std::string_view pengguna_id, const BarisOperasi& operasi,
                             const json& args, const std::optional<std::string>& proyek) {
  if (!operasi_besar(operasi) || !proyek || proyek->empty() || !args.is_object()) return {};
  auto it = args.find("_revisi");
  if (it == args.end() || !it->is_number_integer()) return {};
  // An unsigned value above INT64_MAX would turn negative in the conversion below and look like a
  // very old screen, so it is treated as no revision sent.
  if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return {};
  int64_t dilihat = it->get<int64_t>();
  auto baris = COBA(db.satu("SELECT n, oleh_id, oleh, operasi FROM revisi WHERE proyek_id = ?1", *proyek));
  if (!baris) return {};
  const json& b = *baris;
  int64_t n = b["n"].is_number() ? b["n"].get<int64_t>() : 0;
  // A revision whose writer is null or not a text counts as another person's, so an unknown writer
  // still stops the operation.
  bool orang_lain = b["oleh_id"].is_null() ||
                    (b["oleh_id"].is_string() && b["oleh_id"].get<std::string>() != pengguna_id) ||
                    (!b["oleh_id"].is_string());
  if (n <= dilihat || !orang_lain) return {};
  std::string oleh = b["oleh"].is_string() ? " oleh " + b["oleh"].get<std::string>() : std::string();
  std::string op = b["operasi"].is_string() ? b["operasi"].get<std::string>() : std::string("perubahan");
  return galat_bentrok(akses_rinci::susun(
      "Proyek ini baru saja diubah{} ({}) setelah layar Anda dimuat. Operasi ini mengubah "
      "banyak data sekaligus, jadi belum dijalankan. Klik Muat ulang, periksa, lalu ulangi.",
      oleh, op));
}

// Reads the stored state to compare with the screen. A reader function takes precedence over the
// SQL and gets an empty object, not the call's arguments; with neither, the result is empty.
Bantu<std::optional<json>> ambil_sebelum(Db& db, const BarisOperasi& operasi, const json& args) {
  const SebelumUbah& s = operasi.sebelum;
  if (s.baca) {
    json isi = COBA(s.baca(db, json::object()));
    return std::optional<json>(std::move(isi));
  }
  if (s.sql.empty()) return std::optional<json>{};
  // A missing argument is bound as empty text, so the query still runs.
  std::string p1 = teks_opsional(args, s.param1).value_or("");
  json baris;
  if (s.param2.empty()) {
    baris = COBA(db.semua(s.sql, p1));
  } else {
    std::string p2 = teks_opsional(args, s.param2).value_or("");
    baris = COBA(db.semua(s.sql, p1, p2));
  }
  if (baris.empty()) return std::optional<json>{};
  // A single row is unwrapped from its array because pesan_bentrok compares objects only; several
  // rows stay an array, which it passes over.
  if (baris.size() == 1) return std::optional<json>(std::move(baris[0]));
  return std::optional<json>(std::move(baris));
}

// Compares what the screen showed (awal) with what is stored (sebelum) and returns the refusal as
// a value, or empty when nothing differs. Either side not being an object, or a stored side
// carrying _baru, means no comparison.
Bantu<std::optional<Galat>> pesan_bentrok(Db& db, std::string_view operasi, const json& args,
                                                const json& awal, const json& sebelum,
                                                std::string_view nama_pemanggil) {
  if (sebelum.is_object() && sebelum.contains("_baru")) return std::optional<Galat>{};
  if (!awal.is_object() || !sebelum.is_object()) return std::optional<Galat>{};
  std::optional<std::string> beda;
  json disimpan, di_layar;
  for (const auto& [nama, a] : awal.items()) {  // members in byte order
    auto it = sebelum.find(nama);
    // A field the stored state does not have cannot conflict and is skipped.
    if (it == sebelum.end()) continue;
    if (!sama_di_layar(a, *it)) {
      beda = nama;
      disimpan = *it;
      di_layar = a;
      // The message names one field, so the search ends at the first difference.
      break;
    }
  }
  if (!beda) return std::optional<Galat>{};

  std::string kunci;
  if (auto id = teks_opsional(args, "id")) kunci = *id;
  else if (auto kode = teks_opsional(args, "kode")) kunci = *kode;
  // Finds the latest trail entry of this same operation on the same id or kode, to name who made
  // the change; rowid settles entries with equal times. Without an entry the message simply leaves
  // the name out.
  auto baris = COBA(db.satu(
      "SELECT pengguna_nama, waktu FROM jejak WHERE operasi = ?1 AND (json_extract(data, '$.id') = ?2 "
      "OR json_extract(data, '$.kode') = ?2) ORDER BY waktu DESC, rowid DESC LIMIT 1",
      operasi, kunci));
  std::string siapa;
  if (baris && (*baris)["pengguna_nama"].is_string()) {
    std::string nama = (*baris)["pengguna_nama"].get<std::string>();
    std::string waktu = (*baris)["waktu"].is_string() ? (*baris)["waktu"].get<std::string>() : std::string();
    if (nama == nama_pemanggil)
      siapa = akses_rinci::susun(" dari layar Anda yang lain ({})", waktu_relatif(waktu));
    else
      siapa = akses_rinci::susun(" oleh {} ({})", nama, waktu_relatif(waktu));
  }
  return std::optional<Galat>(Galat(akses_rinci::susun(
      "Data ini baru saja diubah{}: {} sekarang {}, bukan {} seperti di layar Anda. Perubahan "
      "Anda belum disimpan. Klik Muat ulang, periksa angkanya, lalu isi lagi bila memang perlu diubah.",
      siapa, *beda, teks_nilai(disimpan), teks_nilai(di_layar)), JenisGalat::bentrok));
}

// Writes up to four decimals with dots between thousands and a decimal comma: 1234567.5 becomes
// "1234567.5000", loses its trailing zeros and ends as "1.234.567,5".
std::string format_nilai(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x < 0 ? "-∞" : "∞";
  // The largest double has 309 digits before the point; with the point and four decimals that is
  // 314 characters, so the buffer holds any finite value.
  char buf[400];
  auto [ujung, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::fixed, 4);
  std::string t(buf, ec == std::errc() ? ujung : buf);
  auto titik = t.find('.');
  std::string bulat = t.substr(0, titik);
  std::string pecahan = titik == std::string::npos ? std::string() : t.substr(titik + 1);
  while (!pecahan.empty() && pecahan.back() == '0') pecahan.pop_back();
  std::string grup;
  int n = static_cast<int>(bulat.size());
  for (int i = 0; i < n; ++i) {
    // A dot goes in wherever the digits left are a multiple of three: with seven digits, before
    // the second and the fifth.
    if (i > 0 && (n - i) % 3 == 0) grup += '.';
    grup += bulat[i];
  }
  std::string hasil = grup;
  if (!pecahan.empty()) hasil += "," + pecahan;
  // A value that rounds to zero carries no sign.
  bool nol = pecahan.empty() && bulat.find_first_not_of('0') == std::string::npos;
  if (x < 0 && !nol) hasil = "-" + hasil;
  return hasil;
}

std::string teks_nilai(const json& v) {
  if (v.is_null()) return "kosong";
  if (v.is_number()) return format_nilai(v.get<double>());
  if (v.is_string()) return v.get<std::string>();
  // Invalid UTF-8 is replaced instead of making dump throw while a message is being built.
  return v.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string waktu_relatif(std::string_view waktu) {
  int64_t sekarang = baca_i64(waktu_teks());
  int64_t t = baca_i64(waktu);
  // Both times are in milliseconds, and the 128-bit difference cannot overflow. A time ahead of
  // the clock gives a negative difference and reads as a few seconds ago; 150000 gives 2 minutes.
  __int128 d = static_cast<__int128>(sekarang) - t;
  if (d < 60000) return "beberapa detik lalu";
  if (d < 3600000) return akses_rinci::susun("{} menit lalu", static_cast<int64_t>(d / 60000));
  return akses_rinci::susun("{} jam lalu", static_cast<int64_t>(d / 3600000));
}

// Strict equality, also inside arrays and objects: the integer 1 and the float 1.0 differ here,
// and nested texts are not trimmed.
bool nilai_sama(const json& a, const json& b) {
  if (a.is_number() && b.is_number()) {
    // Sorts numbers into non-negative integers (0), negative integers (1) and floats (2), so a
    // signed 5 equals an unsigned 5 and a negative is never read as a huge unsigned value.
    auto rupa = [](const json& v) {
      if (v.is_number_float()) return 2;
      if (v.is_number_unsigned()) return 0;
      return v.get<int64_t>() >= 0 ? 0 : 1;
    };
    if (rupa(a) != rupa(b)) return false;
    if (a.is_number_float()) return a.get<double>() == b.get<double>();
    if (rupa(a) == 0) return a.get<uint64_t>() == b.get<uint64_t>();
    return a.get<int64_t>() == b.get<int64_t>();
  }
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case json::value_t::null: return true;
    case json::value_t::boolean: return a.get<bool>() == b.get<bool>();
    case json::value_t::string: return a.get_ref<const std::string&>() == b.get_ref<const std::string&>();
    case json::value_t::array: {
      if (a.size() != b.size()) return false;
      for (size_t i = 0; i < a.size(); ++i)
        if (!nilai_sama(a[i], b[i])) return false;
      return true;
    }
    case json::value_t::object: {
      // With equal sizes, finding each member of a in b is enough; b cannot hold an extra one.
      if (a.size() != b.size()) return false;
      for (const auto& [k, v] : a.items()) {
        auto it = b.find(k);
        if (it == b.end() || !nilai_sama(v, *it)) return false;
      }
      return true;
    }
    default: return false;
  }
}

}  // namespace kestrova
