#include "inti/src/laporan/laporan.hpp"

#include "inti/src/analisa/analisa.hpp"
#include "inti/src/lib/rab/cari.hpp"
#include "inti/src/lib/rab/perusahaan.hpp"
#include "inti/src/rincian/rincian.hpp"

namespace kestrova {

namespace {

json kunci_atau_null(const json& jawaban, const char* kunci) {
  if (!jawaban.is_object()) return nullptr;
  auto it = jawaban.find(kunci);
  return it == jawaban.end() ? json(nullptr) : *it;
}

bool dipakai(const json& entri) {
  if (!entri.is_object()) return false;
  auto it = entri.find("dipakai");
  if (it == entri.end()) return false;
  if (it->is_number_unsigned()) return it->get<uint64_t>() > 0;
  return it->is_number_integer() && it->get<int64_t>() > 0;
}

}  // namespace

HasilOperasi susun_laporan(Db& db, const json& args, JalanOperasi jalan) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  json buka = COBA(jalan(db, "proyek.buka", json{{"id", proyek_id}}));

  json daftar = COBA(analisa_daftar(db, json{{"proyek_id", proyek_id}}));
  // The used analyses' details are read together: one detail query per
  // analysis made the report of a large estimate take seconds.
  std::vector<std::string> kode;
  std::vector<json> pakai;
  if (daftar.is_array())
    for (const auto& e : daftar) {
      if (!dipakai(e)) continue;
      const json k = kunci_atau_null(e, "kode");
      if (!k.is_string()) return galat_pesan("Kode AHSP wajib diisi.");
      kode.push_back(k.get<std::string>());
      pakai.push_back(e["dipakai"]);
    }
  json analisa = COBA(rinci_ahsp_semua(db, proyek_id, kode));
  for (std::size_t i = 0; i < analisa.size() && i < pakai.size(); ++i) analisa[i]["dipakai"] = pakai[i];

  json perusahaan = COBA(baca_perusahaan(db));
  json harga = COBA(jalan(db, "harga.daftar", json{{"proyek_id", proyek_id}}));
  json rincian = COBA(hitung_rincian_harga(db, proyek_id));
  json kebutuhan = COBA(jalan(db, "kebutuhan", json{{"proyek_id", proyek_id}}));
  json jadwal = COBA(jalan(db, "jadwal", json{{"proyek_id", proyek_id}}));

  json hasil = json::object();
  hasil["perusahaan"] = std::move(perusahaan);
  hasil["proyek"] = kunci_atau_null(buka, "proyek");
  hasil["rab"] = kunci_atau_null(buka, "rab");
  hasil["ikk_efektif"] = kunci_atau_null(buka, "ikk_efektif");
  hasil["analisa"] = std::move(analisa);
  hasil["harga"] = kunci_atau_null(harga, "harga");
  hasil["rincian"] = std::move(rincian);
  hasil["kebutuhan"] = std::move(kebutuhan);
  hasil["jadwal"] = std::move(jadwal);
  return hasil;
}

}  // namespace kestrova
