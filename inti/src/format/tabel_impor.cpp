// What the table imports share: column-number rows, a header repeated on every page, a mapping's column indexes.
#include "inti/src/format/tabel_impor.hpp"

#include <algorithm>
#include <limits>

#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

// The ordinal a column-number cell gives: its leading number, in
// parentheses or brackets or bare, followed by nothing or by "=" and the
// formula that relates the columns ("6 = 4 x 5", "(7)=(5)+(6)").
std::optional<int> ordinal_kolom(std::string_view t) {
  std::string s;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t.substr(i).starts_with("\xC3\x97")) {  // ×
      s += 'x';
      ++i;
    } else {
      s += t[i];
    }
  }
  std::string_view v = pangkas(s);
  bool kurung = !v.empty() && (v.front() == '(' || v.front() == '[');
  if (kurung) v.remove_prefix(1);
  int n = 0, digit = 0;
  while (!v.empty() && (v.front() >= '0' && v.front() <= '9')) {
    if (++digit > 3) return std::nullopt;
    n = n * 10 + (v.front() - '0');
    v.remove_prefix(1);
  }
  if (digit == 0) return std::nullopt;
  if (kurung) {
    if (v.empty() || (v.front() != ')' && v.front() != ']')) return std::nullopt;
    v.remove_prefix(1);
  }
  v = pangkas(v);
  if (v.empty()) return n;
  if (v.front() != '=') return std::nullopt;
  for (char c : v)
    if ((c < '0' || c > '9') && std::string_view(" =()[]xX*+-/:.,").find(c) == std::string_view::npos) return std::nullopt;
  return n;
}

}  // namespace

bool baris_nomor_kolom(const std::vector<std::string>& baris) {
  int akhir = 0, jumlah = 0;
  for (const auto& sel : baris) {
    if (pangkas(sel).empty()) continue;
    auto n = ordinal_kolom(sel);
    // A merged title's ordinal may stand over each of its columns.
    if (!n || (*n != akhir + 1 && !(*n == akhir && akhir > 0))) return false;
    akhir = *n;
    ++jumlah;
  }
  return jumlah >= 3 && akhir >= 3;
}

namespace {

// The cell keys of a row without its trailing empty ones, and how many
// are not empty.
std::pair<std::vector<std::string>, std::size_t> kunci_baris(const std::vector<std::string>& baris) {
  std::vector<std::string> k;
  std::size_t isi = 0;
  for (const auto& sel : baris) {
    k.push_back(kunci_teks(sel));
    isi += !k.back().empty();
  }
  while (!k.empty() && k.back().empty()) k.pop_back();
  return {std::move(k), isi};
}

}  // namespace

JudulBerulang::JudulBerulang(const std::vector<std::vector<std::string>>& baris, std::uint64_t baris_judul) {
  if (baris_judul == 0 || baris_judul > baris.size()) return;
  for (std::size_t i = 0; i < 3 && i < baris_judul; ++i) {
    auto [k, isi] = kunci_baris(baris[baris_judul - 1 - i]);
    if (isi < 2) break;
    kunci_.push_back(std::move(k));
  }
}

bool JudulBerulang::ulang(const std::vector<std::string>& baris) const {
  if (kunci_.empty()) return false;
  auto [k, isi] = kunci_baris(baris);
  if (isi < 2) return false;
  return std::find(kunci_.begin(), kunci_.end(), k) != kunci_.end();
}

std::optional<std::int64_t> baca_indeks_kolom(const json& obj, std::string_view kunci) {
  if (!obj.is_object()) return std::nullopt;
  auto it = obj.find(kunci);
  if (it == obj.end()) return std::nullopt;
  if (it->is_number_unsigned()) {
    auto v = it->get<std::uint64_t>();
    if (v > std::uint64_t(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(v);
  }
  if (it->is_number_integer()) {
    auto v = it->get<std::int64_t>();
    if (v < 0) return std::nullopt;
    return v;
  }
  return std::nullopt;
}

}  // namespace kestrova
