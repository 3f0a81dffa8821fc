// One change order with its lines and its value against the contract.
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "inti/src/catatan/catatan.hpp"
#include "inti/src/cco/cco.hpp"
#include "inti/src/cco/dalam.hpp"
#include "inti/src/lib/penulis_json.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/rentang_baris.hpp"

namespace kestrova {

using namespace cco_dalam;

Bantu<StatusCco> cek_cco(Db& db, std::string_view id) {
  auto st = COBA(db.siapkan("SELECT proyek_id, status FROM cco WHERE id = ?1"));
  PASTIKAN(st.ikat(1, id));
  if (!COBA(st.langkah())) return galat_bantu("Usulan perubahan (CCO) tidak ditemukan.");
  return StatusCco{COBA(kolom_teks(st, 0)), COBA(kolom_teks(st, 1))};
}

Bantu<json> baris_isian_cco(const Pernyataan& st) {
  json keterangan = COBA(kolom_teks(st, 2));
  if (st.kolom_null(0)) {
    return json{{"baru", true},
                {"volume", angka_json(COBA(kolom_angka(st, 1)))},
                {"keterangan", std::move(keterangan)},
                {"bagian_id", COBA(kolom_teks_atau_null(st, 3))},
                {"bagian_baru", COBA(kolom_teks(st, 4))},
                {"uraian", COBA(kolom_teks(st, 5))},
                {"satuan", COBA(kolom_teks(st, 6))},
                {"hs", angka_json(COBA(kolom_angka(st, 7)))},
                {"asal_id", COBA(kolom_teks_atau_null(st, 8))},
                {"ahsp_kode", COBA(kolom_teks_atau_null(st, 9))}};
  }
  return json{{"item_id", COBA(kolom_teks(st, 0))},
              {"vol_baru", angka_json(COBA(kolom_angka(st, 1)))},
              {"keterangan", std::move(keterangan)}};
}

namespace {

// The order's own columns, as the view shows them.
Bantu<json> kepala_cco(Db& db, std::string_view id) {
  auto st = COBA(db.siapkan(
      "SELECT id, proyek_id, nomor, judul, alasan, status, waktu_tambah, addendum_nomor, addendum_tanggal, "
      "nilai_sebelum, nilai_sesudah, pembuat, dibuat, setuju_oleh, setuju_waktu, status_catatan, berlaku_waktu "
      "FROM cco WHERE id = ?1"));
  PASTIKAN(st.ikat(1, id));
  if (!COBA(st.langkah())) return galat_bantu("Usulan perubahan (CCO) tidak ditemukan.");
  const KolomBernama k(st);
  json o = json::object();
  for (const char* n : {"id", "proyek_id", "judul", "alasan", "status", "addendum_nomor", "addendum_tanggal",
                        "pembuat", "dibuat", "status_catatan"})
    o[n] = COBA(kolom_teks(st, k[n]));
  for (const char* n : {"nomor", "waktu_tambah"}) o[n] = COBA(kolom_bulat(st, k[n]));
  for (const char* n : {"setuju_oleh", "setuju_waktu", "berlaku_waktu"}) o[n] = COBA(kolom_teks_atau_null(st, k[n]));
  o["nilai_sebelum_simpan"] = COBA(kolom_angka_atau_null(st, k["nilai_sebelum"]));
  o["nilai_sesudah_simpan"] = COBA(kolom_angka_atau_null(st, k["nilai_sesudah"]));
  return o;
}

json nomor_atau_null(const std::unordered_map<std::string, std::string>& peta, const json& id) {
  auto it = peta.find(id.get_ref<const std::string&>());
  return it == peta.end() ? json(nullptr) : json(it->second);
}

// The description of an origin item outside the project's section map; a
// missing or unreadable row is no error.
json uraian_item_lain(Db& db, const std::string& id) {
  auto v = uraian_item(db, id);
  return v && *v ? json(**v) : json(nullptr);
}


// The lines' sums for the comparison.
struct Jumlah {
  double tambah = 0, kurang = 0;
  int64_t vol_lebih = 0;

