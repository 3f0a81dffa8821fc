// The report payload of a project, gathered from the answers of the operations the screens use.
#include "inti/src/laporan/laporan.hpp"

#include "inti/src/rab/cari.hpp"
#include "inti/src/rab/perusahaan.hpp"
#include "inti/src/rincian/rincian.hpp"

namespace kestrova {

namespace {

// A key that is absent and an answer that is no object both give JSON null, not a failure: asking
// {"rab": 1} for "proyek" yields null.
json kunci_atau_null(const json& jawaban, const char* kunci) {
  if (!jawaban.is_object()) return nullptr;
  auto it = jawaban.find(kunci);
  return it == jawaban.end() ? json(nullptr) : *it;
}

}  // namespace

// "perusahaan" and "rincian" are read straight from `db`, so handing in other readers through
// `jalan` does not change them.
Bantu<json> bagian_laporan(Db& db, std::string_view proyek_id, std::string_view kunci,
                          const JalanLaporan& jalan) {
  const json arg = {{"proyek_id", proyek_id}};
  if (kunci == "perusahaan") return baca_perusahaan(db);
  // Unwrapped one level, so {"harga": X} lands in the payload as X; the two parts below keep their
  // whole answer.
  if (kunci == "harga") return kunci_atau_null(COBA(jalan.harga(db, arg)), "harga");
  if (kunci == "rincian") return hitung_rincian_harga(db, proyek_id);
  if (kunci == "kebutuhan") return jalan.kebutuhan(db, arg);
  if (kunci == "jadwal") return jalan.jadwal(db, arg);
  return galat_bantu("Bagian laporan tidak dikenal.");
}

HasilOperasi susun_laporan(Db& db, const json& args, const JalanLaporan& jalan) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  json buka = COBA(jalan.buka(db, json{{"id", proyek_id}}));

  json analisa = json::array();
  // Each analysis is moved into the array as it arrives; a failure ends the report before any part
  // is read.
  PASTIKAN(tiap_rinci_ahsp_dipakai(db, proyek_id, [&analisa](json a) -> Bantu<void> {
    analisa.push_back(std::move(a));
    return {};
  }));

  json hasil = json::object();
  // Each name is both selector and payload key, so a new one needs its branch in bagian_laporan or
  // the whole report fails.
  for (const char* kunci : {"perusahaan", "harga", "rincian", "kebutuhan", "jadwal"})
    hasil[kunci] = COBA(bagian_laporan(db, proyek_id, kunci, jalan));
  hasil["proyek"] = kunci_atau_null(buka, "proyek");
  hasil["rab"] = kunci_atau_null(buka, "rab");
  hasil["ikk_efektif"] = kunci_atau_null(buka, "ikk_efektif");
  hasil["analisa"] = std::move(analisa);
  return hasil;
}

}  // namespace kestrova
