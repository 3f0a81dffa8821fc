// The web client's files, compiled into the program, and their static-file
// handler. The HTTP router hands every request that is not `/api/{nama}`
// to `kirim_aset`, whatever its method.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrova {

// One entry of the asset tree: a file (bytes) or a directory (children in
// their fixed order). Paths are full, relative, "/"-separated, no leading "/".
struct EntriAset {
  std::string_view jalur;
  bool direktori = false;
  std::string_view isi;              // file bytes (empty for a directory)
  std::span<const EntriAset> anak;       // children of a directory
  // The same bytes compressed once at build time, for text files where it
  // pays; empty otherwise.
  std::string_view isi_gzip, isi_br;
};

// The root entries of the tree, in order (generated at build time from ui/).
std::span<const EntriAset> akar_aset();

struct JawabanAset {
  int status = 404;                                          // 200 or 404
  std::string tipe;                                          // content type ("" on 404)
  std::vector<std::pair<std::string, std::string>> header;   // content-type, cache-control on 200; none on 404
  std::string_view isi;                                      // body: points into the program image; empty on 404
  std::string_view isi_gzip, isi_br;                         // its compressed copies, when it has them
};

// Resolve a request URI (path, optionally with "?query") to an asset.
// Pass the request target exactly as it came on the wire (cpp-httplib:
// `req.target`, not the already percent-decoded `req.path`): names written
// with "%" escapes must not match.
// 200: body = file bytes, headers exactly {"content-type", type} and
// {"cache-control", "no-store"}. 404: empty body, no headers.
JawabanAset kirim_aset(std::string_view uri);

// Whether an Accept-Encoding value accepts `sandi` ("gzip", "br"): named,
// or covered by "*", with a weight above zero.
bool sandi_diterima(std::string_view terima, std::string_view sandi);

// Content type for a resolved path, from its extension (for tests and reuse).
std::string tipe_konten(std::string_view jalur);

// Find an entry by its resolved path (nullptr when none); compares part by part.
const EntriAset* cari_entri(std::string_view jalur);

}  // namespace kestrova
