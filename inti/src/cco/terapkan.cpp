// Applying an approved change order to the contract.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "inti/src/cco/cco.hpp"
#include "inti/src/cco/dalam.hpp"
#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/rap/rap.hpp"

namespace kestrova {

using namespace cco_dalam;

namespace {

Bantu<double> nilai_sekarang(Db& db, std::string_view proyek_id) {
  auto n = COBA(nilai_kontrak(db, proyek_id, baca_jumlah_rab(db, proyek_id)));
  return n.total;
}

// Where the new items of one application go, and the next free position in
// each section, so that a section is looked up once however many lines it
// receives.
struct Penempatan {
  std::string proyek_id;
  std::string waktu;
  std::unordered_map<std::string, std::string> bagian_baru;  // bagian_baru text → section id
  std::unordered_map<std::string, int64_t> urut_berikut;     // section id → next item position

  Bantu<std::string> bagian_untuk(Db& db, const std::optional<std::string>& bagian_id, const std::string& nama) {
    if (bagian_id) return *bagian_id;
    if (auto it = bagian_baru.find(nama); it != bagian_baru.end()) return it->second;
    // An existing section of that name, in any case of the letters A to Z.
    auto ada = COBA(db.nilai<std::string>("SELECT id FROM bagian WHERE proyek_id = ?1 AND lower(nama) = lower(?2)",
                                          proyek_id, nama));
    std::string id;
    if (ada) {
      id = *ada;
    } else {
      id = uuid_v4();
      auto urut = COBA(db.nilai<int64_t>("SELECT coalesce(max(urut),0) + 1 FROM bagian WHERE proyek_id = ?1",
                                         proyek_id));
      PASTIKAN(db.ubah("INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES (?1,?2,?3,?4,?5,?5)",
                       id, proyek_id, urut.value_or(1), nama, waktu));
      urut_berikut[id] = 1;
    }
    bagian_baru.emplace(nama, id);
    return id;
  }

