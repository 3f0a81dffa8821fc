// The change orders of a contracted project, its contract value now against
// the initial one, its time, and what the addenda in force did to each item.
#include <string>

#include "inti/src/cco/cco.hpp"
#include "inti/src/cco/dalam.hpp"
#include "inti/src/lib/proyek_baca.hpp"

namespace kestrova {

using namespace cco_dalam;

HasilOperasi cco_daftar(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(wajib_tahap_kontrak(db, proyek_id));

  // Every view needs the same estimate, items and numbers: the project is
  // read once, not once per order.
  const auto proyek = COBA(baca_proyek_cco(db, proyek_id));
  json daftar = json::array();
  {
    auto st = COBA(db.siapkan("SELECT id, status FROM cco WHERE proyek_id = ?1 ORDER BY nomor"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) {
      const std::string id = COBA(kolom_teks(st, 0));
      StatusCco cco{proyek_id, COBA(kolom_teks(st, 1))};
      daftar.push_back(COBA(pandangan_cco(db, cco, id, proyek)));
    }
  }

  json waktu = nullptr;
  std::string mulai;
  {
    auto st = COBA(db.siapkan("SELECT waktu_hari, mulai FROM kontrak WHERE proyek_id = ?1"));
    PASTIKAN(st.ikat(1, proyek_id));
    if (!COBA(st.langkah())) return galat_bantu(galat_tidak_ada("kontrak proyek tidak ditemukan"));
    if (!st.kolom_null(0)) waktu = COBA(kolom_bulat(st, 0));
    if (!st.kolom_null(1)) mulai = COBA(kolom_teks(st, 1));
  }

  json riwayat = json::object();
  {
    auto st = COBA(db.siapkan(
        "SELECT ci.item_id, ci.item_baru_id, c.nomor, ci.vol_lama, ci.vol_baru FROM cco_item ci "
        "JOIN cco c ON c.id = ci.cco_id WHERE c.proyek_id = ?1 AND c.status = 'berlaku' ORDER BY c.nomor"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) {
      // New work is filed under the item its application created.
      std::string kunci;
      if (!st.kolom_null(0)) kunci = COBA(kolom_teks(st, 0));
      else if (!st.kolom_null(1)) kunci = COBA(kolom_teks(st, 1));
      riwayat[kunci].push_back(json{{"cco", COBA(kolom_bulat(st, 2))},
                                    {"vol_lama", angka_json(COBA(kolom_angka(st, 3)))},
                                    {"vol_baru", angka_json(COBA(kolom_angka(st, 4)))}});
    }
  }

  const NilaiKontrak& n = proyek.nilai;
  return json{{"cco", std::move(daftar)},
              {"nilai_kontrak", angka_json(n.total)},
              {"sub", angka_json(n.sub)},
              {"kontrak_awal", angka_json(n.nilai_awal)},
              {"persen_dari_awal", angka_json(n.nilai_awal > 0 ? (n.total - n.nilai_awal) / n.nilai_awal * 100 : 0)},
              {"waktu_hari", std::move(waktu)},
              {"mulai", std::move(mulai)},
              {"riwayat", std::move(riwayat)}};
}

}  // namespace kestrova
