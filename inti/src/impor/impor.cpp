// impor.kestrova: which kind of project file came, and its temporary copies.
#include "inti/src/impor/impor.hpp"

#include <cmath>

#include "inti/src/impor_rab3/rab3.hpp"
#include "inti/src/lib/base64.hpp"
#include "inti/src/lib/sementara.hpp"

namespace kestrova {

namespace {

constexpr std::string_view BUKAN_PROYEK = "Ini bukan file proyek Kestrova (.kestrova).";
constexpr std::string_view AWALAN_RAB3 = "kestrova-rab-3";

// An uploaded file goes to the temporary folder for SQLite to read, and
// away again when the copy's object ends.
Bantu<BerkasSementara> salinan_sementara(std::string_view isi) {
  auto b = BerkasSementara::tulis(isi, "kestrova-impor-");
  if (!b) return galat_bantu("File tidak bisa dibaca: " + b.error());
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
  hasil.dokumen = json::parse(*dok, nullptr, false);
  if (hasil.dokumen.is_discarded()) return galat_bantu("File .kestrova tidak berisi data RAB.");

  json plist = json::array();
  if (auto t = teks_berkas(berkas, KV, std::string(*awalan) + "-plist")) {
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

}  // namespace

HasilOperasi impor_kestrova(Db& db, const json& args) {
  auto isi = COBA(teks_wajib(args, "isi", "Isi file"));
  auto bita = base64_dekode(isi);
  if (!bita) return galat_pesan("Isi file tidak valid.");
  static constexpr std::string_view KEPALA{"SQLite format 3\0", 16};
  if (bita->size() < 100 || !bita->starts_with(KEPALA)) return galat_pesan(BUKAN_PROYEK);

  {
    auto salinan = COBA(salinan_sementara(*bita));
    if (auto format = format_rab3(salinan.jalur())) return impor_berkas_rab3(db, salinan.jalur(), *format);
  }

  IsiLama lama;
  {
    auto salinan = COBA(salinan_sementara(*bita));
    lama = COBA(baca_berkas_lama(salinan.jalur()));
  }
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
