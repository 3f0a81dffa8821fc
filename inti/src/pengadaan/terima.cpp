// Goods receipt: the open orders with what each line still lacks, and one
// receipt against an order (over-delivery only when confirmed, the order
// closed once everything arrived) or, with a reason, without one; weighed
// sample bars of a rebar diameter checked against the theoretical weight.
#include <cmath>
#include <unordered_map>

#include "inti/src/bahan/induk.hpp"
#include "inti/src/besi/besi.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/pengadaan/pengadaan.hpp"
#include "inti/src/pengadaan/pengadaan_dalam.hpp"
#include "inti/src/pengadaan/stok.hpp"

namespace kestrova {

namespace {

// Lists a project's orders that can still be received or returned against, and books one receipt
// as a head row with its lines. Both operations run susun_bahan_induk before they load the
// variants by key. A receipt gathers its rows into BarisTerima either from an order's lines or
// from free entries; after that both routes share the sample weight check and the inserts. Bad
// input is refused before the first insert, and the order's completeness is read again only once
// the lines are stored.
double angka_atau(const json& v, double lain) { return v.is_number() ? v.get<double>() : lain; }

// `jumlah` counts in `satuan` and `jumlah_beli` in `satuan_beli`; against an order, 3 bought at
// faktor 50 give a jumlah of 150. `po_baris_id` stays empty for goods without an order, and an
// empty `berat_sampel` skips the weight check.
struct BarisTerima {
  std::optional<std::string> po_baris_id;
  std::string kode, kunci, nama, satuan, satuan_beli;
  double jumlah_beli = 0, faktor = 1, jumlah = 0;
  std::optional<double> berat_sampel;
};

// Lines by id; a later element of the same id replaces an earlier one.
std::unordered_map<std::string, json> peta_per_id(const json& daftar) {
  std::unordered_map<std::string, json> peta;
  for (const auto& e : daftar)
    if (e.is_object()) peta[teks_di(e, "id")] = e;
  return peta;
}

// The quantity of a receipt row against an order line.
Bantu<double> jumlah_baris_terima(const json& baris, const json& baris_po) {
  // The refusal takes its name from the order line, because the row is read here for its quantity
  // only. Zero and negative numbers pass through; stok_terima sorts them out.
  auto q = angka_opsional(baris, "jumlah");
  if (!q) return galat_bantu(isi_pesan("Jumlah \"{}\" harus angka.", {teks_di(baris_po, "nama")}));
  return *q;
}

}  // namespace

HasilOperasi stok_po_terbuka(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  // `retur`: the orders goods can go back against, those that delivered
  // something, closed ones too.
  const bool retur = args.value("retur", json()) == true;
  // The ids are read out in full, and the block destroys the statement before the calls below use
  // the same db.
  std::vector<std::string> ids;
  {
    auto st = COBA(db.siapkan(retur ? "SELECT id FROM po WHERE proyek_id = ?1 AND status IN ('disetujui', 'dikirim', "
                                      "'selesai') ORDER BY tanggal"
                                    : "SELECT id FROM po WHERE proyek_id = ?1 AND status IN ('disetujui', 'dikirim') "
                                      "ORDER BY tanggal"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) ids.push_back(st.kolom_teks(0));
  }
  PASTIKAN(susun_bahan_induk(db, proyek_id));
  auto varian = COBA(peta_varian_kunci(db, proyek_id));
  json hasil = json::array();
  for (auto& po : COBA(detail_po_proyek(db, proyek_id, ids))) {
    json baris = json::array();
    bool sisa_ada = false;
    for (const auto& b : po["baris"]) {
      const double faktor = angka_atau(b["faktor"], 1);
      // Over-delivery counts as nothing left: 100 ordered and 120 received give 0, not -20.
      const double sisa = std::max(angka_atau(b["jumlah"], 0) - angka_atau(b["diterima"], 0), 0.0);
      // One matching line is enough to list the order, and then its finished lines are shown too.
      // With `retur` the received quantity decides instead of the remainder, so a fully delivered
      // order still appears. The tiny threshold keeps floating point residue from counting as a
      // quantity.
      sisa_ada = sisa_ada || (retur ? angka_atau(b["diterima"], 0) > 0.000000001 : sisa > 0.000000001);
      // Stays null for a line whose key is no variant, so the result has the field either way.
      json v = nullptr;
      if (auto it = varian.find(teks_di(b, "kunci")); it != varian.end())
        v = {{"kode", it->second.kode},
             {"berat_batang", angka_json(berat_batang_varian(it->second))},
             {"toleransi", toleransi_berat(it->second.ukuran)}};
      json o = json::object();
      for (auto k : {"id", "kode", "nama", "satuan", "jumlah", "diterima", "pekerjaan", "satuan_beli", "jumlah_beli",
                     "diterima_beli"})
        o[k] = b.value(k, json());
      o["faktor"] = angka_json(faktor);
      o["sisa"] = angka_json(sisa);
      // The remainder in purchase units: 100 left at faktor 50 is 2.
      o["sisa_beli"] = angka_json(sisa / faktor);
      o["varian"] = std::move(v);
      baris.push_back(std::move(o));
    }
    if (!sisa_ada) continue;
    hasil.push_back(
        {{"id", po["id"]}, {"nomor", po["nomor"]}, {"tanggal", po["tanggal"]}, {"pemasok", po["pemasok"]},
         {"baris", std::move(baris)}});
  }
  return hasil;
}

HasilOperasi stok_terima(Db& db, const json& args) {
  auto buka = COBA(buka_catatan_stok(db, CatatanStok::terima, args));
  // A json here is already the final answer and goes back unchanged, with nothing written.
  // Otherwise `k` refers into `buka`, which has to live as long as `k` is used.
  if (auto* sudah = std::get_if<json>(&buka)) return std::move(*sudah);
  const KepalaCatatan& k = std::get<KepalaCatatan>(buka);

  std::optional<std::string> po_id = teks_opsional(args, "po_id");
  // An empty id means no order, so it takes the branch that demands a reason and is stored as an
  // absent value.
  if (po_id && po_id->empty()) po_id.reset();
  const std::string alasan(pangkas(teks_opsional(args, "alasan_tanpa_po").value_or("")));
  if (!po_id && alasan.empty())
    return galat_pesan(
        "Barang tanpa PO: tulis keterangannya (mis. beli tunai di toko bangunan, kiriman dari proyek lain).");
  PASTIKAN(susun_bahan_induk(db, k.proyek_id));
  auto varian = COBA(peta_varian_kunci(db, k.proyek_id));

  // Stands in for a `baris` that is no array, which then yields no rows and ends in the refusal of
  // an empty receipt, and for any row that is no object.
  const json kosong = json::object();
  const json& masukan = args.contains("baris") && args["baris"].is_array() ? args["baris"] : kosong;
  std::vector<BarisTerima> baris;
  json lebih = json::array();
  if (po_id) {
    auto po = COBA(detail_po(db, *po_id));
    if (po["proyek_id"] != k.proyek_id) return galat_pesan("PO dari proyek lain.");
    const std::string status = teks_di(po, "status");
    // Narrower than the `retur` list above: an order that is 'selesai' takes no further receipt.
    if (status != "disetujui" && status != "dikirim")
      return galat_pesan(isi_pesan("PO {} berstatus {} — barang hanya diterima untuk PO yang disetujui.",
                                   {teks_di(po, "nomor"), status}));
    auto garis = peta_per_id(po["baris"]);
    // What the rows of this receipt already take of each order line, so two
    // rows naming one line share its remainder.
    std::unordered_map<std::string, double> ambil_ini;
    for (const auto& e : masukan) {
      const json& o = e.is_object() ? e : kosong;
      auto g = garis.find(teks_di(o, "po_baris_id"));
      if (g == garis.end()) return galat_pesan("Baris PO tidak ditemukan.");
      const json& l = g->second;
      const double q = COBA(jumlah_baris_terima(o, l));
      if (q < 0) return galat_pesan("Jumlah tidak boleh negatif.");
      // A row at 0 is dropped without a refusal; if nothing else remains, the check on empty
      // `baris` refuses the receipt.
      if (q == 0) continue;
      BarisTerima b;
      b.po_baris_id = g->first;
      b.kode = teks_di(l, "kode");
      b.kunci = teks_di(l, "kunci");
      b.nama = teks_di(l, "nama");
      b.satuan = teks_di(l, "satuan");
      b.satuan_beli = teks_di(l, "satuan_beli");
      // The conversion comes from the order line, not from the request, so the receipt counts in
      // the same units as the order.
      b.faktor = angka_atau(l["faktor"], 1);
      b.jumlah_beli = q;
      b.jumlah = q * b.faktor;
      b.berat_sampel = angka_opsional(o, "berat_sampel");
      double& diambil = ambil_ini[g->first];
      // Must be read before `diambil` grows. With 500 ordered, 300 received and faktor 50, the
      // first row sees 4; if it takes 3, a second row on that line sees 1, and a quantity of 2
      // there is over. Unlike the list above, this is not cut at 0, so it can be negative.
      const double sisa_beli = (angka_atau(l["jumlah"], 0) - angka_atau(l["diterima"], 0)) / b.faktor - diambil;
      diambil += q;
      if (q > sisa_beli + 0.000000001)
        lebih.push_back(isi_pesan("{}: diterima {} {} melebihi sisa PO {} {2}",
                                  {b.nama, format_angka(q), b.satuan_beli, format_angka(sisa_beli)}));
      baris.push_back(std::move(b));
    }
    // Checked after the loop so that the refusal names every line that is over. Only a literal
    // true confirms; the texts then still go back in the result.
    if (!lebih.empty() && !(args.contains("terima_lebih") && args["terima_lebih"] == true)) {
      std::string semua;
      for (const auto& t : lebih) semua += (semua.empty() ? "" : "; ") + t.get<std::string>();
      return galat_pesan(isi_pesan(
          "LEBIH: {}. Bila memang dikirim lebih, centang \"Terima kelebihan\" dan beri keterangan.", {semua}));
    }
  } else {
    for (const auto& e : masukan) {
      const json& o = e.is_object() ? e : kosong;
      const std::string nama = teks_json(o.value("nama", json()));
      // A row without a name is skipped silently, while a named row without a unit or a positive
      // quantity refuses the whole receipt.
      if (nama.empty()) continue;
      const std::string satuan = teks_json(o.value("satuan", json()));
      if (satuan.empty()) return galat_pesan(isi_pesan("Satuan \"{}\" wajib diisi.", {nama}));
      auto q = angka_opsional(o, "jumlah");
      if (!q || !(*q > 0)) return galat_pesan(isi_pesan("Jumlah \"{}\" harus lebih dari 0.", {nama}));
      // The matched code feeds selesaikan_baris, which supplies the key, the purchase unit and
      // both quantities, so these two calls can't be swapped.
      auto kode = COBA(cocokkan_bahan(db, k.proyek_id, teks_di(o, "kode"), nama, satuan));
      auto bahan = COBA(selesaikan_baris(db, k.proyek_id, o, *q, kode, nama, satuan, varian));
      BarisTerima b;
      b.kode = std::move(bahan.kode);
      b.kunci = std::move(bahan.kunci);
      b.nama = std::move(bahan.nama);
      b.satuan = satuan;
      b.satuan_beli = std::move(bahan.beli.satuan_beli);
      b.jumlah_beli = bahan.beli.jumlah_beli;
      b.faktor = bahan.beli.faktor;
      b.jumlah = bahan.beli.jumlah;
      b.berat_sampel = angka_opsional(o, "berat_sampel");
      baris.push_back(std::move(b));
    }
  }
  if (baris.empty()) return galat_pesan("Isi jumlah barang yang diterima.");

  json mutu = json::array();
  for (const auto& b : baris) {
    if (!b.berat_sampel) continue;
    const double sampel = *b.berat_sampel;
    if (!(sampel > 0)) return galat_pesan(isi_pesan("\"{}\": berat sampel harus lebih dari 0 (kg per batang).", {b.nama}));
    auto v = varian.find(b.kunci);
    if (v == varian.end())
      return galat_pesan(isi_pesan("\"{}\": berat sampel hanya untuk besi per diameter.", {b.nama}));
    const double t = berat_batang_varian(v->second);
    // Catches the weight of several bars entered as one: at a theoretical 10 kg, 30 still passes
    // and 31 is refused.
    if (sampel > 3 * t)
      return galat_pesan(isi_pesan(
          "\"{}\": berat sampel {} kg per batang terlalu besar (teoretis {} kg) — isi berat SATU batang.",
          {b.nama, format_angka(sampel), format_angka(t)}));
    // A sample of 9.2 kg against 10 kg gives -8; with a tolerance of 5 that is reported. Only a
    // bar that is too light adds a message, and the message does not stop the receipt.
    const double selisih = (sampel - t) / t * 100;
    const double toleransi = toleransi_berat(v->second.ukuran);
    if (selisih < -toleransi)
      mutu.push_back(isi_pesan(
          "{}: berat sampel {} kg/batang, {}% di bawah berat teoretis {} kg (toleransi ±{}%). Laporkan ke PM; "
          "pertimbangkan menolak atau minta potongan harga.",
          {v->second.nama, format_angka(sampel), format_angka(std::round(std::abs(selisih) * 10) / 10),
           format_angka(t), format_angka(toleransi)}));
  }

  // From here on an error can leave rows behind, so the caller's savepoint has to undo them.
  PASTIKAN(db.ubah("INSERT INTO terima(id, proyek_id, po_id, tanggal, nomor_sj, pembuat_id, pembuat, dibuat, catatan, "
                   "alasan_tanpa_po) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
                   k.id, k.proyek_id, po_id, k.tanggal, teks_json(args.value("nomor_sj", json())), k.oleh_id, k.oleh,
                   waktu_teks(), teks_json(args.value("catatan", json())), alasan));
  auto st = COBA(db.siapkan(
      "INSERT INTO terima_baris(id, terima_id, po_baris_id, kode, kunci, nama, satuan, jumlah, satuan_beli, "
      "jumlah_beli, faktor, berat_sampel) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)"));
  // Line ids are the head id plus the position among the kept rows, so skipped rows leave no gap:
  // "t1-0", "t1-1".
  for (size_t i = 0; i < baris.size(); ++i) {
    const auto& b = baris[i];
    PASTIKAN(st.ikat_semua(k.id + "-" + std::to_string(i), k.id, b.po_baris_id, b.kode, b.kunci, b.nama, b.satuan,
                           b.jumlah, b.satuan_beli, b.jumlah_beli, b.faktor, b.berat_sampel));
    // Stepping is what runs the insert; the reset after it readies the one statement for the next
    // line's values.
    while (COBA(st.langkah())) {
    }
    st.ulang();
  }
  // The order is read afresh after the inserts, so that this receipt's own lines count towards
  // `lengkap`.
  if (po_id && COBA(detail_po(db, *po_id))["lengkap"] == true)
    PASTIKAN(db.ubah("UPDATE po SET status = 'selesai' WHERE id = ?1", *po_id));
  return json{{"id", k.id}, {"lebih", std::move(lebih)}, {"mutu", std::move(mutu)}};
}

}  // namespace kestrova
