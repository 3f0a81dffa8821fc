// The file an operation carries as Base64 under `isi`, and the hand-over of
// an upload read before the operation's turn on the connection: reading a
// workbook or a project file can take seconds, and no other user's call
// should wait for it. The server reads such an upload first, keeps what it
// read here and puts the entry's name in place of the Base64 text; the
// handler, running later in its turn, takes what was read instead of
// reading again. Called without that stage (tests, the engine's own
// callers) a handler reads `isi` itself, with the same answers.
#pragma once

#include <any>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// The bytes of `isi`: trimmed of white space, missing or empty "Isi file
// wajib diisi.", not strict Base64 "Isi file tidak valid.".
Bantu<std::string> isi_unggahan(const json& args);
// The same, the text moved out of `args` and decoded where it lies, so the
// upload is never held twice.
Bantu<std::string> ambil_isi_unggahan(json& args);

// A request body's arguments, the body taken over (it is left empty). An
// upload's Base64 under a top-level `isi`, or another long top-level text
// (a pasted table), becomes that member's text in the body's own buffer,
// decoded where it lies, and only the rest of the body goes through the
// JSON parser, so the upload is held once, not three times (the body, the
// parser's token buffer, the parsed text), and read at the speed of a copy.
// None when the body is no JSON, or nests deeper than any request of the
// client does.
std::optional<json> urai_badan(std::string& badan);

// What was read of one upload, kept until this object goes.
class Titipan {
 public:
  Titipan() = default;
  Titipan(Titipan&& o) noexcept : nama_(std::exchange(o.nama_, {})) {}
  Titipan& operator=(Titipan&&) = delete;
  Titipan(const Titipan&) = delete;
  ~Titipan();

  // Keeps `isi` under a new name, which is written into `args` as `isi`.
  template <class T>
  static Titipan simpan(T isi, json& args) {
    return simpan_any(std::make_shared<T>(std::move(isi)), args);
  }
  const std::string& nama() const { return nama_; }

 private:
  static Titipan simpan_any(std::any isi, json& args);
  std::string nama_;
};

// What the stage kept for these arguments as a T; none when `isi` names no
// kept entry of that type (a direct call, or any other text).
template <class T>
T* ambil_titipan(const json& args);

namespace titipan_dalam {
std::any* cari(std::string_view nama);
}

template <class T>
T* ambil_titipan(const json& args) {
  auto it = args.is_object() ? args.find("isi") : args.end();
  if (it == args.end() || !it->is_string()) return nullptr;
  std::any* a = titipan_dalam::cari(it->get_ref<const std::string&>());
  auto* p = a ? std::any_cast<std::shared_ptr<T>>(a) : nullptr;
  return p ? p->get() : nullptr;
}

}  // namespace kestrova
