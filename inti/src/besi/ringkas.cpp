// The rebar summary of a project: its diameters, versions and settings,
// each work item's takeoff in the version on screen against the steel the
// estimate asks for, and per diameter the stock bars to buy when the pieces
// of every item are cut from one pool.
#include <cmath>

#include "inti/src/bahan/induk.hpp"
#include "inti/src/besi/besi.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/penulis_json.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/rab/rab.hpp"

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
  // The plan of the one item whose pieces the pool holds, while there is
  // one: the same pieces in the same order, so the pooled plan is its own.
  const HasilPotong* rencana_satu = nullptr;
  int pemilik = 0;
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
      r = k.pemilik == 1 && k.rencana_satu ? *k.rencana_satu : COBA(rencana_varian(k.potongan, v->second, n));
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

Bantu<size_t> kerja_besi_ringkas(Db& db, const json& args) {
  // What the summary holds grows with its cut list, each line's pieces
  // and its row of the reply, more than with the estimate beside it:
  // bench_ukuran_nyata kerja held 106 / 506 MiB at 10,000 / 50,000 items
  // of 10 lines each. A base, the light estimate's share an item and
  // 1.25 times the rest a line (1.36 times the held at both sizes). The
  // largest version's lines, whichever one the read picks.
  constexpr size_t DASAR = size_t{8} << 20, PER_ITEM = 1152, PER_BARIS = 1312;
  const std::string proyek_id = teks_opsional(args, "proyek_id").value_or("");
  const int64_t item = std::max<int64_t>(0, COBA(perkiraan_jumlah_item(db, proyek_id)));
  const int64_t baris = COBA(db.nilai<int64_t>("SELECT COALESCE(MAX(n), 0) FROM (SELECT COUNT(*) AS n FROM besi_potong p "
                                      "JOIN besi_versi v ON v.id = p.versi_id WHERE v.proyek_id = ?1 "
                                      "GROUP BY p.versi_id)",
                                      proyek_id))
                            .value_or(0);
  return DASAR + static_cast<size_t>(item) * PER_ITEM + static_cast<size_t>(std::max<int64_t>(0, baris)) * PER_BARIS;
}

