// The spreadsheet an import operation carries, read before its turn or by its handler.
#include "inti/src/format/baca_unggahan.hpp"

#include "inti/src/lib/penulis_json.hpp"

namespace kestrova {

BacaanLembar baca_lembar_unggahan(Bantu<std::string> bita, const json& args, bool isi_gabungan) {
  // A refusal leaves before the arguments are looked at, so the caller sees the upload's own
  // error.
  if (!bita) return std::unexpected(std::move(bita.error()));
  return baca_lembar(*bita, teks_opsional(args, "nama_file").value_or("x.xlsx"), isi_gabungan);
}

BacaanLembar lembar_unggahan(const json& args, bool isi_gabungan) {
  // The stored reading is moved out, so it serves one call. The type asked for must stay the one
  // titip_lembar_unggahan stores.
  if (auto* siap = ambil_titipan<BacaanLembar>(args)) return std::move(*siap);
  return baca_lembar_unggahan(isi_unggahan(args), args, isi_gabungan);
}

TeksJson ringkas_lembar(const std::vector<LembarBaca>& lembar, std::size_t batas) {
  std::string keluar;
  PenulisJson w(keluar);
  w.buka_larik();
  for (const auto& l : lembar) {
    w.buka_objek();
    w.kunci("baris").buka_larik();
    // With batas 20, a sheet of 500 rows sends 20 of them and a jumlah_baris of 500.
    for (std::size_t i = 0; i < l.baris.size() && i < batas; ++i) {
      w.buka_larik();
      for (const auto& sel : l.baris[i]) w.teks(sel);
      w.tutup_larik();
    }
    w.tutup_larik();
    w.kunci("jumlah_baris").bulat(static_cast<int64_t>(l.baris.size()));
    w.kunci("nama").teks(l.nama);
    w.tutup_objek();
  }
  w.tutup_larik();
  return TeksJson{std::move(keluar)};
}

Titipan titip_lembar_unggahan(json& args, bool isi_gabungan) {
  auto bita = ambil_isi_unggahan(args);
  BacaanLembar bacaan = baca_lembar_unggahan(std::move(bita), args, isi_gabungan);
  // A failed reading is stored too, so lembar_unggahan returns that refusal instead of reading
  // again.
  return Titipan::simpan(std::move(bacaan), args);
}

}  // namespace kestrova
