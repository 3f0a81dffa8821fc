#include "inti/src/laporan/laporan.hpp"

#include "inti/src/analisa/analisa.hpp"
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
  json analisa = json::array();
  if (daftar.is_array())
    for (const auto& e : daftar) {
      if (!dipakai(e)) continue;
      json rinci = COBA(jalan(db, "ahsp.rinci", json{{"proyek_id", proyek_id}, {"kode", kunci_atau_null(e, "kode")}}));
      rinci["dipakai"] = e["dipakai"];
      analisa.push_back(std::move(rinci));
    }

  json perusahaan = COBA(baca_perusahaan(db));
  json harga = COBA(jalan(db, "harga.daftar", json{{"proyek_id", proyek_id}}));
  json rincian = COBA(hitung_rincian_harga(db, proyek_id));
  json kebutuhan = COBA(jalan(db, "kebutuhan", json{{"proyek_id", proyek_id}}));
  json jadwal = COBA(jalan(db, "jadwal", json{{"proyek_id", proyek_id}}));

  return json{{"perusahaan", perusahaan},
              {"proyek", kunci_atau_null(buka, "proyek")},
              {"rab", kunci_atau_null(buka, "rab")},
              {"ikk_efektif", kunci_atau_null(buka, "ikk_efektif")},
              {"analisa", analisa},
              {"harga", kunci_atau_null(harga, "harga")},
              {"rincian", rincian},
              {"kebutuhan", kebutuhan},
              {"jadwal", jadwal}};
}

}  // namespace kestrova