HasilTeks besi_ringkas_teks(Db& db, const json& args) {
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

  // Read once for the weights and for the summary's own figures.
  DasarBeratBesi dasar{.varian = peta,
                       .sisa_potong = COBA(baca_sisa_potong(db, proyek_id)),
                       .lewatan_d = COBA(baca_lewatan_d(db, proyek_id)),
                       .rab = COBA(kebutuhan_besi(db, proyek_id))};
  const double s = dasar.sisa_potong;
  const double n = dasar.lewatan_d;
  const KebutuhanBesi& rab_besi = dasar.rab;
  const RabRingan rab = COBA(hitung_rab_ringan(db, proyek_id));

  PetaBeratBesi berat;
  if (pilih) {
    auto pemilik = COBA(db.nilai<std::string>("SELECT proyek_id FROM besi_versi WHERE id = ?1", *pilih));
    if (!pemilik || *pemilik != proyek_id) return std::unexpected("Versi rincian besi bukan milik proyek ini.");
    berat = COBA(hitung_berat_besi(db, dasar, *pilih, true));
  }
  const std::string sidik_kosong = hex16(siphash13(""));

  // The items the summary lists, with their estimate steel and net weight:
  // the project's totals come before the items in the reply.
  struct Baris {
    const BagianRabRingan* bagian;
    const ItemRabRingan* item;
    const std::map<std::string, double>* rab;  // none without estimate steel
    const BeratBesiItem* berat;                // none without rows in the version
    double rab_kg = 0, kg_bersih = 0;
  };
  std::vector<Baris> baris;
  double total_rab = 0, total_bersih = 0;
  size_t panjang_teks = 4096;  // a generous guess of the reply's length
  for (const auto& b : rab.bagian)
    for (const auto& it : b.item) {
      auto kb = rab_besi.find(it.id);
      auto bb = berat.find(it.id);
      if (kb == rab_besi.end() && bb == berat.end()) continue;
      Baris r{&b, &it, kb == rab_besi.end() ? nullptr : &kb->second, bb == berat.end() ? nullptr : &bb->second};
      if (r.rab)
        for (const auto& [_, kg] : *r.rab) r.rab_kg += kg;
      if (r.berat)
        for (const auto& [_, bv] : r.berat->per_varian) r.kg_bersih += bv.kg_bersih;
      total_rab += r.rab_kg;
      total_bersih += r.kg_bersih;
      panjang_teks += 1024 + it.uraian.size() * 2;
      if (r.berat) panjang_teks += r.berat->baris_teks.size();
      baris.push_back(r);
    }

  json versi_pilih = nullptr;
  for (const auto& v : versi)
    if (pilih && v["id"].is_string() && v["id"].get_ref<const std::string&>() == *pilih) versi_pilih = v;
  json jenis = json::array();
  for (const auto& j : JENIS_VERSI_BESI) jenis.push_back({{"kode", j.kode}, {"nama", j.nama}});
  auto berlaku = COBA(versi_besi_berlaku(db, proyek_id));

  // Written as it goes, members in the order the sorted tree holds them:
  // the cut-list lines (ten an item in a large project) are most of it.
  TeksJson keluar;
  keluar.isi.reserve(panjang_teks);
  PenulisJson w(keluar.isi);
  w.buka_objek();
  w.kunci("berlaku");
  if (berlaku) w.teks(*berlaku);
  else w.kosong();
  w.kunci("jenis_versi").nilai(jenis);
  w.kunci("kg_bersih").angka(total_bersih);
  w.kunci("lewatan_d").angka(n);
  w.kunci("pekerjaan").buka_larik();
  std::map<std::string, Kumpulan> kumpulan;
  for (const auto& r : baris) {
    const ItemRabRingan& it = *r.item;
    w.buka_objek();
    w.kunci("bagian").nilai(r.bagian->nama);
    w.kunci("cara").teks(r.berat ? r.berat->cara : std::string());
    w.kunci("item_id").teks(it.id);
    const double banding = (s / 100 + 1) * r.kg_bersih;
    w.kunci("kg_banding").angka(banding);
    w.kunci("kg_bersih").angka(r.kg_bersih);
    w.kunci("no").teks(it.no);
    w.kunci("per_varian").buka_larik();
    if (r.berat)
      for (const auto& [kode, bv] : r.berat->per_varian) {
        auto v = peta.find(kode);
        HasilPotong h;
        // The plan made with the weights, from the same diameters and lap.
        if (v != peta.end()) h = bv.rencana ? *bv.rencana : COBA(rencana_varian(bv.potongan, v->second, n));
        w.buka_objek();
        w.kunci("batang").angka(bv.batang);
        w.kunci("dipecah").bulat(h.dipecah);
        w.kunci("kg_beli").angka(bv.kg_beli);
        w.kunci("kg_bersih").angka(bv.kg_bersih);
        w.kunci("nama").teks(v != peta.end() ? v->second.nama : kode + " (tidak dikenal)");
        w.kunci("sambungan").bulat(h.sambungan);
        w.kunci("sisa_potong").atau_kosong(sisa_rencana(h));
        w.kunci("varian").teks(kode);
        w.tutup_objek();
        auto& k = kumpulan[kode];
        k.kg_bersih += bv.kg_bersih;
        k.kg_beli += bv.kg_beli;
        k.kg_tanpa_potong += bv.kg_tanpa_potong;
        if (!bv.potongan.empty()) {
          ++k.pemilik;
          k.rencana_satu = bv.rencana ? &*bv.rencana : nullptr;
        }
        k.potongan.insert(k.potongan.end(), bv.potongan.begin(), bv.potongan.end());
      }
    w.tutup_larik();
    w.kunci("persen").buka_larik();
    if (r.berat)
      for (const auto& [kode, p] : r.berat->persen) {
        w.buka_objek();
        w.kunci("persen").angka(p);
        w.kunci("varian").teks(kode);
        w.tutup_objek();
      }
    w.tutup_larik();
    w.kunci("potong").buka_larik();
    if (r.berat) w.sisipkan(r.berat->baris_teks);
    w.tutup_larik();
    w.kunci("rab_kg").angka(r.rab_kg);
    w.kunci("rab_per_induk").buka_larik();
    if (r.rab)
      for (const auto& [induk, kg] : *r.rab) {
        w.buka_objek();
        w.kunci("induk").teks(induk);
        w.kunci("kg").angka(kg);
        w.tutup_objek();
      }
    w.tutup_larik();
    w.kunci("satuan").teks(it.satuan);
    w.kunci("selisih_persen");
    if (r.rab_kg > 0 && r.kg_bersih > 0) w.angka((banding - r.rab_kg) / r.rab_kg * 100);
    else w.kosong();
    w.kunci("sidik").teks(!pilih    ? std::string_view()
                           : r.berat ? std::string_view(r.berat->sidik)
                                     : std::string_view(sidik_kosong));
    w.kunci("uraian").teks(it.uraian);
    w.kunci("vol_kontrak").angka(it.volume_kontrak());
    w.tutup_objek();
  }
  w.tutup_larik();
  w.kunci("per_diameter").nilai(COBA(ringkas_besi(kumpulan, peta, n)));
  w.kunci("rab_kg").angka(total_rab);
  w.kunci("sisa_potong").angka(s);
  w.kunci("varian").nilai(varian);
  w.kunci("versi").nilai(json(std::move(versi)));
  w.kunci("versi_pilih").nilai(versi_pilih);
  w.tutup_objek();
  return keluar;
}

HasilOperasi besi_ringkas(Db& db, const json& args) { return teks_ke_json<besi_ringkas_teks>(db, args); }

}  // namespace kestrova
