// The exact sum of doubles as a fixed-point integer in steps of 2^-1074, its value and its stored bytes.
#include "inti/src/lib/jumlah_tepat.hpp"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace kestrova {

void JumlahEksak::ubah(double x, bool kurangi) {
  if (std::isnan(x)) {
    nan_ += kurangi ? -1 : 1;
    return;
  }
  if (std::isinf(x)) {
    ((x > 0) != kurangi ? tambah_takhingga_ : kurang_takhingga_) += 1;
    return;
  }
  const uint64_t b = std::bit_cast<uint64_t>(x);
  const bool negatif = (b >> 63) != kurangi;
  const int e = static_cast<int>((b >> 52) & 0x7FF);
  uint64_t m = b & ((uint64_t{1} << 52) - 1);
  if (m == 0 && e == 0) return;
  // A normal double is (2^52 + fraction) × 2^(e − 1075), a subnormal one
  // fraction × 2^−1074: bit `posisi` of the integer is the mantissa's lowest.
  int posisi = 0;
  if (e != 0) {
    m |= uint64_t{1} << 52;
    posisi = e - 1;
  }
  const int w = posisi >> 6, s = posisi & 63;
  const unsigned __int128 v = static_cast<unsigned __int128>(m) << s;
  const uint64_t bagian[2] = {static_cast<uint64_t>(v), static_cast<uint64_t>(v >> 64)};
  if (!negatif) {
    uint64_t bawa = 0;
    for (int i = w; i < KATA; ++i) {
      const uint64_t tambah = (i - w < 2 ? bagian[i - w] : 0);
      if (i - w >= 2 && bawa == 0) break;
      const unsigned __int128 t = static_cast<unsigned __int128>(k_[i]) + tambah + bawa;
      k_[i] = static_cast<uint64_t>(t);
      bawa = static_cast<uint64_t>(t >> 64);
    }
  } else {
    uint64_t pinjam = 0;
    for (int i = w; i < KATA; ++i) {
      const uint64_t kurang = (i - w < 2 ? bagian[i - w] : 0);
      if (i - w >= 2 && pinjam == 0) break;
      const uint64_t a = k_[i];
      const uint64_t t = a - kurang - pinjam;
      pinjam = (a < kurang || (a - kurang) < pinjam) ? 1 : 0;
      k_[i] = t;
    }
  }
}

double JumlahEksak::nilai() const {
  if (nan_ != 0 || (tambah_takhingga_ > 0 && kurang_takhingga_ > 0)) return std::numeric_limits<double>::quiet_NaN();
  if (tambah_takhingga_ > 0) return std::numeric_limits<double>::infinity();
  if (kurang_takhingga_ > 0) return -std::numeric_limits<double>::infinity();
  std::array<uint64_t, KATA> a = k_;
  const bool negatif = (a[KATA - 1] >> 63) != 0;
  if (negatif) {
    uint64_t bawa = 1;
    for (auto& w : a) {
      const unsigned __int128 t = static_cast<unsigned __int128>(~w) + bawa;
      w = static_cast<uint64_t>(t);
      bawa = static_cast<uint64_t>(t >> 64);
    }
  }
  int j = KATA - 1;
  while (j >= 0 && a[j] == 0) --j;
  if (j < 0) return 0.0;
  const int atas = 64 * j + (63 - std::countl_zero(a[j]));  // the highest bit set
  // Below 2^53 steps the value is a double as it is (subnormal or the
  // first binade above them).
  if (atas < 53) {
    const double r = std::ldexp(static_cast<double>(a[0]), -1074);
    return negatif ? -r : r;
  }
  // The 64 bits from `atas` down, and whether any bit below them is set.
  const int bawah = atas - 63;
  uint64_t t;
  bool sisa = false;
  if (bawah < 0) {
    t = a[0] << (-bawah);
  } else {
    const int w = bawah >> 6, s = bawah & 63;
    t = a[w] >> s;
    if (s != 0 && w + 1 < KATA) t |= a[w + 1] << (64 - s);
    if (s != 0 && (a[w] & ((uint64_t{1} << s) - 1)) != 0) sisa = true;
    for (int i = 0; i < w && !sisa; ++i) sisa = a[i] != 0;
  }
  uint64_t mantisa = t >> 11;
  const uint64_t lebih = t & 0x7FF;
  if (lebih > 0x400 || (lebih == 0x400 && (sisa || (mantisa & 1)))) ++mantisa;
  const double r = std::ldexp(static_cast<double>(mantisa), atas - 52 - 1074);
  return negatif ? -r : r;
}

