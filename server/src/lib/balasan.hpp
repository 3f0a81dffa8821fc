// The HTTP reply as the API handler builds it, and the reply builders.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "inti/src/lib/db.hpp"

namespace kestrova {

struct Jawaban {
  int status = 200;
  std::string isi;
  std::string tipe = "application/json";
  std::vector<std::pair<std::string, std::string>> header;
  // A large reply's share of the budget, held until it has been written.
  std::shared_ptr<void> jatah;
  // Not answered: the reply needs a share of this many bytes, which the
  // budget has no room for now. The request is to be asked again once it
  // is first in line and has room (giliran_jatah_balasan).
  std::size_t tunggu_jatah = 0;
  // Not answered: a large read whose working set is estimated at this
  // many bytes, which the budget of large working sets has no room for
  // now. Asked again once it is first in line and has room
  // (giliran_jatah_kerja).
  std::size_t tunggu_kerja = 0;
};

// Appends the JSON text of the value to `ke`, as dump() would write it
// (invalid UTF-8 replaced), without building a second string.
void tulis_json(std::string& ke, const json& nilai);
// The same for a reply whose members keep the order they were built in.
void tulis_json(std::string& ke, const nlohmann::ordered_json& nilai);
// Any status with a JSON body.
Jawaban jawab_json(int status, const json& badan);
// {galat: pesan} with the status.
Jawaban jawab_galat(int status, const Galat& galat);
Jawaban jawab_galat_tetap(int status, std::string_view pesan);
// What the reply says of a failure of the machine (the database, the
// program): the user cannot act on the library's own words, and they may
// name tables and files, so they go to the server's log and the reply says
// only that the server failed and that nothing was changed (the gate's
// savepoint undid the operation).
inline constexpr std::string_view PESAN_GAGAL_SERVER =
    "Terjadi kesalahan di server: permintaan ini tidak selesai dan tidak ada data yang berubah. Coba lagi; "
    "bila terus terjadi, hubungi pengelola sistem.";
// 500 {galat: PESAN_GAGAL_SERVER}; the failure's own text is written to the log.
Jawaban jawab_gagal_server(const Galat& galat);
// 200 {hasil: nilai}.
Jawaban jawab_hasil(json nilai);

}  // namespace kestrova
