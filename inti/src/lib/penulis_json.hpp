// JSON text written straight from values, byte for byte as the reply writer
// dumps the same sorted json tree (compact, UTF-8 kept, invalid UTF-8
// replaced, non-finite numbers as null): for replies too large to build as
// a tree first. The caller writes each object's members in the order the
// sorted tree holds them (bytewise by key).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "inti/src/lib/base64.hpp"
#include "inti/src/lib/db.hpp"

namespace kestrova {

class PenulisJson {
 public:
  explicit PenulisJson(std::string& ke) : ke_(ke) {}

  void buka_objek() { buka('{'); }
  void tutup_objek() { tutup('}'); }
  void buka_larik() { buka('['); }
  void tutup_larik() { tutup(']'); }

  // A member's key: plain ASCII that needs no escaping (the program's own
  // names). The member's value comes next. Inline: this runs for every
  // member of the largest replies.
  PenulisJson& kunci(std::string_view k) {
    const bool koma = koma_;
    koma_ = false;
    tulis(k.size() + 4, [&](char* q) {
      if (koma) *q++ = ',';
      *q++ = '"';
      std::memcpy(q, k.data(), k.size());
      q += k.size();
      *q++ = '"';
      *q++ = ':';
      return q;
    });
    return *this;
  }

  void teks(std::string_view t);
  // Whether `t` is written as it is between its quotes: nothing in it to
  // escape or replace.
  static bool teks_polos(std::string_view t);
  // A finite or non-finite number as angka writes it, at `q` (at most
  // PANJANG_ANGKA_JSON bytes); answers its end.
  static char* angka_di(char* q, double x);
  // A value written by the caller's own hands in one step, for one written
  // many times over (a line of a large reply): `isi` gets where to write at
  // most `m` bytes and answers where it stopped; the comma before it when
  // one is due.
  template <class F>
  void nilai_langsung(size_t m, F&& isi) {
    nilai_dengan(m, std::forward<F>(isi));
  }
  // The text of the bytes' Base64, encoded straight into the reply (a file
  // is never held as Base64 apart from it).
  void base64(std::string_view bita);
  // The same of bytes that `isi` hands, piece by piece, to the encoder it
  // is given (Base64Bertahap): a file assembled as it is written out is
  // never joined apart from the reply.
  template <class F>
  void base64_bertahap(F&& isi) {
    pisah();
    koma_ = true;
    ke_ += '"';
    Base64Bertahap b(ke_);
    isi(b);
    b.akhiri();
    ke_ += '"';
  }
  void angka(double x);
  void bulat(int64_t n);
  void logika(bool b);
  void kosong();
  // Any value already held as json.
  void nilai(const json& v);
  // A value already written as JSON text (by another writer, into a text
  // of its own), copied in as it is.
  void mentah(std::string_view t) {
    pisah();
    koma_ = true;
    ke_.append(t);
  }
  // Values already written by a PenulisJson, comma-separated, as the next
  // ones; nothing when empty.
  void sisipkan(std::string_view ditulis) {
    if (!ditulis.empty()) mentah(ditulis);
  }

  // Room for the opening of a value that is known only once what follows
  // it has been written (an object whose first members are sums over the
  // lines after them): `n` bytes kept where the value begins, its place
  // answered; the writer then stands as after an opening, for what follows.
  // isi_sisa puts the opening there, longer or shorter than the room, and
  // batalkan_sisa drops the room and all after it, the writer back where
  // the value was to begin. The text after the room is moved once, within
  // memory already written, instead of being written apart and copied.
  size_t sisakan(size_t n) {
    pisah();
    const size_t di = ke_.size();
    ke_.append(n, ' ');
    koma_ = false;
    return di;
  }
  void isi_sisa(size_t di, size_t n, std::string_view awal) { ke_.replace(di, n, awal); }
  void batalkan_sisa(size_t di) {
    ke_.resize(di);
    koma_ = false;
  }

  // Room for `n` more bytes, for a writer that knows about how much it
  // will write: a large reply grown by doubling copies itself each time,
  // into fresh memory. Large room is taken from an earlier reply's where
  // one is held (ruang_balasan.hpp), the little written so far copied in.
  void cadangkan(size_t n);
  // How much has been written so far.
  size_t ukuran() const { return ke_.size(); }

  template <class T>
  void atau_kosong(const std::optional<T>& v) {
    if (!v) return kosong();
    if constexpr (std::is_same_v<T, double>) angka(*v);
    else if constexpr (std::is_integral_v<T>) bulat(*v);
    else teks(*v);
  }

 private:
  // Writes at most `m` bytes at the end of the text: `isi` gets where to
  // write and returns where it stopped. Made room for first, so the text
  // is not moved while it is written; one step for a member's comma, key
  // and colon, or a value with its comma.
  template <class F>
  void tulis(size_t m, F&& isi) {
    const size_t n = ke_.size();
    if (ke_.capacity() < n + m) ke_.reserve(std::max(n + m, 2 * ke_.capacity()));
    ke_.resize_and_overwrite(n + m, [&](char* p, size_t) { return static_cast<size_t>(isi(p + n) - p); });
  }
  // A value with its comma before it when one is due.
  template <class F>
  void nilai_dengan(size_t m, F&& isi) {
    const bool koma = koma_;
    koma_ = true;
    tulis(m + 1, [&](char* q) {
      if (koma) *q++ = ',';
      return isi(q);
    });
  }
  void pisah() {
    if (koma_) ke_ += ',';
  }
  void buka(char c) {
    pisah();
    ke_ += c;
    koma_ = false;
  }
  void tutup(char c) {
    ke_ += c;
    koma_ = true;
  }
  std::string& ke_;
  bool koma_ = false;
};

}  // namespace kestrova
