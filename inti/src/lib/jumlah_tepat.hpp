// An exact sum of doubles. Every finite double is a whole multiple of
// 2^-1074, so a fixed-point integer in steps of 2^-1074, wide enough for the
// largest double and the carries of 2^63 additions, holds any sum of them
// without rounding. Adding a value and taking it away again leaves the sum
// exactly as it was, and the order of the additions never matters: a sum
// kept by its changes equals, to the last bit, the same sum formed afresh.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kestrova {

class JumlahEksak {
 public:
  void tambah(double x) { ubah(x, false); }
  void kurang(double x) { ubah(x, true); }
  // The sum rounded once to the nearest double (ties to even); an infinite
  // or NaN part makes it infinite or NaN as a plain sum would.
  double nilai() const;
  void kosongkan() { *this = JumlahEksak{}; }
  bool operator==(const JumlahEksak&) const = default;

  // As kept in the workspace: the words, then the counts of infinite and
  // NaN parts, little-endian. dari_bita refuses a blob of another length.
  std::vector<unsigned char> bita() const;
  static std::optional<JumlahEksak> dari_bita(std::span<const unsigned char> b);
  // The same held short, for sums kept by the thousand: only the words
  // between the lowest one set and the highest one that is not the sign
  // filled in (a sum of a few prices takes two or three words), appended to
  // `ke`. baca_ringkas reads one such sum from the front of `b` and steps
  // past it; none when the bytes are not one.
  void tulis_ringkas(std::vector<unsigned char>& ke) const;
  static std::optional<JumlahEksak> baca_ringkas(std::span<const unsigned char>& b);
  // The same checks and step without building the sum: false when the
  // bytes are not one.
  static bool lewati_ringkas(std::span<const unsigned char>& b);

 private:
  static std::optional<size_t> panjang_ringkas(std::span<const unsigned char> b);
  static constexpr int KATA = 34;  // 2,176 bits: 2^-1074 up to the carries past 2^1024
  void ubah(double x, bool kurangi);
  std::array<uint64_t, KATA> k_{};  // two's complement, the lowest word first
  int64_t tambah_takhingga_ = 0, kurang_takhingga_ = 0, nan_ = 0;
};

}  // namespace kestrova
