// Filling a project's price list with base prices estimated from the reference prices.
#include "inti/src/rab/otomatis.hpp"

#include <cmath>

#include "inti/src/lib/angka.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/pustaka/acuan.hpp"

namespace kestrova {

HasilOperasi harga_otomatis(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto proyek = COBA(baca_proyek(db, proyek_id));
  // The presence check must come first: reading a missing key of a const json with [] is
  // undefined. Text such as "true" leaves the flag off.
  const bool timpa = args.is_object() && args.contains("timpa") && args["timpa"].is_boolean() &&
                     args["timpa"].get<bool>();
  if (!ikk_proyek(proyek)) return galat_pesan("Pilih lokasi proyek (atau isi IKK) dulu di Info proyek.");

  auto baris = COBA(db.semua("SELECT kode, nama, satuan, harga, otomatis, sumber FROM harga WHERE proyek_id = ?1",
                             proyek.id));
  const std::string sekarang = waktu_teks();
  // One transaction holds every update: an error return before selesai drops the rows already
  // written.
  auto tx = COBA(Tx::mulai(db));
  int64_t diterapkan = 0, dilewati = 0, tanpa_acuan = 0;
  for (const auto& b : baris) {
    const std::string kode = teks_json(b["kode"]);
    const bool otomatis = b["otomatis"].is_number() && b["otomatis"].get<double>() != 0;
    // A price worked out in a lump-sum breakdown is the user's own figure.
    if (!otomatis && b["sumber"].is_string() && b["sumber"].get<std::string>() == "Rincian") {
      ++dilewati;
      continue;
    }
    auto p = harga_perkiraan(proyek, kode, b["nama"].is_string() ? b["nama"].get<std::string>() : "",
                             b["satuan"].is_string() ? b["satuan"].get<std::string>() : "");
    // Without an estimate the row keeps its price, even an automatic one.
    if (!p) {
      ++tanpa_acuan;
      continue;
    }
    const double tersimpan = b["harga"].is_number() ? b["harga"].get<double>() : 0;
    // Against an estimate of 167700, a stored 167700.4 is taken (0.4 apart) and 167701 is not. A
    // row taken here is marked automatic, so later runs rewrite it without timpa.
    if (otomatis || timpa || tersimpan == 0 || std::fabs(tersimpan - p->harga) <= 0.5) {
      PASTIKAN(db.ubah(
          "UPDATE harga SET harga = ?3, otomatis = 1, sumber = ?4, diubah = ?5 WHERE proyek_id = ?1 AND kode = ?2",
          proyek.id, kode, p->harga, p->label, sekarang));
      ++diterapkan;
    } else {
      ++dilewati;
    }
  }
  // Runs even when no row was changed.
  PASTIKAN(sentuh_proyek(db, proyek.id));
  PASTIKAN(tx.selesai());
  return json{{"diterapkan", diterapkan}, {"dilewati", dilewati}, {"tanpa_acuan", tanpa_acuan}};
}

}  // namespace kestrova
