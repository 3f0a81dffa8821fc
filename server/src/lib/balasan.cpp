// The HTTP reply as the API handler builds it, and the reply builders.
#include "server/src/lib/balasan.hpp"

#include <cstdio>

#include "inti/src/lib/db.hpp"

namespace kestrova {

namespace {

template <class J>
void tulis(std::string& ke, const J& nilai) {
  // Replies may carry text that is not valid UTF-8 (a file name, a
  // database message); replace rather than fail.
  nlohmann::detail::serializer<J> s(nlohmann::detail::output_adapter<char>(ke), ' ', J::error_handler_t::replace);
  s.dump(nilai, false, false, 0);
}

}  // namespace

void tulis_json(std::string& ke, const json& nilai) { tulis(ke, nilai); }
void tulis_json(std::string& ke, const nlohmann::ordered_json& nilai) { tulis(ke, nilai); }

Jawaban jawab_json(int status, const json& badan) {
  Jawaban j;
  j.status = status;
  tulis_json(j.isi, badan);
  return j;
}

Jawaban jawab_galat(int status, const Galat& galat) {
  // A full or read-only disk is marked, so that the window tells it once
  // for every call it refuses.
  json badan = {{"galat", galat}};
  if (galat_disk(galat)) badan["disk"] = true;
  return jawab_json(status, badan);
}

Jawaban jawab_galat_tetap(int status, std::string_view pesan) {
  return jawab_json(status, json{{"galat", std::string(pesan)}});
}

Jawaban jawab_gagal_server(const Galat& galat) {
  std::fprintf(stderr, "Kestrova: %s\n", galat.c_str());
  return jawab_galat_tetap(500, PESAN_GAGAL_SERVER);
}

Jawaban jawab_hasil(json nilai) { return jawab_json(200, json{{"hasil", std::move(nilai)}}); }

}  // namespace kestrova
