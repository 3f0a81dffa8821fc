#include "inti/src/lib/unggahan.hpp"

#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/base64.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

constexpr std::string_view WAJIB = "Isi file wajib diisi.";
constexpr std::string_view TIDAK_VALID = "Isi file tidak valid.";
// ":" is no Base64 character, so no upload is ever taken for a name.
constexpr std::string_view AWALAN = "titipan:";

struct Gudang {
  std::mutex kunci;
  std::unordered_map<std::string, std::any> isi;
};

Gudang& gudang() {
  static Gudang g;
  return g;
}

}  // namespace

Bantu<std::string> isi_unggahan(const json& args) {
  auto isi = COBA(teks_wajib(args, "isi", "Isi file"));
  auto bita = base64_dekode(isi);
  if (!bita) return galat_bantu(TIDAK_VALID);
  return std::move(*bita);
}

Bantu<std::string> ambil_isi_unggahan(json& args) {
  auto it = args.is_object() ? args.find("isi") : args.end();
  if (it == args.end() || !it->is_string()) return galat_bantu(WAJIB);
  std::string teks = std::move(it->get_ref<std::string&>());
  args.erase(it);
  std::string_view inti = pangkas(teks);
  if (inti.empty()) return galat_bantu(WAJIB);
  if (!base64_dekode_di_tempat(teks, static_cast<std::size_t>(inti.data() - teks.data()), inti.size()))
    return galat_bantu(TIDAK_VALID);
  return teks;
}

Titipan Titipan::simpan_any(std::any isi, json& args) {
  Titipan t;
  t.nama_ = std::string(AWALAN) + uuid_v4();
  {
    Gudang& g = gudang();
    std::lock_guard kunci(g.kunci);
    g.isi.emplace(t.nama_, std::move(isi));
  }
  if (args.is_object()) args["isi"] = t.nama_;
  return t;
}

Titipan::~Titipan() {
  if (nama_.empty()) return;
  std::any lepas;
  {
    Gudang& g = gudang();
    std::lock_guard kunci(g.kunci);
    auto it = g.isi.find(nama_);
    if (it == g.isi.end()) return;
    lepas = std::move(it->second);
    g.isi.erase(it);
  }
  // Freed outside the lock: a large reading takes a while to free.
}

namespace titipan_dalam {

std::any* cari(std::string_view nama) {
  if (!nama.starts_with(AWALAN)) return nullptr;
  Gudang& g = gudang();
  std::lock_guard kunci(g.kunci);
  auto it = g.isi.find(std::string(nama));
  return it == g.isi.end() ? nullptr : &it->second;
}

}  // namespace titipan_dalam

}  // namespace kestrova
