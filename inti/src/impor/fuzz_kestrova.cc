// Fuzz target of opening a project file: any bytes as the upload of
// impor.kestrova into an in-memory workspace, read before the turn as the
// server reads it, must give a new project or a refusal text and never a
// crash, a hang or runaway memory. An input that begins with "{" is taken
// as the estimate document of an earlier-version file made around it, so
// that the document's reading and import are reached as often as the
// file's own.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "inti/src/impor/impor.hpp"
#include "inti/src/lib/base64.hpp"
#include "inti/src/lib/skema.hpp"

using namespace kestrova;

namespace {

Db& ruang() {
  static Db db = [] {
    auto d = Db::buka(":memory:");
    if (!d || !buka_database(*d)) std::abort();
    return std::move(*d);
  }();
  return db;
}

std::string berkas_lama(std::string_view dokumen) {
  auto jalur = std::filesystem::temp_directory_path() / ("fuzz-kestrova-" + std::to_string(::getpid()) + ".db");
  std::filesystem::remove(jalur);
  {
    auto d = Db::buka(jalur.string());
    if (!d) std::abort();
    (void)d->jalankan(
        "CREATE TABLE meta(key TEXT, value TEXT); CREATE TABLE kv(ns TEXT, key TEXT, value TEXT);"
        "INSERT INTO meta VALUES ('format', 'kestrova-project');");
    (void)d->ubah("INSERT INTO kv VALUES ('legacy.ls', 'rab-ahsp-v1', ?1)", std::string(dokumen));
  }
  std::ifstream f(jalur, std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::filesystem::remove(jalur);
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view isi(reinterpret_cast<const char*>(data), size);
  std::string bita = isi.starts_with("{") ? berkas_lama(isi) : std::string(isi);
  json args = {{"isi", base64_enkode(bita)}, {"nama_file", "x.kestrova"}};
  Titipan titipan = titip_kestrova(args);
  Db& db = ruang();
  // Every import is rolled back, so the workspace stays as it began.
  auto tx = Tx::mulai(db);
  if (!tx) std::abort();
  auto r = impor_kestrova(db, args);
  if (r ? !r->is_object() || !r->contains("id") : r.error().empty()) std::abort();
  return 0;
}
