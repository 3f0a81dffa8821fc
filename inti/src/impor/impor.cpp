// impor.kestrova: which kind of project file came, and its temporary copies.
#include "inti/src/impor/impor.hpp"

#include <cmath>

#include "inti/src/impor_rab3/rab3.hpp"
#include "inti/src/lib/sementara.hpp"
#include "inti/src/lib/unggahan.hpp"

namespace kestrova {

namespace {

constexpr std::string_view BUKAN_PROYEK = "Ini bukan file proyek Kestrova (.kestrova).";
constexpr std::string_view AWALAN_RAB3 = "kestrova-rab-3";

// An uploaded file goes to the temporary folder for SQLite to read, and
// away again when the copy's object ends.
Bantu<BerkasSementara> salinan_sementara(std::string_view isi) {
  auto b = BerkasSementara::tulis(isi, "kestrova-impor-");
  if (!b) return std::unexpected(awali("File tidak bisa dibaca: ", b.error()));
  return b;
}

// The sibling estimator's format text, when the copy is one of its files.
std::optional<std::string> format_rab3(const std::string& jalur) {
  auto f = BerkasAsing::buka(jalur);
  if (!f) return std::nullopt;
  auto v = teks_berkas(f->db, "SELECT v FROM meta WHERE k = ?1", "format");
  if (!v || v->size() < AWALAN_RAB3.size() || !v->starts_with(AWALAN_RAB3)) return std::nullopt;
  return v;
}

// The key prefix of the estimate inside an earlier-version file.
std::optional<std::string_view> awalan_kunci(std::string_view format) {
  if (format == "kestrova-project") return "rab-ahsp";
  if (format == "kestrova-bm-project") return "rab-bm";
  if (format == "kestrova-sda-project") return "rab-sda";
  return std::nullopt;
}

constexpr std::string_view DOKUMEN_TERLALU_BESAR =
    "Data RAB di file .kestrova terlalu besar atau terlalu bertingkat untuk dibuka.";

// Whether the JSON text `teks` may be built as a tree: nested at most
// KEDALAMAN_MAKS deep, and the tree's memory, as the library lays it out
// (a map node per member, a slot per array element, a heap block per text
// past the short-string size), within a fixed allowance plus one and a
// half times the text. Text that is no JSON passes: the parse that follows
// refuses it. A small hostile text of millions of tiny members would
// otherwise grow to many times its size.
constexpr std::size_t KEDALAMAN_MAKS = 100;
constexpr std::uint64_t MEMORI_DOKUMEN_DASAR = 64ull << 20;

bool json_terkendali(std::string_view teks) {
  struct Hitung : nlohmann::json_sax<json> {
    std::uint64_t biaya = 0, batas = 0;
    std::vector<bool> larik;  // per open container: an array, not an object
    bool lewat = false;
    static std::uint64_t heap(std::size_t n) { return n > 15 ? n + 17 : 0; }
    bool nilai(std::uint64_t b) {
      biaya += b + (!larik.empty() && larik.back() ? 2 * sizeof(json) : 0);
      if (biaya > batas) lewat = true;
      return !lewat;
    }
    bool buka(bool l, std::uint64_t b) {
      if (!nilai(b)) return false;
      if (larik.size() >= KEDALAMAN_MAKS) return !(lewat = true);
      larik.push_back(l);
      return true;
    }
    bool null() override { return nilai(0); }
    bool boolean(bool) override { return nilai(0); }
    bool number_integer(json::number_integer_t) override { return nilai(0); }
    bool number_unsigned(json::number_unsigned_t) override { return nilai(0); }
    bool number_float(json::number_float_t, const json::string_t&) override { return nilai(0); }
    bool string(json::string_t& s) override { return nilai(48 + heap(s.size())); }
    bool binary(json::binary_t&) override { return nilai(0); }
    bool start_object(std::size_t) override { return buka(false, 64); }
    bool key(json::string_t& k) override {
      biaya += 96 + heap(k.size());
      if (biaya > batas) lewat = true;
      return !lewat;
    }
    bool end_object() override {
      larik.pop_back();
      return true;
    }
    bool start_array(std::size_t) override { return buka(true, 48); }
    bool end_array() override {
      larik.pop_back();
      return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
  } h;
  h.batas = MEMORI_DOKUMEN_DASAR + teks.size() + teks.size() / 2;
  (void)json::sax_parse(teks, &h, json::input_format_t::json, false);
  return !h.lewat;
}

struct IsiLama {
  json dokumen;
  std::optional<double> tercatat;
  std::size_t jumlah_proyek = 1;
  std::string judul;
  std::string versi_app;
};

// Everything the import needs from an earlier-version file, read before
// anything is written; the connection closes when this returns.
Bantu<IsiLama> baca_berkas_lama(const std::string& jalur) {
  auto f = BerkasAsing::buka(jalur);
  if (!f) return galat_bantu("File .kestrova rusak atau tidak bisa dibuka.");
  Db& berkas = f->db;
  constexpr std::string_view META = "SELECT value FROM meta WHERE key = ?1";
  constexpr std::string_view KV = "SELECT value FROM kv WHERE ns = 'legacy.ls' AND key = ?1";

  auto format = teks_berkas(berkas, META, "format");
  auto awalan = format ? awalan_kunci(*format) : std::nullopt;
  if (!awalan) return galat_bantu(BUKAN_PROYEK);

  int64_t versi = 0;
  if (auto v = teks_berkas(berkas, META, "format_version")) versi = bulat_desimal(*v).value_or(0);
  if (versi > 1)
    return galat_bantu("File dibuat Kestrova versi lebih baru (format " + std::to_string(versi) +
                       "); perbarui Kestrova ERP Zozidazize.");

  IsiLama hasil;
  auto dok = teks_berkas(berkas, KV, std::string(*awalan) + "-v1");
  if (!dok) return galat_bantu("File .kestrova tidak berisi data RAB.");
  if (!json_terkendali(*dok)) return galat_bantu(DOKUMEN_TERLALU_BESAR);
  hasil.dokumen = json::parse(*dok, nullptr, false);
  if (hasil.dokumen.is_discarded()) return galat_bantu("File .kestrova tidak berisi data RAB.");
  dok.reset();

  json plist = json::array();
  if (auto t = teks_berkas(berkas, KV, std::string(*awalan) + "-plist")) {
    if (!json_terkendali(*t)) return galat_bantu(DOKUMEN_TERLALU_BESAR);
    plist = json::parse(*t, nullptr, false);
    if (plist.is_discarded()) plist = json::array();
  }

  // The total the earlier version recorded for the last active project.
  std::string pid;
  if (hasil.dokumen.is_object() && hasil.dokumen.contains("pid") && hasil.dokumen["pid"].is_string())
    pid = hasil.dokumen["pid"].get<std::string>();
  if (plist.is_array()) {
    for (const json& e : plist) {
      if (!e.is_object() || !e.contains("id") || !e["id"].is_string() || e["id"].get_ref<const std::string&>() != pid)
        continue;
      if (e.contains("tot") && e["tot"].is_number() && std::isfinite(e["tot"].get<double>()))
        hasil.tercatat = e["tot"].get<double>();
      break;
    }
    if (!plist.empty()) hasil.jumlah_proyek = plist.size();
  }
  hasil.judul = teks_berkas(berkas, META, "title").value_or("");
  hasil.versi_app = teks_berkas(berkas, META, "app_version").value_or("");
  return hasil;
}

// What is read of a project file before anything is written, of either
// kind: the file itself is gone by then.
struct BacaanKestrova {
  std::optional<BacaanRab3> rab3;
  IsiLama lama;
};

Bantu<BacaanKestrova> baca_kestrova(Bantu<std::string> bita) {
  if (!bita) return std::unexpected(std::move(bita.error()));
  static constexpr std::string_view KEPALA{"SQLite format 3\0", 16};
  if (bita->size() < 100 || !bita->starts_with(KEPALA)) return galat_bantu(BUKAN_PROYEK);

  BacaanKestrova hasil;
  {
    auto salinan = COBA(salinan_sementara(*bita));
    if (auto format = format_rab3(salinan.jalur())) {
      std::string().swap(*bita);
      hasil.rab3 = COBA(baca_berkas_rab3(salinan.jalur(), *format));
      return hasil;
    }
  }
  auto salinan = COBA(salinan_sementara(*bita));
  // On disk now: the bytes go before the estimate document is parsed.
  std::string().swap(*bita);
  hasil.lama = COBA(baca_berkas_lama(salinan.jalur()));
  return hasil;
}

}  // namespace

Titipan titip_kestrova(json& args) {
  auto bita = ambil_isi_unggahan(args);
  return Titipan::simpan(baca_kestrova(std::move(bita)), args);
}

HasilOperasi impor_kestrova(Db& db, const json& args) {
  auto bacaan = [&]() -> Bantu<BacaanKestrova> {
    if (auto* siap = ambil_titipan<Bantu<BacaanKestrova>>(args)) return std::move(*siap);
    return baca_kestrova(isi_unggahan(args));
  }();
  if (!bacaan) return galat_pesan(bacaan.error());
  if (bacaan->rab3) return tulis_berkas_rab3(db, std::move(*bacaan->rab3));
  IsiLama lama = std::move(bacaan->lama);
  json hasil = COBA(impor_berkas_lama(db, lama.dokumen));

  double total = 0;
  if (hasil.contains("total") && hasil["total"].is_number()) total = hasil["total"].get<double>();
  hasil["tercatat"] = lama.tercatat ? json(*lama.tercatat) : json(nullptr);
  hasil["cocok"] = lama.tercatat ? json(std::fabs(*lama.tercatat - total) < 0.01) : json(nullptr);
  hasil["versi_app"] = lama.versi_app;
  hasil["asal"] = "lama";
  hasil["judul_file"] = lama.judul;
  if (lama.jumlah_proyek >= 2)
    hasil["peringatan"].push_back("File berisi " + std::to_string(lama.jumlah_proyek) +
                                  " proyek; yang dibuka hanya proyek yang terakhir aktif.");
  return hasil;
}

}  // namespace kestrova
