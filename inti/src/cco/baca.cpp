// One change order with its lines and its value against the contract.
#include <string>
#include <unordered_map>

#include "inti/src/catatan/catatan.hpp"
#include "inti/src/cco/cco.hpp"
#include "inti/src/cco/dalam.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/lib/rab/rab.hpp"

namespace kestrova {

using namespace cco_dalam;

Bantu<StatusCco> cek_cco(Db& db, std::string_view id) {
  auto st = COBA(db.siapkan("SELECT proyek_id, status FROM cco WHERE id = ?1"));
  PASTIKAN(st.ikat(1, id));
  if (!COBA(st.langkah())) return galat_bantu("Usulan perubahan (CCO) tidak ditemukan.");
  return StatusCco{COBA(kolom_teks(st, 0)), COBA(kolom_teks(st, 1))};
}

Bantu<json> hitung_baris_cco(const Pernyataan& st) {
  json b = json::object();
  for (int i : {0, 3, 4, 5, 11}) b[st.nama_kolom(i)] = COBA(kolom_teks(st, i));
  for (int i : {1, 2, 9, 10, 12}) b[st.nama_kolom(i)] = COBA(kolom_teks_atau_null(st, i));
  const double hs = COBA(kolom_angka(st, 6));
  const double vol_lama = COBA(kolom_angka(st, 7));
  const double vol_baru = COBA(kolom_angka(st, 8));
  b["hs"] = angka_json(hs);
  b["vol_lama"] = angka_json(vol_lama);
  b["vol_baru"] = angka_json(vol_baru);
  const bool baru = b["item_id"].is_null();
  b["baru"] = baru;
  // Strictly more than a tenth, so that exactly 10 % stays unsignalled
  // despite rounding in the volumes.
  b["vol_lebih_10"] = !baru && vol_lama > 0 && std::fabs((vol_baru - vol_lama) / vol_lama) > 0.100000001;
  b["nilai_lama"] = angka_json(vol_lama * hs);
  b["nilai_baru"] = angka_json(vol_baru * hs);
  b["selisih"] = angka_json(hs * (vol_baru - vol_lama));
  return b;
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
  json o = json::object();
  for (int i : {0, 1, 3, 4, 5, 7, 8, 11, 12, 15}) o[st.nama_kolom(i)] = COBA(kolom_teks(st, i));
  for (int i : {2, 6}) o[st.nama_kolom(i)] = COBA(kolom_bulat(st, i));
  for (int i : {13, 14, 16}) o[st.nama_kolom(i)] = COBA(kolom_teks_atau_null(st, i));
  o["nilai_sebelum_simpan"] = COBA(kolom_angka_atau_null(st, 9));
  o["nilai_sesudah_simpan"] = COBA(kolom_angka_atau_null(st, 10));
  return o;
}

// The array member `kunci` of an object, read in place (json::value would
// copy the whole estimate).
const json& daftar_anggota(const json& o, const char* kunci) {
  static const json KOSONG = json::array();
  if (!o.is_object()) return KOSONG;
  auto it = o.find(kunci);
  return it != o.end() && it->is_array() ? *it : KOSONG;
}

// Item id → its number in the estimate ("II.3").
std::unordered_map<std::string, std::string> nomor_item(const json& rab) {
  std::unordered_map<std::string, std::string> peta;
  for (const auto& b : daftar_anggota(rab, "bagian"))
    for (const auto& it : daftar_anggota(b, "item")) {
      auto id = it.find("id"), no = it.find("no");
      if (id != it.end() && id->is_string() && no != it.end() && no->is_string())
        peta.emplace(id->get_ref<const std::string&>(), no->get_ref<const std::string&>());
    }
  return peta;
}

json nomor_atau_null(const std::unordered_map<std::string, std::string>& peta, const json& id) {
  auto it = peta.find(id.get<std::string>());
  return it == peta.end() ? json(nullptr) : json(it->second);
}

// The description of an origin item outside the project's section map; a
// missing or unreadable row is no error.
json uraian_item_lain(Db& db, const std::string& id) {
  auto v = uraian_item(db, id);
  return v && *v ? json(**v) : json(nullptr);
}

}  // namespace

