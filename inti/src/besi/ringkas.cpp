// The rebar summary of a project: its diameters, versions and settings,
// each work item's takeoff in the version on screen against the steel the
// estimate asks for, and per diameter the stock bars to buy when the pieces
// of every item are cut from one pool.
#include <cmath>

#include "inti/src/besi/besi.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/rab/rab.hpp"
#include "inti/src/pengadaan/induk.hpp"

namespace kestrova {

namespace {

json opsional_json(std::optional<double> x) { return x ? angka_json(*x) : json(nullptr); }

// A given id as it came; else the newest draft, else the newest version in
// force, else the newest version.
std::optional<std::string> pilih_versi_besi(const std::optional<std::string>& dipilih, const std::vector<json>& versi) {
  if (dipilih) return dipilih;
  if (versi.empty()) return std::nullopt;
  const json* pilih = nullptr;
  for (std::string_view status : {"draf", "berlaku"}) {
    for (auto it = versi.rbegin(); it != versi.rend() && !pilih; ++it)
      if ((*it)["status"].is_string() && (*it)["status"].get_ref<const std::string&>() == status) pilih = &*it;
    if (pilih) break;
  }
  if (!pilih) pilih = &versi.back();
  if (!(*pilih)["id"].is_string()) return std::nullopt;
  return (*pilih)["id"].get<std::string>();
}

// What every item adds to one diameter of the project.
struct Kumpulan {
  double kg_bersih = 0, kg_beli = 0, kg_tanpa_potong = 0;
  std::vector<Potongan> potongan;
};

Bantu<json> ringkas_besi(const std::map<std::string, Kumpulan>& kumpulan, const std::map<std::string, VarianBesi>& peta,
                         double n) {
  json hasil = json::array();
  for (const auto& [kode, k] : kumpulan) {
    auto v = peta.find(kode);
    HasilPotong r;
    double w = 0, batang = 0;
    json panjang = nullptr;
    if (v != peta.end()) {
      w = berat_batang(v->second.ukuran, v->second.panjang);
      r = COBA(rencana_varian(k.potongan, v->second, n));
      batang = static_cast<double>(r.batang);
      if (w > 0) batang = std::ceil(k.kg_tanpa_potong / w + static_cast<double>(r.batang));
      panjang = angka_json(v->second.panjang);
    }
    hasil.push_back({{"varian", kode},
                     {"nama", v != peta.end() ? v->second.nama : kode},
                     {"berat_batang", angka_json(w)},
                     {"panjang", panjang},
                     {"kg_bersih", angka_json(k.kg_bersih)},
                     {"batang", angka_json(batang)},
                     {"kg_beli", angka_json(w * batang)},
                     {"kg_beli_per_pekerjaan", angka_json(k.kg_beli)},
                     {"sisa_potong", opsional_json(sisa_rencana(r))},
                     {"dari_potong", r.batang > 0},
                     {"sambungan", r.sambungan}});
  }
  return hasil;
}

}  // namespace

HasilOperasi besi_ringkas(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(susun_bahan_induk(db, proyek_id));
  auto daftar = COBA(daftar_varian_besi(db, proyek_id));
  std::map<std::string, VarianBesi> peta;
  json varian = json::array();
  for (const auto& v : daftar) {
    varian.push_back(objek_varian_besi(v));
    peta.emplace(v.kode, v);
  }
  std::vector<std::string> ids;
  {
    auto st = COBA(db.siapkan("SELECT id FROM besi_versi WHERE proyek_id = ?1 ORDER BY nomor"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) ids.push_back(st.kolom_teks(0));
  }
  auto versi = COBA(detail_versi_besi(db, ids));
  auto diminta = teks_opsional(args, "versi_id");
  if (diminta && diminta->empty()) diminta.reset();
  const auto pilih = pilih_versi_besi(diminta, versi);

  const double s = COBA(baca_sisa_potong(db, proyek_id));
  const double n = COBA(baca_lewatan_d(db, proyek_id));
  auto rab_besi = COBA(kebutuhan_besi(db, proyek_id));
  const RabRingan rab = COBA(hitung_rab_ringan(db, proyek_id));

  PetaBeratBesi berat;
  std::map<std::string, std::string> sidik_item;
  if (pilih) {
    auto pemilik = COBA(db.nilai<std::string>("SELECT proyek_id FROM besi_versi WHERE id = ?1", *pilih));
    if (!pemilik || *pemilik != proyek_id) return galat_pesan("Versi rincian besi bukan milik proyek ini.");
    berat = COBA(hitung_berat_besi(db, proyek_id, *pilih));
    sidik_item = COBA(sidik_versi_besi(db, *pilih));
  }
  const std::string sidik_kosong = hex16(siphash13(""));

  std::map<std::string, Kumpulan> kumpulan;
  json pekerjaan = json::array();
  double total_rab = 0, total_bersih = 0;
  for (const auto& b : rab.bagian) {
    for (const auto& it : b.item) {
      const std::string& item_id = it.id;
      auto kb = rab_besi.find(item_id);
      auto bb = berat.find(item_id);
      if (kb == rab_besi.end() && bb == berat.end()) continue;

      double rab_kg = 0;
      json per_induk = json::array();
      if (kb != rab_besi.end())
        for (const auto& [induk, kg] : kb->second) {
          rab_kg += kg;
          per_induk.push_back({{"induk", induk}, {"kg", angka_json(kg)}});
        }
      json persen = json::array(), potong = json::array(), per_varian = json::array();
      double kg_bersih = 0;
      std::string cara;
      if (bb != berat.end()) {
        const BeratBesiItem& item = bb->second;
        cara = item.cara;
        for (const auto& [kode, p] : item.persen) persen.push_back({{"varian", kode}, {"persen", angka_json(p)}});
        potong = item.baris;
        for (const auto& [kode, bv] : item.per_varian) {
          auto v = peta.find(kode);
          HasilPotong r;
          // The plan made with the weights, from the same diameters and lap.
          if (v != peta.end()) r = bv.rencana ? *bv.rencana : COBA(rencana_varian(bv.potongan, v->second, n));
          per_varian.push_back({{"varian", kode},
                                {"nama", v != peta.end() ? v->second.nama : kode + " (tidak dikenal)"},
                                {"kg_bersih", angka_json(bv.kg_bersih)},
                                {"kg_beli", angka_json(bv.kg_beli)},
                                {"batang", angka_json(bv.batang)},
                                {"sisa_potong", opsional_json(sisa_rencana(r))},
                                {"dipecah", r.dipecah},
                                {"sambungan", r.sambungan}});
          auto& k = kumpulan[kode];
          k.kg_bersih += bv.kg_bersih;
          k.kg_beli += bv.kg_beli;
          k.kg_tanpa_potong += bv.kg_tanpa_potong;
          k.potongan.insert(k.potongan.end(), bv.potongan.begin(), bv.potongan.end());
          kg_bersih += bv.kg_bersih;
        }
      }
      std::string sidik;
      if (pilih) {
        auto f = sidik_item.find(item_id);
        sidik = f == sidik_item.end() ? sidik_kosong : f->second;
      }
      const double banding = (s / 100 + 1) * kg_bersih;
      pekerjaan.push_back({{"sidik", sidik},
                           {"item_id", item_id},
                           {"no", it.no},
                           {"uraian", it.uraian},
                           {"satuan", it.satuan},
                           {"vol_kontrak", it.volume_kontrak()},
                           {"bagian", b.nama},
                           {"rab_kg", angka_json(rab_kg)},
                           {"rab_per_induk", std::move(per_induk)},
                           {"cara", cara},
                           {"persen", std::move(persen)},
                           {"potong", std::move(potong)},
                           {"per_varian", std::move(per_varian)},
                           {"kg_bersih", angka_json(kg_bersih)},
                           {"kg_banding", angka_json(banding)},
                           {"selisih_persen", rab_kg > 0 && kg_bersih > 0 ? angka_json((banding - rab_kg) / rab_kg * 100)
                                                                          : json(nullptr)}});
      total_rab += rab_kg;
      total_bersih += kg_bersih;
    }
  }

  json versi_pilih = nullptr;
  json daftar_versi = json::array();
  for (auto& v : versi) {
    if (pilih && v["id"].is_string() && v["id"].get_ref<const std::string&>() == *pilih) versi_pilih = v;
    daftar_versi.push_back(std::move(v));
  }
  json jenis = json::array();
  for (const auto& j : JENIS_VERSI_BESI) jenis.push_back({{"kode", j.kode}, {"nama", j.nama}});
  auto berlaku = COBA(versi_besi_berlaku(db, proyek_id));
  return json{{"varian", std::move(varian)},
              {"versi", std::move(daftar_versi)},
              {"versi_pilih", std::move(versi_pilih)},
              {"sisa_potong", angka_json(s)},
              {"lewatan_d", angka_json(n)},
              {"pekerjaan", std::move(pekerjaan)},
              {"per_diameter", COBA(ringkas_besi(kumpulan, peta, n))},
              {"rab_kg", angka_json(total_rab)},
              {"kg_bersih", angka_json(total_bersih)},
              {"berlaku", berlaku ? json(*berlaku) : json(nullptr)},
              {"jenis_versi", std::move(jenis)}};
}

}  // namespace kestrova
