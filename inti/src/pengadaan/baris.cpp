// A material line a client sends, checked before it is stored: its material, key, purchase unit and diameter.
#include "inti/src/pengadaan/baris.hpp"

#include <cmath>

#include "inti/src/bahan/bahan.hpp"
#include "inti/src/bahan/induk.hpp"
#include "inti/src/lib/operasi.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/pustaka/cocok.hpp"

namespace kestrova {

Bantu<std::string> cocokkan_bahan(Db& db, std::string_view proyek_id, std::string_view kode, std::string_view nama,
                                  std::string_view satuan) {
  if (auto k = pangkas(kode); !k.empty()) return std::string(k);
  std::string ketemu;
  {
    auto st = COBA(db.siapkan(
        "SELECT kode, satuan FROM harga WHERE proyek_id = ?1 AND jenis = 'B' AND lower(trim(nama)) = ?2 ORDER BY kode"));
    PASTIKAN(st.ikat_semua(proyek_id, rapikan_teks(nama)));
    while (COBA(st.langkah())) {
      if (satuan_setara(st.kolom_teks_lihat(1), satuan)) {
        ketemu = st.kolom_teks(0);
        break;
      }
    }
  }
  if (ketemu.empty()) return ketemu;
  PASTIKAN(susun_bahan_induk(db, proyek_id));
  auto peta = COBA(faktor_bahan_induk(db, proyek_id));
  // A duplicate of its parent counts under the parent; a material that
  // converts (an aggregate bought by weight) keeps its own code.
  if (auto f = peta.find(ketemu); f != peta.end() && std::abs(f->second.faktor - 1) < 1e-12) return f->second.induk;
  return ketemu;
}

std::string kunci_baris(std::string_view kode, std::string_view nama, std::string_view satuan) {
  if (auto k = pangkas(kode); !k.empty()) return std::string(k);
  return "X-" + rapikan_teks(nama) + "|" + normalisasi_satuan(satuan);
}

Bantu<SatuanBeliBaris> cek_satuan_beli(Db& db, std::string_view proyek_id, std::string_view kunci,
                                       std::string_view satuan, const json& baris, double jumlah) {
  SatuanBeliBaris h;
  h.jumlah_beli = jumlah;
  auto id = baris.is_object() ? baris.find("satuan_beli_id") : baris.end();
  if (!baris.is_object() || id == baris.end() || !id->is_string() || id->get_ref<const std::string&>().empty()) {
    h.satuan_beli = std::string(satuan);
    h.jumlah = jumlah;
    return h;
  }
  const std::string& sb_id = id->get_ref<const std::string&>();
  auto st = COBA(db.siapkan("SELECT kunci, satuan, faktor FROM satuan_beli WHERE id = ?1 AND proyek_id = ?2"));
  PASTIKAN(st.ikat_semua(sb_id, proyek_id));
  if (!COBA(st.langkah())) return galat_bantu("Satuan beli tidak ditemukan.");
  std::string sb_kunci = st.kolom_teks(0);
  // A unit of one of the key's diameters fits a line keyed by the
  // undivided parent: the line then goes to that diameter.
  const bool cocok = sb_kunci == kunci || (kunci.find('#') == kunci.npos && sb_kunci.size() > kunci.size() &&
                                           sb_kunci.starts_with(kunci) && sb_kunci[kunci.size()] == '#');
  if (!cocok) return galat_bantu("Satuan beli tidak cocok dengan bahannya.");
  h.satuan_beli_id = sb_id;
  h.satuan_beli = st.kolom_teks(1);
  h.kunci = std::move(sb_kunci);
  h.faktor = st.kolom_real(2);
  h.jumlah = jumlah * h.faktor;
  return h;
}

Bantu<std::string> cek_diameter_baris(Db& db, std::string_view proyek_id, std::string_view kunci,
                                      std::string_view nama, const SatuanBeliBaris& beli) {
  std::string k = beli.kunci ? *beli.kunci : std::string(kunci);
  // "Kawat BWG #16" typed by hand is a free material, not a diameter.
  if (k.starts_with("X-")) return k;
  auto pagar = k.find('#');
  if (pagar == std::string::npos) {
    auto induk = COBA(induk_varian_besi(db, proyek_id));
    if (induk.contains(k))
      return galat_bantu(
          isi_pesan("\"{}\": pilih diameternya (mis. batang D16), agar stok per diameter tidak tercampur.", {std::string(nama)}));
    return k;
  }
  const std::string kode = k.substr(pagar + 1);
  auto n = COBA(db.nilai<int64_t>("SELECT count(*) FROM varian WHERE proyek_id = ?1 AND kode = ?2", proyek_id, kode));
  if (n.value_or(0) == 0) return galat_bantu(isi_pesan("Diameter {} tidak ada di proyek ini.", {kode}));
  return k;
}

}  // namespace kestrova