std::vector<unsigned char> JumlahEksak::bita() const {
  std::vector<unsigned char> b(KATA * 8 + 3 * 8);
  auto tulis = [&b](size_t at, uint64_t v) {
    for (int i = 0; i < 8; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  for (int i = 0; i < KATA; ++i) tulis(8 * i, k_[i]);
  tulis(8 * KATA, static_cast<uint64_t>(tambah_takhingga_));
  tulis(8 * KATA + 8, static_cast<uint64_t>(kurang_takhingga_));
  tulis(8 * KATA + 16, static_cast<uint64_t>(nan_));
  return b;
}

std::optional<JumlahEksak> JumlahEksak::dari_bita(std::span<const unsigned char> b) {
  if (b.size() != KATA * 8 + 3 * 8) return std::nullopt;
  auto baca = [&b](size_t at) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(b[at + i]) << (8 * i);
    return v;
  };
  JumlahEksak j;
  for (int i = 0; i < KATA; ++i) j.k_[i] = baca(8 * i);
  j.tambah_takhingga_ = static_cast<int64_t>(baca(8 * KATA));
  j.kurang_takhingga_ = static_cast<int64_t>(baca(8 * KATA + 8));
  j.nan_ = static_cast<int64_t>(baca(8 * KATA + 16));
  return j;
}

// A flag byte (1: negative, 2: counts of infinite and NaN parts follow),
// the index of the lowest word kept, their count, the words, then the three
// counts when flagged; every number little-endian.
void JumlahEksak::tulis_ringkas(std::vector<unsigned char>& ke) const {
  const bool negatif = (k_[KATA - 1] >> 63) != 0;
  const uint64_t isi = negatif ? ~uint64_t{0} : 0;
  int bawah = 0;
  while (bawah < KATA && k_[bawah] == 0) ++bawah;
  int atas = KATA - 1;
  while (atas >= bawah && k_[atas] == isi) --atas;
  const int n = atas < bawah ? 0 : atas - bawah + 1;
  const bool khusus = tambah_takhingga_ != 0 || kurang_takhingga_ != 0 || nan_ != 0;
  // Sized once, then filled: a block of thousands of sums is written by it.
  const size_t awal = ke.size();
  ke.resize(awal + 3 + 8 * static_cast<size_t>(n) + (khusus ? 24 : 0));
  unsigned char* p = ke.data() + awal;
  auto tulis = [&p](uint64_t v) {
    for (int i = 0; i < 8; ++i) *p++ = static_cast<unsigned char>(v >> (8 * i));
  };
  *p++ = static_cast<unsigned char>((negatif ? 1 : 0) | (khusus ? 2 : 0));
  *p++ = static_cast<unsigned char>(n == 0 ? 0 : bawah);
  *p++ = static_cast<unsigned char>(n);
  for (int i = 0; i < n; ++i) tulis(k_[bawah + i]);
  if (khusus) {
    tulis(static_cast<uint64_t>(tambah_takhingga_));
    tulis(static_cast<uint64_t>(kurang_takhingga_));
    tulis(static_cast<uint64_t>(nan_));
  }
}

namespace {

uint64_t kata_di(std::span<const unsigned char> b, size_t at) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(b[at + i]) << (8 * i);
  return v;
}

}  // namespace

std::optional<size_t> JumlahEksak::panjang_ringkas(std::span<const unsigned char> b) {
  if (b.size() < 3 || b[0] > 3) return std::nullopt;
  const bool negatif = (b[0] & 1) != 0, khusus = (b[0] & 2) != 0;
  const size_t bawah = b[1], n = b[2];
  const size_t panjang = 3 + 8 * n + (khusus ? 24 : 0);
  if (bawah + n > KATA || b.size() < panjang) return std::nullopt;
  // The sign the words carry is the one the flag names: anything else is
  // not a sum this wrote. Above the words written every word is the sign's
  // fill, so only a sum that reaches the top word can disagree.
  if (bawah + n == KATA) {
    const uint64_t atas = n == 0 ? 0 : kata_di(b, 3 + 8 * (n - 1));
    if (((atas >> 63) != 0) != negatif) return std::nullopt;
  }
  return panjang;
}

bool JumlahEksak::lewati_ringkas(std::span<const unsigned char>& b) {
  const auto panjang = panjang_ringkas(b);
  if (!panjang) return false;
  b = b.subspan(*panjang);
  return true;
}

std::optional<JumlahEksak> JumlahEksak::baca_ringkas(std::span<const unsigned char>& b) {
  const auto panjang = panjang_ringkas(b);
  if (!panjang) return std::nullopt;
  const bool negatif = (b[0] & 1) != 0, khusus = (b[0] & 2) != 0;
  const size_t bawah = b[1], n = b[2];
  JumlahEksak j;
  const uint64_t isi = negatif ? ~uint64_t{0} : 0;
  for (size_t i = bawah + n; i < KATA; ++i) j.k_[i] = isi;
  for (size_t i = 0; i < n; ++i) j.k_[bawah + i] = kata_di(b, 3 + 8 * i);
  if (khusus) {
    j.tambah_takhingga_ = static_cast<int64_t>(kata_di(b, 3 + 8 * n));
    j.kurang_takhingga_ = static_cast<int64_t>(kata_di(b, 3 + 8 * n + 8));
    j.nan_ = static_cast<int64_t>(kata_di(b, 3 + 8 * n + 16));
  }
  b = b.subspan(*panjang);
  return j;
}

}  // namespace kestrova
