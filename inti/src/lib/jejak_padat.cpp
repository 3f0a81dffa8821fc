// An audit row's before-image of many lines packed into compact bytes, and read back.
#include "inti/src/lib/jejak_padat.hpp"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <vector>

#include "inti/src/lib/rekaman_padat.hpp"

namespace kestrova {

namespace {

// The kept bytes: the mark, the length of what was deflated (8 bytes, least
// significant first), then zlib's stream of it:
//   the before-image without its lines, as compact JSON text
//   the number of items
//   'U' and the ids as 16 bytes each, or 'T' and the ids as JSON texts
//   the names of the lines' members but `item_id`, as a JSON array
//   for each name, each item's value as JSON text (empty: the line has none)
// each ended by a newline (the 16-byte ids by none: they are counted).
constexpr std::string_view TANDA = "KJS1";
constexpr size_t KEPALA = TANDA.size() + 8;
constexpr std::string_view RUSAK = "Jejak perubahan ini rusak.";

using U128 = unsigned __int128;

std::string ringkas_json(const json& v) { return v.dump(-1, ' ', false, json::error_handler_t::replace); }

// The 128 bits of a lower-case hyphenated UUID; none for any other text.
std::optional<U128> bilangan_uuid(std::string_view t) {
  if (t.size() != 36) return std::nullopt;
  U128 x = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return std::nullopt;
      continue;
    }
    unsigned d;
    if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
    else return std::nullopt;
    x = (x << 4) | d;
  }
  return x;
}

std::string teks_uuid(U128 x) {
  static constexpr char HEKS[] = "0123456789abcdef";
  std::string t(36, '-');
  for (int i = 35; i >= 0; --i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) continue;
    t[static_cast<size_t>(i)] = HEKS[static_cast<unsigned>(x & 0xf)];
    x >>= 4;
  }
  return t;
}

void tulis_u128(std::string& s, U128 x) {
  for (int i = 15; i >= 0; --i) s.push_back(static_cast<char>(static_cast<unsigned>(x >> (8 * i)) & 0xff));
}
U128 baca_u128(std::string_view s, size_t i) {
  U128 x = 0;
  for (size_t k = 0; k < 16; ++k) x = (x << 8) | static_cast<unsigned char>(s[i + k]);
  return x;
}

// The deflated body taken apart; its views point into `isi`.
struct Badan {
  std::string isi;
  std::string_view luar;                  // the before-image without its lines
  size_t n = 0;                           // items
  bool uuid = false;
  std::string_view id;                    // 16 bytes an item, or n lines of JSON texts
  std::vector<std::string_view> id_teks;  // the latter, split
  std::vector<std::string> nama;
  std::vector<std::string_view> nilai;    // name after name, an item's value each
};

Bantu<Badan> urai_badan(std::string_view padat) {
  if (!jejak_padat(padat)) return std::unexpected(std::string(RUSAK));
  uint64_t panjang = 0;
  for (size_t k = 0; k < 8; ++k) panjang |= uint64_t{static_cast<unsigned char>(padat[TANDA.size() + k])} << (8 * k);
  // Deflate shrinks at most about a thousandfold: a longer length is no
  // body of these bytes (and no allocation is made of it).
  if (panjang > (padat.size() - KEPALA + 64) * 1100) return std::unexpected(std::string(RUSAK));
  Badan b;
  b.isi.resize(panjang);
  uLongf keluar = panjang;
  if (uncompress(reinterpret_cast<Bytef*>(b.isi.data()), &keluar,
                 reinterpret_cast<const Bytef*>(padat.data() + KEPALA), padat.size() - KEPALA) != Z_OK ||
      keluar != panjang)
    return std::unexpected(std::string(RUSAK));
  const std::string_view s = b.isi;
  BacaBaris baris{s};
  size_t& p = baris.p;
  auto luar = baris(), jumlah = baris(), bentuk = baris();
  if (!luar || !jumlah || !bentuk ||
      std::from_chars(jumlah->data(), jumlah->data() + jumlah->size(), b.n).ec != std::errc() || b.n > s.size())
    return std::unexpected(std::string(RUSAK));
  b.luar = *luar;
  if (*bentuk == "U") {
    if (s.size() - p < 16 * b.n) return std::unexpected(std::string(RUSAK));
    b.uuid = true;
    b.id = s.substr(p, 16 * b.n);
    p += 16 * b.n;
  } else if (*bentuk == "T") {
    for (size_t i = 0; i < b.n; ++i) {
      auto t = baris();
      if (!t) return std::unexpected(std::string(RUSAK));
      b.id_teks.push_back(*t);
    }
  } else {
    return std::unexpected(std::string(RUSAK));
  }
  auto nama = baris();
  if (!nama) return std::unexpected(std::string(RUSAK));
  json daftar = json::parse(*nama, nullptr, false);
  if (!daftar.is_array()) return std::unexpected(std::string(RUSAK));
  for (const auto& x : daftar) {
    if (!x.is_string()) return std::unexpected(std::string(RUSAK));
    b.nama.push_back(x.get<std::string>());
  }
  b.nilai.reserve(b.nama.size() * b.n);
  for (size_t i = 0; i < b.nama.size() * b.n; ++i) {
    auto v = baris();
    if (!v) return std::unexpected(std::string(RUSAK));
    b.nilai.push_back(*v);
  }
  if (p != s.size()) return std::unexpected(std::string(RUSAK));
  return b;
}

}  // namespace

