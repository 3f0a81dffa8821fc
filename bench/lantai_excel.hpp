// The floor of a workbook export, shared by the benchmarks that time one.
#pragma once

#include <zip.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "bench/bangkit.hpp"
#include "inti/src/lib/base64.hpp"

namespace kestrova::bench {

// The floor of the workbook: its sheets' bytes (read back from the file it
// wrote) deflated in one thread at a level (the writer's is zlib's
// fastest; the default level beside it), and the result put in Base64 as
// the reply carries it.
struct LantaiExcel {
  std::vector<std::string> isi;
  size_t mentah = 0, zip = 0;

  explicit LantaiExcel(const std::string& base64) {
    auto data = base64_dekode(base64);
    if (!data) gagal("base64");
    zip = data->size();
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t* src = zip_source_buffer_create(data->data(), data->size(), 0, &e);
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &e);
    if (!z) gagal("zip");
    for (zip_int64_t i = 0, n = zip_get_num_entries(z, 0); i < n; ++i) {
      zip_stat_t s;
      zip_stat_index(z, i, 0, &s);
      std::string b(s.size, '\0');
      zip_file_t* f = zip_fopen_index(z, i, 0);
      if (!f || zip_fread(f, b.data(), s.size) != zip_int64_t(s.size)) gagal("zip_fread");
      zip_fclose(f);
      mentah += b.size();
      isi.push_back(std::move(b));
    }
    zip_close(z);
  }
  void kempis(int tingkat) const {
    std::string keluar;
    for (const auto& b : isi) {
      z_stream s{};
      deflateInit2(&s, tingkat, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
      std::string o(deflateBound(&s, b.size()), '\0');
      s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(b.data()));
      s.avail_in = static_cast<uInt>(b.size());
      s.next_out = reinterpret_cast<Bytef*>(o.data());
      s.avail_out = static_cast<uInt>(o.size());
      if (deflate(&s, Z_FINISH) != Z_STREAM_END) gagal("deflate");
      keluar.append(o, 0, s.total_out);
      deflateEnd(&s);
    }
    if (base64_enkode(keluar).empty()) gagal("base64_enkode");
  }
};

}  // namespace kestrova::bench
