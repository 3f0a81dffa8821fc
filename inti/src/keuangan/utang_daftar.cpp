// The payables of a project in one answer: the bills with their payment
// state, what orders and rented units still have to be billed, the wages
// still owed, and what is open and overdue per partner.
#include "inti/src/kas/kas.hpp"
#include "inti/src/keuangan/alat.hpp"
#include "inti/src/keuangan/utang.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/upah/upah.hpp"

namespace kestrova {


HasilTeks utang_daftar_teks(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  // The payables first, in a text of their own: the summary that adds them
  // up comes before them in the reply.
  RingkasUtang ringkas;
  std::string utang;
  {
    PenulisJson w{utang};
    PASTIKAN(tulis_utang_proyek(db, proyek_id, w, ringkas));
  }

  json po = json::array();
  for (auto& h : COBA(hitung_po_proyek(db, proyek_id)))
    // Also an order whose bills exceed the goods kept, so that its row can
    // say so.
    if (angka_di(h, "usul_nilai") > 0.5 || angka_di(h, "lebih_tagih") > 0.5) po.push_back(std::move(h));

  std::string alat;
  {
    PenulisJson w{alat};
    PASTIKAN(tulis_alat_belum_ditagih(db, proyek_id, w));
  }

  json upah = COBA(utang_upah(db, proyek_id));

  TeksJson keluar;
  keluar.isi.reserve(utang.size() + alat.size() + 4096);
  PenulisJson w{keluar.isi};
  w.buka_objek();
  w.kunci("belum_ditagih_alat").mentah(alat);
  w.kunci("belum_ditagih_po").nilai(po);
  w.kunci("ringkas").buka_objek();
  w.kunci("lewat_tempo").angka(ringkas.lewat);
  w.kunci("per_rekanan").buka_larik();
  for (const auto& [nama, jumlah] : ringkas.per_rekanan) {
    w.buka_objek();
    w.kunci("nilai").angka(jumlah.first);
    w.kunci("rekanan").teks(nama);
    w.kunci("sisa").angka(jumlah.second);
    w.tutup_objek();
  }
  w.tutup_larik();
  w.kunci("sisa").angka(ringkas.sisa);
  w.tutup_objek();
  w.kunci("upah_belum_dibayar").nilai(upah);
  w.kunci("utang").mentah(utang);
  w.tutup_objek();
  return keluar;
}

HasilOperasi utang_daftar(Db& db, const json& args) { return teks_ke_json<utang_daftar_teks>(db, args); }

}  // namespace kestrova
