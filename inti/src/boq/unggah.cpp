// Reading a BoQ upload: a JSON table, a pasted table or a spreadsheet file, as sheets of cell texts.
#include "inti/src/boq/unggah.hpp"

#include <algorithm>

#include "inti/src/format/baca_unggahan.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

// The preview of a sheet carries this many rows; the checking step reads
// the whole sheet again.
constexpr std::size_t BARIS_PRATINJAU = 400;

LembarBaca lembar_dari_tabel(const json& args) {
  LembarBaca lembar;
  auto nama = args.find("nama_lembar");
  lembar.nama = nama != args.end() && nama->is_string() ? nama->get<std::string>() : "Tabel";
  for (const json& baris : args["tabel"]) {
    auto& b = lembar.baris.emplace_back();
    if (!baris.is_array()) continue;
    for (const json& sel : baris) b.push_back(sel.is_string() ? sel.get<std::string>() : std::string());
  }
  return lembar;
}

// Cells of a line split at runs of two or more plain spaces.
std::vector<std::string> pecah_spasi(std::string_view baris) {
  std::vector<std::string> sel;
  std::string_view t = pangkas(baris);
  std::size_t awal = 0, i = 0;
  while (i < t.size()) {
    if (t[i] == ' ' && i + 1 < t.size() && t[i + 1] == ' ') {
      sel.emplace_back(t.substr(awal, i - awal));
      while (i < t.size() && t[i] == ' ') ++i;
      awal = i;
    } else {
      ++i;
    }
  }
  sel.emplace_back(t.substr(awal));
  return sel;
}

std::vector<std::string> pecah_tab(std::string_view baris) {
  std::vector<std::string> sel;
  // Room for every cell at once: a row grown cell by cell was allocated
  // and moved three times over.
  sel.reserve(static_cast<std::size_t>(std::count(baris.begin(), baris.end(), '\t')) + 1);
  while (true) {
    std::size_t tab = baris.find('\t');
    sel.emplace_back(pangkas(baris.substr(0, tab)));
    if (tab == std::string_view::npos) break;
    baris.remove_prefix(tab + 1);
  }
  return sel;
}

}  // namespace

std::vector<std::vector<std::string>> baca_tabel_tempel(std::string_view teks, PemisahTempel pemisah) {
  std::vector<std::vector<std::string>> baris;
  if (pemisah == PemisahTempel::tab) {
    // A spreadsheet puts a cell of several lines between quotes when it
    // copies it: that cell stays one. Every other line is split at its tabs
    // as it stands, quotes included.
    for (std::string_view b : rekaman_csv(teks, '\t')) {
      while (b.ends_with('\r')) b.remove_suffix(1);
      if (pangkas(b).empty()) continue;
      baris.push_back(b.find('\n') != std::string_view::npos ? pecah_baris_csv(b, '\t') : pecah_tab(b));
    }
    return baris;
  }
  while (!teks.empty()) {
    std::size_t lf = teks.find('\n');
    std::string_view b = teks.substr(0, lf);
    teks.remove_prefix(lf == std::string_view::npos ? teks.size() : lf + 1);
    while (b.ends_with('\r')) b.remove_suffix(1);
    if (pangkas(b).empty()) continue;
    baris.push_back(pecah_spasi(b));
  }
  return baris;
}

namespace {

// The file's sheets: a PDF is read by the client, never here.
BacaanLembar baca_berkas_boq(Bantu<std::string> isi, const json& args) {
  if (isi && isi->starts_with("%PDF"))
    return galat_bantu(
        "Berkas PDF dibaca di layar impor (tombol PDF); bila PDF hasil pindai/foto, tempel tabelnya.");
  return baca_lembar_unggahan(std::move(isi), args, false);
}

// The pasted text, read where it lies in the arguments (a megabyte for a
// large BoQ); none when it is not a text.
const std::string* teks_tempel(const json& args) {
  const json& t = anggota(args, "teks");
  return t.is_string() ? &t.get_ref<const std::string&>() : nullptr;
}

bool dari_tabel_atau_teks(const json& args) {
  return (args.is_object() && args.contains("tabel") && args["tabel"].is_array()) || teks_tempel(args);
}

}  // namespace

Bantu<std::vector<LembarBaca>> baca_unggahan_boq(const json& args) {
  if (args.is_object() && args.contains("tabel") && args["tabel"].is_array()) {
    if (args["tabel"].empty()) return galat_bantu("Tabel kosong.");
    std::vector<LembarBaca> lembar;
    lembar.push_back(lembar_dari_tabel(args));
    return lembar;
  }
  if (const std::string* teks = teks_tempel(args)) {
    auto pemisah = teks->find('\t') != std::string::npos ? PemisahTempel::tab : PemisahTempel::spasi;
    auto baris = baca_tabel_tempel(*teks, pemisah);
    if (baris.empty()) return galat_bantu("Teks yang ditempel kosong.");
    // Moved in: a list written out in braces is copied from, every cell.
    std::vector<LembarBaca> lembar;
    lembar.push_back({"Tempelan", std::move(baris)});
    return lembar;
  }
  if (auto* siap = ambil_titipan<BacaanLembar>(args)) return std::move(*siap);
  return baca_berkas_boq(isi_unggahan(args), args);
}

Titipan titip_unggahan_boq(json& args) {
  if (dari_tabel_atau_teks(args)) return {};
  auto bita = ambil_isi_unggahan(args);
  return Titipan::simpan(baca_berkas_boq(std::move(bita), args), args);
}

HasilTeks rab_impor_baca(Db& db, const json& args) {
  auto proyek = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(baca_proyek(db, proyek));
  return ringkas_lembar(COBA(baca_unggahan_boq(args)), BARIS_PRATINJAU);
}

}  // namespace kestrova