  // One line counted; gives whether its volume moved by more than a tenth
  // (strictly, so that exactly 10 % stays unsignalled despite rounding in
  // the volumes). New work has no volume to move from.
  bool tambahkan(bool baru, double hs, double vol_lama, double vol_baru) {
    const double selisih = hs * (vol_baru - vol_lama);
    if (std::isfinite(selisih)) {
      if (selisih > 0) tambah += selisih;
      else kurang -= selisih;
    }
    const bool lebih = !baru && vol_lama > 0 && std::fabs((vol_baru - vol_lama) / vol_lama) > 0.100000001;
    if (lebih) ++vol_lebih;
    return lebih;
  }
};

// The positions of SQL_BARIS_CCO's columns, found once per statement.
struct KolomBarisCco {
  explicit KolomBarisCco(const Pernyataan& st) {
    const KolomBernama k(st);
    id = k["id"], item_id = k["item_id"], bagian_id = k["bagian_id"], bagian_baru = k["bagian_baru"];
    uraian = k["uraian"], satuan = k["satuan"], hs = k["hs"], vol_lama = k["vol_lama"], vol_baru = k["vol_baru"];
    asal_id = k["asal_id"], ahsp_kode = k["ahsp_kode"], keterangan = k["keterangan"];
    item_baru_id = k["item_baru_id"];
  }
  int id, item_id, bagian_id, bagian_baru, uraian, satuan, hs, vol_lama, vol_baru, asal_id, ahsp_kode, keterangan,
      item_baru_id;
};

// One row of SQL_BARIS_CCO as its line object, members in the sorted
// tree's order: its values (`baru`, `vol_lebih_10`, `nilai_lama`,
// `nilai_baru`, `selisih`), a contract item's unit, section and number as
// the estimate has them, an origin's number and description. The columns
// are read first, in the order whose first misfit names itself.
Bantu<void> tulis_baris_cco(Db& db, const Pernyataan& st, const KolomBarisCco& k, const ProyekCco& p,
                            PenulisJson& w, Jumlah& j, bool tulis = true) {
  if (!tulis) {
    // A line left out of the reply counts in the sums alone: only the
    // columns they take are read.
    const double hs = COBA(kolom_angka(st, k.hs)), vol_lama = COBA(kolom_angka(st, k.vol_lama)),
                 vol_baru = COBA(kolom_angka(st, k.vol_baru));
    j.tambahkan(st.kolom_null(k.item_id), hs, vol_lama, vol_baru);
    return {};
  }
  const std::string id = COBA(kolom_teks(st, k.id)), bagian_baru = COBA(kolom_teks(st, k.bagian_baru)),
                    uraian = COBA(kolom_teks(st, k.uraian)), satuan = COBA(kolom_teks(st, k.satuan)),
                    keterangan = COBA(kolom_teks(st, k.keterangan));
  const json item_id = COBA(kolom_teks_atau_null(st, k.item_id)),
             bagian_id = COBA(kolom_teks_atau_null(st, k.bagian_id)),
             asal_id = COBA(kolom_teks_atau_null(st, k.asal_id)),
             ahsp_kode = COBA(kolom_teks_atau_null(st, k.ahsp_kode)),
             item_baru_id = COBA(kolom_teks_atau_null(st, k.item_baru_id));
  const double hs = COBA(kolom_angka(st, k.hs));
  const double vol_lama = COBA(kolom_angka(st, k.vol_lama));
  const double vol_baru = COBA(kolom_angka(st, k.vol_baru));
  const bool baru = item_id.is_null();
  const bool lebih = j.tambahkan(baru, hs, vol_lama, vol_baru);
  const double selisih = hs * (vol_baru - vol_lama);
  const ItemProyek* item = nullptr;
  if (!baru)
    if (auto it = p.items.find(item_id.get_ref<const std::string&>()); it != p.items.end()) item = &it->second;

  w.buka_objek();
  w.kunci("ahsp_kode").nilai(ahsp_kode);
  w.kunci("asal_id").nilai(asal_id);
  if (!asal_id.is_null()) {
    const std::string& asal = asal_id.get_ref<const std::string&>();
    w.kunci("asal_no").nilai(nomor_atau_null(p.nomor, asal_id));
    auto it = p.items.find(asal);
    w.kunci("asal_uraian").nilai(it != p.items.end() ? json(it->second.uraian) : uraian_item_lain(db, asal));
  }
  if (item) w.kunci("bagian").teks(item->bagian);
  w.kunci("bagian_baru").teks(bagian_baru);
  w.kunci("bagian_id").nilai(bagian_id);
  w.kunci("baru").logika(baru);
  w.kunci("hs").angka(hs);
  const auto kini = baru ? p.kini.end() : p.kini.find(item_id.get_ref<const std::string&>());
  if (kini != p.kini.end()) w.kunci("hs_kini").angka(kini->second.first);
  w.kunci("id").teks(id);
  w.kunci("item_baru_id").nilai(item_baru_id);
  w.kunci("item_id").nilai(item_id);
  w.kunci("keterangan").teks(keterangan);
  w.kunci("nilai_baru").angka(vol_baru * hs);
  w.kunci("nilai_lama").angka(vol_lama * hs);
  if (!baru) w.kunci("no").nilai(nomor_atau_null(p.nomor, item_id));
  w.kunci("satuan").teks(item ? item->satuan : satuan);
  w.kunci("selisih").angka(selisih);
  w.kunci("uraian").teks(uraian);
  w.kunci("vol_baru").angka(vol_baru);
  w.kunci("vol_lama").angka(vol_lama);
  w.kunci("vol_lebih_10").logika(lebih);
  if (kini != p.kini.end()) w.kunci("volume_kini").angka(kini->second.second);
  w.tutup_objek();
  return {};
}

// The comparison of the order's lines with the contract.
json ringkas_cco(const StatusCco& cco, const json& kepala, const NilaiKontrak& nilai, const Jumlah& j) {
  const double f = 1 + nilai.ppn_persen / 100;
  double sebelum = nilai.total, sesudah = (j.tambah - j.kurang) * f + nilai.total;
  if (cco.status == "berlaku") {
    // In force: the values stored when it was applied, whatever came after.
    auto angka = [&](const char* k) {
      auto it = kepala.find(k);
      return it != kepala.end() && it->is_number() ? it->get<double>() : 0.0;
    };
    sebelum = angka("nilai_sebelum_simpan");
    sesudah = angka("nilai_sesudah_simpan");
  }
  const double awal = nilai.nilai_awal;
  const double persen = awal > 0 ? (sesudah - awal) / awal * 100 : 0;
  return json{{"nilai_sebelum", angka_json(sebelum)},
              {"tambah", angka_json(j.tambah * f)},
              {"kurang", angka_json(j.kurang * f)},
              {"nilai_sesudah", angka_json(sesudah)},
              {"kontrak_awal", angka_json(awal)},
              {"persen_dari_awal", angka_json(persen)},
              {"perubahan_mutlak", angka_json((j.tambah + j.kurang) * f)},
              {"lebih_10", persen > 10.000000001},
              {"item_vol_lebih_10", j.vol_lebih},
              {"ppn_persen", angka_json(nilai.ppn_persen)},
              {"sub_sekarang", angka_json(nilai.sub)}};
}

}  // namespace

namespace cco_dalam {

Bantu<ProyekCco> baca_proyek_cco(Db& db, std::string_view proyek_id, bool dengan_kini,
                                 const std::unordered_set<std::string>* hanya) {
  // One estimate serves both the contract value and the item numbers; the
  // light one, as no item's tree is needed.
  const Bantu<RabRingan> rab = hitung_rab_ringan(db, proyek_id, dengan_kini ? hanya : nullptr);
  ProyekCco p;
  p.nilai = COBA(nilai_kontrak(db, proyek_id, rab));
  if (dengan_kini) {
    // The items as the light estimate read them from the same rows: no
    // second walk over every item.
    for (const auto& b : rab->bagian) {
      p.bagian.push_back(json{{"id", b.id}, {"nama", b.nama}, {"no", b.no}});
      const std::string bagian = b.nama.is_string() ? b.nama.get<std::string>() : std::string();
      for (const auto& it : b.item) {
        if (hanya && !hanya->contains(it.id)) continue;
        p.items.emplace(it.id, ItemProyek{it.satuan, bagian, it.uraian});
        p.nomor.emplace(it.id, it.no);
        p.kini.emplace(it.id, std::pair{it.hs, it.volume});
      }
    }
    return p;
  }
  auto st = COBA(db.siapkan(
      "SELECT i.id, i.satuan, b.nama, i.uraian FROM item i JOIN bagian b ON b.id = i.bagian_id "
      "WHERE i.proyek_id = ?1"));
  PASTIKAN(st.ikat(1, proyek_id));
  while (COBA(st.langkah()))
    p.items.emplace(st.kolom_teks(0), ItemProyek{st.kolom_teks(1), st.kolom_teks(2), st.kolom_teks(3)});
  for (const auto& b : rab->bagian)
    for (const auto& it : b.item) p.nomor.emplace(it.id, it.no);
  return p;
}

// With `rentang` only those lines are written (the comparison still sums
// them all), the sections before them as `bagian_proyek`, their count after
// them as `baris_jumlah` and the revision they were read at as
// `baris_revisi`.
Bantu<void> tulis_pandangan_cco(Db& db, const StatusCco& cco, std::string_view id, const ProyekCco& p,
                                PenulisJson& w, const std::optional<RentangBaris>& rentang = std::nullopt) {
  json o = COBA(kepala_cco(db, id));
  const int64_t revisi = rentang ? COBA(revisi_proyek(db, cco.proyek_id)) : 0;
  auto st = COBA(db.siapkan(SQL_BARIS_CCO));
  PASTIKAN(st.ikat(1, id));
  const KolomBarisCco kolom(st);
  Jumlah jumlah;
  bool baris_ditulis = false, ringkas_ditulis = false;
  auto tulis_baris = [&]() -> Bantu<void> {
    baris_ditulis = true;
    if (rentang) w.kunci("bagian_proyek").nilai(p.bagian);
    w.kunci("baris").buka_larik();
    int64_t n = 0;
    for (; COBA(st.langkah()); ++n) {
      const bool tulis = !rentang || (size_t(n) >= rentang->dari && size_t(n) < rentang->sampai);
      PASTIKAN(tulis_baris_cco(db, st, kolom, p, w, jumlah, tulis));
    }
    w.tutup_larik();
    if (rentang) {
      w.kunci("baris_jumlah").bulat(n);
      w.kunci("baris_revisi").bulat(revisi);
    }
    return {};
  };
  auto tulis_ringkas = [&] {
    ringkas_ditulis = true;
    w.kunci("ringkas").nilai(ringkas_cco(cco, o, p.nilai, jumlah));
  };
  // The order's members in the sorted tree's order, the lines and the
  // comparison written at their places.
  w.buka_objek();
  for (auto it = o.begin(); it != o.end(); ++it) {
    if (!baris_ditulis && it.key() > "baris") PASTIKAN(tulis_baris());
    if (!ringkas_ditulis && it.key() > "ringkas") tulis_ringkas();
    w.kunci(it.key()).nilai(*it);
  }
  if (!baris_ditulis) PASTIKAN(tulis_baris());
  if (!ringkas_ditulis) tulis_ringkas();
  w.tutup_objek();
  return {};
}

Bantu<json> pandangan_cco(Db& db, const StatusCco& cco, std::string_view id, const ProyekCco& p) {
  TeksJson t;
  PenulisJson w(t.isi);
  PASTIKAN(tulis_pandangan_cco(db, cco, id, p, w));
  return jawaban_json(NilaiJawaban(std::move(t)));
}

}  // namespace cco_dalam

HasilTeks cco_baca_teks(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "CCO"));
  const auto rentang = COBA(rentang_baris(args, "baris"));
  auto cco = COBA(cek_cco(db, id));
  // A part of the lines needs only its own items and origins.
  std::optional<std::unordered_set<std::string>> perlu;
  if (rentang) {
    perlu.emplace();
    auto st = COBA(db.siapkan("SELECT item_id, asal_id FROM cco_item WHERE cco_id = ?1 ORDER BY urut LIMIT ?2 OFFSET ?3"));
    PASTIKAN(st.ikat(1, id));
    const size_t batas = rentang->sampai - std::min(rentang->sampai, rentang->dari);
    PASTIKAN(st.ikat(2, batas > size_t(INT64_MAX) ? int64_t(-1) : int64_t(batas)));
    PASTIKAN(st.ikat(3, int64_t(std::min(rentang->dari, size_t(INT64_MAX)))));
    while (COBA(st.langkah()))
      for (int i : {0, 1})
        if (!st.kolom_null(i)) perlu->emplace(st.kolom_teks_lihat(i));
  }
  auto proyek = COBA(baca_proyek_cco(db, cco.proyek_id, rentang.has_value(), perlu ? &*perlu : nullptr));
  TeksJson keluar;
  PenulisJson w(keluar.isi);
  PASTIKAN(tulis_pandangan_cco(db, cco, id, proyek, w, rentang));
  return keluar;
}

HasilOperasi cco_baca(Db& db, const json& args) { return teks_ke_json<cco_baca_teks>(db, args); }

}  // namespace kestrova
