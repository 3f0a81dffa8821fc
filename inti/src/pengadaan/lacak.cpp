// pengadaan.lacak: one work item's materials along the supply chain — the
// need of the estimate (or of the rebar takeoff), what the volume installed
// so far justifies, requested, ordered, received against those orders and
// used on the item — with the documents that moved them, oldest first.
// Checks no stage: it also answers before the contract is recorded.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "inti/src/bahan/induk.hpp"
#include "inti/src/besi/besi.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/pengadaan/pengadaan.hpp"
#include "inti/src/pengadaan/stok.hpp"

namespace kestrova {

namespace {

using PetaLacak = std::map<std::string, json>;  // key → material row, byte order

// Adds `jumlah` to one field of the key's row, making the row first with
// the line's name and unit when the key has none yet.
void baris_lacak_bahan(PetaLacak& peta, const std::string& kunci, const std::string& nama, const std::string& satuan,
                       const char* medan, double jumlah) {
  auto it = peta.find(kunci);
  if (it == peta.end())
    it = peta.emplace(kunci, json{{"kunci", kunci},
                                  {"nama", nama},
                                  {"satuan", satuan},
                                  {"kebutuhan", 0},
                                  {"wajar_terpasang", 0},
                                  {"diminta", 0},
                                  {"dipesan", 0},
                                  {"diterima", 0},
                                  {"terpakai", 0}})
             .first;
  json& x = it->second[medan];
  const double kini = x.is_number() ? x.get<double>() : 0;
  x = angka_json(kini + jumlah);
}

json dokumen(const char* jenis, std::string id, std::string nomor, std::string tanggal, std::string status,
             const std::string& nama, double jumlah, const std::string& satuan) {
  return {{"jenis", jenis},
          {"id", std::move(id)},
          {"nomor", std::move(nomor)},
          {"tanggal", std::move(tanggal)},
          {"status", std::move(status)},
          {"uraian", nama + " " + format_angka(jumlah) + " " + satuan}};
}

// One line of a request, order, receipt or use with its head: the
// document row's number, date and status, and `kaitan` the line's id (for
// a receipt, the order line it receives).
struct Aliran {
  std::string kunci, nama, satuan, id, nomor, tanggal, status, kaitan;
  double jumlah = 0;
};

// The lines of one query whose columns are kunci, nama, satuan, jumlah,
// head id, number, date, status and kaitan, with ?1 the project and ?2 the
// work item.
Bantu<std::vector<Aliran>> baca_aliran(Db& db, std::string_view sql, const std::string& proyek_id,
                                       const std::string& item_id) {
  auto st = COBA(db.siapkan(sql));
  PASTIKAN(st.ikat(1, proyek_id));
  PASTIKAN(st.ikat(2, item_id));
  std::vector<Aliran> hasil;
  while (COBA(st.langkah()))
    hasil.push_back({st.kolom_teks(0), st.kolom_teks(1), st.kolom_teks(2), st.kolom_teks(4), st.kolom_teks(5),
                     st.kolom_teks(6), st.kolom_teks(7), st.kolom_teks(8), st.kolom_real(3)});
  return hasil;
}

void hias_varian(json& b, const VarianBesi& v) {
  b["induk"] = v.induk;
  b["varian"] = v.kode;
  b["berat_batang"] = angka_json(berat_batang_varian(v));
  b["nama"] = v.nama;
}

}  // namespace

HasilOperasi pengadaan_lacak(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto item_id = COBA(teks_wajib(args, "item_id", "Pekerjaan"));

  std::string uraian, satuan, ahsp;
  double volume = 0;
  {
    auto st = COBA(db.siapkan(
        "SELECT uraian, satuan, coalesce(vol_kontrak, volume), coalesce(ahsp_kode, '') FROM item "
        "WHERE id = ?1 AND proyek_id = ?2"));
    PASTIKAN(st.ikat(1, item_id));
    PASTIKAN(st.ikat(2, proyek_id));
    if (!COBA(st.langkah())) return galat_pesan("Pekerjaan tidak ditemukan di proyek ini.");
    uraian = st.kolom_teks(0);
    satuan = st.kolom_teks(1);
    volume = st.kolom_null(2) ? 0 : st.kolom_real(2);
    ahsp = st.kolom_teks(3);
  }
  const double terpasang =
      COBA(db.nilai<double>("SELECT sum(v.volume) FROM lap_volume v JOIN lap_harian l ON l.id = v.lap_id "
                            "WHERE v.item_id = ?1 AND l.status = 'disetujui'",
                            item_id))
          .value_or(0);

  PASTIKAN(susun_bahan_induk(db, proyek_id));
  const auto induk = COBA(faktor_bahan_induk(db, proyek_id));
  std::unordered_map<std::string, double> koef;
  {
    auto st = COBA(db.siapkan("SELECT kode, koef FROM ahsp_komp WHERE proyek_id = ?1 AND ahsp_kode = ?2"));
    PASTIKAN(st.ikat(1, proyek_id));
    PASTIKAN(st.ikat(2, ahsp));
    while (COBA(st.langkah())) {
      std::string kunci = st.kolom_teks(0);
      double faktor = 1;
      if (auto f = induk.find(kunci); f != induk.end()) {
        kunci = f->second.induk;
        faktor = f->second.faktor;
      }
      koef[kunci] += (st.kolom_null(1) ? 0 : st.kolom_real(1)) * faktor;
    }
  }

  PetaLacak peta;
  for (const auto& k : COBA(kebutuhan_bahan(db, proyek_id))) {
    if (k.item_id != item_id) continue;
    auto c = koef.find(k.kunci);
    peta.insert_or_assign(k.kunci, json{{"kunci", k.kunci},
                                        {"nama", k.nama},
                                        {"satuan", k.satuan},
                                        {"kebutuhan", angka_json(k.jumlah)},
                                        {"wajar_terpasang", angka_json(c == koef.end() ? 0 : c->second * terpasang)},
                                        {"diminta", 0},
                                        {"dipesan", 0},
                                        {"diterima", 0},
                                        {"terpakai", 0}});
  }

  // Rebar: the takeoff's weights, justified by the installed share of the
  // item (never above the whole of it).
  const auto varian = COBA(peta_varian_kunci(db, proyek_id));
  const double bagian = volume > 0 ? std::min(terpasang / volume, 1.0) : 0;
  for (const auto& [kunci, berat] : COBA(kebutuhan_besi_versi(db, proyek_id))) {
    if (kunci.first != item_id) continue;
    auto v = varian.find(kunci.second);
    if (v == varian.end()) continue;
    json b = {{"kunci", kunci.second},
              {"satuan", "kg"},
              {"kebutuhan", angka_json(berat.beli)},
              {"rincian", angka_json(berat.bersih)},
              {"batang", angka_json(berat.batang)},
              {"wajar_terpasang", angka_json(berat.bersih * bagian)},
              {"diminta", 0},
              {"dipesan", 0},
              {"diterima", 0},
              {"terpakai", 0}};
    hias_varian(b, v->second);
    peta.insert_or_assign(kunci.second, std::move(b));
  }

  // The four flows, each read in one query; receipts count only through
  // the counted order lines and follow them in the order those came.
  std::vector<json> dok;
  auto catat = [&](const Aliran& a, const char* medan, const char* jenis) {
    baris_lacak_bahan(peta, a.kunci, a.nama, a.satuan, medan, a.jumlah);
    dok.push_back(dokumen(jenis, a.id, a.nomor, a.tanggal, a.status, a.nama, a.jumlah, a.satuan));
  };
  for (const auto& a : COBA(baca_aliran(
           db,
           "SELECT b.kunci, b.nama, b.satuan, b.jumlah, m.id, m.nomor, m.tanggal, m.status, b.id FROM mr_baris b "
           "JOIN mr m ON m.id = b.mr_id WHERE m.proyek_id = ?1 AND b.item_id = ?2 AND m.diganti = 0 "
           "AND m.status IN ('diajukan', 'disetujui')",
           proyek_id, item_id)))
    catat(a, "diminta", "permintaan");
  const auto pesan = COBA(baca_aliran(
      db,
      "SELECT pb.kunci, pb.nama, pb.satuan, pb.jumlah, o.id, o.nomor, o.tanggal, o.status, pb.id FROM po_baris pb "
      "JOIN po o ON o.id = pb.po_id JOIN mr_baris mb ON mb.id = pb.mr_baris_id "
      "WHERE o.proyek_id = ?1 AND mb.item_id = ?2 AND o.status NOT IN ('batal', 'ditolak')",
      proyek_id, item_id));
  for (const auto& a : pesan) catat(a, "dipesan", "po");
  if (!pesan.empty()) {
    std::unordered_map<std::string, std::vector<Aliran>> per_baris;
    for (auto& a : COBA(baca_aliran(
             db,
             "SELECT tb.kunci, tb.nama, tb.satuan, tb.jumlah, t.id, t.nomor_sj, t.tanggal, '', tb.po_baris_id "
             "FROM terima_baris tb JOIN terima t ON t.id = tb.terima_id JOIN po_baris pb ON pb.id = tb.po_baris_id "
             "JOIN po o ON o.id = pb.po_id JOIN mr_baris mb ON mb.id = pb.mr_baris_id "
             "WHERE o.proyek_id = ?1 AND mb.item_id = ?2 AND o.status NOT IN ('batal', 'ditolak')",
             proyek_id, item_id)))
      per_baris[a.kaitan].push_back(std::move(a));
    for (const auto& p : pesan)
      if (auto it = per_baris.find(p.kaitan); it != per_baris.end())
        for (const auto& a : it->second) catat(a, "diterima", "terima");
  }
  for (const auto& a : COBA(baca_aliran(
           db,
           "SELECT b.kunci, b.nama, b.satuan, b.jumlah, p.id, '', p.tanggal, p.pembuat, b.id FROM pakai_baris b "
           "JOIN pakai p ON p.id = b.pakai_id WHERE p.proyek_id = ?1 AND p.item_id = ?2",
           proyek_id, item_id)))
    catat(a, "terpakai", "pakai");

  for (auto& [kunci, b] : peta)
    if (auto v = varian.find(kunci); v != varian.end()) hias_varian(b, v->second);
  const double sisa_potong = COBA(baca_sisa_potong(db, proyek_id));

  std::stable_sort(dok.begin(), dok.end(), [](const json& a, const json& b) {
    return a["tanggal"].get_ref<const std::string&>() < b["tanggal"].get_ref<const std::string&>();
  });
  json material = json::array();
  for (auto& [kunci, b] : peta) material.push_back(std::move(b));
  json dokumen_json = json::array();
  for (auto& x : dok) dokumen_json.push_back(std::move(x));
  return json{{"item_id", item_id},
              {"uraian", uraian},
              {"satuan", satuan},
              {"vol_kontrak", angka_json(volume)},
              {"terpasang", angka_json(terpasang)},
              {"sisa_potong", angka_json(sisa_potong)},
              {"material", std::move(material)},
              {"dokumen", std::move(dokumen_json)}};
}

}  // namespace kestrova
