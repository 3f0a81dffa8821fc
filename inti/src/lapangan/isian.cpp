// What the report form needs in one call, and the project's workers.
#include <string>

#include "inti/src/lapangan/dalam.hpp"
#include "inti/src/lapangan/lapangan.hpp"
#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/rab/rab.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

const json CUACA = {"cerah", "mendung", "hujan"};

double angka_atau(const json& o, const char* kunci, double atau) {
  auto it = o.find(kunci);
  return it != o.end() && it->is_number() ? it->get<double>() : atau;
}

// Names of the project's equipment in use, as the form suggests them.
Bantu<json> daftar_alat_aktif(Db& db, std::string_view proyek_id) {
  auto st = COBA(db.siapkan("SELECT nama FROM alat WHERE proyek_id = ?1 AND aktif = 1 ORDER BY nama"));
  PASTIKAN(st.ikat(1, proyek_id));
  json d = json::array();
  while (COBA(st.langkah())) d.push_back(st.kolom_teks(0));
  return d;
}

// Attendance of the caller's latest report that still counts.
Bantu<json> absen_terakhir(Db& db, std::string_view proyek_id, std::string_view oleh_id) {
  auto lap = COBA(db.nilai<std::string>(
      "SELECT id FROM lap_harian WHERE proyek_id = ?1 AND pembuat_id = ?2 AND status <> 'ditolak' "
      "ORDER BY tanggal DESC, dibuat DESC LIMIT 1",
      proyek_id, oleh_id));
  if (!lap) return json::array();
  return db.semua("SELECT tukang_id, hadir FROM lap_absen WHERE lap_id = ?1", *lap);
}

}  // namespace

Bantu<json> daftar_tukang(Db& db, std::string_view proyek_id) {
  auto st = COBA(db.siapkan(
      "SELECT id, nama, keahlian, aktif FROM tukang WHERE proyek_id = ?1 ORDER BY aktif DESC, keahlian, nama"));
  PASTIKAN(st.ikat(1, proyek_id));
  json d = json::array();
  while (COBA(st.langkah()))
    d.push_back({{"id", st.kolom_teks(0)},
                 {"nama", st.kolom_teks(1)},
                 {"keahlian", st.kolom_teks(2)},
                 {"aktif", st.kolom_int(3) == 1}});
  return d;
}

Bantu<std::string> simpan_tukang(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto nama = COBA(teks_wajib(args, "nama", "Nama"));
  auto keahlian = std::string(pangkas(teks_opsional(args, "keahlian").value_or("Pekerja")));
  auto id = teks_opsional(args, "id").value_or("");
  if (id.empty()) id = uuid_v4();
  if (!id_sah(id)) return galat_bantu("Nomor tukang tidak valid.");
  bool aktif = true;
  if (auto it = args.find("aktif"); it != args.end() && it->is_boolean()) aktif = it->get<bool>();

  auto milik = COBA(db.nilai<std::string>("SELECT proyek_id FROM tukang WHERE id = ?1", id));
  if (milik && *milik != proyek_id) return galat_bantu("Data tukang tidak cocok dengan proyeknya.");
  PASTIKAN(db.ubah(
      "INSERT INTO tukang(id, proyek_id, nama, keahlian, aktif, dibuat) VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
      "ON CONFLICT(id) DO UPDATE SET nama = excluded.nama, keahlian = excluded.keahlian, aktif = excluded.aktif",
      id, proyek_id, nama, keahlian, aktif ? 1 : 0, waktu_teks()));
  return id;
}

HasilOperasi lapangan_tukang_simpan(Db& db, const json& args) {
  auto tx = COBA(Tx::mulai(db));
  auto id = COBA(simpan_tukang(db, args));
  PASTIKAN(tx.selesai());
  return json{{"id", id}};
}

HasilOperasi lapangan_ringkas(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto mulai = COBA(mulai_lapangan(db, proyek_id));
  auto oleh_id = teks_opsional(args, "_oleh_id").value_or("");
  auto terpasang = COBA(volume_terpasang(db, proyek_id));
  auto rab = COBA(hitung_rab(db, proyek_id));

  json bagian = json::array();
  for (const auto& b : rab.value("bagian", json::array())) {
    json item = json::array();
    for (const auto& i : b.value("item", json::array())) {
      std::string id = i.value("id", "");
      auto it = terpasang.find(id);
      item.push_back({{"id", id},
                      {"no", i.value("no", json())},
                      {"uraian", i.value("uraian", json())},
                      {"satuan", i.value("satuan", json())},
                      {"vol_kontrak", angka_atau(i, "vol_kontrak", angka_atau(i, "volume", 0))},
                      {"terpasang", it == terpasang.end() ? 0.0 : it->second.first},
                      {"diajukan", it == terpasang.end() ? 0.0 : it->second.second}});
    }
    bagian.push_back({{"no", b.value("no", json())}, {"nama", b.value("nama", json())}, {"item", std::move(item)}});
  }
  return json{{"mulai", tanggal_dari_hari(mulai.mulai)},
              {"waktu_hari", mulai.waktu_hari},
              {"bagian", std::move(bagian)},
              {"tukang", COBA(daftar_tukang(db, proyek_id))},
              {"absen_akhir", COBA(absen_terakhir(db, proyek_id, oleh_id))},
              {"keahlian", lapangan_dalam::daftar_keahlian()},
              {"cuaca", CUACA},
              {"alat", COBA(daftar_alat_aktif(db, proyek_id))}};
}

}  // namespace kestrova