  Bantu<int64_t> urut_untuk(Db& db, const std::string& bagian_id) {
    auto it = urut_berikut.find(bagian_id);
    if (it == urut_berikut.end()) {
      auto u = COBA(db.nilai<int64_t>(
          "SELECT coalesce(max(urut),0) + 1 FROM item WHERE proyek_id = ?1 AND bagian_id = ?2", proyek_id, bagian_id));
      it = urut_berikut.emplace(bagian_id, u.value_or(1)).first;
    }
    return it->second++;
  }
};

std::optional<std::string> teks_opsional_kolom(const Pernyataan& st, int i) {
  if (st.kolom_null(i)) return std::nullopt;
  return st.kolom_teks(i);
}

}  // namespace

Bantu<void> terapkan_cco(Db& db, std::string_view proyek_id, std::string_view cco_id) {
  const double sebelum = COBA(nilai_sekarang(db, proyek_id));
  Penempatan tempat{std::string(proyek_id), waktu_teks(), {}, {}};
  const std::string& waktu = tempat.waktu;

  // The contract volume of every item now, read once; each line names its
  // item once, and the map follows every change made here.
  std::unordered_map<std::string, double> vol_kontrak;
  {
    auto st = COBA(db.siapkan("SELECT id, coalesce(vol_kontrak, volume) FROM item WHERE proyek_id = ?1"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) vol_kontrak.emplace(st.kolom_teks(0), st.kolom_real(1));
  }

  // Every line first: the loop below writes to the table it comes from.
  struct Baris {
    std::string id;
    std::optional<std::string> item_id, bagian_id, asal_id, ahsp_kode;
    std::string bagian_baru, uraian, satuan;
    double hs = 0, vol_baru = 0;
  };
  std::vector<Baris> daftar;
  {
    auto st = COBA(db.siapkan(
        "SELECT id, item_id, bagian_id, bagian_baru, uraian, satuan, hs, vol_baru, asal_id, ahsp_kode "
        "FROM cco_item WHERE cco_id = ?1 ORDER BY urut"));
    PASTIKAN(st.ikat(1, cco_id));
    while (COBA(st.langkah())) {
      Baris b;
      b.id = COBA(kolom_teks(st, 0));
      b.item_id = teks_opsional_kolom(st, 1);
      b.bagian_id = teks_opsional_kolom(st, 2);
      b.bagian_baru = COBA(kolom_teks(st, 3));
      b.uraian = COBA(kolom_teks(st, 4));
      b.satuan = COBA(kolom_teks(st, 5));
      b.hs = COBA(kolom_angka(st, 6));
      b.vol_baru = COBA(kolom_angka(st, 7));
      b.asal_id = teks_opsional_kolom(st, 8);
      b.ahsp_kode = teks_opsional_kolom(st, 9);
      daftar.push_back(std::move(b));
    }
  }

  std::vector<VolumeAddendum> volume_rap;
  std::vector<std::string> item_rap;
  for (const auto& b : daftar) {
    if (b.item_id) {
      auto it = vol_kontrak.find(*b.item_id);
      if (it == vol_kontrak.end()) {
        auto v = COBA(db.nilai<double>("SELECT coalesce(vol_kontrak, volume) FROM item WHERE id = ?1", *b.item_id));
        if (!v) return galat_bantu(galat_tidak_ada("item " + *b.item_id + " tidak ada"));
        it = vol_kontrak.emplace(*b.item_id, *v).first;
      }
      // The line records the volume this addendum replaces, which another
      // addendum may have changed since the line was saved.
      PASTIKAN(db.ubah("UPDATE cco_item SET vol_lama = ?2 WHERE id = ?1", b.id, it->second));
      PASTIKAN(db.ubah("UPDATE item SET volume = ?2, vol_kontrak = ?2, diubah = ?3 WHERE id = ?1", *b.item_id,
                       b.vol_baru, waktu));
      volume_rap.push_back({*b.item_id, it->second, b.vol_baru});
      it->second = b.vol_baru;
      continue;
    }
    const std::string bagian = COBA(tempat.bagian_untuk(db, b.bagian_id, b.bagian_baru));
    const int64_t urut = COBA(tempat.urut_untuk(db, bagian));
    // Priced by hand unless an analysis names it; either way the contract
    // price is the line's, whatever the analysis gives later.
    const bool analisa = b.ahsp_kode.has_value();
    const std::optional<double> hs_manual = analisa ? std::nullopt : std::optional<double>(b.hs);
    const std::optional<std::string> jenis_biaya = analisa ? std::nullopt : std::optional<std::string>("lain");
    const std::string item_baru = uuid_v4();
    PASTIKAN(db.ubah(
        "INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, satuan, volume, hs_manual, jenis_biaya, "
        "hs_kontrak, vol_kontrak, asal_id, cco_id, dibuat, diubah) "
        "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?8,?12,?13,?14,?14)",
        item_baru, proyek_id, bagian, static_cast<double>(urut), b.ahsp_kode, b.uraian, b.satuan, b.vol_baru,
        hs_manual, jenis_biaya, b.hs, b.asal_id, cco_id, waktu));
    vol_kontrak.emplace(item_baru, b.vol_baru);
    item_rap.push_back(item_baru);
    PASTIKAN(db.ubah("UPDATE cco_item SET item_baru_id = ?2 WHERE id = ?1", b.id, item_baru));
  }

  PASTIKAN(rap_ikut_addendum(db, proyek_id, volume_rap, item_rap));

  auto tambah = COBA(db.nilai<int64_t>("SELECT waktu_tambah FROM cco WHERE id = ?1", cco_id));
  if (tambah.value_or(0) > 0) {
    // Other addenda may have lengthened the time since the order was saved.
    PASTIKAN(cek_waktu_kontrak(db, proyek_id, *tambah));
    PASTIKAN(db.ubah("UPDATE kontrak SET waktu_hari = coalesce(waktu_hari, 0) + ?2, diubah = ?3 WHERE proyek_id = ?1",
                     proyek_id, *tambah, waktu));
  }

  const double sesudah = COBA(nilai_sekarang(db, proyek_id));
  PASTIKAN(db.ubah("UPDATE cco SET nilai_sebelum = ?2, nilai_sesudah = ?3 WHERE id = ?1", cco_id, sebelum, sesudah));
  PASTIKAN(db.ubah("UPDATE proyek SET diubah = ?2 WHERE id = ?1", proyek_id, waktu));
  return {};
}

}  // namespace kestrova