bool jejak_padat(std::string_view isi) { return isi.size() >= KEPALA && isi.starts_with(TANDA); }

std::optional<std::string> padatkan_jejak(const json& sebelum) {
  if (!sebelum.is_object()) return std::nullopt;
  auto vol = sebelum.find("volume");
  if (vol == sebelum.end() || !vol->is_array()) return std::nullopt;
  // Each item once, its members merged: every line of one edit read the
  // same stored row.
  std::map<std::string, json, std::less<>> item;
  std::set<std::string> nama;
  for (const json& l : *vol) {
    if (!l.is_object()) return std::nullopt;
    auto id = l.find("item_id");
    if (id == l.end() || !id->is_string()) return std::nullopt;
    json& m = item[id->get<std::string>()];
    if (m.is_null()) m = json::object();
    for (auto it = l.begin(); it != l.end(); ++it)
      if (it.key() != "item_id") {
        nama.insert(it.key());
        m[it.key()] = *it;
      }
  }
  bool uuid = true;
  for (const auto& [id, m] : item) uuid = uuid && bilangan_uuid(id).has_value();

  json luar = json::object();
  for (auto it = sebelum.begin(); it != sebelum.end(); ++it)
    if (it.key() != "volume") luar[it.key()] = *it;
  std::string s = ringkas_json(luar);
  s += '\n';
  s += std::to_string(item.size());
  s += uuid ? "\nU\n" : "\nT\n";
  // A text's order is its number's for ids of the usual form, so each
  // difference is positive and about the whole range over the items.
  U128 sebelumnya = 0;
  for (const auto& [id, m] : item) {
    if (uuid) {
      const U128 x = *bilangan_uuid(id);
      tulis_u128(s, x - sebelumnya);
      sebelumnya = x;
    } else {
      s += ringkas_json(json(id));
      s += '\n';
    }
  }
  s += ringkas_json(json(nama));
  s += '\n';
  for (const std::string& k : nama)
    for (const auto& [id, m] : item) {
      if (auto v = m.find(k); v != m.end()) s += ringkas_json(*v);
      s += '\n';
    }

  uLongf n = compressBound(s.size());
  std::string hasil(TANDA);
  for (int k = 0; k < 8; ++k) hasil.push_back(static_cast<char>((uint64_t{s.size()} >> (8 * k)) & 0xff));
  hasil.resize(KEPALA + n);
  compress2(reinterpret_cast<Bytef*>(hasil.data() + KEPALA), &n, reinterpret_cast<const Bytef*>(s.data()), s.size(),
            Z_DEFAULT_COMPRESSION);
  hasil.resize(KEPALA + n);
  return hasil;
}

Bantu<json> bentangkan_jejak(std::string_view padat) {
  Badan b = COBA(urai_badan(padat));
  json hasil = json::parse(b.luar, nullptr, false);
  if (!hasil.is_object()) return std::unexpected(std::string(RUSAK));
  std::vector<json> nilai;
  nilai.reserve(b.nilai.size());
  for (std::string_view v : b.nilai) {
    if (v.empty()) {
      nilai.emplace_back(json::value_t::discarded);
      continue;
    }
    json x = json::parse(v, nullptr, false);
    if (x.is_discarded()) return std::unexpected(std::string(RUSAK));
    nilai.push_back(std::move(x));
  }
  json lines = json::array();
  U128 x = 0;
  for (size_t i = 0; i < b.n; ++i) {
    json l = json::object();
    if (b.uuid) {
      x += baca_u128(b.id, 16 * i);
      l["item_id"] = teks_uuid(x);
    } else {
      json t = json::parse(b.id_teks[i], nullptr, false);
      if (!t.is_string()) return std::unexpected(std::string(RUSAK));
      l["item_id"] = std::move(t);
    }
    for (size_t k = 0; k < b.nama.size(); ++k)
      if (json& v = nilai[k * b.n + i]; !v.is_discarded()) l[b.nama[k]] = std::move(v);
    lines.push_back(std::move(l));
  }
  hasil["volume"] = std::move(lines);
  return hasil;
}

Bantu<bool> jejak_menyebut(std::string_view padat, std::string_view item_id) {
  Badan b = COBA(urai_badan(padat));
  if (b.uuid) {
    const auto cari = bilangan_uuid(item_id);
    if (!cari) return false;
    U128 x = 0;
    for (size_t i = 0; i < b.n; ++i) {
      x += baca_u128(b.id, 16 * i);
      if (x >= *cari) return x == *cari;
    }
    return false;
  }
  const std::string cari = ringkas_json(json(std::string(item_id)));
  return std::find(b.id_teks.begin(), b.id_teks.end(), cari) != b.id_teks.end();
}

}  // namespace kestrova