namespace cco_dalam {

Bantu<ProyekCco> baca_proyek_cco(Db& db, std::string_view proyek_id) {
  // One estimate serves both the contract value and the item numbers.
  auto rab = hitung_rab(db, proyek_id);
  ProyekCco p;
  p.nilai = COBA(nilai_kontrak(db, proyek_id, rab));
  auto st = COBA(db.siapkan(
      "SELECT i.id, i.satuan, b.nama, i.uraian FROM item i JOIN bagian b ON b.id = i.bagian_id "
      "WHERE i.proyek_id = ?1"));
  PASTIKAN(st.ikat(1, proyek_id));
  while (COBA(st.langkah()))
    p.items.emplace(st.kolom_teks(0), ItemProyek{st.kolom_teks(1), st.kolom_teks(2), st.kolom_teks(3)});
  p.nomor = nomor_item(*rab);
  return p;
}

Bantu<json> pandangan_cco(Db& db, const StatusCco& cco, std::string_view id, const ProyekCco& p) {
  json o = COBA(kepala_cco(db, id));
  const auto& items = p.items;
  const auto& nomor = p.nomor;
  const auto& nilai = p.nilai;

  double tambah = 0, kurang = 0;
  int64_t vol_lebih = 0;
  json baris = json::array();
  auto st = COBA(db.siapkan(SQL_BARIS_CCO));
  PASTIKAN(st.ikat(1, id));
  while (COBA(st.langkah())) {
    json b = COBA(hitung_baris_cco(st));
    if (b["selisih"].is_number()) {
      double s = b["selisih"].get<double>();
      if (s > 0) tambah += s;
      else kurang -= s;
    }
    if (b["vol_lebih_10"].get<bool>()) ++vol_lebih;
    if (!b["item_id"].is_null()) {
      if (auto it = items.find(b["item_id"].get<std::string>()); it != items.end()) {
        b["satuan"] = it->second.satuan;
        b["bagian"] = it->second.bagian;
      }
      b["no"] = nomor_atau_null(nomor, b["item_id"]);
    }
    if (!b["asal_id"].is_null()) {
      const std::string asal = b["asal_id"].get<std::string>();
      b["asal_no"] = nomor_atau_null(nomor, b["asal_id"]);
      auto it = items.find(asal);
      b["asal_uraian"] = it != items.end() ? json(it->second.uraian) : uraian_item_lain(db, asal);
    }
    baris.push_back(std::move(b));
  }

  const double f = 1 + nilai.ppn_persen / 100;
  double sebelum = nilai.total, sesudah = (tambah - kurang) * f + nilai.total;
  if (cco.status == "berlaku") {
    // In force: the values stored when it was applied, whatever came after.
    auto angka = [&](const char* k) { return o[k].is_number() ? o[k].get<double>() : 0.0; };
    sebelum = angka("nilai_sebelum_simpan");
    sesudah = angka("nilai_sesudah_simpan");
  }
  const double awal = nilai.nilai_awal;
  const double persen = awal > 0 ? (sesudah - awal) / awal * 100 : 0;
  o["baris"] = std::move(baris);
  o["ringkas"] = json{{"nilai_sebelum", angka_json(sebelum)},
                      {"tambah", angka_json(tambah * f)},
                      {"kurang", angka_json(kurang * f)},
                      {"nilai_sesudah", angka_json(sesudah)},
                      {"kontrak_awal", angka_json(awal)},
                      {"persen_dari_awal", angka_json(persen)},
                      {"perubahan_mutlak", angka_json((tambah + kurang) * f)},
                      {"lebih_10", persen > 10.000000001},
                      {"item_vol_lebih_10", vol_lebih},
                      {"ppn_persen", angka_json(nilai.ppn_persen)},
                      {"sub_sekarang", angka_json(nilai.sub)}};
  return o;
}

}  // namespace cco_dalam

HasilOperasi cco_baca(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "CCO"));
  auto cco = COBA(cek_cco(db, id));
  auto proyek = COBA(baca_proyek_cco(db, cco.proyek_id));
  return pandangan_cco(db, cco, id, proyek);
}

}  // namespace kestrova
